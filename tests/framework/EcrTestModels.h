#pragma once

// Small register models for the tests of the register framework: a maker
// with a leaf model and a model with two ROM versions; a leaf holds one
// program table and one report, whose block layouts are simple enough to
// build by hand.

#include <QStringList>
#include <vector>

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"

// Counts the live model objects, to see what the chooser frees.
inline int gLiveTestModels = 0;

class tTestMaker : public tEcr {
  TW_DECLARE_CLASS(tTestMaker)

public:
  explicit tTestMaker(TBare) : tEcr(TBare{}) { ++gLiveTestModels; }
  ~tTestMaker() override { --gLiveTestModels; }
  QString GetMfgName() const override { return QStringLiteral("Test Maker"); }
  void GetModelClasses(TEcrClassList& list, int high) const override;
  void GetModel(tEcr*& ecr) override { SelectModel(ecr, 1); }
};

// The leaf: its programs are the classes of LeafProgramClasses() (tTestPrg by
// default), so a test can let the class gain or lose tables between writing
// and reading a record; its one report is tTestRpt.
class tTestLeaf : public tTestMaker {
  TW_DECLARE_CLASS(tTestLeaf)

public:
  explicit tTestLeaf(TBare) : tTestMaker(TBare{}) {}
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Leaf"); }
  void GetModelClasses(TEcrClassList& list, int high) const override { WriteClassList(list, high, {}); }
  void GetModel(tEcr*& ecr) override { ecr = this; }
  void GetPLUPrgFields(TEcrPLUPrgFields& f) const override;
  void GetPLURptFields(TEcrPLURptFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
  void GetGroupRptFields(TEcrGroupRptFields& f) const override;
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
};

std::vector<const TClass*>& LeafProgramClasses();
std::vector<const TClass*>& LeafReportClasses();

class tTestRomModel : public tTestMaker {
  TW_DECLARE_CLASS(tTestRomModel)

public:
  explicit tTestRomModel(TBare) : tTestMaker(TBare{}) {}
  QString GetModelName() const override { return QStringLiteral("Rom Model"); }
  void GetModelClasses(TEcrClassList& list, int high) const override;
  void GetModel(tEcr*& ecr) override { SelectModel(ecr, 2); }
};

class tTestRom10 : public tTestRomModel {
  TW_DECLARE_CLASS(tTestRom10)

public:
  explicit tTestRom10(TBare) : tTestRomModel(TBare{}) {}
  QString GetRomName() const override { return QStringLiteral("1.0"); }
  void GetModel(tEcr*& ecr) override { ecr = this; }
};

class tTestRom23 : public tTestRomModel {
  TW_DECLARE_CLASS(tTestRom23)

public:
  explicit tTestRom23(TBare) : tTestRomModel(TBare{}) {}
  QString GetRomName() const override { return QStringLiteral("2.3"); }
  void GetModel(tEcr*& ecr) override { ecr = this; }
};

// The time-keeping model: its employee report map is TkFields(), over the
// report class tTestTkRpt.
class tTestTkModel : public tTestLeaf {
  TW_DECLARE_CLASS(tTestTkModel)

public:
  explicit tTestTkModel(TBare) : tTestLeaf(TBare{}) {}
  void GetEmplRptFields(TEcrEmplRptFields& f) const override { f = TkFields(); }
  void GetEmplPrgFields(TEcrEmplPrgFields& f) const override;
  static TEcrEmplRptFields& TkFields();
};

// The program table: "Code" (long), "Name" (alpha 16), "Price" (money), keyed
// on "Code", with one default row (1, "Default", 0). A record is 24 bytes:
// the code in 3 BCD bytes, the name in 16 text bytes, the price in cents in 5
// signed BCD bytes; three records to a block.
class tTestPrg : public tEcrPrg {
  TW_DECLARE_CLASS(tTestPrg)

public:
  static constexpr int kRecSize = 24;

  explicit tTestPrg(TBare) : tEcrPrg(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("Test Program"); }
  int16_t GetPrgRecSize() const override { return kRecSize; }
  int16_t GetMaxRecsInBlk() const override { return 3; }
  TTableDef GetTableDef() const override;
  void FillDefaults(TTable& table) override;
  void WriteSendFile(QFile& file, bool rewrite) override;
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;

  int fillDefaultsCalls = 0;
  int openFailedCalls = 0;
  void OpenFailed(TTable& table) override { ++openFailedCalls; }

  static void EncodeRecord(TEcrBlock& block, int pos, int code, const QString& name, int64_t cents);

private:
  bool m_firstPack = false;
};

// The same table received in place, as a keyboard is: a received record
// updates the price of the stored row of its code (the name, its layout,
// stays) or adds a row.
class tTestKeyPrg : public tTestPrg {
  TW_DECLARE_CLASS(tTestKeyPrg)

public:
  explicit tTestKeyPrg(TBare) : tTestPrg(TBare{}) {}
  void ReadRcvdFile(QFile& file) override { ReplayRcvdFile(file, tEcrRcvdMode::InPlace); }
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
};

// A second table, to change the model's set of programs.
class tTestPrgB : public tTestPrg {
  TW_DECLARE_CLASS(tTestPrgB)

public:
  explicit tTestPrgB(TBare) : tTestPrg(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("Second Program"); }
  tEcrPrgCapSet GetPrgCapSet() const override {
    return {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll, tEcrPrgCaps::EcrPrgMaint};
  }
};

// The report: "Poll Id", "Code" (long), "Amount" (number), keyed on both.
// Block 1 is the header block: it adds the poll and sets its "Z Counter" to
// the header's length. Every later block holds
// records of 8 bytes, the code in 2 BCD bytes and the amount in cents in 6
// signed BCD bytes, at most 10 to a block.
class tTestRpt : public tEcrRpt {
  TW_DECLARE_CLASS(tTestRpt)

public:
  static constexpr int kRecSize = 8;

  explicit tTestRpt(TBare) : tEcrRpt(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("Test Report"); }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  const TEcrPrintoutClass* GetQrClass() const override;

  static void EncodeRecord(TEcrBlock& block, int pos, int code, int64_t cents);
  // What the printouts of tTestRpt were asked to do: "print" or "preview", with the rows they saw.
  static QStringList& PrintoutLog();
  // What a print at once raises instead of printing (none when empty): the
  // machine without a printer.
  static QString& PrintAtOnceFailure();
};

// A second report class, to change the model's set of reports.
class tTestRptB : public tTestRpt {
  TW_DECLARE_CLASS(tTestRptB)

public:
  explicit tTestRptB(TBare) : tTestRpt(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("Second Report"); }
};

// The time-keeping report: "Poll Id", "Code", and the hour columns the tests
// name; its table is made by the tests.
class tTestTkRpt : public tEcrRpt {
  TW_DECLARE_CLASS(tTestTkRpt)

public:
  explicit tTestTkRpt(TBare) : tEcrRpt(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("Time Keeping"); }
};

// Registers the classes above (and the machine unit's); does nothing the
// second time. The maker list of the chooser is left to the tests.
void RegisterTestModels();

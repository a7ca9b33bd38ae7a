#pragma once

// A small TEC register model for the link tests: program tables that speak
// the TEC link (records of 47 bytes, "Number" and "Name"), a change table
// that is sent one row a pass, a table whose packing fails, the opening
// program, and reports that keep every received frame as a row so a test can
// compare what was stored with what the register sent.

#include "comm/CommTec.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "tec/program/EcrPrgTecDm.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrTecUnit.h"

class tTecTestPrg : public tEcrPrgTec {
  TW_DECLARE_CLASS(tTecTestPrg)

public:
  static constexpr int kRecSize = 47;

  explicit tTecTestPrg(TBare b) : tEcrPrgTec(b) {}
  int16_t GetMaxRecsInBlk() const override { return 1; }
  tEcrPrgCapSet GetPrgCapSet() const override { return {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive}; }
  int16_t GetPrgRecSize() const override { return kRecSize; }
  TTableDef GetTableDef() const override;
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;

  QString GetTecPrgCode() const override { return QStringLiteral("QD"); }

  // Replaces the table's rows by Names, numbered from 1.
  void FillRows(const QStringList& names);
  QStringList Names();

protected:
  // Writes record Number / Name at Pos.
  static void WriteRec(TEcrBlock& buffer, int pos, int number, const QString& name);
};

// Three records a block, code "QD".
class tTecTestDept : public tTecTestPrg {
  TW_DECLARE_CLASS(tTecTestDept)

public:
  explicit tTecTestDept(TBare b) : tTecTestPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("Department"); }
  int16_t GetMaxRecsInBlk() const override { return 3; }
};

// One record a block, code "P5".
class tTecTestPLU : public tTecTestPrg {
  TW_DECLARE_CLASS(tTecTestPLU)

public:
  explicit tTecTestPLU(TBare b) : tTecTestPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("PLU"); }
  QString GetTecPrgCode() const override { return QStringLiteral("P5"); }
};

// A stand-in for a 1450 "PLU Changes Only" table: one row a pass; its packer
// sends the row numbered (record count - option 6 + 1).
class tTecTestChange : public tTecTestPrg, public tTecChangeList {
  TW_DECLARE_CLASS(tTecTestChange)

public:
  explicit tTecTestChange(TBare b) : tTecTestPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("PLU Changes Only"); }
  QString GetTecPrgCode() const override { return QStringLiteral("QC"); }
  int32_t GetRecCount() override { return 1; }
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  void BuildChangeList() override { ++builds; }

  int builds = 0;
};

// A table whose send file cannot be packed.
class tTecTestBadPack : public tTecTestPrg {
  TW_DECLARE_CLASS(tTecTestBadPack)

public:
  explicit tTecTestBadPack(TBare b) : tTecTestPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("Broken"); }
  QString GetTecPrgCode() const override { return QStringLiteral("QB"); }
  void WriteSendFile(QFile& file, bool rewrite) override;
};

// Keeps every received frame as one row ("Poll Id", "Block", "Frame" in hex).
class tTecTestRpt : public tEcrRptTec {
  TW_DECLARE_CLASS(tTecTestRpt)

public:
  explicit tTecTestRpt(TBare b) : tEcrRptTec(b) {}
  QString GetRptName() const override { return QStringLiteral("Financial"); }
  QString GetTecRptCode() const override { return QStringLiteral("A"); }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;

  // The frames stored for a poll, in block order.
  std::vector<QByteArray> StoredFrames(int32_t pollId);

  // While set, replaying a read and reset fails (a damaged answer).
  static bool& FailZ();
};

class tTecTestCashier : public tTecTestRpt {
  TW_DECLARE_CLASS(tTecTestCashier)

public:
  explicit tTecTestCashier(TBare b) : tTecTestRpt(b) {}
  QString GetRptName() const override { return QStringLiteral("Cashier"); }
  QString GetTecRptCode() const override { return QStringLiteral("B"); }
};

// A report named "PLU": a read and reset of it makes a second pass.
class tTecTestPLURpt : public tTecTestRpt {
  TW_DECLARE_CLASS(tTecTestPLURpt)

public:
  explicit tTecTestPLURpt(TBare b) : tTecTestRpt(b) {}
  QString GetRptName() const override { return QStringLiteral("PLU"); }
  QString GetTecRptCode() const override { return QStringLiteral("C"); }
};

// A TEC model of the test tables; its link module is the brand's.
class tTecTestLeaf : public tEcrTec {
  TW_DECLARE_CLASS(tTecTestLeaf)

public:
  explicit tTecTestLeaf(TBare b) : tEcrTec(b) {}
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("TecTest"); }
  void GetModel(tEcr*& ecr) override { ecr = this; }
};

// A 1350 program table: a one-byte code.
class tTecTest1350Prg : public tTecTestPrg {
  TW_DECLARE_CLASS(tTecTest1350Prg)

public:
  explicit tTecTest1350Prg(TBare b) : tTecTestPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("Clerk"); }
  QString GetTecPrgCode() const override { return QStringLiteral("Q"); }
};

// The 1350: other frames and steps.
class tTecTest1350Leaf : public tTecTestLeaf {
  TW_DECLARE_CLASS(tTecTest1350Leaf)

public:
  explicit tTecTest1350Leaf(TBare b) : tTecTestLeaf(b) {}
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("1350"); }
};

void RegisterTecTestModels();
std::unique_ptr<tMachine> NewTecMachine(const QString& id);

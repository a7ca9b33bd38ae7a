#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

#include "framework/EcrUnit.h"

// A table or report of the brand whose owner is not a TEC register model.
TW_FIXED_EXCEPTION_CLASS(EInvalidCast, Exception, "Invalid class typecast")

// The class name of the link module that talks to every TEC register but the
// Ma1535 and the SL9000.
inline constexpr char kTecLinkModuleClassName[] = "TdmCommTec";

// The brand level of the register model tree: every TEC model class derives
// from it. It names the brand, lists the brand's models to the chooser, names
// the link module and gives the brand's default field maps, which the model
// classes override where their tables differ.
class tEcrTec : public tEcr {
  TW_DECLARE_CLASS(tEcrTec)

public:
  // The names of the 95 columns of the TEC financial report table, in report
  // order; the 74th ("EX CUS Count") is a count, all others amounts.
  static const std::array<QString, 95>& TecFnclFieldNames();
  // The brand's model classes in chooser order, by class name.
  static const std::array<const char*, 8>& ModelClassNames();

  explicit tEcrTec(TBare) : tEcr(TBare{}) {}

  int16_t BlkMaxBytes() const { return GetBlkMaxBytes(); }
  int16_t PtrnStrLen() const { return GetPtrnStrLen(); }
  int16_t RamFlByteSz() const { return GetRamFlByteSz(); }

  QString GetMfgName() const override { return QStringLiteral("Tec"); }
  // The model classes of this build that are registered for streaming, in
  // chooser order, then the empty entry.
  void GetModelClasses(TEcrClassList& list, int high) const override;
  // The TEC link module, once its unit has registered it; nullptr before.
  const TClass* ComModToUse() const override;
  void GetModel(tEcr*& ecr) override { SelectModel(ecr, 1); }

  void GetPLURptFields(TEcrPLURptFields& f) const override;
  void GetFnclRptFields(TEcrFnclRptFields& f) const override;
  void GetGroupPrgFields(TEcrGroupPrgFields& f) const override;
  void GetGroupRptFields(TEcrGroupRptFields& f) const override;
  // The code and amount of every row of the group poll data type of one poll
  // of the group report table, after the row count; "0" when the model has
  // no report of the mapped class or its table does not exist.
  void GetGroupPoll(QStringList& list, int32_t pollId) const override;

  // --- Virtual operations added, in slot order. ---

  // The byte budget a table derives its records per block from; 0 for every model.
  virtual int16_t GetBlkMaxBytes() const { return 0; }
  virtual int16_t GetPtrnStrLen() const { return 0; }
  virtual int16_t GetRamFlByteSz() const { return 0; }

protected:
  // The "Data Type" of the rows GetGroupPoll lists: the gross sales (0); the
  // models differ in what marks a group total.
  virtual QVariant GroupPollDataType() const { return 0; }
};

// The link module's unit registers its class here at start-up.
void RegisterTecLinkModuleClass(const TClass* linkModuleClass);

// Registers tEcrTec for streaming (the model record of tEcr) and as the maker
// of the brand; does nothing the second time.
void RegisterEcrTecUnit();

// The classes of a register model's programs and reports, by class name, in
// the order of the model's lists. Stored machines keep their lists in this
// order and with these counts, so the order is part of the stored format.
struct TEcrModelLists {
  std::vector<const char*> prgs;
  std::vector<const char*> rpts;
};

// Appends one new object of every listed class to the model's Prgs and Rpts,
// in list order, the model as owner. A model already holding programs is left
// as it is (the virtual constructor may run twice). A class no unit of this
// program has registered is left out; MissingModelClasses names such classes.
void AddModelLists(tEcr& model, const TEcrModelLists& lists);
QStringList MissingModelClasses(const TEcrModelLists& lists);

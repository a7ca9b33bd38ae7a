#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "framework/Component.h"
#include "framework/ObjArray.h"
#include "framework/ObjPerst.h"

class tEcrPrg;
class tEcrRpt;
class TQuery;

// A chooser mode other than the three levels.
TW_EXCEPTION_CLASS(EAssertionFailed, Exception)

// The classes one level below a model class, ended by an empty entry.
using TEcrClassList = std::vector<const TClass*>;

// Where a kind of data lies in a model's tables: class names (a program or
// report class name is also its table name) and column names of its table.
// Empty texts and lists mean "none".
struct TEcrPLUPrgFields {
  QString prgClass;
  QString codeField;
  QString nameField;
  QStringList priceFields;  // the first is the price the lists give
  QString reserved1;
  int codeSize = 13;
  QString dateModifiedField;
  QString dateAddedField;
  QString negativeItemField;
  QString linkDeptField;
  QString reserved2;
  QString scaleFlagField;
  QString scaleFlagType = QStringLiteral("Integer");  // or "Boolean"
};

struct TEcrPLURptFields {
  QString rptClass;
  QString codeField;
  QString selectionField;
  QString countField;
  QString amountField;
  QString furtherField1;
  QString furtherField2;
};

struct TEcrFnclRptFields {
  QString rptClass;
  // Paired: the first two names are the key and the value column, the rest
  // pairs of a code (as text) and its caption.
  bool paired = false;
  int fieldCount = 0;
  QStringList fieldNames;
};

struct TEcrGroupPrgFields {
  QString prgClass;
  QString codeField;
  QString nameField;
};

struct TEcrGroupRptFields {
  QString rptClass;
  QString codeField;
  QString amountField;
};

struct TEcrEmplPrgFields {
  QString prgClass;
  QString codeField;
  QString nameField;
  QStringList jobFields;
};

struct TEcrEmplRptFields {
  QString rptClass;
  bool perJob = false;
  QString codeField;
  QStringList jobFields;
  QString workedHoursField;
  QString overtimeHoursField;
  bool hundredths = false;  // hour fractions are hundredths, not sixtieths
};

// A program chosen in the multiple-choice selector: its name and a copy.
using TEcrChosenPrgs = std::vector<std::pair<QString, std::unique_ptr<tEcrPrg>>>;

// The register model: one object describes one cash-register model (and ROM
// version), owns the model's program tables and reports, and answers what the
// rest of the suite asks about the model. The classes form a tree below tEcr:
// makers, their models, and ROM versions where a model has several; a leaf is
// a usable model, the levels above let the chooser ask maker, model and ROM in
// turn.
//
// Lookups by class (FindPrgByClass, FindRptByClass) give the model's own
// objects, which the caller must not free; everything the selectors and the
// lookups by name give out is a copy that belongs to the caller. A copy has
// this model as its owner (it reaches the model through Owner()), so it must
// be freed before the model.
class tEcr : public TComponent {
  TW_DECLARE_CLASS(tEcr)

public:
  static constexpr int kChooserHigh = 255;

  explicit tEcr(TBare) : TComponent(TBare{}) {}
  ~tEcr() override;

  // Runs the component constructor, then makes Prgs and Rpts when there are
  // none. Model classes call it first and then add their programs and reports.
  void Create(TComponent* owner) override;

  QString MfgName() const { return GetMfgName(); }
  QString ModelName() const { return GetModelName(); }
  QString RomName() const { return GetRomName(); }

  // Programs (item class tEcrPrg) and reports (tEcrRpt), owning, in the order
  // the class added them. A model read from a maker record has no program
  // list at all (nullptr) until the machine replaces it.
  TArray* Prgs() const { return m_prgs.get(); }
  TArray* Rpts() const { return m_rpts.get(); }
  void SetPrgs(std::unique_ptr<TArray> prgs);
  void SetRpts(std::unique_ptr<TArray> rpts);
  int PrgCount() const { return m_prgs ? m_prgs->GetCount() : 0; }
  int RptCount() const { return m_rpts ? m_rpts->GetCount() : 0; }
  // Index from 1, as the arrays count.
  tEcrPrg* Prg(int index) const;
  tEcrRpt* Rpt(int index) const;
  // Adds a program or report the model owns (model constructors).
  tEcrPrg* AddPrg(std::unique_ptr<tEcrPrg> prg);
  tEcrRpt* AddRpt(std::unique_ptr<tEcrRpt> rpt);

  // --- Virtual operations, in slot order. ---

  virtual QString GetMfgName() const { return QStringLiteral("Manufacturer Undefined"); }
  virtual QString GetModelName() const { return QStringLiteral("Model Undefined"); }
  virtual QString GetRomName() const { return QStringLiteral("ROM UNDEFINED"); }
  // Writes the classes one level below this class into List[0..] and ends
  // them with an empty entry; High is the last index List may take (a range
  // error below 1 or when the entries do not fit). The base lists the makers
  // of this build (RegisterEcrMakerClass).
  virtual void GetModelClasses(TEcrClassList& list, int high) const;
  // The link-module class that talks to this model; none in the base.
  virtual const TClass* ComModToUse() const { return nullptr; }
  // Appended to the class name to find the class that replaces a stored model
  // without programs; no class of this build sets one.
  virtual QString GetClassSuffix() const { return {}; }
  // Runs only the component constructor: gives an already read model its owner.
  virtual void CreateBare(TComponent* owner) { TComponent::Create(owner); }
  // The chooser contract of every level. On return Ecr holds the model the
  // user ended with, or nullptr: a leaf stores itself (whoever holds it keeps
  // it), a level above asks the next level (SelectModel), whose answer
  // belongs to the caller. The base asks for the maker.
  virtual void GetModel(tEcr*& ecr);
  // Append the PrgName of every program that can be sent / sent with all /
  // received / edited; PrgsToMaint clears the list first.
  virtual void PrgsToSend(QStringList& list) const;
  virtual void PrgsToSendAll(QStringList& list) const;
  virtual void PrgsToSave(QStringList& list) const;
  virtual void PrgsToMaint(QStringList& list) const;
  // One chooser step: mode 0 makers ("Select Manufacturer"), 1 models
  // ("Select Model"), 2 ROM versions ("Select ROM Version"); any other mode
  // raises EAssertionFailed. The candidates are one new object of every class
  // GetModelClasses lists; the one picked answers GetModel. What Ecr holds on
  // return (a new model, or nullptr on cancel) belongs to the caller.
  virtual void SelectModel(tEcr*& ecr, int mode);

  // Field maps. The base answers the defaults of each struct; overrides call it first.
  virtual void GetPLUPrgFields(TEcrPLUPrgFields& f) const { f = {}; }
  virtual void GetPLU2APrgFields(TEcrPLUPrgFields& f) const { f = {}; }
  virtual void GetUPCPrgFields(TEcrPLUPrgFields& f) const { f = {}; }
  virtual void GetPLURptFields(TEcrPLURptFields& f) const { f = {}; }
  virtual void GetPLURpt2AFields(TEcrPLURptFields& f) const { f = {}; }
  virtual void GetFnclRptFields(TEcrFnclRptFields& f) const { f = {}; }
  virtual void GetGroupPrgFields(TEcrGroupPrgFields& f) const { f = {}; }
  virtual void GetGroupPrg2AFields(TEcrGroupPrgFields& f) const { f = {}; }
  virtual void GetGroupRptFields(TEcrGroupRptFields& f) const { f = {}; }
  virtual void GetGroupRpt2AFields(TEcrGroupRptFields& f) const { f = {}; }
  virtual void GetEmplPrgFields(TEcrEmplPrgFields& f) const { f = {}; }
  virtual void GetEmplRptFields(TEcrEmplRptFields& f) const { f = {}; }

  // List answers for the external query service: the list is replaced by the
  // answer's lines. A model without the mapped program answers "0" (the
  // employee list only its count line).
  virtual void GetFnclList(QStringList& list) const;
  virtual void GetPLUList(QStringList& list) const;
  virtual void GetPLU2AList(QStringList& list) const;
  virtual void GetUPCList(QStringList& list) const;
  virtual void GetGroupList(QStringList& list) const;
  virtual void GetGroup2AList(QStringList& list) const;
  virtual void GetEmplList(QStringList& list) const;

  // Poll answers: the mapped report's rows of one poll; a model without the
  // mapped report answers "0". NoPollId names no poll: the answers find no
  // row for it (a request that gives an empty poll id).
  static constexpr int32_t NoPollId = std::numeric_limits<int32_t>::min();
  virtual void GetPLUPoll(QStringList& list, int32_t pollId) const;
  virtual void GetPLU2APoll(QStringList& list, int32_t pollId) const;
  virtual void GetFnclPoll(QStringList& list, int32_t pollId) const;
  virtual void GetGroupPoll(QStringList& list, int32_t pollId) const;
  virtual void GetGroup2APoll(QStringList& list, int32_t pollId) const;
  // Time keeping: pairs of lines "code, Job n" and "HH:MM" per job, hours
  // above 23 spread over further pairs; the count of pairs first.
  virtual void GetTKPoll(QStringList& list, int32_t pollId) const;

  // The layout of the PLU (UPC) program for outside readers; empty when the
  // model has no such program.
  virtual void GetPLUPrgInfo(QStringList& list) const;
  virtual void GetUPCPrgInfo(QStringList& list) const;

  // --- Static operations. ---

  // The RptName of every report once, in array order; the list is cleared first.
  void MakeRptLstBx(QStringList& list) const;
  // The model's own program whose class name is exactly ClassName (first in
  // array order), or nullptr.
  tEcrPrg* FindPrgByClass(const QString& className) const;
  // The model's own report whose class name is ClassName in any case, or nullptr.
  tEcrRpt* FindRptByClass(const QString& className) const;
  // A copy of the first program (report) whose name is Name in any case, or nullptr.
  std::unique_ptr<tEcrPrg> CopyPrgByName(const QString& name) const;
  std::unique_ptr<tEcrRpt> CopyRptByName(const QString& name) const;
  // The program selector in single choice, Mode 0 send, 1 save, 2 maintain:
  // a copy of the chosen program, or nullptr on Cancel.
  std::unique_ptr<tEcrPrg> SelectAPrg(int mode) const;
  // The program selector in multiple choice: the chosen names with copies;
  // false on Cancel.
  bool SelectPrgs(int mode, TEcrChosenPrgs& chosen) const;
  // The report selector: a copy of the chosen report, or nullptr on Cancel.
  std::unique_ptr<tEcrRpt> SelectARpt() const;
  // The program-id editor for this model, DefaultId on its reset button.
  void EditPrgIds(const QString& defaultId);

  // Makes a base model, lets the user choose from the makers down and frees
  // the base model: the chosen model, without owner, or nullptr when the user
  // cancelled.
  static std::unique_ptr<tEcr> CreateSelected();

protected:
  // For GetModelClasses: writes Classes and the ending empty entry into List;
  // a range error when High is below 1 or they do not fit.
  static void WriteClassList(TEcrClassList& list, int high, const std::vector<const TClass*>& classes);

  // The rows of one poll in the report's table, the poll id bound as a parameter.
  std::unique_ptr<TQuery> PollQuery(const tEcrRpt& rpt, int32_t pollId) const;
  // The value a poll query binds for the poll id: a null for NoPollId, which
  // equals no stored "Poll Id", so not even a row kept with a stray id matches.
  static QVariant PollIdValue(int32_t pollId);

private:
  friend void ReadEcr(tEcr& ecr, TObjectReader& reader);
  friend void WriteEcr(const tEcr& ecr, TObjectWriter& writer);

  void ProgramList(QStringList& list, bool clear, bool (*take)(const tEcrPrg&)) const;
  void PLUList(QStringList& list, const TEcrPLUPrgFields& map) const;
  void GroupList(QStringList& list, const TEcrGroupPrgFields& map) const;
  void PLUPoll(QStringList& list, int32_t pollId, const TEcrPLURptFields& map) const;
  void GroupPoll(QStringList& list, int32_t pollId, const TEcrGroupRptFields& map) const;
  void PrgInfo(QStringList& list, const TEcrPLUPrgFields& map) const;

  std::unique_ptr<TArray> m_prgs;
  std::unique_ptr<TArray> m_rpts;
};

// The names of Ecr's programs for Mode 0 send, 1 save, 2 maintain, sorted
// without regard to case; any other mode raises EAssertionFailed "Unknown
// Mode in " followed by What, the operation that asked.
QStringList ProgramsForMode(const tEcr& ecr, int mode, const char* what);

// The model being streamed: the model record reader and writer set it for
// the time they stream the lists, CopyPrgByName/CopyRptByName while they copy,
// and the program and report record readers make it the owner of what they
// read. Outside those it is nullptr, so a program or report copied on its own
// has no owner.
tEcr* CurrentModel();
// The first step of the program and report record readers: Object is created
// under CurrentModel(), or without owner when it cannot join it.
void CreateInCurrentModel(TComponent& object);

class TCurrentModelScope {
public:
  explicit TCurrentModelScope(tEcr* model);
  ~TCurrentModelScope();
  TCurrentModelScope(const TCurrentModelScope&) = delete;
  TCurrentModelScope& operator=(const TCurrentModelScope&) = delete;

private:
  tEcr* m_previous;
};

// The model record, registered for tEcr and, by their own units, for every
// model class: RegisterStreamableClass<tEcrTecFs2600>(ReadEcr, WriteEcr).
// The reader repairs the lists against a template of the class as it is
// today: a changed number of programs gives the class's current set with the
// program ids of the classes that were there before; a changed number of
// reports gives the current reports.
void ReadEcr(tEcr& ecr, TObjectReader& reader);
void WriteEcr(const tEcr& ecr, TObjectWriter& writer);

// "ComparePrgs" and "CompareRpts": by PrgName / RptName, ordinal and case-sensitive.
uint8_t ComparePrgs(const TObject* a, const TObject* b);
uint8_t CompareRpts(const TObject* a, const TObject* b);

// The maker classes of this build, which the base model lists to the chooser;
// each brand's unit registers its maker class once.
void RegisterEcrMakerClass(const TClass* makerClass);
// Replaces the list and gives back the one it replaced (tests).
std::vector<const TClass*> SetEcrMakerClasses(std::vector<const TClass*> makers);

// Registers the compare functions and the streamed classes of the register
// framework (tEcr, tEcrPrg, tEcrRpt); does nothing when done already.
void RegisterEcrUnit();

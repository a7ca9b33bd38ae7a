#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "framework/ObjArray.h"
#include "framework/ObjPerst.h"

// The operations the base action leaves to its kinds.
TW_FIXED_EXCEPTION_CLASS(EActnAbstractError, Exception, "Abstract Error")

// One thing to do with a register: send a program table, receive one, or read
// a report. An action carries its own copy of the target with the options the
// user chose, a copy of the machine it is for, and the export options of the
// run that queued it (those are never stored).
//
// When the action has a machine, its target is a component of the machine's
// own register model, so the target goes before the machine when the action
// is freed. Without a machine the target stays with the model it was copied
// from, and the action must then be freed before that model.
class tActn : public TObject {
  TW_DECLARE_CLASS(tActn)

public:
  explicit tActn(TBare) : TObject(TBare{}) {}
  ~tActn() override;
  tActn(const tActn&) = delete;
  tActn& operator=(const tActn&) = delete;

  QString ModelName;
  const TClass* EcrClass = nullptr;
  uint8_t AutoReport = 0;
  uint8_t AutoExport = 0;
  uint8_t AppendFile = 0;  // the run's value, passed on unchanged
  QString FileName;

  tMachine* Machine() const { return m_machine.get(); }

  // --- Virtual operations, in slot order. ---

  // PrgName of the program, RptName of the report; empty in the base.
  virtual void Detail(QString& text) const { text.clear(); }
  // "PROGRAM SEND", "PROGRAM RECEIVE", "REPORT POLL"; "UNDEFINED" in the base.
  virtual void KindTitle(QString& text) const { text = QStringLiteral("UNDEFINED"); }
  // The virtual constructor: keeps a copy of the machine (or none) and makes
  // its id the current machine id; takes the model's class and ModelName. The
  // kinds start without a target.
  virtual void Create(const tMachine* machine, const tEcr* model);
  // Lets the user choose the target and its options; true when both were accepted.
  virtual bool Select(tEcr* model);
  // True when the target sits in a register model.
  virtual bool HasTarget() const;
  // The kind title alone, or the kind title, " - " and the detail.
  virtual void DispTitle(QString& text) const;
  // The target's options dialog; false without a target.
  virtual bool EditOptions();

  QString DispTitle() const {
    QString text;
    DispTitle(text);
    return text;
  }

  // The register model the action's target belongs in: that of its machine,
  // or nullptr without one.
  tEcr* MachineModel() const;

  // Lets the user choose an action for the machine and model. With Action
  // empty the "Select Action" dialog offers the three kinds; with an action
  // in it, that action's Select runs again (another target of the same kind).
  // Whatever the user cancels leaves Action empty.
  static void SelectActn(const tMachine* machine, tEcr* model, std::unique_ptr<tActn>& action);

protected:
  friend void ReadActn(tActn& actn, TObjectReader& reader);

  std::unique_ptr<tMachine> m_machine;
};

// The program kinds share their target handling; the stored class names are
// those of the two kinds.
class tActnPrgBase : public tActn {
  TW_DECLARE_CLASS(tActnPrgBase)

public:
  explicit tActnPrgBase(TBare) : tActn(TBare{}) {}
  ~tActnPrgBase() override;

  tEcrPrg* Prg() const { return m_prg.get(); }
  // Keeps a copy of Prg as the target, inside the machine's model.
  void SetPrg(const tEcrPrg& prg);
  // Takes a program copy (from a selector or a stream) as the target.
  void AdoptPrg(std::unique_ptr<tEcrPrg> prg);

  void Detail(QString& text) const override;
  void Create(const tMachine* machine, const tEcr* model) override;
  bool HasTarget() const override;
  bool EditOptions() override;

protected:
  bool SelectMode(tEcr* model, int mode);

private:
  std::unique_ptr<tEcrPrg> m_prg;
};

class tActnPrgSnd : public tActnPrgBase {
  TW_DECLARE_CLASS(tActnPrgSnd)

public:
  explicit tActnPrgSnd(TBare) : tActnPrgBase(TBare{}) {}
  void KindTitle(QString& text) const override { text = QStringLiteral("PROGRAM SEND"); }
  bool Select(tEcr* model) override { return SelectMode(model, 0); }
};

class tActnPrgRec : public tActnPrgBase {
  TW_DECLARE_CLASS(tActnPrgRec)

public:
  explicit tActnPrgRec(TBare) : tActnPrgBase(TBare{}) {}
  void KindTitle(QString& text) const override { text = QStringLiteral("PROGRAM RECEIVE"); }
  bool Select(tEcr* model) override { return SelectMode(model, 1); }
};

class tActnRpt : public tActn {
  TW_DECLARE_CLASS(tActnRpt)

public:
  explicit tActnRpt(TBare) : tActn(TBare{}) {}
  ~tActnRpt() override;

  tEcrRpt* Rpt() const { return m_rpt.get(); }
  void SetRpt(const tEcrRpt& rpt);
  void AdoptRpt(std::unique_ptr<tEcrRpt> rpt);

  void Detail(QString& text) const override;
  void KindTitle(QString& text) const override { text = QStringLiteral("REPORT POLL"); }
  void Create(const tMachine* machine, const tEcr* model) override;
  bool Select(tEcr* model) override;
  bool HasTarget() const override;
  bool EditOptions() override;

private:
  std::unique_ptr<tEcrRpt> m_rpt;
};

// A new action of a class known by its descriptor, its constructor run;
// EInvalidObjectType for a class that is no action class.
std::unique_ptr<tActn> NewActnOf(const TClass* cls, const tMachine* machine, const tEcr* model);

// The current machine id: the MachineId of the machine for which actions are
// being made or read back. Action readers take their machine copy from it.
// Its busy flag keeps a message pump inside one writer from letting another
// write in between: a holder of the flag (TBusyFlagHold) may use
// ActnCurrentMachineId() directly; everyone else sets it through
// SetActnCurrentMachineId, which waits for the flag.
bool& ActnBusyFlag();
QString& ActnCurrentMachineId();
void SetActnCurrentMachineId(const QString& machineId);

// A stored record met again inside its own list of actions (an event in an
// event's actions, a script in a script's) or inside the machine that its
// actions name: damage, never a record of ours.
TW_EXCEPTION_CLASS(ENestedRecord, EReadError)

// The list of actions of a stored record (an event's, a script's), read with
// MachineId as the current machine id, which is then set back. Every item
// must be an action; one that is not raises EInvalidObjectType. Raises
// ENestedRecord, without waiting, when a list of actions is already being
// read: the reader up the stack holds the busy flag, and everything runs on
// one thread, so a wait for it would never end.
std::unique_ptr<TArray> ReadActionList(TObjectReader& reader, const QString& machineId);

// While one stands, the actions read back take no copy of their machine and
// their targets stay without a model: a listing of stored events shows each
// action's kind and target's name alone, and on a history of a thousand
// machines it would otherwise read a whole machine for every row it shows.
class TActnListingScope {
public:
  TActnListingScope();
  ~TActnListingScope();
  TActnListingScope(const TActnListingScope&) = delete;
  TActnListingScope& operator=(const TActnListingScope&) = delete;

private:
  bool m_previous;
};

// The action records: the model's ModelName, the model's class name and, for
// the kinds, the target as a nested object.
void ReadActn(tActn& actn, TObjectReader& reader);
void WriteActn(const tActn& actn, TObjectWriter& writer);

// Registers the four action classes (and what they stream); does nothing the second time.
void RegisterActnUnit();

// The actions the "Select Action" dialog lists: one new action of every class
// given, without machine, for the model; the list frees them.
class TActnChoice {
public:
  TActnChoice(tEcr* model, const std::vector<const TClass*>& classes);
  ~TActnChoice();
  TActnChoice(const TActnChoice&) = delete;
  TActnChoice& operator=(const TActnChoice&) = delete;

  int Count() const { return static_cast<int>(m_actions.size()); }
  const tActn& Action(int index) const { return *m_actions.at(static_cast<size_t>(index)); }
  // The kind titles, in list order.
  QStringList Titles() const;
  // The user clicked entry Index: its Select runs; true puts a copy of the
  // action into Result (the dialog then closes with OK), false leaves Result
  // as it is (the dialog closes with Cancel).
  bool Pick(int index, std::unique_ptr<tActn>& result);

private:
  tEcr* m_model;
  std::vector<std::unique_ptr<tActn>> m_actions;
};

// The "Select Action" dialog as a seam: shown for the model with the action
// classes; true when it closed with OK, Result then holding the chosen
// action. The program installs the window (comm/forms); without it one
// Choose of the platform's messages stands in, so tests can script it.
using TActnSelectDialog =
    std::function<bool(tEcr* model, const std::vector<const TClass*>& classes, std::unique_ptr<tActn>& result)>;
// Installs a dialog (an empty one puts back the stand-in); gives back the one replaced.
TActnSelectDialog SetActnSelectDialog(TActnSelectDialog dialog);

// The text of a communication kind (0 to 8); any other kind leaves Text unchanged.
void CommTypeText(int kind, QString& text);
// The text of a session result; values without one (2, and any unknown) leave Text unchanged.
void MpMessageText(int message, QString& text);

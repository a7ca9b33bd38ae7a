#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/Component.h"
#include "framework/ObjArray.h"
#include "framework/Odb.h"
#include "platform/Exception.h"

class tActn;
class tEcr;
class tMachine;
class TObjectReader;
class TObjectWriter;

// The stored record of a script cannot be decoded, or no longer names the
// register model it was made for; the message names the script.
TW_EXCEPTION_CLASS(EScrptDamaged, Exception)

// A named, ordered list of actions for one register model, kept in the object
// file "Scripts". Everything the functions below hand out is a copy.
class tScrpt : public TComponent {
  TW_DECLARE_CLASS(tScrpt)

public:
  explicit tScrpt(TBare);
  // Clears and frees the actions; a failure there is ignored.
  ~tScrpt() override;

  // A new script for the model's class. Without a model the user picks one;
  // EUserAbort when none is picked.
  static std::unique_ptr<tScrpt> New(TComponent* owner, const tEcr* model);

  QString ScrptID;
  // The register model class the script is for; tEcr itself when the stored
  // class name could not be read.
  const TClass* EcrClass = nullptr;

  // The actions in order, owned ("CompareActns": every two are equal).
  TArray& Actions() const { return *m_actions; }
  int ActionCount() const { return m_actions->GetCount(); }
  // Index from 1.
  tActn* Action(int index) const;
  void AddAction(std::unique_ptr<tActn> action);
  void ClearActions();

  // What a run tells its caller once per action whose event has ended: the
  // result (2 success, 4 failure), how many have ended so far, and what the
  // user should read of it (the reason and the notes; often empty).
  using TResultCallback = std::function<void(int32_t result, int32_t count, const QString& outcome)>;

  // Queues one communication event per action on the machine's port, in
  // order, each carrying the export options, and starts that port's queue.
  // The events report through Callback, also after this copy of the script
  // is gone. A script without actions queues nothing: it records one failed
  // event in the history saying so, and reports (4, 0) at once.
  void Run(const tMachine& machine, bool autoReport, TResultCallback callback, bool autoExport, bool appendFile,
           const QString& fileName, bool startedByCalendar, const QString& schedId);

  // The script editor for this script and machine; true when it closed with OK.
  bool Maint(const tMachine& machine);

  // Actions reported finished by the runs of this copy.
  int32_t FinishedCount() const { return *m_finished; }

private:
  std::unique_ptr<TArray> m_actions;
  std::shared_ptr<int32_t> m_finished = std::make_shared<int32_t>(0);

  friend void ReadScrpt(tScrpt& script, TObjectReader& reader);
};

// A finished, failed event in the history for what a run refused to queue
// (an empty script, a machine that is gone): the user finds there why
// nothing was sent. It never reaches a register.
void RecordRefusedEvent(const QString& machineId, const QString& port, const QString& scriptId,
                        const QString& schedId, bool startedByCalendar, const QString& reason);

// The object file "Scripts": key field "ScrptId" (string, 32), primary unique
// index "ScrptId".
class tScrptFile : public TObjectFile {
  TW_DECLARE_CLASS(tScrptFile)

public:
  explicit tScrptFile(TObjectDatabase& database);
  void ObjectToFields(const TObject& object) override;
  void FieldsToObject(TObject& object) override;
  void DefineFields() override;
  void DefineIndexes() override;
};

// The script record: ScrptID, the actions as a nested TArray, the class name
// of EcrClass. Actions that cannot be read leave the script without actions;
// a class name that cannot be read makes it a tEcr script.
void ReadScrpt(tScrpt& script, TObjectReader& reader);
void WriteScrpt(const tScrpt& script, TObjectWriter& writer);

// A copy of an action whose machine copy is that of MachineId (none for an
// empty id), as a script read for that machine holds it.
std::unique_ptr<tActn> CopyActnFor(const tActn& action, const QString& machineId);

// The guard of every access to the script file, and the machine whose id the
// script reader hands to the action readers.
bool& ScrptBusyFlag();
QString& ScrptCurrentMachineId();

// Opens "Scripts" once (creating its table when it is missing).
void OpenScrptFile();
tScrptFile* ScrptFile();

// Adds to List the id of every stored script of the model's class (of every
// class without a model), in id order, unless already there. A stored script
// that cannot be read is never deleted here: with Damaged given its id is
// listed and also added to Damaged, without it is left out.
void GetScrptList(QStringList& list, const tEcr* model, QStringList* damaged = nullptr);
// A copy of the stored script, read for the current machine id; nullptr when
// the id is not stored. EScrptDamaged for a record that cannot be read.
std::unique_ptr<tScrpt> LoadScrpt(const QString& scriptId);
// The same for a machine: its id is the current machine id while it reads.
std::unique_ptr<tScrpt> LoadScrptFor(const QString& scriptId, const QString& machineId);

// Stores a new script; the file's error (a key violation) when the id is taken.
void InsertScrpt(const tScrpt& script);
// Stores Script over the record of StoredId (the id it was read with); false,
// with nothing written, when no record has that id.
bool RewriteScrpt(const tScrpt& script, const QString& storedId);
// Deletes the stored script, also one whose record is damaged, and tells the
// listeners (the schedules drop their events of it).
void DeleteScrpt(const QString& scriptId);
// Called with the id of every script DeleteScrpt removed.
void AddScrptDeletedListener(std::function<void(const QString& scriptId)> listener);

// The script windows as a seam: the program installs the list and the editor
// (comm/forms); without them the list is one Choose over the ids and the
// editor answers false.
class TScrptWindows {
public:
  virtual ~TScrptWindows() = default;
  // TfmScrptSelct for the model and machine; a copy of the chosen script or
  // nullptr. In maintenance mode Select is disabled.
  virtual std::unique_ptr<tScrpt> SelectScrpt(const tMachine& machine, const tEcr* model, bool maintenance);
  // TfrmScrptMaint on the script for the machine; true when accepted.
  virtual bool MaintainScrpt(tScrpt& script, const tMachine& machine);
};
TScrptWindows& CurrentScrptWindows();
// Installs windows (nullptr puts back the headless ones); gives back the replaced ones.
TScrptWindows* SetScrptWindows(TScrptWindows* windows);

// The script list for the machine and its model.
std::unique_ptr<tScrpt> SelectScrpt(const tMachine& machine, const tEcr* model, bool maintenance);

// Registers tScrpt and "CompareActns"; does nothing the second time.
void RegisterScrptUnit();
// Closes and frees the script file (the end of the run, or a test).
void FinalizeScrptUnit();

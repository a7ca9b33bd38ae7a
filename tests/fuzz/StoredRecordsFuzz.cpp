// The stored units that hold other records: an event of "Pending" or
// "History" with its actions, a script of "Scripts" with its actions, a
// schedule of "Sched" with its events. The first byte says which the rest
// is (0 an event, 1 a script, 2 a schedule). Any bytes must end in the
// stream's own errors: no crash, no hang (a record nested inside its own
// kind is refused at once), no busy flag left set; a record read whole
// writes back to a record that reads as the same bytes again.

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "comm/ActnUnit.h"
#include "comm/HistoryUnit.h"
#include "comm/ScrptUnit.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/OdbUnitFile.h"
#include "platform/Places.h"
#include "platform/db/DbAliases.h"
#include "shell/ScheduleUnit.h"
#include "tools/pollrun/PollRun.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

QByteArray Written(const TObject* object) {
  QByteArray bytes;
  auto buffer = std::make_unique<QBuffer>(&bytes);
  buffer->open(QIODevice::WriteOnly);
  TObjectStream(std::move(buffer)).WriteObject(object);
  return bytes;
}

template <class T>
std::unique_ptr<TObject> Decode(const QByteArray& record) {
  return DecodeStoredObject<T>(record);
}

// A data folder with the machine the records name, so that the action
// readers find their machine as they do in the program.
void Prepare() {
  const QString folder = TFuzzProcess::Get().Folder();
  qputenv(Places::kRootVariable, folder.toLocal8Bit());
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  SetAliasFileName(folder + QStringLiteral("/Aliases.ini"));
  RegisterPollRunClasses();
  RegisterHistoryUnit();
  RegisterScrptUnit();
  if (!OpenObjectDatabase()) Fail("no object database");
  // The databases' store is made now, before the exit handler that empties it.
  EcrDatabase(GetAliasName());
  OpenMachineFile();
  if (!GetMachine(QStringLiteral("T1"))) {
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("T1"));
    MachineFile()->SetObject(machine.get());
    MachineFile()->Insert();
    MachineFile()->SetObject(nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareOnce(Prepare, ReleasePollRunUnits);
  if (size < 1 || size > 100000) return 0;
  const QByteArray record(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  std::unique_ptr<TObject> object;
  try {
    switch (data[0] % 3) {
      case 0:
        object = Decode<tHistoryEvent>(record);
        break;
      case 1:
        object = Decode<tScrpt>(record);
        break;
      default:
        object = Decode<tSchedule>(record);
        break;
    }
  } catch (const Exception&) {
    object.reset();
  }
  if (ActnBusyFlag() || MachineFileBusy()) Fail("a busy flag was left set");
  if (!object) return 0;
  // Everything read is of its kind: an event's and a script's actions are
  // actions, a schedule's events are events.
  if (const auto* event = dynamic_cast<const tHistoryEvent*>(object.get())) {
    if (event->Action()) event->Action()->DispTitle();
  } else if (const auto* script = dynamic_cast<const tScrpt*>(object.get())) {
    for (int i = 1; i <= script->ActionCount(); ++i) script->Action(i)->DispTitle();
  } else if (const auto* schedule = dynamic_cast<const tSchedule*>(object.get())) {
    for (int i = 1; i <= schedule->EventCount(); ++i) schedule->Event(i)->TimeOfDay();
  }
  QByteArray first;
  try {
    first = Written(object.get());
  } catch (const Exception&) {
    return 0;  // read, but naming what the writer cannot name: not a reader fault
  }
  std::unique_ptr<TObject> copy;
  try {
    copy = CloneObject(object.get());
  } catch (const Exception&) {
    Fail("a record written from what was read does not read back");
  }
  if (Written(copy.get()) != first) Fail("a record read back does not write as it was written");
  return 0;
}

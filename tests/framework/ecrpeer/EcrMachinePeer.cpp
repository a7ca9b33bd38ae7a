// The second process of the machine-file tests: works on the machines of the
// places root given as its first argument.
//   get <id>             prints "<id> <store> <model class> <first program id>"
//   store <id> <store>   stores a new machine with the test leaf model
//   update <id> <store>  changes the store number of a stored machine
//   list                 prints the machine ids, one a line

#include <QCoreApplication>
#include <QTextStream>

#include "EcrTestModels.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Places.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) return 2;
  qputenv(Places::kRootVariable, args[0].toLocal8Bit());
  RegisterTestModels();
  QTextStream out(stdout);
  QTextStream err(stderr);
  try {
    const QString& command = args[1];
    if (command == "list") {
      QStringList ids;
      GetMachineIdList(ids);
      for (const QString& id : ids) out << id << '\n';
    } else if (command == "get" && args.size() == 3) {
      std::unique_ptr<tMachine> machine = GetMachine(args[2]);
      if (!machine) return 3;
      out << machine->MachineId() << ' ' << machine->StoreNumber() << ' ' << machine->GetEcr()->ClassName() << ' '
          << machine->GetEcr()->Prg(1)->GetPrgId() << '\n';
    } else if (command == "store" && args.size() == 4) {
      auto machine = NewComponent<tMachine>(nullptr);
      machine->SetMachineId(args[2]);
      machine->SetStoreNumber(args[3].toInt());
      machine->SetEcr(NewComponent<tTestLeaf>(nullptr));
      OpenMachineFile();
      MachineFile()->SetObject(machine.get());
      MachineFile()->Insert();
      out << "stored\n";
    } else if (command == "update" && args.size() == 4) {
      std::unique_ptr<tMachine> machine = GetMachine(args[2]);
      if (!machine) return 3;
      machine->SetStoreNumber(args[3].toInt());
      machine->Update();
      out << "updated\n";
    } else {
      return 2;
    }
  } catch (const Exception& e) {
    err << e.Message() << '\n';
    return 1;
  }
  FinalizeMachineUnit();
  FinalizeGlobalValues();
  return 0;
}

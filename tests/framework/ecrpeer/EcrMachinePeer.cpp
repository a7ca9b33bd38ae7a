// The second process of the machine-file tests: works on the machines of the
// places root given as its first argument.
//   get <id>             prints "<id> <store> <model class> <first program id>"
//   store <id> <store>   stores a new machine with the test leaf model
//   update <id> <store>  changes the store number of a stored machine
//   list                 prints the machine ids, one a line
//   bump <id> <times>    adds 1 to the store number that many times, each
//                        time reading the machine anew and trying again when
//                        another program changed it in between; prints
//                        "bumped <conflicts>"
//   churn <machines>     opens the machine file, prints "ready", then rewrites the machines M1 ..
//                        M<machines> round after round until it is killed:
//                        round g gives every field it touches the number g

#include <QCoreApplication>
#include <QTextStream>

#include "EcrTestModels.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Places.h"

namespace {

// Every field a round touches gets the round's number, so a machine read back
// shows whether it is one round's whole or a mix.
void ChurnMachine(tMachine& machine, int32_t round) {
  const QString mark = QString::number(round);
  machine.SetStoreNumber(round);
  machine.SetMachineNumber(round);
  machine.SetCity(QStringLiteral("City ") + mark);
  machine.SetAddress(QString(200 + round % 50, u'a') + mark);
  tEcr& model = *machine.GetEcr();
  for (int i = 1; i <= model.PrgCount(); ++i) model.Prg(i)->SetPrgId(QStringLiteral("Set ") + mark);
}

}  // namespace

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
    } else if (command == "bump" && args.size() == 4) {
      int conflicts = 0;
      for (int i = 0; i < args[3].toInt(); ++i) {
        for (;;) {
          std::unique_ptr<tMachine> machine = GetMachine(args[2]);
          if (!machine) return 3;
          machine->SetStoreNumber(machine->StoreNumber() + 1);
          try {
            machine->Update();
            break;
          } catch (const EMachineChanged&) {
            ++conflicts;
          }
        }
      }
      out << "bumped " << conflicts << '\n';
    } else if (command == "churn" && args.size() == 3) {
      const int machines = args[2].toInt();
      OpenMachineFile();
      out << "ready" << Qt::endl;
      for (int32_t round = 1;; ++round) {
        for (int i = 1; i <= machines; ++i) {
          std::unique_ptr<tMachine> machine = GetMachine(QStringLiteral("M%1").arg(i));
          if (!machine) return 3;
          ChurnMachine(*machine, round);
          machine->Update();
        }
      }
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

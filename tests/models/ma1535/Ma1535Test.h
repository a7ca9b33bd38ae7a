#pragma once

// What the Ma1535 tests share: a machine of the model in a fresh
// installation, work files of blocks read by its reports, and the register's
// packets as the link frames them.

#include "TecTest.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "models/ma1535/EcrTecMA1535.h"

class Ma1535Test : public TecTest {
protected:
  Ma1535Test() {
    RegisterTecMa1535();
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetMachineNumber(4);
    machine->SetEcr(NewComponent<tEcrTecMA1535>(nullptr));
  }

  tEcr& Model() { return *machine->GetEcr(); }
  tEcrRpt& Report(const char* cls) { return *Model().FindRptByClass(QLatin1StringView(cls)); }
  tEcrPrg& Program(const char* cls) { return *Model().FindPrgByClass(QLatin1StringView(cls)); }

  // Blocks as the link stores them: the 45-byte data part, two check bytes
  // and the bytes the framing took off the front (53 in the first block,
  // 49 in later ones).
  static std::vector<QByteArray> Stored(const std::vector<QByteArray>& data) {
    std::vector<QByteArray> blocks;
    for (size_t i = 0; i < data.size(); ++i) blocks.push_back(data[i] + QByteArray(i == 0 ? 8 : 4, '\0'));
    return blocks;
  }
  void Read(const char* cls, const std::vector<QByteArray>& data) {
    work.Write(Stored(data));
    Report(cls).ReadRptFile(work.File());
  }
  QStringList Rows(const QString& table, const QStringList& columns) { return TableRows(DataDb(), table, columns); }

  std::unique_ptr<tMachine> machine;
  TWorkFile work;
};

// A data part of 45 bytes of 99, with the bytes given at their offsets.
inline QByteArray DataPart(std::initializer_list<std::pair<int, const char*>> hexAt = {}) {
  QByteArray d(45, static_cast<char>(0x99));
  for (const auto& [pos, hex] : hexAt) {
    const QByteArray b = QByteArray::fromHex(hex);
    d.replace(pos, b.size(), b);
  }
  return d;
}

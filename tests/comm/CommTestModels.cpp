/*
 * Supplies the behaviour behind the test register model and registers its classes with their
 * stream readers and writers. RegisterCommTestModels has to run before one of these objects is
 * stored or read back, and NewCommMachine then wraps a model, chosen by class, in a machine with
 * an id and a baud rate. One program is registered with a writer that throws, so a test can make a
 * store fail.
 */
#include "CommTestModels.h"

#include "comm/ActnUnit.h"
#include "platform/Messages.h"

TW_DEFINE_CLASS(tCommTestPrg, tEcrPrg)
TW_DEFINE_CLASS(tCommOtherPrg, tEcrPrg)
TW_DEFINE_CLASS(tCommBadPrg, tEcrPrg)
TW_DEFINE_CLASS(tCommTestRpt, tEcrRpt)
TW_DEFINE_CLASS(tCommOtherRpt, tEcrRpt)
TW_DEFINE_CLASS(tCommTestLeaf, tEcr)
TW_DEFINE_CLASS(tCommTestMa1535, tCommTestLeaf)
TW_DEFINE_CLASS(tCommUnregisteredLeaf, tCommTestLeaf)
TW_DEFINE_CLASS(TdmCommProbe, TdmCommBase)

namespace {

class TConfirmOptions : public TEcrOptionsDialog {
public:
  void SetCaption(const QString& caption) override { m_caption = caption; }
  bool ShowModal() override { return CurrentMessages().Confirm(QStringLiteral("Accept options?"), m_caption); }

private:
  QString m_caption;
};

// Puts one string out before it throws, so the failure comes when the record is already begun.
void WriteBadPrg(const tEcrPrg& prg, TObjectWriter& writer) {
  writer.WriteString(QStringLiteral("half a record"));
  throw EWriteError();
}

}  // namespace

const TEcrOptionsDialogClass* tCommTestRpt::GetOptFrmClass() const {
  // Static, because callers get a bare pointer that must outlive this call.
  static const TEcrOptionsDialogClass dialog{QStringLiteral("TfmCommTestRptOpt"),
                                             [](tEcrFnct&) { return std::make_unique<TConfirmOptions>(); }};
  return &dialog;
}

void tCommTestLeaf::Create(TComponent* owner) {
  tEcr::Create(owner);
  // Adds a program or report just to an empty list, so nothing the base has already put there is
  // doubled.
  if (PrgCount() == 0) AddPrg(NewComponent<tCommTestPrg>(this));
  if (RptCount() == 0) AddRpt(NewComponent<tCommTestRpt>(this));
}

void RegisterCommTestModels() {
  static bool done = false;
  if (done) return;
  RegisterActnUnit();
  RegisterStreamableClass<tCommTestLeaf>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tCommTestMa1535>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tCommTestPrg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tCommOtherPrg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tCommBadPrg>(ReadEcrPrg, WriteBadPrg);
  RegisterStreamableClass<tCommTestRpt>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tCommOtherRpt>(ReadEcrRpt, WriteEcrRpt);
  // Set last, so a registration that throws is tried again on the next call.
  done = true;
}

std::unique_ptr<tMachine> NewCommMachine(const QString& id, const TClass* modelClass) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(id);
  machine->SetBaudRate(19200);
  machine->SetEcr(NewComponentOf<tEcr>(modelClass, nullptr));
  return machine;
}

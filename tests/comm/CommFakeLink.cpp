/*
 * Logons and operations funnel into one routine that logs the call, runs the test's hook, takes
 * the next scripted outcome and posts the result. Logons draw on one queue, operations on another.
 * Both sit in a single script shared by all fake links, so entries left by one test carry over
 * until Reset.
 */
#include "CommFakeLink.h"

#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/MachineUnit.h"

TW_DEFINE_CLASS(TdmCommFake, TdmCommBase)
TW_DEFINE_CLASS(tCommSessionLeaf, tCommTestLeaf)

int TFakeScript::Count(const QString& what) const {
  int count = 0;
  for (const TFakeCall& call : calls)
    if (call.what == what) ++count;
  return count;
}

QStringList TFakeScript::Targets() const {
  QStringList targets;
  // A logon has no target and would add an empty string to the list.
  for (const TFakeCall& call : calls)
    if (call.what != QLatin1StringView("LogOn")) targets << call.target;
  return targets;
}

void TFakeScript::Reset() {
  logons.clear();
  actions.clear();
  calls.clear();
  onCall = nullptr;
}

TFakeScript& FakeScript() {
  static TFakeScript script;
  return script;
}

void TdmCommFake::LogOn() {
  Run(QStringLiteral("LogOn"), nullptr, FakeScript().logons);
}

void TdmCommFake::SendPrg(tEcrPrg& prg) {
  Run(QStringLiteral("SendPrg"), &prg, FakeScript().actions);
}

void TdmCommFake::GetPrg(tEcrPrg& prg) {
  Run(QStringLiteral("GetPrg"), &prg, FakeScript().actions);
}

void TdmCommFake::ReadRpt(tEcrRpt& rpt) {
  Run(QStringLiteral("ReadRpt"), &rpt, FakeScript().actions);
}

// The call is logged before the hook runs, so the hook finds it in Count. The outcome is taken
// afterwards, so the hook can still queue one for this very call.
void TdmCommFake::Run(const QString& what, tEcrFnct* target, std::deque<TFakeOutcome>& outcomes) {
  TFakeScript& script = FakeScript();
  TFakeCall call;
  call.what = what;
  call.machineId = Machine() ? Machine()->MachineId() : QString();
  call.sessionIndex = SessionIndex();
  if (auto* prg = dynamic_cast<tEcrPrg*>(target)) call.target = prg->PrgName();
  if (auto* rpt = dynamic_cast<tEcrRpt*>(target)) {
    call.target = rpt->RptName();
    call.autoExport = rpt->AutoExport;
    call.fileName = rpt->FileName;
  }
  script.calls.push_back(call);
  if (script.onCall) script.onCall(*this, call);
  // With only Failure queued, the first call posts MpmFailed and the next, finding the queue
  // empty, succeeds.
  const TFakeOutcome outcome = outcomes.empty() ? TFakeOutcome::Success : outcomes.front();
  if (!outcomes.empty()) outcomes.pop_front();
  // The entry is used up, yet nothing is stamped or posted.
  if (outcome == TFakeOutcome::Silent) return;
  if (outcome == TFakeOutcome::Success) {
    // What a real link stamps on success.
    if (auto* prg = dynamic_cast<tEcrPrg*>(target)) {
      if (what == QLatin1StringView("SendPrg"))
        prg->SetLastSnt(EcrClock::Now());
      else
        prg->SetLastSvd(EcrClock::Now());
    }
    if (auto* rpt = dynamic_cast<tEcrRpt*>(target)) rpt->SetLastRead(EcrClock::Now());
  }
  PostResult(outcome == TFakeOutcome::Success ? MpmSuccessfull : MpmFailed);
}

void RegisterCommFakeLink() {
  // Lets repeated calls register the classes just once.
  static bool done = false;
  if (done) return;
  RegisterCommTestModels();
  RegisterStreamableClass<tCommSessionLeaf>(ReadEcr, WriteEcr);
  done = true;
}

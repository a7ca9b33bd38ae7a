#pragma once

// A link module that talks to no register: it answers each logon and each
// operation as the test scripts it, by posting the session message a real
// link module would post, and records what it was asked to do.

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "CommTestModels.h"
#include "comm/CommBase.h"

enum class TFakeOutcome { Success, Failure, Silent };

struct TFakeCall {
  QString what;  // "LogOn", "SendPrg", "GetPrg", "ReadRpt"
  QString target;
  QString machineId;
  int sessionIndex = 0;
  bool autoExport = false;
  QString fileName;
};

struct TFakeScript {
  std::deque<TFakeOutcome> logons;   // then Success
  std::deque<TFakeOutcome> actions;  // then Success
  std::vector<TFakeCall> calls;
  // Runs before the outcome is posted; may pump messages.
  std::function<void(class TdmCommFake& link, const TFakeCall& call)> onCall;

  int Count(const QString& what) const;
  QStringList Targets() const;  // the targets of the operations, in order
  void Reset();
};
TFakeScript& FakeScript();

class TdmCommFake : public TdmCommBase {
  TW_DECLARE_CLASS(TdmCommFake)

public:
  explicit TdmCommFake(TBare b) : TdmCommBase(b) {}
  void LogOn() override;
  void SendPrg(tEcrPrg& prg) override;
  void GetPrg(tEcrPrg& prg) override;
  void ReadRpt(tEcrRpt& rpt) override;

private:
  void Run(const QString& what, tEcrFnct* target, std::deque<TFakeOutcome>& outcomes);
};

// A leaf model whose link is the fake.
class tCommSessionLeaf : public tCommTestLeaf {
  TW_DECLARE_CLASS(tCommSessionLeaf)

public:
  explicit tCommSessionLeaf(TBare b) : tCommTestLeaf(b) {}
  QString GetModelName() const override { return QStringLiteral("Session Leaf"); }
  const TClass* ComModToUse() const override { return TdmCommFake::StaticClass(); }
};

void RegisterCommFakeLink();

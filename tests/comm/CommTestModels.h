#pragma once

// A register model small enough for the link tests: one program table that
// can be sent and received and one report with an options dialog the test
// answers through the scripted messages; a second program and report that
// the model does not hold, for actions it cannot run.

#include <QObject>
#include <vector>

#include "comm/CommBase.h"
#include "comm/PollMessage.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"

class tCommTestPrg : public tEcrPrg {
  TW_DECLARE_CLASS(tCommTestPrg)

public:
  explicit tCommTestPrg(TBare b) : tEcrPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("Department"); }
  tEcrPrgCapSet GetPrgCapSet() const override { return {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive}; }
};

// A program the leaf does not hold.
class tCommOtherPrg : public tEcrPrg {
  TW_DECLARE_CLASS(tCommOtherPrg)

public:
  explicit tCommOtherPrg(TBare b) : tEcrPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("PLU"); }
};

// A program whose record writer fails part way through.
class tCommBadPrg : public tEcrPrg {
  TW_DECLARE_CLASS(tCommBadPrg)

public:
  explicit tCommBadPrg(TBare b) : tEcrPrg(b) {}
  QString GetPrgName() const override { return QStringLiteral("Broken"); }
};

// Its options dialog asks one confirmation: Yes is OK, No is Cancel.
class tCommTestRpt : public tEcrRpt {
  TW_DECLARE_CLASS(tCommTestRpt)

public:
  explicit tCommTestRpt(TBare b) : tEcrRpt(b) {}
  QString GetRptName() const override { return QStringLiteral("Financial"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
};

class tCommOtherRpt : public tEcrRpt {
  TW_DECLARE_CLASS(tCommOtherRpt)

public:
  explicit tCommOtherRpt(TBare b) : tEcrRpt(b) {}
  QString GetRptName() const override { return QStringLiteral("Hourly"); }
};

class tCommTestLeaf : public tEcr {
  TW_DECLARE_CLASS(tCommTestLeaf)

public:
  explicit tCommTestLeaf(TBare b) : tEcr(b) {}
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Comm Leaf"); }
};

class tCommTestMa1535 : public tCommTestLeaf {
  TW_DECLARE_CLASS(tCommTestMa1535)

public:
  explicit tCommTestMa1535(TBare b) : tCommTestLeaf(b) {}
  QString GetModelName() const override { return QStringLiteral("Ma1535"); }
};

// A model class never registered for streaming.
class tCommUnregisteredLeaf : public tCommTestLeaf {
  TW_DECLARE_CLASS(tCommUnregisteredLeaf)

public:
  explicit tCommUnregisteredLeaf(TBare b) : tCommTestLeaf(b) {}
};

// Records which operation the base started, and on which object.
class TdmCommProbe : public TdmCommBase {
  TW_DECLARE_CLASS(TdmCommProbe)

public:
  explicit TdmCommProbe(TBare b) : TdmCommBase(b) {}
  void GetPrg(tEcrPrg& prg) override { Record("GetPrg", &prg); }
  void SendPrg(tEcrPrg& prg) override { Record("SendPrg", &prg); }
  void ReadRpt(tEcrRpt& rpt) override { Record("ReadRpt", &rpt); }

  QStringList calls;
  const tEcrFnct* target = nullptr;

private:
  void Record(const char* name, const tEcrFnct* object) {
    calls << QLatin1StringView(name);
    target = object;
  }
};

// The session manager's side of the session message.
class TPollMsgSink : public QObject {
public:
  struct TReceived {
    int index;
    int message;
  };
  std::vector<TReceived> received;

protected:
  bool event(QEvent* e) override {
    if (e->type() != TPollMsgEvent::kType) return QObject::event(e);
    const auto* msg = static_cast<TPollMsgEvent*>(e);
    received.push_back({msg->SessionIndex(), msg->Message()});
    return true;
  }
};

void RegisterCommTestModels();

// A machine with a leaf model (or the model class given).
std::unique_ptr<tMachine> NewCommMachine(const QString& id, const TClass* modelClass = tCommTestLeaf::StaticClass());

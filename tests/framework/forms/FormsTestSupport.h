#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/forms/EcrFormDialogs.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/db/DbAliases.h"
#include "support/ModalDriver.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

// A maker with one model of two program tables and one report, for the
// windows of the register framework.
class tFormsMaker : public tEcr {
  TW_DECLARE_CLASS(tFormsMaker)

public:
  explicit tFormsMaker(TBare) : tEcr(TBare{}) {}
  QString GetMfgName() const override { return QStringLiteral("Forms Maker"); }
  void GetModelClasses(TEcrClassList& list, int high) const override;
  void GetModel(tEcr*& ecr) override { SelectModel(ecr, 1); }
};

class tFormsModel : public tFormsMaker {
  TW_DECLARE_CLASS(tFormsModel)

public:
  explicit tFormsModel(TBare) : tFormsMaker(TBare{}) {}
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return QStringLiteral("Forms Model"); }
  QString GetRomName() const override { return QStringLiteral("R2"); }
  void GetModelClasses(TEcrClassList& list, int high) const override { WriteClassList(list, high, {}); }
  void GetModel(tEcr*& ecr) override { ecr = this; }
};

class tFormsPrgA : public tEcrPrg {
  TW_DECLARE_CLASS(tFormsPrgA)

public:
  explicit tFormsPrgA(TBare) : tEcrPrg(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("Alpha Table"); }
};

class tFormsPrgB : public tEcrPrg {
  TW_DECLARE_CLASS(tFormsPrgB)

public:
  explicit tFormsPrgB(TBare) : tEcrPrg(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("Beta Table"); }
};

class tFormsRpt : public tEcrRpt {
  TW_DECLARE_CLASS(tFormsRpt)

public:
  explicit tFormsRpt(TBare) : tEcrRpt(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("Forms Report"); }
};

void RegisterFormsTestModels();

// A fresh data folder per test, the forms installed in the framework's seam
// and every message read back.
// The framework's windows, except the three choosers of the register model:
// they keep answering through the scripted messages, so a test queues the
// maker, model, program or report it wants. The selector tests install the
// real ones.
class TFormsTestDialogs : public TEcrFormDialogs {
public:
  int ChooseModel(const QString& level, const QStringList& texts) override {
    return TEcrDialogs::ChooseModel(level, texts);
  }
  QString ChooseProgram(const QStringList& names) override { return TEcrDialogs::ChooseProgram(names); }
  QString ChooseReport(const QStringList& names) override { return TEcrDialogs::ChooseReport(names); }
};

class FormsTest : public ::testing::Test {
protected:
  FormsTest();
  ~FormsTest() override;

  // A stored machine of the test model.
  static std::unique_ptr<tMachine> NewMachine(const QString& id, int32_t store = 1);
  static void StoreMachine(const tMachine& machine);
  static QStringList StoredIds();

  TestTempDir dir;
  std::optional<TRootVariable> m_root;
  std::vector<const TClass*> m_oldMakers;
  ScriptedMessages messages;
  TFormsTestDialogs dialogs;
  TScopedEcrDialogs installDialogs{dialogs};
};

#pragma once

// Which editor each program table of a model opens from Maintain.

#include <gtest/gtest.h>

#include <QPushButton>
#include <utility>
#include <vector>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "support/ModalDriver.h"

// Editors: program class and the class of the form its Maintain opens, titled
// with the program's name; Cancel closes each.
inline void ExpectMaintainOpens(tEcr& model, const std::vector<std::pair<const char*, const char*>>& editors) {
  for (const auto& [prgClass, formClass] : editors) {
    SCOPED_TRACE(prgClass);
    tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
    ASSERT_NE(prg, nullptr);
    QString opened;
    WhenModal([&](QWidget* w) {
      opened = QLatin1StringView(w->metaObject()->className());
      EXPECT_EQ(w->windowTitle(), prg->PrgName());
      dynamic_cast<TFrmEcrPrgMntCtrl&>(*w).btnCancel()->click();
    });
    prg->Maintain();
    EXPECT_EQ(opened, QLatin1StringView(formClass));
  }
}

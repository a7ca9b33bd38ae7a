#pragma once

// A stored 1350 machine whose tables come from the simulated register over
// a pty, are edited in the editor their Maintain opens and go back to it.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <functional>
#include <ostream>

#include "PollRunTestSupport.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/tec1350/forms/EcrPrgTec1350Forms.h"
#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "support/ModalDriver.h"
#include "support/Typing.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimTec1350Programs.h"

// Texts as a reader of a failure wants them.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
  *os << '[' << texts.join("] [").toStdString() << ']';
}

class Tec1350Forms : public ::testing::Test, protected TPollRunFixture {
protected:
  Tec1350Forms() : TPollRunFixture(TW_TEC_TBLSCN_LIBRARY) {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterTec1350ProgramForms();
    tecsim.Set1350(true);
    TecSimTec1350Programs::Serve(tecsim);
    AddMachine("1350", {"--baud", "9600", "--store", "3", "--number", "4"});
  }

  // The program of that class on the stored machine, its table open, handed to Body.
  void WithTable(const char* prgClass, const std::function<void(TTable&)>& body) {
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
      ASSERT_NE(prg, nullptr) << prgClass;
      TTable& table = prg->OpenTable();
      body(table);
      table.Close();
    });
  }

  // The editor that Maintain of the program of Class opens, of class Form, driven by Drive.
  template <class Form>
  void Edit(const char* prgClass, const std::function<void(Form&)>& drive, bool closes = true) {
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
      ASSERT_NE(prg, nullptr) << prgClass;
      bool opened = false;
      WhenModal([&](QWidget* w) {
        opened = true;
        auto* form = dynamic_cast<Form*>(w);
        ASSERT_NE(form, nullptr) << w->metaObject()->className();
        EXPECT_EQ(form->windowTitle(), prg->PrgName());
        drive(*form);
        EXPECT_EQ(form->isVisible(), !closes);
        if (form->isVisible()) Close(*form);
      });
      prg->Maintain();
      EXPECT_TRUE(opened);
    });
  }

  // The detail form of class Form that "&Detail" of the grid Maintain opens shows, driven by Drive.
  template <class Form>
  void EditDetail(const char* prgClass, const std::function<void(Form&, TFrmEcrPrgMntGrd&)>& drive) {
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
      ASSERT_NE(prg, nullptr) << prgClass;
      bool opened = false;
      WhenModal([&](QWidget* w) {
        auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w);
        ASSERT_NE(grid, nullptr) << w->metaObject()->className();
        grid->btnDetail()->click();
        auto* form = dynamic_cast<Form*>(grid->DetailForm());
        ASSERT_NE(form, nullptr);
        opened = true;
        form->activateWindow();
        drive(*form, *grid);
        if (grid->isVisible()) Close(*grid);
      });
      prg->Maintain();
      EXPECT_TRUE(opened);
    });
  }

  // Closes what a test left open; a question about a change not stored is
  // answered No, so that a failed test ends instead of waiting on it.
  template <class Form>
  void Close(Form& form) {
    if constexpr (requires { form.btnCancel(); })
      form.btnCancel()->click();
    else
      form.close();
    if (!form.isVisible()) return;
    messages.QueueAnswer(TMsgButton::No);
    form.close();
  }

  const TecSimTec1350Programs::TProgram& Program(const char* name) {
    const auto* program = TecSimTec1350Programs::ProgramNamed(QLatin1StringView(name));
    EXPECT_NE(program, nullptr) << name;
    return *program;
  }
  // The register's table of Name holds Records.
  void RegisterHolds(const char* name, const std::vector<QByteArray>& records) {
    TecSimTec1350Programs::TProgram program = Program(name);
    program.Records = records;
    tecsim.SetProgram(QByteArray(1, program.Code), TecSimTec1350Programs::Answer(program));
  }
  void Receive(const char* name) { ASSERT_EQ(Pollrun({"receive", "T1", QLatin1StringView(name)}), 0) << last.toStdString(); }
  // The records of each table the send of Name gave the register, in order
  // (the keyboard brings its preset codes).
  std::vector<QByteArray> SendAll(const char* name) {
    tecsim.ClearRecord();
    EXPECT_EQ(Pollrun({"send", "T1", QLatin1StringView(name)}), 0) << last.toStdString();
    std::vector<QByteArray> sent;
    for (const auto& received : tecsim.Received()) {
      EXPECT_TRUE(received.Closed);
      sent.push_back(TecSimTec1350Programs::SentRecords(received.Frames));
    }
    return sent;
  }
  QByteArray Send(const char* name) {
    const std::vector<QByteArray> sent = SendAll(name);
    EXPECT_GE(sent.size(), 1u);
    return sent.empty() ? QByteArray() : sent.front();
  }
  // Every row of the table: the fields' texts joined by "|".
  QStringList Rows(const char* prgClass, const QStringList& fields) {
    QStringList rows;
    WithTable(prgClass, [&](TTable& table) {
      for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const QString& f : fields) values << table.FieldByName(f).AsString();
        rows << values.join(u'|');
      }
    });
    return rows;
  }
  // What was sent comes back from the register into the table and goes out again byte for byte.
  void ComesBackUnchanged(const char* name, const QByteArray& sent) {
    const int size = Program(name).RecSize;
    std::vector<QByteArray> records;
    for (int at = 0; at + size <= sent.size(); at += size) records.push_back(sent.mid(at, size));
    RegisterHolds(name, records);
    Receive(name);
    EXPECT_EQ(Send(name).toHex(' '), sent.toHex(' ')) << name;
  }
  QStringList TakeTexts() {
    const QStringList texts = messages.Texts();
    messages.Clear();
    return texts;
  }

  ScriptedMessages messages;
  TScopedMessages useMessages{messages};
};

#pragma once

// A stored Fs2600 machine whose tables come from the simulated register over
// a pty, are edited in the editor their Maintain opens and go back to it.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <memory>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600Forms.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "support/ModalDriver.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Programs.h"
#include "tools/tecsim/TecSimModels.h"

class Fs2600Forms : public ::testing::Test, protected TPollRunFixture {
protected:
  Fs2600Forms() : TPollRunFixture(TW_TEC_TBLSCN_LIBRARY) {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterFs2600ProgramForms();
    TecSimFs2600Programs::Serve(tecsim);
    AddMachine("Fs2600", {"--baud", "9600", "--store", "3", "--number", "4"});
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
        if (form->isVisible()) form->btnCancel()->click();
      });
      prg->Maintain();
      EXPECT_TRUE(opened);
    });
  }

  const TecSimFs2600Programs::TProgram& Program(const char* name) {
    const auto* program = TecSimFs2600Programs::ProgramNamed(QLatin1StringView(name));
    EXPECT_NE(program, nullptr) << name;
    return *program;
  }
  // The register's table of Name holds Records.
  void RegisterHolds(const char* name, const std::vector<QByteArray>& records) {
    TecSimFs2600Programs::TProgram program = Program(name);
    program.Records = records;
    tecsim.SetProgram(program.Code, TecSimFs2600Programs::Answer(program));
  }
  void Receive(const char* name) { ASSERT_EQ(Pollrun({"receive", "T1", QLatin1StringView(name)}), 0) << last.toStdString(); }
  // The records of the program as the register got them.
  QByteArray Send(const char* name) {
    tecsim.ClearRecord();
    EXPECT_EQ(Pollrun({"send", "T1", QLatin1StringView(name)}), 0) << last.toStdString();
    const auto received = tecsim.Received();
    if (received.size() != 1u) {
      ADD_FAILURE() << received.size() << " sends";
      return {};
    }
    EXPECT_EQ(received[0].Code, Program(name).Code);
    EXPECT_TRUE(received[0].Closed);
    return TecSimModels::SentRecords(received[0].Frames);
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
    ComesBackUnchanged(name, records);
  }
  void ComesBackUnchanged(const char* name, const std::vector<QByteArray>& records) {
    QByteArray all;
    for (const QByteArray& r : records) all += r;
    RegisterHolds(name, records);
    Receive(name);
    EXPECT_EQ(Send(name).toHex(' '), all.toHex(' '));
  }

  ScriptedMessages messages;
  TScopedMessages useMessages{messages};
};

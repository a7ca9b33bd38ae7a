// The department and PLU tables of each model of the family, received from
// the simulated register over a pty, edited in their editors (a record
// editor, Fill Blanks, a new PLU), sent to the register and received back
// from it: every row comes back as it was sent.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <ostream>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyDtlFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyKeyboardFm.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/Table.h"
#include "support/ModalDriver.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "support/Typing.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

class FamilyRoundTrip : public ::testing::TestWithParam<TTecSimModel>, protected TPollRunFixture {
protected:
  FamilyRoundTrip() : TPollRunFixture(TW_TEC_TBLSCN_LIBRARY) {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterTec1650ProgramForms();
    sim::Serve(tecsim, GetParam());
  }

  void AddMachine() {
    TPollRunFixture::AddMachine(sim::ModelName(GetParam()), {"--baud", "9600", "--store", "3", "--number", "4"});
  }

  // Every row of the program's table, each field's text ("|" between them),
  // the stamps left out; a name as the register keeps it, filled with blanks.
  QStringList Rows(const char* program) {
    QStringList rows;
    WithModel([&](tEcr& model) {
      std::unique_ptr<tEcrPrg> copy = model.CopyPrgByName(QLatin1StringView(program));
      ASSERT_TRUE(copy);
      TTable& table = model.FindPrgByClass(copy->ClassName())->OpenTable();
      for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (int i = 0; i < table.FieldCount(); ++i) {
          const TField& field = table.Fields(i);
          if (field.DataType() == TFieldType::Timestamp) continue;
          QString text = field.AsString();
          if (field.DataType() == TFieldType::Alpha) text = text.leftJustified(field.Size(), u' ');
          values << text;
        }
        rows << values.join(u'|');
      }
      table.Close();
    });
    return rows;
  }

  // Sends the program and makes what the register took its answer to the
  // next receive; the records that crossed the line.
  QByteArray SendAndKeep(const char* program, const QByteArray& code, int recordSize, int perBlock) {
    tecsim.ClearRecord();
    EXPECT_EQ(Pollrun({"send", "T1", QLatin1StringView(program)}), 0) << last.toStdString();
    const auto received = tecsim.Received();
    EXPECT_EQ(received.size(), 1u);
    if (received.size() != 1) return {};
    const QByteArray bytes = sim::SentRecords(received[0].Frames);
    EXPECT_EQ(bytes.size() % recordSize, 0);
    std::vector<QByteArray> records;
    for (qsizetype at = 0; at + recordSize <= bytes.size(); at += recordSize) records.push_back(bytes.mid(at, recordSize));
    tecsim.SetProgram(code, sim::ProgramAnswer(code, records, perBlock));
    return bytes;
  }
  // The table goes to the register and back, and again: the rows come back as
  // they were sent, and the second send puts the same bytes on the line.
  void ExpectRoundTrip(const char* program, const QByteArray& code, int recordSize, int perBlock,
                       const QByteArray& typed) {
    const QStringList rows = Rows(program);
    const QByteArray sent = SendAndKeep(program, code, recordSize, perBlock);
    EXPECT_TRUE(sent.contains(typed)) << program << " " << typed.toHex(' ').toStdString();
    ASSERT_EQ(Pollrun({"receive", "T1", QLatin1StringView(program)}), 0) << last.toStdString();
    EXPECT_EQ(Rows(program), rows) << program;
    EXPECT_EQ(SendAndKeep(program, code, recordSize, perBlock).toHex(' '), sent.toHex(' ')) << program;
  }

  ScriptedMessages messages;
};

}  // namespace

// Each model's departments and PLUs, received from the register, edited in
// their record editors and the PLU grid by typed keys (a new PLU started by
// its code, a name typed above the Fs1450's grid, a price typed into a grid
// cell), go to the register and come back byte for byte.
TEST_P(FamilyRoundTrip, DepartmentsAndPlusEditedByTypedKeysGoToTheRegisterAndComeBackByteForByte) {
  ASSERT_NO_FATAL_FAILURE(AddMachine());
  ASSERT_EQ(Pollrun({"receive", "T1", "Department"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  const bool ma1650 = GetParam() == TTecSimModel::Ma1650;
  const bool fs1450 = GetParam() == TTecSimModel::Fs1450;

  WithModel([&](tEcr& model) {
    // Departments 1 and 2 through their record editor.
    std::unique_ptr<tEcrPrg> copy = model.CopyPrgByName(QStringLiteral("Department"));
    tEcrPrg* dept = model.FindPrgByClass(copy->ClassName());
    bool opened = false;
    WhenModalOf<TFrmEcrPrgMntGrd>([&](TFrmEcrPrgMntGrd* grid) {
      grid->btnDetail()->click();
      auto* form = dynamic_cast<TFrmEcrPrgMntCtrlDtl*>(grid->DetailForm());
      ASSERT_NE(form, nullptr);
      opened = true;
      TypeInto(form->findChild<QLineEdit*>("edtName"), "PRODUCE DEPT 001");
      TypeInto(form->findChild<QLineEdit*>("edtLinkMGP"), "5");
      TypeInto(form->findChild<QLineEdit*>("edtHALO"), "500.00");
      PressTab();
      Toggle(form->findChild<QCheckBox*>("chkTax3"));
      QTest::mouseClick(form->btnNext(), Qt::LeftButton);
      EXPECT_EQ(form->findChild<QLineEdit*>("edtCode")->text(), "2");
      TypeInto(form->findChild<QLineEdit*>("edtUnitPrice"), "12.34");
      TypeInto(form->findChild<QLineEdit*>("edtLALO"), "0.50");
      QTest::mouseClick(form->btnOK(), Qt::LeftButton);
      EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
      grid->close();
    });
    dept->Maintain();
    EXPECT_TRUE(opened);

    copy = model.CopyPrgByName(QStringLiteral("PLU"));
    tEcrPrg* plu = model.FindPrgByClass(copy->ClassName());
    opened = false;
    WhenModalOf<TfrmEcrPrgTecFamilyPluGrd>([&](TfrmEcrPrgTecFamilyPluGrd* grid) {
      opened = true;
      TTable& table = *grid->tblToUse();
      // A price typed into the first PLU's cell, a name above the Fs1450's grid.
      const int price = table.FieldByName("Preset Price").Index();
      TypeIntoCell(grid->DBGrid1(), 0, price, "7.25");
      if (fs1450) TypeInto(grid->edtDescriptor(), "RENAMED ITEM 01");
      ClickCell(grid->DBGrid1(), 1, 1);
      EXPECT_EQ(table.RecNo(), 1);

      // A new PLU started by its code in the record editor.
      grid->btnDetail()->click();
      auto* form = dynamic_cast<TfrmEcrPrgTecFamilyPLU*>(grid->DetailForm());
      ASSERT_NE(form, nullptr);
      TypeInto(form->edtPluCode(), "88888888");
      PressTab();
      TypeInto(form->Edit("PLU Name"), "CHEDDAR 1KG 0001");
      TypeInto(form->Edit("Preset Price"), "12.34");
      TypeInto(form->Edit("Link-Dept"), "3");
      Toggle(form->Check("Tax 4"));
      QTest::mouseClick(form->btnOK(), Qt::LeftButton);
      EXPECT_FALSE(form->isVisible()) << messages.Texts().join('\n').toStdString();
      grid->btnVerify()->click();
      EXPECT_EQ(messages.Texts().value(messages.Texts().size() - 1),
                ma1650 ? "PLU Table Verified" : "Verify function completed")
          << messages.Texts().join('\n').toStdString();
      grid->close();
    });
    plu->Maintain();
    EXPECT_TRUE(opened);
  });

  const QStringList depts = Rows("Department");
  const QStringList plus = Rows("PLU");
  ASSERT_EQ(depts.size(), sim::kDepts);
  ASSERT_EQ(plus.size(), sim::kPlus + 1);
  EXPECT_TRUE(depts.value(0).contains("|PRODUCE DEPT 001|")) << depts.value(0).toStdString();
  EXPECT_TRUE(depts.value(1).contains("|12.34|")) << depts.value(1).toStdString();
  EXPECT_TRUE(plus.value(0).contains("|7.25|")) << plus.value(0).toStdString();
  if (fs1450) EXPECT_TRUE(plus.value(0).contains("|RENAMED ITEM 01 |")) << plus.value(0).toStdString();
  EXPECT_EQ(plus.filter(QRegularExpression("^88888888\\|CHEDDAR 1KG 0001\\|")).size(), 1) << plus.join('\n').toStdString();

  // The department name as the register keeps it, and the new PLU's code and name.
  ExpectRoundTrip("Department", "P5", 32, sim::kDeptsPerBlock, QByteArray("PRODUCE DEPT 001"));
  ExpectRoundTrip("PLU", "P7", 47, sim::kPlusPerBlock,
                  QByteArray::fromHex("00000088888888") + QByteArray("CHEDDAR 1KG 0001"));
}

// A layout stored by the keyboard form (a key restyled, a key given a PLU,
// a PK-2 key given a PLU) goes to the register with its preset codes and
// comes back unchanged.
TEST_P(FamilyRoundTrip, AStoredKeyboardLayoutGoesToTheRegisterAndComesBackUnchanged) {
  ASSERT_NO_FATAL_FAILURE(AddMachine());
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  // A key run: the first key restyled with a blank legend, the second given the first PLU key.
  auto edit = [](TKeyboard& editor) {
    QTimer::singleShot(0, &editor, [&editor] {
      const std::vector<TCellRef> cells = CellOrder(editor.Layout().Geometry());
      const QStringList titles = editor.FunctionKeys().Titles();
      const int plu = static_cast<int>(titles.indexOf(QRegularExpression("^PLU (- .*|\\d+)$")));
      int done = 0;
      for (const TCellRef& cell : cells) {
        const TLayoutKey* key = editor.Layout().KeyAt(cell.Grid, cell.Col, cell.Row);
        if (!key || key->Grid != cell.Grid || key->Col != cell.Col || key->Row != cell.Row) continue;
        TButtonProps face = key->Face;
        if (done == 0) {
          face.Color = 0x123456;
          face.Title.clear();
        } else {
          face.FuncIndex = plu;
        }
        editor.Layout().SetFace(key->Id, face);
        if (++done == 2) break;
      }
      editor.done(QDialog::Accepted);
    });
  };
  bool opened = false;
  WithModel([&](tEcr& model) {
    std::unique_ptr<tEcrPrg> copy = model.CopyPrgByName(QStringLiteral("Keyboard"));
    tEcrPrg* keyboard = model.FindPrgByClass(copy->ClassName());
    WhenModalOf<TfrmEcrPrgTecFamilyKeyboard>([&](TfrmEcrPrgTecFamilyKeyboard* form) {
      opened = true;
      form->PEP1().OnEditorCreated = edit;
      // The Fs1650 register holds one level; the Fs1450's third level also
      // restyles the other two; the Ma models' flat keyboard has every cell.
      form->Choice(GetParam() == TTecSimModel::Fs1650 ? 0 : form->ChoiceCount() - 1)->click();
      form->btnPK2()->click();
      form->btnOK()->click();
    });
    keyboard->Maintain();
  });
  ASSERT_TRUE(opened);
  const QStringList keys = Rows("Keyboard");
  const QStringList presets = Rows("PLU Preset Code");
  // The colour as the tables keep it, red in the low byte.
  EXPECT_FALSE(keys.filter("|5649426|").isEmpty()) << keys.mid(0, 5).join('\n').toStdString();

  // The keyboard and its preset codes go in one operation, and come back in one.
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", "Keyboard"}), 0) << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 2u);
  for (const auto& program : received) {
    const bool preset = program.Code == "PH";
    const int size = preset ? 7 : 1;
    const QByteArray bytes = sim::SentRecords(program.Frames);
    ASSERT_EQ(bytes.size() % size, 0);
    std::vector<QByteArray> records;
    for (qsizetype at = 0; at < bytes.size(); at += size) records.push_back(bytes.mid(at, size));
    tecsim.SetProgram(program.Code, sim::ProgramAnswer(program.Code, records, preset ? 33 : 229));
  }
  ASSERT_EQ(Pollrun({"receive", "T1", "Keyboard"}), 0) << last.toStdString();
  // The Fs1650 keeps one level, which its receive copies onto the other two.
  const int held = GetParam() == TTecSimModel::Fs1650 ? 255 : static_cast<int>(keys.size());
  EXPECT_EQ(Rows("Keyboard").mid(0, held), keys.mid(0, held));
  EXPECT_EQ(Rows("PLU Preset Code"), presets);
}

std::string RoundTripName(const ::testing::TestParamInfo<TTecSimModel>& info) {
  return sim::ModelName(info.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, FamilyRoundTrip, ::testing::ValuesIn(sim::kAll), RoundTripName);

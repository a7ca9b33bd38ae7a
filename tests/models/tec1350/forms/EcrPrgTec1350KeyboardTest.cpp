// The 1350's keyboard editor: each of its three layouts reads its rows into
// the key sheet editor and stores them back, every key keeping its code,
// preset keys their PLUs; the tables go to the register and come back.

#include <QPushButton>
#include <QRadioButton>

#include "Tec1350FormsTest.h"
#include "models/tec1350/forms/EcrPrgTec1350KeyboardFm.h"
#include "tec/program/EcrPrgTecKeyLayout.h"
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"

namespace {

using TKeys = TfrmEcrPrgTec1350Keyboard;

// Runs the layout the button opens with the key sheet editor closed at once,
// or changed by Change first; the buttons and keys it was given come back.
struct TRun {
  TButtonList buttons;
  // Titles of the key functions the editor offered, read just before it is closed and after any
  // change made to it.
  QStringList titles;
};
// The hook is set before the click, since the editor is created and run inside it. The zero timer
// fires once the editor's own event loop is running, makes the change, reads the titles and closes
// it. The hook refers to this call's locals, so it is good only for the click made here.
TRun RunLayout(TKeys& form, QPushButton* button, const std::function<void(TKeyboard&)>& change = {}) {
  TRun run;
  form.PEP1().OnEditorCreated = [&](TKeyboard& editor) {
    QTimer::singleShot(0, &editor, [&] {
      if (change) change(editor);
      run.titles = editor.FunctionKeys().Titles();
      editor.done(0);
    });
  };
  button->click();
  return run;
}

}  // namespace

TEST_F(Tec1350Forms, EveryLayoutStoresBackEveryKeysCode) {
  for (const char* name : {"PLU", "Keyboard"}) Receive(name);
  const QStringList fields = {"Number", "Key", "Code", "BtnType"};
  const QStringList keyboard = Rows("tEcrPrgTec1350Sfkc", fields);
  const QStringList presets = Rows("tEcrPrgTec1350PLUPreset", {"Number", "Code"});
  ASSERT_EQ(keyboard.size(), 171);
  // The second paper size starts from the tables as the first one stored them, so an error in
  // either pass shows.
  for (const int paper : {0, 1}) {
    Edit<TKeys>("tEcrPrgTec1350Sfkc", [&](TKeys& form) {
      form.rgSize(paper)->setChecked(true);
      RunLayout(form, form.btnKeyboardFlat());
      RunLayout(form, form.btnRaised());
      RunLayout(form, form.btnPK2());
      form.btnOK()->click();
    });
    EXPECT_EQ(Rows("tEcrPrgTec1350Sfkc", {"Number", "Key", "Code"}),
              [&] {
                QStringList r;
                // "BtnType" is cut off before comparing: the number, key and code of a row must
                // stay, but its button type may be set anew by the layouts.
                for (const QString& row : keyboard) r << row.section('|', 0, 2);
                return r;
              }())
        << paper;
    EXPECT_EQ(Rows("tEcrPrgTec1350PLUPreset", {"Number", "Code"}), presets) << "PK-2 codes no PLU has are kept";
  }
  const std::vector<QByteArray> sent = SendAll("Keyboard");
  // One send gives two blocks, the key codes first and the PLU preset codes after them.
  ASSERT_EQ(sent.size(), 2u);
  QByteArray keys, codes;
  for (const QByteArray& r : Program("Keyboard").Records) keys += r;
  for (const QByteArray& r : Program("PLU Preset Code").Records) codes += r;
  EXPECT_EQ(sent[0].toHex(' '), keys.toHex(' '));
  EXPECT_EQ(sent[1].toHex(' '), codes.toHex(' '));
}

// The first flat cell is the keyboard row whose "Key" is the lowest.
TEST_F(Tec1350Forms, APluPutOnAFlatKeyIsAPresetKeyWithItsCodeOneRowBelow) {
  for (const char* name : {"PLU", "Keyboard"}) Receive(name);
  int number = 0;
  WithTable("tEcrPrgTec1350Sfkc", [&](TTable& table) {
    // Ordered by "Key", the first record is the one the first flat cell stands for, and its number
    // is kept to find it again later.
    table.SetIndexName("Key");
    table.First();
    number = table.FieldByName("Number").AsInteger();
  });
  // The preset code is stored under the number one lower, so row 1 would have no place for it.
  ASSERT_GT(number, 1);
  QString loaded;
  Edit<TKeys>("tEcrPrgTec1350Sfkc", [&](TKeys& form) {
    const TRun run = RunLayout(form, form.btnKeyboardFlat(), [&](TKeyboard& editor) {
      const TCellRef cell = CellOrder(editor.Layout().Geometry()).front();
      const TLayoutKey* key = editor.Layout().KeyAt(cell.Grid, cell.Col, cell.Row);
      ASSERT_NE(key, nullptr);
      // The face is copied, changed and given back under the key's id, so whatever else it holds
      // stays. The index starts at -1 and remains so if no title matches, which the check below
      // catches.
      TButtonProps face = key->Face;
      const QStringList titles = editor.FunctionKeys().Titles();
      face.FuncIndex = -1;
      for (int i = 0; i < titles.size() && face.FuncIndex < 0; ++i)
        if (titles[i].startsWith("PLU - PLU25")) face.FuncIndex = i;
      ASSERT_GE(face.FuncIndex, 0);
      face.Title.clear();
      editor.Layout().SetFace(key->Id, face);
    });
    EXPECT_TRUE(run.titles.contains("PLU Preset-code Keys"));
    EXPECT_TRUE(run.titles.contains("Dept 40"));
    EXPECT_FALSE(run.titles.contains("Dept 41"));
    EXPECT_TRUE(run.titles.contains("CLK8"));
    // Opened again, the key shows its PLU and the cleared legend stays blank.
    RunLayout(form, form.btnKeyboardFlat(), [&](TKeyboard& editor) {
      const TCellRef cell = CellOrder(editor.Layout().Geometry()).front();
      const TLayoutKey* key = editor.Layout().KeyAt(cell.Grid, cell.Col, cell.Row);
      ASSERT_NE(key, nullptr);
      loaded = editor.FunctionKeys()[key->Face.FuncIndex].Title + "=" + key->Face.Title;
    });
    form.btnOK()->click();
  });
  EXPECT_TRUE(loaded.startsWith("PLU - PLU25") && loaded.endsWith('=')) << loaded.toStdString();
  WithTable("tEcrPrgTec1350Sfkc", [&](TTable& table) {
    ASSERT_TRUE(table.FindKey({number}));
    // The PLU is split over two tables: the key itself gets code 96, which marks it as a preset
    // key, and the preset row below it gets the PLU number 25. A legend the user cleared is stored
    // as the single character 1 and shows as blank.
    EXPECT_EQ(table.FieldByName("Code").AsInteger(), 96);
    EXPECT_EQ(table.FieldByName("Title").AsString(), QString(QChar(1)));
  });
  WithTable("tEcrPrgTec1350PLUPreset", [&](TTable& table) {
    ASSERT_TRUE(table.FindKey({number - 1}));
    EXPECT_EQ(table.FieldByName("Code").AsInteger(), 25);
  });
  const std::vector<QByteArray> sent = SendAll("Keyboard");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(uint8_t(sent[0].at(number - 1)), 96) << "the register gets the preset-code key";
  // Keys take one byte each and presets two. For key number 10 the code is at byte 9, and its
  // preset, row 9, is at 2 x 8 = 16, where PLU 25 reads 00 25.
  EXPECT_EQ(sent[1].mid(2 * (number - 2), 2).toHex(), "0025");
}

TEST_F(Tec1350Forms, CancelWithoutARunWritesNothing) {
  for (const char* name : {"PLU", "Keyboard"}) Receive(name);
  const QStringList keyboard = Rows("tEcrPrgTec1350Sfkc", {"Number", "Code", "Title"});
  const QStringList presets = Rows("tEcrPrgTec1350PLUPreset", {"Number", "Code", "Title"});
  // The form is opened from the preset table this time, but it works on both tables, so both are
  // compared, legends included.
  Edit<TKeys>("tEcrPrgTec1350PLUPreset", [&](TKeys& form) { form.btnCancel()->click(); });
  EXPECT_EQ(Rows("tEcrPrgTec1350Sfkc", {"Number", "Code", "Title"}), keyboard);
  EXPECT_EQ(Rows("tEcrPrgTec1350PLUPreset", {"Number", "Code", "Title"}), presets);
}

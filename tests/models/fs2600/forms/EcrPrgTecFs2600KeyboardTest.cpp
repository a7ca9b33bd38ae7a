// The Fs2600 keyboard forms, offscreen: the key list, a level edit laid onto
// all five levels, the display keys and the PLU key form, each opened from
// Maintain on a stored Fs2600 whose tables came from the simulated register,
// and the edited tables sent back to it.

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <map>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600DisplayKeyFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600KeyboardFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUKeyFM.h"
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"

namespace {

using TForm = TfrmEcrPrgTecFs2600Keyboard;
// Class names, handed to FindPrgByClass and the fixture's helpers to reach the keyboard table and
// the table of PLU codes behind the keys.
const char* const kSfkc = "tEcrPrgTecFs2600Sfkc";
const char* const kPluKey = "tEcrPrgTecFs2600PLUKey";
// The one character U+0001. A legend emptied in the editor is stored as this marker, which keeps
// it apart from a null title, the case where the key shows its function's own title.
const QString kBlank = QString(QChar(1));

// Levels count from 0 and positions from 1, so Row(0, 1) is 1, Row(2, 3) is 513 and Row(4, 255) is
// 1275, the last row of the five levels.
int Row(int level, int position) {
  return level * 255 + position;
}

}  // namespace

// Works through the real forms and reads the tables back as text. The keyboard table has one row
// for each level and position, numbered by Row; the PLU key table has one row per position with a
// column for each level. Expected values depend on keeping those two numberings apart.
class Fs2600KeyboardForms : public Fs2600Forms {
protected:
  Fs2600KeyboardForms() {
    Receive("PLU");
    Receive("SFKC");
  }
  // The tests that read or write the PLU codes behind the keys take them from the register first.
  void ReceivePluKeys() { Receive("PLU Key/Display Key"); }

  // Sets keyboard row Number; an invalid title makes it null.
  void SetKeys(const std::vector<std::tuple<int, int, QVariant>>& keys) {
    WithTable(kSfkc, [&](TTable& kb) {
      for (const auto& [number, code, title] : keys) {
        // The row must already be there, which is why the constructor receives SFKC first. A
        // failed ASSERT leaves this lambda only, so the entries after it are not written but the
        // test body goes on.
        ASSERT_TRUE(kb.FindKey({number})) << number;
        kb.Edit();
        kb.FieldByName("Code").SetAsInteger(code);
        if (title.isValid())
          kb.FieldByName("Title").SetAsString(title.toString());
        else
          kb.FieldByName("Title").Clear();
        kb.Post();
      }
    });
  }
  // Number is the position itself, not a Row value, and Level counts from 0 while the columns
  // count from 1: level 3 writes "PLU/Display4". Call ReceivePluKeys first, or the row may not be
  // found.
  void SetPluKey(int number, int level, int64_t code) {
    WithTable(kPluKey, [&](TTable& t) {
      ASSERT_TRUE(t.FindKey({number})) << number;
      t.Edit();
      t.FieldByName(QStringLiteral("PLU/Display%1").arg(level + 1)).SetAsInteger(code);
      t.Post();
    });
  }
  // A snapshot of the fields an edit could touch, one string per row, for comparing before and
  // after.
  QStringList Keys() { return Rows(kSfkc, {"Number", "Code", "Title", "Color", "Picture"}); }
  QStringList PluKeys() {
    return Rows(kPluKey, {"Number", "PLU/Display1", "PLU/Display2", "PLU/Display3", "PLU/Display4", "PLU/Display5"});
  }
  // Code and title of each keyboard row, by "Number".
  std::map<int, QString> KeyRows() {
    std::map<int, QString> rows;
    // Section 0 is the number and everything after the first bar is kept, so "513|74|VOID" becomes
    // entry 513 with "74|VOID".
    for (const QString& r : Rows(kSfkc, {"Number", "Code", "Title"}))
      rows[r.section('|', 0, 0).toInt()] = r.section('|', 1);
    return rows;
  }
  // A number without a row gives an empty string, because the map's index operator adds an empty
  // entry to the temporary map.
  QString KeyAt(int number) { return KeyRows()[number]; }
  // The five level codes of one position joined by bars, level 1 first, or an empty string when
  // the row is gone.
  QString PluKeyAt(int number) {
    for (const QString& r : PluKeys())
      if (r.section('|', 0, 0).toInt() == number) return r.section('|', 1);
    return {};
  }

  // Opens the keyboard form from Maintain, runs the key sheet editor on the
  // level with Edit, then Finish (OK unless told) on the form.
  void RunLevel(int level, const std::function<void(TKeyboard&)>& edit,
                const std::function<void(TForm&)>& finish = nullptr, bool ledger = false) {
    Edit<TForm>(kSfkc, [&](TForm& form) {
      // The paper size has to be chosen before the editor opens, since the editor takes its layout
      // from it: one grid on ledger, two on letter.
      if (ledger) form.rgSize(1)->setChecked(true);
      bool ran = false;
      form.PEP1().OnEditorCreated = [&](TKeyboard& editor) {
        // The click below does not return until the editor is closed, so the edit is queued with a
        // zero timer and runs once the editor's own event loop is turning. Closing it with
        // Accepted hands the edited keys back to the form.
        QTimer::singleShot(0, &editor, [&] {
          ran = true;
          edit(editor);
          editor.done(QDialog::Accepted);
        });
      };
      // The hook must be in place before this click. The lambdas hold references to locals of this
      // function, which is sound because the editor has finished when the click returns.
      form.btnKeyboard(level)->click();
      // Without this check an editor that never opened would let a test that expects no change
      // pass.
      EXPECT_TRUE(ran);
      if (finish)
        finish(form);
      else
        form.btnOK()->click();
    });
  }
  static const TLayoutKey* KeyOfPosition(TKeyboard& editor, int position) {
    // CellOrder lists the cells by position from index 0, hence the minus one: position 16 is
    // element 15, the top of the second column. A position beyond the list makes at() throw.
    const TCellRef cell = CellOrder(editor.Layout().Geometry()).at(static_cast<size_t>(position - 1));
    return editor.Layout().KeyAt(cell.Grid, cell.Col, cell.Row);
  }
  // Gives the key at Position the function titled so, and a legend.
  static void Put(TKeyboard& editor, int position, const QString& function, const QString& legend) {
    const TLayoutKey* key = KeyOfPosition(editor, position);
    ASSERT_NE(key, nullptr) << position;
    // The face is changed in a copy and set back by the key's id, so whatever else the face holds
    // stays as it was.
    TButtonProps face = key->Face;
    // FuncIndex is a place in the sorted title list, not the function's number. A title that is
    // not in the list gives -1, caught by the check below.
    face.FuncIndex = static_cast<int>(editor.FunctionKeys().Titles().indexOf(function));
    ASSERT_GE(face.FuncIndex, 0) << function.toStdString();
    face.Title = legend;
    editor.Layout().SetFace(key->Id, face);
  }
};

TEST_F(Fs2600KeyboardForms, TheKeyListHolds162FunctionsAndAPluKeyPerPlu) {
  TFunctionKeyList keys;
  // Without a PLU table the list holds just the fixed functions, so the count does not depend on
  // stored data.
  TForm::BuildFunctionKeys(nullptr, keys);
  EXPECT_EQ(keys.Count(), 162);
  // Function numbers and their titles, picked from both sides of gaps and from the two ends of the
  // number range. Number 0 is the function with an empty title.
  const std::pair<int, const char*> named[] = {{0, ""},
                                               {65, "."},
                                               {96, "PLU Preset-code Keys"},
                                               {125, "CUR 5"},
                                               {126, "CREDIT 2"},
                                               {129, "CREDIT 5"},
                                               {150, "CLK8"},
                                               {160, "FUNCTION 10"},
                                               {204, "% 3"},
                                               {209, "% 8"},
                                               {210, "DISPLAY"},
                                               {219, "CODE SHIFT 5"},
                                               {221, "FUNCTION 11"},
                                               {230, "FUNCTION 20"},
                                               {255, "Numeral"}};
  for (const auto& [number, title] : named) {
    const int at = keys.IndexOfNumber(number);
    ASSERT_GE(at, 0) << number;
    EXPECT_EQ(keys[at].Title, QLatin1StringView(title)) << number;
  }
  // A number that is not in the list gives a negative index. 91 serves below as a code the list
  // does not name.
  EXPECT_LT(keys.IndexOfNumber(91), 0);
  // The list is ordered by title without regard to case, so an index says nothing about the
  // function number and has to be looked up.
  const QStringList titles = keys.Titles();
  for (int i = 1; i < titles.size(); ++i)
    EXPECT_LE(titles[i - 1].compare(titles[i], Qt::CaseInsensitive), 0) << titles[i].toStdString();

  WithTable("tEcrPrgTecFs2600PLU", [&](TTable& plus) {
    TFunctionKeyList withPlus;
    TForm::BuildFunctionKeys(&plus, withPlus);
    // One more key for each PLU row, on top of the 162 fixed ones.
    EXPECT_EQ(withPlus.Count(), 162 + plus.RecordCount());
    plus.First();
    const int64_t code = plus.FieldByName("PLU Code").AsLargeInt();
    // A PLU's key number is 9600 plus its code, so PLU 25 has key number 9625, clear of the fixed
    // functions, which end at 255.
    const int at = withPlus.IndexOfNumber(static_cast<int32_t>(9600 + code));
    ASSERT_GE(at, 0);
    EXPECT_EQ(withPlus[at].Title, "PLU - " + plus.FieldByName("PLU Name").AsString());
    plus.Edit();
    // A PLU with a null name is titled by its code, without the dash: "PLU 25".
    plus.FieldByName("PLU Name").Clear();
    plus.Post();
    TFunctionKeyList nameless;
    TForm::BuildFunctionKeys(&plus, nameless);
    EXPECT_EQ(nameless[nameless.IndexOfNumber(static_cast<int32_t>(9600 + code))].Title,
              "PLU " + QString::number(code));
  });
}

// Level 3 puts "TOTAL" on position 1; position 2 is a display key on levels
// 1 and 3, and level 1 keeps its own legend there.
TEST_F(Fs2600KeyboardForms, ALevelEditGoesOntoAllFiveLevelsAndToTheRegister) {
  // These are rows 2, 512 and 513. The invalid QVariant leaves the title of row 513 null, which is
  // what the editor is asked to show as "VOID" below.
  SetKeys({{Row(0, 2), 210, "MINE"}, {Row(2, 2), 210, "THEIRS"}, {Row(2, 3), 74, QVariant()}});
  // Put on row 256, position 1 of the second level. The edit of the third level rewrites that
  // key's code and title, so the row shows whether its picture survives.
  const QByteArray picture = QByteArray("BM") + QByteArray(60, '\x7f');
  WithTable(kSfkc, [&](TTable& kb) {
    ASSERT_TRUE(kb.FindKey({Row(1, 1)}));
    kb.Edit();
    kb.FieldByName("Picture").SetAsBytes(picture);
    kb.Post();
  });
  QString shown;
  RunLevel(2, [&](TKeyboard& editor) {
    // Read before anything is changed, while position 3 still has its null title.
    const TLayoutKey* voidKey = KeyOfPosition(editor, 3);
    ASSERT_NE(voidKey, nullptr);
    shown = editor.FunctionKeys()[voidKey->Face.FuncIndex].Title + "=" + voidKey->Face.Title;
    Put(editor, 1, "TOTAL", "TOTAL");
    // Position 4 gets a function with an explicitly empty legend, in contrast to the null one on
    // position 3.
    Put(editor, 4, "VOID", "");
  });
  EXPECT_EQ(shown, "VOID=VOID") << "a null legend shows the function's title";
  WithTable(kSfkc, [&](TTable& kb) {
    ASSERT_TRUE(kb.FindKey({Row(1, 1)}));
    EXPECT_EQ(kb.FieldByName("Picture").AsBytes(), picture) << "a key given no picture keeps its own";
  });
  auto stored = KeyRows();
  for (int level = 0; level < 5; ++level) {
    EXPECT_EQ(stored[Row(level, 1)], "104|TOTAL") << level;
    EXPECT_EQ(stored[Row(level, 4)], "74|" + kBlank) << "an empty legend is kept as the marker";
    // Level 1 already had a display key here, so its legend stays "MINE"; the other levels take
    // code and legend from the edited one.
    EXPECT_EQ(stored[Row(level, 2)], level == 0 ? "210|MINE" : "210|THEIRS") << level;
  }
  const QByteArray sent = Send("SFKC");
  // The register gets one byte for each position, 255 in all and not 1275, so the byte for a
  // position is at index position minus one. Legends are not part of it.
  ASSERT_EQ(sent.size(), 255);
  EXPECT_EQ(uint8_t(sent[0]), 104);
  EXPECT_EQ(uint8_t(sent[1]), 210);
  ComesBackUnchanged("SFKC", sent);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// Position 5 is a preset key of its own on level 4; level 2 puts the first
// PLU there.
TEST_F(Fs2600KeyboardForms, APluKeyGoesWhereNoOtherLevelHasAPresetKey) {
  ReceivePluKeys();
  // Row 770, a preset key on the fourth level with its own legend; its PLU code goes into
  // "PLU/Display4" of row 5 next.
  SetKeys({{Row(3, 5), 96, "LEVEL4"}});
  SetPluKey(5, 3, 4444);
  int64_t plu = 0;
  WithTable("tEcrPrgTecFs2600PLU", [&](TTable& plus) {
    plus.First();
    plu = plus.FieldByName("PLU Code").AsLargeInt();
  });
  QString pluTitle;
  RunLevel(1, [&](TKeyboard& editor) {
    const auto& keys = editor.FunctionKeys();
    pluTitle = keys[keys.IndexOfNumber(static_cast<int32_t>(9600 + plu))].Title;
    // The chosen function is the PLU itself. Storing splits it in two: code 96 in the keyboard row
    // and the PLU's code in the PLU key row.
    Put(editor, 5, pluTitle, "COFFEE");
  });
  auto stored = KeyRows();
  for (int level = 0; level < 5; ++level)
    EXPECT_EQ(stored[Row(level, 5)], level == 3 ? "96|LEVEL4" : "96|COFFEE") << level;
  const QString p = QString::number(plu);
  // Four columns take the new PLU and the fourth keeps 4444, matching the level that kept its
  // legend above.
  EXPECT_EQ(PluKeyAt(5), QStringList({p, p, p, "4444", p}).join('|'));

  // Read back, the key shows its PLU.
  QString shown;
  // Opened a second time with nothing changed but still accepted, so this also shows that storing
  // a PLU key again leaves its codes as they were.
  RunLevel(1, [&](TKeyboard& editor) {
    const TLayoutKey* key = KeyOfPosition(editor, 5);
    ASSERT_NE(key, nullptr);
    shown = editor.FunctionKeys()[key->Face.FuncIndex].Title;
  });
  EXPECT_EQ(shown, pluTitle);

  const QByteArray sent = Send("PLU Key/Display Key");
  ComesBackUnchanged("PLU Key/Display Key", sent);
  EXPECT_EQ(PluKeyAt(5), QStringList({p, p, p, "4444", p}).join('|'));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// Most codes the register sent are not in the key list, nor is 91 on
// position 9; the preset key on position 10 holds a PLU the PLU table lacks.
// Level 2 puts "TOTAL" on position 1: every other code stays as it was.
TEST_F(Fs2600KeyboardForms, ALevelEditKeepsTheCodesTheKeyListDoesNotName) {
  ReceivePluKeys();
  // Ten rows, positions 9 and 10 on each level, so that whichever level is edited meets both a
  // code without a function and a PLU without a record.
  std::vector<std::tuple<int, int, QVariant>> unnamed;
  for (int level = 0; level < 5; ++level) {
    unnamed.emplace_back(Row(level, 9), 91, QVariant());
    unnamed.emplace_back(Row(level, 10), 96, QVariant());
  }
  SetKeys(unnamed);
  for (int level = 0; level < 5; ++level) SetPluKey(10, level, 987654);
  // Number and code without the title, so the comparison below is about codes alone.
  auto codes = [&] {
    std::map<int, QString> byNumber;
    for (const QString& r : Rows(kSfkc, {"Number", "Code"})) byNumber[r.section('|', 0, 0).toInt()] = r.section('|', 1);
    return byNumber;
  };
  // Taken after the setup and before the edit; just position 1 is changed in it afterwards.
  std::map<int, QString> expected = codes();
  const QStringList pluKeys = PluKeys();
  QString shown;
  RunLevel(1, [&](TKeyboard& editor) {
    const TLayoutKey* key = KeyOfPosition(editor, 9);
    ASSERT_NE(key, nullptr);
    shown = key->Face.Title;
    Put(editor, 1, "TOTAL", "TOTAL");
  });
  // A code the list has no function for is shown by its number, so it can be recognised and handed
  // back unchanged.
  EXPECT_EQ(shown, "Code 91");
  for (int level = 0; level < 5; ++level) expected[Row(level, 1)] = "104";
  const std::map<int, QString> stored = codes();
  // at() throws if a row has disappeared, so a lost row cannot pass as an empty code.
  for (const auto& [number, code] : expected) EXPECT_EQ(stored.at(number), code) << number;
  EXPECT_EQ(PluKeys(), pluKeys);

  // The expected bytes are what the simulated register holds, with the three positions this test
  // changed patched in. Positions 1, 9 and 10 are bytes 0, 8 and 9.
  QByteArray onRegister;
  for (const QByteArray& r : Program("SFKC").Records) onRegister += r;
  onRegister[0] = char(104);
  onRegister[8] = char(91);
  onRegister[9] = char(96);
  const QByteArray sent = Send("SFKC");
  // Compared as hex text so that a failure shows which byte differs.
  EXPECT_EQ(sent.toHex(' '), onRegister.toHex(' '));
  ComesBackUnchanged("SFKC", sent);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600KeyboardForms, CancelWritesNothing) {
  ReceivePluKeys();
  const QStringList keys = Keys();
  const QStringList pluKeys = PluKeys();
  // The editor itself is accepted, so the new key has reached the form when Cancel is clicked; the
  // form must still hold it back from the tables.
  RunLevel(
      0, [&](TKeyboard& editor) { Put(editor, 1, "TOTAL", "TOTAL"); },
      [&](TForm& form) {
        // A display key set as well: Cancel gives both up.
        WhenModal(
            [&](QWidget* w) {
              auto* display = dynamic_cast<TfrmEcrPrgTecFs2600DisplayKey*>(w);
              ASSERT_NE(display, nullptr);
              display->edtType()->setCurrentText("DISPLAY");
              display->edtCode(0)->setCurrentText("77");
              display->btnOK()->click();
            },
            &form);
        // The handler above has to be armed first, because this click opens a modal form that it
        // fills in and closes.
        form.btnDisplay(0)->click();
        form.btnCancel()->click();
      });
  EXPECT_EQ(Keys(), keys);
  EXPECT_EQ(PluKeys(), pluKeys);
}

TEST_F(Fs2600KeyboardForms, LetterAndLedgerShowTheSame180Positions) {
  for (const bool ledger : {false, true}) {
    std::vector<TCellRef> cells;
    int grids = 0;
    RunLevel(
        0,
        [&](TKeyboard& editor) {
          const TPepGeometry& g = editor.Layout().Geometry();
          grids = g.GridCount();
          // Ledger has a single grid of 12 by 15, which is 180 cells. Letter has 8 by 15, or 120,
          // on the first sheet and the remaining 60 on the second.
          EXPECT_EQ(g.Cols1, ledger ? 12 : 8);
          EXPECT_EQ(g.Rows1, 15);
          EXPECT_EQ(g.CellCount(), 180);
          cells = CellOrder(g);
        },
        [](TForm& form) { form.btnCancel()->click(); }, ledger);
    EXPECT_EQ(grids, ledger ? 1 : 2);
    ASSERT_EQ(cells.size(), 180u);
    // Position 16 starts the second column either way; 121 is the first
    // of the second sheet on letter paper.
    EXPECT_EQ(cells[15].Col, 1);
    EXPECT_EQ(cells[15].Row, 0);
    EXPECT_EQ(cells[120].Grid, ledger ? 0 : 1);
    // Positions run down each column of 15, so index 120 is column 8 on ledger; on letter the
    // first sheet is full by then and counting starts again at column 0.
    EXPECT_EQ(cells[120].Col, ledger ? 8 : 0);
  }
}

// A PLU key whose PLU key row is gone, and rows past the five levels: no
// other row of either table is touched.
TEST_F(Fs2600KeyboardForms, AKeyWithoutItsRowsChangesNoOtherRow) {
  ReceivePluKeys();
  WithTable(kPluKey, [&](TTable& t) {
    ASSERT_TRUE(t.FindKey({7}));
    t.Delete();
  });
  WithTable(kSfkc, [&](TTable& kb) {
    kb.Append();
    // One past Row(4, 255), which is 1275, so the row belongs to no level.
    kb.FieldByName("Number").SetAsInteger(1276);
    kb.FieldByName("Code").SetAsInteger(77);
    kb.Post();
  });
  const QStringList pluKeys = PluKeys();
  RunLevel(0, [&](TKeyboard& editor) {
    const auto& keys = editor.FunctionKeys();
    // Takes the first PLU in title order; key numbers above 9600 belong to PLUs.
    for (int i = 0; i < keys.Count(); ++i)
      if (keys[i].KeyNumber > 9600) {
        Put(editor, 7, keys[i].Title, "PLU");
        break;
      }
  });
  // The keyboard row is still written although there is no PLU key row to take the code.
  EXPECT_EQ(KeyAt(Row(0, 7)), "96|PLU");
  EXPECT_EQ(KeyAt(1276), "77|");
  EXPECT_EQ(PluKeys(), pluKeys);

  // The display key's PLU key row is gone too: its codes go nowhere.
  WithTable(kPluKey, [&](TTable& t) {
    // Row 182 belongs to the second display key, the one btnDisplay(1) opens; the first has row
    // 181.
    ASSERT_TRUE(t.FindKey({182}));
    t.Delete();
  });
  // A new snapshot, since the earlier one still includes row 182.
  const QStringList fewer = PluKeys();
  Edit<TForm>(kSfkc, [&](TForm& form) {
    WhenModal(
        [&](QWidget* w) {
          auto* display = dynamic_cast<TfrmEcrPrgTecFs2600DisplayKey*>(w);
          ASSERT_NE(display, nullptr);
          display->edtType()->setCurrentText("DISPLAY");
          for (int level = 0; level < 5; ++level) display->edtCode(level)->setCurrentText("55");
          display->btnOK()->click();
        },
        &form);
    form.btnDisplay(1)->click();
    form.btnOK()->click();
  });
  EXPECT_EQ(KeyAt(182), "210|DISPLAY");
  EXPECT_EQ(PluKeys(), fewer);
}

// The editor hands back more entries than a level has: those past 255 go nowhere.
TEST_F(Fs2600KeyboardForms, EntriesPastPosition255AreLeftOut) {
  // Calls the form's load and store steps directly on a key image, because the sheet editor could
  // not be made to return a list of a chosen length.
  WithModel([&](tEcr& model) {
    TTable& kb = model.FindPrgByClass(QString::fromLatin1(kSfkc))->OpenTable();
    TTable& pk = model.FindPrgByClass(QString::fromLatin1(kPluKey))->OpenTable();
    TFs2600KeyImage image;
    image.Load(kb, pk);
    TFunctionKeyList keys;
    TForm::BuildFunctionKeys(nullptr, keys);
    TButtonList buttons = TForm::ButtonsOfLevel(image, keys, 0);
    // A full level of 255 entries, although the key sheet shows 180 positions.
    ASSERT_EQ(buttons.size(), 255u);
    TFs2600KeyImage level = image;
    // The reference result: the same image stored with exactly 255 entries.
    TForm::StoreLevel(level, keys, 0, buttons);
    TButtonProps extra = buttons.front();
    extra.FuncIndex = keys.IndexOfNumber(235);
    // Adds 45 entries with function 235. Carried on by row number, entry 256 would land on Row(1,
    // 1), the first key of the next level, and the comparison would show it.
    buttons.resize(300, extra);
    TForm::StoreLevel(image, keys, 0, buttons);
    for (int l = 0; l < 5; ++l)
      for (int p = 1; p <= 255; ++p) ASSERT_EQ(image.Key(l, p).Code, level.Key(l, p).Code) << l << " " << p;
    kb.Close();
    pk.Close();
  });
}

TEST_F(Fs2600KeyboardForms, TheDisplayKeyFormSetsTheFunctionAndThePluCodes) {
  ReceivePluKeys();
  SetKeys({{181, 210, "D1"}});
  // Code 0 stands for no PLU, so the form must open with the first, unnamed entry in the name
  // list.
  SetPluKey(181, 0, 0);
  const QStringList pluKeys = PluKeys();
  QStringList plus = Rows("tEcrPrgTecFs2600PLU", {"PLU Code", "PLU Name"});
  Edit<TForm>(kSfkc, [&](TForm& form) {
    WhenModal(
        [&](QWidget* w) {
          auto* display = dynamic_cast<TfrmEcrPrgTecFs2600DisplayKey*>(w);
          ASSERT_NE(display, nullptr);
          EXPECT_EQ(display->windowTitle(), "SFKC");
          EXPECT_EQ(display->edtType()->currentText(), "DISPLAY");
          EXPECT_FALSE(display->GroupBox2()->isHidden());
          EXPECT_EQ(display->edtCode(0)->currentText(), "0");
          EXPECT_EQ(display->edtName(0)->currentIndex(), 0);
          // Chosen by name on level 1, typed by code on level 2.
          display->edtName(0)->setCurrentIndex(2);
          // Entry 0 of the name list is taken by "no PLU", so index 2 is the second PLU, plus[1].
          EXPECT_EQ(display->edtCode(0)->currentText(), plus[1].section('|', 0, 0));
          display->edtCode(1)->setCurrentText(plus[0].section('|', 0, 0));
          EXPECT_EQ(display->edtName(1)->currentText(), plus[0].section('|', 1));
          // A code without a PLU record is accepted as typed and stored; just the name falls back
          // to entry 0.
          display->edtCode(2)->setCurrentText("999");
          EXPECT_EQ(display->edtName(2)->currentIndex(), 0);
          display->btnOK()->click();
        },
        &form);
    form.btnDisplay(0)->click();
    // "VOID" on the second display key leaves its PLU key row alone.
    WhenModal(
        [&](QWidget* w) {
          auto* display = dynamic_cast<TfrmEcrPrgTecFs2600DisplayKey*>(w);
          ASSERT_NE(display, nullptr);
          // A function other than "DISPLAY" has no PLU codes to enter, so their group is hidden.
          display->edtType()->setCurrentText("VOID");
          EXPECT_TRUE(display->GroupBox2()->isHidden());
          display->btnOK()->click();
        },
        &form);
    form.btnDisplay(1)->click();
    form.btnOK()->click();
  });
  // The old legend "D1" has given way to the title of the chosen function.
  EXPECT_EQ(KeyAt(181), "210|DISPLAY");
  EXPECT_EQ(KeyAt(182), "74|VOID");
  const QString p1 = plus[1].section('|', 0, 0), p0 = plus[0].section('|', 0, 0);
  QString row181;
  for (const QString& r : pluKeys)
    if (r.startsWith("181|")) row181 = r;
  // Levels 1 to 3 hold what was entered. Section 0 of the old row is its number, so sections 4 and
  // 5 are the untouched codes of levels 4 and 5.
  EXPECT_EQ(PluKeyAt(181),
            QStringList({p1, p0, "999", row181.section('|', 4, 4), row181.section('|', 5, 5)}).join('|'));
  for (const QString& r : PluKeys())
    if (!r.startsWith("181|")) {
      EXPECT_TRUE(pluKeys.contains(r)) << r.toStdString();
    }
  ComesBackUnchanged("PLU Key/Display Key", Send("PLU Key/Display Key"));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600KeyboardForms, ThePluKeyFormOpensFromItsGridAndStoresTheChosenCodes) {
  ReceivePluKeys();
  const QStringList plus = Rows("tEcrPrgTecFs2600PLU", {"PLU Code", "PLU Name"});
  WithModel([&](tEcr& model) {
    tEcrPrg* prg = model.FindPrgByClass(QString::fromLatin1(kPluKey));
    bool opened = false;
    WhenModal([&](QWidget* w) {
      auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w);
      ASSERT_NE(grid, nullptr) << w->metaObject()->className();
      // The detail form is not modal, so the click returns at once and the form can be fetched
      // from the grid in the next step.
      grid->btnDetail()->click();
      auto* form = dynamic_cast<TfrmEcrPrgTecFs2600PLUKey*>(grid->DetailForm());
      ASSERT_NE(form, nullptr);
      opened = true;
      EXPECT_FALSE(form->isModal());
      EXPECT_EQ(form->windowTitle(), "PLU Key/Display Key");
      // One entry more than there are PLUs, for "no PLU" at index 0; that shift by one explains
      // the indexes in the next steps.
      EXPECT_EQ(form->edtCode(0)->count(), plus.size() + 1);
      form->edtName(0)->setCurrentIndex(1);
      EXPECT_EQ(form->edtCode(0)->currentText(), plus[0].section('|', 0, 0));
      form->edtCode(1)->setCurrentText(plus[2].section('|', 0, 0));
      EXPECT_EQ(form->edtName(1)->currentIndex(), 3);
      // Choosing a PLU and then going back to entry 0 must leave code 0, the third code checked at
      // the end.
      form->edtName(2)->setCurrentIndex(1);
      form->edtName(2)->setCurrentIndex(0);
      form->btnOK()->click();
      grid->close();
    });
    prg->Maintain();
    // The handler's ASSERTs leave just the handler, so this confirms that it got as far as the PLU
    // key form.
    EXPECT_TRUE(opened);
  });
  const QString first = PluKeys().value(0);
  // Sections 0 to 3 are the row number and the codes of levels 1 to 3, the ones set in the form.
  EXPECT_EQ(first.section('|', 0, 3),
            QStringList({"1", plus[0].section('|', 0, 0), plus[2].section('|', 0, 0), "0"}).join('|'));
  ComesBackUnchanged("PLU Key/Display Key", Send("PLU Key/Display Key"));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

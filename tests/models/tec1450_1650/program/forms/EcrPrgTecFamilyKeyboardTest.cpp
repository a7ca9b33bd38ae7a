// The keyboard forms of the family, offscreen: opened from Maintain, the key
// sheet editor run over the keyboard and PK-2 rows and driven through its
// layout, and what it stored read back from the keyboard and preset tables.

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <tuple>

#include "TecTest.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyKeyboardFm.h"
#include "support/ModalDriver.h"
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"

namespace {

using TModel = TTecFamilyKeyboardModel;

struct TModelCase {
  TModel model;
  const char* name;
  std::vector<tTecTestModel::TMaker> makers;  // PLU, preset, keyboard
  int64_t coffeeCode;                         // the PLU code of COFFEE
  int pk2First;                               // the first preset row of the PK-2 keyboard
};

std::vector<TModelCase> Models() {
  return {
      {TModel::Fs1450,
       "Fs1450",
       {MakerOf<tEcrPrgTecFs1450PLU>(), MakerOf<tEcrPrgTecFs1450PLUPreset>(), MakerOf<tEcrPrgTecFs1450Sfkc>()},
       12,
       463},
      {TModel::Ma1450,
       "Ma1450",
       {MakerOf<tEcrPrgTecMa1450PLU>(), MakerOf<tEcrPrgTecMa1450PLUPreset>(), MakerOf<tEcrPrgTecMa1450Sfkc>()},
       12,
       155},
      {TModel::Fs1650,
       "Fs1650",
       {MakerOf<tEcrPrgTecFs1650PLU>(), MakerOf<tEcrPrgTecFs1650PLUPreset>(), MakerOf<tEcrPrgTecFs1650Sfkc>()},
       12,
       463},
      // The Ma1650 puts a PLU on a key by its place in the PLU file (12), the
      // preset row keeps its code.
      {TModel::Ma1650,
       "Ma1650",
       {MakerOf<tEcrPrgTecMa1650PLU>(), MakerOf<tEcrPrgTecMa1650PLUPreset>(), MakerOf<tEcrPrgTecMa1650Sfkc>()},
       777,
       155},
  };
}

class FamilyKeyboard : public TecTest {
public:
  FamilyKeyboard() {
    RegisterEcrPrgTec1450();
    RegisterEcrPrgTec1650Tables();
    RegisterTec1650ProgramForms();
  }

  void Make(const TModelCase& c) {
    tTecTestModel::ModelNameForTests() = QString::fromLatin1(c.name);
    tTecTestModel::PrgMakers() = c.makers;
    model = NewComponent<tTecTestModel>(nullptr);
    TTable& plus = Plus();
    while (!plus.IsEmpty()) {
      plus.First();
      plus.Delete();
    }
    AddPlu(plus, c.coffeeCode, QStringLiteral("COFFEE"), 12);
    AddPlu(plus, 4011, QString(), 13);
  }
  static void AddPlu(TTable& plus, int64_t code, const QString& name, int number) {
    plus.Append();
    plus.FieldByName("PLU Code").SetAsFloat(double(code));
    if (!name.isEmpty()) plus.FieldByName("PLU Name").SetAsString(name);
    if (plus.FindField("Number")) plus.FieldByName("Number").SetAsInteger(number);
    plus.Post();
  }
  TTable& Plus() { return model->Prg(1)->OpenTable(); }
  TTable& Preset() { return model->Prg(2)->OpenTable(); }
  TTable& Keyboard() { return model->Prg(3)->OpenTable(); }

  // Keyboard row I of the first level as the form reads them, current.
  TTable& AtEntry(const TModelCase& c, int i) {
    TTable& kb = Keyboard();
    kb.SetIndexName(c.model == TModel::Fs1650 ? QString() : QStringLiteral("Key"));
    kb.First();
    for (int n = 0; n < i; ++n) kb.Next();
    return kb;
  }
  // The preset row of keyboard row I of the first level.
  int PresetOf(const TModelCase& c, int i) {
    const int number = AtEntry(c, i).FieldByName("Number").AsInteger();
    if (c.model == TModel::Fs1650) return i + 1;
    return c.model == TModel::Fs1450 ? number % 154 : number;
  }
  void SetRow(TTable& t, int32_t code, const QVariant& title) {
    t.Edit();
    t.FieldByName("BtnType").SetAsInteger(kKeySingle);
    t.FieldByName("Code").SetAsInteger(code);
    if (title.isValid())
      t.FieldByName("Title").SetAsString(title.toString());
    else
      t.FieldByName("Title").Clear();
    t.Post();
  }
  void SetPreset(int number, int64_t code) {
    TTable& p = Preset();
    ASSERT_TRUE(p.Locate("Number", QVariant(number))) << number;
    p.Edit();
    p.FieldByName("Code").SetAsFloat(double(code));
    p.Post();
  }
  int64_t PresetCode(int number) {
    TTable& p = Preset();
    EXPECT_TRUE(p.Locate("Number", QVariant(number))) << number;
    return static_cast<int64_t>(p.FieldByName("Code").AsFloat());
  }

  // Opens the keyboard's form from Maintain, presses a button of it and
  // runs Edit on the key sheet editor each run opens; the editor closes after.
  void RunEditor(QPushButton* (*button)(TfrmEcrPrgTecFamilyKeyboard&), std::function<void(TKeyboard&)> edit,
                 tEcrPrg* prg = nullptr) {
    bool opened = false;
    WhenModal([&](QWidget* w) {
      auto* form = qobject_cast<TfrmEcrPrgTecFamilyKeyboard*>(w);
      ASSERT_NE(form, nullptr) << w->metaObject()->className();
      opened = true;
      form->PEP1().OnEditorCreated = [&](TKeyboard& editor) {
        QTimer::singleShot(0, &editor, [&] {
          edit(editor);
          editor.done(QDialog::Accepted);
        });
      };
      button(*form)->click();
      form->btnOK()->click();
    });
    (prg ? prg : model->Prg(3))->Maintain();
    EXPECT_TRUE(opened);
  }

  // The face of the key on the cell of entry N.
  static const TLayoutKey* KeyOfEntry(TKeyboard& editor, int n) {
    const TCellRef cell = CellOrder(editor.Layout().Geometry()).at(static_cast<size_t>(n));
    return editor.Layout().KeyAt(cell.Grid, cell.Col, cell.Row);
  }

  std::unique_ptr<tTecTestModel> model;
};

}  // namespace

TEST_F(FamilyKeyboard, PluKeysAreNamedAndNumberedForTheMainAndThePk2Keyboard) {
  for (const TModelCase& c : Models()) {
    Make(c);
    for (const bool pk2 : {false, true}) {
      TFunctionKeyList keys;
      TfrmEcrPrgTecFamilyKeyboard::BuildFunctionKeys(c.model, Plus(), pk2, keys);
      const QStringList titles = keys.Titles();
      const int coffee = static_cast<int>(titles.indexOf("PLU - COFFEE"));
      const int nameless = static_cast<int>(titles.indexOf("PLU 4011"));
      ASSERT_GE(coffee, 0) << c.name << titles.join('|').toStdString();
      ASSERT_GE(nameless, 0) << c.name;
      EXPECT_EQ(keys[coffee].KeyNumber, pk2 ? 12 : 9612) << c.name;
      EXPECT_EQ(keys[nameless].KeyNumber, (c.model == TModel::Ma1650 ? 13 : 4011) + (pk2 ? 0 : 9600)) << c.name;
      EXPECT_EQ(titles.first(), QString()) << c.name;
      // The PK-2 keyboard carries PLUs only.
      EXPECT_EQ(keys.Count(), pk2 ? 3 : keys.Count()) << c.name;
      if (!pk2) EXPECT_EQ(keys[keys.IndexOfNumber(96)].Title, "PLU Preset-code Keys") << c.name;
    }
    model.reset();
  }
}

TEST_F(FamilyKeyboard, EachModelsFunctionsDifferWhereItsRegisterDoes) {
  struct TKeyCase {
    TModel model;
    int number;
    const char* title;  // nullptr: no key of that number
  };
  const TKeyCase cases[] = {
      {TModel::Fs1450, 102, "PB"},           {TModel::Fs1450, 103, nullptr},     {TModel::Fs1450, 135, "DP#"},
      {TModel::Fs1450, 173, "MENU SHIFT 3"}, {TModel::Fs1450, 249, "9"},         {TModel::Fs1450, 91, nullptr},
      {TModel::Ma1450, 102, "PB+"},          {TModel::Ma1450, 103, "PB-"},       {TModel::Ma1450, 161, "HOLD/RECALL"},
      {TModel::Ma1450, 117, nullptr},        {TModel::Ma1450, 170, nullptr},     {TModel::Fs1650, 103, "CODE OPEN"},
      {TModel::Fs1650, 138, "RTR"},          {TModel::Fs1650, 135, nullptr},     {TModel::Fs1650, 162, "RECALL"},
      {TModel::Ma1650, 141, "COMMENT"},      {TModel::Ma1650, 170, "3rd Price"}, {TModel::Ma1650, 194, "DISPLAY 6"},
      {TModel::Ma1650, 162, nullptr},        {TModel::Ma1650, 60, "Dept 60"},    {TModel::Ma1650, 143, "CLK1"},
  };
  for (const TModelCase& c : Models()) {
    Make(c);
    TFunctionKeyList keys;
    TfrmEcrPrgTecFamilyKeyboard::BuildFunctionKeys(c.model, Plus(), false, keys);
    for (const TKeyCase& k : cases) {
      if (k.model != c.model) continue;
      const int at = keys.IndexOfNumber(k.number);
      if (!k.title)
        EXPECT_LT(at, 0) << c.name << " " << k.number;
      else if (at < 0)
        ADD_FAILURE() << c.name << " has no key " << k.number;
      else
        EXPECT_EQ(keys[at].Title, QString::fromLatin1(k.title)) << c.name << " " << k.number;
    }
    model.reset();
  }
}

// The first entries of the first level: a key the user gives a PLU and a
// cleared legend, a code the lists do not name, a preset-code key and a
// key with no legend of its own.
TEST_F(FamilyKeyboard, TheEditedKeysAreStoredAndTheOthersKeepTheirCodes) {
  for (const TModelCase& c : Models()) {
    SCOPED_TRACE(c.name);
    Make(c);
    SetRow(AtEntry(c, 0), 74, QStringLiteral("VOID"));
    SetRow(AtEntry(c, 1), 91, QStringLiteral("SPECIAL"));
    SetRow(AtEntry(c, 2), 96, QVariant());
    SetRow(AtEntry(c, 3), 61, QVariant());
    SetRow(AtEntry(c, 4), 96, QVariant());
    SetPreset(PresetOf(c, 2), c.coffeeCode);
    SetPreset(PresetOf(c, 4), 0);
    const int preset0 = PresetOf(c, 0);
    SetPreset(preset0, 0);

    QStringList loaded;
    const int choice = c.model == TModel::Ma1450 || c.model == TModel::Ma1650 ? 1 : 0;  // Flat, or Level 1
    auto faces = [&](TKeyboard& editor) {
      loaded.clear();
      for (int n = 0; n < 5; ++n) {
        const TLayoutKey* key = KeyOfEntry(editor, n);
        ASSERT_NE(key, nullptr) << n;
        const auto& keys = editor.FunctionKeys();
        loaded << (key->Face.FuncIndex < 0 ? QString("-") : keys[key->Face.FuncIndex].Title) + "=" + key->Face.Title;
      }
    };
    static int pressed;
    pressed = choice;
    auto levelButton = [](TfrmEcrPrgTecFamilyKeyboard& f) { return f.Choice(pressed); };
    RunEditor(levelButton, [&](TKeyboard& editor) {
      faces(editor);
      TButtonProps face = KeyOfEntry(editor, 0)->Face;
      face.FuncIndex = static_cast<int>(editor.FunctionKeys().Titles().indexOf("PLU - COFFEE"));
      face.Title.clear();
      editor.Layout().SetFace(KeyOfEntry(editor, 0)->Id, face);
    });
    EXPECT_EQ(loaded, QStringList({"VOID=VOID", "Code 91=SPECIAL", "PLU - COFFEE=PLU - COFFEE", "RF=RF",
                                   "PLU Preset-code Keys=PLU Preset-code Keys"}))
        << loaded.join(" / ").toStdString();

    EXPECT_EQ(AtEntry(c, 0).FieldByName("Code").AsInteger(), 96);
    EXPECT_EQ(AtEntry(c, 0).FieldByName("Title").AsString(), QString(QChar(1)));
    EXPECT_EQ(PresetCode(preset0), c.coffeeCode);
    EXPECT_EQ(AtEntry(c, 1).FieldByName("Code").AsInteger(), 91);
    EXPECT_EQ(AtEntry(c, 2).FieldByName("Code").AsInteger(), 96);
    EXPECT_EQ(PresetCode(PresetOf(c, 2)), c.coffeeCode);

    // Opened again, the cleared legend stays blank.
    RunEditor(levelButton, faces);
    EXPECT_EQ(loaded.value(0), "PLU - COFFEE=");
    model.reset();
  }
}

TEST_F(FamilyKeyboard, ThePk2KeyboardEditsTheUpperPresetRows) {
  for (const TModelCase& c : Models()) {
    SCOPED_TRACE(c.name);
    Make(c);
    SetPreset(c.pk2First, c.coffeeCode);
    SetPreset(c.pk2First + 1, 4011);
    SetPreset(c.pk2First + 129, 0);
    int cells = 0;
    QString first;
    RunEditor([](TfrmEcrPrgTecFamilyKeyboard& f) { return f.btnPK2(); },
              [&](TKeyboard& editor) {
                cells = editor.Layout().Geometry().CellCount();
                const TLayoutKey* key = KeyOfEntry(editor, 0);
                if (key && key->Face.FuncIndex >= 0) first = (editor.FunctionKeys())[key->Face.FuncIndex].Title;
                // The nameless PLU moves to the last key.
                const TLayoutKey* last = KeyOfEntry(editor, 129);
                ASSERT_NE(last, nullptr);
                TButtonProps face = last->Face;
                face.FuncIndex = static_cast<int>(editor.FunctionKeys().Titles().indexOf("PLU 4011"));
                editor.Layout().SetFace(last->Id, face);
              });
    EXPECT_EQ(cells, 130);
    EXPECT_EQ(first, "PLU - COFFEE");
    EXPECT_EQ(PresetCode(c.pk2First), c.coffeeCode);
    EXPECT_EQ(PresetCode(c.pk2First + 129), 4011);
    model.reset();
  }
}

// Level 2 of an Fs1450 on ledger paper: one 22 x 7 sheet, and the edited key
// lands on all three levels, except where a level already has a preset-code key.
TEST_F(FamilyKeyboard, AnFs1450LevelIsStoredOnEveryLevelButItsPresetKeysStay) {
  const TModelCase c = Models().front();
  Make(c);
  SetRow(AtEntry(c, 0), 96, QVariant());
  SetRow(AtEntry(c, 510), 61, QVariant());
  const int number0 = AtEntry(c, 0).FieldByName("Number").AsInteger();
  const int number2 = AtEntry(c, 255).FieldByName("Number").AsInteger();
  const int number3 = AtEntry(c, 510).FieldByName("Number").AsInteger();
  SetPreset(number0 % 154, 4011);
  const auto color = [&](int entry) { return AtEntry(c, entry).FieldByName("Color").AsInteger(); };
  const int oldColor = color(0);
  int grids = 0, cols = 0;
  RunEditor(
      [](TfrmEcrPrgTecFamilyKeyboard& f) {
        f.rgSize(1)->setChecked(true);
        return f.Choice(1);
      },
      [&](TKeyboard& editor) {
        grids = editor.Layout().GridCount();
        cols = editor.Layout().Cols(0);
        TButtonProps face = KeyOfEntry(editor, 0)->Face;
        face.FuncIndex = static_cast<int>(editor.FunctionKeys().Titles().indexOf("PLU - COFFEE"));
        face.Color = 0x0000FF;
        editor.Layout().SetFace(KeyOfEntry(editor, 0)->Id, face);
      });
  EXPECT_EQ(grids, 1);
  EXPECT_EQ(cols, 22);
  // Level 1 keeps its preset-code key and its PLU.
  EXPECT_EQ(AtEntry(c, 0).FieldByName("Code").AsInteger(), 96);
  EXPECT_EQ(color(0), oldColor);
  EXPECT_EQ(PresetCode(number0 % 154), 4011);
  // Levels 2 and 3 get the key, its PLU in the preset row of their own position.
  for (const auto& [entry, number, level] : {std::tuple{255, number2, 1}, std::tuple{510, number3, 2}}) {
    EXPECT_EQ(AtEntry(c, entry).FieldByName("Code").AsInteger(), 96) << level;
    EXPECT_EQ(color(entry), 0xFF0000) << level;  // blue, as the tables keep it
    EXPECT_EQ(PresetCode(154 * level + (number - 255 * level) % 154), 12) << level;
  }
}

// The Fs2600's plain detail forms: each opens from its table's grid on the
// current row, and what is typed into it goes to the register and back.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600DtlFM.h"

namespace {

// One table's trip through its detail form: the program to receive, the classes expected, the
// control to change and the field where the change must arrive. A null typed text selects the
// check box path.
struct TCase {
  const char* program;
  const char* prgClass;
  const char* form;
  const char* control;  // an edit, or a check box ("chk..") that is turned over
  const char* typed;
  const char* field;
};
const TCase kCases[] = {
    {"Cashier Name", "tEcrPrgTecFs2600CashierName", "TfrmEcrPrgTecFs2600Cashier", "edtName", "ANNA", "Name"},
    {"Department Table", "tEcrPrgTecFs2600Dept", "TfrmEcrPrgTecFs2600Dept", "chkTakeOut3", nullptr, "TakeOut 3"},
    {"Customer", "tEcrPrgTecFs2600Cstmr", "TfrmEcrPrgTecFs2600Cstmr", "edtName", "JONES", "Name"},
    {"Display Name", "tEcrPrgTecFs2600DsplyUpRow", "TFrmEcrPrgTecFs2600DsplyUpRowFm", "edtMessage", "WELCOME",
     "Message"},
    {"Employee", "tEcrPrgTecFs2600Emply", "TfrmEcrPrgTecFs2600Emply", "edtJobCode3", "7", "Job Code3"},
    {"Menu", "tEcrPrgTecFs2600Menu", "TfrmEcrPrgTecFs2600Menu", "edtPLUCode20", "4321", "PLU Code20"},
    {"Set Menu", "tEcrPrgTecFs2600SetMenu", "TfrmEcrPrgTecFs2600SetMenu", "chkStatus", nullptr, "Status"},
    {"RKP Message", "tEcrPrgTecFs2600RKP", "TfrmEcrPrgTecFs2600RKP", "chkRKP3", nullptr, "RKP3"},
};

}  // namespace

// Adds the table case to the shared fixture, so each table runs as a test of its own with a fresh
// setup.
class Fs2600DetailForm : public Fs2600Forms, public ::testing::WithParamInterface<TCase> {};

TEST_P(Fs2600DetailForm, OpensFromTheGridAndWhatIsTypedGoesToTheRegisterAndBack) {
  const TCase& c = GetParam();
  Receive(c.program);
  // The first row's value before the edit. The check box case needs it, since the expected result
  // is the opposite of whatever was stored.
  const QString before = Rows(c.prgClass, {c.field}).value(0);
  WithModel([&](tEcr& model) {
    tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(c.prgClass));
    ASSERT_NE(prg, nullptr);
    // A failed assertion inside the callback leaves only the callback, and the callback might not
    // run at all, so this flag proves that the detail form was reached.
    bool opened = false;
    // Has to be arranged before Maintain is called, because Maintain does not return until the
    // grid has been closed.
    WhenModal([&](QWidget* w) {
      auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w);
      ASSERT_NE(grid, nullptr) << w->metaObject()->className();
      grid->btnDetail()->click();
      QWidget* form = grid->DetailForm();
      ASSERT_NE(form, nullptr);
      opened = true;
      EXPECT_EQ(QLatin1StringView(form->metaObject()->className()), QLatin1StringView(c.form));
      EXPECT_FALSE(form->isModal()) << "it opens beside its grid";
      // Checked only on forms that have such an edit. The text holds the real digits while the
      // display text holds what is painted, so the two together show that the code is present but
      // masked.
      if (auto* secret = form->findChild<QLineEdit*>("edtSecretCode")) {
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(secret->text().isEmpty());
        EXPECT_FALSE(secret->displayText().contains(QRegularExpression("[0-9]"))) << "never in the clear";
        EXPECT_EQ(secret->displayText().size(), secret->text().size()) << "one mask character per digit";
      }
      if (c.typed) {
        auto* edit = form->findChild<QLineEdit*>(c.control);
        ASSERT_NE(edit, nullptr) << c.control;
        edit->setText(c.typed);
      } else {
        auto* box = form->findChild<QCheckBox*>(c.control);
        ASSERT_NE(box, nullptr) << c.control;
        box->setChecked(!box->isChecked());
      }
      // OK comes first, to store the edit while the grid is still open; closing the grid then lets
      // Maintain return. The cast to a reference throws if the form is of another type.
      dynamic_cast<TFrmEcrPrgMntCtrlDtl&>(*form).btnOK()->click();
      grid->close();
    });
    prg->Maintain();
    EXPECT_TRUE(opened);
  });
  const QString after = Rows(c.prgClass, {c.field}).value(0);
  // Trimmed because a stored text may be filled up with blanks.
  if (c.typed)
    EXPECT_EQ(after.trimmed(), c.typed);
  else
    EXPECT_EQ(after, before == "True" ? "False" : "True") << "check boxes store True and False";
  const QByteArray sent = Send(c.program);
  // Without this comparison an edit that was lost would still pass, since unchanged data also
  // comes back unchanged.
  QByteArray original;
  for (const QByteArray& r : Program(c.program).Records) original += r;
  EXPECT_NE(sent, original) << "the edit went out";
  ComesBackUnchanged(c.program, sent);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tables, Fs2600DetailForm, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& info) {
                           // GoogleTest allows no blanks or punctuation in a test name, so "RKP
                           // Message" becomes "RKPMessage". The names left over must still differ
                           // from one another.
                           QString name = QString::fromLatin1(info.param.program);
                           name.remove(QRegularExpression("[^A-Za-z0-9]"));
                           return name.toStdString();
                         });

TEST_F(Fs2600Forms, CustomerLimitsGoToTheRegisterAsTyped) {
  // The blank at the end belongs to the program's name and must stay for the lookup to match.
  const char* name = "Amount Limit for Customer Table ";
  Receive(name);
  Edit<TfrmEcrPrgTecFs2600LimitFunc>("tEcrPrgTecFs2600LimitFunc", [](TfrmEcrPrgTecFs2600LimitFunc& form) {
    form.findChild<QLineEdit*>("edtCHG")->setText("1234.56");
    form.btnOK()->click();
  });
  QByteArray expected = Program(name).Records[0];
  // The amount takes 4 bytes from offset 8, two decimal digits to a byte with the point dropped:
  // 1234.56 becomes 123456 and is sent as 00 12 34 56. The other bytes of the record must stay as
  // they were.
  expected.replace(8, 4, QByteArray::fromHex("00123456"));
  const QByteArray sent = Send(name);
  EXPECT_EQ(sent.toHex(' '), expected.toHex(' '));
  ComesBackUnchanged(name, sent);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

/*
 * Builds the editor's small modal dialogs and keeps their input within bounds. TButtonType works
 * on its own copy of a key's values: Start fills the widgets and members, the click handlers
 * change them and redraw the preview, and Values gathers them again for the caller. The fill and
 * multi-select dialogs share the range boxes of TKeyRangeDialog, whose bounds are set with
 * SetMaxima before the dialog runs. How a dialog was closed is read from a flag, an action or the
 * exec result, depending on the dialog.
 */
#include "tec/program/forms/EcrPrgTecKeyboardDlgs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "tec/program/forms/EcrPrgTecKeyGrid.h"

TButtonType::TButtonType(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Button Type"));
  setModal(true);
  auto* grid = new QGridLayout(this);
  EditTitle = new QLineEdit(this);
  BtnTypeCBox = new QComboBox(this);
  // Start and Values use the list position itself as BtnType, so reordering these entries would
  // change the shape that keys get.
  BtnTypeCBox->addItems({"Single", "Dual Horizontal", "Dual Vertical", "Quad", "Triple Horizontal"});
  FunctCB = new QComboBox(this);
  grid->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0);
  grid->addWidget(EditTitle, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Btn Type"), this), 1, 0);
  grid->addWidget(BtnTypeCBox, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Functions"), this), 2, 0);
  grid->addWidget(FunctCB, 2, 1, 1, 3);
  btnColor = new QPushButton(QStringLiteral("Color"), this);
  btnFont = new QPushButton(QStringLiteral("Font"), this);
  btnIcon = new QPushButton(QStringLiteral("Icon"), this);
  btnClear = new QPushButton(QStringLiteral("Clear"), this);
  grid->addWidget(btnColor, 3, 0);
  grid->addWidget(btnFont, 3, 1);
  grid->addWidget(btnIcon, 3, 2);
  grid->addWidget(btnClear, 3, 3);
  Preview = new TPepBtn(this);
  Preview->IgnoreDoubleClick = true;
  Preview->setFixedSize(30, 25);
  grid->addWidget(Preview, 4, 0);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnOK->setDefault(true);
  grid->addWidget(btnOK, 4, 2);
  grid->addWidget(btnCancel, 4, 3);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  // A title bar close also ends in reject, so the dialog result cannot tell the two apart; this
  // flag does, and it must be set for Cancelled to be true.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    m_cancelled = true;
    reject();
  });
  connect(btnColor, &QPushButton::clicked, this, &TButtonType::ColorClick);
  connect(btnFont, &QPushButton::clicked, this, &TButtonType::FontClick);
  connect(btnIcon, &QPushButton::clicked, this, &TButtonType::IconClick);
  connect(btnClear, &QPushButton::clicked, this, &TButtonType::ClearClick);

  // The choosers report a user who backs out by returning false and leaving the argument as it
  // was, or by an empty path for the picture. QColorDialog signals it with an invalid colour,
  // QFontDialog through its ok flag.
  PickColor = [this](QColor& color) {
    const QColor chosen = QColorDialog::getColor(color, this);
    if (!chosen.isValid()) return false;
    color = chosen;
    return true;
  };
  PickFont = [this](QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (ok) font = chosen;
    return ok;
  };
  PickPictureFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), PictureFilter());
  };
}

QString TButtonType::PictureFilter() {
  return QStringLiteral(
      "All (*.bmp *.ico *.emf *.wmf);;Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");
}

void TButtonType::keyPressEvent(QKeyEvent* event) {
  // Escape is the Cancel button's key; only the title bar closes as OK.
  if (event->key() == Qt::Key_Escape) {
    // Clicking the button sets m_cancelled. QDialog's own Escape handling would only reject, and
    // the caller would then take the edits as accepted.
    btnCancel->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Has to run before Start, which checks a key's FuncIndex against the number of entries here.
// Clearing first keeps a second call from appending to the old list.
void TButtonType::LoadFunctions(const QStringList& titles) {
  FunctCB->clear();
  FunctCB->addItems(titles);
}

// Loads one key's values and resets the cancel flag, so the same dialog object can be run again
// and again. An unknown shape opens as single, and a function index past the end of the list opens
// with nothing selected.
void TButtonType::Start(const TButtonProps& values) {
  m_cancelled = false;
  BtnTypeCBox->setCurrentIndex(ValidKeyShape(values.BtnType) ? values.BtnType : kKeySingle);
  EditTitle->setText(values.Title);
  FunctCB->setCurrentIndex(values.FuncIndex < FunctCB->count() ? values.FuncIndex : -1);
  m_color = values.Color;
  m_font = values.Font;
  m_picture = values.Picture;
  // Read back from the widgets rather than copied from the argument, so a value corrected above
  // does not count as a change: with 10 functions, index 12 opens as -1 and is later compared as
  // -1. It must come after the widgets and members are filled.
  m_opening = Values();
  // The legend is typed in the key's face and style, at a size that fits the box.
  QFont edit = KeyQFont(m_font);
  edit.setPointSize(8);
  EditTitle->setFont(edit);
  ShowPreview();
}

// A combo box with nothing selected gives -1, so FuncIndex -1 stands for no function. HasPicture
// is derived from the bytes and cannot disagree with them.
TButtonProps TButtonType::Values() const {
  TButtonProps v;
  v.Title = EditTitle->text();
  v.BtnType = BtnTypeCBox->currentIndex();
  v.FuncIndex = FunctCB->currentIndex();
  v.Color = m_color;
  v.Font = m_font;
  v.Picture = m_picture;
  v.HasPicture = !m_picture.isEmpty();
  return v;
}

// Uses the current values, not the opening ones, so each handler calls it after its change. The
// fixed word replaces the legend in the local copy alone; the title being edited is untouched.
void TButtonType::ShowPreview() {
  TButtonProps face = Values();
  face.Title = QStringLiteral("Test");
  Preview->SetFace(face, 1);
}

void TButtonType::ColorClick() {
  QColor color = KeyQColor(m_color);
  if (!PickColor(color)) return;
  m_color = KeyRgb(color);
  ShowPreview();
}

void TButtonType::FontClick() {
  QFont font = KeyQFont(m_font);
  if (!PickFont(font)) return;
  // A QFont has no colour, so the legend colour is carried over from the old key font. m_font
  // takes the chosen size, while the title box gets a copy of the font cut to 8 points.
  m_font = KeyFontOf(font, KeyQColor(m_font.Color));
  QFont edit = font;
  edit.setPointSize(8);
  EditTitle->setFont(edit);
  ShowPreview();
}

void TButtonType::IconClick() {
  const QString path = PickPictureFile();
  if (path.isEmpty()) return;
  QFile file(path);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  // Decoding serves only as a check: the file's own bytes are what the key keeps. A file that
  // cannot be opened, is empty or does not decode ends in the same message, and the earlier
  // picture stays.
  if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
    CurrentMessages().Error(QStringLiteral("The picture in %1 cannot be loaded.").arg(path));
    return;
  }
  m_picture = bytes;
  ShowPreview();
}

// An empty byte array means no picture, so Values then reports HasPicture as false.
void TButtonType::ClearClick() {
  m_picture.clear();
  ShowPreview();
}

// Creates the four boxes without placing them; a derived dialog does that through RangeBox. The
// bindings are made before the first SetMaxima, so they are already active while it resets the
// boxes.
TKeyRangeDialog::TKeyRangeDialog(QWidget* parent) : QDialog(parent) {
  setModal(true);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit2 = new QSpinBox(this);
  SpinEdit3 = new QSpinBox(this);
  SpinEdit4 = new QSpinBox(this);
  // A "from" value is the least its "to" may be.
  const auto bind = [](QSpinBox* from, QSpinBox* to) {
    connect(from, &QSpinBox::valueChanged, to, [from, to](int value) {
      // Moving "from" to 5 while "to" is 3 lifts "to" to 5. Moving "from" back to 2 lowers the
      // minimum to 2 but leaves "to" at 5.
      to->setMinimum(std::min(value, to->maximum()));
      if (to->value() < value) to->setValue(value);
      (void)from;
    });
  };
  bind(SpinEdit1, SpinEdit2);
  bind(SpinEdit3, SpinEdit4);
  SetMaxima(1, 1);
}

// Each "from" box is reset before its "to" box, because a change to "from" can push "to" up. The
// other way round, a "from" of 5 cut to a new maximum of 3 would lift the freshly reset "to" to 3
// and leave it there. A maximum below 1 is taken as 1.
void TKeyRangeDialog::SetMaxima(int cols, int rows) {
  const auto reset = [](QSpinBox* box, int max) {
    box->setMinimum(1);
    box->setMaximum(std::max(1, max));
    box->setValue(1);
  };
  reset(SpinEdit1, cols);
  reset(SpinEdit2, cols);
  reset(SpinEdit3, rows);
  reset(SpinEdit4, rows);
}

TCellRange TKeyRangeDialog::Range() const {
  return {SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value(), SpinEdit4->value()};
}

// Adding the spin boxes to this grid makes the group box their parent, so a dialog should call
// this once.
QWidget* TKeyRangeDialog::RangeBox(const QString& title) {
  auto* box = new QGroupBox(title, this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Columns:"), box), 0, 0);
  grid->addWidget(SpinEdit1, 0, 1);
  grid->addWidget(SpinEdit2, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Rows:"), box), 1, 0);
  grid->addWidget(SpinEdit3, 1, 1);
  grid->addWidget(SpinEdit4, 1, 2);
  return box;
}

// Sets no flag of its own: the caller goes by the exec result, and anything but OK leaves the
// range unused.
TKeyFillForm::TKeyFillForm(QWidget* parent) : TKeyRangeDialog(parent) {
  setWindowTitle(QStringLiteral("Fill With Key"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RangeBox(QStringLiteral("Select Grid Cells To Fill With")));
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TMultiSel::TMultiSel(QWidget* parent) : TKeyRangeDialog(parent) {
  setWindowTitle(QStringLiteral("Multi Selelect"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RangeBox(QStringLiteral("Select Keys")));
  auto* actions = new QGroupBox(QStringLiteral("Select Action"), this);
  auto* row = new QHBoxLayout(actions);
  BtnCut = new QPushButton(QStringLiteral("&Cut"), actions);
  BtnCopy = new QPushButton(QStringLiteral("C&opy"), actions);
  BtnDelete = new QPushButton(QStringLiteral("&Delete"), actions);
  row->addWidget(BtnCut);
  row->addWidget(BtnCopy);
  row->addWidget(BtnDelete);
  layout->addWidget(actions);
  BtnClose = new QPushButton(QStringLiteral("C&lose"), this);
  layout->addWidget(BtnClose);
  // The action is stored before the dialog closes, and the caller reads it instead of the exec
  // result. Close and the title bar leave it as it was, which is why ClearAction is called before
  // exec.
  const auto act = [this](TMultiAction action) {
    m_action = action;
    accept();
  };
  connect(BtnCut, &QPushButton::clicked, this, [act] { act(TMultiAction::Cut); });
  connect(BtnCopy, &QPushButton::clicked, this, [act] { act(TMultiAction::Copy); });
  connect(BtnDelete, &QPushButton::clicked, this, [act] { act(TMultiAction::Delete); });
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TPageSetup::TPageSetup(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Page Orientation"));
  setModal(true);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  RBPortrait = new QRadioButton(QStringLiteral("Portrait"), this);
  RBLandscape = new QRadioButton(QStringLiteral("Landscape"), this);
  // A default for a dialog opened without a choice; the two buttons share a parent, so Qt keeps
  // them exclusive.
  RBPortrait->setChecked(true);
  layout->addWidget(RBPortrait);
  layout->addWidget(RBLandscape);
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // m_ok is never set back to false, so a dialog object answers for one run.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    m_ok = true;
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

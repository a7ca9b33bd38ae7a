/*
 * Edits one display key inside the keyboard form's image, without touching a table. SetImage must
 * come before FormActivate, which loads the function list, the key's present function and its PLU
 * codes into the boxes. onTypeChange shows the level boxes only for functions that use them, and
 * btnOKClick checks the input before it changes the image. m_showing is set while the boxes are
 * being filled, so that their signals are not taken for the user's choices.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600DisplayKeyFM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

#include "models/fs2600/forms/EcrPrgTecFs2600KeyboardFm.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {
using TKeyboardForm = TfrmEcrPrgTecFs2600Keyboard;
}

TfrmEcrPrgTecFs2600DisplayKey::TfrmEcrPrgTecFs2600DisplayKey(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  auto* typeBox = new QGroupBox(QStringLiteral("Type of Button"), this);
  auto* typeLayout = new QVBoxLayout(typeBox);
  m_type = new QComboBox(typeBox);
  m_type->setObjectName(QStringLiteral("edtType"));
  typeLayout->addWidget(m_type);
  Body()->addWidget(typeBox);

  m_levelsBox = new QGroupBox(QStringLiteral("Display Key at Different Keyboard Levels"), this);
  m_levelsBox->setObjectName(QStringLiteral("GroupBox2"));
  auto* grid = new QGridLayout(m_levelsBox);
  m_levels = MakeFs2600PluLevels(m_levelsBox, grid);
  Body()->addWidget(m_levelsBox);

  connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_showing) onTypeChange();
  });
  // Each level's two boxes report to onChange with their level and a flag for which of them
  // changed: false for the code, true for the name.
  for (int level = 0; level < m_levels.size(); ++level) {
    const TFs2600PluLevel& l = m_levels.at(level);
    connect(l.Code, &QComboBox::currentTextChanged, this, [this, level] { onChange(level, false); });
    connect(l.Name, &QComboBox::currentIndexChanged, this, [this, level] { onChange(level, true); });
  }
}

// Only the pointer is kept, so the image must outlive the use of this dialog. Numbers run from 1
// to kPositions; outside that range FormActivate loads nothing.
void TfrmEcrPrgTecFs2600DisplayKey::SetImage(TFs2600KeyImage* image, int number) {
  m_image = image;
  m_number = number;
}

void TfrmEcrPrgTecFs2600DisplayKey::FormActivate() {
  // The keyboard row is not edited in the table: the choice goes into the
  // keyboard form's rows.
  if (!m_image || m_number < 1 || m_number > TFs2600KeyImage::kPositions) return;
  m_showing = true;
  // Starts from an empty list, so a second activation does not add the functions twice.
  m_keys = TFunctionKeyList{};
  TKeyboardForm::BuildFunctionKeys(nullptr, m_keys);
  const TFs2600KeyImage::TKey& key = m_image->Key(0, m_number);
  m_type->clear();
  m_type->addItems(m_keys.Titles());
  const int at = m_keys.IndexOfNumber(key.Code);
  // A code the list does not know selects the last entry.
  m_type->setCurrentIndex(at >= 0 ? at : m_keys.Count() - 1);
  m_lists = TFs2600PluLists::Load(Prg());
  const int row = TFs2600KeyImage::PluKeyRow(m_number);
  for (int level = 0; level < m_levels.size(); ++level) {
    const std::optional<int64_t> code = m_image->PluCode(row, level);
    // A level without a stored code gets an empty box, not "0".
    m_levels.at(level).Fill(m_lists, code ? QString::number(*code) : QString());
  }
  m_showing = false;
  // Called by hand because the handler was held off while the type was being selected.
  onTypeChange();
}

void TfrmEcrPrgTecFs2600DisplayKey::onTypeChange() {
  const QString title = m_type->currentText();
  // Compares titles, while btnOKClick decides by key number. The two tests must pick out the same
  // functions, so a title changed in the function list has to be changed here too.
  m_levelsBox->setVisible(title == QLatin1StringView("DISPLAY") || title == QLatin1StringView("PLU Preset-code Keys"));
}

void TfrmEcrPrgTecFs2600DisplayKey::onChange(int level, bool name) {
  if (m_showing) return;
  if (name)
    m_levels.at(level).NameChanged(m_lists);
  else
    m_levels.at(level).CodeChanged(m_lists);
}

void TfrmEcrPrgTecFs2600DisplayKey::btnOKClick(QAbstractButton*) {
  const int index = m_type->currentIndex();
  // With no image or no chosen function the dialog closes without writing anything.
  if (!m_image || index < 0 || index >= m_keys.Count()) {
    accept();
    return;
  }
  const TFunctionKey& chosen = m_keys[index];
  const bool perLevel =
      chosen.KeyNumber == TKeyboardForm::kDisplayCode || chosen.KeyNumber == TKeyboardForm::kPresetCode;
  // Starts as zeros, so an empty box is written as code 0. It has kLevels places, which m_levels
  // must not exceed.
  std::array<qlonglong, TFs2600KeyImage::kLevels> codes{};
  // All levels are checked before anything is written: "12a" or "-5" on the third level shows the
  // message, puts the focus there and leaves the image as it was, the first two levels included.
  for (int level = 0; perLevel && level < m_levels.size(); ++level) {
    QComboBox* box = m_levels.at(level).Code;
    const QString text = box->currentText().trimmed();
    bool ok = text.isEmpty();
    if (!ok) codes[static_cast<size_t>(level)] = text.toLongLong(&ok);
    if (!ok || codes[static_cast<size_t>(level)] < 0) {
      CurrentMessages().Show(TMsgKind::Error, QStringLiteral("'%1' is not a valid PLU code.").arg(text));
      box->setFocus();
      return;
    }
  }
  TFs2600KeyImage::TKey& key = m_image->Key(0, m_number);
  // The function is changed on the first level's row only, and only if that row is present. Dirty
  // marks the row as changed.
  if (key.Present) {
    key.Code = chosen.KeyNumber;
    key.TitleNull = false;
    key.Title = chosen.Title;
    key.Dirty = true;
  }
  // The PLU key row is found or nothing is written: never another row.
  const int row = TFs2600KeyImage::PluKeyRow(m_number);
  // For a function without codes per level the loop does not run, and the PLU codes already in the
  // image stay as they are.
  for (int level = 0; perLevel && level < m_levels.size(); ++level)
    m_image->SetPluCode(row, level, codes[static_cast<size_t>(level)]);
  accept();
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/EcrPrgTecKeyLayout.h"
#include "tec/program/forms/EcrPrgTecPep.h"

class QPushButton;
class QRadioButton;
class TTable;
class tEcrPrg;

// The five levels of the Fs2600 keyboard ("SFKC") and the PLU codes behind
// their preset and display keys ("PLU Key/Display Key") as the keyboard form
// edits them: held here until the form's OK stores the changed rows, so a
// form left with Cancel leaves both tables as they were.
class TFs2600KeyImage {
public:
  static constexpr int kPositions = 255;
  static constexpr int kLevels = 5;

  struct TKey {
    bool Present = false;  // the keyboard table has the row
    int32_t Code = 0;
    bool TitleNull = true;
    QString Title;            // as stored: the blank-legend marker stands for an empty legend
    TButtonProps Face;        // colours, font, type and picture as the editor works with them
    bool NewPicture = false;  // Face.Picture replaces the stored one
    bool Dirty = false;
  };

  // Reads the rows numbered 1 to 1275 and the PLU key rows; other rows are
  // neither read nor ever written.
  void Load(TTable& keyboard, TTable& pluKeys);
  bool Loaded() const { return m_loaded; }
  bool Changed() const;

  // Level from 0, position 1 to 255.
  TKey& Key(int level, int position);
  const TKey& Key(int level, int position) const;
  // The PLU key row of a key position: the position modulo 255.
  static int PluKeyRow(int position) { return position % kPositions; }
  // The code of the level (from 0) in that PLU key row; none when the table lacks the row.
  std::optional<int64_t> PluCode(int row, int level) const;
  // False, and nothing changed, when the table lacks the row.
  bool SetPluCode(int row, int level, int64_t code);

  // Stores every changed row in one transaction a table.
  void Store(TTable& keyboard, TTable& pluKeys);

private:
  bool m_loaded = false;
  std::vector<TKey> m_keys;  // row number - 1
  struct TPluRow {
    std::array<int64_t, kLevels> Codes{};
    bool Dirty = false;
  };
  std::map<int, TPluRow> m_plu;  // by "Number"
};

// "SFKC": the maintenance form of the Fs2600 keyboard. A level button runs
// the key sheet editor on that level and lays the result onto all five
// levels; the display-key buttons set the function and PLU codes of the
// display keys at positions 181 to 185. OK stores it all.
class TfrmEcrPrgTecFs2600Keyboard : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int32_t kPresetCode = 96;    // "PLU Preset-code Keys"
  static constexpr int32_t kDisplayCode = 210;  // "DISPLAY"
  static constexpr int32_t kPluKeyBase = 9600;
  static constexpr int kShownPositions = 180;  // the sheet's 12 columns of 15

  explicit TfrmEcrPrgTecFs2600Keyboard(QWidget* parent = nullptr);
  ~TfrmEcrPrgTecFs2600Keyboard() override;

  QRadioButton* rgSize(int index) const { return m_size.at(index); }
  QPushButton* btnKeyboard(int level) const { return m_levels.at(level); }
  QPushButton* btnDisplay(int key) const { return m_displays.at(key); }
  TPEP& PEP1() { return m_pep; }
  TFs2600KeyImage& Image() { return m_image; }

  void FormActivate() override;
  void btnKeyboard1Click(QPushButton* sender);
  void btnDisplayClick(QPushButton* sender);
  void btnOKClick(QAbstractButton* sender) override;
  void btnCancelClick() override;

  // The register's key functions, then one PLU key per row of Plus (when
  // given), sorted by title.
  static void BuildFunctionKeys(TTable* plus, TFunctionKeyList& keys);
  // The entries of one level (from 0) for the editor, in position order; a
  // code the list does not name gets a placeholder function added to Keys.
  static TButtonList ButtonsOfLevel(const TFs2600KeyImage& image, TFunctionKeyList& keys, int level);
  // Lays the edited entries of Level onto all five levels of the image.
  static void StoreLevel(TFs2600KeyImage& image, const TFunctionKeyList& keys, int level, const TButtonList& buttons);

private:
  bool OpenTables();
  void CloseTables();
  bool LoadImage();
  void EditLevel(int level);

  QList<QRadioButton*> m_size;
  QList<QPushButton*> m_levels;
  QList<QPushButton*> m_displays;
  TPEP m_pep;
  TFs2600KeyImage m_image;
  struct TOpened {
    TTable* table = nullptr;
    bool opened = false;
  };
  TOpened m_plu, m_pluKeys;
};

// Makes the keyboard form, the PLU key form and the sale-list form known under their names.
void RegisterFs2600KeyboardForms();

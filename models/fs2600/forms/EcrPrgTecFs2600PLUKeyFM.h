#pragma once

#include <QList>
#include <QStringList>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QComboBox;
class tEcrPrg;

// The PLU codes and names a PLU key may take, in the PLU table's order:
// position 0 is no PLU ("0" and the empty name), so a code and its name
// stand at the same position of the two lists.
struct TFs2600PluLists {
  QStringList Codes;
  QStringList Names;
  // Read from the PLU table of the model that owns Prg.
  static TFs2600PluLists Load(const tEcrPrg* prg);
  // The position of the code, 0 when it is none of the list.
  int PositionOf(const QString& code) const;
};

// The code box and name list of one keyboard level, kept at the same position.
struct TFs2600PluLevel {
  QComboBox* Code = nullptr;
  QComboBox* Name = nullptr;
  void Fill(const TFs2600PluLists& lists, const QString& code) const;
  void CodeChanged(const TFs2600PluLists& lists) const;
  void NameChanged(const TFs2600PluLists& lists) const;
};

// Makes the five rows "Level 1" to "Level 5" with their code boxes
// edtCode1..edtCode5 under "PLU Code" and name lists edtName1..edtName5
// under "PLU Name".
QList<TFs2600PluLevel> MakeFs2600PluLevels(QWidget* parent, class QGridLayout* grid);

// "PLU Key/Display Key": the PLU codes of one key position on the five
// keyboard levels, each chosen by code or by name.
class TfrmEcrPrgTecFs2600PLUKey : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600PLUKey(QWidget* parent = nullptr);

  QComboBox* edtCode(int level) const { return m_levels.at(level).Code; }
  QComboBox* edtName(int level) const { return m_levels.at(level).Name; }

  void FormActivate() override;
  // Level from 0; Name tells which of its two boxes changed.
  void onChange(int level, bool name);

private:
  void ShowNames();

  QList<TFs2600PluLevel> m_levels;
  TFs2600PluLists m_lists;
  bool m_showing = false;
};

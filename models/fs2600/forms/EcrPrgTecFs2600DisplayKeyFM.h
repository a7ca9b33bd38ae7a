#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUKeyFM.h"
#include "tec/program/EcrPrgTecKeyLayout.h"

class QComboBox;
class QGroupBox;
class TFs2600KeyImage;

// "SFKC", reached from the keyboard form only: the function of one display
// key and, for a display or preset key, its PLU code on each level. OK puts
// the choice into the keyboard form's rows, which its own OK stores.
class TfrmEcrPrgTecFs2600DisplayKey : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600DisplayKey(QWidget* parent = nullptr);

  // The rows it edits and the keyboard row ("Number", first level) of the key.
  void SetImage(TFs2600KeyImage* image, int number);

  QComboBox* edtType() const { return m_type; }
  QGroupBox* GroupBox2() const { return m_levelsBox; }
  QComboBox* edtCode(int level) const { return m_levels.at(level).Code; }
  QComboBox* edtName(int level) const { return m_levels.at(level).Name; }

  void FormActivate() override;
  void onTypeChange();
  void onChange(int level, bool name);
  void btnOKClick(QAbstractButton* sender) override;

private:
  TFs2600KeyImage* m_image = nullptr;
  int m_number = 0;
  TFunctionKeyList m_keys;
  TFs2600PluLists m_lists;
  QComboBox* m_type = nullptr;
  QGroupBox* m_levelsBox = nullptr;
  QList<TFs2600PluLevel> m_levels;
  bool m_showing = false;
};

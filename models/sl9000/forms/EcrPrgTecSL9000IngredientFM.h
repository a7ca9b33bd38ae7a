#pragma once

#include <QStringList>
#include <vector>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

// TfrmEcrPrgTecSL9000Ingredient ("Ingredient"): the ingredient lines of one
// PLU of one department, a window of 13 lines scrolled over the PLU's
// lines: 38, or as many as the PLU holds up to the 99 the scale numbers.
// OK writes lines 1 to the last that holds text (at least one) as the PLU's
// rows, each with the count, and removes its rows beyond them; a line the
// window never showed is kept as it was.
class TfrmEcrPrgTecSL9000Ingredient : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  static constexpr int kVisibleLines = 13;
  static constexpr int kShownLines = 38;
  static constexpr int kMostLines = 99;

  explicit TfrmEcrPrgTecSL9000Ingredient(QWidget* parent = nullptr);

  QGroupBox* grpIngredients() const { return m_group; }
  QScrollBar* ScrollBar1() const { return m_scroll; }
  // Line K (1 to 13) of the window.
  QLabel* lblLine(int k) const { return m_labels.at(static_cast<size_t>(k - 1)); }
  QLineEdit* edtLine(int k) const { return m_edits.at(static_cast<size_t>(k - 1)); }
  QCheckBox* chkBold(int k) const { return m_bolds.at(static_cast<size_t>(k - 1)); }
  // The lines the form holds (38 at least).
  int LineCount() const { return static_cast<int>(m_texts.size()); }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void PrevButtonClick() override;
  void ScrollBar1Change(int position);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowWindow(int position);
  void StoreWindow();
  // Puts the cursor on the first row of the PLU; false when it has none.
  bool FindFirstRow();
  void SaveLines();

  QGroupBox* m_group = nullptr;
  QScrollBar* m_scroll = nullptr;
  std::vector<QLabel*> m_labels;
  std::vector<QLineEdit*> m_edits;
  std::vector<QCheckBox*> m_bolds;
  QStringList m_texts;
  QStringList m_boldFlags;
  int m_dept = 0;
  qint64 m_plu = 0;
  int m_position = 1;
  bool m_loading = false;
  bool m_backToFirst = false;
};

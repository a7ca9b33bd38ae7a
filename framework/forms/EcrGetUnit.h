#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// TfmEcrGet: one step of the model chooser, a list of the makers, models or
// ROM versions one level below the current one, starting on its first
// entry. A click, a double click or Enter on the highlighted entry picks it
// and closes with OK; the register model then asks the candidate of that
// entry for the next level.
class TfmEcrGet : public QDialog {
  Q_OBJECT

public:
  static constexpr int kItemHeight = 13;

  // Level: "Manufacturer", "Model" or "ROM Version".
  explicit TfmEcrGet(const QString& level, QWidget* parent = nullptr);

  // Adds a candidate; Index is what Chosen() answers when it is picked.
  void AddItem(const QString& text, int index);
  // The index of the entry picked, -1 when the dialog was cancelled.
  int Chosen() const { return m_chosen; }

  QListWidget* lbMfgGet() const { return m_list; }
  void lbMfgGetClick(QListWidgetItem* item);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();

  QListWidget* m_list;
  int m_chosen = -1;
};

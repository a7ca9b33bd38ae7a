#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class tEcr;

// TfmEcrPrgSlct ("Program Selector"): the program tables of a model that can
// be sent, saved or edited. In single choice a click, a double click or Enter
// picks one table; in multiple choice the user selects any number and
// presses Accept or Enter (a double click selects its entry and accepts).
class TfmEcrPrgSlct : public QDialog {
  Q_OBJECT

public:
  // The names of the model's programs for Mode 0 send, 1 save, 2 maintain, sorted.
  static QStringList ProgramNames(const tEcr& model, int mode);
  // "Programs To Send", "Programs To Save" or "Programs To Maintain".
  static QString MultipleCaption(int mode);

  // Multiple choice: caption as MultipleCaption gives, Accept shown.
  TfmEcrPrgSlct(const QStringList& names, const QString& caption, QWidget* parent = nullptr);
  // Single choice: caption "Program Selector", Accept hidden.
  explicit TfmEcrPrgSlct(const QStringList& names, QWidget* parent = nullptr);

  bool SingleChoice() const { return m_single; }
  // Single choice: the name clicked, empty on Cancel.
  const QString& ChosenPrg() const { return m_chosen; }
  // Multiple choice: the names selected, in list order.
  const QStringList& Result() const { return m_result; }

  QListWidget* lbPrgSlct() const { return m_list; }
  QPushButton* Accept() const { return m_accept; }
  QPushButton* btnCancel() const { return m_cancel; }

  void lbPrgSlctClick(QListWidgetItem* item);
  void AcceptClick();
  void btnCancelClick();

private:
  void Build(const QStringList& names);

  bool m_single;
  QString m_chosen;
  QStringList m_result;
  QListWidget* m_list = nullptr;
  QLabel* m_label = nullptr;
  QPushButton* m_accept = nullptr;
  QPushButton* m_cancel = nullptr;
};

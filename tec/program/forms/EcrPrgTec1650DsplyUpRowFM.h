#pragma once

#include <QStringList>
#include <QVector>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QLineEdit;
class QListWidget;

// TfrmEcrPrgTec1650DsplyUpRow ("Print Line Name"): the upper-row messages
// named by the register situation in which each shows, one list for the
// Ma1650 and one for every other model. Each situation edits the row at the
// place its list gives in "Number" order: the register knows its messages
// by their place in the program, not by the numbers a receive gave them
// (a first block shorter than the rest leaves a gap in the numbers). A
// place the table does not reach shows empty and is not written. OK writes
// every text back at once.
class TfrmEcrPrgTec1650DsplyUpRow : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  struct TSituation {
    QString text;
    int row;  // the place in "Number" order, from 1
  };
  // The situations of a model, by its name ("Ma1650" or any other).
  static QVector<TSituation> Situations(const QString& modelName);

  explicit TfrmEcrPrgTec1650DsplyUpRow(QWidget* parent = nullptr);

  QLineEdit* edtDescriptor() const { return m_descriptor; }
  QListWidget* lbxSysDescriptor() const { return m_list; }
  // The working text of situation Item (from 1).
  QString WorkingText(int item) const { return m_texts.value(item - 1); }

  void FormActivate() override;
  void lbxSysDescriptorClick();
  void edtDescriptorExit();
  void btnOKClick(QAbstractButton* sender) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QString ModelName() const;

  QLineEdit* m_descriptor = nullptr;
  QListWidget* m_list = nullptr;
  QVector<TSituation> m_situations;
  QStringList m_texts;
  int m_shown = -1;
};

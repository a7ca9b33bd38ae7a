#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QComboBox;
class QLineEdit;
class TTable;

// TFrmEcrPrgTecTableRows: the editor of a short table whose rows are fixed
// and numbered (tare weights 1 to 9, two preset rates): every row at once,
// as plain controls. Activation shows the rows found by their number in the
// key field (a row not found shows empty entries, clear boxes and no choice
// in a list); OK checks the entries in the order given, then writes every
// row in one change, appending a row not there with its number, and closes.
// A refused check is told, focuses its entry and writes nothing; a value the
// field cannot take is told and writes nothing either.
class TFrmEcrPrgTecTableRows : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

  // The control that shows Field of row Key; null when none does.
  QWidget* Control(int key, const QString& field) const;

protected:
  TFrmEcrPrgTecTableRows(const QString& keyField, QWidget* parent);

  // Control shows Field of row Key: a line edit (text), a check box or a
  // combo box (its item number).
  void AddKeyed(int key, const QString& field, QWidget* control);
  // A number Entry must hold, Low to High: checked as the user leaves it
  // after typing and at OK, in the order added. Whole asks for a whole
  // number, and an empty entry is refused then too; otherwise text that is
  // no number passes here and is refused by its field as it is written.
  void AddCheck(QLineEdit* entry, double low, double high, const QString& message, bool whole = false);
  // A value worked out at OK for Field of row Key, written with the controls.
  void AddDerived(int key, const QString& field, std::function<QVariant()> value);

  // Finds row Key; false (the cursor anywhere) when there is none.
  bool LocateKey(TTable& table, int key) const;
  const QString& KeyField() const { return m_keyField; }

private:
  struct TKeyed {
    int key;
    QString field;
    QPointer<QWidget> control;
    std::function<QVariant()> derived;
  };
  struct TCheck {
    QPointer<QLineEdit> entry;
    double low, high;
    QString message;
    bool whole;
  };
  bool ChecksPass();
  // The rows' values into the table, one change; false (told) when one is refused.
  bool WriteRows();

  QString m_keyField;
  QList<TKeyed> m_keyed;
  QList<TCheck> m_checks;
};

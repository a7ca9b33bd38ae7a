#pragma once

#include <QTime>
#include <QWidget>
#include <vector>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QTimeEdit;
class TTable;

// A time of the day as the register holds it, hours and minutes, or none:
// the box before the clock says whether there is a time at all.
class TFs2600TimePicker : public QWidget {
  Q_OBJECT

public:
  explicit TFs2600TimePicker(QWidget* parent = nullptr);

  // An invalid time shows as none; seconds are dropped.
  void SetTime(QTime time);
  // Invalid when there is none.
  QTime Time() const;
  QCheckBox* chkTime() const { return m_has; }
  QTimeEdit* Clock() const { return m_clock; }

signals:
  void TimeChanged();

private:
  QCheckBox* m_has = nullptr;
  QTimeEdit* m_clock = nullptr;
};

// A detail form some of whose time fields are edited through time pickers
// laid over their bound edits: the pickers show the row's times once the
// base has put the row into edit, and their times reach the row before OK
// or Next posts it.
class TfrmEcrPrgTecFs2600TimedDtl : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600TimedDtl(QWidget* parent = nullptr);

  // The picker over the edit of Field, or nullptr.
  TFs2600TimePicker* TimePicker(const QString& field) const;

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

  // The time a picker opens with for the row's Field: none for an empty
  // field and for one that holds no time of the day, so the picker never
  // shows a time the row does not have.
  static QTime StoredTime(TTable& table, const QString& field);

protected:
  // Adds the bound edit "edt<Name>" of Field with the picker "dtp<Name>" over it.
  TFs2600TimePicker* AddTimePicker(QFormLayout* layout, const QString& name, const QString& field,
                                   const QString& label);

private:
  struct TTimed {
    QString field;
    QLineEdit* edit;
    TFs2600TimePicker* picker;
  };
  // The edit takes the picker's time as the row will store it.
  static void Transfer(const TTimed& timed);

  std::vector<TTimed> m_times;
  bool m_showing = false;
};

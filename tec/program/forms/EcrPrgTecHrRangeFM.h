#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QCheckBox;
class QTimeEdit;

// "Hourly Range Table": the start times of the register's 24 hourly report
// slots, each with whether it is active. An active slot's picker is drawn
// in the window colour, an inactive one's in the button face colour.
class TfrmEcrPrgTecHrRange : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int kSlots = 24;
  explicit TfrmEcrPrgTecHrRange(QWidget* parent = nullptr);

  // Slot N (1 to 24): "DateTimePickerN" and "chkActiveN".
  QTimeEdit* DateTimePicker(int slot) const;
  QCheckBox* chkActive(int slot) const;
  // The slot a picker or check box stands for, from its name; 0 for none.
  static int SlotOf(const QObject* control);

  void FormActivate() override;
  // A changed picker makes its slot active.
  void DateTimePicker1Change(QTimeEdit* picker);
  // Leaving an active slot's picker: its time must come after every earlier slot's.
  void DateTimePicker1Exit(QTimeEdit* picker);
  void chkActive1Click(QCheckBox* box);
  void btnOKClick(QAbstractButton* sender) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Colour(int slot, bool active);

  QTimeEdit* m_pickers[kSlots] = {};
  QCheckBox* m_active[kSlots] = {};
  bool m_loading = false;
};

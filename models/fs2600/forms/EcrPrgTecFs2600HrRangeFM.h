#pragma once

#include "models/fs2600/forms/EcrPrgTecFs2600TimePicker.h"

// "Hourly Range Table": the time a range starts, and for each weekday the
// price level and the menu level that hold from then on.
class TfrmEcrPrgTecFs2600HrRange : public TfrmEcrPrgTecFs2600TimedDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600HrRange(QWidget* parent = nullptr);

  TFs2600TimePicker* dtpTime() const { return TimePicker(QStringLiteral("Time")); }
};

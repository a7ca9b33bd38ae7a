#pragma once

#include "models/fs2600/forms/EcrPrgTecFs2600TimePicker.h"

// "Combo": the code, name and priority of one combination offer, the days
// and the hours it applies, how it is priced and the six departments or
// PLUs it groups.
class TfrmEcrPrgTecFs2600Combo : public TfrmEcrPrgTecFs2600TimedDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600Combo(QWidget* parent = nullptr);

  TFs2600TimePicker* dtpStartTime() const { return TimePicker(QStringLiteral("Start Time")); }
  TFs2600TimePicker* dtpEndTime() const { return TimePicker(QStringLiteral("End Time")); }
};

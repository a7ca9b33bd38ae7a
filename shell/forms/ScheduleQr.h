#pragma once

#include <QStringList>

#include "framework/forms/IdListingQr.h"

// TQrSchedule ("Schedule Listing"): every schedule of the owning list with
// its export options and its events.
class TQrSchedule : public TQrIdListing {
public:
  explicit TQrSchedule(const QStringList& scheduleIds);
};

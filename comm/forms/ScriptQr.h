#pragma once

#include <QStringList>

#include "framework/forms/IdListingQr.h"

// TQrScript ("Script Listing"): every script of the owning list with its
// actions, read for the list's machine.
class TQrScript : public TQrIdListing {
public:
  TQrScript(const QStringList& scriptIds, const QString& machineId);
};

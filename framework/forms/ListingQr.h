#pragma once

#include "platform/report/Report.h"

// What the suite's listings share: the page (Letter in Orientation,
// millimetres, 8 mm margins) and, once the report's own font and data are
// set, a page header band "TitleBand1" with the report's title, the time it
// was printed and the page number at the right.
void SetUpListingPage(TReport& report, TPageOrientation orientation);
void AddListingTitle(TReport& report);

#pragma once
// The customers and bookings screens of the sales area: their pages on their
// routes, their warm-ups, texts and the capabilities their screens check.

#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/area_openers.h"

namespace palvo::app::people {

AreaModule area_module();

// Opens a customer's sheet over the current screen, from any area, and starts
// the reads it shows first.
CustomerSheetOpener customer_sheet_opener();

}  // namespace palvo::app::people

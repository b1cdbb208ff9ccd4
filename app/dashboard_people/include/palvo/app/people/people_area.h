#pragma once
// The customers and bookings screens of the sales area: their pages on their
// routes, their warm-ups, texts and the capabilities their screens check.

#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::people {

AreaModule area_module();

}  // namespace palvo::app::people

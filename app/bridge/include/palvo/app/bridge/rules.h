#pragma once
// The native business rules, one synchronous call each (namespace
// palvo::app::rules: margin, local_parts, business_date, ...). They never fail
// across the bridge; before the bridge is initialised they throw
// BridgeStateError, and a native fault surfaces as BridgePanic.

#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/generated_calls.h"

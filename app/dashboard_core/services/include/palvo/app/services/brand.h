#pragma once
// The public brand of an organisation: the frame's credit line reads it, and
// exports take their logo from it. Keyed by organisation id; a failed read
// gives none, never an error.

#include "palvo/api/orgs_api.h"
#include "palvo/app/state/container.h"

#include <optional>

namespace palvo::app {

extern FutureProvider<std::optional<palvo::api::PublicBrand>> publicBrandProvider;

}  // namespace palvo::app

#pragma once
// The recipe rows and their rules live in the area's public header: the
// onboarding's recipe builder costs and scales with them too.

#include "palvo/app/catalog_menu/recipe_rules.h"

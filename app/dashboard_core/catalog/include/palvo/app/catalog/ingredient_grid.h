#pragma once
// What every ingredient picker and ingredient grid editor shows: the menu's
// recipe, base and packaging editors and the onboarding's group step.

#include "palvo/api/inventory_api.h"
#include "palvo/app/catalog/grid_model.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

// The options of every ingredient picker: the active ingredients not in
// `exclude`, in catalogue order, each by its name with its unit word beside it
// and its category name searchable too.
QVariantList ingredient_options(const std::vector<api::OrgIngredient>& ingredients,
                                const std::function<QString(const std::string& unit)>& unit_word,
                                const std::set<std::string>& exclude = {});

// What every ingredient grid editor shows (the view of its blocks): the
// columns [{key, label, removable}], a row per ingredient [{ingredientId,
// name, ariaName, unit, cells}] named from `ingredients` (`unknown` for one
// not there), and the picker's options not yet in the grid.
QVariantMap ingredient_grid_view(const GridBlocks& blocks, const std::map<std::string, api::OrgIngredient>& ingredients,
                                 const QVariantList& options, const QString& unknown,
                                 const std::function<QString(const std::string& unit)>& unit_word,
                                 const std::function<bool(const GridBlock&)>& removable);

}  // namespace palvo::app::menu

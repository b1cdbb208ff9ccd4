#pragma once
// What the menu area's shared controls show: the picture of an item or
// category, the line under a price that says how it relates to tax, the
// ingredient pickers and the ingredient grids.

#include "palvo/api/inventory_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/app/catalog_menu/grid_model.h"
#include "shared/menu_screen_model.h"

#include "palvo/app/catalog_menu/grid_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app {
class Words;
}

namespace palvo::app::menu {

// The ready image's tile (else full, else thumb) when that one has an address,
// else the plain address when it is not empty, else none.
std::optional<std::string> menu_image_url(const std::optional<api::AssetGroupRef>& image,
                                          const std::optional<std::string>& image_url);

// "" without a rate above 0; otherwise whether prices include or exclude the
// rate, and that branches may price differently.
std::string price_tax_hint(const Words& words, std::optional<double> tax_rate, bool tax_inclusive);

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

// The organisation record of the menu screens (its tax settings), keyed by organisation id.
extern FutureProvider<api::Org> menuOrgProvider;

// The price and tax hint of the organisation in scope.
class PriceTaxHintModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text NOTIFY textChanged)

 public:
  explicit PriceTaxHintModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  QString text() const { return text_; }

 signals:
  void textChanged();

 protected:
  void reload() override;

 private:
  QString text_;
};

}  // namespace palvo::app::menu

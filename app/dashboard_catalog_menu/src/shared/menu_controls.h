#pragma once
// What the menu area's shared controls show: the picture of an item or
// category and the line under a price that says how it relates to tax (the
// ingredient pickers and grids are the catalogue's, in ingredient_grid.h).

#include "palvo/api/inventory_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/app/catalog/ingredient_grid.h"
#include "shared/menu_screen_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app {
class Words;
}

namespace palvo::app::menu {

// The ready image's tile (else full, else thumb) when that one has an address,
// else the plain address when it is not empty, else none.
std::optional<std::string> menu_image_url(const std::optional<api::AssetGroupRef>& image,
                                          const std::optional<std::string>& image_url);

// A recipe base's name in the language: its Arabic name in Arabic when it has
// one, else its name. The one naming of a base on every screen (the list of
// bases, the item editor's choice and its lines' tags).
std::string base_name(const api::RecipeBaseOut& base, std::string_view language);

// "" without a rate above 0; otherwise whether prices include or exclude the
// rate, and that branches may price differently.
std::string price_tax_hint(const Words& words, std::optional<double> tax_rate, bool tax_inclusive);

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

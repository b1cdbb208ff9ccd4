#include "shared/menu_controls.h"

#include "palvo/app/catalog_menu/label_model.h"
#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/words.h"
#include "palvo/app/listmem/list_memory.h"

#include <QByteArray>
#include <QUrl>

#include <set>

namespace palvo::app::menu {

std::optional<std::string> menu_image_url(const std::optional<api::AssetGroupRef>& image,
                                          const std::optional<std::string>& image_url) {
  if (image) {
    if (const auto* ready = std::get_if<api::ReadyGroupRef>(&image->value)) {
      const auto& v = ready->variants;
      const std::optional<api::VariantRef>& chosen = v.tile ? v.tile : v.full ? v.full : v.thumb;
      if (chosen && !chosen->url.empty()) return chosen->url;
    }
  }
  if (image_url && !image_url->empty()) return image_url;
  return std::nullopt;
}

std::string price_tax_hint(const Words& words, std::optional<double> tax_rate, bool tax_inclusive) {
  if (!tax_rate || !(*tax_rate > 0)) return "";
  Json args = Json::object();
  args.add("rate", ltr(format_rate(*tax_rate)));
  const std::string main =
      tax_inclusive ? words.text("menu.priceIncludesTax", "Prices include {{rate}} tax", args)
                    : words.text("menu.priceExcludesTax", "Prices exclude {{rate}} tax", args);
  return main + " · " + words.text("menu.priceTaxBranchNote", "branches may set their own prices");
}

QVariantList ingredient_options(const std::vector<api::OrgIngredient>& ingredients,
                                const std::function<QString(const std::string& unit)>& unit_word,
                                const std::set<std::string>& exclude) {
  QVariantList out;
  for (const auto& i : ingredients) {
    if (!i.is_active || exclude.count(i.id)) continue;
    out.push_back(QVariantMap{{"value", QString::fromStdString(i.id)},
                              {"label", QString::fromStdString(i.name)},
                              {"description", unit_word(i.unit)},
                              {"search", QString::fromStdString(i.category_name)}});
  }
  return out;
}

QVariantMap ingredient_grid_view(const GridBlocks& blocks, const std::map<std::string, api::OrgIngredient>& ingredients,
                                 const QVariantList& options, const QString& unknown,
                                 const std::function<QString(const std::string& unit)>& unit_word,
                                 const std::function<bool(const GridBlock&)>& removable) {
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  QVariantList columns;
  for (const auto& b : blocks) {
    columns.push_back(QVariantMap{{"key", q(b.key)}, {"label", q(b.label)}, {"removable", removable(b)}});
  }
  QVariantList rows;
  std::set<std::string> used;
  for (const auto& r : build_grid_rows(blocks)) {
    used.insert(r.ingredient_id);
    QVariantList cells;
    for (const auto& b : blocks) {
      const auto it = r.quantities.find(b.key);
      cells.push_back(it == r.quantities.end() ? QString() : q(it->second));
    }
    const auto ing = ingredients.find(r.ingredient_id);
    const bool known = ing != ingredients.end();
    rows.push_back(QVariantMap{{"ingredientId", q(r.ingredient_id)},
                               {"name", known ? q(ing->second.name) : unknown},
                               {"ariaName", known ? q(ing->second.name) : QString()},
                               {"unit", unit_word(r.unit)},
                               {"cells", cells}});
  }
  // An ingredient already in the grid is not offered again.
  QVariantList addable;
  for (const auto& opt : options) {
    if (!used.contains(opt.toMap().value("value").toString().toStdString())) addable.push_back(opt);
  }
  return QVariantMap{{"columns", columns}, {"rows", rows}, {"addable", addable}};
}

FutureProvider<api::Org> menuOrgProvider("menuOrgProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/orgs/" + ref.key());
  return ref.read(apiProvider)->orgs().get_org(ref.key());
});

void PriceTaxHintModel::reload() {
  text_.clear();
  emit_once_read(&PriceTaxHintModel::textChanged);
  if (org().empty()) return;
  // A failed read shows nothing: the hint is a courtesy, not a figure.
  follow(menuOrgProvider, org(), [this](const AsyncValue<api::Org>& v) {
    if (!v.has_value()) return;
    try {
      text_ = QString::fromStdString(
          price_tax_hint(*container()->read(wordsProvider), v.value->tax_rate, v.value->tax_inclusive));
    } catch (const std::exception&) {
      text_.clear();
    }
    emit_once_read(&PriceTaxHintModel::textChanged);
  });
}

}  // namespace palvo::app::menu

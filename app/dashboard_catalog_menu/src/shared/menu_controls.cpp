/*
 * Works out the small texts and addresses the menu's shared controls show, and keeps the tax hint
 * in step with the organisation in scope. PriceTaxHintModel follows menuOrgProvider and passes
 * each record that arrives through price_tax_hint.
 */
#include "shared/menu_controls.h"

#include "palvo/app/catalog/label_model.h"
#include "palvo/app/catalog/menu_text.h"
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

std::string base_name(const api::RecipeBaseOut& base, std::string_view language) {
  // Only the first two letters count, so "ar" and "ar-EG" both choose Arabic. An empty Arabic name
  // counts as none.
  return language.substr(0, 2) == "ar" && base.name_ar && !base.name_ar->empty() ? *base.name_ar : base.name;
}

std::optional<std::string> menu_image_url(const std::optional<api::AssetGroupRef>& image,
                                          const std::optional<std::string>& image_url) {
  if (image) {
    if (const auto* ready = std::get_if<api::ReadyGroupRef>(&image->value)) {
      const auto& v = ready->variants;
      // The choice goes by which variant is present, before its address is looked at: a tile with
      // an empty address leads on to image_url, not to the full variant.
      const std::optional<api::VariantRef>& chosen = v.tile ? v.tile : v.full ? v.full : v.thumb;
      if (chosen && !chosen->url.empty()) return chosen->url;
    }
  }
  if (image_url && !image_url->empty()) return image_url;
  return std::nullopt;
}

std::string price_tax_hint(const Words& words, std::optional<double> tax_rate, bool tax_inclusive) {
  // Written as a negated comparison so that NaN, like 0 and negative rates, gives no hint.
  if (!tax_rate || !(*tax_rate > 0)) return "";
  Json args = Json::object();
  args.add("rate", ltr(format_rate(*tax_rate)));
  const std::string main =
      tax_inclusive ? words.text("menu.priceIncludesTax", "Prices include {{rate}} tax", args)
                    : words.text("menu.priceExcludesTax", "Prices exclude {{rate}} tax", args);
  return main + " · " + words.text("menu.priceTaxBranchNote", "branches may set their own prices");
}

FutureProvider<api::Org> menuOrgProvider("menuOrgProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/orgs/" + ref.key());
  return ref.read(apiProvider)->orgs().get_org(ref.key());
});

void PriceTaxHintModel::reload() {
  text_.clear();
  // Announced before the new read starts, so the hint of the previous organisation does not stay
  // on screen meanwhile.
  emit_once_read(&PriceTaxHintModel::textChanged);
  if (org().empty()) return;
  // A failed read shows nothing: the hint is a courtesy, not a figure.
  follow(menuOrgProvider, org(), [this](const AsyncValue<api::Org>& v) {
    if (!v.has_value()) return;
    try {
      text_ = QString::fromStdString(
          price_tax_hint(*container()->read(wordsProvider), v.value->tax_rate, v.value->tax_inclusive));
    } catch (const std::exception&) {
      // An exception while wording the hint leaves it empty, and the signal below still tells the
      // view.
      text_.clear();
    }
    emit_once_read(&PriceTaxHintModel::textChanged);
  });
}

}  // namespace palvo::app::menu

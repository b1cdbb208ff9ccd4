#include "quick_add_model.h"

#include "onb_providers.h"
#include "onb_steps.h"

#include "palvo/api/branches_api.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/payment_methods_api.h"
#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/swatches.h"
#include "palvo/app/kit/kit_forms.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace palvo::app::onboarding {

namespace {
// A new payment method's look until the user changes it on the settings page.
// Icon keys and the glyph each shows, in the order offered.
const std::vector<std::pair<const char*, const char*>>& method_icon_list() {
  static const std::vector<std::pair<const char*, const char*>> list = {
      {"money", "banknote"},   {"credit_card", "credit-card"}, {"wallet", "wallet"},       {"pie_chart", "pie-chart"},
      {"delivery", "truck"},   {"qr_code", "qr-code"},         {"bank", "landmark"},       {"gift_card", "gift"},
      {"smartphone", "smartphone"}, {"receipt", "receipt"},    {"store", "store"},         {"star", "star"},
      {"link", "link"}};
  return list;
}
}  // namespace

std::string QuickAddModel::identifier_of(const std::string& typed) {
  std::string out;
  for (size_t i = 0; i < typed.size();) {
    const auto c = static_cast<unsigned char>(typed[i]);
    // One "_" for each character, however many bytes it takes.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (c < 0x80 && (std::isalnum(c) || c == '_')) {
      out += static_cast<char>(std::tolower(c));
    } else {
      out += '_';
    }
    i += len;
  }
  return out;
}

void QuickAddModel::edit(bool clears) {
  mark_edited();
  if (clears) clear_errors();
  // After the first save the payment method's messages follow every edit.
  if (submitted_ && kind_ == "payment_methods") check_payment_method();
  emit formChanged();
}

bool QuickAddModel::check_payment_method() {
  bool ok = require("identifier", identifier_);
  ok = require("name", trim_blanks(name_)) && ok;
  if (!identifier_.empty() && identifier_.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
    set_error("identifier", "settings.pm.idError");
    ok = false;
  }
  return ok;
}

void QuickAddModel::setKind(const QString& v) {
  kind_ = v.toStdString();
  emit formChanged();
  refresh_reads();
}
void QuickAddModel::setName(const QString& v) {
  name_ = v.toStdString();
  // A category's "required" stays until a name is there again.
  edit(kind_ != "categories" || !name_.empty());
}
void QuickAddModel::setNameAr(const QString& v) {
  name_ar_ = v.toStdString();
  // The Arabic name answers no check of a category's English one.
  edit(kind_ != "categories");
}
void QuickAddModel::setIdentifier(const QString& v) {
  identifier_ = identifier_of(v.toStdString());
  edit();
}
void QuickAddModel::setIsCash(bool v) {
  is_cash_ = v;
  edit();
}
void QuickAddModel::setIsActive(bool v) {
  is_active_ = v;
  edit();
}
void QuickAddModel::setVisibleInIntegrations(bool v) {
  visible_ = v;
  edit();
}
void QuickAddModel::setAddress(const QString& v) {
  address_ = v.toStdString();
  edit();
}
void QuickAddModel::setUnit(const QString& v) {
  if (!units().contains(v)) return;
  unit_ = v.toStdString();
  edit();
}
void QuickAddModel::setCost(const QString& v) {
  // Cleaned as it is typed, as its box shows it ("12.5 EGP" stands as 12.5):
  // the save reads what is left.
  cost_ = menu::clean_decimal(v.toStdString());
  edit();
}
void QuickAddModel::setCategoryId(const QString& v) {
  category_id_ = v.toStdString();
  category_chosen_ = true;
  edit();
}
QVariantList QuickAddModel::methodIcons() {
  QVariantList out;
  for (const auto& [key, glyph] : method_icon_list()) {
    out.push_back(QVariantMap{{"value", QString::fromUtf8(key)}, {"glyph", QString::fromUtf8(glyph)}});
  }
  return out;
}

QStringList QuickAddModel::methodColors() {
  QStringList out;
  for (const auto& s : method_swatches()) out.push_back(QString::fromLatin1(s.hex));
  return out;
}

QVariantList QuickAddModel::methodSwatches() const {
  return swatch_choices([this](const std::string& key) { return text(key); });
}

void QuickAddModel::setIcon(const QString& v) {
  const std::string key = v.toStdString();
  const auto& list = method_icon_list();
  if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return key == p.first; })) return;
  icon_ = key;
  edit();
}

void QuickAddModel::setColor(const QString& v) {
  if (!methodColors().contains(v)) return;
  color_ = v.toStdString();
  edit();
}

bool QuickAddModel::canSave() const {
  // Who may add what is the service's to decide: its refusal shows as a toast.
  if (kind_ == "ingredients") return !trim_blanks(name_).empty();
  return true;
}

void QuickAddModel::reload() {
  if (org().empty()) return;
  auto take = [this](QVariantList list, const std::string& preferred) {
    categories_ = std::move(list);
    // The first choice is made once; a later reload does not move it.
    if (!category_chosen_ && !categories_.isEmpty()) {
      category_id_ = preferred.empty() ? categories_.first().toMap().value("value").toString().toStdString() : preferred;
      category_chosen_ = true;
      emit_once_read(&QuickAddModel::formChanged);
    }
    emit_once_read(&QuickAddModel::categoriesChanged);
  };
  if (kind_ == "ingredients") {
    follow(menu::ingredientCategoriesProvider, org(), [take](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
      if (!v.has_value()) return;
      QVariantList list;
      std::string general;
      for (const auto& c : *v.value) {
        if (general.empty() && c.slug == "general") general = c.id;
        list.push_back(QVariantMap{{"value", QString::fromStdString(c.id)}, {"label", QString::fromStdString(c.name)}});
      }
      take(std::move(list), general);
    });
  }
}

void QuickAddModel::save() {
  if (saving() || !attached() || org().empty()) return;
  const std::string org_id = org();
  const std::string name = trim_blanks(name_);
  std::function<Future<std::string>()> create;
  Invalidates changed = {onb_status_path(org_id)};
  if (kind_ == "payment_methods") {
    submitted_ = true;
    if (!check_payment_method()) return;
    api::CreatePaymentMethodRequest body;
    body.color = color_;
    body.icon = icon_;
    body.is_active = is_active_;
    body.is_cash = is_cash_;
    body.label_translations = {{"en", name}, {"ar", trim_blanks(name_ar_)}};
    body.name = identifier_;
    body.visible_in_integrations = visible_;
    create = [this, body] {
      return api().payment_methods().create_payment_method(body).then([](const api::OrgPaymentMethod& m) { return m.id; });
    };
    changed.push_back("/payment-methods");
  } else if (kind_ == "branch") {
    if (!require("name", name)) return;
    api::CreateBranchRequest body;
    body.kind = api::BranchKind::branch;
    body.name = name;
    body.org_id = org_id;
    if (const std::string a = trim_blanks(address_); !a.empty()) body.address = a;
    create = [this, body] { return api().branches().create_branch(body).then([](const api::Branch& b) { return b.id; }); };
    changed.push_back("/branches");
  } else if (kind_ == "ingredients") {
    if (name.empty()) return;
    api::CreateCatalogItemRequest body;
    body.name = name;
    body.unit = unit_;
    if (!category_id_.empty()) body.category_id = category_id_;
    else body.explicit_nulls.insert("category_id");
    // No cost is sent as none; a cost that is no amount is refused at its
    // field (dropping its sign or letters made "-3" a cost of 3).
    // Read as the number its cleaned text starts with (js_parse_float), in piastres.
    const QString typed_cost = QString::fromStdString(cost_);
    struct {
      std::optional<int64_t> piastres;
      QString words;
    } cost{kit::egp_text_to_piastres(typed_cost),
           kit::figureWords(typed_cost, true, language(), kit::NumberReader::JsParseFloat)};
    set_error_words("cost", cost.words);
    if (!cost.words.isEmpty()) return;
    // A cost is kept in whole piastres: more decimals would be rounded away
    // unseen (0.045 a ml kept as 0.05 costs 180 ml at 9.00, not 8.10), so the
    // field says what would be kept and nothing is sent.
    if (const auto typed = kit::readTypedDecimal(QString::fromStdString(cost_)).value;
        cost.piastres && typed && typed->places() > 2) {
      Json words = Json::object();
      words.add("text", typed->plain());
      words.add("kept", palvo::numbers::fixed_text(static_cast<double>(*cost.piastres) / 100, 2));
      set_error_words("cost", QString::fromStdString(text("onboarding.costWholePiastres", words)));
      return;
    }
    if (cost.piastres) {
      body.cost_per_unit = static_cast<double>(*cost.piastres);
    } else {
      body.explicit_nulls.insert("cost_per_unit");
    }
    // Sent, the category it went with is the one chosen, none too: a list
    // that comes later (the first save's own "General" in it) picks nothing
    // in its place, so the save sent again after an unconfirmed one is the
    // same save, answered as the first was, not refused as another body.
    category_chosen_ = true;
    create = [this, body, org_id] {
      return api().inventory().create_catalog_item(body, org_id).then([](const api::OrgIngredient& i) { return i.id; });
    };
    for (const auto& p : menu::MenuInvalidator::recipes_prefixes()) changed.push_back(p);
  } else if (kind_ == "categories") {
    // Blanks count as a name here: whether they make one is the service's to say.
    set_error("name", name_.empty() ? "common.requiredField" : "");
    if (name_.empty()) return;
    api::CreateCategoryRequest body;
    body.name = name_;
    body.name_translations = BilingualName{name_, trim_blanks(name_ar_)}.translations();
    body.org_id = org_id;
    create = [this, body] { return api().menu().create_category(body).then([](const api::Category& c) { return c.id; }); };
    for (const auto& p : menu::MenuInvalidator::catalog_prefixes()) changed.push_back(p);
  } else {
    return;
  }
  // A new payment method says "Saved"; the other kinds the menu's "Saved changes".
  const WriteNotice notice = kind_ == "payment_methods" ? WriteNotice{"common.saved"} : WriteNotice{};
  run_steps({{"create",
              [this, create] {
                // The answer may come after the dialog closed.
                return create().then([this, g = guard()](const std::string& id) {
                  if (g.alive()) created_id_ = id;
                  return Done{};
                });
              },
              changed}},
            [this] { emit saved(); }, notice);
}

}  // namespace palvo::app::onboarding

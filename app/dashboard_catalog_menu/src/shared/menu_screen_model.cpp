/*
 * Turns the catalogue's categories into value and label maps for a select, in the order given,
 * with each label resolved for the requested language.
 */
#include "menu_screen_model.h"

#include "palvo/app/catalog/menu_text.h"

namespace palvo::app::menu {

QVariantList category_options_of(const std::vector<api::Category>& categories, const std::string& language) {
  QVariantList options;
  for (const auto& c : categories) {
    QVariantMap o;
    o["value"] = QString::fromStdString(c.id);
    o["label"] = QString::fromStdString(translated_name(c.name, &c.name_translations, language));
    options.push_back(o);
  }
  return options;
}

}  // namespace palvo::app::menu

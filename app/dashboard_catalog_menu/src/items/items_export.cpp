/*
 * Builds the three-sheet menu workbook and fetches the items that go in it. menu_workbook()
 * describes each sheet as a list of columns, where a column pairs a heading with a function that
 * reads its cell from one record, and hands them with the records to ExcelSheet::of. Names go
 * through one translation helper and active flags through one status helper, so the three sheets
 * word them alike. fetch_menu_items() collects the items by turning each offset it is asked for
 * into a page of the catalog list.
 */
#include "items_export.h"

#include "palvo/app/catalog/menu_text.h"

namespace palvo::app::menu {

// Drops single bytes, and only ASCII ones, so a UTF-8 name in Arabic stays whole. "a/b" becomes
// "ab", and ".." becomes "export".
std::string safe_export_name(std::string_view name) {
  std::string out;
  for (char c : name) {
    // Where char is signed, a byte such as 0xD9 is negative and would be dropped as below 0x20; as
    // unsigned it is 217 and stays.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) continue;
    out += c;
  }
  // Nothing left, or only dots, would name no file or a folder.
  if (out.find_first_not_of(". ") == std::string::npos) return "export";
  return out;
}

ExcelConfig menu_workbook(const std::vector<api::MenuItemWithCosts>& items,
                          const std::vector<api::Category>& categories, const std::vector<api::AddonItem>& addons,
                          const TextFn& text, const std::string& language) {
  const std::string active = text("common.active", "Active");
  const std::string inactive = text("common.inactive", "Inactive");
  // These helpers and most of the column functions below capture by reference, so they are valid
  // only while this call runs.
  const auto status = [&](bool on) { return LooseValue(on ? active : inactive); };
  const auto shown = [&](const std::string& name, const Json& tr) { return translated_name(name, &tr, language); };

  ExcelConfig c;
  c.file_base_name = safe_export_name("Palvo-Menu");
  // Each category's shown name once, not once for each of its items.
  std::vector<std::string> category_names;
  // Runs parallel to categories: the name at index k belongs to categories[k], which the category
  // column relies on.
  category_names.reserve(categories.size());
  for (const auto& cat : categories) category_names.push_back(shown(cat.name, cat.name_translations));
  const std::vector<ExcelColumn<api::MenuItemWithCosts>> item_columns = {
      {text("common.name", "Name"),
       [&](const api::MenuItemWithCosts& i) { return LooseValue(shown(i.name, i.name_translations)); },
       ExcelColumnType::Text, 26.0, false},
      {text("common.category", "Category"),
       [&](const api::MenuItemWithCosts& i) {
         if (i.category_id) {
           for (size_t k = 0; k < categories.size(); ++k) {
             if (categories[k].id == *i.category_id) return LooseValue(category_names[k]);
           }
         }
         // An em dash in UTF-8, for an item without a category or with an id that is not in the
         // list.
         return LooseValue(std::string("\xE2\x80\x94"));
       },
       ExcelColumnType::Text, 20.0, false},
      // The price is the one column of the sheet that is summed: its totals
      // row says what one of everything listed costs.
      {text("common.price", "Price"), [](const api::MenuItemWithCosts& i) { return LooseValue(i.base_price); },
       ExcelColumnType::Money, 14.0, true},
      {text("common.status", "Status"), [&](const api::MenuItemWithCosts& i) { return status(i.is_active); },
       ExcelColumnType::Text, 12.0, false},
  };
  const std::string items_name = text("nav.items", "Items");
  c.sheets.push_back(ExcelSheet::of(items_name, items_name, item_columns, items, {}, true));

  const std::vector<ExcelColumn<api::Category>> category_columns = {
      {text("common.name", "Name"),
       [&](const api::Category& k) { return LooseValue(shown(k.name, k.name_translations)); }, ExcelColumnType::Text,
       24.0, false},
      {text("common.status", "Status"), [&](const api::Category& k) { return status(k.is_active); },
       ExcelColumnType::Text, 12.0, false},
  };
  const std::string categories_name = text("menu.categories", "Categories");
  // The last argument is false here and true for the other two sheets, which have a summed price
  // column.
  c.sheets.push_back(ExcelSheet::of(categories_name, categories_name, category_columns, categories, {}, false));

  const std::vector<ExcelColumn<api::AddonItem>> addon_columns = {
      {text("common.name", "Name"),
       [&](const api::AddonItem& a) { return LooseValue(shown(a.name, a.name_translations)); }, ExcelColumnType::Text,
       24.0, false},
      // The type as stored, in either language: the code a file read back or
      // matched against another export finds again.
      {text("menu.addonType", "Type"), [](const api::AddonItem& a) { return LooseValue(a.addon_type); },
       ExcelColumnType::Text, 16.0, false},
      {text("common.price", "Price"), [](const api::AddonItem& a) { return LooseValue(a.default_price); },
       ExcelColumnType::Money, 14.0, true},
      {text("common.status", "Status"), [&](const api::AddonItem& a) { return status(a.is_active); },
       ExcelColumnType::Text, 12.0, false},
  };
  const std::string addons_name = text("menu.addons", "Add-ons");
  c.sheets.push_back(ExcelSheet::of(addons_name, addons_name, addon_columns, addons, {}, true));
  return c;
}

Future<std::vector<api::MenuItemWithCosts>> fetch_menu_items(std::shared_ptr<api::DashboardApi> export_api,
                                                             const CatalogQuery& query) {
  // The facade pointer and the query are copied into the callback, so they last for as long as
  // pages are being asked for.
  return fetch_all_pages<api::MenuItemWithCosts>([export_api, query](int64_t offset, int limit) {
    // The list call counts pages from 1: offset 1000 with limit 500 asks for page 3. The division
    // fits only offsets that are multiples of limit.
    return export_api->menu()
        .list_menu_catalog(query.org_id, limit, query.category_id, query.search, offset / limit + 1, query.has_recipe)
        .then([](api::PaginatedMenuItems&& page) {
          return ExportPage<api::MenuItemWithCosts>{std::move(page.data), page.total};
        });
  });
}

}  // namespace palvo::app::menu

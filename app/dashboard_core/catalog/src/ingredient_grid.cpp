/*
 * Turns label blocks and ingredient lists into the QVariant maps a view reads. ingredient_options
 * makes the picker entries, and ingredient_grid_view takes such entries with the blocks and
 * returns columns, rows and the entries still free to add. The caller's functions supply the unit
 * words and the removable flag.
 */
#include "palvo/app/catalog/ingredient_grid.h"

#include <set>

namespace palvo::app::menu {

QVariantList ingredient_options(const std::vector<api::OrgIngredient>& ingredients,
                                const std::function<QString(const std::string& unit)>& unit_word,
                                const std::set<std::string>& exclude) {
  QVariantList out;
  for (const auto& i : ingredients) {
    // Inactive ingredients leave the choices, but a grid row that uses one still shows, because
    // rows come from the blocks.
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
    // Same block order as the columns, so cell n belongs to column n. A block without this
    // ingredient still adds an empty cell; skipping it would shift the later cells left.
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
    // Reads the id under the "value" key that ingredient_options writes, so the two must change
    // together.
    if (!used.contains(opt.toMap().value("value").toString().toStdString())) addable.push_back(opt);
  }
  return QVariantMap{{"columns", columns}, {"rows", rows}, {"addable", addable}};
}

}  // namespace palvo::app::menu

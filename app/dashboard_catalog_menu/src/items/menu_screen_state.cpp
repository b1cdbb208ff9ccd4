/*
 * Holds the open tab, filters, searches and page numbers of the menu items screen and keeps them
 * in a RememberedState. A setter drops a value that is unchanged, and an unknown name or a
 * negative page too, then hands its assignment to change(), which runs it through the store when
 * there is one and emits stateChanged once. values() and restore() are the two halves of the
 * stored form, so a key added to one belongs in the other. The first onScopeChanged() builds the
 * store; later ones tell it which part of the scope moved.
 */
#include "menu_screen_state.h"

namespace palvo::app::menu {

namespace {
enum class Tab { Items, Addons, Categories };
enum class Recipe { All, Missing, Has };
const std::vector<std::pair<Tab, std::string>> kTabs = {
    {Tab::Items, "items"}, {Tab::Addons, "addons"}, {Tab::Categories, "categories"}};
const std::vector<std::pair<Recipe, std::string>> kRecipes = {
    {Recipe::All, "all"}, {Recipe::Missing, "missing"}, {Recipe::Has, "has"}};
// A value the table lacks falls back to the first entry, so the default has to stand first in
// kTabs and kRecipes.
template <typename E>
std::string name_of(const std::vector<std::pair<E, std::string>>& named, E value) {
  for (const auto& [v, n] : named) {
    if (v == value) return n;
  }
  return named.front().second;
}
// Empty text from QML means no filter; as nullopt it compares equal to a filter that was never
// set.
std::optional<std::string> text_or_none(const QString& v) {
  return v.isEmpty() ? std::nullopt : std::optional<std::string>(v.toStdString());
}
}  // namespace

MenuScreenState::MenuScreenState(QObject* parent) : MenuScreenModel(parent) {}

MenuScreenState::~MenuScreenState() = default;

MemoValues MenuScreenState::values() const {
  MemoValues v;
  v["tab"] = tab_;
  if (category_) v["category"] = *category_;
  v["recipe"] = recipe_;
  if (addon_type_) v["addonType"] = *addon_type_;
  v["itemsPage"] = static_cast<int64_t>(items_page_);
  v["itemsSearch"] = items_search_;
  v["gridSearch"] = grid_search_;
  v["gridPage"] = static_cast<int64_t>(grid_page_);
  return v;
}

// Fills the members directly, not through the setters, so nothing goes back through change() and
// one stateChanged covers them all.
void MenuScreenState::restore(const DashMemo& memo) {
  tab_ = name_of(kTabs, memo.enum_or("tab", kTabs, Tab::Items));
  recipe_ = name_of(kRecipes, memo.enum_or("recipe", kRecipes, Recipe::All));
  category_ = memo.string("category");
  addon_type_ = memo.string("addonType");
  // A stored page of -3 becomes 0, the same floor that setItemsPage() keeps.
  items_page_ = static_cast<int>(std::max<int64_t>(0, memo.get_or<int64_t>("itemsPage", 0)));
  grid_page_ = static_cast<int>(std::max<int64_t>(0, memo.get_or<int64_t>("gridPage", 0)));
  items_search_ = memo.get_or<std::string>("itemsSearch", "");
  grid_search_ = memo.get_or<std::string>("gridSearch", "");
  emit stateChanged();
}

void MenuScreenState::onScopeChanged() {
  // A failed init leaves remembered_ null, so the next scope change comes through here and tries
  // again.
  if (!remembered_) {
    remembered_ = std::make_unique<RememberedState>(
        kMemoryKey, [this] { return values(); }, [this](const DashMemo& m) { restore(m); });
    scope_org_ = org();
    scope_branch_ = branch();
    try {
      remembered_->init(container()->read(dashListMemoryProvider));
    } catch (const std::exception&) {
      remembered_.reset();  // no memory: the screen works with its defaults
    }
    return;
  }
  // The organisation is tested first and the branch recorded with it, so a move of both is not
  // reported a second time as a branch change.
  if (org() != scope_org_) {
    scope_org_ = org();
    scope_branch_ = branch();
    remembered_->organisation_changed();
  } else if (branch() != scope_branch_) {
    scope_branch_ = branch();
    remembered_->branch_changed();
  }
}

void MenuScreenState::change(const std::function<void()>& apply) {
  if (remembered_) {
    remembered_->set_state(apply);
  } else {
    apply();
  }
  emit stateChanged();
}

void MenuScreenState::setTab(const QString& v) {
  const std::string t = v.toStdString();
  if (t == tab_ || std::none_of(kTabs.begin(), kTabs.end(), [&](const auto& e) { return e.second == t; })) return;
  change([&] { tab_ = t; });
}

void MenuScreenState::setCategory(const QString& v) {
  if (text_or_none(v) == category_) return;
  change([&] {
    category_ = text_or_none(v);
    // The old page belongs to the old result: with page 4 open, choosing a category shows page 0
    // within the same change.
    items_page_ = 0;
  });
}

void MenuScreenState::setRecipe(const QString& v) {
  const std::string r = v.toStdString();
  if (r == recipe_ || std::none_of(kRecipes.begin(), kRecipes.end(), [&](const auto& e) { return e.second == r; }))
    return;
  change([&] {
    recipe_ = r;
    items_page_ = 0;
  });
}

void MenuScreenState::setAddonType(const QString& v) {
  if (text_or_none(v) == addon_type_) return;
  change([&] {
    addon_type_ = text_or_none(v);
    grid_page_ = 0;
  });
}

void MenuScreenState::setItemsPage(int v) {
  if (v < 0 || v == items_page_) return;
  change([&] { items_page_ = v; });
}

void MenuScreenState::setItemsSearch(const QString& v) {
  // Trimming first makes "tea " after "tea" no change, so the page stays where it is.
  const std::string t = v.trimmed().toStdString();
  if (t == items_search_) return;
  change([&] {
    items_search_ = t;
    items_page_ = 0;
  });
}

void MenuScreenState::setGridSearch(const QString& v) {
  const std::string t = v.trimmed().toStdString();
  if (t == grid_search_) return;
  change([&] {
    grid_search_ = t;
    grid_page_ = 0;
  });
}

void MenuScreenState::setGridPage(int v) {
  if (v < 0 || v == grid_page_) return;
  change([&] { grid_page_ = v; });
}

}  // namespace palvo::app::menu

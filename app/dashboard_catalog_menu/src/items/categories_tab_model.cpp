/*
 * Shows the organisation's categories as searched pages or, while reordering, as one full list,
 * and writes edits and new orders. given_ keeps the last list read and order_ the one shown; move
 * changes order_ at once, and send_order writes it, one request at a time. in_flight_ keeps a
 * fresh read from replacing an order being saved, and order_pending_ marks moves made during a
 * request. With a share set, search and page changes go to it, and its queryChanged rebuilds the
 * rows here.
 */
#include "categories_tab_model.h"

#include "palvo/app/catalog/menu_text.h"
#include "shared/menu_controls.h"
#include "shared/menu_search.h"

#include <QVariantMap>

namespace palvo::app::menu {

namespace {
QVariantMap row_of(const api::Category& c, const std::string& shown) {
  QVariantMap m;
  m["id"] = QString::fromStdString(c.id);
  m["name"] = QString::fromStdString(c.name);
  m["shownName"] = QString::fromStdString(shown);
  m["isActive"] = c.is_active;
  m["imageUrl"] = QString::fromStdString(menu_image_url(c.image, c.image_url).value_or(""));
  return m;
}
}  // namespace

CategoriesTabModel::CategoriesTabModel(QObject* parent)
    : MenuScreenModel(parent), rows_({"id", "name", "shownName", "isActive", "imageUrl"}, "id", this) {
  // canReorder also depends on the permissions.
  connect(this, &ScreenModel::permissionsChanged, this, &CategoriesTabModel::rowsChanged);
}

void CategoriesTabModel::setReordering(bool on) {
  if (on == reordering_) return;
  reordering_ = on;
  // Rebuilt before the signal, so listeners find the rows of the new mode.
  rebuild_rows();
  emit reorderingChanged();
}

// The old connection is cut before the pointer changes, so only the current share triggers
// rebuilds. A null share is allowed; setSearch and setPage then use this model's own fields.
void CategoriesTabModel::setGridShare(ListScreenModel* share) {
  if (share == share_) return;
  disconnect(share_followed_);
  share_ = share;
  if (share_) {
    share_followed_ = connect(share_, &ListScreenModel::queryChanged, this, [this] {
      rebuild_rows();
      emit queryChanged();
    });
  }
  rebuild_rows();
  emit queryChanged();
}

void CategoriesTabModel::setSearch(const QString& text) {
  if (share_) {
    share_->setSearch(text);
    return;
  }
  if (text == search_) return;
  search_ = text;
  // The old page index belonged to the old matches, so a new search starts at the first page.
  page_ = 0;
  rebuild_rows();
  emit queryChanged();
}

void CategoriesTabModel::setPage(int index) {
  if (share_) {
    share_->setPage(index);
    return;
  }
  if (index == page_ || index < 0) return;
  page_ = index;
  rebuild_rows();
  emit queryChanged();
}

QString CategoriesTabModel::shownNameOf(const QString& id) const {
  for (const auto& c : order_) {
    if (QString::fromStdString(c.id) == id) return QString::fromStdString(translated_name(c.name, &c.name_translations, lang()));
  }
  return id;
}

void CategoriesTabModel::reload() {
  if (org().empty()) {
    show({});
    return;
  }
  watch(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    // Kept even while an order is being saved, so a failed save goes back to the newest list read.
    given_ = *v.value;
    // A new list replaces the order only while no reorder is being saved.
    if (!in_flight_) show(given_);
  });
}

void CategoriesTabModel::retry() {
  if (!org().empty()) container()->invalidate(menuCategoriesProvider, org());
}

void CategoriesTabModel::show(std::vector<api::Category> order) {
  order_ = std::move(order);
  rebuild_rows();
}

void CategoriesTabModel::rebuild_rows() {
  std::vector<QVariantMap> rows;
  if (reordering_) {
    // The reorder list holds every category: an order is only whole.
    rows.reserve(order_.size());
    for (const auto& c : order_) rows.push_back(row_of(c, translated_name(c.name, &c.name_translations, lang())));
    page_count_ = 1;
    shown_page_ = 0;
  } else {
    const std::string language = lang();
    const auto matches = search_rows<api::Category>(order_, search(), [&language](const api::Category& c) {
      return QString::fromStdString(c.name + " " + translated_name(c.name, &c.name_translations, language));
    });
    // A page past the last shows the last; the page asked for stays as it was.
    const ClientPage p = client_page(static_cast<int>(matches.size()), page());
    shown_page_ = p.index;
    page_count_ = p.count;
    for (int i = p.first; i < p.first + p.size; ++i) {
      const api::Category& c = *matches[static_cast<size_t>(i)];
      rows.push_back(row_of(c, translated_name(c.name, &c.name_translations, language)));
    }
  }
  rows_.setRows(std::move(rows));
  emit rowsChanged();
}

// Both positions index order_, the full list. They are sure to match the shown rows only while
// reordering, when nothing is searched or paged away.
void CategoriesTabModel::move(int from, int to) {
  const int n = static_cast<int>(order_.size());
  if (!can(caps::kCategoriesEdit) || from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  auto next = order_;
  auto moved = next[static_cast<size_t>(from)];
  // Position `to` is where the category ends up, counted after the removal: with A, B, C, D,
  // moving 0 to 2 leaves B, C, D and then gives B, C, A, D.
  next.erase(next.begin() + from);
  next.insert(next.begin() + to, std::move(moved));
  show(std::move(next));
  if (in_flight_) {
    order_pending_ = true;  // sent when the request in flight ends
    return;
  }
  send_order();
}

// Sends the whole order as it stands now. The ids are copied into the request, so later moves do
// not alter it; they set order_pending_ again.
void CategoriesTabModel::send_order() {
  in_flight_ = true;
  order_pending_ = false;
  emit committingChanged();
  api::ReorderCategoriesRequest body{.org_id = org()};
  for (const auto& c : order_) body.ordered_ids.push_back(c.id);
  // "Saved" is said once, after the last order the user made.
  write<std::vector<api::Category>>(
      [body](api::DashboardApi& a) { return a.menu().reorder_categories(body); }, catalog(),
      [this](const std::vector<api::Category>&) {
        // However many moves were made during the request, one more request carries them, since it
        // sends the latest order. in_flight_ stays true in between, so no read can slip in an
        // older order.
        if (order_pending_) {
          send_order();
          return;
        }
        in_flight_ = false;
        emit committingChanged();
        notify_success();
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        // The order shown goes back to the service's; later moves are dropped with it.
        in_flight_ = false;
        order_pending_ = false;
        emit committingChanged();
        show(given_);
      });
}

// Sends just the one named field; an unknown field or a name that is blank after trimming ends
// without a write.
void CategoriesTabModel::commit(const QString& id, const QString& field, const QVariant& value) {
  if (!can(caps::kCategoriesEdit)) return;
  api::UpdateCategoryRequest body;
  if (field == "name") {
    const std::string name = value.toString().trimmed().toStdString();
    if (name.empty()) return;
    body.name = name;
  } else if (field == "is_active") {
    body.is_active = value.toBool();
  } else {
    return;
  }
  const std::string category_id = id.toStdString();
  write<api::Category>([body, category_id](api::DashboardApi& a) { return a.menu().update_category(body, category_id); },
                       catalog());
}

void CategoriesTabModel::remove(const QString& id) {
  // Deleting has its own permission, apart from the one for editing and reordering.
  if (!can(caps::kCategoriesDelete)) return;
  const std::string category_id = id.toStdString();
  write<Done>([category_id](api::DashboardApi& a) { return a.menu().delete_category(category_id); }, catalog());
}

void CategoriesTabModel::warm() {
  if (org().empty() || !container()) return;
  warm_menu_tab(*container(), "categories", org(), branch(), CatalogQuery{.org_id = org()});
}

}  // namespace palvo::app::menu

/*
 * Keeps the item being edited in the "edit" parameter of the location. Changes are sent to the
 * router and come back through the location listener, which stores the location and calls
 * sync_edit().
 */
#include "palvo/app/scaffold/edit_list_screen_model.h"

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/routes.h"

namespace palvo::app {

EditListScreenModel::EditListScreenModel(std::string home, std::string memory_key, std::vector<ListFilter> filters,
                                         QList<QByteArray> fields, QByteArray id_field, QObject* parent)
    : ListScreenModel(std::move(memory_key), std::move(filters), std::move(fields), std::move(id_field), parent),
      home_(std::move(home)) {}

void EditListScreenModel::attached_once(Container& container) {
  ListScreenModel::attached_once(container);
  keep(container.listen(
      routerLocationProvider, std::string(),
      [this](const std::string& location) {
        location_ = location;
        sync_edit();
      },
      true));
}

std::optional<std::string> EditListScreenModel::edit_param() const { return Location::parse(location_).param("edit"); }

void EditListScreenModel::set_edit(const std::string& value) {
  if (!attached()) return;
  // The other parameters survive: from "?page=2&edit=5", the value "7" gives page=2 followed by
  // edit=7, and an empty value leaves just page=2.
  Location at = Location::parse(location_.empty() ? home_ : location_);
  Query kept;
  for (const auto& item : at.query) {
    if (item.first != "edit") kept.push_back(item);
  }
  if (!value.empty()) kept.emplace_back("edit", value);
  at.query = kept;
  // When go() succeeds, location_ is left for the listener to update.
  if (!container()->notifier(routerLocationProvider).go(at.str(false))) {
    // No router (a page shown on its own): follow the value directly.
    location_ = at.str(false);
    sync_edit();
  }
}

void EditListScreenModel::close_edit() {
  // Without an edit parameter there is nothing to remove, so no navigation is made.
  if (edit_param()) set_edit("");
}

}  // namespace palvo::app

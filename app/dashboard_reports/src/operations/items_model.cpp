/*
 * Fills two tables, the items sold and the add-ons sold, from two reads that share one key but
 * keep separate error and retry states. A reload empties both tables and then watches both
 * providers; each callback turns its rows into shown text and signals its own table. A change of
 * period asks for the reads again, and a retry invalidates one provider under the same key, so its
 * result comes back through the watch already in place.
 */
#include "operations/items_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/reports/fin_data.h"

namespace palvo::app::reports {

OpsItemsModel::OpsItemsModel(QObject* parent)
    : ScreenModel(parent),
      items_({"id", "name", "total"}, "id", this),
      addons_({"id", "name", "sold", "revenue"}, "id", this) {
  use_failure_words(ops_error_text);
}

void OpsItemsModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

// Builds "from\nid\nto", the form range_parts_of splits; a different order would put the branch id
// where a date is expected. Without a container the key is empty.
std::string OpsItemsModel::key() const {
  if (!container()) return {};
  const PeriodRange range = container()->read(periodRangeProvider);
  return range.from + "\n" + (branch().empty() ? std::string(kAllBranches) : branch()) + "\n" + range.to;
}

// The old rows and errors go before the new watches start, so figures of the last scope do not
// stand under the new one. Without an organisation both tables stay empty and nothing is read.
void OpsItemsModel::reload() {
  has_items_ = has_addons_ = false;
  items_retrying_ = addons_retrying_ = false;
  items_error_.clear();
  addons_error_.clear();
  items_.setRows({});
  addons_.setRows({});
  emit_once_read(&OpsItemsModel::itemsChanged);
  emit_once_read(&OpsItemsModel::addonsChanged);
  if (org().empty()) return;
  const std::string k = key();
  watch(opsItemsProvider, k, [this](const AsyncValue<std::vector<api::CombinedItemSalesRow>>& v) {
    // The error of the last failure is left in place while loading, and that is what tells a retry
    // from a first read: after reload() the error is empty, so the first load does not count as a
    // retry.
    items_retrying_ = v.is_loading() && !items_error_.isEmpty();
    // A value is looked at before an error, so when both are present the rows are shown and the
    // error text is cleared.
    if (v.has_value()) {
      const DashFormat f = container()->read(formatProvider);
      std::vector<QVariantMap> rows;
      for (const auto& i : *v.value) {
        rows.push_back({{"id", QString::fromStdString(i.item_id)},
                        {"name", QString::fromStdString(ops_name(i.item_name, i.item_name_translations, lang()))},
                        {"total", QString::fromStdString(ops_num(f, static_cast<double>(i.total_qty)))}});
      }
      items_.setRows(std::move(rows));
      has_items_ = true;
      items_error_.clear();
    } else if (v.has_error()) {
      items_error_ = error_text(v.error);
    }
    emit_once_read(&OpsItemsModel::itemsChanged);
  });
  watch(opsAddonsProvider, k, [this](const AsyncValue<std::vector<api::AddonSalesRow>>& v) {
    addons_retrying_ = v.is_loading() && !addons_error_.isEmpty();
    if (v.has_value()) {
      const DashFormat f = container()->read(formatProvider);
      std::vector<QVariantMap> rows;
      for (const auto& a : *v.value) {
        rows.push_back({{"id", QString::fromStdString(a.addon_item_id)},
                        {"name", QString::fromStdString(ops_name(a.addon_name, a.addon_name_translations, lang()))},
                        {"sold", QString::fromStdString(ops_num(f, static_cast<double>(a.quantity_sold)))},
                        {"revenue", QString::fromStdString(f.fmt_money(static_cast<double>(a.revenue)))}});
      }
      addons_.setRows(std::move(rows));
      has_addons_ = true;
      addons_error_.clear();
    } else if (v.has_error()) {
      addons_error_ = error_text(v.error);
    }
    emit_once_read(&OpsItemsModel::addonsChanged);
  });
}

void OpsItemsModel::retryItems() {
  if (container() && !org().empty()) container()->invalidate(opsItemsProvider, key());
}

void OpsItemsModel::retryAddons() {
  if (container() && !org().empty()) container()->invalidate(opsAddonsProvider, key());
}

}  // namespace palvo::app::reports

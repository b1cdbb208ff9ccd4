/*
 * Turns pasted cell texts into menu items. paste_row_error() judges a row with the same price and
 * category readers that create_pasted_item() uses to build its request, so a row that passes the
 * check can also be sent. run_bulk() runs a task over the rows through a shared BulkRun: a few
 * chains of work() each take the next row when their last one ends, and the last chain to find no
 * rows left completes the outcome.
 */
#include "items_bulk.h"

#include "palvo/app/catalog/menu_text.h"

#include <QString>

#include <cmath>
#include <stdexcept>

namespace palvo::app::menu {

namespace {
std::string cell(const PasteRow& row, const char* key) {
  const auto it = row.find(key);
  return it == row.end() ? std::string() : it->second;
}
// A name as rows are matched by: trimmed of any white space (a no-break space
// pasted from a sheet too) and case-folded in full, so "CRÈME" finds "crème".
std::string folded(const std::string& s) { return QString::fromStdString(s).trimmed().toCaseFolded().toStdString(); }

// Shared by the chains of one run and kept alive by their callbacks. cursor is the next row to
// take; running counts the chains that have not yet found the rows used up.
struct BulkRun {
  std::vector<PasteRow> rows;
  std::function<Future<Done>(const PasteRow&)> task;
  size_t cursor = 0;
  int running = 0;
  BulkOutcome outcome;
  Promise<BulkOutcome> done;
};

void work(const std::shared_ptr<BulkRun>& run) {
  if (run->cursor >= run->rows.size()) {
    // Only the last chain completes the promise, so a slow row in another chain is in the outcome
    // by then.
    if (--run->running == 0) run->done.complete(run->outcome);
    return;
  }
  const PasteRow row = run->rows[run->cursor++];
  Future<Done> f;
  try {
    // A task that throws instead of returning a future counts as a failed row, and the chain goes
    // on.
    f = run->task(row);
  } catch (...) {
    f = Future<Done>::failed(std::current_exception());
  }
  f.on_complete([run, row](const Future<Done>& r) {
    (r.has_error() ? run->outcome.failed : run->outcome.ok).push_back(row);
    work(run);
  });
}
}  // namespace

std::optional<int64_t> paste_price_piastres(const PasteRow& row) {
  const std::string text = cell(row, "base_price");
  // The number the cell starts with: a price list copied from a sheet
  // formatted as currency ("12.5 EGP") keeps its rows.
  const double x = js_parse_float(text);
  if (std::isnan(x) || std::isinf(x) || x < 0) return std::nullopt;
  // Read from the decimal text itself, and refused past what piastres hold.
  return egp_text_to_piastres(text);
}

std::optional<std::string> paste_category_id(const PasteRow& row, const std::vector<api::Category>& categories) {
  const std::string want = folded(cell(row, "category"));
  for (const auto& c : categories) {
    // When two category names fold alike, the first in the list wins.
    if (folded(c.name) == want) return c.id;
  }
  return std::nullopt;
}

std::optional<std::string> paste_row_error(const PasteRow& row, const std::vector<api::Category>& categories) {
  if (folded(cell(row, "name")).empty()) return "menu.grid.nameRequired";
  // Tests whether there is a price, not its value, so a price of 0 is accepted.
  if (!paste_price_piastres(row)) return "menu.grid.priceInvalid";
  if (!paste_category_id(row, categories)) return "menu.grid.categoryUnknown";
  return std::nullopt;
}

Future<BulkOutcome> run_bulk(std::vector<PasteRow> rows, std::function<Future<Done>(const PasteRow&)> task) {
  auto run = std::make_shared<BulkRun>();
  run->rows = std::move(rows);
  run->task = std::move(task);
  // An empty list still gets one chain, which takes running from 1 to 0 and completes an empty
  // outcome. With 6 rows, 4 chains start, and the last 2 rows go to whichever chains are free
  // first.
  const int workers = run->rows.empty() ? 1 : std::min<int>(kBulkWorkers, static_cast<int>(run->rows.size()));
  // Set in full before the first chain starts: tasks that end at once could otherwise bring the
  // count to zero early.
  run->running = workers;
  auto result = run->done.future();
  for (int i = 0; i < workers; ++i) work(run);
  return result;
}

Future<Done> create_pasted_item(api::DashboardApi& api, const std::string& org_id,
                                const std::vector<api::Category>& categories, const PasteRow& row) {
  const auto category = paste_category_id(row, categories);
  const auto price = paste_price_piastres(row);
  if (!category || !price) {
    return Future<Done>::failed_with(std::runtime_error("category: " + cell(row, "category")));
  }
  api::CreateMenuItemRequest body{.base_price = *price,
                                  .category_id = category,
                                  .name = cell(row, "name"),
                                  .org_id = org_id,
                                  .explicit_nulls = {"description"}};
  if (const std::string d = cell(row, "description"); !d.empty()) body.description = d;
  return api.menu().create_menu_item(body).then([](const api::MenuItemFull&) {});
}

}  // namespace palvo::app::menu

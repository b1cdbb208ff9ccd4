#pragma once
// Exports: screens describe a list once, as sheets of typed columns over their
// rows; DashExporter turns the description into a workbook specification (the
// native writer builds the xlsx) or into CSV text, and saves the file where the
// user chooses. UI thread only; every step is an asynchronous continuation on
// the event loop.

#include "palvo/app/export/gateways.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/i18n/translator.h"
#include "palvo/api/api_model.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/state/future.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace palvo::app {

enum class ExcelColumnType { Money, MoneyRaw, Number, Integer, Percent, Date, DateTime, Bool, Text };

// What a column is, apart from how its value is read from a row.
struct ExcelColumnSpecIn {
  std::string header;
  std::optional<ExcelColumnType> type;
  std::optional<double> width;  // 20 when absent
  bool sum = false;             // totalled in the totals row
};

template <typename Row>
struct ExcelColumn {
  std::string header;
  std::function<LooseValue(const Row&)> value;
  std::optional<ExcelColumnType> type;
  std::optional<double> width;
  bool sum = false;
};

struct ExcelStat {
  std::string label;
  std::variant<double, std::string> value;  // money in currency units, not piastres
  std::string kind;                         // "money", "number", anything else: no number format
};

// A sheet over rows already read into values, one per column.
struct ExcelSheet {
  std::string name;
  std::string title;
  std::optional<std::string> subtitle;
  std::vector<ExcelColumnSpecIn> columns;
  std::vector<std::vector<LooseValue>> raw_rows;
  std::vector<ExcelStat> stats;
  bool totals = false;
  // Cells that read as a text of their own, by row and column: a figure the
  // screen marks as incomplete ("≥ EGP 4,928.25", a cost known only as its
  // lower bound) is written as the screen shows it, a text cell in its typed
  // column, which the totals row's sum leaves out.
  std::map<std::pair<size_t, size_t>, std::string> shown_texts;

  size_t row_count() const { return raw_rows.size(); }
  const std::string* shown_text(size_t row, size_t column) const {
    const auto it = shown_texts.find({row, column});
    return it == shown_texts.end() ? nullptr : &it->second;
  }
  std::vector<std::optional<ExcelColumnType>> column_types() const;

  template <typename Row>
  static ExcelSheet of(std::string name, std::string title, const std::vector<ExcelColumn<Row>>& columns,
                       const std::vector<Row>& rows, std::vector<ExcelStat> stats = {}, bool totals = false,
                       std::optional<std::string> subtitle = std::nullopt) {
    ExcelSheet s;
    s.name = std::move(name);
    s.title = std::move(title);
    s.subtitle = std::move(subtitle);
    s.stats = std::move(stats);
    s.totals = totals;
    for (const auto& c : columns) s.columns.push_back({c.header, c.type, c.width, c.sum});
    for (const auto& row : rows) {
      std::vector<LooseValue> values;
      values.reserve(columns.size());
      for (const auto& c : columns) values.push_back(c.value(row));
      s.raw_rows.push_back(std::move(values));
    }
    return s;
  }
};

struct ExcelConfig {
  std::string file_base_name;  // "Palvo-Menu"
  std::vector<ExcelSheet> sheets;
  std::optional<std::string> subtitle;
  std::optional<std::string> logo_url;
};

// How an export ended. A save dialog closed without saving is Done with no
// path, and has no message: nothing was exported, so nothing is announced.
struct ExportOutcome {
  enum class Kind { Nothing, Done, Failed };
  Kind kind = Kind::Nothing;
  int64_t rows = 0;
  std::optional<std::string> path;
  std::exception_ptr error;

  bool cancelled() const { return kind == Kind::Done && !path; }
  // The toast text; none for a cancelled save.
  std::optional<std::string> message(const Translator& t) const;
};

class ExportTooLargeError : public std::runtime_error {
 public:
  explicit ExportTooLargeError(int64_t rows);
  int64_t rows() const { return rows_; }
  std::string message(const Translator& t) const;

 private:
  int64_t rows_;
};

inline constexpr int64_t kExportMaxRows = 50'000;
inline constexpr int kExportPageSize = 500;

// A figure rounded to at most `places` decimals as the screens round it
// (half away from zero on its decimal digits), for a cell that holds what
// the screen shows: 1.7083333333333333, shown "1.7", is written 1.7. Not a
// number and the infinities are returned as they are.
double shown_figure(double value, int places);

std::optional<std::string> excel_num_fmt(std::optional<ExcelColumnType> type);
std::string clean_sheet_name(const std::string& name);
// 0 "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA".
std::string column_letter(size_t index);
SheetCell excel_cell_value(const LooseValue& v, std::optional<ExcelColumnType> type, const ZoneRules& rules,
                           const std::string& zone);
// A CSV field: quoted when it holds a double quote, a comma or a line feed.
std::string csv_cell(const std::string& text);

class DashExporter {
 public:
  DashExporter(std::shared_ptr<ExportGateway> exports, std::shared_ptr<FileGateway> files, DashFormat format,
               Translator t, DashFormat::NowFn clock = {});

  Future<ExportOutcome> export_to_excel(const ExcelConfig& config) const;
  Future<ExportOutcome> export_to_csv(const ExcelConfig& config) const;
  // The first sheet as CSV (CR LF between lines, none after the last).
  std::string csv_text(const ExcelConfig& config) const;
  WorkbookSpec workbook_spec(const ExcelConfig& config) const;

 private:
  SheetSpec sheet_spec(const ExcelSheet& sheet, const std::optional<std::string>& subtitle) const;
  std::string stamp() const;
  Instant now() const;

  std::shared_ptr<ExportGateway> exports_;
  std::shared_ptr<FileGateway> files_;
  DashFormat format_;
  Translator t_;
  DashFormat::NowFn clock_;
};

template <typename T>
struct ExportPage {
  std::vector<T> items;
  std::optional<int64_t> total;
};

namespace detail {
template <typename T>
struct PageLoop : std::enable_shared_from_this<PageLoop<T>> {
  std::function<Future<ExportPage<T>>(int64_t offset, int limit)> fetch;
  Promise<std::vector<T>> promise;
  std::vector<T> items;

  void run(int64_t offset) {
    auto self = this->shared_from_this();
    Future<ExportPage<T>> page;
    try {
      page = fetch(offset, kExportPageSize);
    } catch (...) {
      promise.fail(std::current_exception());
      return;
    }
    // Each page's rows are moved onto the collected list when nothing else
    // holds the page.
    std::move(page)
        .then([self, offset](ExportPage<T>&& got) { self->add(std::move(got), offset); })
        .on_complete([self](const Future<Done>& done) {
          if (done.has_error()) self->promise.fail(done.error());
        });
  }

  void add(ExportPage<T>&& got, int64_t offset) {
    if (got.total && *got.total > kExportMaxRows) throw ExportTooLargeError(*got.total);
    const bool empty = got.items.empty();
    const auto added = static_cast<int64_t>(got.items.size());
    // Room for every row once the total is known, so rows are not moved again as the list grows.
    if (got.total && *got.total > static_cast<int64_t>(items.capacity())) {
      items.reserve(static_cast<size_t>(*got.total));
    }
    if (items.empty() && got.items.size() >= items.capacity()) {
      items = std::move(got.items);
    } else {
      items.insert(items.end(), std::make_move_iterator(got.items.begin()), std::make_move_iterator(got.items.end()));
    }
    const auto count = static_cast<int64_t>(items.size());
    if (empty || (got.total && count >= *got.total)) {
      promise.complete(std::move(items));
      return;
    }
    if (count > kExportMaxRows) throw ExportTooLargeError(count);
    run(offset + added);
  }
};
}  // namespace detail

// Fetches pages of 500, one after the other, until a page is empty or the
// stated total is reached; refuses exports of more than 50,000 rows with
// ExportTooLargeError (exactly 50,000 are allowed).
template <typename T>
Future<std::vector<T>> fetch_all_pages(std::function<Future<ExportPage<T>>(int64_t offset, int limit)> fetch) {
  auto loop = std::make_shared<detail::PageLoop<T>>();
  loop->fetch = std::move(fetch);
  auto result = loop->promise.future();
  loop->run(0);
  return result;
}

// A transport whose every request carries "X-Palvo-Export: 1" (replacing a
// header of the same name), so that the native answer cache never keeps it.
std::shared_ptr<ApiTransport> export_transport(std::shared_ptr<ApiTransport> inner);

// A second facade for exports: every request and stream of its clients goes
// through export_transport over `inner`.
std::shared_ptr<palvo::api::DashboardApi> api_with_headers(std::shared_ptr<ApiTransport> inner);

}  // namespace palvo::app

/*
 * Computes what a table shows without touching any item: column widths, search matches, sort
 * order, page slices, phone card roles and the remembered settings. The functions share no state
 * and work from their arguments alone. Widths take two steps: columnWidths() divides the available
 * space, then widthsInView() widens columns when the row overflows. Sorting goes through
 * naturalCompare(), and encodeTableMemory() and decodeTableMemory() have to agree on their key
 * names and value types.
 */
#include "palvo/app/kit/kit_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace palvo::kit {

double reservedWidth(const std::vector<TableColumnSize>& visible, std::optional<double> trailingWidth) {
  // The 16 is the same row inset that widthsInView() takes off, so the two must change together.
  double reserved = 16 + trailingWidth.value_or(0);
  for (const auto& c : visible) {
    if (c.width) reserved += *c.width;
  }
  return reserved;
}

// Flexible columns share what the fixed ones leave, but none goes below its minimum. With 416
// available and two columns of flex 1 with minimums 300 and 50, 400 remains and each share is 200;
// the first is pinned at 300, and the next pass gives the second the remaining 100.
std::vector<double> columnWidths(const std::vector<TableColumnSize>& visible, double available,
                                 std::optional<double> trailingWidth) {
  std::vector<double> widths(visible.size(), 0);
  std::vector<size_t> open;
  for (size_t i = 0; i < visible.size(); ++i) {
    if (visible[i].width) widths[i] = *visible[i].width;
    else open.push_back(i);
  }
  double remaining = available - reservedWidth(visible, trailingWidth);
  // Each pass either ends the loop or removes at least one column, so it terminates. When the
  // minimums exceed the space, the row simply comes out wider than the table.
  while (!open.empty()) {
    double sum = 0;
    // A flex below 1 counts as 1, which keeps the divisor above zero.
    for (size_t i : open) sum += std::max(visible[i].flex, 1);
    std::vector<size_t> narrow;
    for (size_t i : open) {
      const double share = remaining * std::max(visible[i].flex, 1) / sum;
      if (share < visible[i].minWidth) narrow.push_back(i);
    }
    if (narrow.empty()) {
      for (size_t i : open) widths[i] = remaining * std::max(visible[i].flex, 1) / sum;
      break;
    }
    for (size_t i : narrow) {
      widths[i] = visible[i].minWidth;
      remaining -= visible[i].minWidth;
      open.erase(std::find(open.begin(), open.end(), i));
    }
  }
  return widths;
}

std::vector<double> widthsInView(const std::vector<TableColumnSize>& visible, std::vector<double> widths,
                                 double available, std::optional<double> trailingWidth) {
  // The grid's view is the table less the row's inset on each side.
  const double view = available - 16;
  const double row = std::accumulate(widths.begin(), widths.end(), 0.0) + trailingWidth.value_or(0);
  // The half pixel absorbs rounding, so a row that fits exactly is not treated as overflowing.
  if (row <= view + 0.5) return widths;
  double shown = 0;
  size_t whole = 0;
  while (whole < widths.size() && shown + widths[whole] <= view + 0.5) shown += widths[whole++];
  // Every column whole and only the row's actions past the edge: they stay
  // where they stand, partly in sight, rather than pushed out of it.
  if (whole == widths.size()) return widths;
  // The next column starts a pixel past the edge, inside the last whole
  // column's padding: one starting on the edge itself keeps Qt's table view
  // loading and unloading it without end.
  const double room = view - shown + 1;
  // Only flexible columns that are wholly in view grow. With a view of 300 and three equal columns
  // of 120, two are whole and the room is 300 - 240 + 1 = 61; each becomes 150.5 and the third
  // starts at 301.
  int flexes = 0;
  for (size_t i = 0; i < whole; ++i)
    if (!visible[i].width) flexes += std::max(visible[i].flex, 1);
  if (room <= 0 || flexes == 0) return widths;
  for (size_t i = 0; i < whole; ++i)
    if (!visible[i].width) widths[i] += room * std::max(visible[i].flex, 1) / flexes;
  return widths;
}

bool rowMatches(const QStringList& searchableTexts, const QString& query) {
  QStringList lowered;
  lowered.reserve(searchableTexts.size());
  for (const auto& t : searchableTexts) lowered << t.toLower();
  return loweredRowMatches(lowered, query.trimmed().toLower());
}

// Both arguments must already be in lower case, because contains() is case sensitive here. The
// query has to lie within one text; it is not matched across columns.
bool loweredRowMatches(const QStringList& loweredTexts, const QString& loweredQuery) {
  if (loweredQuery.isEmpty()) return true;
  return std::any_of(loweredTexts.begin(), loweredTexts.end(), [&](const QString& t) { return t.contains(loweredQuery); });
}

namespace {
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
QChar asciiLower(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }
}  // namespace

// Orders text with ASCII letters compared without case and digit runs compared by value. "Item 9"
// comes before "item 10", since the letters match and one digit is fewer than two; "007" and "7"
// compare as equal.
int naturalCompare(const QString& a, const QString& b) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
      qsizetype ei = i;
      qsizetype ej = j;
      while (ei < a.size() && isAsciiDigit(a[ei])) ++ei;
      while (ej < b.size() && isAsciiDigit(b[ej])) ++ej;
      // Compare by value without converting: skip leading zeros, then length, then digits.
      qsizetype si = i;
      qsizetype sj = j;
      while (si < ei - 1 && a[si] == u'0') ++si;
      while (sj < ej - 1 && b[sj] == u'0') ++sj;
      // Without leading zeros the longer run is the larger number, so runs of any length compare
      // without overflow.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (; si < ei; ++si, ++sj) {
        if (a[si] != b[sj]) return a[si] < b[sj] ? -1 : 1;
      }
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = asciiLower(a[i]);
    const QChar cb = asciiLower(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Repeated choices of one column alternate between ascending and descending; another column starts
// ascending.
TableSort nextSort(const std::optional<TableSort>& current, const QString& column) {
  if (current && current->column == column && !current->descending) return {column, true};
  return {column, false};
}

std::vector<int> sortedOrder(const std::vector<std::optional<QString>>& values, bool descending) {
  std::vector<int> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  // Descending flips the comparison instead of reversing the result, so equal values keep their
  // original row order in both directions.
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    const auto& a = values[static_cast<size_t>(x)];
    const auto& b = values[static_cast<size_t>(y)];
    // Missing values go last in both directions. Two missing ones must count as equal, or the
    // comparison would break the ordering std::stable_sort requires.
    if (!a || !b) return a.has_value() && !b.has_value();
    const int c = naturalCompare(*a, *b);
    return descending ? c > 0 : c < 0;
  });
  return order;
}

TablePage tablePage(PagingMode mode, int rowCount, int pageSize, int statePage, std::optional<int> serverPage,
                    std::optional<int> serverPageCount) {
  TablePage p;
  switch (mode) {
    case PagingMode::LoadMore:
      p.pageCount = 0;
      p.count = rowCount;
      return p;
    case PagingMode::Server:
      // The rows at hand are already the server's page, so its number is passed through unclamped
      // and the count covers them all.
      p.page = serverPage.value_or(0);
      p.pageCount = serverPageCount.value_or(1);
      p.count = rowCount;
      return p;
    case PagingMode::Client: {
      const int size = std::max(1, pageSize);
      // With 23 rows, a size of 10 and a stored page of 7, there are 3 pages, the page is clamped
      // to 2, and it starts at row 20 with 3 rows. No rows still give one empty page.
      p.pageCount = std::max(1, (rowCount + size - 1) / size);
      p.page = std::clamp(statePage, 0, p.pageCount - 1);
      p.first = p.page * size;
      p.count = std::clamp(rowCount - p.first, 0, size);
      return p;
    }
  }
  return p;
}

int skeletonRows(int pageSize) { return std::clamp(pageSize, 0, 6); }

double skeletonBarWidth(double columnWidth, bool firstColumn) {
  // A column 200 wide gives a bar of 132 if it is first and 88 otherwise; one of 24 or less gives
  // 0.
  return std::clamp((columnWidth - 24) * (firstColumn ? 0.75 : 0.5), 0.0, 160.0);
}

PhoneRole parsePhoneRole(const QString& text) {
  if (text == u"title") return PhoneRole::Title;
  if (text == u"hidden") return PhoneRole::Hidden;
  return PhoneRole::Auto;
}

PhoneCardLayout phoneCardLayout(const std::vector<PhoneRole>& roles) {
  PhoneCardLayout layout;
  for (size_t i = 0; i < roles.size(); ++i) {
    if (roles[i] == PhoneRole::Title) {
      layout.title = static_cast<int>(i);
      break;
    }
  }
  // Without an explicit title the first column not hidden takes the role. If all are hidden, the
  // title stays unset and there are no details; a second explicit title ends up among the details.
  if (!layout.title) {
    for (size_t i = 0; i < roles.size(); ++i) {
      if (roles[i] != PhoneRole::Hidden) {
        layout.title = static_cast<int>(i);
        break;
      }
    }
  }
  for (size_t i = 0; i < roles.size(); ++i) {
    if (roles[i] != PhoneRole::Hidden && static_cast<int>(i) != layout.title) layout.details.push_back(static_cast<int>(i));
  }
  return layout;
}

// The ids are joined in order, so adding, removing or reordering columns leads to a different key.
std::string tableMemoryKey(const QStringList& columnIds) {
  return "dash.table:" + columnIds.join(u',').toStdString();
}

app::MemoValues encodeTableMemory(const TableMemory& m) {
  app::MemoValues v;
  // MemoValues holds scalars: the hidden ids travel joined by newlines, which
  // column ids never contain.
  v["hidden"] = m.hidden.join(u'\n').toStdString();
  v["query"] = m.query.toStdString();
  v["page"] = static_cast<int64_t>(m.page);
  if (m.sort) {
    v["sort"] = m.sort->column.toStdString();
    v["desc"] = m.sort->descending;
  }
  return v;
}

TableMemory decodeTableMemory(const app::MemoValues& values, const QStringList& columnIds) {
  TableMemory m;
  const app::DashMemo memo(values, true);
  if (auto hidden = memo.get<std::string>("hidden")) {
    const QString all = QString::fromStdString(*hidden);
    // Splitting an empty string would yield one empty id, so nothing hidden has to be handled
    // apart.
    if (!all.isEmpty()) m.hidden = all.split(u'\n');
  }
  if (auto q = memo.get<std::string>("query")) m.query = QString::fromStdString(*q);
  // The bounds keep the narrowing cast within int; a page outside them leaves the default.
  if (auto page = memo.get<int64_t>("page"); page && *page > 0 && *page < (1 << 30)) m.page = static_cast<int>(*page);
  if (auto sort = memo.get<std::string>("sort")) {
    const QString id = QString::fromStdString(*sort);
    // A remembered sort on a column that is gone is dropped, while the hidden ids are taken
    // without that check.
    if (columnIds.contains(id)) m.sort = TableSort{id, memo.get_or<bool>("desc", false)};
  }
  return m;
}

}  // namespace palvo::kit

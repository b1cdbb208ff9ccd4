#pragma once
// The data table's decisions that are not drawing: column widths, search,
// natural-order sorting, paging and its remembered record. Pure functions;
// safe from any thread.

#include "palvo/app/listmem/list_memory.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace palvo::kit {

struct TableColumnSize {
  std::optional<double> width;  // fixed; none makes the column flexible
  int flex = 1;
  double minWidth = 0;
};

// The row's horizontal inset (8 on each side) plus the trailing slot.
double reservedWidth(const std::vector<TableColumnSize>& visible, std::optional<double> trailingWidth);
// Widths of the visible columns on `available` pixels: fixed widths first,
// then the free width shared by flex, columns whose share falls below their
// minimum taken out at their minimum until every share fits.
std::vector<double> columnWidths(const std::vector<TableColumnSize>& visible, double available,
                                 std::optional<double> trailingWidth);
// The widths a grid wider than its view is laid out with: `widths` (of
// columnWidths), with the flexible columns among those that fit in the view
// from the row's start widened by flex into the room the view has left after
// them, so the next column starts at the view's edge (a pixel past it, in the
// last whole column's padding). At the row's start the
// view then shows no column cut through (a status pill cut to its first
// letter): the rest lie a sideways scroll away, whole. Every column keeps at
// least its minimum; a grid that fits, or whose columns all fit with only the
// trailing slot (the row's actions) past the edge, keeps `widths` as they are.
std::vector<double> widthsInView(const std::vector<TableColumnSize>& visible, std::vector<double> widths,
                                 double available, std::optional<double> trailingWidth);

// True when the trimmed, lower-cased query is empty or is contained in the
// lower-cased text of one of the searchable cells.
bool rowMatches(const QStringList& searchableTexts, const QString& query);
// The same over texts and a query already trimmed and lower-cased (a table
// keeps its rows' texts that way between keys).
bool loweredRowMatches(const QStringList& loweredTexts, const QString& loweredQuery);

// ASCII case-insensitive order with runs of digits compared by value.
int naturalCompare(const QString& a, const QString& b);

struct TableSort {
  QString column;
  bool descending = false;
  bool operator==(const TableSort&) const = default;
};
// Descending when the current sort is ascending on that column, else ascending.
TableSort nextSort(const std::optional<TableSort>& current, const QString& column);
// Row indices in sorted order: missing values (none) after all others in
// either direction; the order of equal values is kept.
std::vector<int> sortedOrder(const std::vector<std::optional<QString>>& values, bool descending);

struct TablePage {
  int page = 0;
  int pageCount = 1;
  int first = 0;  // index of the first shown row among the searched rows
  int count = 0;  // rows shown
};
enum class PagingMode { Client, Server, LoadMore };
TablePage tablePage(PagingMode mode, int rowCount, int pageSize, int statePage, std::optional<int> serverPage,
                    std::optional<int> serverPageCount);
// Skeleton rows while loading: the lesser of the page size and 6.
int skeletonRows(int pageSize);
// The placeholder bar of a skeleton cell `columnWidth` wide (12 px padding on
// each side): three quarters of the inner width in the first column, half in
// the others, at most 160 and never below 0.
double skeletonBarWidth(double columnWidth, bool firstColumn);

// Where a column goes on a phone card.
enum class PhoneRole { Auto, Title, Hidden };
PhoneRole parsePhoneRole(const QString& text);
struct PhoneCardLayout {
  std::optional<int> title;  // index among the given columns
  std::vector<int> details;  // the other shown columns, in order
};
// The title is the first column marked title, else the first column not
// hidden from cards; the details are the other columns not hidden, in order.
PhoneCardLayout phoneCardLayout(const std::vector<PhoneRole>& roles);

// The record remembered per page under "dash.table:" + the column ids.
struct TableMemory {
  QStringList hidden;
  QString query;
  int page = 0;
  std::optional<TableSort> sort;
};
std::string tableMemoryKey(const QStringList& columnIds);
app::MemoValues encodeTableMemory(const TableMemory& memory);
// What a restore takes from a stored record; a sort must name one of the columns.
TableMemory decodeTableMemory(const app::MemoValues& values, const QStringList& columnIds);

}  // namespace palvo::kit

/*
 * Turns a list-like source model into the rows and columns a grid shows: it searches, sorts and
 * pages the source's rows and maps each shown row back to its source row. Setters and source
 * signals lead to recompute(), which rebuilds the visible columns, the matching rows and the
 * current page, then resets the grid or refreshes its cells in place. Columns are parsed once into
 * parsed_, and the cell queries read that by logical column. Layout waits for componentComplete(),
 * which first restores the remembered search, sort, hidden columns and page. User actions write
 * these back through remember(). Row labels, records, search texts and sort keys are read on
 * demand and dropped when the rows change.
 */
#include "table_model.h"

#include "palvo/app/scaffold/app_services.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <numeric>

namespace palvo::kit {

DashTableModel::DashTableModel(QObject* parent) : QAbstractTableModel(parent) {}

DashTableModel::~DashTableModel() {
  for (auto& c : source_connections_) disconnect(c);
}

// Counts the rows of the shown page, not of the source or of the whole search. A valid parent has
// no children, as a table is flat.
int DashTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_page_.count; }

int DashTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

QVariant DashTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_page_.count || index.column() >= columnCount()) return {};
  const int src = sourceRow(index.row());
  // Mirroring turns the view's columns into reading order: with 4 columns the view's column 0 is
  // logical column 3. The rest of the class speaks of logical columns, so this is where the turn
  // is made.
  const int logical = mirrored_ ? columnCount() - 1 - index.column() : index.column();
  const Column& c = parsed_[static_cast<size_t>(visible_[static_cast<size_t>(logical)])];
  switch (role) {
    case Qt::DisplayRole: return cellText(src, c);
    case Qt::UserRole + 1: return src;
    case Qt::UserRole + 2: return c.numeric;
    case Qt::UserRole + 3: return c.id;
    case Qt::UserRole + 4: return index.row();
    case Qt::UserRole + 5: return logical;
    default: return {};
  }
}

// The names are those of the cell's required properties, which the grid fills by name, and the
// numbers must stay in step with the cases in data().
QHash<int, QByteArray> DashTableModel::roleNames() const {
  return {{Qt::DisplayRole, "display"},
          {Qt::UserRole + 1, "sourceRow"},
          {Qt::UserRole + 2, "numeric"},
          {Qt::UserRole + 3, "columnId"},
          {Qt::UserRole + 4, "shownRow"},
          {Qt::UserRole + 5, "logicalColumn"}};
}

void DashTableModel::setMirrored(bool on) {
  if (on == mirrored_) return;
  mirrored_ = on;
  // The cells keep their places and take other columns' values: a reset
  // here would leave the view's earlier cells standing beside the new ones.
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit mirroredChanged();
}

void DashTableModel::setCellViews(const QJSValue& views) {
  // Strict equality of objects is identity, so a newly built object holding the same views counts
  // as a change and recasts the cells.
  if (views.strictlyEquals(cell_views_)) return;
  cell_views_ = views;
  emit cellsChanged();
}

void DashTableModel::setTrailing(QQmlComponent* slot) {
  if (slot == trailing_) return;
  trailing_ = slot;
  emit cellsChanged();
}

void DashTableModel::setTrailingWidth(double width) {
  if (width == trailing_width_) return;
  trailing_width_ = width;
  emit cellsChanged();
}

void DashTableModel::setCellWidths(const QVariantList& widths) {
  if (widths == cell_widths_) return;
  cell_widths_ = widths;
  emit cellWidthsChanged();
}

// Gives null where the column has no entry or the entry is no component; the cell then has no view
// of the page's to make.
QQmlComponent* DashTableModel::cellView(const QString& columnId) const {
  if (!cell_views_.isObject() || columnId.isEmpty()) return nullptr;
  return qobject_cast<QQmlComponent*>(cell_views_.property(columnId).toQObject());
}

// The pointer goes into parsed_, which parseColumns() clears and refills, so it must not be kept
// past the call that asked for it.
const DashTableModel::Column* DashTableModel::visibleColumn(int logicalColumn) const {
  if (logicalColumn < 0 || logicalColumn > lastColumn()) return nullptr;
  return &parsed_[static_cast<size_t>(visible_[static_cast<size_t>(logicalColumn)])];
}

Qt::Alignment DashTableModel::cellAlignment(int logicalColumn) const {
  const Column* c = visibleColumn(logicalColumn);
  return c ? c->align : Qt::AlignLeft;
}

bool DashTableModel::isFigure(int logicalColumn) const {
  const Column* c = visibleColumn(logicalColumn);
  return c && c->figure.on;
}

// Takes a role of -1, the mark of an unnamed or unknown role, and answers it with an invalid
// value. Callers therefore convert without checks: toBool() gives false, toInt() 0 and toString()
// an empty string. Values are read from the source's column 0, with roles standing for the fields.
QVariant DashTableModel::sourceValue(int sourceRow, int role) const {
  if (!source_ || role < 0 || sourceRow < 0 || sourceRow >= source_->rowCount()) return {};
  return source_->data(source_->index(sourceRow, 0), role);
}

bool DashTableModel::cellFigure(int logicalColumn, int sourceRow, CellFigure& out) const {
  const Column* c = visibleColumn(logicalColumn);
  if (!c || !c->figure.on) return false;
  const auto value = [&](int role) { return sourceValue(sourceRow, role); };
  // Without a `toneWhen` the tone holds on every row. With one whose role the source lacks, the
  // value is invalid, reads as false, and the figure goes untoned.
  const bool toned = c->figure.toneAlways || value(c->figure.toneWhenRole).toBool();
  out.tone = c->figure.tone >= 0 && toned ? c->figure.tone : -1;
  out.muted = c->figure.muted;
  out.strong = c->figure.strong;
  out.icon = c->figure.icon;
  out.change = value(c->figure.changeRole).toInt();
  out.changeName = value(c->figure.changeNameRole).toString();
  out.changeHint = c->figure.changeHint;
  return true;
}

bool DashTableModel::isTags(int logicalColumn) const {
  const Column* c = visibleColumn(logicalColumn);
  return c && c->tagsRole >= 0;
}

QVariantList DashTableModel::cellTags(int logicalColumn, int sourceRow) const {
  const Column* c = visibleColumn(logicalColumn);
  return c ? sourceValue(sourceRow, c->tagsRole).toList() : QVariantList();
}

// A column without a usable `viewWhen` role wants its view on every row.
bool DashTableModel::cellWantsView(int logicalColumn, int sourceRow) const {
  const Column* c = visibleColumn(logicalColumn);
  if (!c || c->viewWhenRole < 0) return true;
  const QVariant v = sourceValue(sourceRow, c->viewWhenRole);
  // Lists and strings count by being empty or not, since QVariant's own toBool() would give false
  // for a filled list and for the strings "0" and "false".
  switch (v.typeId()) {
    case QMetaType::QVariantList: return !v.toList().isEmpty();
    case QMetaType::QStringList: return !v.toStringList().isEmpty();
    case QMetaType::QString: return !v.toString().isEmpty();
    default: return v.toBool();
  }
}

int DashTableModel::cellLines(int logicalColumn) const {
  const Column* c = visibleColumn(logicalColumn);
  return c ? c->lines : 1;
}

QString DashTableModel::shownCellText(int logicalColumn, int shownRow) const {
  const Column* c = visibleColumn(logicalColumn);
  if (!c || shownRow < 0 || shownRow >= shownCount()) return {};
  return cellText(sourceRow(shownRow), *c);
}

// The name is the column's prefix followed by the row's key: a `textName` of "total-" on the row
// with key 42 gives "total-42". Without a row key the prefix stands alone.
QString DashTableModel::cellTextName(int logicalColumn, int shownRow) const {
  const Column* c = visibleColumn(logicalColumn);
  if (!c || c->textName.isEmpty()) return {};
  return c->textName + keyAt(shownRow).toString();
}

bool DashTableModel::isPill(int logicalColumn) const {
  const Column* c = visibleColumn(logicalColumn);
  return c && c->pill;
}

int DashTableModel::cellPillTone(int logicalColumn, int sourceRow) const {
  const Column* c = visibleColumn(logicalColumn);
  return c ? sourceValue(sourceRow, c->pillToneRole).toInt() : 0;
}

// Only the last column's cell holds the trailing slot, so its width grows by the slot's: widths
// 120 and 80 with a slot of 40 give 120 and 120. Before the widths are set, or outside their
// range, the answer is 0.
double DashTableModel::cellWidth(int logicalColumn) const {
  if (logicalColumn < 0 || logicalColumn >= cell_widths_.size()) return 0;
  const double w = cell_widths_[logicalColumn].toDouble();
  return logicalColumn == cell_widths_.size() - 1 && trailing_ ? w + trailing_width_ : w;
}

void DashTableModel::componentComplete() {
  // Must be set before recompute(), which returns early on an incomplete table. restore() goes
  // between them so that the first layout already has the remembered search, sort and page.
  complete_ = true;
  restore();
  recompute();
}

void DashTableModel::setSource(QAbstractItemModel* source) {
  if (source_ == source) return;
  for (auto& c : source_connections_) disconnect(c);
  // The old source's connections go first, or its later changes would still lay out this table's
  // rows.
  source_connections_.clear();
  source_ = source;
  if (source_) {
    // Every kind of change takes the same path: the rows are searched, sorted and paged again from
    // the start rather than patched in place.
    auto changed = [this] { sourceRowsChanged(); };
    source_connections_.push_back(connect(source_, &QAbstractItemModel::modelReset, this, changed));
    source_connections_.push_back(connect(source_, &QAbstractItemModel::rowsInserted, this, changed));
    source_connections_.push_back(connect(source_, &QAbstractItemModel::rowsRemoved, this, changed));
    source_connections_.push_back(connect(source_, &QAbstractItemModel::rowsMoved, this, changed));
    source_connections_.push_back(connect(source_, &QAbstractItemModel::layoutChanged, this, changed));
    source_connections_.push_back(connect(source_, &QAbstractItemModel::dataChanged, this, changed));
  }
  parseColumns(columns_);  // role names belong to the source
  emit sourceChanged();
  // Comes after the columns are parsed, so that the new rows are read with the new source's role
  // numbers.
  sourceRowsChanged();
}

void DashTableModel::setColumns(const QVariantList& columns) {
  // The same columns again (a page's binding of them run again by a change of
  // something else it reads) change nothing: the grid keeps its cells rather
  // than making every one of them again.
  if (complete_ && columns == columns_) return;
  parseColumns(columns);
}

// Reads the page's column maps into parsed_, index for index with columns_: visible_ holds indices
// used on both, so neither may be filtered or reordered alone. The caches of search texts and sort
// keys depend on the columns' roles and are dropped here.
void DashTableModel::parseColumns(const QVariantList& columns) {
  columns_ = columns;
  parsed_.clear();
  search_texts_.reset();
  sort_keys_.clear();
  const auto roles = source_ ? source_->roleNames() : QHash<int, QByteArray>();
  for (const auto& v : columns) {
    const auto m = v.toMap();
    Column c;
    c.id = m.value(QStringLiteral("id")).toString();
    c.label = m.value(QStringLiteral("label")).toString();
    // A column without a `role` reads the role named like its id.
    const QByteArray roleName = m.value(QStringLiteral("role"), c.id).toString().toUtf8();
    // -1 marks a role the source does not have, or that there is no source yet; such a column
    // shows empty text until setSource() parses the columns again.
    c.role = roles.key(roleName, -1);
    const QString keyRole = m.value(QStringLiteral("sortRole")).toString();
    // Sorting goes by the shown text unless `sortRole` names another role, for instance a raw
    // amount behind a formatted one.
    c.key_role = keyRole.isEmpty() ? c.role : roles.key(keyRole.toUtf8(), -1);
    c.numeric = m.value(QStringLiteral("numeric")).toBool();
    // Set only when given, so that a column without a width stays distinct from one with a width
    // of 0.
    if (m.contains(QStringLiteral("width"))) c.size.width = m.value(QStringLiteral("width")).toDouble();
    // A flex below 1 is raised to 1, so that each column keeps a positive share.
    c.size.flex = std::max(1, m.value(QStringLiteral("flex"), 1).toInt());
    c.size.minWidth = m.value(QStringLiteral("minWidth"), 96).toDouble();
    c.hideable = m.value(QStringLiteral("hideable")).toBool();
    c.searchable = m.value(QStringLiteral("searchable"), true).toBool();
    c.phoneRole = parsePhoneRole(m.value(QStringLiteral("phoneRole")).toString());
    // Its text's alignment: `align`, or the end for figures.
    QString align = m.value(QStringLiteral("align")).toString();
    if (align.isEmpty()) align = c.numeric ? QStringLiteral("end") : QStringLiteral("start");
    // An unknown `align` falls to the left, as "start" does.
    c.align = align == QLatin1String("center") ? Qt::AlignHCenter
              : align == QLatin1String("end")  ? Qt::AlignRight
                                               : Qt::AlignLeft;
    if (m.contains(QStringLiteral("figure"))) {
      const QVariantMap f = m.value(QStringLiteral("figure")).toMap();
      const auto roleOf = [&](const char* key) {
        const QString name = f.value(QLatin1String(key)).toString();
        return name.isEmpty() ? -1 : roles.key(name.toUtf8(), -1);
      };
      c.figure.on = true;
      c.figure.tone = f.value(QStringLiteral("tone"), -1).toInt();
      c.figure.toneWhenRole = roleOf("toneWhen");
      // Asks whether the key is there, not whether its role resolves: a misspelt `toneWhen` leaves
      // figures untoned rather than toned on all rows.
      c.figure.toneAlways = !f.contains(QStringLiteral("toneWhen"));
      c.figure.muted = f.value(QStringLiteral("muted")).toBool();
      c.figure.strong = f.value(QStringLiteral("strong")).toBool();
      c.figure.icon = f.value(QStringLiteral("icon")).toString();
      c.figure.changeRole = roleOf("change");
      c.figure.changeNameRole = roleOf("changeName");
      c.figure.changeHint = f.value(QStringLiteral("changeHint")).toString();
    }
    if (const QString tags = m.value(QStringLiteral("tags")).toString(); !tags.isEmpty())
      c.tagsRole = roles.key(tags.toUtf8(), -1);
    if (const QString when = m.value(QStringLiteral("viewWhen")).toString(); !when.isEmpty())
      c.viewWhenRole = roles.key(when.toUtf8(), -1);
    c.lines = std::max(1, m.value(QStringLiteral("lines"), 1).toInt());
    c.textName = m.value(QStringLiteral("textName")).toString();
    if (m.contains(QStringLiteral("pill"))) {
      const QString tone = m.value(QStringLiteral("pill")).toMap().value(QStringLiteral("toneRole")).toString();
      c.pill = true;
      c.pillToneRole = tone.isEmpty() ? -1 : roles.key(tone.toUtf8(), -1);
    }
    parsed_.push_back(c);
  }
  emit columnsChanged();
  // Passes columns_edited since the visible indices may be the same as before while a label, role
  // or width differs; recompute() would otherwise keep the grid as it was.
  if (complete_) recompute(true);
}

void DashTableModel::setRowKeyRole(const QString& role) {
  if (row_key_role_ == role) return;
  row_key_role_ = role;
  emit rowKeyRoleChanged();
}

void DashTableModel::setMemoryPath(const QString& path) {
  if (memory_path_ == path) return;
  memory_path_ = path;
  emit memoryPathChanged();
}

void DashTableModel::setMemory(std::shared_ptr<app::DashListMemory> memory) {
  memory_ = std::move(memory);
  // A memory given before completion is read by componentComplete(); one given later is restored
  // and laid out at once.
  if (complete_) {
    restore();
    recompute();
  }
}

// A memory set on the table goes before the one from the app's services. With neither the result
// is null, and remember() and restore() do nothing.
std::shared_ptr<app::DashListMemory> DashTableModel::memory() const {
  if (memory_) return memory_;
  if (auto* services = app::AppServices::find(this); services && services->container()) {
    return services->container()->read(app::dashListMemoryProvider);
  }
  return nullptr;
}

void DashTableModel::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  // The earlier page number means nothing among other matches, so a new search starts at its first
  // page.
  client_page_ = 0;
  emit queryChanged();
  recompute(false, true);
  remember();
}

void DashTableModel::setPageSize(int size) {
  // Keeps the size at 1 or more, so that paging never divides the rows by zero or a negative
  // number.
  size = std::max(1, size);
  if (page_size_ == size) return;
  page_size_ = size;
  recompute();
}

void DashTableModel::setServerPaging(bool on) {
  if (server_paging_ == on) return;
  server_paging_ = on;
  recompute();
}

void DashTableModel::setServerPage(int page) {
  if (server_page_ == page) return;
  server_page_ = page;
  recompute();
}

void DashTableModel::setServerPageCount(int count) {
  if (server_page_count_ == count) return;
  server_page_count_ = count;
  recompute();
}

void DashTableModel::setLoadMore(bool on) {
  if (load_more_ == on) return;
  load_more_ = on;
  recompute();
}

QVariantList DashTableModel::visibleColumns() const {
  QVariantList out;
  for (int i : visible_) out << columns_[i];
  return out;
}

QVariantMap DashTableModel::phoneLayout() const {
  std::vector<PhoneRole> roles;
  for (int i : visible_) roles.push_back(parsed_[static_cast<size_t>(i)].phoneRole);
  // The layout answers with positions among the visible columns, which visible_ turns back into
  // column indices: with visible_ {0, 2, 3} a title at position 1 is columns_[2].
  const auto layout = phoneCardLayout(roles);
  QVariantMap out;
  if (layout.title) out[QStringLiteral("title")] = columns_[visible_[static_cast<size_t>(*layout.title)]];
  QVariantList details;
  for (int d : layout.details) details << columns_[visible_[static_cast<size_t>(d)]];
  out[QStringLiteral("details")] = details;
  return out;
}

QVariantList DashTableModel::chooserColumns() const {
  QVariantList out;
  for (const auto& c : parsed_) {
    // A column without a label would have no words in the chooser, so it is left out even if it
    // can be hidden.
    if (!c.hideable || c.label.isEmpty()) continue;
    QVariantMap m;
    m[QStringLiteral("id")] = c.id;
    m[QStringLiteral("label")] = c.label;
    m[QStringLiteral("shown")] = !hidden_.contains(c.id);
    out << m;
  }
  return out;
}

QVariantList DashTableModel::widths(double available, double trailingWidth) const {
  std::vector<TableColumnSize> sizes;
  for (int i : visible_) sizes.push_back(parsed_[static_cast<size_t>(i)].size);
  // A width of 0 or less means no trailing slot and is passed as no value, not as a slot of width
  // 0.
  const std::optional<double> trailing = trailingWidth > 0 ? std::optional<double>(trailingWidth) : std::nullopt;
  QVariantList out;
  for (double w : widthsInView(sizes, columnWidths(sizes, available, trailing), available, trailing)) out << w;
  return out;
}

double DashTableModel::reserved(double trailingWidth) const {
  std::vector<TableColumnSize> sizes;
  for (int i : visible_) sizes.push_back(parsed_[static_cast<size_t>(i)].size);
  return reservedWidth(sizes, trailingWidth > 0 ? std::optional<double>(trailingWidth) : std::nullopt);
}

void DashTableModel::goPage(int page) {
  // With server paging nothing changes here: the owner is asked for the page, and the shown one
  // moves once setServerPage() brings it.
  if (mode() == PagingMode::Server) {
    emit pageRequested(page);
    return;
  }
  client_page_ = std::max(0, page);
  // The user's choice replaces a remembered page that was still waiting for rows.
  pending_page_.reset();
  // On the first page the keys are not kept, so they are read on leaving it. sourceRowsChanged()
  // compares with them to tell a refresh of the same rows from new ones.
  if (client_page_ != 0 && !keys_known_) noteKeys();
  recompute(false, true);
  remember();
}

void DashTableModel::toggleColumn(const QString& id) {
  if (hidden_.contains(id)) hidden_.removeAll(id);
  else hidden_ << id;
  recompute();
  remember();
}

void DashTableModel::sortBy(const QString& id) {
  sort_ = nextSort(sort_, id);
  client_page_ = 0;
  emit sortChanged();
  recompute(false, true);
  remember();
}

// Goes from the page to the searched and sorted list, then to the source: with the page starting
// at 40, shown row 3 is searched_[43]. Gives -1 outside the list, which the readers of rows treat
// as no row.
int DashTableModel::sourceRow(int shownRow) const {
  const int i = shown_page_.first + shownRow;
  if (shownRow < 0 || i >= static_cast<int>(searched_.size())) return -1;
  return searched_[static_cast<size_t>(i)];
}

QVariantMap DashTableModel::rowAt(int shownRow) const {
  QVariantMap m;
  const int src = sourceRow(shownRow);
  if (!source_ || src < 0) return m;
  const auto roles = source_->roleNames();
  const QModelIndex idx = source_->index(src, 0);
  for (auto it = roles.begin(); it != roles.end(); ++it) m[QString::fromUtf8(it.value())] = source_->data(idx, it.key());
  return m;
}

// Makes the row's script object on first need and keeps it by source row, so a search, sort or
// page change finds the same object again. A row that is not there gives an empty object, so that
// bindings can read properties of it without an error.
QJSValue DashTableModel::recordAt(int shownRow) {
  const int src = sourceRow(shownRow);
  QJSEngine* engine = qjsEngine(this);
  if (!engine) return {};
  if (!source_ || src < 0 || src >= source_->rowCount()) return engine->newObject();
  // Sized to the source with undefined entries, each meaning not made yet. sourceRowsChanged()
  // clears the list, since an equal row count alone does not show that values changed.
  if (records_.size() != static_cast<size_t>(source_->rowCount())) records_.assign(static_cast<size_t>(source_->rowCount()), QJSValue());
  QJSValue& record = records_[static_cast<size_t>(src)];
  if (record.isUndefined()) record = engine->toScriptValue(rowAt(shownRow));
  return record;
}

QVariant DashTableModel::keyAt(int shownRow) const {
  const int src = sourceRow(shownRow);
  if (!source_ || src < 0 || row_key_role_.isEmpty()) return {};
  return source_->data(source_->index(src, 0), source_->roleNames().key(row_key_role_.toUtf8(), -1));
}

// Looks through the shown page only, so a key on another page or filtered out gives -1. If keys
// repeat, the first shown row wins.
int DashTableModel::shownRowOfKey(const QVariant& key) const {
  if (!source_ || row_key_role_.isEmpty() || !key.isValid()) return -1;
  const int role = source_->roleNames().key(row_key_role_.toUtf8(), -1);
  if (role < 0) return -1;
  for (int r = 0, n = shownCount(); r < n; ++r) {
    const int src = sourceRow(r);
    if (src >= 0 && source_->data(source_->index(src, 0), role) == key) return r;
  }
  return -1;
}

void DashTableModel::setRowsPressable(bool on) {
  if (on == rows_pressable_) return;
  rows_pressable_ = on;
  emit rowsPressableChanged();
}

// The row that should take Tab: the last one the keyboard was on, else the active row, else the
// first. A row out of range is passed over, not cleared, so it counts again when enough rows are
// shown.
int DashTableModel::tabRow() const {
  const int count = shownCount();
  if (count <= 0) return -1;
  if (tab_row_ >= 0 && tab_row_ < count) return tab_row_;
  if (active_row_ >= 0 && active_row_ < count) return active_row_;
  return 0;
}

// The grid makes cells only for rows near the sight, so the wanted row may have no stop to take
// Tab. The nearest row with one stands in: with stops on rows 4 to 12, row 20 gives 12 and row 1
// gives 4. A tie goes to the earlier row.
int DashTableModel::tabStopRow() const {
  const int wanted = tabRow();
  if (wanted < 0 || stop_rows_.empty() || stop_rows_.count(wanted) > 0) return wanted;
  const auto after = stop_rows_.lower_bound(wanted);
  // Also guards std::prev() below, which must not step back from the first entry.
  if (after == stop_rows_.begin()) return after->first;
  const auto before = std::prev(after);
  return after == stop_rows_.end() || wanted - before->first <= after->first - wanted ? before->first : after->first;
}

void DashTableModel::noteRowStop(int shownRow, bool made) {
  if (shownRow < 0) return;
  // Told once the turn is over, if it then differs from what it was as the
  // turn's first stop was noted: the grid lays out a row's cells in turn,
  // and each reads the row again as it is told.
  if (!tab_stop_pending_) {
    tab_stop_pending_ = true;
    // Read before the count below changes, so that the queued call compares the state before the
    // turn's first note with that after its last.
    tab_stop_row_ = tabStopRow();
    QMetaObject::invokeMethod(this, [this] {
      tab_stop_pending_ = false;
      if (tabStopRow() != tab_stop_row_) emit tabRowChanged();
    }, Qt::QueuedConnection);
  }
  if (made) {
    // Counted rather than merely marked: two cells can stand for one row for a moment as the grid
    // reuses them, and the row stays listed until the last one withdraws.
    ++stop_rows_[shownRow];
  } else if (auto it = stop_rows_.find(shownRow); it != stop_rows_.end() && --it->second <= 0) {
    stop_rows_.erase(it);
  }
}

void DashTableModel::setTabRow(int shownRow) {
  if (shownRow == tab_row_) return;
  const int before = tabRow();
  tab_row_ = shownRow;
  // Compares the row that results, not the number stored: storing 0 while the first row already
  // took Tab by default tells nobody.
  if (tabRow() != before) emit tabRowChanged();
}

void DashTableModel::setActiveRow(int row) {
  if (row == active_row_) return;
  active_row_ = row;
  emit activeRowChanged();
}

void DashTableModel::setRowLabel(const QJSValue& label) {
  if (label.strictlyEquals(row_label_)) return;
  row_label_ = label;
  row_labels_.reset();
  emit rowLabelChanged();
}

QString DashTableModel::ownLabel(int shownRow) {
  if (row_label_.isCallable()) {
    // A label function that throws returns an error object, which is no string, so the row falls
    // back to its first text as it does for an empty label.
    const QJSValue label = row_label_.call({recordAt(shownRow)});
    if (label.isString() && !label.toString().isEmpty()) return label.toString();
  }
  return firstText(shownRow);
}

// Reads the labels of all shown rows at once and counts equal ones. label_counts_ belongs to
// row_labels_ and is meaningful only while that is set; recompute() and a new label function reset
// it.
const std::vector<QString>& DashTableModel::rowLabels() {
  if (!row_labels_) {
    std::vector<QString> labels;
    label_counts_.clear();
    const int n = rowCount();
    labels.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
      labels.push_back(ownLabel(r));
      ++label_counts_[labels.back()];
    }
    row_labels_ = std::move(labels);
  }
  return *row_labels_;
}

namespace {
// The longest a row goes by its own label alone when no frame comes.
constexpr int kLabelsAtTheLatestMs = 250;
}  // namespace

void DashTableModel::readLabelsSoon(QQuickWindow* window) {
  // One pending read is enough, however many rows ask for their names in the meantime.
  if (row_labels_ || labels_soon_) return;
  labels_soon_ = true;
  const auto read = [self = QPointer<DashTableModel>(this)] {
    // The model may be gone by the time a frame or timer comes; the lambda holds it weakly.
    if (!self) return;
    self->labels_soon_ = false;
    // Both the frame and the timer call this, and labels may also have been read by then, so the
    // later call ends here.
    if (self->row_labels_) return;
    self->rowLabels();
    for (auto it = self->label_counts_.cbegin(); it != self->label_counts_.cend(); ++it)
      if (it.value() > 1 && !it.key().isEmpty()) {
        emit self->rowLabelChanged();
        return;
      }
  };
  // Without an exposed window no frame can be waited for, so the labels are read on the next turn
  // of the event loop.
  if (window == nullptr || !window->isExposed()) {
    QTimer::singleShot(0, this, read);
    return;
  }
  // Told on the window's thread, whatever thread draws the frame; and read
  // in a moment all the same should no frame come (a window standing still).
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = connect(window, &QQuickWindow::frameSwapped, this, [once, read] {
    // frameSwapped comes with every frame; the first one ends the connection. The shared pointer
    // lets the lambda reach a connection that was assigned after the lambda was made.
    QObject::disconnect(*once);
    read();
  }, Qt::QueuedConnection);
  QTimer::singleShot(kLabelsAtTheLatestMs, this, read);
}

// Answers in two stages, so that a first frame need not read every row's label. Until all labels
// are read, a row goes by its own label and the full read is scheduled; rowLabelChanged then makes
// rows ask again if some labels are alike.
QString DashTableModel::labelOfRow(int shownRow, QQuickWindow* window) {
  if (!row_labels_) {
    if (shownRow < 0 || shownRow >= rowCount()) return {};
    readLabelsSoon(window);
    return ownLabel(shownRow);
  }
  const std::vector<QString>& labels = rowLabels();
  if (shownRow < 0 || shownRow >= static_cast<int>(labels.size())) return {};
  const QString& own = labels[static_cast<size_t>(shownRow)];
  if (own.isEmpty() || label_counts_.value(own) < 2) return own;
  // Named alike, a reader could not tell the rows apart by their names.
  const int src = sourceRow(shownRow);
  for (const int column : visible_) {
    const Column& c = parsed_[static_cast<size_t>(column)];
    const QString mine = cellText(src, c);
    if (mine.isEmpty() || mine == own) continue;
    for (int r = 0; r < static_cast<int>(labels.size()); ++r) {
      // Takes the first visible column whose text differs from that of at least one row of the
      // same label. Two rows "Draft" with "North" and "South" in the next column become "Draft,
      // North" and "Draft, South". If no column differs, the label stays as it is.
      if (r == shownRow || labels[static_cast<size_t>(r)] != own || cellText(sourceRow(r), c) == mine) continue;
      return own + QStringLiteral(", ") + mine;
    }
  }
  return own;
}

QString DashTableModel::firstText(int shownRow) const {
  const int src = sourceRow(shownRow);
  if (src < 0) return {};
  // Goes through all columns, hidden ones included, so hiding a column does not rename the rows.
  for (const auto& c : parsed_) {
    const QString t = cellText(src, c);
    if (!t.isEmpty()) return t;
  }
  return {};
}

QString DashTableModel::cellText(int sourceRow, const Column& column) const {
  if (!source_ || column.role < 0 || sourceRow < 0) return {};
  const QVariant v = source_->data(source_->index(sourceRow, 0), column.role);
  return v.isNull() ? QString() : v.toString();
}

QString DashTableModel::keyText(int sourceRow, const Column& column) const {
  if (column.key_role == column.role) return cellText(sourceRow, column);
  if (!source_ || column.key_role < 0 || sourceRow < 0) return {};
  const QVariant v = source_->data(source_->index(sourceRow, 0), column.key_role);
  return v.isNull() ? QString() : v.toString();
}

// Keys are kept per column id, so sorting again by a column reads nothing from the source. The
// size check catches rows added or removed; changed values are caught by sourceRowsChanged()
// clearing the cache. An empty key becomes no value, so that sortedOrder() can tell it from text.
const std::vector<std::optional<QString>>& DashTableModel::sortKeys(const Column& column) {
  const int n = source_ ? source_->rowCount() : 0;
  auto& keys = sort_keys_[column.id];
  if (static_cast<int>(keys.size()) != n) {
    keys.clear();
    keys.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
      QString t = keyText(r, column);
      keys.push_back(t.isEmpty() || column.key_role < 0 ? std::nullopt : std::optional<QString>(std::move(t)));
    }
  }
  return keys;
}

std::vector<QVariant> DashTableModel::sourceKeys() const {
  std::vector<QVariant> keys;
  if (!source_) return keys;
  const int role = row_key_role_.isEmpty() ? -1 : source_->roleNames().key(row_key_role_.toUtf8(), -1);
  const int n = source_->rowCount();
  keys.reserve(static_cast<size_t>(n));
  // Without a usable key role the row's number stands as its key. Two lists then count as the same
  // whenever they have as many rows.
  for (int r = 0; r < n; ++r) keys.push_back(role < 0 ? QVariant(r) : source_->data(source_->index(r, 0), role));
  return keys;
}

// Load-more wins if server paging is on as well.
PagingMode DashTableModel::mode() const {
  if (load_more_) return PagingMode::LoadMore;
  if (server_paging_) return PagingMode::Server;
  return PagingMode::Client;
}

QStringList DashTableModel::columnIds() const {
  QStringList ids;
  for (const auto& c : parsed_) ids << c.id;
  return ids;
}

void DashTableModel::noteKeys() {
  last_keys_ = sourceKeys();
  keys_known_ = true;
}

void DashTableModel::sourceRowsChanged() {
  // Makes recompute() tell the grid even if the resulting row numbers are the same, since the
  // values behind them may differ. On an incomplete table it stays set until the first layout.
  source_moved_ = true;
  records_.clear();
  search_texts_.reset();
  sort_keys_.clear();
  // New rows from the owner: a waiting page applies once rows arrive; other
  // changes of the rows (not the same keys in the same order) go back to page 0.
  if (pending_page_ && source_ && source_->rowCount() > 0) {
    client_page_ = *pending_page_;
    pending_page_.reset();
    noteKeys();
  } else if (client_page_ != 0) {
    auto keys = sourceKeys();
    // A refresh that brings the same keys in the same order leaves the user on their page; keys
    // not noted before count as different.
    const bool same = keys_known_ && keys == last_keys_;
    last_keys_ = std::move(keys);
    keys_known_ = true;
    if (!same) {
      client_page_ = 0;
      recompute();
      // The fall back to the first page is stored too, or the old page would return the next time
      // the table is made.
      remember();
      return;
    }
  } else {
    // On the first page nothing turns on the keys: they are read on leaving it.
    last_keys_.clear();
    keys_known_ = false;
  }
  recompute();
}

// `columns_edited` says that column facts changed even if the visible set did not; `users_rows`
// marks the user's own search, sort or page change, which alone may refresh cells in place. The
// result is worked out in locals first, so that it can be compared with what the grid now shows.
void DashTableModel::recompute(bool columns_edited, bool users_rows) {
  // The rows or what they hold may have changed: their names are read again.
  row_labels_.reset();
  // Before the table is complete its settings arrive one by one; the rows are
  // laid out once, as it completes, from all of them.
  if (!complete_) return;
  const bool source_moved = source_moved_;
  source_moved_ = false;
  // Visible columns.
  std::vector<int> visible;
  for (size_t i = 0; i < parsed_.size(); ++i) {
    if (!hidden_.contains(parsed_[i].id)) visible.push_back(static_cast<int>(i));
  }
  const bool columnsMoved = visible != visible_;

  // Search, then sort.
  std::vector<int> searched;
  const int n = source_ ? source_->rowCount() : 0;
  const QString q = query_.trimmed().toLower();
  if (q.isEmpty()) {
    searched.resize(static_cast<size_t>(n));
    std::iota(searched.begin(), searched.end(), 0);
  } else {
    // The rows' searchable texts (what their cells show, not their sort keys),
    // lower-cased, are read once per change of the rows or columns, not again
    // for every key typed into the search.
    if (!search_texts_ || static_cast<int>(search_texts_->size()) != n) {
      search_texts_.emplace();
      search_texts_->reserve(static_cast<size_t>(n));
      for (int r = 0; r < n; ++r) {
        QStringList texts;
        for (const auto& c : parsed_) {
          if (c.searchable) texts << cellText(r, c).toLower();
        }
        search_texts_->push_back(std::move(texts));
      }
    }
    for (int r = 0; r < n; ++r) {
      const QStringList& texts = (*search_texts_)[static_cast<size_t>(r)];
      if (loweredRowMatches(texts, q)) searched.push_back(r);
    }
  }
  if (sort_) {
    // A sort on a column that is no longer there finds nothing and leaves the source's order.
    auto it = std::find_if(parsed_.begin(), parsed_.end(), [&](const Column& c) { return c.id == sort_->column; });
    if (it != parsed_.end()) {
      const auto& keys = sortKeys(*it);
      std::vector<std::optional<QString>> values;
      values.reserve(searched.size());
      for (int r : searched) values.push_back(keys[static_cast<size_t>(r)]);
      std::vector<int> sorted;
      sorted.reserve(searched.size());
      // sortedOrder() gives positions within `values`, not source rows: with searched {2, 5, 7} an
      // order of {1, 0, 2} becomes {5, 2, 7}.
      for (int i : sortedOrder(values, sort_->descending)) sorted.push_back(searched[static_cast<size_t>(i)]);
      searched = std::move(sorted);
    }
  }
  // Client paging counts the matching rows, not all of the source's.
  const auto page = tablePage(mode(), static_cast<int>(searched.size()), page_size_, client_page_,
                              server_page_, server_page_count_);
  const bool pagingMoved = page.page != shown_page_.page || page.pageCount != shown_page_.pageCount;
  if (!source_moved && !columns_edited && !columnsMoved && searched == searched_ && page.first == shown_page_.first &&
      page.count == shown_page_.count) {
    // The same rows in the same columns (a paging setting told after the rows,
    // a search or sort that left the order as it was): the grid keeps its
    // cells as they are, and only the pager hears of a new page or count.
    shown_page_ = page;
    if (pagingMoved) emit pagingChanged();
    return;
  }
  // rows_settled_ is false after a reset that brought new columns, so the next change of rows
  // resets the grid once more before cells are kept.
  if (users_rows && rows_settled_ && !columnsMoved && !columns_edited && page.count == shown_page_.count &&
      page.count > 0 && !visible_.empty()) {
    // The user's search, sort or page shows as many rows with the same
    // columns (most keys typed into a search): the grid keeps its cells and
    // takes their new values instead of making every cell again. Anything
    // else makes the grid again: rows inserted or removed in place were laid
    // out from the grid's own estimate of its columns, and after new columns
    // only a grid made again for rows stood under its headers (a wide table
    // right to left showed its cells apart from them).
    searched_ = std::move(searched);
    // Set before the signal: the grid reads data() as it hears of the change, and that goes
    // through both searched_ and shown_page_.
    shown_page_ = page;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  } else {
    // The three members change together between the begin and end calls, so that no view reads new
    // rows against old columns.
    beginResetModel();
    visible_ = std::move(visible);
    searched_ = std::move(searched);
    shown_page_ = page;
    endResetModel();
    rows_settled_ = !columnsMoved && !columns_edited;
  }
  // Sent once the members agree, since listeners read the model back at once.
  emit rowsShownChanged();
  emit rowsReshown();
  if (pagingMoved) emit pagingChanged();
  if (columnsMoved || columns_edited) emit columnsShownChanged();
}

void DashTableModel::remember() {
  auto mem = memory();
  if (!mem || memory_path_.isEmpty()) return;
  auto bucket = mem->bucket_for(memory_path_.toStdString());
  TableMemory m;
  m.hidden = hidden_;
  m.query = query_;
  // A page still waiting for rows is stored in place of the current one; otherwise toggling a
  // column before the rows arrive would overwrite it with 0.
  m.page = pending_page_.value_or(client_page_);
  m.sort = sort_;
  // The key is made from all column ids, hidden ones included, so tables with different columns on
  // one path do not read each other's state.
  bucket->values[tableMemoryKey(columnIds())] = encodeTableMemory(m);
}

// Sets the state without laying it out, so each caller runs recompute() after it. With no memory,
// path or entry the table keeps what it has.
void DashTableModel::restore() {
  auto mem = memory();
  if (!mem || memory_path_.isEmpty()) return;
  auto bucket = mem->bucket_for(memory_path_.toStdString());
  auto it = bucket->values.find(tableMemoryKey(columnIds()));
  if (it == bucket->values.end()) return;
  // The pointer form of any_cast gives null for a value of another type instead of throwing.
  const auto* values = std::any_cast<app::MemoValues>(&it->second);
  if (!values) return;
  const auto m = decodeTableMemory(*values, columnIds());
  hidden_ = m.hidden;
  if (query_ != m.query) {
    query_ = m.query;
    emit queryChanged();
  }
  if (m.sort != sort_) {
    sort_ = m.sort;
    emit sortChanged();
  }
  // With server paging the page is the owner's, so a remembered one is not applied.
  if (m.page > 0 && mode() != PagingMode::Server) {
    // With no rows yet the page is held back until sourceRowsChanged() sees some.
    if (!source_ || source_->rowCount() == 0) pending_page_ = m.page;
    else client_page_ = m.page;
  }
  // Notes the rows the restored page belongs to, so that a following refresh with the same keys
  // does not send the table back to its first page.
  if (client_page_ != 0) noteKeys();
}

}  // namespace palvo::kit

#pragma once
// The data table's state over any list model (usually a RecordListModel of
// a view-model): the search, the natural-order sort, the hidden columns and
// the page, and the rows of the page as a table model for a TableView (one
// column per visible column, the cell's text as its display role).
//
// Columns are maps: {id, label, role (the source role holding the cell's
// value; the id when absent), sortRole (the role sorted and searched by; the
// role when absent), numeric, width, flex, minWidth, hideable,
// searchable, align}. The state is remembered in the page bucket of
// `memoryPath` under "dash.table:" + the column ids, and restored when the
// table is created (a page under server paging is ignored; a page restored
// before rows arrive waits for them).
//
// UI thread only.

#include "palvo/app/kit/kit_table.h"
#include "palvo/app/listmem/list_memory.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QQuickWindow;

namespace palvo::kit {

class DashTableModel : public QAbstractTableModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QVariantList columns READ columns WRITE setColumns NOTIFY columnsChanged)
  Q_PROPERTY(QString rowKeyRole READ rowKeyRole WRITE setRowKeyRole NOTIFY rowKeyRoleChanged)
  Q_PROPERTY(QString memoryPath READ memoryPath WRITE setMemoryPath NOTIFY memoryPathChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY pagingChanged)
  Q_PROPERTY(bool serverPaging READ serverPaging WRITE setServerPaging NOTIFY pagingChanged)
  Q_PROPERTY(int serverPage READ serverPage WRITE setServerPage NOTIFY pagingChanged)
  Q_PROPERTY(int serverPageCount READ serverPageCount WRITE setServerPageCount NOTIFY pagingChanged)
  Q_PROPERTY(bool loadMore READ loadMore WRITE setLoadMore NOTIFY pagingChanged)
  Q_PROPERTY(int page READ page NOTIFY pagingChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY pagingChanged)
  Q_PROPERTY(int shownCount READ shownCount NOTIFY rowsShownChanged)
  Q_PROPERTY(int searchedCount READ searchedCount NOTIFY rowsShownChanged)
  Q_PROPERTY(QStringList hiddenColumns READ hiddenColumns NOTIFY columnsShownChanged)
  Q_PROPERTY(QVariantList visibleColumns READ visibleColumns NOTIFY columnsShownChanged)
  Q_PROPERTY(QVariantList chooserColumns READ chooserColumns NOTIFY columnsShownChanged)
  // The default phone card: {title: column or undefined, details: [columns]}
  // over the visible columns by their `phoneRole` ("auto", "title", "hidden").
  Q_PROPERTY(QVariantMap phoneLayout READ phoneLayout NOTIFY columnsShownChanged)
  Q_PROPERTY(QString sortColumn READ sortColumn NOTIFY sortChanged)
  Q_PROPERTY(bool sortDescending READ sortDescending NOTIFY sortChanged)
  // Right to left: the grid's columns run from the right, so the model's
  // column 0 is the last visible column (each cell's `logicalColumn` names
  // its place among the visible columns, as the header counts them).
  Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
  // What the grid's cells read of their table: the views of the columns a
  // page draws itself ({columnId: Component}), the trailing slot of the
  // row's last column and its width, and the widths of the visible columns
  // (a cell is made at its width, so that its text is laid out once).
  Q_PROPERTY(QJSValue cellViews READ cellViews WRITE setCellViews NOTIFY cellsChanged)
  Q_PROPERTY(QQmlComponent* trailing READ trailing WRITE setTrailing NOTIFY cellsChanged)
  Q_PROPERTY(double trailingWidth READ trailingWidth WRITE setTrailingWidth NOTIFY cellsChanged)
  Q_PROPERTY(QVariantList cellWidths READ cellWidths WRITE setCellWidths NOTIFY cellWidthsChanged)
  // Pressable rows: each shown row is a stop of the keyboard (before its
  // cells' own controls), drawn as focused while it has the keyboard focus,
  // and Enter or Space on it reports rowActivated; its focus reports
  // rowFocused (the row's intent). `activeRow` is announced as selected and
  // `rowLabel` (a function of the record to a text) names a row; without
  // it, its first non-empty cell.
  Q_PROPERTY(bool rowsPressable READ rowsPressable WRITE setRowsPressable NOTIFY rowsPressableChanged)
  Q_PROPERTY(int activeRow READ activeRow WRITE setActiveRow NOTIFY activeRowChanged)
  Q_PROPERTY(QJSValue rowLabel READ rowLabel WRITE setRowLabel NOTIFY rowLabelChanged)

 public:
  explicit DashTableModel(QObject* parent = nullptr);
  ~DashTableModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void classBegin() override {}
  void componentComplete() override;

  QAbstractItemModel* source() const { return source_; }
  void setSource(QAbstractItemModel* source);
  QVariantList columns() const { return columns_; }
  void setColumns(const QVariantList& columns);
  QString rowKeyRole() const { return row_key_role_; }
  void setRowKeyRole(const QString& role);
  QString memoryPath() const { return memory_path_; }
  void setMemoryPath(const QString& path);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  int pageSize() const { return page_size_; }
  void setPageSize(int size);
  bool serverPaging() const { return server_paging_; }
  void setServerPaging(bool on);
  int serverPage() const { return server_page_; }
  void setServerPage(int page);
  int serverPageCount() const { return server_page_count_; }
  void setServerPageCount(int count);
  bool loadMore() const { return load_more_; }
  void setLoadMore(bool on);
  bool mirrored() const { return mirrored_; }
  void setMirrored(bool on);
  bool rowsPressable() const { return rows_pressable_; }
  void setRowsPressable(bool on);
  int activeRow() const { return active_row_; }
  void setActiveRow(int row);
  QJSValue rowLabel() const { return row_label_; }
  void setRowLabel(const QJSValue& label);
  // The accessible name of a shown row: its label, and where another shown
  // row goes by the same one (two customers of one name), the first of its
  // shown cells that tells it from them. Which rows share a label is known
  // only once every row's label is read, which on a long list costs far more
  // than the rows in sight: until then a row is named by its own label, and
  // the others are read once `window` has drawn its next frame (the rows'
  // names told again as rowLabelChanged where two share one).
  QString labelOfRow(int shownRow, QQuickWindow* window = nullptr);
  // The shown row whose keyboard stop had the focus when the grid took its
  // cell back (to lay the rows out again): the stop made for that row next
  // takes the focus back. -1: none.
  int keyboardRow() const { return keyboard_row_; }
  void setKeyboardRow(int row) { keyboard_row_ = row; }
  // The shown row whose stop Tab stops at: the table is one Tab stop, and
  // the arrows go on to its other rows. The row the keyboard last stood
  // on while it is shown, else the active row, else the first.
  int tabRow() const;
  // The keyboard came to `shownRow`: its stop takes Tab from now on.
  void setTabRow(int shownRow);
  // The shown row whose stop Tab stops at among the rows whose stops are
  // made (a table made only where its page shows it has none for the rows
  // scrolled away): tabRow() while its stop is made, else the made row
  // nearest it, so that Tab and Shift+Tab from around the table always meet
  // it. A change of it is told as tabRowChanged, once the turn is over.
  int tabStopRow() const;
  // A row's stop was made (or let go): kept by the rows' first cells.
  void noteRowStop(int shownRow, bool made);
  QJSValue cellViews() const { return cell_views_; }
  void setCellViews(const QJSValue& views);
  QQmlComponent* trailing() const { return trailing_; }
  void setTrailing(QQmlComponent* slot);
  double trailingWidth() const { return trailing_width_; }
  void setTrailingWidth(double width);
  QVariantList cellWidths() const { return cell_widths_; }
  void setCellWidths(const QVariantList& widths);

  // The view a page draws a column's cells with (null: the column's text).
  QQmlComponent* cellView(const QString& columnId) const;
  // The horizontal alignment of a visible column's text (its `align`, or
  // the end for figures), and the width of its cells: the last one's holds
  // the trailing slot.
  Qt::Alignment cellAlignment(int logicalColumn) const;
  double cellWidth(int logicalColumn) const;
  int lastColumn() const { return static_cast<int>(visible_.size()) - 1; }
  // A column given a `figure` ({tone, toneWhen, muted, strong, icon, change,
  // changeName, changeHint}; the names are the source's roles) draws its
  // text as a table figure: in `tone` where the row's `toneWhen` holds, on
  // every row without a `toneWhen` (otherwise the plain colour, or the
  // secondary one when `muted`), in the strong face when `strong`, after
  // the glyph `icon`, with the row's `change` and its mark's name
  // `changeName`. Pages get the ledger's figure cells without a view of
  // their own per cell.
  struct CellFigure {
    int tone = -1;
    bool muted = false;
    bool strong = false;
    QString icon;
    int change = 0;
    QString changeName;
    QString changeHint;
  };
  bool isFigure(int logicalColumn) const;
  // The figure of a visible column's cell for a source row (false: not a
  // figure column).
  bool cellFigure(int logicalColumn, int sourceRow, CellFigure& out) const;
  // A column given `tags` (the name of the source's role that holds a row's
  // tags, each {label, look, muted, tip, name}) draws its text as the name
  // of a tags cell (DashTagsCell) followed by the row's tags.
  bool isTags(int logicalColumn) const;
  QVariantList cellTags(int logicalColumn, int sourceRow) const;
  // A column given `viewWhen` (a source role) draws its cells with its view
  // only on the rows whose value of that role holds something (true, a
  // text, a list); its other rows' cells draw the column's text themselves.
  // Pages whose view serves a few rows (a split payment, a delivery's
  // channel) so make one item where they made a view per cell.
  bool cellWantsView(int logicalColumn, int sourceRow) const;
  // The lines a column's own text may take (`lines`, at least 1): a longer
  // one wraps at its words onto them, then ends in "…".
  int cellLines(int logicalColumn) const;
  // The object name of a cell's own text: the column's `textName` followed
  // by the row's key (none without a `textName`).
  QString cellTextName(int logicalColumn, int shownRow) const;
  // A column given `pill` ({toneRole}) draws its text in a compact status
  // pill whose tone (a DashTone) is the row's value of `toneRole`.
  bool isPill(int logicalColumn) const;
  int cellPillTone(int logicalColumn, int sourceRow) const;

  int page() const { return shown_page_.page; }
  int pageCount() const { return shown_page_.pageCount; }
  int shownCount() const { return shown_page_.count; }
  int searchedCount() const { return static_cast<int>(searched_.size()); }
  QStringList hiddenColumns() const { return hidden_; }
  QVariantList visibleColumns() const;
  QVariantList chooserColumns() const;
  QVariantMap phoneLayout() const;
  QString sortColumn() const { return sort_ ? sort_->column : QString(); }
  bool sortDescending() const { return sort_ && sort_->descending; }

  // Widths of the visible columns on `available` pixels (trailing ≤ 0: none).
  Q_INVOKABLE QVariantList widths(double available, double trailingWidth) const;
  Q_INVOKABLE double reserved(double trailingWidth) const;
  // The bar of a loading placeholder cell of that column width.
  Q_INVOKABLE double skeletonBar(double columnWidth, bool firstColumn) const {
    return skeletonBarWidth(columnWidth, firstColumn);
  }
  // Client paging sets the page; server paging only asks for it (pageRequested).
  Q_INVOKABLE void goPage(int page);
  Q_INVOKABLE void toggleColumn(const QString& id);
  Q_INVOKABLE void sortBy(const QString& id);
  // The source row of a shown row, and its values by role name.
  Q_INVOKABLE int sourceRow(int shownRow) const;
  Q_INVOKABLE QVariantMap rowAt(int shownRow) const;
  // The same values as one script object per source row, made once until the
  // source's rows change: every drawn cell of a row reads the one object
  // rather than turning the row into a script value again for each cell.
  Q_INVOKABLE QJSValue recordAt(int shownRow);
  Q_INVOKABLE QVariant keyAt(int shownRow) const;
  // The shown row whose key equals `key`, or -1 (also without a key role).
  Q_INVOKABLE int shownRowOfKey(const QVariant& key) const;
  // The first non-empty cell text of a shown row (its accessible label).
  Q_INVOKABLE QString firstText(int shownRow) const;
  // The text of a visible column at a shown row: what a reader is told of a
  // cell the grid has not made (scrolled out of sight to the side).
  QString shownCellText(int logicalColumn, int shownRow) const;

  // Test hook and boot-less use: the memory the state is remembered in.
  void setMemory(std::shared_ptr<app::DashListMemory> memory);

 signals:
  void sourceChanged();
  void columnsChanged();
  void rowKeyRoleChanged();
  void memoryPathChanged();
  void queryChanged();
  void pagingChanged();
  void rowsShownChanged();
  // Emitted right after rowsShownChanged, once everything bound to the shown rows has
  // settled: cells follow this one, so none is taken back while it is being told.
  void rowsReshown();
  void columnsShownChanged();
  void sortChanged();
  void pageRequested(int page);
  void mirroredChanged();
  void cellsChanged();
  void cellWidthsChanged();
  void rowsPressableChanged();
  void activeRowChanged();
  void rowLabelChanged();
  void rowActivated(int shownRow);
  void rowFocused(int shownRow);
  void tabRowChanged();

 private:
  // Reads the columns (their roles by the source's names) and lays the rows out again.
  void parseColumns(const QVariantList& columns);
  struct Column {
    QString id;
    QString label;
    int role = -1;
    // The role whose text the column sorts and searches by (`sortRole`; the
    // shown role when absent): a date shown in words sorts by its ISO text.
    int key_role = -1;
    bool numeric = false;
    TableColumnSize size;
    bool hideable = false;
    bool searchable = false;
    PhoneRole phoneRole = PhoneRole::Auto;
    Qt::Alignment align = Qt::AlignLeft;
    struct {
      bool on = false;
      int tone = -1;
      int toneWhenRole = -1;
      bool toneAlways = false;
      bool muted = false;
      bool strong = false;
      QString icon;
      int changeRole = -1;
      int changeNameRole = -1;
      QString changeHint;
    } figure;
    int tagsRole = -1;
    int viewWhenRole = -1;
    int lines = 1;
    QString textName;
    bool pill = false;
    int pillToneRole = -1;
  };
  const Column* visibleColumn(int logicalColumn) const;
  // A role's value at a source row (none outside the rows or without the role).
  QVariant sourceValue(int sourceRow, int role) const;
  void sourceRowsChanged();
  // `columns_edited`: the columns were given again (their labels may differ
  // though the same ones show), so the header re-reads them.
  // `users_rows`: the user asked for other rows (a search, a sort, a page).
  void recompute(bool columns_edited = false, bool users_rows = false);
  void remember();
  void restore();
  std::shared_ptr<app::DashListMemory> memory() const;
  QString cellText(int sourceRow, const Column& column) const;
  // The text a column sorts and searches by.
  QString keyText(int sourceRow, const Column& column) const;
  std::vector<QVariant> sourceKeys() const;
  PagingMode mode() const;
  QStringList columnIds() const;

  QPointer<QAbstractItemModel> source_;
  QVariantList columns_;
  std::vector<Column> parsed_;
  std::vector<int> visible_;  // indices into parsed_
  // The shown rows' own labels and how many rows go by each, made when a
  // row's name is first asked for the rows shown.
  std::optional<std::vector<QString>> row_labels_;
  QHash<QString, int> label_counts_;
  const std::vector<QString>& rowLabels();
  // Every row's label read after `window`'s next frame (at once without one).
  void readLabelsSoon(QQuickWindow* window);
  bool labels_soon_ = false;
  QString ownLabel(int shownRow);
  QString row_key_role_;
  QString memory_path_;
  std::shared_ptr<app::DashListMemory> memory_;
  QString query_;
  QStringList hidden_;
  std::optional<TableSort> sort_;
  int page_size_ = 10;
  int client_page_ = 0;
  std::optional<int> pending_page_;
  bool server_paging_ = false;
  int server_page_ = 0;
  int server_page_count_ = 1;
  bool load_more_ = false;
  bool mirrored_ = false;
  bool rows_pressable_ = false;
  int active_row_ = -1;
  int keyboard_row_ = -1;
  int tab_row_ = -1;
  // How many cells' stops stand for each shown row (a cell taken for another
  // row may note its new row before the one it left is noted by another).
  std::map<int, int> stop_rows_;
  int tab_stop_row_ = -1;  // the row Tab stopped at as the turn's first stop was noted
  bool tab_stop_pending_ = false;
  QJSValue row_label_;
  QJSValue cell_views_;
  QPointer<QQmlComponent> trailing_;
  double trailing_width_ = 0;
  QVariantList cell_widths_;
  bool complete_ = false;
  // The source's rows or values changed since the rows were last laid out.
  bool source_moved_ = false;
  std::vector<int> searched_;  // source rows after search and sort
  // Each source row's searchable texts, lower-cased; dropped when the rows or columns change.
  std::optional<std::vector<QStringList>> search_texts_;
  // Each source row's sort key per column sorted by (none: no value), read once
  // per change of the rows or columns rather than again at every sort.
  std::map<QString, std::vector<std::optional<QString>>> sort_keys_;
  const std::vector<std::optional<QString>>& sortKeys(const Column& column);
  TablePage shown_page_;
  // The grid was last made again for new rows, not for new columns (see recompute).
  bool rows_settled_ = false;
  // The rows' keys, read only while a later page shows (or a remembered one
  // waits): they tell whether new rows are the same rows, which matters only
  // off the first page. `keys_known_` says whether they follow the rows now.
  std::vector<QVariant> last_keys_;
  bool keys_known_ = false;
  void noteKeys();
  // Script records by source row (undefined: not made yet); emptied before any
  // change of the source's rows is told, so no cell reads an old one.
  std::vector<QJSValue> records_;
  std::vector<QMetaObject::Connection> source_connections_;
};

}  // namespace palvo::kit

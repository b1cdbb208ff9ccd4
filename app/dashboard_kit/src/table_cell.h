#pragma once
// A cell of the data table's grid as one item: the column's text, or the
// view the page draws the column with, and on the row's last column the
// trailing slot. A first frame of a table makes dozens of cells and a scroll
// gives them other rows, so the cell has no bindings of its own: the grid
// sets the model's roles on it, and the column facts (views, alignment, the
// trailing slot, widths) are read from the table's state.
//
// Views and slots are made in a context whose object is the cell, as a
// Loader would make them: they read the row's `record` and the shown `row`
// unqualified or through `parent`. A figure column's cell draws its text as
// a table figure (DashFigureCell) that it makes and fills itself, a tags
// column's cell as a tags cell (DashTagsCell), a pill column's as a compact
// status pill (DashStatusPill). A column whose view serves only some rows
// (`viewWhen`) makes it on those rows alone.

#include "kit_controls.h"
#include "kit_parts.h"
#include "table_model.h"

#include <QJSValue>
#include <QPointer>
#include <QQmlContext>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace palvo::kit {

class DashFigureCellItem;
class DashStatusPillItem;
class DashTagsCellItem;

// A pressable row's keyboard stop: made by the row's first cell (its start,
// in either direction) and laid across the whole row under the cells, so
// that Tab reaches the row, then the controls of its cells. It takes no
// pointer (the grid's own handlers take the row's taps and hover); while the
// keyboard is on it the row is shaded as a hovered one, with the focus ring
// inside its edges (the grid clips what lies outside them).
//
// Left and Right move from it to the row's other cells as they are drawn
// (mirrored right to left): each reached cell is given a stop of the same
// kind over itself alone, which Tab passes by, read as that cell.
class DashTableRowFocusItem : public palvo::kit::KitPressable {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit DashTableRowFocusItem(QQuickItem* parent = nullptr);
  // A stop over one cell that the arrows reached, not the row's.
  bool overCell() const { return overCell_; }
  void setOverCell(bool v) { overCell_ = v; }
  // Whether a press opens the row (a pressable table's); a row that takes
  // no press is still reached and read by the keyboard.
  bool opensRow() const { return opensRow_; }
  void setOpensRow(bool v) { opensRow_ = v; }

 protected:
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;
  void hoverEnterEvent(QHoverEvent* event) override;
  // Up and Down go to the previous and the next row's stop; Left and Right
  // to the cell drawn beside.
  void keyPressEvent(QKeyEvent* event) override;
  // The row it stands in takes Tab from now on.
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool overCell_ = false;
  bool opensRow_ = true;
};

class DashTableCellItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashTableCell)
  // The model's roles, set by the grid as it makes or reuses the cell.
  Q_PROPERTY(QString display READ display WRITE setDisplay NOTIFY displayChanged REQUIRED)
  Q_PROPERTY(bool numeric READ numeric WRITE setNumeric NOTIFY numericChanged REQUIRED)
  Q_PROPERTY(QString columnId READ columnId WRITE setColumnId NOTIFY columnIdChanged REQUIRED)
  Q_PROPERTY(int shownRow READ shownRow WRITE setShownRow NOTIFY shownRowChanged REQUIRED)
  Q_PROPERTY(int sourceRow READ sourceRow WRITE setSourceRow NOTIFY sourceRowChanged REQUIRED)
  Q_PROPERTY(int logicalColumn READ logicalColumn WRITE setLogicalColumn NOTIFY logicalColumnChanged REQUIRED)
  // The table's state the cell reads its column facts and records from.
  Q_PROPERTY(palvo::kit::DashTableModel* rows READ rows WRITE setRows NOTIFY rowsChanged)
  // The cell's own text: empty while a view draws the cell.
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  // What views and the slot read: the shown row and its record (read while
  // either stands in the cell; null before).
  Q_PROPERTY(int row READ shownRow NOTIFY rowChanged)
  Q_PROPERTY(QJSValue record READ record NOTIFY recordChanged)

 public:
  explicit DashTableCellItem(QQuickItem* parent = nullptr);
  ~DashTableCellItem() override;

  QString display() const { return display_; }
  void setDisplay(const QString& v);
  bool numeric() const { return numeric_; }
  void setNumeric(bool v);
  QString columnId() const { return columnId_; }
  void setColumnId(const QString& v);
  int shownRow() const { return shownRow_; }
  void setShownRow(int v);
  int sourceRow() const { return sourceRow_; }
  void setSourceRow(int v);
  int logicalColumn() const { return logicalColumn_; }
  void setLogicalColumn(int v);
  DashTableModel* rows() const { return rows_; }
  void setRows(DashTableModel* rows);
  QString text() const { return text_; }
  QJSValue record() const { return record_; }
  // What the cell shows, as words: its own text, else the texts, badges and
  // pills of the view that draws it (a percent drawn from a fraction, a
  // role's label drawn from its key), else the names of the controls it
  // holds; never the record's raw value a view draws otherwise. The row's
  // trailing slot is no part of it.
  QString shownText() const;
  // The row's trailing slot this cell holds (the row's last cell), or none.
  QQuickItem* slotItem() const { return slot_; }
  // The row's keyboard stop this cell made (a pressable table's first cell), or none.
  DashTableRowFocusItem* rowFocus() const { return rowFocus_; }
  // Puts the keyboard on the stop `step` rows away (scrolled into sight),
  // if there is such a row; whether it moved.
  bool moveRowFocus(int step);
  // Puts the keyboard on the cell `step` columns away in reading order in
  // this cell's row (scrolled into sight; the first one's is the row's
  // stop), if there is such a cell; whether it moved.
  bool moveCellFocus(int step);
  // The stop over this cell alone that the arrows put the keyboard on, or none.
  DashTableRowFocusItem* cellFocus() const { return cellFocus_; }

 signals:
  void displayChanged();
  void numericChanged();
  void columnIdChanged();
  void shownRowChanged();
  void sourceRowChanged();
  void logicalColumnChanged();
  void rowsChanged();
  void textChanged();
  void rowChanged();
  void recordChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private slots:
  // The column's facts changed (views, slot, columns, direction): what the
  // cell is made of may change.
  void recast();
  // The slot placed again as the grid scrolls sideways.
  void holdSlot();
  // The row's keyboard stop, on a pressable table's first cell of a row.
  void showRowFocus();
  void placeRowFocus();
  void dropRowFocus();
  void onRowsShown();
  void onRowsReshown();
  void onPaletteChanged();

 private:
  // Makes `component` as the cell's child in a context of the cell's own.
  QQuickItem* makeChild(QQmlComponent* component, QPointer<QQmlContext>& context,
                        void (DashTableCellItem::*place)(QQuickItem*));
  void placeView(QQuickItem* view);
  // The figure of a figure column's cell or the tags cell of a tags column,
  // made on first need and given the row's facts.
  void showFigure();
  void showTags();
  void showPill();
  // Makes or lets go of the column's view as the row wants it.
  void showView();
  bool viewWanted() const;
  // Names the cell's own text after its row (the column's `textName`).
  void nameText();
  // Makes `item` as what draws the cell, placed, not yet complete (false: it
  // was there).
  template <typename T>
  bool beginDrawn(QPointer<T>& item);
  void placeSlot(QQuickItem* slot);
  static void dropChild(QPointer<QQuickItem>& item, QPointer<QQmlContext>& context);
  // Hides and lets go of an item the cell no longer shows.
  template <typename T>
  static void dropItem(QPointer<T>& item);
  void readRecord();
  void layOut();
  bool wantsRecord() const { return viewComponent_ || slotComponent_; }
  // Whether the cell's row is among the rows shown. When the rows shrink (a
  // search, a filter) the grid lets go of the cells past the end only after
  // the rows' news: those keep the record they showed instead of reading a
  // row that is no longer there, so their views never bind to an empty one.
  bool rowShown() const { return !rows_ || (shownRow_ >= 0 && shownRow_ < rows_->shownCount()); }
  // Keeps the grid's cells in the order of their rows and columns among
  // their siblings: Tab follows that order, and the grid hands cells it set
  // aside to other rows in any order.
  void keepTabOrder();

  QString display_;
  bool numeric_ = false;
  QString columnId_;
  int shownRow_ = -1;
  int sourceRow_ = -1;
  int logicalColumn_ = -1;
  QPointer<DashTableModel> rows_;
  EngineParts* parts_ = nullptr;
  bool completed_ = false;

  QString text_;
  QJSValue record_;
  qreal leftPadding_ = 8;
  qreal rightPadding_ = 8;
  TextPart label_;
  QPointer<QQmlComponent> viewComponent_;
  QPointer<QQuickItem> view_;
  QPointer<QQmlContext> viewContext_;
  bool figureColumn_ = false;
  QPointer<DashFigureCellItem> figure_;
  bool tagsColumn_ = false;
  QPointer<DashTagsCellItem> tags_;
  bool pillColumn_ = false;
  QPointer<DashStatusPillItem> pill_;
  QPointer<DashTableRowFocusItem> rowFocus_;
  QPointer<DashTableRowFocusItem> cellFocus_;
  // Makes the stop over this cell (on a pressable table's other cells).
  DashTableRowFocusItem* makeCellFocus();
  void dropCellFocus();
  int rowFocusRow_ = -1;  // the shown row the stop stands for
  int stopNoted_ = -1;    // the shown row the table was told this cell's stop stands for
  // Tells the table the row this cell's stop now stands for (-1: none).
  void noteStop(int row);
  QPointer<QQmlComponent> slotComponent_;
  QPointer<QQuickItem> slot_;
  QPointer<QQmlContext> slotContext_;
  // The grid's view the slot is held in sight of while the row's end is
  // scrolled out of it, and the fill under the slot while it is so held.
  QPointer<QQuickItem> slotView_;
  QPointer<QQuickItem> slotBackdrop_;
  QQuickItem* gridView() const;
};

// The grid's header row: the visible columns' labels in capitals, each over
// its column (the trailing slot has none), from the row's start.
class DashTableHeaderItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashTableHeader)
  Q_PROPERTY(palvo::kit::DashTableModel* rows READ rows WRITE setRows NOTIFY rowsChanged)

 public:
  explicit DashTableHeaderItem(QQuickItem* parent = nullptr);
  ~DashTableHeaderItem() override;
  DashTableModel* rows() const { return rows_; }
  void setRows(DashTableModel* rows);

 signals:
  void rowsChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;

 private slots:
  void layOut();

 private:
  QPointer<DashTableModel> rows_;
  EngineParts* parts_ = nullptr;
  bool completed_ = false;
  std::vector<TextPart> labels_;
};

}  // namespace palvo::kit

#include "table_cell.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QKeyEvent>

#include "kit_controls.h"
#include "kit_object.h"
#include "palvo/app/design/theme.h"
#include "table_model.h"

#include "palvo/app/design/scene_paint.h"
#include "palvo/app/kit/assist_meter.h"
#include "palvo/app/kit/kit_accessible.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace palvo::kit {

namespace {
constexpr qreal kRowHeight = 57;
constexpr qreal kPadding = 8;
}  // namespace

DashTableRowFocusItem::DashTableRowFocusItem(QQuickItem* parent) : KitPressable(parent) {
  setFlag(ItemHasContents, true);
  setAcceptedMouseButtons(Qt::NoButton);
  // Under the cells' texts and controls.
  setZ(-1);
}

// Hover stays with the grid, which shades the row under the pointer.
void DashTableRowFocusItem::hoverEnterEvent(QHoverEvent* event) { event->ignore(); }

void DashTableRowFocusItem::keyPressEvent(QKeyEvent* event) {
  const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
  const bool across = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
  auto* cell = qobject_cast<DashTableCellItem*>(parentItem());
  if ((step == 0 && !across) || (event->modifiers() & ~Qt::KeypadModifier) || cell == nullptr) {
    KitPressable::keyPressEvent(event);
    return;
  }
  // Taken at either end too: the arrow keys move within the table.
  event->accept();
  if (step != 0) {
    cell->moveRowFocus(step);
    return;
  }
  // As drawn: right to left the next cell in reading order stands to the left.
  const bool mirrored = cell->rows() && cell->rows()->mirrored();
  cell->moveCellFocus((event->key() == Qt::Key_Right) != mirrored ? 1 : -1);
}

void DashTableRowFocusItem::focusInEvent(QFocusEvent* event) {
  KitPressable::focusInEvent(event);
  auto* cell = qobject_cast<DashTableCellItem*>(parentItem());
  if (cell && cell->rows()) cell->rows()->setTabRow(cell->shownRow());
}

QSGNode* DashTableRowFocusItem::paintFace(QSGNode* old, QQuickWindow* win) {
  if (!focusShown()) {
    delete old;
    return nullptr;
  }
  const design::PalvoColors& p = palette();
  return design::FaceNode::update(
      old, win,
      {design::FacePiece::ofBoxes(QPointF(0, 0), {design::rectangleBox(QRectF(0, 0, width(), height()), 0,
                                                                          design::withAlpha(p.primaryShade2, 0.5))}),
       focusRing(5, QRectF(3, 3, width() - 6, height() - 6))});
}

DashTableCellItem::DashTableCellItem(QQuickItem* parent) : QQuickItem(parent) {
  // A cell of the table a screen reader reads (a flag, no object): the
  // controls of its view stand in it, in its row.
  QQuickItemPrivate::get(this)->setAccessible();
}

DashTableCellItem::~DashTableCellItem() { noteStop(-1); }

void DashTableCellItem::noteStop(int row) {
  if (row == stopNoted_) return;
  if (rows_ && stopNoted_ >= 0) rows_->noteRowStop(stopNoted_, false);
  stopNoted_ = row;
  if (rows_ && row >= 0) rows_->noteRowStop(row, true);
}

void DashTableCellItem::setDisplay(const QString& v) {
  if (v == display_) return;
  display_ = v;
  emit displayChanged();
  layOut();
  readRecord();
  showFigure();
  showTags();
  showPill();
}

void DashTableCellItem::setNumeric(bool v) {
  if (v == numeric_) return;
  numeric_ = v;
  emit numericChanged();
  layOut();
}

void DashTableCellItem::setColumnId(const QString& v) {
  if (v == columnId_) return;
  columnId_ = v;
  emit columnIdChanged();
  recast();
}

void DashTableCellItem::setShownRow(int v) {
  if (v == shownRow_) return;
  dropCellFocus();
  shownRow_ = v;
  emit shownRowChanged();
  emit rowChanged();
  readRecord();
  showRowFocus();
  nameText();
  keepTabOrder();
}

void DashTableCellItem::setSourceRow(int v) {
  if (v == sourceRow_) return;
  sourceRow_ = v;
  emit sourceRowChanged();
  readRecord();
  showFigure();
  showTags();
  showView();
  showPill();
}

void DashTableCellItem::setLogicalColumn(int v) {
  if (v == logicalColumn_) return;
  dropCellFocus();
  logicalColumn_ = v;
  emit logicalColumnChanged();
  recast();
  keepTabOrder();
}

void DashTableCellItem::setRows(DashTableModel* rows) {
  if (rows == rows_) return;
  noteStop(-1);
  if (rows_) disconnect(rows_, nullptr, this, nullptr);
  rows_ = rows;
  if (rows_) {
    connect(rows_, &DashTableModel::cellsChanged, this, &DashTableCellItem::recast);
    connect(rows_, &DashTableModel::columnsShownChanged, this, &DashTableCellItem::recast);
    connect(rows_, &DashTableModel::mirroredChanged, this, &DashTableCellItem::recast);
    connect(rows_, &DashTableModel::rowsShownChanged, this, &DashTableCellItem::onRowsShown);
    connect(rows_, &DashTableModel::rowsReshown, this, &DashTableCellItem::onRowsReshown);
    connect(rows_, &DashTableModel::rowsPressableChanged, this, &DashTableCellItem::showRowFocus);
    connect(rows_, &DashTableModel::activeRowChanged, this, &DashTableCellItem::showRowFocus);
    connect(rows_, &DashTableModel::rowLabelChanged, this, &DashTableCellItem::showRowFocus);
    connect(rows_, &DashTableModel::tabRowChanged, this, &DashTableCellItem::showRowFocus);
  }
  emit rowsChanged();
  recast();
}

void DashTableCellItem::componentComplete() {
  QQuickItem::componentComplete();
  parts_ = partsOf(this);
  if (parts_ && parts_->theme)
    connect(parts_->theme, &design::Theme::paletteChanged, this, &DashTableCellItem::onPaletteChanged);
  // Made at the size the grid gives it, so that its text is laid out once.
  setSize(QSizeF(rows_ ? rows_->cellWidth(logicalColumn_) : 0, kRowHeight));
  completed_ = true;
  recast();
  keepTabOrder();
}

void DashTableCellItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChange(now, before);
  if (now.size() != before.size()) layOut();
  if (rowFocus_) placeRowFocus();
}

void DashTableCellItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemParentHasChanged && data.item) {
    connect(data.item, &QQuickItem::widthChanged, this, &DashTableCellItem::placeRowFocus, Qt::UniqueConnection);
    keepTabOrder();
    holdSlot();
  }
}

void DashTableCellItem::showRowFocus() {
  const AssistMeter::Scope metered;
  // Every table's rows are reached by the keyboard, pressable or not: the
  // table is one Tab stop (its row the keyboard last stood on), and the
  // arrows go on to the other rows and cells.
  const bool wanted = completed_ && rows_ && logicalColumn_ == 0 && rowShown();
  if (!wanted) {
    dropRowFocus();
    return;
  }
  // A stop with the focus stays with its row: another row gets a stop of its own.
  if (rowFocus_ && rowFocusRow_ != shownRow_ && rowFocus_->hasActiveFocus()) dropRowFocus();
  rowFocusRow_ = shownRow_;
  const bool made = !rowFocus_;
  if (made) {
    rowFocus_ = beginChild<DashTableRowFocusItem>(this);
    connect(rowFocus_, &KitPressable::activated, this, [this] {
      if (rows_ && rows_->rowsPressable()) emit rows_->rowActivated(shownRow_);
    });
    connect(rowFocus_, &KitPressable::intent, this, [this] {
      if (rows_ && rows_->rowsPressable()) emit rows_->rowFocused(shownRow_);
    });
  }
  noteStop(shownRow_);
  rowFocus_->setOpensRow(rows_->rowsPressable());
  rowFocus_->setTabStop(rows_->tabStopRow() == shownRow_);
  rowFocus_->setSelected(rows_->activeRow() == shownRow_);
  // Named by its record: a dialog that closes over a page made anew gives
  // the focus back to the same row.
  rowFocus_->setObjectName(QStringLiteral("tableRow-") + rows_->keyAt(shownRow_).toString());
  rowFocus_->setSemanticLabel(rows_->labelOfRow(shownRow_, window()));
  placeRowFocus();
  if (made) completeChild(rowFocus_);
  if (made && rows_->keyboardRow() == shownRow_) {
    rows_->setKeyboardRow(-1);
    // Once the grid has laid its cells out, unless the focus went on meanwhile.
    QTimer::singleShot(0, rowFocus_, [stop = QPointer<DashTableRowFocusItem>(rowFocus_)] {
      if (!stop || !stop->isVisible() || !stop->window()) return;
      QQuickItem* now = stop->window()->activeFocusItem();
      bool inOverlay = false;
      for (const QQuickItem* p = now; p != nullptr && !inOverlay; p = p->parentItem()) inOverlay = p->inherits("QQuickPopupItem");
      // Lost with the cell, not taken by a dialog or another control.
      const bool lost = !inOverlay && (now == nullptr || now->inherits("QQuickTableView") || !now->activeFocusOnTab());
      if (lost) stop->forceActiveFocus(Qt::TabFocusReason);
    });
  }
}

namespace {
// The first cell of `row` in the grid's content, when the grid has made it.
DashTableCellItem* firstCellOfShownRow(QQuickItem* content, int row) {
  if (content == nullptr) return nullptr;
  for (const auto children = content->childItems(); QQuickItem* child : children) {
    auto* cell = qobject_cast<DashTableCellItem*>(child);
    if (cell && cell->shownRow() == row && cell->rowFocus() && cell->isVisible()) return cell;
  }
  return nullptr;
}

// Scrolls the nearest view above `item` that scrolls vertically (the grid
// itself, or the page around it) so that `rect` (in `item`'s coordinates)
// is in its sight.
void revealInView(QQuickItem* item, const QRectF& rect) {
  for (QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
    if (!at->inherits("QQuickFlickable")) continue;
    const qreal contentHeight = at->property("contentHeight").toReal();
    if (contentHeight <= at->height() + 0.5) continue;
    const QRectF inView = item->mapRectToItem(at, rect);
    qreal y = at->property("contentY").toReal();
    if (inView.top() < 0) y += inView.top();
    else if (inView.bottom() > at->height()) y += inView.bottom() - at->height();
    else return;
    const qreal top = at->property("originY").toReal();
    at->setProperty("contentY", std::clamp(y, top, top + contentHeight - at->height()));
    return;
  }
}
}  // namespace

bool DashTableCellItem::moveRowFocus(int step) {
  const int target = shownRow_ + step;
  if (!rows_ || target < 0 || target >= rows_->shownCount()) return false;
  QQuickItem* content = parentItem();
  QQuickItem* grid = content ? content->parentItem() : nullptr;
  DashTableCellItem* next = firstCellOfShownRow(content, target);
  if (next == nullptr && grid) {
    // Not made yet: the row comes into sight, and the grid makes it there and then.
    revealInView(grid, QRectF(0, target * kRowHeight - grid->property("contentY").toReal(), 1, kRowHeight));
    QMetaObject::invokeMethod(grid, "forceLayout");
    next = firstCellOfShownRow(content, target);
  }
  if (next == nullptr) return false;
  if (grid) revealInView(grid, QRectF(0, target * kRowHeight - grid->property("contentY").toReal(), 1, kRowHeight));
  next->rowFocus()->forceActiveFocus(Qt::TabFocusReason);
  return true;
}

bool DashTableCellItem::moveCellFocus(int step) {
  const int target = logicalColumn_ + step;
  if (!rows_ || step == 0 || target < 0 || target > rows_->lastColumn()) return false;
  QQuickItem* content = parentItem();
  QQuickItem* grid = content ? content->parentItem() : nullptr;
  if (grid == nullptr) return false;
  const int row = shownRow_;
  const auto cellAt = [content, row, target]() -> DashTableCellItem* {
    for (const auto children = content->childItems(); QQuickItem* child : children) {
      auto* cell = qobject_cast<DashTableCellItem*>(child);
      if (cell && cell->isVisible() && cell->shownRow() == row && cell->logicalColumn() == target) return cell;
    }
    return nullptr;
  };
  // Where the cell stands in the row as drawn: right to left the grid's
  // columns run from the right.
  const int last = rows_->lastColumn();
  qreal left = 0;
  for (int drawn = 0; drawn <= last; ++drawn) {
    const int logical = rows_->mirrored() ? last - drawn : drawn;
    if (logical == target) break;
    left += rows_->cellWidth(logical);
  }
  const qreal width = rows_->cellWidth(target);
  // Brought into the grid's sight to the side (the grid makes it there and then).
  const qreal contentX = grid->property("contentX").toReal();
  const qreal sight = grid->width();
  const qreal room = std::max<qreal>(0, grid->property("contentWidth").toReal() - sight);
  qreal to = contentX;
  if (left < contentX) to = left;
  else if (left + width > contentX + sight) to = left + width - sight;
  // In whole pixels, and only when it is more than a fraction away: the
  // grid set at a fraction of a pixel off where it rests lays its edge
  // columns out and takes them back without end.
  to = std::round(std::clamp<qreal>(to, 0, room));
  if (std::abs(to - contentX) > 0.5) {
    grid->setProperty("contentX", to);
    QMetaObject::invokeMethod(grid, "forceLayout");
  }
  DashTableCellItem* next = cellAt();
  if (next == nullptr) return false;
  DashTableRowFocusItem* stop = target == 0 ? next->rowFocus() : next->makeCellFocus();
  if (stop == nullptr) return false;
  stop->forceActiveFocus(Qt::TabFocusReason);
  return true;
}

DashTableRowFocusItem* DashTableCellItem::makeCellFocus() {
  if (!completed_ || !rows_ || logicalColumn_ <= 0 || !rowShown()) return nullptr;
  if (!cellFocus_) {
    cellFocus_ = beginChild<DashTableRowFocusItem>(this);
    cellFocus_->setOverCell(true);
    // Reached by the arrows only: Tab goes from the row to its cells' controls.
    cellFocus_->setTabStop(false);
    connect(cellFocus_, &KitPressable::activated, this, [this] {
      if (rows_ && rows_->rowsPressable()) emit rows_->rowActivated(shownRow_);
    });
    // Gone with the keyboard: a cell keeps a stop only while it has it.
    connect(cellFocus_, &QQuickItem::activeFocusChanged, this, [this](bool on) {
      if (!on) dropCellFocus();
    });
    completeChild(cellFocus_);
  }
  cellFocus_->setOpensRow(rows_->rowsPressable());
  cellFocus_->setObjectName(QStringLiteral("tableCell-%1-%2").arg(rows_->keyAt(shownRow_).toString()).arg(logicalColumn_));
  cellFocus_->setSemanticLabel(shownText());
  cellFocus_->setPosition(QPointF(0, 0));
  cellFocus_->setSize(QSizeF(width(), height()));
  return cellFocus_;
}

void DashTableCellItem::dropCellFocus() {
  if (!cellFocus_) return;
  QPointer<DashTableRowFocusItem> gone = cellFocus_;
  cellFocus_ = nullptr;
  QTimer::singleShot(0, gone, [gone] {
    if (!gone) return;
    gone->setVisible(false);
    gone->setParentItem(nullptr);
    gone->deleteLater();
  });
}

// Let go of a row's stop after the grid is done with the cell: the grid
// takes cells back while it tells the focus it moves, and an item taken out
// of the window then would be told of it.
void DashTableCellItem::dropRowFocus() {
  noteStop(-1);
  if (!rowFocus_) return;
  QPointer<DashTableRowFocusItem> gone = rowFocus_;
  rowFocus_ = nullptr;
  if (gone->hasActiveFocus() && rows_) rows_->setKeyboardRow(rowFocusRow_);
  QTimer::singleShot(0, gone, [gone] {
    if (!gone) return;
    gone->setVisible(false);
    gone->setParentItem(nullptr);
    gone->deleteLater();
  });
}

// Across the whole row: the grid's content is as wide as a row.
void DashTableCellItem::placeRowFocus() {
  if (!rowFocus_) return;
  const qreal rowWidth = parentItem() ? parentItem()->width() : width();
  rowFocus_->setPosition(QPointF(-x(), 0));
  rowFocus_->setSize(QSizeF(std::max(rowWidth, width()), height()));
}

void DashTableCellItem::keepTabOrder() {
  QQuickItem* grid = parentItem();
  if (!grid || grid->property("_cellOrderPending").toBool()) return;
  grid->setProperty("_cellOrderPending", true);
  // Once the grid has handed out its cells for this turn.
  QTimer::singleShot(0, grid, [grid] {
    const AssistMeter::Scope metered;
    grid->setProperty("_cellOrderPending", false);
    std::vector<DashTableCellItem*> cells;
    for (const auto children = grid->childItems(); QQuickItem* child : children)
      if (auto* cell = qobject_cast<DashTableCellItem*>(child); cell && cell->isVisible()) cells.push_back(cell);
    std::stable_sort(cells.begin(), cells.end(), [](const DashTableCellItem* a, const DashTableCellItem* b) {
      return std::pair(a->shownRow_, a->logicalColumn_) < std::pair(b->shownRow_, b->logicalColumn_);
    });
    for (size_t i = 1; i < cells.size(); ++i) cells[i]->stackAfter(cells[i - 1]);
  });
}

void DashTableCellItem::recast() {
  if (!completed_) return;
  QQmlComponent* view = rows_ ? rows_->cellView(columnId_) : nullptr;
  QQmlComponent* slot =
      rows_ && rows_->trailing() && logicalColumn_ >= 0 && logicalColumn_ == rows_->lastColumn() ? rows_->trailing() : nullptr;
  const qreal slotWidth = slot ? rows_->trailingWidth() : 0;
  const bool mirrored = rows_ && rows_->mirrored();
  // The slot stands at the row's end: its right, or its left right to left.
  leftPadding_ = kPadding + (mirrored ? slotWidth : 0);
  rightPadding_ = kPadding + (mirrored ? 0 : slotWidth);
  if (view != viewComponent_) {
    dropChild(view_, viewContext_);
    viewComponent_ = view;
  }
  figureColumn_ = !view && rows_ && rows_->isFigure(logicalColumn_);
  if (!figureColumn_) dropItem(figure_);
  tagsColumn_ = !view && rows_ && rows_->isTags(logicalColumn_);
  if (!tagsColumn_) dropItem(tags_);
  pillColumn_ = rows_ && rows_->isPill(logicalColumn_);
  if (!pillColumn_) dropItem(pill_);
  if (slot != slotComponent_) {
    dropChild(slot_, slotContext_);
    slotComponent_ = slot;
  }
  showRowFocus();
  // The record first: what is made next reads it as it is made.
  readRecord();
  showFigure();
  showTags();
  showView();
  showPill();
  nameText();
  if (slotComponent_ && !slot_) {
    slot_ = makeChild(slotComponent_, slotContext_, &DashTableCellItem::placeSlot);
    if (slot_) connect(slot_, &QQuickItem::heightChanged, this, &DashTableCellItem::layOut);
    // Read as one group of the controls it holds, in their order: a reader
    // that gathers a cell's parts gathers them in no order of its own.
    if (slot_) QQuickItemPrivate::get(slot_)->setAccessible();
  }
  layOut();
}

QQuickItem* DashTableCellItem::makeChild(QQmlComponent* component, QPointer<QQmlContext>& context,
                                         void (DashTableCellItem::*place)(QQuickItem*)) {
  QQmlContext* outer = component->creationContext();
  if (outer == nullptr) outer = qmlContext(this);
  if (outer == nullptr || !component->isReady()) return nullptr;
  // The cell is the context's object, as a Loader is of what it loads.
  context = new QQmlContext(outer, this);
  context->setContextObject(this);
  QObject* object = component->beginCreate(context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) {
    if (object) {
      component->completeCreate();
      delete object;
    }
    delete context.data();
    return nullptr;
  }
  item->setParent(this);
  item->setParentItem(this);
  (this->*place)(item);  // placed before its bindings first run
  component->completeCreate();
  return item;
}

template <typename T>
void DashTableCellItem::dropItem(QPointer<T>& item) {
  if (!item) return;
  QQuickItem* gone = item;
  item = nullptr;
  gone->setVisible(false);
  gone->setParentItem(nullptr);
  gone->deleteLater();
}

void DashTableCellItem::dropChild(QPointer<QQuickItem>& item, QPointer<QQmlContext>& context) {
  dropItem(item);
  // After the item: its bindings read the context until it goes.
  if (context) context->deleteLater();
  context = nullptr;
}

void DashTableCellItem::readRecord() {
  // Read only while a view or the slot stands in the cell. One that was just
  // dropped lives on until it is deleted, and a record gone null under it would
  // run its bindings over nothing.
  if (!completed_ || !wantsRecord() || !rowShown()) return;
  const QJSValue now = rows_ ? rows_->recordAt(shownRow_) : QJSValue(QJSValue::NullValue);
  if (now.strictlyEquals(record_)) return;
  record_ = now;
  emit recordChanged();
}

void DashTableCellItem::onRowsShown() {
  readRecord();
  showRowFocus();
}

// A cell stays at its shown row when the rows change in place (a search, a
// sort, new values, another language): the slot's row is told again, so
// that a slot that reads its record from it reads the new one.
void DashTableCellItem::onRowsReshown() {
  if (!rowShown()) return;
  if (slot_) emit rowChanged();
  showFigure();
  showTags();
  showView();
  showPill();
}

template <typename T>
bool DashTableCellItem::beginDrawn(QPointer<T>& item) {
  if (item) return false;
  item = beginChild<T>(this);
  placeView(item);
  return true;
}

void DashTableCellItem::showFigure() {
  if (!completed_ || !figureColumn_ || !rows_) return;
  DashTableModel::CellFigure facts;
  if (!rows_->cellFigure(logicalColumn_, sourceRow_, facts)) return;
  const bool made = beginDrawn(figure_);
  figure_->setText(display_);
  figure_->setTone(facts.tone);
  figure_->setMuted(facts.muted);
  figure_->setStrong(facts.strong);
  figure_->setIcon(facts.icon);
  figure_->setChangeName(facts.changeName);
  figure_->setChangeHint(facts.changeHint);
  figure_->setChange(facts.change);
  if (made) completeChild(figure_);
}

void DashTableCellItem::showTags() {
  if (!completed_ || !tagsColumn_ || !rows_) return;
  const bool made = beginDrawn(tags_);
  tags_->setName(display_);
  tags_->setTags(rows_->cellTags(logicalColumn_, sourceRow_));
  if (made) completeChild(tags_);
}

bool DashTableCellItem::viewWanted() const {
  return !rows_ || rows_->cellWantsView(logicalColumn_, sourceRow_);
}

void DashTableCellItem::showView() {
  if (!completed_ || !viewComponent_) return;
  const bool wanted = viewWanted();
  if (wanted && !view_) {
    view_ = makeChild(viewComponent_, viewContext_, &DashTableCellItem::placeView);
  } else if (!wanted && view_ && rowShown()) {
    // A row past the shown ones keeps what it showed (see rowShown).
    dropChild(view_, viewContext_);
  } else {
    return;
  }
  layOut();
}

void DashTableCellItem::showPill() {
  if (!completed_ || !rows_) return;
  if (!pillColumn_ || view_) {
    if (!pill_) return;
    dropItem(pill_);
    layOut();
    return;
  }
  const bool made = !pill_;
  if (made) {
    pill_ = beginChild<DashStatusPillItem>(this);
    pill_->setCompact(true);
  }
  pill_->setLabel(display_);
  pill_->setTone(rows_->cellPillTone(logicalColumn_, sourceRow_));
  if (made) {
    completeChild(pill_);
    // Placed again once its label is laid out: it stands at its own width.
    connect(pill_, &QQuickItem::implicitWidthChanged, this, &DashTableCellItem::layOut);
    layOut();
  }
}

void DashTableCellItem::nameText() {
  if (!label_.made() || !rows_) return;
  const QString name = rows_->cellTextName(logicalColumn_, shownRow_);
  if (label_.item()->objectName() != name) label_.item()->setObjectName(name);
}

void DashTableCellItem::onPaletteChanged() {
  if (label_.made() && parts_ && parts_->theme) label_.setColor(parts_->theme->palette().textPrimary);
  // A slot held at the view's end takes the table's new colour under it.
  if (slotBackdrop_ && slotBackdrop_->isVisible()) QTimer::singleShot(0, this, &DashTableCellItem::holdSlot);
}

// A view fills the cell inside its padding.
void DashTableCellItem::placeView(QQuickItem* view) {
  view->setPosition(QPointF(leftPadding_, 0));
  view->setSize(QSizeF(std::max<qreal>(0, width() - leftPadding_ - rightPadding_), height()));
}

namespace {
// A fill of the table's colour under a row's trailing slot held at the
// view's end: what the row's last column draws there does not show through.
class SlotBackdrop : public QQuickItem {
 public:
  explicit SlotBackdrop(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }
  void setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
  }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    auto* node = static_cast<QSGRectangleNode*>(old);
    if (node == nullptr) node = window()->createRectangleNode();
    node->setRect(boundingRect());
    node->setColor(color_);
    return node;
  }

 private:
  QColor color_;
};
}  // namespace

void DashTableCellItem::holdSlot() {
  if (slot_) placeSlot(slot_);
}

// The table's grid (a TableView) the cell stands in, if any.
QQuickItem* DashTableCellItem::gridView() const {
  QQuickItem* content = parentItem();
  QQuickItem* view = content ? content->parentItem() : nullptr;
  return view && view->inherits("QQuickTableView") ? view : nullptr;
}

// The slot at the row's end, centred on the row's height. In a grid wider
// than its view (a laptop's window), it is held at the view's end while the
// row's end is scrolled out of sight, over a fill of the table's colour, so
// that the row's actions stand whole in sight wherever the grid is scrolled.
void DashTableCellItem::placeSlot(QQuickItem* slot) {
  const qreal slotWidth = rows_ ? rows_->trailingWidth() : 0;
  slot->setWidth(slotWidth);
  const bool mirrored = rows_ && rows_->mirrored();
  const qreal natural = mirrored ? 0 : width() - slotWidth;
  qreal x = natural;
  QQuickItem* view = gridView();
  if (view && view != slotView_) {
    slotView_ = view;
    connect(view, &QQuickItem::widthChanged, this, &DashTableCellItem::holdSlot);
    connect(view, SIGNAL(contentXChanged()), this, SLOT(holdSlot()));
    connect(this, &QQuickItem::xChanged, this, &DashTableCellItem::holdSlot);
  }
  if (view && view->width() > slotWidth) {
    // The view's edges in the cell's coordinates: the slot may stand past
    // the cell's own start, over the columns before it, when the row's end
    // lies beyond the view's (a grid started at its rows' start shows whole
    // columns there, the last one past its edge).
    const qreal left = mapFromItem(view, QPointF(0, 0)).x();
    const qreal right = left + view->width();
    x = mirrored ? std::max(natural, left) : std::min(natural, right - slotWidth);
  }
  slot->setPosition(QPointF(x, centred(height(), slot->height())));
  const bool held = std::abs(x - natural) > 0.5;
  // Held, over the cells drawn before it in the row.
  setZ(held ? 1 : 0);
  slot->setZ(held ? 2 : 0);
  if (held && !slotBackdrop_) slotBackdrop_ = new SlotBackdrop(this);
  if (slotBackdrop_) {
    slotBackdrop_->setVisible(held);
    slotBackdrop_->setZ(1);
    slotBackdrop_->setPosition(QPointF(x, 0));
    slotBackdrop_->setSize(QSizeF(slotWidth, height()));
    // The table's fill: its frame's colour, else the page's under a frameless table.
    const QColor frame = view && view->parentItem() ? view->parentItem()->property("color").value<QColor>() : QColor();
    if (parts_ && parts_->theme)
      static_cast<SlotBackdrop*>(slotBackdrop_.data())
          ->setColor(frame.isValid() && frame.alpha() > 0 ? frame : parts_->theme->palette().background);
  }
}

void DashTableCellItem::layOut() {
  if (!completed_) return;
  const qreal w = width();
  const qreal h = height();
  if (view_) placeView(view_);
  if (slot_) placeSlot(slot_);
  if (figure_) placeView(figure_);
  if (tags_) placeView(tags_);
  if (pill_) {
    // At the cell's start, at its own width while the column has room for it.
    const qreal room = std::max<qreal>(0, w - leftPadding_ - rightPadding_);
    const qreal pw = std::min(pill_->implicitWidth(), room);
    const qreal ph = pill_->implicitHeight();
    const bool mirrored = rows_ && rows_->mirrored();
    pill_->setSize(QSizeF(pw, ph));
    pill_->setPosition(QPointF(mirrored ? w - rightPadding_ - pw : leftPadding_, centred(h, ph)));
  }
  // The column's own text, unless a view, a figure, a tags cell or a pill draws the cell.
  const bool drawn = view_ || figureColumn_ || tagsColumn_ || (pillColumn_ && !view_);
  QString text;
  if (!drawn) {
    Kit* kit = parts_ ? parts_->kit : nullptr;
    text = numeric_ && kit ? kit->dashFigure(display_) : display_;
  }
  if (text != text_) {
    text_ = text;
    emit textChanged();
  }
  if (drawn && !label_.made()) return;
  const design::Theme* theme = parts_ ? parts_->theme : nullptr;
  label_.setText(text_);
  if (theme) {
    label_.setFont(numeric_ ? theme->monoFont() : theme->bodyFont());
    label_.setColor(theme->palette().textPrimary);
  }
  label_.setWidth(w);
  const int align = static_cast<int>(rows_ ? rows_->cellAlignment(logicalColumn_) : Qt::AlignLeft);
  // A figure is never cut: too wide for its column it wraps (at a space
  // where it has one) onto the row's second line. Other text ends in "…",
  // on the last of the column's lines.
  const int lines = rows_ ? rows_->cellLines(logicalColumn_) : 1;
  const int elide = numeric_ ? 3 : 1;              // Text.ElideNone, Text.ElideRight
  const int wrap = numeric_ || lines > 1 ? 4 : 0;  // Text.Wrap, Text.NoWrap
  const int most = numeric_ ? 1000 : lines;
  if (!label_.made()) {
    label_.make(this, {{"height", h},
                       {"leftPadding", leftPadding_},
                       {"rightPadding", rightPadding_},
                       {"verticalAlignment", static_cast<int>(Qt::AlignVCenter)},
                       {"horizontalAlignment", align},
                       {"wrapMode", wrap},
                       {"maximumLineCount", most},
                       {"elide", elide}});
    nameText();
    return;
  }
  QQuickItem* item = label_.item();
  item->setHeight(h);
  item->setVisible(!drawn);
  writeProperty(item, "leftPadding", leftPadding_);
  writeProperty(item, "rightPadding", rightPadding_);
  writeProperty(item, "horizontalAlignment", align);
  writeProperty(item, "wrapMode", wrap);
  writeProperty(item, "maximumLineCount", most);
  writeProperty(item, "elide", elide);
}

namespace {

// The words `item` and what it holds show, in reading order, leaving out
// `skip` (the row's trailing slot); the names of the controls met apart.
void shownWords(const QQuickItem* item, const QQuickItem* skip, QStringList& words, QStringList& controls) {
  if (item == nullptr || item == skip || !item->isVisible() || item->opacity() <= 0) return;
  if (const auto* pressable = qobject_cast<const KitPressable*>(item)) {
    const AccessibleReading r = pressable->reading();
    // A switch drawn as the words of the state it stands at (a status pill
    // pressed to turn it on or off) shows those words: the cell reads them,
    // where its name, the same on and off, would say "Active" of one that is off.
    if (r.control && r.checkable) {
      QStringList drawn, inner;
      for (const auto children = item->childItems(); QQuickItem* child : children) shownWords(child, skip, drawn, inner);
      drawn.removeAll(QString());
      if (!drawn.isEmpty()) {
        words << drawn;
        return;
      }
    }
    if (!r.name.trimmed().isEmpty()) (r.control ? controls : words) << r.name.trimmed();
    return;
  }
  // A QML pressable (a name made a link to its record) is a control of the
  // cell, as the C++ ones are: its name is not the cell's words again.
  if (item->inherits("QQuickAbstractButton") && item->metaObject()->indexOfProperty("announceAsButton") >= 0 &&
      item->metaObject()->indexOfProperty("expandable") >= 0) {
    const QString name = item->property("semanticLabel").toString().trimmed();
    const int role = item->property("readerRole").toInt();
    const bool control = role != 0 ? role != QAccessible::Pane && role != QAccessible::StaticText && role != QAccessible::Grouping
                                   : item->property("announceAsButton").toBool() || item->property("checkable").toBool() ||
                                         item->property("announceChecked").toBool();
    if (!name.isEmpty()) {
      (control ? controls : words) << name;
      return;
    }
  }
  // What the page named itself reads as that name (a text named by its own
  // markup, by the words it shows).
  if (const auto* attached = QQuickAccessibleAttached::attachedProperties(item); attached && !attached->name().trimmed().isEmpty()) {
    const bool ownText = item->inherits("QQuickText") && attached->name() == item->property("text").toString();
    words << (ownText ? wordsShown(item) : attached->name()).trimmed();
    return;
  }
  QString own;
  if (item->inherits("QQuickText")) own = wordsShown(item);
  else if (item->inherits("palvo::kit::KitItem")) {
    for (const char* p : {"label", "text", "name"}) {
      own = item->property(p).toString();
      if (!own.trimmed().isEmpty()) break;
    }
  }
  if (!own.trimmed().isEmpty()) {
    words << own.trimmed();
    // A kit badge or pill draws its words with parts of its own.
    if (item->inherits("palvo::kit::KitItem")) return;
  }
  for (const auto children = item->childItems(); QQuickItem* child : children) shownWords(child, skip, words, controls);
}

}  // namespace

QString DashTableCellItem::shownText() const {
  if (!text_.isEmpty()) return text_;
  QStringList words, controls;
  if (figure_) words << figure_->text();
  if (pill_) words << pill_->label();
  if (tags_) {
    words << tags_->name();
    for (const QVariant& tag : tags_->tags()) {
      const QVariantMap m = tag.toMap();
      const QString label = m.isEmpty() ? tag.toString() : m.value(QStringLiteral("label")).toString();
      if (!label.isEmpty()) words << label;
    }
  }
  if (view_) shownWords(view_, slot_, words, controls);
  words.removeAll(QString());
  if (!words.isEmpty()) return words.join(QStringLiteral(", "));
  if (!controls.isEmpty()) return controls.join(QStringLiteral(", "));
  return view_ || figure_ || tags_ || pill_ ? QString() : display_;
}

DashTableHeaderItem::DashTableHeaderItem(QQuickItem* parent) : QQuickItem(parent) {}

DashTableHeaderItem::~DashTableHeaderItem() = default;

void DashTableHeaderItem::setRows(DashTableModel* rows) {
  if (rows == rows_) return;
  if (rows_) disconnect(rows_, nullptr, this, nullptr);
  rows_ = rows;
  if (rows_) {
    connect(rows_, &DashTableModel::columnsShownChanged, this, &DashTableHeaderItem::layOut);
    connect(rows_, &DashTableModel::cellWidthsChanged, this, &DashTableHeaderItem::layOut);
    connect(rows_, &DashTableModel::mirroredChanged, this, &DashTableHeaderItem::layOut);
  }
  emit rowsChanged();
  layOut();
}

void DashTableHeaderItem::componentComplete() {
  QQuickItem::componentComplete();
  parts_ = partsOf(this);
  if (parts_ && parts_->theme) connect(parts_->theme, &design::Theme::paletteChanged, this, &DashTableHeaderItem::layOut);
  completed_ = true;
  layOut();
}

void DashTableHeaderItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChange(now, before);
  if (now.height() != before.height()) layOut();
}

void DashTableHeaderItem::layOut() {
  if (!completed_ || !rows_) return;
  const QVariantList columns = rows_->visibleColumns();
  const QVariantList widths = rows_->cellWidths();
  const auto count = static_cast<size_t>(columns.size());
  while (labels_.size() > count) {
    labels_.back().destroy();
    labels_.pop_back();
  }
  labels_.resize(count);
  qreal total = 0;
  for (qsizetype i = 0; i < widths.size() && i < columns.size(); ++i) total += widths[i].toDouble();
  setImplicitWidth(total);
  const design::Theme* theme = parts_ ? parts_->theme : nullptr;
  const bool mirrored = rows_->mirrored();
  const qreal h = height();
  qreal x = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto at = static_cast<qsizetype>(i);
    const qreal w = at < widths.size() ? widths[at].toDouble() : 0;
    // Right to left the row runs from its right end.
    const qreal left = mirrored ? total - x - w : x;
    x += w;
    TextPart& label = labels_[i];
    label.setText(columns[at].toMap().value(QStringLiteral("label")).toString().toUpper());
    if (theme) {
      label.setFont(theme->tableHeaderFont());
      label.setColor(theme->palette().textSecondary);
    }
    label.setWidth(std::max<qreal>(0, w - 2 * kPadding));
    const int align = static_cast<int>(rows_->cellAlignment(static_cast<int>(i)));
    if (!label.made()) {
      label.make(this, {{"height", h},
                        {"verticalAlignment", static_cast<int>(Qt::AlignVCenter)},
                        {"horizontalAlignment", align},
                        {"elide", 1}});  // Text.ElideRight
    } else {
      label.item()->setHeight(h);
      writeProperty(label.item(), "horizontalAlignment", align);
    }
    label.setPosition(QPointF(left + kPadding, 0));
  }
}

}  // namespace palvo::kit

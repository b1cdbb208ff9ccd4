#include "table_cell.h"

#include "kit_controls.h"
#include "kit_object.h"
#include "palvo/app/design/theme.h"
#include "table_model.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace palvo::kit {

namespace {
constexpr qreal kRowHeight = 57;
constexpr qreal kPadding = 8;
}  // namespace

DashTableCellItem::DashTableCellItem(QQuickItem* parent) : QQuickItem(parent) {}

DashTableCellItem::~DashTableCellItem() = default;

void DashTableCellItem::setDisplay(const QString& v) {
  if (v == display_) return;
  display_ = v;
  emit displayChanged();
  layOut();
  readRecord();
  showFigure();
  showTags();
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
  shownRow_ = v;
  emit shownRowChanged();
  emit rowChanged();
  readRecord();
}

void DashTableCellItem::setSourceRow(int v) {
  if (v == sourceRow_) return;
  sourceRow_ = v;
  emit sourceRowChanged();
  readRecord();
  showFigure();
  showTags();
}

void DashTableCellItem::setLogicalColumn(int v) {
  if (v == logicalColumn_) return;
  logicalColumn_ = v;
  emit logicalColumnChanged();
  recast();
}

void DashTableCellItem::setRows(DashTableModel* rows) {
  if (rows == rows_) return;
  if (rows_) disconnect(rows_, nullptr, this, nullptr);
  rows_ = rows;
  if (rows_) {
    connect(rows_, &DashTableModel::cellsChanged, this, &DashTableCellItem::recast);
    connect(rows_, &DashTableModel::columnsShownChanged, this, &DashTableCellItem::recast);
    connect(rows_, &DashTableModel::mirroredChanged, this, &DashTableCellItem::recast);
    connect(rows_, &DashTableModel::rowsShownChanged, this, &DashTableCellItem::onRowsShown);
    connect(rows_, &DashTableModel::rowsReshown, this, &DashTableCellItem::onRowsReshown);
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
}

void DashTableCellItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChange(now, before);
  if (now.size() != before.size()) layOut();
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
  if (slot != slotComponent_) {
    dropChild(slot_, slotContext_);
    slotComponent_ = slot;
  }
  // The record first: what is made next reads it as it is made.
  readRecord();
  showFigure();
  showTags();
  if (viewComponent_ && !view_) view_ = makeChild(viewComponent_, viewContext_, &DashTableCellItem::placeView);
  if (slotComponent_ && !slot_) {
    slot_ = makeChild(slotComponent_, slotContext_, &DashTableCellItem::placeSlot);
    if (slot_) connect(slot_, &QQuickItem::heightChanged, this, &DashTableCellItem::layOut);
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

void DashTableCellItem::onRowsShown() { readRecord(); }

// A cell stays at its shown row when the rows change in place (a search, a
// sort, new values, another language): the slot's row is told again, so
// that a slot that reads its record from it reads the new one.
void DashTableCellItem::onRowsReshown() {
  if (!rowShown()) return;
  if (slot_) emit rowChanged();
  showFigure();
  showTags();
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

void DashTableCellItem::onPaletteChanged() {
  if (label_.made() && parts_ && parts_->theme) label_.setColor(parts_->theme->palette().textPrimary);
}

// A view fills the cell inside its padding.
void DashTableCellItem::placeView(QQuickItem* view) {
  view->setPosition(QPointF(leftPadding_, 0));
  view->setSize(QSizeF(std::max<qreal>(0, width() - leftPadding_ - rightPadding_), height()));
}

// The slot at the row's end, centred on the row's height.
void DashTableCellItem::placeSlot(QQuickItem* slot) {
  const qreal slotWidth = rows_ ? rows_->trailingWidth() : 0;
  slot->setWidth(slotWidth);
  const bool mirrored = rows_ && rows_->mirrored();
  slot->setPosition(QPointF(mirrored ? 0 : width() - slotWidth, centred(height(), slot->height())));
}

void DashTableCellItem::layOut() {
  if (!completed_) return;
  const qreal w = width();
  const qreal h = height();
  if (view_) placeView(view_);
  if (slot_) placeSlot(slot_);
  if (figure_) placeView(figure_);
  if (tags_) placeView(tags_);
  // The column's own text, unless a view, a figure or a tags cell draws the cell.
  const bool drawn = view_ || figureColumn_ || tagsColumn_;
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
  // where it has one) onto the row's second line. Other text ends in "…".
  const int elide = numeric_ ? 3 : 1;  // Text.ElideNone, Text.ElideRight
  const int wrap = numeric_ ? 4 : 0;   // Text.Wrap, Text.NoWrap
  if (!label_.made()) {
    label_.make(this, {{"height", h},
                       {"leftPadding", leftPadding_},
                       {"rightPadding", rightPadding_},
                       {"verticalAlignment", static_cast<int>(Qt::AlignVCenter)},
                       {"horizontalAlignment", align},
                       {"wrapMode", wrap},
                       {"elide", elide}});
    return;
  }
  QQuickItem* item = label_.item();
  item->setHeight(h);
  item->setVisible(!drawn);
  writeProperty(item, "leftPadding", leftPadding_);
  writeProperty(item, "rightPadding", rightPadding_);
  writeProperty(item, "horizontalAlignment", align);
  writeProperty(item, "wrapMode", wrap);
  writeProperty(item, "elide", elide);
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

/*
 * Lays out visible children side by side, with widths set by flex factors and one shared height.
 * Setters, child changes and width changes do not lay out at once; they call polish(), so several
 * changes before a frame end in a single updatePolish. That pass takes its places from
 * equal_row_slots, sizes the children and reports the tallest height as the row's own implicit
 * height.
 */
#include "home_layout.h"

#include <algorithm>

namespace palvo::app::overview {

std::vector<EqualSlot> equal_row_slots(const std::vector<int>& flex, double gap, double width, size_t count,
                                       bool right_to_left) {
  std::vector<EqualSlot> out(count);
  if (count == 0) return out;
  double total = 0;
  for (size_t i = 0; i < count && i < flex.size(); ++i) total += flex[i];
  // With factors 2 and 1, a gap of 10 and a width of 310, 300 is free: the widths are 200 and 100
  // at x 0 and 210. Right to left, the same slots start at 110 and 0.
  const double free = width - static_cast<double>(count - 1) * gap;
  double s = 0;
  for (size_t i = 0; i < count; ++i) {
    const double factor = i < flex.size() ? flex[i] : 0;
    const double w = total > 0 ? factor * free / total : 0;
    out[i].width = w;
    out[i].x = right_to_left ? width - s - w : s;
    s += w + gap;
  }
  return out;
}

HomeEqualRow::HomeEqualRow(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, false);
}

QVariantList HomeEqualRow::flex() const {
  QVariantList out;
  for (int f : flex_) out.push_back(f);
  return out;
}

void HomeEqualRow::setFlex(const QVariantList& flex) {
  std::vector<int> next;
  // A value that does not convert to a number becomes 0 and so gets no width.
  for (const auto& f : flex) next.push_back(f.toInt());
  if (next == flex_) return;
  flex_ = std::move(next);
  emit flexChanged();
  polish();
}

void HomeEqualRow::setGap(qreal gap) {
  if (gap == gap_) return;
  gap_ = gap;
  emit gapChanged();
  polish();
}

void HomeEqualRow::setRightToLeft(bool rtl) {
  if (rtl == rtl_) return;
  rtl_ = rtl;
  emit rightToLeftChanged();
  polish();
}

void HomeEqualRow::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange && data.item) {
    connect(data.item, &QQuickItem::implicitHeightChanged, this, [this] {
      // updatePolish sets widths, which can change a child's implicit height; without this check
      // the row would ask for another layout from within its own.
      if (!laying_out_) polish();
    });
    connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    polish();
  } else if (change == ItemChildRemovedChange && data.item) {
    // Drops both connections made on adding, so a child moved elsewhere no longer triggers layouts
    // here.
    disconnect(data.item, nullptr, this, nullptr);
    polish();
  }
  QQuickItem::itemChange(change, data);
}

void HomeEqualRow::geometryChange(const QRectF& next, const QRectF& previous) {
  QQuickItem::geometryChange(next, previous);
  // Height is a result of the layout, so reacting to it as well would only cause needless passes.
  if (next.width() != previous.width()) polish();
}

std::vector<QQuickItem*> HomeEqualRow::shown_children() const {
  std::vector<QQuickItem*> out;
  for (const auto children = childItems(); QQuickItem* child : children) {
    // A Repeater that makes the children is an item among them, but takes no place.
    if (child->isVisible() && !child->inherits("QQuickRepeater")) out.push_back(child);
  }
  return out;
}

// The width must be set before the implicit height is read, because wrapped text grows taller as
// it gets narrower. The common height is known only after every child has been measured, hence the
// second loop.
void HomeEqualRow::updatePolish() {
  laying_out_ = true;
  const auto children = shown_children();
  const auto places = equal_row_slots(flex_, gap_, width(), children.size(), rtl_);
  // First pass: each child at its width, its own height; then all at the tallest.
  qreal tallest = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    children[i]->setWidth(places[i].width);
    tallest = std::max(tallest, children[i]->implicitHeight());
  }
  for (size_t i = 0; i < children.size(); ++i) {
    children[i]->setHeight(tallest);
    children[i]->setPosition(QPointF(places[i].x, 0));
  }
  setImplicitHeight(tallest);
  laying_out_ = false;
}

}  // namespace palvo::app::overview

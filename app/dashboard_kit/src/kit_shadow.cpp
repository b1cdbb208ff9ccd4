/*
 * Paints a popover's or a modal's shadow for the item's own size and corner radius. A new kind,
 * radius or size asks for a repaint, and paintFace() then picks the shadows for the theme's light
 * or dark state.
 */
#include "kit_controls.h"

#include "palvo/app/design/colors.h"
#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"

namespace palvo::kit {

DashShadowItem::DashShadowItem(QQuickItem* parent) : KitItem(parent) {
  setFlag(ItemHasContents);
  // Cast round the box, never in the way of a press.
  setAcceptedMouseButtons(Qt::NoButton);
}

void DashShadowItem::setKind(Kind kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  update();
  emit kindChanged();
}

void DashShadowItem::setRadius(qreal radius) {
  if (qFuzzyCompare(radius_, radius)) return;
  radius_ = radius;
  update();
  emit radiusChanged();
}

void DashShadowItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitItem::geometryChange(now, before);
  // A move alone needs no repaint, as the shadow is built from the size.
  if (now.size() != before.size()) update();
}

QSGNode* DashShadowItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const bool dark = theme() != nullptr && theme()->dark();
  const auto shadows = kind_ == Modal ? design::modalShadows(dark) : design::popoverShadows(dark);
  return design::ShadowNode::update(old, win, shadows, radius_, size());
}

}  // namespace palvo::kit

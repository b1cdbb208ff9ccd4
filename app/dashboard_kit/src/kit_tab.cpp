/*
 * Lays out and paints a single tab: an optional 16 pixel glyph, a label and a 2 pixel underline
 * along the bottom edge. Setters and size changes lead to relayout(), which measures the label,
 * publishes the implicit width and stores the glyph's rectangle; paintFace() later draws from that
 * stored state without measuring. faceChanged() refreshes the layout first and then lets the
 * underline follow the selection, at once or through one reused animation. Until the item is
 * completed, the setters only store their value and emit.
 */
#include "kit_controls.h"

#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"

#include <QVariantAnimation>

#include <algorithm>

namespace palvo::kit {

using design::FaceNode;
using design::FacePiece;

DashTabItem::DashTabItem(QQuickItem* parent) : KitPressable(parent) {
  setFlag(ItemHasContents, true);
  setOwnImplicitHeight(44);
}

void DashTabItem::setIcon(const QString& v) {
  if (v == icon_) return;
  icon_ = v;
  emit iconChanged();
  if (completed()) relayout();
}

void DashTabItem::setLeftPadding(qreal v) {
  if (v == leftPadding_) return;
  leftPadding_ = v;
  emit paddingChanged();
  if (completed()) relayout();
}

void DashTabItem::setRightPadding(qreal v) {
  if (v == rightPadding_) return;
  rightPadding_ = v;
  emit paddingChanged();
  if (completed()) relayout();
}

// Disabled is tested first, so a selected tab that is disabled still reads as muted.
QColor DashTabItem::ink() const {
  const design::PalvoColors& p = palette();
  if (!isEnabled()) return p.textMuted;
  return selected() || hovered() ? p.textPrimary : p.textSecondary;
}

QColor DashTabItem::underlineTarget() const {
  return selected() ? palette().textPrimary : QColor(Qt::transparent);
}

// The underline fades to its new colour when the selection changes; anything
// else (the first face, a palette change) takes it at once.
void DashTabItem::followUnderline() {
  const QColor target = underlineTarget();
  // underlineSet_ stays false until a colour has been taken at once, so a tab created already
  // selected starts with its full underline instead of fading in.
  const bool selectionChanged = underlineSet_ && selected() != selectedSeen_;
  selectedSeen_ = selected();
  const design::Theme* t = theme();
  const int duration = t ? t->motion(220) : 220;
  if (!selectionChanged || duration <= 0) {
    // A repeated call with the same selection and target must not cut a running fade short. If the
    // target differs, as after a palette change, the fade stops and the new colour is taken
    // directly.
    if (fade_ && fade_->state() == QAbstractAnimation::Running && !selectionChanged && fade_->endValue() == target)
      return;  // already on its way there
    if (fade_) fade_->stop();
    underline_ = target;
    underlineSet_ = true;
    return;
  }
  if (!fade_) {
    fade_ = new QVariantAnimation(this);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      underline_ = v.value<QColor>();
      update();
    });
  }
  fade_->stop();
  fade_->setDuration(duration);
  // Starting from the colour now shown lets a selection reversed midway turn back without a jump.
  fade_->setStartValue(underline_);
  fade_->setEndValue(target);
  fade_->start();
}

void DashTabItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  if (completed() && now.size() != before.size()) relayout();
}

void DashTabItem::faceChanged() {
  relayout();
  followUnderline();
}

void DashTabItem::relayout() {
  // Changing the text or font can resize the label, and its size signals lead back here; the flag
  // drops those nested calls.
  if (!completed() || inRelayout_) return;
  inRelayout_ = true;
  const QColor colour = ink();
  if (const design::Theme* t = theme()) label_.setFont(t->bodyMediumFont());
  label_.setText(text());
  label_.setColor(colour);
  if (!label_.made() && label_.make(this)) {
    connect(label_.item(), &QQuickItem::widthChanged, this, &DashTabItem::relayout);
    connect(label_.item(), &QQuickItem::heightChanged, this, &DashTabItem::relayout);
  }
  // The glyph and the label stand as a row, each centred on the row's
  // height and the row on the tab's, mirrored with the page.
  const bool glyph = !icon_.isEmpty();
  const qreal labelW = label_.width(), labelH = label_.height();
  const qreal rowW = labelW + (glyph ? 16 + 6 : 0);
  const qreal rowH = std::max(labelH, glyph ? 16.0 : 0.0);
  const qreal rowY = centred(height(), rowH);
  // With a glyph, a label 50 wide and paddings of 12, the width is 50 + 22 + 24 = 96.
  setOwnImplicitWidth(rowW + leftPadding_ + rightPadding_);
  const qreal labelX = leftPadding_ + (glyph && !mirrored() ? 16 + 6 : 0);
  label_.setPosition(QPointF(labelX, rowY + centred(rowH, labelH)));
  // In the same example the glyph stands at 12 and the label at 34; mirrored, the label stands at
  // 12 and the glyph at 12 + 50 + 6 = 68.
  glyphRect_ = glyph ? QRectF(mirrored() ? leftPadding_ + labelW + 6 : leftPadding_, rowY + centred(rowH, 16), 16, 16)
                     : QRectF();
  if (colour != inkSeen_) {
    inkSeen_ = colour;
    emit inkChanged();
  }
  update();
  inRelayout_ = false;
}

QSGNode* DashTabItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  std::vector<FacePiece> pieces;
  pieces.reserve(3);
  if (underline_.alpha() > 0)
    pieces.push_back(FacePiece::ofBoxes(QPointF(0, height() - 2),
                                        {design::rectangleBox(QRectF(0, 0, width(), 2), 0, underline_)}));
  // Outside the tab, the keyboard focus ring: 3 pixels in the ring colour.
  if (focusShown())
    pieces.push_back(FacePiece::ofBoxes(
        QPointF(-3, -3),
        {design::rectangleBox(QRectF(0, 0, width() + 6, height() + 6), 11, QColor(Qt::transparent), 3,
                              design::ringColor(p))}));
  if (!glyphRect_.isEmpty())
    pieces.push_back(FacePiece::ofIcon(glyphRect_, design::resolveIcon(icon_.toStdString(), mirrored()), ink(),
                                       p.surface, mirrored()));
  return FaceNode::update(old, win, pieces);
}

}  // namespace palvo::kit

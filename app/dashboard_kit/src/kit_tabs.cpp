#include "kit_controls.h"

#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"

#include <QVariantAnimation>

#include <algorithm>

namespace palvo::kit {

using design::FaceNode;
using design::FacePiece;

namespace {

int fadeDuration(const design::Theme* t) { return t ? t->motion(220) : 220; }

}  // namespace

void FaceFade::follow(QQuickItem* owner, int state, const QColor& target, int duration) {
  const bool stateChanged = state_ >= 0 && state != state_;
  state_ = state;
  if (!stateChanged || duration <= 0) {
    // A new palette while a fade runs: the fade goes on toward the new colour.
    if (fade_ && fade_->state() == QAbstractAnimation::Running && !stateChanged) {
      fade_->setEndValue(target);
      return;
    }
    if (fade_) fade_->stop();
    current_ = target;
    return;
  }
  if (!fade_) {
    fade_ = new QVariantAnimation(owner);
    QObject::connect(fade_, &QVariantAnimation::valueChanged, owner, [this, owner](const QVariant& v) {
      current_ = v.value<QColor>();
      owner->update();
    });
  }
  fade_->stop();
  fade_->setDuration(duration);
  fade_->setStartValue(current_);
  fade_->setEndValue(target);
  fade_->start();
}

// --- KitLabelledPressable ---

KitLabelledPressable::KitLabelledPressable(QQuickItem* parent) : KitPressable(parent) {
  setFlag(ItemHasContents, true);
}

void KitLabelledPressable::setIcon(const QString& v) {
  if (v == icon_) return;
  icon_ = v;
  emit iconChanged();
  if (completed()) relayout();
}

void KitLabelledPressable::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  if (completed() && now.size() != before.size()) relayout();
}

void KitLabelledPressable::relayout() {
  if (!completed() || inRelayout_) return;
  inRelayout_ = true;
  if (const design::Theme* t = theme()) label_.setFont(t->bodyMediumFont());
  label_.setText(text());
  label_.setColor(labelColour());
  if (!label_.made() && label_.make(this, labelSettings_)) {
    connect(label_.item(), &QQuickItem::widthChanged, this, &KitLabelledPressable::relayout);
    connect(label_.item(), &QQuickItem::heightChanged, this, &KitLabelledPressable::relayout);
  }
  const bool glyph = !icon_.isEmpty();
  const qreal labelW = label_.width(), labelH = label_.height();
  const qreal rowW = labelW + (glyph ? 16 + 6 : 0);
  // The width may follow the implicit one at once: the row's start is read after.
  setOwnImplicitWidth(rowW + rowMargins());
  const qreal x = rowStart(rowW);
  const qreal rowH = std::max(labelH, glyph ? 16.0 : 0.0);
  const qreal rowY = centred(height(), rowH);
  label_.setPosition(QPointF(x + (glyph && !mirrored() ? 16 + 6 : 0), rowY + centred(rowH, labelH)));
  glyphRect_ = glyph ? QRectF(x + (mirrored() ? labelW + 6 : 0), rowY + centred(rowH, 16), 16, 16) : QRectF();
  laidOut();
  update();
  inRelayout_ = false;
}

void KitLabelledPressable::addGlyph(std::vector<FacePiece>& pieces, const QColor& colour) const {
  if (!glyphRect_.isEmpty()) pieces.push_back(glyphPiece(glyphRect_, icon_, colour));
}

// --- DashTabItem ---

DashTabItem::DashTabItem(QQuickItem* parent) : KitLabelledPressable(parent) { setOwnImplicitHeight(44); }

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

QColor DashTabItem::ink() const {
  const design::PalvoColors& p = palette();
  if (!isEnabled()) return p.textMuted;
  return selected() || hovered() ? p.textPrimary : p.textSecondary;
}

void DashTabItem::faceChanged() {
  relayout();
  underline_.follow(this, selected() ? 1 : 0, selected() ? palette().textPrimary : QColor(Qt::transparent),
                    fadeDuration(theme()));
}

void DashTabItem::laidOut() {
  const QColor colour = ink();
  if (colour == inkSeen_) return;
  inkSeen_ = colour;
  emit inkChanged();
}

QSGNode* DashTabItem::paintFace(QSGNode* old, QQuickWindow* win) {
  std::vector<FacePiece> pieces;
  pieces.reserve(3);
  const QColor line = underline_.current();
  if (line.alpha() > 0)
    pieces.push_back(
        FacePiece::ofBoxes(QPointF(0, height() - 2), {design::rectangleBox(QRectF(0, 0, width(), 2), 0, line)}));
  if (focusShown()) pieces.push_back(focusRing(8));
  addGlyph(pieces, ink());
  return FaceNode::update(old, win, pieces);
}

// --- DashSegmentItem ---

DashSegmentItem::DashSegmentItem(QQuickItem* parent) : KitLabelledPressable(parent) {
  labelSettings_ = {{"maximumLineCount", 1}, {"elide", int(Qt::ElideRight)}};
  setAnnounceAsButton(false);
  setAnnounceChecked(true);
  setOwnImplicitHeight(38);
}

QColor DashSegmentItem::fill() const {
  const design::PalvoColors& p = palette();
  if (selected()) return p.primary;
  return hovered() && interactive() ? p.primaryShade2 : QColor(Qt::transparent);
}

QColor DashSegmentItem::ink() const {
  const design::PalvoColors& p = palette();
  if (selected()) return p.onPrimary;
  return hovered() ? p.textPrimary : p.textSecondary;
}

void DashSegmentItem::faceChanged() {
  relayout();
  const int state = selected() ? 2 : hovered() && interactive() ? 1 : 0;
  fill_.follow(this, state, fill(), fadeDuration(theme()));
}

void DashSegmentItem::laidOut() {
  const QColor shown = fill(), colour = ink();
  if (shown == fillSeen_ && colour == inkSeen_) return;
  fillSeen_ = shown;
  inkSeen_ = colour;
  emit faceColoursChanged();
}

QSGNode* DashSegmentItem::paintFace(QSGNode* old, QQuickWindow* win) {
  std::vector<FacePiece> pieces;
  pieces.reserve(3);
  const QColor shade = fill_.current();
  if (shade.alpha() > 0)
    pieces.push_back(
        FacePiece::ofBoxes(QPointF(0, 0), {design::rectangleBox(QRectF(0, 0, width(), height()), 8, shade)}));
  if (focusShown()) pieces.push_back(focusRing(8));
  // The glyph: on the primary colour while selected, secondary otherwise (hover leaves it).
  addGlyph(pieces, selected() ? palette().onPrimary : palette().textSecondary);
  return FaceNode::update(old, win, pieces);
}

}  // namespace palvo::kit

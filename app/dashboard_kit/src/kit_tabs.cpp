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

// Outside a control of `size`, the keyboard focus ring: 3 pixels in the ring
// colour, its corners 3 wider than the control's.
FacePiece focusRing(const QSizeF& size, qreal radius, const design::PalvoColors& p) {
  return FacePiece::ofBoxes(QPointF(-3, -3), {design::rectangleBox(QRectF(0, 0, size.width() + 6, size.height() + 6),
                                                                   radius + 3, QColor(Qt::transparent), 3,
                                                                   design::ringColor(p))});
}

// A glyph (16 pixels, 6 before the label) and a label standing as a row:
// each centred on the row's height, the row on the control's. Right to left,
// the glyph follows the label.
struct LabelRow {
  QPointF label;
  QRectF glyph;  // empty without a glyph
};
qreal labelRowWidth(bool glyph, const TextPart& label) { return label.width() + (glyph ? 16 + 6 : 0); }
LabelRow labelRow(bool glyph, const TextPart& label, qreal x, qreal boxHeight, bool mirrored) {
  const qreal labelW = label.width(), labelH = label.height();
  const qreal rowH = std::max(labelH, glyph ? 16.0 : 0.0);
  const qreal rowY = centred(boxHeight, rowH);
  LabelRow row;
  row.label = QPointF(x + (glyph && !mirrored ? 16 + 6 : 0), rowY + centred(rowH, labelH));
  if (glyph) row.glyph = QRectF(x + (mirrored ? labelW + 6 : 0), rowY + centred(rowH, 16), 16, 16);
  return row;
}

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

// --- DashTabItem ---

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

QColor DashTabItem::ink() const {
  const design::PalvoColors& p = palette();
  if (!isEnabled()) return p.textMuted;
  return selected() || hovered() ? p.textPrimary : p.textSecondary;
}

void DashTabItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  if (completed() && now.size() != before.size()) relayout();
}

void DashTabItem::faceChanged() {
  relayout();
  underline_.follow(this, selected() ? 1 : 0, selected() ? palette().textPrimary : QColor(Qt::transparent),
                    fadeDuration(theme()));
}

void DashTabItem::relayout() {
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
  // The glyph and the label stand after the start padding.
  const bool glyph = !icon_.isEmpty();
  setOwnImplicitWidth(labelRowWidth(glyph, label_) + leftPadding_ + rightPadding_);
  const LabelRow row = labelRow(glyph, label_, leftPadding_, height(), mirrored());
  label_.setPosition(row.label);
  glyphRect_ = row.glyph;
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
  const QColor line = underline_.current();
  if (line.alpha() > 0)
    pieces.push_back(
        FacePiece::ofBoxes(QPointF(0, height() - 2), {design::rectangleBox(QRectF(0, 0, width(), 2), 0, line)}));
  if (focusShown()) pieces.push_back(focusRing(size(), 8, p));
  if (!glyphRect_.isEmpty())
    pieces.push_back(FacePiece::ofIcon(glyphRect_, design::resolveIcon(icon_.toStdString(), mirrored()), ink(),
                                       p.surface, mirrored()));
  return FaceNode::update(old, win, pieces);
}

// --- DashSegmentItem ---

DashSegmentItem::DashSegmentItem(QQuickItem* parent) : KitPressable(parent) {
  setFlag(ItemHasContents, true);
  setAnnounceAsButton(false);
  setAnnounceChecked(true);
  setOwnImplicitHeight(38);
}

void DashSegmentItem::setIcon(const QString& v) {
  if (v == icon_) return;
  icon_ = v;
  emit iconChanged();
  if (completed()) relayout();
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

QColor DashSegmentItem::glyphColour() const { return selected() ? palette().onPrimary : palette().textSecondary; }

void DashSegmentItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  if (completed() && now.size() != before.size()) relayout();
}

void DashSegmentItem::faceChanged() {
  relayout();
  const int state = selected() ? 2 : hovered() && interactive() ? 1 : 0;
  fill_.follow(this, state, fill(), fadeDuration(theme()));
}

void DashSegmentItem::relayout() {
  if (!completed() || inRelayout_) return;
  inRelayout_ = true;
  const QColor colour = ink();
  if (const design::Theme* t = theme()) label_.setFont(t->bodyMediumFont());
  label_.setText(text());
  label_.setColor(colour);
  if (!label_.made() && label_.make(this, {{"maximumLineCount", 1}, {"elide", int(Qt::ElideRight)}})) {
    connect(label_.item(), &QQuickItem::widthChanged, this, &DashSegmentItem::relayout);
    connect(label_.item(), &QQuickItem::heightChanged, this, &DashSegmentItem::relayout);
  }
  // The glyph and the label stand centred in the segment. Its width may
  // follow the implicit one at once: it is read after.
  const bool glyph = !icon_.isEmpty();
  const qreal rowW = labelRowWidth(glyph, label_);
  setOwnImplicitWidth(rowW + 24);
  const LabelRow row = labelRow(glyph, label_, centred(width(), rowW), height(), mirrored());
  label_.setPosition(row.label);
  glyphRect_ = row.glyph;
  const QColor shown = fill();
  if (shown != fillSeen_ || colour != inkSeen_) {
    fillSeen_ = shown;
    inkSeen_ = colour;
    emit faceColoursChanged();
  }
  update();
  inRelayout_ = false;
}

QSGNode* DashSegmentItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  std::vector<FacePiece> pieces;
  pieces.reserve(3);
  const QColor shade = fill_.current();
  if (shade.alpha() > 0)
    pieces.push_back(
        FacePiece::ofBoxes(QPointF(0, 0), {design::rectangleBox(QRectF(0, 0, width(), height()), 8, shade)}));
  if (focusShown()) pieces.push_back(focusRing(size(), 8, p));
  if (!glyphRect_.isEmpty())
    pieces.push_back(FacePiece::ofIcon(glyphRect_, design::resolveIcon(icon_.toStdString(), mirrored()),
                                       glyphColour(), p.surface, mirrored()));
  return FaceNode::update(old, win, pieces);
}

}  // namespace palvo::kit

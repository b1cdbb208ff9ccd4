#include "kit_controls.h"

#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"

#include <QEasingCurve>
#include <QQuickWindow>

#include <cmath>
#include <QVariantAnimation>

#include <algorithm>

namespace palvo::kit {

using design::FacePiece;

namespace {
constexpr qreal kFieldHeight = 44;
constexpr qreal kPadding = 10;  // the frame's start and end
constexpr qreal kGap = 6;       // between a glyph and the text
constexpr qreal kGlyph = 16;
constexpr qreal kRowHeight = 28;  // the content's least height, as every field's
}  // namespace

DashSelectTriggerItem::DashSelectTriggerItem(QQuickItem* parent) : KitPressable(parent) {
  setFlag(ItemHasContents, true);
  // A face that opens a list or a calendar: a reader hears it shut or open
  // (its holder tells it when its panel opens).
  setExpandable(true);
  setOwnImplicitWidth(240);
  setOwnImplicitHeight(kFieldHeight);
}

void DashSelectTriggerItem::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  emit labelChanged();
  defaultsChanged();
  relayout();
}

void DashSelectTriggerItem::setPlaceholderLook(bool v) {
  if (v == placeholderLook_) return;
  placeholderLook_ = v;
  emit placeholderLookChanged();
  relayout();
}

void DashSelectTriggerItem::setInvalid(bool v) {
  if (v == invalid_) return;
  invalid_ = v;
  emit invalidChanged();
  relayout();
}

void DashSelectTriggerItem::setWarning(bool v) {
  if (v == warning_) return;
  warning_ = v;
  emit warningChanged();
  relayout();
}

void DashSelectTriggerItem::setLeadingIcon(const QString& v) {
  if (v == leadingIcon_) return;
  leadingIcon_ = v;
  emit leadingIconChanged();
  relayout();
}

void DashSelectTriggerItem::setTrailingIcon(const QString& v) {
  if (v == trailingIcon_) return;
  trailingIcon_ = v;
  emit trailingIconChanged();
  relayout();
}

void DashSelectTriggerItem::setStrongLabel(bool v) {
  if (v == strongLabel_) return;
  strongLabel_ = v;
  emit strongLabelChanged();
  relayout();
}

void DashSelectTriggerItem::setSemanticPrefix(const QString& v) {
  if (v == semanticPrefix_) return;
  semanticPrefix_ = v;
  emit semanticPrefixChanged();
  defaultsChanged();
}

QString DashSelectTriggerItem::defaultSemanticLabel() const {
  return semanticPrefix_.isEmpty() ? label_ : semanticPrefix_ + QStringLiteral(": ") + label_;
}

void DashSelectTriggerItem::componentComplete() {
  KitPressable::componentComplete();
  setOpacity(isEnabled() ? 1 : 0.5);
  relayout();
}

void DashSelectTriggerItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  if (now.size() != before.size()) relayout();
}

void DashSelectTriggerItem::itemChange(ItemChange change, const ItemChangeData& data) {
  KitPressable::itemChange(change, data);
  if (change == ItemEnabledHasChanged) setOpacity(isEnabled() ? 1 : 0.5);
}

std::pair<int, QColor> DashSelectTriggerItem::borderLook() const {
  const design::PalvoColors& p = palette();
  if (invalid_) return {3, p.danger};
  if (warning_) return {2, design::withAlpha(p.warning, 0.6)};
  if (focusShown()) return {1, design::mix(p.border, p.textPrimary, 0.5)};
  return {0, p.border};
}

void DashSelectTriggerItem::relayout() {
  if (!completed() || inRelayout_ || parts() == nullptr) return;
  inRelayout_ = true;
  const design::Theme* t = theme();
  const design::PalvoColors& p = palette();
  const auto [look, border] = borderLook();
  border_.follow(this, look, border, t ? t->motion(160) : 160);

  text_.setText(label_);
  if (t) text_.setFont(strongLabel_ && !placeholderLook_ ? t->bodyMediumFont() : t->bodyFont());
  text_.setColor(placeholderLook_ ? p.textMuted : p.textPrimary);
  // The row inside the frame: the glyphs 16 wide, 6 from the text between them.
  const bool lead = !leadingIcon_.isEmpty();
  const bool trail = !trailingIcon_.isEmpty();
  const qreal rowWidth = std::max<qreal>(0, width() - 2 * kPadding);
  const qreal textWidth = std::max<qreal>(0, rowWidth - (lead ? kGlyph + kGap : 0) - (trail ? kGlyph + kGap : 0));
  text_.setWidth(textWidth);
  // At the box's start in either script: an English name chosen in Arabic
  // starts at the right as the Arabic ones do.
  if (!text_.made() && text_.make(this, {{"horizontalAlignment", int(Qt::AlignLeft)}, {"elide", 1}})) {  // Text.ElideRight
    connect(text_.item(), &QQuickItem::heightChanged, this, &DashSelectTriggerItem::relayout);
  }
  const qreal rowHeight = std::max({kRowHeight, text_.height(), kGlyph});
  const qreal rowY = (height() - rowHeight) / 2;
  // Right to left the row runs from the frame's right end.
  const auto at = [&](qreal start, qreal w) { return mirrored() ? width() - kPadding - start - w : kPadding + start; };
  const qreal glyphY = rowY + centred(rowHeight, kGlyph);
  leadRect_ = lead ? QRectF(at(0, kGlyph), glyphY, kGlyph, kGlyph) : QRectF();
  trailRect_ = trail ? QRectF(at(rowWidth - kGlyph, kGlyph), glyphY, kGlyph, kGlyph) : QRectF();
  const qreal textStart = lead ? kGlyph + kGap : 0;
  text_.setPosition(QPointF(at(textStart, textWidth), rowY + centred(rowHeight, text_.height())));
  const qreal fit = std::ceil(2 * kPadding + (lead ? kGlyph + kGap : 0) + (trail ? kGlyph + kGap : 0) + text_.naturalWidth());
  if (fit != fitWidth_) {
    fitWidth_ = fit;
    emit fitWidthChanged();
  }
  update();
  inRelayout_ = false;
}

QSGNode* DashSelectTriggerItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  std::vector<FacePiece> pieces;
  pieces.push_back(FacePiece::ofBoxes(
      QPointF(0, 0), {design::rectangleBox(QRectF(0, 0, width(), height()), 10, p.surface, 1, border_.current())}));
  // The glow: the ring, in the danger colour while invalid.
  if (focusShown()) pieces.push_back(focusRing(10, {}, invalid_ ? design::withAlpha(p.danger, 0.2) : QColor()));
  if (!leadRect_.isEmpty()) pieces.push_back(glyphPiece(leadRect_, leadingIcon_, p.textSecondary));
  if (!trailRect_.isEmpty()) pieces.push_back(glyphPiece(trailRect_, trailingIcon_, p.textSecondary));
  return FaceNode::update(old, win, pieces);
}

DashSwitchItem::DashSwitchItem(QQuickItem* parent) : KitPressable(parent) {
  setFlag(ItemHasContents, true);
  setOwnImplicitWidth(44);
  setOwnImplicitHeight(44);
  setAnnounceAsButton(false);
  setAnnounceChecked(true);
  connect(this, &KitPressable::activated, this, [this] { emit changed(!value_); });
}

void DashSwitchItem::setValue(bool v) {
  if (v == value_) return;
  value_ = v;
  setChecked(v);
  emit valueChanged();
  faceChanged();
}

void DashSwitchItem::setChangeable(bool v) {
  if (v == changeable_) return;
  changeable_ = v;
  emit changeableChanged();
  defaultsChanged();
  activeMayHaveChanged();
}

void DashSwitchItem::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  emit labelChanged();
  defaultsChanged();
}

void DashSwitchItem::componentComplete() {
  KitPressable::componentComplete();
  activeMayHaveChanged();
}

void DashSwitchItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  if (now.size() != before.size()) update();
}

void DashSwitchItem::itemChange(ItemChange change, const ItemChangeData& data) {
  KitPressable::itemChange(change, data);
  if (change == ItemEnabledHasChanged) activeMayHaveChanged();
}

void DashSwitchItem::activeMayHaveChanged() {
  setOpacity(active() ? 1 : 0.5);
  if (active() == wasActive_) return;
  wasActive_ = active();
  emit activeChanged();
}

QRectF DashSwitchItem::track() const { return QRectF(centred(width(), 36), centred(height(), 20), 36, 20); }

// At the end for on: the right, or the left right to left.
qreal DashSwitchItem::thumbTarget() const { return value_ != mirrored() ? 36 - 16 - 2 : 2; }

void DashSwitchItem::faceChanged() {
  if (!completed()) return;
  const design::PalvoColors& p = palette();
  const bool dark = darkFaces();
  const int ms = theme() ? theme()->motion(220) : 220;
  trackFill_.follow(this, value_ ? 1 : 0, value_ ? p.primary : dark ? design::withAlpha(p.border, 0.8) : p.border, ms);
  const qreal to = thumbTarget();
  if (to != thumbTo_) {
    const bool first = thumbTo_ < 0;
    thumbTo_ = to;
    if (slide_) slide_->stop();
    if (first || ms <= 0) {
      thumbX_ = to;
    } else {
      if (!slide_) {
        slide_ = new QVariantAnimation(this);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.25, 1), QPointF(0.5, 1), QPointF(1, 1));
        slide_->setEasingCurve(curve);
        connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
          thumbX_ = v.toReal();
          update();
        });
      }
      slide_->setDuration(ms);
      slide_->setStartValue(thumbX_);
      slide_->setEndValue(to);
      slide_->start();
    }
  }
  update();
}

QSGNode* DashSwitchItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  const bool dark = darkFaces();
  const QRectF tr = track();
  const QRectF thumb(tr.x() + thumbX_, tr.y() + 2, 16, 16);
  // Each box a piece of its own: at half opacity the thumb shows the track
  // through it, as stacked items would.
  std::vector<FacePiece> pieces{
      FacePiece::ofBoxes(QPointF(0, 0), {design::rectangleBox(tr, 10, trackFill_.current())}),
      // The thumb's elevation: one soft shadow one pixel down.
      FacePiece::ofBoxes(QPointF(0, 0), {design::rectangleBox(thumb.translated(0, 1), 8,
                                                              design::withAlpha(design::scrimColor(), dark ? 0.3 : 0.08))}),
      // Dark, the on track is the light part: an off thumb as bright would
      // read as "on" at a glance, so it is muted.
      FacePiece::ofBoxes(QPointF(0, 0),
                         {design::rectangleBox(thumb, 8, value_ ? p.onPrimary : dark ? p.textMuted : p.surface)})};
  if (focusShown()) pieces.push_back(focusRing(10, tr));
  return FaceNode::update(old, win, pieces);
}

}  // namespace palvo::kit

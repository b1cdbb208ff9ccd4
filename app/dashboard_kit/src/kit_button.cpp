/*
 * Lays out and paints a push button and its icon-only variant for a Qt Quick scene. Once the item
 * is completed, a changed property leads either to a repaint or through faceChanged() to
 * relayout(), which works out the label's box. That box is the shared anchor: followSpinner() and
 * paintFace() place the spinner, glyphs and underline from it, so it has to be current before
 * either runs. The text is a child item made on demand, while paintFace() draws the box, glyphs,
 * focus ring and underline into one scene graph node.
 */
#include "kit_controls.h"

#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/kit/kit_logic.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace palvo::kit {

using design::FaceNode;
using design::FacePiece;

namespace {

// With one unwrapped line, eliding sets in only when relayout() gives the label a width below its
// natural one. The truncated state that follows feeds defaultHoldHint().
const PartSettings kLabelSettings{
    // Set, so that a label in the other script than the page's still starts
    // at its box's start.
    {"horizontalAlignment", int(Qt::AlignLeft)},
    {"elide", int(Qt::ElideRight)},
    {"maximumLineCount", 1},
    {"wrapMode", 0},  // Text.NoWrap
};

}  // namespace

DashButtonItem::DashButtonItem(QQuickItem* parent) : KitPressable(parent), icon_(new KitButtonIcon(this)) {
  setFlag(ItemHasContents, true);
  setTactile(true);
  // A starting size for the time before the first layout. relayout() later replaces the width and
  // leaves this height alone.
  setOwnImplicitWidth(44);
  setOwnImplicitHeight(44);
  connect(icon_, &KitButtonIcon::nameChanged, this, [this] {
    defaultsChanged();
    if (completed()) faceChanged();
  });
}

void DashButtonItem::setVariant(int v) {
  if (v == variant_) return;
  variant_ = v;
  emit variantChanged();
  if (completed()) faceChanged();
}

void DashButtonItem::setSize(int v) {
  if (v == size_) return;
  size_ = v;
  emit sizeChanged();
  if (completed()) faceChanged();
}

void DashButtonItem::setTrailingIcon(const QString& v) {
  if (v == trailingIcon_) return;
  trailingIcon_ = v;
  emit trailingIconChanged();
  if (completed()) faceChanged();
}

void DashButtonItem::setLoading(bool v) {
  if (v == loading_) return;
  loading_ = v;
  emit loadingChanged();
  defaultsChanged();
  if (completed()) faceChanged();
}

void DashButtonItem::setTooltip(const QString& v) {
  // The comparison is between what tooltip() returns before and after, not between stored strings.
  // Setting the text already in effect still marks the tooltip as set, but emits nothing.
  const QString before = tooltip();
  tooltipSet_ = true;
  tooltip_ = v;
  if (tooltip() != before) emit tooltipChanged();
  defaultsChanged();
}

void DashButtonItem::resetTooltip() {
  const QString before = tooltip();
  tooltipSet_ = false;
  if (tooltip() != before) emit tooltipChanged();
  defaultsChanged();
}

void DashButtonItem::setExpand(bool v) {
  if (v == expand_) return;
  expand_ = v;
  emit expandChanged();
  if (completed()) faceChanged();
}

void DashButtonItem::setGlyphSize(qreal v) {
  const qreal before = glyphSize();
  glyphSizeSet_ = true;
  glyphSize_ = v;
  // Signal and layout depend on the effective size. If 16 is in effect and 16 is set, only
  // glyphSizeSet_ changes, and the size then stays until resetGlyphSize().
  if (glyphSize() != before) {
    emit glyphSizeChanged();
    if (completed()) faceChanged();
  }
}

void DashButtonItem::resetGlyphSize() {
  const qreal before = glyphSize();
  glyphSizeSet_ = false;
  if (glyphSize() != before) {
    emit glyphSizeChanged();
    if (completed()) faceChanged();
  }
}

void DashButtonItem::setGlyphColor(const QColor& v) {
  const QColor before = glyphColor();
  glyphColorSet_ = true;
  glyphColor_ = v;
  if (glyphColor() != before) {
    emit glyphColorChanged();
    // A colour moves nothing, so a repaint is enough and relayout() is skipped.
    if (completed()) update();
  }
}

void DashButtonItem::resetGlyphColor() {
  const QColor before = glyphColor();
  glyphColorSet_ = false;
  if (glyphColor() != before) {
    emit glyphColorChanged();
    if (completed()) update();
  }
}

AccessibleReading DashButtonItem::reading() const {
  AccessibleReading r = KitPressable::reading();
  r.busy = loading_;
  return r;
}

QString DashButtonItem::defaultHoldHint() const {
  // The tooltip; without one, the whole label while the button is too narrow for it.
  const QString tip = tooltip();
  // The condition groups as (has a tooltip, or label not cut) ? tip : text(). A button with no
  // tooltip and a label that fits therefore returns the empty tip, which means no hint.
  return !tip.isEmpty() || !label_.truncated() ? tip : text();
}

ButtonColors DashButtonItem::currentColors() const {
  return buttonColors(palette(), darkFaces(), static_cast<ButtonVariant>(variant_),
                      PressState{hovered(), false, isPressed(), true}, enabledLook());
}

QVariantMap DashButtonItem::colors() const {
  const auto c = currentColors();
  // A missing border or fill is reported as transparent, so hasBorder is what tells no border from
  // a transparent one. The foreground here is not dimmed while loading, unlike foreground().
  return QVariantMap{{"border", c.border.value_or(QColor(Qt::transparent))},
                     {"hasBorder", c.border.has_value()},
                     {"foreground", c.foreground},
                     {"fill", c.fill.value_or(QColor(Qt::transparent))}};
}

QColor DashButtonItem::foreground() const {
  const QColor fg = currentColors().foreground;
  return loading_ ? design::withAlpha(fg, fg.alphaF() * 0.7) : fg;
}

QColor DashButtonItem::fill() const {
  return currentColors().fill.value_or(QColor(Qt::transparent));
}

qreal DashButtonItem::sidePadding() const {
  return buttonPadding(static_cast<ButtonVariant>(variant_), static_cast<ButtonSize>(size_), !text().isEmpty(),
                       hasLeading());
}

qreal DashButtonItem::leadingExtra() const {
  // The 8 pixel gap belongs to the label: a leading width of 16 counts as 24 beside text and as 16
  // alone.
  return hasLeading() && !text().isEmpty() ? leadingWidth() + 8 : leadingWidth();
}

qreal DashButtonItem::extrasWidth() const {
  const qreal trailing = trailingWidth();
  // The trailing glyph adds its gap only when something stands before it. With text, a leading
  // width of 16 and a trailing width of 14, the sum is 24 + 14 + 8 = 46.
  return leadingExtra() + (trailing > 0 ? trailing + (!text().isEmpty() || hasLeading() ? 8 : 0) : 0);
}

qreal DashButtonItem::naturalContentWidth() const {
  return extrasWidth() + (text().isEmpty() ? 0 : label_.naturalWidth());
}

design::IconResolution DashButtonItem::resolved(const QString& name) const {
  return design::resolveIcon(name.toStdString(), mirrored());
}

void DashButtonItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  // A move without a resize changes nothing inside the button, so it costs no layout.
  if (completed() && now.size() != before.size()) relayout();
}

void DashButtonItem::faceChanged() {
  // The layout comes first, so that handlers of lookChanged read the new positions.
  relayout();
  emit lookChanged();
}

void DashButtonItem::relayout() {
  // Changing the label's font or width below can emit the signals connected to this method. The
  // flag drops such nested calls, which would otherwise recurse; they are not queued.
  if (!completed() || inRelayout_) return;
  inRelayout_ = true;
  const bool hasText = !text().isEmpty();
  if (const design::Theme* t = theme()) {
    label_.setText(text());
    label_.setFont(size_ == static_cast<int>(ButtonSize::Compact) ? t->font(QStringLiteral("meta"), -1, 500)
                                                                 : t->bodyMediumFont());
    label_.setColor(foreground());
  }
  if (hasText && !label_.made()) {
    if (label_.make(this, kLabelSettings)) {
      connect(label_.item(), &QQuickItem::widthChanged, this, &DashButtonItem::relayout);
      connect(label_.item(), &QQuickItem::implicitWidthChanged, this, &DashButtonItem::relayout);
      connect(label_.item(), &QQuickItem::heightChanged, this, &DashButtonItem::relayout);
      // truncatedChanged is not a signal of QQuickItem, the type the label is held as, so it is
      // connected by name.
      connectByName(label_.item(), "truncatedChanged()", this, "relayout()");
    }
  } else if (!hasText && label_.made()) {
    label_.destroy();
  }
  // Widths come from natural sizes only, so a row of buttons lays out in one pass.
  const qreal pad = sidePadding();
  // Set before width() is read below, so a button whose width follows its implicit width is laid
  // out at the new one. At least 44: content of 84 with padding 16 asks for 116, content of 10 for
  // 44.
  setOwnImplicitWidth(std::max(44.0, naturalContentWidth() + 2 * pad));
  const qreal contentW = std::max(0.0, width() - 2 * pad);
  const qreal contentH = height();
  const qreal extras = extrasWidth();
  const qreal natural = hasText ? label_.naturalWidth() : 0;
  // Only the label gives way when space is short. At width 80 with padding 16 and extras of 24, a
  // label of natural width 60 gets 48 - 24 = 24.
  labelWidth_ = hasText ? std::min(natural, std::max(0.0, contentW - extras)) : 0;
  // The label keeps its natural width unless it has to be cut (a width of its
  // own costs the text a second layout for its natural one).
  if (labelWidth_ < natural) label_.setWidth(labelWidth_);
  else label_.clearWidth();
  labelHeight_ = hasText ? label_.height() : 0;
  // The glyph, the label and the trailing glyph stand centred as one group (at
  // the start with `expand`), mirrored with the page.
  const qreal margin = (expand_ ? 0 : std::max(0.0, (contentW - (extras + labelWidth_)) / 2)) + leadingExtra();
  // At width 200 with padding 16, extras of 24 (all leading) and a label of 60, margin is 42 + 24
  // = 66, so the label starts at 82. Mirrored it starts at 16 + 168 - 66 - 60 = 58, and the group
  // spans 58 to 142 either way. Without text this is still the point the glyphs are placed from.
  labelX_ = pad + (mirrored() ? contentW - margin - labelWidth_ : margin);
  labelY_ = centred(contentH, labelHeight_);
  label_.setPosition(QPointF(labelX_, labelY_));
  // Needs labelX_ and labelWidth_ from above.
  followSpinner();
  emit layoutChanged();
  defaultsChanged();  // the hold hint follows the label's truncation
  update();
  inRelayout_ = false;
}

void DashButtonItem::followSpinner() {
  // Made at the first loading state and then kept, only hidden, for the next one. Without parts()
  // nothing is made, and a later layout tries again.
  if (loading_ && !spinner_ && parts()) spinner_ = parts()->make(Part::Spinner, this);
  if (!spinner_) return;
  spinner_->setVisible(loading_);
  if (!loading_) return;
  const qreal size = glyphSize();
  const qreal gap = text().isEmpty() ? 0 : 8;
  writeProperty(spinner_, "size", size);
  writeProperty(spinner_, "color", foreground());
  // Read after the size is written, since the implicit size may follow it.
  const qreal w = spinner_->implicitWidth(), h = spinner_->implicitHeight();
  spinner_->setSize(QSizeF(w, h));
  spinner_->setPosition(QPointF(mirrored() ? labelX_ + labelWidth_ + gap : labelX_ - gap - w, (height() - h) / 2));
}

QSGNode* DashButtonItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  const auto c = currentColors();
  const QColor fg = foreground();
  const QColor knockout = p.surface;
  std::vector<FacePiece> pieces;
  pieces.reserve(4);

  const bool hasText = !text().isEmpty();
  const qreal contentH = height();
  // The box, with the leading glyph painted into it when the glyph stands on
  // whole pixels (as a glyph of its own there would look the same).
  std::vector<design::FaceLayer> layers{design::FaceLayer::ofBox(
      design::rectangleBox(QRectF(0, 0, width(), height()), 10, c.fill.value_or(QColor(Qt::transparent)),
                           c.border ? 1 : 0, c.border.value_or(QColor(Qt::transparent))))};
  std::optional<FacePiece> leading;
  // While loading, the spinner stands in the leading glyph's place, so the glyph is left out.
  if (!icon_->name().isEmpty() && !loading_) {
    const auto r = resolved(icon_->name());
    const qreal edge = r.kind == design::IconResolution::Kind::None ? 0 : glyphSize();
    const qreal gap = hasText ? 8 : 0;
    const QRectF at(mirrored() ? labelX_ + labelWidth_ + gap : labelX_ - gap - edge, centred(contentH, edge), edge, edge);
    // A glyph colour with zero alpha counts as none, and the foreground is used.
    const QColor glyph = glyphColor().alpha() > 0 ? glyphColor() : fg;
    // An x of 58 lets the glyph join the box's layers, while 58.5 differs from its rounded
    // rectangle and gets a piece of its own.
    if (at == QRectF(at.toRect())) layers.push_back(design::FaceLayer::ofIcon(at.toRect(), r, glyph, knockout, mirrored()));
    else leading = FacePiece::ofIcon(at, r, glyph, knockout, mirrored());
  }
  pieces.push_back(FacePiece::ofLayers(QPointF(0, 0), std::move(layers)));
  // Outside the box, the keyboard focus ring: 3 pixels in the ring colour.
  if (focusShown()) pieces.push_back(focusRing(10));
  // A link's underline: 30% of the foreground, all of it while hot.
  if (variant_ == static_cast<int>(ButtonVariant::Link) && hasText) {
    // As wide as the label's laid-out width, so a cut label gets a shorter line.
    pieces.push_back(FacePiece::ofBoxes(
        QPointF(labelX_, labelY_ + labelHeight_ - 2),
        {design::rectangleBox(QRectF(0, 0, labelWidth_, 1), 0, design::withAlpha(fg, hot() ? 1 : 0.3))}));
  }
  // The trailing glyph.
  if (!trailingIcon_.isEmpty()) {
    const auto r = resolved(trailingIcon_);
    const qreal edge = r.kind == design::IconResolution::Kind::None ? 0 : 14;
    const qreal gap = hasText || hasLeading() ? 8 : 0;
    const qreal x = mirrored() ? labelX_ - gap - edge : labelX_ + labelWidth_ + gap;
    pieces.push_back(FacePiece::ofIcon(QRectF(x, (contentH - edge) / 2, edge, edge), r, fg, knockout, mirrored()));
  }
  if (leading) pieces.push_back(*leading);
  return FaceNode::update(old, win, pieces);
}

DashIconButtonItem::DashIconButtonItem(QQuickItem* parent) : DashButtonItem(parent) {
  setVariant(static_cast<int>(ButtonVariant::Ghost));
}

void DashIconButtonItem::inputsChanged() {
  // Runs for a change to any of the four inputs and announces all three properties without
  // comparing values, so bindings to them are read again even where the result is the same.
  defaultsChanged();
  emit tooltipChanged();
  emit glyphSizeChanged();
  emit glyphColorChanged();
  if (completed()) faceChanged();
}

void DashIconButtonItem::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  emit labelChanged();
  inputsChanged();
}

void DashIconButtonItem::setIconSize(qreal v) {
  if (v == iconSize_) return;
  iconSize_ = v;
  emit iconSizeChanged();
  inputsChanged();
}

void DashIconButtonItem::setShowHint(bool v) {
  if (v == showHint_) return;
  showHint_ = v;
  emit showHintChanged();
  inputsChanged();
}

void DashIconButtonItem::setColor(const QColor& v) {
  if (v == color_) return;
  color_ = v;
  emit colorChanged();
  inputsChanged();
}

}  // namespace palvo::kit

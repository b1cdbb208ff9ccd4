/*
 * Lays out and paints small read-only pieces of an interface: a rounded badge, a status pill with
 * a glyph, a figure with a change mark, a name followed by tags, and a press area's focus ring. In
 * the items that show text, a changed property or size leads to relayout(), which fills and
 * measures child text items, reports an implicit size, places the children and asks for a repaint.
 * paintFace() then draws what is not an item of its own, such as fills, borders, glyphs and
 * arrows, from the geometry relayout() left behind. Text size signals lead back into relayout(),
 * so the inRelayout_ flag stops it from calling itself. Nothing is laid out until the component is
 * complete and parts() exists, so setters may run earlier in any order.
 */
#include "kit_controls.h"

#include "kit_object.h"
#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>

namespace palvo::kit {

using design::FaceLayer;
using design::FaceNode;
using design::FacePiece;

// ItemHasContents must be set, or the scene graph never asks the item for a node and its face
// stays undrawn.
DashBadgeItem::DashBadgeItem(QQuickItem* parent) : KitItem(parent) { setFlag(ItemHasContents, true); }

// An equal value returns early, so no signal is sent and bindings that write the same value back
// cost no layout.
void DashBadgeItem::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  emit labelChanged();
  relayout();
}

void DashBadgeItem::setTone(int v) {
  if (v == tone_) return;
  tone_ = v;
  emit toneChanged();
  relayout();
}

void DashBadgeItem::setFigure(bool v) {
  if (v == figure_) return;
  figure_ = v;
  emit figureChanged();
  relayout();
}

void DashBadgeItem::setOutlined(bool v) {
  if (v == outlined_) return;
  outlined_ = v;
  emit outlinedChanged();
  relayout();
}

// Setters that ran during creation only stored their values, since relayout() returns before
// completion. The base call comes first because relayout() checks completed().
void DashBadgeItem::componentComplete() {
  KitItem::componentComplete();
  relayout();
}

// A move alone needs no layout, as the positions set in relayout() are relative to this item.
void DashBadgeItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitItem::geometryChange(now, before);
  if (now.size() != before.size()) relayout();
}

// Text, font and colour are set before the text item is first made, and the item is measured only
// after that. The implicit size is set before width() and height() are read, so the centring uses
// the size that results from it.
void DashBadgeItem::relayout() {
  if (!completed() || inRelayout_ || parts() == nullptr) return;
  inRelayout_ = true;
  const design::Theme* t = theme();
  const design::PalvoColors& p = palette();
  Kit* kit = parts()->kit;
  text_.setText(figure_ && kit ? kit->dashFigure(label_) : label_);
  // Without a theme the font is left as it was, and the rest of the layout still runs.
  if (t) text_.setFont(figure_ ? t->font(QStringLiteral("monoMedium"), 12) : t->smallMediumFont());
  const auto tone = static_cast<design::DashTone>(tone_);
  text_.setColor(outlined_ && tone == design::DashTone::Neutral ? p.textPrimary : design::toneForeground(tone, p));
  // The item is made once, so its size signals are connected once. If make() fails, nothing is
  // connected and the next relayout() tries again.
  if (!text_.made() && text_.make(this)) {
    connect(text_.item(), &QQuickItem::widthChanged, this, &DashBadgeItem::relayout);
    connect(text_.item(), &QQuickItem::heightChanged, this, &DashBadgeItem::relayout);
  }
  // Leaves 8 on either side and 2 above and below: a text of 30 by 14 gives a badge of 46 by 18.
  setOwnImplicitWidth(text_.width() + 16);
  setOwnImplicitHeight(text_.height() + 4);
  text_.setPosition(QPointF(centred(width(), text_.width()), centred(height(), text_.height())));
  update();
  inRelayout_ = false;
}

// Half the height as corner radius rounds the ends fully, 9 for a height of 18. Outlined badges
// have a transparent fill and a border 1 wide, and the others a soft fill in the tone's colour
// with no border.
QSGNode* DashBadgeItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  const QColor fill = outlined_ ? QColor(Qt::transparent) : design::toneSoft(static_cast<design::DashTone>(tone_), p);
  return FaceNode::update(old, win,
                          {FacePiece::ofBoxes(QPointF(0, 0), {design::rectangleBox(QRectF(0, 0, width(), height()),
                                                                                   height() / 2, fill, outlined_ ? 1 : 0,
                                                                                   p.divider)})});
}

DashStatusPillItem::DashStatusPillItem(QQuickItem* parent) : KitItem(parent) { setFlag(ItemHasContents, true); }

void DashStatusPillItem::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  emit labelChanged();
  relayout();
}

// lookChanged is sent here as well as at the end of relayout(), because relayout() sends nothing
// when it returns early, as it does before completion.
void DashStatusPillItem::setTone(int v) {
  if (v == tone_) return;
  tone_ = v;
  emit toneChanged();
  emit lookChanged();
  relayout();
}

void DashStatusPillItem::setIcon(const QString& v) {
  if (v == icon_) return;
  icon_ = v;
  emit iconChanged();
  relayout();
}

void DashStatusPillItem::setCompact(bool v) {
  if (v == compact_) return;
  compact_ = v;
  emit compactChanged();
  relayout();
}

void DashStatusPillItem::setWrap(bool v) {
  if (v == wrap_) return;
  wrap_ = v;
  // An existing text item gets the new line limit and wrap mode before relayout() measures it. One
  // not yet made receives the same values from relayout() when it is created.
  if (text_.made()) {
    writeProperty(text_.item(), "maximumLineCount", v ? 100 : 1);
    writeProperty(text_.item(), "wrapMode", v ? 4 : 0);
  }
  emit wrapChanged();
  relayout();
}

// The position in this list is the tone number, so the order must match design::DashTone: tone 2
// gives check-circle-2.
QStringList DashStatusPillItem::defaultIcons() const {
  return {QStringLiteral("circle-dot"),     QStringLiteral("circle-dashed"), QStringLiteral("check-circle-2"),
          QStringLiteral("alert-triangle"), QStringLiteral("x-circle"),      QStringLiteral("info")};
}

QColor DashStatusPillItem::foreground() const {
  return design::toneForeground(static_cast<design::DashTone>(tone_), palette());
}

// A name set by the caller wins over the tone's default. A tone outside the list yields an empty
// name, not an out-of-range access, because value() checks the index.
design::IconResolution DashStatusPillItem::glyph() const {
  QString name = icon_;
  if (name.isEmpty()) name = defaultIcons().value(tone_);
  return design::resolveIcon(name.toStdString(), mirrored());
}

void DashStatusPillItem::componentComplete() {
  KitItem::componentComplete();
  relayout();
}

void DashStatusPillItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitItem::geometryChange(now, before);
  if (now.size() != before.size()) relayout();
}

// Width is settled before height, since a wrapped label's height depends on the room it gets. The
// glyph is not an item: only its rectangle is stored here, for paintFace() to use.
void DashStatusPillItem::relayout() {
  if (!completed() || inRelayout_ || parts() == nullptr) return;
  inRelayout_ = true;
  const design::Theme* t = theme();
  const bool m = mirrored();
  const qreal size = compact_ ? 12 : 14;
  // An icon that does not resolve takes no width, so the label moves towards the start, though the
  // gap of 4 stays in the lead.
  const qreal glyphW = glyph().kind == design::IconResolution::Kind::None ? 0 : size;
  text_.setText(label_);
  if (t) text_.setFont(compact_ ? t->font(QStringLiteral("labelSm")) : t->smallStrongFont());
  text_.setColor(foreground());
  if (!text_.made()) {
    // The kit's clipped text: at its box's start in either script, cut to
    // its lines with an ellipsis.
    if (text_.make(this, {{"horizontalAlignment", int(Qt::AlignLeft)},
                          {"elide", int(Qt::ElideRight)},
                          {"maximumLineCount", wrap_ ? 100 : 1},
                          {"wrapMode", wrap_ ? 4 : 0}})) {  // Text.Wrap, Text.NoWrap
      connect(text_.item(), &QQuickItem::widthChanged, this, &DashStatusPillItem::relayout);
      connect(text_.item(), &QQuickItem::heightChanged, this, &DashStatusPillItem::relayout);
      // Once the label has a set width, a change in its text no longer shows up as a width change,
      // so the implicit width is watched too.
      connect(text_.item(), &QQuickItem::implicitWidthChanged, this, &DashStatusPillItem::relayout);
      // The signal and slot are given as strings, so the compiler will not notice if relayout() is
      // renamed.
      connectByName(text_.item(), "truncatedChanged()", this, "relayout()");
    }
  }
  // With insets of 8, a glyph of 14 and a label 50 wide, the lead is 26 and the implicit width 84.
  // At a width of 70 the room is 36, less than 50, so the label is cut.
  const qreal lead = startInset() + glyphW + 4;
  const qreal natural = text_.naturalWidth();
  // Uses the natural width, not the current one. Otherwise a cut label would shrink the implicit
  // width and the pill could not grow back.
  setOwnImplicitWidth(lead + natural + endInset());
  const qreal room = std::max(0.0, width() - lead - endInset());
  // The label keeps its natural width unless it must be cut or wrapped.
  if (wrap_ || room < natural) text_.setWidth(room);
  else text_.clearWidth();
  // A single line keeps the base height whatever the text measures. A wrapped label may make the
  // pill taller, with 2 above and below, but never lower than the base height.
  setOwnImplicitHeight(wrap_ ? std::max(baseHeight(), text_.height() + 4) : baseHeight());
  // Mirrored, the glyph stands at the right and the label ends 4 before it. In a pill 84 wide with
  // insets of 8, a glyph of 14 starts at 62 and a label of 50 at 8, which is the end inset.
  const qreal glyphX = m ? width() - startInset() - glyphW : startInset();
  glyphRect_ = QRectF(glyphX, centred(height(), glyphW), glyphW, glyphW);
  const qreal textW = text_.width();
  text_.setPosition(QPointF(m ? glyphX - 4 - textW : lead, centred(height(), text_.height())));
  // The whole label in a hint while it is cut.
  if (QQuickItem* item = text_.item()) {
    // The margin of half a pixel keeps rounding in text measurement from counting as a cut.
    const bool clipped = text_.truncated() || text_.contentWidth() > item->width() + 0.5 ||
                         text_.contentHeight() > item->height() + 0.5;
    // The hint is made at the first cut and then kept. While the label fits, its message is
    // emptied instead of the hint being destroyed.
    if (hint_) writeProperty(hint_, "message", clipped ? label_ : QString());
    else if (clipped) hint_ = parts()->make(Part::HoldHint, item, {{"message", label_}});
  }
  emit lookChanged();
  update();
  inRelayout_ = false;
}

QSGNode* DashStatusPillItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  const auto tone = static_cast<design::DashTone>(tone_);
  // The radius comes from the base height, not the actual one, so a pill grown by wrapping keeps
  // the corners of a single-line pill.
  std::vector<FaceLayer> layers{
      FaceLayer::ofBox(design::rectangleBox(QRectF(0, 0, width(), height()), baseHeight() / 2, design::toneSoft(tone, p)))};
  std::vector<FacePiece> pieces;
  const QColor fg = design::toneForeground(tone, p);
  // The glyph is painted into the pill where it stands on whole pixels.
  if (glyphRect_.width() > 0 && glyphRect_ == QRectF(glyphRect_.toRect())) {
    layers.push_back(FaceLayer::ofIcon(glyphRect_.toRect(), glyph(), fg, p.surface, mirrored()));
    pieces.push_back(FacePiece::ofLayers(QPointF(0, 0), std::move(layers)));
  } else {
    pieces.push_back(FacePiece::ofLayers(QPointF(0, 0), std::move(layers)));
    if (glyphRect_.width() > 0) pieces.push_back(FacePiece::ofIcon(glyphRect_, glyph(), fg, p.surface, mirrored()));
  }
  return FaceNode::update(old, win, pieces);
}

DashPressAreaItem::DashPressAreaItem(QQuickItem* parent) : KitPressable(parent) { setFlag(ItemHasContents, true); }

// A negative radius means half the height of the ringed face, worked out in paintFace(). Only the
// ring depends on this value, so a repaint is enough.
void DashPressAreaItem::setRingRadius(qreal v) {
  if (v == ringRadius_) return;
  ringRadius_ = v;
  emit ringRadiusChanged();
  update();
}

QSGNode* DashPressAreaItem::paintFace(QSGNode* old, QQuickWindow* win) {
  // Returning null drops the face, so the old node has to be deleted here first.
  if (!focusShown()) {
    delete old;
    return nullptr;
  }
  // The ring encloses the union of the visible children: boxes of 40 by 20 at x 0 and 30 by 20 at
  // x 44 give a face of 74 by 20, and a negative ringRadius_ then gives a radius of 10. Counting
  // the hint would stretch the ring whenever it is shown.
  QRectF face;
  // The face: the children drawn, not the hold hint made for the pointer.
  for (const auto children = childItems(); const QQuickItem* child : children)
    if (child->isVisible() && child->objectName() != QLatin1String("holdHint") &&
        !QByteArray(child->metaObject()->className()).startsWith("PalvoHoldHint"))
      face |= QRectF(child->position(), child->size());
  // With no visible child of any size, the ring goes round the whole item.
  if (face.isEmpty()) face = QRectF(0, 0, width(), height());
  return FaceNode::update(old, win, {focusRing(ringRadius_ < 0 ? face.height() / 2 : ringRadius_, face)});
}

DashFigureCellItem::DashFigureCellItem(QQuickItem* parent) : KitItem(parent) { setFlag(ItemHasContents, true); }

void DashFigureCellItem::setText(const QString& v) {
  if (v == text_) return;
  text_ = v;
  emit textChanged();
  relayout();
}

void DashFigureCellItem::setStrong(bool v) {
  if (v == strong_) return;
  strong_ = v;
  emit strongChanged();
  relayout();
}

void DashFigureCellItem::setIcon(const QString& v) {
  if (v == icon_) return;
  icon_ = v;
  emit iconChanged();
  relayout();
}

void DashFigureCellItem::setTone(int v) {
  if (v == tone_) return;
  tone_ = v;
  emit toneChanged();
  relayout();
}

void DashFigureCellItem::setMuted(bool v) {
  if (v == muted_) return;
  muted_ = v;
  emit mutedChanged();
  relayout();
}

void DashFigureCellItem::setChange(int v) {
  if (v == change_) return;
  change_ = v;
  emit changeChanged();
  relayout();
}

void DashFigureCellItem::setChangeHint(const QString& v) {
  if (v == changeHint_) return;
  changeHint_ = v;
  emit changeHintChanged();
  relayout();
}

void DashFigureCellItem::setChangeName(const QString& v) {
  if (v == changeName_) return;
  changeName_ = v;
  if (mark_) mark_->setObjectName(v);
  emit changeNameChanged();
}

void DashFigureCellItem::componentComplete() {
  KitItem::componentComplete();
  relayout();
}

void DashFigureCellItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitItem::geometryChange(now, before);
  if (now.size() != before.size()) relayout();
}

// Only positive changes count as success. Zero would fall to the danger side, but relayout() shows
// no mark for it.
QColor DashFigureCellItem::changeColour() const {
  return design::toneForeground(change_ >= 1 ? design::DashTone::Success : design::DashTone::Danger, palette());
}

// A tone of zero or more wins over muted_, and a negative tone means that none is set.
QColor DashFigureCellItem::figureColour() const {
  const design::PalvoColors& p = palette();
  return tone_ >= 0 ? design::toneForeground(static_cast<design::DashTone>(tone_), p)
         : muted_   ? p.textSecondary
                    : p.textPrimary;
}

// Measures the figure and its optional mark first, then places them as one row. The icon and arrow
// are kept as rectangles in the cell's coordinates for paintFace(), while the texts are child
// items.
void DashFigureCellItem::relayout() {
  if (!completed() || inRelayout_ || parts() == nullptr) return;
  inRelayout_ = true;
  const design::Theme* t = theme();
  Kit* kit = parts()->kit;
  figure_.setText(kit ? kit->dashFigure(text_) : text_);
  if (t) figure_.setFont(strong_ ? t->monoStrongFont() : t->monoFont());
  figure_.setColor(figureColour());
  if (!figure_.made() && figure_.make(this)) {
    connect(figure_.item(), &QQuickItem::widthChanged, this, &DashFigureCellItem::relayout);
    connect(figure_.item(), &QQuickItem::heightChanged, this, &DashFigureCellItem::relayout);
  }
  // The change's mark: the arrow (12 wide), 2 apart from its size.
  const bool marked = change_ != 0;
  qreal markW = 0, markH = 0;
  if (marked) {
    // Only the size is written, as the sign shows in the arrow and colour: a change of -3 gives
    // the figure for 3 beside a falling arrow.
    const QString size = QString::number(std::abs(change_));
    changeText_.setText(kit ? kit->dashFigure(size) : size);
    // Starts from the application's font and takes just the family from the theme's mono font, so
    // weight and style do not follow strong_.
    QFont small = QGuiApplication::font();
    if (t) small.setFamily(t->monoFont().family());
    small.setPixelSize(12);
    changeText_.setFont(small);
    changeText_.setColor(changeColour());
    // The mark is an item of its own so that it can carry an object name, hold the change's text
    // and anchor the hint. The arrow is not in it but painted by the cell.
    if (!mark_) {
      mark_ = new QQuickItem(this);
      mark_->setObjectName(changeName_);
    }
    if (!changeText_.made() && changeText_.make(mark_, {}, this)) {
      connect(changeText_.item(), &QQuickItem::widthChanged, this, &DashFigureCellItem::relayout);
      connect(changeText_.item(), &QQuickItem::heightChanged, this, &DashFigureCellItem::relayout);
    }
    markW = 12 + 2 + changeText_.width();
    markH = std::max<qreal>(12, changeText_.height());
  }
  // When the change goes back to zero the mark is hidden, not deleted, so its text and hint can be
  // used again.
  if (mark_) mark_->setVisible(marked);
  // The glyph (12 wide) 2 before the figure, and the figure and its mark
  // in a row, 4 apart, centred on the cell's height; a cell that names a
  // change's mark stays left to right at the right end.
  const qreal iconW = icon_.isEmpty() ? 0 : 12 + 2;
  // With an icon (14), a figure 40 wide and a change text of 9, the mark is 23 and the row 14 + 40
  // + 4 + 23 = 81. In a cell 100 wide the row starts at 19, the figure at 33 and the mark at 77,
  // ending at 100.
  const qreal rowW = iconW + figure_.width() + (marked ? 4 + markW : 0);
  const qreal rowH = std::max({figure_.height(), markH, iconW > 0 ? qreal(12) : qreal(0)});
  setOwnImplicitWidth(rowW);
  setOwnImplicitHeight(rowH);
  // Mirroring moves the row to the left edge but does not reverse it: icon, figure and mark keep
  // their order.
  const bool atLeft = mirrored() && changeName_.isEmpty();
  const qreal rowX = atLeft ? 0 : width() - rowW;
  const qreal rowY = centred(height(), rowH);
  figure_.setPosition(QPointF(rowX + iconW, rowY + centred(rowH, figure_.height())));
  iconRect_ = iconW > 0 ? QRectF(rowX, rowY + centred(rowH, 12), 12, 12) : QRectF();
  // Cleared first, so that no arrow is painted from an earlier layout once the change is zero.
  arrowRect_ = QRectF();
  if (marked) {
    const qreal markX = rowX + iconW + figure_.width() + 4;
    const qreal markY = rowY + centred(rowH, markH);
    mark_->setPosition(QPointF(markX, markY));
    mark_->setSize(QSizeF(markW, markH));
    // 14 is the arrow's 12 plus the gap of 2, counted from the mark's own left edge. The arrow's
    // rectangle below is in the cell's coordinates instead, because the cell paints it.
    changeText_.setPosition(QPointF(14, centred(markH, changeText_.height())));
    arrowRect_ = QRectF(markX, markY + centred(markH, 12), 12, 12);
    if (hint_) writeProperty(hint_, "message", changeHint_);
    else if (!changeHint_.isEmpty()) hint_ = parts()->make(Part::HoldHint, mark_, {{"message", changeHint_}});
  }
  // The two rectangles are plain fields, so changing them repaints nothing without this call.
  update();
  inRelayout_ = false;
}

QSGNode* DashFigureCellItem::paintFace(QSGNode* old, QQuickWindow* win) {
  std::vector<FacePiece> pieces;
  if (!iconRect_.isEmpty())
    pieces.push_back(FacePiece::ofIcon(iconRect_, design::resolveIcon(icon_.toStdString(), false), figureColour(),
                                       palette().surface, false));
  if (!arrowRect_.isEmpty()) {
    const design::IconResolution arrow =
        design::resolveIcon(change_ >= 1 ? "arrow-up-right" : "arrow-down-right", false);
    pieces.push_back(FacePiece::ofIcon(arrowRect_, arrow, changeColour(), palette().surface, false));
  }
  // A plain figure needs no face of its own, as its text is a child item, so any node from an
  // earlier icon or arrow is removed.
  if (pieces.empty()) {
    delete old;
    return nullptr;
  }
  return FaceNode::update(old, win, pieces);
}

DashTagsCellItem::DashTagsCellItem(QQuickItem* parent) : KitItem(parent) { setFlag(ItemHasContents, true); }

void DashTagsCellItem::setName(const QString& v) {
  if (v == name_) return;
  name_ = v;
  emit nameChanged();
  relayout();
}

void DashTagsCellItem::setNameWidth(qreal v) {
  if (v == nameWidth_) return;
  nameWidth_ = v;
  emit nameWidthChanged();
  relayout();
}

void DashTagsCellItem::setTags(const QVariantList& v) {
  if (v == tags_) return;
  tags_ = v;
  emit tagsChanged();
  relayout();
}

void DashTagsCellItem::componentComplete() {
  KitItem::componentComplete();
  relayout();
}

void DashTagsCellItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitItem::geometryChange(now, before);
  if (now.size() != before.size()) relayout();
}

// The name at its natural width, cut to `room`, with its hint while cut.
void DashTagsCellItem::layOutName(qreal room) {
  const design::Theme* t = theme();
  nameText_.setText(name_);
  if (t) nameText_.setFont(t->bodyMediumFont());
  nameText_.setColor(palette().textPrimary);
  if (!nameText_.made() && nameText_.make(this, {{"horizontalAlignment", static_cast<int>(Qt::AlignLeft)},
                                                 {"elide", 1},  // Text.ElideRight
                                                 {"maximumLineCount", 1}})) {
    connect(nameText_.item(), &QQuickItem::widthChanged, this, &DashTagsCellItem::relayout);
    connect(nameText_.item(), &QQuickItem::heightChanged, this, &DashTagsCellItem::relayout);
  }
  const qreal natural = nameText_.naturalWidth();
  // The smallest of the three widths wins: a natural width of 120 with nameWidth_ 90 and room 200
  // shows 90 and is cut. The lower bound of 0 covers a negative limit.
  const qreal shown = std::max<qreal>(0, std::min({natural, nameWidth_, room}));
  if (shown < natural) nameText_.setWidth(shown);
  else nameText_.clearWidth();
  // Made the first time the name is cut (most names fit); silent while it fits again.
  const bool cut = shown > 0 && nameText_.truncated();
  if (nameHint_) writeProperty(nameHint_, "message", cut ? name_ : QString());
  else if (cut) nameHint_ = parts()->make(Part::HoldHint, nameText_.item(), {{"message", name_}});
}

// A Tag is reused for whichever tag now stands at its position, so every property must be written
// again each time, or the previous tag's name, colour or tip would remain.
void DashTagsCellItem::layOutTag(Tag& tag, const QVariantMap& facts) {
  const design::Theme* t = theme();
  const design::PalvoColors& p = palette();
  tag.look = facts.value(QStringLiteral("look")).toString();
  if (!tag.box) tag.box = new QQuickItem(this);
  tag.box->setObjectName(facts.value(QStringLiteral("name")).toString());
  tag.box->setVisible(true);
  tag.text.setText(facts.value(QStringLiteral("label")).toString());
  if (t) tag.text.setFont(t->smallMediumFont());
  const bool soft = tag.look == QLatin1String("soft");
  // muted wins over the look: a muted soft tag takes the secondary text colour.
  tag.text.setColor(facts.value(QStringLiteral("muted")).toBool() ? p.textSecondary
                    : soft ? design::toneForeground(design::DashTone::Neutral, p)
                           : p.textPrimary);
  if (!tag.text.made() && tag.text.make(tag.box, {}, this)) {
    connect(tag.text.item(), &QQuickItem::widthChanged, this, &DashTagsCellItem::relayout);
    connect(tag.text.item(), &QQuickItem::heightChanged, this, &DashTagsCellItem::relayout);
  }
  const qreal w = tag.text.width() + 16;
  const qreal h = tag.text.height() + 4;
  tag.box->setSize(QSizeF(w, h));
  tag.text.setPosition(QPointF(centred(w, tag.text.width()), centred(h, tag.text.height())));
  const QString tip = facts.value(QStringLiteral("tip")).toString();
  // An empty tip makes no hint, but it does silence one left by an earlier tag in this position.
  if (tag.hint) writeProperty(tag.hint, "message", tip);
  else if (!tip.isEmpty()) tag.hint = parts()->make(Part::HoldHint, tag.box, {{"message", tip}});
}

// Goes in three passes: fill and measure the name and tags, wrap them into lines from the left,
// then centre the lines and mirror them if needed. No implicit width is reported, since the
// wrapping itself depends on the width given to the cell.
void DashTagsCellItem::relayout() {
  if (!completed() || inRelayout_ || parts() == nullptr) return;
  inRelayout_ = true;
  const qreal w = width();
  layOutName(w);
  size_t shown = 0;
  for (const QVariant& each : tags_) {
    const QVariantMap facts = each.toMap();
    // Tags without a label are skipped and take no slot, so positions in pieces_ can differ from
    // those in tags_.
    if (facts.value(QStringLiteral("label")).toString().isEmpty()) continue;
    if (pieces_.size() <= shown) pieces_.emplace_back();
    layOutTag(pieces_[shown++], facts);
  }
  // Going from five shown tags to three deletes the last two. The boxes must go explicitly,
  // because they are child items of the cell and would stay on screen.
  while (pieces_.size() > shown) {
    delete pieces_.back().box.data();  // its text and hint with it
    pieces_.pop_back();
  }
  // As a wrapping row: each piece carries 4 of the 8 between pieces at its
  // end, and goes to the next line when it would pass the cell's end.
  struct Placed {
    QQuickItem* item;
    QSizeF size;
    QPointF at;
  };
  std::vector<Placed> placed;
  placed.push_back({nameText_.item(), QSizeF(nameText_.width(), nameText_.height()), {}});
  for (Tag& tag : pieces_) placed.push_back({tag.box, tag.box->size(), {}});
  qreal x = 0, y = 0, line = 0;
  for (Placed& piece : placed) {
    const qreal slot = piece.size.width() + 4;
    // With a width of 100, a name of 40 leaves x at 48. A tag of 46 needs 50 and ends at 98, so it
    // fits and x becomes 102, and the next tag starts a new line. The test on x keeps a piece
    // wider than the cell from leaving an empty line before it.
    if (x > 0 && x + slot > w) {
      x = 0;
      y += line + 4;
      line = 0;
    }
    piece.at = QPointF(x, y);
    x += slot + 4;
    line = std::max(line, piece.size.height());
  }
  // The last line is never closed inside the loop, so its height is added here.
  const qreal contentHeight = y + line;
  setOwnImplicitHeight(contentHeight);
  const qreal top = centred(height(), contentHeight);
  for (const Placed& piece : placed) {
    if (!piece.item) continue;
    // Right to left the row runs from the cell's right end.
    const qreal left = mirrored() ? w - piece.at.x() - piece.size.width() : piece.at.x();
    // Mirrored in a cell 100 wide, a piece of 46 placed at 48 goes to 100 - 48 - 46 = 6, so
    // wrapping need not know the direction.
    piece.item->setPosition(QPointF(left, top + piece.at.y()));
  }
  // paintFace() takes the tag shapes from the boxes' positions, so moving the boxes calls for a
  // repaint of the cell.
  update();
  inRelayout_ = false;
}

// Draws one rounded shape behind each tag and none behind the name. Any look other than outlined
// or soft gets the sunken surface colour.
QSGNode* DashTagsCellItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  std::vector<design::BoxShape> boxes;
  for (const Tag& tag : pieces_) {
    if (!tag.box) continue;
    const QRectF r(tag.box->position(), tag.box->size());
    const bool outlined = tag.look == QLatin1String("outlined");
    const QColor fill = outlined                            ? QColor(Qt::transparent)
                        : tag.look == QLatin1String("soft") ? design::toneSoft(design::DashTone::Neutral, p)
                                                            : p.surfaceSunken;
    boxes.push_back(design::rectangleBox(r, r.height() / 2, fill, outlined ? 1 : 0, p.divider));
  }
  if (boxes.empty()) {
    delete old;
    return nullptr;
  }
  return FaceNode::update(old, win, {FacePiece::ofBoxes(QPointF(0, 0), boxes)});
}

}  // namespace palvo::kit

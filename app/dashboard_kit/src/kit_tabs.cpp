/*
 * Draws tabs and segments and arranges them in rows driven by lists of entries. A labelled control
 * measures itself in relayout() and paints later from the stored rectangles, while FaceFade
 * carries its underline or fill from one colour to the next. In a row, rebuild() matches controls
 * to entries when the list changes, reshow() refills the existing ones when a property changes,
 * and layOut() places them side by side. placeTabStop() leaves at most one control in the tab
 * order, and the arrow keys move between controls and activate the one they reach.
 */
#include "kit_controls.h"

#include <QKeyEvent>

#include "palvo/app/design/scene_paint.h"
#include "palvo/app/kit/assist_meter.h"
#include "palvo/app/design/theme.h"

#include <QVariantAnimation>

#include <algorithm>

namespace palvo::kit {

using design::FaceNode;
using design::FacePiece;

namespace {

int fadeDuration(const design::Theme* t) { return t ? t->motion(220) : 220; }

}  // namespace

// Fades only when the state number changes; a different colour under the same state, such as a new
// palette, is taken at once unless a fade is running. While state_ is negative no state has been
// seen, so the first call never fades.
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
    // No repaint is requested here: faceChanged() calls relayout() first, and that already asks
    // for one on a completed control.
    current_ = target;
    return;
  }
  if (!fade_) {
    fade_ = new QVariantAnimation(owner);
    // The handler keeps the address of this FaceFade, so the object must stay in place for as long
    // as the owner can receive the signal, as a member of the owner does.
    QObject::connect(fade_, &QVariantAnimation::valueChanged, owner, [this, owner](const QVariant& v) {
      current_ = v.value<QColor>();
      owner->update();
    });
  }
  fade_->stop();
  fade_->setDuration(duration);
  // The fade begins at the colour now shown, so one interrupted halfway continues from there.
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

void KitLabelledPressable::setFigure(const QString& v) {
  if (v == figure_) return;
  figure_ = v;
  emit figureChanged();
  defaultsChanged();
  if (completed()) relayout();
}

void KitLabelledPressable::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  // A mere move changes nothing inside the control, so only a new size costs a layout.
  if (completed() && now.size() != before.size()) relayout();
}

void KitLabelledPressable::relayout() {
  // Setting texts and the implicit width can change sizes whose signals lead back here. Those
  // nested calls are dropped, and the outer pass reads the resulting sizes further down.
  if (!completed() || inRelayout_) return;
  inRelayout_ = true;
  if (const design::Theme* t = theme()) label_.setFont(t->bodyMediumFont());
  label_.setText(text());
  label_.setColor(labelColour());
  // The settings are used only when the label is made, so a subclass has to fill labelSettings_
  // before the first layout, as DashSegmentItem does in its constructor. The signals are connected
  // in the same branch, hence once.
  if (!label_.made() && label_.make(this, labelSettings_)) {
    connect(label_.item(), &QQuickItem::widthChanged, this, &KitLabelledPressable::relayout);
    connect(label_.item(), &QQuickItem::heightChanged, this, &KitLabelledPressable::relayout);
  }
  const bool hasFigure = !figure_.isEmpty();
  if (hasFigure) {
    if (const design::Theme* t = theme()) figurePart_.setFont(t->font(QStringLiteral("mono"), t->smallFont().pixelSize()));
    figurePart_.setText(figure_);
    QColor shade = labelColour();
    // Scaling the alpha instead of setting it keeps the figure fainter than the label even when
    // the label's colour is itself translucent.
    shade.setAlphaF(shade.alphaF() * 0.7f);
    figurePart_.setColor(shade);
    if (!figurePart_.made() && figurePart_.make(this, {{"maximumLineCount", 1}}))
      connect(figurePart_.item(), &QQuickItem::widthChanged, this, &KitLabelledPressable::relayout);
    figurePart_.setVisible(true);
  } else if (figurePart_.made()) {
    // An emptied figure is hidden but kept, so a later one reuses the same item and its
    // connection.
    figurePart_.setVisible(false);
  }
  const bool glyph = !icon_.isEmpty();
  const qreal labelW = label_.width(), labelH = label_.height();
  const qreal figureW = hasFigure ? figurePart_.width() : 0, figureH = hasFigure ? figurePart_.height() : 0;
  // A label 50 wide with a glyph and a figure 20 wide gives 50 + 22 + 26 = 98.
  const qreal rowW = labelW + (glyph ? 16 + 6 : 0) + (hasFigure ? 6 + figureW : 0);
  // The width may follow the implicit one at once: the row's start is read after.
  setOwnImplicitWidth(rowW + rowMargins());
  const qreal x = rowStart(rowW);
  const qreal rowH = std::max({labelH, figureH, glyph ? 16.0 : 0.0});
  const qreal rowY = centred(height(), rowH);
  // In reading order: the glyph, the label, the figure (mirrored right to left).
  const qreal figureSpan = hasFigure ? figureW + 6 : 0, glyphSpan = glyph ? 16 + 6 : 0;
  // For that row starting at 10, the label stands at 32 and the figure at 88. Mirrored, the figure
  // stands at 10, the label at 36 and the glyph at 92, ending at 108 either way.
  const qreal labelX = x + (mirrored() ? figureSpan : glyphSpan);
  label_.setPosition(QPointF(labelX, rowY + centred(rowH, labelH)));
  if (hasFigure)
    figurePart_.setPosition(QPointF(mirrored() ? x : labelX + labelW + 6, rowY + centred(rowH, figureH)));
  glyphRect_ = glyph ? QRectF(mirrored() ? labelX + labelW + 6 : x, rowY + centred(rowH, 16), 16, 16) : QRectF();
  // The hook runs while inRelayout_ is still set, so a relayout() requested by a handler of its
  // signals is dropped and cannot recurse.
  laidOut();
  update();
  inRelayout_ = false;
}

// The colour is passed in because a glyph need not match its label: a segment keeps its glyph in
// the secondary colour under hover while the label changes.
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
  // Only the selection counts as a state here, so hovering changes the ink without starting a fade
  // of the underline.
  underline_.follow(this, selected() ? 1 : 0, selected() ? palette().textPrimary : QColor(Qt::transparent),
                    fadeDuration(theme()));
}

void DashTabItem::laidOut() {
  const QColor colour = ink();
  // A layout also runs for size and text changes, so the comparison keeps inkChanged() to real
  // changes of colour.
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

// A tab is open or not, never checked.
void DashSegmentItem::setReadsAsTab(bool v) {
  readsAsTab_ = v;
  setAnnounceChecked(!v);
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
  // The three states mirror the three outcomes of fill() and must stay in step with them: a case
  // added there without its own number would switch colour without a fade.
  const int state = selected() ? 2 : hovered() && interactive() ? 1 : 0;
  fill_.follow(this, state, fill(), fadeDuration(theme()));
}

void DashSegmentItem::laidOut() {
  // These are the target colours and not the fading one, so the signal comes once for a change and
  // not on every frame.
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

// --- KitPressableRow ---

namespace {

// An entry's value as a name part: what the page's script would make of it.
QString valueName(const QVariant& v) { return v.toString(); }

// Whether an entry's value is the chosen one, as the script's strict
// equality has it: no value is chosen while the row has none.
bool sameValue(const QVariant& entry, const QVariant& chosen) { return chosen.isValid() && entry == chosen; }

}  // namespace

KitPressableRow::KitPressableRow(QQuickItem* parent) : KitItem(parent) {}

QVariantMap KitPressableRow::entryAt(int i) const {
  // An index out of range gives an empty map, whose lookups yield invalid values, so callers need
  // no check of their own.
  return i >= 0 && i < entries_.size() ? entries_.at(i).toMap() : QVariantMap();
}

qreal KitPressableRow::widthOf(KitLabelledPressable* control) const { return control->width(); }

void KitPressableRow::setEntries(const QVariantList& entries) {
  entries_ = entries;
  // Before completion the list is only stored; componentComplete() then builds the controls once.
  if (completed()) rebuild();
}

void KitPressableRow::classBegin() {
  KitItem::classBegin();
  // Set before the page's own settings, so that a page's Accessible role wins.
  const AssistMeter::Scope metered;
  if (QObject* accessible = accessibleOf(this))
    writeProperty(accessible, "role", QVariant::fromValue(accessibleRole()));
}

void KitPressableRow::componentComplete() {
  KitItem::componentComplete();
  rebuild();
}

void KitPressableRow::geometryChange(const QRectF& now, const QRectF& before) {
  KitItem::geometryChange(now, before);
  // Mirrored positions are counted from the row's width and the vertical centring from its height,
  // so both matter.
  if (now.size() != before.size()) layOut();
}

int KitPressableRow::indexOf(const QObject* control) const {
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i] == control) return int(i);
  return -1;
}

// Controls are matched to entries by position, not by value: after a reorder the control at index
// 0 stays and shows the new first entry. Focus and the connections made here therefore stay with
// the place in the row.
void KitPressableRow::rebuild() {
  const int wanted = int(entries_.size());
  for (int i = 0; i < wanted; ++i) {
    if (i < count() && controls_[size_t(i)]) {
      showEntry(controls_[size_t(i)], i, entries_.at(i).toMap());
      continue;
    }
    KitLabelledPressable* control = makeControl();
    // The entry is shown before completeChild(), while setters such as setIcon() still store their
    // value without a layout, and before the connections, so this first filling does not call back
    // into the row.
    showEntry(control, i, entries_.at(i).toMap());
    completeChild(control);
    connect(control, &QQuickItem::implicitWidthChanged, this, &KitPressableRow::layOut);
    connect(control, &QQuickItem::widthChanged, this, &KitPressableRow::layOut);
    connect(control, &QQuickItem::heightChanged, this, &KitPressableRow::layOut);
    connect(control, &KitPressable::activated, this, [this, control] {
      // The index is looked up when the signal arrives instead of being captured, and a control no
      // longer in the row gives -1 and is ignored.
      if (const int at = indexOf(control); at >= 0) activatedAt(at);
    });
    connect(control, &KitPressable::intent, this, [this, control] {
      if (const int at = indexOf(control); at >= 0) intentAt(at);
    });
    connect(control, &KitPressable::interactiveChanged, this, &KitPressableRow::placeTabStop);
    if (i < count())
      controls_[size_t(i)] = control;
    else
      controls_.emplace_back(control);
  }
  // A control left over may be the one whose activation changed the list:
  // it goes once its signal has returned.
  while (count() > wanted) {
    if (KitLabelledPressable* gone = controls_.back()) {
      // Disconnecting comes first, so that hiding and detaching the control cannot call layOut()
      // or placeTabStop() while the list is being shortened.
      gone->disconnect(this);
      gone->setVisible(false);
      gone->setParentItem(nullptr);
      gone->deleteLater();
    }
    controls_.pop_back();
  }
  placeTabStop();
  layOut();
}

// Neither makes nor removes controls. Any change of width reaches layOut() through the signals
// connected in rebuild().
void KitPressableRow::reshow() {
  if (!completed()) return;
  for (int i = 0; i < count(); ++i)
    if (controls_[size_t(i)]) showEntry(controls_[size_t(i)], i, entries_.at(i).toMap());
  placeTabStop();
}

// The stop goes to the chosen control if it is interactive, otherwise to the first interactive
// one. If none is, stop remains -1 and the last loop takes every control out of the tab order.
void KitPressableRow::placeTabStop() {
  int stop = -1;
  for (int i = 0; i < count() && stop < 0; ++i)
    if (controls_[size_t(i)] && chosen(controls_[size_t(i)]) && controls_[size_t(i)]->interactive()) stop = i;
  for (int i = 0; i < count() && stop < 0; ++i)
    if (controls_[size_t(i)] && controls_[size_t(i)]->interactive()) stop = i;
  for (int i = 0; i < count(); ++i)
    if (controls_[size_t(i)]) controls_[size_t(i)]->setTabStop(i == stop);
}

void KitPressableRow::keyPressEvent(QKeyEvent* event) {
  int from = -1;
  for (int i = 0; i < count(); ++i)
    if (controls_[size_t(i)] && controls_[size_t(i)]->hasActiveFocus()) from = i;
  const int key = event->key();
  // Forward is the reading direction: to the left right to left.
  const bool forward = key == (mirrored() ? Qt::Key_Left : Qt::Key_Right) || key == Qt::Key_Down;
  const bool back = key == (mirrored() ? Qt::Key_Right : Qt::Key_Left) || key == Qt::Key_Up;
  // Arrow keys on the keypad carry KeypadModifier, so that one is allowed. Any other modifier, or
  // focus outside the row's controls, leaves the event to be handled elsewhere.
  if (from < 0 || event->modifiers() & ~Qt::KeypadModifier ||
      !(forward || back || key == Qt::Key_Home || key == Qt::Key_End)) {
    event->ignore();
    return;
  }
  event->accept();
  // The next control that acts, round from either end.
  const int n = count();
  int to = -1;
  for (int tries = 0; tries < n && to < 0; ++tries) {
    // Adding n before the second remainder keeps the index from going negative: with four
    // controls, back from 0 gives (-1 % 4 + 4) % 4 = 3. Home scans upward from 0 and End downward
    // from 3, passing over controls that are not interactive.
    const int i = key == Qt::Key_Home ? tries : key == Qt::Key_End ? n - 1 - tries
                  : ((forward ? from + 1 + tries : from - 1 - tries) % n + n) % n;
    if (controls_[size_t(i)] && controls_[size_t(i)]->interactive()) to = i;
  }
  // The search can come round to the focused control when no other is interactive; it is not
  // activated again.
  if (to < 0 || to == from) return;
  KitLabelledPressable* next = controls_[size_t(to)];
  next->setTabStop(true);
  next->forceActiveFocus(Qt::TabFocusReason);
  // Activation may change the selection or even the list, so next is not used after this call, and
  // placeTabStop() works out the stop afresh from the current controls.
  next->activate();
  placeTabStop();
}

void KitPressableRow::layOut() {
  // Setting the implicit size may resize the row and lead back here. The nested call is dropped,
  // and the second loop reads the new width and height.
  if (!completed() || inLayOut_) return;
  inLayOut_ = true;
  qreal total = 0, tallest = 0;
  for (const auto& control : controls_) {
    if (!control) continue;
    total += widthOf(control);
    tallest = std::max(tallest, control->height());
  }
  setImplicitSize(total, tallest);
  qreal at = 0;
  for (const auto& control : controls_) {
    if (!control) continue;
    const qreal w = widthOf(control);
    // In a mirrored row 300 wide, controls of 100 and 80 stand at 200 and 120.
    control->setPosition(QPointF(mirrored() ? width() - at - w : at, centred(height(), control->height())));
    at += w;
  }
  inLayOut_ = false;
}

// --- DashTabRowItem ---

void DashTabRowItem::setTabs(const QVariantList& v) {
  if (v == entries()) return;
  setEntries(v);
  emit tabsChanged();
}

void DashTabRowItem::setSelected(const QVariant& v) {
  // QVariant treats 1 and 1.0 as equal, so the type is compared as well and a change of type alone
  // still counts.
  if (v == selected_ && v.typeId() == selected_.typeId()) return;
  selected_ = v;
  emit selectedChanged();
  reshow();
}

// The rectangle is in the row's own coordinates. It is empty when no entry has the value, and for
// an invalid value too.
QRectF DashTabRowItem::tabRect(const QVariant& value) const {
  for (int i = 0; i < count(); ++i) {
    const KitLabelledPressable* tab = controlAt(i);
    if (tab && sameValue(entryAt(i).value(QStringLiteral("value")), value))
      return QRectF(tab->position(), tab->size());
  }
  return {};
}

KitLabelledPressable* DashTabRowItem::makeControl() { return beginChild<DashTabItem>(this); }

void DashTabRowItem::showEntry(KitLabelledPressable* control, int i, const QVariantMap& entry) {
  // The cast relies on makeControl() being the only source of this row's controls.
  auto* tab = static_cast<DashTabItem*>(control);
  const QVariant value = entry.value(QStringLiteral("value"));
  const QVariant enabled = entry.value(QStringLiteral("enabled"));
  tab->setObjectName(QStringLiteral("tab:") + valueName(value));
  tab->setText(entry.value(QStringLiteral("label")).toString());
  tab->setIcon(entry.value(QStringLiteral("icon")).toString());
  tab->setSelected(sameValue(value, selected_));
  // Only an explicit boolean false disables a tab; a missing value or one of another type leaves
  // it enabled.
  tab->setEnabled(!(enabled.typeId() == QMetaType::Bool && !enabled.toBool()));
  // 12 on either side but at the strip's start, where the first label stands
  // flush with the page's edge: its left, or its right right to left.
  const bool first = i == 0;
  tab->setLeftPadding(first && !mirrored() ? 0 : 12);
  tab->setRightPadding(first && mirrored() ? 0 : 12);
}

// --- DashSegmentRowItem ---

void DashSegmentRowItem::setOptions(const QVariantList& v) {
  if (v == entries()) return;
  setEntries(v);
  emit optionsChanged();
}

void DashSegmentRowItem::setValue(const QVariant& v) {
  if (v == value_ && v.typeId() == value_.typeId()) return;
  value_ = v;
  emit valueChanged();
  reshow();
}

void DashSegmentRowItem::setShareWidth(qreal v) {
  if (v == shareWidth_) return;
  // Read before the new value is stored: a shared width was set explicitly on each segment, and
  // without resetWidth() the segments would keep it once sharing ends.
  const bool wasShared = shareWidth_ > 0;
  shareWidth_ = v;
  emit shareWidthChanged();
  // Back to their own widths: each follows its label again.
  if (wasShared && v <= 0)
    for (int i = 0; i < count(); ++i)
      if (KitLabelledPressable* c = controlAt(i)) c->resetWidth();
  reshow();
}

void DashSegmentRowItem::setInteractive(bool v) {
  if (v == interactive_) return;
  interactive_ = v;
  emit interactiveChanged();
  reshow();
}

void DashSegmentRowItem::setReadsAsTabs(bool v) {
  if (v == readsAsTabs_) return;
  readsAsTabs_ = v;
  emit readsAsTabsChanged();
  reshow();
}

KitLabelledPressable* DashSegmentRowItem::makeControl() { return beginChild<DashSegmentItem>(this); }

// Gives the shared width even for a segment that has not taken it yet, so a layOut() set off
// partway through reshow() already places the whole row by the new width.
qreal DashSegmentRowItem::widthOf(KitLabelledPressable* control) const {
  return shareWidth_ > 0 ? shareWidth_ : control->width();
}

void DashSegmentRowItem::showEntry(KitLabelledPressable* control, int, const QVariantMap& entry) {
  const QVariant value = entry.value(QStringLiteral("value"));
  const bool current = sameValue(value, value_);
  // A page whose segments are found by a name of its own gives it as `key`.
  const QString key = entry.value(QStringLiteral("key")).toString();
  // The name is set again on each showing, because a reused control may now stand for a different
  // entry.
  control->setObjectName(key.isEmpty() ? QStringLiteral("segment_") + valueName(value) : key);
  control->setInteractive(interactive_);
  control->setText(entry.value(QStringLiteral("label")).toString());
  // A segment of a row's control may say what it acts on ("Allow Void
  // orders"), where its short label alone would repeat on every row.
  if (const QString spoken = entry.value(QStringLiteral("semanticLabel")).toString(); !spoken.isEmpty())
    control->setSemanticLabel(spoken);
  else
    control->resetSemanticLabel();
  control->setIcon(entry.value(QStringLiteral("icon")).toString());
  control->setFigure(entry.value(QStringLiteral("figure")).toString());
  static_cast<DashSegmentItem*>(control)->setReadsAsTab(readsAsTabs_);
  control->setChecked(current);
  control->setSelected(current);
  // Without sharing, the width is left alone here, so the segment follows its own label.
  if (shareWidth_ > 0) control->setWidth(shareWidth_);
}

}  // namespace palvo::kit

/*
 * Gives kit items their shared base and turns mouse, hover, keyboard and focus events into press
 * behaviour. Once an item is complete it takes its engine's parts, follows the theme and its
 * mirroring, and paints through paintFace(). A pressable keeps in last_ a snapshot of the values
 * it derives; a setter copies it, writes its field and lets emitChanges() compare, so that a
 * derived signal goes out when the result differs. Before completion setters just record, and
 * componentComplete() applies what they left. Mouse and key presses both end in activate().
 */
#include "kit_controls.h"

#include "palvo/app/kit/assist_meter.h"
#include "palvo/app/kit/kit_accessible.h"

#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"

#include <QAccessible>
#include <QCursor>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSGNode>

#include <set>

namespace palvo::kit {

namespace {
// Qt reports the main Return key and the keypad's Enter as two keys, so both are listed.
bool isActivationKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

KitItem::KitItem(QQuickItem* parent) : QQuickItem(parent) {}

void KitItem::setOwnImplicitWidth(qreal w) {
  // The last value written here is compared with the present one to tell who set it. If the kit
  // wrote 240 and the page then set 300, a later call finds 300 instead of 240 and leaves the
  // page's value alone.
  if (implicitWidth() != ownImplicitWidth_) return;  // the page's own
  // Recorded before it is set: setImplicitWidth() emits a change signal, and a call made from a
  // handler would otherwise take the kit's new value for the page's.
  ownImplicitWidth_ = w;
  setImplicitWidth(w);
}

void KitItem::setOwnImplicitHeight(qreal h) {
  if (implicitHeight() != ownImplicitHeight_) return;  // the page's own
  ownImplicitHeight_ = h;
  setImplicitHeight(h);
}

// parts_ is filled in componentComplete(), so callers must be ready for null before that, and for
// an item outside an engine.
design::Theme* KitItem::theme() const { return parts_ ? parts_->theme : nullptr; }

namespace {
// The live chrome scopes; a window holds one or two (the wide header, the
// phone's bar), so most lookups end at once on the empty set or a short walk.
std::set<const QQuickItem*>& chromeScopes() {
  // Made at first use. It holds bare pointers that are compared by address, so each scope must
  // take itself out in its destructor.
  static std::set<const QQuickItem*> scopes;
  return scopes;
}
}  // namespace

DashChromeScope::DashChromeScope(QQuickItem* parent) : QQuickItem(parent) { chromeScopes().insert(this); }
DashChromeScope::~DashChromeScope() { chromeScopes().erase(this); }
QColor DashChromeScope::surface() const { return design::PalvoColors::dark().surface; }
QColor DashChromeScope::surfaceSunken() const { return design::PalvoColors::dark().surfaceSunken; }
QColor DashChromeScope::border() const { return design::PalvoColors::dark().border; }
QColor DashChromeScope::textPrimary() const { return design::PalvoColors::dark().textPrimary; }
QColor DashChromeScope::textMuted() const { return design::PalvoColors::dark().textMuted; }

// Walks the visual parents, beginning with the item itself, so a scope counts as enclosed by
// itself.
bool DashChromeScope::encloses(const QQuickItem* item) {
  const auto& scopes = chromeScopes();
  if (scopes.empty()) return false;
  for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
    if (scopes.contains(at)) return true;
  }
  return false;
}

bool KitItem::onChrome() const { return DashChromeScope::encloses(this); }

const design::PalvoColors& KitItem::palette() const {
  // Looked up at each use: a panel moved into the overlay leaves the chrome.
  if (onChrome()) return design::PalvoColors::dark();
  const design::Theme* t = theme();
  return t ? t->palette() : design::PalvoColors::light();
}

bool KitItem::darkFaces() const {
  const design::Theme* t = theme();
  return onChrome() || (t && t->dark());
}

// The scene graph hands back the node returned last time, and this call owns it: it has to be
// deleted before null is returned, or passed on to paintFace(), which then takes over that duty.
QSGNode* KitItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* win = window();
  if (win == nullptr || !completed()) {
    delete old;
    return nullptr;
  }
  return paintFace(old, win);
}

QSGNode* KitItem::paintFace(QSGNode* old, QQuickWindow*) {
  delete old;
  return nullptr;
}

design::FacePiece KitItem::glyphPiece(const QRectF& rect, const QString& name, const QColor& colour) const {
  return design::FacePiece::ofIcon(rect, design::resolveIcon(name.toStdString(), mirrored()), colour,
                                   palette().surface, mirrored());
}

void KitItem::componentComplete() {
  QQuickItem::componentComplete();
  // From here on setters act at once and updatePaintNode() paints. parts_ must be found before the
  // connection below, because theme() reads it.
  completed_ = true;
  parts_ = partsOf(this);
  if (design::Theme* t = theme()) connect(t, &design::Theme::paletteChanged, this, &KitItem::onPaletteChanged);
  mirroring_ = mirroringOf(this);
  if (mirroring_) {
    connectByName(mirroring_, "enabledChanged()", this, "onMirroringChanged()");
    // The first reading is stored without a signal; onMirroringChanged() later compares with it.
    mirrored_ = mirroredOf(mirroring_);
  }
}

void KitItem::onPaletteChanged() { faceChanged(); }

void KitItem::onMirroringChanged() {
  const bool m = mirroredOf(mirroring_);
  if (m == mirrored_) return;
  mirrored_ = m;
  emit mirroredChanged();
  faceChanged();
}

KitPressable::KitPressable(QQuickItem* parent) : KitItem(parent) {
  setTransformOrigin(QQuickItem::Center);
  // Presses are taken even while not interactive (a loading button), so that
  // they do not reach what lies beneath; they then do nothing.
  setAcceptedMouseButtons(Qt::LeftButton);
  // `clicked` said from outside (an assistive or scripted press) is an
  // activation too, as it is for the QML pressable.
  connect(this, &KitPressable::clicked, this, [this] {
    // activate() emits clicked itself and then activated. The flag keeps this handler quiet during
    // that call, so that one press does not give two activations.
    if (!activating_ && interactive()) emit activated();
  });
}

KitPressable::~KitPressable() = default;


void KitPressable::classBegin() {
  QQuickItem::classBegin();
  // Made before the page's own settings are applied, so that a page that sets
  // an Accessible property of its own keeps it.
  const AssistMeter::Scope metered;
  // The kit's reading first: making the attached object asks Qt for the
  // control's reading, which Qt then keeps.
  installAccessibility();
  accessible_ = accessibleOf(this);
}

void KitPressable::componentComplete() {
  KitItem::componentComplete();
  // Setters called before completion have sent no signals and written nothing to the accessible
  // object. The snapshot taken here is what later changes are compared with, and the writes below
  // catch up.
  last_ = seen();
  {
    const AssistMeter::Scope metered;
    writeAccessible("name", last_.semanticLabel);
    if (announceChecked_) writeAccessible("checkable", true);
    if (checked_) writeAccessible("checked", true);
    if (selected_) writeAccessible("selected", true);
  }
  applyInteractive();
  faceChanged();
  followHint();
}

// These values depend on several fields or on overridable defaults, so they are compared as
// results and not by the field that changed.
KitPressable::Seen KitPressable::seen() const {
  return Seen{interactive(), hot(), focusShown(), semanticLabel(), holdHint()};
}

// last_ is written before any signal goes out. A handler that sets another property, or
// applyInteractive() clearing hover and press, comes back here and has to start from the current
// state.
void KitPressable::emitChanges(const Seen& before) {
  const Seen now = seen();
  last_ = now;
  if (!completed()) return;
  if (now.interactive != before.interactive) {
    applyInteractive();
    emit interactiveChanged();
  }
  if (now.hot != before.hot) emit hotChanged();
  if (now.focusShown != before.focusShown) emit focusShownChanged();
  if (now.semanticLabel != before.semanticLabel) {
    writeAccessible("name", now.semanticLabel);
    emit semanticLabelChanged();
  }
  if (now.holdHint != before.holdHint) {
    emit holdHintChanged();
    followHint();
  }
}

// To be called after something the derived values read has changed without a setter that handles
// it, as when Qt changes the enabled state. last_ still holds the values from before.
void KitPressable::defaultsChanged() {
  // A copy: emitChanges() writes last_ before comparing with what it was.
  const Seen before = last_;
  emitChanges(before);
}

design::FacePiece KitPressable::focusRing(qreal cornerRadius, const QRectF& around, const QColor& colour) const {
  // A null `around` stands for the item's own bounds. The ring lies outside them: for a 200 by 100
  // item with corner radius 16 the box starts at (-3, -3), measures 206 by 106 and has radius 19,
  // so its 3 wide border begins at the item's edge.
  const QRectF r = around.isNull() ? QRectF(0, 0, width(), height()) : around;
  return design::FacePiece::ofBoxes(
      r.topLeft() - QPointF(3, 3),
      {design::rectangleBox(QRectF(0, 0, r.width() + 6, r.height() + 6), cornerRadius + 3, QColor(Qt::transparent), 3,
                            colour.isValid() ? colour : design::ringColor(palette()))});
}

void KitPressable::applyInteractive() {
  const bool on = interactive();
  setAcceptHoverEvents(on);
  // Qt refuses to take Tab focus from the active focus item (with a warning):
  // a control made inert while focused (a dialog's button while its write
  // runs) gives it up once the focus has left.
  {
    const AssistMeter::Scope metered;
    // A control the page keeps from a screen reader (Accessible.ignored: it
    // only shows what a control around it does) is no Tab stop either: a stop
    // a reader cannot read is a silent one.
    const bool read = !(accessible_ && readProperty(accessible_, "ignored").toBool());
    setActiveFocusOnTab((on && tabStop_ && read) || hasActiveFocus());
    writeAccessible("focusable", on);
  }
#if QT_CONFIG(cursor)
  if (on) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
#endif
  if (!on) {
    // Hover and press fall back to false while not interactive.
    restTimer_.stop();
    // With tracking ended, the release of a press already begun emits neither released nor an
    // activation.
    tracking_ = false;
    setHovered(false);
    setPressed(false);
  }
  // Covers a control still growing back from a press, for which setPressed(false) above changes
  // nothing.
  if (scale() != 1) followPress();
}

void KitPressable::setText(const QString& v) {
  if (v == text_) return;
  const Seen before = last_;
  text_ = v;
  emit textChanged();
  emitChanges(before);
  if (completed()) faceChanged();
}

// An equal value is not turned away, because setting it also replaces the default. emitChanges()
// holds the signal back when the effective value stays the same.
void KitPressable::setInteractive(bool v) {
  const Seen before = last_;
  interactiveSet_ = true;
  interactive_ = v;
  emitChanges(before);
  if (completed()) faceChanged();
}

void KitPressable::resetInteractive() {
  const Seen before = last_;
  // Dropping the flag is enough: the stored value stays but no longer counts.
  interactiveSet_ = false;
  emitChanges(before);
  if (completed()) faceChanged();
}

void KitPressable::setTactile(bool v) {
  if (v == tactile_) return;
  tactile_ = v;
  emit tactileChanged();
}

void KitPressable::setSemanticLabel(const QString& v) {
  const Seen before = last_;
  semanticLabelSet_ = true;
  semanticLabel_ = v;
  emitChanges(before);
}

void KitPressable::resetSemanticLabel() {
  const Seen before = last_;
  semanticLabelSet_ = false;
  emitChanges(before);
}

void KitPressable::setHoldHint(const QString& v) {
  const Seen before = last_;
  holdHintSet_ = true;
  holdHint_ = v;
  emitChanges(before);
}

void KitPressable::resetHoldHint() {
  const Seen before = last_;
  holdHintSet_ = false;
  emitChanges(before);
}

void KitPressable::setSelected(bool v) {
  if (v == selected_) return;
  selected_ = v;
  // Before completion this is left to componentComplete(), which writes the states that are on.
  if (completed()) writeAccessible("selected", v);
  emit selectedChanged();
  if (completed()) faceChanged();
}

void KitPressable::setTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  if (completed()) applyInteractive();
  emit tabStopChanged();
}

void KitPressable::setExpandable(bool v) {
  if (v == expandable_) return;
  expandable_ = v;
  emit expandableChanged();
}

void KitPressable::setExpanded(bool v) {
  if (v == expanded_) return;
  expanded_ = v;
  emit expandedChanged();
}

AccessibleReading KitPressable::reading() const {
  AccessibleReading r;
  r.role = accessibleRole();
  r.control = r.role != QAccessible::Pane && r.role != QAccessible::StaticText && r.role != QAccessible::Grouping;
  // Any one of these makes the control checkable to a reader, so a check box role is enough with
  // both flags off.
  r.checkable = announceChecked_ || checkable_ || r.role == QAccessible::CheckBox || r.role == QAccessible::RadioButton;
  r.checked = checked_;
  r.expandable = expandable_;
  r.expanded = expanded_;
  r.selected = selected_;
  r.name = semanticLabel();
  return r;
}

void KitPressable::setAnnounceChecked(bool v) {
  if (v == announceChecked_) return;
  announceChecked_ = v;
  if (completed()) writeAccessible("checkable", v);
  emit announceCheckedChanged();
}

void KitPressable::setAnnounceAsButton(bool v) {
  if (v == announceAsButton_) return;
  announceAsButton_ = v;
  emit announceAsButtonChanged();
}

void KitPressable::setCheckable(bool v) {
  if (v == checkable_) return;
  checkable_ = v;
  emit checkableChanged();
}

void KitPressable::setChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  if (completed()) writeAccessible("checked", v);
  emit checkedChanged();
  if (completed()) faceChanged();
}

// Changes the state without emitting toggled; that signal comes from activate() and so stands for
// a press.
void KitPressable::toggle() { setChecked(!checked_); }

// The checked state changes first, so handlers of toggled, clicked and activated all read the new
// one. interactive() is asked once, at the start: activated still follows when a clicked handler
// makes the control inert.
void KitPressable::activate() {
  if (!interactive()) return;
  if (checkable_) {
    toggle();
    emit toggled();
  }
  activating_ = true;
  emit clicked();
  activating_ = false;
  emit activated();
}

void KitPressable::writeAccessible(const char* name, const QVariant& value) {
  if (!accessible_) return;
  const AssistMeter::Scope metered;
  writeProperty(accessible_, name, value);
}

void KitPressable::setHovered(bool v) {
  if (v == hovered_) return;
  const Seen before = last_;
  hovered_ = v;
  emit hoveredChanged();
  emitChanges(before);
  if (completed()) faceChanged();
}

void KitPressable::setPressed(bool v) {
  if (v == pressed_) return;
  const Seen before = last_;
  pressed_ = v;
  emit pressedChanged();
  emitChanges(before);
  // The scale is also followed with tactile_ off, so that switching it off during a press does not
  // leave the control small.
  if (tactile_ || scale() != 1) followPress();
  if (completed()) faceChanged();
}

void KitPressable::setVisualFocus(bool v) {
  if (v == visualFocus_) return;
  const Seen before = last_;
  visualFocus_ = v;
  emit visualFocusChanged();
  emitChanges(before);
  if (completed()) faceChanged();
}

void KitPressable::followPress() {
  design::Theme* t = theme();
  const bool reduced = t && t->reducedMotion();
  const qreal to = tactile_ && interactive() && pressed_ && !reduced ? 0.98 : 1.0;
  const bool running = shrink_ && shrink_->state() == QAbstractAnimation::Running;
  // A running animation has to be redirected even when the scale already matches. If a press ends
  // before the first step, scale and target are both 1, yet the animation is still heading for
  // 0.98 and would stay there.
  if (to == scale() && !running) return;
  // With reduced motion the target is 1, so this ends any shrink at once.
  if (reduced) {
    if (shrink_) shrink_->stop();
    setScale(to);
    return;
  }
  if (shrink_ == nullptr) {
    shrink_ = new QPropertyAnimation(this, "scale", this);
    shrink_->setDuration(160);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 1), QPointF(0.5, 1), QPointF(1, 1));
    shrink_->setEasingCurve(curve);
  }
  // start() does nothing on a running animation, hence the stop. No start value is set, so each
  // run begins at the present scale and a quick release turns back without a jump.
  shrink_->stop();
  shrink_->setEndValue(to);
  shrink_->start();
}

void KitPressable::followHint() {
  if (!completed()) return;
  const QString message = holdHint();
  // An existing hint is kept and gets an empty message too, which would not have been reason
  // enough to make one.
  if (hint_) {
    writeProperty(hint_, "message", message);
  } else if (!message.trimmed().isEmpty() && parts()) {
    hint_ = parts()->make(Part::HoldHint, this, {{"message", message}});
  }
}

void KitPressable::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemEnabledHasChanged) {
    defaultsChanged();
    if (completed()) faceChanged();
  } else if (change == ItemActiveFocusHasChanged) {
    if (!data.boolValue) {
      setVisualFocus(false);
      // An inert control kept its Tab stop while focused. It is dropped in a queued call, after
      // the focus change is over, and both conditions are asked again because either may have
      // changed by then.
      if (!interactive()) QMetaObject::invokeMethod(this, [this] { if (!interactive() && !hasActiveFocus()) setActiveFocusOnTab(false); }, Qt::QueuedConnection);
    } else if (interactive()) {
      emit intent();
    }
  }
}

void KitPressable::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  if (!interactive()) return;
  tracking_ = true;
  // Focus taken with the mouse reason shows no focus ring. Its arrival already emits intent, so a
  // press on an unfocused control emits it again below, and listeners must bear repeats.
  forceActiveFocus(Qt::MouseFocusReason);
  setPressed(true);
  emit pressed();
  emit intent();
}

void KitPressable::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Dragging out of the control releases it visually and dragging back presses it again; tracking_
  // lasts through both.
  if (tracking_) setPressed(interactive() && contains(event->position()));
}

void KitPressable::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  const bool wasTracking = tracking_;
  // Cleared before any signal, so that an ungrab following the release finds nothing to cancel.
  tracking_ = false;
  setPressed(false);
  if (!wasTracking) return;
  emit released();
  // released is emitted wherever the button comes up, but a press let go outside the control does
  // not activate it.
  if (contains(event->position())) activate();
}

// The press was taken away, for instance by a flickable that began to scroll: it ends as canceled,
// with no release or activation.
void KitPressable::mouseUngrabEvent() {
  const bool wasTracking = tracking_;
  tracking_ = false;
  setPressed(false);
  if (wasTracking) emit canceled();
}

void KitPressable::hoverEnterEvent(QHoverEvent*) {
  if (!interactive()) return;
  setHovered(true);
  // Intent is announced after the pointer has rested for 90 ms, so that merely crossing the
  // control does not count.
  restTimer_.start(90, this);
}

void KitPressable::hoverLeaveEvent(QHoverEvent*) {
  restTimer_.stop();
  setHovered(false);
}

void KitPressable::timerEvent(QTimerEvent* event) {
  if (event->timerId() != restTimer_.timerId()) {
    QQuickItem::timerEvent(event);
    return;
  }
  // A basic timer repeats until stopped; one rest gives one intent.
  restTimer_.stop();
  if (interactive()) emit intent();
}

void KitPressable::keyPressEvent(QKeyEvent* event) {
  if (!isActivationKey(event->key())) {
    event->ignore();
    return;
  }
  // Accepted even while the control is inert, so that the key does not act on an item around it.
  // Activation comes on the press; the release is merely swallowed.
  event->accept();
  activate();
}

void KitPressable::keyReleaseEvent(QKeyEvent* event) {
  if (isActivationKey(event->key())) event->accept();
  else event->ignore();
}

void KitPressable::focusInEvent(QFocusEvent* event) {
  QQuickItem::focusInEvent(event);
  const Qt::FocusReason r = event->reason();
  // The ring is for keyboard users: focus that comes by mouse or from code does not show it.
  setVisualFocus(r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason);
}

void KitPressable::focusOutEvent(QFocusEvent* event) {
  QQuickItem::focusOutEvent(event);
  setVisualFocus(false);
}

}  // namespace palvo::kit

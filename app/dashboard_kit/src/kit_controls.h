#pragma once
// The kit's densest controls as C++ items: the button and icon button, the
// stat card, the badge and the status pill, the select trigger and the
// switch, the table's figure and name-with-tags cells, a faceless pressable.
// Pages hold hundreds of them, so each is one item that draws its boxes,
// border, focus ring and glyphs as scene-graph nodes (FaceNode), with a plain
// Text per label that it makes, places and colours itself: no bindings, no
// loaders, no hidden items.
//
// KitPressable is the C++ form of DashPressable for these controls: one
// activation (clicked, then activated) from a tap, Enter or Space (key-down,
// repeats included), hover, press and keyboard-focus states, the intent
// report (pointer resting 90 ms, pointer down, keyboard focus), the press
// shrink, the hold hint and the accessible node. It reacts only while
// `interactive`; otherwise it takes no focus, hover or press and still draws.

#include "kit_parts.h"

#include <QAccessible>
#include <QBasicTimer>
#include <QColor>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantAnimation>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

#include "palvo/app/design/icons.h"
#include "palvo/app/kit/kit_logic.h"

class QPropertyAnimation;
class QVariantAnimation;

namespace palvo::design {
struct FacePiece;
}

namespace palvo::kit {

// What every kit C++ control shares: the parts of its engine (the Theme and
// Kit singletons, the QML pieces it makes), its mirroring, palette changes
// (taken in the same frame) and an implicit size of its own that a page may
// override.
class KitItem : public QQuickItem {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool mirrored READ mirrored NOTIFY mirroredChanged)

 public:
  explicit KitItem(QQuickItem* parent = nullptr);
  bool mirrored() const { return mirrored_; }

 signals:
  void mirroredChanged();

 protected:
  // The face changed (state, palette, mirroring): redo the layout and nodes.
  virtual void faceChanged() { update(); }
  bool completed() const { return completed_; }
  EngineParts* parts() const { return parts_; }
  design::Theme* theme() const;
  // The palette faces are drawn in: the dark one inside a DashChromeScope,
  // else the theme's, light before one is reached.
  const design::PalvoColors& palette() const;
  // Whether faces are drawn on a dark palette (the dark theme, or the chrome).
  bool darkFaces() const;
  // Whether the item lies inside a DashChromeScope.
  bool onChrome() const;
  // A face is drawn only once the item is complete and in a window.
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) final;
  virtual QSGNode* paintFace(QSGNode* old, QQuickWindow* win);
  // A glyph by name in `colour` over `rect`, mirrored with the control.
  design::FacePiece glyphPiece(const QRectF& rect, const QString& name, const QColor& colour) const;
  // The control's own implicit size: left alone once a page set it itself.
  void setOwnImplicitWidth(qreal w);
  void setOwnImplicitHeight(qreal h);
  void componentComplete() override;

 private slots:
  void onPaletteChanged();
  void onMirroringChanged();

 private:
  bool completed_ = false;
  bool mirrored_ = false;
  qreal ownImplicitWidth_ = 0;
  qreal ownImplicitHeight_ = 0;
  EngineParts* parts_ = nullptr;
  QObject* mirroring_ = nullptr;
};

// The application's dark chrome (the header bars): kit controls inside it
// draw their faces in the dark palette whatever the theme, while the panels
// they open sit in the window's overlay, outside it, in the page's theme. Its
// colours are the dark palette's, for the QML drawn beside those controls.
class DashChromeScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor surface READ surface CONSTANT)
  Q_PROPERTY(QColor surfaceSunken READ surfaceSunken CONSTANT)
  Q_PROPERTY(QColor border READ border CONSTANT)
  Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
  Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)

 public:
  explicit DashChromeScope(QQuickItem* parent = nullptr);
  ~DashChromeScope() override;
  QColor surface() const;
  QColor surfaceSunken() const;
  QColor border() const;
  QColor textPrimary() const;
  QColor textMuted() const;
  // Whether `item` or one of its ancestors is a live chrome scope.
  static bool encloses(const QQuickItem* item);
};

// What a kit control reads as to assistive technology, asked by the kit's
// accessible interfaces (kit_accessible.h) only while a reader reads it.
struct AccessibleReading {
  QAccessible::Role role = QAccessible::Button;
  // A control takes presses (it reads disabled while it takes none); a
  // reading alone (a figure tile that does not act) is never pressed.
  bool control = true;
  bool checkable = false;
  bool checked = false;
  bool mixed = false;
  // It shows or hides something: open (expanded) or shut (collapsed).
  bool expandable = false;
  bool expanded = false;
  bool selected = false;
  // Working: presses wait (a button's spinner), it is not disabled.
  bool busy = false;
  QString name;
  // Empty: the page's own description, if it set one.
  QString description;
};

class KitPressable : public palvo::kit::KitItem {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool interactive READ interactive WRITE setInteractive RESET resetInteractive NOTIFY interactiveChanged)
  // Shrinks to 0.98 while pressed (not under reduced motion).
  Q_PROPERTY(bool tactile READ tactile WRITE setTactile NOTIFY tactileChanged)
  Q_PROPERTY(QString semanticLabel READ semanticLabel WRITE setSemanticLabel RESET resetSemanticLabel NOTIFY semanticLabelChanged)
  Q_PROPERTY(QString holdHint READ holdHint WRITE setHoldHint RESET resetHoldHint NOTIFY holdHintChanged)
  Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
  // It shows or hides something (a group, a panel): `expanded` says which.
  Q_PROPERTY(bool expandable READ expandable WRITE setExpandable NOTIFY expandableChanged)
  Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
  Q_PROPERTY(bool announceChecked READ announceChecked WRITE setAnnounceChecked NOTIFY announceCheckedChanged)
  Q_PROPERTY(bool announceAsButton READ announceAsButton WRITE setAnnounceAsButton NOTIFY announceAsButtonChanged)
  Q_PROPERTY(bool checkable READ checkable WRITE setCheckable NOTIFY checkableChanged)
  Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
  Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
  Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)
  Q_PROPERTY(bool down READ isPressed NOTIFY pressedChanged)
  Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY visualFocusChanged)
  Q_PROPERTY(bool hot READ hot NOTIFY hotChanged)
  Q_PROPERTY(bool focusShown READ focusShown NOTIFY focusShownChanged)
  // Whether Tab stops at it while it acts: off for the choices of a set the
  // arrows move between, which Tab enters at the chosen one only.
  Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop NOTIFY tabStopChanged)

 public:
  explicit KitPressable(QQuickItem* parent = nullptr);
  ~KitPressable() override;

  QString text() const { return text_; }
  void setText(const QString& v);
  bool interactive() const { return interactiveSet_ ? interactive_ : defaultInteractive(); }
  void setInteractive(bool v);
  void resetInteractive();
  bool tactile() const { return tactile_; }
  void setTactile(bool v);
  QString semanticLabel() const { return semanticLabelSet_ ? semanticLabel_ : defaultSemanticLabel(); }
  void setSemanticLabel(const QString& v);
  void resetSemanticLabel();
  QString holdHint() const { return holdHintSet_ ? holdHint_ : defaultHoldHint(); }
  void setHoldHint(const QString& v);
  void resetHoldHint();
  bool selected() const { return selected_; }
  void setSelected(bool v);
  bool expandable() const { return expandable_; }
  void setExpandable(bool v);
  bool expanded() const { return expanded_; }
  void setExpanded(bool v);
  bool announceChecked() const { return announceChecked_; }
  void setAnnounceChecked(bool v);
  bool announceAsButton() const { return announceAsButton_; }
  void setAnnounceAsButton(bool v);
  bool checkable() const { return checkable_; }
  void setCheckable(bool v);
  bool checked() const { return checked_; }
  void setChecked(bool v);
  bool hovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }
  bool visualFocus() const { return visualFocus_; }
  bool hot() const { return interactive() && (hovered_ || pressed_); }
  bool focusShown() const { return interactive() && visualFocus_; }

  // Runs the activation while interactive: a checkable one toggles, then
  // clicked and activated are reported.
  Q_INVOKABLE void activate();
  Q_INVOKABLE void toggle();

  // What a screen reader is told of the control, read when one asks.
  virtual AccessibleReading reading() const;
  // Whether Tab stops at it while it acts (a row of tabs stops at its
  // chosen tab only, the arrows moving within it).
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool v);

 signals:
  void textChanged();
  void interactiveChanged();
  void tactileChanged();
  void semanticLabelChanged();
  void holdHintChanged();
  void selectedChanged();
  void expandableChanged();
  void expandedChanged();
  void announceCheckedChanged();
  void announceAsButtonChanged();
  void checkableChanged();
  void checkedChanged();
  void hoveredChanged();
  void pressedChanged();
  void visualFocusChanged();
  void hotChanged();
  void focusShownChanged();
  void tabStopChanged();
  void activated();
  void intent();
  void clicked();
  void pressed();
  void released();
  void canceled();
  void toggled();

 protected:
  // What the properties default to while not set.
  virtual bool defaultInteractive() const { return isEnabled(); }
  virtual QString defaultSemanticLabel() const { return text_; }
  virtual QString defaultHoldHint() const { return {}; }
  // Recomputes the defaults above after an input of theirs changed.
  void defaultsChanged();
  // What the control reads as to assistive technology: a check box while it
  // carries a checked state (Qt has no toggle button or switch role to give
  // the bus), a button, or a bare pane when it is not announced as one; the
  // kit's own kinds say theirs.
  virtual QAccessible::Role accessibleRole() const {
    if (announceChecked_ || checkable_) return QAccessible::CheckBox;
    return announceAsButton_ ? QAccessible::Button : QAccessible::Pane;
  }
  // Sets a property of the control's Accessible attached object.
  void writeAccessible(const char* name, const QVariant& value);
  // The keyboard focus ring outside the control (or outside `around`, in
  // the control's coordinates): 3 pixels in the ring colour (or `colour`),
  // its corners 3 wider than `cornerRadius`.
  design::FacePiece focusRing(qreal cornerRadius, const QRectF& around = {}, const QColor& colour = {}) const;

  void classBegin() override;
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Seen {
    bool interactive, hot, focusShown;
    QString semanticLabel, holdHint;
  };
  Seen seen() const;
  void emitChanges(const Seen& before);
  void applyInteractive();
  void setHovered(bool v);
  void setPressed(bool v);
  void setVisualFocus(bool v);
  void followPress();
  void followHint();

  QString text_;
  QString semanticLabel_;
  QString holdHint_;
  bool interactive_ = true;
  bool interactiveSet_ = false;
  bool semanticLabelSet_ = false;
  bool holdHintSet_ = false;
  bool tactile_ = false;
  bool activating_ = false;  // inside activate(): its clicked is not another activation
  bool selected_ = false;
  bool expandable_ = false;
  bool expanded_ = false;
  bool announceChecked_ = false;
  bool announceAsButton_ = true;
  bool checkable_ = false;
  bool checked_ = false;
  bool tabStop_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
  bool tracking_ = false;  // a press taken while interactive, until let go
  bool visualFocus_ = false;
  Seen last_{};
  QObject* accessible_ = nullptr;
  QBasicTimer restTimer_;
  QPropertyAnimation* shrink_ = nullptr;
  QPointer<QQuickItem> hint_;
};

// The `icon` group of a button (`icon.name`; `icon.color` is kept for pages
// that set it and draws nothing: the glyph takes `glyphColor` or the
// foreground).
class KitButtonIcon : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
 public:
  using QObject::QObject;
  QString name() const { return name_; }
  void setName(const QString& v) {
    if (v == name_) return;
    name_ = v;
    emit nameChanged();
  }
  QColor color() const { return color_; }
  void setColor(const QColor& v) {
    if (v == color_) return;
    color_ = v;
    emit colorChanged();
  }
 signals:
  void nameChanged();
  void colorChanged();

 private:
  QString name_;
  QColor color_;
};

// The kit button: a label in one of seven looks and two sizes, with optional
// leading (`icon.name`) and trailing glyphs, a loading look (spinner, presses
// ignored, enabled colours kept) and a tooltip. `enabled: false` disables it.
class DashButtonItem : public palvo::kit::KitPressable {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashButton)
  Q_PROPERTY(int variant READ variant WRITE setVariant NOTIFY variantChanged)
  Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)
  Q_PROPERTY(palvo::kit::KitButtonIcon* icon READ icon CONSTANT)
  Q_PROPERTY(QString trailingIcon READ trailingIcon WRITE setTrailingIcon NOTIFY trailingIconChanged)
  Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
  Q_PROPERTY(QString tooltip READ tooltip WRITE setTooltip RESET resetTooltip NOTIFY tooltipChanged)
  Q_PROPERTY(bool expand READ expand WRITE setExpand NOTIFY expandChanged)
  Q_PROPERTY(qreal glyphSize READ glyphSize WRITE setGlyphSize RESET resetGlyphSize NOTIFY glyphSizeChanged)
  Q_PROPERTY(QColor glyphColor READ glyphColor WRITE setGlyphColor RESET resetGlyphColor NOTIFY glyphColorChanged)
  // Read-only: what the face is drawn from.
  Q_PROPERTY(bool enabledLook READ enabledLook NOTIFY lookChanged)
  Q_PROPERTY(QVariantMap colors READ colors NOTIFY lookChanged)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY lookChanged)
  // The fill as drawn (transparent for none).
  Q_PROPERTY(QColor fill READ fill NOTIFY lookChanged)
  Q_PROPERTY(bool hasLeading READ hasLeading NOTIFY layoutChanged)
  Q_PROPERTY(qreal sidePadding READ sidePadding NOTIFY layoutChanged)
  Q_PROPERTY(qreal leftPadding READ sidePadding NOTIFY layoutChanged)
  Q_PROPERTY(qreal rightPadding READ sidePadding NOTIFY layoutChanged)
  Q_PROPERTY(qreal availableWidth READ availableWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal leadingWidth READ leadingWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal trailingWidth READ trailingWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal leadingExtra READ leadingExtra NOTIFY layoutChanged)
  Q_PROPERTY(qreal extrasWidth READ extrasWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal naturalContentWidth READ naturalContentWidth NOTIFY layoutChanged)

 public:
  explicit DashButtonItem(QQuickItem* parent = nullptr);

  int variant() const { return variant_; }
  void setVariant(int v);
  int size() const { return size_; }
  void setSize(int v);
  KitButtonIcon* icon() const { return icon_; }
  QString trailingIcon() const { return trailingIcon_; }
  void setTrailingIcon(const QString& v);
  bool loading() const { return loading_; }
  void setLoading(bool v);
  QString tooltip() const { return tooltipSet_ ? tooltip_ : defaultTooltip(); }
  void setTooltip(const QString& v);
  void resetTooltip();
  bool expand() const { return expand_; }
  void setExpand(bool v);
  qreal glyphSize() const { return glyphSizeSet_ ? glyphSize_ : defaultGlyphSize(); }
  void setGlyphSize(qreal v);
  void resetGlyphSize();
  QColor glyphColor() const { return glyphColorSet_ ? glyphColor_ : defaultGlyphColor(); }
  void setGlyphColor(const QColor& v);
  void resetGlyphColor();

  bool enabledLook() const { return isEnabled() || loading_; }
  QVariantMap colors() const;
  QColor foreground() const;
  QColor fill() const;
  ButtonColors currentColors() const;
  bool hasLeading() const { return loading_ || !icon_->name().isEmpty(); }
  qreal sidePadding() const;
  qreal availableWidth() const { return std::max(0.0, width() - 2 * sidePadding()); }
  qreal leadingWidth() const { return hasLeading() ? glyphSize() : 0; }
  qreal trailingWidth() const { return trailingIcon_.isEmpty() ? 0 : 14; }
  qreal leadingExtra() const;
  qreal extrasWidth() const;
  qreal naturalContentWidth() const;
  // A loading button is busy: its presses wait, it is not disabled.
  AccessibleReading reading() const override;

 signals:
  void variantChanged();
  void sizeChanged();
  void trailingIconChanged();
  void loadingChanged();
  void tooltipChanged();
  void expandChanged();
  void glyphSizeChanged();
  void glyphColorChanged();
  void lookChanged();
  void layoutChanged();

 protected:
  bool defaultInteractive() const override { return isEnabled() && !loading_; }
  QString defaultHoldHint() const override;
  virtual QString defaultTooltip() const { return {}; }
  virtual qreal defaultGlyphSize() const { return 16; }
  virtual QColor defaultGlyphColor() const { return QColor(Qt::transparent); }
  void faceChanged() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private slots:
  void relayout();

 private:
  void followSpinner();
  design::IconResolution resolved(const QString& name) const;

  KitButtonIcon* icon_;
  int variant_ = 0;
  int size_ = 0;
  QString trailingIcon_;
  QString tooltip_;
  bool tooltipSet_ = false;
  bool loading_ = false;
  bool expand_ = false;
  qreal glyphSize_ = 16;
  bool glyphSizeSet_ = false;
  QColor glyphColor_ = QColor(Qt::transparent);
  bool glyphColorSet_ = false;
  TextPart label_;
  QPointer<QQuickItem> spinner_;
  // The layout of the last relayout, in the button's coordinates.
  qreal labelX_ = 0, labelY_ = 0, labelWidth_ = 0, labelHeight_ = 0;
  bool inRelayout_ = false;
};

// A square button that shows only a glyph (`icon.name`); `label` is its
// accessible name and, with `showHint`, its hover hint.
class DashIconButtonItem : public palvo::kit::DashButtonItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashIconButton)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
  Q_PROPERTY(bool showHint READ showHint WRITE setShowHint NOTIFY showHintChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit DashIconButtonItem(QQuickItem* parent = nullptr);
  QString label() const { return label_; }
  void setLabel(const QString& v);
  qreal iconSize() const { return iconSize_; }
  void setIconSize(qreal v);
  bool showHint() const { return showHint_; }
  void setShowHint(bool v);
  QColor color() const { return color_; }
  void setColor(const QColor& v);

 signals:
  void labelChanged();
  void iconSizeChanged();
  void showHintChanged();
  void colorChanged();

 protected:
  QString defaultSemanticLabel() const override { return label_; }
  QString defaultTooltip() const override { return showHint_ ? label_ : QString(); }
  qreal defaultGlyphSize() const override { return iconSize_; }
  QColor defaultGlyphColor() const override { return color_; }

 private:
  void inputsChanged();
  QString label_;
  qreal iconSize_ = 16;
  bool showHint_ = true;
  QColor color_ = QColor(Qt::transparent);
};

// A key figure in a card: icon and label, the figure (or a ready-made text in
// `text`), a change chip and a hint, or placeholders while loading. The card
// is the kit's bordered card (`insets`, `tappable`, `selected`,
// `semanticLabel`, `tapped`, `intent`); its lines stand at fixed offsets.
class DashStatCardItem : public palvo::kit::KitPressable {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashStatCard)
  Q_CLASSINFO("DefaultProperty", "content")
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  // Its change is not told as `valueChanged`: Qt Quick's accessibility sends
  // a screen reader a changed value on that signal, and a card reads as a
  // button with its figure in its name, which has no value to read.
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY figureChanged)
  Q_PROPERTY(int format READ format WRITE setFormat NOTIFY formatChanged)
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
  Q_PROPERTY(int tone READ tone WRITE setTone NOTIFY toneChanged)
  Q_PROPERTY(QVariant delta READ delta WRITE setDelta NOTIFY deltaChanged)
  Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)
  Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
  // The read of the figure was refused for lack of a right: the card says so
  // ("No access") in place of any figure, change or hint.
  Q_PROPERTY(bool refused READ refused WRITE setRefused NOTIFY figureChanged)
  // The read of the figure failed: the card says it could not be read
  // ("Couldn't load this") in place of any figure, change or hint. A figure
  // made of nothing read (a 0, a sum of no rows) is no figure of the business.
  Q_PROPERTY(bool failed READ failed WRITE setFailed NOTIFY figureChanged)
  Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
  Q_PROPERTY(QQmlComponent* trailing READ trailing WRITE setTrailing NOTIFY trailingChanged)
  Q_PROPERTY(bool reserveFooter READ reserveFooter WRITE setReserveFooter NOTIFY reserveFooterChanged)
  Q_PROPERTY(qreal insets READ insets WRITE setInsets RESET resetInsets NOTIFY layoutChanged)
  Q_PROPERTY(bool tappable READ tappable WRITE setTappable NOTIFY tappableChanged)
  Q_PROPERTY(QQmlListProperty<QObject> content READ content)
  // Read-only: the card's layout.
  Q_PROPERTY(qreal pad READ pad NOTIFY layoutChanged)
  Q_PROPERTY(qreal gap READ gap NOTIFY layoutChanged)
  Q_PROPERTY(qreal figureHeight READ figureHeight NOTIFY layoutChanged)
  Q_PROPERTY(bool hasValue READ hasValue NOTIFY figureChanged)
  Q_PROPERTY(bool hasDelta READ hasDelta NOTIFY deltaChanged)
  Q_PROPERTY(bool hasFooter READ hasFooter NOTIFY layoutChanged)
  Q_PROPERTY(bool rise READ rise NOTIFY deltaChanged)
  Q_PROPERTY(qreal lineWidth READ lineWidth NOTIFY layoutChanged)
  Q_PROPERTY(qreal figureY READ figureY NOTIFY layoutChanged)
  Q_PROPERTY(qreal footerY READ footerY NOTIFY layoutChanged)
  Q_PROPERTY(bool footerShown READ footerShown NOTIFY layoutChanged)

 public:
  explicit DashStatCardItem(QQuickItem* parent = nullptr);
  ~DashStatCardItem() override;

  QString label() const { return label_; }
  void setLabel(const QString& v);
  QVariant value() const { return value_; }
  void setValue(const QVariant& v);
  int format() const { return format_; }
  void setFormat(int v);
  QString icon() const { return icon_; }
  void setIcon(const QString& v);
  int tone() const { return tone_; }
  void setTone(int v);
  QVariant delta() const { return delta_; }
  void setDelta(const QVariant& v);
  QString hint() const { return hint_; }
  void setHint(const QString& v);
  bool loading() const { return loading_; }
  void setLoading(bool v);
  bool refused() const { return refused_; }
  void setRefused(bool v);
  bool failed() const { return failed_; }
  void setFailed(bool v);
  bool compact() const { return compact_; }
  void setCompact(bool v);
  QQmlComponent* trailing() const { return trailing_; }
  void setTrailing(QQmlComponent* v);
  bool reserveFooter() const { return reserveFooter_; }
  void setReserveFooter(bool v);
  qreal insets() const { return insetsSet_ ? insets_ : pad(); }
  void setInsets(qreal v);
  void resetInsets();
  bool tappable() const { return tappable_; }
  void setTappable(bool v);
  QQmlListProperty<QObject> content();

  qreal pad() const { return compact_ ? 16 : 20; }
  qreal gap() const { return compact_ ? 8 : 12; }
  qreal figureHeight() const { return compact_ ? 20 : 24; }
  // No figure stands where its read was refused or failed.
  bool withheld() const { return refused_ || failed_; }
  bool hasValue() const { return present(value_) && !withheld(); }
  bool hasDelta() const { return present(delta_) && !withheld(); }
  bool hasFooter() const { return hasDelta() || (!hint_.isEmpty() && !withheld()); }
  bool rise() const { return hasDelta() && delta_.toDouble() >= 0; }
  // Taken from the card's own width, so that a figure is fitted to its
  // line from the start.
  qreal lineWidth() const { return width() - 2 * pad(); }
  qreal figureY() const { return 20 + gap(); }
  qreal footerY() const { return figureY() + figureHeight() + gap(); }
  bool footerShown() const { return loading_ ? reserveFooter_ : hasFooter() || reserveFooter_; }
  // Read as its label and figure ("Revenue: EGP 1,250.00"), the change and
  // the hint after them: a button when it acts, else a reading that offers
  // no press and takes no focus.
  AccessibleReading reading() const override;

 signals:
  void labelChanged();
  void figureChanged();
  void formatChanged();
  void iconChanged();
  void toneChanged();
  void deltaChanged();
  void hintChanged();
  void loadingChanged();
  void compactChanged();
  void trailingChanged();
  void reserveFooterChanged();
  void tappableChanged();
  void layoutChanged();
  void tapped();

 protected:
  bool defaultInteractive() const override { return tappable_ && isEnabled(); }
  QString defaultSemanticLabel() const override { return label_; }
  void faceChanged() override;
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private slots:
  void relayout();
  void onLanguageChanged();

 private:
  static bool present(const QVariant& v) { return v.isValid() && !v.isNull(); }
  void changed();
  void followFigure();
  void followClipped(TextPart& part, QPointer<QQuickItem>& hint, const QString& full);
  void followCount(bool fresh);
  QString figureText(double shown) const;
  QQuickItem* holder();
  static void appendContent(QQmlListProperty<QObject>* list, QObject* object);
  static qsizetype contentCount(QQmlListProperty<QObject>* list);
  static QObject* contentAt(QQmlListProperty<QObject>* list, qsizetype index);
  static void clearContent(QQmlListProperty<QObject>* list);

  QString label_;
  QVariant value_;
  int format_ = 1;  // Kit.Number
  QString icon_;
  int tone_ = 0;
  QVariant delta_;
  QString hint_;
  bool loading_ = false;
  bool refused_ = false;
  bool failed_ = false;
  bool compact_ = false;
  QPointer<QQmlComponent> trailing_;
  bool reserveFooter_ = false;
  qreal insets_ = 20;
  bool insetsSet_ = false;
  bool tappable_ = false;
  bool inRelayout_ = false;

  // The figure as fitted: form, size, shortened, full text.
  struct Fit {
    int form = 0;
    double size = 24;
    bool shortened = false;
    QString fullText;
    bool valid = false;
  } fit_;
  bool valueShown_ = false;  // the figure line shows `value` (else `text`)
  QVariantAnimation* count_ = nullptr;
  double shownValue_ = 0;
  QVariant countedValue_;  // the value the figure counts to

  TextPart labelText_;
  TextPart figure_;
  TextPart deltaText_;
  TextPart hintText_;
  QPointer<QQuickItem> chip_;
  QPointer<QQuickItem> labelHint_;
  QPointer<QQuickItem> hintHint_;
  QPointer<QQuickItem> figureHint_;
  QPointer<QQuickItem> trigger_;
  QPointer<QQuickItem> placeholders_;
  QPointer<QQuickItem> trailingHolder_;
  QPointer<QQuickItem> holder_;
  // The layout of the last relayout, in the card's coordinates.
  QRectF chipRect_;
  QRectF iconRect_;
  QRectF arrowRect_;
};

// A pressable with no face of its own: the kit's pressable behaviour
// (activation from a tap, Enter or Space, hover, press and focus states, the
// intent report, the hold hint, the accessible node) around a face made of
// its children, and the focus ring outside them (around its children, so a
// press area larger than its face for the pointer rings the face) while the
// keyboard is on it (corners of `ringRadius`; below 0, half the face's
// height: a pill). For
// pressables a page shows dozens of, such as a table's chips: one item,
// where the templated pressable is a control of many parts.
class DashPressAreaItem : public palvo::kit::KitPressable {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashPressArea)
  Q_PROPERTY(qreal ringRadius READ ringRadius WRITE setRingRadius NOTIFY ringRadiusChanged)

 public:
  explicit DashPressAreaItem(QQuickItem* parent = nullptr);
  qreal ringRadius() const { return ringRadius_; }
  void setRingRadius(qreal v);

 signals:
  void ringRadiusChanged();

 protected:
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private:
  qreal ringRadius_ = 8;
};

// A count or label badge; a `figure` keeps its digits left to right inside
// Arabic text and uses the monospaced face.
class DashBadgeItem : public palvo::kit::KitItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashBadge)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  Q_PROPERTY(int tone READ tone WRITE setTone NOTIFY toneChanged)
  Q_PROPERTY(bool figure READ figure WRITE setFigure NOTIFY figureChanged)
  Q_PROPERTY(bool outlined READ outlined WRITE setOutlined NOTIFY outlinedChanged)

 public:
  explicit DashBadgeItem(QQuickItem* parent = nullptr);
  QString label() const { return label_; }
  void setLabel(const QString& v);
  int tone() const { return tone_; }
  void setTone(int v);
  bool figure() const { return figure_; }
  void setFigure(bool v);
  bool outlined() const { return outlined_; }
  void setOutlined(bool v);

 signals:
  void labelChanged();
  void toneChanged();
  void figureChanged();
  void outlinedChanged();

 protected:
  void faceChanged() override { relayout(); }
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private slots:
  void relayout();

 private:
  QString label_;
  int tone_ = 0;
  bool figure_ = false;
  bool outlined_ = false;
  bool inRelayout_ = false;
  TextPart text_;
};

// A status in a soft tone-coloured pill with a tone icon, mirrored with the
// page. `wrap` lets a long label take several lines; otherwise it is cut
// with an ellipsis.
class DashStatusPillItem : public palvo::kit::KitItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashStatusPill)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  Q_PROPERTY(int tone READ tone WRITE setTone NOTIFY toneChanged)
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
  Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
  Q_PROPERTY(bool wrap READ wrap WRITE setWrap NOTIFY wrapChanged)
  // Read-only: what the pill is drawn from.
  Q_PROPERTY(QStringList defaultIcons READ defaultIcons CONSTANT)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY lookChanged)
  Q_PROPERTY(qreal startInset READ startInset NOTIFY compactChanged)
  Q_PROPERTY(qreal endInset READ endInset NOTIFY compactChanged)
  Q_PROPERTY(qreal baseHeight READ baseHeight NOTIFY compactChanged)

 public:
  explicit DashStatusPillItem(QQuickItem* parent = nullptr);
  QString label() const { return label_; }
  void setLabel(const QString& v);
  int tone() const { return tone_; }
  void setTone(int v);
  QString icon() const { return icon_; }
  void setIcon(const QString& v);
  bool compact() const { return compact_; }
  void setCompact(bool v);
  bool wrap() const { return wrap_; }
  void setWrap(bool v);
  QStringList defaultIcons() const;
  QColor foreground() const;
  qreal startInset() const { return compact_ ? 6 : 8; }
  qreal endInset() const { return compact_ ? 8 : 10; }
  qreal baseHeight() const { return compact_ ? 20 : 24; }

 signals:
  void labelChanged();
  void toneChanged();
  void iconChanged();
  void compactChanged();
  void wrapChanged();
  void lookChanged();

 protected:
  void faceChanged() override { relayout(); }
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private slots:
  void relayout();

 private:
  design::IconResolution glyph() const;
  QString label_;
  int tone_ = 0;
  QString icon_;
  bool compact_ = false;
  bool wrap_ = false;
  bool inRelayout_ = false;
  TextPart text_;
  QPointer<QQuickItem> hint_;
  QRectF glyphRect_;
};

// A table cell's figure: at the cell's end in the monospaced face, kept left
// to right in either script, in the plain text colour, a tone's colour or the
// secondary one. A `change` (a whole number; 0: none) follows it as an arrow
// and the change's size, in the success colour when it rose and the danger
// colour when it fell, with `changeHint` in a hold hint over them. A cell
// that can carry a change (it names the change's mark) reads left to right at
// the cell's right end in either language. A page of a ledger shows hundreds of these, so each is one item
// with its texts and no bindings of its own.
// `strong`: the figure in the strong monospaced face. `icon`: a glyph (12 px)
// that stands 2 before the figure, in its colour.
class DashFigureCellItem : public palvo::kit::KitItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashFigureCell)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool strong READ strong WRITE setStrong NOTIFY strongChanged)
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
  // A DashTone, or -1: the plain text colour.
  Q_PROPERTY(int tone READ tone WRITE setTone NOTIFY toneChanged)
  Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
  Q_PROPERTY(int change READ change WRITE setChange NOTIFY changeChanged)
  Q_PROPERTY(QString changeHint READ changeHint WRITE setChangeHint NOTIFY changeHintChanged)
  // The object name of the change's mark (what tests and the hint stand on).
  Q_PROPERTY(QString changeName READ changeName WRITE setChangeName NOTIFY changeNameChanged)

 public:
  explicit DashFigureCellItem(QQuickItem* parent = nullptr);
  QString text() const { return text_; }
  void setText(const QString& v);
  int tone() const { return tone_; }
  void setTone(int v);
  bool muted() const { return muted_; }
  void setMuted(bool v);
  int change() const { return change_; }
  void setChange(int v);
  QString changeHint() const { return changeHint_; }
  void setChangeHint(const QString& v);
  QString changeName() const { return changeName_; }
  void setChangeName(const QString& v);
  bool strong() const { return strong_; }
  void setStrong(bool v);
  QString icon() const { return icon_; }
  void setIcon(const QString& v);

 signals:
  void textChanged();
  void strongChanged();
  void iconChanged();
  void toneChanged();
  void mutedChanged();
  void changeChanged();
  void changeHintChanged();
  void changeNameChanged();

 protected:
  void faceChanged() override { relayout(); }
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private slots:
  void relayout();

 private:
  QColor changeColour() const;
  QColor figureColour() const;
  QString text_;
  bool strong_ = false;
  QString icon_;
  int tone_ = -1;
  bool muted_ = false;
  int change_ = 0;
  QString changeHint_;
  QString changeName_;
  bool inRelayout_ = false;
  TextPart figure_;
  TextPart changeText_;
  // The change's mark: the arrow and its size, the hint over them.
  QPointer<QQuickItem> mark_;
  QPointer<QQuickItem> hint_;
  QRectF arrowRect_;
  QRectF iconRect_;
};

// A table cell's name followed by its tags, wrapping onto further lines (4
// apart, 8 between pieces) when the cell is narrow, the whole centred on the
// cell's height and running from the cell's start. The name is in the medium
// body face on one line, cut at `nameWidth` or the cell's width, with the
// whole name in a hold hint while it is cut. A tag is a map: `label` (a tag
// without one is left out); `look`: "outlined" (a divider border), "sunken"
// (the sunken surface) or "soft" (the neutral badge's fill); `muted` (the
// secondary text colour); `tip` (a hold hint over the pill); `name` (the
// pill's object name). A ledger page shows dozens of these, so each is one
// item with a text per piece and no bindings of its own.
class DashTagsCellItem : public palvo::kit::KitItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashTagsCell)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(qreal nameWidth READ nameWidth WRITE setNameWidth NOTIFY nameWidthChanged)
  Q_PROPERTY(QVariantList tags READ tags WRITE setTags NOTIFY tagsChanged)

 public:
  explicit DashTagsCellItem(QQuickItem* parent = nullptr);
  QString name() const { return name_; }
  void setName(const QString& v);
  qreal nameWidth() const { return nameWidth_; }
  void setNameWidth(qreal v);
  QVariantList tags() const { return tags_; }
  void setTags(const QVariantList& v);

 signals:
  void nameChanged();
  void nameWidthChanged();
  void tagsChanged();

 protected:
  void faceChanged() override { relayout(); }
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private slots:
  void relayout();

 private:
  struct Tag {
    QPointer<QQuickItem> box;  // the pill's own item: its name, text and hint stand on it
    TextPart text;
    QPointer<QQuickItem> hint;
    QString look;
  };
  void layOutName(qreal room);
  void layOutTag(Tag& tag, const QVariantMap& facts);
  QString name_;
  qreal nameWidth_ = 224;
  QVariantList tags_;
  bool inRelayout_ = false;
  TextPart nameText_;
  QPointer<QQuickItem> nameHint_;
  std::vector<Tag> pieces_;
};

// A colour of a control's face that fades to its new state's colour (hover,
// selection) and takes another palette's at once.
class FaceFade {
 public:
  // `state` tells the states apart: a change of it fades over `duration` ms
  // (none: at once); the same state in a new colour is taken at once.
  void follow(QQuickItem* owner, int state, const QColor& target, int duration);
  QColor current() const { return current_; }

 private:
  QColor current_;
  int state_ = -1;
  QVariantAnimation* fade_ = nullptr;
};

// An on/off switch: a track of 36 by 20 whose thumb of 16 stands at the end
// for on (mirrored right to left); the track's colour fades and the thumb
// slides over 220 ms; the keyboard focus ring is around the track. Inactive
// (disabled, or not `changeable`: nobody takes its changes) it is drawn at
// half opacity and takes no input. `changed(newValue)` asks for the other
// value; the page sets `value`.
class DashSwitchItem : public palvo::kit::KitPressable {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashSwitch)
  Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(bool changeable READ changeable WRITE setChangeable NOTIFY changeableChanged)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)

 public:
  explicit DashSwitchItem(QQuickItem* parent = nullptr);
  bool value() const { return value_; }
  void setValue(bool v);
  bool changeable() const { return changeable_; }
  void setChangeable(bool v);
  QString label() const { return label_; }
  void setLabel(const QString& v);
  bool active() const { return isEnabled() && changeable_; }

 signals:
  void valueChanged();
  void changeableChanged();
  void labelChanged();
  void activeChanged();
  void changed(bool newValue);

 protected:
  bool defaultInteractive() const override { return active(); }
  QString defaultSemanticLabel() const override { return label_; }
  // An on/off switch reads as a check box with its checked state.
  QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
  void faceChanged() override;
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private:
  void activeMayHaveChanged();
  QRectF track() const;
  qreal thumbTarget() const;
  bool value_ = false;
  bool changeable_ = true;
  QString label_;
  bool wasActive_ = true;
  FaceFade trackFill_;
  qreal thumbX_ = -1;   // in the track; -1 until first placed
  qreal thumbTo_ = -1;  // where it is going
  QVariantAnimation* slide_ = nullptr;
};

// The face of selects and date fields: a field frame (its border by the
// first look that holds: invalid, warning, keyboard focus; a glow around it
// while focus shows) with a text or the placeholder look, an optional
// leading glyph and a trailing chevron, at half opacity when disabled.
// Toolbars and forms show many, so it is one item like the buttons.
class DashSelectTriggerItem : public palvo::kit::KitPressable {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashSelectTrigger)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  Q_PROPERTY(bool placeholderLook READ placeholderLook WRITE setPlaceholderLook NOTIFY placeholderLookChanged)
  Q_PROPERTY(bool invalid READ invalid WRITE setInvalid NOTIFY invalidChanged)
  Q_PROPERTY(bool warning READ warning WRITE setWarning NOTIFY warningChanged)
  Q_PROPERTY(QString leadingIcon READ leadingIcon WRITE setLeadingIcon NOTIFY leadingIconChanged)
  Q_PROPERTY(QString trailingIcon READ trailingIcon WRITE setTrailingIcon NOTIFY trailingIconChanged)
  Q_PROPERTY(bool strongLabel READ strongLabel WRITE setStrongLabel NOTIFY strongLabelChanged)
  // Said before the label: the field's name ("Class, All classes").
  Q_PROPERTY(QString semanticPrefix READ semanticPrefix WRITE setSemanticPrefix NOTIFY semanticPrefixChanged)
  // Read-only: how wide the trigger must be to show its label uncut.
  Q_PROPERTY(qreal fitWidth READ fitWidth NOTIFY fitWidthChanged)

 public:
  explicit DashSelectTriggerItem(QQuickItem* parent = nullptr);
  qreal fitWidth() const { return fitWidth_; }
  QString label() const { return label_; }
  void setLabel(const QString& v);
  bool placeholderLook() const { return placeholderLook_; }
  void setPlaceholderLook(bool v);
  bool invalid() const { return invalid_; }
  void setInvalid(bool v);
  bool warning() const { return warning_; }
  void setWarning(bool v);
  QString leadingIcon() const { return leadingIcon_; }
  void setLeadingIcon(const QString& v);
  QString trailingIcon() const { return trailingIcon_; }
  void setTrailingIcon(const QString& v);
  bool strongLabel() const { return strongLabel_; }
  void setStrongLabel(bool v);
  QString semanticPrefix() const { return semanticPrefix_; }
  void setSemanticPrefix(const QString& v);

 signals:
  void labelChanged();
  void placeholderLookChanged();
  void invalidChanged();
  void warningChanged();
  void leadingIconChanged();
  void trailingIconChanged();
  void strongLabelChanged();
  void semanticPrefixChanged();
  void fitWidthChanged();

 protected:
  QString defaultSemanticLabel() const override;
  // Read as a select: its field's name and the value it shows ("Branch: Main").
  QAccessible::Role accessibleRole() const override { return QAccessible::ComboBox; }
  void faceChanged() override { relayout(); }
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private slots:
  void relayout();

 private:
  // The first look that holds: which one it is (a change of look fades) and its border.
  std::pair<int, QColor> borderLook() const;
  QString label_;
  qreal fitWidth_ = 0;
  bool placeholderLook_ = false;
  bool invalid_ = false;
  bool warning_ = false;
  QString leadingIcon_;
  QString trailingIcon_ = QStringLiteral("chevron-down");
  bool strongLabel_ = false;
  QString semanticPrefix_;
  bool inRelayout_ = false;
  TextPart text_;
  FaceFade border_;
  QRectF leadRect_;
  QRectF trailRect_;
};

// What a tab and a segment share: a label in the medium body face with an
// optional glyph (`icon`, 16 pixels and 6 before the label) standing as one
// row, each centred on the row's height and the row on the control's; right
// to left the glyph follows the label. The control says the label's colour,
// where the row starts and how much wider than the row it is.
class KitLabelledPressable : public palvo::kit::KitPressable {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
  // A figure after the label (a count): the kit's figure in the small
  // monospaced type at 70 % of the label's colour, 6 after it; read after
  // the label, a space between them.
  Q_PROPERTY(QString figure READ figure WRITE setFigure NOTIFY figureChanged)

 public:
  explicit KitLabelledPressable(QQuickItem* parent = nullptr);
  QString icon() const { return icon_; }
  void setIcon(const QString& v);
  QString figure() const { return figure_; }
  void setFigure(const QString& v);

 signals:
  void iconChanged();
  void figureChanged();

 protected:
  QString defaultSemanticLabel() const override { return figure_.isEmpty() ? text() : text() + u' ' + figure_; }
  virtual QColor labelColour() const { return palette().textPrimary; }
  // Where a row `rowWidth` wide starts (the control's width is its own by then).
  virtual qreal rowStart(qreal /*rowWidth*/) const { return 0; }
  // How much wider than its row the control is of itself.
  virtual qreal rowMargins() const { return 0; }
  // After each layout: the colours may have changed.
  virtual void laidOut() {}
  // The glyph in `colour`, where it stands (nothing without a glyph).
  void addGlyph(std::vector<design::FacePiece>& pieces, const QColor& colour) const;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  PartSettings labelSettings_;

 protected slots:
  void relayout();

 private:
  QString icon_, figure_;
  TextPart label_, figurePart_;
  QRectF glyphRect_;
  bool inRelayout_ = false;
};

// A tab of the kit's tab strip: its label and glyph over a 2-pixel underline
// that fades in while the tab is selected. The label is the primary text
// colour while selected or hovered, the secondary one otherwise and muted
// while disabled. `leftPadding` and `rightPadding` stand around the glyph and
// label; the tab is as wide as they are. A page's strips hold a dozen tabs,
// so each is one item with its label and no bindings of its own.
class DashTabItem : public palvo::kit::KitLabelledPressable {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashTab)
  Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
  Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
  // Read-only: the label's colour as drawn.
  Q_PROPERTY(QColor ink READ ink NOTIFY inkChanged)

 public:
  explicit DashTabItem(QQuickItem* parent = nullptr);
  qreal leftPadding() const { return leftPadding_; }
  void setLeftPadding(qreal v);
  qreal rightPadding() const { return rightPadding_; }
  void setRightPadding(qreal v);
  QColor ink() const;

 signals:
  void paddingChanged();
  void inkChanged();

 protected:
  // A tab of its strip, with its selected state.
  QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
  void faceChanged() override;
  QColor labelColour() const override { return ink(); }
  qreal rowStart(qreal) const override { return leftPadding_; }
  qreal rowMargins() const override { return leftPadding_ + rightPadding_; }
  void laidOut() override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private:
  qreal leftPadding_ = 0;
  qreal rightPadding_ = 12;
  QColor inkSeen_;
  FaceFade underline_;
};

// A segment of the kit's segmented control: its label and glyph centred on
// a rounded fill: the primary colour while selected, a light shade while
// hovered. The fill fades between them. Announced as a checkable item,
// checked while selected, or, in a row that reads as tabs, as a page tab,
// selected while it is the one open.
class DashSegmentItem : public palvo::kit::KitLabelledPressable {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashSegment)
  // Read-only: the fill and the label's colour of the segment's state.
  Q_PROPERTY(QColor fill READ fill NOTIFY faceColoursChanged)
  Q_PROPERTY(QColor ink READ ink NOTIFY faceColoursChanged)

 public:
  explicit DashSegmentItem(QQuickItem* parent = nullptr);
  QColor fill() const;
  QColor ink() const;
  void setReadsAsTab(bool v);

 signals:
  void faceColoursChanged();

 protected:
  // One of mutually exclusive choices, checked when it holds the value.
  QAccessible::Role accessibleRole() const override {
    return readsAsTab_ ? QAccessible::PageTab : QAccessible::RadioButton;
  }
  void faceChanged() override;
  QColor labelColour() const override { return ink(); }
  qreal rowStart(qreal rowWidth) const override { return centred(width(), rowWidth); }
  qreal rowMargins() const override { return 24; }
  void laidOut() override;
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;

 private:
  QColor fillSeen_, inkSeen_;
  FaceFade fill_;
  bool readsAsTab_ = false;
};

// A row of labelled pressables, one for each entry of a list, made and kept
// by the row itself: a strip's tabs and a segmented control's segments are
// a page's most repeated controls, and a delegate per entry costs each of
// them a context and a dozen bindings. An entry's control is kept while the
// list changes (another language, another selection) and told the new
// entry; the row is as wide as its controls, which stand from its start
// (from its right edge right to left), each centred on the row's height.
class KitPressableRow : public palvo::kit::KitItem {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit KitPressableRow(QQuickItem* parent = nullptr);
  // The controls in the list's order.
  int count() const { return int(controls_.size()); }
  KitLabelledPressable* controlAt(int i) const { return controls_[size_t(i)]; }

 protected:
  // What the row reads as to assistive technology: the group of its controls.
  virtual QAccessible::Role accessibleRole() const { return QAccessible::Grouping; }
  // Begins the control of a new entry (beginChild): the row completes it.
  virtual KitLabelledPressable* makeControl() = 0;
  // Tells control `i` its entry (also before the control completes).
  virtual void showEntry(KitLabelledPressable* control, int i, const QVariantMap& entry) = 0;
  // The control at `i` was activated or is about to be.
  virtual void activatedAt(int i) = 0;
  virtual void intentAt(int i) = 0;
  // A control's width in the row (its own unless the row shares one out).
  virtual qreal widthOf(KitLabelledPressable* control) const;
  void setEntries(const QVariantList& entries);
  const QVariantList& entries() const { return entries_; }
  QVariantMap entryAt(int i) const;
  // Tells every control its entry again (a selection or a setting changed).
  void reshow();
  void faceChanged() override { layOut(); }
  void classBegin() override;
  void componentComplete() override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  // One Tab stop for the whole row, its chosen control (else its first):
  // the arrow keys (their reading direction), Home and End move to another
  // control and choose it.
  void keyPressEvent(QKeyEvent* event) override;
  // The control that is the row's choice (a selected tab, the checked segment).
  virtual bool chosen(const KitLabelledPressable* control) const { return control->selected(); }

 private slots:
  void layOut();

 private:
  void rebuild();
  // Puts the row's one Tab stop on its chosen control, else its first one that acts.
  void placeTabStop();
  int indexOf(const QObject* control) const;
  QVariantList entries_;
  std::vector<QPointer<KitLabelledPressable>> controls_;
  bool inLayOut_ = false;
};

// The tabs of the kit's tab strip: `tabs` holds {value, label} entries with
// an optional `icon` and `enabled: false`; the tab whose value is `selected`
// is selected (none when no tab has it). Each tab is named "tab:" and its
// value, 44 high; the labels stand 24 apart, the first flush with the
// strip's start. `select(value)` reports an activated tab,
// `intent(value)` one about to be.
class DashTabRowItem : public palvo::kit::KitPressableRow {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashTabRow)
  Q_PROPERTY(QVariantList tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
  Q_PROPERTY(QVariant selected READ selected WRITE setSelected NOTIFY selectedChanged)

 public:
  explicit DashTabRowItem(QQuickItem* parent = nullptr) : KitPressableRow(parent) {}
  QVariantList tabs() const { return entries(); }
  void setTabs(const QVariantList& v);
  QVariant selected() const { return selected_; }
  void setSelected(const QVariant& v);
  // Where the tab of `value` stands in the row; an empty rectangle when no tab has it.
  Q_INVOKABLE QRectF tabRect(const QVariant& value) const;

 signals:
  void tabsChanged();
  void selectedChanged();
  void select(const QVariant& value);
  void intent(const QVariant& value);

 protected:
  QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
  KitLabelledPressable* makeControl() override;
  void showEntry(KitLabelledPressable* control, int i, const QVariantMap& entry) override;
  void activatedAt(int i) override { emit select(entryAt(i).value(QStringLiteral("value"))); }
  void intentAt(int i) override { emit intent(entryAt(i).value(QStringLiteral("value"))); }
  // Another direction moves the first tab's flush side.
  void faceChanged() override {
    reshow();
    KitPressableRow::faceChanged();
  }

 private:
  QVariant selected_;
};

// The segments of the kit's segmented control: `options` holds {value,
// label} entries with an optional `icon`; the segment whose value is `value`
// is selected. Each segment is named by the entry's `key` when it has one,
// else "segment_" and its value, 38 high;
// with `shareWidth` above 0 each is that wide, otherwise as wide as its
// label. Segments take input while `interactive`. `picked(value)` reports an
// activated segment, also the selected one; `intent(value)` one about to be.
// `readsAsTabs`: the segments open the pages of a tabs bar, and read as its
// tabs rather than as choices of a value.
class DashSegmentRowItem : public palvo::kit::KitPressableRow {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashSegmentRow)
  Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(qreal shareWidth READ shareWidth WRITE setShareWidth NOTIFY shareWidthChanged)
  Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
  Q_PROPERTY(bool readsAsTabs READ readsAsTabs WRITE setReadsAsTabs NOTIFY readsAsTabsChanged)

 public:
  explicit DashSegmentRowItem(QQuickItem* parent = nullptr) : KitPressableRow(parent) {}
  QVariantList options() const { return entries(); }
  void setOptions(const QVariantList& v);
  QVariant value() const { return value_; }
  void setValue(const QVariant& v);
  qreal shareWidth() const { return shareWidth_; }
  void setShareWidth(qreal v);
  bool interactive() const { return interactive_; }
  void setInteractive(bool v);
  bool readsAsTabs() const { return readsAsTabs_; }
  void setReadsAsTabs(bool v);

 signals:
  void optionsChanged();
  void valueChanged();
  void shareWidthChanged();
  void interactiveChanged();
  void readsAsTabsChanged();
  void picked(const QVariant& value);
  void intent(const QVariant& value);

 protected:
  KitLabelledPressable* makeControl() override;
  void showEntry(KitLabelledPressable* control, int i, const QVariantMap& entry) override;
  void activatedAt(int i) override { emit picked(entryAt(i).value(QStringLiteral("value"))); }
  void intentAt(int i) override { emit intent(entryAt(i).value(QStringLiteral("value"))); }
  qreal widthOf(KitLabelledPressable* control) const override;

 private:
  QVariant value_;
  qreal shareWidth_ = 0;
  bool interactive_ = true;
  bool readsAsTabs_ = false;
};

// The shadows of an overlay's box (DashShadows): a dialog's, a side panel's
// and a confirm's (Modal), or a popover's, a menu's and a toast's (Popover),
// in the theme's light or dark form, cast around the item's own rectangle
// with corners of `radius`. Painted once per look and window into a texture
// that every box of that look draws (ShadowNode): nothing is drawn again
// while the window stands still, and a box that grows only moves its pieces.
class DashShadowItem : public palvo::kit::KitItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashShadow)
  Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

 public:
  enum Kind { Modal, Popover };
  Q_ENUM(Kind)
  explicit DashShadowItem(QQuickItem* parent = nullptr);
  Kind kind() const { return kind_; }
  void setKind(Kind kind);
  qreal radius() const { return radius_; }
  void setRadius(qreal radius);

 signals:
  void kindChanged();
  void radiusChanged();

 protected:
  QSGNode* paintFace(QSGNode* old, QQuickWindow* win) override;
  void geometryChange(const QRectF& now, const QRectF& before) override;

 private:
  Kind kind_ = Modal;
  qreal radius_ = 12;
};

}  // namespace palvo::kit

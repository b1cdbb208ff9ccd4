#pragma once
// What the kit's C++ controls need of the QML side: the Theme and Kit
// singletons of their engine, QML items made on demand (a label's Text, the
// hold hint, the spinner, the stat figure's popover trigger), and the
// attached Accessible and LayoutMirroring objects of an item. Everything here
// uses Qt's public API only: attached objects are found through their
// registered meta types and set through their properties.

#include <QColor>
#include <QFont>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>

#include <utility>
#include <vector>

class QQmlComponent;

namespace palvo::design {
class Theme;
}

namespace palvo::kit {

class Kit;

// The QML pieces a kit control makes for itself.
enum class Part {
  Text,        // a plain QtQuick Text
  HoldHint,    // PalvoHoldHint (objectName "holdHint")
  Spinner,     // PalvoSpinner
  StatTrigger, // DashStatTrigger: a shortened figure's tap target and popover
  Skeleton,    // DashSkeleton
  Loader,      // a QtQuick Loader
};

// Properties to set on a part as it is made: names are string literals.
using PartSettings = std::vector<std::pair<const char*, QVariant>>;

// The singletons and part components of one engine.
struct EngineParts {
  design::Theme* theme = nullptr;
  Kit* kit = nullptr;
  // Makes a part as `owner`'s child (visual and QObject), with `initial`
  // properties set before it completes; null when the part cannot be made.
  QQuickItem* make(Part part, QQuickItem* owner, const PartSettings& initial = {});
  static EngineParts* of(QQmlEngine* engine);

 private:
  QQmlEngine* engine_ = nullptr;
  QQmlComponent* components_[6] = {};
};

// The parts of the engine an item was made by (null outside an engine).
EngineParts* partsOf(const QObject* item);

// The item's Accessible attached object, made when missing.
QObject* accessibleOf(QObject* item);
// The item's Accessible attached object when it has one (none is made).
QObject* accessibleIfAny(QObject* item);
// The item's LayoutMirroring attached object, made when missing.
QObject* mirroringOf(QObject* item);
// Whether the item is mirrored (its own LayoutMirroring or one it inherits).
bool mirroredOf(QObject* mirroring);

// Where a centre anchor puts an item of `inner` extent in one of `outer`.
// The anchor takes half of each extent, half of one more where the extent's
// whole part is odd, so that whole extents centre on whole pixels; a
// fractional extent (a width shared out) keeps its fraction.
inline qreal anchorHalf(qreal extent) { return static_cast<int>(extent) % 2 ? (extent + 1) / 2 : extent / 2; }
inline qreal centred(qreal outer, qreal inner) { return anchorHalf(outer) - anchorHalf(inner); }

// Makes a kit item of C++ as `owner`'s child in the owner's QML context,
// begun but not complete, so that its first settings land before it lays
// itself out; `completeChild` then completes it.
template <typename T>
T* beginChild(QQuickItem* owner) {
  T* item = new T(owner);
  QQmlEngine::setContextForObject(item, qmlContext(owner));
  static_cast<QQmlParserStatus*>(item)->classBegin();
  return item;
}
inline void completeChild(QQmlParserStatus* item) { item->componentComplete(); }

// Writes a property of an object through a meta property looked up once per
// class and name. `name` must be a string literal: the look-up is kept by its
// address and the class's name.
void writeProperty(QObject* object, const char* name, const QVariant& value);
QVariant readProperty(const QObject* object, const char* name);
// Connects a signal of `sender` named by `signal` ("truncatedChanged()") to a
// member slot of `receiver` named by `slot` ("labelChanged()"); both names
// are string literals (the look-up is kept by their addresses).
void connectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot);

// A label Text driven from C++: every property it shows is set here, each
// only when it changes, so that a control makes and lays out its text with
// no binding at all. What is set before the Text is made goes into its
// making, so that it is laid out once.
class TextPart {
 public:
  bool made() const { return item_ != nullptr; }
  QQuickItem* item() const { return item_; }
  // Makes the Text (once) under `owner` with fixed settings, from the parts
  // of `control`'s engine (the owner itself when not given).
  bool make(QQuickItem* owner, const PartSettings& fixed = {}, const QObject* control = nullptr);
  void destroy();
  void setText(const QString& text);
  void setFont(const QFont& font);
  void setColor(const QColor& color);
  void setVisible(bool on);
  void setPosition(const QPointF& at);
  // A width of its own (the text is cut to it), or none (the text's natural width).
  void setWidth(qreal width);
  void clearWidth();
  QString text() const { return text_; }
  // The laid-out size (the natural one where no width is set).
  qreal width() const { return item_ ? item_->width() : 0; }
  qreal height() const { return item_ ? item_->height() : 0; }
  // The natural width even where a width is set (costs a layout of its own then).
  qreal naturalWidth() const;
  bool truncated() const;
  qreal contentWidth() const;
  qreal contentHeight() const;

 private:
  // The face the text is drawn in: the monospaced face skips the shaper
  // where the text needs none.
  QFont shownFont() const;
  QPointer<QQuickItem> item_;
  QString text_;
  QFont font_;
  QColor color_;
  qreal width_ = -1;  // none
  bool fontSet_ = false;
  bool colorSet_ = false;
};

}  // namespace palvo::kit

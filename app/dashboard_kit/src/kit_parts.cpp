#include "kit_parts.h"

#include "palvo/app/kit/assist_meter.h"

#include "kit_object.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaType>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include <map>
#include <utility>

namespace palvo::kit {

namespace {

constexpr const char* kPartSources[] = {
    "import QtQuick\nText {}\n",
    "import Palvo.Design\nPalvoHoldHint { objectName: \"holdHint\" }\n",
    "import Palvo.Design\nPalvoSpinner {}\n",
    "import Palvo.Kit\nDashStatTrigger {}\n",
    "import Palvo.Kit\nDashSkeleton {}\n",
    "import QtQuick\nLoader {}\n",
};

QHash<QQmlEngine*, EngineParts*>& registry() {
  static QHash<QQmlEngine*, EngineParts*> map;
  return map;
}

// The attached object of `item` for the attached type registered under
// `metaTypeName` ("QQuickAccessibleAttached*").
QObject* attachedOf(QObject* item, const char* metaTypeName, bool create = true) {
  static std::map<std::string, QQmlAttachedPropertiesFunc> functions;
  auto it = functions.find(metaTypeName);
  if (it == functions.end()) {
    const QMetaType type = QMetaType::fromName(metaTypeName);
    QQmlAttachedPropertiesFunc f = type.metaObject() ? qmlAttachedPropertiesFunction(item, type.metaObject()) : nullptr;
    if (f == nullptr) return nullptr;  // not known yet: looked up again next time
    it = functions.emplace(metaTypeName, f).first;
  }
  return qmlAttachedPropertiesObject(item, it->second, create);
}

}  // namespace

EngineParts* EngineParts::of(QQmlEngine* engine) {
  if (engine == nullptr) return nullptr;
  EngineParts*& slot = registry()[engine];
  if (slot == nullptr) {
    slot = new EngineParts;
    slot->engine_ = engine;
    slot->theme = engine->singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"));
    slot->kit = engine->singletonInstance<Kit*>(qmlTypeId("Palvo.Kit", 1, 0, "Kit"));
    QObject::connect(engine, &QObject::destroyed, [engine] { delete registry().take(engine); });
  }
  return slot;
}

EngineParts* partsOf(const QObject* item) { return EngineParts::of(qmlEngine(item)); }

QQuickItem* EngineParts::make(Part part, QQuickItem* owner, const PartSettings& initial) {
  const auto index = static_cast<size_t>(part);
  QQmlComponent*& component = components_[index];
  if (component == nullptr) {
    component = new QQmlComponent(engine_, engine_);
    component->setData(kPartSources[index], QUrl(QStringLiteral("qrc:/qt/qml/Palvo/Kit/parts/part%1.qml").arg(index)));
    if (component->isError()) qWarning("%s", qPrintable(component->errorString()));
  }
  if (!component->isReady()) return nullptr;
  QQmlContext* context = qmlContext(owner);
  // An owner whose context has gone is being torn down (its delegate or page
  // went): it has no use for a part, and none can be made in that context.
  if (context && !context->isValid()) return nullptr;
  QObject* object = component->beginCreate(context ? context : engine_->rootContext());
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) {
    delete object;
    return nullptr;
  }
  item->setParent(owner);
  item->setParentItem(owner);
  for (const auto& [name, value] : initial) writeProperty(item, name, value);
  component->completeCreate();
  return item;
}

QObject* accessibleOf(QObject* item) {
  const AssistMeter::Scope metered;
  return attachedOf(item, "QQuickAccessibleAttached*");
}
QObject* accessibleIfAny(QObject* item) { return attachedOf(item, "QQuickAccessibleAttached*", false); }
QObject* mirroringOf(QObject* item) { return attachedOf(item, "QQuickLayoutMirroringAttached*"); }
bool mirroredOf(QObject* mirroring) { return mirroring && readProperty(mirroring, "enabled").toBool(); }

namespace {
// A look-up is kept by the class's name and the literal's address. Not by the
// meta object's address: the meta objects of QML types go with the engine
// that made them, and a later one can be made at a freed one's address; the
// engine never gives two of its classes one name in a process, and the name
// of a C++ class is its own.
template <typename Value>
struct ByClassName {
  using Key = std::pair<QByteArray, const char*>;
  QHash<Key, Value> map;
  template <typename Make>
  const Value& get(const QMetaObject* mo, const char* literal, Make make) {
    auto it = map.constFind(Key(QByteArray::fromRawData(mo->className(), qstrlen(mo->className())), literal));
    if (it == map.constEnd()) it = map.insert(Key(QByteArray(mo->className()), literal), make());
    return *it;
  }
};

QMetaProperty propertyOf(const QObject* object, const char* name) {
  static ByClassName<QMetaProperty> cache;
  const QMetaObject* mo = object->metaObject();
  return cache.get(mo, name, [&] { return mo->property(mo->indexOfProperty(name)); });
}
}  // namespace

void writeProperty(QObject* object, const char* name, const QVariant& value) {
  if (object == nullptr) return;
  const QMetaProperty p = propertyOf(object, name);
  if (p.isValid()) p.write(object, value);
  else object->setProperty(name, value);
}

QVariant readProperty(const QObject* object, const char* name) {
  if (object == nullptr) return {};
  const QMetaProperty p = propertyOf(object, name);
  return p.isValid() ? p.read(object) : object->property(name);
}

void connectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
  static ByClassName<QMetaMethod> signals_, slots_;
  const QMetaObject* so = sender->metaObject();
  const QMetaObject* ro = receiver->metaObject();
  const QMetaMethod& s = signals_.get(so, signal, [&] {
    const int i = so->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    return i < 0 ? QMetaMethod() : so->method(i);
  });
  const QMetaMethod& r = slots_.get(ro, slot, [&] {
    const int i = ro->indexOfMethod(QMetaObject::normalizedSignature(slot).constData());
    return i < 0 ? QMetaMethod() : ro->method(i);
  });
  if (!s.isValid() || !r.isValid()) {
    qWarning("kit: cannot connect %s to %s", signal, slot);
    return;
  }
  QObject::connect(sender, s, receiver, r);
}

namespace {

// Whether a text in the monospaced face is drawn the same without the
// shaper: Latin letters, figures, punctuation and symbols have no joining
// forms in it, and a monospaced face keeps no kerning pairs to apply. Any
// other script (Arabic above all), combining marks and direction marks go
// through the shaper as before.
bool plainInMono(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x0300) continue;
    if ((u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20CF) ||
        (u >= 0x2190 && u <= 0x22FF))
      continue;
    return false;
  }
  return true;
}

}  // namespace

QFont TextPart::shownFont() const {
  static const QString mono = QString::fromLatin1(design::kMonoFamily);
  if (font_.family() != mono || !plainInMono(text_)) return font_;
  QFont plain = font_;
  plain.setStyleStrategy(QFont::StyleStrategy(font_.styleStrategy() | QFont::PreferNoShaping));
  return plain;
}

bool TextPart::make(QQuickItem* owner, const PartSettings& fixed, const QObject* control) {
  if (item_) return true;
  EngineParts* parts = partsOf(control ? control : owner);
  if (parts == nullptr) return false;
  PartSettings initial = fixed;
  initial.emplace_back("textFormat", 0);  // Text.PlainText: service text is never markup
  if (!text_.isEmpty()) initial.emplace_back("text", text_);
  if (fontSet_) initial.emplace_back("font", shownFont());
  if (colorSet_) initial.emplace_back("color", color_);
  if (width_ >= 0) initial.emplace_back("width", width_);
  item_ = parts->make(Part::Text, owner, initial);
  return item_ != nullptr;
}

void TextPart::destroy() {
  delete item_.data();
  *this = TextPart();
}

void TextPart::setText(const QString& text) {
  if (text == text_) return;
  const QFont before = shownFont();
  text_ = text;
  // The face first: the text is then laid out once, in the face it shows in.
  if (item_ && fontSet_ && shownFont() != before) writeProperty(item_, "font", shownFont());
  if (item_) writeProperty(item_, "text", text);
}

void TextPart::setFont(const QFont& font) {
  if (fontSet_ && font == font_) return;
  font_ = font;
  fontSet_ = true;
  if (item_) writeProperty(item_, "font", shownFont());
}

void TextPart::setColor(const QColor& color) {
  if (colorSet_ && color == color_) return;
  color_ = color;
  colorSet_ = true;
  if (item_) writeProperty(item_, "color", color);
}

void TextPart::setVisible(bool on) {
  if (item_ && item_->isVisible() != on) item_->setVisible(on);
}

void TextPart::setPosition(const QPointF& at) {
  if (item_) item_->setPosition(at);
}

void TextPart::setWidth(qreal width) {
  if (width == width_) return;
  width_ = width;
  if (item_) item_->setWidth(width);
}

void TextPart::clearWidth() {
  if (width_ < 0) return;
  width_ = -1;
  if (item_) item_->resetWidth();
}

qreal TextPart::naturalWidth() const {
  // A text of no width of its own is as wide as its natural width already:
  // asking a Text for its implicit width lays it out once more.
  if (!item_) return 0;
  return width_ < 0 ? item_->width() : item_->implicitWidth();
}
bool TextPart::truncated() const { return item_ && readProperty(item_, "truncated").toBool(); }
qreal TextPart::contentWidth() const { return item_ ? readProperty(item_, "contentWidth").toReal() : 0; }
qreal TextPart::contentHeight() const { return item_ ? readProperty(item_, "contentHeight").toReal() : 0; }

}  // namespace palvo::kit

/*
 * Finds where a screen's notices go and delivers them. A sink provided by the container comes
 * first; without one, the QML engine's Toasts singleton is wrapped in a sink that calls its
 * methods by name. The result is null when neither can be reached.
 */
#include "palvo/app/scaffold/notices.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace palvo::app {

// The default is null, which notice_sink_for takes as a cue to fall back to the engine's toasts.
Provider<std::shared_ptr<NoticeSink>> noticeSinkProvider("noticeSinkProvider",
                                                         [](Ref&) -> std::shared_ptr<NoticeSink> { return nullptr; });

namespace {

// The kit's Toasts singleton of one engine, reached by its QML type so the
// scaffold does not link the kit.
class EngineToasts final : public NoticeSink {
 public:
  explicit EngineToasts(QObject* toasts) : toasts_(toasts) {}
  void notice(NoticeKind kind, const QString& text) override { shown(kind, text); }
  int shown(NoticeKind kind, const QString& text) override {
    // The QPointer turns null when the engine deletes the singleton. The 0 returned then is the
    // handle that dismiss ignores.
    if (!toasts_) return 0;
    const char* method = "info";
    switch (kind) {
      case NoticeKind::Success: method = "success"; break;
      case NoticeKind::Info: method = "info"; break;
      case NoticeKind::Warning: method = "warning"; break;
      case NoticeKind::Error: method = "error"; break;
    }
    int id = 0;
    // The call has to be direct, because a queued one cannot hand back a return value. If the
    // method cannot be invoked, id stays 0.
    QMetaObject::invokeMethod(toasts_.data(), method, Qt::DirectConnection, Q_RETURN_ARG(int, id), Q_ARG(QString, text));
    return id;
  }
  void dismiss(int handle) override {
    if (toasts_ && handle != 0) QMetaObject::invokeMethod(toasts_.data(), "dismiss", Qt::DirectConnection, Q_ARG(int, handle));
  }

 private:
  QPointer<QObject> toasts_;
};

}  // namespace

std::shared_ptr<NoticeSink> engine_toasts(const QObject* object) {
  QQmlEngine* engine = object ? qmlEngine(object) : nullptr;
  if (engine == nullptr) return nullptr;
  const int type = qmlTypeId("Palvo.Kit", 1, 0, "Toasts");
  // The type id is negative when the module has not been registered with QML, as in a program
  // without the kit.
  if (type < 0) return nullptr;
  QObject* toasts = engine->singletonInstance<QObject*>(type);
  return toasts ? std::make_shared<EngineToasts>(toasts) : nullptr;
}

std::shared_ptr<NoticeSink> notice_sink_for(const QObject* screen, Container* container) {
  if (container != nullptr) {
    try {
      if (auto sink = container->read(noticeSinkProvider)) return sink;
    } catch (const std::exception&) {
      // No sink in this container: the engine's toasts.
    }
  }
  return engine_toasts(screen);
}

}  // namespace palvo::app

/*
 * Shows notices that can change after they appear, through one of two implementations: a plain
 * notice sink or the kit's toasts. A caller passes the id from begin() or keep() to settle() or
 * withdraw(). An id of -1 means there is nothing to update, and both implementations accept it.
 */
#include "palvo/app/scaffold/changing_notices.h"

#include <QMetaObject>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace palvo::app {

Provider<std::shared_ptr<ChangingNotices>> changingNoticesProvider(
    "changingNoticesProvider", [](Ref&) -> std::shared_ptr<ChangingNotices> { return nullptr; });

namespace {

// A notice sink keeps nothing: each step is a notice of its own.
class SinkNotices final : public ChangingNotices {
 public:
  explicit SinkNotices(std::shared_ptr<NoticeSink> sink) : sink_(std::move(sink)) {}
  int begin(const QString& text) override {
    sink_->notice(NoticeKind::Info, text);
    return -1;
  }
  void settle(int, NoticeKind kind, const QString& text) override { sink_->notice(kind, text); }
  int keep(NoticeKind kind, const QString& text) override {
    sink_->notice(kind, text);
    return -1;
  }
  void withdraw(int) override {}

 private:
  std::shared_ptr<NoticeSink> sink_;
};

// The kit's Toasts singleton, reached by its QML type (held weakly).
class ToastNotices final : public ChangingNotices {
 public:
  explicit ToastNotices(QObject* toasts) : toasts_(toasts) {}

  int begin(const QString& text) override { return call("loading", text); }

  void settle(int id, NoticeKind kind, const QString& text) override {
    // Once the toasts object is gone the notice is dropped, since a new toast could not be shown
    // either.
    if (!toasts_) return;
    bool updated = false;
    if (id >= 0) {
      // The direct connection runs the method before this call returns, which the return value
      // needs. If the invocation fails, updated stays false.
      QMetaObject::invokeMethod(toasts_.data(), "update", Qt::DirectConnection, Q_RETURN_ARG(bool, updated),
                                Q_ARG(int, id), Q_ARG(int, kit_kind(kind)), Q_ARG(QString, text));
    }
    // With id -1, or a toast that could not be updated, the result still appears, as a new toast.
    if (!updated) keep(kind, text);
  }

  int keep(NoticeKind kind, const QString& text) override {
    switch (kind) {
      case NoticeKind::Success: return call("success", text);
      case NoticeKind::Info: return call("info", text);
      case NoticeKind::Warning: return call("warning", text);
      case NoticeKind::Error: break;
    }
    return call("error", text);
  }

  void withdraw(int id) override {
    if (toasts_ && id >= 0) QMetaObject::invokeMethod(toasts_.data(), "dismiss", Qt::DirectConnection, Q_ARG(int, id));
  }

 private:
  // The kit's toast kinds: Message, Success, Info, Warning, Error, Loading.
  static int kit_kind(NoticeKind kind) {
    switch (kind) {
      case NoticeKind::Success: return 1;
      case NoticeKind::Info: return 2;
      case NoticeKind::Warning: return 3;
      case NoticeKind::Error: break;
    }
    return 4;
  }
  int call(const char* method, const QString& text) {
    // This value survives when the toasts are gone or the method cannot be invoked, so callers get
    // an id that settle() and withdraw() recognise as no toast.
    int id = -1;
    if (toasts_) {
      QMetaObject::invokeMethod(toasts_.data(), method, Qt::DirectConnection, Q_RETURN_ARG(int, id),
                                Q_ARG(QString, text));
    }
    return id;
  }
  QPointer<QObject> toasts_;
};

}  // namespace

// Tries the container's own ChangingNotices first, then its notice sink, then the toasts of the
// screen's engine. A provider that reads as null passes on to the next choice, as a std::exception
// does. The result is null when no choice is available, so callers must check it.
std::shared_ptr<ChangingNotices> changing_notices_for(const QObject* screen, Container* container) {
  if (container != nullptr) {
    try {
      if (auto own = container->read(changingNoticesProvider)) return own;
      if (auto sink = container->read(noticeSinkProvider)) return std::make_shared<SinkNotices>(sink);
    } catch (const std::exception&) {
      // Neither is set: the engine's toasts.
    }
  }
  QQmlEngine* engine = screen ? qmlEngine(screen) : nullptr;
  if (engine == nullptr) return nullptr;
  const int type = qmlTypeId("Palvo.Kit", 1, 0, "Toasts");
  if (type < 0) return nullptr;
  QObject* toasts = engine->singletonInstance<QObject*>(type);
  return toasts ? std::make_shared<ToastNotices>(toasts) : nullptr;
}

}  // namespace palvo::app

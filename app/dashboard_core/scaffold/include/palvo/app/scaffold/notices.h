#pragma once
// Where view-models report the outcome of what the user did: the window's
// toasts in the program, a recording sink in tests. A notice is sent to the
// sink itself, never through the screen, so a write that finishes after its
// screen closed is still reported.

#include "palvo/app/state/container.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace palvo::app {

enum class NoticeKind { Success, Info, Warning, Error };

class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  virtual void notice(NoticeKind kind, const QString& text) = 0;
  // A notice that may be taken back later (a newer one of its kind replaces
  // it): its handle, 0 when this sink cannot take notices back.
  virtual int shown(NoticeKind kind, const QString& text) {
    notice(kind, text);
    return 0;
  }
  // Takes back a notice shown with shown(); nothing for 0 or one already gone.
  virtual void dismiss(int handle) { (void)handle; }
};

// The sink the container hands out; none (the default) means the toasts of
// the engine that owns the screen. Tests override it with their own.
extern Provider<std::shared_ptr<NoticeSink>> noticeSinkProvider;

// The toasts of the QML engine that owns `object` (the kit's Toasts
// singleton), held weakly: once the engine is gone, notices are dropped.
std::shared_ptr<NoticeSink> engine_toasts(const QObject* object);

// The sink for a screen: the container's when it has one, else its engine's
// toasts, else one that drops everything.
std::shared_ptr<NoticeSink> notice_sink_for(const QObject* screen, Container* container);

}  // namespace palvo::app

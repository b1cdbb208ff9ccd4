#pragma once
// Once the person has left the program alone for a while, the script engine's
// garbage is collected and the memory it let go is handed back to the system.
// The engine decides when to collect by the size of its own heap, not by the
// memory its dead objects still hold elsewhere (the items and models of pages
// left long ago), so a session of many page visits keeps growing until it
// does. Collecting while nobody is using the program keeps the pause out of
// navigations, typing and scrolling: any input or change of page starts the
// wait again, and one quiet spell makes one collection.

#include "palvo/app/state/container.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QEvent;
class QQmlEngine;

namespace palvo::app {

// Hands the memory the allocator holds freed back to the system: mimalloc's
// own collection where the program allocates through it (the optimised
// build), the C library's trim otherwise.
void return_freed_memory();

class IdleTidy : public QObject {
 public:
  static constexpr std::chrono::milliseconds kQuiet{4000};

  // Watches the application's input (and, with a container, its page
  // location) for as long as this object lives.
  IdleTidy(QQmlEngine* engine, const std::shared_ptr<Container>& container, QObject* parent,
           std::chrono::milliseconds quiet = kQuiet);
  ~IdleTidy() override;

  // Starts the wait again (an input, a new page).
  void poke();
  // How many collections were made (for tests and benchmarks).
  int tidied() const { return tidied_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void tidy();

  QPointer<QQmlEngine> engine_;
  QTimer timer_;
  Subscription location_;
  int tidied_ = 0;
};

}  // namespace palvo::app

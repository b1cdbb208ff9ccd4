#pragma once
// Once the person has left the program alone for a while, the script engine's
// garbage is collected and the memory it let go is handed back to the system.
// The engine decides when to collect by the size of its own heap, not by the
// memory its dead objects still hold elsewhere (the items and models of pages
// left long ago), so a session of many page visits keeps growing until it
// does. Collecting while nobody is using the program keeps the pause out of
// navigations, typing and scrolling: any input or change of page starts the
// wait again, and one quiet spell makes one collection.
//
// A collection the engine makes by itself lands in whatever allocates past its
// limit: most often the making of a page or a tab, which the person waits for.
// So once a glance has passed without input or a new page (a person reading
// what just appeared), a collection that would be due within the next page or
// two is made then, while nobody waits for it.

#include "palvo/app/state/container.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstddef>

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
  static constexpr std::chrono::milliseconds kGlance{250};

  // Watches the application's input (and, with a container, its page
  // location) for as long as this object lives.
  IdleTidy(QQmlEngine* engine, const std::shared_ptr<Container>& container, QObject* parent,
           std::chrono::milliseconds quiet = kQuiet);
  ~IdleTidy() override;

  // Starts the wait again (an input, a new page).
  void poke();
  // How many collections were made (for tests and benchmarks).
  int tidied() const { return tidied_; }
  // How many collections that were nearly due were made after a glance.
  int early() const { return early_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void tidy();
  void collect_if_near();

  QPointer<QQmlEngine> engine_;
  QTimer timer_;
  QTimer glance_;
  Subscription location_;
  int tidied_ = 0;
  int early_ = 0;
  std::size_t strings_after_early_ = 0;
};

}  // namespace palvo::app

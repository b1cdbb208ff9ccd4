#include "idle_tidy.h"

#include "palvo/app/listmem/list_memory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>
#include <private/qv4engine_p.h>
#include <private/qv4mm_p.h>

#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace palvo::app {
namespace {

struct HeapFill {
  bool objects_near = false;
  bool strings_near = false;
  size_t string_bytes = 0;
};

// How near the engine is to collecting by itself: it does once its objects
// fill twice what its last collection left, or once its strings' own storage
// passes a limit. Half of the first and three quarters of the second count as
// near.
HeapFill heap_fill(QQmlEngine& engine) {
  const QV4::MemoryManager& mm = *engine.handle()->memoryManager;
  const size_t left = mm.blockAllocator.usedSlotsAfterLastSweep * QV4::Chunk::SlotSize;
  HeapFill fill;
  fill.objects_near = left > 0 && mm.blockAllocator.usedMem() >= left + left / 2;
  fill.string_bytes = mm.unmanagedHeapSize;
  fill.strings_near = mm.unmanagedHeapSize >= mm.unmanagedHeapSizeGCLimit / 4 * 3;
  return fill;
}

}  // namespace

void return_freed_memory() {
  // Looked up rather than linked: only the optimised program carries mimalloc,
  // and there the C library's trim reaches none of what it holds.
  using Collect = void (*)(bool);
  static const auto collect = reinterpret_cast<Collect>(dlsym(RTLD_DEFAULT, "mi_collect"));
  if (collect != nullptr) {
    collect(true);
    return;
  }
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

IdleTidy::IdleTidy(QQmlEngine* engine, const std::shared_ptr<Container>& container, QObject* parent,
                   std::chrono::milliseconds quiet)
    : QObject(parent), engine_(engine) {
  timer_.setSingleShot(true);
  timer_.setInterval(quiet);
  connect(&timer_, &QTimer::timeout, this, &IdleTidy::tidy);
  glance_.setSingleShot(true);
  glance_.setInterval(kGlance);
  connect(&glance_, &QTimer::timeout, this, &IdleTidy::collect_if_near);
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  if (container) location_ = container->listen(routerLocationProvider, [this](const std::string&) { poke(); });
  timer_.start();
  glance_.start();
}

IdleTidy::~IdleTidy() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

void IdleTidy::poke() {
  timer_.start();
  glance_.start();
}

void IdleTidy::collect_if_near() {
  if (!engine_) return;
  const HeapFill fill = heap_fill(*engine_);
  // Strings that outlive a collection keep their storage near its limit:
  // another collection before more came would take nothing.
  const bool strings = fill.strings_near && fill.string_bytes > strings_after_early_;
  if (!fill.objects_near && !strings) return;
  engine_->collectGarbage();
  strings_after_early_ = heap_fill(*engine_).string_bytes;
  ++early_;
  // What the collection let go is deleted on the next turn, still within the
  // glance: left to the loop, it would be deleted with the next press.
  QTimer::singleShot(0, this, [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
}

bool IdleTidy::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
      poke();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void IdleTidy::tidy() {
  if (!engine_) return;
  engine_->collectGarbage();
  // The objects the collection let go are deleted on the next turn, which
  // lets go of the script values they held: a second collection takes those,
  // and the memory all of it held goes back to the system after that.
  QTimer::singleShot(0, this, [this] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (engine_) engine_->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return_freed_memory();
    ++tidied_;
  });
}

}  // namespace palvo::app

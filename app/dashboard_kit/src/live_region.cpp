// Live regions and the window's notifications (see live_region.h).

#include "live_region.h"

#include "palvo/app/kit/kit_accessible.h"
#include "reader_sight.h"
#include "window_accessible.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>


// Qt's D-Bus module's own hook for watching the calls a program is sent
// (exported by it, declared in no public header).
Q_DBUS_EXPORT void qDBusAddSpyHook(void (*)(const QDBusMessage&));

namespace palvo::kit {

// Named, not anonymous: this file is compiled in one unit with others.
namespace live_a11y {

// How long the program must have sent a reader nothing, and the reader asked
// the program nothing, before a notification goes, and the longest a
// notification waits for that.
constexpr int kQuietMs = 150;
constexpr int kReaderQuietMs = 250;
constexpr int kLongestWaitMs = 6000;
// Notification objects a window keeps in turn: a reader asks for the words of
// each when it comes to its event, by which time later ones may have been sent.
constexpr size_t kPool = 8;
// How long words said and shown nowhere stay in the reader's tree.
constexpr int kSpokenOnlyMs = 4000;
// How soon a region made anew must come after the one it replaces, for the
// words that one said not to be said again.
constexpr int kMadeAgainMs = 1000;

// The words regions said as they went, and when: a region made anew with
// them in the same moment (its list made again) says them no more.
struct Gone {
  QString words;
  QElapsedTimer when;
};
std::vector<Gone>& goneWords() {
  static std::vector<Gone> gone;
  return gone;
}

void rememberGone(const QString& words) {
  auto& gone = goneWords();
  std::erase_if(gone, [](const Gone& g) { return g.when.elapsed() > kMadeAgainMs; });
  Gone g{words, {}};
  g.when.start();
  gone.push_back(std::move(g));
}

// Whether `words` were said by a region that went a moment ago (taken: one
// region made anew for each that went).
bool madeAgain(const QString& words) {
  auto& gone = goneWords();
  std::erase_if(gone, [](const Gone& g) { return g.when.elapsed() > kMadeAgainMs; });
  const auto it = std::find_if(gone.begin(), gone.end(), [&](const Gone& g) { return g.words == words; });
  if (it == gone.end()) return false;
  gone.erase(it);
  return true;
}

// A reader takes the events it is sent off the bus one by one, and asks the
// program nothing about those of objects it already knows (their names,
// roles and states it holds): a reader going through the hundreds of
// renames of a language switch on a slow machine asks nothing for most of a
// second, and so seemed to have caught up. Orca drops the notifications
// that come while it holds more than a hundred events it has not yet gone
// through, so words sent then were never said. After more than a reader
// may hold, a notification waits for a mark: an object no reader has met,
// said to be hidden. A reader that reads the program's events asks about it
// as it comes to it, and so after everything sent before it; one that only
// walks the tree never meets it (it stands nowhere in the tree).
constexpr int64_t kUnreadMax = 50;
// Marks kept to answer for: a reader may ask about one once later ones have gone.
constexpr size_t kMarks = 8;

// Every event the program has sent a reader, and how many of them a reader
// has shown it has come through (by asking about a mark sent after them).
std::atomic<int64_t> eventsSent{0};
int64_t eventsRead = 0;

int64_t unread() { return eventsSent.load() - eventsRead; }

// Whether a reader has asked about a mark (and did about the last one waited for):
// the marks are waited for only then, as a program read by no one that reads
// events (a walk of its tree, a test of its own) would wait for every one.
bool marksAnswered = false;

class MarkAccessible final : public QAccessibleInterface {
 public:
  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Client; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = true;
    return s;
  }
};

struct Mark {
  QAccessible::Id id;
  int64_t after;  // the events sent before it
};
std::vector<Mark>& marks() {
  static std::vector<Mark> placed;
  return placed;
}

// When the program last sent a reader anything.
QElapsedTimer& lastEvent() {
  static QElapsedTimer timer;
  return timer;
}

int quietFor() { return lastEvent().isValid() ? static_cast<int>(lastEvent().elapsed()) : kQuietMs; }

// A reader works through the events it was sent one by one, asking the
// program about each; while it has many queued it drops notifications, and
// one that shows with many events still queued ahead of a change of focus is
// thrown away with them. So a notification goes once the reader has stopped
// asking: Qt's D-Bus module hands each call that comes in to its spies
// before it is answered (on the main thread), and the bridge's calls are
// those of the accessibility interfaces.
std::atomic<int64_t> readerAsked{0};

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A reader asked about the object `id`: if it is a mark, it has come through
// what was sent before it (and is at work on what it holds of that).
void markRead(QAccessible::Id id) {
  const auto it = std::find_if(marks().begin(), marks().end(), [id](const Mark& m) { return m.id == id; });
  if (it == marks().end()) return;
  eventsRead = std::max(eventsRead, it->after);
  marksAnswered = true;
  readerAsked.store(steadyMs());
}

void noteReader(const QDBusMessage& call) {
  // Any call on a mark (its name is asked through the bus's properties, not the bridge's interfaces).
  if (const QAccessible::Id id = bridgeObjectOf(call.path()); id != 0) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread())
      markRead(id);
    else if (app != nullptr)
      QMetaObject::invokeMethod(app, [id] { markRead(id); });
  }
  if (!call.interface().startsWith(QLatin1String("org.a11y.atspi."))) return;
  readerAsked.store(steadyMs());
  noteReaderCall(call);
}

// Places a mark after everything sent so far; false where no reader can be told.
bool placeMark() {
  auto* mark = new MarkAccessible;
  const QAccessible::Id id = QAccessible::registerAccessibleInterface(mark);
  if (!tellReaders(id, "showing", false)) {
    QAccessible::deleteAccessibleInterface(id);
    return false;
  }
  lastEvent().start();
  marks().push_back({id, eventsSent.fetch_add(1) + 1});
  if (marks().size() > kMarks) {
    QAccessible::deleteAccessibleInterface(marks().front().id);
    marks().erase(marks().begin());
  }
  return true;
}

int readerQuietFor() {
  const int64_t asked = readerAsked.load();
  return asked == 0 ? kReaderQuietMs : static_cast<int>(steadyMs() - asked);
}

// One of the window's notifications: the words it was last given, on the bus
// while what gave them still shows them (a toast, a banner, a field's error
// line, the page that said its title); once that is gone, hidden, or a live
// region's words have changed, it leaves the reader's tree, and with it the
// words of a language no longer shown.
class NoticeItem final : public QQuickItem {
 public:
  explicit NoticeItem(QQuickItem* parent) : QQuickItem(parent) {
    setObjectName(QStringLiteral("kitAnnouncer"));
    setSize(QSizeF(1, 1));
    QQuickItemPrivate::get(this)->setAccessible();
  }
  QString message;
  bool gone = false;

  // Said for `source`: followed until it no longer shows the words, or, for
  // words it shows nowhere, a moment.
  void follow(const QQuickItem* source) {
    for (const QMetaObject::Connection& c : watches_) disconnect(c);
    watches_.clear();
    spoken_.stop();
    gone = false;
    source_ = source;
    // Words whose source no longer shows them by the time they are said (the
    // chat's working line, said once the bus was quiet, after the answer had
    // already replaced it; a toast gone meanwhile) are shown nowhere: they
    // leave the reader's tree a moment after, as words said and shown nowhere do.
    const bool shownNowhere = source == nullptr || !source->isVisible() || source->window() != window();
    auto* region = qobject_cast<DashLiveRegionItem*>(const_cast<QQuickItem*>(source));
    if (shownNowhere || (region && region->spokenOnly())) {
      spoken_.setSingleShot(true);
      spoken_.setInterval(kSpokenOnlyMs);
      watches_ << connect(&spoken_, &QTimer::timeout, this, &NoticeItem::leave);
      spoken_.start();
    }
    if (source == nullptr) return;
    auto* from = const_cast<QQuickItem*>(source);
    watches_ << connect(from, &QObject::destroyed, this, &NoticeItem::leave);
    watches_ << connect(from, &QQuickItem::visibleChanged, this, [this, from] {
      if (!from->isVisible()) leave();
    });
    watches_ << connect(from, &QQuickItem::windowChanged, this, [this](QQuickWindow* w) {
      if (w != window()) leave();
    });
    if (auto* region = qobject_cast<DashLiveRegionItem*>(from))
      watches_ << connect(region, &DashLiveRegionItem::textChanged, this, [this, region] {
        if (region->text().trimmed() != message) leave();
      });
  }

  bool saidFor(const QQuickItem* source) const { return !gone && source != nullptr && source_ == source; }

  void leave() {
    for (const QMetaObject::Connection& c : watches_) disconnect(c);
    watches_.clear();
    spoken_.stop();
    if (gone || message.isEmpty()) return;
    gone = true;
    QAccessibleEvent hide(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hide);
  }

 private:
  QList<QMetaObject::Connection> watches_;
  QPointer<const QQuickItem> source_;
  QTimer spoken_;
};

class NoticeAccessible final : public QAccessibleQuickItem {
 public:
  explicit NoticeAccessible(NoticeItem* item) : QAccessibleQuickItem(item), notice_(item) {}
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && notice_ ? plainWords(notice_->message) : QString();
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = notice_.isNull() || notice_->message.isEmpty() || notice_->gone;
    return s;
  }
  QStringList actionNames() const override { return {}; }

 private:
  QPointer<NoticeItem> notice_;
};

QAccessibleInterface* noticeFactory(const QString&, QObject* object) {
  if (auto* notice = dynamic_cast<NoticeItem*>(object)) return new NoticeAccessible(notice);
  return nullptr;
}

// The words waiting to be said in one window, sent one at a time once the
// bus is quiet.
class Announcer final : public QObject {
 public:
  explicit Announcer(QQuickWindow* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("kitAnnouncements"));
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  }

  static Announcer* of(QQuickWindow* window) {
    if (auto* found = window->findChild<Announcer*>(QStringLiteral("kitAnnouncements"), Qt::FindDirectChildrenOnly))
      return found;
    return new Announcer(window);
  }

  // `source` says `words`: words it gave before that are still waiting are
  // replaced (a count typed past: only the last is said, where the first
  // stood).
  void say(const QQuickItem* source, const QString& words) {
    auto mine = std::find_if(queue_.begin(), queue_.end(), [&](const Waiting& w) { return w.source == source; });
    if (mine != queue_.end()) {
      mine->words = words;
      mine->heldOver = false;
    } else {
      queue_.push_back({source, QPointer<const QQuickItem>(source), words, false});
    }
    // Asked twice before it is said (a toast and its form's line): said once.
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      queue_.erase(std::remove_if(std::next(it), queue_.end(), [&](const Waiting& w) { return w.words == it->words; }),
                   queue_.end());
    if (!timer_.isActive()) {
      waited_.start();
      timer_.start();
    }
  }

  // What `source` gave that is still waiting is no longer to be said.
  void withdraw(const QQuickItem* source) {
    std::erase_if(queue_, [source](const Waiting& w) { return w.source == source; });
  }

 private:
  void tick() {
    if (queue_.empty() || !QAccessible::isActive()) {
      queue_.clear();
      timer_.stop();
      marked_ = false;
      return;
    }
    // A window of the program's own that stands over this one and holds the
    // keyboard (the save panel of an export) is where the person is: what
    // this window has to say waits until it is gone, and by then the words
    // may have been replaced by what the wait ended in (the file saved).
    if (const QWindow* modal = QGuiApplication::modalWindow(); modal != nullptr && modal != window_) {
      for (Waiting& w : queue_) w.heldOver = true;
      waited_.start();
      return;
    }
    // Held over such a window, words whose source went meanwhile (a busy
    // notice withdrawn as the panel was cancelled) are no longer news.
    std::erase_if(queue_, [](const Waiting& w) { return w.heldOver && (w.from.isNull() || !w.from->isVisible()); });
    if (queue_.empty()) {
      timer_.stop();
      marked_ = false;
      return;
    }
    const bool waiting = waited_.elapsed() < kLongestWaitMs;
    if ((quietFor() < kQuietMs || readerQuietFor() < kReaderQuietMs) && waiting) return;
    // More sent than a reader may hold unread: once it has come to a mark
    // after them, and gone quiet again (through what it holds), the words go.
    if (unread() > kUnreadMax) {
      if (!marked_ && waiting && placeMark()) {
        marked_ = true;
        return;
      }
      if (marked_ && marksAnswered) {
        if (waiting) return;
        // Not come to in all that time: the reader that answered them is gone.
        marksAnswered = false;
      }
    }
    marked_ = false;
    const QString words = queue_.front().words;
    const QPointer<const QQuickItem> from = queue_.front().from;
    queue_.erase(queue_.begin());
    send(words, from.data());
    waited_.start();
    if (queue_.empty()) timer_.stop();
  }

  void send(const QString& words, const QQuickItem* source) {
    QQuickItem* root = window_ ? window_->contentItem() : nullptr;
    if (root == nullptr) return;
    std::erase_if(pool_, [](const QPointer<NoticeItem>& n) { return n.isNull(); });
    NoticeItem* notice = nullptr;
    if (pool_.size() < kPool) {
      notice = new NoticeItem(root);
      pool_.emplace_back(notice);
    } else {
      notice = pool_[next_ % pool_.size()];
    }
    ++next_;
    // What the same source said before is no longer what it shows (the page
    // host's title of the page left, a field's earlier error).
    for (const QPointer<NoticeItem>& other : pool_)
      if (other && other != notice && other->saidFor(source)) other->leave();
    notice->message = words;
    notice->follow(source);
    // Hidden and shown again: said also when the words are those it last said.
    QAccessibleEvent hide(notice, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hide);
    QAccessibleEvent name(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent show(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&show);
  }

  struct Waiting {
    const QObject* source;  // compared only: it may be gone by the time the words are said
    QPointer<const QQuickItem> from;
    QString words;
    bool heldOver = false;  // held while another window of the program stood over this one
  };
  QPointer<QQuickWindow> window_;
  std::vector<Waiting> queue_;
  QTimer timer_;
  QElapsedTimer waited_;
  std::vector<QPointer<NoticeItem>> pool_;
  size_t next_ = 0;
  bool marked_ = false;  // a mark placed for the words first in the queue
};

// Watches what the program sends a reader: notes when, and leaves out what a
// reader cannot use: a changed value of what has no value to read (a
// segmented control's choice, which the bus would only log as unreadable: its
// segments say it), and a table cell shown or hidden.
void watchingHandler(QAccessibleEvent* event) {
  const QAccessible::Event type = event->type();
  if (type == QAccessible::ValueChanged) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface == nullptr || (iface->valueInterface() == nullptr && iface->role() != QAccessible::ComboBox)) return;
  }
  // A table made again (a list reloaded after a save) shows every cell anew:
  // a reader hears of its new cells from the table itself, and speaks nothing
  // for a cell that shows. Sent, they made a burst that readers drop the next
  // notifications in as a flood.
  if (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface != nullptr && iface->role() == QAccessible::Cell) return;
  }
  lastEvent().start();
  ++eventsSent;
  // Qt's own delivery, with whatever handler stands above this one put back.
  const QAccessible::UpdateHandler above = QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(above);
  noteBridgeEvent(event);
}

}  // namespace live_a11y

void installLiveRegions() {
  static const bool installed = [] {
    QAccessible::installFactory(&live_a11y::noticeFactory);
    QAccessible::installUpdateHandler(&live_a11y::watchingHandler);
    qDBusAddSpyHook(&live_a11y::noteReader);
    installPopoverAccessible();
    return true;
  }();
  (void)installed;
}

void announce(QQuickItem* within, const QString& message) {
  if (!QAccessible::isActive() || within == nullptr || within->window() == nullptr || message.trimmed().isEmpty())
    return;
  live_a11y::Announcer::of(within->window())->say(within, message.trimmed());
}

void withdraw(QQuickItem* within) {
  if (within == nullptr || within->window() == nullptr) return;
  if (auto* announcer = within->window()->findChild<live_a11y::Announcer*>(QStringLiteral("kitAnnouncements"),
                                                                           Qt::FindDirectChildrenOnly))
    announcer->withdraw(within);
}

DashLiveRegionItem::DashLiveRegionItem(QQuickItem* parent) : QQuickItem(parent) {}

DashLiveRegionItem::~DashLiveRegionItem() {
  if (!said_.isEmpty() && QAccessible::isActive()) live_a11y::rememberGone(said_);
}

void DashLiveRegionItem::setSpokenOnly(bool v) {
  if (v == spokenOnly_) return;
  spokenOnly_ = v;
  emit spokenOnlyChanged();
}

void DashLiveRegionItem::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged();
  schedule();
}

void DashLiveRegionItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemVisibleHasChanged && change != ItemSceneChange) return;
  // Taken out of the window (its list made again, its page gone): what it
  // said is remembered a moment for a region made in its place.
  if (change == ItemSceneChange && data.window == nullptr && !said_.isEmpty() && QAccessible::isActive())
    live_a11y::rememberGone(said_);
  if (shown())
    schedule();
  else
    said_.clear();
}

bool DashLiveRegionItem::shown() const { return isVisible() && window() != nullptr && window()->isVisible(); }

// Once the turn that changed it is over: a text set twice in one turn (a
// binding taking a value and then another) is said once, as it ends.
void DashLiveRegionItem::schedule() {
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(this, &DashLiveRegionItem::speak, Qt::QueuedConnection);
}

void DashLiveRegionItem::speak() {
  pending_ = false;
  if (!shown()) return;
  const QString words = text_.trimmed();
  if (words.isEmpty()) {
    said_.clear();
    return;
  }
  if (words == said_) return;
  // Made anew in the place of a region that had just said them: said already.
  const bool first = said_.isEmpty();
  said_ = words;
  if (first && live_a11y::madeAgain(words)) return;
  announce(this, words);
}

}  // namespace palvo::kit

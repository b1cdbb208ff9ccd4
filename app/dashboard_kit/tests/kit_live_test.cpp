// What a screen reader is told without its focus going there: toasts and the
// kit's live regions reach it as the window's notifications, each with its own
// words, as they appear and as they change, after the changes that came with them.
#include "kit_fixture.h"
#include "palvo/app/state/clock.h"
#include "toast_sink.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace palvo::kit {
namespace {

using testing::KitHarness;

// What the program sends a reader while it lives, as a reader gets it: each
// notification shown, whose words are asked for only afterwards (when the
// reader comes to the event), and how many events came before it.
class ReaderLog {
 public:
  ReaderLog() {
    current_ = this;
    // A reader comes, as the bus's bridge says when one does.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    below_ = QAccessible::installUpdateHandler(&handle);
  }
  ~ReaderLog() {
    QAccessible::installUpdateHandler(below_);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    current_ = nullptr;
  }
  ReaderLog(const ReaderLog&) = delete;
  ReaderLog& operator=(const ReaderLog&) = delete;

  // The words of every notification shown so far, read now.
  QStringList said() const {
    QStringList out;
    for (const Shown& s : shown_)
      if (QAccessibleInterface* iface = QAccessible::accessibleInterface(s.id)) out << iface->text(QAccessible::Name);
    return out;
  }
  // Whether the notification `i` stands in the reader's tree now.
  bool stands(int i) const {
    QAccessibleInterface* iface = QAccessible::accessibleInterface(shown_.at(static_cast<size_t>(i)).id);
    return iface != nullptr && !iface->state().invisible;
  }
  // How many events had been sent before the notification `i` showed.
  int eventsBefore(int i) const { return shown_.at(static_cast<size_t>(i)).before; }
  int events() const { return events_; }
  // Waits until `count` notifications have been shown (and a little more, so one too many shows too).
  bool waitFor(int count) {
    const bool got = QTest::qWaitFor([&] { return static_cast<int>(shown_.size()) >= count; }, 5000);
    QTest::qWait(400);
    return got;
  }

 private:
  struct Shown {
    QAccessible::Id id;
    int before;
  };
  static void handle(QAccessibleEvent* event) {
    ReaderLog* log = current_;
    if (log != nullptr) {
      QAccessibleInterface* iface = event->accessibleInterface();
      if (event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
        log->shown_.push_back({QAccessible::uniqueId(iface), log->events_});
      ++log->events_;
    }
    if (log != nullptr && log->below_ != nullptr) log->below_(event);
  }
  static inline ReaderLog* current_ = nullptr;
  QAccessible::UpdateHandler below_ = nullptr;
  std::vector<Shown> shown_;
  int events_ = 0;
};

ToastSink* toastsOf(KitHarness& h) {
  auto* sink = h.harness.engine().singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  sink->setClock(std::make_shared<app::ManualClock>());
  return sink;
}

// Every toast is said as it comes, the first one too (its layer was not yet
// in the window as the card was made), each with its own words when several
// come at once, and a loading notice again as it turns into its outcome.
TEST(LiveRegionTest, EveryToastIsSaidWithItsOwnWords) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(DashToastStack { })", 900, 600));
  ToastSink* toasts = toastsOf(h);
  ReaderLog log;
  toasts->success(QStringLiteral("Customer added."));
  ASSERT_TRUE(log.waitFor(1)) << "the first toast is silent";
  EXPECT_EQ(log.said(), QStringList{QStringLiteral("Customer added.")});

  toasts->success(QStringLiteral("Discount created"));
  toasts->error(QStringLiteral("Could not save"), QStringLiteral("The name is taken."));
  const int export_ = toasts->loading(QStringLiteral("Exporting"));
  ASSERT_TRUE(log.waitFor(4));
  toasts->update(export_, ToastSink::Success, QStringLiteral("Exported 57 rows"));
  ASSERT_TRUE(log.waitFor(5));
  EXPECT_EQ(log.said(), (QStringList{QStringLiteral("Customer added."), QStringLiteral("Discount created"),
                                     QStringLiteral("Could not save. The name is taken."), QStringLiteral("Exporting"),
                                     QStringLiteral("Exported 57 rows")}));
}

// A live region speaks when it comes into sight with words and when they
// change while it shows; the same words are not said again while it stays,
// and are said again when it comes back. Hidden, or with no words, it says nothing.
TEST(LiveRegionTest, ARegionSpeaksAsItAppearsAndChanges) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item {
          id: box
          objectName: "box"
          visible: false
          property string words: "Thinking…"
          Text { id: line; text: box.words }
          DashLiveRegion { text: line.text }
      })"));
  QQuickItem* box = h.find("box");
  ASSERT_TRUE(box);
  ReaderLog log;
  QTest::qWait(400);
  EXPECT_TRUE(log.said().isEmpty()) << "a hidden region speaks";

  box->setVisible(true);
  ASSERT_TRUE(log.waitFor(1));
  box->setProperty("words", QStringLiteral("Running sales by hour"));
  ASSERT_TRUE(log.waitFor(2));
  box->setProperty("words", QStringLiteral(""));
  box->setProperty("words", QStringLiteral("Running sales by hour"));
  QTest::qWait(400);
  box->setVisible(false);
  box->setVisible(true);
  ASSERT_TRUE(log.waitFor(3));
  EXPECT_EQ(log.said(), (QStringList{QStringLiteral("Thinking…"), QStringLiteral("Running sales by hour"),
                                     QStringLiteral("Running sales by hour")}));
}

// Words taken back before the bus went quiet are not said (the name of a
// page the person has already left); what another source gave still is.
TEST(LiveRegionTest, WordsTakenBackBeforeTheyAreSaidAreNotSaid) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item { objectName: "host" }
      Item { objectName: "other" })"));
  QQuickItem* host = h.find("host");
  QQuickItem* other = h.find("other");
  ASSERT_TRUE(host && other);
  ReaderLog log;
  QTest::qWait(400);
  palvo::kit::announce(host, QStringLiteral("Dashboard"));
  palvo::kit::announce(other, QStringLiteral("Orders, 1 page found"));
  palvo::kit::withdraw(host);
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.said(), QStringList{QStringLiteral("Orders, 1 page found")});
}

// A check item of a menu kept open (a table's column chooser), toggled with
// Space where the keyboard stands, says its name with its new state, in
// either language; a plain item says nothing of the kind.
TEST(LiveRegionTest, AMenusCheckItemToggledWithSpaceSaysItsState) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    KitHarness h(language);
    QQuickItem* root = h.load(R"(
      property int shown: 0
      DashButton { id: anchorButton; objectName: "anchor"; x: 20; y: 20; text: "Columns" }
      DashMenu {
        id: menu; objectName: "menu"; anchor: anchorButton
        items: [{ label: "Name", checked: true, keepOpen: true }, { label: "Phone", checked: false, keepOpen: true },
                { label: "Refresh", keepOpen: true }]
      })");
    ASSERT_TRUE(root);
    ReaderLog log;
    QMetaObject::invokeMethod(h.find<QObject>("menu"), "open");
    QQuickWindow* w = h.harness.window();
    QQuickItem* name = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (name = testing::findItem(w->contentItem(), "menuItem0")) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasActiveFocus(); }, 2000));
    QTest::qWait(400);
    const int before = static_cast<int>(log.said().size());
    QTest::keyClick(w, Qt::Key_Space);
    ASSERT_TRUE(log.waitFor(before + 1));
    QTest::keyClick(w, Qt::Key_Space);
    ASSERT_TRUE(log.waitFor(before + 2));
    QQuickItem* refresh = testing::findItem(w->contentItem(), "menuItem2");
    ASSERT_TRUE(refresh);
    refresh->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_Space);
    QTest::qWait(400);
    const bool arabic = std::string(language) == "ar";
    EXPECT_EQ(log.said().mid(before),
              (QStringList{arabic ? QString::fromUtf8("Name: غير محدد") : QStringLiteral("Name: Not checked"),
                           arabic ? QString::fromUtf8("Name: محدد") : QStringLiteral("Name: Checked")}));
  }
}

// A notification said stays in a reader's tree only while what said it
// shows its words: a region hidden, a region whose words changed, a toast
// gone take theirs away (a banner's words after it has gone, or those of a
// language left, are no longer met by a reader walking the window).
TEST(LiveRegionTest, ANoticeLeavesOnceItsWordsNoLongerShow) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item {
          DashToastStack { }
          Item {
              id: box
              objectName: "box"
              property string words: "You are offline"
              Text { id: line; text: box.words }
              DashLiveRegion { text: line.text }
          }
      })"));
  QQuickItem* box = h.find("box");
  ASSERT_TRUE(box);
  ReaderLog log;
  box->setVisible(false);
  box->setVisible(true);
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_TRUE(log.stands(0));
  box->setVisible(false);
  QTest::qWait(100);
  EXPECT_FALSE(log.stands(0)) << "the banner's words stay once it has gone";
  box->setVisible(true);
  ASSERT_TRUE(log.waitFor(2));
  EXPECT_TRUE(log.stands(1));
  box->setProperty("words", QStringLiteral("Back online"));
  ASSERT_TRUE(log.waitFor(3));
  EXPECT_FALSE(log.stands(1)) << "words no longer shown stay";
  EXPECT_TRUE(log.stands(2));
  ToastSink* toasts = toastsOf(h);
  const int id = toasts->success(QStringLiteral("Customer added."));
  ASSERT_TRUE(log.waitFor(4));
  EXPECT_TRUE(log.stands(3));
  toasts->dismiss(id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !log.stands(3); }, 3000)) << "a toast's words stay once it has gone";
  EXPECT_EQ(log.said().value(3), QStringLiteral("Customer added."));
  // What one source says anew (a page's title as the next page opens) takes the place of what it said before.
  announce(box, QStringLiteral("Customers"));
  ASSERT_TRUE(log.waitFor(5));
  announce(box, QStringLiteral("Orders"));
  ASSERT_TRUE(log.waitFor(6));
  EXPECT_FALSE(log.stands(4)) << "the title of the page left stays";
  EXPECT_TRUE(log.stands(5));
}

// A save that changes much of the window and raises its toast in the same
// turn: the toast is said after the changes, not ahead of them (a reader
// that finds many events queued behind a notification drops it).
TEST(LiveRegionTest, ANoticeFollowsTheChangesThatCameWithIt) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item {
          DashToastStack { }
          Column { Repeater { id: rows; objectName: "rows"; model: 60; Text { required property int index; text: "Row " + index; Accessible.name: text } } }
      })"));
  ToastSink* toasts = toastsOf(h);
  auto* rows = h.root->findChild<QObject*>(QStringLiteral("rows"));
  ASSERT_TRUE(rows);
  // A toast already up: the stack stands in the window.
  toasts->info(QStringLiteral("Opened"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return testing::findItem(h.harness.window()->contentItem(), "toast0") != nullptr; }, 3000));
  QTest::qWait(300);
  ReaderLog log;
  toasts->success(QStringLiteral("Customer added."));
  rows->setProperty("model", 61);
  const int changes = log.events();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_GE(log.eventsBefore(0), changes);
  EXPECT_EQ(log.said(), QStringList{QStringLiteral("Customer added.")});
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

using testing::KitHarness;

// Words a region no longer shows by the time they are said (the chat's
// working line, replaced by its answer while the bus was still busy) are
// said, and leave the reader's tree a moment after, as words shown nowhere
// do: they stood there on every later page.
TEST(LiveRegionTest, WordsGoneBeforeTheyAreSaidLeaveAMomentAfter) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item {
          Item { id: working; objectName: "working"; visible: false
                 Text { id: line; text: "Thinking…" } DashLiveRegion { text: line.text } }
      })"));
  QQuickItem* working = h.find("working");
  ASSERT_TRUE(working);
  ReaderLog log;
  working->setVisible(true);
  // Its words are waiting to be said once the bus is quiet: the answer comes first.
  QTest::qWait(20);
  working->setVisible(false);
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.said(), QStringList{QStringLiteral("Thinking…")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !log.stands(0); }, 8000)) << "words shown nowhere any more stay";
}

// Words said and shown nowhere (a language switched) leave the reader's tree
// a moment after they were said, where a region that shows its words keeps
// them there while it does; a list made again around its rows does not say
// again what its rows said (a chat's earlier answer as the next question comes),
// only what is new.
TEST(LiveRegionTest, SpokenWordsGoAndRowsMadeAgainSayOnlyWhatIsNew) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item {
          DashLiveRegion { id: said; objectName: "said"; spokenOnly: true }
          Item { Text { id: shown; text: "You are offline" } DashLiveRegion { objectName: "shown"; text: shown.text } }
          Column {
              Repeater {
                  objectName: "answers"
                  model: []
                  Text { required property var modelData; text: modelData; DashLiveRegion { text: parent.text } }
              }
          }
      })"));
  ReaderLog log;
  ASSERT_TRUE(log.waitFor(1));
  h.find("said")->setProperty("text", QStringLiteral("Language changed to English"));
  ASSERT_TRUE(log.waitFor(2));
  EXPECT_EQ(log.said(), (QStringList{QStringLiteral("You are offline"), QStringLiteral("Language changed to English")}));
  EXPECT_TRUE(log.stands(1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !log.stands(1); }, 8000)) << "words said and shown nowhere stay";
  EXPECT_TRUE(log.stands(0)) << "words still shown went";

  auto* answers = h.root->findChild<QObject*>(QStringLiteral("answers"));
  ASSERT_TRUE(answers);
  answers->setProperty("model", QStringList{QStringLiteral("Peak hours are 8 to 10.")});
  ASSERT_TRUE(log.waitFor(3));
  // The next question's answer: the list is given again, the first answer in it.
  answers->setProperty("model", QStringList{QStringLiteral("Peak hours are 8 to 10."), QStringLiteral("Revenue rose 4%.")});
  ASSERT_TRUE(log.waitFor(4));
  EXPECT_EQ(log.said().mid(2), (QStringList{QStringLiteral("Peak hours are 8 to 10."), QStringLiteral("Revenue rose 4%.")}));
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

using testing::KitHarness;

// The error of what a field holds is said once the field is left, not at
// each key typed into it (a phone being typed after a refused save), and
// said once however often it came and went meanwhile; a refused send still
// says it at once.
TEST(LiveRegionTest, AFieldsErrorIsSaidOnceTheFieldIsLeft) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Column {
          DashTextField { id: phone; objectName: "phone"; width: 240; label: "Phone"
              property int keys: 0
              errorText: keys % 2 === 1 ? "Enter a valid phone number" : ""
              onChanged: (t) => { value = t; keys = keys + 1 } }
          DashButton { objectName: "next"; text: "Next" }
          DashTextField { objectName: "code"; width: 240; label: "Code"
              property bool sent: false
              errorText: sent ? "Enter the code" : ""
              onSubmitted: sent = true }
      })"));
  ReaderLog log;
  QQuickItem* phone = h.find("phone");
  ASSERT_TRUE(phone);
  QQuickItem* box = nullptr;
  for (QQuickItem* at : phone->findChildren<QQuickItem*>())
    if (at->inherits("QQuickTextEdit")) box = at;
  ASSERT_TRUE(box);
  box->forceActiveFocus(Qt::TabFocusReason);
  for (const char* key : {"0", "1", "0", "1", "2"}) {
    QTest::keyClick(h.harness.window(), key[0]);
    QTest::qWait(120);
  }
  ASSERT_EQ(phone->property("keys").toInt(), 5);
  QTest::qWait(600);
  EXPECT_TRUE(log.said().isEmpty()) << "said while it was typed: " << log.said().join(" | ").toStdString();
  h.find("next")->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(log.waitFor(1)) << "not said once the field was left";
  // Said with the field's name: the keyboard is on the next control by then.
  EXPECT_EQ(log.said(), QStringList{QStringLiteral("Phone, Enter a valid phone number")});
  // Sent with Enter from the field: its refusal is said there and then.
  QQuickItem* code = h.find("code");
  ASSERT_TRUE(code);
  QQuickItem* codeBox = nullptr;
  for (QQuickItem* at : code->findChildren<QQuickItem*>())
    if (at->inherits("QQuickTextEdit")) codeBox = at;
  ASSERT_TRUE(codeBox);
  codeBox->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(h.harness.window(), Qt::Key_Return);
  ASSERT_TRUE(log.waitFor(2)) << "a send refused says nothing while the keyboard stays in the field";
  EXPECT_EQ(log.said().value(1), QStringLiteral("Enter the code"));
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

using testing::KitHarness;

// A reader on a bus of the test's own, reading the program's events as Orca
// does: it asks about an object it has not met once it comes to its event,
// and it comes to the events only when the test lets it. The program's side
// is the connection the accessibility bridge opens, under the bridge's name.
class BusReader : public QObject {
  Q_OBJECT

 public:
  ~BusReader() override {
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
    QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
    daemon_.kill();
    daemon_.waitForFinished();
  }

  bool start() {
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address")});
    if (!daemon_.waitForReadyRead(5000)) return false;
    const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
    program_ = QDBusConnection::connectToBus(address, QStringLiteral("a11y")).baseService();
    QDBusConnection reader = QDBusConnection::connectToBus(address, QStringLiteral("reader"));
    return !program_.isEmpty() &&
           reader.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                          QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
  }

  // Comes through every event sent so far: asks about each object it had not met. How many it asked about.
  int catchUp() {
    QDBusConnection reader(QStringLiteral("reader"));
    for (const QString& path : std::as_const(unmet_)) {
      QDBusMessage call = QDBusMessage::createMethodCall(program_, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("Get"));
      call << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
      reader.asyncCall(call);
    }
    const int asked = static_cast<int>(unmet_.size());
    unmet_.clear();
    return asked;
  }

 public slots:
  void stateChanged(const QDBusMessage& event) { unmet_ << event.path(); }

 private:
  QProcess daemon_;
  QString program_;
  QStringList unmet_;
};

// After more changes than a reader holds unread (a language switched renames
// the whole window), the words wait until the reader has come through them:
// a reader reading events of objects it knows asks nothing, and on a slow
// machine its silence is no sign it has caught up. Orca drops a notification
// that comes while a hundred events wait before it.
TEST(LiveRegionTest, AfterABurstTheWordsWaitForTheReaderToComeThroughIt) {
  KitHarness h;
  ASSERT_TRUE(h.load(R"(
      Item {
          Column { Repeater { objectName: "rows"; model: 0; Text { required property int index; text: "Row " + index; Accessible.name: text } } }
          DashLiveRegion { objectName: "said"; spokenOnly: true }
      })"));
  auto* rows = h.root->findChild<QObject*>(QStringLiteral("rows"));
  ASSERT_TRUE(rows);
  ReaderLog log;
  BusReader reader;
  ASSERT_TRUE(reader.start()) << "no bus of the test's own";
  // The reader comes through the first burst at once: it shows it reads the program's events.
  rows->setProperty("model", 80);
  h.find("said")->setProperty("text", QStringLiteral("Language changed to English"));
  ASSERT_TRUE(QTest::qWaitFor([&] { reader.catchUp(); return !log.said().isEmpty(); }, 8000));
  reader.catchUp();
  QTest::qWait(400);
  // The second it is still going through, for longer than it would take a
  // quick reader to ask again.
  rows->setProperty("model", 160);
  h.find("said")->setProperty("text", QStringLiteral("Language changed to Arabic"));
  QTest::qWait(2000);
  EXPECT_EQ(log.said().size(), 1) << "said while the reader had not come through what was sent before it: "
                                  << log.said().join(" | ").toStdString();
  EXPECT_GT(reader.catchUp(), 0) << "nothing the reader would ask about came after the changes";
  ASSERT_TRUE(log.waitFor(2)) << "not said once the reader came through";
  EXPECT_EQ(log.said().value(1), QStringLiteral("Language changed to Arabic"));
}

}  // namespace
}  // namespace palvo::kit

#include "kit_live_test.moc"

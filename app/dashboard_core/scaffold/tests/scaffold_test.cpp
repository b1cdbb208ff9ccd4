// The screen scaffold: the view-model base (attach from the engine's services,
// subscriptions dropped with it, liveness guard, status), the list model over
// provider values (checked by QAbstractItemModelTester) and the translation
// object that re-evaluates bindings on a language switch.
#include "palvo/app/i18n/locale.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/session.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/testing/qml_harness.h"

#include <QAbstractItemModelTester>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <map>

namespace palvo::app {
namespace {

// Keeps preferences in a map for the life of a test. Setting a key to no value erases it, so it
// reads as absent afterwards, and each write answers at once with a finished future.
class MemoryPreferences final : public PreferencesGateway {
 public:
  std::map<std::string, std::string> values;
  std::optional<std::string> get_string(const std::string& key) const override {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  Future<Done> set_string(const std::string& key, const std::optional<std::string>& value) override {
    if (value) values[key] = *value;
    else values.erase(key);
    return Future<Done>::ready(Done{});
  }
};

// Builds a container with just enough overridden to translate one key in two languages, starting
// in English. The overrides go in before the container is handed out, so the tests' first reads
// already see them.
std::shared_ptr<Container> make_container(ManualClock& clock) {
  auto c = std::make_shared<Container>(clock);
  c->override_value(preferencesProvider, std::shared_ptr<PreferencesGateway>(std::make_shared<MemoryPreferences>()));
  std::map<std::string, StringTable> tables;
  tables["en"] = {{"greeting", "Hello {{name}}"}};
  tables["ar"] = {{"greeting", "مرحبا {{name}}"}};
  c->override_value(stringsProvider, std::shared_ptr<const Strings>(std::make_shared<Strings>(tables)));
  c->override_value(initialLocaleProvider, std::string("en"));
  // Swallows the language a switch reports, so changing it in a test reaches nothing outside the
  // container.
  c->override_value(localeSinkProvider, LocaleSink([](const std::string&) {}));
  return c;
}

// A view-model that follows the language, the way a screen follows its providers.
class LanguageViewModel : public ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString language READ language NOTIFY languageChanged)

 public:
  using ViewModel::ViewModel;
  QString language() const { return language_; }
  // Counts the onAttached calls, which shows whether a repeated attach got past the base's check.
  int attach_calls = 0;
  void fail(const QString& text) { setError(text); }

 signals:
  void languageChanged();

 protected:
  void onAttached(Container& container) override {
    ++attach_calls;
    // keep() hands the subscription to the base, which cancels it in its destructor. The final
    // true asks for the current value at once, so the language is filled in and the status is
    // Ready before attach() returns.
    keep(container.listen(
        localeProvider,
        [this](const std::string& l) {
          language_ = QString::fromStdString(l);
          emit languageChanged();
          setReady();
        },
        true));
  }

 private:
  QString language_;
};

TEST(ViewModelTest, AttachesOnceSubscribesAndDropsItsSubscriptionsWhenDestroyed) {
  ManualClock clock;
  auto container = make_container(clock);
  auto vm = std::make_unique<LanguageViewModel>();
  EXPECT_EQ(vm->status(), ViewModel::Status::Loading);
  EXPECT_FALSE(vm->attached());
  vm->attach(container);
  // A second attach must change nothing. If it went through, the view-model would listen twice and
  // one language change would send two signals.
  vm->attach(container);
  EXPECT_EQ(vm->attach_calls, 1);
  EXPECT_EQ(vm->status(), ViewModel::Status::Ready);
  EXPECT_EQ(vm->language(), "en");

  QSignalSpy spy(vm.get(), &LanguageViewModel::languageChanged);
  (void)container->notifier(localeProvider).set("ar");
  EXPECT_EQ(vm->language(), "ar");
  EXPECT_EQ(spy.count(), 1);

  // Taken as a difference because the provider may have listeners besides this view-model;
  // destroying it must remove exactly one.
  const size_t listeners = container->find(localeProvider)->listener_count();
  vm.reset();
  EXPECT_EQ(container->find(localeProvider)->listener_count(), listeners - 1);
  (void)container->notifier(localeProvider).set("en");  // nothing left to call into
}

TEST(ViewModelTest, ErrorTextAndStatusChangeWithTheirOwnSignals) {
  LanguageViewModel vm;
  QSignalSpy status(&vm, &ViewModel::statusChanged);
  QSignalSpy error(&vm, &ViewModel::errorTextChanged);
  vm.fail(QStringLiteral("Couldn't load this"));
  EXPECT_EQ(vm.status(), ViewModel::Status::Error);
  EXPECT_EQ(vm.errorText(), "Couldn't load this");
  EXPECT_EQ(status.count(), 1);
  EXPECT_EQ(error.count(), 1);
  // The same failure again: both setters compare before they store, so neither signal is sent a
  // second time.
  vm.fail(QStringLiteral("Couldn't load this"));
  EXPECT_EQ(status.count(), 1);
  EXPECT_EQ(error.count(), 1);
}

TEST(ViewModelTest, GuardedContinuationsDoNothingOnceTheViewModelIsGone) {
  int runs = 0;
  std::function<void(int)> later;
  // The token and the continuation are declared outside the inner block so that both outlive the
  // view-model they came from.
  Liveness token;
  {
    LanguageViewModel vm;
    token = vm.guard();
    // The wrapped function checks that the view-model is alive on each call. The first call adds
    // 1; the call after the block would bring the sum to 11 if it still ran.
    later = vm.guarded([&runs](int n) { runs += n; });
    later(1);
    EXPECT_TRUE(token.alive());
  }
  later(10);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(token.alive());
}

TEST(ViewModelTest, AQmlPageGetsItsContainerFromTheEnginesServices) {
  qmlRegisterType<LanguageViewModel>("Palvo.ScaffoldTest", 1, 0, "LanguageViewModel");
  ManualClock clock;
  auto container = make_container(clock);
  palvo::testing::QmlHarness harness;
  // Must come before the load: componentComplete() looks the services up through the object's
  // engine while the page is being made.
  install_app_services(harness.engine(), container);
  // The alias lets the test reach the model from C++. The "shown" binding follows languageChanged,
  // so it ends on the attached language even if it was first read while empty.
  QQuickItem* root = harness.load(R"(
    import QtQuick
    import Palvo.ScaffoldTest
    Item {
      property alias vm: model
      LanguageViewModel { id: model }
      property string shown: model.language
    })");
  ASSERT_NE(root, nullptr) << harness.errors().toStdString();
  auto* vm = root->property("vm").value<LanguageViewModel*>();
  ASSERT_NE(vm, nullptr);
  EXPECT_TRUE(vm->attached());
  EXPECT_EQ(root->property("shown").toString(), "en");
}

TEST(ViewModelTest, AViewModelMadeBeforeTheBootFinishedAttachesWhenTheContainerArrives) {
  qmlRegisterType<LanguageViewModel>("Palvo.ScaffoldTest", 1, 0, "LanguageViewModel");
  palvo::testing::QmlHarness harness;
  // Services without a container: componentComplete() finds nothing to attach to and waits for
  // containerChanged instead.
  AppServices* services = install_app_services(harness.engine());
  QQuickItem* root = harness.load(R"(
    import QtQuick
    import Palvo.ScaffoldTest
    Item { property alias vm: model
      LanguageViewModel { id: model } })");
  ASSERT_NE(root, nullptr) << harness.errors().toStdString();
  auto* vm = root->property("vm").value<LanguageViewModel*>();
  EXPECT_FALSE(vm->attached());
  ManualClock clock;
  // The attach happens within this call, through the direct signal, so the checks that follow need
  // no event loop.
  services->setContainer(make_container(clock));
  EXPECT_TRUE(vm->attached());
  EXPECT_EQ(vm->language(), "en");
}

// The language view-model noting whether it was attached by the time QML
// completed it; the early one is marked to attach as QML begins making it.
class WatchedLanguageViewModel : public LanguageViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  using LanguageViewModel::LanguageViewModel;
  bool attached_before_complete = false;
  void componentComplete() override {
    // Noted before the base runs, because the base attaches here when nothing has yet. Read
    // afterwards, it would be true for both classes.
    attached_before_complete = attached();
    LanguageViewModel::componentComplete();
  }
};

class EarlyLanguageViewModel : public WatchedLanguageViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  // The mark has to be set in the constructor: QML calls classBegin() right after construction,
  // and classBegin() returns early without it.
  explicit EarlyLanguageViewModel(QObject* parent = nullptr) : WatchedLanguageViewModel(parent) { attach_as_made(); }
};

TEST(ViewModelTest, OneMarkedToAttachAsMadeIsAttachedBeforeItsPageCompletesOthersOnCompletion) {
  qmlRegisterType<WatchedLanguageViewModel>("Palvo.ScaffoldTest", 1, 0, "WatchedLanguageViewModel");
  qmlRegisterType<EarlyLanguageViewModel>("Palvo.ScaffoldTest", 1, 0, "EarlyLanguageViewModel");
  // The same page is loaded with both classes, so the mark is the only difference between the two
  // runs.
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early ? "marked" : "not marked");
    ManualClock clock;
    auto container = make_container(clock);
    palvo::testing::QmlHarness harness;
    install_app_services(harness.engine(), container);
    // The class name is put in for %1, which is why the page text passes through a QString before
    // it becomes UTF-8.
    QQuickItem* root = harness.load(QStringLiteral(R"(
      import QtQuick
      import Palvo.ScaffoldTest
      Item {
        property alias vm: model
        %1 { id: model }
        property string shown: model.language
      })")
                                        .arg(early ? "EarlyLanguageViewModel" : "WatchedLanguageViewModel")
                                        .toUtf8());
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    auto* vm = root->property("vm").value<WatchedLanguageViewModel*>();
    ASSERT_NE(vm, nullptr);
    // Marked, classBegin() has attached already and this is true; not marked, it is false and the
    // attach comes on completion.
    EXPECT_EQ(vm->attached_before_complete, early);
    EXPECT_TRUE(vm->attached());
    // The marked one passes both hooks, but componentComplete() returns as soon as it sees an
    // attached view-model, so there is one attach either way.
    EXPECT_EQ(vm->attach_calls, 1);
    EXPECT_EQ(root->property("shown").toString(), "en");
  }
}

// A screen of the signed-in account and the theme, holding its listens the
// ways screens do: handed to keep(), in a member of its own and in a list of
// its own. What it hears is noted through the screen itself, so that a call
// after it is gone is a use after free (and is seen even without a sanitizer).
class AccountScreen : public ScreenModel {
 public:
  // The list is shared with the test, so it can still be read once the screen that wrote to it is
  // destroyed.
  explicit AccountScreen(std::shared_ptr<std::vector<std::string>> heard) : heard_(std::move(heard)) {}

 protected:
  // Only the first listen is handed to the base. The other two end when the members holding their
  // subscriptions are destroyed. None of them asks for the current value, so nothing is noted
  // until something changes.
  void attached_once(Container& c) override {
    keep(c.listen(themePrefProvider, [this](const std::string& theme) { note("theme " + theme); }));
    session_ = c.listen(currentSessionProvider, [this](const std::optional<SessionInfo>& s) {
      note(s ? "signed in " + s->user.name : "signed out");
    });
    more_.push_back(c.listen(themePrefProvider, [this](const std::string& theme) { note("again " + theme); }));
  }

 private:
  void note(const std::string& what) { heard_->push_back(what); }
  std::shared_ptr<std::vector<std::string>> heard_;
  Subscription session_;
  std::vector<Subscription> more_;
};

// Compares listener counts around a screen's life, then changes the theme and the session to show
// that a closed screen hears neither.
TEST(ViewModelTest, AScreenClosedHearsNoLaterThemeChangeSignOutOrSignIn) {
  ManualClock clock;
  auto container = make_container(clock);
  auto gateway = std::make_shared<testing::FakeGateway>();
  // A stored user gives the container an account to start from, so the later sign-out is a real
  // change.
  gateway->stored = testing::user("mona");
  container->override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
  container->override_value(offlineCacheProvider, std::shared_ptr<port::OfflineCache>());
  // The entries found are used without a check, so this may only be called once a screen has
  // attached and both providers exist.
  const auto listeners = [&] {
    return std::make_pair(container->find(themePrefProvider)->listener_count(),
                          container->find(currentSessionProvider)->listener_count());
  };
  auto heard = std::make_shared<std::vector<std::string>>();
  // One screen opened and closed before: what the bases read once (the
  // permissions, the words) stays, and counts among the listeners here.
  AccountScreen(heard).attach(container);
  const auto before = listeners();

  // Held by pointer so that the test picks the moment the screen closes.
  auto screen = std::make_unique<AccountScreen>(heard);
  screen->attach(container);
  (void)container->notifier(themePrefProvider).set("dark");
  // One theme change reaches both theme listens, in the order they were made. The session has not
  // changed, so it adds nothing.
  EXPECT_EQ(*heard, (std::vector<std::string>{"theme dark", "again dark"}));

  // The page closes: every listen it made goes with it, however it held them.
  screen.reset();
  // Equal counts for both providers show that all three ways of holding a listen let go.
  EXPECT_EQ(listeners(), before);
  // Emptied so that whatever is found at the end can only have been heard after the close.
  heard->clear();
  (void)container->notifier(themePrefProvider).set("light");
  (void)container->notifier(sessionProvider).sign_out();
  // Runs the work that is waiting on the clock, so the sign-out has taken effect before it is
  // checked.
  clock.run_pending();
  // Proves the session really changed. Without this, an empty list could just mean that nothing
  // happened.
  EXPECT_FALSE(container->read(currentSessionProvider));
  (void)container->notifier(sessionProvider).sign_in("sara@example.com", "secret");
  clock.run_pending();
  EXPECT_TRUE(container->read(currentSessionProvider));
  EXPECT_TRUE(heard->empty());
}

// ---- List model -------------------------------------------------------------------------------

QVariantMap row(const QString& id, const QString& name, int qty) {
  // The keys must match the field names given to the model, since the roles are made from those.
  return QVariantMap{{"id", id}, {"name", name}, {"qty", qty}};
}

TEST(RecordListModelTest, RolesComeFromTheFieldsAndRowsMoveByIdOrReset) {
  RecordListModel model({"id", "name", "qty"}, "id");
  // Checks the model's signals and indexes on each change and aborts the test run at the first
  // breach of the item model contract.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

  model.setRows({row("a", "Latte", 1), row("b", "Mocha", 2), row("c", "Tea", 3)});
  // Going from empty to three rows changes the set of ids, so it is told as a reset.
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model.count(), 3);
  const auto roles = model.roleNames();
  // "name" is the second field, and the roles count up from Qt::UserRole + 1 in field order.
  EXPECT_EQ(roles.value(Qt::UserRole + 2), "name");
  EXPECT_EQ(model.data(model.index(1), Qt::UserRole + 2).toString(), "Mocha");

  // The same ids in another order, one row changed: one layout change (a kept
  // index follows its row) and one change, no reset.
  const QPersistentModelIndex mocha(model.index(1));
  model.setRows({row("c", "Tea", 3), row("a", "Latte", 1), row("b", "Mocha", 5)});
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(model.get(0).value("id"), "c");
  EXPECT_EQ(model.get(2).value("qty"), 5);
  // The lookup by id has to follow the move as well: "b" went from row 1 to row 2.
  EXPECT_EQ(model.indexOfId("b"), 2);
  EXPECT_EQ(mocha.row(), 2);
  // Every row changed: one change over them all, not one a row.
  model.setRows({row("c", "Tea", 4), row("a", "Latte", 2), row("b", "Mocha", 6)});
  EXPECT_EQ(layouts.count(), 1);
  ASSERT_EQ(changes.count(), 2);
  // The first two arguments of dataChanged are the top-left and bottom-right indexes, so rows 0 to
  // 2 are covered by one signal.
  EXPECT_EQ(changes.last().at(0).value<QModelIndex>().row(), 0);
  EXPECT_EQ(changes.last().at(1).value<QModelIndex>().row(), 2);

  // A row added: reset.
  model.setRows({row("c", "Tea", 3), row("a", "Latte", 1), row("b", "Mocha", 5), row("d", "Juice", 1)});
  EXPECT_EQ(resets.count(), 2);
  // Repeated ids never move: reset.
  model.setRows({row("x", "A", 1), row("x", "B", 1), row("y", "C", 1), row("z", "D", 1)});
  EXPECT_EQ(resets.count(), 3);
  model.setRows({});
  EXPECT_EQ(model.count(), 0);
  // A row outside the model gives an empty map, so a caller can ask without checking the count
  // first.
  EXPECT_TRUE(model.get(5).isEmpty());
}

struct Item {
  std::string id;
  std::string name;
  bool operator==(const Item&) const = default;
};

TEST(RecordListModelTest, FollowsAProvidersListValue) {
  ManualClock clock;
  Container container(clock);
  std::vector<Item> items = {{"1", "Latte"}, {"2", "Mocha"}};
  // The list is captured by reference, so each new build of the provider sees what the test has
  // put in it since.
  Provider<std::vector<Item>> itemsProvider("items", [&items](Ref&) { return items; });
  RecordListModel model({"id", "name"}, "id");
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // The mapping names the values by the model's fields. The subscription is returned to the
  // caller, who decides when the following ends.
  auto sub = model.follow<Provider<std::vector<Item>>, Item>(container, itemsProvider, [](const Item& i) {
    return QVariantMap{{"id", QString::fromStdString(i.id)}, {"name", QString::fromStdString(i.name)}};
  });
  // The rows are there without any change having been made: following fills the model from the
  // current value at once.
  EXPECT_EQ(model.count(), 2);
  items = {{"2", "Mocha"}, {"1", "Latte"}};
  // Swapping the vector tells nobody. The provider is invalidated and then read, so the new order
  // has reached the model before it is checked.
  container.invalidate(itemsProvider);
  (void)container.read(itemsProvider);
  EXPECT_EQ(model.get(0).value("name"), "Mocha");
  sub.cancel();
}

// ---- Translation object -----------------------------------------------------------------------

TEST(TrTest, BoundTextsFollowALanguageSwitchWithoutReopeningThePage) {
  // Makes the module's types known so that "import Palvo.Scaffold" resolves. The import path added
  // below is the resource prefix under which Qt places QML modules.
  palvo::qml::register_palvo_app_scaffold();
  ManualClock clock;
  auto container = make_container(clock);
  palvo::testing::QmlHarness harness;
  harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
  // Tr::create() takes its services from the engine, so they are installed before a page can touch
  // the singleton.
  install_app_services(harness.engine(), container);
  // Reading through Tr.lang ties each text to languageChanged; a call on Tr alone would give the
  // binding nothing to follow. An empty default counts as no default, and "missing.key" falls
  // through to its own, with n filled in as 3.
  QQuickItem* root = harness.load(R"(
    import QtQuick
    import Palvo.Scaffold
    Item {
      LayoutMirroring.enabled: Tr.rightToLeft
      property string greeting: Tr.lang.t("greeting", "", {"name": "Mona"})
      property string fallback: Tr.lang.t("missing.key", "Default {{n}}", {"n": 3})
      property bool mirrored: LayoutMirroring.enabled
    })");
  ASSERT_NE(root, nullptr) << harness.errors().toStdString();
  EXPECT_EQ(root->property("greeting").toString(), "Hello Mona");
  EXPECT_EQ(root->property("fallback").toString(), "Default 3");
  EXPECT_FALSE(root->property("mirrored").toBool());
  (void)container->notifier(localeProvider).set("ar");
  // The page is the one loaded before the switch, so a changed text shows that the binding ran
  // again.
  EXPECT_EQ(root->property("greeting").toString(), QString::fromUtf8("مرحبا Mona"));
  EXPECT_TRUE(root->property("mirrored").toBool());
}

TEST(TrTest, AKeyKeptOnlyInPluralFormsTranslatesWithItsCount) {
  palvo::qml::register_palvo_app_scaffold();
  ManualClock clock;
  auto container = make_container(clock);
  std::map<std::string, StringTable> tables;
  // There is no plain "more" key, so a lookup without a count would find nothing. Arabic is left
  // without a "one" form on purpose for the last case below.
  tables["en"] = {{"more_one", "{{count}} more item"}, {"more_other", "{{count}} more"}};
  tables["ar"] = {{"more_zero", "لا مزيد"},
                  {"more_two", "عنصران آخران"},
                  {"more_few", "{{count}} عناصر أخرى"},
                  {"more_many", "{{count}} عنصرًا آخر"},
                  {"more_other", "{{count}} عنصر آخر"}};
  // Replaces the tables from make_container() before the services are installed, so the page sees
  // only these.
  container->override_value(stringsProvider, std::shared_ptr<const Strings>(std::make_shared<Strings>(tables)));
  palvo::testing::QmlHarness harness;
  harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
  install_app_services(harness.engine(), container);
  // Both texts depend on n: one passes it as the count argument, the other among the values.
  // Setting n from the test makes both again.
  QQuickItem* root = harness.load(R"(
    import QtQuick
    import Palvo.Scaffold
    Item {
      property int n: 0
      property string text: Tr.lang.t("more", "{{count}} left", {}, n)
      // A count among the values picks the form too.
      property string fromValues: Tr.lang.t("more", "{{count}} left", {"count": n})
    })");
  ASSERT_NE(root, nullptr) << harness.errors().toStdString();
  struct Case {
    const char* lang;
    int count;
    const char* text;
  };
  // Arabic picks its form by number: 0 zero, 2 two, 3 to 10 few, 11 to 99 many, 100 other. So 5
  // takes "few" and 11 takes "many".
  const Case cases[] = {
      {"en", 1, "1 more item"},    {"en", 5, "5 more"},       {"ar", 0, "لا مزيد"},
      {"ar", 2, "عنصران آخران"},   {"ar", 5, "5 عناصر أخرى"}, {"ar", 11, "11 عنصرًا آخر"},
      {"ar", 100, "100 عنصر آخر"}, {"ar", 1, "1 more item"},  // no Arabic "one": the English form
  };
  for (const auto& c : cases) {
    (void)container->notifier(localeProvider).set(c.lang);
    // Language and count change one after the other, and each makes the texts again; they are
    // compared only once both are in place.
    root->setProperty("n", c.count);
    EXPECT_EQ(root->property("text").toString(), QString::fromUtf8(c.text)) << c.lang << " " << c.count;
    EXPECT_EQ(root->property("fromValues").toString(), QString::fromUtf8(c.text)) << c.lang << " " << c.count;
  }
}

TEST(TrTest, WithoutAContainerTheDefaultsShowInThePlatformLanguage) {
  palvo::qml::register_palvo_app_scaffold();
  palvo::testing::QmlHarness harness;
  harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
  AppServices* services = install_app_services(harness.engine());
  // Set outright so that the result does not depend on the language of the machine running the
  // test.
  services->setFallbackLanguage(QStringLiteral("en"));
  QQuickItem* root = harness.load(R"(
    import QtQuick
    import Palvo.Scaffold
    Item { property string text: Tr.lang.t("greeting", "Hi") ; property string lang: Tr.language })");
  ASSERT_NE(root, nullptr) << harness.errors().toStdString();
  // With no container there are no tables to look in, so t() ends at the default given in the
  // page.
  EXPECT_EQ(root->property("text").toString(), "Hi");
  services->setFallbackLanguage(QStringLiteral("ar"));
  // The fallback language notifies like a real switch does, so the binding follows it even before
  // a container exists.
  EXPECT_EQ(root->property("lang").toString(), "ar");
}

}  // namespace
}  // namespace palvo::app

#include "scaffold_test.moc"

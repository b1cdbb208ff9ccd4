// The screen bases every area builds on: the write routine (invalidation and
// notices even after the screen closed), status derived from watched reads,
// scope and language following, list state remembered per organisation, and
// form saves in steps that resume where they stopped.
#include "palvo/app/i18n/loading.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/edit_list_screen_model.h"
#include "palvo/app/scaffold/export_run.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/scaffold/saved_elsewhere.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"
#include "palvo/app/services/session.h"
#include "palvo/app/services/preferences.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/app/services/write_keys.h"
#include "palvo/app/services/api_provider.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

namespace palvo::app {
namespace {

// A value a test sets, seen by the providers overridden with it.
template <typename T>
class Held final : public Notifier<T> {
 public:
  explicit Held(T initial) : initial_(std::move(initial)) {}
  T build(Ref&) override { return initial_; }
  void set(T v) { this->set_state(std::move(v)); }

 private:
  T initial_;
};
using HeldText = Held<std::optional<std::string>>;

NotifierProvider<HeldText> testOrgProvider("testOrg", [] { return std::make_shared<HeldText>(std::string("o1")); });
NotifierProvider<Held<ScopeState>> testScopeProvider("testScope",
                                                      [] { return std::make_shared<Held<ScopeState>>(ScopeState{}); });
NotifierProvider<Held<std::string>> testLanguageProvider("testLanguage",
                                                          [] { return std::make_shared<Held<std::string>>("en"); });

class TableWords final : public Words {
 public:
  explicit TableWords(std::string language) : language_(std::move(language)) {}
  std::string text(const std::string& key, const std::string& fallback, const Json& args) const override {
    const auto& t = table();
    auto it = t.find(key);
    return fill_placeholders(it == t.end() ? fallback : it->second, args);
  }
  bool exists(const std::string& key) const override { return table().count(key) != 0; }
  std::string language() const override { return language_; }

 private:
  const std::map<std::string, std::string>& table() const {
    static const std::map<std::string, std::string> en = {{"common.savedChanges", "Saved changes"},
                                                          {"common.requiredField", "Required"},
                                                          {"sample.created", "Created {{name}}"},
                                                          {"roles.manager", "Manager"},
                                                          {"forms.keptWorkBack", "What you typed is back"},
                                                          {"common.listSeparator", ", "},
                                                          {"things.name", "Name"},
                                                          {"things.notes", "Notes"},
                                                          {"things.changedElsewhere", "Saved elsewhere ({{fields}} changed)"}};
    static const std::map<std::string, std::string> ar = {{"common.savedChanges", "تم حفظ التغييرات"},
                                                          {"roles.manager", "مدير"}};
    return language_ == "ar" ? ar : en;
  }
  std::string language_;
};

struct RecordingSink final : NoticeSink {
  std::vector<std::pair<NoticeKind, std::string>> seen;
  void notice(NoticeKind kind, const QString& text) override { seen.emplace_back(kind, text.toStdString()); }
};

// The pending reads of a test provider, answered by the test.
std::map<std::string, Promise<int>> pending_reads;
FutureProvider<int> numberProvider("numberProvider", [](Ref& ref) {
  Promise<int> p;
  pending_reads[ref.key()] = p;
  return p.future();
});

struct Rig {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock);
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::vector<std::vector<std::string>> invalidated;
  Subscription bus_sub;

  explicit Rig(std::vector<std::string> caps = {"things.edit"}) {
    pending_reads.clear();
    c->override_with(orgIdProvider, [](Ref& ref) { return ref.watch(testOrgProvider); });
    c->override_with(scopeProvider, [](Ref& ref) { return ref.watch(testScopeProvider); });
    c->override_with(wordsProvider, [](Ref& ref) -> std::shared_ptr<Words> {
      return std::make_shared<TableWords>(ref.watch(testLanguageProvider));
    });
    MyAuthz a;
    a.capabilities = std::move(caps);
    a.user_id = "u1";
    c->override_value(authzProvider, Authz::from(a));
    c->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(sink));
    bus_sub = c->read(realtimeBusProvider)->invalidations().listen(
        [this](const std::vector<std::string>& p) { invalidated.push_back(p); });
  }
  ~Rig() { bus_sub.cancel(); }
  void org(const std::string& id) { c->notifier(testOrgProvider).set(id); }
  void branch(const std::string& id) { ScopeState s;
    s.branch_id = id;
    c->notifier(testScopeProvider).set(s); }
  void language(const std::string& l) { c->notifier(testLanguageProvider).set(l); }
};

class ThingScreen : public ScreenModel {
 public:
  using ScreenModel::ScreenModel;
  int reloads = 0;
  std::optional<int> shown;
  void reload() override {
    ++reloads;
    if (org().empty()) return;
    watch(numberProvider, org() + "/" + branch(), [this](const AsyncValue<int>& v) {
      if (v.has_value()) shown = *v.value;
    });
  }
  void save(Future<int> call, std::function<void(const int&)> then = {}) {
    write<int>(std::move(call), {"/things"}, std::move(then));
  }
  using ScreenModel::write;
  using ScreenModel::write_in_turn;
  using ScreenModel::export_end;
  using ScreenModel::notify_export_failure;
};

// A transport nothing reaches: the test's requests answer from its promises.
class NoTransport final : public ApiTransport {
 public:
  Future<ApiResponse> send(const ApiRequest&) override {
    return Future<ApiResponse>::failed(std::make_exception_ptr(std::logic_error("no transport in this test")));
  }
  Stream<std::string> stream(const ApiRequest&) override { return StreamController<std::string>().stream(); }
};

TEST(ScreenModel, WriteInvalidatesReportsAndThenRunsTheScreensContinuation) {
  Rig rig;
  auto screen = std::make_unique<ThingScreen>();
  screen->attach(rig.c);
  QSignalSpy busy(screen.get(), &ScreenModel::busyChanged);

  Promise<int> ok;
  int continued = 0;
  screen->save(ok.future(), [&](const int& v) { continued = v; });
  EXPECT_TRUE(screen->busy());
  ok.complete(7);
  EXPECT_EQ(rig.invalidated, (std::vector<std::vector<std::string>>{{"/things"}}));
  EXPECT_EQ(rig.sink->seen, (std::vector<std::pair<NoticeKind, std::string>>{{NoticeKind::Success, "Saved changes"}}));
  EXPECT_EQ(continued, 7);
  EXPECT_FALSE(screen->busy());
  EXPECT_EQ(busy.count(), 2);

  // A failure is reported in the user's words and changes nothing.
  rig.invalidated.clear();
  rig.sink->seen.clear();
  Promise<int> refused;
  screen->save(refused.future(), [&](const int&) { continued = -1; });
  refused.fail(std::make_exception_ptr(ApiException(422, std::string("x"), "Name taken")));
  EXPECT_TRUE(rig.invalidated.empty());
  ASSERT_EQ(rig.sink->seen.size(), 1u);
  EXPECT_EQ(rig.sink->seen[0].first, NoticeKind::Error);
  EXPECT_NE(rig.sink->seen[0].second.find("Name taken"), std::string::npos);
  EXPECT_EQ(continued, 7);
}

TEST(ScreenModel, AWriteThatOutlivesItsScreenStillInvalidatesAndReports) {
  Rig rig;
  auto screen = std::make_unique<ThingScreen>();
  screen->attach(rig.c);
  Promise<int> late;
  bool touched = false;
  screen->save(late.future(), [&](const int&) { touched = true; });
  screen.reset();  // the dialog closed while the request was out
  late.complete(1);
  EXPECT_EQ(rig.invalidated, (std::vector<std::vector<std::string>>{{"/things"}}));
  EXPECT_EQ(rig.sink->seen.size(), 1u);
  EXPECT_FALSE(touched);
}

TEST(ScreenModel, AnExportsEndIsToldInTheScreensNoticesOnlyWhileItIsShown) {
  Rig rig;
  const Translator t(load_dash_strings(qt_asset_reader(), {}), "en");
  auto screen = std::make_unique<ThingScreen>();
  screen->attach(rig.c);
  int ended = 0;
  ExportOutcome saved;
  saved.kind = ExportOutcome::Kind::Done;
  saved.rows = 2;
  saved.path = "/tmp/things.xlsx";
  when_export_ends(Future<ExportOutcome>::ready(saved), t, screen->export_end([&] { ++ended; }));
  const auto unavailable = std::make_exception_ptr(ApiException(503, std::string("x"), "Down"));
  when_export_ends(Future<ExportOutcome>::failed(unavailable), t, screen->export_end([&] { ++ended; }));
  screen->notify_export_failure(std::make_exception_ptr(ExportTooLargeError(61'250)), t);
  ASSERT_EQ(rig.sink->seen.size(), 3u);
  EXPECT_EQ(rig.sink->seen[0], std::make_pair(NoticeKind::Success, std::string("Exported 2 rows")));
  EXPECT_EQ(rig.sink->seen[1], std::make_pair(NoticeKind::Error, screen->error_text(unavailable).toStdString()));
  EXPECT_EQ(rig.sink->seen[2].first, NoticeKind::Error);
  EXPECT_NE(rig.sink->seen[2].second.find("61,250"), std::string::npos) << rig.sink->seen[2].second;
  EXPECT_EQ(ended, 2);

  Promise<ExportOutcome> late;
  when_export_ends(late.future(), t, screen->export_end([&] { ++ended; }));
  screen.reset();  // the page closed while the save dialog was open
  late.complete(saved);
  EXPECT_EQ(rig.sink->seen.size(), 3u);
  EXPECT_EQ(ended, 2);
}

TEST(ScreenModel, WritesOfOneRecordGoOutInTurnAndWritesOfOthersSideBySide) {
  Rig rig;
  rig.c->override_value(transportProvider, std::shared_ptr<ApiTransport>(std::make_shared<NoTransport>()));
  auto screen = std::make_unique<ThingScreen>();
  screen->attach(rig.c);
  std::vector<std::string> sent;
  std::map<std::string, Promise<int>> answers;
  const auto request = [&](const std::string& what) {
    return std::function<Future<int>(api::DashboardApi&)>([&sent, &answers, what](api::DashboardApi&) {
      sent.push_back(what);
      return answers[what].future();
    });
  };
  std::vector<int> continued;
  const auto then = [&](const int& v) { continued.push_back(v); };
  screen->write_in_turn<int>("grant:a", request("a1"), {"/things"}, then);
  screen->write_in_turn<int>("grant:b", request("b1"), {"/things"}, then);
  screen->write_in_turn<int>("grant:a", request("a2"), {"/things"}, then);
  EXPECT_EQ(sent, (std::vector<std::string>{"a1", "b1"})) << "the second change of a waits for its first";
  EXPECT_TRUE(screen->busy());

  answers["b1"].complete(1);
  EXPECT_EQ(sent, (std::vector<std::string>{"a1", "b1"})) << "another record's answer does not release a";
  // A refused write is reported, and the record's next write goes out after it.
  answers["a1"].fail(std::make_exception_ptr(ApiException(403, std::string("forbidden"), "Not allowed")));
  EXPECT_EQ(sent, (std::vector<std::string>{"a1", "b1", "a2"}));
  answers["a2"].complete(2);
  EXPECT_EQ(continued, (std::vector<int>{1, 2}));
  EXPECT_FALSE(screen->busy());

  // The screen closes while a write is out and another waits: the waiting one
  // still goes out, and both are reported, without touching the screen.
  screen->write_in_turn<int>("grant:a", request("a3"), {"/things"}, then);
  screen->write_in_turn<int>("grant:a", request("a4"), {"/things"}, then);
  screen.reset();
  answers["a3"].complete(3);
  EXPECT_EQ(sent.back(), "a4");
  answers["a4"].complete(4);
  EXPECT_EQ(continued, (std::vector<int>{1, 2}));
  std::vector<NoticeKind> kinds;
  for (const auto& [kind, text] : rig.sink->seen) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<NoticeKind>{NoticeKind::Success, NoticeKind::Error, NoticeKind::Success,
                                            NoticeKind::Success, NoticeKind::Success}));
  EXPECT_EQ(rig.invalidated.size(), 4u) << "each write that went through invalidated what it changed";
}

TEST(ScreenModel, ARequestThatThrowsWhileMadeIsAFailedWrite) {
  Rig rig;
  ThingScreen screen;
  screen.attach(rig.c);
  screen.write<int>([](api::DashboardApi&) -> Future<int> { throw std::runtime_error("bad body"); }, {"/things"});
  ASSERT_EQ(rig.sink->seen.size(), 1u);
  EXPECT_EQ(rig.sink->seen[0].first, NoticeKind::Error);
  EXPECT_TRUE(rig.invalidated.empty());
  EXPECT_FALSE(screen.busy());
}

TEST(ScreenModel, StatusFollowsTheWatchedReadsOfTheScopeInForce) {
  Rig rig;
  ThingScreen screen;
  screen.attach(rig.c);
  EXPECT_EQ(screen.status(), ViewModel::Status::Loading);
  pending_reads.at("o1/").complete(3);
  EXPECT_EQ(screen.status(), ViewModel::Status::Ready);
  EXPECT_EQ(screen.shown, 3);

  // Another branch: the old read is dropped and the new one loads.
  rig.branch("b2");
  EXPECT_EQ(screen.branch(), "b2");
  EXPECT_EQ(screen.status(), ViewModel::Status::Loading);
  pending_reads.at("o1/b2").fail(std::make_exception_ptr(ApiException(500, std::string("x"), "Boom")));
  rig.clock.run_pending();
  EXPECT_EQ(screen.status(), ViewModel::Status::Error);
  EXPECT_FALSE(screen.errorText().isEmpty());

  // Another organisation; a pinned organisation no longer follows.
  rig.org("o2");
  EXPECT_EQ(screen.org(), "o2");
  screen.setOrgId("pinned");
  rig.org("o3");
  EXPECT_EQ(screen.org(), "pinned");
  EXPECT_TRUE(pending_reads.count("pinned/b2"));
}

TEST(ScreenModel, LanguageAndPermissionsComeFromTheServices) {
  Rig rig({"things.edit"});
  ThingScreen screen;
  screen.attach(rig.c);
  EXPECT_EQ(screen.lang(), "en");
  EXPECT_TRUE(screen.can("things.edit"));
  EXPECT_FALSE(screen.can("things.delete"));
  const int reloads = screen.reloads;
  QSignalSpy language(&screen, &ScreenModel::languageChanged);
  rig.language("ar");
  EXPECT_EQ(screen.lang(), "ar");
  EXPECT_TRUE(screen.rightToLeft());
  EXPECT_EQ(language.count(), 1);
  EXPECT_EQ(screen.reloads, reloads + 1);
  EXPECT_EQ(screen.text("common.savedChanges"), "تم حفظ التغييرات");
  // A key no table has shows itself.
  EXPECT_EQ(screen.text("no.such.key"), "no.such.key");
}

TEST(ScreenModel, ACodeFromTheServiceShowsItsWordsOrElseItself) {
  Rig rig;
  ThingScreen screen;
  EXPECT_EQ(screen.code_text("roles.", "manager"), "manager") << "before attach there are no words";
  screen.attach(rig.c);
  struct Case {
    std::string language, code, shown;
  };
  for (const auto& c : std::vector<Case>{{"en", "manager", "Manager"},
                                         {"ar", "manager", "مدير"},
                                         {"en", "night_auditor", "night_auditor"},
                                         {"ar", "night_auditor", "night_auditor"},
                                         {"en", "", ""}}) {
    rig.language(c.language);
    EXPECT_EQ(screen.code_text("roles.", c.code), c.shown) << c.language << " " << c.code;
    EXPECT_EQ(screen.qcode_text("roles.", c.code).toStdString(), c.shown);
  }
}

// A value at hand for each key (its number): read at once, as a warm cache is.
Provider<int> warmNumberProvider("warmNumberProvider", [](Ref& ref) { return std::stoi(ref.key()); });

// A screen over three reads that answer at once, which reads again whenever
// the user's permissions change (as the team screens do).
class WarmScreen : public ScreenModel {
  Q_OBJECT

 public:
  WarmScreen() {
    connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
  }
  std::vector<std::string> reloaded_for;  // the organisation of each reload
  std::vector<int> values;
  int sum_when_told = -1;  // what the screen held when it last said it changed
  std::vector<int> built;  // the sum of the values at each build of what it shows
  void reload() override {
    reloaded_for.push_back(org());
    values.assign(3, 0);
    for (int i = 0; i < 3; ++i) {
      follow(warmNumberProvider, std::to_string(i + 1), [this, i](const int& v) {
        values[static_cast<size_t>(i)] = v;
        build_after_reads(&WarmScreen::build);
        emit_once_read(&WarmScreen::shownChanged);
      });
    }
  }
  void build() { built.push_back(values[0] + values[1] + values[2]); }
  void changed_now() {
    build_after_reads(&WarmScreen::build);
    emit_once_read(&WarmScreen::shownChanged);
  }

 signals:
  void shownChanged();
};

TEST(ScreenModel, AScreenOverReadsAtHandReadsOnceForItsScopeAndIsToldOnce) {
  Rig rig;
  WarmScreen screen;
  QSignalSpy shown(&screen, &WarmScreen::shownChanged);
  QObject::connect(&screen, &WarmScreen::shownChanged, &screen, [&] {
    screen.sum_when_told = screen.values[0] + screen.values[1] + screen.values[2];
  });
  screen.attach(rig.c);
  // One reload, with the organisation in force (not one per permission told
  // before the scope is known), and one change told, with every value in;
  // what it shows built once, from every value, before it is told.
  EXPECT_EQ(screen.reloaded_for, std::vector<std::string>{"o1"});
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(screen.sum_when_told, 6);
  EXPECT_EQ(screen.built, std::vector<int>{6});

  // Another branch: the reads are made again and the screen built and told once more.
  rig.branch("b2");
  EXPECT_EQ(screen.reloaded_for.size(), 2u);
  EXPECT_EQ(shown.count(), 2);
  EXPECT_EQ(screen.built, (std::vector<int>{6, 6}));

  // Outside a reload a change is built and told at once.
  screen.changed_now();
  EXPECT_EQ(shown.count(), 3);
  EXPECT_EQ(screen.built, (std::vector<int>{6, 6, 6}));
}

class ThingList : public ListScreenModel {
 public:
  ThingList()
      : ListScreenModel("things.list", {{"kind", "", {"a", "b"}}, {"till", "", {}, true}}, {"id", "name"}, "id") {}
  std::vector<std::string> keys;
  void reload() override {
    keys.push_back(org() + "|" + search_text() + "|" + filter_value("kind").value_or("-") + "|" +
                   filter_value("till").value_or("-") + "|" + std::to_string(page()));
    show_page({QVariantMap{{"id", "1"}, {"name", "One"}}}, 30, 2);
  }
};

TEST(ListScreenModel, SearchAndFiltersGoBackToTheFirstPageAndAreRememberedPerOrganisation) {
  Rig rig;
  {
    ThingList list;
    list.attach(rig.c);
    EXPECT_EQ(list.keys.back(), "o1||-|-|0");
    EXPECT_EQ(list.rows()->count(), 1);
    EXPECT_EQ(list.total(), 30);
    list.setPage(1);
    list.setSearch("  latte ");
    EXPECT_EQ(list.keys.back(), "o1|latte|-|-|0");
    list.setPage(1);
    list.setFilter("kind", "z");  // not one of its values
    EXPECT_EQ(list.filter("kind"), "");
    list.setFilter("kind", "b");
    list.setFilter("till", "t9");
    list.setPage(1);
    EXPECT_EQ(list.keys.back(), "o1|latte|b|t9|1");
  }
  {
    // Back on the page: as it was left.
    ThingList again;
    again.attach(rig.c);
    EXPECT_EQ(again.keys.back(), "o1|latte|b|t9|1");
    // Another branch drops the branch-bound filter only.
    rig.branch("b2");
    EXPECT_EQ(again.filter("till"), "");
    EXPECT_EQ(again.filter("kind"), "b");
    // Another organisation starts from the defaults.
    rig.org("o2");
    EXPECT_EQ(again.keys.back(), "o2||-|-|0");
  }
}

// A list that lets go of a filter its data does not have, from an answer
// that comes while its reads are being made (a cached one): the reads are
// made again for the list as it now stands, not left on the dropped filter.
class GroupedThings : public ListScreenModel {
 public:
  GroupedThings() : ListScreenModel("", {{"group", ""}}, {"id"}, "id") {}
  std::vector<std::string> read_for;
  void reload() override {
    read_for.push_back(filter_value("group").value_or("-"));
    if (filter_value("group") == std::optional<std::string>("gone")) drop_filter("group");
  }
};

TEST(ListScreenModel, AFilterDroppedWhileItsReadsAreMadeIsReadAgainWithout) {
  Rig rig;
  GroupedThings list;
  list.attach(rig.c);
  list.setFilter("group", "gone");
  EXPECT_EQ(list.filter("group"), "");
  EXPECT_EQ(list.read_for, (std::vector<std::string>{"-", "gone", "-"}));
  // Choosing the same "All" again changes nothing.
  list.setFilter("group", "");
  EXPECT_EQ(list.read_for.size(), 3u);
}

class ThingForm : public FormModel {
 public:
  using FormModel::FormModel;
  using FormModel::forget_copy;
  using FormModel::fresher_copy;
  std::optional<std::string> created;
  std::vector<std::string> sent;
  std::map<std::string, Promise<Done>> calls;
  int done = 0;
  std::string name;

  void save() {
    if (!require("name", name)) return;
    std::vector<Step> steps;
    if (created) {
      steps.push_back({"basics", [this] { return call("basics:" + *created); }, {"/things"}});
    } else {
      steps.push_back({"create", [this] {
                         // The answer may come after the form closed.
                         return call("create").then([this, g = guard()](const Done&) {
                           if (g.alive()) created = "t1";
                           return Done{};
                         });
                       },
                       {"/things"}});
    }
    steps.push_back({"sizes", [this] { return call("sizes:" + *created); }, {"/sizes"}});
    steps.push_back({"image", [this] { return call("image:" + *created); }, {"/images"}});
    run_steps(std::move(steps), [this] {
      ++done;
      created.reset();
    });
  }
  void edit(const std::string& v) {
    name = v;
    mark_edited();
  }
  // A change that answers the field's own error.
  void type_name(const std::string& v) {
    name = v;
    mark_edited("name");
  }
  void discard_entries() override {
    name.clear();
    created.reset();
  }
  Future<Done> call(const std::string& what) {
    sent.push_back(what);
    Promise<Done> p;
    calls[what] = p;
    return p.future();
  }
};

// A list whose dialog the address opens; it opens whatever "edit" holds.
class EditedThings : public EditListScreenModel {
 public:
  EditedThings() : EditListScreenModel("/things?sort=name", "", {}, {"id"}, "id") {}
  std::string opens;
  std::vector<std::string> seen;
  void reload() override {}
  void sync_edit() override {
    opens = edit_param().value_or("-");
    seen.push_back(opens);
  }
  using EditListScreenModel::close_edit;
  using EditListScreenModel::page_span;
  using EditListScreenModel::records_changed;
  using EditListScreenModel::set_edit;
};

TEST(EditListScreenModel, TheAddressOpensTheDialogAndKeepsItsOtherParameters) {
  Rig rig;
  std::vector<std::string> went;
  rig.c->notifier(routerLocationProvider).set_navigator(&went, [&](const std::string& to) {
    went.push_back(to);
    rig.c->notifier(routerLocationProvider).set(to);
  });
  EditedThings list;
  list.set_edit("new");  // not attached: nothing moves
  EXPECT_TRUE(went.empty());
  list.attach(rig.c);
  list.set_edit("new");
  list.set_edit("d7");
  list.close_edit();
  list.close_edit();  // already gone from the address: nothing moves
  EXPECT_EQ(went, (std::vector<std::string>{"/things?sort=name&edit=new", "/things?sort=name&edit=d7", "/things?sort=name"}));
  EXPECT_EQ(list.seen, (std::vector<std::string>{"-", "new", "d7", "-"}));

  // With no router the screen follows the value it set.
  rig.c->notifier(routerLocationProvider).clear_navigator(&went);
  list.set_edit("d9");
  EXPECT_EQ(list.opens, "d9");
  EXPECT_EQ(went.size(), 3u);
}

TEST(ListScreenModel, APageSpanHoldsAPagePastTheEndToTheLast) {
  Rig rig;
  EditedThings list;
  list.attach(rig.c);
  struct Case {
    size_t count;
    int page;
    size_t first, last;
    int64_t pages;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0, 0, 1}, {10, 0, 0, 10, 1}, {11, 1, 10, 11, 2}, {25, 7, 20, 25, 3}}) {
    list.setPage(c.page);
    const auto span = list.page_span(c.count, 10);
    EXPECT_EQ(span.first, c.first) << c.count << " at page " << c.page;
    EXPECT_EQ(span.last, c.last) << c.count << " at page " << c.page;
    EXPECT_EQ(span.pages, c.pages) << c.count << " at page " << c.page;
  }
}

// A stored record as the forms' lists hold them.
struct Kept {
  std::string id;
  std::string name;
  Json to_json() const { return Json::object().add("id", id).add("name", name); }
};

TEST(ListScreenModel, RecordsChangeOnlyFromTheSecondListOnAndOnlyWhenTheyDiffer) {
  EditedThings list;
  const std::vector<Kept> one = {{"a", "Latte"}};
  EXPECT_FALSE(list.records_changed(one));
  EXPECT_FALSE(list.records_changed(one));
  EXPECT_TRUE(list.records_changed(std::vector<Kept>{{"a", "Flat white"}}));
  EXPECT_TRUE(list.records_changed(std::vector<Kept>{}));
  EXPECT_FALSE(list.records_changed(std::vector<Kept>{}));
}

TEST(FormModel, OnlyAStoredCopyUnlikeTheOneLastTakenRefillsTheForm) {
  ThingForm form;
  const std::vector<Kept> first = {{"a", "Latte"}, {"b", "Mocha"}};
  const Kept* taken = form.fresher_copy(first, "b");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken, &first[1]);
  EXPECT_EQ(form.fresher_copy(first, "b"), nullptr);  // the same copy again
  EXPECT_EQ(form.fresher_copy(std::vector<Kept>{{"a", "Latte"}, {"b", "Mocha"}}, "b"), nullptr);
  const std::vector<Kept> renamed = {{"b", "Flat white"}};
  EXPECT_NE(form.fresher_copy(renamed, "b"), nullptr);
  EXPECT_EQ(form.fresher_copy(renamed, "c"), nullptr);  // not in the list
  form.forget_copy();  // another record opened: the same copy is new to it
  EXPECT_NE(form.fresher_copy(renamed, "b"), nullptr);
}

TEST(FormModel, AFailedStepIsResumedWithWhatEarlierStepsCreated) {
  Rig rig;
  ThingForm form;
  form.attach(rig.c);
  form.save();
  EXPECT_EQ(form.errorOf("name"), "Required");
  form.edit("Latte");
  form.save();
  form.calls.at("create").complete(Done{});
  form.calls.at("sizes:t1").fail(std::make_exception_ptr(ApiException(500, std::string("x"), "Boom")));
  EXPECT_FALSE(form.saving());
  EXPECT_EQ(form.resume_step(), "sizes");
  // What was written is shown; the failure is reported.
  EXPECT_EQ(rig.invalidated, (std::vector<std::vector<std::string>>{{"/things"}}));
  ASSERT_EQ(rig.sink->seen.size(), 1u);
  EXPECT_EQ(rig.sink->seen[0].first, NoticeKind::Error);

  // Saved again untouched: from the failed step, with the item already made.
  form.save();
  form.calls.at("sizes:t1").complete(Done{});
  form.calls.at("image:t1").complete(Done{});
  EXPECT_EQ(form.sent, (std::vector<std::string>{"create", "sizes:t1", "sizes:t1", "image:t1"}));
  EXPECT_EQ(form.done, 1);
  EXPECT_EQ(rig.sink->seen.back(), (std::pair<NoticeKind, std::string>{NoticeKind::Success, "Saved changes"}));
  EXPECT_EQ(form.resume_step(), "");
}

// Typing in a field takes its error away; a discarded form (its dialog
// closed, however) opens again with no entry, error, edited mark or resume
// point, so its next save starts from the first step.
TEST(FormModel, TypingAnswersAFieldsErrorAndADiscardedFormStartsAfresh) {
  Rig rig;
  ThingForm form;
  form.attach(rig.c);
  form.save();
  EXPECT_EQ(form.errorOf("name"), "Required");
  form.type_name("L");
  EXPECT_EQ(form.errorOf("name"), "");
  EXPECT_TRUE(form.errors().isEmpty());

  form.save();
  form.calls.at("create").complete(Done{});
  form.calls.at("sizes:t1").fail(std::make_exception_ptr(ApiException(500, std::string("x"), "Boom")));
  ASSERT_EQ(form.resume_step(), "sizes");
  form.type_name("");
  form.save();  // refused again
  ASSERT_FALSE(form.errors().isEmpty());
  form.discard();
  EXPECT_EQ(form.name, "");
  EXPECT_FALSE(form.created.has_value());
  EXPECT_TRUE(form.errors().isEmpty());
  EXPECT_FALSE(form.edited());
  EXPECT_EQ(form.resume_step(), "");
  form.type_name("Mocha");
  form.save();
  EXPECT_EQ(form.sent.back(), "create");

  // Closed while the save runs: the steps still to go send what was entered,
  // and the form is discarded once the save has ended.
  form.discard();
  EXPECT_EQ(form.name, "Mocha");
  form.calls.at("create").complete(Done{});
  form.calls.at("sizes:t1").complete(Done{});
  EXPECT_EQ(form.name, "Mocha");
  form.calls.at("image:t1").complete(Done{});
  EXPECT_EQ(form.done, 1);
  EXPECT_EQ(form.name, "");
  EXPECT_FALSE(form.edited());
}

TEST(FormModel, AnEditAfterAFailureRunsEveryStepAgainOnTheItemMade) {
  Rig rig;
  ThingForm form;
  form.attach(rig.c);
  form.edit("Latte");
  form.save();
  form.calls.at("create").complete(Done{});
  form.calls.at("sizes:t1").complete(Done{});
  form.calls.at("image:t1").fail(std::make_exception_ptr(ApiException(500, std::string("x"), "Boom")));
  form.edit("Rose Latte");
  form.save();
  EXPECT_EQ(form.sent.back(), "basics:t1");
}

TEST(FormModel, AFormClosedMidSaveInvalidatesWhatWasWrittenAndSendsNoMore) {
  Rig rig;
  auto form = std::make_unique<ThingForm>();
  form->attach(rig.c);
  form->edit("Latte");
  form->save();
  auto create = form->calls.at("create");
  EXPECT_EQ(form->sent.size(), 1u);
  form.reset();
  create.complete(Done{});
  EXPECT_EQ(rig.invalidated, (std::vector<std::vector<std::string>>{{"/things"}}));
  EXPECT_TRUE(rig.sink->seen.empty());
}

// A save whose steps hold what they need themselves: closing the form sends the
// rest of them all the same, up to a step that needs the form or a failure.
class HeldForm : public FormModel {
 public:
  using FormModel::FormModel;
  // Outlives the form, so kept by the test.
  std::shared_ptr<std::map<std::string, Promise<Done>>> calls = std::make_shared<std::map<std::string, Promise<Done>>>();

  void save(bool last_needs_form) {
    std::vector<Step> steps;
    for (const char* name : {"create", "sizes", "image"}) {
      const bool outlives = !(last_needs_form && std::string(name) == "image");
      steps.push_back({name,
                       [calls = calls, name] {
                         Promise<Done> p;
                         (*calls)[name] = p;
                         return p.future();
                       },
                       {std::string("/") + name}, outlives});
    }
    run_steps(std::move(steps), [] {});
  }
};

TEST(FormModel, StepsThatHoldTheirOwnValuesGoOnAfterTheFormCloses) {
  struct Case {
    const char* what;
    bool last_needs_form;
    bool sizes_fail;
    std::vector<std::string> sent;
    std::vector<std::string> invalidated;
    std::optional<NoticeKind> notice;
  };
  const std::vector<Case> cases = {
      {"every step goes on", false, false, {"create", "image", "sizes"}, {"/create", "/sizes", "/image"},
       NoticeKind::Success},
      {"a step that needs the form is not sent", true, false, {"create", "sizes"}, {"/create", "/sizes"}, std::nullopt},
      {"a failure stops the rest", false, true, {"create", "sizes"}, {"/create"}, NoticeKind::Error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    auto form = std::make_unique<HeldForm>();
    form->attach(rig.c);
    form->save(c.last_needs_form);
    auto calls = form->calls;
    form.reset();
    calls->at("create").complete(Done{});
    if (c.sizes_fail) {
      calls->at("sizes").fail(std::make_exception_ptr(ApiException(500, std::string("x"), "Boom")));
    } else {
      calls->at("sizes").complete(Done{});
    }
    if (calls->count("image")) calls->at("image").complete(Done{});
    std::vector<std::string> sent;
    for (const auto& [name, p] : *calls) sent.push_back(name);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(rig.invalidated, (std::vector<std::vector<std::string>>{c.invalidated}));
    if (c.notice) {
      ASSERT_EQ(rig.sink->seen.size(), 1u);
      EXPECT_EQ(rig.sink->seen[0].first, *c.notice);
    } else {
      EXPECT_TRUE(rig.sink->seen.empty());
    }
  }
}

// The transport a save's requests reach, behind the chain's key: each
// request waits for the test's answer.
class HeldAnswers final : public ApiTransport {
 public:
  std::vector<ApiRequest> sent;
  std::vector<Promise<ApiResponse>> answers;
  Future<ApiResponse> send(const ApiRequest& request) override {
    sent.push_back(request);
    answers.emplace_back();
    return answers.back().future();
  }
  Stream<std::string> stream(const ApiRequest&) override { return StreamController<std::string>().stream(); }
  std::string key(size_t i) const {
    const std::string* k = sent.at(i).headers.find(kIdempotencyHeader);
    return k ? *k : std::string();
  }
};

// A form whose save sends its name, and a screen that sends one write.
class KeyedForm : public FormModel {
 public:
  using FormModel::FormModel;
  std::string name = "Latte";
  void save() {
    run_steps({{"create", [this] { return send(name); }, {"/things"}}}, [] {}, WriteNotice::none());
  }
  void edit(const std::string& v) {
    name = v;
    mark_edited("name");
  }
  Future<Done> send(const std::string& what) {
    Json body = Json::object();
    body.add("name", what);
    return container()->read(transportProvider)->send(ApiRequest{"POST", "/things", {}, body, {}, {}}).then([](const ApiResponse&) {
      return Done{};
    });
  }
};

// A save whose answer never came is sent again under the same key, also once
// its values were mended (it is the same save, and the service refuses the
// key with another body if the first went through); a save that ended
// otherwise, or a form closed meanwhile, starts with a new key. A screen's
// writes share a key only when they are the same write.
TEST(FormModel, ASaveWhoseAnswerNeverCameGoesAgainUnderItsKey) {
  Rig rig;
  auto held = std::make_shared<HeldAnswers>();
  rig.c->override_value(transportProvider, std::shared_ptr<ApiTransport>(std::make_shared<KeyedWrites>(held)));
  KeyedForm form;
  form.attach(rig.c);
  const auto unconfirmed = [] {
    return std::make_exception_ptr(ApiException(0, std::string(kUnconfirmedWriteCode), "Couldn't confirm"));
  };
  const auto created = [] { return ApiResponse{201, {}, "{}"}; };

  form.save();
  held->answers.back().fail(unconfirmed());
  form.save();  // as it was
  held->answers.back().fail(unconfirmed());
  form.edit("Rose Latte");
  form.save();  // mended
  held->answers.back().complete(created());
  form.save();  // the next save
  held->answers.back().fail(std::make_exception_ptr(ApiException(409, std::string("TAKEN"), "Taken")));
  form.save();  // after a refusal
  held->answers.back().fail(unconfirmed());
  form.discard();
  form.save();  // the form opened again
  held->answers.back().complete(created());
  ASSERT_EQ(held->sent.size(), 6u);
  EXPECT_FALSE(held->key(0).empty());
  EXPECT_EQ(held->key(1), held->key(0));
  EXPECT_EQ(held->key(2), held->key(0));
  EXPECT_NE(held->key(3), held->key(0));
  EXPECT_NE(held->key(4), held->key(3));
  EXPECT_NE(held->key(5), held->key(4));

  ThingScreen screen;
  screen.attach(rig.c);
  const auto screen_write = [&](const std::string& name) {
    screen.write<ApiResponse>(
        [&rig, name](api::DashboardApi&) {
          Json body = Json::object();
          body.add("name", name);
          return rig.c->read(transportProvider)->send(ApiRequest{"POST", "/things", {}, body, {}, {}});
        },
        {}, {}, WriteNotice::none());
  };
  screen_write("a");
  held->answers.back().fail(unconfirmed());
  screen_write("b");
  held->answers.back().complete(created());
  screen_write("a");
  held->answers.back().complete(created());
  ASSERT_EQ(held->sent.size(), 9u);
  EXPECT_NE(held->key(7), held->key(6)) << "another write";
  EXPECT_EQ(held->key(8), held->key(6)) << "the same write again";
}

// A form opened for a record: its name comes from the record, and a PIN.
class KeptForm : public FormModel {
  Q_OBJECT
  Q_PROPERTY(QString recordId READ recordId WRITE setRecordId NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY changed)

 public:
  using FormModel::FormModel;
  QString recordId() const { return record_; }
  QString name() const { return name_; }
  QString pin() const { return pin_; }
  void setRecordId(const QString& id) {
    record_ = id;
    name_ = "Name of " + id;  // as its read fills it
    emit changed();
  }
  void setName(const QString& v) {
    name_ = v;
    mark_edited("name");
    emit changed();
  }
  void setPin(const QString& v) {
    pin_ = v;
    mark_edited("pin");
    emit changed();
  }

 signals:
  void changed();

 private:
  QString record_, name_, pin_;
};

// The service ends the session while a form holds typed values: the same
// person, signing in again in this run, finds them back in the same form
// opened for the same record (a PIN never), and is told; another record's
// form, another person, or a sign-out the person asked for keep nothing.
TEST(FormModel, TypedWorkComesBackAfterTheSignInASignOutOfTheServiceForced) {
  struct Case {
    const char* what;
    bool forced;
    const char* signs_in;
    const char* reopened_for;
    bool back;
  };
  const Case cases[] = {
      {"the same form again", true, "mona", "r1", true},
      {"another record's form", true, "mona", "r2", false},
      {"another person", true, "karim", "r1", false},
      {"a sign-out asked for", false, "mona", "r1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    auto gateway = std::make_shared<testing::FakeGateway>();
    rig.c->override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(gateway));
    rig.c->override_value(preferencesProvider,
                          std::shared_ptr<PreferencesGateway>(std::make_shared<testing::MemoryPreferences>()));
    auto& session = rig.c->notifier(sessionProvider);
    session.sign_in("mona", "pw");
    auto form = std::make_unique<KeptForm>();
    form->setRecordId("r1");
    form->attach(rig.c);
    form->setName("Rose Latte");
    form->setPin("1234");
    if (c.forced) {
      session.handle_unauthorized();
    } else {
      session.sign_out();
    }
    ASSERT_FALSE(rig.c->read(currentSessionProvider));
    form.reset();  // the page goes with the session

    session.sign_in(c.signs_in, "pw");
    KeptForm again;
    again.setRecordId(c.reopened_for);
    again.attach(rig.c);
    QCoreApplication::processEvents();  // once the form's own opening has run
    EXPECT_EQ(again.name() == "Rose Latte", c.back);
    EXPECT_EQ(again.edited(), c.back);
    EXPECT_TRUE(again.pin().isEmpty()) << "a PIN is never kept";
    const bool told = std::any_of(rig.sink->seen.begin(), rig.sink->seen.end(),
                                  [](const auto& n) { return n.second == "What you typed is back"; });
    EXPECT_EQ(told, c.back);
  }
}

// The form filled after it opened (its read answering later) is the same form.
TEST(FormModel, TypedWorkComesBackOnceTheFormIsFilledAsBefore) {
  Rig rig;
  rig.c->override_value(sessionGatewayProvider, std::shared_ptr<SessionGateway>(std::make_shared<testing::FakeGateway>()));
  rig.c->override_value(preferencesProvider,
                        std::shared_ptr<PreferencesGateway>(std::make_shared<testing::MemoryPreferences>()));
  auto& session = rig.c->notifier(sessionProvider);
  session.sign_in("mona", "pw");
  {
    KeptForm form;
    form.setRecordId("r1");
    form.attach(rig.c);
    form.setName("Rose Latte");
    session.handle_unauthorized();
  }
  session.sign_in("mona", "pw");
  KeptForm again;
  again.attach(rig.c);
  QCoreApplication::processEvents();
  EXPECT_EQ(again.name(), "");
  again.setRecordId("r1");
  QCoreApplication::processEvents();
  EXPECT_EQ(again.name(), "Rose Latte");
}

// A form filled again from a newer copy while nothing was typed shows it, and
// says so at each field it changed, for as long as the form stands open.
TEST(RecordBasis, ANewerCopyTakenWhileNothingWasTypedIsSaidAtEachFieldItChanged) {
  RecordBasis basis;
  basis.fill({{"name", "Dina"}, {"notes", ""}});
  EXPECT_TRUE(basis.changed_here().isEmpty()) << "the first fill is what the person sees";
  basis.fill({{"name", "Dina"}, {"notes", ""}});
  EXPECT_TRUE(basis.changed_here().isEmpty()) << "the same copy again changes nothing";
  basis.fill({{"name", "Dina"}, {"notes", "Head Waiter"}});
  EXPECT_EQ(basis.changed_here(), QStringList{"notes"});
  EXPECT_EQ(basis.fields().at("notes"), "Head Waiter");
  basis.fill({{"name", "Dina"}, {"notes", "Chief"}});
  EXPECT_EQ(basis.changed_here(), QStringList{"notes"});
  // Set back to what the person first saw: nothing changed under them after all.
  basis.fill({{"name", "Dina"}, {"notes", ""}});
  EXPECT_TRUE(basis.changed_here().isEmpty());
  basis.fill({{"name", "Dina S."}, {"notes", ""}});
  EXPECT_EQ(basis.changed_here(), QStringList{"name"});
  // Another opening starts afresh.
  basis.clear();
  basis.fill({{"name", "Omar"}, {"notes", ""}});
  EXPECT_TRUE(basis.changed_here().isEmpty());
}

// What the scaffold's check lets reach the service: a save over another
// person's value of a field is held back once, naming it, whether the other
// saved before the person typed (and the form showed it) or after; a save of
// another field over a copy the form already shows goes.
TEST(RecordBasis, ASaveOverAnothersValueOfTheSameFieldIsHeldBackOnceNamingIt) {
  Rig rig;
  ThingScreen screen;
  screen.attach(rig.c);
  const std::vector<NamedField> labels = {{"name", "things.name"}, {"notes", "things.notes"}};
  struct Case {
    const char* what;
    FormFields opened;
    std::optional<FormFields> newer;  // a newer copy the form took before anything was typed
    FormFields shown;                 // the form as the person saves it
    FormFields now;                   // the service's copy as the save reads it
    bool held;
    const char* words;
    FormFields take;
    QStringList marked;
  };
  const FormFields opened = {{"name", "Waiter"}, {"notes", ""}};
  const std::vector<Case> cases = {
      {"the newer copy changed the field the person then typed over", opened,
       FormFields{{"name", "Head Waiter"}, {"notes", ""}}, {{"name", "Senior Waiter"}, {"notes", ""}},
       {{"name", "Head Waiter"}, {"notes", ""}}, true, "Saved elsewhere (Name changed)", {}, {"name"}},
      {"typed back to what the person first saw over the newer copy: kept, not taken back", opened,
       FormFields{{"name", "Head Waiter"}, {"notes", ""}}, {{"name", "Waiter"}, {"notes", ""}},
       {{"name", "Head Waiter"}, {"notes", ""}}, true, "Saved elsewhere (Name changed)", {}, {"name"}},
      {"the newer copy changed another field, shown as the person typed", opened,
       FormFields{{"name", "Waiter"}, {"notes", "Nights"}}, {{"name", "Senior Waiter"}, {"notes", "Nights"}},
       {{"name", "Waiter"}, {"notes", "Nights"}}, false, "", {}, {"notes"}},
      {"typed first, the other saved the same field", opened, std::nullopt, {{"name", "Senior Waiter"}, {"notes", ""}},
       {{"name", "Head Waiter"}, {"notes", ""}}, true, "Saved elsewhere (Name changed)", {}, {"name"}},
      {"typed first, the other saved another field", opened, std::nullopt, {{"name", "Senior Waiter"}, {"notes", ""}},
       {{"name", "Waiter"}, {"notes", "Nights"}}, true, "Saved elsewhere (Notes changed)", {{"notes", "Nights"}},
       {"notes"}},
      {"nobody else saved", opened, std::nullopt, {{"name", "Senior Waiter"}, {"notes", ""}}, opened, false, "", {}, {}},
      {"the person's own save already there (its answer never came)", opened,
       FormFields{{"name", "Head Waiter"}, {"notes", ""}}, {{"name", "Head Waiter"}, {"notes", "Nights"}},
       {{"name", "Head Waiter"}, {"notes", "Nights"}}, false, "", {}, {"name"}},
  };
  for (const Case& c : cases) {
    RecordBasis basis;
    basis.fill(c.opened);
    if (c.newer) basis.fill(*c.newer);
    const bool held = moved_elsewhere(c.now, basis.judged(c.shown), basis.changes(c.shown));
    EXPECT_EQ(held, c.held) << c.what;
    if (held) {
      const SavedMeanwhile took = basis.held_back(screen, labels, "things.changedElsewhere", c.now, c.shown);
      EXPECT_EQ(took.words.toStdString(), c.words) << c.what;
      EXPECT_EQ(took.take, c.take) << c.what;
      EXPECT_EQ(basis.fields(), c.now) << c.what;
      // Said once: saved again over the same copy, the person's value goes.
      FormFields shown = c.shown;
      for (const auto& [key, value] : took.take) shown[key] = value;
      EXPECT_FALSE(moved_elsewhere(c.now, basis.judged(shown), basis.changes(shown))) << c.what;
    }
    EXPECT_EQ(basis.changed_here(), c.marked) << c.what;
  }
}

TEST(BilingualName, SendsArabicOnlyWhenThereIsSomeAndShowsItInArabic) {
  EXPECT_FALSE((BilingualName{"Latte", ""}.translations()));
  const auto t = BilingualName{"Latte", "لاتيه"}.translations();
  ASSERT_TRUE(t);
  EXPECT_EQ(json::write(*t), R"({"ar":"لاتيه"})");
  Json tr = Json::object();
  tr.add("ar", "لاتيه");
  const auto n = BilingualName::of("Latte", &tr);
  EXPECT_EQ(n.shown("ar"), "لاتيه");
  EXPECT_EQ(n.shown("en"), "Latte");
  EXPECT_EQ(BilingualName::of("Latte", nullptr).shown("ar"), "Latte");
}

}  // namespace
}  // namespace palvo::app

#include "screen_bases_test.moc"

// The setup wizard over the team demo: it opens on the first step not done,
// moves only when asked, pins a branch and moves on to the next, accepts the
// suggested rules; and the page rendered offscreen in both themes and languages.
#include "setup/setup_wizard_model.h"
#include "team_world.h"

#include "palvo/app/services/providers.h"

#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

namespace palvo::app::team {
namespace {

using testing::TeamWorld;

// The shifts and the attendance rules are served here until their own demo
// groups exist: one morning shift, and rules never saved with a suggested ladder.
void serve_shifts_and_rules(TeamWorld& w, bool with_shift) {
  auto settings = std::make_shared<Json>(json::parse(
      R"({"absence_deduction_days":1,"advance_cap_percent":50,"auto_checkout_buffer_minutes":60,"cover_pay_mode":"minute_rate",)"
      R"("created_at":"2026-01-01T00:00:00Z","default_overtime_multiplier":1.5,"excused_time_paid_default":false,)"
      R"("gender_mode":"off","half_day_leave_counts":"half_shift","holiday_multiplier":2,"id":"s","late_deduction_tiers":[],)"
      R"("suggested_tiers":[{"from_minutes":15,"to_minutes":30,"kind":"minutes","value":30},)"
      R"({"from_minutes":31,"to_minutes":null,"kind":"day_fraction","value":0.25}],)"
      R"("limit_day_hours":12,"limit_overtime_day_hours":4,"limit_presence_hours":14,"limit_rest_hours":11,)"
      R"("limit_week_hours":60,"night_end":"06:00:00","night_start":"22:00:00","orders_per_staff":20,"org_id":"o",)"
      R"("overtime_day_multiplier":1.5,"overtime_mode":"off","overtime_night_multiplier":2,"period_start_day":1,)"
      R"("require_geofence":false,"updated_at":"2026-01-01T00:00:00Z","working_days_per_month":26})").value());
  auto put_bodies = std::make_shared<std::vector<Json>>();
  w.server->on("GET", "/staff/attendance/settings", [settings](mock::MockRequest&) { return mock::MockResponse::ok(*settings); });
  w.server->on("PUT", "/staff/attendance/settings", [settings](mock::MockRequest& r) {
    Json saved = *settings;
    if (r.body && r.body->is_object())
      for (const auto& [k, v] : r.body->members()) mock::set_member(saved, k, v);
    mock::set_member(saved, "rules_saved_at", Json("2026-10-08T07:00:00Z"));
    *settings = saved;
    return mock::MockResponse::ok(saved);
  });
  const std::string shifts = with_shift
      ? R"([{"id":"ws1","org_id":"o","name":"Morning","start_time":"07:00:00","end_time":"15:00:00","is_active":true,)"
        R"("valid_days":[0,1,2,3,4,6],"break_minutes":0,"checkin_window_minutes":30,"created_at":"2026-01-01T00:00:00Z",)"
        R"("crosses_midnight":false,"grace_minutes":10,"overtime_multiplier":1.5,"overtime_threshold_minutes":0,)"
        R"("paid_break":false,"updated_at":"2026-01-01T00:00:00Z"},)"
        R"({"id":"ws2","org_id":"o","name":"Night","start_time":"22:00:00","end_time":"06:00:00","is_active":true,)"
        R"("valid_days":[0,1,2,3,4,5,6],"break_minutes":0,"checkin_window_minutes":30,"created_at":"2026-01-01T00:00:00Z",)"
        R"("crosses_midnight":true,"grace_minutes":10,"overtime_multiplier":1.5,"overtime_threshold_minutes":0,)"
        R"("paid_break":false,"updated_at":"2026-01-01T00:00:00Z"}])"
      : "[]";
  auto list = std::make_shared<Json>(json::parse(shifts).value());
  w.server->on("GET", "/staff/work-shifts", [list](mock::MockRequest&) { return mock::MockResponse::ok(*list); });
}

// Two branches lose their check-in radius, so they need a pin again.
void unpin_two(TeamWorld& w) {
  for (const std::string& id : {mock::SeedIds::zamalek(), mock::SeedIds::maadi()})
    w.db->table("branches").update(id, Json::object().add("geo_radius_meters", 0));
}

TEST(SetupWizard, OpensOnTheFirstOpenStepAndMovesOnlyWhenAsked) {
  TeamWorld w;
  serve_shifts_and_rules(w, true);
  unpin_two(w);
  SetupWizardModel wizard;
  wizard.attach(w.container);
  w.settle();
  ASSERT_TRUE(wizard.ready()) << wizard.loadError().toStdString();
  // Two branches without a radius: the branches step is open.
  EXPECT_EQ(wizard.current(), "branches");
  EXPECT_EQ(wizard.doneCount(), 2);  // people and shifts
  ASSERT_FALSE(wizard.openBranch().isEmpty());
  const QString first = wizard.openBranch();

  wizard.paste("https://goo.gl/maps/x");
  EXPECT_EQ(wizard.pasteError(), "kelmo.pinShortLink");
  wizard.paste("30.0609, 31.2197");
  EXPECT_TRUE(wizard.pasteError().isEmpty());
  EXPECT_EQ(wizard.pinText(), "30.06090, 31.21970");
  wizard.setRadius(6000);
  EXPECT_FALSE(wizard.canSavePin());
  wizard.setRadius(150);
  ASSERT_TRUE(wizard.canSavePin());
  wizard.savePin();
  w.settle();
  const mock::Row* saved = w.db->table("branches").find(first.toStdString());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(mock::int_of(*saved, "geo_radius_meters"), 150);
  EXPECT_NE(wizard.openBranch(), first);  // on to the next branch needing a pin
  EXPECT_EQ(wizard.current(), "branches");

  wizard.next();
  EXPECT_EQ(wizard.current(), "employees");
  EXPECT_GT(wizard.peopleCount(), 0);
  wizard.select("rules");
  EXPECT_FALSE(wizard.rulesSaved());
  ASSERT_EQ(wizard.ladder().size(), 2);
  // 30 minutes of pay on the example salary (12,000 over 26 days of 480 minutes).
  EXPECT_FALSE(wizard.ladder()[0].toMap()["onSalary"].toString().isEmpty());
  wizard.saveRules();
  w.settle();
  EXPECT_TRUE(wizard.rulesSaved());
  EXPECT_EQ(w.notices->successes.back(), "Rules saved.");
  wizard.back();
  EXPECT_EQ(wizard.current(), "shifts");
  ASSERT_EQ(wizard.shifts().size(), 2);
  EXPECT_TRUE(wizard.shifts()[1].toMap()["nextDay"].toBool());
}

// Each branch's row keeps what was typed in it while another is open; a
// saved row starts again from the branch's values.
TEST(SetupWizard, EachBranchRowKeepsItsOwnEdits) {
  TeamWorld w;
  serve_shifts_and_rules(w, true);
  unpin_two(w);
  SetupWizardModel wizard;
  wizard.attach(w.container);
  w.settle();
  ASSERT_TRUE(wizard.ready()) << wizard.loadError().toStdString();
  const QString first = wizard.openBranch();
  ASSERT_FALSE(first.isEmpty());
  const QString second = QString::fromStdString(first.toStdString() == mock::SeedIds::zamalek() ? mock::SeedIds::maadi()
                                                                                                : mock::SeedIds::zamalek());
  wizard.paste("30.0609, 31.2197");
  wizard.setRadius(350);
  wizard.toggleBranch(second);
  EXPECT_EQ(wizard.openBranch(), second);
  EXPECT_TRUE(wizard.pasted().isEmpty());
  wizard.paste("29.9602, 31.2569");
  wizard.toggleBranch(first);
  EXPECT_EQ(wizard.pasted(), "30.0609, 31.2197");
  EXPECT_EQ(wizard.pinText(), "30.06090, 31.21970");
  EXPECT_EQ(wizard.radius(), 350);
  // Closed and opened again: still there.
  wizard.toggleBranch(first);
  EXPECT_TRUE(wizard.openBranch().isEmpty());
  wizard.toggleBranch(first);
  EXPECT_EQ(wizard.pinText(), "30.06090, 31.21970");
  ASSERT_TRUE(wizard.canSavePin());
  wizard.savePin();
  w.settle();
  // On to the other branch, with what was typed there.
  EXPECT_EQ(wizard.openBranch(), second);
  EXPECT_EQ(wizard.pasted(), "29.9602, 31.2569");
  // The saved one opens with its stored pin and nothing typed.
  wizard.toggleBranch(first);
  EXPECT_TRUE(wizard.pasted().isEmpty());
  EXPECT_EQ(wizard.pinText(), "30.06090, 31.21970");
  EXPECT_EQ(wizard.radius(), 350);
  EXPECT_FALSE(wizard.canSavePin());
}

TEST(SetupWizard, AReadThatFailsFirstShowsTheErrorUntilRetried) {
  TeamWorld w;
  // The rules read fails until the service answers it again.
  w.server->on("GET", "/staff/attendance/settings",
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Rules are not reachable"); });
  SetupWizardModel wizard;
  wizard.attach(w.container);
  w.settle();
  EXPECT_FALSE(wizard.ready());
  EXPECT_FALSE(wizard.loadError().isEmpty());
  serve_shifts_and_rules(w, false);
  wizard.retry();
  w.settle();
  EXPECT_TRUE(wizard.ready());
  EXPECT_TRUE(wizard.loadError().isEmpty());
}

// Counts the reads each path gets on the way to the demo service; answers
// come on the clock's next turn, as a network's would.
class ReadCounter final : public ApiTransport {
 public:
  ReadCounter(std::shared_ptr<ApiTransport> inner, Clock& clock) : inner_(std::move(inner)), clock_(&clock) {}
  Future<ApiResponse> send(const ApiRequest& request) override {
    if (request.method == "GET") ++reads[request.path];
    Promise<ApiResponse> later;
    clock_->post([later, answer = inner_->send(request)] { later.complete_from(answer); });
    return later.future();
  }
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  std::map<std::string, int> reads;

 private:
  std::shared_ptr<ApiTransport> inner_;
  Clock* clock_;
};

TEST(SetupWizard, RefreshAndResumeReadTheStaffAndTheBranchesAgain) {
  TeamWorld w;
  serve_shifts_and_rules(w, true);
  auto counter = std::make_shared<ReadCounter>(w.server, w.clock);
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counter));
  w.container->invalidate(transportProvider);
  SetupWizardModel wizard;
  wizard.attach(w.container);
  w.settle();
  ASSERT_TRUE(wizard.ready());
  EXPECT_FALSE(wizard.fetching());
  const auto before = counter->reads;
  std::string branches;
  for (const auto& [path, n] : counter->reads)
    if (path.find("branches") != std::string::npos) branches = path;
  ASSERT_FALSE(branches.empty());
  auto changed = [&](const std::map<std::string, int>& from) {
    std::vector<std::string> out;
    for (const auto& [path, n] : counter->reads)
      if (n != (from.count(path) ? from.at(path) : 0)) out.push_back(path + " +" + std::to_string(n - (from.count(path) ? from.at(path) : 0)));
    return out;
  };

  // Resuming: nothing before 30 s since the data came, then everything once.
  struct Case {
    int64_t wait_ms;
    bool reads;
  };
  for (const Case& c : {Case{29'000, false}, Case{1'000, true}, Case{10'000, false}, Case{20'000, true}}) {
    const auto from = counter->reads;
    w.clock.advance(c.wait_ms);
    wizard.resumed();
    w.settle();
    const auto got = changed(from);
    if (!c.reads) {
      EXPECT_TRUE(got.empty()) << c.wait_ms;
      continue;
    }
    EXPECT_EQ(counter->reads["/staff/employees"] - from.at("/staff/employees"), 1) << c.wait_ms;
    EXPECT_EQ(counter->reads["/staff/work-shifts"] - from.at("/staff/work-shifts"), 1) << c.wait_ms;
    EXPECT_EQ(counter->reads["/staff/attendance/settings"] - from.at("/staff/attendance/settings"), 1) << c.wait_ms;
    EXPECT_GE(counter->reads[branches] - from.at(branches), 1) << c.wait_ms;
  }

  // The header's refresh: the staff and the branches, each read once.
  const auto from = counter->reads;
  wizard.refresh();
  EXPECT_TRUE(wizard.fetching());
  wizard.refresh();  // while it turns: nothing more
  w.settle();
  EXPECT_FALSE(wizard.fetching());
  EXPECT_EQ(counter->reads["/staff/employees"] - from.at("/staff/employees"), 1);
  EXPECT_EQ(counter->reads[branches] - from.at(branches), 1);
  EXPECT_TRUE(wizard.ready());
  (void)before;
}

TEST(SetupWizard, LocatingSaysItIsNotAvailableAndTheMapOpensOnThePin) {
  TeamWorld w;
  serve_shifts_and_rules(w, true);
  unpin_two(w);
  std::vector<std::string> opened;
  w.container->override_value(linkOpenerProvider, LinkOpener([&opened](const std::string& uri) {
                                opened.push_back(uri);
                                return Future<Done>::ready(Done{});
                              }));
  w.container->invalidate(linkOpenerProvider);
  SetupWizardModel wizard;
  wizard.attach(w.container);
  w.settle();
  ASSERT_FALSE(wizard.openBranch().isEmpty());
  EXPECT_TRUE(wizard.locateFailure().isEmpty());
  const QString pin = wizard.pinText();  // the branch keeps its old pin, without a radius
  wizard.locate();
  w.settle();
  EXPECT_FALSE(wizard.locating());
  EXPECT_EQ(wizard.locateFailure(), "kelmo.pinNoGeo");
  EXPECT_EQ(wizard.pinText(), pin);  // nothing was placed
  EXPECT_TRUE(wizard.pastePlaceholder().contains("30.0444, 31.2357"));

  wizard.paste("30.0444, 31.2357");
  wizard.openMaps();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.google.com/maps?q=30.0444%2C31.2357"}));
  // Another branch opens with no alert left over.
  wizard.toggleBranch(wizard.openBranch());
  EXPECT_TRUE(wizard.locateFailure().isEmpty());
}

class SetupView : public app::testing::PageView {
 public:
  explicit SetupView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  QQuickItem* load(int width = 1280, int height = 900) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} TeamSetupPage { anchors.fill: parent }")),
                          width, height);
  }
};

TEST(SetupWizardView, ScreenshotsOfEveryStepInBothThemesAndLanguages) {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      serve_shifts_and_rules(w, true);
      unpin_two(w);
      SetupView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      ASSERT_TRUE(view.find("setupReady"));
      EXPECT_TRUE(view.find("setupReady")->isVisible());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      // What stands at the reading start of a step's card: the right edge in Arabic.
      const bool rtl = std::string(lang) == "ar";
      const auto at_start = [&](const char* name) {
        QQuickItem* card = view.find("setupStepCard");
        QQuickItem* item = view.find(name);
        ASSERT_TRUE(card && item) << name;
        const QRectF r = item->mapRectToItem(card, QRectF(0, 0, item->width(), item->height()));
        if (rtl) EXPECT_GT(r.right(), card->width() * 0.75) << name << " " << tag.toStdString();
        else EXPECT_LT(r.left(), card->width() * 0.25) << name << " " << tag.toStdString();
      };
      for (const char* step : {"branches", "employees", "shifts", "rules"}) {
        QMetaObject::invokeMethod(view.find(QStringLiteral("setup-step-%1").arg(step)), "clicked");
        view.pump();
        EXPECT_TRUE(view.harness.save_png(dir + "/setup-" + step + "-" + tag + ".png"));
        if (std::string(step) == "employees") at_start("setupPeopleActions");
        if (std::string(step) == "shifts") {
          // "8 س" is not isolated left to right, which would show it as "h 8" to an Arabic reader.
          QQuickItem* span = view.find("setupShiftSpan");
          ASSERT_TRUE(span);
          EXPECT_EQ(span->property("text").toString().contains(QChar(0x2066)), !rtl) << tag.toStdString();
        }
        if (std::string(step) == "rules")
          for (const char* name : {"setupFacts", "setupRungRange"}) at_start(name);
      }
      EXPECT_EQ(view.find("setupRungRange")->property("effectiveHorizontalAlignment").toInt(), rtl ? Qt::AlignRight : Qt::AlignLeft);
    }
  }
}

// A rung's minutes keep their order inside an Arabic line: "15–30", not "30–15".
TEST(SetupWizard, ARungsRangeReadsFromItsFirstMinuteInArabic) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    serve_shifts_and_rules(w, true);
    SetupWizardModel wizard;
    wizard.attach(w.container);
    w.settle();
    ASSERT_EQ(wizard.ladder().size(), 2) << lang;
    const QString range = wizard.ladder()[0].toMap()["range"].toString();
    if (std::string(lang) == "ar") EXPECT_TRUE(range.contains(QStringLiteral("\u200E15\u201330\u200E"))) << range.toStdString();
    else EXPECT_TRUE(range.contains(QStringLiteral("15\u201330"))) << range.toStdString();
  }
}

}  // namespace
}  // namespace palvo::app::team

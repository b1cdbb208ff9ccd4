// The approvals queue: which requests may be offered (never one's own, never
// one whose owner is unknown), the items of each source and their order, and
// the page over the demo service: decisions, the batch and approve-with-pay.
#include "approvals/approvals_models.h"
#include "attendance/attendance_data.h"
#include "team_world.h"

#include "palvo/json.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/display/display_providers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::team::approvals_models {
namespace {

using team::testing::TeamWorld;

constexpr int64_t kDemoNow = 1791442800000;  // 2026-10-08 07:00 UTC

api::StaffRequest request(const std::string& extra) {
  auto parsed = json::parse(R"({"id":"r1","org_id":"o","employee_id":"e1","employee_name":"Mona","kind":"leave","status":"pending",
    "on_date":"2026-10-12","is_half_day":false,"created_at":"2026-10-01T08:00:00Z","updated_at":"2026-10-01T08:00:00Z")" + extra + "}");
  EXPECT_TRUE(parsed.ok());
  return api::StaffRequest::from_json(parsed.value());
}

PendingWords plain_words() {
  PendingWords w;
  w.text = [](const std::string& k, const Json& a) {
    std::string out = k;
    if (const Json* c = mock::member(a, "count"); c && c->as_i64()) out += "#" + std::to_string(*c->as_i64());
    return out;
  };
  w.date = [](const std::string& d) { return d; };
  w.time = [](const std::optional<DateTime>& t) { return t ? iso_string(*t).substr(11, 5) : std::string("—"); };
  w.money = [](int64_t p) { return std::to_string(p / 100); };
  w.wire_time = [](const std::string& t) { return t.substr(0, 5); };
  return w;
}

TEST(ApprovalsData, NobodyIsOfferedTheirOwnRequestAndUnknownOwnersAreOffered) {
  struct Case {
    const char* what;
    std::string extra;
    std::set<std::string> mine;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"the service says no", R"(,"can_decide":false)", {}, false},
      {"the service says yes, even for one's own", R"(,"can_decide":true,"is_own":true)", {"e1"}, true},
      {"marked as one's own", R"(,"is_own":true)", {}, false},
      {"marked as someone else's", R"(,"is_own":false)", {"e1"}, true},
      {"one of the user's people", "", {"e1"}, false},
      {"someone else's", "", {"e9"}, true},
      {"the user's people not known (yet, or not readable)", "", {}, true},
  };
  for (const auto& c : cases) {
    PendingSources s;
    s.requests = std::vector<api::StaffRequest>{request(c.extra)};
    const auto items = build_pending(s, c.mine, false, plain_words());
    EXPECT_EQ(items.size(), c.offered ? 1u : 0u) << c.what;
  }
}

// The service refuses a decision on what the user is part of (their advance,
// a swap of theirs either side, their claim, a cover they gave or took, their
// overtime): none is offered; while the user's people are not known, each is.
TEST(ApprovalsData, NobodyIsOfferedWhatTheyArePartOf) {
  const auto record = [](const char* extra) {
    auto parsed = json::parse(std::string(R"({"id":"x","org_id":"o","branch_id":"b","business_date":"2026-10-07",
      "created_at":"2026-10-07T08:00:00Z","updated_at":"2026-10-07T08:00:00Z","early_leave_minutes":0,"is_manual":false,
      "late_minutes":0,"overtime_minutes":45,"status":"present","tracking_off":false,"worked_minutes":480)") + extra + "}");
    EXPECT_TRUE(parsed.ok()) << extra;
    return api::AttendanceRecord::from_json(parsed.value());
  };
  const auto sources = [&](const std::string& kind) {
    PendingSources s;
    if (kind == "advance") {
      auto a = json::parse(R"({"id":"v1","org_id":"o","employee_id":"e1","amount_piastres":100000,"created_at":"2026-10-07T08:00:00Z",
        "installments":2,"monthly_installment_piastres":50000,"outstanding_piastres":0,"remaining_piastres":100000,"status":"pending",
        "updated_at":"2026-10-07T08:00:00Z","within_cap":true})");
      s.advances = std::vector<api::SalaryAdvance>{api::SalaryAdvance::from_json(a.value())};
    } else if (kind == "swap") {
      auto w = json::parse(R"({"id":"w1","created_at":"2026-10-02T08:00:00Z","requester_id":"e2","requester_name":"A","requester_shift_id":"s",
        "requester_shift_name":"Morning","requester_date":"2026-10-10","peer_id":"e1","peer_name":"B","peer_shift_id":"t",
        "peer_shift_name":"Evening","peer_date":"2026-10-10","status":"pending"})");
      s.swaps = std::vector<api::Swap>{api::Swap::from_json(w.value())};
    } else if (kind == "claim") {
      auto o = json::parse(R"({"id":"o1","branch_id":"b","on_date":"2026-10-11","shift_name":"Morning","status":"claimed",
        "claimed_by":"e1","claimed_by_name":"C","work_shift_id":"s"})");
      s.claims = std::vector<api::OpenShift>{api::OpenShift::from_json(o.value())};
    } else if (kind == "cover") {
      s.covers = std::vector<api::AttendanceRecord>{record(R"(,"employee_id":"e2","covered_employee_id":"e1","cover_status":"pending")")};
    } else {
      s.overtime = std::vector<api::AttendanceRecord>{record(R"(,"employee_id":"e1","overtime_status":"pending")")};
    }
    return s;
  };
  for (const std::string kind : {"advance", "swap", "claim", "cover", "overtime"}) {
    const struct {
      const char* whose;
      std::set<std::string> mine;
      bool offered;
    } cases[] = {{"the user's own part", {"e1"}, false},
                 {"someone else's", {"e9"}, true},
                 {"the user's people not known", {}, true}};
    for (const auto& c : cases)
      EXPECT_EQ(build_pending(sources(kind), c.mine, true, plain_words()).size(), c.offered ? 1u : 0u)
          << kind << ": " << c.whose;
  }
}

TEST(ApprovalsData, ItemsOfEverySourceNewestFirstWithTheirMarks) {
  PendingSources s;
  s.requests = std::vector<api::StaffRequest>{
      request(R"(,"can_decide":true,"is_paid":false,"end_date":"2026-10-14")"),
      request(R"(,"can_decide":true,"to_time":"08:30:00","month_closed":true)")};
  s.requests->back().id = "r2";
  s.requests->back().kind = "late_arrival";
  s.requests->back().created_at = s.requests->back().created_at + std::chrono::hours(48);
  auto parsed = json::parse(R"([{"id":"w1","created_at":"2026-10-02T08:00:00Z","requester_id":"a","requester_name":"A","requester_shift_id":"s",
    "requester_shift_name":"Morning","requester_date":"2026-10-10","peer_id":"b","peer_name":"B","peer_shift_id":"t",
    "peer_shift_name":"Evening","peer_date":"2026-10-10","status":"pending"}])");
  ASSERT_TRUE(parsed.ok());
  s.swaps = std::vector<api::Swap>{api::Swap::from_json(parsed.value().items()[0])};
  auto claim = json::parse(R"({"id":"o1","branch_id":"b","on_date":"2026-10-11","shift_name":"Morning","status":"claimed",
    "claimed_by_name":"C","work_shift_id":"s"})");
  auto open = json::parse(R"({"id":"o2","branch_id":"b","on_date":"2026-10-11","shift_name":"Morning","status":"open","work_shift_id":"s"})");
  s.claims = std::vector<api::OpenShift>{api::OpenShift::from_json(claim.value()), api::OpenShift::from_json(open.value())};
  const auto items = build_pending(s, {}, false, plain_words());
  ASSERT_EQ(items.size(), 4u);
  // The claim's date text sorts above the timed items of earlier days.
  EXPECT_EQ(items[0].key, "o|o1");
  EXPECT_EQ(items[1].key, "q|r2");
  EXPECT_EQ(items[2].key, "w|w1");
  EXPECT_EQ(items[3].key, "q|r1");
  const Pending& late = items[1];
  EXPECT_TRUE(late.reject_only);
  EXPECT_FALSE(late.batchable);
  EXPECT_EQ(late.mode, "oneClick");
  EXPECT_EQ(late.badges.back().text, "staff.monthClosedRejectOnly");
  const Pending& leave = items[3];
  EXPECT_EQ(leave.mode, "withPay");
  EXPECT_EQ(leave.badges.front().text, "staff.unpaidBadge");
  EXPECT_NE(leave.detail.find("2026-10-12 → 2026-10-14"), std::string::npos);
  EXPECT_TRUE(items[2].batchable);
  EXPECT_EQ(items[2].who, "A ↔ B");
}

// In Arabic every line of the queue reads right to left from the reading
// start, also one made only of isolated parts (a request's window and reason),
// as does the cancel dialog's line that starts with a name.
TEST(ApprovalsPage, ItsLinesTakeThePagesDirection) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    w.clock.set_now(kDemoNow);
    auto page = std::make_unique<ApprovalsPageModel>();
    page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    page->set_today("2026-10-08");
    page->attach(w.container);
    w.settle();
    const QVariantList items = page->items();
    ASSERT_FALSE(items.isEmpty());
    const QChar rlm(0x200F);
    for (const QVariant& v : items) {
      const QVariantMap item = v.toMap();
      EXPECT_EQ(item["detail"].toString().startsWith(rlm), std::string(lang) == "ar") << item["key"].toString().toStdString();
      EXPECT_EQ(item["who"].toString().startsWith(rlm), std::string(lang) == "ar");
    }
    // The cancel dialog's subtitle starts with the person's name too.
    auto inbox = std::make_unique<RequestsPageModel>();
    inbox->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    inbox->attach(w.container);
    w.settle();
    ASSERT_FALSE(inbox->list().empty());
    EXPECT_EQ(inbox->cancelSubtitle(QString::fromStdString(inbox->list().front().id)).startsWith(rlm), std::string(lang) == "ar");
    // The batch's question: led by the language's mark, each name and kind
    // isolated, so Latin names leave an Arabic sentence in its order.
    page->pickAll(true);
    const QString summary = page->bulkSummary();
    EXPECT_TRUE(summary.startsWith(std::string(lang) == "ar" ? rlm : QChar(0x200E))) << summary.toStdString();
    int named = 0;
    for (const auto& p : page->shown()) {
      if (!p.batchable || p.reject_only) continue;
      ++named;
      EXPECT_TRUE(summary.contains(QChar(0x2068) + QString::fromStdString(p.who) + QChar(0x2069) + " · " + QChar(0x2068) +
                                   QString::fromStdString(p.kind_label) + QChar(0x2069)))
          << summary.toStdString();
    }
    EXPECT_GE(named, 2);
  }
}

TEST(ApprovalsPage, DecidesOnceAndNeverOffersTheManagersOwnRequest) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  w.clock.set_now(kDemoNow);
  // The owner's sign-in is one of the café's people, who asked for a leave.
  mock::load_people_tables(*w.db);
  const std::string own = mock::text_of(mock::team_roster().front().employee, "id").value();
  mock::set_member(*w.db->table("employees").find(own), "user_id", mock::persona_user_id(mock::Persona::owner));
  for (mock::Row& r : w.db->table("staff_requests").rows())
    if (mock::text_of(r, "status") == "pending" && mock::text_of(r, "kind") == "leave") {
      mock::set_member(r, "employee_id", own);
      break;
    }
  auto page = std::make_unique<ApprovalsPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->set_today("2026-10-08");
  page->attach(w.container);
  w.settle();
  const auto items = page->visible();
  ASSERT_FALSE(items.empty());
  for (const auto& p : items)
    if (p.request) {
      EXPECT_NE(p.request->employee_id, own) << p.key;
    }
  // A swap approved at once leaves the list; the same decision again is refused by the service.
  std::string swap;
  for (const auto& p : items)
    if (p.type == "swap") swap = p.key;
  ASSERT_FALSE(swap.empty());
  page->approve(QString::fromStdString(swap));
  w.settle();
  EXPECT_EQ(w.notices->successes.size(), 1u);
  for (const auto& p : page->visible()) EXPECT_NE(p.key, swap);
}

// A source that failed is read again by the retry (not only listened to
// again, which kept its failure), and the queue comes back whole.
TEST(ApprovalsPage, ItsRetryReadsTheFailedSourcesAgain) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  w.clock.set_now(kDemoNow);
  mock::load_people_tables(*w.db);
  w.server->fail_reads({"/staff/"});
  auto page = std::make_unique<ApprovalsPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->set_today("2026-10-08");
  page->attach(w.container);
  w.settle();
  ASSERT_FALSE(page->loadErrors().isEmpty());
  EXPECT_TRUE(page->visible().empty());

  w.server->fail_reads({});
  page->retry(page->loadErrors().front().toMap().value("label").toString());
  w.settle();
  EXPECT_TRUE(page->loadErrors().isEmpty());
  EXPECT_FALSE(page->visible().empty());
}

// Whose items are the user's own is read from the employees: when that read
// fails the queue says so as it does any source's failure, and every
// person's advances, swaps, claims, covers and overtime still wait for a
// decision (only what is known to be one's own is left out).
TEST(ApprovalsPage, AFailedEmployeesReadIsSaidAndLeavesEveryPersonsItems) {
  const auto queue = [](bool employees_fail, QStringList& labels) {
    TeamWorld w;
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    w.clock.set_now(kDemoNow);
    mock::load_people_tables(*w.db);
    if (employees_fail) w.server->fail_reads({"/staff/employees"});
    auto page = std::make_unique<ApprovalsPageModel>();
    page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    page->set_today("2026-10-08");
    page->attach(w.container);
    w.settle();
    for (const QVariant& e : page->loadErrors()) labels << e.toMap().value("label").toString();
    std::set<std::string> keys;
    for (const auto& p : page->visible()) keys.insert(p.key);
    return keys;
  };
  QStringList none, failed;
  const auto whole = queue(false, none);
  EXPECT_TRUE(none.isEmpty());
  ASSERT_TRUE(std::any_of(whole.begin(), whole.end(), [](const std::string& k) { return k.starts_with("w|"); }))
      << "the demo has a pending swap to decide";
  EXPECT_EQ(queue(true, failed), whole);
  EXPECT_EQ(failed, QStringList{"staff.employees"});
}

// Opened again while its reads are still at hand, the queue shows them all at
// once and tells its page once (not once per source, which made the page
// build its rows again for each).
TEST(ApprovalsPage, OpenedAgainOverItsReadsAtHandItIsToldOnceWithTheWholeQueue) {
  TeamWorld w;
  w.clock.set_now(kDemoNow);
  mock::load_people_tables(*w.db);
  auto open = [&] {
    auto page = std::make_unique<ApprovalsPageModel>();
    page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    page->set_today("2026-10-08");
    return page;
  };
  auto first = open();
  first->attach(w.container);
  w.settle();
  const size_t shown = first->visible().size();
  ASSERT_GT(shown, 1u);
  first.reset();

  auto again = open();
  QSignalSpy told(again.get(), &ApprovalsPageModel::queueChanged);
  size_t shown_when_told = 0;
  QObject::connect(again.get(), &ApprovalsPageModel::queueChanged, again.get(),
                   [&] { shown_when_told = again->visible().size(); });
  again->attach(w.container);
  EXPECT_EQ(told.count(), 1);
  EXPECT_EQ(shown_when_told, shown);
}

// A batch whose items fail one by one goes on with the rest; two or more
// failures come as one error with the others listed under it.
TEST(ApprovalsPage, ABatchListsItsFailures) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  w.clock.set_now(kDemoNow);
  auto page = std::make_unique<ApprovalsPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->set_today("2026-10-08");
  page->attach(w.container);
  w.settle();
  page->pickAll(true);
  std::vector<Pending> picked;
  for (const auto& p : page->shown())
    if (p.batchable && !p.reject_only) picked.push_back(p);
  ASSERT_GE(picked.size(), 3u);
  // Two of them are gone from the service meanwhile.
  for (size_t i = 0; i < 2; ++i)
    for (const auto& name : w.db->table_names()) w.db->table(name).remove(picked[i].id);
  QSignalSpy failed(page.get(), &ApprovalsPageModel::bulkFailed);
  page->approvePicked();
  w.settle();
  ASSERT_EQ(failed.count(), 1);
  EXPECT_TRUE(failed[0][0].toString().contains(QString::fromStdString(picked[0].who))) << failed[0][0].toString().toStdString();
  EXPECT_EQ(failed[0][1].toString().split('\n').size(), 1);
  EXPECT_FALSE(w.notices->successes.empty());
}

TEST(ApprovalsPage, AMissionOverPunchedDaysIsFoundBeforeItIsApproved) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  w.clock.set_now(kDemoNow);
  auto page = std::make_unique<ApprovalsPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->set_today("2026-10-08");
  page->attach(w.container);
  w.settle();
  std::string mission;
  for (const auto& p : page->visible())
    if (p.mode == "mission") mission = p.key;
  ASSERT_FALSE(mission.empty());
  std::vector<QString> found;
  QObject::connect(page.get(), &ApprovalsPageModel::missionChecked,
                   [&](const QString&, const QString&, const QString& days) { found.push_back(days); });
  // The seeded mission is today's; its person punched in this morning (or not): the answer says which.
  page->checkMission(QString::fromStdString(mission));
  w.settle();
  ASSERT_EQ(found.size(), 1u);
  std::optional<api::StaffRequest> r;
  for (const auto& p : page->visible())
    if (p.key == mission) r = p.request;
  ASSERT_TRUE(r);
  bool punched = false;
  for (const mock::Row& a : w.db->table("attendance_records").view())
    punched = punched || (mock::text_of(a, "employee_id") == r->employee_id && mock::text_of(a, "business_date") == r->on_date &&
                          mock::member(a, "check_in_at") && !mock::member(a, "check_in_at")->is_null());
  EXPECT_EQ(found.front().isEmpty(), !punched);
}

TEST(RequestsPage, AMissionIsCheckedAgainstPunchesAsInTheQueue) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  w.clock.set_now(kDemoNow);
  auto inbox = std::make_unique<RequestsPageModel>();
  inbox->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  inbox->attach(w.container);
  w.settle();
  std::optional<api::StaffRequest> mission;
  for (const auto& r : inbox->list())
    if (r.kind == "mission" && r.status == "pending") mission = r;
  ASSERT_TRUE(mission);
  EXPECT_TRUE(inbox->row_of(*mission)["mission"].toBool());
  std::vector<QString> found;
  QObject::connect(inbox.get(), &RequestsPageModel::missionChecked,
                   [&](const QString& id, const QString&, const QString& days) {
                     EXPECT_EQ(id.toStdString(), mission->id);
                     found.push_back(days);
                   });
  inbox->checkMission(QString::fromStdString(mission->id));
  w.settle();
  ASSERT_EQ(found.size(), 1u);
  bool punched = false;
  for (const mock::Row& a : w.db->table("attendance_records").view())
    punched = punched || (mock::text_of(a, "employee_id") == mission->employee_id && mock::text_of(a, "business_date") == mission->on_date &&
                          mock::member(a, "check_in_at") && !mock::member(a, "check_in_at")->is_null());
  EXPECT_EQ(found.front().isEmpty(), !punched);
  // Nothing was decided by the check itself.
  EXPECT_TRUE(w.notices->successes.empty());
  // Read ahead while the pointer rests on approve, the check answers at once.
  if (!mission->worked_dates) {
    w.container->invalidate(attendanceListProvider, AttendanceKey{std::nullopt, mission->employee_id, mission->on_date,
                                                                  std::nullopt, mission->end_date.value_or(mission->on_date)}
                                                        .key_text());
    inbox->warmMission(QString::fromStdString(mission->id));
    w.settle();
    inbox->checkMission(QString::fromStdString(mission->id));
    EXPECT_EQ(found.size(), 2u);
    w.settle();
    EXPECT_EQ(found.size(), 2u);
  }
}

// A filter the pointer rests on is read ahead once; choosing it then shows
// that list without asking again. A filter not read ahead is asked for when
// chosen.
TEST(RequestsPage, AFilterAboutToBeChosenIsReadAhead) {
  struct Case {
    const char* status;
    const char* kind;
    bool warmed;
  };
  // One filter changes at a time (two would read the list between them).
  const std::vector<Case> cases{{"__all__", "", true}, {"pending", "leave", true}, {"rejected", "", false}};
  for (const auto& c : cases) {
    TeamWorld w;
    w.clock.set_now(kDemoNow);
    auto counting = std::make_shared<team::testing::CountingTransport>(w.server, w.clock);
    w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counting));
    w.container->invalidate(transportProvider);
    auto inbox = std::make_unique<RequestsPageModel>();
    inbox->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    inbox->attach(w.container);
    w.settle();
    ASSERT_EQ(inbox->state(), "list");
    const int before = counting->sent["GET /staff/requests"];
    if (c.warmed) {
      inbox->warmList(c.status, c.kind);
      w.settle();
      EXPECT_EQ(counting->sent["GET /staff/requests"], before + 1) << c.status;
    }
    if (std::string(c.kind).empty()) inbox->setStatus(c.status);
    else inbox->setKind(c.kind);
    w.settle();
    EXPECT_NE(inbox->state(), "loading") << c.status;
    EXPECT_EQ(counting->sent["GET /staff/requests"], before + 1) << c.status << " " << c.kind;
  }
}

TEST(RequestsPage, OwnRequestsAreMarkedAndNotDecidableAndCancellingNeedsANoteForOthers) {
  TeamWorld w;
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  w.clock.set_now(kDemoNow);
  mock::load_people_tables(*w.db);
  const std::string own = mock::text_of(mock::team_roster().front().employee, "id").value();
  mock::set_member(*w.db->table("employees").find(own), "user_id", mock::persona_user_id(mock::Persona::owner));
  std::string own_id;
  for (mock::Row& r : w.db->table("staff_requests").rows())
    if (mock::text_of(r, "status") == "pending" && mock::text_of(r, "kind") == "late_arrival") {
      mock::set_member(r, "employee_id", own);
      own_id = mock::text_of(r, "id").value();
    }
  auto page = std::make_unique<RequestsPageModel>();
  page->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  page->attach(w.container);
  w.settle();
  EXPECT_EQ(page->state(), "list");
  bool seen = false;
  for (const auto& r : page->list()) {
    const QVariantMap row = page->row_of(r);
    EXPECT_EQ(row["statusText"].toString(), "Pending");
    if (r.id != own_id) continue;
    seen = true;
    EXPECT_FALSE(row["canApprove"].toBool());
    EXPECT_FALSE(row["canReject"].toBool());
    EXPECT_TRUE(row["canCancel"].toBool());
    EXPECT_TRUE(row["marks"].toList().contains(QStringLiteral("Your request")));
  }
  EXPECT_TRUE(seen);
  // The cancel note: none needed for one's own pending request; at most 500 characters after trimming.
  EXPECT_TRUE(page->cancelProblem(QString::fromStdString(own_id), QString()).isEmpty());
  EXPECT_EQ(page->cancelProblem(QString::fromStdString(own_id), QString(501, 'x')).toStdString(), page->text("staff.noteTooLong"));
  EXPECT_TRUE(page->cancelProblem(QString::fromStdString(own_id), "  " + QString(500, 'x') + "  ").isEmpty());
  for (const auto& r : page->list()) {
    if (r.id == own_id) continue;
    // Anyone else's request needs a note, spaces being none.
    EXPECT_EQ(page->cancelProblem(QString::fromStdString(r.id), "   ").toStdString(), page->text("staff.cancelNoteRequired"));
    break;
  }
  EXPECT_FALSE(page->cancelSubtitle(QString::fromStdString(own_id)).isEmpty());
  // Cancelling one's own pending request needs no note; the list follows.
  QSignalSpy closed(page.get(), &RequestsPageModel::cancelled);
  EXPECT_TRUE(page->cancel(QString::fromStdString(own_id), QString()).isEmpty());
  w.settle();
  EXPECT_EQ(mock::text_of(*w.db->table("staff_requests").find(own_id), "status"), "cancelled");
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(page->cancelBusy());
  for (const auto& r : page->list()) EXPECT_NE(r.id, own_id);
  page->setStatus("cancelled");
  w.settle();
  bool cancelled = false;
  for (const auto& r : page->list()) cancelled = cancelled || r.id == own_id;
  EXPECT_TRUE(cancelled);
}

TEST(ApproveWithPay, SendsTheLeavesPayAndKeepsAPermissionsUnlessMoved) {
  TeamWorld w;
  ApproveWithPayModel pay;
  pay.attach(w.container);
  pay.open_request(request(R"(,"paid_default":false)"));
  EXPECT_FALSE(pay.paid());
  EXPECT_NE(json::write(pay.body().to_json()).find(R"("is_paid":false)"), std::string::npos);
  pay.open_request(request(""));
  EXPECT_NE(json::write(pay.body().to_json()).find(R"("is_paid":true)"), std::string::npos);
  EXPECT_NE(json::write(pay.body().to_json()).find(R"("note":null)"), std::string::npos);
  api::StaffRequest excuse = request(R"(,"paid_default":true)");
  excuse.kind = "excuse";
  pay.open_request(excuse);
  EXPECT_EQ(json::write(pay.body().to_json()).find("is_paid"), std::string::npos);
  pay.setPaid(false);
  EXPECT_NE(json::write(pay.body().to_json()).find(R"("is_paid":false)"), std::string::npos);
  pay.setNote(QString(501, 'x'));
  pay.approve();
  EXPECT_FALSE(pay.noteError().isEmpty());
  EXPECT_FALSE(pay.busy());
  pay.setNote(QString(500, 'x'));
  EXPECT_TRUE(pay.noteError().isEmpty());
}

// A refetch of the list behind the dialog: the switch follows the pay rule until it is moved.
TEST(ApproveWithPay, FollowsAFresherCopyOfItsRequest) {
  TeamWorld w;
  ApproveWithPayModel pay;
  pay.attach(w.container);
  pay.open_request(request(R"(,"paid_default":false)"));
  auto row = [](const api::StaffRequest& r) { return QVariantMap{{"json", QString::fromStdString(json::write(r.to_json()))}}; };
  pay.follow(row(request(R"(,"paid_default":true)")));
  EXPECT_TRUE(pay.paid());
  api::StaffRequest other = request(R"(,"paid_default":false)");
  other.id = "someone-else";
  pay.follow(row(other));
  EXPECT_TRUE(pay.paid());
  pay.follow(QVariantMap());
  EXPECT_TRUE(pay.paid());
  pay.setPaid(true);
  pay.follow(row(request(R"(,"paid_default":false)")));
  EXPECT_TRUE(pay.paid());
}

}  // namespace
}  // namespace palvo::app::team::approvals_models

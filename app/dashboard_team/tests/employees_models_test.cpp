// The employees screens' view-models over the demo service's team handlers:
// the list and its filters, ending an employment, the add-employee form's
// checks and request, the departments dialog and the gate of a team page.
#include "employees/employee_dialog_model.h"
#include "employees/employee_fields.h"
#include "employees/employees_models.h"
#include "shared/team_reads.h"
#include "team_world.h"

#include "palvo/app/sales/phone.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/realtime.h"

#include "palvo/app/services/setup.h"
#include "palvo/json.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

namespace palvo::app::team {
namespace {

using testing::CountingTransport;
using testing::TeamWorld;

// The organisation that the tests hand to their models. Expected counts such as 16 people, 4
// departments and 5 people in the bar belong to the data seeded for it, so another organisation
// here would change them all.
std::string org() { return mock::SeedIds::cafe_org(); }

// Builds a model that has setOrgId and attach, in the order the tests rely on: the organisation
// first, then the container, then settle, after which the first reads have answered. Declare the
// TeamWorld before the model: locals are destroyed in reverse order, so the model then goes before
// the container it was attached to.
template <typename M>
std::unique_ptr<M> attached(TeamWorld& w) {
  auto m = std::make_unique<M>();
  m->setOrgId(QString::fromStdString(org()));
  m->attach(w.container);
  w.settle();
  return m;
}


// The employee dialog for one employee, attached and loaded.
std::unique_ptr<EmployeeDialogModel> employee_dialog(TeamWorld& w, const std::string& employee_id) {
  auto d = std::make_unique<EmployeeDialogModel>();
  d->setOrgId(QString::fromStdString(org()));
  // The id is set before attach here, while OpensFromThePagesRowWhenTheListCannotBeRead sets it
  // afterwards; the dialog loads its employee in both orders.
  d->setEmployeeId(QString::fromStdString(employee_id));
  d->attach(w.container);
  w.settle();
  return d;
}

TEST(EmployeesPage, ListsTheOrganisationsPeopleWithTheirDepartments) {
  TeamWorld w;
  auto page = attached<EmployeesPageModel>(w);
  // employees() is the typed list the service returned and rows() is what the view shows, so both
  // are held to the same 16. ASSERT ends the test here, since the row checks below mean nothing
  // without the list.
  ASSERT_EQ(page->employees().size(), 16u);
  EXPECT_FALSE(page->firstLoad());
  EXPECT_TRUE(page->showSalary());
  const auto* rows = page->rows();
  ASSERT_EQ(rows->count(), 16);
  // The checks on Yasmin's row sit inside an if and would be skipped silently were she missing
  // from the list; this flag turns that into a failure after the loop.
  bool seen = false;
  for (int i = 0; i < rows->count(); ++i) {
    // A row comes as a map of shown texts and flags. The phone text is wrapped in U+2066 and
    // U+2069, the marks that isolate a left-to-right run, so inside Arabic text its groups keep
    // their order, as in +20 100 111 0006.
    const QVariantMap r = rows->get(i);
    // The phone grouped as every phone of the program, left to right.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\u2066\\+20 1\\d{2} \\d{3} \\d{4}\u2069$"))
                    .match(r.value("phone").toString())
                    .hasMatch())
        << r.value("phone").toString().toStdString();
    if (r.value("name") == "Yasmin Khaled") {
      seen = true;
      EXPECT_EQ(r.value("department").toString(), "Bar");
      EXPECT_EQ(r.value("status").toString(), "Active");
      EXPECT_EQ(r.value("statusTone").toString(), "success");
      // Only the start is compared, because the device text goes on with a second line saying
      // since when the phone is paired.
      EXPECT_TRUE(r.value("device").toString().startsWith("Samsung Galaxy A54"));
      EXPECT_TRUE(r.value("canRevoke").toBool());
      EXPECT_TRUE(r.value("canEnd").toBool());
      // The amount in the money format, thousands grouped and with its piastres.
      EXPECT_TRUE(QRegularExpression("^EGP \\d{1,3}(,\\d{3})*\\.\\d{2}$").match(r.value("salary").toString()).hasMatch())
          << r.value("salary").toString().toStdString();
    }
  }
  EXPECT_TRUE(seen);
  // The filter offers as many departments as the departments dialog lists for this organisation.
  EXPECT_EQ(page->departmentOptions().size(), 4);
}

TEST(EmployeesPage, APairedPhoneReadsOverWhenItWasPaired) {
  TeamWorld w;
  // One paired phone whose pairing date the service does not send.
  const std::string a12 = mock::SeedIds::employee("A12");
  // The stored row is changed before the page attaches, because the page reads the list at that
  // point and would otherwise show the seeded date.
  mock::set_member(*w.db->table("employees").find(a12), "device_since", Json());
  auto page = attached<EmployeesPageModel>(w);
  const auto* rows = page->rows();
  // Keyed by employee id, so the checks do not depend on the order of the rows. An id that is not
  // in the list gives an empty text, which fails the comparisons below.
  std::map<std::string, QString> device;
  for (int i = 0; i < rows->count(); ++i)
    device[rows->get(i).value("id").toString().toStdString()] = rows->get(i).value("device").toString();
  // Three cases are told apart: A6 has a phone and a date and gets both lines, A12 has a phone
  // without a date and keeps the second line with a dash, and A7 has no phone and gets a lone
  // dash.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Samsung Galaxy A54\nSince \\d{2} \\S+ \\d{4}$"))
                  .match(device[mock::SeedIds::employee("A6")])
                  .hasMatch())
      << device[mock::SeedIds::employee("A6")].toStdString();
  EXPECT_EQ(device[a12], QStringLiteral("iPhone 13\nSince —"));
  EXPECT_EQ(device[mock::SeedIds::employee("A7")], QStringLiteral("—"));
}

TEST(EmployeesPage, ComingBackAfterHalfAMinuteReadsTheListAgain) {
  TeamWorld w;
  auto page = attached<EmployeesPageModel>(w);
  ASSERT_EQ(page->employees().size(), 16u);
  // Someone joined elsewhere meanwhile.
  Json extra = *w.db->table("employees").find(mock::SeedIds::employee("A6"));
  // The new person starts as A6's record, so the organisation and the other fields stay valid. The
  // id has to differ for the table to hold a 17th row, and the name and phone are changed to make
  // it someone else.
  for (auto& [k, v] : extra.members()) {
    if (k == "id") v = Json("employee-from-elsewhere");
    if (k == "name") v = Json("Nour Hamdy");
    if (k == "phone") v = Json("+201009990001");
  }
  w.db->table("employees").put(extra);
  // The limit is inclusive and counts from the last read: at 29 s resumed() leaves the 16 people
  // alone, and at exactly 30 s it reads again and finds 17. The first call must not restart the
  // wait, or the second, 1 s later, would read nothing.
  w.clock.advance(29'000);
  page->resumed();
  w.settle();
  EXPECT_EQ(page->employees().size(), 16u);
  w.clock.advance(1'000);
  page->resumed();
  w.settle();
  EXPECT_EQ(page->employees().size(), 17u);
}

TEST(EmployeesPage, FiltersChooseTheRead) {
  TeamWorld w;
  auto page = attached<EmployeesPageModel>(w);
  const std::string bar = mock::TeamSeedIds::department("cafe", "bar");
  // The department filter takes an id, not the name shown in the row.
  page->setFilter("department", QString::fromStdString(bar));
  w.settle();
  EXPECT_EQ(page->employees().size(), 5u);
  // The filters add up: the bar stays chosen, so this asks for ended employments within the bar,
  // of which there are none.
  page->setFilter("status", "terminated");
  w.settle();
  EXPECT_EQ(page->employees().size(), 0u);
  EXPECT_TRUE(page->empty());
  // An empty value clears a filter. Both filters are changed before one settle, and the result is
  // the 16 people again, as all of them are still employed.
  page->setFilter("status", "active");
  page->setFilter("department", "");
  w.settle();
  EXPECT_EQ(page->employees().size(), 16u);
  // A value outside the statuses is ignored.
  page->setFilter("status", "gone");
  // Checked without a settle: the refused value never gets into the filter, so the earlier choice
  // still stands.
  EXPECT_EQ(page->filter("status"), "active");
}

TEST(EmployeesPage, EndingAnEmploymentReadsTheListAgain) {
  TeamWorld w;
  auto page = attached<EmployeesPageModel>(w);
  const std::string a6 = mock::SeedIds::employee("A6");
  page->endEmployment(QString::fromStdString(a6));
  w.settle();
  ASSERT_EQ(w.notices->successes, (std::vector<std::string>{"Employment ended"}));
  const auto& list = page->employees();
  // With no status filter set, someone whose employment ended stays in the list and only their
  // status changes, so the row is looked up by id instead of counting rows. The list is taken
  // after settle, once the new read has replaced the old one.
  auto it = std::find_if(list.begin(), list.end(), [&](const api::Employee& e) { return e.id == a6; });
  ASSERT_NE(it, list.end());
  EXPECT_EQ(it->employment_status, "terminated");

  // A refusal shows the service's words and changes nothing.
  page->endEmployment("nobody");
  w.settle();
  EXPECT_EQ(w.notices->errors, (std::vector<std::string>{"Employee not found"}));
}

TEST(EmployeesPage, ReadOnlyUsersGetNoWriteControls) {
  TeamWorld w(mock::Persona::limited);
  auto page = attached<EmployeesPageModel>(w);
  EXPECT_FALSE(page->canCreate());
  EXPECT_FALSE(page->canDelete());
  // The right to end an employment is also carried by each row, since that is where the control
  // sits, so the rows are checked besides the page's own flags.
  for (int i = 0; i < page->rows()->count(); ++i) EXPECT_FALSE(page->rows()->get(i).value("canEnd").toBool());
}


// ---- revisions and refresh -------------------------------------------------------------------------

TEST(StaffRevisions, PrefixesCoverAsTextKeysCoverTheirPathAndBelow) {
  // One recorded invalidation: the kind picks which of the two counters it raises, and the path is
  // the entry in it.
  struct Step {
    const char* what;  // "prefix" or "key"
    const char* path;
  };
  // The steps are applied to fresh counters, then each listed path is asked for its revision. A
  // path's revision is the sum of the counts that cover it, so a rise tells a read to run again.
  struct Case {
    std::vector<Step> steps;
    std::vector<std::pair<const char*, int64_t>> revisions;
  };
  // A prefix compares plain text, so "/staff" also covers "/staffroom"; a key stops at a slash, so
  // it does not. In the last case "/staff/employees/linkable" gets 2 from the prefix raised twice
  // and 1 from the key "/staff", which makes 3, while "/staff/departments" is covered by the key
  // alone and gets 1.
  const std::vector<Case> cases{
      {{}, {{"/staff", 0}, {"/staff/employees", 0}}},
      {{{"prefix", "/staff"}}, {{"/staff/employees", 1}, {"/staff", 1}, {"/staffroom", 1}}},
      {{{"key", "/staff"}}, {{"/staff", 1}, {"/staff/employees", 1}, {"/staffroom", 0}}},
      {{{"key", "/staff/employees"}}, {{"/staff/employees/linkable", 1}, {"/staff/employees2", 0}}},
      {{{"prefix", "/staff/employees"}, {"prefix", "/staff/employees"}, {"key", "/staff"}},
       {{"/staff/employees/linkable", 3}, {"/staff/departments", 1}, {"/branches", 0}}},
  };
  for (const auto& c : cases) {
    StaffRevisions r;
    // The condition chooses the map, the path chooses the entry, which starts at 0 when new, and
    // the increment applies to that entry.
    for (const auto& s : c.steps) ++(std::string(s.what) == "key" ? r.keys : r.prefixes)[s.path];
    for (const auto& [path, n] : c.revisions) EXPECT_EQ(r.revision_of(path), n) << path;
  }
  // key_under answers the same question for a list of keys: the path itself or something below it
  // counts, a longer word with the same start does not.
  EXPECT_TRUE(key_under("/staff/employees", {"/staff"}));
  EXPECT_FALSE(key_under("/staffroom", {"/staff"}));
}

TEST(StaffRevisions, ADeclarationReadsOnlyTheCoveredReadsOnceAndTellsTheBus) {
  TeamWorld w;
  auto counting = std::make_shared<CountingTransport>(w.server, w.clock);
  // The counting transport stands in front of the same demo server. The override and the
  // invalidate come before the first listen, so the first reads are already counted.
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counting));
  w.container->invalidate(transportProvider);
  const EmployeesKey everyone{.org_id = org(), .department_id = {}, .status = {}};
  // Both subscriptions are kept in variables to the end of the test, so the two reads stay
  // listened to and an invalidation has something to refresh.
  auto list = w.container->listen(employeesListProvider, everyone, [](const auto&) {}, true);
  auto departments = w.container->listen(staffDepartmentsProvider, OrgKey{org()}, [](const auto&) {}, true);
  // The listener writes into this list by reference, so it is declared before the subscription and
  // outlives it.
  std::vector<std::vector<std::string>> told;
  auto bus = w.container->read(realtimeBusProvider)->invalidations().listen([&](const auto& p) { told.push_back(p); });
  w.settle();
  ASSERT_EQ(counting->sent["GET /staff/employees"], 1);
  ASSERT_EQ(counting->sent["GET /staff/departments"], 1);

  auto& revisions = w.container->notifier(staffRevisionsProvider);
  // The narrow form covers "/staff/departments" only: the departments go from 1 read to 2 and the
  // employees stay at 1.
  revisions.invalidate_departments();
  w.settle();
  EXPECT_EQ(counting->sent["GET /staff/employees"], 1);
  EXPECT_EQ(counting->sent["GET /staff/departments"], 2);
  revisions.refetch();  // "/staff": both, once each
  w.settle();
  EXPECT_EQ(counting->sent["GET /staff/employees"], 2);
  EXPECT_EQ(counting->sent["GET /staff/departments"], 3);
  // A path that neither read lies under sends nothing, yet it is still counted and passed on to
  // the bus, for readers outside the staff pages.
  revisions.refetch({"/branches"});
  w.settle();
  EXPECT_EQ(counting->sent["GET /staff/employees"], 2);
  // Each declaration reaches the bus once, in the order made and with the paths as declared:
  // refetch() without arguments is told as "/staff", not as the separate reads it caused.
  EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"/staff/departments"}, {"/staff"}, {"/branches"}}));
  EXPECT_EQ(w.container->read(staffRevisionsProvider).keys.at("/branches"), 1);

  // A write elsewhere reaches the bus only: it still reads the list again, once.
  w.container->read(realtimeBusProvider)->invalidate({"/staff/employees"});
  // The path came from the bus and not from the revisions, and it covers the employees alone:
  // their count goes from 2 to 3 while the departments stay at 3.
  w.settle();
  EXPECT_EQ(counting->sent["GET /staff/employees"], 3);
  EXPECT_EQ(counting->sent["GET /staff/departments"], 3);
}

TEST(EmployeesPage, TheRefreshReadsAgainAndAFailedReloadReplacesTheToastOfItsKind) {
  TeamWorld w;
  auto counting = std::make_shared<CountingTransport>(w.server, w.clock);
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counting));
  w.container->invalidate(transportProvider);
  auto page = attached<EmployeesPageModel>(w);
  ASSERT_EQ(page->employees().size(), 16u);
  EXPECT_FALSE(page->fetching());
  // The count is taken as a base, so the check below is about the presses alone: two of them may
  // add only one request.
  const int before = counting->sent["GET /staff/employees"];
  page->refetch();
  // fetching() turns true at the press, before any answer is delivered; that is what lets the
  // second press be dropped.
  EXPECT_TRUE(page->fetching());
  page->refetch();  // pressed again while it turns: nothing more
  w.settle();
  EXPECT_FALSE(page->fetching());
  EXPECT_EQ(counting->sent["GET /staff/employees"], before + 1);
  EXPECT_TRUE(w.notices->errors.empty());

  // A reload that fails shows the error with its retry in place of the rows,
  // and its toast; one toast of
  // a kind at a time: a newer failure of a kind whose toast still shows (4 s)
  // takes that toast back and shows its own.
  struct Case {
    // The rows run in order on one page and one clock, so toasts and dismissed are running totals
    // and after_ms is the wait since the row before. Moving a row changes the outcome of those
    // after it.
    const char* what;
    int status;
    int64_t after_ms;
    size_t toasts;
    std::vector<int> dismissed;  // the toasts taken back so far (1 = the first shown)
  };
  // The timeline: toast 1 appears at 0 s; at 1 s the same kind takes it back and shows toast 2; a
  // 429 adds toast 3 beside it. At 4 s toast 2 is 3 s old and still showing, so it is taken back
  // for toast 4. At 8 s toast 4 is 4 s old and gone, so toast 5 comes with nothing to take back.
  const std::vector<Case> cases{
      {"a refusal", 422, 0, 1, {}},
      {"the same kind while its toast shows replaces it", 422, 1000, 2, {1}},
      {"another kind beside it", 429, 0, 3, {1}},
      {"the first kind again, its toast still showing", 422, 3000, 4, {1, 2}},
      {"the first kind again, its toast gone by itself", 422, 4000, 5, {1, 2}},
  };
  for (const auto& c : cases) {
    w.clock.advance(c.after_ms);
    // One failure is armed for each row and used up by its refetch, so none is left over when the
    // retry after the loop asks again.
    counting->fail("/staff/employees", c.status, 1);
    page->refetch();
    w.settle();
    EXPECT_FALSE(page->listError().isEmpty()) << c.what;
    EXPECT_EQ(w.notices->errors.size(), c.toasts) << c.what;
    EXPECT_EQ(w.notices->dismissed, c.dismissed) << c.what;
  }
  for (const auto& text : w.notices->errors) EXPECT_FALSE(text.empty());
  // Once the service answers again, the retry brings the rows back; while it
  // runs the error stays with its retry busy.
  page->retry();
  // Read before settle: the old error is still there while the new request runs, and only the
  // answer removes it.
  EXPECT_FALSE(page->listError().isEmpty());
  EXPECT_TRUE(page->fetching());
  w.settle();
  EXPECT_TRUE(page->listError().isEmpty());
  EXPECT_EQ(page->employees().size(), 16u);
  EXPECT_FALSE(page->fetching());

  // The same failure delivered again is not news.
  RefreshFailureWatch watch;
  // One exception pointer is kept in a variable because the watch compares errors by identity:
  // handing in the same pointer again is a repeat, however often the state is delivered.
  const auto error = std::make_exception_ptr(std::runtime_error("down"));
  EXPECT_TRUE(watch.is_new_failure(error, true, false));
  EXPECT_FALSE(watch.is_new_failure(error, true, false));
  // These two calls each make a new exception, so they are not refused as repeats. It is the flags
  // that decide: a new error counts only with the first flag true and the second false.
  EXPECT_FALSE(watch.is_new_failure(std::make_exception_ptr(std::runtime_error("x")), false, false));
  EXPECT_FALSE(watch.is_new_failure(std::make_exception_ptr(std::runtime_error("y")), true, true));
}

TEST(EmployeesPage, AFailedFirstLoadKeepsItsErrorWhileTheRetryRuns) {
  TeamWorld w;
  auto counting = std::make_shared<CountingTransport>(w.server, w.clock);
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counting));
  w.container->invalidate(transportProvider);
  // Armed before the page is attached, so the very first read is the one that fails.
  counting->fail("/staff/employees", 422, 1);
  auto page = attached<EmployeesPageModel>(w);
  const QString refused = page->listError();
  ASSERT_FALSE(refused.isEmpty());
  // A failed answer ends the first load just as a good one does; otherwise the loading rows would
  // cover the error.
  EXPECT_FALSE(page->firstLoad());
  // The retry is busy over the error, not a return to the loading rows.
  page->retry();
  // Compared with the text kept from the first failure and without a settle, so this is the state
  // while the retry is still under way.
  EXPECT_EQ(page->listError(), refused);
  EXPECT_FALSE(page->firstLoad());
  EXPECT_TRUE(page->fetching());
  w.settle();
  EXPECT_TRUE(page->listError().isEmpty());
  EXPECT_EQ(page->employees().size(), 16u);
}

// ---- the shared employee fields ----------------------------------------------------------------------

TEST(EmployeeFields, PhoneFaultsAndShownForms) {
  TeamWorld w;  // the native phone rule
  // typed goes through both functions. problem is the kind of fault, not a text for the user, and
  // shown is the display form, which leaves a faulty number exactly as typed.
  const struct {
    const char* typed;
    std::optional<std::string> problem;
    const char* shown;
  } cases[] = {
      {"", std::nullopt, ""},
      {"+٢٠١٠١٢٣٤٥٦٧٨", std::nullopt, "+20 101 234 5678"},
      {"010 1234 5678", std::nullopt, "+20 101 234 5678"},
      {"0101234567", "short", "0101234567"},
      {"010123456789", "long", "010123456789"},
      {"014123", "prefix", "014123"},
      {"0020141234", "prefix", "0020141234"},
      {"12345", "bad", "12345"},
      // A letter among the digits makes no phone: no tick, no +20 form.
      {"01012349876Barista", "bad", "01012349876Barista"},
      {"010 1234 5678 ext", "bad", "010 1234 5678 ext"},
  };
  // An empty entry is no fault here; whether a phone is required is up to the form. A good local
  // number has 11 digits, so 0101234567 is short and 010123456789 is long. A wrong prefix wins
  // over the length: 014123 is short as well, but is reported as "prefix".
  for (const auto& c : cases) {
    EXPECT_EQ(phone_problem(c.typed), c.problem) << c.typed;
    EXPECT_EQ(sell::format_phone_display(c.typed), c.shown) << c.typed;
  }

  // The field's own fault shows only once it was left, and hides when the number becomes good.
  PhoneFieldModel phone;
  // valid() and shown() follow the value at once, without waiting for the field to be left; only
  // the problem text waits.
  phone.setValue("01012349876Barista");
  EXPECT_FALSE(phone.valid());
  EXPECT_EQ(phone.shown(), "");
  phone.setValue("0101234567");
  EXPECT_EQ(phone.problem(), "");
  phone.left();
  // The model hands out the key of the message, and turning it into words is left to whoever shows
  // it.
  EXPECT_EQ(phone.problem(), "inputs.phoneShort");
  EXPECT_FALSE(phone.valid());
  phone.setValue("01012345678");
  EXPECT_EQ(phone.problem(), "");
  EXPECT_TRUE(phone.valid());
  EXPECT_EQ(phone.shown(), "+20 101 234 5678");
  // A good number in between wipes the earlier leaving, so going back to the very value that was
  // faulted a moment ago stays quiet until left() is called again.
  phone.setValue("0101234567");
  EXPECT_EQ(phone.problem(), "") << "not again until the field is left";
  phone.left();
  EXPECT_EQ(phone.problem(), "inputs.phoneShort");
}

// The rules of the organisation as the calculator reads them.
void serve_pay_basis(TeamWorld& w, double days, double day_hours, int start_day) {
  // The text holds the whole settings record except working_days_per_month, limit_day_hours and
  // period_start_day, which are added below from the arguments. Putting one of them in the text as
  // well would give the record that key twice.
  Json s = json::parse(
      R"({"absence_deduction_days":1,"advance_cap_percent":50,"auto_checkout_buffer_minutes":60,"cover_pay_mode":"minute_rate",)"
      R"("created_at":"2026-01-01T00:00:00Z","default_overtime_multiplier":1.5,"excused_time_paid_default":false,)"
      R"("gender_mode":"off","half_day_leave_counts":"half_shift","holiday_multiplier":2,"id":"s","late_deduction_tiers":[],)"
      R"("limit_overtime_day_hours":4,"limit_presence_hours":14,"limit_rest_hours":11,)"
      R"("limit_week_hours":60,"night_end":"06:00:00","night_start":"22:00:00","orders_per_staff":20,"org_id":"o",)"
      R"("overtime_day_multiplier":1.5,"overtime_mode":"off","overtime_night_multiplier":2,)"
      R"("require_geofence":false,"updated_at":"2026-01-01T00:00:00Z"})").value();
  s.add("working_days_per_month", days).add("limit_day_hours", day_hours).add("period_start_day", start_day);
  // The handler keeps its own copy of the record, because it is called long after this function
  // has returned. Call this before attaching a calculator, which reads the rules when it is
  // attached.
  w.server->on("GET", "/staff/attendance/settings", [s](mock::MockRequest&) { return mock::MockResponse::ok(s); });
}

TEST(EmployeeFields, TheHireDateCardOffersDecadesOfYears) {
  // The years run from the newest down, from five years after today to sixty years before it, and
  // stretch to take in the year shown. For 2026 that is 2031 to 1966; a shown 1950 moves the end
  // to 1950, and a shown 2040 moves the start to 2040.
  const struct {
    int shown, today, first, last;
  } cases[] = {{2026, 2026, 2031, 1966}, {1950, 2026, 2031, 1950}, {2040, 2026, 2040, 1966}};
  for (const auto& c : cases) {
    const auto years = hire_years(c.shown, c.today);
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(years.front(), c.first) << c.shown;
    EXPECT_EQ(years.back(), c.last) << c.shown;
    EXPECT_EQ(static_cast<int>(years.size()), c.first - c.last + 1);
  }
  HireDateModel card;
  // today and the month shown are separate: the range of years comes from 2026, while year() and
  // inYear() work on the month the card is turned to.
  card.setToday("2026-10-08");
  card.setMonth("2024-04-01");
  EXPECT_EQ(card.year(), 2024);
  // Choosing a year keeps the month on the card, April here, and changes only the year.
  EXPECT_EQ(card.inYear(2019), "2019-04-01");
  EXPECT_EQ(card.years().size(), 2031 - 1966 + 1);
}

TEST(EmployeeFields, TheSalaryCalculatorWorksRatesBothWays) {
  TeamWorld w;
  serve_pay_basis(w, 26, 8, 1);
  auto calc = attached<SalaryCalculatorModel>(w);
  EXPECT_EQ(calc->basisText().toStdString(), "Worked out on 26 working days a month of 8 hours.");
  // With 26 days of 8 hours, 5200 a month makes 5200 / 26 = 200 a day and 200 / 8 = 25 an hour.
  calc->setMonthly("5200");
  EXPECT_EQ(calc->daily(), "200");
  EXPECT_EQ(calc->hourly(), "25");
  // A daily rate typed: the monthly follows, the box keeps what was typed.
  EXPECT_EQ(calc->typeRate("daily", "150.0"), "3900");
  // typeRate returned the monthly salary, 150 x 26 = 3900, for the caller to put in its own field.
  // The daily box keeps "150.0" and not "150", so the text does not change under the user's hands,
  // and the hourly rate is worked out anew as 150 / 8 = 18.75.
  EXPECT_EQ(calc->daily(), "150.0");
  EXPECT_EQ(calc->hourly(), "18.75");
  // Typing the monthly salary shows computed rates again.
  calc->typeMonthly("5200");
  EXPECT_EQ(calc->daily(), "200");
  // A rate that is not an amount above zero empties the monthly salary.
  for (const char* bad : {"", "0", "abc", "-5"}) {
    // An empty result tells the form there is no monthly salary to take over. The bad text stays
    // in its box, so the user can correct it.
    EXPECT_EQ(calc->typeRate("hourly", bad), "") << bad;
    EXPECT_EQ(calc->hourly().toStdString(), bad);
  }
}

TEST(EmployeeFields, FirstPayOfANewHire) {
  // expected is a part of the sentence to look for, so a row may name just its end; an empty one
  // means that no sentence may be shown at all.
  struct Case {
    int start_day;
    const char* monthly;
    const char* hire;
    bool hide_ended;
    std::string expected;
  };
  // The first pay is the share of calendar days left in the pay period, not of the 26 working
  // days. From 11 to 31 October is 21 of 31 days: 3100 x 21 / 31 = 2100. With periods starting on
  // the 25th, 10 to 24 October is 15 of the 30 days since 25 September: 3100 x 15 / 30 = 1550. An
  // unfinished date or no salary gives nothing.
  const std::vector<Case> cases{
      {1, "3100", "2026-10-11", false, "First pay: EGP 2,100.00 for 11 Oct 2026 to 31 Oct 2026."},
      {25, "3100", "2026-10-10", false, "First pay: EGP 1,550.00 for 10 Oct 2026 to 24 Oct 2026."},
      {1, "3100", "2026-10", false, ""},
      {1, "", "2026-10-11", false, ""},
      {1, "3100", "2025-01-11", true, ""},
      {1, "3100", "2025-01-11", false, "to 31 Jan 2025."},
  };
  for (const auto& c : cases) {
    TeamWorld w;
    serve_pay_basis(w, 26, 8, c.start_day);
    w.clock.set_now(1'791'500'000'000);  // October 2026
    auto calc = attached<SalaryCalculatorModel>(w);
    // A period that ended before today, as January 2025 did, is left out only when this is set;
    // the last two rows differ in nothing else.
    calc->setHideEndedFirstPay(c.hide_ended);
    calc->setMonthly(c.monthly);
    calc->setHireDate(c.hire);
    const std::string got = calc->firstPayText().toStdString();
    if (c.expected.empty()) {
      EXPECT_EQ(got, "") << c.hire;
    } else {
      EXPECT_NE(got.find(c.expected), std::string::npos) << got;
    }
  }
}

TEST(AddEmployee, ChecksEveryEntryAndShowsOnlyTouchedOnes) {
  TeamWorld w;
  auto form = attached<AddEmployeeModel>(w);
  // Fresh: nothing shown beside the controls, but the button waits and the needs line says why.
  EXPECT_FALSE(form->ready());
  EXPECT_EQ(form->problemOf("name"), "");
  EXPECT_EQ(form->needs().toStdString(), "Still needed: a name, a WhatsApp number, a branch");

  struct Row {
    const char* name;
    std::function<void(AddEmployeeModel&)> edit;
    const char* field;
    const char* want;
  };
  // The edits pile up on one form, each touching its own field, and the kind stays the one with
  // the app, which is why an empty phone is a fault here. Lengths are tried one past the limit,
  // 121 and 33, and for the phone the length is reported before its shape. Ticking the same branch
  // twice touches the field and leaves nothing picked.
  const std::vector<Row> rows{
      {"a blank name", [](auto& f) { f.setName("   "); }, "name", "Write their name"},
      {"a long name", [](auto& f) { f.setName(QString(121, 'a')); }, "name", "At most 120 characters"},
      {"a bad phone", [](auto& f) { f.setPhone("12345"); }, "phone", "12345 isn't a phone number"},
      {"a phone with a word after it", [](auto& f) { f.setPhone("01012349876Barista"); }, "phone",
       "01012349876Barista isn't a phone number"},
      {"a phone of 33 characters", [](auto& f) { f.setPhone(QString(33, '1')); }, "phone", "At most 32 characters"},
      {"no phone for the app", [](auto& f) { f.setPhone(""); }, "phone", "The staff app needs their WhatsApp number"},
      {"a zero salary", [](auto& f) { f.setSalary("0"); }, "salary", "Write the salary as a number above zero"},
      {"no branch ticked", [](auto& f) { f.toggleBranch("x"); f.toggleBranch("x"); }, "branches",
       "Pick at least one branch"},
  };
  for (const auto& r : rows) {
    r.edit(*form);
    EXPECT_EQ(form->problemOf(r.field).toStdString(), r.want) << r.name;
  }
  // Without the app the phone may stay empty.
  form->setKind("manual");
  // The phone is still empty from the row above; the change of kind alone lifts the fault, so
  // problems are worked out from the present kind and not kept from the time of typing.
  EXPECT_EQ(form->problemOf("phone"), "");
  form->setKind("linked");
  // problems() is asked here, as it holds the faults of fields not touched yet, while problemOf()
  // holds them back.
  EXPECT_EQ(form->problems().count("user"), 1u);
}

TEST(AddEmployee, TheNeedsLineNamesEveryEntryThatHoldsAddBack) {
  // Add stays disabled while anything is wrong, so the line under it must say
  // what, whatever the entry (before, a bad salary or a long name emptied it).
  TeamWorld w;
  auto form = attached<AddEmployeeModel>(w);
  form->setName("Salma Fathy");
  form->setPhone("01001234567");
  form->toggleBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  // toggleBranch flips the tick, so if the form had started with this branch ticked, the call
  // above would have cleared it. A second call puts it back, and the test starts from a ready form
  // either way.
  if (!form->ready()) form->toggleBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  ASSERT_TRUE(form->ready()) << form->needs().toStdString();
  // undo brings the form back to ready after each case, so the line names the one entry under test
  // and nothing left over. Emptying the salary or the job title is enough for that, as both may be
  // left out.
  struct Case {
    const char* what;
    std::function<void(AddEmployeeModel&)> edit, undo;
    const char* need;
  };
  const std::vector<Case> cases{
      {"a salary that is no number", [](auto& f) { f.setSalary("12a.5-50"); }, [](auto& f) { f.setSalary(""); },
       "Still needed: a salary written as a number"},
      {"a name of 130 characters", [](auto& f) { f.setName(QString(130, 'a')); },
       [](auto& f) { f.setName("Salma Fathy"); }, "Still needed: a shorter name"},
      {"a job title of 121 characters", [](auto& f) { f.setJobTitle(QString(121, 'b')); },
       [](auto& f) { f.setJobTitle(""); }, "Still needed: a shorter job title"},
  };
  for (const auto& c : cases) {
    c.edit(*form);
    EXPECT_FALSE(form->ready()) << c.what;
    EXPECT_EQ(form->needs().toStdString(), c.need) << c.what;
    c.undo(*form);
  }
  // Pressed all the same (Enter in a field): nothing is sent and every problem shows at its control.
  auto fresh = attached<AddEmployeeModel>(w);
  const size_t people = w.db->table("employees").length();
  // This form has nothing filled in. save() stops before the request and counts as touching every
  // field, so the messages that a fresh form keeps back now appear.
  fresh->save();
  w.settle();
  EXPECT_EQ(w.db->table("employees").length(), people);
  EXPECT_EQ(fresh->shownProblems().value("name").toString(), "Write their name");
  EXPECT_EQ(fresh->shownProblems().value("branches").toString(), "Pick at least one branch");
}

TEST(AddEmployee, SendsWhatTheDialogNamesAndAddsThePerson) {
  TeamWorld w;
  auto form = attached<AddEmployeeModel>(w);
  form->setName("  Salma Fathy ");
  form->setPhone("0100 222 3344");
  form->toggleBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  form->setJobTitle("   ");
  form->setSalary("9,500.00");
  ASSERT_TRUE(form->ready()) << form->needs().toStdString();
  // The whole text is compared, so an extra or missing key fails too. The name loses its outer
  // spaces, the job title of spaces becomes null, 9,500.00 becomes 9500 x 100 = 950000 piastres,
  // and the phone goes out as digits with the country code and no plus sign.
  EXPECT_EQ(json::write(form->request().to_json()),
            R"({"app_access":true,"base_salary_piastres":950000,"branch_ids":[")" + mock::SeedIds::zamalek() +
                R"("],"gender":null,"hire_date":null,"job_title":null,"name":"Salma Fathy","phone":"201002223344"})");
  const size_t before = w.db->table("employees").length();
  form->save();
  w.settle();
  EXPECT_EQ(w.db->table("employees").length(), before + 1);
  EXPECT_EQ(w.notices->successes.size(), 1u);
}

TEST(AddEmployee, ARefusalKeepsTheEntriesAndSaysWhy) {
  TeamWorld w;
  auto form = attached<AddEmployeeModel>(w);
  form->setName("Twin");
  form->setPhone("01001110006");  // Yasmin's, who uses the app
  form->toggleBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  const size_t before = w.db->table("employees").length();
  form->save();
  w.settle();
  EXPECT_EQ(w.db->table("employees").length(), before);
  EXPECT_EQ(w.notices->errors, (std::vector<std::string>{"Someone here already signs in with +201001110006."}));
  // saving() has to fall back after a refusal, or the form would stay busy and could not be sent
  // again with a corrected number.
  EXPECT_FALSE(form->saving());
  EXPECT_EQ(form->name(), "Twin");
}

TEST(AddEmployee, ALinkedUserBringsTheirPhone) {
  TeamWorld w;
  auto form = attached<AddEmployeeModel>(w);
  form->setKind("linked");
  ASSERT_FALSE(form->userOptions().isEmpty());
  const QString rana = QString::fromStdString(mock::SeedIds::user("rana"));
  form->setUserId(rana);
  // The phone is copied from the linked user's record without being typed.
  EXPECT_EQ(form->phone(), "+201110010101");
  form->toggleBranch(QString::fromStdString(mock::SeedIds::heliopolis()));
  const Json body = form->request().to_json();
  // The name is left out altogether, not sent as null, since the linked user already has one. App
  // access is sent as false for this kind.
  EXPECT_EQ(body.find("name"), nullptr);
  EXPECT_EQ(json::write(*body.find("app_access")), "false");
}

TEST(AddEmployee, MakeEmployeeModeFixesTheKindAndTheUser) {
  TeamWorld w;
  const QString rana = QString::fromStdString(mock::SeedIds::user("rana"));
  // Built by hand and not through attached(), because setForUser has to come before attach.
  auto form = std::make_unique<AddEmployeeModel>();
  form->setForUser(rana);  // set by the screen that opens it, before it is shown
  form->setOrgId(QString::fromStdString(org()));
  form->attach(w.container);
  w.settle();
  EXPECT_EQ(form->kind(), "linked");
  EXPECT_EQ(form->userId(), rana);
  EXPECT_EQ(form->phone(), "+201110010101");  // filled once the linkable users arrived
  EXPECT_EQ(form->userNote(), "");
  // In this mode the person is given by the screen that opened the form, so both setters are
  // ignored: kind and user stay as they were.
  form->setKind("app");
  form->setUserId(QString::fromStdString(mock::SeedIds::user("tamer-lotfy")));
  EXPECT_EQ(form->kind(), "linked");
  EXPECT_EQ(form->userId(), rana);
  form->toggleBranch(QString::fromStdString(mock::SeedIds::heliopolis()));
  EXPECT_EQ(mock::text_of(form->request().to_json(), "user_id"), std::optional<std::string>(rana.toStdString()));
}

// With one branch in scope the person works there: unticking it does not
// hold. The business's date is the dialog's today.
TEST(AddEmployee, TheOnlyBranchInScopeStaysTicked) {
  TeamWorld w(mock::Persona::manager);
  auto form = attached<AddEmployeeModel>(w);
  ASSERT_EQ(form->branchOptions().size(), 1);
  // The option's value is the branch id, the same form that branchIds() and toggleBranch() use.
  const QString only = form->branchOptions().front().toMap().value("value").toString();
  EXPECT_EQ(form->branchIds(), QStringList{only});
  form->toggleBranch(only);
  EXPECT_EQ(form->branchIds(), QStringList{only});
  EXPECT_EQ(form->problems().count("branches"), 0u);
  EXPECT_EQ(form->today().toStdString(), business_today(w.container.get()));
  EXPECT_FALSE(form->today().isEmpty());
}

TEST(AddEmployee, ThePickerSaysWhyTheUsersDidNotLoadOrThatNobodyIsLeft) {
  {
    TeamWorld w;
    // Set before the form is attached: the linkable users are read then, whatever kind is chosen,
    // so a handler put in later would miss that read.
    w.server->on("GET", "/staff/employees/linkable",
                 [](mock::MockRequest&) { return mock::MockResponse::error(500, "Users are not reachable"); });
    auto form = attached<AddEmployeeModel>(w);
    form->setKind("linked");
    EXPECT_NE(form->userNote().toStdString().find("Users are not reachable"), std::string::npos)
        << form->userNote().toStdString();
  }
  {
    TeamWorld w;
    w.server->on("GET", "/staff/employees/linkable", [](mock::MockRequest&) { return mock::MockResponse::ok(Json::array()); });
    auto form = attached<AddEmployeeModel>(w);
    // An empty list is a good answer and gets a note of its own, apart from the failure above. The
    // note is there although the kind was never switched to linked.
    EXPECT_EQ(form->userNote(), "Everyone on the dashboard is already an employee.");
  }
}

TEST(Departments, AddRefuseAndRemove) {
  TeamWorld w;
  auto d = attached<DepartmentsModel>(w);
  ASSERT_EQ(d->departments().size(), 4);
  d->setName("   ");
  d->add();  // only spaces: nothing to add, nothing said
  w.settle();
  EXPECT_EQ(d->departments().size(), 4);
  {
    // Whether a name is taken is the service's to say: what it refuses is
    // toasted and the typed name stays for another try.
    TeamWorld refused;
    // This handler goes into a world of its own, so the refusal stays out of the add and remove
    // steps that follow on the first one.
    refused.server->on("POST", "/staff/departments", [](mock::MockRequest& r) -> mock::MockResponse {
      r.bad_request("Department name already exists");
      return mock::MockResponse::ok(Json());
    });
    auto other = attached<DepartmentsModel>(refused);
    other->setName(" BAR ");
    other->add();
    refused.settle();
    ASSERT_FALSE(refused.notices->errors.empty());
    // The name is kept exactly as typed, spaces included; it is emptied only after the service has
    // accepted it, as the next add shows.
    EXPECT_EQ(other->name(), " BAR ");
    EXPECT_EQ(other->departments().size(), 4);
  }
  d->setName(" Pastry ");
  d->add();
  w.settle();
  ASSERT_EQ(d->departments().size(), 5);
  EXPECT_EQ(d->name(), "");
  // The service gives the new department its id, so it is looked up in the list by name. Finding
  // it as "Pastry" also shows that the spaces around the typed name were cut before sending.
  QString pastry;
  for (const auto& v : d->departments())
    if (v.toMap().value("name") == "Pastry") pastry = v.toMap().value("id").toString();
  ASSERT_FALSE(pastry.isEmpty());
  d->remove(QString::fromStdString(mock::TeamSeedIds::department("cafe", "bar")));
  w.settle();
  // The bar still has its five people, so the service refuses and the list keeps its five
  // departments. Pastry is new and has nobody, so removing it brings the list back to four.
  EXPECT_EQ(w.notices->errors.back(), "5 employee(s) are still in this department — move them first");
  d->remove(pastry);
  w.settle();
  EXPECT_EQ(d->departments().size(), 4);
}

TEST(Departments, DeletingNeedsTheDeleteRightAndTheListSaysWhoManages) {
  struct Row {
    const char* name;
    std::vector<std::string> capabilities;
    bool may_add, may_delete;
  };
  const std::vector<Row> rows{
      {"both", {"hr.staff.read", "hr.staff.create", "hr.staff.delete"}, true, true},
      {"delete only: the list with its delete buttons", {"hr.staff.read", "hr.staff.delete"}, false, true},
      {"create only", {"hr.staff.read", "hr.staff.create"}, true, false},
      {"neither: a read-only list", {"hr.staff.read"}, false, false},
  };
  for (const auto& r : rows) {
    TeamWorld w;
    MyAuthz a;
    a.capabilities = r.capabilities;
    a.user_id = "u1";
    // The rights are replaced before the model is attached, so it never sees those of the world's
    // own user.
    w.container->override_value(authzProvider, Authz::from(a));
    auto d = attached<DepartmentsModel>(w);
    // Adding and deleting hang on separate rights, and neither implies the other: the create right
    // alone gives canManage, the delete right alone gives canDelete.
    EXPECT_EQ(d->canManage(), r.may_add) << r.name;
    EXPECT_EQ(d->canDelete(), r.may_delete) << r.name;
    const size_t before = w.db->table("departments").length();
    d->remove(QString::fromStdString(mock::TeamSeedIds::department("cafe", "bar")));
    w.settle();
    if (!r.may_delete) {
      EXPECT_EQ(w.db->table("departments").length(), before) << r.name;
    }
  }
  TeamWorld w;
  // Only the name is filled and the manager's user id is left empty, so "Managed by" must come
  // from the name and cannot depend on the manager having a user.
  w.db->table("departments").update(mock::TeamSeedIds::department("cafe", "bar"),
                                    Json::object().add("manager_name", Json("Yasmin Khaled")).add("manager_user_id", Json()));
  w.db->table("departments").update(mock::TeamSeedIds::department("cafe", "kitchen"),
                                    Json::object().add("manager_name", Json()).add("manager_user_id", Json()));
  auto d = attached<DepartmentsModel>(w);
  // Both departments have to turn up in the list; without these flags a missing one would skip its
  // check unnoticed.
  bool bar = false, kitchen = false;
  for (const auto& v : d->departments()) {
    const QVariantMap m = v.toMap();
    if (m.value("name") == "Bar") {
      bar = true;
      EXPECT_EQ(m.value("managedBy").toString(), "Managed by Yasmin Khaled");
    }
    if (m.value("name") == "Kitchen") {
      kitchen = true;
      EXPECT_EQ(m.value("managedBy").toString(), "");  // no manager: no line
    }
  }
  EXPECT_TRUE(bar && kitchen);
}

TEST(Departments, AFailedLoadSaysWhyAndRetries) {
  TeamWorld w;
  w.server->on("GET", "/staff/departments",
               [](mock::MockRequest&) { return mock::MockResponse::error(500, "Departments are not reachable"); });
  auto d = attached<DepartmentsModel>(w);
  EXPECT_EQ(d->listState(), "failed");
  EXPECT_NE(d->loadError().toStdString().find("Departments are not reachable"), std::string::npos)
      << d->loadError().toStdString();
  // Registering the handlers again puts the regular one back in place of the failing one, which is
  // how the service recovers halfway through the test.
  mock::register_team_mocks(*w.server, *w.db);  // the service answers again
  d->retry();
  w.settle();
  EXPECT_EQ(d->listState(), "ready");
  EXPECT_EQ(d->departments().size(), 4);
}

// The dialog opens from the page's row: with the staff list unreadable it
// still shows the employee, and its save goes out.
TEST(EmployeeDialog, OpensFromThePagesRowWhenTheListCannotBeRead) {
  TeamWorld w;
  auto page = attached<EmployeesPageModel>(w);
  ASSERT_FALSE(page->employees().empty());
  const api::Employee& first = page->employees().front();
  // The record is the row turned into text, which can be handed from the page to the dialog. An id
  // that is not in the list gives an empty text.
  const QString record = page->employeeRecord(QString::fromStdString(first.id));
  ASSERT_FALSE(record.isEmpty());
  EXPECT_TRUE(page->employeeRecord("no-such-id").isEmpty());

  auto counting = std::make_shared<CountingTransport>(w.server, w.clock);
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counting));
  w.container->invalidate(transportProvider);
  // The failures are armed for 100 requests, far more than the dialog makes, so no later read of
  // the list can succeed and hide a dialog that waits for it.
  counting->fail("/staff/employees", 503, 100);
  auto d = std::make_unique<EmployeeDialogModel>();
  d->setOrgId(QString::fromStdString(org()));
  d->attach(w.container);
  // The dialog is told the page's filters, so that it looks at the same list as the page it was
  // opened from.
  d->setListStatus(page->filter("status"));
  d->setListDepartment(page->filter("department"));
  d->setEmployeeId(QString::fromStdString(first.id));
  d->setRecord(record);
  w.settle();
  ASSERT_TRUE(d->loaded());
  EXPECT_EQ(d->values().value("name").toString().toStdString(), first.name);
  EXPECT_EQ(d->title().toStdString(), first.name);
  // Another employee's row is not taken for this one.
  auto other = std::make_unique<EmployeeDialogModel>();
  other->attach(w.container);
  other->setEmployeeId("someone-else");
  other->setRecord(record);
  // No settle is needed: the id in the record is compared with the dialog's own as soon as both
  // are set, and a mismatch leaves the dialog unloaded.
  EXPECT_FALSE(other->loaded());
}

TEST(EmployeeDialog, ShowsMessagesAfterSaveAndSendsTheWholeEmployee) {
  TeamWorld w;
  const std::string a6 = mock::SeedIds::employee("A6");
  auto d = employee_dialog(w, a6);
  ASSERT_TRUE(d->loaded());
  // The field holds the department's id, which is what the request sends, and not the name shown
  // in the list.
  EXPECT_EQ(d->values().value("department").toString().toStdString(), mock::TeamSeedIds::department("cafe", "bar"));
  d->set("status", "terminated");
  EXPECT_EQ(d->problemOf("terminationDate"), "");  // nothing shown before the first save
  EXPECT_TRUE(d->shownProblems().isEmpty());
  // The ended status needs a last day, so this save sends nothing. It only turns the messages on,
  // which is why the next line can check them without a settle.
  d->save();
  EXPECT_EQ(d->problemOf("terminationDate"), "Pick their last day");
  // What the fields bind to: every problem, once a save was tried.
  const QString name = d->values().value("name").toString(), salary = d->values().value("salary").toString();
  d->set("name", "  ");
  d->set("salary", "abc");
  EXPECT_EQ(d->shownProblems().value("terminationDate").toString(), "Pick their last day");
  EXPECT_EQ(d->shownProblems().value("name").toString(), "Write their name");
  EXPECT_EQ(d->shownProblems().value("salary").toString(), "Write the salary as a number above zero");
  d->set("name", name);
  d->set("salary", salary);
  d->set("status", "active");
  // "__none__" is the picker's value for no department and must not reach the service as an id;
  // the request turns it into null.
  d->set("department", "__none__");
  d->set("jobTitle", "Head barista");
  const std::string body = json::write(d->request().to_json());
  EXPECT_NE(body.find(R"("department_id":null)"), std::string::npos) << body;
  // Back on active there is no last day, and the request says so with an explicit null, not by
  // leaving the key out.
  EXPECT_NE(body.find(R"("termination_date":null)"), std::string::npos) << body;
  d->save();
  w.settle();
  const mock::Row* row = w.db->table("employees").find(a6);
  EXPECT_EQ(mock::text_of(*row, "job_title"), std::optional<std::string>("Head barista"));
  EXPECT_EQ(mock::text_of(*row, "department_id"), std::nullopt);
  EXPECT_EQ(w.notices->successes, (std::vector<std::string>{"Employee saved"}));
}

// The last day is held to no other date of the form: one before the hire
// date is sent as typed, and what the service makes of it is its to say.
TEST(EmployeeDialog, TheLastDayIsNotHeldToTheHireDate) {
  TeamWorld w;
  const std::string a6 = mock::SeedIds::employee("A6");
  auto d = employee_dialog(w, a6);
  ASSERT_TRUE(d->loaded());
  d->set("status", "terminated");
  d->set("hireDate", "2026-03-10");
  // The day before, the year before, the same day and months after the hire date all pass, so no
  // hidden comparison between the two dates is at work.
  for (const char* last : {"2026-03-09", "2025-12-31", "2026-03-10", "2026-09-30"}) {
    d->set("terminationDate", last);
    EXPECT_EQ(d->problems().count("terminationDate"), 0u) << last;
  }
  d->set("terminationDate", "2026-03-01");
  d->save();
  w.settle();
  EXPECT_EQ(mock::text_of(*w.db->table("employees").find(a6), "termination_date"), std::optional<std::string>("2026-03-01"));
}

// A salary typed in pounds is read the one way wherever it is typed (adding a
// person, editing one, a rate of the calculator): a comma grouping thousands,
// a sign and an exponent are read, and what the form sends is that amount.
TEST(EmployeeDialog, ASalaryReadsTheSameInEveryBoxAndIsSentAsRead) {
  TeamWorld w;
  serve_pay_basis(w, 25, 8, 1);
  const std::string a6 = mock::SeedIds::employee("A6");
  // Each pair is the typed text and the amount in piastres, a hundredth of a pound: 1e3 is 1000
  // pounds and so 100000, and 12,500.50 is 1250050.
  const std::vector<std::pair<const char*, int64_t>> salaries{
      {"1,500", 150000}, {"+5000", 500000}, {"1e3", 100000}, {"12,500.50", 1250050}, {"\xD9\xA1\xD9\xA2\xD9\xAB\xD9\xA5", 1250}};
  for (const auto& [typed, piastres] : salaries) {
    // The closing comma is part of the text looked for, so 150000 cannot be found inside a longer
    // number such as 1500000.
    const std::string sent = "\"base_salary_piastres\":" + std::to_string(piastres) + ",";
    auto add = attached<AddEmployeeModel>(w);
    add->setName("Salma Fathy");
    add->setPhone("0100 222 3344");
    add->toggleBranch(QString::fromStdString(mock::SeedIds::zamalek()));
    add->setSalary(typed);
    EXPECT_TRUE(add->ready()) << typed << ": " << add->needs().toStdString();
    EXPECT_NE(json::write(add->request().to_json()).find(sent), std::string::npos) << typed;
    // The dialog is opened anew for each amount and not saved, so no pass sees the salary typed in
    // the one before.
    auto edit = employee_dialog(w, a6);
    edit->set("salary", typed);
    EXPECT_NE(json::write(edit->request().to_json()).find(sent), std::string::npos) << typed;
    // A daily rate of that many pounds over 25 working days.
    auto calc = attached<SalaryCalculatorModel>(w);
    // The piastres are turned back into pounds and multiplied by the 25 days served above: for
    // "1,500" that is 150000 x 25 / 100 = 37500.
    EXPECT_EQ(calc->typeRate("daily", typed).toStdString(), js_number(static_cast<double>(piastres) * 25 / 100)) << typed;
  }
  // The edited salary is stored as read.
  auto edit = employee_dialog(w, a6);
  edit->set("salary", "1,500");
  edit->save();
  w.settle();
  EXPECT_EQ(mock::int_of(*w.db->table("employees").find(a6), "base_salary_piastres"), 150000);
}

TEST(EmployeeDialog, ThePayrollBoxSendsItsOwnValueAndAHiddenSalaryIsNotOffered) {
  TeamWorld w;
  const std::string a6 = mock::SeedIds::employee("A6");
  auto d = employee_dialog(w, a6);
  ASSERT_TRUE(d->loaded());
  ASSERT_TRUE(d->canEditPay());
  EXPECT_EQ(d->salaryState(), "set");
  EXPECT_TRUE(d->canEditSalary());
  ASSERT_TRUE(d->values().value("onPayroll").toBool());
  // The request carries the box's own value, so taking someone off the payroll does not depend on
  // their salary being changed or cleared.
  d->setOnPayroll(false);
  EXPECT_NE(json::write(d->request().to_json()).find(R"("on_payroll":false)"), std::string::npos);
  d->save();
  w.settle();
  EXPECT_EQ(json::write(*w.db->table("employees").find(a6)->find("on_payroll")), "false");

  // The amount kept from this user: the box is still offered, the calculator is not, and no salary is sent.
  // The service keeps the amount from this user (as it does for one who may
  // not read the person's payroll): salary_set without the amount.
  TeamWorld hidden;
  // The handler rebuilds the list from the table on each request, so a later change to a row would
  // show. It holds its own copy of the id and its own handle on the table.
  hidden.server->on("GET", "/staff/employees", [db = hidden.db, a6](mock::MockRequest&) {
    Json list = Json::array();
    for (const auto& row : db->table("employees").view()) {
      if (mock::text_of(row, "org_id") != std::optional<std::string>(org())) continue;
      Json copy = Json::object();
      // kind and salary_set are skipped because they are worked out and added below; copying them
      // too would give the row each key twice. The salary is dropped for this one employee, and
      // everyone else keeps theirs.
      for (const auto& [k, v] : row.members())
        if (k != "kind" && k != "salary_set" && (k != "base_salary_piastres" || mock::text_of(row, "id") != a6))
          copy.add(k, v);
      const Json* salary = row.find("base_salary_piastres");
      // Taken from the stored row and not from the copy, so it stays true for the employee whose
      // amount was dropped. That pair, set but without an amount, is what the dialog reads as
      // hidden.
      copy.add("salary_set", Json(salary != nullptr && !salary->is_null()));
      const bool linked = mock::text_of(row, "user_id").has_value();
      const Json* app = row.find("app_access");
      // The kind follows from the row: a user id makes it linked, otherwise app access makes it
      // app, and what remains is manual.
      copy.add("kind", Json(linked ? "linked" : app != nullptr && json::write(*app) == "true" ? "app" : "manual"));
      list.push(copy);
    }
    return mock::MockResponse::ok(list);
  });
  auto h = employee_dialog(hidden, a6);
  ASSERT_TRUE(h->loaded());
  EXPECT_EQ(h->salaryState(), "hidden");
  EXPECT_TRUE(h->canEditPay());
  EXPECT_FALSE(h->canEditSalary());
  // Even a value forced into the field is not sent. The key is absent and not null, so the request
  // says nothing about an amount this user cannot see.
  h->set("salary", "9000");
  EXPECT_EQ(json::write(h->request().to_json()).find("base_salary_piastres"), std::string::npos);
}

TEST(EmployeeDialog, SaysWhoItIsLinkedToAndSignsThePairedPhoneOut) {
  TeamWorld w;
  const std::string a6 = mock::SeedIds::employee("A6");  // paired with a Samsung Galaxy A54
  auto d = employee_dialog(w, a6);
  ASSERT_TRUE(d->loaded());
  EXPECT_FALSE(d->subtitle().isEmpty());
  // The text ends with the pairing date, so only the part before it is compared.
  EXPECT_TRUE(d->deviceText().startsWith("Signed in on Samsung Galaxy A54 since ")) << d->deviceText().toStdString();
  ASSERT_TRUE(d->canRevoke());
  d->revokePhone();
  w.settle();
  // The sign-out is checked in the stored row as well as in the dialog, so it is more than a
  // change of what is shown.
  EXPECT_EQ(mock::text_of(*w.db->table("employees").find(a6), "device_model"), std::nullopt);
  EXPECT_EQ(w.notices->successes.back(), "Phone signed out");
  // The newer copy of the employee comes back through the list: no phone, nothing to sign out.
  EXPECT_FALSE(d->canRevoke());
  EXPECT_EQ(d->deviceText(), "No phone signed in to the staff app");
}

TEST(EmployeeDialog, ANewNumberForAPairedPhoneWaitsForTheUsersYes) {
  TeamWorld w;
  const std::string a6 = mock::SeedIds::employee("A6");  // paired with a Samsung Galaxy A54
  auto d = employee_dialog(w, a6);
  ASSERT_TRUE(d->loaded());
  EXPECT_EQ(d->signOutQuestion(), "");
  // The spy has to exist before save(), as it records only the signals sent after it was made.
  QSignalSpy asked(d.get(), &EmployeeDialogModel::signOutAsked);
  // A number that is no phone is refused at its field first: nothing is asked of the user.
  d->set("phone", "0100");
  d->save();
  w.settle();
  EXPECT_EQ(asked.count(), 0);
  EXPECT_EQ(d->problemOf("phone").toStdString(), "That isn't a phone number");
  d->set("phone", "01009998877");
  // The question is ready as soon as the number is a different, valid one; saving is what raises
  // it. It names the phone, so the user knows which one will be signed out.
  EXPECT_EQ(d->signOutQuestion().toStdString(), "The new number signs the Samsung Galaxy A54 out of the staff app.");
  d->save();
  w.settle();
  ASSERT_EQ(asked.count(), 1);
  EXPECT_EQ(asked.at(0).at(0).toString(), d->signOutQuestion());
  // Nothing is written while the question is open: the stored number is still the old one.
  EXPECT_EQ(mock::text_of(*w.db->table("employees").find(a6), "phone"), std::optional<std::string>("+201001110006"));
  // The argument is the user's yes: the same save goes through without asking again, stores the
  // new number and leaves the employee with no paired phone.
  d->save(true);
  w.settle();
  EXPECT_EQ(mock::text_of(*w.db->table("employees").find(a6), "phone"), std::optional<std::string>("+201009998877"));
  EXPECT_EQ(mock::text_of(*w.db->table("employees").find(a6), "device_model"), std::nullopt);
}

TEST(RulesFirst, AsksForTheRulesUntilTheyAreSaved) {
  struct Row {
    const char* name;
    bool saved;
    bool progress_ready;
    int done;
    bool shown;
    const char* target;
  };
  // The target depends on the progress alone, so it is filled in even for the row that shows no
  // banner. One step done leads to the wizard and three to the rules page; while the progress is
  // not ready its count is not used and the rules page is the answer.
  const std::vector<Row> rows{
      {"saved rules take no room", true, true, 1, false, "/staff/setup"},
      {"little set up yet: the wizard", false, true, 1, true, "/staff/setup"},
      {"most set up: the rules page", false, true, 3, true, "/staff/rules"},
      {"progress still loading: the rules page", false, false, 0, true, "/staff/rules"},
  };
  for (const auto& r : rows) {
    TeamWorld w;
    api::AttendanceSettings s = api::AttendanceSettings::from_json(json::parse(
        R"({"absence_deduction_days":1,"advance_cap_percent":50,"auto_checkout_buffer_minutes":60,"cover_pay_mode":"minute_rate",)"
        R"("created_at":"2026-01-01T00:00:00Z","default_overtime_multiplier":1.5,"excused_time_paid_default":false,)"
        R"("gender_mode":"off","half_day_leave_counts":"half_shift","holiday_multiplier":2,"id":"s","late_deduction_tiers":[],)"
        R"("limit_day_hours":12,"limit_overtime_day_hours":4,"limit_presence_hours":14,"limit_rest_hours":11,)"
        R"("limit_week_hours":60,"night_end":"06:00:00","night_start":"22:00:00","orders_per_staff":20,"org_id":"o",)"
        R"("overtime_day_multiplier":1.5,"overtime_mode":"off","overtime_night_multiplier":2,"period_start_day":1,)"
        R"("require_geofence":false,"updated_at":"2026-01-01T00:00:00Z","working_days_per_month":26})").value());
    // It is the presence of a time that marks the rules as saved; which time it is does not
    // matter, so a default one will do.
    if (r.saved) s.rules_saved_at = api::DateTime{};
    // Settings and progress are put straight into their providers, so no request is involved. Both
    // overrides come before the banner is attached.
    w.container->override_with(staffAttendanceSettingsProvider,
                               [s](Ref&) { return AsyncValue<api::AttendanceSettings>::data(s); });
    SetupProgress progress = SetupProgress::empty();
    progress.ready = r.progress_ready;
    progress.count = r.done;
    w.container->override_value(setupProgressProvider, progress);
    RulesFirstModel banner;
    banner.attach(w.container);
    w.settle();
    EXPECT_EQ(banner.shown(), r.shown) << r.name;
    EXPECT_EQ(banner.target().toStdString(), r.target) << r.name;
  }
}

// The page shows while the capabilities load or when their read failed (no
// "no access" before they are known, nor to an owner whose read failed), is
// refused once they are known without its key, and asks for an organisation
// when none is in scope.
TEST(TeamGate, ShowsThePageUntilTheCapabilitiesRefuseItAndAsksForAnOrganisation) {
  // no_org has a default, so only the one row that needs it names it. want is the state the page
  // acts on: open, refused or noOrg.
  struct Row {
    const char* name;
    Authz authz;
    const char* want;
    bool no_org = false;
  };
  MyAuthz with;
  with.capabilities = {"hr.staff.read"};
  with.user_id = "u1";
  MyAuthz without;
  without.capabilities = {"orders.read"};
  without.user_id = "u1";
  // Not knowing is kept apart from knowing that the right is missing: while the rights load or
  // when their read failed the page stays open, and only a known list without "hr.staff.read"
  // refuses it. Platform staff pass without a list, but still need an organisation.
  const std::vector<Row> rows{
      {"still loading", Authz::none(), "open"},
      {"the read failed", Authz::from(std::nullopt, std::make_exception_ptr(std::runtime_error("x"))), "open"},
      {"allowed", Authz::from(with), "open"},
      {"not allowed", Authz::from(without), "refused"},
      {"platform staff", Authz::platform_permissions(), "open"},
      {"platform staff without an organisation", Authz::platform_permissions(), "noOrg", true},
  };
  for (const auto& r : rows) {
    TeamWorld w;
    w.container->override_value(authzProvider, r.authz);
    TeamGateModel gate;
    // Only the last row sets an empty organisation; the others leave it unset and still open, so
    // an id never set is not treated as an empty one.
    if (r.no_org) gate.setOrgId(QString());
    gate.setCapabilities({"hr.staff.read"});
    gate.attach(w.container);
    w.settle();
    EXPECT_EQ(gate.gate().toStdString(), r.want) << r.name;
  }
}

}  // namespace
}  // namespace palvo::app::team

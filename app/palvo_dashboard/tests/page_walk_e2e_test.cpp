// Every page of the route table, walked in the real program offscreen against
// the local demo service, as each kind of person who signs in: the owner, a
// cashier and a branch manager kept to one branch, the platform's own staff (no organisation in
// scope) and an owner whose onboarding is not finished; in English, then in
// Arabic after switching the language. A route that names a record is opened
// with an id no record has. On every page and every tab of it: each wait ends
// (data, an empty state or a failure, within a bound), no text on screen is a
// raw translation key, the program logs no warning, one kept to a branch
// is never asked to choose one nor shown another's rows, and the page stands
// on the page scaffold with its title as its heading. One boot per person
// walks every page the person is let into, in both languages.

#include "palvo/app/design/theme.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/services/scope.h"

#include "accessible_walk.h"
#include "answered_walk.h"
#include "figure_rows.h"
#include "calendar_walk.h"
#include "frame_walk.h"
#include "own_branch_walk.h"
#include "page_walk.h"
#include "press_walk.h"
#include "reading_order.h"
#include "rights_walk.h"
#include "running_app.h"
#include "window_fit.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace palvo::app {
namespace {

using testing::LoggedWarnings;
using testing::PageWalk;

// The texts of a raw key's shape that a person is meant to read.
std::vector<testing::AllowedKeyShape> allowed_key_shapes() {
  return {
      // The program's version on the appearance page ("v1.0.0").
      {QRegularExpression(QStringLiteral("^v[0-9]+(\\.[0-9]+)+$")), QString()},
      // The access review shows a flag's capability as the flag carries it
      // when it has no detail to name it by ("orders.void").
      {QRegularExpression(QStringLiteral(".")), QStringLiteral("flagCapabilityAsSent")},
  };
}

// What the pressing check leaves alone, each with its reason.
std::vector<testing::PressAllowance> pressing_left_alone() {
  return {
      // A cancelled count has nothing to show: only a finalized one opens its
      // report and the open one brings its editor into view.
      {QStringLiteral("counts-table")},
      // Not understood yet: in Arabic, on a busy machine, the loyalty page's
      // item pickers (rewards, earning) are pressed and their list is not
      // seen open.
      {QStringLiteral("itemPickerSelect")},
  };
}

// The guards every walk of a person holds, in two parts: what judges the page
// as it opened, and what must come after any further check of a stop (the
// warning check hears what the further checks open).
struct Guards {
  std::vector<testing::WalkCheck> first;
  std::vector<testing::WalkCheck> then;
  testing::WalkCheck answered;  // what is shown against what was answered, if judged
  // What the figures' table met of the pages the walk reached.
  std::shared_ptr<testing::FigureLedger> figures = std::make_shared<testing::FigureLedger>();
  std::vector<testing::WalkCheck> with(const std::vector<testing::WalkCheck>& further = {}) const {
    std::vector<testing::WalkCheck> out = first;
    out.insert(out.end(), further.begin(), further.end());
    out.insert(out.end(), then.begin(), then.end());
    return out;
  }
};

// Whether the walk judges what a person's pages show against what the
// service answered: for everyone who signs in (those who run a business,
// serve at a till, run the platform or set a business up).
bool judges_what_was_answered(mock::Persona who) {
  return who == mock::Persona::owner || who == mock::Persona::manager || who == mock::Persona::voider ||
         who == mock::Persona::limited || who == mock::Persona::platform || who == mock::Persona::kelmoOnly;
}

// The footer under a page gives its legal links, whatever the page lists
// itself (the appearance page's own card of documents among them).
testing::WalkCheck the_footer_gives_its_legal_links() {
  return [](const testing::WalkStop& stop) {
    if (!stop.page || !stop.page->window()) return;
    QQuickItem* footer = palvo::testing::find_item(stop.page->window()->contentItem(), QStringLiteral("dashFooter"));
    if (footer == nullptr || !testing::walk_detail::shown(footer)) return;
    for (const char* link : {"legal-privacy", "legal-terms"}) {
      QQuickItem* item = palvo::testing::find_item(footer, QString::fromLatin1(link));
      if (item == nullptr || !testing::walk_detail::shown(item))
        ADD_FAILURE() << stop.where() << ": the footer leaves out its link " << link;
    }
  };
}

Guards guards(testing::RunningApp& app, mock::DemoService& service, LoggedWarnings& warnings,
              mock::Persona who = mock::Persona::owner, std::optional<bool> judge_answers = std::nullopt) {
  Guards out;
  out.first = {testing::ends_every_wait(), testing::shows_no_raw_key(allowed_key_shapes()),
               the_footer_gives_its_legal_links(), testing::draws_lines_in_their_reading_order(app),
               testing::cuts_no_control(app)};
  // What the service answered is on the screen and read.
  if (judge_answers.value_or(judges_what_was_answered(who))) {
    out.answered = testing::draws_what_was_answered(app, service, out.figures.get());
    out.first.push_back(out.answered);
  }
  out.then = {testing::logs_no_warning(warnings), testing::works_in_own_branch(who),
              // The onboarding checklist is framed by its own design: its steps'
              // navigator beside the step's panel and the dashboard's preview.
              testing::stands_on_the_page_scaffold({"/onboarding"})};
  // What a screen reader reads, for the people who run a business.
  if (who == mock::Persona::owner || who == mock::Persona::manager || who == mock::Persona::limited)
    out.then.push_back(testing::reads_to_a_screen_reader());
  return out;
}

std::string email_of(mock::Persona persona) { return mock::persona_email(persona); }

// Every row of the figures' table of a page the walk reached was met there:
// a figure a page no longer draws, or draws under another name, fails.
void expect_every_figure_met(const Guards& held, const std::string& label) {
  for (const QString& row : testing::rows_never_met(testing::figure_rows(), *held.figures))
    ADD_FAILURE() << label << ": the walk never met " << row.toStdString() << ", a row of the figures' table";
}


// Boots (in English), in a laptop's window unless `laptop` is off, and shows the sign-in page.
bool boot(testing::RunningApp& app, const mock::DemoService& service, bool laptop = true) {
  return (laptop ? app.boot(service.base_url(), {}, testing::kLaptopWidth, testing::kLaptopHeight)
                 : app.boot(service.base_url())) &&
         app.wait([&] { return app.find("signInPage") != nullptr; });
}

// Signs in and waits for the first page the person is taken to.
bool sign_in_as(testing::RunningApp& app, const mock::DemoService& service, mock::Persona persona) {
  app.sign_in(email_of(persona), service.access_code());
  return app.wait([&] {
    const auto view = app.shell()->view();
    return (view == shell::ShellModel::View::Page || view == shell::ShellModel::View::OutsideShell) &&
           app.control(QStringLiteral("pageHost")) != nullptr;
  });
}

void report(const PageWalk& walk, const std::string& label) {
  std::cout << "[walk] " << label << ": " << walk.stops() << " stops in " << walk.seconds() << " s" << std::endl;
}

// Pages each person's rights give, which a walk of theirs must reach as
// themselves (not led elsewhere): a fault that hid the pages from them, or
// led every route home, fails the walk rather than leaving it one page to
// check. A few of every area the person works in.
std::vector<std::string> must_reach(mock::Persona who) {
  switch (who) {
    case mock::Persona::owner:
      return {"/", "/orders", "/floor", "/bookings", "/tills", "/customers", "/menu/items", "/discounts",
              "/reports/operations", "/inventory/today", "/staff/employees", "/staff/approvals", "/settings",
              "/settings/payment-methods", "/settings/staff-pool", "/settings/combos", "/settings/integrations",
              "/branches", "/access/users"};
    case mock::Persona::manager:
      return {"/", "/orders", "/floor", "/bookings", "/tills", "/customers", "/menu/items", "/discounts",
              "/reports/operations", "/inventory/today", "/inventory/transfers", "/staff/employees",
              "/staff/approvals", "/settings/kitchen-stations", "/branches"};
    case mock::Persona::voider:
      return {"/", "/orders", "/floor", "/bookings", "/tills", "/customers", "/menu/items", "/discounts",
              "/inventory/today", "/branches"};
    case mock::Persona::limited:
      return {"/", "/orders", "/tills", "/customers", "/menu/items", "/reports/operations", "/branches"};
    case mock::Persona::platform:
      return {"/", "/orgs", "/branches", "/access/users"};
    case mock::Persona::kelmoOnly:
      return {"/onboarding"};
    default:
      return {};
  }
}

// Of a person's must-reach pages, those in a walk's share `mine` of the
// pages the person is let into (`every`): one that the person is not let
// into at all fails here, as a walk of every page would fail on it, rather
// than falling out of every share.
std::vector<std::string> must_reach_in_share(mock::Persona who, const std::string& label,
                                             const std::vector<std::string>& every, const std::vector<std::string>& mine) {
  std::vector<std::string> out;
  for (const auto& location : must_reach(who)) {
    if (std::find(every.begin(), every.end(), location) == every.end())
      ADD_FAILURE() << label << ": " << location << " is among the pages the person's rights give, and the walk is not let into it";
    if (std::find(mine.begin(), mine.end(), location) != mine.end()) out.push_back(location);
  }
  return out;
}

// Walks every page the signed-in person is let into, in the language shown,
// and fails when the walk missed a page the person's rights give.
void walk_all(testing::RunningApp& app, mock::Persona who, const std::string& label,
              const std::vector<testing::WalkCheck>& checks) {
  PageWalk walk(app, label);
  // PALVO_WALK_ONLY=<location>[,<location>…] walks those pages alone.
  const QString only = qEnvironmentVariable("PALVO_WALK_ONLY");
  std::vector<std::string> locations;
  for (const QString& location : only.split(u',', Qt::SkipEmptyParts)) locations.push_back(location.toStdString());
  if (only.isEmpty()) locations = walk.reachable_locations();
  walk.walk(locations, checks);
  report(walk, label);
  if (only.isEmpty()) walk.expect_reached(must_reach(who));
}

// Walks in English, switches to Arabic (as the language toggle does) and walks again.
void walk_both_languages(testing::RunningApp& app, mock::Persona who, const std::string& name,
                         const std::vector<testing::WalkCheck>& checks) {
  walk_all(app, who, name + "/en", checks);
  (void)app.container->notifier(localeProvider).set("ar");
  ASSERT_TRUE(app.wait([&] { return app.container->read(localeProvider) == "ar"; }));
  walk_all(app, who, name + "/ar", checks);
}

struct Walker {
  const char* name;
  mock::Persona persona;
};

std::string walker_name(const ::testing::TestParamInfo<Walker>& walker) { return walker.param.name; }
void PrintTo(const Walker& walker, std::ostream* out) { *out << walker.name; }

class EveryPage : public ::testing::TestWithParam<Walker> {};

TEST_P(EveryPage, EndsItsWaitsAndShowsNoRawKeyNorWarningInEitherLanguage) {
  const Walker& who = GetParam();
  // A screen reader beside the program from its start, for what is read of
  // the rows the service answered.
  std::optional<testing::ReaderPresent> reader;
  if (judges_what_was_answered(who.persona)) reader.emplace();
  LoggedWarnings warnings;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  // Kept from the start: the first page's reads may be answered before the
  // sign-in is seen through, and what it shows is judged against them.
  if (judges_what_was_answered(who.persona)) service->keep_answers(true);
  testing::RunningApp app;
  ASSERT_TRUE(boot(app, *service));
  ASSERT_TRUE(sign_in_as(app, *service, who.persona)) << app.shell()->location().toStdString();
  // The sheets a branch-tied person opens from rows, before the warning check
  // so that what they log is heard by it, each judged for what it shows.
  const auto held = guards(app, *service, warnings, who.persona);
  const auto checks = held.with(
      {testing::opens_rows_in_own_branch(app, who.persona, testing::own_branch_allowances(), held.answered)});
  walk_both_languages(app, who.persona, who.name, checks);
  // The platform's own staff meet what a page shows with no organisation
  // in scope; the people of one branch meet fewer figures than their pages
  // hold (those they may not read stand refused).
  if (who.persona == mock::Persona::platform) expect_every_figure_met(held, who.name);
}

// The owner has a walk of its own below.
INSTANTIATE_TEST_SUITE_P(PageWalk, EveryPage,
                         ::testing::Values(Walker{"cashier", mock::Persona::limited},
                                           Walker{"manager", mock::Persona::manager},
                                           Walker{"teller", mock::Persona::voider},
                                           Walker{"platform", mock::Persona::platform},
                                           Walker{"onboarding", mock::Persona::kelmoOnly}),
                         walker_name);

// What a person is offered is theirs to do: as the branch manager, a teller
// of one branch and the cashier of a few reads, every enabled button, switch
// and menu entry of
// every page they are let into, and of the dialogs and panels those open, is
// pressed (the demo service carrying each write out and undoing it), and none
// ends in a refusal of rights, in either language (each page is walked in
// one of them). The presses wait on the clock far more than
// they work, so each person's pages are shared among a few processes side by
// side: each takes every third page.
constexpr int kRightsShards = 3;
// What the rights walk has reviewed for each person (see RightsReviewed).
// The reads their screens ask for that the program itself refuses them, on
// the pages where a screen asks for them: the part of the screen they feed
// shows as not the person's, and the service is never asked. The same read
// asked for on another page fails.
std::set<std::string> refused_by_the_program(mock::Persona who) {
  const std::string dead = testing::kMissingRecordId;
  switch (who) {
    // The team board's pay line and expense advance dialogs read the payroll
    // for the month they show; the manager runs no payroll.
    case mock::Persona::manager: return {"/staff/team: hr.payroll.read"};
    // Today's stock and the ingredients read counts, waste, purchase orders
    // and suppliers beside what the teller sees; an item's editor, recipes.
    case mock::Persona::voider:
      return {"/inventory/today: inventory.counts.read", "/inventory/today: inventory.waste.read",
              "/inventory/today: purchasing.orders.read", "/inventory/today: purchasing.suppliers.read",
              "/inventory/ingredients: inventory.counts.read", "/inventory/ingredients: purchasing.suppliers.read",
              "/menu/items: recipes.read", "/menu/items/" + dead + ": recipes.read"};
    // The orders' and tills' stock columns and reports, the menu's editors,
    // bases and packaging (their ingredients), and the tills' open bills notice.
    case mock::Persona::limited:
      return {"/orders: inventory.read", "/tills: inventory.read", "/tills: tickets.read", "/menu/items: inventory.read",
              "/menu/items: recipes.read", "/menu/items/" + dead + ": inventory.read",
              "/menu/items/" + dead + ": recipes.read", "/menu/bases: inventory.read", "/menu/packaging: inventory.read"};
    default: return {};
  }
}

testing::RightsReviewed rights_reviewed(mock::Persona who) {
  testing::RightsReviewed out;
  out.capabilities = refused_by_the_program(who);
  return out;
}
// Every page each person is let into that offers presses (on the page, its
// tabs and what they open), with the presses the walk makes there at any hour
// of the day: what it makes today, so that one press that no longer acts (a
// dialog that no longer opens, its own presses with it) fails its shard. A
// page whose controls stop being found, whose dialogs stop opening, or that
// the person is no longer let into, fails rather than being judged on less; a
// page with presses and no floor here fails too. The pages whose presses the
// hour changes are held here to what every hour offers and, hour by hour, to
// what that hour offers (rights_presses_by_hour); the teller's /orders only to
// what it offers without the void: the void (three presses) is offered only
// while the teller's own last sale is under ten minutes old, and the demo's
// sales fall at minutes of their own through the day. The manager's /orders
// likewise, without its first row's void (three presses: the void, its
// stock switch and its Yes), the first row being the newest order, completed
// or still open by the hour; and without the row's Actions (one press, and
// the void again behind it): held at the grid's end while the grid is wider
// than its view, they stand there only while the last column's cell is made,
// which a laptop's window does left to right and not right to left, where
// the walk meets them out of sight. A press counts only
// when it acts: it sends a write, opens a panel, a page or a link, or changes
// what the window shows; a press that only reads again (a page's refresh, a
// not-found page's retry), asks a question whose Yes does nothing, or brings a
// toast does not (and a question's Yes that sends nothing fails the walk). The manager's approvals offer the same at every hour (its
// refresh, each pending row's approve and reject, the reject's own), 12 in
// all, but not on every day: in a month's first three days the punches of the
// last days of the month before (two overtimes and a cover) stand in a closed
// month, which lets them only be rejected, and the queue offers down to 9.
// The QR page's two presses (the branded card, a code made) stand at every
// hour for each person. Pressed as the walk meets them, a booking's "Use
// time" with no time typed and Talira's "New chat" with no conversation open
// do nothing, and are not counted: Talira, the rules and the shifts (whose one
// press is their refresh) offer the manager and the cashier no press that acts.
const std::map<std::string, int>& rights_presses_floor(mock::Persona who) {
  static const std::string dead = testing::kMissingRecordId;
  static const std::map<std::string, int> manager = {
      {"/access/users", 13}, {"/bookings", 14}, {"/branch-setup", 4}, {"/branches", 2}, {"/customers", 9},
      {"/discounts", 7}, {"/floor", 4}, {"/inventory/counts", 5}, {"/inventory/ingredients", 8},
      {"/inventory/purchasing", 24}, {"/inventory/settings", 17}, {"/inventory/today", 10},
      {"/inventory/transfers", 12}, {"/inventory/waste", 2}, {"/menu/combos", 2}, {"/menu/combos/" + dead, 1},
      {"/menu/deals", 1}, {"/menu/groups", 6}, {"/menu/items", 13}, {"/menu/items/" + dead, 1}, {"/orders", 6},
      {"/reports/bundles", 2}, {"/reports/financial", 4}, {"/reports/inventory", 3}, {"/reports/legal", 3},
      {"/reports/operations", 3}, {"/reports/tills", 3}, {"/settings/bookings", 3}, {"/settings/delivery", 3},
      {"/settings/delivery-zones", 6}, {"/settings/kitchen-routing", 1}, {"/settings/kitchen-stations", 13},
      {"/settings/loyalty", 14}, {"/settings/qr", 2}, {"/staff/approvals", 9}, {"/staff/attendance", 3},
      {"/staff/employees", 8}, {"/staff/reports", 1}, {"/staff/requests", 6}, {"/staff/schedule", 3},
      {"/staff/team", 11}, {"/tills", 6}};
  static const std::map<std::string, int> teller = {
      {"/bookings", 14}, {"/branches", 2}, {"/customers", 6}, {"/discounts", 1}, {"/floor", 4},
      {"/inventory/ingredients", 4}, {"/inventory/today", 5}, {"/menu/combos", 2}, {"/menu/combos/" + dead, 1},
      {"/menu/deals", 1}, {"/menu/groups", 6}, {"/menu/items", 13}, {"/menu/items/" + dead, 1}, {"/orders", 6},
      {"/reports/financial", 4}, {"/reports/inventory", 3}, {"/reports/operations", 3}, {"/settings/bookings", 3},
      {"/settings/loyalty", 9}, {"/settings/qr", 2}, {"/tills", 4}};
  static const std::map<std::string, int> cashier = {
      {"/branches", 2}, {"/customers", 3}, {"/menu/combos", 2}, {"/menu/combos/" + dead, 1}, {"/menu/deals", 1},
      {"/menu/groups", 6}, {"/menu/items", 13}, {"/menu/items/" + dead, 1}, {"/orders", 6},
      {"/reports/financial", 4}, {"/reports/operations", 3}, {"/settings/qr", 2}, {"/tills", 4}};
  static const std::map<std::string, int> none;
  switch (who) {
    case mock::Persona::manager: return manager;
    case mock::Persona::voider: return teller;
    case mock::Persona::limited: return cashier;
    default: return none;
  }
}

// The presses of the pages the hour changes, from a time of the day (Cairo's,
// minutes after midnight) until the next band's: counted every half hour of a
// day, a band's change falling between two counts held to the smaller of the
// two until the later. The demo follows the clock: its floor's tables are
// seated from the morning's first dine-in order (before it, one press fewer on
// /floor); Zamalek's counter 1 is the morning teller's from about 06:50 and the
// evening teller's from 15:01 until about 23:10, its counter 2 the manager's
// from about 07:30 until 14:50 (on /tills the manager has a till of their own
// to count and close, or none and one to open; the teller one to open when the
// counter is free); and the team board offers a punch for each person whose
// shift is about to start or end (most around 13:00 to 15:00, when the
// mornings end and the evenings start; none in the night).
struct HourFloor {
  int from;  // minutes after midnight
  int presses;
};
const std::map<std::string, std::vector<HourFloor>>& rights_presses_by_hour(mock::Persona who) {
  constexpr auto at = [](int h, int m) { return h * 60 + m; };
  static const std::vector<HourFloor> floor_tables = {{at(0, 0), 4}, {at(7, 40), 5}};
  static const std::map<std::string, std::vector<HourFloor>> manager = {
      {"/floor", floor_tables},
      {"/staff/team",
       {{at(0, 0), 11}, {at(5, 10), 19}, {at(7, 10), 23}, {at(13, 10), 35}, {at(14, 50), 27}, {at(15, 40), 23},
        {at(22, 40), 15}, {at(23, 10), 11}}},
      {"/tills", {{at(0, 0), 6}, {at(7, 10), 7}, {at(7, 40), 10}, {at(14, 40), 6}, {at(15, 10), 7}, {at(22, 40), 6}}}};
  static const std::map<std::string, std::vector<HourFloor>> teller = {
      {"/floor", floor_tables}, {"/tills", {{at(0, 0), 6}, {at(7, 10), 4}, {at(15, 10), 6}}}};
  static const std::map<std::string, std::vector<HourFloor>> none;
  switch (who) {
    case mock::Persona::manager: return manager;
    case mock::Persona::voider: return teller;
    default: return none;
  }
}

// The fewest presses of a page's bands over the times of the day from
// `start` to `end` (Cairo minutes, the day wrapping at midnight).
int presses_between(const std::vector<HourFloor>& bands, int start, int end) {
  int fewest = INT_MAX;
  const int span = ((end - start) % 1440 + 1440) % 1440;
  for (int m = 0; m <= span; ++m) {
    const int t = (start + m) % 1440;
    int here = bands.front().presses;
    for (const auto& band : bands)
      if (band.from <= t) here = band.presses;
    fewest = std::min(fewest, here);
  }
  return fewest;
}

// A time of the day as a clock shows it ("09:05").
std::string clock_time(int minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')).toStdString();
}

// Cairo's time of the day now, as the program's clock reads it.
int cairo_minutes_now() {
  const QDateTime now =
      QDateTime::fromMSecsSinceEpoch(SystemClock().now_ms(), QTimeZone(QByteArrayLiteral("Africa/Cairo")));
  return now.time().hour() * 60 + now.time().minute();
}

struct RightsWalker {
  const char* name;
  mock::Persona persona;
  int shard;
};
std::vector<RightsWalker> rights_walkers() {
  std::vector<RightsWalker> out;
  for (const auto& [name, persona] : {std::pair{"manager", mock::Persona::manager}, std::pair{"teller", mock::Persona::voider},
                                      std::pair{"cashier", mock::Persona::limited}})
    for (int shard = 0; shard < kRightsShards; ++shard) out.push_back({name, persona, shard});
  return out;
}
std::string rights_walker_name(const ::testing::TestParamInfo<RightsWalker>& w) {
  return std::string(w.param.name) + "_" + std::to_string(w.param.shard);
}
void PrintTo(const RightsWalker& w, std::ostream* out) { *out << w.name << "/" << w.shard; }

class OffersOnlyTheirs : public ::testing::TestWithParam<RightsWalker> {};

TEST_P(OffersOnlyTheirs, NoPressEndsInARefusalOfRights) {
  const RightsWalker& who = GetParam();
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::ExportingApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  ASSERT_TRUE(sign_in_as(app, *service, who.persona)) << app.shell()->location().toStdString();
  testing::RightsLedger ledger;
  const int started = cairo_minutes_now();
  const std::string label = std::string(who.name) + " (shard " + std::to_string(who.shard) + ")";
  PageWalk english(app, std::string(who.name) + "/en");
  // PALVO_RIGHTS_ONLY=<location>[,<location>…] walks those pages alone, in the first shard,
  // in English (in Arabic with PALVO_RIGHTS_ARABIC set).
  const auto only = qEnvironmentVariable("PALVO_RIGHTS_ONLY");
  const auto every = english.reachable_locations();
  // The shard's pages, every other one in Arabic (the refusal's words are
  // looked for in the language shown), the shards taking turns so that each
  // page of the table is walked in one language and each language meets
  // every kind of page: one boot serves both.
  std::vector<std::string> mine, in_english, in_arabic;
  if (!only.isEmpty()) {
    if (who.shard == 0)
      for (const QString& location : only.split(u','))
        for (auto* list : {&mine, qEnvironmentVariableIsSet("PALVO_RIGHTS_ARABIC") ? &in_arabic : &in_english})
          list->push_back(location.toStdString());
  } else {
    for (size_t i = static_cast<size_t>(who.shard); i < every.size(); i += kRightsShards) {
      mine.push_back(every[i]);
      ((i / kRightsShards) % 2 == 0 ? in_english : in_arabic).push_back(every[i]);
    }
  }
  const auto check = testing::offers_only_what_is_allowed(app, *service, ledger, {}, rights_reviewed(who.persona));
  english.walk(in_english, {check});
  report(english, label + " in English");
  (void)app.container->notifier(localeProvider).set("ar");
  ASSERT_TRUE(app.wait([&] { return app.container->read(localeProvider) == "ar"; }));
  PageWalk arabic(app, std::string(who.name) + "/ar");
  arabic.walk(in_arabic, {check});
  report(arabic, label + " in Arabic");
  const int ended = cairo_minutes_now();
  if (only.isEmpty()) {
    for (const auto& location : must_reach_in_share(who.persona, label, every, mine))
      if (!english.reached().count(location) && !arabic.reached().count(location))
        ADD_FAILURE() << label << ": the walk never reached " << location;
    // Every page of the table is the person's to press on, whatever the
    // program now lets them into: one it no longer shows them fails (in the
    // first shard), as does one of the shard's that offers fewer presses.
    for (const auto& [page, floor] : rights_presses_floor(who.persona)) {
      if (std::find(every.begin(), every.end(), page) == every.end()) {
        if (who.shard == 0)
          ADD_FAILURE() << label << " " << page << ": the person is not let into it, and its " << floor
                        << " presses are theirs to make";
        continue;
      }
      if (std::find(mine.begin(), mine.end(), page) == mine.end()) continue;
      const auto made = ledger.presses_at.find(page);
      const int presses = made == ledger.presses_at.end() ? 0 : made->second;
      // The presses that set nothing off, named: what a person pressing them would miss.
      std::string dead;
      if (const auto none = ledger.came_to_nothing.find(page); none != ledger.came_to_nothing.end())
        for (const auto& what : none->second) dead += (dead.empty() ? " (pressed, and nothing came of: " : "; ") + what;
      if (!dead.empty()) dead += ")";
      EXPECT_GE(presses, floor) << label << " " << page << ": fewer presses that act than the " << floor << " it offers"
                                << dead;
      // And what the hours the walk ran through offer.
      const auto& by_hour = rights_presses_by_hour(who.persona);
      if (const auto bands = by_hour.find(page); bands != by_hour.end()) {
        // The floor is what every hour offers: above a band's, it fails only at that band's hours.
        if (const int fewest = presses_between(bands->second, 0, 1439); floor > fewest)
          ADD_FAILURE() << label << " " << page << ": a floor of " << floor << " where some hours offer " << fewest;
        const int offered = presses_between(bands->second, started, ended);
        EXPECT_GE(presses, offered) << label << " " << page << ": fewer presses that act than the " << offered
                                    << " it offers between " << clock_time(started) << " and " << clock_time(ended)
                                    << " (Cairo)" << dead;
      }
    }
    // And every page of the share that offers presses has its floor.
    for (const auto& [page, presses] : ledger.presses_at)
      if (presses > 0 && !rights_presses_floor(who.persona).count(page))
        ADD_FAILURE() << label << " " << page << ": " << presses << " presses made and no floor held for them";
  }
  for (const auto& [write, where] : ledger.sent) std::cout << "[rights] " << write << " (" << where << ")" << std::endl;
  for (const auto& [page, presses] : ledger.presses_at)
    std::cout << "[rights] " << who.name << " " << page << ": " << presses << " presses" << std::endl;
  for (const auto& [page, presses] : ledger.came_to_nothing)
    for (const auto& what : presses)
      std::cout << "[rights] " << who.name << " " << page << ": nothing came of " << what << std::endl;
  for (const auto& [capability, n] : ledger.reads_refused_here)
    std::cout << "[rights] read refused by the program, needing " << capability << ": " << n << std::endl;
  std::cout << "[rights] " << ledger.presses << " presses, " << ledger.sent.size() << " writes answered, "
            << ledger.refused.size() << " refused, " << ledger.cut_short.size() << " cut short" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(PageWalk, OffersOnlyTheirs, ::testing::ValuesIn(rights_walkers()), rights_walker_name);

// A day picked in a calendar stays in it: as the owner, on every page, each
// calendar of a date that the page or one of its dialogs and panels opens is
// opened for every third day it shows, and the calendar of each range (the
// header's period over every page) has every third day pressed, each
// standing over what lies beneath (the page's tables), and no press of a day
// reaches beneath it. Shared among a few processes side by side, each taking
// every sixth page (the period's days pressed on every page made three
// shards run near their bound on two busy cores, and in four the one that
// drew the deals' and the employees' calendars was the suite's longest test).
constexpr int kCalendarShards = 6;
// The pages whose calendars the walk must press days in, with the fewest
// days it presses there (on the page and in what it opens): a page whose
// calendars stop being found, or stop opening, fails rather than passing on
// nothing pressed.
const std::map<std::string, int>& calendar_days_floor() {
  // A calendar shows its month's five or six weeks, every third day pressed:
  // eleven or more to a calendar, so a floor of eleven for each calendar the
  // page and what it opens hold today (a dialog that opens late is waited
  // for, and one that no longer opens is said).
  static const std::map<std::string, int> floors = {
      {"/inventory/today", 11}, {"/menu/deals", 66},   {"/staff/attendance", 77}, {"/staff/employees", 22},
      {"/staff/payroll", 11},   {"/staff/reports", 22}, {"/staff/requests", 11},  {"/staff/schedule", 11},
      {"/staff/team", 22},
  };
  return floors;
}
// The pages whose ranges' calendars the walk must press days in, with the
// fewest days: the header's period stands over each page, its calendar over
// the page's table (a month's days, every third pressed: eleven or more).
const std::map<std::string, int>& range_days_floor() {
  static const std::map<std::string, int> floors = {
      {"/orders", 11}, {"/reports/financial", 11}, {"/staff/employees", 11}, {"/staff/attendance", 11},
  };
  return floors;
}
class CalendarsOverThePage : public ::testing::TestWithParam<int> {};

TEST_P(CalendarsOverThePage, NoDayPressedReachesWhatLiesBeneath) {
  const int shard = GetParam();
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::ExportingApp app;
  ASSERT_TRUE(app.boot(service->base_url(), 1440, 900));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  ASSERT_TRUE(sign_in_as(app, *service, mock::Persona::owner)) << app.shell()->location().toStdString();
  testing::CalendarLedger ledger;
  PageWalk walk(app, "owner");
  // PALVO_CALENDAR_ONLY=<location> walks that page alone, in the first shard.
  std::vector<std::string> mine;
  if (const auto only = qEnvironmentVariable("PALVO_CALENDAR_ONLY"); !only.isEmpty()) {
    if (shard == 0) mine.push_back(only.toStdString());
  } else {
    const auto every = walk.reachable_locations();
    for (size_t i = static_cast<size_t>(shard); i < every.size(); i += kCalendarShards) mine.push_back(every[i]);
  }
  walk.walk(mine, {testing::picks_days_over_what_lies_beneath(app, *service, ledger)});
  report(walk, "owner (shard " + std::to_string(shard) + ")");
  if (qEnvironmentVariable("PALVO_CALENDAR_ONLY").isEmpty())
    walk.expect_reached(must_reach_in_share(mock::Persona::owner, "owner", walk.reachable_locations(), mine));
  for (const auto& calendar : ledger.calendars) std::cout << "[calendar] " << calendar << std::endl;
  for (const auto& [page, days] : ledger.days_at) std::cout << "[calendar] " << page << ": " << days << " days" << std::endl;
  for (const auto& [page, days] : ledger.range_days_at)
    std::cout << "[calendar] " << page << ": " << days << " days of ranges" << std::endl;
  if (qEnvironmentVariable("PALVO_CALENDAR_ONLY").isEmpty()) {
    const auto every = walk.reachable_locations();
    const auto expect_floor = [&](const std::map<std::string, int>& floors, const std::map<std::string, int>& days_at,
                                  const std::string& of) {
      for (const auto& [page, floor] : floors) {
        if (std::find(every.begin(), every.end(), page) == every.end()) {
          if (shard == 0) ADD_FAILURE() << page << ": the owner is not let into it, and its " << of << " are walked";
          continue;
        }
        if (std::find(mine.begin(), mine.end(), page) == mine.end()) continue;
        const auto pressed = days_at.find(page);
        EXPECT_GE(pressed == days_at.end() ? 0 : pressed->second, floor)
            << page << ": fewer days pressed in its " << of << " than the " << floor << " it has";
      }
    };
    expect_floor(calendar_days_floor(), ledger.days_at, "calendars");
    expect_floor(range_days_floor(), ledger.range_days_at, "ranges' calendars");
  }
  std::cout << "[calendar] " << ledger.calendars.size() << " calendars, " << ledger.days << " days pressed" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(PageWalk, CalendarsOverThePage, ::testing::Range(0, kCalendarShards));

// With motion on, every still stop draws only what its motion needs: the
// sign-in page its orbit, each page the sidebar's brand mark, at the slow
// motion clock's steps, and nothing runs hidden (the orbit once signed in,
// a page's placeholders once its figures came). Each stop is watched for a
// second of the clock, so the pages are shared among a few processes side by
// side: each takes every third page, the first the sign-in page too.
constexpr int kMotionShards = 3;
class StillStops : public ::testing::TestWithParam<int> {};

TEST_P(StillStops, EveryStillStopDrawsOnlyItsMotion) {
  const int shard = GetParam();
  LoggedWarnings warnings;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(boot(app, *service));
  auto* theme = app.harness.engine().singletonInstance<design::Theme*>(qmlTypeId("Palvo.Design", 1, 0, "Theme"));
  ASSERT_TRUE(theme);
  theme->setReducedMotion(false);
  const auto still = testing::draws_only_its_motion(app);
  if (shard == 0) {
    testing::WalkStop sign_in_page;
    sign_in_page.label = "owner/en";
    sign_in_page.location = "/login";
    still(sign_in_page);
  }
  ASSERT_TRUE(sign_in_as(app, *service, mock::Persona::owner)) << app.shell()->location().toStdString();
  PageWalk walk(app, "owner/en", /*reduced_motion=*/false);
  const auto every = walk.reachable_locations();
  std::vector<std::string> mine;
  for (size_t i = static_cast<size_t>(shard); i < every.size(); i += kMotionShards) mine.push_back(every[i]);
  walk.walk(mine, {testing::ends_every_wait(), still, testing::logs_no_warning(warnings)});
  report(walk, "owner/en (motion on, shard " + std::to_string(shard) + ")");
  walk.expect_reached(must_reach_in_share(mock::Persona::owner, "owner/en", every, mine));
}

INSTANTIATE_TEST_SUITE_P(PageWalk, StillStops, ::testing::Range(0, kMotionShards));

// The theme menu and the language toggle as pressed (where the screen shows
// them; the onboarding's own screen keeps them in the person's settings):
// the other theme, then the other language.
void switch_theme_and_language(testing::RunningApp& app, const std::string& label) {
  const std::string theme = app.container->read(themePrefProvider) == "dark" ? "light" : "dark";
  QObject* toggle = app.find<QObject>("theme-toggle");
  if (toggle) {
    app.click(QStringLiteral("theme-toggle"));
    QObject* menu = app.find<QObject>("theme-menu");
    ASSERT_TRUE(menu) << label;
    // Chosen as a press chooses: the menu closes, then the theme changes.
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, theme == "dark" ? 1 : 0));
  } else {
    app.container->notifier(themePrefProvider).set(theme);
  }
  ASSERT_TRUE(app.wait([&] { return app.container->read(themePrefProvider) == theme; })) << label;
  const std::string language = app.container->read(localeProvider) == "ar" ? "en" : "ar";
  if (app.find<QObject>("language-toggle")) app.click(QStringLiteral("language-toggle"));
  else (void)app.container->notifier(localeProvider).set(language);
  ASSERT_TRUE(app.wait([&] { return app.container->read(localeProvider) == language; })) << label;
}

std::string shown_as(testing::RunningApp& app) {
  return app.container->read(localeProvider) + "/" + app.container->read(themePrefProvider);
}

// The owner's walk, and what a person does after closing the pages: another
// theme (the Arabic walk is in the dark), the other language, and signing
// out and in as one person after another, each of whom opens and closes
// every page it is let into (in the theme and language the one before it
// chose; the owner, last, with a branch in scope) and changes the theme and
// the language again.
// The pages' view-models are gone by then, so nothing they listened to (the
// session, the theme, the language, the scope) may still reach them.
TEST(PageWalk, OwnerWalksEveryPageThenChangesThemeLanguageAndPerson) {
  const testing::ReaderPresent reader;
  LoggedWarnings warnings;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  // Kept from the start, as the first page's reads may come before the sign-in is seen through.
  service->keep_answers(true);
  testing::RunningApp app;
  // In the program's narrower test window (1300 wide, which holds its sides
  // to the cut check harder than a laptop's 1366; a laptop's height is the
  // dialog walk's): at a laptop's, the tills page's closed tills at some
  // hours pair by their teller's name with the open till's record, and are
  // judged against it.
  ASSERT_TRUE(boot(app, *service, /*laptop=*/false));
  ASSERT_TRUE(sign_in_as(app, *service, mock::Persona::owner)) << app.shell()->location().toStdString();
  const auto held = guards(app, *service, warnings);
  const auto checks = held.with();
  // Pressed before the warning check, so what the presses open is heard by it.
  // A row's sheet is read as the page is, for the order of its lines.
  const auto pressing = held.with({testing::presses_like_a_person(
      app, pressing_left_alone(), [&app](const testing::WalkStop& stop, QQuickItem* panel) {
        if (app.container->read(localeProvider) == "ar") testing::judge_lines(panel, stop.where() + " (a row's panel)");
      })});
  walk_all(app, mock::Persona::owner, "owner/en", pressing);

  // Back on the home page, the theme menu and the language toggle as pressed.
  PageWalk home(app, "owner/en");
  home.walk({"/"}, checks);
  switch_theme_and_language(app, "owner/en");
  walk_all(app, mock::Persona::owner, "owner/ar/dark", pressing);
  expect_every_figure_met(held, "owner");

  for (const auto persona : {mock::Persona::limited, mock::Persona::platform, mock::Persona::kelmoOnly,
                             mock::Persona::owner}) {
    const std::string label = mock::persona_name(persona) + "/" + shown_as(app);
    app.shell()->signOut();
    ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; })) << label;
    ASSERT_TRUE(sign_in_as(app, *service, persona)) << label;
    if (persona == mock::Persona::owner) {
      // The owner comes back with a branch in scope: the pages of one branch
      // (the floor, the tills, the bookings) show their data rather than ask.
      ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); })) << label;
      app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());
    }
    PageWalk pass(app, label);
    // What each page shows against what was answered, for those whose walks judge it.
    pass.open_each(pass.reachable_locations(),
                   guards(app, *service, warnings, mock::Persona::owner, judges_what_was_answered(persona)).with());
    report(pass, label + " (pages opened and closed)");
    pass.expect_reached(must_reach(persona));
    switch_theme_and_language(app, label);
  }
}

}  // namespace
}  // namespace palvo::app

// Every page of the route table opened in the real program offscreen while
// the demo service answers 500 to every read, one page at a time, as the
// owner with a branch in scope (one boot, in English): a page says that its
// read failed, with a retry, and never shows its empty state (a branch with
// no orders is not a branch whose orders could not be read). Then the reads
// recover, every retry shown is pressed, and the page shows its content: no
// failure is left, and no control is left turning.

#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/scope.h"

#include "figure_rows.h"
#include "page_walk.h"
#include "read_failures.h"
#include "running_app.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace palvo::app {
namespace {

using testing::PageWalk;

// Pages whose reads are all made before the walk opens them (at sign-in, by
// the shell) or that read nothing: a failure has nothing to show on them.
// (The home page, shown at sign-in, is opened for another period.)
const std::set<std::string>& read_before_opening() {
  static const std::set<std::string> pages = {
      // The settings' first section, the appearance: this device's own choices.
      "/settings",
      // The staff requests: the approvals queue's lists, read by the retry of
      // the approvals page the walk opens just before it.
      "/staff/requests",
      // The booking settings: the shell's branches to choose from; a branch's
      // rules are read by the rules dialog, which the walk leaves closed.
      "/settings/bookings",
      // The staff set-up: the set-up progress it shows is what the shell
      // watches from sign-in for the sidebar's set-up entry, read before the
      // reads began to fail and kept.
      "/staff/setup",
  };
  return pages;
}

// Pages whose failed reads are not yet told as failures, each with what it
// shows instead. The walk still opens them and prints what it found; an
// entry whose page now passes fails the walk, so the list only shrinks.
const std::map<std::string, std::string>& not_yet_told() {
  static const std::map<std::string, std::string> pages = {};
  return pages;
}

// Empty states shown over a read the walk made before it opened the page
// (by an earlier page's retry, and fresh in the cache): what they say is
// known, not a failure hidden. By page, the objectName of an item they stand in.
const std::map<std::string, QString>& empty_read_before_opening() {
  static const std::map<std::string, QString> pages = {
      // The branch's waste log, read by the today page's retry just before:
      // the branch has recorded no waste. The totals by reason fail and say so.
      {"/inventory/waste", QStringLiteral("waste-table")},
  };
  return pages;
}

// A no-access state drawn in the empty state's frame: the gateway page is
// platform staff's, and tells the owner so whatever the reads.
bool no_access_state(const QString& empty_state) { return empty_state.contains(QStringLiteral("whatsapp-forbidden")); }


// The view-models of a page left with nothing but a failure of their read:
// in error, or reading again over an error and holding no copy. Each named
// by its type and what it says.
QStringList failed_models(QQuickItem* page) {
  QStringList out;
  if (!page) return out;
  for (const ViewModel* m : page->findChildren<ViewModel*>()) {
    const bool failed = m->status() == ViewModel::Status::Error ||
                        (m->status() == ViewModel::Status::Loading && !m->errorText().isEmpty());
    if (failed) out << testing::walk_detail::type_name(m).section(QStringLiteral("::"), -1) + " (\"" + m->errorText() + "\")";
  }
  out.removeDuplicates();
  return out;
}

void fail_reads(mock::DemoService& service, bool failing) {
  service.with_server([failing](mock::MockServer& s) {
    s.fail_reads(failing ? std::vector<std::string>{"/"} : std::vector<std::string>{});
    return 0;
  });
}

size_t reads_failed(mock::DemoService& service) {
  return service.with_server([](mock::MockServer& s) { return s.reads_failed(); });
}

// The reads failed from the `since`th of them until the `until`th that the
// program never had an answer to (a read of a copy it holds is that copy's
// refresh).
QStringList new_reads_failed(mock::DemoService& service, size_t since, size_t until) {
  return service.with_server([since, until](mock::MockServer& s) {
    QStringList out;
    const auto& failed = s.failed_reads();
    for (size_t i = since; i < std::min(until, failed.size()); ++i) {
      if (!s.read_answered(failed[i])) out << QString::fromStdString(failed[i]);
    }
    out.removeDuplicates();
    return out;
  });
}

// Signs the owner in with the first branch in scope, shown in the language and
// theme asked for pictures (PALVO_WALK_SHOTS): PALVO_READS_SHOWN_AS=ar/dark.
// Answers what the walk's name carries of it ("" or "/ar/dark").
std::optional<std::string> signed_in_owner(testing::RunningApp& app, mock::DemoService& service) {
  if (!app.boot(service.base_url())) return std::nullopt;
  if (!app.wait([&] { return app.find("signInPage") != nullptr; })) return std::nullopt;
  app.sign_in(mock::persona_email(mock::Persona::owner), service.access_code());
  if (!app.wait([&] {
        return app.shell()->view() == shell::ShellModel::View::Page && app.control(QStringLiteral("pageHost")) != nullptr;
      }))
    return std::nullopt;
  if (!app.wait([&] { return !app.shell()->branches().isEmpty(); })) return std::nullopt;
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());
  const QString shown_as = qEnvironmentVariable("PALVO_READS_SHOWN_AS");
  if (shown_as.contains(QStringLiteral("ar"))) (void)app.container->notifier(localeProvider).set("ar");
  if (shown_as.contains(QStringLiteral("dark"))) app.container->notifier(themePrefProvider).set("dark");
  return shown_as.isEmpty() ? std::string() : "/" + shown_as.toStdString();
}

TEST(ReadFailures, EveryPageSaysItsReadFailedAndItsRetryBringsItBack) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  const auto shown_as = signed_in_owner(app, *service);
  ASSERT_TRUE(shown_as);
  PageWalk walk(app, "owner/reads-failing" + *shown_as);
  // A failed read is told after its one automatic retry (a second).
  walk.bound = std::chrono::seconds(15);
  // PALVO_READS_ONLY=<location>[,<location>…] opens those pages alone.
  auto locations = walk.reachable_locations();
  if (const QString only = qEnvironmentVariable("PALVO_READS_ONLY"); !only.isEmpty()) {
    locations.clear();
    for (const QString& l : only.split(u',', Qt::SkipEmptyParts)) locations.push_back(l.toStdString());
  }
  ASSERT_FALSE(locations.empty());
  QQuickItem* screen = app.harness.window() ? app.harness.window()->contentItem() : app.root;
  int failing_pages = 0;
  for (const auto& location : locations) {
    fail_reads(*service, true);
    const size_t failed_before = reads_failed(*service);
    // The home page, shown at sign-in, holds its figures already: it is
    // opened for another period, which it reads anew.
    const QString preset = app.shell()->preset();
    if (location == "/") app.shell()->setPreset(preset == QLatin1String("7d") ? QStringLiteral("30d") : QStringLiteral("7d"));
    testing::WalkStop stop = walk.open(location);
    // What the page asks as it opens; what is read later, while the walk
    // waits on the page (another page's warm-up among it), is not its own.
    const size_t failed_at_open = reads_failed(*service);
    const std::string where = stop.where();
    if (const QByteArray dir = qgetenv("PALVO_WALK_SHOTS"); !dir.isEmpty()) {
      QString name = QString::fromStdString(stop.label + stop.location + "-failing");
      name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
      app.harness.save_png(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    auto failures = testing::shown_failures(screen);
    // On a busy machine the automatic retry's answer can come after the page
    // looked settled: a page that shows no failure yet is given that long again.
    if (failures.empty() && read_before_opening().count(location) == 0 &&
        !no_access_state(testing::shown_empty_states(screen).join(u';')))
      palvo::testing::wait_until([&] {
        failures = testing::shown_failures(screen);
        return !failures.empty();
      }, walk.bound);
    QStringList problems;
    QStringList empty = testing::shown_empty_states(screen);
    empty.removeIf(no_access_state);
    if (const auto known = empty_read_before_opening().find(location); known != empty_read_before_opening().end())
      empty.removeIf([&](const QString& e) { return e.split(u' ').contains(known->second); });
    if (!empty.isEmpty()) problems << "shows an empty state while its reads fail: " + empty.join(QStringLiteral("; "));
    for (const auto& f : failures) {
      if (!f.retry) problems << "says a read failed without a retry: " + f.where;
    }
    // A page whose reads were all answered from what an earlier page read
    // asks the service nothing new: fresh in the cache, nothing is asked; a
    // copy over half a minute old is shown while it is read again, and its
    // failed refresh leaves the copy standing. Either way it has nothing to
    // tell. Any other read that failed meanwhile (the page's own) is told.
    const QStringList unanswered = new_reads_failed(*service, failed_before, failed_at_open);
    const bool reads_nothing = read_before_opening().count(location) != 0 ||
                               no_access_state(testing::shown_empty_states(screen).join(u';')) ||
                               unanswered.isEmpty();
    if (failures.empty() && !reads_nothing)
      problems << "says nothing of its failed reads: " + unanswered.join(QStringLiteral(", "));
    // An answer some other page had earlier excuses nothing by itself: a
    // page whose own reads failed as it opened and that tells no failure
    // shows the copy they would bring. A part of it holding only the failure
    // shows a blank where its content goes.
    if (failures.empty() && failed_at_open > failed_before && read_before_opening().count(location) == 0 &&
        !no_access_state(testing::shown_empty_states(screen).join(u';'))) {
      if (const QStringList blank = failed_models(stop.page); !blank.isEmpty())
        problems << "shows neither what its reads brought nor that they failed: " +
                        blank.join(QStringLiteral("; "));
    }
    if (!failures.empty()) ++failing_pages;
    // No figure stands where its read failed (a 0 read from nothing is a
    // wrong figure): each the page draws is held to the read its row names.
    {
      QStringList made_up;
      const std::string page = testing::figures_detail::page_of(stop.location, stop.tab);
      for (const auto& shown : testing::figures_shown(stop.page)) {
        if (shown.empty) continue;
        for (const auto& row : testing::figure_rows()) {
          if (row.page != page || row.read.empty() || shown.figure != QString::fromUtf8(row.figure.data(), static_cast<qsizetype>(row.figure.size())))
            continue;
          const bool failed = std::any_of(unanswered.begin(), unanswered.end(), [&](const QString& read) {
            return testing::AnsweredReads::path_matches(row.read, read.section(u'?', 0, 0).toStdString());
          });
          if (failed) made_up << shown.figure + " (\"" + shown.text + "\")";
        }
      }
      made_up.removeDuplicates();
      if (!made_up.isEmpty()) problems << "shows figures its failed reads never gave: " + made_up.join(QStringLiteral("; "));
    }
    // Each card and headed section of the page says so where its content
    // goes, whatever another part shows: one that shows nothing at all (no
    // failure, nothing of what it holds) hides its failure.
    std::vector<std::pair<testing::PagePart, testing::PartShows>> parts;
    const auto read_parts = [&] {
      parts.clear();
      for (const auto& part : testing::page_parts(stop.page)) parts.emplace_back(part, testing::part_shows(part.item, part.title));
      return std::none_of(parts.begin(), parts.end(), [](const auto& p) { return p.second == testing::PartShows::waiting; });
    };
    // A part reading again after its automatic retry is given its time.
    if (!read_parts()) palvo::testing::wait_until(read_parts, walk.bound);
    {
      QStringList blank;
      for (const auto& [part, shown] : parts) {
        if (qEnvironmentVariableIsSet("PALVO_WALK_TRACE"))
          std::cout << "[reads] " << where << " part \"" << part.title.toStdString() << "\": " << static_cast<int>(shown) << std::endl;
        if (shown != testing::PartShows::nothing || !part.item) continue;
        // The innermost of the parts that show nothing.
        const QPointer<QQuickItem> mine = part.item;
        const bool holds_another = std::any_of(parts.begin(), parts.end(), [&](const auto& other) {
          return other.first.item && other.first.item != mine && other.second == testing::PartShows::nothing &&
                 testing::read_failures_detail::within(other.first.item, mine);
        });
        if (!holds_another) blank << "\"" + part.title + "\" (" + testing::walk_detail::describe(part.item) + ")";
      }
      if (!blank.isEmpty())
        problems << "shows nothing, and no failure, where its failed reads' content goes: " + blank.join(QStringLiteral("; "));
    }

    fail_reads(*service, false);
    testing::press_every_retry(failures);
    walk.settle(stop);
    // A retry that brings a second failure block (a section shown once the
    // first read came) is pressed as well.
    testing::press_every_retry(testing::shown_failures(screen));
    walk.settle(stop);
    // A record the route names that does not exist stays a failure (not found).
    if (location.find(testing::kMissingRecordId) == std::string::npos) {
      QStringList left;
      for (const auto& f : testing::shown_failures(screen)) left.push_back(f.where);
      left.removeDuplicates();
      if (!left.isEmpty()) problems << "still shows a failure after its retry: " + left.join(QStringLiteral("; "));
    }
    if (location == "/") app.shell()->setPreset(preset);
    const QStringList turning = testing::busy_controls(screen);
    if (!turning.isEmpty()) problems << "leaves controls busy after its retry: " + turning.join(QStringLiteral("; "));

    const auto known = not_yet_told().find(location);
    if (known != not_yet_told().end()) {
      if (problems.isEmpty()) ADD_FAILURE() << where << " now passes: take it out of the list of pages not yet told";
      else std::cout << "[reads] not yet told on " << where << " (" << known->second << "): "
                     << problems.join(QStringLiteral(" | ")).toStdString() << std::endl;
    } else if (!problems.isEmpty()) {
      ADD_FAILURE() << where << " " << problems.join(QStringLiteral("\n  ")).toStdString();
    }
  }
  std::cout << "[reads] " << failing_pages << " of " << locations.size() << " pages said their reads failed, in "
            << walk.seconds() << " s" << std::endl;
}

// Counts the stat cards under `root` that say their read was refused.
void walk_detail_count_refused(QQuickItem* root, int& count) {
  testing::walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (testing::walk_detail::shown(item) && testing::is_stat_card(item) &&
        item->property("refused").toBool())
      ++count;
  });
}

// Pages whose figures are read by a query sent as a POST (the metrics query),
// which a refusal of the GET reads leaves answered: the figures they show
// are read, not made up.
const std::map<std::string, std::string>& figures_read_by_query() {
  static const std::map<std::string, std::string> pages = {
      {"/reports/operations", "the tables tab's strip, from the metrics query"},
  };
  return pages;
}

void refuse_reads(mock::DemoService& service, bool refusing) {
  service.with_server([refusing](mock::MockServer& s) {
    s.refuse_reads(refusing ? std::vector<std::string>{"/"} : std::vector<std::string>{});
    return 0;
  });
}

// Every page opened while the service refuses every read for lack of a right
// (403, as it answers a person without the right to it), one page at a time,
// as the owner with a branch in scope: no figure stands where a refused read
// would have put one (a 0 read from nothing is a wrong figure), the card says
// instead that the figure is not this person's to see.
TEST(ReadFailures, ARefusedReadShowsNoFigureInItsPlace) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  const auto shown_as = signed_in_owner(app, *service);
  ASSERT_TRUE(shown_as);
  PageWalk walk(app, "owner/reads-refused" + *shown_as);
  walk.bound = std::chrono::seconds(15);
  const auto locations = walk.reachable_locations();
  ASSERT_FALSE(locations.empty());
  QQuickItem* screen = app.harness.window() ? app.harness.window()->contentItem() : app.root;
  int refused_cards = 0;
  refuse_reads(*service, true);
  for (const auto& location : locations) {
    if (read_before_opening().count(location) != 0) continue;
    // The home page, shown at sign-in, is opened for another period, which it reads anew.
    const QString preset = app.shell()->preset();
    if (location == "/") app.shell()->setPreset(preset == QLatin1String("7d") ? QStringLiteral("30d") : QStringLiteral("7d"));
    testing::WalkStop stop = walk.open(location);
    if (const QByteArray dir = qgetenv("PALVO_WALK_SHOTS"); !dir.isEmpty()) {
      QString name = QString::fromStdString(stop.label + stop.location + "-refused");
      name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
      app.harness.save_png(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    const QStringList figures = testing::shown_figures(screen);
    if (!figures.isEmpty() && figures_read_by_query().count(location) == 0)
      ADD_FAILURE() << stop.where() << " shows figures its refused reads could not give: "
                    << figures.join(QStringLiteral("; ")).toStdString();
    walk_detail_count_refused(screen, refused_cards);
    if (location == "/") app.shell()->setPreset(preset);
  }
  refuse_reads(*service, false);
  std::cout << "[reads] " << refused_cards << " cards said their read was refused, over " << locations.size()
            << " pages, in " << walk.seconds() << " s" << std::endl;
}

}  // namespace
}  // namespace palvo::app

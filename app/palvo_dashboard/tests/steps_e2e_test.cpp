// Every page of the route table walked in the real program offscreen, as the
// owner with a branch in scope, while the demo service takes no write (each
// refused and kept): what a table's rows offer, and the panel its first row
// opens, is pressed as a person presses it. A step that one control takes
// only through its confirmation is never sent at once by another.
//
// The walk spends most of its time waiting for presses that send nothing, so
// it runs as a few shards, each a process with every fourth page, side by
// side. Each shard leaves its ledger in a folder the test command empties
// first (the fixture in CMakeLists.txt); whichever shard ends last holds every
// ledger, so a step confirmed in one shard and sent at once in another is
// caught by that one.

#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"

#include "page_walk.h"
#include "press_walk.h"
#include "running_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <iostream>
#include <map>
#include <set>

namespace palvo::app {
namespace {

constexpr int kShards = 4;

QString ledger_folder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/steps_ledgers"); }

// One line per write: "C\t<write>" confirmed, "D\t<write>\t<where>" sent at once.
void save_ledger(int shard, const testing::StepLedger& ledger) {
  ASSERT_TRUE(QDir().mkpath(ledger_folder()));
  QSaveFile file(ledger_folder() + QStringLiteral("/shard_%1.txt").arg(shard));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
  std::string text;
  for (const auto& write : ledger.confirmed) text += "C\t" + write + "\n";
  for (const auto& [write, where] : ledger.direct) text += "D\t" + write + "\t" + where + "\n";
  file.write(text.data(), static_cast<qint64>(text.size()));
  ASSERT_TRUE(file.commit());
}

struct ShardLedger {
  std::set<std::string> confirmed;
  std::map<std::string, std::string> direct;
};

std::map<int, ShardLedger> saved_ledgers() {
  std::map<int, ShardLedger> out;
  for (int shard = 0; shard < kShards; ++shard) {
    QFile file(ledger_folder() + QStringLiteral("/shard_%1.txt").arg(shard));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    ShardLedger& ledger = out[shard];
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QList<QByteArray> parts = line.split('\t');
      if (parts.size() >= 2 && parts[0] == "C") ledger.confirmed.insert(parts[1].toStdString());
      else if (parts.size() >= 3 && parts[0] == "D") ledger.direct.emplace(parts[1].toStdString(), parts[2].toStdString());
    }
  }
  return out;
}

class Steps : public ::testing::TestWithParam<int> {};

TEST_P(Steps, NoPressSendsAtOnceAStepAskedAboutElsewhere) {
  const int shard = GetParam();
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(mock::persona_email(mock::Persona::owner), service->access_code());
  ASSERT_TRUE(app.wait([&] {
    return app.shell()->view() == shell::ShellModel::View::Page && app.control(QStringLiteral("pageHost")) != nullptr;
  }));
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  testing::StepLedger ledger;
  // This shard's pages with the first branch in scope; then, with each other
  // branch, those of them that offered steps: a step is offered where the
  // branch takes part in it (a transfer is sent by its source, received by its
  // destination). PALVO_STEPS_ONLY=<location> walks that page alone.
  const QVariantList branches = app.shell()->branches();
  std::vector<std::string> locations;
  bool first = true;
  for (const QVariant& branch : branches) {
    app.shell()->setBranch(branch.toMap().value("id").toString());
    testing::PageWalk walk(app, "owner/steps/" + branch.toMap().value("name").toString().toStdString());
    if (first) {
      if (qEnvironmentVariableIsSet("PALVO_STEPS_ONLY")) {
        if (shard == 0) locations = {qEnvironmentVariable("PALVO_STEPS_ONLY").toStdString()};
      } else {
        const auto every = walk.reachable_locations();
        for (size_t i = static_cast<size_t>(shard); i < every.size(); i += kShards) locations.push_back(every[i]);
      }
      first = false;
    }
    if (locations.empty()) break;
    walk.walk(locations, {testing::takes_no_step_unconfirmed(app, *service, ledger)});
    std::cout << "[steps] " << walk.stops() << " stops in " << walk.seconds() << " s" << std::endl;
    if (!qEnvironmentVariableIsSet("PALVO_STEPS_ONLY"))
      locations.assign(ledger.pressed_on.begin(), ledger.pressed_on.end());
  }
  for (const auto& write : ledger.confirmed) std::cout << "[steps] confirmed: " << write << std::endl;
  for (const auto& [write, where] : ledger.direct) std::cout << "[steps] at once: " << write << " (" << where << ")" << std::endl;

  // Saved before the others are read: of two shards ending together, the
  // later to read sees both.
  save_ledger(shard, ledger);
  const auto saved = saved_ledgers();
  std::set<std::string> confirmed_anywhere;
  for (const auto& [other, theirs] : saved) confirmed_anywhere.insert(theirs.confirmed.begin(), theirs.confirmed.end());
  // Pairs within this shard were told as the walk met them.
  for (const auto& [other, theirs] : saved) {
    if (other == shard) continue;
    for (const auto& [write, where] : ledger.direct)
      if (theirs.confirmed.count(write))
        ADD_FAILURE() << where << " sends " << write << " at once, a step another control takes only through its confirmation";
    for (const auto& [write, where] : theirs.direct)
      if (ledger.confirmed.count(write))
        ADD_FAILURE() << where << " sends " << write << " at once, a step another control takes only through its confirmation";
  }
  if (saved.size() == kShards && !qEnvironmentVariableIsSet("PALVO_STEPS_ONLY"))
    EXPECT_FALSE(confirmed_anywhere.empty()) << "no confirmation was met: the check pressed nothing that asks";
}

INSTANTIATE_TEST_SUITE_P(Shard, Steps, ::testing::Range(0, kShards));

}  // namespace
}  // namespace palvo::app

// The native core behind App's ports: the time rules, the workbook calls and
// the food-cost rule, over the real corelink found in the process through the
// bridge.
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/period.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

namespace palvo::app::adapters_test {
namespace {

// Waits for the future and hands back its value. A wait that runs out is recorded as a non-fatal
// failure, and get() is still called afterwards. The result is a reference obtained from the
// future, so the callers here copy it before a temporary future is gone.
template <typename T>
const T& await(const Future<T>& f) {
  EXPECT_TRUE(palvo::testing::wait_until([&] { return f.is_ready(); }));
  return f.get();
}

class BridgeWiring : public ::testing::Test {
 protected:
  // The bridge is shared by the whole process, so it is started only when no earlier suite has
  // done so.
  static void SetUpTestSuite() {
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  }
};

TEST_F(BridgeWiring, TimeRulesThroughTheBridge) {
  auto rules = bridge_zone_rules();
  EXPECT_TRUE(is_known_timezone(*rules, "UTC"));
  EXPECT_FALSE(is_known_timezone(*rules, "Mars/Olympus"));
  // Months count from zero, so 2026, 0, 16 is 16 January. Cairo is two hours ahead of UTC in
  // winter, which puts its midnight at 22:00 UTC on the 15th.
  EXPECT_EQ(day_boundary_iso(*rules, "Africa/Cairo", 2026, 0, 16), "2026-01-15T22:00:00.000Z");
  DashFormat f(rules, "en", "Africa/Cairo");
  // 22:30 UTC is already 00:30 on the 16th in Cairo, so both the text and the business date must
  // move on a day.
  EXPECT_EQ(f.fmt_date_time_full(std::string("2026-01-15T22:30:00Z")), "16 Jan 2026, 12:30 AM");
  EXPECT_EQ(f.cairo_parts(std::string("2026-01-15T22:30:00Z")), (BusinessDate{2026, 0, 16}));
}

TEST_F(BridgeWiring, WorkbookCallsThroughTheBridge) {
  CoreExportGateway gateway(bridge_core_xlsx(), [](const std::optional<std::string>&) {
    return Future<std::optional<QByteArray>>::ready(std::nullopt);
  });
  WorkbookSpec spec;
  SheetSpec sheet;
  sheet.name = "People";
  sheet.title = "People";
  sheet.columns = {{"Name", 20, std::nullopt}};
  sheet.rows = {{std::string("Mona")}};
  spec.sheets.push_back(sheet);
  const QByteArray xlsx = await(gateway.build_xlsx(spec));
  // An xlsx file is a zip archive, and those begin with the letters PK.
  EXPECT_TRUE(xlsx.startsWith("PK"));
  const auto sheets = await(gateway.read_xlsx(xlsx));
  // Fatal on purpose: the next line indexes the first sheet.
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "People");
  // An unreadable workbook is a failure of the read, not an empty result.
  auto broken = gateway.read_xlsx(QByteArray("not a workbook"));
  palvo::testing::wait_until([&] { return broken.is_ready(); });
  EXPECT_TRUE(broken.has_error());
}

TEST_F(BridgeWiring, FoodCostBandsThroughTheBridge) {
  const auto rules = bridge_cost_rules();
  // The cases sit on the edges of the bands: 29% is good, 30% and exactly 40% are fair, and 40.01%
  // is poor. A zero or negative price has no band at all.
  const struct {
    int64_t cost;
    int64_t price;
    std::optional<std::string> band;
  } cases[] = {{2900, 10000, "good"}, {3000, 10000, "fair"}, {4000, 10000, "fair"},
               {4001, 10000, "poor"}, {500, 0, std::nullopt},  {500, -100, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(rules->food_cost_band(c.cost, c.price), c.band) << c.cost << " of " << c.price;
  }
}

}  // namespace
}  // namespace palvo::app::adapters_test

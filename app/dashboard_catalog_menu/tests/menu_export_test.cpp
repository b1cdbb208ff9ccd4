// The menu workbook: its pages, its sheets and the export action of the items tab.
#include "items/items_export.h"
#include "items/items_tab_model.h"
#include "menu_harness.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/testing/app/kept_files.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/wait.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/export/gateways.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::menu {
namespace {

using testing::kError;
using testing::kSuccess;
using testing::MenuHarness;
using testing::NoticeRecorder;

// Builds one page of the item list reply, with ids and names numbered from `from`: items_json(500,
// 500, 1200) holds m500 to m999. The total is passed separately because it counts the whole list,
// not this page, and a count of 0 gives an empty data array.
std::string items_json(int from, int count, int total) {
  std::string rows;
  for (int i = from; i < from + count; ++i) {
    rows += (rows.empty() ? "" : ",") + std::string(R"({"base_price":100,"created_at":"2026-01-01T00:00:00Z",)") +
            R"("description_translations":{},"id":"m)" + std::to_string(i) + R"(","is_active":true,"name":"Item )" +
            std::to_string(i) + R"(","name_translations":{},"org_id":"o1","updated_at":"2026-01-01T00:00:00Z"})";
  }
  // Only the rows and the total vary by call; page stays 1 and total_pages stays 3 even where a
  // test asks for 0 or 2 items.
  return R"({"data":[)" + rows + R"(],"page":1,"per_page":500,"total":)" + std::to_string(total) +
         R"(,"total_pages":3})";
}

TEST(MenuExport, FetchesEveryMatchingPageMarkedAsAnExport) {
  MenuHarness h;
  // The replies are consumed in the order they are queued: 500 + 500 + 200 rows make the 1200
  // announced in each of them, so the last page is a short one.
  h.t->answer(200, items_json(0, 500, 1200));
  h.t->answer(200, items_json(500, 500, 1200));
  h.t->answer(200, items_json(1000, 200, 1200));
  auto export_api = api_with_headers(h.t);
  // The page the tab was showing, 7, must not leak into the export: the requests below start again
  // at page 1, while the filters are kept.
  const CatalogQuery q{.category_id = "c1", .org_id = "o1", .page = 7, .search = "lat"};
  auto got = fetch_menu_items(export_api, q);
  h.settle();
  ASSERT_TRUE(got.is_ready());
  EXPECT_EQ(got.get().size(), 1200u);
  // Exactly three requests, so nothing is asked for once all 1200 rows have arrived.
  ASSERT_EQ(h.t->sent.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(h.sent()[i], "GET /costing/catalog?org_id=o1&category_id=c1&search=lat&page=" + std::to_string(i + 1) +
                               "&per_page=500");
    // A missing header is compared as an empty string, so the check fails with a message instead
    // of dereferencing a null result.
    EXPECT_EQ(h.t->sent[i].headers.find("X-Palvo-Export") ? *h.t->sent[i].headers.find("X-Palvo-Export") : "", "1");
  }
}

TEST(MenuExport, SheetsHoldNamesCategoriesAndTypes) {
  // This item has an Arabic name, is inactive, and points to a category id that is absent from the
  // list given to the workbook.
  const auto item = api::MenuItemWithCosts::from_json(
      json::parse(
          R"({"base_price":4500,"category_id":"gone","created_at":"2026-01-01T00:00:00Z","description_translations":{},)"
          R"("id":"m1","is_active":false,"name":"Latte","name_translations":{"ar":"لاتيه"},"org_id":"o1",)"
          R"("updated_at":"2026-01-01T00:00:00Z"})")
          .value());
  const auto addon = api::AddonItem::from_json(
      json::parse(
          R"({"addon_type":"milk_type","created_at":"2026-01-01","default_price":2500,"id":"a","is_active":true,)"
          R"("name":"Oat","name_translations":{},"org_id":"o1","updated_at":"2026-01-01"})")
          .value());
  auto cup = addon;
  cup.addon_type = "serving_cup";
  // The milk type has words of its own; the sheet writes every type as stored all the same.
  const auto words = [](const std::string& key, const std::string& fallback) {
    // Every other key yields its fallback, which is why the status below is expected in English
    // although the locale is Arabic.
    return key == "menu.addonTypes.milk_type" ? std::string("الحليب") : fallback;
  };
  // The second row differs in price so that the total cannot be mistaken for a single value or for
  // a doubled one.
  auto second = item;
  second.name = "Mocha";
  second.name_translations = Json::object();
  second.base_price = 3050;
  second.is_active = true;
  cup.default_price = 1525;
  const api::Category kept = api::Category::from_json(
      json::parse(R"({"created_at":"2026-01-01","display_order":0,"id":"c1","is_active":true,"name":"Hot",)"
                  R"("name_translations":{},"org_id":"o1","updated_at":"2026-01-01"})")
          .value());
  // The sheets come out as items, categories, add-ons, and the indexes below rely on that order.
  const ExcelConfig c = menu_workbook({item, second}, {kept}, {addon, cup}, words, "ar");
  EXPECT_EQ(c.file_base_name, "Palvo-Menu");
  ASSERT_EQ(c.sheets.size(), 3u);
  EXPECT_EQ(std::get<std::string>(c.sheets[0].raw_rows[0][0]), "لاتيه");
  EXPECT_EQ(std::get<std::string>(c.sheets[0].raw_rows[0][1]), "\xE2\x80\x94");  // its category is not loaded
  // At this stage the price is still the stored integer; it becomes 45.00 only in the written
  // file, as the sums read back further down show.
  EXPECT_EQ(std::get<int64_t>(c.sheets[0].raw_rows[0][2]), 4500);
  EXPECT_EQ(std::get<std::string>(c.sheets[0].raw_rows[0][3]), "Inactive");
  EXPECT_EQ(std::get<std::string>(c.sheets[2].raw_rows[0][1]), "milk_type");
  EXPECT_EQ(std::get<std::string>(c.sheets[2].raw_rows[1][1]), "serving_cup");

  // Written by the core and read back: the items' and the add-ons' prices
  // are summed in a totals row under them, the categories have none.
  if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  // The callback answers at once with no bytes, so the export never waits on a download.
  auto workbooks = std::make_shared<CoreExportGateway>(bridge_core_xlsx(), [](const std::optional<std::string>&) {
    return Future<std::optional<QByteArray>>::ready(std::nullopt);
  });
  auto files = std::make_shared<palvo::app::testing::KeptFiles>();
  // The string tables are empty, and the search for the totals row below depends on its label then
  // reading TOTALS.
  DashExporter exporter(workbooks, files, DashFormat(palvo::app::testing::native_rules(), "ar", "Africa/Cairo"),
                        Translator(std::make_shared<Strings>(std::map<std::string, StringTable>{}), "ar"));
  const auto done = exporter.export_to_excel(c);
  // The export finishes asynchronously, so its result may be read only after this wait has
  // succeeded.
  ASSERT_TRUE(palvo::testing::wait_until([&] { return done.is_ready(); }));
  ASSERT_EQ(done.get().kind, ExportOutcome::Kind::Done);
  ASSERT_EQ(files->saved.size(), 1u);
  const auto read = workbooks->read_xlsx(files->saved[0].bytes);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return read.is_ready(); }));
  const std::vector<SheetData>& sheets = read.get();
  ASSERT_EQ(sheets.size(), 3u);
  // The totals row of a sheet: the one led by the totals label.
  const auto totals = [](const SheetData& s) -> std::vector<json::Value> {
    // The row is found by its first cell rather than by position, so title or heading rows above
    // the data do not matter. An empty result means the sheet has no totals.
    for (const auto& row : s.rows)
      if (!row.empty() && row[0].is_string() && row[0].text() == "TOTALS") return row;
    return {};
  };
  // A cell past the end of the row, a null and an empty text all count as blank. The length is
  // tested first because the later tests index into the row.
  const auto blank = [](const std::vector<json::Value>& row, size_t col) {
    return col >= row.size() || row[col].is_null() || (row[col].is_string() && row[col].text().empty());
  };
  const struct {
    size_t sheet;
    double sum;
  } summed[] = {{0, 75.5}, {2, 40.25}};
  // Items: 4500 + 3050 = 7550, read back as 75.5. Add-ons: 2500 + 1525 = 4025, read back as 40.25.
  // Both are exact in binary, so they can be compared without a tolerance.
  for (const auto& want : summed) {
    const auto row = totals(sheets[want.sheet]);
    // Stops the test before the price in column 2 is indexed in a row that is too short.
    ASSERT_GT(row.size(), 2u) << sheets[want.sheet].name << ": no totals row";
    EXPECT_EQ(row[2].as_double(), want.sum) << sheets[want.sheet].name;
    EXPECT_TRUE(blank(row, 1)) << sheets[want.sheet].name << ": a text column is not summed";
    EXPECT_TRUE(blank(row, 3)) << sheets[want.sheet].name << ": a text column is not summed";
  }
  EXPECT_TRUE(totals(sheets[1]).empty()) << "the categories have nothing to sum";
}

TEST(MenuExport, TypedFileNamesLoseSeparatorsAndControlCharacters) {
  struct Case {
    const char* typed;
    const char* want;
  };
  // Separators and control characters are dropped, not replaced, while dots and Arabic letters
  // stay. A name reduced to nothing, or consisting only of "..", becomes "export".
  for (const Case& c :
       {Case{"Palvo-Menu", "Palvo-Menu"}, Case{"../../etc/passwd", "....etcpasswd"}, Case{"a\\b", "ab"},
        Case{"menu\r\n\t1", "menu1"}, Case{"..", "export"}, Case{"/", "export"}, Case{"منيو", "منيو"}}) {
    EXPECT_EQ(safe_export_name(c.typed), c.want) << c.typed;
  }
}

TEST(MenuExport, TheTabExportsOnceAndSaysHowItEnded) {
  MenuHarness h;
  auto exports = std::make_shared<palvo::app::testing::StubWorkbooks>();
  auto files = std::make_shared<palvo::app::testing::KeptFiles>();
  auto strings = load_dash_strings(qt_asset_reader(), {});
  h.c->override_value(tProvider, Translator(strings, "en"));
  h.c->override_value(
      exporterProvider,
      std::make_shared<DashExporter>(exports, files, DashFormat(palvo::app::testing::native_rules(), "en", "UTC"),
                                     Translator(strings, "en")));
  h.serve("/costing/catalog", items_json(0, 0, 0), 1);
  h.serve("/categories", "[]", 1);
  h.serve("/addon-items", "[]", 1);
  // The organisation's brand, read by the frame before any export.
  h.serve("/public/orgs/brand",
          R"({"accent_color":"#111111","background_color":"#ffffff","custom_branding":true,)"
          R"("foreground_color":"#000000","logo_is_mark":false,"logo_url":"https://cdn.example/cafe.png",)"
          R"("name":"Cafe","org_id":"o1"})",
          1);
  (void)h.c->read(publicBrandProvider, std::string("o1"));
  // The brand has to be loaded before the export starts, since the logo address checked on the
  // built workbook comes from that reply.
  h.settle();
  auto m = std::make_unique<ItemsTabModel>();
  m->setOrgId("o1");
  m->setBranchId("");
  m->attach(h.c);
  h.settle();
  // The spies are attached after the tab has loaded, so they count only what the exports cause.
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  QSignalSpy generating(m.get(), &ItemsTabModel::exportGenerating);
  // The first export finds no items: it ends with a notice, and neither builds a workbook nor
  // signals progress.
  h.t->answer(200, items_json(0, 0, 0));
  m->exportMenu();
  h.settle();
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts[0].at(1).toString(), "Nothing to export");
  EXPECT_TRUE(exports->built.empty());
  EXPECT_EQ(generating.size(), 0) << "no progress without a workbook to make";

  // No reply is queued this time, so the request stays pending and holds the export open while the
  // second call is made.
  const size_t pending = h.t->pending.size();
  m->exportMenu();
  m->exportMenu();  // while one runs: nothing
  ASSERT_EQ(h.t->pending.size(), pending + 1);
  EXPECT_TRUE(m->exporting());
  // The newest pending request is the export's own; completing it by hand with two items lets the
  // export run to its end.
  h.t->pending.back().complete(ApiResponse{200, {}, items_json(0, 2, 2)});
  h.settle();
  ASSERT_EQ(exports->built.size(), 1u);
  EXPECT_EQ(exports->built[0].logo_url, "https://cdn.example/cafe.png");
  EXPECT_EQ(generating.size(), 1);
  ASSERT_EQ(files->saved.size(), 1u);
  // Checks only that the name starts with this prefix; what follows it is left open.
  EXPECT_EQ(files->saved[0].name.rfind("Palvo-Menu-", 0), 0u);
  // One notice from the empty export and one from this one; the ignored call added none.
  EXPECT_EQ(toasts.size(), 2);
  EXPECT_EQ(toasts[1].at(0).toInt(), kSuccess) << toasts[1].at(1).toString().toStdString();
  EXPECT_FALSE(m->exporting());
}

}  // namespace
}  // namespace palvo::app::menu

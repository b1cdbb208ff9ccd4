// Menu items from pasted rows: the row checks and the bulk run.
#include "items/items_bulk.h"
#include "items/items_tab_model.h"
#include "menu_harness.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::menu {
namespace {

using testing::MenuHarness;

std::vector<api::Category> cats() {
  auto c = [](const char* id, const char* name) {
    return api::Category::from_json(
        json::parse(std::string(R"({"created_at":"2026-01-01","display_order":0,"id":")") + id +
                    R"(","is_active":true,"name":")" + name +
                    R"(","name_translations":{"ar":"عربي"},"org_id":"o1","updated_at":"2026-01-01"})")
            .value());
  };
  return {c("c1", "Hot Coffee"), c("c2", "hot coffee"), c("c3", "Bakery"), c("c4", "Crème")};
}

TEST(PasteRows, ChecksAndPrices) {
  struct Case {
    PasteRow row;
    std::optional<std::string> problem;
    std::optional<int64_t> price;
  };
  const std::vector<Case> cases = {
      {{{"name", "Latte"}, {"base_price", "12.5"}, {"category", " HOT COFFEE "}}, std::nullopt, 1250},
      {{{"name", "Free"}, {"base_price", "0"}, {"category", "bakery"}}, std::nullopt, 0},
      // A comma after the number a cell starts with: 12.5, or 12 and the rest left? Refused.
      {{{"name", "Latte"}, {"base_price", "12,5"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      // A third decimal rounds to the piastre, halves away from zero; what is
      // no number is refused, never read as another one.
      {{{"name", "Tiny"}, {"base_price", "0.005"}, {"category", "bakery"}}, std::nullopt, 1},
      {{{"name", "Tinier"}, {"base_price", "0.004"}, {"category", "bakery"}}, std::nullopt, 0},
      {{{"name", "Odd"}, {"base_price", "12.345"}, {"category", "bakery"}}, std::nullopt, 1235},
      // The number a cell starts with: a sheet formatted as currency keeps its
      // rows; a start that leaves a digit after it is not the price meant.
      {{{"name", "Latte"}, {"base_price", "12.5 EGP"}, {"category", "bakery"}}, std::nullopt, 1250},
      {{{"name", "Latte"}, {"base_price", "EGP 12.5"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      {{{"name", "Ten"}, {"base_price", "1e1"}, {"category", "bakery"}}, std::nullopt, 1000},
      {{{"name", "Big"}, {"base_price", "1e3"}, {"category", "bakery"}}, std::nullopt, 100000},
      {{{"name", "Plus"}, {"base_price", "+5"}, {"category", "bakery"}}, std::nullopt, 500},
      {{{"name", "Grouped"}, {"base_price", "1,234.5"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      {{{"name", "Typo"}, {"base_price", "4a2"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      {{{"name", "Typo"}, {"base_price", "45o0"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      {{{"name", " "}, {"base_price", "1"}, {"category", "bakery"}}, "menu.grid.nameRequired", 100},
      {{{"name", "Neg"}, {"base_price", "-1"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      {{{"name", "Text"}, {"base_price", "abc"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      {{{"name", "Empty"}, {"category", "bakery"}}, "menu.grid.priceInvalid", std::nullopt},
      {{{"name", "Huge"}, {"base_price", "99999999999999999999"}, {"category", "bakery"}},
       "menu.grid.priceInvalid",
       std::nullopt},
      {{{"name", "Arabic only"}, {"base_price", "1"}, {"category", "عربي"}}, "menu.grid.categoryUnknown", 100},
      // Case and white space beyond ASCII: a capital with its accent, a no-break
      // space as sheets paste it, a name of nothing but one.
      {{{"name", "Flan"}, {"base_price", "1"}, {"category", "CRÈME"}}, std::nullopt, 100},
      {{{"name", "Cake"}, {"base_price", "1"}, {"category", "Bakery\u00a0"}}, std::nullopt, 100},
      {{{"name", "\u00a0"}, {"base_price", "1"}, {"category", "bakery"}}, "menu.grid.nameRequired", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.at("name"));
    EXPECT_EQ(paste_row_error(c.row, cats()), c.problem);
    EXPECT_EQ(paste_price_piastres(c.row), c.price);
  }
  EXPECT_EQ(paste_category_id({{"category", "HOT coffee"}}, cats()), "c1");  // the first of equal names
}

TEST(PasteRows, AtMostFourAtOnceAndOnlyTheFailedAreRetried) {
  MenuHarness h;
  h.serve("/costing/catalog", R"({"data":[],"page":1,"per_page":24,"total":0,"total_pages":0})", 4);
  h.serve(
      "/categories",
      R"([{"created_at":"2026-01-01","display_order":0,"id":"c3","is_active":true,"name":"Bakery","name_translations":{},"org_id":"o1","updated_at":"2026-01-01"}])",
      4);
  auto m = std::make_unique<ItemsTabModel>();
  m->setOrgId("o1");
  m->setBranchId("");
  m->attach(h.c);
  h.settle();
  QSignalSpy failed(m.get(), &ItemsTabModel::pasteFailed);
  QVariantList rows;
  for (int i = 0; i < 10; ++i) {
    rows.push_back(QVariantMap{{"name", QString("Item %1").arg(i)}, {"base_price", "10"}, {"category", "bakery"}});
  }
  rows.push_back(QVariantMap{{"name", ""}, {"base_price", "10"}, {"category", "bakery"}});  // never sent
  const size_t before = h.t->pending.size();
  m->createFromPaste(rows);
  ASSERT_EQ(h.t->pending.size(), before + 4);
  const std::string item =
      R"({"base_price":1000,"created_at":"2026-01-01T00:00:00Z","description_translations":{},"id":"x","is_active":true,"name":"x","name_translations":{},"org_id":"o1","updated_at":"2026-01-01T00:00:00Z"})";
  // Answer the requests one by one as they come; two of them fail.
  for (size_t answered = 0; answered < 10; ++answered) {
    auto& p = h.t->pending[before + answered];
    if (answered == 2 || answered == 7) {
      p.fail(std::make_exception_ptr(testing::server_error("No")));
    } else {
      p.complete(ApiResponse{200, {}, item});
    }
    size_t open = 0;
    for (size_t i = before + answered + 1; i < h.t->pending.size(); ++i) ++open;
    EXPECT_LE(open, 4u);
  }
  h.settle();
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed[0].at(0).toString(), "Created 8, 2 failed");
  const auto writes = h.writes();
  EXPECT_EQ(writes.size(), 10u);
  EXPECT_EQ(
      writes[0],
      R"(POST /menu-items {"base_price":1000,"category_id":"c3","description":null,"name":"Item 0","org_id":"o1"})");
  const size_t sent_before_retry = h.writes().size();
  h.t->answer(200, item);
  h.t->answer(200, item);
  m->retryFailedPaste();
  h.settle();
  const auto again = h.writes();
  ASSERT_EQ(again.size(), sent_before_retry + 2);
  EXPECT_NE(again[sent_before_retry].find("\"Item 2\""), std::string::npos);
  EXPECT_NE(again[sent_before_retry + 1].find("\"Item 7\""), std::string::npos);
  EXPECT_GE(h.invalidations.size(), 2u);
}

}  // namespace
}  // namespace palvo::app::menu

// The stock view-models over the stock demo: the count editor's autosave (only
// changed rows, unreadable counts never sent, a failed save on leaving kept),
// counting end to end, and the ingredients and today figures.
#include "counts/count_models.h"
#include "inventory_harness.h"
#include "stock/stock_models.h"
#include "stock/waste_models.h"
#include "stock/ingredient_dialog_model.h"
#include "stock/settings_model.h"
#include "stock/purchasing_models.h"

#include <gtest/gtest.h>

namespace palvo::app::inventory {
namespace {

using testing::StockWorld;

const std::string kOpenCount = mock::InvIds::stocktake("new-cairo-1008");
QString ing(const char* key) { return QString::fromStdString(mock::InvIds::ingredient(key)); }

std::unique_ptr<CountEditorModel> editor(StockWorld& w, const std::string& id = kOpenCount) {
  auto e = w.make<CountEditorModel>(mock::SeedIds::new_cairo());
  e->setStocktakeId(QString::fromStdString(id));
  w.settle();
  return e;
}

std::optional<double> counted(StockWorld& w, const std::string& stocktake, const char* key) {
  for (const auto& r : w.db->table("stocktake_items").view()) {
    if (mock::text_of(r, "stocktake_id") == stocktake &&
        mock::text_of(r, "org_ingredient_id") == mock::InvIds::ingredient(key)) {
      const auto* v = mock::member(r, "counted_qty");
      return v && v->is_number() ? v->as_double() : std::nullopt;
    }
  }
  return std::nullopt;
}

TEST(CountEditor, TwoPeopleCountingOneStocktakeKeepEachOthersRows) {
  StockWorld w;
  auto a = editor(w);
  auto b = editor(w);
  ASSERT_EQ(a->totalCount(), b->totalCount());
  ASSERT_GT(a->countedCount(), 0);  // the seeded counts are shown
  const size_t before = w.transport->sent.size();
  a->setCount(ing("almond"), "500");
  b->setCount(ing("decaf"), "300");
  EXPECT_EQ(a->pending_ids(), std::vector<std::string>{mock::InvIds::ingredient("almond")});
  w.advance(CountEditorModel::kSaveDelayMs);
  const auto saves = w.saves(before);
  ASSERT_EQ(saves.size(), 2u);
  for (const auto& body : saves) EXPECT_EQ(json::parse(body).value().find("items")->items().size(), 1u) << body;
  EXPECT_EQ(counted(w, kOpenCount, "almond"), 500);
  EXPECT_EQ(counted(w, kOpenCount, "decaf"), 300);
  EXPECT_EQ(counted(w, kOpenCount, "house-blend"), 2100);  // untouched, never resent
  EXPECT_FALSE(a->pending());
}

TEST(CountEditor, TypingSeveralTimesSendsOneSaveWithTheLastText) {
  StockWorld w;
  auto e = editor(w);
  const size_t before = w.transport->sent.size();
  e->setCount(ing("almond"), "5");
  w.advance(500);
  e->setCount(ing("almond"), "50");
  w.advance(CountEditorModel::kSaveDelayMs);
  ASSERT_EQ(w.saves(before).size(), 1u);
  EXPECT_EQ(counted(w, kOpenCount, "almond"), 50);
}

TEST(CountEditor, AnUnreadableCountIsInvalidAndNeverClearsTheSavedOne) {
  StockWorld w;
  auto e = editor(w);
  const size_t before = w.transport->sent.size();
  e->setCount(ing("house-blend"), "21OO");
  EXPECT_EQ(e->invalidCount(), 1);
  const int at = e->rows()->indexOfId(ing("house-blend"));
  ASSERT_GE(at, 0);
  EXPECT_TRUE(e->rows()->get(at).value("invalid").toBool());
  w.advance(CountEditorModel::kSaveDelayMs);
  EXPECT_TRUE(w.saves(before).empty());
  EXPECT_EQ(counted(w, kOpenCount, "house-blend"), 2100);
  e->finalize();  // refused while a count cannot be read
  EXPECT_EQ(w.db->table("stocktakes").get(kOpenCount).find("status")->text(), "in_progress");
  e->setCount(ing("house-blend"), "");  // emptied on purpose: a clear
  w.advance(CountEditorModel::kSaveDelayMs);
  ASSERT_EQ(w.saves(before).size(), 1u);
  EXPECT_EQ(counted(w, kOpenCount, "house-blend"), std::nullopt);
}

TEST(CountEditor, AFailedSaveWhenLeavingIsReportedAndItsCountsKept) {
  StockWorld w;
  auto e = editor(w);
  e->setCount(ing("almond"), "640");
  w.server->persona = mock::Persona::noOrders;  // the service now refuses the save
  e.reset();                                    // leaves before the timer
  w.settle();
  EXPECT_TRUE(w.notices->any_error());
  EXPECT_EQ(counted(w, kOpenCount, "almond"), std::nullopt);

  w.server->persona = mock::Persona::owner;
  auto again = editor(w);
  EXPECT_EQ(again->pending_ids(), std::vector<std::string>{mock::InvIds::ingredient("almond")});
  EXPECT_EQ(again->rows()->get(again->rows()->indexOfId(ing("almond"))).value("count").toString(), "640");
  w.advance(CountEditorModel::kSaveDelayMs);
  EXPECT_EQ(counted(w, kOpenCount, "almond"), 640);
}

TEST(CountEditor, CountingFinalizingAndTheVarianceOfAFreshCount) {
  StockWorld w;
  auto list = w.make<StocktakesModel>();
  EXPECT_TRUE(list->openId().isEmpty());
  list->start("");
  w.settle();
  const QString id = list->openId();
  ASSERT_FALSE(id.isEmpty());
  auto e = w.make<CountEditorModel>();
  e->setStocktakeId(id);
  w.settle();
  e->setCount(ing("house-blend"), "5000");  // 5680 expected: a large difference
  e->setCount(ing("sugar"), "abc");
  e->setCount(ing("croissant"), "0");
  EXPECT_EQ(e->missingReasons(), QStringList{"House Blend Beans"});
  EXPECT_EQ(e->invalidCount(), 1);
  e->setCount(ing("sugar"), "");
  e->setReason(ing("house-blend"), "theft");
  e->finalize();  // saves what changed first, then finalizes
  w.advance(10);
  EXPECT_EQ(w.db->table("stocktakes").get(id.toStdString()).find("status")->text(), "finalized");
  EXPECT_EQ(w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "house-blend")).find("on_hand")->as_double(),
            5000);
  VarianceModel report;
  report.setStocktakeId(id);
  report.attach(w.c);
  w.settle();
  EXPECT_EQ(report.rows()->count(), 2);
  EXPECT_EQ(report.shrinkage(), 680 * 92);
}

TEST(StockPages, IngredientsFilterAndTodayFigures) {
  StockWorld w;
  auto list = w.make<IngredientsModel>();
  EXPECT_EQ(list->total(), 26);
  list->setFilter("low");
  const int low = list->total();
  EXPECT_GT(low, 0);
  EXPECT_LT(low, 26);
  for (int i = 0; i < list->rows()->count(); ++i) EXPECT_EQ(list->rows()->get(i).value("statusTone"), "warning");
  auto org_only = w.make<IngredientsModel>("");
  org_only->setFilter("low");  // no branch: nothing is filtered
  EXPECT_EQ(org_only->total(), 26);

  auto today = w.make<TodayModel>();
  EXPECT_EQ(today->lowCount(), low);
  EXPECT_GT(today->stockValue(), 0);
  EXPECT_GE(today->criticalCount(), 1);  // oat milk is below zero
}

}  // namespace
}  // namespace palvo::app::inventory

namespace palvo::app::inventory {
namespace {

TEST(WastePage, RecordingWasteLowersStockAndJoinsTheLog) {
  testing::StockWorld w;
  auto log = w.make<WasteModel>();
  const int before = log->rows()->count();
  auto form = w.make<RecordWasteModel>();
  form->setIngredientId(ing("house-blend"));
  const struct {
    const char* typed;
    bool ready, exceeds, invalid;
  } cases[] = {{"", false, false, false},   {"12kg", false, false, true}, {"99999", false, true, false},
               {"0", false, false, false},  {"180", true, false, false}};
  for (const auto& c : cases) {
    form->setQuantity(c.typed);
    EXPECT_EQ(form->ready(), c.ready) << c.typed;
    EXPECT_EQ(form->exceeds(), c.exceeds) << c.typed;
    EXPECT_EQ(form->invalidQuantity(), c.invalid) << c.typed;
  }
  form->setReason("spoiled");
  form->save();
  w.settle();
  EXPECT_EQ(w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "house-blend")).find("on_hand")->as_double(),
            5500);
  for (const auto& [k, t] : w.notices->seen) EXPECT_NE(k, NoticeKind::Error) << t;
  EXPECT_EQ(log->rows()->count(), before + 1);
  EXPECT_EQ(log->rows()->get(0).value("ingredient").toString(), "House Blend Beans");
  EXPECT_TRUE(form->quantity().isEmpty());  // ready for the next one
}

TEST(WastePage, RecordingNeedsItsCapability) {
  testing::StockWorld w({"inventory.read", "inventory.waste.read"});
  auto form = w.make<RecordWasteModel>();
  form->setIngredientId(ing("house-blend"));
  form->setQuantity("10");
  EXPECT_FALSE(form->ready());
  const size_t sent = w.transport->sent.size();
  form->save();
  w.settle();
  EXPECT_EQ(w.transport->sent.size(), sent);
}

}  // namespace
}  // namespace palvo::app::inventory

namespace palvo::app::inventory {
namespace {

TEST(IngredientDialog, AnUnreadableNumberBlocksTheSaveAndABlankOneClears) {
  testing::StockWorld w({"inventory.read", "inventory.adjust", "inventory.items.create"});
  auto form = w.make<IngredientDialogModel>();
  form->setIngredientId(ing("house-blend"));
  w.settle();
  ASSERT_TRUE(form->editing());
  EXPECT_EQ(form->cost(), "0.9");
  EXPECT_EQ(form->packSize(), "1000");
  const struct {
    const char* field;
    const char* typed;
    bool can_save;
  } cases[] = {{"cost", "1,20", false},  {"cost", "-3", false}, {"packSize", "1kg", false}, {"yieldPct", "120", false},
               {"yieldPct", "0", false}, {"density", "x", false}, {"packSize", "", true},    {"cost", "1.25", true}};
  for (const auto& c : cases) {
    form->setIngredientId(ing("house-blend"));
    w.settle();
    form->setProperty(c.field, QString(c.typed));
    EXPECT_EQ(form->canSave(), c.can_save) << c.field << " " << c.typed;
  }
  // The last case: a cost typed in pounds, the pack size untouched (sent as it was).
  const auto body = form->update_request();
  EXPECT_EQ(body.cost_per_unit, 125);
  EXPECT_EQ(body.pack_size, 1000);
  form->setPackSize("");
  EXPECT_TRUE(form->update_request().explicit_nulls.contains("pack_size"));  // emptied on purpose
  form->setPackSize("12x");
  form->save();  // refused here: nothing sent, the stored pack size stays
  w.settle();
  EXPECT_EQ(w.db->table("org_ingredients").get(mock::InvIds::ingredient("house-blend")).find("pack_size")->as_double(),
            1000);
  form->setPackSize("500");
  form->save();
  w.settle();
  const auto& row = w.db->table("org_ingredients").get(mock::InvIds::ingredient("house-blend"));
  EXPECT_EQ(row.find("pack_size")->as_double(), 500);
  EXPECT_EQ(row.find("cost_per_unit")->as_double(), 125);
}

}  // namespace
}  // namespace palvo::app::inventory

namespace palvo::app::inventory {
namespace {

TEST(InventorySettings, ThresholdIsReadExactlyAndRangeChecked) {
  testing::StockWorld w({"inventory.read", "inventory.adjust", "inventory.items.create", "inventory.items.delete"});
  auto s = w.make<InventorySettingsModel>();
  EXPECT_EQ(s->threshold(), "5");
  for (const char* bad : {"150", "5%", "-1", "abc"}) {
    const size_t sent = w.transport->sent.size();
    s->setThreshold(bad);
    s->saveThreshold();
    w.settle();
    EXPECT_FALSE(s->thresholdError().isEmpty()) << bad;
    EXPECT_EQ(w.transport->sent.size(), sent) << bad;
  }
  s->setThreshold("7.5");
  s->saveThreshold();
  w.settle();
  EXPECT_EQ(w.db->table("inventory_settings").get(mock::SeedIds::cafe_org()).find("stocktake_variance_threshold_pct")->as_double(),
            7.5);
  EXPECT_EQ(s->threshold(), "7.5");
  // A category with ingredients moves them to another before it goes.
  const QString bakery = QString::fromStdString(mock::InvIds::category("bakery"));
  const QString general = QString::fromStdString(mock::InvIds::category("general"));
  s->deleteCategory(bakery, general);
  w.settle();
  EXPECT_EQ(w.db->table("ingredient_categories").find(bakery.toStdString()), nullptr);
  EXPECT_EQ(mock::text_of(w.db->table("org_ingredients").get(mock::InvIds::ingredient("croissant")), "category_id"),
            general.toStdString());
}

}  // namespace
}  // namespace palvo::app::inventory

namespace palvo::app::inventory {
namespace {

TEST(Purchasing, AnOrderForASupplierReceivedInPartRaisesStock) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read",
                         "purchasing.orders.create", "purchasing.orders.edit"});
  auto list = w.make<PurchasingModel>();
  EXPECT_EQ(list->suggestions()->count(), 5);  // Zamalek's five items below their reorder point
  auto form = w.make<PurchaseOrderDialogModel>();
  form->setSupplierId(QString::fromStdString(mock::InvIds::supplier("grand-depot")));
  form->setLine(0, "ingredient", ing("oat"));
  EXPECT_EQ(form->lines().front().toMap().value("unit").toString(), "carton");  // bought by the pack
  const struct {
    const char* quantity;
    const char* total;
    bool can_save;
  } cases[] = {{"", "150", false}, {"10", "", false}, {"1O", "150", false}, {"10", "1,50", false}, {"0", "150", false},
               {"10", "150", true}};
  for (const auto& c : cases) {
    form->setLine(0, "quantity", c.quantity);
    form->setLine(0, "total", c.total);
    EXPECT_EQ(form->canSave(), c.can_save) << c.quantity << " " << c.total;
  }
  form->save(true);
  w.settle();
  ASSERT_EQ(list->rows()->count(), 1);
  EXPECT_EQ(list->rows()->get(0).value("statusCode").toString(), "ordered");

  auto receive = w.make<ReceiveOrderModel>();
  receive->setOrderId(list->rows()->get(0).value("id").toString());
  w.settle();
  ASSERT_EQ(receive->lines().size(), 1);
  const QString line = receive->lines().front().toMap().value("id").toString();
  receive->setQuantity(line, "11");  // more than was ordered
  EXPECT_FALSE(receive->canReceive());
  receive->setQuantity(line, "4");
  receive->receive();
  w.settle();
  EXPECT_EQ(list->rows()->get(0).value("statusCode").toString(), "partially_received");
  EXPECT_EQ(w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "oat")).find("on_hand")->as_double(),
            3650);
}

}  // namespace
}  // namespace palvo::app::inventory

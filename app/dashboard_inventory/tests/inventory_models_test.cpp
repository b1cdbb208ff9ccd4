// The stock view-models over the stock demo: the count editor's autosave (only
// changed rows, unreadable counts never sent, a failed save on leaving kept),
// counting end to end, and the ingredients and today figures.
#include "counts/count_models.h"
#include "palvo/app/kit/number_readers.h"
#include "inventory_harness.h"
#include "shared/inventory_export.h"
#include "shared/inventory_providers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/realtime.h"
#include "shared/inventory_providers.h"
#include "stock/stock_models.h"
#include "stock/waste_models.h"
#include "stock/ingredient_dialog_model.h"
#include "stock/settings_model.h"
#include "stock/purchasing_models.h"
#include "transfers/transfer_models.h"
#include "stock/supplier_models.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <QSet>
#include <cmath>
#include <functional>
#include <set>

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

// One category narrows the rows; its value in difference is that of the
// counted rows with a cost only.
TEST(CountEditor, ACategoryNarrowsTheRowsAndARowCarriesItsValue) {
  StockWorld w;
  auto e = editor(w);
  const int all = e->rows()->count();
  ASSERT_GE(e->categories().size(), 2);
  const QString milk = "Milk";
  QString milk_id;
  for (const QVariant& c : e->categories())
    if (c.toMap().value("label").toString() == milk) milk_id = c.toMap().value("value").toString();
  ASSERT_FALSE(milk_id.isEmpty());
  e->setCategory(milk_id);
  ASSERT_GT(e->rows()->count(), 0);
  EXPECT_LT(e->rows()->count(), all);
  for (int i = 0; i < e->rows()->count(); ++i) EXPECT_EQ(e->rows()->get(i).value("category").toString(), milk);
  e->setCategory("");
  EXPECT_EQ(e->rows()->count(), all);
  const int at = e->rows()->indexOfId(ing("house-blend"));
  ASSERT_GE(at, 0);
  e->setCount(ing("house-blend"), "2100");
  const QVariantMap row = e->rows()->get(e->rows()->indexOfId(ing("house-blend")));
  EXPECT_EQ(row.value("varianceSign").toInt(), -1);
  EXPECT_LT(row.value("value").toDouble(), 0);
  // The difference reads in the row's unit, with a true minus.
  const QString unit = QString::fromStdString(fmt_unit(row.value("unit").toString().toStdString()));
  ASSERT_FALSE(unit.isEmpty());
  EXPECT_TRUE(row.value("variance").toString().startsWith(QString::fromUtf8("\u2212"))) << row.value("variance").toString().toStdString();
  EXPECT_TRUE(row.value("variance").toString().endsWith(" " + unit)) << row.value("variance").toString().toStdString();
  e->setCount(ing("house-blend"), "");
  const QVariantMap cleared = e->rows()->get(e->rows()->indexOfId(ing("house-blend")));
  EXPECT_FALSE(cleared.value("value").isValid());  // nothing counted: no value
}

// Each stocktake keeps its own search, category and filter for the session; a
// remembered category that no row has any more is dropped when the count loads.
// The service sends no category for an ingredient that has none; its line is
// counted like any other and shows only while no category is chosen.
TEST(CountEditor, AnIngredientWithoutACategoryIsCountedToo) {
  StockWorld w;
  const std::string almond = mock::InvIds::ingredient("almond");
  mock::Json none = mock::Json::object();
  none.add("category_id", mock::Json());
  none.add("category_name", mock::Json());
  w.db->table("org_ingredients").update(almond, none);
  for (mock::Row* r : w.db->table("stocktake_items").where([&](const mock::Row& r) {
         return mock::text_of(r, "org_ingredient_id") == almond;
       })) {
    w.db->table("stocktake_items").update(mock::text_of(*r, "id").value_or(""), none);
  }
  auto e = editor(w);
  ASSERT_GE(e->rows()->indexOfId(ing("almond")), 0);
  EXPECT_EQ(e->rows()->get(e->rows()->indexOfId(ing("almond"))).value("category").toString(), "");
  ASSERT_FALSE(e->categories().isEmpty());
  e->setCategory(e->categories().first().toMap().value("value").toString());
  EXPECT_LT(e->rows()->indexOfId(ing("almond")), 0);
  e->setCategory("");
  const size_t before = w.transport->sent.size();
  e->setCount(ing("almond"), "500");
  w.advance(CountEditorModel::kSaveDelayMs);
  EXPECT_EQ(w.saves(before).size(), 1u);
  EXPECT_EQ(counted(w, kOpenCount, "almond"), 500);
}

TEST(CountEditor, SearchCategoryAndFilterAreRememberedPerStocktake) {
  StockWorld w;
  QString milk;
  {
    auto e = editor(w);
    for (const QVariant& c : e->categories())
      if (c.toMap().value("label").toString() == "Milk") milk = c.toMap().value("value").toString();
    ASSERT_FALSE(milk.isEmpty());
    e->setSearch("oat");
    e->setCategory(milk);
    e->setFilter("counted");
  }
  auto again = editor(w);
  EXPECT_EQ(again->search(), "oat");
  EXPECT_EQ(again->category(), milk);
  EXPECT_EQ(again->filter(), "counted");
  for (int i = 0; i < again->rows()->count(); ++i)
    EXPECT_TRUE(again->rows()->get(i).value("name").toString().contains("Oat", Qt::CaseInsensitive));
  auto other = editor(w, mock::InvIds::stocktake("new-cairo-0912"));
  EXPECT_EQ(other->search(), "");
  EXPECT_EQ(other->category(), "");
  EXPECT_EQ(other->filter(), "all");

  // A category no row has: dropped at once, in the memory too; an unknown filter reads as all.
  auto memory = w.c->read(dashListMemoryProvider);
  memory->remember("inventory.count." + kOpenCount, MemoValues{{"search", std::string()}, {"category", std::string("gone")}, {"filter", std::string("sideways")}});
  auto stale = editor(w);
  EXPECT_EQ(stale->category(), "");
  EXPECT_EQ(stale->filter(), "all");
  EXPECT_EQ(memory->recall("inventory.count." + kOpenCount).get_or<std::string>("category", "?"), "");
}

// A count of one category offers the catalogue's other ingredients; one found
// on the shelf becomes a new row that reaches the service with its count. A
// full count offers none.
TEST(CountEditor, AnIngredientFoundOnTheShelfJoinsACategoryCount) {
  StockWorld w;
  auto full = editor(w);
  EXPECT_FALSE(full->canAdd());
  EXPECT_TRUE(full->addable().isEmpty());

  auto list = w.make<StocktakesModel>();
  ASSERT_FALSE(list->categories().isEmpty());
  list->start(list->categories().front().toMap().value("value").toString());
  w.settle();
  const QString id = list->openId();
  ASSERT_FALSE(id.isEmpty());
  auto e = w.make<CountEditorModel>();
  e->setStocktakeId(id);
  w.settle();
  ASSERT_TRUE(e->canAdd());
  const int rows = e->totalCount();
  std::set<QString> listed;
  for (int i = 0; i < e->rows()->count(); ++i) listed.insert(e->rows()->get(i).value("id").toString());
  ASSERT_FALSE(e->addable().isEmpty());
  for (const QVariant& a : e->addable()) EXPECT_FALSE(listed.contains(a.toMap().value("value").toString()));
  const QString found = e->addable().front().toMap().value("value").toString();
  const size_t before = w.transport->sent.size();
  e->addItem(found);
  e->addItem(found);  // once only
  EXPECT_EQ(e->totalCount(), rows + 1);
  const QVariantMap row = e->rows()->get(e->rows()->indexOfId(found));
  EXPECT_TRUE(row.value("isNew").toBool());
  for (const QVariant& a : e->addable()) EXPECT_NE(a.toMap().value("value").toString(), found);
  w.advance(CountEditorModel::kSaveDelayMs);
  EXPECT_TRUE(w.saves(before).empty());  // nothing to send until it has a count
  e->setCount(found, "3");
  w.advance(CountEditorModel::kSaveDelayMs);
  ASSERT_EQ(w.saves(before).size(), 1u);
  EXPECT_NE(w.saves(before).front().find(found.toStdString()), std::string::npos);
  // Read again, the service lists it itself: still one row.
  w.c->invalidate(stocktakeProvider, id.toStdString());
  w.settle();
  EXPECT_EQ(e->totalCount(), rows + 1);
  EXPECT_EQ(e->rows()->get(e->rows()->indexOfId(found)).value("count").toString(), "3");
}

// Saves go one after another: a change made while one is on its way goes out
// in a second save once the first has answered, and a finalize pressed
// meanwhile waits for it before its own request.
TEST(CountEditor, SavesNeverOverlapAndFinalizeWaitsForTheOneOnItsWay) {
  StockWorld w;
  auto e = editor(w);
  const size_t before = w.transport->sent.size();
  w.transport->hold = "/items";
  e->setCount(ing("almond"), "5");
  w.advance(CountEditorModel::kSaveDelayMs);
  ASSERT_TRUE(e->saving());
  ASSERT_EQ(w.transport->held.size(), 1u);
  e->setCount(ing("almond"), "6");
  e->flush();  // asked again while one is on its way: nothing leaves yet
  w.settle();
  EXPECT_EQ(w.saves(before).size(), 1u);
  w.transport->hold.clear();
  w.transport->release();
  w.settle();
  ASSERT_EQ(w.saves(before).size(), 2u);  // the newer state, once the first has answered
  EXPECT_EQ(counted(w, kOpenCount, "almond"), 6);
  w.advance(CountEditorModel::kSaveDelayMs);
  EXPECT_EQ(w.saves(before).size(), 2u);  // the timer finds nothing left

  // Every flagged row given a reason; finalize pressed while that save is out.
  w.transport->hold = "/items";
  for (int i = 0; i < e->rows()->count(); ++i) {
    const QVariantMap r = e->rows()->get(i);
    if (r.value("flagged").toBool() && r.value("reason").toString().isEmpty()) e->setReason(r.value("id").toString(), "miscount");
  }
  w.advance(CountEditorModel::kSaveDelayMs);
  ASSERT_TRUE(e->saving());
  const size_t out = w.transport->sent.size();
  e->finalize();
  w.settle();
  EXPECT_TRUE(e->finalizing());
  EXPECT_EQ(w.transport->sent.size(), out);  // nothing until the save has answered
  w.transport->hold.clear();
  w.transport->release();
  w.settle();
  EXPECT_FALSE(e->finalizing());
  EXPECT_EQ(w.db->table("stocktakes").get(kOpenCount).find("status")->text(), "finalized");
  std::vector<std::string> after;
  for (size_t i = out; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].method != "GET") after.push_back(w.transport->sent[i].method + " " + w.transport->sent[i].path);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(after.front().ends_with("/finalize")) << after.front();
}

// The save before finalizing fails: its error alone is shown, nothing is
// finalized, and the counts go out again with the next finalize.
TEST(CountEditor, AFailedSaveBeforeFinalizingStopsTheFinalize) {
  StockWorld w;
  auto e = editor(w);
  for (int i = 0; i < e->rows()->count(); ++i) {
    const QVariantMap r = e->rows()->get(i);
    if (r.value("flagged").toBool() && r.value("reason").toString().isEmpty()) e->setReason(r.value("id").toString(), "other");
  }
  w.advance(CountEditorModel::kSaveDelayMs);
  e->setCount(ing("oat"), e->rows()->get(e->rows()->indexOfId(ing("oat"))).value("count").toString());
  const size_t out = w.transport->sent.size();
  w.transport->fail_once = "/items";
  e->finalize();
  w.settle();
  EXPECT_FALSE(e->finalizing());
  EXPECT_TRUE(e->pending());
  size_t errors = 0;
  for (const auto& [k, t] : w.notices->seen) errors += k == NoticeKind::Error ? 1 : 0;
  EXPECT_EQ(errors, 1u);
  for (size_t i = out; i < w.transport->sent.size(); ++i) EXPECT_FALSE(w.transport->sent[i].path.ends_with("/finalize"));
  EXPECT_EQ(w.db->table("stocktakes").get(kOpenCount).find("status")->text(), "in_progress");
  e->finalize();
  w.settle();
  EXPECT_FALSE(e->pending());
  EXPECT_EQ(w.db->table("stocktakes").get(kOpenCount).find("status")->text(), "finalized");
}

// The report's rows as the dialog shows them: the book stock with its unit and
// what it was at the start when it moved, the count and the signed
// difference as numbers, a reason by its label or, without one, by its code.
TEST(VarianceReport, RowsFiguresAndReasonLabels) {
  StockWorld w;
  const std::string finished = mock::InvIds::stocktake("new-cairo-0912");
  int with_reason = 0;
  VarianceModel report;
  report.setStocktakeId(QString::fromStdString(finished));
  report.attach(w.c);
  w.settle();  // the demo's tables are made with the first request
  mock::Row* line = w.db->table("stocktake_items").first_where([&](const mock::Row& l) {
    return mock::text_of(l, "stocktake_id") == finished && mock::member(l, "counted_qty") && mock::member(l, "counted_qty")->is_number();
  });
  ASSERT_TRUE(line);
  mock::set_member(*line, "variance_reason", Json(std::string("mystery_code")));
  const std::string mystery = mock::text_of(*line, "org_ingredient_id").value_or("");
  mock::Row* other = w.db->table("stocktake_items").first_where([&](const mock::Row& l) {
    return mock::text_of(l, "stocktake_id") == finished && mock::text_of(l, "org_ingredient_id") != mystery &&
           mock::member(l, "counted_qty") && mock::member(l, "counted_qty")->is_number();
  });
  ASSERT_TRUE(other);
  mock::set_member(*other, "variance_reason", Json(std::string("spoilage")));
  const std::string spoiled = mock::text_of(*other, "org_ingredient_id").value_or("");
  w.db->table("stocktake_items").reindex();
  w.c->invalidate(varianceReportProvider, finished);
  w.settle();
  ASSERT_TRUE(report.loaded());
  for (int i = 0; i < report.rows()->count(); ++i) {
    const QVariantMap r = report.rows()->get(i);
    const std::string id = r.value("id").toString().toStdString();
    if (id == mystery) {
      EXPECT_EQ(r.value("reason").toString(), "mystery_code");
      ++with_reason;
    }
    if (id == spoiled) {
      EXPECT_EQ(r.value("reason").toString(), "Spoilage");
      ++with_reason;
    }
    const QString counted = r.value("counted").toString();
    if (counted == QString::fromUtf8("\u2014")) continue;
    EXPECT_FALSE(counted.contains(' ')) << counted.toStdString();  // a number, no unit
    EXPECT_TRUE(r.value("book").toString().contains(' ')) << r.value("book").toString().toStdString();  // with its unit
  }
  EXPECT_EQ(with_reason, 2);
}

// A status the screens do not know shows as the service sent it, in the pill and the workbook.
TEST(Stocktakes, AnUnknownStatusShowsAsSent) {
  StockWorld w;
  auto list = w.make<StocktakesModel>();
  ASSERT_GT(list->rows()->count(), 0);
  const std::string id = list->rows()->get(0).value("id").toString().toStdString();
  mock::Row* row = w.db->table("stocktakes").first_where([&](const mock::Row& r) { return mock::text_of(r, "id") == id; });
  ASSERT_TRUE(row);
  mock::set_member(*row, "status", Json(std::string("recounting")));
  w.db->table("stocktakes").reindex();
  list->retry();
  w.settle();
  EXPECT_EQ(list->rows()->get(0).value("status").toString(), "recounting");
  const ExcelConfig wb = list->workbook();
  ASSERT_FALSE(wb.sheets.empty());
  bool found = false;
  for (const auto& r : wb.sheets[0].raw_rows)
    for (const auto& cell : r) found = found || cell == LooseValue(std::string("recounting"));
  EXPECT_TRUE(found) << "the workbook shows the status as sent";
}

// A count finalized with nothing counted sends no save, only the finalize.
TEST(CountEditor, FinalizingWithNoCountGoesStraightToTheFinalize) {
  StockWorld w;
  auto list = w.make<StocktakesModel>();
  list->start("");
  w.settle();
  auto e = w.make<CountEditorModel>();
  e->setStocktakeId(list->openId());
  w.settle();
  ASSERT_GT(e->totalCount(), 0);
  ASSERT_EQ(e->countedCount(), 0);
  const size_t out = w.transport->sent.size();
  const size_t notices = w.notices->seen.size();
  e->finalize();
  w.settle();
  EXPECT_EQ(w.notices->seen.size(), notices) << "the variance report opening says it, not a toast";
  std::vector<std::string> writes;
  for (size_t i = out; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].method != "GET") writes.push_back(w.transport->sent[i].path);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(writes.front().ends_with("/finalize")) << writes.front();
}

TEST(CountEditor, AnUnreadableCountOfARowNoLongerListedDoesNotHoldTheFinalize) {
  StockWorld w;
  auto list = w.make<StocktakesModel>();
  list->start("");
  w.settle();
  const std::string id = list->openId().toStdString();
  auto e = w.make<CountEditorModel>();
  e->setStocktakeId(QString::fromStdString(id));
  w.settle();
  ASSERT_GT(e->rows()->count(), 1);
  const QString gone = e->rows()->get(0).value("id").toString();
  e->setCount(gone, "abc");
  EXPECT_EQ(e->invalidCount(), 1);
  // The service takes that ingredient off the stocktake; the editor reads it again.
  w.db->table("stocktake_items").remove_where([&](const mock::Row& r) {
    return mock::text_of(r, "stocktake_id") == std::optional<std::string>(id) &&
           mock::text_of(r, "org_ingredient_id") == std::optional<std::string>(gone.toStdString());
  });
  w.c->invalidate(stocktakeProvider, id);
  w.settle();
  ASSERT_EQ(e->rows()->indexOfId(gone), -1);
  EXPECT_EQ(e->invalidCount(), 0) << "no row is left to mend it in";
  const size_t out = w.transport->sent.size();
  e->finalize();
  w.settle();
  bool finalized = false;
  for (size_t i = out; i < w.transport->sent.size(); ++i) finalized = finalized || w.transport->sent[i].path.ends_with("/finalize");
  EXPECT_TRUE(finalized);
}

TEST(CountEditor, AnUnreadableCountIsInvalidAndNeverClearsTheSavedOne) {
  StockWorld w;
  auto e = editor(w);
  const size_t before = w.transport->sent.size();
  e->setCount(ing("house-blend"), ".");  // a lone point: no number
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

// A count is the number its text starts with, a sign and an exponent read:
// a pasted "12kg" counts 12, and the save stores what was read.
TEST(CountEditor, ACountIsTheNumberItsTextStartsWith) {
  StockWorld w;
  auto e = editor(w);
  for (const auto& [typed, count] : std::vector<std::pair<const char*, double>>{{"12kg", 12}, {"+4", 4}, {"1e3", 1000}}) {
    e->setCount(ing("house-blend"), typed);
    const QVariantMap row = e->rows()->get(e->rows()->indexOfId(ing("house-blend")));
    EXPECT_FALSE(row.value("invalid").toBool()) << typed;
    EXPECT_TRUE(row.value("counted").toBool()) << typed;
    w.advance(CountEditorModel::kSaveDelayMs);
    EXPECT_EQ(counted(w, kOpenCount, "house-blend"), count) << typed;
  }
}

// A count whose start alone reads where a digit follows ("3.5.1" and "1a2"
// are none, never 3.5 or 1) is held back; a count below zero is said on its
// row and held back like an unreadable one (the service keeps no stock below
// zero), so the other counts still save.
TEST(CountEditor, ACountReadsItsWholeTextAndOneBelowZeroIsHeldBack) {
  StockWorld w;
  auto e = editor(w);
  const size_t before = w.transport->sent.size();
  e->setCount(ing("house-blend"), "3.5.1");
  EXPECT_TRUE(e->rows()->get(e->rows()->indexOfId(ing("house-blend"))).value("invalid").toBool());
  e->setCount(ing("house-blend"), "1a2");
  EXPECT_TRUE(e->rows()->get(e->rows()->indexOfId(ing("house-blend"))).value("invalid").toBool());
  e->setCount(ing("house-blend"), "12");
  e->setCount(ing("oat"), "-5");
  const int house = e->rows()->indexOfId(ing("house-blend"));
  const int oat = e->rows()->indexOfId(ing("oat"));
  ASSERT_GE(house, 0);
  ASSERT_GE(oat, 0);
  EXPECT_FALSE(e->rows()->get(house).value("invalid").toBool());
  EXPECT_TRUE(e->rows()->get(oat).value("invalid").toBool());
  EXPECT_TRUE(e->rows()->get(oat).value("negative").toBool());
  EXPECT_FALSE(e->rows()->get(oat).value("counted").toBool());
  EXPECT_EQ(e->invalidCount(), 1);
  w.advance(CountEditorModel::kSaveDelayMs);
  ASSERT_EQ(w.saves(before).size(), 1u);
  EXPECT_EQ(counted(w, kOpenCount, "house-blend"), 12);
  e->setCount(ing("house-blend"), "2.75");
  w.advance(CountEditorModel::kSaveDelayMs);
  EXPECT_EQ(counted(w, kOpenCount, "house-blend"), 2.75);
  e->finalize();  // refused while a count is below zero
  EXPECT_EQ(w.db->table("stocktakes").get(kOpenCount).find("status")->text(), "in_progress");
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
  EXPECT_EQ(report.shrinkage(), 680 * 92);
  // Every row of the report, in its order: a counted one with its signed and
  // coloured difference; one not counted with dashes.
  int counted = 0;
  for (int i = 0; i < report.rows()->count(); ++i) {
    const QVariantMap r = report.rows()->get(i);
    if (r.value("counted").toString() == QString::fromUtf8("\u2014")) {
      EXPECT_EQ(r.value("variance").toString(), QString::fromUtf8("\u2014"));
      EXPECT_EQ(r.value("varianceTone").toString(), "");
      continue;
    }
    ++counted;
    if (r.value("id").toString() == ing("house-blend")) {
      EXPECT_EQ(r.value("varianceTone").toString(), "danger");
      EXPECT_TRUE(r.value("variance").toString().contains(QString::fromUtf8("\u2212") + "680")) << r.value("variance").toString().toStdString();
      EXPECT_TRUE(r.value("variance").toString().endsWith(" g")) << r.value("variance").toString().toStdString();
      EXPECT_NE(r.value("reason").toString(), QString::fromUtf8("\u2014"));
    }
  }
  EXPECT_EQ(counted, 2);
}

// Without a branch the history lists every branch's stocktakes, open ones
// included, each with its branch, and nothing can be counted; with a branch
// its open count is the editor's, not a row of the history.
TEST(StockPages, StocktakesOfEveryBranchWithoutOneAndOnlyTheHistoryWithOne) {
  StockWorld w;
  auto every = w.make<StocktakesModel>("");
  auto cairo = w.make<StocktakesModel>(mock::SeedIds::new_cairo());
  EXPECT_TRUE(every->openId().isEmpty());
  EXPECT_FALSE(cairo->openId().isEmpty());
  const auto rows_of = [](StocktakesModel& m) {
    std::vector<QVariantMap> out;
    for (int i = 0; i < m.rows()->count(); ++i) out.push_back(m.rows()->get(i));
    return out;
  };
  bool open_listed = false;
  std::set<QString> branches;
  for (const QVariantMap& r : rows_of(*every)) {
    open_listed = open_listed || (r.value("open").toBool() && r.value("id").toString() == cairo->openId());
    branches.insert(r.value("branch").toString());
  }
  EXPECT_TRUE(open_listed);
  EXPECT_GE(branches.size(), 2u);
  EXPECT_FALSE(branches.count(QString()));
  for (const QVariantMap& r : rows_of(*cairo)) EXPECT_FALSE(r.value("open").toBool()) << r.value("id").toString().toStdString();
  EXPECT_GT(every->rows()->count(), cairo->rows()->count());
}

// Pointing at a start button reads the start dialog's lists; pointing at a
// finished count reads its report; the page's counts of what it may export.
TEST(StockPages, StocktakesReadAheadWhatTheUserIsAboutToOpen) {
  StockWorld w;
  auto counts = w.make<StocktakesModel>();
  const auto gets = [&](const std::string& part, size_t from) {
    int n = 0;
    for (size_t i = from; i < w.transport->sent.size(); ++i)
      if (w.transport->sent[i].method == "GET" && w.transport->sent[i].path.find(part) != std::string::npos) ++n;
    return n;
  };
  size_t from = w.transport->sent.size();
  counts->warmStart();
  w.settle();
  EXPECT_EQ(gets("/catalog", from), 1);  // the categories were read with the page already
  from = w.transport->sent.size();
  counts->warmStart();  // again: what is fresh is not read again
  w.settle();
  EXPECT_EQ(gets("/catalog", from), 0);

  QString finished;
  for (int i = 0; i < counts->rows()->count(); ++i)
    if (counts->rows()->get(i).value("finalized").toBool()) finished = counts->rows()->get(i).value("id").toString();
  ASSERT_FALSE(finished.isEmpty());
  from = w.transport->sent.size();
  counts->warmReport(finished);
  w.settle();
  EXPECT_EQ(gets("/variance", from), 1);

  // The scope's cell carries the counted / total figures after the label.
  for (int i = 0; i < counts->rows()->count(); ++i) {
    const QVariantMap r = counts->rows()->get(i);
    if (r.value("progress").toString().isEmpty()) EXPECT_EQ(r.value("scope"), r.value("scopeLabel"));
    else EXPECT_EQ(r.value("scope").toString(), r.value("scopeLabel").toString() + QString::fromUtf8(" \u00B7 ") + r.value("progress").toString());
  }
  EXPECT_EQ(counts->closedCount(), counts->rows()->count());
  auto every = w.make<StocktakesModel>("");
  EXPECT_EQ(every->closedCount() + 1, every->rows()->count());  // New Cairo's open count is listed, not exported
  EXPECT_EQ(w.make<StocktakesModel>(mock::SeedIds::heliopolis())->closedCount(), 0);
}

// A failed list read shows its error; retry reads it again.
TEST(StockPages, AFailedStocktakeListIsReadAgainOnRetry) {
  StockWorld w;
  w.transport->fail_once = "/stocktakes/branches/";
  auto counts = w.make<StocktakesModel>();
  EXPECT_FALSE(counts->errorText().isEmpty());
  EXPECT_EQ(counts->status(), ViewModel::Status::Error);
  counts->retry();
  w.settle();
  EXPECT_EQ(counts->status(), ViewModel::Status::Ready);
  EXPECT_GT(counts->rows()->count(), 0);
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
  // The page opened again starts on the filter last chosen.
  auto reopened = w.make<IngredientsModel>();
  EXPECT_EQ(reopened->filter(), "low");
  EXPECT_EQ(reopened->total(), low);
  // Pointing at a row reads its movements ahead, once.
  const size_t from = w.transport->sent.size();
  reopened->warmMovements(reopened->rows()->get(0).value("id").toString());
  w.settle();
  int movement_reads = 0;
  for (size_t i = from; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].path.find("/movements") != std::string::npos) ++movement_reads;
  EXPECT_EQ(movement_reads, 1);

  auto today = w.make<TodayModel>();
  EXPECT_GE(today->lowCount(), 1);
  EXPECT_GT(today->stockValue(), 0);
  EXPECT_GE(today->criticalCount(), 1);  // oat milk is below zero
}

TEST(TodayPage, FiguresAndSectionsForABranchAndTheOrganisation) {
  testing::StockWorld w;
  auto today = w.make<TodayModel>();
  // The branch's low rows come from its low-stock report, each keyed by branch and ingredient.
  const auto& low = w.transport->sent;
  EXPECT_TRUE(std::any_of(low.begin(), low.end(), [](const auto& r) {
    return r.path.find("/reports/branches/") != std::string::npos && r.path.ends_with("/low-stock");
  }));
  ASSERT_GE(today->lowRows()->count(), 1);
  const QVariantMap first = today->lowRows()->get(0);
  EXPECT_TRUE(first.value("id").toString().startsWith(QString::fromStdString(mock::SeedIds::zamalek()) + "-"));
  EXPECT_FALSE(today->firstRun());  // Zamalek has finished counts
  const QVariantList figures = today->figures();
  ASSERT_EQ(figures.size(), 4);
  const char* ids[] = {"value", "low", "deliveries", "counts"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(figures[i].toMap().value("id").toString(), ids[i]);
    EXPECT_FALSE(figures[i].toMap().value("loading").toBool()) << ids[i];
  }
  EXPECT_EQ(figures[1].toMap().value("value").toInt(), today->lowCount());
  EXPECT_EQ(figures[1].toMap().value("hintCount").toInt(), today->criticalCount());
  EXPECT_TRUE(figures[3].toMap().contains("value"));
  // Reordering a low row: its own branch, its supplier, the suggestion rounded up to a whole number.
  const QVariantMap order = today->reorder(first.value("id").toString());
  EXPECT_EQ(order.value("branchId").toString().toStdString(), mock::SeedIds::zamalek());
  const QVariantMap line = order.value("lines").toList().value(0).toMap();
  EXPECT_GE(line.value("quantity").toString().toInt(), 1);
  EXPECT_EQ(line.value("quantity").toString(), line.value("quantity").toString().trimmed());
  EXPECT_TRUE(today->reorder("no-such-row").isEmpty());

  // Today's waste: only what was recorded since the local midnight, and recording more shows at once.
  const int before = today->waste().size();
  auto form = w.make<RecordWasteModel>();
  form->setIngredientId(ing("house-blend"));
  form->setQuantity("10");
  form->save();
  w.settle();
  ASSERT_EQ(today->waste().size(), std::min(before + 1, 8));
  EXPECT_EQ(today->waste().first().toMap().value("subtitle").toString(), "Expired");

  // The whole organisation: its own reads, every branch's rows, no counts due, no first run, no waste.
  auto org = w.make<TodayModel>("");
  EXPECT_FALSE(org->hasBranch());
  EXPECT_FALSE(org->firstRun());
  EXPECT_TRUE(org->waste().isEmpty());
  EXPECT_FALSE(org->wasteAwaiting());
  const QVariantMap counts = org->figures().value(3).toMap();
  EXPECT_FALSE(counts.contains("value"));
  EXPECT_EQ(counts.value("text").toString(), QString::fromUtf8("\xe2\x80\x94"));
  EXPECT_FALSE(counts.value("loading").toBool());
  QSet<QString> branches;
  for (int i = 0; i < org->lowRows()->count(); ++i) branches.insert(org->lowRows()->get(i).value("branch").toString());
  EXPECT_GT(branches.size(), 1);
  EXPECT_GE(org->lowCount(), today->lowCount());

  // A branch that never finished a count is in its first run.
  auto heliopolis = w.make<TodayModel>(mock::SeedIds::heliopolis());
  EXPECT_TRUE(heliopolis->firstRun());
}

// A unit has one name wherever the stock screens show it, the words of the
// unit choices: in Arabic "جم", never "g" beside them, and a quantity reads
// from the right ("5,680 g" read "g 5,680" there).
TEST(StockUnits, AQuantitysUnitReadsInThePersonsLanguage) {
  struct Case {
    const char* lang;
    QStringList units;
  };
  for (const Case& c : {Case{"en", {"g=g", "kg=kg", "ml=ml", "l=L", "pcs=pcs"}},
                        Case{"ar", {"g=جم", "kg=كجم", "ml=مل", "l=لتر", "pcs=قطعة"}}}) {
    SCOPED_TRACE(c.lang);
    testing::StockWorld w;
    w.c->notifier(localeProvider).set(c.lang);
    auto dialog = w.make<IngredientDialogModel>();
    QStringList shown;
    for (const auto& u : dialog->units()) shown << u.toMap().value("value").toString() + "=" + u.toMap().value("label").toString();
    EXPECT_EQ(shown, c.units);
    auto today = w.make<TodayModel>();
    ASSERT_GE(today->lowRows()->count(), 1);
    const bool arabic = std::string(c.lang) == "ar";
    for (int i = 0; i < today->lowRows()->count(); ++i) {
      const QString on_hand = today->lowRows()->get(i).value("onHand").toString();
      const QString unit = on_hand.section(' ', -1).remove(QChar(0x2069));
      EXPECT_TRUE(std::any_of(c.units.begin(), c.units.end(), [&](const QString& u) { return u.section('=', 1) == unit; }))
          << on_hand.toStdString();
      // Arabic: the number isolated left to right inside a right-to-left whole.
      EXPECT_EQ(on_hand.startsWith(QString::fromUtf8("\u2067\u2066")), arabic) << on_hand.toStdString();
    }
    // The order dialog's unit choices for an ingredient kept in grams, and
    // the word its locked cost line names the chosen unit by.
    auto order = w.make<PurchaseOrderDialogModel>();
    order->setLine(0, "ingredient", ing("house-blend"));
    const QVariantMap line = order->lines().at(0).toMap();
    QStringList offered;
    for (const auto& u : line.value("unitOptions").toList())
      offered << u.toMap().value("value").toString() + "=" + u.toMap().value("label").toString();
    EXPECT_EQ(offered, c.units.mid(0, 2));
    EXPECT_EQ(line.value("unitWord").toString(), c.units[0].section('=', 1));
  }
}

TEST(TodayPage, ASectionThatFailsShowsItsOwnErrorAndRetries) {
  testing::StockWorld w;
  w.transport->fail_once = "/orders";
  auto today = w.make<TodayModel>();
  EXPECT_TRUE(today->arrivingFailed());
  EXPECT_FALSE(today->arrivingAwaiting());
  EXPECT_GE(today->lowCount(), 1);  // the other sections stand
  today->refreshOrders();
  w.settle();
  EXPECT_FALSE(today->arrivingFailed());
}

}  // namespace
}  // namespace palvo::app::inventory

namespace palvo::app::inventory {
namespace {

TEST(WastePage, RecordingWasteLowersStockAndJoinsTheLog) {
  testing::StockWorld w;
  // The program's day is the service's: what is recorded now falls in the period.
  w.clock.set_now(std::chrono::duration_cast<std::chrono::milliseconds>(w.db->clock.now.time_since_epoch()).count());
  w.c->invalidate(periodRangeProvider);
  auto log = w.make<WasteModel>();
  const int before = log->rows()->count();
  auto form = w.make<RecordWasteModel>();
  form->setIngredientId(ing("house-blend"));
  const struct {
    const char* typed;
    bool ready, exceeds, invalid;
  } cases[] = {{"", false, false, false},   {"12kg", false, false, true}, {"99999", false, true, false},
               {"0", false, false, false},  {"-2", false, false, false},  {"180", true, false, false}};
  for (const auto& c : cases) {
    form->setQuantity(c.typed);
    EXPECT_EQ(form->ready(), c.ready) << c.typed;
    EXPECT_EQ(form->exceeds(), c.exceeds) << c.typed;
    EXPECT_EQ(form->invalidQuantity(), c.invalid) << c.typed;
    // Below zero is said as such, not as "not a number".
    EXPECT_EQ(form->negativeQuantity(), std::string_view(c.typed) == "-2") << c.typed;
  }
  const qsizetype reasons_before = log->byReason().size();
  form->setReason("spoiled");
  form->save();
  w.settle();
  EXPECT_EQ(w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "house-blend")).find("on_hand")->as_double(),
            5500);
  for (const auto& [k, t] : w.notices->seen) EXPECT_NE(k, NoticeKind::Error) << t;
  EXPECT_EQ(log->rows()->count(), before + 1);
  EXPECT_EQ(log->rows()->get(0).value("ingredient").toString(), "House Blend Beans");
  EXPECT_TRUE(form->quantity().isEmpty());  // ready for the next one
  // The period's totals by reason count it too.
  bool spoiled = false;
  for (const QVariant& r : log->byReason()) spoiled = spoiled || r.toMap().value("reason").toString() == "Spoiled";
  EXPECT_TRUE(spoiled) << reasons_before;
}

// The log's lines: a late report, the menu item a waste came from, who
// approved it, a refund's order; the reason totals from the period's report.
TEST(WastePage, TheLogsLinesAndTheTotalsByReason) {
  testing::StockWorld w;
  auto log = w.make<WasteModel>("");
  ASSERT_GT(log->rows()->count(), 0);
  QVariantMap latte, whipped, refund;
  for (int i = 0; i < log->rows()->count(); ++i) {
    const QVariantMap r = log->rows()->get(i);
    if (r.value("fromItem").toString().contains("Latte") && latte.isEmpty()) latte = r;
    if (r.value("ingredient").toString() == "Whipped Cream") whipped = r;
    if (r.value("refundOf").toString().size() > 0) refund = r;
  }
  ASSERT_FALSE(latte.isEmpty());
  EXPECT_EQ(latte.value("fromItem").toString(),
            QString::fromUtf8("From \xe2\x81\xa8Latte (Medium)\xe2\x81\xa9 \xc3\x97 2"));
  EXPECT_EQ(latte.value("approvedBy").toString().startsWith("Approved by "), true);
  EXPECT_TRUE(latte.value("sourceFilled").toBool());  // a till
  // Reported the next morning: the received line; reported two minutes late: none.
  EXPECT_TRUE(whipped.value("late").toString().startsWith("Received "));
  EXPECT_TRUE(latte.value("late").toString().isEmpty());
  ASSERT_FALSE(refund.isEmpty());
  EXPECT_EQ(refund.value("refundOf").toString(), "Refund of order MD-261006-T1-0031");
  EXPECT_FALSE(refund.value("sourceFilled").toBool());
  EXPECT_FALSE(log->hasBranch());
  // The totals come from the waste report of the scope's period, read for the whole organisation.
  bool asked = false;
  for (const auto& r : w.transport->sent)
    if (r.path == "/reports/branches/00000000-0000-0000-0000-000000000000/waste-report") asked = true;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(log->reportAwaiting());
  EXPECT_FALSE(log->reportFailed());

  // The branch's page, and the dialog's request.
  auto here = w.make<WasteModel>();
  auto form = w.make<RecordWasteModel>();
  form->start(ing("house-blend"));
  EXPECT_EQ(form->reason(), "expired");
  form->setQuantity("100");
  form->setNote("   ");
  EXPECT_TRUE(form->request().explicit_nulls.contains("note"));  // blanks are sent as null
  form->setNote("  dropped tray ");
  EXPECT_EQ(form->request().note, "dropped tray");
  // Recording waste reads the period's report again (the totals follow).
  const auto report_reads = [&] {
    int n = 0;
    for (const auto& r : w.transport->sent)
      if (r.path == "/reports/branches/" + mock::SeedIds::zamalek() + "/waste-report") ++n;
    return n;
  };
  const int reads = report_reads();
  form->save();
  w.settle();
  EXPECT_EQ(report_reads(), reads + 1);
}

// The dialog's stock: each option with what is on hand, a preset without a stock
// row still recordable, and the count-first note for a branch with no movements.
TEST(WastePage, TheDialogsStockAndItsNotes) {
  testing::StockWorld w;
  auto form = w.make<RecordWasteModel>();
  EXPECT_FALSE(form->countFirst());
  QVariantMap oat, blend;
  for (const auto& o : form->ingredients()) {
    const QVariantMap m = o.toMap();
    if (m.value("value").toString() == ing("oat")) oat = m;
    if (m.value("value").toString() == ing("house-blend")) blend = m;
  }
  EXPECT_TRUE(oat.value("hint").toString().startsWith("Below zero: "));
  EXPECT_EQ(blend.value("hint").toString(), "5,680 g");
  EXPECT_FALSE(blend.value("description").toString().isEmpty());
  form->start(ing("house-blend"));
  EXPECT_EQ(form->onHandText(), "On hand: 5,680 g");
  form->setQuantity("5680");
  EXPECT_TRUE(form->ready());  // all of it may go
  form->setQuantity("5680.5");
  EXPECT_TRUE(form->exceeds());
  EXPECT_FALSE(form->ready());
  form->setQuantity("-3");
  EXPECT_FALSE(form->ready());
  // An ingredient with no stock row here: no hint, never exceeds, can be recorded.
  form->start("ingredient:not-stocked-here");
  form->setQuantity("2");
  EXPECT_TRUE(form->onHandText().isEmpty());
  EXPECT_FALSE(form->exceeds());
  EXPECT_TRUE(form->ready());

  // A branch whose stock has never moved is pointed at counting first.
  std::vector<std::string> rows;
  for (const auto* s : w.db->table("branch_stock").where([](const mock::Row& r) {
         return mock::text_of(r, "branch_id") == mock::SeedIds::heliopolis();
       }))
    rows.push_back(mock::text_of(*s, "id").value_or(""));
  for (const auto& id : rows) w.db->table("branch_stock").remove(id);
  auto fresh = w.make<RecordWasteModel>(mock::SeedIds::heliopolis());
  EXPECT_TRUE(fresh->countFirst());

  // A stock read that fails first: the error with a retry.
  w.transport->fail_once = "/stock";
  auto failed = w.make<RecordWasteModel>(mock::SeedIds::maadi());
  EXPECT_TRUE(failed->stockFailed());
  EXPECT_FALSE(failed->stockError().isEmpty());
  failed->retryStock();
  w.settle();
  EXPECT_FALSE(failed->stockFailed());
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

// Save waits for a name and says why; how long a name may be is the
// service's to say: a name over its limit goes out, and its refusal is what
// the person reads, in their words; nothing is made.
TEST(IngredientDialog, SaveSaysWhyItWaitsAndTheServiceJudgesAName) {
  testing::StockWorld w({"inventory.read", "inventory.adjust", "inventory.items.create"});
  auto form = w.make<IngredientDialogModel>();
  form->setIngredientId(QString());
  w.settle();
  EXPECT_FALSE(form->canSave());
  EXPECT_EQ(form->saveBlockedReason(), "Type the ingredient's name to save it.");
  for (const QString& name : {QString(300, u'a'), QString(120, u'\u0628') + " ", QStringLiteral("Cardamom")}) {
    form->setName(name);
    EXPECT_TRUE(form->canSave()) << name.size();
    EXPECT_TRUE(form->fieldErrors().value("name").toString().isEmpty()) << name.size();
    EXPECT_EQ(form->saveBlockedReason(), "");
  }
  const size_t before = w.db->table("org_ingredients").view().size();
  form->setName(QString(300, u'a'));
  form->save();
  w.settle();
  EXPECT_EQ(w.db->table("org_ingredients").view().size(), before);
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back().second, "At most 120 characters can be saved here.");
}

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
  } cases[] = {{"cost", "1,20", false}, {"cost", "1,200", true},   {"cost", "4a2", false}, {"cost", "-3", true}, {"packSize", "1kg", false}, {"yieldPct", "120", true},
               {"yieldPct", "0", true}, {"density", "x", false}, {"packSize", "", true},    {"cost", "1.25", true}};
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

// Pointing at a stock link reads its page's first answers ahead.
TEST(StockRoutes, PrefetchWarmsThePagesFirstReads) {
  testing::StockWorld w;
  const std::string org = mock::SeedIds::cafe_org(), branch = mock::SeedIds::zamalek();
  const auto paths_after = [&](const std::function<void()>& warm) {
    const size_t from = w.transport->sent.size();
    warm();
    w.settle();
    std::vector<std::string> out;
    for (size_t i = from; i < w.transport->sent.size(); ++i) out.push_back(w.transport->sent[i].path);
    return out;
  };
  const auto has = [](const std::vector<std::string>& paths, const std::string& tail) {
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return p.ends_with(tail); });
  };
  // Today with only the organisation: its valuation and low stock, suppliers and catalogue, no branch read.
  const auto today = paths_after([&] { warm_today(*w.c, org, ""); });
  EXPECT_TRUE(has(today, "/reports/orgs/" + org + "/inventory-valuation"));
  EXPECT_TRUE(has(today, "/reports/orgs/" + org + "/low-stock"));
  EXPECT_TRUE(has(today, "/purchasing/orgs/" + org + "/suppliers"));
  EXPECT_TRUE(has(today, "/inventory/orgs/" + org + "/catalog"));
  for (const auto& p : today) EXPECT_EQ(p.find("/branches/"), std::string::npos) << p;
  // Waste without a branch: nothing; with one, the log and the period's report.
  EXPECT_TRUE(paths_after([&] { warm_waste(*w.c, ""); }).empty());
  const auto waste = paths_after([&] { warm_waste(*w.c, branch); });
  EXPECT_TRUE(has(waste, "/inventory/branches/" + branch + "/waste"));
  EXPECT_TRUE(has(waste, "/reports/branches/" + branch + "/waste-report"));
  // Purchasing: nothing without an organisation; every branch's orders without a branch.
  EXPECT_TRUE(paths_after([&] { warm_purchasing(*w.c, "", ""); }).empty());
  EXPECT_TRUE(has(paths_after([&] { warm_purchasing(*w.c, org, ""); }),
                  "/purchasing/branches/00000000-0000-0000-0000-000000000000/orders"));
  const auto settings = paths_after([&] { warm_settings(*w.c, org); });
  EXPECT_TRUE(has(settings, "/inventory/orgs/" + org + "/settings"));
  EXPECT_TRUE(has(settings, "/inventory/orgs/" + org + "/categories"));
  // Transfers: the branch's list as the page first asks for it; without a branch no transfers read.
  for (const auto& p : paths_after([&] { warm_transfers(*w.c, org, ""); }))
    EXPECT_EQ(p.find("/transfers"), std::string::npos) << p;
  const auto transfers = paths_after([&] { warm_transfers(*w.c, org, branch); });
  ASSERT_EQ(std::count_if(transfers.begin(), transfers.end(),
                          [](const std::string& p) { return p.find("/transfers") != std::string::npos; }),
            1);
  EXPECT_TRUE(has(transfers, "/inventory/branches/" + branch + "/transfers"));
  // The page opening with its default tab and no direction reads nothing more.
  std::unique_ptr<TransfersModel> page;
  for (const auto& p : paths_after([&] { page = w.make<TransfersModel>(); }))
    EXPECT_EQ(p.find("/transfers"), std::string::npos) << p;
}

// A new ingredient: "general" shown when nothing is chosen; a new category made
// first; reorder levels per branch after it; a press after a failure goes on
// without making anything twice.
TEST(IngredientDialog, ANewIngredientWithANewCategoryAndBranchLevels) {
  testing::StockWorld w;
  auto form = w.make<IngredientDialogModel>();
  EXPECT_FALSE(form->editing());
  EXPECT_EQ(form->shownCategoryId().toStdString(), mock::InvIds::category("general"));
  EXPECT_TRUE(form->canSave() == false);  // no name yet
  form->setName("  Rose Water ");
  EXPECT_TRUE(form->canSave());
  EXPECT_TRUE(form->categories().last().toMap().value("value").toString() == "__new__");
  form->setCategoryId("__new__");
  EXPECT_FALSE(form->canSave());  // the new category needs its name
  form->setNewCategoryName(" Flavours ");
  EXPECT_TRUE(form->canSave());
  form->setUnit("ml");
  ASSERT_GE(form->branchPars().size(), 2);
  const QString first = form->branchPars()[0].toMap().value("id").toString();
  const QString second = form->branchPars()[1].toMap().value("id").toString();
  form->setPar(first, "min", "200");
  form->setPar(first, "max", "1000");
  form->setPar(second, "max", "500");
  EXPECT_EQ(form->branchPars()[0].toMap().value("min").toString(), "200");

  // The second branch's levels fail once: the ingredient and the first branch's levels stay.
  w.transport->fail_once = "/stock/";
  const auto count = [&](const char* method, const std::string& tail) {
    int n = 0;
    for (const auto& r : w.transport->sent) n += r.method == method && r.path.ends_with(tail) ? 1 : 0;
    return n;
  };
  // The first PUT fails (the first branch); the next press sends every branch again.
  form->save();
  w.settle();
  EXPECT_EQ(count("POST", "/categories"), 1);
  EXPECT_EQ(count("POST", "/catalog"), 1);
  EXPECT_TRUE(form->canSave());  // the failure is shown, the values kept
  form->save();
  w.settle();
  EXPECT_EQ(count("POST", "/categories"), 1);  // not made twice
  EXPECT_EQ(count("POST", "/catalog"), 1);
  EXPECT_EQ(count("PATCH", ""), 1);  // the created ingredient updated instead
  const auto made = w.db->table("org_ingredients").where([](const mock::Row& r) { return mock::text_of(r, "name") == "Rose Water"; });
  ASSERT_EQ(made.size(), 1u);
  const auto cats = w.db->table("ingredient_categories").where([](const mock::Row& r) { return mock::text_of(r, "name") == "Flavours"; });
  ASSERT_EQ(cats.size(), 1u);
  EXPECT_EQ(mock::text_of(*made[0], "category_id"), mock::text_of(*cats[0], "id"));
  const std::string id = mock::text_of(*made[0], "id").value_or("");
  int with_levels = 0;
  for (const auto* r : w.db->table("branch_stock").where([&](const mock::Row& r) { return mock::text_of(r, "org_ingredient_id") == id; })) {
    if (mock::text_of(*r, "branch_id") == first.toStdString()) {
      EXPECT_EQ(r->find("par_min")->as_double(), 200);
      ++with_levels;
    }
    if (mock::text_of(*r, "branch_id") == second.toStdString()) {
      EXPECT_EQ(r->find("par_max")->as_double(), 500);
      ++with_levels;
    }
  }
  EXPECT_EQ(with_levels, 2);
}

// A level that is no number is said under its branch before anything is
// created. Any number goes to the service once the ingredient is made: a
// minimum above the maximum comes back as its refusal, the ingredient stays
// made, and the mended press sends the levels again without a second one.
TEST(IngredientDialog, LevelsThatAreNoNumberAreSaidBeforeTheIngredientIsMade) {
  testing::StockWorld w;
  auto form = w.make<IngredientDialogModel>();
  form->setName("Rose Water");
  ASSERT_GE(form->branchPars().size(), 2);
  const QString first = form->branchPars()[0].toMap().value("id").toString();
  const QString second = form->branchPars()[1].toMap().value("id").toString();
  const auto error_of = [&](const QString& branch) {
    for (const auto& p : form->branchPars()) {
      if (p.toMap().value("id") == branch) return p.toMap().value("error").toString();
    }
    return QStringLiteral("<no row>");
  };
  const auto made = [&] {
    return w.db->table("org_ingredients").where([](const mock::Row& r) { return mock::text_of(r, "name") == "Rose Water"; }).size();
  };
  form->setPar(first, "min", "1.2.3");
  EXPECT_TRUE(error_of(first).isEmpty()) << "nothing is said before a save";
  form->save();
  w.settle();
  EXPECT_EQ(error_of(first).toStdString(), "\"1.2.3\" isn't a number");
  EXPECT_TRUE(error_of(second).isEmpty());
  EXPECT_EQ(made(), 0u) << "the ingredient is not made without its levels";
  EXPECT_TRUE(form->canSave()) << "the dialog waits for the levels to be mended";

  form->setPar(first, "min", "500");
  form->setPar(first, "max", "200");
  EXPECT_TRUE(error_of(first).isEmpty()) << "the message goes with the mend";
  form->save();
  w.settle();
  EXPECT_EQ(made(), 1u);
  ASSERT_TRUE(w.notices->any_error()) << "the service's refusal of the levels is shown";

  form->setPar(first, "max", "800");
  form->save();
  w.settle();
  EXPECT_EQ(made(), 1u) << "no second ingredient";
  const auto rows = w.db->table("branch_stock").where([&](const mock::Row& r) {
    return mock::text_of(r, "branch_id") == first.toStdString() && mock::member(r, "par_max") &&
           mock::member(r, "par_max")->as_double() == 800;
  });
  EXPECT_EQ(rows.size(), 1u);
}

// A unit change goes alone; a new cost follows it in a request of its own.
TEST(IngredientDialog, AUnitChangeThenItsNewCost) {
  testing::StockWorld w({"inventory.read", "inventory.adjust", "inventory.items.create"});
  // A fresh ingredient: nothing open holds it, so its unit may change.
  auto maker = w.make<IngredientDialogModel>();
  maker->setName("Rose Syrup");
  maker->setUnit("ml");
  maker->setCost("0.2");
  maker->save();
  w.settle();
  const auto made = w.db->table("org_ingredients").where([](const mock::Row& r) { return mock::text_of(r, "name") == "Rose Syrup"; });
  ASSERT_EQ(made.size(), 1u);
  auto form = w.make<IngredientDialogModel>();
  form->setIngredientId(QString::fromStdString(mock::text_of(*made[0], "id").value_or("")));
  w.settle();
  ASSERT_TRUE(form->editing());
  EXPECT_TRUE(form->canSave());  // untouched, as seeded
  EXPECT_TRUE(form->branchPars().isEmpty());  // levels are set in the drawer for an existing one
  // The choices stay in the unit's own dimension, each shown in its short form.
  QStringList shown;
  for (const auto& u : form->units()) shown << u.toMap().value("value").toString() + "=" + u.toMap().value("label").toString();
  EXPECT_EQ(shown, (QStringList{"ml=ml", "l=L"}));
  form->setUnit("l");
  EXPECT_TRUE(form->unitChanged());
  const auto plain = form->update_request();
  EXPECT_FALSE(plain.cost_per_unit.has_value());
  EXPECT_FALSE(plain.explicit_nulls.contains("cost_per_unit"));
  form->setCost("15");
  const size_t from = w.transport->sent.size();
  form->save();
  w.settle();
  std::vector<std::string> patches;
  for (size_t i = from; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].method == "PATCH") patches.push_back(w.transport->sent[i].body);
  for (const auto& [k, t] : w.notices->seen) EXPECT_NE(k, NoticeKind::Error) << t;
  ASSERT_EQ(patches.size(), 2u) << (patches.empty() ? "" : patches[0]);
  EXPECT_EQ(patches[0].find("cost_per_unit"), std::string::npos);
  EXPECT_NE(patches[1].find("\"cost_per_unit\":1500"), std::string::npos) << patches[1];
}

}  // namespace
}  // namespace palvo::app::inventory

namespace palvo::app::inventory {
namespace {

// Renaming a category: a blank name does nothing; a saved one leaves rename mode.
TEST(InventorySettings, RenameACategory) {
  testing::StockWorld w({"inventory.read", "inventory.adjust", "inventory.items.create", "inventory.items.delete"});
  auto s = w.make<InventorySettingsModel>();
  EXPECT_FALSE(s->categoriesAwaiting());
  EXPECT_FALSE(s->settingsPending());
  const QString bakery = QString::fromStdString(mock::InvIds::category("bakery"));
  s->startRename(bakery);
  EXPECT_EQ(s->renameId(), bakery);
  EXPECT_EQ(s->renameName(), "Bakery");
  const size_t sent = w.transport->sent.size();
  s->setRenameName("   ");
  s->saveRename();
  w.settle();
  EXPECT_EQ(w.transport->sent.size(), sent);  // blank: nothing sent
  s->setRenameName("  Pastry ");
  s->saveRename();
  w.settle();
  EXPECT_TRUE(s->renameId().isEmpty());
  EXPECT_EQ(mock::text_of(w.db->table("ingredient_categories").get(bakery.toStdString()), "name"), "Pastry");
  // Another row's editor replaces the first without saving it.
  s->startRename(bakery);
  s->setRenameName("Unsaved");
  s->startRename(QString::fromStdString(mock::InvIds::category("milk")));
  EXPECT_EQ(s->renameName(), "Milk");
  EXPECT_EQ(mock::text_of(w.db->table("ingredient_categories").get(bakery.toStdString()), "name"), "Pastry");
}

// Adding a category is the service's to refuse: a user it refuses is told
// so, and nothing changes. Deleting one asks for the right to delete
// ingredients first: without it nothing is sent and the button is off.
TEST(InventorySettings, CategoryWritesTheServiceRefusesAreSaid) {
  testing::StockWorld w({"inventory.read"}, mock::Persona::limited);
  auto s = w.make<InventorySettingsModel>();
  const size_t categories = w.db->table("ingredient_categories").length();
  const auto writes = [&] {
    size_t n = 0;
    for (const auto& r : w.transport->sent) n += r.method != "GET" ? 1 : 0;
    return n;
  };
  const size_t before = writes();
  s->addCategory("Spices");
  w.settle();
  s->deleteCategory(QString::fromStdString(mock::InvIds::category("bakery")),
                    QString::fromStdString(mock::InvIds::category("general")));
  w.settle();
  s->setThreshold("7");
  s->saveThreshold();
  w.settle();
  EXPECT_EQ(writes(), before + 2) << "the add and the threshold go out, the delete does not";
  size_t errors = 0;
  for (const auto& [kind, text] : w.notices->seen) errors += kind == NoticeKind::Error ? 1 : 0;
  EXPECT_EQ(errors, 2u) << "each refusal is said";
  EXPECT_FALSE(s->canDelete()) << "the delete button says why it is off";
  EXPECT_EQ(w.db->table("ingredient_categories").length(), categories);
  EXPECT_FALSE(s->adding()) << "the add button is back for another try";
  EXPECT_FALSE(s->canAdjust()) << "the packaging switch stays the adjuster's";
}

// Text that is no number and a share below nothing are refused at the field
// with the kit's own texts; a share above 100 is the service's to refuse,
// and its refusal is shown with nothing stored changed.
TEST(InventorySettings, ThresholdIsReadExactlyAndRangeChecked) {
  testing::StockWorld w({"inventory.read", "inventory.adjust", "inventory.items.create", "inventory.items.delete"});
  auto s = w.make<InventorySettingsModel>();
  EXPECT_EQ(s->threshold(), "5");
  const auto puts = [&] {
    size_t n = 0;
    for (const auto& r : w.transport->sent) n += r.method == "PUT" && r.path.ends_with("/settings") ? 1 : 0;
    return n;
  };
  // Refused in the field with the kit's own texts; nothing is sent.
  const struct {
    const char* typed;
    const char* error;
  } refused[] = {{"abc", "\"abc\" isn't a number"}, {"5%", "\"5%\" isn't a number"}, {"-1", "0 % or more"}};
  for (const auto& c : refused) {
    s->setThreshold(c.typed);
    s->saveThreshold();
    w.settle();
    EXPECT_EQ(s->thresholdError(), c.error) << c.typed;
    EXPECT_EQ(puts(), 0u) << c.typed;
  }
  const auto stored = [&] {
    return w.db->table("inventory_settings").get(mock::SeedIds::cafe_org()).find("stocktake_variance_threshold_pct")->as_double();
  };
  EXPECT_EQ(s->threshold(), "-1");
  EXPECT_FALSE(w.notices->any_error());
  EXPECT_EQ(stored(), 5);
  // Above 100 goes out; the service refuses it, and the typed text stays.
  s->setThreshold("150");
  s->saveThreshold();
  w.settle();
  EXPECT_TRUE(s->thresholdError().isEmpty());
  EXPECT_EQ(puts(), 1u);
  EXPECT_TRUE(w.notices->any_error());
  EXPECT_EQ(stored(), 5);
  EXPECT_EQ(s->threshold(), "150");
  s->setThreshold("100");
  s->saveThreshold();
  w.settle();
  EXPECT_EQ(puts(), 2u);
  EXPECT_EQ(stored(), 100);
  s->setThreshold(" 7.50 ");
  s->saveThreshold();
  w.settle();
  EXPECT_EQ(stored(), 7.5);
  // The typed text gives way to the value read back.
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

// The reorder view: a group per supplier in the service's order, each a table
// of its lines, and a draft order made from a group with its quantities as proposed.
TEST(Purchasing, ReorderSuggestionsByGroupBecomeADraftOrder) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read",
                         "purchasing.orders.create", "purchasing.orders.edit"});
  auto list = w.make<PurchasingModel>();
  ASSERT_EQ(list->reorderState(), "ready");
  const QVariantList groups = list->reorderGroups();
  ASSERT_FALSE(groups.isEmpty());
  int lines = 0;
  for (int i = 0; i < groups.size(); ++i) {
    const QVariantMap g = groups.at(i).toMap();
    const QString supplier = g.value("supplierId").toString();
    EXPECT_EQ(g.value("key").toString(), supplier.isEmpty() ? QStringLiteral("none") : supplier);
    auto* table = qobject_cast<RecordListModel*>(list->reorderTable(i));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->count(), g.value("count").toInt());
    EXPECT_EQ(g.value("lines").toList().size(), g.value("count").toInt());
    lines += table->count();
  }
  EXPECT_EQ(lines, list->suggestions()->count());
  EXPECT_EQ(list->reorderTable(static_cast<int>(groups.size())), nullptr);

  const QVariantMap first = groups.at(0).toMap();
  auto form = w.make<PurchaseOrderDialogModel>();
  form->prefill(first.value("supplierId").toString(), first.value("lines").toList());
  EXPECT_EQ(form->supplierId(), first.value("supplierId").toString());
  const QVariantList proposed = first.value("lines").toList();
  ASSERT_EQ(form->lines().size(), proposed.size());
  for (int i = 0; i < proposed.size(); ++i) {
    const QVariantMap want = proposed.at(i).toMap(), got = form->lines().at(i).toMap();
    EXPECT_EQ(got.value("quantity"), want.value("quantity"));
    EXPECT_EQ(got.value("unit"), want.value("unit"));  // the unit it was proposed in, not the pack
  }

  // Without a branch there is nothing to suggest.
  auto every = w.make<PurchasingModel>("");
  EXPECT_EQ(every->reorderState(), "");
  EXPECT_TRUE(every->reorderGroups().isEmpty());
}

// Ingredients with no usual supplier are suggested under a heading that says
// so, not under the order dialog's note about an order kept without one.
TEST(Purchasing, AReorderGroupWithoutASupplierSaysItHasNoUsualSupplier) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read"});
  auto& ingredients = w.db->table("org_ingredients");
  std::vector<std::string> ids;
  for (const auto& row : ingredients.rows()) ids.push_back(mock::text_of(row, "id").value_or(""));
  for (const auto& id : ids) ingredients.update(id, mock::Json::object().add("supplier_id", mock::Json()));
  auto list = w.make<PurchasingModel>();
  ASSERT_EQ(list->reorderState(), "ready");
  const QVariantList groups = list->reorderGroups();
  ASSERT_EQ(groups.size(), 1);
  const QVariantMap g = groups.at(0).toMap();
  EXPECT_EQ(g.value("key").toString(), "none");
  EXPECT_EQ(g.value("title").toString(), "No usual supplier");
}

// Two screens on the same branch's orders share one read; the route's
// warm-up reads the same list ahead.
TEST(Purchasing, OneBranchsOrdersAreReadOnce) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read"});
  const auto reads = [&] {
    int n = 0;
    for (const auto& r : w.transport->sent)
      n += r.method == "GET" && r.path == "/purchasing/branches/" + mock::SeedIds::zamalek() + "/orders" ? 1 : 0;
    return n;
  };
  warm_purchasing(*w.c, mock::SeedIds::cafe_org(), mock::SeedIds::zamalek());
  w.settle();
  EXPECT_EQ(reads(), 1);
  auto one = w.make<PurchasingModel>();
  auto two = w.make<PurchasingModel>();
  EXPECT_EQ(reads(), 1);
  EXPECT_EQ(one->rows()->count(), two->rows()->count());
}

// The page holds the catalogue while it is shown, so the purchase order
// dialog opened from it finds it read.
TEST(Purchasing, ThePageKeepsTheCatalogueForItsOrderDialog) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read"});
  const auto reads = [&] {
    int n = 0;
    for (const auto& r : w.transport->sent)
      n += r.method == "GET" && r.path == "/inventory/orgs/" + mock::SeedIds::cafe_org() + "/catalog" ? 1 : 0;
    return n;
  };
  auto page = w.make<PurchasingModel>();
  EXPECT_EQ(reads(), 1);
  auto dialog = w.make<PurchaseOrderDialogModel>();
  EXPECT_EQ(reads(), 1) << "the dialog takes the page's copy";
  EXPECT_FALSE(dialog->ingredients().isEmpty());
}

TEST(Purchasing, OrderNamesAmountsAndTypedNumbers) {
  EXPECT_EQ(po_reference("3f2a91c7-0000-4000-8000-000000000001", std::nullopt), "#3f2a91c7");
  EXPECT_EQ(po_reference("3f2a91c7-0000", std::string()), "#3f2a91c7");
  EXPECT_EQ(po_reference("abc", std::nullopt), "#abc");
  EXPECT_EQ(po_reference("3f2a91c7-0000", std::string("INV-77")), "INV-77");
  const std::pair<int64_t, const char*> money[] = {{12345, "123.45"}, {5, "0.05"}, {-250, "-2.50"}, {0, "0.00"}};
  for (const auto& [p, want] : money) EXPECT_EQ(piastres_to_egp_fixed(p), want) << p;
  const std::pair<const char*, double> numbers[] = {
      {"\xd9\xa3\xd9\xab\xd9\xa5", 3.5}, {"1,250.5", 1250.5}, {"1,250", 1250}, {"\xe2\x88\x92" "2", -2}, {" 7 ", 7}};
  for (const auto& [t, want] : numbers) EXPECT_EQ(::palvo::kit::parse_input_number(QString::fromUtf8(t)), want) << t;
  for (const char* t : {"", "abc", "1.2.3", "2,5", "4a2", "1e3"})
    EXPECT_TRUE(std::isnan(::palvo::kit::parse_input_number(QString::fromUtf8(t)))) << t;
}

// What keeps an order from being sent is said: each value that does not read
// at its box, and beside the button what the order still needs; a missing
// supplier is noted (an order may go without one).
TEST(Purchasing, TheOrderDialogSaysWhatToFix) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read",
                         "purchasing.orders.create", "purchasing.orders.edit"});
  auto form = w.make<PurchaseOrderDialogModel>();
  const auto line = [&](int i) { return form->lines().at(i).toMap(); };
  EXPECT_EQ(form->blockedReason(), "Add a line with an ingredient, a quantity above 0 and its total.");
  EXPECT_EQ(form->supplierNote(), "No supplier chosen: the order is kept without one.");
  EXPECT_TRUE(line(0).value("quantityError").toString().isEmpty()) << "nothing typed, nothing said";
  form->setLine(0, "ingredient", ing("house-blend"));
  struct Case {
    const char* quantity;
    const char* total;
    bool quantity_refused, total_refused;
  };
  for (const Case& c : {Case{"-5", "1a00", true, true}, Case{"0", "12", true, false}, Case{"2", "1a00", false, true},
                        Case{"2", "12.50", false, false}}) {
    SCOPED_TRACE(std::string(c.quantity) + " / " + c.total);
    form->setLine(0, "quantity", c.quantity);
    form->setLine(0, "total", c.total);
    EXPECT_EQ(line(0).value("quantityError").toString().isEmpty(), !c.quantity_refused);
    EXPECT_EQ(line(0).value("totalError").toString().isEmpty(), !c.total_refused);
    EXPECT_EQ(form->blockedReason().isEmpty(), !(c.quantity_refused || c.total_refused));
  }
  form->setSupplierId(QString::fromStdString(mock::InvIds::supplier("milk-farm")));
  EXPECT_TRUE(form->supplierNote().isEmpty());
}

// A line's total follows the catalogue's cost across units until one is typed;
// a line begun and not complete holds the order, saying which (sent without
// it, the order left out what the dialog showed), and what is left empty is
// sent as null.
TEST(Purchasing, TheOrderDialogEstimatesLinesAndHoldsOneBegunAndIncomplete) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read",
                         "purchasing.orders.create", "purchasing.orders.edit"});
  auto form = w.make<PurchaseOrderDialogModel>();
  const auto line = [&](int i) { return form->lines().at(i).toMap(); };
  ASSERT_EQ(form->lines().size(), 1);
  EXPECT_FALSE(form->canSave());
  // House blend is kept in grams at 90 piastres a gram.
  form->setLine(0, "ingredient", ing("house-blend"));
  EXPECT_EQ(line(0).value("unit").toString(), "g");
  EXPECT_EQ(line(0).value("units").toStringList(), (QStringList{"g", "kg"}));
  form->setLine(0, "quantity", "2");
  EXPECT_EQ(line(0).value("total").toString(), "1.80");
  form->setLine(0, "unit", "kg");
  EXPECT_EQ(line(0).value("total").toString(), "1800.00");
  EXPECT_EQ(line(0).value("unitCost").toString(), "900.00");  // pounds per kilogram
  form->setLine(0, "unit", "ml");  // another measure: no estimate
  EXPECT_EQ(line(0).value("total").toString(), "");
  EXPECT_FALSE(form->canSave());
  form->setLine(0, "unit", "kg");
  // A typed total stays whatever changes after it.
  form->setLine(0, "total", "1500");
  form->setLine(0, "quantity", "\xd9\xa3\xd9\xab\xd9\xa5");  // three and a half in Arabic-Indic digits
  form->setLine(0, "unit", "g");
  EXPECT_EQ(line(0).value("total").toString(), "1500");
  EXPECT_TRUE(line(0).value("valid").toBool());
  // Without a cost there is nothing to estimate.
  form->addLine();
  form->setLine(1, "ingredient", ing("hibiscus"));
  form->setLine(1, "quantity", "4");
  EXPECT_EQ(line(1).value("total").toString(), "");
  EXPECT_FALSE(line(1).value("valid").toBool());
  // A total without an ingredient counts in the grand total but is not sent.
  form->addLine();
  form->setLine(2, "total", "20");
  form->addLine();
  form->setLine(3, "total", "-3");  // unreadable as an amount: counts nowhere
  EXPECT_EQ(form->total(), 152000);
  // Removing a middle line keeps the others; new lines take fresh ids.
  const int third = line(2).value("id").toInt();
  form->removeLine(line(1).value("id").toInt());
  ASSERT_EQ(form->lines().size(), 3);
  EXPECT_EQ(line(1).value("id").toInt(), third);
  form->addLine();
  EXPECT_EQ(line(3).value("id").toInt(), 5);
  // The total without an ingredient and the one below nothing hold the order;
  // the new blank line does not.
  EXPECT_FALSE(form->canSave());
  EXPECT_EQ(form->blockedReason(), "Line 2 has no ingredient, or its quantity or total is not a number above 0: "
                                   "complete it or remove it before sending the order.");
  form->submit();
  w.settle();
  EXPECT_TRUE(std::none_of(w.transport->sent.begin(), w.transport->sent.end(),
                           [](const auto& r) { return r.method == "POST" && r.path.ends_with("/orders"); }));
  form->removeLine(line(2).value("id").toInt());
  form->removeLine(line(1).value("id").toInt());

  form->setReference("   ");
  ASSERT_TRUE(form->canSave()) << form->blockedReason().toStdString();
  form->submit();
  w.settle();
  std::string body;
  for (const auto& r : w.transport->sent)
    if (r.method == "POST" && r.path.ends_with("/orders")) body = r.body;
  const auto parsed = json::parse(body);
  ASSERT_TRUE(parsed.ok()) << body;
  const auto* sent = &parsed.value();
  EXPECT_TRUE(sent->find("supplier_id")->is_null()) << body;
  EXPECT_TRUE(sent->find("expected_at")->is_null()) << body;
  EXPECT_TRUE(sent->find("reference")->is_null()) << body;
  EXPECT_EQ(sent->find("note"), nullptr) << body;
  const auto& lines = sent->find("lines")->items();
  ASSERT_EQ(lines.size(), 1u) << body;
  EXPECT_EQ(lines[0].find("purchase_unit")->text(), "g");
  EXPECT_EQ(lines[0].find("quantity_ordered")->as_double().value_or(-1), 3.5);
  EXPECT_EQ(lines[0].find("line_cost")->as_double().value_or(-1), 150000);
  EXPECT_TRUE(lines[0].find("units_per_purchase_unit")->is_null());
  EXPECT_FALSE(w.notices->any_error());
}

// A prefilled dialog: quantities written the shortest way, units and
// estimates from the catalogue; the expected day is sent as its last moment.
TEST(Purchasing, APrefilledOrderTakesUnitsFromTheCatalogueAndSendsItsDay) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read",
                         "purchasing.orders.create", "purchasing.orders.edit"});
  auto form = w.make<PurchaseOrderDialogModel>();
  form->prefill("", {});
  EXPECT_EQ(form->lines().size(), 1);  // an empty prefill: one empty line
  const QString grand = QString::fromStdString(mock::InvIds::supplier("grand-depot"));
  form->prefill(grand, {QVariantMap{{"org_ingredient_id", ing("sugar")}, {"quantity", 3.0}},
                        QVariantMap{{"org_ingredient_id", ing("cocoa")}, {"quantity", 2.5}},
                        QVariantMap{{"org_ingredient_id", "not-in-the-catalogue"}, {"quantity", 1}}});
  ASSERT_EQ(form->lines().size(), 3);
  EXPECT_EQ(form->supplierId(), grand);
  const auto line = [&](int i) { return form->lines().at(i).toMap(); };
  EXPECT_EQ(line(0).value("quantity").toString(), "3");
  EXPECT_EQ(line(0).value("unit").toString(), "g");
  EXPECT_EQ(line(0).value("total").toString(), "0.11");  // 3 g at 3.5 piastres, rounded
  EXPECT_EQ(line(1).value("quantity").toString(), "2.5");
  EXPECT_EQ(line(2).value("unit").toString(), "");
  EXPECT_FALSE(line(2).value("unitEnabled").toBool());
  form->setLine(2, "total", "10");
  form->setExpectedDay("2020-01-15");  // in the past: only warned about
  form->setReference("  INV-9 ");
  form->submit();
  w.settle();
  std::string body;
  for (const auto& r : w.transport->sent)
    if (r.method == "POST" && r.path.ends_with("/orders")) body = r.body;
  const auto parsed = json::parse(body);
  ASSERT_TRUE(parsed.ok()) << body;
  const auto* sent = &parsed.value();
  EXPECT_EQ(sent->find("supplier_id")->text(), grand.toStdString());
  EXPECT_EQ(sent->find("reference")->text(), "INV-9");
  // The last millisecond of the 15th in Cairo (UTC+2 in winter).
  EXPECT_EQ(sent->find("expected_at")->text().substr(0, 23), "2020-01-15T21:59:59.999") << body;
  const auto& lines = sent->find("lines")->items();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].find("purchase_unit")->text(), "pcs");  // not in the catalogue
}

TEST(Purchasing, AnOrderForASupplierReceivedInPartRaisesStock) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read",
                         "purchasing.orders.create", "purchasing.orders.edit"});
  auto list = w.make<PurchasingModel>();
  EXPECT_EQ(list->suggestions()->count(), 5);  // Zamalek's five items below their reorder point
  auto form = w.make<PurchaseOrderDialogModel>();
  form->setSupplierId(QString::fromStdString(mock::InvIds::supplier("grand-depot")));
  form->setLine(0, "ingredient", ing("oat"));
  EXPECT_EQ(form->lines().front().toMap().value("unit").toString(), "ml");  // the ingredient's own unit first
  EXPECT_EQ(form->lines().front().toMap().value("units").toStringList(), (QStringList{"ml", "l"}));
  form->setLine(0, "unit", "l");
  const struct {
    const char* quantity;
    const char* total;
    bool can_save;
  } cases[] = {{"", "150", false}, {"10", "", false}, {"1O", "150", false}, {"10", "1.5.0", false}, {"0", "150", false},
               {"10", "-5", false}, {"10", "0", true}, {"10", "150", true}};
  for (const auto& c : cases) {
    form->setLine(0, "quantity", c.quantity);
    form->setLine(0, "total", c.total);
    EXPECT_EQ(form->canSave(), c.can_save) << c.quantity << " " << c.total;
  }
  const int before = list->rows()->count();
  form->submit();
  w.settle();
  ASSERT_EQ(list->rows()->count(), before + 1);
  const auto placed = [&] {
    for (int i = 0; i < list->rows()->count(); ++i)
      if (list->rows()->get(i).value("supplier").toString() == "Grand Depot Wholesale") return list->rows()->get(i);
    return QVariantMap();
  };
  // Created as a draft, placed from its row.
  EXPECT_EQ(placed().value("statusCode").toString(), "draft");
  EXPECT_EQ(placed().value("buttons").toStringList(),
            (QStringList{"inventory.purchasing.placeOrder", "inventory.purchasing.receive"}));
  QStringList spinner;  // the order whose button spins, as it changes
  QObject::connect(list.get(), &PurchasingModel::placingChanged, [&] { spinner.push_back(list->placing()); });
  list->place(placed().value("id").toString());
  w.settle();
  EXPECT_EQ(spinner, (QStringList{placed().value("id").toString(), ""}));
  EXPECT_EQ(w.notices->seen.back().second, "Purchase order placed");
  EXPECT_EQ(placed().value("statusCode").toString(), "ordered");

  auto receive = w.make<ReceiveOrderModel>();
  receive->setOrderId(placed().value("id").toString());
  w.settle();
  ASSERT_EQ(receive->lines().size(), 1);
  const QString line = receive->lines().front().toMap().value("id").toString();
  const auto typed = [&](ReceiveOrderModel& m, const char* field) { return m.lines().front().toMap().value(field).toString(); };
  EXPECT_EQ(typed(*receive, "quantity"), "10");  // an open line starts at what remains
  EXPECT_EQ(typed(*receive, "over"), "");
  // More than remains is said at the line before the receipt goes, and is still
  // sent as typed; the service refuses it in its own words and nothing changes.
  receive->setQuantity(line, "11");
  const QString unit = receive->lines().front().toMap().value("unit").toString();
  // (The figure and its unit joined by a space no line breaks at.)
  EXPECT_EQ(typed(*receive, "over"), "More than ordered: " + QString::fromUtf8("\u2066") + "10" + QChar(0x00A0) + unit +
                                         QString::fromUtf8("\u2069") + " left to receive.");
  ASSERT_TRUE(receive->canReceive());
  receive->receive();
  w.settle();
  ASSERT_TRUE(w.notices->any_error());
  EXPECT_NE(w.notices->seen.back().second.find("only 10"), std::string::npos) << w.notices->seen.back().second;
  EXPECT_EQ(typed(*receive, "quantity"), "11");  // what was typed stays
  EXPECT_EQ(placed().value("statusCode").toString(), "ordered");
  receive->setQuantity(line, "4");
  EXPECT_EQ(typed(*receive, "over"), "");
  EXPECT_EQ(receive->lines().front().toMap().value("expected").toString(), "60.00");  // 4 of 10 at 150
  const struct {
    const char* total;
    bool can_receive;
  } totals[] = {{"1,5", false}, {"1,500", true}, {"abc", false}, {"-3", false}, {"45o0", false}, {"", true}, {"62.5", true}};
  for (const auto& t : totals) {
    receive->setTotal(line, t.total);
    EXPECT_EQ(receive->canReceive(), t.can_receive) << t.total;
    EXPECT_EQ(receive->lines().front().toMap().value("totalInvalid").toBool(), !t.can_receive) << t.total;
  }
  receive->receive();
  w.settle();
  std::string body;
  for (const auto& r : w.transport->sent)
    if (r.method == "POST" && r.path.ends_with("/receive")) body = r.body;
  EXPECT_NE(body.find(R"("line_cost":6250)"), std::string::npos) << body;  // the invoice, exactly in piastres
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back().second, "Receive");  // the receive button's own word
  EXPECT_EQ(placed().value("statusCode").toString(), "partially_received");
  EXPECT_EQ(w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "oat")).find("on_hand")->as_double(),
            3650);

  // The next opening starts at the new remainder; a delivery recorded elsewhere
  // meanwhile replaces what was typed with the remainder after it.
  auto again = w.make<ReceiveOrderModel>();
  again->setOrderId(placed().value("id").toString());
  w.settle();
  EXPECT_EQ(typed(*again, "quantity"), "6");
  EXPECT_EQ(typed(*again, "received"), QString::fromUtf8("\u20664\u2069"));
  again->setQuantity(line, "1");
  again->setTotal(line, "9");
  int reseeded = 0;
  QObject::connect(again.get(), &ReceiveOrderModel::reseeded, [&] { ++reseeded; });
  auto elsewhere = w.make<ReceiveOrderModel>();
  elsewhere->setOrderId(placed().value("id").toString());
  w.settle();
  elsewhere->setQuantity(line, "2");
  elsewhere->receive();
  w.settle();
  EXPECT_EQ(reseeded, 1);
  EXPECT_EQ(typed(*again, "quantity"), "4");
  EXPECT_EQ(typed(*again, "total"), "");
  EXPECT_FALSE(again->lines().front().toMap().value("off").toBool());
}

// The page's view and status filter are kept for the session (a branch change
// keeps them; the memory itself forgets another organisation's); without a branch every
// branch's orders are listed and the reorder view gives way to the orders.
TEST(Purchasing, ThePageRemembersItsViewAndFilterAndListsEveryBranchWithoutOne) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.orders.read",
                         "purchasing.orders.create", "purchasing.orders.edit"});
  auto page = w.make<PurchasingModel>();
  EXPECT_EQ(page->view(), "orders");
  EXPECT_EQ(page->statusFilter(), "all");
  const int all = page->rows()->count();
  ASSERT_GT(all, 0);
  page->setStatusFilter("received");
  w.settle();
  EXPECT_LT(page->rows()->count(), all);
  for (int i = 0; i < page->rows()->count(); ++i) EXPECT_EQ(page->rows()->get(i).value("statusCode").toString(), "received");
  page->setStatusFilter("shipped");  // not a status: every status
  w.settle();
  EXPECT_EQ(page->statusFilter(), "all");
  page->setStatusFilter("ordered");
  page->setView("reorder");
  w.settle();
  EXPECT_EQ(page->shownView(), "reorder");
  EXPECT_EQ(page->workbook().file_base_name, "Palvo-Suppliers");

  // Opened again at another branch: the same view and filter.
  auto again = w.make<PurchasingModel>(mock::SeedIds::maadi());
  EXPECT_EQ(again->view(), "reorder");
  EXPECT_EQ(again->statusFilter(), "ordered");
  // No branch: the reorder view shows the orders, of every branch, with their branches.
  auto every = w.make<PurchasingModel>("");
  EXPECT_EQ(every->view(), "reorder");
  EXPECT_EQ(every->shownView(), "orders");
  every->setStatusFilter("all");
  w.settle();
  std::set<QString> branches;
  for (int i = 0; i < every->rows()->count(); ++i) branches.insert(every->rows()->get(i).value("branch").toString());
  EXPECT_GE(branches.size(), 2u);
  EXPECT_GT(every->rows()->count(), all);
  const ExcelConfig wb = every->workbook();
  EXPECT_EQ(wb.file_base_name, "Palvo-PurchaseOrders");
  EXPECT_EQ(static_cast<int>(wb.sheets.at(0).row_count()), every->rows()->count());
  EXPECT_TRUE(every->canExport());

}

TEST(Purchasing, DeliveryHistoryListsAnOrdersReceipts) {
  testing::StockWorld w({"inventory.read", "purchasing.orders.read", "purchasing.orders.edit"});
  // A receipt written without its costs shows a dash for them.
  mock::Json bare = mock::Json::object();
  bare.add("id", "gr-bare");
  bare.add("branch_id", mock::SeedIds::zamalek());
  bare.add("purchase_order_id", mock::mock_uuid("purchase-order:po-1042"));
  bare.add("is_return", false);
  bare.add("received_at", "2026-10-07T09:00:00.000Z");
  bare.add("received_by", "u-somebody");
  mock::Json line = mock::Json::object();
  line.add("id", "grl-bare");
  line.add("org_ingredient_id", mock::InvIds::ingredient("ethiopia"));
  line.add("ingredient_name", "Ethiopia Single Origin Beans");
  line.add("quantity", 0.0);
  mock::Json lines = mock::Json::array();
  lines.push(std::move(line));
  bare.add("lines", std::move(lines));
  w.db->table("goods_receipts").insert(bare, false);

  auto receive = w.make<ReceiveOrderModel>();
  const auto open = [&](const std::string& order) {
    receive->setOrderId(QString::fromStdString(order));
    w.settle();
    EXPECT_EQ(receive->historyState(), "");  // nothing read before the history is shown
    receive->showHistory();
    w.settle();
  };
  open(mock::mock_uuid("purchase-order:po-1039"));
  EXPECT_TRUE(receive->pastReceiving());  // delivered in full: nothing more to receive
  EXPECT_FALSE(receive->canReceive());
  ASSERT_EQ(receive->historyState(), "ready");
  const QVariantList got = receive->receipts();
  ASSERT_EQ(got.size(), 2);
  const QVariantMap back = got[0].toMap(), first = got[1].toMap();  // the newest first
  EXPECT_TRUE(back.value("isReturn").toBool());
  EXPECT_FALSE(first.value("isReturn").toBool());
  EXPECT_EQ(first.value("by").toString(), "Karim Adel");
  // The lines by ingredient: the lids before the cups.
  ASSERT_EQ(first.value("lines").toList().size(), 2);
  EXPECT_EQ(first.value("lines").toList().at(0).toMap().value("name").toString(), "Cup Lid");
  const QVariantMap cups = first.value("lines").toList().at(1).toMap();
  EXPECT_EQ(cups.value("name").toString(), "Paper Cup 12oz");
  EXPECT_EQ(cups.value("quantity").toString(), QString::fromUtf8("\u2066+500\u2069"));
  EXPECT_EQ(cups.value("unitCost").toString(), QString::fromUtf8("\u20661.80\u2069"));
  const QVariantMap returned = back.value("lines").toList().at(0).toMap();
  EXPECT_EQ(returned.value("quantity").toString(), QString::fromUtf8("\u2066\u221250\u2069"));
  EXPECT_EQ(returned.value("unitCost").toString(), QString::fromUtf8("\u20660.60\u2069"));

  open(mock::mock_uuid("purchase-order:po-1042"));
  ASSERT_EQ(receive->historyState(), "ready");
  const QVariantMap plain = receive->receipts().at(0).toMap();
  EXPECT_EQ(plain.value("by").toString(), "u-somebody");  // no display name: the receiver's id
  const QVariantMap dash = plain.value("lines").toList().at(0).toMap();
  EXPECT_EQ(dash.value("quantity").toString(), QString::fromUtf8("\u20660\u2069"));
  EXPECT_EQ(dash.value("cost").toString(), QString::fromUtf8("\u2014"));
  EXPECT_EQ(dash.value("unitCost").toString(), QString::fromUtf8("\u2014"));

  open(mock::mock_uuid("purchase-order:po-1044"));
  EXPECT_EQ(receive->historyState(), "empty");

  open("no-such-order");
  EXPECT_EQ(receive->historyState(), "error");
  EXPECT_FALSE(receive->historyError().isEmpty());
}

const std::vector<std::string> kTransferCaps = {"inventory.read", "inventory.transfers.read",
                                                "inventory.transfers.create", "inventory.transfers.edit",
                                                "inventory.transfers.delete"};

QVariantMap row_of(RecordListModel* rows, const std::string& reference) {
  for (int i = 0; i < rows->count(); ++i)
    if (rows->get(i).value("reference").toString().toStdString() == reference) return rows->get(i);
  return {};
}

TEST(TransferRules, AReceivedLineIsJudgedInWholeThousandths) {
  const struct {
    double sent, got;
    const char* note;
    const char* status;
    const char* error;
    double difference;
  } cases[] = {
      {2, 2.0004, "", "exact", nullptr, 0},       {2, 2.0006, "", nullptr, "over_needs_note", 0.001},
      {2, 2.0006, " why ", "over", nullptr, 0.001}, {2, 2.0006, "   ", nullptr, "over_needs_note", 0.001},
      {5, 3.5, "", "short", nullptr, -1.5},        {5, 0, "", "short", nullptr, -5},
      {5, -1, "", nullptr, "negative", -6},
  };
  for (const auto& c : cases) {
    const auto r = check_receive_line(c.sent, c.got, c.note);
    EXPECT_EQ(r.status, c.status ? std::optional<std::string>(c.status) : std::nullopt) << c.got;
    EXPECT_EQ(r.error, c.error ? std::optional<std::string>(c.error) : std::nullopt) << c.got;
    EXPECT_DOUBLE_EQ(r.difference, c.difference) << c.got;
  }
}

// The steps offered on a transfer follow the places where the user acts and
// the permissions at each end, whichever branch the list is read for.
TEST(Transfers, EachSideOffersItsStepsWhereTheUserMayAct) {
  const struct {
    mock::Persona persona;
    const char* list_branch;
    const char* reference;
    std::vector<std::string> offered;
  } cases[] = {
      // TR-6 is Zamalek's request to Maadi: the destination edits or withdraws, the source accepts or declines.
      {mock::Persona::owner, "zamalek", "TR-6", {"canAccept", "canDecline", "canCancel"}},
      {mock::Persona::owner, "maadi", "TR-6", {"canAccept", "canDecline", "canCancel"}},
      {mock::Persona::manager, "zamalek", "TR-6", {"canCancel"}},  // Zamalek only: its own side
      {mock::Persona::owner, "maadi", "TR-7", {"canDispatch", "canCancel"}},  // Maadi's own draft
      {mock::Persona::owner, "maadi", "TR-5", {}},                            // received: final
  };
  const std::vector<std::string> steps = {"canAccept", "canDecline", "canDispatch", "canReceive", "canCancel"};
  for (const auto& c : cases) {
    testing::StockWorld w(kTransferCaps, c.persona);
    const std::string branch = std::string(c.list_branch) == "maadi" ? mock::SeedIds::maadi() : mock::SeedIds::zamalek();
    auto list = w.make<TransfersModel>(branch);
    const QVariantMap row = row_of(list->rows(), c.reference);
    ASSERT_FALSE(row.isEmpty()) << c.reference;
    for (const auto& step : steps) {
      const bool want = std::find(c.offered.begin(), c.offered.end(), step) != c.offered.end();
      EXPECT_EQ(row.value(QString::fromStdString(step)).toBool(), want)
          << mock::persona_name(c.persona) << " " << c.reference << " " << step;
    }
    // The drawer offers the same, and editing a request belongs to its destination.
    const QVariantMap d = list->detail(row.value("id").toString());
    EXPECT_EQ(d.value("canCancel").toBool(), row.value("canCancel").toBool());
    if (std::string(c.reference) == "TR-6") {
      EXPECT_TRUE(d.value("canEdit").toBool());
    }
  }
}

TEST(Transfers, TheListFollowsItsTabAndDirectionAndADeclineNeedsAReason) {
  testing::StockWorld w(kTransferCaps);
  auto maadi = w.make<TransfersModel>(mock::SeedIds::maadi());
  auto zamalek = w.make<TransfersModel>();
  EXPECT_EQ(zamalek->rows()->count(), 5);
  zamalek->setDirection("outgoing");
  w.settle();
  EXPECT_EQ(zamalek->rows()->count(), 1);  // TR-3, the cups
  zamalek->setTab("requested");
  w.settle();
  EXPECT_EQ(zamalek->rows()->count(), 0);  // its request is incoming
  zamalek->setDirection("incoming");
  w.settle();
  EXPECT_EQ(zamalek->rows()->count(), 1);

  const QString asked = row_of(maadi->rows(), "TR-6").value("id").toString();
  const size_t before = w.transport->sent.size();
  maadi->decline(asked, "   ");
  w.settle();
  EXPECT_EQ(w.transport->sent.size(), before);
  maadi->decline(asked, " Out of oat ");
  w.settle();
  EXPECT_EQ(row_of(maadi->rows(), "TR-6").value("statusCode").toString(), "cancelled");
}

// The tab and direction come back as chosen; anything else remembered reads as the defaults.
TEST(Transfers, TheTabAndDirectionAreRememberedAndCheckedOnTheWayBack) {
  testing::StockWorld w(kTransferCaps);
  {
    auto list = w.make<TransfersModel>();
    list->setTab("received");
    list->setDirection("incoming");
  }
  auto again = w.make<TransfersModel>();
  EXPECT_EQ(again->tab(), "received");
  EXPECT_EQ(again->direction(), "incoming");
  w.c->read(dashListMemoryProvider)->remember("inventory.transfers", {{"tab", "sideways"}, {"dir", "up"}});
  auto odd = w.make<TransfersModel>();
  EXPECT_EQ(odd->tab(), "all");
  EXPECT_EQ(odd->direction(), "");
}

// The export reads every page of the list as filtered and writes a row per line.
TEST(Transfers, TheExportWritesARowPerLineOfEveryPage) {
  testing::StockWorld w(kTransferCaps);
  auto list = w.make<TransfersModel>();
  ASSERT_TRUE(list->canExport());
  const size_t before = w.transport->sent.size();
  list->exportExcel();
  w.settle();
  size_t pages = 0;
  for (size_t i = before; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].method == "GET" && w.transport->sent[i].path.ends_with("/transfers")) ++pages;
  EXPECT_EQ(pages, 2u);  // the transfers, then an empty page
  EXPECT_FALSE(list->exporting());
  // The button follows the tab at once: switching to the differences turns it
  // off even when the list itself is not read again.
  QSignalSpy exportable(list.get(), &TransfersModel::canExportChanged);
  list->setTab("differences");
  EXPECT_GE(exportable.count(), 1);
  EXPECT_FALSE(list->canExport());
  w.settle();
  EXPECT_FALSE(list->canExport());

  const auto line = [](const char* name, double sent, std::optional<double> got) {
    api::StockTransferLine l;
    l.ingredient_name = name;
    l.qty_sent = sent;
    l.qty_received = got;
    l.unit = "l";
    return l;
  };
  api::StockTransfer two, none, odd;
  two.reference = "TR-1";
  two.status = api::TransferStatus::from_json("received");
  two.lines = {line("Oat Milk", 2, 1.5), line("Whole Milk", 4, std::nullopt)};
  none.reference = "TR-2";
  odd.reference = "TR-3";
  odd.status = api::TransferStatus::from_json("lost");
  odd.lines = {line("Cups", 10, std::nullopt)};
  const ExcelConfig wb = list->workbook({two, none, odd});
  EXPECT_EQ(wb.file_base_name, "Palvo-Transfers");
  ASSERT_EQ(wb.sheets.size(), 1u);
  EXPECT_EQ(wb.sheets[0].columns.size(), 10u);
  ASSERT_EQ(wb.sheets[0].row_count(), 3u);  // a transfer without lines gives no row
  const auto& rows = wb.sheets[0].raw_rows;
  EXPECT_EQ(rows[0][0], LooseValue(std::string("TR-1")));
  EXPECT_EQ(rows[0][2], LooseValue(std::string("Received")));
  EXPECT_EQ(rows[0][7], LooseValue(1.5));
  EXPECT_EQ(rows[1][7], LooseValue());  // nothing received yet
  EXPECT_EQ(rows[1][8], LooseValue(std::string("L")));
  EXPECT_EQ(rows[2][2], LooseValue(std::string("lost")));  // an unknown status as sent
}

// A send is checked against what the source has on hand, in whole
// thousandths; a request is not (the other place sends from its own stock).
TEST(Transfers, ASendShowsTheBranchsStockAndMarksALineAskingForMore) {
  testing::StockWorld w(kTransferCaps);
  const double have =
      mock::member(*w.db->table("branch_stock").find(mock::InvIds::branch_stock("zamalek", "house-blend")), "on_hand")
          ->as_double()
          .value_or(-1);
  ASSERT_GT(have, 0);
  auto form = w.make<TransferDialogModel>();
  form->start(QString::fromStdString(mock::SeedIds::zamalek()), QString::fromStdString(mock::SeedIds::maadi()), {});
  w.settle();
  EXPECT_FALSE(form->request());
  form->setLine(0, "ingredient", ing("house-blend"));
  const auto line = [&] { return form->lines().at(0).toMap(); };
  EXPECT_TRUE(line().value("onHand").toString().contains("Zamalek")) << line().value("onHand").toString().toStdString();
  ASSERT_EQ(have, std::floor(have));  // a whole quantity, so that thousandths can be appended
  const QString all = QString::fromStdString(number_text(have));
  const struct {
    QString quantity;
    bool over;
  } cases[] = {{all, false}, {all + ".0004", false}, {all + ".001", true}, {"abc", false}, {"", false}};
  for (const auto& c : cases) {
    form->setLine(0, "quantity", c.quantity);
    EXPECT_EQ(line().value("over").toBool(), c.over) << c.quantity.toStdString();
    EXPECT_EQ(form->anyOver(), c.over) << c.quantity.toStdString();
  }
  form->setLine(0, "quantity", all + "1");
  EXPECT_TRUE(form->anyOver());
  EXPECT_TRUE(form->canSave());   // a draft may still be saved
  EXPECT_FALSE(form->canSend());  // but not sent
  // What the source has above nothing is offered, with its quantity; an empty row only once a line holds it.
  bool offered_empty = false;
  for (const auto& o : form->ingredients()) {
    const QVariantMap m = o.toMap();
    EXPECT_FALSE(m.value("hint").toString().isEmpty());
    const auto* row = w.db->table("branch_stock").find(mock::InvIds::branch_stock("zamalek", "oat"));
    if (row && m.value("value").toString() == ing("oat") && mock::member(*row, "on_hand")->as_double() <= 0)
      offered_empty = true;
  }
  EXPECT_FALSE(offered_empty);
  // A request swaps the places, drops the stock check and offers the whole catalogue.
  form->setRequest(true);
  w.settle();
  EXPECT_EQ(form->sourceId().toStdString(), mock::SeedIds::maadi());
  EXPECT_EQ(form->destinationId().toStdString(), mock::SeedIds::zamalek());
  EXPECT_FALSE(form->anyOver());
  EXPECT_EQ(line().value("onHand").toString(), "");
  EXPECT_GT(form->ingredients().size(), 20);
}

// How many lines a transfer carries is the service's to say: 501 lines can be
// saved, and the service's refusal is what the person reads.
TEST(Transfers, ALongTransferGoesToTheServiceWhichSaysHowManyLinesItTakes) {
  testing::StockWorld w(kTransferCaps);
  auto form = w.make<TransferDialogModel>();
  form->start(QString::fromStdString(mock::SeedIds::zamalek()), QString::fromStdString(mock::SeedIds::maadi()), {});
  w.settle();
  for (int i = 0; i < 501; ++i) {
    if (i > 0) form->addLine();
    form->setLine(i, "ingredient", QStringLiteral("ingredient-%1").arg(i));
    form->setLine(i, "quantity", "1");
  }
  EXPECT_TRUE(form->canSave());
  form->save();
  w.settle();
  bool said = false;
  for (const auto& [kind, text] : w.notices->seen)
    said = said || (kind == NoticeKind::Error && text.find("at most 500") != std::string::npos);
  EXPECT_TRUE(said) << "the service's refusal is shown";
}

// Where the user may act decides what the dialog offers: a send leaves from
// one of the user's places, a source elsewhere makes a request, and a side
// where the user may not start a transfer is said and blocks saving.
TEST(Transfers, TheDialogFollowsThePlacesWhereTheUserMayAct) {
  {
    testing::StockWorld w(kTransferCaps, mock::Persona::manager);  // Zamalek only
    auto form = w.make<TransferDialogModel>();
    form->start(QString::fromStdString(mock::SeedIds::zamalek()), "", {});
    w.settle();
    EXPECT_FALSE(form->request());
    ASSERT_EQ(form->sourceChoices().size(), 1);  // a send leaves from the user's own place
    EXPECT_GT(form->destinationChoices().size(), 1);
    form->setDestinationId(QString::fromStdString(mock::SeedIds::maadi()));
    w.settle();
    EXPECT_FALSE(form->mayReceive());  // not at Maadi: nothing to receive there
    EXPECT_TRUE(form->sideCheck().isEmpty());
    form->setDestinationId(QString::fromStdString(mock::SeedIds::zamalek()));
    EXPECT_TRUE(form->samePlace());
    form->setLine(0, "ingredient", ing("house-blend"));
    form->setLine(0, "quantity", "1");
    EXPECT_FALSE(form->canSave());

    // Opened from somewhere the user does not act, it asks that place for stock.
    form->start(QString::fromStdString(mock::SeedIds::maadi()), QString::fromStdString(mock::SeedIds::zamalek()), {});
    w.settle();
    EXPECT_TRUE(form->request());
    form->setLine(0, "ingredient", ing("house-blend"));
    form->setLine(0, "quantity", "1");
    EXPECT_TRUE(form->canSave());
    // A line without an ingredient is left out, whatever it holds.
    form->addLine();
    form->setLine(1, "quantity", "abc");
    EXPECT_TRUE(form->canSave());
    form->save();
    w.settle();
    std::string body;
    for (const auto& r : w.transport->sent)
      if (r.method == "POST" && r.path == "/inventory/transfers") body = r.body;
    EXPECT_NE(body.find(R"("request":true)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("note":null)"), std::string::npos) << body;
    EXPECT_EQ(body.find("abc"), std::string::npos) << body;
  }
  {
    testing::StockWorld w(kTransferCaps, mock::Persona::voider);  // a teller at Zamalek
    auto form = w.make<TransferDialogModel>();
    form->start(QString::fromStdString(mock::SeedIds::zamalek()), QString::fromStdString(mock::SeedIds::maadi()), {});
    w.settle();
    EXPECT_FALSE(form->sideCheck().isEmpty());
    form->setLine(0, "ingredient", ing("house-blend"));
    form->setLine(0, "quantity", "1");
    EXPECT_FALSE(form->canSave());
  }
}

// "Send and receive" makes three requests; a receive that fails leaves the
// dispatched transfer saved, and the next press only receives.
TEST(Transfers, SendAndReceiveInOneRunFinishesWhereAFailureStopped) {
  testing::StockWorld w(kTransferCaps);
  const auto on_hand = [&](const char* b) {
    return mock::member(*w.db->table("branch_stock").find(mock::InvIds::branch_stock(b, "house-blend")), "on_hand")
        ->as_double()
        .value_or(-1);
  };
  const double z0 = on_hand("zamalek"), m0 = on_hand("maadi");
  auto form = w.make<TransferDialogModel>();
  QString closed_with;
  QObject::connect(form.get(), &TransferDialogModel::saved, [&](const QString& id) { closed_with = id; });
  form->start(QString::fromStdString(mock::SeedIds::zamalek()), QString::fromStdString(mock::SeedIds::maadi()), {});
  w.settle();
  form->setLine(0, "ingredient", ing("house-blend"));
  form->setLine(0, "quantity", "2");
  ASSERT_TRUE(form->mayReceive());  // the owner acts at both ends
  EXPECT_FALSE(form->receiveNowInEffect());
  form->setReceiveNow(true);
  EXPECT_TRUE(form->receiveNowInEffect());
  w.transport->fail_once = "/receive";
  const size_t before = w.transport->sent.size();
  form->send();
  w.settle();
  EXPECT_TRUE(closed_with.isEmpty());
  EXPECT_TRUE(w.notices->any_error());
  EXPECT_TRUE(form->locked());  // the places stay as saved
  std::vector<std::string> calls;
  for (size_t i = before; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].method != "GET") calls.push_back(w.transport->sent[i].path);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "/inventory/transfers");
  EXPECT_TRUE(calls[1].ends_with("/dispatch"));
  EXPECT_TRUE(calls[2].ends_with("/receive"));
  EXPECT_DOUBLE_EQ(on_hand("zamalek"), z0 - 2);
  EXPECT_DOUBLE_EQ(on_hand("maadi"), m0);

  const size_t again = w.transport->sent.size();
  form->send();
  w.settle();
  calls.clear();
  for (size_t i = again; i < w.transport->sent.size(); ++i)
    if (w.transport->sent[i].method != "GET") calls.push_back(w.transport->sent[i].path);
  ASSERT_EQ(calls.size(), 1u);  // neither created nor dispatched again
  EXPECT_TRUE(calls[0].ends_with("/receive"));
  EXPECT_FALSE(closed_with.isEmpty());
  EXPECT_EQ(w.notices->seen.back().second, "Transfer received");
  EXPECT_DOUBLE_EQ(on_hand("maadi"), m0 + 2);
  EXPECT_EQ(mock::text_of(w.db->table("stock_transfers").get(closed_with.toStdString()), "status"), "received");
}

TEST(Transfers, SentFromOneBranchAndReceivedShortAtAnother) {
  testing::StockWorld w(kTransferCaps);
  const auto on_hand = [&](const char* b) {
    return mock::member(*w.db->table("branch_stock").find(mock::InvIds::branch_stock(b, "house-blend")), "on_hand")
        ->as_double()
        .value_or(-1);
  };
  const double z0 = on_hand("zamalek"), m0 = on_hand("maadi");
  auto form = w.make<TransferDialogModel>();
  form->start(QString::fromStdString(mock::SeedIds::zamalek()), "", {});
  w.settle();
  EXPECT_FALSE(form->canSave());
  form->setDestinationId(QString::fromStdString(mock::SeedIds::maadi()));
  w.settle();
  form->setLine(0, "ingredient", ing("house-blend"));
  const struct {
    const char* quantity;
    bool can_save;
  } cases[] = {{"", false}, {"0", false}, {"0.0004", true}, {"abc", false}, {"-2", false}, {"٢٫٥", true}};
  for (const auto& c : cases) {
    form->setLine(0, "quantity", c.quantity);
    EXPECT_EQ(form->canSave(), c.can_save) << c.quantity;
  }
  // A quantity finer than the service keeps goes to it, and its refusal is shown.
  form->setLine(0, "quantity", "0.0004");
  form->save();
  w.settle();
  EXPECT_TRUE(w.notices->any_error());
  form->setLine(0, "quantity", "٢٫٥");
  form->addLine();
  form->setLine(1, "ingredient", ing("house-blend"));
  form->setLine(1, "quantity", "1");
  EXPECT_FALSE(form->canSave());  // one ingredient twice
  EXPECT_TRUE(form->duplicate());
  form->removeLine(1);
  QString made;
  QObject::connect(form.get(), &TransferDialogModel::saved, [&](const QString& id) { made = id; });
  form->save();
  w.settle();
  ASSERT_FALSE(made.isEmpty());

  auto list = w.make<TransfersModel>();
  const QVariantMap draft = row_of(list->rows(), "TR-9");
  ASSERT_TRUE(draft.value("canDispatch").toBool());
  list->dispatch(made);
  w.settle();
  EXPECT_DOUBLE_EQ(on_hand("zamalek"), z0 - 2.5);

  auto maadi = w.make<TransfersModel>(mock::SeedIds::maadi());
  ASSERT_TRUE(row_of(maadi->rows(), "TR-9").value("canReceive").toBool());
  auto receive = w.make<ReceiveTransferModel>(mock::SeedIds::maadi());
  receive->setTransfer(maadi->transfer(made));
  EXPECT_TRUE(receive->canReceive());  // every line starts at what was sent
  const QString line = receive->lines().at(0).toMap().value("id").toString();
  receive->setQuantity(line, "");
  EXPECT_FALSE(receive->canReceive());
  receive->setQuantity(line, "3");
  EXPECT_TRUE(receive->lines().at(0).toMap().value("needsNote").toBool());
  EXPECT_FALSE(receive->canReceive());
  receive->setNote(line, "An extra bag  ");
  EXPECT_TRUE(receive->canReceive());
  receive->setQuantity(line, "2");
  const QVariantMap shortLine = receive->lines().at(0).toMap();
  EXPECT_TRUE(shortLine.value("short").toBool());
  EXPECT_EQ(shortLine.value("shortBy").toString(), "0.5");
  receive->receive();
  w.settle();
  EXPECT_DOUBLE_EQ(on_hand("maadi"), m0 + 2);
  // The note typed while the line was over is still sent, trimmed.
  std::string sent;
  for (const auto& r : w.transport->sent)
    if (r.method == "POST" && r.path.ends_with("/receive")) sent = r.body;
  EXPECT_NE(sent.find(R"("note":"An extra bag")"), std::string::npos) << sent;
  EXPECT_EQ(row_of(maadi->rows(), "TR-9").value("statusCode").toString(), "received");

  // The drawer of the received transfer: what arrived, the loss on the way, who took each step.
  const QVariantMap d = maadi->detail(made);
  EXPECT_EQ(d.value("tone").toString(), "success");
  EXPECT_TRUE(d.value("showReceived").toBool());
  const QVariantMap l = d.value("lines").toList().at(0).toMap();
  EXPECT_EQ(l.value("sent").toString(), "2.5 g");
  EXPECT_EQ(l.value("received").toString(), "2 g");
  EXPECT_EQ(l.value("diff").toString(), QString::fromUtf8("\u22120.5"));
  EXPECT_EQ(l.value("diffTone").toString(), "danger");
  EXPECT_TRUE(d.value("transitLoss").toBool());  // half a gram at 92.4 piastres
  EXPECT_FALSE(d.value("transit").toString().isEmpty());
  QStringList stamps;
  for (const auto& st : d.value("stamps").toList()) stamps << st.toMap().value("id").toString();
  EXPECT_EQ(stamps, QStringList({"created", "sent", "received"}));
  for (const char* step : {"canAccept", "canDecline", "canDispatch", "canReceive", "canCancel"})
    EXPECT_FALSE(d.value(step).toBool()) << step;
  EXPECT_TRUE(maadi->detail("no-such-transfer").isEmpty());
}

TEST(Transfers, ARequestEditedAtItsDestinationAndAcceptedAtItsSource) {
  testing::StockWorld w(kTransferCaps);
  auto zamalek = w.make<TransfersModel>();
  const QString id = row_of(zamalek->rows(), "TR-6").value("id").toString();
  EXPECT_TRUE(zamalek->detail(id).value("canEdit").toBool());
  auto form = w.make<TransferDialogModel>();
  form->openTransfer(zamalek->transfer(id), "edit");
  w.settle();
  EXPECT_EQ(form->mode(), "edit");
  EXPECT_TRUE(form->request());
  EXPECT_TRUE(form->locked());
  EXPECT_EQ(form->sourceId().toStdString(), mock::SeedIds::maadi());
  form->setLine(0, "quantity", "3");
  form->setNote(" Need more ");
  ASSERT_TRUE(form->canSave());
  form->save();
  w.settle();
  const auto stored = [&] { return w.db->table("stock_transfers").get(id.toStdString()); };
  EXPECT_EQ(mock::text_of(stored(), "note"), "Need more");
  EXPECT_EQ(mock::member(stored(), "lines")->items().at(0).find("qty_sent")->as_double(), 3);

  auto maadi = w.make<TransfersModel>(mock::SeedIds::maadi());
  auto accept = w.make<TransferDialogModel>(mock::SeedIds::maadi());
  accept->openTransfer(maadi->transfer(id), "accept");
  w.settle();
  EXPECT_FALSE(accept->request());
  accept->setLine(0, "quantity", "2");
  accept->save();
  w.settle();
  EXPECT_EQ(mock::text_of(stored(), "status"), "draft");
  EXPECT_EQ(mock::member(stored(), "lines")->items().at(0).find("qty_sent")->as_double(), 2);
}

// Another person moved the transfer meanwhile: the step is refused as stale
// and the list and the drawer read it again, showing its present state.
TEST(Transfers, AStepTakenByAnotherPersonReadsTheTransferAgain) {
  struct Case {
    const char* step;
    const char* elsewhere;  // what the other person did, on the service
    bool at_maadi;
  };
  for (const Case& c : {Case{"decline", "cancel", true}, Case{"cancel", "decline", false}}) {
    SCOPED_TRACE(c.step);
    testing::StockWorld w(kTransferCaps);
    auto list = w.make<TransfersModel>(c.at_maadi ? mock::SeedIds::maadi() : mock::SeedIds::zamalek());
    const QString id = row_of(list->rows(), "TR-6").value("id").toString();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_NE(list->detail(id).value("status").toString(), "cancelled");
    const auto body = json::parse(R"({"note":"Done elsewhere"})").value();
    const auto answer = w.server->dispatch(
        ApiRequest{"POST", "/inventory/transfers/" + id.toStdString() + "/" + c.elsewhere, {}, body, {}, {}},
        mock::Persona::owner);
    ASSERT_LT(answer.status, 300) << answer.body;
    if (std::string(c.step) == "decline") list->decline(id, "Out of oat");
    else list->cancel(id, "");
    w.settle();
    EXPECT_TRUE(w.notices->any_error());
    EXPECT_EQ(row_of(list->rows(), "TR-6").value("statusCode").toString(), "cancelled") << "the list reads it again";
    EXPECT_EQ(list->detail(id).value("status").toString(), "cancelled");
  }
}

TEST(Transfers, TheDrawerOfARequestAndTheTransitValue) {
  testing::StockWorld w(kTransferCaps);
  auto zamalek = w.make<TransfersModel>();
  const QString id = row_of(zamalek->rows(), "TR-6").value("id").toString();
  const QVariantMap asked = zamalek->detail(id);
  EXPECT_EQ(asked.value("tone").toString(), "info");
  EXPECT_EQ(asked.value("qtyHeader").toString(), "Asked");
  EXPECT_EQ(asked.value("cancelLabel").toString(), "Withdraw");
  EXPECT_TRUE(asked.value("canCancel").toBool());
  EXPECT_FALSE(asked.value("showReceived").toBool());
  EXPECT_EQ(asked.value("stamps").toList().at(0).toMap().value("id").toString(), "requested");
  // Withdrawn from the drawer: the step's answer is shown, even outside the list's tab.
  zamalek->setTab("requested");
  zamalek->setDirection("incoming");
  w.settle();
  zamalek->cancel(id, "");
  w.settle();
  EXPECT_EQ(zamalek->rows()->count(), 0);
  const QVariantMap gone = zamalek->detail(id);
  EXPECT_EQ(gone.value("status").toString(), "cancelled");
  EXPECT_FALSE(gone.value("canCancel").toBool());

  api::StockTransfer t;
  const auto line = [](double sent, std::optional<double> got, std::optional<double> cost) {
    api::StockTransferLine l;
    l.qty_sent = sent;
    l.qty_received = got;
    l.unit_cost = cost;
    return l;
  };
  t.lines = {line(10, 12, 5), line(4, 3, 20), line(2, std::nullopt, 7), line(1, 0, std::nullopt)};
  EXPECT_DOUBLE_EQ(transit_value(t), 10 - 20);

  // One line is summed up with its quantity; more by their names, a name twice as often as it comes.
  api::StockTransfer single;
  single.lines = {line(2.5, std::nullopt, std::nullopt)};
  single.lines[0].ingredient_name = "Oat Milk";
  single.lines[0].unit = "l";
  const DashFormat f = w.c->read(formatProvider);
  EXPECT_EQ(line_summary(single, f), "Oat Milk \xc2\xb7 2.5 L");
  single.lines.push_back(single.lines[0]);
  EXPECT_EQ(line_summary(single, f), "Oat Milk, Oat Milk");
}

// The drawer kept for the next row shows that row's ingredient: the last one's
// name, levels and history, or a level typed for it, never stand in.
TEST(IngredientDrawer, OpenedForAnotherRowItShowsThatIngredient) {
  StockWorld w({"inventory.read", "inventory.adjust"});
  auto d = w.make<IngredientDrawerModel>();
  d->setIngredientId(ing("oat"));
  w.settle();
  ASSERT_EQ(d->shown().value("name").toString(), "Oat Milk");
  d->setParMin("1");
  d->setIngredientId(ing("almond"));
  EXPECT_NE(d->shown().value("name").toString(), "Oat Milk");
  EXPECT_NE(d->parMin(), "1");
  w.settle();
  EXPECT_FALSE(d->shown().value("name").toString().isEmpty());
  EXPECT_NE(d->shown().value("name").toString(), "Oat Milk");
  EXPECT_NE(d->parMin(), "1");
  d->setIngredientId(QStringLiteral("00000000-0000-4000-8000-00000000dead"));
  w.settle();
  EXPECT_NE(d->shown().value("name").toString(), "Oat Milk");
  EXPECT_TRUE(d->movements().isEmpty());
}

TEST(IngredientDrawer, StockLevelsHistoryAndACountOfOneItem) {
  StockWorld w({"inventory.read", "inventory.adjust", "inventory.counts.read", "inventory.counts.create"});
  auto none = w.make<IngredientDrawerModel>("");
  none->setIngredientId(ing("oat"));
  w.settle();
  EXPECT_EQ(none->shown().value("name").toString(), "Oat Milk");
  EXPECT_FALSE(none->shown().value("hasBranch").toBool());  // only the header and a hint
  EXPECT_EQ(none->historyState(), "");

  auto d = w.make<IngredientDrawerModel>();
  d->setIngredientId(ing("oat"));
  w.settle();
  const QVariantMap oat = d->shown();
  EXPECT_TRUE(oat.value("belowZero").toBool());
  EXPECT_FALSE(oat.value("canWaste").toBool());
  EXPECT_TRUE(oat.value("onHand").toString().contains(QString::fromUtf8("\u2212350")));
  EXPECT_EQ(d->parMin(), "4000");
  EXPECT_EQ(d->parMax(), "9000");
  ASSERT_EQ(d->historyState(), "ready");
  const QVariantMap newest = d->movements().at(0).toMap();
  EXPECT_EQ(newest.value("type").toString(), "Sale");
  EXPECT_FALSE(newest.value("positive").toBool());

  // Clearing both levels sends both as null, and the stored levels come back into the fields.
  d->setParMin("");
  d->setParMax("x");
  EXPECT_EQ(json::write(d->pars_request().to_json()), R"({"par_max":null,"par_min":null})");
  d->setParMin("3500");
  d->setParMax("");
  d->savePars();
  w.settle();
  const auto& row = w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "oat"));
  EXPECT_EQ(mock::member(row, "par_min")->as_double(), 3500);
  EXPECT_TRUE(mock::is_none(mock::member(row, "par_max")));
  EXPECT_EQ(d->parMin(), "3500");
  EXPECT_EQ(d->parMax(), "");

  // Not stocked at Maadi: nothing on hand, never counted, the standard cost.
  auto maadi = w.make<IngredientDrawerModel>(mock::SeedIds::maadi());
  maadi->setIngredientId(ing("matcha"));
  w.settle();
  EXPECT_EQ(maadi->shown().value("countLine").toString(), "Not counted at this branch yet");
  EXPECT_TRUE(maadi->shown().value("subtitle").toString().startsWith("Standard cost"));
  EXPECT_FALSE(maadi->shown().value("canWaste").toBool());
  EXPECT_EQ(maadi->parMin(), "");

  // A count of this one ingredient; with a count open, nothing more is created.
  int opened = 0;
  QObject::connect(d.get(), &IngredientDrawerModel::countOpened, [&] { ++opened; });
  d->count();
  w.settle();
  EXPECT_EQ(opened, 1);
  std::string open_id;
  for (const auto& r : w.db->table("stocktakes").view())
    if (mock::text_of(r, "branch_id") == mock::SeedIds::zamalek() && mock::text_of(r, "status") == "in_progress")
      open_id = mock::text_of(r, "id").value_or("");
  ASSERT_FALSE(open_id.empty());
  int items = 0;
  for (const auto& r : w.db->table("stocktake_items").view()) items += mock::text_of(r, "stocktake_id") == open_id;
  EXPECT_EQ(items, 1);
  const size_t before = w.db->table("stocktakes").length();
  d->count();
  w.settle();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(w.db->table("stocktakes").length(), before);

  // Without the right to adjust stock the levels are not sent.
  StockWorld reader({"inventory.read", "inventory.counts.read"});
  auto ro = reader.make<IngredientDrawerModel>();
  ro->setIngredientId(ing("oat"));
  reader.settle();
  EXPECT_FALSE(ro->canAdjust());
  const size_t sent = reader.transport->sent.size();
  ro->setParMin("1");
  ro->savePars();
  ro->count();
  reader.settle();
  for (size_t i = sent; i < reader.transport->sent.size(); ++i) EXPECT_EQ(reader.transport->sent[i].method, "GET");
}

// A level that is no number is said at its field and nothing goes out (sent
// as blank it would clear the stored level). Any number goes to the service,
// which judges it: a level below zero or a minimum above the maximum comes
// back as its refusal, and the stored levels stay.
TEST(IngredientDrawer, AReorderLevelThatIsNoNumberIsSaidAtItsField) {
  struct Case {
    const char* min;
    const char* max;
    const char* min_error;
    const char* refusal;  // the service's words, "" when nothing is sent
  };
  for (const Case& c : {Case{"12a", "9000", "\"12a\" isn't a number", ""},
                        Case{"-5", "9000", "", "Par levels cannot be negative"},
                        Case{"9500", "9000", "", "Max par must be at least the min par"}}) {
    SCOPED_TRACE(c.min);
    StockWorld w({"inventory.read", "inventory.adjust"});
    auto d = w.make<IngredientDrawerModel>();
    d->setIngredientId(ing("oat"));
    w.settle();
    ASSERT_EQ(d->parMin(), "4000");
    ASSERT_EQ(d->parMax(), "9000");
    const size_t sent = w.transport->sent.size();
    d->setParMin(QString::fromUtf8(c.min));
    d->setParMax(QString::fromUtf8(c.max));
    EXPECT_TRUE(d->parMinError().isEmpty()) << "nothing is said before a save";
    d->savePars();
    w.settle();
    EXPECT_EQ(d->parMinError().toStdString(), c.min_error);
    EXPECT_TRUE(d->parMaxError().isEmpty());
    size_t writes = 0;
    for (size_t i = sent; i < w.transport->sent.size(); ++i) writes += w.transport->sent[i].method != "GET";
    EXPECT_EQ(writes, *c.refusal ? 1u : 0u);
    const auto& row = w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "oat"));
    EXPECT_EQ(mock::member(row, "par_min")->as_double(), 4000) << "the stored level is kept";
    if (*c.refusal) {
      ASSERT_EQ(w.notices->seen.size(), 1u);
      EXPECT_NE(w.notices->seen.front().second.find(c.refusal), std::string::npos);
    } else {
      EXPECT_TRUE(w.notices->seen.empty()) << "said at the field, not in a toast";
    }
    // Mended, the message goes and the levels are saved.
    d->setParMin("0");
    d->setParMax("9000");
    EXPECT_TRUE(d->parMinError().isEmpty());
    EXPECT_TRUE(d->parMaxError().isEmpty());
    d->savePars();
    w.settle();
    EXPECT_EQ(mock::member(w.db->table("branch_stock").get(mock::InvIds::branch_stock("zamalek", "oat")), "par_min")->as_double(), 0);
  }
}

TEST(StartCount, TheScopeDecidesWhatIsSent) {
  StockWorld w;
  auto form = w.make<StartCountModel>();
  EXPECT_TRUE(form->ready());  // a full count needs nothing chosen
  EXPECT_EQ(json::write(form->request().to_json()), R"({"category_id":null,"note":null,"org_ingredient_ids":null})");
  form->setScope("category");
  EXPECT_FALSE(form->ready());
  const QString milk = QString::fromStdString(mock::InvIds::category("milk"));
  form->setCategoryId(milk);
  EXPECT_TRUE(form->ready());
  form->setScope("full");  // back to everything: the category is kept, not sent
  EXPECT_EQ(json::write(form->request().to_json()), R"({"category_id":null,"note":null,"org_ingredient_ids":null})");
  form->setScope("category");
  EXPECT_EQ(form->categoryId(), milk);
  EXPECT_NE(json::write(form->request().to_json()).find(milk.toStdString()), std::string::npos);

  form->setScope("items");
  EXPECT_FALSE(form->ready());
  const int offered = form->addable().size();
  form->addItem(ing("oat"));
  form->addItem(ing("oat"));  // once only
  form->addItem("gone-from-the-catalogue");
  ASSERT_EQ(form->items().size(), 2);
  EXPECT_EQ(form->items().at(0).toMap().value("name").toString(), "Oat Milk");
  EXPECT_EQ(form->items().at(1).toMap().value("name").toString(), "gone-from-the-catalogue");
  EXPECT_EQ(form->addable().size(), offered - 1);  // never offers what is picked
  form->removeItem("gone-from-the-catalogue");
  form->removeItem(ing("oat"));
  EXPECT_FALSE(form->ready());
  form->addItem(ing("oat"));
  form->addItem(ing("sugar"));

  bool started = false;
  QObject::connect(form.get(), &StartCountModel::started, [&] { started = true; });
  form->start();
  w.settle();
  ASSERT_TRUE(started);
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back(), std::make_pair(NoticeKind::Success, std::string("Started")));
  std::string sent;
  for (const auto& r : w.transport->sent)
    if (r.method == "POST" && r.path.starts_with("/stocktakes/branches/")) sent = r.body;
  EXPECT_NE(sent.find(R"("category_id":null)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("org_ingredient_ids":[")"), std::string::npos) << sent;
  std::string open_id;
  for (const auto& r : w.db->table("stocktakes").view())
    if (mock::text_of(r, "branch_id") == mock::SeedIds::zamalek() && mock::text_of(r, "status") == "in_progress")
      open_id = mock::text_of(r, "id").value_or("");
  ASSERT_FALSE(open_id.empty());
  int items = 0;
  for (const auto& r : w.db->table("stocktake_items").view()) items += mock::text_of(r, "stocktake_id") == open_id;
  EXPECT_EQ(items, 2);
  // The branch now has an open count: a second start is refused and reported.
  form->start();
  w.settle();
  EXPECT_TRUE(w.notices->any_error());
}

TEST(Exports, TheStockWorkbooksHoldTheShownRows) {
  StockWorld w;
  // A note that a spreadsheet would run as a formula.
  mock::Json patch = mock::Json::object();
  patch.add("note", "=HYPERLINK(\"http://x.example\")");
  w.db->table("stocktakes").update(mock::InvIds::stocktake("zamalek-1004"), patch);

  auto waste = w.make<WasteModel>();
  const ExcelConfig wb = waste->workbook();
  EXPECT_EQ(wb.file_base_name, "Palvo-Waste");
  ASSERT_EQ(wb.sheets.size(), 1u);
  EXPECT_EQ(wb.sheets[0].columns.size(), 12u);
  EXPECT_EQ(static_cast<int>(wb.sheets[0].row_count()), waste->rows()->count());
  bool latte = false;
  for (const auto& row : wb.sheets[0].raw_rows) {
    if (row[8] == LooseValue(std::string("Latte")) && row[2] == LooseValue(std::string("House Blend Beans"))) {
      latte = true;
      EXPECT_EQ(row[10], LooseValue(std::string("Counter 1")));
      EXPECT_EQ(row[3], LooseValue(36.0));  // the quantity without its sign
    }
  }
  EXPECT_TRUE(latte);

  auto ingredients = w.make<IngredientsModel>();
  EXPECT_EQ(ingredients->workbook().sheets[0].columns.size(), 8u);  // with a branch: stock, par and status
  ingredients->setFilter("low");
  EXPECT_EQ(static_cast<int>(ingredients->workbook().sheets[0].row_count()), ingredients->rows()->count());
  auto catalogue = w.make<IngredientsModel>("");
  EXPECT_EQ(catalogue->workbook().sheets[0].columns.size(), 5u);
  EXPECT_EQ(catalogue->workbook().sheets[0].row_count(), 26u);

  auto counts = w.make<StocktakesModel>();
  EXPECT_FALSE(counts->firstRun());  // Zamalek has finished counts
  EXPECT_TRUE(w.make<StocktakesModel>(mock::SeedIds::heliopolis())->firstRun());
  EXPECT_FALSE(w.make<StocktakesModel>(mock::SeedIds::new_cairo())->firstRun());  // a count is open
  const ExcelConfig cb = counts->workbook();
  for (const auto& row : cb.sheets[0].raw_rows)  // the history only: no open count
    EXPECT_NE(row[3], LooseValue(std::string("In progress")));
  EXPECT_EQ(cb.file_base_name, "Palvo-Stocktakes");
  EXPECT_EQ(cb.sheets[0].columns.size(), 6u);
  const DashExporter exporter(nullptr, nullptr, w.c->read(formatProvider), w.c->read(tProvider));
  const WorkbookSpec spec = exporter.workbook_spec(cb);
  bool seen = false;
  for (const auto& row : spec.sheets.at(0).rows) {
    const auto* note = std::get_if<std::string>(&row.at(5));
    if (note && note->find("HYPERLINK") != std::string::npos) seen = true;  // a text cell, never a formula
    EXPECT_FALSE(std::holds_alternative<ExcelFormula>(row.at(5)));
  }
  EXPECT_TRUE(seen);

  // Nothing listed: nothing is written, and the page says so.
  auto empty = w.make<WasteModel>(mock::SeedIds::heliopolis());
  ASSERT_EQ(empty->rows()->count(), 0);
  empty->exportExcel();
  w.settle();
  EXPECT_FALSE(empty->exporting());
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back().second, "Nothing to export");
}

// The lists exported page by page: a refused page read ends the export with
// the screen's words for the refusal and writes nothing (a read stopped at the
// row limit is told as every screen tells it, in the limit's own words).
TEST(Exports, AWholeListExportTellsAFailedReadAndEnds) {
  struct Case {
    const char* name;
    const char* list_path;
    std::function<std::unique_ptr<ScreenModel>(StockWorld&)> make;
  };
  const std::vector<Case> cases = {
      {"waste", "/waste", [](StockWorld& w) -> std::unique_ptr<ScreenModel> { return w.make<WasteModel>(); }},
      {"transfers", "/transfers",
       [](StockWorld& w) -> std::unique_ptr<ScreenModel> { return w.make<TransfersModel>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StockWorld w({"inventory.read", "inventory.waste.read", "inventory.transfers.read"});
    const auto screen = c.make(w);
    const size_t notices = w.notices->seen.size();
    const size_t sent = w.transport->sent.size();
    w.transport->fail_once = c.list_path;
    ASSERT_TRUE(QMetaObject::invokeMethod(screen.get(), "exportExcel"));
    w.settle();
    EXPECT_FALSE(screen->property("exporting").toBool());
    ASSERT_EQ(w.transport->sent.size(), sent + 1);  // the refused first page, nothing after it
    ASSERT_EQ(w.notices->seen.size(), notices + 1);  // no workbook is announced
    EXPECT_EQ(w.notices->seen.back().first, NoticeKind::Error);
    const auto refused = std::make_exception_ptr(ApiException(403, std::nullopt, "Not allowed"));
    EXPECT_EQ(w.notices->seen.back().second, screen->error_text(refused).toStdString());
  }
}

void make_warehouse(testing::StockWorld& w, const std::string& branch) {
  mock::Json patch = mock::Json::object();
  patch.add("kind", "warehouse");
  w.db->table("branches").update(branch, patch);
}

TEST(Replenish, TicksAndQuantitiesFollowTheSuggestionsUntilEdited) {
  testing::StockWorld w(kTransferCaps);
  make_warehouse(w, mock::SeedIds::maadi());
  auto r = w.make<ReplenishModel>(mock::SeedIds::maadi());
  EXPECT_TRUE(r->isWarehouse());
  EXPECT_EQ(r->branches().size(), 3);  // several branches: nothing chosen, nothing read
  EXPECT_EQ(r->state(), "");
  EXPECT_EQ(r->lineCount(), 0);
  r->setDestinationId(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  ASSERT_EQ(r->state(), "ready");
  const QVariantList rows = r->rows();
  ASSERT_GE(rows.size(), 3);
  int suggested = 0;
  QString ticked, unticked;
  for (const auto& v : rows) {
    const QVariantMap m = v.toMap();
    EXPECT_EQ(m.value("ticked").toBool(), !m.value("quantity").toString().isEmpty()) << m.value("name").toString().toStdString();
    if (m.value("ticked").toBool()) {
      ++suggested;
      if (ticked.isEmpty()) ticked = m.value("id").toString();
    } else if (unticked.isEmpty()) {
      unticked = m.value("id").toString();
    }
  }
  ASSERT_GE(suggested, 2);
  ASSERT_FALSE(unticked.isEmpty());  // matcha: Maadi keeps none to spare
  EXPECT_EQ(r->lineCount(), suggested);
  r->setTicked(unticked, true);  // ticked without a quantity: no line
  EXPECT_EQ(r->lineCount(), suggested);
  r->setQuantity(ticked, "0");
  EXPECT_EQ(r->lineCount(), suggested - 1);
  r->setQuantity(ticked, "abc");
  EXPECT_EQ(r->lineCount(), suggested - 1);
  r->setQuantity(ticked, "2.5");
  EXPECT_EQ(r->lineCount(), suggested);
  // The lines follow the service's order whatever was ticked first.
  QStringList order, expected;
  for (const auto& v : r->lines()) order << v.toMap().value("org_ingredient_id").toString();
  for (const auto& v : r->rows())
    if (order.contains(v.toMap().value("id").toString())) expected << v.toMap().value("id").toString();
  EXPECT_EQ(order, expected);
  EXPECT_EQ(r->lines().at(order.indexOf(ticked)).toMap().value("quantity").toString(), "2.5");

  // A refetch after an edit keeps the edits; another branch and back refills.
  w.c->read(realtimeBusProvider)->invalidate({"/inventory"});
  w.settle();
  EXPECT_EQ(r->lines().at(order.indexOf(ticked)).toMap().value("quantity").toString(), "2.5");
  r->setDestinationId(QString::fromStdString(mock::SeedIds::new_cairo()));
  w.settle();
  r->setDestinationId(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  EXPECT_EQ(r->lineCount(), suggested);
  for (const auto& v : r->rows()) {
    if (v.toMap().value("id").toString() == unticked) {
      EXPECT_FALSE(v.toMap().value("ticked").toBool());
    }
  }

  // The review opens the transfer dialog with these lines.
  auto form = w.make<TransferDialogModel>(mock::SeedIds::maadi());
  form->start(QString::fromStdString(mock::SeedIds::maadi()), r->destinationId(), r->lines());
  w.settle();
  EXPECT_FALSE(form->request());  // the warehouse sends
  EXPECT_EQ(form->destinationId(), r->destinationId());
  EXPECT_EQ(form->lines().size(), suggested);
  EXPECT_TRUE(form->canSave());
}

TEST(Replenish, OneBranchToSupplyIsChosenAtOnce) {
  testing::StockWorld w(kTransferCaps);
  for (const auto& b : {mock::SeedIds::maadi(), mock::SeedIds::new_cairo(), mock::SeedIds::heliopolis()})
    make_warehouse(w, b);
  auto r = w.make<ReplenishModel>(mock::SeedIds::maadi());
  ASSERT_EQ(r->branches().size(), 1);
  EXPECT_EQ(r->destinationId().toStdString(), mock::SeedIds::zamalek());
  EXPECT_EQ(r->state(), "ready");
  auto plain = w.make<ReplenishModel>(mock::SeedIds::zamalek());
  EXPECT_FALSE(plain->isWarehouse());
}

// Pointing at the review reads ahead what the transfer dialog opens on: the
// warehouse's stock and the user's permissions at the chosen branch.
TEST(Replenish, IntentOnTheReviewReadsTheWarehouseStockAndTheDestinationsPermissions) {
  testing::StockWorld w(kTransferCaps);
  make_warehouse(w, mock::SeedIds::maadi());
  auto r = w.make<ReplenishModel>(mock::SeedIds::maadi());
  r->setDestinationId(QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  const auto reads_of = [&](const std::string& path) {
    int n = 0;
    for (const auto& s : w.transport->sent) n += s.path.rfind(path, 0) == 0;
    return n;
  };
  // The warehouse's own permissions are already read; the destination's are not.
  const std::string stock = "/inventory/branches/" + mock::SeedIds::maadi() + "/stock";
  const int permissions = reads_of("/authz/me");
  const int stock_reads = reads_of(stock);
  r->warmReview();
  w.settle();
  EXPECT_EQ(reads_of("/authz/me"), permissions + 1);
  EXPECT_EQ(reads_of(stock), stock_reads + 1);
}

// Restocking starts at the warehouse, so the permissions there decide, not
// the organisation's: a manager of another branch is not offered it.
TEST(Replenish, OfferedOnlyWhereTheUserMayStartATransferAtTheWarehouse) {
  const struct {
    mock::Persona persona;
    bool may;
  } cases[] = {{mock::Persona::owner, true}, {mock::Persona::manager, false}};
  for (const auto& c : cases) {
    testing::StockWorld w(kTransferCaps, c.persona);
    make_warehouse(w, mock::SeedIds::maadi());
    auto r = w.make<ReplenishModel>(mock::SeedIds::maadi());
    EXPECT_TRUE(r->isWarehouse());
    EXPECT_EQ(r->mayCreateHere(), c.may) << mock::persona_name(c.persona);
  }
}

// The e-mail and the phone are a supplier's own words: whatever is typed
// (a short number, an address of a shape no rule knows) is stored as typed,
// without the spaces around it.
TEST(Suppliers, AnEmailOrPhoneIsStoredAsTyped) {
  const struct {
    const char* email;
    const char* phone;
    const char* stored_email;
    const char* stored_phone;
  } cases[] = {
      {"", "19123", nullptr, "19123"},
      {"orders@dairy", "", "orders@dairy", nullptr},
      {"orders at dairy dot com", "ext. 12", "orders at dairy dot com", "ext. 12"},
      {"a@b@dairy.com", "0100", "a@b@dairy.com", "0100"},
      {" orders@dairy.com ", " 0100 123 4567 ", "orders@dairy.com", "0100 123 4567"},
      {"", "+20 100 123 4567", nullptr, "+20 100 123 4567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " | " + c.phone);
    testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.suppliers.create"});
    auto form = w.make<SupplierDialogModel>();
    form->setSupplierId("");
    form->setName("Delta Dairy");
    form->setEmail(QString::fromUtf8(c.email));
    form->setPhone(QString::fromUtf8(c.phone));
    EXPECT_TRUE(form->canSave());
    form->save();
    w.settle();
    const mock::Row* stored = w.db->table("suppliers").first_where(
        [](const mock::Row& r) { return mock::text_of(r, "name") == std::string("Delta Dairy"); });
    ASSERT_NE(stored, nullptr);
    const auto text = [&](const char* key) { return mock::text_of(*stored, key); };
    EXPECT_EQ(text("email"), c.stored_email ? std::optional<std::string>(c.stored_email) : std::nullopt);
    EXPECT_EQ(text("phone"), c.stored_phone ? std::optional<std::string>(c.stored_phone) : std::nullopt);
  }
}

TEST(Suppliers, CreateEditAndDeleteASupplier) {
  testing::StockWorld w({"inventory.read", "purchasing.suppliers.read", "purchasing.suppliers.create",
                         "purchasing.suppliers.edit", "purchasing.suppliers.delete"});
  auto list = w.make<SuppliersModel>();
  const int seeded = list->rows()->count();
  ASSERT_GT(seeded, 0);
  auto form = w.make<SupplierDialogModel>();
  form->setSupplierId("");
  form->setName("   ");
  EXPECT_FALSE(form->canSave());  // a name is needed
  form->setName("  Delta Dairy ");
  form->setContact("Hany");
  form->setPhone("  ");
  ASSERT_TRUE(form->canSave());
  form->save();
  w.settle();
  ASSERT_EQ(list->rows()->count(), seeded + 1);
  std::string id;
  for (const auto& r : w.db->table("suppliers").view())
    if (mock::text_of(r, "name") == "Delta Dairy") id = mock::text_of(r, "id").value_or("");
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(mock::member(*w.db->table("suppliers").find(id), "phone")->is_null());

  // Editing fills the form from the list; while nothing is typed, a change
  // made elsewhere fills it again; after one keystroke it no longer does.
  form->setSupplierId(QString::fromStdString(id));
  EXPECT_EQ(form->contact().toStdString(), "Hany");
  const auto elsewhere = [&](const char* contact) {
    mock::Json patch = mock::Json::object();
    patch.add("contact_name", contact);
    patch.add("updated_at", std::string("2026-12-0") + contact[0] + "T10:00:00Z");
    w.db->table("suppliers").update(id, patch);
    w.c->read(realtimeBusProvider)->invalidate({"/purchasing"});
    w.settle();
  };
  elsewhere("3 Mona");
  EXPECT_EQ(form->contact().toStdString(), "3 Mona");
  form->setPhone("0100 123 4567");
  elsewhere("4 Sara");
  EXPECT_EQ(form->contact().toStdString(), "3 Mona");
  EXPECT_EQ(form->phone().toStdString(), "0100 123 4567");
  form->setContact("");
  form->setActive(false);
  // The contact saved elsewhere after the form was filled holds the save
  // back; the person's own changes stay in the form, and go on a second press.
  form->save();
  w.settle();
  EXPECT_EQ(form->changedElsewhere().toStdString(),
            "Someone else saved this supplier after you opened it (Contact changed). The fields you left alone now show "
            "what they saved; press Save again to save your changes.");
  EXPECT_EQ(mock::text_of(*w.db->table("suppliers").find(id), "contact_name"), std::optional<std::string>("4 Sara"));
  EXPECT_EQ(form->contact().toStdString(), "");
  form->save();
  w.settle();
  EXPECT_TRUE(form->changedElsewhere().isEmpty());
  const auto* row = w.db->table("suppliers").find(id);
  EXPECT_TRUE(mock::member(*row, "contact_name")->is_null());
  EXPECT_FALSE(mock::member(*row, "is_active")->as_bool());

  list->remove(QString::fromStdString(id));
  w.settle();
  EXPECT_EQ(list->rows()->count(), seeded);
}

}  // namespace
}  // namespace palvo::app::inventory

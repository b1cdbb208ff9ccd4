// The price matrix model: cell resolution through the branch and channel
// levels, drafts and changes, typed prices read exactly, the request planned
// for a cell, and the save's queue of at most four requests at once.
#include "menu_harness.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog_menu/pricing_model.h"
#include "pricing/pricing_page_model.h"

#include <QSignalSpy>

#include <algorithm>
#include <set>
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/listmem/list_memory.h"

#include <gtest/gtest.h>

namespace palvo::app::menu {
namespace {

using testing::MenuHarness;

// PricingPageTest derives from this fixture, so the suite setup runs once for either suite. The
// is_initialized guard turns the second run into a no-op, because the bridge belongs to the
// process and not to a suite.
class PricingModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  }
};

// A column without a channel stands for the branch's own level. Its cell key ends in "in_store",
// and its writes go out with scope "branch" and a null channel.
const PricingColumn kDefault{};
const PricingColumn kOutside{std::string("outside")};

// Builds a size with a catalogue price of 1000 piastres. An OverridePair is availability first,
// then price, and an empty optional means the level says nothing. Each known channel gets an empty
// pair before "outside" is set, so a test describes just the two levels it is about.
PricingTarget target(OverridePair branch, OverridePair outside = {}) {
  PricingTarget t;
  t.target_type = "menu_item_size";
  t.target_id = "s1";
  t.catalog_price = 1000;
  t.effective_price = 1000;
  t.branch_override = branch;
  for (const auto& c : pricing_channels()) t.channel_overrides[c] = {};
  t.channel_overrides["outside"] = outside;
  return t;
}

TEST_F(PricingModelTest, CellsInheritThroughTheBranchLevel) {
  // The branch price 1500 stands over the catalogue's 1000, and every column must resolve to it.
  // The flags tell where it came from: price_set in the branch's own column, from_branch in the
  // channel columns, which hold no price themselves.
  const auto branch_price = target({std::nullopt, 1500});
  for (const auto& c : pricing_columns()) {
    const ResolvedCell r = branch_price.resolve(c);
    EXPECT_EQ(r.price, 1500) << pricing_col_id(c);
    EXPECT_EQ(r.price_set, !c.channel.has_value());
    EXPECT_EQ(r.from_branch, c.channel.has_value());
  }
  // The channel is hidden by its own override while the branch still sells the size, so
  // parent_available stays true and the cell counts as overridden.
  const ResolvedCell hidden_channel = target({}, {false, std::nullopt}).resolve(kOutside);
  EXPECT_FALSE(hidden_channel.available);
  EXPECT_TRUE(hidden_channel.parent_available);
  EXPECT_TRUE(hidden_channel.overridden);
  // Here the branch hides the size and the channel says nothing. The cell is just as unavailable
  // as the one above, but it inherits that state, so overridden must be false. plan_cell needs
  // this difference to choose between DELETE and PUT.
  const ResolvedCell hidden_branch = target({false, std::nullopt}).resolve(kOutside);
  EXPECT_FALSE(hidden_branch.available);
  EXPECT_FALSE(hidden_branch.parent_available);
  EXPECT_FALSE(hidden_branch.overridden);
  EXPECT_EQ(pricing_cell_key(kOutside, "s1"), "s1|channel:outside");
  EXPECT_EQ(pricing_col_key(kDefault), "menu.pricing.col_in_store");
}

TEST_F(PricingModelTest, DraftsCompareAsTextsAndPricesReadExactly) {
  // 1250 piastres become the draft text "12.5", without a trailing zero. Dirtiness compares
  // trimmed text and not amounts: " 12.5 " is unchanged, while "12.50" counts as a change although
  // it reads as the same 1250.
  const ResolvedCell stored = target({std::nullopt, 1250}).resolve(kDefault);
  EXPECT_EQ(pristine_draft(stored).price, "12.5");
  EXPECT_FALSE(is_dirty_cell(CellDraft{true, " 12.5 "}, stored));
  EXPECT_TRUE(is_dirty_cell(CellDraft{true, "12.50"}, stored));
  EXPECT_TRUE(is_dirty_cell(CellDraft{false, "12.5"}, stored));
  // Empty text is valid and means no price of its own, which differs from an invalid text that
  // also gives no piastres. 1.15 and 19.99 guard the rounding: times 100 in a double they fall
  // just under 115 and 1999, so cutting off the fraction would lose a piastre. "0.005" is half a
  // piastre and rounds up to 1. The twenty-digit number does not fit an int64 and has to be
  // refused, not wrapped.
  const struct {
    const char* text;
    bool valid;
    std::optional<int64_t> piastres;
  } cases[] = {{"", true, std::nullopt},     {" 0 ", true, 0},       {"12.5", true, 1250},
               {"12,5", false, std::nullopt},         {"1.15", true, 115},    {"19.99", true, 1999},
               {"0.005", true, 1},            {"-1", false, std::nullopt},  {".", false, std::nullopt},
               {"-", false, std::nullopt},   {"abc", false, std::nullopt}, {"1.2.3", false, std::nullopt},
               // The number the price starts with; a start that leaves a digit after it is no price.
               {"4a2", false, std::nullopt}, {"1e3", true, 100000}, {"12.5 EGP", true, 1250},
               {"99999999999999999999", false, std::nullopt}};
  for (const auto& c : cases) {
    const TypedPrice p = typed_price(c.text);
    EXPECT_EQ(p.valid, c.valid) << c.text;
    EXPECT_EQ(p.piastres, c.piastres) << c.text;
  }
  // Trailing zeros go but a zero that holds a place stays: 1250 gives "12.5" and 1200 gives "12",
  // while 1205 keeps "12.05" and 5 keeps "0.05".
  for (const auto& [p, text] : std::vector<std::pair<int64_t, std::string>>{{1205, "12.05"}, {1250, "12.5"}, {1200, "12"}, {5, "0.05"}}) {
    EXPECT_EQ(price_placeholder(p), text);
  }
}

TEST_F(PricingModelTest, PlansForEachKindOfChange) {
  // A cell goes back to its inherited state by DELETE, so clearing a cell with no stored override
  // plans nothing. Showing a channel again is a DELETE while the branch is available, but under a
  // hidden branch that would leave it hidden, so an explicit is_available true is PUT. A PUT
  // carries null for the part that stays inherited, and an invalid price plans nothing.
  const struct {
    const char* name;
    PricingTarget t;
    PricingColumn column;
    CellDraft draft;
    bool cleared;
    const char* plan;  // "" for nothing
  } cases[] = {
      {"cleared override", target({std::nullopt, 1500}), kDefault, {true, ""}, true,
       R"(DELETE {"branch_id":"b1","channel":null,"is_available":null,"price":null,"scope":"branch","target_id":"s1","target_type":"menu_item_size"})"},
      {"cleared nothing", target({}), kDefault, {true, ""}, true, ""},
      {"channel shown again", target({}, {false, std::nullopt}), kOutside, {true, ""}, false,
       R"(DELETE {"branch_id":"b1","channel":"outside","is_available":null,"price":null,"scope":"branch_channel","target_id":"s1","target_type":"menu_item_size"})"},
      {"shown under a hidden branch", target({false, std::nullopt}), kOutside, {true, ""}, false,
       R"(PUT {"branch_id":"b1","channel":"outside","is_available":true,"price":null,"scope":"branch_channel","target_id":"s1","target_type":"menu_item_size"})"},
      {"hidden", target({}), kDefault, {false, ""}, false,
       R"(PUT {"branch_id":"b1","channel":null,"is_available":false,"price":null,"scope":"branch","target_id":"s1","target_type":"menu_item_size"})"},
      {"priced", target({}), kOutside, {true, "12.50"}, false,
       R"(PUT {"branch_id":"b1","channel":"outside","is_available":null,"price":1250,"scope":"branch_channel","target_id":"s1","target_type":"menu_item_size"})"},
      {"invalid", target({}), kDefault, {true, "-3"}, false, ""},
  };
  for (const auto& c : cases) {
    // The stored state is resolved from the same target and column as the draft. A plan is the
    // difference between the two, so a mismatch here would test a change no user could make.
    PendingCell cell{pricing_cell_key(c.column, "s1"), c.column, c.t, c.draft, c.t.resolve(c.column), "Latte", c.cleared};
    const auto plan = plan_cell(cell, "b1");
    // The plan is compared as text, method first and then the written JSON. The expected strings
    // list their keys alphabetically and spell out nulls, so a change in how the request is
    // written shows up here too.
    const std::string shown = plan ? std::string(plan->is_put ? "PUT " : "DELETE ") + json::write(plan->request.to_json()) : "";
    EXPECT_EQ(shown, c.plan) << c.name;
  }
}

TEST_F(PricingModelTest, PendingCellsAndTheFirstInvalidRow) {
  PricingTarget a = target({});
  PricingTarget b = target({});
  // The second target needs its own id, because drafts are found by cell key and the key starts
  // with the target's id.
  b.target_id = "s2";
  // The map holds drafts for both targets at once, as the page's does. An available cell with
  // empty text equals a target without overrides, so the first entry must not come out as pending.
  const std::map<std::string, CellDraft> drafts = {{"s1|in_store", {true, ""}},          // equals the stored cell
                                                   {"s1|channel:pickup", {true, "x"}},   // invalid
                                                   {"s2|in_store", {true, "-1"}}};       // invalid
  // With just the first target passed in, the draft for s2 is left out, and of the two drafts for
  // s1 the unchanged one is dropped. An invalid draft is still pending: it has to be reported, not
  // lost.
  const auto first = collect_pending({a}, "Latte", drafts, {});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].key, "s1|channel:pickup");
  auto all = first;
  for (auto& p : collect_pending({b}, "Mocha", drafts, {})) all.push_back(p);
  // Both remaining cells are invalid, so the order in which they were collected decides: Latte was
  // collected before Mocha.
  EXPECT_EQ(first_invalid_label(all), "Latte");
}

TEST_F(PricingModelTest, SizesOfAnItemInheritTheLowestActivePrice) {
  // The sizes are listed out of their sort order, one of them is inactive, and the branch carries
  // overrides at both levels, including a channel named "elsewhere" that is not one of the pricing
  // channels.
  const auto studio = api::StudioAggregate::from_json(json::parse(R"({
    "availability":{"org_active":true,"branches":[{"branch_id":"b1","sizes":[{"size_id":"s-l","price":2500}],
      "channels":[{"channel":"outside","sizes":[{"size_id":"s-s","is_available":false}]},
                  {"channel":"elsewhere","sizes":[{"size_id":"s-s","price":1}]}]}]},
    "catalog_revision":1,"id":"i1","is_active":true,"modifier_groups":[],"name":"Latte","name_translations":{},"options":[],"org_id":"o1","recipe_steps":[],
    "sizes":[{"id":"s-l","label":"Large","price":2400,"is_active":true,"sort":2,"cost_incomplete":false,"recipe":[]},
             {"id":"s-s","label":"Small","price":1800,"is_active":true,"sort":0,"cost_incomplete":false,"recipe":[]},
             {"id":"s-x","label":"Kids","price":900,"is_active":false,"sort":1,"cost_incomplete":false,"recipe":[]}]})").value());
  const auto rows = size_targets(studio, "b1");
  ASSERT_EQ(rows.size(), 3u);
  // Rows follow the sort field and not the order of the JSON: s-s has 0, s-x has 1 and s-l has 2,
  // although s-l is listed first.
  EXPECT_EQ(rows[0].first.id, "s-s");
  // The active prices are 2400 and 1800, so the inactive size inherits 1800. Its own 900 takes no
  // part in the minimum but is still kept as its catalogue price.
  EXPECT_EQ(rows[1].second.effective_price, 1800);  // the inactive size: lowest active price
  EXPECT_EQ(rows[1].second.catalog_price, 900);
  EXPECT_EQ(rows[2].second.resolve(kDefault).price, 2500);
  EXPECT_FALSE(rows[0].second.resolve(kOutside).available);
  // An override for an unknown channel is dropped while the targets are built, so its price of 1
  // can't reach a column.
  EXPECT_EQ(rows[0].second.channel_overrides.count("elsewhere"), 0u);
  // A branch that the aggregate does not list gives rows with an empty override pair, not an empty
  // list and not the overrides of b1.
  EXPECT_TRUE(size_targets(studio, "other")[0].second.branch_override == OverridePair{});
}

// Every request goes out at once; a failed cell keeps its error, the others succeed.
TEST_F(PricingModelTest, SavesEveryCellAtOnceAndReportsEachCell) {
  MenuHarness h;
  std::vector<std::optional<CellPlan>> plans;
  // Seven cells with different targets, s0 to s6, and prices from 1 to 7. None of the targets has
  // a stored override, so each draft is a real change and yields a request.
  for (int i = 0; i < 7; ++i) {
    PendingCell cell{"k", kDefault, target({}), CellDraft{true, std::to_string(i + 1)}, target({}).resolve(kDefault), "x", false};
    cell.target.target_id = "s" + std::to_string(i);
    plans.push_back(plan_cell(cell, "b1"));
  }
  // The empty plan goes in at index 2, behind the request that will fail. Request 1 is therefore
  // still plan 1, while the requests after it sit one place later among the plans.
  plans.insert(plans.begin() + 2, std::nullopt);  // a cell that needs no request
  auto done = send_price_plans(h.c->read(apiProvider), plans);
  h.settle();
  // After a single settle the seven requests are waiting together, though none has been answered:
  // no request waits for an earlier one to finish.
  ASSERT_EQ(h.t->pending.size(), 7u);
  for (size_t answered = 0; answered < 7; ++answered) {
    // The future must stay open until the last answer, also after the second request has failed. A
    // failure neither ends the batch early nor holds back the others.
    EXPECT_FALSE(done.is_ready()) << answered;
    auto& p = h.t->pending[answered];
    if (answered == 1) {
      p.fail(std::make_exception_ptr(testing::server_error("Nope")));
    } else {
      p.complete(ApiResponse{200, {}, R"({"id":"o","scope":"branch","target_id":"s","target_type":"menu_item_size"})"});
    }
    h.settle();
  }
  ASSERT_TRUE(done.is_ready());
  const auto outcomes = done.get();
  // Eight plans give eight outcomes, although seven requests were sent. An outcome with a value is
  // an error, so the empty plan's slot stays empty like those that succeeded, and the caller can
  // match outcomes to cells by index.
  ASSERT_EQ(outcomes.size(), 8u);
  // Outcomes keep the plans' order: the failed request was the second plan.
  for (size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i].has_value(), i == 1) << i;
  // Still seven after the failure: the refused write is not sent a second time.
  EXPECT_EQ(h.t->sent.size(), 7u);
  // Nothing to send at all completes at once.
  auto none = send_price_plans(h.c->read(apiProvider), {std::nullopt});
  EXPECT_TRUE(none.is_ready());
}

}  // namespace
}  // namespace palvo::app::menu

namespace palvo::app::menu {
namespace {

// One item on a single page. Its base price is not what the cells show; those come from the sizes
// read when the item is opened.
constexpr const char* kCatalogPage = R"({"data":[{"id":"i1","name":"Latte","name_translations":{"ar":"لاتيه"},
  "base_price":1800,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","description_translations":{},
  "is_active":true,"org_id":"o1","sku_costs":[]}],"page":1,"per_page":24,"total":1,"total_pages":1})";
// Size s-l has a branch price of 2500 over its catalogue 2400, while s-s has no override. One
// fixture thus covers a cell with a stored price and cells that show an inherited one.
constexpr const char* kStudio = R"({"availability":{"org_active":true,"branches":[{"branch_id":"b1","sizes":[{"size_id":"s-l","price":2500}],"channels":[]}]},
  "catalog_revision":1,"id":"i1","is_active":true,"modifier_groups":[],"name":"Latte","name_translations":{},"options":[],
  "org_id":"o1","recipe_steps":[],
  "sizes":[{"id":"s-s","label":"Small","price":1800,"is_active":true,"sort":0,"cost_incomplete":false,"recipe":[]},
           {"id":"s-l","label":"Large","price":2400,"is_active":true,"sort":1,"cost_incomplete":false,"recipe":[]}]})";

// Reads from fixtures; the override writes whose target is in `refuse` fail.
struct PricingService {
  // Entries are "target|channel" with the bare channel name, such as "s-s|pickup". This is not the
  // page's cell key, which reads "s-s|channel:pickup". The part after the bar is empty for the
  // branch's own column.
  std::set<std::string> refuse;
  // Reads of the catalogue page or of an item's sizes fail while set.
  bool catalog_down = false, studio_down = false;
  // The answers hold a pointer to this service and read its fields when a request arrives. A test
  // can therefore change refuse or the down flags after installing, but the service must live as
  // long as requests can come in.
  void install(MenuHarness& h) {
    // Enough answers for every read the page keeps (both tabs' lists and the
    // add-on overrides) through the cache's retries.
    for (int i = 0; i < 1000; ++i) {
      h.t->script.push_back([this](const ApiRequest& r) {
        auto ok = [](std::string body) { return Future<ApiResponse>::ready(ApiResponse{200, {}, std::move(body)}); };
        auto down = [] { return Future<ApiResponse>::failed_with(testing::server_error("Down")); };
        if (r.method == "GET" && r.path == "/costing/catalog") return catalog_down ? down() : ok(kCatalogPage);
        if (r.method == "GET" && r.path.find("/studio") != std::string::npos) return studio_down ? down() : ok(kStudio);
        // The add-on tab's page, read beside the items tab.
        if (r.method == "GET" && r.path == "/addon-items/catalog")
          return ok(R"({"data":[],"page":1,"per_page":24,"total":0,"total_pages":0})");
        // The other lists, overrides among them, are empty arrays. This line has to come after the
        // paged reads above it, which need an object with a data field.
        if (r.method == "GET") return ok("[]");
        const std::string target = r.body && r.body->find("target_id") ? r.body->find("target_id")->text() : "";
        // The branch's own column sends a JSON null as its channel. The is_string check turns that
        // into an empty text, so that it can be matched in refuse.
        const std::string channel = r.body && r.body->find("channel") && r.body->find("channel")->is_string()
                                        ? r.body->find("channel")->text()
                                        : "";
        if (refuse.contains(target + "|" + channel)) {
          return Future<ApiResponse>::failed_with(testing::server_error("Refused"));
        }
        return ok(R"({"id":"p","scope":"branch","target_id":"x","target_type":"menu_item_size"})");
      });
    }
  }
};

class PricingPageTest : public PricingModelTest {
 protected:
  MenuHarness h;
  PricingService service;
  // Gives a page with the item opened. The service is installed before attach because attaching
  // starts the reads. The first settle brings the item's row, toggle then asks for its sizes, and
  // the second settle brings the size rows; without those there would be no cells to look up.
  std::unique_ptr<PricingPageModel> open_latte() {
    service.install(h);
    auto m = std::make_unique<PricingPageModel>();
    m->setOrgId("o1");
    m->setBranchId("b1");
    m->attach(h.c);
    h.settle();
    m->toggle("i1");
    h.settle();
    return m;
  }
  // Searches the rows for a cell by its key. An unknown key gives an empty map, whose values read
  // as empty text, false or 0, so a check for an empty value does not prove that the cell exists.
  static QVariantMap cell(const PricingPageModel& m, const QString& key) {
    for (const auto& row : m.rows()) {
      for (const auto& c : row.toMap().value("cells").toList()) {
        if (c.toMap().value("key") == key) return c.toMap();
      }
    }
    return {};
  }
};

TEST_F(PricingPageTest, TypingTheStoredValueBackLeavesNoDraft) {
  auto m = open_latte();
  ASSERT_EQ(m->rows().size(), 3);  // the item and its two sizes
  // This is the branch price of 2500 piastres and not the catalogue's 2400, shown as the box's own
  // text.
  EXPECT_EQ(cell(*m, "s-l|in_store").value("price").toString(), "25");
  m->setPrice("s-l|in_store", "26");
  EXPECT_EQ(m->dirtyCount(), 1);
  // Typing the stored text again removes the draft altogether, so the count goes back to 0 and
  // there is nothing left to save.
  m->setPrice("s-l|in_store", "25");
  EXPECT_EQ(m->dirtyCount(), 0);
  // No level overrides this cell, so its box has a placeholder: the catalogue price of 1800
  // piastres, written as "18".
  EXPECT_EQ(cell(*m, "s-s|channel:outside").value("placeholder").toString(), "18");
}

// Every cell of the matrix is a price box: a reader hears each by the item,
// the size and the column it prices, so no two read alike.
TEST_F(PricingPageTest, EveryCellIsNamedByItsItemSizeAndColumn) {
  auto m = open_latte();
  EXPECT_EQ(cell(*m, "s-l|in_store").value("spoken").toString(), "Latte, Large, In store");
  EXPECT_EQ(cell(*m, "s-s|channel:outside").value("spoken").toString(), "Latte, Small, Outside");
  std::set<QString> heard;
  int cells = 0;
  for (const auto& row : m->rows())
    for (const auto& c : row.toMap().value("cells").toList()) {
      ++cells;
      heard.insert(c.toMap().value("spoken").toString());
    }
  // Two sizes times five columns. The count is checked first, because a set as large as the number
  // of cells would also hold for a matrix with no cells.
  EXPECT_EQ(cells, 10);
  EXPECT_EQ(heard.size(), static_cast<size_t>(cells));
}

TEST_F(PricingPageTest, AFailedCellKeepsItsTypedValueAndShowsTheFailure) {
  // One of the three writes below is refused. The cells are chosen so that both sizes and both
  // kinds of change, price and availability, are part of the same save.
  service.refuse = {"s-s|pickup"};
  auto m = open_latte();
  QSignalSpy notices(h.notices.get(), &testing::NoticeRecorder::noticed);
  m->setPrice("s-s|channel:outside", "19");
  m->setPrice("s-s|channel:pickup", "21.5");
  m->setAvailable("s-l|channel:umbrella", false);
  m->save();
  h.settle();
  // The two stored cells have given up their drafts; the refused one keeps its draft, typed text
  // and error together, so another save would send that cell again.
  EXPECT_EQ(m->dirtyCount(), 1);
  const QVariantMap failed = cell(*m, "s-s|channel:pickup");
  EXPECT_EQ(failed.value("price").toString(), "21.5");
  EXPECT_FALSE(failed.value("error").toString().isEmpty());
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last().at(0).toInt(), testing::kError);
  EXPECT_TRUE(notices.last().at(1).toString().contains("2")) << notices.last().at(1).toString().toStdString();
  const auto writes = h.writes();
  ASSERT_EQ(writes.size(), 3u);
  // The writes come in the order of the matrix, so the first is the outside price: "19" goes out
  // as 1900 piastres.
  EXPECT_NE(writes[0].find(R"("price":1900)"), std::string::npos);
}

// Every cell is editable for whoever reaches the page, so its Save is sent
// for a user without "menu.items.edit" too: the service decides, and its
// refusal is said (before, the press did nothing).
TEST_F(PricingPageTest, WithoutTheRightToEditTheSaveIsSentAndItsRefusalSaid) {
  // The user holds the menu capabilities except the one for editing items. The override is placed
  // before the page is opened, so the model sees these rights from the start.
  MyAuthz a;
  a.user_id = "u1";
  for (const auto& c : testing::kAllMenuCaps)
    if (c != "menu.items.edit") a.capabilities.push_back(c);
  h.c->override_value(authzProvider, Authz::from(a));
  service.refuse = {"s-s|outside"};
  auto m = open_latte();
  // Guards the setup: if the user could edit after all, the rest would pass without testing the
  // case.
  ASSERT_FALSE(m->can("menu.items.edit"));
  QSignalSpy notices(h.notices.get(), &testing::NoticeRecorder::noticed);
  m->setPrice("s-s|channel:outside", "19");
  m->save();
  h.settle();
  ASSERT_EQ(h.writes().size(), 1u);
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last().at(0).toInt(), testing::kError);
  EXPECT_EQ(m->dirtyCount(), 1) << "the typed price stays for another try";
}

// The prices are stored even when the page is left before the answers come:
// the reads are refreshed and the closing message still shows.
TEST_F(PricingPageTest, ASaveFinishedAfterLeavingStillRefreshesAndReports) {
  // The page is opened with the normal answers first; the script is then replaced, so that just
  // the save has to wait.
  auto m = open_latte();
  // Every write waits until answered below.
  h.t->script.clear();
  std::vector<Promise<ApiResponse>> held;
  for (int i = 0; i < 40; ++i) {
    // Reads still get an answer at once, and a write parks its promise in held. The order of held
    // is the order in which the writes were sent, which the answers below rely on.
    h.t->script.push_back([&](const ApiRequest& r) {
      if (r.method == "GET") return Future<ApiResponse>::ready(ApiResponse{200, {}, "[]"});
      held.emplace_back();
      return held.back().future();
    });
  }
  QSignalSpy notices(h.notices.get(), &testing::NoticeRecorder::noticed);
  m->setPrice("s-s|channel:outside", "19");
  m->setPrice("s-s|channel:pickup", "21.5");
  m->save();
  h.settle();
  ASSERT_EQ(held.size(), 2u);
  // Cleared here, and the notices counted next, so that the checks at the end see just what
  // happens after the page is gone.
  h.invalidations.clear();
  const qsizetype before = notices.size();
  // The model is destroyed while both writes are open. What follows must not depend on it, so the
  // refresh and the notice have to come from something that outlives the page.
  m.reset();
  held[0].complete(ApiResponse{200, {}, R"({"id":"p","scope":"branch","target_id":"x","target_type":"menu_item_size"})"});
  held[1].fail(std::make_exception_ptr(testing::server_error("Refused")));
  h.settle();
  ASSERT_FALSE(h.invalidations.empty()) << "the override lists and studio records read again";
  // Exactly one closing notice for the batch, with the number stored and the service's own message
  // for the one that failed.
  ASSERT_EQ(notices.size(), before + 1);
  EXPECT_EQ(notices.last().at(0).toInt(), testing::kError);
  const QString text = notices.last().at(1).toString();
  EXPECT_TRUE(text.contains("1") && text.contains("Refused")) << text.toStdString();
}

TEST_F(PricingPageTest, AnInvalidPriceBlocksTheWholeSave) {
  auto m = open_latte();
  QSignalSpy notices(h.notices.get(), &testing::NoticeRecorder::noticed);
  // A good price beside a bad one: the good one must not be sent alone, and both drafts must
  // remain.
  m->setPrice("s-s|in_store", "20");
  m->setPrice("s-l|in_store", "99999999999999999999");
  m->save();
  h.settle();
  EXPECT_TRUE(h.writes().empty());
  EXPECT_EQ(m->dirtyCount(), 2);
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last().at(0).toInt(), testing::kError);
}

// A typed price that is no price says why at its cell, in the user's words;
// a save refused for it names the row at fault (the cell's own line says the
// column and why), and tells the view which cell to take the keyboard to.
TEST_F(PricingPageTest, ACellThatIsNoPriceSaysWhyAndTheRefusedSaveNamesIt) {
  auto m = open_latte();
  QSignalSpy notices(h.notices.get(), &testing::NoticeRecorder::noticed);
  QSignalSpy refused(m.get(), &PricingPageModel::cellRefused);
  m->setPrice("s-s|in_store", "20");
  // The 4 can be read, but another digit follows the letter, so taking 4 as the price could store
  // something other than what was meant.
  m->setPrice("s-l|channel:pickup", "4a2");
  const QVariantMap bad = cell(*m, "s-l|channel:pickup");
  EXPECT_TRUE(bad.value("invalid").toBool());
  const QString why = "Only \"4\" of \"4a2\" reads as a number: write the number alone, decimals with a point (1.5)";
  EXPECT_EQ(bad.value("reason").toString(), why);
  EXPECT_EQ(bad.value("described").toString(), why);
  EXPECT_EQ(cell(*m, "s-s|in_store").value("reason").toString(), "");
  m->setPrice("s-s|channel:outside", "-3");
  EXPECT_EQ(cell(*m, "s-s|channel:outside").value("reason").toString(), "0 EGP or more");
  // Emptying the box makes the draft equal to the stored cell again, so it is dropped. The pickup
  // cell is then the one price at fault when the save runs, and the signal below must carry its
  // key.
  m->setPrice("s-s|channel:outside", "");
  m->save();
  h.settle();
  EXPECT_TRUE(h.writes().empty());
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last().at(1).toString().toStdString(), "Check the price of Latte");
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused.first().at(0).toString(), "s-l|channel:pickup");
}

TEST_F(PricingPageTest, AnotherBranchStartsWithoutDrafts) {
  auto m = open_latte();
  m->setPrice("s-s|in_store", "20");
  // The drafts are keyed by size and column, without the branch. If they were kept, a price typed
  // for b1 would count as a change in b2.
  m->setBranchId("b2");
  h.settle();
  EXPECT_EQ(m->dirtyCount(), 0);
}

// Moving the header's branch with unsaved cells drops them without asking:
// they were typed for the branch that was shown, and the page follows the header.
TEST_F(PricingPageTest, MovingTheBranchDropsUnsavedCellsWithoutAsking) {
  service.install(h);
  // The scope is given preferences held in memory before it is first read, so the chosen branch is
  // not taken from or written to real settings.
  h.c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
  h.c->read(scopeProvider);
  h.c->notifier(scopeProvider).set_branch(std::string("b1"));
  // setBranchId is not called here: the page must take its branch from the scope, which the check
  // for "b1" below confirms before the branch is moved.
  auto m = std::make_unique<PricingPageModel>();
  m->setOrgId("o1");
  m->attach(h.c);
  h.settle();
  m->toggle("i1");
  h.settle();
  ASSERT_EQ(m->branchId(), "b1");
  m->setPrice("s-s|in_store", "20");
  ASSERT_EQ(m->dirtyCount(), 1);
  const auto writes = [&] {
    return std::count_if(h.t->sent.begin(), h.t->sent.end(), [](const ApiRequest& r) { return r.method != "GET"; });
  };
  // Taken after typing and before the move, so that a save triggered by the change of branch would
  // raise the count.
  const auto sent = writes();
  h.c->notifier(scopeProvider).set_branch(std::string("b2"));
  h.settle();
  EXPECT_EQ(m->branchId(), "b2");
  EXPECT_EQ(h.c->read(scopeProvider).branch_id.value_or(""), "b2") << "the header keeps the chosen branch";
  EXPECT_EQ(m->dirtyCount(), 0);
  EXPECT_EQ(writes(), sent) << "nothing is saved for either branch";
}

// A failed read of the shown page offers a retry that reads it again; an item
// whose sizes failed shows it inside the item, and the retry reads them too.
TEST_F(PricingPageTest, RetryReadsTheFailedPageAndSizesAgain) {
  service.catalog_down = true;
  service.install(h);
  auto m = std::make_unique<PricingPageModel>();
  m->setOrgId("o1");
  m->setBranchId("b1");
  m->attach(h.c);
  // The cache's own retries give up first.
  const auto give_up = [this] {
    for (int i = 0; i < 10; ++i) {
      h.clock.advance(60'000);
      h.settle();
    }
  };
  give_up();
  EXPECT_EQ(m->status(), ViewModel::Status::Error);
  EXPECT_EQ(m->rowCount(), 0);
  // The two faults are swapped, so that the first retry brings the page back while the item's
  // sizes are still going to fail.
  service.catalog_down = false;
  service.studio_down = true;
  m->retry();
  h.settle();
  EXPECT_EQ(m->status(), ViewModel::Status::Ready);
  ASSERT_EQ(m->rowCount(), 1);
  m->toggle("i1");
  give_up();
  ASSERT_EQ(m->rowCount(), 1);
  // A failure inside an item stays inside it: the row carries the flag, the size rows are absent,
  // and the status of the page does not change.
  EXPECT_TRUE(m->rowAt(0).value("failed").toBool()) << "the item says its sizes failed";
  EXPECT_EQ(m->status(), ViewModel::Status::Ready) << "the page itself stays shown";
  service.studio_down = false;
  // The page is Ready at this point, so retry must look beyond the page's own status and also read
  // the sizes that failed.
  m->retry();
  h.settle();
  EXPECT_FALSE(m->rowAt(0).value("failed").toBool());
  EXPECT_EQ(m->rowCount(), 3) << "the item and its two sizes";
}

// The tab, each tab's page and search outlive the page for the session;
// another organisation starts from the defaults.
TEST_F(PricingPageTest, RemembersTheTabPagesAndSearchesForTheSession) {
  service.install(h);
  ScopeNow scope{.branch_id = std::string("b1"), .org_id = std::string("o1")};
  // The memory asks for the scope on each use and the lambda holds it by reference, so changing
  // scope.org_id further down moves the memory to another organisation.
  auto memory = std::make_shared<DashListMemory>([&scope] { return scope; });
  h.c->override_value(dashListMemoryProvider, memory);
  auto m = std::make_unique<PricingPageModel>();
  m->setOrgId("o1");
  m->setBranchId("b1");
  m->attach(h.c);
  h.settle();
  m->setSearch("lat");
  // The page is set after the search, because a new search goes back to the first page. The other
  // order would leave nothing to remember.
  m->setPage(2);
  m->setTab("addons");
  m->setSearch("milk");
  m.reset();
  // A new model on the same container: whatever it shows can come from the memory alone, since the
  // first model is gone.
  auto again = std::make_unique<PricingPageModel>();
  again->setOrgId("o1");
  again->setBranchId("b1");
  again->attach(h.c);
  h.settle();
  EXPECT_EQ(again->tab(), "addons");
  EXPECT_EQ(again->search(), "milk");
  EXPECT_EQ(again->page(), 0) << "a new search starts at the first page";
  // Each tab has its own search and page, so going back brings "lat" and page 2 and not the values
  // of the add-ons tab.
  again->setTab("items");
  EXPECT_EQ(again->search(), "lat");
  EXPECT_EQ(again->page(), 2);
  // The scope changes before the model is told, so that the model's lookup already falls under the
  // new organisation.
  scope.org_id = "o2";
  again->setOrgId("o2");
  h.settle();
  EXPECT_EQ(again->tab(), "items");
  EXPECT_EQ(again->search(), "");
  EXPECT_EQ(again->page(), 0);
}

}  // namespace
}  // namespace palvo::app::menu

// The add-ons tab, the add-on dialog and the client-side search they share,
// with a scripted transport and a driven clock.
#include "items/addon_dialog_model.h"
#include "items/addons_tab_model.h"
#include "menu_harness.h"
#include "shared/menu_search.h"
#include "palvo/app/listmem/list_memory.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::menu {
namespace {

using testing::kError;
using testing::kSuccess;
using testing::MenuHarness;
using testing::NoticeRecorder;
using testing::server_error;

// Writes one add-on record as the service would send it. The text is joined without escaping, so
// ids and names must not contain quotes or backslashes. The price is in piastres, so the default
// 500 reads as 5 on screen, and an empty Arabic name gives an empty translations object.
std::string addon(const std::string& id, const std::string& name, const std::string& type, int64_t price = 500,
                  const std::string& ar = "") {
  return R"({"addon_type":")" + type + R"(","created_at":"2026-01-01T00:00:00Z","default_price":)" +
         std::to_string(price) + R"(,"id":")" + id + R"(","is_active":true,"name":")" + name +
         R"(","name_translations":)" + (ar.empty() ? std::string("{}") : R"({"ar":")" + ar + R"("})") +
         R"(,"org_id":"o1","updated_at":"2026-01-01T00:00:00Z"})";
}
// The text is longer than the opening bracket once a row has been added, which is when a comma is
// due; an empty list gives "[]".
std::string list(std::initializer_list<std::string> rows) {
  std::string out = "[";
  for (const auto& r : rows) out += (out.size() > 1 ? "," : "") + r;
  return out + "]";
}
// One milk and two extras, so a type filter can both keep and drop rows. The last carries an
// accent and an Arabic name for the search cases.
const std::string kAddons = list({addon("oat", "Oat milk", "milk_type"), addon("shot", "Extra shot", "extra"),
                                  addon("cream", "Crème", "extra", 700, "كريمة")});
// A reply that merely has to parse: the tests look at the request that went out, so its id and
// name match no add-on in the list.
constexpr const char* kOption =
    R"({"id":"x","is_active":true,"is_default":false,"name":"x","name_translations":{},"price":0,"sort":0})";
constexpr const char* kOverrideOut = R"({"id":"p","scope":"branch","target_id":"x","target_type":"modifier_option"})";

// The second argument of each recorded notice is its text; the order of the notices is kept.
std::vector<QString> addons_toasts_of(const QSignalSpy& spy) {
  std::vector<QString> out;
  for (const auto& call : spy) out.push_back(call.at(1).toString());
  return out;
}
// Reads the ids in the order the rows are shown, so a comparison checks sorting and filtering
// together.
std::vector<QString> ids_of(RecordListModel* rows) {
  std::vector<QString> out;
  for (int i = 0; i < rows->count(); ++i) out.push_back(rows->get(i).value("id").toString());
  return out;
}

// The scope is set before attaching, so the first reads already carry the organisation and branch.
// Settling here means queued answers have been taken in when the model is returned; a test that
// wants to see the loading state has to build its model by hand.
template <typename M>
std::unique_ptr<M> make_addons(MenuHarness& h, const char* branch = "") {
  auto m = std::make_unique<M>();
  m->setOrgId("o1");
  m->setBranchId(branch);
  m->attach(h.c);
  h.settle();
  return m;
}

// ---- Client-side search and paging ------------------------------------------------------------

TEST(MenuSearch, NormalisesCaseAccentsAndArabicMarks) {
  // Case, outer spaces and Latin accents go, while Arabic letters stay and lose just their marks.
  // The composed and the combining form of an accented e both end as a plain e, so either way of
  // typing finds the same name.
  const struct {
    const char* text;
    const char* normalised;
  } cases[] = {
      {"  Crème BRÛLÉE ", "creme brulee"},
      {"Cafe\u0301", "cafe"},                  // a combining acute accent
      {"قَهْوَة", "قهوة"},                         // harakat dropped
      {"شدّة", "شدة"},                          // shadda dropped
      {"ÀÁÂÃÄÅ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ Ý ÿ", "aaaaaa c eeee iiii n ooooo uuuu y y"},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_search(QString::fromUtf8(c.text)), QString::fromUtf8(c.normalised)) << c.text;
  }
}

// A page holds 24 rows. With 50 matches there are three pages of 24, 24 and 2, so asking for page
// 9 gives index 2, starting at row 48 with 2 rows. No matches still make one page, of size 0, and
// exactly 24 do not open a second.
TEST(MenuSearch, ClientPagesHoldTheIndexWithinTheCount) {
  const struct {
    int matches, wanted, index, count, first, size;
  } cases[] = {
      {50, 0, 0, 3, 0, 24}, {50, 2, 2, 3, 48, 2}, {50, 9, 2, 3, 48, 2}, {0, 0, 0, 1, 0, 0}, {24, 1, 0, 1, 0, 24},
  };
  for (const auto& c : cases) {
    const ClientPage p = client_page(c.matches, c.wanted);
    EXPECT_EQ(p.index, c.index) << c.matches << "/" << c.wanted;
    EXPECT_EQ(p.count, c.count);
    EXPECT_EQ(p.first, c.first);
    EXPECT_EQ(p.size, c.size);
  }
}

// ---- Add-ons tab -------------------------------------------------------------------------------

TEST(AddonsTab, LoadsRowsCostsAndTypeOptions) {
  MenuHarness h;
  // The costs have an answer waiting but the add-on list has none, so the list request stays
  // pending and the loading state can be observed.
  h.t->answer_on("/costing/addon-items", 200,
                 R"([{"addon_item_id":"oat","addon_type":"milk_type","cost":120,"cost_missing":false,"name":"Oat",)"
                 R"("price":500}])");
  auto m = std::make_unique<AddonsTabModel>();
  m->setOrgId("o1");
  m->setBranchId("");
  m->attach(h.c);
  h.settle();
  // Costs alone do not make the tab ready: its status waits for the add-on list.
  EXPECT_EQ(m->status(), ViewModel::Status::Loading);
  ASSERT_EQ(h.t->pending.size(), 1u);
  // The costs request went out first and is already answered, which leaves the list as the single
  // pending one to complete.
  EXPECT_EQ(h.t->sent.front().path, "/costing/addon-items");
  h.t->pending[0].complete(ApiResponse{200, {}, kAddons});
  h.settle();
  EXPECT_EQ(m->status(), ViewModel::Status::Ready);
  EXPECT_EQ(m->total(), 3);
  EXPECT_EQ(ids_of(m->rows()), (std::vector<QString>{"oat", "shot", "cream"}));
  const QVariantMap oat = m->rows()->get(0);
  // 500 piastres read as "5", without trailing zeros.
  EXPECT_EQ(oat.value("priceText").toString(), "5");
  EXPECT_TRUE(oat.value("hasCost").toBool());
  EXPECT_EQ(oat.value("cost").toLongLong(), 120);
  EXPECT_FALSE(m->rows()->get(1).value("hasCost").toBool());  // no cost record: "—"
  // Three rows give two distinct types, and extra comes first although the list begins with a
  // milk_type row.
  ASSERT_EQ(m->typeOptions().size(), 2);
  EXPECT_EQ(m->typeOptions()[0].toMap().value("value").toString(), "extra");
  EXPECT_EQ(m->typeOptions()[1].toMap().value("value").toString(), "milk_type");
  // Without a branch no card has a switch and no branch overrides are read.
  EXPECT_FALSE(m->showsBranchSwitch());
  for (const auto& r : h.t->sent) EXPECT_NE(r.path, "/branch-addon-overrides");
}

// A card's cost fix link opens the add-on's recipe, where its cost is made,
// and leaves the page where it is.
TEST(AddonsTab, TheCostFixOpensTheAddonsRecipe) {
  MenuHarness h;
  auto m = std::make_unique<AddonsTabModel>();
  m->setOrgId("o1");
  m->attach(h.c);
  std::vector<std::string> went;
  // Its address serves as the key under which the navigator is set and later cleared.
  int owner = 0;
  h.c->notifier(routerLocationProvider).set_navigator(&owner, [&went](const std::string& l) { went.push_back(l); });
  QSignalSpy wanted(m.get(), &AddonsTabModel::recipeWanted);
  m->openCostFix("oat");
  // An empty id is ignored, which is why a single signal is expected after two calls.
  m->openCostFix("");
  ASSERT_EQ(wanted.size(), 1);
  EXPECT_EQ(wanted[0].at(0).toString(), "oat");
  EXPECT_TRUE(went.empty());
  // The navigator writes into went, which is destroyed before the harness, so it is removed while
  // went still exists.
  h.c->notifier(routerLocationProvider).clear_navigator(&owner);
}

TEST(AddonsTab, TypeFilterAndSearchNarrowTheRows) {
  MenuHarness h;
  h.serve("/addon-items", kAddons, 1);
  auto m = make_addons<AddonsTabModel>(h);
  const struct {
    const char* type;
    const char* search;
    std::vector<QString> ids;
  } cases[] = {
      {"", "", {"oat", "shot", "cream"}},
      {"extra", "", {"shot", "cream"}},
      {"extra", "creme", {"cream"}},  // accents ignored
      {"extra", "oat", {}},           // the search stays inside the type
      {"", "milk", {"oat"}},          // the type is searched too
      {"", "  ", {"oat", "shot", "cream"}},
  };
  // The same model goes through all the cases, so each one sets both the type and the search and
  // inherits nothing from the one before.
  for (const auto& c : cases) {
    m->setAddonType(c.type);
    m->setSearch(c.search);
    EXPECT_EQ(ids_of(m->rows()), c.ids) << c.type << "/" << c.search;
    EXPECT_EQ(m->empty(), c.ids.empty());
  }
  EXPECT_EQ(m->typeOptions().size(), 2);  // the options come from every add-on, not the filtered ones
}

// A type the menu knows reads in words; one it does not, as its code made
// readable (the item dialog's words); never as a key or a raw code.
TEST(AddonsTab, ATypeReadsInItsWordsOrAsItselfMadeReadable) {
  MenuHarness h;
  // One type the menu has words for and one it does not, side by side.
  h.serve("/addon-items", list({addon("oat", "Oat milk", "milk_type"), addon("vanilla", "Vanilla", "syrup_flavour")}), 1);
  auto m = make_addons<AddonsTabModel>(h);
  ASSERT_EQ(m->rows()->count(), 2);
  std::map<QString, QString> shown;
  for (int i = 0; i < m->rows()->count(); ++i)
    shown[m->rows()->get(i).value("addonType").toString()] = m->rows()->get(i).value("addonTypeLabel").toString();
  // The underscore becomes a space and each word gets a capital: syrup_flavour turns into "Syrup
  // Flavour".
  EXPECT_EQ(shown["syrup_flavour"], "Syrup Flavour");
  EXPECT_FALSE(shown["milk_type"].isEmpty());
  // A missing translation would show up as its key, and those keys start with "menu.".
  EXPECT_FALSE(shown["milk_type"].startsWith("menu.")) << shown["milk_type"].toStdString();
  for (const auto& o : m->typeOptions()) {
    const QVariantMap option = o.toMap();
    // The filter and the cards must name a type alike, or a user could not match one to the other.
    EXPECT_EQ(option.value("label").toString(), shown[option.value("value").toString()]);
  }
}

TEST(AddonsTab, AFilterOnATypeThatWentAwayIsDropped) {
  MenuHarness h;
  h.serve("/addon-items", kAddons, 1);
  auto m = make_addons<AddonsTabModel>(h);
  m->setAddonType("milk_type");
  // Set after the type, because choosing a type goes back to the first page. The page is therefore
  // really 3 when the reload drops the filter.
  m->setPage(3);
  // The next read brings a list without any milk_type row, so keeping the filter would leave the
  // tab empty with no option to explain it.
  h.serve("/addon-items", list({addon("shot", "Extra shot", "extra")}), 1);
  h.c->invalidate(addonItemsProvider, "o1");
  h.settle();
  EXPECT_EQ(m->addonType(), "");
  EXPECT_EQ(m->page(), 0);
  EXPECT_EQ(ids_of(m->rows()), (std::vector<QString>{"shot"}));
}

TEST(AddonsTab, FirstLoadFailureShowsTheErrorAndRetryReadsAgain) {
  MenuHarness h;
  // Each address is refused twice, so the repeated attempt that comes due when the clock moves on
  // fails as well and the error is final.
  h.t->refuse_on("/addon-items", server_error("Down"));
  h.t->refuse_on("/addon-items", server_error("Down"));
  h.t->refuse_on("/costing/addon-items", server_error("No costs"));
  h.t->refuse_on("/costing/addon-items", server_error("No costs"));
  auto m = make_addons<AddonsTabModel>(h);
  h.clock.advance(1000);
  EXPECT_EQ(m->status(), ViewModel::Status::Error);
  // Both reads failed, but the text shown is the list's and not "No costs".
  EXPECT_EQ(m->errorText(), "Down");
  h.t->answer_on("/addon-items", 200, "[]");
  m->retry();
  h.settle();
  EXPECT_EQ(m->status(), ViewModel::Status::Ready);
  // An empty list is a finished load, distinct from the error before it.
  EXPECT_TRUE(m->empty());
  EXPECT_TRUE(m->typeOptions().isEmpty());
}

TEST(AddonsTab, InlineEditsSendOnlyTheCommittedKey) {
  MenuHarness h;
  h.serve("/addon-items", kAddons);
  auto m = make_addons<AddonsTabModel>(h);
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  // Typed text is in pounds and is multiplied by 100, so "12.50" sends 1250. A whole number passed
  // as a number is taken as piastres already, so 900 sends 900. "1.005" is 100.5 piastres and
  // rounds up to 101. Signs, letters and an unclear comma send nothing.
  const struct {
    const char* field;
    QVariant value;
    const char* sent;  // "" when nothing may be sent
  } cases[] = {
      {"default_price", QString("12.50"), R"(PATCH /modifier-options/oat {"price":1250})"},
      {"default_price", QString("1,5"), ""},  // 1.5 or 15? refused
      {"default_price", QString("1,500"), R"(PATCH /modifier-options/oat {"price":150000})"},  // thousands grouped
      {"default_price", QString("1.005"), R"(PATCH /modifier-options/oat {"price":101})"},  // rounded to the piastre
      {"default_price", QString("4a2"), ""},
      {"default_price", QVariant::fromValue<qlonglong>(900), R"(PATCH /modifier-options/oat {"price":900})"},
      {"default_price", QString("-3"), ""},
      {"default_price", QString("abc"), ""},
      {"is_active", false, R"(PATCH /modifier-options/oat {"is_active":false})"},
      {"name", QString("  Oat  "), R"(PATCH /modifier-options/oat {"name":"Oat"})"},
      {"name", QString("   "), ""},
      {"addon_type", QString("x"), ""},  // the type belongs to the group
  };
  for (const auto& c : cases) {
    // The harness keeps adding to its records across the cases, so each case compares with the
    // counts at its own start.
    const size_t before = h.writes().size();
    const size_t bus = h.invalidations.size();
    // A reply is queued just for cases that send; one left over from a refused case would answer
    // some later request.
    if (*c.sent) h.t->answer(200, kOption);
    m->commit("oat", c.field, c.value);
    h.settle();
    if (!*c.sent) {
      EXPECT_EQ(h.writes().size(), before) << c.field;
      continue;
    }
    ASSERT_EQ(h.writes().size(), before + 1) << c.field;
    EXPECT_EQ(h.writes().back(), c.sent);
    ASSERT_EQ(h.invalidations.size(), bus + 1);
    // Every accepted edit raises one invalidation covering all catalogue prefixes, not merely the
    // add-ons.
    EXPECT_EQ(h.invalidations.back(), MenuInvalidator::catalog_prefixes());
  }
  // The refused cases above left notices of their own, which would otherwise mix with the one
  // checked next.
  toasts.clear();
  // Times 100 this is 9223372036854775808, one more than a signed 64-bit integer can hold. It has
  // to be caught before the conversion and answered with the price limit.
  m->commit("oat", "default_price", QString("92233720368547758.08"));  // beyond piastres
  EXPECT_EQ(addons_toasts_of(toasts),
            (std::vector<QString>{"A price is at most 100,000,000"}));
}

TEST(AddonsTab, FailedWritesInvalidateNothingAndDeletesAreOptionDeletes) {
  MenuHarness h;
  h.serve("/addon-items", kAddons);
  auto m = make_addons<AddonsTabModel>(h);
  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  // The refusal is queued ahead of the successful delete, since replies are handed out in order.
  h.t->refuse(server_error("Refused"));
  m->commit("oat", "is_active", false);
  h.settle();
  EXPECT_TRUE(h.invalidations.empty());
  EXPECT_TRUE(m->rows()->get(0).value("isActive").toBool());  // the record's value stays
  h.t->answer(204, "");
  m->remove("shot");
  h.settle();
  EXPECT_EQ(h.writes().back(), "DELETE /modifier-options/shot");
  // The single entry belongs to the delete; the refused edit added none.
  EXPECT_EQ(h.invalidations.size(), 1u);
  EXPECT_EQ(addons_toasts_of(toasts), (std::vector<QString>{"Refused", "Saved changes"}));
}

TEST(AddonsTab, WritesNeedTheAddonCapability) {
  // The right to edit items is held on purpose: it must not stand in for the one that add-on
  // writes need.
  MenuHarness h({"menu.items.read", "menu.items.edit"});
  h.serve("/addon-items", kAddons);
  h.serve("/branch-addon-overrides", "[]");
  // A branch is given so that setAvailable has something to act on; without one the missing write
  // could be explained by the missing branch.
  auto m = make_addons<AddonsTabModel>(h, "b1");
  m->commit("oat", "is_active", false);
  m->remove("oat");
  m->setAvailable("oat", false);
  EXPECT_TRUE(h.writes().empty());
}

TEST(AddonsTab, BranchSwitchWritesTheOverride) {
  MenuHarness h;
  h.serve("/addon-items", kAddons);
  // The three add-ons cover the possible starting points: oat has no override, shot has one with a
  // price, and cream has one that does nothing but switch it off.
  h.serve("/branch-addon-overrides",
          R"([{"addon_item_id":"shot","branch_id":"b1","is_available":false,"price_override":500,)"
          R"("updated_at":"2026-01-01T00:00:00Z"},)"
          R"({"addon_item_id":"cream","branch_id":"b1","is_available":false,"updated_at":"2026-01-01T00:00:00Z"}])");
  h.serve("/costing/addon-items", "[]");
  auto m = make_addons<AddonsTabModel>(h, "b1");
  EXPECT_TRUE(m->showsBranchSwitch());
  EXPECT_TRUE(m->rows()->get(0).value("available").toBool());  // no override: available
  EXPECT_FALSE(m->rows()->get(1).value("available").toBool());
  // Switching oat off creates an override. Switching shot on clears its availability but keeps its
  // price of 500, so the record is written again. Switching cream on would leave an empty record,
  // so it is deleted instead.
  const struct {
    const char* id;
    bool on;
    const char* sent;
  } cases[] = {
      {"oat", false,
       R"(PUT /menu-price-overrides {"branch_id":"b1","is_available":false,"price":null,"scope":"branch",)"
       R"("target_id":"oat","target_type":"modifier_option"})"},
      {"shot", true,
       R"(PUT /menu-price-overrides {"branch_id":"b1","is_available":null,"price":500,"scope":"branch",)"
       R"("target_id":"shot","target_type":"modifier_option"})"},
      {"cream", true,
       R"(DELETE /menu-price-overrides {"branch_id":"b1","scope":"branch","target_id":"cream",)"
       R"("target_type":"modifier_option"})"},
  };
  for (const auto& c : cases) {
    const size_t bus = h.invalidations.size();
    // No reply is queued for this write, so it stays pending and keeps the switch busy for the
    // next call.
    m->setAvailable(c.id, c.on);
    m->setAvailable(c.id, !c.on);  // the switch is busy: ignored
    // One pending request proves that the opposite click did not send a second write.
    ASSERT_EQ(h.t->pending.size(), 1u) << c.id;
    EXPECT_EQ(h.writes().back(), c.sent);
    h.t->pending[0].complete(ApiResponse{200, {}, kOverrideOut});
    // The harness does not drop completed requests itself, so they are cleared here for the next
    // case to count from zero again.
    h.t->pending.clear();
    h.settle();
    EXPECT_EQ(h.invalidations.size(), bus + 1);
  }
  // The busy mark must be lifted after each reply, or the card could not be switched again.
  for (int i = 0; i < m->rows()->count(); ++i) EXPECT_FALSE(m->rows()->get(i).value("switchBusy").toBool());
}

// ---- Add-on dialog -----------------------------------------------------------------------------

const std::string kGroups =
    R"([{"effect":"swaps","id":"g-milk","is_active":true,"is_required":false,"legacy_addon_type":"milk_type",)"
    R"("min_selections":0,"name":"Milk","name_translations":{"ar":"حليب"},"options":[{"id":"oat","is_active":true,)"
    R"("is_default":false,"name":"Oat milk","name_translations":{},"price":500,"sort":0}],"org_id":"o1",)"
    R"("selection_type":"single","sort":0},)"
    R"({"effect":"adds","id":"g-sizes","is_active":true,"is_required":false,"min_selections":0,"name":"Sizes",)"
    R"("name_translations":{},"options":[],"org_id":"o1","selection_type":"single","sort":1}])";

// Opens the dialog in Arabic, so group labels are expected in that language. An empty id opens a
// new add-on and any other id edits that one; it is set before attaching, so the form starts in
// the right mode.
std::unique_ptr<AddonDialogModel> addon_dialog(MenuHarness& h, const std::string& id = "") {
  auto d = std::make_unique<AddonDialogModel>();
  d->setOrgId("o1");
  d->setBranchId("");
  h.language("ar");
  d->setAddonId(QString::fromStdString(id));
  d->attach(h.c);
  h.settle();
  return d;
}

TEST(AddonDialog, NewAddonNeedsANameAndAGroupThenPostsThreeKeys) {
  MenuHarness h;
  h.serve("/modifier-groups", kGroups);
  auto d = addon_dialog(h);
  QSignalSpy saved(d.get(), &AddonDialogModel::saved);
  ASSERT_EQ(d->groupOptions().size(), 1);  // only groups with an add-on type
  EXPECT_EQ(d->groupOptions()[0].toMap().value("label").toString(), "حليب");
  EXPECT_EQ(d->priceText(), "0");
  // Saving an untouched form reports both missing fields at once and sends nothing.
  d->save();
  EXPECT_EQ(d->nameError(), "common.requiredField");
  EXPECT_EQ(d->groupError(), "common.requiredField");
  EXPECT_TRUE(h.writes().empty());
  d->setName("Soy milk");
  EXPECT_EQ(d->nameError(), "");  // a typed name answers "required" at once
  d->setGroupId("g-milk");
  EXPECT_EQ(d->groupError(), "");
  d->setPriceText("7.5");
  // Queued this late because no earlier step may send a write.
  h.t->answer(201, kOption);
  d->save();
  h.settle();
  // The Arabic name was left empty and is absent from the body, and 7.5 became 750. The group is
  // part of the path, not of the body.
  EXPECT_EQ(h.writes().back(), R"(POST /modifier-groups/g-milk/options {"is_active":true,"name":"Soy milk","price":750})");
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(h.invalidations.size(), 1u);
}

// The price is the number its text starts with; a text that starts with
// none is refused in words rather than saved as a free add-on, as its box
// says it is no number.
TEST(AddonDialog, PriceTextsBecomePiastres) {
  // "12.5 EGP" is accepted because the unit follows a space, while "4a2" is refused. "1e1" is read
  // as ten and sends 1000, and an empty text means a free add-on rather than an error.
  const struct {
    const char* typed;
    const char* body;   // "" when refused
    const char* error = "";
  } cases[] = {
      {"abc", "", "menu.groups.editor.notANumber"},
      {"4a2", "", "menu.groups.editor.notANumber"},
      {"-3", "", "menu.groups.editor.priceMin"},
      {"", R"({"is_active":true,"name":"Soy","price":0})"},
      {"19.99", R"({"is_active":true,"name":"Soy","price":1999})"},
      {"12.5 EGP", R"({"is_active":true,"name":"Soy","price":1250})"},
      {"1e1", R"({"is_active":true,"name":"Soy","price":1000})"},
      {"92233720368547758.08", "", "menu.priceTooLarge"},
  };
  for (const auto& c : cases) {
    // A new harness for each case starts with no writes and leaves behind the reply a refused case
    // did not take.
    MenuHarness h;
    h.serve("/modifier-groups", kGroups);
    auto d = addon_dialog(h);
    d->setName("Soy");
    d->setGroupId("g-milk");
    d->setPriceText(c.typed);
    h.t->answer(201, kOption);
    d->save();
    h.settle();
    if (!*c.body) {
      EXPECT_EQ(d->priceError(), c.error) << c.typed;
      EXPECT_TRUE(h.writes().empty());
      continue;
    }
    EXPECT_EQ(h.writes().back(), std::string("POST /modifier-groups/g-milk/options ") + c.body) << c.typed;
  }
}

TEST(AddonDialog, EditFollowsTheListUntilTouchedAndKeepsTheArabicNameWhenCleared) {
  MenuHarness h;
  h.serve("/modifier-groups", kGroups);
  // The first of three versions of the same record; the form must take over the first two and
  // ignore the third.
  h.serve("/addon-items", list({addon("oat", "Oat milk", "milk_type", 500, "شوفان")}), 1);
  auto d = addon_dialog(h, "oat");
  EXPECT_TRUE(d->editing());
  EXPECT_EQ(d->name(), "Oat milk");
  EXPECT_EQ(d->nameAr(), "شوفان");
  EXPECT_EQ(d->priceText(), "5");
  EXPECT_EQ(d->groupId(), "g-milk");  // the group holding the option
  d->setGroupId("g-sizes");           // fixed when editing
  EXPECT_EQ(d->groupId(), "g-milk");

  // Nothing has been typed yet, so the reload replaces the name and the price: 650 piastres read
  // as "6.5".
  h.serve("/addon-items", list({addon("oat", "Oat", "milk_type", 650, "شوفان")}), 1);
  h.c->invalidate(addonItemsProvider, "o1");
  h.settle();
  EXPECT_EQ(d->name(), "Oat");
  EXPECT_EQ(d->priceText(), "6.5");

  // Clearing a field is an edit like any other, and from here on the form no longer follows the
  // list.
  d->setNameAr("");
  h.serve("/addon-items", list({addon("oat", "Other", "milk_type", 900, "x")}), 1);
  h.c->invalidate(addonItemsProvider, "o1");
  h.settle();
  EXPECT_EQ(d->name(), "Oat");  // edited: later values are ignored

  QSignalSpy toasts(h.notices.get(), &NoticeRecorder::noticed);
  h.t->refuse(server_error("Refused"));
  d->save();
  h.settle();
  // The body carries the second version's name and price. The cleared Arabic name is not sent, so
  // the stored translation is left as it is.
  EXPECT_EQ(h.writes().back(), R"(PATCH /modifier-options/oat {"is_active":true,"name":"Oat","price":650})");
  // A refused save must release the form so that it can be tried again.
  EXPECT_FALSE(d->saving());
  EXPECT_EQ(addons_toasts_of(toasts), (std::vector<QString>{"Refused"}));
  EXPECT_EQ(d->name(), "Oat");  // what was typed stays
  EXPECT_EQ(h.invalidations.size(), 0u);
}

TEST(AddonDialog, AnAddonInNoActiveGroupCannotBeSaved) {
  MenuHarness h;
  h.serve("/modifier-groups", kGroups);
  // No group in kGroups lists this option, so the dialog finds no group to preselect.
  h.serve("/addon-items", list({addon("lost", "Lost", "gone")}), 1);
  auto d = addon_dialog(h, "lost");
  // The name is filled in, which leaves the group as the one thing that can stop the save.
  d->setName("Found");
  d->save();
  EXPECT_EQ(d->groupError(), "common.requiredField");
  EXPECT_TRUE(h.writes().empty());
}


TEST(AddonDialog, OpeningAgainStartsAFreshForm) {
  MenuHarness h;
  h.serve("/modifier-groups", kGroups);
  h.serve("/addon-items", list({addon("oat", "Oat milk", "milk_type", 500)}));
  auto d = addon_dialog(h, "oat");
  d->setName("Typed");
  // The same dialog object is opened again for a new add-on, so the typed name, the price and the
  // group all have to go back to their starting values.
  d->start("");
  EXPECT_FALSE(d->editing());
  EXPECT_EQ(d->name(), "");
  EXPECT_EQ(d->priceText(), "0");
  EXPECT_EQ(d->groupId(), "");
  d->start("oat");  // the list is followed again: nothing was edited in this opening
  h.settle();
  // The list's name is shown and not "Typed": the edit belonged to the previous opening.
  EXPECT_EQ(d->name(), "Oat milk");
  EXPECT_EQ(d->groupId(), "g-milk");
}

}  // namespace
}  // namespace palvo::app::menu

#include "palvo/app/services/words.h"
#include "shared/menu_controls.h"

namespace palvo::app::menu {
namespace {

TEST(MenuControls, TheImageAddressPrefersTheReadyTile) {
  // An absent value leaves the variant out, whereas an empty string makes a variant that has no
  // address; the two lead to different results below. The thumb is present in every ready image
  // and expected in none, which shows that it is not picked.
  const auto ready = [](std::optional<std::string> tile, std::optional<std::string> full) {
    api::ReadyGroupRef r;
    if (tile) r.variants.tile = api::VariantRef{.url = *tile};
    if (full) r.variants.full = api::VariantRef{.url = *full};
    r.variants.thumb = api::VariantRef{.url = "thumb"};
    return api::AssetGroupRef{r};
  };
  const api::AssetGroupRef processing{api::ProcessingGroupRef{.job_id = "j", .status = "processing"}};
  const struct {
    const char* name;
    std::optional<api::AssetGroupRef> image;
    std::optional<std::string> plain;
    std::optional<std::string> shown;
  } cases[] = {
      {"tile", ready("tile", "full"), "plain", "tile"},
      {"tile without address", ready("", "full"), "plain", "plain"},  // not the full variant
      {"no tile", ready(std::nullopt, "full"), "plain", "full"},
      {"processing", processing, "plain", "plain"},
      {"nothing", std::nullopt, "", std::nullopt},
      {"plain only", std::nullopt, "plain", "plain"},
  };
  // A missing tile falls back to the full variant, but a tile with an empty address falls back to
  // the plain address. An image still in processing also uses the plain one, and an empty plain
  // address counts as no image at all.
  for (const auto& c : cases) EXPECT_EQ(menu_image_url(c.image, c.plain), c.shown) << c.name;
}

TEST(MenuControls, TheTaxHintFollowsTheOrganisation) {
  // The rate is a fraction shown as a percentage without needless zeros, 0.14 as 14% and 0.125 as
  // 12.5%. The marks around it are Unicode isolates, which keep the number and its sign together
  // inside right-to-left text. A zero or unknown rate gives no hint.
  const BuiltInWords words;
  EXPECT_EQ(price_tax_hint(words, 0.14, true),
            "Prices include \u206614%\u2069 tax · branches may set their own prices");
  EXPECT_EQ(price_tax_hint(words, 0.125, false),
            "Prices exclude \u206612.5%\u2069 tax · branches may set their own prices");
  EXPECT_EQ(price_tax_hint(words, 0, true), "");
  EXPECT_EQ(price_tax_hint(words, std::nullopt, true), "");
}

TEST(MenuControls, TheTaxHintModelReadsTheOrganisationOnce) {
  MenuHarness h;
  h.serve("/orgs/o1",
          R"({"currency_code":"EGP","custom_branding":false,"id":"o1","is_active":true,"name":"Cafe",)"
          R"("require_table_for_orders":false,"service_charge_rate":0,"service_charge_taxable":false,)"
          R"("social_links":{},"tax_inclusive":true,"tax_rate":0.14,"timezone":"Africa/Cairo"})",
          1);
  // The helper works for this model too, as it needs just the two scope setters and attach.
  auto m = make_addons<PriceTaxHintModel>(h);
  EXPECT_TRUE(m->text().startsWith("Prices include"));
  // Taking the text, the inclusive flag and the rate from the organisation costs a single request.
  EXPECT_EQ(h.t->sent.size(), 1u);
}

}  // namespace
}  // namespace palvo::app::menu

#include "items/categories_tab_model.h"
#include "items/items_tab_model.h"
#include "palvo/app/scaffold/tab_state.h"

namespace palvo::app::menu {
namespace {

// The screen's remembered values (its tab, each tab's search, filters and
// page), restored by the rules of each kind, reset by an organisation change
// and kept over a branch change.
struct RememberedScreen {
  MenuHarness h;
  // The memory asks for this value through the lambda below, so a test changes the scope simply by
  // assigning to it. The lambda holds this, so the struct must stay where it was made.
  ScopeNow scope{.branch_id = std::nullopt, .org_id = std::string("o1")};
  std::shared_ptr<DashListMemory> memory =
      std::make_shared<DashListMemory>([this] { return scope; });
  // Replaced before any model attaches, so all of them read and write the same memory.
  RememberedScreen() { h.c->override_value(dashListMemoryProvider, memory); }
  template <typename M>
  std::unique_ptr<M> open(const char* org = "o1", const char* branch = "") {
    // Nothing is served or settled here: remembered values have to be in place as soon as the
    // model is attached, before any list arrives.
    auto s = std::make_unique<M>();
    s->setOrgId(org);
    s->setBranchId(branch);
    // The tab state has no fixed key or tabs of its own. It gets both before attaching, so that a
    // remembered tab can be checked against the names that exist.
    if constexpr (std::is_same_v<M, TabState>) {
      s->setMemoryKey(ItemsTabModel::kMemoryKey);
      s->setTabs({"items", "addons", "categories"});
    }
    s->attach(h.c);
    return s;
  }
};

TEST(MenuScreenMemory, RememberedValuesAreRestoredByTheirRules) {
  // The screen's eight values live under the one list key "menu.items".
  const struct {
    // The first case holds valid values that come back unchanged. The second has unknown names and
    // wrong types: the text "3" is not read as page 3, and 1.5 is not cut to 1. The third adds
    // booleans. Anything invalid or missing gives that field's default, independently of the
    // others.
    MemoValues stored;
    const char* tab;
    const char* recipe;
    const char* category;
    int items_page;
    const char* items_search;
    const char* addon_type;
    int grid_page;
    const char* grid_search;
  } cases[] = {
      {{{"tab", std::string("addons")},
        {"recipe", std::string("has")},
        {"category", std::string("c1")},
        {"itemsPage", int64_t{3}},
        {"itemsSearch", std::string("lat")},
        {"addonType", std::string("extra")},
        {"gridPage", int64_t{2}},
        {"gridSearch", std::string("oat")}},
       "addons", "has", "c1", 3, "lat", "extra", 2, "oat"},
      {{{"tab", std::string("menu")},
        {"recipe", std::string("some")},
        {"category", std::string("")},
        {"itemsPage", std::string("3")},
        {"gridPage", 1.5},
        {"gridSearch", int64_t{4}}},
       "items", "all", "", 0, "", "", 0, ""},
      {{{"tab", true}, {"itemsPage", 2.5}, {"addonType", false}}, "items", "all", "", 0, "", "", 0, ""},
  };
  for (const auto& c : cases) {
    RememberedScreen w;
    // Stored before the models are opened, because that is when they read it.
    w.memory->remember(ItemsTabModel::kMemoryKey, c.stored);
    auto tabs = w.open<TabState>();
    auto items = w.open<ItemsTabModel>();
    auto addons = w.open<AddonsTabModel>();
    EXPECT_EQ(tabs->tab(), c.tab);
    EXPECT_EQ(items->recipe(), c.recipe);
    EXPECT_EQ(items->category(), c.category);
    EXPECT_EQ(items->page(), c.items_page);
    EXPECT_EQ(items->search(), c.items_search);
    EXPECT_EQ(addons->addonType(), c.addon_type);
    EXPECT_EQ(addons->page(), c.grid_page);
    EXPECT_EQ(addons->search(), c.grid_search);
  }
}

TEST(MenuScreenMemory, AddonsAndCategoriesShareOneGridSearchAndPage) {
  RememberedScreen w;
  // A tab is stored beforehand so that the test can tell whether a list overwrites a value that is
  // not its own.
  w.memory->remember(ItemsTabModel::kMemoryKey, {{"tab", std::string("categories")}});
  {
    auto items = w.open<ItemsTabModel>();
    auto addons = w.open<AddonsTabModel>();
    auto categories = w.open<CategoriesTabModel>();
    // Links the two grids, so that a search or page set on either is seen on both.
    categories->setGridShare(addons.get());
    // The items list has a search of its own, which must stay apart from the one the grids share.
    items->setSearch("latte");
    categories->setSearch("tea");
    EXPECT_EQ(addons->search(), "tea");  // typed on one tab, the other shows it
    addons->setPage(2);
    EXPECT_EQ(categories->page(), 2);
    // A page past the last shows the last; the page asked for is kept.
    EXPECT_EQ(categories->shownPage(), 0);
  }
  // The models are gone by now, so these values can come from nowhere but the memory.
  const DashMemo memo = w.memory->recall(ItemsTabModel::kMemoryKey);
  EXPECT_EQ(memo.string("gridSearch"), "tea");
  EXPECT_EQ(memo.get<int64_t>("gridPage"), 2);
  EXPECT_EQ(memo.string("itemsSearch"), "latte");
  // The page of 2 was set on the grids and must not reach the items list.
  EXPECT_EQ(memo.get<int64_t>("itemsPage"), 0);
  EXPECT_EQ(memo.string("tab"), "categories");  // each list writes its own values only
  // Opened again: both tabs come back with the shared search and page.
  auto addons = w.open<AddonsTabModel>();
  auto categories = w.open<CategoriesTabModel>();
  // The link has to be made again for each pair of models; the memory supplies the values, not the
  // connection.
  categories->setGridShare(addons.get());
  EXPECT_EQ(categories->search(), "tea");
  EXPECT_EQ(categories->page(), 2);
}

TEST(MenuScreenMemory, ChangesAreRememberedAndFiltersStartTheirListsAgain) {
  RememberedScreen w;
  {
    auto tabs = w.open<TabState>();
    auto items = w.open<ItemsTabModel>();
    auto addons = w.open<AddonsTabModel>();
    tabs->setTab("addons");
    // A page other than the first is needed for the reset that follows to be visible.
    addons->setPage(2);
    addons->setAddonType("extra");
    EXPECT_EQ(addons->page(), 0);  // a new filter starts at the first page
    // Set after the filter, since the other order would lose it; this is the page expected when
    // the screen is opened again.
    addons->setPage(1);
    items->setPage(4);
    // The spaces are trimmed before the text is remembered, so it comes back as "lat". A new
    // search also leaves page 4 for the first page.
    items->setSearch("  lat ");
    EXPECT_EQ(items->page(), 0);
    // An unknown tab name is ignored: the current tab stays rather than falling back to the first.
    tabs->setTab("nonsense");
    EXPECT_EQ(tabs->tab(), "addons");
  }
  // The screen opened again.
  auto tabs = w.open<TabState>();
  auto items = w.open<ItemsTabModel>();
  auto addons = w.open<AddonsTabModel>();
  EXPECT_EQ(tabs->tab(), "addons");
  EXPECT_EQ(addons->addonType(), "extra");
  EXPECT_EQ(addons->page(), 1);
  EXPECT_EQ(items->search(), "lat");

  // The scope changes before the models are told, because the memory looks at it whenever it is
  // used.
  w.scope.branch_id = "b2";
  for (ScreenModel* m : std::initializer_list<ScreenModel*>{tabs.get(), items.get(), addons.get()}) {
    m->setBranchId("b2");  // a branch change keeps everything
  }
  EXPECT_EQ(addons->addonType(), "extra");
  EXPECT_EQ(tabs->tab(), "addons");

  // The same order as for the branch, but now the remembered values belong to another organisation
  // and must not be carried over.
  w.scope.org_id = "o2";
  for (ScreenModel* m : std::initializer_list<ScreenModel*>{tabs.get(), items.get(), addons.get()}) {
    m->setOrgId("o2");  // another organisation: back to the defaults
  }
  // The first tab, no filter, the first page and no search are the values of a screen that was
  // never opened before.
  EXPECT_EQ(tabs->tab(), "items");
  EXPECT_EQ(addons->addonType(), "");
  EXPECT_EQ(addons->page(), 0);
  EXPECT_EQ(items->search(), "");
}

}  // namespace
}  // namespace palvo::app::menu

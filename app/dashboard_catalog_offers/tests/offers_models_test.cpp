// The offers area over the real demo: the discount number rules, the combos
// list and discounts view-models, and the pages loaded offscreen with
// screenshots in both themes and languages.
#include "combos/combos_list_model.h"
#include "palvo/app/kit/kit_inputs.h"
#include "combos/combo_editor_model.h"
#include "deals/deal_dialog_model.h"
#include "deals/deals_page_model.h"
#include "discounts/discounts_models.h"
#include "offers_harness.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/workbook/reader.h"
#include "palvo/testing/wait.h"
#include "palvo/workbook/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QImage>
#include <QUrl>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace palvo::app::offers {
namespace {

using testing::OffersView;
using testing::OffersWorld;

api::Discount discount(const std::string& dtype, int64_t value, std::optional<double> rate = std::nullopt) {
  api::Discount d;
  d.id = "d1";
  d.name = "Student";
  d.dtype = dtype;
  d.value_ = value;
  d.value_rate = rate;
  return d;
}

// The offers' fields read the whole text as js_number does: an exponent or
// a sign of plus writes the number it reads as, a whole number in another
// base is that number; a comma, a letter or an infinity is no number.
TEST(OffersNumbers, ReaderReadsTheOffersForms) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"", 0}, {" 12.50 ", 12.5}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000}, {"+5", 5}, {"0x1F", 31}, {"0b101", 5}};
  for (const auto& [text, x] : cases) EXPECT_EQ(typed_number(text), x) << text;
  for (const char* bad : {"7,5", "1,234.5", "Infinity", "0b102", "-0x10", "1,000", "12.5.1", "abc", "4a2"})
    EXPECT_TRUE(std::isnan(typed_number(bad))) << bad;
  EXPECT_EQ(scaled_decimal("0.285", 2), 29);  // read as text: no 28.499999 on the way
  EXPECT_EQ(scaled_decimal("15.5", 2), 1550);
  EXPECT_EQ(scaled_decimal("15,5", 2), std::nullopt);
  EXPECT_EQ(scaled_decimal("1e3", 2), std::nullopt);
  EXPECT_EQ(scaled_decimal("99999999999999999999", 2), std::nullopt);
}

TEST(OffersNumbers, DiscountValuesReadAndWritten) {
  const DashFormat en(app::testing::native_rules(), "en", "Africa/Cairo");
  const DashFormat ar(app::testing::native_rules(), "ar", "Africa/Cairo");
  const auto pct15 = discount("percentage", 15);
  const auto pct125 = discount("percentage", 13, 0.125);
  const auto fixed = discount("fixed", 1550);
  EXPECT_EQ(discount_value_text(&pct15), "15");
  EXPECT_EQ(discount_value_label(pct15, en), "15%");
  EXPECT_EQ(discount_value_text(&pct125), "12.5");
  EXPECT_EQ(discount_value_label(pct125, ar), "\u206612.5%\u2069");
  EXPECT_EQ(discount_value_text(&fixed), "15.5");
  EXPECT_EQ(discount_value_label(fixed, en), en.fmt_money(1550));
  EXPECT_EQ(discount_value_text(nullptr), "0");

  struct Wire {
    const char* kind;
    const char* text;
    double sent;
  };
  for (const Wire& w : std::vector<Wire>{{"percentage", "12.5", 0.125},
                                         {"percentage", "7.5", 0.075},
                                         {"percentage", "", 0},
                                         {"fixed", "15.5", 1550},
                                         {"fixed", "15", 1500},
                                         {"fixed", "0.285", 29},
                                         {"percentage", "15", 0.15}}) {
    EXPECT_EQ(discount_wire_value(w.kind, w.text), w.sent) << w.kind << " " << w.text;
  }
}

TEST(OffersNumbers, DiscountValidationAndSearch) {
  struct Case {
    const char* kind;
    const char* name;
    const char* value;
    const char* name_error;
    const char* value_error;
  };
  const std::vector<Case> cases = {
      {"percentage", "", "10", "common.requiredField", ""},
      {"percentage", "  ", "", "", ""},
      {"percentage", "A", "12.25", "", "discounts.valueStep"},
      {"percentage", "A", "33.333", "", "discounts.valueStep"},
      {"percentage", "A", "-1", "", "discounts.valueNegative"},
      {"percentage", "A", "1.2.3", "", "discounts.valueNegative"},
      {"percentage", "A", "100.5", "", "discounts.percentRange"},
      {"fixed", "A", "100.5", "", ""},
      {"fixed", "A", "Infinity", "", "discounts.valueNegative"},
      // A fixed amount is held to what every money field takes, nothing less.
      {"fixed", "A", "20000000", "", ""},
      {"fixed", "A", "100000000.5", "", "discounts.valueTooLarge"},
  };
  for (const auto& c : cases) {
    const auto [n, v] = validate_discount(c.kind, c.name, c.value);
    EXPECT_EQ(n, c.name_error) << c.value;
    EXPECT_EQ(v, c.value_error) << c.kind << " " << c.value;
  }
  EXPECT_TRUE(discount_matches(discount("fixed", 1500), "fix"));
  EXPECT_TRUE(discount_matches(discount("fixed", 1500), "15"));
  EXPECT_TRUE(discount_matches(discount("percentage", 20), " STUD "));
  EXPECT_FALSE(discount_matches(discount("percentage", 20), "late"));
}

template <typename M>
std::unique_ptr<M> attached(OffersWorld& w) {
  auto m = std::make_unique<M>();
  m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  m->attach(w.container);
  w.settle();
  return m;
}

TEST(DiscountsPage, CountsSearchesTogglesAndFollowsTheAddress) {
  OffersWorld w;
  auto page = attached<DiscountsPageModel>(w);
  ASSERT_TRUE(page->loaded());
  EXPECT_EQ(page->totalCount(), 7);
  EXPECT_EQ(page->activeCount(), 6);
  EXPECT_EQ(page->percentageCount(), 5);
  EXPECT_EQ(page->fixedCount(), 2);
  EXPECT_EQ(page->rows()->count(), 7);
  EXPECT_EQ(page->rows()->get(0).value("name").toString(), "Late Order Apology");

  page->setSearch("fix");
  EXPECT_EQ(page->rows()->count(), 2);
  EXPECT_EQ(page->totalCount(), 7) << "the counts keep counting the whole list";
  page->setSearch("");

  const QString student = QString::fromStdString(mock::OffersSeed::discount_id("student"));
  ASSERT_TRUE(page->canEdit());
  ASSERT_FALSE(page->shownName(student).isEmpty());
  page->toggle(student);
  w.settle();
  EXPECT_FALSE(page->isBusy(student));
  EXPECT_EQ(page->activeCount(), 5);

  // The dialog follows the address: an unknown id opens nothing, "new" and a listed id do.
  page->setEdit("nope");
  EXPECT_EQ(page->editing(), "");
  page->setEdit("new");
  EXPECT_EQ(page->editing(), "new");
  page->setEdit(student);
  EXPECT_EQ(page->editing(), student);
  page->setEdit("");
  EXPECT_EQ(page->editing(), "");

  page->remove(student);
  w.settle();
  EXPECT_EQ(page->totalCount(), 6);
  EXPECT_EQ(w.notices->seen.back(), "0:Discount deleted");
}

// Keeps what the program saves instead of asking where.
class SavedFiles final : public FileGateway {
 public:
  std::vector<std::pair<std::string, QByteArray>> saved;
  Future<std::optional<std::string>> save_bytes(const QByteArray& bytes, const std::string& file_name,
                                                const std::string&) override {
    saved.emplace_back(file_name, bytes);
    return Future<std::optional<std::string>>::ready(std::optional<std::string>("/tmp/" + file_name));
  }
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>&) override {
    return Future<std::optional<PickedFile>>::ready(std::nullopt);
  }
  Future<std::optional<PickedFile>> pick_image() override { return pick_file({}); }
};

// The native spreadsheet writer and reader, called in-process.
CoreXlsx native_xlsx() {
  CoreXlsx x;
  x.write = [](const std::string& spec, const std::optional<QByteArray>& logo) {
    std::optional<palvo::workbook::Bytes> logo_bytes;
    if (logo) logo_bytes = palvo::workbook::Bytes(logo->begin(), logo->end());
    auto r = palvo::workbook::xlsx_write(spec, logo_bytes);
    if (!r) return Future<QByteArray>::failed_with(std::runtime_error(r.error().debug_string()));
    return Future<QByteArray>::ready(QByteArray(reinterpret_cast<const char*>(r->data()), static_cast<qsizetype>(r->size())));
  };
  x.read = [](const QByteArray& bytes) {
    auto r = palvo::workbook::xlsx_read(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())));
    if (!r) return Future<std::string>::failed_with(std::runtime_error(r.error().debug_string()));
    return Future<std::string>::ready(*r);
  };
  return x;
}

TEST(DiscountsPage, ExportsTheWholeListAsAWorkbook) {
  for (const char* lang : {"en", "ar"}) {
    OffersWorld w(mock::Persona::owner, lang);
    auto gateway = std::make_shared<CoreExportGateway>(
        native_xlsx(), [](const std::optional<std::string>&) { return Future<std::optional<QByteArray>>::ready(std::nullopt); });
    auto files = std::make_shared<SavedFiles>();
    w.container->override_value(
        exporterProvider, std::make_shared<DashExporter>(gateway, files, w.container->read(formatProvider),
                                                         w.container->read(tProvider)));
    auto page = attached<DiscountsPageModel>(w);
    ASSERT_EQ(page->totalCount(), 7);
    page->setSearch("fix");  // the search does not narrow the export
    page->exportList();
    w.settle();
    EXPECT_FALSE(page->exporting());
    ASSERT_EQ(files->saved.size(), 1u) << lang;
    EXPECT_EQ(files->saved[0].first.rfind("Palvo-Discounts", 0), 0u) << files->saved[0].first;
    const QByteArray& bytes = files->saved[0].second;
    auto read = palvo::workbook::read_sheets(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())));
    ASSERT_TRUE(std::holds_alternative<std::vector<palvo::workbook::SheetRows>>(read));
    const auto json = palvo::json::parse(palvo::workbook::sheets_to_json(std::get<0>(read))).value();
    const Json& sheet = json.items().at(0);
    EXPECT_EQ(sheet.find("name")->text(), w.container->read(tProvider)("discounts.title"));
    // Every discount is a row; a percentage is its percent and a fixed amount its pounds.
    const std::string text = palvo::json::write(*sheet.find("rows"));
    const std::string student = lang == std::string("en") ? "Student Discount" : "خصم الطلاب";
    EXPECT_NE(text.find(student), std::string::npos) << text.substr(0, 600);
    size_t rows_with_values = 0;
    for (const Json& row : sheet.find("rows")->items()) {
      if (row.is_array() && row.items().size() == 4 && row.items()[2].is_number()) ++rows_with_values;
    }
    EXPECT_EQ(rows_with_values, 7u) << text.substr(0, 800);
    EXPECT_EQ(w.notices->seen.back().rfind("0:", 0), 0u) << w.notices->seen.back();
  }
  const auto pct = discount("percentage", 13, 0.125);
  const auto fixed = discount("fixed", 1550);
  EXPECT_EQ(discount_export_value(pct), 12.5);
  EXPECT_EQ(discount_export_value(fixed), 15.5);
}

TEST(DiscountDialog, ValidatesThenCreatesAndEditsExactly) {
  OffersWorld w;
  auto form = attached<DiscountDialogModel>(w);
  form->setDiscountId("new");
  EXPECT_EQ(form->dtype(), "percentage");
  EXPECT_EQ(form->value(), "0");
  EXPECT_TRUE(form->active());
  form->save();
  EXPECT_EQ(form->nameError(), "This field is required");
  EXPECT_TRUE(w.db->table("discounts").length() == 7);

  QSignalSpy saved(form.get(), &DiscountDialogModel::saved);
  form->setName("Neighbours");
  form->setValue("15");
  form->setDtype("fixed");  // the typed 15 stays and is sent as 1500 piastres
  form->save();
  w.settle();
  ASSERT_EQ(saved.count(), 1);
  const auto* made = w.db->table("discounts").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Neighbours"); });
  ASSERT_TRUE(made);
  EXPECT_EQ(mock::member(*made, "value_rate")->as_double(), 1500);
  EXPECT_EQ(mock::text_of(*mock::member(*made, "name_translations"), "ar"), std::nullopt);

  // Editing: the stored discount fills the form; a percentage typed as 12.5 is sent as 0.125.
  auto edit = attached<DiscountDialogModel>(w);
  const std::string id = mock::OffersSeed::discount_id("student");
  edit->setDiscountId(QString::fromStdString(id));
  w.settle();
  EXPECT_EQ(edit->name(), "Student Discount");
  EXPECT_EQ(edit->nameAr(), "خصم الطلاب");
  EXPECT_EQ(edit->value(), "15");
  // What cannot be the value is said at the field and nothing is sent: what
  // is no number in the words of every number box, a number out of range in
  // the discount's own, which say which end it passed.
  const struct {
    const char* kind;
    const char* typed;
    const char* words;
  } refused[] = {{"percentage", "150", "A percentage can't be above 100"},
                 {"percentage", "-3", "Enter a number of 0 or more"},
                 {"percentage", "12.25", "Use steps of 0.5"},
                 {"fixed", "-1", "Enter a number of 0 or more"},
                 {"fixed", "100000000.5", "The amount is too large"},
                 {"percentage", "4a2", "\"4a2\" isn't a number"},
                 {"fixed", "12 EGP", "\"12 EGP\" isn't a number"},
                 {"percentage", "1,500", "Which number is \"1,500\"? Write thousands without a comma (1234) and decimals with a point (1.5)"}};
  for (const auto& r : refused) {
    edit->setDtype(r.kind);
    edit->setValue(r.typed);
    edit->save();
    EXPECT_EQ(edit->valueError().toStdString(), r.words) << r.kind << " " << r.typed;
    w.settle();
    EXPECT_EQ(mock::member(*w.db->table("discounts").find(id), "value_rate")->as_double(), 0.15) << r.typed;
  }
  // What the dialog reads is what the service stores: an exponent is the
  // number it writes, and a fixed amount of EGP 20,000,000 is kept whole.
  const struct {
    const char* kind;
    const char* typed;
    double stored;
  } stored[] = {{"percentage", "12.5", 0.125}, {"percentage", "1e1", 0.1}, {"fixed", "1e3", 100000},
               {"fixed", "20000000", 2e9}};
  for (const auto& s : stored) {
    edit->setDtype(s.kind);
    edit->setValue(s.typed);
    edit->save();
    w.settle();
    EXPECT_EQ(edit->valueError().toStdString(), "") << s.typed;
    EXPECT_EQ(mock::member(*w.db->table("discounts").find(id), "value_rate")->as_double(), s.stored) << s.typed;
  }
}

TEST(DealDialog, RefusesThenCreatesADealWithItsPool) {
  OffersWorld w;
  auto form = attached<DealDialogModel>(w);
  form->setDealId("new");
  w.settle();
  EXPECT_TRUE(form->canEdit());
  EXPECT_EQ(form->rulePreview().toStdString(), "2 for EGP 0.00");  // a new deal reads before a price is typed
  form->save();
  EXPECT_EQ(form->fieldError("name"), "This field is required");
  EXPECT_FALSE(form->fieldError("price").isEmpty());
  ASSERT_EQ(form->pool().size(), 1);
  EXPECT_FALSE(form->pool()[0].toMap().value("error").toString().isEmpty());
  EXPECT_EQ(w.db->table("deals").length(), 5u);

  ASSERT_FALSE(form->itemOptions().isEmpty());
  ASSERT_FALSE(form->categoryOptions().isEmpty());
  const QString item = form->itemOptions()[0].toMap().value("value").toString();
  const QString category = form->categoryOptions()[0].toMap().value("value").toString();
  form->setName("Two of a kind");
  form->setPrice("99.5");
  form->setEntryId(false, 0, item);
  form->addEntry(false, "category");
  form->setEntryId(false, 1, category);
  EXPECT_TRUE(form->fieldError("name").isEmpty());  // errors follow every change once shown
  // The buy-get fields survive a switch back and forth and are not sent.
  form->setKind("buy_get");
  form->setGetPercent("50");
  form->setKind("n_for_price");
  EXPECT_EQ(form->getPercent(), "50");
  QSignalSpy saved(form.get(), &DealDialogModel::saved);
  form->save();
  w.settle();
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(w.notices->seen.back(), "0:Deal created");
  const auto* made = w.db->table("deals").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Two of a kind"); });
  ASSERT_TRUE(made);
  EXPECT_EQ(mock::member(*made, "price")->as_i64(), 9950);
  EXPECT_EQ(mock::member(*made, "sort")->as_i64(), 5);  // after the five that were there
  EXPECT_TRUE(mock::member(*made, "get_percent")->is_null());
  const auto& pool = mock::member(*made, "pool")->items();
  ASSERT_EQ(pool.size(), 2u);
  EXPECT_EQ(mock::text_of(pool[0], "menu_item_id"), std::optional<std::string>(item.toStdString()));
  EXPECT_EQ(mock::text_of(pool[1], "category_id"), std::optional<std::string>(category.toStdString()));
}

// The demo server's answers, held back until released.
TEST(DealDialog, ClosedWhileItsSaveRunsTheDealIsMadeAndTheFormIsLeftAlone) {
  OffersWorld w;
  auto transport = std::make_shared<app::testing::HoldingTransport>(w.server);
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(transport));
  auto form = attached<DealDialogModel>(w);
  form->setDealId("new");
  w.settle();
  ASSERT_FALSE(form->itemOptions().isEmpty());
  form->setName("Left behind");
  form->setPrice("40");
  form->setEntryId(false, 0, form->itemOptions()[0].toMap().value("value").toString());
  transport->hold = [](const ApiRequest&) { return true; };
  form->save();
  form.reset();  // the dialog closes while the service has the deal
  transport->hold = nullptr;
  transport->release();
  w.settle();
  // The deal is made; what the service gave back had no form left to go to.
  EXPECT_TRUE(w.db->table("deals").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Left behind"); }));
}

// The preview tells the rule from the numbers as typed: fractions as they are,
// a blank or 0 count of given units as one, and a price that is not a number as missing.
TEST(DealDialog, TheRulePreviewReadsWhatIsTyped) {
  OffersWorld w;
  auto form = attached<DealDialogModel>(w);
  form->setDealId("new");
  w.settle();
  struct Case {
    const char *kind, *qty, *price, *get, *percent, *shown;
  };
  const Case cases[] = {
      {"n_for_price", "2", "", "1", "100", "2 for EGP 0.00"},
      {"n_for_price", "3", "12.5", "1", "100", "3 for EGP 12.50"},
      {"n_for_price", "2", "abc", "1", "100", "2 for \u2014"},
      // A price the field refuses is missing, never the figure refused; a third decimal is the price it saves.
      {"n_for_price", "2", "-3", "1", "100", "2 for \u2014"},
      {"n_for_price", "2", "12,345", "1", "100", "2 for \u2014"},
      {"n_for_price", "2", "12.345", "1", "100", "2 for EGP 12.35"},
      {"n_for_price", "0", "5", "1", "100", "0 for EGP 5.00"},
      {"buy_get", "2", "", "0", "100", "Buy 2, get 1 free"},
      {"buy_get", "2", "", "1.5", "", "Buy 2, get 1.5 free"},
      {"buy_get", "2", "", "1", "50.5", "Buy 2, get 1 at 50.5% off"},
      {"buy_get", "2.5", "", "1", "150", "Buy 2.5, get 1 free"},
  };
  for (const auto& c : cases) {
    form->setKind(c.kind);
    form->setQty(c.qty);
    form->setPrice(c.price);
    form->setGetQty(c.get);
    form->setGetPercent(c.percent);
    EXPECT_EQ(form->rulePreview().toStdString(), c.shown) << c.kind << " " << c.qty << " " << c.price << " " << c.get << " " << c.percent;
  }
}

TEST(DealDialog, EditsAStoredDealAndItsBranches) {
  OffersWorld w;
  auto form = attached<DealDialogModel>(w);
  const std::string id = mock::OffersSeed::deal_id("coffee-cookie-free");
  form->setDealId(QString::fromStdString(id));
  w.settle();
  EXPECT_EQ(form->name(), "Buy 2 coffees, get a cookie free");
  EXPECT_EQ(form->kind(), "buy_get");
  EXPECT_TRUE(form->useRewardPool());
  EXPECT_EQ(form->rewardPool().size(), 1);
  EXPECT_EQ(form->maxPerOrder(), "2");
  EXPECT_EQ(form->rulePreview(), "Buy 2, get 1 free");
  QString off_branch, other_branch;
  for (const auto& b : form->branches()) {
    const QVariantMap m = b.toMap();
    if (m.value("state") == "off") off_branch = m.value("id").toString();
    else if (other_branch.isEmpty()) other_branch = m.value("id").toString();
  }
  ASSERT_FALSE(off_branch.isEmpty());
  ASSERT_FALSE(other_branch.isEmpty());

  form->setGetPercent("101");
  form->save();
  EXPECT_FALSE(form->fieldError("getPercent").isEmpty());
  form->setGetPercent("50");
  form->setBranch(off_branch, "inherit");
  form->setBranch(other_branch, "off");
  form->save();
  w.settle();
  const auto* row = w.db->table("deals").find(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::member(*row, "get_percent")->as_i64(), 50);
  EXPECT_EQ(mock::member(*row, "sort")->as_i64(), 1);  // an edited deal keeps its place
  const auto& overrides = mock::member(*row, "branch_overrides")->items();
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(mock::text_of(overrides[0], "branch_id"), std::optional<std::string>(other_branch.toStdString()));
  EXPECT_FALSE(mock::member(overrides[0], "is_active")->as_bool());
}

TEST(DealDialog, SaleWindowsAreCheckedThenSaved) {
  OffersWorld w;
  auto form = attached<DealDialogModel>(w);
  const std::string id = mock::OffersSeed::deal_id("pastry-pair");
  form->setDealId(QString::fromStdString(id));
  w.settle();
  ASSERT_TRUE(form->windowRows().isEmpty());
  ASSERT_FALSE(form->branchOptions().isEmpty());
  form->addWindow();
  form->setWindowField(0, "startsAt", "22:00");  // no end yet
  form->save();
  EXPECT_EQ(form->windowRows()[0].toMap().value("hoursError").toString(), "Set both times or neither");
  form->setWindowField(0, "endsAt", "02:00");
  form->setWindowField(0, "day", 0);
  const QString branch = form->branchOptions()[0].toMap().value("value").toString();
  form->setWindowField(0, "branchId", branch);
  EXPECT_TRUE(form->windowRows()[0].toMap().value("crossesMidnight").toBool());
  form->save();
  w.settle();
  const auto& stored = mock::member(*w.db->table("deals").find(id), "windows")->items();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(mock::text_of(stored[0], "starts_at"), std::optional<std::string>("22:00"));
  EXPECT_EQ(mock::text_of(stored[0], "ends_at"), std::optional<std::string>("02:00"));
  EXPECT_EQ(mock::member(stored[0], "weekdays")->as_i64(), 126);
  EXPECT_EQ(mock::text_of(stored[0], "branch_id"), std::optional<std::string>(branch.toStdString()));
}

TEST(DealDialog, AFailedOverrideKeepsTheCreatedDealAndTheNextSaveUpdatesIt) {
  OffersWorld w;
  auto form = attached<DealDialogModel>(w);
  form->setDealId("new");
  w.settle();
  form->setName("Half way");
  form->setPrice("50");
  form->setEntryId(false, 0, form->itemOptions()[0].toMap().value("value").toString());
  form->setBranch("no-such-branch", "on");
  QSignalSpy saved(form.get(), &DealDialogModel::saved);
  form->save();
  w.settle();
  EXPECT_EQ(saved.count(), 0);
  EXPECT_EQ(w.db->table("deals").length(), 6u);  // the deal itself was created
  EXPECT_FALSE(form->isNew());                   // and is now the one being edited
  // Typed after the failure: sent with the retry, which updates rather than creating again.
  form->setPrice("55");
  form->setBranch("no-such-branch", "inherit");
  form->save();
  w.settle();
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(w.db->table("deals").length(), 6u);
  const auto* row = w.db->table("deals").find(form->dealId().toStdString());
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::member(*row, "price")->as_i64(), 5500);
}

TEST(DealDialog, AReaderSeesTheDealButChangesNothing) {
  OffersWorld w(mock::Persona::limited);
  auto form = attached<DealDialogModel>(w);
  const std::string id = mock::OffersSeed::deal_id("pastry-pair");
  form->setDealId(QString::fromStdString(id));
  w.settle();
  EXPECT_FALSE(form->canEdit());
  const QString before = form->name();
  form->setName("Changed");
  form->addEntry(false, "item");
  form->save();
  w.settle();
  EXPECT_EQ(form->name(), before);
  EXPECT_EQ(form->pool().size(), 1);
  EXPECT_EQ(mock::text_of(*w.db->table("deals").find(id), "name"), std::optional<std::string>(before.toStdString()));
}

TEST(CombosList, ShowsFiltersAndDeletes) {
  OffersWorld w;
  auto list = attached<CombosListModel>(w);
  ASSERT_EQ(list->rows()->count(), 6);
  const QVariantMap first = list->rows()->get(0);
  EXPECT_EQ(first.value("name").toString(), "Brunch for Two");
  EXPECT_EQ(first.value("slots").toString(), "2");
  EXPECT_EQ(first.value("category").toString(), "Breakfast");
  EXPECT_EQ(list->categoryOptions().size(), 8);

  list->setFilter("active", "false");
  w.settle();
  ASSERT_EQ(list->rows()->count(), 1);
  EXPECT_EQ(list->rows()->get(0).value("status").toString(), "Inactive");
  EXPECT_TRUE(list->filtered());
  list->setFilter("active", "");
  list->setSearch("cookie");
  w.settle();
  EXPECT_EQ(list->rows()->count(), 2);
  EXPECT_EQ(list->page(), 0);

  const QString id = list->rows()->get(0).value("id").toString();
  list->remove(id);
  w.settle();
  EXPECT_EQ(list->rows()->count(), 1);
  EXPECT_EQ(w.notices->seen.back(), "0:Combo deleted");
}

// What the list's drawn cells read: the picture, the "fixed" badge, the Arabic
// name, the margin without its warnings, the warnings' pill and the status tone.
TEST(CombosList, RowsCarryWhatTheCellsDraw) {
  for (const char* lang : {"en", "ar"}) {
    OffersWorld w(mock::Persona::owner, lang);
    auto list = attached<CombosListModel>(w);
    ASSERT_EQ(list->rows()->count(), 6);
    int fixed = 0, warned = 0, arabic = 0;
    for (int i = 0; i < list->rows()->count(); ++i) {
      const QVariantMap row = list->rows()->get(i);
      const mock::Row* stored = w.db->table("menu_items").find(row.value("id").toString().toStdString());
      ASSERT_NE(stored, nullptr);
      // The name as stored, whatever the language; the Arabic one under it.
      EXPECT_EQ(row.value("name").toString().toStdString(), mock::text_of(*stored, "name").value_or(""));
      const Json* tr = mock::member(*stored, "name_translations");
      const std::string ar = tr ? mock::text_of(*tr, "ar").value_or("") : "";
      EXPECT_EQ(row.value("arName").toString().toStdString(), ar);
      arabic += ar.empty() ? 0 : 1;
      EXPECT_EQ(row.value("image").toString().toStdString(), mock::text_of(*stored, "image_url").value_or(""));
      fixed += row.value("fixed").toBool() ? 1 : 0;
      const int warnings = row.value("warnings").toInt();
      warned += warnings > 0 ? 1 : 0;
      EXPECT_EQ(row.value("warningText").toString().isEmpty(), warnings == 0) << lang;
      EXPECT_FALSE(row.value("margin").toString().contains(QStringLiteral(" · "))) << lang;
      const int tone = row.value("statusTone").toInt();
      const std::string status = row.value("status").toString().toStdString();
      const std::string expected = tone == 2 ? "combos.availableNow" : tone == 1 ? "combos.notNow" : "common.inactive";
      EXPECT_EQ(status, w.container->read(tProvider)(expected)) << lang;
    }
    EXPECT_GT(fixed, 0);
    EXPECT_LT(fixed, 6);
    EXPECT_GT(arabic, 0);
    (void)warned;
  }
}

// A gated offers page: the skeleton while the permissions load, a notice
// with a retry when they failed, the page for a reader, the refusal otherwise.
TEST(OffersGate, WhatAGatedPageShows) {
  struct Case {
    bool loaded, failed, allowed;
    const char* shown;
  };
  for (const Case& c : {Case{false, false, false, "loading"}, Case{false, false, true, "loading"},
                        Case{false, true, true, "error"}, Case{true, false, true, "open"},
                        Case{true, false, false, "refused"}}) {
    EXPECT_EQ(offers_gate(c.loaded, c.failed, c.allowed), c.shown);
  }
  OffersWorld w;
  auto list = attached<CombosListModel>(w);
  auto editor = attached<ComboEditorModel>(w);
  EXPECT_EQ(list->gate(), "open");
  EXPECT_EQ(editor->gate(), "open");
  // The permissions fail to load: both pages say so, with the service's words.
  w.server->on("GET", "/authz/me", [](mock::MockRequest& r) -> mock::MockResponse {
    r.fail(mock::MockResponse::error(503, "Permissions are resting"));
    return mock::MockResponse::ok(Json::object());
  });
  (void)w.container->notifier(authzProvider).refresh();
  w.settle();
  EXPECT_EQ(list->gate(), "error");
  EXPECT_EQ(editor->gate(), "error");
  EXPECT_EQ(editor->gateError(), "Permissions are resting");
  // The service is back: a retry opens the pages.
  mock::register_core_mocks(*w.server, *w.db);
  editor->retryPermissions();
  w.settle();
  EXPECT_EQ(list->gate(), "open");
  EXPECT_EQ(editor->gate(), "open");
}

TEST(CombosList, IntentsWarmWhatTheyLeadTo) {
  OffersWorld w;
  auto combos = attached<CombosListModel>(w);
  const std::string warmed = mock::OffersSeed::combo_id("coffee-cookie");
  const std::string cold = mock::OffersSeed::combo_id("morning-croissant");
  EXPECT_FALSE(w.container->exists(comboProvider, warmed));
  combos->warmEditor(QString::fromStdString(warmed));
  w.settle();
  EXPECT_TRUE(w.container->exists(comboProvider, warmed));
  EXPECT_TRUE(w.container->read(comboProvider, warmed).has_value());
  EXPECT_FALSE(w.container->exists(comboProvider, cold)) << "only what the pointer rests on is fetched";
  // "New combo" warms the menu the editor offers, and no combo.
  OffersWorld fresh;
  auto list = attached<CombosListModel>(fresh);
  const std::string org = list->org();
  EXPECT_FALSE(fresh.container->exists(offersMenuItemsProvider, org));
  list->warmEditor("new");
  fresh.settle();
  EXPECT_TRUE(fresh.container->exists(offersMenuItemsProvider, org));
  EXPECT_FALSE(fresh.container->exists(comboProvider, std::string("new")));
  // The editor's back button warms the list as it would open: its remembered search and filter.
  list->setSearch("cookie");
  list->setFilter("active", "true");
  fresh.settle();
  list.reset();
  const CombosQuery remembered = remembered_combos_query(*fresh.container, org);
  EXPECT_EQ(remembered.q, std::optional<std::string>("cookie"));
  EXPECT_EQ(remembered.is_active, std::optional<bool>(true));
  EXPECT_EQ(remembered.page, 1);
  // The back button's warm-up reads that page (here one the list never showed).
  OffersWorld back;
  back.container->read(dashListMemoryProvider)
      ->remember("menu.combos", MemoValues{{"search", std::string("brunch")},
                                           {"page", int64_t{0}},
                                           {"filter.active", std::string("false")},
                                           {"filter.category", std::string()}});
  const CombosQuery wanted = remembered_combos_query(*back.container, org);
  EXPECT_EQ(wanted.q, std::optional<std::string>("brunch"));
  EXPECT_EQ(wanted.is_active, std::optional<bool>(false));
  EXPECT_EQ(wanted.category_id, std::nullopt);
  ASSERT_FALSE(back.container->exists(combosListProvider, wanted.key_text()));
  auto editor = attached<ComboEditorModel>(back);
  editor->setComboId("new");
  editor->warmList();
  back.settle();
  EXPECT_TRUE(back.container->exists(combosListProvider, wanted.key_text()));
  // Nothing remembered: the first page, unfiltered.
  OffersWorld other;
  const CombosQuery plain = remembered_combos_query(*other.container, org);
  EXPECT_EQ(plain.q, std::nullopt);
  EXPECT_EQ(plain.category_id, std::nullopt);
  EXPECT_EQ(plain.is_active, std::nullopt);
  EXPECT_EQ(plain.page, 1);
  // A filter option warms its first page: choosing it shows the rows at once.
  combos->warmFilter("active", "false");
  w.settle();
  combos->setFilter("active", "false");
  EXPECT_EQ(combos->rows()->count(), 1);
}

TEST(CombosList, ARememberedCategoryThatIsGoneIsDropped) {
  OffersWorld w;
  auto list = attached<CombosListModel>(w);
  list->setFilter("category", "0f0f0f0f-0000-4000-8000-000000000000");
  w.settle();
  EXPECT_EQ(list->filter("category"), "");
  EXPECT_EQ(list->rows()->count(), 6);
}

TEST(DealsPage, ListsRulesPoolsAndStatusAndDeletes) {
  OffersWorld w;
  auto deals = attached<DealsPageModel>(w);
  ASSERT_TRUE(deals->loaded());
  ASSERT_EQ(deals->rows()->count(), 5);
  const QVariantMap first = deals->rows()->get(0);
  EXPECT_EQ(first.value("name").toString(), "Any 2 pastries for 150");
  EXPECT_EQ(first.value("pool").toString(), "Any Bakery");
  EXPECT_EQ(first.value("when").toString(), "Always on sale");
  const QVariantMap second = deals->rows()->get(1);
  EXPECT_EQ(second.value("rule").toString(), "Buy 2, get 1 free");
  EXPECT_EQ(second.value("pool").toString(), "Any Hot Coffee → Chocolate Chip Cookie");
  EXPECT_EQ(second.value("statusText").toString(), "Active");
  EXPECT_EQ(second.value("exceptionsText").toString(), "1 branch exception");
  const QVariantMap third = deals->rows()->get(2);
  EXPECT_EQ(third.value("rule").toString(), "Buy 1, get 1 at 50% off");
  EXPECT_EQ(third.value("pool").toString(), "Iced Latte (Large)");
  EXPECT_EQ(deals->rows()->get(4).value("when").toString(), "2 sale windows");

  deals->remove(first.value("id").toString());
  w.settle();
  EXPECT_EQ(deals->rows()->count(), 4);
  EXPECT_EQ(w.notices->seen.back(), "0:Deal deleted");
}

api::MenuItemFull full_item(const std::string& id, const std::string& name, std::vector<std::pair<std::string, int64_t>> sizes,
                            bool use_all = true) {
  api::MenuItemFull i;
  i.id = id;
  i.name = name;
  i.base_price = 5000;
  i.is_active = true;
  i.category_id = "cat";
  std::vector<api::ItemSize> list;
  for (const auto& [label, price] : sizes) {
    api::ItemSize s;
    s.label = label;
    s.price_override = price;
    s.is_active = price >= 0;
    list.push_back(s);
  }
  (use_all ? i.all_sizes.emplace() : i.sizes) = list;
  return i;
}

TEST(OffersMenuOptions, SizesNamesAndOrder) {
  std::vector<api::MenuItemFull> items = {
      full_item("e1", "Éclair", {{"L", 3000}, {"S", 2000}, {"Gone", -1}}), full_item("e2", "eclair", {}),
      full_item("e3", "Eclair", {{"M", 100}}, false), full_item("a1", "إسبريسو", {}), full_item("a2", "اسبريسو", {}),
      full_item("a3", "بَن", {}), full_item("a4", "بن", {})};
  items.push_back(full_item("combo", "A combo", {}));
  items.back().kind = "combo";
  items.push_back(full_item("gone", "A deleted one", {}));
  items.back().deleted_at = DateTime{};
  api::Category cat;
  cat.id = "cat";
  cat.name = "Bakery";
  cat.name_translations = Json::object().add("ar", "");
  const MenuOptions en = MenuOptions::build(items, {cat}, "en");
  std::vector<std::string> order;
  for (const auto& i : en.items) order.push_back(i.id);
  // Folded names first (accents, case, hamza forms, short vowels), then code units.
  EXPECT_EQ(order, (std::vector<std::string>{"e3", "e2", "e1", "a1", "a2", "a4", "a3"}));
  // Sizes: the active ones cheapest first; none active gives one size at the base price.
  const ItemOption* eclair = en.item("e1");
  ASSERT_TRUE(eclair);
  ASSERT_EQ(eclair->sizes.size(), 2u);
  EXPECT_EQ(eclair->cheapest()->label, "S");
  EXPECT_EQ(en.item("e2")->sizes.size(), 1u);
  EXPECT_EQ(en.item("e2")->sizes[0].label, "one_size");
  EXPECT_EQ(en.item("e2")->sizes[0].price, 5000);
  EXPECT_EQ(en.item("e3")->sizes[0].label, "M");  // "sizes" read when "all_sizes" is absent
  EXPECT_EQ(en.item("combo"), nullptr);
  EXPECT_EQ(en.item("gone"), nullptr);
  EXPECT_EQ(en.category_size_labels("cat"), (std::vector<std::string>{"M", "one_size", "S", "L"}));
  // In Arabic an empty Arabic name is shown as it is.
  EXPECT_EQ(MenuOptions::build(items, {cat}, "ar").category_name("cat"), std::optional<std::string>(""));
  EXPECT_EQ(en.category_name("cat"), std::optional<std::string>("Bakery"));
  EXPECT_EQ(en.category_name("none"), std::nullopt);
}

TEST(OffersMenuOptions, TheFullItemsAnswerIsReadLeniently) {
  const auto answer = [](int status, std::string body) {
    ApiResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
  };
  EXPECT_TRUE(read_full_items(answer(200, "")).empty());
  const auto one = read_full_items(answer(
      200, R"([1, {"id":"i","name":"Tea","base_price":500,"is_active":true,"org_id":"o","created_at":"2026-01-01T00:00:00Z",)"
           R"("updated_at":"2026-01-01T00:00:00Z","name_translations":{},"description_translations":{},"addon_slots":[],"allowed_addon_ids":[],"optional_fields":[],"recipes":[],"sizes":[]}])"));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "Tea");
  try {
    read_full_items(answer(200, R"({"data":[]})"));
    ADD_FAILURE() << "an object is not a list";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), std::optional<std::string>("decode"));
    EXPECT_EQ(e.message(), "Unexpected server data for list_menu_items.");
  }
}

TEST(ComboSlotsEditor, SizesOfAChoiceAndOfTheDefault) {
  OffersWorld w;
  auto editor = attached<ComboEditorModel>(w);
  editor->setComboId("new");
  w.settle();
  const QString latte = QString::fromStdString(mock::MockSeed::menu_item_id("latte"));  // Regular 115, Large 135
  const QString orange = QString::fromStdString(mock::MockSeed::menu_item_id("orange"));  // one size
  auto choice = [&](int c) { return editor->slotCards()[0].toMap().value("choices").toList()[c].toMap(); };
  auto extras = [&](int c) { return choice(c).value("extras").toList(); };
  const DashFormat format = w.container->read(formatProvider);
  const auto plus = [&](int64_t p) {
    return QString::fromStdString("+" + format.fmt_money(static_cast<double>(p), no_currency()));
  };

  // An item offered in one size has no size part.
  editor->setChoiceId(0, 0, orange);
  EXPECT_EQ(choice(0).value("sizeLabels").toInt(), 1);
  // Two sizes: the cheapest is included; the other's blank extra charges the difference.
  editor->setChoiceId(0, 0, latte);
  EXPECT_EQ(choice(0).value("sizeLabels").toInt(), 2);
  ASSERT_EQ(extras(0).size(), 1);
  EXPECT_EQ(extras(0)[0].toMap().value("label").toString(), "Large");
  EXPECT_EQ(extras(0)[0].toMap().value("placeholder").toString(), plus(2000));
  editor->setChoiceSizeExtra(0, 0, "Large", "12.5");
  EXPECT_EQ(editor->draft().slots_[0].choices[0].size_surcharges.size(), 1u);
  // Including the larger size drops its extra; the smaller one's difference is never negative.
  editor->setChoiceIncludedSize(0, 0, "Large");
  EXPECT_TRUE(editor->draft().slots_[0].choices[0].size_surcharges.empty());
  ASSERT_EQ(extras(0).size(), 1);
  EXPECT_EQ(extras(0)[0].toMap().value("label").toString(), "Regular");
  EXPECT_EQ(extras(0)[0].toMap().value("placeholder").toString(), plus(0));
  // A text that is not an amount is marked at once; clearing it removes the entry.
  editor->setChoiceSizeExtra(0, 0, "Regular", "abc");
  EXPECT_TRUE(extras(0)[0].toMap().value("invalid").toBool());
  editor->setChoiceSizeExtra(0, 0, "Regular", " ");
  EXPECT_FALSE(extras(0)[0].toMap().value("invalid").toBool());
  EXPECT_TRUE(editor->draft().slots_[0].choices[0].size_surcharges.empty());
  // Another item starts again from the cheapest size.
  editor->setChoiceSizeExtra(0, 0, "Regular", "3");
  editor->setChoiceId(0, 0, QString::fromStdString(mock::MockSeed::menu_item_id("americano")));
  EXPECT_TRUE(editor->draft().slots_[0].choices[0].included_size_label.empty());
  EXPECT_TRUE(editor->draft().slots_[0].choices[0].size_surcharges.empty());

  // A category offers every label of its items, each with the plain "difference".
  editor->addChoice(0, "category");
  editor->setChoiceId(0, 1, QString::fromStdString(mock::MockSeed::category_id("hot")));
  EXPECT_GT(choice(1).value("categoryCount").toInt(), 3);
  const QVariantList cat_extras = extras(1);
  ASSERT_GE(cat_extras.size(), 3);
  for (const auto& e : cat_extras) EXPECT_EQ(e.toMap().value("placeholder").toString(), "Difference");

  // The default's size: offered when the default item has two sizes, cleared by another default.
  auto card = [&] { return editor->slotCards()[0].toMap(); };
  editor->setSlotField(0, "defaultItemId", latte);
  ASSERT_EQ(card().value("defaultSizeOptions").toList().size(), 3);
  editor->setSlotField(0, "defaultSizeLabel", "Large");
  EXPECT_EQ(card().value("defaultSizeLabel").toString(), "Large");
  editor->setSlotField(0, "defaultItemId", orange);
  EXPECT_TRUE(card().value("defaultSizeLabel").toString().isEmpty());
  EXPECT_TRUE(card().value("defaultSizeOptions").toList().isEmpty());

  // What the editor sends carries the included size and the extras as piastres.
  editor->setChoiceId(0, 0, latte);
  editor->setChoiceIncludedSize(0, 0, "Regular");
  editor->setChoiceSizeExtra(0, 0, "Large", "17.25");
  const Json wire = editor->draft().to_wire();
  const Json& sent = wire.find("slots")->items()[0].find("choices")->items()[0];
  EXPECT_EQ(sent.find("included_size_label")->text(), "Regular");
  EXPECT_EQ(sent.find("size_surcharges")->items()[0].find("surcharge")->as_i64(), 1725);
}

TEST(DealDialog, APoolEntryMayBeHeldToOneSize) {
  OffersWorld w;
  auto form = attached<DealDialogModel>(w);
  form->setDealId("new");
  w.settle();
  const QString latte = QString::fromStdString(mock::MockSeed::menu_item_id("latte"));
  form->setEntryId(false, 0, latte);
  QVariantList sizes = form->pool()[0].toMap().value("sizeOptions").toList();
  ASSERT_EQ(sizes.size(), 3);
  EXPECT_EQ(sizes[0].toMap().value("label").toString(), "Any size");
  EXPECT_EQ(sizes[1].toMap().value("value").toString(), "Regular");
  form->setEntrySize(false, 0, "Large");
  EXPECT_EQ(form->draft().pool[0].size_label, "Large");
  // Another item goes back to any size; an item sold in one size offers no choice.
  form->setEntryId(false, 0, QString::fromStdString(mock::MockSeed::menu_item_id("orange")));
  EXPECT_TRUE(form->draft().pool[0].size_label.empty());
  EXPECT_TRUE(form->pool()[0].toMap().value("sizeOptions").toList().isEmpty());
  // A category offers its items' labels.
  form->setEntryTarget(false, 0, "category");
  form->setEntryId(false, 0, QString::fromStdString(mock::MockSeed::category_id("hot")));
  EXPECT_GE(form->pool()[0].toMap().value("sizeOptions").toList().size(), 4);
  // The item options carry the first size's price.
  EXPECT_FALSE(form->itemOptions()[0].toMap().value("hint").toString().isEmpty());
}

TEST(DealsPage, TheDialogFollowsTheAddress) {
  struct Case {
    mock::Persona persona;
    std::string edit;
    bool opens;
  };
  const std::string known = mock::OffersSeed::deal_id("pastry-pair");
  for (const Case& c : std::vector<Case>{{mock::Persona::owner, "new", true},
                                         {mock::Persona::owner, known, true},
                                         {mock::Persona::owner, "no-such-deal", false},
                                         {mock::Persona::limited, "new", false},
                                         {mock::Persona::limited, known, true}}) {
    OffersWorld w(c.persona);
    auto deals = attached<DealsPageModel>(w);
    deals->setEdit(QString::fromStdString(c.edit));
    w.settle();
    EXPECT_EQ(deals->editing().toStdString(), c.opens ? c.edit : "") << c.edit;
    deals->setEdit("");
    EXPECT_TRUE(deals->editing().isEmpty());
  }
  // A deal deleted while its dialog is asked for closes it once the list arrives again.
  OffersWorld w;
  auto deals = attached<DealsPageModel>(w);
  deals->setEdit(QString::fromStdString(known));
  ASSERT_EQ(deals->editing().toStdString(), known);
  deals->remove(QString::fromStdString(known));
  w.settle();
  EXPECT_TRUE(deals->editing().isEmpty());
}

TEST(ComboSlotsEditor, BuildsSlotsAndChoicesAndSavesThem) {
  OffersWorld w;
  auto editor = attached<ComboEditorModel>(w);
  editor->setComboId("new");
  w.settle();
  ASSERT_FALSE(editor->itemOptions().isEmpty());
  ASSERT_FALSE(editor->categoryOptions().isEmpty());
  auto card = [&](int i) { return editor->slotCards()[i].toMap(); };
  ASSERT_EQ(editor->slotCards().size(), 1);
  EXPECT_EQ(card(0).value("title").toString(), "Slot 1");
  EXPECT_EQ(card(0).value("picks").toString(), "Pick 1");

  // Picks read as the customer is asked; a minimum of 0 makes the slot optional.
  const std::vector<std::tuple<QString, QString, QString, bool>> picks{
      {"1", "01", "Pick 1", false}, {"", "2", "Pick 0 to 2", true}, {"0", "0", "Pick 0", true}, {"1", "x", "Pick 1 to x", false},
      // A fraction is never cut to a whole count.
      {"2.5", "2.50", "Pick 2.5", false}, {"2.0", "2", "Pick 2", false},
      // Arabic-Indic and Extended Arabic-Indic digits are the same counts, kept in Latin.
      {"\u0661", "\u06F2", "Pick 1 to 2", false}};
  for (const auto& [min, max, text, optional] : picks) {
    editor->setSlotField(0, "min", min);
    editor->setSlotField(0, "max", max);
    EXPECT_EQ(card(0).value("picks").toString(), text) << min.toStdString() << "/" << max.toStdString();
    EXPECT_EQ(card(0).value("optional").toBool(), optional) << min.toStdString();
    EXPECT_EQ(card(0).value("min").toString(), ::palvo::kit::latinDigits(min));
  }
  editor->setSlotField(0, "min", "1");
  editor->setSlotField(0, "max", "1");

  const QString item = editor->itemOptions()[0].toMap().value("value").toString();
  const QString category = editor->categoryOptions()[0].toMap().value("value").toString();
  editor->setSlotField(0, "name", "Main");
  editor->setChoiceId(0, 0, item);
  editor->addChoice(0, "category");
  editor->setChoiceId(0, 1, category);
  editor->setChoiceSurcharge(0, 1, "5");
  // Switching a choice's target keeps its surcharge and clears what was chosen.
  editor->setChoiceTarget(0, 1, "item");
  EXPECT_EQ(card(0).value("choices").toList()[1].toMap().value("surcharge").toString(), "5");
  EXPECT_TRUE(card(0).value("choices").toList()[1].toMap().value("targetId").toString().isEmpty());
  editor->setChoiceTarget(0, 1, "category");
  editor->setChoiceId(0, 1, category);
  // The default offers each item once: the direct one first, then the category's.
  const QVariantList defaults = card(0).value("defaultOptions").toList();
  ASSERT_GE(defaults.size(), 2);
  EXPECT_EQ(defaults[1].toMap().value("value").toString(), item);
  std::set<QString> seen;
  for (const auto& d : defaults) EXPECT_TRUE(seen.insert(d.toMap().value("value").toString()).second);

  editor->addSlot();
  EXPECT_EQ(card(1).value("title").toString(), "Slot 2");
  editor->moveSlot(1, 0);
  EXPECT_EQ(card(0).value("title").toString(), "Slot 1");
  EXPECT_EQ(card(1).value("title").toString(), "Main");
  editor->setName("Lunch set");
  editor->setPrice("150");
  editor->save();
  // The new empty slot has no name and no choice picked: refused, marked on its card.
  EXPECT_FALSE(card(0).value("nameError").toString().isEmpty());
  EXPECT_FALSE(card(0).value("choices").toList()[0].toMap().value("targetError").toString().isEmpty());
  editor->removeSlot(0);
  ASSERT_EQ(editor->slotCards().size(), 1);
  QSignalSpy saved(editor.get(), &ComboEditorModel::saved);
  editor->save();
  w.settle();
  ASSERT_EQ(saved.count(), 1);
  const auto* made = w.db->table("menu_items").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Lunch set"); });
  ASSERT_TRUE(made);
  const auto* spec = w.db->table("combo_specs").find(*mock::text_of(*made, "id"));
  ASSERT_TRUE(spec);
  const auto& stored = mock::member(*spec, "slots")->items();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(mock::text_of(stored[0], "name"), std::optional<std::string>("Main"));
  EXPECT_EQ(mock::member(stored[0], "choices")->items().size(), 2u);

  // Removing the only slot leaves the list empty, reported under it once errors show.
  editor->removeSlot(0);
  editor->save();
  EXPECT_FALSE(editor->slotListError().isEmpty());
}

// A sale window on one line: its days, hours, dates and branch.
TEST(OffersText, AWindowOnOneLine) {
  OffersWorld w;
  const std::shared_ptr<Words> words = w.container->read(wordsProvider);
  const auto text = [&](const std::string& key, const Json& args) { return words->text(key, key, args); };
  const auto none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(weekdays_label(text, 0), "");
  EXPECT_EQ(weekdays_label(text, 127), "Every day");
  EXPECT_EQ(weekdays_label(text, 65), "Sun, Sat");
  api::SaleWindow lunch;
  lunch.weekdays = 62;
  lunch.starts_at = "12:00:00";
  lunch.ends_at = "15:00:00";
  lunch.valid_to = "2026-12-31";
  lunch.branch_id = "b1";
  EXPECT_EQ(window_summary(text, lunch, [](const std::string& id) -> std::optional<std::string> {
              return id == "b1" ? std::optional<std::string>("Zamalek") : std::nullopt;
            }),
            "Mon, Tue, Wed, Thu, Fri \u00b7 12:00\u201315:00 \u00b7 \u2026 to 2026-12-31 \u00b7 Zamalek");
  api::SaleWindow always;
  EXPECT_EQ(window_summary(text, always, none), "Every day \u00b7 All branches");
  always.branch_id = "gone";
  EXPECT_EQ(window_summary(text, always, none), "Every day \u00b7 \u2014");
}

// Refusals read in the area's words: a known code with its vars, the texts
// for too many requests and a missing right, no kind prefix before the
// service's sentence; a refused deal field and a refused combo slot are named.
TEST(OffersRefusals, ReadInTheAreasWords) {
  const auto refusal = [](int status, std::optional<std::string> code, std::string message, std::optional<Json> details = {}) {
    return std::make_exception_ptr(ApiException(status, std::move(code), std::move(message), std::move(details)));
  };
  const auto with_vars = [](Json vars) { return Json::object().add("vars", std::move(vars)); };
  for (const std::string lang : {"en", "ar"}) {
    OffersWorld w(mock::Persona::owner, lang);
    const std::shared_ptr<Words> words = w.container->read(wordsProvider);
    const auto t = [&](const std::string& key, const Json& args = Json::object()) { return words->text(key, key, args); };
    const struct {
      std::exception_ptr error;
      std::string discount;
    } discounts[] = {
        {refusal(429, std::nullopt, "Too Many Requests"), t("errors.tooManyRequests")},
        {refusal(403, std::nullopt, "Forbidden: Not your org"), t("errors.unauthorized")},
        {refusal(409, std::nullopt, "Conflict: That name is taken"), "That name is taken"},
        {refusal(409, std::nullopt, "Conflict: "), "Conflict: "},
        {refusal(400, std::string("DEAL_INVALID"), "Bad request: x", with_vars(Json::object().add("field", "pool"))),
         t("errors.codes.DEAL_INVALID", Json::object().add("field", "pool"))},
        {refusal(400, std::string("UNKNOWN_CODE"), "Bad request: Nope"), "Nope"},
        {refusal(500, std::nullopt, ""), t("errors.unknown")},
        {refusal(400, std::nullopt, "Bad request: Json deserialize error: missing field `name`"), t("errors.validation")},
    };
    for (const auto& c : discounts) EXPECT_EQ(discount_error_text(c.error, *words), c.discount) << lang;

    // A deal names its refused field by the field's label, or by the field itself.
    const auto deal = [&](const std::string& field) {
      return deal_error_text(refusal(400, std::string("DEAL_INVALID"), "Bad request: invalid",
                                     with_vars(Json::object().add("field", field))),
                             *words);
    };
    EXPECT_EQ(deal("reward_pool"), t("errors.codes.DEAL_INVALID", Json::object().add("field", t("deals.fields.rewardPool"))));
    EXPECT_EQ(deal("get_qty"), t("errors.codes.DEAL_INVALID", Json::object().add("field", t("deals.fields.getQty"))));
    EXPECT_EQ(deal("colour"), t("errors.codes.DEAL_INVALID", Json::object().add("field", "colour")));
    EXPECT_EQ(deal_error_text(refusal(409, std::nullopt, "Conflict: taken"), *words), "Conflict: taken");
    EXPECT_NE(deal("pool").find(t("deals.fields.pool")), std::string::npos) << deal("pool");

    // A combo's refused slot: by its name as sent, else "Slot n".
    const auto slot = [&](int64_t index, const std::vector<std::string>& names) {
      const auto error = refusal(400, std::string("COMBO_SLOT_INVALID"), "Bad request: slot",
                                 with_vars(Json::object().add("slot_index", index).add("field", "name")));
      return combo_save_error_text(name_refused_slot(error, names), *words);
    };
    EXPECT_EQ(slot(0, {"Main", ""}), t("errors.codes.COMBO_SLOT_INVALID", Json::object().add("slot", "Main")));
    EXPECT_EQ(slot(1, {"Main", ""}),
              t("errors.codes.COMBO_SLOT_INVALID", Json::object().add("slot", t("combos.slots.slotN", Json::object().add("n", 2)))));
    EXPECT_EQ(slot(5, {"Main"}),
              t("errors.codes.COMBO_SLOT_INVALID", Json::object().add("slot", t("combos.slots.slotN", Json::object().add("n", 6)))));
    EXPECT_EQ(combo_save_error_text(refusal(400, std::nullopt, "A combo needs a name"), *words), "A combo needs a name");
    // No raw key reaches the screen in either language.
    EXPECT_EQ(slot(0, {"Main"}).find("errors.codes"), std::string::npos);
    EXPECT_EQ(deal("pool").find("errors.codes"), std::string::npos);
  }
}

TEST(ComboEditor, ReadsShowsEconomicsAndSavesANewCombo) {
  OffersWorld w;
  auto editor = attached<ComboEditorModel>(w);
  editor->setComboId(QString::fromStdString(mock::OffersSeed::combo_id("coffee-cookie")));
  w.settle();
  EXPECT_EQ(editor->name(), "Coffee & Cookie");
  EXPECT_EQ(editor->price(), "120");
  EXPECT_TRUE(editor->fixed());
  EXPECT_FALSE(editor->dirty());
  ASSERT_EQ(editor->econState(), "ready");
  ASSERT_EQ(editor->econRows().size(), 7);
  // Price 120.00 against a cost of 33.00 (americano 15.00, cookie 18.00): the service's margin.
  EXPECT_EQ(editor->econRows()[4].toMap().value("value").toString().toStdString(),
            w.container->read(formatProvider).fmt_percent(0.725));
  // A price under the parts' cost: the margin warning, asked again for the new body.
  editor->setPrice("20");
  w.settle();
  // Asked again only after a pause in the typing.
  EXPECT_EQ(editor->econRows()[0].toMap().value("value").toString().toStdString(),
            w.container->read(formatProvider).fmt_money(12000));
  w.clock.advance(ComboEditorModel::kEconomicsPauseMs);
  w.settle();
  ASSERT_EQ(editor->econState(), "ready");
  ASSERT_FALSE(editor->econWarnings().isEmpty());
  EXPECT_TRUE(editor->econWarnings().front().startsWith("The margin")) << editor->econWarnings().front().toStdString();
  // The warning quotes the margin as the figures show it: one rounding.
  const QString worst = editor->econRows()[5].toMap().value("value").toString();
  EXPECT_TRUE(editor->econWarnings().front().contains(worst))
      << worst.toStdString() << " / " << editor->econWarnings().front().toStdString();
  EXPECT_TRUE(editor->dirty());

  // A new combo: refused before any request while incomplete, then saved with two slots and a window.
  auto fresh = attached<ComboEditorModel>(w);
  fresh->setComboId("new");
  EXPECT_EQ(fresh->econState(), "needsInput");
  const size_t before = w.db->table("combo_specs").length();
  fresh->save();
  w.settle();
  EXPECT_EQ(fresh->nameError(), "This field is required");
  EXPECT_EQ(w.db->table("combo_specs").length(), before);
  EXPECT_EQ(w.notices->seen.back(), "3:Some fields need fixing before the combo can be saved.");
  ComboDraft d = fresh->draft();
  d.name = "Lunch pair";
  d.price = "95.5";
  SlotDraft main;
  main.name = "Main";
  main.choices = {ChoiceDraft::empty(ChoiceTarget::Category)};
  main.choices[0].category_id = mock::MockSeed::category_id("breakfast");
  SlotDraft drink;
  drink.name = "Drink";
  drink.choices = {ChoiceDraft::empty()};
  drink.choices[0].menu_item_id = mock::MockSeed::menu_item_id("orange");
  d.slots_ = {main, drink};
  WindowDraft lunch;
  lunch.weekdays = 62;
  lunch.starts_at = "23:00";
  lunch.ends_at = "01:00";
  d.windows = {lunch};
  fresh->set_draft(d);
  w.clock.advance(ComboEditorModel::kEconomicsPauseMs);
  w.settle();
  EXPECT_EQ(fresh->econState(), "ready");
  EXPECT_EQ(fresh->econScope(), "organisation prices");
  QSignalSpy saved(fresh.get(), &ComboEditorModel::saved);
  fresh->save();
  w.settle();
  ASSERT_EQ(saved.count(), 1) << fresh->slotErrors().join(" ").toStdString();
  const std::string id = saved.front().front().toString().toStdString();
  const auto* spec = w.db->table("combo_specs").find(id);
  ASSERT_TRUE(spec);
  EXPECT_EQ(mock::member(*spec, "slots")->items().size(), 2u);
  EXPECT_EQ(mock::text_of(mock::member(*spec, "windows")->items()[0], "starts_at"), "23:00");
  EXPECT_EQ(mock::int_of(*w.db->table("menu_items").find(id), "base_price"), 9550);
  EXPECT_EQ(w.notices->seen.back(), "0:Combo created");
}

QQuickItem* text_box(QQuickItem* field) {
  QQuickItem* input = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!input && item->inherits("QQuickTextEdit")) input = item;
    for (const auto children = item->childItems(); auto* child : children) walk(child);
  };
  if (field) walk(field);
  return input;
}

// A refused deal says why at its fields: the messages follow the form (before,
// the fields read their errors once and stayed empty, so Create did nothing
// that could be seen), in both languages.
TEST(DealDialogPage, ARefusedDealSaysWhyAtItsFields) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OffersWorld w(mock::Persona::owner, lang);
    OffersView view(w);
    ASSERT_TRUE(view.load_page("DealDialog { dealId: \"new\" }", 1280, 900));
    QObject* dialog = view.root->findChild<QObject*>("dealDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    view.pump();
    auto* form = view.root->findChild<DealDialogModel*>();
    ASSERT_TRUE(form);
    // The dialog stands in the window's overlay, outside the page.
    QQuickItem* qty = palvo::testing::find_item(view.harness.window()->contentItem(), "deal_qty");
    ASSERT_TRUE(qty);
    QQuickItem* field = qty->parentItem();
    while (field && !field->property("error").isValid()) field = field->parentItem();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->property("error").toString().isEmpty());
    form->setName("Two for one");
    form->setQty("0");
    form->save();
    view.pump();
    EXPECT_EQ(field->property("error").toString(), form->fieldError("qty"));
    EXPECT_FALSE(field->property("error").toString().isEmpty()) << "\"Number of items\" 0 is refused in words";
    form->setQty("3");
    view.pump();
    EXPECT_TRUE(field->property("error").toString().isEmpty()) << "the message follows the edit";
    form->setQty("0");
    view.pump();
    EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-refused-light-" + lang + ".png"));
    view.theme()->setMode(design::Theme::Mode::Dark);
    view.pump();
    EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-refused-dark-" + lang + ".png"));
  }
}

// A combo's picture fills its box through the rounded corners: the corner
// shows the box's background, the middle the picture.
TEST(ComboThumbView, ThePictureIsRoundedLikeItsBox) {
  OffersWorld w(mock::Persona::owner, "en");
  OffersView view(w);
  const QString file = QDir(testing::shots_dir()).filePath("thumb-source.png");
  QImage red(80, 80, QImage::Format_RGB32);
  red.fill(QColor(220, 20, 20));
  ASSERT_TRUE(red.save(file));
  const QByteArray body = "Rectangle { anchors.fill: parent; color: \"white\"; ComboThumb { objectName: \"thumb\"; x: 10; y: 10; "
                          "source: \"" + QUrl::fromLocalFile(file).toString().toUtf8() + "\" } }";
  ASSERT_TRUE(view.load_page(body.constData(), 200, 200));
  QQuickItem* thumb = view.find("thumb");
  ASSERT_TRUE(thumb);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return thumb->property("showsImage").toBool(); }));
  view.pump();
  const QImage shot = view.harness.window()->grabWindow();
  const qreal dpr = shot.devicePixelRatio();
  const auto at = [&](int x, int y) { return shot.pixelColor(qRound((10 + x) * dpr), qRound((10 + y) * dpr)); };
  EXPECT_GT(at(20, 20).red(), 180);
  EXPECT_LT(at(20, 20).green(), 80);
  EXPECT_LT(at(1, 1).red() - at(1, 1).green(), 60) << "the corner is not the picture's";
  EXPECT_LT(at(38, 38).red() - at(38, 38).green(), 60) << "the far corner is not the picture's";
}

// A refused save from the dialog's foot brings the first marked field into
// view and says at the buttons that fields need fixing; the discount's hint
// stands under its field, so the three number fields stay level.
TEST(DealDialogPage, ARefusedSaveShowsTheFirstMarkedFieldAndSaysSoAtItsButtons) {
  OffersWorld w(mock::Persona::owner, "en");
  OffersView view(w);
  ASSERT_TRUE(view.load_page("DealDialog { dealId: \"new\" }", 1280, 640));
  QObject* dialog = view.root->findChild<QObject*>("dealDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  view.pump();
  auto* form = view.root->findChild<DealDialogModel*>();
  ASSERT_TRUE(form);
  QQuickItem* overlay = view.harness.window()->contentItem();
  form->setName("Buy none");
  form->setProperty("kind", "buy_get");
  view.pump();
  form->setProperty("qty", "0");
  form->setProperty("getPercent", "150");
  view.pump();
  QQuickItem* body = palvo::testing::find_item(overlay, "dealDialogBody");
  QQuickItem* qty = palvo::testing::find_item(overlay, "deal_qty");
  QQuickItem* percent = palvo::testing::find_item(overlay, "deal_getPercent");
  QQuickItem* save = palvo::testing::find_item(overlay, "dealSave");
  QQuickItem* fix = palvo::testing::find_item(overlay, "dealFixErrors");
  ASSERT_TRUE(body && qty && percent && save && fix);
  // The three number fields start on one line.
  EXPECT_NEAR(qty->mapToItem(body, QPointF()).y(), percent->mapToItem(body, QPointF()).y(), 0.5);
  // Scrolled down to the buttons, as a person reaches Save.
  body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toReal() - body->height()));
  view.pump();
  QMetaObject::invokeMethod(save, "clicked");
  view.pump();
  EXPECT_FALSE(form->fieldError("qty").isEmpty());
  EXPECT_TRUE(fix->isVisible());
  const QRectF shown = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
  const QPointF at = qty->mapToScene(QPointF(0, 0));
  EXPECT_TRUE(shown.contains(at)) << at.y() << " in " << shown.top() << ".." << shown.bottom();
  EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-refused-scrolled-light-en.png"));
}

// What a person types into a box of the dialog, as key presses one character
// at a time, then as one paste into what the box held.
void type_into(QQuickWindow* win, QQuickItem* input, const QString& typed, bool paste);

// The deal's price says under it, once left, what it refuses ("4a2" no
// number, "12,345" either of two, "-3" below nothing), before any save, and
// the rule beside it reads no price rather than the refused one; a price with
// a third decimal shows, once left, the price it saves.
TEST(DealDialogPage, ARefusedPriceSaysWhyUnderItsField) {
  struct Case {
    const char* typed;
    const char* shown;  // the box once left
    const char* words;  // in English
    const char* rule;
  };
  const Case cases[] = {
      {"4a2", "4a2", "\"4a2\" isn't a number", "2 for \u2014"},
      {"12,345", "12,345",
       "Which number is \"12,345\"? Write thousands without a comma (1234) and decimals with a point (1.5)",
       "2 for \u2014"},
      {"-3", "-3", "0 EGP or more", "2 for \u2014"},
      {"12.345", "12.35", "", "2 for EGP 12.35"},
  };
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OffersWorld w(mock::Persona::owner, lang);
    OffersView view(w);
    ASSERT_TRUE(view.load_page("DealDialog { dealId: \"new\" }", 1280, 900));
    QObject* dialog = view.root->findChild<QObject*>("dealDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    view.pump();
    QQuickItem* overlay = view.harness.window()->contentItem();
    QQuickItem* price = palvo::testing::find_item(overlay, "deal_price");
    QQuickItem* name = text_box(palvo::testing::find_item(overlay, "dealName"));
    QQuickItem* preview = palvo::testing::find_item(overlay, "dealPreview");
    ASSERT_TRUE(price && name && preview);
    QQuickItem* input = text_box(price);
    QQuickItem* line = nullptr;
    for (QQuickItem* i = price->parentItem(); i && !line; i = i->parentItem())
      line = i->findChild<QQuickItem*>("fieldMessage");
    ASSERT_TRUE(input && line);
    view.harness.window()->requestActivate();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      input->forceActiveFocus();
      QMetaObject::invokeMethod(input, "selectAll");
      QTest::keyClick(view.harness.window(), Qt::Key_Backspace);
      type_into(view.harness.window(), input, QString::fromLatin1(c.typed), false);
      view.pump();
      // The line keeps its room (the fields after it stay still): its words are what shows.
      EXPECT_EQ(line->property("text").toString(), "") << "no words while the price is typed";
      name->forceActiveFocus();
      view.pump();
      EXPECT_EQ(input->property("text").toString(), QString::fromLatin1(c.shown));
      EXPECT_TRUE(line->isVisible());
      EXPECT_EQ(line->property("text").toString().isEmpty(), *c.words == 0);
      if (std::string(lang) == "en") {
        EXPECT_EQ(line->property("text").toString(), QString::fromUtf8(c.words));
        EXPECT_EQ(preview->property("text").toString(), QString::fromUtf8(c.rule));
      } else if (*c.words != 0) {
        EXPECT_TRUE(line->property("text").toString().isRightToLeft()) << "said in Arabic";
      }
      if (std::string(c.typed) == "-3") {
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-price-refused-light-" + lang + ".png"));
        view.theme()->setMode(design::Theme::Mode::Dark);
        view.pump();
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-price-refused-dark-" + lang + ".png"));
        view.theme()->setMode(design::Theme::Mode::Light);
        view.pump();
      }
    }
  }
}

void type_into(QQuickWindow* win, QQuickItem* input, const QString& typed, bool paste) {
  input->forceActiveFocus();
  input->setProperty("cursorPosition", input->property("length"));
  if (paste) {
    QMetaObject::invokeMethod(input, "insert", Q_ARG(int, input->property("length").toInt()), Q_ARG(QString, typed));
    return;
  }
  for (const QChar c : typed) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(win, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(win, &release);
  }
}

// The number boxes of the discount and deal dialogs take Arabic-Indic and
// Extended Arabic-Indic digits as the same numbers (shown and kept in Latin
// ones), and keep every other character as typed or pasted, the box marked
// for a letter: a letter dropped from "12a" left a number nobody typed.
TEST(OffersNumberBoxes, ArabicDigitsAreTheSameNumberAndOtherCharactersAreKept) {
  using namespace Qt::StringLiterals;
  // What the box held, what is typed key by key or pasted at its end, what
  // the form keeps either way, and whether the box is marked for it.
  struct Case {
    QString held, typed, kept;
    bool marked;
  };
  const std::vector<Case> cases{
      {"", u"\u0662\u0665"_s, "25", false},         // Arabic-Indic
      {"", u"\u06F1\u06F2"_s, "12", false},         // Extended Arabic-Indic (Persian)
      {"1", u"\u0665.\u0665"_s, "15.5", false},     // mixed with Latin and a point
      {"12", "a", "12a", true},                         // a letter
      {"12", u"\u0663x"_s, "123x", true},            // a digit then a letter
      {"7", ",5", "7,5", false},                        // a comma for the decimals
      {"", u"\u0665\u066A"_s, u"5\u066A"_s, false},  // the Arabic percent sign
  };
  const auto check = [&](QQuickWindow* win, QObject* form, QQuickItem* box, const char* property) {
    QQuickItem* input = text_box(box);
    ASSERT_TRUE(input) << property;
    for (const bool paste : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(property) + (paste ? " pasted " : " typed ") + c.typed.toStdString());
        form->setProperty(property, c.held);
        QCoreApplication::processEvents();
        ASSERT_EQ(input->property("text").toString(), c.held);
        type_into(win, input, c.typed, paste);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->property(property).toString(), c.kept);
        EXPECT_EQ(input->property("text").toString(), c.kept) << "the box shows what the form keeps";
        EXPECT_EQ(box->property("notOfItsKind").toBool(), c.marked) << "marked for a letter";
      }
    }
  };

  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    OffersWorld w(mock::Persona::owner, lang);
    {
      OffersView view(w);
      ASSERT_TRUE(view.load_page("DiscountDialog { discountId: \"new\" }", 1280, 900));
      QObject* dialog = view.root->findChild<QObject*>("discountDialog");
      ASSERT_TRUE(dialog);
      QMetaObject::invokeMethod(dialog, "open");
      view.pump();
      auto* form = view.root->findChild<DiscountDialogModel*>();
      ASSERT_TRUE(form);
      QQuickWindow* win = view.harness.window();
      win->requestActivate();
      check(win, form, palvo::testing::find_item(win->contentItem(), "discountValue"), "value");
      // A value typed in Arabic-Indic digits saves as the same value.
      form->setName("Staff");
      form->setValue(QString());
      type_into(win, text_box(palvo::testing::find_item(win->contentItem(), "discountValue")), u"\u0661\u0665"_s, false);
      view.pump();
      EXPECT_TRUE(form->valueError().isEmpty());
      if (std::string(lang) == "ar")
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/discount-dialog-arabic-digits-light-ar.png"));
      form->save();
      w.settle();
      const auto* made = w.db->table("discounts").first_where(
          [](const mock::Row& r) { return mock::text_of(r, "name") == std::optional<std::string>("Staff"); });
      ASSERT_TRUE(made);
      EXPECT_EQ(mock::member(*made, "value_rate")->as_double(), 0.15) << "15 percent stored";
    }
    {
      OffersView view(w);
      ASSERT_TRUE(view.load_page("DealDialog { dealId: \"new\" }", 1280, 900));
      QObject* dialog = view.root->findChild<QObject*>("dealDialog");
      ASSERT_TRUE(dialog);
      QMetaObject::invokeMethod(dialog, "open");
      view.pump();
      auto* form = view.root->findChild<DealDialogModel*>();
      ASSERT_TRUE(form);
      form->setProperty("kind", "buy_get");
      view.pump();
      QQuickWindow* win = view.harness.window();
      win->requestActivate();
      for (const char* f : {"qty", "getQty", "getPercent", "maxPerOrder"})
        check(win, form, palvo::testing::find_item(win->contentItem(), (std::string("deal_") + f).c_str()), f);
      if (std::string(lang) == "ar") {
        form->setProperty("qty", u"\u0663"_s);
        form->setProperty("getPercent", u"\u0665\u0660"_s);
        view.pump();
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-arabic-digits-light-ar.png"));
      }
    }
  }
}

// Typing into a slot keeps its field (the cards are not rebuilt by the value
// typed); the size part shows for an item in two sizes; a refused save brings
// the first field in error (here in the third slot) into view.
// The cards as keyed rows: a move is a move, a new key an insertion, a gone
// one a removal, a new value a change of that row alone.
TEST(ComboSlotsEditor, CardsAreRowsKeyedByTheirSlots) {
  KeyedCards cards;
  QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::Fatal);
  auto entry = [](const char* key, const char* name) { return QVariantMap{{"key", key}, {"name", name}}; };
  auto keys = [&] {
    std::string out;
    for (int i = 0; i < cards.rowCount(); ++i)
      out += cards.data(cards.index(i), KeyedCards::KeyRole).toString().toStdString();
    return out;
  };
  QSignalSpy moved(&cards, &QAbstractItemModel::rowsMoved), inserted(&cards, &QAbstractItemModel::rowsInserted),
      removed(&cards, &QAbstractItemModel::rowsRemoved), changed(&cards, &QAbstractItemModel::dataChanged),
      reset(&cards, &QAbstractItemModel::modelReset);
  cards.setEntries({entry("a", "A"), entry("b", "B"), entry("c", "C")});
  EXPECT_EQ(keys(), "abc");
  EXPECT_EQ(inserted.count(), 3);
  cards.setEntries({entry("b", "B"), entry("a", "A"), entry("c", "C")});  // "Move up" of the second
  EXPECT_EQ(keys(), "bac");
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(changed.count(), 0);
  cards.setEntries({entry("b", "Bee"), entry("a", "A"), entry("c", "C")});  // typed in
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
  cards.setEntries({entry("b", "Bee"), entry("c", "C"), entry("d", "D")});
  EXPECT_EQ(keys(), "bcd");
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 4);
  EXPECT_EQ(reset.count(), 0);
  cards.setEntries({entry("x", "X"), entry("x", "Y")});  // no key to follow: made again
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(cards.rowCount(), 2);
}

// "Move down" on the card typed in: the card, its typed name and the focus
// go down with the slot.
TEST(ComboEditorPage, AMovedSlotTakesItsCardAndTheFocusAlong) {
  OffersWorld w;
  OffersView view(w);
  ASSERT_TRUE(view.load_page("ComboEditorPage { anchors.fill: parent; comboId: \"new\" }", 1280, 700));
  view.theme()->setReducedMotion(true);
  auto* editor = view.root->findChild<ComboEditorModel*>();
  ASSERT_TRUE(editor);
  QQuickItem* first = view.find("slotName0");
  QQuickItem* input = text_box(first);
  ASSERT_TRUE(input);
  view.harness.window()->requestActivate();
  input->forceActiveFocus();
  for (auto key : {Qt::Key_M, Qt::Key_A, Qt::Key_I, Qt::Key_N}) QTest::keyClick(view.harness.window(), key);
  editor->addSlot();
  editor->setSlotField(1, "name", "Side");
  view.pump();
  QQuickItem* second = view.find("slotName1");
  ASSERT_TRUE(second);
  ASSERT_NE(first, second);
  editor->moveSlot(0, 1);
  view.pump();
  EXPECT_EQ(editor->draft().slots_[1].name, "main");
  EXPECT_EQ(view.find("slotName1"), first) << "the card typed in went down with its slot";
  EXPECT_EQ(view.find("slotName0"), second);
  EXPECT_TRUE(input->hasActiveFocus());
  EXPECT_EQ(input->property("text").toString(), "main");
}

// A field given the focus where the floating save bar would cover it (the
// first slot's counts on a window 800 high) is brought up above the bar.
TEST(ComboEditorPage, AFocusedFieldIsNeverUnderTheSaveBar) {
  OffersWorld w;
  OffersView view(w);
  ASSERT_TRUE(view.load_page("ComboEditorPage { anchors.fill: parent; comboId: \"new\" }", 1280, 800));
  view.theme()->setReducedMotion(true);
  QQuickItem* bar = view.find("comboSaveBar");
  ASSERT_TRUE(bar && bar->isVisible());
  view.harness.window()->requestActivate();
  for (const char* name : {"slot_min0", "slot_max0", "slotName0"}) {
    SCOPED_TRACE(name);
    QQuickItem* field = view.find(name);
    ASSERT_TRUE(field);
    QQuickItem* input = text_box(field);
    ASSERT_TRUE(input);
    input->forceActiveFocus();
    view.pump(2);
    const QPointF foot = field->mapToItem(bar->parentItem(), QPointF(0, field->height()));
    EXPECT_LE(foot.y(), bar->y()) << "the field stands clear of the bar";
  }
}

// Nothing of the page stands under the floating save bar while the page
// is still: the bar covers no field at 1440 × 900 (the page's own part of it,
// under the header and beside the sidebar, as at 1184 × 836), in both
// languages and themes, with the page at its top and at its foot.
TEST(ComboEditorPage, TheSaveBarCoversNoFieldOfAStillPage) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      SCOPED_TRACE(tag.toStdString());
      OffersWorld w(mock::Persona::owner, lang);
      OffersView view(w);
      ASSERT_TRUE(view.load_page("ComboEditorPage { anchors.fill: parent; comboId: \"new\" }", 1184, 836));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.theme()->setReducedMotion(true);
      view.pump(10);
      QQuickItem* bar = view.find("comboSaveBar");
      ASSERT_TRUE(bar && bar->isVisible());
      QQuickItem* frame = view.find("comboEditorFrame");
      ASSERT_TRUE(frame);
      const QRectF covered = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
      const QRectF shown = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
      const qreal foot = std::max<qreal>(0, frame->property("contentHeight").toReal() - frame->height());
      for (const qreal y : {qreal(0), foot / 2, foot}) {
        frame->setProperty("contentY", y);
        view.pump(4);
        // What the keyboard can reach, as much of it as the page shows.
        QStringList under;
        const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
          if (!item->isVisible()) return;
          if (item->activeFocusOnTab()) {
            const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) & shown;
            if (!at.isEmpty() && at.intersects(covered))
            {
              QQuickItem* named = item;
              while (named->parentItem() && (named->objectName().isEmpty() || named->objectName().startsWith("text")))
                named = named->parentItem();
              under << named->objectName();
            }
          }
          for (QQuickItem* child : item->childItems()) look(child);
        };
        look(frame->property("contentItem").value<QQuickItem*>());
        EXPECT_TRUE(under.isEmpty()) << "at " << y << " of " << foot << " the bar covers " << under.join(", ").toStdString();
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-still-" + tag + "-" +
                                          QString::number(int(y)) + ".png"));
      }
    }
  }
}

TEST(ComboEditorPage, TypingSizesAndTheFirstFieldInError) {
  OffersWorld w;
  OffersView view(w);
  ASSERT_TRUE(view.load_page("ComboEditorPage { anchors.fill: parent; comboId: \"new\" }", 1280, 700));
  view.theme()->setReducedMotion(true);
  auto* editor = view.root->findChild<ComboEditorModel*>();
  ASSERT_TRUE(editor);
  QQuickItem* name = view.find("slotName0");
  QQuickItem* input = text_box(name);
  ASSERT_TRUE(input);
  // The save bar says where the draft stands.
  ASSERT_TRUE(view.find("comboSaveState"));
  EXPECT_EQ(view.find("comboSaveState")->property("text").toString(), "Not saved yet");
  view.harness.window()->requestActivate();
  input->forceActiveFocus();
  for (auto key : {Qt::Key_M, Qt::Key_A, Qt::Key_I, Qt::Key_N}) QTest::keyClick(view.harness.window(), key);
  view.pump();
  EXPECT_EQ(editor->draft().slots_[0].name, "main");
  EXPECT_EQ(view.find("comboSaveState")->property("text").toString(), "Unsaved changes");
  EXPECT_EQ(view.find("slotName0"), name) << "the field stays the one typed in";

  editor->setChoiceId(0, 0, QString::fromStdString(mock::MockSeed::menu_item_id("latte")));
  view.pump();
  ASSERT_TRUE(view.find("choiceSizes0_0"));
  EXPECT_TRUE(view.find("choiceSizes0_0")->isVisible());
  EXPECT_TRUE(view.find("sizeExtra0_0_0"));

  editor->setName("Lunch");
  editor->setPrice("100");
  editor->addSlot();
  editor->setSlotField(1, "name", "Side");
  editor->setChoiceId(1, 0, QString::fromStdString(mock::MockSeed::menu_item_id("orange")));
  editor->addSlot();
  view.pump();
  QQuickItem* frame = view.find("comboEditorFrame");
  ASSERT_TRUE(frame);
  // Back to the top (the name typed in was brought above the save bar).
  frame->setProperty("contentY", 0);
  view.pump();
  editor->save();
  view.pump(10);
  EXPECT_GT(frame->property("contentY").toReal(), 100) << "the third slot's name is brought into view";
  EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-refused-light-en.png"));

  // A surcharge that is no amount is marked at its box, which a refused save scrolls to.
  editor->removeSlot(2);
  editor->setChoiceSurcharge(1, 0, "abc");
  frame->setProperty("contentY", 0);
  view.pump();
  editor->save();
  view.pump(10);
  QQuickItem* surcharge = view.find("choiceSurcharge1_0");
  ASSERT_TRUE(surcharge);
  EXPECT_TRUE(surcharge->property("invalid").toBool());
  const qreal top = surcharge->mapToItem(frame, QPointF(0, 0)).y();
  EXPECT_GE(top, 0);
  EXPECT_LE(top + surcharge->height(), frame->height());
}

// A sale window's fields in the combo editor and in the deal dialog, with the
// panels animated as in the program: Enter, Tab and Escape in the hours, a
// day picked from each calendar, a branch from its list, then "Clear dates".
// Each change reaches the form, the card and its fields stay (the one typed
// in keeps the focus), and nothing is logged.
TEST(SaleWindowsEditor, HoursDatesAndBranchFromTheKeyboardInEitherHost) {
  struct Host {
    const char* name;
    const char* qml;
  };
  const Host hosts[] = {
      {"combo editor", "ComboEditorPage { anchors.fill: parent; comboId: \"new\" }"},
      {"deal dialog", "Item { anchors.fill: parent; DealDialog { dealId: \"new\" } }"},
  };
  for (const Host& host : hosts) {
    SCOPED_TRACE(host.name);
    OffersWorld w;
    OffersView view(w);
    view.theme()->setReducedMotion(false);
    QStringList logged;
    QObject::connect(&view.harness.engine(), &QQmlEngine::warnings, [&](const QList<QQmlError>& errors) {
      for (const QQmlError& e : errors) logged << e.toString();
    });
    ASSERT_TRUE(view.load_page(host.qml, 1280, 2400));
    QQuickWindow* win = view.harness.window();
    if (auto* dialog = view.root->findChild<QObject*>("dealDialog")) QMetaObject::invokeMethod(dialog, "open");
    // The dialog stands in the window's overlay layer, beside the page.
    auto find = [&](const char* name) { return palvo::testing::find_item(win->contentItem(), QString::fromLatin1(name)); };
    QObject* form = view.root->findChild<ComboEditorModel*>();
    if (!form) form = view.root->findChild<DealDialogModel*>();
    ASSERT_TRUE(form);
    auto row = [&] { return form->property("windowRows").toList().value(0).toMap(); };
    auto turn = [&] {
      view.pump(1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto press = [&](QQuickItem* item) {
      ASSERT_TRUE(item);
      turn();
      (void)win->grabWindow();
      QTest::mouseClick(win, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    auto focused_in = [&](QQuickItem* item) {
      for (QQuickItem* i = win->activeFocusItem(); i; i = i->parentItem())
        if (i == item) return true;
      return false;
    };
    auto type = [&](const char* text) {
      QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
      for (const char* c = text; *c; ++c) QTest::keyClick(win, *c);
    };
    const auto wait = [&](const std::function<bool()>& done) {
      return palvo::testing::wait_until([&] {
        turn();
        return done();
      });
    };

    press(find("addWindow"));
    ASSERT_TRUE(wait([&] { return find("windowEnds0") != nullptr; }));
    QQuickItem* starts = find("windowStarts0");
    QQuickItem* ends = find("windowEnds0");
    ASSERT_TRUE(starts && ends);
    QQuickItem* ends_box = text_box(ends);
    QObject* popover = ends->property("popover").value<QObject*>();

    // Enter: "11 pm" becomes the end; the field that held the list stays.
    ends_box->forceActiveFocus();
    type("11 pm");
    QTest::keyClick(win, Qt::Key_Return);
    EXPECT_TRUE(wait([&] { return row().value("endsAt").toString() == "23:00"; }));
    EXPECT_EQ(find("windowEnds0"), ends);
    EXPECT_TRUE(focused_in(ends)) << "the field typed in keeps the focus";
    // Escape closes the list, a second one puts the end back in the box.
    type("10 pm");
    QTest::keyClick(win, Qt::Key_Escape);
    EXPECT_TRUE(wait([&] { return popover && !popover->property("visible").toBool(); }));
    QTest::keyClick(win, Qt::Key_Escape);
    EXPECT_EQ(ends_box->property("text").toString(), "11:00 PM");
    // Tab out of the start hands "9 am" over and reaches the end's box.
    text_box(starts)->forceActiveFocus();
    type("9 am");
    QTest::keyClick(win, Qt::Key_Tab);
    EXPECT_TRUE(wait([&] { return row().value("startsAt").toString() == "09:00"; }));
    EXPECT_TRUE(focused_in(ends));

    // Each date from its calendar with Enter (the cursor stands on today).
    for (const char* name : {"windowFrom0", "windowTo0"}) {
      QQuickItem* date = find(name);
      ASSERT_TRUE(date);
      press(date->findChild<QQuickItem*>("dateTrigger"));
      QObject* calendar = date->property("popover").value<QObject*>();
      ASSERT_TRUE(wait([&] { return calendar->property("opened").toBool(); })) << name;
      QTest::keyClick(win, Qt::Key_Return);
      EXPECT_TRUE(wait([&] { return !calendar->property("visible").toBool(); })) << name;
      EXPECT_EQ(find(name), date);
    }
    const QString today = find("windowFrom0")->property("today").toString();
    EXPECT_EQ(row().value("validFrom").toString(), today);
    EXPECT_EQ(row().value("validTo").toString(), today);

    // The branch: the first after "All branches".
    QQuickItem* branch = find("windowBranch0");
    press(branch->findChild<QQuickItem*>("selectTrigger"));
    QObject* select = branch->property("select").value<QObject*>();
    ASSERT_TRUE(wait([&] {
      auto* list = select->property("popover").value<QObject*>();
      return list && list->property("opened").toBool();
    }));
    // The list opens at its choice ("All branches"): one Down is the first branch.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Return}) QTest::keyClick(win, k);
    const QString first = form->property("branchOptions").toList().value(0).toMap().value("value").toString();
    EXPECT_TRUE(wait([&] { return row().value("branchId").toString() == first; }));

    // "Clear dates" clears both.
    press(find("windowClearDates0"));
    EXPECT_TRUE(wait([&] { return row().value("validFrom").toString().isEmpty(); }));
    EXPECT_TRUE(row().value("validTo").toString().isEmpty());
    EXPECT_EQ(row().value("endsAt").toString(), "23:00");
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
    EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/sale-window-" + QString::fromLatin1(host.name).replace(' ', '-') + "-light-en.png"));
  }
}

// The price check's rows are worded again in the language chosen with the
// editor open (the question asked, and its answer, stay the same).
TEST(ComboEditor, ThePriceCheckFollowsTheLanguage) {
  OffersWorld w(mock::Persona::owner, "en");
  auto editor = attached<ComboEditorModel>(w);
  editor->setComboId(QString::fromStdString(mock::OffersSeed::combo_id("coffee-cookie")));
  w.settle();
  ASSERT_EQ(editor->econState(), "ready");
  const auto first_label = [&] { return editor->econRows().value(0).toMap().value("label").toString().toStdString(); };
  const std::string english = first_label();
  EXPECT_EQ(english, w.container->read(tProvider)("combos.econ.price"));
  w.container->notifier(localeProvider).set("ar");
  w.settle();
  EXPECT_EQ(first_label(), w.container->read(tProvider)("combos.econ.price"));
  EXPECT_NE(first_label(), english);
}

// The page's title follows the language; a combo without a name is "untitled".
TEST(ComboEditor, TheTitleFollowsTheLanguage) {
  const std::string id = mock::OffersSeed::combo_id("coffee-cookie");
  std::string arabic;
  for (const char* lang : {"en", "ar"}) {
    OffersWorld w(mock::Persona::owner, lang);
    arabic = mock::text_of(*mock::member(*w.db->table("menu_items").find(id), "name_translations"), "ar").value_or("");
    ASSERT_FALSE(arabic.empty());
    auto editor = attached<ComboEditorModel>(w);
    editor->setComboId(QString::fromStdString(id));
    w.settle();
    EXPECT_EQ(editor->pageTitle().toStdString(), lang == std::string("ar") ? arabic : "Coffee & Cookie");
    editor->setNameAr("  ");
    EXPECT_EQ(editor->pageTitle(), "Coffee & Cookie") << lang;
    editor->setName(" ");
    EXPECT_EQ(editor->pageTitle().toStdString(), w.container->read(tProvider)("combos.untitled")) << lang;
    auto fresh = attached<ComboEditorModel>(w);
    fresh->setComboId("new");
    EXPECT_EQ(fresh->pageTitle().toStdString(), w.container->read(tProvider)("combos.new")) << lang;
  }
}

// A picture is checked when picked (a refused one leaves the one before), makes
// the combo unsaved, and is sent after the combo itself; when it does not go up
// the combo stays saved and the user is told.
TEST(ComboEditor, APictureIsCheckedThenSentAfterTheSave) {
  const std::string png("\x89PNG\r\n\x1a\n" "rest", 12);
  const std::string jpeg("\xff\xd8\xff\xe0" "rest", 8);
  const std::string webp("RIFF\0\0\0\0WEBPVP8 ", 16);
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;  // "" for a picture taken
  };
  const std::vector<Case> cases{{"png", png, ""},
                                {"jpeg", jpeg, ""},
                                {"webp", webp, ""},
                                {"text", "hello there", "combos.imageNotSupported"},
                                {"empty", "", "combos.imageUnreadable"},
                                {"too large", png + std::string(kMaxPictureBytes, 'x'), "combos.imageTooLarge"},
                                {"riff without webp", std::string("RIFF\0\0\0\0WAVE", 12), "combos.imageNotSupported"}};
  OffersWorld w;
  int uploads = 0;
  std::string sent_name;
  w.server->on("POST", "/uploads/menu-items/{menu_item_id}", [&](mock::MockRequest& r) -> mock::MockResponse {
    ++uploads;
    if (const auto* f = r.file("image")) sent_name = f->file_name;
    Json out = Json::object();
    out.add("image_url", Json());
    out.add("asset_job_id", "job");
    out.add("status", "processing");
    return mock::MockResponse::ok(out);
  });
  auto editor = attached<ComboEditorModel>(w);
  editor->setComboId(QString::fromStdString(mock::OffersSeed::combo_id("coffee-cookie")));
  w.settle();
  for (const Case& c : cases) {
    editor->clearImage();
    editor->set_image("first.png", png);
    const bool taken = editor->set_image(std::string("pic \"") + c.name + "\"\r\n.bin", c.bytes);
    EXPECT_EQ(taken, std::string(c.error).empty()) << c.name;
    EXPECT_EQ(editor->imageError().toStdString(),
              std::string(c.error).empty() ? "" : w.container->read(tProvider)(c.error)) << c.name;
    // A refused file leaves the picture picked before; a taken one's name loses its quotes and breaks.
    EXPECT_EQ(editor->imageName().toStdString(), taken ? std::string("pic ") + c.name + ".bin" : "first.png") << c.name;
    EXPECT_TRUE(editor->dirty()) << c.name;
    // The picked picture is shown from its own bytes before it goes up.
    const std::string& shown = taken ? c.bytes : png;
    EXPECT_EQ(editor->pickedImageUrl().toStdString(),
              "data:image/" + std::string(taken ? c.name : "png") + ";base64," +
                  QByteArray::fromStdString(shown).toBase64().toStdString())
        << c.name;
  }
  // Discarding drops the picked picture with the other changes.
  editor->discard();
  EXPECT_TRUE(editor->imageName().isEmpty());
  EXPECT_FALSE(editor->dirty());
  editor->set_image("first.png", png);
  editor->save();
  w.settle();
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(sent_name, "first.png");  // the last refused file left it in place
  EXPECT_FALSE(editor->dirty());
  EXPECT_TRUE(editor->imageName().isEmpty());
  // The upload fails: the combo's own change is kept, and the message says the picture was not.
  w.server->on("POST", "/uploads/menu-items/{menu_item_id}", [&](mock::MockRequest& r) -> mock::MockResponse {
    ++uploads;
    r.fail(mock::MockResponse::error(500, "Storage is full"));
    return mock::MockResponse::ok(Json::object());
  });
  editor->setName("Coffee & Two Cookies");
  editor->set_image("second.png", png);
  editor->save();
  w.settle();
  EXPECT_EQ(uploads, 2);
  EXPECT_FALSE(editor->dirty());
  const std::string id = mock::OffersSeed::combo_id("coffee-cookie");
  EXPECT_EQ(mock::text_of(*w.db->table("menu_items").find(id), "name"), std::optional<std::string>("Coffee & Two Cookies"));
  bool told = false;
  for (const auto& n : w.notices->seen) told |= n.find("Storage is full") != std::string::npos;
  EXPECT_TRUE(told);
  // A reader picks nothing.
  OffersWorld reader(mock::Persona::limited);
  auto seen = attached<ComboEditorModel>(reader);
  EXPECT_FALSE(seen->set_image("a.png", png));
  EXPECT_TRUE(seen->imageName().isEmpty());
}

TEST(ComboEditor, DescribesDiscardsAndDeletes) {
  OffersWorld w;
  auto editor = attached<ComboEditorModel>(w);
  const std::string id = mock::OffersSeed::combo_id("coffee-cookie");
  editor->setComboId(QString::fromStdString(id));
  w.settle();
  const QString name = editor->name();
  // Category and descriptions travel with the draft; discarding goes back to the stored combo.
  const QString category = QString::fromStdString(mock::MockSeed::category_id("bakery"));
  editor->setCategoryId(category);
  editor->setDescription("Two things");
  editor->setDescriptionAr("شيئان");
  editor->setName("");
  editor->save();
  EXPECT_FALSE(editor->nameError().isEmpty());
  const Json wire = editor->draft().to_wire();
  EXPECT_EQ(wire.find("category_id")->text(), category.toStdString());
  EXPECT_EQ(wire.find("description")->text(), "Two things");
  EXPECT_TRUE(editor->dirty());
  editor->discard();
  EXPECT_FALSE(editor->dirty());
  EXPECT_EQ(editor->name(), name);
  EXPECT_TRUE(editor->nameError().isEmpty()) << "errors are hidden again";
  // Deleting the stored combo marks it deleted and leaves the editor.
  editor->remove();
  w.settle();
  EXPECT_FALSE(mock::is_none(mock::member(*w.db->table("menu_items").find(id), "deleted_at")));
  EXPECT_EQ(w.notices->seen.back(), "0:Combo deleted");
}

// A stored combo with nothing changed sends nothing (Enter in a field, a
// second press); a discard goes back to the combo as the service holds it
// now, also when another screen changed it while this one had edits.
TEST(ComboEditor, AnUnchangedComboSendsNothingAndDiscardTakesTheStoredCopy) {
  OffersWorld w;
  const QString id = QString::fromStdString(mock::OffersSeed::combo_id("coffee-cookie"));
  auto editor = attached<ComboEditorModel>(w);
  editor->setComboId(id);
  w.settle();
  const size_t seen = w.notices->seen.size();
  editor->save();
  w.settle();
  EXPECT_EQ(w.notices->seen.size(), seen) << "nothing was saved, nothing is said";
  EXPECT_FALSE(editor->saving());

  editor->setDescription("Typed here");
  auto other = attached<ComboEditorModel>(w);
  other->setComboId(id);
  w.settle();
  other->setName("Renamed elsewhere");
  other->save();
  w.settle();
  EXPECT_EQ(editor->description(), "Typed here") << "unsaved edits stay";
  editor->discard();
  EXPECT_EQ(editor->name(), "Renamed elsewhere");
  EXPECT_FALSE(editor->dirty());

  // A field typed and typed back is no change: a newer copy comes in.
  const QString before = editor->description();
  editor->setDescription(before + "x");
  editor->setDescription(before);
  other->setName("Renamed again");
  other->save();
  w.settle();
  EXPECT_EQ(editor->name(), "Renamed again");
}

// The states around the pages: an empty list offers "New combo" to an
// editor; a reader sees the combo marked read only; the permissions failing
// to load show a notice with a retry instead of the editor.
TEST(OffersPages, EmptyListReadOnlyEditorAndFailedPermissions) {
  for (const char* lang : {"en", "ar"}) {
    const bool dark = lang == std::string("ar");
    const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
    {
      OffersWorld w(mock::Persona::owner, lang);
      auto list = attached<CombosListModel>(w);
      while (list->rows()->count() > 0) {
        list->remove(list->rows()->get(0).value("id").toString());
        w.settle();
      }
      OffersView view(w);
      ASSERT_TRUE(view.load_page("CombosPage { anchors.fill: parent }"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      auto* action = view.find("combosEmptyNew");
      ASSERT_TRUE(action) << lang;
      EXPECT_TRUE(action->isVisible()) << lang;
      EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combos-empty-" + tag + ".png"));
    }
    {
      OffersWorld w(mock::Persona::limited, lang);
      OffersView view(w);
      const std::string body = "ComboEditorPage { anchors.fill: parent; comboId: \"" +
                               mock::OffersSeed::combo_id("coffee-cookie") + "\" }";
      ASSERT_TRUE(view.load_page(body.c_str()));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      auto* pill = view.find("comboReadOnly");
      ASSERT_TRUE(pill) << lang;
      EXPECT_TRUE(pill->isVisible()) << lang;
      EXPECT_FALSE(view.find("comboSaveBar")->isVisible()) << lang;
      for (const char* field : {"comboName", "comboNameAr", "comboPrice", "comboActive", "comboImage"}) {
        ASSERT_TRUE(view.find(field)) << field;
        EXPECT_FALSE(view.find(field)->isEnabled()) << field << " " << lang;
      }
      EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-reader-" + tag + ".png"));
    }
    {
      OffersWorld w(mock::Persona::owner, lang);
      w.server->on("GET", "/authz/me", [](mock::MockRequest& r) -> mock::MockResponse {
        r.fail(mock::MockResponse::error(503, "Permissions are resting"));
        return mock::MockResponse::ok(Json::object());
      });
      (void)w.container->notifier(authzProvider).refresh();
      w.settle();
      OffersView view(w);
      const std::string body = "ComboEditorPage { anchors.fill: parent; comboId: \"" +
                               mock::OffersSeed::combo_id("coffee-cookie") + "\" }";
      ASSERT_TRUE(view.load_page(body.c_str()));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      auto* notice = view.find("comboEditorError");
      ASSERT_TRUE(notice) << lang;
      EXPECT_TRUE(notice->isVisible()) << lang;
      EXPECT_FALSE(view.find("comboName") && view.find("comboName")->isVisible()) << lang;
      EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-no-permissions-" + tag + ".png"));
      OffersView list(w);
      ASSERT_TRUE(list.load_page("CombosPage { anchors.fill: parent }"));
      list.pump(5);
      ASSERT_TRUE(list.find("combosAccessError")) << lang;
      EXPECT_TRUE(list.find("combosAccessError")->isVisible()) << lang;
      EXPECT_FALSE(list.find("combosTable")->isVisible()) << lang;
    }
  }
}

// The list reads the price as its figure and the category as a quieter word.
TEST(OffersPages, TheListsPriceIsSemiBoldAndItsCategorySecondary) {
  OffersWorld w(mock::Persona::owner, "en");
  OffersView view(w);
  ASSERT_TRUE(view.load_page("CombosPage { anchors.fill: parent }"));
  view.pump();
  QQuickItem* price = view.find("comboPriceText");
  QQuickItem* category = view.find("comboCategoryText");
  ASSERT_TRUE(price && category);
  EXPECT_EQ(price->property("font").value<QFont>().weight(), QFont::DemiBold);
  EXPECT_EQ(category->property("color").value<QColor>(), view.theme()->textSecondary());
  EXPECT_FALSE(price->property("text").toString().isEmpty());
}

// A choice row too narrow for one line puts its kind and remove button on a
// line of their own above the choice and its surcharge, so neither is squeezed.
TEST(OffersPages, ANarrowChoiceRowPutsKindAndRemoveAboveTheChoice) {
  const struct {
    const char* name;
    int width;
    bool one_line;
  } cases[] = {{"wide page", 1280, true}, {"narrow page", 640, false}};
  for (const auto& c : cases) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(c.name) + " " + lang);
      OffersWorld w(mock::Persona::owner, lang);
      OffersView view(w);
      const std::string body = "ComboEditorPage { anchors.fill: parent; comboId: \"" +
                               mock::OffersSeed::combo_id("coffee-cookie") + "\" }";
      ASSERT_TRUE(view.load_page(body.c_str(), c.width, 2000));
      view.pump(10);
      QQuickItem* select = view.find("choiceTarget0_0");
      QQuickItem* remove = view.find(c.one_line ? "choiceRemove0_0" : "choiceRemoveAbove0_0");
      QQuickItem* other = view.find(c.one_line ? "choiceRemoveAbove0_0" : "choiceRemove0_0");
      ASSERT_TRUE(select && remove && other);
      EXPECT_TRUE(remove->isVisible());
      EXPECT_FALSE(other->isVisible());
      const qreal select_top = select->mapToScene(QPointF(0, 0)).y();
      const qreal remove_bottom = remove->mapToScene(QPointF(0, remove->height())).y();
      if (c.one_line)
        EXPECT_GT(remove_bottom, select_top);
      else
        EXPECT_LE(remove_bottom, select_top);
      EXPECT_GE(select->width(), 160) << "the choice keeps room to read";
      if (!c.one_line && std::string(lang) == "ar")
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-narrow-ar.png"));
    }
  }
}

// On a wide page the price check stands beside the sections and stays in
// view while they scroll; on a narrow one it follows them down the page.
TEST(OffersPages, ThePriceCheckStaysInViewBesideTheSectionsOnAWidePage) {
  for (const int width : {1400, 800}) {
    SCOPED_TRACE(width);
    OffersWorld w(mock::Persona::owner, "en");
    OffersView view(w);
    const std::string body = "ComboEditorPage { anchors.fill: parent; comboId: \"" +
                             mock::OffersSeed::combo_id("morning-croissant") + "\" }";
    ASSERT_TRUE(view.load_page(body.c_str(), width, 800));
    view.pump(10);
    QQuickItem* frame = view.find("comboEditorFrame");
    QQuickItem* card = view.find("comboEconomics");
    ASSERT_TRUE(frame && card);
    const qreal most = frame->property("contentHeight").toDouble() - frame->height();
    ASSERT_GT(most, 300) << "the sections are taller than the view";
    const qreal before = card->mapToScene(QPointF(0, 0)).y();
    const qreal scrolled = std::min<qreal>(300, most);
    frame->setProperty("contentY", frame->property("contentY").toDouble() + scrolled);
    view.pump(2);
    const qreal after = card->mapToScene(QPointF(0, 0)).y();
    if (width >= 1024) {
      EXPECT_GE(after, 0) << "it stays in view";
      EXPECT_LT(before - after, scrolled - 1) << "it does not scroll away with the sections";
      EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-scrolled-light-en.png"));
    } else {
      EXPECT_NEAR(before - after, scrolled, 1) << "it follows the sections";
    }
  }
}

TEST(OffersPages, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      OffersWorld w(mock::Persona::owner, lang);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      {
        OffersView view(w);
        ASSERT_TRUE(view.load_page("CombosPage { anchors.fill: parent }"));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump();
        ASSERT_TRUE(view.find("combosTable"));
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combos-" + tag + ".png"));
      }
      {
        OffersView view(w);
        const std::string body = "ComboEditorPage { anchors.fill: parent; comboId: \"" +
                                 mock::OffersSeed::combo_id("morning-croissant") + "\" }";
        ASSERT_TRUE(view.load_page(body.c_str()));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump(10);
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-" + tag + ".png"));
      }
      {
        OffersView view(w);
        const std::string body = "ComboEditorPage { anchors.fill: parent; comboId: \"" +
                                 mock::OffersSeed::combo_id("coffee-cookie") + "\" }";
        ASSERT_TRUE(view.load_page(body.c_str()));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump(10);
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/combo-editor-sizes-" + tag + ".png"));
      }
      {
        OffersView view(w);
        ASSERT_TRUE(view.load_page("DealsPage { anchors.fill: parent }"));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump();
        ASSERT_TRUE(view.find("dealsTable"));
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deals-" + tag + ".png"));
        QMetaObject::invokeMethod(view.find("dealsPage"), "openDialog",
                                  Q_ARG(QVariant, QString::fromStdString(mock::OffersSeed::deal_id("coffee-cookie-free"))));
        view.pump(10);
        ASSERT_TRUE(view.root->findChild<QObject*>("dealDialog"));
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-" + tag + ".png"));
        QMetaObject::invokeMethod(view.find("dealsPage"), "openDialog",
                                  Q_ARG(QVariant, QString::fromStdString(mock::OffersSeed::deal_id("iced-latte-half"))));
        view.pump(10);
        if (auto* body = view.root->findChild<QObject*>("dealDialogBody")) {
          body->setProperty("contentY", body->property("contentHeight").toReal() - body->property("height").toReal());
          view.pump(5);
        }
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/deal-dialog-windows-" + tag + ".png"));
      }
      {
        OffersView view(w);
        ASSERT_TRUE(view.load_page("DiscountsPage { anchors.fill: parent }"));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump();
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/discounts-" + tag + ".png"));
        // Each row's status pill stands inside the table, in both directions.
        QQuickItem* table = view.find("discountsTable");
        ASSERT_TRUE(table);
        const QRectF bounds = table->mapRectToScene(QRectF(0, 0, table->width(), table->height()));
        int pills = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
          if (item->objectName().startsWith("discountToggle-") && item->isVisible()) {
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(r.left(), bounds.left() - 0.5) << tag.toStdString();
            EXPECT_LE(r.right(), bounds.right() + 0.5) << tag.toStdString();
            ++pills;
          }
          for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
        };
        walk(table);
        EXPECT_GT(pills, 0) << tag.toStdString();
        QMetaObject::invokeMethod(view.find("discountsNew"), "clicked");
        view.pump(10);
        EXPECT_TRUE(view.root->findChild<QObject*>("discountDialog"));
        {
          // The value's hint stands under its box, not beside its label.
          QQuickItem* overlay = view.harness.window()->contentItem();
          QQuickItem* box = palvo::testing::find_item(overlay, "discountValue");
          QQuickItem* hint = palvo::testing::find_item(overlay, "discountValueHint");
          ASSERT_TRUE(box && hint) << tag.toStdString();
          EXPECT_TRUE(hint->isVisible());
          EXPECT_GE(hint->mapToScene(QPointF(0, 0)).y(), box->mapToScene(QPointF(0, box->height())).y()) << tag.toStdString();
        }
        EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/discount-dialog-" + tag + ".png"));
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::offers

// The operations report's tables tab: the rules over a metrics answer (rows,
// sections, the hour series, time seated) and the view-model over the demo.
#include "operations/ops_sheets.h"
#include "operations/tables_model.h"
#include "palvo/app/services/area_openers.h"
#include "reports_world.h"

#include <gtest/gtest.h>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

TEST(OpsTables, TimeSeatedReadsInMinutesAndHours) {
  struct Case {
    double minutes;
    const char* want;
  };
  for (const auto& c : std::vector<Case>{{0, "—"}, {0.4, "—"}, {0.5, "1m"}, {42.4, "42m"}, {59.4, "59m"},
                                         {59.5, "1h"}, {60, "1h"}, {61, "1h 01m"}, {75, "1h 15m"},
                                         {125, "2h 05m"}, {130.6, "2h 11m"}})
    EXPECT_EQ(fmt_dwell(c.minutes), c.want) << c.minutes;
  // In Arabic with its own letters, as every other duration of the program.
  for (const auto& c : std::vector<Case>{{0.4, "—"}, {42.4, "\u206742 د\u2069"}, {60, "\u20671 س\u2069"},
                                         {63, "\u20671 س 03 د\u2069"}})
    EXPECT_EQ(fmt_dwell(c.minutes, true), c.want) << c.minutes;
}

TEST(OpsTables, RowsReadMissingOrBadFiguresAsZeroAndSectionsSortWithoutCase) {
  // One row mixes a string where a number belongs, a null and two good figures, so a bad figure
  // has to cost only itself and leave the rest of the row readable.
  auto parsed = json::parse(
      R"({"table":"T1","section":"terrace","turns":"many","covers":4,"table_revenue":null,"avg_dwell_minutes":42.5})");
  ASSERT_TRUE(parsed.ok());
  const OpsTableRow r = OpsTableRow::from_wire(parsed.value());
  // The key joins its parts with bars. This row names no branch, so nothing stands before the
  // first bar.
  EXPECT_EQ(r.key(), "|terrace|T1");
  EXPECT_EQ(r.turns, 0);
  EXPECT_EQ(r.covers, 4);
  EXPECT_EQ(r.table_revenue, 0) << "null is no figure";
  EXPECT_EQ(r.avg_dwell_minutes, 42.5);

  // Only the section is set, as it is all that ops_sections_of is checked on here.
  auto row = [](const char* section) {
    OpsTableRow x;
    x.section = section;
    return x;
  };
  // Duplicates collapse, but spellings that differ only in case stay separate entries. A plain
  // byte sort would put "Terrace" ahead of "garden", since capitals come first. The tie between
  // the two terraces is not settled by arrival either: "Terrace" came first in the rows and is
  // last in the result.
  EXPECT_EQ(ops_sections_of({row("Terrace"), row("garden"), row("terrace"), row("garden")}),
            (std::vector<std::string>{"garden", "terrace", "Terrace"}));
  // Rows without a section still yield one entry, the empty string, rather than an empty list.
  EXPECT_EQ(ops_sections_of({row(""), row("")}), (std::vector<std::string>{""}));
}

TEST(OpsTables, TheHourSeriesFillsQuietHoursBetweenTheFirstAndTheLast) {
  std::vector<Json> rows;
  // The rows come out of order, 13:00 comes twice, and the last has no hour at all. That last one
  // must be dropped, as its 9 turns have no place in the series.
  for (const char* text : {R"({"hour":"14:00","turns":2})", R"({"hour":"11:00","turns":5})",
                           R"({"hour":"13:00","turns":1})", R"({"hour":"13:00","turns":3})", R"({"turns":9})"})
    rows.push_back(json::parse(text).value());
  // The range runs from the earliest hour seen, 11:00, to the latest, 14:00. 12:00 has no row and
  // is filled with 0, and hours outside that range are not added.
  const auto series = ops_hour_series(&rows);
  const std::vector<std::pair<std::string, double>> want = {{"11:00", 5}, {"12:00", 0}, {"13:00", 3}, {"14:00", 2}};
  EXPECT_EQ(series, want) << "a later row of the same hour replaces the earlier";
  // A null pointer stands for no rows and gives an empty series, with no hours to fill.
  EXPECT_TRUE(ops_hour_series(nullptr).empty());
}

TEST(OpsTables, TheQueryGroupsBySectionWithABranchAndByBranchWithout) {
  // The argument says whether a branch is chosen. The widgets come in a fixed order, which the
  // indexes below rely on: the summary, the tables, then the hours.
  const auto with = tables_widgets(true);
  ASSERT_EQ(with.size(), 3u);
  EXPECT_EQ(with[0].key, "summary");
  // Without dimensions the figures are not grouped, so the summary is a single set of totals.
  EXPECT_FALSE(with[0].spec.dimensions.has_value());
  EXPECT_EQ(*with[1].spec.dimensions, (std::vector<std::string>{"section", "table"}));
  EXPECT_EQ(with[1].spec.limit, 500);
  // The sort works together with the limit: when there are more than 500 groups, it decides which
  // of them are kept.
  EXPECT_EQ(with[1].spec.sort->measure, "turns");
  EXPECT_EQ(*tables_widgets(false)[1].spec.dimensions, (std::vector<std::string>{"branch", "table"}));
  EXPECT_EQ(*with[2].spec.dimensions, (std::vector<std::string>{"hour"}));
  // Grouping by hour of the day can give 24 groups at most, so this limit cuts nothing off.
  EXPECT_EQ(with[2].spec.limit, 24);
}

TEST(OpsTables, ABranchShowsItsFiguresChartsAndSectionsAndASectionNarrowsTheTable) {
  ReportsWorld w;
  OpsTablesModel model;
  // The branch is set before attach, so the first query is already made for it.
  model.setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
  model.attach(w.container);
  // Answers arrive only when the clock runs its pending work. Until then the model has no figures
  // to check, hence the two assertions that stop the test early.
  w.clock.run_pending();
  ASSERT_FALSE(model.awaiting());
  ASSERT_FALSE(model.failed());
  EXPECT_TRUE(model.hasBranch());
  const QVariantList strip = model.strip();
  ASSERT_EQ(strip.size(), 6);
  for (const QVariant& s : strip) EXPECT_FALSE(s.toMap().value("value").toString().isEmpty()) << s.toMap().value("id").toString().toStdString();
  EXPECT_FALSE(model.hourBars().isEmpty());
  EXPECT_LE(model.topBars().size(), 12);
  const int all = model.rows()->count();
  // More than one row is needed for the later check that a section shows strictly fewer rows.
  ASSERT_GT(all, 1);
  const QVariantList options = model.sectionOptions();
  ASSERT_GE(options.size(), 3) << "every section and at least two of them";
  // "__all__" is the value that means no narrowing. It comes first, so the real sections start at
  // index 1.
  EXPECT_EQ(options[0].toMap().value("value").toString(), "__all__");

  const QString section = options[1].toMap().value("value").toString();
  model.setSection(section);
  EXPECT_EQ(model.section(), section);
  // Strictly fewer, because the options hold at least two sections and the other one's tables must
  // be gone.
  EXPECT_LT(model.rows()->count(), all);
  for (int i = 0; i < model.rows()->count(); ++i) EXPECT_EQ(model.rows()->get(i).value("section").toString(), section);
  // The chart has to follow the chosen section too. With a branch set, a bar's label is the bare
  // table name, so it can be compared directly with the table of a row.
  for (const QVariant& b : model.topBars()) {
    bool in_section = false;
    for (int i = 0; i < model.rows()->count(); ++i)
      in_section = in_section || model.rows()->get(i).value("table") == b.toMap().value("label");
    EXPECT_TRUE(in_section);
  }
  // A section the answer does not have shows every table and stays chosen.
  model.setSection("Rooftop");
  // section() gives the choice in effect, while remembered_section() keeps what was asked for. The
  // two differ when the answer lacks that section, and the rows follow the one in effect.
  EXPECT_EQ(model.section(), "__all__");
  EXPECT_EQ(model.rows()->count(), all);
  EXPECT_EQ(model.remembered_section(), "Rooftop");
}

TEST(OpsTables, EveryBranchHasNoSectionSelectAndAFailedPanelFailsTheTab) {
  ReportsWorld w;
  // No branch is set on this model, which puts every branch in scope.
  OpsTablesModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(model.hasBranch());
  EXPECT_TRUE(model.sectionOptions().isEmpty()) << "no branch: the rows carry branches, not sections";
  EXPECT_GT(model.rows()->count(), 0);
  EXPECT_FALSE(model.rows()->get(0).value("branch").toString().isEmpty());
  // Table names repeat across branches: each bar of the top tables names its branch.
  ASSERT_FALSE(model.topBars().isEmpty());
  // Labels seen so far. Each one is looked up before it is inserted, so a repeat is caught on its
  // second appearance.
  QSet<QString> bars;
  for (const QVariant& b : model.topBars()) {
    const QString label = b.toMap().value("label").toString();
    // The line break separates the two parts of the label. Without the branch part, the same table
    // name in two branches would give two identical bars.
    EXPECT_TRUE(label.contains(QLatin1Char('\n'))) << label.toStdString();
    EXPECT_FALSE(bars.contains(label)) << "two bars read " << label.toStdString();
    bars.insert(label);
  }

  // The service refuses one panel: the whole tab shows its failure.
  w.server->on("POST", "/metrics/query", [](mock::MockRequest&) {
    // The response itself succeeds and the summary is "ok"; the error sits inside the results,
    // under "byHour". The model therefore has to look at the status of the panels and not just at
    // whether the request went through.
    return mock::MockResponse::ok(json::parse(
        R"({"scope":{"all_branches":true,"branches":[],"label":"x"},"timezone":"Africa/Cairo","results":{)"
        R"("summary":{"status":"ok","columns":[],"grain":"scalar","period":{},"row_count":0,"rows":[],"truncated":false,"viz":"kpi"},)"
        R"("byHour":{"status":"error","error":"Unknown measure"}}})").value());
  });
  // The handler above was put in place after the first answer had arrived, so a new query is
  // needed to meet it.
  model.retry();
  w.clock.run_pending();
  EXPECT_TRUE(model.failed());
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

TEST(OpsTables, ATablesSheetFindsTheTableByLabelInTheBranch) {
  struct Case {
    const char* name;
    bool branch;
    const char* table;
    const char* state;
  };
  // The label is looked up among the tables of the branch. With a branch, an unknown label ends in
  // "gone"; without one, the sheet asks for a branch even though T1 is a label that exists.
  for (const auto& c : std::vector<Case>{{"a table of the branch", true, "T1", "ready"},
                                         {"a label no longer on the floor", true, "T99", "gone"},
                                         {"every branch in scope", false, "T1", "pickBranch"}}) {
    SCOPED_TRACE(c.name);
    ReportsWorld w;
    OpsTableSheetModel sheet;
    if (c.branch) sheet.setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
    // Branch and table are both set before attach, as on the other sheets, so the sheet starts
    // with its full context.
    sheet.setTable(c.table);
    sheet.attach(w.container);
    w.clock.run_pending();
    EXPECT_EQ(sheet.state(), c.state);
    // The other two states have no table behind them, so figures and sittings are checked for
    // "ready" alone.
    if (std::string(c.state) != "ready") continue;
    ASSERT_EQ(sheet.figures().size(), 4);
    EXPECT_FALSE(sheet.sittings().isEmpty());
    for (const QVariant& s : sheet.sittings()) {
      const QVariantMap m = s.toMap();
      EXPECT_FALSE(m.value("label").toString().isEmpty());
      // A sitting shows a total, a pill or both, so no entry is left with only its label.
      EXPECT_TRUE(!m.value("total").toString().isEmpty() || !m.value("pill").toString().isEmpty());
    }
  }
}

// Pointing at a row starts reading its table's sittings, found by label among
// the branch's floor tables; without a branch, for a label no longer on the
// floor, or for one who may not read the floor (whose rows open no sheet),
// nothing is read.
TEST(OpsTables, IntentOnARowWarmsItsTablesHistory) {
  struct Case {
    const char* name;
    bool branch;
    const char* table;
    bool read;
    // Defaults to the owner, so only the case about missing rights has to name a persona.
    mock::Persona persona = mock::Persona::owner;
  };
  for (const auto& c : std::vector<Case>{{"a table of the branch", true, "T1", true},
                                         {"a label no longer on the floor", true, "T99", false},
                                         {"every branch in scope", false, "T1", false},
                                         {"a cashier who may not read the floor", true, "T1", false, mock::Persona::limited}}) {
    SCOPED_TRACE(c.name);
    ReportsWorld w("en", c.persona);
    OpsTablesModel model;
    // The limited persona is tried in a different branch from the owner.
    const std::string branch = c.persona == mock::Persona::owner ? mock::SeedIds::heliopolis() : mock::SeedIds::maadi();
    if (c.branch) model.setBranchId(QString::fromStdString(branch));
    model.attach(w.container);
    w.clock.run_pending();
    // Counts history reads among all requests sent so far: the path must start with
    // "/floor/tables/" and end with "/history". That ending is 8 characters long, and the size
    // check keeps the subtraction from wrapping below zero on a short path.
    const auto history_reads = [&] {
      int n = 0;
      for (const auto& r : w.transport->sent)
        n += r.path.rfind("/floor/tables/", 0) == 0 && r.path.size() > 8 && r.path.substr(r.path.size() - 8) == "/history";
      return n;
    };
    // Loading the tab must not read any history by itself. This also makes the count after
    // warmTable attributable to that call.
    EXPECT_EQ(history_reads(), 0);
    EXPECT_EQ(model.canOpenTables(), c.persona == mock::Persona::owner);
    model.warmTable(c.table);
    w.clock.run_pending();
    EXPECT_EQ(history_reads(), c.read ? 1 : 0);
    // Without the right to read the floor, not even the list of tables may be requested, so any
    // path under "/floor/" fails here. The owner is exempt, as finding a label needs that list.
    for (const auto& r : w.transport->sent)
      if (c.persona != mock::Persona::owner) EXPECT_NE(r.path.rfind("/floor/", 0), 0u) << r.path;
  }
}

TEST(OpsTables, AStayReadsAsElapsedTimeAndNoneAsADash) {
  ReportsWorld w;
  const DashFormat f = w.container->read(formatProvider);
  EXPECT_EQ(fmt_stay(f, 0), "—");
  EXPECT_EQ(fmt_stay(f, -3), "—");
  // The stay is given in minutes and the formatter takes milliseconds, so 95 becomes 5,700,000.
  // Comparing with the formatter ties the two together without fixing the wording here.
  EXPECT_EQ(fmt_stay(f, 95), f.fmt_elapsed_ms(95 * 60000));
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

// Builds the answer for one customer, with overrides. Extra customer fields are keys the base
// lacks, such as phone or locale, so they are simply added. Extra detail fields may name one that
// is already there, such as recent_orders, and then replace its value in place.
Json ops_customer_json(const Json& extra_customer, const Json& extra_detail = Json::object()) {
  Json c = Json::object();
  c.add("created_at", "2025-03-01T10:00:00Z").add("id", "c1").add("name", "Salma Tarek").add("orders_count", 12);
  c.add("total_spent", 123450).add("updated_at", "2026-10-01T10:00:00Z");
  for (const auto& [k, v] : extra_customer.members()) c.add(k, v);
  Json order = Json::object();
  // This order has no order_ref, so the sheet has to name it by the first eight characters of its
  // id, "01234567".
  order.add("branch_id", "b1").add("created_at", "2026-10-01T12:30:00Z").add("id", "0123456789abcdef");
  order.add("status", "completed").add("total_amount", 4500);
  Json d = Json::object();
  d.add("customer", c).add("merged_from", Json::array()).add("recent_orders", Json::array().push(order));
  for (const auto& [k, v] : extra_detail.members()) {
    if (Json* old = d.find(k)) {
      *old = v;
    } else {
      d.add(k, v);
    }
  }
  return d;
}

// Finds a detail by its visible label, so it works only in an English world. A missing label gives
// "?", which no expected value equals, so the comparison fails instead of passing on an empty
// text.
QString ops_customer_detail(const OpsCustomerSheetModel& m, const QString& label) {
  for (const QVariant& d : m.details())
    if (d.toMap().value("label").toString() == label) return d.toMap().value("value").toString();
  return "?";
}

TEST(OpsSheets, ASittingsGuestOpensTheApplicationsSheetWhenThereIsOne) {
  {
    ReportsWorld w;
    OpsTableSheetModel sheet;
    sheet.attach(w.container);
    w.clock.run_pending();
    EXPECT_TRUE(sheet.canViewCustomers());
    EXPECT_FALSE(sheet.openCustomer("c1"));  // none installed: the page opens its own
  }
  // A second, separate world, so that the opener installed here cannot affect the case above.
  ReportsWorld w;
  std::vector<std::string> opened, warmed;
  AreaOpeners openers;
  openers.customer_sheet = CustomerSheetOpener{
      [&opened](Container&, const std::string& id, bool read_only, const std::optional<std::string>& branch) {
        // Folds the arguments into one string, so a single comparison checks them all: "c1
        // read-only" means the read-only flag was set and no branch was passed.
        opened.push_back(id + (read_only ? " read-only" : "") + (branch ? " " + *branch : ""));
      },
      [&warmed](Container&, const std::string& id, const std::optional<std::string>&) { warmed.push_back(id); }};
  // The openers are in place before the sheet attaches and before it is asked to open anyone.
  w.container->override_value(areaOpenersProvider, openers);
  OpsTableSheetModel sheet;
  sheet.attach(w.container);
  w.clock.run_pending();
  EXPECT_TRUE(sheet.openCustomer("c1"));
  // Warming goes to its own callback and must not open anything, which is why a different id is
  // used and the two lists are compared separately.
  sheet.warmCustomer("c2");
  EXPECT_EQ(opened, std::vector<std::string>{"c1 read-only"});
  EXPECT_EQ(warmed, std::vector<std::string>{"c2"});
}

TEST(OpsSheets, TheCustomerSheetShowsCountsDetailsAndRecentOrders) {
  struct Case {
    const char* name;
    Json customer, detail;
    QString language, source, marketing, phone, order;
    bool resolved, merged;
  };
  // Replaces the base order with one that has an order_ref, which is then shown in place of the
  // shortened id.
  const Json more_orders = Json::array().push(Json::object()
                                                  .add("branch_id", "b1")
                                                  .add("branch_name", "Zamalek")
                                                  .add("created_at", "2026-10-01T12:30:00Z")
                                                  .add("id", "o-2")
                                                  .add("order_ref", "ZA-1001")
                                                  .add("status", "refunded")
                                                  .add("total_amount", 4500));
  // A language or source the sheet has no words for reads like a missing one: "fr" and "kiosk"
  // both give "Not given", and the raw value is not shown. A missing marketing_opt_out counts as
  // consent and reads "Receives".
  for (const Case& c : std::vector<Case>{
           {"little known", Json::object(), Json::object(), "Not given", "Not given", "Receives", "Not given",
            "01234567", false, false},
           {"well known",
            Json::object().add("locale", "ar").add("source", "booking").add("marketing_opt_out", true).add("phone",
                                                                                                          "+201001234567"),
            Json::object().add("resolved_from", "c0").add("merged_from", Json::array().push("c7").push("c8")).add(
                "recent_orders", more_orders),
            "Arabic", "Booking", "Refused", "+201001234567", "ZA-1001", true, true},
           {"an unknown source", Json::object().add("locale", "fr").add("source", "kiosk"), Json::object(), "Not given",
            "Not given", "Receives", "Not given", "01234567", false, false}}) {
    SCOPED_TRACE(c.name);
    ReportsWorld w;
    const Json body = ops_customer_json(c.customer, c.detail);
    w.server->on("GET", "/customers/{id}", [body](mock::MockRequest&) { return mock::MockResponse::ok(body); });
    OpsCustomerSheetModel m;
    m.setCustomerId("c1");
    m.attach(w.container);
    w.clock.run_pending();
    ASSERT_EQ(m.state(), "ready");
    EXPECT_EQ(m.title(), "Salma Tarek");
    ASSERT_EQ(m.tiles().size(), 4);
    EXPECT_EQ(m.tiles()[0].toMap().value("value").toString(), "12");
    EXPECT_EQ(m.tiles()[2].toMap().value("value").toString(), "—");  // never ordered
    EXPECT_EQ(ops_customer_detail(m, "Language"), c.language);
    EXPECT_EQ(ops_customer_detail(m, "Source"), c.source);
    EXPECT_EQ(ops_customer_detail(m, "Marketing messages"), c.marketing);
    EXPECT_EQ(ops_customer_detail(m, "Phone"), c.phone);
    EXPECT_EQ(m.resolved(), c.resolved);
    // The note must be there exactly when other records were merged in. The merged case lists two,
    // c7 and c8, hence the "2" looked for below.
    EXPECT_EQ(m.mergedNote().isEmpty(), !c.merged);
    if (c.merged) {
      EXPECT_TRUE(m.mergedNote().contains("2"));
    }
    ASSERT_EQ(m.orders().size(), 1);
    EXPECT_EQ(m.orders()[0].toMap().value("order").toString(), c.order);
    // The same orders are offered both as a plain list and as a row model, and the two have to
    // agree in number.
    EXPECT_EQ(m.orderRows()->count(), 1);
  }
}

TEST(OpsSheets, ACustomerThatCannotBeReadFailsAndRetries) {
  ReportsWorld w;
  int calls = 0;
  const Json body = ops_customer_json(Json::object());
  w.server->on("GET", "/customers/{id}", [&calls, body](mock::MockRequest& r) {
    // The first request ends here as not found; the good answer below is reached from the second
    // request on, which is the one retry() makes.
    if (++calls == 1) r.not_found("customer");
    return mock::MockResponse::ok(body);
  });
  OpsCustomerSheetModel m;
  m.setCustomerId("c1");
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(m.state(), "failed");
  EXPECT_FALSE(m.failure().isEmpty());
  // No name has been read at this point, so the title falls back to a general word.
  EXPECT_EQ(m.title(), "Customer");
  m.retry();
  w.clock.run_pending();
  EXPECT_EQ(m.state(), "ready");
}

// Builds a complete order whose amounts agree: 2 × 4500 gives the line's 9000, which is also the
// subtotal and the total, and the two payment legs of 5000 and 4000 add up to it. Extra fields
// replace a base value of the same name or are added.
Json ops_order_json(const Json& extra) {
  Json addon = Json::object();
  addon.add("addon_item_id", "milk-oat").add("addon_name", "Oat milk").add("id", "a1").add("line_total", 300);
  addon.add("name_translations", Json::object().add("ar", "حليب الشوفان")).add("order_item_id", "l1");
  addon.add("quantity", 1).add("unit_price", 300);
  Json line = Json::object();
  line.add("addons", Json::array().push(addon)).add("cost_missing", false).add("deductions_snapshot", Json());
  line.add("id", "l1").add("item_name", "Latte").add("line_total", 9000);
  // The Arabic name is present but empty, unlike that of the addon. In Arabic the line must
  // therefore fall back to item_name while the addon is translated.
  line.add("name_translations", Json::object().add("ar", "")).add("optionals", Json::array()).add("order_id", "o1");
  line.add("quantity", 2).add("size_label", "Large").add("unit_price", 4500);
  Json o = Json::object();
  o.add("branch_id", "b1").add("created_at", "2026-10-08T05:40:00.000Z").add("delivery_fee", 0);
  o.add("discount_amount", 0).add("discount_value", 0).add("id", "o1").add("order_number", 501);
  o.add("order_type", "takeaway").add("payment_method", "cash");
  o.add("payment_legs", Json::array()
                            .push(Json::object().add("amount", 5000).add("method", "cash"))
                            .push(Json::object().add("amount", 4000).add("method", "card")));
  o.add("shift_id", "s1").add("status", "completed").add("subtotal", 9000).add("tax_amount", 0);
  o.add("teller_id", "u1").add("teller_name", "Mona Adel").add("till_id", "t1").add("total_amount", 9000);
  o.add("items", Json::array().push(line));
  for (const auto& [k, v] : extra.members()) {
    if (Json* old = o.find(k)) {
      *old = v;
    } else {
      o.add(k, v);
    }
  }
  return o;
}

TEST(OpsSheets, TheOrderSheetShowsLinesTotalsPaymentAndTeller) {
  struct Case {
    const char* name;
    std::string language;
    Json extra;
    QString title, line;
    int summary;  // subtotal, [discount], tax, total, payment, teller
  };
  // The title takes the best name the order has. The base order always carries number 501, so the
  // first two cases show that a reference and a display number each win over it; the last has only
  // the number. The latter two get a "#" in front.
  for (const Case& c : std::vector<Case>{
           {"a reference", "en", Json::object().add("order_ref", "ZA-1001"), "ZA-1001", "Latte · Large", 5},
           {"a display number and a discount", "en",
            Json::object().add("display_number", "A12").add("discount_amount", 500), "#A12", "Latte · Large", 6},
           {"only the order number, in Arabic", "ar", Json::object(), "#501", "Latte · Large", 5}}) {
    SCOPED_TRACE(c.name);
    ReportsWorld w(c.language);
    const Json body = ops_order_json(c.extra);
    w.server->on("GET", "/orders/{id}", [body](mock::MockRequest&) { return mock::MockResponse::ok(body); });
    OpsOrderSheetModel m;
    m.setOrderId("o1");
    m.attach(w.container);
    w.clock.run_pending();
    ASSERT_EQ(m.state(), "ready");
    EXPECT_EQ(m.title(), c.title);
    ASSERT_EQ(m.lines().size(), 1);
    const QVariantMap line = m.lines()[0].toMap();
    EXPECT_EQ(line.value("name").toString(), c.line);  // an empty Arabic name falls back
    EXPECT_EQ(line.value("quantity").toString(), "2×");
    const QString addon = line.value("addons").toList().value(0).toString();
    EXPECT_EQ(addon, c.language == "ar" ? "+ حليب الشوفان" : "+ Oat milk");
    // Must hold before the rows below are read by index.
    ASSERT_EQ(m.summary().size(), c.summary);
    // Counted from the end, because a discount row shifts what follows it: payment is at index 3
    // of 5 rows, or 4 of 6. The " + " joins the two legs.
    const QVariantMap payment = m.summary()[c.summary - 2].toMap();
    EXPECT_TRUE(payment.value("value").toString().contains(" + "));
    EXPECT_EQ(m.summary()[c.summary - 1].toMap().value("value").toString(), "Mona Adel");
    if (c.summary == 6) {
      const DashFormat f = w.container->read(formatProvider);
      // The discount comes as a positive 500 and is shown as a negative amount, directly after the
      // subtotal.
      EXPECT_EQ(m.summary()[1].toMap().value("value").toString(), QString::fromStdString(f.fmt_money(-500)));
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports

/*
 * Checks how an export configuration turns into a workbook specification, a CSV text and a saved
 * file, and how rows are gathered page by page. The fixture runs a real DashExporter against
 * recording gateways, so tests read what was built and saved from exports and files instead of a
 * disk. Helper tests cover cells, rounding and column letters as tables of input and expected
 * value. The paging tests drive fetch_all_pages with sources that log their calls or rows that
 * count their copies, and the last test covers the header put on export requests.
 */
#include "palvo/app/export/export_builder.h"
#include "fakes.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/i18n/loading.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace palvo::app {
namespace {

using testing::RecordingExportGateway;
using testing::RecordingFileGateway;

// The date is kept as text so that a row can also hold something that is not a date.
struct Item {
  std::string name;
  double price;  // piastres
  std::string when;
};

// Only Price has a width of its own, 12, and only Price is summed; SheetSpecification depends on
// both.
std::vector<ExcelColumn<Item>> item_columns() {
  return {
      {"Name", [](const Item& i) { return LooseValue(i.name); }, ExcelColumnType::Text, std::nullopt, false},
      {"Price", [](const Item& i) { return LooseValue(i.price); }, ExcelColumnType::Money, 12.0, true},
      {"When", [](const Item& i) { return LooseValue(i.when); }, ExcelColumnType::Date, std::nullopt, false},
  };
}

// Builds a sheet in which every cell is the integer 1, since callers care about the counts or
// overwrite single cells. With rows at 0 it has headings and nothing to export.
ExcelSheet sheet_with(size_t columns, size_t stats, size_t rows = 1) {
  ExcelSheet s;
  s.name = "S";
  s.title = "T";
  for (size_t j = 0; j < columns; ++j)
    s.columns.push_back({"c" + std::to_string(j), ExcelColumnType::Integer, std::nullopt, false});
  for (size_t i = 0; i < stats; ++i) s.stats.push_back({"stat", 1.0, "number"});
  for (size_t r = 0; r < rows; ++r) s.raw_rows.push_back(std::vector<LooseValue>(columns, LooseValue(int64_t{1})));
  return s;
}

// Members are built in the order they stand, and exporter takes several of those above it, so it
// has to come after them. The clocks capture this, so a test that assigns now changes the time
// they give from then on.
class ExporterTest : public ::testing::Test {
 protected:
  std::shared_ptr<Strings> strings = load_dash_strings(qt_asset_reader(), {});
  Translator t{strings, "en"};
  Instant now = palvo::app::testing::at("2026-03-05T09:30:00Z");
  std::shared_ptr<RecordingExportGateway> exports = std::make_shared<RecordingExportGateway>();
  std::shared_ptr<RecordingFileGateway> files = std::make_shared<RecordingFileGateway>();
  DashFormat format{palvo::app::testing::native_rules(), "en", "UTC", "EGP", [this] { return now; }};
  DashExporter exporter{exports, files, format, t, [this] { return now; }};

  ExcelConfig menu() {
    ExcelConfig c;
    c.file_base_name = "Palvo-Menu";
    c.subtitle = "01 Mar → 05 Mar";
    // The sheet name holds characters that have to be stripped, "Cake, large" needs quoting in
    // CSV, and "soon" is not a date. Tests below depend on each of these.
    c.sheets.push_back(ExcelSheet::of<Item>("Menu: all/items", "Menu", item_columns(),
                                            {{"Tea", 1250, "2026-03-05"}, {"Cake, large", 1200, "soon"}}, {}, true));
    return c;
  }
};

// Two kinds of emptiness count: a sheet with headings but no rows, and a configuration without
// sheets. Neither gateway is reached.
TEST_F(ExporterTest, NothingToExportShowsNoDialog) {
  ExcelConfig empty;
  empty.file_base_name = "Palvo-Menu";
  empty.sheets.push_back(sheet_with(3, 0, 0));
  for (const auto& config : {empty, ExcelConfig{}}) {
    EXPECT_EQ(exporter.export_to_excel(config).get().kind, ExportOutcome::Kind::Nothing);
    EXPECT_EQ(exporter.export_to_csv(config).get().kind, ExportOutcome::Kind::Nothing);
  }
  EXPECT_TRUE(files->saves.empty());
  EXPECT_TRUE(exports->built.empty());
  EXPECT_EQ(ExportOutcome{}.message(t), "Nothing to export");
}

// The count covers the two data rows and leaves out the totals row. For two, Arabic uses its dual
// form, so that message carries no digit.
TEST_F(ExporterTest, WorkbookExportSavesUnderTheStampedName) {
  const ExportOutcome outcome = exporter.export_to_excel(menu()).get();
  ASSERT_EQ(outcome.kind, ExportOutcome::Kind::Done);
  EXPECT_EQ(outcome.rows, 2);
  ASSERT_EQ(files->saves.size(), 1u);
  EXPECT_EQ(files->saves[0].name, "Palvo-Menu-2026-03-05.xlsx");
  EXPECT_EQ(files->saves[0].mime, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_EQ(outcome.path, "/home/user/Palvo-Menu-2026-03-05.xlsx");
  EXPECT_EQ(outcome.message(t), "Exported 2 rows");
  EXPECT_EQ(outcome.message(Translator(strings, "ar")), "تم تصدير صفين");
}

// The stamp is the business day of the export: late on 5 Mar in UTC it is
// already the 6th in Cairo.
TEST_F(ExporterTest, TheStampIsTheBusinessDay) {
  // Cairo is two hours ahead here, so 22:30 becomes 00:30 on the next day.
  now = palvo::app::testing::at("2026-03-05T22:30:00Z");
  DashExporter cairo{exports, files, format.copy_with("Africa/Cairo"), t, [this] { return now; }};
  ASSERT_EQ(cairo.export_to_excel(menu()).get().kind, ExportOutcome::Kind::Done);
  ASSERT_EQ(cairo.export_to_csv(menu()).get().kind, ExportOutcome::Kind::Done);
  ASSERT_EQ(files->saves.size(), 2u);
  EXPECT_EQ(files->saves[0].name, "Palvo-Menu-2026-03-06.xlsx");
  EXPECT_EQ(files->saves[1].name, "Palvo-Menu-2026-03-06.csv");
}

// Cancelling keeps the kind Done, so a caller has to look at cancelled() or at the missing message
// to tell it from a finished save.
TEST_F(ExporterTest, CancelledSaveIsNotAnnouncedAsExported) {
  files->cancel = true;
  for (const auto& outcome : {exporter.export_to_excel(menu()).get(), exporter.export_to_csv(menu()).get()}) {
    EXPECT_EQ(outcome.kind, ExportOutcome::Kind::Done);
    EXPECT_TRUE(outcome.cancelled());
    EXPECT_EQ(outcome.message(t), std::nullopt);
  }
}

// The workbook is built before anything is saved, so a writer that fails leaves no save behind.
TEST_F(ExporterTest, WriterFailureIsExportFailed) {
  exports->fail = std::make_exception_ptr(std::runtime_error("writer refused"));
  const ExportOutcome outcome = exporter.export_to_excel(menu()).get();
  EXPECT_EQ(outcome.kind, ExportOutcome::Kind::Failed);
  EXPECT_EQ(outcome.message(t), "Export failed");
  EXPECT_TRUE(files->saves.empty());
}

// Follows one sheet through: 1250 piastres become 12.5, 2026-03-05 becomes the spreadsheet day
// number 46086, and "soon" becomes an empty cell. The header is row 7 and the data starts at row
// 8, so the two prices are summed as B8:B9. The name column sets no width and gets 20.
TEST_F(ExporterTest, SheetSpecification) {
  const WorkbookSpec spec = exporter.workbook_spec(menu());
  ASSERT_EQ(spec.sheets.size(), 1u);
  const SheetSpec& s = spec.sheets[0];
  EXPECT_EQ(s.name, "Menu allitems");
  EXPECT_EQ(s.subtitle, "01 Mar → 05 Mar  ·  Generated: 05 Mar 2026, 09:30 AM");
  EXPECT_EQ(s.columns[1].width, 12.0);
  EXPECT_EQ(s.columns[0].width, 20.0);
  EXPECT_EQ(s.columns[1].num_fmt, "#,##0.00 \"EGP\"");
  // Three columns get three more as padding, which fits the fill up to six seen in
  // StatSpansAndPadding.
  EXPECT_EQ(s.padding_widths, std::vector<double>(3, 18.0));
  ASSERT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0][1], SheetCell(12.5));
  EXPECT_EQ(s.rows[0][2], SheetCell(46086.0));
  EXPECT_EQ(s.rows[1][2], SheetCell(std::monostate{}));
  ASSERT_TRUE(s.totals_row);
  EXPECT_EQ((*s.totals_row)[0], SheetCell(std::string("TOTALS")));
  EXPECT_EQ((*s.totals_row)[1], SheetCell(ExcelFormula{"SUM(B8:B9)"}));
  EXPECT_EQ((*s.totals_row)[2], SheetCell(std::string()));

  const std::string json = palvo::json::write(spec.to_json());
  // With position 0, rfind can match only at the very start, so this pins the order of the first
  // members as well as their values.
  EXPECT_EQ(json.rfind(R"({"creator":"Palvo","logo_url":null,"palette":{"brand":"FF0D6273",)", 0), 0u) << json;
  EXPECT_NE(json.find(R"J("totals_row":["TOTALS",{"formula":"SUM(B8:B9)"},""],"header_row":7,"first_data_row":8)J"),
            std::string::npos)
      << json;
}

// When the first column is summed too, its cell holds a formula and the TOTALS label gives way.
// Three rows that start at row 8 end at row 10.
TEST_F(ExporterTest, TotalsOverSummedColumns) {
  ExcelConfig c;
  c.sheets.push_back(sheet_with(2, 0, 3));
  c.sheets[0].totals = true;
  c.sheets[0].columns[0].sum = true;
  c.sheets[0].columns[1].sum = true;
  auto totals = *exporter.workbook_spec(c).sheets[0].totals_row;
  EXPECT_EQ(totals, (std::vector<SheetCell>{ExcelFormula{"SUM(A8:A10)"}, ExcelFormula{"SUM(B8:B10)"}}));
  // Without rows there is nothing to sum, and the totals row disappears although totals is still
  // set.
  c.sheets[0].raw_rows.clear();
  EXPECT_FALSE(exporter.workbook_spec(c).sheets[0].totals_row);
}

// A cell the screen shows as a text of its own (a price known only as its
// lower bound) is that text in both files; its column keeps its format and
// the other rows their figures.
TEST_F(ExporterTest, ACellShownAsItsOwnTextIsWrittenAsThatText) {
  ExcelConfig c = menu();
  // Keys are row and column counted from zero, so {1, 1} is the price of "Cake, large" and {0, 0}
  // is the name "Tea".
  c.sheets[0].shown_texts[{1, 1}] = "≥ EGP 12.00";
  c.sheets[0].shown_texts[{0, 0}] = "=not a formula";
  const SheetSpec s = exporter.workbook_spec(c).sheets[0];
  EXPECT_EQ(s.rows[0][1], SheetCell(12.5));
  EXPECT_EQ(s.rows[1][1], SheetCell(std::string("≥ EGP 12.00")));
  // Text that starts with = gets an apostrophe in front, which keeps it from reading as a formula.
  EXPECT_EQ(s.rows[0][0], SheetCell(std::string("'=not a formula")));
  EXPECT_EQ(s.columns[1].num_fmt, "#,##0.00 \"EGP\"");
  // The formula still spans both rows. SUM passes over text cells in a range, so only the 12.5
  // adds to it.
  EXPECT_EQ((*s.totals_row)[1], SheetCell(ExcelFormula{"SUM(B8:B9)"}));
  const std::string csv = exporter.csv_text(c);
  EXPECT_NE(csv.find("\r\n\"Cake, large\",≥ EGP 12.00,"), std::string::npos) << csv;
}

TEST_F(ExporterTest, StatSpansAndPadding) {
  struct Case {
    size_t columns, stats;
    std::vector<std::pair<std::string, std::string>> spans;
    size_t padding;
  };
  // The expected spans are the columns divided by the stats, rounded down, and at least one
  // column: 7 by 3 gives 2 each and leaves G free, 6 by 2 gives 3 each. Padding is what the table
  // lacks of six columns, so 2 columns get 4 and 8 columns get none.
  const Case cases[] = {
      {7, 3, {{"A", "B"}, {"C", "D"}, {"E", "F"}}, 0},
      {6, 2, {{"A", "C"}, {"D", "F"}}, 0},
      {2, 1, {{"A", "B"}}, 4},
      {8, 0, {}, 0},
      // More stats than columns: the extra stat keeps a column of its own past the table.
      {2, 3, {{"A", "A"}, {"B", "B"}, {"C", "C"}}, 4},
  };
  for (const auto& c : cases) {
    ExcelConfig config;
    config.sheets.push_back(sheet_with(c.columns, c.stats));
    const SheetSpec s = exporter.workbook_spec(config).sheets[0];
    ASSERT_EQ(s.stats.size(), c.spans.size());
    for (size_t i = 0; i < c.spans.size(); ++i) {
      EXPECT_EQ(s.stats[i].from_col, c.spans[i].first) << c.columns << "/" << c.stats;
      EXPECT_EQ(s.stats[i].to_col, c.spans[i].second) << c.columns << "/" << c.stats;
      EXPECT_EQ(s.stats[i].num_fmt, "#,##0");
    }
    EXPECT_EQ(s.padding_widths.size(), c.padding);
  }
}

// Sheet names lose the slash, colon and square brackets and are cut to 31 characters. Column
// letters have no zero digit: 25 is Z, 26 goes on with AA, and 702, after 26 single and 676 double
// letters, is AAA.
TEST(ExportHelpers, SheetNamesAndColumnLetters) {
  EXPECT_EQ(clean_sheet_name("Q1/Q2: Sales [final]"), "Q1Q2 Sales final");
  EXPECT_EQ(clean_sheet_name(std::string(40, 'x')), std::string(31, 'x'));
  EXPECT_EQ(clean_sheet_name(std::string(31, 'x')), std::string(31, 'x'));
  const std::pair<size_t, const char*> letters[] = {{0, "A"},   {25, "Z"},   {26, "AA"},
                                                    {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [n, l] : letters) EXPECT_EQ(column_letter(n), l);
  EXPECT_EQ(excel_num_fmt(ExcelColumnType::DateTime), "dd mmm yyyy hh:mm AM/PM");
  EXPECT_EQ(excel_num_fmt(ExcelColumnType::Bool), std::nullopt);
  EXPECT_EQ(excel_num_fmt(std::nullopt), std::nullopt);
}

TEST(ExportHelpers, CellValues) {
  auto rules = palvo::app::testing::native_rules();
  struct Case {
    LooseValue v;
    std::optional<ExcelColumnType> type;
    SheetCell expected;
  };
  // Text is not read as money, so "12" gives 0.0 there, while a Number column does read "12.5".
  // Text that is no number gives 0.0, but text that is no date gives an empty cell. For Bool any
  // non-empty text shown here is a tick, even "no". Noon is half a day, hence 46086.5. As a
  // percent, -0.0225 is -2.25 %, which rounds to -2.3 % and is stored as -0.023.
  const Case cases[] = {
      {int64_t{12345}, ExcelColumnType::Money, 123.45},
      {std::string("12"), ExcelColumnType::Money, 0.0},
      {std::string("12.5"), ExcelColumnType::Number, 12.5},
      {std::string("abc"), ExcelColumnType::Number, 0.0},
      {std::string(" "), ExcelColumnType::Number, 0.0},
      {std::string("0x10"), ExcelColumnType::Number, 0.0},
      {true, ExcelColumnType::Integer, 1.0},
      {std::string("2026-03-05"), ExcelColumnType::Date, 46086.0},
      {std::string("soon"), ExcelColumnType::Date, std::monostate{}},
      {int64_t{0}, ExcelColumnType::Bool, std::string("—")},
      {std::string("no"), ExcelColumnType::Bool, std::string("✓")},
      {3.0, ExcelColumnType::Text, std::string("3")},
      {2.5, std::nullopt, std::string("2.5")},
      {std::monostate{}, ExcelColumnType::Money, std::monostate{}},
      {palvo::app::testing::at("2026-03-05T09:30:00Z"), ExcelColumnType::Text, std::string("2026-03-05 09:30:00.000Z")},
      {palvo::app::testing::at("2026-03-05T12:00:00Z"), ExcelColumnType::DateTime, 46086.5},
      {std::string("Infinity"), ExcelColumnType::Number, std::numeric_limits<double>::infinity()},
      // A percent cell holds the ratio it shows to the tenth of a percent, rounded half away from zero.
      {0.74949, ExcelColumnType::Percent, 0.749},
      {74.9 / 100, ExcelColumnType::Percent, 0.749},
      {-0.0225, ExcelColumnType::Percent, -0.023},
      {0.00049, ExcelColumnType::Percent, 0.0},
      {int64_t{2}, ExcelColumnType::Percent, 2.0},
  };
  // The comparison is exact, so a rounded percent has to come out as the very double that the
  // literal 0.749 gives.
  for (const auto& c : cases) EXPECT_EQ(excel_cell_value(c.v, c.type, *rules, "UTC"), c.expected) << c.v.index();
  // A calendar day is that day in any zone; an instant is its wall clock there.
  for (const char* zone : {"Africa/Cairo", "America/New_York", "Asia/Tokyo"})
    EXPECT_EQ(excel_cell_value(std::string("2026-03-05"), ExcelColumnType::Date, *rules, zone), SheetCell(46086.0))
        << zone;
  // Noon in UTC is 14:00 in Cairo, two twenty-fourths of a day later. That fraction has no exact
  // binary form, hence the tolerance.
  const SheetCell noon = excel_cell_value(palvo::app::testing::at("2026-03-05T12:00:00Z"), ExcelColumnType::DateTime,
                                          *rules, "Africa/Cairo");
  ASSERT_TRUE(std::holds_alternative<double>(noon));
  EXPECT_NEAR(std::get<double>(noon), 46086.5 + 2.0 / 24, 1e-9);
}

// A figure the screens show rounded is written as they show it, with no
// float noise left in the cell.
TEST(ExportHelpers, FiguresAreWrittenRoundedAsTheScreensShowThem) {
  struct Case {
    double value;
    int places;
    double want;
  };
  // 2.25 is exact in binary and so a true half: it goes away from zero to 2.3, and -2.25 goes to
  // -2.3.
  const Case cases[] = {
      {1.7083333333333333, 1, 1.7}, {5.620312499999999, 1, 5.6}, {2.25, 1, 2.3},
      {-2.25, 1, -2.3},             {0.05, 0, 0.0},              {1234.5678, 2, 1234.57},
      {-0.04, 1, 0.0},              {12.0, 1, 12.0},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_figure(c.value, c.places), c.want) << c.value;
  // NaN is not equal even to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(shown_figure(std::nan(""), 1)));
}

// build_xlsx sends the text from to_json_text, while to_json builds the map. A difference between
// the two in order, escaping or number form shows up here.
TEST_F(ExporterTest, TheSpecificationsTextIsItsMapWritten) {
  // Every kind of cell, stat and key, texts that need escaping, and sheets
  // with and without totals, stats and padding.
  ExcelConfig c = menu();
  c.logo_url = "https://cdn.example/logo.png";
  c.sheets.push_back(sheet_with(7, 3, 2));
  c.sheets.back().stats = {{"Sales", 1234.5, "money"}, {"Note", std::string("a \"b\"\n\u0627"), "x"}, {"N", 0.1, "number"}};
  c.sheets.back().raw_rows[1][0] = std::string("=1+1\t\x01");
  c.sheets.back().raw_rows[1][1] = std::monostate{};
  c.sheets.back().totals = true;
  c.sheets.back().columns[2].sum = true;
  // A sheet without columns and rows covers the way empty lists are written.
  c.sheets.push_back(sheet_with(0, 0, 0));
  for (const WorkbookSpec& spec : {exporter.workbook_spec(c), WorkbookSpec{}}) {
    EXPECT_EQ(spec.to_json_text(), palvo::json::write(spec.to_json()));
  }
  // In a Number column "Infinity" is read as an infinite figure, as CellValues shows, and JSON has
  // no way to write one.
  c.sheets[1].raw_rows[0][0] = std::string("Infinity");
  c.sheets[1].columns[0].type = ExcelColumnType::Number;
  EXPECT_THROW(exporter.workbook_spec(c).to_json_text(), std::domain_error);
}

// The column is of type Integer here, and the map form refuses the value just as the text form
// does above.
TEST_F(ExporterTest, NumbersJsonCannotCarryFailTheExport) {
  ExcelConfig c;
  c.sheets.push_back(sheet_with(1, 0, 1));
  c.sheets[0].raw_rows[0][0] = std::string("Infinity");
  // The fake gateway does not encode; the real one does, and the writer refuses.
  EXPECT_THROW(exporter.workbook_spec(c).to_json(), std::domain_error);
}

// Text that starts with =, @, +, - or a carriage return gets an apostrophe in front, but real
// numbers do not: the integer -3 stays as it is, while the text "-2" becomes '-2. Money is divided
// by 100, so -150.0 gives -1.5. A percent keeps one decimal, so 12.345 gives 1234.5%. A date that
// cannot be read leaves its field blank.
TEST_F(ExporterTest, CsvText) {
  ExcelConfig c;
  ExcelSheet s;
  s.columns = {{"Name, full", ExcelColumnType::Text, std::nullopt, false},
               {"Price", ExcelColumnType::Money, std::nullopt, false},
               {"When", ExcelColumnType::Date, std::nullopt, false},
               {"Qty", ExcelColumnType::Integer, std::nullopt, false},
               {"Margin %", ExcelColumnType::Percent, std::nullopt, false}};
  // A percentage reads as the screens show it, and as spreadsheet programs read a percent.
  s.raw_rows = {
      {std::string("Say \"hi\""), int64_t{1250}, std::string("2026-03-05"), int64_t{-3}, 74.9 / 100},
      {std::string("\r"), int64_t{1200}, std::string("soon"), true, -0.0225},
      {std::string("=HYPERLINK(\"x\")"), -150.0, std::monostate{}, std::string("-2"), 12.345},
      {std::string("@cmd"), std::string("+1"), std::monostate{}, 2.5, std::monostate{}},
  };
  c.sheets.push_back(s);
  // Only the first sheet goes into the CSV, so the five rows of this one show up neither in the
  // text nor in the count of 4.
  c.sheets.push_back(sheet_with(1, 0, 5));
  // CRLF stands between rows, with none after the last.
  EXPECT_EQ(exporter.csv_text(c),
            "\"Name, full\",Price,When,Qty,Margin %\r\n"
            "\"Say \"\"hi\"\"\",12.5,2026-03-05T00:00:00.000Z,-3,74.9%\r\n"
            "'\r,12,,true,-2.3%\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",-1.5,,'-2,1234.5%\r\n"
            "'@cmd,'+1,,2.5,");
  const ExportOutcome outcome = exporter.export_to_csv(c).get();
  EXPECT_EQ(outcome.rows, 4);
  ASSERT_EQ(files->saves.size(), 1u);
  EXPECT_EQ(files->saves[0].mime, "text/csv;charset=utf-8");
  // No base name was set, so the file name starts with the dash that comes before the day.
  EXPECT_EQ(files->saves[0].name, "-2026-03-05.csv");
  EXPECT_FALSE(files->saves[0].bytes.startsWith("\xEF\xBB\xBF"));
}

// Answers page requests from a pretend list of available rows and records each offset and limit.
// An offset at the end or past it gives an empty page. The function from fetch holds this, so the
// object has to outlive the fetching.
struct Pages {
  int64_t available;
  std::optional<int64_t> total;
  std::vector<std::pair<int64_t, int>> calls;
  std::function<Future<ExportPage<int>>(int64_t, int)> fetch() {
    return [this](int64_t offset, int limit) {
      calls.emplace_back(offset, limit);
      ExportPage<int> page;
      page.total = total;
      for (int64_t i = offset; i < std::min(available, offset + limit); ++i) page.items.push_back(static_cast<int>(i));
      return Future<ExportPage<int>>::ready(page);
    };
  }
};

TEST(FetchAllPages, StopsAndRefusesAtTheLimits) {
  // A stated total above 50,000 is refused on the first page, so no second call is made.
  Pages stated{60'000, 60'000, {}};
  auto f = fetch_all_pages<int>(stated.fetch());
  ASSERT_TRUE(f.has_error());
  try {
    f.get();
  } catch (const ExportTooLargeError& e) {
    EXPECT_EQ(e.rows(), 60'000);
    EXPECT_STREQ(e.what(), "ExportTooLargeError(60000 rows)");
  }
  EXPECT_EQ(stated.calls.size(), 1u);

  // Without a total, only an empty page marks the end: calls at 0, 500 and 1,000 bring in the
  // 1,234 rows, and a fourth at 1,234 finds nothing.
  Pages unstated{1'234, std::nullopt, {}};
  auto all = fetch_all_pages<int>(unstated.fetch()).get();
  EXPECT_EQ(all.size(), 1'234u);
  EXPECT_EQ(all.back(), 1'233);
  EXPECT_EQ(unstated.calls.back(), (std::pair<int64_t, int>{1'234, 500}));

  // Here the rows in hand are what counts: 100 pages make exactly 50,000, which still passes, and
  // page 101 brings 50,500 and the refusal.
  Pages endless{1'000'000, std::nullopt, {}};
  auto big = fetch_all_pages<int>(endless.fetch());
  ASSERT_TRUE(big.has_error());
  try {
    big.get();
  } catch (const ExportTooLargeError& e) {
    EXPECT_EQ(e.rows(), 50'500);
  }
  EXPECT_EQ(endless.calls.size(), 101u);

  Pages exact{50'000, 50'000, {}};
  EXPECT_EQ(fetch_all_pages<int>(exact.fetch()).get().size(), 50'000u);
}

// A row that counts its copies; moves are free.
struct CountedRow {
  // One counter serves all rows, so each round of the test below sets it back to 0 first.
  static inline int copies = 0;
  int64_t n = 0;
  std::string text;
  explicit CountedRow(int64_t i) : n(i), text("row " + std::to_string(i)) {}
  CountedRow(const CountedRow& other) : n(other.n), text(other.text) { ++copies; }
  // The noexcept matters: a growing vector moves copyable elements only if moving cannot throw,
  // and otherwise copies them, which would raise the count.
  CountedRow(CountedRow&&) noexcept = default;
  CountedRow& operator=(const CountedRow& other) {
    n = other.n;
    text = other.text;
    ++copies;
    return *this;
  }
  CountedRow& operator=(CountedRow&&) noexcept = default;
};

TEST(FetchAllPages, MovesEveryPageOnWithoutCopyingItsRows) {
  // Pages answered at once, or later through a chain as a client's decoded
  // answers arrive; a failing second page fails the whole export.
  for (const bool later : {false, true}) {
    for (const bool second_fails : {false, true}) {
      SCOPED_TRACE(std::string(later ? "later" : "at once") + (second_fails ? ", second page fails" : ""));
      CountedRow::copies = 0;
      std::vector<Promise<int64_t>> answers;
      // 1,200 rows take three pages of up to 500, so room for four is enough. Without it, the
      // request made while one promise completes could move that same promise to new storage.
      answers.reserve(4);  // completing one asks for the next page
      auto all = fetch_all_pages<CountedRow>([&](int64_t offset, int limit) -> Future<ExportPage<CountedRow>> {
        if (second_fails && offset > 0) return Future<ExportPage<CountedRow>>::failed_with(std::runtime_error("page 2"));
        // The limit is captured by value because, with later answers, this runs after the callback
        // that made it has returned.
        const auto page = [limit](const int64_t& from) {
          ExportPage<CountedRow> p;
          p.total = 1'200;
          for (int64_t i = from; i < std::min<int64_t>(1'200, from + limit); ++i) p.items.emplace_back(i);
          return p;
        };
        if (!later) return Future<int64_t>::ready(offset).then(page);
        answers.emplace_back();
        return answers.back().future().then(page);
      });
      // The size is read again on each turn, since completing one answer adds the next. The values
      // are the offsets asked for: 0, 500 and 1,000.
      for (size_t i = 0; i < answers.size(); ++i) answers[i].complete(static_cast<int64_t>(i) * 500);
      if (second_fails) {
        ASSERT_TRUE(all.has_error());
        EXPECT_THROW(all.get(), std::runtime_error);
        continue;
      }
      ASSERT_TRUE(all.has_value());
      // Bound by reference, because copying the list would itself add 1,200 to the count checked
      // below.
      const auto& rows = all.get();
      ASSERT_EQ(rows.size(), 1'200u);
      for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].n, static_cast<int64_t>(i));
        ASSERT_EQ(rows[i].text, "row " + std::to_string(i));
      }
      EXPECT_EQ(CountedRow::copies, 0);
    }
  }
}

// The message groups the digits, 61,250, while what() keeps them bare, as the paging test shows.
TEST_F(ExporterTest, TooLargeMessage) {
  EXPECT_EQ(ExportTooLargeError(61'250).message(t),
            "That is about 61,250 rows, and a spreadsheet built in the browser tops out around 50,000. Narrow the "
            "dates or the branch and try again.");
}

// The request already carries the header in lower case with the value 0. It has to be replaced,
// not joined by a second one, so two headers remain and the mark reads 1, through send and stream
// alike.
TEST(ExportTransport, MarksEveryRequest) {
  auto inner = std::make_shared<testing::ScriptedTransport>();
  inner->answer(200);
  auto transport = export_transport(inner);
  ApiRequest r;
  r.method = "GET";
  r.path = "/orders";
  r.headers.set("x-palvo-export", "0");
  r.headers.set("Accept", "application/json");
  transport->send(r);
  transport->stream(r);
  ASSERT_EQ(inner->sent.size(), 2u);
  for (const auto& sent : inner->sent) {
    EXPECT_EQ(sent.headers.size(), 2u);
    ASSERT_NE(sent.headers.find("X-Palvo-Export"), nullptr);
    EXPECT_EQ(*sent.headers.find("X-Palvo-Export"), "1");
    EXPECT_EQ(sent.path, "/orders");
  }
}

}  // namespace
}  // namespace palvo::app

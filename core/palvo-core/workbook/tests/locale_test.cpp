// The workbook writer and reader under a comma-decimal numeric locale. A host
// may set any locale (the Qt application object sets it from the environment),
// and the C library then writes 12.5 as "12,5" and reads "12.5" as 12: the
// bytes of a workbook must not depend on it, and the host's locale must be
// left as it was. The test command makes de_DE.UTF-8 with localedef and points
// LOCPATH at it.

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "palvo/workbook/reader.h"
#include "palvo/workbook/writer.h"
#include "test_books.h"

namespace palvo::workbook {
namespace {

using testing::Bytes;
using testing::unzip;

// The process's numeric locale set to de_DE for one test, and put back after.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* was = std::setlocale(LC_NUMERIC, nullptr);
    before_ = was != nullptr ? was : "C";
    const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const char* path = std::getenv("LOCPATH");
    ASSERT_NE(set, nullptr) << "de_DE.UTF-8 cannot be set (LOCPATH=" << (path ? path : "(unset)")
                            << "): the test command makes it with localedef, from the 'locales' package";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, before_.c_str()); }

  static std::string printed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);  // in the process's locale, on purpose
    return buf;
  }

 private:
  std::string before_;
};

// The value of attribute `name` in each element of `xml` that holds it.
std::vector<std::string> attribute_values(const std::string& xml, const std::string& name) {
  std::vector<std::string> out;
  const std::string key = " " + name + "=\"";
  for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
    const size_t from = at + key.size();
    out.push_back(xml.substr(from, xml.find('"', from) - from));
  }
  return out;
}

// The texts of every <v> element.
std::vector<std::string> cell_values(const std::string& xml) {
  std::vector<std::string> out;
  for (size_t at = xml.find("<v>"); at != std::string::npos; at = xml.find("<v>", at + 1)) {
    const size_t from = at + 3;
    out.push_back(xml.substr(from, xml.find("</v>", from) - from));
  }
  return out;
}

bool reads_as_number(const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size();
}

constexpr const char* kSpec = R"j({"sheets":[{"name":"Day","title":"Accountant's day",
    "columns":[{"header":"Discount","width":28.7109375,"num_fmt":"0.0%"},{"header":"Cost","width":12.5},
               {"header":"Opened","width":20.25,"num_fmt":"dd mmm yyyy hh:mm AM/PM"},{"header":"Counted"}],
    "padding_widths":[18.5],
    "stats":[{"label":"Counted","value":7242.5,"from_col":"A","to_col":"B","num_fmt":"#,##0.00"}],
    "rows":[[0.125,0.15,46386.62013888889,7242.5],[0.075,2.2,46386.5,64757.06]],
    "totals_row":["TOTALS",{"formula":"SUM(B8:B9)"},"",{"formula":"SUM(D8:D9)"}]}]})j";

TEST_F(CommaLocale, EveryNumberOfTheWorkbookIsWrittenWithAPoint) {
  auto written = xlsx_write(kSpec, std::nullopt);
  ASSERT_TRUE(written) << written.error().debug_string();
  auto parts = unzip(*written);
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  ASSERT_FALSE(sheet.empty());

  std::vector<std::string> numbers = cell_values(sheet);
  for (const char* attribute : {"width", "ht", "left", "right", "top", "bottom", "header", "footer"}) {
    const auto found = attribute_values(sheet, attribute);
    numbers.insert(numbers.end(), found.begin(), found.end());
  }
  ASSERT_GT(numbers.size(), 20u);
  for (const std::string& n : numbers) EXPECT_TRUE(reads_as_number(n)) << "\"" << n << "\" in the sheet part";
  for (const std::string v : {"0.125", "0.15", "46386.62013888889", "7242.5", "2.2", "2.35", "71999.56"})
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), v), numbers.end()) << v;

  // Read back, the numbers are the ones sent.
  auto read = read_sheets(*written);
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(read));
  const auto& rows = std::get<std::vector<SheetRows>>(read).front().rows;
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(std::get<double>(rows[rows.size() - 3][1]), 0.15);
  EXPECT_EQ(std::get<double>(rows[rows.size() - 3][3]), 7242.5);

  // The host's locale is its own still.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
  EXPECT_EQ(printed(1.5), "1,5");
}

// The writer runs on worker threads beside a host thread that formats in its
// own locale: each keeps its own way of writing numbers, and the bytes are
// the same as under the C locale.
TEST_F(CommaLocale, AWriterThreadLeavesTheOtherThreadsLocaleAlone) {
  Bytes on_worker;
  std::string host_meanwhile;
  std::thread worker([&] {
    auto w = xlsx_write(kSpec, std::nullopt);
    if (w) on_worker = *w;
  });
  host_meanwhile = printed(2.5);
  worker.join();
  EXPECT_EQ(host_meanwhile, "2,5");
  EXPECT_EQ(printed(2.5), "2,5");
  ASSERT_FALSE(on_worker.empty());

  std::setlocale(LC_NUMERIC, "C");
  auto in_c = xlsx_write(kSpec, std::nullopt);
  ASSERT_TRUE(in_c);
  EXPECT_EQ(unzip(on_worker)["xl/worksheets/sheet1.xml"], unzip(*in_c)["xl/worksheets/sheet1.xml"]);
  EXPECT_EQ(unzip(on_worker)["xl/styles.xml"], unzip(*in_c)["xl/styles.xml"]);
}

// An OpenDocument sheet's numbers are read with a point too.
TEST_F(CommaLocale, OpenDocumentNumbersAreReadWithAPoint) {
  const Bytes ods = testing::read_file(testing::fixture("people.ods"));
  auto read = read_sheets(ods);
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(read));
  std::setlocale(LC_NUMERIC, "C");
  auto in_c = read_sheets(ods);
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(in_c));
  EXPECT_EQ(sheets_to_json(std::get<std::vector<SheetRows>>(read)),
            sheets_to_json(std::get<std::vector<SheetRows>>(in_c)));
}

}  // namespace
}  // namespace palvo::workbook

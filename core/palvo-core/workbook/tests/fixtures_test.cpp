// Workbooks saved by a real spreadsheet program (LibreOffice, from
// fixtures/people.fods) and one xlsb written by tools/workbook/make_xlsb_fixture.py.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "palvo/testing/temp_dir.h"
#include "palvo/workbook/reader.h"
#include "palvo/workbook/writer.h"
#include "test_books.h"

namespace palvo::workbook {
namespace {

// The sheets of people.fods as every reader must answer them: hidden sheet,
// data starting at C5, blank rows left out, dates, booleans, an error, a
// text formula result, a time of day and an empty sheet.
std::string expected_people(const std::string& text_formula, const std::string& time_of_day) {
  return R"([{"name":"People","rows":[["Name","Age","Joined","Active","Score","Note"],)"
         R"(["Mona",34,"2023-03-15",true,2.5,"first line"],["Omar",41,"1900-02-28",false,"#DIV/0!"],)"
         R"(["سارة",75,3,)" +
         text_formula +
         R"(,-1234.125,1e+20],["A only",null,null,"D only"]]},)"
         R"({"name":"Hidden","rows":[[null,"secret"]]},{"name":"Offset","rows":[[null,null,"start",7]]},)"
         R"({"name":"Times","rows":[[)" +
         time_of_day + R"(]]},{"name":"Empty","rows":[]}])";
}

TEST(WorkbookFixtures, EveryFormatGivesTheSameRows) {
  struct Case {
    const char* file;
    std::string expected;
  };
  const Case cases[] = {
      {"people.xlsx", expected_people("\"Mona!\"", "\"12:00:00\"")},
      {"people.xlsb", expected_people("\"Mona!\"", "\"12:00:00\"")},
      // LibreOffice's xls export stores 0 as the result of a text formula.
      {"people.xls", expected_people("0", "\"12:00:00\"")},
      // ods keeps a time of day as an ISO 8601 duration, answered as written.
      {"people.ods", expected_people("\"Mona!\"", "\"PT12H00M00S\"")},
  };
  for (const auto& c : cases) {
    auto r = xlsx_read(testing::read_file(testing::fixture(c.file)));
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.error().debug_string();
    EXPECT_EQ(*r, c.expected) << c.file;
  }
}

TEST(WorkbookFixtures, XlsbShortCellRecordsKeepEveryCellOfTheRow) {
  // The same sheets with every cell after the first of a run written as a
  // short cell record (no column: the one after the previous cell), plus a
  // sheet holding each of the seven short kinds, a row opening with one and
  // a short cell after a blank; styles on short cells still make dates.
  std::string expected = expected_people("\"Mona!\"", "\"12:00:00\"");
  expected.pop_back();
  expected += R"(,{"name":"Kinds","rows":[["Name",34,"#DIV/0!",true,2.5,"inline",null,7],)"
              R"([null,null,null,"start","2023-03-15","2023-03-15",null,"rich",8]]}])";
  auto r = xlsx_read(testing::read_file(testing::fixture("short_cells.xlsb")));
  ASSERT_TRUE(r.ok()) << r.error().debug_string();
  EXPECT_EQ(*r, expected);
}

TEST(WorkbookFixtures, XlsSharedStringsContinuedAcrossRecords) {
  // 500 names, a third of them Arabic, saved by LibreOffice as xls: the
  // shared-string table runs over several records, and strings switch
  // between one-byte and two-byte characters where a record breaks.
  auto r = read_sheets(testing::read_file(testing::fixture("many_strings.xls")));
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(r));
  const auto& rows = std::get<std::vector<SheetRows>>(r).at(0).rows;
  ASSERT_EQ(rows.size(), 501u);
  EXPECT_EQ(rows[0], (std::vector<CellValue>{std::string("id"), std::string("name")}));
  for (int i = 1; i <= 500; ++i) {
    std::string name = i % 3 == 0 ? "اسم الموظف رقم " + std::to_string(i)
                                  : "Employee number " + std::to_string(i) + " with a longer name";
    ASSERT_EQ(rows[static_cast<size_t>(i)], (std::vector<CellValue>{int64_t{i}, name})) << i;
  }
}

TEST(WorkbookFixtures, DamagedCopiesAnswerAnErrorNeverACrash) {
  // Every prefix and a run of flipped bytes of each fixture: whatever is
  // answered, it is an answer or the file error.
  for (const char* file : {"people.xlsx", "people.xlsb", "short_cells.xlsb", "people.xls", "people.ods"}) {
    const testing::Bytes bytes = testing::read_file(testing::fixture(file));
    for (size_t cut = 0; cut < bytes.size(); cut += 97) {
      testing::Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      auto r = xlsx_read(prefix);
      if (!r.ok()) {
        EXPECT_EQ(r.error().field(), "file") << file << " cut at " << cut;
      }
    }
    for (size_t at = 0; at < bytes.size(); at += 31) {
      testing::Bytes flipped = bytes;
      flipped[at] ^= 0xA5;
      auto r = xlsx_read(flipped);
      if (!r.ok()) {
        EXPECT_EQ(r.error().field(), "file") << file << " flipped at " << at;
      }
    }
  }
}

std::optional<std::filesystem::path> find_office() {
  const char* path = getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"soffice", "libreoffice"}) {
      auto candidate = std::filesystem::path(dir) / name;
      if (std::filesystem::exists(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

TEST(WorkbookFixtures, WrittenWorkbookOpensInLibreOffice) {
  auto office = find_office();
  if (!office) GTEST_SKIP() << "LibreOffice is not installed";
  auto written = xlsx_write(R"({"sheets":[{"name":"Sales","title":"Sales","columns":[{"header":"Item"},)"
                            R"({"header":"Qty","num_fmt":"#,##0"}],"rows":[["Tea",5],["Cake",2.5]],)"
                            R"j("totals_row":["TOTAL",{"formula":"SUM(B8:B9)"}]}]})j",
                            std::nullopt);
  ASSERT_TRUE(written.ok()) << written.error().debug_string();
  palvo::testing::TempDir dir;
  testing::write_file(dir / "sales.xlsx", *written);
  // A profile of its own, so that the test never touches a user's settings.
  std::string command = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() + "' '" + office->string() +
                        "' --headless --norestore --convert-to csv --outdir out sales.xlsx >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream csv(dir / "out" / "sales.csv");
  std::stringstream text;
  text << csv.rdbuf();
  const std::string out = text.str();
  EXPECT_NE(out.find("Sales"), std::string::npos) << out;
  EXPECT_NE(out.find("Item,Qty"), std::string::npos) << out;
  EXPECT_NE(out.find("Tea,5"), std::string::npos) << out;
  EXPECT_NE(out.find("Cake,2.5"), std::string::npos) << out;
  EXPECT_NE(out.find("TOTAL,7.5"), std::string::npos) << out;
}

}  // namespace
}  // namespace palvo::workbook

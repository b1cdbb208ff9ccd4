#include <gtest/gtest.h>
#include <stdlib.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "image.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/workbook/reader.h"
#include "palvo/workbook/writer.h"
#include "test_books.h"

namespace palvo::workbook {
namespace {

using testing::Bytes;
using testing::unzip;

Bytes written(std::string_view spec, const std::optional<Bytes>& logo = std::nullopt) {
  auto r = xlsx_write(spec, logo);
  if (!r) {
    ADD_FAILURE() << "write failed: " << r.error().debug_string();
    return {};
  }
  return *r;
}

CoreError write_error(std::string_view spec) {
  auto r = xlsx_write(spec, std::nullopt);
  if (r) {
    ADD_FAILURE() << "write succeeded for " << spec.substr(0, 120);
    return CoreError::internal("");
  }
  return r.error();
}

// The sheet names in workbook order, from the written workbook part.
std::vector<std::string> sheet_names(const Bytes& xlsx) {
  std::vector<std::string> names;
  std::string wb = unzip(xlsx)["xl/workbook.xml"];
  std::regex re("<sheet name=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(wb.begin(), wb.end(), re); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

Bytes png(uint32_t w, uint32_t h) {
  std::vector<uint8_t> rgba(size_t{w} * h * 4, 0x80);
  return detail::encode_png_rgba(rgba.data(), w, h);
}

TEST(WorkbookWriter, EmptySpecificationGivesOneEmptySheetByPalvo) {
  Bytes xlsx = written(R"({"rtl":true})");
  auto parts = unzip(xlsx);
  EXPECT_TRUE(contains(parts["docProps/core.xml"], "<dc:creator>Palvo</dc:creator>"));
  EXPECT_EQ(sheet_names(xlsx), std::vector<std::string>{"Sheet1"});
  // The lone default sheet has none of the laid-out sheets' settings.
  EXPECT_FALSE(contains(parts["xl/worksheets/sheet1.xml"], "rightToLeft"));
  EXPECT_FALSE(contains(parts["xl/worksheets/sheet1.xml"], "<pane"));
}

TEST(WorkbookWriter, LaysOutTitleFiguresHeadingsDataAndTotals) {
  Bytes xlsx = written(R"j({"creator":"Ops","rtl":true,"sheets":[{
      "name":"Sales","title":"Monthly sales","subtitle":"May",
      "columns":[{"header":"Item","width":30},{"header":"Qty","width":null},{"header":"Amount","num_fmt":"#,##0.00"}],
      "padding_widths":[12],
      "stats":[{"label":"Total","value":7.5,"from_col":"D","to_col":"b","num_fmt":"0.0"},{"label":"One","value":"x","from_col":"F","to_col":"f"}],
      "rows":[["Tea",5,5],["Cake","n/a","2.5"],["Pie",2.5,2.5,"beyond"],[]],
      "totals_row":["TOTALS",{"formula":"=SUM(B8:B20)"},{"formula":"SUM(C8:D20)"}]}]})j");
  auto parts = unzip(xlsx);
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  EXPECT_TRUE(contains(parts["docProps/core.xml"], "<dc:creator>Ops</dc:creator>"));
  EXPECT_TRUE(contains(sheet, "rightToLeft=\"1\""));
  EXPECT_TRUE(contains(sheet, "<pane ySplit=\"7\" topLeftCell=\"A8\""));
  EXPECT_TRUE(contains(sheet, "orientation=\"landscape\""));
  EXPECT_TRUE(contains(sheet, "fitToHeight=\"0\""));
  // Widths 30, 20, 12 then 18s up to six columns; title and subtitle span them all.
  EXPECT_TRUE(contains(sheet, "<col min=\"1\" max=\"1\" width=\"30.7109375\""));
  EXPECT_TRUE(contains(sheet, "<col min=\"3\" max=\"3\" width=\"20.7109375\""));
  EXPECT_TRUE(contains(sheet, "<col min=\"4\" max=\"4\" width=\"12.7109375\""));
  EXPECT_TRUE(contains(sheet, "<col min=\"6\" max=\"6\" width=\"18.7109375\""));
  EXPECT_FALSE(contains(sheet, "<col min=\"7\""));
  for (const char* merge : {"A1:F1", "A2:F2", "B4:D4", "B5:D5"}) {
    EXPECT_TRUE(contains(sheet, std::string("<mergeCell ref=\"") + merge + "\"/>")) << merge;
  }
  EXPECT_FALSE(contains(sheet, "F4:F4"));  // a one-column figure is not merged
  // Row heights in points: 80, 8, 35, 27 and 32 pixels.
  for (const char* row : {"1\"[^>]*ht=\"60\"", "3\" ht=\"6\"", "6\" ht=\"6\"", "7\"[^>]*ht=\"26.25\"",
                          "8\"[^>]*ht=\"20.25\"", "11\"[^>]*ht=\"20.25\"", "12\"[^>]*ht=\"24\""}) {
    EXPECT_TRUE(std::regex_search(sheet, std::regex(std::string("<row r=\"") + row))) << row;
  }
  // Values past the columns are skipped; the sum formula carries its result.
  EXPECT_FALSE(contains(parts["xl/sharedStrings.xml"], "beyond"));
  EXPECT_TRUE(contains(sheet, "<f>SUM(B8:B20)</f><v>7.5</v>"));
  EXPECT_TRUE(contains(sheet, "<f>SUM(C8:D20)</f><v>0</v>"));  // no result worked out for two columns

  // Each distinct format exists once: the zebra and white data fills for three
  // number formats do not multiply with the number of rows.
  std::smatch m;
  std::regex xfs("<cellXfs count=\"(\\d+)\"");
  ASSERT_TRUE(std::regex_search(parts["xl/styles.xml"], m, xfs));
  EXPECT_LE(std::stoi(m[1]), 14);

  // Our own reader sees what was written where.
  auto read = read_sheets(xlsx);
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(read));
  EXPECT_EQ(sheets_to_json(std::get<std::vector<SheetRows>>(read)),
            R"([{"name":"Sales","rows":[["Monthly sales"],["May"],[null,"Total",null,null,null,"One"],)"
            R"([null,7.5,null,null,null,"x"],["Item","Qty","Amount"],["Tea",5,5],["Cake","n/a","2.5"],)"
            R"(["Pie",2.5,2.5],["TOTALS",7.5,0]]}])");
}

TEST(WorkbookWriter, CellValuesOfEveryJsonKind) {
  Bytes xlsx = written(R"j({"sheets":[{"columns":[{},{},{},{},{},{}],"header_row":1,"first_data_row":2,
      "rows":[[true,false,null,[1,{"a":"b"}],{"formula":"SUM(A1:A1)"},-0.25]],"totals_row":[1e300]}]})j");
  auto read = read_sheets(xlsx);
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(read));
  EXPECT_EQ(
      sheets_to_json(std::get<std::vector<SheetRows>>(read)),
      R"j([{"name":"Sheet1","rows":[["true","false",null,"[1,{\"a\":\"b\"}]","{\"formula\":\"SUM(A1:A1)\"}",-0.25],[1e+300]]}])j");
}


// Text is written as it was sent and read back so: the format's own escape
// "_xHHHH_" typed as text keeps its underscore, control characters go through
// the same escape, and a NUL (which no cell can hold) is left out rather than
// ending the cell.
TEST(WorkbookWriter, TextKeepsEscapeLikeSequencesControlsAndWhatFollowsANul) {
  struct Case {
    std::string sent;
    std::string read;
  };
  const std::vector<Case> cases = {
      {"lit_x0041_eral", "lit_x0041_eral"},
      {"_x005F_", "_x005F_"},
      {"_x00e9__x0041_", "_x00e9__x0041_"},
      {std::string("nul\0inside", 10), "nulinside"},
      {"bell\x07 esc\x1b back\x08", "bell\x07 esc\x1b back\x08"},
      {"_x12_ _xZZZZ_ _x0041", "_x12_ _xZZZZ_ _x0041"},
  };
  json::Value row = json::Value::array();
  json::Value columns = json::Value::array();
  for (const auto& c : cases) {
    row.push(json::Value(c.sent));
    columns.push(json::Value::object().add("header", "head_x0041_"));
  }
  json::Value sheet = json::Value::object();
  sheet.add("columns", std::move(columns)).add("header_row", 1).add("first_data_row", 2);
  sheet.add("rows", json::Value::array().push(std::move(row)));
  json::Value spec = json::Value::object().add("sheets", json::Value::array().push(std::move(sheet)));
  Bytes xlsx = written(json::write(spec));
  EXPECT_TRUE(contains(unzip(xlsx)["xl/sharedStrings.xml"], "lit_x005F_x0041_eral"));
  auto read = read_sheets(xlsx);
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(read));
  const auto& got = std::get<std::vector<SheetRows>>(read).front().rows;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(std::get<std::string>(got[0][0]), "head_x0041_");
  ASSERT_EQ(got[1].size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(std::get<std::string>(got[1][i]), cases[i].read) << json::write(json::Value(cases[i].sent));
}
// Each number is stored in the shortest text that reads back as it (the
// library's sixteen digits made 74.9 read 74.90000000000001 in every
// spreadsheet), a cached sum too; a string cell's index is never taken for a
// number.
TEST(WorkbookWriter, NumbersAreStoredInTheirShortestText) {
  struct Case {
    const char* sent;
    const char* stored;
  };
  const std::vector<Case> cases = {
      {"74.9", "74.9"},     {"0.749", "0.749"},       {"12.35", "12.35"},
      {"185", "185"},       {"-2.3", "-2.3"},         {"1e300", "1E+300"},
      {"0.0001", "0.0001"}, {"123456789.12", "123456789.12"},
      // A sum with float noise keeps the library's sixteen digits rather than growing to seventeen.
      {"0.30000000000000004", "0.3"},
  };
  std::string row, columns;
  for (const auto& c : cases) {
    row += std::string(row.empty() ? "" : ",") + c.sent;
    columns += std::string(columns.empty() ? "" : ",") + "{}";
  }
  // A string cell whose shared-string index ("0") stands where no number is;
  // two rows of money whose sum in binary is 9088.880000000001.
  Bytes xlsx = written(R"({"sheets":[{"columns":[)" + columns + R"(,{}],"header_row":1,"first_data_row":2,"rows":[[)" +
                       row + R"j(,"text"],[0,2431.88],[0,6657]],"totals_row":[{"formula":"SUM(A2:A4)"},)j" +
                       R"j({"formula":"SUM(B3:B4)"}]}]})j");
  const std::string sheet = unzip(xlsx)["xl/worksheets/sheet1.xml"];
  std::map<std::string, std::string> stored;  // cell -> its value's text
  std::regex re("<c r=\"([A-Z]+[0-9]+)\"[^>]*>(?:<f>[^<]*</f>)?<v>([^<]*)</v>");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), re); it != std::sregex_iterator(); ++it)
    stored[(*it)[1]] = (*it)[2];
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string cell = std::string(1, static_cast<char>('A' + i)) + "2";
    EXPECT_EQ(stored[cell], cases[i].stored) << cases[i].sent;
  }
  EXPECT_EQ(stored[std::string(1, static_cast<char>('A' + cases.size())) + "2"], "0");
  EXPECT_EQ(stored["A5"], "74.9");  // the cached sums
  EXPECT_EQ(stored["B5"], "9088.88");
  auto read = read_sheets(xlsx);
  ASSERT_TRUE(std::holds_alternative<std::vector<SheetRows>>(read));
  // The project's reader takes the shorter texts as the same numbers.
  const auto& got = std::get<std::vector<SheetRows>>(read).front().rows;
  const auto data = std::find_if(got.begin(), got.end(), [&](const auto& r) {
    return r.size() > cases.size() && r[cases.size()] == CellValue(std::string("text"));
  });
  ASSERT_NE(data, got.end());
  EXPECT_EQ((*data)[0], CellValue(74.9));
  EXPECT_EQ((*data)[1], CellValue(0.749));
}

TEST(WorkbookWriter, SheetNamesAreCleanedShortenedAndUnique) {
  struct Case {
    std::vector<std::string> requested;
    std::vector<std::string> expected;
  };
  const std::string forty(40, 'x');
  const Case cases[] = {
      {{"Sales", "sales", "Sales", ""}, {"Sales", "sales 2", "Sales 3", "Sheet4"}},
      {{"a/b:c[d]*?\\", "/:", "  "}, {"abcd", "Sheet2", "Sheet3"}},
      {{forty, forty}, {std::string(31, 'x'), std::string(29, 'x') + " 2"}},
      // Letters beyond A to Z clash regardless of case, as the spreadsheet programs see them.
      {{"Ümsatz", "ümsatz", "ΣΥΝΟΛΟ", "σύνολο", "σΥΝΟΛΟ"}, {"Ümsatz", "ümsatz 2", "ΣΥΝΟΛΟ", "σύνολο", "σΥΝΟΛΟ 2"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> taken;
    for (size_t i = 0; i < c.requested.size(); ++i) {
      taken.push_back(sheet_name(c.requested[i], i + 1, taken));
    }
    EXPECT_EQ(taken, c.expected);
  }
  // The limit counts UTF-16 units: each of these characters takes two.
  std::string astral;
  for (int i = 0; i < 20; ++i) astral += "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units each
  EXPECT_EQ(sheet_name(astral, 1, {}), astral.substr(0, 15 * 4));
  EXPECT_EQ(sheet_name(astral, 2, {astral.substr(0, 15 * 4)}), astral.substr(0, 14 * 4) + " 2");

  // The written workbook carries the same names.
  Bytes xlsx = written(R"({"sheets":[{"name":"Sales"},{"name":"sales"},{"name":"Sales"},{}]})");
  EXPECT_EQ(sheet_names(xlsx), (std::vector<std::string>{"Sales", "sales 2", "Sales 3", "Sheet4"}));
}

TEST(WorkbookWriter, ColoursColumnLettersAndCachedSums) {
  struct ColourCase {
    const char* text;
    std::optional<uint32_t> rgb;
  };
  const ColourCase colours[] = {
      {"FF0D6273", 0x0D6273},
      {"#0D6273", 0x0D6273},
      {" #0d6273 ", 0x0D6273},
      {"ZZ0D6273", 0x0D6273},
      {"##0D6273", 0x0D6273},
      {"0D6273F", std::nullopt},
      {"0D627", std::nullopt},
      {"grey", std::nullopt},
      {"0D627G", std::nullopt},
      {"\xC3\xA9"
       "0D6273",
       0x0D6273} /* é is the two bytes of the alpha */,
      {"F\xC3\xA9"
       "D6273",
       std::nullopt},
  };
  for (const auto& c : colours) {
    auto r = color(c.text);
    if (c.rgb) {
      ASSERT_TRUE(std::holds_alternative<uint32_t>(r)) << c.text;
      EXPECT_EQ(std::get<uint32_t>(r), *c.rgb) << c.text;
    } else {
      EXPECT_TRUE(std::holds_alternative<XlsxFailure>(r)) << c.text;
    }
  }
  EXPECT_EQ(std::get<XlsxFailure>(color("gr\"ey\n")).message, "not a colour: \"gr\\\"ey\\n\"");

  const std::pair<const char*, std::optional<uint32_t>> letters[] = {
      {"A", 0},       {"z", 25},          {"AA", 26},           {" az ", 51},         {"BA", 52},
      {"XFD", 16383}, {"", std::nullopt}, {"$A", std::nullopt}, {"A1", std::nullopt}, {"  ", std::nullopt}};
  for (const auto& [text, index] : letters) EXPECT_EQ(col_index(text), index) << text;

  std::vector<std::vector<json::Value>> rows;
  rows.push_back({json::Value("x"), json::Value("y"), json::Value(5)});
  rows.push_back({json::Value("x"), json::Value("y"), json::Value("text")});
  rows.push_back({json::Value("x"), json::Value("y"), json::Value(2.5)});
  rows.push_back({json::Value("x")});
  const std::pair<const char*, std::optional<std::string>> sums[] = {{"SUM(C8:C20)", "7.5"},
                                                                     {" ==SUM(c8:c10) ", "7.5"},
                                                                     {"SUM(C9:C9)", "0"},
                                                                     {"SUM(C10:C8)", "0"},
                                                                     {"SUM(C1:C8)", "5"},
                                                                     {"SUM(C1:C4294967295)", "7.5"},
                                                                     {"SUM(A8:A20)", "0"},
                                                                     {"sum(C8:C20)", std::nullopt},
                                                                     {"SUM(C8:D20)", std::nullopt},
                                                                     {"SUM(C8)", std::nullopt},
                                                                     {"SUM(C8:C)", std::nullopt},
                                                                     {"SUM(8:C9)", std::nullopt},
                                                                     {"SUM(C8:C99999999999)", std::nullopt},
                                                                     {"SUM()", std::nullopt}};
  for (const auto& [formula, expected] : sums) EXPECT_EQ(sum_result(formula, rows, 8), expected) << formula;
}

TEST(WorkbookWriter, SpecificationsThatCannotBeLaidOut) {
  struct Case {
    const char* spec;
    CoreError::Kind kind;
    const char* detail;  // expected prefix
  };
  const Case cases[] = {
      {R"({"sheets":[{"header_row":7,"first_data_row":7}]})", CoreError::Kind::Validation,
       "header row 7 / first data row 7"},
      {R"({"sheets":[{"header_row":0}]})", CoreError::Kind::Validation, "header row 0 / first data row 8"},
      {R"({"sheets":[{"first_data_row":1048577}]})", CoreError::Kind::Internal,
       "Worksheet row or column index out of range"},
      {R"({"sheets":[{"header_row":7,"first_data_row":1048576,"rows":[[],[]]}]})", CoreError::Kind::Internal,
       "Worksheet row or column index out of range"},
      {R"({"palette":{"muted":"grey"}})", CoreError::Kind::Validation, "not a colour: \"grey\""},
      {R"({"sheets":[{"stats":[{"to_col":"B"}]}]})", CoreError::Kind::Validation, "stat columns \"\"..\"B\""},
      {R"({"sheets":[{"stats":[{"from_col":"B","to_col":"D"},{"from_col":"F","to_col":"D"}]}]})",
       CoreError::Kind::Internal, "Merged range overlaps"},
      {R"({"sheets":[{"name":"'quoted'"}]})", CoreError::Kind::Internal,
       "Worksheet name cannot start or end with an apostrophe"},
      {R"({"sheets":[{"header_row":-1}]})", CoreError::Kind::Validation, "invalid value: integer `-1`"},
  };
  for (const auto& c : cases) {
    CoreError e = write_error(c.spec);
    EXPECT_EQ(e.kind(), c.kind) << c.spec;
    if (c.kind == CoreError::Kind::Validation) {
      EXPECT_EQ(e.field(), "spec") << c.spec;
    }
    EXPECT_EQ(e.detail().rfind(c.detail, 0), 0u) << c.spec << " -> " << e.debug_string();
  }
  // A text beyond the cell limit is refused, in merged title cells as in data cells.
  std::string long_text(40000, 'x');
  for (const std::string& spec : {R"({"sheets":[{"title":")" + long_text + "\"}]}",
                                  R"({"sheets":[{"columns":[{}],"rows":[[")" + long_text + "\"]]}]}"}) {
    CoreError e = write_error(spec);
    EXPECT_EQ(e.kind(), CoreError::Kind::Internal);
    EXPECT_EQ(e.detail(), "String exceeds Excel's limit of 32,767 characters.");
  }
}

TEST(WorkbookWriter, LeavesNothingInTheTemporaryDirectory) {
  palvo::testing::TempDir tmp;
  const char* old = getenv("TMPDIR");
  std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  EXPECT_TRUE(xlsx_write(R"({"sheets":[{"rows":[[1]]}]})", std::nullopt).ok());
  EXPECT_FALSE(xlsx_write(R"({"sheets":[{"first_data_row":2000000}]})", std::nullopt).ok());
  EXPECT_FALSE(xlsx_write(R"({"sheets":[{"name":"'x"}]})", std::nullopt).ok());
  if (old != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// The logo's displayed size in EMUs (9525 per pixel) and its offset in A1.
struct Placement {
  long cx = 0, cy = 0, col_off = 0, row_off = 0;
};
std::optional<Placement> logo_placement(const Bytes& xlsx) {
  auto parts = unzip(xlsx);
  auto it = parts.find("xl/drawings/drawing1.xml");
  if (it == parts.end()) return std::nullopt;
  std::smatch m;
  Placement p;
  if (std::regex_search(it->second, m, std::regex("<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\""))) {
    p.cx = std::stol(m[1]);
    p.cy = std::stol(m[2]);
  }
  if (std::regex_search(it->second, m,
                        std::regex("<xdr:colOff>(\\d+)</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>(\\d+)"))) {
    p.col_off = std::stol(m[1]);
    p.row_off = std::stol(m[2]);
  }
  return p;
}

TEST(WorkbookWriter, LogoIsFittedIntoItsBoxOnEverySheet) {
  const char* spec = R"({"sheets":[{"columns":[{"width":30},{}],"padding_widths":[12]},{}]})";
  struct Case {
    uint32_t w, h;
    long box_w, box_h;
  };
  for (const Case& c : {Case{300, 100, 150, 50}, Case{100, 100, 52, 52}, Case{1000, 10, 150, 2}}) {
    Bytes xlsx = written(spec, png(c.w, c.h));
    auto p = logo_placement(xlsx);
    ASSERT_TRUE(p.has_value()) << c.w << "x" << c.h;
    // Scale 0.5 / 0.52 / 0.15 of the image's pixels.
    EXPECT_NEAR(p->cx, c.w * (double(c.box_w) / c.w) * 9525, 9525) << c.w;
    EXPECT_NEAR(p->cy, c.box_h * 9525, 9525) << c.w;
    EXPECT_EQ(p->col_off, 43 * 9525);  // 0.2 * (7 * 30 + 5) = 43 pixels
    EXPECT_EQ(p->row_off, 24 * 9525);
    EXPECT_EQ(unzip(xlsx).count("xl/drawings/drawing2.xml"), 1u);
  }
  // 1000 x 10 takes the smaller of both scales, 150/1000, not 2/10: 150 by 1.5
  // pixels, to the EMU (the larger scale would give 200 by 2).
  const auto wide = logo_placement(written(spec, png(1000, 10)));
  ASSERT_TRUE(wide.has_value());
  EXPECT_NEAR(wide->cx, 150 * 9525, 1);
  EXPECT_NEAR(wide->cy, 10 * 0.15 * 9525, 1);
}

TEST(WorkbookWriter, WebpLogoIsReencodedAndUnreadableLogoIsLeftOut) {
  std::vector<uint8_t> rgba(200 * 100 * 4, 0x40);
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), 200, 100, 200 * 4, &out);
  ASSERT_GT(size, 0u);
  Bytes webp(out, out + size);
  WebPFree(out);

  Bytes xlsx = written("{\"sheets\":[{}]}", webp);
  auto parts = unzip(xlsx);
  EXPECT_EQ(parts.count("xl/media/image1.png"), 1u);
  auto p = logo_placement(xlsx);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->cx, 104 * 9525);  // 150 / 2 = 75 rows would exceed 52: the box is 104 x 52

  for (const Bytes& junk : {Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, Bytes{}}) {
    Bytes plain = written("{\"sheets\":[{}]}", junk);
    EXPECT_EQ(unzip(plain).count("xl/drawings/drawing1.xml"), 0u);
  }
}

}  // namespace
}  // namespace palvo::workbook

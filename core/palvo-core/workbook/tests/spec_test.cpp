/*
 * Checks parse_workbook_spec, which turns JSON text into a WorkbookSpec or into a message saying
 * what was wrong and at which line and column. The parsed and refusal helpers unpack that two-way
 * result, each for the outcome its tests expect. The accepting tests cover defaults, skipped keys
 * and records written as arrays; the last one pins the wording and position of refusals.
 */
#include <gtest/gtest.h>

#include "palvo/workbook/spec.h"

namespace palvo::workbook {
namespace {

// After a refusal the test goes on with a default spec that has no sheets, so callers assert the
// sheet count before indexing where the text might be refused.
WorkbookSpec parsed(std::string_view text) {
  auto r = parse_workbook_spec(text);
  if (auto* message = std::get_if<std::string>(&r)) {
    ADD_FAILURE() << "refused: " << *message;
    return {};
  }
  return std::get<WorkbookSpec>(r);
}

std::string refusal(std::string_view text) {
  auto r = parse_workbook_spec(text);
  // The marker matches no expected message, so a text accepted by mistake shows up plainly in the
  // failure output.
  if (std::holds_alternative<WorkbookSpec>(r)) return "<accepted>";
  return std::get<std::string>(r);
}

TEST(WorkbookSpec, EmptyObjectAndEmptyArrayAreCompleteSpecifications) {
  for (const char* text : {"{}", "[]", " { } "}) {
    WorkbookSpec s = parsed(text);
    EXPECT_FALSE(s.creator.has_value()) << text;
    EXPECT_FALSE(s.rtl);
    EXPECT_TRUE(s.sheets.empty());
    EXPECT_EQ(s.palette.brand, "FF0D6273");
    EXPECT_EQ(s.palette.muted, "FF76828B");
  }
}

TEST(WorkbookSpec, AbsentKeysTakeDefaultsAndUnknownKeysAreSkipped) {
  WorkbookSpec s = parsed(R"({"logo_url":"https://x/y.png","creator":"",
    "palette":{"brand":"#0D6273","border":"FF000000"},
    "sheets":[{"name":"Sales","columns":[{"header":"Qty"},{"header":"Price","width":null,"num_fmt":"#,##0"}]}]})");
  ASSERT_TRUE(s.creator.has_value());
  // An empty creator is a value of its own and differs from an absent one, which the test above
  // finds unset.
  EXPECT_EQ(*s.creator, "");
  // The colour comes back as written, with no change to the eight-digit form that the defaults
  // use.
  EXPECT_EQ(s.palette.brand, "#0D6273");
  EXPECT_EQ(s.palette.accent, "FF2E94A6");
  ASSERT_EQ(s.sheets.size(), 1u);
  const SheetSpec& sheet = s.sheets[0];
  EXPECT_EQ(sheet.header_row, 7u);
  EXPECT_EQ(sheet.first_data_row, 8u);
  EXPECT_FALSE(sheet.totals_row.has_value());
  ASSERT_EQ(sheet.columns.size(), 2u);
  // This column leaves width out; the other one in the input gives it as null, which the parser
  // also accepts.
  EXPECT_FALSE(sheet.columns[0].width.has_value());
  EXPECT_EQ(sheet.columns[1].num_fmt, std::optional<std::string>("#,##0"));
}

TEST(WorkbookSpec, RecordsMayBeWrittenPositionally) {
  // Array elements fill the fields in order, and fields past the end of a short array keep their
  // defaults: the palette gives one colour, so white stays "FFFFFFFF". In the sheet, stats come
  // sixth, the totals row eighth, then the header row 3 and the first data row 4.
  WorkbookSpec s = parsed(R"j([null, ["A1B2C3"], true, [["Sheet", "Title", "Sub", [["H", 12.5]],
      [], [["L", 5, "B", "d"]], [[1, 2]], [{"formula": "SUM(A8:A8)"}], 3, 4]]])j");
  EXPECT_FALSE(s.creator.has_value());
  EXPECT_EQ(s.palette.brand, "A1B2C3");
  EXPECT_EQ(s.palette.white, "FFFFFFFF");
  EXPECT_TRUE(s.rtl);
  ASSERT_EQ(s.sheets.size(), 1u);
  const SheetSpec& sheet = s.sheets[0];
  EXPECT_EQ(sheet.title, "Title");
  EXPECT_EQ(sheet.columns[0].width, std::optional<double>(12.5));
  EXPECT_EQ(sheet.stats[0].to_col, "d");
  EXPECT_EQ(sheet.header_row, 3u);
  EXPECT_EQ(sheet.first_data_row, 4u);
  ASSERT_TRUE(sheet.totals_row.has_value());
  EXPECT_TRUE((*sheet.totals_row)[0].is_object());
}

TEST(WorkbookSpec, CellValueRepeatingAKeyKeepsTheLastValue) {
  WorkbookSpec s = parsed(R"({"sheets":[{"rows":[[{"a":1,"b":2,"a":3}]]}]})");
  // The last value wins but keeps the place of the first key, so a stays ahead of b. Repeated
  // fields of the records themselves are refused, as the cases below show.
  EXPECT_EQ(json::write(s.sheets[0].rows[0][0]), R"({"a":3,"b":2})");
}

TEST(WorkbookSpec, RefusalsNameWhatWasWrongAndWhere) {
  struct Case {
    const char* text;
    const char* message;
  };
  // For a wrong value the column is that of its last character: in the first case -1 fills columns
  // 26 and 27. A duplicate field is likewise reported at the end of its second value. 4294967296
  // is 2^32, one more than a u32 can hold.
  const Case cases[] = {
      {R"({"sheets":[{"header_row":-1}]})", "invalid value: integer `-1`, expected u32 at line 1 column 27"},
      {R"({"sheets":[{"header_row":7.5}]})", "invalid type: floating point `7.5`, expected u32 at line 1 column 28"},
      {R"({"sheets":[{"first_data_row":4294967296}]})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 39"},
      {"{\"creator\":\n5}", "invalid type: integer `5`, expected a string at line 2 column 1"},
      {R"({"sheets":{}})", "invalid type: map, expected a sequence at line 1 column 12"},
      {R"("book")", "invalid type: string \"book\", expected struct WorkbookSpec at line 1 column 6"},
      {R"({"palette":5})", "invalid type: integer `5`, expected struct Palette at line 1 column 12"},
      {R"({"sheets":[7]})", "invalid type: integer `7`, expected struct SheetSpec at line 1 column 12"},
      {R"({"sheets":[{"columns":[true]}]})",
       "invalid type: boolean `true`, expected struct ColumnSpec at line 1 column 27"},
      {R"({"sheets":[{"stats":[null]}]})", "invalid type: null, expected struct StatSpec at line 1 column 25"},
      {R"({"rtl":"yes"})", "invalid type: string \"yes\", expected a boolean at line 1 column 12"},
      {R"({"sheets":[{"name":"a","name":"b"}]})", "duplicate field `name` at line 1 column 33"},
      {R"({"creator":"a","creator":"b"})", "duplicate field `creator` at line 1 column 28"},
      {R"([null,null,false,[],5])", "invalid length 5, expected fewer elements in array at line 1 column 22"},
      {R"({} x)", "trailing characters at line 1 column 4"},
      {R"({"sheets":[{"padding_widths":["10"]}]})", "invalid type: string \"10\", expected f64 at line 1 column 34"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.message) << c.text;

  // With the five levels opened by the prefix this makes 133. Most brackets are left unclosed, so
  // the depth limit must strike before the end of the text is reached.
  std::string deep(128, '[');
  EXPECT_NE(refusal(R"({"sheets":[{"rows":[[)" + deep + "]}]}").find("recursion limit exceeded"), std::string::npos);
}

}  // namespace
}  // namespace palvo::workbook

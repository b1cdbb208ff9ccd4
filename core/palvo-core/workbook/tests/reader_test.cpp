/*
 * Runs xlsx_read over whole workbook files held in memory and compares either the JSON text it
 * returns or the CoreError it fails with. The inputs are fixtures from disk, fixtures with a part
 * swapped or bytes patched, and small packages built around hand-written XML. rows_json and
 * read_error reduce the two outcomes to a single value, so a test can state its expectation in one
 * comparison. One test skips the reader and calls the date and number format helpers in detail
 * directly. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>

#include "cells.h"
#include "palvo/workbook/reader.h"
#include "test_books.h"

namespace palvo::workbook {
namespace {

using testing::Bytes;

// Folds a failure into the returned text, so a comparison with the expected JSON fails and prints
// the reason instead of reading a result that holds no value.
std::string rows_json(const Bytes& bytes) {
  auto r = xlsx_read(bytes);
  if (!r) return "error: " + r.error().debug_string();
  return *r;
}

CoreError read_error(const Bytes& bytes) {
  auto r = xlsx_read(bytes);
  if (r) {
    // ADD_FAILURE marks the test as failed but lets it run on, which is why an error must still be
    // returned below. The excerpt stops at 200 characters because a wrongly accepted file may
    // yield a very long text.
    ADD_FAILURE() << "read succeeded: " << r->substr(0, 200);
    return CoreError::internal("");
  }
  return r.error();
}

Bytes text_bytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

TEST(WorkbookReader, DataOfNoKnownFormatIsRefused) {
  Bytes fixture = testing::read_file(testing::fixture("people.xlsx"));
  // A zip package keeps its central directory at the end, so the first half has the right leading
  // bytes but no list of parts.
  Bytes truncated(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(fixture.size() / 2));
  // Only the eight signature bytes of a compound file are set; the rest of the 512-byte header
  // stays zero, so there is no directory in which to find a workbook stream.
  Bytes cfb_header(512, 0);
  const uint8_t sig[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(sig), std::end(sig), cfb_header.begin());
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"csv", text_bytes("name,age\nMona,34\n")},
      {"pdf", text_bytes("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n")},
      {"truncated xlsx", truncated},
      {"bare compound header", cfb_header},
      {"zip without a workbook", testing::make_zip({{"hello.txt", "hi"}})},
      {"ods with a wrong mimetype", testing::make_zip({{"mimetype", "application/zip"}, {"content.xml", "<x/>"}})},
  };
  for (const auto& [what, bytes] : cases) {
    CoreError e = read_error(bytes);
    // All inputs must give the same error, whether they are foreign, damaged or empty; the
    // streamed label tells which case failed.
    EXPECT_EQ(e, CoreError::validation("file", "Cannot detect file format")) << what;
  }
}

TEST(WorkbookReader, EncryptedOdsDoesNotOpen) {
  Bytes ods = testing::read_file(testing::fixture("people.ods"));
  auto parts = testing::unzip(ods);
  std::string manifest = parts["META-INF/manifest.xml"];
  // The match lands inside the file entry for content.xml, so the next "/>" after it is the end of
  // that same element.
  size_t at = manifest.find("manifest:full-path=\"content.xml\"");
  ASSERT_NE(at, std::string::npos);
  size_t close = manifest.find("/>", at);
  // Replacing the two characters of "/>" reopens the self-closed entry, gives it an
  // encryption-data child and closes it again. The content itself stays readable, so the manifest
  // alone must cause the refusal.
  manifest.replace(close, 2,
                   "><manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"x\"/>"
                   "</manifest:file-entry>");
  EXPECT_EQ(read_error(testing::with_parts(ods, {{"META-INF/manifest.xml", manifest}})),
            CoreError::validation("file", "Cannot detect file format"));
}

TEST(WorkbookReader, EncryptedXlsDoesNotOpen) {
  // Turn the record after the workbook's BOF into a FILEPASS record of the
  // same length: the mark of an encrypted stream.
  Bytes xls = testing::read_file(testing::fixture("people.xls"));
  // Record type 0x0809 and body length 0x0010, both little-endian, then the first four body bytes.
  // Searching for all eight makes a chance match elsewhere in the file unlikely.
  const uint8_t bof[] = {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00};
  auto at = std::search(xls.begin(), xls.end(), std::begin(bof), std::end(bof));
  ASSERT_NE(at, xls.end());
  // Skips the BOF record: 4 bytes of type and length plus its 16-byte body, so the next record's
  // type starts 20 bytes after the match.
  const auto next = static_cast<size_t>(at - xls.begin()) + 4 + 16;
  // Shows that the untouched file opens, so the refusal below can only come from the two patched
  // bytes.
  ASSERT_TRUE(xlsx_read(xls).ok());
  // Low byte first, giving type 0x002F. The length field after it is left alone, so the records
  // that follow still line up.
  xls[next] = 0x2F;
  xls[next + 1] = 0x00;
  EXPECT_EQ(read_error(xls), CoreError::validation("file", "Cannot detect file format"));
}

TEST(WorkbookReader, BrokenSheetFailsTheWholeReadNamingTheFormat) {
  Bytes xlsx = testing::read_file(testing::fixture("people.xlsx"));
  // The XML stops inside an open row. The other sheets remain intact, yet the read must give an
  // error and not a partial result.
  CoreError e = read_error(testing::with_parts(xlsx, {{"xl/worksheets/sheet3.xml", "<worksheet><sheetData><row>"}}));
  EXPECT_EQ(e.field(), "file");
  // rfind with position 0 can match only at the start, so this is a prefix test; the parser's own
  // wording after the part name is left open.
  EXPECT_EQ(e.detail().rfind("Xlsx error: cannot parse xl/worksheets/sheet3.xml", 0), 0u) << e.detail();

  // The table holds one string, so index 0 is the only valid one and 4 lies outside it.
  e = read_error(testing::minimal_xlsx(R"(<row r="1"><c r="A1" t="s"><v>4</v></c></row>)", "<si><t>only</t></si>"));
  EXPECT_EQ(e.detail(), "Xlsx error: shared string index out of range");

  // The number must use up the whole text: a parser that stopped at the first bad character would
  // accept this as 12.
  e = read_error(testing::minimal_xlsx(R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)"));
  EXPECT_EQ(e.detail(), "Xlsx error: bad number 12abc");

  // XFD is column 16,384, the last one of a sheet; XFE is column 16,385, one too far.
  e = read_error(testing::minimal_xlsx(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"));
  EXPECT_EQ(e.detail(), "Xlsx error: bad cell reference XFE1");

  // A binary record that claims more bytes than its part holds.
  Bytes xlsb = testing::read_file(testing::fixture("people.xlsb"));
  std::string sheet = testing::unzip(xlsb)["xl/worksheets/sheet1.bin"];
  e = read_error(testing::with_parts(xlsb, {{"xl/worksheets/sheet1.bin", sheet.substr(0, sheet.size() - 8)}}));
  EXPECT_EQ(e.detail().rfind("Xlsb error: ", 0), 0u) << e.detail();
}

TEST(WorkbookReader, XlsxCellKindsBecomePlainJsonValues) {
  // A cell's s attribute is a zero-based index into cellXfs, not a format id: s="1" picks format
  // 14, a built-in date, and s="5" picks 21, a built-in time. Format 166 has a d only inside
  // quotes, so it must stay a plain number.
  const std::string styles =
      R"(<numFmts><numFmt numFmtId="164" formatCode="[$-409]d\-mmm\-yyyy;@"/>)"
      R"(<numFmt numFmtId="165" formatCode="h:mm AM/PM"/><numFmt numFmtId="166" formatCode="0.00&quot;d&quot;"/></numFmts>)"
      R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/>)"
      R"(<xf numFmtId="21"/></cellXfs>)";
  const std::string shared = R"(<si><t xml:space="preserve"> padded </t></si><si><r><t>rich</t></r><r><t> text</t></r>)"
                             R"(<rPh><t>phonetic</t></rPh></si>)";
  // Rows 1 and 3 are absent and row 7 holds only an empty cell; none of them appears in the
  // expected result. Row 5 starts at column B, so it gets a null in front, while the empty E6 at
  // the end of row 6 is dropped.
  const std::string data =
      R"(<row r="2"><c r="A2"><v>3.0</v></c><c r="B2"><v>2.5</v></c><c r="C2"><v>9007199254740992</v></c>)"
      R"(<c r="D2"><v>-9007199254740991</v></c><c r="E2"><v>1E-3</v></c></row>)"
      R"(<row r="4"><c r="A4" s="1"><v>45000.75</v></c><c r="B4" s="2"><v>59</v></c><c r="C4" s="2"><v>60</v></c>)"
      R"(<c r="D4" s="2"><v>61</v></c><c r="E4" s="3"><v>0.5</v></c><c r="F4" s="4"><v>12</v></c>)"
      R"(<c r="G4" s="5"><v>1.25</v></c><c r="H4" s="1"><v>0.5</v></c></row>)"
      R"(<row r="5"><c r="B5" t="b"><v>1</v></c><c r="C5" t="e"><f>1/0</f><v>#DIV/0!</v></c>)"
      R"(<c r="D5" t="str"><f>A1&amp;"x"</f><v>x</v></c><c r="E5"><f>B2*2</f></c><c r="F5" t="s"><v>1</v></c></row>)"
      R"(<row r="6"><c r="A6" t="inlineStr"><is><t>inline</t></is></c><c r="B6" t="d"><v>2024-05-01T10:30:00</v></c>)"
      R"(<c r="C6" t="s"><v>0</v></c><c r="D6" t="inlineStr"><is><t></t></is></c><c r="E6" s="1"/></row>)"
      R"(<row r="7"><c r="C7"/></row>)";
  // 9007199254740992 is 2^53 and is written as a floating-point number, while -9007199254740991,
  // within the exact integer range, stays an integer. Under a time format 0.5 gives "12:00:00",
  // but 1.25 has a whole day in it and gives the date "1900-01-01". The phonetic run is left out
  // of "rich text".
  EXPECT_EQ(rows_json(testing::minimal_xlsx(data, shared, styles)),
            R"([{"name":"S","rows":[[3,2.5,9007199254740992.0,-9007199254740991,0.001],)"
            R"(["2023-03-15","1900-02-28","1900-02-28","1900-03-01","12:00:00",12,"1900-01-01","1899-12-31"],)"
            R"([null,true,"#DIV/0!","x",null,"rich text"],["inline","2024-05-01"," padded ",""]]}])");

  // A formula whose stored result is empty reads as an empty cell, as one with
  // no result at all does; a text formula's empty result stays an empty text.
  EXPECT_EQ(rows_json(testing::minimal_xlsx(
                R"(<row r="2"><c r="A2"><f>B1*2</f><v/></c><c r="B2" t="b"><f>TRUE()</f><v></v></c>)"
                R"(<c r="C2" t="str"><f>""</f><v/></c><c r="D2"><v> </v></c><c r="E2"><v>7</v></c></row>)")),
            R"([{"name":"S","rows":[[null,null,"",null,7]]}])");

  // The 1904 date system moves every serial date by 1,462 days.
  EXPECT_EQ(rows_json(testing::minimal_xlsx(R"(<row r="1"><c r="A1" s="1"><v>0</v></c></row>)", "",
                                            "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>", true)),
            R"([{"name":"S","rows":[["1904-01-01"]]}])");
}

TEST(WorkbookReader, MalformedUtf8InTextIsReplacedNotPassedOn) {
  // pugixml takes bytes as they come; the JSON answer must still be UTF-8.
  Bytes xlsx =
      testing::minimal_xlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ok\xC3(\xED\xA0\x80</t></is></c></row>");
  std::string json = rows_json(xlsx);
  // The lone lead byte C3 becomes one replacement character and the "(" after it survives. ED A0
  // 80 encodes a surrogate, which UTF-8 forbids, and becomes three, one for each byte.
  EXPECT_EQ(json, "[{\"name\":\"S\",\"rows\":[[\"ok\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"]]}]");
  EXPECT_TRUE(json::is_valid_utf8(json));
}

TEST(WorkbookReader, SerialDatesAndNumberFormats) {
  // Serial 60 stands for 29 February 1900, a day that did not exist, so it shares the 28th with
  // 59, and 61 is 1 March. Close to midnight the fraction matters: 0.0000001 of a day, about 9
  // milliseconds, before midnight keeps its day, while 0.0000000001, about 9 microseconds, moves
  // on to the next.
  const std::pair<double, const char*> dates[] = {{45000.75, "2023-03-15"},
                                                  {0.5, "1899-12-31"},
                                                  {0, "1899-12-31"},
                                                  {1, "1900-01-01"},
                                                  {59, "1900-02-28"},
                                                  {60, "1900-02-28"},
                                                  {61, "1900-03-01"},
                                                  {2958465.9999999, "9999-12-31"},
                                                  {45000.9999999999, "2023-03-16"}};
  for (const auto& [serial, text] : dates) {
    EXPECT_EQ(detail::serial_date_text(serial, false), std::optional<std::string>(text)) << serial;
  }
  // A serial too large for the calendar and one that is not a number must give no text at all, not
  // a wrong date.
  EXPECT_EQ(detail::serial_date_text(1e12, false), std::nullopt);
  EXPECT_EQ(detail::serial_date_text(NAN, false), std::nullopt);

  using detail::NumberFormat;
  // Letters count only outside quotes, escapes and brackets: the d in "days", in \d and in [Red]
  // makes no date. [h] is the exception, being elapsed hours. The letter m depends on its
  // neighbours: alone it is a month, beside h or s it is minutes. A code with both date and time
  // parts counts as a date.
  const std::pair<const char*, NumberFormat> formats[] = {
      {"General", NumberFormat::Plain},
      {"0.00", NumberFormat::Plain},
      {"#,##0 \"days\"", NumberFormat::Plain},
      {"[Red]0.00", NumberFormat::Plain},
      {"yyyy-mm-dd", NumberFormat::Date},
      {"dd/mm/yyyy hh:mm", NumberFormat::Date},
      {"mmm", NumberFormat::Date},
      {"h:mm:ss", NumberFormat::TimeOfDay},
      {"[h]:mm", NumberFormat::TimeOfDay},
      {"mm:ss", NumberFormat::TimeOfDay},
      {"hh:mm AM/PM;@", NumberFormat::TimeOfDay},
      {"\\d0", NumberFormat::Plain},
      {"0;[Red]-0;\"y\"", NumberFormat::Plain},
      {"[$-F800]dddd, mmmm dd, yyyy", NumberFormat::Date},
  };
  for (const auto& [code, kind] : formats) EXPECT_EQ(detail::classify_format_code(code), kind) << code;
}

// An ods content part around the given table rows.
Bytes ods_with_rows(const std::string& rows) {
  // The rows are pasted in as raw XML, so a caller must escape its own text and use only the
  // office, table and text prefixes declared here.
  const std::string content =
      R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
      R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)"
      R"(<table:table table:name="T">)" +
      rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
  return testing::make_zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

TEST(WorkbookReader, OdsRepeatedEmptyRowsAndColumnsAreNeverBuilt) {
  // A million empty rows of 16,384 empty cells, then one value: answered at
  // once, without a row per repetition.
  Bytes ods = ods_with_rows(
      R"(<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"
      R"(<table:table-row><table:table-cell table:number-columns-repeated="3"/><table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell>)"
      R"(<table:table-cell table:number-columns-repeated="16380"/></table:table-row>)"
      R"(<table:table-row table:number-rows-repeated="5"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)");
  // The three repeated empty cells before the value become nulls because they fix its column. The
  // empty cells after it and the empty rows on both sides leave no trace.
  EXPECT_EQ(rows_json(ods), R"([{"name":"T","rows":[[null,null,null,1]]}])");

  // Repeated cells with content are real cells, and the cell cap stops them.
  Bytes flood = ods_with_rows(
      R"(<table:table-row table:number-rows-repeated="1048576"><table:table-cell table:number-columns-repeated="16384" )"
      R"(office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>)");
  // The markup asks for 1,048,576 times 16,384 cells, about 17 billion. 122 full rows make
  // 1,998,848 cells, so the cap of 2,000,000 is crossed in row 123.
  CoreError e = read_error(flood);
  EXPECT_EQ(e.detail(), "Ods error: too many cells (more than 2000000)");
}

TEST(WorkbookReader, OdsTextPartsAndValueTypes) {
  Bytes ods = ods_with_rows(
      R"(<table:table-row><table:table-cell office:value-type="string"><text:p>a<text:s text:c="2"/>b<text:tab/>c</text:p>)"
      R"(<text:p>line <text:span>two</text:span></text:p></table:table-cell>)"
      R"(<table:table-cell office:value-type="percentage" office:value="0.25"/>)"
      R"(<table:table-cell office:value-type="date" office:date-value="2024-05-01"/>)"
      R"(<table:table-cell office:value-type="time" office:time-value="PT36H00M00S"/>)"
      R"(<table:table-cell office:value-type="string" office:string-value=""/>)"
      R"(</table:table-row>)");
  // text:s with a count of 2 gives two spaces, text:tab a tab, and the two paragraphs are joined
  // by a newline. A percentage keeps its raw value, a time its duration text, and an empty
  // string-value is a text, not null.
  EXPECT_EQ(rows_json(ods), R"([{"name":"T","rows":[["a  b\tc\nline two",0.25,"2024-05-01","PT36H00M00S",""]]}])");
}

TEST(WorkbookReader, PartThatUnpacksBeyondItsCapIsRefused) {
  // About 600 MiB of sheet XML in a package of under a megabyte.
  auto parts = testing::minimal_xlsx_parts("");
  // The small sheet must go first, or the package would hold two entries of the same name. erase
  // invalidates the iterator, so the loop has to end right after it.
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    if (it->first == "xl/worksheets/sheet1.xml") {
      parts.erase(it);
      break;
    }
  }
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += R"(<row><c t="inlineStr"><is><t>x</t></is></c></row>)";
  Bytes bomb = testing::zip_with_repeated_part(parts, "xl/worksheets/sheet1.xml", chunk, 600);
  // Keeps the package far below the 256 MiB limit on files, so the error checked next must concern
  // the unpacked size.
  EXPECT_LT(bomb.size(), 2u << 20);
  CoreError e = read_error(bomb);
  EXPECT_EQ(e.detail(), "Xlsx error: package part too large when unpacked: xl/worksheets/sheet1.xml");
}

TEST(WorkbookReader, TooLargeFileIsRefusedBeforeReading) {
  // Mapped but never touched: the size alone must refuse it.
  const size_t size = detail::Limits::kFileBytes + 1;
  // Anonymous pages get memory only when touched, so this costs address space alone. A reader that
  // scanned the data before checking its length would find only zeros and report an unknown format
  // instead.
  void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  auto r = xlsx_read(std::span<const uint8_t>(static_cast<const uint8_t*>(p), size));
  // Unmapped before the assertions, since a failing ASSERT returns from the test at once and would
  // leave the mapping behind.
  munmap(p, size);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), CoreError::validation("file", "File too large: more than 256 MiB"));
}

}  // namespace
}  // namespace palvo::workbook

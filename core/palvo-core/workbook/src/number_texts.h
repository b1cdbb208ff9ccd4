#pragma once
// The numbers of a written workbook in their shortest text. The writing
// library puts every number in a sheet with sixteen significant digits
// ("%.16G"), so that 74.9 is stored as 74.90000000000001 and read so by
// every reader; the writer notes each number it hands the library and then
// gives each numeric cell whose text is longer than the shortest one that
// reads back as the same number that shortest text.

#include <string>
#include <string_view>
#include <unordered_map>

namespace palvo::workbook::detail {

class NumberTexts {
 public:
  // A number handed to the library (in a thread whose numeric locale is C).
  void note(double v);
  bool empty() const { return shorter_.empty(); }
  // The sheet's XML with each numeric cell's value (a <c> without a type,
  // or of type "n") in the shortest text noted for it; other cells, such as
  // shared strings whose value is an index, are left as they are.
  std::string rewrite(std::string_view sheet_xml) const;

 private:
  // The library's text -> the shortest text of the number it was written
  // for; "" when two numbers noted gave the library the same text.
  std::unordered_map<std::string, std::string> shorter_;
};

// Rewrites every worksheet of the xlsx file at `path` in place; false when
// the file cannot be read or written back.
bool rewrite_number_texts(const std::string& path, const NumberTexts& texts);

}  // namespace palvo::workbook::detail

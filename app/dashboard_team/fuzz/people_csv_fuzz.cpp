// Fuzz target for the people import's text sheets: a pasted sheet and a CSV
// file, read into rows and checked (see people_fuzz.h). A CSV file's rows
// hold every byte of the file but the byte-order mark, quotes and separators.
//
// The input is the text.

#include "people_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::app::team;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Rows file = read_csv(text);
  size_t cells = 0;
  for (const auto& row : file) {
    if (row.empty()) std::abort();
    for (const auto& cell : row) cells += cell.size();
  }
  if (cells > text.size()) std::abort();
  fuzz::check_people(file);
  fuzz::check_people(read_pasted(text));
  return 0;
}

// libFuzzer entry for the JSON-taking catalogue rules: whatever the texts,
// the rules answer (no crash, no hang, no undefined behaviour).
//
// The input is split at NUL bytes: the first part is the catalogue, item or
// combo text, the second the selection or picks text, the third the item id,
// and the first byte of the input picks the combo quantity.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/domain/catalog/order.h"
#include "palvo/domain/catalog/rules.h"
#include "palvo/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() < 3) {
    size_t nul = input.find('\0', start);
    parts.emplace_back(input.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  parts.resize(3);
  const int64_t quantity = size > 0 ? static_cast<int8_t>(data[0]) : 1;

  (void)palvo::rules::unit_price(parts[0], parts[1]);
  (void)palvo::rules::unit_price(parts[0], std::nullopt);
  (void)palvo::rules::price_options(parts[0], parts[1]);
  (void)palvo::rules::combo_quote(parts[0], parts[1], quantity);
  (void)palvo::rules::combo_slots_for(parts[0], parts[2], parts[1]);
  if (auto translations = palvo::json::parse(parts[0])) {
    (void)palvo::catalog::order::resolve_name(translations.value(), parts[2], parts[1]);
  }
  return 0;
}

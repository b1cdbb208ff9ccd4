// Fuzz target for loading the translation tables and looking texts up in
// them: whatever the files hold, loading gives tables or one
// TranslationLoadError, and a lookup in either language, with any count and
// any placeholder values, answers a text that is valid UTF-8.
//
// The input is split at NUL bytes: the core English table, the core Arabic
// table, an area's English supplement, the key to look up, and the
// placeholder values (a JSON object); the first byte is also the count.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/app/i18n/loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::app;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() < 5) {
    const size_t nul = input.find('\0', start);
    parts.emplace_back(input.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  parts.resize(5);

  const AssetReader read = [&](const std::string& path) -> std::optional<std::string> {
    if (path == "packages/dashboard_core/assets/i18n/en.json") return parts[0];
    if (path == "packages/dashboard_core/assets/i18n/ar.json") return parts[1];
    if (path == "packages/dashboard_fuzz/assets/i18n/texts.en.json") return parts[2];
    return std::nullopt;
  };
  std::shared_ptr<Strings> strings;
  try {
    strings = load_dash_strings(read, {{"fuzz", {"packages/dashboard_fuzz/assets/i18n/texts.en.json"}}});
  } catch (const TranslationLoadError& e) {
    if (std::string_view(e.what()).empty()) std::abort();
    return 0;
  }

  TranslateOptions options;
  if (auto args = palvo::json::parse(parts[4]); args && args.value().is_object()) options.args = args.value();
  if (size > 0 && data[0] % 3 != 0) options.count = static_cast<double>(static_cast<int8_t>(data[0])) / 2;
  // Keys come from the program's own code, so they are valid UTF-8 (a key
  // that is not is looked up all the same, and answered as it is when missing).
  const bool plain_key = palvo::json::is_valid_utf8(parts[3]);
  for (const char* language : {"en", "ar", "ar-EG"}) {
    const std::string text = strings->translate(language, parts[3], options);
    if (plain_key && !palvo::json::is_valid_utf8(text)) std::abort();
    (void)strings->has_text(language, parts[3], options.count);
  }
  return 0;
}

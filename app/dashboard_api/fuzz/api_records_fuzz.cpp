// Fuzz target for the generated record readers, read as every service answer
// is: straight from the text where the text reader is sure of it, else through
// the parsed tree. Whatever the text: the tree reader answers a record or a
// "decode" ApiException; the text reader answers a record or is in doubt, and
// never gives a record the tree reader reads otherwise or refuses; and a
// record read writes JSON that reads back the same, from the tree and from
// its text.
//
// The first two bytes pick the record (among every area's records); the rest
// is the text. The seeds are each record's full and minimal samples.

#include <cstdlib>
#include <optional>
#include <string>

#include "palvo/api/api_samples.h"
#include "palvo_fuzz/seeds.h"

namespace {

using palvo::api::ApiException;
using palvo::api::Json;
namespace samples = palvo::api::samples;

const std::vector<samples::Case>& cases() {
  static const std::vector<samples::Case> all = samples::all();
  return all;
}

std::optional<Json> tree_read(const samples::Case& c, const Json& value) {
  try {
    return c.reread(value);
  } catch (const ApiException& e) {
    if (e.code() != "decode" || e.message().empty()) std::abort();
    return std::nullopt;
  }
}

std::optional<Json> text_read(const samples::Case& c, const std::string& text) {
  try {
    return c.reread_text(text);
  } catch (...) {
    return std::nullopt;  // in doubt, as every answer reader treats any failure here: the tree decides
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (auto dir = palvo::fuzz::seed_folder()) {
    for (size_t i = 0; i < cases().size(); ++i) {
      palvo::fuzz::write_seed(*dir, palvo::fuzz::picked(i, palvo::json::write(cases()[i].full())));
      palvo::fuzz::write_seed(*dir, palvo::fuzz::picked(i, palvo::json::write(cases()[i].minimal())));
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const samples::Case& c = cases()[palvo::fuzz::pick(data, cases().size())];
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

  std::optional<Json> tree;
  if (auto parsed = palvo::json::parse(text); parsed && parsed.value().is_object()) tree = tree_read(c, parsed.value());
  const std::optional<Json> straight = text_read(c, text);
  if (straight && (!tree || !(*straight == *tree))) std::abort();
  if (!tree) return 0;

  // What was read writes itself back unchanged, as a tree and as text.
  const std::optional<Json> again = tree_read(c, *tree);
  if (!again || !(*again == *tree)) std::abort();
  const std::optional<Json> from_written = text_read(c, c.text(*tree));
  if (from_written && !(*from_written == *tree)) std::abort();
  return 0;
}

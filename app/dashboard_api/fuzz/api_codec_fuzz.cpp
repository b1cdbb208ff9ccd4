// Fuzz target for the value codec under the generated record readers: dates,
// answer bodies, field values and path segments. Whatever the input, each
// reader answers its value or one "decode" ApiException; a date read writes
// text that reads back as the same instant; the text shown in a message and a
// lossy body are valid UTF-8; a path segment is plain ASCII that decodes back
// to its text.
//
// The first byte picks what the rest is: 0 a date text, 1 an answer body,
// 2 a JSON value whose members (or items) are each read as every kind,
// 3 a path segment.

#include <cstdlib>
#include <string>
#include <string_view>

#include "palvo/api/api_codec.h"
#include "palvo/json.h"

namespace {

using namespace palvo::app;

template <typename F>
void refusal_or_value(F read) {
  try {
    read();
  } catch (const ApiException& e) {
    if (e.code() != "decode" || e.message().empty()) std::abort();
  }
}

void read_as_every_kind(const Json& v) {
  const std::string path = "Fuzz.field";
  refusal_or_value([&] { (void)dec_string_n(&v, path); });
  refusal_or_value([&] { (void)dec_bool_n(&v, path); });
  refusal_or_value([&] { (void)dec_int_n(&v, path); });
  refusal_or_value([&] { (void)dec_double_n(&v, path); });
  refusal_or_value([&] {
    if (auto t = dec_date_time_n(&v, path)) (void)enc_date_time(*t);
  });
  refusal_or_value([&] { (void)dec_json_map_n(&v, path); });
  refusal_or_value([&] { (void)dec_list(&v, path, dec_int); });
  refusal_or_value([&] { (void)dec_map(&v, path, dec_string); });
  if (!palvo::json::is_valid_utf8(decode_shown(&v))) std::abort();
}

int hex(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      const auto t = parse_iso_date_time(text);
      if (!t) break;
      const std::string written = enc_date_time(*t);
      const auto again = parse_iso_date_time(written);
      if (!again || *again != *t) std::abort();
      (void)path_segment(*t);
      break;
    }
    case 1: {
      const ApiResponse response{200, {}, text};
      if (!palvo::json::is_valid_utf8(response_text(response))) std::abort();
      refusal_or_value([&] {
        decode_response(response, "fuzz", [](const std::optional<Json>& json) {
          return dec_json_map(json ? &*json : nullptr, "fuzz").members().size();
        });
      });
      break;
    }
    case 2: {
      auto parsed = palvo::json::parse(text);
      if (!parsed) break;
      const Json& v = parsed.value();
      read_as_every_kind(v);
      if (v.is_object()) {
        for (const auto& [k, m] : v.members()) read_as_every_kind(m);
      } else if (v.is_array()) {
        for (const auto& item : v.items()) read_as_every_kind(item);
      }
      break;
    }
    default: {
      const std::string segment = path_segment(text);
      std::string decoded;
      for (size_t i = 0; i < segment.size(); ++i) {
        const auto c = static_cast<unsigned char>(segment[i]);
        if (c >= 0x80 || c == '/' || c == '?' || c == '#' || c == ' ') std::abort();
        if (c == '%') {
          if (i + 2 >= segment.size()) std::abort();
          decoded += static_cast<char>(hex(segment[i + 1]) * 16 + hex(segment[i + 2]));
          i += 2;
        } else {
          decoded += static_cast<char>(c);
        }
      }
      if (decoded != text) std::abort();
      break;
    }
  }
  return 0;
}

#include "palvo/records/call_frame.h"

#include <cstdio>

#include "palvo/records/record.h"
#include "palvo/text.h"

namespace palvo::records {

std::string urlencode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  text::append_form_encoded(out, text);
  return out;
}

void append_query(std::string& url, std::string_view name, std::string_view value) {
  url += url.find('?') == std::string::npos ? '?' : '&';
  text::append_form_encoded(url, name);
  url += '=';
  text::append_form_encoded(url, value);
}

ContentType ContentType::from(std::string_view header_value) {
  ContentType t;
  t.value = std::string(header_value);
  if (header_value.starts_with("application") && header_value.find("json") != std::string_view::npos) {
    t.kind = Kind::Json;
  } else if (header_value.starts_with("text/plain")) {
    t.kind = Kind::Text;
  }
  return t;
}

ContentType ContentType::from_header(std::optional<std::string_view> header_value) {
  constexpr std::string_view kDefault = "application/octet-stream";
  if (!header_value) return from(kDefault);
  for (char c : *header_value) {
    const auto b = static_cast<unsigned char>(c);
    if (!(b == '\t' || (b >= 32 && b <= 126))) return from(kDefault);
  }
  return from(*header_value);
}

std::string not_json_message(const ContentType& type, std::string_view target) {
  const std::string_view shown = type.kind == ContentType::Kind::Text ? std::string_view("text/plain") : type.value;
  return "Received `" + std::string(shown) + "` content type response that cannot be converted to `" +
         std::string(target) + "`";
}

std::string query_datetime(const Timestamp& t) {
  std::string iso = t.to_string();  // "YYYY-MM-DDTHH:MM:SS[.f]Z|±HH:MM"
  const size_t time_end = iso.find_first_of("Z+-", 19);
  std::string out = iso.substr(0, 10) + " " + iso.substr(11, time_end - 11) + " ";
  const int abs = t.offset_seconds < 0 ? -t.offset_seconds : t.offset_seconds;
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", t.offset_seconds < 0 ? '-' : '+', abs / 3600, abs / 60 % 60);
  out.append(buf, static_cast<size_t>(n));
  if (abs % 60) {
    n = std::snprintf(buf, sizeof buf, ":%02d", abs % 60);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

std::optional<TypedError> read_typed_error(std::string_view body) {
  auto parsed = detail::parse_whole(body);
  if (parsed.index() == 1) return std::nullopt;
  json::Value& value = std::get<0>(parsed);
  // The error object is tried first on a copy; whatever it refuses is kept whole.
  if (auto as_body = read_value<models::ErrorBody>(value); as_body.ok()) return TypedError(std::move(as_body).value());
  return TypedError(std::move(value));
}

}  // namespace palvo::records

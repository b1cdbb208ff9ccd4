#include "palvo/queue/outcome.h"

#include <array>

#include "palvo/http/net.h"
#include "palvo/i18n/i18n.h"

namespace palvo::queue {

SendOutcome classify_send(CoreError error, ReplayReading reading) {
  switch (error.kind()) {
    case CoreError::Kind::Offline:
      return Offline{};
    case CoreError::Kind::Unauthenticated:
      return SessionExpired{};
    case CoreError::Kind::Forbidden:
      return Refused{error.action()};
    case CoreError::Kind::Validation:
      return Rejected{error.detail()};
    case CoreError::Kind::Server: {
      const uint16_t status = error.status();
      // A proxy asking for credentials, a request timeout and a captive
      // portal say nothing about the command: back off and try again.
      if (status == 407 || status == 408 || status == 511) return Retry{error.detail(), false};
      // The service never redirects a replay: a 3xx comes from a portal or
      // a proxy in the way, and the sale it carries cannot be made again.
      if (status >= 300 && status <= 399) return Retry{error.detail(), false};
      if (status >= 500) return Retry{error.detail(), false};
      if (status == 429) return Paced{error.detail(), true};
      if (status == 404) {
        if (reading == ReplayReading::Dependent)
          return Rejected{"the server does not have what this needs yet — " + error.detail()};
        if (reading == ReplayReading::OrderTarget) return Rejected{"order not found on server — " + error.detail()};
        return Rejected{error.detail()};
      }
      if (status == 409 && reading != ReplayReading::Plain) return Acked{};
      return Rejected{error.detail()};
    }
    case CoreError::Kind::Transient:
      // The HTTP client reports 5xx answers and unclassified transport
      // failures here: the service or the road to it, never the command.
      return Retry{error.detail(), false};
    case CoreError::Kind::Internal:
      return Retry{error.detail(), true};
  }
  return Retry{error.detail(), true};
}

int64_t compute_backoff_ms(int64_t attempts, int64_t seed) {
  int64_t a = attempts < 2 ? 1 : attempts;
  if (a > 30) a = 30;
  int64_t base = int64_t{2000} << (a - 1);
  if (base >= 300000) base = 300000;
  // Unsigned arithmetic wraps by definition; the signed reading of the
  // product is the same two's-complement value.
  const uint64_t product = static_cast<uint64_t>(seed) * uint64_t{2654435761u};
  int64_t jitter = static_cast<int64_t>(product % 1000u);
  const int64_t total = base + jitter;
  return total >= 300000 ? 300000 : total;
}

namespace words {

namespace {

std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::string_view language_of(std::string_view locale) {
  const size_t cut = locale.find_first_of("_-");
  return cut == std::string_view::npos ? locale : locale.substr(0, cut);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool is_status_phrase(std::string_view text) {
  for (uint16_t status = 400; status <= 599; ++status) {
    if (text == http::net::reason(status)) return true;
  }
  return false;
}

}  // namespace

std::string plain_sentence(std::string_view text) {
  static constexpr std::array<std::string_view, 4> kPrefixes = {
      "Conflict: ", "Bad request: ", "Not found: ", "Forbidden: "};
  for (std::string_view p : kPrefixes) {
    if (text.substr(0, p.size()) == p) return std::string(text.substr(p.size()));
  }
  return std::string(text);
}

std::optional<std::string> server_sentence(std::string_view locale, uint16_t status, std::string_view message) {
  if (language_of(locale) == "ar") return std::nullopt;
  if (status == 404) return std::nullopt;
  std::string plain = plain_sentence(trim(message));
  if (plain.empty()) return std::nullopt;
  if (is_status_phrase(plain)) return std::nullopt;
  return plain;
}

std::string refusal(std::string_view locale, std::string_view op_type, uint16_t status, std::string_view body) {
  if (auto code = http::net::extract_error_code(body)) {
    if (op_type == "cash_movement" && *code == "EMPLOYEE_INACTIVE")
      return i18n::tr(locale, "sync.err_advance_inactive");
    const std::string low = lower(*code);
    for (const std::string& key : {"sync.err_" + low, "err." + low}) {
      std::string text = i18n::tr(locale, key);
      if (text != key && text.find('{') == std::string::npos) return text;
    }
  }
  if (auto message = http::net::extract_error_message(body)) {
    if (auto sentence = server_sentence(locale, status, *message)) return *sentence;
  }
  if (status == 401 || status == 403) return i18n::tr(locale, "err.not_allowed");
  if (status == 404) return i18n::tr(locale, op_type == "void_order" ? "sync.err_sale_missing" : "sync.err_missing");
  return i18n::tr(locale, "sync.refused");
}

}  // namespace words
}  // namespace palvo::queue

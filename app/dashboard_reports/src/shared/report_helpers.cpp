/*
 * Turns raw report values into what the reader sees or the service is asked with: names, labels,
 * dates and plain text for a screen reader. The label functions share one lookup that falls back
 * to a given text, and the date functions take the time zone and its rules from the format they
 * are given. Nothing here keeps state.
 */
#include "shared/report_helpers.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "palvo/utf8.h"

#include "palvo/app/format/period.h"

#include <cmath>
#include <cstdio>

namespace palvo::app::reports {

std::string translated_name(const std::string& name, const Json& translations, const std::string& language) {
  if (language != "ar" || !translations.is_object()) return name;
  const Json* ar = translations.find("ar");
  return ar && ar->is_string() && !ar->text().empty() ? ar->text() : name;
}

namespace {
// Both functions are tested before use because calling an empty std::function throws; a
// ReportWords left unset therefore yields the fallback.
std::string report_label_of(const ReportWords& words, const std::string& key, const std::string& fallback) {
  return words.exists && words.exists(key) && words.text ? words.text(key) : fallback;
}
}  // namespace

std::string channel_label(const ReportWords& words, const std::string& channel) {
  return report_label_of(words, channel == "dine_in" ? std::string("orders.dineIn") : "orders." + channel, channel);
}

std::string payment_method_label(const ReportWords& words, const std::string& method) {
  return report_label_of(words, "payments." + method, method);
}

std::string local_date_param(const DashFormat& format, const std::string& instant) {
  const std::optional<Instant> at = parse_js_date(LooseValue(instant));
  if (!at) throw std::invalid_argument("Invalid time value");
  // Whole seconds, rounded down.
  const int64_t ms = palvo::numbers::whole_number<int64_t>(static_cast<double>(unix_ms(*at)) / 1000.0, palvo::numbers::Round::Down) * 1000;
  std::optional<std::string> date = format.rules().business_date(format.time_zone(), ms);
  if (!date) date = format.rules().business_date("Africa/Cairo", ms);
  if (!date) throw std::invalid_argument("Invalid time value");
  int y = 0, m = 0, d = 0;
  // Reading the numbers and writing them again fixes the padding: "2024-3-5" would come out as
  // "2024-03-05".
  if (std::sscanf(date->c_str(), "%d-%d-%d", &y, &m, &d) != 3) throw std::invalid_argument("Invalid time value");
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
  return out;
}

std::string fmt_business_date(const DashFormat& format, const std::string& text) {
  // The shape covers the layout and not the calendar: "2024-13-40" passes here. A day for which
  // the rules give no noon ends in the same dash.
  if (!palvo::text::matches_shape(text, "9999-99-99")) return "—";
  const std::optional<int64_t> noon = format.rules().local_instant(format.time_zone(), text, 12, 0);
  if (!noon) return "—";
  return format.fmt_date(LooseValue(from_unix_ms(*noon)));
}

std::string period_preset_label(const ReportWords& words, const std::string& preset) {
  const std::optional<ScopePreset> p = preset_from_wire(preset);
  // A name that is no known preset is shown as it came.
  if (!p) return preset;
  return report_label_of(words, preset_label_key(*p), preset_default_label(*p));
}

std::string reader_words(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each pass drops the bytes of one decoded character, which is what ends the loop. The original
  // bytes are copied, not encoded anew, so kept characters are unchanged byte for byte.
  while (!text.empty()) {
    const utf8::Decoded d = utf8::decode_first(text);
    if (!palvo::text::is_direction_mark(d.cp)) out.append(text.substr(0, d.bytes));
    text.remove_prefix(d.bytes);
  }
  return out;
}

}  // namespace palvo::app::reports

#pragma once
// The small rules every report page shares: names in the reader's language,
// the labels of sales channels and payment methods, the business date of an
// instant as a query parameter and a business date as the reader sees it, and
// the label of the scope's period preset.

#include "palvo/app/format/dash_format.h"
#include "palvo/json.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace palvo::app::reports {

using Json = palvo::json::Value;

// Whether a text key has a translation, and its translation.
struct ReportWords {
  std::function<bool(const std::string&)> exists;
  std::function<std::string(const std::string&)> text;
};

// The Arabic name when the language is exactly "ar" and the translations
// hold a non-empty Arabic text; otherwise the name.
std::string translated_name(const std::string& name, const Json& translations, const std::string& language);
// "orders." + channel ("dine_in" as "orders.dineIn") when that key is
// translated, else the channel as it came.
std::string channel_label(const ReportWords& words, const std::string& channel);
// "payments." + method when translated, else the method as it came.
std::string payment_method_label(const ReportWords& words, const std::string& method);

// The business date "YYYY-MM-DD" of an instant text in the format's time zone
// (Cairo's when the rules do not know that zone). Throws std::invalid_argument
// ("Invalid time value") for a text that is not an instant.
std::string local_date_param(const DashFormat& format, const std::string& instant);
// A business date "YYYY-MM-DD" as the format shows a date (taken at noon, so a
// change of offset that day cannot move it); "—" for any other text.
std::string fmt_business_date(const DashFormat& format, const std::string& text);

// The label of a period preset's wire name: its translation, else the English default.
std::string period_preset_label(const ReportWords& words, const std::string& preset);

// A text as a screen reader is handed it: without the marks that steer its
// direction on screen (the isolates a figure is kept left to right with), which
// a reader would say or stop at; every other character as it stands.
std::string reader_words(std::string_view text);

}  // namespace palvo::app::reports

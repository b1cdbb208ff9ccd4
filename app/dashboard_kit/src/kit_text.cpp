/*
 * Turns string keys, amounts and ratios into the text shown on screen, in English or Arabic. A key
 * goes from kitText through index() to its row in kRows, and the chosen column is then filled by
 * interpolate. Numbers take another path: decimal and group write unsigned, comma-grouped digits,
 * and the KitFormats methods add sign, currency label and direction marks afterwards, so that an
 * amount rounded to zero can lose its sign first. Money comes in as whole hundredths of the
 * currency unit. The tables are constant once built, so calls don't depend on one another.
 */
#include "palvo/app/kit/kit_text.h"
#include "palvo/numbers.h"
#include "palvo/app/format/number.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace palvo::kit {

namespace {

// Each row is key, English, Arabic. Both columns must use the same placeholder names, since one
// set of values fills whichever is chosen, and a name that matches no value stays on screen in its
// braces. No space stands before {{unit}}: a value that needs one must bring it along.
const std::vector<KitStringRow> kRows = {
    {"common.noResults", "No results found", "لا توجد نتائج"},
    {"common.loadFailed", "Couldn't load this", "تعذّر التحميل"},
    {"common.retry", "Retry", "إعادة المحاولة"},
    {"common.refresh", "Refresh", "تحديث"},
    {"common.columns", "Columns", "الأعمدة"},
    {"common.actions", "Actions", "إجراءات"},
    {"common.details", "Details", "التفاصيل"},
    {"common.loadMore", "Load more", "تحميل المزيد"},
    {"common.previous", "Previous", "السابق"},
    {"common.next", "Next", "التالي"},
    {"common.page", "Page {{current}} of {{total}}", "صفحة {{current}} من {{total}}"},
    {"common.clearAll", "Clear all", "مسح الكل"},
    {"common.clear", "Clear", "مسح"},
    {"common.back", "Back", "رجوع"},
    {"common.close", "Close", "إغلاق"},
    {"common.expanded", "Expanded", "مفتوح"},
    {"common.collapsed", "Collapsed", "مطوي"},
    {"common.checked", "Checked", "محدد"},
    {"common.notChecked", "Not checked", "غير محدد"},
    {"common.cancel", "Cancel", "إلغاء"},
    {"common.confirm", "Confirm", "تأكيد"},
    {"common.save", "Save", "حفظ"},
    {"common.delete", "Delete", "حذف"},
    {"common.search", "Search", "بحث"},
    {"common.searchPlaceholder", "Search…", "بحث…"},
    {"common.select", "Select…", "اختر…"},
    {"common.filters", "Filters", "التصفية"},
    {"common.export", "Export Excel", "تصدير إلى إكسل"},
    {"common.exportExcel", "Export Excel", "تصدير Excel"},
    {"common.exportCsv", "Export CSV", "تصدير CSV"},
    {"common.moreActions", "More actions", "إجراءات أخرى"},
    {"common.optional", "Optional", "اختياري"},
    {"common.requiredField", "This field is required", "هذا الحقل إلزامي"},
    {"common.from", "From", "من"},
    {"common.to", "To", "إلى"},
    {"common.loading", "Loading…", "جارٍ التحميل…"},
    {"common.none", "None", "لا شيء"},
    {"common.all", "All", "الكل"},
    {"common.add", "Add", "إضافة"},
    {"common.on", "On", "مفعّل"},
    {"common.off", "Off", "متوقف"},
    {"common.selectAll", "Select all", "تحديد الكل"},
    {"common.deselectAll", "Deselect all", "إلغاء تحديد الكل"},
    {"common.selectTimezone", "Select timezone…", "اختر المنطقة الزمنية…"},
    {"common.searchTimezone", "Search timezones…", "دوّر على منطقة زمنية…"},
    {"common.listSeparator", ", ", "، "},
    {"common.edit", "Edit", "تعديل"},
    {"datePicker.pickDate", "Pick a date", "اختر تاريخًا"},
    {"datePicker.today", "Today", "اليوم"},
    {"datePicker.clickDay", "Click a day", "اختر يومًا"},
    {"datePicker.clickStart", "Click a start date", "اختر تاريخ البداية"},
    {"datePicker.clickEnd", "Click an end date", "اختر تاريخ النهاية"},
    {"datePicker.rangeSelected", "Range selected", "تم اختيار النطاق"},
    {"datePicker.apply", "Apply", "تطبيق"},
    {"datePicker.custom", "Custom", "مخصص"},
    {"datePicker.pastWarning", "This date is in the past", "هذا التاريخ في الماضي"},
    {"inputs.required", "Needs a value", "هذا الحقل مطلوب"},
    // What was typed stands in a first-strong isolate in Arabic: its Latin
    // letters ("4a2") would otherwise make the line run left to right.
    {"inputs.notANumber", "\"{{text}}\" isn't a number", "\"\u2068{{text}}\u2069\" ليس رقمًا"},
    {"inputs.unclearComma", "Which number is \"{{text}}\"? Write thousands without a comma (1234) and decimals with a point (1.5)",
     "أي رقم تقصد بـ \"{{text}}\"؟ اكتب الآلاف بدون فاصلة (1234) والكسور بنقطة (1.5)"},
    {"inputs.onlyStart", "Only \"{{start}}\" of \"{{text}}\" reads as a number: write the number alone, decimals with a point (1.5)",
     "يُقرأ \"\u2068{{start}}\u2069\" فقط من \"\u2068{{text}}\u2069\" رقمًا: اكتب الرقم وحده، والكسور بنقطة (1.5)"},
    {"inputs.wholeOnly", "A whole number here, like 3", "هنا رقم صحيح فقط، مثل 3"},
    {"inputs.notAccepted", "This field does not take what was typed", "هذا الحقل لا يقبل ما كُتب"},
    {"inputs.controlsLeftOut", "Invisible control characters (such as a right-to-left override) were left out: they would garble the text",
     "حُذفت أحرف تحكم غير مرئية (مثل عكس الاتجاه من اليمين لليسار): فهي تُفسد عرض النص"},
    {"inputs.cutAtLimit", "Only the first {{max}} characters were kept: this field takes no more",
     "احتُفظ بأول {{max}} حرف فقط: هذا الحقل لا يقبل أكثر من ذلك"},
    {"inputs.between", "Between {{min}} and {{max}}{{unit}}", "بين {{min}} و{{max}}{{unit}}"},
    {"inputs.atLeast", "{{min}}{{unit}} or more", "{{min}}{{unit}} أو أكثر"},
    {"inputs.less", "Less", "أقل"},
    {"inputs.more", "More", "أكثر"},
    {"inputs.timeUnreadable", "Couldn't read \"{{text}}\". Type it like 9:30, 930 or 9:30 pm.", "تعذّرت قراءة \"{{text}}\". اكتبه مثل 9:30 أو 930 أو 9:30 م."},
    {"inputs.timePlaceholder", "e.g. 9:30 am", "مثال: 9:30 ص"},
    {"inputs.clearTime", "Clear the time", "مسح الوقت"},
    {"inputs.clearNamed", "Clear {{name}}", "مسح {{name}}"},
    {"inputs.times", "Times", "الأوقات"},
    {"inputs.endsBeforeStart", "The end is before the start.", "تاريخ النهاية قبل تاريخ البداية."},
    {"inputs.quickRanges", "Quick ranges", "فترات سريعة"},
    {"inputs.thisPeriod", "This pay period", "فترة الرواتب الحالية"},
    {"inputs.lastPeriod", "Last pay period", "فترة الرواتب السابقة"},
    {"inputs.thisMonth", "This month", "هذا الشهر"},
    {"inputs.lastMonth", "Last month", "الشهر الماضي"},
    {"inputs.thisWeek", "This week", "هذا الأسبوع"},
    {"inputs.lastWeek", "Last week", "الأسبوع الماضي"},
    {"inputs.from", "From", "من"},
    {"inputs.to", "To", "إلى"},
    {"inputs.phoneShort", "Too short: an Egyptian mobile is 11 digits, like 010 1234 5678.", "الرقم قصير: رقم المحمول المصري 11 رقمًا، مثل 010 1234 5678."},
    {"inputs.phoneLong", "Too long: an Egyptian mobile is 11 digits, like 010 1234 5678.", "الرقم طويل: رقم المحمول المصري 11 رقمًا، مثل 010 1234 5678."},
    {"inputs.phonePrefix", "Egyptian mobiles start 010, 011, 012 or 015.", "تبدأ أرقام المحمول المصرية بـ 010 أو 011 أو 012 أو 015."},
    {"inputs.phoneBad", "Not a phone number. Type it like 010 1234 5678.", "هذا ليس رقم هاتف. اكتبه مثل 010 1234 5678."},
    {"inputs.sameTime", "It can't start and end at the same time.", "لا يمكن أن يبدأ وينتهي في الوقت نفسه."},
    {"inputs.endsNextDay", "Ends the next day", "ينتهي في اليوم التالي"},
    {"inputs.nextDayShort", "next day", "اليوم التالي"},
    {"inputs.longOvernight", "That's {{length}}, overnight.", "المدة {{length}} وتمتد إلى الليلة التالية."},
    {"inputs.didYouMean", "End at {{time}} instead", "الانتهاء في {{time}} بدلًا من ذلك"},
    {"uploader.choose", "Choose Image", "اختر صورة"},
    {"uploader.uploading", "Uploading...", "جاري الرفع..."},
    {"uploader.replace", "Replace", "استبدال"},
    {"uploader.remove", "Remove", "إزالة"},
    {"uploader.notAnImage", "Selected file must be an image", "الملف المحدد يجب أن يكون صورة"},
    {"uploader.tooLarge", "Image size exceeds 5MB limit", "حجم الصورة يتجاوز الحد الأقصى 5 ميجابايت"},
    {"uploader.processing", "Processing…", "جارٍ المعالجة…"},
    {"uploader.processingFailed", "The image could not be processed", "تعذّرت معالجة الصورة"},
    {"bilingualField.arabicLabel", "{{label}} (ع)", "{{label}} (عربي)"},
    {"grid.pasteTitle", "Paste rows", "لصق صفوف"},
    {"grid.pasteHint", "Paste rows from a spreadsheet (tab- or comma-separated), one row per line.", "الصق صفوفاً من جدول بيانات (مفصولة بمسافة جدولة أو فاصلة)، كل صف في سطر."},
    {"grid.column", "Column {{n}}", "العمود {{n}}"},
    {"grid.ignore", "— ignore —", "— تجاهل —"},
    {"grid.pasteSummary", "{{valid}} of {{total}} rows are valid", "{{valid}} من {{total}} صفوف صالحة"},
    {"grid.createN", "Create {{count}}", "إنشاء {{count}}"},
    {"grid.pasteRows", "Paste rows", "لصق صفوف"},
    {"grid.moreActionsFor", "More actions for {{name}}", "إجراءات أخرى: {{name}}"},
    {"grid.fieldOf", "{{label}}, {{name}}", "{{label}}، {{name}}"},
    {"common.captioned", "{{label}}: {{value}}", "{{label}}: {{value}}"},
    {"grid.firstPage", "{{label}}, {{page}} is the first", "{{label}}، {{page}} هي الأولى"},
    {"grid.lastPage", "{{label}}, {{page}} is the last", "{{label}}، {{page}} هي الأخيرة"},
    {"grid.selectAll", "Select all", "تحديد الكل"},
    {"grid.selectRow", "Select row", "تحديد الصف"},
    {"grid.selectedCount", "{{count}} selected", "{{count}} محدد"},
    {"menu.costMissingFix", "Add ingredient costs to compute this", "أضف تكلفة المكونات لحساب هذا"},
    {"common.noAccess", "No access", "غير مسموح"},
    {"errors.unauthorized", "You don't have permission to do this.", "مش مسموح لك تعمل ده."},
};

// Built on the first call and kept. The map points into kRows, so that table must already be
// constructed and must not change afterwards. If a key stands twice, emplace keeps the first row.
// std::less<> lets kitText search with a string_view without making a std::string.
const std::map<std::string, const KitStringRow*, std::less<>>& index() {
  static const auto m = [] {
    std::map<std::string, const KitStringRow*, std::less<>> out;
    for (const auto& r : kRows) out.emplace(r.key, &r);
    return out;
  }();
  return m;
}

// Integers come out ungrouped (1234567 stays "1234567"), so a caller who wants separators passes
// text that is already formatted. The last line assumes a double: another alternative added to the
// variant needs its own branch above it, or std::get throws.
std::string textOf(const TextValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  return app::js_number_text(std::get<double>(v));
}

const std::string kMinus = "\u2212";
// U+2066 opens a left-to-right isolate and U+2069 closes it. They must be written as a pair: an
// isolate left open runs on to the end of the paragraph and reorders what follows.
const std::string kLri = "\u2066";
const std::string kPdi = "\u2069";

// Takes bare digits, with no sign or point, because each character is counted as a digit:
// "-123456" would become "-,123,456". Callers therefore split off the fraction and add the sign
// later.
std::string group(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    // Counts the digits still to come: in "1234567" six are left after the 1 and three after the
    // 4, giving "1,234,567". The test for more than zero keeps a comma from trailing the last
    // digit.
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// A non-negative magnitude with at most `maxDecimals` and at least
// `minDecimals` fraction digits, grouped.
std::string decimal(double magnitude, int maxDecimals, int minDecimals) {
  // Written with '.' whatever the process's locale (printf's "%f" follows LC_NUMERIC).
  char buf[512];
  // The clamp to 0..100 places keeps any finite value within buf: the largest double has 309
  // integer digits, so the longest text is 309 + 1 + 100 = 410 characters.
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, std::min(std::max(0, maxDecimals), 100));
  std::string s = ec == std::errc() ? std::string(buf, end) : std::string("0");
  // 1234.5 with two places is "1234.50": the fraction "50" is trimmed to "5" when minDecimals is 0
  // and stays "50" when it is 2. minDecimals only stops the trimming and adds no zeros, so a value
  // above maxDecimals has no effect. A fraction trimmed to nothing takes its point with it.
  std::string intPart = s, frac;
  if (const auto dot = s.find('.'); dot != std::string::npos) {
    intPart = s.substr(0, dot);
    frac = s.substr(dot + 1);
  }
  while (static_cast<int>(frac.size()) > minDecimals && !frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = group(intPart);
  if (!frac.empty()) out += "." + frac;
  return out;
}

}  // namespace

const std::vector<KitStringRow>& kitStringRows() { return kRows; }

// A name with no entry, or with an empty one, is left as written, braces included: "Page
// {{current}} of {{total}}" given only current = 2 becomes "Page 2 of {{total}}".
std::string interpolate(std::string_view text, const TextValues& values) {
  // "{{ name }}" (blanks optional, a name of letters, digits and '_'), found in one pass.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  const auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::string out;
  // `last` is the end of what has been copied to `out`, `at` the opening braces under test. A
  // failed candidate moves only `at`, so its text is still copied with the next stretch.
  size_t last = 0;
  size_t at = text.find("{{");
  while (at != std::string_view::npos) {
    size_t i = at + 2;
    while (i < text.size() && space(text[i])) ++i;
    const size_t name_at = i;
    while (i < text.size() && word(text[i])) ++i;
    const size_t name_end = i;
    while (i < text.size() && space(text[i])) ++i;
    if (name_end == name_at || text.compare(i, 2, "}}") != 0) {
      // Moves on by one character, not two, so that in "{{{name}}" the pair starting at the second
      // brace is still found; the first brace is then copied as plain text.
      at = text.find("{{", at + 1);
      continue;
    }
    out.append(text, last, at - last);
    const auto found = values.find(std::string(text.substr(name_at, name_end - name_at)));
    if (found != values.end() && found->second) out += textOf(*found->second);
    else out.append(text, at, i + 2 - at);
    // The search resumes in the template after the closing braces, not in the output, so braces
    // inside an inserted value are shown literally and not filled in turn.
    last = i + 2;
    at = text.find("{{", last);
  }
  out.append(text, last, std::string_view::npos);
  return out;
}

// An unknown key is shown as the key itself. Only the exact code "ar" selects Arabic, and anything
// else gets English, so a locale such as "ar_EG" must first be cut down by languageOfLocale.
std::string kitText(std::string_view language, std::string_view key, const TextValues& values) {
  const auto& idx = index();
  std::string text(key);
  if (const auto it = idx.find(key); it != idx.end()) text = language == "ar" ? it->second->arabic : it->second->english;
  return interpolate(text, values);
}

// Keeps what stands before the first separator, in lower case: "ar_EG.UTF-8" gives "ar". An empty
// locale, or one that starts with a separator, gives "en".
std::string languageOfLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code.empty()) return "en";
  // Old or alternative codes are replaced by the ones in use, so "iw_IL" gives "he". The lookup is
  // done once, so a replacement must not itself be a key here.
  static const std::map<std::string, std::string> deprecated = {
      {"iw", "he"}, {"in", "id"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"}, {"no", "nb"},
      {"sh", "sr"}};
  if (const auto it = deprecated.find(code); it != deprecated.end()) return it->second;
  return code;
}

// Isolates a figure so its sign and digits keep their order within Arabic text. Text that already
// holds an isolate character (U+2066 to U+2069) or a character of the Arabic block is returned
// unchanged: Arabic output of moneyShape is not wrapped a second time, and Arabic words are not
// forced left to right.
std::string dashFigure(std::string_view text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (const QChar c : s) {
    const ushort u = c.unicode();
    if ((u >= 0x2066 && u <= 0x2069) || (u >= 0x0600 && u <= 0x06FF)) return std::string(text);
  }
  return kLri + std::string(text) + kPdi;
}

// The first strongly directional character decides. Digits, spaces and punctuation are passed
// over, so "12 abc" is left to right and "2026" gives None.
TextDirection textDirectionOf(std::string_view text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (int i = 0; i < s.size(); ++i) {
    char32_t cp = s[i].unicode();
    // Characters beyond U+FFFF take two QChars. They are joined before the lookup, since half a
    // pair has no direction of its own, and the second half is skipped.
    if (s[i].isHighSurrogate() && i + 1 < s.size()) {
      cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
      ++i;
    }
    switch (QChar::direction(cp)) {
      case QChar::DirL: return TextDirection::LeftToRight;
      // Unicode gives Arabic letters a class of their own (DirAL), apart from that of Hebrew
      // (DirR); both must be listed for Arabic text to be recognised.
      case QChar::DirR:
      case QChar::DirAL: return TextDirection::RightToLeft;
      default: break;
    }
  }
  return TextDirection::None;
}

std::string KitFormats::figure(double value, int maxDecimals, int minDecimals) {
  std::string out = decimal(std::fabs(value), maxDecimals, minDecimals);
  // The sign is decided on the rounded text: -0.004 at two places shows only zeros and so gets no
  // minus.
  if (value < 0 && out.find_first_not_of("0.,") != std::string::npos) out = "-" + out;
  return out;
}

// A currency with no Arabic label here falls back to its code.
std::string KitFormats::currencyLabel() const {
  if (!arabic()) return currency;
  static const std::map<std::string, std::string> labels = {
      {"EGP", "ج.م"}, {"SAR", "ر.س"}, {"AED", "د.إ"}, {"KWD", "د.ك"},
      {"QAR", "ر.ق"}, {"BHD", "د.ب"}, {"OMR", "ر.ع"}, {"JOD", "د.أ"}};
  const auto it = labels.find(currency);
  return it == labels.end() ? currency : it->second;
}

// English reads sign, label, figure ("−EGP 1,234.50"); Arabic puts the label last, with sign and
// figure together inside the isolate so the minus can't drift to the other side. Of the signs, "-"
// is replaced by the true minus U+2212 and others pass as given.
std::string KitFormats::moneyShape(std::string_view figureText, std::string_view sign) const {
  const std::string s = sign == "-" ? kMinus : std::string(sign);
  if (arabic()) return kLri + s + std::string(figureText) + kPdi + " " + currencyLabel();
  return s + currencyLabel() + " " + std::string(figureText);
}

std::string KitFormats::money(std::optional<int64_t> piastres, int maxFractionDigits, bool plus) const {
  // An absent amount is shown as a dash, which keeps it distinct from a real zero.
  if (!piastres) return "\u2014";
  const double amount = static_cast<double>(*piastres) / 100.0;
  const double magnitude = std::fabs(amount);
  const int max = maxFractionDigits;
  // Two places are kept unless the caller allows fewer: 150000 piastres gives "1,500.00" with a
  // maximum of 2 and "1,500" with 0.
  const int min = std::min(max, 2);
  const std::string fig = figure(magnitude, max, min);
  // Zero when every digit shown is 0: an amount that rounds to nothing carries no sign.
  const bool zero = fig.find_first_not_of("0.,") == std::string::npos;
  const std::string sign = zero ? "" : (amount < 0 ? "-" : plus ? "+" : "");
  return moneyShape(fig, sign);
}

std::string KitFormats::number(int64_t value) const {
  // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating it
  // directly would overflow.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string out = group(std::to_string(magnitude));
  return value < 0 ? kMinus + out : out;
}

std::string KitFormats::percent(double ratio) const {
  const double pct = ratio * 100.0;
  std::string out = decimal(std::fabs(pct), 1, 0);
  // Comparing with "0" works because decimal was asked for no minimum places, which trims "0.0" to
  // "0": a ratio of -0.0004 shows as "0%". Raising that minimum would need another test for zero.
  if (pct < 0 && out != "0") out = kMinus + out;
  // In Arabic the sign is held to its figure by left-to-right marks, as the
  // program's formatter writes it: set among Arabic words it would otherwise
  // stand before the figure ("%25").
  if (arabic()) return out + "\u200E%\u200E";
  return out + "%";
}

std::string compactMagnitude(double magnitude, bool arabicWords) {
  // Both tables are indexed by `power`, which runs from 1 to 4, so a longer table also needs the
  // loop's bound raised. Past the last unit the figure simply grows: 10^15 gives "1,000T".
  static const char* kEnglish[] = {"", "K", "M", "B", "T"};
  static const char* kArabic[] = {"", "ألف", "مليون", "مليار", "ترليون"};
  auto round1 = [](double x) { return std::round(x * 10) / 10; };
  if (round1(magnitude) < 1000) return decimal(magnitude, 1, 0);
  // The word is chosen by the value after rounding: 999,950 is 1M, not 1000K.
  int power = 1;
  double scaled = magnitude / 1000;
  // Tests the value as it will be shown: 999,940 scales to 999.94 and stays "999.9K", while
  // 999,960 would round to 1000 and so moves up to "1M".
  while (power < 4 && round1(scaled) >= 1000) {
    scaled /= 1000;
    ++power;
  }
  const std::string fig = decimal(scaled, 1, 0);
  return arabicWords ? fig + " " + kArabic[power] : fig + kEnglish[power];
}

std::string KitFormats::numberCompact(int64_t value) const {
  const double magnitude = std::fabs(static_cast<double>(value));
  std::string out = compactMagnitude(magnitude, arabic());
  if (value < 0 && out != "0") out = kMinus + out;
  return out;
}

std::string KitFormats::moneyCompact(int64_t piastres) const {
  const double amount = static_cast<double>(piastres) / 100.0;
  // Asks for the Latin suffixes in Arabic too, since moneyShape puts this text inside a
  // left-to-right isolate: -150000000 piastres reads "−EGP 1.5M" in English and keeps "−1.5M"
  // before the label in Arabic.
  const std::string text = compactMagnitude(std::fabs(amount), false);
  const std::string sign = amount < 0 && text != "0" ? "-" : "";
  return moneyShape(text, sign);
}

}  // namespace palvo::kit

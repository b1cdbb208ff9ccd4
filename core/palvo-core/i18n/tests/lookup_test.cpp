// The lookup rules: locale choice, fallbacks, plural categories and counted keys,
// checked against the real tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "palvo/i18n/i18n.h"

namespace palvo::i18n {
namespace {

// value() throws when the table lacks the key, so a mistyped key fails the test. tr() would hand
// back the key instead and could hide the slip.
std::string ar_text(std::string_view key) { return std::string(ar(key).value()); }
std::string en_text(std::string_view key) { return std::string(en(key).value()); }

// The language part ends at the first '_' or '-' and must equal "ar" exactly, case included. So
// "ar_" with an empty region selects Arabic, while "ara" and "ar " do not.
TEST(I18nLookup, LocaleChoosesTheTableByItsLanguagePartOnly) {
  struct Case {
    std::string_view locale;
    bool arabic;
  };
  const Case cases[] = {
      {"ar", true},    {"ar_EG", true},  {"ar-EG", true},  {"ar_", true},
      {"AR", false},   {"Ar", false},    {"ara", false},   {"arabic", false},
      {"_ar", false},  {"-ar", false},   {"en", false},    {"en-US", false},
      {"fr", false},   {"", false},      {" ar", false},   {"ar ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale));
    EXPECT_EQ(selects_arabic(c.locale), c.arabic);
    // Checks that tr() follows the same choice, with a key whose two texts differ.
    EXPECT_EQ(tr(c.locale, "staff.clock_in"), c.arabic ? "سجّل حضور" : "Clock in");
  }
}

// tr() hands an unknown key back as its own text, so a miss shows up as the key itself. The empty
// locale is in the list because it selects English.
TEST(I18nLookup, UnknownKeyComesBackUnchangedInEitherLanguage) {
  for (std::string_view locale : {"ar", "en", ""}) {
    SCOPED_TRACE(std::string(locale));
    EXPECT_EQ(tr(locale, "no.such_key"), "no.such_key");
    EXPECT_EQ(tr(locale, ""), "");
    // Close misses: case, trailing blank, separator, a prefix of a real key.
    EXPECT_EQ(tr(locale, "Charge.title"), "Charge.title");
    EXPECT_EQ(tr(locale, "charge.title "), "charge.title ");
    EXPECT_EQ(tr(locale, "reservations.nobookings"), "reservations.nobookings");
    EXPECT_EQ(tr(locale, "reservations.no_bookings"), "reservations.no_bookings");
    EXPECT_EQ(tr(locale, "till.open"), "till.open");
    EXPECT_EQ(tr(locale, "order.addon"), "order.addon");
    EXPECT_EQ(tr(locale, "history.col.status"), "history.col.status");
    // The stored keys of this family write the form as ".one", with a dot, so the "_one" spelling
    // is a miss.
    EXPECT_EQ(tr(locale, "reconfigure.block.pending.sale_one"),
              "reconfigure.block.pending.sale_one");
    // At 200 bytes the key is over the 48 the tables can hold, so find() rejects it before
    // hashing, and the fallback must still return all of it.
    const std::string long_key(200, 'a');
    EXPECT_EQ(tr(locale, long_key), long_key);
  }
  // An empty result from tr() cannot tell a miss from an empty text, so the optional is checked
  // here. find() turns empty keys away explicitly, because a free slot has key size 0 and would
  // match one.
  EXPECT_FALSE(ar("").has_value());
  EXPECT_FALSE(en("").has_value());
}

// Keys are compared byte by byte with no folding of case, so neither an all-lower nor an all-upper
// spelling finds the row.
TEST(I18nLookup, CamelCaseKeysAreFoundOnlyAsStored) {
  EXPECT_EQ(tr("en", "reservations.noBookings"), "No active bookings");
  EXPECT_EQ(tr("ar", "reservations.noBookings"), "لا توجد حجوزات نشطة");
  EXPECT_TRUE(en("reservations.setStatus").has_value());
  EXPECT_FALSE(en("reservations.setstatus").has_value());
  EXPECT_FALSE(en("RESERVATIONS.NOBOOKINGS").has_value());
}

// When English lacks a key, tr() returns the key and not the Arabic text: the fallback runs from
// Arabic to English, not back.
TEST(I18nLookup, ArabicOnlyFormsAreNotInEnglish) {
  EXPECT_EQ(tr("en", "staff.err_checkin_too_early_two"), "staff.err_checkin_too_early_two");
  EXPECT_EQ(tr("ar", "staff.err_checkin_too_early_two"),
            "لسه بدري: الحضور لوردية {shift} بيفتح {opens_at}، قبلها بدقيقتين.");
  EXPECT_EQ(tr("en", "staff.months_two"), "staff.months_two");
  EXPECT_EQ(tr("ar", "staff.months_two"), "شهرين");
  EXPECT_EQ(tr("en", "deal.applies_times_two"), "deal.applies_times_two");
  EXPECT_EQ(tr("ar", "deal.applies_times_two"), "يُطبَّق مرتين");
}

// The locale is cut the same way as for the table choice, and the language must match in full and
// in lower case: "arc" is not "ar", and "f" is not "fa".
TEST(I18nLookup, IsRtl) {
  struct Case {
    std::string_view locale;
    bool rtl;
  };
  const Case cases[] = {
      {"ar", true},     {"fa", true},     {"he", true},     {"ur", true},
      {"ar_EG", true},  {"fa-IR", true},  {"he_IL", true},  {"ur-PK", true},
      {"AR", false},    {"iw", false},    {"arc", false},   {"en", false},
      {"en-US", false}, {"", false},      {"_ar", false},   {"f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale));
    EXPECT_EQ(is_rtl(c.locale), c.rtl);
  }
}

// Arabic goes by the magnitude. Exactly 0, 1 and 2 have categories of their own; beyond that the
// last two digits decide: 103 ends in 03 and is few, 111 ends in 11 and is many, 102 ends in 02
// and is other. The magnitude of kMin is 2^63, which no int64 can hold, so it has to be formed
// unsigned; it ends in 08, hence few, as kMax does with 07.
TEST(I18nLookup, PluralCategories) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string_view locale;
    std::int64_t count;
    std::string_view category;
  };
  const Case cases[] = {
      {"ar", 0, "zero"},     {"ar", 1, "one"},      {"ar", 2, "two"},
      {"ar", 3, "few"},      {"ar", 10, "few"},     {"ar", 11, "many"},
      {"ar", 99, "many"},    {"ar", 100, "other"},  {"ar", 101, "other"},
      {"ar", 102, "other"},  {"ar", 103, "few"},    {"ar", 111, "many"},
      {"ar", 200, "other"},  {"ar", -1, "one"},     {"ar", -2, "two"},
      {"ar", -3, "few"},     {"ar", -11, "many"},   {"ar", kMin, "few"},
      {"ar", kMax, "few"}, {"ar-EG", 5, "few"},
      {"en", 1, "one"},      {"en", -1, "one"},     {"en", 0, "other"},
      {"en", 2, "other"},    {"en", 21, "other"},   {"en", 101, "other"},
      {"en", kMin, "other"}, {"AR", 2, "other"},    {"", 1, "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.count));
    // A locale that does not select Arabic gets the English rule, so "AR" with 2 is other and not
    // two.
    EXPECT_EQ(plural_of(c.locale, c.count), c.category);
  }
}

// The category is appended to the key, so 2 in Arabic asks for combo.pick_n_two, and a missing
// form ends at the base text. The count picks the form but is not written into the text: {count}
// comes back unfilled.
TEST(I18nLookup, TrCountPicksTheFormOfTheLocalesOwnTable) {
  // Arabic has every form; English only the base and "_one".
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 2), ar_text("combo.pick_n_two"));
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 1), "اختر صنفًا واحدًا");
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 3), "اختر {count} أصناف");
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 10), "اختر {count} أصناف");
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 11), "اختر {count} صنفًا");
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 99), "اختر {count} صنفًا");
  // No "_zero" or "_other" form: the Arabic base text, not the English one.
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 0), "اختر {count} صنف");
  EXPECT_EQ(tr_count("ar", "combo.pick_n", 100), "اختر {count} صنف");
  EXPECT_EQ(tr_count("en", "combo.pick_n", 2), en_text("combo.pick_n"));
  EXPECT_EQ(tr_count("en", "combo.pick_n", 1), "Choose {count} item");
  EXPECT_EQ(tr_count("en", "combo.pick_n", 0), "Choose {count} items");
  // The sign is dropped before the category is chosen, so -1 takes the "_one" form.
  EXPECT_EQ(tr_count("en", "deal.applies_times", -1), "Applies once");
  EXPECT_EQ(tr_count("ar", "deal.applies_times", -3), "يُطبَّق {count} مرات");
  EXPECT_EQ(tr_count("ar", "deal.applies_times", 103), "يُطبَّق {count} مرات");
  EXPECT_EQ(tr_count("ar", "deal.applies_times", 111), "يُطبَّق {count} مرة");
  // A key without forms, and an unknown key, end at the plain lookup.
  EXPECT_EQ(tr_count("en", "queue.prep_minutes", 5), "{count} min");
  // The category is one, but no "_one" form of this key is stored, so the base text answers.
  EXPECT_EQ(tr_count("ar", "queue.prep_minutes", 1), "{count} د");
  EXPECT_EQ(tr_count("ar", "no.such_key", 2), "no.such_key");
  EXPECT_EQ(tr_count("ar", "", 2), "");
  // English never reaches an English "_few"/"_many" row by count, even when
  // the table has one.
  EXPECT_EQ(tr_count("en", "staff.n_open_shifts_week", 2),
            "{count} open shifts in the week of {week_start} — claim one in Shifts");
  EXPECT_EQ(tr_count("en", "staff.n_open_shifts_week", 1),
            "1 open shift in the week of {week_start} — claim it in Shifts");
  // A key so long that no form of it can exist.
  const std::string long_key(60, 'k');
  // The fallback must return the key as it was passed, without the "_two" that was tried.
  EXPECT_EQ(tr_count("ar", long_key, 2), long_key);
}

// The count arrives as text. Blanks around it, Unicode ones included, are dropped; then an
// optional single sign and ASCII digits that fit an int64 must make up the rest. Anything else
// falls back to the plain text of the key and is not an error.
TEST(I18nLookup, TrCountedReadsTheCountFromItsParameter) {
  // The cases keep views into this string, so it is declared before them and must not change while
  // they are in use.
  const std::string base_ar = ar_text("staff.pay_reason_late");
  const std::string base_en = en_text("staff.pay_reason_late");
  struct Case {
    std::string_view value;
    std::string_view arabic;  // expected Arabic text
  };
  const Case cases[] = {
      {"1", "تأخير دقيقة واحدة"},
      {" 1 ", "تأخير دقيقة واحدة"},
      {"\t\n2\r", "تأخير دقيقتين"},
      {"\u00a02\u3000", "تأخير دقيقتين"},       // no-break space, ideographic space
      {"\u2003\u20285\u202f\u205f", "تأخير {minutes} دقايق"},
      {"+5", "تأخير {minutes} دقايق"},
      {"-3", "تأخير {minutes} دقايق"},
      {"15", "تأخير {minutes} دقيقة"},
      {"-9223372036854775808", "تأخير {minutes} دقايق"},  // magnitude 2^63: few
      {"9223372036854775807", "تأخير {minutes} دقايق"},  // ...807: few
      // Not a whole number: the plain key.
      {"1.5", base_ar},
      {"+", base_ar},
      {"-", base_ar},
      {"", base_ar},
      {"   ", base_ar},
      {"++1", base_ar},
      {"+-1", base_ar},
      {"1 2", base_ar},
      {"1e1", base_ar},
      {"0x2", base_ar},
      {"\u0662", base_ar},  // Arabic-Indic two
      {"9223372036854775808", base_ar},
      {"-9223372036854775809", base_ar},
      {"99999999999999999999999", base_ar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    // "15" has magnitude 15 and takes the many form, "-3" has magnitude 3 and takes few. In both,
    // {minutes} stays in the text for the caller to fill.
    EXPECT_EQ(tr_counted("ar", "staff.pay_reason_late", {{"minutes", std::string(c.value)}}),
              c.arabic);
  }
  EXPECT_EQ(tr_counted("en", "staff.pay_reason_late", {{"minutes", " 1 "}}), "Late by 1 minute");
  EXPECT_EQ(tr_counted("en", "staff.pay_reason_late", {{"minutes", "2"}}), base_en);
  EXPECT_EQ(tr_counted("ar", "staff.pay_reason_late", {}), base_ar);
  // Parameter names match by exact case, and "count" is not the parameter this key counts by, so
  // neither entry is used.
  EXPECT_EQ(tr_counted("ar", "staff.pay_reason_late", {{"Minutes", "1"}, {"count", "1"}}),
            base_ar);
}

// Which parameter holds the count depends on the key, so a new counted key needs a row here with
// the name it counts by.
TEST(I18nLookup, EachCountedKeyUsesItsOwnParameter) {
  struct Case {
    std::string_view key;
    std::string_view param;
  };
  const Case cases[] = {
      {"staff.n_open_shifts_week", "count"}, {"staff.wrong_code_tries_left", "attempts"},
      {"staff.pay_reason_late", "minutes"},  {"staff.err_checkin_too_early", "minutes"},
      {"combo.pick_n", "count"},             {"combo.pick_up_to", "count"},
      {"deal.applies_times", "count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    const std::string two = std::string(c.key) + "_two";
    // The value "2" makes Arabic ask for the "_two" form. ar_text() throws if that form is
    // missing, so a listed key must have one.
    EXPECT_EQ(tr_counted("ar", c.key, {{std::string(c.param), "2"}}), ar_text(two));
    // The count under another name is ignored.
    const std::string other = c.param == "count" ? "minutes" : "count";
    // With the count only under a wrong name there is no count at all, and the base text comes
    // back, as for an empty parameter list.
    EXPECT_EQ(tr_counted("ar", c.key, {{other, "2"}}), ar_text(c.key));
  }
  EXPECT_EQ(tr_counted("ar", "combo.pick_up_to", {{"count", "2"}}), "اختر حتى صنفين");
  EXPECT_EQ(tr_counted("en", "combo.pick_up_to", {{"count", "2"}}), "Choose up to {count} items");
  EXPECT_EQ(tr_counted("en", "staff.wrong_code_tries_left", {{"attempts", "1"}}),
            "Wrong code · 1 try left");
}

TEST(I18nLookup, TrCountedIgnoresParametersOfOtherKeys) {
  // queue.prep_minutes has no forms; combo.pick_n_one is a form, not a counted key.
  EXPECT_EQ(tr_counted("en", "queue.prep_minutes", {{"count", "1"}}), "{count} min");
  // 5 would be few in Arabic, but a key that is already a form keeps its own text.
  EXPECT_EQ(tr_counted("ar", "combo.pick_n_two", {{"count", "5"}}), "اختر صنفين");
  EXPECT_EQ(tr_counted("ar", "no.such_key", {{"count", "2"}}), "no.such_key");
}

// Lookups do not fill placeholders in. The last pair uses {name_en} in one language and {name_ar}
// in the other, so a caller that fills them has to be ready for both names.
TEST(I18nLookup, PlaceholdersComeBackAsStored) {
  EXPECT_EQ(tr("en", "history.found_count"), "{count} found");
  EXPECT_EQ(tr("ar", "history.found_count"), "عدد النتائج: {count}");
  EXPECT_EQ(tr("en", "staff.n_holiday_undecided"),
            "Public holiday {name_en} on {date} isn't decided yet");
  EXPECT_EQ(tr("ar", "staff.n_holiday_undecided"),
            "العطلة الرسمية {name_ar} يوم {date} لسه ما اتقررتش");
}

}  // namespace
}  // namespace palvo::i18n

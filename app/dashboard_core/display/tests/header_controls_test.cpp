/*
 * Drives the three header models as QML would, by getters and invokable calls, and checks both
 * what they show and what reaches the scope, the preferences and the locale sink. Signal spies
 * confirm that QML is told to read again.
 */
#include "palvo/app/display/header_controls.h"
#include "fixture.h"

#include <QSignalSpy>

namespace palvo::app {
namespace {

using HeaderControlsTest = testing::DisplayFixture;

TEST_F(HeaderControlsTest, PeriodPickerShowsAndWritesTheScope) {
  // Set before the picker exists, since its constructor subscribes to the period range, which
  // depends on the zone.
  zone = "Africa/Cairo";
  PeriodPickerModel picker(container);
  const QVariantList options = picker.options();
  ASSERT_EQ(options.size(), 5);
  EXPECT_EQ(options[0].toMap()["value"].toString(), "today");
  EXPECT_EQ(options[2].toMap()["label"].toString(), QString::fromUtf8("آخر 7 أيام"));
  EXPECT_EQ(picker.selected(), "last30Days");
  EXPECT_EQ(picker.today(), QDate(2026, 3, 5));
  EXPECT_EQ(picker.first_day(), QDate(2026, 2, 4));
  EXPECT_EQ(picker.last_day(), QDate(2026, 3, 5));

  QSignalSpy changed(&picker, &PeriodPickerModel::changed);
  picker.chooseOption("yesterday");
  EXPECT_EQ(picker.selected(), "yesterday");
  EXPECT_EQ(picker.first_day(), QDate(2026, 3, 4));
  // A lower bound, because the scope and range listeners can each emit for one choice.
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(prefs->values["palvo.scope.preset"], "yesterday");
  // An unknown wire text must leave the earlier choice in place.
  picker.chooseOption("fortnight");
  EXPECT_EQ(picker.selected(), "yesterday");

  picker.chooseDays(QDate(2026, 2, 10), QDate(2026, 2, 12));
  EXPECT_EQ(picker.selected(), "custom");
  // Cairo is two hours ahead of UTC in February, so its midnight on the 10th is 22:00Z on the 9th.
  // Reading the days back below must undo that shift.
  EXPECT_EQ(container.read(periodRangeProvider), (PeriodRange{"2026-02-09T22:00:00.000Z", "2026-02-12T21:59:59.999Z"}));
  EXPECT_EQ(picker.first_day(), QDate(2026, 2, 10));
  EXPECT_EQ(picker.last_day(), QDate(2026, 2, 12));
}

TEST_F(HeaderControlsTest, LanguageToggleTargetsTheOtherLanguage) {
  std::vector<std::string> sunk;
  container.override_value(localeSinkProvider, LocaleSink([&sunk](const std::string& l) { sunk.push_back(l); }));
  LanguageToggleModel toggle(container);
  // The fixture starts in Arabic, so the glyph offers English.
  EXPECT_EQ(toggle.glyph(), "EN");
  EXPECT_EQ(toggle.tooltip(), QString::fromUtf8("تغيير اللغة"));
  toggle.press();
  EXPECT_EQ(toggle.glyph(), QString::fromUtf8("ع"));
  EXPECT_EQ(toggle.tooltip(), "Switch language");
  // One press reaches the sink exactly once, with the new language.
  EXPECT_EQ(sunk, std::vector<std::string>{"en"});
  EXPECT_EQ(prefs->values["palvo.lang"], "en");
}

}  // namespace
}  // namespace palvo::app

namespace palvo::app {
namespace {

TEST_F(HeaderControlsTest, I18nModelForQml) {
  I18nModel i18n(container);
  EXPECT_TRUE(i18n.is_rtl());
  // Arabic has a wording of its own for zero, which shows that a count of 0 reaches the plural
  // choice.
  EXPECT_EQ(i18n.t("nav.showMoreCount", QString(), {}, 0), QString::fromUtf8("لا مزيد"));
  EXPECT_EQ(i18n.t("shell.offlineBanner", QString(), {{"time", "09:30"}}),
            QString::fromUtf8("أنت غير متصل بالإنترنت. تُعرض بيانات محفوظة في 09:30، وقد لا تكون محدّثة."));
  // An unknown key uses the default text, its placeholders are still filled, and the double 3.0 is
  // written without decimals.
  EXPECT_EQ(i18n.t("no.such", "Fallback {{n}}", {{"n", 3.0}}), "Fallback 3");
  QSignalSpy changed(&i18n, &I18nModel::changed);
  container.notifier(localeProvider).set("en");
  // Exactly one signal, although both the language and the text direction changed: the model has a
  // single subscription, to the translator.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(i18n.is_rtl());
  EXPECT_EQ(i18n.t("nav.showMoreCount", QString(), {}, 4), "4 more");
}

}  // namespace
}  // namespace palvo::app

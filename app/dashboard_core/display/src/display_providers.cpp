/*
 * Wires the providers behind everything displayed: time zone, language and unit words feed one
 * formatter, scope and zone give one period, and the exporter takes the formatter, the translator
 * and the boot gateways. Dependencies are taken with watch, so a change of language, zone or scope
 * reaches what was built from it. The time rules have no default and must be overridden before a
 * formatter or period is read.
 */
#include "palvo/app/display/display_providers.h"

#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"

namespace palvo::app {

// The result holds a pointer to the clock, so the clock must outlive every formatter and exporter
// built with it. The time is read anew on each call.
DashFormat::NowFn now_of(const Clock& clock) {
  const Clock* c = &clock;
  return [c] { return from_unix_ms(c->now_ms()); };
}

// Empty without a container, and also when building the formatter or asking it for the day throws
// a standard exception.
std::string business_today(Container* container) {
  if (container == nullptr) return {};
  try {
    return container->read(formatProvider).today();
  } catch (const std::exception&) {
    return {};
  }
}

Provider<std::shared_ptr<const ZoneRules>> zoneRulesProvider(
    "zoneRulesProvider",
    Provider<std::shared_ptr<const ZoneRules>>::must_override("zoneRulesProvider must be overridden at boot"));

Provider<std::string> businessTimeZoneProvider("businessTimeZoneProvider",
                                               [](Ref& ref) { return ref.watch(activeTimezoneProvider); });

Provider<DashFormat> formatProvider("formatProvider", [](Ref& ref) {
  // Units are named by the translation tables' "units." words, the words the
  // menu's and the stock dialogs' unit choices show.
  std::shared_ptr<Words> words = ref.watch(wordsProvider);
  // The lambda shares ownership of the words, so the formatter can outlive this build. A code with
  // no entry gives an empty text, not the key.
  DashFormat::UnitWords unit_words = [words](const std::string& code) -> std::string {
    const std::string key = "units." + code;
    return words && words->exists(key) ? words->text(key, code) : std::string();
  };
  return DashFormat(ref.watch(zoneRulesProvider), ref.watch(localeProvider), ref.watch(businessTimeZoneProvider), "EGP",
                    now_of(ref.clock()))
      .with_unit_words(std::move(unit_words));
});

Provider<PeriodRange> periodRangeProvider("periodRangeProvider", [](Ref& ref) {
  const ScopeState scope = ref.watch(scopeProvider);
  const std::string zone = ref.watch(businessTimeZoneProvider);
  auto rules = ref.watch(zoneRulesProvider);
  // A preset text that is not recognised also counts as the last 30 days.
  const auto preset = preset_from_wire(scope.preset).value_or(ScopePreset::Last30Days);
  // Stored custom bounds are passed on as they stand; neither clock nor zone moves them.
  if (preset == ScopePreset::Custom && scope.custom) return PeriodRange{scope.custom->first, scope.custom->second};
  const ScopePreset effective = preset == ScopePreset::Custom ? ScopePreset::Last30Days : preset;
  return range_for_preset(*rules, effective, zone, from_unix_ms(ref.clock().now_ms()));
});

Provider<std::shared_ptr<DashExporter>> exporterProvider("exporterProvider", [](Ref& ref) {
  return std::make_shared<DashExporter>(ref.watch(exportGatewayProvider), ref.watch(fileGatewayProvider),
                                        ref.watch(formatProvider), ref.watch(tProvider), now_of(ref.clock()));
});

}  // namespace palvo::app

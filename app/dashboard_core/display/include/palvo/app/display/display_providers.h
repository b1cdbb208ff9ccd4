#pragma once
// The display services as providers of the one container: the time rules,
// the formatter, the period of the scope and the exporter. Each is rebuilt
// when what it watches changes.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/period.h"
#include "palvo/app/state/container.h"

#include <memory>
#include <string>

namespace palvo::app {

// The native time rules: boot installs those of the native core.
extern Provider<std::shared_ptr<const ZoneRules>> zoneRulesProvider;
// The business time zone the formatter and the periods use: the scope's
// active time zone (tests override it).
extern Provider<std::string> businessTimeZoneProvider;
// The formatter in the current language and business time zone, with the container's clock, currency "EGP".
extern Provider<DashFormat> formatProvider;
// The scope's period: the custom range, or the preset's range now (last 30 days for a custom preset without range).
extern Provider<PeriodRange> periodRangeProvider;
extern Provider<std::shared_ptr<DashExporter>> exporterProvider;

// The instant source of a clock, for DashFormat and the exporter.
DashFormat::NowFn now_of(const Clock& clock);

// The business day today ("YYYY-MM-DD" in the business time zone, by the
// container's clock); "" without a container or time rules (a test that
// installs none).
std::string business_today(Container* container);

}  // namespace palvo::app

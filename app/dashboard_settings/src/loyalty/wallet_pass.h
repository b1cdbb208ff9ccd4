#pragma once
// What the wallet pass dialog shows of the service's answers about a
// member's pass: the stored pass and the report of a push. Pure functions.

#include "palvo/api/loyalty_api.h"

#include <QString>
#include <QVariantMap>

namespace palvo::app::settings {

// JSON written for people: two spaces a level, one member or item a line.
QString indented_json(const Json& value);
// What the wallet pass dialog shows of the stored pass and of a push's report.
QVariantMap wallet_dump_map(const api::GoogleObjectDump& dump);
QVariantMap wallet_report_map(const api::GoogleRefreshReport& report);

}  // namespace palvo::app::settings

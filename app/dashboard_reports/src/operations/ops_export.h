#pragma once
// The operations report's export: the open tab's rows read anew (up to 1000,
// in the service's order) and laid out as sheets with a totals row.

#include "palvo/api/dashboard_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/state/future.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app::reports {

inline constexpr int64_t kOpsExportLimit = 1000;

struct OpsExportScope {
  std::string language;
  std::string branch_id;  // or the every-branch id
  std::string org_id;     // empty without an organisation
  DateTime from, to;
};

// "items" gives the items and the add-ons sheets, "tellers" and "waiters" their
// sheet, anything else the branches sheet. Any failed read fails the whole.
Future<std::vector<ExcelSheet>> ops_export_sheets(std::shared_ptr<api::DashboardApi> api, const OpsExportScope& scope,
                                                  const std::string& tab,
                                                  std::function<std::string(const std::string&, const Json&)> text);

}  // namespace palvo::app::reports

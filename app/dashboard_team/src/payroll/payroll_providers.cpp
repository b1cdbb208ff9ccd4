// The payroll page's reads: the current month, the older slips, the advances, the expenses and the
// pay lines.

#include "payroll_page_model.h"
#include "payroll_helpers.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace palvo::app::team {

// The key is not read, so the request is the same whatever key the page asks with. The permission
// test comes before the cache, the watch and the call, so a refused read ends as a failed future
// and sends no request.
FutureFamily<PayrollKey, api::CurrentPayroll> payrollCurrentProvider(
    "payrollCurrentProvider", [](Ref& ref, const PayrollKey& /*key*/) {
      if (auto no = refused_read(ref, "hr.payroll.read")) return Future<api::CurrentPayroll>::failed(*no);
      web_cache(ref);
      // The epoch is watched for this path, while the api provider below is only read, so the
      // path's epoch is the dependency this read declares.
      ref.watch(realtimeEpochProvider, std::string("/staff/payroll/current"));
      return ref.read(apiProvider)->staff().current();
    });

FutureFamily<PayrollKey, payroll::OlderSlips> payrollOlderSlipsProvider(
    "payrollOlderSlipsProvider", [](Ref& ref, const PayrollKey& k) -> Future<payroll::OlderSlips> {
      web_cache(ref);
      // The item carries both the kind of slip and the period's id. "draft:p7" gives draft = true
      // and id "p7", watched at "/staff/payroll/periods/p7/preview".
      const std::string& key = k.item;
      const bool draft = key.rfind("draft:", 0) == 0;
      // With no colon, find() gives npos, and npos + 1 wraps to 0, so the whole item is taken as
      // the id: "p7" stays "p7" and reads the payslips.
      const std::string id = key.substr(key.find(':') + 1);
      ref.watch(realtimeEpochProvider,
                "/staff/payroll/periods/" + id + (draft ? std::string("/preview") : std::string("/payslips")));
      auto api = ref.read(apiProvider);
      // The two calls return lists of different types. Each is wrapped in payroll::OlderSlips, so
      // the family has one value type and a reader must ask which list it holds.
      if (draft)
        return api->staff().preview_period(id).then(
            [](const std::vector<api::ComputedPayslip>& v) { return payroll::OlderSlips(v); });
      return api->staff().list_payslips(id).then([](const std::vector<api::Payslip>& v) { return payroll::OlderSlips(v); });
    });

FutureFamily<PayrollKey, std::vector<api::SalaryAdvance>> payrollAdvancesProvider(
    "payrollAdvancesProvider", [](Ref& ref, const PayrollKey& /*key*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/payroll/advances"));
      return ref.read(apiProvider)->staff().list_advances();
    });

FutureFamily<PayrollKey, std::vector<api::ExpenseAdvance>> payrollExpensesProvider(
    "payrollExpensesProvider", [](Ref& ref, const PayrollKey& key) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/expense-advances"));
      // An empty item goes out as nullopt, not as an empty string, so the call can tell "no item
      // given" from a real one.
      return ref.read(apiProvider)->staff().list_expense_advances(
          key.item.empty() ? std::nullopt : std::optional<std::string>(key.item));
    });

FutureFamily<PayrollKey, std::vector<api::Adjustment>> payrollAdjustmentsProvider(
    "payrollAdjustmentsProvider", [](Ref& ref, const PayrollKey& /*key*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/adjustments"));
      return ref.read(apiProvider)->staff().list_adjustments();
    });

}  // namespace palvo::app::team

/*
 * Exports a tab of the operations report to a file, follows the user's access list, and starts a
 * tab's reads early. An export gathers the period, language, branch and organisation into a scope,
 * asks ops_export_sheets for the sheets, and hands them to run_report_export once they arrive. The
 * set of busy tabs joins the export to the state its button shows. Warming works apart from this:
 * it subscribes to the providers under keys that must equal those the tabs build.
 */
#include "operations/export_model.h"

#include "financial/fin_export.h"
#include "operations/ops_data.h"
#include "operations/ops_export.h"
#include "operations/tables_model.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "shared/report_export.h"
#include "shared/report_helpers.h"
#include "shared/report_notices.h"

namespace palvo::app::reports {

OpsExportModel::OpsExportModel(QObject* parent) : ScreenModel(parent) { use_failure_words(ops_error_text); }

void OpsExportModel::exportTab(const QString& tab_name, bool csv) {
  const std::string tab = tab_name.toStdString();
  // A tab's workbook under way holds its button busy; a CSV file has no such guard.
  if ((!csv && busy_tabs_.count(tab) > 0) || !container() || !canExport(tab_name)) return;
  OpsExportScope scope;
  std::string note;
  try {
    // The period is checked before busy(true), so a bad one is told to the user and returns
    // without leaving the button busy.
    const PeriodRange range = container()->read(periodRangeProvider);
    const auto from = parse_iso_date_time(range.from);
    const auto to = parse_iso_date_time(range.to);
    if (!from || !to)
      throw ApiException(0, std::string("bad_period"),
                         "The period " + range.from + " to " + range.to + " is not a date range.");
    scope.from = *from;
    scope.to = *to;
    // A key that text() gives back unchanged counts as having no words, so the first function
    // answers whether words exist.
    const ReportWords words{[this](const std::string& k) { return text(k) != k; },
                            [this](const std::string& k) { return text(k); }};
    note = period_preset_label(words, container()->read(scopeProvider).preset);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  scope.language = lang();
  scope.branch_id = branch().empty() ? std::string(kAllBranches) : branch();
  scope.org_id = org();
  // Only a workbook holds the button busy, from the read to the file.
  std::function<void(bool)> busy;
  // For a CSV file busy stays an empty function, which is why the callback tests it before each
  // call.
  if (!csv) {
    busy = [this, tab](bool on) {
      if (on)
        busy_tabs_.insert(tab);
      else
        busy_tabs_.erase(tab);
      emit exportingChanged();
    };
    busy(true);
  }
  auto words = [this](const std::string& key, const Json& args) { return text(key, args); };
  ops_export_sheets(api_with_headers(container()->read(transportProvider)), scope, tab, words)
      .on_complete([this, g = guard(), tab, csv, note, busy](const Future<std::vector<ExcelSheet>>& f) {
        // The read can end after the model is gone. The busy function holds this model too, so the
        // guard must be asked before it is called.
        if (!g.alive()) return;
        if (f.has_error()) {
          if (busy) busy(false);
          // The general notice is the fallback for a failure that tell_export_failure did not tell
          // itself.
          if (!tell_export_failure(*this, f.error())) notify_error(f.error());
          return;
        }
        ExcelConfig config;
        config.file_base_name = safe_file_name("Palvo-Analytics-" + tab);
        if (!csv) config.subtitle = note;
        config.sheets = f.get();
        // The export itself holds the button busy while it runs (not for nothing to export).
        if (busy) busy(false);
        run_report_export(*this, std::move(config), csv, busy);
      });
}

void OpsExportModel::attached_once(Container& container) {
  keep(container.listen(
      authzProvider,
      guarded([this](const Authz& a) {
        // loaded() is asked first, so a loaded list reads as ready even when an error stands
        // beside it; the error text is filled in either way.
        access_ = a.loaded() ? "ready" : a.error() ? "error" : "loading";
        access_error_ = a.error() ? error_text(a.error()) : QString();
        emit accessChanged();
      }),
      true));
}

void OpsExportModel::retryAccess() {
  if (attached()) (void)container()->notifier(authzProvider).refresh();
}

void OpsExportModel::warmTab(const QString& tab_name) {
  if (!container() || org().empty()) return;
  const std::string tab = tab_name.toStdString();
  const PeriodRange range = container()->read(periodRangeProvider);
  // The branches tab is keyed by the organisation, the others by the branch, with the every-branch
  // id standing in for an empty one.
  const std::string id = tab == "branches" ? org() : branch().empty() ? std::string(kAllBranches) : branch();
  const std::string key = range.from + "\n" + id + "\n" + range.to;
  // The callback does nothing: the subscription itself is what is wanted.
  const auto none = [](const auto&) {};
  warm_.clear();
  if (tab == "overview") {
    const auto excluded = container()->read(excludedItemsProvider, org());
    warm_.push_back(container()->listen(opsSalesProvider, ops_sales_key(range.from, id, range.to, excluded), none));
  } else if (tab == "items") {
    warm_.push_back(container()->listen(opsItemsProvider, key, none));
    warm_.push_back(container()->listen(opsAddonsProvider, key, none));
  } else if (tab == "tellers") {
    warm_.push_back(container()->listen(opsTellersProvider, key, none));
  } else if (tab == "waiters") {
    warm_.push_back(container()->listen(opsWaitersProvider, key, none));
  } else if (tab == "branches") {
    warm_.push_back(container()->listen(opsBranchesProvider, key, none));
  } else {
    // The tables: the metrics query (asked on the reports' right), and with a
    // branch the floor's tables.
    if (!can("reports.read")) return;
    // This key has its own order (branch, from, language, to) and keeps an empty branch as it is,
    // unlike the shared key above.
    warm_.push_back(container()->listen(opsTablesProvider, branch() + "\n" + range.from + "\n" + lang() + "\n" + range.to, none));
    if (!branch().empty() && can("floor.layout.read") && can("tickets.read"))
      warm_.push_back(container()->listen(opsFloorTablesProvider, branch(), none));
  }
}

}  // namespace palvo::app::reports

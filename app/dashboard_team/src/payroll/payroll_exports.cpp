// The payroll exports: the shown month as a CSV file and the pay lists as a workbook.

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
#include "palvo/app/scaffold/export_run.h"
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

// Exports the shown payroll month in two ways. The CSV is requested from the API by period id and
// then handed to the file gateway, with a notice at whichever step fails. The workbook is built
// locally: lists_config splits the shown rows into pay lists and describes one sheet for each, and
// exportLists runs the exporter on that description. Both need a shown period and a container.
// Only the workbook export uses exporting_, which blocks a second run until the first one ends.
void PayrollPageModel::exportCsv() {
  if (!shown_.period || container() == nullptr) return;
  // The id and file name are copied now, so the file keeps the name of the month that was asked
  // for even if shown_ changes before the answer arrives.
  const std::string id = shown_.period->id;
  const std::string name = payroll::safe_file_name("payroll-" + shown_.period->start_date + ".csv", "payroll.csv");
  std::shared_ptr<FileGateway> files;
  // The gateway is fetched before the request, so a failure here is reported and no CSV is asked
  // for.
  try {
    files = container()->read(fileGatewayProvider);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  // The answer may arrive after the page is gone, so the guard is tested before this is used. The
  // shared pointer keeps the gateway alive until then.
  api().staff().export_period_csv(id).on_complete([this, g = guard(), files, name](const Future<std::string>& f) {
    if (!g.alive()) return;
    if (f.has_error()) {
      notify(NoticeKind::Error, q(team_error_text(f.error(), container())));
      return;
    }
    // Saving is asynchronous too and needs its own guard test. Only an error is reported; an empty
    // optional passes silently.
    save_text(*files, f.get(), name).on_complete([this, g](const Future<std::optional<std::string>>& saved) {
      if (g.alive() && saved.has_error()) notify_error(saved.error());
    });
  });
}

std::string PayrollPageModel::paid_text(const std::optional<std::string>& paid_method) const {
  if (!paid_method) return text("kelmo.unpaid");
  return text("kelmo.paidBy", Json::object().add("method", code_text("kelmo.pay_", *paid_method)));
}

// Builds the workbook description from the shown rows and people_. Some column callbacks capture
// this, so the page must still exist whenever they are run.
ExcelConfig PayrollPageModel::lists_config() const {
  const payroll::PayLists lists = payroll::pay_lists(shown_.rows, people_);
  const std::string subtitle =
      shown_.period ? date_text(shown_.period->start_date) + " → " + date_text(shown_.period->end_date) : "";
  ExcelConfig config;
  config.file_base_name = "Palvo-Payroll-Transfers";
  // Holds translation keys for one sheet and a pointer to its rows. A null account means the sheet
  // has no account column, as for cash. The pointers refer to the local lists, which outlives the
  // loop.
  struct Sheet {
    const char* name;
    const char* title;
    const char* account;
    const std::vector<payroll::PayListRow>* rows;
  };
  const Sheet sheets[] = {{"kelmo.pay_bank", "kelmo.bankList", "kelmo.iban", &lists.bank},
                          {"kelmo.pay_wallet", "kelmo.walletList", "kelmo.walletNumber", &lists.wallet},
                          {"kelmo.pay_cash", "kelmo.cashList", nullptr, &lists.cash},
                          {"kelmo.payOther", "kelmo.otherList", "kelmo.payMethod", &lists.other}};
  for (const auto& s : sheets) {
    // The "other" list only when someone is on it.
    if (s.rows == &lists.other && lists.other.empty()) continue;
    std::vector<ExcelColumn<payroll::PayListRow>> cols;
    cols.push_back({text("staff.name"), [](const payroll::PayListRow& r) { return LooseValue(r.name); },
                    ExcelColumnType::Text, 26, false});
    // The sheet is recognised by the address of its rows. Its extra column shows each person's pay
    // method, since the list can mix several.
    if (s.rows == &lists.other) {
      cols.push_back({text(s.account), [this](const payroll::PayListRow& r) {
                        return LooseValue(code_text("kelmo.pay_", r.method));
                      },
                      ExcelColumnType::Text, 30, false});
    } else if (s.account) {
      cols.push_back({text(s.account), [](const payroll::PayListRow& r) { return LooseValue(r.account); },
                      ExcelColumnType::Text, 30, false});
    }
    cols.push_back({text("kelmo.net"), [](const payroll::PayListRow& r) { return LooseValue(static_cast<double>(r.net_piastres)); },
                    ExcelColumnType::Money, 16, true});
    // Whoever is paid already says so, and how: a list read to make the
    // transfers never invites a second payment.
    cols.push_back({text("kelmo.paid"), [this](const payroll::PayListRow& r) { return LooseValue(paid_text(r.paid_method)); },
                    ExcelColumnType::Text, 24, false});
    // Bank, wallet and cash sheets are added even when they have no rows, so the number of sheets
    // says nothing about whether there is anything to export.
    config.sheets.push_back(ExcelSheet::of(text(s.name), text(s.title), cols, *s.rows, {}, true, subtitle));
  }
  // The organisation's own logo heads the sheets when its brand is already read.
  if (container() != nullptr && !org().empty()) {
    const auto& brand = container()->read(publicBrandProvider, org());
    // The first test asks whether the read has a value, the second whether that value holds a
    // brand. If either fails, the export goes on without a logo.
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  return config;
}

void PayrollPageModel::exportLists() {
  if (exporting_ || !shown_.period || container() == nullptr) return;
  const ExcelConfig config = lists_config();
  // Counts rows because empty sheets are present: three sheets with 0 rows each still mean there
  // is nothing to export.
  const bool nothing = std::all_of(config.sheets.begin(), config.sheets.end(),
                                   [](const ExcelSheet& s) { return s.row_count() == 0; });
  if (nothing) {
    notify(NoticeKind::Error, qtext("excel.nothingToExport"));
    return;
  }
  const auto tools = export_tools(*container(), [this](const std::exception_ptr& e) { notify_error(e); });
  if (!tools) return;
  // Set only after the early returns, so none of them can leave the page marked as busy. It must
  // also precede the start of the export, or a run that ended at once would clear the flag before
  // it was set.
  exporting_ = true;
  emit exportingChanged();
  ExportEnd end = busy_export_end(tools->t, [this] {
    exporting_ = false;
    emit exportingChanged();
  });
  end.nothing = NoticeKind::Success;
  when_export_ends(tools->exporter->export_to_excel(config), tools->t, std::move(end));
}

}  // namespace palvo::app::team

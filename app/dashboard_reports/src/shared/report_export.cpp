/*
 * Runs a report's export from the request to its notice. run_report_export collects the exporter
 * and translator, refuses an empty workbook, then takes either the CSV path, which handles the
 * outcome itself, or the Excel path, which passes it to the busy notice. Both can finish after the
 * page has closed, so the notices are held by shared pointer and the page is watched through its
 * guard.
 */
#include "shared/report_export.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/utf8.h"
#include "shared/report_notices.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/scaffold/export_run.h"

#include <algorithm>
#include <optional>

namespace palvo::app::reports {

// Excel accepts at most 31 characters in a sheet name.
std::string report_sheet_name(std::string_view title) {
  return std::string(utf8::cut(title, 31));
}

bool tell_export_failure(ScreenModel& screen, const std::exception_ptr& error) {
  const auto sink = report_notices_for(&screen, screen.container());
  if (sink) sink->keep(NoticeKind::Error, screen.error_text(error));
  return sink != nullptr;
}

void run_report_export(ScreenModel& screen, ExcelConfig config, bool csv, std::function<void(bool)> busy) {
  Container* c = screen.container();
  if (c == nullptr) return;
  const auto sink = report_notices_for(&screen, c);
  // Holds its own reference to the notices, so a message can still be kept when the export ends
  // later.
  const auto say = [sink](NoticeKind kind, const std::string& text) {
    if (sink) sink->keep(kind, QString::fromStdString(text));
  };
  const auto tools = export_tools(*c, [sink, &screen](const std::exception_ptr& error) {
    if (sink) sink->keep(NoticeKind::Error, screen.error_text(error));
  });
  // Leaves before the busy flag is raised, so a page without export tools is not left looking
  // busy.
  if (!tools) return;
  const std::shared_ptr<DashExporter> exporter = tools->exporter;
  const std::optional<Translator> t = tools->t;
  // all_of is true for an empty list, so a workbook without sheets counts as having nothing too. A
  // CSV with no rows still goes to the exporter.
  const bool nothing =
      std::all_of(config.sheets.begin(), config.sheets.end(), [](const ExcelSheet& s) { return s.row_count() == 0; });
  if (!csv && nothing) {
    say(NoticeKind::Error, ExportOutcome{}.message(*t).value_or(""));
    return;
  }
  const Liveness page = screen.guard();
  const auto set_busy = [busy, page](bool on) {
    if (busy && page.alive()) busy(on);
  };

  if (csv) {
    // Raised before the call, so that an export ending at once still clears the flag last.
    set_busy(true);
    exporter->export_to_csv(config).on_complete(
        [&screen, page, t, say, set_busy](const Future<ExportOutcome>& done) {
          set_busy(false);
          // `screen` is captured by reference and must not be touched below unless the page is
          // alive; set_busy above makes the same test itself.
          if (!page.alive()) return;
          if (done.has_error()) {
            say(NoticeKind::Error, screen.error_text(done.error()).toStdString());
            return;
          }
          const ExportOutcome& o = done.get();
          if (o.kind == ExportOutcome::Kind::Failed && o.error) {
            say(NoticeKind::Error, screen.error_text(o.error).toStdString());
          } else if (const auto message = o.message(*t)) {
            say(o.kind == ExportOutcome::Kind::Done ? NoticeKind::Success : NoticeKind::Error, *message);
          }
        });
    return;
  }

  if (!screen.org().empty()) {
    // Uses the brand only if its value is already there: the export does not wait for it and goes
    // out without a logo otherwise.
    const auto& brand = c->read(publicBrandProvider, screen.org());
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  // The outcome goes to the busy notice itself, which outlives the page.
  ExportEnd end = screen.busy_export_end(*t, [busy] {
    if (busy) busy(false);
  });
  set_busy(true);
  when_export_ends(exporter->export_to_excel(config), t, std::move(end));
}

}  // namespace palvo::app::reports

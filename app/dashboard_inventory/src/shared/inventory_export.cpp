#include "shared/inventory_export.h"

#include "palvo/app/scaffold/changing_notices.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace palvo::app::inventory {

void run_stock_export(Container& c, const std::string& org_id, ExcelConfig config, std::function<bool()> alive,
                      const QObject* screen, std::function<void()> finished) {
  const Translator t = c.read(tProvider);
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  const std::shared_ptr<ChangingNotices> notices = changing_notices_for(screen, &c);
  const auto say = [notices](NoticeKind kind, const QString& text) {
    if (notices) notices->keep(kind, text);
  };
  if (std::all_of(config.sheets.begin(), config.sheets.end(), [](const ExcelSheet& s) { return s.row_count() == 0; })) {
    say(NoticeKind::Error, q(t("excel.nothingToExport")));
    finished();
    return;
  }
  std::shared_ptr<DashExporter> exporter;
  try {
    exporter = c.read(exporterProvider);
  } catch (...) {
    say(NoticeKind::Error, q(t("excel.failed")));
    finished();
    return;
  }
  if (!org_id.empty()) {
    const auto& brand = c.read(publicBrandProvider, org_id);
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  const int toast = notices ? notices->begin(q(t("excel.generating"))) : -1;
  // The outcome goes to the busy notice itself, which outlives the screen.
  exporter->export_to_excel(config).on_complete([t, q, notices, toast, alive, finished](const Future<ExportOutcome>& done) {
    if (notices) {
      if (done.has_error()) {
        notices->settle(toast, NoticeKind::Error, q(t("excel.failed")));
      } else if (const auto message = done.get().message(t)) {
        notices->settle(toast, done.get().kind == ExportOutcome::Kind::Done ? NoticeKind::Success : NoticeKind::Error,
                        q(*message));
      } else {
        notices->withdraw(toast);  // the save dialog was cancelled
      }
    }
    if (alive()) finished();
  });
}

std::optional<QString> export_too_large_text(Container& c, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ExportTooLargeError& e) {
    return QString::fromStdString(e.message(c.read(tProvider)));
  } catch (...) {
    return std::nullopt;
  }
}

void tell_export_read_failure(const ScreenModel& screen, const std::exception_ptr& error) {
  const auto too_large = export_too_large_text(*screen.container(), error);
  if (auto sink = notice_sink_for(&screen, screen.container()))
    sink->notice(NoticeKind::Error, too_large ? *too_large : screen.error_text(error));
}

}  // namespace palvo::app::inventory

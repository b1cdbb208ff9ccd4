/*
 * Runs one workbook export from start to outcome and reports on it in notices. Empty workbooks and
 * a missing exporter end early with an error notice. Otherwise a busy notice is opened, the export
 * starts, and the callbacks in ExportEnd settle or withdraw that same notice.
 */
#include "shared/inventory_export.h"

#include "palvo/app/scaffold/changing_notices.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/scaffold/export_run.h"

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
  // Also true when there are no sheets at all, so an empty config ends here too.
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
    // The logo is optional: if the brand has not loaded, the export goes on without it.
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  // The -1 is never used as a notice id, because the callbacks test notices first.
  const int toast = notices ? notices->begin(q(t("excel.generating"))) : -1;
  // The outcome goes to the busy notice itself, which outlives the screen.
  ExportEnd end;
  end.say = [notices, toast](NoticeKind kind, const QString& text) {
    if (notices) notices->settle(toast, kind, text);
  };
  // Copies say, because end is moved away below and a reference into it would dangle.
  end.broke = [say = end.say, t, q](const std::exception_ptr&) { say(NoticeKind::Error, q(t("excel.failed"))); };
  end.cancelled = [notices, toast] {
    if (notices) notices->withdraw(toast);
  };
  // alive is asked when the export ends, not when it starts, so a screen closed meanwhile is not
  // called back.
  end.after = [alive, finished] {
    if (alive()) finished();
  };
  when_export_ends(exporter->export_to_excel(config), t, std::move(end));
}

}  // namespace palvo::app::inventory

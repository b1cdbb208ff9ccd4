#include "shared/inventory_export.h"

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
                      std::function<void(NoticeKind, const QString&)> report, std::function<void()> finished) {
  const Translator t = c.read(tProvider);
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  if (std::all_of(config.sheets.begin(), config.sheets.end(), [](const ExcelSheet& s) { return s.row_count() == 0; })) {
    report(NoticeKind::Error, q(t("excel.nothingToExport")));
    finished();
    return;
  }
  std::shared_ptr<DashExporter> exporter;
  try {
    exporter = c.read(exporterProvider);
  } catch (...) {
    report(NoticeKind::Error, q(t("excel.failed")));
    finished();
    return;
  }
  if (!org_id.empty()) {
    const auto& brand = c.read(publicBrandProvider, org_id);
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  report(NoticeKind::Info, q(t("excel.generating")));
  exporter->export_to_excel(config).on_complete(
      [t, q, alive, report, finished](const Future<ExportOutcome>& done) {
        if (!alive()) return;
        if (done.has_error()) {
          report(NoticeKind::Error, q(t("excel.failed")));
        } else if (const auto message = done.get().message(t)) {
          report(done.get().kind == ExportOutcome::Kind::Done ? NoticeKind::Success : NoticeKind::Error, q(*message));
        }
        finished();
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

}  // namespace palvo::app::inventory

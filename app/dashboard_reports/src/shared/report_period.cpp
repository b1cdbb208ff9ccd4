/*
 * Keeps the period label in step with the scope: each scope change runs reload(), which looks up
 * the preset's name and signals only when the label differs.
 */
#include "shared/report_period.h"

#include "palvo/app/services/scope.h"
#include "shared/report_helpers.h"

namespace palvo::app::reports {

ReportPeriodModel::ReportPeriodModel(QObject* parent) : ScreenModel(parent) {}

void ReportPeriodModel::attached_once(Container& container) {
  keep(container.listen(scopeProvider, guarded([this](const ScopeState&) { reload(); })));
}

void ReportPeriodModel::reload() {
  if (!container()) return;
  const ScopeState scope = container()->read(scopeProvider);
  // text() hands back the key itself when it has no translation, so a differing result means that
  // one exists.
  const ReportWords words{[this](const std::string& k) { return text(k) != k; },
                          [this](const std::string& k) { return text(k); }};
  const QString next = QString::fromStdString(period_preset_label(words, scope.preset));
  if (next == label_) return;
  label_ = next;
  emit_once_read(&ReportPeriodModel::labelChanged);
}

}  // namespace palvo::app::reports

#include "financial/decisions_model.h"

#include "financial/fin_export.h"
#include "palvo/app/display/display_providers.h"

namespace palvo::app::reports {

namespace {
const QList<QByteArray> kDecisionFields = {"id", "item", "size", "signal", "action", "when", "qty", "margin", "done"};
}  // namespace

DecisionsModel::DecisionsModel(QObject* parent) : ScreenModel(parent), rows_(kDecisionFields, "id", this) {}

void DecisionsModel::reload() {
  loaded_ = false;
  rows_.setRows({});
  emit listChanged();
  if (org().empty()) return;
  watch(finDecisionsProvider, key(), [this](const AsyncValue<std::vector<api::DecisionOut>>& v) {
    if (!v.has_value()) return;
    const DashFormat f = container()->read(formatProvider);
    const TextFn words = [this](const std::string& k) { return text(k); };
    // Before and after, or "measuring" while the weeks after have not begun.
    auto before_after = [&](const api::DecisionOut& d, const char* key, bool percent) -> QString {
      if (!d.impact) return percent ? QString() : qtext("insights.decisions.measuring");
      auto shown = [&](std::optional<double> n) {
        if (!n) return std::string("—");
        return percent ? f.fmt_percent(*n / 100) : f.fmt_number(*n);
      };
      return QString::fromStdString(shown(number_in(d.baseline, key)) + " → " + shown(number_in(d.impact, key)));
    };
    std::vector<QVariantMap> maps;
    for (const auto& d : *v.value) {
      const bool known = d.action == "acted" || d.action == "dismissed" || d.action == "snoozed";
      maps.push_back({{"id", QString::fromStdString(d.id)},
                      {"item", QString::fromStdString(d.item_name)},
                      {"size", d.size_label == "one_size" ? QString() : QString::fromStdString(d.size_label)},
                      {"signal", QString::fromStdString(signal_label(d.signal_kind, words))},
                      {"action", known ? qtext("insights.actions." + d.action) : QString::fromStdString(d.action)},
                      {"when", QString::fromStdString(f.fmt_date_time(LooseValue(d.created_at)))},
                      {"qty", before_after(d, "qty_per_day", false)},
                      {"margin", before_after(d, "margin_pct", true)},
                      {"done", d.impact_complete ? qtext("insights.decisions.complete") : QString()}});
    }
    rows_.setRows(std::move(maps));
    loaded_ = true;
    emit listChanged();
  });
}

void DecisionsModel::retry() {
  if (container() && !org().empty()) container()->invalidate(finDecisionsProvider, key());
}

}  // namespace palvo::app::reports

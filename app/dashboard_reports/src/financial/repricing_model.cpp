#include "financial/repricing_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/area_module.h"

namespace palvo::app::reports {

namespace {
const QList<QByteArray> kRepricingFields = {"key", "item", "size", "current", "cost", "margin", "suggested", "uplift",
                                   "belowCost"};
}  // namespace

RepricingModel::RepricingModel(QObject* parent) : ScreenModel(parent), rows_(kRepricingFields, "key", this) {}

void RepricingModel::reload() {
  report_.reset();
  rows_.setRows({});
  emit_once_read(&RepricingModel::reportChanged);
  if (org().empty()) return;
  watch(finRepricingProvider, branch_key(), [this](const AsyncValue<api::RepricingReport>& v) {
    if (v.has_value()) {
      report_ = *v.value;
      show();
    }
  });
}

void RepricingModel::show() {
  const DashFormat f = container()->read(formatProvider);
  const auto money = [&](int64_t v) { return QString::fromStdString(f.fmt_money(static_cast<double>(v))); };
  std::vector<QVariantMap> maps;
  for (const auto& s : report_->suggestions) {
    maps.push_back({{"key", QString::fromStdString(s.menu_item_id + "-" + s.size_label)},
                    {"item", QString::fromStdString(s.item_name)},
                    {"size", s.size_label == "one_size" ? QString() : QString::fromStdString(s.size_label)},
                    {"current", money(s.current_price)},
                    {"cost", money(s.cost)},
                    {"margin", QString::fromStdString(f.fmt_percent(s.margin_pct / 100))},
                    {"suggested", money(s.suggested_price)},
                    {"uplift", money(s.uplift)},
                    {"belowCost", s.below_cost}});
  }
  rows_.setRows(std::move(maps));
  emit_once_read(&RepricingModel::reportChanged);
}

QString RepricingModel::coverageText() const {
  if (!report_ || !container()) return {};
  const DashFormat f = container()->read(formatProvider);
  return qtext("insights.repricing.coverage",
               Json::object()
                   .add("target", f.fmt_percent(report_->target_pct / 100))
                   .add("costed", report_->skus_considered - report_->skus_cost_unknown)
                   .add("total", report_->skus_considered));
}

QString RepricingModel::emptyMessage() const {
  if (!report_) return {};
  return qtext(report_->skus_cost_unknown > 0 ? "insights.repricing.noneCost" : "insights.repricing.noneOk");
}

void RepricingModel::retry() {
  if (container() && !org().empty()) container()->invalidate(finRepricingProvider, branch_key());
}

void RepricingModel::openPricing() {
  if (container() && canAdjust()) container()->notifier(routerLocationProvider).go("/menu/pricing");
}

void RepricingModel::warmPricing() {
  if (container() && canAdjust()) warm_route(*container(), "/menu/pricing");
}

}  // namespace palvo::app::reports

#include "home_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/scope.h"

#include <QVariantMap>

namespace palvo::app::overview {

namespace {

template <typename T, typename N>
ReadState<T> state_of(Container& c, const NotifierProvider<N>& provider, const std::string& key) {
  ReadState<T> s;
  if (key.empty()) return s;  // a settled nothing: no read for this scope
  const auto& v = c.read(provider, key);
  s.value = v.value;
  s.loading = v.loading;
  s.failed = v.error != nullptr && !v.retrying;
  return s;
}

}  // namespace

HomeModel::HomeModel(QObject* parent) : ViewModel(parent) {}

HomeModel::~HomeModel() {
  for (auto& s : reads_) s.cancel();
}

void HomeModel::onAttached(Container& c) {
  keep(c.listen(scopeProvider, guarded([this](const ScopeState&) { rescope(); })));
  keep(c.listen(orgIdProvider, guarded([this](const auto&) { rescope(); })));
  keep(c.listen(periodRangeProvider, guarded([this](const PeriodRange&) { rescope(); })));
  rescope();
}

void HomeModel::rescope() {
  Container& c = *container();
  const auto org = c.read(orgIdProvider);
  const auto branch = c.read(scopeProvider).branch_id;
  const PeriodRange range = c.read(periodRangeProvider);
  const std::string org_key = org ? RangeKey{range.from, *org, range.to}.str() : std::string();
  const std::string branch_key = branch ? RangeKey{range.from, *branch, range.to}.str() : std::string();
  data_.branch_id = branch;
  if (org_key != org_key_ || branch_key != branch_key_ || reads_.empty()) {
    for (auto& s : reads_) s.cancel();
    reads_.clear();
    org_key_ = org_key;
    branch_key_ = branch_key;
    // The comparison is read in branch scope too: the ranking always shows every branch.
    if (!org_key_.empty())
      reads_.push_back(c.listen(homeComparisonProvider, org_key_, guarded([this](const auto&) { refresh_state(); })));
    if (!branch_key_.empty())
      reads_.push_back(
          c.listen(homeBranchSalesProvider, branch_key_, guarded([this](const auto&) { refresh_state(); })));
  }
  refresh_state();
}

void HomeModel::refresh_state() {
  Container& c = *container();
  data_.comparison = state_of<OrgComparisonReport>(c, homeComparisonProvider, org_key_);
  data_.branch_sales = state_of<BranchSalesReport>(c, homeBranchSalesProvider, branch_key_);
  kpis_ = data_.kpis();
  if (data_.kpi_loading())
    setLoading();
  else
    setReady();
  emit figuresChanged();
}

QVariantList HomeModel::payments() const {
  QVariantList out;
  for (const auto& p : data_.payments()) {
    out.push_back(QVariantMap{{"method", QString::fromStdString(p.method)}, {"value", static_cast<qint64>(p.value)}});
  }
  return out;
}

QVariantList HomeModel::rankedBranches() const {
  QVariantList out;
  for (const auto& r : data_.ranked_branches()) {
    out.push_back(QVariantMap{{"id", QString::fromStdString(r.row.branch_id)},
                              {"name", QString::fromStdString(r.row.branch_name)},
                              {"revenue", static_cast<qint64>(r.row.total_revenue)},
                              {"orders", static_cast<qint64>(r.row.total_orders)},
                              {"pct", r.pct}});
  }
  return out;
}

QString HomeModel::branchName() const {
  const auto name = data_.branch_name();
  return name ? QString::fromStdString(*name) : QString();
}

void HomeModel::retry() {
  Container& c = *container();
  if (!org_key_.empty() && data_.comparison.failed) c.invalidate(homeComparisonProvider, org_key_);
  if (!branch_key_.empty() && data_.branch_sales.failed) c.invalidate(homeBranchSalesProvider, branch_key_);
}

}  // namespace palvo::app::overview

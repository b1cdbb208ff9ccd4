#include "stock/waste_models.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace palvo::app::inventory {

namespace {

QString wq(const std::string& s) { return QString::fromStdString(s); }

const std::vector<std::string>& waste_reasons() {
  static const std::vector<std::string> r = {"expired", "spoiled", "damaged", "overproduction", "theft", "other"};
  return r;
}

// The log of a branch route that stands for every branch the person sees.
const std::string kEveryBranch = "00000000-0000-0000-0000-000000000000";

}  // namespace

// ---- waste log ---------------------------------------------------------------------------------------

WasteModel::WasteModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "when", "branch", "ingredient", "quantity", "reason", "by", "source", "value"}, "id") {}

void WasteModel::reload() {
  show({});
  if (org().empty()) return;
  watch(branchWasteProvider, branch().empty() ? kEveryBranch : branch(),
        [this](const AsyncValue<std::vector<api::StockMovement>>& v) {
          if (v.has_value()) show(*v.value);
        });
}

void WasteModel::retry() {
  if (attached()) container()->invalidate(branchWasteProvider, branch().empty() ? kEveryBranch : branch());
}

ExcelConfig WasteModel::workbook() const {
  const std::string dash = "\xe2\x80\x94";
  const auto label = [this, dash](const std::string& prefix, const std::optional<std::string>& code) {
    return code && !code->empty() ? text(prefix + *code) : dash;
  };
  const auto opt_text = [](const std::optional<std::string>& v, const std::string& none) {
    return LooseValue(v ? *v : none);
  };
  using M = api::StockMovement;
  const std::vector<ExcelColumn<M>> columns = {
      {text("inventory.waste.when"), [](const M& m) { return LooseValue(Instant(m.occurred_at.value_or(m.created_at))); },
       ExcelColumnType::DateTime, 20},
      {text("inventory.waste.receivedColumn"),
       [](const M& m) { return m.occurred_at && m.received_at ? LooseValue(Instant(*m.received_at)) : LooseValue(); },
       ExcelColumnType::DateTime, 20},
      {text("inventory.waste.ingredient"), [](const M& m) { return LooseValue(m.ingredient_name); },
       ExcelColumnType::Text, 28},
      {text("inventory.waste.quantity"), [](const M& m) { return LooseValue(std::fabs(m.quantity) + 0.0); },
       ExcelColumnType::Number, 14},
      {text("inventory.catalog.unit"), [](const M& m) { return LooseValue(fmt_unit(m.unit)); }, ExcelColumnType::Text,
       10},
      {text("inventory.waste.reason"),
       [label](const M& m) { return LooseValue(label("inventory.waste.reasons.", m.reason)); }, ExcelColumnType::Text,
       18},
      {text("inventory.waste.by"), [opt_text, dash](const M& m) { return opt_text(m.created_by_name, dash); },
       ExcelColumnType::Text, 18},
      {text("inventory.waste.approvedByColumn"),
       [opt_text](const M& m) { return opt_text(m.approved_by_name, ""); }, ExcelColumnType::Text, 18},
      {text("inventory.waste.item"),
       [](const M& m) {
         return LooseValue(m.waste_subject_kind == "menu_item" ? m.waste_subject_name.value_or("") : std::string());
       },
       ExcelColumnType::Text, 22},
      {text("inventory.waste.source"),
       [label](const M& m) {
         return LooseValue(label("inventory.waste.sources.", m.waste_source.value_or(m.source_type.value_or("dashboard"))));
       },
       ExcelColumnType::Text, 14},
      {text("inventory.waste.deviceColumn"), [opt_text](const M& m) { return opt_text(m.device_name, ""); },
       ExcelColumnType::Text, 12},
      {text("inventory.waste.orderColumn"), [opt_text](const M& m) { return opt_text(m.order_display_number, ""); },
       ExcelColumnType::Text, 12}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Waste";
  const std::string title = text("inventory.waste.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, log_));
  return config;
}

void WasteModel::exportExcel() {
  if (exporting_ || !attached()) return;
  exporting_ = true;
  emit exportingChanged();
  run_stock_export(
      *container(), org(), workbook(), [g = guard()] { return g.alive(); },
      [this](NoticeKind k, const QString& t) { notify(k, t); },
      [this] {
        exporting_ = false;
        emit exportingChanged();
      });
}

void WasteModel::show(const std::vector<api::StockMovement>& log) {
  log_ = log;
  std::vector<QVariantMap> out;
  by_reason_.clear();
  total_ = 0;
  if (attached()) {
    const DashFormat f = container()->read(formatProvider);
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, bool>> sums;
    for (const auto& m : log) {
      const std::string reason = m.reason.value_or("");
      if (!sums.contains(reason)) order.push_back(reason);
      auto& s = sums[reason];
      if (m.waste_value_minor) {
        s.first += static_cast<double>(*m.waste_value_minor);
        s.second = true;
        total_ += static_cast<double>(*m.waste_value_minor);
      }
      const std::string source = m.waste_source.value_or(m.source_type.value_or("dashboard"));
      out.push_back({{"id", wq(m.id)},
                     {"when", wq(f.fmt_date_time(m.occurred_at.value_or(m.created_at)))},
                     {"branch", wq(m.branch_name.value_or("\xe2\x80\x94"))},
                     {"ingredient", wq(m.ingredient_name)},
                     {"quantity", wq(number_text(std::fabs(m.quantity)) + " " + m.unit)},
                     {"reason", m.reason ? qtext("inventory.waste.reasons." + *m.reason) : QString("\xe2\x80\x94")},
                     {"by", wq(m.created_by_name.value_or("\xe2\x80\x94"))},
                     {"source", qtext("inventory.waste.sources." + source)},
                     {"value", wq(f.fmt_money(m.waste_value_minor ? std::optional<double>(static_cast<double>(
                                                                        *m.waste_value_minor))
                                                                  : std::nullopt))}});
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](const std::string& a, const std::string& b) { return sums[a].first > sums[b].first; });
    for (const auto& r : order) {
      by_reason_.push_back(QVariantMap{
          {"reason", r.empty() ? QString("\xe2\x80\x94") : qtext("inventory.waste.reasons." + r)},
          {"value", sums[r].second ? wq(f.fmt_money(sums[r].first)) : QString("\xe2\x80\x94")}});
    }
  }
  rows_.setRows(std::move(out));
  emit logChanged();
}

// ---- record waste ------------------------------------------------------------------------------------

RecordWasteModel::RecordWasteModel(QObject* parent) : ScreenModel(parent) {}

void RecordWasteModel::reload() {
  stock_.clear();
  options_.clear();
  emit formChanged();
  if (branch().empty()) return;
  watch(branchStockProvider, branch(), [this](const AsyncValue<std::vector<api::BranchStockRow>>& v) {
    if (!v.has_value()) return;
    stock_ = *v.value;
    options_.clear();
    for (const auto& s : stock_) {
      if (!s.has_activity) continue;
      options_.push_back(QVariantMap{{"value", wq(s.org_ingredient_id)},
                                     {"label", wq(s.ingredient_name)},
                                     {"group", wq(s.category_name)}});
    }
    emit formChanged();
  });
}

const api::BranchStockRow* RecordWasteModel::chosen() const {
  for (const auto& s : stock_)
    if (s.org_ingredient_id == ingredient_) return &s;
  return nullptr;
}

void RecordWasteModel::setIngredientId(const QString& v) {
  ingredient_ = v.toStdString();
  emit formChanged();
}
void RecordWasteModel::setQuantity(const QString& v) {
  quantity_ = v.toStdString();
  emit formChanged();
}
void RecordWasteModel::setReason(const QString& v) {
  reason_ = v.toStdString();
  emit formChanged();
}
void RecordWasteModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit formChanged();
}

QString RecordWasteModel::onHandText() const {
  const auto* s = chosen();
  if (s == nullptr || !attached()) return {};
  const DashFormat f = container()->read(formatProvider);
  Json args = Json::object();
  args.add("qty", f.fmt_number(s->on_hand) + " " + s->unit);
  return qtext("inventory.waste.onHand", args);
}

bool RecordWasteModel::invalidQuantity() const { return read_count(quantity_).invalid; }

bool RecordWasteModel::exceeds() const {
  const auto q = read_count(quantity_).value;
  const auto* s = chosen();
  return q && s && *q > s->on_hand;
}

bool RecordWasteModel::ready() const {
  const auto q = read_count(quantity_).value;
  return chosen() != nullptr && q && *q > 0 && !exceeds() && can("inventory.waste.record");
}

QVariantList RecordWasteModel::reasons() const {
  QVariantList out;
  for (const auto& r : waste_reasons())
    out.push_back(QVariantMap{{"value", wq(r)}, {"label", qtext("inventory.waste.reasons." + r)}});
  return out;
}

void RecordWasteModel::reset() {
  quantity_.clear();
  note_.clear();
  reason_ = "expired";
  emit formChanged();
}

void RecordWasteModel::save() {
  if (!ready() || busy()) return;
  api::CreateWasteRequest body{.org_ingredient_id = ingredient_, .quantity = *read_count(quantity_).value, .reason = reason_};
  const auto a = note_.find_first_not_of(" \t\r\n");
  if (a != std::string::npos) body.note = note_;
  const std::string branch_id = branch();
  write<api::StockMovement>(
      [body, branch_id](api::DashboardApi& api) { return api.inventory().create_waste(body, branch_id); },
      stock_prefixes(), [this](const api::StockMovement&) {
        reset();
        emit saved();
      },
      WriteNotice{"inventory.waste.recorded"});
}

}  // namespace palvo::app::inventory

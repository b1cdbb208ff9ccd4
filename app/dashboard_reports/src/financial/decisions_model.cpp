/*
 * Lists the decisions taken on margin signals with each item's figures before and after. Two reads
 * feed it: the decisions, which make the list, and the organisation's users, which only put names
 * to ids. Either answer leads to show(), which builds all rows anew from decisions_ and users_, so
 * the two may come in any order. The users' answer asks for show() only once decisions_ is set,
 * because show() dereferences it.
 */
#include "financial/decisions_model.h"

#include "financial/fin_export.h"
#include "palvo/app/display/display_providers.h"

namespace palvo::app::reports {

namespace {
const QList<QByteArray> kDecisionFields = {"id",        "item",       "size",         "signal",      "signalTone",
                                           "action",    "when",       "by",           "qty",         "qtyBefore",
                                           "qtyAfter",  "qtyChange",  "margin",       "marginBefore", "marginAfter",
                                           "marginChange", "measuring", "done",        "complete",     "status"};

// The direction of a change from before to after: 1 up, -1 down, 0 none or unknown.
int decision_change(std::optional<double> before, std::optional<double> after) {
  // A missing side counts as no change, so a decision still being measured has no direction: 4
  // then 5 gives 1, 5 then 4 gives -1, 4 then nothing gives 0.
  if (!before || !after || *after == *before) return 0;
  return *after > *before ? 1 : -1;
}
}  // namespace

DecisionsModel::DecisionsModel(QObject* parent) : ScreenModel(parent), rows_(kDecisionFields, "id", this) {}

void DecisionsModel::reload() {
  loaded_ = false;
  // Emptied here so that a users' answer arriving first cannot rebuild the list of the former
  // scope.
  decisions_.reset();
  users_.clear();
  rows_.setRows({});
  emit_once_read(&DecisionsModel::listChanged);
  if (org().empty()) return;
  watch(finDecisionsProvider, key(), [this](const AsyncValue<std::vector<api::DecisionOut>>& v) {
    // Without a value the rows already built stay, and hasList() keeps its answer.
    if (!v.has_value()) return;
    decisions_ = *v.value;
    build_after_reads(&DecisionsModel::show);
  });
  // Names only: while the users load or when they failed, the times show alone.
  follow(finUsersProvider, org(), [this](const AsyncValue<std::vector<api::UserPublic>>& v) {
    users_ = v.has_value() ? *v.value : std::vector<api::UserPublic>{};
    if (decisions_) build_after_reads(&DecisionsModel::show);
  });
}

void DecisionsModel::show() {
  const DashFormat f = container()->read(formatProvider);
  const TextFn words = [this](const std::string& k) { return text(k); };
  // A decision with no user, or with an id not among those read, gets an empty name.
  const auto name_of = [&](const std::optional<std::string>& id) -> QString {
    if (!id) return {};
    for (const auto& u : users_)
      if (u.id == *id) return QString::fromStdString(u.name);
    return {};
  };
  // The formatter is passed in so that quantities and margins share one rule for a figure that is
  // missing: a dash in its place.
  const auto figure = [](const std::optional<double>& n, auto fmt) {
    return n ? QString::fromStdString(fmt(*n)) : QStringLiteral("—");
  };
  const auto qty_text = [&](double n) {
    NumberOptions o;
    o.max_dp = 2;
    return f.fmt_number(n, o);
  };
  // The margins are held as percents and the formatter is handed a fraction: 62.5 goes in as
  // 0.625.
  const auto pct_text = [&](double n) { return f.fmt_percent(n / 100); };
  std::vector<QVariantMap> maps;
  for (const auto& d : *decisions_) {
    // Only these three actions are looked up as texts; another one shows its own code.
    const bool known = d.action == "acted" || d.action == "dismissed" || d.action == "snoozed";
    // No impact yet means the decision is still being measured. Both after figures are then
    // absent, so they show as dashes with no direction, the quantity shows the measuring text and
    // the combined margin is empty.
    const bool measuring = !d.impact;
    // Before and after are read under the same name from two objects, and either may lack it: a
    // baseline of 4 with an impact that has no quantity reads "4 → —".
    const auto qb = number_in(d.baseline, "qty_per_day"), qa = number_in(d.impact, "qty_per_day");
    const auto mb = number_in(d.baseline, "margin_pct"), ma = number_in(d.impact, "margin_pct");
    const QString qty_before = figure(qb, qty_text), qty_after = figure(qa, qty_text);
    const QString margin_before = figure(mb, pct_text), margin_after = figure(ma, pct_text);
    maps.push_back({{"id", QString::fromStdString(d.id)},
                    {"item", QString::fromStdString(d.item_name)},
                    {"size", d.size_label == "one_size" ? QString() : QString::fromStdString(d.size_label)},
                    {"signal", QString::fromStdString(signal_label(d.signal_kind, words))},
                    {"signalTone", static_cast<int>(signal_tone(d.signal_kind))},
                    {"action", known ? qtext("insights.actions." + d.action) : QString::fromStdString(d.action)},
                    {"when", QString::fromStdString(f.fmt_date_time(LooseValue(d.created_at)))},
                    {"by", name_of(d.created_by)},
                    {"qty", measuring ? qtext("insights.decisions.measuring") : qty_before + " → " + qty_after},
                    {"qtyBefore", qty_before},
                    {"qtyAfter", qty_after},
                    {"qtyChange", decision_change(qb, qa)},
                    {"margin", measuring ? QString() : margin_before + " → " + margin_after},
                    {"marginBefore", margin_before},
                    {"marginAfter", margin_after},
                    {"marginChange", decision_change(mb, ma)},
                    {"measuring", measuring},
                    {"done", d.impact_complete ? qtext("insights.decisions.complete") : QString()},
                    {"complete", d.impact_complete},
                    {"status", d.impact_complete ? qtext("insights.decisions.complete") : QString()}});
  }
  rows_.setRows(std::move(maps));
  // Set before the signal, since hasList() is read in answer to it.
  loaded_ = true;
  emit_once_read(&DecisionsModel::listChanged);
}

// Only the decisions are read again; the names keep to the users already read.
void DecisionsModel::retry() {
  if (container() && !org().empty()) container()->invalidate(finDecisionsProvider, key());
}

}  // namespace palvo::app::reports

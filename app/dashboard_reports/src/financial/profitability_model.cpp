/*
 * Drives the profitability screen: it watches the ledger for the branch, period and cost basis in
 * scope, filters its rows and turns them into texts for the table, the figures strip and the
 * quadrant chart. reload() starts the reads, and their answers pass through show(), which hands
 * the filtered rows to rows_; that in turn calls row_field() for the cells a view reads. Filter
 * setters signal, remember the choice and then either show the same report again or read another.
 * Decisions on a signal look the row up by key and go out through post().
 */
#include "financial/profitability_model.h"

#include "financial/revenue_model.h"
#include "financial/target_form.h"
#include "operations/ops_data.h"
#include "palvo/app/services/prefetch.h"

#include "financial/fin_export.h"
#include "shared/report_export.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include <cmath>

namespace palvo::app::reports {

namespace {
// The table's fields, in the order of Field.
const QList<QByteArray> kLedgerFields = {
    "key",       "item",     "size",     "classKey",       "classLabel",  "classTip", "classMuted",
    "offMenu",   "sold",     "soldDelta", "soldDeltaKey",  "revenue",     "cost",     "margin",
    "marginPct", "share",    "flags",    "signalList",     "marginNegative", "belowTarget",
    "itemTags"};
// LedgerRows passes row_field() a position in kLedgerFields, so a field added to one list must go
// at the same place in the other; otherwise every later role would show its neighbour's value.
enum Field {
  kKey, kItem, kSize, kClassKey, kClassLabel, kClassTip, kClassMuted,
  kOffMenu, kSold, kSoldDelta, kSoldDeltaKey, kRevenue, kCost, kMargin,
  kMarginPct, kShare, kFlags, kSignalList, kMarginNegative, kBelowTarget, kItemTags
};

// The change as a fraction of the earlier figure: 120 after 100 gives 0.2, and 0 after 100 gives
// -1. An earlier figure under 1 gives none, which also keeps the division away from zero.
std::optional<double> change_of(int64_t now, int64_t before) {
  if (before < 1) return std::nullopt;
  return static_cast<double>(now - before) / static_cast<double>(before);
}

// Must build the same text as LedgerRows::keyOf, since the keys the table hands back are looked up
// with this one in row_of().
std::string row_key(const api::MarginLedgerRow& row) {
  return row.menu_item_id + "-" + row.size_label;
}

// A class outside the four shows no chip.
std::optional<std::string> class_of(const api::MarginLedgerRow& row) {
  // An empty class_ compares unequal to every name, so a row without a class ends at nullopt as
  // well.
  for (const auto& c : menu_classes()) {
    if (row.class_ == c) return c;
  }
  return std::nullopt;
}
}  // namespace

ProfitabilityModel::ProfitabilityModel(QObject* parent)
    : ScreenModel(parent),
      rows_(kLedgerFields, [this](const api::MarginLedgerRow& row, int field) { return row_field(row, field); }, this) {
  // The chart's texts are in the user's language.
  connect(this, &ScreenModel::languageChanged, this, [this] { quadrant_data_.reset(); });
}

void ProfitabilityModel::classBegin() {
  AppServices* services = AppServices::find(this);
  if (services && services->container()) attach(services->container());
}

// The outcome is not read here: it arrives through the authzProvider listener set up in
// attached_once(), which updates the access state.
void ProfitabilityModel::retryAccess() {
  if (attached()) (void)container()->notifier(authzProvider).refresh();
}

void ProfitabilityModel::attached_once(Container& container) {
  keep(container.listen(
      authzProvider,
      guarded([this](const Authz& a) {
        // Loaded access wins over an error, so the screen stays ready when both are present; the
        // error text is still set.
        access_ = a.loaded() ? "ready" : a.error() ? "error" : "loading";
        access_error_ = a.error() ? error_text(a.error()) : QString();
        emit accessChanged();
      }),
      true));
  // The first function takes a snapshot of the filters, the second restores one. Both must use the
  // same names, or a choice is saved and never found again.
  remembered_ = std::make_unique<RememberedState>(
      "reports.financial.profitability",
      [this] {
        return MemoValues{
            {"current", current_}, {"class", class_.value_or("")}, {"flagged", flagged_}, {"quadrant", quadrant_}};
      },
      [this](const DashMemo& m) {
        current_ = m.get_or("current", false);
        // The filter is cleared first and set only if the remembered text is one of the menu
        // classes, so an empty or unknown text means every class.
        class_.reset();
        const std::string cls = m.get_or<std::string>("class", "");
        for (const auto& c : menu_classes()) {
          if (cls == c) class_ = c;
        }
        flagged_ = m.get_or("flagged", false);
        quadrant_ = m.get_or("quadrant", false);
        emit filtersChanged();
      });
  try {
    remembered_->init(container.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no memory in this container: the view starts from its defaults
  }
  // The period is the scope's too: a new period reads the ledger of that period.
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
  // A new format changes every text while the rows stay equal, so show() is told that the texts
  // changed; without that the table would keep the old ones.
  keep(container.listen(formatProvider, guarded([this](const DashFormat&) { show(true); })));
}

void ProfitabilityModel::scope_changed(bool organisation) {
  // Another organisation starts over: costs at each sale, every class, every row;
  // another branch keeps them.
  if (!organisation) return;
  // With a memory, it takes over the filters for the new organisation and the defaults below are
  // not applied.
  if (remembered_) {
    remembered_->organisation_changed();
    return;
  }
  current_ = false;
  class_.reset();
  flagged_ = false;
  quadrant_ = false;
  emit filtersChanged();
}

void ProfitabilityModel::remember() {
  if (remembered_) remembered_->remember_now();
}

// Uses the period stored by the last reload(), not the provider's present one, so retry() names
// the very entry that is being watched. An empty branch becomes kAllBranches.
LedgerKey ProfitabilityModel::key(bool current) const {
  LedgerKey k;
  k.branch_id = branch().empty() ? kAllBranches : branch();
  k.current = current;
  k.from = from_;
  k.to = to_;
  return k;
}

// Decisions carry no branch at all when none is in scope, unlike the ledger key, which then names
// kAllBranches.
std::optional<std::string> ProfitabilityModel::branch_in_scope() const {
  return branch().empty() ? std::nullopt : std::optional<std::string>(branch());
}

void ProfitabilityModel::reload() {
  quadrant_data_.reset();
  // The rows on show outlive this reset because rows_ holds its own reference to the report until
  // setRows() below replaces it.
  report_.reset();
  failed_ = false;
  rows_.setRows(nullptr, {}, true);
  emit_once_read(&ProfitabilityModel::ledgerChanged);
  // Without an organisation the screen stays cleared and nothing is watched.
  if (org().empty()) return;
  const PeriodRange range = container()->read(periodRangeProvider);
  // The period has to be stored before key() is called below, as the key is made from these two
  // members.
  from_ = range.from;
  to_ = range.to;
  watch(finLedgerProvider, key(current_).str(), [this](const AsyncValue<LedgerReportRef>& v) {
    // A value can still hold a null report; that counts as nothing read and takes the other
    // branch. That branch leaves report_ alone, so a report read earlier stays on show through a
    // later failure.
    if (v.has_value() && *v.value) {
      report_ = *v.value;
      failed_ = false;
    } else {
      // Tried again after a failure is still awaited: the ledger shows it
      // loading, then the failure, never an empty ledger in between.
      failed_ = v.has_error() && !v.is_loading();
    }
    show();
  });
  // The ledger names an item only as the service wrote it: its name in the
  // user's language comes from the menu, as the other reports show it. Until
  // the menu is read, or should its read fail, the ledger's own name stands.
  follow(opsMenuItemsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    if (!v.has_value()) return;
    menu_ = *v.value;
    // item_names() rebuilds its map only when the language differs from the one noted, so the note
    // is cleared to let the new menu in under the same language.
    item_names_language_.clear();
    show(true);
  });
}

// The map is built on first use and kept for the language it was built in, so making the cells of
// many rows does not translate the whole menu again for each.
const ItemNames& ProfitabilityModel::item_names() const {
  const std::string language = lang();
  if (item_names_language_ != language) {
    item_names_ = ledger_item_names(menu_, language);
    item_names_language_ = language;
  }
  return item_names_;
}

void ProfitabilityModel::show(bool texts_changed) {
  // The chart is made from the report and the format, and either may have changed by now.
  quadrant_data_.reset();
  std::vector<const api::MarginLedgerRow*> shown =
      report_ ? fin_filter_row_refs(report_->rows, flagged_, class_) : std::vector<const api::MarginLedgerRow*>{};
  // The format is read once for the ledger, not once per row; a row's texts
  // are made when the table first reads them (a page of them at a time).
  if (!format_ || texts_changed) format_ = container()->read(formatProvider);
  const std::optional<double> target = report_ ? std::optional<double>(report_->target_pct) : std::nullopt;
  // below-target marks depend on the target, which is no part of a row: going from 65 to 70 alters
  // them while the rows compare equal. The first report after none counts as a change too, since
  // nullopt differs from any number.
  texts_changed = texts_changed || target != shown_target_;
  shown_target_ = target;
  // format_ must be set by now, because the signals sent from here can make a view read cells at
  // once and row_field() dereferences it unchecked.
  rows_.setRows(report_, std::move(shown), texts_changed);
  emit_once_read(&ProfitabilityModel::ledgerChanged);
}

// Makes the value of one cell from a row, the format and the user's language. Cells built from
// others, such as the signal chips and the item tags, call it again for their parts, which goes
// past the cache in LedgerRows.
QVariant ProfitabilityModel::row_field(const api::MarginLedgerRow& row, int field) const {
  const DashFormat& f = *format_;
  // A dash stands for an unknown amount; a known 0 is written as money.
  const auto money = [&](const std::optional<int64_t>& v) {
    return v ? QString::fromStdString(f.fmt_money(static_cast<double>(*v))) : QStringLiteral("—");
  };
  // The report's percentages are on a scale of 100 and the format takes fractions, so 12.5 goes in
  // as 0.125.
  const auto pct = [&](const std::optional<double>& v) {
    return v ? QString::fromStdString(f.fmt_percent(*v / 100)) : QStringLiteral("—");
  };
  const auto id = [&] { return row.menu_item_id + "-" + row.size_label; };
  const TextFn words = [this](const std::string& key) { return text(key); };
  switch (field) {
    case kKey: return QString::fromStdString(row_key(row));
    case kItem: return QString::fromStdString(ledger_item_name(row, item_names()));
    // "one_size" is a code, not a word to show: it reads as no size here, while the keys keep it.
    case kSize: return row.size_label == "one_size" ? QString() : QString::fromStdString(row.size_label);
    case kClassKey: return QString::fromStdString("class-" + id());
    case kClassLabel: {
      const auto cls = class_of(row);
      return cls ? qtext("insights.class." + *cls) : QString();
    }
    case kClassTip:
      // A classed row without a popularity figure reads as 0 percent; a row outside the four
      // classes has no tip.
      return class_of(row) ? qtext("insights.class.tooltip",
                                   Json::object().add("popularity", f.fmt_percent(row.popularity_pct.value_or(0) / 100)))
                           : QString();
    case kClassMuted: return class_of(row) == std::optional<std::string>("dog");
    case kOffMenu: return !row.on_menu;
    case kSold: return QString::fromStdString(f.fmt_number(static_cast<double>(row.quantity_sold)));
    // The change in units against the period before; 0 draws no marker.
    case kSoldDelta: return static_cast<qlonglong>(row.quantity_sold - row.prev_quantity);
    case kSoldDeltaKey: return QString::fromStdString("sold-delta-" + id());
    case kRevenue: return money(row.revenue);
    case kCost: return money(row.cost);
    case kMargin: return money(row.margin);
    case kMarginPct: return pct(row.margin_pct);
    case kShare: return pct(row.margin_share_pct);
    case kFlags: {
      QString flags;
      for (const auto& s : row.flags) flags += (flags.isEmpty() ? "" : ", ") + QString::fromStdString(signal_label(s.kind, words));
      return flags;
    }
    case kSignalList: {
      const TextArgsFn sentence = [this](const std::string& key, const Json& args) {
        return qtext(key, args).toStdString();
      };
      // A chip reads with the item it is about: the ledger shows the same
      // signal on many rows.
      const QString size = row_field(row, kSize).toString();
      const QString item = row_field(row, kItem).toString();
      // The same sentence is used twice, one inside the other: first to join the item with its
      // size, then to join the signal's label with that result. An item without a size goes in by
      // its name alone.
      const QString about =
          size.isEmpty() ? item : qtext("named.of", Json::object().add("label", item.toStdString()).add("name", size.toStdString()));
      QVariantList list;
      for (const auto& s : row.flags) {
        const std::string label = signal_label(s.kind, words);
        list.push_back(QVariantMap{{"kind", QString::fromStdString(s.kind)},
                                   {"label", QString::fromStdString(label)},
                                   {"spoken", qtext("named.of", Json::object().add("label", label).add("name", about.toStdString()))},
                                   {"tone", static_cast<int>(signal_tone(s.kind))},
                                   {"reason", QString::fromStdString(signal_reason(s, f, sentence))},
                                   {"key", QString::fromStdString("flag-" + id() + "-" + s.kind)}});
      }
      return list;
    }
    // An unknown margin is not negative, so the mark needs a known figure.
    case kMarginNegative: return row.margin && *row.margin < 0;
    // Strictly below: with a target of 65, a margin of 64.9 is marked and 65 is not. An unknown
    // margin is not marked.
    case kBelowTarget: return report_ && row.margin_pct && *row.margin_pct < report_->target_pct;
    // What the item cell shows after the name: the size, the menu class with
    // what it means, and a mark for an item no longer on the menu.
    case kItemTags:
      // The list has its three entries for every row, in this order; one that does not apply has
      // an empty label instead of being left out.
      return QVariantList{
          QVariantMap{{"label", row_field(row, kSize)}, {"look", "outlined"}},
          QVariantMap{{"label", row_field(row, kClassLabel)},
                      {"look", "sunken"},
                      {"muted", row_field(row, kClassMuted)},
                      {"tip", row_field(row, kClassTip)},
                      {"name", row_field(row, kClassKey)}},
          QVariantMap{{"label", row.on_menu ? QString() : qtext("insights.profitability.offMenu")},
                      {"look", "soft"},
                      {"name", "offMenu"}}};
    default: return {};
  }
}

QVariantList ProfitabilityModel::strip() const {
  if (!container()) return {};
  const DashFormat f = container()->read(formatProvider);
  // The totals start at zero, so before the first report the figures are formatted zeros sent
  // along with the loading state.
  api::LedgerTotals t{};
  if (report_) t = report_->totals;
  // A report that failed with nothing read before gives no figure: no 0 of nothing.
  const bool failed = !report_ && readFailed();
  // Builds one figure of the strip. The gap turns to a warning from 1 upwards and has no
  // comparison with an earlier period.
  auto item = [&](const char* id, const char* label, int64_t value, const char* tone, std::optional<double> change,
                  const QString& hint) {
    QVariantMap m{{"id", id},
                  {"label", qtext(label)},
                  {"value", failed ? QString() : QString::fromStdString(f.fmt_money(static_cast<double>(value)))},
                  {"tone", tone},
                  {"hint", hint},
                  {"loading", awaiting()},
                  {"failed", failed}};
    // Left out rather than sent as 0 when there is nothing to compare with, so "no comparison" and
    // "no change" stay distinct.
    if (change) m.insert("change", *change);
    return m;
  };
  // The share leads its sentence: isolated, the marks that hold its "%" to
  // its figure do not lay the Arabic words after it out left to right.
  const QString share = t.margin_pct ? qtext("insights.profitability.shareOfRevenue",
                                             Json::object().add("pct", ltr(f.fmt_percent(*t.margin_pct / 100))))
                                     : QString();
  // The ledger counts menu item sales only; the hint says so, as the home
  // page's revenue (whole orders) reads differently for the same days.
  return {item("revenue", "insights.profitability.revenue", t.revenue, "neutral", change_of(t.revenue, t.prev_revenue),
               qtext("insights.profitability.revenueCounts")),
          item("margin", "insights.profitability.grossMargin", t.margin_known, "success",
               change_of(t.margin_known, t.prev_margin_known), share),
          item("gap", "insights.profitability.belowTargetGap", t.below_target_gap,
               t.below_target_gap >= 1 ? "warning" : "neutral", std::nullopt, {})};
}

QStringList ProfitabilityModel::allowedTabs() const {
  QStringList out;
  const bool sales = can("orders.read");
  const bool purchasing = can("purchasing.orders.read");
  if (sales) out << "profitability" << "revenue" << "channel";
  // Each group of tabs hangs on its own permission: inventory.read alone gives just "valuation",
  // and none of the three gives an empty list.
  if (can("inventory.read")) out << "valuation";
  if (purchasing) out << "supplierSpend" << "materialCostTrend";
  return out;
}

QString ProfitabilityModel::costUnknownText() const {
  // No report and no row of unknown cost both give an empty text.
  if (!report_ || report_->rows_cost_unknown <= 0) return {};
  return qtext("insights.profitability.costUnknownNote", Json::object().add("count", report_->rows_cost_unknown));
}

QString ProfitabilityModel::targetText() const {
  if (!report_ || !container()) return {};
  const DashFormat f = container()->read(formatProvider);
  // The sentence is chosen by where the target comes from; a target of 65 is passed to the format
  // as 0.65.
  return qtext(fin_target_key(report_->target_source),
               Json::object().add("pct", f.fmt_percent(report_->target_pct / 100)));
}

// The cost basis is part of the ledger's key, so a change needs another read, where the class and
// flag filters only show the present report again.
void ProfitabilityModel::setCurrent(bool current) {
  if (current == current_) return;
  current_ = current;
  emit filtersChanged();
  remember();
  refresh_reads();
}

void ProfitabilityModel::setClassFilter(const QString& cls) {
  // Text that matches no menu class leaves this empty, which means no filter. That is how the
  // empty value of the "all" entry in classOptions() clears it.
  std::optional<std::string> next;
  for (const auto& c : menu_classes()) {
    if (cls.toStdString() == c) next = c;
  }
  if (next == class_) return;
  class_ = next;
  emit filtersChanged();
  remember();
  show();
}

// Only switches the view: the rows and the report stay as they are, and the chart's data is made
// when quadrantData() is next read.
void ProfitabilityModel::setQuadrant(bool on) {
  if (on == quadrant_) return;
  quadrant_ = on;
  emit filtersChanged();
  remember();
}

QVariantMap ProfitabilityModel::quadrantData() const {
  if (!container() || !report_) return {};
  // Kept until show(), reload() or a change of language drops it, as building it walks the whole
  // report.
  if (!quadrant_data_) quadrant_data_ = make_quadrant_data();
  return *quadrant_data_;
}

QVariantMap ProfitabilityModel::make_quadrant_data() const {
  const DashFormat f = container()->read(formatProvider);
  // The chart takes all rows of the report, whatever class or flag filter the table has.
  const FinQuadrant q = fin_quadrant(report_->rows);
  // Both lists start with the split values, so the bounds are worked out with the dividing lines
  // included and the lists are never empty, even with no point placed.
  std::vector<double> xs{q.popularity_split}, ys{q.margin_split};
  bool classed = false, sold = false;
  for (const auto& r : report_->rows) {
    // These two look at every row, placed or not: whether any has a class, and whether anything
    // was sold at all.
    classed = classed || r.class_.has_value();
    sold = sold || r.quantity_sold > 0;
  }
  QVariantList points;
  // Unit figures can have fractions, so they are rounded to whole piastres first: 1249.6 is
  // written as 1250 piastres.
  const auto money = [&](double piastres) { return f.fmt_money(std::round(piastres)); };
  MoneyOptions plain;
  plain.currency = false;
  plain.fraction_digits = 0;
  for (const auto& [cls, list] : q.points) {
    for (const auto& p : list) {
      xs.push_back(p.x);
      ys.push_back(p.y);
      const auto& r = *p.row;
      // The tooltip's parts: the name as its title, the size and class under it,
      // then five figures, the two that place the point strong. "tip" is the
      // same as one text, for assistive technology.
      const QString name = QString::fromStdString(ledger_item_name(r, item_names()));
      const QString size = r.size_label != "one_size" ? QString::fromStdString(r.size_label) : QString();
      const QString class_label = qtext("insights.class." + cls);
      QString tip = name + (size.isEmpty() ? QString() : " · " + size) + "\n" + class_label;
      QVariantList lines;
      // Adds each figure to the visual list and to the spoken text together, so the two cannot
      // drift apart.
      const auto line = [&](const char* key, const std::string& value, bool strong) {
        lines.push_back(QVariantMap{{"label", qtext(key)}, {"value", QString::fromStdString(value)}, {"strong", strong}});
        tip += "\n" + qtext(key) + "  " + QString::fromStdString(value);
      };
      line("insights.quadrant.unitMargin", money(p.y), true);
      line("insights.profitability.popularity", f.fmt_percent(p.x / 100), true);
      line("insights.profitability.quantity", f.fmt_number(static_cast<double>(r.quantity_sold)), false);
      line("insights.profitability.revenue", f.fmt_money(static_cast<double>(r.revenue)), false);
      // The margin is read unchecked, so a placed point must come from a row whose margin is
      // known.
      line("insights.profitability.margin", f.fmt_money(static_cast<double>(*r.margin)), false);
      points.push_back(QVariantMap{{"x", p.x},
                                   {"y", p.y},
                                   {"cls", QString::fromStdString(cls)},
                                   {"name", name},
                                   {"size", size},
                                   {"classLabel", class_label},
                                   {"lines", lines},
                                   {"tip", tip}});
    }
  }
  const auto [xl, xu] = quadrant_bounds(xs, true);
  const auto [yl, yu] = quadrant_bounds(ys);
  // A span of at least 1 keeps the split positions below from dividing by zero. With both bounds
  // at 10 the span is 1, and a split at 10 lands at 0.
  const double xspan = std::max(xu - xl, 1.0), yspan = std::max(yu - yl, 1.0);
  QStringList xticks, yticks;
  // Five ticks at equal steps, both ends included: a lower bound of 0 and a span of 40 give 0, 10,
  // 20, 30 and 40.
  for (int i = 0; i <= 4; ++i) {
    xticks << QString::fromStdString(f.fmt_percent((xl + xspan * i / 4) / 100));
    yticks << QString::fromStdString(f.fmt_money(yl + yspan * i / 4, plain));
  }
  // "count" goes in as a number, the four class counts as text already written in the user's
  // format.
  Json counts = Json::object();
  counts.add("count", q.placed);
  counts.add("stars", f.fmt_number(q.count("star")));
  counts.add("workhorses", f.fmt_number(q.count("workhorse")));
  counts.add("challenges", f.fmt_number(q.count("challenge")));
  counts.add("dogs", f.fmt_number(q.count("dog")));
  // The splits are sent as fractions of the span: a split at 15 with a lower bound of 5 and a span
  // of 40 gives 0.25. The empty text blames missing costs only if something was sold, otherwise it
  // says there are no rows.
  return {{"classed", classed},
          {"emptyText", qtext(sold ? "insights.quadrant.noCosts" : "insights.profitability.noRows")},
          {"points", points},
          {"placed", q.placed},
          {"xLower", xl},
          {"xSpan", xspan},
          {"yLower", yl},
          {"ySpan", yspan},
          {"xSplit", (q.popularity_split - xl) / xspan},
          {"ySplit", (q.margin_split - yl) / yspan},
          {"xTicks", xticks},
          {"yTicks", yticks},
          {"summary", qtext("insights.quadrant.summary", counts)},
          {"description", qtext("insights.quadrant.description",
                                Json::object()
                                    .add("popularity", f.fmt_percent(q.popularity_split / 100))
                                    .add("margin", money(q.margin_split)))}};
}

// The report already holds every row, so this filters again without a new read.
void ProfitabilityModel::setFlaggedOnly(bool on) {
  if (on == flagged_) return;
  flagged_ = on;
  emit filtersChanged();
  remember();
  show();
}

QVariantList ProfitabilityModel::classOptions() const {
  QVariantList out{QVariantMap{{"value", QString()}, {"label", qtext("insights.class.all")}}};
  for (const auto& c : menu_classes())
    out.push_back(QVariantMap{{"value", QString::fromStdString(c)}, {"label", qtext("insights.class." + c)}});
  return out;
}

void ProfitabilityModel::retry() {
  if (!container() || org().empty()) return;
  // The same key that reload() watches, so the new answer comes in through that watcher and
  // nothing else is needed here.
  container()->invalidate(finLedgerProvider, key(current_).str());
}

void ProfitabilityModel::warmBasis(bool current) {
  if (!container() || org().empty() || current == current_) return;
  // Listening starts the read of the other basis ahead of setCurrent(); the value is not used
  // here, so the callback is empty. The subscription sits in warm_, where a later call replaces
  // it.
  warm_ = container()->listen(finLedgerProvider, key(current).str(), [](const auto&) {});
}

void ProfitabilityModel::warmTab(const QString& tab, const QString& gran) {
  if (!container() || org().empty()) return;
  const PeriodRange range = container()->read(periodRangeProvider);
  const std::string id = branch().empty() ? std::string(kAllBranches) : branch();
  if (tab == "profitability") {
    // Warms the default basis, false, even while the model itself shows the current one.
    dash_warm(*container(), finLedgerProvider, key(false).str());
  } else if (tab == "revenue") {
    fin_warm_revenue(*container(), gran.toStdString(), range.from, id, range.to);
  } else if (tab == "channel") {
    // The parts and their order have to match the key the channel read goes by, or the warmed
    // entry is not the one the tab asks for.
    dash_warm(*container(), finChannelsProvider, range.from + "\n" + id + "\n" + range.to);
  }
}

void ProfitabilityModel::warmInner(const QString& tab) {
  if (!container() || org().empty()) return;
  if (tab == "repricing") {
    dash_warm(*container(), finRepricingProvider, branch().empty() ? std::string(kAllBranches) : branch());
  } else if (tab == "decisions") {
    // The decisions' key as their tab reads it: the organisation, then the branch when one is in scope.
    dash_warm(*container(), finDecisionsProvider, branch().empty() ? org() : org() + "\n" + branch());
    dash_warm(*container(), finUsersProvider, org());
  }
}

// Searches the whole report, not the filtered rows, so a row that a filter has just hidden is
// still found. The pointer leads into report_ and must not be kept past a change of report.
const api::MarginLedgerRow* ProfitabilityModel::row_of(const QString& key) const {
  if (!report_) return nullptr;
  for (const auto& row : report_->rows) {
    if (QString::fromStdString(row_key(row)) == key) return &row;
  }
  return nullptr;
}

const api::Signal* ProfitabilityModel::signal_of(const api::MarginLedgerRow& row, const QString& kind) const {
  // The kind alone identifies a signal within its row; the first one with it is taken.
  for (const auto& s : row.flags) {
    if (QString::fromStdString(s.kind) == kind) return &s;
  }
  return nullptr;
}

void ProfitabilityModel::post(const api::CreateDecisionRequest& request, std::function<void(bool)> done) {
  // A count and not a flag, since several decisions can be on their way at once. Each of the two
  // callbacks takes one off, whichever comes, and does so before done is called.
  ++posting_;
  emit postingChanged();
  // Copied now, so the request goes to the organisation it was made in even if the scope changes
  // before it is sent.
  const std::string org_id = org();
  // Every signal's chip stays busy until all decisions sent have come back.
  // A recorded decision reads every insight again; a refusal leaves the signal open.
  write<api::DecisionOut>(
      [request, org_id](api::DashboardApi& a) { return a.insights().create_decision(request, org_id); },
      {api::insights_prefixes::insights},
      [this, done](const api::DecisionOut&) {
        --posting_;
        emit postingChanged();
        if (done) done(true);
      },
      // A failure is told by the caller alone: dismiss and snooze say it once, a fix not at all.
      WriteNotice{.key = std::string(), .report_failure = false},
      [this, done](std::exception_ptr) {
        --posting_;
        emit postingChanged();
        if (done) done(false);
      });
}

void ProfitabilityModel::decide(const QString& rowKey, const QString& kind, const QString& action) {
  // Only these two answers are taken here; "acted" is sent by fix().
  if (action != "dismissed" && action != "snoozed") return;
  const auto* row = row_of(rowKey);
  const auto* signal = row ? signal_of(*row, kind) : nullptr;
  // The row or signal can be gone after a new report. The answer is still signalled, or the open
  // card would wait for one that never comes.
  if (signal == nullptr || org().empty()) {
    emit decided(rowKey, kind);
    return;
  }
  // The request is built from the row at once, and the callback keeps only copies of the two
  // texts, because the row pointer may be stale when the reply arrives.
  post(decision_of(*row, *signal, action.toStdString(), branch_in_scope()), [this, rowKey, kind](bool ok) {
    if (!ok) notify(NoticeKind::Error, qtext("common.somethingWrong"));
    // The chip's card closes once the decision has come back, whatever it said.
    emit decided(rowKey, kind);
  });
}

void ProfitabilityModel::fix(const QString& rowKey, const QString& kind) {
  const auto* row = row_of(rowKey);
  const auto* signal = row ? signal_of(*row, kind) : nullptr;
  if (signal == nullptr || org().empty()) return;
  // Worked out before anything is sent, while the row and signal pointers are known to be good.
  const std::string path = fix_path(*row, *signal);
  // The fix is recorded without waiting, and its failure is not told: the
  // user is already on the page where it is made.
  post(decision_of(*row, *signal, "acted", branch_in_scope()));
  // rfind from position 0 is a test for the start of the text: "/menu/items/42" matches,
  // "/menu/items" does not. The note of where the page was opened from is made before leaving.
  if (path.rfind("/menu/items/", 0) == 0) dash_opened_from(*container(), path);
  container()->notifier(routerLocationProvider).go(path);
}

void ProfitabilityModel::warmFix(const QString& rowKey, const QString& kind) {
  const auto* row = row_of(rowKey);
  const auto* signal = row ? signal_of(*row, kind) : nullptr;
  // Uses the same path as fix(), so the route warmed is the one a click opens.
  if (signal != nullptr && container()) warm_route(*container(), fix_path(*row, *signal));
}

void ProfitabilityModel::warmTargets() {
  if (container() && !org().empty()) dash_warm(*container(), finTargetsProvider, org());
}

void ProfitabilityModel::exportLedger(bool csv) {
  // A second workbook cannot start while one is being made, and a ledger filtered down to nothing
  // exports nothing.
  if (exporting_ || rows_.empty() || !container()) return;
  const TextFn words = [this](const std::string& key) { return text(key); };
  ExcelConfig config;
  // The title is a translation and may hold characters a file name cannot: "A/B" gives "Palvo-AB".
  config.file_base_name = safe_file_name("Palvo-" + text("insights.profitability.title"));
  // The rows as filtered, in the service's order, whatever sort the table shows.
  config.sheets = {ledger_sheet(shown(), words, item_names())};
  // Only a workbook shows the button busy.
  std::function<void(bool)> busy;
  // For CSV the function stays empty, so exporting_ is not set and does not hold back the next
  // export.
  if (!csv) {
    busy = [this](bool on) {
      exporting_ = on;
      emit exportingChanged();
    };
  }
  run_report_export(*this, std::move(config), csv, std::move(busy));
}

}  // namespace palvo::app::reports

/*
 * Reads one order by its id and turns it into finished texts and row lists for a read-only view.
 * Setting the id asks for the reads again, reload watches the provider, and its answers either go
 * to show, which fills the fields, or leave a cleared screen in a loading or failed state. Amounts
 * stay whole integers until they are formatted, and staff_drink_line works out the staff breakdown
 * that show puts on a line.
 */
#include "staff_pool_bundles/drink_order_model.h"

#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>

namespace palvo::app::reports {

namespace {

QString dq(const std::string& s) { return QString::fromStdString(s); }

// The Arabic entry of a name's translations in Arabic when it is a non-empty text, else the name.
std::string drink_order_name(const std::string& name, const Json& translations, const std::string& language) {
  // The test is on the prefix, so "ar" and "ar-EG" both count as Arabic.
  if (language.rfind("ar", 0) == 0 && translations.is_object()) {
    if (const Json* v = translations.find("ar"); v && v->is_string() && !v->text().empty()) return v->text();
  }
  return name;
}

}  // namespace

FutureProvider<api::OrderFull> staffDrinkOrderProvider("staffDrinkOrderProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, "/orders/" + ref.key());
  return ref.read(apiProvider)->orders().get_order(ref.key());
});

// A line counts when the pool covered something or it carries a staff drink id, so a linked line
// with nothing covered still gives a result, with comp 0. Example: quantity 2, line total 0, one
// add-on of 1000, one option priced 300 and a comp of 5000 give extras of 600, charged 0 + 1000 +
// 600 = 1600 and normal 6600.
std::optional<StaffDrinkLine> staff_drink_line(const api::OrderItemFull& line) {
  int64_t comp = line.staff_comp_minor.value_or(0);
  if (comp < 1 && !line.staff_drink_id) return std::nullopt;
  // A negative comp can get here only on a line with a staff drink id; raised to 0, it cannot pull
  // normal below charged.
  comp = std::max<int64_t>(comp, 0);
  int64_t addons = 0;
  for (const auto& a : line.addons) addons += a.line_total;
  // The options are charged per unit, for every unit of the line.
  int64_t per_unit = 0;
  for (const auto& o : line.optionals) per_unit += o.price;
  const int64_t extras = per_unit * line.quantity;
  StaffDrinkLine out;
  out.charged = line.line_total + addons + extras;
  out.comp = comp;
  out.normal = out.charged + comp;
  return out;
}

StaffDrinkOrderModel::StaffDrinkOrderModel(QObject* parent) : ScreenModel(parent) {}

void StaffDrinkOrderModel::setOrderId(const QString& id) {
  const std::string next = id.toStdString();
  if (next == order_id_) return;
  order_id_ = next;
  refresh_reads();
  emit orderChanged();
}

void StaffDrinkOrderModel::clear() {
  title_ = subtitle_ = status_text_ = order_status_ = void_reason_ = cogs_text_ = profit_text_ = QString();
  details_ = payments_ = lines_ = totals_ = QVariantList();
}

void StaffDrinkOrderModel::reload() {
  clear();
  failure_.clear();
  state_ = "loading";
  retrying_ = false;
  // Without an id nothing is watched: the state stays "loading" with empty fields, and the view is
  // still told.
  if (order_id_.empty()) {
    emit_once_read(&StaffDrinkOrderModel::orderChanged);
    return;
  }
  watch(staffDrinkOrderProvider, order_id_, [this](const AsyncValue<api::OrderFull>& v) {
    retrying_ = v.is_loading();
    // An error that is being retried is not yet a failure: the screen stays "ready" if a value is
    // held and "loading" if not. A settled error wins even over a held value, so old figures are
    // not shown beside it.
    const bool failed = v.has_error() && !v.retrying;
    if (v.has_value() && !failed) {
      state_ = "ready";
      failure_.clear();
      show(*v.value);
    } else {
      clear();
      state_ = failed ? "failed" : "loading";
      failure_ = failed ? error_text(v.error) : QString();
    }
    emit_once_read(&StaffDrinkOrderModel::orderChanged);
  });
}

void StaffDrinkOrderModel::retry() {
  if (container() && !order_id_.empty()) container()->invalidate(staffDrinkOrderProvider, order_id_);
}

void StaffDrinkOrderModel::show(const api::OrderFull& o) {
  const DashFormat f = container()->read(formatProvider);
  const Translator& tr = container()->read(tProvider);
  const auto money = [&f](int64_t v) { return f.fmt_money(static_cast<double>(v)); };
  const auto known = [&tr, this](const std::string& key, const std::string& fallback) {
    return tr.exists(key) ? text(key) : fallback;
  };
  // The lists below are appended to, and the provider can deliver a value more than once for the
  // same order; without this the rows would double.
  clear();
  // The reference comes first, then the display number, then the order number: with only order
  // number 42 the title is "#42".
  title_ = dq(o.order_ref ? *o.order_ref
                          : "#" + (o.display_number ? *o.display_number : std::to_string(o.order_number)));
  subtitle_ = dq(f.fmt_date_time_full(o.created_at));
  status_text_ = dq(known("orderStatus." + o.status, o.status));
  order_status_ = dq(o.status);
  const bool voided = o.status == "voided";
  if (voided && o.void_reason) void_reason_ = dq(known("orders.voidReasons." + *o.void_reason, *o.void_reason));

  const auto detail = [this](const std::string& key, const std::string& value) {
    details_.push_back(QVariantMap{{"label", qtext(key)}, {"value", dq(value)}});
  };
  detail("common.date", f.fmt_date_time_full(o.created_at));
  detail("tills.teller", o.teller_name);
  // The starter gets a row only when it is not the teller, so the same person is not listed twice.
  if (o.started_by_name && o.started_by != std::optional<std::string>(o.teller_id))
    detail("orders.startedBy", *o.started_by_name);
  if (o.waiter_name) detail("tills.waiter", *o.waiter_name);
  if (o.customer_name) detail("orders.customer", *o.customer_name);
  const auto method = [&known](const std::string& m) { return known("payments." + m, m); };
  // Amounts are worth showing only for a split payment; with fewer than two legs the order's own
  // method stands alone.
  if (o.payment_legs.size() < 2) {
    payments_.push_back(dq(method(o.payment_method)));
  } else {
    for (const auto& leg : o.payment_legs) payments_.push_back(dq(method(leg.method) + " " + money(leg.amount)));
  }

  int64_t staff_comp = 0, cost = 0;
  bool cost_missing = false;
  for (size_t i = 0; i < o.items.size(); ++i) {
    const auto& l = o.items[i];
    staff_comp += std::max<int64_t>(l.staff_comp_minor.value_or(0), 0);
    cost += l.line_cost.value_or(0);
    // One line without a known cost is enough to turn the order's cost into a lower bound, which
    // the "≥" and "≤" signs below express.
    cost_missing |= l.cost_missing || !l.line_cost;
    const auto staff = staff_drink_line(l);
    QVariantList addons;
    for (const auto& a : l.addons) {
      std::string name = "+ " + drink_order_name(a.addon_name, a.name_translations, lang());
      if (a.quantity >= 2) name += " ×" + std::to_string(a.quantity);
      // A covered add-on shows its full worth and then the covered part: a line total of 200 with
      // a comp of 500 reads as 700, followed by -500. An uncovered add-on shows its price, or
      // nothing when it is free.
      const int64_t comp = a.staff_comp_minor.value_or(0);
      std::string extra;
      if (comp < 1) {
        if (a.line_total > 0) extra = " (" + money(a.line_total) + ")";
      } else {
        extra = " (" + money(a.line_total + comp) + ") " +
                text("orders.staffCompAddon", Json::object().add("amount", money(-comp)));
      }
      addons.push_back(QVariantMap{{"name", dq(name)}, {"money", dq(extra)}});
    }
    std::string cost_line = text("orders.cost") + ": " + (l.line_cost ? money(*l.line_cost) : std::string("—"));
    if (l.cost_missing) cost_line += " · " + text("orders.costMissing");
    // The breakdown needs a positive comp, so a line can be marked as staff and still have no box.
    // The staff pointer is read below only when this is true.
    const bool box = staff && staff->comp > 0;
    lines_.push_back(QVariantMap{
        {"name", dq(drink_order_name(l.item_name, l.name_translations, lang()))},
        {"size", l.size_label && *l.size_label != "one_size" ? dq("(" + *l.size_label + ")") : QString()},
        {"staff", staff.has_value()},
        {"quantity", dq("× " + f.fmt_number(static_cast<double>(l.quantity)) + " · " + money(l.unit_price))},
        {"addons", addons},
        {"notes", dq(l.notes.value_or(""))},
        {"total", dq(money(l.line_total))},
        {"cost", dq(cost_line)},
        {"box", box},
        {"normal", box ? dq(money(staff->normal)) : QString()},
        {"comp", box ? dq(money(-staff->comp)) : QString()},
        {"charged", box ? dq(money(staff->charged)) : QString()},
        {"last", i + 1 == o.items.size()}});
  }

  const auto total_row = [this](const std::string& key, const std::string& value, bool strong = false,
                                bool struck = false, bool divider = false) {
    totals_.push_back(QVariantMap{
        {"label", qtext(key)}, {"value", dq(value)}, {"strong", strong}, {"struck", struck}, {"divider", divider}});
  };
  if (staff_comp > 0) {
    // The subtotal is already net of the comp, so it is added back first: 8000 with 3000 covered
    // reads 11000, -3000, 8000.
    total_row("orders.beforeStaffDrinks", money(staff_comp + o.subtotal));
    total_row("orders.staffDrinksGiven", money(-staff_comp));
  }
  total_row("common.subtotal", money(o.subtotal));
  if (o.discount_amount > 0) total_row("orders.discount", money(-o.discount_amount));
  if (o.tax_amount > 0) total_row("orders.tax", money(o.tax_amount));
  if (o.tip_amount && *o.tip_amount != 0) total_row("orders.tip", money(*o.tip_amount));
  if (o.delivery_fee > 0) total_row("orders.deliveryFee", money(o.delivery_fee));
  total_row("common.total", money(o.total_amount), true, voided, true);
  if (!o.items.empty()) {
    cogs_text_ = dq(text("orders.cogs") + ": " + (cost_missing ? "≥ " : "") + money(cost));
    std::string profit = text("orders.grossProfit") + ": " + (cost_missing ? "≤ " : "") + money(o.total_amount - cost);
    // The share is left out for totals below 1, which also avoids dividing by zero. A total of
    // 10000 with a cost of 3000 gives a profit of 7000 and passes 0.7 to the formatter.
    if (o.total_amount >= 1)
      profit += " (" +
                f.fmt_percent(static_cast<double>(o.total_amount - cost) / static_cast<double>(o.total_amount)) + ")";
    profit_text_ = dq(profit);
  }
}

}  // namespace palvo::app::reports

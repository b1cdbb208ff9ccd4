// The orders workbook: the sheets an export of the selected orders writes.

#include "orders_models.h"
#include "orders_helpers.h"

#include "shared/sell_text.h"

#include "order_lines.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/sell/sell_area.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace palvo::app::sell {

namespace {

// A coordinate in its shortest plain decimal form that reads back the same; a
// whole number keeps ".0" so the link reads as a coordinate.
std::string coordinate_text(double x) {
  // 30 comes as "30" and leaves as "30.0"; 31.25 already has its point and is left alone.
  std::string s = coordinate_digits(x);
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

}  // namespace

// Builds the sheets in a fixed order, one block for each grain found in grains; deduction gives
// two sheets. Texts and formats come in as functions, so nothing here needs the page, which may be
// gone by then. The rows of the first three blocks point into orders, which must stay in place and
// unchanged until the sheets are built.
ExcelConfig orders_workbook(const std::vector<api::OrderExport>& orders,
                            const std::function<std::string(const std::string&)>& text, const std::string& lang_code,
                            const std::string& base, const std::set<std::string>& grains,
                            const std::function<std::string(int64_t)>& money_text) {
  auto chosen = [&](const char* grain) { return grains.contains(grain); };
  // A value through its label when one is known, else as it came.
  auto label = [text](const std::string& prefix, const std::string& value) {
    // Rests on text giving back the key when it knows no words for it: "payments." with an unknown
    // method x asks for "payments.x", gets the same back and writes "x".
    const std::string key = prefix + value;
    const std::string t = text(key);
    return t == key || t.empty() ? value : t;
  };
  auto money_words = [money_text](int64_t piastres) {
    // Without a money_text the amount is divided by 100 and written with two decimals, so 1250
    // becomes "12.50".
    if (money_text) return money_text(piastres);
    return QString::number(static_cast<double>(piastres) / 100.0, 'f', 2).toStdString();
  };
  const std::string dash = "\xE2\x80\x94";
  // Treats a missing text and an empty one alike. The dash is captured by copy, so the column
  // functions that carry or_dash do not depend on this function's locals.
  auto or_dash = [dash](const std::optional<std::string>& v) { return v && !v->empty() ? *v : dash; };
  auto payment_text = [&](const api::OrderExport& o) {
    // Fewer than two legs fall back to the order's method. Cash 5000 and card 3000 give the two
    // labels with their amounts, joined by " + ".
    if (o.payment_legs.size() < 2) return label("payments.", o.payment_method);
    std::string out;
    for (const auto& leg : o.payment_legs) {
      out += (out.empty() ? "" : " + ") + label("payments.", leg.method) + " " + money_words(leg.amount);
    }
    return out;
  };
  // Amounts go into the cells as whole piastres, and the column type Money says what they are;
  // money_words is for amounts inside a text.
  const auto money = [](int64_t v) { return LooseValue(v); };
  ExcelConfig c;
  c.file_base_name = base;
  // A sheet is named by its title in the user's language (the exporter drops
  // the characters a sheet name cannot hold and cuts it to 31); it has a
  // totals row when one of its columns adds up.
  const auto sheet = [&c, &text](const std::string& key, const auto& columns, const auto& rows) {
    // A column's fields are its heading, its value, its type, its width and whether it adds up;
    // the last one decides here on the totals row. That flag should be true only where a sum means
    // something.
    const std::string title = text("ordersExport.sheets." + key);
    const bool totals = std::any_of(columns.begin(), columns.end(), [](const auto& col) { return col.sum; });
    c.sheets.push_back(ExcelSheet::of(title, title, columns, rows, {}, totals));
  };

  if (chosen("order")) {
    // Texts that take work are made once per order and kept here, so the column functions only
    // hand them over.
    struct OrderRow {
      const api::OrderExport* o;
      std::string payment, type, location, status, reason;
    };
    std::vector<OrderRow> rows;
    rows.reserve(orders.size());
    for (const auto& o : orders) {
      std::string location = dash;
      // One coordinate without the other is no place, so both are needed for the link; otherwise
      // the cell holds the dash.
      if (o.delivery_lat && o.delivery_lng) {
        location = "https://www.google.com/maps/search/?api=1&query=" + coordinate_text(*o.delivery_lat) + "," +
                   coordinate_text(*o.delivery_lng);
      }
      // Only "delivery" is written as delivery, and another type counts as dine-in. An order
      // without a void reason gets the dash, while a reason without known words is written as it
      // came.
      rows.push_back({&o, payment_text(o),
                      text(o.order_type == "delivery" ? "orders.delivery" : "orders.dineIn"),
                      location, label("orderStatus.", o.status),
                      o.void_reason ? label("orders.voidReasons.", *o.void_reason) : dash});
    }
    // The columns appear in the sheet in this order. One row stands for one order, so its amounts
    // can be summed without counting an order twice, and a missing tip counts as 0.
    const std::vector<ExcelColumn<OrderRow>> columns = {
        {text("orders.orderRef"),
         [](const OrderRow& r) { return LooseValue(order_plain_ref(r.o->order_number, r.o->order_ref)); },
         ExcelColumnType::Text, 16.0, false},
        {text("orders.date"), [](const OrderRow& r) { return LooseValue(r.o->created_at); },
         ExcelColumnType::DateTime, 20.0, false},
        {text("tills.teller"), [](const OrderRow& r) { return LooseValue(r.o->teller_name); },
         ExcelColumnType::Text, 18.0, false},
        {text("tills.waiter"), [or_dash](const OrderRow& r) { return LooseValue(or_dash(r.o->waiter_name)); },
         ExcelColumnType::Text, 18.0, false},
        {text("orders.customer"),
         [or_dash](const OrderRow& r) { return LooseValue(or_dash(r.o->customer_name)); }, ExcelColumnType::Text, 18.0,
         false},
        {text("orders.paymentMethod"), [](const OrderRow& r) { return LooseValue(r.payment); },
         ExcelColumnType::Text, 18.0, false},
        {text("orders.exportStaffComp"), [money](const OrderRow& r) { return money(order_staff_comp(r.o->items)); },
         ExcelColumnType::Money, 20.0, true},
        {text("common.subtotal"), [money](const OrderRow& r) { return money(r.o->subtotal); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.discount"), [money](const OrderRow& r) { return money(r.o->discount_amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.tax"), [money](const OrderRow& r) { return money(r.o->tax_amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.tip"), [money](const OrderRow& r) { return money(r.o->tip_amount.value_or(0)); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.deliveryFee"), [money](const OrderRow& r) { return money(r.o->delivery_fee); },
         ExcelColumnType::Money, 15.0, true},
        {text("common.total"), [money](const OrderRow& r) { return money(r.o->total_amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.type"), [](const OrderRow& r) { return LooseValue(r.type); }, ExcelColumnType::Text, 14.0,
         false},
        {text("orders.location"), [](const OrderRow& r) { return LooseValue(r.location); },
         ExcelColumnType::Text, 34.0, false},
        {text("common.status"), [](const OrderRow& r) { return LooseValue(r.status); },
         ExcelColumnType::Text, 15.0, false},
        {text("orders.voidReason"), [](const OrderRow& r) { return LooseValue(r.reason); },
         ExcelColumnType::Text, 20.0, false},
    };
    sheet("orders", columns, rows);
  }

  if (chosen("line_item")) {
    // One row per item line. Reference, date, payment and waiter repeat on the lines of an order,
    // and no amount of the whole order is among the columns: on an order with three lines its sum
    // would count that amount three times.
    struct LineRow {
      const api::OrderExport* o;
      const api::OrderItemFull* l;
      std::string payment, item, addons, optionals;
    };
    std::vector<LineRow> rows;
    for (const auto& o : orders) {
      // Made once per order, ahead of the loop over its lines, which share it.
      const std::string payment = payment_text(o);
      for (const auto& l : o.items) {
        std::string addons;
        for (const auto& a : l.addons) {
          // Two add-ons, the second taken twice, read "+ A, + B ×2". A quantity of 1 is left
          // without a mark.
          addons += (addons.empty() ? "" : ", ") + std::string("+ ") +
                    translated_name(a.addon_name, &a.name_translations, lang_code);
          if (a.quantity >= 2) addons += " \xC3\x97" + std::to_string(a.quantity);
        }
        std::string optionals;
        for (const auto& op : l.optionals) {
          optionals += (optionals.empty() ? "" : ", ") + translated_name(op.field_name, &op.name_translations, lang_code);
        }
        rows.push_back({&o, &l, payment, translated_name(l.item_name, &l.name_translations, lang_code),
                        addons.empty() ? dash : addons, optionals.empty() ? dash : optionals});
      }
    }
    // Quantity, line total, the staff amounts and the cost add up; the unit price does not, as a
    // sum of prices says nothing without the quantities. A negative or missing staff comp is
    // written as 0.
    const std::vector<ExcelColumn<LineRow>> columns = {
        {text("orders.orderRef"),
         [](const LineRow& r) { return LooseValue(order_plain_ref(r.o->order_number, r.o->order_ref)); },
         ExcelColumnType::Text, 16.0, false},
        {text("orders.date"), [](const LineRow& r) { return LooseValue(r.o->created_at); },
         ExcelColumnType::DateTime, 20.0, false},
        {text("orders.paymentMethod"), [](const LineRow& r) { return LooseValue(r.payment); },
         ExcelColumnType::Text, 18.0, false},
        {text("tills.waiter"), [or_dash](const LineRow& r) { return LooseValue(or_dash(r.o->waiter_name)); },
         ExcelColumnType::Text, 18.0, false},
        {text("menu.item"), [](const LineRow& r) { return LooseValue(r.item); }, ExcelColumnType::Text,
         22.0, false},
        {text("menu.size"), [or_dash](const LineRow& r) { return LooseValue(or_dash(r.l->size_label)); },
         ExcelColumnType::Text, 12.0, false},
        {text("common.qty"), [](const LineRow& r) { return LooseValue(r.l->quantity); },
         ExcelColumnType::Number, 10.0, true},
        {text("common.price"), [money](const LineRow& r) { return money(r.l->unit_price); },
         ExcelColumnType::Money, 15.0, false},
        {text("common.total"), [money](const LineRow& r) { return money(r.l->line_total); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.exportStaffComp"),
         [money](const LineRow& r) { return money(std::max<int64_t>(r.l->staff_comp_minor.value_or(0), 0)); },
         ExcelColumnType::Money, 20.0, true},
        {text("orders.exportStaffCharged"),
         [](const LineRow& r) {
           // A line that is no staff drink gets an empty value instead of 0, so that a staff drink
           // charged at 0 can still be told from it. The cost column does the same for a line
           // whose cost is not known.
           const auto staff = staff_drink_line(*r.l);
           return staff ? LooseValue(staff->charged) : LooseValue{};
         },
         ExcelColumnType::Money, 24.0, true},
        {text("orders.cogs"),
         [](const LineRow& r) { return r.l->line_cost ? LooseValue(*r.l->line_cost) : LooseValue{}; },
         ExcelColumnType::Money, 15.0, true},
        {text("menu.addons"), [](const LineRow& r) { return LooseValue(r.addons); }, ExcelColumnType::Text,
         25.0, false},
        {text("menu.optionals"), [](const LineRow& r) { return LooseValue(r.optionals); },
         ExcelColumnType::Text, 25.0, false},
        {text("common.notes"), [or_dash](const LineRow& r) { return LooseValue(or_dash(r.l->notes)); },
         ExcelColumnType::Text, 20.0, false},
    };
    sheet("lineItems", columns, rows);
  }

  if (chosen("payment")) {
    // The recorded payments; the order's own legs play no part here.
    struct PayRow {
      const api::OrderExport* o;
      const api::OrderPayment* p;
    };
    std::vector<PayRow> rows;
    for (const auto& o : orders) {
      // An order without recorded payments has no row here, so this sheet can hold fewer orders
      // than the orders sheet, and an order with three recorded payments has three rows.
      for (const auto& p : o.payments) rows.push_back({&o, &p});
    }
    const std::vector<ExcelColumn<PayRow>> columns = {
        {text("orders.orderRef"),
         [](const PayRow& r) { return LooseValue(order_plain_ref(r.o->order_number, r.o->order_ref)); },
         ExcelColumnType::Text, 16.0, false},
        {text("orders.date"), [](const PayRow& r) { return LooseValue(r.o->created_at); },
         ExcelColumnType::DateTime, 20.0, false},
        // The order's total stands on each of its payment lines, so a sum of
        // the column counts an order paid in parts more than once.
        {text("common.total"), [money](const PayRow& r) { return money(r.o->total_amount); },
         ExcelColumnType::Money, 15.0, false},
        {text("orders.paymentMethod"), [label](const PayRow& r) { return LooseValue(label("payments.", r.p->method)); },
         ExcelColumnType::Text, 18.0, false},
        {text("common.amount"), [money](const PayRow& r) { return money(r.p->amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.reference"), [or_dash](const PayRow& r) { return LooseValue(or_dash(r.p->reference)); },
         ExcelColumnType::Text, 18.0, false},
    };
    sheet("payments", columns, rows);
  }
  // The stock sheets come last and everything below belongs to them: a block for another grain has
  // to stand above this return, or it would be skipped whenever deduction is not chosen.
  if (!chosen("deduction")) return c;

  // Stock: one row per deduction of a line, then the totals per ingredient and unit, largest first.
  struct UseRow {
    // Unlike the rows of the other sheets, this one owns its values: the deduction is moved out of
    // what deductions_of returns, so there is nothing lasting to point to.
    std::string ref, item;
    DateTime at;
    Deduction d;
  };
  std::vector<UseRow> uses;
  for (const auto& o : orders) {
    const std::string ref = order_plain_ref(o.order_number, o.order_ref);
    for (const auto& l : o.items) {
      const std::string item = translated_name(l.item_name, &l.name_translations, lang_code);
      for (auto& d : deductions_of(l)) uses.push_back({ref, item, o.created_at, std::move(d)});
    }
  }
  struct UseTotal {
    std::string ingredient, unit;
    double quantity;
    int64_t occurrences;
  };
  std::vector<UseTotal> totals;
  for (const auto& u : uses) {
    // Groups by recorded name and unit together. Milk 200 ml, Milk 150 ml and Milk 1 l give 350 ml
    // with two occurrences and 1 l with one, as units are not converted. Names are compared
    // exactly, so another spelling makes another total.
    auto it = std::find_if(totals.begin(), totals.end(), [&](const UseTotal& t) {
      return t.ingredient == u.d.ingredient_name && t.unit == u.d.unit;
    });
    if (it == totals.end())
      totals.push_back({u.d.ingredient_name, u.d.unit, u.d.quantity, 1});
    else
      it->quantity += u.d.quantity, it->occurrences += 1;
  }
  // Compares bare numbers whatever the unit, so 350 ml comes before 1 l. Equal quantities keep the
  // order in which they first turned up, so the same orders give the same sequence.
  std::stable_sort(totals.begin(), totals.end(),
                   [](const UseTotal& a, const UseTotal& b) { return a.quantity > b.quantity; });
  // A missing source or category leaves an empty text here and not the dash used in the other
  // sheets.
  const std::vector<ExcelColumn<UseRow>> use_columns = {
      {text("orders.orderRef"), [](const UseRow& r) { return LooseValue(r.ref); }, ExcelColumnType::Text, 16.0,
       false},
      {text("orders.date"), [](const UseRow& r) { return LooseValue(r.at); }, ExcelColumnType::DateTime, 20.0,
       false},
      {text("menu.item"), [](const UseRow& r) { return LooseValue(r.item); }, ExcelColumnType::Text, 22.0,
       false},
      {text("inventory.ingredient"), [](const UseRow& r) { return LooseValue(r.d.ingredient_name); },
       ExcelColumnType::Text, 22.0, false},
      // Grams, millilitres and pieces stand in one column: their sum is no quantity.
      {text("common.qty"), [](const UseRow& r) { return LooseValue(r.d.quantity); },
       ExcelColumnType::Number, 12.0, false},
      {text("inventory.unit"), [label](const UseRow& r) { return LooseValue(label("inventoryUnits.", r.d.unit)); },
       ExcelColumnType::Text, 10.0, false},
      // The source as the service recorded it: a code the stock reports and the service share.
      {text("common.source"), [](const UseRow& r) { return LooseValue(r.d.source.value_or("")); },
       ExcelColumnType::Text, 15.0, false},
      {text("common.category"), [](const UseRow& r) { return LooseValue(r.d.category.value_or("")); },
       ExcelColumnType::Text, 15.0, false},
  };
  sheet("deductionsRaw", use_columns, uses);
  // The usage mixes units and has no sum. Occurrences do, and their sum equals the number of rows
  // in the sheet before, since each deduction counts once.
  const std::vector<ExcelColumn<UseTotal>> total_columns = {
      {text("inventory.ingredient"), [](const UseTotal& r) { return LooseValue(r.ingredient); },
       ExcelColumnType::Text, 25.0, false},
      {text("orders.totalUsage"), [](const UseTotal& r) { return LooseValue(r.quantity); },
       ExcelColumnType::Number, 15.0, false},
      {text("inventory.unit"), [label](const UseTotal& r) { return LooseValue(label("inventoryUnits.", r.unit)); },
       ExcelColumnType::Text, 12.0, false},
      {text("orders.occurrences"), [](const UseTotal& r) { return LooseValue(r.occurrences); },
       ExcelColumnType::Integer, 12.0, true},
  };
  sheet("deductionsAgg", total_columns, totals);
  return c;
}

}  // namespace palvo::app::sell

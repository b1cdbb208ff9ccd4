// The order sheet: one order with its lines, timeline, delivery details and customer.

#include "orders_models.h"
#include "palvo/numbers.h"
#include "orders_helpers.h"

#include "shared/sell_text.h"

#include "order_lines.h"
#include "tills/tills_models.h"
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

OrderSheetModel::OrderSheetModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&sell_error_text);
  // Links and the void follow what the user may do.
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // show() dereferences last_, so a permission change that comes before the order has loaded
    // must not reach it.
    if (last_) show();
  });
}

void OrderSheetModel::setOrderId(const QString& id) {
  // Setting the same id again does nothing; a fresh read of the same order goes through retry().
  if (id.toStdString() == id_) return;
  // The id and the cleared fields are in place before the signals go out, so a handler that reads
  // the model back sees no trace of the former order.
  id_ = id.toStdString();
  // Nothing of the order shown before stays: until this one comes (or its
  // read fails) the sheet shows no reference, no figures and no void.
  last_.reset();
  order_status_.clear();
  order_.clear();
  lines_.clear();
  totals_.clear();
  cogs_.clear();
  delivery_.clear();
  emit orderIdChanged();
  emit orderChanged();
  // The order shown before no longer stands in while this one loads or fails.
  subject_changed();
}

void OrderSheetModel::retry() {
  if (id_.empty() || !container()) return;
  // The cached order is invalidated before the reads are refreshed. Only the order detail is
  // dropped here; the catalogue, till and delivery entries are not.
  container()->invalidate(orderDetailProvider, id_);
  refresh_reads();
}

bool OrderSheetModel::canVoid() const {
  // The till set is passed as null until it has been read, which keeps "not known yet" apart from
  // an empty set, where no till is open. The time is taken at each call, not stored with the
  // order.
  return last_ && container() &&
         may_void_order(authz(), last_->status, last_->teller_id, last_->created_at, container()->clock().now_ms(),
                        last_->till_id, open_tills_ ? &*open_tills_ : nullptr);
}

bool OrderSheetModel::may_view_customers() const {
  return can("customers.view");
}

bool OrderSheetModel::may_open_member() const {
  return can_any({"customers.view", "loyalty.members.list", "loyalty.read"});
}

void OrderSheetModel::openCustomer(const QString& id) {
  // An empty id, a model without a container or an absent customer_sheet opener makes this a quiet
  // no-op. show() tests for the same opener before it offers a link.
  if (id.isEmpty() || !container()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->open(*container(), id.toStdString(), true, std::nullopt);
}

QString OrderSheetModel::customerSheetView() const {
  return customer_sheet_view_of(container());
}

void OrderSheetModel::warmCustomer(const QString& id) {
  // The same guards as openCustomer, so warming can be asked for without checking first whether
  // the sheet could be opened.
  if (id.isEmpty() || !container()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->warm(*container(), id.toStdString(), std::nullopt);
}

int OrderSheetModel::directionOf(const QString& text) const {
  return text_direction_of(text.toStdString());
}

void OrderSheetModel::reload() {
  // The followed ids are what stop the callbacks below from following the same read twice. They
  // are cleared together with the data those reads brought; an id left behind would keep its read
  // from being followed again and its data would stay empty.
  delivery_followed_.clear();
  owner_followed_.clear();
  tills_followed_.clear();
  open_tills_.reset();
  delivery_order_.reset();
  owner_name_.reset();
  // An already empty timeline sends no signal.
  if (!timeline_.isEmpty()) {
    timeline_.clear();
    emit_once_read(&OrderSheetModel::timelineChanged);
  }
  // This check comes after the clearing, so an emptied id still drops the former order's tills,
  // delivery and owner.
  if (id_.empty()) return;
  // A failed catalogue read leaves the costs the snapshots carry.
  if (!org().empty()) {
    follow(orderCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
      if (!v.has_value()) return;
      IngredientCosts costs;
      for (const auto& i : *v.value) {
        // An ingredient without a cost is left out and not stored as 0, so line_card shows its
        // cost as blank.
        if (i.cost_per_unit) costs[i.id] = *i.cost_per_unit;
      }
      // Unchanged costs cause no rebuild of the sheet. When they arrive before the order, they are
      // kept and the first show() uses them.
      if (costs == costs_) return;
      costs_ = std::move(costs);
      if (last_) show();
    });
  }
  watch(orderDetailProvider, id_, [this](const AsyncValue<api::OrderFull>& v) {
    // While the read is loading or has failed without a value, the order already shown stays.
    if (!v.has_value()) return;
    last_ = *v.value;
    show();
    // A teller voids only a sale made on a till still open: which are is read
    // with the till right they hold.
    if (needs_open_tills(authz()) && last_->branch_id != tills_followed_) {
      tills_followed_ = last_->branch_id;
      follow(openTillsProvider, tills_followed_, [this](const AsyncValue<std::vector<api::Till>>& t) {
        auto open = open_till_ids(t);
        // A result that gives no set of open tills keeps the earlier one, and an unchanged set
        // sends no signal.
        if (!open || open == open_tills_) return;
        open_tills_ = std::move(open);
        // The open tills affect canVoid() and nothing that show() builds, so the signal alone is
        // enough and the cards are not rebuilt.
        emit orderChanged();
      });
    }
    // A delivery's progress comes from its delivery order; a failed read shows none.
    const auto& o = *last_;
    // This return ends the callback for orders that are not deliveries and for a delivery already
    // followed. Anything that must run for every order has to stand above it.
    if (o.order_type != "delivery" || !o.delivery_order_id || *o.delivery_order_id == delivery_followed_) return;
    delivery_followed_ = *o.delivery_order_id;
    follow(orderDeliveryProvider, delivery_followed_, [this](const AsyncValue<api::DeliveryOrder>& d) {
      if (!d.has_value()) return;
      delivery_order_ = *d.value;
      // The timeline is shown before the owner is looked up, so the steps do not wait for the
      // customer record. The callback further down shows it again once the name is known.
      show_timeline();
      // Someone else takes it: the one who ordered is read from the customer record.
      const auto& customer = last_->customer_id;
      // The owner is read only when the order names a customer, the delivery is for someone else,
      // the user may view customers and that customer is not already followed. Otherwise
      // show_timeline() falls back to the wording without a name.
      if (!customer || customer->empty() || !delivery_order_->contact_override.value_or(false) ||
          !may_view_customers() || *customer == owner_followed_) {
        return;
      }
      owner_followed_ = *customer;
      follow(orderOwnerProvider, owner_followed_, [this](const AsyncValue<api::CustomerDetail>& c) {
        if (!c.has_value()) return;
        owner_name_ = c.value->customer.name;
        show_timeline();
      });
    });
  });
}

void OrderSheetModel::show_timeline() {
  // The first call comes from the delivery callback, after delivery_order_ is set; without it
  // there is nothing to draw.
  if (!delivery_order_) return;
  const api::DeliveryOrder& d = *delivery_order_;
  const DashFormat& format = container()->read(formatProvider);
  static const std::vector<std::pair<const char*, const char*>> kSteps = {
      {"received", "deliveryTimeline.received"},   {"confirmed", "deliveryTimeline.confirmed"},
      {"preparing", "deliveryTimeline.preparing"}, {"ready", "deliveryTimeline.ready"},
      {"out_for_delivery", "deliveryTimeline.outForDelivery"}, {"delivered", "deliveryTimeline.delivered"}};
  // These times match kSteps by position. A step added, removed or moved in one list needs the
  // same change in the other, or labels get the wrong times and times[i] may read past the end.
  const std::vector<std::optional<DateTime>> times = {d.created_at,  d.confirmed_at,        d.preparing_at,
                                                      d.ready_at,    d.out_for_delivery_at, d.delivered_at};
  // A status that is not among the steps leaves k at -1, and then no step counts as done.
  int k = -1;
  for (size_t i = 0; i < kSteps.size(); ++i) {
    if (d.status == kSteps[i].first) k = static_cast<int>(i);
  }
  QVariantMap m;
  m.insert("shown", true);
  const bool stopped = d.status == "cancelled" || d.status == "rejected";
  m.insert("cancelled", stopped ? q(label_of(*this, "orderStatus.", d.status)) : QString());
  QVariantList steps;
  // A cancelled or rejected delivery carries its status label in place of the steps, so the list
  // stays empty.
  if (!stopped) {
    for (size_t i = 0; i < kSteps.size(); ++i) {
      const int at = static_cast<int>(i);
      // For "preparing" k is 2: steps 0 to 2 are done, while only 0 and 1 are filled, because the
      // current step has not yet led on to the next. A time is shown whenever the record has one,
      // whether or not the step is done.
      steps.push_back(QVariantMap{{"label", qtext(kSteps[i].second)},
                                  {"time", times[i] ? q(format.fmt_date_time_full(LooseValue(*times[i]))) : QString()},
                                  {"done", k >= 0 && at <= k},
                                  {"filled", k >= 0 && at < k},
                                  {"last", i + 1 == kSteps.size()}});
    }
  }
  m.insert("steps", steps);
  // Someone else takes the delivery: say who ordered it (from the customer
  // record) and for whom; without that record, only that it is for someone else.
  // The note is drawn as spans: the owner's name stands out in the strong
  // colour and the phone in figures; `contact` is the whole line for readers.
  QString contact;
  QVariantList spans;
  // Each piece goes into both forms at once, so the drawn spans and the line for readers cannot
  // drift apart. Spaces between pieces are added to `contact` alone; the spans carry none.
  auto span = [&spans, &contact](const std::string& piece, const char* look) {
    if (!contact.isEmpty()) contact += ' ';
    contact += q(piece);
    spans.append(QVariantMap{{"text", q(piece)}, {"look", look}});
  };
  if (d.contact_override.value_or(false)) {
    std::string phone;
    if (!d.customer_phone.empty()) {
      phone = format_phone_display(d.customer_phone);
      // Each space becomes a no-break space, two bytes in UTF-8. Neither byte is a plain space, so
      // the search that resumes at the same position moves on and the loop ends.
      for (size_t at = phone.find(' '); at != std::string::npos; at = phone.find(' ', at)) phone.replace(at, 1, "\xC2\xA0");
      // The grouped number is a line of its own: a left-to-right mark before it
      // sets that line's direction, so its groups keep their order in Arabic
      // (the text engine looks past an isolate for the first strong letter).
      phone = "\xE2\x80\x8E" + ltr(phone);
    }
    // Reached without a name when the owner's record has not arrived, could not be read or was not
    // asked for.
    if (owner_name_ && !owner_name_->empty()) {
      // The words stay apart from the names, so each language places its own.
      span(text("customers.orderedBy"), "plain");
      span(*owner_name_, "strong");
      span(text("customers.orderedFor"), "plain");
    } else {
      span(text("customers.orderedForSomeoneElse"), "plain");
    }
    // The separator is a span of its own, so it stands between the name and
    // the phone in either reading direction.
    span(d.customer_name, "plain");
    if (!phone.empty()) {
      span("\xC2\xB7", "plain");
      span(phone, "mono");
    }
  }
  m.insert("contact", contact);
  m.insert("contactSpans", spans);
  // show_timeline() runs again when the owner's name or a new delivery value arrives; an identical
  // result sends no signal.
  if (m == timeline_) return;
  timeline_ = std::move(m);
  emit_once_read(&OrderSheetModel::timelineChanged);
}

namespace {

// Money inside running text keeps its parts on one line.
// A stock unit as the ingredient lines write it, the same in both languages.
std::string unit_label(const std::string& unit) {
  if (unit == "l") return "L";
  return unit;
}

std::string unbroken(std::string money) {
  // Used for the prices in brackets after an add-on's name, where a line break between the amount
  // and its currency would split them.
  for (size_t at = money.find(' '); at != std::string::npos; at = money.find(' ', at)) money.replace(at, 1, "\xC2\xA0");
  return money;
}

}  // namespace

// Builds the card of one row that is not a combo header, while show() builds the headers itself.
// `reward` is null for a line without a reward, and the pointer is used only during the call.
// Nothing in the model changes here; the ingredient costs come from costs_, which the catalogue
// read fills.
QVariantMap OrderSheetModel::line_card(const api::OrderItemFull& l, bool in_combo, bool last, const RewardLine* reward,
                                       const std::vector<api::OrderDeal>& deals) const {
  const DashFormat& format = container()->read(formatProvider);
  auto money = [&](int64_t p) { return format.fmt_money(static_cast<double>(p)); };
  const std::string language = lang();
  const auto staff = staff_drink_line(l);
  QStringList details;
  if (reward) {
    Json args = Json::object();
    // A reward without a known number of units shows a dash in its place, while the amount covered
    // is still given.
    args.add("units", reward->units ? std::to_string(*reward->units) : std::string("\xE2\x80\x94"));
    args.add("amount", money(reward->covered));
    details << qtext("orders.rewardCovers", args);
  }
  details << q("\xC3\x97 " + format.fmt_number(static_cast<double>(l.quantity)) + " \xC2\xB7 " + money(l.unit_price));
  if (in_combo) {
    std::vector<std::string> parts;
    const std::string slot =
        translated_name(l.combo_slot_name.value_or(""), l.combo_slot_name_translations ? &*l.combo_slot_name_translations : nullptr,
                        language);
    // Both the stored slot name and the shown one must have text: an empty Arabic entry hides the
    // slot, and an entry without a base name is not shown either.
    if (l.combo_slot_name && !l.combo_slot_name->empty() && !slot.empty()) parts.push_back(slot);
    if (l.combo_surcharge.value_or(0) > 0) {
      Json args = Json::object();
      args.add("amount", money(*l.combo_surcharge));
      parts.push_back(text("combos.order.upgrade", args));
    }
    std::string note;
    for (const auto& p : parts) note += (note.empty() ? "" : " \xC2\xB7 ") + p;
    if (!note.empty()) details << q(note);
  } else if (l.deal_minor.value_or(0) >= 1) {
    const api::OrderDeal* deal = deal_of_line(deals, l.id);
    Json args = Json::object();
    // deal_of_line gives null when no deal on the order lists this line; the cut is then still
    // shown, under general wording instead of a deal's name.
    args.add("deal", deal ? translated_name(deal->name, &deal->name_translations, language) : text("combos.order.aDeal"));
    args.add("amount", money(-*l.deal_minor));
    details << qtext("combos.order.dealCut", args);
  }
  QStringList addons;
  for (const auto& a : l.addons) {
    std::string t = "+ " + translated_name(a.addon_name, &a.name_translations, language);
    // A single add-on carries no count; from two up the count follows the name.
    if (a.quantity >= 2) t += " \xC3\x97" + std::to_string(a.quantity);
    const int64_t comp = a.staff_comp_minor.value_or(0);
    // Without compensation the price is shown when it is above zero, so a free add-on is just its
    // name. With compensation the price before it comes first and the amount given after: a
    // line_total of 0 with 300 compensated shows 300, then -300.
    if (comp < 1) {
      if (a.line_total > 0) t += " (" + unbroken(money(a.line_total)) + ")";
    } else {
      Json args = Json::object();
      args.add("amount", unbroken(money(-comp)));
      t += " (" + unbroken(money(addon_normal_total(a))) + ") " + text("orders.staffCompAddon", args);
    }
    addons << q(t);
  }
  QStringList optionals;
  for (const auto& o : l.optionals) {
    std::string name = translated_name(o.field_name, &o.name_translations, language);
    // The name is tested after translation, so an optional whose Arabic entry is empty is left out
    // altogether, its price included.
    if (name.empty()) continue;
    if (o.price >= 1) name += " +" + money(o.price);
    optionals << q(name);
  }
  // An unknown cost is a dash, which keeps it apart from a cost of 0. The note about missing cost
  // is added on its own flag, so it can also follow a figure that covers part of the line.
  std::string cost = text("orders.cost") + ": " + (l.line_cost ? money(*l.line_cost) : std::string("\xE2\x80\x94"));
  if (l.cost_missing) cost += " \xC2\xB7 " + text("orders.costMissing");
  QVariantList staff_rows;
  // A staff drink without compensation still sets "staffDrink" on the card but gets no breakdown,
  // since its normal and charged amounts would be equal.
  if (staff && staff->comp > 0) {
    staff_rows.push_back(QVariantMap{{"label", qtext("orders.staffLineNormal")}, {"value", q(money(staff->normal))}, {"strong", false}});
    staff_rows.push_back(QVariantMap{{"label", qtext("orders.staffLineComp")}, {"value", q(money(-staff->comp))}, {"strong", false}});
    staff_rows.push_back(QVariantMap{{"label", qtext("orders.staffLineCharged")}, {"value", q(money(staff->charged))}, {"strong", true}});
  }
  QVariantList ingredients;
  const auto deductions = deductions_of(l);
  for (const auto& d : deductions) {
    std::string quantity = format.fmt_number(d.quantity, NumberOptions{.min_dp = std::nullopt, .max_dp = 3});
    // The hyphen becomes the true minus sign. Its three UTF-8 bytes contain no hyphen, so the loop
    // ends.
    for (size_t at = quantity.find('-'); at != std::string::npos; at = quantity.find('-', at)) {
      quantity.replace(at, 1, "\xE2\x88\x92");
    }
    // The amount and its unit always read left to right ("18 g").
    const std::string unit = unit_label(d.unit);
    const std::string amount = ltr(quantity + (unit.empty() ? "" : " " + unit));
    std::optional<int64_t> piastres;
    // The cost in the snapshot comes first, even when it is 0. Failing that, the quantity is
    // priced at the catalogue's cost per unit, and when the ingredient is not in costs_ either,
    // the cost stays empty.
    if (d.cost) {
      piastres = palvo::numbers::to_units(*d.cost);
    } else if (d.org_ingredient_id) {
      if (const auto it = costs_.find(*d.org_ingredient_id); it != costs_.end()) {
        piastres = rules::line_cost(d.quantity, it->second);
      }
    }
    // In Arabic the line reads from the right, the name first whatever its
    // script (a Latin name led the line left to right, its amount first to a
    // reader from the right).
    const std::string said = format.is_arabic()
                                 ? "\u200F\u2068" + d.ingredient_name + "\u2069: " + amount
                                 : d.ingredient_name + ": " + amount;
    // An empty cost string stands for "not known"; a known cost of zero is written as an amount.
    ingredients.push_back(QVariantMap{{"text", q(said)},
                                      {"cost", piastres ? q(money(*piastres)) : QString()}});
  }
  Json count = Json::object();
  count.add("count", static_cast<int64_t>(deductions.size()));
  // The value "one_size" is replaced by an empty text in the card below, as it tells the reader
  // nothing about the line.
  const std::string size = l.size_label.value_or("");
  return QVariantMap{{"kind", "line"},
                     {"id", q(l.id)},
                     {"name", q(translated_name(l.item_name, &l.name_translations, language))},
                     {"size", q(size == "one_size" ? std::string() : size)},
                     {"reward", reward != nullptr},
                     {"staffDrink", staff.has_value()},
                     {"details", details},
                     {"addons", addons},
                     {"optionals", optionals},
                     {"notes", q(l.notes.value_or(""))},
                     // What the line came to with its add-ons (each also named under it with its
                     // own price): the lines of the items card add up to the order's subtotal.
                     {"total", q(money(with_addons(l)))},
                     {"cost", q(cost)},
                     {"inCombo", in_combo},
                     {"last", last},
                     {"staff", staff_rows},
                     {"ingredients", ingredients},
                     {"ingredientsTitle",
                      q(text("orders.ingredientsUsed") + " (" + std::to_string(deductions.size()) + ")")}};
}

// Rebuilds the order, its lines, delivery, totals and cost card from last_, which must be set; the
// callers check or assign it first. It runs again on new order data, new ingredient costs and
// changed permissions, so each part is replaced or cleared before it is filled.
void OrderSheetModel::show() {
  const api::OrderFull& o = *last_;
  const DashFormat& format = container()->read(formatProvider);
  auto money = [&](int64_t p) { return q(format.fmt_money(static_cast<double>(p))); };
  const std::string language = lang();
  const OrderRewards rewards = order_rewards(o);
  order_status_ = o.status;
  // A status that is not listed here, including one the sheet does not know, takes the "success"
  // tone.
  const std::string tone = (o.status == "voided" || o.status == "cancelled" || o.status == "rejected" ||
                            o.status == "refunded")
                               ? "danger"
                           : o.status == "pending" ? "warning"
                                                   : "success";
  const bool people = may_view_customers();
  // A link is offered only when there is a sheet to open, so a click cannot end in the quiet
  // return of openCustomer.
  const bool has_customer_opener = container()->read(areaOpenersProvider).customer_sheet.has_value();
  QVariantList info;
  auto row = [&](const char* key, const char* label, const std::string& value) {
    info.push_back(QVariantMap{{"key", key}, {"label", qtext(label)}, {"kind", "text"}, {"value", q(value)}});
  };
  if (rewards.loyalty_customer_id) {
    // The link needs the member's name, the right and the opener. Without the right or the opener
    // the name is plain text; without a name the row says the member was forgotten, whatever the
    // rights.
    if (rewards.member_name && may_open_member() && has_customer_opener) {
      info.push_back(QVariantMap{{"key", "member"},
                                 {"label", qtext("orders.loyaltyMember")},
                                 {"kind", "link"},
                                 {"value", q(*rewards.member_name)},
                                 {"id", q(*rewards.loyalty_customer_id)},
                                 {"linkable", true}});
    } else {
      row("member", "orders.loyaltyMember",
          rewards.member_name ? *rewards.member_name : text("orders.loyaltyMemberForgotten"));
    }
  }
  row("date", "common.date", format.fmt_date_time_full(LooseValue(o.created_at)));
  row("teller", "tills.teller", o.teller_name);
  // The row is left out when the teller started the order too, as it would repeat the name above.
  // A starter's name without an id still gets its row, since an empty id does not equal the
  // teller's.
  if (o.started_by_name && o.started_by != std::optional<std::string>(o.teller_id)) {
    row("startedBy", "orders.startedBy", *o.started_by_name);
  }
  if (o.waiter_name && !o.waiter_name->empty()) row("waiter", "tills.waiter", *o.waiter_name);
  if (o.customer_name && !o.customer_name->empty()) {
    // Without the right, the opener or a customer id the name is still shown, as plain text.
    const bool linkable = people && has_customer_opener && o.customer_id && !o.customer_id->empty();
    info.push_back(QVariantMap{{"key", "customer"},
                               {"label", qtext("orders.customer")},
                               {"kind", linkable ? "link" : "text"},
                               {"value", q(*o.customer_name)},
                               {"id", q(o.customer_id.value_or(""))},
                               {"linkable", linkable}});
  }
  QStringList badges;
  // With no legs or a single one, the order's payment method says it all. From two legs up each
  // badge also names its amount, so the split can be read.
  if (o.payment_legs.size() < 2) {
    badges << q(label_of(*this, "payments.", o.payment_method));
  } else {
    for (const auto& leg : o.payment_legs) {
      badges << q(label_of(*this, "payments.", leg.method) + " " + format.fmt_money(static_cast<double>(leg.amount)));
    }
  }
  info.push_back(QVariantMap{{"key", "payment"}, {"label", qtext("orders.payment")}, {"kind", "badges"}, {"badges", badges}});

  QVariantMap voided;
  // A voided order without a recorded reason gets no void card; its state still shows through the
  // status label and the struck total.
  if (o.status == "voided" && o.void_reason) {
    voided = {{"title", qtext("orderStatus.voided")},
              {"body", q(label_of(*this, "orders.voidReasons.", *o.void_reason))},
              {"note", q(o.void_note.value_or(""))}};
  }
  QString channel, channel_key;
  if (o.order_type == "delivery") {
    // A delivery order whose delivery details are absent gets the general word for delivery and an
    // empty channel key.
    channel = o.delivery ? qtext(channel_text_key(o.delivery->channel))
                         : qtext("orders.delivery");
    if (o.delivery) channel_key = q(o.delivery->channel);
  }
  order_ = {{"id", q(o.id)},
            {"loaded", true},
            {"ref", q(order_display_ref(o.display_number, o.order_number, o.order_ref))},
            {"plainRef", q(order_plain_ref(o.order_number, o.order_ref))},
            {"status", q(o.status)},
            {"statusLabel", q(label_of(*this, "orderStatus.", o.status))},
            {"tone", q(tone)},
            {"date", q(format.fmt_date_time_full(LooseValue(o.created_at)))},
            {"channel", channel},
            {"channelKey", channel_key},
            {"voided", voided},
            {"refusal", q(rewards.refusal.value_or(""))},
            {"info", info},
            {"customer", q(o.customer_name.value_or(""))}};

  lines_.clear();
  const std::vector<api::OrderDeal> deals = o.deals.value_or(std::vector<api::OrderDeal>{});
  // The rows point into last_->items, which stays in place for the length of this call; the rows
  // must not be kept beyond it.
  const auto rows = order_rows(o.items);
  for (size_t i = 0; i < rows.size(); ++i) {
    const OrderRow& r = rows[i];
    const auto& l = *r.item;
    if (r.combo) {
      // Stays empty when the combo has no unit price, so the header shows its total alone.
      std::string each;
      if (l.combo_unit_price) {
        Json args = Json::object();
        args.add("price", format.fmt_money(static_cast<double>(*l.combo_unit_price)));
        each = text("combos.order.each", args);
      }
      lines_.push_back(QVariantMap{
          {"kind", "combo"},
          {"id", q(l.id)},
          {"title", q(ltr(format.fmt_number(static_cast<double>(l.quantity)) + " \xC3\x97") + " " +
                      translated_name(l.item_name, &l.name_translations, language))},
          {"each", q(each)},
          {"notes", q(l.notes.value_or(""))},
          {"total", money(r.total)}});
    } else {
      // The last row is found by its place among the rows and not among the items, because
      // order_rows moves parts under their headers.
      lines_.push_back(line_card(l, r.in_combo, i + 1 == rows.size(), rewards.line(l.id), deals));
    }
  }

  // An order without delivery details leaves this map empty, without even the "shown" key.
  delivery_.clear();
  if (o.delivery) {
    const auto& d = *o.delivery;
    NumberOptions one{.min_dp = 1, .max_dp = 1};
    const auto drows = delivery_rows(
        d, [this](const std::string& k) { return text(k); },
        [&](double km) { return format.fmt_number(km, one); });
    QVariantList shown;
    for (const auto& r : drows) shown.push_back(QVariantMap{{"label", qtext(r.label)}, {"value", q(r.value)}});
    delivery_ = {{"shown", true},
                 {"channel", qtext(channel_text_key(d.channel))},
                 {"rows", shown},
                 {"maps", q(maps_link(o.delivery_lat, o.delivery_lng))}};
  }

  totals_.clear();
  auto line = [&](const char* key, const QString& label, int64_t piastres, const QString& note = {}) {
    totals_.push_back(QVariantMap{{"key", key}, {"label", label}, {"value", money(piastres)}, {"strong", false},
                                  {"struck", false}, {"note", note}});
  };
  const int64_t staff = order_staff_comp(o.items);
  const int64_t deals_total = order_deals_total(deals);
  // The amounts given away are added back so the lines run down to the subtotal: with a subtotal
  // of 9000, 1500 given to staff and 500 off by deals, it starts at 11000, then -1500 and -500.
  // The whole block is left out when nothing was given.
  if (staff > 0 || deals_total > 0) {
    line("before", qtext("orders.beforeStaffDrinks"), o.subtotal + staff + deals_total);
    if (staff > 0) line("staff", qtext("orders.staffDrinksGiven"), -staff);
    for (const auto& d : deals) line("deal", q(translated_name(d.name, &d.name_translations, language)), -d.discount);
  }
  line("subtotal", qtext("common.subtotal"), o.subtotal);
  // A loyalty customer is enough for this row: when the rewards covered nothing, it shows a dash
  // instead of a zero amount.
  if (rewards.covered_total > 0 || rewards.loyalty_customer_id) {
    Json args = Json::object();
    if (rewards.member_name) args.add("name", *rewards.member_name);
    const QString label = rewards.member_name ? qtext("orders.loyaltyRewardsFor", args) : qtext("orders.loyaltyRewards");
    totals_.push_back(QVariantMap{{"key", "rewards"}, {"label", label},
                                  {"value", rewards.covered_total < 1 ? QString("\xE2\x80\x94") : money(-rewards.covered_total)},
                                  {"strong", false}, {"struck", false}, {"note", QString()}});
  }
  if (o.discount_amount > 0) {
    const auto who = discount_attribution([this](const std::string& k, const Json& a) { return text(k, a); }, o);
    line("discount", qtext("orders.discount"), -o.discount_amount, q(who.value_or("")));
  }
  if (o.tax_amount > 0) line("tax", qtext("orders.tax"), o.tax_amount);
  // Unlike tax and the delivery fee, which need an amount above zero, a tip is shown for any
  // amount but zero, so a negative one appears too.
  if (o.tip_amount.value_or(0) != 0) line("tip", qtext("orders.tip"), *o.tip_amount);
  if (o.delivery_fee > 0) line("deliveryFee", qtext("orders.deliveryFee"), o.delivery_fee);
  // The total is the amount stored with the order, not a sum of the lines above. It is struck
  // through on a voided sale.
  totals_.push_back(QVariantMap{{"key", "total"}, {"label", qtext("common.total")}, {"value", money(o.total_amount)},
                                {"strong", true}, {"struck", o.status == "voided"}, {"note", QString()}});

  cogs_.clear();
  if (!o.items.empty()) {
    const OrderCogs c = order_cogs(o);
    // When a line's cost is missing, the true cost can only be higher than the known sum and the
    // profit lower, hence "at most" here and "at least" on the cost below.
    std::string profit = text("orders.grossProfit") + ": " + (c.partial ? "\xE2\x89\xA4 " : "") +
                         format.fmt_money(static_cast<double>(c.gross_profit));
    // Without a margin the brackets are dropped and the profit stands alone.
    if (c.margin) profit += " (" + format.fmt_percent(*c.margin) + ")";
    // A voided sale earned nothing: what its goods cost stays, no profit is claimed for it.
    if (o.status == "voided") profit.clear();
    cogs_ = {{"shown", true},
             {"cost", q(text("orders.cogs") + ": " + (c.partial ? "\xE2\x89\xA5 " : "") +
                        format.fmt_money(static_cast<double>(c.cogs)))},
             {"profit", q(profit)}};
  }
  // The signal comes last, after all five parts are rebuilt, so a reader does not meet a new order
  // beside old totals.
  emit_once_read(&OrderSheetModel::orderChanged);
}

// Takes the wording and number format as functions, so it needs no model or container. Rows come
// out in a fixed order, and those without content are left out, except the phone row.
std::vector<DeliveryRow> delivery_rows(const api::OrderDeliveryInfo& d,
                                       const std::function<std::string(const std::string&)>& text,
                                       const std::function<std::string(double)>& one_decimal) {
  auto blank = [](const std::optional<std::string>& v) {
    // A field holding nothing but spaces, tabs or line breaks counts as missing; otherwise it
    // would leave an empty piece between two separators in the address.
    return !v || v->find_first_not_of(" \t\r\n") == std::string::npos;
  };
  auto trim = [](std::string v) {
    // For text made up of blanks the first erase takes everything; the second then starts at npos
    // + 1, which is 0, so the result is an empty string and not an exception.
    v.erase(0, v.find_first_not_of(" \t\r\n"));
    v.erase(v.find_last_not_of(" \t\r\n") + 1);
    return v;
  };
  std::vector<DeliveryRow> rows;
  // This row is added without a test, so it is there even when the phone is empty.
  rows.push_back({"orders.phone", d.customer_phone});
  std::string address;
  auto part = [&](const std::string& p) { address += (address.empty() ? "" : " \u00B7 ") + p; };
  // The loop runs over pointers to the optional fields to avoid copying them. Hence the double
  // dereference, which is valid because blank() has already ruled out an absent value.
  for (const auto* v : {&d.place_name, &d.address_line, &d.landmark}) {
    if (!blank(*v)) part(trim(**v));
  }
  if (!blank(d.floor)) part(text("orders.floor") + " " + trim(*d.floor));
  if (!blank(d.unit_number)) part(text("orders.unit") + " " + trim(*d.unit_number));
  if (!address.empty()) rows.push_back({"orders.address", address});
  if (d.delivery_notes && !d.delivery_notes->empty()) rows.push_back({"orders.deliveryNotes", *d.delivery_notes});
  if (d.zone_name && !d.zone_name->empty()) rows.push_back({"orders.zone", *d.zone_name});
  // The test is for presence, so a distance of 0 still gets a row. A value of 2400 metres is
  // passed on as 2.4 and followed by the unit's text.
  if (d.road_distance_meters) {
    rows.push_back({"orders.distance", one_decimal(static_cast<double>(*d.road_distance_meters) / 1000.0) +
                                                  " " + text("delivery.kmUnit")});
  }
  if (d.delivery_ref && !d.delivery_ref->empty()) rows.push_back({"orders.deliveryRef", *d.delivery_ref});
  return rows;
}

std::string maps_link(const std::optional<double>& lat, const std::optional<double>& lng) {
  // Both coordinates are needed, and one alone gives an empty string. A coordinate of 0 counts as
  // present, because the optional is tested and not its value.
  if (!lat || !lng) return "";
  return "https://www.google.com/maps/search/?api=1&query=" + coordinate_digits(*lat) + "," + coordinate_digits(*lng);
}

}  // namespace palvo::app::sell

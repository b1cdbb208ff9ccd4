/*
 * Fills two read-only sheets, one for a customer and one for an order, with ready-made texts and
 * row lists. In both models a new id asks for the reads anew, and reload blanks the fields and
 * then watches a provider under that id. Each answer blanks them again before show fills them, so
 * nothing of the previous record stays behind. The state is "loading", "failed" or "ready", set in
 * reload and not in show. The order sheet's read can be started ahead from the customer sheet,
 * because both use the same provider and key.
 */
#include "operations/ops_sheets.h"

#include "operations/ops_data.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "shared/report_helpers.h"
#include "staff_pool_bundles/drink_order_model.h"

namespace palvo::app::reports {

namespace {
QString sheet_text(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

FutureProvider<api::CustomerDetail> opsCustomerProvider("opsCustomerProvider", [](Ref& ref) {
  web_cache(ref);
  // The epoch is watched under this one customer's path, "/customers/c1" for the id "c1", so the
  // read follows that record and not the whole customer list.
  ref.watch(realtimeEpochProvider, "/customers/" + ref.key());
  return ref.read(apiProvider)->customers().get_customer(ref.key());
});

OpsCustomerSheetModel::OpsCustomerSheetModel(QObject* parent)
    : ScreenModel(parent), order_rows_({"id", "order", "branch", "status", "total", "date"}, "id", this) {}

void OpsCustomerSheetModel::setCustomerId(const QString& id) {
  const std::string next = id.toStdString();
  // Setting the same id again neither restarts the read nor signals. A new id is stored before
  // refresh_reads, since reload works from id_.
  if (next == id_) return;
  id_ = next;
  refresh_reads();
  emit customerChanged();
}

// Leaves state_, failure_ and retrying_ alone: reload and its callback set those themselves.
// order_rows_ is emptied along with orders_ because both hold the same orders.
void OpsCustomerSheetModel::clear() {
  title_ = subtitle_ = notes_ = merged_note_ = QString();
  member_ = resolved_ = false;
  tiles_ = details_ = orders_ = QVariantList();
  order_rows_.setRows({});
}

void OpsCustomerSheetModel::reload() {
  clear();
  title_ = qtext("customers.customer");
  failure_.clear();
  state_ = "loading";
  retrying_ = false;
  // Without an id there is nothing to read: the sheet stays blank in "loading" until one is set.
  if (id_.empty()) {
    emit_once_read(&OpsCustomerSheetModel::customerChanged);
    return;
  }
  watch(opsCustomerProvider, id_, [this](const AsyncValue<api::CustomerDetail>& v) {
    retrying_ = v.is_loading();
    // An error counts as failed only when no retry is under way; while one is, a sheet without a
    // value stays in "loading". After a final error the state is "failed" even if an older value
    // is still there, and that value is not shown.
    const bool failed = v.has_error() && !v.retrying;
    // show appends to tiles_, details_ and orders_, so without this a second answer would turn
    // four tiles into eight. The general title comes back next, for the states in which show does
    // not run.
    clear();
    title_ = qtext("customers.customer");
    if (v.has_value() && !failed) {
      state_ = "ready";
      failure_.clear();
      show(*v.value);
    } else {
      state_ = failed ? "failed" : "loading";
      failure_ = failed ? error_text(v.error) : QString();
    }
    emit_once_read(&OpsCustomerSheetModel::customerChanged);
  });
}

// Expects fields that clear has just emptied and a container to read the format and the
// translations from.
void OpsCustomerSheetModel::show(const api::CustomerDetail& d) {
  const DashFormat f = container()->read(formatProvider);
  const Translator& tr = container()->read(tProvider);
  const auto money = [&f](int64_t v) { return sheet_text(f.fmt_money(static_cast<double>(v))); };
  const api::Customer& c = d.customer;
  title_ = sheet_text(c.name);
  subtitle_ = sheet_text(c.phone.value_or(""));
  member_ = c.is_member.value_or(false);
  resolved_ = d.resolved_from.has_value();
  const auto tile = [this](const char* key, const QString& value) {
    tiles_.push_back(QVariantMap{{"label", qtext(key)}, {"value", value}});
  };
  tile("customers.orders", sheet_text(ops_num(f, static_cast<double>(c.orders_count))));
  tile("customers.totalSpent", money(c.total_spent));
  tile("customers.lastVisit", c.last_order_at ? sheet_text(f.fmt_date(*c.last_order_at)) : QStringLiteral("—"));
  tile("customers.since", sheet_text(f.fmt_date(c.created_at)));

  const QString not_given = qtext("customers.notGiven");
  const auto line = [this](const char* key, const QString& value, bool mono) {
    details_.push_back(QVariantMap{{"label", qtext(key)}, {"value", value}, {"mono", mono}});
  };
  // A missing phone and an empty one are treated alike. Only a real number is marked mono; the
  // "not given" text is not.
  const bool has_phone = c.phone && !c.phone->empty();
  line("customers.phone", has_phone ? sheet_text(*c.phone) : not_given, has_phone);
  // The match is exact: "ar" and "en" have a text, while a value such as "en-GB" or none at all
  // reads as not given.
  const std::string locale = c.locale.value_or("");
  line("customers.language",
       locale == "ar"   ? qtext("customers.languageAr")
       : locale == "en" ? qtext("customers.languageEn")
                        : not_given,
       false);
  // A source without a text of its own is shown as not given instead of as a bare key. For
  // marketing below, a missing opt-out counts as not opted out.
  const std::string source_key = "customers.source." + c.source.value_or("");
  line("customers.source.label", c.source && tr.exists(source_key) ? qtext(source_key) : not_given, false);
  line("customers.marketing", qtext(c.marketing_opt_out.value_or(false) ? "customers.marketingOff" : "customers.marketingOn"),
       false);
  notes_ = sheet_text(c.notes.value_or(""));
  if (!d.merged_from.empty())
    merged_note_ = qtext("customers.mergedFrom", Json::object().add("n", static_cast<int64_t>(d.merged_from.size())));

  // An order without a reference goes by the first eight characters of its id, so "a1b2c3d4-e5f6"
  // shows as "a1b2c3d4"; a shorter id is shown whole. A status without a text shows its code.
  for (const auto& o : d.recent_orders) {
    const std::string status_key = "orderStatus." + o.status;
    orders_.push_back(QVariantMap{{"id", sheet_text(o.id)},
                                  {"order", sheet_text(o.order_ref ? *o.order_ref : o.id.substr(0, 8))},
                                  {"branch", sheet_text(o.branch_name.value_or("—"))},
                                  {"status", tr.exists(status_key) ? qtext(status_key) : sheet_text(o.status)},
                                  {"total", money(o.total_amount)},
                                  {"date", sheet_text(f.fmt_date_time(o.created_at))}});
  }
  // The record list gets its rows from the finished orders_, so both carry the same fields in the
  // same order.
  std::vector<QVariantMap> rows;
  for (const QVariant& o : orders_) rows.push_back(o.toMap());
  order_rows_.setRows(std::move(rows));
}

// Sets no state here: the change reaches the sheet through the callback that reload registered.
void OpsCustomerSheetModel::retry() {
  if (container() && !id_.empty()) container()->invalidate(opsCustomerProvider, id_);
}

void OpsCustomerSheetModel::warmOrder(const QString& orderId) {
  if (container() && !orderId.isEmpty()) dash_warm(*container(), staffDrinkOrderProvider, orderId.toStdString());
}

void OpsOrderSheetModel::setOrderId(const QString& id) {
  const std::string next = id.toStdString();
  if (next == id_) return;
  id_ = next;
  refresh_reads();
  emit orderChanged();
}

// Unlike the customer's clear, this one puts in the placeholder title and subtitle itself, so its
// callers add none.
void OpsOrderSheetModel::clear() {
  title_ = qtext("orders.order");
  subtitle_ = qtext("common.loading");
  order_status_ = status_text_ = channel_ = QString();
  lines_ = summary_ = QVariantList();
}

void OpsOrderSheetModel::reload() {
  clear();
  failure_.clear();
  state_ = "loading";
  retrying_ = false;
  if (id_.empty()) {
    emit_once_read(&OpsOrderSheetModel::orderChanged);
    return;
  }
  // The same read as the staff drinks' order sheet: one order by its id.
  watch(staffDrinkOrderProvider, id_, [this](const AsyncValue<api::OrderFull>& v) {
    retrying_ = v.is_loading();
    // The same rule as on the customer sheet: an error with a retry under way is not yet a
    // failure.
    const bool failed = v.has_error() && !v.retrying;
    clear();
    if (v.has_value() && !failed) {
      state_ = "ready";
      failure_.clear();
      show(*v.value);
    } else {
      state_ = failed ? "failed" : "loading";
      failure_ = failed ? error_text(v.error) : QString();
    }
    emit_once_read(&OpsOrderSheetModel::orderChanged);
  });
}

void OpsOrderSheetModel::show(const api::OrderFull& o) {
  const DashFormat f = container()->read(formatProvider);
  const Translator& tr = container()->read(tProvider);
  const ReportWords words{[&tr](const std::string& k) { return tr.exists(k); },
                          [this](const std::string& k) { return text(k); }};
  const auto money = [&f](int64_t v) { return sheet_text(f.fmt_money(static_cast<double>(v))); };
  // The reference wins, then the display number, then the order number. Without a reference, "A7"
  // gives "#A7"; without either, order number 42 gives "#42".
  title_ = sheet_text(o.order_ref ? *o.order_ref : "#" + (o.display_number ? *o.display_number : std::to_string(o.order_number)));
  subtitle_ = sheet_text(f.fmt_date_time_full(o.created_at));
  // The code is kept beside its text, so that the view can tell statuses apart without comparing
  // translated words.
  order_status_ = sheet_text(o.status);
  const std::string status_key = "orderStatus." + o.status;
  status_text_ = tr.exists(status_key) ? qtext(status_key) : sheet_text(o.status);
  channel_ = sheet_text(channel_label(words, o.order_type));
  for (const auto& item : o.items) {
    std::string name = translated_name(item.item_name, item.name_translations, lang());
    if (item.size_label && !item.size_label->empty()) name += " · " + *item.size_label;
    QVariantList addons;
    for (const auto& a : item.addons) addons.push_back(sheet_text("+ " + translated_name(a.addon_name, a.name_translations, lang())));
    lines_.push_back(QVariantMap{{"quantity", sheet_text(std::to_string(item.quantity) + "×")},
                                 {"name", sheet_text(name)},
                                 {"addons", addons},
                                 {"total", money(item.line_total)}});
  }
  const auto row = [this](const char* key, const QString& value, bool strong = false) {
    summary_.push_back(QVariantMap{{"label", qtext(key)}, {"value", value}, {"strong", strong}});
  };
  row("orders.subtotal", money(o.subtotal));
  // The discount arrives as a positive amount and is shown as a deduction: 500 is formatted as
  // -500. At zero the row is left out, which makes five rows instead of six.
  if (o.discount_amount > 0) row("orders.discount", money(-o.discount_amount));
  row("orders.tax", money(o.tax_amount));
  row("orders.total", money(o.total_amount), true);
  // A split payment names its legs in order, such as "Cash + Card". Without legs the row stays,
  // with an empty value.
  std::string methods;
  for (const auto& leg : o.payment_legs) {
    if (!methods.empty()) methods += " + ";
    methods += payment_method_label(words, leg.method);
  }
  row("orders.payment", sheet_text(methods));
  row("tills.teller", sheet_text(o.teller_name));
}

// The provider is shared with the staff drinks' order sheet, so this drops the cached order for
// that sheet too.
void OpsOrderSheetModel::retry() {
  if (container() && !id_.empty()) container()->invalidate(staffDrinkOrderProvider, id_);
}

}  // namespace palvo::app::reports

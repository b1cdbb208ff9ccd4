/*
 * Holds the state of a merge between the open customer and one chosen from a searched list. start
 * sets the open customer and clears the rest; typed text passes through a timer into query_,
 * search reads the matches into found_, and pick copies one of them into picked_. The direction is
 * not stored: reversed works it out from the two membership flags and forced_, and kept, from, the
 * notes, the button text and submit follow it. A refusal by the service can set forced_, after
 * which a second submit sends the pair the other way round.
 */
#include "merge_model.h"

#include "customers_models.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/capabilities.h"

namespace palvo::app::people {

namespace {

QString mq(const std::string& s) {
  return QString::fromStdString(s);
}

std::string merge_trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

MergeModel::MergeModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&sell::sell_error_text);
}

MergeModel::~MergeModel() {
  debounce_.cancel();
}

bool MergeModel::allowed() const {
  return can(cap::customers_merge);
}

void MergeModel::start(const QString& id, const QString& name, bool member, const QString& phone, qlonglong orders) {
  dup_ = Person{id.toStdString(), name.toStdString(), phone.toStdString(), member, orders};
  picked_.reset();
  forced_ = false;
  // A timer still pending from the previous customer changes nothing: it finds typed_ and query_
  // both empty and returns.
  typed_.clear();
  query_.clear();
  found_.clear();
  emit pickedChanged();
  refresh_reads();
}

void MergeModel::reload() {
  if (!dup_.id.empty()) search();
}

void MergeModel::setQuery(const QString& q) {
  typed_ = q.toStdString();
  emit candidatesChanged();
  if (!container()) return;
  // Each keystroke replaces the pending timer, so only the text left after a pause is searched.
  debounce_.cancel();
  debounce_ = container()->clock().schedule(300, [this, g = guard()] {
    if (!g.alive()) return;
    const std::string next = merge_trimmed(typed_);
    // Adding a blank after "mona" trims to the same query, so no second read starts.
    if (next == query_) return;
    query_ = next;
    refresh_reads();
  });
}

void MergeModel::warm() {
  if (container() && can(cap::customers_view)) prefetch(*container(), mergePickProvider, std::string());
}

// The candidates of the current search, read through the shared cache; the
// open customer is never one of them.
void MergeModel::search() {
  if (!container() || !can(cap::customers_view) || dup_.id.empty()) return;
  searching_ = true;
  emit_once_read(&MergeModel::candidatesChanged);
  follow(mergePickProvider, query_, [this](const AsyncValue<std::vector<api::Customer>>& v) {
    searching_ = v.is_loading();
    if (v.has_value()) {
      found_.clear();
      for (const auto& c : *v.value) {
        if (c.id == dup_.id) continue;
        found_.push_back(Person{c.id, c.name, c.phone.value_or(""), c.is_member.value_or(false), c.orders_count});
      }
    } else if (v.has_error() && !v.is_loading()) {
      // A settled error empties the list; while a retry is still loading, the people found earlier
      // stay.
      found_.clear();
    }
    emit_once_read(&MergeModel::candidatesChanged);
  });
}

QVariantList MergeModel::candidates() const {
  QVariantList out;
  for (const auto& p : found_) {
    out.push_back(QVariantMap{{"id", mq(p.id)},
                              {"name", mq(p.name)},
                              {"phone", mq(sell::format_phone_display(p.phone))},
                              {"member", p.member},
                              {"picked", picked_ && picked_->id == p.id}});
  }
  return out;
}

void MergeModel::pick(const QString& id) {
  for (const auto& p : found_) {
    if (mq(p.id) == id) {
      // A copy, so the choice survives when a later search refills found_. forced_ answered for
      // the previous pair and is dropped with it. An id that is not in found_ changes nothing.
      picked_ = p;
      forced_ = false;
      emit pickedChanged();
      emit candidatesChanged();
      return;
    }
  }
}

bool MergeModel::reversed() const {
  // Open member with a picked non-member turns round; two members or two non-members do not,
  // unless forced_ is set.
  return picked_ && (forced_ || (dup_.member && !picked_->member));
}

const MergeModel::Person* MergeModel::kept() const {
  if (!picked_) return nullptr;
  // Points into dup_ or picked_, so the result holds only until the next start or pick.
  return reversed() ? &dup_ : &*picked_;
}

const MergeModel::Person* MergeModel::from() const {
  if (!picked_) return nullptr;
  return reversed() ? &*picked_ : &dup_;
}

std::string MergeModel::label_of(const Person& p) const {
  if (!picked_) return p.name;
  // The other person is found by address, so p must be dup_ or *picked_ itself; a copy of dup_
  // would be compared with dup_.
  const Person& other = &p == &dup_ ? *picked_ : dup_;
  if (QString::fromStdString(merge_trimmed(p.name)).compare(QString::fromStdString(merge_trimmed(other.name)),
                                                            Qt::CaseInsensitive) != 0) {
    return p.name;
  }
  const std::string phone = sell::format_phone_display(p.phone);
  if (!phone.empty() && phone != sell::format_phone_display(other.phone)) {
    // The two marks are Unicode directional isolates: they keep the number in left-to-right order
    // inside a right-to-left sentence.
    return p.name + " (\u2066" + phone + "\u2069)";
  }
  // Reached when the phone is missing or shared: with 3 orders against 5, each label shows its own
  // count. A negative count is unknown and adds nothing.
  if (p.orders >= 0 && p.orders != other.orders) {
    const DashFormat& format = container()->read(formatProvider);
    return p.name + " (" +
           text("customers.mergeOrders", Json::object()
                                                .add("count", p.orders)
                                                .add("n", format.fmt_number(static_cast<double>(p.orders)))) +
           ")";
  }
  return p.name;
}

QString MergeModel::submitLabel() const {
  if (reversed()) return qtext("customers.mergeReversed", Json::object().add("name", label_of(*kept())));
  return qtext("customers.merge");
}

QVariantList MergeModel::notes() const {
  QVariantList out;
  if (!picked_) return out;
  const Json names = Json::object().add("from", label_of(*from())).add("into", label_of(*kept()));
  auto note = [&](const char* key, const QString& text) { out.push_back(QVariantMap{{"key", key}, {"text", text}}); };
  if (reversed())
    note("merge-reversed",
         qtext("customers.mergeMemberStays",
               Json::object().add("member", label_of(*kept())).add("other", label_of(*from()))));
  if (dup_.member && picked_->member) note("merge-both-members", qtext("customers.mergeBothMembers", names));
  note("merge-confirm", qtext("customers.mergeConfirm", names));
  return out;
}

void MergeModel::submit() {
  const Person* k = kept();
  const Person* f = from();
  if (k == nullptr || f == nullptr || busy() || !allowed()) return;
  // Remembered for the failure callback: only a refusal of the unreversed direction turns the
  // pair, so a second refusal is reported instead of flipping again.
  const bool was_reversed = reversed();
  api::MergeCustomerRequest req;
  req.into = k->id;
  const std::string source = f->id;
  write<api::CustomerDetail>(
      [req, source](api::DashboardApi& a) { return a.customers().merge_customer(req, source); },
      {"/customers", "/loyalty/"}, [this](const api::CustomerDetail& d) { emit merged(mq(d.customer.id)); },
      WriteNotice{"customers.merged", Json::object(), false}, [this, was_reversed](std::exception_ptr e) {
        // The service keeps the member: the dialog offers the other way round,
        // once, without a message (its button and note say what changed).
        if (refused_with(e, "CUSTOMER_MERGE_MEMBER_SURVIVES") && !was_reversed) {
          forced_ = true;
          emit pickedChanged();
          return;
        }
        notify_error(e);
      });
}

}  // namespace palvo::app::people

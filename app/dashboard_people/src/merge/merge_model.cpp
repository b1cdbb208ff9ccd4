#include "merge_model.h"

#include "customers_models.h"

#include "palvo/app/sell/error_text.h"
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

void MergeModel::start(const QString& id, const QString& name, bool member) {
  dup_ = Person{id.toStdString(), name.toStdString(), {}, member};
  picked_.reset();
  forced_ = false;
  typed_.clear();
  query_.clear();
  found_.clear();
  emit pickedChanged();
  search();
}

void MergeModel::reload() {
  if (!dup_.id.empty()) search();
}

void MergeModel::setQuery(const QString& q) {
  typed_ = q.toStdString();
  emit candidatesChanged();
  if (!container()) return;
  debounce_.cancel();
  debounce_ = container()->clock().schedule(300, [this, g = guard()] {
    if (!g.alive()) return;
    query_ = merge_trimmed(typed_);
    search();
  });
}

void MergeModel::search() {
  if (!container() || !can(cap::customers_view) || dup_.id.empty()) return;
  const int gen = ++generation_;
  searching_ = true;
  emit candidatesChanged();
  Future<std::vector<api::Customer>> call;
  try {
    call = api().customers().list_customers(
        20, query_.empty() ? std::nullopt : std::optional<std::string>(query_), std::nullopt, std::nullopt, 0);
  } catch (...) {
    call = Future<std::vector<api::Customer>>::failed(std::current_exception());
  }
  call.on_complete([this, gen, g = guard()](const Future<std::vector<api::Customer>>& f) {
    if (!g.alive() || gen != generation_) return;
    searching_ = false;
    found_.clear();
    if (f.has_value()) {
      for (const auto& c : f.get()) {
        if (c.id == dup_.id) continue;
        found_.push_back(Person{c.id, c.name, c.phone.value_or(""), c.is_member.value_or(false)});
      }
    }
    emit candidatesChanged();
  });
}

QVariantList MergeModel::candidates() const {
  QVariantList out;
  for (const auto& p : found_) {
    out.push_back(QVariantMap{{"id", mq(p.id)},
                              {"name", mq(p.name)},
                              {"phone", mq(p.phone)},
                              {"member", p.member},
                              {"picked", picked_ && picked_->id == p.id}});
  }
  return out;
}

void MergeModel::pick(const QString& id) {
  for (const auto& p : found_) {
    if (mq(p.id) == id) {
      picked_ = p;
      forced_ = false;
      emit pickedChanged();
      emit candidatesChanged();
      return;
    }
  }
}

bool MergeModel::reversed() const {
  return picked_ && (forced_ || (dup_.member && !picked_->member));
}

const MergeModel::Person* MergeModel::kept() const {
  if (!picked_) return nullptr;
  return reversed() ? &dup_ : &*picked_;
}

const MergeModel::Person* MergeModel::from() const {
  if (!picked_) return nullptr;
  return reversed() ? &*picked_ : &dup_;
}

QString MergeModel::submitLabel() const {
  if (reversed()) return qtext("people.merge.mergeReversed", Json::object().add("name", kept()->name));
  return qtext("people.merge.merge");
}

QVariantList MergeModel::notes() const {
  QVariantList out;
  if (!picked_) return out;
  const Json names = Json::object().add("from", from()->name).add("into", kept()->name);
  if (reversed())
    out.push_back(qtext("people.merge.memberStays", Json::object().add("member", kept()->name).add("other", from()->name)));
  if (dup_.member && picked_->member) out.push_back(qtext("people.merge.bothMembers", names));
  out.push_back(qtext("people.merge.confirm", names));
  return out;
}

void MergeModel::submit() {
  const Person* k = kept();
  const Person* f = from();
  if (k == nullptr || f == nullptr || busy() || !allowed()) return;
  const bool was_reversed = reversed();
  api::MergeCustomerRequest req;
  req.into = k->id;
  const std::string source = f->id;
  write<api::CustomerDetail>(
      [req, source](api::DashboardApi& a) { return a.customers().merge_customer(req, source); },
      {"/customers", "/loyalty/"}, [this](const api::CustomerDetail& d) { emit merged(mq(d.customer.id)); },
      WriteNotice{"people.merge.merged", Json::object(), false}, [this, was_reversed](std::exception_ptr e) {
        // The service keeps the member: try the other way round, once.
        if (refused_with(e, "CUSTOMER_MERGE_MEMBER_SURVIVES") && !was_reversed) {
          forced_ = true;
          emit pickedChanged();
          notify(NoticeKind::Warning, qtext("people.merge.turned"));
          return;
        }
        notify_error(e);
      });
}

}  // namespace palvo::app::people

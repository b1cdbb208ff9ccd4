// The requests inbox: the requests by status and kind, their rows, the decisions and the cancel.

#include "approvals_models.h"
#include "approvals_helpers.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "palvo/json.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "../attendance/attendance_data.h"
#include "palvo/utf8.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace palvo::app::team {

namespace {

struct RequestsKey {
  std::optional<std::string> kind, status;
  std::string key_text() const { return kind.value_or("*") + "|" + status.value_or("*"); }
  friend bool operator==(const RequestsKey&, const RequestsKey&) = default;
};

FutureFamily<RequestsKey, std::vector<api::StaffRequest>> requestsListProvider(
    "requestsListProvider", [](Ref& ref, const RequestsKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/requests");
      return ref.read(apiProvider)->staff().list_requests(k.kind, k.status);
    });

constexpr const char* kRequestsMemory = "team.requests";

const std::vector<std::string>& request_kinds() {
  static const std::vector<std::string> all = {"leave", "late_arrival", "early_departure", "excuse", "mission", "correction"};
  return all;
}

// The status words' keys, written out in full.
std::string request_status_key(const std::string& status) {
  if (status == "pending") return "staff.req_pending";
  if (status == "approved") return "staff.req_approved";
  if (status == "rejected") return "staff.req_rejected";
  if (status == "cancelled") return "staff.req_cancelled";
  if (status == "settled") return "staff.req_settled";
  return "";
}

std::string status_tone(const std::string& status) {
  if (status == "pending") return "warning";
  if (status == "approved") return "success";
  if (status == "rejected") return "danger";
  return "neutral";
}

}  // namespace

RequestsPageModel::RequestsPageModel(QObject* parent) : TeamScreen(parent) {
  use_failure_words_of(approvals_failure_words);
  connect(this, &ScreenModel::languageChanged, this, &RequestsPageModel::listChanged);
  connect(this, &ScreenModel::permissionsChanged, this, &RequestsPageModel::listChanged);
}

const std::vector<api::StaffRequest>& RequestsPageModel::list() const {
  static const std::vector<api::StaffRequest> none;
  return list_ ? *list_ : none;
}

void RequestsPageModel::scope_changed(bool organisation) {
  if (organisation) {
    status_filter_ = "pending";
    kind_.clear();
    restored_ = false;
  }
}

void RequestsPageModel::remember() const {
  if (container() == nullptr) return;
  MemoValues values;
  values["status"] = status_filter_;
  values["kind"] = kind_;
  container()->read(dashListMemoryProvider)->remember(kRequestsMemory, values);
}

void RequestsPageModel::reload() {
  list_.reset();
  load_error_.clear();
  if (container() == nullptr) return;
  if (!restored_) {
    restored_ = true;
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kRequestsMemory);
    status_filter_ = memo.string("status").value_or("pending");
    if (status_filter_.empty()) status_filter_ = "pending";
    kind_ = memo.string("kind").value_or("");
  }
  follow(currentSessionUserIdProvider, std::string(), [this](const std::optional<std::string>& id) {
    user_id_ = id;
    emit_once_read(&RequestsPageModel::listChanged);
  });
  follow(employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt}, [this](const AsyncValue<std::vector<api::Employee>>& v) {
    if (v.has_value()) employees_ = *v.value;
    emit_once_read(&RequestsPageModel::listChanged);
  });
  auto on_list = [this](const AsyncValue<std::vector<api::StaffRequest>>& v) {
    show_refresh_failure(this, container(), list_watch_, v.error, v.has_value(), v.retrying);
    if (v.has_value()) list_ = *v.value;
    load_error_.clear();
    if (v.has_error() && !v.has_value() && !v.retrying) load_error_ = q(team_words(container()).approvals_text(v.error));
    loading_ = v.loading;
    if (v.has_value() && !v.loading && container() != nullptr) loaded_at_ms_ = container()->clock().now_ms();
    emit_once_read(&RequestsPageModel::listChanged);
  };
  const std::optional<std::string> kind = kind_.empty() ? std::nullopt : std::optional<std::string>(kind_);
  const std::optional<std::string> status =
      status_filter_ == "__all__" ? std::nullopt : std::optional<std::string>(status_filter_);
  // The unfiltered pending list is the approvals queue's own read.
  if (status == std::optional<std::string>("pending") && !kind) watch(approvalsRequestsProvider, std::string(), on_list);
  else watch(requestsListProvider, RequestsKey{kind, status}, on_list);
}

void RequestsPageModel::warmList(const QString& status, const QString& kind) {
  if (container() == nullptr) return;
  const std::string s = status.toStdString(), k = kind.toStdString();
  const std::optional<std::string> want_kind = k.empty() ? std::nullopt : std::optional<std::string>(k);
  const std::optional<std::string> want_status = s.empty() || s == "__all__" ? std::nullopt : std::optional<std::string>(s);
  if (want_status == std::optional<std::string>("pending") && !want_kind) prefetch(*container(), approvalsRequestsProvider, std::string());
  else prefetch(*container(), requestsListProvider, RequestsKey{want_kind, want_status});
}

void RequestsPageModel::warmNewRequest() {
  if (container() != nullptr) dash_warm(*container(), staffActiveEmployeesProvider);
}

std::set<std::string> RequestsPageModel::my_ids() const { return own_employee_ids(employees_, user_id_); }

void RequestsPageModel::setStatus(const QString& s) {
  const std::string v = s.toStdString();
  if (v == status_filter_ || v.empty()) return;
  status_filter_ = v;
  remember();
  refresh_reads();
  emit listChanged();
}

void RequestsPageModel::setKind(const QString& k) {
  const std::string v = k.toStdString();
  if (v == kind_) return;
  kind_ = v;
  remember();
  refresh_reads();
  emit listChanged();
}

void RequestsPageModel::showPending() {
  status_filter_ = "pending";
  kind_.clear();
  remember();
  refresh_reads();
  emit listChanged();
}

QVariantList RequestsPageModel::statusOptions() const {
  QVariantList out;
  for (const char* s : {"pending", "approved", "rejected", "cancelled"})
    out.append(QVariantMap{{"value", s}, {"label", qtext(request_status_key(s))}});
  out.append(QVariantMap{{"value", "__all__"}, {"label", qtext("kelmo.all")}});
  return out;
}

QVariantList RequestsPageModel::kindOptions() const {
  QVariantList out;
  for (const auto& k : request_kinds()) {
    const auto [icon, label] = kind_meta(k);
    out.append(QVariantMap{{"value", q(k)}, {"label", qtext(label)}});
  }
  return out;
}

QString RequestsPageModel::state() const {
  if (!list_) return load_error_.isEmpty() ? "loading" : "error";
  if (list_->empty()) return status_filter_ == "pending" && kind_.empty() ? "noPending" : "empty";
  return "list";
}

QVariantMap RequestsPageModel::row_of(const api::StaffRequest& r) const {
  const PendingWords w = request_words(*this);
  const auto mine_ids = my_ids();
  const bool mine = is_mine(r, mine_ids);
  const bool closed = r.month_closed.value_or(false);
  // Nobody decides their own request unless the service says they may.
  const bool may_decide = r.status == "pending" && (r.can_decide ? *r.can_decide : !mine);
  const bool cancellable = r.status == "pending" || (r.status == "approved" && r.kind != "correction" && !closed);
  const auto [icon, label] = kind_meta(r.kind);
  QVariantList marks;
  for (const auto& b : request_badges(r, w)) {
    if (b.text == text("staff.toOwner") || b.text == text("staff.monthClosedRejectOnly")) continue;
    marks.append(q(b.text));
  }
  if (mine) marks.append(qtext("staff.yourRequest"));
  if (r.to_owner.value_or(false)) marks.append(qtext("staff.toOwner"));
  if (closed && r.status == "pending") marks.append(qtext("staff.monthClosedRejectOnly"));
  std::vector<std::string> parts{describe_window(r, w)};
  if (r.title && !r.title->empty()) parts.push_back(isolate_text(*r.title));
  if (r.reason && !r.reason->empty()) parts.push_back(isolate_text(*r.reason));
  if (r.decided_by_name && r.status != "pending") parts.push_back(text("staff.decidedBy", args({{"name", isolate_text(*r.decided_by_name)}})));
  if (r.decision_note && !r.decision_note->empty()) parts.push_back(isolate_text(*r.decision_note));
  if (r.status == "cancelled") {
    std::optional<std::string> who = r.cancelled_by_name;
    if (!who && r.cancelled_by && employees_)
      for (const auto& e : *employees_)
        if (e.user_id == r.cancelled_by) who = e.name;
    std::string first = who ? text("staff.cancelledBy", args({{"name", isolate_text(*who)}})) : (r.cancelled_by ? text("staff.req_cancelled") : "");
    std::string note = r.cancel_note && !r.cancel_note->empty() ? isolate_text(*r.cancel_note) : "";
    std::string words = first.empty() ? note : (note.empty() ? first : first + ": " + note);
    if (!words.empty()) parts.push_back(words);
  }
  const std::string status_key = request_status_key(r.status);
  const std::string detail = joined(parts);
  // Which request a row's controls act on, as a reader hears it.
  const QString spoken = qtext(detail.empty() ? "kelmoOps.itemSpoken" : "kelmoOps.itemSpokenWith",
                               args({{"name", r.employee_name.value_or("")}, {"kind", text(label)}, {"detail", detail}}));
  return QVariantMap{{"id", q(r.id)},
                     {"spoken", spoken},
                     {"icon", q(icon)},
                     {"who", q(r.employee_name.value_or(""))},
                     {"kindLabel", qtext(label)},
                     {"marks", marks},
                     {"detail", q(detail)},
                     {"means", may_decide && !closed ? q(approve_means(r, w)) : QString()},
                     {"statusText", status_key.empty() ? q(r.status) : qtext(status_key)},
                     {"statusTone", q(status_tone(r.status))},
                     {"canApprove", may_decide && !closed},
                     {"canReject", may_decide},
                     {"canCancel", cancellable},
                     {"mine", mine},
                     {"noteRequired", !mine || r.status == "approved"},
                     {"withPay", r.kind == "leave" || r.kind == "excuse" || r.kind == "early_departure"},
                     {"mission", r.kind == "mission"}};
}

QVariantList RequestsPageModel::rows() const {
  QVariantList out;
  for (const auto& r : list()) out.append(row_of(r));
  return out;
}

QVariantMap RequestsPageModel::requestOf(const QString& id) const {
  for (const auto& r : list())
    if (q(r.id) == id) return json_entry(r);
  return {};
}

void RequestsPageModel::decide(const std::string& id, api::RequestDecision d, const char* notice) {
  if (container() == nullptr) {
    if (d.status == "rejected") emit rejectAnswered(q(id), false);
    return;
  }
  const bool one_click = d.status == "approved";
  if (one_click) {
    if (!approving_.empty()) return;
    approving_ = id;
    emit listChanged();
  }
  const bool rejecting = d.status == "rejected";
  write<api::StaffRequest>(
      worded(api().staff().decide_request(d, id), team_words(container())), {kStaffPath},
      [this, one_click, rejecting, id](const api::StaffRequest&) {
        if (one_click) approving_.clear();
        emit listChanged();
        if (rejecting) emit rejectAnswered(q(id), true);
      },
      WriteNotice{notice},
      [this, one_click, rejecting, id](std::exception_ptr) {
        if (one_click) approving_.clear();
        // A request decided elsewhere meanwhile shows its new state once the reads come back.
        if (container() != nullptr) container()->notifier(staffRevisionsProvider).invalidate_staff();
        emit listChanged();
        if (rejecting) emit rejectAnswered(q(id), false);
      });
}

void RequestsPageModel::approve(const QString& id) {
  api::RequestDecision d;
  d.status = "approved";
  decide(id.toStdString(), d, "staff.decisionSaved");
}

void RequestsPageModel::reject(const QString& id, const QString& note) {
  api::RequestDecision d;
  d.status = "rejected";
  const std::string n = trim(note.toStdString());
  if (!n.empty()) d.note = n;
  d.explicit_nulls = {"note"};
  decide(id.toStdString(), d, "staff.decisionSaved");
}

QString RequestsPageModel::cancelProblem(const QString& id, const QString& note) const {
  const QString trimmed = note.trimmed();
  if (char_count(trimmed) > 500) return qtext("staff.noteTooLong");
  const auto& all = list();
  const auto it = std::find_if(all.begin(), all.end(), [&](const api::StaffRequest& r) { return q(r.id) == id; });
  const bool mine = it != all.end() && row_of(*it).value("mine").toBool();
  if (mine && it->status != "approved") return {};
  return trimmed.isEmpty() ? qtext("staff.cancelNoteRequired") : QString();
}

QString RequestsPageModel::cancelSubtitle(const QString& id) const {
  const auto& all = list();
  const auto it = std::find_if(all.begin(), all.end(), [&](const api::StaffRequest& r) { return q(r.id) == id; });
  if (it == all.end()) return {};
  const PendingWords w = request_words(*this);
  return q(joined_line({it->employee_name.value_or(""), describe_window(*it, w)}, lang() == "ar"));
}

QString RequestsPageModel::cancel(const QString& id, const QString& note) {
  const QString problem = cancelProblem(id, note);
  if (!problem.isEmpty()) return problem;
  if (cancel_busy_ || container() == nullptr) return {};
  api::RequestDecision d;
  d.status = "cancelled";
  const std::string n = trim(note.toStdString());
  if (!n.empty()) d.note = n;
  d.explicit_nulls = {"note"};
  // A failure leaves the dialog open with its note; the lists are not read again.
  send_busy<api::StaffRequest>(
      cancel_busy_, &RequestsPageModel::listChanged, &RequestsPageModel::cancelled,
      [&] { return api().staff().decide_request(d, id.toStdString()); }, kStaffPath, "staff.requestCancelled");
  return {};
}

void RequestsPageModel::retry() {
  // A failed read is read again, not only listened to again.
  retry_failed_reads();
  refresh_reads();
}

void RequestsPageModel::refetch() {
  if (container() != nullptr) container()->notifier(staffRevisionsProvider).refetch({kStaffPath});
}

void RequestsPageModel::resumed() {
  if (due_on_return(container(), loaded_at_ms_)) refresh_reads();
}

}  // namespace palvo::app::team

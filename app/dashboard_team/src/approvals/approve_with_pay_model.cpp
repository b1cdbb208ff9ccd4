// The approve-with-pay dialog: a leave's or a permission's pay decided with its approval.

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

ApproveWithPayModel::ApproveWithPayModel(QObject* parent) : TeamScreen(parent) {
  use_failure_words_of(approvals_failure_words);
  connect(this, &ScreenModel::languageChanged, this, &ApproveWithPayModel::dialogChanged);
}

void ApproveWithPayModel::openFor(const QVariantMap& request) {
  take_json_entry<api::StaffRequest>(request, [this](const api::StaffRequest& r) { open_request(r); });
}

void ApproveWithPayModel::follow(const QVariantMap& request) {
  if (!request_ || request.isEmpty()) return;
  take_json_entry<api::StaffRequest>(request, [this](api::StaffRequest fresh) {
    if (fresh.id != request_->id) return;
    request_ = std::move(fresh);
    emit dialogChanged();
  });
}

void ApproveWithPayModel::open_request(const api::StaffRequest& r) {
  request_ = r;
  paid_.reset();
  note_.clear();
  tried_ = busy_ = false;
  emit dialogChanged();
}

QString ApproveWithPayModel::subtitle() const {
  if (!request_) return {};
  const PendingWords w = request_words(*this);
  const std::string name = request_->employee_name.value_or("—");
  return q(joined_line({name, describe_window(*request_, w)}, lang() == "ar"));
}

bool ApproveWithPayModel::paid() const {
  if (paid_) return *paid_;
  return request_ ? request_->paid_default.value_or(true) : true;
}

QString ApproveWithPayModel::warning() const {
  if (!leave() || !request_->worked_dates || request_->worked_dates->empty()) return {};
  const std::optional<DashFormat> f = format_in(container());
  std::string dates;
  for (const auto& d : *request_->worked_dates) dates += (dates.empty() ? "" : text("common.listSeparator")) + (f ? f->fmt_date(LooseValue(d)) : d);
  return qtext("staff.leaveOverPunches", args({{"name", request_->employee_name.value_or("—")}, {"dates", dates}}));
}

QString ApproveWithPayModel::ruleLine() const {
  if (!request_ || leave() || !request_->paid_default) return {};
  return qtext(*request_->paid_default ? "staff.ruleSaysPaid" : "staff.ruleSaysUnpaid");
}

QString ApproveWithPayModel::noteError() const {
  if (!tried_) return {};
  return utf8::length(note_) > 500 ? qtext("staff.noteTooLong") : QString();
}

void ApproveWithPayModel::setPaid(bool on) {
  paid_ = on;
  emit dialogChanged();
}

void ApproveWithPayModel::setNote(const QString& note) {
  note_ = note.toStdString();
  emit dialogChanged();
}

api::RequestDecision ApproveWithPayModel::body() const {
  api::RequestDecision d;
  d.status = "approved";
  if (leave()) d.is_paid = paid();
  else if (paid_) d.is_paid = *paid_;
  const std::string n = trim(note_);
  if (!n.empty()) d.note = n;
  d.explicit_nulls = {"note"};
  return d;
}

void ApproveWithPayModel::approve() {
  if (!request_ || busy_ || container() == nullptr) return;
  tried_ = true;
  if (!noteError().isEmpty()) {
    emit dialogChanged();
    return;
  }
  send_busy<api::StaffRequest>(
      busy_, &ApproveWithPayModel::dialogChanged, &ApproveWithPayModel::approved,
      [this] { return api().staff().decide_request(body(), request_->id); }, kStaffPath, "staff.decisionSaved");
}

}  // namespace palvo::app::team

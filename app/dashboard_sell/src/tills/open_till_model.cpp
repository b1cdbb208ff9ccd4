// The open-till dialog: the opening cash, the reason when it is not the suggested float, and the
// open.

#include "tills_models.h"
#include "shared/sell_text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::sell {

// A till opens at a branch. Whether the user may open one is the service's
// to say: a refusal comes back with its reason.
bool OpenTillModel::allowed() const {
  return !branch().empty();
}

void OpenTillModel::reload() {
  // The suggestion is the branch's: another branch (or none) shows none of the
  // last one's while its own is read. What the user typed stays theirs.
  suggestion_.clear();
  last_declared_.reset();
  if (!typed_) amount_ = {};
  emit_once_read(&OpenTillModel::changed);
  if (branch().empty()) return;
  watch(tillPreFillProvider, branch(), [this](const AsyncValue<api::TillPreFill>& v) {
    if (!v.has_value()) return;
    last_declared_ = v.value->last_close_declared;
    const DashFormat& format = container()->read(formatProvider);
    const int64_t s = v.value->suggested_opening_cash;
    suggestion_ = s >= 1 ? q(format.fmt_money(static_cast<double>(s))) : QString();
    // Until the user types, the field follows the suggestion as a plain amount.
    if (!typed_) {
      const QString plain =
          s < 1 ? QString()
                : QString::number(s / 100) + (s % 100 ? QString(".%1").arg(s % 100, 2, 10, QChar('0')) : QString());
      amount_.set(plain, false, [this](const std::string& k) { return qtext(k); });
    }
    emit_once_read(&OpenTillModel::changed);
  });
}

void OpenTillModel::restart() {
  typed_ = false;
  amount_ = {};
  reason_.clear();
  reason_error_.clear();
  emit changed();
  refresh_reads();
}

void OpenTillModel::setAmount(const QString& v) {
  typed_ = true;
  amount_.set(v, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}

void OpenTillModel::setReason(const QString& v) {
  reason_ = v.toStdString();
  reason_error_.clear();
  emit changed();
}

bool OpenTillModel::needsReason() const {
  return last_declared_ && amount_.piastres && *amount_.piastres != *last_declared_;
}

void OpenTillModel::submit() {
  if (busy() || !attached()) return;
  if (!allowed()) {
    notify(NoticeKind::Error, qtext("tills.noBranch"));
    return;
  }
  if (!amount_.piastres) {
    if (amount_.error.isEmpty()) amount_.error = qtext("sell.money.required");
    emit changed();
    return;
  }
  api::OpenTillRequest body{.opening_cash = *amount_.piastres};
  if (needsReason()) {
    const std::string reason = trimmed(reason_);
    if (reason.empty()) {
      reason_error_ = qtext("tills.reasonRequired");
      emit changed();
      return;
    }
    body.edit_reason = reason;
  }
  write<api::Till>(
      api().tills().open_till(body, branch()), till_prefixes(), [this](const api::Till& t) { emit opened(q(t.id)); },
      WriteNotice{"tills.openedToast"});
}

}  // namespace palvo::app::sell

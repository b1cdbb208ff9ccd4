// The void dialog: the reason, the note and whether the stock comes back.

#include "orders_models.h"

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

// A refusal reads in the user's words, and keeps the service's reason
// (a closed shift, a refund) where no translation names it.
VoidDialogModel::VoidDialogModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&service_refusal_text);
}

void VoidDialogModel::setOrderId(const QString& v) {
  order_id_ = v.toStdString();
  emit changed();
}
void VoidDialogModel::setReason(const QString& v) {
  reason_ = v.toStdString();
  emit changed();
}
void VoidDialogModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit changed();
}
void VoidDialogModel::setRestoreInventory(bool v) {
  restore_ = v;
  emit changed();
}
bool VoidDialogModel::noteMissing() const {
  return reason_ == "other" && trimmed(note_).empty();
}
QString VoidDialogModel::noteError() const {
  return noteMissing() ? qtext("orders.voidNoteRequired") : QString();
}
QStringList VoidDialogModel::reasons() const {
  return {"customer_request", "wrong_order", "quality_issue", "other"};
}

void VoidDialogModel::submit() {
  // The service decides who may void; its refusal is shown in the user's words.
  if (busy() || order_id_.empty() || !attached()) return;
  if (noteMissing()) return;
  const std::string note = trimmed(note_);
  api::VoidOrderRequest body{.reason = reason_, .restore_inventory = restore_};
  if (!note.empty()) body.note = note;
  const std::string id = order_id_;
  write<api::Order>(
      api().orders().void_order(body, id), {api::orders_prefixes::orders, api::orders_paths::get_order_key(id)},
      [this](const api::Order&) {
        // Done: the next void starts from the usual reason with no note; the
        // restore choice is the manager's habit, and stays.
        reason_ = "customer_request";
        note_.clear();
        emit changed();
        emit voided();
      },
      WriteNotice{"orders.voidedToast"});
}

}  // namespace palvo::app::sell

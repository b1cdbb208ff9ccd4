// The cash-movement dialog: cash put in or taken out of an open till, with its note.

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

// Zero parses as an amount but is not valid here, and a note of blanks counts as none. submit()
// tests the same two conditions itself so that it can set a message for each, so a change to one
// belongs in both.
bool CashMovementModel::valid() const {
  return amount_.piastres && *amount_.piastres > 0 && !trimmed(note_).empty();
}

// Starts the form afresh each time it is called, even with the id already held.
void CashMovementModel::setTillId(const QString& v) {
  till_ = v.toStdString();
  direction_ = "in";
  amount_ = {};
  note_.clear();
  note_error_.clear();
  emit changed();
}
void CashMovementModel::setDirection(const QString& v) {
  // Anything but "out" counts as "in", so direction_ holds one of these two words.
  direction_ = v == "out" ? "out" : "in";
  emit changed();
}
void CashMovementModel::setAmount(const QString& v) {
  // 0 reads as an amount; it only keeps save waiting (see valid()).
  amount_.set(v, false, [this](const std::string& k) { return qtext(k); });
  emit changed();
}
void CashMovementModel::setNote(const QString& v) {
  note_ = v.toStdString();
  note_error_.clear();
  emit changed();
}

void CashMovementModel::submit() {
  if (busy() || !attached() || till_.empty()) return;
  const std::string note = trimmed(note_);
  bool bad = false;
  if (!amount_.piastres || *amount_.piastres <= 0) {
    // A message already on the field stays, as it says more exactly what is wrong; the general one
    // fills in where there is none.
    if (amount_.error.isEmpty()) amount_.error = qtext("sell.money.required");
    bad = true;
  }
  if (note.empty()) {
    note_error_ = qtext("tills.noteRequired");
    bad = true;
  }
  if (bad) {
    emit changed();
    return;
  }
  // The sign carries the direction: 5000 piastres taken out are sent as -5000. The check above has
  // made sure that the typed amount is present and positive.
  const int64_t amount = direction_ == "out" ? -*amount_.piastres : *amount_.piastres;
  write<api::CashMovement>(
      api().tills().add_cash_movement({.amount = amount, .note = note}, till_), till_prefixes(),
      [this](const api::CashMovement&) { emit added(); }, WriteNotice{"tills.cashRecorded"});
}

}  // namespace palvo::app::sell

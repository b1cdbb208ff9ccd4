// A till's pills: its status, verification, flag and disagreement, and their list for QML.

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

namespace {
// The theme's tones, in its order.
enum Tone { kNeutral = 0, kSuccess = 2, kWarning = 3, kDanger = 4 };
}  // namespace

// The list has a fixed order: status first, then verification, flag and disagreement where they
// apply, so a till yields one to four pills. The status branch relies on text handing back the key
// itself when it has no wording for it.
std::vector<TillBadge> till_badges(const api::Till& till,
                                   const std::function<std::string(const std::string&, const Json&)>& text) {
  std::vector<TillBadge> out;
  const std::string status = till.status.wire();
  const std::string key = "tillStatus." + status;
  std::string label = text(key, Json::object());
  if (label == key) {
    // Without wording the wire value stands in, its first underscore turned into a space:
    // force_closed would read "force closed".
    label = status;
    if (const auto at = label.find('_'); at != std::string::npos) label[at] = ' ';
  }
  if (status == "open")
    out.push_back({"status-badge", label, kSuccess, "circle-dot", ""});
  else if (status == "force_closed")
    out.push_back({"status-badge", label, kWarning, "alert-triangle", ""});
  else
    out.push_back({"status-badge", label, kNeutral, "circle", ""});
  // Verification values other than these two add no pill.
  const std::string verification = till.verification.wire();
  if (verification == "lan") {
    out.push_back({"verification-badge", text("tills.verification.lan", Json::object()), kNeutral, "wifi", ""});
  } else if (verification == "unverified") {
    out.push_back({"verification-badge", text("tills.verification.unverified", Json::object()), kWarning,
                   "shield-question", ""});
  }
  // The link carries the other till's id, and stays empty when the till names none.
  if (till.opened_while_another_open) {
    out.push_back({"flag-badge", text("tills.flagged", Json::object()), kWarning, "",
                   till.other_till_id.value_or("")});
  }
  // Both conditions must hold: a disagreed status with a count of 0 adds no pill. An unset status
  // compares unequal to the value, so it needs no test of its own.
  if (till.reconciliation_status == std::optional<std::string>("disagreed") && till.disagreement_count > 0) {
    Json args = Json::object();
    args.add("count", till.disagreement_count);
    out.push_back({"disagreement-badge", text("tills.reconciliation.disagreements", args), kDanger, "", ""});
  }
  return out;
}

// The tone goes out as its enum number, a warning as 3, so the numbers must stay in step with the
// theme.
QVariantList badge_list(const std::vector<TillBadge>& badges) {
  QVariantList out;
  for (const auto& b : badges) {
    out.push_back(QVariantMap{
        {"key", q(b.key)}, {"label", q(b.label)}, {"tone", b.tone}, {"icon", q(b.icon)}, {"link", q(b.link)}});
  }
  return out;
}

}  // namespace palvo::app::sell

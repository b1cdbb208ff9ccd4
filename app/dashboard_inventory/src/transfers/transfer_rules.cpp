// A transfer's rules as the screens show them: a received line's check, the steps offered, the
// value in transit and the lines in one text.

#include "transfers/transfer_models.h"
#include "transfers/transfer_helpers.h"

#include "shared/inventory_export.h"
#include "shared/inventory_providers.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace palvo::app::inventory {

// Compares whole thousandths, so tiny floating-point remainders do not make equal amounts differ.
// Sent 2.5 and received 2 give 2500 and 2000: difference -0.5, status "short". The difference is
// filled in on errors too, and each call sets either error or status, not both.
ReceiveLineCheck check_receive_line(double sent, double received, std::string_view note) {
  const int64_t s = milli(sent), g = milli(received);
  ReceiveLineCheck c;
  c.difference = static_cast<double>(g - s) / 1000;
  if (g < 0) {
    c.error = "negative";
  } else if (g == s) {
    c.status = "exact";
  } else if (g < s) {
    // Receiving more than was sent needs a note, and a note of spaces alone counts as none.
    c.status = "short";
  } else if (trimmed(std::string(note)).empty()) {
    c.error = "over_needs_note";
  } else {
    c.status = "over";
  }
  return c;
}

// A step is offered only if the rules know it for the transfer's status, the user acts at the
// branch on the step's side, and can_at grants its capability at that same branch. A step the
// rules do not give keeps its initial value.
TransferSteps transfer_actions(const api::StockTransfer& t, const std::set<std::string>& places,
                               const std::function<bool(const std::string&, const std::string&)>& can_at) {
  TransferSteps s;
  const std::pair<const char*, bool*> actions[] = {{"edit", &s.edit},         {"accept", &s.accept},
                                                   {"decline", &s.decline},   {"dispatch", &s.dispatch},
                                                   {"receive", &s.receive},   {"cancel", &s.cancel}};
  for (const auto& [word, offered] : actions) {
    const auto step = rules::transfer_step(t.status.wire(), word);
    if (!step) continue;
    // Any side other than "source" is taken as the destination.
    const std::string& at = step->side == "source" ? t.source_branch_id : t.destination_branch_id;
    *offered = places.count(at) != 0 && can_at(step->capability, at);
  }
  return s;
}

// Negative for a loss, positive for a gain: 10 sent and 8 received at a cost of 50 add -100. Lines
// without a received quantity or a unit cost add nothing.
double transit_value(const api::StockTransfer& t) {
  double v = 0;
  for (const auto& l : t.lines)
    if (l.qty_received && l.unit_cost) v += (*l.qty_received - l.qty_sent) * *l.unit_cost;
  return v;
}

// A single line shows its quantity as well; several lines show names only, and no lines give an
// empty text.
std::string line_summary(const api::StockTransfer& t, const DashFormat& f) {
  if (t.lines.size() == 1)
    return t.lines[0].ingredient_name + " \xc2\xb7 " + qty_unit(f, t.lines[0].qty_sent, t.lines[0].unit);
  std::string out;
  for (const auto& l : t.lines) out += (out.empty() ? "" : ", ") + l.ingredient_name;
  return out;
}

}  // namespace palvo::app::inventory

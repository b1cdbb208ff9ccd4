// Typed money shared by the till dialogs: the text as typed and what it reads as.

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

// Keeps the text exactly as typed and beside it either the amount in piastres or the words for its
// refusal, never both. The old amount and error are cleared before parsing, so a refused entry
// cannot leave the last good figure behind, nor a good one the last error. Whether a minus is
// accepted is left to parse_amount, whose refusal key text_of turns into the user's words.
void TypedAmount::set(const QString& typed, bool allow_negative,
                      const std::function<QString(const std::string&)>& text_of) {
  text = typed.toStdString();
  piastres.reset();
  error.clear();
  const auto read = parse_amount(text, allow_negative);
  if (const auto* p = std::get_if<int64_t>(&read))
    piastres = *p;
  else if (const auto* refused = std::get_if<AmountRefusal>(&read))
    error = text_of(refused->key);
}

}  // namespace palvo::app::sell

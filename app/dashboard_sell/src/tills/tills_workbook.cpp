// The tills workbook: the sheet an export of the listed tills writes.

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

// Turns a list of tills into a workbook of one sheet, a row per till in the order given. Each
// column pairs a translated heading with a function that reads its cell from the till, and the
// text function supplies the headings, the status words and the sheet's own words. The caller's
// base becomes the file's base name as it stands. An empty list still yields the sheet with its
// columns.
ExcelConfig tills_workbook(const std::vector<api::Till>& tills, const std::function<std::string(const std::string&)>& text,
                           const std::string& base) {
  using Col = ExcelColumn<api::Till>;
  // A text that comes back equal to its key counts as having no translation, and the raw status is
  // shown instead: for "open" the key is "tillStatus.open", and if that returns unchanged the cell
  // reads "open". The lambda holds its own copy of text, so the column can keep it.
  auto status = [text](const api::Till& t) {
    const std::string key = "tillStatus." + t.status.wire();
    const std::string shown = text(key);
    return shown == key ? t.status.wire() : shown;
  };
  // An amount not known yet gives an empty cell, not 0, so a till with no declared closing cash
  // differs from one that was counted at zero.
  auto money = [](const std::optional<int64_t>& v) { return v ? LooseValue(*v) : LooseValue(); };
  const std::vector<Col> columns = {
      {text("tills.opened"), [](const api::Till& t) { return LooseValue(t.opened_at); },
       ExcelColumnType::DateTime, 20.0, false},
      {text("tills.teller"), [](const api::Till& t) { return LooseValue(t.teller_name); },
       ExcelColumnType::Text, 22.0, false},
      {text("tills.device"), [](const api::Till& t) { return LooseValue(t.device_code.value_or("")); },
       ExcelColumnType::Text, 10.0, false},
      {text("common.status"), [status](const api::Till& t) { return LooseValue(status(t)); },
       ExcelColumnType::Text, 14.0, false},
      {text("tills.openingCash"), [](const api::Till& t) { return LooseValue(t.opening_cash); },
       ExcelColumnType::Money, 14.0, false},
      {text("tills.closingCash"), [money](const api::Till& t) { return money(t.closing_cash_declared); },
       ExcelColumnType::Money, 14.0, false},
      {text("tills.discrepancy"), [money](const api::Till& t) { return money(t.cash_discrepancy); },
       ExcelColumnType::Money, 14.0, false},
      {text("tills.flagged"),
       [](const api::Till& t) { return LooseValue(t.opened_while_another_open ? "\xE2\x9C\x93" : ""); },
       ExcelColumnType::Text, 10.0, false},
      {text("tills.reconciliation.title"),
       [](const api::Till& t) {
         // Zero disagreements leave the cell blank so that the tills with some stand out; 3 is
         // written as the text "3", in line with the column's Text type.
         return LooseValue(t.disagreement_count != 0 ? std::to_string(t.disagreement_count) : std::string());
       },
       ExcelColumnType::Text, 10.0, false},
  };
  ExcelConfig c;
  c.file_base_name = base;
  c.sheets.push_back(ExcelSheet::of(text("nav.tills"), text("nav.tills"), columns, tills, {}, false));
  return c;
}

}  // namespace palvo::app::sell

/*
 * Feeds the screens for moving stock between places: the list with its detail and export, the
 * replenishment proposal, the dialog that creates or changes a transfer, and the form that
 * receives one. Keyed providers read from the service, the models follow them and turn the answers
 * into Qt maps, and writes name the read prefixes they affect. The models hand over through maps:
 * transfer() feeds the dialog and the receive form, and the replenishment lines feed the dialog's
 * start(). Key formats and map keys therefore have to match on both sides.
 */
#include "transfers/transfer_models.h"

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

namespace {

QString tq(const std::string& v) { return QString::fromStdString(v); }
// Shown in the differences list where a row has no value or no note.
const char* const kDash = "\xe2\x80\x94";
// The branch part of the list key, and the branch asked for by the export, when branch() is empty.
const std::string kNoBranch = "00000000-0000-0000-0000-000000000000";

// Empty parts are kept, which the providers rely on: "b1||" gives "b1", "" and "", so at(1) and
// at(2) exist. A key with fewer separators would make at() throw.
std::vector<std::string> split(const std::string& key) {
  std::vector<std::string> out;
  size_t a = 0;
  for (size_t b; (b = key.find('|', a)) != std::string::npos; a = b + 1) out.push_back(key.substr(a, b - a));
  out.push_back(key.substr(a));
  return out;
}

// Keyed "branch|direction|status", direction and status empty for none.
FutureProvider<std::vector<api::StockTransfer>> transfersProvider("transfersProvider", [](Ref& ref) {
  web_cache(ref);
  const auto k = split(ref.key());
  // Watched under the branch alone, so every direction and status of one branch shares the same
  // epoch.
  ref.watch(realtimeEpochProvider, api::inventory_paths::list_transfers_key(k.at(0)));
  // An empty part becomes no filter at all, instead of a filter on an empty word.
  std::optional<std::string> dir = k.at(1).empty() ? std::nullopt : std::optional<std::string>(k.at(1));
  std::optional<api::TransferStatus> status;
  if (!k.at(2).empty()) status = api::TransferStatus::from_json(k.at(2));
  return ref.read(apiProvider)->inventory().list_transfers(k.at(0), dir, status);
});

// Keyed "org|from|to", the instants in ISO text.
FutureProvider<std::vector<api::TransferDifferenceRow>> transferDifferencesProvider(
    "transferDifferencesProvider", [](Ref& ref) {
      web_cache(ref);
      const auto k = split(ref.key());
      ref.watch(realtimeEpochProvider, api::inventory_paths::transfer_differences_key(k.at(0)));
      // The key carries the period as text, so the range is rebuilt from it before its two ends
      // are turned into instants and cut to microseconds for the call.
      const PeriodRange p{k.at(1), k.at(2)};
      return ref.read(apiProvider)->inventory().transfer_differences(
          k.at(0), std::chrono::time_point_cast<std::chrono::microseconds>(p.from_instant()),
          std::chrono::time_point_cast<std::chrono::microseconds>(p.to_instant()));
    });

// Keyed by the organisation's id alone, so the key is used whole and not split.
FutureProvider<std::vector<api::TransferLocation>> transferLocationsProvider("transferLocationsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::inventory_paths::transfer_locations_key(ref.key()));
  return ref.read(apiProvider)->inventory().transfer_locations(ref.key());
});

// Negative numbers are rounded through their positive counterpart, so both signs round alike:
// 0.0625 gives 62.5 and then 63, and -0.0625 gives -63. The limits are tested before the cast
// because converting a double outside the int64 range is undefined. Infinity and not-a-number give
// 0.
int64_t milli(double x) {
  if (!std::isfinite(x)) return 0;
  const double m = x < 0 ? -std::floor(-x * 1000 + 0.5) : std::floor(x * 1000 + 0.5);
  if (m >= 9.2e18) return INT64_MAX;
  if (m <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(m);
}

// Text made only of blanks must return early, since there is no first character to cut from. For "
// ab " the first kept position is 2 and the last is 3, so two characters are taken.
std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string qty_unit(const DashFormat& f, double q, const std::string& unit) { return qty_with_unit(f, q, unit); }

const std::vector<std::string>& transfer_prefixes() { return stock_prefixes(); }

}  // namespace

// Judges one received quantity against what was sent and sets either an error or a status, never
// both. Sent 10 and received 9.5 is "short" with a difference of -0.5; received 11 is "over" with
// a note and "over_needs_note" without one. ReceiveTransferModel uses the result both to mark
// lines and to allow the receipt.
ReceiveLineCheck check_receive_line(double sent, double received, std::string_view note) {
  // Compared in thousandths so that 0.1 + 0.2 against 0.3 is 300 against 300, and therefore exact.
  const int64_t s = milli(sent), g = milli(received);
  ReceiveLineCheck c;
  c.difference = static_cast<double>(g - s) / 1000;
  if (g < 0) {
    c.error = "negative";
  } else if (g == s) {
    c.status = "exact";
  } else if (g < s) {
    c.status = "short";
  } else if (trimmed(std::string(note)).empty()) {
    c.error = "over_needs_note";
  } else {
    c.status = "over";
  }
  return c;
}

// Works out which of six actions to offer on a transfer. The shared rules say whether the status
// allows the action, at which end it is taken and which capability it needs; the caller supplies
// the user's places and a permission test.
TransferSteps transfer_actions(const api::StockTransfer& t, const std::set<std::string>& places,
                               const std::function<bool(const std::string&, const std::string&)>& can_at) {
  TransferSteps s;
  const std::pair<const char*, bool*> actions[] = {{"edit", &s.edit},         {"accept", &s.accept},
                                                   {"decline", &s.decline},   {"dispatch", &s.dispatch},
                                                   {"receive", &s.receive},   {"cancel", &s.cancel}};
  for (const auto& [word, offered] : actions) {
    // No step means the action does not apply in this status, and its flag is left as it was
    // initialised.
    const auto step = rules::transfer_step(t.status.wire(), word);
    if (!step) continue;
    // The permission is asked at the end that takes the step, and only when that end is one of the
    // user's places.
    const std::string& at = step->side == "source" ? t.source_branch_id : t.destination_branch_id;
    *offered = places.count(at) != 0 && can_at(step->capability, at);
  }
  return s;
}

// Value gained or lost on the way, negative for a loss. Sent 10, received 8 at a unit cost of 50
// adds (8 - 10) * 50 = -100. Lines that lack a received quantity or a cost add nothing, so the sum
// may cover only part of the transfer.
double transit_value(const api::StockTransfer& t) {
  double v = 0;
  for (const auto& l : t.lines)
    if (l.qty_received && l.unit_cost) v += (*l.qty_received - l.qty_sent) * *l.unit_cost;
  return v;
}

// One line is shown with its quantity; several are shown by name only, as in "Flour, Sugar". A
// transfer without lines gives an empty text.
std::string line_summary(const api::StockTransfer& t, const DashFormat& f) {
  if (t.lines.size() == 1)
    return t.lines[0].ingredient_name + " \xc2\xb7 " + qty_unit(f, t.lines[0].qty_sent, fmt_unit(t.lines[0].unit));
  std::string out;
  for (const auto& l : t.lines) out += (out.empty() ? "" : ", ") + l.ingredient_name;
  return out;
}

// ---- list ------------------------------------------------------------------------------------------------

TransfersModel::TransfersModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "reference", "date", "route", "from", "to", "fromWarehouse", "toWarehouse", "items", "status",
             "statusCode", "canAccept", "canDecline", "canDispatch", "canReceive", "canCancel"},
            "id"),
      differences_({"id", "reference", "receivedAt", "route", "from", "to", "ingredient", "difference", "value", "note"},
                   "id") {}

void warm_transfers(Container& c, const std::string& org, const std::string& branch) {
  if (!org.empty()) prefetch(c, branchesProvider);
  // The same key that reload() builds for the "all" tab with no direction, so the list finds this
  // read when it opens.
  if (!branch.empty()) prefetch(c, transfersProvider, branch + "||");
}

// An unknown word selects "all". The choice is written to the list memory before the reads are
// refreshed, because reload() takes the tab from that memory and would otherwise bring back the
// previous one.
void TransfersModel::setTab(const QString& v) {
  static const std::vector<std::string> tabs = {"all",      "requested", "draft",      "dispatched",
                                                "received", "cancelled", "differences"};
  const std::string t = v.toStdString();
  tab_ = std::find(tabs.begin(), tabs.end(), t) != tabs.end() ? t : "all";
  remember_filters();
  emit filterChanged();
  refresh_reads();
}

void TransfersModel::remember_filters() {
  if (attached())
    container()->read(dashListMemoryProvider)->remember("inventory.transfers", {{"tab", tab_}, {"dir", direction_}});
}

// Anything but "incoming" or "outgoing" means both directions. As in setTab(), the memory is
// written before the refresh.
void TransfersModel::setDirection(const QString& v) {
  const std::string d = v.toStdString();
  direction_ = d == "incoming" || d == "outgoing" ? d : "";
  remember_filters();
  emit filterChanged();
  refresh_reads();
}

// Restores the remembered tab and direction, empties the lists and then sets up the reads of one
// tab. The differences tab needs a single read; the other tabs also follow the user's places and
// permissions, which decide the steps offered on each row.
void TransfersModel::reload() {
  // The tab and direction chosen on this page before (forgotten when the organisation changes).
  if (attached()) {
    static const std::vector<std::string> tabs = {"all",      "requested", "draft",      "dispatched",
                                                  "received", "cancelled", "differences"};
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall("inventory.transfers");
    const std::string t = memo.string("tab").value_or("all");
    const std::string d = memo.string("dir").value_or("");
    // Remembered words are checked against the known ones again, so a value that no longer fits
    // falls back to the default and does not end up in a key.
    const std::string tab = std::find(tabs.begin(), tabs.end(), t) != tabs.end() ? t : "all";
    const std::string dir = d == "incoming" || d == "outgoing" ? d : "";
    if (tab != tab_ || dir != direction_) {
      tab_ = tab;
      direction_ = dir;
      emit_once_read(&TransfersModel::filterChanged);
    }
  }
  // Emptied at once, so that rows of another branch or tab do not stay on screen while the new
  // read runs. Both keys are cleared as well, and retry() does nothing while the key of its tab is
  // empty.
  rows_.setRows({});
  differences_.setRows({});
  list_.clear();
  places_.clear();
  authz_at_.clear();
  list_key_.clear();
  differences_key_.clear();
  if (org().empty()) return;
  // Differences depend on the organisation and the period only. The branch and direction play no
  // part in this key.
  if (tab_ == "differences") {
    const PeriodRange p = container()->read(periodRangeProvider);
    differences_key_ = org() + "|" + p.from + "|" + p.to;
    watch(transferDifferencesProvider, differences_key_,
          [this](const AsyncValue<std::vector<api::TransferDifferenceRow>>& v) {
            if (!v.has_value()) return;
            const DashFormat f = container()->read(formatProvider);
            std::vector<QVariantMap> out;
            for (const auto& d : *v.value) {
              // Only a gain gets an explicit plus; a negative number is formatted with its own
              // sign.
              const std::string sign = d.difference > 0 ? "+" : "";
              // One transfer can differ on several ingredients, so the row id joins the transfer
              // and the ingredient to stay distinct.
              out.push_back(
                  {{"id", tq(d.transfer_id + ":" + d.org_ingredient_id)},
                   {"reference", tq(d.reference)},
                   {"receivedAt", tq(f.fmt_date_time(d.received_at))},
                   {"route", tq(d.source_branch_name + " \xe2\x86\x92 " + d.destination_branch_name)},
                   {"from", tq(d.source_branch_name)},
                   {"to", tq(d.destination_branch_name)},
                   {"ingredient", tq(d.ingredient_name)},
                   {"difference", tq(sign + qty_unit(f, d.difference, d.unit))},
                   {"value", tq(d.value_difference ? (*d.value_difference > 0 ? "+" : "") +
                                                          f.fmt_money(static_cast<double>(*d.value_difference))
                                                    : kDash)},
                   {"note", tq(d.note.value_or(kDash))}});
            }
            differences_.setRows(std::move(out));
          });
    return;
  }
  // The other tab names are the status words themselves, so the tab goes into the key unchanged,
  // for example "b1|incoming|draft".
  const std::string status = tab_ == "all" ? "" : tab_;
  list_key_ = (branch().empty() ? kNoBranch : branch()) + "|" + direction_ + "|" + status;
  watch(transfersProvider, list_key_, [this](const AsyncValue<std::vector<api::StockTransfer>>& v) {
    if (!v.has_value()) return;
    list_ = *v.value;
    show_rows();
  });
  // The steps offered follow the places where the user acts and the permissions at each.
  follow(activeBranchesProvider, std::string(), [this](const std::optional<std::vector<BranchRecord>>& v) {
    std::set<std::string> places;
    if (v)
      for (const auto& b : *v) places.insert(b.id);
    for (const auto& id : places) {
      // places_ still holds the previous set at this point, since it is replaced only after the
      // loop. Permissions are therefore followed just for places that are new, and a repeated
      // answer with the same branches adds no second callback.
      if (places_.count(id) != 0) continue;
      follow(authzAtProvider, id, [this, id](const AsyncValue<Authz>& a) {
        // Unlike a missing value, a read that is still running leaves the known permissions in
        // place, so the buttons on the rows do not disappear during a refresh.
        if (a.has_value() && !a.is_loading()) authz_at_.insert_or_assign(id, *a.value);
        else if (a.has_error() && !a.is_loading()) authz_at_.erase(id);
        show_rows();
      });
    }
    places_ = std::move(places);
    // Drawn again after the set is replaced, because transfer_actions() tests places_ and a
    // permission that arrived during the loop was judged against the old set.
    show_rows();
  });
}

// A place whose permissions are not known yet offers nothing.
TransferSteps TransfersModel::steps_of(const api::StockTransfer& t) const {
  return transfer_actions(t, places_, [this](const std::string& capability, const std::string& at) {
    const auto a = authz_at_.find(at);
    return a != authz_at_.end() && a->second.can(capability);
  });
}

// Only known words have a translation; a status outside the set is shown as the service sent it.
std::string TransfersModel::status_label(const std::string& status) const {
  static const std::set<std::string> known = {"requested", "draft", "dispatched", "received", "cancelled"};
  return known.count(status) != 0 ? text("inventory.transfers.status." + status) : status;
}

// Rebuilds all rows from list_ with the present places and permissions. The transfers, the places
// and the permissions arrive in no fixed order, and each arrival calls this, so the last one
// completes the rows.
void TransfersModel::show_rows() {
  if (!container()) return;
  const DashFormat f = container()->read(formatProvider);
  std::vector<QVariantMap> out;
  for (const auto& t : list_) {
    // The date is that of the furthest step of the journey: received, else dispatched, else
    // created. A cancellation is not considered, so a transfer cancelled as a draft shows when it
    // was created.
    const auto& when = t.received ? t.received->at : t.dispatched ? t.dispatched->at : t.created.at;
    const auto mark = [this](const std::string& name, const api::BranchKind& kind) {
      return kind.wire() == "warehouse" ? name + " (" + text("inventory.transfers.warehouse") + ")" : name;
    };
    const TransferSteps s = steps_of(t);
    out.push_back({{"id", tq(t.id)},
                   {"reference", tq(t.reference)},
                   {"date", tq(f.fmt_date_time(when))},
                   {"route", tq(mark(t.source_branch_name, t.source_kind) + " \xe2\x86\x92 " +
                                mark(t.destination_branch_name, t.destination_kind))},
                   {"from", tq(t.source_branch_name)},
                   {"to", tq(t.destination_branch_name)},
                   {"fromWarehouse", t.source_kind.wire() == "warehouse"},
                   {"toWarehouse", t.destination_kind.wire() == "warehouse"},
                   {"items", tq(line_summary(t, f))},
                   {"status", tq(status_label(t.status.wire()))},
                   {"statusCode", tq(t.status.wire())},
                   {"canAccept", s.accept},
                   {"canDecline", s.decline},
                   {"canDispatch", s.dispatch},
                   {"canReceive", s.receive},
                   {"canCancel", s.cancel}});
  }
  rows_.setRows(std::move(out));
  ++revision_;
  emit_once_read(&TransfersModel::listChanged);
}

// Drops only the read behind the current tab.
void TransfersModel::retry() {
  if (!attached()) return;
  if (tab_ == "differences") {
    if (!differences_key_.empty()) container()->invalidate(transferDifferencesProvider, differences_key_);
  } else if (!list_key_.empty()) {
    container()->invalidate(transfersProvider, list_key_);
  }
}

// Reads every page for the present filters, then hands the workbook on for saving. exporting_ is
// raised before the first request, and done is the one place that lowers it again.
void TransfersModel::exportExcel() {
  if (!canExport() || !attached()) return;
  exporting_ = true;
  emit exportingChanged();
  emit listChanged();
  const std::string branch_key = branch().empty() ? kNoBranch : branch();
  const std::optional<std::string> dir = direction_.empty() ? std::nullopt : std::optional<std::string>(direction_);
  std::optional<api::TransferStatus> status;
  if (tab_ != "all") status = api::TransferStatus::from_json(tab_);
  // Marked as an export, so that the answer cache keeps none of its pages.
  const auto api = api_with_headers(container()->read(transportProvider));
  const auto done = [this] {
    exporting_ = false;
    emit exportingChanged();
    emit listChanged();
  };
  // Runs later and for several pages, so the filters are captured by value: changing the tab
  // meanwhile does not mix two selections in one export.
  fetch_all_pages<api::StockTransfer>([api, branch_key, dir, status](int64_t offset, int limit) {
    return api->inventory()
        .list_transfers(branch_key, dir, status, limit, offset)
        .then([](const std::vector<api::StockTransfer>& page) {
          return ExportPage<api::StockTransfer>{page, std::nullopt};
        });
  }).on_complete([this, g = guard(), done](const Future<std::vector<api::StockTransfer>>& f) {
    // The model may be gone when the last page arrives. This test has to come before any use of a
    // member.
    if (!g.alive()) return;
    // An export that is too large has its own explanation; other failures are reported in the
    // usual way. Both end in done(), or the export would remain marked as running.
    if (f.has_error()) {
      if (const auto too_large = export_too_large_text(*container(), f.error())) {
        notify(NoticeKind::Error, *too_large);
      } else {
        notify_error(f.error());
      }
      return done();
    }
    run_stock_export(*container(), org(), workbook(f.get()), [g] { return g.alive(); },
                     this, done);
  });
}

// A transfer of two lines and one of three give five rows, and a transfer without lines gives
// none. The rows hold pointers into the given vector, so it must stay alive and unchanged while
// they are used.
ExcelConfig TransfersModel::workbook(const std::vector<api::StockTransfer>& transfers) const {
  // A row per line: the transfer's own columns repeated on each of its lines.
  struct Line {
    const api::StockTransfer* t;
    const api::StockTransferLine* l;
  };
  std::vector<Line> rows;
  for (const auto& t : transfers)
    for (const auto& l : t.lines) rows.push_back({&t, &l});
  // The received column is left blank while a line has no received quantity, which keeps it apart
  // from a line where 0 arrived. The note is the transfer's own and not the line's.
  const std::vector<ExcelColumn<Line>> columns = {
      {text("inventory.transfers.reference"), [](const Line& r) { return LooseValue(r.t->reference); },
       ExcelColumnType::Text, 10},
      {text("common.date"), [](const Line& r) { return LooseValue(Instant(r.t->created.at)); },
       ExcelColumnType::DateTime, 20},
      {text("common.status"),
       [this](const Line& r) { return LooseValue(status_label(r.t->status.wire())); },
       ExcelColumnType::Text, 12},
      {text("inventory.transfers.from"), [](const Line& r) { return LooseValue(r.t->source_branch_name); },
       ExcelColumnType::Text, 22},
      {text("inventory.transfers.to"), [](const Line& r) { return LooseValue(r.t->destination_branch_name); },
       ExcelColumnType::Text, 22},
      {text("inventory.transfers.ingredient"), [](const Line& r) { return LooseValue(r.l->ingredient_name); },
       ExcelColumnType::Text, 26},
      {text("inventory.transfers.sent"), [](const Line& r) { return LooseValue(r.l->qty_sent); },
       ExcelColumnType::Number, 10},
      {text("inventory.transfers.received"),
       [](const Line& r) { return r.l->qty_received ? LooseValue(*r.l->qty_received) : LooseValue(); },
       ExcelColumnType::Number, 10},
      {text("inventory.catalog.unit"), [](const Line& r) { return LooseValue(fmt_unit(r.l->unit)); },
       ExcelColumnType::Text, 8},
      {text("inventory.transfers.note"), [](const Line& r) { return LooseValue(r.t->note.value_or("")); },
       ExcelColumnType::Text, 30}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Transfers";
  const std::string title = text("inventory.transfers.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, rows));
  return config;
}

// Keeps the answer of a write, so that find() still knows the transfer after it has left the
// filtered list. Dispatching on the "draft" tab, for example, takes the row away while its detail
// can still be shown.
void TransfersModel::remember(const api::StockTransfer& t) {
  returned_.insert_or_assign(t.id, t);
  ++revision_;
  emit listChanged();
}

// The current list comes first and the kept answers are used only when the id is not in it. The
// pointer leads into list_ or returned_, so it must not be held across a change of either; a
// missing id gives null.
const api::StockTransfer* TransfersModel::find(const std::string& id) const {
  const api::StockTransfer* t = nullptr;
  for (const auto& x : list_)
    if (x.id == id) t = &x;
  if (t == nullptr) {
    const auto r = returned_.find(id);
    if (r != returned_.end()) t = &r->second;
  }
  return t;
}

// The steps in the detail depend on permissions at the source for some actions and at the
// destination for others, so both are read ahead.
void TransfersModel::warmDrawer(const QString& id) {
  const api::StockTransfer* t = attached() ? find(id.toStdString()) : nullptr;
  if (t == nullptr) return;
  prefetch(*container(), authzAtProvider, t->source_branch_id);
  prefetch(*container(), authzAtProvider, t->destination_branch_id);
}

// Builds its keys exactly as reload() does; a difference in one part would fetch a list that no
// tab asks for. The words are not checked here, so callers must pass known ones.
void TransfersModel::warmList(const QString& tab, const QString& direction) {
  if (!attached() || org().empty()) return;
  if (tab == "differences") {
    const PeriodRange p = container()->read(periodRangeProvider);
    prefetch(*container(), transferDifferencesProvider, org() + "|" + p.from + "|" + p.to);
    return;
  }
  const std::string t = tab.toStdString();
  const std::string status = t == "all" ? "" : t;
  prefetch(*container(), transfersProvider,
           (branch().empty() ? kNoBranch : branch()) + "|" + direction.toStdString() + "|" + status);
}

// Reads ahead the stock and the permissions that the dialog needs when it opens with this branch
// as the source.
void TransfersModel::warmNew() {
  if (!attached() || branch().empty()) return;
  prefetch(*container(), branchStockProvider, branch());
  prefetch(*container(), authzAtProvider, branch());
}

void TransfersModel::warmStep(const QString& id, const QString& step) {
  const api::StockTransfer* t = attached() ? find(id.toStdString()) : nullptr;
  if (t == nullptr) return;
  // Follows the choice made in openTransfer(): editing a request picks from the catalogue, while
  // editing a draft or accepting a request works from the source's stock.
  if (step == "edit" && t->status.wire() == "requested") {
    if (!org().empty()) prefetch(*container(), inventoryCatalogProvider, org());
  } else if (step == "edit" || step == "accept") {
    prefetch(*container(), branchStockProvider, t->source_branch_id);
  }
}

// Everything the detail view shows, as formatted text. An unknown id gives an empty map.
QVariantMap TransfersModel::detail(const QString& id) const {
  if (!container()) return {};
  const api::StockTransfer* t = find(id.toStdString());
  if (t == nullptr) return {};
  const DashFormat f = container()->read(formatProvider);
  const std::string st = t->status.wire();
  const auto mark = [this](const std::string& name, const api::BranchKind& kind) {
    return kind.wire() == "warehouse" ? name + " (" + text("inventory.transfers.warehouse") + ")" : name;
  };
  const auto with_unit = [&f](double q, const std::string& unit) { return qty_with_unit(f, q, unit); };
  const bool received = st == "received";
  NumberOptions signed_diff;
  signed_diff.sign = SignDisplay::ExceptZero;
  QVariantList lines;
  for (const auto& l : t->lines) {
    QString diff, tone;
    // Differences appear only once the transfer is received, and the small tolerance hides
    // floating-point residue. Sent 10 and received 9 shows -1 in the "danger" tone; more than sent
    // is a "warning".
    if (received && l.qty_received && std::abs(*l.qty_received - l.qty_sent) > 1e-9) {
      const double d = *l.qty_received - l.qty_sent;
      diff = tq(f.fmt_number(d, signed_diff));
      tone = d >= 0 ? "warning" : "danger";
    }
    lines.push_back(QVariantMap{{"id", tq(l.id)},
                                {"name", tq(l.ingredient_name)},
                                {"note", tq(trimmed(l.note.value_or("")))},
                                {"sent", tq(with_unit(l.qty_sent, l.unit))},
                                {"received", tq(with_unit(l.qty_received.value_or(0), l.unit))},
                                {"diff", diff},
                                {"diffTone", tone}});
  }
  QString transit;
  bool loss = false;
  // Until receipt there is no loss or gain to speak of. Amounts of 0.5 or less are left out; above
  // that the sign picks the sentence and the amount itself is shown without it, so -120 reads as a
  // loss of 120.
  if (received) {
    const double v = transit_value(*t);
    if (std::abs(v) > 0.5) {
      loss = v < 0;
      Json args = Json::object();
      args.add("value", f.fmt_money(std::abs(v)));
      transit = qtext(loss ? "inventory.transfers.transitLoss" : "inventory.transfers.transitGain", args);
    }
  }
  QVariantList stamps;
  // A step that has not happened has no stamp and gives no entry.
  const auto stamp = [&](const char* sid, const char* label, const std::optional<api::TransferStamp>& s) {
    if (!s) return;
    stamps.push_back(QVariantMap{{"id", sid},
                                 {"label", qtext(label)},
                                 {"text", tq("\xe2\x81\xa8" + s->by_name + "\xe2\x81\xa9 \xc2\xb7 " +
                                             f.fmt_date_time(s->at))}});
  };
  // A transfer that began as a request names who asked for it in place of who created it.
  if (t->requested) stamp("requested", "inventory.transfers.requestedBy", t->requested);
  else stamp("created", "inventory.transfers.createdBy", t->created);
  stamp("sent", "inventory.transfers.dispatchedBy", t->dispatched);
  stamp("received", "inventory.transfers.receivedBy", t->received);
  stamp("cancelled", "inventory.transfers.cancelledBy", t->cancelled);
  const TransferSteps steps = steps_of(*t);
  // Drafts and statuses not named here get the neutral tone.
  const char* tone = st == "requested"    ? "info"
                     : st == "dispatched" ? "accent"
                     : received           ? "success"
                     : st == "cancelled"  ? "danger"
                                          : "neutral";
  // The wording follows the status: quantities of a request are "asked" and not yet "sent", and
  // calling it off is a withdrawal, not a cancellation.
  return {{"id", tq(t->id)},
          {"reference", tq(t->reference)},
          {"status", tq(st)},
          {"statusLabel", tq(status_label(st))},
          {"tone", tone},
          {"route", tq(mark(t->source_branch_name, t->source_kind) + " \xe2\x86\x92 " +
                       mark(t->destination_branch_name, t->destination_kind))},
          {"source", tq(t->source_branch_name)},
          {"qtyHeader", qtext(st == "requested" ? "inventory.transfers.asked" : "inventory.transfers.sent")},
          {"showReceived", received},
          {"lines", lines},
          {"transit", transit},
          {"transitLoss", loss},
          {"note", tq(trimmed(t->note.value_or("")))},
          {"stamps", stamps},
          {"canCancel", steps.cancel},
          {"cancelLabel", qtext(st == "requested" ? "inventory.transfers.withdraw" : "inventory.transfers.cancel")},
          {"canEdit", steps.edit},
          {"canDecline", steps.decline},
          {"canAccept", steps.accept},
          {"canDispatch", steps.dispatch},
          {"canReceive", steps.receive}};
}

// The plain data the dialogs start from: TransferDialogModel::openTransfer() reads the ids, note,
// status and lines, and ReceiveTransferModel::setTransfer() reads the line names, units and
// quantities. The quantity stays a number, without formatting. A key renamed here would silently
// read as empty there, because a missing QVariantMap key gives an invalid value.
QVariantMap TransfersModel::transfer(const QString& id) const {
  if (!container()) return {};
  if (const api::StockTransfer* found = find(id.toStdString())) {
    const api::StockTransfer& t = *found;
    QVariantList lines;
    for (const auto& l : t.lines)
      lines.push_back(QVariantMap{{"id", tq(l.id)},
                                  {"ingredient", tq(l.org_ingredient_id)},
                                  {"name", tq(l.ingredient_name)},
                                  {"unit", tq(l.unit)},
                                  {"sent", l.qty_sent}});
    return {{"id", tq(t.id)},
            {"reference", tq(t.reference)},
            {"source", tq(t.source_branch_name)},
            {"sourceId", tq(t.source_branch_id)},
            {"destination", tq(t.destination_branch_name)},
            {"destinationId", tq(t.destination_branch_id)},
            {"note", tq(t.note.value_or(""))},
            {"status", tq(t.status.wire())},
            {"lines", lines}};
  }
  return {};
}

void TransfersModel::accept(const QString& id) {
  const std::string tid = id.toStdString();
  // Accepting as asked: the request's own lines.
  api::AcceptTransferRequest body;
  // The lines go back with the ingredient, quantity and note they were asked with, so accepting
  // here changes nothing about them.
  for (const auto& t : list_)
    if (t.id == tid)
      for (const auto& l : t.lines)
        body.lines.push_back(api::TransferLineInput{.note = l.note, .org_ingredient_id = l.org_ingredient_id,
                                                    .quantity = l.qty_sent});
  // An acceptance is never sent without lines; an id that is not in list_ ends here too.
  if (body.lines.empty()) return;
  write<api::StockTransfer>(
      [body, tid](api::DashboardApi& a) { return a.inventory().accept_transfer(body, tid); },
      transfer_prefixes(), [this](const api::StockTransfer& t) { remember(t); }, WriteNotice{"inventory.transfers.acceptedToast"});
}

void TransfersModel::dispatch(const QString& id) {
  const std::string tid = id.toStdString();
  // A step another person already took is refused as stale: the lists are
  // read again so the transfer shows its present state.
  write<api::StockTransfer>(
      [tid](api::DashboardApi& a) { return a.inventory().dispatch_transfer(tid); }, transfer_prefixes(),
      [this](const api::StockTransfer& t) { remember(t); }, WriteNotice{"inventory.transfers.dispatchedToast"},
      [this](std::exception_ptr e) {
        // Other failures leave the lists as they are, since nothing suggests that the transfer has
        // changed.
        if (is_stale_refusal(e)) invalidate(transfer_prefixes());
      });
}

// The reason is trimmed before it is tested, so a few blanks do not count as one.
void TransfersModel::decline(const QString& id, const QString& reason) {
  const std::string r = trimmed(reason.toStdString());
  if (r.empty()) return;  // a request is never declined without saying why
  api::CloseTransferRequest body;
  body.note = r;
  const std::string tid = id.toStdString();
  write<api::StockTransfer>([body, tid](api::DashboardApi& a) { return a.inventory().decline_transfer(body, tid); },
                            transfer_prefixes(), [this](const api::StockTransfer& t) { remember(t); }, WriteNotice{"inventory.transfers.declinedToast"});
}

// Here the reason is optional. A blank one is entered in explicit_nulls, which states that there
// is no note instead of leaving the field unmentioned.
void TransfersModel::cancel(const QString& id, const QString& reason) {
  api::CloseTransferRequest body;
  const std::string r = trimmed(reason.toStdString());
  if (!r.empty()) body.note = r;
  else body.explicit_nulls.insert("note");
  const std::string tid = id.toStdString();
  write<api::StockTransfer>(
      [body, tid](api::DashboardApi& a) { return a.inventory().cancel_stock_transfer(body, tid); },
      transfer_prefixes(), [this](const api::StockTransfer& t) { remember(t); }, WriteNotice{"inventory.transfers.cancelledToast"});
}

// ---- replenishment ---------------------------------------------------------------------------------------

namespace {
// Keyed "warehouse|branch".
FutureProvider<std::vector<api::ReplenishmentRow>> replenishmentProvider("replenishmentProvider", [](Ref& ref) {
  web_cache(ref);
  const auto k = split(ref.key());
  // Only the supplying place is used for the epoch, so all branches supplied from one warehouse
  // share it.
  ref.watch(realtimeEpochProvider, api::inventory_paths::replenishment_key(k.at(0)));
  return ref.read(apiProvider)->inventory().replenishment(k.at(0), k.at(1));
});

// A compact text of the figures that matter for the proposal, letting take() notice whether a new
// answer differs. Goods in transit and open inbound are added together, so 2 and 3 give the same
// text as 5 and 0. A changed name or par level does not alter it.
std::string rows_signature(const std::vector<api::ReplenishmentRow>& rows) {
  std::string out;
  for (const auto& r : rows)
    out += r.org_ingredient_id + ":" + number_text(r.suggested) + ":" + number_text(r.on_hand) + ":" +
           number_text(r.available) + ":" + number_text(r.in_transit + r.open_inbound) + ";";
  return out;
}
}  // namespace

ReplenishModel::ReplenishModel(QObject* parent) : ScreenModel(parent) {}

// The create permission falls back to no until it has been answered for the current branch. The
// locations decide whether this place is a warehouse and which branches it can supply, and the
// proposal follows once a destination is known.
void ReplenishModel::reload() {
  rows_followed_ = false;
  if (may_create_here_) {
    may_create_here_ = false;
    emit_once_read(&ReplenishModel::listsChanged);
  }
  if (org().empty()) return;
  if (!branch().empty()) {
    follow(authzAtProvider, branch(), [this](const AsyncValue<Authz>& a) {
      const bool may = a.has_value() && a.value->can("inventory.transfers.create");
      // Only a real change is announced; a repeated answer with the same outcome stops here.
      if (may == may_create_here_) return;
      may_create_here_ = may;
      emit_once_read(&ReplenishModel::listsChanged);
    });
  }
  follow(transferLocationsProvider, org(), [this](const AsyncValue<std::vector<api::TransferLocation>>& v) {
    if (!v.has_value()) return;
    warehouse_ = false;
    warehouse_name_.clear();
    branches_.clear();
    for (const auto& l : *v.value) {
      // The current place only sets the name and the warehouse flag, so it is never offered as its
      // own destination. Other warehouses are left out as well, because only kind "branch" goes
      // into the list.
      if (l.id == branch()) {
        warehouse_ = l.kind == "warehouse";
        warehouse_name_ = l.name;
      } else if (l.kind == "branch") {
        branches_.push_back(QVariantMap{{"value", tq(l.id)}, {"label", tq(l.name)}});
      }
    }
    // With one branch to supply it is chosen at once.
    if (dest_.empty() && branches_.size() == 1) dest_ = branches_.front().toMap().value("value").toString().toStdString();
    emit_once_read(&ReplenishModel::listsChanged);
    emit_once_read(&ReplenishModel::formChanged);
    // The destination may just have been chosen above. When it was already set, the call at the
    // end of reload() has done this and rows_followed_ turns the second one into nothing.
    follow_rows();
  });
  follow_rows();
}

// Waits until both ends are known and sets up the read once per reload().
void ReplenishModel::follow_rows() {
  if (rows_followed_ || dest_.empty() || branch().empty()) return;
  rows_followed_ = true;
  // Rows already on screen keep their state, so a reload does not replace them with a loading
  // message.
  if (state_.empty()) state_ = "loading";
  follow(replenishmentProvider, branch() + "|" + dest_,
         [this](const AsyncValue<std::vector<api::ReplenishmentRow>>& v) {
           // The rows win over an error. While a failed read is being tried again without a value,
           // the error stays in view and is replaced only when rows arrive.
           if (v.has_value()) {
             take(*v.value);
           } else if (v.has_error() && !v.is_loading()) {
             error_ = error_text(v.error);
             state_ = "error";
           } else if (state_ != "error") {
             state_ = "loading";
           }
           emit_once_read(&ReplenishModel::formChanged);
         });
}

// Takes the new figures and decides whether the quantities are filled in afresh. They are for
// another destination, or when the figures changed and the user has touched nothing. If the user
// typed 5 and the suggestion then moves from 6 to 8, the row shows new stock but the 5 stays.
void ReplenishModel::take(const std::vector<api::ReplenishmentRow>& list) {
  rows_ = list;
  state_ = list.empty() ? "empty" : "ready";
  const std::string sig = rows_signature(list);
  const bool other_branch = seeded_for_ != dest_;
  if (!other_branch && (edited_ || sig == seeded_sig_)) return;  // keep what the user set
  edited_ = false;
  seeded_for_ = dest_;
  seeded_sig_ = sig;
  qty_.clear();
  picked_.clear();
  for (const auto& r : list) {
    // A row with nothing suggested starts blank and unticked, so chosen() leaves it out until the
    // user fills it in.
    qty_[r.org_ingredient_id] = r.suggested > 0 ? number_text(r.suggested) : "";
    picked_[r.org_ingredient_id] = r.suggested > 0;
  }
}

// The rows go at once because they belong to the former branch. Typed quantities are not cleared
// here; take() replaces them when it sees that seeded_for_ is a different destination.
void ReplenishModel::setDestinationId(const QString& v) {
  const std::string d = v.toStdString();
  if (d == dest_) return;
  dest_ = d;
  rows_.clear();
  state_.clear();
  emit formChanged();
  refresh_reads();
}

void ReplenishModel::retry() {
  if (!dest_.empty() && !branch().empty() && attached())
    container()->invalidate(replenishmentProvider, branch() + "|" + dest_);
}

// Uses the same key order as follow_rows(), warehouse first.
void ReplenishModel::warmDestination(const QString& branchId) {
  if (attached() && !branch().empty() && !branchId.isEmpty())
    prefetch(*container(), replenishmentProvider, branch() + "|" + branchId.toStdString());
}

void ReplenishModel::warmReview() {
  if (!attached()) return;
  // The transfer dialog opens on the warehouse's stock and checks what the user may do at the destination.
  if (!branch().empty()) prefetch(*container(), branchStockProvider, branch());
  if (!dest_.empty()) prefetch(*container(), authzAtProvider, dest_);
}

void ReplenishModel::setTicked(const QString& ingredientId, bool ticked) {
  picked_[ingredientId.toStdString()] = ticked;
  // From now on take() leaves quantities and ticks alone until the destination changes.
  edited_ = true;
  emit formChanged();
}

void ReplenishModel::setQuantity(const QString& ingredientId, const QString& text) {
  qty_[ingredientId.toStdString()] = text.toStdString();
  edited_ = true;
  emit formChanged();
}

// Goes through the current rows and not the kept entries, so a tick on an ingredient that has
// dropped out of the proposal has no effect. Ticked rows whose quantity is blank, unreadable or
// not above zero are passed over without a message.
std::vector<ReplenishModel::Chosen> ReplenishModel::chosen() const {
  std::vector<Chosen> out;
  for (const auto& r : rows_) {
    const auto p = picked_.find(r.org_ingredient_id);
    if (p == picked_.end() || !p->second) continue;
    const auto q = qty_.find(r.org_ingredient_id);
    const auto v = q == qty_.end() ? std::nullopt : parse_decimal(q->second);
    if (v && *v > 0) out.push_back({r.org_ingredient_id, *v});
  }
  return out;
}

// The keys and the quantity as text are what TransferDialogModel::start() reads.
QVariantList ReplenishModel::lines() const {
  QVariantList out;
  for (const auto& c : chosen())
    out.push_back(QVariantMap{{"org_ingredient_id", tq(c.ingredient)}, {"quantity", tq(number_text(c.quantity))}});
  return out;
}

QVariantList ReplenishModel::rows() const {
  QVariantList out;
  if (!container()) return out;
  const DashFormat f = container()->read(formatProvider);
  for (const auto& r : rows_) {
    Json args = Json::object();
    args.add("min", f.fmt_number(r.par_min));
    // Without an upper level the lower one is shown twice: a minimum of 5 and no maximum gives a
    // range from 5 to 5.
    args.add("max", f.fmt_number(r.par_max.value_or(r.par_min)));
    const auto q = qty_.find(r.org_ingredient_id);
    const auto p = picked_.find(r.org_ingredient_id);
    // Ticks and quantities come from the user's entries and the other figures from the latest
    // answer, so both are looked up by ingredient id.
    out.push_back(QVariantMap{{"id", tq(r.org_ingredient_id)},
                              {"name", tq(r.ingredient_name)},
                              {"par", qtext("inventory.transfers.parRange", args)},
                              {"onHand", tq(qty_with_unit(f, r.on_hand, r.unit))},
                              {"coming", tq(f.fmt_number(r.in_transit + r.open_inbound))},
                              {"available", tq(f.fmt_number(r.available))},
                              {"ticked", p != picked_.end() && p->second},
                              {"quantity", tq(q == qty_.end() ? "" : q->second)}});
  }
  return out;
}

// ---- transfer dialog ------------------------------------------------------------------------------------

TransferDialogModel::TransferDialogModel(QObject* parent) : ScreenModel(parent) {
  reset();
  add_line("", "");
}

// Which reads are set up depends on the direction: a send follows the source's stock, a request
// follows the catalogue, and both follow the permissions at each end. The fields that set this are
// source_, dest_ and request_.
void TransferDialogModel::reload() {
  // Where the user can act: the organisation's active branches (warehouses too in this area).
  follow(activeBranchesProvider, std::string(), [this](const std::optional<std::vector<BranchRecord>>& v) {
    places_.clear();
    if (v)
      for (const auto& b : *v) places_.emplace_back(b.id, b.name);
    emit_once_read(&TransferDialogModel::formChanged);
  });
  if (!org().empty()) {
    follow(transferLocationsProvider, org(), [this](const AsyncValue<std::vector<api::TransferLocation>>& v) {
      if (!v.has_value()) return;
      locations_.clear();
      for (const auto& l : *v.value) locations_.emplace_back(l.id, l.name);
      // Stays true from the first answer on, so choices() does not fall back to the shorter list
      // during a later read.
      locations_known_ = true;
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
  stock_rows_.clear();
  stock_.clear();
  stock_known_ = false;
  stock_loading_ = false;
  stock_error_.clear();
  // What the source has on hand, to offer and to check a send against (kept
  // through a later reload or failed read).
  if (!source_.empty() && !request_) {
    stock_loading_ = true;
    follow(branchStockProvider, source_, [this](const AsyncValue<std::vector<api::BranchStockRow>>& v) {
      stock_loading_ = v.is_loading();
      if (v.has_value()) {
        stock_rows_ = *v.value;
        // Kept in two shapes: the rows in their order for the ingredient list, and a lookup by
        // ingredient for units, hints and the check of quantities.
        stock_ = stock_by_ingredient(stock_rows_);
        stock_known_ = true;
        stock_error_.clear();
      } else if (v.has_error() && !stock_known_ && !v.is_loading()) {
        stock_error_ = error_text(v.error);
      }
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
  if (request_ && !org().empty()) {
    follow(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
      if (!v.has_value()) return;
      catalog_ = *v.value;
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
  // The permissions at both ends; none while loading or after a failed read.
  authz_at_.clear();
  for (const std::string& id : {source_, dest_}) {
    if (id.empty()) continue;
    follow(authzAtProvider, id, [this, id](const AsyncValue<Authz>& a) {
      if (a.has_value() && !a.is_loading()) authz_at_.insert_or_assign(id, *a.value);
      else if (!a.has_value() || a.has_error()) authz_at_.erase(id);
      emit_once_read(&TransferDialogModel::formChanged);
    });
  }
}

// Brings the form back to an empty send. Names, stock and catalogue are not touched, because they
// come from reads and not from the user.
void TransferDialogModel::reset() {
  mode_ = "create";
  transfer_id_.clear();
  request_ = false;
  receive_now_ = false;
  source_.clear();
  dest_.clear();
  note_.clear();
  lines_.clear();
  counter_ = 0;
  saved_.reset();
}

void TransferDialogModel::add_line(std::string ingredient, std::string quantity) {
  lines_.push_back(Line{++counter_, std::move(ingredient), std::move(quantity)});
}

// An empty source gives a send. The lines may come from the replenishment proposal; without any,
// one blank line is added.
void TransferDialogModel::start(const QString& sourceId, const QString& destinationId, const QVariantList& lines) {
  reset();
  source_ = sourceId.toStdString();
  dest_ = destinationId.toStdString();
  // A source outside the user's places can only be asked.
  request_ = !source_.empty() && !active(source_);
  for (const auto& v : lines) {
    const QVariantMap m = v.toMap();
    add_line(m.value("org_ingredient_id").toString().toStdString(), m.value("quantity").toString().toStdString());
  }
  if (lines_.empty()) add_line("", "");
  emit formChanged();
  refresh_reads();
}

// Fills the form from the map built by TransfersModel::transfer(). Quantities arrive as numbers
// and become text, since a line holds what the user types.
void TransferDialogModel::openTransfer(const QVariantMap& transfer, const QString& mode) {
  reset();
  const std::string m = mode.toStdString();
  mode_ = m == "edit" || m == "accept" ? m : "create";
  transfer_id_ = transfer.value("id").toString().toStdString();
  source_ = transfer.value("sourceId").toString().toStdString();
  dest_ = transfer.value("destinationId").toString().toStdString();
  request_ = mode_ == "edit" && transfer.value("status").toString() == "requested";
  note_ = transfer.value("note").toString().toStdString();
  for (const auto& v : transfer.value("lines").toList()) {
    const QVariantMap l = v.toMap();
    add_line(l.value("ingredient").toString().toStdString(), number_text(l.value("sent").toDouble()));
  }
  if (lines_.empty()) add_line("", "");
  emit formChanged();
  refresh_reads();
}

bool TransferDialogModel::active(const std::string& id) const {
  return std::any_of(places_.begin(), places_.end(), [&](const auto& p) { return p.first == id; });
}

// Both conditions are needed: the place must be among the user's active branches, and its
// permissions must have been read and include creating transfers.
bool TransferDialogModel::may_create_at(const std::string& id) const {
  const auto a = authz_at_.find(id);
  return active(id) && a != authz_at_.end() && a->second.can("inventory.transfers.create");
}

bool TransferDialogModel::mayReceive() const {
  const auto a = authz_at_.find(dest_);
  return may_create_at(source_) && active(dest_) && a != authz_at_.end() && a->second.can("inventory.transfers.edit");
}

std::string TransferDialogModel::place_name(const std::string& id) const {
  for (const auto& list : {&locations_, &places_})
    for (const auto& [pid, name] : *list)
      if (pid == id) return name;
  return "";
}

QVariantList TransferDialogModel::choices(bool all) const {
  QVariantList out;
  // The wide list is used only once it has been read.
  const auto& list = all && locations_known_ ? locations_ : places_;
  for (const auto& [id, name] : list) out.push_back(QVariantMap{{"value", tq(id)}, {"label", tq(name)}});
  return out;
}

QVariantList TransferDialogModel::sourceChoices() const { return choices(locked() || request_); }
QVariantList TransferDialogModel::destinationChoices() const { return choices(locked() || !request_); }

// A locked form keeps its direction, and a repeated click must stop here too, or the two places
// would be exchanged without the direction changing.
void TransferDialogModel::setRequest(bool v) {
  if (v == request_ || locked()) return;
  request_ = v;
  std::swap(source_, dest_);
  emit formChanged();
  refresh_reads();
}

// An unchanged value returns early, so choosing the same place again does not throw away the stock
// already read.
void TransferDialogModel::setSourceId(const QString& v) {
  if (locked() || v.toStdString() == source_) return;
  source_ = v.toStdString();
  emit formChanged();
  refresh_reads();
}

void TransferDialogModel::setDestinationId(const QString& v) {
  if (locked() || v.toStdString() == dest_) return;
  dest_ = v.toStdString();
  emit formChanged();
  refresh_reads();
}

void TransferDialogModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit formChanged();
}

void TransferDialogModel::setReceiveNow(bool v) {
  receive_now_ = v;
  emit formChanged();
}

// Drops the stock read of the present source only; permissions and names are left alone.
void TransferDialogModel::retryStock() {
  if (attached() && !source_.empty()) container()->invalidate(branchStockProvider, source_);
}

void TransferDialogModel::warmMode(const QString& mode) {
  if (!attached()) return;
  if (mode == "request") {
    if (!org().empty()) prefetch(*container(), inventoryCatalogProvider, org());
  } else if (!dest_.empty()) {
    prefetch(*container(), branchStockProvider, dest_);
  }
}

// Permissions matter for either end, but stock only for a place about to become the source of a
// send.
void TransferDialogModel::warmPlace(const QString& select, const QString& id) {
  if (!attached() || id.isEmpty()) return;
  prefetch(*container(), authzAtProvider, id.toStdString());
  if (select == "source" && !request_) prefetch(*container(), branchStockProvider, id.toStdString());
}

// A request offers the whole catalogue with its units as hints. A send offers what the source
// holds, with the amount on hand as the hint, and needs the container for its formatter.
QVariantList TransferDialogModel::ingredients() const {
  QVariantList out;
  if (request_) {
    for (const auto& i : catalog_)
      out.push_back(QVariantMap{{"value", tq(i.id)},
                                {"label", tq(i.name)},
                                {"hint", tq(fmt_unit(i.unit))},
                                {"search", tq(i.category_name)}});
    return out;
  }
  if (!attached()) return out;
  const DashFormat f = container()->read(formatProvider);
  for (const auto& r : stock_rows_) {
    const bool chosen = std::any_of(lines_.begin(), lines_.end(),
                                    [&](const Line& l) { return l.ingredient == r.org_ingredient_id; });
    if (r.on_hand <= 0 && !chosen) continue;
    out.push_back(QVariantMap{{"value", tq(r.org_ingredient_id)},
                              {"label", tq(r.ingredient_name)},
                              {"hint", tq(qty_with_unit(f, r.on_hand, r.unit))},
                              {"search", tq(r.category_name)}});
  }
  return out;
}

QString TransferDialogModel::ingredientsEmpty() const {
  if (request_) return "";
  if (!stock_known_ && stock_error_.isEmpty() && stock_loading_) return "loading";
  if (stock_known_ && stock_error_.isEmpty() && ingredients().isEmpty()) return "nothing";
  return "";
}

// Stock is asked first, then the catalogue, so the unit is found in either direction. An
// ingredient in neither has an empty unit.
std::string TransferDialogModel::unit_of(const std::string& ingredient) const {
  if (const auto row = stock_.find(ingredient); row != stock_.end()) return row->second.unit;
  for (const auto& i : catalog_)
    if (i.id == ingredient) return i.unit;
  return "";
}

bool TransferDialogModel::over(const Line& l) const {
  if (request_) return false;
  const auto row = stock_.find(l.ingredient);
  const auto v = parse_decimal(l.quantity);
  // Anything that rounds below one thousandth is not judged: 0.0004 becomes 0 and is never over,
  // even with nothing on hand.
  if (row == stock_.end() || !v || milli(*v) < 1) return false;
  return milli(*v) > milli(row->second.on_hand);
}

bool TransferDialogModel::anyOver() const {
  return std::any_of(lines_.begin(), lines_.end(), [this](const Line& l) { return over(l); });
}

// Blank lines may repeat freely; only a second line with the same ingredient counts. While there
// is one, canSave() refuses the form.
bool TransferDialogModel::duplicate() const {
  std::set<std::string> seen;
  for (const auto& l : lines_)
    if (!l.ingredient.empty() && !seen.insert(l.ingredient).second) return true;
  return false;
}

// Explains why a new transfer cannot be saved with the chosen places. The acting end is the
// destination of a request and the source of a send. An empty answer can also mean that the
// permissions are still unknown, so it does not say that saving is allowed.
QString TransferDialogModel::sideCheck() const {
  if (mode_ != "create" || source_.empty() || dest_.empty() || samePlace()) return "";
  const std::string& acting = request_ ? dest_ : source_;
  if (authz_at_.count(acting) == 0 || may_create_at(acting)) return "";
  return qtext(request_ ? "inventory.transfers.notAtDestination" : "inventory.transfers.notAtSource");
}

// Each line is judged anew on every call, so a changed quantity, source or stock shows in its
// marks without any stored flags. The quantity is returned exactly as typed, even when it cannot
// be read.
QVariantList TransferDialogModel::lines() const {
  QVariantList out;
  std::optional<DashFormat> f;
  if (attached()) f = container()->read(formatProvider);
  NumberOptions three;
  three.max_dp = 3;
  const std::string source_name = place_name(source_);
  for (const auto& l : lines_) {
    // A send shows what the source has of the line's ingredient.
    QString on_hand;
    if (const auto row = stock_.find(l.ingredient); f && !request_ && row != stock_.end() && !source_name.empty()) {
      Json args = Json::object();
      args.add("branch", source_name);
      args.add("qty", ::palvo::kit::dashFigure(f->fmt_number(row->second.on_hand, three)));
      args.add("unit", fmt_unit(row->second.unit));
      on_hand = qtext("inventory.transfers.onHandHint", args);
    }
    const std::string unit = fmt_unit(unit_of(l.ingredient));
    const auto v = parse_decimal(l.quantity);
    // A quantity is marked invalid only when the line has an ingredient and something typed, so a
    // line just begun is not flagged, although canSave() does hold it back.
    out.push_back(QVariantMap{{"id", l.id},
                              {"ingredient", tq(l.ingredient)},
                              {"quantity", tq(l.quantity)},
                              {"unit", tq(unit)},
                              {"onHand", on_hand},
                              {"over", over(l)},
                              {"quantityInvalid", !l.ingredient.empty() && !l.quantity.empty() &&
                                                      (!v || milli(*v) < 1)}});
  }
  return out;
}

// A quantity must come to at least one thousandth: 0.001 gives 1 and passes, 0.0004 gives 0 and
// fails. One bad line with an ingredient blocks the whole form, while lines without an ingredient
// are ignored.
bool TransferDialogModel::canSave() const {
  if (source_.empty() || dest_.empty() || samePlace() || busy() || duplicate()) return false;
  size_t chosen = 0;
  for (const auto& l : lines_) {
    if (l.ingredient.empty()) continue;  // not sent, whatever its quantity
    const auto v = parse_decimal(l.quantity);
    if (!v || milli(*v) < 1) return false;
    ++chosen;
  }
  // Between 1 and 500 lines with an ingredient are accepted.
  if (chosen == 0 || chosen > 500) return false;
  if (mode_ == "create") return may_create_at(request_ ? dest_ : source_);
  return true;
}

void TransferDialogModel::addLine() {
  if (source_.empty()) return;
  add_line("", "");
  emit formChanged();
}

void TransferDialogModel::removeLine(int index) {
  // The last remaining line cannot be removed, so the form always keeps a row to fill in.
  if (index < 0 || index >= static_cast<int>(lines_.size()) || lines_.size() < 2) return;
  lines_.erase(lines_.begin() + index);
  emit formChanged();
}

void TransferDialogModel::setLine(int index, const QString& field, const QString& value) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  Line& l = lines_[static_cast<size_t>(index)];
  // An unknown field name changes nothing.
  if (field == "ingredient") l.ingredient = value.toStdString();
  else if (field == "quantity") l.quantity = value.toStdString();
  emit formChanged();
}

// Relies on canSave() having found every quantity readable; the result of the parse is used
// without a further test.
std::vector<api::TransferLineInput> TransferDialogModel::payload() const {
  std::vector<api::TransferLineInput> out;
  for (const auto& l : lines_)
    if (!l.ingredient.empty())
      out.push_back(api::TransferLineInput{
          .note = std::nullopt, .org_ingredient_id = l.ingredient, .quantity = *parse_decimal(l.quantity)});
  return out;
}

void TransferDialogModel::save() { run(false, false); }

// Whether goods are also received at once is settled here, at the moment of sending, and carried
// along as a flag. Changing the option while the writes run has no effect on them.
void TransferDialogModel::send() {
  if (!canSend()) return;
  run(true, receiveNowInEffect());
}

// Picks the first write: continue with a transfer already saved, update the opened one, accept it,
// or create a new one. Each ends in the same success callback, so the steps that follow do not
// depend on how the transfer was saved.
void TransferDialogModel::run(bool dispatch, bool receive) {
  if (!canSave()) return;
  const auto lines = payload();
  const std::string note = trimmed(note_);
  // A failure is reported as it comes; a refusal saying the transfer moved on
  // meanwhile, or one after something was saved, reads the lists again.
  const auto failed = [this](std::exception_ptr e) {
    // After an earlier save the lists may show an outdated state whatever the error was, so that
    // alone is reason enough to read them again.
    if (saved_ || is_stale_refusal(e)) invalidate(transfer_prefixes());
  };
  const auto then = [this, dispatch, receive](const api::StockTransfer& t) { after_save(t, dispatch, receive); };
  // Shared by editing and by continuing with a saved draft. An empty note is entered as an
  // explicit null, so that clearing the text is stated in the request.
  const auto update = [&](const std::string& id) {
    api::UpdateTransferRequest body;
    body.lines = lines;
    if (!note.empty()) body.note = note;
    else body.explicit_nulls.insert("note");
    write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().update_transfer(body, id); },
                              transfer_prefixes(), then, WriteNotice::none(), failed);
  };
  // Looks at saved_ before mode_, because after a first success the mode no longer tells what
  // remains to be done: a dialog in "create" mode may already have its transfer.
  if (saved_) {
    if (saved_->status.wire() == "draft") update(saved_->id);
    else after_save(api::StockTransfer(*saved_), dispatch, receive);  // past a draft: go on from where it is
    return;
  }
  if (mode_ == "edit") {
    update(transfer_id_);
  } else if (mode_ == "accept") {
    api::AcceptTransferRequest body;
    body.lines = lines;
    const std::string id = transfer_id_;
    write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().accept_transfer(body, id); },
                              transfer_prefixes(), then, WriteNotice::none(), failed);
  } else {
    // The direction is sent along with both places, as the same pair of places can be a send or a
    // request.
    api::CreateTransferRequest body;
    body.request = request_;
    body.source_branch_id = source_;
    body.destination_branch_id = dest_;
    body.lines = lines;
    if (!note.empty()) body.note = note;
    else body.explicit_nulls.insert("note");
    write<api::StockTransfer>([body](api::DashboardApi& a) { return a.inventory().create_transfer(body); },
                              transfer_prefixes(), then, WriteNotice::none(), failed);
  }
}

// Keeps the answer before anything else is tried. If the dispatch then fails, saved_ holds the
// draft and the next attempt continues from it. The usual send with receipt runs draft,
// dispatched, received, with one write for each step.
void TransferDialogModel::after_save(const api::StockTransfer& t, bool dispatch, bool receive) {
  saved_ = t;
  emit formChanged();
  if (!dispatch || t.status.wire() != "draft") return after_dispatch(t, dispatch && receive);
  const std::string id = t.id;
  write<api::StockTransfer>([id](api::DashboardApi& a) { return a.inventory().dispatch_transfer(id); },
                            transfer_prefixes(),
                            [this, receive](const api::StockTransfer& d) {
                              saved_ = d;
                              emit formChanged();
                              after_dispatch(d, receive);
                            },
                            WriteNotice::none(), [this](std::exception_ptr) { invalidate(transfer_prefixes()); });
}

// Each line is confirmed with the quantity sent, so no line differs and no note is needed. On
// failure the lists are read again, because the dispatch before it did go through.
void TransferDialogModel::after_dispatch(const api::StockTransfer& t, bool receive) {
  if (!receive || t.status.wire() != "dispatched") return finish(t);
  // Received as sent: the user acts at both ends and watched it leave.
  api::ReceiveTransferRequest body;
  for (const auto& l : t.lines) {
    api::ReceiveTransferLine r;
    r.line_id = l.id;
    r.qty_received = l.qty_sent;
    body.lines.push_back(std::move(r));
  }
  const std::string id = t.id;
  write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().receive_transfer(body, id); },
                            transfer_prefixes(),
                            [this](const api::StockTransfer& r) {
                              saved_ = r;
                              finish(r);
                            },
                            WriteNotice::none(), [this](std::exception_ptr) { invalidate(transfer_prefixes()); });
}

// The single end of the chain. The writes themselves give no success notice, so the user sees one
// message for the final state instead of one per step, and the saved signal carries the transfer's
// id.
void TransferDialogModel::finish(const api::StockTransfer& t) {
  const std::string st = t.status.wire();
  notify_success(st == "requested"    ? "inventory.transfers.requestedToast"
                 : st == "received"   ? "inventory.transfers.receivedToast"
                 : st == "dispatched" ? "inventory.transfers.dispatchedToast"
                                      : "inventory.transfers.savedDraft");
  emit formChanged();
  emit saved(tq(t.id));
}

// ---- receive ---------------------------------------------------------------------------------------------

ReceiveTransferModel::ReceiveTransferModel(QObject* parent) : ScreenModel(parent) {}

// Prepares the form from the map built by TransfersModel::transfer(). Every quantity starts as the
// amount sent, so a delivery that arrived complete needs no typing. Old quantities and notes are
// cleared because they are kept by line id.
void ReceiveTransferModel::setTransfer(const QVariantMap& t) {
  transfer_ = t;
  id_ = t.value("id").toString().toStdString();
  lines_.clear();
  qty_.clear();
  notes_.clear();
  for (const QVariant& v : t.value("lines").toList()) {
    const QVariantMap m = v.toMap();
    Line l{m.value("id").toString().toStdString(), m.value("name").toString().toStdString(),
           m.value("unit").toString().toStdString(), m.value("sent").toDouble()};
    qty_[l.id] = number_text(l.sent);
    lines_.push_back(std::move(l));
  }
  emit formChanged();
}

// Reads what was typed for one line and checks it. An unreadable quantity leaves got empty and ok
// false without an error word, which is how lines() tells it from a line that lacks a note.
// lines(), canReceive() and receive() all rely on this one verdict.
ReceiveTransferModel::Judged ReceiveTransferModel::judge(const Line& l) const {
  Judged j;
  const auto q = qty_.find(l.id);
  const auto n = notes_.find(l.id);
  j.got = parse_decimal(q == qty_.end() ? "" : q->second, true);
  if (!j.got) return j;
  j.check = check_receive_line(l.sent, *j.got, n == notes_.end() ? "" : n->second);
  j.ok = !j.check.error;
  return j;
}

QVariantList ReceiveTransferModel::lines() const {
  QVariantList out;
  if (!container()) return out;
  const DashFormat f = container()->read(formatProvider);
  for (const auto& l : lines_) {
    const Judged j = judge(l);
    // A line with more than was sent and no note is shown as over and asks for the note, but is
    // not marked invalid. Invalid is left for unreadable and negative quantities.
    const bool needs_note = j.check.error == "over_needs_note";
    const bool over = needs_note || j.check.status == "over";
    const bool is_short = j.check.status == "short";
    const auto q = qty_.find(l.id);
    const auto n = notes_.find(l.id);
    // The shortfall is shown as a positive number: sent 10 and received 9.25 has a difference of
    // -0.75 and is short by 0.75.
    out.push_back(QVariantMap{{"id", tq(l.id)},
                              {"name", tq(l.name)},
                              {"sent", tq(qty_unit(f, l.sent, l.unit))},
                              {"quantity", tq(q == qty_.end() ? "" : q->second)},
                              {"note", tq(n == notes_.end() ? "" : n->second)},
                              {"ok", j.ok},
                              {"invalid", !j.ok && !needs_note},
                              {"over", over},
                              {"short", is_short},
                              {"needsNote", needs_note},
                              {"shortBy", is_short ? tq(f.fmt_number(-j.check.difference)) : QString()}});
  }
  return out;
}

bool ReceiveTransferModel::canReceive() const {
  // The test for no lines is needed because all_of is true for an empty list, which would allow an
  // empty receipt.
  if (lines_.empty() || busy() || !can("inventory.transfers.edit")) return false;
  return std::all_of(lines_.begin(), lines_.end(), [this](const Line& l) { return judge(l).ok; });
}

// The text is kept as typed and judged only when read, so a half-typed number is not lost.
void ReceiveTransferModel::setQuantity(const QString& lineId, const QString& text) {
  qty_[lineId.toStdString()] = text.toStdString();
  emit formChanged();
}

void ReceiveTransferModel::setNote(const QString& lineId, const QString& text) {
  notes_[lineId.toStdString()] = text.toStdString();
  emit formChanged();
}

// Sends every line, including those received exactly. The quantity is taken from judge() without a
// test, which holds because canReceive() has just required each line to be ok.
void ReceiveTransferModel::receive() {
  if (!canReceive()) return;
  api::ReceiveTransferRequest body;
  for (const auto& l : lines_) {
    api::ReceiveTransferLine r;
    r.line_id = l.id;
    r.qty_received = *judge(l).got;
    const auto n = notes_.find(l.id);
    // Trimmed as in the check, so a note of blanks is treated as none in both places.
    const std::string note = n == notes_.end() ? "" : trimmed(n->second);
    if (!note.empty()) r.note = note;
    else r.explicit_nulls.insert("note");
    body.lines.push_back(std::move(r));
  }
  // Copied so that the request keeps its own id even if the form is given another transfer before
  // the write runs.
  const std::string id = id_;
  write<api::StockTransfer>([body, id](api::DashboardApi& a) { return a.inventory().receive_transfer(body, id); },
                            transfer_prefixes(), [this](const api::StockTransfer&) { emit received(); },
                            WriteNotice{"inventory.transfers.receivedToast"});
}

}  // namespace palvo::app::inventory

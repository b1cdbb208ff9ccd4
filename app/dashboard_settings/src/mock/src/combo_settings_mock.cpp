// The combo settings in the demo: the organisation's minimum combo margin,
// the channels combos sell on, and the branches that switch a channel for
// themselves (a channel a branch leaves alone follows the organisation).
#include "palvo/app/mock/seed.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace palvo::app::mock {

namespace {

// These names are at once the columns of both channel tables, the keys of the request bodies and
// the keys of the answers, which list them in this order.
const char* const kChannels[] = {"pos", "qr", "online", "delivery"};

// The line after the refusal dereferences the organisation, so it counts on fail not returning.
std::string combo_org_of(const MockRequest& r) {
  const auto org = r.org_id();
  if (!org) r.fail(MockResponse::forbidden("A super admin must scope this to an org"));
  return *org;
}

// A branch that does not exist, belongs to another organisation or has a deleted_at value gets the
// same 404, so the answer does not tell these cases apart.
void branch_of_org(const MockRequest& r, const std::string& org, const std::string& branch) {
  const Row* b = r.db->has_table("branches") ? r.db->table("branches").find(branch) : nullptr;
  if (b == nullptr || text_of(*b, "org_id") != org || !is_none(member(*b, "deleted_at"))) r.not_found("Branch not found");
}

// The result holds a boolean for every channel, true where the row or a boolean value is missing.
// combo_wire depends on that when it dereferences its lookups without a check.
Json org_switches(MockDb& db, const std::string& org) {
  const Row* row = db.table("combo_channel_settings").find(org);
  Json out = Json::object();
  for (const char* c : kChannels) {
    const Json* v = row ? member(*row, c) : nullptr;
    out.add(c, v && v->is_bool() ? v->as_bool() : true);
  }
  return out;
}

// Builds the answer for both the GET and the organisation's PUT from the tables alone, so a PUT
// shows what was really stored.
Json combo_wire(MockDb& db, const std::string& org) {
  Json out = Json::object();
  const Row* margin = db.table("offers_org_settings").find(org);
  const Json* m = margin ? member(*margin, "combo_min_margin") : nullptr;
  // The margin goes out as the text it is stored as; anything but a text becomes null.
  out.add("min_margin", m && m->is_string() ? *m : Json());
  const Json channels = org_switches(db, org);
  out.add("channels", channels);
  struct Entry {
    std::string name, id;
    Json item;
  };
  std::vector<Entry> list;
  for (const Row& o : db.table("combo_channel_branch_overrides").view()) {
    if (text_of(o, "org_id") != org) continue;
    const std::string id = text_of(o, "id").value_or("");
    const Row* b = db.has_table("branches") ? db.table("branches").find(id) : nullptr;
    // An override whose branch row is gone is left out of the list rather than shown without a
    // name.
    if (b == nullptr) continue;
    Json sell = Json::object(), effective = Json::object();
    // sell is the branch's own choice, null when it has none; effective is what applies. With the
    // seeds, a branch with no delivery value gets null and false, as the organisation has delivery
    // off, while the one that sets it gets true and true.
    for (const char* c : kChannels) {
      const Json* v = member(o, c);
      const bool set = v && v->is_bool();
      sell.add(c, set ? Json(v->as_bool()) : Json());
      effective.add(c, set ? v->as_bool() : channels.find(c)->as_bool());
    }
    Json item = Json::object();
    item.add("branch_id", id);
    item.add("sell", sell);
    item.add("effective", effective);
    list.push_back({text_of(*b, "name").value_or("null"), id, item});
  }
  // Equal names fall back to the id, so the order does not depend on how the table holds its rows.
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    return a.name != b.name ? a.name < b.name : a.id < b.id;
  });
  Json overrides = Json::array();
  for (auto& e : list) overrides.push(e.item);
  out.add("branch_overrides", overrides);
  return out;
}

// An absent optional becomes null, meaning the branch follows the organisation. The row's id is
// the branch id, which gives each branch one override and lets the routes remove it by branch.
Row override_row(size_t branch_index, std::optional<bool> qr, std::optional<bool> delivery) {
  Row row = Json::object();
  row.add("id", MockSeed::branch_id_of(seed_branches()[branch_index].key));
  row.add("org_id", SeedIds::cafe_org());
  row.add("pos", Json());
  row.add("qr", qr ? Json(*qr) : Json());
  row.add("online", Json());
  row.add("delivery", delivery ? Json(*delivery) : Json());
  return row;
}

// A channel value of an override: true, false, or null to follow the organisation.
Json tri_of(const MockRequest& r, const Json& body, const char* key) {
  const Json* v = member(body, key);
  if (is_none(v)) return Json();
  if (!v->is_bool()) r.bad_request(std::string("Json deserialize error: ") + key + ": expected a boolean or null");
  return Json(v->as_bool());
}

}  // namespace

void register_combo_settings_mocks(MockServer& server, MockDb& db) {
  seed_table_if_absent(db, "offers_org_settings", [] {
    Row row = Json::object();
    row.add("id", SeedIds::cafe_org());
    row.add("combo_min_margin", "0.5500");
    return std::vector<Row>{row};
  });
  seed_table_if_absent(db, "combo_channel_settings", [] {
    Row row = Json::object();
    row.add("id", SeedIds::cafe_org());
    row.add("pos", true);
    row.add("qr", true);
    row.add("online", true);
    row.add("delivery", false);
    return std::vector<Row>{row};
  });
  seed_table_if_absent(db, "combo_channel_branch_overrides", [] {
    // One branch switches qr off against an organisation that sells there, the other switches
    // delivery on against one that does not, so both directions can be seen.
    return std::vector<Row>{override_row(3, false, std::nullopt), override_row(2, std::nullopt, true)};
  });

  server.on("GET", "/settings/combos", [](MockRequest& r) {
    r.require_any_cap({"org.settings.read", "menu.combos.edit"});
    return MockResponse::ok(combo_wire(*r.db, combo_org_of(r)));
  });

  server.on("PUT", "/settings/combos", [](MockRequest& r) {
    r.require_cap("menu.combos.edit");
    const std::string org = combo_org_of(r);
    const Json body = r.json();
    // A body that leaves the margin out keeps the stored one, as it keeps the
    // channels it leaves out; null or an empty text clears it.
    const bool margin_sent = member(body, "min_margin") != nullptr;
    Json margin;
    if (const Json* m = member(body, "min_margin"); !is_none(m)) {
      if (!m->is_string()) r.bad_request("Json deserialize error: min_margin: expected a string");
      std::string t = m->text();
      // On a text of blanks only, the first erase empties it; the second search then finds
      // nothing, and npos + 1 wraps to 0, which is a valid position in an empty text.
      t.erase(0, t.find_first_not_of(" \t\r\n"));
      t.erase(t.find_last_not_of(" \t\r\n") + 1);
      if (!t.empty()) {
        if (!palvo::numbers::is_decimal_text(t)) r.bad_request("min_margin must be a decimal fraction");
        // Whatever the process locale: std::stod would stop at "." under a comma-decimal one.
        // Out of a double's range at either end (1e999, 1e-400) is no fraction the service keeps.
        double v = 0;
        // std::from_chars takes no leading plus sign, so it is stepped over: "+0.5" is read from
        // the "0".
        const char* start = t.data() + (t[0] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(start, t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) {
          r.bad_request("min_margin must be a decimal fraction");
        }
        if (v < 0 || v > 1) r.bad_request("min_margin must be between 0 and 1");
        // Rounds to four decimals before storing: "0.12347" gives 1234.7, then 1235, then
        // "0.1235". The range check comes first, so 1.00001 is refused rather than rounded down to
        // 1.
        const double scaled = v * 10000;
        const double rounded = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
        const std::string text = palvo::numbers::fixed_text(rounded / 10000, 4);
        margin = Json(std::string(text));
      }
    }
    // Every check before the first write: a refused request changes nothing.
    std::optional<Row> switches;
    if (const Json* channels = member(body, "channels"); channels && channels->is_object()) {
      // The row is built afresh, so a channel that the sent object omits or gives as null is
      // stored as true, whatever was there before.
      Row row = Json::object();
      row.add("id", org);
      for (const char* c : kChannels) {
        const Json* v = channels->find(c);
        if (!is_none(v) && !v->is_bool()) r.bad_request(std::string("Json deserialize error: ") + c + ": expected a boolean");
        row.add(c, is_none(v) ? true : v->as_bool());
      }
      switches = std::move(row);
    }
    // margin is still null here when the body sent null or blanks, and writing that null is what
    // clears the stored value.
    if (margin_sent) {
      Row settings = Json::object();
      settings.add("id", org);
      settings.add("combo_min_margin", margin);
      r.db->table("offers_org_settings").put(settings);
    }
    if (switches) r.db->table("combo_channel_settings").put(*switches);
    return MockResponse::ok(combo_wire(*r.db, org));
  });

  server.on("PUT", "/settings/combos/branches/{branch_id}", [](MockRequest& r) {
    const std::string branch = r.param("branch_id");
    r.require_cap("menu.combos.edit", branch);
    const std::string org = combo_org_of(r);
    branch_of_org(r, org, branch);
    const Json body = r.json();
    Row row = Json::object();
    row.add("id", branch);
    row.add("org_id", org);
    // A false counts as the branch's own value too; only null does not. {"qr": false} stores a row
    // with three nulls, while {} removes the row. Channels the body omits lose their earlier
    // override.
    bool any = false;
    for (const char* c : kChannels) {
      const Json v = tri_of(r, body, c);
      any = any || !v.is_null();
      row.add(c, v);
    }
    MockTable& table = r.db->table("combo_channel_branch_overrides");
    // A branch left with nothing of its own keeps no row.
    if (any) {
      table.put(row);
    } else {
      table.remove(branch);
    }
    return MockResponse::empty();
  });

  // Puts the branch back on the organisation's switches, as a PUT without any channel value does,
  // and runs the same checks first.
  server.on("DELETE", "/settings/combos/branches/{branch_id}", [](MockRequest& r) {
    const std::string branch = r.param("branch_id");
    r.require_cap("menu.combos.edit", branch);
    const std::string org = combo_org_of(r);
    branch_of_org(r, org, branch);
    r.db->table("combo_channel_branch_overrides").remove(branch);
    return MockResponse::empty();
  });
}

}  // namespace palvo::app::mock

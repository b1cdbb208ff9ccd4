// The customer routes of the demo and the table they read.

#include "palvo/api/customers_api.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/api/orders_api.h"
#include "palvo/app/mock/loyalty_seed.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/sell_seed.h"
#include "palvo/app/people/people_mocks.h"
#include "palvo/capabilities.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>

namespace palvo::app::mock {

namespace {

// Strips only space, tab, carriage return and newline from both ends. Text made only of these
// gives an empty string, which is how clean_name and clean_notes recognise a blank value.
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which the bytes of Arabic text would be where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Overwrites the value where the key already stands and adds the key only when it is missing, so
// the routes can set a field without knowing whether the row holds it yet.
void put(Json& row, const std::string& key, Json value) {
  if (Json* slot = row.find(key))
    *slot = std::move(value);
  else
    row.add(key, std::move(value));
}

// Every digit of the text in ASCII: the Arabic-Indic (U+0660..9) and the
// extended Arabic-Indic (U+06F0..9) forms read as their values.
std::string ascii_digits(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Read as unsigned so that the comparisons with 0xD9 and 0xDB hold where char is signed.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= '0' && c <= '9') {
      out.push_back(static_cast<char>(c));
    } else if ((c == 0xD9 || c == 0xDB) && i + 1 < text.size()) {
      // Both digit families take two bytes in UTF-8, so the second byte carries the value: D9 A3
      // gives A3 - A0 = 3, and DB B3 gives B3 - B0 = 3. The loop then visits that second byte by
      // itself, but it is neither an ASCII digit nor one of the two lead bytes, so it adds
      // nothing.
      const auto n = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xD9 && n >= 0xA0 && n <= 0xA9) out.push_back(static_cast<char>('0' + (n - 0xA0)));
      if (c == 0xDB && n >= 0xB0 && n <= 0xB9) out.push_back(static_cast<char>('0' + (n - 0xB0)));
    }
  }
  return out;
}

// A missing or unparsable time becomes the default Instant instead of an error, so sorts and date
// sums can use the result without a check.
Instant instant_of(const Json& row, const char* key) {
  const auto t = text_of(row, key);
  const auto parsed = t ? parse_iso(*t) : std::nullopt;
  return parsed.value_or(Instant{});
}

// When the customer was last seen: the last order, else when the row was made.
Instant last_seen(const Json& row) {
  // A last_order_at that is present but does not parse falls through to created_at, just as a
  // missing one does.
  const auto t = text_of(row, "last_order_at");
  if (t) {
    if (const auto parsed = parse_iso(*t)) return *parsed;
  }
  return instant_of(row, "created_at");
}

// The first `units` UTF-16 code units of the text, whole characters only.
std::string cut_utf16(const std::string& text, size_t units) {
  return std::string(utf8::cut_utf16(text, units));
}

// An absent field and a JSON null both read as empty text, while any other non-string is refused.
// The return relies on bad_request not coming back, since text() is meant for strings.
std::string text_value(const MockRequest& r, const Json* v, const char* field) {
  if (v == nullptr || v->is_null()) return "";
  if (!v->is_string()) r.bad_request(std::string("Json deserialize error: `") + field + "` must be a string");
  return v->text();
}

// Trimming comes before the empty test, so a name of blanks is refused like a missing one. The cut
// to 120 UTF-16 units comes last and shortens a long name without an error.
std::string clean_name(const MockRequest& r, const Json* v) {
  const std::string name = trim(text_value(r, v, "name"));
  if (name.empty()) r.bad_request("A customer needs a name");
  return cut_utf16(name, 120);
}

// Stored as typed; a phone with no ASCII digit is dropped.
std::optional<std::string> clean_phone(const Json* v) {
  // Unlike the name, a phone of the wrong type is treated as not given and does not refuse the
  // request.
  if (v == nullptr || !v->is_string()) return std::nullopt;
  const std::string phone = trim(v->text());
  // The test looks at ASCII digits only, so a number typed entirely in Arabic-Indic digits is
  // dropped here, although ascii_digits would read it.
  if (std::none_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return cut_utf16(phone, 40);
}

// Blank notes come back as none, not as empty text, so a caller stores no notes for them. Longer
// notes are cut to 2000 UTF-16 units.
std::optional<std::string> clean_notes(const Json* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  const std::string notes = trim(v->text());
  if (notes.empty()) return std::nullopt;
  return cut_utf16(notes, 2000);
}

// The pointers refer to string literals, so nothing here is owned or freed.
struct Address {
  const char* line;
  const char* district;
  const char* landmark;
};

// seeded_addresses scales a random draw by the literal 4 to pick a row, so that number has to
// change together with the length of this table.
const Address kStreets[] = {
    {"12 El-Merghany St", "Heliopolis", "Behind the Korba post office"},
    {"7 Road 9", "Maadi", "Next to the metro bridge"},
    {"Building 31, 90th St", "New Cairo", "Opposite the petrol station"},
    {"4 Brazil St", "Zamalek", "Near the fish garden"},
};

// Builds one stored address. The id is derived from the customer and n, so two addresses of one
// customer need different values of n or they would share an id.
Json address_row(const std::string& customer, int n, const char* channel, std::optional<std::string> label,
                 std::optional<std::string> line, std::optional<std::string> unit, std::optional<std::string> floor,
                 std::optional<std::string> place, std::optional<std::string> landmark,
                 std::optional<std::string> notes, int64_t uses, int64_t days_ago,
                 const std::optional<std::string>& branch, Instant now) {
  using std::chrono::days;
  using std::chrono::hours;
  Json a = Json::object();
  // An optional that holds nothing leaves its key out of the row altogether; no null is written.
  auto opt = [&](const char* key, const std::optional<std::string>& v) {
    if (v) a.add(key, *v);
  };
  a.add("id", mock_uuid("customer-address:" + customer + ":" + std::to_string(n)));
  a.add("customer_id", customer);
  a.add("channel", channel);
  opt("label", label);
  opt("address_line", line);
  opt("unit_number", unit);
  opt("floor", floor);
  opt("place_name", place);
  opt("landmark", landmark);
  opt("delivery_notes", notes);
  opt("branch_id", branch);
  a.add("use_count", uses);
  // The address is made 40 days before the day of its last use. With days_ago 2 it was created 42
  // days ago and last used 2 days and 3 hours ago.
  a.add("created_at", iso(now - days(days_ago + 40)));
  a.add("last_used_at", iso(now - days(days_ago) - hours(3)));
  return a;
}

// Gives the first customer two fixed addresses and every ninth customer one or two drawn ones. The
// draws come from a single generator in sequence, so adding, removing or reordering one changes
// the values of all addresses after it.
std::vector<Json> seeded_addresses(MockDb& db) {
  auto rng = MockRandom::for_scope("cafe-customer-addresses");
  const Instant now = db.seed().now();
  std::vector<Json> out;
  const auto& rows = db.table("customers").view();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string id = text_of(rows[i], "id").value_or("");
    // The first customer's pair is written out by hand, one outside and one in a mall, and uses no
    // random draws.
    if (i == 0) {
      out.push_back(address_row(id, 0, "outside", "Home", "22 Al-Ahram St, Heliopolis", "14", "3", std::nullopt,
                                "Two minutes from the Heliopolis metro stop", "Ring twice, the bell is quiet.", 9, 2,
                                SeedIds::heliopolis(), now));
      out.push_back(address_row(id, 1, "in_mall", std::nullopt, std::nullopt, "Shop 214", "2",
                                "City Stars Mall, Phase 2", std::nullopt, std::nullopt, 3, 11, SeedIds::heliopolis(),
                                now));
      continue;
    }
    // Picks rows 4, 13, 22 and so on; the other customers have no address. The skip comes before
    // the first draw, so skipped rows do not move the random sequence.
    if (i % 9 != 4) continue;
    // The cast drops the fraction: a draw of 0.6 gives 2.4, hence index 2, the New Cairo street.
    // This needs draws below 1, since index 4 would lie past the table.
    const Address& pick = kStreets[static_cast<size_t>(rng.next_double() * 4)];
    const bool work = rng.next_double() < 0.5;
    // The added 1 makes units run from 1 to 30, while the floor below has no such step and runs
    // from 0 to 8.
    const std::string unit = std::to_string(static_cast<int>(rng.next_double() * 30) + 1);
    const std::string floor = std::to_string(static_cast<int>(rng.next_double() * 9));
    const int64_t uses = static_cast<int64_t>(rng.next_double() * 6) + 1;
    const int64_t ago = static_cast<int64_t>(rng.next_double() * 25) + 1;
    out.push_back(address_row(id, 0, "outside", work ? std::optional<std::string>("Work") : std::nullopt,
                              std::string(pick.line) + ", " + pick.district, unit, floor, std::nullopt, pick.landmark,
                              std::nullopt, uses, ago, std::nullopt, now));
    if (rng.next_double() < 0.3) {
      // Lies 60 to 89 days back, whereas the first address was used at most 25 days ago, so the
      // beach address comes second when sorted by last use.
      const int64_t later = static_cast<int64_t>(rng.next_double() * 30) + 60;
      out.push_back(address_row(id, 1, "umbrella", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                "Marassi Resort, North Coast", "Umbrella 42, row C", std::nullopt, 1, later,
                                std::nullopt, now));
    }
  }
  return out;
}

// ---- Loyalty ---------------------------------------------------------------------------------------

bool is_member_row(const Json& row) {
  // Only a real boolean true makes a member; a missing key, a null or the text "true" does not.
  const Json* m = row.find("is_member");
  return m != nullptr && m->is_bool() && m->as_bool();
}

// One enrolment row per current member, dated 24 hours after the customer was created. The row
// takes the customer's own id, which is why the routes can look up loyalty_members by customer id.
std::vector<Json> enrolments(MockDb& db) {
  std::vector<Json> out;
  for (const Row& c : db.table("customers").view()) {
    if (!is_member_row(c)) continue;
    Json r = Json::object();
    r.add("id", text_of(c, "id").value_or(""));
    r.add("enrolled_at", iso(instant_of(c, "created_at") + std::chrono::hours(24)));
    out.push_back(std::move(r));
  }
  return out;
}

// The lookups shared by the route handlers. The database is borrowed, not owned, so it must
// outlive every handler that holds this object.
struct People {
  MockDb* db;

  // The organisation of the request: every customer route needs one.
  std::string org(const MockRequest& r) const {
    const auto o = r.org_id();
    if (!o) r.fail(MockResponse::forbidden("No organization selected"));
    return *o;
  }

  // The customer of this organisation, else 404 (another organisation's
  // customer is not told apart from a missing one).
  Json& customer(const MockRequest& r, const std::string& org_id) const {
    // Searches the live customers only and follows no merge link, so an id that was merged away
    // ends in the 404. The edit and erase routes depend on that.
    Row* row = db->table("customers").find(r.param("id"));
    if (row == nullptr || text_of(*row, "org_id") != std::optional<std::string>(org_id))
      r.fail(MockResponse::not_found("Customer not found"));
    return *row;
  }

  // Passes the stored row through the typed record, so customers are answered in the form of the
  // api type and not as the raw row.
  static Json out(const Json& row) { return api::Customer::from_json(row).to_json(); }

  // The live customer an id reaches through merge links (a merged-away id
  // points to the customer it went into), within 16 links; none otherwise.
  std::optional<std::string> resolve(const std::string& id) const {
    std::string at = id;
    // With A merged into B and B into C, the steps look up A, then B, then C, and C is returned
    // because it is live. The fixed number of steps also ends the walk when damaged links form a
    // circle.
    for (int step = 0; step < 16; ++step) {
      if (db->table("customers").find(at) != nullptr) return at;
      const Row* m = db->table("customers_merged").find(at);
      const auto next = m ? text_of(*m, "merged_into") : std::nullopt;
      if (!next) return std::nullopt;
      at = *next;
    }
    return std::nullopt;
  }

  // The customer an id names in this organisation, following merge links.
  Json& resolved(const MockRequest& r, const std::string& org_id) const {
    // The organisation is compared on the customer at the end of the links, not on the id that was
    // asked for. No result and a foreign customer give the same 404.
    const auto id = resolve(r.param("id"));
    Row* row = id ? db->table("customers").find(*id) : nullptr;
    if (row == nullptr || text_of(*row, "org_id") != std::optional<std::string>(org_id))
      r.fail(MockResponse::not_found("Customer not found"));
    return *row;
  }

  // Another customer of the organisation with the same number (in any
  // notation) refuses the phone; a phone without digits never collides.
  void phone_free(const MockRequest& r, const std::string& org_id, const std::optional<std::string>& phone,
                  const std::string& except) const {
    // Both sides are compared in canonical form, so two spellings of one number count as equal
    // even though the rows keep the text as typed.
    const auto canonical = phone ? phone_canonical(*phone) : std::nullopt;
    if (!canonical) return;
    for (const Row& row : db->table("customers").view()) {
      const std::string id = text_of(row, "id").value_or("");
      // On an edit, except is the customer's own id, without which an unchanged phone would
      // collide with itself. A new customer passes an empty string.
      if (id == except || text_of(row, "org_id") != std::optional<std::string>(org_id)) continue;
      const auto other = text_of(row, "phone");
      if (other && phone_canonical(*other) == canonical)
        r.conflict("A customer with this phone already exists (" + id + ")", std::string("CUSTOMER_PHONE_EXISTS"));
    }
  }

  // The id and every id merged into it, directly or through other merged ids.
  // A merge history that comes back on itself (a damaged table) is refused
  // rather than walked for ever.
  std::vector<std::string> chain(const MockRequest& r, const std::string& id) const {
    // This list is both the result and the queue of ids still to search, and it grows while the
    // loop runs. With B merged into A and C into B, it becomes A, then A B, then A B C.
    std::vector<std::string> ids{id};
    std::set<std::string> seen{id};
    for (size_t i = 0; i < ids.size(); ++i) {
      // Copied, not referenced, because push_back below may move the strings while this id is
      // still being compared.
      const std::string at = ids[i];
      for (const Row& m : db->table("customers_merged").view()) {
        if (text_of(m, "merged_into") != std::optional<std::string>(at)) continue;
        const std::string next = text_of(m, "id").value_or("");
        // A merged row names just one target, so reaching an id a second time means the links form
        // a circle. Without this stop the list would grow without end.
        if (!seen.insert(next).second) r.conflict("The merge history of this customer loops back on itself");
        ids.push_back(next);
      }
    }
    return ids;
  }

  // An unknown branch or one without a name gives empty text, which detail takes as the sign to
  // leave branch_name out.
  std::string branch_name(const std::string& id) const {
    const Row* b = db->table("branches").find(id);
    return b ? text_of(*b, "name").value_or("") : "";
  }

  // A customer's history is the organisation's: the recent orders are of
  // every branch, whoever reads them (each names its branch).
  Json detail(const Json& row, const std::string& asked = {}) const {
    // Builds the answer of the single-customer routes: the customer, the ids folded into it and
    // its newest orders. The vectors below hold pointers into the tables, so no table may change
    // until the answer is built.
    const std::string id = text_of(row, "id").value_or("");
    std::vector<const Json*> orders;
    for (const Row& o : db->table("orders").view()) {
      if (text_of(o, "customer_id") == std::optional<std::string>(id)) orders.push_back(&o);
    }
    std::sort(orders.begin(), orders.end(), [](const Json* a, const Json* b) {
      return instant_of(*a, "created_at") > instant_of(*b, "created_at");
    });
    // Cut after the sort, so the 50 orders kept are the newest ones.
    if (orders.size() > 50) orders.resize(50);
    Json recent = Json::array();
    for (const Json* o : orders) {
      Json r = Json::object();
      const std::string branch = text_of(*o, "branch_id").value_or("");
      r.add("branch_id", branch);
      const std::string name = branch_name(branch);
      if (!name.empty()) r.add("branch_name", name);
      r.add("created_at", text_of(*o, "created_at").value_or(""));
      r.add("id", text_of(*o, "id").value_or(""));
      if (const auto ref = text_of(*o, "order_ref")) r.add("order_ref", *ref);
      r.add("status", text_of(*o, "status").value_or(""));
      r.add("total_amount", int_of(*o, "total_amount"));
      recent.push(std::move(r));
    }
    std::vector<const Json*> folded;
    for (const Row& m : db->table("customers_merged").view()) {
      // Only rows pointing straight at this customer are listed; ids merged at an earlier remove
      // are found by chain, not here.
      if (text_of(m, "merged_into") == std::optional<std::string>(id)) folded.push_back(&m);
    }
    std::stable_sort(folded.begin(), folded.end(), [](const Json* a, const Json* b) {
      // Times are compared as text, which orders them correctly as long as they share one ISO
      // format. The oldest merge comes first.
      return text_of(*a, "merged_at").value_or("") < text_of(*b, "merged_at").value_or("");
    });
    Json merged = Json::array();
    for (const Json* m : folded) merged.push(Json(text_of(*m, "id").value_or("")));
    Json d = Json::object();
    d.add("customer", out(row));
    d.add("merged_from", std::move(merged));
    d.add("recent_orders", std::move(recent));
    // Present only when the caller asked by another id, which tells the client that it was led
    // through a merge. Routes that pass no asked id leave it out.
    if (!asked.empty() && asked != id) d.add("resolved_from", asked);
    return d;
  }
};

}  // namespace

// The values the list route accepts as a source filter. The seed's "order_now" is not among them,
// so load_customers_seed rewrites it to "online".
const std::vector<std::string>& customer_sources() {
  static const std::vector<std::string> sources = {"pos",     "online",     "loyalty",  "booking",
                                                   "table_qr", "aggregator", "dashboard"};
  return sources;
}

std::optional<std::string> customer_search_digits(std::string_view text) {
  // Keeps digits only, so spaces, dashes and a leading plus do not affect the search.
  std::string d = ascii_digits(text);
  // "00" has to be tested before "0", since a text starting with "00" also starts with "0" and
  // would keep one zero. "0020100" becomes "20100" and "0100 123" becomes "100123", which can then
  // be found inside a canonical number.
  if (d.rfind("00", 0) == 0)
    d.erase(0, 2);
  else if (d.rfind('0', 0) == 0)
    d.erase(0, 1);
  // Counted after the prefix is gone: "012" leaves "12" and gives none, so the list route then
  // searches by name alone.
  if (d.size() < 3) return std::nullopt;
  return d;
}

// Counts the exports of one user over the last minute in the export_hits table. Requests without
// the export header set to "1" pass through uncounted.
void throttle_export(const MockRequest& r) {
  const std::string* flag = nullptr;
  // Header names are compared exactly, so both spellings are tried. The first match wins, which
  // puts the capitalised form ahead when both are present.
  for (const char* name : {"X-Palvo-Export", "x-palvo-export"}) {
    for (const auto& [k, v] : r.headers) {
      if (flag == nullptr && k == name) flag = &v;
    }
  }
  if (flag == nullptr || *flag != "1") return;
  const Instant now = r.now();
  const std::string& user = persona_user_id(r.persona);
  int count = 0;
  for (const Row& hit : r.db->table("export_hits").view()) {
    if (text_of(hit, "user") != std::optional<std::string>(user)) continue;
    const auto at = parse_iso(text_of(hit, "at").value_or(""));
    // The cast drops fractions of a second, so a hit 59.9 seconds old still counts and one of 60
    // seconds does not. A hit with an unreadable time is ignored.
    if (at && std::chrono::duration_cast<std::chrono::seconds>(now - *at).count() < 60) ++count;
  }
  // Ten hits in the window are allowed and the eleventh is refused. The refusal comes before the
  // insert below, so repeated attempts while blocked do not lengthen the wait.
  if (count >= 10) {
    ErrorExtras extras;
    extras.code = "EXPORT_RATE_LIMITED";
    extras.retry_after_seconds = 60;
    r.fail(MockResponse::error(429, "Too many exports; try again in a minute", extras));
  }
  Json row = Json::object();
  row.add("id", r.db->new_id("export_hits"));
  row.add("user", user);
  row.add("at", iso(now));
  r.db->table("export_hits").insert(row, false);
  // The place is used even when the export then fails (a malformed date).
  r.db->keep_when_refused("export_hits");
}

// Fills the customer tables once. The customer_addresses table serves as the mark that this has
// been done, and it is filled only after the customer rows are complete.
void load_customers_seed(MockDb& db) {
  if (db.has_table("customer_addresses")) return;
  load_core_tables(db);
  load_sell_seed(db);
  // The lazy table's function keeps this pointer and may run much later, so the seed has to live
  // as long as the database.
  const MockSeed* seed = &db.seed();
  if (!db.has_table("orders")) db.lazy_table("orders", [seed] { return seed->orders(); });
  MockTable& customers = db.table("customers");
  // Rows already put there by an earlier loader are kept and only adjusted below; the seed is
  // copied in only when the table is empty.
  if (customers.is_empty()) {
    for (const Json& c : seed->customers()) customers.put(c);
  }
  auto& rows = customers.rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    Json& row = rows[i];
    if (text_of(row, "source") == std::optional<std::string>("order_now")) put(row, "source", "online");
    if (i > 0) {
      // Spreads other sources over the list by position: rows 3, 26 and 49 become bookings, for
      // example. The tests run in order and a later one overwrites an earlier one, so row 440,
      // which matches both 23 and 31, ends as "aggregator".
      if (i % 23 == 3) put(row, "source", "booking");
      if (i % 29 == 4) put(row, "source", "table_qr");
      if (i % 31 == 6) put(row, "source", "aggregator");
      if (i % 41 == 8) put(row, "source", "dashboard");
    }
    const Json* member = row.find("is_member");
    const bool is_member = member != nullptr && member->is_bool() && member->as_bool();
    // The link is the customer's own id for a member and null for anyone else. It is set before
    // the clean-up below, which spares this one key.
    put(row, "loyalty_customer_id", is_member ? Json(text_of(row, "id").value_or("")) : Json());
    // A customer row holds only what is known: an empty optional field is left out
    // (the loyalty link alone is kept as null, the link's own "none").
    auto& fields = row.members();
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const json::Member& m) { return m.second.is_null() && m.first != "loyalty_customer_id"; }),
                 fields.end());
    // The seeded customers are the first demo organisation's.
    if (row.find("org_id") == nullptr) put(row, "org_id", SeedIds::cafe_org());
  }
  // The rows were edited directly through rows(), so the table is told to rebuild its index before
  // others look customers up.
  customers.reindex();
  // Nothing is inserted into these three here: merging, erasing and throttle_export are what write
  // to them.
  db.table("customers_merged");
  db.table("customers_erased");
  db.table("export_hits");
  // Has to follow the loop above, because the addresses are made from the customer rows and their
  // positions.
  db.table("customer_addresses").insert_all(seeded_addresses(db));
  if (!db.has_table("loyalty_settings")) db.lazy_table("loyalty_settings", [] { return loyalty_programme_rows(); });
  MockDb* d = &db;
  // Filled on first use from the customers as they stand at that moment, so a change to is_member
  // made earlier would alter who is enrolled.
  db.lazy_table("loyalty_members", [d] { return enrolments(*d); });
  db.lazy_table("loyalty_ledger", [d] { return loyalty_ledger_rows(*d); });
}

void register_people_mocks(MockServer& server, MockDb& db) {
  load_sell_seed(db);
  load_customers_seed(db);
  // Each handler captures its own copy of this shared pointer, so the helper lives as long as any
  // route that uses it.
  auto h = std::make_shared<People>(People{&db});

  server.on("GET", api::customers_paths::list_customers, [h](MockRequest& r) {
    const std::string org = h->org(r);
    r.require_cap(cap::customers_view);
    // Runs before the filters are read, so an export with an unknown source still uses up a place.
    throttle_export(r);
    const std::string q = trim(r.q("q").value_or(""));
    // None when the query is empty or has too few digits, which switches the phone match off and
    // leaves the name match.
    const std::optional<std::string> digits = q.empty() ? std::nullopt : customer_search_digits(q);
    const std::string needle = lower(q);
    const std::string source = trim(r.q("source").value_or(""));
    if (!source.empty() &&
        std::find(customer_sources().begin(), customer_sources().end(), source) == customer_sources().end())
      r.bad_request("Unknown customer source `" + source + "`");
    // Present: "true" or "1" keeps members only, any other value non-members only.
    const bool by_member = r.q("member").has_value();
    const bool members = by_member && r.q_bool("member").value_or(false);
    // Out-of-range values are pulled in, not refused: a limit of 0 becomes 1, 9000 becomes 500 and
    // a negative offset becomes 0.
    const int64_t limit = std::clamp<int64_t>(r.q_int("limit").value_or(100), 1, 500);
    const int64_t offset = std::max<int64_t>(r.q_int("offset").value_or(0), 0);
    std::vector<const Json*> hits;
    for (const Row& row : h->db->table("customers").view()) {
      if (text_of(row, "org_id") != std::optional<std::string>(org)) continue;
      if (!q.empty()) {
        // Both sides are lower-cased, and the needle may stand anywhere in the name. A row passes
        // when either the name or the phone matches.
        const bool by_name = lower(text_of(row, "name").value_or("")).find(needle) != std::string::npos;
        bool by_phone = false;
        if (digits) {
          const auto phone = text_of(row, "phone");
          const auto canonical = phone ? phone_canonical(*phone) : std::nullopt;
          by_phone = canonical && canonical->find(*digits) != std::string::npos;
        }
        if (!by_name && !by_phone) continue;
      }
      if (by_member) {
        const Json* m = row.find("is_member");
        // A row without a boolean is_member counts as a non-member, so it shows up under the
        // non-member filter.
        const bool is_member = m != nullptr && m->is_bool() && m->as_bool();
        if (is_member != members) continue;
      }
      if (!source.empty() && text_of(row, "source") != std::optional<std::string>(source)) continue;
      hits.push_back(&row);
    }
    // Most recently seen first. The id settles equal times, which keeps the order the same between
    // requests so that pages neither repeat nor skip a row.
    std::stable_sort(hits.begin(), hits.end(), [](const Json* a, const Json* b) {
      const Instant ta = last_seen(*a), tb = last_seen(*b);
      if (ta != tb) return ta > tb;
      return text_of(*a, "id").value_or("") < text_of(*b, "id").value_or("");
    });
    Json list = Json::array();
    // Offset 20 with limit 10 gives hits 20 to 29. An offset past the end skips the loop and
    // answers an empty list.
    for (size_t i = static_cast<size_t>(offset); i < hits.size() && static_cast<int64_t>(list.items().size()) < limit; ++i)
      list.push(People::out(*hits[i]));
    return MockResponse::ok(list);
  });

  server.on("GET", api::customers_paths::get_customer_route, [h](MockRequest& r) {
    const std::string org = h->org(r);
    r.require_cap(cap::customers_view);
    // The asked id goes along with the resolved customer, so that detail can report resolved_from
    // when the two differ.
    return MockResponse::ok(h->detail(h->resolved(r, org), r.param("id")));
  });

  server.on("POST", api::customers_paths::create_customer, [h](MockRequest& r) {
    const std::string org = h->org(r);
    const Json body = r.json();
    if (!body.is_object()) r.bad_request("Json deserialize error: expected an object");
    const auto branch = text_of(body, "branch_id");
    r.require_cap(cap::customers_create);
    // Access to a branch is checked only when the body names one; a customer made without a branch
    // needs only the create capability.
    if (branch) r.require_branch(*branch);
    const std::string name = clean_name(r, body.find("name"));
    const auto phone = clean_phone(body.find("phone"));
    const auto notes = clean_notes(body.find("notes"));
    // Without a stated source, a request that names a branch is taken as coming from the till and
    // any other as coming from the dashboard.
    const std::string source = text_of(body, "source").value_or(branch ? "pos" : "dashboard");
    const auto given = text_of(body, "id");
    MockTable& customers = h->db->table("customers");
    // This look-up must come before the phone check: a retry carries the phone its first attempt
    // stored and would be refused as a duplicate of its own customer.
    if (given) {
      // The same request sent again (a retry) answers the customer it made.
      if (const Row* existing = customers.find(*given)) {
        if (text_of(*existing, "org_id") != std::optional<std::string>(org)) r.conflict("This customer id is taken");
        return MockResponse::ok(h->detail(*existing));
      }
    }
    h->phone_free(r, org, phone, "");
    Json row = Json::object();
    // The argument of value_or is evaluated either way, so a new id is drawn even when the request
    // brought its own.
    row.add("id", given.value_or(h->db->new_id("customers")));
    row.add("org_id", org);
    row.add("name", name);
    // Phone and notes are left out when absent, in line with the seeded rows, which hold no empty
    // optional fields.
    if (phone) row.add("phone", *phone);
    if (notes) row.add("notes", *notes);
    row.add("source", source);
    row.add("is_member", false);
    row.add("orders_count", 0);
    row.add("total_spent", 0);
    row.add("created_at", iso(r.now()));
    row.add("updated_at", iso(r.now()));
    customers.insert(row, false);
    return MockResponse::created(h->detail(row));
  });

  server.on("PATCH", api::customers_paths::update_customer_route, [h](MockRequest& r) {
    const std::string org = h->org(r);
    r.require_cap(cap::customers_edit);
    // A merged-away id is not followed: the edit was meant for a record that is gone.
    Json& row = h->customer(r, org);
    const Json body = r.json();
    if (!body.is_object()) r.bad_request("Json deserialize error: expected an object");
    // A null counts as not given, so null leaves a field as it was. To clear the phone or the
    // notes a client sends text that cleans to nothing, such as an empty string.
    const auto given = [&body](const char* key) {
      const Json* v = body.find(key);
      return v != nullptr && !v->is_null() ? v : nullptr;
    };
    const std::string name = given("name") ? clean_name(r, given("name")) : text_of(row, "name").value_or("");
    const auto phone = given("phone") ? clean_phone(given("phone")) : text_of(row, "phone");
    const auto notes = given("notes") ? clean_notes(given("notes")) : text_of(row, "notes");
    std::optional<std::string> locale = text_of(row, "locale");
    // Stored as one of two values: "ar-EG" becomes "ar" and any other text, such as "fr", becomes
    // "en". A value that is not a string leaves the stored locale alone.
    if (const Json* l = given("locale"); l != nullptr && l->is_string())
      locale = l->text().rfind("ar", 0) == 0 ? "ar" : "en";
    // Judged on the phone the row would have after the edit, so a member can neither clear the
    // number nor change it to one without a canonical form.
    const Json* m = row.find("is_member");
    if (m != nullptr && m->is_bool() && m->as_bool() && !(phone && phone_canonical(*phone)))
      r.bad_request("A loyalty member needs a valid phone number");
    const std::string id = text_of(row, "id").value_or("");
    h->phone_free(r, org, phone, id);
    // The first write. Every check stands above this point, so a refused request leaves the row as
    // it was.
    put(row, "name", name);
    // A cleared value is stored as null here; the key stays in the row.
    put(row, "phone", phone ? Json(*phone) : Json());
    put(row, "notes", notes ? Json(*notes) : Json());
    put(row, "locale", locale ? Json(*locale) : Json());
    if (const Json* opt = given("marketing_opt_out"); opt != nullptr && opt->is_bool()) put(row, "marketing_opt_out", *opt);
    put(row, "updated_at", iso(r.now()));
    h->db->table("customers").reindex();
    return MockResponse::ok(h->detail(row));
  });

  server.on("GET", "/customers/{id}/addresses", [h](MockRequest& r) {
    const std::string org = h->org(r);
    r.require_cap(cap::customers_addresses_view);
    const std::string id = text_of(h->resolved(r, org), "id").value_or("");
    // A merge leaves the addresses under their old customer id, so they are gathered for every id
    // in the chain and not just for the live one.
    const auto ids = h->chain(r, id);
    std::vector<const Row*> mine;
    for (const Row& a : h->db->table("customer_addresses").view()) {
      const auto owner = text_of(a, "customer_id");
      if (owner && std::find(ids.begin(), ids.end(), *owner) != ids.end()) mine.push_back(&a);
    }
    // The address used last comes first; equal times by id.
    std::stable_sort(mine.begin(), mine.end(), [](const Row* a, const Row* b) {
      // Compared as text, which puts the newest first because address_row writes all these times
      // with iso. An address without a time sorts last.
      const auto ua = text_of(*a, "last_used_at").value_or(""), ub = text_of(*b, "last_used_at").value_or("");
      if (ua != ub) return ua > ub;
      return text_of(*a, "id").value_or("") < text_of(*b, "id").value_or("");
    });
    Json list = Json::array();
    for (const Row* a : mine) list.push(*a);
    return MockResponse::ok(list);
  });

  server.on("GET", "/customers/{id}/bookings", [h](MockRequest& r) {
    const std::string org = h->org(r);
    r.require_cap(cap::customers_view);
    const std::string id = text_of(h->resolved(r, org), "id").value_or("");
    // Bookings may still carry the id of a customer that was merged away, so the whole chain is
    // searched, as for addresses.
    const auto ids = h->chain(r, id);
    // 50 bookings by default and at most 200; a limit below 1 is raised to 1.
    const int64_t limit = std::clamp<int64_t>(r.q_int("limit").value_or(50), 1, 200);
    const int64_t offset = std::max<int64_t>(r.q_int("offset").value_or(0), 0);
    std::vector<const Json*> mine;
    // The bookings table is the bookings demo's; until it has rows the list is empty.
    if (h->db->has_table("bookings")) {
      for (const Row& b : h->db->table("bookings").view()) {
        const auto owner = text_of(b, "customer_id");
        if (owner && std::find(ids.begin(), ids.end(), *owner) != ids.end()) mine.push_back(&b);
      }
    }
    // Latest start first. The sort is stable, so bookings that start at the same moment keep their
    // table order.
    std::stable_sort(mine.begin(), mine.end(), [](const Json* a, const Json* b) {
      return instant_of(*a, "starts_at") > instant_of(*b, "starts_at");
    });
    Json list = Json::array();
    for (size_t i = static_cast<size_t>(offset); i < mine.size() && static_cast<int64_t>(list.items().size()) < limit; ++i)
      list.push(*mine[i]);
    return MockResponse::ok(list);
  });
  // A duplicate folded into the customer that stays: a member always stays.
  server.on("POST", "/customers/{id}/merge", [h](MockRequest& r) {
    const std::string org = h->org(r);
    r.require_cap(cap::customers_merge);
    const Json body = r.json();
    const auto into = body.is_object() ? text_of(body, "into") : std::nullopt;
    if (!into) r.bad_request("Json deserialize error: missing field `into`");
    const std::string from_id = r.param("id");
    // Has to be ruled out before any change: with one row on both sides, the totals would be
    // doubled and the row then removed.
    if (*into == from_id) r.bad_request("A customer cannot be merged into itself");
    MockTable& customers = h->db->table("customers");
    // This pointer and the one for the kept customer both point into the customers table, so that
    // table must not gain or lose rows until the last use of them.
    Row* from = customers.find(from_id);
    if (from == nullptr || text_of(*from, "org_id") != std::optional<std::string>(org))
      r.fail(MockResponse::not_found("Customer not found"));
    Row* to = customers.find(*into);
    if (to == nullptr || text_of(*to, "org_id") != std::optional<std::string>(org))
      r.fail(MockResponse::not_found("Customer to keep not found"));
    const auto is_member = [](const Json& c) {
      const Json* m = c.find("is_member");
      return m != nullptr && m->is_bool() && m->as_bool();
    };
    if (is_member(*from) && !is_member(*to))
      r.conflict(text_of(*from, "name").value_or("") +
                     " is a loyalty member and must be the customer that stays; merge the other way (" + *into +
                     " into " + from_id + ")",
                 std::string("CUSTOMER_MERGE_MEMBER_SURVIVES"));
    const std::string now = iso(r.now());
    if (is_member(*from) && is_member(*to)) {
      // The visits move as a pair of ledger entries that sum to zero. With 4 visits on the
      // duplicate and 3 on the kept member, -4 and +4 are written and the kept balance becomes 7.
      // A zero balance writes no entries.
      const int64_t d = int_of(*from, "visits_balance");
      if (d != 0) {
        MockTable& ledger = h->db->table("loyalty_ledger");
        for (const auto& [who, points, other] :
             {std::tuple{from_id, -d, *into}, std::tuple{*into, d, from_id}}) {
          Json e = Json::object();
          e.add("id", h->db->new_id("loyalty_ledger"));
          e.add("customer_id", who);
          e.add("kind", "adjust");
          e.add("source", "merge");
          e.add("currency", "visits");
          e.add("points", points);
          e.add("branch_id", SeedIds::heliopolis());
          e.add("branch_name", "Heliopolis");
          e.add("note", "Merged with member " + other);
          e.add("created_at", now);
          e.add("created_by", persona_user_id(r.persona));
          e.add("created_by_name", text_of(persona_user(*r.db, r.persona), "name").value_or(""));
          ledger.insert(e, false);
        }
        put(*to, "visits_balance", int_of(*to, "visits_balance") + d);
      }
      // The enrolment row carries the customer's own id.
      if (Row* m = h->db->table("loyalty_members").find(from_id)) put(*m, "left_at", now);
    }
    // The kept customer's own phone and notes win; those of the duplicate only fill a gap.
    if (!text_of(*to, "phone") && text_of(*from, "phone")) put(*to, "phone", *text_of(*from, "phone"));
    if (!text_of(*to, "notes") && text_of(*from, "notes")) put(*to, "notes", *text_of(*from, "notes"));
    put(*to, "orders_count", int_of(*to, "orders_count") + int_of(*from, "orders_count"));
    put(*to, "total_spent", int_of(*to, "total_spent") + int_of(*from, "total_spent"));
    const auto last_from = text_of(*from, "last_order_at");
    const auto last_to = text_of(*to, "last_order_at");
    // Keeps the later of the two times. They are compared as text, which needs both in the same
    // ISO format.
    if (last_from && (!last_to || *last_to < *last_from)) put(*to, "last_order_at", *last_from);
    put(*to, "updated_at", now);
    // Orders are moved to the kept id because detail matches them on the customer's own id only,
    // without walking the chain.
    for (Row& o : h->db->table("orders").rows()) {
      if (text_of(o, "customer_id") == std::optional<std::string>(from_id)) put(o, "customer_id", *into);
    }
    h->db->table("orders").reindex();
    // This copy is the link that resolve and chain follow, so it has to be made before the
    // duplicate is removed from the live table.
    Json copy = *from;
    put(copy, "merged_into", *into);
    put(copy, "merged_at", now);
    h->db->table("customers_merged").put(copy);
    // Copied before the removal, so the answer does not depend on where the removal leaves the
    // remaining rows.
    const Json kept = *to;
    customers.remove(from_id);
    return MockResponse::ok(h->detail(kept));
  });

  // A customer and everything merged into it, gone; the merged copies go too,
  // so an erased person leaves nothing behind under an old id.
  server.on("POST", "/customers/{id}/erase", [h](MockRequest& r) {
    const std::string org = h->org(r);
    r.require_cap(cap::customers_erase);
    // Uses the look-up without merge links, so erasing by a merged-away id gives a 404 and does
    // not reach the person it went into.
    const std::string id = text_of(h->customer(r, org), "id").value_or("");
    // The chain is worked out in full before the first pass, so removing the merge rows inside the
    // loop cannot cut off ids still to be erased.
    for (const std::string& each : h->chain(r, id)) {
      h->db->table("customers").remove(each);
      h->db->table("customers_merged").remove(each);
      // The trace that stays in customers_erased is the id alone, with no personal field.
      Json erased = Json::object();
      erased.add("id", each);
      h->db->table("customers_erased").put(erased);
      const auto mine = [&each](const Row& row) { return text_of(row, "customer_id") == std::optional<std::string>(each); };
      h->db->table("customer_addresses").remove_where(mine);
      h->db->table("loyalty_members").remove(each);
      // Orders are kept, along with their amounts and their customer_id; only the name on them is
      // set to null.
      for (Row& o : h->db->table("orders").rows()) {
        if (mine(o)) put(o, "customer_name", Json());
      }
      h->db->table("orders").reindex();
      // The bookings table may not exist in this database, so it is touched only when it does.
      // Bookings are kept with the guest's name and phone blanked to empty text.
      if (h->db->has_table("bookings")) {
        for (Row& b : h->db->table("bookings").rows()) {
          if (mine(b)) {
            put(b, "guest_name", "");
            put(b, "guest_phone", "");
          }
        }
        h->db->table("bookings").reindex();
      }
    }
    return MockResponse::empty();
  });

  // The loyalty reads the customer sheet needs, unless the loyalty area serves them.
  auto settings_of = [h](const std::string& org, const std::optional<std::string>& branch) {
    // Finds the settings in order of preference: the row of the requested branch, then the
    // organisation's row without a branch, then the defaults below.
    const Json* org_row = nullptr;
    const Json* branch_row = nullptr;
    for (const Row& r : h->db->table("loyalty_settings").view()) {
      if (text_of(r, "org_id") != std::optional<std::string>(org)) continue;
      const auto b = text_of(r, "branch_id");
      if (branch && b == branch) branch_row = &r;
      if (!b && org_row == nullptr) org_row = &r;
    }
    // The defaults double as the complete answer when nothing is stored and as the filler for keys
    // a stored row lacks.
    Json d = Json::object();
    d.add("org_id", org);
    d.add("enabled", false);
    d.add("mode", "points");
    d.add("program_name", "Loyalty");
    d.add("default_reward_cost", 100);
    d.add("earn_piastres_per_point", 1000);
    d.add("earn_include_tax", true);
    d.add("earn_on_discounted", true);
    d.add("require_otp", true);
    // A stored row answers with every key the programme's record needs: what
    // it does not hold takes the default.
    const Json* stored = branch_row ? branch_row : org_row;
    if (stored == nullptr) return d;
    Json out = *stored;
    // Stored values win over defaults: a row holding only mode "visits" keeps that mode and gains
    // a default_reward_cost of 100.
    for (const auto& [k, v] : d.members()) {
      if (member(out, k) == nullptr) out.add(k, v);
    }
    return out;
  };
  // The test runs once, at registration, so it only sees routes registered before this point. An
  // area with its own version has to be registered earlier.
  if (!server.handles("GET", "/loyalty/settings")) {
    server.on("GET", "/loyalty/settings", [h, settings_of](MockRequest& r) {
      const std::string org = h->org(r);
      const auto branch = r.q("branch_id");
      r.require_cap(cap::loyalty_read);
      if (branch) r.require_branch(*branch);
      return MockResponse::ok(settings_of(org, branch));
    });
  }
  // A member as the loyalty screens read it: balances, lifetime earnings and the next reward.
  auto member_json = [h, settings_of](const Row* c, const std::string& org, const std::optional<std::string>& branch) {
    const std::string id = text_of(*c, "id").value_or("");
    int64_t lifetime_visits = 0, lifetime_points = 0;
    for (const Row& e : h->db->table("loyalty_ledger").view()) {
      if (text_of(e, "customer_id") != std::optional<std::string>(id)) continue;
      // Only earnings and their reversals count towards the lifetime totals, each added with its
      // own sign. Hand adjustments and merge entries are left out, so a lifetime total can differ
      // from the balance.
      const auto kind = text_of(e, "kind");
      if (kind == std::optional<std::string>("earn") || kind == std::optional<std::string>("reverse_earn")) {
        (text_of(e, "currency") == std::optional<std::string>("visits") ? lifetime_visits : lifetime_points) +=
            int_of(e, "points");
      }
    }
    const Json settings = settings_of(org, branch);
    const bool visits = text_of(settings, "mode") == std::optional<std::string>("visits");
    const int64_t visits_balance = int_of(*c, "visits_balance"), points_balance = int_of(*c, "points_balance");
    const int64_t balance = visits ? visits_balance : points_balance;
    const Json* cost_v = settings.find("default_reward_cost");
    // Never below 1, so the division and the remainder below cannot divide by zero, whatever the
    // settings hold.
    const int64_t cost = std::max<int64_t>(cost_v && cost_v->is_number() ? int_of(settings, "default_reward_cost") : 1, 1);
    // A balance of 250 at a cost of 100 gives 2 rewards ready, a progress of 50 and 50 still to
    // go. At exactly 200 the progress is 0 and the next reward is a full 100 away.
    const int64_t ready = balance > 0 ? balance / cost : 0;
    const int64_t progress = balance > 0 ? balance % cost : 0;
    std::string enrolled_at = text_of(*c, "created_at").value_or("");
    // The enrolment row's date is preferred; the customer's creation time stands in when there is
    // no such row or it has no date.
    if (const Row* m = h->db->table("loyalty_members").find(id)) enrolled_at = text_of(*m, "enrolled_at").value_or(enrolled_at);
    Json member = Json::object();
    member.add("balance", balance);
    member.add("can_redeem", ready > 0);
    member.add("enrolled_at", enrolled_at);
    member.add("id", id);
    member.add("lifetime_points", lifetime_points);
    member.add("lifetime_visits", lifetime_visits);
    member.add("locale", text_of(*c, "locale").value_or("ar"));
    member.add("mode", visits ? "visits" : "points");
    member.add("name", text_of(*c, "name").value_or(""));
    member.add("next_reward_cost", cost);
    member.add("org_id", org);
    member.add("phone", text_of(*c, "phone").value_or(""));
    member.add("points_balance", points_balance);
    member.add("points_to_next_reward", cost - progress);
    member.add("progress_to_next", progress);
    member.add("rewards_ready", ready);
    member.add("visits_balance", visits_balance);
    return member;
  };
  if (!server.handles("GET", "/loyalty/members/{id}")) {
    server.on("GET", "/loyalty/members/{id}", [h, member_json](MockRequest& r) {
      const std::string org = h->org(r);
      const auto branch = r.q("branch_id");
      r.require_any_cap({cap::loyalty_read, cap::loyalty_members_list});
      if (branch) r.require_branch(*branch);
      // A customer who is not a member, one of another organisation and an unknown id all give the
      // same 404.
      Row* c = h->db->table("customers").find(r.param("id"));
      if (c == nullptr || text_of(*c, "org_id") != std::optional<std::string>(org) || !is_member_row(*c))
        r.fail(MockResponse::not_found("Member not found"));
      const std::string id = text_of(*c, "id").value_or("");
      std::vector<const Json*> ledger;
      // The member's movements at every branch: their standing is the organisation's.
      for (const Row& e : h->db->table("loyalty_ledger").view()) {
        if (text_of(e, "customer_id") == std::optional<std::string>(id)) ledger.push_back(&e);
      }
      std::stable_sort(ledger.begin(), ledger.end(), [](const Json* a, const Json* b) {
        return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
      });
      Json member = member_json(c, org, branch);
      Json entries = Json::array();
      // At most the 200 newest movements are answered, while the lifetime totals in member_json
      // are summed over the whole ledger.
      for (size_t i = 0; i < ledger.size() && i < 200; ++i) entries.push(api::LedgerEntry::from_json(*ledger[i]).to_json());
      Json out = Json::object();
      out.add("ledger", std::move(entries));
      out.add("member", std::move(member));
      return MockResponse::ok(out);
    });
  }
  // A hand adjustment of a member's balance, unless the loyalty area serves it:
  // a reason is required, the amount is a whole number that changes the
  // balance, and a deduction never takes the balance below nothing.
  if (!server.handles("POST", "/loyalty/adjust")) {
    server.on("POST", "/loyalty/adjust", [h, settings_of, member_json](MockRequest& r) {
      const std::string org = h->org(r);
      r.require_cap("loyalty.points.adjust");
      const Json body = r.json();
      // Trimmed first, so a note of blanks does not count as a reason.
      const std::string note = trim(text_of(body, "note").value_or(""));
      if (note.empty()) r.bad_request("Say why the points are being adjusted (note)");
      const auto branch = text_of(body, "branch_id");
      const auto customer = text_of(body, "customer_id");
      const Json* points = body.find("points");
      if (!branch || !customer || points == nullptr || !points->is_number())
        r.bad_request("Json deserialize error: missing field");
      // The whole part, toward zero: 2.9 adds 2 and 0.4 changes nothing.
      const std::optional<int64_t> asked = whole_of(*points);
      if (!asked) r.bad_request("points is beyond what a balance can hold");
      r.require_branch(*branch);
      Row* c = h->db->table("customers").find(*customer);
      if (c == nullptr || text_of(*c, "org_id") != std::optional<std::string>(org) || !is_member_row(*c))
        r.fail(MockResponse::not_found("No member for that card"));
      const int64_t delta = *asked;
      if (delta == 0) r.bad_request("An adjustment of zero points changes nothing");
      // The programme's mode at the named branch decides which balance changes, and the ledger
      // entry below takes its currency from the same flag.
      const bool visits = text_of(settings_of(org, branch), "mode") == std::optional<std::string>("visits");
      const char* field = visits ? "visits_balance" : "points_balance";
      const int64_t current = int_of(*c, field);
      int64_t after = 0;
      // The builtin reports an overflow instead of running into undefined signed arithmetic, so a
      // huge amount is refused and never wraps to a wrong balance.
      if (__builtin_add_overflow(current, delta, &after)) r.bad_request("points is beyond what a balance can hold");
      // With a balance of 5, -5 is accepted and leaves 0, while -7 would leave -2 and is refused.
      if (after < 0) {
        r.bad_request(text_of(*c, "name").value_or("") + " has " + std::to_string(current) +
                      "; that adjustment would go negative");
      }
      // All refusals lie above, so the ledger entry and the new balance are written together or
      // not at all.
      MockTable& ledger = h->db->table("loyalty_ledger");
      Json entry = Json::object();
      entry.add("id", h->db->new_id("loyalty_ledger"));
      entry.add("customer_id", *customer);
      entry.add("branch_id", *branch);
      if (const Row* b = h->db->table("branches").find(*branch)) {
        if (const auto name = text_of(*b, "name")) entry.add("branch_name", *name);
      }
      entry.add("created_at", iso(r.now()));
      entry.add("created_by", persona_user_id(r.persona));
      entry.add("created_by_name", text_of(persona_user(*r.db, r.persona), "name").value_or(""));
      entry.add("currency", visits ? "visits" : "points");
      entry.add("kind", "adjust");
      entry.add("source", "manual");
      entry.add("note", note);
      entry.add("points", delta);
      ledger.insert(entry, false);
      set_member(*c, field, after);
      return MockResponse::ok(member_json(c, org, branch));
    });
  }
  if (!server.handles("DELETE", "/loyalty/members/{id}")) {
    server.on("DELETE", "/loyalty/members/{id}", [h](MockRequest& r) {
      const std::string org = h->org(r);
      r.require_cap("loyalty.members.delete");
      // Leaving is answered alike whether or not there was a membership to end.
      Row* c = h->db->table("customers").find(r.param("id"));
      if (c != nullptr && text_of(*c, "org_id") == std::optional<std::string>(org) && is_member_row(*c)) {
        // Both tables are reached before is_member is cleared. They fill on first use and
        // enrolments takes only current members, so a members table filled afterwards would have
        // no row to stamp with left_at.
        MockTable& members = h->db->table("loyalty_members");
        h->db->table("loyalty_ledger");
        set_member(*c, "is_member", false);
        set_member(*c, "loyalty_customer_id", Json());
        set_member(*c, "updated_at", iso(r.now()));
        // The enrolment row is kept and stamped with the leaving time, not removed.
        if (Row* m = members.find(r.param("id"))) set_member(*m, "left_at", iso(r.now()));
      }
      return MockResponse::empty();
    });
  }
  // One order, for the customer sheet's recent orders, unless the orders demo answers it.
  if (!server.handles("GET", api::orders_paths::get_order_route)) {
    server.on("GET", api::orders_paths::get_order_route, [h](MockRequest& r) {
      h->org(r);
      r.require_cap(cap::orders_read);
      const std::string id = r.param("id");
      const Row* row = h->db->table("orders").find(id);
      if (row == nullptr) r.not_found("Order not found");
      // Empty when the seed has no full form of this order; the answer is then the stored row with
      // an empty item list.
      const std::optional<Json> full = h->db->seed().order_full(id);
      // The seeded full order, overlaid by the stored row, with the full order's items.
      Json out = Json::object();
      if (full) {
        // Items are held back here and set once at the end, after the stored row has been laid
        // over the rest.
        for (const auto& [k, v] : full->members()) {
          if (k != "items") out.add(k, v);
        }
      }
      // Stored values replace the seeded ones, so changes made during the demo, such as a merged
      // customer_id or an erased name, show in the answer.
      for (const auto& [k, v] : row->members()) {
        if (Json* kept = out.find(k)) {
          *kept = v;
        } else {
          out.add(k, v);
        }
      }
      // Points into the full order above, which stays alive until the answer is built. Any items
      // on the stored row are replaced, so the list comes from the full order or is empty.
      const Json* items = full ? member(*full, "items") : nullptr;
      if (Json* kept = out.find("items")) {
        *kept = items != nullptr ? *items : Json::array();
      } else {
        out.add("items", items != nullptr ? *items : Json::array());
      }
      return MockResponse::ok(out);
    });
  }
}

}  // namespace palvo::app::mock

// The QR codes of the demo: the organisation's and a branch's ordering and
// booking pages and each table's ordering page, each answered with a short
// link derived from a key alone and the QR image of that short link.
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/qr_png.h"
#include "palvo/app/settings/setup_mocks.h"

#include <QUrl>

#include <algorithm>

namespace palvo::app::mock {

namespace {

constexpr const char* kOrderSite = "https://order.palvo.app";
constexpr const char* kReservationsSite = "https://book.palvo.app";
constexpr const char* kShortLinks = "https://plv.to";
// The alphabet has 56 characters, as l, o, I, O, 0 and 1 are left out. mock_short_code takes
// remainders by a literal 56, so a change of length here must change that number as well.
constexpr const char* kCodeAlphabet = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// A query value encoded as a URI component is: UTF-8, everything but letters,
// digits and - _ . ! ~ * ' ( ) percent-encoded, a space as %20.
std::string encoded(const std::string& v) {
  // Letters, digits and - . _ ~ stay as they are by Qt's default; the second argument adds the
  // other five marks to that set.
  return QUrl::toPercentEncoding(QString::fromStdString(v), "!*'()").toStdString();
}

// Finds the branch named by the path's id, or ends the request by throwing. An unknown id is
// answered as not found before the organisation check runs, because that check needs the row's
// org_id. Handlers call this before they build anything about the branch.
Row& branch_of(MockRequest& r) {
  Row* row = r.db->table("branches").find(r.param("id"));
  if (row == nullptr) throw MockHttpError(MockResponse::not_found("Branch not found"));
  r.require_same_org(text_of(*row, "org_id"));
  return *row;
}

// Bookings count as on only when the branch has a settings row whose enabled member is the boolean
// true. A missing row, a missing member or a value of another type all read as off.
bool bookings_on(MockDb& db, const std::string& branch_id) {
  const Row* row = db.table("booking_settings").first_where([&](const Row& b) {
    return text_of(b, "branch_id") == branch_id;
  });
  const Json* enabled = row ? row->find("enabled") : nullptr;
  return enabled != nullptr && enabled->is_bool() && enabled->as_bool();
}

// Call this instead of asking the database for the table directly: it sets up the seed rows first
// if no such table exists yet. The seeds give 39 rows, for example ten for zamalek, T1 to T9 and
// then Bar 1.
MockTable& floor_tables(MockDb& db) {
  seed_table_if_absent(db, "floor_tables", [] {
    struct Seed {
      const char* key;
      int count;
      std::vector<std::string> extra;
      const char* inactive;
    };
    const std::vector<Seed> seeds = {
        {"heliopolis", 9, {}, "T9"}, {"maadi", 8, {}, nullptr}, {"new-cairo", 12, {}, nullptr},
        {"zamalek", 9, {"Bar 1"}, nullptr}};
    std::vector<Row> rows;
    for (const auto& s : seeds) {
      std::vector<std::string> labels;
      for (int i = 1; i <= s.count; ++i) labels.push_back("T" + std::to_string(i));
      labels.insert(labels.end(), s.extra.begin(), s.extra.end());
      for (const auto& label : labels) {
        Row row = Json::object();
        row.add("id", MockSeed::floor_table_id(s.key, label));
        row.add("org_id", SeedIds::cafe_org());
        row.add("branch_id", MockSeed::branch_id_of(s.key));
        row.add("label", label);
        // The null test must come first, since comparing a std::string with a null char pointer is
        // undefined. Only T9 of heliopolis comes out inactive.
        row.add("is_active", !(s.inactive && label == s.inactive));
        row.add("created_at", "2026-01-12T08:00:00Z");
        row.add("updated_at", "2026-01-12T08:00:00Z");
        rows.push_back(std::move(row));
      }
    }
    return rows;
  });
  return db.table("floor_tables");
}

}  // namespace

// Each of the six characters comes from four hex digits of the key's UUID, so the first 24 digits
// are used. A group 0041 is 65, and 65 % 56 = 9 picks j.
std::string mock_short_code(const std::string& key) {
  std::string hex = mock_uuid("short-code:" + key);
  // The dashes must go before the cutting, or a group could contain one and stoul would stop
  // reading there.
  hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
  std::string code;
  for (int i = 0; i < 6; ++i) {
    const unsigned v = static_cast<unsigned>(std::stoul(hex.substr(static_cast<size_t>(4 * i), 4), nullptr, 16));
    code += kCodeAlphabet[v % 56];
  }
  return code;
}

// The key alone decides the code and the short link; long_url is only passed through to the
// answer. Callers therefore put the kind and the ids into the key, so that an organisation's order
// and booking pages do not share one.
api::QrResponse mock_qr_response(const std::string& key, const std::string& kind, const std::string& long_url) {
  const std::string code = mock_short_code(key);
  const std::string short_url = std::string(kShortLinks) + "/" + code;
  // The picture carries the short link, never the long one.
  return {.kind = kind, .long_url = long_url, .qr_data_url = qr_png_data_url(short_url), .short_code = code,
          .short_url = short_url};
}

void register_qr_mocks(MockServer& server, MockDb&) {
  server.on("GET", "/orgs/{id}/qr", [](MockRequest& r) {
    r.require_cap("branches.read");
    const std::string org = r.param("id");
    r.require_same_org(org);
    return MockResponse::ok(
        mock_qr_response("org_order:" + org, "org_order", std::string(kOrderSite) + "/order/" + org).to_json());
  });
  server.on("GET", "/orgs/{id}/booking-qr", [](MockRequest& r) {
    r.require_cap("bookings.read");
    const std::string org = r.param("id");
    r.require_same_org(org);
    // One branch of this organisation with bookings on is enough; the search gives null when there
    // is none, and the request then ends in a conflict.
    const bool any = r.db->table("branches").first_where([&](const Row& b) {
      return text_of(b, "org_id") == org && bookings_on(*r.db, text_of(b, "id").value_or(""));
    }) != nullptr;
    if (!any) throw MockHttpError(MockResponse::conflict("No branch in this organisation takes bookings yet"));
    return MockResponse::ok(
        mock_qr_response("org_booking:" + org, "org_booking", std::string(kReservationsSite) + "/" + org).to_json());
  });
  server.on("GET", "/branches/{id}/qr", [](MockRequest& r) {
    r.require_cap("branches.read");
    const Row& branch = branch_of(r);
    const std::string id = r.param("id");
    const std::string org = text_of(branch, "org_id").value_or("");
    const std::string base = std::string(kOrderSite) + "/order/" + org + "?branch=" + id;
    const auto place = r.q("place_name"), floor = r.q("floor"), unit = r.q("unit_number");
    // The mall form needs all three values present and not empty. With only place_name and floor
    // given, the request falls through to the plain branch code below.
    if (place && floor && unit && !place->empty() && !floor->empty() && !unit->empty()) {
      // The key holds the raw values and the address the encoded ones: a unit "12 A" stays so in
      // the key and becomes 12%20A in the link. Another unit in the same mall changes the key and
      // with it the code's source.
      return MockResponse::ok(mock_qr_response("in_mall:" + id + ":" + *place + ":" + *floor + ":" + *unit,
                                               "branch_order_in_mall",
                                               base + "&channel=in_mall&place_name=" + encoded(*place) +
                                                   "&floor=" + encoded(*floor) + "&unit_number=" + encoded(*unit))
                                  .to_json());
    }
    return MockResponse::ok(mock_qr_response("branch_order:" + id, "branch_order", base).to_json());
  });
  server.on("GET", "/branches/{id}/booking-qr", [](MockRequest& r) {
    r.require_cap("bookings.read");
    const Row& branch = branch_of(r);
    const std::string id = r.param("id");
    // This comes after branch_of, so an unknown branch is answered as not found and not as a
    // conflict.
    if (!bookings_on(*r.db, id)) throw MockHttpError(MockResponse::conflict("Bookings are switched off for this branch"));
    const std::string org = text_of(branch, "org_id").value_or("");
    return MockResponse::ok(mock_qr_response("branch_booking:" + id, "branch_booking",
                                             std::string(kReservationsSite) + "/" + org + "/" + id)
                                .to_json());
  });
  server.on("GET", "/branches/{id}/tables/{tid}/qr", [](MockRequest& r) {
    r.require_cap("branches.read");
    const Row& branch = branch_of(r);
    const std::string id = r.param("id"), tid = r.param("tid");
    const Row* table = floor_tables(*r.db).find(tid);
    // A table that exists but belongs to another branch gets the same answer as an unknown one, so
    // the path's two ids must agree.
    if (table == nullptr || text_of(*table, "branch_id") != id) {
      throw MockHttpError(MockResponse::not_found("Table not found"));
    }
    const std::string org = text_of(branch, "org_id").value_or("");
    return MockResponse::ok(
        mock_qr_response("table_order:" + tid, "table_order", std::string(kOrderSite) + "/order/" + org + "?table=" + tid)
            .to_json());
  });
  // Registered only if no earlier handler serves this method and path; an earlier one stays in
  // charge.
  on_if_absent(server, "GET", "/branches/{id}/tables", [](MockRequest& r) {
    r.require_cap("branches.read");
    // Called for its checks alone; the row it returns is not needed.
    branch_of(r);
    const std::string id = r.param("id");
    std::vector<const Row*> rows;
    for (const Row& row : floor_tables(*r.db).view()) {
      if (text_of(row, "branch_id") == id) rows.push_back(&row);
    }
    // Labels compare as text, not as numbers: new-cairo lists T1, T10, T11, T12, T2, and zamalek's
    // Bar 1 comes before T1. Equal labels keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return text_of(*a, "label").value_or("") < text_of(*b, "label").value_or("");
    });
    Json out = Json::array();
    for (const Row* row : rows) {
      Json item = Json::object();
      // The fixed list sets which members leave the server. One that the row lacks is still added,
      // with a default Json value, so each item has all seven keys.
      for (const char* key : {"id", "org_id", "branch_id", "label", "is_active", "created_at", "updated_at"}) {
        const Json* v = row->find(key);
        item.add(key, v ? *v : Json());
      }
      out.push(std::move(item));
    }
    return MockResponse::ok(out);
  });
}

}  // namespace palvo::app::mock

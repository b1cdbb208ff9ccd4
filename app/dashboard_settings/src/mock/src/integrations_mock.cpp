// The analytics API credentials in the demo: listed for whoever may see
// integrations; issued, rotated and revoked by platform staff only. A
// credential's password is never stored: each issue and rotation answers a
// fresh one drawn from the system's cryptographic random source.
#include "palvo/utf8.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {

namespace {

MockTable& credentials(MockDb& db) { return db.table("integration_credentials"); }

// The next step dereferences org, so this relies on bad_request leaving the handler instead of
// returning.
std::string scope_org(const MockRequest& r) {
  const auto org = r.org_id();
  if (!org) r.bad_request("No organization in scope");
  return *org;
}

// Gives null for an unknown id, a branch of another organization, a deleted branch or a missing
// branches table. The caller turns all four into the same "Branch not found", so the answer does
// not tell which one it was.
const Row* integrations_branch_of(MockDb& db, const std::string& org, const std::string& id) {
  if (!db.has_table("branches")) return nullptr;
  return db.table("branches").first_where([&](const Row& b) {
    return text_of(b, "id") == id && text_of(b, "org_id") == org && is_none(member(b, "deleted_at"));
  });
}

// 64 lower-case hexadecimal characters: 32 bytes of the system's secure generator.
std::string fresh_secret() {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    // bounded(256) gives 0 to 255, so both halves stay within the 16 digits. Byte 167, for
    // example, is 10 and 7 and is written "a7".
    const auto byte = static_cast<unsigned>(QRandomGenerator::system()->bounded(256));
    out += hex[byte >> 4];
    out += hex[byte & 15];
  }
  return out;
}

// The secret key appears in the answer only when a caller passes one, as issue and rotation do;
// the list leaves it out. The first four fields are dereferenced without a check, so a stored row
// must carry them, while the three times fall back to null.
Json summary(MockDb& db, const Row& row, const std::optional<std::string>& secret = std::nullopt) {
  Json out = Json::object();
  for (const char* k : {"id", "name", "username", "branch_id"}) out.add(k, *member(row, k));
  // No deleted_at test is made here, unlike on issue, so this lookup does not itself drop the name
  // of a branch that was deleted later. Without a matching branch, branch_name is null.
  const Row* b = db.has_table("branches") ? db.table("branches").find(text_of(row, "branch_id").value_or("")) : nullptr;
  out.add("branch_name", b && text_of(*b, "name") ? Json(*text_of(*b, "name")) : Json());
  for (const char* k : {"created_at", "last_used_at", "revoked_at"}) {
    const Json* v = member(row, k);
    out.add(k, v ? *v : Json());
  }
  if (secret) out.add("secret", *secret);
  return out;
}

// Works byte by byte. The parameter is unsigned char because std::tolower is undefined for
// negative values, which the bytes of non-ASCII text can be when char is signed.
std::string lower(std::string t) {
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

// An absent, non-string or blank value gives an empty string, so callers need one test for all
// three. For "  Nile Metrics " the first kept index is 2 and the last is 13, which gives 13 - 2 +
// 1 = 12 characters.
std::string integrations_trimmed(const Json* v) {
  if (!v || !v->is_string()) return {};
  const std::string& s = v->text();
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A null last_used or revoked is stored as JSON null, which is how the handlers recognise a
// credential still in force.
Row integrations_seed_row(const char* key, size_t branch, const char* name, const char* username, const char* created,
             const char* last_used, const char* revoked) {
  Row row = Json::object();
  row.add("id", mock_uuid(std::string("integration-credential:") + key));
  row.add("org_id", SeedIds::cafe_org());
  row.add("branch_id", MockSeed::branch_id_of(seed_branches()[branch].key));
  row.add("name", name);
  row.add("username", username);
  row.add("created_at", created);
  row.add("last_used_at", last_used ? Json(last_used) : Json());
  row.add("revoked_at", revoked ? Json(revoked) : Json());
  return row;
}

// Covers the three states the page has to show: in use, issued but never used, and revoked. The
// indexes need at least four seeded branches.
std::vector<Row> seed_rows() {
  return {integrations_seed_row("bean-bi", 3, "Bean & Co. Zamalek BI", "bean-co-zamalek-bi-k7m2qa", "2026-08-28T07:00:00.000Z",
                   "2026-10-08T05:00:00.000Z", nullptr),
          integrations_seed_row("ridewise", 0, "Ridewise Insights", "ridewise-insights-p4x9tn", "2026-09-26T07:00:00.000Z", nullptr,
                   nullptr),
          integrations_seed_row("nilemetrics", 1, "Nile Metrics", "nile-metrics-h3v8wd", "2026-07-04T07:00:00.000Z",
                   "2026-08-11T07:00:00.000Z", "2026-08-17T07:00:00.000Z")};
}

// A credential of another organization gets the same answer as an unknown id. The returned
// reference points at the table's own row.
Row& credential_of(const MockRequest& r, const std::string& org) {
  Row* row = credentials(*r.db).find(r.param("id"));
  if (row == nullptr || text_of(*row, "org_id") != org) r.not_found("Credential not found");
  return *row;
}

}  // namespace

void register_integrations_mocks(MockServer& server, MockDb& db) {
  // The shift is worked out at registration and captured by value; the seed times pass through
  // moved_rows with it before they enter the table.
  seed_table_if_absent(db, "integration_credentials", [shift = demo_shift(db)] { return moved_rows(seed_rows(), shift); });

  server.on("GET", "/integrations/credentials", [](MockRequest& r) {
    r.require_cap("integrations.read");
    const std::string org = scope_org(r);
    std::vector<const Row*> rows;
    for (const Row& c : credentials(*r.db).view()) {
      if (text_of(c, "org_id") == org) rows.push_back(&c);
    }
    // Newest first. The times are text in one ISO layout, so comparing the text compares the
    // moments; a row without a time sorts last.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
    });
    Json list = Json::array();
    for (const Row* c : rows) list.push(summary(*r.db, *c));
    return MockResponse::ok(list);
  });

  server.on("POST", "/integrations/credentials", [](MockRequest& r) {
    r.require_platform();
    const std::string org = scope_org(r);
    const Json body = r.json();
    const std::string name = integrations_trimmed(member(body, "name"));
    if (name.empty()) r.bad_request("`name` is required");
    const std::string username = integrations_trimmed(member(body, "username"));
    // Counts characters, not bytes, so a name in a script with multi-byte letters gets the same 3
    // to 64 range.
    const size_t length = palvo::utf8::length(username);
    // The literal is split after the dash because a hexadecimal escape takes in all hex digits
    // that follow; joined up, the 64 would become part of the escape.
    if (length < 3 || length > 64) r.bad_request("`username` must be 3\xE2\x80\x93" "64 characters");
    const Row* branch = integrations_branch_of(*r.db, org, text_of(body, "branch_id").value_or(""));
    if (branch == nullptr) r.not_found("Branch not found");
    const std::string wanted = lower(username);
    // The search covers the whole table, so a username is taken across organizations and stays
    // taken after its credential is revoked. Case is ignored: "Nile-BI" collides with "nile-bi".
    if (credentials(*r.db).first_where([&](const Row& c) { return lower(text_of(c, "username").value_or("")) == wanted; })) {
      r.conflict("That username is already taken");
    }
    Row row = Json::object();
    row.add("id", r.db->new_id("integration_credentials"));
    row.add("org_id", org);
    row.add("branch_id", text_of(*branch, "id").value_or(""));
    row.add("name", name);
    row.add("username", username);
    row.add("created_at", r.db->now_iso());
    row.add("last_used_at", Json());
    row.add("revoked_at", Json());
    const Row& stored = credentials(*r.db).insert(row, false);
    return MockResponse::created(summary(*r.db, stored, fresh_secret()));
  });

  server.on("POST", "/integrations/credentials/{id}/rotate", [](MockRequest& r) {
    r.require_platform();
    const std::string org = scope_org(r);
    const Row& row = credential_of(r, org);
    // A revoked credential cannot be brought back by rotating it; it answers as if it did not
    // exist.
    if (!is_none(member(row, "revoked_at"))) r.not_found("Credential not found");
    // The row itself is not written, so id, username and times stay as they were.
    return MockResponse::ok(summary(*r.db, row, fresh_secret()));
  });

  server.on("DELETE", "/integrations/credentials/{id}", [](MockRequest& r) {
    r.require_platform();
    const std::string org = scope_org(r);
    const Row& row = credential_of(r, org);
    // Revoking again keeps the first revocation time and still answers with success. The row stays
    // in the table, so the list goes on showing it.
    if (is_none(member(row, "revoked_at"))) {
      Json patch = Json::object();
      patch.add("revoked_at", r.db->now_iso());
      credentials(*r.db).update(text_of(row, "id").value_or(""), patch);
    }
    return MockResponse::empty();
  });
}

}  // namespace palvo::app::mock

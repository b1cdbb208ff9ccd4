// Organisations: the platform's list, templates, provisioning and retirement,
// and an organisation's own changes.
#include "palvo/api/orgs_api.h"
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/brand_picture.h"
#include "palvo/utf8.h"

#include <QByteArray>

#include <set>

namespace palvo::app::mock {

namespace {
// One list serves both the PATCH and the provisioning checks, so a zone added here is accepted by
// both.
const std::vector<std::string>& time_zones() {
  static const std::vector<std::string> zones = {"Africa/Cairo", "Asia/Dubai",      "Asia/Kuwait",   "Asia/Qatar",
                                                 "Asia/Riyadh",  "Europe/Istanbul", "Europe/London", "UTC"};
  return zones;
}
// Exact, case-sensitive match: "UTC" is known, "utc" is not.
bool known_zone(const std::string& zone) {
  return std::find(time_zones().begin(), time_zones().end(), zone) != time_zones().end();
}

// Removes spaces, tabs and line breaks at both ends. For two blanks, "ab" and one blank, a is 2
// and the last kept index is 3, so the length is 3 - 2 + 1 = 2. Text made only of blanks returns
// early, because there is no first kept character to cut from.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

size_t code_points(const std::string& s) {
  return utf8::length(s);
}

// The row as an organisation record: without its retirement mark, and with the
// terms an older row never stored given their defaults.
Json public_row(const Row& row) {
  // Builds a separate object, so the defaults below appear in the reply and are not written back
  // to the stored row.
  Json out = Json::object();
  for (const auto& [k, v] : row.members()) {
    if (k != "deleted_at") out.add(k, v);
  }
  auto fill = [&](const char* key, Json value) {
    // A stored value wins, even when it is false or zero. A provisioned organisation stores
    // tax_inclusive as false, so the default of true does not touch it.
    if (is_none(out.find(key))) set_member(out, key, std::move(value));
  };
  fill("currency_code", "EGP");
  fill("custom_branding", false);
  fill("is_active", true);
  fill("require_table_for_orders", false);
  fill("service_charge_rate", 0.0);
  fill("service_charge_taxable", false);
  fill("social_links", Json::object());
  fill("tax_inclusive", true);
  fill("tax_rate", 0.14);
  fill("timezone", "Africa/Cairo");
  return out;
}

// Finds an organisation that has not been retired and returns the table's own row, not a copy. An
// unknown id and a retired one get the same answer. The dereference after the check relies on
// not_found not returning.
Row& live_org(const MockRequest& r, const std::string& id) {
  Row* row = r.db->table("orgs").find(id);
  if (!row || !is_none(member(*row, "deleted_at"))) r.not_found("Org not found");
  return *row;
}

// Looks for another row with this slug, skipping the one whose id is given, so that an
// organisation does not collide with itself. Retired rows are still compared: retirement only
// marks the row, so its slug stays taken.
bool slug_taken(MockDb& db, const std::string& slug, const std::string& except) {
  for (const Row& row : db.table("orgs").view()) {
    if (text_of(row, "id") != except && text_of(row, "slug") == slug) return true;
  }
  return false;
}

// Links must be full https addresses without blanks.
bool safe_link(const std::string& text) {
  // The unsigned type matters, since std::isspace must not be given a negative value, which a
  // plain char can hold for non-ASCII bytes.
  for (unsigned char c : text) {
    if (std::isspace(c)) return false;
  }
  if (!text.starts_with("https://")) return false;
  const std::string rest = text.substr(8);
  // The host ends at the first slash, question mark or hash. After the scheme, "b/@c" has host "b"
  // and passes, while "a@b/c" has host "a@b" and is refused.
  const size_t end = rest.find_first_of("/?#");
  const std::string host = rest.substr(0, end);
  return !host.empty() && host.find('@') == std::string::npos;
}

// Both ends are allowed: 0, 0.14 and 1 pass, 14 is refused. An absent or non-numeric value is not
// judged here.
void check_rate(const MockRequest& r, const Json& body, const char* key) {
  const Json* v = body.find(key);
  if (!v || !v->is_number()) return;
  const double x = v->as_double().value_or(0);
  if (x < 0 || x > 1) r.bad_request(std::string(key) + " is a fraction between 0 and 1, not a percentage — 0.14 means 14%");
}

// Starting rows for the org_templates table. Provisioning accepts a template by its key and lists
// the keys in its error message, so a template added here is offered there without further change.
std::vector<Row> templates() {
  auto make = [](const char* key, const char* en, const char* ar, std::vector<const char*> roles) {
    Json t = Json::object();
    t.add("key", key);
    t.add("name_ar", ar);
    t.add("name_en", en);
    Json list = Json::array();
    for (const char* role : roles) list.push(role);
    t.add("roles", std::move(list));
    t.add("version", 1);
    return t;
  };
  return {make("cafe", "Café", "مقهى", {"org_admin", "branch_manager", "teller", "kitchen"}),
          make("restaurant", "Restaurant", "مطعم", {"org_admin", "branch_manager", "teller", "waiter", "kitchen"})};
}
}  // namespace

// Returns the first problem as a sentence for the user, or nullopt when there is none. The order
// of the checks decides which message is shown when several rules are broken.
std::optional<std::string> slug_problem(const std::string& raw) {
  static const std::set<std::string> reserved = {
      "api",  "demo", "demo-api", "get", "legal", "loyalty", "order", "reservations", "sentry",     "www",
      "autoconfig", "autodiscover", "mail", "smtp", "imap", "pop", "mx", "ns", "ns1", "ns2", "ftp", "postmaster",
      "hostmaster", "webmaster", "abuse", "noreply", "no-reply", "palvo", "palvopos"};
  const std::string slug = trim(raw);
  if (slug.empty()) return "That short name cannot be empty.";
  // Measured in code points, so two accented letters count as two although they take four bytes in
  // UTF-8. The limit below counts bytes, which is the same thing for the ASCII characters the loop
  // lets through.
  if (code_points(slug) < 3) return "That short name has to be at least three characters.";
  if (slug.size() > 63) return "That short name is too long for a web address.";
  // Cleared by the first character that is not a digit, and a hyphen is enough: "2024" is refused
  // below, "20-24" is not.
  bool digits_only = true;
  for (char c : slug) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return "That short name may only use lowercase letters, numbers and hyphens.";
    if (!(c >= '0' && c <= '9')) digits_only = false;
  }
  if (slug.front() == '-' || slug.back() == '-') return "That short name cannot start or end with a hyphen.";
  // This prefix marks an encoded international name in DNS.
  if (slug.starts_with("xn--")) return "That short name cannot start with \"xn--\".";
  if (digits_only) return "That short name cannot be only numbers.";
  // Only the whole name is compared, so "order" is reserved but "orders" is free.
  if (reserved.count(slug)) return "That short name is reserved.";
  return std::nullopt;
}

void register_orgs_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);
  // An existing table is kept, so registering again does not insert the templates twice.
  if (!db.has_table("org_templates")) db.table("org_templates").insert_all(templates());

  // The list of organisations is the platform's alone (the program reads it
  // only for platform staff); a business's own people read their own by id.
  server.on("GET", "/orgs", [](MockRequest& r) {
    r.require_platform();
    Json list = Json::array();
    for (Row* row : r.db->table("orgs").query({}, std::string("name"))) {
      // Retired organisations are still in the table and have to be skipped here.
      if (!is_none(member(*row, "deleted_at"))) continue;
      list.push(public_row(*row));
    }
    return MockResponse::ok(list);
  });

  server.on("GET", "/orgs/templates", [](MockRequest& r) {
    r.require_platform();
    Json list = Json::array();
    for (const Row& row : r.db->table("org_templates").view()) list.push(row);
    return MockResponse::ok(list);
  });

  server.on("DELETE", "/orgs/{id}", [](MockRequest& r) {
    r.require_platform();
    // Fetching through live_org means that retiring the same organisation a second time is
    // answered as not found and keeps the first deletion time.
    Row& row = live_org(r, r.param("id"));
    Json patch = Json::object();
    // Retirement is a mark on the row, not a removal. live_org and the list test deleted_at;
    // public_row keeps it out of replies.
    patch.add("deleted_at", r.db->now_iso());
    patch.add("is_active", false);
    r.db->table("orgs").update(text_of(row, "id").value_or(""), patch);
    return MockResponse::empty();
  });

  server.on("PATCH", "/orgs/{id}", [](MockRequest& r) {
    const std::string id = r.param("id");
    // Two ways in: the open onboarding of the organisation itself, or else the ordinary check. It
    // runs before the row is looked up and before any field is examined.
    if (!onboarding_identity_patch(r, id)) MockServer::require_org_patch(r, id);
    Row& row = live_org(r, id);
    const Json body = r.json();
    // The slug is checked only when it changes, so a form that sends back the current slug is not
    // refused because of it.
    if (const Json* slug = body.find("slug"); slug && slug->is_string() && text_of(row, "slug") != slug->text()) {
      if (const auto problem = slug_problem(slug->text())) r.bad_request(*problem);
      if (slug_taken(*r.db, slug->text(), id)) r.conflict("Slug '" + slug->text() + "' is already taken");
    }
    check_rate(r, body, "tax_rate");
    check_rate(r, body, "service_charge_rate");
    const Json* zone = body.find("timezone");
    // An empty zone is neither an error nor a change; the same test further down leaves it out of
    // the patch.
    if (zone && zone->is_string() && !zone->text().empty() && !known_zone(zone->text())) {
      r.bad_request("Unknown timezone '" + zone->text() + "'");
    }
    // Tells links that were not sent from links sent empty. No value leaves the stored links
    // alone; an empty object goes into the patch as an empty set.
    std::optional<Json> links;
    if (const Json* sent = body.find("social_links"); sent && !sent->is_null()) {
      if (!sent->is_object()) r.bad_request("Social links should be a set of named links");
      static const std::set<std::string> names = {"instagram", "facebook", "tiktok",  "x",
                                                  "youtube",   "whatsapp", "talabat", "website"};
      Json kept = Json::object();
      for (const auto& [name, value] : sent->members()) {
        // An unknown name is refused even if its value is blank, because this test comes before
        // blank values are dropped.
        if (!names.count(name)) r.bad_request("\"" + name + "\" is not somewhere we can link to");
        const std::string link = value.is_string() ? trim(value.text()) : std::string();
        // A blank or non-text value drops that link: sending a blank "x" beside a filled "website"
        // keeps only "website".
        if (link.empty()) continue;
        if (!safe_link(link)) r.bad_request("The " + name + " link has to be a full https:// address");
        kept.add(name, link);
      }
      links = std::move(kept);
    }
    Json patch = Json::object();
    for (const char* key : {"name", "slug", "currency_code", "tax_rate", "receipt_footer", "is_active", "tax_inclusive",
                            "service_charge_rate", "service_charge_taxable", "require_table_for_orders"}) {
      // Null means no change for these fields.
      if (const Json* v = body.find(key); v && !v->is_null()) patch.add(key, *v);
    }
    if (zone && zone->is_string() && !zone->text().empty()) patch.add("timezone", *zone);
    if (links) patch.add("social_links", *links);
    // These two accept null as a value, so sending null clears them, while leaving the key out
    // changes nothing.
    for (const char* key : {"logo_url", "max_warehouses"}) {
      if (const Json* v = body.find(key)) patch.add(key, *v);
    }
    return MockResponse::ok(public_row(r.db->table("orgs").update(id, patch)));
  });

  server.on("PUT", "/orgs/{id}/logo", [](MockRequest& r) {
    r.require_cap("org.settings.edit");
    const std::string id = r.param("id");
    // Platform staff may set the logo of any organisation; everyone else only that of their own.
    if (r.persona != Persona::platform && r.org_id() != id) {
      r.fail(MockResponse::forbidden("You can only change your own organisation's logo"));
    }
    // Called for its check alone: an unknown or retired organisation stops here, before the upload
    // is read.
    live_org(r, id);
    const ApiFilePart* file = r.file("logo");
    if (file == nullptr) r.bad_request("No logo file received in field 'logo'");
    // The stored type is what the bytes are, not what the sender called them,
    // so a logo address never carries a type the picture does not have.
    const auto type = brand_picture_type(file->bytes);
    if (!type) r.bad_request("The file is not a PNG, JPEG, WebP, GIF or SVG picture");
    Json patch = Json::object();
    // The picture is stored inside the address itself as a data URL, so no separate file has to be
    // served. The bytes pass through a QByteArray, which keeps zero bytes, before being encoded.
    patch.add("logo_url", "data:" + *type + ";base64," + QByteArray::fromStdString(file->bytes).toBase64().toStdString());
    Json out = public_row(r.db->table("orgs").update(id, patch));
    // The job id and status go on the reply only, after the update, so the organisation's row does
    // not carry them.
    set_member(out, "asset_job_id", r.db->new_id("asset_jobs"));
    set_member(out, "status", "processing");
    return MockResponse::ok(out);
  });

  // Creates an organisation, its first branch and its owner in one call. All checks come before
  // the first insert, so a refused request leaves no partial organisation behind; a new check
  // belongs above the inserts.
  server.on("POST", "/orgs/provision", [](MockRequest& r) {
    r.require_platform();
    const auto body = r.body_as(api::ProvisionOrgRequest::from_json);
    const std::string name = trim(body.name);
    if (name.empty()) r.bad_request("name is required");
    if (const auto problem = slug_problem(body.slug)) r.bad_request(*problem);
    std::string keys;
    bool known_template = false;
    // One pass both looks for the requested template and collects the keys for the message, which
    // reads "cafe, restaurant" with the two starting templates.
    for (const Row& t : r.db->table("org_templates").view()) {
      const auto key = text_of(t, "key").value_or("");
      keys += (keys.empty() ? "" : ", ") + key;
      if (key == body.template_) known_template = true;
    }
    if (!known_template) r.bad_request("template must be one of: " + keys);
    // An omitted rate is stored as 0, so the 0.14 that public_row gives to rows without a rate
    // does not apply here.
    const double tax = body.tax_rate.value_or(0);
    if (tax < 0 || tax > 1) r.bad_request("tax_rate is a fraction between 0 and 1, not a percentage — 0.14 means 14%");
    const std::string zone = body.timezone && !body.timezone->empty() ? *body.timezone : std::string("Africa/Cairo");
    if (!known_zone(zone)) r.bad_request("Unknown timezone '" + zone + "'");
    const std::string branch_name = trim(body.branch.name);
    if (branch_name.empty()) r.bad_request("branch.name is required");
    std::string email = trim(body.owner.email);
    // Lowercased for the comparison with existing users and also stored that way. The cast keeps
    // std::tolower from receiving a negative value.
    for (auto& c : email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (trim(body.owner.name).empty() || email.find('@') == std::string::npos) {
      r.bad_request("owner.name and a valid owner.email are required");
    }
    if (code_points(body.owner.password) < 8) r.bad_request("owner.password must be at least 8 characters");
    if (body.owner.pin) {
      const auto& pin = *body.owner.pin;
      // Handled as text, so leading zeros count: "012345" is accepted, "12345" is not.
      if (pin.size() != 6 || pin.find_first_not_of("0123456789") != std::string::npos) {
        r.bad_request("A new PIN must be 6 digits");
      }
    }
    if (slug_taken(*r.db, body.slug, "")) r.conflict("Slug '" + body.slug + "' is already taken");
    for (const Row& u : r.db->table("users").view()) {
      // A deleted user's address may be used again, unlike the slug of a retired organisation.
      if (!is_none(member(u, "deleted_at"))) continue;
      std::string e = text_of(u, "email").value_or("");
      for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!e.empty() && e == email) r.conflict("Email already in use");
    }

    // This id ties the three rows together: the branch and the owner both carry it as org_id,
    // which is how onboarding_status finds them. The branch step is therefore done, with a count
    // of 1, right after provisioning.
    const std::string org_id = r.db->new_id("orgs");
    Json org = Json::object();
    org.add("id", org_id);
    org.add("name", name);
    org.add("slug", body.slug);
    org.add("currency_code", body.currency_code.value_or("EGP"));
    org.add("tax_rate", tax);
    org.add("tax_inclusive", false);
    org.add("service_charge_rate", 0.0);
    org.add("service_charge_taxable", true);
    org.add("require_table_for_orders", false);
    org.add("social_links", Json::object());
    org.add("timezone", zone);
    org.add("is_active", true);
    org.add("custom_branding", false);
    r.db->table("orgs").insert(org);

    const std::string branch_id = r.db->new_id("branches");
    Json branch = Json::object();
    branch.add("id", branch_id);
    branch.add("org_id", org_id);
    branch.add("name", branch_name);
    branch.add("kind", "branch");
    // Blank contact details are left out of the row altogether instead of being stored as empty
    // text.
    if (body.branch.address && !trim(*body.branch.address).empty()) branch.add("address", trim(*body.branch.address));
    if (body.branch.phone && !trim(*body.branch.phone).empty()) branch.add("phone", trim(*body.branch.phone));
    // The branch starts with the zone chosen for the organisation, including the Cairo fallback.
    branch.add("timezone", zone);
    branch.add("old_bill_hours", 4);
    branch.add("is_active", true);
    r.db->table("branches").insert(branch);

    const std::string owner_id = r.db->new_id("users");
    Json owner = Json::object();
    owner.add("email", email);
    owner.add("id", owner_id);
    owner.add("is_active", true);
    owner.add("name", trim(body.owner.name));
    owner.add("org_id", org_id);
    owner.add("role", "org_admin");
    r.db->table("users").insert(owner);

    Json out = Json::object();
    out.add("branch_id", branch_id);
    out.add("org", org);
    out.add("owner_id", owner_id);
    out.add("template", body.template_);
    return MockResponse::created(out);
  });
}

}  // namespace palvo::app::mock

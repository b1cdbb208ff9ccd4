// The brand routes of the demo: the logo and the card picture uploads, stored
// inline in the organisation row as data URLs, and the organisation patch
// (name, receipt footer, social links, logo removal). All three only as
// fallbacks: the administration area's own handlers win when present.
#include "palvo/app/settings/setup_mocks.h"
#include "palvo/app/settings/settings_rules.h"

#include <QByteArray>

namespace palvo::app::mock {

namespace {

Row& brand_live(MockRequest& r, const std::string& id) {
  Row* row = r.db->table("orgs").find(id);
  if (row == nullptr) throw MockHttpError(MockResponse::not_found("Org not found"));
  return *row;
}

MockResponse upload(MockRequest& r, const char* field, const char* target, const char* wrong_org,
                    const char* missing) {
  r.require_cap("org.settings.edit");
  const std::string id = r.param("id");
  if (r.persona != Persona::platform && r.org_id() != id) throw MockHttpError(MockResponse::forbidden(wrong_org));
  brand_live(r, id);
  const ApiFilePart* file = r.file(field);
  if (file == nullptr) throw MockHttpError(MockResponse::bad_request(missing));
  // A picture is what its bytes say, whatever its name or claimed type.
  const auto type = settings::picture_type(file->bytes);
  if (!type) throw MockHttpError(MockResponse::bad_request("The file is not a PNG, JPEG, WebP, GIF or SVG picture"));
  const QByteArray bytes = QByteArray::fromStdString(file->bytes).toBase64();
  Json patch = Json::object();
  patch.add(target, "data:" + *type + ";base64," + bytes.toStdString());
  Row answer = r.db->table("orgs").update(id, patch);
  set_member(answer, "asset_job_id", r.db->new_id("asset_jobs"));
  set_member(answer, "status", "processing");
  return MockResponse::ok(answer);
}

// The social links of a patch, checked and cleaned: known platforms only,
// https addresses only, blank values dropped.
Json clean_socials(const Json& links) {
  if (!links.is_object()) throw MockHttpError(MockResponse::bad_request("Social links should be a set of named links"));
  Json out = Json::object();
  for (const auto& [key, value] : links.members()) {
    bool known = false;
    for (const auto& p : settings::social_platforms()) known = known || key == p.key;
    if (!known) throw MockHttpError(MockResponse::bad_request("\"" + key + "\" is not somewhere we can link to"));
    const std::string text = value.is_string() ? value.text() : std::string();
    if (!settings::social_link_valid(text)) {
      throw MockHttpError(MockResponse::bad_request("The " + key + " link has to be a full https:// address"));
    }
    std::string trimmed = text;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.erase(0, 1);
    if (!trimmed.empty()) out.add(key, trimmed);
  }
  return out;
}

}  // namespace

void register_brand_appearance_mocks(MockServer& server, MockDb&) {
  on_if_absent(server, "PUT", "/orgs/{id}/logo", [](MockRequest& r) {
    return upload(r, "logo", "logo_url", "You can only change your own organisation's logo",
                  "No logo file received in field 'logo'");
  });
  on_if_absent(server, "PUT", "/orgs/{id}/card-image", [](MockRequest& r) {
    return upload(r, "image", "brand_card_image", "You can only change your own organisation's card image",
                  "No file received in field 'image'");
  });
  on_if_absent(server, "PATCH", "/orgs/{id}", [](MockRequest& r) {
    const std::string id = r.param("id");
    MockServer::require_org_patch(r, id);
    brand_live(r, id);
    const Json body = r.json();
    Json patch = Json::object();
    if (const Json* links = body.find("social_links"); links != nullptr && !links->is_null()) {
      patch.add("social_links", clean_socials(*links));
    }
    for (const char* key : {"name", "receipt_footer"}) {
      if (const Json* v = body.find(key); v != nullptr && !v->is_null()) patch.add(key, *v);
    }
    if (const Json* logo = body.find("logo_url")) patch.add("logo_url", *logo);
    return MockResponse::ok(r.db->table("orgs").update(id, patch));
  });
}

}  // namespace palvo::app::mock

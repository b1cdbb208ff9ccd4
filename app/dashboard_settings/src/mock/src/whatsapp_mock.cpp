// The messaging gateway of the demo: one state row and the status, pair,
// unlink and pause routes, all for the platform persona only. Nothing in the
// demo completes a scan, so a pairing waits until it is unlinked.
#include "palvo/api/whatsapp_api.h"
#include "palvo/app/settings/qr_png.h"
#include "palvo/app/settings/setup_mocks.h"

namespace palvo::app::mock {

namespace {

// The one pairing text every pairing shows: a reference and three key fields.
constexpr const char* kPairingText =
    "2@Pv7kQm3xLr9sTb2nWc8dYf4,Qm9xT2vLk7bR4nWc8dYf,Zk3pHs8wNq2vXc6bMt9rLd4y,Ht5kWq8nPz3xRc7vLm2bYs6d";

// The row is created on first use, so registration seeds nothing and every helper can dereference
// find("default") after calling this. It starts out connected, logged in and not paused.
MockTable& gateway(MockDb& db) {
  MockTable& table = db.table("whatsapp_gateway");
  if (table.find("default") == nullptr) {
    Row row = Json::object();
    row.add("id", "default");
    row.add("configured", true);
    row.add("reachable", true);
    row.add("connected", true);
    row.add("logged_in", true);
    row.add("has_qr", false);
    row.add("paused", false);
    row.add("paused_at", Json());
    row.add("session", "main");
    table.insert(row, false);
  }
  return table;
}

// A missing key or a value that is not a boolean reads as off.
bool on(const Row& row, const char* key) {
  const Json* v = row.find(key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

void set(MockDb& db, const Json& patch) {
  gateway(db).update("default", patch);
}

// The stored flags are masked, not copied: a gateway that is not configured is also shown as
// unreachable, and an unreachable one as not connected, not logged in and without a code. A row
// with connected true and reachable false thus reports connected false. The pause is shown as
// stored.
MockResponse status(MockDb& db) {
  const Row& row = *gateway(db).find("default");
  const bool reachable = on(row, "configured") && on(row, "reachable");
  const bool has_qr = reachable && on(row, "has_qr");
  Json out = Json::object();
  out.add("configured", on(row, "configured"));
  out.add("reachable", reachable);
  out.add("session", text_of(row, "session").value_or("main"));
  out.add("connected", reachable && on(row, "connected"));
  out.add("logged_in", reachable && on(row, "logged_in"));
  out.add("has_qr", has_qr);
  out.add("qr_image", has_qr ? Json(qr_png_data_url(kPairingText)) : Json());
  out.add("paused", on(row, "paused"));
  const Json* at = row.find("paused_at");
  out.add("paused_at", at != nullptr ? *at : Json());
  return MockResponse::ok(out);
}

// Configuration is tested first, so a gateway failing both tests is reported as not configured.
void require_gateway(MockDb& db) {
  const Row& row = *gateway(db).find("default");
  if (!on(row, "configured")) {
    throw MockHttpError(MockResponse::error(
        503, "Service unavailable: WhatsApp gateway is not configured (WHATSAPP_SERVICE_URL unset)"));
  }
  if (!on(row, "reachable")) {
    throw MockHttpError(MockResponse::error(503, "Service unavailable: WhatsApp gateway is unreachable"));
  }
}

}  // namespace

void register_whatsapp_mocks(MockServer& server, MockDb&) {
  server.on("GET", "/whatsapp/status", [](MockRequest& r) {
    r.require_platform();
    return status(*r.db);
  });
  server.on("POST", "/whatsapp/pair", [](MockRequest& r) {
    r.require_platform();
    require_gateway(*r.db);
    // Pairing a gateway that is already logged in changes nothing and just returns its status.
    // Otherwise logged_in stays false while the code is shown, and asking again leaves the same
    // state.
    if (!on(*gateway(*r.db).find("default"), "logged_in")) {
      Json patch = Json::object();
      patch.add("has_qr", true);
      patch.add("connected", true);
      set(*r.db, patch);
    }
    return status(*r.db);
  });
  server.on("POST", "/whatsapp/logout", [](MockRequest& r) {
    r.require_platform();
    require_gateway(*r.db);
    // has_qr is cleared too, so this also ends a pairing that is still waiting.
    Json patch = Json::object();
    patch.add("logged_in", false);
    patch.add("connected", false);
    patch.add("has_qr", false);
    set(*r.db, patch);
    return status(*r.db);
  });
  server.on("POST", "/whatsapp/pause", [](MockRequest& r) {
    r.require_platform();
    // There is no require_gateway call here, so pausing works even while the gateway is
    // unreachable or not configured.
    const api::PauseInput input = r.body_as([](const Json& j) { return api::PauseInput::from_json(j); });
    Json patch = Json::object();
    patch.add("paused", input.paused);
    // Pausing again stamps a new time, and resuming sets the time back to null.
    patch.add("paused_at", input.paused ? Json(r.db->now_iso()) : Json());
    set(*r.db, patch);
    return status(*r.db);
  });
}

}  // namespace palvo::app::mock

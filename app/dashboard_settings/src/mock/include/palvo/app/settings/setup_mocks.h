#pragma once
// The settings area's demo backend: the registrar the demo service calls, the
// settings seed, and the two registration rules that let this area share one
// demo server and database with the others (a table is seeded only when
// nobody made it; a route that belongs to another area is installed only as a
// fallback while nobody holds it).

#include "palvo/api/bookings_api.h"
#include "palvo/api/delivery_api.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/api/qr_api.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/mock_server.h"

#include <functional>
#include <string>
#include <vector>

namespace palvo::app::mock {

void register_setup_mocks(MockServer& server, MockDb& db);

// Seeds `table` from `rows` at its first use, only when the database has no table of that name yet.
void seed_table_if_absent(MockDb& db, const std::string& table, std::function<std::vector<Row>()> rows);
// Registers the route only when no route holds the method (any case) and the template already.
void on_if_absent(MockServer& server, const std::string& method, const std::string& tmpl, MockHandler handler);

namespace SetupSeed {
// The organisation's loyalty programme and the fourth branch's own programme.
const std::vector<api::LoyaltySettings>& loyalty_settings();
// One row per branch of the first demo organisation.
const std::vector<api::BranchDeliverySettings>& delivery_settings();
// The booking rules of each branch of the first demo organisation: the first
// three take bookings.
const std::vector<api::BookingSettings>& booking_settings();
void load_into(MockDb& db);
// The fixed id of the seeded page's own catering link.
std::string links_catering_id();
// A link the public page may store: "https://", something after it, no whitespace.
bool brand_safe_link(const std::string& text);
// The four modules of the links page (order, menu, rewards, book) with whether each is offered.
std::vector<Json> links_modules(MockDb& db, const std::string& org);
}  // namespace SetupSeed

namespace PmSeed {
// The id of the demo's payment method of that identifier ("cash", "instapay").
std::string method_id(const std::string& key);
// The id of the demo device with that code in the branch of that seed key.
std::string device_id(const std::string& branch_key, const std::string& code);
// The methods of the first demo organisation: the tills' own six, then two it added.
std::vector<Row> methods();
}  // namespace PmSeed

namespace KitchenSeed {
// The id of the demo station of that key ("bar") in the branch of that seed key.
std::string station_id(const std::string& branch_key, const std::string& station_key);
}  // namespace KitchenSeed
// The branch's routing mode in effect: its stored mode, else "kds" while it
// has an active station, else "till".
std::string kitchen_effective_mode(MockDb& db, const std::string& branch_id);

// The feature registrars, in the order register_setup_mocks runs them.
void register_brand_appearance_mocks(MockServer& server, MockDb& db);
void register_qr_mocks(MockServer& server, MockDb& db);
void register_links_mocks(MockServer& server, MockDb& db);
void register_whatsapp_mocks(MockServer& server, MockDb& db);
void register_payment_methods_mocks(MockServer& server, MockDb& db);
void register_kitchen_mocks(MockServer& server, MockDb& db);
// Delivery settings, zones, and the discounts the channels may use when no offers demo serves them.
void register_delivery_mocks(MockServer& server, MockDb& db);
// The organisation's combo margin and channels, and the branches' own channel switches.
void register_combo_settings_mocks(MockServer& server, MockDb& db);
// A branch's booking rules, only where no bookings demo serves them.
void register_booking_settings_mocks(MockServer& server, MockDb& db);
// The analytics API credentials: listed, issued, rotated and revoked.
void register_integrations_mocks(MockServer& server, MockDb& db);
// The staff pool's organisation settings and its branch overrides.
void register_staff_pool_settings_mocks(MockServer& server, MockDb& db);
void register_loyalty_settings_mocks(MockServer& server, MockDb& db);
void register_loyalty_members_mocks(MockServer& server, MockDb& db);
void register_loyalty_rewards_mocks(MockServer& server, MockDb& db);
void register_loyalty_earning_mocks(MockServer& server, MockDb& db);
void register_loyalty_analytics_mocks(MockServer& server, MockDb& db);
// The loyalty sign-up codes, the birthday message preview and the wallet pass checks.
void register_loyalty_extras_mocks(MockServer& server, MockDb& db);

// A six-character short code that depends on the key alone.
std::string mock_short_code(const std::string& key);
// A QR answer whose picture encodes the short link of the key.
api::QrResponse mock_qr_response(const std::string& key, const std::string& kind, const std::string& long_url);

}  // namespace palvo::app::mock

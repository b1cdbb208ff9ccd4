/*
 * Sets up the demo's settings area: it puts the seed tables into the mock database and then
 * registers the handler groups on the mock server. The seed lists are built on first use and kept
 * as shared constants, and load_into turns them into table rows. Two helpers add a table or a
 * route only where none exists, so whatever was set up earlier wins. Seeding runs before the
 * groups are registered.
 */
#include "palvo/app/settings/setup_mocks.h"

#include "palvo/app/mock/loyalty_seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {

// An existing table is left as it is: nothing is merged into it, and the row function is dropped
// without being called here.
void seed_table_if_absent(MockDb& db, const std::string& table, std::function<std::vector<Row>()> rows) {
  if (db.has_table(table)) return;
  db.lazy_table(table, std::move(rows));
}

// The method is put in upper case before both the check and the registration, so "get" and "GET"
// count as the same route.
void on_if_absent(MockServer& server, const std::string& method, const std::string& tmpl, MockHandler handler) {
  std::string upper = method;
  // The parameter is unsigned char because std::toupper is undefined for negative values other
  // than EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (server.handles(upper, tmpl)) return;
  server.on(upper, tmpl, std::move(handler));
}

namespace SetupSeed {

// Parses the shared loyalty rows into typed settings once; the static list keeps the returned
// reference valid for later callers.
const std::vector<api::LoyaltySettings>& loyalty_settings() {
  static const std::vector<api::LoyaltySettings> list = [] {
    std::vector<api::LoyaltySettings> out;
    for (const Row& row : loyalty_programme_rows()) out.push_back(api::LoyaltySettings::from_json(row));
    return out;
  }();
  return list;
}

// Gives each cafe branch the same values, differing only in branch_id. The designated initialisers
// must follow the order in which the struct declares its members.
const std::vector<api::BranchDeliverySettings>& delivery_settings() {
  static const std::vector<api::BranchDeliverySettings> list = [] {
    std::vector<api::BranchDeliverySettings> out;
    for (const auto& b : SeedIds::cafe_branches()) {
      out.push_back({.branch_id = b,
                     .in_mall_close_time = "23:00",
                     .in_mall_enabled = true,
                     .in_mall_fee = 1000,
                     .in_mall_open_time = "09:00",
                     .in_mall_override = "auto",
                     .in_mall_require_location = false,
                     .max_road_distance_meters = 6000,
                     .otp_required = false,
                     .outside_enabled = true,
                     .outside_override = "auto",
                     .pickup_enabled = true,
                     .pickup_fee = 0,
                     .pickup_override = "auto",
                     .prep_time_minutes = 20,
                     .umbrella_enabled = false,
                     .umbrella_fee = 1500,
                     .umbrella_override = "auto"});
    }
    return out;
  }();
  return list;
}

const std::vector<api::BookingSettings>& booking_settings() {
  static const std::vector<api::BookingSettings> list = [] {
    std::vector<api::HoursEntry> hours;
    for (int64_t dow = 0; dow < 7; ++dow) {
      // Friday runs past midnight.
      hours.push_back(dow == 5 ? api::HoursEntry{.close = "01:00", .dow = dow, .open = "13:00"}
                               : api::HoursEntry{.close = "23:00", .dow = dow, .open = "09:00"});
    }
    struct Branch {
      bool enabled;
      bool require_otp;
      int64_t slot_minutes;
      std::optional<int64_t> auto_no_show_minutes;
      std::optional<int64_t> reminder_lead_minutes;
      std::optional<int64_t> max_covers_per_slot;
      std::vector<std::string> blackout_dates;
    };
    // Matched by position with cafe_branches(), so that list needs at least four entries, and
    // reordering it moves these settings to other branches. The fourth entry has bookings off, the
    // case in which the branch's booking QR route answers with a conflict. An entry of
    // std::nullopt leaves that setting without a value.
    const Branch branches[] = {{true, true, 30, 40, 240, 32, {"2026-10-31"}},
                               {true, false, 30, std::nullopt, 240, std::nullopt, {}},
                               {true, false, 15, 40, std::nullopt, std::nullopt, {}},
                               {false, false, 30, 40, 240, std::nullopt, {}}};
    std::vector<api::BookingSettings> out;
    for (size_t i = 0; i < std::size(branches); ++i) {
      const Branch& b = branches[i];
      out.push_back(api::BookingSettings{.auto_no_show_minutes = b.auto_no_show_minutes,
                                         .blackout_dates = b.blackout_dates,
                                         .branch_id = SeedIds::cafe_branches()[i],
                                         .default_duration_minutes = 90,
                                         .enabled = b.enabled,
                                         .hold_minutes = 30,
                                         .horizon_days = 30,
                                         .hours = hours,
                                         .lead_time_minutes = 60,
                                         .max_covers_per_slot = b.max_covers_per_slot,
                                         .max_party = 8,
                                         .min_party = 1,
                                         .reminder_lead_minutes = b.reminder_lead_minutes,
                                         .require_otp = b.require_otp,
                                         .slot_minutes = b.slot_minutes});
    }
    return out;
  }();
  return list;
}

// Can be called again without harm to edited rows, as a table that is already there is skipped.
void load_into(MockDb& db) {
  seed_table_if_absent(db, "delivery_settings", [] {
    std::vector<Row> rows;
    for (const auto& s : delivery_settings()) {
      Row row = s.to_json();
      // The branch id doubles as the row id, so a lookup by id with the branch's id finds its
      // delivery settings.
      set_member(row, "id", s.branch_id);
      rows.push_back(std::move(row));
    }
    return rows;
  });
  // Rows carry no id: the branch finds its row.
  seed_table_if_absent(db, "booking_settings", [] {
    std::vector<Row> rows;
    for (const auto& s : booking_settings()) rows.push_back(s.to_json());
    return rows;
  });
  // The same rows as the customers' demo makes when it comes first.
  seed_table_if_absent(db, "loyalty_settings", [] { return loyalty_programme_rows(); });
}

}  // namespace SetupSeed

// Call once per server, after other parts have added the tables and routes that should take
// precedence. The order of the groups counts too: a route that register_qr_mocks adds through
// on_if_absent gives way to the same route from a group called before it.
void register_setup_mocks(MockServer& server, MockDb& db) {
  SetupSeed::load_into(db);
  register_brand_appearance_mocks(server, db);
  register_links_mocks(server, db);
  register_delivery_mocks(server, db);
  register_booking_settings_mocks(server, db);
  register_loyalty_settings_mocks(server, db);
  register_loyalty_rewards_mocks(server, db);
  register_loyalty_earning_mocks(server, db);
  register_loyalty_members_mocks(server, db);
  register_loyalty_analytics_mocks(server, db);
  register_loyalty_extras_mocks(server, db);
  register_qr_mocks(server, db);
  register_combo_settings_mocks(server, db);
  register_payment_methods_mocks(server, db);
  register_staff_pool_settings_mocks(server, db);
  register_kitchen_mocks(server, db);
  register_integrations_mocks(server, db);
  register_whatsapp_mocks(server, db);
}

}  // namespace palvo::app::mock

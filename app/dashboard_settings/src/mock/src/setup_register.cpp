#include "palvo/app/settings/setup_mocks.h"

#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {

void seed_table_if_absent(MockDb& db, const std::string& table, std::function<std::vector<Row>()> rows) {
  if (db.has_table(table)) return;
  db.lazy_table(table, std::move(rows));
}

void on_if_absent(MockServer& server, const std::string& method, const std::string& tmpl, MockHandler handler) {
  std::string upper = method;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (server.handles(upper, tmpl)) return;
  server.on(upper, tmpl, std::move(handler));
}

namespace SetupSeed {

const std::vector<api::LoyaltySettings>& loyalty_settings() {
  static const std::vector<api::LoyaltySettings> list = [] {
    const auto& branches = SeedIds::cafe_branches();
    api::LoyaltySettings org{.allow_negative_balance = false,
                             .balance_cap_enabled = false,
                             .birthday_enabled = true,
                             .birthday_message = "Happy birthday, {name}! A treat is waiting for you.",
                             .birthday_message_ar = "عيد ميلاد سعيد يا {name}! هديتك في انتظارك.",
                             .birthday_reward_amount = 1,
                             .default_reward_cost = 5,
                             .earn_include_tax = false,
                             .earn_on_discounted = true,
                             .earn_piastres_per_point = 1000,
                             .enabled = true,
                             .max_rewards_per_order = 1,
                             .mode = "visits",
                             .org_id = SeedIds::cafe_org(),
                             .program_name = "Bean Club",
                             .program_name_ar = "نادي البن",
                             .require_otp = false,
                             .reward_any_item = false,
                             .stamp_per_line_item = false,
                             .terms = "One stamp per paid order. Rewards cannot be exchanged for cash.",
                             .terms_ar = "ختم واحد لكل طلب مدفوع. لا تستبدل المكافآت نقدًا.",
                             .winback_enabled = false};
    api::LoyaltySettings branch = org;
    branch.branch_id = branches.size() > 3 ? branches[3] : branches.back();
    branch.default_reward_cost = 8;
    branch.program_name = "Bean Club Plus";
    branch.program_name_ar = "نادي البن بلس";
    return std::vector<api::LoyaltySettings>{org, branch};
  }();
  return list;
}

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

void load_into(MockDb& db) {
  seed_table_if_absent(db, "delivery_settings", [] {
    std::vector<Row> rows;
    for (const auto& s : delivery_settings()) {
      Row row = s.to_json();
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
  seed_table_if_absent(db, "loyalty_settings", [] {
    std::vector<Row> rows;
    for (const auto& s : loyalty_settings()) {
      Row row = s.to_json();
      set_member(row, "id", s.branch_id.value_or(s.org_id));
      rows.push_back(std::move(row));
    }
    return rows;
  });
}

}  // namespace SetupSeed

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

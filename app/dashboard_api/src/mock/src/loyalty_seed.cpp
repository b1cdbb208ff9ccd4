#include "palvo/app/mock/loyalty_seed.h"

#include "palvo/app/mock/seed_ids.h"

namespace palvo::app::mock {

std::vector<Row> loyalty_programme_rows() {
  std::vector<Row> out;
  for (const bool zamalek : {false, true}) {
    Row r = Json::object();
    r.add("org_id", SeedIds::cafe_org());
    if (zamalek) r.add("branch_id", SeedIds::zamalek());
    r.add("enabled", true);
    r.add("mode", "visits");
    r.add("default_reward_cost", zamalek ? 5 : 6);
    r.add("effective_balance_cap", zamalek ? 5 : 6);
    r.add("balance_cap_enabled", false);
    r.add("allow_negative_balance", false);
    r.add("earn_piastres_per_point", 1000);
    r.add("earn_include_tax", true);
    r.add("earn_on_discounted", true);
    r.add("max_rewards_per_order", 1);
    r.add("geofenced_branches", 2);
    r.add("require_otp", !zamalek);
    r.add("reward_any_item", false);
    r.add("stamp_per_line_item", false);
    r.add("winback_enabled", false);
    r.add("birthday_enabled", !zamalek);
    if (!zamalek) r.add("birthday_reward_amount", 1);
    r.add("program_name", zamalek ? "Nile Roasters Stamps — Zamalek" : "Nile Roasters Stamps");
    r.add("program_name_ar", zamalek ? "طوابع نايل روسترز — الزمالك" : "طوابع نايل روسترز");
    r.add("terms", zamalek ? "One stamp per order. Five stamps buy any regular hot drink."
                           : "One stamp per order. Six stamps buy any regular hot drink.");
    if (!zamalek) r.add("terms_ar", "طابع واحد لكل طلب. ستة طوابع تساوي أي مشروب ساخن بالحجم العادي.");
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace palvo::app::mock

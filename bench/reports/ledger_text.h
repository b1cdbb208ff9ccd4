#pragma once
// The profitability ledger's answer as the service sends it, grown to a given
// number of item sizes (shared by the reports benchmarks).

#include <string>

namespace palvo::bench {

// A ledger of `rows` item sizes, every optional figure present and two signals on every third row.
inline std::string ledger_text(int rows) {
  std::string out = R"({"branch_id":"00000000-0000-0000-0000-000000000000","cost_basis":"snapshot",)"
                    R"("from":"2026-09-08T21:00:00.000Z","rows":[)";
  for (int i = 0; i < rows; ++i) {
    if (i > 0) out += ",";
    const std::string n = std::to_string(i);
    out += R"({"category_id":"cat-)" + std::to_string(i % 12) + R"(","category_name":"Hot drinks","class":"star",)";
    out += R"("cost":)" + std::to_string(1000 + i) + R"(,"flags":[)";
    if (i % 3 == 0)
      out += R"({"kind":"below_target","link":"pricing","params":{"margin_pct":58.3,"target_pct":68.0}},)"
             R"({"kind":"cost_spike","link":"studio_recipe","params":{"ingredient":"Whole milk","pct":13.2}})";
    out += R"(],"item_name":"Item )" + n + R"(","margin":)" + std::to_string(2500 - i) +
           R"(,"margin_pct":62.5,"margin_share_pct":1.4,"menu_item_id":"item-)" + n +
           R"(","on_menu":true,"popularity_pct":0.8,"prev_margin":2100,"prev_quantity":40,"quantity_sold":)" +
           std::to_string(i % 90) + R"(,"revenue":)" + std::to_string(3500 + i) + R"(,"size_label":"Regular"})";
  }
  out += R"(],"rows_cost_unknown":3,"target_pct":68.0,"target_source":"org","to":"2026-10-08T20:59:59.999Z",)"
         R"("totals":{"below_target_gap":41036,"cost_known":644835,"margin_known":1229704,"margin_pct":71.2,)"
         R"("prev_margin_known":1100000,"prev_revenue":1700000,"revenue":1874540,"revenue_cost_unknown":12000}})";
  return out;
}

}  // namespace palvo::bench

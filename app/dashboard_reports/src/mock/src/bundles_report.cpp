// The bundles report's demo: how the café's combos and deals sold over a
// period (for a branch or every branch), and the mix picked in each slot of a
// combo, drawn from a seeded stream per bundle, branch and period.
#include "palvo/api/reports_demo.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <regex>

namespace palvo::app::mock {

namespace {

struct DemoBundle {
  const char* key;
  const char* kind;
  const char* name;
  const char* name_ar;
  int64_t price, list, cost;
  bool cost_missing;
};
const DemoBundle kBundles[] = {
    {"breakfast", "combo", "Breakfast combo", "كومبو الفطور", 9500, 12000, 3900, false},
    {"coffee-croissant", "combo", "Coffee & croissant", "قهوة وكرواسون", 7000, 8500, 2600, false},
    {"lunch", "combo", "Lunch box", "علبة الغداء", 15500, 19000, 6800, false},
    {"smoothie-duo", "combo", "Smoothie duo", "ثنائي العصائر", 11000, 13000, 0, true},
    {"happy-hour", "deal", "Happy hour", "الساعة السعيدة", 0, 0, 0, false},
    {"two-lattes", "deal", "Second latte half price", "اللاتيه الثاني بنصف السعر", 9750, 13000, 3800, false}};

struct DemoSlot {
  const char* name;
  const char* name_ar;
  std::vector<std::pair<const char*, const char*>> picks;  // name, size
};
std::vector<DemoSlot> slots_of(const std::string& key) {
  if (key == "breakfast")
    return {{"Drink", "المشروب", {{"Latte", "Medium"}, {"Cappuccino", "one_size"}, {"Americano", ""}, {"Iced tea", "Large"}}},
            {"Pastry", "المخبوزات", {{"Croissant", ""}, {"Cheese danish", ""}, {"Muffin", ""}}}};
  if (key == "coffee-croissant")
    return {{"Coffee", "القهوة", {{"Espresso", ""}, {"Latte", "Small"}, {"Flat white", ""}}},
            {"Croissant", "الكرواسون", {{"Butter croissant", ""}, {"Almond croissant", ""}}}};
  if (key == "lunch")
    return {{"Main", "الطبق الرئيسي", {{"Chicken wrap", ""}, {"Halloumi sandwich", ""}, {"Pasta salad", ""}}},
            {"Side", "الطبق الجانبي", {{"Fries", ""}, {"Side salad", ""}}},
            {"Drink", "المشروب", {{"Lemonade", ""}, {"Iced tea", "Large"}, {"Water", ""}}}};
  if (key == "smoothie-duo") return {{"Smoothies", "العصائر", {{"Berry smoothie", ""}, {"Mango smoothie", ""}}}};
  return {};
}

double bundle_days(const std::string& from, const std::string& to) {
  const auto day = [](const std::string& d) {
    return std::chrono::sys_days{std::chrono::year{std::stoi(d.substr(0, 4))} / static_cast<unsigned>(std::stoi(d.substr(5, 2))) /
                                 static_cast<unsigned>(std::stoi(d.substr(8, 2)))};
  };
  return std::clamp(static_cast<double>((day(to) - day(from)).count() + 1), 0.0, 400.0);
}

void bundle_check(MockRequest& r, const std::optional<std::string>& branch, const std::optional<std::string>& from,
                  const std::optional<std::string>& to) {
  r.require_cap(cap::reports_bundles, branch);
  if (branch) r.require_branch(*branch);
  static const std::regex date(R"(^\d{4}-\d{2}-\d{2}$)");
  if (!from || !to || !std::regex_match(*from, date) || !std::regex_match(*to, date))
    r.bad_request("Query deserialize error: `from` and `to` are dates");
  if (*to < *from) r.bad_request("`to` is before `from`", std::string("RANGE_BACKWARDS"));
}

Json names(const char* ar) { return Json::object().add("ar", ar); }

}  // namespace

void register_bundles_report_mocks(MockServer& server, MockDb& /*db*/) {
  namespace demo = api::reports_demo;
  demo::bundles_report(server, [](MockRequest& r, const demo::BundlesReportQuery& q) {
    bundle_check(r, q.branch_id, q.from, q.to);
    const std::string kind = q.kind.value_or("combo");
    if (kind != "combo" && kind != "deal") r.bad_request("`kind` is combo or deal");
    const bool ours = r.org_id() == std::optional<std::string>(SeedIds::cafe_org());
    const double days = ours ? bundle_days(*q.from, *q.to) : 0;
    const double scale = q.branch_id ? 0.25 : 1.0;
    Json rows = Json::array();
    int64_t sold_all = 0, revenue_all = 0, saving_all = 0, cost_all = 0, list_all = 0;
    for (const auto& b : kBundles) {
      if (kind != b.kind) continue;
      MockRandom rng = MockRandom::for_scope(std::string("reports:bundles:") + b.key + ":" + q.branch_id.value_or("") + ":" +
                                             *q.from + ":" + *q.to);
      const auto sold = static_cast<int64_t>(std::floor(days * scale * (2 + 4 * rng.next_double())));
      if (std::string(b.key) == "happy-hour") continue;  // no sale in the demo's history
      const int64_t orders = sold - sold / 8;
      Json row = Json::object();
      row.add("cost", sold * b.cost);
      row.add("cost_missing", b.cost_missing);
      row.add("id", mock_uuid(std::string("reports:bundle:") + b.key));
      row.add("kind", b.kind);
      row.add("list_value", sold * b.list);
      if (sold > 0 && !b.cost_missing) {
        char m[32];
        std::snprintf(m, sizeof m, "%.4f", static_cast<double>(b.price - b.cost) / static_cast<double>(b.price));
        row.add("margin", std::string(m));
      }
      row.add("name", b.name);
      row.add("name_translations", names(b.name_ar));
      row.add("orders", orders);
      row.add("revenue", sold * b.price);
      row.add("saving", sold * (b.list - b.price));
      row.add("sold", sold);
      rows.push(std::move(row));
      sold_all += sold, revenue_all += sold * b.price, saving_all += sold * (b.list - b.price);
      cost_all += sold * b.cost, list_all += sold * b.list;
    }
    Json out = Json::object();
    out.add("from", *q.from);
    out.add("rows", std::move(rows));
    out.add("to", *q.to);
    out.add("totals", Json::object()
                          .add("cost", cost_all)
                          .add("list_value", list_all)
                          .add("revenue", revenue_all)
                          .add("saving", saving_all)
                          .add("sold", sold_all));
    return api::BundlesReport::from_json(out);
  });
  demo::combo_mix(server, [](MockRequest& r, const std::string& id, const demo::ComboMixQuery& q) {
    bundle_check(r, q.branch_id, q.from, q.to);
    const DemoBundle* found = nullptr;
    for (const auto& b : kBundles)
      if (mock_uuid(std::string("reports:bundle:") + b.key) == id && std::string(b.kind) == "combo") found = &b;
    if (!found) r.fail(MockResponse::not_found("Combo not found"));
    const double days = bundle_days(*q.from, *q.to) * (q.branch_id ? 0.25 : 1.0);
    Json slots = Json::array();
    for (const auto& s : slots_of(found->key)) {
      Json picks = Json::array();
      for (const auto& [name, size] : s.picks) {
        MockRandom rng = MockRandom::for_scope(std::string("reports:mix:") + found->key + ":" + name + ":" + *q.from + *q.to);
        Json p = Json::object();
        p.add("count", static_cast<int64_t>(std::floor(days * rng.next_double() * 2)));
        p.add("name", name);
        p.add("name_translations", Json::object());
        if (std::string(size).size()) p.add("size_label", size);
        p.add("surcharge_total", std::string(size) == "Large" ? static_cast<int64_t>(std::floor(days)) * 500 : int64_t{0});
        picks.push(std::move(p));
      }
      slots.push(Json::object().add("name", s.name).add("name_translations", names(s.name_ar)).add("picks", picks));
    }
    Json out = Json::object();
    out.add("combo_id", id);
    out.add("from", *q.from);
    out.add("slots", std::move(slots));
    out.add("to", *q.to);
    return api::ComboMix::from_json(out);
  });
}

}  // namespace palvo::app::mock

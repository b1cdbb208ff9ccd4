// The loyalty programme of the demo: one settings row per organisation and
// optional rows of branches that run a programme of their own; built-in
// defaults when neither exists.
#include "palvo/api/customers_api.h"
#include "palvo/numbers.h"
#include "palvo/api/loyalty_demo.h"
#include "palvo/api/qr_demo.h"
#include "palvo/app/settings/setup_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/loyalty_seed.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

// The exact-scope test that settings, reward and earning rows are matched with. A row that has a
// branch_id does not match the organisation scope, and a row without one does not match a branch,
// so falling back from branch to organisation is left to the callers.
bool same_scope(const Row& row, const std::string& org, const std::optional<std::string>& branch) {
  // A row without an org_id yields an empty optional, which differs from any string, so such a row
  // belongs to no organisation.
  if (text_of(row, "org_id") != org) return false;
  const auto b = text_of(row, "branch_id");
  return branch ? b == branch : !b.has_value();
}

// Used when neither the branch nor the organisation has stored a programme. Because enabled is
// false here, the QR handlers answer such an organisation with a conflict until a programme is
// saved.
api::LoyaltySettings defaults_for(const std::string& org) {
  return {.allow_negative_balance = false,
          .balance_cap_enabled = false,
          .birthday_enabled = false,
          .default_reward_cost = 100,
          .earn_include_tax = false,
          .earn_on_discounted = true,
          .earn_piastres_per_point = 1000,
          .enabled = false,
          .geofenced_branches = 0,
          .mode = "points",
          .org_id = org,
          .program_name = "Rewards",
          .require_otp = true,
          .reward_any_item = false,
          .stamp_per_line_item = true,
          .winback_enabled = false};
}

// The programme in force: the branch's own, else the organisation's, else the defaults.
api::LoyaltySettings in_force(MockDb& db, const std::string& org, const std::optional<std::string>& branch) {
  // Returns a copy parsed from the row, so callers may change the result without touching the
  // table. A branch programme replaces the organisation's as a whole; single members are not
  // merged between the two.
  auto& table = db.table("loyalty_settings");
  if (branch) {
    if (const Row* row = table.first_where([&](const Row& r) { return same_scope(r, org, branch); })) {
      return api::LoyaltySettings::from_json(*row);
    }
  }
  if (const Row* row = table.first_where([&](const Row& r) { return same_scope(r, org, std::nullopt); })) {
    return api::LoyaltySettings::from_json(*row);
  }
  return defaults_for(org);
}

// Declared ahead of its definition near the end because answer and refresh_facts call it first.
// The default arguments of catalogue likewise stand on its declaration below and may not be
// repeated at its definition.
int64_t geofenced(MockDb& db, const std::string& org);
// The reward list in force for a scope (a branch without a list of its own
// takes the organisation's), or with own_only the scope's own list. With a
// mode every reward is priced in it, whatever its row holds.
api::RewardCatalogue catalogue(MockDb& db, const std::string& org, const std::optional<std::string>& branch,
                               const std::optional<std::string>& mode = std::nullopt, bool own_only = false);

// The cap a member's balance stops at: the one set, else the dearest reward,
// else the usual reward cost; never below 1. None while the cap is off.
std::optional<int64_t> effective_cap(MockDb& db, const api::LoyaltySettings& settings, const std::string& org,
                                     const std::optional<std::string>& branch) {
  // The switch outranks the number: a balance_cap that is stored while the switch is off has no
  // effect.
  if (settings.balance_cap_enabled != true) return std::nullopt;
  if (settings.balance_cap) return std::max<int64_t>(1, *settings.balance_cap);
  // Starts at 0 so that an empty reward list can be told from a priced one. With offered rewards
  // costing 6 and 4 the cap is 6; with none offered and a default_reward_cost of 100 it is 100.
  int64_t dearest = 0;
  for (const auto& item : catalogue(db, org, branch).items) dearest = std::max(dearest, item.cost_amount);
  return dearest >= 1 ? dearest : std::max<int64_t>(1, settings.default_reward_cost);
}

// The programme in force with the facts derived from the branches and rewards,
// worked out afresh for every answer (the table is left alone). The cap is
// always named: null while it is off.
api::LoyaltySettings answer(MockDb& db, const std::string& org, const std::optional<std::string>& branch) {
  // The cap below is worked out from this same programme, so a branch that inherits gets the
  // organisation's cap switch and number.
  api::LoyaltySettings out = in_force(db, org, branch);
  out.geofenced_branches = geofenced(db, org);
  // An inherited programme carries no branch_id, so the requested branch is passed instead. That
  // way the dearest reward comes from the list this branch offers and not from the organisation's
  // when the two differ.
  out.effective_balance_cap = effective_cap(db, out, org, out.branch_id ? out.branch_id : branch);
  if (!out.effective_balance_cap) out.explicit_nulls.insert("effective_balance_cap");
  return out;
}

// The condition is evaluated by the caller before the call, so tests on optional values must check
// for presence themselves, as the save does with its && pairs. The throw ends the handler, so the
// first failing check decides the message.
void refuse_if(bool failing, const char* message) {
  if (failing) throw MockHttpError(MockResponse::bad_request(message));
}

Json cap_json(const std::optional<int64_t>& cap) { return cap ? Json(*cap) : Json(); }

// Every stored programme of the organisation carries the facts derived from
// its branches and its rewards as they stand now.
void refresh_facts(MockDb& db, const std::string& org) {
  // Counted once for the organisation, since the number is the same for its own row and its
  // branches' rows. The caps differ from row to row and are worked out inside the loop.
  const int64_t places = geofenced(db, org);
  for (Row* row : db.table("loyalty_settings").where([&](const Row& r) { return text_of(r, "org_id") == org; })) {
    // A parsed copy supplies the cap settings while the edits go to the stored row through the
    // pointer.
    const api::LoyaltySettings settings = api::LoyaltySettings::from_json(*row);
    set_member(*row, "geofenced_branches", places);
    // The row's own branch_id picks the reward list, so a branch programme without its own rewards
    // is capped by the organisation's dearest one. That is why a change to the organisation's
    // rewards has to refresh the branch rows too.
    set_member(*row, "effective_balance_cap", cap_json(effective_cap(db, settings, org, text_of(*row, "branch_id"))));
  }
}

Json opt_int(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); }
Json opt_text(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }

// A member of a body the loyalty saves read by their own rules; a value of
// the wrong kind is refused as the framework refuses an unreadable body.
[[noreturn]] void refuse_member(const MockRequest& r, const std::string& key) {
  // Callers go on to use the value as if its kind were right, so they rely on this not returning;
  // bad_request has to throw for the noreturn mark to hold.
  r.bad_request("Json deserialize error: " + key);
}
// A whole number, its fraction cut toward zero; none when absent or null.
std::optional<int64_t> whole_member(const MockRequest& r, const Json& body, const std::string& key) {
  const Json* v = member(body, key);
  // Must come before the kind check: an absent member is a null pointer and cannot be asked for
  // its kind.
  if (is_none(v)) return std::nullopt;
  if (!v->is_number()) refuse_member(r, key);
  // 2.9 is read as 2 and 0.5 as 0, so the fraction is gone before a caller applies its "at least
  // 1" rule, and 0.5 is then refused as 0.
  return int_of(body, key);
}
std::optional<std::string> text_member(const MockRequest& r, const Json& body, const std::string& key) {
  const Json* v = member(body, key);
  if (is_none(v)) return std::nullopt;
  if (!v->is_string()) refuse_member(r, key);
  // The text is returned as sent, without trimming, and an empty string counts as present, which
  // differs from leaving the member out.
  return v->text();
}
// On only when the body holds true: left out, null or anything else is off.
bool flag_member(const Json& body, const std::string& key) {
  // The text "true" and the number 1 are read as off, and no error is raised for them, unlike the
  // number and text members, which refuse a wrong kind.
  const Json* v = member(body, key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

// A programme as the save reads it from the body: every switch is on only
// when sent as true (so a save that leaves out require_otp or
// earn_on_discounted turns it off, whatever the defaults show), whole numbers
// are cut toward zero and absent ones count as 0, and what is left out stays
// out (stamp_per_line_item then keeps the scope's own value).
api::LoyaltySettings settings_of_body(const MockRequest& r, const Json& body) {
  // Members are read in this order and the first one of a wrong kind ends the request, so it is
  // the one named in the error. Range and mode checks are not done here; the save applies them to
  // the result.
  api::LoyaltySettings s;
  s.allow_negative_balance = flag_member(body, "allow_negative_balance");
  s.balance_cap = whole_member(r, body, "balance_cap");
  s.balance_cap_enabled = flag_member(body, "balance_cap_enabled");
  s.birthday_enabled = flag_member(body, "birthday_enabled");
  s.birthday_message = text_member(r, body, "birthday_message");
  s.birthday_message_ar = text_member(r, body, "birthday_message_ar");
  s.birthday_reward_amount = whole_member(r, body, "birthday_reward_amount");
  s.branch_id = text_member(r, body, "branch_id");
  // A missing cost becomes 0, which the save then refuses with its "greater than zero" message, so
  // leaving it out ends in the same error as sending 0. The same holds for
  // earn_piastres_per_point.
  s.default_reward_cost = whole_member(r, body, "default_reward_cost").value_or(0);
  s.earn_include_tax = flag_member(body, "earn_include_tax");
  s.earn_on_discounted = flag_member(body, "earn_on_discounted");
  s.earn_piastres_per_point = whole_member(r, body, "earn_piastres_per_point").value_or(0);
  s.enabled = flag_member(body, "enabled");
  s.max_rewards_per_order = whole_member(r, body, "max_rewards_per_order");
  // A missing mode becomes the empty string, which is neither of the two accepted modes, so the
  // save refuses it.
  s.mode = text_member(r, body, "mode").value_or("");
  s.program_name = text_member(r, body, "program_name").value_or("");
  s.program_name_ar = text_member(r, body, "program_name_ar");
  s.require_otp = flag_member(body, "require_otp");
  s.reward_any_item = flag_member(body, "reward_any_item");
  // A value that is not a boolean is treated as left out instead of being read as off, because off
  // and absent mean different things for this one switch.
  if (const Json* v = member(body, "stamp_per_line_item"); v != nullptr && v->is_bool()) {
    s.stamp_per_line_item = v->as_bool();
  }
  s.terms = text_member(r, body, "terms");
  s.terms_ar = text_member(r, body, "terms_ar");
  s.winback_enabled = flag_member(body, "winback_enabled");
  s.winback_message = text_member(r, body, "winback_message");
  s.winback_reward_amount = whole_member(r, body, "winback_reward_amount");
  return s;
}

// The stored form of a saved programme: these keys only, in this order.
Row stored_row(const api::LoyaltySettings& body, const std::string& org, const std::string& name, bool stamp_per_item) {
  // The id and the derived facts geofenced_branches and effective_balance_cap are left out on
  // purpose of the merge: the save copies these keys over an existing row, and whatever is not
  // listed here survives. A new member has to be added here to be stored at all.
  Row row = Json::object();
  row.add("org_id", org);
  // Absent optional values are written as null instead of being skipped. When the row is copied
  // over an older one, the null replaces the earlier value, so a save that leaves out terms or a
  // message clears it.
  row.add("branch_id", opt_text(body.branch_id));
  row.add("enabled", body.enabled);
  // The trimmed name handed in by the save, not body.program_name, which may still have spaces
  // around it.
  row.add("program_name", name);
  row.add("program_name_ar", opt_text(body.program_name_ar));
  row.add("mode", body.mode);
  row.add("earn_piastres_per_point", body.earn_piastres_per_point);
  row.add("earn_on_discounted", body.earn_on_discounted);
  row.add("earn_include_tax", body.earn_include_tax);
  row.add("default_reward_cost", body.default_reward_cost);
  row.add("require_otp", body.require_otp);
  row.add("birthday_enabled", body.birthday_enabled == true);
  row.add("birthday_reward_amount", opt_int(body.birthday_reward_amount));
  row.add("birthday_message", opt_text(body.birthday_message));
  row.add("birthday_message_ar", opt_text(body.birthday_message_ar));
  row.add("winback_enabled", body.winback_enabled == true);
  row.add("winback_message", opt_text(body.winback_message));
  row.add("winback_reward_amount", opt_int(body.winback_reward_amount));
  row.add("reward_any_item", body.reward_any_item == true);
  row.add("stamp_per_line_item", stamp_per_item);
  row.add("balance_cap_enabled", body.balance_cap_enabled == true);
  row.add("balance_cap", opt_int(body.balance_cap));
  row.add("max_rewards_per_order", opt_int(body.max_rewards_per_order));
  row.add("allow_negative_balance", body.allow_negative_balance == true);
  row.add("terms", opt_text(body.terms));
  row.add("terms_ar", opt_text(body.terms_ar));
  return row;
}

// The organisation a loyalty request acts on: the named branch's (404 for a
// branch that does not exist), else the one the request is made for.
std::string loyalty_scope_org(MockRequest& r, const std::optional<std::string>& branch) {
  // Without a branch the organisation comes from the request itself, and a missing or empty one is
  // a 400. The result is only the scope: callers still have to check the capability and, for a
  // named branch, require_branch.
  if (!branch) {
    const auto org = r.org_id();
    if (!org || org->empty()) throw MockHttpError(MockResponse::bad_request("Pick an organisation first"));
    return *org;
  }
  const Row* row = r.db->table("branches").find(*branch);
  if (row == nullptr) throw MockHttpError(MockResponse::not_found("Branch not found"));
  // A branch row without an org_id gives an empty organisation id here, not an error.
  return text_of(*row, "org_id").value_or("");
}

}  // namespace

void register_loyalty_settings_mocks(MockServer& server, MockDb&) {
  namespace demo = api::loyalty_demo;
  demo::get_loyalty_settings(server, [](MockRequest& r, const demo::GetLoyaltySettingsQuery& q) {
    const auto branch = q.branch_id();
    // The scope is resolved before the capability is checked, so a branch that does not exist
    // answers 404 even to someone who lacks loyalty.read. The other handlers that call
    // loyalty_scope_org keep the same order.
    const std::string org = loyalty_scope_org(r, branch);
    r.require_cap("loyalty.read");
    if (branch) r.require_branch(*branch);
    return demo::Answer<api::LoyaltySettings>(answer(*r.db, org, branch));
  });
  // The body is read member by member, after the scope, the capability and the
  // branch are checked (settings_of_body).
  demo::put_loyalty_settings(server, [](MockRequest& r, const Body<api::LoyaltySettings>& request) {
    const Json sent = request.json();
    // Taken from the raw body because the scope has to be known before the full read. A branch_id
    // that is not text gives no branch here, and settings_of_body refuses it further down, before
    // anything is written for the organisation scope.
    const std::optional<std::string> scope_branch = text_of(sent, "branch_id");
    const std::string org = loyalty_scope_org(r, scope_branch);
    r.require_cap("loyalty.use");
    if (scope_branch) {
      r.require_branch(*scope_branch);
      // An org_id in the body is compared only when a branch is named. Null, absent and empty are
      // accepted; a different organisation, or a value that is not text, is refused. Without a
      // branch the member is not consulted and the request's organisation is used.
      const Json* named = member(sent, "org_id");
      if (!is_none(named) && !(named->is_string() && (named->text().empty() || named->text() == org))) {
        throw MockHttpError(MockResponse::forbidden("Branch belongs to a different org"));
      }
    }
    const api::LoyaltySettings body = settings_of_body(r, sent);
    // The trimmed copy serves both the "required" check and the stored row, so a name made of
    // blanks is refused and " Rewards " is stored as "Rewards". The Arabic name is stored as sent.
    auto trimmed = body.program_name;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.erase(0, 1);
    refuse_if(body.earn_piastres_per_point < 1, "earn_piastres_per_point must be greater than zero");
    refuse_if(body.default_reward_cost < 1, "default_reward_cost must be greater than zero");
    refuse_if(body.mode != "points" && body.mode != "visits", "mode must be 'points' or 'visits'");
    refuse_if(trimmed.empty(), "program_name is required");
    // Checked even while balance_cap_enabled is off, so a stored cap is at least 1 whenever there
    // is one. An absent cap passes and is stored as null.
    refuse_if(body.balance_cap && *body.balance_cap < 1,
              "A balance cap must be greater than zero \u2014 leave it empty for no cap");
    refuse_if(body.max_rewards_per_order && *body.max_rewards_per_order < 1,
              "Rewards per order must be at least 1 \u2014 leave it empty for no limit");
    refuse_if(body.winback_reward_amount && *body.winback_reward_amount < 1,
              "a win-back reward must be worth more than nothing");
    refuse_if(body.birthday_reward_amount && *body.birthday_reward_amount < 1,
              "a birthday reward must be worth more than nothing");
    auto& table = r.db->table("loyalty_settings");
    // One test picks the settings row, the reward rows to reprice and the row read back for the
    // answer, which keeps all three steps on the same scope.
    const auto in_scope = [&](const Row& existing) { return same_scope(existing, org, body.branch_id); };
    // Null means that this scope has no programme of its own yet, even if a branch currently
    // inherits the organisation's. Saving for such a branch therefore creates a new row and leaves
    // the organisation's row as it is.
    Row* stored = table.first_where(in_scope);
    // Left out, the per-item stamping stays as this scope had it (on for a new one).
    bool stamp_per_item = true;
    if (body.stamp_per_line_item) {
      // The stored value counts only if it is a boolean; otherwise the default of true stays.
      stamp_per_item = *body.stamp_per_line_item;
    } else if (const Json* kept = stored != nullptr ? stored->find("stamp_per_line_item") : nullptr;
               kept != nullptr && kept->is_bool()) {
      stamp_per_item = kept->as_bool();
    }
    const Row row = stored_row(body, org, trimmed, stamp_per_item);
    if (stored == nullptr) {
      // The id goes onto a copy because the plain row holds just the programme's own keys, which
      // is what the merge in the other branch needs.
      Row added = row;
      added.add("id", r.db->new_id("loyalty_settings"));
      table.put(added);
    } else {
      // Saved over the scope's row: its id and derived facts stay.
      for (const auto& [key, value] : row.members()) set_member(*stored, key, value);
    }
    // The scope's rewards are priced in what its members now collect.
    for (Row* reward : r.db->table("loyalty_reward_items").where(in_scope)) set_member(*reward, "cost_currency", body.mode);
    // Has to follow both the save and the repricing, because the caps are worked out from the
    // stored settings and rewards. Saving the organisation's programme also brings the branch
    // programmes' derived facts up to date.
    refresh_facts(*r.db, org);
    // The answer is the scope's row as stored, with its facts.
    api::LoyaltySettings saved = api::LoyaltySettings::from_json(*table.first_where(in_scope));
    // With the cap off the stored value is null, which reads back as absent; naming it here puts
    // the null in the answer, as the read handler does.
    if (!saved.effective_balance_cap) saved.explicit_nulls.insert("effective_balance_cap");
    return demo::Answer<api::LoyaltySettings>(saved);
  });
  demo::delete_loyalty_settings(server, [](MockRequest& r, const demo::DeleteLoyaltySettingsQuery& q) {
    const auto branch = q.branch_id();
    const std::string org = loyalty_scope_org(r, branch);
    r.require_cap("loyalty.use");
    // Refused after the scope and the capability, so a request without a branch and without an
    // organisation is told to pick an organisation first. The organisation's own programme cannot
    // be deleted through this route.
    refuse_if(!branch, "branch_id is required: only a branch override may be removed");
    r.require_branch(*branch);
    // Removes the branch's programme row and nothing else: its reward and earning rows stay
    // stored. From then on in_force gives the organisation's programme for this branch. A branch
    // that had no programme of its own is not an error.
    r.db->table("loyalty_settings").remove_where([&](const Row& row) { return same_scope(row, org, branch); });
  });
}

}  // namespace palvo::app::mock

namespace palvo::app::mock {

namespace {

std::string trimmed_text(const std::string& s) {
  // Text made of blanks has no first character to find and becomes empty. Otherwise both searches
  // succeed: for "  ab " the first hit is 2 and the last is 3, so 3 - 2 + 1 = 2 characters are
  // kept.
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string loyalty_lower(std::string s) {
  // The cast to unsigned char is required because tolower is undefined for negative values, which
  // the bytes of Arabic text can be where char is signed. Lowering goes byte by byte, so it serves
  // Latin letters.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Gives the enrolment time as text: from the loyalty_members row that shares the customer's id,
// else the customer's creation time, else an empty string. The member list sorts on this text and
// view_of parses it.
std::string enrolled(MockDb& db, const Row& customer) {
  const std::string id = text_of(customer, "id").value_or("");
  if (const Row* m = db.table("loyalty_members").find(id)) {
    if (auto at = text_of(*m, "enrolled_at")) return *at;
  }
  return text_of(customer, "created_at").value_or("");
}

// The cheapest reward the member can work towards: any item at the default
// cost, else the cheapest offered reward of the list in force (the branch's
// own, else the organisation's), else the default cost.
int64_t next_reward_cost(MockDb& db, const api::LoyaltySettings& settings, const std::string& org,
                         const std::optional<std::string>& branch) {
  // With any item redeemable there is a single price, so the reward rows and the menu need not be
  // looked at.
  if (settings.reward_any_item == true) return settings.default_reward_cost;
  auto& rewards = db.table("loyalty_reward_items");
  // The menu belongs to another area's demo; seeded here only when nobody did.
  seed_table_if_absent(db, "menu_items", [seed = &db.seed()] { return seed->menu_items(); });
  auto& menu = db.table("menu_items");
  // Returns two facts: whether the scope has reward rows at all, and the lowest cost among those
  // still on the menu. The caller needs both, since a list whose items are all gone differs from
  // having no list.
  const auto cheapest = [&](const std::optional<std::string>& scope) {
    bool listed = false;
    std::optional<int64_t> best;
    for (const Row& r : rewards.view()) {
      if (!same_scope(r, org, scope)) continue;
      // Set before the menu check, so a branch whose rewards have all left the menu still counts
      // as having its own list and does not fall back to the organisation's. catalogue follows the
      // same rule.
      listed = true;
      const Row* m = menu.find(text_of(r, "menu_item_id").value_or(""));
      if (m == nullptr || text_of(*m, "deleted_at")) continue;
      const int64_t c = int_of(r, "cost_amount");
      if (!best || c < *best) best = c;
    }
    return std::make_pair(listed, best);
  };
  auto [listed, best] = cheapest(branch);
  // The fallback replaces both values together. If the organisation has no offered reward either,
  // best stays empty and the default cost below applies.
  if (branch && !listed) std::tie(listed, best) = cheapest(std::nullopt);
  return best.value_or(settings.default_reward_cost);
}

api::MemberView view_of(MockDb& db, const Row& customer, const std::string& org, const std::optional<std::string>& branch) {
  // The programme in force for the scope decides which of the two balances is shown as the
  // balance, while both are still reported separately.
  const api::LoyaltySettings settings = in_force(db, org, branch);
  const bool visits = settings.mode == "visits";
  // Floored at 0 because the cost is used as a divisor below, where the cost > 0 tests cover the
  // zero case.
  const int64_t cost = std::max<int64_t>(0, next_reward_cost(db, settings, org, branch));
  const std::string id = text_of(customer, "id").value_or("");
  api::MemberView v;
  v.points_balance = int_of(customer, "points_balance");
  v.visits_balance = int_of(customer, "visits_balance");
  v.balance = visits ? v.visits_balance : v.points_balance;
  for (const Row& e : db.table("loyalty_ledger").view()) {
    if (text_of(e, "customer_id") != id) continue;
    // Lifetime totals add up earned entries and their reversals, each with its own sign and in its
    // own currency. Redemptions and manual adjustments are skipped, so a lifetime total can differ
    // from the balance.
    const auto kind = text_of(e, "kind").value_or("");
    if (kind != "earn" && kind != "reverse_earn") continue;
    (text_of(e, "currency") == "visits" ? v.lifetime_visits : v.lifetime_points) += int_of(e, "points");
  }
  // With a cost of 6 and a balance of 14, two rewards are ready, progress is 2 and 4 more are
  // needed. With a balance of 12, two are ready, progress is 0 and a full 6 are needed for the
  // next one.
  v.rewards_ready = cost > 0 && v.balance > 0 ? v.balance / cost : 0;
  // A negative balance is shown as progress 0, so the member is shown needing the full cost and
  // not more than that.
  v.progress_to_next = cost > 0 && v.balance > 0 ? v.balance % cost : std::max<int64_t>(v.balance, 0);
  v.points_to_next_reward = std::max<int64_t>(0, cost - v.progress_to_next);
  v.can_redeem = v.rewards_ready > 0;
  v.next_reward_cost = cost;
  // An enrolment time that is missing or unreadable falls back to the demo clock's present time.
  v.enrolled_at = parse_iso(enrolled(db, customer)).value_or(db.clock.now);
  v.id = id;
  v.name = text_of(customer, "name").value_or("");
  v.locale = text_of(customer, "locale").value_or("ar");
  v.phone = text_of(customer, "phone").value_or("");
  v.mode = visits ? "visits" : "points";
  v.org_id = org;
  return v;
}

// The business a customer belongs to: a row of the fallback seed, which
// carries none, is the first business's.
std::string customer_org(const Row& customer) { return text_of(customer, "org_id").value_or(SeedIds::cafe_org()); }

// A member of the business `org`: another business's customer is not found.
Row& member_row(MockRequest& r, const std::string& org, const std::string& id, const std::string& what) {
  // An unknown id, a customer who is not a member and a member of another business all get the
  // same 404 with the caller's message, so the answer does not tell them apart. The result refers
  // to the stored row itself, not a copy.
  Row* row = r.db->table("customers").find(id);
  const Json* member = row ? row->find("is_member") : nullptr;
  if (row == nullptr || member == nullptr || !member->is_bool() || !member->as_bool() || customer_org(*row) != org) {
    throw MockHttpError(MockResponse::not_found(what));
  }
  return *row;
}

// Membership needs a stored boolean true; a missing member or another kind of value means the
// customer is not a member.
bool is_member(const Row& customer) {
  const Json* m = customer.find("is_member");
  return m != nullptr && m->is_bool() && m->as_bool();
}

// One enrolment per member, a day after the customer was first seen.
std::vector<Row> seeded_enrolments(MockDb& db) {
  std::vector<Row> out;
  for (const Row& c : db.table("customers").view()) {
    if (!is_member(c)) continue;
    // A customer whose creation time is missing or unreadable gets no enrolment row. enrolled then
    // falls back to the customer's own created_at.
    const auto created = parse_iso(text_of(c, "created_at").value_or(""));
    if (!created) continue;
    Row r = Json::object();
    // The enrolment takes the customer's id as its own, which is what lets enrolled and the delete
    // handler find it with a plain lookup.
    r.add("id", text_of(c, "id").value_or(""));
    r.add("enrolled_at", iso(*created + std::chrono::hours(24)));
    out.push_back(std::move(r));
  }
  return out;
}

// The customer list as the loyalty pane reads it when no customers area
// serves it: every customer (the rows carry no organisation), by name or by
// three or more phone digits, members or not, from one source; last seen first.
MockResponse customer_list(MockRequest& r) {
  const auto org = r.org_id();
  // A missing organisation is a 403 on this route, whereas loyalty_scope_org answers 400 for the
  // same situation.
  if (!org || org->empty()) throw MockHttpError(MockResponse::forbidden("No organization selected"));
  r.require_cap("customers.view");
  const std::string source = trimmed_text(r.q("source").value_or(""));
  static const std::set<std::string> kSources = {"pos", "online", "loyalty", "booking", "table_qr", "aggregator", "dashboard"};
  // An unknown source is an error and does not give an empty list. An empty or blank source means
  // no filter at all.
  if (!source.empty() && !kSources.count(source)) {
    throw MockHttpError(MockResponse::bad_request("Unknown customer source `" + source + "`"));
  }
  // Three states: absent lists members and other customers together, true keeps members, false
  // keeps those who are not.
  const std::optional<bool> members = r.q_bool("member");
  // Out-of-range limits are pulled into range instead of refused: 0 becomes 1, 9999 becomes 500,
  // and a missing limit is 100.
  const int64_t limit = std::clamp<int64_t>(r.q_int("limit").value_or(100), 1, 500);
  const int64_t offset = std::max<int64_t>(0, r.q_int("offset").value_or(0));
  const std::string search = loyalty_lower(trimmed_text(r.q("q").value_or("")));
  const auto digits_of = [](const std::string& text) {
    std::string out;
    for (char ch : text) {
      if (ch >= '0' && ch <= '9') out += ch;
    }
    return out;
  };
  // Digits are compared without separators on both sides: a search for "010-12" becomes "01012"
  // and is found in "+20 101 2345", whose digits are 201012345. Below three digits the phone is
  // not searched, since one or two would match nearly everything.
  const std::string digits = digits_of(search);
  // Stored "order_now" rows are treated as "online" both when filtering and in the answer, so the
  // value a client sees is one it can filter by. "order_now" itself is not in the accepted set.
  const auto source_of = [](const Row& row) {
    const std::string s = text_of(row, "source").value_or("");
    return s == "order_now" ? std::string("online") : s;
  };
  std::vector<const Row*> hits;
  for (const Row& c : r.db->table("customers").view()) {
    const bool found = search.empty() || loyalty_lower(text_of(c, "name").value_or("")).find(search) != std::string::npos ||
                       (digits.size() >= 3 && digits_of(text_of(c, "phone").value_or("")).find(digits) != std::string::npos);
    if (!found) continue;
    if (members && is_member(c) != *members) continue;
    if (!source.empty() && source_of(c) != source) continue;
    hits.push_back(&c);
  }
  // The last order decides, or the creation time for a customer who has not ordered. Times are
  // compared as text, which follows time order as long as they share one ISO layout.
  const auto last_seen = [](const Row& row) {
    return text_of(row, "last_order_at").value_or(text_of(row, "created_at").value_or(""));
  };
  std::stable_sort(hits.begin(), hits.end(), [&](const Row* a, const Row* b) {
    const std::string la = last_seen(*a), lb = last_seen(*b);
    if (la != lb) return la > lb;
    // The id breaks ties, so the order is fixed and successive pages neither repeat nor skip a
    // customer while the data stays the same.
    return text_of(*a, "id").value_or("") < text_of(*b, "id").value_or("");
  });
  Json list = Json::array();
  // An offset past the end skips the loop and gives an empty list, not an error. The limit is
  // measured on what has been added so far.
  for (size_t i = static_cast<size_t>(offset); i < hits.size() && static_cast<int64_t>(list.items().size()) < limit; ++i) {
    Json out = api::Customer::from_json(*hits[i]).to_json();
    // Set after the conversion so that the mapped name replaces the stored one in the answer; the
    // table row keeps its own value.
    set_member(out, "source", source_of(*hits[i]));
    list.push(std::move(out));
  }
  return MockResponse::ok(list);
}

}  // namespace

void register_loyalty_members_mocks(MockServer& server, MockDb& db) {
  // The customers, their enrolments and their stamp history belong to the
  // sales area's demo; seeded here only when it did not (its own seeds
  // replace these when it registers later).
  seed_table_if_absent(db, "customers", [seed = &db.seed()] { return seed->customers(); });
  // The seeding functions run when a table is first needed, after this function may have returned,
  // so they hold pointers to the database and its seed. Both must outlive the server's use of the
  // tables.
  MockDb* d = &db;
  // Derived from the customers table at the moment of filling, so a customer who has stopped being
  // a member by then gets no enrolment. The delete handler reads both derived tables before
  // changing the customer for that reason.
  seed_table_if_absent(db, "loyalty_members", [d] { return seeded_enrolments(*d); });
  seed_table_if_absent(db, "loyalty_ledger", [d] { return loyalty_ledger_rows(*d); });
  on_if_absent(server, "GET", "/customers", customer_list);
  namespace demo = api::loyalty_demo;
  demo::list_loyalty_members(server, [](MockRequest& r, const demo::ListLoyaltyMembersQuery& q) {
    const auto branch = q.branch_id();
    const std::string org = loyalty_scope_org(r, branch);
    // Listing members needs both capabilities, while opening a single member below accepts either
    // one.
    r.require_cap("loyalty.read");
    r.require_cap("loyalty.members.list");
    if (branch) r.require_branch(*branch);
    // A missing limit is 50 and any other value is pulled into 1 to 200; negative offsets become
    // 0.
    const int64_t limit = std::clamp<int64_t>(q.limit().value_or(50), 1, 200);
    const int64_t offset = std::max<int64_t>(0, q.offset().value_or(0));
    std::string search = loyalty_lower(q.q().value_or(""));
    while (!search.empty() && std::isspace(static_cast<unsigned char>(search.back()))) search.pop_back();
    while (!search.empty() && std::isspace(static_cast<unsigned char>(search.front()))) search.erase(0, 1);
    std::vector<const Row*> rows;
    for (const Row& c : r.db->table("customers").view()) {
      const Json* member = c.find("is_member");
      if (!member || !member->is_bool() || !member->as_bool()) continue;
      // The members of the business in scope, not every business's.
      if (customer_org(c) != org) continue;
      // The phone is matched here as stored text, separators included, so the search has to be
      // written the way the number is stored. customer_list compares digits instead.
      if (!search.empty() && loyalty_lower(text_of(c, "name").value_or("")).find(search) == std::string::npos &&
          loyalty_lower(text_of(c, "phone").value_or("")).find(search) == std::string::npos) {
        continue;
      }
      rows.push_back(&c);
    }
    // Newest enrolment first. The sort is stable, so members with the same enrolment text keep the
    // table's order from one page to the next.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row* a, const Row* b) { return enrolled(*r.db, *a) > enrolled(*r.db, *b); });
    api::MembersPage page;
    // Taken before paging, so it counts every match. With 120 matches, a limit of 50 and an offset
    // of 100, the page holds 20 members and the total is 120.
    page.total = static_cast<int64_t>(rows.size());
    for (size_t i = static_cast<size_t>(offset); i < rows.size() && static_cast<int64_t>(page.members.size()) < limit; ++i) {
      // Views are built just for the rows of the page because view_of scans the whole ledger for
      // each member.
      page.members.push_back(view_of(*r.db, *rows[i], org, branch));
    }
    return demo::Answer<api::MembersPage>(std::move(page));
  });
  on_if_absent(server, "GET", "/loyalty/members/{id}", [](MockRequest& r) {
    const auto branch = r.q("branch_id");
    const std::string org = loyalty_scope_org(r, branch);
    r.require_any_cap({"loyalty.read", "loyalty.members.list"});
    if (branch) r.require_branch(*branch);
    const Row& customer = member_row(r, org, r.param("id"), "Member not found");
    std::vector<const Row*> rows;
    // The member's movements at every branch: their standing is the organisation's.
    for (const Row& e : r.db->table("loyalty_ledger").view()) {
      if (text_of(e, "customer_id") == r.param("id")) rows.push_back(&e);
    }
    // Newest movement first. The sort must precede the cut below, so that what is kept is the 200
    // latest entries and not the first 200 in the table.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
    });
    // The branch affects the standing shown, through the programme and reward list in force there,
    // but not which movements are listed.
    api::MemberDetail detail{.member = view_of(*r.db, customer, org, branch)};
    for (size_t i = 0; i < rows.size() && i < 200; ++i) detail.ledger.push_back(api::LedgerEntry::from_json(*rows[i]));
    return MockResponse::ok(detail.to_json());
  });
  on_if_absent(server, "DELETE", "/loyalty/members/{id}", [](MockRequest& r) {
    r.require_cap("loyalty.members.delete");
    const std::string id = r.param("id");
    // Leaving is idempotent: an unknown id or a past member is already out.
    const Row* row = r.db->table("customers").find(id);
    const Json* member = row ? row->find("is_member") : nullptr;
    // Another business's customer is none of this one's members: nothing changes.
    const auto org = r.org_id();
    // The order of the tests matters: a null member also covers an unknown customer, so row is not
    // dereferenced until it is known to exist. Each of these cases gets the same empty reply as a
    // completed removal.
    if (member == nullptr || !member->is_bool() || !member->as_bool() || !org || customer_org(*row) != *org)
      return MockResponse::empty();
    // Fill the enrolment and ledger tables first, while they still count this customer in.
    (void)r.db->table("loyalty_members").view();
    (void)r.db->table("loyalty_ledger").view();
    const std::string now = r.db->now_iso();
    // Only membership data is patched. The points and visits balances and the ledger entries are
    // left as they were.
    Json patch = Json::object();
    patch.add("is_member", false);
    patch.add("loyalty_customer_id", Json());
    patch.add("updated_at", now);
    r.db->table("customers").update(id, patch);
    // The enrolment row is kept and marked with the same time as the customer's update, so the
    // date of joining is not lost.
    if (Row* m = r.db->table("loyalty_members").find(id)) set_member(*m, "left_at", now);
    return MockResponse::empty();
  });
  on_if_absent(server, "POST", "/loyalty/adjust", [](MockRequest& r) {
    const Json body = r.json();
    const std::string org = loyalty_scope_org(r, text_of(body, "branch_id"));
    // Checks run in a fixed order: scope, capability, note, required members, size of the number,
    // branch, member, then zero. The first failure decides the answer, and nothing is written
    // until every one has passed.
    r.require_cap("loyalty.points.adjust");
    std::string note = text_of(body, "note").value_or("");
    while (!note.empty() && std::isspace(static_cast<unsigned char>(note.back()))) note.pop_back();
    while (!note.empty() && std::isspace(static_cast<unsigned char>(note.front()))) note.erase(0, 1);
    if (note.empty()) throw MockHttpError(MockResponse::bad_request("Say why the points are being adjusted (note)"));
    const auto branch = text_of(body, "branch_id");
    const auto customer = text_of(body, "customer_id");
    const Json* points = body.find("points");
    // A branch is required even though the balance belongs to the member as a whole: it decides
    // which programme, and so which balance, is adjusted, and it is recorded in the ledger entry.
    if (!branch || !customer || points == nullptr || !points->is_number()) {
      throw MockHttpError(MockResponse::bad_request("Json deserialize error: missing field"));
    }
    // The whole part, toward zero; a number no balance can hold is refused rather than wrapped.
    const std::optional<int64_t> asked = whole_of(*points);
    if (!asked) throw MockHttpError(MockResponse::bad_request("points is beyond what a balance can hold"));
    const int64_t delta = *asked;
    r.require_branch(*branch);
    Row& row = member_row(r, org, *customer, "No member for that card");
    // The test looks at the whole part, so 0.4 is refused as zero too.
    if (delta == 0) throw MockHttpError(MockResponse::bad_request("An adjustment of zero points changes nothing"));
    // The caller does not choose the currency. The programme in force at the branch does, and the
    // same choice is used for the balance field and the ledger entry so the two agree.
    const bool visits = in_force(*r.db, org, branch).mode == "visits";
    const char* field = visits ? "visits_balance" : "points_balance";
    const int64_t current = int_of(row, field);
    int64_t after = 0;
    // Signed overflow is undefined in C++, so the sum is tested while it is made and refused when
    // it does not fit.
    if (__builtin_add_overflow(current, delta, &after)) {
      throw MockHttpError(MockResponse::bad_request("points is beyond what a balance can hold"));
    }
    // No correction may leave a member owing, whatever the programme allows at the till.
    if (after < 0) {
      // A balance of 5 with an adjustment of -8 would give -3 and is refused, naming the member
      // and the 5. An adjustment of -5 is allowed and leaves 0.
      throw MockHttpError(MockResponse::bad_request(text_of(row, "name").value_or("") + " has " + std::to_string(current) +
                                                    "; that adjustment would go negative"));
    }
    Row entry = Json::object();
    entry.add("id", r.db->new_id("loyalty_ledger"));
    entry.add("branch_id", *branch);
    // The branch's name is copied into the entry, so the history keeps the name as it was at the
    // time. It is left out when the branch has none, and the author's name below is handled the
    // same way.
    if (const Row* b = r.db->table("branches").find(*branch)) {
      if (auto name = text_of(*b, "name")) entry.add("branch_name", *name);
    }
    entry.add("created_at", r.db->now_iso());
    entry.add("created_by", persona_user_id(r.persona));
    if (auto who = text_of(persona_user(*r.db, r.persona), "name")) entry.add("created_by_name", *who);
    entry.add("currency", visits ? "visits" : "points");
    entry.add("customer_id", *customer);
    entry.add("kind", "adjust");
    entry.add("note", note);
    entry.add("points", delta);
    entry.add("source", "manual");
    // The movement and the new balance are two separate writes that belong together: view_of takes
    // the balance from the customer row and the lifetime totals from the ledger.
    r.db->table("loyalty_ledger").insert(entry, false);
    Json patch = Json::object();
    patch.add(field, after);
    r.db->table("customers").update(*customer, patch);
    // The customer is looked up again after the update so that the answer shows the adjusted
    // balance.
    return MockResponse::ok(view_of(*r.db, *r.db->table("customers").find(*customer), org, branch).to_json());
  });
}

}  // namespace palvo::app::mock

namespace palvo::app::mock {

namespace {

MockTable& menu_items_of(MockDb& db) {
  seed_table_if_absent(db, "menu_items", [seed = &db.seed()] { return seed->menu_items(); });
  return db.table("menu_items");
}

// Every id names a live, active item of the organisation's menu.
bool all_offered(MockDb& db, const std::string& org, const std::vector<std::string>& ids) {
  // An empty list passes, which is what allows the reward and earning saves to clear a scope. One
  // id that fails rejects the whole request, and the callers check before they remove the old
  // rows.
  auto& menu = menu_items_of(db);
  for (const auto& id : ids) {
    const Row* m = menu.find(id);
    // The item must hold is_active as a boolean true; a missing flag counts as not active. The
    // reading functions are more lenient: they drop missing or deleted items but keep showing one
    // that was switched off later.
    const Json* active = m != nullptr ? m->find("is_active") : nullptr;
    if (m == nullptr || text_of(*m, "org_id") != org || !is_none(member(*m, "deleted_at")) || active == nullptr ||
        !active->is_bool() || !active->as_bool()) {
      return false;
    }
  }
  return true;
}

bool reward_scope(const Row& row, const std::string& org, const std::optional<std::string>& branch) {
  return same_scope(row, org, branch);
}

api::RewardCatalogue catalogue(MockDb& db, const std::string& org, const std::optional<std::string>& branch,
                               const std::optional<std::string>& mode, bool own_only) {
  auto& rewards = db.table("loyalty_reward_items");
  bool inherited = false;
  std::vector<const Row*> rows;
  for (const Row& r : rewards.view()) {
    if (reward_scope(r, org, branch)) rows.push_back(&r);
  }
  // Inheriting depends on stored rows, before the menu filter below. A branch whose rewards have
  // all left the menu therefore shows an empty list of its own, with inherited false.
  if (branch && rows.empty() && !own_only) {
    inherited = true;
    for (const Row& r : rewards.view()) {
      if (reward_scope(r, org, std::nullopt)) rows.push_back(&r);
    }
  }
  // Equal sort_order values are settled by the lower cost, and after that by the table's order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    const int64_t sa = int_of(*a, "sort_order"), sb = int_of(*b, "sort_order");
    return sa != sb ? sa < sb : int_of(*a, "cost_amount") < int_of(*b, "cost_amount");
  });
  api::RewardCatalogue out{.branch_id = branch, .inherited = inherited, .org_id = org};
  // Name, price and image are taken from the menu at reading time, so a menu change shows up
  // without saving the rewards again.
  auto& menu = menu_items_of(db);
  for (const Row* r : rows) {
    const std::string item = text_of(*r, "menu_item_id").value_or("");
    const Row* m = menu.find(item);
    // A reward whose menu item went away stays stored but is not offered.
    if (m == nullptr || text_of(*m, "deleted_at")) continue;
    out.items.push_back({.base_price = int_of(*m, "base_price"),
                         .cost_amount = int_of(*r, "cost_amount"),
                         .cost_currency = mode ? *mode : text_of(*r, "cost_currency").value_or("points"),
                         .image_url = text_of(*m, "image_url"),
                         .menu_item_id = item,
                         .name = text_of(*m, "name").value_or(""),
                         .sort_order = int_of(*r, "sort_order")});
  }
  return out;
}

}  // namespace

void register_loyalty_rewards_mocks(MockServer& server, MockDb& db) {
  seed_table_if_absent(db, "loyalty_reward_items", [] {
    // The first demo organisation's coffees and its cookie, counted in visits.
    const std::pair<const char*, int64_t> seeded[] = {
        {"espresso", 6}, {"americano", 6}, {"cappuccino", 6}, {"latte", 6}, {"cookie", 4}};
    std::vector<Row> rows;
    for (const auto& [key, cost] : seeded) {
      Row row = Json::object();
      row.add("id", mock_uuid(std::string("loyalty-reward:") + key));
      row.add("org_id", SeedIds::cafe_org());
      // A null branch_id makes these rows the organisation's own list, which its branches inherit
      // until they save one.
      row.add("branch_id", Json());
      row.add("menu_item_id", MockSeed::menu_item_id(key));
      row.add("cost_currency", "visits");
      row.add("cost_amount", cost);
      // The size before the push is the row's position, so the five rewards are numbered 0 to 4 in
      // the order written above.
      row.add("sort_order", static_cast<int64_t>(rows.size()));
      rows.push_back(std::move(row));
    }
    return rows;
  });
  namespace demo = api::loyalty_demo;
  demo::get_loyalty_reward_items(server, [](MockRequest& r, const demo::GetLoyaltyRewardItemsQuery& q) {
    const auto branch = q.branch_id();
    const std::string org = loyalty_scope_org(r, branch);
    r.require_cap("loyalty.read");
    if (branch) r.require_branch(*branch);
    // The rewards are priced in what members collect now, whatever the rows hold.
    const std::string mode = in_force(*r.db, org, branch).mode == "visits" ? "visits" : "points";
    return demo::Answer<api::RewardCatalogue>(catalogue(*r.db, org, branch, mode));
  });
  // Read member by member after the scope, capability and branch checks: an
  // item without a cost or a currency takes the programme's.
  demo::put_loyalty_reward_items(server, [](MockRequest& r, const Body<api::PutRewardItems>& request) {
    const Json sent = request.json();
    const std::optional<std::string> branch = text_of(sent, "branch_id");
    const std::string org = loyalty_scope_org(r, branch);
    r.require_cap("loyalty.use");
    if (branch) r.require_branch(*branch);
    // Without this check a branch_id of the wrong kind would look like no branch, and the request
    // would replace the organisation's list.
    if (!is_none(member(sent, "branch_id")) && !branch) refuse_member(r, "branch_id");
    const api::LoyaltySettings settings = in_force(*r.db, org, branch);
    // The currency is a pointer into the parsed body, so the body must stay alive and unchanged
    // for as long as the items are used.
    struct Wanted {
      std::string menu_item_id;
      const Json* currency;  // as sent; null or absent: the programme's mode
      std::optional<int64_t> cost;
    };
    std::vector<Wanted> items;
    // A missing or null list is treated as empty. The save then removes the scope's rows, after
    // which a branch goes back to the organisation's rewards.
    if (const Json* list = member(sent, "items"); !is_none(list)) {
      if (!list->is_array()) refuse_member(r, "items");
      for (const Json& item : list->items()) {
        if (!item.is_object()) refuse_member(r, "items");
        const Json* id = member(item, "menu_item_id");
        if (id == nullptr || !id->is_string()) refuse_member(r, "menu_item_id");
        items.push_back({id->text(), member(item, "cost_currency"), whole_member(r, item, "cost_amount")});
      }
    }
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item.menu_item_id);
    if (!all_offered(*r.db, org, ids)) {
      throw MockHttpError(MockResponse::bad_request("reward items must be active menu items of this org"));
    }
    // Prices and currencies are checked in a pass of their own, before anything is removed, so a
    // bad item late in the list cannot leave the scope with half a list.
    for (const auto& item : items) {
      if (!is_none(item.currency) &&
          !(item.currency->is_string() && (item.currency->text() == "points" || item.currency->text() == "visits"))) {
        throw MockHttpError(MockResponse::bad_request("cost_currency must be 'points' or 'visits'"));
      }
      // The cost has already been cut to a whole number, so 0.5 arrives as 0 and is refused. An
      // absent cost passes and takes the programme's default when the row is built.
      if (item.cost && *item.cost <= 0) {
        throw MockHttpError(MockResponse::bad_request("a reward must cost more than nothing"));
      }
    }
    auto& rewards = r.db->table("loyalty_reward_items");
    // The save replaces the list of exactly this scope: saving a branch leaves the organisation's
    // rows alone, and the other way round.
    rewards.remove_where([&](const Row& row) { return reward_scope(row, org, branch); });
    std::set<std::string> taken;
    for (size_t j = 0; j < items.size(); ++j) {
      const auto& item = items[j];
      // The first mention of an item wins; its place in the request stays its order.
      if (!taken.insert(item.menu_item_id).second) continue;
      Row row = Json::object();
      row.add("id", r.db->new_id("loyalty_reward_items"));
      row.add("org_id", org);
      row.add("branch_id", branch ? Json(*branch) : Json());
      row.add("menu_item_id", item.menu_item_id);
      row.add("cost_currency", !is_none(item.currency) ? item.currency->text()
                                                         : std::string(settings.mode == "visits" ? "visits" : "points"));
      row.add("cost_amount", item.cost.value_or(settings.default_reward_cost));
      // The request position is used, so dropped repeats leave gaps: A, A, B is stored as A at 0
      // and B at 2. The order is what counts, not that the numbers follow on.
      row.add("sort_order", static_cast<int64_t>(j));
      rewards.put(row);
    }
    // A programme without a set cap is capped at its dearest reward, so a new list can move the
    // stored cap of this scope and of branches that inherit from it.
    refresh_facts(*r.db, org);
    // Answers with the scope's own list and the currencies as stored. A branch that has just
    // cleared its list gets an empty one here, while the next read shows the inherited rewards.
    return demo::Answer<api::RewardCatalogue>(catalogue(*r.db, org, branch, std::nullopt, true));
  });
  on_if_absent(server, "GET", "/menu-items", [](MockRequest& r) {
    r.require_cap("menu.items.read");
    const auto org = r.q("org_id");
    if (!org) throw MockHttpError(MockResponse::bad_request("Query deserialize error: missing field `org_id`"));
    r.require_same_org(*org);
    std::vector<const Row*> rows;
    for (const Row& m : menu_items_of(*r.db).view()) {
      if (text_of(m, "org_id") == *org) rows.push_back(&m);
    }
    // Sorted by the stored name's bytes, so capitals come before small letters.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return text_of(*a, "name").value_or("") < text_of(*b, "name").value_or("");
    });
    Json out = Json::array();
    for (const Row* m : rows) out.push(*m);
    return MockResponse::ok(out);
  });
}

}  // namespace palvo::app::mock

namespace palvo::app::mock {

namespace {

// The earning list of one scope, in its order; items gone from the menu are left out.
std::vector<api::EarningItem> earning_rows(MockDb& db, const std::string& org, const std::optional<std::string>& branch) {
  // Does no inheriting of its own: a branch without rows gives an empty result, and the read
  // handler decides whether to fall back.
  std::vector<const Row*> rows;
  for (const Row& r : db.table("loyalty_earning_items").view()) {
    if (same_scope(r, org, branch)) rows.push_back(&r);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row* a, const Row* b) { return int_of(*a, "sort_order") < int_of(*b, "sort_order"); });
  std::vector<api::EarningItem> out;
  auto& menu = menu_items_of(db);
  for (const Row* r : rows) {
    const std::string item = text_of(*r, "menu_item_id").value_or("");
    const Row* m = menu.find(item);
    if (m == nullptr || !is_none(member(*m, "deleted_at"))) continue;
    out.push_back({.base_price = int_of(*m, "base_price"),
                   .image_url = text_of(*m, "image_url"),
                   .menu_item_id = item,
                   .name = text_of(*m, "name").value_or(""),
                   .sort_order = int_of(*r, "sort_order")});
  }
  return out;
}

}  // namespace

void register_loyalty_earning_mocks(MockServer& server, MockDb& db) {
  // The table starts empty but present, so no scope has an earning list until one is saved.
  seed_table_if_absent(db, "loyalty_earning_items", [] { return std::vector<Row>{}; });
  namespace demo = api::loyalty_demo;
  demo::get_loyalty_earning_items(server, [](MockRequest& r, const demo::GetLoyaltyEarningItemsQuery& q) {
    const auto branch = q.branch_id();
    const std::string org = loyalty_scope_org(r, branch);
    r.require_cap("loyalty.read");
    api::EarningItemList out{.branch_id = branch, .inherited = false, .org_id = org};
    out.items = earning_rows(*r.db, org, branch);
    if (branch) {
      r.require_branch(*branch);
      // A branch without a list of its own earns on the organisation's.
      if (out.items.empty()) {
        // The fallback looks at the result after the menu filter. A branch list whose items have
        // all left the menu therefore inherits here, whereas a reward list in that state stays its
        // own and empty.
        out.items = earning_rows(*r.db, org, std::nullopt);
        out.inherited = true;
      }
    }
    return demo::Answer<api::EarningItemList>(out);
  });
  // Each id is taken as text, whatever kind of value was sent.
  demo::put_loyalty_earning_items(server, [](MockRequest& r, const Body<api::PutEarningItems>& request) {
    const Json sent = request.json();
    const std::optional<std::string> branch = text_of(sent, "branch_id");
    const std::string org = loyalty_scope_org(r, branch);
    r.require_cap("loyalty.use");
    if (branch) r.require_branch(*branch);
    // Keeps a branch_id of the wrong kind from being taken as the organisation scope, whose list
    // would then be replaced.
    if (!is_none(member(sent, "branch_id")) && !branch) refuse_member(r, "branch_id");
    std::vector<std::string> ids;
    if (const Json* list = member(sent, "menu_item_ids"); !is_none(list)) {
      if (!list->is_array()) refuse_member(r, "menu_item_ids");
      for (const Json& id : list->items()) ids.push_back(text_form(id));
    }
    if (!all_offered(*r.db, org, ids)) {
      throw MockHttpError(MockResponse::bad_request("earning items must be active menu items of this org"));
    }
    auto& table = r.db->table("loyalty_earning_items");
    // Runs after the ids have been checked, so a refused request leaves the old list in place. An
    // empty request stops here with the scope cleared.
    table.remove_where([&](const Row& row) { return same_scope(row, org, branch); });
    std::set<std::string> taken;
    // Counts kept ids and not request positions: A, A, B is stored as A at 0 and B at 1.
    int64_t order = 0;
    for (const auto& id : ids) {
      if (!taken.insert(id).second) continue;
      Row row = Json::object();
      row.add("id", r.db->new_id("loyalty_earning_items"));
      row.add("org_id", org);
      row.add("branch_id", branch ? Json(*branch) : Json());
      row.add("menu_item_id", id);
      row.add("sort_order", order++);
      table.put(row);
    }
    // Reports the scope's own list even when it is now empty; the organisation's list appears on
    // the next read and not in this answer.
    api::EarningItemList out{.branch_id = branch, .inherited = false, .org_id = org};
    out.items = earning_rows(*r.db, org, branch);
    return demo::Answer<api::EarningItemList>(out);
  });
}

}  // namespace palvo::app::mock

namespace palvo::app::mock {

void register_loyalty_analytics_mocks(MockServer& server, MockDb&) {
  namespace demo = api::loyalty_demo;
  demo::get_loyalty_analytics(server, [](MockRequest& r, const demo::GetLoyaltyAnalyticsQuery& q) {
    // The organisation is the named branch's (404 for a missing one), else the request's.
    const auto branch = q.branch_id();
    const std::string org = loyalty_scope_org(r, branch);
    r.require_cap("loyalty.read");
    r.require_cap("loyalty.members.list");
    if (branch) r.require_branch(*branch);
    // The range ends at the demo clock's present by default and starts 2592000 seconds, or 30
    // days, before its end. A given "to" therefore moves the default start along with it.
    const Instant to = r.q_date_time("to").value_or(r.db->clock.now);
    const Instant from = r.q_date_time("from").value_or(to - std::chrono::seconds(2592000));
    if (!(from < to)) throw MockHttpError(MockResponse::bad_request("`from` must be before `to`"));
    // The mode now in force chooses the currency of the liability figures, including which past
    // redemptions are used to value a unit.
    const bool visits = in_force(*r.db, org, branch).mode == "visits";
    api::LoyaltyAnalytics out{.from = from, .to = to};
    std::map<std::string, api::TopReward> tally;
    int64_t units = 0, value = 0;
    // Only movements of the business's customers that still exist count.
    std::set<std::string> customers;
    for (const Row& c : r.db->table("customers").view()) {
      if (customer_org(c) == org) customers.insert(text_of(c, "id").value_or(""));
    }
    for (const Row& e : r.db->table("loyalty_ledger").view()) {
      if (!customers.count(text_of(e, "customer_id").value_or(""))) continue;
      const auto kind = text_of(e, "kind").value_or("");
      const auto at = parse_iso(text_of(e, "created_at").value_or(""));
      // Placed ahead of the range and branch filters, so the value of a unit rests on the
      // business's whole redemption history and does not change with the period shown. Redemptions
      // without a positive value are left out because they would pull the rate down.
      if (kind == "redeem" && text_of(e, "currency") == (visits ? "visits" : "points") && int_of(e, "reward_value_minor") > 0) {
        // Redemptions are stored with negative points, so subtracting them gives a positive count.
        units -= int_of(e, "points");
        value += int_of(e, "reward_value_minor");
      }
      // The range includes its start and excludes its end, so two periods that touch do not count
      // the same movement twice. Entries without a readable time are skipped.
      if (!at || *at < from || *at >= to) continue;
      if (branch && text_of(e, "branch_id") != branch) continue;
      if (kind == "earn" || kind == "reverse_earn") out.earned_points += int_of(e, "points");
      // A reversed redemption lowers the redeemed points, but the count, the value and the top
      // rewards below are built from the redemptions alone.
      if (kind == "redeem" || kind == "reverse_redeem") out.redeemed_points -= int_of(e, "points");
      if (kind == "redeem") {
        const std::string name = text_of(e, "reward_name").value_or("");
        // A redemption without a menu item gets a key made from its name, so unnamed items do not
        // merge into one line and repeats of the same name are tallied together.
        const std::string key = text_of(e, "reward_menu_item_id").value_or(mock_uuid("reward:" + name));
        auto& t = tally[key];
        t.menu_item_id = key;
        t.name = name;
        t.redemptions += 1;
        t.units += 1;
        t.points -= int_of(e, "points");
        t.value_minor += int_of(e, "reward_value_minor");
        out.redeemed_value_minor += int_of(e, "reward_value_minor");
        out.redemptions += 1;
      }
    }
    out.redeemed_units = out.redemptions;
    // The orders table is not set up here, so its presence is tested first; without it the refused
    // count stays at its starting value.
    if (r.db->has_table("orders")) {
      for (const Row& o : r.db->table("orders").view()) {
        // The member's presence marks a refusal, whatever value it holds.
        if (o.find("loyalty_redemption_refused") == nullptr) continue;
        const auto at = parse_iso(text_of(o, "created_at").value_or(""));
        if (!at || *at < from || *at >= to) continue;
        if (branch && text_of(o, "branch_id") != branch) continue;
        out.refused_redemptions += 1;
      }
    }
    for (auto& [k, t] : tally) out.top_rewards.push_back(t);
    // Most redeemed first, then by name. The cut to ten has to come after this sort, since the map
    // delivers the rewards in key order.
    std::stable_sort(out.top_rewards.begin(), out.top_rewards.end(), [](const api::TopReward& a, const api::TopReward& b) {
      return a.redemptions != b.redemptions ? a.redemptions > b.redemptions : a.name < b.name;
    });
    if (out.top_rewards.size() > 10) out.top_rewards.resize(10);
    out.liability.currency = visits ? "visits" : "points";
    for (const Row& c : r.db->table("customers").view()) {
      const Json* member = c.find("is_member");
      if (!member || !member->is_bool() || !member->as_bool()) continue;
      // A negative balance counts as zero, so one member's debt does not hide what is owed to
      // others.
      out.liability.outstanding_visits += std::max<int64_t>(0, int_of(c, "visits_balance"));
      out.liability.outstanding_points += std::max<int64_t>(0, int_of(c, "points_balance"));
      if (int_of(c, visits ? "visits_balance" : "points_balance") > 0) out.liability.members_with_balance += 1;
    }
    // Without a valued redemption there is no rate and no division by zero, and both value fields
    // stay unset.
    if (units >= 1) {
      // Two redemptions of 6 stamps worth 9000 and 3000 give 12000 / 12 = 1000 per stamp, so 15
      // outstanding stamps are valued at 15000. The rate stays fractional and is multiplied before
      // the result is made whole.
      out.liability.value_per_unit_minor = static_cast<double>(value) / static_cast<double>(units);
      out.liability.valued_minor = palvo::numbers::whole_number<int64_t>(*out.liability.value_per_unit_minor *
          static_cast<double>(visits ? out.liability.outstanding_visits : out.liability.outstanding_points));
    }
    return demo::Answer<api::LoyaltyAnalytics>(std::move(out));
  });
}

}  // namespace palvo::app::mock

namespace palvo::app::mock {

namespace {

// The address base for join links of an organisation without a usable slug.
constexpr const char* kLoyaltySite = "https://rewards.palvo.app";
// The demo's wallet issuer and its loyalty class.
constexpr const char* kWalletIssuer = "3388000000022917462";
constexpr const char* kWalletClass = "bean-club";
// The first name the birthday preview greets.
constexpr const char* kSampleName = "Nour";

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the placeholder is
  // not expanded again. The text searched for must not be empty, since an empty one is found at
  // every position.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string birthday_text(const Json& body, bool arabic) {
  // A body that is not an object, a missing key and a value that is not text all count as absent,
  // so the preview falls back to its standard wording instead of failing.
  auto text = [&](const char* key) -> std::optional<std::string> {
    const Json* v = body.is_object() ? body.find(key) : nullptr;
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->text();
  };
  std::optional<std::string> tmpl = arabic ? text("birthday_message_ar") : text("birthday_message");
  // The main template stands in for the Arabic one only when that is absent. An Arabic template
  // sent blank skips this step and gets the standard Arabic greeting.
  if (arabic && !tmpl) tmpl = text("birthday_message");
  if (tmpl && !trimmed(*tmpl).empty()) return replace_all(trimmed(*tmpl), "{name}", kSampleName);
  const std::string program = text("program_name").value_or("");
  std::optional<int64_t> amount;
  // Only a whole number is used; 5.5 is treated like a missing amount, and the greeting without a
  // reward is shown.
  if (const Json* v = body.is_object() ? body.find("birthday_reward_amount") : nullptr; v && v->is_integer()) {
    amount = v->as_i64();
  }
  const bool visits = text("mode") == std::optional<std::string>("visits");
  const std::string name = kSampleName;
  if (arabic) {
    const std::string unit = visits ? "أختام" : "نقطة";
    if (!amount) return "كل سنة وأنت طيب يا " + name + "! 🎉 نتمنى لك يوماً سعيداً من " + program + ".";
    return "كل سنة وأنت طيب يا " + name + "! 🎉 أضفنا " + std::to_string(*amount) + " " + unit + " إلى بطاقتك في " +
           program + " — تعال واستمتع بشيء على حسابنا.";
  }
  const std::string unit = visits ? "stamps" : "points";
  if (!amount) return "Happy birthday, " + name + "! 🎉 Everyone at " + program + " is thinking of you today.";
  // With an amount of 50, mode "points" and a program_name of "Rewards", the text says that 50
  // points were put on the Rewards card.
  return "Happy birthday, " + name + "! 🎉 We've put " + std::to_string(*amount) + " " + unit + " on your " + program +
         " card — come and enjoy something on us.";
}

// The organisation's own public site, without its final "/", when it has a slug.
std::optional<std::string> shop_origin(MockDb& db, const std::string& org) {
  // The orgs table may not have been set up, so it is tested before use. Each way of having no
  // slug returns nothing, and the callers then use the general loyalty site.
  if (!db.has_table("orgs")) return std::nullopt;
  const Row* row = db.table("orgs").find(org);
  if (row == nullptr) return std::nullopt;
  auto slug = text_of(*row, "slug");
  if (!slug || trimmed(*slug).empty()) return std::nullopt;
  std::string s = trimmed(*slug);
  // The slug becomes part of a host name, so blanks around it are removed and letters are lowered:
  // " Cafe " becomes "cafe".
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "https://" + s + ".palvo.app";
}

bool active(const Row& row) {
  const Json* v = row.find("is_active");
  return v != nullptr && v->is_bool() && v->as_bool();
}

// Active branches of the organisation that have both coordinates.
int64_t geofenced(MockDb& db, const std::string& org) {
  int64_t n = 0;
  for (const Row& b : db.table("branches").view()) {
    const Json* lat = b.find("latitude");
    const Json* lng = b.find("longitude");
    // Both coordinates must be numbers; a null or a text value does not count. The settings facts
    // and the wallet handlers' expected location counts rest on this number.
    if (text_of(b, "org_id") == org && active(b) && lat && lat->is_number() && lng && lng->is_number()) ++n;
  }
  return n;
}

Json locations(MockDb& db, const std::string& org, int64_t limit) {
  Json out = Json::array();
  for (const Row& b : db.table("branches").view()) {
    // Tested before adding, so a limit of 0 gives an empty array.
    if (static_cast<int64_t>(out.items().size()) >= limit) break;
    if (text_of(b, "org_id") != org || !active(b)) continue;
    Json at = Json::object();
    const Json* lat = b.find("latitude");
    const Json* lng = b.find("longitude");
    at.add("latitude", lat ? *lat : Json());
    at.add("longitude", lng ? *lng : Json());
    out.push(std::move(at));
  }
  return out;
}

Json google_object(MockDb& db, const Row& member, const std::string& org, int64_t limit) {
  const std::string id = text_of(member, "id").value_or("");
  Json balance = Json::object();
  balance.add("int", int_of(member, "visits_balance"));
  Json points = Json::object();
  points.add("label", "Stamps");
  points.add("balance", std::move(balance));
  Json out = Json::object();
  out.add("id", std::string(kWalletIssuer) + ".member-" + id);
  // Must equal the class id built in the refresh handler, because this is what ties the member's
  // object to its class.
  out.add("classId", std::string(kWalletIssuer) + "." + kWalletClass);
  out.add("state", "ACTIVE");
  out.add("accountId", id);
  out.add("accountName", text_of(member, "name").value_or(""));
  out.add("loyaltyPoints", std::move(points));
  out.add("locations", locations(db, org, limit));
  return out;
}

// JSON text indented by two spaces a level, as the wallet service's API shows it.
void write_indented(const Json& v, int depth, std::string& out) {
  // Members are indented one level deeper than the closing bracket: at depth 0 they get two spaces
  // and the bracket none. Each recursive call goes one level deeper.
  const std::string pad(static_cast<size_t>(depth + 1) * 2, ' ');
  const std::string end(static_cast<size_t>(depth) * 2, ' ');
  // Empty objects and arrays fail this test and the next and go to the plain writer, so they stay
  // on one line like numbers and strings.
  if (v.is_object() && !v.members().empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [k, m] : v.members()) {
      if (!first) out += ",\n";
      first = false;
      // The key goes through the JSON writer so that it is quoted and its special characters are
      // escaped.
      out += pad + palvo::json::write(Json(k)) + ": ";
      write_indented(m, depth + 1, out);
    }
    out += "\n" + end + "}";
  } else if (v.is_array() && !v.items().empty()) {
    out += "[\n";
    bool first = true;
    for (const auto& m : v.items()) {
      if (!first) out += ",\n";
      first = false;
      out += pad;
      write_indented(m, depth + 1, out);
    }
    out += "\n" + end + "]";
  } else {
    out += palvo::json::write(v);
  }
}

std::string indented(const Json& v) {
  std::string out;
  write_indented(v, 0, out);
  return out;
}

const Row& wallet_member(MockRequest& r) {
  // The returned reference points at the stored row, so the handlers build their answer from the
  // member's current data.
  const Row* row = r.db->table("customers").find(r.param("id"));
  const Json* member = row ? row->find("is_member") : nullptr;
  if (row == nullptr || member == nullptr || !member->is_bool() || !member->as_bool()) {
    throw MockHttpError(MockResponse::not_found("Member not found"));
  }
  return *row;
}

std::string wallet_org(MockRequest& r) {
  auto org = r.org_id();
  if (!org || org->empty()) throw MockHttpError(MockResponse::bad_request("Pick an organisation first"));
  return *org;
}

}  // namespace

void register_loyalty_extras_mocks(MockServer& server, MockDb&) {
  namespace demo = api::loyalty_demo;
  namespace qr = api::qr_demo;
  qr::branch_loyalty_qr(server, [](MockRequest& r, const std::string& id) {
    // The capability is checked before the branch is looked up here, so someone without it gets
    // the refusal whether or not the branch exists.
    r.require_cap("loyalty.read");
    const Row* branch = r.db->table("branches").find(id);
    if (branch == nullptr) throw MockHttpError(MockResponse::not_found("Branch not found"));
    r.require_branch(id);
    const std::string org = text_of(*branch, "org_id").value_or("");
    // A branch without its own programme follows the organisation's switch, and an organisation
    // without one counts as switched off through the defaults. No code is handed out for a
    // programme customers could not use.
    if (!in_force(*r.db, org, id).enabled) {
      throw MockHttpError(MockResponse::conflict("The loyalty program is switched off for this branch"));
    }
    const std::string url = shop_origin(*r.db, org).value_or(kLoyaltySite) + "/join/" + id;
    return qr::Answer<api::QrResponse>(mock_qr_response("branch_loyalty:" + id, "branch_loyalty", url));
  });
  qr::org_loyalty_qr(server, [](MockRequest& r, const std::string& id) {
    r.require_cap("loyalty.read");
    r.require_same_org(id);
    if (!in_force(*r.db, id, std::nullopt).enabled) {
      throw MockHttpError(MockResponse::conflict("The loyalty program is switched off for this organisation"));
    }
    const auto shop = shop_origin(*r.db, id);
    // The organisation's own site already identifies it, so its address needs no id; the shared
    // site has to carry the id in the path.
    const std::string url = shop ? *shop + "/rewards" : std::string(kLoyaltySite) + "/join/org/" + id;
    return qr::Answer<api::QrResponse>(mock_qr_response("org_loyalty:" + id, "org_loyalty", url));
  });
  // Read from the body as sent, whatever of the programme it carries: a
  // template that is present but blank differs from an absent one.
  server.on("POST", "/loyalty/birthday-preview", [](MockRequest& r) {
    r.require_cap("loyalty.use");
    const Json body = r.json();
    return MockResponse::ok(
        api::BirthdayPreview{.ar = birthday_text(body, true), .en = birthday_text(body, false)}.to_json());
  });
  demo::get_loyalty_wallet_status(server, [](MockRequest& r, const demo::GetLoyaltyWalletStatusQuery& q) {
    r.require_cap("loyalty.use");
    // Platform staff are required on top of the capability, because this reports the wallet set-up
    // of the whole service and not of one organisation.
    r.require_platform();
    if (const auto branch = q.branch_id()) r.require_branch(*branch);
    api::WalletStatus out;
    out.apns = {.configured = false, .missing = {"LOYALTY_APNS_KEY_ID", "LOYALTY_APNS_KEY_FILE"}};
    out.apple = {.configured = true};
    out.google = {.configured = true,
                  .detail = std::string("Issuer ") + kWalletIssuer + " answered; class " + kWalletClass +
                            " is UNDER_REVIEW.",
                  .reachable = true};
    return demo::Answer<api::WalletStatus>(std::move(out));
  });
  on_if_absent(server, "GET", "/loyalty/members/{id}/google-object", [](MockRequest& r) {
    const std::string org = wallet_org(r);
    r.require_platform();
    const Row& member = wallet_member(r);
    const int64_t expected = geofenced(*r.db, org);
    // One seeded customer is shown with no stored locations, so the demo has a case where the
    // stored count falls short of the expected one; the others show the two as equal.
    const int64_t stored = text_of(member, "id") == MockSeed::customer_id(3) ? 0 : expected;
    api::GoogleObjectDump out{.expected_locations = expected,
                              .object = google_object(*r.db, member, org, stored),
                              .stored_locations = stored};
    return MockResponse::ok(out.to_json());
  });
  on_if_absent(server, "POST", "/loyalty/members/{id}/google-refresh", [](MockRequest& r) {
    const std::string org = wallet_org(r);
    r.require_platform();
    const Row& member = wallet_member(r);
    const int64_t expected = geofenced(*r.db, org);
    Json object = google_object(*r.db, member, org, expected);
    Json klass = Json::object();
    klass.add("id", std::string(kWalletIssuer) + "." + kWalletClass);
    std::string program;
    // The class is named after the first organisation-wide programme in the set-up seed, so a name
    // saved later through the settings does not appear here. The name stays empty when the seed
    // has none.
    for (const auto& s : SetupSeed::loyalty_settings()) {
      if (!s.branch_id) {
        program = s.program_name;
        break;
      }
    }
    klass.add("programName", program);
    klass.add("reviewStatus", "UNDER_REVIEW");
    // Copied out of the member's object so that class and object carry the same list. This has to
    // happen before the object is moved into the report below.
    klass.add("locations", *object.find("locations"));
    api::GoogleRefreshReport out;
    // The steps tell the story of a first insertion: the class is updated, the member's object is
    // looked up and not found, and it is then created. The bodies are written out as text here,
    // before the two moves below empty their sources.
    out.steps = {{.body = indented(klass), .status = 200, .step = "loyaltyClass.patch"},
                 {.body = R"({"error": {"code": 404, "message": "Resource not found."}})", .status = 404,
                  .step = "loyaltyObject.get"},
                 {.body = indented(object), .status = 200, .step = "loyaltyObject.insert"}};
    out.class_ = std::move(klass);
    out.class_locations = expected;
    out.object = std::move(object);
    out.object_locations = expected;
    out.sent_locations = expected;
    return MockResponse::ok(out.to_json());
  });
}

}  // namespace palvo::app::mock

#pragma once
// The offers demo: its seed (settings, item costs, combos, deals, discounts),
// the shared combo computations (economics, the combo answer, sale windows open
// now) and the registrars of the combo, deal and discount routes.
//
// Like the rest of the demo backend: one caller at a time.

#include "palvo/app/mock/mock_server.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace palvo::app::mock {

namespace OffersSeed {
std::string combo_id(std::string_view key);
std::string slot_id(std::string_view combo, std::string_view slot);
std::string deal_id(std::string_view key);
std::string discount_id(std::string_view key);
// Once per database: nothing when the first organisation's settings row exists.
void load_into(MockDb& db);
}  // namespace OffersSeed

// The whole-number "value" of a discount's rate: a rate in (0, 1] counts as a
// fraction (times 100); the magnitude rounds half away from zero.
int64_t legacy_discount_value(double rate);

// ---- Offers rules ---------------------------------------------------------------------------------
// The four-decimal rate text of a fraction ("0.5500", "-0.1000").
std::string rate_fraction(double x);
// The economics of a price and its slots for an organisation; the ids of slots
// with nothing orderable now go into `empty_slots` when given.
Json analyse_combo(MockDb& db, const std::optional<std::string>& branch_id, const std::string& org_id, int64_t price,
                   const Json& slots, std::set<std::string>* empty_slots = nullptr);
// The second of the day of "HH:MM" or "HH:MM:SS"; none when it does not read.
std::optional<int64_t> seconds_of(const Json* value);
// One sale window open at a Cairo wall-clock instant (fields read as wall time).
bool window_matches(const Json& window, Instant wall);
bool windows_open(const Json& windows, const std::optional<std::string>& branch_id, Instant wall);
bool is_fixed_slots(const Json& slots);
Json combo_spec(MockDb& db, const std::string& id);
Json combo_json(MockDb& db, const Row& row, const std::optional<std::string>& branch_id = std::nullopt);
Json combo_summary_json(MockDb& db, const Row& row);
// Folded comparison of names (case, Latin accents, Arabic vowels and alef forms), ties by plain text.
int compare_names(std::string_view a, std::string_view b);

// ---- Registrars -------------------------------------------------------------------------------------
void register_offers_shared_mocks(MockServer& server, MockDb& db);
void register_combos_mocks(MockServer& server, MockDb& db);
void register_combo_editor_mocks(MockServer& server, MockDb& db);
void register_deals_mocks(MockServer& server, MockDb& db);
void register_discounts_mocks(MockServer& server, MockDb& db);
// The whole offers area: the seed, then each route group.
void register_catalog_offers_mocks(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock

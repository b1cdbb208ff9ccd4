#pragma once
// The customers demo: the customer table prepared from the shared seed (sources
// spread over every way a customer is captured, loyalty ids, saved delivery
// addresses) and the customer routes that read it: the list with its search,
// filters and paging, one customer with its recent orders, its addresses and
// its bookings.
//
// Customers belong to an organisation: a row keeps the organisation it was
// made for, and another organisation neither lists nor reads it.
//
// One caller at a time, as the rest of the demo backend.

#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/phone.h"

#include <optional>
#include <string>
#include <string_view>

namespace palvo::app::mock {

// The seven ways a customer is first captured, in the order the screens list them.
const std::vector<std::string>& customer_sources();
// The digits a search looks for in phones: Arabic-Indic digits read as ASCII,
// everything else dropped, a leading "00" or "0" dropped; none under 3 digits.
std::optional<std::string> customer_search_digits(std::string_view text);

// The exports' limit: a request marked as an export ("X-Palvo-Export: 1")
// counts against its user, at most 10 in any 60 s of demo time; beyond that
// 429 "EXPORT_RATE_LIMITED". Unmarked requests pass uncounted.
void throttle_export(const MockRequest& r);

// Once per database: customers, their addresses, the tables later writes use.
void load_customers_seed(MockDb& db);
void register_people_mocks(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock

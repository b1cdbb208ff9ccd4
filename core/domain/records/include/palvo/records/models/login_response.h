/*
 * Holds the answer to a sign-in as plain values and ties each member to its key text. Each struct
 * has a RecordInfo specialization further down that pairs member pointers with keys, and UserRole
 * has an EnumInfo with its texts. A member added to a struct but not to its field list still takes
 * part in ==, yet has no key.
 */
#pragma once
// The answer to a sign-in, with its user, role, tax policy and open till.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palvo/records/models/till.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

// The values run from 0 in this order, and the EnumInfo texts follow the same order, so a role is
// added or moved in both lists together.
enum class UserRole : uint8_t { SuperAdmin, OrgAdmin, BranchManager, Teller, Waiter, Kitchen };

struct UserPublic {
  ThreeState<Uuid> branch_id;
  ThreeState<std::string> email;
  Uuid id;
  bool is_active = false;
  std::string name;
  ThreeState<Uuid> org_id;
  ThreeState<std::string> phone;
  // Teller is value 3. Without this initializer a zeroed role would be SuperAdmin, which is value
  // 0.
  UserRole role = UserRole::Teller;
  friend bool operator==(const UserPublic&, const UserPublic&) = default;
};

struct TaxPolicyPublic {
  double service_charge_rate = 0;  // a fraction of the bill
  bool service_charge_taxable = false;
  bool tax_inclusive = false;
  double tax_rate = 0;  // 0.14 means 14 %
  friend bool operator==(const TaxPolicyPublic&, const TaxPolicyPublic&) = default;
};

struct LoginResponse {
  std::string currency_code;
  ThreeState<TillBrief> open_till;
  std::optional<bool> require_table_for_orders;
  TaxPolicyPublic tax_policy;
  // Stands beside tax_policy.tax_rate as a separate value; the record does not tie the two
  // together, and == compares both.
  double tax_rate = 0;
  std::string token;  // the session's bearer token: never logged
  UserPublic user;
  friend bool operator==(const LoginResponse&, const LoginResponse&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct EnumInfo<models::UserRole> {
  // BranchManager is value 2 and texts[2] is "branch_manager". A text too few would still compile
  // and leave an empty one at the end; a seventh would not compile.
  static constexpr std::array<std::string_view, 6> texts{"super_admin", "org_admin", "branch_manager",
                                                         "teller",      "waiter",    "kitchen"};
};

template <>
struct RecordInfo<models::UserPublic> {
  using R = models::UserPublic;
  static constexpr std::string_view name = "UserPublic";
  static constexpr auto fields = std::tuple{
      Field<&R::branch_id>{"branch_id"},
      Field<&R::email>{"email"},
      Field<&R::id>{"id"},
      Field<&R::is_active>{"is_active"},
      Field<&R::name>{"name"},
      Field<&R::org_id>{"org_id"},
      Field<&R::phone>{"phone"},
      Field<&R::role>{"role"},
  };
};

template <>
struct RecordInfo<models::TaxPolicyPublic> {
  using R = models::TaxPolicyPublic;
  static constexpr std::string_view name = "TaxPolicyPublic";
  static constexpr auto fields = std::tuple{
      Field<&R::service_charge_rate>{"service_charge_rate"},
      Field<&R::service_charge_taxable>{"service_charge_taxable"},
      Field<&R::tax_inclusive>{"tax_inclusive"},
      Field<&R::tax_rate>{"tax_rate"},
  };
};

template <>
struct RecordInfo<models::LoginResponse> {
  using R = models::LoginResponse;
  static constexpr std::string_view name = "LoginResponse";
  static constexpr auto fields = std::tuple{
      Field<&R::currency_code>{"currency_code"},
      Field<&R::open_till>{"open_till"},
      Field<&R::require_table_for_orders, kOptional>{"require_table_for_orders"},
      Field<&R::tax_policy>{"tax_policy"},
      Field<&R::tax_rate>{"tax_rate"},
      Field<&R::token>{"token"},
      Field<&R::user>{"user"},
  };
};

}  // namespace palvo::records

#pragma once
// What the signed-in user may do: the permission list, the authorisation with
// its capability limits, and their turning into the permissions model's limits.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/record.h"
#include "palvo/domain/snapshot.h"

namespace palvo::records::models {

struct UserPermissionItem {
  std::string action;
  bool granted = false;
  std::string resource;
  friend bool operator==(const UserPermissionItem&, const UserPermissionItem&) = default;
};

struct AuthPermissionsResponse {
  std::vector<UserPermissionItem> permissions;
  friend bool operator==(const AuthPermissionsResponse&, const AuthPermissionsResponse&) = default;
};

struct LimitsView {
  ThreeState<int64_t> max_age_minutes;
  ThreeState<int64_t> max_amount;  // piastres
  ThreeState<int64_t> max_percent;  // hundredths of a percent
  ThreeState<int64_t> max_value;
  ThreeState<bool> own;
  friend bool operator==(const LimitsView&, const LimitsView&) = default;
};

struct MyAuthz {
  std::vector<std::string> ask_manager;
  ThreeState<Uuid> branch_id;
  std::vector<std::string> capabilities;
  int64_t epoch = 0;
  std::optional<std::vector<std::string>> everywhere;
  // By capability key; a key the object names twice keeps its later value.
  std::map<std::string, LimitsView> limits;
  bool owner = false;
  bool platform = false;
  std::vector<std::string> role_kinds;
  uint32_t spec_version = 0;
  Uuid user_id;
  friend bool operator==(const MyAuthz&, const MyAuthz&) = default;
};

// The permissions model's limits, in ascending byte order of the capability
// key: a number where the view holds one, `own` only when it holds true.
authz::LimitsByKey to_limits(const std::map<std::string, LimitsView>& limits);

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::UserPermissionItem> {
  using R = models::UserPermissionItem;
  static constexpr std::string_view name = "UserPermissionItem";
  static constexpr auto fields = std::tuple{
      Field<&R::action>{"action"},
      Field<&R::granted>{"granted"},
      Field<&R::resource>{"resource"},
  };
};

template <>
struct RecordInfo<models::AuthPermissionsResponse> {
  using R = models::AuthPermissionsResponse;
  static constexpr std::string_view name = "AuthPermissionsResponse";
  static constexpr auto fields = std::tuple{
      Field<&R::permissions>{"permissions"},
  };
};

template <>
struct RecordInfo<models::LimitsView> {
  using R = models::LimitsView;
  static constexpr std::string_view name = "LimitsView";
  static constexpr auto fields = std::tuple{
      Field<&R::max_age_minutes>{"max_age_minutes"},
      Field<&R::max_amount>{"max_amount"},
      Field<&R::max_percent>{"max_percent"},
      Field<&R::max_value>{"max_value"},
      Field<&R::own>{"own"},
  };
};

template <>
struct RecordInfo<models::MyAuthz> {
  using R = models::MyAuthz;
  static constexpr std::string_view name = "MyAuthz";
  static constexpr auto fields = std::tuple{
      Field<&R::ask_manager>{"ask_manager"},
      Field<&R::branch_id>{"branch_id"},
      Field<&R::capabilities>{"capabilities"},
      Field<&R::epoch>{"epoch"},
      Field<&R::everywhere, kDefault>{"everywhere"},
      Field<&R::limits>{"limits"},
      Field<&R::owner>{"owner"},
      Field<&R::platform>{"platform"},
      Field<&R::role_kinds>{"role_kinds"},
      Field<&R::spec_version>{"spec_version"},
      Field<&R::user_id>{"user_id"},
  };
};

}  // namespace palvo::records

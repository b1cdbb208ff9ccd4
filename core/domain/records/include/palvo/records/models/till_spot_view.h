/*
 * Describes one record and its field table; the report holds these in its optional `spot_views`
 * list, and one entry that cannot be read fails the report.
 */
#pragma once
// One spot check of a till's live drawer figures, as the till report lists it.

#include <string>
#include <string_view>

#include "palvo/records/record.h"

namespace palvo::records::models {

struct TillSpotView {
  // The three approval members are independent: each may be unset or null without the others.
  ThreeState<Uuid> approval_id;
  ThreeState<Uuid> approved_by;
  ThreeState<std::string> approved_by_name;
  Uuid branch_id;
  Timestamp created_at;
  ThreeState<Uuid> device_id;
  Uuid id;
  bool printed = false;
  // Not tied to `printed`: reading accepts either one whatever the other holds.
  ThreeState<Timestamp> printed_at;
  Uuid till_id;
  Timestamp viewed_at;
  Uuid viewed_by;
  std::string viewed_by_name;
  friend bool operator==(const TillSpotView&, const TillSpotView&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::TillSpotView> {
  using R = models::TillSpotView;
  static constexpr std::string_view name = "TillSpotView";
  // `viewed_by_name` comes last and is required, so the array form needs all 13 values.
  static constexpr auto fields = std::tuple{
      Field<&R::approval_id>{"approval_id"},
      Field<&R::approved_by>{"approved_by"},
      Field<&R::approved_by_name>{"approved_by_name"},
      Field<&R::branch_id>{"branch_id"},
      Field<&R::created_at>{"created_at"},
      Field<&R::device_id>{"device_id"},
      Field<&R::id>{"id"},
      Field<&R::printed>{"printed"},
      Field<&R::printed_at>{"printed_at"},
      Field<&R::till_id>{"till_id"},
      Field<&R::viewed_at>{"viewed_at"},
      Field<&R::viewed_by>{"viewed_by"},
      Field<&R::viewed_by_name>{"viewed_by_name"},
  };
};

}  // namespace palvo::records

/*
 * Models both sides of the change feed: a PullRequest asks for a branch's changes, and a
 * PullResponse brings one page of rows with the state needed to go on. SnapshotCursor is used by
 * both, so a cursor from an answer fits into the next request unaltered. Rows are kept as raw JSON
 * beside their type, operation and sequence number, which leaves their reading to code that knows
 * the type. The RecordInfo lists below give the keys.
 */
#pragma once
// The change feed: the pull request body, the answer page with its rows,
// per-type checksums, snapshot cursor, ledger window and asset bundle.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/record.h"

namespace palvo::records::models {

struct PullChange {
  // A plain json::Value and not an optional: a null row stays a null value, and test for it before
  // looking up members.
  json::Value data;  // the row; the key is required, null allowed
  Uuid id;
  // Kept as text and not as an enum, so an operation unknown to the reader can still be held; code
  // that applies the change has to decide what to do with it.
  std::string op;
  int64_t seq = 0;
  std::string type;
  friend bool operator==(const PullChange&, const PullChange&) = default;
};

// With the defaulted ==, two entries match only if both the checksum text and the count are equal.
struct TypeChecksum {
  std::string checksum;
  int64_t count = 0;
  friend bool operator==(const TypeChecksum&, const TypeChecksum&) = default;
};

// Treat the four members as one unit: they are returned together, and mixing parts of two cursors
// would describe a position that no answer gave.
struct SnapshotCursor {
  int64_t after_seq = 0;
  int64_t horizon = 0;
  // Text, not a Timestamp, as is window_from. It can be passed back exactly as received, but ==
  // compares spelling, so the same instant written with Z and with +00:00 is unequal.
  std::string started_at;
  std::string window_from;
  friend bool operator==(const SnapshotCursor&, const SnapshotCursor&) = default;
};

struct LedgerWindow {
  std::string from;
  friend bool operator==(const LedgerWindow&, const LedgerWindow&) = default;
};

struct AssetBundleRef {
  int64_t bytes = 0;
  int64_t seq = 0;
  // Held as text, so a comparison with a computed hash must use the same letter case.
  std::string sha256;
  std::string url;
  friend bool operator==(const AssetBundleRef&, const AssetBundleRef&) = default;
};

// One page of the feed. Of the members, changes, checksums, data, resync_required and types are
// std::optional, so check for a value before use: a page without a change list is not the same
// value as one with an empty list.
struct PullResponse {
  ThreeState<AssetBundleRef> asset_bundle;
  std::optional<std::vector<PullChange>> changes;
  // By type name; a name given twice keeps its later entry.
  std::optional<std::map<std::string, TypeChecksum>> checksums;
  std::optional<json::Value> data;  // the page decoder takes `data` out before reading
  bool full = false;
  bool has_more = false;
  ThreeState<LedgerWindow> ledger_window;
  // Can go without a value, so it must be tested before it is used as a position; 0 is a value
  // like any other.
  ThreeState<int64_t> next;
  std::optional<bool> resync_required;
  std::string server_time;
  ThreeState<int64_t> since;
  ThreeState<SnapshotCursor> snapshot_cursor;
  std::optional<std::vector<std::string>> types;
  friend bool operator==(const PullResponse&, const PullResponse&) = default;
};

struct PullRequest {
  Uuid branch_id;
  ThreeState<Uuid> device_id;
  ThreeState<int64_t> ledger_page_size;
  // A limit without a value differs from a limit of 0.
  ThreeState<int64_t> limit;
  ThreeState<SnapshotCursor> snapshot_cursor;
  ThreeState<std::vector<std::string>> types;
  friend bool operator==(const PullRequest&, const PullRequest&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::PullChange> {
  using R = models::PullChange;
  static constexpr std::string_view name = "PullChange";
  static constexpr auto fields = std::tuple{
      Field<&R::data>{"data"},
      Field<&R::id>{"id"},
      Field<&R::op>{"op"},
      Field<&R::seq>{"seq"},
      Field<&R::type>{"type"},
  };
};

template <>
struct RecordInfo<models::TypeChecksum> {
  using R = models::TypeChecksum;
  static constexpr std::string_view name = "TypeChecksum";
  static constexpr auto fields = std::tuple{
      Field<&R::checksum>{"checksum"},
      Field<&R::count>{"count"},
  };
};

template <>
struct RecordInfo<models::SnapshotCursor> {
  using R = models::SnapshotCursor;
  static constexpr std::string_view name = "SnapshotCursor";
  static constexpr auto fields = std::tuple{
      Field<&R::after_seq>{"after_seq"},
      Field<&R::horizon>{"horizon"},
      Field<&R::started_at>{"started_at"},
      Field<&R::window_from>{"window_from"},
  };
};

template <>
struct RecordInfo<models::LedgerWindow> {
  using R = models::LedgerWindow;
  static constexpr std::string_view name = "LedgerWindow";
  static constexpr auto fields = std::tuple{
      Field<&R::from>{"from"},
  };
};

template <>
struct RecordInfo<models::AssetBundleRef> {
  using R = models::AssetBundleRef;
  static constexpr std::string_view name = "AssetBundleRef";
  static constexpr auto fields = std::tuple{
      Field<&R::bytes>{"bytes"},
      Field<&R::seq>{"seq"},
      Field<&R::sha256>{"sha256"},
      Field<&R::url>{"url"},
  };
};

template <>
struct RecordInfo<models::PullResponse> {
  using R = models::PullResponse;
  static constexpr std::string_view name = "PullResponse";
  // kOptional on `data` fits the page decoder's order of work: once it has taken the key out, the
  // rest must still read without it.
  static constexpr auto fields = std::tuple{
      Field<&R::asset_bundle>{"asset_bundle"},
      Field<&R::changes, kOptional>{"changes"},
      Field<&R::checksums, kOptional>{"checksums"},
      Field<&R::data, kOptional>{"data"},
      Field<&R::full>{"full"},
      Field<&R::has_more>{"has_more"},
      Field<&R::ledger_window>{"ledger_window"},
      Field<&R::next>{"next"},
      Field<&R::resync_required, kOptional>{"resync_required"},
      Field<&R::server_time>{"server_time"},
      Field<&R::since>{"since"},
      Field<&R::snapshot_cursor>{"snapshot_cursor"},
      Field<&R::types, kOptional>{"types"},
  };
};

template <>
struct RecordInfo<models::PullRequest> {
  using R = models::PullRequest;
  static constexpr std::string_view name = "PullRequest";
  // None of these carries kOptional, as the members that can go without a value are ThreeState
  // here.
  static constexpr auto fields = std::tuple{
      Field<&R::branch_id>{"branch_id"},
      Field<&R::device_id>{"device_id"},
      Field<&R::ledger_page_size>{"ledger_page_size"},
      Field<&R::limit>{"limit"},
      Field<&R::snapshot_cursor>{"snapshot_cursor"},
      Field<&R::types>{"types"},
  };
};

}  // namespace palvo::records

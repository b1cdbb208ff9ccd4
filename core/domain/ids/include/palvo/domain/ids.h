#pragma once
// Identifiers: the canonical form of a phone number, the display number of an
// order reference, and the checksum of a record type's synced records. Pure
// functions, any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace palvo::ids {

namespace phone {
// The ASCII digits of the text, with Arabic-Indic (U+0660..0669) and Extended
// Arabic-Indic (U+06F0..06F9) digits turned into ASCII; everything else dropped.
std::string digits(std::string_view text);
// 10 to 15 digits starting with the country code (20 for a national number),
// no "+" and no leading "00"; nullopt for anything that is not a phone number.
std::optional<std::string> canonical(std::string_view text);
}  // namespace phone

namespace order_ref {
// "T1-42" for prefix T1 and number 42; "42" for an empty prefix.
std::string display_number(std::string_view prefix, int64_t number);
}  // namespace order_ref

}  // namespace palvo::ids

namespace palvo::sync {

struct SyncedRecord {
  std::string id;
  int64_t seq = 0;
};

// SHA-256 (lowercase hex) of the lines "id:seq" sorted by bytes and joined
// with '\n'. The service computes the same digest over its copy.
std::string checksum_of(std::span<const SyncedRecord> records);
// True for the till ledger's record types, compared exactly.
bool is_ledger(std::string_view record_type);

}  // namespace palvo::sync

namespace palvo::rules {
std::optional<std::string> phone_canonical(std::string_view phone);
}

// libFuzzer entry: the stored snapshot and grant readers must answer every
// input with a record or an error, never crash or hang; a record read back
// writes canonical bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "palvo/domain/snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace palvo::authz;
  const auto s = snapshot::read_signed_snapshot(text);
  if (const auto* snap = std::get_if<snapshot::SignedSnapshot>(&s)) {
    const auto bytes = snap->body.signing_bytes();
    const std::string body(bytes.begin() + snapshot::kSigningPrefix.size(), bytes.end());
    const auto again = snapshot::read_body(body);
    const auto* b = std::get_if<snapshot::SnapshotBody>(&again);
    if (b == nullptr || b->signing_bytes() != bytes) std::abort();
    (void)snapshot::check_binding(snap->body, "d", "b", 0);
  }
  (void)read_limits_by_key(text);
  (void)read_effective_set(text);
  (void)CapSet::read_json(text);
  return 0;
}

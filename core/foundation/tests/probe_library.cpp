// A shared library built the way corelink and App are (hidden visibility, a
// version script), with its own copy of the foundation. It answers where its
// foundation code lives, so a test can load two of them side by side.
#include "palvo/json.h"

#ifndef PALVO_PROBE_NAME
#error "PALVO_PROBE_NAME names the probe's one export"
#endif

extern "C" __attribute__((visibility("default"))) const void* PALVO_PROBE_NAME(int* written_length) {
  auto parsed = palvo::json::parse(R"({"a":[1,2.5,"x"]})");
  *written_length = parsed.ok() ? static_cast<int>(palvo::json::write(parsed.value()).size()) : -1;
  std::string (*write)(const palvo::json::Value&) = &palvo::json::write;
  return reinterpret_cast<const void*>(write);
}

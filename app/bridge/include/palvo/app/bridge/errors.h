#pragma once
// Faults of the bridge itself. The typed errors of the native calls are the
// services' own: port::PalvoError for most calls and the port::ApiFailure
// record for the API request; they are not BridgeErrors.

#include <stdexcept>
#include <string>

#include "palvo/app/bridge/core_error.h"
#include "palvo/app/bridge/generated_records.h"

namespace palvo::app {

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fault caught inside a native operation (action 3), or an application-side
// failure while encoding a call.
class BridgePanic : public BridgeError {
 public:
  explicit BridgePanic(const std::string& message) : BridgeError(message) {}
  std::string message() const { return what(); }
};

// Bindings used before initialisation, or initialised twice, or a surface
// whose content hash differs.
class BridgeStateError : public BridgeError {
 public:
  using BridgeError::BridgeError;
};

// An export that cannot be resolved, or a result length that makes no sense.
class BridgeArgumentError : public BridgeError {
 public:
  using BridgeError::BridgeError;
};

// Bytes that do not decode (bad UTF-8, a tag out of range, bytes missing or
// left over), an action byte outside 0..3, an error without a decoder.
class BridgeDecodeError : public BridgeError {
 public:
  using BridgeError::BridgeError;
};

}  // namespace palvo::app

#pragma once
// The start-up repair of what the queue's commands hang on: carts that name
// a draft they no longer hold lose the reference, bills this terminal had
// resumed and lost are ended and logged (their tables released), and the
// held-table mirror keeps only entries this terminal can own. It never fails:
// a step whose data cannot be read is skipped.
//
// Carts and the held-table mirror belong to the cart module; it answers
// through HealHost.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"

namespace palvo::store {
class Store;
}

namespace palvo::queue {

class HealHost {
 public:
  virtual ~HealHost() = default;
  virtual store::Store& store() = 0;
  // Cart contexts: none for the main cart, else a table id.
  using Context = std::optional<std::string>;
  virtual Result<std::vector<Context>> contexts() = 0;
  virtual Result<size_t> line_count(const Context& ctx) = 0;
  virtual std::optional<std::string> draft_of(const Context& ctx) = 0;
  virtual Status clear_draft(const Context& ctx) = 0;
  virtual Result<std::vector<json::Value>> load_held() = 0;
  virtual Status save_held(const std::vector<json::Value>& held) = 0;
  virtual Status terminate_local(const std::string& id, const std::string& reason, const std::string& me,
                                 const std::string& now) = 0;
  // Queues the release of a table this terminal held.
  virtual Status release_table(const std::string& table_id) = 0;
  // Number of lines and the sum of their totals (minor units) of a cart.
  virtual std::pair<int64_t, int64_t> payload_counts(const json::Value& cart) = 0;
  virtual std::string lan_device_id() = 0;
  virtual std::string corrected_now_text() = 0;
};

inline constexpr size_t kCleanupLogLimit = 200;

void heal_queue(HealHost& host);

}  // namespace palvo::queue

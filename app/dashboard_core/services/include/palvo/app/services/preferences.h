#pragma once
// The application's small text preferences, kept in one JSON file of string
// values and served from memory.

#include "palvo/api/api_model.h"
#include "palvo/app/state/future.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

class PreferencesGateway {
 public:
  virtual ~PreferencesGateway() = default;
  virtual std::optional<std::string> get_string(const std::string& key) const = 0;
  // Sets (or, with none, removes) the key; completes when the file write was
  // made or given up. Never fails.
  virtual Future<Done> set_string(const std::string& key, const std::optional<std::string>& value) = 0;

  // The value read as JSON; none when absent or not JSON.
  std::optional<Json> get_json(const std::string& key) const;
  Future<Done> set_json(const std::string& key, const Json& value);
};

// The preferences file: one compact JSON object of text members, in the order
// they were read, then keys added since. Writes go through "<file>.tmp" and a
// rename, so a reader never sees half a file; a failed write keeps the change
// in memory and leaves the file at its last complete content.
class FilePreferences final : public PreferencesGateway {
 public:
  // Reads the file; a missing, unreadable, oversized or broken file gives empty
  // preferences (and the file stays as it is until the first change).
  static std::shared_ptr<FilePreferences> open(std::filesystem::path file);

  std::optional<std::string> get_string(const std::string& key) const override;
  Future<Done> set_string(const std::string& key, const std::optional<std::string>& value) override;
  const std::filesystem::path& file() const { return file_; }
  // The members in file order.
  const std::vector<std::pair<std::string, std::string>>& entries() const { return table_; }

  // Files larger than this are not read (a preferences file holds a few short settings).
  static constexpr uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

 private:
  explicit FilePreferences(std::filesystem::path file) : file_(std::move(file)) {}
  bool write(const std::string& text) const;
  std::filesystem::path file_;
  std::vector<std::pair<std::string, std::string>> table_;
};

}  // namespace palvo::app

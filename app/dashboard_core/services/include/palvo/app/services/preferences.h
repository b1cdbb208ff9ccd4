#pragma once
// The application's small text preferences, kept in one JSON file of string
// values and served from memory.

#include "palvo/api/api_model.h"
#include "palvo/app/state/future.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace palvo::app {

class PreferencesGateway {
 public:
  virtual ~PreferencesGateway() = default;
  virtual std::optional<std::string> get_string(const std::string& key) const = 0;
  // Sets (or, with none, removes) the key; completes when the file write was
  // made or given up. Never fails.
  virtual Future<Done> set_string(const std::string& key, const std::optional<std::string>& value) = 0;
  // Blocks until every change made so far is on the disk or given up (the
  // program's end calls it).
  virtual void flush() {}
  // Told when a write fails, with the system's error number (ENOSPC for a
  // full disk): once for the changes made since it was last told, so that
  // each later change that cannot be kept is told again (and changes made
  // together once).
  virtual void on_write_failed(std::function<void(int error)> told) { (void)told; }

  // The value read as JSON; none when absent or not JSON.
  std::optional<Json> get_json(const std::string& key) const;
  Future<Done> set_json(const std::string& key, const Json& value);
};

// The preferences file: one compact JSON object of text members, in the order
// they were read, then keys added since. A change is seen at once in memory;
// the file is written by a thread of its own, one write per change, one after
// the other in the order of the changes, each of the table as that change left
// it (so the file always ends with the table after the last change). Each write
// goes through "<file>.tmp", flushed to the disk, and a rename, so that the
// file is whole after a stop at any moment; a failed write keeps the change
// in memory, leaves the file at its last complete content and no temporary
// file beside it, and is told (once for the changes made since the last
// telling), and the next change writes everything again.
//
// Thread-safety: every member is called on one thread (the UI thread); the
// writer thread touches only what it is handed. Completions and failures are
// delivered on that thread: through `post` when given (it must run its
// function there later, so that changes made in one turn are told together),
// else at flush().
class FilePreferences final : public PreferencesGateway {
 public:
  using Post = std::function<void(std::function<void()>)>;

  // Reads the file; a missing, unreadable, oversized or broken file gives empty
  // preferences (and the file stays as it is until the first change).
  static std::shared_ptr<FilePreferences> open(std::filesystem::path file, Post post = {});
  // Writes what is still to be written, then stops the writer.
  ~FilePreferences() override;
  FilePreferences(const FilePreferences&) = delete;
  FilePreferences& operator=(const FilePreferences&) = delete;

  std::optional<std::string> get_string(const std::string& key) const override;
  Future<Done> set_string(const std::string& key, const std::optional<std::string>& value) override;
  // Also writes once more after a failed last write (the space may have been freed).
  void flush() override;
  void on_write_failed(std::function<void(int error)> told) override { told_ = std::move(told); }
  const std::filesystem::path& file() const { return file_; }
  // The members in file order.
  const std::vector<std::pair<std::string, std::string>>& entries() const { return table_; }

  // Files larger than this are not read (a preferences file holds a few short settings).
  static constexpr uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

 private:
  // What the writer shares with the owner's thread (its own lock).
  struct Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<uint64_t, std::string>> queued;  // (change, the table's text after it), oldest first
    uint64_t written_up_to = 0;       // the last change written or given up
    bool writing = false, stopping = false;
    std::vector<std::pair<uint64_t, int>> ended;  // (change, error or 0), not delivered yet
    bool delivery_posted = false;
  };

  FilePreferences(std::filesystem::path file, Post post);
  void hand_over(std::string text);
  void run_writer();
  // Completes the futures of written changes and tells failures (owner's thread).
  void deliver();
  std::string text_of_table() const;
  // Writes the text through the temporary file; 0, or the system's error number.
  static int write(const std::filesystem::path& file, const std::string& text);

  std::filesystem::path file_;
  std::vector<std::pair<std::string, std::string>> table_;
  Post post_;
  std::function<void(int error)> told_;
  bool failing_ = false;  // the last write failed
  uint64_t changes_ = 0;
  uint64_t told_up_to_ = 0;  // the last change made when a failure was last told
  std::vector<std::pair<uint64_t, Promise<Done>>> waiting_;
  std::shared_ptr<Writer> writer_ = std::make_shared<Writer>();
  std::weak_ptr<FilePreferences> weak_self_;  // what a posted delivery finds the preferences by
  std::thread thread_;  // the writer, from the first change to the end
};

}  // namespace palvo::app

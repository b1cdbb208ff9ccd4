/*
 * Keeps string preferences in memory and writes them to one JSON file from a background thread. A
 * change updates the table at once, takes a number and queues the whole table as text; the writer
 * saves the queued texts in order and notes how each ended. deliver, posted back to the owner or
 * called by flush, completes the waiting futures and reports failures. The table, the waiting
 * promises and the change numbers belong to the owner's thread; what the two threads share sits in
 * the writer under its mutex.
 */
#include "palvo/app/services/preferences.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace palvo::app {

// A missing key, text that doesn't parse and a stored null all give no value, so callers need a
// single fallback.
std::optional<Json> PreferencesGateway::get_json(const std::string& key) const {
  auto text = get_string(key);
  if (!text) return std::nullopt;
  auto parsed = palvo::json::parse(*text);
  if (!parsed || parsed.value().is_null()) return std::nullopt;
  return std::move(parsed.value());
}

Future<Done> PreferencesGateway::set_json(const std::string& key, const Json& value) {
  return set_string(key, palvo::json::write(value));
}

FilePreferences::FilePreferences(std::filesystem::path file, Post post)
    : file_(std::move(file)), post_(std::move(post)) {}

// Never fails: a file that is missing, too large, not UTF-8 or not a JSON object gives an empty
// table, and the next change then writes a new file over it. Values that are not strings are left
// out.
std::shared_ptr<FilePreferences> FilePreferences::open(std::filesystem::path file, Post post) {
  std::shared_ptr<FilePreferences> prefs(new FilePreferences(std::move(file), std::move(post)));
  // Set here and not in the constructor, since the shared pointer has to exist first.
  prefs->weak_self_ = prefs;
  std::error_code ec;
  const auto size = std::filesystem::file_size(prefs->file_, ec);
  if (ec || size > kMaxFileBytes) return prefs;
  std::ifstream in(prefs->file_, std::ios::binary);
  if (!in) return prefs;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  if (!palvo::json::is_valid_utf8(text)) return prefs;
  palvo::json::ParseOptions options;
  options.reject_duplicate_keys = false;  // a hand-edited file keeps its last value
  auto parsed = palvo::json::parse(text, options);
  if (!parsed || !parsed.value().is_object()) return prefs;
  for (const auto& [k, v] : parsed.value().members()) {
    if (!v.is_string()) continue;
    bool replaced = false;
    // A repeated key takes the later value but keeps its first place: a=1, b=2, a=3 gives a=3,
    // b=2.
    for (auto& e : prefs->table_) {
      if (e.first == k) {
        e.second = v.text();
        replaced = true;
      }
    }
    if (!replaced) prefs->table_.emplace_back(k, v.text());
  }
  return prefs;
}

// Flushes first, while the writer still runs, and only then asks it to stop. The join must come
// before the members go, as the thread uses them.
FilePreferences::~FilePreferences() {
  flush();
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(writer_->mutex);
    writer_->stopping = true;
  }
  writer_->changed.notify_all();
  thread_.join();
}

std::optional<std::string> FilePreferences::get_string(const std::string& key) const {
  for (const auto& e : table_) {
    if (e.first == key) return e.second;
  }
  return std::nullopt;
}

std::string FilePreferences::text_of_table() const {
  Json object = Json::object();
  for (const auto& [k, v] : table_) object.add(k, v);
  return palvo::json::write(object);
}

// No value removes the key. The future ends once this change's write was tried, also when the
// write failed; failures are told through told_ instead. Even a change that alters nothing is
// written.
Future<Done> FilePreferences::set_string(const std::string& key, const std::optional<std::string>& value) {
  std::erase_if(table_, [&](const auto& e) { return e.first == key && !value; });
  if (value) {
    bool found = false;
    for (auto& e : table_) {
      if (e.first == key) {
        e.second = *value;
        found = true;
      }
    }
    if (!found) table_.emplace_back(key, *value);
  }
  ++changes_;
  Promise<Done> written;
  // Entered before the text is handed over, so the promise is in place when the result is
  // delivered.
  waiting_.emplace_back(changes_, written);
  hand_over(text_of_table());
  return written.future();
}

// Queues a full copy of the table under the latest change number, so the writer never touches the
// table itself. The thread starts with the first write; a store that is only read has none.
void FilePreferences::hand_over(std::string text) {
  {
    std::lock_guard lock(writer_->mutex);
    writer_->queued.emplace_back(changes_, std::move(text));
  }
  writer_->changed.notify_all();
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { run_writer(); });
  }
}

// The writer's loop. File work is done outside the lock, so changes can be queued during a slow
// write.
void FilePreferences::run_writer() {
  Writer& w = *writer_;
  for (;;) {
    std::string text;
    uint64_t change = 0;
    {
      std::unique_lock lock(w.mutex);
      w.changed.wait(lock, [&] { return !w.queued.empty() || w.stopping; });
      // Ends only when the queue is empty: texts queued before the stop are still written.
      if (w.queued.empty()) return;
      change = w.queued.front().first;
      text = std::move(w.queued.front().second);
      w.queued.pop_front();
      // Set under the same lock that takes the text out; otherwise flush could see an empty queue
      // and no write running while this text is still unsaved.
      w.writing = true;
    }
    const int error = write(file_, text);
    bool post_now = false;
    {
      std::lock_guard lock(w.mutex);
      w.writing = false;
      w.written_up_to = change;
      w.ended.emplace_back(change, error);
      // One delivery is outstanding at a time. Writes that end before it runs add their results to
      // the same list, and that delivery takes them all.
      post_now = post_ && !w.delivery_posted;
      if (post_now) w.delivery_posted = true;
    }
    w.changed.notify_all();
    // The owner is alive while this thread runs (its end joins it); what is
    // posted may run after it went, so it finds it again by its weak handle.
    if (post_now) post_([self = weak_self_] {
      if (auto prefs = self.lock()) prefs->deliver();
    });
  }
}

// Runs on the owner's side. The results are swapped out under the lock and handled without it, so
// callbacks may set preferences again.
void FilePreferences::deliver() {
  std::vector<std::pair<uint64_t, int>> ended;
  {
    std::lock_guard lock(writer_->mutex);
    ended.swap(writer_->ended);
    writer_->delivery_posted = false;
  }
  for (const auto& [written, error] : ended) {
    const uint64_t change = written;
    if (error != 0) {
      // A change made since the last telling could not be kept: told once
      // for all of them (those made together fail together).
      if (change > told_up_to_) {
        // Set to the latest change, not to this one. If changes 1, 2 and 3 all fail, the first
        // result tells the failure and moves the mark to 3, so the other two stay silent.
        told_up_to_ = changes_;
        if (told_) told_(error);
      }
      failing_ = true;
    } else {
      failing_ = false;
    }
    // Written (or given up) with this change: every change before it too.
    auto done = std::partition(waiting_.begin(), waiting_.end(), [&](const auto& w) { return w.first > change; });
    // Taken out of waiting_ before any is completed, because a completion may call set_string and
    // add to that same list.
    std::vector<Promise<Done>> finished;
    for (auto it = done; it != waiting_.end(); ++it) finished.push_back(it->second);
    waiting_.erase(done, waiting_.end());
    for (auto& p : finished) p.complete(Done{});
  }
}

// Waits until everything queued was tried, then delivers directly instead of waiting for the
// posted call. Without a writer thread nothing was ever queued.
void FilePreferences::flush() {
  const auto wait_idle = [this] {
    std::unique_lock lock(writer_->mutex);
    writer_->changed.wait(lock, [&] { return writer_->queued.empty() && !writer_->writing; });
  };
  if (!thread_.joinable()) return;
  wait_idle();
  deliver();
  if (!failing_) return;
  // The last write failed: once more now, the disk may have room again.
  hand_over(text_of_table());
  wait_idle();
  deliver();
}

// Writes a temporary file beside the target and renames it into place, so a failure on the way
// leaves the old file as it was. Returns 0 or an error number.
int FilePreferences::write(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const auto tmp = file.string() + ".tmp";
  // Never 0, since 0 means success to the callers. It is evaluated before given_up unlinks the
  // file, which could change errno.
  const auto failed = [] { return errno != 0 ? errno : EIO; };
  // A write given up leaves no temporary file behind (an empty one where the
  // disk was full).
  const auto given_up = [&tmp](int error) {
    ::unlink(tmp.c_str());
    return error;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return given_up(failed());
  size_t done = 0;
  // write may take only a part: of 10 bytes it may accept 4, and the next round sends the other 6.
  // A result of 0 counts as an error so that the loop can't run forever.
  while (done < text.size()) {
    const auto n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      const int error = n < 0 ? failed() : EIO;
      ::close(fd);
      return given_up(error);
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file.
  if (::fsync(fd) != 0) {
    const int error = failed();
    ::close(fd);
    return given_up(error);
  }
  ::close(fd);
  if (std::rename(tmp.c_str(), file.c_str()) != 0) return given_up(failed());
  return 0;
}

}  // namespace palvo::app

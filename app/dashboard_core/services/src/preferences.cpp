#include "palvo/app/services/preferences.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace palvo::app {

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

std::shared_ptr<FilePreferences> FilePreferences::open(std::filesystem::path file) {
  std::shared_ptr<FilePreferences> prefs(new FilePreferences(std::move(file)));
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

std::optional<std::string> FilePreferences::get_string(const std::string& key) const {
  for (const auto& e : table_) {
    if (e.first == key) return e.second;
  }
  return std::nullopt;
}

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
  Json object = Json::object();
  for (const auto& [k, v] : table_) object.add(k, v);
  // Writes are small and happen on the UI thread one after the other, so the
  // file always ends with the table after the last change.
  write(palvo::json::write(object));
  return Future<Done>::ready(Done{});
}

bool FilePreferences::write(const std::string& text) const {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  const auto tmp = file_.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const auto n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) return false;
  return std::rename(tmp.c_str(), file_.c_str()) == 0;
}

}  // namespace palvo::app

/*
 * Puts an idempotency key on writes and uses the same key again when a write with an unknown
 * outcome is repeated. KeyedWrites takes a key from a WriteKeys book before sending and settles it
 * with the outcome; the book is that of the innermost WriteScope having one, or else its own.
 */
#include "palvo/app/services/write_keys.h"

#include "palvo/json.h"

#include <QUuid>

#include <algorithm>
#include <cctype>

namespace palvo::app {

namespace {
// Innermost scope on this thread; a request made from another thread does not see it.
thread_local WriteScope* current_scope = nullptr;

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool has_key(const ApiRequest& request) {
  for (const auto& [name, value] : request.headers) {
    // 15 is the length of "idempotency-key", so other names are skipped without being copied.
    if (name.size() != 15) continue;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "idempotency-key") return true;
  }
  return false;
}
}  // namespace

bool is_unconfirmed_write(const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  return e != nullptr && e->status() == 0 && e->code() == std::optional<std::string>(kUnconfirmedWriteCode);
}

// Without by_body_, method and path alone identify a write, so "post" and "POST" to /orders are
// the same one whatever they carry.
std::string WriteKeys::what_of(const ApiRequest& request) const {
  std::string what = upper(request.method) + " " + request.path;
  if (!by_body_) return what;
  what += "\n";
  if (request.body) what += json::write(*request.body);
  for (const auto& f : request.files) {
    what += "\n" + f.field + "\n" + f.file_name + "\n" + std::to_string(f.bytes.size()) + "\n" +
            std::to_string(std::hash<std::string>{}(f.bytes));
  }
  return what;
}

// A kept entry is moved, not copied, so an identical write sent while the first is in flight gets
// a new key.
std::string WriteKeys::take(const ApiRequest& request) {
  std::string what = what_of(request);
  auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const Entry& e) { return e.what == what; });
  Entry entry;
  if (kept != kept_.end()) {
    entry = std::move(*kept);
    kept_.erase(kept);
  } else {
    entry.what = std::move(what);
    entry.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    entry.generation = generation_;
  }
  in_use_.push_back(entry);
  return entry.key;
}

void WriteKeys::settle(const std::string& key, const std::exception_ptr& error) {
  auto it = std::find_if(in_use_.begin(), in_use_.end(), [&](const Entry& e) { return e.key == key; });
  if (it == in_use_.end()) return;
  Entry entry = std::move(*it);
  in_use_.erase(it);
  // An answer or a definite refusal drops the key. The generation test covers forget() being
  // called in flight: an entry taken at generation 0 is not kept once the count is 1.
  if (is_unconfirmed_write(error) && entry.generation == generation_) kept_.push_back(std::move(entry));
}

void WriteKeys::forget() {
  kept_.clear();
  ++generation_;
}

WriteScope::WriteScope(std::shared_ptr<WriteKeys> book) : book_(std::move(book)), outer_(current_scope) {
  current_scope = this;
}

// Scopes must end in the reverse of the order they began, on the same thread, or this restores the
// wrong one.
WriteScope::~WriteScope() { current_scope = outer_; }

std::shared_ptr<WriteKeys> WriteScope::current() {
  for (WriteScope* s = current_scope; s != nullptr; s = s->outer_) {
    if (s->book_) return s->book_;
  }
  return nullptr;
}

Future<ApiResponse> KeyedWrites::send(const ApiRequest& request) {
  if (upper(request.method) == "GET" || has_key(request)) return inner_->send(request);
  std::shared_ptr<WriteKeys> book = WriteScope::current();
  if (!book) book = own_;
  const std::string key = book->take(request);
  ApiRequest keyed = request;
  keyed.headers.set(kIdempotencyHeader, key);
  Future<ApiResponse> sent;
  try {
    sent = inner_->send(keyed);
  } catch (...) {
    // A throw here means no completion handler is attached, so the key would otherwise stay in
    // use.
    book->settle(key, std::current_exception());
    throw;
  }
  sent.on_complete([book, key](const Future<ApiResponse>& f) { book->settle(key, f.has_error() ? f.error() : nullptr); });
  return sent;
}

}  // namespace palvo::app

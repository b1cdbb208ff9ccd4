#pragma once
// Request keys of writes. A write whose answer never came may have been
// carried out all the same; sent again under the same key, the service gives
// back what it answered the first time instead of doing it twice.
//
// `KeyedWrites`, the outermost transport of the chain, puts an
// `Idempotency-Key` header on every write request. The key comes from a
// `WriteKeys` book: the key of the same request left unconfirmed there by an
// earlier attempt, or a new one. A key is settled when its request ends: kept
// for the next attempt when the answer never came, dropped otherwise. The
// book is the chain's own (a request is the same as an earlier one when its
// method, path and body are), or, while a `WriteScope` is open, the scope's:
// a form's, where the same save of the same form is the same request even
// with values mended in between.
//
// Thread-safety: the UI thread only (a scope is open while a write's request
// is made, which is synchronous up to the native call).

#include "palvo/api/api_model.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app {

inline constexpr const char* kIdempotencyHeader = "Idempotency-Key";
// The code of a write that went out and had no answer (the offline transport's words).
inline constexpr const char* kUnconfirmedWriteCode = "save_unconfirmed";
// The code the core gives a request that went out and had no answer.
inline constexpr const char* kNoAnswerCode = "no_answer";

// True for a write that went out and whose answer never came.
bool is_unconfirmed_write(const std::exception_ptr& error);

class WriteKeys {
 public:
  // `by_body`: a request is the same as an earlier one only with the same
  // body too; otherwise the method and path are enough.
  explicit WriteKeys(bool by_body) : by_body_(by_body) {}

  // The key for `request`: the key of the same request kept unconfirmed (not
  // one another request is using now), or a new one. In use until settled.
  std::string take(const ApiRequest& request);
  // The request sent with `key` ended with `error` (none: it was answered).
  void settle(const std::string& key, const std::exception_ptr& error);
  // Forgets every kept key, also those of requests still under way (the form
  // was closed: what it sends next is another save).
  void forget();
  size_t kept() const { return kept_.size(); }

 private:
  struct Entry {
    std::string what, key;
    uint64_t generation = 0;
  };
  std::string what_of(const ApiRequest& request) const;

  bool by_body_;
  uint64_t generation_ = 0;
  std::vector<Entry> kept_;  // unconfirmed, waiting for their next attempt
  std::vector<Entry> in_use_;
};

// While alive, write requests take their keys from `book` (none: the chain's
// own). Scopes nest; the innermost one holds.
class WriteScope {
 public:
  explicit WriteScope(std::shared_ptr<WriteKeys> book);
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  // The book of the innermost open scope, or none.
  static std::shared_ptr<WriteKeys> current();

 private:
  std::shared_ptr<WriteKeys> book_;
  WriteScope* outer_;
};

// Puts a key on every write request (one that already carries a key keeps
// it); reads and streams pass unchanged.
class KeyedWrites final : public ApiTransport {
 public:
  explicit KeyedWrites(std::shared_ptr<ApiTransport> inner)
      : inner_(std::move(inner)), own_(std::make_shared<WriteKeys>(true)) {}
  Future<ApiResponse> send(const ApiRequest& request) override;
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }

 private:
  std::shared_ptr<ApiTransport> inner_;
  std::shared_ptr<WriteKeys> own_;
};

}  // namespace palvo::app

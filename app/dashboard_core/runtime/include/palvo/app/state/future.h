#pragma once
// A single-threaded future of our own for the application's event loop.
//
// Everything in App runs on the UI event loop, so a future here is plain shared
// state with callbacks: completing it runs its callbacks at once, in the order
// they were added, on the completing thread (always the UI thread). A callback
// added after completion runs at once. Not thread-safe by design.
//
// then() and recover() hand a value on by move when no one else can ever read
// it: no other handle to the state, no callback still to run, and no promise
// that could hand out a new handle (only the promises made inside then() and
// recover() promise that). A callback that takes its value as T&& (or by value)
// then gets the value itself; otherwise it gets a copy. A callback taking
// const T& is never handed a copy.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace palvo::app {

// The value of a future that carries no value.
struct Done {
  friend bool operator==(Done, Done) { return true; }
};

template <typename T>
class Future;
template <typename T>
class Promise;

namespace detail {
template <typename T>
struct FutureState {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  std::vector<std::function<void()>> callbacks;
  // Promises alive over this state, and whether they may hand out no further
  // handle (the promise that then() or recover() makes).
  long promises = 0;
  bool sealed = false;
  // Callbacks of the completion still to run after the running one.
  size_t callbacks_left = 0;

  void finish() {
    done = true;
    auto callbacks_now = std::move(callbacks);
    callbacks.clear();
    callbacks_left = callbacks_now.size();
    for (auto& callback : callbacks_now) {
      --callbacks_left;
      callback();
    }
  }
};

// True when the reader holding `state` through one handle is the last that can
// ever read its value, which it may therefore take.
template <typename T>
bool sole_reader(const std::shared_ptr<FutureState<T>>& state) {
  if (!state->value || state->callbacks_left != 0) return false;
  if (state->promises != 0 && !state->sealed) return false;
  return state.use_count() - state->promises == 1;
}

// What f answers for a value of type T: read as an rvalue when f can take one.
template <typename F, typename T>
using ResultOf = typename std::conditional_t<std::is_invocable_v<F&, T&&>, std::invoke_result<F&, T&&>,
                                             std::invoke_result<F&, const T&>>::type;

template <typename T>
struct IsFuture : std::false_type {};
template <typename T>
struct IsFuture<Future<T>> : std::true_type {
  using Value = T;
};
}  // namespace detail

template <typename T>
class Future {
 public:
  using Value = T;
  Future() : state_(std::make_shared<detail::FutureState<T>>()) {}

  static Future ready(T value) {
    Future f;
    f.state_->value.emplace(std::move(value));
    f.state_->done = true;
    return f;
  }
  static Future failed(std::exception_ptr error) {
    Future f;
    f.state_->error = std::move(error);
    f.state_->done = true;
    return f;
  }
  template <typename E>
  static Future failed_with(E error) {
    return failed(std::make_exception_ptr(std::move(error)));
  }

  bool is_ready() const { return state_->done; }
  bool has_value() const { return state_->done && !state_->error; }
  bool has_error() const { return state_->done && state_->error != nullptr; }
  std::exception_ptr error() const { return state_->error; }
  // The value; rethrows the error; throws std::logic_error while pending.
  const T& get() const {
    if (!state_->done) throw std::logic_error("future is not complete");
    if (state_->error) std::rethrow_exception(state_->error);
    return *state_->value;
  }

  // Runs callback(*this) once the future completes (at once when it has).
  void on_complete(std::function<void(const Future&)> callback) const {
    if (state_->done) {
      callback(*this);
      return;
    }
    // The stored callback must not own the state it is stored in: a future
    // that is never completed would otherwise keep itself, and everything its
    // callbacks hold, alive forever. The state lives while it finishes.
    std::weak_ptr<detail::FutureState<T>> weak = state_;
    state_->callbacks.push_back([weak, callback = std::move(callback)] {
      if (auto state = weak.lock()) callback(Future(std::move(state)));
    });
  }

  // Maps the value; f may return a plain value or a Future. An exception thrown
  // by f, or this future's error, fails the result. Called on an rvalue, the
  // handle is given up: a value already there may then be handed on by move.
  template <typename F>
  auto then(F f) const& {
    return then_from(*this, std::move(f), false);
  }
  template <typename F>
  auto then(F f) && {
    return then_from(*this, std::move(f), true);
  }
  // Handles an error: f(exception_ptr) returns a T or a Future<T>; may rethrow.
  template <typename F>
  Future recover(F f) const& {
    return recover_from(*this, std::move(f), false);
  }
  template <typename F>
  Future recover(F f) && {
    return recover_from(*this, std::move(f), true);
  }

  // True when both handles share one state.
  bool same_as(const Future& other) const { return state_ == other.state_; }

 private:
  friend class Promise<T>;
  template <typename U>
  friend class Future;
  explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

  // on_complete for the readers of this header. A reader that runs at once
  // while the caller keeps its handle must see that handle as another reader.
  void subscribe(std::function<void(const Future&)> callback, bool owned) const {
    if (owned || !state_->done) return on_complete(std::move(callback));
    const Future keep = *this;
    keep.on_complete(std::move(callback));
  }
  // Calls f with the value of `done`: moved when `done` is its last reader,
  // otherwise as it is (copied first for an f that takes only rvalues).
  template <typename F>
  static decltype(auto) call_with_value(F& f, const Future& done) {
    T& value = *done.state_->value;
    if constexpr (std::is_invocable_v<F&, T&&>) {
      if (detail::sole_reader(done.state_)) return std::invoke(f, std::move(value));
      if constexpr (std::is_invocable_v<F&, const T&>) {
        return std::invoke(f, std::as_const(value));
      } else {
        return std::invoke(f, T(value));
      }
    } else {
      return std::invoke(f, std::as_const(value));
    }
  }
  // The value of `done`, moved out when `done` is its last reader.
  static T value_of(const Future& done) {
    if (detail::sole_reader(done.state_)) return std::move(*done.state_->value);
    return *done.state_->value;
  }
  template <typename F>
  static auto then_from(const Future& self, F f, bool owned);
  template <typename F>
  static Future recover_from(const Future& self, F f, bool owned);

  std::shared_ptr<detail::FutureState<T>> state_;
};

template <typename T>
class Promise {
 public:
  Promise() { ++future_.state_->promises; }
  Promise(const Promise& other) : future_(other.future_) { ++future_.state_->promises; }
  Promise(Promise&& other) noexcept = default;
  Promise& operator=(const Promise& other) {
    Promise copy(other);
    return *this = std::move(copy);
  }
  Promise& operator=(Promise&& other) noexcept {
    if (this != &other) {
      release();
      future_ = std::move(other.future_);
    }
    return *this;
  }
  ~Promise() { release(); }

  Future<T> future() const { return future_; }
  bool is_complete() const { return future_.state_->done; }
  // Completing twice is ignored: the first outcome stands.
  void complete(T value) const {
    if (future_.state_->done) return;
    future_.state_->value.emplace(std::move(value));
    future_.state_->finish();
  }
  void fail(std::exception_ptr error) const {
    if (future_.state_->done) return;
    future_.state_->error = std::move(error);
    future_.state_->finish();
  }
  void complete_from(const Future<T>& other) const { complete_from_handle(other, false); }
  // As above, the handle given up: a value already there may be moved over.
  void complete_from(Future<T>&& other) const { complete_from_handle(other, true); }

 private:
  template <typename U>
  friend class Future;

  void release() {
    if (future_.state_) --future_.state_->promises;
  }
  // This promise will hand out no further handle to its future.
  void seal() const { future_.state_->sealed = true; }
  void complete_from_handle(const Future<T>& other, bool owned) const {
    auto self = *this;
    other.subscribe(
        [self](const Future<T>& done) {
          if (done.has_error()) {
            self.fail(done.error());
          } else {
            self.complete(Future<T>::value_of(done));
          }
        },
        owned);
  }

  Future<T> future_;
};

// A promise made here hands out its future once, to the caller.
template <typename T>
template <typename F>
auto Future<T>::then_from(const Future& self, F f, bool owned) {
  using R = detail::ResultOf<F, T>;
  if constexpr (detail::IsFuture<R>::value) {
    using U = typename detail::IsFuture<R>::Value;
    Promise<U> promise;
    promise.seal();
    auto result = promise.future();
    self.subscribe(
        [promise = std::move(promise), f = std::move(f)](const Future& done) mutable {
          if (done.has_error()) return promise.fail(done.error());
          try {
            promise.complete_from(call_with_value(f, done));
          } catch (...) {
            promise.fail(std::current_exception());
          }
        },
        owned);
    return result;
  } else if constexpr (std::is_void_v<R>) {
    Promise<Done> promise;
    promise.seal();
    auto result = promise.future();
    self.subscribe(
        [promise = std::move(promise), f = std::move(f)](const Future& done) mutable {
          if (done.has_error()) return promise.fail(done.error());
          try {
            call_with_value(f, done);
            promise.complete(Done{});
          } catch (...) {
            promise.fail(std::current_exception());
          }
        },
        owned);
    return result;
  } else {
    Promise<R> promise;
    promise.seal();
    auto result = promise.future();
    self.subscribe(
        [promise = std::move(promise), f = std::move(f)](const Future& done) mutable {
          if (done.has_error()) return promise.fail(done.error());
          try {
            promise.complete(call_with_value(f, done));
          } catch (...) {
            promise.fail(std::current_exception());
          }
        },
        owned);
    return result;
  }
}

template <typename T>
template <typename F>
Future<T> Future<T>::recover_from(const Future& self, F f, bool owned) {
  Promise<T> promise;
  promise.seal();
  auto result = promise.future();
  self.subscribe(
      [promise = std::move(promise), f = std::move(f)](const Future& done) mutable {
        if (!done.has_error()) return promise.complete(value_of(done));
        try {
          if constexpr (detail::IsFuture<std::invoke_result_t<F, std::exception_ptr>>::value) {
            promise.complete_from(f(done.error()));
          } else {
            promise.complete(f(done.error()));
          }
        } catch (...) {
          promise.fail(std::current_exception());
        }
      },
      owned);
  return result;
}

// Completes when every future has completed; fails with the first error met
// in list order once all are complete.
inline Future<Done> when_all(const std::vector<Future<Done>>& futures) {
  if (futures.empty()) return Future<Done>::ready(Done{});
  Promise<Done> promise;
  // The outcomes are collected rather than the futures kept: a callback that
  // held the futures would keep a never-completed one alive through itself.
  struct Outcomes {
    size_t remaining;
    std::vector<std::exception_ptr> errors;
  };
  auto outcomes = std::make_shared<Outcomes>(Outcomes{futures.size(), std::vector<std::exception_ptr>(futures.size())});
  for (size_t i = 0; i < futures.size(); ++i) {
    futures[i].on_complete([promise, outcomes, i](const Future<Done>& done) {
      outcomes->errors[i] = done.error();
      if (--outcomes->remaining != 0) return;
      for (const auto& e : outcomes->errors) {
        if (e) return promise.fail(e);
      }
      promise.complete(Done{});
    });
  }
  return promise.future();
}

}  // namespace palvo::app

#pragma once
// A single-threaded future of our own for the application's event loop.
//
// Everything in App runs on the UI event loop, so a future here is plain shared
// state with callbacks: completing it runs its callbacks at once, in the order
// they were added, on the completing thread (always the UI thread). A callback
// added after completion runs at once. Not thread-safe by design.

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

  void finish() {
    done = true;
    auto callbacks_now = std::move(callbacks);
    callbacks.clear();
    for (auto& callback : callbacks_now) callback();
  }
};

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
  // by f, or this future's error, fails the result.
  template <typename F>
  auto then(F f) const;
  // Handles an error: f(exception_ptr) returns a T or a Future<T>; may rethrow.
  template <typename F>
  Future recover(F f) const;

  // True when both handles share one state.
  bool same_as(const Future& other) const { return state_ == other.state_; }

 private:
  friend class Promise<T>;
  template <typename U>
  friend class Future;
  explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::FutureState<T>> state_;
};

template <typename T>
class Promise {
 public:
  Promise() = default;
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
  void complete_from(const Future<T>& other) const {
    auto self = *this;
    other.on_complete([self](const Future<T>& done) {
      if (done.has_error()) {
        self.fail(done.error());
      } else {
        self.complete(done.get());
      }
    });
  }

 private:
  Future<T> future_;
};

template <typename T>
template <typename F>
auto Future<T>::then(F f) const {
  using R = std::invoke_result_t<F, const T&>;
  if constexpr (detail::IsFuture<R>::value) {
    using U = typename detail::IsFuture<R>::Value;
    Promise<U> promise;
    on_complete([promise, f = std::move(f)](const Future& done) mutable {
      if (done.has_error()) return promise.fail(done.error());
      try {
        promise.complete_from(f(*done.state_->value));
      } catch (...) {
        promise.fail(std::current_exception());
      }
    });
    return promise.future();
  } else if constexpr (std::is_void_v<R>) {
    Promise<Done> promise;
    on_complete([promise, f = std::move(f)](const Future& done) mutable {
      if (done.has_error()) return promise.fail(done.error());
      try {
        f(*done.state_->value);
        promise.complete(Done{});
      } catch (...) {
        promise.fail(std::current_exception());
      }
    });
    return promise.future();
  } else {
    Promise<R> promise;
    on_complete([promise, f = std::move(f)](const Future& done) mutable {
      if (done.has_error()) return promise.fail(done.error());
      try {
        promise.complete(f(*done.state_->value));
      } catch (...) {
        promise.fail(std::current_exception());
      }
    });
    return promise.future();
  }
}

template <typename T>
template <typename F>
Future<T> Future<T>::recover(F f) const {
  Promise<T> promise;
  on_complete([promise, f = std::move(f)](const Future& done) mutable {
    if (!done.has_error()) return promise.complete(*done.state_->value);
    try {
      if constexpr (detail::IsFuture<std::invoke_result_t<F, std::exception_ptr>>::value) {
        promise.complete_from(f(done.error()));
      } else {
        promise.complete(f(done.error()));
      }
    } catch (...) {
      promise.fail(std::current_exception());
    }
  });
  return promise.future();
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

#pragma once
// A single-listener event stream for the UI event loop: data events, error
// events and one end. Events added before anyone listens are buffered and
// delivered, in order, when the listener comes. Not thread-safe by design.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace palvo::app {

// One listen: cancel() ends it, and so does the end of its last handle, so a
// listener never outlives what holds its subscription. Copies share the one
// listen (the last to go cancels it); a handle moved from, or made empty,
// cancels nothing. Cancelling twice, after the end, or once the source (a
// container, a stream, a broadcast) is gone changes nothing, and a listener
// may cancel or drop its own subscription while it runs. To listen for as
// long as something lives, that something holds the subscription.
class [[nodiscard("a subscription that is not kept stops listening at once")]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : listen_(std::make_shared<Listen>(std::move(cancel))) {}
  void cancel() {
    // Held while the cancel runs: it may drop this very handle.
    if (auto held = listen_) held->end();
  }
  explicit operator bool() const { return listen_ && listen_->cancel; }

 private:
  struct Listen {
    explicit Listen(std::function<void()> f) : cancel(std::move(f)) {}
    Listen(const Listen&) = delete;
    Listen& operator=(const Listen&) = delete;
    ~Listen() { end(); }
    void end() {
      if (!cancel) return;
      auto f = std::move(cancel);
      cancel = nullptr;
      f();
    }
    std::function<void()> cancel;
  };
  std::shared_ptr<Listen> listen_;
};

template <typename T>
struct StreamHandlers {
  std::function<void(const T&)> on_data;
  std::function<void(std::exception_ptr)> on_error;
  std::function<void()> on_done;
};

namespace detail {
template <typename T>
struct StreamState;

// Held by every handle of a controller's stream: once the last one goes
// without anyone having listened, nobody can any more, and the producer's
// callbacks are let go. Those most often hold the controller, and so the
// state they are held in: kept, they and the state would never be freed.
template <typename T>
struct Unheard {
  std::weak_ptr<StreamState<T>> state;
  explicit Unheard(std::weak_ptr<StreamState<T>> s) : state(std::move(s)) {}
  Unheard(const Unheard&) = delete;
  Unheard& operator=(const Unheard&) = delete;
  ~Unheard() {
    const auto s = state.lock();
    if (!s || s->listening || s->ended || s->cancelled) return;
    // Moved out first: letting them go may let go of the state's last other
    // owner, which `s` outlives.
    auto listen = std::move(s->on_listen);
    auto cancel = std::move(s->on_cancel);
    s->on_listen = nullptr;
    s->on_cancel = nullptr;
  }
};

template <typename T>
struct StreamState {
  struct End {};
  using Event = std::variant<T, std::exception_ptr, End>;
  std::deque<Event> buffer;
  StreamHandlers<T> handlers;
  bool listening = false;
  bool cancelled = false;
  bool closed = false;  // close() called (the end is queued or delivered)
  bool ended = false;   // the end was delivered to the listener
  bool delivering = false;
  std::function<void()> on_listen;
  std::function<void()> on_cancel;
  std::weak_ptr<Unheard<T>> unheard;  // what the stream's handles share

  void drain() {
    if (delivering) return;
    delivering = true;
    while (listening && !cancelled && !buffer.empty()) {
      Event event = std::move(buffer.front());
      buffer.pop_front();
      if (auto* v = std::get_if<T>(&event)) {
        if (handlers.on_data) handlers.on_data(*v);
      } else if (auto* e = std::get_if<std::exception_ptr>(&event)) {
        if (handlers.on_error) handlers.on_error(*e);
      } else {
        ended = true;
        listening = false;
        if (handlers.on_done) handlers.on_done();
        if (on_cancel) {
          auto f = std::move(on_cancel);
          on_cancel = nullptr;
          f();
        }
      }
    }
    delivering = false;
  }
};
}  // namespace detail

template <typename T>
class Stream {
 public:
  Stream() = default;
  // Listens once; a second listen throws std::logic_error.
  Subscription listen(StreamHandlers<T> handlers) const {
    auto s = state_;
    if (!s) throw std::logic_error("stream has no source");
    if (s->listening || s->ended || s->cancelled) throw std::logic_error("stream has already been listened to");
    s->handlers = std::move(handlers);
    s->listening = true;
    if (s->on_listen) {
      auto f = std::move(s->on_listen);
      s->on_listen = nullptr;
      f();
    }
    s->drain();
    std::weak_ptr<detail::StreamState<T>> weak = s;
    return Subscription([weak] {
      if (auto st = weak.lock()) cancel_listen(*st);
    });
  }
  // Ends the listen from inside one of its own handlers, while the events
  // delivered during listen() still run and its subscription is not yet in
  // hand (a listener whose reader has gone): it counts as a cancel.
  void stop() const {
    if (state_) cancel_listen(*state_);
  }
  Subscription listen(std::function<void(const T&)> on_data, std::function<void(std::exception_ptr)> on_error = {},
                      std::function<void()> on_done = {}) const {
    return listen(StreamHandlers<T>{std::move(on_data), std::move(on_error), std::move(on_done)});
  }

 private:
  template <typename U>
  friend class StreamController;
  explicit Stream(std::shared_ptr<detail::StreamState<T>> s) : state_(std::move(s)) {
    unheard_ = state_->unheard.lock();
    if (!unheard_) {
      unheard_ = std::make_shared<detail::Unheard<T>>(state_);
      state_->unheard = unheard_;
    }
  }
  static void cancel_listen(detail::StreamState<T>& st) {
    if (st.ended || st.cancelled || !st.listening) return;
    st.cancelled = true;
    st.listening = false;
    st.buffer.clear();
    if (st.on_cancel) {
      auto f = std::move(st.on_cancel);
      st.on_cancel = nullptr;
      f();
    }
  }
  std::shared_ptr<detail::StreamState<T>> state_;
  std::shared_ptr<detail::Unheard<T>> unheard_;
};

template <typename T>
class StreamController {
 public:
  StreamController() : state_(std::make_shared<detail::StreamState<T>>()) {}
  Stream<T> stream() const { return Stream<T>(state_); }
  // Runs when the listener arrives / when it cancels or the end was delivered.
  void set_on_listen(std::function<void()> f) const { state_->on_listen = std::move(f); }
  void set_on_cancel(std::function<void()> f) const { state_->on_cancel = std::move(f); }

  void add(T value) const { push(typename detail::StreamState<T>::Event(std::in_place_index<0>, std::move(value))); }
  void add_error(std::exception_ptr error) const {
    push(typename detail::StreamState<T>::Event(std::in_place_index<1>, std::move(error)));
  }
  void close() const {
    if (state_->closed) return;
    state_->closed = true;
    push(typename detail::StreamState<T>::Event(std::in_place_index<2>));
  }
  bool is_closed() const { return state_->closed; }
  bool has_listener() const { return state_->listening; }
  bool is_cancelled() const { return state_->cancelled; }

 private:
  void push(typename detail::StreamState<T>::Event event) const {
    auto s = state_;
    if (s->cancelled || s->ended) return;
    if (s->closed && event.index() != 2) return;
    s->buffer.push_back(std::move(event));
    s->drain();
  }
  std::shared_ptr<detail::StreamState<T>> state_;
};

// A synchronous broadcast channel: every listener gets each event before add() returns.
template <typename T>
class Broadcast {
 public:
  Subscription listen(std::function<void(const T&)> on_data) {
    auto id = next_id_++;
    listeners_->push_back({id, std::move(on_data)});
    std::weak_ptr<std::vector<Entry>> weak = listeners_;
    return Subscription([weak, id] {
      if (auto l = weak.lock()) std::erase_if(*l, [id](const Entry& e) { return e.id == id; });
    });
  }
  void add(const T& value) {
    if (closed_) return;
    auto snapshot = *listeners_;
    for (auto& e : snapshot) {
      bool still = false;
      for (auto& live : *listeners_) still = still || live.id == e.id;
      if (still) e.fn(value);
    }
  }
  void close() {
    closed_ = true;
    listeners_->clear();
  }
  size_t listener_count() const { return listeners_->size(); }

 private:
  struct Entry {
    uint64_t id;
    std::function<void(const T&)> fn;
  };
  std::shared_ptr<std::vector<Entry>> listeners_ = std::make_shared<std::vector<Entry>>();
  uint64_t next_id_ = 1;
  bool closed_ = false;
};

}  // namespace palvo::app

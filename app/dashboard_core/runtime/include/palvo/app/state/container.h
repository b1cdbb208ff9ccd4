#pragma once
// The application's state container: providers, notifiers, asynchronous
// values, families, overrides, listeners and keep-alive handles.
//
// A provider is a static description (a name and how to build its value). The
// container creates one element per provider and family key on first use and
// owns its state. An element that watches another is rebuilt, at once, when
// the other changes, and its listeners are told. An auto-disposed element is
// disposed when it has neither listeners, dependents nor keep-alive handles.
// Single-threaded: everything runs on the UI event loop.

#include "palvo/app/state/clock.h"
#include "palvo/app/state/future.h"
#include "palvo/app/state/stream.h"

#include <any>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app {

class Container;
class Ref;
class Element;
class NotifierBase;

// A family key value (a struct of the read's inputs): comparable, with one
// canonical text; equal values have equal texts, so they share one element.
template <typename K>
concept FamilyKeyValue = std::equality_comparable<K> && std::copy_constructible<K> && requires(const K& k) {
  { k.key_text() } -> std::convertible_to<std::string>;
};

// A family key: the value and its canonical text, made once. It stands for its
// text where an element is found by text (find, exists, invalidate).
template <FamilyKeyValue K>
class FamilyKey {
 public:
  FamilyKey(K value) : value_(std::move(value)), text_(value_.key_text()) {}  // NOLINT(google-explicit-constructor)
  const K& value() const { return value_; }
  const std::string& text() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT(google-explicit-constructor)
  friend bool operator==(const FamilyKey& a, const FamilyKey& b) { return a.text_ == b.text_; }

 private:
  K value_;
  std::string text_;
};

// A provider family keyed by a value type rather than by a text.
template <typename P>
concept TypedFamily = requires {
  typename P::FamilyKeyType;
};
// Any other provider: keyed by a text (empty for a single value).
template <typename P>
concept TextKeyed = !TypedFamily<P>;

// The delay in ms before retry number `attempt` (0 for the first), or none to stop.
using RetryRule = std::function<std::optional<int64_t>(int attempt, std::exception_ptr error)>;

// A state error of the container ("xProvider must be overridden at boot").
class StateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What an element does when it (re)builds. One per element.
class ElementBehaviour {
 public:
  virtual ~ElementBehaviour() = default;
  virtual void build(Ref& ref, Element& element) = 0;
  virtual void dispose() {}
  // True when two values are equal, so that dependents need not rebuild.
  virtual bool same(const std::any& /*a*/, const std::any& /*b*/) const { return false; }
  // The notifier object of a notifier provider, else nullptr.
  virtual NotifierBase* notifier_object() { return nullptr; }
};

class ProviderBase {
 public:
  ProviderBase(std::string name, bool auto_dispose) : name_(std::move(name)), auto_dispose_(auto_dispose) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;
  const std::string& name() const { return name_; }
  bool auto_dispose() const { return auto_dispose_; }
  // The retry rule of this provider's asynchronous builds; empty means the container's default.
  void set_retry(RetryRule rule) { retry_ = std::move(rule); }
  const RetryRule& retry() const { return retry_; }
  virtual std::unique_ptr<ElementBehaviour> make_behaviour() const = 0;

 private:
  std::string name_;
  bool auto_dispose_;
  RetryRule retry_;
};

template <typename T>
class TypedProvider : public ProviderBase {
 public:
  using Value = T;
  using ProviderBase::ProviderBase;
};

// A handle that keeps an element alive without listening. close() is idempotent.
class KeepAliveLink {
 public:
  KeepAliveLink() = default;
  explicit KeepAliveLink(std::function<void()> close)
      : close_(std::make_shared<std::function<void()>>(std::move(close))) {}
  void close() {
    if (!close_ || !*close_) return;
    auto f = std::move(*close_);
    *close_ = nullptr;
    f();
  }
  bool is_open() const { return close_ && *close_; }
  bool operator<(const KeepAliveLink& o) const { return close_ < o.close_; }
  bool operator==(const KeepAliveLink& o) const { return close_ == o.close_; }

 private:
  std::shared_ptr<std::function<void()>> close_;
};

// One provider instance (provider + family key) inside a container.
class Element {
 public:
  Element(Container& container, const ProviderBase& provider, std::string key);
  const ProviderBase& provider() const { return *provider_; }
  const std::string& key() const { return key_; }
  // The value a typed family's key was made from (empty for a text key).
  const std::any& key_value() const { return key_value_; }
  bool alive() const { return *alive_; }
  std::shared_ptr<const bool> alive_flag() const { return alive_; }
  size_t listener_count() const { return listeners_.size() + dependents_.size(); }
  uint64_t build_count() const { return build_count_; }
  bool is_building() const { return building_; }

  // For behaviours: the current value or error of the element.
  void set_value(std::any value) {
    value_ = std::move(value);
    error_ = nullptr;
  }
  void set_error(std::exception_ptr error) { error_ = std::move(error); }
  const std::any& value() const { return value_; }
  std::exception_ptr error() const { return error_; }
  // Stores a new value and tells listeners and dependents (outside a build).
  void publish(std::any value);

 private:
  friend class Container;
  friend class Ref;
  struct Hooks {
    std::vector<std::function<void()>> on_dispose, on_add, on_remove, on_cancel;
    std::vector<Subscription> subscriptions;
  };
  Container* container_;
  const ProviderBase* provider_;
  std::string key_;
  std::any key_value_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<ElementBehaviour> behaviour_;
  std::unique_ptr<Ref> ref_;
  std::any value_;
  std::exception_ptr error_;
  bool built_ = false;
  bool building_ = false;
  uint64_t build_count_ = 0;
  std::set<Element*> dependencies_;
  std::set<Element*> new_dependencies_;
  std::set<Element*> dependents_;
  std::vector<std::pair<uint64_t, std::function<void()>>> listeners_;
  int keep_alive_ = 0;
  Hooks hooks_;
};

class Ref {
 public:
  Ref(Container& container, Element& element) : container_(&container), element_(&element) {}
  Container& container() const { return *container_; }
  Clock& clock() const;
  const std::string& key() const { return element_->key(); }
  // True while the element lives (a continuation checks it before touching state).
  bool mounted() const { return element_->alive(); }
  std::shared_ptr<const bool> alive_flag() const { return element_->alive_flag(); }

  // Reads another provider and rebuilds this one when it changes.
  template <TextKeyed P>
  typename P::Value watch(const P& provider, const std::string& key = {});
  template <TypedFamily P>
  typename P::Value watch(const P& provider, const typename P::Key& key);
  template <TextKeyed P>
  typename P::Value read(const P& provider, const std::string& key = {});
  template <TypedFamily P>
  typename P::Value read(const P& provider, const typename P::Key& key);
  // Listens to another provider for the life of this build.
  template <typename P>
  void listen(const P& provider, const std::string& key, std::function<void(const typename P::Value&)> on_change);
  // Keeps a subscription until this build ends.
  void keep(Subscription subscription) { element_->hooks_.subscriptions.push_back(std::move(subscription)); }

  void on_dispose(std::function<void()> f) { element_->hooks_.on_dispose.push_back(std::move(f)); }
  void on_add_listener(std::function<void()> f) { element_->hooks_.on_add.push_back(std::move(f)); }
  void on_remove_listener(std::function<void()> f) { element_->hooks_.on_remove.push_back(std::move(f)); }
  // The last listener (or dependent) left.
  void on_cancel(std::function<void()> f) { element_->hooks_.on_cancel.push_back(std::move(f)); }
  KeepAliveLink keep_alive();
  void invalidate_self();
  Element& element() const { return *element_; }

 private:
  Container* container_;
  Element* element_;
};

class Container {
 public:
  explicit Container(Clock& clock, RetryRule default_retry = {});
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  Clock& clock() const { return *clock_; }
  const RetryRule& default_retry() const { return default_retry_; }
  // True while the container exists: work posted to the clock that reaches
  // the container later checks it first (the clock can outlive it).
  std::weak_ptr<const bool> liveness() const { return alive_; }

  // Replaces a provider's value builder before first use (boot's overrides).
  template <typename P>
  void override_with(const P& provider, std::function<typename P::Value(Ref&)> build);
  template <typename P>
  void override_value(const P& provider, typename P::Value value) {
    override_with(provider, [value](Ref&) { return value; });
  }
  bool is_overridden(const ProviderBase& provider) const { return overrides_.count(&provider) != 0; }

  // The value; a build failure is rethrown.
  template <TextKeyed P>
  typename P::Value read(const P& provider, const std::string& key = {}) {
    return read_element<P>(element_for(provider, key));
  }
  // A typed family's value for a key (the read function gets the key's value).
  template <TypedFamily P>
  typename P::Value read(const P& provider, const typename P::Key& key) {
    return read_element<P>(keyed_element(provider, key));
  }
  // Listens; on_change gets each new value. fire_now calls it with the current one.
  template <TextKeyed P>
  Subscription listen(const P& provider, const std::string& key,
                      std::function<void(const typename P::Value&)> on_change, bool fire_now = false) {
    return listen_element<P>(element_for(provider, key), std::move(on_change), fire_now);
  }
  template <TypedFamily P>
  Subscription listen(const P& provider, const typename P::Key& key,
                      std::function<void(const typename P::Value&)> on_change, bool fire_now = false) {
    return listen_element<P>(keyed_element(provider, key), std::move(on_change), fire_now);
  }
  template <TextKeyed P>
  Subscription listen(const P& provider, std::function<void(const typename P::Value&)> on_change,
                      bool fire_now = false) {
    return listen(provider, std::string(), std::move(on_change), fire_now);
  }
  // The notifier object of a notifier provider (built on first use).
  template <TextKeyed P>
  typename P::NotifierType& notifier(const P& provider, const std::string& key = {}) {
    return notifier_of<P>(provider, element_for(provider, key));
  }
  template <TypedFamily P>
  typename P::NotifierType& notifier(const P& provider, const typename P::Key& key) {
    return notifier_of<P>(provider, keyed_element(provider, key));
  }
  // The element of a typed family's key, holding the key's value for its builds.
  template <TypedFamily P>
  Element& keyed_element(const P& provider, const typename P::Key& key) {
    Element& e = element_for(provider, key.text());
    if (!e.key_value_.has_value()) e.key_value_ = key.value();
    return e;
  }

  // Rebuilds the element now, if it exists, and tells its listeners and dependents.
  void invalidate(const ProviderBase& provider, const std::string& key = {});
  void invalidate(Element& element);
  bool exists(const ProviderBase& provider, const std::string& key = {}) const;
  Element* find(const ProviderBase& provider, const std::string& key = {}) const;
  // Disposes every element (the container's end).
  void dispose_all();
  // Runs `work` once the change being told has reached every provider it
  // touches (now, when none is being told). A listener that reads other
  // providers defers to here: told of one provider early, it would read
  // another that depends on the same change before that one was rebuilt.
  void after_changes(std::function<void()> work);

  // Low-level, for behaviours and typed helpers.
  Element& element_for(const ProviderBase& provider, const std::string& key);
  void ensure_built(Element& element);
  void link(Element& dependent, Element& dependency);
  uint64_t add_listener(Element& element, std::function<void()> callback);
  void remove_listener(Element* element, std::shared_ptr<const bool> alive, uint64_t id);
  void notify(Element& element);
  void maybe_dispose(Element& element);
  const std::function<std::any(Ref&)>* override_for(const ProviderBase& provider) const;

 private:
  template <typename P>
  typename P::Value read_element(Element& e);
  template <typename P>
  Subscription listen_element(Element& e, std::function<void(const typename P::Value&)> on_change, bool fire_now);
  template <typename P>
  typename P::NotifierType& notifier_of(const P& provider, Element& e);
  void rebuild(Element& element);
  // Tells the element's listeners, then rebuilds and tells its dependents.
  void tell(Element& element);
  void dispose(Element& element);
  void unlink(Element& dependent, Element& dependency);
  static void run_hooks(std::vector<std::function<void()>> hooks);
  static void end_build_hooks(Element& element);

  Clock* clock_;
  RetryRule default_retry_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::map<const ProviderBase*, std::function<std::any(Ref&)>> overrides_;
  std::map<std::pair<const ProviderBase*, std::string>, std::shared_ptr<Element>> elements_;
  uint64_t next_listener_ = 1;
  int telling_ = 0;
  std::vector<std::function<void()>> after_changes_;
};

// ---- Plain providers --------------------------------------------------------------------------

template <typename T>
class Provider : public TypedProvider<T> {
 public:
  using Build = std::function<T(Ref&)>;
  Provider(std::string name, Build build, bool auto_dispose = false)
      : TypedProvider<T>(std::move(name), auto_dispose), build_(std::move(build)) {}
  // A provider that fails on first use with `message` unless it is overridden.
  static Build must_override(std::string message) {
    return [message](Ref&) -> T { throw StateError(message); };
  }
  std::unique_ptr<ElementBehaviour> make_behaviour() const override {
    struct B : ElementBehaviour {
      const Provider* p;
      explicit B(const Provider* provider) : p(provider) {}
      void build(Ref& ref, Element& e) override { e.set_value(std::any(p->build_(ref))); }
      bool same(const std::any& a, const std::any& b) const override {
        if constexpr (std::equality_comparable<T>) {
          const T* x = std::any_cast<T>(&a);
          const T* y = std::any_cast<T>(&b);
          return x && y && *x == *y;
        } else {
          return false;
        }
      }
    };
    return std::make_unique<B>(this);
  }

 private:
  Build build_;
};

// ---- Notifiers --------------------------------------------------------------------------------

class NotifierBase {
 public:
  virtual ~NotifierBase() = default;
  bool mounted() const { return element_ != nullptr && element_->alive(); }
  Ref& ref() const { return *ref_; }
  Container& container() const { return ref_->container(); }

 protected:
  friend class NotifierAccess;
  Element* element_ = nullptr;
  Ref* ref_ = nullptr;
};

class NotifierAccess {
 public:
  static void attach(NotifierBase& n, Element& e, Ref& r) {
    n.element_ = &e;
    n.ref_ = &r;
  }
};

template <typename S>
class Notifier : public NotifierBase {
 public:
  using State = S;
  virtual S build(Ref& ref) = 0;
  const S& state() const {
    if (!element_ || !element_->value().has_value()) throw StateError("notifier state read before its build");
    return std::any_cast<const S&>(element_->value());
  }
  bool has_state() const { return element_ && element_->value().has_value(); }
  // Stores the new state and tells listeners and dependents.
  void set_state(S s) {
    if (!element_ || !element_->alive()) return;
    if (element_->is_building()) {
      element_->set_value(std::any(std::move(s)));
      return;
    }
    element_->publish(std::any(std::move(s)));
  }
};

template <typename N>
class NotifierProvider : public TypedProvider<typename N::State> {
 public:
  using NotifierType = N;
  using Factory = std::function<std::shared_ptr<N>()>;
  NotifierProvider(std::string name, Factory factory, bool auto_dispose = false)
      : TypedProvider<typename N::State>(std::move(name), auto_dispose), factory_(std::move(factory)) {}
  std::unique_ptr<ElementBehaviour> make_behaviour() const override {
    struct B : ElementBehaviour {
      std::shared_ptr<N> notifier;
      void build(Ref& ref, Element& e) override {
        NotifierAccess::attach(*notifier, e, ref);
        e.set_value(std::any(notifier->build(ref)));
      }
      void dispose() override {}
      NotifierBase* notifier_object() override { return notifier.get(); }
    };
    auto b = std::make_unique<B>();
    b->notifier = factory_();
    return b;
  }

 private:
  Factory factory_;
};

// ---- Asynchronous values ------------------------------------------------------------------------

// Loading, data or error; a refetch keeps the previous value.
template <typename T>
struct AsyncValue {
  std::optional<T> value;
  std::exception_ptr error;
  bool loading = true;
  bool retrying = false;

  static AsyncValue pending(std::optional<T> previous = std::nullopt) {
    AsyncValue v;
    v.value = std::move(previous);
    return v;
  }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.value = std::move(value);
    v.loading = false;
    return v;
  }
  static AsyncValue failure(std::exception_ptr error, std::optional<T> previous = std::nullopt, bool retrying = false) {
    AsyncValue v;
    v.value = std::move(previous);
    v.error = std::move(error);
    v.loading = retrying;
    v.retrying = retrying;
    return v;
  }
  bool has_value() const { return value.has_value(); }
  bool has_error() const { return error != nullptr; }
  bool is_loading() const { return loading; }
  // The value; rethrows the error; StateError while loading without value.
  const T& require() const {
    if (value && !error) return *value;
    if (error) std::rethrow_exception(error);
    throw StateError("value not loaded yet");
  }
};

// A notifier whose state is an asynchronous value built by build_async; failed
// builds are retried by the provider's (or the container's) retry rule.
template <typename T>
class AsyncNotifier : public Notifier<AsyncValue<T>> {
 public:
  virtual Future<T> build_async(Ref& ref) = 0;

  AsyncValue<T> build(Ref& ref) final {
    const uint64_t generation = ++generation_;
    std::optional<T> previous;
    if (this->has_state()) previous = this->state().value;
    if (!retrying_now_) attempt_ = 0;
    retrying_now_ = false;
    Future<T> future;
    try {
      future = build_async(ref);
    } catch (...) {
      future = Future<T>::failed(std::current_exception());
    }
    if (future.is_ready()) return settle(ref, future, previous);
    future.on_complete([this, generation, previous, &ref, alive = ref.alive_flag()](const Future<T>& done) {
      if (!*alive || generation != generation_) return;
      this->set_state(settle(ref, done, previous));
    });
    return AsyncValue<T>::pending(previous);
  }

  // A future of the next settled value (the current one when settled).
  Future<T> future() {
    const auto& s = this->state();
    if (!s.loading) {
      if (s.error) return Future<T>::failed(s.error);
      return Future<T>::ready(*s.value);
    }
    Promise<T> promise;
    waiters_.push_back(promise);
    return promise.future();
  }

 private:
  AsyncValue<T> settle(Ref& ref, const Future<T>& done, const std::optional<T>& previous) {
    if (!done.has_error()) {
      attempt_ = 0;
      resolve_waiters(done);
      return AsyncValue<T>::data(done.get());
    }
    const ProviderBase& provider = ref.element().provider();
    const RetryRule& rule = provider.retry() ? provider.retry() : ref.container().default_retry();
    std::optional<int64_t> delay;
    if (rule) delay = rule(attempt_, done.error());
    if (delay) {
      ++attempt_;
      Element* element = &ref.element();
      Container* container = &ref.container();
      auto alive = ref.alive_flag();
      auto timer = ref.clock().schedule(*delay, [this, element, container, alive] {
        if (!*alive) return;
        retrying_now_ = true;
        container->invalidate(*element);
      });
      ref.on_dispose([timer]() mutable { timer.cancel(); });
      return AsyncValue<T>::failure(done.error(), previous, true);
    }
    resolve_waiters(done);
    return AsyncValue<T>::failure(done.error(), previous, false);
  }
  void resolve_waiters(const Future<T>& done) {
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters) w.complete_from(done);
  }

  uint64_t generation_ = 0;
  int attempt_ = 0;
  bool retrying_now_ = false;
  std::vector<Promise<T>> waiters_;
};

template <typename N>
using AsyncNotifierProvider = NotifierProvider<N>;

// A provider whose value is computed asynchronously by a function.
template <typename T>
class FutureNotifier final : public AsyncNotifier<T> {
 public:
  explicit FutureNotifier(std::function<Future<T>(Ref&)> fn) : fn_(std::move(fn)) {}
  Future<T> build_async(Ref& ref) override { return fn_(ref); }

 private:
  std::function<Future<T>(Ref&)> fn_;
};

template <typename T>
class FutureProvider : public NotifierProvider<FutureNotifier<T>> {
 public:
  FutureProvider(std::string name, std::function<Future<T>(Ref&)> fn, bool auto_dispose = true)
      : NotifierProvider<FutureNotifier<T>>(
            std::move(name), [fn] { return std::make_shared<FutureNotifier<T>>(fn); }, auto_dispose) {}
};

// The key value an element of a typed family was made for.
template <FamilyKeyValue K>
const K& family_key_of(Ref& ref) {
  const K* key = std::any_cast<K>(&ref.element().key_value());
  if (key == nullptr) throw StateError(ref.element().provider().name() + " is read by its typed key only");
  return *key;
}

// A family of asynchronous reads keyed by a value type: the read function gets
// the key's value itself, never its text to parse back.
template <FamilyKeyValue K, typename T>
class FutureFamily : public FutureProvider<T> {
 public:
  using FamilyKeyType = K;
  using Key = FamilyKey<K>;
  FutureFamily(std::string name, std::function<Future<T>(Ref&, const K&)> fn, bool auto_dispose = true)
      : FutureProvider<T>(
            std::move(name), [fn = std::move(fn)](Ref& ref) { return fn(ref, family_key_of<K>(ref)); }, auto_dispose) {}
};

// ---- Template definitions -----------------------------------------------------------------------

inline Clock& Ref::clock() const {
  return container_->clock();
}

template <TextKeyed P>
typename P::Value Ref::watch(const P& provider, const std::string& key) {
  Element& dep = container_->element_for(provider, key);
  container_->link(*element_, dep);
  container_->ensure_built(dep);
  if (dep.error()) std::rethrow_exception(dep.error());
  return std::any_cast<typename P::Value>(dep.value());
}

template <TypedFamily P>
typename P::Value Ref::watch(const P& provider, const typename P::Key& key) {
  Element& dep = container_->keyed_element(provider, key);
  container_->link(*element_, dep);
  container_->ensure_built(dep);
  if (dep.error()) std::rethrow_exception(dep.error());
  return std::any_cast<typename P::Value>(dep.value());
}

template <TextKeyed P>
typename P::Value Ref::read(const P& provider, const std::string& key) {
  return container_->read(provider, key);
}

template <TypedFamily P>
typename P::Value Ref::read(const P& provider, const typename P::Key& key) {
  return container_->read(provider, key);
}

template <typename P>
void Ref::listen(const P& provider, const std::string& key, std::function<void(const typename P::Value&)> on_change) {
  keep(container_->listen(provider, key, std::move(on_change)));
}

template <typename P>
void Container::override_with(const P& provider, std::function<typename P::Value(Ref&)> build) {
  overrides_[&provider] = [build = std::move(build)](Ref& ref) { return std::any(build(ref)); };
}

template <typename P>
typename P::Value Container::read_element(Element& e) {
  ensure_built(e);
  if (e.error()) std::rethrow_exception(e.error());
  return std::any_cast<typename P::Value>(e.value());
}

template <typename P>
Subscription Container::listen_element(Element& e, std::function<void(const typename P::Value&)> on_change,
                                       bool fire_now) {
  ensure_built(e);
  Element* ep = &e;
  auto id = add_listener(e, [ep, on_change] {
    if (!ep->error() && ep->value().has_value()) on_change(std::any_cast<const typename P::Value&>(ep->value()));
  });
  if (fire_now && !e.error()) on_change(std::any_cast<const typename P::Value&>(e.value()));
  // The element's flag turns false when it is disposed or the container ends:
  // a subscription dropped after that touches neither.
  auto alive = e.alive_flag();
  return Subscription([container = this, ep, alive, id] {
    if (*alive) container->remove_listener(ep, alive, id);
  });
}

template <typename P>
typename P::NotifierType& Container::notifier_of(const P& provider, Element& e) {
  ensure_built(e);
  auto* typed = dynamic_cast<typename P::NotifierType*>(e.behaviour_->notifier_object());
  if (typed == nullptr) throw StateError(provider.name() + " has no notifier");
  return *typed;
}

}  // namespace palvo::app

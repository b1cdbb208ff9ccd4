/*
 * Keeps a graph of elements, one for each provider and key, and carries changes through it. A
 * rebuild ends the previous build's hooks, runs the behaviour and swaps in the dependencies it
 * watched; notify() then calls the listeners and rebuilds the dependents, which tell their own in
 * turn. Losing the last listener can dispose an element, and that releases its dependencies the
 * same way. Hooks and callbacks may dispose elements while they run, so the code holds a shared
 * pointer or checks the alive flag across such calls.
 */
#include "palvo/app/state/container.h"

#include <algorithm>

namespace palvo::app {

Element::Element(Container& container, const ProviderBase& provider, std::string key)
    : container_(&container), provider_(&provider), key_(std::move(key)) {}

void Element::publish(std::any value) {
  set_value(std::move(value));
  container_->notify(*this);
}

KeepAliveLink Ref::keep_alive() {
  Element* e = element_;
  Container* c = container_;
  auto alive = e->alive_flag();
  ++e->keep_alive_;
  // The link may outlive the element, so the shared flag is checked before the raw pointers are
  // touched. Giving up the last link retries the disposal that keep_alive_ was holding back.
  return KeepAliveLink([e, c, alive] {
    if (!*alive) return;
    --e->keep_alive_;
    c->maybe_dispose(*e);
  });
}

void Ref::invalidate_self() {
  Element* e = element_;
  Container* c = container_;
  auto alive = e->alive_flag();
  // Never rebuild in the middle of the build that asks.
  if (e->is_building()) {
    c->clock().post([e, c, alive] {
      // The element may be disposed between the post and the call, hence the second look at the
      // flag.
      if (*alive) c->invalidate(*e);
    });
    return;
  }
  c->invalidate(*e);
}

Container::Container(Clock& clock, RetryRule default_retry)
    : clock_(&clock), default_retry_(std::move(default_retry)) {}

Container::~Container() {
  *alive_ = false;
  dispose_all();
}

// Links are cut by hand here rather than through unlink(), so on_remove and on_cancel hooks do not
// run, only on_dispose.
void Container::dispose_all() {
  while (!elements_.empty()) {
    auto keep = elements_.begin()->second;
    // Drop links first so that disposal does not cascade into half-gone elements.
    for (auto* dep : keep->dependencies_) dep->dependents_.erase(keep.get());
    keep->dependencies_.clear();
    for (auto* d : keep->dependents_) d->dependencies_.erase(keep.get());
    keep->dependents_.clear();
    *keep->alive_ = false;
    end_build_hooks(*keep);
    if (keep->behaviour_) keep->behaviour_->dispose();
    elements_.erase(elements_.begin());
  }
}

const std::function<std::any(Ref&)>* Container::override_for(const ProviderBase& provider) const {
  auto it = overrides_.find(&provider);
  return it == overrides_.end() ? nullptr : &it->second;
}

// Creates the element without building it; ensure_built() does that. An override is copied into
// the behaviour at this moment and takes the place of the provider's own.
Element& Container::element_for(const ProviderBase& provider, const std::string& key) {
  auto k = std::make_pair(&provider, key);
  auto it = elements_.find(k);
  if (it != elements_.end()) return *it->second;
  auto element = std::make_shared<Element>(*this, provider, key);
  if (const auto* o = override_for(provider)) {
    struct OverrideBehaviour : ElementBehaviour {
      std::function<std::any(Ref&)> build_fn;
      void build(Ref& ref, Element& e) override { e.set_value(build_fn(ref)); }
    };
    auto b = std::make_unique<OverrideBehaviour>();
    b->build_fn = *o;
    element->behaviour_ = std::move(b);
  } else {
    element->behaviour_ = provider.make_behaviour();
  }
  element->ref_ = std::make_unique<Ref>(*this, *element);
  auto& slot = elements_[k];
  slot = element;
  return *slot;
}

Element* Container::find(const ProviderBase& provider, const std::string& key) const {
  auto it = elements_.find(std::make_pair(&provider, key));
  return it == elements_.end() ? nullptr : it->second.get();
}

bool Container::exists(const ProviderBase& provider, const std::string& key) const {
  return find(provider, key) != nullptr;
}

void Container::ensure_built(Element& element) {
  // Finding the flag set means the element's own build led back to it, as when A watches B and B
  // watches A.
  if (element.building_) throw StateError("dependency cycle at " + element.provider().name());
  if (!element.built_) rebuild(element);
}

void Container::run_hooks(std::vector<std::function<void()>> hooks) {
  for (auto& h : hooks) h();
}

void Container::end_build_hooks(Element& element) {
  // Moved out before running, so a hook registered meanwhile lands in the fresh set and not in the
  // list being walked.
  auto hooks = std::move(element.hooks_);
  element.hooks_ = {};
  for (auto& s : hooks.subscriptions) s.cancel();
  run_hooks(std::move(hooks.on_dispose));
}

void Container::rebuild(Element& element) {
  // Holds the element through its hooks and build. at() throws if the element is no longer in the
  // map.
  auto keep = elements_.at(std::make_pair(element.provider_, element.key_));
  // Marked as building first, so that what the old build's hooks release
  // cannot dispose the element in the middle of its rebuild.
  element.building_ = true;
  end_build_hooks(element);
  element.new_dependencies_.clear();
  element.error_ = nullptr;
  ++element.build_count_;
  try {
    element.behaviour_->build(*element.ref_, element);
  } catch (...) {
    // A failed build still counts as built: the error is kept, and ensure_built() does not run the
    // build again until something rebuilds the element.
    element.error_ = std::current_exception();
  }
  element.building_ = false;
  element.built_ = true;
  // Dependencies no longer watched are let go.
  std::vector<Element*> dropped;
  // With old dependencies {A, B} and new ones {B, C}, only A is unlinked: C was linked during the
  // build and B was never let go. Releasing after the build keeps a dependency that is watched
  // again from being disposed and made anew.
  for (auto* dep : element.dependencies_) {
    if (!element.new_dependencies_.count(dep)) dropped.push_back(dep);
  }
  element.dependencies_ = element.new_dependencies_;
  element.new_dependencies_.clear();
  for (auto* dep : dropped) unlink(element, *dep);
}

void Container::link(Element& dependent, Element& dependency) {
  if (&dependent == &dependency) throw StateError("provider watches itself: " + dependent.provider().name());
  // Recorded even when the link already exists, or rebuild() would take the dependency for one no
  // longer watched. The on_add hooks run only for a new link.
  dependent.new_dependencies_.insert(&dependency);
  if (dependent.dependencies_.count(&dependency) || dependency.dependents_.count(&dependent)) return;
  dependency.dependents_.insert(&dependent);
  run_hooks(dependency.hooks_.on_add);
}

void Container::unlink(Element& dependent, Element& dependency) {
  if (!dependency.dependents_.erase(&dependent)) return;
  // Either set of hooks may dispose the dependency, so the flag is held here and read again after
  // each.
  auto alive = dependency.alive_flag();
  run_hooks(dependency.hooks_.on_remove);
  if (*alive && dependency.listener_count() == 0) {
    run_hooks(dependency.hooks_.on_cancel);
    if (*alive) maybe_dispose(dependency);
  }
}

uint64_t Container::add_listener(Element& element, std::function<void()> callback) {
  auto id = next_listener_++;
  element.listeners_.emplace_back(id, std::move(callback));
  run_hooks(element.hooks_.on_add);
  return id;
}

void Container::remove_listener(Element* element, std::shared_ptr<const bool> alive, uint64_t id) {
  // The flag comes first because the element pointer may already dangle. An unknown id is ignored,
  // so removing twice does nothing.
  if (!*alive) return;
  auto& l = element->listeners_;
  auto it = std::find_if(l.begin(), l.end(), [id](const auto& p) { return p.first == id; });
  if (it == l.end()) return;
  l.erase(it);
  run_hooks(element->hooks_.on_remove);
  if (*alive && element->listener_count() == 0) {
    run_hooks(element->hooks_.on_cancel);
    if (*alive) maybe_dispose(*element);
  }
}

void Container::after_changes(std::function<void()> work) {
  if (telling_ > 0) {
    after_changes_.push_back(std::move(work));
    return;
  }
  work();
}

void Container::notify(Element& element) {
  // The outermost telling runs the work deferred to its end (which may tell again).
  ++telling_;
  try {
    tell(element);
  } catch (...) {
    // When the outermost telling fails, the deferred work is dropped so that it cannot run at the
    // end of some later change.
    if (--telling_ == 0) after_changes_.clear();
    throw;
  }
  if (--telling_ > 0) return;
  while (!after_changes_.empty()) {
    // Taken as a batch, since the work may start another change that queues and drains work of its
    // own.
    auto work = std::move(after_changes_);
    after_changes_.clear();
    for (auto& w : work) w();
  }
}

void Container::tell(Element& element) {
  auto keep = elements_.find(std::make_pair(element.provider_, element.key_));
  if (keep == elements_.end()) return;
  auto hold = keep->second;
  auto alive = element.alive_flag();
  // Walks a copy, because a callback may add or remove listeners. One removed meanwhile is skipped
  // by the check below, and one added waits for the next telling.
  auto listeners = element.listeners_;
  for (auto& [id, cb] : listeners) {
    if (!*alive) return;
    bool still = std::any_of(element.listeners_.begin(), element.listeners_.end(),
                             [id = id](const auto& p) { return p.first == id; });
    if (still) cb();
  }
  // Rebuilding alters dependents_, so the walk goes over a list of shared pointers taken
  // beforehand.
  std::vector<std::shared_ptr<Element>> dependents;
  for (auto* d : element.dependents_) {
    auto it = elements_.find(std::make_pair(d->provider_, d->key_));
    if (it != elements_.end()) dependents.push_back(it->second);
  }
  for (auto& d : dependents) {
    if (!d->alive() || d->building_) continue;
    const std::any before = d->value_;
    // A dependent that had an error, or has one now, always tells, whatever its value.
    const bool had_error = d->error_ != nullptr;
    rebuild(*d);
    // A derived value that came out equal tells nobody.
    if (!had_error && !d->error_ && before.has_value() && d->behaviour_->same(before, d->value_)) continue;
    notify(*d);
  }
}

void Container::invalidate(const ProviderBase& provider, const std::string& key) {
  if (auto* e = find(provider, key)) invalidate(*e);
}

void Container::invalidate(Element& element) {
  if (!element.alive()) return;
  if (element.building_) return;
  rebuild(element);
  notify(element);
}

void Container::maybe_dispose(Element& element) {
  if (!element.alive() || !element.provider().auto_dispose() || element.building_) return;
  if (element.listener_count() != 0 || element.keep_alive_ > 0) return;
  dispose(element);
}

void Container::dispose(Element& element) {
  auto it = elements_.find(std::make_pair(element.provider_, element.key_));
  if (it == elements_.end()) return;
  auto keep = it->second;
  // Out of the map before any hook runs, so a hook that looks the element up no longer finds it.
  elements_.erase(it);
  *keep->alive_ = false;
  end_build_hooks(*keep);
  if (keep->behaviour_) keep->behaviour_->dispose();
  // Unlinking may dispose a dependency in turn, so the set is copied and cleared before the walk.
  auto deps = keep->dependencies_;
  keep->dependencies_.clear();
  for (auto* dep : deps) unlink(*keep, *dep);
}

}  // namespace palvo::app

/*
 * Maps the current location to what the page frame shows: the page to load, its title, its access
 * gate and its stored values. A new location is resolved into a route and a page key, then title
 * and gate follow; changes of words or permissions recompute just their own part. Another
 * organisation raises the generation instead.
 */
#include "palvo/app/shell/route_host.h"

#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/router.h"

#include <any>

namespace palvo::app::shell {

std::string route_title(const DashRoute& route, const Words& words) {
  return words.text(route.title_key, route.default_title);
}

DashRouteHost::DashRouteHost(QObject* parent) : ViewModel(parent) {}

DashRouteHost::~DashRouteHost() = default;

void DashRouteHost::onAttached(Container& c) {
  areas_ = c.read(dashAreasProvider);
  keep(c.listen(orgIdProvider, guarded([this](const std::optional<std::string>& org) {
                  if (org_known_ && org == org_) return;
                  // The first call records the organisation without raising the generation, so
                  // attaching does not count as a change.
                  const bool first = !org_known_;
                  org_ = org;
                  org_known_ = true;
                  if (first) return;
                  // Another organisation: the page and its storage start afresh.
                  ++generation_;
                  emit generationChanged();
                }),
                /*fire_now=*/true));
  keep(c.listen(wordsProvider, guarded([this](const std::shared_ptr<Words>&) { update_title(); })));
  keep(c.listen(authzProvider, guarded([this](const Authz&) { update_gate(); })));
  // A location set before attaching matched no route, as that needs the container; it is resolved
  // again here, once areas_ is filled.
  resolve();
  setReady();
}

void DashRouteHost::setLocation(const QString& location) {
  if (location == location_) return;
  location_ = location;
  resolve();
}

void DashRouteHost::resolve() {
  const Location parsed = Location::parse(location_.toStdString());
  // The key leaves out the query, so /orders?a=1 and /orders?a=2 share gate state and stored
  // values.
  page_key_ = normalize_path(parsed.path);
  route_ = nullptr;
  if (container()) {
    if (auto m = match_route(areas_, parsed.path)) route_ = m->route;
  }
  emit locationChanged();
  update_title();
  update_gate();
}

QString DashRouteHost::pageUrl() const {
  return route_ ? QString::fromStdString(route_->page) : QString();
}

void DashRouteHost::update_title() {
  QString t;
  if (route_ && container()) t = QString::fromStdString(route_title(*route_, *container()->read(wordsProvider)));
  if (t == title_) return;
  title_ = t;
  emit titleChanged();
}

void DashRouteHost::update_gate() {
  // Before the services are reached nothing is known: the page waits.
  Gate g = container() ? Gate::Open : Gate::Loading;
  if (route_ && container()) {
    switch (page_gate(*route_, container()->read(authzProvider))) {
      case GateState::page:
        g = Gate::Open;
        break;
      case GateState::loading:
        g = Gate::Loading;
        break;
      case GateState::load_error:
        g = Gate::LoadError;
        break;
      case GateState::restricted:
        g = Gate::Restricted;
        break;
    }
  }
  // An open page stays open while its permissions reload or fail to; Restricted still closes it.
  // Moving from /orders to /team changes the key, so if permissions are loading then, the new page
  // waits.
  if ((g == Gate::Loading || g == Gate::LoadError) && gate_ == Gate::Open && open_key_ == page_key_) return;
  // Recorded before the equality check: going from open to open on another page still needs the
  // new key.
  open_key_ = g == Gate::Open ? page_key_ : std::string();
  if (g == gate_) return;
  gate_ = g;
  emit gateChanged();
}

std::shared_ptr<PageBucket> DashRouteHost::bucket() const {
  if (!container() || page_key_.empty()) return nullptr;
  return container()->read(dashListMemoryProvider)->bucket_for(page_key_);
}

QVariant DashRouteHost::bucketValue(const QString& key, const QVariant& fallback) const {
  auto b = bucket();
  if (!b) return fallback;
  auto it = b->values.find(key.toStdString());
  if (it == b->values.end()) return fallback;
  // The pointer form yields null for a value of another type instead of throwing.
  if (const auto* v = std::any_cast<QVariant>(&it->second)) return *v;
  return fallback;
}

void DashRouteHost::setBucketValue(const QString& key, const QVariant& value) {
  if (auto b = bucket()) b->values[key.toStdString()] = value;
}

}  // namespace palvo::app::shell

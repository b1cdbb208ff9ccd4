#include "shell_model.h"

#include "palvo/app/services/offline.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/nav.h"
#include "palvo/app/shell/scope_pickers.h"

#include <QDateTime>
#include <QVariantMap>

namespace palvo::app::shell {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

QVariantMap leaf_map(const NavLeaf& leaf, const std::string& location) {
  return {{"labelKey", q(leaf.label_key)},
          {"defaultLabel", q(leaf.default_label)},
          {"icon", q(leaf.icon)},
          {"path", q(leaf.path)},
          {"active", nav_active(leaf.path, location)}};
}

}  // namespace

ShellModel::ShellModel(QObject* parent) : ViewModel(parent) {}

ShellModel::~ShellModel() {
  router_sub_.cancel();
  apply_scope_.cancel();
}

void ShellModel::onAttached(Container& c) {
  router_ = std::make_unique<DashRouter>(c, dash_areas(), "/");
  router_sub_ = router_->on_change(guarded([this] {
    if (router_->current().kind == DashRouter::Kind::page)
      container()->notifier(shellPathProvider).set(normalize_path(router_->current().location.path));
    update_gate();
    update_nav();
    update_live();
    // A scope given in the location is applied after this change is shown.
    if (router_->current().kind == DashRouter::Kind::page && carries_scope(router_->current().location)) {
      apply_scope_.cancel();
      apply_scope_ = container()->clock().post(guarded([this] {
        if (router_) apply_scope_from_location(*container(), router_->current().location);
      }));
    }
    emit locationChanged();
  }));
  keep(c.listen(authzProvider, guarded([this](const Authz&) {
                  update_gate();
                  update_nav();
                })));
  keep(c.listen(sessionProvider, guarded([this](const auto&) { update_user(); })));
  keep(c.listen(scopeProvider, guarded([this](const ScopeState&) { update_scope(); })));
  keep(c.listen(activeBranchesProvider, guarded([this](const auto&) { update_scope(); })));
  keep(c.listen(offlineProvider, guarded([this](const OfflineState&) { update_offline(); })));
  keep(c.listen(branchRealtimeProvider, guarded([this](const auto&) { update_live(); })));
  keep(c.listen(canPickBranchProvider, guarded([this](bool) { update_scope(); })));
  keep(c.listen(sidebarCollapsedProvider, guarded([this](bool collapsed) {
                  if (collapsed == sidebar_collapsed_) return;
                  sidebar_collapsed_ = collapsed;
                  emit sidebarCollapsedChanged();
                }),
                true));
  update_gate();
  update_nav();
  update_user();
  update_scope();
  update_offline();
  update_live();
  setReady();
  emit locationChanged();
}

QString ShellModel::location() const {
  return router_ ? q(router_->current().location.str()) : QString();
}
QString ShellModel::path() const {
  return router_ ? q(normalize_path(router_->current().location.path)) : QString();
}

ShellModel::View ShellModel::view() const {
  if (!router_) return View::Blank;
  switch (router_->current().kind) {
    case DashRouter::Kind::blank:
      return View::Blank;
    case DashRouter::Kind::sign_in:
      return View::SignIn;
    case DashRouter::Kind::outside_shell:
      return View::OutsideShell;
    case DashRouter::Kind::page:
      return View::Page;
    case DashRouter::Kind::not_found:
      return View::NotFound;
  }
  return View::Blank;
}

const DashRoute* ShellModel::route() const {
  if (!router_ || !router_->current().match) return nullptr;
  return router_->current().match->route;
}

QString ShellModel::titleKey() const {
  return route() ? q(route()->title_key) : QString();
}
QString ShellModel::defaultTitle() const {
  return route() ? q(route()->default_title) : QString();
}
QString ShellModel::pageUrl() const {
  return route() ? q(route()->page) : QString();
}
QString ShellModel::redirect() const {
  if (!router_) return {};
  return q(router_->current().location.param("redirect").value_or(""));
}

void ShellModel::update_gate() {
  Gate next = Gate::Open;
  if (const DashRoute* r = route(); r && container()) {
    switch (page_gate(*r, container()->read(authzProvider))) {
      case GateState::page:
        next = Gate::Open;
        break;
      case GateState::loading:
        next = Gate::Loading;
        break;
      case GateState::load_error:
        next = Gate::LoadError;
        break;
      case GateState::restricted:
        next = Gate::Restricted;
        break;
    }
  }
  QString error_text;
  if (next == Gate::LoadError) {
    const Authz authz = container()->read(authzProvider);
    error_text = QString::fromStdString(error_message(authz.error(), *container()->read(wordsProvider)));
  }
  if (next == gate_ && error_text == gate_error_text_) return;
  gate_ = next;
  gate_error_text_ = error_text;
  emit gateChanged();
}

void ShellModel::update_nav() {
  if (!container()) return;
  const Authz authz = container()->read(authzProvider);
  const std::string location = router_ ? router_->current().location.path : "/";
  QVariantList groups;
  for (const auto& group : visible_nav_groups([&](const NavLeaf& l) { return leaf_visible(l, authz, false); })) {
    QVariantList entries;
    for (const auto& entry : group.entries) {
      QVariantMap e = leaf_map(entry.leaf, location);
      QVariantList children;
      bool child_active = false;
      for (const auto& c : entry.children) {
        if (!leaf_visible(c, authz, false)) continue;
        auto m = leaf_map(c, location);
        child_active = child_active || m.value("active").toBool();
        children.push_back(m);
      }
      e.insert("children", children);
      if (entry.is_parent()) e.insert("active", child_active);
      entries.push_back(e);
    }
    groups.push_back(
        QVariantMap{{"labelKey", q(group.label_key)}, {"defaultLabel", q(group.default_label)}, {"entries", entries}});
  }
  if (groups == nav_groups_) return;
  nav_groups_ = groups;
  emit navChanged();
}

void ShellModel::update_user() {
  // The session's own state: derived providers may not have caught up yet
  // while its listeners run.
  const auto& state = container()->read(sessionProvider);
  std::optional<SessionInfo> session;
  if (!state.error && state.value) session = *state.value;
  QString name, email, role;
  if (session) {
    name = q(session->user.name);
    email = q(session->user.email.value_or(""));
    role = q(session->user.role);
  }
  if (name == user_name_ && email == user_email_ && role == user_role_) return;
  user_name_ = name;
  user_email_ = email;
  user_role_ = role;
  emit userChanged();
}

void ShellModel::update_scope() {
  QVariantList list;
  if (const auto active = container()->read(activeBranchesProvider)) {
    for (const auto& b : *active) {
      list.push_back(QVariantMap{{"id", q(b.id)}, {"name", q(b.name.empty() ? b.id : b.name)}});
    }
  }
  const ScopeState scope = container()->read(scopeProvider);
  const QString id = q(scope.branch_id.value_or(""));
  const QString preset = q(scope.preset);
  const bool can_pick = container()->read(canPickBranchProvider);
  if (list == branches_ && id == branch_id_ && preset == preset_ && can_pick == can_pick_branch_) return;
  branches_ = list;
  branch_id_ = id;
  preset_ = preset;
  can_pick_branch_ = can_pick;
  emit scopeChanged();
}

void ShellModel::setPreset(const QString& wire) {
  if (!container()) return;
  if (auto preset = preset_of_query(wire.toStdString()); preset && *preset != "custom")
    container()->notifier(scopeProvider).set_preset(*preset);
}

void ShellModel::toggleSidebar() {
  if (container()) container()->notifier(sidebarCollapsedProvider).toggle();
}

void ShellModel::update_offline() {
  const auto state = container()->read(offlineProvider);
  const bool offline = state.shown_saved_at_ms.has_value();
  const QString saved =
      offline ? QDateTime::fromMSecsSinceEpoch(*state.shown_saved_at_ms).toLocalTime().toString(QStringLiteral("HH:mm"))
              : QString();
  if (offline == offline_ && saved == saved_at_) return;
  offline_ = offline;
  saved_at_ = saved;
  emit offlineChanged();
}

void ShellModel::navigate(const QString& location) {
  if (router_) router_->go(location.toStdString());
}
void ShellModel::replace(const QString& location) {
  if (router_) router_->replace(location.toStdString());
}
void ShellModel::back() {
  if (router_) router_->back();
}
void ShellModel::forward() {
  if (router_) router_->forward();
}

void ShellModel::refresh() {
  if (!container() || refreshing_) return;
  refreshing_ = true;
  emit refreshingChanged();
  emit refreshRequested();
  Container* c = container();
  c->read(queryCacheProvider)->refetch_active().on_complete(guarded([this, c](const Future<std::exception_ptr>& done) {
    refreshing_ = false;
    emit refreshingChanged();
    std::exception_ptr error = done.has_error() ? done.error() : done.get();
    if (error) emit refreshFailed(QString::fromStdString(error_message(error, *c->read(wordsProvider))));
  }));
}

void ShellModel::update_live() {
  if (!container()) return;
  const bool framed = router_ && (router_->current().kind == DashRouter::Kind::page ||
                                  router_->current().kind == DashRouter::Kind::not_found);
  std::shared_ptr<BranchRealtime> next;
  if (framed) {
    try {
      next = container()->read(branchRealtimeProvider);
    } catch (const StateError&) {
      // No live-event gateway in this container (tests without one): nothing to hold.
    }
  }
  if (next == live_) return;
  // The new connection is held before the old one is let go.
  if (next) next->hold();
  if (live_) live_->release();
  live_ = std::move(next);
}

void ShellModel::retryPermissions() {
  if (container()) container()->notifier(authzProvider).refresh();
}

void ShellModel::signOut() {
  if (container()) container()->notifier(sessionProvider).sign_out(SignOutReason::requested);
}

void ShellModel::setBranch(const QString& branchId) {
  if (!container()) return;
  std::optional<std::string> id;
  if (!branchId.isEmpty()) id = branchId.toStdString();
  container()->notifier(scopeProvider).set_branch(id);
}

}  // namespace palvo::app::shell

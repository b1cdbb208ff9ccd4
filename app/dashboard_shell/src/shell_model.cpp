/*
 * Keeps the state that the dashboard's QML frame shows and passes the frame's actions on to the
 * router and the providers. onAttached creates the router and subscribes to the providers; a
 * change runs the update_ methods concerned, which rebuild their values and, where views read
 * them, signal only a difference. Those signals go through emit_later, so views read the fields a
 * turn of the loop later. Actions such as setBranch or chooseDays write to a provider and leave
 * the fields to its listeners.
 */
#include "shell_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/scaffold/leave_guards.h"
#include "palvo/app/services/offline.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/shell/nav.h"
#include "palvo/app/shell/route_prefetch.h"
#include "palvo/app/shell/scope_pickers.h"

#include <QDateTime>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace palvo::app::shell {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// The entry's texts and path; whether it is active is asked of isActive(), so
// the list changes only with the permissions (the sidebar keeps its rows).
QVariantMap leaf_map(const NavLeaf& leaf) {
  return {{"labelKey", q(leaf.label_key)},
          {"defaultLabel", q(leaf.default_label)},
          {"icon", q(leaf.icon)},
          {"path", q(leaf.path)},
          {"namingGroupKey", q(nav_naming_group(leaf.path))}};
}

}  // namespace

ShellModel::ShellModel(QObject* parent) : ViewModel(parent) {}

// Queued on this object, so Qt drops the calls still pending when it is destroyed. The signal
// carries no values: a view that reads the property in answer gets the newest state, and after two
// quick changes both signals may show the second.
void ShellModel::emit_later(void (ShellModel::*signal)()) {
  // Views are told on the next turn of the loop: a page that QML creates in
  // answer must not read the providers while they are still notifying.
  QMetaObject::invokeMethod(
      this, [this, signal] { (this->*signal)(); }, Qt::QueuedConnection);
}

ShellModel::~ShellModel() {
  router_sub_.cancel();
  orgs_sub_.cancel();
  apply_scope_.cancel();
}

// The router comes first because the handlers and several update_ methods read it. The listeners
// follow, then each update_ method is called once to fill its fields, and only then does setReady
// run, so what becomes ready is already filled.
void ShellModel::onAttached(Container& c) {
  router_ = std::make_unique<DashRouter>(c, c.read(dashAreasProvider), "/");
  // The path is published first, since update_offline looks up the page in view by
  // shellPathProvider. It is set for pages only: on the sign-in or not-found view it keeps the
  // last page's path.
  router_sub_ = router_->on_change(guarded([this] {
    if (router_->current().kind == DashRouter::Kind::page)
      container()->notifier(shellPathProvider).set(normalize_path(router_->current().location.path));
    update_gate();
    update_nav();
    update_bottom();
    update_live();
    keep_page_type();
    // A scope given in the location is applied after this change is shown.
    if (router_->current().kind == DashRouter::Kind::page && carries_scope(router_->current().location)) {
      // Dropping the task still waiting means two quick navigations apply the scope once. The task
      // reads the location when it runs, so it uses the latest one.
      apply_scope_.cancel();
      apply_scope_ = container()->clock().post(guarded([this] {
        if (router_) apply_scope_from_location(*container(), router_->current().location);
      }));
    }
    emit_later(&ShellModel::locationChanged);
  }));
  keep(c.listen(authzProvider, guarded([this](const Authz&) { update_gate(); })));
  // The permissions with the staff set-up's progress: what the navigation shows.
  keep(c.listen(authzStateProvider, guarded([this](const AuthzState&) {
                  update_nav();
                  update_bottom();
                })));
  keep(c.listen(sessionProvider, guarded([this](const auto&) {
                  update_user();
                  update_orgs();
                })));
  keep(c.listen(scopeProvider, guarded([this](const ScopeState&) { update_scope(); })));
  keep(c.listen(periodRangeProvider, guarded([this](const PeriodRange&) { update_period(); })));
  keep(c.listen(activeBranchesProvider, guarded([this](const auto&) { update_scope(); })));

  keep(c.listen(offlineProvider, guarded([this](const OfflineState&) { update_offline(); })));
  keep(c.listen(shellPathProvider, guarded([this](const std::string&) { update_offline(); })));
  // The saved time follows the language and the business zone.
  keep(c.listen(formatProvider, guarded([this](const DashFormat&) { update_offline(); })));
  keep(c.listen(branchRealtimeProvider, guarded([this](const auto&) { update_live(); })));
  keep(c.listen(canPickBranchProvider, guarded([this](bool) { update_scope(); })));
  // Another organisation: its branch list loads (the picker's placeholder
  // shows until the active branches arrive).
  keep(c.listen(orgIdProvider, guarded([this](const auto&) {
    update_orgs();
    update_scope();
  })));
  keep(c.listen(sidebarCollapsedProvider, guarded([this](bool collapsed) {
                  if (collapsed == sidebar_collapsed_) return;
                  sidebar_collapsed_ = collapsed;
                  emit_later(&ShellModel::sidebarCollapsedChanged);
                }),
                true));
  update_gate();
  update_nav();
  update_user();
  update_scope();
  update_offline();
  update_live();
  update_orgs();
  update_bottom();
  update_period();
  setReady();
  emit_later(&ShellModel::locationChanged);
}

// Starts loading the page's type once per address and keeps it as a child of this model, so a
// return to the page creates no second component. Nothing happens for a route without a page
// address, or when qmlEngine finds no engine for this object; a later navigation then tries again.
void ShellModel::keep_page_type() {
  const QString url = pageUrl();
  if (url.isEmpty() || page_types_.count(url) != 0) return;
  QQmlEngine* engine = qmlEngine(this);
  if (engine == nullptr) return;
  // Asynchronous: the page's loader, asking for the same address, shares what is read.
  page_types_[url] = new QQmlComponent(engine, QUrl(url), QQmlComponent::Asynchronous, this);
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

// Null before attaching and when the address has no match; the title and page getters then answer
// with an empty string. The pointer comes from the router's current match, so ask again after a
// navigation instead of keeping it.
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

// Without a route the gate is Open, so views such as sign-in and not-found are not covered by a
// permission state.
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
  // The text is compared as well: a second failure with another message leaves the state at
  // LoadError but still has to reach the view.
  if (next == gate_ && error_text == gate_error_text_) return;
  gate_ = next;
  gate_error_text_ = error_text;
  emit_later(&ShellModel::gateChanged);
}

// Unknown counts as not in progress: the answer is false when set-up is switched off and until its
// progress is ready. update_nav and update_bottom pass it on to leaf_visible.
bool staff_setup_in_progress(Container& c) {
  if (!c.read(setupEnabledProvider)) return false;
  const SetupProgress& setup = c.read(authzStateProvider).setup;
  return setup.ready && !setup.all_done;
}

// Rebuilds the sidebar's and the settings' lists together from the current permissions. They are
// compared by value, so a permission refresh that changes nothing visible leaves the rows in the
// views alone.
void ShellModel::update_nav() {
  if (!container()) return;
  const Authz authz = container()->read(authzProvider);
  const bool setup = staff_setup_in_progress(*container());
  QVariantList groups;
  for (const auto& group : visible_nav_groups([&](const NavLeaf& l) { return leaf_visible(l, authz, setup); })) {
    QVariantList entries;
    for (const auto& entry : group.entries) {
      QVariantMap e = leaf_map(entry.leaf);
      QVariantList children;
      for (const auto& c : entry.children) {
        if (leaf_visible(c, authz, setup)) children.push_back(leaf_map(c));
      }
      e.insert("children", children);
      entries.push_back(e);
    }
    groups.push_back(
        QVariantMap{{"labelKey", q(group.label_key)}, {"defaultLabel", q(group.default_label)}, {"entries", entries}});
  }
  QVariantList settings;
  for (const auto& group : visible_settings(authz)) {
    QVariantList entries;
    for (const auto& leaf : group.leaves) {
      entries.push_back(QVariantMap{{"path", q(leaf.path)},
                                    {"titleKey", q(leaf.title_key)},
                                    {"defaultTitle", q(leaf.default_title)},
                                    {"icon", q(leaf.icon)}});
    }
    settings.push_back(
        QVariantMap{{"labelKey", q(group.label_key)}, {"defaultLabel", q(group.default_label)}, {"entries", entries}});
  }
  if (groups == nav_groups_ && settings == settings_groups_) return;
  nav_groups_ = groups;
  settings_groups_ = settings;
  emit_later(&ShellModel::navChanged);
}

void ShellModel::update_user() {
  // The session's own state: derived providers may not have caught up yet
  // while its listeners run.
  const auto& state = container()->read(sessionProvider);
  // Stays empty on an error, on a missing value and on a value that holds no session; name, email
  // and role are then blank.
  std::optional<SessionInfo> session;
  if (!state.error && state.value) session = *state.value;
  QString name, email, role;
  if (session) {
    name = q(session->user.name);
    email = q(session->user.email.value_or(""));
    role = q(session->user.role);
  }
  const QString letters = q(initials(name.toStdString()));
  if (name == user_name_ && email == user_email_ && role == user_role_ && letters == user_initials_) return;
  user_initials_ = letters;
  user_name_ = name;
  user_email_ = email;
  user_role_ = role;
  emit_later(&ShellModel::userChanged);
}

// Reads all its providers afresh whichever of them called, so the fields always come from one pass
// and not from the change alone. No chosen branch is shown as an empty id, which setBranch turns
// back into nullopt.
void ShellModel::update_scope() {
  QVariantList list;
  if (const auto active = container()->read(activeBranchesProvider)) {
    for (const auto& b : *active) {
      list.push_back(
          QVariantMap{{"id", q(b.id)}, {"name", q(b.name.empty() ? b.id : b.name)}, {"warehouse", !b.selling()}});
    }
  }
  const ScopeState scope = container()->read(scopeProvider);
  const QString id = q(scope.branch_id.value_or(""));
  const QString preset = q(scope.preset);
  const bool can_pick = container()->read(canPickBranchProvider);
  bool loading = false;
  // Loading needs an organisation: with none chosen, no list is awaited. A list that arrived empty
  // ends it too, as the test is for a missing value and not for entries.
  if (const auto org = container()->read(orgIdProvider); org && !org->empty()) {
    // No active branches yet and no failure: the list is on its way (a list
    // read again, by a live refresh, keeps showing the last one).
    const bool failed = container()->read(branchesProvider).has_error();
    loading = !container()->read(activeBranchesProvider) && !failed;
  }
  if (list == branches_ && id == branch_id_ && preset == preset_ && can_pick == can_pick_branch_ &&
      loading == branches_loading_)
    return;
  branches_loading_ = loading;
  branches_ = list;
  branch_id_ = id;
  preset_ = preset;
  can_pick_branch_ = can_pick;
  emit_later(&ShellModel::scopeChanged);
}

// Takes the short forms used in addresses too, such as "7d" for the last seven days. "custom" is
// refused because it means nothing without its days; those come through chooseDays.
void ShellModel::setPreset(const QString& wire) {
  if (!container()) return;
  if (auto preset = preset_of_query(wire.toStdString()); preset && *preset != "custom")
    container()->notifier(scopeProvider).set_preset(*preset);
}

// Each shortcut carries its own active flag, so this list depends on the path as well as on the
// permissions and is rebuilt on navigation; the sidebar's entries ask isActive instead.
void ShellModel::update_bottom() {
  if (!container() || !router_) return;
  const Authz authz = container()->read(authzProvider);
  const bool setup = staff_setup_in_progress(*container());
  QVariantList list;
  for (const auto& s : bottom_shortcuts([&](const NavLeaf& l) { return leaf_visible(l, authz, setup); },
                                        router_->current().location.path)) {
    list.push_back(QVariantMap{{"id", q(s.id)},
                               {"path", q(s.path)},
                               {"labelKey", q(s.label_key)},
                               {"defaultLabel", q(s.default_label)},
                               {"icon", q(s.icon)},
                               {"active", s.active}});
  }
  if (list == bottom_shortcuts_) return;
  bottom_shortcuts_ = list;
  emit_later(&ShellModel::bottomShortcutsChanged);
}

// The days are calendar days in the business zone, not in the computer's: an instant of 22:30 UTC
// on 4 March is given as 5 March in a zone two hours ahead. If the rules, the zone or the range
// can't be read, all three texts stay empty.
void ShellModel::update_period() {
  Container& c = *container();
  QString from, to, today;
  try {
    const auto rules = c.read(zoneRulesProvider);
    const std::string zone = c.read(businessTimeZoneProvider);
    const PeriodRange range = c.read(periodRangeProvider);
    from = q(ymd_text(calendar_date_in(*rules, range.from_instant(), zone)));
    to = q(ymd_text(calendar_date_in(*rules, range.to_instant(), zone)));
    today = q(ymd_text(calendar_date_in(*rules, from_unix_ms(c.clock().now_ms()), zone)));
  } catch (const std::exception&) {
    // No time rules reachable (a container without the bridge): the picker
    // shows its presets without days.
  }
  if (from == period_from_ && to == period_to_ && today == today_) return;
  period_from_ = from;
  period_to_ = to;
  today_ = today;
  emit_later(&ShellModel::periodChanged);
}

// Accepts the days in either order, as custom_days_of swaps them: 2024-03-09 and 2024-03-05 give a
// range from the 5th to the 9th. Returns false, with the scope untouched, when a day doesn't parse
// or exist. The range is worked out in the business zone, the same one update_period uses to show
// it.
bool ShellModel::chooseDays(const QString& first, const QString& last) {
  if (!container()) return false;
  const auto days = custom_days_of(first.toStdString(), last.toStdString());
  if (!days) return false;
  Container& c = *container();
  const PeriodRange r =
      custom_days_range(*c.read(zoneRulesProvider), c.read(businessTimeZoneProvider), days->first, days->second);
  c.notifier(scopeProvider).set_custom_range(r.from, r.to);
  return true;
}

void ShellModel::update_orgs() {
  Container& c = *container();
  const auto& session = c.read(sessionProvider);
  const bool platform = !session.error && session.value && *session.value && (*session.value)->is_platform();
  // The list of organisations is followed only for a platform user. Its listener calls this method
  // again, and the test on orgs_sub_ keeps that call from subscribing a second time. Once the user
  // is no longer a platform user, the subscription ends and the list becomes empty.
  if (platform && !orgs_sub_) {
    orgs_sub_ = c.listen(orgsProvider, guarded([this](const auto&) { update_orgs(); }));
  } else if (!platform && orgs_sub_) {
    orgs_sub_.cancel();
  }
  QVariantList list;
  if (platform) {
    const auto& orgs = c.read(orgsProvider);
    if (orgs.value) {
      // An inactive organisation says so under its name; its slug finds it too.
      const QString inactive = q(c.read(wordsProvider)->text("orgs.inactive", "Inactive", Json::object()));
      for (const auto& o : *orgs.value) {
        list.push_back(QVariantMap{{"value", q(o.id)},
                                   {"label", q(o.name)},
                                   {"description", o.is_active ? QString() : inactive},
                                   {"search", q(o.slug.value_or(""))}});
      }
    }
  }
  const QString id = q(c.read(orgIdProvider).value_or(""));
  if (platform == platform_user_ && list == orgs_ && id == org_id_) return;
  platform_user_ = platform;
  orgs_ = list;
  org_id_ = id;
  emit_later(&ShellModel::orgsChanged);
}

void ShellModel::selectOrg(const QString& orgId) {
  if (!container() || orgId.isEmpty()) return;
  Container* c = container();
  const std::string next = orgId.toStdString();
  // Another organisation drops what the page shown has not saved: its leave
  // guard asks first, as for a navigation. Staying keeps the organisation
  // (the picker still shows it).
  c->read(dashLeaveGuardsProvider)
      ->leave(c->read(shellPathProvider))
      .on_complete(guarded([this, c, next](const Future<bool>& asked) {
        // A question that ended in an error counts as staying. After a yes, the branch choice is
        // cleared only once select has completed, because the chosen branch belongs to the
        // organisation being left.
        if (!asked.has_value() || !asked.get()) return;
        c->notifier(selectedOrgProvider)
            .select(next, std::nullopt)
            .on_complete(guarded([c](const Future<Done>&) { c->notifier(scopeProvider).set_branch(std::nullopt); }));
      }));
}

void ShellModel::toggleSidebar() {
  if (container()) container()->notifier(sidebarCollapsedProvider).toggle();
}

void ShellModel::update_offline() {
  const auto state = container()->read(offlineProvider);
  const bool offline = state.away();
  // What the page in view met: the saved time of the answers it shows, in the
  // business's time and the user's language (the clock alone today); none for
  // a page that showed nothing saved, whatever other pages did.
  const OfflinePage here = state.page(container()->read(shellPathProvider));
  QString saved;
  if (here.shown_saved_at_ms) {
    // A stamp that can't be formatted leaves the text empty, and the offline flags are still
    // published.
    try {
      saved = QString::fromStdString(
          container()->read(formatProvider).fmt_stamp(LooseValue(from_unix_ms(*here.shown_saved_at_ms))));
    } catch (const std::exception&) {
    }
  }
  if (offline == offline_ && saved == saved_at_ && here.failed_unsaved == offline_unsaved_) return;
  offline_ = offline;
  offline_unsaved_ = here.failed_unsaved;
  saved_at_ = saved;
  emit_later(&ShellModel::offlineChanged);
}

// Worked out from the router at each call, so a view has to ask again after locationChanged;
// navChanged does not tell of a new path.
bool ShellModel::isActive(const QString& path) const {
  return router_ && nav_active(path.toStdString(), router_->current().location.path);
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

// Several presses during a run set the same flag, so they lead to one further run, not several.
// Unlike the update_ methods this emits at once, so directly connected handlers of
// refreshRequested have run before the queries are read again.
void ShellModel::refresh() {
  if (!container()) return;
  // Pressed while a refresh runs: that one asked before this press, so once
  // it ends everything is read once more (a service that forgot the sign-in
  // meanwhile is heard then).
  if (refreshing_) {
    refresh_again_ = true;
    return;
  }
  refreshing_ = true;
  emit refreshingChanged();
  emit refreshRequested();
  Container* c = container();
  c->read(queryCacheProvider)->refetch_active().on_complete(guarded([this, c](const Future<std::exception_ptr>& done) {
    // Has to be false before refresh is called again, or that call would only set the flag and
    // return. std::exchange clears the flag first, so the extra run doesn't ask for another. The
    // first run's error is not reported in that case; the last run speaks for both.
    refreshing_ = false;
    if (std::exchange(refresh_again_, false)) {
      refresh();
      return;
    }
    emit refreshingChanged();
    // A failure arrives in one of two ways: the future itself failed, or it succeeded with the
    // exception as its value, which is null when there was none.
    std::exception_ptr error = done.has_error() ? done.error() : done.get();
    if (error) emit refreshFailed(QString::fromStdString(error_message(error, *c->read(wordsProvider))));
  }));
}

// Holds the branch's live connection while a page or the not-found view is shown. On the other
// views next stays null, so the connection held until then is released.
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

bool ShellModel::prefetch(const QString& location) {
  return container() && prefetch_route(*container(), location.toStdString());
}

double ShellModel::revealOffset(double offset, double viewport, double top, double bottom, double content) const {
  return reveal_offset(offset, viewport, top, bottom, content);
}

void ShellModel::retryPermissions() {
  if (container()) container()->notifier(authzProvider).refresh();
}

// The requested reason is the one dash_redirect looks for: it then gives a plain "/login", without
// the address to return to.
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

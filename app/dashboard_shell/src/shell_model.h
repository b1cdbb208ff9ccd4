#pragma once
// The shell as QML sees it (`ShellModel` of Palvo.Shell): the router's current
// location and what to show for it, the page gate, the sidebar's visible
// entries, the signed-in person, and the frame's actions (navigate, back,
// forward, refresh, retry the permissions, sign out, pick a branch).

#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/shell/router.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <map>
#include <memory>

class QQmlComponent;

namespace palvo::app::shell {

// The staff set-up is under way: the user may set it up, its progress has been
// read, and a step is still open. The set-up-only entries show only then.
bool staff_setup_in_progress(Container& c);

class ShellModel : public ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString location READ location NOTIFY locationChanged)
  Q_PROPERTY(QString path READ path NOTIFY locationChanged)
  Q_PROPERTY(View view READ view NOTIFY locationChanged)
  Q_PROPERTY(Gate gate READ gate NOTIFY gateChanged)
  Q_PROPERTY(QString titleKey READ titleKey NOTIFY locationChanged)
  Q_PROPERTY(QString defaultTitle READ defaultTitle NOTIFY locationChanged)
  Q_PROPERTY(QString pageUrl READ pageUrl NOTIFY locationChanged)
  Q_PROPERTY(QString redirect READ redirect NOTIFY locationChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY locationChanged)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY locationChanged)
  Q_PROPERTY(QVariantList navGroups READ navGroups NOTIFY navChanged)
  Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
  Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
  Q_PROPERTY(QString userRole READ userRole NOTIFY userChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY scopeChanged)
  Q_PROPERTY(QString branchId READ branchId NOTIFY scopeChanged)
  Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
  Q_PROPERTY(QString savedAt READ savedAt NOTIFY offlineChanged)
  // Offline, and a read failed with nothing saved to show instead: the banner
  // claims no saved data then.
  Q_PROPERTY(bool offlineUnsaved READ offlineUnsaved NOTIFY offlineChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  Q_PROPERTY(bool canPickBranch READ canPickBranch NOTIFY scopeChanged)
  // An organisation is in scope and its branch list has no value yet.
  Q_PROPERTY(bool branchesLoading READ branchesLoading NOTIFY scopeChanged)
  Q_PROPERTY(QString preset READ preset NOTIFY scopeChanged)
  Q_PROPERTY(bool platformUser READ platformUser NOTIFY orgsChanged)
  Q_PROPERTY(QVariantList orgs READ orgs NOTIFY orgsChanged)
  Q_PROPERTY(QString orgId READ orgId NOTIFY orgsChanged)
  Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed NOTIFY sidebarCollapsedChanged)
  Q_PROPERTY(QString gateErrorText READ gateErrorText NOTIFY gateChanged)
  // The avatar's letters: the first letters of the name's first two words
  // (empty without a session or with an empty name).
  Q_PROPERTY(QString userInitials READ userInitials NOTIFY userChanged)
  // The phone's bottom shortcuts: {id, path, labelKey, defaultLabel, icon, active}.
  Q_PROPERTY(QVariantList bottomShortcuts READ bottomShortcuts NOTIFY bottomShortcutsChanged)
  // The settings area's rail: [{labelKey, defaultLabel, entries: [{path, titleKey, defaultTitle, icon}]}].
  Q_PROPERTY(QVariantList settingsGroups READ settingsGroups NOTIFY navChanged)
  // The period in force as the calendar days it covers ("yyyy-mm-dd", business time zone).
  Q_PROPERTY(QString periodFrom READ periodFrom NOTIFY periodChanged)
  Q_PROPERTY(QString periodTo READ periodTo NOTIFY periodChanged)
  Q_PROPERTY(QString today READ today NOTIFY periodChanged)

 public:
  // What the window shows: nothing yet (the session is being restored), the
  // sign-in page, a page outside the frame, a page inside it, or not found.
  enum class View { Blank, SignIn, OutsideShell, Page, NotFound };
  Q_ENUM(View)
  enum class Gate { Open, Loading, LoadError, Restricted };
  Q_ENUM(Gate)

  explicit ShellModel(QObject* parent = nullptr);
  ~ShellModel() override;

  QString location() const;
  QString path() const;
  View view() const;
  Gate gate() const { return gate_; }
  QString titleKey() const;
  QString defaultTitle() const;
  QString pageUrl() const;
  QString redirect() const;
  bool canGoBack() const { return router_ && router_->can_go_back(); }
  bool canGoForward() const { return router_ && router_->can_go_forward(); }
  QVariantList navGroups() const { return nav_groups_; }
  QString userName() const { return user_name_; }
  QString userEmail() const { return user_email_; }
  QString userRole() const { return user_role_; }
  QVariantList branches() const { return branches_; }
  QString branchId() const { return branch_id_; }
  bool offline() const { return offline_; }
  bool offlineUnsaved() const { return offline_unsaved_; }
  QString savedAt() const { return saved_at_; }
  bool refreshing() const { return refreshing_; }
  bool canPickBranch() const { return can_pick_branch_; }
  bool branchesLoading() const { return branches_loading_; }
  QString preset() const { return preset_; }
  bool sidebarCollapsed() const { return sidebar_collapsed_; }
  bool platformUser() const { return platform_user_; }
  QVariantList orgs() const { return orgs_; }
  QString orgId() const { return org_id_; }
  QString gateErrorText() const { return gate_error_text_; }
  QString userInitials() const { return user_initials_; }
  QVariantList bottomShortcuts() const { return bottom_shortcuts_; }
  QVariantList settingsGroups() const { return settings_groups_; }
  QString periodFrom() const { return period_from_; }
  QString periodTo() const { return period_to_; }
  QString today() const { return today_; }
  DashRouter* router() const { return router_.get(); }

  // Whether the sidebar entry of `path` is the active one for the location shown.
  Q_INVOKABLE bool isActive(const QString& path) const;
  Q_INVOKABLE void navigate(const QString& location);
  Q_INVOKABLE void replace(const QString& location);
  Q_INVOKABLE void back();
  Q_INVOKABLE void forward();
  // Refetches what the shown page reads (the keyboard's refresh); a press
  // while a refresh runs joins it.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void retryPermissions();
  Q_INVOKABLE void signOut();
  Q_INVOKABLE void setBranch(const QString& branchId);
  Q_INVOKABLE void setPreset(const QString& wire);
  // A custom run of whole days ("yyyy-mm-dd" each, either order); false and
  // nothing changes unless both are real dates.
  Q_INVOKABLE bool chooseDays(const QString& first, const QString& last);
  // A platform user's organisation in scope; the branch goes back to all branches.
  Q_INVOKABLE void selectOrg(const QString& orgId);
  Q_INVOKABLE void toggleSidebar();
  // Warms the page of a location the user shows the intent to open (links
  // inside pages); true when its route has a warm-up.
  Q_INVOKABLE bool prefetch(const QString& location);
  // The sidebar's scroll offset that shows its active row whole (reveal_offset).
  Q_INVOKABLE double revealOffset(double offset, double viewport, double top, double bottom, double content) const;

 signals:
  void locationChanged();
  void gateChanged();
  void navChanged();
  void userChanged();
  void scopeChanged();
  void offlineChanged();
  void refreshRequested();
  void refreshingChanged();
  void sidebarCollapsedChanged();
  void orgsChanged();
  void bottomShortcutsChanged();
  void periodChanged();
  // The text of the error toast of a refresh that failed.
  void refreshFailed(const QString& message);

 protected:
  void onAttached(Container& container) override;

 private:
  void update_gate();
  void update_nav();
  void update_user();
  void update_scope();
  void update_offline();
  void update_live();
  void update_orgs();
  void update_bottom();
  void update_period();
  void emit_later(void (ShellModel::*signal)());
  const DashRoute* route() const;
  void keep_page_type();

  std::unique_ptr<DashRouter> router_;
  Subscription router_sub_;
  Gate gate_ = Gate::Open;
  QVariantList nav_groups_;
  QString user_name_, user_email_, user_role_;
  QVariantList branches_;
  QString branch_id_;
  bool offline_ = false;
  bool offline_unsaved_ = false;
  QString saved_at_;
  bool refreshing_ = false;
  bool refresh_again_ = false;  // pressed while a refresh ran
  bool can_pick_branch_ = false;
  bool branches_loading_ = false;
  QString preset_;
  bool sidebar_collapsed_ = false;
  bool platform_user_ = false;
  QVariantList orgs_;
  QString org_id_;
  // The organisation list is read only for a platform user.
  Subscription orgs_sub_;
  TimerHandle apply_scope_;
  QString gate_error_text_;
  QString user_initials_;
  QVariantList bottom_shortcuts_;
  QVariantList settings_groups_;
  QString period_from_, period_to_, today_;
  // The branch's live connection, held while the frame is shown.
  std::shared_ptr<BranchRealtime> live_;
  // A component of every page shown so far, by its address: the engine drops
  // the compiled types that nothing holds once it has read many, and a page
  // visited again would then be read and prepared anew, on the way to its
  // first frame. Held, a page's types (and those of what it uses) stay.
  std::map<QString, QPointer<QQmlComponent>> page_types_;
};

}  // namespace palvo::app::shell

#pragma once
// What every menu view-model shares: the organisation (and branch) it works
// for, the capability checks of its write controls, and the write routine that
// sends a call, invalidates the menu reads and reports the outcome as a toast.

#include "palvo/api/dashboard_api.h"
#include "palvo/app/catalog_menu/menu_providers.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/permissions.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app::menu {

class MenuScreenModel : public ViewModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(MenuScreenModel)
  QML_UNCREATABLE("a base of the menu's view-models")
  // The organisation and branch in scope; the page binds them from the shell's scope.
  Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY orgIdChanged)
  Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY branchIdChanged)
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  // Write controls show only with their capability; the service still decides.
  Q_PROPERTY(bool canCreateItems READ canCreateItems NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEditItems READ canEditItems NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDeleteItems READ canDeleteItems NOTIFY permissionsChanged)
  Q_PROPERTY(bool canCreateCategories READ canCreateCategories NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEditCategories READ canEditCategories NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDeleteCategories READ canDeleteCategories NOTIFY permissionsChanged)
  Q_PROPERTY(bool canReadRecipes READ canReadRecipes NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEditAddons READ canEditAddons NOTIFY permissionsChanged)
  Q_PROPERTY(bool canCreateIngredients READ canCreateIngredients NOTIFY permissionsChanged)

 public:
  enum ToastKind { Success, Error };
  Q_ENUM(ToastKind)

  explicit MenuScreenModel(QObject* parent = nullptr) : ViewModel(parent) {}

  QString orgId() const { return QString::fromStdString(org_id_); }
  void setOrgId(const QString& id);
  QString branchId() const { return QString::fromStdString(branch_id_); }
  void setBranchId(const QString& id);
  QString language() const { return QString::fromStdString(language_); }
  void setLanguage(const QString& code);

  bool canCreateItems() const { return can("menu.items.create"); }
  bool canEditItems() const { return can("menu.items.edit"); }
  bool canDeleteItems() const { return can("menu.items.delete"); }
  bool canCreateCategories() const { return can("menu.categories.create"); }
  bool canEditCategories() const { return can("menu.categories.edit"); }
  bool canDeleteCategories() const { return can("menu.categories.delete"); }
  bool canReadRecipes() const { return can("recipes.read"); }
  bool canEditAddons() const { return can("menu.addons.edit"); }
  bool canCreateIngredients() const { return can("inventory.items.create"); }
  bool can(const std::string& capability) const { return authz_ && authz_->can(capability); }

  const std::string& org() const { return org_id_; }
  const std::string& branch() const { return branch_id_; }

 signals:
  void orgIdChanged();
  void branchIdChanged();
  void languageChanged();
  void permissionsChanged();
  // A notice for the window's toasts (kind: ToastKind).
  void toast(int kind, const QString& text);

 protected:
  void onAttached(Container& container) override;
  // The scope changed: read again.
  virtual void onScopeChanged() {}

  api::DashboardApi& api() const;
  // The facade itself, for continuations that outlive this call.
  std::shared_ptr<api::DashboardApi> api_ptr() const;
  std::string text(const std::string& key, const std::string& fallback, const Json& args = Json::object()) const;
  QString error_text(const std::exception_ptr& error) const;
  void toast_success(const std::string& key = "common.savedChanges", const std::string& fallback = "Saved changes",
                     const Json& args = Json::object());
  void toast_error(const std::exception_ptr& error);
  // The write routine: runs the call; on success invalidates the menu lists and
  // reports "saved"; on failure reports the error and invalidates nothing.
  // `done` (optional) runs after either outcome while the model exists.
  template <typename T>
  void write(std::function<Future<T>(api::DashboardApi&)> action, std::function<void(bool ok)> done = {}) {
    Future<T> call;
    try {
      call = action(api());
    } catch (...) {
      call = Future<T>::failed(std::current_exception());
    }
    auto bus = invalidator();
    call.on_complete([this, g = guard(), bus, done](const Future<T>& f) {
      if (!f.has_error()) bus.catalog();
      if (!g.alive()) return;
      if (f.has_error()) {
        toast_error(f.error());
      } else {
        toast_success();
      }
      if (done) done(!f.has_error());
    });
  }
  MenuInvalidator invalidator() const { return menu_invalidate(*container()); }
  // The shown name of a record in the current language.
  std::string shown_name(const std::string& name, const Json* translations) const;
  // The categories as select options (value: id, label: shown name).
  QVariantList category_options_of(const std::vector<api::Category>& categories) const;

 private:
  void follow_scope();
  std::string org_id_;
  std::string branch_id_;
  std::string language_ = "en";
  bool org_set_ = false;
  bool branch_set_ = false;
  bool language_set_ = false;
  std::optional<Authz> authz_;
};

}  // namespace palvo::app::menu

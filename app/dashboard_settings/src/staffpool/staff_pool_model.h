#pragma once
// The staff pool: whether staff may take free drinks, how many a day, and
// which menu items count, for the organisation or for the branch in scope. A
// branch without its own settings shows the organisation's; saving gives it
// its own, reverting hands it back.

#include "palvo/api/menu_api.h"
#include "palvo/api/staff_pool_api.h"
#include "palvo/app/scaffold/form_model.h"

#include <QStringList>
#include <QVariantList>

namespace palvo::app::settings {

// The settings of a branch, or of the organisation for the empty key.
extern FutureProvider<api::StaffPoolSettings> staffPoolSettingsProvider;
// The organisation's menu items, every one (keyed by organisation id).
extern FutureProvider<std::vector<api::MenuItem>> staffPoolMenuProvider;

// The editable value of the page.
struct StaffPoolForm {
  bool enabled = false;
  std::string allowance = "0";
  std::vector<std::string> item_ids;
  bool operator==(const StaffPoolForm&) const = default;

  static StaffPoolForm from(const api::StaffPoolSettings& s);
  // The ids without repeats, in the order first chosen; the allowance read as a whole number.
  api::StaffPoolSettings to_wire(const std::optional<std::string>& branch, const std::string& org) const;
};
// One or more digits (Arabic-Indic too) worth 0 to 1000, blanks around it ignored.
bool allowance_ok(const std::string& text);
// The pool gives nothing: switched off, or no item chosen.
bool pool_is_off(bool enabled, const std::vector<std::string>& item_ids);

class StaffPoolSettingsModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool mayRead READ mayRead NOTIFY permissionsChanged)
  Q_PROPERTY(bool editable READ editable NOTIFY permissionsChanged)
  Q_PROPERTY(bool hasOrg READ hasOrg NOTIFY scopeChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY formChanged)
  Q_PROPERTY(QString allowance READ allowance WRITE setAllowance NOTIFY formChanged)
  Q_PROPERTY(QString allowanceError READ allowanceError NOTIFY formChanged)
  Q_PROPERTY(QStringList itemIds READ itemIds NOTIFY formChanged)
  // The chosen items as chips: {id, name} (the id itself while the menu has no name for it).
  Q_PROPERTY(QVariantList chosen READ chosen NOTIFY formChanged)
  // Every menu item to pick from: {value, label}, in the menu's order.
  Q_PROPERTY(QVariantList menu READ menu NOTIFY menuChanged)
  Q_PROPERTY(QString summary READ summary NOTIFY formChanged)
  Q_PROPERTY(bool inheritedHere READ inheritedHere NOTIFY formChanged)
  Q_PROPERTY(bool canRevert READ canRevert NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  // "" while the pool gives something, else the key of the notice that says why not.
  Q_PROPERTY(QString offKey READ offKey NOTIFY formChanged)

 public:
  explicit StaffPoolSettingsModel(QObject* parent = nullptr);
  bool mayRead() const { return can_any({"org.settings.read", "org.settings.edit"}); }
  bool editable() const { return can("org.settings.edit"); }
  bool hasOrg() const { return !org().empty(); }
  bool hasBranch() const { return !branch().empty(); }
  bool loaded() const { return settings_.has_value(); }
  bool enabled() const { return form_.enabled; }
  void setEnabled(bool on);
  QString allowance() const { return QString::fromStdString(form_.allowance); }
  void setAllowance(const QString& text);
  QString allowanceError() const;
  QStringList itemIds() const;
  QVariantList chosen() const;
  QVariantList menu() const;
  QString summary() const;
  bool inheritedHere() const;
  bool canRevert() const { return hasBranch() && settings_ && !settings_->inherited.value_or(false); }
  bool canSave() const { return hasOrg() && (form_ != baseline_ || inheritedHere()); }
  QString offKey() const;
  const StaffPoolForm& form() const { return form_; }

  // Chosen: removed; else added at the end.
  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void clearItems();
  Q_INVOKABLE void save();
  // Hands the branch back to the organisation's settings (the page asks first).
  Q_INVOKABLE void revert();
  Q_INVOKABLE void retry();

 signals:
  void formChanged();
  void menuChanged();

 protected:
  void reload() override;

 private:
  std::string name_of(const std::string& id) const;
  std::optional<api::StaffPoolSettings> settings_;
  std::vector<api::MenuItem> menu_;
  StaffPoolForm form_, baseline_;
  std::string scope_ = "-";
  bool attempted_ = false;
};

}  // namespace palvo::app::settings

#pragma once
// The add-on dialog: creates an add-on in a chosen modifier group, or edits the
// name, Arabic name, default price and active flag of one (its group is fixed
// once made). An untouched edit dialog follows the refreshed add-on list.

#include "shared/menu_screen_model.h"

#include <QVariantList>
#include <optional>
#include <vector>

namespace palvo::app::menu {

class AddonDialogModel : public MenuFormModel {
  Q_OBJECT
  QML_ELEMENT
  // Empty for a new add-on.
  Q_PROPERTY(QString addonId READ addonId WRITE setAddonId NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  Q_PROPERTY(QString priceText READ priceText WRITE setPriceText NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  // The chosen group for a new add-on, the group holding it when editing.
  Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY formChanged)
  // Groups with an add-on type: maps of value and label.
  Q_PROPERTY(QVariantList groupOptions READ groupOptions NOTIFY groupsChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
  Q_PROPERTY(QString groupError READ groupError NOTIFY errorsChanged)
  Q_PROPERTY(QString priceError READ priceError NOTIFY errorsChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY formChanged)

 public:
  explicit AddonDialogModel(QObject* parent = nullptr) : MenuFormModel(parent) {}

  QString addonId() const { return QString::fromStdString(addon_id_); }
  void setAddonId(const QString& id);
  QString name() const { return QString::fromStdString(name_.en); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_.ar); }
  void setNameAr(const QString& v);
  QString priceText() const { return QString::fromStdString(price_text_); }
  void setPriceText(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  QString groupId() const { return QString::fromStdString(group_of(groups_).value_or("")); }
  void setGroupId(const QString& id);
  QVariantList groupOptions() const { return group_options_; }
  QString nameError() const { return errorKey("name"); }
  QString groupError() const { return errorKey("group"); }
  QString priceError() const { return errorKey("price"); }
  bool editing() const { return !addon_id_.empty(); }

  // Starts from an add-on read elsewhere (the card that was edited).
  void start_from(const api::AddonItem& a);
  Q_INVOKABLE void save();
  // A fresh form for the add-on `id` (empty for a new one): the dialog opens again.
  Q_INVOKABLE void start(const QString& id);

 signals:
  void formChanged();
  void groupsChanged();
  // The add-on was saved: the dialog closes.
  void saved();

 protected:
  void reload() override;

 private:
  void take(const api::AddonItem& a);
  std::optional<std::string> group_of(const std::optional<std::vector<api::GroupOut>>& groups) const;

  std::string addon_id_;
  BilingualName name_;
  std::string price_text_ = "0";
  bool active_ = true;
  std::optional<std::string> selected_group_;
  std::optional<std::vector<api::GroupOut>> groups_;
  QVariantList group_options_;
};

}  // namespace palvo::app::menu

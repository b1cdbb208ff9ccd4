#pragma once
// Creates a role (names, kind, and optionally the grants of a role of the
// same kind to start from) or renames one.

#include "shared/access_data.h"

#include "palvo/app/scaffold/form_model.h"

#include <QVariantList>

namespace palvo::app::admin {

class RoleDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // Empty for a new role.
  Q_PROPERTY(QString roleId READ roleId WRITE setRoleId NOTIFY formChanged)
  Q_PROPERTY(bool renaming READ renaming NOTIFY formChanged)
  Q_PROPERTY(QString nameEn READ nameEn WRITE setNameEn NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
  Q_PROPERTY(QString copyFrom READ copyFrom WRITE setCopyFrom NOTIFY formChanged)
  Q_PROPERTY(QVariantList kindOptions READ kindOptions NOTIFY optionsChanged)
  Q_PROPERTY(QVariantList copyOptions READ copyOptions NOTIFY optionsChanged)

 public:
  explicit RoleDialogModel(QObject* parent = nullptr);

  QString roleId() const { return QString::fromStdString(role_id_); }
  void setRoleId(const QString& id);
  bool renaming() const { return !role_id_.empty(); }
  QString nameEn() const { return QString::fromStdString(name_en_); }
  void setNameEn(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_ar_); }
  void setNameAr(const QString& v);
  QString kind() const { return QString::fromStdString(kind_); }
  // Only the four kinds offered; a source of another kind goes back to the defaults.
  void setKind(const QString& v);
  QString copyFrom() const { return QString::fromStdString(copy_from_); }
  // "none" or a listed role of the chosen kind; anything else is ignored.
  void setCopyFrom(const QString& v);
  QVariantList kindOptions() const;
  QVariantList copyOptions() const;

  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void optionsChanged();
  void saved(const QString& id);

 protected:
  void reload() override;

 private:
  void take_names();
  bool check_names();
  Future<Done> mark_refused_name(Future<Done> sent);

  std::vector<api::RoleView> list_;
  std::string role_id_;
  std::string name_en_, name_ar_;
  std::string kind_ = "teller";
  std::string copy_from_ = "none";
  bool dirty_ = false;
};

}  // namespace palvo::app::admin

#pragma once
// The onboarding's small "add one" forms: a branch, a payment method, an
// ingredient or a menu category. Each creates one record; the step's count
// then comes back with the status, which is read again. (Menu items have the
// menu's own item dialog.)

#include "palvo/app/scaffold/form_model.h"

#include <QVariantList>

namespace palvo::app::onboarding {

class QuickAddModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // "branch", "payment_methods", "ingredients" or "categories".
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  // Payment methods: the identifier (lower case, [a-z0-9_]) and the cash switch.
  Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY formChanged)
  Q_PROPERTY(bool isCash READ isCash WRITE setIsCash NOTIFY formChanged)
  Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY formChanged)
  Q_PROPERTY(bool visibleInIntegrations READ visibleInIntegrations WRITE setVisibleInIntegrations NOTIFY formChanged)
  // Payment methods: the icon key and the colour, from the offered ones only.
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY formChanged)
  Q_PROPERTY(QString color READ color WRITE setColor NOTIFY formChanged)
  // {value (key), glyph} per icon, and the colour swatches, in the offered order.
  Q_PROPERTY(QVariantList methodIcons READ methodIcons CONSTANT)
  Q_PROPERTY(QStringList methodColors READ methodColors CONSTANT)
  // {value, name} per colour, in the offered order: named for a screen reader.
  Q_PROPERTY(QVariantList methodSwatches READ methodSwatches NOTIFY languageChanged)
  // Branches: the address (optional).
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY formChanged)
  // Ingredients: unit and cost per unit as typed.
  Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY formChanged)
  Q_PROPERTY(QStringList units READ units CONSTANT)
  Q_PROPERTY(QString cost READ cost WRITE setCost NOTIFY formChanged)
  // Ingredients: the chosen category, and the choices {value, label}.
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY formChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)

 public:
  explicit QuickAddModel(QObject* parent = nullptr) : FormModel(parent) {}

  QString kind() const { return QString::fromStdString(kind_); }
  void setKind(const QString& v);
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_ar_); }
  void setNameAr(const QString& v);
  QString identifier() const { return QString::fromStdString(identifier_); }
  void setIdentifier(const QString& v);
  bool isCash() const { return is_cash_; }
  void setIsCash(bool v);
  bool isActive() const { return is_active_; }
  void setIsActive(bool v);
  bool visibleInIntegrations() const { return visible_; }
  void setVisibleInIntegrations(bool v);
  QString icon() const { return QString::fromStdString(icon_); }
  // A key or colour outside the offered ones is not taken.
  void setIcon(const QString& v);
  QString color() const { return QString::fromStdString(color_); }
  void setColor(const QString& v);
  static QVariantList methodIcons();
  static QStringList methodColors();
  QVariantList methodSwatches() const;
  QString address() const { return QString::fromStdString(address_); }
  void setAddress(const QString& v);
  QString unit() const { return QString::fromStdString(unit_); }
  void setUnit(const QString& v);
  static QStringList units() { return {"g", "kg", "ml", "l", "pcs"}; }
  QString cost() const { return QString::fromStdString(cost_); }
  void setCost(const QString& v);
  QString categoryId() const { return QString::fromStdString(category_id_); }
  void setCategoryId(const QString& v);
  QVariantList categories() const { return categories_; }
  bool canSave() const;


  // The payment method identifier of a typed text: lower case, every other character "_".
  static std::string identifier_of(const std::string& typed);

  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void categoriesChanged();
  // The record was created.
  void saved();

 protected:
  void reload() override;

 private:
  // `clears`: the edit answers the fields' messages (they go until the next save).
  void edit(bool clears = true);
  // The payment method's checks; marks the fields and answers whether all pass.
  bool check_payment_method();
  std::string kind_, name_, name_ar_, identifier_, address_, unit_ = "g", cost_, category_id_;
  std::string icon_ = "money", color_ = "#10B981";
  bool is_cash_ = false;
  bool is_active_ = true;
  bool visible_ = true;
  bool category_chosen_ = false;
  // Save was pressed once: from then on the checks follow every edit.
  bool submitted_ = false;
  QVariantList categories_;
  // What the save created.
  std::string created_id_;
};

}  // namespace palvo::app::onboarding

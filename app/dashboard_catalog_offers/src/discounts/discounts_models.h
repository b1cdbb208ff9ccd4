#pragma once
// The discounts page and its dialog. The page lists the organisation's
// discounts ten to a page with a search and four counts, switches one on or
// off in place and deletes one; the dialog that creates or edits a discount is
// driven by the address (the "edit" query parameter: "new" or an id).

#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/edit_list_screen_model.h"

#include <set>

namespace palvo::app::offers {

class DiscountsPageModel : public EditListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
  Q_PROPERTY(int activeCount READ activeCount NOTIFY countsChanged)
  Q_PROPERTY(int percentageCount READ percentageCount NOTIFY countsChanged)
  Q_PROPERTY(int fixedCount READ fixedCount NOTIFY countsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY countsChanged)
  // The dialog to show: "new", the id of a discount in the list, or "".
  Q_PROPERTY(QString editing READ editing NOTIFY editingChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit DiscountsPageModel(QObject* parent = nullptr);

  int totalCount() const { return static_cast<int>(list_.size()); }
  int activeCount() const;
  int percentageCount() const;
  int fixedCount() const;
  bool loaded() const { return loaded_; }
  QString editing() const { return QString::fromStdString(editing_); }
  bool canCreate() const { return can("discounts.create"); }
  bool canEdit() const { return can("discounts.edit"); }
  bool canDelete() const { return can("discounts.delete"); }
  bool exporting() const { return exporting_; }

  // Puts "edit" into the address ("" removes it).
  Q_INVOKABLE void setEdit(const QString& value) { set_edit(value.toStdString()); }
  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void retry() { invalidate(Invalidates{api::discounts_prefixes::discounts}); }
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE QString shownName(const QString& id) const;
  Q_INVOKABLE bool isBusy(const QString& id) const { return busy_.count(id.toStdString()) > 0; }
  // The whole list as loaded (the search does not narrow it) as a workbook.
  Q_INVOKABLE void exportList();
  // Warms the brand (the workbook's logo) when the export button is about to be used.
  Q_INVOKABLE void warmExport();

  const std::vector<api::Discount>& discounts() const { return list_; }

 signals:
  void countsChanged();
  void editingChanged();
  void busyChanged();
  void exportingChanged();

 protected:
  void reload() override;
  void query_changed() override { rebuild(); }
  void sync_edit() override;

 private:
  void take(const std::vector<api::Discount>& list);
  void rebuild();

  std::vector<api::Discount> list_;
  bool loaded_ = false;
  std::set<std::string> busy_;
  bool exporting_ = false;
  std::string editing_;
};

class DiscountDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // "new" or the id of the discount edited.
  Q_PROPERTY(QString discountId READ discountId WRITE setDiscountId NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  Q_PROPERTY(QString dtype READ dtype WRITE setDtype NOTIFY formChanged)
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(bool isNew READ isNew NOTIFY formChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
  Q_PROPERTY(QString valueError READ valueError NOTIFY formChanged)

 public:
  explicit DiscountDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(discount_error_text); }

  QString discountId() const { return QString::fromStdString(id_); }
  void setDiscountId(const QString& id);
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_ar_); }
  void setNameAr(const QString& v);
  QString dtype() const { return QString::fromStdString(dtype_); }
  void setDtype(const QString& v);
  QString value() const { return QString::fromStdString(value_); }
  void setValue(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  bool isNew() const { return id_ == "new" || id_.empty(); }
  // Shown only once a save was refused.
  QString nameError() const;
  QString valueError() const;

  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void fill(const api::Discount* d);
  // The value as typed, read by the kit's rule: its plain decimal text when
  // it is a number (in range or not), else the kit's words why it is none.
  struct TypedValue {
    std::string plain;
    QString words;
  };
  TypedValue typed_value() const;
  std::string id_;
  std::string name_, name_ar_, dtype_ = "percentage", value_ = "0";
  bool active_ = true;
  bool show_errors_ = false;
};

}  // namespace palvo::app::offers

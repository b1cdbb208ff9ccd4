#pragma once
// The deal dialog: creates a deal, edits one, or shows it read-only to a user
// who may not edit deals. The form is a deal draft; errors show once a save
// was refused and follow every change after. A save writes the deal, then the
// branch overrides one call at a time; when an override fails the deal stays
// saved and the next save updates it and sends the override changes again.

#include "deal_form.h"
#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/services/scope.h"

#include <QVariantList>

namespace palvo::app::offers {

class DealDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // "new" or the id of the deal edited.
  Q_PROPERTY(QString dealId READ dealId WRITE setDealId NOTIFY formChanged)
  Q_PROPERTY(bool isNew READ isNew NOTIFY formChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
  Q_PROPERTY(QString qty READ qty WRITE setQty NOTIFY formChanged)
  Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY formChanged)
  Q_PROPERTY(QString getQty READ getQty WRITE setGetQty NOTIFY formChanged)
  Q_PROPERTY(QString getPercent READ getPercent WRITE setGetPercent NOTIFY formChanged)
  Q_PROPERTY(QString maxPerOrder READ maxPerOrder WRITE setMaxPerOrder NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(bool useRewardPool READ useRewardPool WRITE setUseRewardPool NOTIFY formChanged)
  // Each entry: key, target ("item" or "category"), targetId, sizeLabel, sizeOptions, error (text).
  Q_PROPERTY(QVariantList pool READ pool NOTIFY formChanged)
  Q_PROPERTY(QVariantList rewardPool READ rewardPool NOTIFY formChanged)
  Q_PROPERTY(QString poolError READ poolError NOTIFY formChanged)
  Q_PROPERTY(QString rewardError READ rewardError NOTIFY formChanged)
  Q_PROPERTY(int windowCount READ windowCount NOTIFY formChanged)
  Q_PROPERTY(QVariantList windowRows READ windowRows NOTIFY formChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY formChanged)
  // Each branch that sells: id, name, state ("inherit", "on", "off").
  Q_PROPERTY(QVariantList branches READ branches NOTIFY formChanged)
  Q_PROPERTY(QVariantList itemOptions READ itemOptions NOTIFY optionsChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY optionsChanged)
  // The rule as the till will apply it ("2 for EGP 90.00").
  Q_PROPERTY(QString rulePreview READ rulePreview NOTIFY formChanged)
  // The fields' error texts by field (as fieldError), for bindings that follow every change.
  Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY formChanged)

 public:
  explicit DealDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(deal_error_text); }

  QString dealId() const { return QString::fromStdString(id_); }
  void setDealId(const QString& id);
  bool isNew() const { return id_ == "new" || id_.empty(); }
  bool canEdit() const { return can("menu.deals.edit"); }

  QString name() const { return q(v_.name); }
  void setName(const QString& s) { edit([&](DealDraft& d) { d.name = s.toStdString(); }); }
  QString nameAr() const { return q(v_.name_ar); }
  void setNameAr(const QString& s) { edit([&](DealDraft& d) { d.name_ar = s.toStdString(); }); }
  QString kind() const { return q(v_.kind); }
  void setKind(const QString& s);
  QString qty() const { return q(v_.qty); }
  void setQty(const QString& s) { edit([&](DealDraft& d) { d.qty = digits(s); }); }
  QString price() const { return q(v_.price); }
  void setPrice(const QString& s) { edit([&](DealDraft& d) { d.price = s.toStdString(); }); }
  QString getQty() const { return q(v_.get_qty); }
  void setGetQty(const QString& s) { edit([&](DealDraft& d) { d.get_qty = digits(s); }); }
  QString getPercent() const { return q(v_.get_percent); }
  void setGetPercent(const QString& s) { edit([&](DealDraft& d) { d.get_percent = digits(s); }); }
  QString maxPerOrder() const { return q(v_.max_per_order); }
  void setMaxPerOrder(const QString& s) { edit([&](DealDraft& d) { d.max_per_order = digits(s); }); }
  bool active() const { return v_.is_active; }
  void setActive(bool on) { edit([&](DealDraft& d) { d.is_active = on; }); }
  bool useRewardPool() const { return v_.use_reward_pool; }
  void setUseRewardPool(bool on) { edit([&](DealDraft& d) { d.use_reward_pool = on; }); }
  QVariantList pool() const { return entries(v_.pool, shown_errors().pool_entries); }
  QVariantList rewardPool() const { return entries(v_.reward_pool, shown_errors().reward_entries); }
  QString poolError() const { return err(shown_errors().pool); }
  QString rewardError() const { return err(shown_errors().reward_pool); }
  int windowCount() const { return static_cast<int>(v_.windows.size()); }
  QVariantList branches() const;
  QVariantList itemOptions() const { return item_options_; }
  QVariantList categoryOptions() const { return category_options_; }
  QString rulePreview() const;

  // The error text of one field ("name", "qty", "price", "getQty", "getPercent", "maxPerOrder").
  Q_INVOKABLE QString fieldError(const QString& field) const;
  QVariantMap fieldErrors() const;
  // The pool editor: `reward` picks the reward pool.
  Q_INVOKABLE void addEntry(bool reward, const QString& target);
  Q_INVOKABLE void removeEntry(bool reward, int index);
  // A new target, item or category empties the size the entry was held to.
  Q_INVOKABLE void setEntryTarget(bool reward, int index, const QString& target);
  Q_INVOKABLE void setEntryId(bool reward, int index, const QString& id);
  // The one size the entry is held to ("" for any size).
  Q_INVOKABLE void setEntrySize(bool reward, int index, const QString& label);
  Q_INVOKABLE void setBranch(const QString& branchId, const QString& state);
  QVariantList windowRows() const;
  QVariantList branchOptions() const;
  Q_INVOKABLE void addWindow() { edit([](DealDraft& d) { d.windows.push_back(WindowDraft{}); }); }
  Q_INVOKABLE void removeWindow(int index);
  Q_INVOKABLE void setWindowField(int index, const QString& field, const QVariant& value);
  Q_INVOKABLE void save();

  const DealDraft& draft() const { return v_; }

 signals:
  void formChanged();
  void optionsChanged();
  void saved();

 protected:
  void reload() override;

 private:
  static QString q(const std::string& s) { return QString::fromStdString(s); }
  // Counts and the percent typed in Arabic-Indic digits are kept in Latin ones, as their boxes show them.
  static std::string digits(const QString& s) { return ::palvo::kit::latinDigits(s).toStdString(); }
  QString err(const std::string& key) const { return key.empty() ? QString() : qtext(key); }
  DealErrors shown_errors() const { return show_errors_ ? validate_deal(v_) : DealErrors{}; }
  QVariantList entries(const std::vector<PoolEntryDraft>& list, const std::vector<std::string>& errors) const;
  void edit(const std::function<void(DealDraft&)>& change);
  void edit_entry(bool reward, int index, const std::function<void(PoolEntryDraft&)>& change);
  void fill(const api::DealRule* deal);
  void rebuild_options();

  std::string id_;
  DealDraft v_;
  std::vector<std::pair<std::string, BranchState>> initial_branches_;
  bool show_errors_ = false;
  size_t deal_count_ = 0;
  int64_t sort_ = 0;
  std::vector<api::MenuItemFull> items_;
  std::vector<api::Category> categories_;
  MenuOptions menu_;
  std::vector<BranchRecord> branch_list_;
  QVariantList item_options_, category_options_;
};

}  // namespace palvo::app::offers

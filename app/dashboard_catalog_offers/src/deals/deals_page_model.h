#pragma once
// The deals page: the organisation's deals ten to a page in their sort order,
// each with its rule, its pools by name, when it is sold and its status
// (with the branches that switch it on their own), and the delete of a deal.

#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/scaffold/edit_list_screen_model.h"

#include <map>

namespace palvo::app::offers {

extern FutureProvider<std::vector<api::DealRule>> dealsProvider;

// The numbers a rule is told from: a stored deal's, or what the dialog has typed
// (fractions and a price that is not a number included). Price in piastres.
struct DealRuleFigures {
  std::string kind;
  std::optional<double> percent_off;  // of the given units
  std::optional<double> given;        // units given (buy-get)
  std::optional<double> price;
  double count = 0;                   // units bought, or sold together for the price
};

// The one-line rule of a deal ("2 for EGP 150.00", "Buy 2, get 1 free").
std::string deal_rule_text(const std::function<std::string(const std::string&, const Json&)>& text,
                           const DashFormat& format, const DealRuleFigures& rule);
std::string deal_rule_text(const std::function<std::string(const std::string&, const Json&)>& text,
                           const DashFormat& format, const api::DealRule& deal);

class DealsPageModel : public EditListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
  // The dialog the address asks for: "new", the id of a listed deal, or "".
  Q_PROPERTY(QString editing READ editing NOTIFY editingChanged)

 public:
  explicit DealsPageModel(QObject* parent = nullptr);

  bool canEdit() const { return can("menu.deals.edit"); }
  bool loaded() const { return loaded_; }
  QString editing() const { return QString::fromStdString(editing_); }
  // Puts "edit" into the address ("" removes it); the dialog follows the address.
  Q_INVOKABLE void setEdit(const QString& value) { set_edit(value.toStdString()); }
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE QString shownName(const QString& id) const;
  Q_INVOKABLE void retry() { invalidate(Invalidates{api::menu_paths::list_deals}); }

 signals:
  void loadedChanged();
  void editingChanged();

 protected:
  void reload() override;
  void query_changed() override { rebuild(); }
  void sync_edit() override;

 private:
  void rebuild();
  std::string pool_text(const std::vector<api::DealPoolEntry>& entries) const;
  std::string when_text(const api::DealRule& deal) const;

  std::vector<api::DealRule> deals_;
  std::map<std::string, std::string> item_names_, category_names_, branch_names_;
  bool loaded_ = false;
  std::string editing_;
};

}  // namespace palvo::app::offers

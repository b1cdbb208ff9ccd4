#pragma once
// The financial report's stock cost tabs: the value of the stock on hand (by
// ingredient category, with the ingredients that have no cost), the spend with
// each supplier over the period and the ingredients whose purchase price keeps
// rising, for the branch in scope or the whole organisation.

#include "palvo/api/inventory_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::reports {

// The valuation of a branch or of an organisation (keyed by its id); the
// catalogue of an organisation; the spend and the rising costs over a period
// ("from\nid\nto") of a branch or of an organisation.
extern FutureProvider<api::InventoryValuationReport> finBranchValuationProvider;
extern FutureProvider<api::InventoryValuationReport> finOrgValuationProvider;
extern FutureProvider<std::vector<api::OrgIngredient>> finCatalogProvider;
extern FutureProvider<std::vector<api::SupplierSpendRow>> finBranchSpendProvider;
extern FutureProvider<std::vector<api::SupplierSpendRow>> finOrgSpendProvider;
extern FutureProvider<std::vector<api::MaterialCostTrendRow>> finBranchTrendProvider;
extern FutureProvider<std::vector<api::MaterialCostTrendRow>> finOrgTrendProvider;

// The stock value by ingredient category, largest first: an ingredient the
// catalogue does not know counts under `fallback`; one without a value counts nowhere.
std::vector<std::pair<std::string, int64_t>> fin_by_category(const std::optional<api::InventoryValuationReport>& report,
                                                             const std::optional<std::vector<api::OrgIngredient>>& catalogue,
                                                             const std::string& fallback);
// A supplier's row key: its id, or its name and position when it has none.
std::string spend_row_key(const api::SupplierSpendRow& row, size_t position);

using TextArgsFn = std::function<std::string(const std::string& key, const Json& args)>;
// The sheet of a stock cost tab: "valuation" (the category totals), "supplierSpend" or the cost trend.
ExcelSheet inventory_sheet(const TextArgsFn& text, bool branch_mode, const std::string& tab,
                           const std::vector<std::pair<std::string, int64_t>>& by_category,
                           const std::vector<api::SupplierSpendRow>& spend,
                           const std::vector<api::MaterialCostTrendRow>& trend);

// A branch keeps no stock when its valuation lists no ingredient: every stock
// row it holds is listed, at zero on hand too.
inline bool keeps_no_stock(const api::InventoryValuationReport& valuation) { return valuation.items.empty(); }

class StockCostsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // "valuation", "supplierSpend" or "materialCostTrend".
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
  // "branch" (the branch in scope) or "org" (the whole organisation).
  Q_PROPERTY(QString inv READ inv WRITE setInv NOTIFY tabChanged)
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY stockChanged)
  // A new answer of the spend or the trend is being fetched (the last one stays shown).
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY stockChanged)
  Q_PROPERTY(bool categoriesAwaiting READ categoriesAwaiting NOTIFY stockChanged)
  Q_PROPERTY(QVariantList strip READ strip NOTIFY stockChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY stockChanged)
  // The branch in scope holds no stock row at all (its valuation lists nothing).
  Q_PROPERTY(bool keepsNoStock READ keepsNoStock NOTIFY stockChanged)
  Q_PROPERTY(palvo::app::RecordListModel* spendRows READ spendRows CONSTANT)
  Q_PROPERTY(palvo::app::RecordListModel* trendRows READ trendRows CONSTANT)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit StockCostsModel(QObject* parent = nullptr);

  QString tab() const { return QString::fromStdString(tab_); }
  void setTab(const QString& tab);
  QString inv() const { return QString::fromStdString(inv_); }
  void setInv(const QString& inv);
  bool awaiting() const { return awaiting_; }
  bool refreshing() const { return refreshing_; }
  bool categoriesAwaiting() const { return categories_awaiting_; }
  QVariantList strip() const;
  QVariantList categories() const { return categories_; }
  bool keepsNoStock() const {
    return inv_ == "branch" && tab_ == "valuation" && valuation_ && keeps_no_stock(*valuation_);
  }
  RecordListModel* spendRows() { return &spend_rows_; }
  RecordListModel* trendRows() { return &trend_rows_; }
  bool exporting() const { return exporting_; }

  // The id the reads are made for: the branch in branch mode, else the organisation; empty: none.
  std::string scope_id() const;
  std::string period_key() const;
  // A trend row's rise ("+12.3% · 4 rises") and its cheaper supplier's offer.
  std::string streak_text(const api::MaterialCostTrendRow& row) const;
  std::string switch_text(const api::MaterialCostTrendRow& row) const;
  ExcelSheet sheet() const;

  Q_INVOKABLE void retry();
  // Intent on a tab or a scope segment: its data starts loading.
  Q_INVOKABLE void warm(const QString& tab, const QString& inv);
  Q_INVOKABLE void exportSheet(bool csv);

 signals:
  void tabChanged();
  void stockChanged();
  void exportingChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  void show_valuation();
  std::string tab_ = "valuation";
  std::string inv_;
  bool inv_chosen_ = false;
  std::string from_, to_;
  bool awaiting_ = true;
  bool refreshing_ = false;
  bool categories_awaiting_ = false;
  std::optional<api::InventoryValuationReport> valuation_;
  std::optional<std::vector<api::OrgIngredient>> catalogue_;
  std::vector<api::SupplierSpendRow> spend_;
  std::vector<api::MaterialCostTrendRow> trend_;
  QVariantList categories_;
  RecordListModel spend_rows_;
  RecordListModel trend_rows_;
  bool exporting_ = false;
  std::vector<Subscription> warm_;
  // The chosen scope, kept for the session per organisation.
  std::unique_ptr<RememberedState> remembered_;
};

}  // namespace palvo::app::reports

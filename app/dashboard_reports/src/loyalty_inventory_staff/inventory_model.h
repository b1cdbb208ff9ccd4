#pragma once
// The stock reports: consumption, shrinkage, waste and purchase lead time over
// the scope's period, for the branch in scope or the whole organisation (the
// page's own toggle), and the low-stock list of the branch in scope (of every
// branch without one), which has no period. Only the open tab is read; intent
// on a tab or a scope segment loads its data ahead. The open tab's table is
// exported as a workbook or a CSV file.

#include "palvo/api/reports_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "shared/report_page_model.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

// Report keys: "org" or "branch", the id, the period's from and to, on lines;
// the low-stock key has no period.
struct InvKey {
  bool org = false;
  std::string id, from, to;
  std::string str() const { return std::string(org ? "org" : "branch") + "\n" + id + "\n" + from + "\n" + to; }
  static InvKey parse(const std::string& key);
};
// The request path of a report for a key ("consumption", "low-stock", ...).
std::string inv_path(const InvKey& key, const std::string& name);

extern FutureProvider<std::vector<api::ConsumptionRow>> invConsumptionProvider;
extern FutureProvider<std::vector<api::ShrinkageRow>> invShrinkageProvider;
extern FutureProvider<std::vector<api::WasteReportRow>> invWasteProvider;
extern FutureProvider<api::PoLeadTimeReport> invLeadTimeProvider;
extern FutureProvider<std::vector<api::LowStockRow>> invLowStockProvider;

using InvTextFn = std::function<std::string(const std::string& key)>;
// A reason's words: the shrinkage reason "unexplained" is the "other" variance reason;
// a code without words shows as itself.
std::string shrinkage_reason_label(const std::string& reason, const InvTextFn& text,
                                   const std::function<bool(const std::string&)>& has);
std::string waste_reason_label(const std::string& reason, const InvTextFn& text,
                               const std::function<bool(const std::string&)>& has);

struct InvSheetData {
  std::vector<api::ConsumptionRow> consumption;
  std::vector<api::ShrinkageRow> shrinkage;
  std::vector<api::WasteReportRow> waste;
  std::optional<api::PoLeadTimeReport> lead_time;
};
// The sheet of the open period tab; units named as the screens name them (`f`).
ExcelSheet inventory_export_sheet(const InvSheetData& data, bool branch_mode, const std::string& tab,
                                  const InvTextFn& text, const std::function<bool(const std::string&)>& has,
                                  const DashFormat& f);
// The low-stock sheet; the branch column in organisation mode only.
ExcelSheet low_stock_sheet(const std::vector<api::LowStockRow>& rows, bool org_mode, const InvTextFn& text,
                           const DashFormat& f);

class InventoryReportsModel : public ReportPageModel {
  Q_OBJECT
  QML_ELEMENT
  // "consumption", "shrinkage", "waste", "poLeadTime" or "lowStock".
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
  // "branch" or "org".
  Q_PROPERTY(QString inv READ inv WRITE setInv NOTIFY tabChanged)
  // The visible tabs: [{value, label}].
  Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabChanged)
  Q_PROPERTY(bool hasOrg READ hasOrg NOTIFY tabChanged)
  // The period in scope, "from – to".
  // The branch toggle is on while no branch is chosen: the period tabs have nothing to read.
  Q_PROPERTY(bool lacksBranch READ lacksBranch NOTIFY tabChanged)
  // The open period tab's columns [{id: "c0".., label, numeric}] and rows {key, c0..c3}.
  Q_PROPERTY(QVariantList heads READ heads NOTIFY tabChanged)
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY reportChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY reportChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY reportChanged)
  Q_PROPERTY(int count READ count NOTIFY reportChanged)
  // The lead-time tab's headline figure, as ledger strip items.
  Q_PROPERTY(QVariantList leadStrip READ leadStrip NOTIFY reportChanged)
  // The branch in scope holds no stock at all: its empty tables say why.
  Q_PROPERTY(bool keepsNoStock READ keepsNoStock NOTIFY reportChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // The low-stock tab.
  Q_PROPERTY(palvo::app::RecordListModel* lowRows READ lowRows CONSTANT)
  Q_PROPERTY(bool lowOrgMode READ lowOrgMode NOTIFY lowChanged)
  Q_PROPERTY(bool lowAwaiting READ lowAwaiting NOTIFY lowChanged)
  Q_PROPERTY(QString lowFailure READ lowFailure NOTIFY lowChanged)
  Q_PROPERTY(bool lowCanRetry READ lowCanRetry NOTIFY lowChanged)
  Q_PROPERTY(bool lowRefreshing READ lowRefreshing NOTIFY lowChanged)
  Q_PROPERTY(int lowCount READ lowCount NOTIFY lowChanged)
  Q_PROPERTY(bool lowExporting READ lowExporting NOTIFY exportingChanged)

 public:
  explicit InventoryReportsModel(QObject* parent = nullptr);

  QString tab() const { return QString::fromStdString(open_tab()); }
  void setTab(const QString& tab);
  QString inv() const { return QString::fromStdString(inv_); }
  void setInv(const QString& inv);
  QVariantList tabs() const;
  bool hasOrg() const { return !org().empty(); }
  bool lacksBranch() const { return inv_ == "branch" && branch().empty(); }
  QVariantList heads() const;
  RecordListModel* rows() { return &rows_; }
  bool awaitingFirst() const { return awaiting_; }
  QString failure() const { return failure_; }
  bool refreshing() const { return refreshing_; }
  int count() const { return count_; }
  QVariantList leadStrip() const;
  bool keepsNoStock() const { return keeps_no_stock_; }
  bool exporting() const { return exporting_; }
  RecordListModel* lowRows() { return &low_rows_; }
  bool lowOrgMode() const { return branch().empty(); }
  bool lowAwaiting() const { return low_awaiting_; }
  QString lowFailure() const { return low_failure_; }
  bool lowCanRetry() const { return !low_key().empty(); }
  bool lowRefreshing() const { return low_refreshing_; }
  int lowCount() const { return static_cast<int>(low_.size()); }
  bool lowExporting() const { return low_exporting_; }

  // The report key for a scope ("branch" or "org"); none without its id.
  std::optional<InvKey> report_key(const std::string& inv) const;
  // The low-stock key: the branch in scope, else the organisation; empty: none.
  std::string low_key() const;
  std::string open_tab() const;
  bool can_lead_time() const { return can("purchasing.orders.read"); }
  ExcelSheet sheet() const;
  ExcelSheet low_sheet() const;
  const std::vector<api::LowStockRow>& low_stock() const { return low_; }

  Q_INVOKABLE void retry();
  Q_INVOKABLE void lowRetry();
  // Intent on a tab or a scope segment: its data starts loading.
  Q_INVOKABLE void warm(const QString& tab, const QString& inv);
  Q_INVOKABLE void exportSheet(bool csv);
  Q_INVOKABLE void exportLowStock(bool csv);

 signals:
  void tabChanged();
  void reportChanged();
  void lowChanged();
  void exportingChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  void tell_after_reads();
  template <typename V>
  void take_state(const V& v);
  void show_low(const AsyncValue<std::vector<api::LowStockRow>>& v);
  void run_export(const ExcelSheet& sheet, bool csv, bool& flag);
  bool has_text(const std::string& key) const;

  std::string tab_ = "consumption";
  std::string inv_ = "branch";
  bool inv_chosen_ = false;
  RecordListModel rows_;
  RecordListModel low_rows_;
  InvSheetData data_;
  std::vector<api::LowStockRow> low_;
  bool awaiting_ = false, refreshing_ = false;
  QString failure_;
  int count_ = 0;
  bool keeps_no_stock_ = false;
  bool low_awaiting_ = false, low_refreshing_ = false;
  QString low_failure_;
  bool exporting_ = false, low_exporting_ = false;
  std::vector<Subscription> warm_;
  std::unique_ptr<RememberedState> remembered_;
};

}  // namespace palvo::app::reports

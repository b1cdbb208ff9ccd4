#pragma once
// The bundles report: how the combos (or the deals) sold over the scope's
// period, for its branch or the whole organisation, with a headline of
// totals, a workbook export, and for a combo the mix of items picked in each
// of its slots.

#include "palvo/api/reports_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "shared/report_page_model.h"

#include <QVariantList>

#include <memory>
#include <optional>
#include <string>

namespace palvo::app::reports {

// Keyed "kind\nbranch (empty: the organisation)\nfrom\nto" and "combo id\nbranch\nfrom\nto"; dates "YYYY-MM-DD".
extern FutureProvider<api::BundlesReport> bundlesReportProvider;
extern FutureProvider<api::ComboMix> comboMixProvider;

// A rate on the wire, a fraction as a number or a decimal text; none when unreadable.
std::optional<double> rate_of_wire(const std::optional<std::string>& text);
// The picks by count, highest first; equal counts keep the order they came in.
void merge_sort_picks(std::vector<api::MixPick>& picks);

class BundlesReportModel : public ReportPageModel {
  Q_OBJECT
  QML_ELEMENT
  // "combo" or "deal", remembered.
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY reportChanged)
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY reportChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY reportChanged)
  Q_PROPERTY(bool reloading READ reloading NOTIFY reportChanged)
  Q_PROPERTY(QVariantList strip READ strip NOTIFY reportChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // The open combo's mix: its name, state and slots [{key, name, rows: [{item, size, count, share, extra}]}].
  Q_PROPERTY(QString mixName READ mixName NOTIFY mixChanged)
  Q_PROPERTY(QString mixTitle READ mixTitle NOTIFY mixChanged)
  Q_PROPERTY(bool mixAwaiting READ mixAwaiting NOTIFY mixChanged)
  Q_PROPERTY(QString mixFailure READ mixFailure NOTIFY mixChanged)
  // A failed mix read being read again: its error block stays, busy.
  Q_PROPERTY(bool mixRetrying READ mixRetrying NOTIFY mixChanged)
  Q_PROPERTY(QVariantList mixSlots READ mixSlots NOTIFY mixChanged)

 public:
  explicit BundlesReportModel(QObject* parent = nullptr);
  QString kind() const { return QString::fromStdString(kind_); }
  void setKind(const QString& kind);
  RecordListModel* rows() { return &rows_; }
  int count() const { return report_ ? static_cast<int>(report_->rows.size()) : 0; }
  bool awaitingFirst() const { return awaiting_; }
  QString failure() const { return failure_; }
  bool reloading() const { return refetching_; }
  QVariantList strip() const;
  bool exporting() const { return exporting_; }
  QString mixName() const { return mix_name_; }
  QString mixTitle() const { return qtext("reports.bundles.mixTitle", Json::object().add("name", mix_name_.toStdString())); }
  bool mixAwaiting() const { return mix_awaiting_; }
  QString mixFailure() const { return mix_failure_; }
  bool mixRetrying() const { return mix_retrying_; }
  QVariantList mixSlots() const { return mix_slots_; }
  std::string key(const std::string& kind) const;
  std::string headline_margin() const;
  ExcelConfig export_config() const;

  Q_INVOKABLE void retry();
  Q_INVOKABLE void warm(const QString& kind);
  Q_INVOKABLE void exportReport();
  Q_INVOKABLE void openMix(const QString& comboId);
  Q_INVOKABLE void warmMix(const QString& comboId);
  Q_INVOKABLE void retryMix();
  Q_INVOKABLE void closeMix();

 signals:
  void kindChanged();
  void reportChanged();
  void exportingChanged();
  void mixChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  std::string name_of(const std::string& name, const Json& translations) const;
  void show_mix(const AsyncValue<api::ComboMix>& v);
  std::string kind_ = "combo";
  std::string from_, to_;
  std::optional<api::BundlesReport> report_;
  RecordListModel rows_;
  bool awaiting_ = false, refetching_ = false, exporting_ = false;
  QString failure_;
  std::string mix_key_;
  QString mix_name_, mix_failure_;
  bool mix_awaiting_ = false, mix_retrying_ = false;
  QVariantList mix_slots_;
  Subscription mix_;
  std::vector<Subscription> warm_;
  std::unique_ptr<RememberedState> remembered_;
};

}  // namespace palvo::app::reports

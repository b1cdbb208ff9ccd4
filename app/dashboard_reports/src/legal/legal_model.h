#pragma once
// The legal report: the organisation's tax figures and nine audit trails of
// sensitive actions (refunds, voids, discounts, service-charge waivers, price
// overrides, manual deductions, deduction overrides, loyalty point
// adjustments, attendance corrections) over the scope's period, one tab
// each. Only the open tab is read; each tab exports what it shows.

#include "palvo/api/reports_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/services/scope.h"
#include "shared/report_page_model.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

enum class AuditAmount { money, points, none };

struct LegalTabInfo {
  const char* id;
  const char* title_key;
  const char* capability;  // besides "reports.legal"; null for none
  const char* segment;
  AuditAmount amount;
  const char* reason_key;
};
// Every tab in its order; the first is tax.
const std::vector<LegalTabInfo>& legal_tabs();
const LegalTabInfo* legal_tab(const std::string& id);
// The tabs a user with these capabilities sees, in order.
std::vector<std::string> visible_legal_tabs(const std::function<bool(const std::string&)>& can);
std::string legal_path(const std::string& tab, const std::string& org_id);

// Keyed "tab\norg\nfrom\nto" (audits) and "org\nfrom\nto" (tax).
extern FutureProvider<api::AuditReport> legalAuditProvider;
extern FutureProvider<api::TaxReport> legalTaxProvider;

using LegalText = std::function<std::string(const std::string& key)>;
using LegalHas = std::function<bool(const std::string& key)>;
std::string discount_kind_label(const LegalText& t, const std::optional<std::string>& kind);
// `by_branch`: the rows are branches, so the one without a branch (the
// service's "unspecified") is the organisation's own, not a missing reason.
std::string audit_label_text(const LegalText& t, const LegalHas& has, const std::string& label,
                             const std::optional<std::string>& code, bool by_branch = false);
std::string history_action_text(const LegalText& t, const std::string& action);
std::optional<std::string> bps_label(std::optional<int64_t> bps);

// The sheets of an audit tab: the first breakdown, by issuer, and the history when there is one.
std::vector<ExcelSheet> audit_sheets(AuditAmount kind, const std::string& tab_label, const std::string& breakdown_title,
                                     const api::AuditReport& report, const LegalText& t, const LegalHas& has,
                                     bool by_branch = false);
struct TaxFigure {
  std::string key, label_key, tone, icon;
  int64_t value = 0;
};
std::vector<TaxFigure> tax_figures(const std::optional<api::TaxReport>& report);
// Whether a tax report has tax to show: a rate, or tax collected or refunded.
bool has_tax(const api::TaxReport& report);
ExcelSheet tax_sheet(const LegalText& t, const std::string& rate_note, const std::vector<TaxFigure>& figures);

class LegalReportModel : public ReportPageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
  // The visible tabs: ids, and [{value, label}] for the strip.
  Q_PROPERTY(QStringList tabIds READ tabIds NOTIFY visibleTabsChanged)
  Q_PROPERTY(QVariantList tabs READ tabs NOTIFY visibleTabsChanged)
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY reportChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY reportChanged)
  Q_PROPERTY(bool reloading READ reloading NOTIFY reportChanged)
  // Ledger items {id, label, text, icon, tone, loading}.
  Q_PROPERTY(QVariantList figures READ figures NOTIFY reportChanged)
  // Tax: whether there is tax to show, and the rate line.
  Q_PROPERTY(bool hasTax READ hasTax NOTIFY reportChanged)
  Q_PROPERTY(QString rateNote READ rateNote NOTIFY reportChanged)
  // With a branch in scope: that the report is the whole organisation's,
  // naming the branch (the legal read takes no branch); empty without one.
  Q_PROPERTY(QString everyBranchNote READ everyBranchNote NOTIFY branchNoteChanged)
  // Audit: nothing in the period; the cards [{key, type, icon, title, half, rows}].
  Q_PROPERTY(bool empty READ empty NOTIFY reportChanged)
  Q_PROPERTY(QVariantList cards READ cards NOTIFY reportChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit LegalReportModel(QObject* parent = nullptr);
  QString tab() const { return QString::fromStdString(open_tab()); }
  void setTab(const QString& tab);
  QStringList tabIds() const;
  QVariantList tabs() const;
  bool awaitingFirst() const { return awaiting_; }
  bool failed() const { return failed_; }
  bool reloading() const { return refetching_; }
  QVariantList figures() const { return figures_; }
  bool hasTax() const { return tax_ && has_tax(*tax_); }
  QString rateNote() const;
  QString everyBranchNote() const;
  bool empty() const;
  QVariantList cards() const { return cards_; }
  bool exporting() const { return exporting_; }
  std::string open_tab() const;
  std::string query() const;
  ExcelConfig export_config() const;

  Q_INVOKABLE void retry();
  Q_INVOKABLE void warm(const QString& tab);
  Q_INVOKABLE void exportTab(bool csv);

 signals:
  void tabChanged();
  void visibleTabsChanged();
  void reportChanged();
  void exportingChanged();
  void branchNoteChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  void show();
  bool has_text(const std::string& key) const;
  std::string tab_ = "tax";
  bool awaiting_ = false, failed_ = false, refetching_ = false, exporting_ = false;
  std::optional<api::TaxReport> tax_;
  std::optional<api::AuditReport> audit_;
  QVariantList figures_, cards_;
  std::vector<Subscription> warm_;
  std::vector<BranchRecord> branches_;
};

}  // namespace palvo::app::reports

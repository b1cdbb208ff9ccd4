#pragma once
// The financial report's profitability view: the key figures of the scope's
// period (revenue, gross margin, the gap to the margin target), the cost basis,
// the margin target, and the ledger of item sizes with its class and
// signal filters, the decisions its signals record and its export.

#include "financial/fin_export.h"
#include "financial/ledger_rows.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace palvo::app::reports {

class ProfitabilityModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::reports::LedgerRows* rows READ rows CONSTANT)
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY ledgerChanged)
  Q_PROPERTY(bool hasReport READ hasReport NOTIFY ledgerChanged)
  Q_PROPERTY(QVariantList strip READ strip NOTIFY ledgerChanged)
  Q_PROPERTY(QString costUnknownText READ costUnknownText NOTIFY ledgerChanged)
  Q_PROPERTY(QString targetText READ targetText NOTIFY ledgerChanged)
  Q_PROPERTY(double targetPct READ targetPct NOTIFY ledgerChanged)
  Q_PROPERTY(int shownCount READ shownCount NOTIFY ledgerChanged)
  Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY filtersChanged)
  Q_PROPERTY(QString classFilter READ classFilter WRITE setClassFilter NOTIFY filtersChanged)
  Q_PROPERTY(bool flaggedOnly READ flaggedOnly WRITE setFlaggedOnly NOTIFY filtersChanged)
  Q_PROPERTY(QVariantList classOptions READ classOptions NOTIFY languageChanged)
  // The ledger as the menu quadrant chart instead of the table, kept with the filters.
  Q_PROPERTY(bool quadrant READ quadrant WRITE setQuadrant NOTIFY filtersChanged)
  Q_PROPERTY(QVariantMap quadrantData READ quadrantData NOTIFY ledgerChanged)
  Q_PROPERTY(bool posting READ posting NOTIFY postingChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(bool canEditTarget READ canEditTarget NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDecide READ canEditTarget NOTIFY permissionsChanged)
  // The report's tabs the user may open, in their order: sales tabs with the
  // orders, the stock value with the stock, spend and cost trend with purchasing.
  Q_PROPERTY(QStringList allowedTabs READ allowedTabs NOTIFY permissionsChanged)
  // The signed-in user's access list: "loading", "error" (with its text) or "ready".
  Q_PROPERTY(QString access READ access NOTIFY accessChanged)
  Q_PROPERTY(QString accessError READ accessError NOTIFY accessChanged)

 public:
  explicit ProfitabilityModel(QObject* parent = nullptr);

  // Attached as soon as QML has made it, before the page's bindings first run:
  // a ledger the cache already holds then shows from the page's first
  // bindings on, instead of the page first laying out its loading look and
  // then its rows. The page gives it no property, so none is missed.
  void classBegin() override;

  LedgerRows* rows() { return &rows_; }
  bool awaiting() const { return !report_ && !failed_; }
  bool hasReport() const { return report_ != nullptr; }
  QVariantList strip() const;
  QString costUnknownText() const;
  QString targetText() const;
  double targetPct() const { return report_ ? report_->target_pct : 0; }
  int shownCount() const { return rows_.count(); }
  bool current() const { return current_; }
  void setCurrent(bool current);
  QString classFilter() const { return QString::fromStdString(class_.value_or("")); }
  void setClassFilter(const QString& cls);
  bool flaggedOnly() const { return flagged_; }
  void setFlaggedOnly(bool on);
  QVariantList classOptions() const;
  bool quadrant() const { return quadrant_; }
  void setQuadrant(bool on);
  // The chart of every row (not filtered): points, axes, splits, counts and their texts.
  // Made once per ledger, format or language and kept: several bindings read it.
  QVariantMap quadrantData() const;
  bool posting() const { return posting_ > 0; }
  bool exporting() const { return exporting_; }
  bool canEditTarget() const { return can("menu.items.edit"); }
  QStringList allowedTabs() const;
  QString access() const { return access_; }
  QString accessError() const { return access_error_; }
  // Reads the access list again after it failed.
  Q_INVOKABLE void retryAccess();

  // The filtered rows, in the service's order.
  std::vector<api::MarginLedgerRow> shown() const { return rows_.rows(); }
  LedgerKey key(bool current) const;

  Q_INVOKABLE void retry();
  // Intent on a cost basis segment: its ledger starts loading.
  Q_INVOKABLE void warmBasis(bool current);
  // Intent on a tab of the report: the tab's first reads started ahead (the
  // revenue tab's at the granularity it will open on).
  Q_INVOKABLE void warmTab(const QString& tab, const QString& gran);
  // Intent on an inner tab: the repricing suggestions, or the decisions with
  // the names of who took them, start loading (the ledger is already in).
  Q_INVOKABLE void warmInner(const QString& tab);
  // A signal's chip: "dismissed" or "snoozed"; or the fix, which records "acted" and opens the fix page.
  Q_INVOKABLE void decide(const QString& rowKey, const QString& kind, const QString& action);
  Q_INVOKABLE void fix(const QString& rowKey, const QString& kind);
  // Intent on a signal's fix: the data of the page the fix opens starts loading.
  Q_INVOKABLE void warmFix(const QString& rowKey, const QString& kind);
  // Intent on the target line: the organisation's targets start loading for its form.
  Q_INVOKABLE void warmTargets();
  Q_INVOKABLE void exportLedger(bool csv);

 signals:
  void accessChanged();
  void ledgerChanged();
  void filtersChanged();
  void postingChanged();
  void exportingChanged();
  // A dismiss or snooze of the signal has come back (recorded or not).
  void decided(const QString& rowKey, const QString& kind);

 protected:
  void attached_once(Container& container) override;
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  // The filtered rows to the table; `texts_changed`: the format changed, so
  // rows equal to those shown read their texts anew.
  void show(bool texts_changed = false);
  QVariantMap make_quadrant_data() const;
  // One field of a row as the table's cells read it (see kLedgerFields).
  QVariant row_field(const api::MarginLedgerRow& row, int field) const;
  const api::MarginLedgerRow* row_of(const QString& key) const;
  const api::Signal* signal_of(const api::MarginLedgerRow& row, const QString& kind) const;
  std::optional<std::string> branch_in_scope() const;
  // The items' names as the menu shows them in the current language.
  const ItemNames& item_names() const;
  void post(const api::CreateDecisionRequest& request, std::function<void(bool)> done = {});

  LedgerRows rows_;
  // Shared with the rows the table shows, which are its own.
  std::shared_ptr<const api::MarginLedgerReport> report_;
  bool failed_ = false;
  // The format the rows' texts are made in, read once per showing, and the
  // target their margins were held against.
  std::optional<DashFormat> format_;
  std::optional<double> shown_target_;
  bool current_ = false;
  std::optional<std::string> class_;
  bool flagged_ = false;
  bool quadrant_ = false;
  mutable std::optional<QVariantMap> quadrant_data_;
  // The organisation's menu items (the ledger names an item only in its own
  // words) and their names in the language they were last shown in.
  std::vector<api::MenuItem> menu_;
  mutable ItemNames item_names_;
  mutable std::string item_names_language_;
  int posting_ = 0;
  bool exporting_ = false;
  QString access_ = "loading", access_error_;
  std::string from_, to_;
  Subscription warm_;
  // The cost basis and the filters, kept for the session per organisation.
  std::unique_ptr<RememberedState> remembered_;
  void remember();
};

}  // namespace palvo::app::reports

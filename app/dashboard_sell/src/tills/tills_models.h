#pragma once
// The tills screens' reads and view-models: the tills of the scope (every
// page of the answer) with their figures and filters, the open-till,
// cash-movement and close-till dialogs, and the till report.

#include "palvo/api/reports_api.h"
#include "palvo/api/tills_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/state/container.h"
#include "shared/sell_list_page.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::sell {

struct TillsQuery {
  std::string branch_id;  // kEveryBranchId for the whole organisation
  std::optional<std::string> status;
  std::optional<std::string> teller_id;
  std::optional<std::string> device_id;
  bool flagged = false;
  std::optional<std::string> from;  // ISO instant: the start of the branch's business day for "today"
  std::string key_text() const;
  friend bool operator==(const TillsQuery&, const TillsQuery&) = default;
};

// Every till of the query: the pages after the first are read too, so the
// figures and the export cover all of them.
extern FutureFamily<TillsQuery, std::vector<api::Till>> tillsListProvider;
// Keyed by the till id (the pre-fill by the branch id).
extern FutureProvider<api::CloseTillPreview> closePreviewProvider;
extern FutureProvider<api::TillReportResponse> tillReportProvider;
extern FutureProvider<api::TillPreFill> tillPreFillProvider;
extern FutureProvider<api::ShiftSummary> tillSummaryProvider;
extern FutureProvider<std::vector<api::DeductionLogRow>> tillDeductionsProvider;
extern FutureProvider<std::vector<api::TillSpotView>> tillSpotViewsProvider;
// Keyed by the branch id.
extern FutureProvider<std::vector<api::Till>> openTillsProvider;
extern FutureProvider<api::OpenBillsNotice> openBillsNoticeProvider;

// One pill that marks a till's state: its element key, label, tone (the
// theme's tone order: neutral, accent, success, warning, danger, info), icon
// ("" for the tone's own) and, for the flag, the other open till it links to.
struct TillBadge {
  std::string key;
  std::string label;
  int tone = 0;
  std::string icon;
  std::string link;
};
// The status pill, then the verification, flag and disagreement pills that apply.
// `text` gives a key's text with its arguments, or the key itself when it has none.
std::vector<TillBadge> till_badges(const api::Till& till,
                                   const std::function<std::string(const std::string&, const Json&)>& text);
QVariantList badge_list(const std::vector<TillBadge>& badges);

// The stock a till's sales used, per item and unit: the net total and what
// voids gave back; largest total first, then by name.
struct DeductionTotal {
  std::string item_name;
  std::string unit;
  double total = 0;
  double returned = 0;
};
std::vector<DeductionTotal> summarize_deductions(const std::vector<api::DeductionLogRow>& rows);

// The prefixes every till write changes.
const std::vector<std::string>& till_prefixes();

// The start of the business day that holds `now` in `zone`, by the native
// time rules; none when the rules do not know the zone.
std::optional<std::string> business_day_start(Container& c, const std::string& zone, int64_t now_ms);

// The tills workbook: one sheet of the given tills in their order, nine
// columns, nothing summed. `text` gives a key's text.
ExcelConfig tills_workbook(const std::vector<api::Till>& tills, const std::function<std::string(const std::string&)>& text,
                           const std::string& file_base_name);

class TillsPageModel : public SellListPage {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap figures READ figures NOTIFY figuresChanged)
  // The open-till button: a branch in scope, the right to open, and no open till of the user's own there.
  Q_PROPERTY(bool canOpen READ canOpen NOTIFY canOpenChanged)
  Q_PROPERTY(QString reportTill READ reportTill WRITE setReportTill NOTIFY reportTillChanged)
  // Every till of the answer can be written out: none while there are none or one is being written.
  Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // The branch's tills open now: {shown (a branch is in scope), state
  // ("loading", "error", "ready"), error, count, rows: [{id, title, subtitle, value, badges}]}.
  Q_PROPERTY(QVariantMap openNow READ openNow NOTIFY openNowChanged)
  // The branch's open bills: {shown (some are open), loading, text, amount,
  // billsCount, billsAmount, oldCount, oldHours, old (the pill's text, or "")}.
  Q_PROPERTY(QVariantMap notice READ notice NOTIFY openNowChanged)
  // The open bills are read with the right to the tickets: without it their
  // figures are left out rather than refused.
  Q_PROPERTY(bool billsReadable READ billsReadable NOTIFY permissionsChanged)
  // The tellers and devices of the listed tills, in their order: [{value, label}].
  Q_PROPERTY(QVariantList tellerOptions READ tellerOptions NOTIFY figuresChanged)
  Q_PROPERTY(QVariantList deviceOptions READ deviceOptions NOTIFY figuresChanged)
  // The whole organisation is in view: the list names each till's branch.
  Q_PROPERTY(bool everyBranch READ everyBranch NOTIFY figuresChanged)

 public:
  explicit TillsPageModel(QObject* parent = nullptr);
  QVariantMap openNow() const { return open_now_; }
  QVariantMap notice() const { return notice_; }
  bool billsReadable() const { return can("tickets.read"); }
  Q_INVOKABLE void retryOpenNow();
  bool exporting() const { return exporting_; }
  bool canExport() const { return !exporting_ && !all_.empty(); }
  // Writes every listed till (all pages, in the answer's order) to a workbook;
  // the file name is made safe first. Reports through the notices.
  Q_INVOKABLE void exportTo(const QString& file_name);
  QVariantMap figures() const { return figures_; }
  bool canOpen() const;
  QString reportTill() const { return QString::fromStdString(report_); }
  void setReportTill(const QString& id);
  Q_INVOKABLE void warmReport(const QString& id);
  Q_INVOKABLE void warmClose(const QString& id);
  // Reads ahead the list a filter change would show ("" removes the filter).
  Q_INVOKABLE void warmFilter(const QString& key, const QString& value);
  // Reads the list again after it failed.
  Q_INVOKABLE void retry();
  QVariantList tellerOptions() const { return teller_options_; }
  QVariantList deviceOptions() const { return device_options_; }
  bool everyBranch() const { return branch().empty(); }
  // The entries of a till's menu: [{action, label, icon, danger}], by its state and the user's rights.
  Q_INVOKABLE QVariantList rowMenu(const QString& id) const;
  // Closes another's open till, or deletes a till, once the user confirmed.
  Q_INVOKABLE void forceClose(const QString& id);
  Q_INVOKABLE void remove(const QString& id);
  // Takes the filters and the open report from an address ("status", "teller",
  // "device", "flagged", "today", "report"); returns the report's till or "".
  Q_INVOKABLE QString followAddress(const QString& location);
  TillsQuery query() const;
  // The query with one filter changed ("" removes it).
  TillsQuery query_with(const std::string& key, const std::string& value) const;

 signals:
  void figuresChanged();
  void canOpenChanged();
  void openNowChanged();
  void reportTillChanged();
  void exportingChanged();
  // The rows or the writing changed (the export button reads both).
  void canExportChanged();
  // The workbook is being written (a progress notice until the outcome shows).
  void generating();
  void exported(const QString& path);

 protected:
  void reload() override;
  // The open-till button follows the rights too.
  void rights_changed() override { tell_can_open(); }

 private:
  void show();
  // Tells the open-till button when it comes or goes: with the branch, the
  // user's own open till there, or the rights.
  void tell_can_open();
  bool can_open_told_ = false;
  void watch_open_now();
  QVariantMap open_now_;
  QVariantMap notice_;
  std::vector<api::Till> all_;
  bool exporting_ = false;
  QVariantMap figures_;
  std::string report_;
  // The signed-in user's own open till at the branch, from its pre-fill.
  std::string own_open_;
  QVariantList teller_options_;
  QVariantList device_options_;
};

// Typed money shared by the dialogs: the text as typed and what it reads as.
struct TypedAmount {
  std::string text;
  std::optional<int64_t> piastres;
  QString error;
  void set(const QString& typed, bool allow_negative, const std::function<QString(const std::string&)>& text_of);
};

class OpenTillModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
  Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
  Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
  Q_PROPERTY(bool needsReason READ needsReason NOTIFY changed)
  Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)
  // A branch is in scope: a till opens there.
  Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
  // The amount holds an opening cash (0 or more): the open button waits for it.
  Q_PROPERTY(bool valid READ valid NOTIFY changed)
  // The service's suggested float as money, "" below one piastre.
  Q_PROPERTY(QString suggestion READ suggestion NOTIFY changed)

 public:
  explicit OpenTillModel(QObject* parent = nullptr) : ScreenModel(parent) { use_failure_words(&sell_error_text); }
  QString amount() const { return QString::fromStdString(amount_.text); }
  void setAmount(const QString& v);
  QString amountError() const { return amount_.error; }
  QString reason() const { return QString::fromStdString(reason_); }
  void setReason(const QString& v);
  bool needsReason() const;
  QString reasonError() const { return reason_error_; }
  bool allowed() const;
  bool valid() const { return amount_.piastres && *amount_.piastres >= 0; }
  QString suggestion() const { return suggestion_; }
  // A fresh form as the dialog opens: the field follows the suggestion again.
  Q_INVOKABLE void restart();
  Q_INVOKABLE void submit();

 signals:
  void changed();
  void opened(const QString& id);

 protected:
  void reload() override;

 private:
  TypedAmount amount_;
  std::string reason_;
  QString reason_error_;
  std::optional<int64_t> last_declared_;
  QString suggestion_;
  // Once the user typed, the field keeps their text (even cleared).
  bool typed_ = false;
};

class CashMovementModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tillId READ tillId WRITE setTillId NOTIFY changed)
  // "in": cash put into the drawer; "out": cash taken out.
  Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY changed)
  Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
  Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
  Q_PROPERTY(QString noteError READ noteError NOTIFY changed)
  // An amount above 0 and a note: the save button waits for both.
  Q_PROPERTY(bool valid READ valid NOTIFY changed)

 public:
  explicit CashMovementModel(QObject* parent = nullptr) : ScreenModel(parent) { use_failure_words(&sell_error_text); }
  QString tillId() const { return QString::fromStdString(till_); }
  void setTillId(const QString& v);
  QString direction() const { return QString::fromStdString(direction_); }
  void setDirection(const QString& v);
  QString amount() const { return QString::fromStdString(amount_.text); }
  void setAmount(const QString& v);
  QString amountError() const { return amount_.error; }
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& v);
  QString noteError() const { return note_error_; }
  bool valid() const;
  Q_INVOKABLE void submit();

 signals:
  void changed();
  void added();

 private:
  std::string till_;
  std::string direction_ = "in";
  TypedAmount amount_;
  std::string note_;
  QString note_error_;
};

class CloseTillModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tillId READ tillId WRITE setTillId NOTIFY changed)
  // The preview's expected cash as money ("" until it came).
  Q_PROPERTY(QString expected READ expected NOTIFY changed)
  // The preview: "loading" (also while a failed read is retried), "failed" or "ready".
  Q_PROPERTY(QString previewState READ previewState NOTIFY changed)
  Q_PROPERTY(QString counted READ counted WRITE setCounted NOTIFY changed)
  Q_PROPERTY(QString countedError READ countedError NOTIFY changed)
  // The counted cash is shown refused (only once a close was attempted).
  Q_PROPERTY(bool cashInvalid READ cashInvalid NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
  // [{method, label, expected, status ("checked"/"disagreed"), amount, amountError, note, invalid}]
  Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)

 public:
  explicit CloseTillModel(QObject* parent = nullptr) : ScreenModel(parent) { use_failure_words(&sell_error_text); }
  QString tillId() const { return QString::fromStdString(till_); }
  void setTillId(const QString& v);
  QString expected() const;
  QString previewState() const { return QString::fromStdString(preview_state_); }
  QString counted() const { return QString::fromStdString(counted_.text); }
  void setCounted(const QString& v);
  QString countedError() const { return counted_.error; }
  bool cashInvalid() const { return show_errors_ && !cash_valid(); }
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& v);
  QVariantList methods() const;
  Q_INVOKABLE void setMethodStatus(int row, const QString& status);
  Q_INVOKABLE void setMethodAmount(int row, const QString& amount);
  Q_INVOKABLE void setMethodNote(int row, const QString& note);
  // Reads the preview again after it failed.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void submit();

  // The signed difference counted − expected, when both are known.
  std::optional<int64_t> variance_piastres() const;

 signals:
  void changed();
  void closed(const QString& id);
  // The service warned that the branch is left with open bills or seated
  // tables: {bills, amount, tables}; comes before `closed`.
  void lastTillWarning(const QVariantMap& warning);

 protected:
  void reload() override;

 private:
  struct MethodRow {
    api::CloseTillMethod method;
    std::string status = "checked";
    TypedAmount amount;
    std::string note;
  };
  bool cash_valid() const;
  bool row_valid(const MethodRow& row) const;
  std::string till_;
  std::string preview_state_ = "loading";
  std::optional<int64_t> expected_;
  TypedAmount counted_;
  std::string note_;
  std::vector<MethodRow> rows_;
  bool show_errors_ = false;
};

class TillReportModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tillId READ tillId WRITE setTillId NOTIFY changed)
  Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
  // The report's cards in order: {key, title, lines: [{label, value, strong,
  // tone ("danger", "success", "muted" or ""), small}]}; the cash card also
  // holds `edited` ({diff, reason} when the opening float was edited, else {})
  // and `discrepancy` (a line, or {}).
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  // The checks made at the close: [{method, label, note, changed, system, declared, status, tone}].
  Q_PROPERTY(QVariantList reconciliation READ reconciliation NOTIFY changed)
  // The cash movements: [{title, subtitle, value, glyph}].
  Q_PROPERTY(QVariantList movements READ movements NOTIFY changed)
  // "loading" until the first report, "error" when it failed (with loadError), then "ready".
  Q_PROPERTY(QString loadState READ loadState NOTIFY changed)
  Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
  // The verification and flag pills of the till ({key, label, tone, icon, link}).
  Q_PROPERTY(QVariantList badges READ badges NOTIFY changed)
  // The sales summary lines ([{label, value, danger}]); empty while loading or failed.
  Q_PROPERTY(QVariantList summary READ summary NOTIFY summaryChanged)
  // {shown, state: "loading"|"error"|"ready", error, rows: [{title, subtitle, printed}]}
  Q_PROPERTY(QVariantMap spotViews READ spotViews NOTIFY spotViewsChanged)
  // {state, rows: [{title, value, subtitle}]}
  Q_PROPERTY(QVariantMap deductions READ deductions NOTIFY deductionsChanged)

 public:
  explicit TillReportModel(QObject* parent = nullptr) : ScreenModel(parent) { use_failure_words(&sell_error_text); }
  QString tillId() const { return QString::fromStdString(till_); }
  void setTillId(const QString& v);
  QVariantMap header() const { return header_; }
  QVariantList sections() const { return sections_; }
  QVariantList reconciliation() const { return reconciliation_; }
  QVariantList movements() const { return movements_; }
  QString loadState() const { return load_state_; }
  QString loadError() const { return load_error_; }
  // Reads the report again after a failed first load.
  Q_INVOKABLE void retry();
  QVariantList badges() const { return badges_; }
  QVariantList summary() const { return summary_; }
  QVariantMap spotViews() const { return spot_views_; }
  QVariantMap deductions() const { return deductions_; }
  // Readies another till's report before it is shown (a flag link pointed at).
  Q_INVOKABLE void warm(const QString& id);

 signals:
  void changed();
  void summaryChanged();
  void spotViewsChanged();
  void deductionsChanged();

 protected:
  void reload() override;

 private:
  std::string till_;
  QVariantMap header_;
  QVariantList sections_;
  QVariantList reconciliation_;
  QVariantList movements_;
  QString load_state_ = "loading";
  QString load_error_;
  QVariantList badges_;
  QVariantList summary_;
  QVariantMap spot_views_;
  QVariantMap deductions_;
};

// Readies the report, summary, stock and (for one who may read tills) spot views of a till.
void warm_till_report(Container& c, const std::string& till_id, bool spot_views);

}  // namespace palvo::app::sell

#pragma once
// The payroll month page: one month at a time (the current one, or an older
// one the user opened) through its phases (open, approved, paid), its steps,
// key figures and payslips; the pay lines of a payslip with the deduction
// corrections; marking a payslip paid, approving and reopening a month;
// salary and expense advances; the history; the pay lists workbook and the
// service's CSV. Every write is gated by its capability and goes through the
// scaffold's write routine, which reports a failure even after a dialog closed.

#include "palvo/api/staff_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/scope.h"
#include "../shared/team_reads.h"
#include "payroll_logic.h"
#include "payslip_pdf.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::team {

// A payroll read of an organisation: `item` is empty for the organisation's
// own reads, "draft:<id>" or "frozen:<id>" for an older month's payslips (its
// preview or its frozen payslips), a branch id for the expense advances.
struct PayrollKey {
  std::string org_id;
  std::string item;
  std::string key_text() const { return org_id + "|" + item; }
  friend bool operator==(const PayrollKey&, const PayrollKey&) = default;
};

extern FutureFamily<PayrollKey, api::CurrentPayroll> payrollCurrentProvider;
extern FutureFamily<PayrollKey, payroll::OlderSlips> payrollOlderSlipsProvider;
extern FutureFamily<PayrollKey, std::vector<api::SalaryAdvance>> payrollAdvancesProvider;
extern FutureFamily<PayrollKey, std::vector<api::ExpenseAdvance>> payrollExpensesProvider;
extern FutureFamily<PayrollKey, std::vector<api::Adjustment>> payrollAdjustmentsProvider;

class PayrollPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool canRun READ canRun NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDecide READ canDecide NOTIFY permissionsChanged)
  Q_PROPERTY(bool canLog READ canLog NOTIFY permissionsChanged)
  Q_PROPERTY(bool canCorrect READ canCorrect NOTIFY permissionsChanged)
  Q_PROPERTY(bool canRecord READ canRecord NOTIFY permissionsChanged)
  Q_PROPERTY(bool canAddBonus READ canAddBonus NOTIFY permissionsChanged)
  Q_PROPERTY(bool slipEditable READ slipEditable NOTIFY shownChanged)
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY viewChanged)
  Q_PROPERTY(bool hasPeriod READ hasPeriod NOTIFY shownChanged)
  Q_PROPERTY(QString phase READ phase NOTIFY shownChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY shownChanged)
  Q_PROPERTY(QString olderTitle READ olderTitle NOTIFY shownChanged)
  // A month's payroll is the whole business's: with a branch chosen, the
  // page says that it lists every branch's people ("" with none chosen).
  Q_PROPERTY(QString everyBranchNote READ everyBranchNote NOTIFY listsChanged)
  Q_PROPERTY(QVariantList unsettled READ unsettled NOTIFY shownChanged)
  Q_PROPERTY(QVariantList steps READ steps NOTIFY shownChanged)
  Q_PROPERTY(QString nextStep READ nextStep NOTIFY shownChanged)
  Q_PROPERTY(QVariantMap figures READ figures NOTIFY shownChanged)
  Q_PROPERTY(int missingCount READ missingCount NOTIFY shownChanged)
  Q_PROPERTY(QString missingTitle READ missingTitle NOTIFY shownChanged)
  Q_PROPERTY(QString missingBody READ missingBody NOTIFY shownChanged)
  Q_PROPERTY(bool showApprove READ showApprove NOTIFY shownChanged)
  Q_PROPERTY(bool showReopen READ showReopen NOTIFY shownChanged)
  Q_PROPERTY(bool showExports READ showExports NOTIFY shownChanged)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY shownChanged)
  Q_PROPERTY(QString listError READ listError NOTIFY shownChanged)
  Q_PROPERTY(palvo::app::RecordListModel* slips READ slips CONSTANT)
  Q_PROPERTY(QVariantList history READ history NOTIFY shownChanged)
  Q_PROPERTY(QVariantList advances READ advances NOTIFY listsChanged)
  Q_PROPERTY(QVariantList expenses READ expenses NOTIFY listsChanged)
  // Each list: waiting for its first answer, or the failure of a read that never answered.
  Q_PROPERTY(bool advancesLoading READ advancesLoading NOTIFY listsChanged)
  Q_PROPERTY(QString advancesError READ advancesError NOTIFY listsChanged)
  Q_PROPERTY(bool expensesLoading READ expensesLoading NOTIFY listsChanged)
  Q_PROPERTY(QString expensesError READ expensesError NOTIFY listsChanged)
  Q_PROPERTY(QVariantList people READ people NOTIFY shownChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY listsChanged)
  Q_PROPERTY(QVariantList payLines READ payLines NOTIFY linesChanged)
  Q_PROPERTY(QString payLineMonth READ payLineMonth NOTIFY shownChanged)
  Q_PROPERTY(QVariantList payLinePeople READ payLinePeople NOTIFY shownChanged)
  Q_PROPERTY(bool linesLoading READ linesLoading NOTIFY linesChanged)
  Q_PROPERTY(QString linesError READ linesError NOTIFY linesChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // A read of what the page shows is under way (the refresh button turns).
  Q_PROPERTY(bool fetching READ fetching NOTIFY fetchingChanged)
  Q_PROPERTY(QVariantMap historySheet READ historySheet NOTIFY historyChanged)

 public:
  explicit PayrollPageModel(QObject* parent = nullptr);

  bool canRun() const { return can("hr.payroll.run"); }
  bool canDecide() const { return can("hr.advances.decide"); }
  bool canLog() const { return can("hr.expense_advances.log"); }
  bool canCorrect() const { return can("hr.deductions.create"); }
  bool canAddBonus() const { return can("hr.adjustments.create"); }
  // The payslips of the current month while it is open take bonuses and deductions.
  bool slipEditable() const { return hasPeriod() && !shown_.older && shown_.phase == payroll::PayPhase::open; }
  bool canRecord() const { return can_any({"hr.adjustments.create", "hr.deductions.create"}); }
  QString tab() const { return QString::fromStdString(tab_); }
  void setTab(const QString& tab);
  bool hasPeriod() const { return shown_.period.has_value(); }
  QString phase() const { return QString::fromLatin1(payroll::phase_name(shown_.phase)); }
  QString subtitle() const;
  QString olderTitle() const;
  QString everyBranchNote() const;
  QVariantList unsettled() const;
  QVariantList steps() const;
  QString nextStep() const;
  QVariantMap figures() const;
  int missingCount() const { return static_cast<int>(shown_.missing_count); }
  QString missingTitle() const;
  QString missingBody() const;
  bool showApprove() const { return canRun() && hasPeriod() && shown_.phase == payroll::PayPhase::open; }
  bool showReopen() const {
    return canRun() && hasPeriod() && shown_.phase == payroll::PayPhase::approved && shown_.paid_by_hand_count == 0;
  }
  bool showExports() const { return hasPeriod() && shown_.phase != payroll::PayPhase::open; }
  bool firstLoad() const { return !current_ && list_error_.isEmpty(); }
  QString listError() const { return list_error_; }
  RecordListModel* slips() { return &slips_; }
  QVariantList history() const;
  QVariantList advances() const;
  QVariantList expenses() const;
  QVariantList people() const;
  // The organisation's active branches as select options.
  QVariantList branches() const;
  bool fetching() const;
  bool exporting() const { return exporting_; }
  // The month's bonuses and deductions, in the service's order.
  QVariantList payLines() const;
  bool linesLoading() const { return !adjustments_ && lines_error_.isEmpty(); }
  QString linesError() const { return lines_error_; }
  bool advancesLoading() const { return !advances_ && advances_error_.isEmpty(); }
  QString advancesError() const { return advances_error_; }
  bool expensesLoading() const { return !expenses_ && expenses_error_.isEmpty(); }
  QString expensesError() const { return expenses_error_; }

  // The month to show: an older period id, or empty for the current month.
  Q_INVOKABLE void openMonth(const QString& id);
  Q_INVOKABLE void retry();
  // The user shows the intent to open a tab or a month: its read starts ahead.
  Q_INVOKABLE void warmTab(const QString& tab);
  Q_INVOKABLE void warmMonth(const QString& id);
  // The employees page (where salaries are set) warmed as its route warms it.
  Q_INVOKABLE void warmEmployees();
  // A settled month of the history in a read-only sheet of its payslips.
  Q_INVOKABLE void openHistory(const QString& id);
  Q_INVOKABLE void closeHistory();
  Q_INVOKABLE void retryHistory();
  // "title", "subtitle", "loading", "error" and "rows" (title, subtitle, net); empty when closed.
  QVariantMap historySheet() const;
  Q_INVOKABLE void go(const QString& path);
  Q_INVOKABLE void refetch();
  // The program became the active one again: 30 s or more after the month
  // was last loaded, every team read fetches again.
  Q_INVOKABLE void resumed();
  static constexpr int64_t kResumeMs = 30'000;
  // The confirmation text of approving the shown month.
  Q_INVOKABLE QString approveBody() const;
  Q_INVOKABLE void approve();
  // Answers each field's problem by the field ("reason", or "form"); empty when sent.
  Q_INVOKABLE QVariantMap reopen(const QString& reason);
  // One row of the shown month with its person's pay method: for the mark-paid dialog.
  Q_INVOKABLE QVariantMap slip(const QString& employeeId) const;
  // Answers why the payslip was not sent ("form"); empty when sent.
  Q_INVOKABLE QVariantMap markPaid(const QString& periodId, const QString& employeeId, const QString& method);
  // The pay lines of one payslip, signed money texts and their actions.
  Q_INVOKABLE QVariantList slipLines(const QString& employeeId) const;
  // Each answers what is wrong with the typed values by field ("amount",
  // "reason", or "form" for the dialog as a whole); empty when sent.
  // `amount`: whole piastres as the money field reports them (none, or not a
  // number, while it holds nothing readable), or the typed text read exactly.
  Q_INVOKABLE QVariantMap overrideDeduction(const QString& id, const QVariant& amount, const QString& reason);
  Q_INVOKABLE QVariantMap waiveDeduction(const QString& id, const QString& reason);
  Q_INVOKABLE QVariantMap unwaiveDeduction(const QString& id, const QString& reason);
  // Deletes a manual bonus or deduction of the open month (asked first by the page).
  Q_INVOKABLE void deleteLine(const QString& kind, const QString& id);
  // `installments`: a whole number from 1 to 24 (what the number field holds).
  // These four answer each field's problem by the field ("person", "amount",
  // "installments", "purpose", "givenOn", "branch", "reason", or "form"); empty when sent.
  Q_INVOKABLE QVariantMap recordAdvance(const QString& employeeId, const QVariant& amount, const QVariant& installments,
                                        const QString& reason);
  // Approves a requested salary advance, with another amount or number of
  // installments when typed (the requested amount is sent as null when unchanged).
  Q_INVOKABLE QVariantMap reviewAdvance(const QString& id, const QVariant& amount, const QVariant& installments,
                                        const QString& note);
  // `givenOn` "YYYY-MM-DD", `branchId` where the money was handed over.
  Q_INVOKABLE QVariantMap logExpense(const QString& employeeId, const QVariant& amount, const QString& purpose,
                                     const QString& via, const QString& givenOn, const QString& branchId);
  // Moves an expense advance taken from the till to the person who really got
  // it ("reassign"), or clears it ("clear"), with a reason.
  Q_INVOKABLE QVariantMap correctExpense(const QString& id, const QString& mode, const QString& employeeId,
                                         const QString& reason);
  // The business date of today, "YYYY-MM-DD".
  Q_INVOKABLE QString businessToday() const { return QString::fromStdString(today()); }
  // Saves one person's payslip as a PDF where the user chooses.
  Q_INVOKABLE void savePayslip(const QString& employeeId);
  Q_INVOKABLE void exportCsv();
  Q_INVOKABLE void exportLists();
  // Pay lines: approving sends at once; rejecting and stopping need a reason
  // and return the text of what is wrong ("" when sent).
  Q_INVOKABLE void retryLines();
  Q_INVOKABLE void retryAdvances();
  Q_INVOKABLE void retryExpenses();
  // A bonus or deduction: "employeeId", "kind" ("bonus" or "deduction"),
  // "mode" ("amount", or "percent" of the base salary for a bonus), "amount"
  // (the typed figure), "reason", "month" ("YYYY-MM") and "recurring". The
  // answer names each field's problem ("person", "amount", "reason", "month",
  // or "form"); empty when sent.
  Q_INVOKABLE QVariantMap addPayLine(const QVariantMap& form);
  // The month a new pay line goes to unless the user picks another: the first
  // month whose payroll is still open to changes.
  QString payLineMonth() const;
  Q_INVOKABLE QString addMonths(const QString& month, int n) const;
  // The people a pay line may be added for: everyone but the signed-in user.
  QVariantList payLinePeople() const;
  Q_INVOKABLE void approveLine(const QString& kind, const QString& id);
  Q_INVOKABLE QVariantMap rejectLine(const QString& kind, const QString& id, const QString& reason);
  Q_INVOKABLE QVariantMap stopLine(const QString& kind, const QString& id, const QString& reason);

  const payroll::PayrollShown& shown() const { return shown_; }
  // The printable payslip of one person of the shown month; none when not shown.
  std::optional<payroll::PayslipDoc> payslip_doc(const std::string& employee_id) const;
  // The pay lists workbook of the shown month (for the tests).
  ExcelConfig lists_config() const;
  // "Paid: Cash" for a payslip paid, "Not paid" for one not yet.
  std::string paid_text(const std::optional<std::string>& paid_method) const;

 signals:
  void viewChanged();
  void shownChanged();
  void listsChanged();
  void linesChanged();
  void historyChanged();
  void exportingChanged();
  void fetchingChanged();
  // A dialog's write finished well: the page closes the dialog.
  void written();

 protected:
  void reload() override;

 private:
  void rebuild();
  // The saves of the page's dialogs on their way, by dialog: one at a time each.
  bool saving(const char* dialog) const { return saving_->count(dialog) > 0; }
  template <typename T>
  std::function<Future<T>(api::DashboardApi&)> track(const char* dialog,
                                                     std::function<Future<T>(api::DashboardApi&)> request) {
    return [saving = saving_, dialog, request = std::move(request)](api::DashboardApi& a) {
      saving->insert(dialog);
      Future<T> call;
      try {
        call = request(a);
      } catch (...) {
        saving->erase(dialog);
        throw;
      }
      return call.then([saving, dialog](T v) {
                   saving->erase(dialog);
                   return v;
                 })
          .recover([saving, dialog](std::exception_ptr e) -> T {
            saving->erase(dialog);
            std::rethrow_exception(e);
          });
    };
  }
  // A dialog's write that needs a reason (declining or stopping a pay line,
  // waiving a deduction or taking the waiver back): refused with the form's or
  // the reason's problem, else sent once ("lineReason"). With `worded_as` its
  // failure reads in the payroll's own words for that reason.
  template <typename T>
  QVariantMap send_with_reason(bool allowed, const QString& reason, std::optional<payroll::ReasonFor> worded_as,
                               std::function<Future<T>(api::DashboardApi&, const std::string&)> send, const char* notice);
  // The amount and installments typed in an advance's dialog; what cannot be read is a problem by field.
  std::pair<payroll::TypedMoney, std::optional<int64_t>> advance_figures(const QVariant& amount, const QVariant& installments,
                                                                         QVariantMap& problems) const;
  // A background read of what the page already shows failed: one toast.
  std::string money(int64_t piastres) const;
  // A pay line's amount: "+" before a positive one, "−" before a negative
  // one, held to its figure (in Arabic too), no sign for zero.
  std::string signed_money(int64_t piastres) const;
  std::string date_text(const std::string& date) const;
  std::string today() const;
  std::string open_month() const;
  std::string month_label(const std::string& start, const std::string& end) const;
  void remember() const;

  std::string tab_ = "payslips";
  std::optional<std::string> month_;
  std::optional<api::CurrentPayroll> current_;
  std::optional<payroll::OlderSlips> older_slips_;
  std::string older_key_;
  std::map<std::string, api::Employee> people_;
  std::vector<BranchRecord> branches_;
  std::optional<std::vector<api::SalaryAdvance>> advances_;
  std::optional<std::vector<api::ExpenseAdvance>> expenses_;
  std::optional<std::vector<api::Adjustment>> adjustments_;
  QString lines_error_;
  QString advances_error_;
  QString expenses_error_;
  payroll::PayrollShown shown_;
  QString list_error_;
  RecordListModel slips_;
  bool exporting_ = false;
  bool readable_ = false;
  bool recording_ = false;  // the right to record pay lines, when the reads were made
  std::optional<int64_t> last_loaded_ms_;
  std::shared_ptr<std::set<std::string>> saving_ = std::make_shared<std::set<std::string>>();
  std::optional<api::PayrollPeriod> history_period_;
  std::optional<std::vector<api::Payslip>> history_slips_;
  QString history_error_;
  // current, people, older month, pay lines, advances, expenses
  std::array<RefreshFailureWatch, 6> watches_;
  // Which reads are loading: the same six, then the history sheet's month.
  std::array<bool, 7> fetching_{};
  void set_fetching(size_t read, bool loading);
};

}  // namespace palvo::app::team

#pragma once
// Everything that waits for a manager's decision, in one list: staff
// requests, salary advances, pay lines over a limit, shift swaps, open-shift
// claims, covers and overtime, newest first, each with its texts, marks and
// how it is approved. A request is never offered to its own person for
// approval (unless the service says that person may decide it), and a request
// whose person is not known yet is not offered either. The queue page runs
// one decision at a time (or a batch), and the approve-with-pay dialog sends
// a leave's or a permission's pay with its approval.

#include "palvo/api/staff_api.h"
#include "../shared/team_reads.h"
#include "../shared/team_screen.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::team {

struct PendingBadge {
  std::string kind;  // "outline", "pill" or "note"
  std::string text;
  std::string tone;  // a pill's: "success" or "warning"
  bool full_line = false;
};

struct Pending {
  std::string key;
  std::string section;  // "requests", "money" or "shifts"
  std::string type;     // "request", "advance", "payLine", "swap", "claim", "cover", "overtime"
  std::string icon, who, kind_label;
  std::vector<PendingBadge> badges;
  std::string detail, when;
  std::string mode;  // "oneClick", "withPay", "mission", "review"
  bool reject_only = false, needs_reason = false, takes_note = false, batchable = false;
  std::string means;
  std::string id, pay_kind;
  std::optional<api::StaffRequest> request;
};

struct PendingSources {
  std::optional<std::vector<api::StaffRequest>> requests;
  std::optional<std::vector<api::SalaryAdvance>> advances;
  std::optional<std::vector<api::Adjustment>> pay_lines;
  std::optional<std::vector<api::Swap>> swaps;
  std::optional<std::vector<api::OpenShift>> claims;
  std::optional<std::vector<api::AttendanceRecord>> covers, overtime;
};

// The texts and formats the list is written with.
struct PendingWords {
  std::function<std::string(const std::string& key, const Json& args)> text;
  std::function<std::string(const std::string& date)> date;
  std::function<std::string(const std::optional<DateTime>& at)> time;
  std::function<std::string(int64_t piastres)> money;
  std::function<std::string(const std::string& wire)> wire_time;
  // Minutes as a time that went by (the place's words); hours and minutes when unset.
  std::function<std::string(int64_t minutes)> minutes;
  std::string language = "en";
};

// Whether a request is the signed-in user's own: the service's word, else its person is one of theirs.
bool is_mine(const api::StaffRequest& r, const std::set<std::string>& my_employee_ids);
// Whether the queue may offer a request for a decision: the service's word, else unless it is
// known to be the user's own (nobody approves their own request).
bool request_decidable(const api::StaffRequest& r, const std::set<std::string>& my_employee_ids);
std::vector<Pending> build_pending(const PendingSources& s, const std::set<std::string>& my_employee_ids,
                                   bool payroll_everywhere, const PendingWords& w);
std::string describe_window(const api::StaffRequest& r, const PendingWords& w);

class ApprovalsPageModel : public TeamScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString section READ section WRITE setSection NOTIFY queueChanged)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY queueChanged)
  Q_PROPERTY(QVariantList items READ items NOTIFY queueChanged)
  Q_PROPERTY(QVariantList loadErrors READ loadErrors NOTIFY queueChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY queueChanged)
  // Any source (or the employees) being read, also again behind what is shown.
  Q_PROPERTY(bool fetching READ fetching NOTIFY queueChanged)
  Q_PROPERTY(bool showBatch READ showBatch NOTIFY queueChanged)
  Q_PROPERTY(int eligible READ eligible NOTIFY queueChanged)
  Q_PROPERTY(int picked READ pickedCount NOTIFY queueChanged)
  Q_PROPERTY(QString busyKey READ busyKey NOTIFY queueChanged)
  Q_PROPERTY(bool canSeeAny READ canSeeAny NOTIFY permissionsChanged)

 public:
  explicit ApprovalsPageModel(QObject* parent = nullptr);
  QString section() const { return QString::fromStdString(section_); }
  void setSection(const QString& s);
  QVariantList sections() const;
  QVariantList items() const;
  QVariantList loadErrors() const;
  bool loading() const;
  bool fetching() const;
  bool showBatch() const { return eligible() > 1; }
  int eligible() const;
  int pickedCount() const;
  QString busyKey() const { return QString::fromStdString(busy_); }
  bool canSeeAny() const;

  Q_INVOKABLE void pick(const QString& key, bool on);
  Q_INVOKABLE void pickAll(bool on);
  // A one-click approval (a mission's check is the page's, before it calls this).
  Q_INVOKABLE void approve(const QString& key);
  // Rejects with a note or reason (empty for none).
  Q_INVOKABLE void reject(const QString& key, const QString& note);
  Q_INVOKABLE void approvePicked();
  // The request behind an item, for the approve-with-pay dialog.
  Q_INVOKABLE QVariantMap requestOf(const QString& key) const;
  // The days a mission's person punched in during the mission ("" for none), written as dates.
  Q_INVOKABLE QString workedDays(const QString& key) const;
  // Finds the days a mission's person punched in during the mission (the
  // service's list, else their attendance), then tells missionChecked.
  Q_INVOKABLE void checkMission(const QString& key);
  Q_INVOKABLE void warmMission(const QString& key);
  Q_INVOKABLE QString bulkSummary() const;
  Q_INVOKABLE void retry(const QString& label);
  Q_INVOKABLE void refetch();
  Q_INVOKABLE void resumed();

  // For the tests.
  std::vector<Pending> visible() const;
  std::vector<Pending> shown() const;

 signals:
  void queueChanged();
  // `days` is empty when nobody punched in on the mission's days (or they could not be read).
  void missionChecked(const QString& key, const QString& who, const QString& days);
  // Two or more items of a batch failed: the title names the first, `details`
  // lists the others one a line (the page shows it as a longer error toast).
  void bulkFailed(const QString& title, const QString& details);
  // A rejection asked with reject() has its answer: the reason dialog closes
  // on success and stays open with what was typed otherwise.
  void rejectAnswered(const QString& key, bool ok);

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  PendingWords words() const;
  std::set<std::string> my_ids() const;
  const Pending* find(const std::string& key) const;
  Future<Done> approve_call(const Pending& p);
  Future<Done> reject_call(const Pending& p, const std::string& note);
  void run(const std::string& key, Future<Done> call, bool rejecting = false);
  void rebuild();

  std::string section_ = "all";
  bool restored_ = false;
  PendingSources src_;
  std::optional<std::vector<api::Employee>> employees_;
  std::optional<std::string> user_id_;
  std::vector<std::pair<std::string, std::exception_ptr>> errors_;
  std::map<std::string, bool> loading_;
  std::map<std::string, bool> fetching_;  // by source label ("" for the employees)
  std::map<std::string, std::function<void()>> again_;  // reads a source again, by its label
  std::set<std::string> picked_, done_;
  std::string busy_;
  std::vector<Pending> all_;
  std::optional<int64_t> seen_at_ms_;
  // By source: a refresh that fails while its items are shown.
  std::map<std::string, RefreshFailureWatch> watches_;
};

// The staff requests of the business with what became of them, by status
// and kind: pending ones are approved or rejected by whoever may decide them
// (never their own person), and a request that may still be cancelled is
// cancelled with a note.
class RequestsPageModel : public TeamScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY listChanged)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY listChanged)
  Q_PROPERTY(QVariantList statusOptions READ statusOptions NOTIFY listChanged)
  Q_PROPERTY(QVariantList kindOptions READ kindOptions NOTIFY listChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
  // "loading", "error", "noPending", "empty" or "list".
  Q_PROPERTY(QString state READ state NOTIFY listChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY listChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
  Q_PROPERTY(bool canFile READ canFile NOTIFY permissionsChanged)
  Q_PROPERTY(QString approving READ approving NOTIFY listChanged)
  // A cancellation is on its way (its dialog waits for it).
  Q_PROPERTY(bool cancelBusy READ cancelBusy NOTIFY listChanged)

 public:
  // Files a request for an employee (the new-request dialog).
  bool canFile() const { return can("hr.leave.create"); }
  explicit RequestsPageModel(QObject* parent = nullptr);
  QString status() const { return QString::fromStdString(status_filter_); }
  void setStatus(const QString& s);
  QString kind() const { return QString::fromStdString(kind_); }
  void setKind(const QString& k);
  QVariantList statusOptions() const;
  QVariantList kindOptions() const;
  QVariantList rows() const;
  QString state() const;
  QString loadError() const { return load_error_; }
  bool loading() const { return loading_; }
  QString approving() const { return QString::fromStdString(approving_); }
  bool cancelBusy() const { return cancel_busy_; }

  Q_INVOKABLE void approve(const QString& id);
  // A mission is checked against the person's punches first (as in the
  // approvals queue): missionChecked tells the page whether to ask.
  Q_INVOKABLE void checkMission(const QString& id);
  // The pointer rests on a mission's approve button: the punches it checks are read ahead.
  Q_INVOKABLE void warmMission(const QString& id);
  Q_INVOKABLE void reject(const QString& id, const QString& note);
  // Withdraws a request with its note: refused at once (nothing sent) with the
  // note's problem, else sent; `cancelled` tells its dialog to close, and a
  // refusal leaves the dialog open with the error toast.
  Q_INVOKABLE QString cancel(const QString& id, const QString& note);
  // The note's problem for cancelling this request (empty when none): a note
  // may stay empty only for one's own request that is not approved yet.
  Q_INVOKABLE QString cancelProblem(const QString& id, const QString& note) const;
  // "name · when" of a request, for the cancel dialog's subtitle.
  Q_INVOKABLE QString cancelSubtitle(const QString& id) const;
  Q_INVOKABLE QVariantMap requestOf(const QString& id) const;
  Q_INVOKABLE void showPending();
  Q_INVOKABLE void retry();
  // The refresh button: every staff read fetches again.
  Q_INVOKABLE void refetch();
  Q_INVOKABLE void resumed();
  // A filter about to be chosen: its list is read ahead ("__all__" for every
  // status, "" for every kind).
  Q_INVOKABLE void warmList(const QString& status, const QString& kind);
  // The new-request dialog is about to open: the people it offers are read ahead.
  Q_INVOKABLE void warmNewRequest();

  // For the tests.
  const std::vector<api::StaffRequest>& list() const;
  QVariantMap row_of(const api::StaffRequest& r) const;

 signals:
  void listChanged();
  // `days` is empty when nobody punched in on the mission's days (or they could not be read).
  void missionChecked(const QString& id, const QString& who, const QString& days);
  void cancelled();
  // A rejection has its answer: the reason dialog closes on success and stays
  // open with what was typed otherwise.
  void rejectAnswered(const QString& key, bool ok);

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  void remember() const;
  void decide(const std::string& id, api::RequestDecision d, const char* notice);
  std::set<std::string> my_ids() const;

  std::string status_filter_ = "pending", kind_;
  bool restored_ = false;
  std::optional<std::vector<api::StaffRequest>> list_;
  std::optional<std::vector<api::Employee>> employees_;
  std::optional<std::string> user_id_;
  QString load_error_;
  bool loading_ = false;
  std::string approving_;
  bool cancel_busy_ = false;
  std::optional<int64_t> loaded_at_ms_;
  RefreshFailureWatch list_watch_;
};

// Approves a leave, an excuse or an early departure with its pay.
class ApproveWithPayModel : public TeamScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY dialogChanged)
  Q_PROPERTY(bool leave READ leave NOTIFY dialogChanged)
  Q_PROPERTY(bool paid READ paid NOTIFY dialogChanged)
  Q_PROPERTY(QString warning READ warning NOTIFY dialogChanged)
  Q_PROPERTY(QString ruleLine READ ruleLine NOTIFY dialogChanged)
  Q_PROPERTY(QString note READ note NOTIFY dialogChanged)
  Q_PROPERTY(QString noteError READ noteError NOTIFY dialogChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY dialogChanged)

 public:
  explicit ApproveWithPayModel(QObject* parent = nullptr);
  QString subtitle() const;
  bool leave() const { return request_ && request_->kind == "leave"; }
  bool paid() const;
  QString warning() const;
  QString ruleLine() const;
  QString note() const { return QString::fromStdString(note_); }
  QString noteError() const;
  bool busy() const { return busy_; }

  Q_INVOKABLE void openFor(const QVariantMap& request);
  // A fresher copy of the shown request from the list behind the dialog (same
  // id): what it shows follows it, while the user's own choice and note stay.
  Q_INVOKABLE void follow(const QVariantMap& request);
  Q_INVOKABLE void setPaid(bool on);
  Q_INVOKABLE void setNote(const QString& note);
  Q_INVOKABLE void approve();

  void open_request(const api::StaffRequest& r);
  api::RequestDecision body() const;

 signals:
  void dialogChanged();
  void approved();

 private:
  std::optional<api::StaffRequest> request_;
  std::optional<bool> paid_;
  std::string note_;
  bool tried_ = false, busy_ = false;
};

}  // namespace palvo::app::team

#pragma once
// The loyalty members pane: the members of the programme, searched and paged,
// and the manual adjustment of one member's balance.

#include "loyalty/wallet_pass.h"
#include "palvo/api/customers_api.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/export_run.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/scope.h"

#include <QVariantList>
#include <QVariantMap>

namespace palvo::app::settings {

class LoyaltyMembersModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
  // The same rows for the table, with the texts each column shows, sorts and filters by.
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(int total READ total NOTIFY membersChanged)
  Q_PROPERTY(int pages READ pages NOTIFY membersChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY membersChanged)
  // What the list reads: "customers" (the customers who are members, with
  // their figures) for those who may also see customers, "members" (the
  // programme's own list) for the rest, "" for those who may not list members.
  Q_PROPERTY(QString source READ source NOTIFY permissionsChanged)
  // How the customers first came ("" for all); only with the customers list.
  Q_PROPERTY(QString sourceFilter READ sourceFilter WRITE setSourceFilter NOTIFY membersChanged)
  Q_PROPERTY(QStringList customerSources READ customerSources CONSTANT)
  Q_PROPERTY(bool showBalance READ showBalance NOTIFY membersChanged)
  Q_PROPERTY(int shown READ shown NOTIFY membersChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY membersChanged)
  // A read of the list for its current search, filter and length is under way.
  Q_PROPERTY(bool listLoading READ listLoading NOTIFY membersChanged)
  // No answer has come yet for this list (the table shows its skeleton).
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY membersChanged)
  // The list could not be read and nothing is on screen: its message ("" otherwise).
  Q_PROPERTY(QString listError READ listError NOTIFY membersChanged)
  Q_PROPERTY(bool canAdjust READ canAdjust NOTIFY permissionsChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY permissionsChanged)
  // Platform staff may look into a member's wallet pass.
  Q_PROPERTY(bool canInspectWallet READ canInspectWallet NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(QVariantMap member READ member NOTIFY memberChanged)
  // {when, label, tone, undone, actor, reward, note, amount, count, currency, branch, orderId}, in the service's order.
  Q_PROPERTY(QVariantList ledger READ ledger NOTIFY memberChanged)
  // The service sends at most 200 movements: older ones may be missing.
  Q_PROPERTY(bool ledgerTruncated READ ledgerTruncated NOTIFY memberChanged)
  // The member's read failed: its message ("" otherwise), and whether it is being read.
  Q_PROPERTY(QString memberError READ memberError NOTIFY memberChanged)
  Q_PROPERTY(bool memberLoading READ memberLoading NOTIFY memberChanged)

 public:
  // Both lists grow by pages of 50: the customers list up to 500 rows, the
  // programme's own list up to 200 (the whole list is asked again each time).
  static constexpr int kCustomersStep = 50;
  static constexpr int kCustomersCap = 500;
  static constexpr int kMembersCap = 200;
  explicit LoyaltyMembersModel(QObject* parent = nullptr);
  QString source() const;
  QString sourceFilter() const { return source_filter_; }
  void setSourceFilter(const QString& v);
  static QStringList customerSources();
  bool showBalance() const { return source() == "customers" && mode_.has_value(); }
  int shown() const;
  bool canLoadMore() const;
  Q_INVOKABLE void loadMore();
  // Reads the next, longer list ahead, so that "load more" shows it at once.
  Q_INVOKABLE void warmMore();
  // Reads ahead the list a source option would show, as the pointer rests on it.
  Q_INVOKABLE void warmSource(const QString& source);
  bool listLoading() const { return list_loading_; }
  bool firstLoad() const { return list_loading_ && shown() == 0 && list_error_.isEmpty(); }
  QString listError() const { return shown() == 0 ? list_error_ : QString(); }
  QVariantList members() const;
  RecordListModel* rows() const { return rows_; }
  int total() const { return static_cast<int>(page_ ? page_->total : 0); }
  // How many pages of 50 the list asks for.
  int pages() const { return customer_pages_; }
  QString search() const { return search_; }
  void setSearch(const QString& v);
  bool canAdjust() const { return can("loyalty.points.adjust"); }
  bool canRemove() const { return can("loyalty.members.delete"); }
  bool canInspectWallet() const;
  QVariantMap member() const;
  QVariantList ledger() const;
  // A row opens the customers area's sheet where the program offers it (false: the
  // pane shows its own member sheet); pointing at a row reads that sheet ahead.
  Q_INVOKABLE bool openRow(const QString& id);
  Q_INVOKABLE void warmRow(const QString& id);
  // The member's standing and latest movements, for the sheet.
  Q_INVOKABLE void openMember(const QString& id);
  Q_INVOKABLE void retryMember() { openMember(QString::fromStdString(member_id_)); }
  bool ledgerTruncated() const { return detail_ && detail_->ledger.size() >= 200; }
  QString memberError() const { return member_error_; }
  bool memberLoading() const { return member_loading_; }
  // The order of a movement: its sheet over this one where the orders area offers it, else the orders page.
  Q_INVOKABLE bool openOrder(const QString& order_id);
  Q_INVOKABLE void warmOrder(const QString& order_id);
  // Ends the member's membership of the programme.
  Q_INVOKABLE void removeMember(const QString& id);
  // Reads the list again from the service (after a change of a balance, or a failed read).
  Q_INVOKABLE void refresh();
  // Every member of the scope and the search, read page by page, as a workbook.
  Q_INVOKABLE void exportMembers();
  bool exporting() const { return exporting_; }

 signals:
  void exportingChanged();
  void membersChanged();
  void memberChanged();
  // The member left the programme: the dialog and the sheet close.
  void memberLeft();

 protected:
  void reload() override;
  void attached_once(Container& container) override;
  void scope_changed(bool organisation) override;

 private:
  // Applies a change of the search, the source filter or the page, remembered at once.
  void change(const std::function<void()>& apply);
  // Shows the list read ahead when it is the one now asked for.
  bool take_ahead();
  std::unique_ptr<RememberedState> remembered_;
  int customers_limit() const {
    return std::min(customer_pages_ * kCustomersStep, source() == "customers" ? kCustomersCap : kMembersCap);
  }
  QVariantList customer_rows() const;
  void export_customers();
  // Both lists are read whole and then written the same way: the read's
  // failure or emptiness told, else one sheet of `columns` over its rows.
  template <typename Row>
  void export_rows(const Future<std::vector<Row>>& read, ExportTools tools, const std::optional<std::string>& q,
                   std::function<std::vector<ExcelColumn<Row>>()> columns);
  // The list's key: its length, search and source filter.
  struct ListKey {
    int limit = 0;
    std::optional<std::string> q;
    std::optional<std::string> filter;
    bool operator==(const ListKey&) const = default;
  };
  ListKey list_key(int pages) const;
  void read_ahead(const ListKey& key);
  // The list for the current search, filter and length, from the shared
  // cache: a list read before shows at once, and is read again when stale.
  void follow_list();
  void fill_rows();
  RecordListModel* rows_ = nullptr;
  bool list_loading_ = false;
  QString list_error_;
  // The longer list read ahead: its key, and its answer once it came.
  std::optional<ListKey> ahead_key_;
  std::optional<api::MembersPage> ahead_page_;
  std::optional<std::vector<api::Customer>> ahead_customers_;
  // Each read's number: only the latest read (or the read ahead that "load more" took over) is shown.
  int next_seq_ = 0;
  int list_seq_ = 0;
  int ahead_seq_ = 0;
  bool exporting_ = false;
  std::optional<api::MembersPage> page_;
  std::optional<std::vector<api::Customer>> customers_;
  // The programme's unit, for the customers' balances; none until read.
  std::optional<std::string> mode_;
  QString source_filter_;
  int customer_pages_ = 1;
  std::optional<api::MemberDetail> detail_;
  std::string member_id_;
  QString member_error_;
  bool member_loading_ = false;
  QString search_;
};

// A member's phone as the list and the workbook show it: an Egyptian mobile as
// "+20 100 123 4567", another number as "+" and its digits, and anything that
// does not read as a phone number as typed.
std::string member_phone_display(const std::string& phone);

// The colour family of a ledger movement: "earn", "spend", "reversal", "gift" or "manual".
std::string ledger_tone(const api::LedgerEntry& e);
// The text key of a movement's label; empty when the raw kind is shown.
std::string ledger_label_key(const api::LedgerEntry& e);
// "+12", "0", or "−12" with the true minus sign.
std::string signed_amount(int64_t points);

// How a refused loyalty write reads to the user: the service asking for a
// note, refusing a reward that is not an active menu item, or anything else
// (the error's own text).
enum class LoyaltyRefusal { noteRequired, inactiveReward, other };
struct LoyaltyRefusalText {
  LoyaltyRefusal kind = LoyaltyRefusal::other;
  // A text key for the first two kinds; empty for `other` (the error's text is used).
  std::string key;
};
LoyaltyRefusalText loyalty_refusal(const std::exception_ptr& error);

// The adjustment dialog: add or deduct a whole number of the programme's unit
// at a branch, with a reason. Fields are checked when the user confirms.
class AdjustPointsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString memberId READ memberId WRITE setMemberId NOTIFY formChanged)
  // The member's balance and its unit, for the overdraw check and the texts.
  Q_PROPERTY(qlonglong balance READ balance WRITE setBalance NOTIFY formChanged)
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY formChanged)
  Q_PROPERTY(bool deduct READ deduct WRITE setDeduct NOTIFY formChanged)
  Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
  Q_PROPERTY(QString chosenBranch READ chosenBranch WRITE setChosenBranch NOTIFY formChanged)
  // The active selling branches the adjustment may be booked at ({value, label}).
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY formChanged)
  Q_PROPERTY(bool showBranch READ showBranch NOTIFY formChanged)
  Q_PROPERTY(QString amountError READ amountError NOTIFY formChanged)
  Q_PROPERTY(QString noteError READ noteError NOTIFY formChanged)
  Q_PROPERTY(QString branchError READ branchError NOTIFY formChanged)
  // The service asked for a better reason: shown under the reason until it is edited.
  Q_PROPERTY(QString noteRefusal READ noteRefusal NOTIFY formChanged)

 public:
  static constexpr int64_t kMaxAmount = 1'000'000;
  static constexpr int kMinReason = 3;
  static constexpr int kMaxReason = 500;
  explicit AdjustPointsModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QString memberId() const { return member_; }
  void setMemberId(const QString& v);
  qlonglong balance() const { return balance_; }
  void setBalance(qlonglong v);
  QString mode() const { return mode_; }
  void setMode(const QString& v);
  bool deduct() const { return deduct_; }
  void setDeduct(bool v);
  QString amount() const { return amount_; }
  void setAmount(const QString& v);
  QString note() const { return note_; }
  void setNote(const QString& v);
  QString chosenBranch() const { return branch_id_; }
  void setChosenBranch(const QString& v);
  QVariantList branchOptions() const;
  bool showBranch() const { return show_branch_; }
  QString amountError() const { return amount_error_; }
  QString noteError() const { return note_error_; }
  QString branchError() const { return branch_error_; }
  QString noteRefusal() const { return note_refusal_; }
  // The text keys of the checks (empty when the value passes).
  QString amount_error_of(const QString& text) const;
  static QString reason_error_of(const QString& text);
  // The signed change the form stands for, or none while the amount does not pass.
  std::optional<int64_t> signed_points() const;
  Q_INVOKABLE bool save();

 signals:
  void formChanged();
  void saved();
  // The service asked for a better reason: the dialog moves the focus there.
  void reasonRefused();

 protected:
  void reload() override;

 private:
  // The branch the form starts with: the one in scope, else the only one offered.
  void preset_branch();
  QString member_, mode_, amount_, note_, branch_id_;
  qlonglong balance_ = 0;
  bool deduct_ = false, show_branch_ = true;
  std::vector<BranchRecord> branches_;
  QString amount_error_, note_error_, branch_error_, note_refusal_;
};

// For platform staff: one member's pass as the wallet service holds it, read
// each time the dialog opens, and a push of the pass again with the service's
// report of every call it made. Nothing of the program's own data changes.
class WalletPassModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString memberId READ memberId NOTIFY passChanged)
  Q_PROPERTY(QString memberName READ memberName NOTIFY passChanged)
  Q_PROPERTY(bool storedLoading READ storedLoading NOTIFY passChanged)
  Q_PROPERTY(QVariantMap stored READ stored NOTIFY passChanged)
  Q_PROPERTY(QString storedError READ storedError NOTIFY passChanged)
  Q_PROPERTY(QVariantMap report READ report NOTIFY passChanged)
  Q_PROPERTY(QString refreshError READ refreshError NOTIFY passChanged)
  Q_PROPERTY(bool running READ running NOTIFY passChanged)
  // Whether the signed-in person may read and push passes (platform staff only).
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)

 public:
  explicit WalletPassModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  bool allowed() const;
  QString memberId() const { return id_; }
  QString memberName() const { return name_; }
  bool storedLoading() const { return stored_loading_; }
  QVariantMap stored() const { return stored_; }
  QString storedError() const { return stored_error_; }
  QVariantMap report() const { return report_; }
  QString refreshError() const { return refresh_error_; }
  bool running() const { return running_; }
  // Starts over for a member: reads the stored pass, forgets an earlier report.
  Q_INVOKABLE void open(const QString& id, const QString& name);
  // Asks the service to push the member's pass to the wallet service again.
  Q_INVOKABLE void refresh();

 signals:
  void passChanged();

 private:
  QString id_, name_;
  // Answers for a member the dialog no longer shows are dropped.
  int generation_ = 0;
  bool stored_loading_ = false;
  QVariantMap stored_;
  QString stored_error_;
  QVariantMap report_;
  QString refresh_error_;
  bool running_ = false;
};

}  // namespace palvo::app::settings

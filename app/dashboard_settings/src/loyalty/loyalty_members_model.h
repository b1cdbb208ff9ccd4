#pragma once
// The loyalty members pane: the members of the programme, searched and paged,
// and the manual adjustment of one member's balance.

#include "palvo/api/loyalty_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>

namespace palvo::app::settings {

class LoyaltyMembersModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
  Q_PROPERTY(int total READ total NOTIFY membersChanged)
  Q_PROPERTY(int page READ page NOTIFY membersChanged)
  Q_PROPERTY(int pages READ pages NOTIFY membersChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY membersChanged)
  Q_PROPERTY(bool canAdjust READ canAdjust NOTIFY permissionsChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY permissionsChanged)
  // Platform staff may look into a member's wallet pass.
  Q_PROPERTY(bool canInspectWallet READ canInspectWallet NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(QVariantMap member READ member NOTIFY memberChanged)
  Q_PROPERTY(QVariantList ledger READ ledger NOTIFY memberChanged)

 public:
  static constexpr int kPageSize = 25;
  explicit LoyaltyMembersModel(QObject* parent = nullptr);
  QVariantList members() const;
  int total() const { return static_cast<int>(page_ ? page_->total : 0); }
  int page() const { return page_index_; }
  int pages() const { return (total() + kPageSize - 1) / kPageSize; }
  QString search() const { return search_; }
  void setSearch(const QString& v);
  bool canAdjust() const { return can("loyalty.points.adjust"); }
  bool canRemove() const { return can("loyalty.members.delete"); }
  bool canInspectWallet() const;
  QVariantMap member() const;
  QVariantList ledger() const;
  Q_INVOKABLE void goToPage(int page);
  // The member's standing and latest movements, for the sheet.
  Q_INVOKABLE void openMember(const QString& id);
  // Ends the member's membership of the programme.
  Q_INVOKABLE void removeMember(const QString& id);
  Q_INVOKABLE void refresh() { refresh_reads(); }
  // Every member of the scope and the search, read page by page, as a workbook.
  Q_INVOKABLE void exportMembers();
  bool exporting() const { return exporting_; }

 signals:
  void exportingChanged();
  void membersChanged();
  void memberChanged();

 protected:
  void reload() override;

 private:
  bool exporting_ = false;
  std::optional<api::MembersPage> page_;
  std::optional<api::MemberDetail> detail_;
  QString search_;
  int page_index_ = 0;
};

// The adjustment dialog: add or deduct a whole number of the programme's unit, with a reason.
class AdjustPointsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString memberId READ memberId WRITE setMemberId NOTIFY formChanged)
  Q_PROPERTY(bool deduct READ deduct WRITE setDeduct NOTIFY formChanged)
  Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
  Q_PROPERTY(QString amountError READ amountError NOTIFY formChanged)
  Q_PROPERTY(QString noteError READ noteError NOTIFY formChanged)
  Q_PROPERTY(QString branchError READ branchError NOTIFY formChanged)

 public:
  explicit AdjustPointsModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QString memberId() const { return member_; }
  void setMemberId(const QString& v);
  bool deduct() const { return deduct_; }
  void setDeduct(bool v);
  QString amount() const { return amount_; }
  void setAmount(const QString& v);
  QString note() const { return note_; }
  void setNote(const QString& v);
  QString amountError() const { return amount_error_; }
  QString noteError() const { return note_error_; }
  QString branchError() const { return branch_error_; }
  // The signed change the form stands for, or none while it is not a whole number above zero.
  std::optional<int64_t> signed_points() const;
  Q_INVOKABLE bool save();

 signals:
  void formChanged();
  void saved();

 private:
  QString member_, amount_, note_;
  bool deduct_ = false;
  QString amount_error_, note_error_, branch_error_;
};

// JSON written for people: two spaces a level, one member or item a line.
QString indented_json(const Json& value);
// What the wallet pass dialog shows of the stored pass and of a push's report.
QVariantMap wallet_dump_map(const api::GoogleObjectDump& dump);
QVariantMap wallet_report_map(const api::GoogleRefreshReport& report);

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

 public:
  explicit WalletPassModel(QObject* parent = nullptr) : ScreenModel(parent) {}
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
  bool allowed() const;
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

#pragma once
// Adding to or deducting from a loyalty member's balance, with a reason, booked
// at a branch. The amount is read exactly (digits only, thousands separators
// allowed), whole, above nothing and at most a million; a deduction never
// takes the balance below nothing.

#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

#include <optional>
#include <string>

namespace palvo::app::people {

inline constexpr int64_t kMaxPointsAdjustment = 1'000'000;

// The amount typed, read by the kit's reader (kit::dash_parse_number), when it
// is a whole number of 0 up to the largest adjustment ("10.0" is 10); none for
// anything else (a sign below nothing, a fraction, an exponent, an empty text).
std::optional<int64_t> read_points_amount(const std::string& text);
// Whether a refusal of the service asks for a reason.
bool asks_for_note(const std::string& words);
// The words of a refused loyalty write: a refusal that asks for a reason says
// so in the user's language; any other failure reads as every sales refusal.
std::string loyalty_failure_words(const std::exception_ptr& error, const Words& words);

class PointsAdjustModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY formChanged)
  Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
  // The amount's label names the programme's unit: "Amount (stamps)".
  Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY formChanged)
  Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY formChanged)
  Q_PROPERTY(QString branchPick READ branchPick WRITE setBranchPick NOTIFY formChanged)
  Q_PROPERTY(bool showBranch READ showBranch NOTIFY formChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY formChanged)
  Q_PROPERTY(QString amountError READ amountError NOTIFY formChanged)
  Q_PROPERTY(QString reasonError READ reasonError NOTIFY formChanged)
  Q_PROPERTY(QString branchError READ branchError NOTIFY formChanged)

 public:
  explicit PointsAdjustModel(QObject* parent = nullptr);
  bool allowed() const;
  QString mode() const { return QString::fromStdString(mode_); }
  void setMode(const QString& m);
  QString amount() const { return QString::fromStdString(amount_); }
  void setAmount(const QString& t);
  QString reason() const { return reason_; }
  void setReason(const QString& t);
  QString branchPick() const { return QString::fromStdString(branch_pick_); }
  void setBranchPick(const QString& id);
  bool showBranch() const { return show_branch_; }
  QVariantList branchOptions() const { return options_; }
  QString amountError() const { return amount_error_; }
  QString reasonError() const { return reason_error_; }
  QString branchError() const { return branch_error_; }

  // The member: its id, name, balance and whether it counts visits.
  QString amountLabel() const {
    return qtext("loyalty.adjustAmount") + " (" +
           qtext(visits_ ? "loyalty.unitOrders" : "loyalty.unitPoints") + ")";
  }
  // `branchId`: the branch the sheet was opened for, booked unless the user picks another.
  Q_INVOKABLE void start(const QString& customerId, const QString& name, qlonglong balance, bool visits,
                         const QString& branchId = QString());
  Q_INVOKABLE void submit();

 signals:
  void formChanged();
  void adjusted();
  // The service asks for a reason: the reason field takes the focus.
  void reasonRequested();

 protected:
  void reload() override;

 private:
  Json vars() const;
  std::string customer_, name_, mode_ = "add", amount_, branch_pick_, given_branch_;
  QString reason_;
  int64_t balance_ = 0;
  bool visits_ = false, show_branch_ = true, branch_fixed_ = false;
  QVariantList options_;
  QString amount_error_, reason_error_, branch_error_;
};

}  // namespace palvo::app::people

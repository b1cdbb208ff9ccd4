#pragma once
// A selling branch's booking rules: whether bookings are taken and need a
// one-time code, the opening hours per weekday, the numeric rules and the
// days without bookings. The whole record is written back in one request.

#include "palvo/api/bookings_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/services/scope.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <initializer_list>
#include <map>
#include <set>
#include <string>

namespace palvo::app::settings {

// A branch's booking rules (keyed by branch id).
extern FutureProvider<api::BookingSettings> bookingRulesProvider;

// The selling branches of the organisation to choose from; for a person tied
// to a branch, that branch alone, chosen from the start.
class BookingBranchesModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList branches READ branches NOTIFY branchesChanged)
  // The branch in scope when it takes bookings ("" otherwise): the page starts on it.
  Q_PROPERTY(QString scopeBranch READ scopeBranch NOTIFY branchesChanged)
 public:
  explicit BookingBranchesModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QVariantList branches() const;
  QString scopeBranch() const;
  // Starts reading a branch's rules as the pointer rests on the way to them.
  Q_INVOKABLE void warmRules(const QString& branch_id);
  // Reads the branches again after their read failed.
  Q_INVOKABLE void retry() { retry_failed_reads(); }
 signals:
  void branchesChanged();

 protected:
  void reload() override;

 private:
  std::vector<BranchRecord> branches_;
  std::optional<std::string> own_;
};

class BookingRulesModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  Q_PROPERTY(bool enabled READ enabled NOTIFY formChanged)
  Q_PROPERTY(bool requireOtp READ requireOtp NOTIFY formChanged)
  Q_PROPERTY(int slot READ slot NOTIFY formChanged)
  // Wire key to the number shown (undefined for none).
  Q_PROPERTY(QVariantMap numbers READ numbers NOTIFY formChanged)
  // Wire key to the text its box shows: the rule's digits, or what was typed
  // while it is no count of digits.
  Q_PROPERTY(QVariantMap numberTexts READ numberTexts NOTIFY formChanged)
  // Seven entries, Sunday first: {dow, on, open, close}.
  Q_PROPERTY(QVariantList hours READ hours NOTIFY formChanged)
  Q_PROPERTY(QStringList blackouts READ blackouts NOTIFY formChanged)
  // The business's today (yyyy-mm-dd): no day before it may be picked.
  Q_PROPERTY(QString today READ today NOTIFY formChanged)

 public:
  explicit BookingRulesModel(QObject* parent = nullptr) : FormModel(parent) {}
  bool loaded() const { return working_.has_value(); }
  bool enabled() const { return working_ && working_->enabled; }
  bool requireOtp() const { return working_ && working_->require_otp; }
  int slot() const { return working_ ? static_cast<int>(working_->slot_minutes) : 30; }
  QVariantMap numbers() const;
  QVariantMap numberTexts() const;
  QVariantList hours() const;
  QStringList blackouts() const;
  QString today() const;
  const std::optional<api::BookingSettings>& working() const { return working_; }

  // "enabled" or "require_otp".
  Q_INVOKABLE void setSwitch(const QString& key, bool on);
  Q_INVOKABLE void setSlot(int minutes);
  // Cleared: 0, or none for the three rules that may be off. NaN (a box
  // holding a text that is no number): the rule keeps its number, but no save
  // goes out until the box holds a number again.
  Q_INVOKABLE void setNumber(const QString& key, const QVariant& value);
  // As typed: digits, read by the kit's reader as a whole number of 0 or
  // more, at most six of them; empty clears; any other text (a fraction, a
  // sign, a letter) keeps the rule, is said at the field and holds the save.
  Q_INVOKABLE void setNumberText(const QString& key, const QString& text);
  // The rules are read again after a failed first read.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void setDay(int dow, bool open);
  Q_INVOKABLE void setDayTime(int dow, bool closing, const QString& hhmm);
  // yyyy-mm-dd; a date listed already is not added twice.
  Q_INVOKABLE bool addBlackout(const QString& ymd);
  Q_INVOKABLE void removeBlackout(const QString& ymd);
  // Sends the rules when every field holds what the service takes; otherwise
  // marks the fields (`errors`, keyed by wire key, or "hours-<dow>-open" /
  // "hours-<dow>-close") and sends nothing.
  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void saved();
  // A save held back by marked fields: the dialog brings the first into view.
  void refused();

 protected:
  void reload() override;
  void discard_entries() override {
    unreadable_.clear();
    typed_.clear();
    refresh_reads();
  }

 private:
  // `fields`: the marks an edit takes away (the next save checks again).
  template <typename F>
  void edit(F change, std::initializer_list<std::string> fields = {});
  bool check();
  std::optional<api::BookingSettings> working_;
  std::set<std::string> unreadable_;  // rules whose box holds no number
  std::map<std::string, std::string> typed_;  // what such a box holds, by rule
};

}  // namespace palvo::app::settings

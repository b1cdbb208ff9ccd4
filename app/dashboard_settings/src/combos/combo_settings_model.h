#pragma once
// Where combos and deals are sold: the organisation's four channels (till, QR
// ordering, online, delivery) and the minimum margin under which combos are
// warned about, edited as one form; and per selling branch and channel,
// following the organisation or switched on or off, each saved at once.

#include "palvo/api/menu_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/services/scope.h"

#include <QVariantList>

#include <array>

namespace palvo::app::settings {

// The organisation's combo settings (keyed by organisation id).
extern FutureProvider<api::ComboSettings> comboSettingsProvider;

// The stored rate as the page shows it in percent: "0.2500" gives "25", "0.12345" gives "12.35"; "" for none.
std::string rate_to_percent(const std::optional<std::string>& rate);
// The typed percent as the stored rate with four decimals: "12.345" gives "0.1235"; none for an empty or unreadable text.
std::optional<std::string> percent_to_rate(const std::string& percent);
// Empty, or a number from 0 up to (not including) 100.
bool margin_ok(const std::string& percent);

struct ComboForm {
  std::string margin;
  std::array<bool, 4> channels{true, true, true, true};  // pos, qr, online, delivery
  bool operator==(const ComboForm&) const = default;
  static ComboForm from(const api::ComboSettings& s);
  api::ComboSettingsWrite to_wire() const;
};

// A branch's override with one channel set to true, false or none (follow); every
// none is sent as null so the body always names the four channels.
api::ChannelOverride override_with(const api::ChannelOverride& current, int channel, std::optional<bool> value);

class ComboSettingsModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool mayRead READ mayRead NOTIFY permissionsChanged)
  Q_PROPERTY(bool editable READ editable NOTIFY permissionsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  // {key, icon, on}, in channel order.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY formChanged)
  Q_PROPERTY(QString margin READ margin WRITE setMargin NOTIFY formChanged)
  Q_PROPERTY(QString marginError READ marginError NOTIFY formChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY formChanged)
  // The selling branches: {id, name, cells: [{channel, value ("inherit"/"on"/"off"), options}]}.
  Q_PROPERTY(QVariantList branches READ branches NOTIFY branchesChanged)
  Q_PROPERTY(QString busyBranch READ busyBranch NOTIFY branchesChanged)
  // The branch list has arrived; its first read failed: the message ("" otherwise).
  Q_PROPERTY(bool branchesLoaded READ branchesLoaded NOTIFY branchesChanged)
  Q_PROPERTY(QString branchesError READ branchesError NOTIFY branchesChanged)
  Q_PROPERTY(bool branchesRetrying READ branchesRetrying NOTIFY branchesChanged)

 public:
  explicit ComboSettingsModel(QObject* parent = nullptr);
  bool mayRead() const { return can_any({"org.settings.read", "menu.combos.edit"}); }
  bool editable() const { return can("menu.combos.edit"); }
  bool loaded() const { return settings_.has_value(); }
  QVariantList channels() const;
  QString margin() const { return QString::fromStdString(form_.margin); }
  void setMargin(const QString& text);
  QString marginError() const;
  bool dirty() const { return form_ != baseline_; }
  QVariantList branches() const;
  QString busyBranch() const { return QString::fromStdString(busy_branch_); }
  bool branchesLoaded() const { return branches_loaded_; }
  QString branchesError() const { return branches_error_; }
  bool branchesRetrying() const { return branches_retrying_; }
  Q_INVOKABLE void retryBranches();

  Q_INVOKABLE void setChannel(int channel, bool on);
  Q_INVOKABLE void save();
  // value: "inherit", "on" or "off".
  Q_INVOKABLE void setBranch(const QString& branch, int channel, const QString& value);
  Q_INVOKABLE void retry();

 signals:
  void formChanged();
  void branchesChanged();

 protected:
  void reload() override;

 private:
  std::optional<api::ComboSettings> settings_;
  std::vector<BranchRecord> branches_;
  bool branches_loaded_ = false, branches_retrying_ = false;
  QString branches_error_;
  ComboForm form_, baseline_;
  std::string form_org_ = "-";
  bool submitted_ = false;
  std::string busy_branch_;
};

}  // namespace palvo::app::settings

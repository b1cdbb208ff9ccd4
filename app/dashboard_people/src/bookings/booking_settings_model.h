#pragma once
// The booking settings of a branch: online bookings on or off, the weekly
// hours, slot step and default length, party limits, lead time, horizon,
// hold, automatic no-show, reminder, covers cap and blackout dates. A working
// copy is edited; once touched, new reads no longer replace it.

#include "bookings_models.h"

#include "palvo/app/scaffold/form_model.h"

#include <QStringList>

namespace palvo::app::people {

class BookingSettingsModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // [{key, label, hint}] of the numbers, in numberKeys() order ("" for no hint).
  Q_PROPERTY(QVariantList numberFields READ numberFields NOTIFY languageChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(bool enabled READ enabled NOTIFY formChanged)
  Q_PROPERTY(bool requireOtp READ requireOtp NOTIFY formChanged)
  Q_PROPERTY(int slotMinutes READ slotMinutes NOTIFY formChanged)
  Q_PROPERTY(QVariantMap numbers READ numbers NOTIFY formChanged)
  // By key, why the text typed is no whole number of 0 or more, in words.
  Q_PROPERTY(QVariantMap numberErrors READ numberErrors NOTIFY formChanged)
  Q_PROPERTY(QVariantList hours READ hours NOTIFY formChanged)
  Q_PROPERTY(QStringList blackouts READ blackouts NOTIFY formChanged)
  Q_PROPERTY(QString pickedDate READ pickedDate WRITE setPickedDate NOTIFY formChanged)
  Q_PROPERTY(bool canAddBlackout READ canAddBlackout NOTIFY formChanged)
  Q_PROPERTY(QString today READ today NOTIFY formChanged)

 public:
  explicit BookingSettingsModel(QObject* parent = nullptr);

  bool loaded() const { return working_.has_value(); }
  QString loadError() const { return load_error_; }
  bool canSave() const;
  bool enabled() const { return flag("enabled"); }
  bool requireOtp() const { return flag("require_otp"); }
  int slotMinutes() const;
  QVariantMap numbers() const;
  QVariantMap numberErrors() const;
  QVariantList hours() const;
  QStringList blackouts() const;
  QString pickedDate() const { return QString::fromStdString(picked_); }
  void setPickedDate(const QString& d);
  bool canAddBlackout() const;
  QString today() const;

  // The number keys the dialog shows, in their order (the slot step apart).
  Q_INVOKABLE QStringList numberKeys() const;
  QVariantList numberFields() const;
  Q_INVOKABLE void setFlag(const QString& key, bool on);
  // As typed: a whole number is kept as one, any other text as it is (the
  // field then says why it is none); empty is null for the optional numbers,
  // 0 for the others.
  Q_INVOKABLE void setNumber(const QString& key, const QString& text);
  Q_INVOKABLE void setSlot(int minutes);
  Q_INVOKABLE void setDayOpen(int dow, bool open);
  Q_INVOKABLE void setDayTimes(int dow, const QString& open, const QString& close);
  Q_INVOKABLE void removeBlackout(const QString& date);
  Q_INVOKABLE void addBlackout();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void save();

  // What save() would send.
  api::BookingSettings to_send() const;
  bool touched() const { return touched_; }

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;
  // Closed without saving: the stored settings are read into the form again.
  void discard_entries() override;

 private:
  bool flag(const char* key) const;
  void set(const std::string& key, Json value);
  std::vector<Json> hour_entries() const;
  void set_hours(int dow, std::optional<Json> entry);

  std::optional<Json> working_;
  std::optional<std::string> loaded_text_;
  bool touched_ = false;
  std::string picked_;
  QString load_error_;
};

}  // namespace palvo::app::people

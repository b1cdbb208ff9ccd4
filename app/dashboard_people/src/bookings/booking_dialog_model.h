#pragma once
// The booking dialog: a new booking on a day, or an existing one edited. The
// start is one of the service's slots for the day and party or a typed time;
// tables are chosen by the service or ticked by hand. An edit sends only what
// the person changed, once the service still holds the booking the form was
// filled from: saved elsewhere meanwhile, the fields left alone show the saved
// values and the dialog says so; the next save sends the person's changes. A
// newer copy shown before anything was typed says so at each field it changed.

#include "bookings_models.h"

#include "palvo/app/scaffold/saved_elsewhere.h"

#include <QStringList>

namespace palvo::app::people {

// The availability the dialog opens with: the shown day (or an edited
// booking's own day), its party (2 for a new one), its section, its own id left out.
AvailabilityKey booking_dialog_open_key(const std::string& branch_id, const std::string& date,
                                        const api::BookingView* booking, const ZoneRules& rules,
                                        const std::string& zone);

class BookingDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isEdit READ isEdit NOTIFY formChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY formChanged)
  Q_PROPERTY(QString today READ today NOTIFY formChanged)
  Q_PROPERTY(QString day READ day WRITE setDay NOTIFY formChanged)
  Q_PROPERTY(QString party READ party WRITE setParty NOTIFY formChanged)
  Q_PROPERTY(QString customTime READ customTime WRITE setCustomTime NOTIFY formChanged)
  Q_PROPERTY(QString duration READ duration WRITE setDuration NOTIFY formChanged)
  Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY formChanged)
  Q_PROPERTY(bool manualTables READ manualTables WRITE setManualTables NOTIFY formChanged)
  Q_PROPERTY(bool force READ force WRITE setForce NOTIFY formChanged)
  Q_PROPERTY(bool sendConfirmation READ sendConfirmation WRITE setSendConfirmation NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
  Q_PROPERTY(QString chosenText READ chosenText NOTIFY formChanged)
  // The offered times as shown, told only when they change; and their keys,
  // told only when the times offered are others.
  Q_PROPERTY(QVariantList slotList READ slotList NOTIFY slotListChanged)
  Q_PROPERTY(QStringList slotKeys READ slotKeys NOTIFY slotKeysChanged)
  Q_PROPERTY(bool slotsLoading READ slotsLoading NOTIFY formChanged)
  Q_PROPERTY(bool showSlotGrid READ showSlotGrid NOTIFY formChanged)
  Q_PROPERTY(bool slotFullWarning READ slotFullWarning NOTIFY formChanged)
  Q_PROPERTY(QString autoHint READ autoHint NOTIFY formChanged)
  Q_PROPERTY(QVariantList tables READ tables NOTIFY formChanged)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY formChanged)
  Q_PROPERTY(QString durationHint READ durationHint NOTIFY formChanged)
  Q_PROPERTY(QString formError READ formError NOTIFY formChanged)
  // A typed time that is no time, told at the time field itself.
  Q_PROPERTY(QString timeError READ timeError NOTIFY formChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
  Q_PROPERTY(QString phoneError READ phoneError NOTIFY formChanged)
  // Why the party or the duration typed is no such number, in words ("" when it is).
  Q_PROPERTY(QString partyError READ partyError NOTIFY formChanged)
  Q_PROPERTY(QString durationError READ durationError NOTIFY formChanged)
  // Words for a save held back because the booking was saved elsewhere
  // after the form was filled; "" otherwise.
  Q_PROPERTY(QString changedElsewhere READ changedElsewhere NOTIFY formChanged)
  // The keys of the fields ("startsAt", "duration", "party", "section",
  // "tables", "name", "phone", "notes") that changed under the person while
  // the dialog stood open.
  Q_PROPERTY(QStringList changedHere READ changedHere NOTIFY formChanged)
  // What the form holds that no field or choice of the dialog shows: the day
  // and the start chosen ("day", "startsAt"), which the dialog keeps over a
  // sign-out the service forced beside what was typed (palvo::kit::DialogWork).
  Q_PROPERTY(QVariantMap keptChoices READ keptChoices WRITE setKeptChoices NOTIFY formChanged)

 public:
  explicit BookingDialogModel(QObject* parent = nullptr);
  ~BookingDialogModel() override;

  bool isEdit() const { return editing_.has_value(); }
  bool ready() const { return !link_id_ || editing_.has_value(); }
  QString today() const;
  QString day() const { return qs(day_); }
  void setDay(const QString& v);
  QString party() const { return qs(party_); }
  void setParty(const QString& v);
  QString customTime() const { return qs(custom_time_); }
  void setCustomTime(const QString& v);
  QString duration() const { return qs(duration_); }
  void setDuration(const QString& v);
  QString sectionId() const { return qs(section_.value_or("")); }
  void setSectionId(const QString& v);
  bool manualTables() const { return manual_; }
  void setManualTables(bool v);
  bool force() const { return force_; }
  void setForce(bool v);
  bool sendConfirmation() const { return send_; }
  void setSendConfirmation(bool v);
  QString name() const { return qs(name_); }
  void setName(const QString& v);
  QString phone() const { return qs(phone_); }
  void setPhone(const QString& v);
  QString notes() const { return qs(notes_); }
  void setNotes(const QString& v);
  QString chosenText() const;
  QVariantList slotList() const;
  QStringList slotKeys() const { return shown_slot_keys_; }
  bool slotsLoading() const { return slots_loading_; }
  bool showSlotGrid() const { return !slots_.empty() || (avail_key_ && !slots_seen_); }
  bool slotFullWarning() const;
  QString autoHint() const;
  QVariantList tables() const;
  QVariantList sections() const;
  QString durationHint() const;
  QString formError() const { return form_error_; }
  QString timeError() const { return time_error_; }
  QString nameError() const { return name_error_; }
  QString phoneError() const { return phone_error_; }
  QString partyError() const { return party_error_; }
  QString durationError() const { return duration_error_; }
  QString changedElsewhere() const { return changed_elsewhere_; }
  QStringList changedHere() const { return basis_.changed_here(); }
  QVariantMap keptChoices() const;
  void setKeptChoices(const QVariantMap& v);

  // Opens the form: for the booking with that id on the shown day (read
  // from the day's list), or a new booking on that day when the id is empty.
  Q_INVOKABLE void open(const QString& bookingId, const QString& date);
  Q_INVOKABLE void chooseSlot(const QString& iso);
  Q_INVOKABLE void useCustomTime();
  Q_INVOKABLE void toggleTable(const QString& id, bool on);
  Q_INVOKABLE void warmSection(const QString& id);
  Q_INVOKABLE void submit();

  std::optional<AvailabilityKey> avail_key(const std::optional<std::string>& section) const;
  std::optional<Instant> chosen() const { return chosen_; }
  const std::vector<std::string>& table_ids() const { return table_ids_; }

 signals:
  void formChanged();
  void slotListChanged();
  void slotKeysChanged();
  // Written: the dialog closes.
  void done();

 protected:
  void reload() override;

 private:
  static QString qs(const std::string& s) { return QString::fromStdString(s); }
  std::string values() const;
  void seed(const api::BookingView* booking);
  // The booking's stored fields as the form shows them, as they stand.
  FormFields shown() const;
  // Puts values of the fields' keys into the form.
  void put(const FormFields& fields);
  void changed_meanwhile(const api::BookingView& now);
  void touched();
  void follow_slots();
  void watch_availability();
  // What the party field says of its text; an empty one is said only on a save.
  QString party_words(bool saving) const;
  const api::SlotAvailability* slot_at_chosen() const;
  const ZoneRules& rules() const;

  std::string zone_;
  std::string date_;
  std::optional<std::string> link_id_;
  std::optional<api::BookingView> editing_;
  std::string day_, party_ = "2", custom_time_, duration_, name_, phone_, notes_;
  std::optional<Instant> chosen_;
  std::optional<std::string> section_;
  bool manual_ = false, force_ = false, send_ = true;
  std::vector<std::string> table_ids_;
  std::string seeded_;
  // The fields of the booking the form was last filled from.
  RecordBasis basis_;
  QString changed_elsewhere_;
  QString form_error_, time_error_, name_error_, phone_error_, party_error_, duration_error_;
  std::vector<api::SlotAvailability> slots_;
  bool slots_loading_ = false, slots_seen_ = false;
  std::optional<AvailabilityKey> avail_key_;
  Subscription avail_sub_;
  std::optional<api::BookingSettings> settings_;
  std::vector<api::FloorTable> floor_tables_;
  std::vector<api::FloorSection> floor_sections_;
  QVariantList shown_slots_;
  QStringList shown_slot_keys_;
};

}  // namespace palvo::app::people

#pragma once
// One person's scheduling preferences (a preferred time of day, the weekdays
// they cannot work, a note with the change) and the history of changes. The
// form follows the roster until the first edit; a note over 300 characters
// is refused before anything is sent.

#include "schedule_data.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::team {

struct EmployeeKey {
  std::string employee_id;
  std::string key_text() const { return employee_id; }
  friend bool operator==(const EmployeeKey&, const EmployeeKey&) = default;
};
extern FutureFamily<EmployeeKey, std::vector<api::PreferenceChange>> schedulePreferenceLogProvider;

class PreferencesModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY prefsChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY prefsChanged)
  Q_PROPERTY(QString pref READ pref NOTIFY prefsChanged)
  Q_PROPERTY(QVariantList prefOptions READ prefOptions NOTIFY prefsChanged)
  Q_PROPERTY(QVariantList days READ days NOTIFY prefsChanged)
  Q_PROPERTY(QString note READ note NOTIFY prefsChanged)
  Q_PROPERTY(QString noteError READ noteError NOTIFY prefsChanged)
  Q_PROPERTY(bool mayEdit READ mayEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY prefsChanged)
  // "loading", "error" or "ready".
  Q_PROPERTY(QString logState READ logState NOTIFY prefsChanged)
  Q_PROPERTY(QString logError READ logError NOTIFY prefsChanged)
  Q_PROPERTY(QVariantList log READ log NOTIFY prefsChanged)

 public:
  explicit PreferencesModel(QObject* parent = nullptr);
  QString title() const;
  QString subtitle() const;
  QString pref() const { return QString::fromStdString(pref_); }
  QVariantList prefOptions() const;
  QVariantList days() const;
  QString note() const { return QString::fromStdString(note_); }
  QString noteError() const;
  bool mayEdit() const { return can("hr.staff.edit"); }
  bool saving() const { return saving_; }
  QString logState() const;
  QString logError() const { return log_error_; }
  QVariantList log() const;

  // Starts over for a person of the week shown (its first day).
  Q_INVOKABLE void openFor(const QString& employeeId, const QString& weekStart);
  Q_INVOKABLE void setPref(const QString& pref);
  Q_INVOKABLE void toggleDay(int day);
  Q_INVOKABLE void setNote(const QString& note);
  Q_INVOKABLE void save();

 signals:
  void prefsChanged();
  void saved();

 protected:
  void reload() override;

 private:
  const api::RosterPerson* current() const;
  void seed();
  void edit();

  std::string employee_;
  std::string week_;
  std::optional<api::RosterView> roster_;
  // The person as last seen on the roster: shown when a later answer no longer holds them.
  std::optional<api::RosterPerson> last_seen_;
  std::optional<std::vector<api::PreferenceChange>> log_;
  QString log_error_;
  std::string seeded_from_;
  std::string pref_ = "none";
  std::set<int> days_;
  std::string note_;
  bool dirty_ = false;
  bool tried_ = false;
  bool saving_ = false;
};

}  // namespace palvo::app::team

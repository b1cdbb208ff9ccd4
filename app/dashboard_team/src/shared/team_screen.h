#pragma once
// What the team's pages and dialogs share on top of a screen: today in the
// business's zone (which the tests fix), a dialog's write that holds its busy
// flag while it runs, a record handed to QML and back as its JSON, and the
// problems a form shows by field.

#include "palvo/app/display/display_providers.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/json.h"
#include "team_calls.h"
#include "team_strings.h"

#include <QVariantMap>

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace palvo::app::team {

class TeamScreen : public ScreenModel {
 public:
  using ScreenModel::ScreenModel;
  // Fixes today for the tests.
  void set_today(const std::string& date) { today_override_ = date; }
  std::string today_iso() const { return today_override_ ? *today_override_ : business_today(container()); }

 protected:
  // A dialog's write: `busy` is up (and `changed` told) before the call is
  // made, and down again with its answer; once it went through, `done` tells
  // the dialog it may close. The failure reads in the team's words, and the
  // outcome is told from the window's root, so a failure after the dialog
  // closed is still seen.
  template <typename T, typename Screen, typename Call>
  void send_busy(bool& busy, void (Screen::*changed)(), void (Screen::*done)(), Call&& call, const char* path,
                 const char* notice) {
    auto* self = static_cast<Screen*>(this);
    busy = true;
    emit(self->*changed)();
    write<T>(
        worded(std::forward<Call>(call)(), team_words(container())), {path},
        [self, &busy, changed, done](const T&) {
          busy = false;
          emit(self->*changed)();
          emit(self->*done)();
        },
        WriteNotice{notice},
        [self, &busy, changed](std::exception_ptr) {
          busy = false;
          emit(self->*changed)();
        });
  }

 private:
  std::optional<std::string> today_override_;
};

// A record handed to QML as its JSON, for a dialog to read back (take_json_entry).
template <typename T>
QVariantMap json_entry(const T& record) {
  return QVariantMap{{"json", q(json::write(record.to_json()))}};
}

// Reads back a record handed out by json_entry() and gives it to `take`; a
// text that is not such a record is let go, and so is what `take` throws.
template <typename T, typename Take>
void take_json_entry(const QVariantMap& entry, Take&& take) {
  auto parsed = json::parse(entry.value("json").toString().toStdString());
  if (!parsed.ok()) return;
  try {
    take(T::from_json(parsed.value()));
  } catch (const std::exception&) {
  }
}

// A form's problems by field (pairs of field and message), as QML shows them.
template <typename Problems>
QVariantMap field_problems(const Problems& problems) {
  QVariantMap out;
  for (const auto& [field, message] : problems) out.insert(q(field), q(message));
  return out;
}

}  // namespace palvo::app::team

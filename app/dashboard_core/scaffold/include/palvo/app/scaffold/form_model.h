#pragma once
// The base of a form (a dialog or an editor page): whether the user changed
// anything, field errors by name, bilingual names, and saves made of named
// steps.
//
// A save runs its steps in order, each one request. When a step fails the save
// stops there and reports; the next save resumes from that step, with what the
// earlier steps created (ids kept by the subclass) instead of creating it
// again. When every step has run, the save is done: the next one starts from
// the first step. What the steps changed is invalidated once the save ends,
// fails, or outlives the form. When the form closes while a save runs, the
// remaining steps are not sent, since their values were the form's, unless a
// step holds what it needs itself (`outlives_form`): such steps go on, and
// the outcome is still reported. When the service ends the session while the
// form holds typed values, they are kept in memory for the same person and
// come back into the same form opened after the next sign-in (kept_work.h).
// A save whose answer never came is sent
// again under the same request keys until the form closes, so that it is
// not carried out twice.

#include "palvo/app/scaffold/screen_model.h"
#include "palvo/json.h"

#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app {

// A name and its Arabic form as the service keeps them: `name` plus
// `name_translations` {"ar": ...} (absent when there is no Arabic name).
struct BilingualName {
  std::string en;
  std::string ar;
  // The translations object to send; none when there is no Arabic text.
  std::optional<Json> translations() const;
  // From a record's name and translations object.
  static BilingualName of(const std::string& name, const Json* translations);
  // The name to show in `language`: the Arabic one in Arabic when there is one.
  std::string shown(const std::string& language) const;
};

class FormModel : public ScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(FormModel)
  QML_UNCREATABLE("a base of the forms' view-models")
  Q_PROPERTY(bool edited READ edited NOTIFY editedChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  // Field name to the error's text, for the fields that have one.
  Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)

 public:
  struct Step {
    std::string name;
    // Sends the step's request; called only while the form exists, unless
    // `outlives_form`.
    std::function<Future<Done>()> run;
    // What the step changes, invalidated when the save ends.
    Invalidates invalidates{};
    // `run` reads nothing of the form (it holds a copy of the values and the
    // services it needs): it is sent even after the form closed.
    bool outlives_form = false;
  };

  explicit FormModel(QObject* parent = nullptr);
  ~FormModel() override;

  bool edited() const { return edited_; }
  bool saving() const { return saving_; }
  QVariantMap errors() const;
  Q_INVOKABLE QString errorOf(const QString& field) const;
  // The text key of a field's error ("" for none).
  QString errorKey(const std::string& field) const;
  // The step the next save starts from ("" for the first).
  const std::string& resume_step() const { return resume_; }
  // Throws away what was entered: the errors, the edited mark, where a failed
  // save stopped and the form's own entries (`discard_entries`). The dialog
  // that holds the form calls it when it closes, however it closes (Cancel,
  // Escape, the close mark, a press outside, or after a save), so its next
  // opening starts from its record or its defaults. While a save runs, its
  // remaining steps still send what was entered, and the form is discarded
  // when the save ends.
  Q_INVOKABLE void discard();
  // What this person typed into this form before the service ended their
  // session, brought back now if the form stands as it then opened (the kit's
  // dialog asks before bringing back what its fields held); whether it was.
  void bring_back_work() { bring_back_kept_work(); }
  bool brought_back_work() const { return brought_back_; }

 signals:
  void editedChanged();
  void savingChanged();
  void errorsChanged();

 protected:
  void mark_edited();
  // A change of `field`: marks the form edited and takes the field's error
  // away (the next save checks the field again).
  void mark_edited(const std::string& field);
  void clear_edited();
  // The form's own entries back to their opening values; the record a form
  // was opened for is forgotten, so opening the same record again fills it anew.
  virtual void discard_entries() {}
  // Sets (key non-empty) or clears a field's error; the key is a text key,
  // shown with `values` filled in ("At most {{n}} characters").
  void set_error(const std::string& field, const std::string& key, const Json& values = Json::object());
  // Sets (words non-empty) or clears a field's error in words already made in
  // the user's language (the kit's words for a typed number).
  void set_error_words(const std::string& field, const QString& words);
  void clear_errors();
  bool has_errors() const { return !errors_.empty(); }
  // Marks `field` with "common.requiredField" when `value` is blank; true when filled.
  bool require(const std::string& field, const std::string& value);

  // Runs the steps from the one a failed save stopped at (or the first).
  // `done` runs when every step succeeded, while the form exists; the success
  // notice is reported before it. `failed` runs when a step failed, while the
  // form stays open, after the failure was reported.
  void run_steps(std::vector<Step> steps, std::function<void()> done, WriteNotice notice = WriteNotice(),
                 std::function<void(std::exception_ptr)> failed = {});
  // Forgets where a failed save stopped: the next save starts from the first step.
  void restart_steps() { resume_.clear(); }

  // The record `id` of a list the form follows, when it is not the copy the
  // form was last filled from (none when it is missing or the same). The copy
  // is remembered; forget_copy() makes the next one new (another record opened).
  template <typename Record>
  const Record* fresher_copy(const std::vector<Record>& records, const std::string& id) {
    for (const auto& r : records) {
      if (r.id != id) continue;
      std::string print = json::write(r.to_json());
      if (print == copy_) return nullptr;
      copy_ = std::move(print);
      return &r;
    }
    return nullptr;
  }
  void forget_copy() { copy_.clear(); }

  // The form's own book: its save is the same request however its values
  // were mended after an attempt whose answer never came, until it closes.
  std::shared_ptr<WriteKeys> write_keys() const override { return save_keys_; }

  void base_attached(Container& container) override;

 private Q_SLOTS:
  void own_property_changed();

 private:
  struct Run;
  // The form's own values (the properties its class adds), secrets left out.
  QVariantMap own_values() const;
  void keep_typed_work();
  void bring_back_kept_work();
  void run_from(std::shared_ptr<Run> run, size_t index);
  // The rest of a save whose form closed: the steps that outlive it, in order.
  static void run_closed(std::shared_ptr<Run> run, size_t index, std::exception_ptr error);

  bool edited_ = false;
  bool saving_ = false;
  bool discard_pending_ = false;  // closed while saving: discarded when the save ends
  std::map<std::string, std::string> errors_;
  std::map<std::string, Json> error_values_;  // the values of the errors that have any
  std::map<std::string, QString> error_words_;  // the errors given in words, by field
  std::string resume_;
  std::string copy_;  // the record the form was last filled from, as written
  std::shared_ptr<WriteKeys> save_keys_ = std::make_shared<WriteKeys>(false);
  QVariantMap opened_;         // the form's values before anything was typed
  std::string user_;           // who is signed in (while someone is)
  bool work_kept_ = false;     // this person has work kept for this form
  bool brought_back_ = false;  // it was brought back (and not typed over yet)
  bool bringing_back_ = false;
  bool bring_back_queued_ = false;
  void drop_kept_work();
};

}  // namespace palvo::app

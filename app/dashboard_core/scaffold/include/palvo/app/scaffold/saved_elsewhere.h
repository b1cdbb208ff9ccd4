#pragma once
// Two people saving one record lose nothing. An edit form keeps the record's
// fields as the service held them when the form was filled (its basis, each
// field written as the form holds it) and, before it writes, reads the record
// again. When the service's copy moved meanwhile the write is held back
// (SavedElsewhere, carrying the copy read): the fields the person left alone
// take the saved values, the form says which fields changed, and its next
// save goes out over the copy it now shows. A write carries only what the
// person changed; where the service takes the whole record, that is the copy
// read with the person's changes in it.
//
// A form that takes a newer copy while nothing was typed in it shows the new
// values, and each field that changed under the person says so where it
// stands. Typed over afterwards, such a field still holds the save back
// once, naming it: a value another person saved is never written over
// without the form having said, at the save, that it is theirs.

#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/write_keys.h"
#include "palvo/json.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app {

// A record's fields as a form holds them, by key (a flag or a list written as a text too).
using FormFields = std::map<std::string, std::string>;

// A save held back: the service's copy is not the one the form was filled from.
struct SavedElsewhere : std::runtime_error {
  explicit SavedElsewhere(Json now) : std::runtime_error("saved elsewhere meanwhile"), record(std::move(now)) {}
  Json record;  // the service's copy, as its record writes it
};

// The copy that held `error`'s save back; none for any other failure.
std::optional<Json> saved_elsewhere(const std::exception_ptr& error);

// The fields of `form` whose value is not the basis's: what the person changed.
FormFields changed_fields(const FormFields& basis, const FormFields& form);

// Whether a copy's fields moved from the basis other than by the person's
// `changes`: the copy that holds them already (an earlier attempt of the same
// save whose answer never came) is not another's.
bool moved_elsewhere(const FormFields& now, const FormFields& basis, const FormFields& changes);

// Reads the record first: `write(copy)` is sent only while the copy's fields
// (`fields_of`) are still `basis` (or `basis` with `changes` in it); otherwise
// the save fails with SavedElsewhere. The write goes out under the request
// keys in force when the save began.
template <typename Record, typename FieldsOf, typename Write>
auto unless_saved_elsewhere(Future<Record> read, FieldsOf fields_of, FormFields basis, FormFields changes, Write write) {
  return std::move(read).then([fields_of = std::move(fields_of), basis = std::move(basis), changes = std::move(changes),
                               write = std::move(write), keys = WriteScope::current()](const Record& now) {
    if (moved_elsewhere(fields_of(now), basis, changes)) throw SavedElsewhere(now.to_json());
    WriteScope scope(keys);
    return write(now);
  });
}

// As unless_saved_elsewhere(), for a record read in its list (by its id): one
// the list no longer holds is not compared, and the write says what it finds.
template <typename Record, typename FieldsOf, typename Write>
auto unless_saved_elsewhere_in(Future<std::vector<Record>> read, std::string id, FieldsOf fields_of, FormFields basis,
                               FormFields changes, Write write) {
  return std::move(read).then([id = std::move(id), fields_of = std::move(fields_of), basis = std::move(basis),
                               changes = std::move(changes), write = std::move(write),
                               keys = WriteScope::current()](const std::vector<Record>& all) {
    for (const Record& now : all) {
      if (now.id == id && moved_elsewhere(fields_of(now), basis, changes)) throw SavedElsewhere(now.to_json());
    }
    WriteScope scope(keys);
    return write();
  });
}

// A field as a held-back save names it: its key and its label's text key, in
// the order the form shows them.
struct NamedField {
  const char* key;
  const char* label;
};

// What a form takes in from a copy saved elsewhere.
struct SavedMeanwhile {
  // The fields that moved from the basis and that the person left alone, at
  // the saved value: the form shows these now.
  FormFields take;
  // `words` (a text key with {{fields}}) in the form's language, naming the
  // fields that moved, their labels joined by "common.listSeparator".
  QString words;
};

// What an edit form knows of the record it edits: the fields of the copy it
// was last filled from (its basis), and which of them changed under the
// person while the form stood open.
class RecordBasis {
 public:
  // The form filled from the service's copy. The first fill is what the
  // person sees as the form opens; a later one (a newer copy, taken while
  // nothing was typed) changes the fields that differ under the person, and
  // each keeps what it showed before, until a save held back names it.
  void fill(const FormFields& copy);
  // Forgotten, with what changed under the person: the next fill is a first one.
  void clear();
  const FormFields& fields() const { return fields_; }
  // What the person changed: the fields of `shown` that are not the basis's.
  FormFields changes(const FormFields& shown) const { return changed_fields(fields_, shown); }
  // What a save is judged against: the basis, where a field that changed
  // under the person and that they then changed stands at what they saw
  // before, so their value goes over the other's only once the form said so.
  FormFields judged(const FormFields& shown) const;
  // A save held back for the copy `now`: the fields that moved from what it
  // was judged against are named in `words`, those the person left alone
  // take the saved value, and each says at its field that it changed; `now`
  // becomes the basis.
  SavedMeanwhile held_back(const ScreenModel& form, const std::vector<NamedField>& labels, const std::string& words,
                           const FormFields& now, const FormFields& shown);
  // The keys of the fields that changed under the person while the form
  // stood open: each says so where it stands ("forms.changedHere").
  QStringList changed_here() const;

 private:
  bool filled_ = false;
  FormFields fields_;
  // What each field that a newer copy changed showed before it, while no
  // save held back has named it.
  FormFields before_;
  // The fields a save held back named.
  std::set<std::string> named_;
};

}  // namespace palvo::app

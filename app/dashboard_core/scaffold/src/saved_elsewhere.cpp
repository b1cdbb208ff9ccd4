/*
 * Tells a form's own edits from changes saved elsewhere while it was open. RecordBasis keeps the
 * latest copy of the record, the values from before a refill changed them, and the fields already
 * named in a message. fill takes in a new copy, judged works out the basis that fits what the form
 * shows, and held_back compares this with the current record, words the message and moves the
 * basis on.
 */
#include "palvo/app/scaffold/saved_elsewhere.h"

#include <QStringList>

#include <set>

namespace palvo::app {

std::optional<Json> saved_elsewhere(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is undefined, so null is answered first. Other exception types
  // also give nullopt.
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const SavedElsewhere& held) {
    return held.record;
  } catch (...) {
  }
  return std::nullopt;
}

FormFields changed_fields(const FormFields& basis, const FormFields& form) {
  FormFields out;
  for (const auto& [key, value] : form) {
    const auto was = basis.find(key);
    // A field the basis lacks counts as changed; one that only the basis has is not reported.
    if (was == basis.end() || was->second != value) out.emplace(key, value);
  }
  return out;
}

bool moved_elsewhere(const FormFields& now, const FormFields& basis, const FormFields& changes) {
  if (now == basis) return false;
  FormFields saved = basis;
  for (const auto& [key, value] : changes) saved[key] = value;
  // The record may also equal the basis plus this form's changes, which is no foreign edit. With
  // basis a=1 and change a=2, a record of a=2 gives false and a=3 gives true.
  return now != saved;
}

namespace {

std::string at(const FormFields& fields, const std::string& key) {
  const auto it = fields.find(key);
  // A missing field reads as empty, so absent and empty compare equal throughout RecordBasis.
  return it == fields.end() ? std::string() : it->second;
}

}  // namespace

void RecordBasis::fill(const FormFields& copy) {
  if (filled_) {
    std::set<std::string> keys;
    for (const auto& [key, value] : fields_) keys.insert(key);
    for (const auto& [key, value] : copy) keys.insert(key);
    for (const std::string& key : keys) {
      const std::string was = at(fields_, key), is = at(copy, key);
      if (was == is) continue;
      // emplace keeps the earliest value: for copies A, B, C the entry stays A, and a return to A
      // removes it.
      const auto seen = before_.emplace(key, was).first;
      // Back to what the person saw: nothing changed under them after all.
      if (seen->second == is) before_.erase(seen);
    }
  }
  filled_ = true;
  fields_ = copy;
}

void RecordBasis::clear() {
  *this = RecordBasis();
}

FormFields RecordBasis::judged(const FormFields& shown) const {
  FormFields out = fields_;
  for (const auto& [key, was] : before_)
    if (at(shown, key) != at(fields_, key)) out[key] = was;
  return out;
}

SavedMeanwhile RecordBasis::held_back(const ScreenModel& form, const std::vector<NamedField>& labels,
                                      const std::string& words, const FormFields& now, const FormFields& shown) {
  // This is worked out before the loop, which erases from before_.
  const FormFields basis = judged(shown);
  SavedMeanwhile out;
  QStringList named;
  for (const NamedField& field : labels) {
    if (at(basis, field.key) == at(now, field.key)) continue;
    named << form.qtext(field.label);
    named_.insert(field.key);
    // The current record becomes the basis below, so the older value is no longer needed; named_
    // still lets changed_here report the field.
    before_.erase(field.key);
    // A field the person edited keeps what they typed, which the next save sends.
    if (at(shown, field.key) == at(fields_, field.key)) out.take.emplace(field.key, at(now, field.key));
  }
  // A field the other set back to what the person saw has not changed under them.
  std::erase_if(before_, [&](const auto& seen) { return seen.second == at(now, seen.first); });
  // The old copy is replaced only now, because the loop compares it with shown to find the fields
  // left unedited.
  fields_ = now;
  filled_ = true;
  out.words = form.qtext(words, Json::object().add("fields", named.join(form.qtext("common.listSeparator")).toStdString()));
  return out;
}

QStringList RecordBasis::changed_here() const {
  // A set gives each field once, even if it was both named and refilled.
  std::set<std::string> keys = named_;
  for (const auto& [key, was] : before_) keys.insert(key);
  QStringList out;
  for (const std::string& key : keys) out << QString::fromStdString(key);
  return out;
}

}  // namespace palvo::app

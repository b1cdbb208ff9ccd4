#include "palvo/app/scaffold/saved_elsewhere.h"

#include <QStringList>

namespace palvo::app {

std::optional<Json> saved_elsewhere(const std::exception_ptr& error) {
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
    if (was == basis.end() || was->second != value) out.emplace(key, value);
  }
  return out;
}

bool moved_elsewhere(const FormFields& now, const FormFields& basis, const FormFields& changes) {
  if (now == basis) return false;
  FormFields saved = basis;
  for (const auto& [key, value] : changes) saved[key] = value;
  return now != saved;
}

SavedMeanwhile saved_meanwhile(const ScreenModel& form, const std::vector<NamedField>& labels, const std::string& words,
                               const FormFields& basis, const FormFields& now, const FormFields& shown) {
  auto at = [](const FormFields& fields, const std::string& key) {
    const auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  };
  SavedMeanwhile out;
  QStringList named;
  for (const NamedField& field : labels) {
    const std::string before = at(basis, field.key), after = at(now, field.key);
    if (before == after) continue;
    named << form.qtext(field.label);
    // A field the person edited keeps what they typed, which the next save sends.
    if (at(shown, field.key) == before) out.take.emplace(field.key, after);
  }
  out.words = form.qtext(words, Json::object().add("fields", named.join(form.qtext("common.listSeparator")).toStdString()));
  return out;
}

}  // namespace palvo::app

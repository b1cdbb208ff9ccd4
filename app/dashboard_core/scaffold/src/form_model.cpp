#include "palvo/app/scaffold/form_model.h"

#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cctype>

namespace palvo::app {

std::optional<Json> BilingualName::translations() const {
  if (ar.empty()) return std::nullopt;
  Json m = Json::object();
  m.add("ar", ar);
  return m;
}

BilingualName BilingualName::of(const std::string& name, const Json* translations) {
  BilingualName n{name, {}};
  if (translations != nullptr && translations->is_object()) {
    if (const Json* ar = translations->find("ar"); ar && ar->is_string()) n.ar = ar->text();
  }
  return n;
}

std::string BilingualName::shown(const std::string& language) const {
  return language == "ar" && !ar.empty() ? ar : en;
}

// One save in progress: the steps, what has been changed so far, and how to
// report, shared by the callbacks so that it outlives the form if it must.
struct FormModel::Run {
  std::vector<Step> steps;
  Invalidates changed;
  std::function<void()> done;
  std::shared_ptr<RealtimeBus> bus;
  std::function<void(std::exception_ptr)> notify;  // the save's notice, or its failure
  bool went_on = false;  // a step was sent after the form closed

  void invalidate_changed() const {
    if (bus && !changed.empty()) bus->invalidate(changed);
  }
  void report(std::exception_ptr error) const {
    invalidate_changed();
    notify(error);
  }
};

FormModel::FormModel(QObject* parent) : ScreenModel(parent) {}

FormModel::~FormModel() = default;

QVariantMap FormModel::errors() const {
  QVariantMap m;
  for (const auto& [field, key] : errors_) m.insert(QString::fromStdString(field), errorOf(QString::fromStdString(field)));
  return m;
}

QString FormModel::errorOf(const QString& field) const {
  const std::string name = field.toStdString();
  auto it = errors_.find(name);
  if (it == errors_.end()) return QString();
  if (auto words = error_words_.find(name); words != error_words_.end()) return words->second;
  auto values = error_values_.find(name);
  return values == error_values_.end() ? qtext(it->second) : qtext(it->second, values->second);
}

QString FormModel::errorKey(const std::string& field) const {
  auto it = errors_.find(field);
  return it == errors_.end() ? QString() : QString::fromStdString(it->second);
}

void FormModel::mark_edited() {
  // What the user changes after a failed save may touch any step: the next save runs them all.
  resume_.clear();
  if (edited_) return;
  edited_ = true;
  emit editedChanged();
}

void FormModel::clear_edited() {
  if (!edited_) return;
  edited_ = false;
  emit editedChanged();
}

void FormModel::set_error_words(const std::string& field, const QString& words) {
  if (words.isEmpty()) {
    if (error_words_.count(field) != 0) set_error(field, "");
    return;
  }
  auto held = error_words_.find(field);
  if (held != error_words_.end() && held->second == words) return;
  errors_[field] = "\x1fwords";
  error_values_.erase(field);
  error_words_[field] = words;
  emit errorsChanged();
}

void FormModel::set_error(const std::string& field, const std::string& key, const Json& values) {
  error_words_.erase(field);
  auto it = errors_.find(field);
  const bool has_values = values.is_object() && !values.members().empty();
  if (key.empty()) {
    if (it == errors_.end()) return;
    errors_.erase(it);
    error_values_.erase(field);
  } else {
    auto held = error_values_.find(field);
    const bool same_values = has_values ? held != error_values_.end() && held->second == values
                                        : held == error_values_.end();
    if (it != errors_.end() && it->second == key && same_values) return;
    errors_[field] = key;
    if (has_values) error_values_[field] = values;
    else error_values_.erase(field);
  }
  emit errorsChanged();
}

void FormModel::clear_errors() {
  if (errors_.empty()) return;
  errors_.clear();
  error_values_.clear();
  error_words_.clear();
  emit errorsChanged();
}

void FormModel::mark_edited(const std::string& field) {
  mark_edited();
  set_error(field, "");
}

void FormModel::discard() {
  // The steps still to send read the form's values: they go out as entered,
  // and the form is discarded once the save ends.
  if (saving_) {
    discard_pending_ = true;
    return;
  }
  discard_pending_ = false;
  discard_entries();
  clear_errors();
  clear_edited();
  restart_steps();
  forget_copy();
}

bool FormModel::require(const std::string& field, const std::string& value) {
  const bool blank = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  set_error(field, blank ? "common.requiredField" : "");
  return !blank;
}

void FormModel::run_steps(std::vector<Step> steps, std::function<void()> done, WriteNotice notice) {
  if (saving_ || !attached() || steps.empty()) return;
  size_t start = 0;
  if (!resume_.empty()) {
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].name == resume_) start = i;
    }
  }
  auto run = std::make_shared<Run>();
  run->steps = std::move(steps);
  run->done = std::move(done);
  run->bus = container()->read(realtimeBusProvider);
  // The notice is made now: the form may be gone when the save ends.
  run->notify = write_done({}, std::move(notice));
  saving_ = true;
  emit savingChanged();
  begin_write();
  run_from(std::move(run), start);
}

void FormModel::run_from(std::shared_ptr<Run> run, size_t index) {
  if (index >= run->steps.size()) {
    resume_.clear();
    saving_ = false;
    emit savingChanged();
    end_write();
    run->report(nullptr);
    if (run->done) run->done();
    if (discard_pending_) discard();
    return;
  }
  Step& step = run->steps[index];
  Future<Done> call;
  try {
    call = step.run();
  } catch (...) {
    call = Future<Done>::failed(std::current_exception());
  }
  call.on_complete([this, g = guard(), run, index](const Future<Done>& f) {
    Step& s = run->steps[index];
    if (!f.has_error()) {
      run->changed.insert(run->changed.end(), s.invalidates.begin(), s.invalidates.end());
    }
    if (!g.alive()) {
      run_closed(run, index + 1, f.has_error() ? f.error() : nullptr);
      return;
    }
    if (f.has_error()) {
      resume_ = s.name;
      saving_ = false;
      emit savingChanged();
      end_write();
      run->report(f.error());
      if (discard_pending_) discard();
      return;
    }
    run_from(run, index + 1);
  });
}

void FormModel::run_closed(std::shared_ptr<Run> run, size_t index, std::exception_ptr error) {
  const bool finished = index >= run->steps.size();
  if (error || finished || !run->steps[index].outlives_form) {
    // What was written is shown everywhere; a step that needs the form is not sent.
    run->invalidate_changed();
    if (error) {
      run->notify(error);
    } else if (finished && run->went_on) {
      run->notify(nullptr);
    }
    return;
  }
  run->went_on = true;
  Future<Done> call;
  try {
    call = run->steps[index].run();
  } catch (...) {
    call = Future<Done>::failed(std::current_exception());
  }
  call.on_complete([run, index](const Future<Done>& f) {
    if (!f.has_error()) {
      const Step& s = run->steps[index];
      run->changed.insert(run->changed.end(), s.invalidates.begin(), s.invalidates.end());
    }
    run_closed(run, index + 1, f.has_error() ? f.error() : nullptr);
  });
}

}  // namespace palvo::app

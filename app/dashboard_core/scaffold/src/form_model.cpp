#include "palvo/app/scaffold/form_model.h"

#include "palvo/app/scaffold/kept_work.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/session.h"

#include <QMetaMethod>
#include <QMetaProperty>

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
  std::function<void(std::exception_ptr)> failed;
  std::shared_ptr<RealtimeBus> bus;
  std::function<void(std::exception_ptr)> notify;  // the save's notice, or its failure
  std::shared_ptr<WriteKeys> keys;  // the form's, for the steps sent after it closed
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
  // Typed over, the work brought back is the form's own again.
  if (brought_back_ && !bringing_back_) drop_kept_work();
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
  save_keys_->forget();
  // Closed: the work brought back is not brought back once more.
  if (brought_back_) drop_kept_work();
  discard_entries();
  clear_errors();
  clear_edited();
  restart_steps();
  forget_copy();
  forget_unconfirmed_save();
}

bool FormModel::require(const std::string& field, const std::string& value) {
  const bool blank = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  set_error(field, blank ? "common.requiredField" : "");
  return !blank;
}

void FormModel::run_steps(std::vector<Step> steps, std::function<void()> done, WriteNotice notice,
                          std::function<void(std::exception_ptr)> failed) {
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
  run->failed = std::move(failed);
  run->bus = container()->read(realtimeBusProvider);
  // The notice is made now: the form may be gone when the save ends.
  run->notify = write_done({}, std::move(notice));
  run->keys = save_keys_;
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
    WriteScope keys(run->keys);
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
      note_write_failure(f.error());
      run->report(f.error());
      if (discard_pending_) discard();
      else if (run->failed) run->failed(f.error());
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
    WriteScope keys(run->keys);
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

// ---- Typed work kept through a sign-out the service forced ------------------------------------

QVariantMap FormModel::own_values() const {
  QVariantMap out;
  const QMetaObject* meta = metaObject();
  for (int i = FormModel::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (!p.isReadable() || !p.isWritable() || names_a_secret(p.name())) continue;
    const QVariant value = p.read(this);
    switch (value.metaType().id()) {
      case QMetaType::QString:
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Double:
      case QMetaType::QStringList:
      case QMetaType::QVariantList:
      case QMetaType::QVariantMap:
        out.insert(QString::fromLatin1(p.name()), value);
        break;
      default:
        break;
    }
  }
  return out;
}

void FormModel::base_attached(Container& c) {
  // The form as it opens (and as its reads fill it) until something is typed.
  const QMetaObject* meta = metaObject();
  const QMetaMethod changed = staticMetaObject.method(staticMetaObject.indexOfSlot("own_property_changed()"));
  for (int i = FormModel::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (p.hasNotifySignal()) connect(this, p.notifySignal(), this, changed, Qt::UniqueConnection);
  }
  opened_ = own_values();
  keep(c.listen(
      currentSessionUserIdProvider,
      [this, &c](const std::optional<std::string>& user) {
        if (user) {
          user_ = *user;
          auto kept = c.read(keptWorkProvider);
          kept->keep_only(*user);
          work_kept_ = kept->holds(*user, metaObject()->className());
          own_property_changed();
          return;
        }
        if (c.notifier(sessionProvider).last_sign_out_reason() == SignOutReason::unauthorized) keep_typed_work();
        user_.clear();
      },
      true));
}

void FormModel::own_property_changed() {
  if (bringing_back_) return;
  if (!edited_) opened_ = own_values();
  // Looked at once the form's own opening has run its course (a dialog
  // starts afresh, then sets what it was opened with).
  if (work_kept_ && !bring_back_queued_) {
    bring_back_queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          bring_back_queued_ = false;
          bring_back_kept_work();
        },
        Qt::QueuedConnection);
  }
}

void FormModel::keep_typed_work() {
  if (!edited_ || user_.empty() || !attached()) return;
  const QVariantMap now = own_values();
  QVariantMap typed;
  for (auto it = now.begin(); it != now.end(); ++it) {
    if (opened_.value(it.key()) != it.value()) typed.insert(it.key(), it.value());
  }
  if (typed.isEmpty()) return;
  container()->read(keptWorkProvider)->keep({user_, metaObject()->className(), opened_, typed});
}

void FormModel::drop_kept_work() {
  brought_back_ = false;
  work_kept_ = false;
  if (attached() && !user_.empty()) container()->read(keptWorkProvider)->drop(user_, metaObject()->className());
}

void FormModel::bring_back_kept_work() {
  if (!work_kept_ || user_.empty() || !attached()) return;
  // Only into the form as it opened: nothing typed over it yet.
  const KeptWork::Entry* entry = container()->read(keptWorkProvider)->find(user_, metaObject()->className(), own_values());
  if (entry == nullptr) return;
  const QVariantMap typed = entry->typed;
  bringing_back_ = true;
  // In the order the form declares its values, as a person would have typed them.
  const QMetaObject* meta = metaObject();
  for (int i = FormModel::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    const QString name = QString::fromLatin1(p.name());
    if (typed.contains(name)) p.write(this, typed.value(name));
  }
  mark_edited();
  bringing_back_ = false;
  if (!brought_back_) notify(NoticeKind::Info, qtext("forms.keptWorkBack"));
  brought_back_ = true;
}

}  // namespace palvo::app

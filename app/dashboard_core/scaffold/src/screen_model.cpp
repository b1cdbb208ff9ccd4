#include "palvo/app/scaffold/screen_model.h"

#include "palvo/app/scaffold/changing_notices.h"
#include "palvo/app/scaffold/export_run.h"
#include "palvo/app/scaffold/saved_elsewhere.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"

#include <QPointer>

namespace palvo::app {

namespace {
std::shared_ptr<Words> words_of(Container* c) {
  if (c == nullptr) return nullptr;
  try {
    return c->read(wordsProvider);
  } catch (const std::exception&) {
    return nullptr;
  }
}
}  // namespace

ScreenModel::ScreenModel(QObject* parent) : ViewModel(parent) {}

ScreenModel::~ScreenModel() {
  for (auto& s : scoped_) s.cancel();
}

void ScreenModel::setOrgId(const QString& id) {
  org_pinned_ = true;
  if (id.toStdString() == org_) return;
  org_ = id.toStdString();
  scope_moved(true);
}

void ScreenModel::setBranchId(const QString& id) {
  branch_pinned_ = true;
  if (id.toStdString() == branch_) return;
  branch_ = id.toStdString();
  scope_moved(false);
}

void ScreenModel::move_to_branch(const std::string& next) {
  if (branch_pinned_ || next == branch_) return;
  branch_ = next;
  scope_moved(false);
}

void ScreenModel::scope_moved(bool organisation) {
  content_shown_ = false;
  shown_reads_.clear();
  emit scopeChanged();
  if (attached()) scope_changed(organisation);
  if (attached()) refresh_reads();
}

bool ScreenModel::can(std::string_view capability) const {
  return authz_ && authz_->can(std::string(capability));
}

bool ScreenModel::can_any(const std::vector<std::string>& capabilities) const {
  return authz_ && authz_->can_any(capabilities);
}

void ScreenModel::onAttached(Container& c) {
  attaching_ = true;
  keep(c.listen(
      authzProvider,
      [this](const Authz& a) {
        authz_ = a;
        emit permissionsChanged();
      },
      true));
  follow_scope(c);
  // The language follows the translator: shown names and texts are made again.
  keep(c.listen(
      wordsProvider,
      [this, &c](const std::shared_ptr<Words>& w) {
        const std::string lang = w ? w->language() : std::string("en");
        if (lang == language_) return;
        // Made again once the language has reached every provider: the
        // formats (money, dates) follow it too, and are rebuilt after this.
        c.after_changes([self = QPointer<ScreenModel>(this), lang] {
          if (!self || lang == self->language_) return;
          self->language_ = lang;
          self->content_shown_ = false;
          self->shown_reads_.clear();
          emit self->languageChanged();
          self->refresh_reads();
        });
      },
      false));
  if (auto w = words_of(&c)) language_ = w->language();
  emit languageChanged();
  base_attached(c);
  attached_once(c);
  attaching_ = false;
  refresh_reads();
}

void ScreenModel::follow_scope(Container& c) {
  if (!org_pinned_) {
    keep(c.listen(
        orgIdProvider,
        [this](const std::optional<std::string>& org) {
          if (org_pinned_ || org.value_or("") == org_) return;
          org_ = org.value_or("");
          scope_moved(true);
        },
        false));
    try {
      org_ = c.read(orgIdProvider).value_or("");
    } catch (const std::exception&) {
      org_.clear();
    }
  }
  if (!branch_pinned_) {
    keep(c.listen(
        scopeProvider,
        [this](const ScopeState& s) {
          if (branch_pinned_ || s.branch_id.value_or("") == branch_) return;
          if (!branch_may_change(s.branch_id.value_or(""))) return;
          branch_ = s.branch_id.value_or("");
          scope_moved(false);
        },
        false));
    try {
      branch_ = c.read(scopeProvider).branch_id.value_or("");
    } catch (const std::exception&) {
      branch_.clear();
    }
  }
  emit scopeChanged();
}

void ScreenModel::drop_reads() {
  // Moved out first: cancelling may run code that watches again.
  auto old = std::move(scoped_);
  scoped_.clear();
  for (auto& s : old) s.cancel();
  reads_.clear();
}

void ScreenModel::refresh_reads() {
  // While attaching, the reads are made once when the attach ends.
  if (!attached() || attaching_) return;
  // Asked again while the reads are being made (a first answer made the
  // screen drop a filter its data does not have): the reads just made are
  // for what the screen held before, so they are made once more when this
  // pass ends. A few passes at most, so a screen that asks on every pass
  // cannot keep the loop going.
  if (reloading_) {
    reload_again_ = true;
    return;
  }
  reloading_ = true;
  for (int pass = 0; pass < 4; ++pass) {
    reload_again_ = false;
    drop_reads();
    reload();
    if (!reload_again_) break;
  }
  reload_again_ = false;
  // Still counted as making the reads: what the builds tell is held with the rest.
  run_held_builds();
  reloading_ = false;
  emit_held_signals();
  update_status();
}

void ScreenModel::run_held_builds() {
  // Moved out first: a build may follow another read, which can answer (and
  // ask for a build) at once. A few passes at most; what is asked after
  // them is built at once.
  for (int pass = 0; pass < 4 && !held_builds_.empty(); ++pass) {
    auto held = std::move(held_builds_);
    held_builds_.clear();
    for (const auto& [key, build] : held) build();
  }
  auto late = std::move(held_builds_);
  held_builds_.clear();
  for (const auto& [key, build] : late) build();
}

void ScreenModel::emit_held_signals() {
  // Moved out first: a slot may make the reads again, which holds its own.
  const std::vector<QMetaMethod> held = std::move(held_signals_);
  held_signals_.clear();
  for (const QMetaMethod& signal : held) signal.invoke(this, Qt::DirectConnection);
}

void ScreenModel::subject_changed() {
  content_shown_ = false;
  shown_reads_.clear();
  refresh_reads();
}

void ScreenModel::note_read(size_t slot, bool has_value, std::exception_ptr error, bool loading) {
  if (slot >= reads_.size()) return;
  const void* read = reads_[slot].read;
  reads_[slot].has_value = has_value;
  reads_[slot].loading = loading;
  reads_[slot].error = std::move(error);
  if (has_value) {
    content_shown_ = true;
    if (std::find(shown_reads_.begin(), shown_reads_.end(), read) == shown_reads_.end()) shown_reads_.push_back(read);
  }
  if (!reloading_) update_status();
}

void ScreenModel::retry_failed_reads() {
  std::vector<std::function<void()>> again;
  for (const auto& r : reads_) {
    if (r.error && !r.loading && r.again) again.push_back(r.again);
  }
  // Collected first: a read made again may tell its new state at once.
  for (auto& a : again) a();
}

void ScreenModel::update_status() {
  for (const auto& r : reads_) {
    // A read that never showed anything for this scope failed (a retry still
    // counts as loading); a later query of one that did keeps what it showed.
    const bool shown = std::find(shown_reads_.begin(), shown_reads_.end(), r.read) != shown_reads_.end();
    if (r.error && !r.loading && !r.has_value && !shown) {
      setError(error_text(r.error));
      const bool refused = is_refused_by_right(r.error);
      set_read_refused(refused, !refused);
      return;
    }
  }
  set_read_refused(false);
  // Within one scope, what was shown stays while another query loads or fails.
  if (content_shown_) {
    setReady();
    return;
  }
  for (const auto& r : reads_) {
    if (!r.has_value) {
      setLoading();
      return;
    }
  }
  setReady();
}

void ScreenModel::set_read_refused(bool refused, bool failed) {
  if (refused == read_refused_ && failed == read_failed_) return;
  read_refused_ = refused;
  read_failed_ = failed;
  emit readRefusedChanged();
}

api::DashboardApi& ScreenModel::api() const {
  return *container()->read(apiProvider);
}

std::shared_ptr<api::DashboardApi> ScreenModel::api_ptr() const {
  return container()->read(apiProvider);
}

std::string ScreenModel::text(const std::string& key, const Json& args) const {
  // A missing key shows itself, so a gap in the tables is visible (and the
  // texts check refuses it before it ships).
  if (auto w = words_of(container())) return w->text(key, key, args);
  return fill_placeholders(key, args);
}

std::string ScreenModel::code_text(const std::string& prefix, const std::string& code) const {
  if (auto w = words_of(container())) return palvo::app::code_text(*w, prefix, code);
  return code;
}

FailureText ScreenModel::failure_text() const {
  if (failure_text_of_ != nullptr && container() != nullptr) return failure_text_of_(*container());
  return failure_words_ ? failure_words_ : &error_message;
}

QString ScreenModel::error_text(const std::exception_ptr& error) const {
  const FailureText failure = failure_text();
  const auto words_for = [&](const Words& w) { return failure(error, w); };
  if (auto w = words_of(container())) return QString::fromStdString(words_for(*w));
  return QString::fromStdString(words_for(BuiltInWords()));
}

void ScreenModel::notify(NoticeKind kind, const QString& text) {
  if (auto sink = notice_sink_for(this, container())) sink->notice(kind, text);
}

void ScreenModel::notify_success(const std::string& key, const Json& args) {
  notify(NoticeKind::Success, qtext(key, args));
}

void ScreenModel::notify_error(const std::exception_ptr& error) {
  notify(NoticeKind::Error, error_text(error));
}

ExportEnd ScreenModel::export_end(std::function<void()> after) {
  ExportEnd end;
  end.alive = [g = guard()] { return g.alive(); };
  end.broke = [this](const std::exception_ptr& error) { notify_error(error); };
  end.say = [this](NoticeKind kind, const QString& text) { notify(kind, text); };
  end.after = std::move(after);
  return end;
}

ExportEnd ScreenModel::busy_export_end(const Translator& t, std::function<void()> after) {
  const std::shared_ptr<ChangingNotices> notices = changing_notices_for(this, container());
  const int toast = notices ? notices->begin(QString::fromStdString(t("excel.generating"))) : -1;
  ExportEnd end;
  // No `alive`: the busy notice outlives the screen and must still settle.
  end.before = [g = guard(), after = std::move(after)] {
    if (g.alive() && after) after();
  };
  end.say = [notices, toast](NoticeKind kind, const QString& text) {
    if (notices) notices->settle(toast, kind, text);
  };
  end.broke = [say = end.say, t](const std::exception_ptr& error) {
    ExportOutcome failed;
    failed.kind = ExportOutcome::Kind::Failed;
    failed.error = error;
    say(NoticeKind::Error, QString::fromStdString(failed.message(t).value_or("")));
  };
  end.cancelled = [notices, toast] {
    if (notices) notices->withdraw(toast);
  };
  return end;
}

void ScreenModel::notify_export_failure(const std::exception_ptr& error, const Translator& t) {
  if (const auto too_large = export_too_large_text(error, t)) {
    notify(NoticeKind::Error, *too_large);
  } else {
    notify_error(error);
  }
}

void ScreenModel::invalidate(const Invalidates& prefixes) const {
  if (prefixes.empty() || !container()) return;
  container()->read(realtimeBusProvider)->invalidate(prefixes);
}

std::function<void(std::exception_ptr)> ScreenModel::write_done(Invalidates invalidates, WriteNotice notice) const {
  // Everything the outcome needs is taken now: the screen may be gone when it comes.
  std::shared_ptr<RealtimeBus> bus = container() ? container()->read(realtimeBusProvider) : nullptr;
  std::shared_ptr<NoticeSink> sink = notice_sink_for(this, container());
  std::shared_ptr<Words> words = words_of(container());
  const FailureText failure_words = failure_text();
  return [bus, sink, words, failure_words, invalidates = std::move(invalidates),
          notice = std::move(notice)](std::exception_ptr error) {
    if (!error && bus && !invalidates.empty()) bus->invalidate(invalidates);
    if (!sink) return;
    if (error) {
      // A save held back for a copy saved elsewhere is the form's own to say.
      if (!notice.report_failure || saved_elsewhere(error)) return;
      sink->notice(NoticeKind::Error,
                   QString::fromStdString(words ? failure_words(error, *words) : failure_words(error, BuiltInWords())));
    } else if (!notice.key.empty()) {
      sink->notice(NoticeKind::Success, QString::fromStdString(words ? words->text(notice.key, notice.key, notice.args)
                                                                     : fill_placeholders(notice.key, notice.args)));
    }
  };
}

void ScreenModel::WriteTurns::take(const std::string& record, std::function<void()> send) {
  auto& queue = queues_[record];
  queue.push_back(std::move(send));
  if (queue.size() > 1) return;  // its turn comes when the one before it finished
  auto first = queue.front();  // a copy: an answer that comes at once ends the queue's entry
  first();
}

void ScreenModel::WriteTurns::finished(const std::string& record) {
  auto it = queues_.find(record);
  if (it == queues_.end()) return;
  it->second.pop_front();
  if (it->second.empty()) {
    queues_.erase(it);
    return;
  }
  auto next = it->second.front();
  next();
}

void ScreenModel::begin_write() {
  // Saved again: what the last one left unconfirmed is this save's to tell.
  set_save_unconfirmed(QString());
  if (++writes_in_flight_ == 1) emit busyChanged();
}

void ScreenModel::note_write_failure(const std::exception_ptr& error) {
  if (is_unconfirmed_write(error)) set_save_unconfirmed(error_text(error));
}

void ScreenModel::forget_unconfirmed_save() { set_save_unconfirmed(QString()); }

void ScreenModel::set_save_unconfirmed(const QString& words) {
  if (words == save_unconfirmed_) return;
  save_unconfirmed_ = words;
  emit saveUnconfirmedChanged();
}

void ScreenModel::end_write() {
  if (writes_in_flight_ > 0 && --writes_in_flight_ == 0) emit busyChanged();
}

}  // namespace palvo::app

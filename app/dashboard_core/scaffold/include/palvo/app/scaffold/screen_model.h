#pragma once
// The base of a screen's view-model: what every screen of every area needs.
//
// - Scope: the organisation and branch in scope follow the shell's scope (a
//   test, or a dialog opened for one record, may pin them instead).
// - Language: the translator's; a change re-runs reload() so shown names follow.
// - Permissions: can(capability); permissionsChanged when they change.
// - Reads: watch() follows a provider for the screen; the screen's status
//   (loading, ready, error with its text) is derived from its watched reads, so
//   subclasses never set it by hand. Watched reads are dropped and made again
//   by reload() whenever the scope or the language changes.
// - Writes: write() is the one routine every write goes through. It runs the
//   request, invalidates the path prefixes the write changed (even when the
//   screen has closed meanwhile), reports the outcome to the notice sink (the
//   window's toasts), and only then, if the screen is still shown, runs the
//   screen's own continuation. `busy` is true while a write is in flight.
//   Every write request it makes carries a request key (write_keys.h), so a
//   write whose answer never came can be sent again without being done twice.
// - Texts: text() reads the area's tables (no inline fallbacks).

#include "palvo/api/dashboard_api.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/write_keys.h"

#include <QMetaMethod>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace palvo::app {

class RealtimeBus;
class Words;
struct ExportEnd;
class Translator;

// What a successful write reports; `key` empty means nothing is reported.
struct WriteNotice {
  std::string key = "common.savedChanges";
  Json args = Json::object();
  // False: a failure is the screen's own to report (its `failed` runs only
  // while it is shown), e.g. one that offers an action on its toast.
  bool report_failure = true;
  static WriteNotice none() { return WriteNotice{std::string(), Json::object()}; }
};

// The words of a failure, as a screen shows it (see use_failure_words_of()).
using FailureText = std::function<std::string(const std::exception_ptr& error, const Words& words)>;

// The path prefixes a write changed; every read whose path starts with one reads again.
using Invalidates = std::vector<std::string>;

class ScreenModel : public ViewModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ScreenModel)
  QML_UNCREATABLE("a base of the screens' view-models")
  Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY scopeChanged)
  Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY scopeChanged)
  Q_PROPERTY(QString language READ language NOTIFY languageChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // The screen's failing read was refused for lack of a right (403): what it
  // would show is not this person's to see, so no figure stands in its place.
  Q_PROPERTY(bool readRefused READ readRefused NOTIFY readRefusedChanged)
  // The screen's read failed otherwise, with nothing to show: no figure
  // stands in its place either (a 0 made of nothing read is no figure).
  Q_PROPERTY(bool readFailed READ readFailed NOTIFY readRefusedChanged)
  // The words of the screen's last save whose answer never came (it may have
  // been carried out), until it saves again or its dialog closes; empty else.
  // The kit's dialog shows them in itself.
  Q_PROPERTY(QString saveUnconfirmed READ saveUnconfirmed NOTIFY saveUnconfirmedChanged)

 public:
  explicit ScreenModel(QObject* parent = nullptr);
  ~ScreenModel() override;

  QString orgId() const { return QString::fromStdString(org_); }
  QString branchId() const { return QString::fromStdString(branch_); }
  // Pins the organisation (or branch): the screen no longer follows the scope's.
  void setOrgId(const QString& id);
  void setBranchId(const QString& id);
  QString language() const { return QString::fromStdString(language_); }
  bool rightToLeft() const { return language_ == "ar"; }
  bool busy() const { return writes_in_flight_ > 0; }
  bool readRefused() const { return read_refused_; }
  bool readFailed() const { return read_failed_; }
  QString saveUnconfirmed() const { return save_unconfirmed_; }
  // The screen's dialog closed: what it said of its last save goes with it.
  void forget_unconfirmed_save();

  const std::string& org() const { return org_; }
  const std::string& branch() const { return branch_; }
  const std::string& lang() const { return language_; }
  bool can(std::string_view capability) const;
  bool can_any(const std::vector<std::string>& capabilities) const;
  // The signed-in user's capabilities; none before they are known.
  const Authz* authz() const { return authz_ ? &*authz_ : nullptr; }

  // The area's text for a key in the current language, placeholders filled.
  std::string text(const std::string& key, const Json& args = Json::object()) const;
  QString qtext(const std::string& key, const Json& args = Json::object()) const {
    return QString::fromStdString(text(key, args));
  }
  // The words of a code the service sends: its translation under `prefix`, or
  // the code itself when the tables have none (see code_text() of the words).
  std::string code_text(const std::string& prefix, const std::string& code) const;
  QString qcode_text(const std::string& prefix, const std::string& code) const {
    return QString::fromStdString(code_text(prefix, code));
  }
  // The user's message for a failure (the service's words where it gave a code).
  QString error_text(const std::exception_ptr& error) const;
  // An export run's one notice: "excel.generating" shown now, which turns
  // into the outcome (taken back when the save dialog closes without saving),
  // also when the screen has gone meanwhile. `after` ends the screen's busy
  // state while it is shown.
  ExportEnd busy_export_end(const Translator& t, std::function<void()> after = {});

 signals:
  void scopeChanged();
  void languageChanged();
  void permissionsChanged();
  void busyChanged();
  void readRefusedChanged();
  void saveUnconfirmedChanged();

 protected:
  void onAttached(Container& container) final;
  // Attached, or the scope or language changed: make the screen's reads again
  // (with watch()). The reads of the previous scope are gone already.
  virtual void reload() {}
  // Called once, when attached, before the first reload().
  virtual void attached_once(Container& container) { (void)container; }
  // The bases' own part of attached_once(), before it (FormModel's).
  virtual void base_attached(Container& container) { (void)container; }
  // The organisation (or else the branch) changed, before the reads are made again.
  virtual void scope_changed(bool organisation) { (void)organisation; }
  // The shell's branch is about to become `next`: false keeps the screen on
  // its branch (a screen with unsaved edits asks first, then calls
  // move_to_branch() or puts the shell's branch back).
  virtual bool branch_may_change(const std::string& next) {
    (void)next;
    return true;
  }
  // Moves a screen that follows the scope to `next` (after it held on).
  void move_to_branch(const std::string& next);

  // The words of a failure, for an area whose failures read in its own words
  // (its own codes and statuses): used by error_text(), by notify_error() and
  // by the outcome of every write made afterwards. A plain function, so that a
  // write's outcome can still use it when the screen is gone.
  using FailureWords = std::string (*)(const std::exception_ptr& error, const Words& words);
  void use_failure_words(FailureWords words) { failure_words_ = words; }
  // As use_failure_words(), for an area whose words need more of the
  // container than its translator (the business zone's date formats): `make`
  // runs when a write starts (and for error_text()), so the outcome holds
  // what it needs by value when the screen is gone.
  using FailureTextOf = FailureText (*)(Container& container);
  void use_failure_words_of(FailureTextOf make) { failure_text_of_ = make; }

  api::DashboardApi& api() const;
  std::shared_ptr<api::DashboardApi> api_ptr() const;

  // Follows a provider for the screen until the next reload(). The screen's
  // status is derived from every watched read: an error (with its text) when
  // one failed with nothing to show, loading while one has no value yet, else
  // ready. Once a read has shown something for the scope in force, a later
  // query of the same read keeps it shown (ready) while it loads or fails; a
  // read that never showed anything fails the screen even beside others that
  // did (an empty table over a failed read would read as no records). `on_value` gets every
  // value the read takes.
  // `key` is the family's key: a text, or the family's key type.
  template <typename P, typename K>
  void watch(const P& provider, const K& key, std::function<void(const typename P::Value&)> on_value) {
    const size_t slot = reads_.size();
    ReadState state;
    state.read = &provider;
    state.again = read_again(provider, key);
    reads_.push_back(std::move(state));
    scoped_.push_back(container()->listen(
        provider, key,
        [this, slot, on_value = std::move(on_value)](const typename P::Value& v) {
          note_read(slot, v.has_value(), v.has_error() ? v.error : nullptr, v.is_loading());
          if (on_value) on_value(v);
        },
        true));
  }
  // Follows a provider without counting it in the status (a secondary read).
  template <typename P, typename K>
  void follow(const P& provider, const K& key, std::function<void(const typename P::Value&)> on_value) {
    scoped_.push_back(container()->listen(provider, key, std::move(on_value), true));
  }
  // Emits `changed` (one of this screen's signals without arguments) now; while
  // the reads are being made (each read with a value at hand tells it at
  // once, so a page over warm reads would otherwise be told once per read and
  // rebuild its lists each time), once when they are all made.
  template <typename Screen>
  void emit_once_read(void (Screen::*changed)()) {
    static_assert(std::is_base_of_v<ScreenModel, Screen>);
    const QMetaMethod signal = QMetaMethod::fromSignal(changed);
    if (!reloading_ && !attaching_) {
      signal.invoke(this, Qt::DirectConnection);
      return;
    }
    if (std::find(held_signals_.begin(), held_signals_.end(), signal) == held_signals_.end())
      held_signals_.push_back(signal);
  }
  // Builds what the screen shows from its reads (`build`, one of its own
  // functions) now; while the reads are being made (each read with a value at
  // hand answers at once, and a screen built from several would be built once
  // per read, its lists remade each time), once when they are all made,
  // before the signals held meanwhile are emitted.
  template <typename Screen>
  void build_after_reads(void (Screen::*build)()) {
    static_assert(std::is_base_of_v<ScreenModel, Screen>);
    if (!reloading_ && !attaching_) {
      (static_cast<Screen*>(this)->*build)();
      return;
    }
    std::string key(sizeof build, '\0');
    std::memcpy(key.data(), &build, sizeof build);
    for (const auto& held : held_builds_) {
      if (held.first == key) return;
    }
    held_builds_.emplace_back(std::move(key), [this, build] { (static_cast<Screen*>(this)->*build)(); });
  }
  // A function that reads `provider` at `key` again (a text or the family's key type).
  template <typename P, typename K>
  std::function<void()> read_again(const P& provider, const K& key) const {
    std::string key_text;
    if constexpr (std::is_convertible_v<K, std::string>) key_text = key;
    else key_text = key.key_text();
    return [c = container(), p = &provider, key_text] { c->invalidate(*p, key_text); };
  }
  // Reads again every watched read that failed (a retry also of the reads
  // beside the one a page's retry names, which would else fail the screen on).
  void retry_failed_reads();
  // Drops the reads made since the last reload() (a subclass whose query
  // changed without a scope change calls reload() itself, which does this).
  void drop_reads();
  // Makes the reads again: drop_reads() then reload(). Safe to call before attach.
  void refresh_reads();
  // The screen now shows another subject (another customer in a sheet that is
  // kept): what it showed was the previous one's, so it no longer stands in
  // while the new one loads or fails. Makes the reads again.
  void subject_changed();

  // Reports to the sink directly.
  void notify(NoticeKind kind, const QString& text);
  void notify_success(const std::string& key = "common.savedChanges", const Json& args = Json::object());
  void notify_error(const std::exception_ptr& error);
  // The end of an export run told as this screen tells its notices (see
  // export_run.h): nothing once the screen is gone, a broken run in its own
  // failure words; `after` ends its busy state.
  ExportEnd export_end(std::function<void()> after = {});
  // A failed read for an export: a run refused for its size in the
  // exporter's words, any other failure as notify_error() tells it.
  void notify_export_failure(const std::exception_ptr& error, const Translator& t);

  // The write routine (see the header). `then` runs only while the screen is
  // shown; `failed` too. Nothing is invalidated after a failure.
  template <typename T>
  void write(Future<T> call, Invalidates invalidates, std::function<void(const T&)> then = {},
             WriteNotice notice = WriteNotice(), std::function<void(std::exception_ptr)> failed = {}) {
    auto done = write_done(std::move(invalidates), std::move(notice));
    begin_write();
    call.on_complete([this, g = guard(), done, then = std::move(then), failed = std::move(failed)](const Future<T>& f) {
      done(f.has_error() ? f.error() : nullptr);
      if (!g.alive()) return;
      end_write();
      if (f.has_error()) {
        note_write_failure(f.error());
        if (failed) failed(f.error());
      } else if (then) {
        then(f.get());
      }
    });
  }
  // As write(), for a request made from the facade: a request that throws
  // while being made is a failed write.
  template <typename T>
  void write(const std::function<Future<T>(api::DashboardApi&)>& request, Invalidates invalidates,
             std::function<void(const T&)> then = {}, WriteNotice notice = WriteNotice(),
             std::function<void(std::exception_ptr)> failed = {}) {
    Future<T> call;
    try {
      WriteScope keys(write_keys());
      call = request(api());
    } catch (...) {
      call = Future<T>::failed(std::current_exception());
    }
    write<T>(std::move(call), std::move(invalidates), std::move(then), std::move(notice), std::move(failed));
  }

  // As write(), for one record (`record` names it): writes of different
  // records go out side by side; a record's write made while its previous one
  // is still running waits for it, and is then sent, also when the screen has
  // closed meanwhile (so `request` must hold what it sends, not read the screen).
  template <typename T>
  void write_in_turn(const std::string& record, std::function<Future<T>(api::DashboardApi&)> request,
                     Invalidates invalidates, std::function<void(const T&)> then = {},
                     WriteNotice notice = WriteNotice(), std::function<void(std::exception_ptr)> failed = {}) {
    auto done = write_done(std::move(invalidates), std::move(notice));
    begin_write();
    std::shared_ptr<WriteTurns> turns = turns_;
    turns->take(record, [this, g = guard(), turns, record, api = api_ptr(), keys = write_keys(),
                         request = std::move(request), done, then = std::move(then), failed = std::move(failed)] {
      Future<T> call;
      try {
        WriteScope scope(keys);
        call = request(*api);
      } catch (...) {
        call = Future<T>::failed(std::current_exception());
      }
      call.on_complete([this, g, turns, record, done, then, failed](const Future<T>& f) {
        done(f.has_error() ? f.error() : nullptr);
        if (g.alive()) {
          end_write();
          if (f.has_error()) {
            note_write_failure(f.error());
            if (failed) failed(f.error());
          } else if (then) {
            then(f.get());
          }
        }
        turns->finished(record);
      });
    });
  }

  // The book the keys of this screen's write requests come from; none: the
  // chain's own, where a request is the same as an earlier one with the same
  // body (a form keeps its own, see FormModel).
  virtual std::shared_ptr<WriteKeys> write_keys() const { return nullptr; }

  // What a write does once its request finished, whether or not the screen is
  // still shown: invalidate on success, then report. Captures no screen.
  std::function<void(std::exception_ptr)> write_done(Invalidates invalidates, WriteNotice notice) const;
  void invalidate(const Invalidates& prefixes) const;
  // A write starts (what was said of the last unconfirmed save goes), or
  // has ended.
  void begin_write();
  void end_write();
  // A write of the screen failed while it is shown: one whose answer never
  // came is said in the screen's saveUnconfirmed.
  void note_write_failure(const std::exception_ptr& error);

 private:
  struct ReadState {
    bool has_value = false;
    bool loading = true;
    std::exception_ptr error;
    const void* read = nullptr;  // the provider (family) followed: one read whatever its query
    std::function<void()> again;  // reads it again
  };
  // The writes of write_in_turn() by record: the first of each record's queue
  // is running, the others wait for it. Shared with the writes themselves, so
  // that a waiting write still goes out after the screen closed.
  class WriteTurns {
   public:
    void take(const std::string& record, std::function<void()> send);
    void finished(const std::string& record);

   private:
    std::map<std::string, std::deque<std::function<void()>>> queues_;
  };

  void note_read(size_t slot, bool has_value, std::exception_ptr error, bool loading);
  void set_read_refused(bool refused, bool failed = false);
  bool read_refused_ = false;
  bool read_failed_ = false;
  QString save_unconfirmed_;
  void set_save_unconfirmed(const QString& words);
  void update_status();
  void follow_scope(Container& c);
  void scope_moved(bool organisation);

  std::string org_, branch_, language_ = "en";
  bool org_pinned_ = false, branch_pinned_ = false;
  std::optional<Authz> authz_;
  std::vector<ReadState> reads_;
  std::vector<Subscription> scoped_;
  bool content_shown_ = false;
  // The reads (providers) that have shown a value for the scope in force: a
  // later query of one of them keeps what it showed when it fails; a read
  // that never showed anything says that it failed.
  std::vector<const void*> shown_reads_;
  int writes_in_flight_ = 0;
  FailureWords failure_words_ = nullptr;
  FailureTextOf failure_text_of_ = nullptr;
  // The failure words in force: the area's, made now from the container, or the plain ones.
  FailureText failure_text() const;
  bool reloading_ = false;
  bool reload_again_ = false;
  // True while onAttached() runs: the reads are made once, at its end, with the
  // scope and language in force (not on the permissions it is first told).
  bool attaching_ = false;
  // What emit_once_read() held back while the reads were being made.
  std::vector<QMetaMethod> held_signals_;
  void emit_held_signals();
  // What build_after_reads() held back, keyed by the function's bytes.
  std::vector<std::pair<std::string, std::function<void()>>> held_builds_;
  void run_held_builds();
  std::shared_ptr<WriteTurns> turns_ = std::make_shared<WriteTurns>();
};

}  // namespace palvo::app

/*
 * Lists an organisation's API credentials, lets platform staff issue, rotate and revoke them, and
 * passes each returned password on inside an encrypted archive. Both rotate() and
 * CredentialDialogModel::send() give the service's answer to hand_over(), which puts it into the
 * HandoffBox of the signed-in user. The box tells its listeners, and HandoffDialogModel::take()
 * then makes a passphrase, builds the archive and offers it for saving. The pending record is
 * shared by the box and the dialog, so the password lives until both let go of it, which close()
 * brings about. Secure random bytes are a precondition throughout: without them no credential is
 * created or rotated.
 */
#include "integrations/credentials_models.h"
#include "shared/settings_text.h"

#include "integrations/handoff.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <algorithm>

namespace palvo::app::settings {

namespace {

constexpr size_t kCredentialsPageSize = 10;
// One key for the realtime epoch, the writes and retry(). They have to agree, or a change would
// not lead to a new read of the list.
const char* kPath = "/integrations/credentials";
// The value as the wire text; a missing key, a null or a non-string all give "", which rebuild()
// reads as never used.
std::string stamp_of(const Json& record, const char* key) {
  const Json* v = record.find(key);
  return v && v->is_string() ? v->text() : std::string();
}

// Draws one byte and throws it away, since the failure only shows itself as an exception on use.
bool secure_random_available() {
  try {
    (void)secure_random_bytes(1);
    return true;
  } catch (const InsecureRandomError&) {
    return false;
  }
}

}  // namespace

FutureProvider<std::vector<api::CredentialSummary>> integrationCredentialsProvider(
    "integrationCredentialsProvider", [](Ref& ref) {
      web_cache(ref);
      // A new epoch for this path runs the provider again, so the list is read afresh.
      ref.watch(realtimeEpochProvider, std::string(kPath));
      return ref.read(apiProvider)->integrations().list_credentials();
    });

// Runs when the last holder lets go. The box and the hand-off dialog may both hold the record, so
// dropping it from the box alone does not wipe it yet.
PendingHandoff::~PendingHandoff() { wipe(credential.secret); }

// A newer password replaces one still waiting; there is no queue. pending_ is set before
// changed(), because the listeners read pending() from inside their callback.
void HandoffBox::offer(api::CredentialWithSecret credential, bool rotated) {
  auto p = std::make_shared<PendingHandoff>();
  p->credential = std::move(credential);
  p->rotated = rotated;
  pending_ = std::move(p);
  changed();
}

void HandoffBox::drop() {
  pending_.reset();
  changed();
}

// Tokens count up from 1 and are not reused, so a stale token, or the dialog's initial -1, matches
// no other listener.
int HandoffBox::listen(std::function<void()> on_change) {
  listeners_.emplace_back(++next_, std::move(on_change));
  return next_;
}

void HandoffBox::unlisten(int token) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [token](const auto& l) { return l.first == token; }),
                   listeners_.end());
}

void HandoffBox::changed() {
  // The loop runs over a copy, so a callback may call listen() or unlisten() without invalidating
  // the iteration.
  const auto copy = listeners_;
  for (const auto& l : copy) l.second();
}

Provider<std::shared_ptr<HandoffBox>> handoffBoxProvider("handoffBoxProvider", [](Ref& ref) {
  // Another user id makes a new, empty box. Listeners stay behind on the old one, so
  // HandoffDialogModel::reload() has to compare boxes and register again.
  ref.watch(currentSessionUserIdProvider);
  return std::make_shared<HandoffBox>();
});

namespace {
// Hands a returned password to the application's controller whether or not the page is still shown.
void hand_over(Container* container, Future<api::CredentialWithSecret> call, bool rotated) {
  // The box is fetched when the call starts, not when it completes. If the user changes in
  // between, the password still goes to the box of the user who asked for it.
  std::shared_ptr<HandoffBox> box = container->read(handoffBoxProvider);
  call.on_complete([box, rotated](const Future<api::CredentialWithSecret>& f) {
    if (!f.has_error()) box->offer(f.get(), rotated);
  });
}
}  // namespace

// ---- The page --------------------------------------------------------------------------------

IntegrationsPageModel::IntegrationsPageModel(QObject* parent)
    : EditListScreenModel("/settings/integrations", "", {}, {"id", "name", "username", "branch", "lastUsed", "used", "active", "statusText"}, "id",
                      parent) {
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // reload() stops early while reading is not permitted, so the list is read once the permission
    // arrives. With the list already loaded, a permission change causes no second read.
    if (!loaded_ && mayRead()) refresh_reads();
    sync_edit();
  });
  connect(this, &ScreenModel::scopeChanged, this, [this] { sync_edit(); });
}

void IntegrationsPageModel::sync_edit() {
  // The address opens the dialog only for platform staff with an organisation in scope;
  // for anyone else "edit=new" opens nothing and stays in the address.
  const bool next = !org().empty() && canManage() && edit_param() == "new";
  if (next == issuing_) return;
  issuing_ = next;
  emit issuingChanged();
}

void IntegrationsPageModel::issue() {
  if (canManage()) set_edit("new");
}

void IntegrationsPageModel::warmBranches() {
  if (attached() && canManage()) dash_warm(*container(), branchesProvider);
}

bool IntegrationsPageModel::canManage() const {
  if (!attached()) return false;
  const auto& s = container()->read(sessionProvider);
  return s.value && *s.value && (*s.value)->is_platform();
}

// Counts over the whole list, not the search hits, so the counters stay put while the user types.
int IntegrationsPageModel::activeCount() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& c) { return !c.revoked_at; }));
}

void IntegrationsPageModel::reload() {
  // Emptied and shown empty before the early return, so rows of the previous scope do not linger
  // when the new one has no organisation or no permission.
  list_.clear();
  loaded_ = false;
  rebuild();
  if (!mayRead() || org().empty()) return;
  watch(integrationCredentialsProvider, org(), [this](const AsyncValue<std::vector<api::CredentialSummary>>& v) {
    // Old data carried by a loading value is passed over; the rows change only when a settled
    // value arrives. A failed read leaves loaded_ false.
    if (!v.has_value() || v.is_loading()) return;
    list_ = *v.value;
    loaded_ = true;
    rebuild();
  });
}

// Filters list_ by the search text, then cuts out one page. The total passed on is the number of
// hits: with 23 hits and 10 rows a page there are 3 pages, the last with 3 rows. It also runs on
// every query change, without reading from the service.
void IntegrationsPageModel::rebuild() {
  std::optional<DashFormat> format;
  // The format may be unavailable, and then the rows show the raw timestamp instead of failing.
  if (attached()) {
    try {
      format = container()->read(formatProvider);
    } catch (...) {
    }
  }
  const QString needle = search().trimmed().toLower();
  // The last-used column is searched only when the first row has been used.
  const bool dates_searchable = !list_.empty() && list_.front().last_used_at.has_value();
  std::vector<QVariantMap> hits;
  for (const auto& c : list_) {
    const Json record = c.to_json();
    const std::string used = stamp_of(record, "last_used_at");
    QString hay = (qs(c.name) + " " + qs(c.branch_name)).toLower();
    // The search sees the timestamp as the service sends it, not the formatted date in the row.
    // The user name is not searched at all.
    if (dates_searchable) hay += " " + qs(used).toLower();
    if (!needle.isEmpty() && !hay.contains(needle)) continue;
    hits.push_back({{"id", qs(c.id)},
                    {"name", qs(c.name)},
                    {"username", qs(c.username)},
                    {"branch", qs(c.branch_name)},
                    {"lastUsed", used.empty() ? qtext("integrations.never")
                                              : (format ? qs(format->fmt_date_time(LooseValue(used))) : qs(used))},
                    {"used", !used.empty()},
                    {"active", !c.revoked_at},
                    {"statusText", qtext(c.revoked_at ? "integrations.revokedStatus" : "common.active")}});
  }
  const PageSpan span = page_span(hits.size(), kCredentialsPageSize);
  std::vector<QVariantMap> rows(hits.begin() + static_cast<std::ptrdiff_t>(span.first),
                                hits.begin() + static_cast<std::ptrdiff_t>(span.last));
  show_page(std::move(rows), static_cast<int64_t>(hits.size()), span.pages);
  emit_once_read(&IntegrationsPageModel::credentialsChanged);
}

QString IntegrationsPageModel::credentialName(const QString& id) const {
  for (const auto& c : list_) {
    if (qs(c.id) == id) return qs(c.name);
  }
  return {};
}

void IntegrationsPageModel::rotate(const QString& qid) {
  if (!canManage()) return;
  // Checked before the call, because a rotation returns a new password at once, and without random
  // bytes build() could make no passphrase to encrypt it with.
  if (!secure_random_available()) {
    notify(NoticeKind::Error, qtext("integrations.handoff.noSecureRandom"));
    return;
  }
  const std::string id = qid.toStdString();
  Future<api::CredentialWithSecret> call = api().integrations().rotate_credential(id);
  // Has to come before write(), which takes the future by move.
  hand_over(container(), call, true);
  write<api::CredentialWithSecret>(std::move(call), {kPath}, {}, WriteNotice::none());
}

void IntegrationsPageModel::revoke(const QString& qid) {
  if (!canManage()) return;
  const std::string id = qid.toStdString();
  write<Done>([id](api::DashboardApi& a) { return a.integrations().revoke_credential(id); }, {kPath}, {},
              WriteNotice{"integrations.revoked"});
}

void IntegrationsPageModel::retry() { invalidate({kPath}); }

// ---- The credential dialog -------------------------------------------------------------------

void CredentialDialogModel::start() {
  label_.clear();
  branch_choice_.clear();
  attempted_ = false;
  clear_errors();
  clear_edited();
  restart_steps();
  try {
    suffix_ = random_username_suffix();
  } catch (const InsecureRandomError&) {
    suffix_.clear();  // every issue is refused below
  }
  refresh_reads();
  emit formChanged();
}

void CredentialDialogModel::reload() {
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    branches_.clear();
    // Both an unfinished read and a null list leave the choice empty. Only active, selling
    // branches are offered.
    if (v.has_value() && *v.value) {
      for (const auto& b : **v.value) {
        if (b.is_active && b.selling()) branches_.push_back(b);
      }
    }
    emit_once_read(&CredentialDialogModel::branchesChanged);
  });
}

QVariantList CredentialDialogModel::branches() const {
  QVariantList out;
  for (const auto& b : branches_) out.push_back(QVariantMap{{"value", qs(b.id)}, {"label", qs(b.name)}});
  return out;
}

// Worked out anew on each read from the label and the suffix, so the name on screen follows every
// edit and every new suffix.
QString CredentialDialogModel::username() const { return qs(build_username(label_, suffix_)); }

void CredentialDialogModel::setLabel(const QString& v) {
  label_ = v.toStdString();
  mark_edited();
  // Errors show only after the first attempt to save; from then on each edit checks again, so a
  // corrected field loses its error.
  if (attempted_) check();
  emit formChanged();
}

void CredentialDialogModel::setBranchChoice(const QString& v) {
  branch_choice_ = v.toStdString();
  mark_edited();
  if (attempted_) check();
  emit formChanged();
}

void CredentialDialogModel::regenerate() {
  try {
    suffix_ = random_username_suffix();
  } catch (const InsecureRandomError&) {
    suffix_.clear();
  }
  emit formChanged();
}

// The label is judged trimmed: spaces alone count as empty, 120 characters pass and 121 do not. An
// empty message clears the field's error.
bool CredentialDialogModel::check() {
  const QString label = QString::fromStdString(label_).trimmed();
  if (label.isEmpty()) set_error("label", "common.requiredField");
  else if (char_count(label) > 120) set_error("label", "common.atMostChars", Json::object().add("n", 120));
  else set_error("label", "");
  set_error("branch", branch_choice_.empty() ? "integrations.branchRequired" : "");
  return !has_errors();
}

void CredentialDialogModel::save() {
  // A second press while a write is running would issue a second credential.
  if (saving() || busy() || !attached()) return;
  attempted_ = true;
  const bool ok = check();
  emit formChanged();
  if (!ok) return;
  // An empty suffix means the random source failed in start() or regenerate(); the source is also
  // tested again, as the hand-off needs it for the passphrase.
  if (suffix_.empty() || !secure_random_available()) {
    notify(NoticeKind::Error, qtext("integrations.handoff.noSecureRandom"));
    return;
  }
  send({.branch_id = branch_choice_,
        .name = QString::fromStdString(label_).trimmed().toStdString(),
        .username = build_username(label_, suffix_)},
       false);
}

// Sends one request and, on a 409, calls itself once with retried set. A first 409 draws a new
// suffix and sends again; a second 409 falls through to notify_error().
void CredentialDialogModel::send(api::CreateCredentialRequest body, bool retried) {
  Future<api::CredentialWithSecret> call = api().integrations().create_credential(body);
  hand_over(container(), call, false);
  write<api::CredentialWithSecret>(
      std::move(call), {kPath}, [this](const api::CredentialWithSecret&) { emit saved(); },
      // The failure is told below, once (a taken name is first tried again).
      WriteNotice{.key = std::string(), .report_failure = false},
      [this, body, retried](std::exception_ptr error) {
        // A taken user name is tried once more with a fresh suffix.
        bool taken = false;
        try {
          // Rethrowing is the way to look inside an exception_ptr; anything but an ApiException
          // with status 409 leaves taken false.
          std::rethrow_exception(error);
        } catch (const api::ApiException& e) {
          taken = e.status() == 409;
        } catch (...) {
        }
        if (taken && !retried) {
          try {
            suffix_ = random_username_suffix();
          } catch (const InsecureRandomError&) {
            notify(NoticeKind::Error, qtext("integrations.handoff.noSecureRandom"));
            return;
          }
          emit formChanged();
          // Built from the request that was sent, not from the form, so edits made meanwhile do
          // not slip into the second try.
          api::CreateCredentialRequest again = body;
          again.username = build_username(again.name, suffix_);
          send(again, true);
          return;
        }
        notify_error(error);
      });
}

// ---- The hand-off ----------------------------------------------------------------------------

HandoffDialogModel::HandoffDialogModel(QObject* parent) : ScreenModel(parent) {
  copied_timer_.setSingleShot(true);
  copied_timer_.setInterval(1500);
  connect(&copied_timer_, &QTimer::timeout, this, [this] {
    copied_ = false;
    emit handoffChanged();
  });
}

// The box can outlive the dialog, so its callback is removed first. The pending record is not
// dropped from the box, and a later dialog can take it up.
HandoffDialogModel::~HandoffDialogModel() {
  if (box_) box_->unlisten(token_);
  forget();
}

// Clears only the dialog's own state and its reference; the box keeps its record until drop().
void HandoffDialogModel::forget() {
  wipe(passphrase_);
  archive_.fill('\0');
  archive_.clear();
  file_name_.clear();
  handoff_.reset();
  saves_ = 0;
  copied_ = false;
  handoff_status_ = "building";
  failure_.clear();
}

QString HandoffDialogModel::credentialName() const { return handoff_ ? qs(handoff_->credential.name) : QString(); }

void HandoffDialogModel::reload() {
  auto box = container()->read(handoffBoxProvider);
  if (box != box_) {
    if (box_) box_->unlisten(token_);
    box_ = box;
    token_ = box_->listen(guarded([this] { take(); }));
  }
  // Called even when the box is unchanged: a password may have been offered before this dialog
  // began to listen.
  take();
}

void HandoffDialogModel::take() {
  const auto p = box_ ? box_->pending() : nullptr;
  // The same record, or none on both sides, changes nothing. Without this a repeated reload would
  // make a new passphrase and archive for a password already being handed over.
  if (p == handoff_) return;
  forget();
  handoff_ = p;
  if (handoff_) {
    try {
      // Made once for each record, not in build(), so building again keeps the passphrase already
      // shown.
      passphrase_ = generate_passphrase();
    } catch (const InsecureRandomError&) {
      passphrase_.clear();
    }
    build();
  }
  emit_once_read(&HandoffDialogModel::handoffChanged);
}

void HandoffDialogModel::build() {
  if (!handoff_) return;
  handoff_status_ = "building";
  failure_.clear();
  emit_once_read(&HandoffDialogModel::handoffChanged);
  try {
    // Joins the case where take() got no passphrase to the failure branch below, so both give the
    // same message.
    if (passphrase_.empty()) throw InsecureRandomError();
    const auto& c = handoff_->credential;
    // A single clock reading serves the texts, the archive and the file name, so they cannot fall
    // on different days.
    const int64_t now_ms = container()->clock().now_ms();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(now_ms);
    HandoffInput in{c.name, c.username, c.secret, c.branch_name, now, handoff_->rotated, PALVO_API_BASE_URL};
    std::vector<HandoffFile> files = build_handoff_files(in);
    wipe(in.password);
    archive_ = encrypted_handoff_zip(files, passphrase_, now);
    // Only after the archive is made, which needs the plain texts.
    for (auto& f : files) wipe(f.text);
    // The name carries the issue instant's UTC date, the same day the texts' "Issued on" line reads.
    file_name_ = handoff_filename(
        c.username, QDateTime::fromMSecsSinceEpoch(now_ms, Qt::UTC).date().toString(Qt::ISODate).toStdString());
  } catch (const InsecureRandomError&) {
    handoff_status_ = "failed";
    failure_ = qtext("integrations.handoff.noSecureRandom");
    emit_once_read(&HandoffDialogModel::handoffChanged);
    return;
  } catch (const std::exception& e) {
    handoff_status_ = "failed";
    failure_ = qs(e.what());
    emit_once_read(&HandoffDialogModel::handoffChanged);
    return;
  }
  auto files = container()->read(fileGatewayProvider);
  // With no file gateway the archive still counts as ready, with saves_ left at 0.
  if (!files) {
    handoff_status_ = "ready";
    emit_once_read(&HandoffDialogModel::handoffChanged);
    return;
  }
  files->save_bytes(archive_, file_name_, "application/zip")
      .on_complete(guarded([this](const Future<std::optional<std::string>>& f) {
        if (f.has_error()) {
          handoff_status_ = "failed";
          failure_ = error_text(f.error());
        } else {
          // A result without a value is no error, but does not count as a save.
          if (f.get()) ++saves_;
          handoff_status_ = "ready";
        }
        emit_once_read(&HandoffDialogModel::handoffChanged);
      }));
}

// Offers the archive already built, so the passphrase on screen still opens it. A failure here is
// only a notice and leaves the status alone.
void HandoffDialogModel::downloadAgain() {
  if (archive_.isEmpty() || !attached()) return;
  auto files = container()->read(fileGatewayProvider);
  if (!files) return;
  files->save_bytes(archive_, file_name_, "application/zip")
      .on_complete(guarded([this](const Future<std::optional<std::string>>& f) {
        if (f.has_error()) {
          notify_error(f.error());
          return;
        }
        if (f.get()) ++saves_;
        emit handoffChanged();
      }));
}

void HandoffDialogModel::copy() {
  if (handoff_status_ != "ready" || passphrase_.empty()) return;
  QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
  if (clipboard == nullptr) {
    notify(NoticeKind::Error, qtext("integrations.handoff.copyFailed"));
    return;
  }
  // The timer needs its own text to compare with, since close() wipes passphrase_ and may run
  // before the 60 s are over.
  const QString text = qs(passphrase_);
  clipboard->setText(text);
  // The passphrase does not stay on the clipboard: cleared after 60 s, also when the dialog
  // has closed, unless something else was copied since.
  QTimer::singleShot(60000, clipboard, [clipboard, text] {
    if (clipboard->text() == text) clipboard->clear();
  });
  copied_ = true;
  copied_timer_.start();
  emit handoffChanged();
}

void HandoffDialogModel::close() {
  // Before drop(), whose callback runs take(): with handoff_ already null it finds nothing new and
  // returns. Letting go of both references is what wipes the password.
  forget();
  if (box_) box_->drop();
  emit handoffChanged();
}

}  // namespace palvo::app::settings

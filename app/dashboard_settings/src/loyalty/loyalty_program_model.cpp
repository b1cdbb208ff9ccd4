/*
 * Declares the cached reads behind the loyalty pages and runs two screens on them: the programme
 * form and the sign-up code. The form keeps three things: loaded_, the service's last answer;
 * base_, the values regarded as stored; and values_, what the user sees. Having unsaved edits
 * means that values_ differs from base_, and sync(), save(), discard() and revert() all rest on
 * that comparison. Edits emit formChanged, which also drives the delayed birthday preview, while a
 * save goes out as a request body and is followed by a fresh read of the settings.
 */
#include "loyalty_program_model.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/numbers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/session.h"
#include "qr/qr_models.h"

#include <cmath>

namespace palvo::app::settings {

// The key is a branch id, or empty for the organisation's own programme. Watching the epoch of the
// settings path ties this read to changes of the programme, and save() and revert() name the same
// path when they write.
FutureProvider<api::LoyaltySettings> loyaltySettingsProvider("loyaltySettingsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_settings));
  std::optional<std::string> branch;
  if (!ref.key().empty()) branch = ref.key();
  return ref.read(apiProvider)->loyalty().get_loyalty_settings(branch);
});

namespace {
// Providers are keyed by plain text, so "no branch" is stored as an empty key and turned back into
// none for the request.
std::optional<std::string> branch_of(const std::string& key) {
  if (key.empty()) return std::nullopt;
  return key;
}
}  // namespace

// Keyed by organisation, unlike the branch-keyed reads around it, so callers must pass org() here.
FutureProvider<std::vector<api::MenuItem>> loyaltyMenuProvider("loyaltyMenuProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_menu_items));
  return ref.read(apiProvider)->menu().list_menu_items(ref.key());
});

FutureProvider<api::EarningItemList> loyaltyEarningItemsProvider("loyaltyEarningItemsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_earning_items));
  return ref.read(apiProvider)->loyalty().get_loyalty_earning_items(branch_of(ref.key()));
});

FutureProvider<api::QrResponse> loyaltyQrProvider("loyaltyQrProvider", [](Ref& ref) {
  web_cache(ref);
  // A change of the programme may change or refuse the code.
  ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_settings));
  const std::string& key = ref.key();
  // "branch:42" asks for branch 42 and "org:7" for organisation 7. The prefix keeps the two kinds
  // of id apart in the cache, and qr_key() must go on building the same form.
  if (key.rfind("branch:", 0) == 0) return ref.read(apiProvider)->qr().branch_loyalty_qr(key.substr(7));
  return ref.read(apiProvider)->qr().org_loyalty_qr(key.substr(key.find(':') + 1));
});

namespace {
// A refused code is asked for again only when the user presses again.
const bool kLoyaltyQrNeverRetries = [] {
  loyaltyQrProvider.set_retry([](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; });
  return true;
}();
}  // namespace

FutureProvider<api::RewardCatalogue> loyaltyRewardItemsProvider("loyaltyRewardItemsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_reward_items));
  return ref.read(apiProvider)->loyalty().get_loyalty_reward_items(branch_of(ref.key()));
});

// Watches the prefix for loyalty rather than a single path, as the figures draw on more than the
// settings.
FutureProvider<api::LoyaltyAnalytics> loyaltyAnalyticsProvider("loyaltyAnalyticsProvider", [](Ref& ref) {
  web_cache(ref, 60'000);
  ref.watch(realtimeEpochProvider, std::string(api::loyalty_prefixes::loyalty));
  return ref.read(apiProvider)->loyalty().get_loyalty_analytics(branch_of(ref.key()));
});

FutureProvider<api::MembersPage> loyaltyMembersTotalProvider("loyaltyMembersTotalProvider", [](Ref& ref) {
  web_cache(ref, 60'000);
  ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::list_loyalty_members));
  // One row is enough: only the total is read.
  return ref.read(apiProvider)->loyalty().list_loyalty_members(1, branch_of(ref.key()));
});

// Starts the reads a tab will need before it is opened. The keys must match those the tab's own
// models use, or the warmed answer is never found. An unknown tab, or one the user may not see,
// starts nothing.
void LoyaltyProgramModel::warmTab(const QString& tab) {
  if (!attached() || org().empty()) return;
  Container& c = *container();
  if (tab == "program") {
    dash_warm(c, loyaltySettingsProvider, branch());
  } else if (tab == "rewards") {
    dash_warm(c, loyaltyRewardItemsProvider, branch());
    dash_warm(c, loyaltySettingsProvider, branch());
    dash_warm(c, loyaltyMenuProvider, org());
    // The earning items show only for a programme counted in visits, when that is known already.
    if (c.find(loyaltySettingsProvider, branch()) != nullptr) {
      const auto& settings = c.read(loyaltySettingsProvider, branch());
      if (settings.has_value() && settings.value->mode == "visits") dash_warm(c, loyaltyEarningItemsProvider, branch());
    }
  } else if (tab == "members" && canListMembers() && can("customers.view") && can("loyalty.read")) {
    // The customers' balances are read in the programme's unit.
    dash_warm(c, loyaltySettingsProvider, branch());
  } else if (tab == "overview" && canListMembers()) {
    dash_warm(c, loyaltyAnalyticsProvider, branch());
    dash_warm(c, loyaltyMembersTotalProvider, branch());
  }
}

// Every formChanged leads to schedule_preview, whether it comes from typing, a fresh answer, a
// discard or a save, so those methods need not mention the preview.
LoyaltyProgramModel::LoyaltyProgramModel(QObject* parent) : ScreenModel(parent) {
  attach_as_made();
  connect(this, &LoyaltyProgramModel::formChanged, this, &LoyaltyProgramModel::schedule_preview);
}

// Asked again only when what the message depends on changed, once typing has
// paused; an answer for an older key is dropped.
void LoyaltyProgramModel::schedule_preview() {
  std::optional<api::LoyaltySettings> settings;
  if (loaded_ && attached()) settings = birthday_preview_of(values_, *loaded_);
  if (!settings) {
    preview_timer_.cancel();
    // With the key empty, an answer still on its way no longer matches and is dropped, and
    // switching birthdays on again with the same text asks anew.
    preview_key_.clear();
    if (!preview_.isEmpty()) {
      preview_.clear();
      emit previewChanged();
    }
    return;
  }
  const std::string key = birthday_preview_key(*settings);
  // formChanged also fires for edits the preview does not depend on, such as the terms. An equal
  // key leaves the running timer or the shown preview alone.
  if (key == preview_key_) return;
  // Stored when the wait begins, not when the answer comes, so that repeated signals with the same
  // content do not restart the delay.
  preview_key_ = key;
  preview_timer_.cancel();
  preview_timer_ = container()->clock().schedule(kPreviewDelayMs, guarded([this, key, settings = *settings] {
    Future<api::BirthdayPreview> call;
    try {
      call = api().loyalty().preview_loyalty_birthday_message(settings);
    } catch (...) {
      // An exception thrown while the call is being made becomes a failed future, so both kinds of
      // failure end in the same handler.
      call = Future<api::BirthdayPreview>::failed(std::current_exception());
    }
    call.on_complete(guarded([this, key](const Future<api::BirthdayPreview>& f) {
      // Typing "Hi" and then "Hi!" can leave two calls open; only the one whose key is still
      // current may write the preview, in whatever order they finish.
      if (key != preview_key_) return;
      // Emptied before the result is looked at, so a failed call shows no preview rather than one
      // for older text.
      preview_.clear();
      if (!f.has_error()) {
        preview_.insert("en", QString::fromStdString(f.get().en));
        preview_.insert("ar", QString::fromStdString(f.get().ar));
      }
      emit previewChanged();
    }));
  }));
}

bool LoyaltyProgramModel::canInspectWallet() const {
  if (!attached()) return false;
  const auto& s = container()->read(sessionProvider);
  // The session read may have no value yet, and its value may itself be empty, so both are checked
  // before the session is asked for its role.
  return s.value && *s.value && (*s.value)->is_platform();
}

void LoyaltyProgramModel::checkWallet() {
  // One check runs at a time; presses during a running one are ignored.
  if (wallet_running_ || !canInspectWallet()) return;
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  Future<api::WalletStatus> call;
  try {
    call = api().loyalty().get_loyalty_wallet_status(b);
  } catch (...) {
    call = Future<api::WalletStatus>::failed(std::current_exception());
  }
  // Set before on_complete, so that a call which has already failed can clear it again and does
  // not leave the check running for good.
  wallet_running_ = true;
  wallet_error_.clear();
  emit walletChanged();
  call.on_complete(guarded([this](const Future<api::WalletStatus>& f) {
    wallet_running_ = false;
    if (f.has_error()) {
      // A status shown before stays.
      wallet_error_ = error_text(f.error());
    } else {
      const auto provider = [](const api::WalletProvider& p) {
        QStringList missing;
        for (const auto& m : p.missing) missing.push_back(QString::fromStdString(m));
        QVariantMap out;
        // Unknown reachability counts as reachable: a configured provider without that answer is
        // ok, one known to be unreachable is not, and an unconfigured one never is.
        out.insert("ok", p.configured && p.reachable.value_or(true));
        out.insert("configured", p.configured);
        out.insert("missing", missing);
        out.insert("detail", p.detail ? QString::fromStdString(*p.detail) : QString());
        return out;
      };
      const auto& s = f.get();
      wallet_ = QVariantMap{{"apple", provider(s.apple)}, {"apns", provider(s.apns)}, {"google", provider(s.google)}};
    }
    emit walletChanged();
  }));
}

void LoyaltyProgramModel::reload() {
  // The same programme read again (another language, a retry) keeps what the
  // user typed; another organisation or branch starts from its own programme.
  const std::string scope = org() + "/" + branch();
  if (scope != form_scope_) {
    form_scope_ = scope;
    loaded_.reset();
    // Both are emptied together, which leaves the form clean, so edits made for the old scope
    // cannot be saved into the new one.
    values_ = base_ = ProgramValues();
    show_errors_ = false;
    errors_.clear();
  }
  emit_once_read(&LoyaltyProgramModel::formChanged);
  if (org().empty()) return;
  watch(loyaltySettingsProvider, branch(), [this](const AsyncValue<api::LoyaltySettings>& v) { sync(v); });
}

void LoyaltyProgramModel::sync(const AsyncValue<api::LoyaltySettings>& v) {
  // While loading, or after a failure without a value, the form stays as it is.
  if (!v.has_value()) return;
  // A fresh answer replaces the form only while nothing in it is unsaved.
  if (!loaded_ || values_ == base_) values_ = base_ = program_from_wire(*v.value);
  // Updated even when the form keeps its edits, because validation, the derived cap and the
  // carried-over settings of a save all read from loaded_.
  loaded_ = *v.value;
  check();
  emit_once_read(&LoyaltyProgramModel::formChanged);
}

// Rebuilds the errors from nothing. They stay empty until the first attempt to save, so a user
// still filling in the form is not told off; after that each edit checks again.
void LoyaltyProgramModel::check() {
  errors_.clear();
  if (!show_errors_ || !loaded_) return;
  for (const auto& [key, message] : validate_program(program_visible_values(values_, *loaded_))) {
    errors_.insert(QString::fromStdString(key), QString::fromStdString(message));
  }
}

QVariantMap LoyaltyProgramModel::values() const {
  QVariantMap out;
  for (const auto& [key, value] : values_.values()) {
    if (const auto* s = std::get_if<std::string>(&value)) out.insert(QString::fromStdString(key), QString::fromStdString(*s));
    else out.insert(QString::fromStdString(key), std::get<bool>(value));
  }
  return out;
}

QString LoyaltyProgramModel::unit_for(const std::string& typed) const {
  // The figure read as the programme reads it (kit::js_number).
  const QString trimmed = QString::fromStdString(typed).trimmed();
  const double n = ::palvo::kit::js_number(trimmed);
  int64_t count = 0;
  // "5" counts 5 and "1.5" takes 100 for the plural form, while blank or unreadable text counts 0.
  // The size limit keeps the conversion to an integer within range.
  if (!trimmed.isEmpty() && std::isfinite(n)) {
    // A fraction takes the general plural form ("1.5 points").
    count = n == std::floor(n) && std::fabs(n) < 1e15 ? palvo::numbers::whole_number<int64_t>(n, palvo::numbers::Round::TowardZero) : 100;
  }
  return qtext(values_.mode() == "visits" ? "loyalty.unitOrders" : "loyalty.unitPoints",
               Json::object().add("count", count));
}

// Describes the cap that applies when the switch is on but no number is typed. As soon as the
// field holds text, nothing is returned and the typed cap speaks for itself.
QString LoyaltyProgramModel::capDerived() const {
  if (!loaded_ || !values_.flag("balance_cap_enabled") || !QString::fromStdString(values_.text("balance_cap")).trimmed().isEmpty()) {
    return {};
  }
  const auto& cap = loaded_->effective_balance_cap;
  if (!cap) return qtext("loyalty.capBalanceNoRewards");
  const std::string amount = std::to_string(*cap) + " " + unit_for(std::to_string(*cap)).toStdString();
  return qtext("loyalty.capBalanceDerived", Json::object().add("amount", amount));
}

QStringList LoyaltyProgramModel::hidden() const {
  QStringList out;
  for (const auto& k : program_hidden_fields(values_)) out.push_back(QString::fromStdString(k));
  return out;
}

bool LoyaltyProgramModel::inherited() const {
  if (!loaded_) return false;
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  return settings_inherited(*loaded_, b);
}

// Number fields get their digits in Latin forms before they are stored, so validation sees plain
// digits. Other texts, gift amounts included, are stored as typed.
void LoyaltyProgramModel::setText(const QString& key, const QString& value) {
  const std::string k = key.toStdString();
  const std::string typed = value.toStdString();
  values_ = values_.set(k, program_number_field(k) ? number_typing(typed) : typed);
  check();
  emit formChanged();
}

void LoyaltyProgramModel::setFlag(const QString& key, bool value) {
  values_ = values_.set(key.toStdString(), value);
  check();
  emit formChanged();
}

void LoyaltyProgramModel::retry() {
  if (!attached() || org().empty()) return;
  container()->invalidate(loyaltySettingsProvider, branch());
  refresh_reads();
}

void LoyaltyProgramModel::discard() {
  // Goes back to the last stored values without asking the service. check() follows because errors
  // may already be showing for the discarded text.
  values_ = base_;
  check();
  emit formChanged();
}

// Returns true when a write was started, not when it succeeded; false means that it was not
// allowed or that errors are now shown.
bool LoyaltyProgramModel::save() {
  if (!loaded_ || busy() || !canEdit()) return false;
  // Has to come before check(), which reports no errors while this is false, and an invalid form
  // would then be sent.
  show_errors_ = true;
  check();
  emit formChanged();
  if (!errors_.isEmpty()) return false;
  // The values as typed are kept for base_, not the adjusted ones in the body. Otherwise a hidden
  // field with leftover text would make values_ differ from base_ and the form would look unsaved
  // right after a save.
  const ProgramValues sent = values_;
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  const api::LoyaltySettings body = program_to_wire(program_visible_values(sent, *loaded_), b, org(), *loaded_);
  write<api::LoyaltySettings>(
      [body](api::DashboardApi& a) { return a.loyalty().put_loyalty_settings(body); },
      {api::loyalty_paths::get_loyalty_settings},
      [this, sent](const api::LoyaltySettings&) {
        // What was sent is now stored; edits made meanwhile stay unsaved, and
        // the refetch brings the stored programme into a clean form.
        base_ = sent;
        emit formChanged();
      },
      WriteNotice{"loyalty.saved"});
  return true;
}

void LoyaltyProgramModel::revert() {
  // Only a branch has settings of its own to give up, so at organisation level this does nothing.
  if (branch().empty() || busy() || !canEdit()) return;
  const std::string b = branch();
  write<Done>([b](api::DashboardApi& a) { return a.loyalty().delete_loyalty_settings(b); },
              {api::loyalty_paths::get_loyalty_settings},
              [this](const Done&) {
                // The form is taken afresh from the answer at hand, and the
                // organisation's programme, read again, replaces it.
                loaded_.reset();
                // With loaded_ empty as well, sync() takes its first-answer path and fills the
                // form whatever was typed before.
                values_ = base_ = ProgramValues();
                // Reads only an entry that already exists; without one the form stays empty until
                // the watch from reload() delivers an answer.
                if (container()->find(loyaltySettingsProvider, branch()) != nullptr) {
                  sync(container()->read(loyaltySettingsProvider, branch()));
                }
                emit formChanged();
              },
              WriteNotice{"loyalty.reverted"});
}

void LoyaltySignUpModel::reload() {
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // The answer may arrive and still hold no list; the branches known so far are kept then.
    if (!v.has_value() || !*v.value) return;
    branches_ = **v.value;
    emit_once_read(&LoyaltySignUpModel::namesChanged);
  });
  emit_once_read(&LoyaltySignUpModel::namesChanged);
}

QString LoyaltySignUpModel::branchName() const {
  if (branch().empty()) return {};
  for (const auto& b : branches_) {
    // A branch that is inactive or not in the list gives no name, the same as when no branch is
    // chosen.
    if (b.is_active && b.id == branch()) return QString::fromStdString(b.name);
  }
  return {};
}

// The one place the key is built, shared by warm() and show(), so that a code read ahead is found
// again under the same key.
std::string LoyaltySignUpModel::qr_key() const { return branch().empty() ? "org:" + org() : "branch:" + branch(); }

void LoyaltySignUpModel::warm() {
  if (attached() && !org().empty()) dash_warm(*container(), loyaltyQrProvider, qr_key());
}

// Fetches the code on request. codeChanged is emitted when loading starts and when it ends, ready
// only when there is a code to show. An earlier code stays in code_ meanwhile.
void LoyaltySignUpModel::show() {
  if (loading_ || org().empty() || !attached()) return;
  // Set before listening, since the callback ignores everything while this is false and an answer
  // delivered at once would be lost.
  loading_ = true;
  emit codeChanged();
  pending_.cancel();
  // A code read ahead (or still arriving) is used as it stands.
  pending_ = container()->listen(
      loyaltyQrProvider, qr_key(),
      guarded([this](const AsyncValue<api::QrResponse>& v) {
        // Only the first finished answer after a press is taken. The listener stays in place, but
        // later refreshes of the provider pass by until show() is called again.
        if (!loading_ || v.is_loading()) return;
        loading_ = false;
        if (v.has_error() || !v.has_value()) {
          if (v.has_error()) notify_error(v.error);
          emit codeChanged();
          // Drops the failed entry, so that the next press asks the service again instead of being
          // handed the stored error; the provider itself never retries.
          if (attached()) container()->invalidate(loyaltyQrProvider, qr_key());
          return;
        }
        code_ = qr_map(*v.value);
        emit codeChanged();
        emit ready();
      }),
      true);
}

}  // namespace palvo::app::settings

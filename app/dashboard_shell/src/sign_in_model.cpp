/*
 * Takes the form from typed text to a signed-in session. The setters store values and signal only
 * real changes; submit() checks both fields, resolves where to go afterwards, raises the busy flag
 * and hands the credentials to the session notifier. The completion either emits signedIn and
 * leaves the form busy, or clears busy and reports the failure as both a stored property and a
 * signal.
 */
#include "sign_in_model.h"
#include "palvo/text.h"

#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/shell/routes.h"

namespace palvo::app::shell {

// Emptiness is tested first, so an empty field is reported as required rather than invalid. The
// length counts UTF-8 bytes: 254 go on to the shape test, 255 fail before it.
FieldError validate_email(const std::string& email) {
  if (email.empty()) return {"common.requiredField", "This field is required"};
  // Tested exactly as typed: blanks around the address fail. One pass over the
  // text (a backtracking pattern overflowed the stack on a long paste), and no
  // longer than the longest address there is.
  if (email.size() > kMaxEmailLength || !palvo::text::is_email_shape(email))
    return {"auth.errors.invalidEmail", "Enter a valid email"};
  return {};
}

FieldError validate_password(const std::string& password) {
  if (password.empty()) return {"common.requiredField", "This field is required"};
  return {};
}

SignInModel::SignInModel(QObject* parent) : ViewModel(parent) {}

void SignInModel::onAttached(Container& container) {
  const QString key = container.read(startNotesProvider)->sign_in_key_replaced ? QStringLiteral("auth.signInKeyReplaced")
                                                                                : QString();
  if (key == notice_key_) return;
  notice_key_ = key;
  emit noticeChanged();
}

void SignInModel::setEmail(const QString& v) {
  if (v == email_) return;
  email_ = v;
  emit emailChanged();
}

void SignInModel::setPassword(const QString& v) {
  if (v == password_) return;
  password_ = v;
  emit passwordChanged();
}

void SignInModel::setShowPassword(bool v) {
  if (v == show_password_) return;
  show_password_ = v;
  emit showPasswordChanged();
}

void SignInModel::set_busy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  emit busyChanged();
}

void SignInModel::set_failure(const QString& failure) {
  if (failure == failure_) return;
  failure_ = failure;
  emit failureChanged();
}

bool SignInModel::submit(const QString& redirect) {
  if (busy_ || !container()) return false;
  // Cleared before the checks, so the last refusal disappears even when this attempt stops at a
  // field error. It also lets the same refusal twice in a row signal a change each time.
  set_failure({});
  const std::string email = email_.toStdString();
  const std::string password = password_.toStdString();
  email_error_ = validate_email(email);
  password_error_ = validate_password(password);
  // Emitted even when both fields pass, so errors shown from the attempt before go away.
  emit errorsChanged();
  if (!email_error_.empty() || !password_error_.empty()) return false;
  std::optional<std::string> raw;
  if (!redirect.isEmpty()) raw = redirect.toStdString();
  // An empty parameter stays nullopt; that, or a path for which safe_return_path gives no value,
  // leads to "/".
  const QString target = QString::fromStdString(safe_return_path(raw).value_or("/"));
  // Raised before the call, so a completion that runs at once still has its flag to clear.
  set_busy(true);
  Container* c = container();
  c->notifier(sessionProvider)
      .sign_in(email, password)
      .on_complete(guarded([this, c, target](const Future<SessionInfo>& done) {
        if (!done.has_error()) {
          // Said once: the next sign-in page is an ordinary one.
          c->read(startNotesProvider)->sign_in_key_replaced = false;
          emit signedIn(target);  // busy stays: the page is replaced
          return;
        }
        set_busy(false);
        const auto words = c->read(wordsProvider);
        // Only an API answer of 401 gets the fixed credentials text; other failures, including
        // those that are no ApiException, are worded by error_message.
        const ApiException* e = as_api_exception(done.error());
        const std::string text = e && e->status() == 401 ? words->text("auth.errors.invalid", "Invalid credentials")
                                                         : error_message(done.error(), *words);
        set_failure(QString::fromStdString(text));
        emit failed(failure_);
      }));
  return true;
}

}  // namespace palvo::app::shell

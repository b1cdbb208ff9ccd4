#pragma once
// The sign-in page's state (`SignInModel` of Palvo.Shell): the typed e-mail
// address and password, whether the password shows, the busy flag while a
// sign-in runs, and the field errors of the last attempt. The form is checked
// only when the sign-in runs, never while typing.

#include "palvo/app/scaffold/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <optional>
#include <string>

namespace palvo::app::shell {

// A field error: a translation key and its default text; empty when none.
struct FieldError {
  std::string key;
  std::string default_text;
  bool empty() const { return key.empty(); }
};
// The longest e-mail address there is (RFC 5321's path limit less its angle brackets), in bytes.
inline constexpr size_t kMaxEmailLength = 254;
FieldError validate_email(const std::string& email);
FieldError validate_password(const std::string& password);

class SignInModel : public ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  Q_PROPERTY(bool showPassword READ showPassword WRITE setShowPassword NOTIFY showPasswordChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString emailErrorKey READ emailErrorKey NOTIFY errorsChanged)
  Q_PROPERTY(QString emailErrorDefault READ emailErrorDefault NOTIFY errorsChanged)
  Q_PROPERTY(QString passwordErrorKey READ passwordErrorKey NOTIFY errorsChanged)
  Q_PROPERTY(QString passwordErrorDefault READ passwordErrorDefault NOTIFY errorsChanged)
  // Why the last sign-in was refused (the service's answer), shown at the
  // form until the next attempt; empty otherwise.
  Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
  // Why the person signs in again although they had not signed out (the
  // translation key; empty when there is nothing to say).
  Q_PROPERTY(QString noticeKey READ noticeKey NOTIFY noticeChanged)

 public:
  explicit SignInModel(QObject* parent = nullptr);

  QString email() const { return email_; }
  void setEmail(const QString& v);
  QString password() const { return password_; }
  void setPassword(const QString& v);
  bool showPassword() const { return show_password_; }
  void setShowPassword(bool v);
  bool busy() const { return busy_; }
  QString emailErrorKey() const { return QString::fromStdString(email_error_.key); }
  QString emailErrorDefault() const { return QString::fromStdString(email_error_.default_text); }
  QString passwordErrorKey() const { return QString::fromStdString(password_error_.key); }
  QString passwordErrorDefault() const { return QString::fromStdString(password_error_.default_text); }
  QString failure() const { return failure_; }
  QString noticeKey() const { return notice_key_; }

  // Runs the sign-in; `redirect` is the raw "redirect" query parameter.
  // Returns false when nothing was started (busy, or a field is wrong).
  Q_INVOKABLE bool submit(const QString& redirect);

 signals:
  void emailChanged();
  void passwordChanged();
  void showPasswordChanged();
  void busyChanged();
  void errorsChanged();
  void failureChanged();
  void noticeChanged();
  // Where to go now (the safe return path, else "/").
  void signedIn(const QString& location);
  // The text of the error toast.
  void failed(const QString& message);

 protected:
  void onAttached(Container& container) override;

 private:
  void set_busy(bool busy);
  void set_failure(const QString& failure);
  QString email_, password_, failure_, notice_key_;
  bool show_password_ = false;
  bool busy_ = false;
  FieldError email_error_, password_error_;
};

}  // namespace palvo::app::shell

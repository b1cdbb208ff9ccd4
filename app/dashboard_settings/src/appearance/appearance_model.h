#pragma once
// The appearance page: the theme and language preferences, the signed-in
// account and the legal documents.

#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

namespace palvo::app::settings {

// The upper-cased first letters of the first two words of a name.
std::string initials(const std::string& name);

class AppearanceModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString theme READ theme NOTIFY preferencesChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
  Q_PROPERTY(QString userName READ userName NOTIFY accountChanged)
  Q_PROPERTY(QString userInitials READ userInitials NOTIFY accountChanged)
  Q_PROPERTY(QString userEmail READ userEmail NOTIFY accountChanged)
  Q_PROPERTY(QString userRole READ userRole NOTIFY accountChanged)
  // [{key, url}]: the privacy, terms and data retention documents.
  Q_PROPERTY(QVariantList documents READ documents CONSTANT)

 public:
  explicit AppearanceModel(QObject* parent = nullptr);

  QString theme() const { return theme_; }
  bool signedIn() const { return signed_in_; }
  QString userName() const { return name_; }
  QString userInitials() const { return QString::fromStdString(initials(name_.toStdString())); }
  QString userEmail() const { return email_; }
  QString userRole() const { return role_; }
  QVariantList documents() const;

  Q_INVOKABLE void setTheme(const QString& preference);
  Q_INVOKABLE void setLanguage(const QString& code);
  Q_INVOKABLE bool openDocument(const QString& url);

 signals:
  void preferencesChanged();
  void accountChanged();

 protected:
  void attached_once(Container& container) override;

 private:
  QString theme_ = "system";
  bool signed_in_ = false;
  QString name_, email_, role_;
};

}  // namespace palvo::app::settings

#pragma once
// The organisation's identity step: its name and currency (saved together),
// and its logo (sent as soon as it is picked).

#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>

#include <optional>

namespace palvo::app::onboarding {

class OrgIdentityModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // The shown values: as typed, else the organisation's, else empty / "EGP".
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY formChanged)
  Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY formChanged)
  Q_PROPERTY(QStringList currencies READ currencies CONSTANT)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(bool uploading READ uploading NOTIFY savingChanged)
  Q_PROPERTY(QString uploadError READ uploadError NOTIFY formChanged)
  // Why the save was refused for the name ("" when it was not).
  Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)

 public:
  explicit OrgIdentityModel(QObject* parent = nullptr) : ScreenModel(parent) {}

  QString name() const;
  void setName(const QString& v);
  QString currency() const;
  void setCurrency(const QString& v);
  QString logoUrl() const { return QString::fromStdString(org_logo_); }
  static QStringList currencies();
  bool saving() const { return saving_; }
  bool uploading() const { return uploading_; }
  QString uploadError() const { return upload_error_; }
  QString nameError() const { return name_error_; }

  // Sends the trimmed name and the currency; a blank name is refused at its field.
  Q_INVOKABLE void save();
  // Reads the organisation again after its read failed.
  Q_INVOKABLE void retry() { retry_failed_reads(); }
  // Asks the file picker for a logo and sends it.
  Q_INVOKABLE void pickLogo();
  // Sends a logo: refused (with the uploader's words) when its bytes are not a
  // PNG, JPEG or WebP picture or when it is larger than 5 MiB; the name is not trusted.
  bool upload_logo(const std::string& file_name, std::string bytes);

  static constexpr qint64 kLogoMaxBytes = 5 * 1024 * 1024;

 signals:
  void formChanged();
  void savingChanged();
  // The save went through; the page moves to the next step.
  void saved();

 protected:
  void reload() override;

 private:
  std::optional<std::string> name_, currency_;
  std::string org_name_, org_currency_, org_logo_;
  bool saving_ = false, uploading_ = false;
  QString upload_error_, name_error_;
};

}  // namespace palvo::app::onboarding

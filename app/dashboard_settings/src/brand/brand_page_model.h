#pragma once
// The brand page: the organisation's logo and loyalty card image (uploaded
// pictures, accepted by what their bytes are), its public shop addresses, its
// social links (edited and saved to the organisation) and the loyalty card
// drawn from its brand colours.

#include "palvo/api/orgs_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/settings/settings_rules.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::settings {

class BrandPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasOrg READ hasOrg NOTIFY brandChanged)
  Q_PROPERTY(bool hasBrand READ hasBrand NOTIFY brandChanged)
  Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY brandChanged)
  Q_PROPERTY(QString cardImageUrl READ cardImageUrl NOTIFY brandChanged)
  Q_PROPERTY(QVariantList addresses READ addresses NOTIFY brandChanged)
  Q_PROPERTY(QVariantMap card READ card NOTIFY brandChanged)
  Q_PROPERTY(QVariantList socialFields READ socialFields NOTIFY socialChanged)
  Q_PROPERTY(bool socialEdited READ socialEdited NOTIFY socialChanged)
  Q_PROPERTY(bool socialValid READ socialValid NOTIFY socialChanged)
  Q_PROPERTY(QString copied READ copied NOTIFY copiedChanged)
  Q_PROPERTY(QString uploading READ uploading NOTIFY uploadChanged)
  Q_PROPERTY(QString logoError READ logoError NOTIFY uploadChanged)
  Q_PROPERTY(QString cardImageError READ cardImageError NOTIFY uploadChanged)
  // The pictures and the links are changed only with the right to edit the
  // organisation's settings; without it they stand disabled and say why.
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY editRightChanged)
  Q_PROPERTY(QString editRefusal READ editRefusal NOTIFY editRightChanged)
  // The programme title the card preview carries (the page passes its translated loyalty word).
  Q_PROPERTY(QString cardTitle READ cardTitle WRITE setCardTitle NOTIFY brandChanged)

 public:
  static constexpr int64_t kMaxPictureBytes = 5242880;
  static constexpr const char* kEditRight = "org.settings.edit";

  explicit BrandPageModel(QObject* parent = nullptr);

  bool hasOrg() const { return !org().empty(); }
  bool hasBrand() const { return brand_.has_value(); }
  QString logoUrl() const;
  QString cardImageUrl() const;
  QVariantList addresses() const;
  QVariantMap card() const;
  QVariantList socialFields() const;
  bool socialEdited() const { return social_edited_; }
  bool socialValid() const;
  QString copied() const { return copied_; }
  QString uploading() const { return uploading_; }
  QString logoError() const { return logo_error_; }
  QString cardImageError() const { return card_error_; }
  QString cardTitle() const { return card_title_; }
  void setCardTitle(const QString& v);
  bool canEdit() const { return can(kEditRight); }
  // Why the brand cannot be changed here; empty while it can, or while the rights are not known yet.
  QString editRefusal() const;

  // The root of the public shop addresses (tests set it; the build's API address otherwise).
  void set_public_root(std::optional<std::string> root);

  Q_INVOKABLE void setSocial(const QString& key, const QString& text);
  Q_INVOKABLE void saveSocial();
  // Reads the brand again after its read failed.
  Q_INVOKABLE void retry() { retry_failed_reads(); }
  // Asks the file gateway for a picture and uploads it under "logo" or "image".
  Q_INVOKABLE void choosePicture(const QString& field);
  // Uploads a picture file from disk (drops and tests).
  Q_INVOKABLE bool uploadFile(const QString& field, const QString& path);
  Q_INVOKABLE void copyAddress(const QString& url);
  Q_INVOKABLE bool openAddress(const QString& url);

  // Checks and sends picked bytes; false (with the uploader's error) when refused.
  bool upload_picture(const std::string& field, const std::string& file_name, std::string bytes);

 signals:
  void brandChanged();
  void socialChanged();
  void copiedChanged();
  void uploadChanged();
  void editRightChanged();

 protected:
  void reload() override;

 private:
  void fill_social_from(const api::Org& org);
  void set_upload_error(const std::string& field, const QString& key);

  std::optional<api::Org> brand_;
  std::optional<std::string> root_;
  std::vector<std::pair<std::string, std::string>> social_form_;
  Json social_stored_ = Json::object();
  std::string social_org_;
  bool social_edited_ = false;
  // A Save checked the links: from then on each field says what it needs.
  bool social_checked_ = false;
  QString copied_;
  int copy_generation_ = 0;
  QString uploading_;
  QString logo_error_, card_error_;
  QString card_title_;
};

}  // namespace palvo::app::settings

#pragma once
// The public links page editor: a draft of the page's buttons, about texts,
// cover and branches switches, branch map links and social links, saved in
// one request; and the public page as the service serves it for the preview.

#include "links/links_rules.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::settings {

class LinksPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasOrg READ hasOrg NOTIFY scopeChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY draftChanged)
  Q_PROPERTY(QString publicUrl READ publicUrl NOTIFY draftChanged)
  Q_PROPERTY(bool hasCoverImage READ hasCoverImage NOTIFY draftChanged)
  Q_PROPERTY(QVariantList items READ items NOTIFY draftChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY draftChanged)
  Q_PROPERTY(QString taglineEn READ taglineEn NOTIFY draftChanged)
  Q_PROPERTY(QString taglineAr READ taglineAr NOTIFY draftChanged)
  Q_PROPERTY(bool showCover READ showCover NOTIFY draftChanged)
  Q_PROPERTY(bool showBranches READ showBranches NOTIFY draftChanged)
  Q_PROPERTY(QVariantList socialFields READ socialFields NOTIFY draftChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY draftChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY draftChanged)
  Q_PROPERTY(QVariantMap preview READ preview NOTIFY previewChanged)
  Q_PROPERTY(bool previewFailed READ previewFailed NOTIFY previewChanged)
  Q_PROPERTY(int previewGeneration READ previewGeneration NOTIFY previewChanged)
  Q_PROPERTY(bool qrBusy READ qrBusy NOTIFY qrChanged)
  Q_PROPERTY(QVariantMap qrCode READ qrCode NOTIFY qrChanged)
  Q_PROPERTY(bool darkPage READ darkPage WRITE setDarkPage NOTIFY previewChanged)
  // The public page's footer: the maker's site (in the reader's language), the
  // copyright line and the legal pages.
  Q_PROPERTY(QString signatureUrl READ signatureUrl NOTIFY languageChanged)
  Q_PROPERTY(QString copyrightLine READ copyrightLine NOTIFY languageChanged)
  Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
  Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)

 public:
  explicit LinksPageModel(QObject* parent = nullptr);

  bool hasOrg() const { return !org().empty(); }
  bool loaded() const { return settings_.has_value(); }
  QString publicUrl() const;
  bool hasCoverImage() const { return settings_ && settings_->card_image_url.has_value(); }
  QVariantList items() const;
  QVariantList branches() const;
  QString taglineEn() const { return QString::fromStdString(tagline_en_); }
  QString taglineAr() const { return QString::fromStdString(tagline_ar_); }
  bool showCover() const { return show_cover_; }
  bool showBranches() const { return show_branches_; }
  QVariantList socialFields() const;
  bool dirty() const { return dirty_; }
  bool saving() const { return saving_; }
  QVariantMap preview() const;
  bool previewFailed() const { return preview_failed_; }
  int previewGeneration() const { return preview_generation_; }
  bool qrBusy() const { return qr_busy_; }
  QVariantMap qrCode() const { return qr_code_; }
  bool darkPage() const { return dark_page_; }
  void setDarkPage(bool v);
  QString signatureUrl() const;
  QString copyrightLine() const;
  QString privacyUrl() const;
  QString termsUrl() const;

  // Each edit answers the text the input keeps (over-long edits are cut).
  Q_INVOKABLE QString setTaglineEn(const QString& text);
  Q_INVOKABLE QString setTaglineAr(const QString& text);
  Q_INVOKABLE void setShowCover(bool on);
  Q_INVOKABLE void setShowBranches(bool on);
  Q_INVOKABLE void move(int index, int delta);
  Q_INVOKABLE void setItemVisible(int index, bool on);
  Q_INVOKABLE QString setItemTitleEn(int index, const QString& text);
  Q_INVOKABLE QString setItemTitleAr(int index, const QString& text);
  Q_INVOKABLE void setItemUrl(int index, const QString& text);
  Q_INVOKABLE void removeItem(int index);
  Q_INVOKABLE void addLink();
  Q_INVOKABLE void setBranchVisible(int index, bool on);
  Q_INVOKABLE void setBranchMaps(int index, const QString& text);
  Q_INVOKABLE void setSocial(const QString& key, const QString& text);
  // False when nothing was sent (already saving, or a field blocks the save).
  Q_INVOKABLE bool save();
  // Reads the settings (or the public page) again after a failed load.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void retryPreview();
  Q_INVOKABLE void copyAddress();
  // Fetches the page's QR code; qrReady() once it is there to be shown.
  Q_INVOKABLE void showQr();
  // Reads the page's QR code ahead, as the pointer rests on its button.
  Q_INVOKABLE void warmQr();
  Q_INVOKABLE bool openAddress(const QString& url);
  // A branch's call button: the program opens web addresses only, so the
  // number ("tel:" and its digits) goes to the clipboard instead.
  Q_INVOKABLE bool copyNumber(const QString& tel);

  // New settings from the service, as the page's read hands them over.
  void take_settings(const api::LinksPageSettings& next);

 signals:
  void draftChanged();
  void previewChanged();
  void qrChanged();
  void qrReady();

 protected:
  void reload() override;

 private:
  void seed(const api::LinksPageSettings& s);
  void edit();
  const api::LinksModuleStatus* status_of(const api::LinksPageItem& item) const;

  std::optional<api::LinksPageSettings> settings_;
  std::optional<api::PublicLinksPage> public_;
  std::vector<api::LinksPageItem> items_;
  std::vector<LinksBranchDraft> branches_;
  std::string tagline_en_, tagline_ar_;
  bool show_cover_ = true, show_branches_ = true;
  std::vector<std::pair<std::string, std::string>> social_;
  // A Save checked the social links: from then on each field says what it needs.
  bool social_checked_ = false;
  bool qr_busy_ = false;
  Subscription qr_read_;
  QVariantMap qr_code_;
  bool dirty_ = false, saving_ = false, dark_page_ = false, preview_failed_ = false;
  int edits_ = 0;
  int preview_generation_ = 0;
  std::string seeded_org_;
};

}  // namespace palvo::app::settings

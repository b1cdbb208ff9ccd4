/*
 * Keeps one organisation record, brand_, and derives the picture links, shop addresses and card
 * preview from it each time they are asked for. The social links are instead copied into a form
 * that can be edited, so a fresh record need not wipe out typed text. Picking a picture or
 * dropping a file ends in the same upload routine, which judges the bytes and sends them. The
 * replies to a links save and to an upload carry the whole organisation and replace brand_, so the
 * page shows the change without a reload.
 */
#include "brand_page_model.h"
#include "shared/settings_text.h"

#include "palvo/app/export/gateways.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/settings/settings_providers.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace palvo::app::settings {

namespace {

// Keeps only letters, digits, '.', '-' and '_' of a picked file's name.
std::string clean_file_name(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The cast matters: isalnum is undefined for a negative char, which a byte of a non-ASCII
    // letter can be.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') out += c;
  }
  // "my logo (1).png" becomes "mylogo1.png"; a name with nothing left to keep is sent as
  // "picture".
  return out.empty() ? std::string("picture") : out;
}

}  // namespace

BrandPageModel::BrandPageModel(QObject* parent)
    : ScreenModel(parent), root_(public_root_domain(PALVO_API_BASE_URL)) {
  social_form_ = social_links_to_form(Json::object());
  // editRefusal() depends on the rights and returns translated text, so a change of either must
  // announce it again.
  connect(this, &ScreenModel::permissionsChanged, this, &BrandPageModel::editRightChanged);
  connect(this, &ScreenModel::languageChanged, this, &BrandPageModel::editRightChanged);
}

QString BrandPageModel::editRefusal() const {
  if (authz() == nullptr || canEdit()) return {};
  return qtext("settings.brandNoRight");
}

void BrandPageModel::set_public_root(std::optional<std::string> root) {
  root_ = std::move(root);
  emit brandChanged();
}

void BrandPageModel::setCardTitle(const QString& v) {
  // Setting the same title again stays silent; a new one rebuilds the card through brandChanged.
  if (v == card_title_) return;
  card_title_ = v;
  emit brandChanged();
}

void BrandPageModel::reload() {
  // The old record goes first, so another organisation's logo and addresses are not shown while
  // the new one is being read. The social form stays until a record arrives.
  brand_.reset();
  emit_once_read(&BrandPageModel::brandChanged);
  if (org().empty()) return;
  watch(orgBrandProvider, org(), [this](const AsyncValue<api::Org>& v) {
    // An update without a value leaves the record already held in place.
    if (!v.has_value()) return;
    brand_ = *v.value;
    // The social links card starts afresh for another organisation, and
    // follows the stored links while the user has not edited them.
    if (social_org_ != brand_->id || !social_edited_) fill_social_from(*brand_);
    emit_once_read(&BrandPageModel::brandChanged);
  });
}

void BrandPageModel::fill_social_from(const api::Org& org) {
  social_org_ = org.id;
  // The stored links and the form are taken from the same record, because saveSocial() builds its
  // patch from the two together.
  social_stored_ = org.social_links;
  social_form_ = social_links_to_form(org.social_links);
  // With the mark cleared, later records may fill the form again.
  social_edited_ = false;
  social_checked_ = false;
  emit_once_read(&BrandPageModel::socialChanged);
}

QString BrandPageModel::logoUrl() const {
  return brand_ && brand_->logo_url ? qs(*brand_->logo_url) : QString();
}

QString BrandPageModel::cardImageUrl() const {
  return brand_ && brand_->brand_card_image ? qs(*brand_->brand_card_image) : QString();
}

QVariantList BrandPageModel::addresses() const {
  QVariantList out;
  if (!brand_) return out;
  for (const auto& [key, url] : shop_addresses(brand_->slug, root_)) {
    out.push_back(QVariantMap{{"key", qs(key)}, {"url", qs(url)}});
  }
  return out;
}

QVariantMap BrandPageModel::card() const {
  // The record is held in a local because the resolver is given a pointer to it; without a brand
  // it gets null and only the title.
  const Json org = brand_ ? brand_->to_json() : Json();
  const CardBrand b = resolve_card_brand(brand_ ? &org : nullptr, card_title_.toStdString());
  return {{"name", qs(b.name)},
          {"title", qs(b.title)},
          {"logo", qs(b.logo.value_or(""))},
          {"cardImage", qs(b.card_image.value_or(""))},
          {"background", qs(b.background)},
          {"foreground", qs(b.foreground)},
          {"accent", qs(b.accent)},
          {"lightText", b.light_text}};
}

QVariantList BrandPageModel::socialFields() const {
  QVariantList out;
  for (const auto& p : social_platforms()) {
    std::string value;
    for (const auto& [k, v] : social_form_) {
      if (k == p.key) value = v;
    }
    out.push_back(QVariantMap{{"key", p.key},
                              {"icon", p.icon},
                              {"label", p.label},
                              {"example", p.example},
                              {"value", qs(value)},
                              {"valid", !social_checked_ || social_link_valid(value)}});
  }
  return out;
}

bool BrandPageModel::socialValid() const {
  for (const auto& [k, v] : social_form_) {
    if (!social_link_valid(v)) return false;
  }
  return true;
}

// Once edited, the form is no longer refilled when the same organisation is read again; a
// successful save or another organisation's record ends that.
void BrandPageModel::setSocial(const QString& key, const QString& text) {
  for (auto& [k, v] : social_form_) {
    if (k == key.toStdString()) v = text.toStdString();
  }
  social_edited_ = true;
  emit socialChanged();
}

void BrandPageModel::saveSocial() {
  // Without the stored brand the form holds blanks, not the stored links.
  if (busy() || org().empty() || !brand_ || !canEdit()) return;
  // The links are checked as Save asks: a refused one says what it needs.
  if (!socialValid()) {
    social_checked_ = true;
    emit socialChanged();
    return;
  }
  api::UpdateOrgRequest body;
  // While edits are pending, social_stored_ is still the set of links the editing began from, not
  // those of a newer record.
  body.social_links = social_links_patch(social_form_, social_stored_);
  // The id is copied so that the request and the keys below name the same organisation, even if
  // the scope changes meanwhile.
  const std::string org_id = org();
  write<api::Org>(
      [body, org_id](api::DashboardApi& a) { return a.orgs().update_org(body, org_id); },
      {std::string(kOrgBrandKey), api::orgs_paths::get_org_key(org_id)},
      [this](const api::Org& saved) {
        brand_ = saved;
        fill_social_from(saved);
        emit brandChanged();
      },
      WriteNotice{"settings.socialSaved"});
}

void BrandPageModel::set_upload_error(const std::string& field, const QString& key) {
  (field == "logo" ? logo_error_ : card_error_) = key;
  emit uploadChanged();
}

bool BrandPageModel::upload_picture(const std::string& field, const std::string& file_name, std::string bytes) {
  // Checked before any error is set, since set_upload_error() files every name other than "logo"
  // under the card image.
  if (field != "logo" && field != "image") return false;
  set_upload_error(field, QString());
  // The earlier error is already cleared here, so a refusal on this line returns false without a
  // message. One upload runs at a time, whichever picture it is for.
  if (org().empty() || !brand_ || !uploading_.isEmpty() || !canEdit()) return false;
  // The limit itself is accepted: 5242880 bytes pass, 5242881 are refused.
  if (static_cast<int64_t>(bytes.size()) > kMaxPictureBytes) {
    set_upload_error(field, "uploader.tooLarge");
    return false;
  }
  // The file's own bytes decide what it is: its name and extension are not trusted.
  const auto type = picture_type(bytes);
  if (!type) {
    set_upload_error(field, "uploader.notAnImage");
    return false;
  }
  // The bytes are moved away here, so the size and type checks have to come before.
  api::ApiFilePart part{field, clean_file_name(file_name), std::move(bytes), *type};
  const std::string org_id = org();
  // Marks the upload as running and blocks another; both callbacks below must clear it, or no
  // picture could be sent again.
  uploading_ = qs(field);
  emit uploadChanged();
  auto finish = [this, field](const api::Org& saved) {
    uploading_.clear();
    brand_ = saved;
    emit uploadChanged();
    emit brandChanged();
  };
  auto failed = [this, field](std::exception_ptr error) {
    uploading_.clear();
    set_upload_error(field, error_text(error));
  };
  if (field == "logo") {
    write<api::Org>(
        [part, org_id](api::DashboardApi& a) { return a.orgs().upload_org_logo({part}, org_id); },
        {std::string(kOrgBrandKey), api::orgs_paths::get_org_key(org_id)}, finish, WriteNotice{"settings.logoSaved"},
        failed);
  } else {
    write<api::Org>(
        [part, org_id](api::DashboardApi& a) { return a.orgs().upload_org_card_image({part}, org_id); },
        {std::string(kOrgBrandKey), api::orgs_paths::get_org_key(org_id)}, finish,
        WriteNotice{"settings.cardImageSaved"}, failed);
  }
  // True means the upload was started; its outcome arrives later through the callbacks.
  return true;
}

void BrandPageModel::choosePicture(const QString& field) {
  // Nothing is asked for that could not be sent.
  if (!container() || !canEdit()) return;
  std::shared_ptr<FileGateway> files;
  try {
    files = container()->read(fileGatewayProvider);
  } catch (const std::exception&) {
    files = nullptr;  // no picker in this build
  }
  if (!files) return;
  const std::string f = field.toStdString();
  files->pick_image().on_complete(guarded([this, f](const Future<std::optional<PickedFile>>& picked) {
    if (picked.has_error()) {
      set_upload_error(f, "uploader.notAnImage");
      return;
    }
    // No file was picked, which is not an error.
    if (!picked.get()) return;
    upload_picture(f, picked.get()->name, picked.get()->bytes.toStdString());
  }));
}

bool BrandPageModel::uploadFile(const QString& field, const QString& path) {
  QFile file(path);
  const std::string f = field.toStdString();
  // The size is looked at before opening, so a huge file is never read into memory. A missing file
  // counts as size 0 and is caught by the open below.
  if (QFileInfo(path).size() > kMaxPictureBytes) {
    set_upload_error(f, "uploader.tooLarge");
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    set_upload_error(f, "uploader.notAnImage");
    return false;
  }
  // Reads one byte past the limit, so a file that grew since the check comes out as 5242881 bytes
  // and is refused as too large rather than cut short.
  return upload_picture(f, QFileInfo(path).fileName().toStdString(), file.read(kMaxPictureBytes + 1).toStdString());
}

void BrandPageModel::copyAddress(const QString& url) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    notify(NoticeKind::Error, qtext("common.copyFailed"));
    return;
  }
  clipboard->setText(url);
  copied_ = url;
  // Each copy gets its own number, so only the latest timer clears the mark. With copies at 0 s
  // and 1.5 s, the timer at 2 s finds a newer number and does nothing; the one at 3.5 s clears it.
  const int generation = ++copy_generation_;
  emit copiedChanged();
  // Passing this as the context drops the timer if the model is destroyed first.
  QTimer::singleShot(2000, this, [this, generation] {
    if (generation != copy_generation_) return;
    copied_.clear();
    emit copiedChanged();
  });
}

bool BrandPageModel::openAddress(const QString& url) {
  // Only web addresses leave the program.
  if (!container() || !is_openable_url(url.toStdString())) return false;
  LinkOpener opener;
  try {
    opener = container()->read(linkOpenerProvider);
  } catch (const std::exception&) {
    return false;
  }
  if (!opener) return false;
  // True tells only that the address was handed over, not that a page opened.
  opener(url.toStdString());
  return true;
}

}  // namespace palvo::app::settings

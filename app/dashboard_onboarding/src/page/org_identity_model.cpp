#include "org_identity_model.h"

#include "onb_providers.h"
#include "onb_steps.h"

#include "palvo/app/export/gateways.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/picture.h"

namespace palvo::app::onboarding {

QStringList OrgIdentityModel::currencies() { return {"EGP", "USD", "SAR", "AED", "GBP", "EUR"}; }

QString OrgIdentityModel::name() const { return QString::fromStdString(name_ ? *name_ : org_name_); }

void OrgIdentityModel::setName(const QString& v) {
  name_ = v.toStdString();
  name_error_.clear();
  emit formChanged();
}

QString OrgIdentityModel::currency() const {
  if (currency_) return QString::fromStdString(*currency_);
  return QString::fromStdString(org_currency_.empty() ? std::string("EGP") : org_currency_);
}

void OrgIdentityModel::setCurrency(const QString& v) {
  currency_ = v.toStdString();
  emit formChanged();
}

void OrgIdentityModel::reload() {
  if (org().empty()) return;
  // Watched: a form over an organisation that could not be read would save
  // its blanks (the currency falls back to EGP) over what is stored.
  watch(onbOrgProvider, org(), [this](const AsyncValue<api::Org>& v) {
    if (!v.has_value()) return;
    org_name_ = v.value->name;
    org_currency_ = v.value->currency_code;
    org_logo_ = v.value->logo_url.value_or("");
    emit_once_read(&OrgIdentityModel::formChanged);
  });
}

void OrgIdentityModel::save() {
  // Only over the organisation as read: never its blanks over what is stored.
  if (saving_ || org().empty() || status() != Status::Ready) return;
  // A café needs a name: a blank one is refused here rather than saved as
  // "identity saved" while the old name stays.
  const std::string n = trim_blanks(name().toStdString());
  if (n.empty()) {
    name_error_ = qtext("common.requiredField");
    emit formChanged();
    return;
  }
  api::UpdateOrgRequest body;
  body.currency_code = currency().toStdString();
  body.name = n;
  const std::string org_id = org();
  saving_ = true;
  emit savingChanged();
  // The organisation and the status are read again, also when the step has closed.
  write<api::Org>(
      [body, org_id](api::DashboardApi& api) { return api.orgs().update_org(body, org_id); },
      {"/orgs/" + org_id},
      [this, org_id](const api::Org&) {
        refresh_org(*container(), org_id);
        saving_ = false;
        emit savingChanged();
        emit saved();
      },
      WriteNotice{"onboarding.steps.org_profile.saved"},
      [this](std::exception_ptr) {
        saving_ = false;
        emit savingChanged();
      });
}

bool OrgIdentityModel::upload_logo(const std::string& file_name, std::string bytes) {
  if (org().empty() || uploading_) return false;
  upload_error_.clear();
  if (static_cast<qint64>(bytes.size()) > kLogoMaxBytes) {
    upload_error_ = qtext("onboarding.steps.org_profile.tooLarge");
    emit formChanged();
    return false;
  }
  const auto type = palvo::picture_type(bytes);
  if (!type) {
    upload_error_ = qtext("onboarding.steps.org_profile.notAnImage");
    emit formChanged();
    return false;
  }
  // Only the base name travels, never a folder.
  std::string name = file_name.substr(file_name.find_last_of("/\\") == std::string::npos ? 0 : file_name.find_last_of("/\\") + 1);
  if (name.empty()) name = "logo";
  api::ApiFilePart part{"logo", name, std::move(bytes), *type};
  const std::string org_id = org();
  uploading_ = true;
  emit savingChanged();
  emit formChanged();
  write<api::Org>(
      [part, org_id](api::DashboardApi& api) { return api.orgs().upload_org_logo({part}, org_id); },
      {"/orgs/" + org_id},
      [this, org_id](const api::Org& saved) {
        org_logo_ = saved.logo_url.value_or("");
        // A platform user's chosen organisation remembers its logo, so the frame's mark follows.
        const auto session = container()->read(currentSessionProvider);
        if (saved.logo_url && session && session->is_platform()) {
          container()->notifier(selectedOrgProvider).select(org_id, saved.logo_url);
        }
        refresh_org(*container(), org_id);
        uploading_ = false;
        emit savingChanged();
        emit formChanged();
      },
      // A failure shows under the picture, not as a toast.
      WriteNotice{std::string(), Json::object(), false},
      [this](std::exception_ptr error) {
        uploading_ = false;
        upload_error_ = error_text(error);
        emit savingChanged();
        emit formChanged();
      });
  return true;
}

void OrgIdentityModel::pickLogo() {
  if (!container()) return;
  std::shared_ptr<FileGateway> files;
  try {
    files = container()->read(fileGatewayProvider);
  } catch (const std::exception&) {
    files = nullptr;  // no picker in this build
  }
  if (!files) return;
  files->pick_image().on_complete(guarded([this](const Future<std::optional<PickedFile>>& picked) {
    if (picked.has_error() || !picked.get()) return;
    upload_logo(picked.get()->name, picked.get()->bytes.toStdString());
  }));
}

}  // namespace palvo::app::onboarding

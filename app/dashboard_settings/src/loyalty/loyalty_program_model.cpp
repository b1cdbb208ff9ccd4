#include "loyalty_program_model.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

namespace palvo::app::settings {

FutureProvider<api::LoyaltySettings> loyaltySettingsProvider("loyaltySettingsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::get_loyalty_settings));
  std::optional<std::string> branch;
  if (!ref.key().empty()) branch = ref.key();
  return ref.read(apiProvider)->loyalty().get_loyalty_settings(branch);
});

LoyaltyProgramModel::LoyaltyProgramModel(QObject* parent) : ScreenModel(parent) {}

void LoyaltyProgramModel::reload() {
  loaded_.reset();
  edited_ = false;
  errors_.clear();
  emit formChanged();
  if (org().empty()) return;
  watch(loyaltySettingsProvider, branch(), [this](const AsyncValue<api::LoyaltySettings>& v) {
    if (!v.has_value()) return;
    loaded_ = *v.value;
    // A fresh answer replaces the form unless the user is editing it.
    if (!edited_) values_ = program_from_wire(*loaded_);
    emit formChanged();
  });
}

QVariantMap LoyaltyProgramModel::values() const {
  QVariantMap out;
  for (const auto& [key, value] : values_.values()) {
    if (const auto* s = std::get_if<std::string>(&value)) out.insert(QString::fromStdString(key), QString::fromStdString(*s));
    else out.insert(QString::fromStdString(key), std::get<bool>(value));
  }
  return out;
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

void LoyaltyProgramModel::setText(const QString& key, const QString& value) {
  values_ = values_.set(key.toStdString(), value.toStdString());
  edited_ = true;
  errors_.remove(key);
  emit formChanged();
}

void LoyaltyProgramModel::setFlag(const QString& key, bool value) {
  values_ = values_.set(key.toStdString(), value);
  edited_ = true;
  emit formChanged();
}

void LoyaltyProgramModel::discard() {
  if (loaded_) values_ = program_from_wire(*loaded_);
  edited_ = false;
  errors_.clear();
  emit formChanged();
}

bool LoyaltyProgramModel::save() {
  if (!loaded_ || busy() || !canEdit()) return false;
  const ProgramValues visible = program_visible_values(values_, *loaded_);
  errors_.clear();
  for (const auto& [key, message] : validate_program(visible)) {
    errors_.insert(QString::fromStdString(key), QString::fromStdString(message));
  }
  emit formChanged();
  if (!errors_.isEmpty()) return false;
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  const api::LoyaltySettings body = program_to_wire(visible, b, org(), *loaded_);
  write<api::LoyaltySettings>(
      [body](api::DashboardApi& a) { return a.loyalty().put_loyalty_settings(body); },
      {api::loyalty_prefixes::loyalty},
      [this](const api::LoyaltySettings& saved) {
        loaded_ = saved;
        values_ = program_from_wire(saved);
        edited_ = false;
        emit formChanged();
      },
      WriteNotice{"loyalty.saved"});
  return true;
}

void LoyaltyProgramModel::followOrganisation() {
  if (branch().empty() || busy() || !canEdit()) return;
  const std::string b = branch();
  write<Done>([b](api::DashboardApi& a) { return a.loyalty().delete_loyalty_settings(b); },
              {api::loyalty_prefixes::loyalty}, [this](const Done&) { edited_ = false; }, WriteNotice{"loyalty.saved"});
}

}  // namespace palvo::app::settings

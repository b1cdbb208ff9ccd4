#include "menu_screen_model.h"

#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"

namespace palvo::app::menu {

void MenuScreenModel::setOrgId(const QString& id) {
  org_set_ = true;
  if (id.toStdString() == org_id_) return;
  org_id_ = id.toStdString();
  emit orgIdChanged();
  if (attached()) onScopeChanged();
}

void MenuScreenModel::setBranchId(const QString& id) {
  branch_set_ = true;
  if (id.toStdString() == branch_id_) return;
  branch_id_ = id.toStdString();
  emit branchIdChanged();
  if (attached()) onScopeChanged();
}

void MenuScreenModel::setLanguage(const QString& code) {
  language_set_ = true;
  if (code.toStdString() == language_) return;
  language_ = code.toStdString();
  emit languageChanged();
  if (attached()) onScopeChanged();
}

void MenuScreenModel::onAttached(Container& container) {
  keep(container.listen(
      authzProvider,
      [this](const Authz& a) {
        authz_ = a;
        emit permissionsChanged();
      },
      true));
  follow_scope();
  onScopeChanged();
}

void MenuScreenModel::follow_scope() {
  Container& c = *container();
  // Values set by the page (or a test) win over the shell's scope.
  if (!org_set_) {
    keep(c.listen(
        orgIdProvider,
        [this](const std::optional<std::string>& org) {
          if (org_set_ || org.value_or("") == org_id_) return;
          org_id_ = org.value_or("");
          emit orgIdChanged();
          onScopeChanged();
        },
        false));
    try {
      org_id_ = c.read(orgIdProvider).value_or("");
    } catch (const std::exception&) {
      org_id_.clear();
    }
    emit orgIdChanged();
  }
  if (!branch_set_) {
    keep(c.listen(
        scopeProvider,
        [this](const ScopeState& s) {
          if (branch_set_ || s.branch_id.value_or("") == branch_id_) return;
          branch_id_ = s.branch_id.value_or("");
          emit branchIdChanged();
          onScopeChanged();
        },
        false));
    try {
      branch_id_ = c.read(scopeProvider).branch_id.value_or("");
    } catch (const std::exception&) {
      branch_id_.clear();
    }
    emit branchIdChanged();
  }
  if (!language_set_) {
    try {
      language_ = c.read(wordsProvider)->language();
    } catch (const std::exception&) {
      language_ = "en";
    }
  }
}

api::DashboardApi& MenuScreenModel::api() const {
  return *container()->read(apiProvider);
}
std::shared_ptr<api::DashboardApi> MenuScreenModel::api_ptr() const {
  return container()->read(apiProvider);
}

std::string MenuScreenModel::text(const std::string& key, const std::string& fallback, const Json& args) const {
  // A control may ask before the page has attached its model.
  if (!container()) return fill_placeholders(fallback, args);
  try {
    return container()->read(wordsProvider)->text(key, fallback, args);
  } catch (const std::exception&) {
    return fill_placeholders(fallback, args);
  }
}

QString MenuScreenModel::error_text(const std::exception_ptr& error) const {
  try {
    return QString::fromStdString(error_message(error, *container()->read(wordsProvider)));
  } catch (const std::exception&) {
    return QString::fromStdString(error_message(error, BuiltInWords()));
  }
}

void MenuScreenModel::toast_success(const std::string& key, const std::string& fallback, const Json& args) {
  emit toast(Success, QString::fromStdString(text(key, fallback, args)));
}

void MenuScreenModel::toast_error(const std::exception_ptr& error) {
  emit toast(Error, error_text(error));
}

std::string MenuScreenModel::shown_name(const std::string& name, const Json* translations) const {
  return translated_name(name, translations, language_);
}

QVariantList MenuScreenModel::category_options_of(const std::vector<api::Category>& categories) const {
  QVariantList options;
  for (const auto& c : categories) {
    QVariantMap o;
    o["value"] = QString::fromStdString(c.id);
    o["label"] = QString::fromStdString(shown_name(c.name, &c.name_translations));
    options.push_back(o);
  }
  return options;
}

}  // namespace palvo::app::menu

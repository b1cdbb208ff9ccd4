#include "palvo/app/i18n/loading.h"

#include <QFile>
#include <QLoggingCategory>

#include <cctype>

namespace palvo::app {
namespace {

// Debug lines of the loader stay quiet unless asked for
// (QT_LOGGING_RULES="palvo.i18n.debug=true"): most areas ship no supplement
// yet, so a skipped one is the normal case and would speak at every start.
Q_LOGGING_CATEGORY(lcI18n, "palvo.i18n", QtInfoMsg)

constexpr const char* kCorePrefix = "packages/dashboard_core/assets/i18n/";
constexpr const char* kPlainPrefix = "assets/i18n/";
// The shell's own texts (navigation, route titles, roles, the frame) extend the
// core tables: the shell is the one part of App every area is shown in. The
// files are optional so that parts of App built without the shell still load.
constexpr const char* kShellPrefix = "packages/dashboard_shell/assets/i18n/";

// Translation files are small; anything larger is refused rather than read.
constexpr qint64 kMaxAssetBytes = 8 * 1024 * 1024;

StringTable flat_table(const std::string& path, const std::string& text) {
  auto parsed = palvo::json::parse(text);
  if (!parsed)
    throw TranslationLoadError("translation file " + path + " is not valid JSON: " + parsed.error().to_string());
  StringTable table;
  for (auto& [k, v] : flatten_strings(parsed.value())) table.emplace(k, std::move(v));
  return table;
}

std::vector<std::string> package_files(const std::string& package, const std::vector<std::string>& stems,
                                       const std::vector<std::string>& folders) {
  const std::string base = "packages/" + package + "/assets/i18n/";
  std::vector<std::string> out;
  for (const auto& stem : stems) {
    if (stem == "en" || stem == "ar") {
      out.push_back(base + stem + ".json");
    } else {
      out.push_back(base + stem + ".en.json");
      out.push_back(base + stem + ".ar.json");
    }
  }
  for (const auto& folder : folders) {
    out.push_back(base + folder + "/en.json");
    out.push_back(base + folder + "/ar.json");
  }
  return out;
}

}  // namespace

AssetReader qt_asset_reader() {
  return [](const std::string& path) -> std::optional<std::string> {
    QFile file(QString::fromStdString(":/" + path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxAssetBytes) return std::nullopt;
    return file.readAll().toStdString();
  };
}

std::vector<AreaAssets> default_area_assets() {
  return {
      {"overview", package_files("dashboard_overview", {"en", "ar"}, {})},
      {"sell", package_files("dashboard_sell", {"en", "ar"}, {"orders", "floor", "bookings", "tills", "customers"})},
      {"catalog_menu", package_files("dashboard_catalog_menu",
                                     {"en", "ar", "bases", "groups", "items", "pricing", "recipes", "studio"}, {})},
      {"catalog_offers",
       package_files("dashboard_catalog_offers", {"en", "ar", "combo_editor", "combos", "deals", "discounts"}, {})},
      {"inventory",
       package_files("dashboard_inventory",
                     {"en", "ar", "counts", "ingredients", "inv_settings", "purchasing", "today", "transfers", "waste"},
                     {})},
      {"team", package_files("dashboard_team",
                             {"en", "ar", "approvals", "attendance", "employees", "payroll", "requests", "rules",
                              "schedule", "shifts", "team_board", "team_reports", "team_setup"},
                             {})},
      {"reports", package_files("dashboard_reports",
                                {"en", "ar", "talira", "financial", "legal", "loyalty_inventory_staff", "operations",
                                 "staff_pool_bundles", "tills_report"},
                                {})},
      {"setup", package_files("dashboard_setup", {"en", "ar"},
                              {"booking_settings", "brand_appearance", "combo_settings", "delivery", "integrations",
                               "kitchen", "links", "loyalty", "payment_methods", "qr", "staff_pool", "whatsapp"})},
      {"admin",
       package_files(
           "dashboard_admin",
           {"en", "ar", "branch_setup", "branches", "devices", "onboarding", "orgs", "review", "roles", "users"}, {})},
  };
}

std::vector<std::string> area_supplement_assets(const std::vector<AreaAssets>& areas) {
  std::vector<std::string> out;
  for (const auto& area : areas) {
    if (area.assets.empty()) {
      out.push_back("packages/dashboard_" + area.id + "/assets/i18n/en.json");
      out.push_back("packages/dashboard_" + area.id + "/assets/i18n/ar.json");
    } else {
      out.insert(out.end(), area.assets.begin(), area.assets.end());
    }
  }
  return out;
}

std::string supplement_language(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::map<std::string, StringTable> built_in_strings() {
  std::map<std::string, StringTable> t;
  auto& en = t["en"];
  auto& ar = t["ar"];
  // The copyright line under pages and on the sign-in page, in the person's language.
  en["common.copyright"] = "© {{year}} Palvo";
  ar["common.copyright"] = "© {{year}} بالفو";
  ar["nav.showMoreCount_zero"] = "لا مزيد";
  en["nav.showMoreCount_one"] = "{{count}} more";
  ar["nav.showMoreCount_one"] = "عنصر آخر";
  ar["nav.showMoreCount_two"] = "عنصران آخران";
  ar["nav.showMoreCount_few"] = "{{count}} عناصر أخرى";
  ar["nav.showMoreCount_many"] = "{{count}} عنصرًا آخر";
  en["nav.showMoreCount_other"] = "{{count}} more";
  ar["nav.showMoreCount_other"] = "{{count}} عنصر آخر";
  en["shell.home"] = "Home";
  ar["shell.home"] = "الرئيسية";
  en["shell.navigation"] = "Navigation";
  ar["shell.navigation"] = "التنقل";
  en["shell.pendingTitle"] = "This page is on its way";
  ar["shell.pendingTitle"] = "هذه الصفحة في الطريق";
  en["shell.pendingBody"] = "It hasn't reached the app yet. Until it does, open it on the web dashboard.";
  ar["shell.pendingBody"] = "لم تصل إلى التطبيق بعد. إلى أن تصل، افتحها من لوحة التحكم على الويب.";
  en["shell.offlineBanner"] = "You're offline. Showing data saved at {{time}}; it may be out of date.";
  ar["shell.offlineBanner"] = "أنت غير متصل بالإنترنت. تُعرض بيانات محفوظة في {{time}}، وقد لا تكون محدّثة.";
  en["shell.offlineBannerUnsaved"] = "You're offline. What couldn't load will load again once the connection is back.";
  ar["shell.offlineBannerUnsaved"] = "أنت غير متصل بالإنترنت. سيُحمَّل ما تعذّر تحميله من جديد عند عودة الاتصال.";
  en["shell.offlineBannerBoth"] =
      "You're offline. Showing data saved at {{time}}; it may be out of date. What couldn't load will load again once the connection is back.";
  ar["shell.offlineBannerBoth"] =
      "أنت غير متصل بالإنترنت. تُعرض بيانات محفوظة في {{time}}، وقد لا تكون محدّثة. سيُحمَّل ما تعذّر تحميله من جديد عند عودة الاتصال.";
  en["shell.offlineCantSave"] = "You're offline, so this can't be saved.";
  ar["shell.offlineCantSave"] = "أنت غير متصل بالإنترنت، لذا لا يمكن حفظ هذا.";
  return t;
}

std::shared_ptr<Strings> load_dash_strings(const AssetReader& read, const std::vector<AreaAssets>& areas) {
  std::map<std::string, StringTable> tables;
  bool package_paths = true;
  for (const std::string code : {"en", "ar"}) {
    const std::string packaged = kCorePrefix + code + ".json";
    auto text = read(packaged);
    std::string path = packaged;
    if (!text) {
      path = kPlainPrefix + code + ".json";
      text = read(path);
      package_paths = false;
    }
    if (!text) throw TranslationLoadError("translation table " + packaged + " could not be loaded");
    tables[code] = flat_table(path, *text);
  }
  auto apply = [&tables](const std::string& code, const StringTable& overlay) {
    auto& target = tables[code];
    for (const auto& [k, v] : overlay) target[k] = v;
  };
  for (const std::string code : {"en", "ar"}) {
    const std::string path = kShellPrefix + code + ".json";
    if (auto text = read(path)) apply(code, flat_table(path, *text));
  }
  for (const auto& [code, overlay] : built_in_strings()) apply(code, overlay);
  for (const auto& path : area_supplement_assets(areas)) {
    const std::string language = supplement_language(path);
    auto text = read(path);
    if (!text && package_paths && path.rfind("packages/", 0) == 0) text = read(kPlainPrefix + language + ".json");
    if (!text) {
      qCDebug(lcI18n).noquote() << "i18n supplement" << QString::fromStdString(path) << "could not be loaded";
      continue;
    }
    apply(language, flat_table(path, *text));
  }
  return std::make_shared<Strings>(std::move(tables));
}

std::string first_supported_language(const std::vector<std::string>& locales) {
  for (const auto& locale : locales) {
    const std::string base = language_base(locale);
    if (base == "en" || base == "ar") return base;
  }
  return "en";
}

}  // namespace palvo::app

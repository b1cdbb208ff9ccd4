/*
 * Turns the typed query and the shell's navigation into one flat list of rows for QML, and into
 * the sentence a screen reader speaks. A change of shell, query, navigation or language runs the
 * same full rebuild, which filters by permission, ranks through palette_groups and signals only
 * when the rows differ. spoken() reads the stored rows, so it matches what the last rebuild
 * produced.
 */
#include "palette_model.h"

#include "palvo/app/i18n/translator.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/shell/palette.h"

#include <QHash>
#include <QVariantMap>

namespace palvo::app::shell {

PaletteModel::PaletteModel(QObject* parent) : QObject(parent) {}

void PaletteModel::setShell(ShellModel* shell) {
  if (shell == shell_) return;
  if (shell_) disconnect(shell_, nullptr, this, nullptr);
  shell_ = shell;
  if (shell_) {
    connect(shell_, &ShellModel::navChanged, this, &PaletteModel::rebuild);
    if (auto* services = AppServices::find(shell_))
      connect(services, &AppServices::languageChanged, this, &PaletteModel::rebuild);
  }
  emit shellChanged();
  // Also run without a shell, which empties the results.
  rebuild();
}

void PaletteModel::setQuery(const QString& q) {
  if (q == query_) return;
  query_ = q;
  // Sent before the rebuild, so a directly connected handler still sees the results of the earlier
  // query.
  emit queryChanged();
  rebuild();
}

void PaletteModel::rebuild() {
  QVariantList list;
  if (shell_ && shell_->container()) {
    const Authz authz = shell_->container()->read(authzProvider);
    AppServices* services = AppServices::find(shell_);
    // Falls back to the built-in text when there are no services or no translation for the key.
    Translate translate = [services](const std::string& key, const std::string& fallback) {
      if (services) {
        if (auto t = services->translate(key)) return QString::fromStdString(*t);
      }
      return QString::fromStdString(fallback);
    };
    const bool setup = staff_setup_in_progress(*shell_->container());
    // authz is captured by reference, so this predicate must not be kept beyond the block authz
    // lives in.
    auto visible = [&authz, setup](const NavLeaf& l) { return leaf_visible(l, authz, setup); };
    const auto groups = palette_groups(visible_nav_groups(visible), translate, visible, query_);
    // A page whose label another entry found bears too ("Tills" of the sales
    // floor and of the reports) reads with its group, as its sidebar row does.
    QHash<QString, int> labels;
    for (const auto& g : groups)
      for (const auto& item : g.items) ++labels[item.label];
    for (const auto& g : groups) {
      bool first = true;
      for (const auto& item : g.items) {
        QString spoken = item.label;
        // With "Tills" in two groups the count is 2 and both rows ask for the longer wording;
        // without a translation the plain label stays.
        if (labels.value(item.label) > 1) {
          TranslateOptions options;
          options.args = Json::object().add("label", item.label.toStdString()).add("group", g.title.toStdString());
          if (auto t = services ? services->translate("nav.rowInGroup", options) : std::nullopt)
            spoken = QString::fromStdString(*t);
        }
        // The first entry of a group carries the group's heading.
        list.push_back(QVariantMap{{"path", item.path},
                                   {"label", item.label},
                                   {"spoken", spoken},
                                   {"icon", item.icon},
                                   {"group", g.title},
                                   {"groupStart", first}});
        first = false;
      }
    }
  }
  // A rebuild that yields the same rows sends no signal, so bound views are not disturbed.
  if (list == results_) return;
  results_ = list;
  emit resultsChanged();
}

QString PaletteModel::spoken(int selected) const {
  AppServices* services = shell_ ? AppServices::find(shell_) : nullptr;
  const auto text = [services](const std::string& key, const std::string& fallback, std::optional<double> count = {}) {
    TranslateOptions options;
    options.count = count;
    options.args = Json::object().add("count", count.value_or(0));
    std::optional<std::string> t = services ? services->translate(key, options) : std::nullopt;
    return QString::fromStdString(t.value_or(fallback));
  };
  if (results_.isEmpty()) return text("common.noResults", "No results found");
  const QString found = text("commandPalette.results", "", double(results_.size()));
  // An index outside the rows, such as -1, or 5 with five rows, yields the found text alone.
  if (selected < 0 || selected >= results_.size()) return found;
  return results_.at(selected).toMap().value(QStringLiteral("spoken")).toString() + QStringLiteral(", ") + found;
}

}  // namespace palvo::app::shell

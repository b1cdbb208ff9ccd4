/*
 * Once attached, listens for sheet requests and passes those with a nonzero serial on as a Qt
 * signal, their strings and properties converted to Qt types.
 */
#include "sheet_requests.h"

#include "palvo/app/services/area_openers.h"

namespace palvo::kit {

namespace {

QVariantMap properties_of(const app::SheetRequest& r) {
  QVariantMap out;
  for (const auto& entry : r.properties) {
    const QString name = QString::fromStdString(entry.first);
    if (const bool* flag = std::get_if<bool>(&entry.second)) {
      out.insert(name, *flag);
    } else {
      // A value that is not a bool must be a string: std::get throws on another alternative.
      out.insert(name, QString::fromStdString(std::get<std::string>(entry.second)));
    }
  }
  return out;
}

}  // namespace

void DashSheetRequests::onAttached(app::Container& container) {
  keep(container.listen(app::sheetRequestsProvider, guarded([this](const app::SheetRequest& r) {
                          if (r.serial == 0) return;
                          emit requested(QString::fromStdString(r.view), QString::fromStdString(r.id), properties_of(r));
                        })));
  setReady();
}

}  // namespace palvo::kit

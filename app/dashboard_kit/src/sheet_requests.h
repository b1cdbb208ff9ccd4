#pragma once
// The window's end of the sheet requests (`DashSheetRequests` of Palvo.Kit):
// an area's opener asks for another area's sheet over whatever screen is
// shown, and the window's sheet host (DashSheetHost.qml) makes it. Only
// requests made after the host attached are shown.

#include "palvo/app/scaffold/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantMap>

namespace palvo::kit {

class DashSheetRequests : public app::ViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit DashSheetRequests(QObject* parent = nullptr) : ViewModel(parent) {}

 signals:
  void requested(const QString& view, const QString& id, const QVariantMap& properties);

 protected:
  void onAttached(app::Container& container) override;
};

}  // namespace palvo::kit

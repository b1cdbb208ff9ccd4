#pragma once
// The public brand of the organisation in scope (`PublicBrand` of
// Palvo.Shell), read for the credit line: when the organisation shows its own
// brand, the frame credits the product with a link to its public site. No
// organisation, a failed read or a read still under way all count as the
// product's own brand, so the credit is not shown.

#include "palvo/api/orgs_api.h"
#include "palvo/app/display/public_site.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/state/container.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <optional>
#include <string>

namespace palvo::app::shell {

using palvo::app::publicBrandProvider;

class PublicBrand : public ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool customBranding READ customBranding NOTIFY brandChanged)
  Q_PROPERTY(QString siteHref READ siteHref NOTIFY brandChanged)

 public:
  explicit PublicBrand(QObject* parent = nullptr);
  ~PublicBrand() override;
  bool customBranding() const { return custom_; }
  QString siteHref() const { return href_; }
  // Opens the public site through the application's link opener.
  Q_INVOKABLE bool openSite();

 signals:
  void brandChanged();

 protected:
  void onAttached(Container& container) override;

 private:
  void rescope();
  void refresh();
  std::string org_;
  Subscription read_;
  bool custom_ = false;
  QString href_;
};

}  // namespace palvo::app::shell

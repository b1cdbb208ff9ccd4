/*
 * Keeps two values for QML: whether the organisation in scope has custom branding, and the link to
 * the public site for the current locale. A change of organisation moves the brand subscription,
 * while a change of locale or of the read's state only recomputes; brandChanged goes out when
 * either value differs.
 */
#include "public_brand.h"

#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

namespace palvo::app::shell {

PublicBrand::PublicBrand(QObject* parent) : ViewModel(parent) {}

PublicBrand::~PublicBrand() {
  // read_ is swapped per organisation, outside the kept subscriptions, so it is cancelled here.
  read_.cancel();
}

void PublicBrand::onAttached(Container& c) {
  keep(c.listen(orgIdProvider, guarded([this](const auto&) { rescope(); })));
  keep(c.listen(localeProvider, guarded([this](const auto&) { refresh(); })));
  rescope();
}

void PublicBrand::rescope() {
  Container& c = *container();
  const auto org = c.read(orgIdProvider);
  const std::string next = org.value_or("");
  // The same organisation needs no new subscription unless none is held.
  if (next == org_ && (org_.empty() || static_cast<bool>(read_))) return refresh();
  read_.cancel();
  org_ = next;
  if (!org_.empty()) read_ = c.listen(publicBrandProvider, org_, guarded([this](const auto&) { refresh(); }));
  refresh();
}

void PublicBrand::refresh() {
  Container& c = *container();
  bool custom = false;
  // Ready once the brand is known: nothing to read without an organisation,
  // or the read answered (a failed read shows the product's own brand).
  bool known = org_.empty();
  if (!org_.empty()) {
    const auto& state = c.read(publicBrandProvider, org_);
    // Stays false unless a value has arrived, is not null and has the flag set.
    custom = state.value && *state.value && (*state.value)->custom_branding;
    known = !state.is_loading();
  }
  if (known) setReady();
  else setLoading();
  const QString href = QString::fromStdString(palvo_site_href(c.read(localeProvider), "dashboard"));
  if (custom == custom_ && href == href_) return;
  custom_ = custom;
  href_ = href;
  emit brandChanged();
}

bool PublicBrand::openSite() {
  if (!container()) return false;
  const auto opener = container()->read(linkOpenerProvider);
  if (!opener) return false;
  opener(href_.toStdString());
  // True means the opener was called, not that the site opened.
  return true;
}

}  // namespace palvo::app::shell

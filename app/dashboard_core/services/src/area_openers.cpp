/*
 * Keeps the set of area openers, empty until overrides add to it, and the latest request to open a
 * sheet.
 */
#include "palvo/app/services/area_openers.h"

#include <any>
#include <utility>

namespace palvo::app {

Provider<AreaOpeners> areaOpenersProvider("areaOpenersProvider", [](Ref&) { return AreaOpeners{}; });

NotifierProvider<SheetRequestsNotifier> sheetRequestsProvider("sheetRequestsProvider",
                                                              [] { return std::make_shared<SheetRequestsNotifier>(); });

void SheetRequestsNotifier::open(SheetRequest request) {
  if (request.view.empty() || request.id.empty()) return;
  // Serials run 1, 2, 3, so asking again for the same view and id still gives a state unlike the
  // last.
  request.serial = (has_state() ? state().serial : 0) + 1;
  set_state(std::move(request));
}

void add_area_openers(Container& container, std::function<void(AreaOpeners&)> add) {
  const auto* before = container.override_for(areaOpenersProvider);
  // Copied before the override is replaced, so calls stack: the second runs the first one's
  // function, then adds to its result.
  std::function<std::any(Ref&)> earlier = before ? *before : nullptr;
  container.override_with(areaOpenersProvider, [earlier, add = std::move(add)](Ref& ref) {
    AreaOpeners openers = earlier ? std::any_cast<AreaOpeners>(earlier(ref)) : AreaOpeners{};
    add(openers);
    return openers;
  });
}

void warm_setup_dialog(Container& container, const std::optional<SetupDialogOpener>& opener, const std::string& org_id) {
  if (opener && opener->warm) opener->warm(container, org_id);
}

}  // namespace palvo::app

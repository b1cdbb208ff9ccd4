#include "palvo/app/services/area_openers.h"

namespace palvo::app {

Provider<AreaOpeners> areaOpenersProvider("areaOpenersProvider", [](Ref&) { return AreaOpeners{}; });

}  // namespace palvo::app

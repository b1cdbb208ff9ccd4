#pragma once
// The text tables of a test world, read once a program: every world of a test
// program reads the same files from the program's resources, and reading and
// flattening them again for each case took about a tenth of an area test's
// processor. A loaded table is never changed (the container holds it const).

#include "palvo/app/i18n/loading.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app::testing {

inline std::shared_ptr<const Strings> shared_dash_strings(const std::vector<AreaAssets>& texts) {
  static std::map<std::string, std::shared_ptr<const Strings>> loaded;
  std::string key;
  for (const AreaAssets& area : texts) {
    key += area.id;
    for (const std::string& asset : area.assets) key += '\x1f' + asset;
    key += '\x1e';
  }
  std::shared_ptr<const Strings>& slot = loaded[key];
  if (!slot) slot = load_dash_strings(qt_asset_reader(), texts);
  return slot;
}

}  // namespace palvo::app::testing

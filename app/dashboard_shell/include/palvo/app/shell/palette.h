#pragma once
// The command palette's search: a forgiving match score and the ranked
// groups of the pages the user may open.

#include "palvo/app/shell/nav.h"

#include <QString>

#include <functional>
#include <vector>

namespace palvo::app::shell {

// 1 for an empty query; 4 for a match at the start; 3 + 1/(i+1) at a word
// start; 2 + 1/(i+1) inside a word; 1/(gaps+1) for the query's letters in
// order with gaps; 0 when they are not all there.
double palette_score(const QString& haystack, const QString& query);

struct PaletteItem {
  QString path;
  QString label;
  QString icon;
  double score = 0;
};
struct PaletteGroup {
  QString title;
  std::vector<PaletteItem> items;
  double best = 0;
};

using Translate = std::function<QString(const std::string& key, const std::string& fallback)>;
std::vector<PaletteGroup> palette_groups(const std::vector<NavGroup>& groups, const Translate& translate,
                                         const LeafPredicate& visible, const QString& query);

}  // namespace palvo::app::shell

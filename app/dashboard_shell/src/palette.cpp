/*
 * Ranks the navigation entries a person may see against a typed query. Each visible leaf is scored
 * on its label and path, entries without a match drop out, and groups left empty go with them. A
 * blank query keeps the navigation order; otherwise entries, and then groups by their best entry,
 * are sorted by score.
 */
#include "palvo/app/shell/palette.h"

#include <algorithm>

namespace palvo::app::shell {

namespace {
bool boundary(QChar c) {
  return c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == u'_';
}
}  // namespace

// The tiers do not overlap: 4 at the start, 3 to 3.5 after a boundary, 2 to 2.5 inside a word, at
// most 1 for scattered letters, 0 for no match. In "open tills", "till" at index 5 gives 3 + 1/6
// and "ills" at index 6 gives 2 + 1/7.
double palette_score(const QString& haystack, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return 1;
  const QString h = haystack.toLower();
  if (const qsizetype i = h.indexOf(q); i >= 0) {
    if (i == 0) return 4;
    const double rest = 1.0 / static_cast<double>(i + 1);
    return boundary(h[i - 1]) ? 3 + rest : 2 + rest;
  }
  qsizetype from = 0;
  qsizetype previous = -1;
  int gaps = 0;
  for (const QChar c : q) {
    if (c == u' ') continue;
    const qsizetype at = h.indexOf(c, from);
    if (at < 0) return 0;
    // "otl" in "open tills" lands on 0, 5 and 7: two gaps, so the score is 1/3.
    if (previous >= 0 && at != previous + 1) ++gaps;
    previous = at;
    from = at + 1;
  }
  return 1.0 / (gaps + 1);
}

std::vector<PaletteGroup> palette_groups(const std::vector<NavGroup>& groups, const Translate& translate,
                                         const LeafPredicate& visible, const QString& query) {
  const bool ranking = !query.trimmed().isEmpty();
  std::vector<PaletteGroup> out;
  for (const auto& group : groups) {
    std::vector<const NavLeaf*> leaves;
    for (const auto& entry : group.entries) {
      if (entry.is_parent()) {
        for (const auto& c : entry.children)
          if (visible(c)) leaves.push_back(&c);
      } else if (visible(entry.leaf)) {
        leaves.push_back(&entry.leaf);
      }
    }
    PaletteGroup g{translate(group.label_key, group.default_label), {}, 0};
    for (const NavLeaf* leaf : leaves) {
      PaletteItem item{QString::fromStdString(leaf->path), translate(leaf->label_key, leaf->default_label),
                       QString::fromStdString(leaf->icon), 0};
      item.score = palette_score(item.label + u' ' + item.path, query);
      if (item.score > 0) g.items.push_back(std::move(item));
    }
    // front() below needs at least one item.
    if (g.items.empty()) continue;
    // Stable, so equal scores stay in navigation order.
    if (ranking) {
      std::stable_sort(g.items.begin(), g.items.end(),
                       [](const PaletteItem& a, const PaletteItem& b) { return a.score > b.score; });
    }
    g.best = g.items.front().score;
    for (const auto& i : g.items) g.best = std::max(g.best, i.score);
    out.push_back(std::move(g));
  }
  if (ranking) {
    std::stable_sort(out.begin(), out.end(),
                     [](const PaletteGroup& a, const PaletteGroup& b) { return a.best > b.best; });
  }
  return out;
}

}  // namespace palvo::app::shell

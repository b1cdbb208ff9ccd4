#pragma once
// The client-side search and paging of the add-ons and categories tabs: a
// search typed without accents or Arabic marks finds names written with them.

#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace palvo::app::menu {

// Lower-cased, without combining accents or Arabic marks, accented Latin
// letters made plain, trimmed.
QString normalize_search(const QString& text);

// The rows whose text contains the query (both normalised), in their order;
// every row for a blank query.
template <typename Row>
std::vector<const Row*> search_rows(const std::vector<Row>& rows, const QString& query,
                                    const std::function<QString(const Row&)>& text_of) {
  const QString q = normalize_search(query);
  std::vector<const Row*> out;
  for (const Row& r : rows) {
    if (q.isEmpty() || normalize_search(text_of(r)).contains(q)) out.push_back(&r);
  }
  return out;
}

inline constexpr int kClientPageSize = 24;

// One page of a client-side list: the page index is held within the page count.
struct ClientPage {
  int index = 0;
  int count = 1;
  int first = 0;  // position of the page's first row among the matches
  int size = 0;   // rows on the page
};
inline ClientPage client_page(int matches, int wanted) {
  ClientPage p;
  p.count = std::max(1, (matches + kClientPageSize - 1) / kClientPageSize);
  p.index = std::clamp(wanted, 0, p.count - 1);
  p.first = p.index * kClientPageSize;
  p.size = std::clamp(matches - p.first, 0, kClientPageSize);
  return p;
}

}  // namespace palvo::app::menu

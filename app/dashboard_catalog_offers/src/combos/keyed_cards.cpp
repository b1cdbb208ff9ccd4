/*
 * Turns a new list of entries into the smallest-looking set of row signals, matching old and new
 * rows by their "key". setEntries() first removes rows whose key is gone, then settles the places
 * from the top by moving, inserting or updating. When a key repeats, matching is impossible and
 * the model is reset instead.
 */
#include "combos/keyed_cards.h"

#include <set>

namespace palvo::app::offers {

namespace {

QString key_of(const QVariantMap& entry) { return entry.value(QStringLiteral("key")).toString(); }

}  // namespace

// The list is flat: a valid parent is a row, and rows have no children.
int KeyedCards::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant KeyedCards::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const QVariantMap& entry = rows_[static_cast<size_t>(index.row())];
  if (role == KeyRole) return key_of(entry);
  if (role == EntryRole) return entry;
  return {};
}

QHash<int, QByteArray> KeyedCards::roleNames() const { return {{KeyRole, "key"}, {EntryRole, "entry"}}; }

// Rows A, B, C given C, A, D: B is removed, C moves from 1 to 0, A is already in place, and D is
// inserted at 2.
void KeyedCards::setEntries(const QVariantList& entries) {
  std::vector<QVariantMap> next;
  next.reserve(static_cast<size_t>(entries.size()));
  std::set<QString> keys;
  bool repeated = false;
  for (const QVariant& e : entries) {
    next.push_back(e.toMap());
    // Entries without a key read as the empty key, so two of them count as repeated.
    repeated = !keys.insert(key_of(next.back())).second || repeated;
  }
  const int before = count();
  if (repeated) {
    beginResetModel();
    rows_ = std::move(next);
    endResetModel();
    if (count() != before) emit countChanged();
    return;
  }
  // The rows whose key is gone, from the end so the places before stay.
  for (int i = count() - 1; i >= 0; --i) {
    if (keys.count(key_of(rows_[static_cast<size_t>(i)])) != 0) continue;
    beginRemoveRows(QModelIndex(), i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  // Then each place in turn: the row that belongs there is moved up to it, or
  // made there; what it holds now is told as a change.
  for (int i = 0; i < static_cast<int>(next.size()); ++i) {
    const QString key = key_of(next[static_cast<size_t>(i)]);
    // Places before i are settled, so the search starts at i and a found row can just move up.
    int at = i;
    while (at < count() && key_of(rows_[static_cast<size_t>(at)]) != key) ++at;
    if (at == count()) {
      beginInsertRows(QModelIndex(), i, i);
      rows_.insert(rows_.begin() + i, next[static_cast<size_t>(i)]);
      endInsertRows();
      continue;
    }
    if (at != i) {
      // Since at is greater than i, the destination is i itself, without the offset Qt needs for
      // moves down.
      beginMoveRows(QModelIndex(), at, at, QModelIndex(), i);
      QVariantMap moved = std::move(rows_[static_cast<size_t>(at)]);
      rows_.erase(rows_.begin() + at);
      rows_.insert(rows_.begin() + i, std::move(moved));
      endMoveRows();
    }
    if (rows_[static_cast<size_t>(i)] != next[static_cast<size_t>(i)]) {
      rows_[static_cast<size_t>(i)] = next[static_cast<size_t>(i)];
      // The key matched, so just the entry role can differ.
      emit dataChanged(index(i), index(i), {EntryRole});
    }
  }
  if (count() != before) emit countChanged();
}

}  // namespace palvo::app::offers

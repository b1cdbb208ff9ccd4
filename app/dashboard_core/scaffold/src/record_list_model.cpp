/*
 * Serves records, each a QVariantMap, to Qt views with one role per field. setRows compares the
 * ids of the old and new rows to choose its signals: a different set resets the model, the same
 * set in another order is a layout change, and changed values are one dataChanged. Persistent
 * indexes, such as those of a selection, therefore follow their records through a refresh of the
 * same rows.
 */
#include "palvo/app/scaffold/record_list_model.h"

#include <map>
#include <set>

namespace palvo::app {

RecordListModel::RecordListModel(QList<QByteArray> fields, QByteArray idField, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)), id_field_(std::move(idField)) {
  // The names are converted once here, so that data does not build a string for each cell it
  // serves.
  field_keys_.reserve(fields_.size());
  for (const auto& f : fields_) field_keys_ << QString::fromUtf8(f);
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  // The first field has role UserRole + 1 and so index 0, matching roleNames. Built-in roles such
  // as DisplayRole come out negative and give an empty value.
  const int field = role - Qt::UserRole - 1;
  if (field < 0 || field >= field_keys_.size()) return {};
  return rows_[static_cast<size_t>(index.row())].value(field_keys_[field]);
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
  QHash<int, QByteArray> roles;
  for (int i = 0; i < fields_.size(); ++i) roles.insert(Qt::UserRole + 1 + i, fields_[i]);
  return roles;
}

QVariantMap RecordListModel::get(int row) const {
  if (row < 0 || row >= count()) return {};
  return rows_[static_cast<size_t>(row)];
}

int RecordListModel::indexOfId(const QVariant& id) const {
  const QString key = QString::fromUtf8(id_field_);
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Ids are compared as QVariants and the first match wins, whereas setRows compares their text.
    if (rows_[i].value(key) == id) return static_cast<int>(i);
  }
  return -1;
}

void RecordListModel::setRows(std::vector<QVariantMap> rows) {
  const QString key = QString::fromUtf8(id_field_);
  auto ids_of = [&key](const std::vector<QVariantMap>& list) {
    std::vector<QString> ids;
    ids.reserve(list.size());
    for (const auto& r : list) ids.push_back(r.value(key).toString());
    return ids;
  };
  const auto old_ids = ids_of(rows_);
  const auto new_ids = ids_of(rows);
  const std::set<QString> old_set(old_ids.begin(), old_ids.end());
  const std::set<QString> new_set(new_ids.begin(), new_ids.end());
  // Ids must be unique on both sides, or new_place could not give each old row a place of its own.
  // Two rows without an id both read as empty text and so lead to a reset.
  const bool same_rows = old_ids.size() == new_ids.size() && old_set.size() == old_ids.size() &&
                         new_set.size() == new_ids.size() && old_set == new_set;
  if (!same_rows) {
    const int before = count();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (count() != before) emit countChanged();
    return;
  }
  // The same rows: a new order is one layout change and new values one
  // change over the rows they span. A signal per row had every view and table
  // on the list work through all rows again for each one (2,000 rows, 2,000 times).
  bool reordered = false;
  for (size_t i = 0; i < rows.size() && !reordered; ++i) reordered = old_ids[i] != new_ids[i];
  if (reordered) {
    // Views must hear of the change before any row moves, and the persistent indexes are read
    // after it because views may create some in response.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::map<QString, int> new_place;
    // For old ids a, b, c and new ids c, a, b the places are c 0, a 1, b 2, so an index on row 0
    // moves to row 1 with its record.
    for (size_t i = 0; i < new_ids.size(); ++i) new_place[new_ids[i]] = static_cast<int>(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& at : before) after << index(new_place[old_ids[static_cast<size_t>(at.row())]]);
    std::vector<QVariantMap> moved(rows_.size());
    // The old values move into the new order first, so the comparison below sets each record
    // against its own new version.
    for (size_t i = 0; i < rows_.size(); ++i) moved[static_cast<size_t>(new_place[old_ids[i]])] = std::move(rows_[i]);
    rows_ = std::move(moved);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
  int first = -1;
  int last = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows_[i] != rows[i]) {
      rows_[i] = std::move(rows[i]);
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
  }
  // If rows 2 and 7 changed, one signal covers 2 to 7, including the unchanged rows between them.
  // Equal contents send none.
  if (first >= 0) emit dataChanged(index(first), index(last));
}

}  // namespace palvo::app

#include "palvo/app/scaffold/record_list_model.h"

#include <set>

namespace palvo::app {

RecordListModel::RecordListModel(QList<QByteArray> fields, QByteArray idField, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)), id_field_(std::move(idField)) {}

int RecordListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const int field = role - Qt::UserRole - 1;
  if (field < 0 || field >= fields_.size()) return {};
  return rows_[static_cast<size_t>(index.row())].value(QString::fromUtf8(fields_[field]));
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
  // Move each row into its new place, first to last.
  for (size_t target = 0; target < rows.size(); ++target) {
    size_t current = target;
    while (rows_[current].value(key).toString() != new_ids[target]) ++current;
    if (current != target) {
      const int from = static_cast<int>(current);
      const int to = static_cast<int>(target);
      beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
      auto moved = std::move(rows_[current]);
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(current));
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(target), std::move(moved));
      endMoveRows();
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows_[i] != rows[i]) {
      rows_[i] = std::move(rows[i]);
      const QModelIndex at = index(static_cast<int>(i));
      emit dataChanged(at, at);
    }
  }
}

}  // namespace palvo::app

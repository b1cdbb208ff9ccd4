#pragma once
// The base of list models over a provider's list value: one row per record,
// one role per field of the record (the field names are the role names QML
// uses), rows identified by an id field.
//
// When a new value holds the same ids as the rows shown (in any order), the
// rows are moved into the new order and only changed rows report a change, so
// views keep their delegates and scroll position; any other change (rows
// added, removed, or ids repeated) resets the model.

#include "palvo/app/state/container.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace palvo::app {

class RecordListModel : public QAbstractListModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(RecordListModel)
  QML_UNCREATABLE("a list model belongs to its view-model")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  RecordListModel(QList<QByteArray> fields, QByteArray idField, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(rows_.size()); }
  Q_INVOKABLE QVariantMap get(int row) const;
  Q_INVOKABLE int indexOfId(const QVariant& id) const;

  // Replaces the rows (moves or reset, as above).
  void setRows(std::vector<QVariantMap> rows);

  // Follows a provider whose value is a list of records (or an asynchronous
  // value of one: the rows change only when it holds data). The returned
  // subscription belongs to the owner (a view-model keeps it).
  template <typename P, typename Record>
  Subscription follow(Container& container, const P& provider, std::function<QVariantMap(const Record&)> toMap,
                      const std::string& key = {}) {
    auto apply = [this, toMap](const typename P::Value& value) { apply_value(value, toMap); };
    return container.listen(provider, key, apply, true);
  }

 signals:
  void countChanged();

 private:
  template <typename Record>
  void apply_value(const std::vector<Record>& records, const std::function<QVariantMap(const Record&)>& toMap) {
    std::vector<QVariantMap> rows;
    rows.reserve(records.size());
    for (const auto& r : records) rows.push_back(toMap(r));
    setRows(std::move(rows));
  }
  template <typename Record>
  void apply_value(const AsyncValue<std::vector<Record>>& value,
                   const std::function<QVariantMap(const Record&)>& toMap) {
    if (value.has_value() && !value.has_error()) apply_value(*value.value, toMap);
  }

  QList<QByteArray> fields_;
  QStringList field_keys_;  // the fields as map keys, made once (data() is asked per cell)
  QByteArray id_field_;
  std::vector<QVariantMap> rows_;
};

}  // namespace palvo::app

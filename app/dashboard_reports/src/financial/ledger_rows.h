#pragma once
// The profitability ledger's rows as the table reads them: one row per item
// size of the filtered ledger, one role per field its cells show (the field
// names are the role names QML uses), rows identified by "key".
//
// A row's field is made the first time something reads it and kept until the
// rows are given again: the table shows a page of 50 rows and a sort reads one
// column of all of them, so a ledger of thousands of item sizes is not turned
// into texts all at once when it arrives. The rows are the report's own (kept
// while they are shown), not copies.
//
// Rows given again with the same keys in the same order, equal fields and the
// texts unchanged tell nothing; the same keys with anything else changed report
// a change of every row; other rows reset the model.
//
// UI thread only.

#include "palvo/api/insights_api.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace palvo::app::reports {

class LedgerRows : public QAbstractListModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(LedgerRows)
  QML_UNCREATABLE("the ledger's rows belong to its view-model")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // The value of one field (an index into the fields) of a row.
  using FieldFn = std::function<QVariant(const api::MarginLedgerRow& row, int field)>;

  LedgerRows(QList<QByteArray> fields, FieldFn field, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(rows_.size()); }
  // Every field of a row by its name.
  Q_INVOKABLE QVariantMap get(int row) const;
  Q_INVOKABLE int indexOfId(const QVariant& id) const;

  // The rows shown, in their order (copies).
  std::vector<api::MarginLedgerRow> rows() const;
  bool empty() const { return rows_.empty(); }
  // Gives the rows: `rows` are rows of `report`, which is kept while they are
  // shown. `texts_changed`: what the fields are made from besides the rows
  // (the format, the target) changed, so equal rows read anew.
  void setRows(std::shared_ptr<const api::MarginLedgerReport> report, std::vector<const api::MarginLedgerRow*> rows,
               bool texts_changed);

  // The key of a row: its item and size.
  static QString keyOf(const api::MarginLedgerRow& row);

 signals:
  void countChanged();

 private:
  QVariant field(size_t row, int field) const;
  const QString& key(size_t row) const;

  QList<QByteArray> fields_;
  FieldFn make_;
  int key_field_ = -1;
  std::shared_ptr<const api::MarginLedgerReport> report_;
  std::vector<const api::MarginLedgerRow*> rows_;
  // Each row's key once read (null: not read yet). The table reads the keys
  // only to keep its place away from the first page, so a ledger that opens
  // on its first page makes none but those it shows.
  mutable std::vector<QString> keys_;
  // Each row's fields once made (empty: none made yet).
  mutable std::vector<std::vector<std::optional<QVariant>>> made_;
};

}  // namespace palvo::app::reports

/*
 * Serves rows owned by a shared report to a Qt view, making each key and field on first read and
 * caching it by row position. setRows compares the new rows with the old ones to choose between
 * silence, a change signal and a model reset, and drops the cached values that may no longer hold.
 * Role lookups and get() both end in field(), which fills the cache from const methods, so reading
 * changes state too. The row pointers stay valid only while their report is held.
 */
#include "financial/ledger_rows.h"

#include <algorithm>

namespace palvo::app::reports {

namespace {

// Order counts: the same signals in another order make the rows differ.
bool same_signals(const std::vector<api::Signal>& a, const std::vector<api::Signal>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].link != b[i].link || !(a[i].params == b[i].params)) return false;
  }
  return true;
}

// Equal in everything a cell shows.
bool same_row(const api::MarginLedgerRow& a, const api::MarginLedgerRow& b) {
  return a.menu_item_id == b.menu_item_id && a.size_label == b.size_label && a.item_name == b.item_name &&
         a.class_ == b.class_ && a.cost == b.cost && a.margin == b.margin && a.margin_pct == b.margin_pct &&
         a.margin_share_pct == b.margin_share_pct && a.on_menu == b.on_menu && a.popularity_pct == b.popularity_pct &&
         a.prev_quantity == b.prev_quantity && a.quantity_sold == b.quantity_sold && a.revenue == b.revenue &&
         same_signals(a.flags, b.flags);
}

}  // namespace

LedgerRows::LedgerRows(QList<QByteArray> fields, FieldFn field, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)), make_(std::move(field)) {
  // indexOf gives -1 when no field is called "key"; no field index equals that, so field() then
  // makes every value through make_.
  key_field_ = static_cast<int>(fields_.indexOf(QByteArrayLiteral("key")));
}

QString LedgerRows::keyOf(const api::MarginLedgerRow& row) {
  return QString::fromStdString(row.menu_item_id + "-" + row.size_label);
}

int LedgerRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant LedgerRows::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  // Field 0 has role UserRole + 1, as roleNames() hands out; Qt's built-in roles lie below that,
  // give a negative number and get an empty value.
  const int f = role - Qt::UserRole - 1;
  if (f < 0 || f >= fields_.size()) return {};
  return field(static_cast<size_t>(index.row()), f);
}

QVariant LedgerRows::field(size_t row, int field) const {
  if (field == key_field_) return key(row);
  auto& made = made_[row];
  if (made.empty()) made.resize(static_cast<size_t>(fields_.size()));
  auto& value = made[static_cast<size_t>(field)];
  // The optional, not the QVariant, tells whether a field was made, so an invalid QVariant is
  // cached as well.
  if (!value) value = make_(*rows_[row], field);
  return *value;
}

std::vector<api::MarginLedgerRow> LedgerRows::rows() const {
  std::vector<api::MarginLedgerRow> out;
  out.reserve(rows_.size());
  for (const auto* row : rows_) out.push_back(*row);
  return out;
}

QHash<int, QByteArray> LedgerRows::roleNames() const {
  QHash<int, QByteArray> roles;
  for (int i = 0; i < fields_.size(); ++i) roles.insert(Qt::UserRole + 1 + i, fields_[i]);
  return roles;
}

QVariantMap LedgerRows::get(int row) const {
  QVariantMap out;
  if (row < 0 || row >= count()) return out;
  for (int i = 0; i < fields_.size(); ++i) out.insert(QString::fromUtf8(fields_[i]), field(static_cast<size_t>(row), i));
  return out;
}

int LedgerRows::indexOfId(const QVariant& id) const {
  const QString wanted = id.toString();
  for (size_t row = 0; row < rows_.size(); ++row)
    if (key(row) == wanted) return static_cast<int>(row);
  return -1;
}

const QString& LedgerRows::key(size_t row) const {
  QString& made = keys_[row];
  // A made key contains at least the "-", so it is never null and is made only once.
  if (made.isNull()) made = keyOf(*rows_[row]);
  return made;
}

void LedgerRows::setRows(std::shared_ptr<const api::MarginLedgerReport> report,
                         std::vector<const api::MarginLedgerRow*> rows, bool texts_changed) {
  bool same_keys = rows.size() == rows_.size();
  bool same_fields = same_keys && !texts_changed;
  for (size_t i = 0; i < rows.size() && same_keys; ++i) {
    same_keys = rows[i]->menu_item_id == rows_[i]->menu_item_id && rows[i]->size_label == rows_[i]->size_label;
    same_fields = same_fields && same_keys && same_row(*rows[i], *rows_[i]);
  }
  // The rows shown before are the previous report's: it goes only once they are replaced.
  if (same_keys && same_fields) {
    report_ = std::move(report);
    rows_ = std::move(rows);
    return;
  }
  if (same_keys) {
    report_ = std::move(report);
    rows_ = std::move(rows);
    // The keys are unchanged, so keys_ stays; only the made fields are dropped, before the signal
    // makes views read again.
    made_.assign(rows_.size(), {});
    if (!rows_.empty()) emit dataChanged(index(0), index(count() - 1));
    return;
  }
  const int before = count();
  beginResetModel();
  report_ = std::move(report);
  rows_ = std::move(rows);
  // Both caches get their new size inside the reset, as field() and key() index them by row
  // without a check.
  made_.assign(rows_.size(), {});
  keys_.assign(rows_.size(), QString());
  endResetModel();
  if (count() != before) emit countChanged();
}

}  // namespace palvo::app::reports

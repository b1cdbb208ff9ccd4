/*
 * Presents a long source list as a short one holding just the rows that touch a visible stretch,
 * each with its top edge and source row number. rebuild() gets row heights from a script function
 * and sums them into tops_; rows_in_sight() searches those sums, and follow_sight() turns a moved
 * stretch into row inserts and removes. The window [first_, last_) counts source rows while views
 * count from 0, so indexes cross over by adding or subtracting first_. shapes_, heights_ and tops_
 * go by source row and must change together.
 */
#include "counts/count_row_window.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace palvo::app::inventory {

CountRowWindow::CountRowWindow(QObject* parent) : QAbstractListModel(parent) {}

void CountRowWindow::setSource(QAbstractItemModel* model) {
  if (model == source_) return;
  // The old source must be cut off first, or its later signals would still rebuild this list.
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  source_ = model;
  connect_source();
  rebuild();
  emit sourceChanged();
}

void CountRowWindow::setShapeRole(const QString& role) {
  if (role == shape_role_) return;
  shape_role_ = role;
  rebuild();
  emit sourceChanged();
}

// Gaining a first function takes the list from no rows to all of them, and losing it does the
// reverse, so both need a full reset.
void CountRowWindow::setMeasure(const QJSValue& fn) {
  const bool had = measure_.isCallable();
  measure_ = fn;
  emit measureChanged();
  // Rows already made keep their place in the list; only their heights change.
  if (had && measure_.isCallable()) remeasure();
  else rebuild();
}

void CountRowWindow::connect_source() {
  if (!source_) return;
  // Heights and tops are stored by source row number, so a structural change anywhere makes them
  // stale and everything is built again.
  auto whole = [this] { rebuild(); };
  connections_ << connect(source_, &QAbstractItemModel::modelReset, this, whole)
               << connect(source_, &QAbstractItemModel::layoutChanged, this, whole)
               << connect(source_, &QAbstractItemModel::rowsInserted, this, whole)
               << connect(source_, &QAbstractItemModel::rowsRemoved, this, whole)
               << connect(source_, &QAbstractItemModel::rowsMoved, this, whole)
               << connect(source_, &QAbstractItemModel::dataChanged, this, &CountRowWindow::source_data_changed)
               << connect(source_, &QObject::destroyed, this, [this] {
                    // The source can no longer be asked for anything here, so the rows are dropped
                    // without going through rebuild().
                    beginResetModel();
                    shapes_.clear();
                    heights_.clear();
                    tops_.clear();
                    first_ = last_ = 0;
                    endResetModel();
                  });
}

QString CountRowWindow::shape_at(int sourceRow) const {
  if (shape_role_id_ < 0) return {};
  return source_->data(source_->index(sourceRow, 0), shape_role_id_).toString();
}

// With a shape role, one measured row answers for every row of that shape, so the function's
// result may depend only on what the shape captures. Without one, each row is measured by itself.
qreal CountRowWindow::height_of_shape(int sourceRow, const QString& shape) {
  const bool shared = shape_role_id_ >= 0;
  if (shared) {
    if (const auto it = shape_heights_.constFind(shape); it != shape_heights_.cend()) return *it;
  }
  QJSEngine* engine = qjsEngine(this);
  if (!engine || !measure_.isCallable()) return 0;
  QJSValue record = engine->newObject();
  const QModelIndex at = source_->index(sourceRow, 0);
  for (auto it = source_roles_.cbegin(); it != source_roles_.cend(); ++it)
    record.setProperty(QString::fromUtf8(it.value()), engine->toScriptValue(source_->data(at, it.key())));
  const QJSValue answer = measure_.call({record});
  // A failed call gives height 0 but is not cached, so the next row of that shape tries again.
  if (answer.isError()) {
    qWarning("CountRowWindow: measure failed: %s", qPrintable(answer.toString()));
    return 0;
  }
  const double h = answer.toNumber();
  const qreal height = std::isfinite(h) && h > 0 ? h : 0;
  if (shared) shape_heights_.insert(shape, height);
  return height;
}

// tops_ has one entry more than there are rows: heights 40, 60, 40 give 0, 40, 100, 140, the last
// being the total. Starting past row 0 relies on tops_[row] already being right.
void CountRowWindow::tops_from(size_t row) {
  tops_.resize(heights_.size() + 1);
  if (row == 0) tops_[0] = 0;
  for (size_t i = row; i < heights_.size(); ++i) tops_[i + 1] = tops_[i] + heights_[i];
}

void CountRowWindow::rebuild() {
  const qreal before = contentHeight();
  beginResetModel();
  source_roles_ = source_ ? source_->roleNames() : QHash<int, QByteArray>();
  // The two added roles are numbered above the source's highest so they cannot hide one of its
  // own: a highest of 260 gives 261 and 262.
  int top = Qt::UserRole;
  for (auto it = source_roles_.cbegin(); it != source_roles_.cend(); ++it) top = std::max(top, it.key());
  top_role_ = top + 1;
  row_role_ = top + 2;
  shape_role_id_ = -1;
  for (auto it = source_roles_.cbegin(); it != source_roles_.cend(); ++it)
    if (QString::fromUtf8(it.value()) == shape_role_) shape_role_id_ = it.key();
  // Until there is a function to measure with, the list stays empty.
  const int n = source_ && measure_.isCallable() ? source_->rowCount() : 0;
  shapes_.assign(static_cast<size_t>(n), QString());
  heights_.assign(static_cast<size_t>(n), 0);
  for (int r = 0; r < n; ++r) {
    shapes_[static_cast<size_t>(r)] = shape_at(r);
    heights_[static_cast<size_t>(r)] = height_of_shape(r, shapes_[static_cast<size_t>(r)]);
  }
  tops_from(0);
  // The window is chosen inside the reset, so views find the new rows as soon as it ends.
  std::tie(first_, last_) = rows_in_sight();
  endResetModel();
  if (contentHeight() != before) emit contentHeightChanged();
  emit windowChanged();
}

void CountRowWindow::remeasure() {
  shape_heights_.clear();
  if (heights_.empty()) return;
  const qreal before = contentHeight();
  for (size_t r = 0; r < heights_.size(); ++r) heights_[r] = height_of_shape(static_cast<int>(r), shapes_[r]);
  tops_from(0);
  // Rows still on show learn their new tops before the window moves; rows inserted afterwards read
  // theirs fresh.
  if (last_ > first_) emit dataChanged(index(0), index(last_ - first_ - 1), {top_role_});
  if (contentHeight() != before) emit contentHeightChanged();
  follow_sight();
}

void CountRowWindow::source_data_changed(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
  if (heights_.empty() || !from.isValid() || !to.isValid()) return;
  const int a = std::max(0, from.row());
  const int b = std::min(static_cast<int>(heights_.size()) - 1, to.row());
  int moved_from = -1;  // the first row whose height changed
  for (int r = a; r <= b; ++r) {
    const auto i = static_cast<size_t>(r);
    QString shape = shape_at(r);
    // An unchanged shape means an unchanged height, so typing in a row costs no script call.
    if (shape == shapes_[i] && shape_role_id_ >= 0) continue;
    shapes_[i] = std::move(shape);
    const qreal h = height_of_shape(r, shapes_[i]);
    if (h != heights_[i]) {
      heights_[i] = h;
      if (moved_from < 0) moved_from = r;
    }
  }
  // The changed rows in sight, with the roles the source named.
  const int lo = std::max(a, first_), hi = std::min(b, last_ - 1);
  if (lo <= hi) emit dataChanged(index(lo - first_), index(hi - first_), roles);
  if (moved_from < 0) return;
  // A row grew or shrank: the rows under it move.
  const qreal before = contentHeight();
  tops_from(static_cast<size_t>(moved_from));
  // The resized row keeps its own top. If row 12 grows in window [10, 20), source rows 13 to 19
  // move, which are view rows 3 to 9.
  const int below = std::max(moved_from + 1, first_);
  if (below < last_) emit dataChanged(index(below - first_), index(last_ - first_ - 1), {top_role_});
  if (contentHeight() != before) emit contentHeightChanged();
  follow_sight();
}

// Rows that merely touch an edge are left out: with tops 0, 40, 100, 140, a sight of 40 to 100
// gives {1, 2}, row 1 alone. Nothing in sight is always {0, 0}, so follow_sight() can compare
// empty windows.
std::pair<int, int> CountRowWindow::rows_in_sight() const {
  const int n = static_cast<int>(heights_.size());
  if (n == 0 || sight_bottom_ <= sight_top_) return {0, 0};
  // The first row whose lower edge is below the sight's top, and the first
  // whose top edge is at or below the sight's bottom.
  const auto first = std::upper_bound(tops_.begin() + 1, tops_.end(), sight_top_) - (tops_.begin() + 1);
  const auto last = std::lower_bound(tops_.begin(), tops_.end() - 1, sight_bottom_) - tops_.begin();
  const int f = static_cast<int>(first), l = static_cast<int>(last);
  return f < l ? std::pair{f, l} : std::pair{0, 0};
}

// first_ and last_ change between each begin and end call, because rowCount() is computed from
// them and must match what was announced.
void CountRowWindow::follow_sight() {
  const auto [f, l] = rows_in_sight();
  if (f == first_ && l == last_) return;
  const bool overlap = first_ < last_ && f < l && f < last_ && l > first_;
  if (!overlap) {
    if (first_ < last_) {
      beginRemoveRows(QModelIndex(), 0, last_ - first_ - 1);
      first_ = last_ = 0;
      endRemoveRows();
    }
    if (f < l) {
      beginInsertRows(QModelIndex(), 0, l - f - 1);
      first_ = f;
      last_ = l;
      endInsertRows();
    }
    first_ = f;
    last_ = l;
    emit windowChanged();
    return;
  }
  // Trimming comes before growing, and each step counts from the first_ left by the one before.
  // From [10, 20) to [15, 25): view rows 0 to 4 go, then 5 to 9 are inserted, and the shared rows
  // keep their delegates.
  if (f > first_) {
    beginRemoveRows(QModelIndex(), 0, f - first_ - 1);
    first_ = f;
    endRemoveRows();
  }
  if (l < last_) {
    beginRemoveRows(QModelIndex(), l - first_, last_ - first_ - 1);
    last_ = l;
    endRemoveRows();
  }
  if (f < first_) {
    beginInsertRows(QModelIndex(), 0, first_ - f - 1);
    first_ = f;
    endInsertRows();
  }
  if (l > last_) {
    beginInsertRows(QModelIndex(), last_ - first_, l - first_ - 1);
    last_ = l;
    endInsertRows();
  }
  emit windowChanged();
}

void CountRowWindow::setSight(qreal top, qreal bottom) {
  if (top == sight_top_ && bottom == sight_bottom_) return;
  sight_top_ = top;
  sight_bottom_ = bottom;
  emit sightChanged();
  follow_sight();
}

// Takes a source row, in sight or not; -1 marks one out of range, since 0 is a real top.
qreal CountRowWindow::topOf(int sourceRow) const {
  if (sourceRow < 0 || static_cast<size_t>(sourceRow) >= heights_.size()) return -1;
  return tops_[static_cast<size_t>(sourceRow)];
}

qreal CountRowWindow::heightOf(int sourceRow) const {
  if (sourceRow < 0 || static_cast<size_t>(sourceRow) >= heights_.size()) return -1;
  return heights_[static_cast<size_t>(sourceRow)];
}

int CountRowWindow::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : last_ - first_;
}

QVariant CountRowWindow::data(const QModelIndex& index, int role) const {
  // The index check also keeps r below last_, so tops_ is not read past its end.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !source_) return {};
  const int r = first_ + index.row();
  if (role == top_role_) return tops_[static_cast<size_t>(r)];
  if (role == row_role_) return r;
  return source_->data(source_->index(r, 0), role);
}

QHash<int, QByteArray> CountRowWindow::roleNames() const {
  QHash<int, QByteArray> roles = source_roles_;
  roles.insert(top_role_, "rowTop");
  roles.insert(row_role_, "sourceRow");
  return roles;
}

}  // namespace palvo::app::inventory

#pragma once
// The rows of a long count table that are in sight, over the list model that
// holds all of them. A count of a whole catalogue has thousands of rows, each
// with an input and a select; making them all took seconds and a typed count
// had every row's bindings to walk. The table keeps the height of every row,
// so the page scrolls as if all were there, and makes only those between the
// top and bottom of the sight it is given (in the table's body, 0 at the first
// row's top edge).
//
// A row's height is told by the `measure` function (record → height), which
// lays out the cells that can grow a row without making the row. Rows of one
// shape (the source's `shapeRole`: the same text for rows that lay out to the
// same height) are measured once; `remeasure` forgets every height when what
// they depend on changes (the first column's width, the language).
//
// Each row of this model is one source row in sight, with the source's roles
// plus `sourceRow` (its row in the source) and `rowTop` (its top edge in the
// table's body). A changed source row changes only its own row here, and the
// rows under it move only when its height changed.

#include <QAbstractListModel>
#include <QHash>
#include <QJSValue>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace palvo::app::inventory {

class CountRowWindow : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QString shapeRole READ shapeRole WRITE setShapeRole NOTIFY sourceChanged)
  Q_PROPERTY(QJSValue measure READ measure WRITE setMeasure NOTIFY measureChanged)
  // The part of the table's body in sight; rows that reach into it are made.
  Q_PROPERTY(qreal sightTop READ sightTop WRITE setSightTop NOTIFY sightChanged)
  Q_PROPERTY(qreal sightBottom READ sightBottom WRITE setSightBottom NOTIFY sightChanged)
  Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
  Q_PROPERTY(int firstRow READ firstRow NOTIFY windowChanged)
  Q_PROPERTY(int count READ count NOTIFY windowChanged)

 public:
  explicit CountRowWindow(QObject* parent = nullptr);

  QAbstractItemModel* source() const { return source_; }
  void setSource(QAbstractItemModel* model);
  QString shapeRole() const { return shape_role_; }
  void setShapeRole(const QString& role);
  QJSValue measure() const { return measure_; }
  // A new function measures every row again.
  void setMeasure(const QJSValue& fn);

  // The height of all rows.
  qreal contentHeight() const { return tops_.empty() ? 0 : tops_.back(); }
  // The source row of this model's first row, and how many rows are in sight.
  int firstRow() const { return first_; }
  int count() const { return static_cast<int>(rowCount()); }

  qreal sightTop() const { return sight_top_; }
  qreal sightBottom() const { return sight_bottom_; }
  void setSightTop(qreal top) { setSight(top, sight_bottom_); }
  void setSightBottom(qreal bottom) { setSight(sight_top_, bottom); }
  void setSight(qreal top, qreal bottom);
  // Forgets every measured height and measures the rows again.
  Q_INVOKABLE void remeasure();
  // Where a source row's top edge is in the table's body, and its height.
  Q_INVOKABLE qreal topOf(int sourceRow) const;
  Q_INVOKABLE qreal heightOf(int sourceRow) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void sourceChanged();
  void measureChanged();
  void contentHeightChanged();
  void windowChanged();
  void sightChanged();

 private:
  void connect_source();
  // Every row's shape and height again, and the window from scratch.
  void rebuild();
  void source_data_changed(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);
  qreal height_of_shape(int sourceRow, const QString& shape);
  QString shape_at(int sourceRow) const;
  void tops_from(size_t row);
  // The rows in sight for the current sight and tops: [first, last).
  std::pair<int, int> rows_in_sight() const;
  // Moves this model's rows to `rows_in_sight()`, inserting and removing at the ends.
  void follow_sight();

  QPointer<QAbstractItemModel> source_;
  QList<QMetaObject::Connection> connections_;
  QString shape_role_;
  int shape_role_id_ = -1;
  QJSValue measure_;
  QHash<int, QByteArray> source_roles_;
  int top_role_ = 0, row_role_ = 0;
  std::vector<QString> shapes_;
  std::vector<qreal> heights_;
  std::vector<qreal> tops_;  // one more than the rows: the last is the height of all
  QHash<QString, qreal> shape_heights_;
  qreal sight_top_ = 0, sight_bottom_ = 0;
  int first_ = 0, last_ = 0;  // this model's rows are the source rows [first_, last_)
};

}  // namespace palvo::app::inventory

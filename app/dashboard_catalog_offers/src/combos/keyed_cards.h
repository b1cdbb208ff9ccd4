#pragma once
// The slots editor's cards (and each card's choices) as list rows keyed by the
// draft's local keys: a card that moves is moved, one that comes or goes is
// inserted or removed, and one whose values change reports a change. So a
// view's delegate, with the text typed in it and its focus, follows its slot
// through "Move up" and "Move down" rather than staying where the slot was.

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace palvo::app::offers {

class KeyedCards : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the slots editor's cards belong to the combo editor")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // Roles: "key" (the row's key) and "entry" (the whole card as a map).
  enum Role { KeyRole = Qt::UserRole + 1, EntryRole };
  explicit KeyedCards(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return static_cast<int>(rows_.size()); }

  // Each entry's "key" names it. Repeated keys cannot be followed: the rows
  // are then made again.
  void setEntries(const QVariantList& entries);

 signals:
  void countChanged();

 private:
  std::vector<QVariantMap> rows_;
};

}  // namespace palvo::app::offers

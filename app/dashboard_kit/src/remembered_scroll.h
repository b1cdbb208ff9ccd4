#pragma once
// `RememberedScroll` (Palvo.Kit): keeps a Flickable's scroll offset in the
// page-storage bucket of a route path and brings it back when the page is
// shown again (rules in ScrollMemory). Without application services, or
// without a path, nothing is remembered.
//
//   Flickable { id: body; RememberedScroll { flickable: body; path: "/orders" } }

#include "palvo/app/kit/scroll_memory.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace palvo::kit {

class RememberedScroll : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QObject* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
  Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
  // True while a kept offset waits for the content to be long enough to stand at.
  Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)

 public:
  explicit RememberedScroll(QObject* parent = nullptr);
  QObject* flickable() const { return flickable_; }
  void setFlickable(QObject* f);
  QString path() const { return path_; }
  void setPath(const QString& p);
  const ScrollMemory& memory() const { return memory_; }
  bool restoring() const { return restoring_; }

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void flickableChanged();
  void pathChanged();
  void restoringChanged();

 private Q_SLOTS:
  void onContentY();
  void onMetrics();
  void onDragging();

 private:
  void rebind();
  void scheduleRestore();
  void restoreNow();
  double offset() const;
  double maxExtent() const;
  // Follows the memory's pending offset into `restoring`.
  void noteRestoring();
  QPointer<QObject> flickable_;
  QString path_;
  ScrollMemory memory_;
  bool complete_ = false;
  bool restore_scheduled_ = false;
  bool restoring_ = false;
  std::vector<QMetaObject::Connection> connections_;
};

}  // namespace palvo::kit

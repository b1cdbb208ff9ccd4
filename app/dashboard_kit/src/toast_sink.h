#pragma once
// The toasts of the window (singleton `Toasts` of Palvo.Kit): the sink that
// view-models and QML write notices to, and the list model the root's overlay
// layer draws, newest first, at most three. A change says only what changed
// (a row added, removed or updated), so the cards already shown keep their
// place, their state and the focus on their close mark.
//
//   const id = Toasts.loading(qsTr("Saving"))   // in C++: ToastSink::of(this)->loading(...)
//   Toasts.update(id, Toasts.Success, "Saved")
//
// Timers run on the injected clock (the system clock unless a test sets one).
// UI thread only.

#include "palvo/app/kit/kit_overlay.h"

#include <QAbstractListModel>
#include <QJSValue>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace palvo::kit {

class ToastSink : public QAbstractListModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(Toasts)
  QML_SINGLETON
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Kind { Message, Success, Info, Warning, Error, Loading };
  Q_ENUM(Kind)
  enum Role { IdRole = Qt::UserRole + 1, KindRole, TitleRole, DescriptionRole, ActionLabelRole };

  explicit ToastSink(QObject* parent = nullptr);
  static ToastSink* create(QQmlEngine* engine, QJSEngine* js);
  // The sink of the engine that owns `object` (nullptr outside an engine).
  static ToastSink* of(const QObject* object);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return static_cast<int>(rows_.size()); }

  // Duration in milliseconds; 0 or less means the default 4 seconds.
  Q_INVOKABLE int show(const QString& title, int kind = Message, const QString& description = {}, int durationMs = 0,
                       const QString& actionLabel = {}, const QJSValue& onAction = {});
  Q_INVOKABLE int success(const QString& title) { return show(title, Success); }
  Q_INVOKABLE int info(const QString& title) { return show(title, Info); }
  Q_INVOKABLE int warning(const QString& title, const QString& description = {}) {
    return show(title, Warning, description);
  }
  Q_INVOKABLE int error(const QString& title, const QString& description = {}) {
    return show(title, Error, description);
  }
  Q_INVOKABLE int loading(const QString& title) { return show(title, Loading); }
  Q_INVOKABLE bool update(int id, int kind, const QString& title);
  Q_INVOKABLE void dismiss(int id);
  Q_INVOKABLE void activate(int id);

  // C++ callers with their own action.
  int showWith(const QString& title, Kind kind, const QString& actionLabel, std::function<void()> action);
  // Test hook: timers on a driven clock (existing toasts are dropped).
  void setClock(std::shared_ptr<app::Clock> clock);

 signals:
  void countChanged();

 private:
  // What the rows show: the layer's entries as last told.
  struct Row {
    uint64_t id;
    ToastKind kind;
    QString title, description, actionLabel;
    bool sameLook(const ToastEntry& e) const {
      return kind == e.kind && title == e.title && description == e.description && actionLabel == e.actionLabel;
    }
  };
  void follow();
  std::unique_ptr<ToastLayer> layer_;
  std::vector<Row> rows_;
};

}  // namespace palvo::kit

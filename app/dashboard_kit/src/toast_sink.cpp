#include "toast_sink.h"

#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace palvo::kit {

ToastSink::ToastSink(QObject* parent) : QAbstractListModel(parent) {
  setClock(std::make_shared<app::SystemClock>());
}

ToastSink* ToastSink::create(QQmlEngine* engine, QJSEngine*) { return new ToastSink(engine); }

ToastSink* ToastSink::of(const QObject* object) {
  auto* engine = object ? qmlEngine(object) : nullptr;
  if (!engine) return nullptr;
  return engine->singletonInstance<ToastSink*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
}

void ToastSink::setClock(std::shared_ptr<app::Clock> clock) {
  beginResetModel();
  layer_ = std::make_unique<ToastLayer>(std::move(clock));
  layer_->changed = [this] { rebuild(); };
  endResetModel();
  emit countChanged();
}

int ToastSink::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ToastSink::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const auto& e = layer_->entries()[static_cast<size_t>(index.row())];
  switch (role) {
    case IdRole: return static_cast<int>(e.id);
    case KindRole: return static_cast<int>(e.kind);
    case TitleRole: return e.title;
    case DescriptionRole: return e.description;
    case ActionLabelRole: return e.actionLabel;
    default: return {};
  }
}

QHash<int, QByteArray> ToastSink::roleNames() const {
  return {{IdRole, "toastId"},
          {KindRole, "kind"},
          {TitleRole, "title"},
          {DescriptionRole, "description"},
          {ActionLabelRole, "actionLabel"}};
}

int ToastSink::show(const QString& title, int kind, const QString& description, int durationMs,
                    const QString& actionLabel, const QJSValue& onAction) {
  std::function<void()> action;
  if (onAction.isCallable()) action = [onAction]() mutable { onAction.call(); };
  const auto k = static_cast<ToastKind>(std::clamp(kind, 0, static_cast<int>(Loading)));
  return static_cast<int>(layer_->show(k, title, description,
                                       durationMs > 0 ? std::optional<int64_t>(durationMs) : std::nullopt,
                                       actionLabel, std::move(action)));
}

int ToastSink::showWith(const QString& title, Kind kind, const QString& actionLabel, std::function<void()> action) {
  return static_cast<int>(
      layer_->show(static_cast<ToastKind>(kind), title, {}, std::nullopt, actionLabel, std::move(action)));
}

bool ToastSink::update(int id, int kind, const QString& title) {
  return layer_->update(static_cast<uint64_t>(id), static_cast<ToastKind>(std::clamp(kind, 0, 5)), title);
}

void ToastSink::dismiss(int id) { layer_->dismiss(static_cast<uint64_t>(id)); }
void ToastSink::activate(int id) { layer_->activate(static_cast<uint64_t>(id)); }

void ToastSink::rebuild() {
  // At most three rows: a reset is cheaper to reason about than diffs.
  beginResetModel();
  endResetModel();
  emit countChanged();
}

}  // namespace palvo::kit

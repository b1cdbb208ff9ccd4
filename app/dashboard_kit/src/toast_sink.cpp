#include "toast_sink.h"

#include <QQmlEngine>

#include <algorithm>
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
  layer_->changed = [this] { follow(); };
  rows_.clear();
  endResetModel();
  emit countChanged();
}

int ToastSink::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ToastSink::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const auto& e = rows_[static_cast<size_t>(index.row())];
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

void ToastSink::follow() {
  const auto& now = layer_->entries();
  const int before = count();
  const auto find = [&](uint64_t id) {
    return std::find_if(now.begin(), now.end(), [&](const ToastEntry& e) { return e.id == id; });
  };
  // Gone: from the last row up.
  for (int r = count() - 1; r >= 0; --r) {
    if (find(rows_[static_cast<size_t>(r)].id) != now.end()) continue;
    beginRemoveRows({}, r, r);
    rows_.erase(rows_.begin() + r);
    endRemoveRows();
  }
  // New ones where they stand (entries never move; a new one comes first).
  for (size_t i = 0; i < now.size(); ++i) {
    if (i < rows_.size() && rows_[i].id == now[i].id) continue;
    const int r = static_cast<int>(i);
    beginInsertRows({}, r, r);
    rows_.insert(rows_.begin() + r, Row{now[i].id, now[i].kind, now[i].title, now[i].description, now[i].actionLabel});
    endInsertRows();
  }
  // Updated in place.
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].sameLook(now[i])) continue;
    rows_[i] = Row{now[i].id, now[i].kind, now[i].title, now[i].description, now[i].actionLabel};
    const QModelIndex at = index(static_cast<int>(i));
    emit dataChanged(at, at);
  }
  if (count() != before) emit countChanged();
}

}  // namespace palvo::kit

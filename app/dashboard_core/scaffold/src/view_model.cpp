/*
 * Ties a view-model to the services' container: as QML begins making it when it asked for that,
 * else on completion, else when the container arrives. Status and error text have signals of their
 * own, sent only on a real change.
 */
#include "palvo/app/scaffold/view_model.h"

#include "palvo/app/scaffold/app_services.h"

namespace palvo::app {

ViewModel::ViewModel(QObject* parent) : QObject(parent) {}

ViewModel::~ViewModel() {
  *alive_ = false;
  for (auto& s : subscriptions_) s.cancel();
}

void ViewModel::attach(std::shared_ptr<Container> container) {
  // The first container wins, so a later containerChanged cannot subscribe a second time.
  if (container_ || !container) return;
  container_ = std::move(container);
  onAttached(*container_);
  emit attachedChanged();
}

void ViewModel::classBegin() {
  if (!attach_as_made_) return;
  AppServices* services = AppServices::find(this);
  if (services != nullptr && services->container()) attach(services->container());
}

void ViewModel::componentComplete() {
  if (attached()) return;
  AppServices* services = AppServices::find(this);
  if (services == nullptr) return;
  if (services->container()) {
    attach(services->container());
    return;
  }
  // Created before the boot finished: attach when the container arrives.
  connect(services, &AppServices::containerChanged, this, [this, services] {
    if (services->container()) attach(services->container());
  });
}

void ViewModel::set_status(Status s) {
  if (s == status_) return;
  status_ = s;
  emit statusChanged();
}

void ViewModel::setLoading() {
  set_status(Status::Loading);
}

void ViewModel::setReady() {
  // Cleared before the status moves, so a slot on statusChanged never sees Ready beside an old
  // error.
  if (!error_text_.isEmpty()) {
    error_text_.clear();
    emit errorTextChanged();
  }
  set_status(Status::Ready);
}

void ViewModel::setError(const QString& text) {
  if (text != error_text_) {
    error_text_ = text;
    emit errorTextChanged();
  }
  set_status(Status::Error);
}

}  // namespace palvo::app

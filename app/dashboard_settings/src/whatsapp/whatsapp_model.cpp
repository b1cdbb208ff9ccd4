#include "whatsapp/whatsapp_model.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

namespace palvo::app::settings {

namespace {
const char* kStatusPath = "/whatsapp/status";
}

FutureProvider<api::WhatsappStatus> whatsappStatusProvider("whatsappStatusProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kStatusPath));
  return ref.read(apiProvider)->whatsapp().whatsapp_status();
});

WhatsappPageModel::WhatsappPageModel(QObject* parent) : ScreenModel(parent) {
  poll_.setInterval(2500);
  connect(&poll_, &QTimer::timeout, this, [this] { refresh(); });
}

bool WhatsappPageModel::platform() const {
  if (!attached()) return false;
  const auto& s = container()->read(sessionProvider);
  return s.value && *s.value && (*s.value)->is_platform();
}

QString WhatsappPageModel::qrImage() const {
  if (!whatsapp_status_ || !whatsapp_status_->has_qr || !whatsapp_status_->qr_image) return {};
  return QString::fromStdString(*whatsapp_status_->qr_image);
}

void WhatsappPageModel::reload() {
  poll_.stop();
  emit statusChanged();
  // Only platform staff see the gateway; nothing is read for anyone else.
  if (!platform()) return;
  watch(whatsappStatusProvider, std::string(), [this](const AsyncValue<api::WhatsappStatus>& v) {
    if (v.has_value() && !v.has_error()) {
      whatsapp_status_ = *v.value;
      emit statusChanged();
    }
  });
  poll_.start();
}

void WhatsappPageModel::refresh() {
  if (attached()) invalidate({kStatusPath});
}

void WhatsappPageModel::setForeground(bool front) {
  if (!front) {
    poll_.stop();
    hidden_.start();
    return;
  }
  if (!platform()) return;
  if (hidden_.isValid() && hidden_.elapsed() >= 30000) refresh();
  hidden_.invalidate();
  poll_.start();
}

void WhatsappPageModel::act(bool& flag, std::function<Future<api::WhatsappStatus>(api::DashboardApi&)> call) {
  if (flag || !platform()) return;
  flag = true;
  emit actionsChanged();
  auto done = [this, &flag](const api::WhatsappStatus& s) {
    flag = false;
    whatsapp_status_ = s;
    emit actionsChanged();
    emit statusChanged();
  };
  auto failed = [this, &flag](std::exception_ptr) {
    flag = false;
    emit actionsChanged();
  };
  write<api::WhatsappStatus>(call, {kStatusPath}, done, WriteNotice::none(), failed);
}

void WhatsappPageModel::pair() {
  if (unlinking_) return;
  act(pairing_, [](api::DashboardApi& a) { return a.whatsapp().whatsapp_pair(); });
}

void WhatsappPageModel::unlink() {
  if (pairing_) return;
  act(unlinking_, [](api::DashboardApi& a) { return a.whatsapp().whatsapp_logout(); });
}

void WhatsappPageModel::setPaused(bool on) {
  act(pausing_, [on](api::DashboardApi& a) { return a.whatsapp().whatsapp_pause({.paused = on}); });
}

}  // namespace palvo::app::settings

/*
 * Shows the messaging gateway's status to platform staff and runs its pair, unlink and pause
 * actions. reload() watches the status and starts a timer that sets itself again after each tick;
 * a tick refreshes by invalidating the status path, which the provider watches. The actions share
 * act(), which allows one call per flag and takes the write's answer as the new status. A failed
 * read or action leaves the last status in place.
 */
#include "whatsapp/whatsapp_model.h"

#include "palvo/app/export/gateways.h"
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

WhatsappPageModel::WhatsappPageModel(QObject* parent) : ScreenModel(parent) {}

WhatsappPageModel::~WhatsappPageModel() { tick_.cancel(); }

bool WhatsappPageModel::platform() const {
  if (!attached()) return false;
  const auto& s = container()->read(sessionProvider);
  // Both the session's async value and the session inside it may be absent; either way the user
  // does not count as platform staff.
  return s.value && *s.value && (*s.value)->is_platform();
}

// A QR text that is not an image's data: URI is no QR: the page offers pairing instead.
QString WhatsappPageModel::qrImage() const {
  if (!whatsapp_status_ || !whatsapp_status_->has_qr || !whatsapp_status_->qr_image) return {};
  return image_data_uri(*whatsapp_status_->qr_image);
}

void WhatsappPageModel::reload() {
  // reload() can run again, and a tick left over would go on rescheduling itself beside the new
  // one. loading_ is cleared too, since a stale true would hold off the polling.
  tick_.cancel();
  loading_ = false;
  emit_once_read(&WhatsappPageModel::statusChanged);
  // Only platform staff see the gateway; nothing is read for anyone else.
  if (!platform()) return;
  watch(whatsappStatusProvider, std::string(), [this](const AsyncValue<api::WhatsappStatus>& v) {
    loading_ = v.is_loading();
    // A later read that fails keeps the last status on screen.
    if (v.has_value() && !v.has_error()) whatsapp_status_ = *v.value;
    emit_once_read(&WhatsappPageModel::statusChanged);
  });
  schedule_tick();
}

void WhatsappPageModel::schedule_tick() {
  if (!attached()) return;
  tick_ = container()->clock().schedule(kPollMs, guarded([this] {
    // A tick that may not read is skipped, not made up for later; the next is set all the same, so
    // polling resumes once the conditions hold.
    if (platform() && front_ && !loading_) refresh();
    schedule_tick();
  }));
}

void WhatsappPageModel::refresh() {
  if (attached()) invalidate({kStatusPath});
}

void WhatsappPageModel::setForeground(bool front) {
  if (!attached() || front == front_) return;
  front_ = front;
  const int64_t now = container()->clock().now_ms();
  if (!front) {
    hidden_at_ = now;
    return;
  }
  const std::optional<int64_t> since = hidden_at_;
  hidden_at_.reset();
  // Hidden at 10000 and shown at 40000 is 30000 ms away and refreshes at once; shown at 39999, the
  // page waits for the next tick.
  if (since && platform() && now - *since >= kAwayMs) refresh();
}

void WhatsappPageModel::act(bool& flag, std::function<Future<api::WhatsappStatus>(api::DashboardApi&)> call,
                            std::function<void(const api::WhatsappStatus&)> after) {
  // The flag is the caller's own member and is set before the write goes out, so a second press
  // does nothing until the first has been answered or has failed.
  if (flag || !platform()) return;
  flag = true;
  emit actionsChanged();
  auto done = [this, &flag, after](const api::WhatsappStatus& s) {
    flag = false;
    whatsapp_status_ = s;
    emit actionsChanged();
    emit statusChanged();
    if (after) after(s);
  };
  // Clearing the flag here too makes the action available again after a failure.
  auto failed = [this, &flag](std::exception_ptr) {
    flag = false;
    emit actionsChanged();
  };
  // The write's answer is the new status: nothing to read again.
  write<api::WhatsappStatus>(call, {}, done, WriteNotice::none(), failed);
}

void WhatsappPageModel::pair() {
  // Pairing and unlinking shut each other out, while pausing has its own flag and may run beside
  // either.
  if (unlinking_) return;
  act(pairing_, [](api::DashboardApi& a) { return a.whatsapp().whatsapp_pair(); });
}

void WhatsappPageModel::unlink() {
  if (pairing_) return;
  act(unlinking_, [](api::DashboardApi& a) { return a.whatsapp().whatsapp_logout(); },
      [this](const api::WhatsappStatus&) { notify_success("whatsapp.unlinkedToast"); });
}

void WhatsappPageModel::setPaused(bool on) {
  // The toast tells what the gateway answered, whatever the switch asked.
  act(pausing_, [on](api::DashboardApi& a) { return a.whatsapp().whatsapp_pause({.paused = on}); },
      [this](const api::WhatsappStatus& s) { notify_success(s.paused ? "whatsapp.pausedToast" : "whatsapp.resumedToast"); });
}

}  // namespace palvo::app::settings

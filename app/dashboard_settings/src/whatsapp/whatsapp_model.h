#pragma once
// The service's messaging gateway, for platform staff: whether it is set up
// and reachable, pairing it with a phone by a QR code, pausing it, unlinking
// it. The status is read again every 2.5 s while the page is shown, unless
// the program is hidden or a read is already out, and at once when the
// program comes back after 30 s or more away.

#include "palvo/api/whatsapp_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include "palvo/app/state/clock.h"

#include <optional>

namespace palvo::app::settings {

extern FutureProvider<api::WhatsappStatus> whatsappStatusProvider;

class WhatsappPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool platform READ platform NOTIFY statusChanged)
  Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)
  // A read of the status is out (the first one or a later one).
  Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
  Q_PROPERTY(bool configured READ configured NOTIFY statusChanged)
  Q_PROPERTY(bool reachable READ reachable NOTIFY statusChanged)
  Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY statusChanged)
  Q_PROPERTY(bool paused READ paused NOTIFY statusChanged)
  Q_PROPERTY(QString session READ session NOTIFY statusChanged)
  // The pairing code's picture, only while one waits to be scanned.
  Q_PROPERTY(QString qrImage READ qrImage NOTIFY statusChanged)
  Q_PROPERTY(bool pairing READ pairing NOTIFY actionsChanged)
  Q_PROPERTY(bool unlinking READ unlinking NOTIFY actionsChanged)
  Q_PROPERTY(bool pausing READ pausing NOTIFY actionsChanged)

 public:
  explicit WhatsappPageModel(QObject* parent = nullptr);
  ~WhatsappPageModel() override;
  static constexpr int64_t kPollMs = 2500;
  static constexpr int64_t kAwayMs = 30000;

  bool platform() const;
  bool hasStatus() const { return whatsapp_status_.has_value(); }
  bool loading() const { return loading_; }
  bool configured() const { return whatsapp_status_ && whatsapp_status_->configured; }
  bool reachable() const { return whatsapp_status_ && whatsapp_status_->reachable; }
  bool loggedIn() const { return whatsapp_status_ && whatsapp_status_->logged_in; }
  bool paused() const { return whatsapp_status_ && whatsapp_status_->paused; }
  QString session() const {
    return whatsapp_status_ ? QString::fromStdString(whatsapp_status_->session) : QStringLiteral("—");
  }
  QString qrImage() const;
  bool pairing() const { return pairing_; }
  bool unlinking() const { return unlinking_; }
  bool pausing() const { return pausing_; }

  Q_INVOKABLE void refresh();
  Q_INVOKABLE void pair();
  Q_INVOKABLE void unlink();
  Q_INVOKABLE void setPaused(bool paused);
  // The program was hidden (false) or shown again (true); a window merely
  // without focus still counts as shown.
  Q_INVOKABLE void setForeground(bool front);

 signals:
  void statusChanged();
  void actionsChanged();

 protected:
  void reload() override;

 private:
  void act(bool& flag, std::function<Future<api::WhatsappStatus>(api::DashboardApi&)> call,
           std::function<void(const api::WhatsappStatus&)> after = {});
  void schedule_tick();
  std::optional<api::WhatsappStatus> whatsapp_status_;
  bool loading_ = false;
  bool pairing_ = false, unlinking_ = false, pausing_ = false;
  TimerHandle tick_;
  bool front_ = true;
  std::optional<int64_t> hidden_at_;
};

}  // namespace palvo::app::settings

#pragma once
// The service's messaging gateway, for platform staff: whether it is set up
// and reachable, pairing it with a phone by a QR code, pausing it, unlinking
// it. The status is read again every 2.5 s while the page is shown and the
// program is in front, and at once when it comes back after 30 s or more.

#include "palvo/api/whatsapp_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QElapsedTimer>
#include <QTimer>

namespace palvo::app::settings {

extern FutureProvider<api::WhatsappStatus> whatsappStatusProvider;

class WhatsappPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool platform READ platform NOTIFY statusChanged)
  Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)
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

  bool platform() const;
  bool hasStatus() const { return whatsapp_status_.has_value(); }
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
  // The program went to the background (false) or came back (true).
  Q_INVOKABLE void setForeground(bool front);

 signals:
  void statusChanged();
  void actionsChanged();

 protected:
  void reload() override;

 private:
  void act(bool& flag, std::function<Future<api::WhatsappStatus>(api::DashboardApi&)> call);
  std::optional<api::WhatsappStatus> whatsapp_status_;
  bool pairing_ = false, unlinking_ = false, pausing_ = false;
  QTimer poll_;
  QElapsedTimer hidden_;
};

}  // namespace palvo::app::settings

#pragma once
// The analytics API credentials of the organisation in scope: the list with
// its counters, and for platform staff issuing (the credential dialog),
// rotating and revoking. The password the service returns once, on an issue
// or a rotation, is handed to an application-level controller (the pending
// hand-off) that outlives the page: the hand-off dialog of the settings frame
// shows it wherever the user is in the settings, and it is dropped, wiped,
// when that dialog closes. It is never logged, cached or written anywhere but
// the encrypted archive the user saves.

#include "palvo/api/integrations_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/edit_list_screen_model.h"
#include "palvo/app/services/scope.h"

#include <QByteArray>
#include <QTimer>
#include <QVariantList>

namespace palvo::app::settings {

extern FutureProvider<std::vector<api::CredentialSummary>> integrationCredentialsProvider;

// A password waiting to be handed over; wiped when dropped.
struct PendingHandoff {
  api::CredentialWithSecret credential;
  bool rotated = false;
  ~PendingHandoff();
};
// The application's hand-off controller: one per signed-in user, so a password
// nobody has taken yet is never shown to the next user.
class HandoffBox {
 public:
  void offer(api::CredentialWithSecret credential, bool rotated);
  void drop();
  const std::shared_ptr<PendingHandoff>& pending() const { return pending_; }
  int listen(std::function<void()> changed);
  void unlisten(int token);

 private:
  void changed();
  std::shared_ptr<PendingHandoff> pending_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 0;
};
extern Provider<std::shared_ptr<HandoffBox>> handoffBoxProvider;

class IntegrationsPageModel : public EditListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool mayRead READ mayRead NOTIFY permissionsChanged)
  Q_PROPERTY(bool canManage READ canManage NOTIFY permissionsChanged)
  Q_PROPERTY(bool hasOrg READ hasOrg NOTIFY scopeChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY credentialsChanged)
  Q_PROPERTY(int activeCount READ activeCount NOTIFY credentialsChanged)
  Q_PROPERTY(int revokedCount READ revokedCount NOTIFY credentialsChanged)
  Q_PROPERTY(int allCount READ allCount NOTIFY credentialsChanged)
  // The address asks for the issue dialog ("edit" = "new") and the user may issue.
  Q_PROPERTY(bool issuing READ issuing NOTIFY issuingChanged)

 public:
  explicit IntegrationsPageModel(QObject* parent = nullptr);
  bool mayRead() const { return can("integrations.read"); }
  bool canManage() const;
  bool hasOrg() const { return !org().empty(); }
  bool loaded() const { return loaded_; }
  int activeCount() const;
  int revokedCount() const { return allCount() - activeCount(); }
  int allCount() const { return static_cast<int>(list_.size()); }
  Q_INVOKABLE QString credentialName(const QString& id) const;
  // Refused before anything is sent when the system has no secure random source.
  Q_INVOKABLE void rotate(const QString& id);
  Q_INVOKABLE void revoke(const QString& id);
  Q_INVOKABLE void retry();
  bool issuing() const { return issuing_; }
  // Puts "edit=new" into the address; the address opens the dialog.
  Q_INVOKABLE void issue();
  // The dialog closed: "edit" leaves the address when it is still there.
  Q_INVOKABLE void dialogClosed() { close_edit(); }
  // Reads the organisation's branches ahead of the issue dialog.
  Q_INVOKABLE void warmBranches();

 signals:
  void credentialsChanged();
  void issuingChanged();

 protected:
  void reload() override;
  void query_changed() override { rebuild(); }
  void sync_edit() override;

 private:
  void rebuild();
  std::vector<api::CredentialSummary> list_;
  bool loaded_ = false;
  bool issuing_ = false;
};

class CredentialDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY formChanged)
  Q_PROPERTY(QString branch READ branchChoice WRITE setBranchChoice NOTIFY formChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY branchesChanged)
  Q_PROPERTY(QString username READ username NOTIFY formChanged)

 public:
  explicit CredentialDialogModel(QObject* parent = nullptr) : FormModel(parent) {}
  Q_INVOKABLE void start();
  Q_INVOKABLE void regenerate();
  Q_INVOKABLE void save();
  QString label() const { return QString::fromStdString(label_); }
  void setLabel(const QString& v);
  QString branchChoice() const { return QString::fromStdString(branch_choice_); }
  void setBranchChoice(const QString& v);
  QVariantList branches() const;
  QString username() const;

 signals:
  void formChanged();
  void branchesChanged();
  void saved();

 protected:
  void reload() override;

 private:
  bool check();
  void send(api::CreateCredentialRequest body, bool retried);
  std::string label_, branch_choice_, suffix_;
  std::vector<BranchRecord> branches_;
  bool attempted_ = false;
};

// The hand-off of the pending password: a passphrase, the encrypted archive
// offered for saving at once, and the steps to pass both to the partner.
class HandoffDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool pending READ pending NOTIFY handoffChanged)
  Q_PROPERTY(bool rotated READ rotated NOTIFY handoffChanged)
  Q_PROPERTY(QString credentialName READ credentialName NOTIFY handoffChanged)
  // "building", "ready" or "failed".
  Q_PROPERTY(QString status READ status NOTIFY handoffChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY handoffChanged)
  Q_PROPERTY(QString passphrase READ passphrase NOTIFY handoffChanged)
  Q_PROPERTY(int saves READ saves NOTIFY handoffChanged)
  Q_PROPERTY(bool copied READ copied NOTIFY handoffChanged)

 public:
  explicit HandoffDialogModel(QObject* parent = nullptr);
  ~HandoffDialogModel() override;
  bool pending() const { return handoff_ != nullptr; }
  bool rotated() const { return handoff_ && handoff_->rotated; }
  QString credentialName() const;
  QString status() const { return QString::fromStdString(handoff_status_); }
  QString failure() const { return failure_; }
  QString passphrase() const { return QString::fromStdString(passphrase_); }
  int saves() const { return saves_; }
  bool copied() const { return copied_; }
  const QByteArray& archive() const { return archive_; }
  const std::string& file_name() const { return file_name_; }

  Q_INVOKABLE void build();
  Q_INVOKABLE void downloadAgain();
  // The passphrase on the clipboard, cleared from it again after 60 s.
  Q_INVOKABLE void copy();
  // Drops the password, the passphrase and the archive.
  Q_INVOKABLE void close();

 signals:
  void handoffChanged();

 protected:
  void reload() override;

 private:
  void forget();
  void take();
  std::shared_ptr<HandoffBox> box_;
  int token_ = -1;
  std::shared_ptr<PendingHandoff> handoff_;
  std::string handoff_status_ = "building", passphrase_, file_name_;
  QString failure_;
  QByteArray archive_;
  int saves_ = 0;
  bool copied_ = false;
  QTimer copied_timer_;
};

}  // namespace palvo::app::settings

#pragma once
// The analytics chat: the stored conversations, the open one's transcript of
// question-and-answer exchanges, and the one question that may run at a
// time. A question's answer streams in frames that change only its own
// exchange; opening, starting anew, or renaming or deleting the conversation
// it runs in cancels the running question first, so no frame of it lands in
// another transcript.
// A stream that ends (or breaks) without its answer leaves the exchange
// failed with a retry, never pending.

#include "palvo/api/ai_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "talira/chat_frames.h"

#include <QVariantList>

#include <cstdint>
#include <memory>
#include <optional>

namespace palvo::app::reports {

struct TaliraExchange {
  std::string id, question;
  std::optional<std::string> answer, kind, querying, error, as_at;
  std::optional<int64_t> step;
  std::vector<api::ResultBlock> results;
  bool pending = true, stored = false;
};

class TaliraModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList conversations READ conversations NOTIFY listChanged)
  Q_PROPERTY(bool loadingList READ loadingList NOTIFY listChanged)
  // Why the list could not be read, while no list was ever read ("" else);
  // a later read that fails keeps the list shown and tells it in a toast.
  Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
  // A list read is running (a retry's spinner).
  Q_PROPERTY(bool listReading READ listReading NOTIFY listChanged)
  Q_PROPERTY(QString activeId READ activeId NOTIFY activeChanged)
  Q_PROPERTY(QString activeTitle READ activeTitle NOTIFY activeChanged)
  // One map per exchange: {id, question, answer, kind, step, working, error, pending, stored, asAt, blocks}.
  Q_PROPERTY(QVariantList exchanges READ exchanges NOTIFY exchangesChanged)
  Q_PROPERTY(bool loadingThread READ loadingThread NOTIFY exchangesChanged)
  Q_PROPERTY(bool chatBusy READ chatBusy NOTIFY chatBusyChanged)

 public:
  explicit TaliraModel(QObject* parent = nullptr);
  ~TaliraModel() override;

  QVariantList conversations() const;
  bool loadingList() const { return loading_list_; }
  QString listError() const { return list_error_; }
  bool listReading() const { return list_reading_; }
  QString activeId() const { return QString::fromStdString(active_id_.value_or("")); }
  QString activeTitle() const;
  QVariantList exchanges() const { return views_; }
  bool loadingThread() const { return loading_thread_; }
  bool chatBusy() const { return busy_; }
  const std::vector<TaliraExchange>& transcript() const { return exchanges_; }
  const std::vector<api::ConversationSummary>& summaries() const { return conversations_; }

  Q_INVOKABLE void ask(const QString& question);
  Q_INVOKABLE void open(const QString& id);
  Q_INVOKABLE void warmOpen(const QString& id);
  Q_INVOKABLE void refreshList();
  Q_INVOKABLE void rename(const QString& id, const QString& title);
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void startNew();
  // The page's refresh: the list, and the open conversation when no question runs.
  Q_INVOKABLE void refresh();

  // How long a read ahead counts for an open.
  static constexpr int64_t kWarmMs = 30'000;

 signals:
  void listChanged();
  void activeChanged();
  void exchangesChanged();
  void chatBusyChanged();
  // The service deleted conversation `id` (the transcript was started anew when it was the one shown).
  void conversationDeleted(const QString& id);

 protected:
  void attached_once(Container& container) override;

 private:
  struct Turn;
  void on_frame(const std::shared_ptr<Turn>& turn, const api::ChatFrame& frame);
  void finish(const std::shared_ptr<Turn>& turn, std::exception_ptr error);
  // How a patch changed an exchange's blocks: not at all, one added at the end, or replaced.
  enum class Blocks { kept, appended, replaced };
  void patch(const std::string& id, const std::function<void(TaliraExchange&)>& fn, Blocks blocks = Blocks::kept);
  QVariantMap block_view(const api::ResultBlock& block, bool stored) const;
  void abort_turn();
  void set_busy(bool busy);
  void rebuild_views();
  QVariantMap view_of(const TaliraExchange& e, const QVariantList& blocks) const;
  QVariantList blocks_of(const TaliraExchange& e) const;
  std::string failure_text(const std::exception_ptr& error) const;

  std::vector<api::ConversationSummary> conversations_;
  bool loading_list_ = true, loading_thread_ = false, busy_ = false;
  // The newest list read: an older answer that arrives after it is dropped
  // (it would put back a title renamed meanwhile).
  uint64_t list_read_ = 0;
  bool list_listed_ = false, list_reading_ = false;
  QString list_error_;
  std::optional<std::string> active_id_;
  std::vector<TaliraExchange> exchanges_;
  QVariantList views_;
  // The drawn blocks of each exchange, kept so that a frame redraws only what it changed.
  std::vector<QVariantList> block_views_;
  int64_t ask_seq_ = 0, open_seq_ = 0;
  std::shared_ptr<Turn> turn_;
  struct Warm {
    std::string id;
    Future<api::ConversationDetail> read;
    int64_t started_ms = 0;
  };
  std::optional<Warm> warm_;
  std::function<void()> drop_refresh_;
};

}  // namespace palvo::app::reports

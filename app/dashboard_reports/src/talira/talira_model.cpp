/*
 * Runs an analytics chat: it holds the list of conversations, the open transcript and at most one
 * streaming question. A question adds a pending exchange, then each frame goes through on_frame
 * and patch into that exchange's data and its cached view, and finish settles the turn. Exchanges,
 * block views and views are parallel vectors sharing one index, so whatever adds or replaces
 * exchanges must keep all three in step. Callbacks first check that the model is alive, and that
 * their turn, open or list read is still the current one, before they write anything.
 */
#include "talira/talira_model.h"

#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "talira/talira_blocks.h"

namespace palvo::app::reports {

// One running question: its stream's subscription, the frame joiner, what it
// has received and whether it has ended.
struct TaliraModel::Turn {
  // Names the exchange that patch looks for, not a conversation.
  std::string id;
  // asked_in is the conversation open when the question was sent, empty for a new one; received is
  // the id the frames brought. finish compares the two to see whether the open conversation
  // changes.
  std::optional<std::string> asked_in, received;
  Subscription sub;
  ChatFrameJoiner joiner;
  // terminal means that an answer or error frame has already written the outcome, so finish must
  // not replace it with the general failure text. ended means that the turn is settled or
  // abandoned, and the stream callbacks return at once when they see it.
  bool terminal = false, ended = false;
};

TaliraModel::TaliraModel(QObject* parent) : ScreenModel(parent) {
  // The list's lines and the transcript's own words are written in the
  // language: a switch writes them again.
  connect(this, &ScreenModel::languageChanged, this, [this] {
    emit listChanged();
    rebuild_views();
  });
}

TaliraModel::~TaliraModel() {
  // Empty when the model was never attached or had no query cache; calling an empty function would
  // throw.
  if (drop_refresh_) drop_refresh_();
  // Leaving the page cancels a running question; nothing is written afterwards.
  if (turn_) {
    auto t = std::move(turn_);
    // Set before cancel, so a callback that still arrives finds the turn ended and touches
    // nothing.
    t->ended = true;
    t->sub.cancel();
  }
}

void TaliraModel::attached_once(Container& container) {
  // The page's refresh (the header's action, the shell's pull) reloads the list and the open conversation.
  if (auto cache = container.read(queryCacheProvider)) {
    drop_refresh_ = cache->add_page_refresh([this, g = guard()] {
      if (g.alive()) refresh();
      // Ready at once: the page's refresh does not wait for the reads it started.
      return Future<Done>::ready(Done{});
    });
  }
  // The first list read is posted instead of run inside attachment, so the model may be gone by
  // the time it runs; hence the guard.
  container.clock().post([this, g = guard()] {
    if (g.alive()) refreshList();
  });
}

QVariantList TaliraModel::conversations() const {
  QVariantList out;
  if (!container()) return out;
  const DashFormat f = container()->read(formatProvider);
  for (const auto& c : conversations_) {
    Json n = Json::object();
    n.add("count", c.turn_count);
    std::string line = text("talira.turnCount", n);
    if (c.last_turn_at) line += " · " + f.fmt_date(*c.last_turn_at);
    out.push_back(QVariantMap{{"id", QString::fromStdString(c.id)},
                              {"title", QString::fromStdString(c.title)},
                              {"line", QString::fromStdString(line)}});
  }
  return out;
}

QString TaliraModel::activeTitle() const {
  if (!active_id_) return {};
  // U+2068 and U+2069 isolate the title's text direction, so an Arabic title in an English line,
  // or the reverse, does not reorder what surrounds it. An id not yet in the list gives an empty
  // title until the list is read again.
  for (const auto& c : conversations_)
    if (c.id == *active_id_) return QString::fromStdString("\u2068" + c.title + "\u2069");
  return {};
}

void TaliraModel::set_busy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  emit chatBusyChanged();
}

// An HTTP failure whose details are not a JSON object is told by its status: a 502 with no details
// gives the request-failed text with 502. A status of 0, or details that are an object, goes to
// error_text instead.
std::string TaliraModel::failure_text(const std::exception_ptr& error) const {
  const ApiException* e = as_api_exception(error);
  if (e && e->status() > 0 && !(e->details() && e->details()->is_object())) {
    Json a = Json::object();
    a.add("status", static_cast<int64_t>(e->status()));
    return text("talira.requestFailed", a);
  }
  return error_text(error).toStdString();
}

// Changes one exchange and redraws only its own view; an id not in the transcript changes nothing.
// The caller must name truthfully what fn did to the results, because with Blocks::kept the cached
// blocks are reused as they are. fn must not add or remove exchanges, since it holds a reference
// into the vector.
void TaliraModel::patch(const std::string& id, const std::function<void(TaliraExchange&)>& fn, Blocks blocks) {
  for (size_t i = 0; i < exchanges_.size(); ++i) {
    if (exchanges_[i].id != id) continue;
    TaliraExchange& e = exchanges_[i];
    fn(e);
    if (block_views_.size() < exchanges_.size()) block_views_.resize(exchanges_.size());
    // Only the last result is converted, so fn must have pushed exactly one.
    if (blocks == Blocks::appended && !e.results.empty()) {
      block_views_[i].push_back(block_view(e.results.back(), e.as_at.has_value()));
    } else if (blocks == Blocks::replaced) {
      block_views_[i] = blocks_of(e);
    }
    if (static_cast<qsizetype>(i) < views_.size()) views_[static_cast<qsizetype>(i)] = view_of(e, block_views_[i]);
    emit exchangesChanged();
    return;
  }
}

// Draws everything again from the exchanges, for when the whole transcript or the language
// changed. It emits exchangesChanged itself, so callers need not.
void TaliraModel::rebuild_views() {
  views_.clear();
  block_views_.clear();
  for (const auto& e : exchanges_) {
    block_views_.push_back(blocks_of(e));
    views_.push_back(view_of(e, block_views_.back()));
  }
  emit exchangesChanged();
}

QVariantMap TaliraModel::block_view(const api::ResultBlock& b, bool stored) const {
  if (!container()) return {};
  const TaliraText words = [this](const std::string& k, const Json& a) { return text(k, a); };
  return talira_block_view(b, stored, container()->read(formatProvider), words);
}

QVariantList TaliraModel::blocks_of(const TaliraExchange& e) const {
  QVariantList out;
  for (const auto& b : e.results) out.push_back(block_view(b, e.as_at.has_value()));
  return out;
}

// Takes the blocks already drawn, so that a change of step or error does not convert every result
// again.
QVariantMap TaliraModel::view_of(const TaliraExchange& e, const QVariantList& blocks) const {
  QVariantMap m;
  m.insert("id", QString::fromStdString(e.id));
  m.insert("question", QString::fromStdString("\u2068" + e.question + "\u2069"));
  m.insert("plainQuestion", QString::fromStdString(e.question));
  m.insert("answer", e.answer ? QString::fromStdString("\u2068" + *e.answer + "\u2069") : QString());
  m.insert("kind", QString::fromStdString(e.kind.value_or("")));
  m.insert("pending", e.pending);
  m.insert("stored", e.stored);
  m.insert("error", e.error ? QString::fromStdString(*e.error) : QString());
  std::string working;
  if (e.querying) {
    Json a = Json::object();
    a.add("what", *e.querying);
    working = text("talira.running", a);
  } else {
    // A missing step counts as 0, so steps 0 and 1 read as thinking and step 2 onwards as
    // rethinking.
    working = text(e.step.value_or(0) < 2 ? "talira.thinking" : "talira.rethinking");
  }
  m.insert("working", QString::fromStdString(working));
  if (e.as_at && !e.results.empty() && container()) {
    Json a = Json::object();
    // A time that cannot be formatted is shown as it was received rather than losing the whole
    // view.
    try {
      a.add("when", container()->read(formatProvider).fmt_date_time(*e.as_at));
    } catch (...) {
      a.add("when", *e.as_at);
    }
    m.insert("asAt", QString::fromStdString(text("talira.asAt", a)));
  }
  m.insert("blocks", blocks);
  return m;
}

void TaliraModel::ask(const QString& question_text) {
  const std::string question = question_text.trimmed().toStdString();
  if (question.empty() || busy_ || !container()) return;
  // A conversation read ahead before this question would lack its turn, so a later open must read
  // afresh.
  warm_.reset();
  // The counter is not reset by startNew or open, so ids run x1, x2, x3 for the model's whole life
  // and a late patch cannot hit a newer question.
  const std::string id = "x" + std::to_string(++ask_seq_);
  TaliraExchange e;
  e.id = id;
  e.question = question;
  exchanges_.push_back(e);
  // Brings the cache to one entry per earlier exchange before adding the new empty one: with three
  // exchanges after the push, it is sized to two and then grows to three.
  block_views_.resize(exchanges_.size() - 1);
  block_views_.emplace_back();
  views_.push_back(view_of(exchanges_.back(), {}));
  set_busy(true);
  emit exchangesChanged();

  auto turn = std::make_shared<Turn>();
  turn->id = id;
  turn->asked_in = active_id_;
  turn_ = turn;
  api::AiChatRequest request;
  request.conversation_id = active_id_;
  // Tests the prefix, so "ar-EG" gives "ar" and any language not starting with "ar" gives "en".
  request.locale = lang().rfind("ar", 0) == 0 ? "ar" : "en";
  request.question = question;
  Stream<std::string> stream;
  try {
    stream = api().ai().chat_stream(request);
  } catch (...) {
    // The exchange is already on screen and the model busy, so a call that throws must be settled
    // like a broken stream.
    finish(turn, std::current_exception());
    return;
  }
  // The callbacks hold the turn weakly, because the turn owns the subscription and a strong
  // pointer could let it keep itself alive. Once the turn is dropped, lock fails and they do
  // nothing.
  std::weak_ptr<Turn> weak = turn;
  auto alive = guard();
  turn->sub = stream.listen(
      [this, alive, weak](const std::string& data) {
        auto t = weak.lock();
        if (!alive.alive() || !t || t->ended) return;
        // A piece of data may not complete a frame; then there is nothing to apply yet.
        if (auto frame = t->joiner.push(data)) on_frame(t, *frame);
      },
      [this, alive, weak](std::exception_ptr error) {
        auto t = weak.lock();
        if (!alive.alive() || !t || t->ended) return;
        t->sub.cancel();
        finish(t, error);
      },
      [this, alive, weak] {
        auto t = weak.lock();
        if (!alive.alive() || !t || t->ended) return;
        finish(t, nullptr);
      });
}

void TaliraModel::on_frame(const std::shared_ptr<Turn>& t, const api::ChatFrame& frame) {
  std::visit(
      [&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, api::ChatFrameStarted>) {
          // Only noted here; the conversation becomes the open one in finish.
          if (f.conversation_id) t->received = f.conversation_id;
        } else if constexpr (std::is_same_v<F, api::ChatFrameThinking>) {
          patch(t->id, [&](TaliraExchange& e) {
            // Clearing the query lets view_of fall back from the running text to the one for this
            // step.
            e.step = f.step;
            e.querying.reset();
          });
        } else if constexpr (std::is_same_v<F, api::ChatFrameQuerying>) {
          patch(t->id, [&](TaliraExchange& e) { e.querying = f.title ? *f.title : f.dataset; });
        } else if constexpr (std::is_same_v<F, api::ChatFrameResult>) {
          patch(
              t->id,
              [&](TaliraExchange& e) {
                e.results.push_back(f.block);
                e.querying.reset();
              },
              Blocks::appended);
        } else if constexpr (std::is_same_v<F, api::ChatFrameAnswer>) {
          t->terminal = true;
          patch(t->id, [&](TaliraExchange& e) {
            e.pending = false;
            e.step.reset();
            e.querying.reset();
            std::visit(
                [&](const auto& r) {
                  using R = std::decay_t<decltype(r)>;
                  if constexpr (std::is_same_v<R, api::AiChatKindAnswer> || std::is_same_v<R, api::AiChatKindIncomplete>) {
                    if (r.conversation_id) t->received = r.conversation_id;
                    e.kind = std::is_same_v<R, api::AiChatKindAnswer> ? "answer" : "incomplete";
                    e.answer = r.text;
                    // The answer's results take the place of those gathered from result frames
                    // rather than adding to them, which is why this patch redraws all blocks.
                    e.results = r.results;
                  } else if constexpr (std::is_same_v<R, api::AiChatKindClarify>) {
                    if (r.conversation_id) t->received = r.conversation_id;
                    e.kind = "clarify";
                    e.answer = r.question;
                    e.results.clear();
                  } else {
                    // Any other kind is read field by field as JSON; a missing or non-string text
                    // leaves the exchange without an answer.
                    const Json* kind = r.find("kind");
                    const Json* said = r.find("text");
                    const Json* conv = r.find("conversation_id");
                    if (conv && conv->is_string()) t->received = conv->text();
                    e.kind = kind ? talira_js_text(*kind) : std::string();
                    if (said && said->is_string()) e.answer = said->text();
                    else e.answer.reset();
                    e.results.clear();
                  }
                },
                f.response.value);
          }, Blocks::replaced);
          // The answer is the end of the exchange: settle now rather than wait
          // for a stream that might stay open, and ignore whatever follows.
          t->sub.cancel();
          finish(t, nullptr);
        } else if constexpr (std::is_same_v<F, api::ChatFrameError>) {
          // Marks the outcome as written, so that the stream's normal end keeps this message.
          t->terminal = true;
          patch(t->id, [&](TaliraExchange& e) {
            e.pending = false;
            e.step.reset();
            e.error = f.message;
          });
        }
      },
      frame.value);
}

// Settles a turn once; a second call returns at once. With an error the exchange gets its text,
// and without one a stream that brought neither answer nor error frame is marked failed.
void TaliraModel::finish(const std::shared_ptr<Turn>& t, std::exception_ptr error) {
  if (t->ended) return;
  t->ended = true;
  if (error) {
    const std::string message = failure_text(error);
    patch(t->id, [&](TaliraExchange& e) {
      e.pending = false;
      e.step.reset();
      e.querying.reset();
      e.error = message;
    });
  } else {
    if (!t->terminal) {
      const std::string message = text("talira.failed");
      patch(t->id, [&](TaliraExchange& e) {
        e.pending = false;
        e.step.reset();
        e.querying.reset();
        e.error = message;
      });
    }
    // A first question has no asked_in, so a received "c7" makes c7 the open conversation. When
    // the id is unchanged, only the list is read again, for its turn count and date.
    if (t->received && t->received != t->asked_in) {
      active_id_ = t->received;
      emit activeChanged();
      refreshList();
    } else if (t->asked_in) {
      refreshList();
    }
  }
  // Slots run by the signals above may already have replaced the turn; a newer one must keep its
  // place and its busy state.
  if (turn_ == t) {
    turn_.reset();
    set_busy(false);
  }
}

// Unlike finish, this writes nothing to the exchange and leaves the list alone.
void TaliraModel::abort_turn() {
  if (!turn_) return;
  auto t = std::move(turn_);
  t->ended = true;
  t->sub.cancel();
  set_busy(false);
}

void TaliraModel::open(const QString& id_text) {
  if (!container()) return;
  const std::string id = id_text.toStdString();
  Future<api::ConversationDetail> read;
  // A read ahead started at 1,000 ms serves an open until 30,999 ms; at 31,000 ms the age is
  // 30,000, no longer below the limit, and a new read starts.
  if (warm_ && warm_->id == id && container()->clock().now_ms() - warm_->started_ms < kWarmMs) {
    read = warm_->read;
  } else {
    read = api().ai().get_conversation(id);
  }
  // A read ahead serves one open at most, so opening the same conversation again gets fresh data.
  warm_.reset();
  abort_turn();
  // Opening A takes number 1 and then B number 2; when A's answer arrives late, 1 no longer
  // matches and it is dropped.
  const int64_t generation = ++open_seq_;
  active_id_ = id;
  loading_thread_ = true;
  emit activeChanged();
  emit exchangesChanged();
  read.on_complete([this, g = guard(), generation](const Future<api::ConversationDetail>& f) {
    if (!g.alive() || generation != open_seq_) return;
    if (f.has_error()) {
      notify(NoticeKind::Error, error_text(f.error()));
    } else {
      // Built aside and moved in only when complete, so an exception halfway leaves the shown
      // transcript whole.
      std::vector<TaliraExchange> out;
      try {
        for (const auto& turn : f.get().turns) {
          TaliraExchange e;
          e.id = turn.id;
          e.question = turn.question;
          e.answer = turn.answer;
          e.kind = turn.kind;
          e.pending = false;
          e.stored = true;
          for (const auto& q : stored_queries(turn.specs)) {
            // The first query with a capture time dates the whole exchange; queries that yield no
            // block are skipped.
            if (!e.as_at && q.captured_at) e.as_at = q.captured_at;
            if (auto b = block_from_stored(q)) e.results.push_back(std::move(*b));
          }
          out.push_back(std::move(e));
        }
        exchanges_ = std::move(out);
        loading_thread_ = false;
        rebuild_views();
        // rebuild_views has already announced the change, loading flag included; only the failure
        // paths go on below.
        return;
      } catch (const std::exception& e) {
        notify(NoticeKind::Error, QString::fromStdString(text("errors.unknown")));
      }
    }
    loading_thread_ = false;
    emit exchangesChanged();
  });
}

// Starts reading a conversation before it is opened. Only one read ahead is kept: another id
// replaces it, while the same id within the limit reuses it.
void TaliraModel::warmOpen(const QString& id_text) {
  if (busy_ || !container()) return;
  const std::string id = id_text.toStdString();
  const int64_t now = container()->clock().now_ms();
  if (warm_ && warm_->id == id && now - warm_->started_ms < kWarmMs) return;
  auto read = api().ai().get_conversation(id);
  read.on_complete([](const Future<api::ConversationDetail>&) {});
  warm_ = Warm{id, read, now};
}

void TaliraModel::refreshList() {
  if (!container()) return;
  // Each read takes the next number. An outdated answer returns before clearing the reading flag,
  // since the newest read is still running.
  const uint64_t read = ++list_read_;
  list_reading_ = true;
  emit listChanged();
  api().ai().list_conversations().on_complete([this, g = guard(), read](const Future<api::ConversationList>& f) {
    if (!g.alive() || read != list_read_) return;
    if (f.has_error()) {
      // Never read: the rail says so in place of the list (an empty list
      // would read as no conversations). Read before: the list stays.
      if (list_listed_) notify(NoticeKind::Error, error_text(f.error()));
      else list_error_ = error_text(f.error());
    } else {
      conversations_ = f.get().conversations;
      list_listed_ = true;
      list_error_.clear();
    }
    loading_list_ = false;
    list_reading_ = false;
    emit listChanged();
    // The active title is looked up in this list, so a new or renamed conversation shows its title
    // only after this signal.
    emit activeChanged();
  });
}

void TaliraModel::rename(const QString& id, const QString& title_text) {
  const std::string title = title_text.trimmed().toStdString();
  if (title.empty() || !container()) return;
  // A running answer goes on: only the conversation's title changes.
  api::RenameConversationRequest body;
  body.title = title;
  api().ai().rename_conversation(body, id.toStdString()).on_complete([this, g = guard()](const Future<api::Done>& f) {
    if (!g.alive()) return;
    if (f.has_error()) notify(NoticeKind::Error, error_text(f.error()));
    else refreshList();
  });
}

void TaliraModel::remove(const QString& id_text) {
  if (!container()) return;
  const std::string id = id_text.toStdString();
  // The read ahead may be of the conversation being deleted, so it is dropped whichever one it
  // holds.
  warm_.reset();
  api().ai().delete_conversation(id).on_complete([this, g = guard(), id](const Future<api::Done>& f) {
    if (!g.alive()) return;
    if (f.has_error()) {
      notify(NoticeKind::Error, error_text(f.error()));
      return;
    }
    // The transcript on screen is the deleted conversation's: the open one,
    // or a first question's whose id came with its first frame (it becomes
    // the open one only once its answer ends, and must not then name a
    // conversation that is gone). Starting anew stops its answer.
    const bool shown = active_id_ ? *active_id_ == id : (turn_ && turn_->received == id);
    if (shown) startNew();
    refreshList();
    emit conversationDeleted(QString::fromStdString(id));
  });
}

void TaliraModel::startNew() {
  abort_turn();
  // Makes a conversation read still under way outdated; otherwise its answer would fill the new,
  // empty transcript.
  ++open_seq_;
  active_id_.reset();
  exchanges_.clear();
  loading_thread_ = false;
  emit activeChanged();
  rebuild_views();
}

void TaliraModel::refresh() {
  refreshList();
  // open aborts the running question, so a refresh during an answer reads only the list.
  if (active_id_ && !busy_) open(QString::fromStdString(*active_id_));
}

}  // namespace palvo::app::reports

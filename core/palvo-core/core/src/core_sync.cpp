#include "palvo/core/core_sync.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdint>
#include <utility>

#include "palvo/cart/cart.h"
#include "palvo/cart/checkout.h"
#include "palvo/cart/customers.h"
#include "palvo/cart/staff_drink.h"
#include "palvo/cart/till_kelmo.h"
#include "palvo/ledger/retention.h"
#include "palvo/cart/held.h"
#include "palvo/cart/till_review.h"
#include "palvo/core/palvo_core.h"
#include "palvo/core/timefmt.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/http/obs.h"
#include "palvo/ledger/apply.h"
#include "palvo/ledger/fold.h"
#include "palvo/ledger/views.h"
#include "palvo/queue/envelope.h"
#include "palvo/queue/heal.h"
#include "palvo/core/reconfigure.h"
#include "palvo/store/store.h"
#include "palvo/sync/assets.h"

namespace palvo {

namespace {

// Feed rows of the ledger's four types go through the ledger's own rules.
class CoreLedgerSink final : public sync::LedgerSink {
 public:
  static ledger::apply::ApplyContext context(const sync::LedgerContext& ctx) {
    ledger::apply::ApplyContext out;
    out.feed_seq = ctx.feed_seq;
    out.now_ms = ctx.now_ms;
    out.window_from = ctx.window_from;
    out.stream_window_from = ctx.stream_window_from;
    out.full_snapshot = ctx.full_snapshot;
    return out;
  }
  Result<bool> upsert(store::Connection& c, std::string_view type, const json::Value& row, int64_t seq,
                      const sync::LedgerContext& ctx) override {
    return ledger::apply::upsert(c, type, row, seq, context(ctx));
  }
  Result<uint32_t> sweep_absent(store::Connection& c, std::string_view branch_id, std::string_view type,
                                const std::unordered_set<std::string>& present,
                                const sync::LedgerContext& ctx) override {
    return ledger::apply::sweep_absent(c, branch_id, type, present, context(ctx));
  }
  Result<bool> deletable(store::Connection& c, std::string_view type, std::string_view key, int64_t now_ms,
                         std::optional<int64_t> feed_seq) override {
    return ledger::apply::deletable(c, type, key, now_ms, feed_seq);
  }
  Result<int64_t> delete_row(store::Connection& c, std::string_view type, std::string_view key) override {
    return ledger::delete_row(c, type, key);
  }
};

}  // namespace

CoreSync::CoreSync(PalvoCore& core)
    : core_(core), drainer_(*this), ledger_(std::make_unique<CoreLedgerSink>()), puller_(*this, *ledger_) {
  fill_hooks();
  sync::SchedulerHooks hooks;
  hooks.signed_in = [this] { return core_.session().current().has_value(); };
  hooks.raise_demand = [this] { puller_.nudge(); };
  hooks.drain = [this] { (void)drainer_.drain(); };
  hooks.pull = [this] { return puller_.pull(false); };
  hooks.live = [this] { return realtime_live(); };
  scheduler_ = std::make_unique<sync::Scheduler>(std::move(hooks));
}

CoreSync::~CoreSync() {
  scheduler_.reset();
  unsubscribe_realtime();
}

// ---- The live event stream

namespace {

// The registered receiver, with the live flag following the connection.
class LiveListener final : public sync::realtime::EventListener {
 public:
  LiveListener(std::shared_ptr<sync::realtime::EventListener> inner, std::shared_ptr<std::atomic<bool>> live)
      : inner_(std::move(inner)), live_(std::move(live)) {}
  void on_event(const std::string& name, const std::string& data) override { inner_->on_event(name, data); }
  void on_connection(bool connected) override {
    live_->store(connected);
    inner_->on_connection(connected);
  }

 private:
  std::shared_ptr<sync::realtime::EventListener> inner_;
  std::shared_ptr<std::atomic<bool>> live_;
};

}  // namespace

void CoreSync::set_event_listener(std::shared_ptr<sync::realtime::EventListener> listener) {
  MutexLock lock(listener_mutex_);
  listener_ = std::move(listener);
}

void CoreSync::reconcile_live() {
  if (reconciled_.exchange(true)) return;
  const std::vector<std::string> topics = sync::realtime::topics_for_role(core_.session().work_kind());
  if (!topics.empty()) {
    std::shared_ptr<sync::realtime::EventListener> listener;
    {
      MutexLock lock(listener_mutex_);
      listener = listener_;
    }
    const auto branch = sync_branch();
    if (listener && branch) open_stream(*branch, topics, std::move(listener));
    return;
  }
  unsubscribe_realtime();
  store().emit_changes("sync");
  scheduler_->ensure_fallback_poll();
}

void CoreSync::open_stream(const std::string& branch_id, const std::vector<std::string>& topics,
                           std::shared_ptr<sync::realtime::EventListener> listener) {
  const std::string device = core_.lan_device_id();
  auto relay = std::make_shared<lan::LanCloudRelay>(branch_id, device, relay_slot_, core_.store_ptr());
  sync::realtime::SupervisorOptions options;
  options.device_id = device;
  PalvoCore* core = &core_;
  auto report = [core](std::string_view level, std::string_view category, std::string message) {
    if (level == "error") {
      core->push_diag("error", std::string(category) + ": " + message);
      http::obs::capture_bg(category, 3, message);
    } else {
      core->report_warning(category, std::move(message));
    }
  };
  auto supervisor = std::make_unique<sync::realtime::Supervisor>(
      api().realtime_client(), branch_id, topics, std::make_shared<LiveListener>(std::move(listener), live_),
      std::move(relay), std::move(report), std::move(options));
  std::unique_ptr<sync::realtime::Supervisor> replaced;
  {
    MutexLock lock(stream_mutex_);
    replaced = std::exchange(stream_, std::move(supervisor));
  }
  // The one replaced is stopped and joined outside the lock.
}

void CoreSync::unsubscribe_realtime() {
  std::unique_ptr<sync::realtime::Supervisor> running;
  {
    MutexLock lock(stream_mutex_);
    running = std::move(stream_);
  }
  running.reset();  // stops it and waits for its thread
  live_->store(false);
}

bool CoreSync::stream_open() const {
  MutexLock lock(stream_mutex_);
  return stream_ != nullptr;
}

store::Store& CoreSync::store() {
  return core_.store();
}
http::ApiClient& CoreSync::api() {
  return core_.api();
}
std::string CoreSync::lan_device_id() {
  return core_.lan_device_id();
}
void CoreSync::note_connectivity(bool answered) {
  core_.session().note_connectivity(answered);
}

std::optional<std::string> CoreSync::session_user() {
  auto s = core_.session().current();
  if (!s) return std::nullopt;
  return s->user_id;
}
std::string CoreSync::locale() {
  return core_.context().locale();
}
int64_t CoreSync::clock_skew_seconds() {
  return core_.context().clock_skew();
}
bool CoreSync::crosses_branch_day(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) {
  return core_.context().crosses_branch_day(a, b);
}
void CoreSync::push_diag(std::string level, std::string message) {
  core_.push_diag(std::move(level), std::move(message));
}
namespace {

customers::Services customer_services(PalvoCore& core) {
  customers::Services svc;
  svc.corrected_now_text = [&core] { return timefmt::ms_to_rfc3339_utc(core.context().corrected_now_ms()); };
  svc.now_text = [] {
    return timefmt::ms_to_rfc3339_utc(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
  };
  auto stamp = core.sync().outbox_meta();
  svc.user_id = stamp.user_id;
  svc.clock_offset_ms = stamp.clock_offset_ms;
  // Attachments go out at once, and to the branch's other terminals while unsent.
  svc.send_in_background = [&core](std::vector<std::string> ids) { core.sync().send_in_background(std::move(ids)); };
  // Noted on the device and sent with the background error reports.
  svc.report = [&core](std::string_view tag, std::string_view message) {
    core.report_warning(tag, std::string(message));
  };
  return svc;
}

}  // namespace

void CoreSync::fill_hooks() {
  // Sending stops with the session: a refused or expired one pauses it, and
  // a teller's borrowed token is dropped.
  hooks_.sync_paused = [this] { return core_.session().refused(); };
  hooks_.pause_sync = [this] { core_.session().mark_refused(); };
  hooks_.token_borrowed = [this] { return core_.session().token_borrowed(); };
  hooks_.invalidate_borrowed_token = [this] { core_.session().invalidate_borrowed_token(); };
  hooks_.nudge_sync = [this] { nudge(); };
  hooks_.nudge_sync_after = [this](std::chrono::milliseconds delay) { scheduler_->nudge_after(delay); };

  // An acknowledged command is folded into the offline ledger.
  hooks_.prepare_fold = [this] { fold_methods_ = ledger::views::payment_method_rows(core_.store()); };
  hooks_.fold_acknowledged = [this](store::Connection& c, const store::OutboxItem& row,
                                    const std::optional<json::Value>& answer, std::optional<int64_t> ack_seq) {
    return ledger::fold::fold(c, row, answer, fold_methods_, ack_seq);
  };
  hooks_.set_ack_seq = [](store::Connection& c, std::string_view entity_type, std::string_view entity_id,
                          int64_t ack_seq) -> Status {
    // Only the ledger's four types carry an acknowledgement sequence.
    if (!ledger::table_of(entity_type)) return ok_status();
    return ledger::set_ack_seq(c, entity_type, entity_id, ack_seq);
  };
  hooks_.capability_for_op = [](std::string_view op_type, std::string_view payload) {
    return till_review::capability_for_op(op_type, payload);
  };
  hooks_.prune_stale_caches = [this] {
    // The device clock: the ledger's own touch and fetch times are written
    // with it, and its grace windows must not move with the service's skew.
    (void)ledger::retention::prune(store(), now_ms());
  };

  // Attendance commands go to the attendance service, which words its own refusals.
  queue::KindHandler& attendance = hooks_.kinds["kelmo_*"];
  attendance.send = [this](const store::OutboxItem& item) -> std::optional<Result<json::Value>> {
    return core_.attendance().kelmo_send(item);
  };
  attendance.refusal = [this](const store::OutboxItem& item, CoreError error) {
    return core_.attendance().kelmo_refusal(item, std::move(error));
  };

  // An order: the checkout builds its body; its staff drinks go on the pool ledger.
  queue::KindHandler& order = hooks_.kinds["create_order"];
  order.envelope = [this](const json::Value& command,
                          const json::Value& teller_id) -> std::optional<std::variant<json::Value, std::string>> {
    auto cmd = ledger::local::CheckoutCommand::read(json::write(command));
    if (!cmd) return std::variant<json::Value, std::string>("payload: " + cmd.error().to_string());
    const std::string teller = teller_id.is_string() ? teller_id.text() : std::string();
    return std::variant<json::Value, std::string>(checkout::order_envelope(*cmd, teller, core_.lan_device_id()));
  };
  order.acked = [this](const store::OutboxItem& row, const json::Value& answer, const std::optional<std::string>&,
                       std::optional<int64_t>) {
    staff_drink::Services svc;
    svc.tr = [this](std::string_view key) { return core_.context().tr(key); };
    svc.lan_device_id = [this] { return core_.lan_device_id(); };
    svc.push_diag = [this](std::string level, std::string message) {
      core_.push_diag(std::move(level), std::move(message));
    };
    staff_drink::staff_drinks_acked(store(), svc, row, answer);
  };

  // Tickets: a queued customer attachment follows the ticket to the
  // service's id, and is reconciled with the settled order.
  hooks_.kinds["open_ticket"].acked = [this](const store::OutboxItem& row, const json::Value&,
                                       const std::optional<std::string>& server_id, std::optional<int64_t> ack_seq) {
    if (server_id) customers::rekey_ticket_customer(store(), customer_services(core_), row.id, *server_id, ack_seq);
  };
  hooks_.kinds["settle_open_ticket"].acked = [this](const store::OutboxItem& row, const json::Value& answer,
                                              const std::optional<std::string>&, std::optional<int64_t>) {
    if (row.entity_id) customers::reconcile_settled_customer(store(), customer_services(core_), *row.entity_id, answer);
  };
  hooks_.kinds["set_ticket_customer"].acked = [this](const store::OutboxItem& row, const json::Value&,
                                               const std::optional<std::string>&, std::optional<int64_t> ack_seq) {
    customers::note_ticket_customer_sent(store(), row.payload, ack_seq);
  };

  // A cash movement (also inside a local-network mirror) whose employee
  // advance was refused goes once more without it.
  auto resend_without_advance = [this](const store::OutboxItem& row,
                                       const CoreError& error) -> std::optional<store::OutboxItem> {
    till_kelmo::Services svc;
    svc.tr = [this](std::string_view key) { return core_.context().tr(key); };
    svc.push_diag = [this](std::string level, std::string message) {
      core_.push_diag(std::move(level), std::move(message));
    };
    return till_kelmo::drop_refused_advance_tag(store(), svc, row, error);
  };
  hooks_.kinds["cash_movement"].resend_refused = resend_without_advance;
  hooks_.kinds["lan_mirror"].resend_refused = resend_without_advance;
}

std::optional<std::string> CoreSync::sync_branch() {
  auto s = core_.session().current();
  if (!s || !s->branch_id || s->branch_id->empty()) return std::nullopt;
  return s->branch_id;
}
void CoreSync::warn(std::string category, std::string message) { core_.report_warning(category, std::move(message)); }

void CoreSync::after_pull(const std::string& branch_id, uint32_t /*total*/,
                          const std::optional<records::models::AssetBundleRef>& bundle) {
  core_.sync().project_pull_mirrors(branch_id);
  if (!branch_id.empty()) {
    // The step never fails the pull; its trouble is noted.
    auto dir = sync::assets::dir_for(core_.config().db_path, core_.lan_device_id());
    auto s = dir ? sync::assets::sync_after_pull(store(), api(), *dir, branch_id, bundle) : Status(dir.error());
    if (!s) core_.push_diag("warn", "assets: " + s.error().to_string());
    store().emit_changes("catalog");
  }
  // The till history, then the parity of the tills' reports; neither ever
  // fails the pull.
  if (!branch_id.empty()) (void)core_.tills().backfill_till_history(branch_id);
  core_.tills().money_parity_check();
}

// ---- The core object's queue and feed operations

namespace {

// The cart module's carts and held-table mirror, as the start-up repair sees them.
class CoreHeal final : public queue::HealHost {
 public:
  CoreHeal(PalvoCore& core, held::Services svc) : core_(core), svc_(std::move(svc)) {}
  store::Store& store() override { return core_.store(); }
  Result<std::vector<Context>> contexts() override { return cart::contexts(core_.store()); }
  Result<size_t> line_count(const Context& ctx) override {
    auto lines = cart::load(core_.store(), table(ctx));
    if (!lines) return lines.error();
    return lines->size();
  }
  std::optional<std::string> draft_of(const Context& ctx) override {
    auto m = cart::meta(core_.store(), table(ctx));
    if (!m || !m->draft_id || m->draft_id->empty()) return std::nullopt;
    return m->draft_id;
  }
  Status clear_draft(const Context& ctx) override {
    auto m = cart::meta(core_.store(), table(ctx));
    if (!m) return m.error();
    m->draft_id.reset();
    return cart::set_meta(core_.store(), table(ctx), *m);
  }
  Result<std::vector<json::Value>> load_held() override { return held::load_held(core_.store()); }
  Status save_held(const std::vector<json::Value>& entries) override { return held::save_held(core_.store(), entries); }
  Status terminate_local(const std::string& id, const std::string& reason, const std::string& me,
                         const std::string& now) override {
    return held::terminate_local(core_.store(), id, reason, me, now);
  }
  Status release_table(const std::string& table_id) override {
    return held::sync_hold_occupancy(core_.store(), svc_, table_id, std::nullopt, false);
  }
  std::pair<int64_t, int64_t> payload_counts(const json::Value& cart) override { return cart::payload_counts(cart); }
  std::string lan_device_id() override { return core_.lan_device_id(); }
  std::string corrected_now_text() override { return timefmt::ms_to_rfc3339_utc(core_.context().corrected_now_ms()); }

 private:
  static cart::Table table(const Context& ctx) {
    return ctx ? cart::Table(std::string_view(*ctx)) : cart::Table(std::nullopt);
  }
  PalvoCore& core_;
  held::Services svc_;
};

}  // namespace

void CoreSync::heal_queue() {
  CoreHeal host(core_, core_.carts().floor_services());
  // The queue lock: a user switch does not park carts meanwhile.
  std::lock_guard lock(core_.carts().mutex());
  queue::heal_queue(host);
}

CoreSync::OutboxStamp CoreSync::outbox_meta() const {
  OutboxStamp stamp;
  if (auto s = core_.session().current()) stamp.user_id = s->user_id;
  int64_t ms = 0;
  const int64_t skew = core_.context().clock_skew();
  if (__builtin_mul_overflow(skew, int64_t{1000}, &ms)) ms = skew < 0 ? INT64_MIN : INT64_MAX;
  stamp.clock_offset_ms = ms;
  return stamp;
}

void CoreSync::send_in_background(std::vector<std::string> ids) {
  // The task holds the core, so the sync it belongs to lives as long.
  auto self = core_.weak_from_this().lock();
  if (!self) return;
  std::thread([self = std::move(self), ids = std::move(ids)] {
    (void)self->sync().drain();
    self->sync().publish_queued(ids);
  }).detach();
}

namespace {

// The queued commands the branch's other terminals hear about, and as what.
std::optional<std::string_view> event_of(std::string_view op_type) {
  static constexpr std::pair<std::string_view, std::string_view> kEvents[] = {
      {"create_order", "order.created"},       {"void_order", "order.voided"},
      {"refund_order", "order.refunded"},      {"cash_movement", "till.cash_movement"},
      {"void_ticket", "ticket.voided"},        {"void_ticket_line", "ticket.line_voided"},
      {"settle_open_ticket", "ticket.settled"},
  };
  for (const auto& [op, event] : kEvents)
    if (op == op_type) return event;
  return std::nullopt;
}

}  // namespace

void CoreSync::publish_queued(const std::vector<std::string>& ids) {
  for (const auto& id : ids) {
    if (!relay_slot_->get()) continue;
    auto pending = store().pending();
    if (!pending) continue;
    auto row = std::find_if(pending->begin(), pending->end(), [&](const store::OutboxItem& r) { return r.id == id; });
    if (row == pending->end()) continue;
    auto event = event_of(row->op_type);
    if (!event) continue;
    auto envelope = queue::replay_envelope(*this, *row);
    auto* built = std::get_if<queue::Envelope>(&envelope);
    if (built == nullptr) continue;
    const std::string replay_op = json::write(built->body);
    const std::string topic = event->substr(0, 7) == "ticket." ? "tickets" : "orders";
    const std::string msg_id = reconfigure::new_device_id();
    const std::string key = lan_sync::event_key(msg_id, replay_op);
    const int64_t now = core_.context().corrected_now_ms();
    const int64_t version =
        store().with_conn([&](store::Connection& c) { return lan_sync::next_line_version(c, key, now); });
    if (auto branch = core_.session().branch_id()) {
      lan_sync::LogEntry entry{key, topic, std::string(*event), "{}", core_.lan_device_id(), replay_op, version};
      (void)store().with_conn([&](store::Connection& c) { return lan_sync::log_insert(c, *branch, entry, now); });
    }
    if (auto relay = relay_slot_->get()) relay->publish_with_id(msg_id, topic, std::string(*event), "{}", replay_op, version);
  }
}

bool CoreSync::refresh_connectivity() {
  const auto before = core_.session().current();
  const bool was_online = before && before->online;
  // 1. Any answer of the health check, whatever its status, is an answer.
  http::api_raw::RawCall call{"GET", "/health", {}, {}, http::api_raw::NoBody{}};
  auto sent = http::api_raw::api_send(api(), call, std::nullopt, std::nullopt);
  if (std::holds_alternative<CoreError>(sent)) {
    core_.session().note_connectivity(false);
    if (api().has_bearer() && !core_.session().refused()) (void)drain();
    auto session = core_.session().current();
    return session && session->online;
  }
  // The service's clock, from its answer whatever the status.
  const auto* answered = std::get_if<http::api_raw::Answered>(&sent);
  const std::vector<http::ApiPair>& headers =
      answered ? answered->headers : std::get<http::api_raw::Refused>(sent).headers;
  for (const auto& h : headers) {
    if (h.name != "date") continue;
    auto server = http::net::is_visible_ascii(h.value) ? http::net::parse_http_date(h.value) : std::nullopt;
    if (server) {
      const int64_t now =
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
      int64_t diff = 0;
      if (__builtin_sub_overflow(*server, now, &diff)) diff = *server > now ? INT64_MAX : INT64_MIN;
      const int64_t skew = http::net::clamp_skew(diff);
      core_.context().clock_skew_cell()->store(skew);
      (void)store().kv_put("clock_skew_secs", std::to_string(skew));
    }
    break;
  }
  core_.session().set_online(true);

  // 2. A refused session comes back when its token is accepted again.
  if (core_.session().refused() && api().has_bearer()) {
    if (api().is_staff()) {
      if (api().refresh_staff(api().bearer())) {
        core_.session().keep_staff_token();
        core_.session().clear_refused();
      }
    } else {
      // Asked with the session's own token: its acceptance is what is tested.
      http::api_raw::RawCall perms{"GET", "/auth/permissions", {}, {}, http::api_raw::NoBody{}};
      auto answer = http::api_raw::api_send(api(), perms, api().bearer(), std::nullopt);
      if (std::holds_alternative<http::api_raw::Answered>(answer)) core_.session().clear_refused();
    }
  }

  // 3. Commands held back by the network are due at once; send them.
  (void)store().clear_network_backoff();
  (void)drain();

  // 4. The change feed, unless a session that was online already follows it
  // through the live stream or the fallback poll; the pull records its outcome.
  if (!(was_online && (realtime_live() || fallback_polling()))) (void)pull(false);

  // 5. Permissions that were never loaded.
  core_.session().refresh_permissions_if_needed();
  return true;
}

}  // namespace palvo

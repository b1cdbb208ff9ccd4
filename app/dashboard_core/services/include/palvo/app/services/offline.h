#pragma once
// Reading while the service cannot be reached: successful GET answers are
// saved in the native answer cache, keyed by request, user and scope, and
// returned when the service is unreachable; the offline state tells the banner
// the time of the oldest saved answer on show, and whether a read failed with
// nothing saved to stand in. While either holds, the service is looked for
// again now and then, so that once it answers everything is read again
// (what failed loads by itself). Writes are never queued; a write that went
// out and had no answer is told apart from one that could not go out (it may
// have been carried out).

#include "palvo/api/api_model.h"
#include "palvo/app/services/core_port.h"
#include "palvo/app/state/container.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

// What one page met since the service was last reached.
struct OfflinePage {
  std::optional<int64_t> shown_saved_at_ms;  // oldest saved time it showed, or none
  bool failed_unsaved = false;               // a read of it failed with nothing saved
  friend bool operator==(const OfflinePage&, const OfflinePage&) = default;
};

struct OfflineState {
  std::optional<int64_t> shown_saved_at_ms;  // oldest saved time on show, or none
  // A read failed for the network with nothing saved to show instead, since
  // the service was last reached.
  bool failed_unsaved = false;
  int reconnects = 0;  // returns to the service after saved answers or such failures
  // The same by the shell path in view when the read was made: the banner over a
  // page speaks of that page, so a page that never loaded is not said to show
  // data saved for another.
  std::map<std::string, OfflinePage> pages;
  OfflinePage page(const std::string& path) const {
    const auto it = pages.find(path);
    return it == pages.end() ? OfflinePage{} : it->second;
  }
  // Saved answers on show or reads failed: the service is not being reached.
  bool away() const { return shown_saved_at_ms.has_value() || failed_unsaved; }
  friend bool operator==(const OfflineState&, const OfflineState&) = default;
};

class OfflineNotifier final : public Notifier<OfflineState> {
 public:
  OfflineState build(Ref& ref) override;
  // `page`: the shell path in view when the read was made.
  void showed_saved(int64_t saved_at_ms, const std::string& page = {});
  void failed_unsaved(const std::string& page = {});
  void reached_server();
};

// How long after the service was last missed it is looked for again: a
// second, then twice as long each time, at most fifteen seconds.
int64_t back_online_probe_delay_ms(int attempt);

// An ApiException with status 0, or a 403 without the service's error envelope.
bool is_offline_error(const std::exception_ptr& error);

// Answers that carry people's personal data (phones, national ids, salaries)
// are never kept on the machine: reads under these paths pass straight through.
bool kept_out_of_offline_cache(const std::string& path);

// What the offline transport needs of the application.
class OfflineHost {
 public:
  virtual ~OfflineHost() = default;
  virtual std::optional<port::CacheScope> scope() = 0;
  virtual std::optional<std::string> zone_for(const std::optional<std::string>& branch_id) = 0;
  virtual int64_t now_ms() = 0;
  virtual std::string cant_save_words() = 0;
  // The words of a write that went out and whose answer never came.
  virtual std::string unconfirmed_words() = 0;
  // The page in view (the shell's path), which a read is made for.
  virtual std::string page() = 0;
  virtual void showed_saved(int64_t saved_at_ms, const std::string& page) = 0;
  // A read failed for the network and nothing was saved to show instead.
  virtual void failed_unsaved(const std::string& page) = 0;
  virtual void reached_server() = 0;
};

// The host over the provider container.
class RefOfflineHost final : public OfflineHost {
 public:
  explicit RefOfflineHost(Container& container) : container_(&container) {}
  // The container has ended: a request still in flight answers nobody (the
  // transport outlives it in the native core's hands until the reply comes).
  void detach() { container_ = nullptr; }
  std::optional<port::CacheScope> scope() override;
  std::optional<std::string> zone_for(const std::optional<std::string>& branch_id) override;
  int64_t now_ms() override;
  std::string cant_save_words() override;
  std::string unconfirmed_words() override;
  std::string page() override;
  void showed_saved(int64_t saved_at_ms, const std::string& page) override;
  void failed_unsaved(const std::string& page) override;
  void reached_server() override;

 private:
  Container* container_;
};

class OfflineTransport final : public ApiTransport {
 public:
  OfflineTransport(std::shared_ptr<ApiTransport> inner, std::shared_ptr<port::OfflineCache> cache,
                   std::shared_ptr<OfflineHost> host)
      : inner_(std::move(inner)), cache_(std::move(cache)), host_(std::move(host)) {}
  Future<ApiResponse> send(const ApiRequest& request) override;
  Stream<std::string> stream(const ApiRequest& request) override { return inner_->stream(request); }
  void forget_recent() { cache_->forget_recent(); }
  // Asks whether the service answers at all (GET /health, any status an
  // answer); one that does is reached again. Completes either way.
  Future<Done> probe();

 private:
  Future<ApiResponse> write(const ApiRequest& request);
  Future<ApiResponse> plain(const ApiRequest& request);
  std::optional<std::string> zone(const std::string& path);
  // The page a read's answers are shown on: the one in view when its path
  // was first read. A page kept behind the one in view reads its own again
  // (a refresh, a live update), and what it is answered is not the shown
  // page's.
  std::string page_of(const std::string& path);
  std::map<std::string, std::string> first_page_;
  std::shared_ptr<ApiTransport> inner_;
  std::shared_ptr<port::OfflineCache> cache_;
  std::shared_ptr<OfflineHost> host_;
};

port::CacheRequest cache_request_of(const ApiRequest& request);
// A saved answer as a response: status 200, "content-type: application/json".
ApiResponse saved_response(const std::string& body);

}  // namespace palvo::app

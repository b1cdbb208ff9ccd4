#include "bridge_adapters.h"

#include "palvo/app/bridge/bridge.h"

#include <QCoreApplication>
#include <QFuture>

namespace palvo::app {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string s(const QString& v) {
  return v.toStdString();
}
std::optional<QString> q(const std::optional<std::string>& v) {
  if (!v) return std::nullopt;
  return q(*v);
}
std::optional<std::string> s(const std::optional<QString>& v) {
  if (!v) return std::nullopt;
  return s(*v);
}
QList<ApiPair> pairs(const std::vector<port::Pair>& in) {
  QList<ApiPair> out;
  for (const auto& p : in) out.push_back(ApiPair{q(p.name), q(p.value)});
  return out;
}
std::vector<port::Pair> pairs(const QList<ApiPair>& in) {
  std::vector<port::Pair> out;
  for (const auto& p : in) out.push_back({s(p.name), s(p.value)});
  return out;
}
ApiCall call_of(const port::Call& c) {
  ApiCall out;
  out.method = q(c.method);
  out.path = q(c.path);
  out.query = pairs(c.query);
  out.headers = pairs(c.headers);
  out.body = q(c.body);
  out.form = pairs(c.form);
  for (const auto& f : c.files) {
    out.files.push_back(
        ApiFile{q(f.field_name), q(f.file_name), q(f.content_type), QByteArray::fromStdString(f.bytes)});
  }
  return out;
}
port::FailureKind kind_of(ApiFailureKind k) {
  return static_cast<port::FailureKind>(static_cast<int>(k));
}
port::Failure failure_of(const ApiFailure& f) {
  return port::Failure(f.status, s(f.code), s(f.message), kind_of(f.kind), s(f.envelope));
}
port::SessionSnapshot snapshot_of(const SessionSnapshot& v) {
  port::SessionSnapshot out;
  out.user_id = s(v.userId);
  out.display_name = s(v.displayName);
  out.role = s(v.role);
  out.org_id = s(v.orgId);
  out.branch_id = s(v.branchId);
  out.currency_code = s(v.currencyCode);
  out.tax_rate = v.taxRate;
  out.tax_inclusive = v.taxInclusive;
  out.service_charge_rate = v.serviceChargeRate;
  out.service_charge_taxable = v.serviceChargeTaxable;
  out.require_table_for_orders = v.requireTableForOrders;
  out.online = v.online;
  out.permissions_loaded = v.permissionsLoaded;
  return out;
}
std::optional<port::SessionSnapshot> snapshot_of(const std::optional<SessionSnapshot>& v) {
  if (!v) return std::nullopt;
  return snapshot_of(*v);
}
CacheScope scope_of(const port::CacheScope& v) {
  return CacheScope{q(v.user_id), q(v.org_id), q(v.branch_id)};
}
CacheRequest request_of(const port::CacheRequest& v) {
  return CacheRequest{q(v.method), q(v.path), pairs(v.query), pairs(v.headers)};
}

// The bridge's errors as the services know them.
std::exception_ptr translate(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const ApiFailureError& f) {
    return std::make_exception_ptr(failure_of(f.failure));
  } catch (const PalvoError& p) {
    using K = PalvoError::Kind;
    switch (p.kind()) {
      case K::Offline:
        return std::make_exception_ptr(port::PalvoError::offline(s(p.detail())));
      case K::Unauthenticated:
        return std::make_exception_ptr(port::PalvoError::unauthenticated(s(p.detail())));
      case K::Forbidden:
        return std::make_exception_ptr(port::PalvoError::forbidden(s(p.resource()), s(p.action())));
      case K::Validation:
        return std::make_exception_ptr(port::PalvoError::validation(s(p.field()), s(p.detail())));
      case K::Server:
        return std::make_exception_ptr(port::PalvoError::server(p.status(), s(p.code()), s(p.detail())));
      case K::Transient:
        return std::make_exception_ptr(port::PalvoError::transient(s(p.detail())));
      case K::Internal:
        return std::make_exception_ptr(port::PalvoError::internal(s(p.detail())));
    }
  } catch (...) {
  }
  return e;
}

template <typename T, typename F>
auto adopt(QFuture<T> future, F convert) {
  using R = std::invoke_result_t<F, const T&>;
  Promise<R> promise;
  future.then(QCoreApplication::instance(), [promise, convert](QFuture<T> done) {
    try {
      promise.complete(convert(done.result()));
    } catch (...) {
      promise.fail(translate(std::current_exception()));
    }
  });
  return promise.future();
}

Future<Done> adopt_void(QFuture<void> future) {
  Promise<Done> promise;
  future.then(QCoreApplication::instance(), [promise](QFuture<void> done) {
    try {
      done.waitForFinished();
      promise.complete(Done{});
    } catch (...) {
      promise.fail(translate(std::current_exception()));
    }
  });
  return promise.future();
}

template <typename F>
auto sync(F f) {
  try {
    return f();
  } catch (...) {
    std::rethrow_exception(translate(std::current_exception()));
  }
}

class BridgeApi final : public port::CoreApi {
 public:
  explicit BridgeApi(PalvoBridgeImpl bridge) : core_{std::move(bridge)} {}
  Future<port::Reply> api_request(const port::Call& call) override {
    return adopt(core_.apiRequest(call_of(call)), [](const ApiReply& r) {
      return port::Reply{r.status, pairs(r.headers), r.body.toStdString()};
    });
  }
  Stream<port::StreamItem> api_stream(const port::Call& call, const std::string& stream_id) override {
    StreamController<port::StreamItem> out;
    auto native = core_.apiStream(call_of(call), q(stream_id));
    native->listen(
        [out](const ApiStreamItem& item) {
          port::StreamItem i;
          i.opened = item.opened;
          i.event = s(item.event);
          i.data = s(item.data);
          i.id = s(item.id);
          if (item.failure) i.failure = failure_of(*item.failure);
          out.add(std::move(i));
        },
        [out](const QString& text) { out.add_error(std::make_exception_ptr(std::runtime_error(s(text)))); },
        [out] { out.close(); });
    out.set_on_cancel([native] { native->cancel(); });
    return out.stream();
  }
  void api_stream_cancel(const std::string& stream_id) override {
    sync([&] { core_.apiStreamCancel(q(stream_id)); });
  }

 private:
  BridgeCoreApi core_;
};

class BridgeSession final : public port::CoreSession {
 public:
  explicit BridgeSession(PalvoBridgeImpl bridge) : bridge_(std::move(bridge)) {}
  Future<port::SessionSnapshot> dashboard_sign_in(const std::string& email, const std::string& password,
                                                  const std::optional<std::string>& org_id) override {
    return adopt(bridge_.dashboardSignIn(q(email), q(password), q(org_id)),
                 [](const SessionSnapshot& v) { return snapshot_of(v); });
  }
  std::optional<port::SessionSnapshot> restore_session_cached() override {
    return sync([&] { return snapshot_of(bridge_.restoreSessionCached()); });
  }
  std::optional<port::SessionSnapshot> current_session() override {
    return sync([&] { return snapshot_of(bridge_.currentSession()); });
  }
  Future<Done> logout(bool wipe_queue) override { return adopt_void(bridge_.logout(wipe_queue)); }
  void set_active_scope(const std::optional<std::string>& org, const std::optional<std::string>& branch) override {
    sync([&] { bridge_.setActiveScope(q(org), q(branch)); });
  }
  void set_locale(const std::string& locale) override {
    sync([&] { bridge_.setLocale(q(locale)); });
  }
  std::string tr(const std::string& key) override {
    return sync([&] { return s(bridge_.tr(q(key))); });
  }

 private:
  PalvoBridgeImpl bridge_;
};

class BridgeCache final : public port::OfflineCache {
 public:
  explicit BridgeCache(OfflineCacheImpl cache) : cache_(std::move(cache)) {}
  void claim(const std::string& user_id) override {
    sync([&] { cache_.claim(q(user_id)); });
  }
  void forget_recent() override {
    sync([&] { cache_.forgetRecent(); });
  }
  std::optional<std::string> recent(const port::CacheScope& scope, const port::CacheRequest& request, int64_t now_ms,
                                    const std::optional<std::string>& zone) override {
    return sync([&]() -> std::optional<std::string> {
      auto v = cache_.recent(scope_of(scope), request_of(request), now_ms, q(zone));
      if (!v) return std::nullopt;
      return v->toStdString();
    });
  }
  void save(const port::CacheScope& scope, const port::CacheRequest& request, const std::vector<port::Pair>& headers,
            const std::string& body, int64_t saved_at_ms) override {
    sync([&] {
      cache_.save(scope_of(scope), request_of(request), pairs(headers), QByteArray::fromStdString(body), saved_at_ms);
    });
  }
  std::optional<port::CachedAnswer> saved(const port::CacheScope& scope, const port::CacheRequest& request,
                                          const std::optional<std::string>& zone) override {
    return sync([&]() -> std::optional<port::CachedAnswer> {
      auto v = cache_.saved(scope_of(scope), request_of(request), q(zone));
      if (!v) return std::nullopt;
      return port::CachedAnswer{v->body.toStdString(), v->savedAtMs};
    });
  }
  void wipe() override {
    sync([&] { cache_.wipe(); });
  }
  std::optional<port::ZoneOf> zone_of(const std::string& path) override {
    return sync([&]() -> std::optional<port::ZoneOf> {
      auto v = palvo::app::OfflineCache::zoneOf(q(path));
      if (!v) return std::nullopt;
      return port::ZoneOf{s(v->branchId)};
    });
  }

 private:
  OfflineCacheImpl cache_;
};

}  // namespace

Future<StartedCore> start_core_through_bridge(const CoreConfig& config, int64_t recent_window_ms) {
  PalvoConfig c{q(config.base_url), q(config.environment), q(config.db_path), q(config.locale),
                q(config.client_version)};
  QFuture<PalvoCore> started;
  try {
    started = PalvoCore::start(c);
  } catch (...) {
    return Future<StartedCore>::failed(translate(std::current_exception()));
  }
  return adopt(started, [recent_window_ms](const PalvoCore& core) {
    StartedCore out;
    out.api = std::make_shared<BridgeApi>(core.bridge);
    out.session = std::make_shared<BridgeSession>(core.bridge);
    out.cache = std::make_shared<BridgeCache>(sync([&] { return core.bridge.offlineCache(recent_window_ms); }));
    return out;
  });
}

}  // namespace palvo::app

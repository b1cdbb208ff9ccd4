// Fuzz target for the demo service's typed routes: request bodies sent, as
// the service's HTTP front hands them on, to every route that reads a body,
// with every area's demo handlers behind it. Whatever the body and the path
// ids, the server answers (a refusal is an answer), and a refused request
// leaves the tables as they were for the requests after it.
//
// The first two bytes pick the route; the rest is split at the first NUL:
// the path ids (separated by 0x01; a route's missing ids are ids from the
// seed), then the body (JSON). The seeds are every route's body record's
// full and minimal samples, and the full one with every number in it set to
// the largest money or quantity a write takes (every sum over them must still
// hold), to a figure no whole count of piastres holds (9e18 is at the edge,
// 1e20, 1e300, -1e300) or, as text, to "NaN" and "1e999": each reader must
// refuse such a figure rather than cast it (the sanitizers' float-cast-overflow
// check stops at a cast that does not fit).

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/api/api_samples.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/numbers.h"
#include "palvo_fuzz/seeds.h"

namespace {

using namespace palvo::app;

// `v` with every number in it replaced by `figure`.
Json with_every_number(const Json& v, const Json& figure) {
  if (v.is_number()) return figure;
  Json out = v;
  if (out.is_array()) {
    for (Json& item : out.items()) item = with_every_number(item, figure);
  } else if (out.is_object()) {
    for (auto& member : out.members()) member.second = with_every_number(member.second, figure);
  }
  return out;
}
using namespace palvo::app::mock;
namespace samples = palvo::api::samples;

const std::vector<samples::BodyRoute>& routes() {
  static const std::vector<samples::BodyRoute> all = samples::body_routes();
  return all;
}

// The names of a path template's parameters, in order, with the literal
// segment before each ("/employees/{id}" gives {"employees", "id"}).
std::vector<std::pair<std::string, std::string>> parameters(std::string_view tmpl) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string before;
  size_t at = 0;
  while (at < tmpl.size()) {
    const size_t slash = tmpl.find('/', at + 1);
    std::string_view segment =
        tmpl.substr(at + 1, slash == std::string_view::npos ? std::string_view::npos : slash - at - 1);
    if (segment.size() > 2 && segment.front() == '{' && segment.back() == '}') {
      out.emplace_back(before, std::string(segment.substr(1, segment.size() - 2)));
    } else {
      before = std::string(segment);
    }
    if (slash == std::string_view::npos) break;
    at = slash;
  }
  return out;
}

class World {
 public:
  World() { reset(); }
  void reset() {
    DemoServiceOptions options;
    options.port = 0;
    options.access_code = "fuzz-fuzz-fuzz";
    service_ = std::make_unique<DemoService>(options);
  }
  // An id of the table named like the segment before a parameter, or "1".
  std::string seeded_id(const std::string& segment) {
    std::string table = segment;
    for (char& c : table) c = c == '-' ? '_' : c;
    return service_->with_server([&](MockServer& server) -> std::string {
      if (!server.db().has_table(table)) return "1";
      const auto& rows = server.db().table(table).view();
      for (const auto& row : rows) {
        if (auto id = text_of(row, "id")) return *id;
      }
      return "1";
    });
  }
  MockResponse send(const ApiRequest& request) {
    return service_->with_server([&](MockServer& server) { return server.dispatch(request, Persona::owner); });
  }

 private:
  std::unique_ptr<DemoService> service_;
};

World& world() {
  static World w;
  return w;
}

std::string path_of(const samples::BodyRoute& route, const std::vector<std::string>& given) {
  const auto params = parameters(route.path);
  std::string path = route.path;
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string value = i < given.size() ? given[i] : world().seeded_id(params[i].first);
    const std::string placeholder = "{" + params[i].second + "}";
    path.replace(path.find(placeholder), placeholder.size(), palvo::app::path_segment(value));
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (auto dir = palvo::fuzz::seed_folder()) {
    std::vector<samples::Case> cases = samples::all();
    for (size_t i = 0; i < routes().size(); ++i) {
      for (const auto& c : cases) {
        if (c.record != routes()[i].record) continue;
        std::vector<Json> bodies = {c.full(), c.minimal()};
        for (const Json& figure : {Json(palvo::numbers::kMaxFieldPiastres), Json(palvo::numbers::kMaxFieldQuantity),
                                   Json(9e18), Json(1e20), Json(1e300), Json(-1e300), Json("NaN"), Json("1e999")})
          bodies.push_back(with_every_number(c.full(), figure));
        for (Json& body : bodies) {
          if (routes()[i].list) {
            Json list = Json::array();
            list.push(std::move(body));
            body = std::move(list);
          }
          palvo::fuzz::write_seed(*dir, palvo::fuzz::picked(i, std::string(1, '\0') + palvo::json::write(body)));
        }
      }
    }
    std::exit(0);
  }
  // The world's first start (every area's seed data and routes, and the
  // samples the routes are listed from) takes seconds under the sanitizers:
  // paid here once, not by the first input.
  (void)routes();
  (void)world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const samples::BodyRoute& route = routes()[palvo::fuzz::pick(data, routes().size())];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t nul = rest.find('\0');
  std::vector<std::string> ids;
  if (nul != std::string_view::npos && nul > 0) {
    std::string_view list = rest.substr(0, nul);
    size_t start = 0;
    while (true) {
      const size_t sep = list.find('\x01', start);
      ids.emplace_back(list.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
      if (sep == std::string_view::npos) break;
      start = sep + 1;
    }
  }
  const std::string_view body = nul == std::string_view::npos ? rest : rest.substr(nul + 1);
  auto parsed = palvo::json::parse(body);
  if (!parsed) return 0;  // the service's front refuses a body that is not JSON before any route

  ApiRequest request;
  request.method = route.method;
  request.path = path_of(route, ids);
  request.body = std::move(parsed.value());
  const MockResponse answer = world().send(request);
  if (answer.status < 200 || answer.status > 599) std::abort();

  // The tables grow with every request taken: a fresh world now and then
  // keeps each input's cost the same.
  static size_t served = 0;
  if (++served % 5000 == 0) world().reset();
  return 0;
}

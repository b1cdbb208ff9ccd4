/*
 * Carries a call from the bridge to the service and turns the result into a reply, a series of
 * stream items, or a failure with a message for the user's locale. Both request and stream convert
 * the call with from_bridge and then build_request, which refuses malformed input before anything
 * is sent. A refusal by the service is worded by failure_from_answer; a call that could not be
 * built or got no answer is worded by failure_unreached. A call made through request may be sent
 * twice, around a staff token renewal, while stream sends once and reports through its sink.
 * Tokens, clients and clock state live in the ApiClient passed in.
 */
#include "palvo/http/api_raw.h"

#include <algorithm>
#include <cstdio>

#include "palvo/http/net.h"
#include "palvo/http/sse.h"
#include "palvo/text.h"

namespace palvo::http::api_raw {

namespace {

using text::ascii_lower;
constexpr auto trim = text::trim_ascii;

// The text in quotes with the escapes a debug print uses.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 32 || c == 127) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out += "\"";
  return out;
}

constexpr auto form_encode = text::append_form_encoded;

// Checks the form type/subtype with optional parameters. "text/csv; charset=utf-8" and "text/csv;"
// pass; "text" and "text/csv; charset=" do not.
bool is_media_type(std::string_view s) {
  const size_t semi = s.find(';');
  // When there is no semicolon, semi is npos and substr takes the whole string; the parameter loop
  // relies on the same behaviour for its last piece.
  std::string_view essence = trim(s.substr(0, semi));
  const size_t slash = essence.find('/');
  if (slash == std::string_view::npos) return false;
  if (!net::is_token(essence.substr(0, slash)) || !net::is_token(essence.substr(slash + 1))) return false;
  if (semi == std::string_view::npos) return true;
  std::string_view params = s.substr(semi + 1);
  while (!params.empty()) {
    const size_t next = params.find(';');
    std::string_view p = trim(params.substr(0, next));
    if (!p.empty()) {
      const size_t eq = p.find('=');
      if (eq == std::string_view::npos || !net::is_token(trim(p.substr(0, eq)))) return false;
      std::string_view v = trim(p.substr(eq + 1));
      if (v.empty()) return false;
      if (v.front() == '"') {
        // The length check matters for a lone quote, which is both the first and the last
        // character.
        if (v.size() < 2 || v.back() != '"') return false;
      } else if (!net::is_token(v)) {
        return false;
      }
    }
    if (next == std::string_view::npos) break;
    params.remove_prefix(next + 1);
  }
  return true;
}

// Only the call's own header names are lowered, so name must be passed in lower case or it will
// not match.
bool call_has_header(const RawCall& call, std::string_view name) {
  return std::any_of(call.headers.begin(), call.headers.end(),
                     [&](const ApiPair& h) { return ascii_lower(trim(h.name)) == name; });
}

// An upper-case letter followed by upper-case letters, digits or underscores. This tells a code
// such as TOKEN_EXPIRED from an ordinary sentence in the same place.
bool is_error_code(std::string_view s) {
  if (s.empty() || s.front() < 'A' || s.front() > 'Z') return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Without a translator the key itself comes back. failure_from_answer relies on this and takes a
// text equal to its key as having no translation.
std::string tr(const Translate& translate, std::string_view locale, std::string_view key) {
  if (!translate) return std::string(key);
  return translate(locale, key);
}

// True for a text that merely repeats the standard phrase of a 4xx or 5xx status. Such a text
// tells the user nothing, so the caller falls back to its own words.
bool is_reason_phrase(std::string_view s) {
  if (s == "error") return true;
  for (uint16_t status = 400; status <= 599; ++status) {
    const std::string r = net::reason(status);
    if (r != "error" && r == s) return true;
  }
  return false;
}

ApiFailureKind kind_of(const CoreError& e) {
  switch (e.kind()) {
    case CoreError::Kind::Offline: return ApiFailureKind::offline;
    case CoreError::Kind::Unauthenticated: return ApiFailureKind::unauthenticated;
    case CoreError::Kind::Forbidden: return ApiFailureKind::forbidden;
    case CoreError::Kind::Validation: return ApiFailureKind::validation;
    case CoreError::Kind::Server: return ApiFailureKind::server;
    case CoreError::Kind::Transient: return ApiFailureKind::transient;
    case CoreError::Kind::Internal: return ApiFailureKind::internal;
  }
  // Reached only for a value outside the listed kinds. The switch has no default, so a compiler
  // can warn when a new kind is added.
  return ApiFailureKind::internal;
}

}  // namespace

// Files decide the kind of body: with at least one file the call becomes multipart and takes the
// form fields along, otherwise the JSON text is used if there is one. The call is taken by value
// and its parts are moved, so file bytes are not copied here.
RawCall from_bridge(ApiCall call) {
  RawCall raw;
  raw.method = std::move(call.method);
  raw.path = std::move(call.path);
  raw.query = std::move(call.query);
  raw.headers = std::move(call.headers);
  if (!call.files.empty()) {
    MultipartBody body;
    body.fields = std::move(call.form);
    for (auto& f : call.files) {
      body.files.push_back(FilePart{std::move(f.field_name), std::move(f.file_name), std::move(f.bytes),
                                    std::move(f.content_type)});
    }
    raw.body = std::move(body);
  } else if (call.body) {
    raw.body = JsonBody{std::move(*call.body)};
  } else {
    raw.body = NoBody{};
  }
  return raw;
}

// Builds the complete request or returns a validation error naming the offending part; nothing is
// sent from here. The bearer comes from the parameter alone, since an authorization header in the
// call is skipped.
Result<HttpRequest> build_request(std::string_view base_url, const RawCall& call,
                                  const std::optional<std::string>& bearer, const std::optional<Scope>& scope,
                                  std::optional<std::string_view> accept) {
  HttpRequest req;
  // 1. Method.
  std::string method(trim(call.method));
  // The cast is needed because toupper is undefined for negative values, which a plain char may
  // hold for non-ASCII bytes.
  for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!net::is_token(method)) return CoreError::validation("method", "not an HTTP method: " + quoted(call.method));
  req.method = method;
  // 2. Path.
  if (call.path.empty() || call.path.front() != '/')
    return CoreError::validation("path", "must start with '/': " + quoted(call.path));
  // 3. URL.
  std::string_view base = base_url;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  // The path starts with a slash and the base has lost its trailing ones, so exactly one slash
  // joins them.
  req.url = std::string(base) + call.path;
  // 4. Query.
  if (!call.query.empty()) {
    // Pairs keep their order and repeated names are kept: a=1, b=2, a=3 becomes "?a=1&b=2&a=3".
    std::string query;
    for (const auto& pair : call.query) {
      if (!query.empty()) query.push_back('&');
      form_encode(query, pair.name);
      query.push_back('=');
      form_encode(query, pair.value);
    }
    if (!query.empty()) req.url += "?" + query;
  }
  // 5. The call's own headers.
  const bool multipart = std::holds_alternative<MultipartBody>(call.body);
  // Headers that belong to the transport or are set further down are skipped without an error, and
  // before validation. For multipart the call's content type is dropped too, because the header
  // has to name the boundary the encoder picks. The remaining names are sent in lower case.
  for (const auto& h : call.headers) {
    const std::string name = ascii_lower(trim(h.name));
    if (name == "host" || name == "connection" || name == "authorization" || name == "content-length" ||
        name == "transfer-encoding" || (name == "content-type" && multipart))
      continue;
    if (!net::is_token(name)) return CoreError::validation("headers", "not a header name: " + quoted(name));
    // The message names the header but leaves out its value, so the value does not reach error
    // texts.
    if (!net::is_valid_header_value(h.value)) return CoreError::validation("headers", "not a header value for " + name);
    req.headers.emplace_back(name, h.value);
  }
  // 6. Scope.
  if (scope) {
    // The scope supplies defaults: an organisation or branch header set by the call itself wins,
    // and a blank id sends no header at all.
    if (scope->org_id) {
      const std::string_view org = trim(*scope->org_id);
      if (!org.empty() && !call_has_header(call, "x-org-id")) {
        if (!net::is_valid_header_value(org)) return CoreError::validation("headers", "not a header value for x-org-id");
        req.headers.emplace_back("X-Org-Id", std::string(org));
      }
    }
    if (scope->branch_id) {
      const std::string_view branch = trim(*scope->branch_id);
      if (!branch.empty() && !call_has_header(call, "x-branch-id")) {
        if (!net::is_valid_header_value(branch))
          return CoreError::validation("headers", "not a header value for x-branch-id");
        req.headers.emplace_back("X-Branch-Id", std::string(branch));
      }
    }
  }
  // 7. Authorization.
  if (bearer) {
    if (!net::is_valid_header_value(*bearer)) return CoreError::validation("headers", "not a header value for authorization");
    req.headers.emplace_back("Authorization", "Bearer " + *bearer);
  }
  // 8. Accept.
  if (accept && !call_has_header(call, "accept")) req.headers.emplace_back("Accept", std::string(*accept));
  // 9. Body.
  if (const auto* json_body = std::get_if<JsonBody>(&call.body)) {
    if (!call_has_header(call, "content-type")) req.headers.emplace_back("Content-Type", "application/json");
    req.body_kind = HttpRequest::BodyKind::Bytes;
    // The JSON text is passed on as it stands, without being parsed or checked here.
    req.body = json_body->text;
  } else if (const auto* form = std::get_if<MultipartBody>(&call.body)) {
    req.body_kind = HttpRequest::BodyKind::Multipart;
    for (const auto& field : form->fields) req.parts.push_back(MultipartPart{field.name, field.value, {}, {}});
    for (const auto& file : form->files) {
      MultipartPart part{file.field_name, file.bytes, file.file_name, {}};
      if (file.content_type) {
        const std::string_view type = trim(*file.content_type);
        // A blank type counts as none and leaves the part's type empty, while a non-blank
        // malformed one fails the whole call.
        if (!type.empty()) {
          if (!is_media_type(type))
            return CoreError::validation("files", "not a media type: " + quoted(*file.content_type));
          part.content_type = std::string(type);
        }
      }
      req.parts.push_back(std::move(part));
    }
  }
  return req;
}

// Puts headers of the same name next to each other, at the place of the first, with their values
// in order: a=1, b=2, a=3 becomes a=1, a=3, b=2. Names are compared exactly. Values are made valid
// UTF-8.
std::vector<ApiPair> reply_headers(const HeaderList& headers) {
  std::vector<ApiPair> out;
  out.reserve(headers.size());
  std::vector<bool> taken(headers.size(), false);
  for (size_t i = 0; i < headers.size(); ++i) {
    if (taken[i]) continue;
    for (size_t j = i; j < headers.size(); ++j) {
      if (!taken[j] && headers[j].first == headers[i].first) {
        taken[j] = true;
        out.push_back(ApiPair{headers[j].first, utf8_lossy(headers[j].second)});
      }
    }
  }
  return out;
}

// One attempt with three outcomes: Answered for 2xx, with the body as raw bytes; Refused for any
// other status, with the body as text; CoreError when the request could not be built or no
// response came.
Sent api_send(ApiClient& client, const RawCall& call, const std::optional<std::string>& bearer,
              const std::optional<Scope>& scope, std::stop_token stop) {
  auto http = client.request_client();
  auto built = build_request(client.base_url(), call, bearer, scope, std::nullopt);
  if (!built) return built.error();
  auto outcome = http->send(*built, std::move(stop));
  if (auto* err = std::get_if<TransportError>(&outcome)) return net::classify_transport_error(*err);
  auto& response = std::get<HttpResponse>(outcome);
  // Called for refusals as well, and before the body is moved out, so that every response can
  // update the client's clock.
  client.observe_response(response.headers);
  if (response.status >= 200 && response.status <= 299)
    return Answered{response.status, reply_headers(response.headers), std::move(response.body)};
  return Refused{response.status, utf8_lossy(response.body), reply_headers(response.headers)};
}

// Returns the body if its content type is JSON. Statuses from 400 to 599 become errors first; a
// refusal outside that range, such as 304, is judged by its content type like a success.
Result<std::string> json_answer_body(Sent sent, std::string_view model) {
  if (auto* err = std::get_if<CoreError>(&sent)) return *err;
  const std::vector<ApiPair>* headers = nullptr;
  std::string body;
  if (auto* refused = std::get_if<Refused>(&sent)) {
    if (refused->status >= 400 && refused->status <= 599)
      return net::status_to_error(refused->status, refused->body_text);
    // Points into sent, which lives until the function returns; only the body is moved out of it,
    // so the headers stay intact.
    headers = &refused->headers;
    body = std::move(refused->body_text);
  } else {
    auto& answered = std::get<Answered>(sent);
    headers = &answered.headers;
    body = std::move(answered.body);
  }
  // Assumed when the header is missing or unreadable. It fails the JSON test below, so an untyped
  // body is refused and not guessed at.
  std::string type = "application/octet-stream";
  for (const auto& h : *headers) {
    if (h.name != "content-type") continue;
    if (net::is_visible_ascii(h.value)) type = h.value;
    break;
  }
  // "application/json" and "application/problem+json" pass; "text/json" does not, because of how
  // it begins.
  if (!(type.starts_with("application") && type.find("json") != std::string::npos)) {
    const std::string_view shown = type.starts_with("text/plain") ? std::string_view("text/plain") : type;
    return CoreError::internal("decode: Received `" + std::string(shown) +
                               "` content type response that cannot be converted to `" + std::string(model) + "`");
  }
  return body;
}

// Compares just the language part, so "ar", "ar-EG" and "ar_EG" match, while "arc" does not.
bool is_arabic(std::string_view locale) {
  const size_t cut = locale.find_first_of("_-");
  return locale.substr(0, cut) == "ar";
}

// The index selects the same sentence in both tables: 0 session, 1 network, 2 permission, 3 not
// found, 4 conflict, 5 entries, 6 server, 7 too many requests, 8 anything else. Callers pass these
// as plain numbers, so a change of order must be made in both tables and at every call. The result
// refers to static text and stays valid.
std::string_view words(std::string_view locale, int index) {
  static constexpr std::string_view kEnglish[] = {
      "Your session has expired. Please sign in again.",
      "Network error \xE2\x80\x94 please check your connection.",
      "You don't have permission to perform this action.",
      "Not found.",
      "This action conflicts with the current state.",
      // A refusal that names no field: no field is marked for it.
      "Some entries aren't right. Check them and try again.",
      "Server error \xE2\x80\x94 please try again later.",
      "Too many requests just now. Try again in a moment.",
      "An unexpected error occurred.",
  };
  static constexpr std::string_view kArabic[] = {
      "انتهت جلستك. الرجاء تسجيل الدخول مجدداً.",
      "خطأ في الشبكة — يرجى التحقق من الاتصال.",
      "ليس لديك صلاحية لتنفيذ هذا الإجراء.",
      "غير موجود.",
      "هذا الإجراء يتعارض مع الحالة الحالية.",
      "بعض البيانات غير صحيحة. راجعها وحاول مرة أخرى.",
      "خطأ في الخادم — حاول مرة أخرى لاحقاً.",
      "طلبات كثيرة في الوقت الحالي. حاول مرة أخرى بعد لحظات.",
      "حدث خطأ غير متوقع.",
  };
  // An index outside the tables becomes the general message, so the lookup cannot read past the
  // end.
  if (index < 0 || index > 8) index = 8;
  return is_arabic(locale) ? kArabic[index] : kEnglish[index];
}

// Words a failure for which there is no response to read. The message stays general and the
// error's own detail goes into envelope, so technical text is not shown as the message.
ApiFailure failure_unreached(std::string_view locale, const CoreError& error, const Translate& translate) {
  ApiFailure f;
  f.kind = kind_of(error);
  switch (error.kind()) {
    case CoreError::Kind::Offline:
      // This one offline detail stands for a block on the way to the service, so it gets its own
      // kind and a 403 in place of the network message.
      if (error.detail() == net::kBlockedUpstream) {
        f.kind = ApiFailureKind::blockedUpstream;
        f.message = tr(translate, locale, "err.blocked_upstream");
        f.status = 403;
        f.envelope = error.detail();
      } else {
        f.message = words(locale, 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (error.detail().rfind(net::kNoAnswerPrefix, 0) == 0) f.code = "no_answer";
      }
      break;
    case CoreError::Kind::Unauthenticated:
      f.message = words(locale, 0);
      f.status = 401;
      f.envelope = error.detail();
      // The detail may be a sentence, so it is offered as a code only when it has the shape of
      // one.
      if (is_error_code(error.detail())) f.code = error.detail();
      break;
    case CoreError::Kind::Forbidden:
      f.message = words(locale, 2);
      f.status = 403;
      f.envelope = error.resource() + ": " + error.action();
      break;
    case CoreError::Kind::Validation:
      f.message = words(locale, 8);
      f.envelope = error.field() + ": " + error.detail();
      break;
    case CoreError::Kind::Server:
      f.message = words(locale, 8);
      f.status = error.status();
      f.envelope = error.detail();
      break;
    case CoreError::Kind::Transient:
      f.message = words(locale, 1);
      break;
    case CoreError::Kind::Internal:
      f.message = words(locale, 8);
      f.envelope = error.detail();
      break;
  }
  return f;
}

// Tries the sources of a message from the most specific to the least: a translation of the error
// code, then the service's own sentence for locales other than Arabic, then fixed words for the
// status. Status, code and the raw body are kept on the failure whichever one is used.
ApiFailure failure_from_answer(std::string_view locale, uint16_t status, std::string_view body,
                               const Translate& translate) {
  ApiFailure f;
  f.status = status;
  f.code = net::extract_error_code(body);
  if (!body.empty()) f.envelope = std::string(body);
  const CoreError mapped = net::status_to_error(status, body);
  f.kind = kind_of(mapped);
  if (mapped.is_offline()) {
    if (mapped.detail() == net::kBlockedUpstream) {
      f.kind = ApiFailureKind::blockedUpstream;
      f.message = tr(translate, locale, "err.blocked_upstream");
    } else {
      f.message = words(locale, 1);
    }
    return f;
  }
  const bool arabic = is_arabic(locale);
  // Without a code, 403 and 429 get fixed words at once, so a sentence in the body is not
  // consulted for them. With a code that has no usable translation they go on through the steps
  // below.
  if (!f.code) {
    if (status == 403) {
      f.message = words(locale, 2);
      return f;
    }
    if (status == 429) {
      f.message = words(locale, 7);
      return f;
    }
  } else {
    // The code ORDER_LOCKED, for example, is looked up as "err.order_locked".
    const std::string key = "err." + ascii_lower(*f.code);
    const std::string text = tr(translate, locale, key);
    // A text equal to the key means there is no translation, and a brace means a placeholder that
    // nothing here would fill in.
    bool use = text != key && text.find('{') == std::string::npos;
    // A text identical to the English one is taken as not translated, so an Arabic reader gets the
    // Arabic words for the status instead.
    if (use && arabic) use = text != tr(translate, "en", key);
    if (use) {
      f.message = text;
      return f;
    }
  }
  // The service's own sentence in English; never a database's or a decoder's
  // words, which the status says instead.
  if (!arabic) {
    if (auto message = net::extract_error_message(body); message && !palvo::text::is_machine_words(*message)) {
      std::string_view m = trim(*message);
      for (std::string_view prefix : {"Unauthorized: ", "Forbidden: ", "Not found: ", "Bad request: ", "Conflict: ",
                                      "Service unavailable: ", "Database error: "}) {
        // One prefix at most is removed: "Conflict: Shift already closed" is shown as "Shift
        // already closed".
        if (m.substr(0, prefix.size()) == prefix) {
          m.remove_prefix(prefix.size());
          break;
        }
      }
      m = trim(m);
      // If nothing is left, or just a status phrase, the message falls through to the fixed words.
      if (!m.empty() && !is_reason_phrase(m)) {
        f.message = std::string(m);
        return f;
      }
    }
  }
  int index = 8;
  switch (status) {
    case 400: case 422: index = 5; break;
    case 401: index = 0; break;
    case 403: index = 2; break;
    case 404: index = 3; break;
    case 409: index = 4; break;
    case 429: index = 7; break;
    // Any status from 500 up is a server error; what remains, such as 302 or 418, gets the general
    // message.
    default: index = status >= 500 ? 6 : 8;
  }
  f.message = words(locale, index);
  return f;
}

// A refusal says something about the session only if a token was sent and the path is not a public
// one; a 401 without a token proves nothing about a stored session.
bool refusal_applies(const ApiFailure& failure, bool had_bearer, std::string_view path) {
  return had_bearer && failure.kind == ApiFailureKind::unauthenticated && path.find("/public/") == std::string_view::npos;
}

std::string refusal_diagnostic(std::string_view path) {
  return "dashboard call refused the session: " + std::string(path);
}

// Makes one call and sends it a second time only when a staff token was refused as expired and
// could be renewed. The call is kept as a const RawCall so that both attempts are built from the
// same data.
std::variant<ApiReply, ApiFailure> request(ApiClient& client, ApiCall call, const CallContext& context,
                                           std::stop_token stop) {
  const RawCall raw = from_bridge(std::move(call));
  if (client.staff_refresh_due()) {
    Status refreshed = client.refresh_staff(client.bearer());
    // Only a refused session ends the call here. After any other renewal error the call goes out
    // with the token at hand, which may still be valid.
    if (!refreshed && refreshed.error().is_unauthenticated())
      return failure_unreached(context.locale, refreshed.error(), context.translate);
  }
  // Read after the early renewal, so the first attempt uses the new token. The same copy later
  // tells refresh_staff which token was refused.
  const std::optional<std::string> first_bearer = client.bearer();
  Sent sent = api_send(client, raw, first_bearer, context.scope, stop);
  if (const auto* refused = std::get_if<Refused>(&sent);
      refused != nullptr && refused->status == 401 && client.is_staff() &&
      net::extract_error_code(refused->body_text) == std::optional<std::string>("TOKEN_EXPIRED")) {
    // If the renewal fails, sent still holds the original 401, and that refusal is what gets
    // reported. The stop token is passed by copy above because this second attempt needs it too.
    if (client.refresh_staff(first_bearer)) sent = api_send(client, raw, client.bearer(), context.scope, stop);
  }
  if (auto* answered = std::get_if<Answered>(&sent))
    return ApiReply{answered->status, std::move(answered->headers), std::move(answered->body)};
  if (const auto* refused = std::get_if<Refused>(&sent)) {
    ApiFailure failure = failure_from_answer(context.locale, refused->status, refused->body_text, context.translate);
    // Reports whether the first attempt carried a token, which refusal_applies needs in order to
    // judge the refusal.
    if (context.note_refusal) context.note_refusal(failure, first_bearer.has_value(), raw.path);
    return failure;
  }
  return failure_unreached(context.locale, std::get<CoreError>(sent), context.translate);
}

// Delivers an opening item once a 2xx head arrives, then one item per event, and at most one final
// item with a failure. A stream that ends normally after 2xx sends no closing item. The token is
// not renewed here, so an expired one comes back as a refusal.
void stream(ApiClient& client, ApiCall call, const CallContext& context, std::stop_token stop,
            const std::function<bool(ApiStreamItem)>& sink) {
  const RawCall raw = from_bridge(std::move(call));
  const std::optional<std::string> bearer = client.bearer();
  auto http = client.stream_client();
  auto built = build_request(client.base_url(), raw, bearer, context.scope, "text/event-stream");
  if (!built) {
    sink(ApiStreamItem{false, {}, {}, std::nullopt, failure_unreached(context.locale, built.error(), context.translate)});
    return;
  }

  // The callbacks capture these locals by reference, and the code after http->stream reads what
  // they left behind. A status of 0 means that no response head was received.
  std::optional<ApiFailure> failure;
  bool listener_gone = false;
  bool ok_status = false;
  uint16_t status = 0;
  std::string refused_body;  // the body of a refusal, bounded by the parser limit
  bool refusal_capped = false;
  SseParser parser;

  StreamCallbacks callbacks;
  callbacks.on_head = [&](uint16_t s, const HeaderList& headers) {
    status = s;
    client.observe_response(headers);
    ok_status = s >= 200 && s <= 299;
    // Only a 2xx head opens the stream for the listener; for a refusal nothing is delivered until
    // its body has been collected.
    if (ok_status && !sink(ApiStreamItem{true, {}, {}, std::nullopt, std::nullopt})) listener_gone = true;
  };
  callbacks.on_chunk = [&](std::string_view chunk) {
    if (listener_gone) return false;
    if (!ok_status) {
      // A chunk that would pass the limit is left out whole, and returning false ends the
      // transfer. The part already collected is enough to look for a code or message.
      if (refused_body.size() + chunk.size() > SseParser::kMaxEventBytes) {
        refusal_capped = true;  // keep what we have
        return false;
      }
      refused_body.append(chunk);
      return true;
    }
    // The parser only counts the events it drops, so comparing the count around push shows whether
    // this chunk caused a drop.
    const size_t dropped_before = parser.dropped_events();
    auto frames = parser.push(chunk);
    if (parser.dropped_events() != dropped_before && context.warn) {
      // The stream goes on after it; what the event would have refreshed
      // waits for the next event or refresh of its page.
      context.warn("realtime.event_dropped", "event stream " + raw.path + ": an event larger than " +
                                                 std::to_string(SseParser::kMaxEventBytes) + " bytes was dropped");
    }
    for (auto& frame : frames) {
      // A false result from the sink means that the listener has left: the remaining frames of
      // this chunk are discarded and the sink is not called again.
      if (!sink(ApiStreamItem{false, std::move(frame.event), std::move(frame.data), std::move(frame.id), std::nullopt})) {
        listener_gone = true;
        return false;
      }
    }
    return true;
  };
  if (listener_gone) return;

  auto error = http->stream(*built, callbacks, stop);
  // When the listener has left or a stop was requested nobody waits for an outcome, so even a
  // transport error is dropped without an item.
  if (listener_gone || stop.stop_requested()) return;
  if (error && !error->cancelled) {
    if (status != 0 && !ok_status) {
      // A refusal whose body failed to arrive is read as one without a body.
      if (!refusal_capped) refused_body.clear();
    } else {
      // Covers both a connection that failed before any head and a 2xx stream that broke off
      // later.
      failure = failure_unreached(context.locale, net::classify_transport_error(*error), context.translate);
    }
  }
  // Also runs after a transport error, so a refusal whose status is known is reported as a refusal
  // and not as a network problem.
  if (status != 0 && !ok_status) {
    ApiFailure refused = failure_from_answer(context.locale, status, utf8_lossy(refused_body), context.translate);
    if (context.note_refusal) context.note_refusal(refused, bearer.has_value(), raw.path);
    failure = std::move(refused);
  }
  if (failure) sink(ApiStreamItem{false, {}, {}, std::nullopt, std::move(failure)});
}

}  // namespace palvo::http::api_raw

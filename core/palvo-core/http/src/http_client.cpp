/*
 * Sends HTTP requests through libcurl, either collecting the whole answer or handing it piece by
 * piece to callbacks. The library is loaded at run time into a table of function pointers, and it
 * must be loaded and initialised before any entry is called; client creation and the URL check
 * both see to that. A transfer takes a curl handle from a mutex-guarded pool, sets all its options
 * anew, runs on the calling thread and gives the handle back. Curl's callbacks and the code that
 * builds the result share one transfer object on the caller's stack. Failures are returned as
 * values that tell the stage, whether anything was sent and whether the caller cancelled.
 */
#include "palvo/http/http_client.h"
#include "palvo/text.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace palvo::http {

// Defined in another translation unit with an explicit size, so no terminating zero is relied on.
extern const unsigned char kTrustAnchors[];
extern const std::size_t kTrustAnchors_size;

namespace {

// Limits the idle handles that are kept, not the transfers that run at once. If twelve finish
// together with an empty pool, eight handles are stored and four are destroyed.
constexpr size_t kPoolLimit = 8;

std::once_flag g_curl_once;
// Written once inside call_once and read only after it, so the readers need no further lock.
CURLcode g_curl_init = CURLE_OK;

// libcurl is opened on first use rather than linked: it and the libraries it
// brings along (TLS, HTTP/2, SSH, LDAP, Kerberos and more) would otherwise all
// be loaded and relocated before the program's first frame, which needs none
// of them. The table below is filled once, from the library's own symbols.
struct CurlLibrary {
  std::string error;  // empty when every entry is set
  // The pointer types are taken from curl's own header, so they follow its declarations. A further
  // curl function needs a member here and a lookup with its null check in libcurl().
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  // This function is variadic, so nothing converts its arguments: number options must be passed as
  // long (1L, not 1) or curl_off_t, just as curl reads them.
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_free) free = nullptr;
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_mime_addpart) mime_addpart = nullptr;
  decltype(&::curl_mime_data) mime_data = nullptr;
  decltype(&::curl_mime_free) mime_free = nullptr;
  decltype(&::curl_mime_headers) mime_headers = nullptr;
  decltype(&::curl_mime_init) mime_init = nullptr;
  decltype(&::curl_mime_name) mime_name = nullptr;
  decltype(&::curl_mime_type) mime_type = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
};

const CurlLibrary& libcurl() {
  // A function-local static is initialised once even if several threads arrive together. A failed
  // load is remembered too: later calls see the same error and do not try again.
  static const CurlLibrary loaded = [] {
    CurlLibrary lib;
    // Gives back the partly filled table with error set. Entries after the failing one are still
    // null, so callers must look at error before using the table.
    const auto missing = [&lib](const char* what) {
      lib.error = std::string("libcurl cannot be used: ") + what;
      return lib;
    };
    // RTLD_NOW resolves the library's symbols here, so an incomplete installation fails at this
    // point and not in the middle of a transfer. RTLD_LOCAL keeps its symbols out of the lookup of
    // libraries loaded later.
    void* handle = ::dlopen(PALVO_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      // dlerror describes the latest failure and clears it, so it is read once and kept.
      const char* why = ::dlerror();
      return missing(why != nullptr ? why : PALVO_CURL_LIBRARY);
    }
  lib.easy_cleanup = reinterpret_cast<decltype(lib.easy_cleanup)>(::dlsym(handle, "curl_easy_cleanup"));
  if (lib.easy_cleanup == nullptr) return missing("curl_easy_cleanup");
  lib.easy_getinfo = reinterpret_cast<decltype(lib.easy_getinfo)>(::dlsym(handle, "curl_easy_getinfo"));
  if (lib.easy_getinfo == nullptr) return missing("curl_easy_getinfo");
  lib.easy_init = reinterpret_cast<decltype(lib.easy_init)>(::dlsym(handle, "curl_easy_init"));
  if (lib.easy_init == nullptr) return missing("curl_easy_init");
  lib.easy_perform = reinterpret_cast<decltype(lib.easy_perform)>(::dlsym(handle, "curl_easy_perform"));
  if (lib.easy_perform == nullptr) return missing("curl_easy_perform");
  lib.easy_reset = reinterpret_cast<decltype(lib.easy_reset)>(::dlsym(handle, "curl_easy_reset"));
  if (lib.easy_reset == nullptr) return missing("curl_easy_reset");
  lib.easy_setopt = reinterpret_cast<decltype(lib.easy_setopt)>(::dlsym(handle, "curl_easy_setopt"));
  if (lib.easy_setopt == nullptr) return missing("curl_easy_setopt");
  lib.easy_strerror = reinterpret_cast<decltype(lib.easy_strerror)>(::dlsym(handle, "curl_easy_strerror"));
  if (lib.easy_strerror == nullptr) return missing("curl_easy_strerror");
  lib.free = reinterpret_cast<decltype(lib.free)>(::dlsym(handle, "curl_free"));
  if (lib.free == nullptr) return missing("curl_free");
  lib.global_init = reinterpret_cast<decltype(lib.global_init)>(::dlsym(handle, "curl_global_init"));
  if (lib.global_init == nullptr) return missing("curl_global_init");
  lib.mime_addpart = reinterpret_cast<decltype(lib.mime_addpart)>(::dlsym(handle, "curl_mime_addpart"));
  if (lib.mime_addpart == nullptr) return missing("curl_mime_addpart");
  lib.mime_data = reinterpret_cast<decltype(lib.mime_data)>(::dlsym(handle, "curl_mime_data"));
  if (lib.mime_data == nullptr) return missing("curl_mime_data");
  lib.mime_free = reinterpret_cast<decltype(lib.mime_free)>(::dlsym(handle, "curl_mime_free"));
  if (lib.mime_free == nullptr) return missing("curl_mime_free");
  lib.mime_headers = reinterpret_cast<decltype(lib.mime_headers)>(::dlsym(handle, "curl_mime_headers"));
  if (lib.mime_headers == nullptr) return missing("curl_mime_headers");
  lib.mime_init = reinterpret_cast<decltype(lib.mime_init)>(::dlsym(handle, "curl_mime_init"));
  if (lib.mime_init == nullptr) return missing("curl_mime_init");
  lib.mime_name = reinterpret_cast<decltype(lib.mime_name)>(::dlsym(handle, "curl_mime_name"));
  if (lib.mime_name == nullptr) return missing("curl_mime_name");
  lib.mime_type = reinterpret_cast<decltype(lib.mime_type)>(::dlsym(handle, "curl_mime_type"));
  if (lib.mime_type == nullptr) return missing("curl_mime_type");
  lib.slist_append = reinterpret_cast<decltype(lib.slist_append)>(::dlsym(handle, "curl_slist_append"));
  if (lib.slist_append == nullptr) return missing("curl_slist_append");
  lib.slist_free_all = reinterpret_cast<decltype(lib.slist_free_all)>(::dlsym(handle, "curl_slist_free_all"));
  if (lib.slist_free_all == nullptr) return missing("curl_slist_free_all");
  lib.url = reinterpret_cast<decltype(lib.url)>(::dlsym(handle, "curl_url"));
  if (lib.url == nullptr) return missing("curl_url");
  lib.url_cleanup = reinterpret_cast<decltype(lib.url_cleanup)>(::dlsym(handle, "curl_url_cleanup"));
  if (lib.url_cleanup == nullptr) return missing("curl_url_cleanup");
  lib.url_get = reinterpret_cast<decltype(lib.url_get)>(::dlsym(handle, "curl_url_get"));
  if (lib.url_get == nullptr) return missing("curl_url_get");
  lib.url_set = reinterpret_cast<decltype(lib.url_set)>(::dlsym(handle, "curl_url_set"));
  if (lib.url_set == nullptr) return missing("curl_url_set");
    return lib;  // the handle stays open for the life of the process
  }();
  return loaded;
}

// Loads libcurl and initialises it once; the error when either fails.
std::optional<std::string> curl_ready() {
  // Must come first: after a failed load global_init may be a null pointer.
  if (!libcurl().error.empty()) return libcurl().error;
  // curl_global_init has to finish before other curl calls are made; call_once makes competing
  // threads wait for it.
  std::call_once(g_curl_once, [] { g_curl_init = libcurl().global_init(CURL_GLOBAL_DEFAULT); });
  if (g_curl_init != CURLE_OK) return std::string(libcurl().easy_strerror(g_curl_init));
  return std::nullopt;
}

using text::ascii_lower;
using text::iequals_ascii;

struct SlistDeleter {
  // unique_ptr skips the deleter for null, so an empty list never touches the library.
  void operator()(curl_slist* s) const { libcurl().slist_free_all(s); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct MimeDeleter {
  void operator()(curl_mime* m) const { libcurl().mime_free(m); }
};
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

bool append(Slist& list, const std::string& line) {
  // On failure curl returns null and leaves the old list as it was, so list still owns it.
  curl_slist* next = libcurl().slist_append(list.get(), line.c_str());
  if (next == nullptr) return false;
  (void)list.release();
  // For a list that is not empty, next is the same head as before. Without the release above,
  // reset would free the very list it is about to own.
  list.reset(next);
  return true;
}

std::string header_line(const std::string& name, const std::string& value) {
  // curl drops "Name:" with nothing after it; "Name;" sends an empty value.
  if (value.empty()) return name + ";";
  return name + ": " + value;
}

bool has_header(const HeaderList& headers, std::string_view name) {
  // Header names are compared without regard to ASCII case.
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return iequals_ascii(h.first, name); });
}

// Everything one transfer's callbacks share.
struct Transfer {
  CURL* curl = nullptr;
  // Borrowed, like stream below: both must outlive the transfer.
  const ClientSettings* settings = nullptr;
  std::stop_token stop;
  HeaderList headers;
  std::string body;
  // Set by on_write when the body passes the limit. Curl itself only reports a write error, so
  // make_error needs this flag to name the cause.
  bool too_large = false;
  // Set when a chunk listener asked to stop, which stream() does not treat as an error.
  bool quiet_stop = false;
  bool head_sent = false;
  int head_status = 0;  // status of the head being read
  const StreamCallbacks* stream = nullptr;

  void send_head() {
    // Called from several places, as the head may be noticed at its blank line, at the first chunk
    // or only after the transfer; the flag lets the listener hear of it once.
    if (head_sent || stream == nullptr) return;
    head_sent = true;
    long code = 0;
    libcurl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (stream->on_head) stream->on_head(static_cast<uint16_t>(code), headers);
  }
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // Curl passes the length as a product and the data without a terminating zero. Returning any
  // other number than n would abort the transfer, so even ignored lines return n.
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") {
    t->headers.clear();  // a new answer (after an interim 1xx)
    const size_t sp = line.find(' ');
    // "HTTP/1.1 200 OK" has its first space at index 8, so the three characters from index 9 give
    // 200. A status line without a space gives 0, which never counts as a final answer below.
    t->head_status = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
    return n;
  }
  if (line.empty()) {
    // End of a head: a stream's listener learns of the answer before any body arrives.
    if (t->head_status >= 200) t->send_head();
    return n;
  }
  const size_t colon = line.find(':');
  // A line without a colon, or without a name before it, is skipped and does not fail the
  // transfer.
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // Names are stored in lower case. Repeated headers are kept as separate entries in order of
  // arrival.
  t->headers.emplace_back(ascii_lower(line.substr(0, colon)), std::string(value));
  return n;
}

size_t on_write(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->stream != nullptr) {
    // Makes sure that the head reaches the listener before the first chunk, if the blank line did
    // not already trigger it.
    t->send_head();
    if (t->stream->on_chunk && !t->stream->on_chunk(std::string_view(data, n))) {
      t->quiet_stop = true;
      return 0;  // ends the transfer (CURLE_WRITE_ERROR), reported as no error
    }
    return n;
  }
  // A body of exactly max_body_bytes still fits. With a limit of 10 and 8 bytes held, a chunk of 3
  // would make 11 and is refused whole. Streams return above and are not bound by this limit.
  if (t->body.size() + n > t->settings->max_body_bytes) {
    t->too_large = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A result other than 0 makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
  // make_error turns into cancelled.
  return t->stop.stop_requested() ? 1 : 0;
}

TransportError make_error(CURLcode code, const Transfer& t, const char* errbuf) {
  TransportError e;
  e.curl_code = static_cast<int>(code);
  long os_errno = 0;
  // The details are read from the handle, so this must run before the handle is released and
  // reset.
  libcurl().easy_getinfo(t.curl, CURLINFO_OS_ERRNO, &os_errno);
  e.os_errno = static_cast<int>(os_errno);
  long request_bytes = 0;
  libcurl().easy_getinfo(t.curl, CURLINFO_REQUEST_SIZE, &request_bytes);
  // Tells the caller whether request bytes went out, in which case the server may have acted on
  // them.
  e.sent = request_bytes > 0;
  // The error buffer holds the more precise message, but curl does not fill it for every failure.
  e.text = errbuf[0] != '\0' ? std::string(errbuf) : std::string(libcurl().easy_strerror(code));
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED:
      e.stage = TransportError::Stage::Connect;
      break;
    case CURLE_OPERATION_TIMEDOUT:
      e.stage = TransportError::Stage::Timeout;
      break;
    case CURLE_SEND_ERROR:
    case CURLE_SEND_FAIL_REWIND:
      e.stage = TransportError::Stage::Send;
      break;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP2:
      e.stage = TransportError::Stage::Receive;
      break;
    case CURLE_ABORTED_BY_CALLBACK:
      // The stage keeps its default here; cancelled is what identifies this outcome.
      e.cancelled = true;
      e.text = "cancelled";
      break;
    default:
      e.stage = TransportError::Stage::Other;
      break;
  }
  // Comes after the switch on purpose: the refused chunk shows up as a write error, which the
  // switch has just filed under Other.
  if (t.too_large) {
    e.stage = TransportError::Stage::TooLarge;
    e.text = "answer body larger than " + std::to_string(t.settings->max_body_bytes) + " bytes";
  }
  return e;
}

}  // namespace

std::string file_part_disposition(const std::string& field_name, const std::string& file_name) {
  const auto clean = [](const std::string& text, bool ascii_only) {
    std::string out;
    for (char c : text) {
      // A quote or backslash could end or alter the quoted string, and a line break could end the
      // header line, so these characters are dropped.
      if (c == '"' || c == '\r' || c == '\n' || c == '\\') continue;
      // Works on bytes, so a character of two UTF-8 bytes becomes two underscores.
      if (ascii_only && static_cast<unsigned char>(c) >= 0x80) c = '_';
      out += c;
    }
    return out;
  };
  const std::string name = clean(file_name, false);
  std::string line = "Content-Disposition: form-data; name=\"" + clean(field_name, true) + "\"; filename=\"" +
                     clean(name, true) + "\"";
  // Tested on the name before its bytes were replaced, since the version in line is ASCII in any
  // case.
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Every byte outside the plain set becomes % and two hex digits. For "menü.pdf" the ü is C3
    // BC, which gives filename="men__.pdf" and filename*=UTF-8''men%C3%BC.pdf; receivers that know
    // the second form can restore the real name.
    for (char ch : name) {
      const auto c = static_cast<unsigned char>(ch);
      const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '.' || c == '_' || c == '~';
      if (plain) {
        encoded += static_cast<char>(c);
      } else {
        encoded += '%';
        encoded += kHex[c >> 4];
        encoded += kHex[c & 15];
      }
    }
    line += "; filename*=UTF-8''" + encoded;
  }
  return line;
}

const std::string* HttpResponse::header(std::string_view name) const {
  // The first match wins if a header was repeated. The pointer refers to this response's own
  // storage and is invalid once its headers change or it is destroyed.
  for (const auto& [n, v] : headers) {
    if (iequals_ascii(n, name)) return &v;
  }
  return nullptr;
}

std::string_view trust_anchors_pem() {
  // A view of static data, so it stays valid for the whole run.
  return {reinterpret_cast<const char*>(kTrustAnchors), kTrustAnchors_size};
}

Result<std::shared_ptr<HttpClient>> HttpClient::create(ClientSettings settings) {
  // Has to precede easy_init, whose table entry is usable only after a successful load.
  if (auto error = curl_ready()) return CoreError::internal(*error);
  CURL* probe = libcurl().easy_init();
  if (probe == nullptr) return CoreError::internal("curl_easy_init failed");
  return std::shared_ptr<HttpClient>(new HttpClient(std::move(settings), probe));
}

HttpClient::~HttpClient() {
  // Frees only the handles lying in the pool. One in use by a transfer is not among them, so no
  // send or stream may still be running.
  for (void* h : pool_) libcurl().easy_cleanup(static_cast<CURL*>(h));
}

void* HttpClient::acquire() const {
  {
    MutexLock lock(pool_mutex_);
    if (!pool_.empty()) {
      // Takes the handle that was returned last, whose kept connections are the freshest and so
      // the most likely to be still open.
      void* h = pool_.back();
      pool_.pop_back();
      return h;
    }
  }
  // Runs outside the lock, so creating a handle does not hold up other threads. The result may be
  // null, which both callers check.
  return libcurl().easy_init();
}

void HttpClient::release(void* handle) const {
  CURL* curl = static_cast<CURL*>(handle);
  // Must happen before the handle is pooled: its options still point at the Transfer and error
  // buffer on the caller's stack. It runs before the lock, while this thread is the sole user of
  // the handle.
  libcurl().easy_reset(curl);  // keeps the live connections for the next transfer
  MutexLock lock(pool_mutex_);
  if (pool_.size() < kPoolLimit) {
    pool_.push_back(curl);
    return;
  }
  libcurl().easy_cleanup(curl);
}

namespace {

bool is_https(std::string_view url) {
  return url.size() >= 8 && iequals_ascii(url.substr(0, 8), "https://");
}

// Runs one transfer on a pooled handle. Fills t; gives the curl code.
CURLcode perform(CURL* curl, const ClientSettings& s, const HttpRequest& req, Transfer& t, char* errbuf) {
  libcurl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  // Keeps curl from using signals for its timeouts, which would not work with several threads.
  libcurl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  libcurl().easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  libcurl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A 3xx answer is returned to the caller like any other.
  libcurl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);

  // Trust only the compiled-in anchors, never a file or directory of the system.
  // A plain-http transfer never reaches them (redirects are not followed, so
  // it cannot turn into https), and curl copies a blob into every transfer's
  // connection settings and compares it with each kept connection's: for the
  // whole bundle that was most of a loopback request's own time.
  curl_blob blob{const_cast<unsigned char*>(kTrustAnchors), kTrustAnchors_size, CURL_BLOB_NOCOPY};
  libcurl().easy_setopt(curl, CURLOPT_CAINFO, nullptr);
  libcurl().easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  if (is_https(req.url)) libcurl().easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  libcurl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate match the host name; with VERIFYPEER alone any
  // certificate from a trusted issuer would do.
  libcurl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Sets the lowest version accepted; newer ones can still be negotiated.
  libcurl().easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));

  libcurl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connect_timeout.count()));
  // Zero leaves the transfer without an overall limit, which long-lived streams need.
  if (s.total_timeout.count() > 0) libcurl().easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(s.total_timeout.count()));
  if (s.read_timeout.count() > 0) {
    // Together these two end a transfer that stays below one byte per second for the given time;
    // it then fails as a timeout. Curl reads LOW_SPEED_TIME in seconds, while the timeouts above
    // are in milliseconds.
    libcurl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    libcurl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s.read_timeout.count()));
  }
  if (!s.user_agent.empty()) libcurl().easy_setopt(curl, CURLOPT_USERAGENT, s.user_agent.c_str());

  Slist headers;
  for (const auto& [name, value] : s.default_headers) append(headers, header_line(name, value));
  for (const auto& [name, value] : req.headers) append(headers, header_line(name, value));
  // curl would add these on its own; the request says exactly what it sends.
  if (!has_header(req.headers, "accept")) append(headers, "Accept:");
  // A name with nothing after the colon removes curl's own header. Without this, curl may send
  // "Expect: 100-continue" with larger bodies and wait for an interim answer first.
  append(headers, "Expect:");

  Mime mime;
  const std::string& method = req.method;
  if (req.body_kind == HttpRequest::BodyKind::Multipart) {
    mime.reset(libcurl().mime_init(curl));
    for (const auto& part : req.parts) {
      curl_mimepart* p = libcurl().mime_addpart(mime.get());
      libcurl().mime_name(p, part.name.c_str());
      // Curl copies the bytes here, and the explicit size lets the data contain zero bytes.
      libcurl().mime_data(p, part.data.data(), part.data.size());
      if (part.file_name) {
        // Our own disposition: curl writes the name as given, quotes and line breaks included.
        curl_slist* disposition = libcurl().slist_append(nullptr, file_part_disposition(part.name, *part.file_name).c_str());
        // The final 1 hands the list to the part, which frees it along with the mime structure, so
        // it must not be freed here.
        libcurl().mime_headers(p, disposition, 1);
      }
      if (part.content_type) libcurl().mime_type(p, part.content_type->c_str());
    }
    libcurl().easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
  } else if (req.body_kind == HttpRequest::BodyKind::Bytes) {
    // Without a size curl would measure the body with strlen and stop at the first zero byte.
    libcurl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    // Curl keeps this pointer and does not copy, so req.body must stay unchanged until the
    // transfer is over.
    libcurl().easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
    // Otherwise curl would label the bytes application/x-www-form-urlencoded.
    if (!has_header(req.headers, "content-type")) append(headers, "Content-Type:");
  } else if (method == "POST" || method == "PUT" || method == "PATCH") {
    // These methods send an explicit empty body, so the server sees a length of 0.
    libcurl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    libcurl().easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    if (!has_header(req.headers, "content-type")) append(headers, "Content-Type:");
  }
  // The body options above already switched curl to POST, so POST needs no branch. A GET with a
  // body takes the custom branch, because HTTPGET would drop the body. PUT, PATCH and DELETE only
  // replace the method name.
  if (method == "HEAD") {
    libcurl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method == "GET" && req.body_kind == HttpRequest::BodyKind::None) {
    libcurl().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (method != "POST") {
    libcurl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // Set after the last append, since the head of the list exists only from the first append on.
  libcurl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

  libcurl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  libcurl().easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  libcurl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
  libcurl().easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Despite its name this must be 0: curl calls the progress function, and thus notices a stop
  // request, only if progress is switched on.
  libcurl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  libcurl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  libcurl().easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  const CURLcode code = libcurl().easy_perform(curl);
  // The lists must outlive the transfer; drop the references before they go.
  libcurl().easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  libcurl().easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
  libcurl().easy_setopt(curl, CURLOPT_CAINFO_BLOB, nullptr);
  return code;
}

}  // namespace

SendOutcome HttpClient::send(const HttpRequest& request, std::stop_token stop) const {
  CURL* curl = static_cast<CURL*>(acquire());
  if (curl == nullptr) return TransportError{TransportError::Stage::Other, 0, 0, false, "curl_easy_init failed"};
  Transfer t;
  t.curl = curl;
  t.settings = &settings_;
  t.stop = std::move(stop);
  char errbuf[CURL_ERROR_SIZE] = {0};
  const CURLcode code = perform(curl, settings_, request, t, errbuf);
  SendOutcome out;
  // An HTTP status such as 404 or 500 is still CURLE_OK and comes back as a response; only a
  // failed transfer becomes an error.
  if (code != CURLE_OK) {
    out = make_error(code, t, errbuf);
  } else {
    long status = 0;
    libcurl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    out = HttpResponse{static_cast<uint16_t>(status), std::move(t.headers), std::move(t.body)};
  }
  // Comes last because status and error details are read from the handle; after this another
  // thread may already be using it.
  release(curl);
  return out;
}

std::optional<TransportError> HttpClient::stream(const HttpRequest& request, const StreamCallbacks& callbacks,
                                                 std::stop_token stop) const {
  CURL* curl = static_cast<CURL*>(acquire());
  if (curl == nullptr) return TransportError{TransportError::Stage::Other, 0, 0, false, "curl_easy_init failed"};
  Transfer t;
  t.curl = curl;
  t.settings = &settings_;
  t.stop = std::move(stop);
  // Switches the callbacks to streaming: body stays empty and chunks go straight to the listener.
  // The callbacks run on this thread before stream() returns, so borrowing them is enough.
  t.stream = &callbacks;
  char errbuf[CURL_ERROR_SIZE] = {0};
  const CURLcode code = perform(curl, settings_, request, t, errbuf);
  std::optional<TransportError> out;
  if (code == CURLE_OK) {
    t.send_head();  // an answer without a body still has a head
  } else if (!(t.quiet_stop && code == CURLE_WRITE_ERROR)) {
    out = make_error(code, t, errbuf);
  }
  release(curl);
  return out;
}

namespace {

bool is_loopback_host(std::string_view host) {
  if (iequals_ascii(host, "localhost")) return true;
  // The host of an IPv6 URL carries its brackets, so both spellings are accepted.
  if (host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8 written as a dotted quad.
  if (host.substr(0, 4) != "127.") return false;
  int parts = 0;
  size_t i = 0;
  // The bound includes size() so that a trailing dot yields one more, empty part and is refused.
  // After the last real part i is size() + 1, which ends the loop.
  while (i <= host.size()) {
    size_t j = host.find('.', i);
    if (j == std::string_view::npos) j = host.size();
    std::string_view part = host.substr(i, j - i);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(part)) > 255)
      return false;
    ++parts;
    i = j + 1;
  }
  // Short forms such as "127.1" have only two parts and are refused.
  return parts == 4;
}

}  // namespace

Status check_url(std::string_view url, std::string_view field) {
  if (auto error = curl_ready()) return CoreError::internal(*error);
  CURLU* u = libcurl().url();
  if (u == nullptr) return CoreError::internal("curl_url failed");
  const std::string text(url);
  std::string scheme;
  std::string host;
  // Without flags curl demands a scheme, so "example.com" is rejected and not guessed to be http.
  bool ok = libcurl().url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  if (ok) {
    // Both start as null so that the frees below are harmless if one of the reads fails.
    char* s = nullptr;
    char* h = nullptr;
    ok = libcurl().url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK && libcurl().url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK;
    if (ok) {
      // Copies are made here because the strings from curl are freed just below.
      scheme = ascii_lower(s);
      host = h;
    }
    libcurl().free(s);
    libcurl().free(h);
  }
  libcurl().url_cleanup(u);
  // Reported only after the cleanup above, so the failing path releases the parser too.
  if (!ok) return CoreError::validation(std::string(field), "not a URL: \"" + text + "\"");
  if (scheme == "https") return ok_status();
  if (scheme == "http" && is_loopback_host(host)) return ok_status();
  if (scheme == "http") {
    return CoreError::validation(std::string(field),
                                 "plain http is allowed only towards a loopback address; use https: \"" + text + "\"");
  }
  return CoreError::validation(std::string(field), "unsupported scheme \"" + scheme + "\"; use https");
}

}  // namespace palvo::http

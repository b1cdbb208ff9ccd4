/*
 * Builds the credential package handed to a partner: secrets are drawn from OpenSSL's random
 * generator, two text files are composed around them, and the files are packed into an encrypted
 * zip. The pieces are free functions that share no mutable state, and a caller passes the result
 * of one on to the next. build_handoff_files returns plain text that holds the password, and
 * encrypted_handoff_zip then deflates, encrypts and frames each file in that order, since
 * encrypted bytes no longer compress. In the zip code the byte layout is the contract, so the
 * order and width of the fields must stay as written.
 */
#include "integrations/handoff.h"

#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace palvo::app::settings {

namespace {

// Every line, the last one included, ends with CR LF, so an empty string in the list becomes a
// blank line in the file.
std::string join_crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::string underline(const std::string& title, char c) { return std::string(title.size(), c); }

// Zip fields are little-endian whatever the machine's own byte order, so the bytes are shifted out
// one at a time: 0x9901 is written as 01 99. Bits above the lowest 16 are dropped without an
// error.
void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
// The low half goes first: 0x04034b50 comes out as 50 4b 03 04, the "PK" mark that opens a local
// zip header.
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

std::string raw_deflate(const std::string& in) {
  z_stream z{};
  // Negative window bits ask zlib for a bare deflate stream. A zip entry holds exactly that; with
  // a positive value zlib would add its own header and checksum, and an unzip program would reject
  // the data.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
  // deflateBound gives the largest size the result can take with these settings, so it has to come
  // after deflateInit2. With that much room a single Z_FINISH call can finish the stream, and
  // anything but Z_STREAM_END below is an error.
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  // The buffer was sized for the worst case; total_out is what was really written. It lives in the
  // stream state, which is read here before deflateEnd releases the stream.
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// WinZip AES: salt, password check, the data in AES-256 counter mode (little-endian
// counter from 1), then the first 10 bytes of HMAC-SHA1 over the encrypted data.
std::string aes_entry(const std::string& plain, const std::string& passphrase) {
  const std::string salt = secure_random_bytes(16);
  // One derivation yields three values in a row: bytes 0-31 are the AES-256 key, 32-63 the HMAC
  // key and 64-65 the password check, 66 in all. The offsets used further down depend on this
  // split.
  unsigned char keys[66];
  // The salt length, the 1000 rounds and SHA-1 are fixed by the WinZip AES format and are not
  // stored in the archive. Changing one of them here would make the entry unreadable for other zip
  // programs even with the right passphrase.
  if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), 16, 1000, sizeof keys, keys) != 1) {
    throw std::runtime_error("key derivation failed");
  }
  std::string data = plain;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // OpenSSL's own counter mode counts big-endian, while this format counts from the lowest byte
  // up. So the counter blocks are encrypted one by one in ECB mode and the result serves as a key
  // stream to XOR with the data.
  EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, keys, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  unsigned char counter[16] = {0}, stream[16];
  for (size_t at = 0; at < data.size(); at += 16) {
    // Adds one to the counter before each block, so the first block uses 1. The loop goes on to
    // the next byte only when the current one wrapped to 0: after 255 blocks byte 0 is 255, and
    // the next step makes it 0 and byte 1 becomes 1.
    for (int i = 0; i < 16 && ++counter[i] == 0; ++i) {
    }
    int n = 0;
    EVP_EncryptUpdate(ctx, stream, &n, counter, 16);
    // The last block may be short: with 20 bytes of data the second round changes only 4, and the
    // rest of the stream block is unused. The encrypted data therefore keeps the length of the
    // input, with no padding.
    for (size_t i = 0; i < 16 && at + i < data.size(); ++i) data[at + i] = static_cast<char>(data[at + i] ^ stream[i]);
  }
  EVP_CIPHER_CTX_free(ctx);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int mac_len = 0;
  // The code is computed over the encrypted bytes, so it must come after the loop above. A reader
  // can then check the data before decrypting it.
  HMAC(EVP_sha1(), keys + 32, 32, reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &mac_len);
  // Salt, password check, data and code must follow in this order, as a reader finds them by
  // position. They add 16 + 2 + 10 bytes, so 100 bytes of deflated text make an entry of 128.
  std::string out = salt;
  out.append(reinterpret_cast<const char*>(keys + 64), 2);
  out += data;
  out.append(reinterpret_cast<const char*>(mac), 10);
  OPENSSL_cleanse(keys, sizeof keys);
  OPENSSL_cleanse(stream, sizeof stream);
  return out;
}

}  // namespace

std::string secure_random_bytes(size_t n) {
  std::string out(n, '\0');
  // RAND_bytes reports success only with 1. Any other result throws, so a caller never goes on
  // with the zero bytes the buffer started with.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) throw InsecureRandomError();
  return out;
}

void wipe(std::string& secret) {
  // OPENSSL_cleanse is used because a plain memset before a release may be optimised away. It must
  // run before clear(), which sets the size to 0 and would leave nothing to overwrite.
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

std::string credential_slug(const std::string& text) {
  const QString lowered = QString::fromStdString(text).toLower();
  QString folded;
  static const QRegularExpression other("[^a-z0-9]+");
  // Works by code point and not by UTF-16 unit, so a character outside the basic plane is
  // normalised whole instead of as two halves. ASCII passes straight through and is sorted out by
  // the replacement after the loop.
  for (const uint cp : lowered.toUcs4()) {
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
    if (cp < 0x80) {
      folded += one;
      continue;
    }
    // A compatibility form with a Latin letter or digit in it folds to them, a "-" for the rest.
    const QString nfkd = one.normalized(QString::NormalizationForm_KD);
    // The decomposition of "é" is "e" and a combining accent, which becomes "e-", so "Crème" gives
    // "cre-me". A character without a Latin letter or digit in its decomposition is kept for now
    // and turns into "-" below.
    if (nfkd.contains(QRegularExpression("[a-z0-9]"))) {
      folded += QString(nfkd).replace(other, "-");
    } else {
      folded += one;
    }
  }
  // A "-" is itself outside the allowed set, so a run of dashes and other characters collapses
  // into one: "cafe-" followed by a space and "noir" becomes "cafe-noir".
  folded.replace(other, "-");
  static const QRegularExpression ends("^-+|-+$");
  folded.remove(ends);
  // Only ASCII is left at this point, so 40 characters are also 40 bytes. Text with no usable
  // character, such as a label in Arabic letters alone, ends as an empty string, for which
  // build_username and handoff_filename put "partner".
  return folded.left(40).toStdString();
}

std::string build_username(const std::string& label, const std::string& suffix) {
  std::string slug = credential_slug(label);
  if (slug.empty()) slug = "partner";
  return slug + "-" + suffix;
}

std::string random_username_suffix() {
  static const char* alphabet = "abcdefghijkmnpqrstuvwxyz23456789";
  std::string bytes = secure_random_bytes(6), out;
  // The alphabet has 32 characters and 256 is a multiple of 32, so the remainder favours none of
  // them and no byte has to be thrown away. Six characters give 32^6, about a thousand million,
  // suffixes. An alphabet of another length would need the rejection used in generate_passphrase.
  for (const char b : bytes) out += alphabet[static_cast<unsigned char>(b) % 32];
  wipe(bytes);
  return out;
}

std::string generate_passphrase() {
  static const char* alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  std::string chars;
  // A round draws 32 bytes for at most 20 characters, which is nearly always enough. If too many
  // bytes were rejected, another round fills the gap.
  while (chars.size() < 20) {
    std::string bytes = secure_random_bytes(32);
    for (const char b : bytes) {
      const auto v = static_cast<unsigned char>(b);
      // 248 is 8 times 31. Byte 247 still maps to index 30, the last character, whereas 248 to 255
      // would give the first eight characters one extra chance each.
      if (v >= 248) continue;  // keeps all 31 characters equally likely
      chars += alphabet[v % 31];
      if (chars.size() == 20) break;
    }
    wipe(bytes);
  }
  std::string out;
  // The dash goes before each group but the first, so the result has 24 characters, 20 of them
  // random. The dashes are part of the passphrase and have to be typed to open the archive.
  for (size_t i = 0; i < 20; i += 4) out += (i ? "-" : "") + chars.substr(i, 4);
  wipe(chars);
  return out;
}

// A server splits the decoded pair at the first ":", so the user name must not contain one, while
// the password may. "a" and "b" give "Basic YTpi".
std::string basic_auth_header(const std::string& username, const std::string& password) {
  QByteArray pair = QByteArray::fromStdString(username + ":" + password);
  const std::string out = "Basic " + pair.toBase64().toStdString();
  pair.fill('\0');
  return out;
}

std::string analytics_url(const std::string& api_base) {
  std::string base = api_base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/integrations/analytics/orders?from=YYYY-MM-DD&to=YYYY-MM-DD";
}

std::string handoff_filename(const std::string& username, const std::string& issued_day) {
  // A user name from build_username is already in slug form, so a short one passes through
  // unchanged. The day is inserted as the caller passes it.
  std::string slug = credential_slug(username);
  if (slug.empty()) slug = "partner";
  return "palvo-credentials-" + slug + "-" + issued_day + ".zip";
}

std::vector<HandoffFile> build_handoff_files(const HandoffInput& in) {
  const std::string url = analytics_url(in.api_base);
  std::string sample = url;
  // Both placeholders get the same date, so the sample command can be pasted and run as it stands.
  // The loop ends because the inserted date does not itself contain the placeholder.
  for (size_t at; (at = sample.find("YYYY-MM-DD")) != std::string::npos;) sample.replace(at, 10, "2026-08-04");
  std::string june = url;
  // Each replace takes the first placeholder still left, so the first call fills "from" and the
  // second "to". The address must hold two of them: without a match, replace would throw
  // std::out_of_range.
  june.replace(june.find("YYYY-MM-DD"), 10, "2026-06-01");
  june.replace(june.find("YYYY-MM-DD"), 10, "2026-06-30");
  const std::string title = "PALVO ANALYTICS API - INTEGRATION GUIDE";
  std::vector<std::string> r{title, underline(title, '='), ""};
  if (in.rotated) {
    r.push_back("This archive contains a REPLACEMENT password. The previous password stopped");
    r.push_back("working the moment this one was issued. Your credentials are in credentials.txt.");
  } else {
    r.push_back("This archive contains new credentials for the Palvo Analytics API.");
    r.push_back("Your credentials are in credentials.txt.");
  }
  // Two blank lines, the heading, its underline and one more blank line come before the body, so a
  // section's text is simply pushed after the call.
  auto section = [&r](const std::string& heading) {
    r.push_back("");
    r.push_back("");
    r.push_back(heading);
    r.push_back(underline(heading, '-'));
    r.push_back("");
  };
  r.insert(r.end(), {"", "Live from 4 August 2026."});
  section("1. ENDPOINT");
  r.push_back("GET " + url.substr(0, url.find('?')));
  section("2. DATE RANGE");
  r.insert(r.end(), {"Two query parameters, both plain calendar dates (YYYY-MM-DD), both INCLUSIVE:", "",
                     "  from    required   First business day to include.",
                     "  to      required   Last business day to include.",
                     "  limit   optional   Page size, max 5000. Omit for the whole window.",
                     "  offset  optional   Row offset, used with limit. Defaults to 0.", "",
                     "There is no branch parameter: the branch is the one these credentials belong",
                     "to, and it comes back in every answer as branch_id and branch_name.", "",
                     "Dates are resolved in the branch's own time zone (Africa/Cairo), not UTC, so",
                     "from=2026-06-01&to=2026-06-30 gives all of June as the branch lived it. The",
                     "service handles the UTC offset and daylight saving, and the answer echoes the",
                     "instant window it used as from_utc and to_utc.", "", "Example:", "  " + june});
  section("3. AUTHENTICATION - HTTP BASIC");
  r.insert(r.end(), {"  Authorization: Basic base64(username:password)", "",
                     "HTTPS only. The credentials are read-only and scoped to one branch; they can be",
                     "rotated or revoked at any time without affecting anything else."});
  section("4. RESPONSE - JSON");
  // The sample window fits the June example above: in summer Cairo is three hours ahead of UTC, so
  // midnight on 1 June is 21:00 UTC on 31 May.
  r.insert(r.end(), {"All monetary values are integers in PIASTRES (1 EGP = 100 piastres).", "", "  {",
                     "    \"branch_id\": \"...\",", "    \"branch_name\": \"...\",", "    \"timezone\": \"Africa/Cairo\",",
                     "    \"from\": \"2026-06-01\",", "    \"to\": \"2026-06-30\",", "    \"from_utc\": \"2026-05-31T21:00:00Z\",",
                     "    \"to_utc\": \"2026-06-30T21:00:00Z\",", "    \"total_orders\": 0,", "    \"subtotal\": 0,",
                     "    \"total_discount\": 0,", "    \"total_tax\": 0,", "    \"total_service_charge\": 0,",
                     "    \"total_revenue\": 0,", "    \"avg_order_total\": 0,", "    \"limit\": null,", "    \"offset\": 0,",
                     "    \"returned\": 0,", "    \"orders\": [", "      {", "        \"order_id\": \"...\",",
                     "        \"order_number\": 0,", "        \"order_ref\": \"ZMK-260601-0001\",",
                     "        \"status\": \"completed\",", "        \"business_date\": \"2026-06-01\",",
                     "        \"created_at\": \"2026-06-01T12:00:00Z\",", "        \"subtotal\": 0,",
                     "        \"discount_amount\": 0,", "        \"tax_amount\": 0,", "        \"service_charge\": 0,",
                     "        \"total_amount\": 0", "      }", "    ]", "  }"});
  section("5. FIELD SEMANTICS");
  r.insert(r.end(), {"total_amount is subtotal - discount_amount + tax_amount on every row.", "",
                     "service_charge is always 0.", "",
                     "business_date is the order's calendar day in the branch's time zone, derived",
                     "the same way as the YYMMDD part of order_ref.", "",
                     "order_ref is the reference printed on the receipt, of the form",
                     "<BRANCHCODE>-<YYMMDD>-<NNNN>. It is unique across the organisation and the",
                     "best key for a disputed order; it may be null on a few legacy orders.", "",
                     "avg_order_total is total_revenue / total_orders truncated to whole piastres,",
                     "and 0 for an empty window."});
  section("6. PAGINATION");
  r.insert(r.end(), {"Paging is optional today: without limit the whole window comes in one answer.",
                     "total_orders always counts the whole window, so the aggregates hold on every",
                     "page. Rows come in a stable order (created_at, then order_id). Please page from",
                     "the start: limit may become mandatory with a default page size, and a client",
                     "that follows returned, total_orders and offset will not notice."});
  section("7. ERRORS");
  r.insert(r.end(), {"Failures use standard HTTP status codes with a JSON body of one key, \"error\",",
                     "holding a text.", "", "  400   Bad parameters (e.g. from after to, limit < 1)",
                     "  401   Missing, malformed, wrong, or revoked credentials",
                     "  429   Rate limited - 30 requests/minute per IP"});
  section("8. HANDLING THESE CREDENTIALS");
  r.insert(r.end(), {"Keep the password in a secret manager, never in source control. If you suspect",
                     "it was exposed, ask for a rotation: it takes effect at once and only the",
                     "password changes.", "",
                     "Do not forward this archive's password over the same channel you received the",
                     "archive itself."});

  const std::string cred_title = "PALVO ANALYTICS API - CREDENTIALS";
  // A netrc token with a blank, a quote or a backslash is written quoted, its quotes and backslashes escaped.
  auto token = [](const std::string& v) {
    // An empty value also takes the quoted form and becomes two quotes. Left bare it would
    // disappear, and the word after it would be read as the value.
    if (!v.empty() && v.find_first_of(" \t\"\\") == std::string::npos) return v;
    std::string out = "\"";
    for (const char ch : v) out += (ch == '"' || ch == '\\') ? std::string("\\") + ch : std::string(1, ch);
    return out + "\"";
  };
  // curl matches a netrc's machine against the host alone: a port written
  // there would leave the quick test without its credentials.
  const std::string netrc_host = QUrl(QString::fromStdString(in.api_base)).host().toStdString();
  // The password appears here three times: in plain text, inside the base64 header and in the
  // netrc lines. The issue time is converted to UTC first because the "Z" in its format is a
  // literal letter and converts nothing.
  std::vector<std::string> c{cred_title,
                             underline(cred_title, '='),
                             "",
                             "Issued for : " + in.name,
                             "Branch     : " + in.branch,
                             "Issued on  : " + in.issued.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString(),
                             "",
                             "Username   : " + in.username,
                             "Password   : " + in.password,
                             "",
                             "Endpoint",
                             "--------",
                             url,
                             "",
                             "(from and to are placeholders - replace with real dates, see README.txt)",
                             "",
                             "Authorization header",
                             "--------------------",
                             basic_auth_header(in.username, in.password),
                             "",
                             "Quick test",
                             "----------",
                             "Put these three lines in a file named .palvo-netrc, readable only by you",
                             "(chmod 600 .palvo-netrc), so the password never appears on a command line:",
                             "",
                             "  machine " + token(netrc_host),
                             "  login " + token(in.username),
                             "  password " + token(in.password),
                             "",
                             "then run:",
                             "",
                             "  curl --netrc-file .palvo-netrc \\",
                             "  '" + sample + "'",
                             "",
                             "Keep this file private. Do not commit it to source control."};
  return {{"README.txt", join_crlf(r)}, {"credentials.txt", join_crlf(c)}};
}

QByteArray encrypted_handoff_zip(const std::vector<HandoffFile>& files, const std::string& passphrase,
                                 const QDateTime& made) {
  if (passphrase.empty()) throw InsecureRandomError();
  const QDateTime local = made.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  // The DOS format packs the time into 16 bits with seconds halved: 13:45:31 is 13 * 2048 + 45 *
  // 32 + 15 = 28079, read back as 13:45:30.
  const uint32_t dos_time = static_cast<uint32_t>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
  // Years count from 1980, and an earlier one is raised to it so the subtraction cannot go
  // negative. 4 August 2026 is 46 * 512 + 8 * 32 + 4 = 23812.
  const uint32_t dos_date = static_cast<uint32_t>(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
  std::string out, central;
  for (const auto& f : files) {
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(f.text.data()), static_cast<uInt>(f.text.size())));
    std::string deflated = raw_deflate(f.text);
    const std::string sealed = aes_entry(deflated, passphrase);
    wipe(deflated);
    std::string extra;
    put16(extra, 0x9901);
    // Seven bytes follow this length: two for the version, two for "AE", one for the key strength
    // and two for the real compression method. The count must change with the fields.
    put16(extra, 7);
    put16(extra, 1);  // AE-1: the CRC of the plain content stays in the headers
    extra += "AE";
    extra += static_cast<char>(3);  // AES-256
    put16(extra, 8);                // deflated
    // Taken before the local header is appended, because the central directory has to point at the
    // start of that header.
    const uint32_t offset = static_cast<uint32_t>(out.size());
    // Both headers share most fields, and one lambda writes them so they cannot drift apart. It
    // runs after the entry was sealed, since the sizes and the CRC stand before the data.
    auto header = [&](std::string& h, bool central_entry) {
      put32(h, central_entry ? 0x02014b50 : 0x04034b50);
      if (central_entry) put16(h, (3 << 8) | 20);  // made on Unix
      put16(h, 20);
      put16(h, 0x0801);  // encrypted, UTF-8 name
      // Method 99 marks an AES entry; the true method, deflate, stands in the extra field.
      put16(h, 99);
      put16(h, dos_time);
      put16(h, dos_date);
      put32(h, crc);
      // The stored size counts the salt, password check and code as well as the deflated data; the
      // next field is the length of the plain text.
      put32(h, static_cast<uint32_t>(sealed.size()));
      put32(h, static_cast<uint32_t>(f.text.size()));
      put16(h, static_cast<uint32_t>(f.name.size()));
      put16(h, static_cast<uint32_t>(extra.size()));
      if (central_entry) {
        put16(h, 0);  // comment
        put16(h, 0);  // disk
        put16(h, 0);  // internal attributes
        // The upper half holds the Unix mode, here a regular file its owner can write and others
        // can read.
        put32(h, 0100644u << 16);
        put32(h, offset);
      }
      h += f.name;
      h += extra;
    };
    header(out, false);
    out += sealed;
    header(central, true);
  }
  // The directory's offset is the length of all entries so far, so it must be read before the
  // directory is appended. The closing record counts entries in 16 bits and sizes and offsets in
  // 32, which bounds what this layout can describe.
  const uint32_t cd_offset = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(files.size()));
  put16(out, static_cast<uint32_t>(files.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, cd_offset);
  put16(out, 0);
  return QByteArray::fromStdString(out);
}

}  // namespace palvo::app::settings

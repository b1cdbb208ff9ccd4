#pragma once
// What a partner receives with an analytics API credential: its user name made
// from the label and a random suffix, a passphrase, and a zip archive whose two
// entries (a guide and the credentials) are encrypted with WinZip AES-256
// under that passphrase. Random bytes come only from the system's secure
// generator; buffers that held the password are wiped once used.

#include <QByteArray>
#include <QDateTime>

#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app::settings {

// No secure random source: nothing that needs one is made.
struct InsecureRandomError : std::runtime_error {
  InsecureRandomError() : std::runtime_error("Secure random number generation is unavailable on this device.") {}
};
// `n` bytes of the system's secure generator.
std::string secure_random_bytes(size_t n);

// At most 40 characters of a-z, 0-9 and "-": accents and compatibility forms folded.
std::string credential_slug(const std::string& text);
// The slug (or "partner"), "-" and the suffix.
std::string build_username(const std::string& label, const std::string& suffix);
// Six characters of "abcdefghijkmnpqrstuvwxyz23456789".
std::string random_username_suffix();
// Twenty characters of "23456789ABCDEFGHJKMNPQRSTUVWXYZ" in five groups of four joined by "-".
std::string generate_passphrase();
// "Basic " and base64 of "user:password".
std::string basic_auth_header(const std::string& username, const std::string& password);
// The public API address without trailing "/", then the orders endpoint with its date placeholders.
std::string analytics_url(const std::string& api_base);

struct HandoffInput {
  std::string name, username, password, branch;
  QDateTime issued;
  bool rotated = false;
  std::string api_base;
};
struct HandoffFile {
  std::string name, text;  // lines end with CR LF
};
// README.txt, then credentials.txt.
std::vector<HandoffFile> build_handoff_files(const HandoffInput& in);
// "palvo-credentials-<slug>-<day>.zip", the day the business day of the issue ("YYYY-MM-DD").
std::string handoff_filename(const std::string& username, const std::string& issued_day);
// The zip archive: every entry deflated, then encrypted with WinZip AES-256 (AE-1) under the passphrase.
QByteArray encrypted_handoff_zip(const std::vector<HandoffFile>& files, const std::string& passphrase,
                                 const QDateTime& made);
// Overwrites a buffer that held a secret before it is released.
void wipe(std::string& secret);

}  // namespace palvo::app::settings

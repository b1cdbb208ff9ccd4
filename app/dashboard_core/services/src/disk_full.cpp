#include "palvo/app/services/disk_full.h"

#include "palvo/api/api_model.h"
#include "palvo/app/bridge/core_error.h"

#include <cerrno>
#include <cstring>

namespace palvo::app {

bool is_disk_full_errno(int error) { return error == ENOSPC || error == EDQUOT; }

bool says_disk_full(const std::string& text) {
  // SQLite's words for SQLITE_FULL, and the system's for ENOSPC and EDQUOT.
  const std::string full[] = {"database or disk is full", std::strerror(ENOSPC), std::strerror(EDQUOT)};
  for (const std::string& words : full) {
    if (text.find(words) != std::string::npos) return true;
  }
  return false;
}

bool is_disk_full(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const DiskFullError&) {
    return true;
  } catch (const port::PalvoError& e) {
    return e.tag() == port::PalvoError::Tag::internal && says_disk_full(e.detail());
  } catch (const ApiException& e) {
    // A core call's failure as the session hands it on: no answer, the store's words.
    return e.status() == 0 && says_disk_full(e.message());
  } catch (...) {
    return false;
  }
}

}  // namespace palvo::app

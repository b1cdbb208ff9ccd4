#pragma once
// A write refused because the disk (or the user's share of it) is full, told
// apart from other failures so that the person reads what to do: free some
// space. Nothing already stored is lost by such a failure.

#include <exception>
#include <stdexcept>
#include <string>

namespace palvo::app {

class DiskFullError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ENOSPC or EDQUOT.
bool is_disk_full_errno(int error);
// A DiskFullError, or a failure of the native core's store (or of a call
// through it) that says the disk is full.
bool is_disk_full(const std::exception_ptr& error);
// The same test of a failure's text (the store's "database or disk is full",
// the system's words for a full disk).
bool says_disk_full(const std::string& text);

}  // namespace palvo::app

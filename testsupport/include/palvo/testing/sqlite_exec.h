#pragma once
// Runs SQL on a database file behind the store's back, as another program or
// an older build would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace palvo::testing {

inline void raw_exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\n" << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

}  // namespace palvo::testing

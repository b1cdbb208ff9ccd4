// main() for tests that need Qt: a QApplication on the offscreen platform
// (unless the environment names another), then every GoogleTest test.
// `--palvo-cairo-time=HH:MM` runs them at that time of today on Cairo's wall
// clock (fixed_hour.cpp).
#include "palvo/testing/fixed_hour.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (const auto exit_code = palvo::testing::run_at_cairo_time_if_asked(argc, argv)) return *exit_code;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

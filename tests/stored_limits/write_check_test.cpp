// The test builds stop at a value a writer was about to store against its reader's limits, so
// that the test that wrote it fails, without anything set in the environment.
#include <gtest/gtest.h>

#include "app/document/stored_limits.h"

TEST(WriteCheckStop, AWriteFaultStopsATestBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetWriteFaultHandler(nullptr);
  EXPECT_DEATH(ReportWriteFault("settings.RSM", "epoch length 0"), "settings.RSM: epoch length 0");
}

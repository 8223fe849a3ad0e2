// Linked into the test programs that drive the program's windows under the open guard: before any
// test runs, the guard must be loaded when CTest asked for it (QLM_OPEN_GUARD_REQUIRED); without
// it every test would pass with no open watched. The run then fails at once, saying why.
#include <gtest/gtest.h>

#include "tests/support/open_guard_off.h"

namespace {

class OpenGuardLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string why = openguard::WhyNotLoaded();
    if (!why.empty()) GTEST_FAIL() << why;
  }
};

[[maybe_unused]] ::testing::Environment* const kOpenGuardLoaded =
    ::testing::AddGlobalTestEnvironment(new OpenGuardLoaded);

}  // namespace

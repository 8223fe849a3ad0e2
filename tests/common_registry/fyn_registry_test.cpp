/*
 * Tests FynRegistry against a registry store kept in a text file. Before each test, a fresh
 * directory named after the process id is created and the store is pointed at a file inside it;
 * after the test, the directory is removed. The tests write values under a base key joined from
 * two parts and read them back. They check that a missing value or a too-small buffer returns 0
 * and leaves the caller's buffer as it was. They also check that the base key is cut to 127
 * characters and survives a copy, and that a write into a store file that cannot be read returns
 * 0.
 */
#include "common/registry/fyn_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/system/registry_store.h"
#include "platform/testing/system_stand_ins.h"

namespace {

class RegistryWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side from sharing one store,
    // and remove_all clears anything left by an earlier run with the same id.
    dir_ = std::filesystem::temp_directory_path() / ("qlm_fynreg_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = (dir_ / "registry.txt").string();
    testhooks::PlaceRegistryFile(store_);
  }
  void TearDown() override {
    testhooks::PlaceRegistryFile("");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string store_;
};

TEST_F(RegistryWrapper, ValuesWrittenReadBackUnderTheBaseKey) {
  FynRegistry reg("Software\\Morvane", "FynTools");
  EXPECT_STREQ(reg.BaseKey(), "Software\\Morvane\\FynTools");

  const char text[] = "C:\\data";
  // The length passed is sizeof text, so it includes the terminating NUL and the read-back below
  // yields a complete C string.
  ASSERT_EQ(reg.SetRegistry("Paths", "Last", text, sizeof text, 1), 1);
  std::uint32_t number = 0x12345678;
  ASSERT_EQ(reg.SetRegistry("Paths", "Count", &number, sizeof number, 4), 1);

  char back[32] = {};
  EXPECT_EQ(reg.GetRegistry("Paths", "Last", back, sizeof back, 1), 1);
  EXPECT_STREQ(back, text);
  std::uint32_t numberBack = 0;
  EXPECT_EQ(reg.GetRegistry("Paths", "Count", &numberBack, sizeof numberBack, 4), 1);
  EXPECT_EQ(numberBack, number);
  // The value sits under the local-machine root, below the base key and the sub-key.
  EXPECT_TRUE(sys::RegGetValue(sys::RegRoot::LocalMachine, "Software\\Morvane\\FynTools\\Paths", "Count"));
}

TEST_F(RegistryWrapper, MissingKeysAndShortBuffersReadNothing) {
  FynRegistry reg("Software", "Nothing");
  char buf[8] = "keep";
  EXPECT_EQ(reg.GetRegistry("Missing", "Value", buf, sizeof buf, 1), 0);
  EXPECT_STREQ(buf, "keep");

  const char longText[] = "a text longer than the room";
  ASSERT_EQ(reg.SetRegistry("Sub", "Long", longText, sizeof longText, 1), 1);
  // The stored text is 28 bytes with its NUL, far more than the 8-byte buffer, so the read returns
  // 0 and "keep" survives rather than a cut-off copy.
  EXPECT_EQ(reg.GetRegistry("Sub", "Long", buf, sizeof buf, 1), 0);
  EXPECT_STREQ(buf, "keep");
}

TEST_F(RegistryWrapper, BaseKeyIsCutTo127Characters) {
  std::string first(100, 'a'), second(100, 'b');
  FynRegistry reg(first.c_str(), second.c_str());
  // 100 characters, a separator and 100 more make 201, which is cut to 127.
  EXPECT_EQ(std::strlen(reg.BaseKey()), 127u);
  FynRegistry copy = reg;
  EXPECT_STREQ(copy.BaseKey(), reg.BaseKey());
}

TEST_F(RegistryWrapper, AWriteThatFailsIsReportedAsAFailure) {
  // A store file that cannot be understood is never overwritten, so nothing can be written.
  std::ofstream(store_) << "not a registry\n";
  FynRegistry reg("Software", "Broken");
  int value = 1;
  EXPECT_EQ(reg.SetRegistry("Sub", "Value", &value, sizeof value, 4), 0);
}

}  // namespace

/*
 * Exercises a store of keys and typed values kept in a text file. The fixture points the store at
 * a file under its scratch folder before each test and clears that placement before the folder is
 * torn down. The tests write values and read them back through names in other letter cases, then
 * enumerate, overwrite and delete them. They also check that missing entries, an unparseable file
 * and an uncreatable folder are failures, and that the default file path follows the environment.
 */
#include "platform/system/registry_store.h"

#include <sys/stat.h>

#include "scratch_folder.h"
#include "platform/testing/system_stand_ins.h"

namespace {

using sys::RegRoot;
using sys::RegType;

class Registry : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    testhooks::PlaceRegistryFile(Path("cfg/QLM2_Analyzer/registry.txt"));
  }
  void TearDown() override {
    // An empty path clears the placement, and this is done before the scratch folder goes away.
    testhooks::PlaceRegistryFile("");
    ScratchFolder::TearDown();
  }
};

constexpr const char* kMru = "Software\\Morvane\\QLM2_Analyzer\\Recent File List";

TEST_F(Registry, ValuesSurviveInTheStoreFile) {
  ASSERT_TRUE(sys::RegSetString(RegRoot::CurrentUser, kMru, "File1", "/data/night 1.fyd"));
  ASSERT_TRUE(sys::RegSetString(RegRoot::CurrentUser, kMru, "File2", "/データ/夜.fyd"));
  ASSERT_TRUE(sys::RegSetDword(RegRoot::CurrentUser, "Software\\Morvane\\QLM2_Analyzer\\Settings", "Count", 0xDEADBEEF));
  // The length argument keeps the leading NUL, where the one-argument constructor would stop. All
  // five bytes (NUL, tab, newline, backslash and 0xFF) must come back unchanged from a text file.
  const std::string blob("\0\t\n\\\xFF", 5);
  ASSERT_TRUE(sys::RegSetValue(RegRoot::LocalMachine, "SOFTWARE\\Morvane", "Blob", RegType::Binary, blob));
  ASSERT_TRUE(sys::RegCreateKey(RegRoot::CurrentUser, "Software\\Empty\\Key"));

  // Everything is read back from the file, with names in any case.
  EXPECT_EQ(sys::RegGetString(RegRoot::CurrentUser, "software\\MORVANE\\qlm2_analyzer\\recent file list", "file2"),
            "/データ/夜.fyd");
  EXPECT_EQ(sys::RegGetDword(RegRoot::CurrentUser, "Software\\Morvane\\QLM2_Analyzer\\Settings", "count"), 0xDEADBEEFu);
  // The key was written as SOFTWARE in capitals and the value as Blob, so this read also shows
  // that matching ignores case under the LocalMachine root.
  const auto b = sys::RegGetValue(RegRoot::LocalMachine, "Software\\Morvane", "BLOB");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->type, RegType::Binary);
  EXPECT_EQ(b->data, blob);
  EXPECT_TRUE(sys::RegKeyExists(RegRoot::CurrentUser, "Software\\Empty\\Key"));
  EXPECT_FALSE(sys::RegKeyExists(RegRoot::LocalMachine, "Software\\Empty"));  // roots are apart
  EXPECT_EQ(sys::RegEnumValues(RegRoot::CurrentUser, kMru), (std::vector<std::string>{"File1", "File2"}));
  // Only direct sub-keys are listed, so Recent File List and Settings appear but nothing below
  // them.
  EXPECT_EQ(sys::RegEnumKeys(RegRoot::CurrentUser, "Software\\Morvane\\QLM2_Analyzer"),
            (std::vector<std::string>{"Recent File List", "Settings"}));

  // Overwriting keeps one value; deleting removes it.
  ASSERT_TRUE(sys::RegSetString(RegRoot::CurrentUser, kMru, "FILE1", "/other.fyd"));
  // "FILE1" matches the existing "File1" regardless of case, so the write replaces it and the
  // count stays 2 rather than 3.
  EXPECT_EQ(sys::RegEnumValues(RegRoot::CurrentUser, kMru)->size(), 2u);
  ASSERT_TRUE(sys::RegDeleteValue(RegRoot::CurrentUser, kMru, "File1"));
  EXPECT_FALSE(sys::RegGetString(RegRoot::CurrentUser, kMru, "File1").has_value());
  // Deleting a value that is already gone is a failure.
  EXPECT_FALSE(sys::RegDeleteValue(RegRoot::CurrentUser, kMru, "File1"));

  EXPECT_FALSE(sys::RegDeleteKey(RegRoot::CurrentUser, "Software\\Empty"));  // has a sub-key
  // RegDeleteTree removes the key together with the sub-key that made RegDeleteKey refuse.
  EXPECT_TRUE(sys::RegDeleteTree(RegRoot::CurrentUser, "Software\\Empty"));
  EXPECT_FALSE(sys::RegKeyExists(RegRoot::CurrentUser, "Software\\Empty\\Key"));
}

TEST_F(Registry, MissingThingsAndBrokenStoresAreFailures) {
  EXPECT_FALSE(sys::RegGetValue(RegRoot::CurrentUser, "Software\\None", "x").has_value());
  EXPECT_FALSE(sys::RegEnumKeys(RegRoot::CurrentUser, "Software\\None").has_value());
  EXPECT_FALSE(sys::RegDeleteKey(RegRoot::CurrentUser, "Software\\None"));
  EXPECT_FALSE(sys::RegGetDword(RegRoot::CurrentUser, kMru, "File1").has_value());

  // A store that cannot be understood is neither used nor overwritten.
  Put("cfg/QLM2_Analyzer/registry.txt", "garbage\n");
  EXPECT_FALSE(sys::RegSetString(RegRoot::CurrentUser, kMru, "File1", "x"));
  EXPECT_EQ(Get("cfg/QLM2_Analyzer/registry.txt"), "garbage\n");

  // A folder that cannot be made is a failure.
  Put("blocker", "");
  // "blocker" is an ordinary file, so the store's folder cannot be made beneath it.
  testhooks::PlaceRegistryFile(Path("blocker/QLM2_Analyzer/registry.txt"));
  EXPECT_FALSE(sys::RegSetString(RegRoot::CurrentUser, kMru, "File1", "x"));
}

TEST(RegistryLocation, FollowsTheConfigurationFolder) {
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  // setenv with an overwrite flag of 1 replaced any earlier value, so the path is built from
  // /tmp/xdg-test.
  EXPECT_EQ(sys::RegistryFilePath(), "/tmp/xdg-test/QLM2_Analyzer/registry.txt");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(sys::RegistryFilePath(), std::string(std::getenv("HOME")) + "/.config/QLM2_Analyzer/registry.txt");
}

}  // namespace

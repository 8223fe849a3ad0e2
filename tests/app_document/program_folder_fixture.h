/*
 * Gives each test its own empty temporary folder and points the program-folder hook at it, so that
 * code reading files beside the program reads them from there. Teardown unhooks the folder,
 * re-reads the locale, releases held keys and then deletes the folder with everything written into
 * it.
 */
#pragma once
// A fresh, empty program folder for each test, so that files "beside the program"
// never leak between tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/key_state.h"
#include "platform/system/locale.h"
#include "platform/system/program_folder.h"
#include "platform/testing/system_stand_ins.h"

class ProgramFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "qlm_prog_XXXXXX";
    // mkdtemp fills in the XXXXXX of the buffer in place, so pattern holds the real folder name
    // afterwards; on failure the assertion ends SetUp.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    testhooks::PlaceProgramFolder(folder_);
    sys::FollowEnvironmentLocale();
  }
  void TearDown() override {
    // The hook is cleared before the folder is removed.
    testhooks::PlaceProgramFolder("");
    sys::FollowEnvironmentLocale();
    testhooks::ReleaseHeldKeys();
    std::filesystem::remove_all(folder_);
  }
  std::string Beside(const std::string& name) const { return folder_ + "/" + name; }
  void WriteBeside(const std::string& name, const std::string& text) const {
    // Binary mode writes the text byte for byte, with no line-end translation.
    std::ofstream out(Beside(name), std::ios::binary);
    out << text;
  }
  std::string ReadBeside(const std::string& name) const {
    std::ifstream in(Beside(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string folder_;
};

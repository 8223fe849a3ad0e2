/*
 * Gives each settings test its own empty program folder and puts every program-wide setting, the
 * analysis blocks and the 32 channel records back to their defaults. SetUp must run its steps in
 * order: the folder is placed first so that reads and writes of the resume file land there, and
 * the global defaults are set before the blocks, which take their epochs per page from them.
 * TearDown clears the write policy and held keys, forgets the folder and deletes it. ReadBytes and
 * WriteBytes move raw file images in and out, so tests can damage a file and hand it to the
 * path-based readers.
 */
#pragma once
// Each settings test runs with the program folder in a fresh temporary folder, English texts,
// Ctrl released and every program-wide setting at its default.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/document/analysis_param_blocks.h"
#include "app/document/ch_info.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/pane_layout.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "platform/res/resource_store.h"
#include "platform/system/key_state.h"
#include "platform/system/locale.h"
#include "platform/system/file_io.h"
#include "platform/system/program_folder.h"
#include "platform/testing/system_stand_ins.h"

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Other builds may run the same tests at the same time: the folder is this process's own.
    std::string leaf = std::string("settings_") + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" +
                       info->name();
    // Names of parameterised tests hold '/', for example "Table/EpochAndPageChecks" and
    // "StoredLengthsAreChecked/0"; left in place, they would turn the leaf into nested folders.
    for (char& c : leaf)
      if (c == '/') c = '_';
    folder_ = std::filesystem::path(::testing::TempDir()) / leaf;
    // Removing first clears anything a crashed earlier run with the same process id and test name
    // left behind.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    testhooks::PlaceProgramFolder(folder_.string());
    testhooks::ReleaseHeldKeys();
    sys::SetThreadLocale(sys::kLcidEnglishUs);
    res::SetLanguage(res::Language::English);
    InitScreenItemFonts();
    SetDefaultSettings();
    TrendWindowDockState = WorkspaceWindowDockState = kDockShown;
    sys::SetFileWritePolicy({});
    // Must follow SetDefaultSettings: with the default 28-s pages and 4-s epochs it passes 7.
    SetDefaultAllBlocks(&blocks_, PageSeconds / EpochSeconds);
    for (auto& ch : channels_) ch.SetDefault();
  }
  void TearDown() override {
    sys::SetFileWritePolicy({});
    testhooks::ReleaseHeldKeys();
    testhooks::PlaceProgramFolder("");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(folder_, ec);
  }

  static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path folder_;
  AnalysisParamBlocks blocks_;
  std::array<LyrChInfo, 32> channels_;
};

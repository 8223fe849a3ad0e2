/*
 * Checks two things: how FileVersionInfo reads version text from the running program or from
 * another file's marked block, and how the help commands open a PDF manual beside the program and
 * report failures. The HelpCommands fixture installs a document opener that records each path and
 * returns shellResult, so a test can choose the opener's result without starting a real program.
 * One test removes that opener to use the desktop's own, with a script standing in for xdg-open on
 * PATH. After each call, the tests inspect the message boxes recorded by testhooks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/file_version_info.h"
#include "app/frame/help_commands.h"
#include "platform/res/resource_store.h"
#include "platform/system/process.h"
#include "platform/testing/ui_testing.h"

namespace {

// GetString returns 1 and fills the text on a hit. It returns 0 and leaves the text empty on a
// miss or an out-of-range index.
TEST(FileVersionInfo, AnswersFromTheProgramsOwnVersionData) {
  const FileVersionInfo info(nullptr);
  ASSERT_TRUE(info.HasData());
  std::string text = "x";
  EXPECT_EQ(info.GetString(&text, 3), 1);
  EXPECT_EQ(text, "1.0.0.1");
  EXPECT_EQ(info.GetString(&text, 9), 1);
  EXPECT_EQ(text, "Vellisom");
  EXPECT_EQ(info.GetString(&text, 1), 0);  // no company name in the data
  EXPECT_EQ(text, "");
  // The text is reset to non-empty so the next check proves again that a miss clears it.
  text = "x";
  EXPECT_EQ(info.GetString(&text, 12), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(info.GetString(&text, -1), 0);
}

// A file with a version block of its own, behind some other bytes.
std::string WriteVersionFile(const testhooks::TempProgramFolder& folder, const std::string& lines) {
  std::string marker = "\x7eQLM-VERSION-01\x7e";  // the marker is 0x7f..0x7f
  marker.front() = '\x7f';
  marker.back() = '\x7f';
  std::string bytes(1000, 'z');
  bytes += marker;
  // The length of the lines goes in four bytes, low byte first. For example, 70 lines bytes give
  // 0x46, 0, 0, 0.
  const std::uint32_t n = static_cast<std::uint32_t>(lines.size());
  for (int k = 0; k < 4; ++k) bytes += static_cast<char>(n >> (8 * k));
  bytes += lines;
  bytes += std::string(50, '\0');
  return folder.WriteFile("other.so", bytes);
}

TEST(FileVersionInfo, LooksUpOtherFilesByTranslationThenEveryKnownPair) {
  testhooks::TempProgramFolder folder;
  struct Case {
    std::string lines;
    int result;
    std::string text;
  };
  // Each case lists the text read through GetString(…, 3) and its expected result, for one layout
  // of translation and string entries.
  const Case cases[] = {
      {"\\VarFileInfo\\Translation\t0411 03a4\n\\StringFileInfo\\041103a4\\FileVersion\t2.5\n", 1, "2.5"},
      // No translation table: found by trying the code pages and languages in turn.
      {"\\StringFileInfo\\041103a4\\FileVersion\t3.1\n", 1, "3.1"},
      // The translation names a pair without the text: the search goes on.
      {"\\VarFileInfo\\Translation\t0409 04b0\n\\StringFileInfo\\040904e4\\FileVersion\t4.0\n", 1, "4.0"},
      {"\\StringFileInfo\\0c0004e4\\FileVersion\t9\n", 0, ""},  // a language outside the list
  };
  for (const Case& c : cases) {
    // other.so is rewritten for every case, so each reader sees only that case's lines.
    const FileVersionInfo info(WriteVersionFile(folder, c.lines).c_str());
    std::string text;
    EXPECT_EQ(info.GetString(&text, 3), c.result) << c.lines;
    EXPECT_EQ(text, c.text) << c.lines;
  }
  // A file without the marker has no data, and any lookup answers 0.
  const FileVersionInfo none(folder.WriteFile("plain.so", std::string(100, 'a')).c_str());
  std::string text;
  EXPECT_FALSE(none.HasData());
  EXPECT_EQ(none.GetString(&text, 3), 0);
  // A path that does not exist also gives 0, not an error.
  const FileVersionInfo missing((folder.Path() + "/missing.so").c_str());
  EXPECT_EQ(missing.GetString(&text, 3), 0);
}

class HelpCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    testhooks::Reset();
    res::SetLanguage(res::Language::English);
    // The lambda captures this, so TearDown must clear the opener before the fixture's members go
    // away.
    sys::SetDocumentOpener([this](const std::string& path) {
      opened.push_back(path);
      return shellResult;
    });
  }
  void TearDown() override {
    sys::SetDocumentOpener({});
    testhooks::Reset();
  }
  testhooks::TempProgramFolder folder;
  std::vector<std::string> opened;
  int shellResult = 42;
};

TEST_F(HelpCommands, ManualIsOpenedBesideTheProgramAndShellErrorsAreShownWithThePath) {
  const std::string pdf = folder.Path() + "/Vellisom.pdf";
  struct Case {
    int result;
    std::string shown;  // empty: no box
  };
  // Results 42, 33 and 1 show no box. Results 2 and 3 show the missing-manual text. Results 0, 31,
  // 32 and 26 each show their own text followed by the manual's path.
  const Case cases[] = {
      {42, ""}, {33, ""}, {1, ""},
      {2, ManualMissingText(pdf)}, {3, ManualMissingText(pdf)}, {0, "no memory" + pdf},
      {31, "No program on this computer opens PDF files, so the document cannot be shown here.\nIt is at:\n" + pdf},
      {32, "SE_ERR_DLLNOTFOUND\n" + pdf}, {26, "SE_ERR_SHARE\n" + pdf},
  };
  for (const Case& c : cases) {
    // Reset clears the boxes of the previous case, so the size check counts only this call's box.
    testhooks::Reset();
    opened.clear();
    shellResult = c.result;
    EXPECT_EQ(OpenHelpTopics(), c.result);
    EXPECT_EQ(opened, std::vector<std::string>{pdf});
    if (c.shown.empty()) {
      EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << c.result;
    } else {
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << c.result;
      EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, c.shown);
    }
  }
}

// The desktop's opener starts but finds no program for PDF files: told when it has ended, in
// both languages, with the manual's place.
TEST_F(HelpCommands, NoPdfViewerIsToldWithThePlaceOfTheManual) {
  // With no opener installed, OpenHelpTopics starts the desktop's opener, which is found through
  // PATH.
  sys::SetDocumentOpener({});
  const std::string pdf = folder.WriteFile("Vellisom.pdf", "%PDF-1.4");
  const std::string bin = folder.Path() + "/bin";
  std::filesystem::create_directory(bin);
  // The script exits with 3 at once. The program must turn this into the no-PDF-viewer message
  // rather than a shell error name.
  folder.WriteFile("bin/xdg-open", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // PATH holds only the test folder, so this script is the only xdg-open that can be found.
  setenv("PATH", bin.c_str(), 1);
  for (res::Language language : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(language);
    testhooks::Reset();
    // A result above 32 means the start itself succeeded. Any box comes later, once the process
    // has ended.
    EXPECT_GT(OpenHelpTopics(), 32) << "the opener itself started";
    // Waits for the opener to end (it ends at once), not for a time.
    for (int i = 0; i < 20000 && testhooks::ShownMessageBoxes().empty(); ++i) {
      testhooks::ProcessMessages();
      std::this_thread::yield();
    }
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
    const std::string text = testhooks::ShownMessageBoxes()[0].text;
    EXPECT_EQ(text, NoPdfViewerText(pdf));
    EXPECT_NE(text.find(pdf), std::string::npos);
    EXPECT_EQ(text.find("SE_ERR"), std::string::npos) << text;
  }
  // This shows that the two passes of the loop really compared different texts.
  EXPECT_NE(res::LoadString(kIdsNoPdfViewer, res::Language::Japanese), res::LoadString(kIdsNoPdfViewer, res::Language::English));
  res::SetLanguage(res::Language::English);
  setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(HelpCommands, VideoOptionManualNeedsThePlayerLibrary) {
  // Without the player library beside the program, the call returns -1, opens nothing and shows
  // one box.
  EXPECT_EQ(OpenVideoOptionHelp(), -1);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, res::LoadString(kIdsVideoOptionMissing));
  EXPECT_FALSE(res::LoadString(kIdsVideoOptionMissing, res::Language::Japanese).empty());

  // Writing a file with the library's name is enough. After that, the manual is opened through the
  // same opener, and its result is returned.
  folder.WriteFile(kVideoPlayerLibraryName, "library");
  EXPECT_EQ(OpenVideoOptionHelp(), 42);
  const std::string pdf = folder.Path() + "/VIDEOPLAYER.pdf";
  EXPECT_EQ(opened, std::vector<std::string>{pdf});
  // No manual, or no program for PDF files: told as for the program's own manual.
  for (const auto& [result, text] : {std::pair{2, ManualMissingText(pdf)}, std::pair{31, NoPdfViewerText(pdf)}}) {
    testhooks::Reset();
    shellResult = result;
    EXPECT_EQ(OpenVideoOptionHelp(), result);
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << result;
    EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, text);
  }
}

}  // namespace

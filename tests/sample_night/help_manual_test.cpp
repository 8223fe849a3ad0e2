// Help > Help Topics opens the manual that the build sets beside the program; the video
// option's manual and the dialogs' hints are set there too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app_shell/app_fixture.h"
#include "platform/system/process.h"
#include "platform/system/program_folder.h"
#include "platform/ui/command.h"
#include "platform/testing/system_stand_ins.h"

namespace {

using HelpManual = AppTest;

// Checks that the build places a PDF manual in the folder named by QLM_BIN_DIR, and that command
// 33153 hands exactly that path to the document opener without showing a message box. It also
// checks that the video and hint manuals beside it are PDFs. The program folder points at the
// build folder and the opener is replaced only while the command runs.
TEST_F(HelpManual, HelpTopicsOpensTheManualBesideTheProgram) {
  const char* bin = std::getenv("QLM_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string manual = std::string(bin) + "/Vellisom.pdf";
  std::ifstream in(manual, std::ios::binary);
  ASSERT_TRUE(in) << manual << " is made by the build";
  // Zero-filled, so a file shorter than five bytes fails the signature check instead of comparing
  // leftover bytes.
  char head[5] = {};
  in.read(head, 5);
  EXPECT_EQ(std::string(head, 5), "%PDF-");
  EXPECT_GT(std::filesystem::file_size(manual), 10000u);

  ASSERT_TRUE(Start());
  testhooks::PlaceProgramFolder(bin);
  std::string opened;
  sys::SetDocumentOpener([&opened](const std::string& path) {
    opened = path;
    return sys::kShellOk;
  });
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), 33153));
  sys::SetDocumentOpener({});
  // Restored straight after the command, so the fixture's own folder is in place for the checks
  // and teardown.
  testhooks::PlaceProgramFolder(folder_->Path());
  EXPECT_EQ(std::filesystem::path(opened), std::filesystem::path(manual));
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << "no shell error";

  for (const char* name : {"VIDEOPLAYER.pdf", "hint/QX_Hint_Logic_en.pdf", "hint/QX_Hint_Logic_jp.pdf",
                           "hint/QX_Hint_FFT_en.pdf", "hint/QX_Hint_FFT_jp.pdf", "hint/QX_Hint_TimeOcy_en.pdf",
                           "hint/QX_Hint_TimeOcy_jp.pdf"}) {
    const std::string path = std::string(bin) + "/" + name;
    std::ifstream pdf(path, std::ios::binary);
    // A missing file stops the test at the first one absent.
    ASSERT_TRUE(pdf) << path << " is made by the build";
    char start[5] = {};
    pdf.read(start, 5);
    EXPECT_EQ(std::string(start, 5), "%PDF-") << name;
  }
}

}  // namespace

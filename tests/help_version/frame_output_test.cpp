// The frame's bitmap output, manual and About commands.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/frame/help_commands.h"
#include "app/frame/lyr_about.h"
#include "app_shell/app_fixture.h"
#include "platform/system/process.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

namespace {

using FrameOutput = AppTest;

std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which the
  // size asserts below then catch.
  return {std::istreambuf_iterator<char>(in), {}};
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Little-endian read; the top byte is cast to uint32 before its shift, so a byte of 0x80 or more
  // is not shifted into the sign bit of int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST_F(FrameOutput, TheChosenWindowIsSavedAsABitmapFile) {
  ASSERT_TRUE(Start());
  DocumentLoaded = 1;
  const std::string path = folder_->Path() + "/raw.bmp";
  // The scripted dialog must open with 1649 checked, then picks 1652 in the group 1649..1656 and
  // confirms; the file-dialog answer below supplies the path.
  testhooks::ScriptDialog(188, [](ui::Dialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(1649), 1) << "all windows first";
    d.CheckRadioButton(1649, 1656, 1652);
    d.ClickButton(ui::IDOK);
  });
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32982));
  const std::vector<std::uint8_t> bmp = Bytes(path);
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  const ui::Rect raw = Frame().BitmapOutputWindow(1)->GetClientRect();
  // Width and height sit at offsets 18 and 22 of the 54-byte header and must equal the client size
  // of window 1.
  EXPECT_EQ(static_cast<int>(U32(bmp, 18)), raw.Width());
  EXPECT_EQ(static_cast<int>(U32(bmp, 22)), raw.Height());
  // There is no palette, and each 24-bit row is padded to 4 bytes: a width of 101 gives (303 + 3)
  // / 4 * 4 = 304 bytes a row, so 10 rows make 54 + 3040 = 3094 bytes.
  EXPECT_EQ(bmp.size(), 54u + static_cast<std::size_t>((raw.Width() * 3 + 3) / 4 * 4) * raw.Height());
  // A standard image tool reads the file as the same size.
  const std::string identify = "identify -format '%w %h' '" + path + "' > '" + path + ".txt' 2>/dev/null";
  // The outside check runs only where the identify tool is on the path; otherwise the test rests
  // on the header checks alone.
  if (std::system("command -v identify > /dev/null 2>&1") == 0) {
    ASSERT_EQ(std::system(identify.c_str()), 0);
    std::ifstream size(path + ".txt");
    int w = 0, h = 0;
    size >> w >> h;
    EXPECT_EQ(w, raw.Width());
    EXPECT_EQ(h, raw.Height());
  }

  // The whole frame, and no file for a choice outside the four windows.
  EXPECT_EQ(Frame().SaveWindowBitmap(0, folder_->Path() + "/all.bmp"), 1);
  const std::vector<std::uint8_t> all = Bytes(folder_->Path() + "/all.bmp");
  ASSERT_GT(all.size(), 54u);
  EXPECT_EQ(static_cast<int>(U32(all, 18)), Frame().GetClientRect().Width());
  // The tool bars are in the picture: the standard bar's area holds its buttons, not one
  // flat colour.
  ASSERT_NE(Frame().StandardBar, nullptr);
  ASSERT_TRUE(Frame().StandardBar->IsWindowVisible());
  // The bar's top-left corner in the frame's client coordinates, which are also the image's
  // coordinates.
  const ui::Point barAt = Frame().ScreenToClient(Frame().StandardBar->ClientToScreen(ui::Point{0, 0}));
  const ui::Rect bar = Frame().StandardBar->GetClientRect();
  const int width = static_cast<int>(U32(all, 18)), height = static_cast<int>(U32(all, 22));
  const std::size_t stride = static_cast<std::size_t>((width * 3 + 3) / 4 * 4);
  std::set<std::uint32_t> colours;
  // The loops are clamped to the image, so a bar lying partly outside the frame reads no byte past
  // the file.
  for (int y = std::max(barAt.y, 0); y < std::min(barAt.y + bar.Height(), height); ++y)
    for (int x = std::max(barAt.x, 0); x < std::min(barAt.x + bar.Width(), width); ++x) {
      // Rows are stored bottom-up, so pixel row y is file row height - 1 - y.
      const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
      colours.insert(all[at] | (all[at + 1] << 8) | (all[at + 2] << 16));
    }
  EXPECT_GE(colours.size(), 3u) << "bar at " << barAt.x << "," << barAt.y << " size " << bar.Width() << "x"
                                << bar.Height();
  EXPECT_EQ(Frame().SaveWindowBitmap(4, folder_->Path() + "/none.bmp"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_->Path() + "/none.bmp"));

  // Cancel in the Bitmap dialog asks for no file.
  testhooks::Reset();
  testhooks::ScriptDialog(188, [](ui::Dialog& d) { d.ClickButton(ui::IDCANCEL); });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32982));
  EXPECT_EQ(testhooks::UnansweredCount(), 0);
}

TEST_F(FrameOutput, ABitmapThatCannotBeWrittenIsToldWithItsPath) {
  ASSERT_TRUE(Start());
  DocumentLoaded = 1;
  // The folder was removed after it was chosen.
  const std::string path = folder_->Path() + "/gone away/trend.bmp";
  testhooks::ScriptDialog(188, [](ui::Dialog& d) { d.ClickButton(ui::IDOK); });
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32982));
  EXPECT_FALSE(std::filesystem::exists(path));
  const auto& shown = testhooks::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("Failer to make file."), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[0].text.find(path), std::string::npos) << shown[0].text;
}

TEST_F(FrameOutput, CommandStates) {
  ASSERT_TRUE(Start());
  DocumentLoaded = 0;
  EXPECT_FALSE(ui::QueryCommandState(Frame(), 32982).IsEnabled());
  DocumentLoaded = 1;
  EXPECT_TRUE(ui::QueryCommandState(Frame(), 32982).IsEnabled());
  EXPECT_TRUE(ui::QueryCommandState(Frame(), 33126).IsEnabled());
  // While screening runs, the bitmap command and 33126 are off, but 33153 and About stay on.
  ScreeningRunning = 1;
  EXPECT_FALSE(ui::QueryCommandState(Frame(), 32982).IsEnabled());
  EXPECT_FALSE(ui::QueryCommandState(Frame(), 33126).IsEnabled());
  EXPECT_TRUE(ui::QueryCommandState(Frame(), 33153).IsEnabled());
  EXPECT_TRUE(ui::QueryCommandState(Frame(), ui::ID_APP_ABOUT).IsEnabled());
}

TEST_F(FrameOutput, HelpTopicsTellsAMissingManualWithThePath) {
  ASSERT_TRUE(Start());
  // The opener reports 2, which the command must show as a missing manual with its full path; the
  // opener is reset before the check so later tests get the default one.
  sys::SetDocumentOpener([](const std::string&) { return 2; });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33153));
  sys::SetDocumentOpener({});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{ManualMissingText(folder_->Path() + "/Vellisom.pdf")});
}

TEST_F(FrameOutput, OneAboutWindowAtATime) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_APP_ABOUT));
  LyrAbout* about = OpenAboutWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->GetWindowText(), "ABOUT");
  EXPECT_EQ(about->GetClientRect().Width(), kAboutWidth);
  EXPECT_EQ(about->GetClientRect().Height(), kAboutHeight);
  EXPECT_EQ(about->KeepOpen(), 1);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_APP_ABOUT));
  EXPECT_EQ(OpenAboutWindow(), about) << "a second command opens no other window";
  // A left click closes the window, and the next command then opens a new one.
  about->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, 0);
  EXPECT_EQ(OpenAboutWindow(), nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_APP_ABOUT));
  ASSERT_NE(OpenAboutWindow(), nullptr);
  // Destroyed so that no About window outlives the test.
  OpenAboutWindow()->DestroyWindow();
}

}  // namespace

// The mouse wheel as the user turns it: each turn is handed to the window system at a point on
// the screen and takes the program's whole input path, so a turn that two windows both handle
// shows as a page moved twice.
#include <filesystem>
#include <fstream>

#include "app/frame/lyr_dlg_open_dsi_file.h"
#include "platform/testing/ui_testing_input.h"
#include "tests/navigation/nav_fixture.h"

namespace {

struct WheelCase {
  const char* name;
  int epochSeconds;
  int pageSeconds;
  int startEpoch;
  int delta;  // 120 a notch away from the user (back), -120 towards the user (on)
  int page;
  int epoch;
};

class WheelTurns : public NavTest, public testing::WithParamInterface<WheelCase> {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    Frame().MoveWindow({0, 0, 1200, 900});
    Frame().ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
  }
  // Shows the epoch and its page with the page length of the settings.
  void Show(int epochSeconds, int pageSeconds, int epoch) {
    Load(epochSeconds, pageSeconds, 40 * 30 / epochSeconds);
    Doc().CurrentEpoch = epoch;
    Doc().CurrentPage = epoch * epochSeconds / pageSeconds;
  }
  ui::Window& RawPane() { return *Frame().OuterSplitter()->GetPane(0, 0); }
  static ui::Point Middle(const ui::Window& w) { return w.GetClientRect().CenterPoint(); }
};

TEST_P(WheelTurns, OneNotchOverTheWavePageMovesOnePage) {
  const WheelCase& c = GetParam();
  Show(c.epochSeconds, c.pageSeconds, c.startEpoch);
  ASSERT_TRUE(testhooks::TurnWheel(RawPane(), Middle(RawPane()), c.delta)) << "the wave page does not show";
  EXPECT_EQ(Page(), c.page) << c.name;
  EXPECT_EQ(Epoch(), c.epoch) << c.name;
}

// 30-s epochs on 30-s pages: a page is an epoch. 10-s epochs on 40-s pages: four epochs a page;
// the next page opens on its first epoch, the previous one on its last.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelTurns,
    testing::Values(WheelCase{"30 s: on", 30, 30, 5, -120, 6, 6}, WheelCase{"30 s: back", 30, 30, 5, 120, 4, 4},
                    WheelCase{"40 s / 10 s: on", 10, 40, 9, -120, 3, 12},
                    WheelCase{"40 s / 10 s: back", 10, 40, 9, 120, 1, 7},
                    WheelCase{"30 s: on from the last page stays", 30, 30, 39, -120, 39, 39}),
    [](const testing::TestParamInfo<WheelCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(WheelTurns, NotchesOverOtherWindowsMoveNoPage) {
  Show(10, 40, 9);
  ui::Window* trend = Frame().InnerSplitter()->GetPane(0, 0);
  ASSERT_NE(trend, nullptr);
  if (testhooks::TurnWheel(*trend, Middle(*trend), -120)) {
    EXPECT_EQ(Page(), 2) << "over the trend pane";
  }

  // The file browser's list, its dialog over the wave page, turned while the dialog runs.
  const std::string folder = folder_->Path() + "/records";
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  for (const char* name : {"a.fyd", "b.fyd", "c.fyd"}) std::ofstream(folder + "/" + name) << "x";
  bool turned = false;
  testhooks::ScriptDialog(IDD_OPEN_DSI_FILE, [&](ui::Dialog& d) {
    // Shown as its modal loop shows it (a scripted dialog runs without showing).
    d.ShowWindow(ui::SW_SHOW);
    const ui::Rect raw = RawPane().GetWindowRect();
    d.MoveWindow({raw.left + 10, raw.top + 10, raw.left + 10 + 400, raw.top + 10 + 420});
    testhooks::ProcessMessages();
    ASSERT_TRUE(Frame().OverWavePage(d.GetWindowRect().CenterPoint())) << "the dialog is not over the wave page";
    for (int delta : {-120, -120, 120})
      turned = testhooks::TurnWheelOverControl(d, IDC_DSI_FILE_LIST, delta) || turned;
    turned = testhooks::TurnWheel(d, Middle(d), -120) || turned;
    EXPECT_EQ(Page(), 2) << "a notch over the dialog moved the page behind it";
    d.EndDialog(ui::IDCANCEL);
  });
  LyrDlgOpenDsiFile dlg(&Frame());
  dlg.m_FolderPath = folder;
  dlg.DoModal();
  EXPECT_TRUE(turned) << "the dialog's list did not show";
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Epoch(), 9);
}

}  // namespace

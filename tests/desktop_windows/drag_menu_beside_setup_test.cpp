// The page's drag menu beside the sleep-disturbance setup, on a real X server with openbox: the
// drags go through the server's pointer (xdotool), the menu is the one the toolkit shows there,
// and the setup's Preview and Cancel are clicked where they show. An OSAS set by hand before the
// setup opened is still there after its Preview and its Cancel, and the menu a drag opens beside
// the setup offers no sleep-disturbance item. The pictures go to QLM_SCREENSHOT_DIR when set.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/document/resume_file.h"
#include "app/frame/main_frame.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_mouse.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/stored_settings/frame_globals.h"
#include "platform/system/file_io.h"
#include "platform/system/program_folder.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"

namespace {

using xdesk::Xdo;

constexpr int kWaitMs = 8000;  // the longest a window may take to show under the sanitizers
constexpr std::uint32_t kCmdModifySleepDisturbance = 32801;
constexpr int kC4A1 = 1;  // the generated night's first EEG, its arousal channel here

std::string At(ui::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// The index of the shown item whose key is `key` ("&2)"), -1 when none is enabled.
int ItemWithKey(const std::vector<std::string>& items, const std::string& key) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].find(key) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// What a drag's menu offered: the enabled items of the menu and of its SAS sub-menu (empty when
// the sub-menu could not be opened).
struct MenuSeen {
  bool shown = false;
  std::vector<std::string> top, sas;
};

std::string* night = nullptr;

class DragMenuBesideSetup : public AppTest {
 protected:
  static void SetUpTestSuite() {
    night = new std::string(SuiteNightPath("qlm_drag_beside_setup"));
    ASSERT_TRUE(WriteHumanNight(*night, 1.0, 64, 7));
  }
  static void TearDownTestSuite() {
    samples::RemoveSampleRecording(*night);
    delete night;
  }

  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "where the setup stays beside the page is the window manager's";
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    Doc().Params.sleepDstrb.arousal.channel = kC4A1;
    ASSERT_NE(app_->OpenDocumentFile(*night, false), nullptr);
    ASSERT_GE(Doc().Params.sleepDstrb.airFlow.channel, 0) << "the night's settings name its airflow";
    // As after a screening (the setup waits for a screened page).
    Doc().LastScreenedEpoch = 0;
    mainId_ = testhooks::NativeWindowId(Frame());
    const std::uint64_t id = mainId_;
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !xdesk::FrameExtents(id).empty(); }, kWaitMs));
    Xdo("windowactivate --sync " + xdesk::Hex(mainId_));
    testhooks::ProcessMessages();
    const char* dir = std::getenv("QLM_SCREENSHOT_DIR");
    if (dir != nullptr) shots_ = dir;
    testhooks::Reset();
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    Xdo("mouseup 1");
    if (app_ && Frame().SleepDisturbanceParentDlg != nullptr)
      Frame().SleepDisturbanceParentDlg->ClickButton(ui::IDCANCEL);
    testhooks::ProcessMessages();
    RawSelection = RawSelectionState{};
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }

  LyrRawAreaView& Page() { return *Frame().RawView()->Row(2)->AreaView(); }
  std::vector<std::uint8_t> Resp() { return Doc().RecognitionTables.RespRcgnz(); }
  std::vector<std::uint8_t> Arousal() { return Doc().RecognitionTables.ArousalRecognize(); }
  void Picture(const std::string& name) {
    if (!shots_.empty()) {
      EXPECT_TRUE(testhooks::RenderScreenToPng(shots_ + "/" + name + ".png"));
    }
  }

  // A screen point of the clicked control's middle, where the server's pointer clicks it.
  static void ClickThroughServer(ui::Window& host, int control) {
    const std::optional<ui::Rect> r = testhooks::ScrollControlIntoView(host, control);
    ASSERT_TRUE(r.has_value()) << "control " << control << " does not show";
    Xdo("mousemove " + At({(r->left + r->right) / 2, (r->top + r->bottom) / 2}) + " click 1");
  }

  // A drag on the first page through the server, from the airflow's band into the next one's,
  // where no window of the program covers the page (`away`: the setup's place, if shown). Its
  // menu is read, the SAS sub-menu opened by its key, and OSAS chosen there when `chooseOsas`;
  // otherwise the menu goes by Escape. A picture of the open sub-menu is taken as `picture`.
  void DragAcrossAirflow(const ui::Rect* away, bool chooseOsas, MenuSeen* seen, const std::string& picture) {
    Frame().SetPageByEpoch(0, 0);
    testhooks::ProcessMessages();
    const int airflow = Doc().Params.sleepDstrb.airFlow.channel;
    int top = 0, bottom = 0, nextTop = 0, nextBottom = 0;
    ASSERT_TRUE(Page().GetChannelBand(airflow, &top, &bottom)) << "the airflow is not on the page";
    ASSERT_TRUE(Page().GetChannelBand(airflow + 1, &nextTop, &nextBottom));
    const draw::Rect r = Page().GetPageRect(nullptr);
    const ui::Point left = Page().ClientToScreen({r.left + 10, (top + bottom) / 2});
    const ui::Point right = Page().ClientToScreen({r.right - 10, (nextTop + nextBottom) / 2});
    // The middle half of the page, or the part of it the setup leaves in view.
    int x1 = left.x + (right.x - left.x) / 4, x2 = left.x + 3 * (right.x - left.x) / 4;
    if (away != nullptr && away->left < x2 && away->right > x1 && away->top < right.y && away->bottom > left.y) {
      if (right.x - away->right > away->left - left.x) x1 = away->right + 10, x2 = right.x;
      else x1 = left.x, x2 = away->left - 10;
    }
    ASSERT_GT(x2 - x1, 40) << "the setup covers the page";
    const ui::Point from{x1, left.y}, to{x2, right.y};

    int step = 0;
    testhooks::SetRepeatingTask(5, [&] {
      const std::optional<std::vector<std::string>> shown = testhooks::ShownPopupMenu();
      if (!shown.has_value() || step == 2) return;
      if (step == 0) {
        seen->shown = true;
        seen->top = *shown;
        const int sas = ItemWithKey(*shown, "&2)");
        if (sas >= 0 && testhooks::ChooseInShownPopupMenu(sas)) {
          step = 1;
        } else {
          step = 2;
          Xdo("key Escape");
        }
        return;
      }
      if (*shown == seen->top) return;  // the sub-menu is not up yet
      step = 2;
      seen->sas = *shown;
      Picture(picture);
      const int osas = ItemWithKey(*shown, "&1)");
      if (chooseOsas && osas >= 0) {
        testhooks::ChooseInShownPopupMenu(osas);
      } else {
        Xdo("key Escape");
        Xdo("key Escape");
      }
    });
    Xdo("mousemove " + At(from) + " mousedown 1");
    ASSERT_TRUE(testhooks::WaitUntil([] { return RawSelection.pressState == 1; }, kWaitMs)) << "the press missed the page";
    Xdo("mousemove " + At({(from.x + to.x) / 2, (from.y + to.y) / 2}));
    Xdo("mousemove " + At(to));
    ASSERT_TRUE(testhooks::WaitUntil([] { return RawSelection.pressState == 2; }, kWaitMs)) << "no drag";
    Xdo("mouseup 1");
    EXPECT_TRUE(testhooks::WaitUntil(
        [&] { return step == 2 && !testhooks::ShownPopupMenu().has_value() && RawSelection.pressState == 0; }, kWaitMs))
        << "the drag's menu did not show and go";
    testhooks::SetRepeatingTask(0, {});
    testhooks::ProcessMessages();
  }

  std::uint64_t mainId_ = 0;
  std::string shots_;
};

TEST_F(DragMenuBesideSetup, AHandOsasOutlivesThePreviewAndTheCancelAndNoEventIsOfferedBesideIt) {
  const std::vector<std::uint8_t> bare = Resp();
  MenuSeen alone;
  ASSERT_NO_FATAL_FAILURE(DragAcrossAirflow(nullptr, true, &alone, "drag_menu_alone"));
  ASSERT_TRUE(alone.shown) << "the drag opened no menu";
  ASSERT_NE(ItemWithKey(alone.sas, "&1)"), -1) << "no OSAS offered without the setup";
  const std::vector<std::uint8_t> withOsas = Resp();
  ASSERT_TRUE(withOsas != bare) << "the OSAS chosen was not set";
  const std::vector<std::uint8_t> arousals = Arousal();

  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), kCmdModifySleepDisturbance))
      << "Sleep > Modify Sleep Disturbance... with the mouse";
  LyrRawDlgSleepDisturbanceParent* setup = Frame().SleepDisturbanceParentDlg;
  ASSERT_NE(setup, nullptr);
  const std::uint64_t id = testhooks::NativeWindowId(*setup);
  ASSERT_TRUE(testhooks::WaitUntil([id] { return xdesk::MapState(id) == "IsViewable"; }, kWaitMs));
  ASSERT_NO_FATAL_FAILURE(ClickThroughServer(*setup, IDC_SD_PREVIEW));
  ASSERT_TRUE(testhooks::WaitUntil([setup] { return setup->m_Previewed == 1; }, kWaitMs)) << "Preview was not taken";
  // The window comes back once the Preview's time is over.
  ASSERT_TRUE(testhooks::WaitUntil([setup, id] { return setup->m_Visible != 0 && xdesk::MapState(id) == "IsViewable"; },
                                   2 * kWaitMs));
  const std::vector<std::uint8_t> previewed = Resp();

  MenuSeen beside;
  const ui::Rect place = setup->GetWindowRect();
  ASSERT_NO_FATAL_FAILURE(DragAcrossAirflow(&place, true, &beside, "drag_menu_beside_setup"));
  ASSERT_TRUE(beside.shown) << "the drag beside the setup opened no menu";
  EXPECT_NE(ItemWithKey(beside.top, "&1)"), -1) << "the stages stay offered";
  EXPECT_EQ(ItemWithKey(beside.sas, "&1)"), -1) << "OSAS offered beside the setup";
  EXPECT_TRUE(beside.sas.empty()) << testing::PrintToString(beside.sas);
  EXPECT_TRUE(Resp() == previewed) << "an event was set beside the setup";

  ASSERT_NO_FATAL_FAILURE(ClickThroughServer(*setup, ui::IDCANCEL));
  EXPECT_TRUE(testhooks::WaitUntil([this] { return Frame().SleepDisturbanceParentDlg == nullptr; }, kWaitMs))
      << "the setup stayed";
  EXPECT_TRUE(Resp() == withOsas) << "the setup's Cancel lost the hand OSAS";
  EXPECT_TRUE(Arousal() == arousals) << "the setup's Cancel changed the arousals";
  Picture("after_setup_cancel");
}

// An end the user did not choose (SIGTERM, as a logout sends it) while the setup shows its
// Preview with a level changed: the scoring kept is the result saved after the setup's Cancel,
// byte for byte (the screened tables, the hand OSAS and the stage keyed among them), not the
// Preview's trial tables. The setup is opened from the menu and its Preview and Cancel clicked,
// all through the X server under openbox. (A program of its own runs it: the toolkit is not
// left as a fresh one after an end by a signal.)
using KeptAtASignalOnTheDesktop = DragMenuBesideSetup;

TEST_F(KeptAtASignalOnTheDesktop, BesideAPreviewTheScoringKeptIsWhatTheSetupsCancelLeaves) {
  Frame().RunSleepDisturbanceRecognition(1);
  MenuSeen alone;
  ASSERT_NO_FATAL_FAILURE(DragAcrossAirflow(nullptr, true, &alone, "kept_drag_menu"));
  ASSERT_TRUE(alone.shown) << "the drag opened no menu";
  Xdo("key KP_2");
  ASSERT_TRUE(testhooks::WaitUntil([] { return ResultModifiedState == 2; }, kWaitMs)) << "nothing scored";
  const std::vector<std::uint8_t> withOsas = Resp();

  // Opens the setup by the menu, changes a level and clicks Preview; the setup shows again.
  const auto previewed = [this]() -> LyrRawDlgSleepDisturbanceParent* {
    if (!menuwalk::ClickBarCommand(Frame(), kCmdModifySleepDisturbance)) return nullptr;
    LyrRawDlgSleepDisturbanceParent* setup = Frame().SleepDisturbanceParentDlg;
    if (setup == nullptr) return nullptr;
    const std::uint64_t id = testhooks::NativeWindowId(*setup);
    if (!testhooks::WaitUntil([id] { return xdesk::MapState(id) == "IsViewable"; }, kWaitMs)) return nullptr;
    setup->m_RespPage.SetDlgItemText(1297, "95");
    ClickThroughServer(*setup, IDC_SD_PREVIEW);
    if (!testhooks::WaitUntil([setup] { return setup->m_Previewed == 1; }, kWaitMs)) return nullptr;
    if (!testhooks::WaitUntil([setup, id] { return setup->m_Visible != 0 && xdesk::MapState(id) == "IsViewable"; },
                              2 * kWaitMs))
      return nullptr;
    return setup;
  };
  LyrRawDlgSleepDisturbanceParent* setup = previewed();
  ASSERT_NE(setup, nullptr) << "the setup was not previewed";
  ASSERT_TRUE(Resp() != withOsas) << "the Preview changed no table";
  ASSERT_NO_FATAL_FAILURE(ClickThroughServer(*setup, ui::IDCANCEL));
  ASSERT_TRUE(testhooks::WaitUntil([this] { return Frame().SleepDisturbanceParentDlg == nullptr; }, kWaitMs));
  ASSERT_TRUE(Resp() == withOsas) << "the Cancel lost the hand OSAS";
  const std::string after = folder_->Path() + "/after_cancel.raf";
  const int epochs = Doc().EpochTables.EpochCount();
  ASSERT_EQ(Frame().WriteResultAnalysisFile(*night, after, 0, epochs - 1, Doc().ResultMemos), 1);
  // (The scoring stays unsaved for the end: this file is the test's, not the user's.)
  ResultModifiedState = 2;

  ASSERT_NE(previewed(), nullptr) << "the setup was not previewed again";
  Picture("kept_setup_previewed_before_signal");
  const std::string keptFolder = sys::UserDataFolder() + "/Kept scoring";
  std::error_code ec;
  std::filesystem::remove_all(keptFolder, ec);
  ASSERT_EQ(::raise(SIGTERM), 0);
  testhooks::ProcessMessages();
  ASSERT_TRUE(ui::QuitRequested());
  Stop();
  // The program's windows leave the server before the next test's program starts.
  testhooks::ProcessMessages();
  EXPECT_TRUE(testhooks::WaitUntil([] { return testhooks::ShownTopLevelWindows().empty(); }, kWaitMs))
      << "windows of the ended program stay on the desktop";
  std::vector<std::string> kept;
  for (const auto& e : std::filesystem::recursive_directory_iterator(keptFolder, ec))
    if (e.path().extension() == ".raf") kept.push_back(e.path().string());
  const bool one = kept.size() == 1;
  const bool same = one && sys::ReadWholeFile(kept[0]) == sys::ReadWholeFile(after);
  // The kept scoring and its notice go, so that the next start says nothing of them.
  std::filesystem::remove_all(keptFolder, ec);
  ASSERT_TRUE(one) << kept.size() << " files kept";
  EXPECT_TRUE(same) << "the scoring kept at the signal is not what the setup's Cancel leaves";
}

}  // namespace

// The Human report window left open while the sleep-disturbance setup is opened and previewed,
// on a real X server with openbox: the report is opened from the workspace's menu with the mouse,
// the setup from the Sleep menu, its Preview and Cancel clicked through the server's pointer.
// While the setup shows its Preview (untouched, and with the airflow's peak detect level
// changed), the report's Output to a file and to the clipboard is refused in a box owned by the
// report that names the setup, and nothing is written (or, should it be written, it is what the
// setup's Cancel leaves); after the Cancel both outputs are the night's as before the setup
// opened. Boxes are answered by Return typed on the server. The pictures go to
// QLM_SCREENSHOT_DIR when set.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/results/lyr_dlg_report.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_resp.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_command_ids.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/common_dialogs.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/logic_dialog/held_night.h"
#include "tests/support/menu_commands.h"

namespace reportbeside {

constexpr int kShowMs = 8000;  // the longest a window may take to show under the sanitizers
constexpr const char* kSentinel = "on the clipboard before the output";

// The "Printed day" line's clock, fixed so that two outputs of the same night are the same bytes.
sys::LocalTime PrintedDay() {
  sys::LocalTime t;
  t.year = 2026, t.month = 12, t.day = 17, t.dayOfWeek = 4, t.hour = 9, t.minute = 30;
  return t;
}

bool OnScreen(std::uint64_t id) {
  for (const auto& w : testhooks::ShownTopLevelWindows())
    if (w.nativeId == id) return true;
  return false;
}

// What one press of the report's Output gave: the boxes it showed (their texts, and the window
// each was owned by on the server), what the file holds after it (none when absent) and the
// clipboard's text.
struct OutputSeen {
  std::vector<std::string> boxes;
  std::vector<std::uint64_t> owners;
  std::optional<std::string> file;
  std::string clipboard;
};

class ReportWindowBesideSetup : public heldnight::HeldNight {
 protected:
  void SetUp() override {
    HeldNight::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "which window a box belongs to is the window manager's";
    // Every window shown from here is checked by the routine that shows it: a visible owner, on
    // the work area.
    testhooks::CheckWindowRules(true);
    testhooks::SetWindowRuleBreachHandler([](const std::string& what) { ADD_FAILURE() << "window rule: " << what; });
    LyrDlgReport::Now = &PrintedDay;
    const std::uint64_t main = testhooks::NativeWindowId(Frame());
    ASSERT_TRUE(testhooks::WaitUntil([main] { return !xdesk::FrameExtents(main).empty(); }, kShowMs));
    // Every box shown is answered with Return once the window manager gives it the keyboard; the
    // menus of the screening's hand drags are answered as their user answers them.
    testhooks::SetRepeatingTask(20, [this] {
      if (answering_) return;
      answering_ = true;
      AnswerDragMenu();
      for (const auto& w : testhooks::ShownTopLevelWindows()) {
        if (w.window != nullptr || w.isMain || w.nativeId == 0 || answered_.count(w.nativeId) != 0) continue;
        const std::uint64_t box = w.nativeId;
        answered_.insert(box);
        testhooks::WaitUntil([box] { return !xdesk::FrameExtents(box).empty(); }, kShowMs);
        owners_.push_back(xdesk::TransientFor(box));
        EXPECT_TRUE(testhooks::WaitUntil([box] { return xdesk::ManagerActiveWindow() == box; }, kShowMs))
            << "the box does not take the keyboard";
        if (app_ && Frame().SleepDisturbanceParentDlg != nullptr)
          Picture("report_output_beside_setup_" + std::to_string(owners_.size()));
        xdesk::TypeKey("Return");
        EXPECT_TRUE(testhooks::WaitUntil([box] { return !OnScreen(box); }, kShowMs)) << "Return did not close the box";
      }
      answering_ = false;
    });
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    if (app_ && Frame().WorkspaceView() != nullptr && Frame().WorkspaceView()->Frame() != nullptr)
      if (LyrDlgReport* report = Frame().WorkspaceView()->Frame()->ReportDlg()) report->ClickButton(ui::IDCANCEL);
    LyrDlgReport::Now = &sys::GetLocalTime;
    testhooks::SetWindowRuleBreachHandler({});
    testhooks::CheckWindowRules(false);
    // The scoring is the test's: the recording closes without the save question, which on this
    // display would wait for a user.
    ResultModifiedState = 0;
    HeldNight::TearDown();
  }

  // The drag menus of HeldNight::ScreenTheNight, which shows them on this display: its OSAS (the
  // SAS sub-menu's first item), then its arousal (the Arousal sub-menu's first item).
  void AnswerDragMenu() {
    const std::optional<std::vector<std::string>> shown = testhooks::ShownPopupMenu();
    if (!shown.has_value()) return;
    const auto withKey = [&shown](const std::string& key) {
      for (std::size_t i = 0; i < shown->size(); ++i)
        if ((*shown)[i].find(key) != std::string::npos) return static_cast<int>(i);
      return -1;
    };
    if (dragMenuTop_.empty()) {
      const std::string key = dragSubMenus_.empty() ? "(none)" : dragSubMenus_.front();
      if (!dragSubMenus_.empty()) dragSubMenus_.erase(dragSubMenus_.begin());
      const int item = withKey(key);
      if (item >= 0 && testhooks::ChooseInShownPopupMenu(item)) dragMenuTop_ = *shown;
      else testhooks::ChooseInShownPopupMenu(-1);
    } else if (*shown != dragMenuTop_) {
      dragMenuTop_.clear();
      testhooks::ChooseInShownPopupMenu(withKey("&1)"));
    }
  }

  void Picture(const std::string& name) {
    if (const char* dir = std::getenv("QLM_SCREENSHOT_DIR")) {
      testhooks::ProcessMessages();
      EXPECT_TRUE(testhooks::RenderScreenToPng(std::string(dir) + "/" + name + ".png"));
    }
  }

  // A click of the server's pointer on the middle of a control, its window given the keyboard
  // first (as a click on its title bar gives it) so that no other window covers it.
  static void ClickOnServer(ui::Window& host, int control) {
    xdesk::Xdo("windowactivate --sync " + xdesk::Hex(testhooks::NativeWindowId(host)));
    const std::optional<ui::Rect> r = testhooks::ScrollControlIntoView(host, control);
    ASSERT_TRUE(r.has_value()) << "control " << control << " does not show";
    const int x = (r->left + r->right) / 2, y = (r->top + r->bottom) / 2;
    xdesk::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }

  // The setup from Sleep > Modify Sleep Disturbance... with the mouse, the airflow's peak detect
  // level set to 95 when asked (the level the logic-window rows change), its Preview clicked; the
  // window shows again once the Preview's time is over (waited out at once, as its user waits).
  // Null when a step did not come.
  LyrRawDlgSleepDisturbanceParent* PreviewedSetup(bool levelChanged) {
    if (!menuwalk::ClickBarCommand(Frame(), heldnight::kCmdModifySleepDisturbance)) return nullptr;
    LyrRawDlgSleepDisturbanceParent* setup = Frame().SleepDisturbanceParentDlg;
    if (setup == nullptr) return nullptr;
    const std::uint64_t id = testhooks::NativeWindowId(*setup);
    if (!testhooks::WaitUntil([id] { return xdesk::MapState(id) == "IsViewable"; }, kShowMs)) return nullptr;
    if (levelChanged) setup->m_RespPage.SetDlgItemText(kSdAirflowIds.values[3], "95");
    ClickOnServer(*setup, IDC_SD_PREVIEW);
    if (!testhooks::WaitUntil([setup] { return setup->m_Previewed == 1; }, kShowMs)) return nullptr;
    testhooks::FireTimer(*setup, kSdPreviewTimer);
    if (!testhooks::WaitUntil([setup, id] { return setup->m_Visible != 0 && xdesk::MapState(id) == "IsViewable"; },
                              kShowMs))
      return nullptr;
    return setup;
  }

  // The report's Output pressed to `path`, or to the clipboard when it is empty (the clipboard
  // holding the sentinel before).
  OutputSeen Output(LyrDlgReport& report, const std::string& path) {
    // (A radio takes a click on its mark or its label only, not the middle of its wide box.)
    EXPECT_TRUE(report.ClickButton(path.empty() ? LyrDlgReport::kClipboard : LyrDlgReport::kFile));
    if (path.empty()) {
      ui::SetClipboardText(kSentinel);
    } else {
      testhooks::AnswerFileDialog(ui::IDOK, {path});
      EXPECT_TRUE(testhooks::ClickControlWithMouse(report, LyrDlgReport::kPath));
      EXPECT_EQ(report.GetDlgItemText(LyrDlgReport::kPathText), path);
    }
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    const std::size_t owners = owners_.size();
    EXPECT_TRUE(testhooks::ClickControlWithMouse(report, ui::IDOK));
    testhooks::WaitUntil([] { return testhooks::ActiveModalNativeId() == 0; }, kShowMs);
    OutputSeen seen;
    for (std::size_t i = boxes; i < testhooks::ShownMessageBoxes().size(); ++i)
      seen.boxes.push_back(testhooks::ShownMessageBoxes()[i].text);
    seen.owners.assign(owners_.begin() + static_cast<std::ptrdiff_t>(owners), owners_.end());
    if (!path.empty() && sys::FileExists(path)) seen.file = sys::ReadWholeFile(path);
    seen.clipboard = ui::GetClipboardText();
    return seen;
  }

  std::vector<std::string> dragSubMenus_ = {"&2)", "&5)"};
  std::vector<std::string> dragMenuTop_;
  bool answering_ = false;
  std::set<std::uint64_t> answered_;
  std::vector<std::uint64_t> owners_;
};

TEST_F(ReportWindowBesideSetup, OutputBesideThePreviewIsRefusedByNameAndAfterTheCancelWritesTheNight) {
  ASSERT_NO_FATAL_FAILURE(ScreenTheNight());
  ASSERT_TRUE(menuwalk::ClickBarCommand(*Frame().WorkspaceView()->Frame(), workspace_commands::kCmdHumanReport))
      << "Analysis > Report > Human report... with the mouse";
  LyrDlgReport* report = Frame().WorkspaceView()->Frame()->ReportDlg();
  ASSERT_NE(report, nullptr);
  const std::uint64_t reportId = testhooks::NativeWindowId(*report);
  ASSERT_TRUE(testhooks::WaitUntil([reportId] { return xdesk::MapState(reportId) == "IsViewable"; }, kShowMs));
  const std::string folder = folder_->Path() + "/";

  const struct {
    const char* name;
    bool levelChanged;
  } cases[] = {{"untouched", false}, {"peak_level_95", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = c.name;
    const Tables screened = Read();
    const OutputSeen before = Output(*report, folder + tag + "_before.txt");
    const OutputSeen beforeClip = Output(*report, "");
    ASSERT_TRUE(before.file.has_value() && !before.file->empty()) << "no report before the setup opened";
    ASSERT_NE(beforeClip.clipboard, kSentinel) << "no report on the clipboard before the setup opened";

    LyrRawDlgSleepDisturbanceParent* setup = PreviewedSetup(c.levelChanged);
    ASSERT_NE(setup, nullptr) << "the setup was not previewed";
    ASSERT_EQ(Frame().WorkspaceView()->Frame()->ReportDlg(), report) << "the report window went";
    // What a leaking output would hold differs from what the Cancel leaves: the Preview's tables,
    // and the level it took.
    ASSERT_FALSE(Read() == screened) << "the Preview changed no table";
    if (c.levelChanged) {
      ASSERT_EQ(Doc().Params.sleepDstrb.airFlow.values[3], 95.0) << "the Preview did not take the level";
    }
    const std::string title = setup->GetWindowText();
    Picture("report_beside_previewed_setup_" + tag);

    // Beside the Preview: refused in a box of the report naming the setup, nothing written; an
    // output that went anyway must hold what the Cancel leaves (compared below).
    const OutputSeen beside = Output(*report, folder + tag + "_beside.txt");
    const OutputSeen besideClip = Output(*report, "");
    for (const OutputSeen* o : {&beside, &besideClip}) {
      SCOPED_TRACE(o == &beside ? "to a file" : "to the clipboard");
      const bool refused = o->boxes.size() == 1 && o->boxes[0].find("\"" + title + "\"") != std::string::npos;
      const bool written = o == &beside ? o->file.has_value() : o->clipboard != kSentinel;
      EXPECT_TRUE(refused || written) << "neither refused naming \"" << title << "\" nor written: "
                                      << testing::PrintToString(o->boxes);
      if (refused) {
        EXPECT_FALSE(written) << "refused, and written all the same";
        ASSERT_EQ(o->owners.size(), 1u);
        EXPECT_EQ(o->owners[0], reportId) << "the refusal is not owned by the report window";
      }
    }

    ASSERT_NO_FATAL_FAILURE(ClickOnServer(*setup, ui::IDCANCEL));
    ASSERT_TRUE(testhooks::WaitUntil([this] { return Frame().SleepDisturbanceParentDlg == nullptr; }, kShowMs))
        << "the setup stayed";
    EXPECT_TRUE(Read() == screened) << "the Cancel did not give back the screened tables";

    // After the Cancel: the report window writes the night in force, as before the setup opened.
    const OutputSeen after = Output(*report, folder + tag + "_after.txt");
    const OutputSeen afterClip = Output(*report, "");
    ASSERT_TRUE(after.file.has_value()) << "no file after the setup's Cancel: "
                                        << testing::PrintToString(after.boxes);
    EXPECT_TRUE(*after.file == *before.file) << "the report after the Cancel is not the night's";
    EXPECT_TRUE(afterClip.clipboard == beforeClip.clipboard)
        << "the clipboard's report after the Cancel is not the night's";
    if (beside.file.has_value()) {
      EXPECT_TRUE(*beside.file == *after.file) << "the file beside the Preview held its tables";
    }
    if (besideClip.clipboard != kSentinel) {
      EXPECT_TRUE(besideClip.clipboard == afterClip.clipboard)
          << "the clipboard beside the Preview held its tables";
    }
    for (const OutputSeen* o : {&before, &beforeClip, &after, &afterClip})
      for (std::uint64_t owner : o->owners) EXPECT_EQ(owner, reportId) << "a box of the output owned elsewhere";
  }
  Picture("report_after_setup_cancel");
}

}  // namespace reportbeside

// Every command of every window's menus, chosen as the user chooses it (a click of the mouse on
// the title and on the item, or keys), each dialog it opens closed in one of its ways, then the
// next command. The item, its menu and the menus above it must all still exist when the command
// returns: a modal dialog's loop runs inside the click, with the menu's own code on the stack.
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "app/frame/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/raw/raw_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/trend/trend_dummy_view.h"
#include "platform/ui/dock_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"

namespace {

enum class Way { Escape, Cancel, Ok, CloseBox };
constexpr Way kWays[] = {Way::Escape, Way::Cancel, Way::Ok, Way::CloseBox};
const char* NameOf(Way w) {
  switch (w) {
    case Way::Escape: return "Escape";
    case Way::Cancel: return "Cancel";
    case Way::Ok: return "OK";
    case Way::CloseBox: return "close box";
  }
  return "";
}

struct MenuCommand {
  std::vector<int> path;  // the bar's popup, then the sub-menus
  std::uint32_t id = 0;
  std::string text;
};

void CollectCommands(const ui::Menu& menu, std::vector<int>& path, std::vector<MenuCommand>& out) {
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    const ui::MenuItem& item = menu.ItemAt(i);
    if (item.kind == ui::MenuItem::Kind::Popup && item.popup) {
      path.push_back(i);
      CollectCommands(*item.popup, path, out);
      path.pop_back();
    } else if (item.kind == ui::MenuItem::Kind::Command && !path.empty()) {
      out.push_back({path, item.id, item.text});
    }
  }
}

// Commands that leave the program or start another one (not windows of this program), and the
// recording's Close, which greys the rest (the sweep ends with it).
bool Skipped(std::uint32_t id) {
  static const std::set<std::uint32_t> skipped = {ui::ID_APP_EXIT, ID_UTILITY_EXIT, ui::ID_FILE_NEW /* Close */, 33153 /* help topics */,
                                                  33126 /* video help topics */};
  if (skipped.count(id) != 0) return true;
  if (id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16) return true;
  // The user programs (started as processes).
  return id == 33123 || (id >= 32992 && id <= 33000);
}

class MenuSweep : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    samples::Options o;
    o.hours = 0.1;
    o.channels = 3;
    o.rateHz = 64;
    night_ = folder_->Path() + "/night.fyd";
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, night_, &error)) << error;
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    ASSERT_EQ(DocumentLoaded, 1);
    testhooks::Reset();
    // Every modal dialog stands for the user's time in it (its loop runs what is posted and
    // deletes what waits for deletion), then is closed the way the sweep asks for.
    testhooks::ScriptEveryDialog([this](ui::Dialog& d) {
      testhooks::RunModalLoopTurn();
      CloseDialog(d);
    });
  }
  void TearDown() override {
    testhooks::ClickPopupMenus(false);
    if (app_ && DocumentLoaded != 0) {
      sys::SetKeyStateForTesting(sys::VirtualKey::Control, true);
      Doc().OnNewDocument();
      sys::ClearKeyStateForTesting();
    }
    AppTest::TearDown();
  }

  // Closes a dialog the way asked for; a dialog without that way is closed by the next one it
  // has (and noted).
  void CloseDialog(ui::Dialog& d) {
    const auto start = static_cast<std::size_t>(way_);
    for (std::size_t n = 0; n < std::size(kWays) && !d.IsEnded(); ++n) {
      const Way w = kWays[(start + n) % std::size(kWays)];
      switch (w) {
        case Way::Escape: testhooks::SendToolkitKey(d, ui::VK_ESCAPE); break;
        case Way::Cancel:
          if (!testhooks::ClickControl(d, ui::IDCANCEL)) testhooks::ClickControl(d, ui::IDCLOSE);
          break;
        case Way::Ok: testhooks::ClickControl(d, ui::IDOK); break;
        case Way::CloseBox: testhooks::CloseByTitleBar(d); break;
      }
      if (!d.IsEnded()) notClosed_[d.TemplateId()].insert(NameOf(w));
    }
  }

  // Chooses every command of the frame's menus once by mouse (or keys), the dialogs closed the
  // given way; returns the number of commands chosen.
  int Sweep(ui::Frame& frame, Way way, bool byKeys, const std::function<void()>& afterEach = {}) {
    way_ = way;
    std::vector<MenuCommand> commands;
    std::vector<int> path;
    if (frame.GetMenu() == nullptr) return 0;
    CollectCommands(*frame.GetMenu(), path, commands);
    int chosen = 0;
    for (const MenuCommand& c : commands) {
      if (Skipped(c.id)) continue;
      const std::size_t runs = testhooks::MenuCommandsRun().size();
      const bool ok = byKeys ? testhooks::KeyMenuCommand(frame, c.path, c.id)
                             : testhooks::ClickMenuCommand(frame, c.path, c.id);
      // A command greyed now (no screening to stop, ...) is not chosen.
      if (!ok) continue;
      ++chosen;
      SCOPED_TRACE(c.text);
      const auto& run = testhooks::MenuCommandsRun();
      EXPECT_EQ(run.size(), runs + 1) << c.text << ": the click did not run the command";
      if (run.size() > runs) {
        EXPECT_TRUE(run.back().sourcesKept) << c.text << ": its menu was deleted under it";
      }
      if (afterEach) afterEach();
      testhooks::ProcessMessages();
    }
    return chosen;
  }

  std::string night_;
  Way way_ = Way::Escape;
  std::map<int, std::set<std::string>> notClosed_;
};

TEST_F(MenuSweep, MainWindowMenusByMouseAndKeysWithEveryWayOfClosing) {
  CMainFrame& f = Frame();
  int chosen = 0;
  // Windows of their own that a command leaves open are closed by their close box.
  auto closeOthers = [&f] {
    for (ui::Window* w : testhooks::VisibleWindows())
      if (w != &f) testhooks::CloseByTitleBar(*w);
    // The comparison window is left by its own File > Exit, clicked.
    if (f.ResultCompareFrame != nullptr) {
      EXPECT_TRUE(testhooks::ClickMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT));
    }
  };
  for (Way way : kWays) {
    const int byMouse = Sweep(f, way, false, closeOthers);
    std::cout << "main window, by mouse, dialogs closed by " << NameOf(way) << ": " << byMouse << " commands\n";
    EXPECT_GT(byMouse, 30);
    chosen += byMouse;
  }
  const int byKeys = Sweep(f, Way::Escape, true, closeOthers);
  std::cout << "main window, by keys: " << byKeys << " commands\n";
  EXPECT_GT(byKeys, 30) << "Alt with the title's letter, arrows and Enter reach the items";
  chosen += byKeys;
  // At last the recording is closed from the menu, and the menus chosen again without one.
  ASSERT_TRUE(testhooks::ClickMenuCommand(f, {0}, ui::ID_FILE_NEW));
  EXPECT_EQ(DocumentLoaded, 0);
  ASSERT_TRUE(testhooks::MenuCommandsRun().back().sourcesKept);
  const int withoutRecording = Sweep(f, Way::Cancel, false, closeOthers) + Sweep(f, Way::Escape, true, closeOthers);
  std::cout << "main window without a recording, by mouse and by keys: " << withoutRecording << " commands\n";
  EXPECT_GT(withoutRecording, 0);
  chosen += 1 + withoutRecording;
  std::cout << "main window: " << chosen << " commands chosen\n";
  for (const auto& [id, ways] : notClosed_) {
    std::cout << "dialog " << id << " has no";
    for (const auto& w : ways) std::cout << " [" << w << "]";
    std::cout << "\n";
  }
}

// The windows docked in the main window (workspace, trend) and the result-file comparison
// window, each with its own menu bar: every command by mouse, each dialog closed every way.
TEST_F(MenuSweep, DockedAndUtilityWindowMenusByMouse) {
  CMainFrame& f = Frame();
  LyrWorkspaceFrame* workspace = f.WorkspaceView()->Frame();
  LyrTrendFrame* trend = f.TrendView()->Frame();
  ASSERT_NE(workspace, nullptr);
  ASSERT_NE(trend, nullptr);
  auto closeOthers = [&f] {
    for (ui::Window* w : testhooks::VisibleWindows())
      if (w != &f && dynamic_cast<ui::DockFrame*>(w) == nullptr) testhooks::CloseByTitleBar(*w);
  };
  int workspaceCommands = 0, trendCommands = 0, utilityCommands = 0;
  for (Way way : kWays) {
    workspaceCommands += Sweep(*workspace, way, false, closeOthers);
    trendCommands += Sweep(*trend, way, false, closeOthers);
  }

  ASSERT_TRUE(testhooks::ClickMenuCommand(f, {3}, ID_RESULT_FILE_COMPARE));
  ASSERT_NE(f.ResultCompareFrame, nullptr);
  for (Way way : kWays) utilityCommands += Sweep(*f.ResultCompareFrame, way, false);
  ASSERT_TRUE(testhooks::ClickMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT));
  EXPECT_TRUE(testhooks::MenuCommandsRun().back().sourcesKept);
  testhooks::ProcessMessages();
  EXPECT_EQ(f.ResultCompareFrame, nullptr);
  EXPECT_TRUE(f.IsWindowEnabled());
  std::cout << "workspace: " << workspaceCommands << ", trend: " << trendCommands
            << ", result comparison: " << utilityCommands << " commands chosen\n";
  EXPECT_GT(workspaceCommands, 0);
  EXPECT_GT(trendCommands, 0);
  EXPECT_GT(utilityCommands, 0);
}

// The raw pane's context menu (the right button on a wave row), shown and clicked as the user
// does: every command it offers, each dialog closed every way.
TEST_F(MenuSweep, RawPaneContextMenuByMouse) {
  CMainFrame& f = Frame();
  ASSERT_NE(f.RawView(), nullptr);
  LyrRawAreaView* row = f.RawView()->Row(0) != nullptr ? f.RawView()->Row(0)->AreaView() : nullptr;
  ASSERT_NE(row, nullptr);
  const ui::Rect client = row->GetClientRect();
  const ui::Point at{client.Width() / 2, client.Height() / 2};
  testhooks::ClickPopupMenus(true);
  testhooks::AnswerPopupMenu(0);
  testhooks::RightClick(*row, at);
  const std::vector<std::uint32_t> offered = testhooks::LastPopupMenuCommands();
  ASSERT_FALSE(offered.empty()) << "no context menu on the row";
  int chosen = 0;
  for (Way way : kWays) {
    way_ = way;
    for (std::uint32_t id : offered) {
      SCOPED_TRACE(testing::Message() << "command " << id);
      testhooks::AnswerPopupMenu(id);
      testhooks::RightClick(*row, at);
      ASSERT_FALSE(testhooks::PopupMenuChoices().empty());
      EXPECT_EQ(testhooks::PopupMenuChoices().back(), id) << "the click did not choose it";
      ++chosen;
      for (ui::Window* w : testhooks::VisibleWindows())
        if (w != &f) testhooks::CloseByTitleBar(*w);
      testhooks::ProcessMessages();
    }
  }
  std::cout << "raw pane context menu: " << chosen << " commands chosen\n";
}

}  // namespace

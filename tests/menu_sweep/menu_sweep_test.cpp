// Every command of every window's menus, chosen as the user chooses it (a click of the mouse on
// the title and on the item, or keys), each dialog it opens closed in one of its ways, then the
// next command. The item, its menu and the menus above it must all still exist when the command
// returns: a modal dialog's loop runs inside the click, with the menu's own code on the stack.
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "app/frame/icon_button_ex.h"
#include "app/frame/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/lyr_trend_popup_menu.h"
#include "app/trend/trend_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_events_marks.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/trend/trend_dummy_view.h"
#include "platform/ui/dock_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/ui/command.h"
#include "platform/res/ui_resource.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "tests/support/suite_night.h"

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
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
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

// What the raw page's scoring commands change: stages, events and marks.
std::size_t ScoringFingerprint(CQLM2_AnalyzerDoc& doc) {
  std::size_t h = 0;
  auto mix = [&h](std::size_t v) { h = h * 1000003u ^ v; };
  SleepDstrbTables& t = doc.RecognitionTables;
  for (const std::vector<std::uint8_t>* table :
       {&t.RespRcgnz(), &t.LMLeft(), &t.LMRight(), &t.LMBoth(), &t.Snore(), &t.ArousalRecognize()})
    for (std::uint8_t b : *table) mix(b);
  for (int type = 0; type < kMarkTypeCount; ++type)
    if (const std::uint8_t* flags = doc.Marks.Flags(type))
      for (int i = 0; i < doc.Marks.FlagLength(); ++i) mix(flags[i]);
  for (int e = 0; e < doc.EpochTables.EpochCount(); ++e) mix(doc.EpochTables.GetStage(0, e, 0));
  return h;
}

// Every context menu, opened where the user opens it (a right click on a wave row, on a trend
// graph, on a hypnogram line or on the page spectrum; a drag across the waves; a click of a
// button with a drop-down menu) and each command it offers clicked with the mouse, each dialog
// closed every way. The first time, each command must show a dialog or change what its menu is
// about. The places are looked up anew for each opening: a command may rebuild them.
TEST_F(MenuSweep, ContextMenusByMouse) {
  CMainFrame& f = Frame();
  // Settings that give every recogniser, the page spectrum (two channels: the item menu's FFT
  // items ask which) and two mark types a channel, so that the menus offer all they can; the
  // recording is opened again with them, as the user's next session would.
  AnalysisParamBlocks& p = Doc().Params;
  for (BandWaveRecord& band : p.waveForm.bands) band.channel = 0;
  p.waveForm.emgChannel = 1;
  p.waveForm.eogRight.channel = 2;
  p.waveForm.eogLeft.channel = 2;
  p.waveForm.kComplex.channel = 0;
  SleepDstrbParam& sd = p.sleepDstrb;
  sd.airFlow.channel = sd.ecgChannel = sd.cpapChannel = sd.snore.channel = 0;
  sd.chest.channel = sd.positionChannel = sd.legLeft.channel = sd.arousal.channel = 1;
  sd.abdomen.channel = sd.spo2Channel = sd.legRight.channel = 2;
  p.fftBand.channelSwitch[0] = p.fftBand.channelSwitch[1] = 1;
  p.markType.triggerCount = 1;
  for (int t : {0, 3}) {
    p.markType.items[static_cast<std::size_t>(t)].triggerDetect = 1;
    p.markType.items[static_cast<std::size_t>(t)].name = "M" + std::to_string(t + 1);
  }
  ASSERT_NE(f.WriteResumeFile(), 0);
  sys::SetKeyStateForTesting(sys::VirtualKey::Control, true);
  Doc().OnNewDocument();
  sys::ClearKeyStateForTesting();
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  ASSERT_EQ(Doc().Params.sleepDstrb.legRight.channel, 2) << "the settings were not read back";
  LyrTrendDummyView* trend = f.TrendView();
  ASSERT_NE(f.RawView(), nullptr);
  ASSERT_NE(trend, nullptr);

  // The first row the page shows (with one row, the middle one).
  auto rawRow = [&f]() -> LyrRawFrame* {
    for (int r = 0; r < LyrRawDummyView::kRows; ++r)
      if (LyrRawFrame* frame = f.RawView()->Row(r); frame != nullptr && frame->IsWindowVisible()) return frame;
    return nullptr;
  };
  auto row = [&rawRow]() -> ui::Window* { return rawRow() != nullptr ? rawRow()->AreaView() : nullptr; };
  auto middle = [](ui::Window& w) {
    const ui::Rect c = w.GetClientRect();
    return ui::Point{c.Width() / 2, c.Height() / 2};
  };
  // The place must show where it is clicked, or the click goes to another window.
  auto shown = [&](ui::Window* w) {
    const bool ok = w != nullptr && w->IsWindowVisible() && testhooks::ShowsAt(*w, f, middle(*w));
    EXPECT_TRUE(ok) << "the place of the menu does not show";
    return ok;
  };
  auto rightClick = [&](ui::Window* w) {
    if (shown(w)) testhooks::RightClick(*w, middle(*w));
  };

  // A button with a drop-down menu (the page spectrum's), its choice posted to the frame.
  ui::Dialog buttonBar(*res::ParseDialog("caption \"Bar\"\nrow\n  button 1300 \"Spectrum\"\nend\n"), &f);
  ASSERT_TRUE(buttonBar.CreateModeless());
  buttonBar.ShowWindow(ui::SW_SHOW);
  std::unique_ptr<ui::Menu> buttonMenu = ui::Menu::Load(2401);
  ASSERT_NE(buttonMenu, nullptr);
  CIconButtonEx button;
  button.SubclassDlgItem(1300, buttonBar);
  button.SetMenu(buttonMenu.get(), &f);

  struct ContextMenu {
    const char* name;
    std::function<void()> open;
    std::function<std::size_t()> state;  // what its commands change besides opening dialogs
    std::function<void()> prepare = {};  // before each opening
  };
  const ContextMenu menus[] = {
      {"raw pane", [&] { rightClick(row()); }, [] { return std::size_t(DividedFftMode); }},
      {"raw event marks",
       [&] {
         if (ui::Window* w = row(); shown(w)) {
           const ui::Point m = middle(*w);
           testhooks::DragWithMouse(*w, ui::Point{m.x / 2, m.y}, ui::Point{m.x, m.y + 10});
         }
       },
       [&] { return ScoringFingerprint(Doc()); }},
      {"page spectrum", [&] { rightClick(rawRow() != nullptr ? rawRow()->FftView() : nullptr); },
       [] { return std::size_t(0); },
       [&] {
         // Shown as the user shows it: "Show PageFFT" from the wave row's menu.
         if (DividedFftMode != 0) return;
         Doc().Params.fftPageChannels.channels[0] = 0;
         testhooks::AnswerPopupMenu(33171);
         rightClick(row());
         ASSERT_NE(DividedFftMode, 0);
       }},
      {"trend graph", [&] { rightClick(trend->TrendArea.GraphView(0)); },
       [] { return std::size_t(TrendItem.category[0] * 1000000 + TrendItem.subItem[0] * 1000 + TrendItem.third[0]); }},
      {"hypnogram", [&] { rightClick(trend->StageArea.LineView(0)); }, [] { return std::size_t(TrendTimeMinutes); }},
      {"drop-down button", [&] { EXPECT_TRUE(testhooks::ClickControlWithMouse(buttonBar, 1300)); },
       [] { return std::size_t(0); }},
  };
  // Commands that may leave everything as it was: the item menu's Cancel, its None while the
  // graph shows none, and All clear after each mark type was cleared.
  const std::set<std::uint32_t> mayDoNothing = {kCmdTrendItemCancel, kCmdTrendItemNone, rawevents::kCmdMarkAllClear};

  auto closeOthers = [&] {
    for (ui::Window* w : testhooks::VisibleWindows())
      if (w != &f && w != &buttonBar && dynamic_cast<ui::DockFrame*>(w) == nullptr) testhooks::CloseByTitleBar(*w);
    testhooks::ProcessMessages();
  };
  // A zoom armed by the trend window's menu (an earlier sweep) takes the next right click on
  // the trend window instead of a menu.
  TrendZoomState = 0;
  testhooks::ClickPopupMenus(true);
  for (const ContextMenu& m : menus) {
    SCOPED_TRACE(m.name);
    if (m.prepare) m.prepare();
    const std::size_t shownBefore = testhooks::PopupMenuChoices().size();
    testhooks::AnswerPopupMenu(0);
    m.open();
    ASSERT_EQ(testhooks::PopupMenuChoices().size(), shownBefore + 1) << "no menu";
    const std::vector<std::uint32_t> offered = testhooks::LastPopupMenuCommands();
    ASSERT_FALSE(offered.empty()) << "a menu without a command to choose";
    int chosen = 0;
    for (Way way : kWays) {
      way_ = way;
      for (std::uint32_t id : offered) {
        SCOPED_TRACE(testing::Message() << "command " << id << ", dialogs closed by " << NameOf(way));
        if (m.prepare) m.prepare();
        const std::size_t menusBefore = testhooks::PopupMenuChoices().size();
        const std::size_t dialogsBefore = testhooks::ShownDialogs().size();
        const std::size_t stateBefore = m.state();
        testhooks::AnswerPopupMenu(id);
        m.open();
        ASSERT_EQ(testhooks::PopupMenuChoices().size(), menusBefore + 1) << "the menu did not open";
        EXPECT_EQ(testhooks::PopupMenuChoices().back(), id) << "the click did not choose it";
        if (way == kWays[0] && mayDoNothing.count(id) == 0) {
          EXPECT_TRUE(testhooks::ShownDialogs().size() > dialogsBefore || m.state() != stateBefore)
              << "the command did nothing";
        }
        ++chosen;
        closeOthers();
      }
    }
    std::cout << m.name << " menu: " << offered.size() << " commands, " << chosen << " chosen\n";
  }
  buttonBar.DestroyWindow();
  testhooks::ProcessMessages();
}

}  // namespace

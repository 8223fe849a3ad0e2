// Every command of every window's menus, chosen as the user chooses it (a click of the mouse on
// the title and on the item, or keys), each dialog it opens closed in one of its ways, then the
// next command. The item, its menu and the menus above it must all still exist when the command
// returns: a modal dialog's loop runs inside the click, with the menu's own code on the stack.
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "app/widgets/icon_button_ex.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/lyr_trend_popup_menu.h"
#include "app/trend/trend_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/lyr_raw_dlg_user_program.h"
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
#include "platform/system/process.h"
#include "platform/ui/messages.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"
#include "platform/testing/system_stand_ins.h"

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

using menuwalk::MenuCommand;

// A command whose text ends in "..." opens a window (a dialog, a window of its own, a message,
// a file choice or a document).
bool OpensAWindow(const std::string& name) { return name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0; }

std::string Join(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += "\n  " + n;
  return out;
}

// What one sweep of a frame's menus reached, by name, and what it offered.
struct SweepResult {
  std::set<std::string> offered;  // every command of the menus not left out of the sweep
  std::set<std::string> reached;  // those the click or the keys ran
  int Count() const { return static_cast<int>(reached.size()); }
};

// The sweep reached every command it offered except the ones greyed in this state, and none of
// those: a click that does not land is a failure, as is a command greyed or enabled unlike before.
void ExpectReached(const SweepResult& r, const std::set<std::string>& greyed, const std::string& sweep) {
  std::set<std::string> missing, unexpected, unknown;
  for (const std::string& n : r.offered)
    if (r.reached.count(n) == 0 && greyed.count(n) == 0) missing.insert(n);
  for (const std::string& n : r.reached)
    if (greyed.count(n) != 0) unexpected.insert(n);
  for (const std::string& n : greyed)
    if (r.offered.count(n) == 0) unknown.insert(n);
  EXPECT_TRUE(missing.empty()) << sweep << ": not reached (greyed, or the click did not land):" << Join(missing);
  EXPECT_TRUE(unexpected.empty()) << sweep << ": reached though greyed in this state before:" << Join(unexpected);
  EXPECT_TRUE(unknown.empty()) << sweep << ": no such command in the menus:" << Join(unknown);
}

// Commands that leave the program or start another one (not windows of this program), and the
// recording's Close, which greys the rest (the sweep ends with it).
bool Skipped(std::uint32_t id) {
  static const std::set<std::uint32_t> skipped = {ui::ID_APP_EXIT, ID_UTILITY_EXIT, ui::ID_FILE_NEW /* Close */};
  if (skipped.count(id) != 0) return true;
  if (id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16) return true;
  // The user programs (started as processes).
  return id == 33123 || (id >= 32992 && id <= 33000);
}

// The commands greyed in each state of the sweep, by name; every other one must be reached.
// The small night of the sweep opens on its first page (one epoch a page) and has no mark, no
// video, no ECG channel and no sleep-disturbance channel; the comparison window has no file.
const std::set<std::string> kMainGreyedWithRecording = {
    "Sleep > Modify Logic...",                 // until a screening ran
    "Tool > Display animal setting only (close the recording to change it)",  // only without a recording
    "View > Epoch Scroll > << Auto Previous",  // each sweep reaches it on the first page
    "View > Page Scroll > << Auto Previous",
};
// The first sweep starts on the first epoch.
std::set<std::string> FirstSweepGreyed() {
  std::set<std::string> greyed = kMainGreyedWithRecording;
  greyed.insert("View > Epoch Scroll > <  Previous");
  return greyed;
}
const std::set<std::string> kMainGreyedWithoutRecording = {
    "File > AVI Output...", "File > Bitmap Output...", "File > Parameter Output...", "File > Print...",
    "File > Raw data Output...", "File > Raw data Text Output...", "File > Result Analysis File Save...",
    "Sleep > Calibration...", "Sleep > Data Processing...", "Sleep > Modify Logic...",
    // There greyed, as in a program started without a recording.
    "Sleep > Modify Sleep Disturbance...", "Sleep > Screening...",
    "Tool > User Program Add...", "View > Channel Display Information...", "View > Color...",
    "View > Display option...", "View > Divied FFT", "View > Epoch Scroll > <  Previous",
    "View > Epoch Scroll > << Auto Previous", "View > Epoch Scroll > >  Next", "View > Epoch Scroll > >> Auto Next",
    "View > Epoch Scroll > || Stop", "View > Gain...", "View > Page Scroll > <  Previous",
    "View > Page Scroll > << Auto Previous", "View > Page Scroll > >  Next", "View > Page Scroll > >> Auto Next",
    "View > Page Scroll > || Stop", "View > Page time...", "View > Scale...", "View > Screen Item...",
    "View > Set up Waiting Time...", "View > Show channel...", "View > Type...",
};
const std::set<std::string> kWorkspaceGreyed = {
    "Analysis > Mark > Change type...", "Analysis > Mark > Text Output List...",
    "Analysis > Mark > Text Output Sum up...", "Analysis > Zoom > Latency", "Analysis > Zoom > Peak Detect",
    "Video > Original size", "Video > Select split screen", "Video > Tool > Auto play information",
    "Video > Tool > Edit video files > Delete range", "Video > Tool > Edit video files > Save range",
    "Video > Tool > Reset start time", "Video > View > Location bar", "Video > View > Time", "Video > View > Tool bar",
};
const std::set<std::string> kTrendGreyed = {"Trend graph > Text Output > ECG-RR..."};
const std::set<std::string> kComparisonGreyed = {
    "File > Bitmap...", "File > Print...", "File > Result Analysis File Close...", "Stage Graph > Setup...",
    "Stage Graph > Text Output...", "Tool > File Information...", "Tool > Stage Compare...",
};

class MenuSweep : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The clock stands still for the program's timers: an automatic paging a command starts does
    // not move the page before the next command, however long the machine takes between them.
    testhooks::HoldClockTimers(true);
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    ASSERT_EQ(DocumentLoaded, 1);
    testhooks::Reset();
    // Documents (the manuals) are noted, not handed to the desktop.
    sys::SetDocumentOpener([this](const std::string& path) {
      documents_.push_back(path);
      return sys::kShellOk;
    });
    // Every modal dialog stands for the user's time in it (its loop runs what is posted and
    // deletes what waits for deletion), then is closed the way the sweep asks for.
    testhooks::ScriptEveryDialog([this](ui::Dialog& d) {
      testhooks::RunModalLoopTurn();
      CloseDialog(d);
    });
  }
  void TearDown() override {
    testhooks::HoldClockTimers(false);
    sys::SetDocumentOpener({});
    testhooks::ClickPopupMenus(false);
    if (app_ && DocumentLoaded != 0) {
      testhooks::HoldKey(sys::VirtualKey::Control, true);
      Doc().OnNewDocument();
      testhooks::ReleaseHeldKeys();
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

  // What shows now: counts of the records of shown windows, and the windows of their own.
  struct Shown {
    std::size_t dialogs, windows, boxes, documents;
    int unanswered;
    std::vector<ui::Window*> visible;
  };
  Shown Now() const {
    return {testhooks::ShownDialogs().size(), testhooks::ShownWindows().size(), testhooks::ShownMessageBoxes().size(),
            documents_.size(), testhooks::UnansweredCount(), testhooks::VisibleWindows()};
  }
  static bool OpenedSince(const Shown& before, const Shown& after) {
    if (after.dialogs > before.dialogs || after.windows > before.windows || after.boxes > before.boxes ||
        after.documents > before.documents || after.unanswered > before.unanswered)
      return true;
    for (ui::Window* w : after.visible)
      if (std::find(before.visible.begin(), before.visible.end(), w) == before.visible.end()) return true;
    return false;
  }

  // Chooses every command of the frame's menus once by mouse (or keys), the dialogs closed the
  // given way; a command that names a window ("...") must open one.
  SweepResult Sweep(ui::Frame& frame, Way way, bool byKeys, const std::function<void()>& afterEach = {}) {
    way_ = way;
    SweepResult result;
    if (frame.GetMenu() == nullptr) return result;
    // The menus as the user finds them: each popup opened once brings its items into line.
    for (int i = 0; i < frame.GetMenu()->GetItemCount(); ++i) testhooks::ChooseMenuCommand(frame, {i}, 0);
    for (const MenuCommand& c : menuwalk::BarCommandsOf(frame)) {
      if (Skipped(c.id)) continue;
      result.offered.insert(c.name);
      const std::size_t runs = testhooks::MenuCommandsRun().size();
      const Shown before = Now();
      const bool ok = byKeys ? testhooks::KeyMenuCommand(frame, c.path, c.id)
                             : testhooks::ClickMenuCommand(frame, c.path, c.id);
      // A command greyed now is not chosen; ExpectReached tells whether it should have been.
      if (!ok) continue;
      result.reached.insert(c.name);
      SCOPED_TRACE(c.name);
      const auto& run = testhooks::MenuCommandsRun();
      EXPECT_EQ(run.size(), runs + 1) << c.name << ": the click did not run the command";
      if (run.size() > runs) {
        EXPECT_TRUE(run.back().sourcesKept) << c.name << ": its menu was deleted under it";
      }
      if (OpensAWindow(c.name)) {
        EXPECT_TRUE(OpenedSince(before, Now())) << c.name << ": no window opened";
      }
      if (afterEach) afterEach();
      testhooks::ProcessMessages();
    }
    return result;
  }

  std::string night_;
  std::vector<std::string> documents_;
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
    const SweepResult byMouse = Sweep(f, way, false, closeOthers);
    std::cout << "main window, by mouse, dialogs closed by " << NameOf(way) << ": " << byMouse.Count() << " commands\n";
    ExpectReached(byMouse, way == kWays[0] ? FirstSweepGreyed() : kMainGreyedWithRecording,
                  std::string("by mouse, closed by ") + NameOf(way));
    chosen += byMouse.Count();
  }
  const SweepResult byKeys = Sweep(f, Way::Escape, true, closeOthers);
  std::cout << "main window, by keys: " << byKeys.Count() << " commands\n";
  ExpectReached(byKeys, kMainGreyedWithRecording, "by keys (Alt with the title's letter, arrows and Enter)");
  chosen += byKeys.Count();
  // At last the recording is closed from the menu, and the menus chosen again without one.
  ASSERT_TRUE(testhooks::ClickMenuCommand(f, {0}, ui::ID_FILE_NEW));
  EXPECT_EQ(DocumentLoaded, 0);
  ASSERT_TRUE(testhooks::MenuCommandsRun().back().sourcesKept);
  const SweepResult mouseWithout = Sweep(f, Way::Cancel, false, closeOthers);
  const SweepResult keysWithout = Sweep(f, Way::Escape, true, closeOthers);
  ExpectReached(mouseWithout, kMainGreyedWithoutRecording, "without a recording, by mouse");
  ExpectReached(keysWithout, kMainGreyedWithoutRecording, "without a recording, by keys");
  std::cout << "main window without a recording, by mouse and by keys: " << mouseWithout.Count() + keysWithout.Count()
            << " commands\n";
  chosen += 1 + mouseWithout.Count() + keysWithout.Count();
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
    const SweepResult ws = Sweep(*workspace, way, false, closeOthers);
    ExpectReached(ws, kWorkspaceGreyed, std::string("workspace, closed by ") + NameOf(way));
    workspaceCommands += ws.Count();
    const SweepResult tr = Sweep(*trend, way, false, closeOthers);
    ExpectReached(tr, kTrendGreyed, std::string("trend, closed by ") + NameOf(way));
    trendCommands += tr.Count();
  }

  ASSERT_TRUE(testhooks::ClickMenuCommand(f, {3}, ID_RESULT_FILE_COMPARE));
  ASSERT_NE(f.ResultCompareFrame, nullptr);
  for (Way way : kWays) {
    const SweepResult ut = Sweep(*f.ResultCompareFrame, way, false);
    ExpectReached(ut, kComparisonGreyed, std::string("result comparison, closed by ") + NameOf(way));
    utilityCommands += ut.Count();
  }
  ASSERT_TRUE(testhooks::ClickMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT));
  EXPECT_TRUE(testhooks::MenuCommandsRun().back().sourcesKept);
  testhooks::ProcessMessages();
  EXPECT_EQ(f.ResultCompareFrame, nullptr);
  EXPECT_TRUE(f.IsWindowEnabled());
  std::cout << "workspace: " << workspaceCommands << ", trend: " << trendCommands
            << ", result comparison: " << utilityCommands << " commands chosen\n";
}

// Every window the menus of every window open, in a program started in Japanese: the window
// routine, which every window passes as it shows, finds each titled with its own name (not a
// class's name), in Japanese and whole in its title bar; the floating windows among them.
TEST_F(MenuSweep, EveryWindowTheMenusOpenIsNamedInJapanese) {
  Stop();
  setenv("LANG", "ja_JP.UTF-8", 1);
  sys::FollowEnvironmentLocale();
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  ASSERT_EQ(DocumentLoaded, 1);
  testhooks::Reset();
  std::vector<std::string> broken;
  testhooks::SetWindowRuleBreachHandler([&broken](const std::string& what) { broken.push_back(what); });
  CMainFrame& f = Frame();
  auto closeOthers = [&f] {
    for (ui::Window* w : testhooks::VisibleWindows())
      if (w != &f && dynamic_cast<ui::DockFrame*>(w) == nullptr) testhooks::CloseByTitleBar(*w);
    if (f.ResultCompareFrame != nullptr) testhooks::ClickMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT);
  };
  const int before = testhooks::WindowsShownThroughRoutine();
  int chosen = Sweep(f, Way::Escape, false, closeOthers).Count();
  for (ui::Frame* docked : {static_cast<ui::Frame*>(f.WorkspaceView()->Frame()), static_cast<ui::Frame*>(f.TrendView()->Frame())}) {
    chosen += Sweep(*docked, Way::Cancel, false, closeOthers).Count();
    // A window the sweep left floating goes back into its place.
    if (auto* frame = dynamic_cast<ui::DockFrame*>(docked); frame != nullptr && !frame->IsDocked()) frame->OnDockRequest();
  }
  ASSERT_TRUE(testhooks::ClickMenuCommand(f, {3}, ID_RESULT_FILE_COMPARE));
  ASSERT_NE(f.ResultCompareFrame, nullptr);
  chosen += Sweep(*f.ResultCompareFrame, Way::Escape, false).Count();
  ASSERT_TRUE(testhooks::ClickMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT));
  testhooks::ProcessMessages();
  testhooks::SetWindowRuleBreachHandler({});
  const int windows = testhooks::WindowsShownThroughRoutine() - before;
  std::cout << "in Japanese: " << chosen << " commands chosen, " << windows << " windows shown\n";
  EXPECT_GT(chosen, 40);
  EXPECT_GT(windows, 25);
  for (const std::string& what : broken) ADD_FAILURE() << what;
}

// Tool > User Program Add... changes the Tool menu while its own command runs (its dialog adds
// an entry); the new entry is then clicked and starts its program (noted, not run).
TEST_F(MenuSweep, ToolMenuChangedByItsOwnCommandThenTheNewEntryClicked) {
  CMainFrame& f = Frame();
  constexpr int kTool = 3;
  constexpr std::uint32_t kUserProgramAdd = 33001, kFirstUserProgram = 33123;
  std::vector<std::string> started;
  sys::SetProgramStarter([&started](const std::string& program, const std::vector<std::string>&) {
    started.push_back(program);
    return 0;
  });
  UserProgramTable = UserProgramList{};
  testhooks::ScriptDialog(IDD_USER_PROGRAM, [](ui::Dialog& d) {
    testhooks::AnswerFileDialog(ui::IDOK, {"/bin/true"});
    EXPECT_TRUE(testhooks::ClickControl(d, IDC_USER_PROGRAM_ADD));
    EXPECT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  });
  ASSERT_TRUE(testhooks::ClickMenuCommand(f, {kTool}, kUserProgramAdd));
  EXPECT_TRUE(testhooks::MenuCommandsRun().back().sourcesKept) << "the Tool menu was rebuilt under its command";
  ASSERT_EQ(UserProgramTable.count, 1);
  const ui::Menu* tool = f.GetMenu()->ItemAt(kTool).popup.get();
  ASSERT_NE(tool, nullptr);
  ASSERT_GE(tool->FindPosition(kFirstUserProgram), 0) << "no entry in the Tool menu";
  EXPECT_EQ(menuwalk::PlainMenuText(tool->ItemAt(tool->FindPosition(kFirstUserProgram)).text), "true");

  ASSERT_TRUE(testhooks::ClickMenuCommand(f, {kTool}, kFirstUserProgram)) << "the new entry's click did not land";
  EXPECT_TRUE(testhooks::MenuCommandsRun().back().sourcesKept);
  EXPECT_EQ(started, std::vector<std::string>{"/bin/true"});
  sys::SetProgramStarter({});
  UserProgramTable = UserProgramList{};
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
  testhooks::HoldKey(sys::VirtualKey::Control, true);
  Doc().OnNewDocument();
  testhooks::ReleaseHeldKeys();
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

// The program's windows on a real X server with a window manager, as a user's desktop shows
// them: every window that every menu of every window opens is owned by a visible window of the
// program (its WM_TRANSIENT_FOR), shows its title bar on the screen and closes by Escape; a
// dialog whose message box has closed lies above the main window and holds the keyboard; the
// recognised-wave window opens beside its wave with a title bar and closes by Escape and by its
// close box. Run by under_window_manager.sh (Xvfb and openbox); the window system is read with
// xprop and keys are typed with xdotool, as the user's keyboard types them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/lyr_dlg_report.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/settings/lyr_raw_dlg_wfr_result.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dock_frame.h"
#include "platform/ui/menu.h"
#include "tests/support/suite_night.h"
#include "tests/video_player/fake_player.h"

namespace {

constexpr std::uint32_t kCmdHumanReport = 33044;  // workspace: Analysis > Report > Human report...

// --- The window system, read as a user's tools read it -----------------------------------

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
  }
  return out;
}

std::string Hex(std::uint64_t id) {
  std::ostringstream s;
  s << "0x" << std::hex << id;
  return s.str();
}

// The window ids an xprop line lists ("... window id # 0x1e00003, 0x2200007").
std::vector<std::uint64_t> WindowIds(const std::string& line) {
  std::vector<std::uint64_t> ids;
  for (std::size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2))
    ids.push_back(std::strtoull(line.c_str() + at, nullptr, 16));
  return ids;
}

std::uint64_t TransientFor(std::uint64_t id) {
  const auto ids = WindowIds(Output("xprop -id " + Hex(id) + " WM_TRANSIENT_FOR"));
  return ids.empty() ? 0 : ids.front();
}

std::vector<std::uint64_t> StackingBottomToTop() {
  return WindowIds(Output("xprop -root _NET_CLIENT_LIST_STACKING"));
}

std::uint64_t ManagerActiveWindow() {
  const auto ids = WindowIds(Output("xprop -root _NET_ACTIVE_WINDOW"));
  return ids.empty() ? 0 : ids.front();
}

// The window manager's frame around the window: left, right, top, bottom (empty while it has
// not framed it).
std::vector<int> FrameExtents(std::uint64_t id) {
  const std::string line = Output("xprop -id " + Hex(id) + " _NET_FRAME_EXTENTS");
  std::vector<int> v;
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return v;
  std::istringstream in(line.substr(eq + 1));
  for (std::string n; std::getline(in, n, ',');) v.push_back(std::atoi(n.c_str()));
  return v.size() == 4 ? v : std::vector<int>{};
}

void TypeKey(const std::string& key) { std::system(("xdotool key " + key + " >/dev/null 2>&1").c_str()); }

bool Shown(std::uint64_t id) {
  for (const auto& w : testhooks::ShownTopLevelWindows())
    if (w.nativeId == id) return true;
  return false;
}

std::set<std::uint64_t> ShownIds() {
  std::set<std::uint64_t> ids;
  for (const auto& w : testhooks::ShownTopLevelWindows()) ids.insert(w.nativeId);
  return ids;
}

int IndexIn(const std::vector<std::uint64_t>& list, std::uint64_t id) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == id) return static_cast<int>(i);
  return -1;
}

// --- Menus --------------------------------------------------------------------------------

struct MenuCommand {
  std::vector<int> path;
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

std::vector<MenuCommand> CommandsOf(ui::Frame& frame) {
  std::vector<MenuCommand> commands;
  std::vector<int> path;
  if (frame.GetMenu() != nullptr) CollectCommands(*frame.GetMenu(), path, commands);
  return commands;
}

// Commands that leave the program, start another program, change the edition or close the
// recording (the rest would be greyed).
bool NotSwept(std::uint32_t id) {
  static const std::set<std::uint32_t> skipped = {ui::ID_APP_EXIT, ID_UTILITY_EXIT, ui::ID_FILE_NEW, 33153, 33126,
                                                  33165, 33170, 33167, 33123};
  if (skipped.count(id) != 0) return true;
  if (id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16) return true;
  return id >= 32992 && id <= 33000;
}

constexpr int kMapMs = 8000;   // the longest a window may take to show under the sanitizers
constexpr int kCloseMs = 8000;

class DesktopWindows : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
    StartWithNight();
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    AppTest::TearDown();
  }

  void StartWithNight() {
    ASSERT_TRUE(Start());
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    ASSERT_EQ(DocumentLoaded, 1);
    mainId_ = testhooks::NativeWindowId(Frame());
    ASSERT_NE(mainId_, 0u);
    ASSERT_TRUE(testhooks::WaitUntil([this] { return !FrameExtents(mainId_).empty(); }, kMapMs))
        << "the window manager never framed the main window";
    testhooks::Reset();
  }

  void Fail(const std::string& what) { failures_.push_back(what); }

  // Every window shown now that has not been looked at: its owner, its title bar, then Escape.
  void HandleNewWindows() {
    for (const testhooks::TopLevelWindow& w : testhooks::ShownTopLevelWindows()) {
      if (w.isMain || w.nativeId == 0 || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      Handle(w);
    }
  }

  void Handle(const testhooks::TopLevelWindow& w) {
    const std::uint64_t id = w.nativeId;
    const std::string name = "\"" + w.title + "\" (" + where_ + ")";
    // A docked window taken out of the main window stays as the user left it.
    if (dynamic_cast<ui::DockFrame*>(w.window) != nullptr) return;
    ++swept_;
    if (!testhooks::WaitUntil([id] { return !Shown(id) || !FrameExtents(id).empty(); }, kMapMs)) {
      Fail(name + ": the window manager never framed it");
    }
    if (!Shown(id)) return;
    if (w.ownedKind) {
      const std::uint64_t owner = TransientFor(id);
      if (owner == 0 || owner == id || ShownIds().count(owner) == 0)
        Fail(name + ": owned by " + Hex(owner) + ", not by a visible window of the program");
    }
    // Within the window that owns it, where it fits there.
    ui::Rect placed{}, owner{};
    const std::uint64_t ownerId = w.ownedKind ? TransientFor(id) : 0;
    for (const auto& now : testhooks::ShownTopLevelWindows()) {
      if (now.nativeId == id) placed = now.frame;
      if (now.nativeId == ownerId) owner = now.frame;
    }
    if (ownerId != 0 && placed.Width() <= owner.Width() && placed.Height() <= owner.Height() &&
        (placed.left < owner.left || placed.top < owner.top || placed.right > owner.right || placed.bottom > owner.bottom))
      Fail(name + ": opens at (" + std::to_string(placed.left) + ", " + std::to_string(placed.top) +
           "), past the window that owns it (" + std::to_string(owner.left) + ", " + std::to_string(owner.top) + ", " +
           std::to_string(owner.right) + ", " + std::to_string(owner.bottom) + ")");
    // The title bar lies on the screen.
    const std::vector<int> edges = FrameExtents(id);
    for (const auto& now : testhooks::ShownTopLevelWindows()) {
      if (now.nativeId != id || edges.empty()) continue;
      if (now.frame.top < 0 || now.frame.left < 0 || now.frame.bottom > 768)
        Fail(name + ": its frame reaches off the screen (top " + std::to_string(now.frame.top) + ", bottom " +
             std::to_string(now.frame.bottom) + ")");
    }
    // Escape goes to the window that has the keyboard: the new one.
    if (!testhooks::WaitUntil([id] { return ManagerActiveWindow() == id; }, kMapMs))
      Fail(name + ": does not take the keyboard when it opens");
    TypeKey("Escape");
    // (What its closing shows meanwhile, a message, is looked at in turn.)
    const bool closed = testhooks::WaitUntil(
        [this, id] {
          HandleNewWindows();
          return !Shown(id);
        },
        kCloseMs);
    if (closed) return;
    if (w.ownedKind) Fail(name + ": Escape does not close it");
    testhooks::CloseTopLevel(id);
    if (!testhooks::WaitUntil(
            [this, id] {
              HandleNewWindows();
              return !Shown(id);
            },
            kCloseMs))
      Fail(name + ": neither Escape nor its close box closes it");
  }

  // Chooses each command of the frame's menus with the mouse; what opens is looked at and closed.
  // `only`, when given, picks the commands swept.
  int Sweep(ui::Frame& frame, const std::string& frameName,
            const std::function<bool(const MenuCommand&)>& only = {}) {
    int chosen = 0;
    for (const MenuCommand& c : CommandsOf(frame)) {
      if (NotSwept(c.id) || (only && !only(c))) continue;
      where_ = frameName + " > " + c.text;
      for (std::uint64_t id : ShownIds()) handled_.insert(id);
      const bool ran = testhooks::ClickMenuCommand(frame, c.path, c.id);
      if (!ran) continue;
      ++chosen;
      testhooks::WaitUntil(
          [this] {
            HandleNewWindows();
            return true;
          },
          0);
      testhooks::ProcessMessages();
      // Forget the windows that went: the toolkit may show a window again under its old id.
      std::set<std::uint64_t> still;
      for (std::uint64_t id : ShownIds()) still.insert(id);
      handled_ = still;
    }
    return chosen;
  }

  void ExpectNoFailures() {
    for (const std::string& f : failures_) ADD_FAILURE() << f;
    failures_.clear();
  }

  std::string night_;
  std::uint64_t mainId_ = 0;
  std::set<std::uint64_t> handled_;
  std::vector<std::string> failures_;
  std::string where_;
  int swept_ = 0;
};

// Each window's menus in a program of its own start (what one sweep leaves, a window taken out
// of the main window or put away, does not hide the next window's menus).
TEST_F(DesktopWindows, MainWindowMenus) {
  // A main window that does not fill the screen shows where its dialogs open.
  Frame().ShowWindow(ui::SW_RESTORE);
  Frame().MoveWindow(ui::Rect{150, 80, 1150, 720});
  ASSERT_TRUE(testhooks::WaitUntil(
      [this] {
        for (const auto& w : testhooks::ShownTopLevelWindows())
          if (w.isMain) return w.frame.left >= 100 && w.frame.right <= 1200;
        return false;
      },
      kMapMs));
  // Windows opened inside a command (modal dialogs, messages) are looked at from its loop.
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const int chosen = Sweep(Frame(), "main window");
  testhooks::SetRepeatingTask(0, {});
  std::cout << "main window: " << chosen << " commands chosen, " << swept_ << " windows looked at and closed\n";
  EXPECT_GT(chosen, 35);
  EXPECT_GT(swept_, 25);
  ExpectNoFailures();
}

TEST_F(DesktopWindows, WorkspaceAndTrendWindowMenus) {
  CMainFrame& f = Frame();
  LyrWorkspaceFrame* workspace = f.WorkspaceView() != nullptr ? f.WorkspaceView()->Frame() : nullptr;
  LyrTrendFrame* trend = f.TrendView() != nullptr ? f.TrendView()->Frame() : nullptr;
  ASSERT_NE(workspace, nullptr);
  ASSERT_NE(trend, nullptr);
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const int inWorkspace = Sweep(*workspace, "workspace");
  const int inTrend = Sweep(*trend, "trend");
  testhooks::SetRepeatingTask(0, {});
  std::cout << "workspace: " << inWorkspace << ", trend: " << inTrend << " commands chosen, " << swept_
            << " windows looked at and closed\n";
  EXPECT_GT(inWorkspace, 0);
  EXPECT_GT(inTrend, 0);
  ExpectNoFailures();
}

TEST_F(DesktopWindows, ResultComparisonWindowMenus) {
  CMainFrame& f = Frame();
  ASSERT_TRUE(ui::ExecuteCommand(f, ID_RESULT_FILE_COMPARE));
  ASSERT_NE(f.ResultCompareFrame, nullptr);
  const std::uint64_t compareId = testhooks::NativeWindowId(*f.ResultCompareFrame);
  ASSERT_TRUE(testhooks::WaitUntil([compareId] { return !FrameExtents(compareId).empty(); }, kMapMs));
  for (const auto& w : testhooks::ShownTopLevelWindows()) {
    if (w.nativeId != compareId) continue;
    EXPECT_GE(w.frame.top, 0) << "the comparison window's title bar lies above the screen";
    EXPECT_LE(w.frame.bottom, 768);
  }
  handled_.insert(compareId);
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const int chosen = Sweep(*f.ResultCompareFrame, "result comparison");
  testhooks::SetRepeatingTask(0, {});
  std::cout << "result comparison: " << chosen << " commands chosen, " << swept_ << " windows looked at and closed\n";
  EXPECT_GT(chosen, 0);
  ExpectNoFailures();
  // It is left by its own File > Exit.
  EXPECT_TRUE(testhooks::ClickMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT));
  EXPECT_TRUE(testhooks::WaitUntil([compareId] { return !Shown(compareId); }, kCloseMs));
}

// The workspace's Video menu with a video attached (over the stand-in player: two files of the
// night's first minutes), in the video window docked in its pane.
TEST_F(DesktopWindows, VideoWindowMenus) {
  LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
  ASSERT_NE(ws, nullptr);
  LyrWorkspaceFrame* workspace = ws->Frame();
  ASSERT_NE(workspace, nullptr);
  fake_player::S() = {};
  const std::filesystem::path folder = folder_->Path();
  for (const char* name : {"a.mpg", "b.mpg"}) std::ofstream((folder / name).string()) << "x";
  ws->Video.BindEntryPoints(fake_player::Table());
  ws->Video.SetRecords({{10.0, 100.0, (folder / "a.mpg").string(), {{0.0, 90.0}}},
                        {102.0, 200.0, (folder / "b.mpg").string(), {{0.0, 98.0}}}});
  Frame().VideoFilePath = (folder / "set.hdr").string();
  Frame().WorkspaceTabs.SelectPane(12);
  Frame().WorkspaceTabs.ShowSelectedPane(12);
  Frame().WorkspaceTabs.CurrentPane = 12;
  ASSERT_TRUE(ws->VideoPane.CreateIn(Frame().WorkspaceTabs.PaneWindow(12)));
  ASSERT_EQ(ws->Video.OpenVideo(0), 1);
  testhooks::ProcessMessages();

  // The Video menu is the popup that holds Original size.
  int videoMenu = -1;
  for (const MenuCommand& c : CommandsOf(*workspace))
    if (c.id == 33106) videoMenu = c.path.front();
  ASSERT_GE(videoMenu, 0);
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const auto inVideoMenu = [&](const MenuCommand& c) { return c.path.front() == videoMenu; };
  int chosen = Sweep(*workspace, "video", inVideoMenu);
  // Reset start time, offered once a range file is written: its question, answered by Escape.
  ws->Video.RangeFileWritten = 1;
  chosen += Sweep(*workspace, "video, range file written", [&](const MenuCommand& c) { return c.id == 33114; });
  testhooks::SetRepeatingTask(0, {});
  std::cout << "video: " << chosen << " commands chosen, " << swept_ << " windows looked at and closed\n";
  EXPECT_EQ(chosen, 9);
  EXPECT_GE(swept_, 5);
  ExpectNoFailures();
}

// A dialog that raises a message box: the box is owned by the dialog; once it closes, the
// dialog lies above the main window and holds the keyboard.
TEST_F(DesktopWindows, DialogIsOnTopWithTheKeyboardAfterItsMessageCloses) {
  LyrWorkspaceFrame* workspace = Frame().WorkspaceView()->Frame();
  ASSERT_NE(workspace, nullptr);
  std::vector<int> path;
  for (const MenuCommand& c : CommandsOf(*workspace))
    if (c.id == kCmdHumanReport) path = c.path;
  ASSERT_FALSE(path.empty()) << "the workspace's menus offer the human report";
  ASSERT_TRUE(testhooks::ClickMenuCommand(*workspace, path, kCmdHumanReport));
  LyrDlgReport* report = workspace->ReportDlg();
  ASSERT_NE(report, nullptr);
  const std::uint64_t reportId = testhooks::NativeWindowId(*report);
  ASSERT_TRUE(testhooks::WaitUntil([reportId] { return !FrameExtents(reportId).empty(); }, kMapMs));
  EXPECT_TRUE(testhooks::WaitUntil([reportId] { return ManagerActiveWindow() == reportId; }, kMapMs))
      << "the report takes the keyboard as it opens";
  EXPECT_TRUE(ShownIds().count(TransientFor(reportId)) != 0) << "owned by " << Hex(TransientFor(reportId));

  // Output on the unscored night: a message, answered with Escape from its own loop.
  int boxes = 0;
  testhooks::SetRepeatingTask(20, [&] {
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.window != nullptr || w.isMain || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      ++boxes;
      const std::uint64_t box = w.nativeId;
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !FrameExtents(box).empty(); }, kMapMs));
      EXPECT_EQ(TransientFor(box), reportId) << "the message is owned by the dialog that raised it";
      EXPECT_TRUE(testhooks::WaitUntil([box] { return ManagerActiveWindow() == box; }, kMapMs));
      TypeKey("Escape");
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !Shown(box); }, kCloseMs)) << "Escape closes the message";
    }
  });
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*report, ui::IDOK));
  testhooks::SetRepeatingTask(0, {});
  EXPECT_EQ(boxes, 1);
  auto onTop = [&] {
    const auto stack = StackingBottomToTop();
    return IndexIn(stack, reportId) > IndexIn(stack, mainId_) && IndexIn(stack, mainId_) >= 0 &&
           ManagerActiveWindow() == reportId && testhooks::ActiveNativeWindowId() == reportId;
  };
  EXPECT_TRUE(testhooks::WaitUntil(onTop, kMapMs))
      << "after the message the report lies above the main window and has the keyboard (active "
      << Hex(ManagerActiveWindow()) << ", report " << Hex(reportId) << ", main " << Hex(mainId_) << ")";
  TypeKey("Escape");
  EXPECT_TRUE(testhooks::WaitUntil([workspace] { return workspace->ReportDlg() == nullptr; }, kCloseMs))
      << "Escape closes the report";
}

// The recognised-wave window: beside its wave inside the main window, owned by the main window,
// with a title bar, not above the dialogs opened after it, closed by Escape and by its close box.
TEST_F(DesktopWindows, RecognisedWaveWindowOpensBesideItsWaveAndCloses) {
  Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel = 0;
  Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].amplitudeMin = 20;
  LyrRawAreaView& view = *Frame().RawView()->Row(2)->AreaView();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "closed by Escape" : "closed by its close box");
    const ui::Rect client = view.GetClientRect();
    const draw::Rect frame{client.right / 3, client.bottom / 3, client.right / 3 + 40, client.bottom / 3 + 20};
    const ui::Point tl = view.ClientToScreen(ui::Point{frame.left, frame.top});
    const ui::Point br = view.ClientToScreen(ui::Point{frame.right, frame.bottom});
    RecognizedWaveRecord wave;
    wave.type = 1;
    wave.durationMs = 800.0f;
    ASSERT_TRUE(ShowWFRResultForWave(&Doc(), 2, &wave, 0, draw::Rect{tl.x, tl.y, br.x, br.y}));
    LyrRawDlgWFRResult* list = WFRResultDlg(2);
    ASSERT_NE(list, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*list);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));
    EXPECT_GT(FrameExtents(id)[2], 0) << "a title bar";
    EXPECT_EQ(TransientFor(id), mainId_);
    EXPECT_FALSE(list->IsTopMost()) << "later dialogs go above it";
    ui::Rect placed{}, mainRect{};
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId == id) placed = w.frame;
      if (w.nativeId == mainId_) mainRect = w.frame;
    }
    EXPECT_TRUE(placed.left >= mainRect.left && placed.top >= mainRect.top && placed.right <= mainRect.right &&
                placed.bottom <= mainRect.bottom)
        << "inside the main window";
    EXPECT_LE(std::abs(placed.left - (br.x + 5)), 20) << "beside the wave";
    EXPECT_LE(std::abs(placed.top - tl.y), 40) << "beside the wave";
    if (round == 0) {
      EXPECT_TRUE(testhooks::WaitUntil([id] { return ManagerActiveWindow() == id; }, kMapMs));
      TypeKey("Escape");
    } else {
      testhooks::CloseTopLevel(id);
    }
    EXPECT_TRUE(testhooks::WaitUntil([] { return WFRResultDlg(2) == nullptr; }, kCloseMs));
    testhooks::ProcessMessages();
  }
}

// Multi-screening (taller than a 1366 x 768 screen would hold with its title bar) opens with its
// title bar on the screen, in both languages; its picture goes to QLM_SCREENSHOT_DIR when set.
TEST_F(DesktopWindows, MultiScreeningShowsItsTitleBarOnALaptopScreen) {
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") {
      Stop();
      setenv("LANG", lang, 1);
      sys::ResetThreadLocaleForTesting();
      StartWithNight();
    }
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
    LyrDlgMultiScreening* batch = Frame().MultiScreeningDlg;
    ASSERT_NE(batch, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*batch);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));
    // The window manager places it; the program keeps it inside the work area.
    auto onScreen = [id] {
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.nativeId == id) return w.frame.top >= 0 && w.frame.bottom <= 768;
      return false;
    };
    EXPECT_TRUE(testhooks::WaitUntil(onScreen, kMapMs));
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId != id) continue;
      EXPECT_GE(w.frame.top, 0) << "title bar above the screen";
      EXPECT_LE(w.frame.bottom, 768);
      EXPECT_GT(FrameExtents(id)[2], 0);
    }
    EXPECT_EQ(TransientFor(id), mainId_);
    if (const char* dir = std::getenv("QLM_SCREENSHOT_DIR")) {
      // Drawn before it is taken.
      Frame().RedrawWindow();
      batch->RedrawWindow();
      testhooks::ProcessMessages();
      const std::string png = std::string(dir) + "/multi_screening_" + std::string(lang).substr(0, 2) + ".png";
      EXPECT_TRUE(testhooks::RenderScreenToPng(png));
    }
    TypeKey("Escape");
    EXPECT_TRUE(testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs)) << "Escape closes Multi-screening";
    testhooks::ProcessMessages();
  }
}

}  // namespace

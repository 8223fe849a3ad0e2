#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/window_command_states.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/video/avi_film_file.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/trend/lyr_trend_frame.h"
#include "film_reader.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/ui/command.h"
#include "platform/ui/window_image.h"
#include "tests/support/menu_commands.h"
#include "tests/navigation/nav_fixture.h"
#include "tests/support/suite_night.h"
#include "tests/support/enabled_states.h"
#include "tests/support/float_close_boxes.h"
#include "tests/support/work_command_walk.h"

namespace {

using Dlg = LyrDlgMakeAvi;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The film window on a clock of the test's own; it keeps a copy of every grabbed frame, or
// only counts the grabs when `counting`.
class ClockedAviDlg : public LyrDlgMakeAvi {
 public:
  using LyrDlgMakeAvi::LyrDlgMakeAvi;
  std::int64_t now = 10000;
  bool counting = false;
  int grabs = 0;
  // How many tests of the compressor fail as a compressor that cannot make the film fails.
  mutable int compressorFailures = 0;
  std::vector<std::vector<std::uint8_t>> grabbed;
  std::int64_t NowMs() const override { return now; }
  bool TestCompressor() const override {
    if (compressorFailures > 0) {
      --compressorFailures;
      return false;
    }
    return LyrDlgMakeAvi::TestCompressor();
  }
  bool CaptureFrame() override {
    ++grabs;
    if (counting) {
      Frames.emplace_back(4, 0);
      return true;
    }
    const bool ok = LyrDlgMakeAvi::CaptureFrame();
    if (ok) grabbed.push_back(Frames.back());
    return ok;
  }
};

}  // namespace

class MakeAvi : public NavTest {
 protected:
  // Escape ends the film as the user ends it: the window goes, the film is written and its box
  // says so. The film's layout as written.
  FilmLayout EndFilmByEscape(const std::string& path) {
    Frame().HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
    Frame().OnTimer(kTimerAviCapture);
    EXPECT_EQ(Frame().MakeAviDlg, nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The AVI file was created."}));
    testhooks::ProcessMessages();
    FilmLayout layout = ReadFilmLayout(path);
    EXPECT_TRUE(layout.valid);
    return layout;
  }
  // The window as the main frame opens it for "&AVI Output...".
  Dlg* OpenFromMenu() {
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), ID_AVI_OUTPUT));
    return Frame().MakeAviDlg;
  }
  // A window on the test's clock, shown and held by the frame as its own.
  ClockedAviDlg* OpenClocked() {
    auto* dlg = new ClockedAviDlg(&Frame());
    dlg->SetCloseCallback([this](int) { Frame().CloseAviDlg(); });
    Frame().MakeAviDlg = dlg;
    EXPECT_TRUE(dlg->CreateModeless(&Frame()));
    return dlg;
  }
  void SelectRate(Dlg& dlg, int index) {
    dlg.Item(Dlg::kRateCombo).SetCurSel(index);
    dlg.SendMessage(ui::WM_COMMAND, ui::MakeLong(Dlg::kRateCombo, ui::CBN_SELCHANGE), 0);
  }
  // Answers the next compressor choice: Motion-JPEG at the quality, full frames (quality 0),
  // or Cancel (quality -1); `before` runs first.
  static void AnswerCompressor(int quality, std::function<void()> before = {}) {
    testhooks::ScriptDialog(IDD_AVI_COMPRESSOR, [quality, before](ui::Dialog& d) {
      if (before) before();
      if (quality < 0) {
        testhooks::ClickControl(d, ui::IDCANCEL);
        return;
      }
      testhooks::ClickControl(d, quality > 0 ? LyrDlgAviCompressor::kMotionJpeg : LyrDlgAviCompressor::kFullFrames);
      if (quality > 0) d.SetDlgItemText(LyrDlgAviCompressor::kQuality, std::to_string(quality));
      testhooks::ClickControl(d, ui::IDOK);
    });
  }
  // A film under way, three frames grabbed, then `command` clicked in the main window's menus:
  // it waits for the film, which ends at its next step as after Escape. Gives the film's path.
  // A Motion-JPEG film to `path` started from the window, three frames grabbed.
  ClockedAviDlg* StartFilm(const std::string& path) {
    ClockedAviDlg* dlg = OpenClocked();
    dlg->AviFilePath = path;
    AnswerCompressor(90);
    EXPECT_TRUE(dlg->ClickButton(ui::IDOK));
    for (int tick = 0; tick < 3; ++tick) {
      Frame().OnTimer(kTimerAviCapture);
      dlg->now += 100;
    }
    return dlg;
  }
  std::string FilmThenChoose(std::uint32_t command) {
    const std::string path = folder_->Path() + "/cut_short.avi";
    StartFilm(path);
    // Paging goes on while the film is made: the film is of what the user does.
    constexpr std::uint32_t kNextPage = 32795;  // Page Scroll > Next
    const int before = Epoch();
    EXPECT_TRUE(menuwalk::ClickBarCommand(Frame(), kNextPage));
    testhooks::ProcessMessages();
    EXPECT_NE(Epoch(), before) << "a page command acts during the film";
    // The command waits for the film: when the film's last box shows, nothing has been closed.
    int boxes = 0;
    bool closedBeforeTheFilm = false;
    testhooks::WatchMessageBoxes([&](const std::string&) {
      ++boxes;
      closedBeforeTheFilm = DocumentLoaded == 0 || ui::QuitRequested();
    });
    EXPECT_TRUE(menuwalk::ClickBarCommand(Frame(), command));
    EXPECT_EQ(Frame().AviRunning, 0) << "the film is asked to end";
    // Its next step ends it (the frame's own timer may have come first).
    if (Frame().MakeAviDlg != nullptr) Frame().OnTimer(kTimerAviCapture);
    EXPECT_EQ(Frame().MakeAviDlg, nullptr);
    testhooks::ProcessMessages();
    testhooks::WatchMessageBoxes({});
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(closedBeforeTheFilm);
    return path;
  }
  void TearDown() override {
    Frame().AviRunning = 0;
    Frame().KillTimer(kTimerAviCapture);
    Frame().KillTimer(kTimerAviSpeedCheck);
    if (Frame().MakeAviDlg != nullptr) Frame().CloseAviDlg();
    testhooks::ProcessMessages();
    NavTest::TearDown();
  }
};

TEST(MakeAviRules, TimerPeriodsRatesAndLongestFilm) {
  EXPECT_EQ(Dlg::CapturePeriodMs(30), 32u);
  EXPECT_EQ(Dlg::CapturePeriodMs(5), 166u);
  EXPECT_EQ(Dlg::CapturePeriodMs(10), 90u);

  // Longest interval of the speed check -> the rate shown.
  const std::pair<std::int64_t, int> shown[] = {{70, 10}, {20, 30}, {300, 5}, {0, 30},  {100, 10},
                                                {101, 5}, {66, 15}, {50, 20}, {5000, 5}, {-3, 30}};
  for (const auto& [interval, rate] : shown) EXPECT_EQ(Dlg::RateForLongestInterval(interval), rate) << interval;

  // 80% of the memory over the frame size and the rate, in whole seconds; nothing to divide by: 0.
  EXPECT_EQ(Dlg::MaxCaptureSeconds(1000000000, 6400000, 10), 12);
  EXPECT_EQ(Dlg::MaxCaptureSeconds(1000000000, 6400000, 30), 4);
  EXPECT_EQ(Dlg::MaxCaptureSeconds(1000000000, 0, 10), 0);
  EXPECT_EQ(Dlg::MaxCaptureSeconds(1000000000, 6400000, 0), 0);
}

TEST(MakeAviRules, FilmRateIsTheMeasuredOne) {
  Dlg dlg;
  dlg.FrameRate = 20;
  dlg.StepCount = 100;
  dlg.AccumulatedMs = 9900;
  EXPECT_EQ(dlg.FilmRate(), 10u) << "100 steps in 9,900 ms";
  dlg.StepCount = 1;
  dlg.AccumulatedMs = 3000;
  EXPECT_EQ(dlg.FilmRate(), 1u) << "at least 1";
  dlg.StepCount = 0;
  dlg.AccumulatedMs = 0;
  EXPECT_EQ(dlg.FilmRate(), 20u) << "stopped on the first step: the chosen rate";
  dlg.StepCount = 3;
  EXPECT_EQ(dlg.FilmRate(), 20u) << "steps at one instant divide by nothing";
}

TEST_F(MakeAvi, OpensWithTheRatesAndTheLongestFilm) {
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    Dlg* dlg = OpenFromMenu();
    ASSERT_NE(dlg, nullptr);
    ui::Control combo = dlg->Item(Dlg::kRateCombo);
    ASSERT_EQ(combo.GetCount(), 5);
    EXPECT_EQ(combo.GetString(0), " 5");
    EXPECT_EQ(combo.GetString(4), "30");
    EXPECT_EQ(combo.GetCurSel(), 1) << "10 fps at first";
    EXPECT_EQ(dlg->FrameRate, 10);
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::kMaxTime), std::to_string(dlg->MaxCaptureTime(10)) + "sec");
    EXPECT_EQ(dlg->MaxFilmSeconds, dlg->MaxCaptureTime(10));
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::kMaxFps), "");
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::kStatus), "");
    EXPECT_EQ(dlg->Item(Dlg::kProgress).GetRangeHigh(), 100);
    for (const auto& p : testhooks::FindUnfittedControls(*dlg))
      ADD_FAILURE() << "control " << p.controlId << " '" << p.text << "': " << p.problem;

    SelectRate(*dlg, 4);
    EXPECT_EQ(dlg->FrameRate, 30);
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::kMaxTime), std::to_string(dlg->MaxCaptureTime(30)) + "sec");
    EXPECT_GE(dlg->MaxCaptureTime(10), dlg->MaxCaptureTime(30));

    // Full frames: no longer than one file holds (at 4 bytes a pixel of the client area).
    const ui::Rect client = Frame().GetClientRect();
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(client.Width()) * client.Height() * 4;
    EXPECT_LE(static_cast<std::uint64_t>(dlg->MaxCaptureTime(5)) * 6 * (frameBytes + 24), 0xFFFFFFFFull);

    dlg->ClickButton(ui::IDCANCEL);
    EXPECT_EQ(Frame().MakeAviDlg, nullptr) << "Close ends the window";
    testhooks::ProcessMessages();
  }
}

TEST_F(MakeAvi, StartWithoutAFileAsksForOneAndStartsNothing) {
  Dlg* dlg = OpenFromMenu();
  ASSERT_NE(dlg, nullptr);
  const std::string path = folder_->Path() + "/night.avi";
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  dlg->ClickButton(ui::IDOK);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The file is not selected."}));
  EXPECT_EQ(testhooks::Beeps().size(), 1u);
  EXPECT_EQ(dlg->AviFilePath, path);
  EXPECT_EQ(dlg->GetDlgItemText(Dlg::kPathText), path);
  EXPECT_TRUE(testhooks::ShownDialogs().empty()) << "no compressor asked";
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerAviCapture));
  EXPECT_EQ(Frame().AviRunning, 0);
}

TEST_F(MakeAvi, AnUnusableCompressorIsRefusedAndAskedAgain) {
  ClockedAviDlg* dlg = OpenClocked();
  const std::string folder = folder_->Path() + "/films";
  std::filesystem::create_directory(folder);
  dlg->AviFilePath = folder + "/night.avi";
  SelectRate(*dlg, 4);
  // The compressor cannot make the film: said so and asked again. Cancel the second choice.
  dlg->compressorFailures = 1;
  AnswerCompressor(60);
  AnswerCompressor(-1);
  dlg->ClickButton(ui::IDOK);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Selected CODEC cannot be used."}));
  EXPECT_EQ(testhooks::ShownDialogs(), (std::vector<int>{IDD_AVI_COMPRESSOR, IDD_AVI_COMPRESSOR}));
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerAviCapture)) << "cancelled: nothing starts";
  EXPECT_TRUE(dlg->IsWindowVisible());

  // Refused first, then usable: capture starts at 30 fps.
  testhooks::Reset();
  dlg->compressorFailures = 1;
  AnswerCompressor(0);
  AnswerCompressor(60);
  dlg->ClickButton(ui::IDOK);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Selected CODEC cannot be used."}));
  EXPECT_EQ(dlg->Compressor.kind, AviCompressorChoice::Kind::MotionJpeg);
  EXPECT_EQ(dlg->Compressor.quality, 60);
  ASSERT_TRUE(Frame().IsTimerArmed(kTimerAviCapture));
  EXPECT_EQ(Frame().TimerPeriod(kTimerAviCapture), 32);
  EXPECT_EQ(Frame().AviRunning, 1);
  EXPECT_EQ(dlg->m_Capturing, 1u);
  EXPECT_FALSE(dlg->IsWindowVisible()) << "the window stays out of the film";
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the test of the film's file leaves nothing";
}

// A film's path that cannot be written is told by the path and the cause, whatever it became
// after it was chosen: no compressor is asked for, the codec is not blamed, and what is at the
// path stays as it was.
TEST_F(MakeAvi, AFilmThatCannotBeWrittenIsToldByItsPathAndCause) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;  // false: the machine cannot make it
    std::function<std::string()> cause;
    std::function<bool(const std::string&)> kept;
  };
  const auto kindIs = [](const std::string& path, mode_t type) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
  };
  const auto refusal = [](std::uint32_t words, std::uint32_t kind) {
    std::string text = res::LoadString(words);
    return text.replace(text.find("%s"), 2, res::LoadString(kind));
  };
  const std::vector<Case> cases = {
      {"read-only film",
       [](const std::string& p) {
         { std::ofstream(p, std::ios::binary) << "old film"; }
         return ::chmod(p.c_str(), 0444) == 0;
       },
       [] { return res::LoadString(63941); },
       [](const std::string& p) { return Slurp(p) == "old film"; }},
      {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       [&] { return refusal(63911, 63904); }, [&](const std::string& p) { return kindIs(p, S_IFIFO); }},
      {"link to a device node",
       [](const std::string& p) {
         const std::string node = p + ".node";
         return ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && ::symlink(node.c_str(), p.c_str()) == 0;
       },
       [&] { return refusal(63912, 63906); },
       [&](const std::string& p) { return kindIs(p, S_IFLNK) && kindIs(p + ".node", S_IFCHR); }},
      {"folder", [](const std::string& p) { return std::filesystem::create_directory(p); },
       [&] { return refusal(63911, 63908); }, [&](const std::string& p) { return kindIs(p, S_IFDIR); }},
      {"missing folder", [](const std::string&) { return true; }, [] { return res::LoadString(63920); },
       [](const std::string& p) { return !std::filesystem::exists(p); }},
      {"no room",
       [](const std::string&) {
         sys::SetFileWritePolicy([](const std::string&, bool) { return ENOSPC; });
         return true;
       },
       [] { return res::LoadString(63923); }, [](const std::string& p) { return !std::filesystem::exists(p); }},
  };
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (lang == res::Language::Japanese ? " (Japanese)" : ""));
      testhooks::Reset();
      const std::string folder = folder_->Path() + "/films_" + std::to_string(static_cast<int>(lang)) + "_" + c.name;
      std::filesystem::create_directory(folder);
      const std::string path = folder + (std::string(c.name) == "missing folder" ? "/gone/night.avi" : "/night.avi");
      Dlg* dlg = OpenFromMenu();
      ASSERT_NE(dlg, nullptr);
      testhooks::AnswerFileDialog(ui::IDOK, {path});
      ASSERT_TRUE(dlg->ClickButton(Dlg::kPathButton));
      ASSERT_EQ(dlg->AviFilePath, path);
      // Made after the choice, before Start.
      if (!c.make(path)) {
        std::cout << "[ SKIPPED  ] " << c.name << ": this machine cannot make it\n";
        dlg->ClickButton(ui::IDCANCEL);
        continue;
      }
      testhooks::Reset();
      AnswerCompressor(60);
      dlg->ClickButton(ui::IDOK);
      sys::SetFileWritePolicy({});
      EXPECT_EQ(BoxTexts(), (std::vector<std::string>{res::LoadString(2492) + "\n" + path + "\n" + c.cause()}));
      EXPECT_TRUE(testhooks::ShownDialogs().empty()) << "no compressor is asked for a film that cannot be written";
      EXPECT_FALSE(Frame().IsTimerArmed(kTimerAviCapture));
      EXPECT_EQ(Frame().AviRunning, 0);
      EXPECT_TRUE(dlg->IsWindowVisible()) << "the window stays for another path";
      EXPECT_TRUE(c.kept(path));
      std::size_t entries = 0;
      for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
      EXPECT_LE(entries, 2u) << "nothing left beside the film";
      ::chmod(path.c_str(), 0644);
      dlg->ClickButton(ui::IDCANCEL);
      testhooks::ProcessMessages();
    }
  }
  res::SetLanguage(res::Language::English);

  // The path becomes a pipe while the compressor is chosen: told once, no second choice.
  testhooks::Reset();
  const std::string pipe = folder_->Path() + "/late_pipe.avi";
  Dlg* dlg = OpenFromMenu();
  ASSERT_NE(dlg, nullptr);
  dlg->AviFilePath = pipe;
  AnswerCompressor(60, [&] { ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0); });
  dlg->ClickButton(ui::IDOK);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{res::LoadString(2492) + "\n" + pipe + "\n" + refusal(63911, 63904)}));
  EXPECT_EQ(testhooks::ShownDialogs(), (std::vector<int>{IDD_AVI_COMPRESSOR}));
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerAviCapture));
  EXPECT_TRUE(kindIs(pipe, S_IFIFO));
}

// The disk that fills while the film is written: the film's box names the path and the cause.
TEST_F(MakeAvi, AFilmTheDiskRefusesAtTheEndIsToldByItsPathAndCause) {
  const std::string path = folder_->Path() + "/full.avi";
  StartFilm(path);
  testhooks::Reset();
  sys::SetFileWritePolicy([](const std::string&, bool opening) { return opening ? 0 : ENOSPC; });
  Frame().HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
  Frame().OnTimer(kTimerAviCapture);
  sys::SetFileWritePolicy({});
  EXPECT_EQ(Frame().MakeAviDlg, nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The error occurred in creation of an AVI file.\n" + path +
                                                  "\nNo space left on device"}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MakeAvi, SpeedCheckShowsTheRateOfTheLongestInterval) {
  const std::pair<std::int64_t, std::string> cases[] = {{70, "10fps"}, {20, "30fps"}, {300, "5fps"}, {0, "30fps"}};
  for (const auto& [interval, text] : cases) {
    ClockedAviDlg* dlg = OpenClocked();
    dlg->counting = true;
    ASSERT_TRUE(dlg->ClickButton(Dlg::kCheck));
    ASSERT_TRUE(Frame().IsTimerArmed(kTimerAviSpeedCheck));
    EXPECT_EQ(Frame().TimerPeriod(kTimerAviSpeedCheck), 32);
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::kStatus), "Please Wait.");
    int ticks = 0;
    while (Frame().IsTimerArmed(kTimerAviSpeedCheck) && ticks < 200) {
      Frame().OnTimer(kTimerAviSpeedCheck);
      dlg->now += ticks == 40 ? interval : std::min<std::int64_t>(interval, 20);
      ++ticks;
    }
    EXPECT_EQ(ticks, 92) << interval;
    EXPECT_EQ(dlg->grabs, 92);
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::kMaxFps), text) << interval;
    EXPECT_EQ(dlg->GetDlgItemText(Dlg::kStatus), "");
    EXPECT_EQ(dlg->Item(Dlg::kProgress).GetPos(), 0);
    EXPECT_TRUE(dlg->Frames.empty()) << "the check's frames are freed";
    EXPECT_EQ(dlg->m_Capturing, 0u);
    EXPECT_EQ(Frame().AviRunning, 0);
    EXPECT_TRUE(BoxTexts().empty());
    Frame().CloseAviDlg();
    testhooks::ProcessMessages();
  }
}

TEST_F(MakeAvi, EscapeInTheWindowEndsTheSpeedCheckNotTheWindow) {
  ClockedAviDlg* dlg = OpenClocked();
  dlg->counting = true;
  ASSERT_TRUE(dlg->ClickButton(Dlg::kCheck));
  Frame().OnTimer(kTimerAviSpeedCheck);
  dlg->now += 50;
  Frame().OnTimer(kTimerAviSpeedCheck);
  dlg->SendMessage(ui::WM_CLOSE);  // Esc and the close box come as Cancel
  EXPECT_EQ(Frame().MakeAviDlg, dlg) << "the window waits for the check to end";
  dlg->now += 50;
  Frame().OnTimer(kTimerAviSpeedCheck);
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerAviSpeedCheck));
  EXPECT_EQ(dlg->GetDlgItemText(Dlg::kMaxFps), "20fps");
  EXPECT_EQ(dlg->m_Capturing, 0u);
  dlg->SendMessage(ui::WM_CLOSE);
  EXPECT_EQ(Frame().MakeAviDlg, nullptr);
}

// While the speed check grabs the main window, the commands and the mouse act as during a film
// (the check measures the window as the user uses it), but none closes or replaces the
// recording or ends the check; the check then runs to its end and shows its rate.
TEST_F(MakeAvi, EveryCommandOfEveryWindowActsDuringTheSpeedCheckButLeavesTheRecordingAndTheCheck) {
  const std::string night = folder_->Path() + "/night.fyd";
  ASSERT_TRUE(WriteSmallNight(night, 0.1));
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  ClockedAviDlg* dlg = OpenClocked();
  dlg->counting = true;
  ASSERT_TRUE(dlg->ClickButton(Dlg::kCheck));
  for (int tick = 0; tick < 3; ++tick) {
    Frame().OnTimer(kTimerAviSpeedCheck);
    dlg->now += 20;
  }
  ASSERT_TRUE(ui::WorkRunning());
  const std::string rateBefore = dlg->GetDlgItemText(Dlg::kMaxFps);
  // The check's step waits while the walk runs (its timer would otherwise end the check
  // between two commands): what changes is then the commands' doing.
  const int period = Frame().TimerPeriod(kTimerAviSpeedCheck);
  ASSERT_GT(period, 0);
  Frame().KillTimer(kTimerAviSpeedCheck);
  testhooks::ScriptEveryDialog([](ui::Dialog& d) {
    testhooks::RunModalLoopTurn();
    if (!testhooks::ClickControl(d, ui::IDCANCEL)) testhooks::SendToolkitKey(d, ui::VK_ESCAPE);
  });
  workwalk::WalkOptions acts;
  acts.rule = workwalk::WalkRule::Acts;
  acts.mouse = true;
  acts.changed = [&]() -> std::string {
    if (DocumentLoaded != 1) return "the recording closed";
    if (Doc().GetPathName() != night) return "the recording replaced";
    if (Frame().AviRunning != 1 || Frame().MakeAviDlg != dlg || dlg->m_Capturing != 1 || !ui::WorkRunning())
      return "the check ended";
    if (dlg->GetDlgItemText(Dlg::kMaxFps) != rateBefore) return "the check's rate shown before its end";
    return "";
  };
  const workwalk::Walk walk = workwalk::WalkDuringWork(
      {&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()}, dlg, acts);
  testhooks::ScriptEveryDialog({});
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  EXPECT_GT(walk.commands, 100) << "the menus of the main window, the workspace and the trend window";
  EXPECT_GT(walk.run, 60) << "most commands act during the check";
  EXPECT_GT(walk.mouseActions, 20);
  std::cout << "during the speed check: " << walk.commands << " commands walked, " << walk.run << " run, "
            << walk.buttons << " buttons, " << walk.views << " views, " << walk.mouseActions << " mouse actions, "
            << walk.menuCommands << " right-click menu commands\n";
  ASSERT_EQ(Frame().MakeAviDlg, dlg);

  // The check goes on to its end and shows the rate of its longest interval.
  Frame().SetTimer(kTimerAviSpeedCheck, static_cast<std::uint32_t>(period));
  int ticks = 0;
  while (Frame().IsTimerArmed(kTimerAviSpeedCheck) && ticks < 200) {
    Frame().OnTimer(kTimerAviSpeedCheck);
    dlg->now += 20;
    ++ticks;
  }
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerAviSpeedCheck));
  EXPECT_EQ(dlg->GetDlgItemText(Dlg::kMaxFps), "30fps");
  EXPECT_EQ(dlg->m_Capturing, 0u);
  EXPECT_TRUE(dlg->Frames.empty()) << "the check's frames are freed";
  EXPECT_FALSE(ui::WorkRunning());
  EXPECT_EQ(Doc().GetPathName(), night);
}

TEST_F(MakeAvi, FramesAreTheClientAreaOfTheMainWindow) {
  ClockedAviDlg* dlg = OpenClocked();
  ASSERT_TRUE(dlg->CaptureFrame());
  const ui::Rect client = Frame().GetClientRect();
  EXPECT_EQ(dlg->FrameWidth, client.Width());
  EXPECT_EQ(dlg->FrameHeight, client.Height());
  EXPECT_EQ(dlg->FrameBitsPerPixel, 32);
  const draw::Image shown = ui::RenderWindowImage(Frame());
  ASSERT_EQ(dlg->Frames.size(), 1u);
  EXPECT_TRUE(dlg->Frames[0] == shown.ToDibBits(false)) << "the whole client area, bottom strip included";
}

// A main window whose size changes during the film (the window manager restored it) still
// gives frames of the film's first size: cut where it grew, filled where it shrank.
TEST_F(MakeAvi, EveryFrameHasTheFirstFramesSize) {
  Frame().ShowWindow(ui::SW_SHOWNORMAL);
  Frame().MoveWindow(ui::Rect{0, 0, 900, 700});
  testhooks::ProcessMessages();
  ClockedAviDlg* dlg = OpenClocked();
  ASSERT_TRUE(dlg->CaptureFrame());
  const int width = dlg->FrameWidth, height = dlg->FrameHeight;
  const std::size_t bytes = dlg->Frames[0].size();
  for (const ui::Rect r : {ui::Rect{0, 0, 1000, 760}, ui::Rect{0, 0, 800, 600}}) {
    Frame().MoveWindow(r);
    testhooks::ProcessMessages();
    ASSERT_NE(Frame().GetClientRect().Width(), width);
    ASSERT_TRUE(dlg->CaptureFrame());
    EXPECT_EQ(dlg->FrameWidth, width);
    EXPECT_EQ(dlg->FrameHeight, height);
    EXPECT_EQ(dlg->Frames.back().size(), bytes);
  }
}

TEST_F(MakeAvi, AMotionJpegCaptureIsWrittenAtTheMeasuredRate) {
  ClockedAviDlg* dlg = OpenClocked();
  const std::string path = folder_->Path() + "/night.avi";
  dlg->AviFilePath = path;
  SelectRate(*dlg, 2);
  AnswerCompressor(90);
  ASSERT_TRUE(dlg->ClickButton(ui::IDOK));
  ASSERT_TRUE(Frame().IsTimerArmed(kTimerAviCapture));
  EXPECT_EQ(Frame().TimerPeriod(kTimerAviCapture), 62) << "15 fps: 1000 / 16";
  // Six grabs 125 ms apart, pages changing between them; Esc before the last.
  for (int tick = 0; tick < 6; ++tick) {
    GoTo(tick * kPerPage % kEpochs);
    Frame().RedrawRawFrames(-1);
    if (tick == 5) Frame().HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
    Frame().OnTimer(kTimerAviCapture);
    dlg->now += 125;
  }
  ASSERT_EQ(Frame().MakeAviDlg, nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The AVI file was created."}));
  const std::vector<std::vector<std::uint8_t>> grabbed = dlg->grabbed;  // still alive until messages run
  const int width = dlg->FrameWidth, height = dlg->FrameHeight;
  testhooks::ProcessMessages();

  const FilmLayout layout = ReadFilmLayout(path);
  ASSERT_TRUE(layout.valid);
  EXPECT_EQ(layout.handler, "MJPG");
  EXPECT_EQ(layout.chunkIds, (std::vector<std::string>(6, "00dc")));
  EXPECT_EQ(layout.rate, 8u) << "5 steps in 625 ms";
  const DecodedFilm film = DecodeFilm(path);
  ASSERT_TRUE(film.opened);
  EXPECT_EQ(film.width, width);
  EXPECT_EQ(film.height, height);
  EXPECT_DOUBLE_EQ(film.framesPerSecond, 8.0);
  ASSERT_EQ(film.frames.size(), 6u);
  ASSERT_EQ(grabbed.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const double diff = MeanDifference(film.frames[i], grabbed[i], width, height);
    EXPECT_GE(diff, 0.0);
    EXPECT_LT(diff, 4.0) << "frame " << i;
  }
}

// The film's window brought back to the front while the film is made (as "&AVI Output..."
// chosen again did), then Escape: the film is written and "The AVI file was created." shows
// with its loop running (what the loop delivers, deletions too, is delivered as it shows); the
// program goes on after it. While the film is made the command is greyed.
TEST_F(MakeAvi, AWindowBroughtBackDuringTheCaptureLetsTheFilmEnd) {
  ClockedAviDlg* dlg = OpenClocked();
  const std::string path = folder_->Path() + "/brought_back.avi";
  dlg->AviFilePath = path;
  AnswerCompressor(90);
  ASSERT_TRUE(dlg->ClickButton(ui::IDOK));
  ASSERT_TRUE(Frame().IsTimerArmed(kTimerAviCapture));
  const auto offered = [this] {
    ui::CmdUI c(ID_AVI_OUTPUT);
    Frame().OnCmdMsg(ID_AVI_OUTPUT, ui::CmdMode::Update, &c);
    return c.IsEnabled();
  };
  EXPECT_FALSE(offered()) << "\"&AVI Output...\" offered while the film is made";
  for (int tick = 0; tick < 3; ++tick) {
    Frame().OnTimer(kTimerAviCapture);
    dlg->now += 100;
  }
  dlg->BringToFront();
  testhooks::ProcessMessages();
  int boxes = 0;
  testhooks::WatchMessageBoxes([&boxes](const std::string&) {
    ++boxes;
    testhooks::RunModalLoopTurn();
  });
  Frame().HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
  Frame().OnTimer(kTimerAviCapture);
  testhooks::WatchMessageBoxes({});
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Frame().MakeAviDlg, nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The AVI file was created."}));
  testhooks::ProcessMessages();
  const FilmLayout layout = ReadFilmLayout(path);
  EXPECT_TRUE(layout.valid);
  EXPECT_GE(layout.chunkIds.size(), 4u) << "the frames grabbed before Escape";
  EXPECT_TRUE(offered()) << "offered again after the film";
}

// File > Close or File > Exit while a film is made (its window hidden meanwhile): the film ends
// and is written as after Escape, "The AVI file was created." shows, then the command takes
// effect. Neither is refused without a word, nor cuts the film short.
TEST_F(MakeAvi, CloseDuringTheCaptureWritesTheFilmThenClosesTheRecording) {
  // "&Close" is the command that re-uses the document.
  const std::string path = FilmThenChoose(ui::ID_FILE_NEW);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The AVI file was created."}));
  EXPECT_EQ(DocumentLoaded, 0) << "the recording closed after the film";
  const FilmLayout layout = ReadFilmLayout(path);
  EXPECT_TRUE(layout.valid);
  EXPECT_GE(layout.chunkIds.size(), 4u) << "every frame grabbed";
}

TEST_F(MakeAvi, ExitDuringTheCaptureWritesTheFilmThenEndsTheProgram) {
  const std::string path = FilmThenChoose(ui::ID_APP_EXIT);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The AVI file was created."}));
  EXPECT_TRUE(ui::QuitRequested()) << "the program ends after the film";
  const FilmLayout layout = ReadFilmLayout(path);
  EXPECT_TRUE(layout.valid);
  EXPECT_GE(layout.chunkIds.size(), 4u) << "every frame grabbed";
}

// File > Exit during a film while the Screening window is hidden for its Analysis Range window,
// itself hidden for a pick on the page: the film goes on, the Analysis Range window comes into
// view (its pick ended) in place of the Screening window that waits for it, and the word names
// both. Once the user has closed them, Exit writes the film and ends the program. (Before,
// nothing came into view during the film and the word named a window nobody could see.)
TEST_F(MakeAvi, ExitDuringTheFilmBringsTheScreeningsHiddenSettingsWindowIntoView) {
  constexpr std::uint32_t kScreening = 32985;  // Sleep > Screening...
  const std::string night = folder_->Path() + "/night.fyd";
  ASSERT_TRUE(WriteSmallNight(night, 0.1));
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), kScreening));
  testhooks::ProcessMessages();
  LyrDlgScreening* screening = Frame().ScreeningDlg;
  ASSERT_NE(screening, nullptr);
  ASSERT_TRUE(screening->ClickButton(IDC_SCR_ANALYSIS_RANGE));
  LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
  ASSERT_NE(range, nullptr);
  ASSERT_TRUE(range->ClickButton(IDC_AR_START_CURSOR));
  ASSERT_FALSE(range->IsWindowVisible());
  ASSERT_FALSE(screening->IsWindowVisible());
  const std::string path = folder_->Path() + "/beside_screening.avi";
  StartFilm(path);
  testhooks::Reset();

  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT));
  testhooks::ProcessMessages();
  EXPECT_FALSE(ui::QuitRequested());
  EXPECT_NE(Frame().AviRunning, 0) << "the film goes on";
  EXPECT_TRUE(range->IsWindowVisible()) << "the window the user must finish is in view";
  EXPECT_EQ(range->m_Picking, -1);
  EXPECT_EQ(RawPreviewMode, 0);
  EXPECT_FALSE(screening->IsWindowVisible()) << "the Screening window waits for its settings window";
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The recording is in use by the window \"" + screening->GetWindowText() +
                                                  ", " + range->GetWindowText() +
                                                  "\", so it cannot be closed and the program cannot end. "
                                                  "Close that window first."}));

  ASSERT_TRUE(range->ClickButton(ui::IDCANCEL));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().AnalysisRangeDlg, nullptr);
  ASSERT_TRUE(screening->IsWindowVisible()) << "the Screening window is back with its settings window's end";
  testhooks::CloseTopLevel(testhooks::NativeWindowId(*screening));
  testhooks::ProcessMessages();
  ASSERT_EQ(Frame().ScreeningDlg, nullptr);
  testhooks::Reset();
  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT));
  if (Frame().MakeAviDlg != nullptr) Frame().OnTimer(kTimerAviCapture);
  testhooks::ProcessMessages();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The AVI file was created."}));
  EXPECT_TRUE(ui::QuitRequested()) << "the program ends after the film";
  EXPECT_TRUE(ReadFilmLayout(path).valid);
}

// While a film is made, the commands of every window act (the film shows what the user does),
// but none closes or replaces the recording, ends the film or touches what it has grabbed and
// the file it is to write; the film then goes on and is written whole. (The ending commands
// wait for the film, above.)
TEST_F(MakeAvi, EveryCommandOfEveryWindowActsDuringTheFilmButLeavesTheRecordingAndTheFilm) {
  const std::string night = folder_->Path() + "/night.fyd";
  ASSERT_TRUE(WriteSmallNight(night, 0.1));
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  ASSERT_EQ(DocumentLoaded, 1);
  const std::string path = folder_->Path() + "/walked.avi";
  ClockedAviDlg* dlg = StartFilm(path);
  ASSERT_TRUE(Frame().IsTimerArmed(kTimerAviCapture));
  // The windows the commands open are left by Cancel (or Escape).
  testhooks::ScriptEveryDialog([](ui::Dialog& d) {
    testhooks::RunModalLoopTurn();
    if (!testhooks::ClickControl(d, ui::IDCANCEL)) testhooks::SendToolkitKey(d, ui::VK_ESCAPE);
  });
  // The film's own timer goes on grabbing while the commands' windows run their loops; those
  // grabs are counted, not kept (each would be a whole picture of the window), and left out
  // of the film after the walk.
  const std::size_t grabbedBefore = dlg->Frames.size();
  std::size_t grabbed = grabbedBefore;
  dlg->counting = true;
  workwalk::WalkOptions acts;
  acts.rule = workwalk::WalkRule::Acts;
  acts.mouse = true;
  acts.changed = [&]() -> std::string {
    if (DocumentLoaded != 1) return "the recording closed";
    if (Doc().GetPathName() != night) return "the recording replaced";
    if (Frame().AviRunning != 1 || Frame().MakeAviDlg != dlg || !Frame().IsTimerArmed(kTimerAviCapture))
      return "the film ended";
    if (dlg->AviFilePath != path) return "the film's file name changed";
    if (dlg->Frames.size() < grabbed) return "the film's frames lost";
    grabbed = dlg->Frames.size();
    if (std::filesystem::exists(path)) return "the film's file written under it";
    return "";
  };
  const workwalk::Walk walk = workwalk::WalkDuringWork(
      {&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()}, dlg, acts);
  testhooks::ScriptEveryDialog({});
  dlg->counting = false;
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  EXPECT_GT(walk.commands, 100) << "the menus of the main window, the workspace and the trend window";
  EXPECT_GT(walk.run, 60) << "most commands act during the film";
  EXPECT_GT(walk.mouseActions, 20) << "the mouse in the page (the only view of this window)";
  std::cout << "during the film: " << walk.commands << " commands walked, " << walk.run << " run, " << walk.buttons
            << " buttons, " << walk.views << " views, " << walk.mouseActions << " mouse actions, "
            << walk.menuCommands << " right-click menu commands; " << grabbed - grabbedBefore
            << " frames grabbed meanwhile\n";
  ASSERT_EQ(Frame().MakeAviDlg, dlg);
  dlg->Frames.resize(grabbedBefore);

  // The film goes on, then Escape ends it and it is written.
  for (int tick = 0; tick < 2; ++tick) {
    dlg->now += 100;
    Frame().OnTimer(kTimerAviCapture);
  }
  testhooks::Reset();
  const FilmLayout layout = EndFilmByEscape(path);
  EXPECT_GE(layout.chunkIds.size(), grabbedBefore + 2) << "every frame grabbed, before the walk and after";
  EXPECT_EQ(Doc().GetPathName(), night);
}

// The close boxes of the floating windows while a film is made: the film lets the commands that
// dock them act (it shows what the user does), so each close box docks its window as its
// command does, without a word. The film goes on at the main window's size and is written whole.
// What the speed check and the film leave when they end is what a fresh start with the same
// night shows: neither holds a command (the close boxes dock their windows meanwhile), and
// every control and command of every window is offered or greyed as at a fresh start.
TEST_F(MakeAvi, WhatTheSpeedCheckAndTheFilmLeaveIsWhatAFreshStartShows) {
  const std::string night = folder_->Path() + "/night.fyd";
  ASSERT_TRUE(WriteSmallNight(night, 0.1));
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  Frame().ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  const auto frames = [this] {
    return std::vector<ui::Frame*>{&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()};
  };
  const enabledstates::States before = enabledstates::Read(frames());

  // The speed check, the loop gone idle under it, run to its end; the window closed.
  ClockedAviDlg* dlg = OpenClocked();
  dlg->counting = true;
  ASSERT_TRUE(dlg->ClickButton(Dlg::kCheck));
  for (int ticks = 0; Frame().IsTimerArmed(kTimerAviSpeedCheck) && ticks < 200; ++ticks) {
    Frame().OnTimer(kTimerAviSpeedCheck);
    dlg->now += 20;
    if (ticks == 10) ui::RunIdleNow();
  }
  ASSERT_FALSE(Frame().IsTimerArmed(kTimerAviSpeedCheck));
  Frame().CloseAviDlg();
  testhooks::ProcessMessages();
  for (const std::string& d : enabledstates::Differences(enabledstates::Read(frames()), before))
    ADD_FAILURE() << "after the speed check: " << d;

  // The film, the close boxes pressed during it, ended by Escape.
  StartFilm(folder_->Path() + "/film.avi");
  ui::RunIdleNow();
  testhooks::Reset();
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Docks)) ADD_FAILURE() << fault;
  ui::RunIdleNow();
  EndFilmByEscape(folder_->Path() + "/film.avi");
  const enabledstates::States after = enabledstates::Read(frames());

  Frame().WriteResumeFile();
  Stop();
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  Frame().ShowWindow(ui::SW_SHOW);
  const enabledstates::States fresh = enabledstates::Read(frames());
  for (const std::string& d : enabledstates::Differences(after, fresh)) ADD_FAILURE() << "after the film: " << d;
}

TEST_F(MakeAvi, FloatingWindowsCloseBoxesDockThemDuringTheFilmWhichIsWrittenWhole) {
  const std::string night = folder_->Path() + "/night.fyd";
  ASSERT_TRUE(WriteSmallNight(night, 0.1));
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  Frame().ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  EXPECT_EQ(floats.size(), 3u) << "the trend window, the workspace and the mark list";
  const std::string path = folder_->Path() + "/docked.avi";
  ClockedAviDlg* dlg = StartFilm(path);
  ASSERT_EQ(dlg->grabbed.size(), 3u);
  const int width = dlg->FrameWidth, height = dlg->FrameHeight;
  testhooks::Reset();
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Docks)) ADD_FAILURE() << fault;
  EXPECT_EQ(Frame().AviRunning, 1) << "the film goes on";
  EXPECT_EQ(Frame().MakeAviDlg, dlg);
  EXPECT_TRUE(Frame().IsTimerArmed(kTimerAviCapture));
  // (The film's own timer may have grabbed meanwhile.)
  const std::size_t grabbed = dlg->grabbed.size();
  for (int tick = 0; tick < 2; ++tick) {
    Frame().OnTimer(kTimerAviCapture);
    dlg->now += 100;
  }
  EXPECT_EQ(dlg->grabbed.size(), grabbed + 2) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(dlg->FrameWidth, width);
  EXPECT_EQ(dlg->FrameHeight, height);
  const FilmLayout layout = EndFilmByEscape(path);
  EXPECT_EQ(layout.chunkIds.size(), grabbed + 3) << "every frame grabbed, before the close boxes and after";
  const DecodedFilm film = DecodeFilm(path);
  ASSERT_TRUE(film.opened);
  EXPECT_EQ(film.width, width);
  EXPECT_EQ(film.height, height);
  EXPECT_EQ(Doc().GetPathName(), night);
}

// The result files' comparison opened while a film is made holds the main window (greyed) until
// it closes, as ever: its close box closes it during the film as its File > Exit does, and the
// main window's Exit then ends the film and the program. (Refused as waiting for the work, the
// film could only end at its longest length: nothing the user can reach ended it.)
TEST_F(MakeAvi, TheComparisonWindowClosesDuringTheFilmAndExitThenEndsIt) {
  const std::string path = folder_->Path() + "/held.avi";
  StartFilm(path);
  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ID_RESULT_FILE_COMPARE));
  testhooks::ProcessMessages();
  ui::Frame* utility = Frame().ResultCompareFrame;
  ASSERT_NE(utility, nullptr);
  EXPECT_FALSE(Frame().IsWindowEnabled()) << "the main window is held while the comparison is open";
  EXPECT_FALSE(menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT)) << "the held main window takes no click";
  testhooks::CloseTopLevel(testhooks::NativeWindowId(*utility));
  testhooks::ProcessMessages();
  EXPECT_TRUE(BoxTexts().empty()) << "the close box refused during the film";
  ASSERT_EQ(Frame().ResultCompareFrame, nullptr);
  EXPECT_TRUE(Frame().IsWindowEnabled());
  EXPECT_EQ(Frame().AviRunning, 1) << "the film goes on meanwhile";
  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT));
  EXPECT_EQ(Frame().AviRunning, 0) << "Exit asks the film to end";
  if (Frame().MakeAviDlg != nullptr) Frame().OnTimer(kTimerAviCapture);
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().MakeAviDlg, nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The AVI file was created."}));
  EXPECT_TRUE(ui::QuitRequested()) << "the program ends after the film";
  EXPECT_TRUE(ReadFilmLayout(path).valid);
}

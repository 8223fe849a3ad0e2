// Whatever a user did before in one run, the next recording opens as in a fresh program: each
// history is drawn at random from a table of what a user does (open a human night, an animal
// day, an EDF recording, a result file; attach, play and fail a video; float and dock the trend
// window, the workspace and the video window; make a film, its window chosen again meanwhile;
// leave a video's synchronisation open, open another over it or take it later; Screening,
// Multi-screening, the animal preset; File > Close), every action chosen through the program's
// menus, keys and buttons. Each message box runs what its own loop delivers (posted messages
// and deletions) as it shows. After each opening and each
// File > Close the run is compared with a fresh program started with the settings the run holds
// at that moment (written first), its panes floated as the run's are, that opens the same
// recording (or none): every pane and bar picture, every command state. A floating pane stays
// floating where it stood. A failing history is printed as the steps a person follows.
//
// QLM_HISTORY_SEED and QLM_HISTORY_COUNT choose the histories (CTest runs a fixed seed).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "history_fixture.h"
#include "tests/support/lists_in_force.h"

namespace {

using history::Histories;
using history::Pane;
using history::Step;
using history::kCmdAnimalOnly;
using history::kCmdWorkspaceFloat;
using history::kCmdWorkspaceDocking;

// ---- The table of actions --------------------------------------------------------------------

struct Action {
  const char* name;
  // Whether a user can take it now.
  std::function<bool(Histories&)> can;
  // Takes it; the step as the user reads it. False when the program did not let it happen.
  std::function<bool(Histories&, Step&)> run;
};

// The histories: drawn, run, and compared with fresh programs.
class RandomHistories : public Histories {
 public:
  using Histories::Frame;
  using Histories::Doc;
  using Histories::BoxTexts;

  struct Checkpoint {
    std::size_t afterStep = 0;
    std::map<std::string, std::string> settings;
    // The panes floating then, in the order they were floated, and where each stands.
    std::vector<Pane> floating;
    std::vector<ui::Rect> floatRects;
    std::map<std::string, std::string> folders;  // beside the recordings
    std::string subject;  // empty: no recording
    bool throughResult = false;
    history::Look look;
  };
  struct Float {
    bool on = false;
    ui::Rect at{};
    int order = 0;
  };

  std::vector<Action> Table();
  std::vector<std::string> RunHistory(int length, std::vector<Step>& steps, std::mt19937& rng);
  history::Look FreshLook(const Checkpoint& c);

  Float floats_[2];
  std::uint32_t historyNumber_ = 0;
  int floatCount_ = 0;
  std::map<std::string, history::Look> freshLooks_;
};

std::vector<Action> RandomHistories::Table() {
  auto open = [](const char* what, std::string RandomHistories::*file, bool throughResult) {
    return [what, file, throughResult](Histories& base, Step& step) {
      auto& t = static_cast<RandomHistories&>(base);
      const std::string& path = t.*file;
      // Unsaved results are given up first, as File > Open would ask.
      if (DocumentLoaded != 0 && ResultModifiedState == 2) {
        step.text = "File > Close (No to saving the results), then ";
        if (!t.CloseRecording()) return false;
      }
      step.text += std::string(throughResult ? "File > Result Analysis File Open... " : "File > Open... ") + what;
      step.kind = Step::Opening;
      step.subject = path;
      step.throughResult = throughResult;
      return t.OpenSubject(path, throughResult);
    };
  };
  // A command the main window's menus offer now.
  auto offered = [](std::uint32_t id) {
    return [id](Histories& t) {
      ui::CmdUI c(id);
      return t.Frame().OnCmdMsg(id, ui::CmdMode::Update, &c) && c.IsEnabled();
    };
  };
  auto loaded = [offered](std::uint32_t id) {
    return [id, offered](Histories& t) { return DocumentLoaded != 0 && offered(id)(t); };
  };
  auto floatPane = [](Pane p, bool on) {
    return [p, on](Histories& base, Step& step) {
      auto& t = static_cast<RandomHistories&>(base);
      step.text = std::string(p == Pane::Trend ? "Trend graph > View > " : "Analysis > View > ") +
                  (on ? "Float" : "Docking") + (p == Pane::Trend ? " (the hypnogram/trend window)" : " (the workspace)");
      const std::uint32_t id = p == Pane::Trend ? (on ? kCmdTrendFloat : kCmdTrendDocking)
                                                : (on ? kCmdWorkspaceFloat : kCmdWorkspaceDocking);
      if (!t.Choose(t.PaneFrame(p), id)) return false;
      Float& f = t.floats_[static_cast<int>(p)];
      f.on = on;
      f.order = ++t.floatCount_;
      if (on) f.at = t.PaneFrame(p).GetWindowRect();
      return t.PaneFrame(p).IsDocked() != on;
    };
  };
  // The recording open now is not opened again: choosing it leaves it as it is.
  auto notOpen = [](std::string RandomHistories::*file) {
    return [file](Histories& base) {
      auto& t = static_cast<RandomHistories&>(base);
      return DocumentLoaded == 0 || t.Doc().RecordInfo.path != t.*file;
    };
  };
  auto floated = [](Pane p, bool on) {
    return [p, on](Histories& base) { return static_cast<RandomHistories&>(base).floats_[static_cast<int>(p)].on != on; };
  };
  return {
      {"open a human night", notOpen(&RandomHistories::night_), open("night.fyd (a human night)", &RandomHistories::night_, false)},
      {"open another human night", notOpen(&RandomHistories::other_), open("other.fyd (a human night)", &RandomHistories::other_, false)},
      {"open an animal day", notOpen(&RandomHistories::animal_), open("animal.fyd (an animal day)", &RandomHistories::animal_, false)},
      {"open an EDF recording", notOpen(&RandomHistories::edf_), open("\"edf night.edf\" (an EDF+ night)", &RandomHistories::edf_, false)},
      // Over another recording the results would be read into that one (after a question):
      // opened with none open, or over their own recording.
      // (Read over its own recording the results leave the recording open, and with it a
      // synchronisation left open: a video no fresh program has yet; not drawn then.)
      {"open a result file",
       [offered](Histories& t) {
         return offered(ID_RESULT_FILE_OPEN)(t) && (DocumentLoaded == 0 || t.Doc().RecordInfo.path == t.animal_) &&
                t.Frame().VideoSyncDlg == nullptr;
       }, open("animal.RAF (the animal day's results)", &RandomHistories::animal_, true)},
      {"attach a video", loaded(ID_VIDEO_FILE_OPEN),
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "File > Video file Open... camera/clip.mpg, Yes, OK in the synchronisation";
         return t.OpenVideoFile(t.video_) && t.Frame().WorkspaceView()->Video.IsVideoAttached();
       }},
      {"play the video",
       [](Histories& base) {
         auto& t = static_cast<RandomHistories&>(base);
         return DocumentLoaded != 0 && t.Frame().WorkspaceView()->Video.IsVideoAttached() &&
                !t.Frame().WorkspaceView()->VideoPane.Playing;
       },
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "F1 (the video plays)";
         testhooks::PressKey(t.Frame(), ui::VK_F1, true);
         testhooks::PressKey(t.Frame(), ui::VK_F1, false);
         testhooks::ProcessMessages();
         return t.Frame().WorkspaceView()->VideoPane.Playing;
       }},
      {"fail a video", loaded(ID_VIDEO_FILE_OPEN),
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "File > Video file Open... camera/empty.mpg (an empty file), Yes, OK on the message";
         return t.OpenVideoFile(t.emptyVideo_);
       }},
      {"float the trend window", floated(Pane::Trend, true), floatPane(Pane::Trend, true)},
      {"dock the trend window", floated(Pane::Trend, false), floatPane(Pane::Trend, false)},
      {"float the workspace", floated(Pane::Workspace, true), floatPane(Pane::Workspace, true)},
      {"dock the workspace", floated(Pane::Workspace, false), floatPane(Pane::Workspace, false)},
      {"screen", loaded(ID_SCREENING),
       [](Histories& base, Step& step) {
         step.text = "Sleep > Screening... > Stage/Parameter, OK on its messages, the window closed";
         return static_cast<RandomHistories&>(base).Screen();
       }},
      {"Multi-screening", offered(ID_MULTI_SCREENING),
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "Sleep > Multi-screening..., Cancel";
         if (!t.Choose(t.Frame(), ID_MULTI_SCREENING) || t.Frame().MultiScreeningDlg == nullptr) return false;
         const bool ok = t.Frame().MultiScreeningDlg->ClickButton(ui::IDCANCEL);
         testhooks::ProcessMessages();
         return ok && t.Frame().MultiScreeningDlg == nullptr;
       }},
      // Switched on (a second choice would switch it off, which is not this step).
      {"the animal preset",
       [offered](Histories& t) { return DocumentLoaded == 0 && AnimalOnlyMode == 0 && offered(kCmdAnimalOnly)(t); },
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "Tool > Display animal setting only, OK";
         testhooks::AnswerMessageBox(ui::IDOK);
         return t.Choose(t.Frame(), kCmdAnimalOnly);
       }},
      // The video window floated from its own bar ("F"), and docked again.
      {"float the video window",
       [](Histories& base) {
         auto& t = static_cast<RandomHistories&>(base);
         return DocumentLoaded != 0 && t.Frame().WorkspaceView()->Video.IsVideoAttached() &&
                t.Frame().WorkspaceView()->VideoPane.IsWindow() && t.Frame().WorkspaceView()->VideoPane.Docked != 0;
       },
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "the Video tab, F in its bar (the video window floats)";
         return t.ClickVideoFloat() && t.Frame().WorkspaceView()->VideoPane.Docked == 0;
       }},
      {"dock the video window",
       [](Histories& base) {
         auto& t = static_cast<RandomHistories&>(base);
         return DocumentLoaded != 0 && t.Frame().WorkspaceView()->VideoPane.IsWindow() &&
                t.Frame().WorkspaceView()->VideoPane.Docked == 0;
       },
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "F in the floating video window's bar (it docks)";
         return t.ClickVideoFloat() && t.Frame().WorkspaceView()->VideoPane.Docked != 0;
       }},
      // A film of the main window, its window chosen again while it is open and while the film
      // is made (a working dialog opened a second time).
      {"make a film", loaded(ID_AVI_OUTPUT),
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         return t.MakeFilm(step);
       }},
      // The synchronisation of a video left open: over what follows, or taken later.
      {"attach a video, leaving the synchronisation open",
       [loaded](Histories& t) { return loaded(ID_VIDEO_FILE_OPEN)(t) && t.Frame().VideoSyncDlg == nullptr; },
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "File > Video file Open... camera/clip.mpg, Yes (the synchronisation left open)";
         return t.OpenVideoFile(t.video_, false) && t.Frame().VideoSyncDlg != nullptr;
       }},
      {"attach a video again over the open synchronisation",
       [loaded](Histories& t) { return loaded(ID_VIDEO_FILE_OPEN)(t) && t.Frame().VideoSyncDlg != nullptr; },
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "File > Video file Open... camera/clip.mpg again, Yes (a new synchronisation left open)";
         return t.OpenVideoFile(t.video_, false) && t.Frame().VideoSyncDlg != nullptr;
       }},
      {"OK in the synchronisation left open", [](Histories& t) { return t.Frame().VideoSyncDlg != nullptr; },
       [](Histories& base, Step& step) {
         auto& t = static_cast<RandomHistories&>(base);
         step.text = "OK in the synchronisation left open";
         if (!t.Frame().VideoSyncDlg->ClickButton(ui::IDOK)) return false;
         testhooks::ProcessMessages();
         return t.Frame().VideoSyncDlg == nullptr;
       }},
      {"close", loaded(ui::ID_FILE_NEW),
       [](Histories& base, Step& step) {
         step.text = "File > Close (No to each question)";
         step.kind = Step::Closing;
         return static_cast<RandomHistories&>(base).CloseRecording();
       }},
  };
}

// A fresh program with the checkpoint's settings and floats, opening its recording (or none).
history::Look RandomHistories::FreshLook(const Checkpoint& c) {
  std::string key = c.subject + (c.throughResult ? "|raf|" : "|");
  for (std::size_t i = 0; i < c.floating.size(); ++i)
    key += (c.floating[i] == Pane::Trend ? "T" : "W") + history::RectText(c.floatRects[i]);
  for (const auto& [name, bytes] : c.folders) key += "|" + name + ":" + bytes;
  for (const auto& [name, bytes] : c.settings) key += "|" + name + ":" + bytes;
  if (const auto it = freshLooks_.find(key); it != freshLooks_.end()) return it->second;
  testhooks::Reset();
  PutSettings(c.settings);
  PutRecordingFolders(c.folders);
  StartShown();
  // Floated, and put where the run's floats stand: a pane floated while another floated keeps
  // the size it had then.
  for (std::size_t i = 0; i < c.floating.size(); ++i) {
    const Pane p = c.floating[i];
    EXPECT_TRUE(Choose(PaneFrame(p), p == Pane::Trend ? kCmdTrendFloat : kCmdWorkspaceFloat));
    if (PaneFrame(p).GetWindowRect() != c.floatRects[i]) PaneFrame(p).MoveWindow(c.floatRects[i]);
    testhooks::ProcessMessages();
  }
  if (!c.subject.empty()) {
    EXPECT_TRUE(OpenSubject(c.subject, c.throughResult)) << testing::PrintToString(BoxTexts());
  }
  history::Look look = history::Capture(Frame());
  StopRun();
  freshLooks_[key] = look;
  return look;
}

// The pane fractions of the settings file (seven doubles at 1,280), and putting them back.
constexpr std::size_t kPaneLayoutAt = 1280, kPaneLayoutSize = 7 * sizeof(double);
std::string PaneLayoutOf(const std::map<std::string, std::string>& settings) {
  for (const auto& [name, bytes] : settings)
    if (name.size() > 4 && name.substr(name.size() - 4) == ".RSM" && bytes.size() >= kPaneLayoutAt + kPaneLayoutSize)
      return bytes.substr(kPaneLayoutAt, kPaneLayoutSize);
  return {};
}
void SetPaneLayout(std::map<std::string, std::string>& settings, const std::string& layout) {
  if (layout.size() != kPaneLayoutSize) return;
  for (auto& [name, bytes] : settings)
    if (name.size() > 4 && name.substr(name.size() - 4) == ".RSM" && bytes.size() >= kPaneLayoutAt + kPaneLayoutSize)
      bytes.replace(kPaneLayoutAt, kPaneLayoutSize, layout);
}

// Runs one history from a fresh start; the troubles found, each with where it showed.
std::vector<std::string> RandomHistories::RunHistory(int length, std::vector<Step>& steps, std::mt19937& rng) {
  const std::vector<Action> table = Table();
  std::vector<std::string> found;
  std::vector<Checkpoint> checkpoints;
  floats_[0] = floats_[1] = Float{};
  testhooks::Reset();
  PutSettings({});
  PutRecordingFolders({});
  StartShown();
  RunBoxLoops();
  // While a pane floats, the settings file holds fixed fractions for the panes to dock back
  // into, not the run's: the fresh program is given the run's, from before the first float.
  std::string layoutBeforeFloat;
  std::string subject;
  bool throughResult = false;
  for (int i = 0; i < length; ++i) {
    // Drawn among the actions the user can take at this point.
    std::vector<const Action*> allowed;
    for (const Action& a : table)
      if (a.can(*this)) allowed.push_back(&a);
    const Action& a = *allowed[std::uniform_int_distribution<std::size_t>(0, allowed.size() - 1)(rng)];
    Step step;
    // The settings the run holds before an opening: a fresh program starts with them.
    std::map<std::string, std::string> before = TakeSettings();
    const bool floatingBefore = floats_[0].on || floats_[1].on;
    const listsinforce::Before listsBefore = listsinforce::Before::Now();
    if (!a.run(*this, step)) {
      steps.push_back(step);
      found.push_back("step " + std::to_string(steps.size()) + " (" + step.text + ") did not happen: " +
                      testing::PrintToString(BoxTexts()));
      break;
    }
    steps.push_back(step);
    // Every list and view that shows results follows the step at once.
    if (ScreeningRunning == 0)
      for (const std::string& list : listsinforce::ListsBehind(Frame(), listsBefore))
        found.push_back("after step " + std::to_string(steps.size()) + " (" + step.text + "): " + list +
                        " does not show the results in force");
    if (!floatingBefore && (floats_[0].on || floats_[1].on)) layoutBeforeFloat = PaneLayoutOf(before);
    if (step.kind == Step::Other) continue;
    Checkpoint c;
    c.afterStep = steps.size();
    if (step.kind == Step::Opening) {
      subject = step.subject;
      throughResult = step.throughResult;
      // A close asked for by the step itself is part of it: the settings after it.
      c.settings = step.text.rfind("File > Close", 0) == 0 ? TakeSettings() : before;
    } else {
      subject.clear();
      c.settings = TakeSettings();
    }
    c.subject = subject;
    c.throughResult = throughResult;
    c.folders = TakeRecordingFolders();
    for (Pane p : {Pane::Trend, Pane::Workspace})
      if (floats_[static_cast<int>(p)].on) c.floating.push_back(p);
    if (c.floating.size() == 2 && floats_[0].order > floats_[1].order) std::swap(c.floating[0], c.floating[1]);
    for (Pane p : c.floating) c.floatRects.push_back(floats_[static_cast<int>(p)].at);
    if (!c.floating.empty()) SetPaneLayout(c.settings, layoutBeforeFloat);
    c.look = history::Capture(Frame());
    // The synchronisation of a video ends with its recording.
    if (Frame().VideoSyncDlg != nullptr)
      found.push_back("after step " + std::to_string(c.afterStep) + ": the synchronisation of a video is still open");
    // A floating pane stays floating, where it stood.
    for (Pane p : {Pane::Trend, Pane::Workspace}) {
      const Float& f = floats_[static_cast<int>(p)];
      if (!f.on) continue;
      ui::DockFrame& frame = PaneFrame(p);
      const char* name = p == Pane::Trend ? "the trend window" : "the workspace";
      if (frame.IsDocked() || !frame.IsWindowVisible())
        found.push_back("after step " + std::to_string(c.afterStep) + ": " + name + " floated before is no longer shown");
      else if (frame.GetWindowRect() != f.at)
        found.push_back("after step " + std::to_string(c.afterStep) + ": " + name + " stands at " +
                        history::RectText(frame.GetWindowRect()) + ", floated at " + history::RectText(f.at));
    }
    checkpoints.push_back(std::move(c));
  }
  StopRun();
  for (const Checkpoint& c : checkpoints) {
    const history::Look fresh = FreshLook(c);
    const std::string where = "after step " + std::to_string(c.afterStep) +
                              (c.subject.empty() ? " (no recording)" : " (" + std::filesystem::path(c.subject).filename().string() + ")");
    const std::string stem = "history" + std::to_string(historyNumber_) + "_step" + std::to_string(c.afterStep);
    for (const std::string& d : history::Compare(c.look, fresh, stem)) found.push_back(where + ": " + d);
  }
  return found;
}

std::uint32_t EnvNumber(const char* name, std::uint32_t otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return otherwise;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  return end != nullptr && *end == '\0' ? static_cast<std::uint32_t>(v) : otherwise;
}

TEST_F(RandomHistories, EveryOpeningAndCloseShowsWhatAFreshProgramShows) {
  const std::uint32_t seed = EnvNumber("QLM_HISTORY_SEED", 82);
  const std::uint32_t count = EnvNumber("QLM_HISTORY_COUNT", 40);
  MakeResultFile();
  if (HasFatalFailure()) return;
  std::mt19937 rng(seed);
  int failed = 0;
  for (std::uint32_t h = 0; h < count; ++h) {
    // 3 to 8 actions, each drawn as the run goes among those the user can take then.
    std::uniform_int_distribution<int> length(3, 8);
    const int n = length(rng);
    std::vector<Step> steps;
    historyNumber_ = h + 1;
    const std::vector<std::string> found = RunHistory(n, steps, rng);
    if (found.empty()) continue;
    ++failed;
    std::ostringstream s;
    s << "History " << h + 1 << " of seed " << seed << " (QLM_HISTORY_SEED=" << seed << "), from a fresh start:\n";
    for (std::size_t i = 0; i < steps.size(); ++i) s << "  " << i + 1 << ". " << steps[i].text << "\n";
    s << "shows:\n";
    for (std::size_t i = 0; i < found.size() && i < 12; ++i) s << "  - " << found[i] << "\n";
    if (found.size() > 12) s << "  - and " << found.size() - 12 << " more\n";
    ADD_FAILURE() << s.str();
  }
  EXPECT_EQ(failed, 0) << failed << " of " << count << " histories failed";
}

}  // namespace

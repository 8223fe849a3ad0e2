// A random user: a seeded run that draws each event from what the program shows at that moment
// (a command of the menus of any window shown, chosen through the real menus with the mouse; a
// control of the window in front: buttons, checks, radios, lists, fields given a value of their
// kind or a hostile one; keys from a table of everyday keys; wheel notches; drags; the close box
// of a window of its own), the file dialogs answered with the sample recordings, the sample
// video, a new film path or Cancel, and the message boxes with their keys. On a real display
// (Xvfb, with and without a window manager), where every modal loop runs as for the user: the
// events are given from a task of the event loop, so that they go on inside whatever loop runs.
//
// The run starts by opening a night whose set of films is still to be measured, with a build of
// the video library that measures slowly: the user acts while the wait window measures them (and
// whenever else the program's work pumps events). At planned times it starts the program's
// outputs that let events through (Multi-screening from its window, under the progress window;
// a film of the main window) and goes on choosing events while they run, on a slow disk that
// makes every file the work writes slow (see CMakeLists.txt). It ends as a user ends the
// program, by File > Exit, so that the program's own end runs under the sanitizers. Its summary
// says how many events were given during each such work.
//
// A run lasts until it has given its number of events (or chosen twice as many), and its plans
// come at counts of events given: the machine's speed changes how long it takes, not what it
// does or how it is judged. An end of the program, a hang (a watchdog: the event loop not turning
// for 30 s of the program's own time, the clock's time less what its thread waited for a
// processor; or a modal window that no event reaches for as long), a sanitizer report, File >
// Exit that does not end the program, or the set's range file rewritten with lengths that were
// not measured fails the run; the events are then reduced to those needed (delta debugging, each
// candidate replayed in a child run) and printed as steps a person follows. A run that gave fewer
// than half of the events it chose, or fewer than its number, or none while the program's work
// let events through, fails too: it tried too little to pass.
//
// QLM_RANDOM_USER_SEED, _EVENTS (events given a run), _LANGS (en,ja) choose the runs;
// scripts/random_user.sh runs longer ones.
#include <cxxabi.h>

#include <atomic>
#include <fcntl.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "history_fixture.h"
#include "platform/system/process.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/frame_globals.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_dlg_avi_compressor.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/video/lyr_workspace_dlg_wait.h"
#include "app/widgets/lyr_dlg_output_progress.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/frame/window_command_states.h"
#include "app/video/video_player_library_name.h"
#include "platform/system/file_io.h"
#include "platform/ui/message_state.h"
#include "platform/ui/running_work.h"
#include "random_user.h"
#include "tests/support/lists_in_force.h"
#include "tests/support/menu_commands.h"
#include "tests/support/value_kinds.h"
#include "tests/desktop_windows/x_desktop.h"

namespace {

using randomuser::Event;

constexpr std::uint32_t kCmdInitializeEnvironment = 33167;  // Tool > Initializes Environment...

std::string Env(const char* name, const std::string& otherwise = {}) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : otherwise;
}
long EnvNumber(const char* name, long otherwise) {
  const std::string v = Env(name);
  char* end = nullptr;
  const long n = v.empty() ? otherwise : std::strtol(v.c_str(), &end, 10);
  return end != nullptr && *end != '\0' ? otherwise : n;
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && d != nullptr ? d : type.name();
  std::free(d);
  return name;
}
template <class T>
std::string TypeOf(const T& object) {
  return TypeName(typeid(object));
}

// A text as the user reads it: no mnemonic marks, no shortcut after a tab.
std::string Plain(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  return out;
}

std::vector<std::string> Split(const std::string& code) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(code);
  while (std::getline(in, part, '|')) parts.push_back(part);
  return parts;
}

// ---- The program's own time ------------------------------------------------------------------

// The time the program had, in seconds from Start(): the clock's time less the time its window
// thread waited for a processor while it could have run (the kernel's count for the thread, in
// /proc/self/task/<id>/schedstat). A busy machine slows the program without adding to it; a
// program that blocks (on a read, a lock, a loop no event reaches) or spins adds to it as to the
// clock. The hang bounds count in it, so that only the program's own silence fails a run.
class ProgramClock {
 public:
  void Start() {
    path_ = "/proc/self/task/" + std::to_string(::gettid()) + "/schedstat";
    from_ = std::chrono::steady_clock::now();
    waitedBefore_ = Waited();
  }
  double Seconds() const {
    const double clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - from_).count();
    return clock - (Waited() - waitedBefore_);
  }

 private:
  // Seconds the thread waited to run, so far (0 where the kernel keeps no count).
  double Waited() const {
    char text[128] = {};
    const int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    unsigned long long ran = 0, waited = 0;
    if (n <= 0 || std::sscanf(text, "%llu %llu", &ran, &waited) != 2) return 0;
    return static_cast<double>(waited) / 1e9;
  }
  std::string path_;
  std::chrono::steady_clock::time_point from_;
  double waitedBefore_ = 0;
};

// ---- The keys a user presses every day ---------------------------------------------------------

struct Key {
  const char* name;
  std::uint32_t vk;
  bool ctrl = false;
  bool shift = false;
};
const std::vector<Key>& EverydayKeys() {
  static const std::vector<Key> keys = {
      {"Return", ui::VK_RETURN},  {"Escape", ui::VK_ESCAPE},      {"Tab", ui::VK_TAB},
      {"Shift+Tab", ui::VK_TAB, false, true}, {"Space", ui::VK_SPACE}, {"Left", ui::VK_LEFT},
      {"Right", ui::VK_RIGHT},    {"Up", ui::VK_UP},              {"Down", ui::VK_DOWN},
      {"Page Up", ui::VK_PRIOR},  {"Page Down", ui::VK_NEXT},     {"Home", ui::VK_HOME},
      {"End", ui::VK_END},        {"Delete", ui::VK_DELETE},      {"Backspace", ui::VK_BACK},
      {"F1", ui::VK_F1},          {"F2", ui::VK_F1 + 1},          {"F5", ui::VK_F1 + 4},
      {"0", '0'},                 {"1", '1'},                     {"2", '2'},
      {"3", '3'},                 {"5", '5'},                     {"W", 'W'},
      {"R", 'R'},                 {"Ctrl+O", 'O', true},          {"Ctrl+S", 'S', true},
      {"Ctrl+P", 'P', true},      {"Ctrl+C", 'C', true},          {"Ctrl+Z", 'Z', true},
  };
  return keys;
}
// The keys of a box or a dialog of the toolkit.
const std::vector<Key>& BoxKeys() {
  static const std::vector<Key> keys = {{"Return", ui::VK_RETURN}, {"Escape", ui::VK_ESCAPE}, {"Tab", ui::VK_TAB},
                                        {"Right", ui::VK_RIGHT},   {"Left", ui::VK_LEFT},     {"Space", ui::VK_SPACE}};
  return keys;
}
const Key* KeyByName(const std::string& name) {
  for (const auto* table : {&EverydayKeys(), &BoxKeys()})
    for (const Key& k : *table)
      if (name == k.name) return &k;
  return nullptr;
}

// ---- The driver --------------------------------------------------------------------------------

class RandomUserChild : public history::Histories {
 protected:
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    // The program ended by its own command: what follows its message loop (its end) runs, as
    // for the user.
    if (ui::QuitRequested()) Stop();
    sys::SetFileWritePolicy({});
    history::Histories::TearDown();
  }

  // A night beside a set of films whose lengths are still to be measured (end times -1 in its
  // range file, as a recorder may write them): opening it measures them one by one under the
  // wait window, which lets events through.
  static constexpr int kSetFilms = 40;
  void WriteUnmeasuredSet() {
    setNight_ = dir_ + "/camera night.fyd";
    ASSERT_TRUE(WriteFyd(setNight_, samples::Kind::Human, 0.1, 6));
    const std::string folder = dir_ + "/camera night";
    std::filesystem::create_directories(folder);
    SampleVideoSpec film;
    film.path = folder + "/film00.mpg";
    film.width = 320;
    film.height = 240;
    film.frames = 60;  // 2.4 s at 25 frames a second
    std::string error;
    ASSERT_TRUE(WriteSampleVideo(film, &error)) << error;
    std::vector<VideoFileRecord> records;
    for (int i = 0; i < kSetFilms; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "film%02d.mpg", i);
      if (i > 0) std::filesystem::copy_file(film.path, folder + "/" + name);
      records.push_back({2.4 * i, -1.0, std::string("camera night/") + name, {{0.0, -1.0}}});
    }
    ASSERT_TRUE(sys::WriteFileAtomic(CVPInfoExchange::RangeFilePathFor(setNight_), EncodeRangeFile(0, records)));
  }
  // The set's range file after the run holds, for each film, the length it was written with (-1:
  // still to be measured) or the one measured (2.4 s); a length the program did not measure (0)
  // is a length lost for good.
  void CheckSetLengths() {
    const auto bytes = sys::ReadWholeFile(CVPInfoExchange::RangeFilePathFor(setNight_));
    std::int16_t word = 0;
    std::vector<VideoFileRecord> records;
    int lost = 0;
    if (bytes && DecodeRangeFile(*bytes, word, records)) {
      for (const VideoFileRecord& r : records)
        if (r.endTime >= 0.0 && r.endTime - r.startTime < 1.0) ++lost;
    }
    if (bytes && lost == 0 && !records.empty()) return;
    const std::string what = !bytes ? "the range file of \"" + Relative(setNight_) + "\"'s films is gone"
                             : records.empty() ? "the range file of \"" + Relative(setNight_) + "\"'s films cannot be read"
                                               : std::to_string(lost) + " of the " + std::to_string(records.size()) +
                                                     " films of \"" + Relative(setNight_) +
                                                     "\" have a length of 0 in their range file";
    Log("LOST\t" + what);
    std::fprintf(stderr, "random user: %s\n", what.c_str());
  }

  // What the program shows now: its top-level windows, the menus of its frames, the hosts of
  // controls.
  struct Top {
    testhooks::TopLevelWindow w;
    std::string key;
    std::string title;
  };

  std::string TopKey(const testhooks::TopLevelWindow& w) {
    if (w.isMain) return "main";
    if (w.window == nullptr) return "box";
    if (auto* d = dynamic_cast<ui::Dialog*>(w.window)) return "D" + std::to_string(d->TemplateId());
    return "W" + TypeOf(*w.window);
  }
  std::string TitleOf(const testhooks::TopLevelWindow& w) {
    if (!w.title.empty()) return w.title;
    return w.window != nullptr ? TypeOf(*w.window) : std::string("message");
  }
  std::vector<Top> Tops() {
    std::vector<Top> out;
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId == 0) continue;
      out.push_back({w, TopKey(w), TitleOf(w)});
    }
    return out;
  }
  static void Walk(ui::Window* w, const std::function<void(ui::Window*)>& f) {
    f(w);
    for (ui::Window* c : w->Children())
      if (c != nullptr && c->IsWindowVisible()) Walk(c, f);
  }
  // The frames with a menu bar inside the top-level windows, and the windows of a type.
  std::vector<ui::Frame*> Frames(const std::vector<Top>& tops) {
    std::vector<ui::Frame*> out;
    for (const Top& t : tops) {
      if (t.w.window == nullptr) continue;
      Walk(t.w.window, [&](ui::Window* w) {
        auto* f = dynamic_cast<ui::Frame*>(w);
        if (f != nullptr && f->GetMenu() != nullptr && std::find(out.begin(), out.end(), f) == out.end())
          out.push_back(f);
      });
    }
    return out;
  }
  std::vector<ui::Window*> Inside(ui::Window* top) {
    std::vector<ui::Window*> out;
    if (top != nullptr) Walk(top, [&](ui::Window* w) { out.push_back(w); });
    return out;
  }
  std::string HostKey(ui::Window* w) {
    if (auto* d = dynamic_cast<ui::Dialog*>(w)) return "D" + std::to_string(d->TemplateId());
    return "B" + TypeOf(*w) + ":" + std::to_string(w->GetDlgCtrlID());
  }
  std::string FrameName(ui::Frame* f) {
    if (f == &Frame()) return "";
    ui::Window* top = f->GetTopLevel();
    if (top == &Frame()) return "in the menu bar of the " + TypeOf(*f) + " pane of the main window: ";
    std::string title = top != nullptr ? top->GetWindowText() : std::string();
    return "in the \"" + (title.empty() ? TypeOf(*f) : title) + "\" window's menu bar: ";
  }
  std::string ControlName(ui::Window* host, int id) {
    ui::Control c(host, id);
    std::string label;
    switch (c.Kind()) {
      case ui::ControlKind::Button:
      case ui::ControlKind::Check:
      case ui::ControlKind::Radio:
      case ui::ControlKind::LatchButton:
        label = Plain(c.GetText());
        break;
      default:
        if (auto* d = dynamic_cast<ui::Dialog*>(host)) label = Plain(d->FieldLabelOf(id));
    }
    if (!label.empty()) return "\"" + label + "\"";
    // A control without a label: its kind, and what it shows.
    const char* kind = "control";
    switch (c.Kind()) {
      case ui::ControlKind::Edit: kind = "field"; break;
      case ui::ControlKind::Combo: kind = "drop-down list"; break;
      case ui::ControlKind::ListBox:
      case ui::ControlKind::ReportList: kind = "list"; break;
      case ui::ControlKind::Slider: kind = "slider"; break;
      case ui::ControlKind::Tab: kind = "tabs"; break;
      case ui::ControlKind::Tree: kind = "tree"; break;
      case ui::ControlKind::DateTime: kind = "time field"; break;
      default: break;
    }
    std::string shown = c.GetText();
    if (shown.size() > 30) shown = shown.substr(0, 30) + "...";
    return std::string("the ") + kind + " " + std::to_string(id) + (shown.empty() ? "" : " showing \"" + shown + "\"");
  }
  std::string HostName(ui::Window* host) {
    if (dynamic_cast<ui::Dialog*>(host) != nullptr && !host->GetWindowText().empty())
      return "\"" + host->GetWindowText() + "\"";
    ui::Window* top = host->GetTopLevel();
    std::string title = top != nullptr ? top->GetWindowText() : std::string();
    if (top == &Frame()) return "the main window's " + TypeOf(*host);
    return "\"" + (title.empty() ? TypeOf(*host) : title) + "\"";
  }

  // ---- Drawing an event from what shows --------------------------------------------------

  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
  }
  int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  // A value for a field: of its kind (a number within the range its kind takes, a path) or a
  // hostile one.
  std::string FieldValue(ui::Window* host, int id) {
    static const std::vector<std::string> hostile = {"", "abc", "-1", "1e999", "99999999999999999999", "0", "-0.5",
                                                     "5000abc", std::string(300, '9'), "\xef\xbc\x95", " 7 "};
    auto* d = dynamic_cast<ui::Dialog*>(host);
    std::optional<ui::FieldDeclaration::Kind> kind = d != nullptr ? d->DeclaredKind(id) : std::nullopt;
    if (Chance(0.3)) return Pick(hostile);
    if (kind == ui::FieldDeclaration::Kind::Number) {
      static const auto rows = valuekinds::RowsByField();
      double low = 0, high = 100;
      bool whole = true;
      if (const auto it = rows.find({d->TemplateId(), id}); it != rows.end()) {
        low = it->second->kind->low;
        high = std::min(it->second->kind->high, 1e6);
        whole = it->second->kind->whole;
      }
      const double v = Chance(0.3) ? (Chance(0.5) ? low : high) : std::uniform_real_distribution<double>(low, high)(rng_);
      std::ostringstream s;
      if (whole) s << static_cast<long long>(v); else s << v;
      return s.str();
    }
    if (kind == ui::FieldDeclaration::Kind::Time) {
      static const std::vector<std::string> times = {"00:00:00", "23:59:59", "12:30:00", "25:61:61", "1:2"};
      return Pick(times);
    }
    const std::vector<std::string> texts = {FilmPath(), night_, video_, dir_ + "/typed name.txt", "memo",
                                            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", std::string(260, 'x'),
                                            "/no/such/folder/film.avi"};
    return Pick(texts);
  }
  std::string FilmPath() { return dir_ + "/films/film" + std::to_string(Draw(1000)) + ".avi"; }

  // ---- The slow outputs: planned steps ----------------------------------------------------------

  // A step of a plan: its code (the seed of its answers goes in front) and its text. `modal`:
  // given in the modal window the step before opened; `inWork`: given while the work runs,
  // once `after` events were given since the step before.
  struct Planned {
    std::string code, text;
    bool modal = false, inWork = false;
    std::size_t after = 0;
  };
  struct Plan {
    std::size_t due;  // events given before it
    std::vector<Planned> steps;
  };
  // The plans' places in the run, counted in events given (the program's pace, whatever the
  // machine's): from the 160th event every 900 (as long as the run gives 270 more), the animal
  // night opened and Multi-screening started from its window (under the progress window); 160
  // events later a film of the main window made with Motion-JPEG, ended by Escape 110 events
  // later (about 8, 8 and 5 s of a run on 2 cores). The events drawn meanwhile go on as ever;
  // a plan whose next window does not come is given up.
  static constexpr std::size_t kFirstPlan = 160, kPlanEvery = 900, kFilmAfter = 160, kFilmLasts = 110;
  void MakePlans() {
    const std::string main = TypeOf(Frame());
    const std::string d = "click|D";
    int film = 0;
    for (std::size_t at = kFirstPlan; at + kFilmAfter + kFilmLasts <= maxGiven_; at += kPlanEvery) {
      plans_.push_back({at,
                        {{"with|" + Relative(animal_) + "|menu|" + main + "|" + std::to_string(ui::ID_FILE_OPEN),
                          "choose File > Open... in the main window and open \"" + Relative(animal_) + "\""},
                         {"menu|" + main + "|" + std::to_string(ID_MULTI_SCREENING),
                          "choose Sleep > Multi-screening... in the main window"},
                         {d + std::to_string(IDD_MULTI_SCREENING) + "|" + std::to_string(ui::IDOK),
                          "press \"Start Screening\" in the Multi-screening window (its outputs start)"}}});
      const std::string path = "films/planned" + std::to_string(++film) + ".avi";
      plans_.push_back({at + kFilmAfter,
                        {{"menu|" + main + "|" + std::to_string(ID_AVI_OUTPUT), "choose File > AVI Output... in the main window"},
                         {"with|" + path + "|" + d + std::to_string(IDD_MAKE_AVI) + "|" + std::to_string(LyrDlgMakeAvi::kPathButton),
                          "press \"AVI file path\" in the AVI window and choose " + path},
                         {d + std::to_string(IDD_MAKE_AVI) + "|" + std::to_string(ui::IDOK), "press \"Start\" in the AVI window"},
                         {d + std::to_string(IDD_AVI_COMPRESSOR) + "|" + std::to_string(LyrDlgAviCompressor::kMotionJpeg),
                          "choose Motion-JPEG in the compressor window", true},
                         {d + std::to_string(IDD_AVI_COMPRESSOR) + "|" + std::to_string(ui::IDOK),
                          "press OK in the compressor window (the film starts)", true},
                         {"key|main|Escape", "press Escape in the main window (the film ends)", false, true, kFilmLasts}}});
    }
  }
  // The next planned step when it is due and can be given now; true without a code while the
  // user waits for the window it needs.
  bool NextPlanned(Event* e, const std::string& answers) {
    if (replaying_ || plan_ >= plans_.size()) return false;
    const Plan& plan = plans_[plan_];
    const Planned& s = plan.steps[step_];
    if (step_ == 0 ? reached_ < plan.due : reached_ < lastPlanned_ + s.after) return false;
    const std::string code = answers + "|" + s.code;
    const bool modal = testhooks::ActiveModalNativeId() != 0;
    // A step due in the work (Escape, to end the film) while a box or dialog shows: the user
    // turns to it now and then with Escape (to a context menu likewise) to get back to the
    // work, and acts on what shows otherwise.
    if (s.inWork && step_ > 0 && ui::WorkRunning() && (modal || testhooks::ShownPopupMenu()) && Chance(0.5)) {
      if (testhooks::ShownPopupMenu()) {
        e->code = answers + "|popup|-1";
        e->text = "press Escape on the context menu (to get back to the work)";
        return true;
      }
      for (const Top& t : Tops())
        if (t.w.nativeId == testhooks::ActiveModalNativeId()) {
          e->code = answers + "|key|" + t.key + "|Escape";
          e->text = "press Escape in " + (t.w.isMain ? std::string("the main window") : "\"" + t.title + "\"") +
                    " (to get back to the work)";
          return true;
        }
    }
    bool can = (s.inWork || !ui::WorkRunning()) && s.modal == modal && !testhooks::ShownPopupMenu() &&
               Give(Event{code, s.text, {}, 0}, true);
    // A menu command is chosen only where it is offered.
    if (const std::vector<std::string> p = Split(code); can && (p[1] == "with" ? p[3] == "menu" : p[1] == "menu")) {
      const auto id = static_cast<std::uint32_t>(std::strtoul(p.back().c_str(), nullptr, 10));
      ui::CmdUI state(id);
      can = !Frame().OnCmdMsg(id, ui::CmdMode::Update, &state) || state.IsEnabled();
    }
    if (!can) {
      // The user waits a moment for the window a step needs (on its way), then acts on what
      // shows; when it does not come (a box asked first and was answered otherwise, the command
      // was greyed), the rest of the plan is given up after a while.
      if (step_ > 0 && ++planWaits_ < 50) return true;
      if (step_ > 0 && planWaits_ > 300) {
        Log("P\tthe plan \"" + plan.steps[0].text + "\" given up before \"" + s.text + "\"");
        ++plan_;
        step_ = 0;
        planWaits_ = 0;
      }
      return false;
    }
    planWaits_ = 0;
    lastPlanned_ = reached_;
    e->code = code;
    e->text = s.text;
    if (++step_ == plan.steps.size()) {
      ++plan_;
      step_ = 0;
    }
    return true;
  }

  // The program's work that lets events through now, named as the user sees it ("": none).
  std::string WorkName() {
    if (!ui::WorkRunning()) return {};
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (dynamic_cast<LyrWorkspaceDlgWait*>(w.window) != nullptr) return "the films' measuring";
      if (dynamic_cast<LyrDlgOutputProgress*>(w.window) != nullptr)
        return Frame().MultiScreeningDlg != nullptr ? "Multi-screening" : "the progress window \"" + w.title + "\"";
    }
    if (Frame().MakeAviDlg != nullptr) return Frame().MakeAviDlg->IsWindowVisible() ? "the film's speed check" : "the film capture";
    if (ScreeningRunning != 0) return "Screening";
    // The box a work shows as it ends (the film's "created"), before the work is over.
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.window == nullptr) return "a box at a work's end";
    return "other work";
  }

  // The slow disk (see tests/random_user/CMakeLists.txt): each file the program creates or
  // writes into while its work lets events through costs the disk kSlowDiskRewrites rewrites of
  // a block of 64 KiB in a file of its own. The film's writing is spared: it lets no events
  // through while it writes.
  static constexpr int kSlowDiskRewrites = 40000;
  void SlowDisk(const std::string& target) {
    if (std::this_thread::get_id() != uiThread_ || finished_ || !ui::WorkRunning() ||
        (Frame().MakeAviDlg != nullptr && Frame().MakeAviDlg->m_Capturing != 0))
      return;
    static const std::string block(64 << 10, 'w');
    const auto from = std::chrono::steady_clock::now();
    const int fd = ::open((dir_ + "/slow disk.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    for (int i = 0; fd >= 0 && i < kSlowDiskRewrites; ++i)
      if (::pwrite(fd, block.data(), block.size(), 0) < 0) break;
    if (fd >= 0) ::close(fd);
    const long ms = static_cast<long>(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
    Log("K\t" + std::to_string(ms) + "\t" + Relative(target));
  }

  Event DrawEvent() {
    const std::vector<Top> tops = Tops();
    Event e;
    const std::string answers = std::to_string(rng_() % 100000);
    // The run starts with the night whose films are still to be measured, and goes on while
    // they are.
    if (!setOpened_) {
      setOpened_ = true;
      e.code = answers + "|openset";
      e.text = "choose File > Open... in the main window and open \"" + Relative(setNight_) + "\" (its films still to be measured)";
      return e;
    }
    // The program's slow outputs, started at their times, and the steps that follow each given
    // in turn as their windows show (an event without a code: no event yet).
    if (NextPlanned(&e, answers)) return e;
    // A context menu waits for a choice or Escape.
    if (const auto popup = testhooks::ShownPopupMenu()) {
      const int n = static_cast<int>(popup->size());
      const int index = n == 0 || Chance(0.2) ? -1 : Draw(n);
      e.code = answers + "|popup|" + std::to_string(index);
      e.text = index < 0 ? "press Escape on the context menu" : "choose \"" + Plain((*popup)[index]) + "\" in the context menu";
      return e;
    }
    const std::uint64_t modal = testhooks::ActiveModalNativeId();
    const Top* front = nullptr;
    bool spareCancel = false;
    for (const Top& t : tops)
      if (modal != 0 && t.w.nativeId == modal) front = &t;
    // A window that has just come up (opened, or shown again) draws the user's eye.
    for (const Top& t : tops)
      if (std::find(lastTops_.begin(), lastTops_.end(), t.w.nativeId) == lastTops_.end()) attention_ = t.w.nativeId;
    lastTops_.clear();
    for (const Top& t : tops) lastTops_.push_back(t.w.nativeId);
    if (front == nullptr && modal == 0) {
      const std::uint64_t active = testhooks::ActiveNativeWindowId();
      for (const Top& t : tops)
        if (t.w.nativeId == active) front = &t;
      if (Chance(0.5))
        for (const Top& t : tops)
          if (t.w.nativeId == attention_) front = &t;
      // The user brings another window of the program to the front now and then.
      if (front == nullptr || Chance(0.2)) front = &Pick(tops);
      // While a wait or progress window shows, the user mostly turns to the program's other
      // windows (those not disabled under it) rather than to its Cancel: the work goes on.
      auto own = [](const Top* t) {
        return t != nullptr && (dynamic_cast<LyrDlgOutputProgress*>(t->w.window) != nullptr ||
                                dynamic_cast<LyrWorkspaceDlgWait*>(t->w.window) != nullptr);
      };
      if (own(front) && Chance(0.97)) {
        std::vector<const Top*> others;
        for (const Top& t : tops)
          if (!own(&t) && t.w.window != nullptr && t.w.window->IsWindowEnabled()) others.push_back(&t);
        if (!others.empty()) front = Pick(others);
        else spareCancel = true;  // keys, the wheel, drags there, not its button
      }
    }
    if (front == nullptr) {
      // A modal window of the toolkit that is not among the top-level ones (none expected).
      e.code = answers + "|none";
      e.text = "(wait)";
      return e;
    }
    const std::string where = front->w.isMain ? "the main window" : "\"" + front->title + "\"";
    if (front->w.window == nullptr) {
      const Key& k = Chance(0.05) ? EverydayKeys()[0] : Pick(BoxKeys());
      if (Chance(0.05)) {
        e.code = answers + "|close|box";
        e.text = "close " + where + " by its close box";
      } else {
        e.code = answers + "|key|box|" + k.name;
        e.text = "press " + std::string(k.name) + " in " + where + (front->w.title.empty() ? "" : "");
      }
      return e;
    }
    // The controls of the window in front.
    struct Ctl {
      ui::Window* host;
      int id;
    };
    std::vector<Ctl> controls;
    for (ui::Window* w : spareCancel ? std::vector<ui::Window*>{} : Inside(front->w.window)) {
      auto* host = dynamic_cast<ui::ControlHost*>(w);
      if (host == nullptr) continue;
      for (int id : host->ControlIds()) {
        ui::Control c(w, id);
        if (!c.IsVisible() || !c.IsEnabled()) continue;
        const ui::ControlKind k = c.Kind();
        if (k == ui::ControlKind::Static || k == ui::ControlKind::Group || k == ui::ControlKind::Progress ||
            k == ui::ControlKind::None || k == ui::ControlKind::RichEdit)
          continue;
        controls.push_back({w, id});
      }
    }
    std::vector<ui::Frame*> frames = modal != 0 ? std::vector<ui::Frame*>{} : Frames(tops);
    // Weights: menus, controls, keys, wheel, drag, close box.
    const int wMenu = frames.empty() ? 0 : 30;
    const int wCtl = controls.empty() ? 0 : (modal != 0 ? 70 : 35);
    // The wheel and drags are for the views (the main window, floating panes), seldom for a
    // dialog.
    const bool dialog = dynamic_cast<ui::Dialog*>(front->w.window) != nullptr;
    const int wKey = 15, wWheel = dialog ? 1 : 7, wDrag = dialog ? 1 : 6, wClose = front->w.isMain ? 0 : 3;
    int r = Draw(wMenu + wCtl + wKey + wWheel + wDrag + wClose);
    if ((r -= wMenu) < 0) return MenuEvent(frames, answers);
    if ((r -= wCtl) < 0) {
      const Ctl& c = Pick(controls);
      return ControlEvent(c.host, c.id, answers);
    }
    if ((r -= wKey) < 0) {
      const Key& k = Pick(EverydayKeys());
      e.code = answers + "|key|" + front->key + "|" + k.name;
      e.text = "press " + std::string(k.name) + " in " + where;
      return e;
    }
    if (r < wWheel + wDrag) {
      std::vector<ui::Window*> targets;
      for (ui::Window* w : Inside(front->w.window)) {
        const ui::Rect rc = w->GetClientRect();
        if (rc.Width() > 4 && rc.Height() > 4 && dynamic_cast<ui::ControlHost*>(w) == nullptr) targets.push_back(w);
      }
      if (targets.empty()) targets.push_back(front->w.window);
      ui::Window* t = Pick(targets);
      const std::string type = TypeOf(*t);
      int nth = 0;
      for (ui::Window* w : Inside(front->w.window)) {
        if (w == t) break;
        if (TypeOf(*w) == type) ++nth;
      }
      const int fx = Draw(100), fy = Draw(100);
      const std::string target = front->key + "|" + type + "|" + std::to_string(nth) + "|" + std::to_string(fx) + "|" +
                                 std::to_string(fy);
      const std::string over = type + (nth > 0 ? " #" + std::to_string(nth + 1) : "") + " of " + where + " at " +
                               std::to_string(fx) + "%, " + std::to_string(fy) + "%";
      if (r < wWheel) {
        const int notches = Chance(0.5) ? 1 : -1;
        e.code = answers + "|wheel|" + target + "|" + std::to_string(notches * 120);
        e.text = std::string("turn the wheel a notch ") + (notches > 0 ? "up" : "down") + " over the " + over;
      } else {
        const int tx = Draw(100), ty = Draw(100);
        e.code = answers + "|drag|" + target + "|" + std::to_string(tx) + "|" + std::to_string(ty);
        e.text = "drag with the left button over the " + over + " to " + std::to_string(tx) + "%, " +
                 std::to_string(ty) + "%";
      }
      return e;
    }
    e.code = answers + "|close|" + front->key;
    e.text = "close " + where + " by its close box";
    return e;
  }

  Event MenuEvent(const std::vector<ui::Frame*>& frames, const std::string& answers) {
    Event e;
    // Now and then a command chosen a moment ago is chosen again (a window opened once more).
    if (!recentMenus_.empty() && Chance(0.3)) {
      const auto& [frameKey, id] = recentMenus_[recentMenus_.size() - 1 - Draw(std::min<int>(6, recentMenus_.size()))];
      for (ui::Frame* f : frames)
        if (TypeOf(*f) == frameKey)
          for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(*f))
            if (c.id == id) {
              e.code = answers + "|menu|" + frameKey + "|" + std::to_string(id);
              e.text = FrameName(f) + c.name;
              return e;
            }
    }
    // The main window's menus half the time, the others' (panes, floating windows) the rest.
    ui::Frame* f = Chance(0.5) && std::find(frames.begin(), frames.end(), &Frame()) != frames.end() ? &Frame() : Pick(frames);
    std::vector<menuwalk::MenuCommand> offered;
    for (menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(*f)) {
      // The user's own ends of the program: Exit, and Tool > Initializes Environment (which
      // removes the settings and ends the program, as it asks first).
      if (c.id == ui::ID_APP_EXIT || c.id == kCmdInitializeEnvironment) continue;
      ui::CmdUI ui(c.id);
      if (f->OnCmdMsg(c.id, ui::CmdMode::Update, &ui) && !ui.IsEnabled()) continue;
      offered.push_back(std::move(c));
    }
    if (offered.empty()) {
      e.code = answers + "|none";
      e.text = "(wait)";
      return e;
    }
    // A menu of the bar first, then an item of it, as a user reads them.
    std::vector<int> titles;
    for (const auto& c : offered)
      if (std::find(titles.begin(), titles.end(), c.path[0]) == titles.end()) titles.push_back(c.path[0]);
    // File, where recordings are opened and closed, is the menu used most.
    const int title = Chance(0.25) ? titles.front() : Pick(titles);
    std::vector<const menuwalk::MenuCommand*> items;
    for (const auto& c : offered)
      if (c.path[0] == title) items.push_back(&c);
    const menuwalk::MenuCommand& c = *Pick(items);
    e.code = answers + "|menu|" + TypeOf(*f) + "|" + std::to_string(c.id);
    e.text = FrameName(f) + c.name;
    return e;
  }

  Event ControlEvent(ui::Window* host, int id, const std::string& answers) {
    Event e;
    ui::Control c(host, id);
    const std::string at = HostKey(host) + "|" + std::to_string(id);
    const std::string name = ControlName(host, id) + " in " + HostName(host);
    switch (c.Kind()) {
      case ui::ControlKind::Check:
        e.code = answers + "|click|" + at;
        e.text = (c.GetCheck() != 0 ? "untick " : "tick ") + name;
        return e;
      case ui::ControlKind::Radio:
        e.code = answers + "|click|" + at;
        e.text = "choose " + name;
        return e;
      case ui::ControlKind::Button:
      case ui::ControlKind::LatchButton:
        e.code = answers + "|click|" + at;
        e.text = "press " + name;
        return e;
      case ui::ControlKind::Spin:
        if (Chance(0.5)) {
          e.code = answers + "|spin|" + at + "|1";
          e.text = "click the up arrow of " + name;
        } else {
          e.code = answers + "|spin|" + at + "|0";
          e.text = "click the down arrow of " + name;
        }
        return e;
      default:
        break;
    }
    if (c.TakesTyping() && !c.IsReadOnly() && Chance(0.8)) {
      const std::string value = FieldValue(host, id);
      const bool enter = Chance(0.3);
      e.code = answers + "|type|" + at + "|" + (enter ? "1" : "0") + "|" + value;
      e.text = "type \"" + (value.size() > 40 ? value.substr(0, 12) + "...(" + std::to_string(value.size()) + " characters)" : value) +
               "\" into " + name + (enter ? ", Return" : "");
      return e;
    }
    static const std::vector<Key> listKeys = {{"Down", ui::VK_DOWN}, {"Up", ui::VK_UP}, {"Page Down", ui::VK_NEXT},
                                              {"Right", ui::VK_RIGHT}, {"Left", ui::VK_LEFT}};
    const Key& k = Chance(0.3) ? listKeys[0] : Pick(listKeys);
    if (Chance(0.3)) {
      e.code = answers + "|mouse|" + at;
      e.text = "click the middle of " + name;
      return e;
    }
    e.code = answers + "|ctlkey|" + at + "|" + k.name;
    e.text = "press " + std::string(k.name) + " in " + name;
    return e;
  }

  // ---- Giving an event ------------------------------------------------------------------------

  const Top* FindTop(const std::vector<Top>& tops, const std::string& key) {
    const std::uint64_t modal = testhooks::ActiveModalNativeId();
    const Top* found = nullptr;
    for (const Top& t : tops)
      if (t.key == key && (found == nullptr || t.w.nativeId == modal)) found = &t;
    return found;
  }
  ui::Window* FindHost(const std::vector<Top>& tops, const std::string& key) {
    for (const Top& t : tops)
      for (ui::Window* w : Inside(t.w.window))
        if (dynamic_cast<ui::ControlHost*>(w) != nullptr && HostKey(w) == key) return w;
    return nullptr;
  }

  // Gives the event as the user would; false when what it names does not show now.
  // With `dry`, only whether it could be given now.
  bool Give(const Event& e, bool dry = false) {
    const std::vector<std::string> p = Split(e.code);
    if (p.size() < 2) return false;
    if (!dry) answerRng_.seed(static_cast<std::uint32_t>(std::strtoul(p[0].c_str(), nullptr, 10)));
    const std::string& what = p[1];
    const std::vector<Top> tops = Tops();
    if (what == "none") return true;
    // An event whose file dialog is answered with the file named: "with|<file>|<event>".
    if (what == "with" && p.size() > 3) {
      std::string inner = p[0];
      for (std::size_t i = 3; i < p.size(); ++i) inner += "|" + p[i];
      if (dry) return Give(Event{inner, {}, {}, 0}, true);
      forcedAnswer_ = dir_ + "/" + p[2];
      const bool given = Give(Event{inner, {}, {}, 0});
      forcedAnswer_.clear();
      return given;
    }
    if (what == "openset") {
      if (dry) return testhooks::ActiveModalNativeId() == 0;
      forcedAnswer_ = setNight_;
      const bool given = menuwalk::ClickBarCommand(Frame(), ui::ID_FILE_OPEN);
      forcedAnswer_.clear();
      return given;
    }
    if (what == "popup" && p.size() == 3) {
      if (dry) return testhooks::ShownPopupMenu().has_value();
      return testhooks::ChooseInShownPopupMenu(std::atoi(p[2].c_str()));
    }
    if (what == "menu" && p.size() == 4) {
      const std::uint32_t id = static_cast<std::uint32_t>(std::strtoul(p[3].c_str(), nullptr, 10));
      for (ui::Frame* f : Frames(tops))
        if (TypeOf(*f) == p[2]) {
          if (dry) {
            for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(*f))
              if (c.id == id) return true;
            return false;
          }
          recentMenus_.emplace_back(p[2], id);
          return menuwalk::ClickBarCommand(*f, id);
        }
      return false;
    }
    if (what == "key" && p.size() == 4) {
      const Top* t = FindTop(tops, p[2]);
      const Key* k = KeyByName(p[3]);
      if (dry) return t != nullptr && k != nullptr;
      return t != nullptr && k != nullptr && testhooks::SendKeyToTopLevel(t->w.nativeId, k->vk, k->ctrl, k->shift);
    }
    if (what == "close" && p.size() == 3) {
      const Top* t = FindTop(tops, p[2]);
      if (t == nullptr || t->w.isMain) return false;
      if (dry) return true;
      testhooks::CloseTopLevel(t->w.nativeId);
      return true;
    }
    if ((what == "wheel" && p.size() == 8) || (what == "drag" && p.size() == 9)) {
      const Top* t = FindTop(tops, p[2]);
      if (t == nullptr || t->w.window == nullptr) return false;
      const int nth = std::atoi(p[4].c_str());
      int seen = 0;
      ui::Window* target = nullptr;
      for (ui::Window* w : Inside(t->w.window))
        if (TypeOf(*w) == p[3] && seen++ == nth) target = w;
      if (target == nullptr) return false;
      if (dry) return true;
      const ui::Rect rc = target->GetClientRect();
      auto point = [&](const std::string& fx, const std::string& fy) {
        return ui::Point{rc.left + rc.Width() * std::atoi(fx.c_str()) / 100,
                         rc.top + rc.Height() * std::atoi(fy.c_str()) / 100};
      };
      if (what == "wheel") return testhooks::TurnWheel(*target, point(p[5], p[6]), std::atoi(p[7].c_str()));
      return testhooks::MouseDrag(*target, point(p[5], p[6]), point(p[7], p[8]));
    }
    if (p.size() < 4) return false;
    ui::Window* host = FindHost(tops, p[2]);
    if (host == nullptr) return false;
    const int id = std::atoi(p[3].c_str());
    ui::Control c(host, id);
    if (!c.Exists() || !c.IsVisible() || !c.IsEnabled()) return false;
    if (dry) return true;
    if (what == "click" || what == "mouse") return testhooks::ClickControlWithMouse(*host, id);
    if (what == "spin" && p.size() == 5) return testhooks::ClickSpinArrow(*host, id, p[4] == "1");
    if (what == "ctlkey" && p.size() == 5) {
      const Key* k = KeyByName(p[4]);
      return k != nullptr && testhooks::SendToolkitKeyToControl(*host, id, k->vk);
    }
    if (what == "type" && p.size() >= 5) {
      std::string value;
      for (std::size_t i = 5; i < p.size(); ++i) value += (i > 5 ? "|" : "") + p[i];
      // The old text selected and typed over, as the user does.
      c.SetFocus();
      c.SelectAll();
      if (!testhooks::TypeIntoControl(*host, id, value)) return false;
      if (p[4] == "1") testhooks::SendToolkitKeyToControl(*host, id, ui::VK_RETURN);
      return true;
    }
    return false;
  }

  // The common dialogs answered as a user answers them: a sample recording, the sample video, an
  // empty video, a new film path, a folder, a colour, or Cancel.
  ui::CommonDialogAnswer AnswerCommon(const ui::CommonDialogStart& start) {
    ui::CommonDialogAnswer a;
    a.result = ui::IDCANCEL;
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(answerRng_) < p; };
    auto pick = [&](const std::vector<std::string>& v) {
      return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(answerRng_)];
    };
    if (!forcedAnswer_.empty() && start.kind == ui::CommonDialogStart::Kind::File) {
      a.result = ui::IDOK;
      a.paths = {forcedAnswer_};
      forcedAnswer_.clear();
      Log("A\tthe file dialog answered with " + Relative(a.paths[0]));
      return a;
    }
    if (chance(0.12)) {
      Log("A\tCancel in the " + std::string(KindName(start.kind)) + " dialog");
      return a;
    }
    switch (start.kind) {
      case ui::CommonDialogStart::Kind::File: {
        const bool film = start.defaultExt == "avi" ||
                          (start.fileName.size() > 4 && start.fileName.substr(start.fileName.size() - 4) == ".avi");
        const std::string n = std::to_string(answerRng_() % 1000);
        const std::string newFilm = dir_ + "/films/film" + n + ".avi";
        const std::string newFile = dir_ + "/new/file" + n + (start.defaultExt.empty() ? "" : "." + start.defaultExt);
        a.result = ui::IDOK;
        a.paths = {film && chance(0.8) ? newFilm
                                       : pick({night_, other_, animal_, edf_, setNight_, video_, video_, emptyVideo_, newFilm, newFile})};
        Log("A\tthe file dialog answered with " + Relative(a.paths[0]));
        return a;
      }
      case ui::CommonDialogStart::Kind::Folder:
        a.result = ui::IDOK;
        a.paths = {pick({dir_, dir_ + "/new", dir_ + "/camera"})};
        Log("A\tthe folder dialog answered with " + Relative(a.paths[0]));
        return a;
      case ui::CommonDialogStart::Kind::Color:
        a.result = ui::IDOK;
        a.color = answerRng_() & 0xFFFFFF;
        Log("A\ta colour chosen");
        return a;
      case ui::CommonDialogStart::Kind::Print:
        if (chance(0.5)) {
          a.result = ui::IDOK;
          a.paths = {dir_ + "/new/print" + std::to_string(answerRng_() % 1000) + ".pdf"};
          Log("A\tprinted into " + Relative(a.paths[0]));
        } else {
          Log("A\tCancel in the print dialog");
        }
        return a;
      case ui::CommonDialogStart::Kind::Font:
        Log("A\tCancel in the font dialog");
        return a;
    }
    return a;
  }

  static const char* KindName(ui::CommonDialogStart::Kind k) {
    switch (k) {
      case ui::CommonDialogStart::Kind::File: return "file";
      case ui::CommonDialogStart::Kind::Folder: return "folder";
      case ui::CommonDialogStart::Kind::Color: return "colour";
      case ui::CommonDialogStart::Kind::Font: return "font";
      case ui::CommonDialogStart::Kind::Print: return "print";
    }
    return "common";
  }
  std::string Relative(const std::string& path) const {
    return path.rfind(dir_ + "/", 0) == 0 ? path.substr(dir_.size() + 1) : path;
  }

  // ---- The run --------------------------------------------------------------------------------

  // After an event given outside any modal window or work, every list and view that shows
  // results shows what a fresh fill from the document gives (but those whose tables a window
  // open holds edited in place: listsinforce::ListsHeldOpen); one that does not ends the run,
  // named with the event.
  void CheckLists() {
    if (!listCheck_) return;
    if (!running_.empty() || testhooks::ActiveModalNativeId() != 0 || ui::WorkPumpDepth() != 0 || ScreeningRunning != 0) {
      listCheck_.reset();
      return;
    }
    const ListCheck check = *listCheck_;
    listCheck_.reset();
    const std::vector<std::string> behind = listsinforce::ListsBehind(Frame(), check.before);
    if (behind.empty()) return;
    Log("LISTS\t" + listsinforce::Joined(behind));
    std::fprintf(stderr, "random user: after \"%s\": %s do not show the results in force\n", check.event.c_str(),
                 listsinforce::Joined(behind).c_str());
    std::fflush(nullptr);
    std::_Exit(6);
  }
  struct ListCheck {
    listsinforce::Before before;
    std::string event;
  };
  std::optional<ListCheck> listCheck_;

  void Log(const std::string& line) {
    const std::string l = line + "\n";
    if (logFd_ >= 0 && ::write(logFd_, l.data(), l.size()) < 0) std::perror("random user log");
  }

  // What the user waits for: an event being given that has not come back yet. Its window (the
  // modal one it started under, 0: none) and how many pumps of the program's work ran then.
  struct Running {
    std::uint64_t modal;
    int workPumps;
  };

  void Tick() {
    ++Watchdog().heartbeat;
    if (finished_) return;
    {
      // How long the event loop stood still since the last turn, on the clock and in the
      // program's own time (what the watchdog bounds).
      const auto turned = std::chrono::steady_clock::now();
      const double ownTurned = clock_.Seconds();
      if (turns_++ > 0) {
        longestStill_ = std::max(longestStill_, std::chrono::duration<double>(turned - lastTurn_).count());
        longestStillOwn_ = std::max(longestStillOwn_, ownTurned - lastTurnOwn_);
      }
      lastTurn_ = turned;
      lastTurnOwn_ = ownTurned;
    }
    // Each work that lets events through, as it begins.
    if (const std::string work = WorkName(); work != work_) {
      if (!work.empty()) Log("W\t" + work);
      work_ = work;
    }
    const auto now = std::chrono::steady_clock::now();
    const double own = clock_.Seconds();
    if (ending_) return EndStep(now, own);
    // The program ends itself by its own command (Tool > Initializes Environment, Yes): the
    // run ends there as the user's own end of the program.
    if (ui::QuitRequested()) {
      Log("QUIT");
      finished_ = true;
      return;
    }
    if (busy_) return;
    CheckLists();
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    // A drawn run lasts until it has given its events (or chosen twice as many: it then fails
    // for giving too few), at whatever pace the machine allows.
    if (replaying_ ? next_ >= replay_.size() : reached_ >= maxGiven_ || chosen_ >= 2 * maxGiven_) return BeginEnd(own);
    // While an event is being given, the user waits; unless it opened a modal loop (a box, a
    // dialog) or a context menu, which then takes the next events, or the program lets events
    // through while its work goes on (a wait or progress window pumps them): the user acts then
    // as any user may, on whatever shows.
    // (A modal window some running event began under is an outer loop: it takes events again
    // once the events inside it have returned.)
    if (!running_.empty() && !testhooks::ShownPopupMenu()) {
      const std::uint64_t modal = testhooks::ActiveModalNativeId();
      const bool duringWork = ui::WorkPumpDepth() > running_.back().workPumps;
      const bool outer = modal == 0 || std::find_if(running_.begin(), running_.end(), [&](const Running& r) {
                                         return r.modal == modal;
                                       }) != running_.end();
      if (outer && !duringWork) {
        // Waiting for the program is not being kept out of a window.
        lastReached_ = own;
        return;
      }
    }
    // A modal window that no event reaches: the user is shut out, as by a hang (for as long
    // in the program's own time).
    if (testhooks::ActiveModalNativeId() == 0) lastReached_ = own;
    longestUnreached_ = std::max(longestUnreached_, own - lastReached_);
    if (own - lastReached_ > hangSeconds_) {
      Log("HANG\t" + std::to_string(hangSeconds_) + " s (a modal window that no event reaches)");
      std::fprintf(stderr, "random user: no event reached the modal window in front for %d s\n", hangSeconds_);
      std::fflush(nullptr);
      std::_Exit(3);
    }
    Event e;
    if (replaying_) {
      // At the pace of the run that drew it: the program's own timers (a film being made, a
      // video playing) stand where they stood at each event.
      if (elapsed * 1000 < static_cast<double>(replay_[next_].ms)) {
        lastReached_ = own;
        return;
      }
      // What the event names may not show yet (a window on its way): the user waits for it a
      // moment, as the run that drew it found it.
      if (!Give(replay_[next_], true) && ++waited_ < kReplayWaitTicks) return;
      waited_ = 0;
      e = replay_[next_++];
    } else {
      e = DrawEvent();
      e.ms = static_cast<long>(elapsed * 1000);
      // The user waits for the window a planned step needs.
      if (e.code.empty()) return;
    }
    ++chosen_;
    busy_ = true;
    testhooks::RunLater(0, [this, e] {
      busy_ = false;
      const listsinforce::Before before = listsinforce::Before::Now();
      // A file named for the dialog an event opens is for that event alone: not for a dialog
      // that comes after another event given meanwhile (a box answered otherwise first).
      forcedAnswer_.clear();
      Log("E\t" + std::to_string(e.ms) + "\t" + e.code + "\t" + e.text);
      if (const std::string work = WorkName(); !work.empty()) Log("D\t" + work);
      running_.push_back({testhooks::ActiveModalNativeId(), ui::WorkPumpDepth()});
      // A wait is no event given.
      const bool given = e.code.find("|none") == std::string::npos && Give(e);
      if (given) {
        lastReached_ = clock_.Seconds();
        ++reached_;
      }
      // What the event left to the event loop (posted messages, windows to delete) is done
      // before the next: a person's next event comes after the program has settled.
      testhooks::ProcessMessages();
      running_.pop_back();
      if (!given) Log("S\t" + std::to_string(chosen_));
      // The lists are looked at once the event's handling has ended (the views follow what it
      // changed then), before the next event.
      if (given && running_.empty()) listCheck_ = ListCheck{before, e.text};
    });
  }

  // Every event given and the program still answering: the user ends the program as a user
  // does, by File > Exit of the main window (boxes answered, dialogs closed first), wherever its
  // loops and its work stand; the program's own end then runs, under the sanitizers.
  void BeginEnd(double own) {
    ending_ = true;
    endingSince_ = own;
    Log("X\tthe user ends the program");
  }
  void EndStep(std::chrono::steady_clock::time_point now, double own) {
    if (ui::QuitRequested()) {
      finished_ = true;
      return;
    }
    if (own - endingSince_ > kEndSeconds) {
      Log("NOEXIT\t" + std::to_string(kEndSeconds) + " s");
      std::fprintf(stderr, "random user: File > Exit did not end the program within %d s\n%s", kEndSeconds,
                   EndState().c_str());
      std::fflush(nullptr);
      std::_Exit(4);
    }
    if (busy_ || now - lastEndStep_ < std::chrono::milliseconds(100)) return;
    lastEndStep_ = now;
    busy_ = true;
    testhooks::RunLater(0, [this] {
      busy_ = false;
      ++endSteps_;
      if (testhooks::ShownPopupMenu()) {
        EndLog("Escape on the context menu");
        testhooks::ChooseInShownPopupMenu(-1);
      } else if (const std::uint64_t modal = testhooks::ActiveModalNativeId(); modal != 0) {
        // In turn: its default answer (Return; a box only), Escape, its close box. The turn is
        // each box's own (by its text; a dialog's by its window): counted over every step, it
        // could keep step with a close's questions (Exit, a box, a box) and give the same box
        // the same answer at every Exit.
        const std::vector<Top> tops = Tops();
        const bool box = std::none_of(tops.begin(), tops.end(), [&](const Top& t) {
          return t.w.nativeId == modal && t.w.window != nullptr;
        });
        const std::string answered = box ? "B\t" + lastBox_ : "W\t" + std::to_string(modal);
        switch (answersOf_[answered]++ % 3) {
          case 0:
            if (box) {
              EndLog("Return in the modal box");
              testhooks::SendKeyToTopLevel(modal, ui::VK_RETURN);
              break;
            }
            [[fallthrough]];
          case 1:
            EndLog("Escape in the modal window");
            testhooks::SendKeyToTopLevel(modal, ui::VK_ESCAPE);
            break;
          default:
            EndLog("the close box of the modal window");
            testhooks::CloseTopLevel(modal);
            break;
        }
      } else {
        // What runs in a window of its own may keep the program from ending (a screening): when
        // Exit did not end it, the user turns to the program's other windows in turn, as a person
        // would: first its close box, then its last push button (where "Stop", "Cancel" or
        // "Close" stands), then Exit again.
        const std::vector<Top> tops = Tops();
        std::vector<const Top*> others;
        for (const Top& t : tops)
          if (!t.w.isMain && t.w.window != nullptr) others.push_back(&t);
        const int turn = exitTries_++;
        const Top* other = others.empty() ? nullptr : others[static_cast<std::size_t>(turn / 3) % others.size()];
        int lastButton = 0;
        if (auto* d = other != nullptr ? dynamic_cast<ui::Dialog*>(other->w.window) : nullptr)
          for (int id : d->ControlIds())
            if (d->Item(id).Kind() == ui::ControlKind::Button && d->Item(id).IsEnabled() && d->Item(id).IsVisible())
              lastButton = id;
        if (other != nullptr && turn % 3 == 0) {
          EndLog("close \"" + other->title + "\" by its close box");
          testhooks::CloseTopLevel(other->w.nativeId);
        } else if (other != nullptr && turn % 3 == 1 && lastButton != 0) {
          EndLog("press the last button of \"" + other->title + "\"");
          testhooks::ClickControl(*other->w.window, lastButton);
        } else {
          EndLog("File > Exit in the main window");
          menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT);
        }
      }
      testhooks::ProcessMessages();
    });
  }

  // What stood in the way of the end, for the report: the user's last steps, the windows shown
  // and what the program was doing.
  std::string EndState() {
    std::ostringstream s;
    s << "the end's last steps (" << endSteps_ << " in all):\n";
    for (const std::string& step : endLog_) s << "  " << step << "\n";
    s << "windows shown:";
    for (const Top& t : Tops()) s << " \"" << t.title << "\"" << (t.w.isMain ? " (main)" : "") << (t.w.window ? "" : " (box)");
    CMainFrame& f = Frame();
    s << "\nmodal window " << testhooks::ActiveModalNativeId() << ", work \"" << WorkName() << "\", work pumps "
      << ui::WorkPumpDepth() << ", recording " << DocumentLoaded << ", screening " << ScreeningRunning
      << ", Multi-screening window " << (f.MultiScreeningDlg != nullptr) << ", film window " << (f.MakeAviDlg != nullptr)
      << " capturing " << f.AviRunning << ", windows holding the recording " << f.DialogsHoldRecording()
      << ", results changed " << ResultModifiedState << "\n";
    return s.str();
  }
  void EndLog(const std::string& step) {
    Log("X\t" + step);
    if (endLog_.size() == 24) endLog_.pop_front();
    endLog_.push_back(step + (lastBox_.empty() ? "" : " (last box: \"" + lastBox_ + "\")"));
  }

  // The watchdog's state lives as long as the program: it outlives the run's fixture.
  struct WatchdogState {
    std::atomic<std::uint64_t> heartbeat{0};
    std::atomic<bool> on{false};
    std::atomic<int> logFd{-1};
  };
  static WatchdogState& Watchdog() {
    static WatchdogState* state = new WatchdogState;
    return *state;
  }

  std::mt19937 rng_;
  std::mt19937 answerRng_;
  std::vector<std::pair<std::string, std::uint32_t>> recentMenus_;
  bool busy_ = false, finished_ = false, replaying_ = false, ending_ = false;
  std::vector<Event> replay_;
  std::vector<Running> running_;
  std::vector<std::uint64_t> lastTops_;  // the top-level windows shown at the last draw
  std::uint64_t attention_ = 0;           // the one that came up last
  static constexpr int kReplayWaitTicks = 100;
  static constexpr int kEndSeconds = 60;
  int waited_ = 0;  // the modal window each event being given started under
  std::size_t next_ = 0;
  std::size_t chosen_ = 0;   // events chosen (started)
  std::size_t reached_ = 0;  // events given (what they named showed and took them)
  std::size_t maxGiven_ = 0;
  int hangSeconds_ = 30;
  int endSteps_ = 0, exitTries_ = 0;
  std::string lastBox_;                  // the text of the last box shown
  std::map<std::string, int> answersOf_;  // at the end: answers given to each box or dialog
  std::deque<std::string> endLog_;        // the end's last steps
  ProgramClock clock_;
  double lastReached_ = 0, endingSince_ = 0, longestUnreached_ = 0;  // the program's own seconds
  double lastTurnOwn_ = 0, longestStill_ = 0, longestStillOwn_ = 0;
  std::size_t turns_ = 0;
  std::chrono::steady_clock::time_point started_, lastEndStep_, lastTurn_;
  int logFd_ = -1;
  std::string setNight_;   // the recording whose set of films is still to be measured
  std::string forcedAnswer_;  // the file the next file dialog is answered with
  bool setOpened_ = false;
  std::vector<Plan> plans_;
  std::size_t plan_ = 0, step_ = 0;  // the next planned step
  int planWaits_ = 0;
  std::size_t lastPlanned_ = 0;  // events given when the last planned step was
  std::string work_;  // the work that lets events through now
  std::thread::id uiThread_;
};

TEST_F(RandomUserChild, Run) {
  const std::string log = Env("QLM_RANDOM_USER_LOG");
  if (log.empty()) GTEST_SKIP() << "run by RandomUser.* as a child run";
  logFd_ = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  ASSERT_GE(logFd_, 0);
  if (Env("QLM_RANDOM_USER_LANG") == "ja") {
    setenv("LANG", "ja_JP.UTF-8", 1);
    sys::FollowEnvironmentLocale();
  }
  std::filesystem::create_directories(dir_ + "/films");
  std::filesystem::create_directories(dir_ + "/new");
  // The desktop, where Multi-screening puts its results when the folder chosen cannot take them,
  // lies in the run's folder too.
  std::filesystem::create_directories(dir_ + "/desktop");
  setenv("XDG_DESKTOP_DIR", (dir_ + "/desktop").c_str(), 1);
  // The video library that measures slowly, and a night whose set of films is still to be
  // measured: opening it is work that lets events through for a few seconds.
  std::filesystem::copy_file(Env("QLM_BIN_DIR", ".") + "/slow_measure/" + kVideoPlayerLibraryName,
                             dir_ + "/" + kVideoPlayerLibraryName, std::filesystem::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(WriteUnmeasuredSet());
  // Nothing outside the program is started or opened (help pages, the user's programs).
  sys::SetProgramStarter([](const std::string&, const std::vector<std::string>&) { return 0; });
  sys::SetDocumentOpener([](const std::string&) { return sys::kShellOk; });
  rng_.seed(static_cast<std::uint32_t>(EnvNumber("QLM_RANDOM_USER_SEED", 1)));
  maxGiven_ = static_cast<std::size_t>(std::max(1L, EnvNumber("QLM_RANDOM_USER_EVENTS", 500)));
  hangSeconds_ = static_cast<int>(EnvNumber("QLM_RANDOM_USER_HANG_SECONDS", 30));
  if (const std::string replay = Env("QLM_RANDOM_USER_REPLAY"); !replay.empty()) {
    replaying_ = true;
    randomuser::Outcome o;
    bool hang = false;
    std::string unused;
    randomuser::ReadLog(replay, o, &hang, &unused);
    replay_ = o.events;
  }
  testhooks::ChooseCommonDialogAnswers([this](const ui::CommonDialogStart& s) { return AnswerCommon(s); });
  uiThread_ = std::this_thread::get_id();
  sys::SetFileWritePolicy([this](const std::string& target, bool) {
    SlowDisk(target);
    return 0;
  });
  ASSERT_TRUE(Start());
  listsinforce::CountStageGraphItems(Frame());
  // Each box the program shows is logged with the event it came from: one that tells of a
  // fault where there was none is a finding too, read from the steps.
  testhooks::WatchMessageBoxes([this](const std::string& text) {
    std::string line = text;
    for (char& c : line)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    lastBox_ = line;
    Log("B\t" + line);
  });
  Frame().ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();

  // The watchdog: the event loop turning (in whatever loop runs) moves the heartbeat. It stops
  // watching once the program has ended and its end runs.
  WatchdogState& watch = Watchdog();
  watch.logFd = logFd_;
  watch.on = true;
  // Its bound counts in the program's own time (see ProgramClock).
  clock_.Start();
  std::thread([&watch, hangSeconds = hangSeconds_, clock = clock_] {
    std::uint64_t last = watch.heartbeat;
    double still = clock.Seconds();
    std::mutex m;
    std::condition_variable cv;
    while (watch.on) {
      std::unique_lock<std::mutex> lock(m);
      cv.wait_for(lock, std::chrono::milliseconds(500));
      const std::uint64_t now = watch.heartbeat;
      const double own = clock.Seconds();
      if (now != last) {
        last = now;
        still = own;
      } else if (watch.on && own - still > hangSeconds) {
        const std::string line = "HANG\t" + std::to_string(hangSeconds) + " s\n";
        if (::write(watch.logFd, line.data(), line.size()) < 0) std::perror("random user log");
        std::fprintf(stderr, "random user: the program did not answer for %d s\n", hangSeconds);
        std::fflush(nullptr);
        std::_Exit(3);
      }
    }
  }).detach();

  // The user starts once the main window shows.
  const std::uint64_t mainId = testhooks::NativeWindowId(Frame());
  testhooks::WaitUntil([mainId] {
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.isMain && w.mapped && (mainId == 0 || w.nativeId == mainId)) return true;
    return false;
  }, 120000);
  started_ = std::chrono::steady_clock::now();
  lastReached_ = clock_.Seconds();
  MakePlans();
  testhooks::SetRepeatingTask(10, [this] { Tick(); });
  testhooks::WaitUntil([] { return ui::QuitRequested(); }, 24 * 3600 * 1000);
  if (!ending_) Log("QUIT");
  finished_ = true;
  watch.on = false;
  // How near the hang bounds the run came: the longest the event loop stood still (on the
  // clock, in the program's own time) and a modal window went without an event.
  Log("G\t" + std::to_string(static_cast<long>(longestStill_ * 1000)) + "\t" +
      std::to_string(static_cast<long>(longestStillOwn_ * 1000)) + "\t" +
      std::to_string(static_cast<long>(longestUnreached_ * 1000)));
  CheckSetLengths();
  Log("END");
  std::fflush(nullptr);
  // The program's own end (the fixture's) follows, under the sanitizers.
}

// ---- The parent: the runs, and the reduction of a failing one ------------------------------------

std::string SelfPath() {
  std::error_code ec;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  // Rebuilt while it runs: the new program at the same place.
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.substr(path.size() - deleted.size()) == deleted)
    path.resize(path.size() - deleted.size());
  return path;
}

std::string Describe(const std::vector<Event>& events) {
  std::ostringstream s;
  for (std::size_t i = 0; i < events.size(); ++i) s << "  " << i + 1 << ". " << events[i].text << events[i].told << "\n";
  return s.str();
}

// The longest a run may take, as a last bound past the run's own hang checks (which count in
// the program's own time): a run of 500 events takes 20-30 s on 2 cores and 40-60 s with twice as
// many busy processes beside it as cores.
constexpr int kRunLimitSeconds = 900;

TEST(RandomUser, NoSequenceOfEventsEndsTheProgram) {
  if (!Env("QLM_RANDOM_USER_LOG").empty()) GTEST_SKIP();
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by tests/desktop_windows/under_window_manager.sh";
  const long seed = EnvNumber("QLM_RANDOM_USER_SEED", 1);
  const long events = std::max(1L, EnvNumber("QLM_RANDOM_USER_EVENTS", 500));
  const double reduceSeconds = static_cast<double>(EnvNumber("QLM_RANDOM_USER_REDUCE_SECONDS", 300));
  const std::string langs = Env("QLM_RANDOM_USER_LANGS", "en,ja");
  const long attempts = std::max(1L, EnvNumber("QLM_RANDOM_USER_ATTEMPTS", 2));
  const bool wm = xdesk::WindowManagerRuns();
  std::string work = Env("QLM_RANDOM_USER_OUT");
  if (work.empty()) work = std::filesystem::temp_directory_path().string() + "/qlm-random-user-" + std::to_string(::getpid());
  std::filesystem::create_directories(work);
  const std::string self = SelfPath();
  const int limit = kRunLimitSeconds;

  std::istringstream langList(langs);
  for (std::string lang; std::getline(langList, lang, ',');) {
    SCOPED_TRACE(lang);
    const std::string setting = "seed " + std::to_string(seed) + ", " + (lang == "ja" ? "Japanese" : "English") + ", " +
                                (wm ? "under a window manager" : "without a window manager");
    const std::vector<std::string> env = {"QLM_RANDOM_USER_SEED=" + std::to_string(seed),
                                          "QLM_RANDOM_USER_EVENTS=" + std::to_string(events), "QLM_RANDOM_USER_LANG=" + lang};
    // A run logged before (its events file) is replayed in place of a drawn one, and reduced
    // when it ends so.
    std::vector<std::string> first = env;
    if (const std::string again = Env("QLM_RANDOM_USER_REDUCE"); !again.empty())
      first.push_back("QLM_RANDOM_USER_REPLAY=" + again);
    const randomuser::Outcome run = randomuser::RunChild(self, first, work, limit);
    const std::size_t given = run.events.size() - std::min(run.notGiven, run.events.size());
    // Each work that let events through, with the events given during it (works during which
    // none was given are left out).
    std::string works;
    for (const auto& [name, count] : run.works)
      if (count > 0) works += (works.empty() ? "" : ", ") + name + " " + std::to_string(count);
    std::printf("random user (%s): %zu events chosen, %zu given, %zu not given; %zu given during the program's "
                "work (%s; %zu writes of the slow disk, %.1f s); in %.0f s (the event loop still at most %.1f s, "
                "%.1f s of the program's own time; a modal window without an event at most %.1f s of it); %s\n",
                setting.c_str(), run.events.size(), given, run.events.size() - given, run.duringWork,
                works.empty() ? "none" : works.c_str(), run.slowWrites, static_cast<double>(run.slowWriteMs) / 1000.0,
                run.seconds, run.stillClock, run.stillOwn, run.unreachedOwn,
                run.failed ? run.kind.c_str()
                           : run.quit ? "no end, no hang, no report (the program ended by its own command, as asked)"
                                      : "no end, no hang, no report; ended by File > Exit");
    std::fflush(stdout);
    // A run that gave few of its events tried little: it passes nothing. (A replay of a logged
    // run gives what it can.)
    const bool drawn = Env("QLM_RANDOM_USER_REDUCE").empty();
    if (!run.failed && drawn && (given * 2 < run.events.size() || (!run.quit && given < static_cast<std::size_t>(events)))) {
      ADD_FAILURE() << "The random user (" << setting << ") gave " << given << " of the " << run.events.size()
                    << " events it chose: at least half of them, and " << events << " in all, must be given. Its log: "
                    << work;
      continue;
    }
    // Nor one that never acted while the program's slow work let events through.
    if (!run.failed && drawn && run.duringWork == 0 && !run.quit) {
      ADD_FAILURE() << "The random user (" << setting << ") gave no event while the program's work let events "
                    << "through (the films' measuring, the outputs it starts). Its log: " << work;
      continue;
    }
    if (!run.failed) continue;

    // The events up to the end, reduced to those a replay needs to end so again.
    int replays = 0;
    auto fails = [&](const std::vector<Event>& subset) {
      const std::string file = work + "/candidate.events";
      // At the run's pace from the first event kept: the time of the events left out before
      // it is not waited for.
      std::vector<Event> paced = subset;
      const long base = paced.empty() ? 0 : paced.front().ms;
      for (Event& e : paced) e.ms -= base;
      randomuser::WriteEvents(file, paced);
      std::vector<std::string> e = env;
      e.push_back("QLM_RANDOM_USER_REPLAY=" + file);
      // An end that hangs on the window system's timing (which window is active when a box
      // shows) may not come every time: a candidate is given a few tries.
      for (long i = 0; i < attempts; ++i) {
        const randomuser::Outcome o = randomuser::RunChild(self, e, work, limit);
        if (o.failed && o.kind == run.kind) return true;
      }
      return false;
    };
    std::vector<Event> reduced = run.events;
    bool minimal = false;
    bool shown = fails(reduced);
    ++replays;
    if (shown) reduced = randomuser::Reduce(reduced, fails, reduceSeconds, &minimal, &replays);
    // The steps as the confirming replay read them.
    bool confirmed = false;
    if (shown) {
      const std::string file = work + "/reduced.events";
      std::vector<Event> paced = reduced;
      const long base = paced.empty() ? 0 : paced.front().ms;
      for (Event& e : paced) e.ms -= base;
      randomuser::WriteEvents(file, paced);
      std::vector<std::string> e = env;
      e.push_back("QLM_RANDOM_USER_REPLAY=" + file);
      const randomuser::Outcome o = randomuser::RunChild(self, e, work, limit);
      confirmed = o.failed && o.kind == run.kind;
      if (confirmed && !o.events.empty()) reduced = o.events;
    }
    std::ostringstream s;
    s << "The random user (" << setting << ") met a fault after " << run.events.size() << " events ("
      << static_cast<int>(run.seconds) << " s): " << run.kind << "\n"
      << run.detail << "\n";
    if (!shown) {
      s << attempts << " replays of its " << run.events.size() << " events did not end so again; the events were:\n"
        << Describe(run.events);
    } else {
      s << "Reduced in " << replays << " replays to " << reduced.size() << " events"
        << (minimal ? " (each needed: the end does not come without it)" : " (the reduction ran out of time: not every event may be needed)")
        << (confirmed ? ", confirmed by a replay" : ", NOT shown again by the last replay") << ".\n"
        << "From a fresh start of the program beside night.fyd, other.fyd, animal.fyd, \"edf night.edf\" and camera/clip.mpg:\n"
        << Describe(reduced) << "  then the user's end of the program: File > Exit in the main window (a modal window "
        << "in front first answered with Return, Escape or its close box; when Exit does not end it, the program's "
        << "other windows closed by their close boxes)\n"
        << "Replay: QLM_RANDOM_USER_REPLAY=" << work << "/reduced.events (with "
        << "QLM_RANDOM_USER_LANG=" << lang << ")\n";
    }
    std::fputs(s.str().c_str(), stdout);
    std::fflush(stdout);
    ADD_FAILURE() << s.str();
  }
}

}  // namespace

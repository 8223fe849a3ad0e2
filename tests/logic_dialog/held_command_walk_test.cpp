// Every command the program builds, run beside each window that holds data: the commands of the
// main frame's, the workspace's and the trend's menus, tool bars and keys, the page's right-click
// menu and the menu a drag opens, and a keypad stage key; each one enabled while the window is
// open is run once (its dialogs answered with OK, its file dialogs with a path), then the
// window's Cancel. No command may change what the window puts back at its Cancel (a command
// that ends the window first, as its Cancel would, may); what they did to the rest of the
// document stays after it; the settings file written meanwhile holds the window's opening
// copies, and a result saved before the Cancel is the one saved after it. The night has its
// respiration and arousal roles set, and the setup is previewed before its walk.
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "tests/logic_dialog/held_night.h"
#include "tests/support/marks_of_two_types.h"
#include "tests/support/menu_commands.h"
#include "tests/support/work_command_walk.h"
#include "platform/ui/held_data.h"
#include "platform/system/program_folder.h"

namespace heldnight {

constexpr std::uint32_t kCmdMarkType = 33152;

// Commands that leave the program, start another program or switch the edition: not walked.
bool LeavesTheProgram(std::uint32_t id) {
  static const std::set<std::uint32_t> leaving = {33153, 33126, 33165, 33170, 33167, 33123, 33171};
  return workwalk::EndsRecordingOrProgram(id) || leaving.count(id) != 0;
}

// The data a holding window puts back at its Cancel, by name: the settings file's blocks, the
// range and the recognition tables.
using Held = std::map<std::string, std::vector<std::uint8_t>>;

struct Block {
  const char* name;
  std::size_t offset;
  std::size_t size;
};
constexpr Block kStageType{"stage type", 11056, 608}, kFftBands{"FFT bands", 12176, 288},
    kSleepDisturbance{"sleep disturbance", 12464, 696}, kWaveForm{"wave form", 13160, 784},
    kConditionSets{"condition sets", 13944, 3520}, kOption{"option block", 17464, 24},
    kMarkTypes{"mark types", 25784, 524};

class HeldCommandWalk : public HeldNight {
 protected:
  struct Holder {
    const char* name;
    std::function<ui::Dialog*()> open;
    std::vector<Block> blocks;
    bool range = false;
    bool tables = false;
  };

  Held HeldOf(const Holder& h, const std::vector<std::uint8_t>& image) {
    Held held;
    for (const Block& b : h.blocks)
      held[b.name] = std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(b.offset),
                                               image.begin() + static_cast<std::ptrdiff_t>(b.offset + b.size));
    if (h.range) {
      std::vector<std::uint8_t>& range = held["range"];
      const auto put = [&range](std::int64_t v) {
        for (int i = 0; i < 8; ++i) range.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
      };
      for (const LyrChInfo& ch : Doc().ChInfo) put(static_cast<std::int64_t>(ch.startOffset));
      put(Doc().RecordSeconds);
    }
    if (h.tables) {
      SleepDstrbTables& t = Doc().RecognitionTables;
      held["respiratory events"] = t.RespRcgnz();
      held["limb movements"] = t.LMRight();
      held["snore"] = t.Snore();
      held["arousals"] = t.ArousalRecognize();
    }
    return held;
  }
  Held HeldNow(const Holder& h) { return HeldOf(h, ResumeFile::BuildImage(Doc().Params, Doc().ChInfo)); }
  static std::string Differences(const Held& before, const Held& after) {
    std::string out;
    for (const auto& [name, bytes] : before)
      if (after.at(name) != bytes) out += (out.empty() ? "" : ", ") + name;
    return out;
  }

  std::vector<ui::Frame*> Frames() {
    std::vector<ui::Frame*> frames{&Frame()};
    if (LyrWorkspaceDummyView* ws = Frame().WorkspaceView())
      if (ws->Frame() != nullptr) frames.push_back(ws->Frame());
    if (LyrTrendDummyView* trend = Frame().TrendView())
      if (trend->Frame() != nullptr) frames.push_back(trend->Frame());
    return frames;
  }

  // Every dialog taken with OK, every file dialog given a path in the test's folder (a file to
  // read: the result saved before the walk).
  // (`insist`: OK is clicked again while the dialog stays, as after a first OK that only asked
  // for the output's path.)
  void AnswerEverythingWithOk(const std::string& result, bool insist = false) {
    testhooks::ScriptEveryDialog([insist](ui::Dialog& d) {
      if (insist) {
        Write(d);
      } else {
        d.ClickButton(ui::IDOK);
      }
    });
    testhooks::ChooseCommonDialogAnswers([this, result](const ui::CommonDialogStart& start) {
      ++commonDialogs_;
      ui::CommonDialogAnswer answer;
      answer.result = ui::IDOK;
      const std::string out = folder_->Path() + "/walk_" + std::to_string(++written_);
      switch (start.kind) {
        case ui::CommonDialogStart::Kind::File:
          answer.paths = {start.saving ? out + "." + (start.defaultExt.empty() ? "txt" : start.defaultExt) : result};
          break;
        case ui::CommonDialogStart::Kind::Folder: answer.paths = {folder_->Path()}; break;
        case ui::CommonDialogStart::Kind::Print: answer.paths = {out + ".pdf"}; break;
        default: break;
      }
      return answer;
    });
  }

  // The dialog and the dialogs inside it (its pages, its panels).
  static std::vector<ui::Dialog*> DialogAndPages(ui::Dialog& d) {
    std::vector<ui::Dialog*> out{&d};
    for (ui::Window* w : d.Children())
      if (auto* page = dynamic_cast<ui::Dialog*>(w)) out.push_back(page);
    return out;
  }
  // What a user chooses before a dialog can write: the first entry of a list or drop-down with
  // nothing chosen (the channels or stages to output, a channel), clicked where the list shows.
  static void ChooseTheFirstOfEmptyChoices(ui::Dialog& d) {
    for (ui::Dialog* page : DialogAndPages(d)) {
      for (const int id : page->ControlIds()) {
        ui::Control c = page->Item(id);
        if (!c.IsEnabled() || !c.IsVisible() || c.GetCount() == 0) continue;
        const auto chosen = [page, id](std::uint16_t code) {
          page->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), code), 0);
        };
        switch (c.Kind()) {
          case ui::ControlKind::ListBox:
          case ui::ControlKind::ReportList:
            if (!c.GetSelectedIndexes().empty() || testhooks::ClickListRow(*page, id, 0)) break;
            // (A dialog answered without showing: the row selected, and told, as the click would.)
            c.SetSelected(0, true);
            if (c.Kind() == ui::ControlKind::ListBox) {
              chosen(ui::LBN_SELCHANGE);
            } else {
              ui::NotifyHeader click{id, ui::NM_CLICK};
              page->SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&click));
            }
            break;
          case ui::ControlKind::Combo:
            if (c.GetCurSel() < 0) {
              c.SetCurSel(0);
              chosen(ui::CBN_SELCHANGE);
            }
            break;
          default: break;
        }
      }
    }
  }
  // The files a dialog offers to write besides its own (a result file beside the output) asked
  // for too: its check boxes that say "file output".
  static void AskForEveryFile(ui::Dialog& d) {
    for (const int id : d.ControlIds()) {
      ui::Control c = d.Item(id);
      if (c.Kind() != ui::ControlKind::Check || !c.IsEnabled() || !c.IsVisible() || c.GetCheck() != 0) continue;
      std::string text = c.GetText();
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      if (text.find("file output") != std::string::npos) d.ClickButton(id);
    }
  }
  // One more check box checked, as a user told to choose an output would: the first of the
  // first of the dialog and the dialogs inside it that has none checked. False when none is left.
  static bool CheckOneMoreBox(ui::Dialog& d) {
    for (ui::Dialog* page : DialogAndPages(d)) {
      std::vector<int> boxes;
      for (const int id : page->ControlIds())
        if (page->Item(id).Kind() == ui::ControlKind::Check && page->Item(id).IsEnabled() && page->Item(id).IsVisible())
          boxes.push_back(id);
      if (boxes.empty() || std::any_of(boxes.begin(), boxes.end(), [page](int id) { return page->Item(id).GetCheck() != 0; }))
        continue;
      if (page->ClickButton(boxes.front())) return true;
    }
    return false;
  }

  // Makes a dialog write as its user would: the first entry of an empty choice taken; its
  // default button pressed (as Enter would), then OK, each again while the dialog stays (a
  // first press may only have asked for the output's path); a run a press started (an output
  // made epoch by epoch on a timer) taken to its end. A dialog that stays (no output chosen)
  // has one more check box checked and is pressed again, a few times; a dialog that stays then
  // has its own button that writes (its "Output"), pressed the same way.
  static void Write(ui::Dialog& d) {
    const auto standing = [&d] { return !d.IsEnded() && d.IsWindow(); };
    const auto press = [&d, &standing](int id) {
      for (int i = 0; i < 3 && standing() && d.Item(id).Exists() && d.Item(id).IsEnabled(); ++i) {
        const std::vector<std::uint32_t> before = d.ArmedTimers();
        d.ClickButton(id);
        bool ran = false;
        for (int ticks = 0; ticks < 100000 && standing(); ++ticks) {
          bool fired = false;
          for (const std::uint32_t timer : d.ArmedTimers())
            if (std::find(before.begin(), before.end(), timer) == before.end()) fired = testhooks::FireTimer(d, timer) || fired;
          if (!fired) break;
          ran = true;
        }
        if (ran) return;
      }
    };
    const auto pressDefaultAndOk = [&d, &press] {
      for (const int id : d.ControlIds())
        if (id != ui::IDOK && id != ui::IDCANCEL && d.Item(id).Kind() == ui::ControlKind::Button && d.Item(id).IsDefaultButton()) {
          press(id);
          break;
        }
      press(ui::IDOK);
    };
    ChooseTheFirstOfEmptyChoices(d);
    AskForEveryFile(d);
    pressDefaultAndOk();
    for (int round = 0; round < 3 && standing() && CheckOneMoreBox(d); ++round) pressDefaultAndOk();
    for (const int id : d.ControlIds()) {
      if (!standing()) return;
      if (d.Item(id).Kind() != ui::ControlKind::Button) continue;
      std::string text = d.Item(id).GetText();
      std::erase(text, '&');
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (text.find("output") != std::string::npos) press(id);
    }
  }

  // Runs `act`, closes what it left open beside the holder, and says what it changed of what
  // the holder keeps.
  void Check(const Holder& h, ui::Dialog*& holder, const std::string& where, const std::function<void()>& act) {
    const Held before = HeldNow(h);
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    act();
    testhooks::ProcessMessages();
    workwalk::detail::CloseOpenedSince(shown);
    // A command may end the window first, as its Cancel would: the walk goes on beside a new one.
    if (!StillOpen(holder)) {
      holder = Open(h);
      return;
    }
    if (const std::string what = Differences(before, HeldNow(h)); !what.empty())
      faults_.push_back(std::string(h.name) + ": " + where + ": changed " + what);
  }
  // Opens the window, keeping what it opened on.
  ui::Dialog* Open(const Holder& h) {
    openedOn_ = HeldNow(h);
    return h.open();
  }
  bool StillOpen(const ui::Dialog* holder) {
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows(), hidden = testhooks::HiddenWindows();
    return std::find(shown.begin(), shown.end(), holder) != shown.end() ||
           std::find(hidden.begin(), hidden.end(), holder) != hidden.end();
  }

  void Walk(const Holder& h, const std::string& result) {
    SCOPED_TRACE(h.name);
    testhooks::Reset();
    ui::Dialog* holder = Open(h);
    ASSERT_NE(holder, nullptr) << testing::PrintToString(BoxTexts());
    AnswerEverythingWithOk(result);
    for (ui::Frame* frame : Frames()) {
      std::set<std::uint32_t> done;
      for (const menuwalk::FrameCommand& c : menuwalk::FrameCommandsOf(*frame)) {
        if (LeavesTheProgram(c.id) || !done.insert(c.id).second) continue;
        if (!ui::QueryCommandState(*frame, c.id).IsEnabled()) continue;
        Check(h, holder, frame->GetWindowText() + ": " + c.name, [frame, &c] {
          frame->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(c.id), 1), 0);
        });
      }
    }
    // The page's right-click menu and the menu a drag opens: each item offered, chosen once.
    const ui::Rect client = Page().GetClientRect();
    const ui::Point middle{client.Width() / 2, client.Height() / 2};
    const auto offered = [](const std::function<void()>& open) {
      const std::size_t menus = testhooks::PopupMenuChoices().size();
      open();
      return testhooks::PopupMenuChoices().size() != menus ? testhooks::LastPopupMenuCommands()
                                                           : std::vector<std::uint32_t>{};
    };
    for (const std::uint32_t id : offered([this, middle] { testhooks::RightClick(Page(), middle); })) {
      if (LeavesTheProgram(id)) continue;
      Check(h, holder, "the page's right-click menu: " + std::to_string(id), [this, id, middle] {
        testhooks::AnswerPopupMenu(id);
        testhooks::RightClick(Page(), middle);
      });
    }
    for (const std::uint32_t id : offered([this] { DragOnPage(kAirflow, 0); })) {
      Check(h, holder, "the drag's menu: " + std::to_string(id), [this, id] { DragOnPage(kAirflow, id); });
    }
    Check(h, holder, "keypad 1", [this] { testhooks::PressKey(Page(), ui::VK_NUMPAD0 + 1); });

    // What the walk did to the rest stays after the Cancel; what the window holds is back.
    const std::vector<std::uint8_t> walked = ResumeFile::BuildImage(Doc().Params, Doc().ChInfo);
    const std::vector<std::vector<std::uint8_t>> stages = Stages();
    // A result saved now holds what is in force: the same as one saved after the Cancel (the
    // setup refuses the save while its tables are the Preview's).
    const std::string beside = folder_->Path() + "/beside.raf", after = folder_->Path() + "/after.raf";
    const int epochs = Doc().EpochTables.EpochCount();
    const bool saved = Frame().WriteResultAnalysisFile(*night, beside, 0, epochs - 1, Doc().ResultMemos) == 1;
    EXPECT_EQ(saved, Frame().SleepDisturbanceParentDlg == nullptr) << testing::PrintToString(BoxTexts());
    ASSERT_TRUE(holder->ClickButton(ui::IDCANCEL));
    testhooks::ProcessMessages();
    testhooks::Reset();
    if (saved) {
      ASSERT_EQ(Frame().WriteResultAnalysisFile(*night, after, 0, epochs - 1, Doc().ResultMemos), 1);
      EXPECT_TRUE(sys::ReadWholeFile(beside) == sys::ReadWholeFile(after)) << "a result saved beside the window differs";
    }
    EXPECT_EQ(Differences(openedOn_, HeldNow(h)), "") << "Cancel did not put back what it opened on";
    EXPECT_TRUE(Stages() == stages) << "the Cancel took back stages scored beside the window";
    const std::vector<std::uint8_t> now = ResumeFile::BuildImage(Doc().Params, Doc().ChInfo);
    Holder everything{"", {}, {kStageType, kFftBands, kSleepDisturbance, kWaveForm, kConditionSets, kOption, kMarkTypes}};
    Held rest = HeldOf(everything, walked), restNow = HeldOf(everything, now);
    for (const Block& b : h.blocks) {
      rest.erase(b.name);
      restNow.erase(b.name);
    }
    EXPECT_EQ(Differences(rest, restNow), "") << "the Cancel took back settings changed beside the window";
    // The settings file written beside the window holds what is in force now.
    if (const std::optional<std::string> file = sys::ReadWholeFile(ResumeFile::Path()); file && file->size() == now.size()) {
      EXPECT_EQ(Differences(HeldOf(h, std::vector<std::uint8_t>(file->begin(), file->end())), HeldOf(h, now)), "")
          << "the settings file holds the window's unconfirmed edits";
    }
  }

  std::vector<std::vector<std::uint8_t>> Stages() {
    std::vector<std::vector<std::uint8_t>> out(1);
    for (int e = 0; e < Doc().EpochTables.EpochCount(); ++e)
      out[0].push_back(static_cast<std::uint8_t>(Doc().EpochTables.GetStage(0, e, 0)));
    return out;
  }

  int written_ = 0;
  int commonDialogs_ = 0;
  Held openedOn_;
  std::vector<std::string> faults_;
};

TEST_F(HeldCommandWalk, NoCommandChangesWhatAnOpenWindowPutsBackAtItsCancel) {
  MarksOfTwoTypes(Doc());
  const std::string result = folder_->Path() + "/before.raf";
  ASSERT_EQ(Frame().WriteResultAnalysisFile(*night, result, 0, Doc().EpochTables.EpochCount() - 1, Doc().ResultMemos), 1);
  LyrWorkspaceFrame* workspace = Frame().WorkspaceView()->Frame();
  const Holder holders[] = {
      {"Logic window", [this]() -> ui::Dialog* { return &OpenLogicWithAConditionMoved(); },
       {kStageType, kFftBands, kWaveForm, kConditionSets, kOption}},
      {"wave-form recognition window",
       [this]() -> ui::Dialog* {
         ui::ExecuteCommand(Frame(), kCmdWaveFormRecognition);
         return Frame().WaveFormRecognitionDlg;
       },
       {kWaveForm}},
      {"sleep-disturbance setup, previewed",
       [this]() -> ui::Dialog* {
         LyrRawDlgSleepDisturbanceParent& setup = OpenSetup();
         Preview(setup);
         return &setup;
       },
       {kSleepDisturbance}, false, true},
      {"Analysis Range window",
       [this]() -> ui::Dialog* {
         // (Results scored by the walk so far are not saved first.)
         if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
         ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE);
         return Frame().AnalysisRangeDlg;
       },
       {kSleepDisturbance}, true, true},
      {"mark type window",
       [workspace]() -> ui::Dialog* {
         ui::ExecuteCommand(*workspace, kCmdMarkType);
         return workspace->MarkTypeDlg();
       },
       {kMarkTypes}},
  };
  for (const Holder& h : holders) {
    ASSERT_NO_FATAL_FAILURE(Walk(h, result));
  }
  EXPECT_TRUE(faults_.empty()) << testing::PrintToString(faults_);
}

// Every command that writes a file of data, found by running every command of the three frames
// and the page's right-click menu once with no window open (a command whose run leaves a file in
// the test's folder, pictures of the screen aside; its dialogs answered as a user who wants the
// output would, see Write), then run beside each holding window with something edited inside
// it: it is refused before any dialog of its own opens, with the word naming the window, and
// writes nothing; or the files it writes are those it writes after the window's Cancel (times
// of day aside).
class HeldWriterWalk : public HeldCommandWalk {
 protected:
  struct Writer {
    ui::Frame* frame;  // null: the page's right-click menu
    std::uint32_t id;
    std::string name;
  };

  // The files the program may write into (the test's folder, the recording's, the program's and
  // the user's data folders), with their times and sizes; the settings file aside.
  using FileStates = std::map<std::string, std::pair<std::filesystem::file_time_type, std::uintmax_t>>;
  FileStates Files() {
    FileStates files;
    const std::string settings = std::filesystem::weakly_canonical(ResumeFile::Path()).string();
    // Beside the recording (a folder other programs write into too): the files named after it.
    const std::filesystem::path recording(*night);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(recording.parent_path(), ec))
      if (e.is_regular_file() && e.path().filename().string().rfind(recording.stem().string(), 0) == 0)
        files[e.path().string()] = {e.last_write_time(), e.file_size()};
    for (const std::string& root : {folder_->Path(), sys::ProgramFolder(), sys::UserDataFolder()}) {
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string path = std::filesystem::weakly_canonical(it->path()).string();
        if (path == settings) continue;
        files[path] = {it->last_write_time(), it->file_size()};
      }
    }
    return files;
  }
  static bool Picture(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".bmp" || ext == ".avi" || ext == ".pdf" || ext == ".png";
  }
  // Runs the writer; the files it wrote (name and contents, in the order written), what it
  // opened closed.
  std::vector<std::pair<std::string, std::string>> Run(const Writer& w) {
    // The page as the user sees it: its current epoch's values are worked out as it is drawn.
    testhooks::RenderWindow(Page());
    testhooks::ProcessMessages();
    const FileStates before = Files();
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    if (w.frame != nullptr) {
      w.frame->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(w.id), 1), 0);
    } else {
      const ui::Rect client = Page().GetClientRect();
      testhooks::AnswerPopupMenu(w.id);
      testhooks::RightClick(Page(), ui::Point{client.Width() / 2, client.Height() / 2});
    }
    testhooks::ProcessMessages();
    // A window of its own the command opened (the Human report) is made to write too.
    for (ui::Window* w : testhooks::VisibleWindows())
      if (std::find(shown.begin(), shown.end(), w) == shown.end())
        if (auto* d = dynamic_cast<ui::Dialog*>(w); d != nullptr && !d->IsModal()) Write(*d);
    testhooks::ProcessMessages();
    workwalk::detail::CloseOpenedSince(shown);
    testhooks::ProcessMessages();
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> made;
    for (const auto& [f, state] : Files()) {
      const auto was = before.find(f);
      if ((was == before.end() || was->second != state) && !Picture(f)) made.push_back({state.first, f});
    }
    std::sort(made.begin(), made.end());
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [time, f] : made) files.push_back({f, sys::ReadWholeFile(f).value_or("")});
    return files;
  }
  // A file's text with the times of day and dates taken out, and the names the walk gave its
  // files (a result file names the raw data file written beside it).
  static std::string WithoutTimes(const std::string& bytes) {
    static const std::regex times(R"(\d{1,4}[/:.-]\d{1,2}[/:.-]\d{1,4})"), names(R"(walk_\d+)");
    return std::regex_replace(std::regex_replace(bytes, times, "#"), names, "walk");
  }

  std::vector<Writer> FindWriters() {
    std::vector<Writer> writers;
    for (ui::Frame* frame : Frames()) {
      std::set<std::uint32_t> done;
      for (const menuwalk::FrameCommand& c : menuwalk::FrameCommandsOf(*frame)) {
        // (Multi-screening reads settings of its own, not the document's.)
        if (LeavesTheProgram(c.id) || c.id == ID_MULTI_SCREENING || !done.insert(c.id).second) continue;
        if (!ui::QueryCommandState(*frame, c.id).IsEnabled()) continue;
        const Writer w{frame, c.id, frame->GetWindowText() + ": " + c.name};
        testhooks::Reset();
        AnswerEverythingWithOk(before_, true);
        if (!Run(w).empty()) writers.push_back(w);
      }
    }
    const ui::Rect client = Page().GetClientRect();
    const std::size_t menus = testhooks::PopupMenuChoices().size();
    testhooks::RightClick(Page(), ui::Point{client.Width() / 2, client.Height() / 2});
    const std::vector<std::uint32_t> offered =
        testhooks::PopupMenuChoices().size() != menus ? testhooks::LastPopupMenuCommands() : std::vector<std::uint32_t>{};
    for (const std::uint32_t id : offered) {
      if (LeavesTheProgram(id)) continue;
      const Writer w{nullptr, id, "the page's right-click menu: " + std::to_string(id)};
      if (!Run(w).empty()) writers.push_back(w);
    }
    return writers;
  }

  void WalkWriters(const Holder& h, const std::vector<Writer>& writers) {
    SCOPED_TRACE(h.name);
    for (const Writer& w : writers) {
      testhooks::Reset();
      AnswerEverythingWithOk(before_, true);
      ui::Dialog* holder = Open(h);
      ASSERT_NE(holder, nullptr) << testing::PrintToString(BoxTexts());
      testhooks::Reset();
      AnswerEverythingWithOk(before_, true);
      const std::size_t dialogs = testhooks::ShownDialogs().size();
      commonDialogs_ = 0;
      const bool held = ui::WindowHoldingDataOf(w.id) != nullptr;
      const bool offered = w.frame == nullptr || ui::QueryCommandState(*w.frame, w.id).IsEnabled();
      const std::vector<std::pair<std::string, std::string>> beside = Run(w);
      const bool opened = testhooks::ShownDialogs().size() != dialogs || commonDialogs_ != 0;
      // A command may end the window first, as its Cancel would: it then writes what is in force.
      if (!StillOpen(holder)) continue;
      const bool told = ToldAbout(*holder);
      ASSERT_TRUE(holder->ClickButton(ui::IDCANCEL));
      testhooks::ProcessMessages();
      // The Screening window the Logic window was opened from goes too.
      if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
      testhooks::ProcessMessages();
      testhooks::Reset();
      AnswerEverythingWithOk(before_, true);
      const std::vector<std::pair<std::string, std::string>> after = Run(w);
      if (beside.empty()) {
        if (opened) faults_.push_back(std::string(h.name) + ": " + w.name + ": opened a dialog, then wrote nothing");
        if (held && !told) faults_.push_back(std::string(h.name) + ": " + w.name + ": refused without a word naming it");
        // Offered, yet it wrote nothing and said nothing, though it writes once the window is gone.
        if (!held && offered && !after.empty())
          faults_.push_back(std::string(h.name) + ": " + w.name + ": offered, and wrote nothing without a word");
        continue;
      }
      if (after.size() != beside.size()) {
        faults_.push_back(std::string(h.name) + ": " + w.name + ": " + std::to_string(beside.size()) +
                          " files beside the window, " + std::to_string(after.size()) + " after its Cancel");
        continue;
      }
      for (std::size_t i = 0; i < beside.size(); ++i) {
        const std::string a = WithoutTimes(beside[i].second), b = WithoutTimes(after[i].second);
        if (a == b) continue;
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        faults_.push_back(std::string(h.name) + ": " + w.name + ": " + beside[i].first +
                          " differs from the one written after the Cancel from byte " + std::to_string(at) + " of " +
                          std::to_string(a.size()));
      }
    }
  }

  std::string before_;
};

TEST_F(HeldWriterWalk, EveryWriterBesideAHoldingWindowWritesWhatIsInForceOrIsRefusedFirst) {
  MarksOfTwoTypes(Doc());
  before_ = folder_->Path() + "/before.raf";
  ASSERT_EQ(Frame().WriteResultAnalysisFile(*night, before_, 0, Doc().EpochTables.EpochCount() - 1, Doc().ResultMemos), 1);
  ASSERT_NO_FATAL_FAILURE(ScreenTheNight());
  // A mark of each type, for the mark outputs to write.
  ASSERT_GT(Doc().Marks.FlagLength(), 6000);
  Doc().Marks.SetPoints(0, 1200, 1500, 1);
  Doc().Marks.SetPoints(1, 4800, 5400, 1);
  Doc().Marks.SetMarksPresent(1);
  // The night asleep throughout, as the stage keyed on its first page (the screening finds the
  // generated night mostly awake): the reports' indices per hour of sleep then count the events
  // a Preview remakes.
  const std::uint8_t keyed = Doc().EpochTables.GetStage(0, 0, 0);
  ASSERT_NE(keyed, 0);
  for (int e = 0; e < Doc().EpochTables.EpochCount(); ++e) Doc().EpochTables.SetStage(e, keyed);
  testhooks::Reset();
  AnswerEverythingWithOk(before_, true);
  const std::vector<Writer> writers = FindWriters();
  std::vector<std::string> names;
  for (const Writer& w : writers) names.push_back(w.name);
  // (At least the result save, the raw data output, its text and parameter outputs, the
  // workspace's two spectrum, stage-graph, vigilance and two mark outputs, the Human and animal
  // reports and the trend window's hypnogram and ECG-RR outputs.)
  ASSERT_GE(writers.size(), 14u) << testing::PrintToString(names);
  std::printf("writers walked beside each holding window: %s\n", testing::PrintToString(names).c_str());
  LyrWorkspaceFrame* workspace = Frame().WorkspaceView()->Frame();
  const Holder holders[] = {
      {"Logic window from the menu", [this]() -> ui::Dialog* { return &OpenLogicWithAConditionMoved(); }, {}},
      {"wave-form recognition window, previewed",
       [this]() -> ui::Dialog* { return OpenWaveFormPreviewedWithALevelChanged(); }, {}},
      {"sleep-disturbance setup, a level changed",
       [this]() -> ui::Dialog* { return &OpenSetupWithALevelChanged(false); }, {}},
      {"sleep-disturbance setup, a level changed and previewed",
       [this]() -> ui::Dialog* { return &OpenSetupWithALevelChanged(true); }, {}},
      {"mark type window, a name changed and previewed",
       [workspace]() -> ui::Dialog* {
         ui::ExecuteCommand(*workspace, kCmdMarkType);
         LyrWorkspaceDlgMarkType* dlg = workspace->MarkTypeDlg();
         if (dlg != nullptr) {
           dlg->SetDlgItemText(LyrWorkspaceDlgMarkType::kName, "AlphaRenamed");
           EXPECT_TRUE(dlg->ClickButton(LyrWorkspaceDlgMarkType::kPreview));
         }
         return dlg;
       },
       {}},
      // (Last: the range window makes the tables anew over the whole recording, and the condition
      // chosen in the Screening window gives up the night's results; the spectrum per stage and
      // the animal report write only for a night scored whole.)
      {"Analysis Range window",
       [this]() -> ui::Dialog* {
         if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
         ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE);
         return Frame().AnalysisRangeDlg;
       },
       {}},
      {"Analysis Range window hidden for its pick",
       [this]() -> ui::Dialog* {
         if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
         ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE);
         LyrDlgAnalysisRange* dlg = Frame().AnalysisRangeDlg;
         if (dlg != nullptr) {
           EXPECT_TRUE(dlg->ClickButton(IDC_AR_START_CURSOR));
         }
         return dlg;
       },
       {}},
      {"Logic window from the Screening window",
       [this]() -> ui::Dialog* {
         LyrRawDlgDiscussin& dlg = OpenLogicWithAConditionMoved(true);
         return Frame().LogicDlg != nullptr ? &dlg : nullptr;
       },
       {}},
  };
  for (const Holder& h : holders) {
    ASSERT_NO_FATAL_FAILURE(WalkWriters(h, writers));
  }
  EXPECT_TRUE(faults_.empty()) << testing::PrintToString(faults_);
}

}  // namespace heldnight

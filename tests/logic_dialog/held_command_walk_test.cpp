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

#include "app/document/data_leaving.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/scoring/learning_sample_file.h"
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
#include "platform/ui/common_dialogs.h"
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

  // A button pressed as a user who wants its output would: again while the dialog stays (a first
  // press may only have asked for the output's path), a run it started on a timer taken to its end.
  static void Press(ui::Dialog& d, int id) {
    const auto standing = [&d] { return !d.IsEnded() && d.IsWindow(); };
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
  }
  // Makes a dialog write as its user would: the first entry of an empty choice taken; its
  // default button pressed (as Enter would), then OK, each as Press does (an output made epoch
  // by epoch on a timer taken to its end). A dialog that stays (no output chosen)
  // has one more check box checked and is pressed again, a few times; a dialog that stays then
  // has its own button that writes (its "Output"), pressed the same way.
  static void Write(ui::Dialog& d) {
    const auto standing = [&d] { return !d.IsEnded() && d.IsWindow(); };
    const auto pressDefaultAndOk = [&d] {
      for (const int id : d.ControlIds())
        if (id != ui::IDOK && id != ui::IDCANCEL && d.Item(id).Kind() == ui::ControlKind::Button && d.Item(id).IsDefaultButton()) {
          Press(d, id);
          break;
        }
      Press(d, ui::IDOK);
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
      if (text.find("output") != std::string::npos) Press(d, id);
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
// the test's folder or text on the clipboard, pictures of the screen aside; its dialogs answered
// as a user who wants the output would, see Write), then run beside each holding window with
// something edited inside it: it is refused before any dialog of its own opens, with the word
// naming the window, and writes nothing; or the files it writes (and the clipboard) are those it
// writes after the window's Cancel (times of day aside).
// The windows of their own those runs leave open (not modal, holding no data) are walked too,
// opened before each holding window and after it: every destination and button of theirs that
// sends data out, found by pressing each button after each destination with no window holding
// anything, is pressed beside the holding window and again after its Cancel.
// And in learning mode, where a result saved writes a learning-sample file beside it, the
// writers whose output learning mode changes are walked beside each holding window again.
class HeldWriterWalk : public HeldCommandWalk {
 protected:
  struct Writer {
    ui::Frame* frame;  // null: the page's right-click menu
    std::uint32_t id;
    std::string name;
    std::string kinds;  // what its run with no window open wrote (see Kinds)
  };
  // A control of a window of its own: in the dialog (page 0) or in the page inside it numbered
  // `page` (see DialogAndPages); id 0: none.
  struct Control {
    int page = 0;
    int id = 0;
    std::string text;
  };
  // A destination (a radio button, none where the window offers none) and the button pressed
  // after it, which sends data out; what it wrote with no window open.
  struct OwnOutput {
    Control destination;
    Control button;
    std::string kinds;
  };
  // A window of its own, the command that opens it, and its outputs.
  struct OwnWindow {
    Writer opener;
    std::string title;
    std::vector<OwnOutput> outputs;
  };
  using Written = std::vector<std::pair<std::string, std::string>>;
  // What a press wrote, whether it opened a dialog, and whether the user was told about the
  // holding window.
  struct Pressed {
    Written written;
    bool opened = false;
    bool told = false;
  };

  static constexpr const char* kClipboardSentinel = "(the walk's own text, put on the clipboard before each run)";
  static constexpr const char* kClipboard = "the clipboard";

  // The files the program may write into (the test's folder, the recording's, the program's and
  // the user's data folders, the folder learning samples go to), with their times and sizes; the
  // settings file aside.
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
    std::set<std::string> roots;
    for (const std::string& root :
         {folder_->Path(), sys::ProgramFolder(), sys::UserDataFolder(),
          std::filesystem::path(LearningSamplePath(Doc().AutoStaging.ModelFolder(), "walk")).parent_path().string()})
      roots.insert(std::filesystem::weakly_canonical(root, ec).string());
    for (const std::string& root : roots) {
      // (A folder inside another is listed with it.)
      if (std::any_of(roots.begin(), roots.end(), [&root](const std::string& other) {
            return other != root && root.rfind(other + "/", 0) == 0;
          }))
        continue;
      std::error_code walking;
      for (auto it = std::filesystem::recursive_directory_iterator(root, walking);
           !walking && it != std::filesystem::recursive_directory_iterator(); it.increment(walking)) {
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
  // The clipboard made ready to show whether a run puts text on it.
  static void MarkClipboard() { ui::SetClipboardText(kClipboardSentinel); }
  // The files written since `before` (name and contents, in the order written), and the
  // clipboard's text when a run changed it (a picture put there has no text: aside, as pictures
  // of the screen are).
  Written WrittenSince(const FileStates& before) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> made;
    for (const auto& [f, state] : Files()) {
      const auto was = before.find(f);
      if ((was == before.end() || was->second != state) && !Picture(f)) made.push_back({state.first, f});
    }
    std::sort(made.begin(), made.end());
    Written files;
    for (const auto& [time, f] : made) files.push_back({f, sys::ReadWholeFile(f).value_or("")});
    if (const std::string text = ui::GetClipboardText(); text != kClipboardSentinel && !text.empty())
      files.push_back({kClipboard, text});
    return files;
  }
  // What was written, by kind: the files' extensions and the clipboard.
  static std::string Kinds(const Written& written) {
    std::set<std::string> kinds;
    for (const auto& [name, bytes] : written) {
      std::string kind = name == kClipboard ? name : std::filesystem::path(name).extension().string();
      std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      kinds.insert(kind);
    }
    std::string out;
    for (const std::string& k : kinds) out += (out.empty() ? "" : " ") + k;
    return out;
  }

  // Starts the writer's command.
  void Issue(const Writer& w) {
    if (w.frame != nullptr) {
      w.frame->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(w.id), 1), 0);
    } else {
      const ui::Rect client = Page().GetClientRect();
      testhooks::AnswerPopupMenu(w.id);
      testhooks::RightClick(Page(), ui::Point{client.Width() / 2, client.Height() / 2});
    }
    testhooks::ProcessMessages();
  }
  // The page as the user sees it: its current epoch's values are worked out as it is drawn.
  void ShowThePage() {
    testhooks::RenderWindow(Page());
    testhooks::ProcessMessages();
  }
  static bool Shows(const std::vector<ui::Window*>& shown, const ui::Window* w) {
    return std::find(shown.begin(), shown.end(), w) != shown.end();
  }
  // The windows shown now, and the holding window, which a refusal may bring back from hiding
  // (it is no window a run opened, to be closed after it).
  static std::vector<ui::Window*> ShownBeside(ui::Window* holder) {
    std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    if (holder != nullptr) shown.push_back(holder);
    return shown;
  }
  // Runs the writer (beside `holder`, when given); what it wrote, what it opened closed. A window
  // of its own the command opened (the Human report) is made to write too (and noted, while
  // windows are looked for).
  Written Run(const Writer& w, ui::Window* holder = nullptr) {
    ShowThePage();
    const FileStates before = Files();
    MarkClipboard();
    const std::vector<ui::Window*> shown = ShownBeside(holder);
    Issue(w);
    for (ui::Window* opened : testhooks::VisibleWindows())
      if (!Shows(shown, opened))
        if (auto* d = dynamic_cast<ui::Dialog*>(opened); d != nullptr && !d->IsModal()) {
          if (ownWindows_ != nullptr) Note(w, *d);
          Write(*d);
        }
    testhooks::ProcessMessages();
    workwalk::detail::CloseOpenedSince(shown);
    testhooks::ProcessMessages();
    return WrittenSince(before);
  }
  // A window of its own, unless it holds data (it is then walked as a holding window).
  void Note(const Writer& opener, ui::Dialog& d) {
    if (ui::WindowHoldingOutput(kHeldAll) == &d) return;
    const std::string title = d.GetWindowText();
    for (const OwnWindow& own : *ownWindows_)
      if (own.title == title) return;
    ownWindows_->push_back(OwnWindow{opener, title, {}});
  }

  // A file's text with the times of day and dates taken out, and the names the walk gave its
  // files (a result file names the raw data file written beside it).
  static std::string WithoutTimes(const std::string& bytes) {
    static const std::regex times(R"(\d{1,4}[/:.-]\d{1,2}[/:.-]\d{1,4})"), names(R"(walk_\d+)");
    return std::regex_replace(std::regex_replace(bytes, times, "#"), names, "walk");
  }

  std::vector<Writer> FindWriters(std::vector<OwnWindow>& ownWindows) {
    ownWindows_ = &ownWindows;
    std::vector<Writer> writers;
    for (ui::Frame* frame : Frames()) {
      std::set<std::uint32_t> done;
      for (const menuwalk::FrameCommand& c : menuwalk::FrameCommandsOf(*frame)) {
        // (Multi-screening reads settings of its own, not the document's.)
        if (LeavesTheProgram(c.id) || c.id == ID_MULTI_SCREENING || !done.insert(c.id).second) continue;
        if (!ui::QueryCommandState(*frame, c.id).IsEnabled()) continue;
        Writer w{frame, c.id, frame->GetWindowText() + ": " + c.name, {}};
        testhooks::Reset();
        AnswerEverythingWithOk(before_, true);
        w.kinds = Kinds(Run(w));
        if (!w.kinds.empty()) writers.push_back(w);
      }
    }
    const ui::Rect client = Page().GetClientRect();
    const std::size_t menus = testhooks::PopupMenuChoices().size();
    testhooks::RightClick(Page(), ui::Point{client.Width() / 2, client.Height() / 2});
    const std::vector<std::uint32_t> offered =
        testhooks::PopupMenuChoices().size() != menus ? testhooks::LastPopupMenuCommands() : std::vector<std::uint32_t>{};
    for (const std::uint32_t id : offered) {
      if (LeavesTheProgram(id)) continue;
      Writer w{nullptr, id, "the page's right-click menu: " + std::to_string(id), {}};
      w.kinds = Kinds(Run(w));
      if (!w.kinds.empty()) writers.push_back(w);
    }
    ownWindows_ = nullptr;
    return writers;
  }

  // One output judged: what it wrote beside the holding window against what it wrote after the
  // window's Cancel. `held`: writing nothing beside the window is its refusal, which names the
  // window; `offered`: it was offered there.
  void Judge(const std::string& where, const Written& besideInOrder, const Written& afterInOrder, bool opened, bool held,
             bool told, bool offered) {
    // Each file paired with the one of the same name, the walk's numbers and times taken out (files
    // written in one run may bear the same time).
    const auto byName = [](Written written) {
      std::stable_sort(written.begin(), written.end(), [](const auto& a, const auto& b) {
        return WithoutTimes(std::filesystem::path(a.first).filename().string()) <
               WithoutTimes(std::filesystem::path(b.first).filename().string());
      });
      return written;
    };
    const Written beside = byName(besideInOrder), after = byName(afterInOrder);
    if (beside.empty()) {
      if (opened) faults_.push_back(where + ": opened a dialog, then wrote nothing");
      if (held && !told) faults_.push_back(where + ": refused without a word naming it");
      // Offered, yet it wrote nothing and said nothing, though it writes once the window is gone.
      if (!held && offered && !after.empty()) faults_.push_back(where + ": offered, and wrote nothing without a word");
      return;
    }
    if (after.size() != beside.size()) {
      faults_.push_back(where + ": wrote " + Kinds(beside) + " (" + std::to_string(beside.size()) +
                        ") beside the window, " + Kinds(after) + " (" + std::to_string(after.size()) + ") after its Cancel");
      return;
    }
    for (std::size_t i = 0; i < beside.size(); ++i) {
      const std::string a = WithoutTimes(beside[i].second), b = WithoutTimes(after[i].second);
      if (a == b) continue;
      std::size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      faults_.push_back(where + ": " + beside[i].first + " differs from the one written after the Cancel from byte " +
                        std::to_string(at) + " of " + std::to_string(a.size()));
    }
  }
  // The holding window's Cancel, and the Screening window the Logic window was opened from.
  void CancelHolder(ui::Dialog& holder) {
    ASSERT_TRUE(holder.ClickButton(ui::IDCANCEL));
    testhooks::ProcessMessages();
    if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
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
      const Written beside = Run(w, holder);
      const bool opened = testhooks::ShownDialogs().size() != dialogs || commonDialogs_ != 0;
      // A command may end the window first, as its Cancel would: it then writes what is in force.
      if (!StillOpen(holder)) continue;
      const bool told = ToldAbout(*holder);
      ASSERT_NO_FATAL_FAILURE(CancelHolder(*holder));
      testhooks::Reset();
      AnswerEverythingWithOk(before_, true);
      const Written after = Run(w);
      Judge(std::string(h.name) + ": " + w.name, beside, after, opened, held, told, offered);
    }
  }

  // --- Windows of their own ----------------------------------------------------------------
  // Opens the window by its command: null when it did not open.
  ui::Dialog* OpenOwn(const OwnWindow& own) {
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    Issue(own.opener);
    for (ui::Window* w : testhooks::VisibleWindows())
      if (auto* d = dynamic_cast<ui::Dialog*>(w); d != nullptr && !Shows(shown, w) && !d->IsModal() && d->GetWindowText() == own.title)
        return d;
    return nullptr;
  }
  // Closes it by its close box, and what it left open since `shown`.
  void CloseOwn(ui::Dialog* w, const std::vector<ui::Window*>& shown) {
    if (StillOpen(w)) testhooks::CloseByTitleBar(*w);
    testhooks::ProcessMessages();
    workwalk::detail::CloseOpenedSince(shown);
  }
  static ui::Dialog* PageOf(ui::Dialog& d, int page) {
    const std::vector<ui::Dialog*> pages = DialogAndPages(d);
    return page >= 0 && static_cast<std::size_t>(page) < pages.size() ? pages[static_cast<std::size_t>(page)] : nullptr;
  }
  // The controls of a kind that a user can press, in the dialog and its pages (Close aside).
  static std::vector<Control> ControlsOf(ui::Dialog& d, ui::ControlKind kind) {
    std::vector<Control> out;
    const std::vector<ui::Dialog*> pages = DialogAndPages(d);
    for (std::size_t p = 0; p < pages.size(); ++p)
      for (const int id : pages[p]->ControlIds()) {
        ui::Control c = pages[p]->Item(id);
        if (id == ui::IDCANCEL || c.Kind() != kind || !c.IsEnabled() || !c.IsVisible()) continue;
        std::string text = c.GetText();
        std::erase(text, '&');
        out.push_back({static_cast<int>(p), id, text});
      }
    return out;
  }
  // The destinations checked (to be put back as the window opened: they are the program's).
  static std::vector<Control> Checked(ui::Dialog& d) {
    std::vector<Control> out;
    for (const Control& c : ControlsOf(d, ui::ControlKind::Radio))
      if (PageOf(d, c.page)->Item(c.id).GetCheck() != 0) out.push_back(c);
    return out;
  }
  void PutBack(ui::Dialog* w, const std::vector<Control>& checked) {
    if (!StillOpen(w)) return;
    for (const Control& c : checked)
      if (ui::Dialog* page = PageOf(*w, c.page)) page->ClickButton(c.id);
    testhooks::ProcessMessages();
  }
  static std::string Describe(const OwnOutput& o) {
    std::string out;
    if (o.destination.id != 0) out += "destination \"" + o.destination.text + "\" (" + std::to_string(o.destination.id) + "), ";
    return out + "button \"" + o.button.text + "\" (" + std::to_string(o.button.id) + ")";
  }
  // Chooses the output's destination and presses its button; what the user was told is asked
  // of `holder` (when given and open).
  Pressed PressOutput(ui::Dialog& w, const OwnOutput& o, ui::Dialog* holder) {
    testhooks::Reset();
    AnswerEverythingWithOk(before_, true);
    commonDialogs_ = 0;
    const std::size_t dialogs = testhooks::ShownDialogs().size();
    ShowThePage();
    const FileStates before = Files();
    MarkClipboard();
    const std::vector<ui::Window*> shown = ShownBeside(holder);
    if (o.destination.id != 0)
      if (ui::Dialog* page = PageOf(w, o.destination.page)) page->ClickButton(o.destination.id);
    ChooseTheFirstOfEmptyChoices(w);
    if (ui::Dialog* page = PageOf(w, o.button.page)) Press(*page, o.button.id);
    testhooks::ProcessMessages();
    workwalk::detail::CloseOpenedSince(shown);
    Pressed pressed;
    pressed.written = WrittenSince(before);
    pressed.opened = testhooks::ShownDialogs().size() != dialogs || commonDialogs_ != 0;
    pressed.told = holder != nullptr && StillOpen(holder) && ToldAbout(*holder);
    return pressed;
  }
  // Its outputs: each button pressed after each destination (none where it offers none), in a
  // window opened anew each time, with no window holding anything; a press that wrote what no
  // press of that button wrote before is an output.
  void FindOutputs(OwnWindow& own) {
    testhooks::Reset();
    AnswerEverythingWithOk(before_, true);
    std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    ui::Dialog* w = OpenOwn(own);
    if (w == nullptr) return;
    std::vector<Control> destinations = ControlsOf(*w, ui::ControlKind::Radio);
    const std::vector<Control> buttons = ControlsOf(*w, ui::ControlKind::Button), checked = Checked(*w);
    CloseOwn(w, shown);
    if (destinations.empty()) destinations.push_back({});
    std::set<std::string> found;
    for (const Control& button : buttons)
      for (const Control& destination : destinations) {
        testhooks::Reset();
        AnswerEverythingWithOk(before_, true);
        shown = testhooks::VisibleWindows();
        w = OpenOwn(own);
        if (w == nullptr) continue;
        OwnOutput o{destination, button, {}};
        o.kinds = Kinds(PressOutput(*w, o, nullptr).written);
        PutBack(w, checked);
        CloseOwn(w, shown);
        if (!o.kinds.empty() && found.insert(std::to_string(button.page) + "/" + std::to_string(button.id) + " " + o.kinds).second)
          own.outputs.push_back(o);
      }
  }
  // The window opened before the holding window (`first`) or after it; its outputs pressed
  // beside the holding window, then after its Cancel.
  void WalkOwnWindow(const Holder& h, const OwnWindow& own, bool first) {
    const std::string where = std::string(h.name) + ": " + own.title + " opened " + (first ? "before" : "after") +
                              " the holding window (by " + own.opener.name + ")";
    SCOPED_TRACE(where);
    testhooks::Reset();
    AnswerEverythingWithOk(before_, true);
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    ui::Dialog* w = nullptr;
    ui::Dialog* holder = nullptr;
    if (first) {
      w = OpenOwn(own);
      ASSERT_NE(w, nullptr) << testing::PrintToString(BoxTexts());
      testhooks::Reset();
      AnswerEverythingWithOk(before_, true);
      holder = Open(h);
      // (A window that ends with the results the holding window gives up, or a holding window
      // that does not open beside it, leaves nothing to walk.)
      if (holder == nullptr || !StillOpen(w)) {
        notWalked_.push_back(where + (holder == nullptr ? ": the holding window did not open" : ": it ended"));
        if (holder != nullptr) {
          ASSERT_NO_FATAL_FAILURE(CancelHolder(*holder));
        }
        CloseOwn(w, shown);
        return;
      }
    } else {
      holder = Open(h);
      ASSERT_NE(holder, nullptr) << testing::PrintToString(BoxTexts());
      testhooks::Reset();
      AnswerEverythingWithOk(before_, true);
      w = OpenOwn(own);
      if (w == nullptr) {
        if (StillOpen(holder) && !ToldAbout(*holder)) faults_.push_back(where + ": did not open, without a word naming the holding window");
        if (StillOpen(holder)) {
          ASSERT_NO_FATAL_FAILURE(CancelHolder(*holder));
        }
        workwalk::detail::CloseOpenedSince(shown);
        return;
      }
    }
    const std::vector<Control> checked = Checked(*w);
    const FileStates start = Files();
    std::vector<Pressed> beside;
    for (const OwnOutput& o : own.outputs) beside.push_back(PressOutput(*w, o, holder));
    // A press may end the holding window first, as its Cancel would.
    if (StillOpen(holder)) {
      ASSERT_NO_FATAL_FAILURE(CancelHolder(*holder));
    }
    // The files the presses made are taken away, so that the presses after the Cancel make them
    // as the first did (a path kept in the window is asked about before it is replaced).
    for (const Pressed& p : beside)
      for (const auto& [f, bytes] : p.written)
        if (std::error_code ec; f != kClipboard && start.count(f) == 0) std::filesystem::remove(f, ec);
    if (!StillOpen(w)) {
      notWalked_.push_back(where + ": it ended with the holding window");
      workwalk::detail::CloseOpenedSince(shown);
      return;
    }
    for (std::size_t i = 0; i < own.outputs.size(); ++i) {
      const Pressed after = PressOutput(*w, own.outputs[i], nullptr);
      Judge(where + ": " + Describe(own.outputs[i]), beside[i].written, after.written, beside[i].opened,
            !after.written.empty(), beside[i].told, false);
    }
    PutBack(w, checked);
    CloseOwn(w, shown);
  }

  // --- Learning mode -----------------------------------------------------------------------
  // Learning mode, with the recognition channels of the waves the stage logic reads set to None
  // (the Logic window sets them from its conditions while it is open); put back as it was after.
  void EnterLearningMode() {
    learningWas_ = LearningSampleMode;
    waveFormWas_ = Doc().Params.waveForm;
    LearningSampleMode = 1;
    WaveFormRecognitionParam& w = Doc().Params.waveForm;
    for (const auto band : {WaveFormRecognitionParam::kDelta, WaveFormRecognitionParam::kTheta,
                            WaveFormRecognitionParam::kAlpha, WaveFormRecognitionParam::kSpindle})
      w.bands[band].channel = -1;
    w.kComplex.channel = -1;
  }
  void LeaveLearningMode() {
    LearningSampleMode = learningWas_;
    Doc().Params.waveForm = waveFormWas_;
  }
  // The writers whose output learning mode changes (the result save writes a learning sample).
  std::vector<Writer> LearningWriters(const std::vector<Writer>& writers) {
    std::vector<Writer> changed;
    EnterLearningMode();
    for (const Writer& w : writers) {
      testhooks::Reset();
      AnswerEverythingWithOk(before_, true);
      if (Kinds(Run(w)) != w.kinds) changed.push_back(w);
    }
    LeaveLearningMode();
    return changed;
  }

  std::string before_;
  std::vector<OwnWindow>* ownWindows_ = nullptr;
  std::vector<std::string> notWalked_;
  std::uint16_t learningWas_ = 0;
  WaveFormRecognitionParam waveFormWas_;
};

TEST_F(HeldWriterWalk, EveryWriterBesideAHoldingWindowWritesWhatIsInForceOrIsRefusedFirst) {
  // (The program's mode is global: back as it was whatever ends the test.)
  struct ModeBack {
    std::uint16_t was = LearningSampleMode;
    ~ModeBack() { LearningSampleMode = was; }
  } modeBack;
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
  std::vector<OwnWindow> ownWindows;
  const std::vector<Writer> writers = FindWriters(ownWindows);
  std::vector<std::string> names;
  for (const Writer& w : writers) names.push_back(w.name);
  // (At least the result save, the raw data output, its text and parameter outputs, the
  // workspace's two spectrum, stage-graph, vigilance and two mark outputs, the Human and animal
  // reports and the trend window's hypnogram and ECG-RR outputs.)
  ASSERT_GE(writers.size(), 14u) << testing::PrintToString(names);
  std::printf("writers walked beside each holding window: %s\n", testing::PrintToString(names).c_str());
  std::vector<std::string> outputs, windows;
  for (OwnWindow& own : ownWindows) {
    FindOutputs(own);
    windows.push_back(own.title + " (" + own.opener.name + ")");
    for (const OwnOutput& o : own.outputs) outputs.push_back(own.title + ": " + Describe(o) + ": " + o.kinds);
  }
  std::erase_if(ownWindows, [](const OwnWindow& own) { return own.outputs.empty(); });
  std::printf("windows of their own: %s\n", testing::PrintToString(windows).c_str());
  std::printf("their outputs, pressed beside each holding window opened after them and before them: %s\n",
              testing::PrintToString(outputs).c_str());
  // (At least the Human report's Output to a file and to the clipboard.)
  ASSERT_TRUE(std::any_of(outputs.begin(), outputs.end(), [](const std::string& o) { return o.ends_with(": the clipboard"); }))
      << testing::PrintToString(outputs);
  ASSERT_TRUE(std::any_of(outputs.begin(), outputs.end(), [](const std::string& o) { return o.ends_with(": .txt"); }))
      << testing::PrintToString(outputs);
  const std::vector<Writer> learning = LearningWriters(writers);
  names.clear();
  for (const Writer& w : learning) names.push_back(w.name);
  std::printf("writers whose output learning mode changes, walked in it: %s\n", testing::PrintToString(names).c_str());
  // (At least the result save, with its learning sample.)
  ASSERT_FALSE(learning.empty());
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
    for (const OwnWindow& own : ownWindows) {
      ASSERT_NO_FATAL_FAILURE(WalkOwnWindow(h, own, true));
      ASSERT_NO_FATAL_FAILURE(WalkOwnWindow(h, own, false));
    }
    const std::string inLearningMode = std::string(h.name) + ", in learning mode";
    Holder learningHolder = h;
    learningHolder.name = inLearningMode.c_str();
    EnterLearningMode();
    ASSERT_NO_FATAL_FAILURE(WalkWriters(learningHolder, learning));
    LeaveLearningMode();
  }
  if (!notWalked_.empty()) std::printf("windows of their own not walked: %s\n", testing::PrintToString(notWalked_).c_str());
  EXPECT_TRUE(faults_.empty()) << testing::PrintToString(faults_);
}

}  // namespace heldnight

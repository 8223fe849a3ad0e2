// Windows of their own (not modal) left open while another recording or other results are asked
// for. Each window is found by walking the menus of every window of the program with a recording
// open that has results, marks and a video set the range editor is offered for; each is then
// opened on that recording while every road that replaces or closes the recording or its results
// runs (the commands of the main window's menus, tool bars and keys found to change the document,
// File > Close followed by the recent file, a dropped recording, a dropped result file and a
// remote request), and every button of a window still open afterwards is pressed. The other
// recording's or results' files, and their mark types, marks and video table in memory, stay as
// they were; a refusal says why, naming the window. A refused or cancelled close changes nothing,
// and a window holding what its user changed keeps the recording with a word naming it.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/remote_screening.h"
#include "app/frame/window_command_states.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/video/lyr_dlg_video_edit_file.h"
#include "app/video/lyr_dlg_video_auto_play.h"
#include "app/video/lyr_dlg_video_owner.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/res/resource_store.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dock_frame.h"
#include "platform/ui/document.h"
#include "platform/ui/messages.h"
#include "tests/support/menu_commands.h"
#include "tests/support/remote_request.h"
#include "tests/support/suite_night.h"
#include "tests/video_player/fake_player.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kOwnResultOpen = 33009;
constexpr std::uint32_t kOwnResultSave = 33010;
constexpr std::uint32_t kOwnScreening = 32985;
constexpr std::uint32_t kOwnMarkType = 33152;
// Flags of a mark are tenths of a second: a 30-s epoch holds 300.
constexpr int kOwnFlagsPerEpoch = 300;

std::string OwnBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool OwnContains(const std::vector<ui::Window*>& windows, const ui::Window* w) {
  return std::find(windows.begin(), windows.end(), w) != windows.end();
}

// Commands that leave the program or start another program.
bool OwnLeavesTheProgram(std::uint32_t id) {
  static const std::set<std::uint32_t> left = {ui::ID_APP_EXIT, 33153, 33126, 33123};
  return left.count(id) != 0 || (id >= 32992 && id <= 33000);
}

// Commands that leave the program, start another program, open or close the recording.
bool OwnLeftOut(std::uint32_t id) {
  static const std::set<std::uint32_t> left = {ui::ID_APP_EXIT, ui::ID_FILE_NEW, ui::ID_FILE_OPEN, 33153, 33126, 33123};
  if (left.count(id) != 0) return true;
  if (id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16) return true;
  return id >= 32992 && id <= 33000;
}

// A window of its own that a menu command of a frame opens.
struct OwnWindow {
  std::size_t frame = 0;
  menuwalk::MenuCommand command;
  int templateId = 0;
  std::string title;
};

enum class Road { FileOpen, Recent, CloseThenRecent, Remote };
const char* RoadName(Road r) {
  switch (r) {
    case Road::FileOpen: return "File > Open";
    case Road::Recent: return "the recent file";
    case Road::CloseThenRecent: return "File > Close, then the recent file";
    case Road::Remote: return "a remote request";
  }
  return "";
}

// A road that replaces or closes the recording or its results as a whole.
struct OwnRoad {
  enum class Kind { Command, DropRecording, DropResults, Remote } kind = Kind::Command;
  menuwalk::FrameCommand command;  // Kind::Command: the menu item, tool bar button or key
  std::string name;
  bool resultsOnly = false;  // its run replaced the results and kept the recording
};

class WindowsOfTheirOwn : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    for (const char* sub : {"/a", "/b"}) fs::create_directories(folder_->Path() + sub);
    alpha_ = folder_->Path() + "/a/alpha.fyd";
    beta_ = folder_->Path() + "/b/beta.fyd";
    alphaRaf_ = folder_->Path() + "/a/alpha.RAF";
    betaRaf_ = folder_->Path() + "/b/beta.RAF";
    alphaRange_ = folder_->Path() + "/a/alpha_set.hdr";
    betaRange_ = folder_->Path() + "/b/beta_set.hdr";
    ASSERT_TRUE(WriteSmallNight(alpha_, 0.1));
    ASSERT_TRUE(WriteSmallNight(beta_, 0.1));
    for (const std::string& folder : {folder_->Path() + "/a", folder_->Path() + "/b"})
      for (const char* film : {"/a.mpg", "/b.mpg"}) std::ofstream(folder + film) << std::string(1024, 'v');
    std::ofstream(alphaRange_) << "alpha ranges";
    std::ofstream(betaRange_) << "beta ranges";
    // Types 1 and 3 of the other recording are on (2 off), with a mark made by hand at epoch 3.
    ASSERT_NO_FATAL_FAILURE(WriteResults(beta_, betaRaf_, {{0, "BetaFirst"}, {2, "BetaThird"}}, 2, 3));
    // Other results of the first recording, alike: types 1 and 3 on, a mark of type 3 at epoch 4.
    alpha2Raf_ = folder_->Path() + "/a/alpha2.RAF";
    ASSERT_NO_FATAL_FAILURE(WriteResults(alpha_, alpha2Raf_, {{0, "GammaOne"}, {2, "GammaThree"}}, 2, 4));
    ASSERT_NO_FATAL_FAILURE(WriteResults(alpha_, alphaRaf_, {{0, "AlphaOne"}, {1, "AlphaTwo"}}, 0, 2));
    // The recent files: the first recording, then the other.
    ASSERT_NO_FATAL_FAILURE(OpenAlpha());
  }
  void TearDown() override {
    testhooks::WatchMessageBoxes(nullptr);
    CloseLeftWindows({});
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }

  void WriteResults(const std::string& path, const std::string& raf,
                    const std::vector<std::pair<int, std::string>>& types, int markType, int markEpoch) {
    ASSERT_NE(app_->OpenDocumentFile(path), nullptr);
    CQLM2_AnalyzerDoc& doc = Doc();
    for (int t = 0; t < 10; ++t) {
      auto& item = doc.Params.markType.items[static_cast<std::size_t>(t)];
      item.triggerDetect = 0;
      item.name = "";
      item.show = 1;
      item.triggerChannel = -1;
    }
    for (const auto& [t, name] : types) {
      auto& item = doc.Params.markType.items[static_cast<std::size_t>(t)];
      item.triggerDetect = 1;
      item.name = name;
      item.colour = 0x00102030u * static_cast<std::uint32_t>(t + 1);
    }
    ASSERT_EQ(doc.AllocateMark(), 1);
    doc.Marks.SetMarksPresent(1);
    doc.Marks.SetPoints(markType, markEpoch * kOwnFlagsPerEpoch, markEpoch * kOwnFlagsPerEpoch + 30, 1);
    ResultModifiedState = 2;
    testhooks::AnswerFileDialog(ui::IDOK, {raf});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kOwnResultSave));
    ASSERT_TRUE(fs::exists(raf));
    CloseRecordingWithCtrlHeld();
  }

  // The recording's results opened by the result-file command, and a video set bound for it that
  // the synchronisation did not write.
  void TakeResultsAndSet(const std::string& raf, const std::string& folder, const std::string& range) {
    // (Answered by a chooser, not a queued answer: none is left for a later dialog.)
    const std::size_t starts = testhooks::FileDialogStarts().size();
    testhooks::ChooseCommonDialogAnswers([raf](const ui::CommonDialogStart&) {
      ui::CommonDialogAnswer a;
      a.result = ui::IDOK;
      a.paths = {raf};
      return a;
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kOwnResultOpen));
    testhooks::ChooseCommonDialogAnswers(nullptr);
    ASSERT_EQ(testhooks::FileDialogStarts().size(), starts + 1) << "the result file was not asked for";
    ASSERT_EQ(Doc().Marks.MarksPresent(), 1);
    LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
    ASSERT_NE(ws, nullptr);
    fake_player::S() = {};
    ws->Video.BindEntryPoints(fake_player::Table());
    ws->Video.SetRecords({{0.0, 100.0, folder + "/a.mpg", {{0.0, 100.0}}}, {102.0, 170.0, folder + "/b.mpg", {{0.0, 68.0}}}});
    ws->Video.SetRangeFilePath(range);
    ws->Video.AnalysisStartSeconds = 0.0;
    ws->Video.AnalysisEndSeconds = 170.0;
    ws->Video.RangeFileWritten = 0;
  }

  // Each case starts afresh: no window left, recording A open with its results, nothing shown.
  void StartOnAlpha() {
    CloseLeftWindows({});
    CloseRecordingWithCtrlHeld();
    testhooks::Reset();
    OpenAlpha();
  }

  void OpenAlpha() {
    ASSERT_NE(app_->OpenDocumentFile(alpha_), nullptr);
    ASSERT_EQ(Doc().RecordInfo.path, alpha_);
    ASSERT_NO_FATAL_FAILURE(TakeResultsAndSet(alphaRaf_, folder_->Path() + "/a", alphaRange_));
    ASSERT_EQ(std::string(Doc().Params.markType.items[0].name), "AlphaOne");
  }

  bool BetaOpen() { return DocumentLoaded == 1 && Doc().RecordInfo.path == beta_; }

  // An Analysis range of the user's own, from `start` seconds to the recording's end, chosen in
  // its window (OK to the question over the results opened, which then go).
  void SetOwnRange(std::int32_t start) {
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
    LyrDlgAnalysisRange* dlg = Frame().AnalysisRangeDlg;
    ASSERT_NE(dlg, nullptr);
    dlg->StartPanel()->SetSeconds(start);
    dlg->EndPanel()->SetSeconds(Doc().GetRecordSec());
    testhooks::AnswerMessageBox(ui::IDOK);
    dlg->ClickButton(ui::IDOK);
    testhooks::ProcessMessages();
    testhooks::Reset();
    ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr);
    ASSERT_EQ(Doc().ChInfo[0].startOffset, Doc().ChInfo[0].rate * start);
    ASSERT_EQ(ResultModifiedState, 0);
  }

  // What of the other recording a window could write into: its mark types, marks and video table.
  std::string BetaInMemory() {
    std::ostringstream out;
    const CQLM2_AnalyzerDoc& doc = Doc();
    for (const auto& item : doc.Params.markType.items)
      out << item.triggerDetect << ':' << std::string(item.name) << ':' << item.show << ':' << item.colour << ':'
          << item.triggerChannel << ':' << item.triggerLevel << ':' << item.invalidTimeS << '\n';
    out << "marks " << doc.Marks.MarksPresent() << '\n';
    for (int t = 0; t < 10; ++t) {
      out << "type " << t << ':' << doc.Marks.Count(t);
      const std::uint8_t* flags = doc.Marks.Flags(t);
      int set = 0;
      for (int i = 0; flags != nullptr && i < doc.Marks.FlagLength(); ++i) set += flags[i] != 0 ? 1 : 0;
      out << " flags " << set << '\n';
    }
    if (LyrWorkspaceDummyView* ws = Frame().WorkspaceView())
      for (const VideoFileRecord& r : ws->Video.Records()) {
        out << r.name << ' ' << r.startTime << ' ' << r.endTime;
        for (const auto& [from, to] : r.ranges) out << " [" << from << ',' << to << ']';
        out << '\n';
      }
    return out.str();
  }

  std::vector<std::pair<std::string, ui::Frame*>> Frames() {
    std::vector<std::pair<std::string, ui::Frame*>> frames = {{"main", &Frame()}};
    if (LyrWorkspaceDummyView* ws = Frame().WorkspaceView(); ws != nullptr && ws->Frame() != nullptr)
      frames.emplace_back("workspace", ws->Frame());
    if (LyrTrendDummyView* trend = Frame().TrendView(); trend != nullptr && trend->Frame() != nullptr)
      frames.emplace_back("trend", trend->Frame());
    return frames;
  }

  // Every modal dialog a command opens is cancelled, every file dialog too; a colour is chosen.
  static void AnswerAsAUserWhoCancels() {
    testhooks::ScriptEveryDialog([](ui::Dialog& d) {
      if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDCANCEL);
    });
    testhooks::ChooseCommonDialogAnswers([](const ui::CommonDialogStart& s) {
      ui::CommonDialogAnswer a;
      a.result = ui::IDCANCEL;
      if (s.kind == ui::CommonDialogStart::Kind::Color) {
        a.result = ui::IDOK;
        a.color = 0x00ABCDEFu;
      }
      return a;
    });
  }

  // The windows of their own every command of every frame's menus opens, with the first
  // recording open (opened again whenever a command let it go).
  std::vector<OwnWindow> FindWindowsOfTheirOwn() {
    std::vector<OwnWindow> found;
    std::set<int> seen;
    const auto frames = Frames();
    for (std::size_t f = 0; f < frames.size(); ++f) {
      for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(*frames[f].second)) {
        if (OwnLeftOut(c.id)) continue;
        if (DocumentLoaded != 1 || Doc().RecordInfo.path != alpha_) {
          CloseRecordingWithCtrlHeld();
          OpenAlpha();
        }
        AnswerAsAUserWhoCancels();
        const std::vector<ui::Window*> before = testhooks::VisibleWindows();
        const std::vector<bool> bars = ShownBars();
        testhooks::ChooseMenuCommand(*frames[f].second, c.path, c.id);
        testhooks::ProcessMessages();
        // A bar the command hid or showed is put back by the command given again.
        if (ShownBars() != bars) {
          testhooks::ChooseMenuCommand(*frames[f].second, c.path, c.id);
          testhooks::ProcessMessages();
        }
        testhooks::ScriptEveryDialog(nullptr);
        for (ui::Window* w : testhooks::VisibleWindows()) {
          if (OwnContains(before, w)) continue;
          auto* d = dynamic_cast<ui::Dialog*>(w);
          if (d != nullptr && !d->IsModal() && seen.insert(d->TemplateId()).second)
            found.push_back({f, c, d->TemplateId(), d->GetWindowText()});
        }
        CloseLeftWindows(before);
      }
    }
    return found;
  }

  // Opens the window by its command on the first recording; null when it did not show.
  ui::Dialog* OpenOnAlpha(const OwnWindow& w) {
    AnswerAsAUserWhoCancels();
    const auto frames = Frames();
    if (w.frame >= frames.size()) return nullptr;
    const std::vector<ui::Window*> before = testhooks::VisibleWindows();
    testhooks::ChooseMenuCommand(*frames[w.frame].second, w.command.path, w.command.id);
    testhooks::ProcessMessages();
    testhooks::ScriptEveryDialog(nullptr);
    for (ui::Window* shown : testhooks::VisibleWindows()) {
      auto* d = dynamic_cast<ui::Dialog*>(shown);
      if (d != nullptr && !OwnContains(before, shown) && !d->IsModal() && d->TemplateId() == w.templateId) return d;
    }
    return nullptr;
  }

  // The range editor is given a range to apply (Add, the range window's OK).
  void GiveTheRangeEditorARange(ui::Dialog& editor) {
    LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
    ASSERT_TRUE(editor.ClickButton(CVPDlgEditFile::kAdd));
    testhooks::ProcessMessages();
    LyrWorkspaceDlgVideoRange* range = ws->VideoDialogs.Range();
    ASSERT_NE(range, nullptr);
    ASSERT_TRUE(range->ClickButton(ui::IDOK));
    testhooks::ProcessMessages();
    EXPECT_GT(editor.Item(CVPDlgEditFile::kList).GetCount(), 0) << "the range editor took no range";
  }

  // Asks for the other recording by the road: whether the program offered it (a greyed command
  // is not), and the remote request's answer.
  struct Asked {
    bool offered = true;
    std::int64_t answer = 0;
  };
  // (`answerFile`: File > Open's file dialog is answered with the other recording; a test that
  // chooses its answers itself passes false.)
  Asked AskForBeta(Road road, bool answerFile = true) {
    Asked asked;
    const auto recent = [this] {
      for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(Frame()))
        if (c.id >= ui::ID_FILE_MRU_FILE1 && c.id < ui::ID_FILE_MRU_FILE1 + 16 &&
            c.name.find("beta.fyd") != std::string::npos)
          return testhooks::ClickMenuCommand(Frame(), c.path, c.id);
      ADD_FAILURE() << "the File menu offers no beta.fyd among the recent files";
      return false;
    };
    switch (road) {
      case Road::FileOpen:
        if (answerFile) testhooks::AnswerFileDialog(ui::IDOK, {beta_});
        asked.offered = ui::QueryCommandState(Frame(), ui::ID_FILE_OPEN).IsEnabled();
        if (asked.offered) ui::ExecuteCommand(Frame(), ui::ID_FILE_OPEN);
        break;
      case Road::Recent:
        asked.offered = recent();
        break;
      case Road::CloseThenRecent:
        asked.offered = menuwalk::ClickBarCommand(Frame(), ui::ID_FILE_NEW);
        testhooks::ProcessMessages();
        if (DocumentLoaded == 0) asked.offered = recent();
        break;
      case Road::Remote:
        asked.answer = remotereq::Send(beta_);
        break;
    }
    testhooks::ProcessMessages();
    return asked;
  }

  // Every push button of the window still open, then OK (with its confirmation) or Cancel.
  void PressEveryButton(ui::Dialog& d, bool okLast) {
    std::vector<int> buttons;
    for (int id : d.ControlIds()) {
      const ui::Control c = d.Item(id);
      if (id != ui::IDOK && id != ui::IDCANCEL && c.Kind() == ui::ControlKind::Button && c.IsEnabled() &&
          c.IsVisible())
        buttons.push_back(id);
    }
    const auto stillShown = [&d] { return OwnContains(testhooks::VisibleWindows(), &d); };
    for (int id : buttons) {
      if (!stillShown()) return;
      AnswerAsAUserWhoCancels();
      std::vector<ui::Window*> before = testhooks::VisibleWindows();
      testhooks::ClickControl(d, id);
      testhooks::ProcessMessages();
      testhooks::ScriptEveryDialog(nullptr);
      before.push_back(&d);
      CloseLeftWindows(before);
    }
    if (!stillShown()) return;
    if (okLast && d.HasControl(ui::IDOK)) {
      testhooks::AnswerMessageBox(ui::IDOK);
      testhooks::ClickControl(d, ui::IDOK);
      testhooks::ProcessMessages();
    }
    if (stillShown()) testhooks::ClickControl(d, ui::IDCANCEL);
    testhooks::ProcessMessages();
  }

  // Every modal dialog a command opens is cancelled; a file dialog that asks for a file to read
  // is given the other recording, or the other results when it asks for results.
  void AnswerAsAUserWhoOpensTheOther() {
    testhooks::ScriptEveryDialog([](ui::Dialog& d) {
      if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDCANCEL);
    });
    testhooks::ChooseCommonDialogAnswers([this](const ui::CommonDialogStart& s) {
      ui::CommonDialogAnswer a;
      a.result = ui::IDCANCEL;
      if (s.kind == ui::CommonDialogStart::Kind::File && !s.saving) {
        a.result = ui::IDOK;
        a.paths = {s.defaultExt == "RAF" || s.defaultExt == "raf" ? alpha2Raf_ : beta_};
      }
      return a;
    });
  }
  void StopAnswering() {
    testhooks::ScriptEveryDialog(nullptr);
    testhooks::ChooseCommonDialogAnswers(nullptr);
  }

  bool OtherResultsOpen() {
    return DocumentLoaded == 1 && Doc().RecordInfo.path == alpha_ && Frame().ResultFilePath == alpha2Raf_;
  }

  // The roads of the main window's menus, tool bars and keys whose run, on the first recording
  // with no window open, replaces or closes the recording or its results; then a dropped
  // recording, a dropped result file and a remote request.
  std::vector<OwnRoad> RoadsThatReplaceTheContents() {
    std::vector<OwnRoad> roads;
    for (const menuwalk::FrameCommand& c : menuwalk::FrameCommandsOf(Frame())) {
      if (OwnLeavesTheProgram(c.id)) continue;
      if (DocumentLoaded != 1 || Doc().RecordInfo.path != alpha_ || Frame().ResultFilePath != alphaRaf_) {
        CloseLeftWindows({});
        CloseRecordingWithCtrlHeld();
        OpenAlpha();
        if (HasFatalFailure()) return roads;
      }
      // (The walk chose every command: File > Open shows its ordinary dialog again.)
      DsiOnlyMode = 0;
      const std::uint64_t generation = ui::DocumentContentsGeneration();
      const std::vector<ui::Window*> before = testhooks::VisibleWindows();
      const std::vector<bool> bars = ShownBars();
      AnswerAsAUserWhoOpensTheOther();
      menuwalk::RunFrameCommand(Frame(), c);
      testhooks::ProcessMessages();
      // A bar the command hid or showed is put back by the command given again.
      if (ShownBars() != bars) {
        menuwalk::RunFrameCommand(Frame(), c);
        testhooks::ProcessMessages();
      }
      StopAnswering();
      CloseLeftWindows(before);
      const bool replaced = ui::DocumentContentsGeneration() != generation || DocumentLoaded != 1 ||
                            Doc().RecordInfo.path != alpha_ || Frame().ResultFilePath != alphaRaf_;
      if (replaced)
        roads.push_back({OwnRoad::Kind::Command, c, c.name + " (" + std::to_string(c.id) + ")", OtherResultsOpen()});
    }
    roads.push_back({OwnRoad::Kind::DropRecording, {}, "a dropped recording"});
    // A result file dropped on the window, run as the commands were.
    StartOnAlpha();
    if (HasFatalFailure()) return roads;
    testhooks::DropFiles(Frame(), {alpha2Raf_});
    testhooks::ProcessMessages();
    roads.push_back({OwnRoad::Kind::DropResults, {}, "a dropped result file", OtherResultsOpen()});
    roads.push_back({OwnRoad::Kind::Remote, {}, "a remote request"});
    return roads;
  }

  // One window, one road: what the other recording or results hold must not change, and a
  // refusal names the window. Returns what happened, for the closing lines.
  std::string TryWalkRoad(const OwnWindow& w, const OwnRoad& road, bool okLast) {
    const std::string where = w.title + " (" + std::to_string(w.templateId) + "), " + road.name;
    SCOPED_TRACE(where);
    CloseLeftWindows({});
    CloseRecordingWithCtrlHeld();
    testhooks::Reset();
    DsiOnlyMode = 0;
    OpenAlpha();
    if (HasFatalFailure()) return "could not open the first recording";
    ui::Dialog* d = OpenOnAlpha(w);
    if (d == nullptr) {
      ADD_FAILURE() << where << ": the window did not open again";
      return "did not open";
    }
    if (w.templateId == CVPDlgEditFile::kTemplateId) GiveTheRangeEditorARange(*d);
    const std::string raf = OwnBytesOf(betaRaf_), range = OwnBytesOf(betaRange_), raf2 = OwnBytesOf(alpha2Raf_);
    const std::size_t boxesBefore = testhooks::ShownMessageBoxes().size();
    bool offered = true;
    std::int64_t answer = 0;
    switch (road.kind) {
      case OwnRoad::Kind::Command:
        AnswerAsAUserWhoOpensTheOther();
        offered = menuwalk::RunFrameCommand(Frame(), road.command);
        testhooks::ProcessMessages();
        StopAnswering();
        // A close: the other recording follows from the recent files.
        if (offered && DocumentLoaded == 0) offered = AskForBeta(Road::Recent).offered;
        break;
      case OwnRoad::Kind::DropRecording:
        testhooks::DropFiles(Frame(), {beta_});
        break;
      case OwnRoad::Kind::DropResults:
        testhooks::DropFiles(Frame(), {alpha2Raf_});
        break;
      case OwnRoad::Kind::Remote:
        answer = remotereq::Send(beta_);
        break;
    }
    testhooks::ProcessMessages();
    std::vector<std::string> words;
    for (std::size_t i = boxesBefore; i < testhooks::ShownMessageBoxes().size(); ++i)
      words.push_back(testhooks::ShownMessageBoxes()[i].text);
    std::string what;
    if (BetaOpen() || OtherResultsOpen()) {
      if (BetaOpen()) TakeResultsAndSet(betaRaf_, folder_->Path() + "/b", betaRange_);
      const std::string before = BetaInMemory();
      const bool open = OwnContains(testhooks::VisibleWindows(), d);
      what = open ? "stayed open over the other contents" : "closed before the other contents came";
      if (open) PressEveryButton(*d, okLast);
      EXPECT_EQ(BetaInMemory(), before) << where << ": the window's buttons wrote into the other contents";
    } else if (!offered) {
      what = "not offered (greyed)";
    } else {
      what = "refused";
      bool named = false;
      for (const std::string& word : words) named = named || word.find(w.title) != std::string::npos;
      if (road.kind == OwnRoad::Kind::Remote) {
        EXPECT_TRUE(IsRemoteRefusal(answer)) << where << ": the request was answered " << answer;
        named = named || !words.empty();
      }
      EXPECT_TRUE(named) << where << ": the other contents did not come, and no word names the window ("
                         << words.size() << " boxes" << (words.empty() ? "" : ": " + words.front()) << ")";
    }
    EXPECT_EQ(OwnBytesOf(betaRaf_), raf) << where << ": the other recording's result file changed";
    EXPECT_EQ(OwnBytesOf(betaRange_), range) << where << ": the other recording's range file changed";
    EXPECT_EQ(OwnBytesOf(alpha2Raf_), raf2) << where << ": the other result file changed";
    return what;
  }

  std::string alpha_, beta_, alphaRaf_, betaRaf_, alphaRange_, betaRange_, alpha2Raf_;
};

TEST_F(WindowsOfTheirOwn, NoneWritesIntoAnotherRecordingAndEachRefusalNamesIt) {
  const std::vector<OwnWindow> windows = FindWindowsOfTheirOwn();
  const auto found = [&windows](int templateId) {
    return std::any_of(windows.begin(), windows.end(), [templateId](const OwnWindow& w) { return w.templateId == templateId; });
  };
  EXPECT_TRUE(found(LyrWorkspaceDlgMarkType::kTemplateId)) << "the walk did not meet the mark type window";
  EXPECT_TRUE(found(CVPDlgEditFile::kTemplateId)) << "the walk did not meet the video files' range editor";
  EXPECT_TRUE(found(LyrWorkspaceDlgVideoAutoPlay::kTemplateId)) << "the walk did not meet the Auto play information window";
  const std::vector<OwnRoad> roads = RoadsThatReplaceTheContents();
  ASSERT_FALSE(HasFatalFailure());
  std::printf("roads that replace or close the recording or its results:\n");
  for (const OwnRoad& road : roads) std::printf("  %s\n", road.name.c_str());
  const bool resultButton = std::any_of(roads.begin(), roads.end(), [](const OwnRoad& r) {
    return r.kind == OwnRoad::Kind::Command && r.command.road == menuwalk::FrameCommand::Road::ToolBar &&
           r.command.id == kOwnResultOpen;
  });
  EXPECT_TRUE(resultButton) << "the walk did not meet the result file open (33009) on the standard tool bar";
  const auto frames = Frames();
  for (const OwnWindow& w : windows) {
    std::printf("%s > %s: \"%s\" (%d)\n", frames[w.frame].first.c_str(), w.command.name.c_str(), w.title.c_str(),
                w.templateId);
    int n = 0;
    for (const OwnRoad& road : roads) {
      const std::string what = TryWalkRoad(w, road, n++ % 2 == 1);
      std::printf("  %s: %s\n", road.name.c_str(), what.c_str());
      if (HasFatalFailure()) return;
    }
  }
  std::printf("%zu windows of their own met, under %zu roads each\n", windows.size(), roads.size());
}

// The mark type window left open on one recording while another opens (File > Open, or File >
// Close and the recent file): its Cancel puts back the types it took on its own recording before
// the question that offers to save them, and never writes them into the next one, whose
// hand-made mark then outlives the Other settings' OK.
TEST_F(WindowsOfTheirOwn, TheMarkTypeCancelStaysWithItsRecording) {
  for (Road road : {Road::FileOpen, Road::CloseThenRecent}) {
    SCOPED_TRACE(RoadName(road));
    if (!BetaOpen() || road != Road::FileOpen) {
      CloseRecordingWithCtrlHeld();
      OpenAlpha();
    }
    LyrWorkspaceFrame* ws = Frame().WorkspaceView()->Frame();
    ASSERT_NE(ws, nullptr);
    ASSERT_TRUE(menuwalk::ClickBarCommand(*ws, kOwnMarkType));
    LyrWorkspaceDlgMarkType* dlg = ws->MarkTypeDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetDlgItemText(LyrWorkspaceDlgMarkType::kName), "AlphaOne");
    // A name tried with Preview, the results not saved: the road asks to save them.
    dlg->SetDlgItemText(LyrWorkspaceDlgMarkType::kName, "Tried");
    ASSERT_TRUE(dlg->ClickButton(LyrWorkspaceDlgMarkType::kPreview));
    ASSERT_EQ(std::string(Doc().Params.markType.items[0].name), "Tried");
    ResultModifiedState = 2;
    std::string offered;
    bool windowAtQuestion = false;
    testhooks::WatchMessageBoxes([&](const std::string&) {
      if (!offered.empty()) return;
      offered = std::string(Doc().Params.markType.items[0].name);
      windowAtQuestion = ws->MarkTypeDlg() != nullptr && ws->MarkTypeDlg()->IsWindowVisible();
    });
    // Yes to the save: the results go to their own file, the other recording is opened.
    testhooks::AnswerMessageBox(ui::IDYES);
    testhooks::ChooseCommonDialogAnswers([this](const ui::CommonDialogStart& s) {
      ui::CommonDialogAnswer a;
      a.result = ui::IDOK;
      const bool save = s.fileName.find("alpha") != std::string::npos || s.defaultExt == "RAF" || s.defaultExt == "raf";
      a.paths = {save ? alphaRaf_ : beta_};
      return a;
    });
    AskForBeta(road, false);
    testhooks::WatchMessageBoxes(nullptr);
    testhooks::ChooseCommonDialogAnswers(nullptr);
    EXPECT_EQ(offered, "AlphaOne") << "the save question offered what the window had not put back yet";
    EXPECT_FALSE(windowAtQuestion) << "the mark type window was still open at the save question";
    const std::string saved = OwnBytesOf(alphaRaf_);
    EXPECT_NE(saved.find("AlphaOne"), std::string::npos) << "the first recording's result file lost its type";
    EXPECT_EQ(saved.find("Tried"), std::string::npos) << "the first recording's result file holds the tried name";
    ASSERT_TRUE(BetaOpen());
    ASSERT_NO_FATAL_FAILURE(TakeResultsAndSet(betaRaf_, folder_->Path() + "/b", betaRange_));
    // Cancel of a window still open (none, once it closed with its recording).
    if (ws->MarkTypeDlg() != nullptr && ws->MarkTypeDlg()->IsWindowVisible())
      testhooks::ClickControl(*ws->MarkTypeDlg(), ui::IDCANCEL);
    testhooks::ProcessMessages();
    const auto& items = Doc().Params.markType.items;
    EXPECT_EQ(std::string(items[0].name), "BetaFirst");
    EXPECT_EQ(items[1].triggerDetect, 0) << "type 2 of the other recording was switched on";
    EXPECT_EQ(items[2].triggerDetect, 1) << "type 3 of the other recording was switched off";
    EXPECT_EQ(std::string(items[2].name), "BetaThird");
  }

  // Sleep > Screening... > Other... > OK, nothing touched.
  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), kOwnScreening));
  ASSERT_NE(Frame().ScreeningDlg, nullptr);
  testhooks::ScriptDialog(IDD_OTHER_SETTINGS, [](ui::Dialog& d) { testhooks::ClickControl(d, ui::IDOK); });
  ASSERT_TRUE(Frame().ScreeningDlg->ClickButton(IDC_SCR_OTHER));
  testhooks::ProcessMessages();
  if (Frame().ScreeningDlg != nullptr) testhooks::ClickControl(*Frame().ScreeningDlg, ui::IDCANCEL);
  testhooks::ProcessMessages();
  const std::uint8_t* flags = Doc().Marks.Flags(2);
  ASSERT_NE(flags, nullptr);
  int kept = 0;
  for (int i = 0; i < 30; ++i) kept += flags[3 * kOwnFlagsPerEpoch + i];
  EXPECT_EQ(kept, 30) << "the other recording's hand-made mark was erased";
}

}  // namespace

namespace {

// A road that let go of the recording without ending the windows of their own first: the mark
// type window's next button writes nothing, says so and ends.
TEST_F(WindowsOfTheirOwn, AWindowLeftOverByAnyRoadWritesNothingAndSaysSo) {
  LyrWorkspaceFrame* ws = Frame().WorkspaceView()->Frame();
  ASSERT_TRUE(menuwalk::ClickBarCommand(*ws, kOwnMarkType));
  LyrWorkspaceDlgMarkType* dlg = ws->MarkTypeDlg();
  ASSERT_NE(dlg, nullptr);
  dlg->SetDlgItemText(LyrWorkspaceDlgMarkType::kName, "Tried");
  Doc().ContentsReplaced();
  const std::size_t boxes = testhooks::ShownMessageBoxes().size();
  testhooks::ClickControl(*dlg, LyrWorkspaceDlgMarkType::kPreview);
  testhooks::ProcessMessages();
  EXPECT_EQ(std::string(Doc().Params.markType.items[0].name), "AlphaOne");
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1);
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, res::LoadString(63901));
  EXPECT_EQ(ws->MarkTypeDlg(), nullptr) << "the window stayed";
}

}  // namespace

namespace {

// What a refused or cancelled close or replacement must leave as it was.
std::string OwnKeptState(CMainFrame& frame, CQLM2_AnalyzerDoc& doc, const std::string& inMemory) {
  std::ostringstream out;
  out << "path \"" << doc.GetPathName() << "\" title \"" << doc.GetTitle() << "\" window \"" << frame.GetWindowText()
      << "\" recording \"" << doc.RecordInfo.path << "\" loaded " << DocumentLoaded << " modified "
      << doc.IsModified() << " results modified " << ResultModifiedState << " play ranges " << VideoAttached
      << " calibration " << doc.CalibrationChanged << " results \"" << frame.ResultFilePath << "\" epochs "
      << doc.EpochTables.EpochCount() << '\n'
      << inMemory;
  return out.str();
}

// A close or another recording that is refused (a window keeps the recording, a screening runs)
// or answered Cancel at a question leaves the path, the title, the modified states and the
// results as they were, and the recording's windows stay bound to it: a mark type window opened
// afterwards is ended by the next open, never carried over to the other recording.
TEST_F(WindowsOfTheirOwn, ARefusedOrCancelledCloseLeavesEverythingAsItWas) {
  struct Refusal {
    const char* name;
    std::function<void()> set;
    std::function<void()> clear;
    int answer;  // of the box the refusal or question shows
  };
  const std::vector<Refusal> refusals = {
      {"the Screening window open",
       [this] { ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), kOwnScreening)); },
       [this] {
         if (Frame().ScreeningDlg != nullptr) testhooks::ClickControl(*Frame().ScreeningDlg, ui::IDCANCEL);
         testhooks::ProcessMessages();
       },
       ui::IDOK},
      {"a screening running", [] { ScreeningRunning = 1; }, [] { ScreeningRunning = 0; }, ui::IDOK},
      {"Cancel at the save question", [] { ResultModifiedState = 2; }, [] { ResultModifiedState = 1; }, ui::IDCANCEL},
      {"Cancel at the play-range question", [] { VideoAttached = 1; }, [] { VideoAttached = 0; }, ui::IDCANCEL},
  };
  enum class Ask { Close, Open, Recent };
  const std::pair<Ask, const char*> asks[] = {
      {Ask::Close, "File > Close"}, {Ask::Open, "File > Open"}, {Ask::Recent, "the recent file"}};
  for (const Refusal& refusal : refusals) {
    for (const auto& [ask, askName] : asks) {
      const std::string where = std::string(refusal.name) + ", " + askName;
      SCOPED_TRACE(where);
      StartOnAlpha();
      ASSERT_FALSE(HasFatalFailure());
      refusal.set();
      ASSERT_FALSE(HasFatalFailure());
      const std::string before = OwnKeptState(Frame(), Doc(), BetaInMemory());
      for (int i = 0; i < 3; ++i) testhooks::AnswerMessageBox(refusal.answer);
      switch (ask) {
        case Ask::Close:
          menuwalk::ClickBarCommand(Frame(), ui::ID_FILE_NEW);
          break;
        case Ask::Open:
          testhooks::AnswerFileDialog(ui::IDOK, {beta_});
          menuwalk::ClickBarCommand(Frame(), ui::ID_FILE_OPEN);
          break;
        case Ask::Recent:
          for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(Frame()))
            if (c.id >= ui::ID_FILE_MRU_FILE1 && c.id < ui::ID_FILE_MRU_FILE1 + 16 &&
                c.name.find("beta.fyd") != std::string::npos)
              testhooks::ClickMenuCommand(Frame(), c.path, c.id);
          break;
      }
      testhooks::ProcessMessages();
      testhooks::Reset();
      EXPECT_EQ(OwnKeptState(Frame(), Doc(), BetaInMemory()), before) << where << ": the refusal changed the document";
      refusal.clear();
      // A window opened on the recording now is ended by the next open.
      LyrWorkspaceFrame* ws = Frame().WorkspaceView()->Frame();
      ASSERT_NE(ws, nullptr);
      ASSERT_TRUE(menuwalk::ClickBarCommand(*ws, kOwnMarkType));
      ASSERT_NE(ws->MarkTypeDlg(), nullptr);
      ResultModifiedState = 0;
      testhooks::AnswerFileDialog(ui::IDOK, {beta_});
      ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ui::ID_FILE_OPEN));
      testhooks::ProcessMessages();
      ASSERT_TRUE(BetaOpen()) << where << ": the other recording did not open afterwards";
      EXPECT_TRUE(ws->MarkTypeDlg() == nullptr || !ws->MarkTypeDlg()->IsWindowVisible())
          << where << ": the mark type window opened after the refusal stayed open over the other recording";
      // The other recording's results; then the Cancel of a window still open.
      ASSERT_NO_FATAL_FAILURE(TakeResultsAndSet(betaRaf_, folder_->Path() + "/b", betaRange_));
      if (ws->MarkTypeDlg() != nullptr && ws->MarkTypeDlg()->IsWindowVisible())
        testhooks::ClickControl(*ws->MarkTypeDlg(), ui::IDCANCEL);
      testhooks::ProcessMessages();
      EXPECT_EQ(std::string(Doc().Params.markType.items[0].name), "BetaFirst") << where;
      EXPECT_EQ(Doc().Params.markType.items[2].triggerDetect, 1) << where << ": type 3 of the other recording was switched off";
    }
  }
}

// A window of its own in which the user changed something he has not applied keeps the
// recording: File > Open and File > Close are refused with a word naming the window, and the
// window stays with what was typed; its Cancel then lets the recording go.
TEST_F(WindowsOfTheirOwn, AWindowWithChangesNotAppliedKeepsTheRecordingWithAWord) {
  LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
  ASSERT_NE(ws, nullptr);
  struct Changed {
    const char* name;
    std::function<ui::Dialog*()> open;
    std::function<void(ui::Dialog&)> change;
    std::function<std::string(ui::Dialog&)> shows;  // what the change left in the window
  };
  const std::vector<Changed> windows = {
      {"Auto play information with an entry added",
       [ws]() -> ui::Dialog* {
         ws->VideoDialogs.OpenAutoPlay();
         return ws->VideoDialogs.AutoPlay();
       },
       [ws](ui::Dialog& list) {
         ASSERT_TRUE(list.ClickButton(LyrWorkspaceDlgVideoAutoPlay::kAdd));
         testhooks::ProcessMessages();
         ASSERT_NE(ws->VideoDialogs.AutoPlayRange(), nullptr);
         ASSERT_TRUE(ws->VideoDialogs.AutoPlayRange()->ClickButton(ui::IDOK));
         testhooks::ProcessMessages();
         ASSERT_EQ(list.Item(LyrWorkspaceDlgVideoAutoPlay::kList).GetCount(), 1);
       },
       [](ui::Dialog& list) {
         return std::to_string(list.Item(LyrWorkspaceDlgVideoAutoPlay::kList).GetCount()) + " entries";
       }},
      {"the sync window with 1500 typed",
       [this]() -> ui::Dialog* {
         Frame().OpenVideoSyncDlg();
         return Frame().VideoSyncDlg;
       },
       [](ui::Dialog& sync) {
         sync.Item(IDC_VS_MILLISECONDS).SetSel(0, -1);
         ASSERT_TRUE(testhooks::TypeIntoControl(sync, IDC_VS_MILLISECONDS, "1500"));
       },
       [](ui::Dialog& sync) { return sync.GetDlgItemText(IDC_VS_MILLISECONDS); }},
      {"the mark type window with a type renamed",
       [this]() -> ui::Dialog* {
         LyrWorkspaceFrame* frame = Frame().WorkspaceView()->Frame();
         if (frame == nullptr || !menuwalk::ClickBarCommand(*frame, kOwnMarkType)) return nullptr;
         return frame->MarkTypeDlg();
       },
       [](ui::Dialog& marks) {
         marks.Item(LyrWorkspaceDlgMarkType::kName).SetSel(0, -1);
         ASSERT_TRUE(testhooks::TypeIntoControl(marks, LyrWorkspaceDlgMarkType::kName, "Renamed"));
       },
       [](ui::Dialog& marks) { return marks.GetDlgItemText(LyrWorkspaceDlgMarkType::kName); }},
  };
  const std::string refusal = res::LoadString(63930);
  const std::string refusalHead = refusal.substr(0, refusal.find("%s"));
  for (const Changed& c : windows) {
    for (const std::uint32_t command : {ui::ID_FILE_OPEN, ui::ID_FILE_NEW}) {
      const std::string where = std::string(c.name) + (command == ui::ID_FILE_OPEN ? ", File > Open" : ", File > Close");
      SCOPED_TRACE(where);
      StartOnAlpha();
      ASSERT_FALSE(HasFatalFailure());
      ui::Dialog* d = c.open();
      ASSERT_NE(d, nullptr);
      const std::string untouched = c.shows(*d);
      c.change(*d);
      ASSERT_FALSE(HasFatalFailure());
      const std::string typed = c.shows(*d);
      ASSERT_NE(typed, untouched);
      const std::string title = d->GetWindowText();
      const std::string before = OwnKeptState(Frame(), Doc(), BetaInMemory());
      const std::size_t boxes = testhooks::ShownMessageBoxes().size();
      testhooks::AnswerFileDialog(ui::IDOK, {beta_});
      menuwalk::ClickBarCommand(Frame(), command);
      testhooks::ProcessMessages();
      std::vector<std::string> words;
      for (std::size_t i = boxes; i < testhooks::ShownMessageBoxes().size(); ++i)
        words.push_back(testhooks::ShownMessageBoxes()[i].text);
      ASSERT_EQ(words.size(), 1u) << where << ": " << testing::PrintToString(words);
      EXPECT_EQ(words[0].rfind(refusalHead, 0), 0u) << where << ": " << words[0];
      EXPECT_NE(words[0].find(title), std::string::npos) << where << ": the word does not name \"" << title << "\"";
      EXPECT_EQ(OwnKeptState(Frame(), Doc(), BetaInMemory()), before) << where << ": the recording did not stay";
      ASSERT_TRUE(OwnContains(testhooks::VisibleWindows(), d)) << where << ": the window was ended";
      EXPECT_EQ(c.shows(*d), typed) << where << ": what the user changed was not kept";
      // Its own Cancel drops the change: the recording goes then.
      testhooks::ClickControl(*d, ui::IDCANCEL);
      testhooks::ProcessMessages();
      testhooks::AnswerFileDialog(ui::IDOK, {beta_});
      ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ui::ID_FILE_OPEN));
      testhooks::ProcessMessages();
      EXPECT_TRUE(BetaOpen()) << where << ": the other recording did not open once the window was cancelled";
    }
  }
}

}  // namespace

namespace {

constexpr std::uint32_t kOwnSaveAndOpenQuestion = 2309;  // "Save changes and open a new file?"
constexpr std::uint32_t kOwnExitSaveQuestion = 61001;    // File > Exit's question on unsaved results
constexpr std::uint32_t kOwnMultiScreening = 33166;
constexpr std::uint32_t kOwnResultsKeptText = 62322;     // the sender's words for a Cancel there
constexpr std::int32_t kOwnRangeStart = 60;              // a range of the user's own starts a minute in

// Unsaved scoring while other results come by each road that replaces the results (the commands
// of the main window's menus, tool bars and keys, and a result file dropped on the window, found
// by their run; two result files dropped at once besides), or while a batch screens a recording
// (a remote request naming the open recording or the other one, the Multi-screening window on
// the open one, over the whole recording or over an Analysis range of the user's own): the save
// question is asked once, before anything changes. Cancel keeps the stages, marks, memo and
// modified states, and File > Exit still asks (a request is answered with a refusal); No
// replaces them; Yes writes them first, and the file written reads back; Yes with the save
// dialog cancelled replaces nothing. After a batch, each stage still shown stands at the time it
// was scored, and the results are unsaved exactly when they are shown and were not saved.
TEST_F(WindowsOfTheirOwn, UnsavedResultsAreOfferedForSavingByEveryRoadThatReplacesThem) {
  std::vector<OwnRoad> roads;
  for (const OwnRoad& road : RoadsThatReplaceTheContents())
    if (road.resultsOnly) roads.push_back(road);
  ASSERT_FALSE(HasFatalFailure());
  std::printf("roads that replace the results:\n");
  for (const OwnRoad& road : roads) std::printf("  %s\n", road.name.c_str());
  const auto met = [&roads](const std::function<bool(const OwnRoad&)>& which) {
    return std::any_of(roads.begin(), roads.end(), which);
  };
  EXPECT_TRUE(met([](const OwnRoad& r) { return r.kind == OwnRoad::Kind::DropResults; }))
      << "a result file dropped on the window did not replace the results";
  EXPECT_TRUE(met([](const OwnRoad& r) {
    return r.kind == OwnRoad::Kind::Command && r.command.road == menuwalk::FrameCommand::Road::ToolBar &&
           r.command.id == kOwnResultOpen;
  })) << "the walk did not meet the result file open (33009) on the standard tool bar";
  // Two result files dropped at once: the other results, then the first ones again.
  OwnRoad both{OwnRoad::Kind::DropResults, {}, "two result files dropped", true};
  roads.push_back(both);
  enum class Batch { None, RequestOpen, RequestOther, Window };
  struct Row {
    OwnRoad road;
    Batch batch = Batch::None;
    bool ownRange = false;  // scored over an Analysis range of the user's own
  };
  std::vector<Row> rows;
  for (const OwnRoad& road : roads) rows.push_back({road});
  rows.push_back({{OwnRoad::Kind::Remote, {}, "a request naming the open recording"}, Batch::RequestOpen});
  rows.push_back({{OwnRoad::Kind::Remote, {}, "a request naming the other recording"}, Batch::RequestOther});
  rows.push_back({{OwnRoad::Kind::Remote, {}, "a request naming the open recording, own range"}, Batch::RequestOpen, true});
  rows.push_back({{OwnRoad::Kind::Command, {}, "Multi-screening of the open recording, own range"}, Batch::Window, true});

  enum class Answer { Cancel, No, Yes, YesThenSaveCancelled };
  const std::pair<Answer, const char*> answers[] = {{Answer::Cancel, "Cancel"},
                                                    {Answer::No, "No"},
                                                    {Answer::Yes, "Yes"},
                                                    {Answer::YesThenSaveCancelled, "Yes, then Cancel in the save dialog"}};
  const std::string saved = folder_->Path() + "/a/saved.RAF";
  const std::string question = res::LoadString(kOwnSaveAndOpenQuestion);
  const auto stages = [this] {
    std::ostringstream out;
    for (int e = 0; e < Doc().EpochTables.EpochCount(); ++e) out << static_cast<int>(Doc().EpochTables.GetStage(0, e, 0));
    return out.str();
  };
  // The stages shown, by the second of the recording each one's epoch starts at.
  const auto stagesAt = [this] {
    std::map<std::int32_t, int> at;
    const CQLM2_AnalyzerDoc& d = Doc();
    const std::int32_t start = d.ChInfo[0].rate > 0 ? d.ChInfo[0].startOffset / d.ChInfo[0].rate : 0;
    for (int e = 0; e < d.EpochTables.EpochCount(); ++e)
      if (const int s = d.EpochTables.GetStage(0, e, 0); s != 0) at[start + e * EpochSeconds] = s;
    return at;
  };
  const auto kept = [&] {
    std::ostringstream out;
    out << OwnKeptState(Frame(), Doc(), BetaInMemory()) << "stages " << stages() << " from "
        << Doc().ChInfo[0].startOffset << " memo \"" << std::string(Doc().ResultMemos[0]) << "\" generation "
        << ui::DocumentContentsGeneration();
    return out.str();
  };
  for (const Row& row : rows) {
    const OwnRoad& road = row.road;
    const bool twoDropped = road.name == both.name;
    const bool batch = row.batch != Batch::None;
    for (const auto& [answer, answerName] : answers) {
      const std::string where = road.name + ", " + answerName;
      SCOPED_TRACE(where);
      StartOnAlpha();
      ASSERT_FALSE(HasFatalFailure());
      if (row.ownRange) {
        ASSERT_NO_FATAL_FAILURE(SetOwnRange(kOwnRangeStart));
      }
      fs::remove(saved);
      // Epochs 0-2 scored by the keypad, over results that hold a memo: not saved.
      Doc().ResultMemos[0] = "Night memo";
      Doc().Params.stageType.stageType = 0;
      for (std::uint32_t key : {2u, 3u, 5u}) testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + key);
      ASSERT_EQ(ResultModifiedState, 2);
      const std::string scored = stages();
      const std::map<std::int32_t, int> scoredAt = stagesAt();
      const std::string before = kept();
      const std::string alphaBytes = OwnBytesOf(alphaRaf_);
      // What the results were when the question and the save dialog came.
      std::vector<std::string> atQuestion;
      testhooks::WatchMessageBoxes([&](const std::string& text) {
        if (text == question) atQuestion.push_back(kept());
      });
      std::string atSave;
      int opens = 0;
      testhooks::ChooseCommonDialogAnswers([&](const ui::CommonDialogStart& s) {
        ui::CommonDialogAnswer a;
        a.result = ui::IDCANCEL;
        if (s.kind != ui::CommonDialogStart::Kind::File) return a;
        if (s.saving) {
          atSave = kept();
          if (answer == Answer::Yes) {
            a.result = ui::IDOK;
            a.paths = {saved};
          }
        } else {
          ++opens;
          a.result = ui::IDOK;
          a.paths = {alpha2Raf_};
        }
        return a;
      });
      testhooks::AnswerMessageBox(answer == Answer::Cancel ? ui::IDCANCEL : answer == Answer::No ? ui::IDNO : ui::IDYES);
      const std::size_t boxes = testhooks::ShownMessageBoxes().size();
      std::int64_t sent = kRemoteAnswerDone;
      switch (row.batch) {
        case Batch::None:
          if (road.kind == OwnRoad::Kind::Command) menuwalk::RunFrameCommand(Frame(), road.command);
          else testhooks::DropFiles(Frame(), twoDropped ? std::vector<std::string>{alpha2Raf_, alphaRaf_}
                                                        : std::vector<std::string>{alpha2Raf_});
          break;
        case Batch::RequestOpen:
        case Batch::RequestOther:
          sent = remotereq::Send(row.batch == Batch::RequestOpen ? alpha_ : beta_);
          break;
        case Batch::Window:
          ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), kOwnMultiScreening));
          ASSERT_NE(Frame().MultiScreeningDlg, nullptr);
          testhooks::ClickControl(*Frame().MultiScreeningDlg, ui::IDOK);  // "Start Screening"
          break;
      }
      testhooks::ProcessMessages();
      testhooks::WatchMessageBoxes(nullptr);
      StopAnswering();
      std::vector<std::string> words;
      for (std::size_t i = boxes; i < testhooks::ShownMessageBoxes().size(); ++i)
        words.push_back(testhooks::ShownMessageBoxes()[i].text);
      if (!batch) {
        EXPECT_EQ(words, std::vector<std::string>{question}) << where << ": not the one question";
      } else {
        // A batch that ran tells its end after the question.
        EXPECT_EQ(std::count(words.begin(), words.end(), question), 1) << where << ": " << testing::PrintToString(words);
        EXPECT_TRUE(!words.empty() && words.front() == question) << where << ": the question did not come first";
        // A run refused keeps its window: its Cancel ends it.
        if (Frame().MultiScreeningDlg != nullptr) testhooks::ClickControl(*Frame().MultiScreeningDlg, ui::IDCANCEL);
        testhooks::ProcessMessages();
        for (const auto& [at, stage] : stagesAt()) {
          const auto was = scoredAt.find(at);
          EXPECT_TRUE(was != scoredAt.end() && was->second == stage)
              << where << ": stage " << stage << " shown at " << at << " s, not where it was scored";
        }
        const bool keptAll = answer == Answer::Cancel || answer == Answer::YesThenSaveCancelled;
        if (row.batch != Batch::Window) {
          if (keptAll) {
            EXPECT_TRUE(IsRemoteRefusal(sent)) << where << ": the request was answered " << sent;
            EXPECT_EQ(RemoteAnswerTextId(sent), kOwnResultsKeptText) << where;
          } else {
            EXPECT_EQ(sent, kRemoteAnswerDone) << where;
          }
        }
        if (!keptAll) {
          const bool shown = !stagesAt().empty();
          EXPECT_EQ(ResultModifiedState == 2, shown && answer == Answer::No)
              << where << ": File > Exit would " << (ResultModifiedState == 2 ? "" : "not ") << "ask";
          EXPECT_EQ(BetaOpen(), row.batch == Batch::RequestOther) << where;
          if (answer == Answer::Yes) {
            EXPECT_EQ(atSave, before) << where << ": the results were not saved first";
            // The file written holds the scoring where it was scored.
            EXPECT_TRUE(fs::exists(saved)) << where;
            testhooks::Reset();
            ASSERT_NE(app_->OpenDocumentFile(alpha_), nullptr);
            if (fs::exists(saved)) {
              EXPECT_EQ(Frame().OpenResultFile(saved), CMainFrame::ResultFileOpening::Opened) << where;
              EXPECT_EQ(stagesAt(), scoredAt) << where << ": the saved file does not hold the scoring";
            }
          } else {
            EXPECT_TRUE(atSave.empty()) << where << ": No saved";
          }
          EXPECT_EQ(OwnBytesOf(alphaRaf_), alphaBytes) << where << ": the results' own file changed";
          continue;
        }
      }
      if (atQuestion.size() != 1u) {
        ResultModifiedState = 1;
        continue;
      }
      EXPECT_EQ(atQuestion[0], before) << where << ": the results changed before the question";
      switch (answer) {
        case Answer::Cancel:
        case Answer::YesThenSaveCancelled: {
          EXPECT_EQ(kept(), before) << where << ": the results did not stay as they were";
          EXPECT_EQ(opens, 0) << where << ": a result file was asked for after the results were kept";
          EXPECT_EQ(atSave.empty(), answer == Answer::Cancel) << where;
          if (ResultModifiedState != 2) break;
          // File > Exit still asks about them (Cancel: the program stays).
          testhooks::Reset();
          testhooks::AnswerMessageBox(ui::IDCANCEL);
          ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT));
          testhooks::ProcessMessages();
          EXPECT_FALSE(ui::QuitRequested()) << where;
          ASSERT_FALSE(testhooks::ShownMessageBoxes().empty()) << where << ": File > Exit asked nothing";
          EXPECT_EQ(testhooks::ShownMessageBoxes().front().text, res::LoadString(kOwnExitSaveQuestion)) << where;
          EXPECT_EQ(ResultModifiedState, 2) << where;
          // (The next case closes the recording without the question.)
          ResultModifiedState = 1;
          break;
        }
        case Answer::No:
          EXPECT_TRUE(atSave.empty()) << where << ": No saved";
          EXPECT_FALSE(fs::exists(saved));
          EXPECT_EQ(Frame().ResultFilePath, twoDropped ? alphaRaf_ : alpha2Raf_) << where << ": not replaced";
          EXPECT_EQ(stages(), std::string(static_cast<std::size_t>(Doc().EpochTables.EpochCount()), '0')) << where;
          EXPECT_EQ(std::string(Doc().ResultMemos[0]), "") << where;
          EXPECT_EQ(ResultModifiedState, 1) << where;
          break;
        case Answer::Yes: {
          EXPECT_EQ(atSave, before) << where << ": the results were not saved first";
          EXPECT_EQ(Frame().ResultFilePath, twoDropped ? alphaRaf_ : alpha2Raf_) << where << ": not replaced";
          EXPECT_EQ(ResultModifiedState, 1) << where;
          // The file written holds the scoring: read back by the program's result file open.
          ASSERT_TRUE(fs::exists(saved)) << where;
          testhooks::Reset();
          EXPECT_EQ(Frame().OpenResultFile(saved), CMainFrame::ResultFileOpening::Opened) << where;
          EXPECT_EQ(stages(), scored) << where << ": the saved file does not hold the scoring";
          EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << where;
          break;
        }
      }
      EXPECT_EQ(OwnBytesOf(alphaRaf_), alphaBytes) << where << ": the results' own file changed";
    }
  }
}

}  // namespace

// Whether the program still knows that the results shown are not all in a file. Every command of
// the main window's menus (its dialogs answered OK with nothing changed, its files and questions
// answered as a user who wants nothing lost answers them), File > Open of the recording already
// open, a save of part of the night and a recording dropped with a result file are each run from
// three starts: work done by hand and not saved, results opened from a hand-scored file, and a
// fresh night. Then an event is set by hand and File > Exit chosen: it must ask while the start's
// results are still shown, and for the fresh night only when the command left results; and what
// the user did is gone only after a question.
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "app/raw/raw_events_marks.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app_shell/app_fixture.h"
#include "platform/res/resource_store.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dock_frame.h"
#include "platform/ui/document.h"
#include "platform/ui/messages.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kUnsavedResultOpen = 33009;
constexpr std::uint32_t kUnsavedResultSave = 33010;
constexpr std::uint32_t kUnsavedScreening = 32985;
constexpr std::uint32_t kUnsavedExitQuestion = 61001;  // File > Exit's question on unsaved results
constexpr int kUnsavedFlagsPerSecond = 10;

enum class Beginning { HandWork, OpenedResults, FreshNight };
const char* BeginningName(Beginning s) {
  switch (s) {
    case Beginning::HandWork: return "unsaved hand work";
    case Beginning::OpenedResults: return "results opened from a hand-scored file";
    case Beginning::FreshNight: return "a fresh night";
  }
  return "";
}

// Commands that end the program, start another one, or open or close the recording: the rows
// below and the other window tests take those.
bool UnsavedLeftOut(std::uint32_t id) {
  static const std::set<std::uint32_t> left = {ui::ID_APP_EXIT, ui::ID_FILE_NEW, ui::ID_FILE_CLOSE, ui::ID_FILE_OPEN,
                                               33153, 33126, 33123};
  if (left.count(id) != 0) return true;
  if (id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16) return true;
  return id >= 32992 && id <= 33000;
}

// A run of one command from a start.
struct UnsavedRow {
  std::string name;
  std::function<void()> run;
  bool freshMakesResults = false;  // from a fresh night, it leaves results of its own
  bool cancelEnds = false;         // the first Cancel ends it: no question follows
};

class UnsavedState : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    night_ = folder_->Path() + "/A.fyd";
    other_ = folder_->Path() + "/B.fyd";
    hand_ = folder_->Path() + "/A.RAF";
    hand2_ = folder_->Path() + "/A2.RAF";
    part_ = folder_->Path() + "/part.RAF";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    ASSERT_TRUE(WriteSmallNight(other_, 0.1));
    // The hand-scored file: the hand work, saved whole.
    ASSERT_NO_FATAL_FAILURE(StartFrom(Beginning::HandWork));
    handShown_ = Shown();
    AnswerFileDialogs(hand_, -1);
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kUnsavedResultSave));
    StopAnswering();
    ASSERT_TRUE(fs::exists(hand_));
    fs::copy_file(hand_, hand2_);
  }
  void TearDown() override {
    StopAnswering();
    CloseLeftWindows();
    ResultModifiedState = 0;
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }

  void StartProgram() {
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
  }

  // The night open afresh, with air flow and chest channels (the respiratory events) and the
  // first mark type offered; then the start's work.
  void StartFrom(Beginning start) {
    StopAnswering();
    CloseLeftWindows();
    ResultModifiedState = 0;  // (what was left is no case's)
    CloseRecordingWithCtrlHeld();
    testhooks::Reset();
    // The modes a row switched on are off again.
    AnimalOnlyMode = 0;
    DsiOnlyMode = 0;
    ASSERT_TRUE(OpenInThirtySecondPages(night_));
    CQLM2_AnalyzerDoc& doc = Doc();
    doc.Params.sleepDstrb.airFlow.channel = 1;
    doc.Params.sleepDstrb.chest.channel = 2;
    doc.Params.stageType.stageType = 0;
    for (auto& item : doc.Params.markType.items) item.triggerDetect = 0;
    doc.Params.markType.items[0].triggerDetect = 1;
    doc.Params.markType.items[0].name = "Hand";
    ASSERT_EQ(doc.Init4ChangeEpochTime(doc.GetDivNum(EpochSeconds), EpochSeconds, doc.RecordInfo.channelCount, 1), 1);
    ASSERT_EQ(doc.AllocateMark(), 1);
    doc.SetPageData();
    path_ = doc.RecordInfo.path;
    ASSERT_EQ(ResultModifiedState, 0);
    if (start == Beginning::HandWork) {
      // Epochs 0 and 1 staged by the keypad, a mark over seconds 20-30 and an OSAS over 40-55.
      for (std::uint32_t key : {2u, 3u}) testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + key);
      ASSERT_TRUE(OnRange(20, 30, rawevents::kCmdMarkFirst));
      ASSERT_TRUE(OnRange(40, 55, rawevents::kCmdOsas));
      ASSERT_EQ(ResultModifiedState, 2);
    } else if (start == Beginning::OpenedResults) {
      AnswerFileDialogs(hand_, -1);
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), kUnsavedResultOpen));
      StopAnswering();
      // (Opening a result file recognises its respiratory events again from the stored values.)
      const auto scored = [](const std::string& shown) { return shown.substr(0, shown.find("; events")); };
      ASSERT_EQ(scored(Shown()), scored(handShown_)) << "the hand-scored file did not open";
      ASSERT_EQ(ResultModifiedState, 1);
    }
    testhooks::Reset();
  }

  // A command of the raw page's range menu over seconds [from, to) of the recording.
  bool OnRange(int from, int to, std::uint32_t command) {
    std::uint32_t rate = 0;
    Frame().GetMaxShownChannelRate(&rate, nullptr);
    Frame().EditRange = {2, static_cast<std::int32_t>(from * rate), 2, static_cast<std::int32_t>(to * rate)};
    LyrRawDummyView* raw = Frame().RawView();
    if (raw == nullptr || raw->Row(2) == nullptr || raw->Row(2)->AreaView() == nullptr) return false;
    const bool ran = ui::ExecuteCommand(*raw->Row(2)->AreaView(), command);
    testhooks::ProcessMessages();
    return ran;
  }

  // The stages, the marks and the respiratory events the document holds.
  std::string Shown() {
    std::ostringstream out;
    CQLM2_AnalyzerDoc& doc = Doc();
    out << "stages";
    for (int e = 0; e < doc.EpochTables.EpochCount(); ++e) out << ' ' << int(doc.EpochTables.GetStage(0, e, 0));
    int flags = 0;
    const std::uint8_t* f = doc.Marks.Flags(0);
    for (int i = 0; f != nullptr && i < doc.Marks.FlagLength(); ++i) flags += f[i] != 0 ? 1 : 0;
    out << "; marks " << doc.Marks.MarksPresent() << ' ' << flags << "; events";
    const std::vector<std::uint8_t>& resp = doc.RecognitionTables.RespRcgnz();
    for (std::size_t i = 0; i < resp.size(); ++i)
      if (resp[i] != 0 && (i == 0 || resp[i - 1] != resp[i])) out << ' ' << i << ':' << int(resp[i]);
    return out.str();
  }
  // Whether the tables hold results a fresh night had not: a stage or a mark.
  bool HoldsResults() {
    CQLM2_AnalyzerDoc& doc = Doc();
    for (int e = 0; e < doc.EpochTables.EpochCount(); ++e)
      if (doc.EpochTables.GetStage(0, e, 0) != freshStage_) return true;
    return doc.Marks.MarksPresent() != 0;
  }

  // File dialogs: a file to read is `read`; one to write is cancelled, or, with `partEnd` of 0 or
  // more, named part.RAF with the span ending at that epoch (-1 with `read` as the file to write:
  // the whole night).
  void AnswerFileDialogs(const std::string& path, int partEnd) {
    testhooks::ChooseCommonDialogAnswers([path, partEnd](const ui::CommonDialogStart& s) {
      ui::CommonDialogAnswer a;
      a.result = ui::IDCANCEL;
      if (s.kind != ui::CommonDialogStart::Kind::File) return a;
      if (s.saving && partEnd >= 0) {
        for (const auto& windows : {testhooks::VisibleWindows(), testhooks::HiddenWindows()})
          for (ui::Window* w : windows)
            if (auto* panel = dynamic_cast<LyrResultRangePanel*>(w)) panel->EndPanel()->SetEpoch(partEnd);
      }
      if (!path.empty()) {
        a.result = ui::IDOK;
        a.paths = {path};
      }
      return a;
    });
  }
  // Every modal dialog is answered OK as it opened; every file, print and colour dialog is
  // cancelled. Questions get the answer that loses nothing.
  static void AnswerOkUnchanged() {
    testhooks::ScriptEveryDialog([](ui::Dialog& d) {
      if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDOK);
    });
    testhooks::ChooseCommonDialogAnswers([](const ui::CommonDialogStart&) {
      ui::CommonDialogAnswer a;
      a.result = ui::IDCANCEL;
      return a;
    });
  }
  static void StopAnswering() {
    testhooks::ScriptEveryDialog(nullptr);
    testhooks::ChooseCommonDialogAnswers(nullptr);
  }
  // The rows: the commands of the main window's menus, then the roads the issue names.
  std::vector<UnsavedRow> Rows() {
    std::vector<UnsavedRow> rows;
    // Each command once, by the first road that offers it: the menus, then the tool bars and keys.
    std::set<std::uint32_t> met;
    for (const menuwalk::FrameCommand& c : menuwalk::FrameCommandsOf(Frame())) {
      if (UnsavedLeftOut(c.id) || !met.insert(c.id).second) continue;
      const menuwalk::FrameCommand command = c;
      rows.push_back({c.name + " (" + std::to_string(c.id) + "), dialogs OK unchanged", [this, command] {
                        AnswerOkUnchanged();
                        const std::vector<bool> bars = ShownBars();
                        menuwalk::RunFrameCommand(Frame(), command);
                        testhooks::ProcessMessages();
                        // A bar the command hid or showed is put back by the command given again.
                        if (ShownBars() != bars) {
                          menuwalk::RunFrameCommand(Frame(), command);
                          testhooks::ProcessMessages();
                        }
                      }});
    }
    rows.push_back({"Sleep > Screening... > Waveform recognition... > OK, nothing changed", [this] {
                      AnswerOkUnchanged();
                      menuwalk::ClickBarCommand(Frame(), kUnsavedScreening);
                      testhooks::ProcessMessages();
                      LyrDlgScreening* screening = Frame().ScreeningDlg;
                      ASSERT_NE(screening, nullptr);
                      ASSERT_TRUE(testhooks::ClickControl(*screening, IDC_SCR_WAVEFORM));
                      testhooks::ProcessMessages();
                      // (Over unsaved results the Screening window asks first; Cancel keeps them.)
                      LyrRawDlgWaveFormRecognition* wave = Frame().WaveFormRecognitionDlg;
                      if (wave == nullptr) {
                        EXPECT_FALSE(testhooks::ShownMessageBoxes().empty()) << "no window and no word why";
                        return;
                      }
                      ASSERT_TRUE(testhooks::ClickControl(*wave, ui::IDOK));
                      testhooks::ProcessMessages();
                      EXPECT_EQ(Frame().WaveFormRecognitionDlg, nullptr);
                    }});
    rows.push_back({"File > Open... of the recording already open", [this] {
                      AnswerFileDialogs(night_, -1);
                      menuwalk::ClickBarCommand(Frame(), ui::ID_FILE_OPEN);
                      testhooks::ProcessMessages();
                    }});
    rows.push_back({"Result Analysis File Save... with End epoch 2", [this] {
                      fs::remove(part_);
                      AnswerFileDialogs(part_, 2);
                      menuwalk::ClickBarCommand(Frame(), kUnsavedResultSave);
                      testhooks::ProcessMessages();
                      EXPECT_TRUE(fs::exists(part_)) << "the part was not saved";
                    },
                    true});
    rows.push_back({"B.fyd and A2.RAF dropped together", [this] {
                      testhooks::DropFiles(Frame(), {other_, hand2_});
                      testhooks::ProcessMessages();
                    },
                    false, true});
    return rows;
  }

  // One row from one start (the program started again when it ended).
  void RunRow(const UnsavedRow& row, Beginning start) {
    const std::string where = row.name + ", from " + BeginningName(start);
    SCOPED_TRACE(where);
    ASSERT_NO_FATAL_FAILURE(StartFrom(start));
    const std::string before = Shown();
    const std::uint64_t generation = ui::DocumentContentsGeneration();
    row.run();
    StopAnswering();
    CloseLeftWindows();
    testhooks::ProcessMessages();
    std::vector<const testhooks::ShownBox*> questions;
    for (const auto& box : testhooks::ShownMessageBoxes())
      if ((box.type & 0xF) != ui::MB_OK) questions.push_back(&box);
    const bool replaced = ui::DocumentContentsGeneration() != generation || DocumentLoaded != 1 ||
                          Doc().RecordInfo.path != path_;
    if (row.cancelEnds && !questions.empty() && questions.front()->answer == ui::IDCANCEL) {
      EXPECT_EQ(questions.size(), 1u) << where << ": asked again after Cancel: " << questions.back()->text;
    }
    // Work not saved is gone only after a question. (Results opened from a file are all in it;
    // their respiratory events, recognised again from the stored values at each opening, may be
    // made anew, as after a change of processing.)
    if (!replaced && questions.empty() && start == Beginning::HandWork) {
      EXPECT_EQ(Shown(), before) << where << ": the work changed without a question";
    }
    if (DocumentLoaded != 1) return;
    const auto scored = [](const std::string& shown) { return shown.substr(0, shown.find("; events")); };
    const bool stillShown = !replaced && (start == Beginning::HandWork ? Shown() == before : scored(Shown()) == scored(before));
    const bool results = start == Beginning::FreshNight ? row.freshMakesResults || HoldsResults() : stillShown;
    const bool judged = start == Beginning::FreshNight || stillShown;

    // Work by hand still shown is still unsaved: File > Exit asks about it as it stands.
    if (start == Beginning::HandWork && stillShown) {
      EXPECT_TRUE(ExitAsks()) << where << ": File > Exit ended with the hand work unsaved";
      if (DocumentLoaded != 1) return;
    }
    // An event set by hand, then File > Exit.
    testhooks::Reset();
    ASSERT_TRUE(OnRange(130, 145, rawevents::kCmdOsas));
    const bool asked = ExitAsks();
    if (judged) {
      EXPECT_EQ(asked, results) << where
                                << (results ? ": File > Exit ended with results unsaved" : ": File > Exit asked with nothing to save");
    }
  }

  // File > Exit, Cancel at its question: whether it asked about the results. A program that
  // ended is started again.
  bool ExitAsks() {
    testhooks::Reset();
    testhooks::AnswerMessageBox(ui::IDCANCEL);
    menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT);
    testhooks::ProcessMessages();
    bool asked = false;
    for (const auto& box : testhooks::ShownMessageBoxes()) asked = asked || box.text == res::LoadString(kUnsavedExitQuestion);
    if (ui::QuitRequested()) {
      Stop();
      testhooks::Reset();
      DocumentLoaded = 0;
      ResultModifiedState = 0;
      EXPECT_TRUE(Start());
      EpochSeconds = 30;
      PageSeconds = 30;
    }
    return asked;
  }

  std::string night_, other_, hand_, hand2_, part_, handShown_, path_;
  int freshStage_ = 0;
};

TEST_F(UnsavedState, ExitAsksWhileResultsShownAreNotAllSavedAfterEveryCommand) {
  ASSERT_NO_FATAL_FAILURE(StartFrom(Beginning::FreshNight));
  freshStage_ = Doc().EpochTables.GetStage(0, 0, 0);
  const std::vector<UnsavedRow> rows = Rows();
  EXPECT_GE(rows.size(), 50u) << "the walk found few commands";
  for (const Beginning start : {Beginning::HandWork, Beginning::OpenedResults, Beginning::FreshNight})
    for (const UnsavedRow& row : rows) {
      RunRow(row, start);
      if (HasFatalFailure()) return;
    }
}

}  // namespace

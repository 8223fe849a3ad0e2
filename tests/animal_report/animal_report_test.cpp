// The animal report in the program's window: its run over the trend, workspace and dose-latency
// writers (file names, forced comma files, the settings put back, checks that stop it before
// anything is written, cancel, the workbook converter's command line, the closing question),
// and its dialogs (checks in order with their focus, the episode rules, enable states, channel
// texts, doses, what Close keeps, the command that opens it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/document/stage_names.h"
#include "app/widgets/lyr_dlg_output_progress.h"
#include "app/widgets/lyr_dlg_small.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/results/lyr_dlg_animal_report.h"
#include "app/scoring/lyr_re_stage_with_episode.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_dlg_text_out_fft.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_stage_graph_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/workspace/workspace_settings.h"
#include "platform/system/file_system.h"
#include "platform/system/process.h"
#include "platform/system/program_folder.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "tests/navigation/nav_fixture.h"
#include "tests/support/recording_state.h"
#include "tests/support/work_command_walk.h"

namespace {

using ObjPage = LyrDlgReportObjectPage;

// Reads the whole file in binary mode, so the "\r\n" line ends the latency checks look for stay as
// written; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A night of 60 epochs of 10 s: wake, NREM, REM, wake, REM (stage type 3 codes).
class AnimalReport : public NavTest {
 protected:
  // Builds a 600 s recording inside a fresh temporary folder, so every report path the dialog
  // proposes lands there and is removed in TearDown.
  void SetUp() override {
    NavTest::SetUp();
    Load(10, 40, 60);
    CQLM2_AnalyzerDoc& d = Doc();
    folder_ = sys::CreateTempFolder("animal");
    // The report's base path comes from this: the same folder and name with the extension csv, as
    // Base() expects.
    d.RecordInfo.path = folder_ + "/rat1.fyd";
    d.RecordInfo.channelCount = 3;
    const char* names[] = {"EEG", "EMG2", "EMG"};
    for (std::size_t c = 0; c < 3; ++c) {
      d.ChInfo[c].name = names[c];
      d.ChInfo[c].unit = "uV";
      d.ChInfo[c].rate = 100;
      // 600 s at 100 samples a second, which is the 600 s limit the dose test checks 601 s
      // against.
      d.ChInfo[c].dataCount = 600 * 100;
    }
    SetDefaultFFTPageParam(0, &d.Params, 4, {});
    // Only channels 0 and 2 are ticked for the FFT page, which the page shows as "[ 1:EEG/3:EMG
    // ]"; the run must give these flags back untouched.
    d.Params.fftPageSelection.flags = {};
    d.Params.fftPageSelection.flags[0] = 1;
    d.Params.fftPageSelection.flags[2] = 1;
    // The channel combo opens on this index, as ChannelTextsAndDosesOfThePage checks.
    d.FftOutputChannel = 1;
    for (int e = 0; e < 60; ++e) d.EpochTables.SetStage(e, static_cast<std::uint8_t>(CodeOf(e)));
    ResultModifiedState = 0;
    // The brace order follows the fields of Saved, and TearDown writes each one back to the global
    // it came from.
    saved_ = {AnimalReportSettings, ReportEpochSelections, ReportWorkspaceSettings, StageEpisodeRules,
              AnimalReportSetting,  WorkspaceOutputSetting, OutputToClipboard,      OutputDelimiterIsTab,
              StageGraphTimeDivision, TextOutputTimeDivision, VigilanceTrimmingMode};
    // No object is ticked and no dose is set, so each test starts from an empty page and chooses
    // its own objects.
    AnimalReportSettings.fill(0);
    ReportEpochSelections = {-1, -1, -1};
    UseEpisodeSetting = 0;
    // Two minutes a division, which the stage graph file reports as "Time Division(min),2".
    StageGraphTimeDivision = 2;
    TextOutputTimeDivision = 30;
    // All ten stages are ticked for the stage graph, so the check for an empty stage list only
    // speaks when a test clears the list.
    for (int i = 0; i < 10; ++i) SetStageGraphStageFlag(i, 1);
    testhooks::Reset();
  }
  void TearDown() override {
    // The modeless dialog is destroyed before NavTest::TearDown takes the frame that owns it.
    if (dlg_ && dlg_->IsWindow()) dlg_->DestroyWindow();
    dlg_.reset();
    // Gives back the normal way of starting programs after
    // OneBookStartsTheConverterWithTheFolderAndBookName replaced it.
    sys::SetProgramStarter({});
    AnimalReportSettings = saved_.objects;
    ReportEpochSelections = saved_.doses;
    ReportWorkspaceSettings = saved_.stages;
    StageEpisodeRules = saved_.rules;
    AnimalReportSetting = saved_.useEpisodes;
    WorkspaceOutputSetting = saved_.artifact;
    OutputToClipboard = saved_.clipboard;
    OutputDelimiterIsTab = saved_.tab;
    StageGraphTimeDivision = saved_.minutes;
    TextOutputTimeDivision = saved_.division;
    VigilanceTrimmingMode = saved_.trimming;
    std::error_code ec;
    // The error_code overload keeps a folder that cannot be removed from throwing during teardown.
    std::filesystem::remove_all(folder_, ec);
    testhooks::Reset();
    NavTest::TearDown();
  }
  // Code 1 for epochs 0-9 and 40-49, 3 for 10-29, 2 for 30-39 and 50-59. For example, epoch 30
  // gives 2, the first REM epoch, at 300 s.
  static int CodeOf(int e) { return e < 10 ? 1 : e < 30 ? 3 : e < 40 ? 2 : e < 50 ? 1 : 2; }

  LyrDlgAnimalReport& Open() {
    // Each call gives a fresh dialog, so a second Open reads the stored settings again, as
    // CloseKeepsEveryChoiceForTheNextOpening relies on.
    if (dlg_ && dlg_->IsWindow()) dlg_->DestroyWindow();
    dlg_ = std::make_unique<LyrDlgAnimalReport>(&Frame());
    // The document is set before the window is created, so that creation can fill the base path
    // and the channel names from it.
    dlg_->m_pDoc = &Doc();
    // EXPECT rather than ASSERT, because this function returns a reference and cannot hold an
    // ASSERT.
    EXPECT_TRUE(dlg_->CreateModeless(&Frame()));
    return *dlg_;
  }
  // Ticks exactly the objects given on the page "Output object".
  static void Choose(LyrDlgAnimalReport& d, std::initializer_list<int> objects) {
    ObjPage& p = d.ObjectPage();
    // Clears every box first, so objects ticked by an earlier case do not stay ticked.
    for (int id : ObjPage::kObjectChecks) p.CheckDlgButton(id, 0);
    for (int k : objects) p.CheckDlgButton(ObjPage::kObjectChecks[static_cast<std::size_t>(k)], 1);
    // The boxes are set directly rather than clicked, so the dependent fields are brought in line
    // by calling UpdateEnables here.
    p.UpdateEnables();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    // Texts of the boxes shown since the last testhooks::Reset, in the order they appeared.
    for (const auto& b : testhooks::ShownMessageBoxes()) t.push_back(b.text);
    return t;
  }
  std::string Base() const { return folder_ + "/rat1.csv"; }
  // For example, Out("_SG") gives <folder>/rat1_SG.csv, the same name AnimalObjectPath builds from
  // Base().
  std::string Out(const char* suffix) const { return folder_ + "/rat1" + suffix + ".csv"; }
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    // Anything in the folder named *.csv is counted, folders included, which
    // AFileThatCannotBeMadeStopsTheRunBeforeAnythingIsWritten relies on.
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      if (e.path().extension() == ".csv") names.push_back(e.path().filename().string());
    // A plain byte sort: upper case comes before lower case, so "rat1_AFdis" comes before
    // "rat1_AFst" and "rat1_cFFT" comes last.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The unattended FFT outputs run their epochs on their timer; the report's progress window is
  // gone by then.
  void AnswerFftOutputs() {
    for (int id : {IDD_TEXT_OUT_CONTINUOUS, IDD_TEXT_OUT_AVERAGE})
      testhooks::ScriptDialog(id, [this](ui::Dialog& d) {
        EXPECT_EQ(dlg_->RunningProgress(), nullptr);
        while (testhooks::FireTimer(d, kFftOutputTimer)) {
        }
      });
  }

  // The globals changed by SetUp, kept so TearDown can restore them for the tests that follow.
  struct Saved {
    std::array<std::uint32_t, 5> objects;
    std::array<std::int32_t, 3> doses;
    std::array<std::uint32_t, 5> stages;
    std::array<StageEpisodeRule, 10> rules;
    std::uint32_t useEpisodes;
    std::uint16_t artifact, clipboard, tab;
    std::int32_t minutes, division;
    std::uint32_t trimming;
  } saved_{};
  std::string folder_;
  std::unique_ptr<LyrDlgAnimalReport> dlg_;
};

// ---- Kernels --------------------------------------------------------------------------------------

TEST(AnimalReportKernel, FileNamesAndProgressRange) {
  // One suffix for each object index, 0 to 7, in the order the object checks use.
  const char* suffixes[] = {"_SG", "_DS", "_TG", "_AFst", "_AFdis", "_cFFT", "_VStrn", "_VScnt"};
  for (int k = 0; k < kAnimalObjects; ++k)
    EXPECT_EQ(AnimalObjectPath("/tmp/x/rat1.csv", k), std::string("/tmp/x/rat1") + suffixes[k] + ".csv");
  // Backslash paths keep their folder; only the extension is replaced.
  EXPECT_EQ(AnimalObjectPath("D:\\data\\rat1.csv", 0), "D:\\data\\rat1_SG.csv");
  // With no extension, the suffix is appended and no .csv is added.
  EXPECT_EQ(AnimalObjectPath("rat1", 7), "rat1_VScnt");

  // Each plain object adds 10, the two FFT kinds add 20 each, and re-staging adds 10 once. For
  // example, object 7 alone is 10 for itself plus 10 for re-staging, giving 20; objects 0 and 2
  // give 20 with no re-staging.
  const struct {
    std::array<int, kAnimalObjects> flags;
    std::uint32_t range;
  } cases[] = {
      {{1, 1, 1, 0, 0, 0, 1, 1}, 60},   // 5 x 10 + 10 for the re-staging
      {{1, 1, 1, 0, 0, 1, 1, 1}, 80},   // + 20 continuous FFT
      {{1, 1, 1, 1, 1, 1, 1, 1}, 100},  // + 20 average FFT, once for both kinds
      {{0, 0, 0, 1, 0, 1, 0, 0}, 40},   // no re-staging
      {{1, 0, 1, 0, 0, 0, 0, 0}, 20},
      {{0, 0, 0, 0, 0, 0, 0, 1}, 20},
  };
  for (const auto& c : cases) EXPECT_EQ(AnimalProgressRange(c.flags), c.range);
}

TEST(AnimalReportKernel, ObjectFlagsShareTheirWordsTwoToOne) {
  // A plain TEST with no fixture, so the global is saved and restored by hand.
  const auto saved = AnimalReportSettings;
  AnimalReportSettings.fill(0);
  // Object k lives in word k / 2, in the low half for an even k and the high half for an odd k.
  // For example, object 3 sets 0x00010000 in word 1, and object 6 sets 1 in word 3.
  SetAnimalObjectFlag(3, 1);
  SetAnimalObjectFlag(6, 1);
  EXPECT_EQ(AnimalReportSettings[1], 0x00010000u);
  EXPECT_EQ(AnimalReportSettings[3], 0x00000001u);
  SetAnimalObjectFlag(3, 0);
  EXPECT_EQ(AnimalReportSettings[1], 0u);
  EXPECT_EQ(AnimalObjectFlag(6), 1);
  // Object 8 lies past the eight objects and reads as 0.
  EXPECT_EQ(AnimalObjectFlag(8), 0);
  AnimalExcelBook = 1;
  // The workbook flag shares the array, as its fifth word.
  EXPECT_EQ(AnimalReportSettings[4], 1u) << "the book flag has the last word";
  AnimalReportSettings = saved;
}

// ---- The run --------------------------------------------------------------------------------------

TEST_F(AnimalReport, EveryObjectGivesItsCommaFileAndTheSettingsComeBack) {
  // Doses at 100 s and 300 s, with the third slot unused.
  ReportEpochSelections = {100, 300, -1};
  // Tab and clipboard are both switched on, to show that the run writes comma files anyway and
  // puts both settings back afterwards.
  OutputDelimiterIsTab = 1;
  OutputToClipboard = 1;
  LyrDlgAnimalReport& d = Open();
  EXPECT_EQ(d.GetDlgItemText(LyrDlgAnimalReport::kBasePath), Base()) << "the recording's path, extension csv";
  Choose(d, {0, 1, 2, 3, 4, 5, 6, 7});
  // A positive division of hours, needed once the objects that use kVsHours are ticked.
  d.ObjectPage().SetDlgItemText(ObjPage::kVsHours, "1");
  AnswerFftOutputs();
  // No to the closing question, so the dialog ends after the run.
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));

  // On failure, the message shows the first box's text so the unexpected question can be read.
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << (Texts().empty() ? "" : Texts().front());
  const testhooks::ShownBox& q = testhooks::ShownMessageBoxes().front();
  EXPECT_EQ(q.text, "Complete auto output.\nIs another output continuously done?");
  EXPECT_EQ(q.type, ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2);
  EXPECT_TRUE(d.IsEnded()) << "No closes the dialog";

  EXPECT_EQ(Written(), (std::vector<std::string>{"rat1_AFdis.csv", "rat1_AFst.csv", "rat1_DS.csv", "rat1_SG.csv",
                                                 "rat1_TG.csv", "rat1_VScnt.csv", "rat1_VStrn.csv", "rat1_cFFT.csv"}));
  for (const char* s : {"_SG", "_DS", "_TG", "_AFst", "_AFdis", "_cFFT", "_VStrn", "_VScnt"}) {
    const std::string text = Slurp(Out(s));
    EXPECT_NE(text.find(','), std::string::npos) << s;
    EXPECT_EQ(text.find('\t'), std::string::npos) << s << " is comma-separated";
  }
  EXPECT_NE(Slurp(Out("_SG")).find("Time Division(min),2"), std::string::npos);
  // The page's doses reach the latency file: 100 s and 300 s, REM from epoch 30 (300 s).
  const std::string ds = Slurp(Out("_DS"));
  // The two doses, followed by None for the unused third slot.
  EXPECT_NE(ds.find("Time,01.00:01:40.000,01.00:05:00.000,None"), std::string::npos) << ds;
  // REM starts at 300 s: 300 - 100 = 200 s after the first dose, shown as 0.00:03:20, and 0 after
  // the second dose, which falls at its start.
  EXPECT_NE(ds.find("R,\r\nlatency,0.00:03:20,0.00:00:00,None"), std::string::npos) << ds;
  EXPECT_EQ(OutputDelimiterIsTab, 1);
  EXPECT_EQ(OutputToClipboard, 1);
  // The average chose its channel alone while it ran; the user's channels come back.
  std::array<std::uint16_t, 32> flags{};
  flags[0] = flags[2] = 1;
  EXPECT_EQ(Doc().Params.fftPageSelection.flags, flags);
}

// The spectrum outputs walk the range's epochs on the wave page; when the run ends, the page is
// where the user had it, not at the range's last epoch.
TEST_F(AnimalReport, OutputsLeaveTheWavePageWhereTheUserHadIt) {
  // The page and epoch are set apart from the range, so a run that left them at the range's end
  // would fail the checks below.
  Doc().CurrentEpoch = 21;  // the second epoch of page 5 (four epochs of 10 s a page)
  Doc().CurrentPage = 5;
  LyrDlgAnimalReport& d = Open();
  // Only the spectrum objects are chosen, so only their three files are expected.
  Choose(d, {kObjAverageFftStages, kObjAverageFftAll, kObjContinuousFft});
  d.ObjectPage().SetDlgItemText(ObjPage::kVsHours, "1");
  AnswerFftOutputs();
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  EXPECT_EQ(Written(), (std::vector<std::string>{"rat1_AFdis.csv", "rat1_AFst.csv", "rat1_cFFT.csv"}));
  EXPECT_EQ(Doc().CurrentEpoch, 21);
  EXPECT_EQ(Doc().CurrentPage, 5);
}

TEST_F(AnimalReport, CancelStopsAtOnceAndPutsTheSettingsBack) {
  OutputDelimiterIsTab = 1;
  LyrDlgAnimalReport& d = Open();
  // Objects 0 and 2: 10 each in the progress range, and no re-staging.
  Choose(d, {0, 2});
  // Cancel is pressed as soon as the progress window handles its messages.
  std::uint32_t range = 0;
  // The posted task runs only once the progress window handles messages, and it finds a progress
  // window only while the run is active.
  ui::PostTask([&d, &range] {
    if (LyrDlgOutputProgress* p = d.RunningProgress()) {
      range = p->RangeHigh();
      p->OnCancel();
    }
  });
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  EXPECT_EQ(range, 20u) << "10 for each of the two objects";
  EXPECT_EQ(d.RunningProgress(), nullptr);
  // Cancel comes before the first file is made, so the folder stays empty.
  EXPECT_TRUE(Written().empty());
  EXPECT_TRUE(Texts().empty()) << "no closing question";
  // Cancel keeps the report open, with no question asked.
  EXPECT_FALSE(d.IsEnded());
  EXPECT_EQ(OutputDelimiterIsTab, 1);
}

// While the outputs run under the progress window (its owner, the report, disabled; the
// floating windows not), every command of every shown window waits for them: greyed and
// refused with a word, but those that end the recording or the program. The outputs then go
// on and write every file.
TEST_F(AnimalReport, EveryCommandOfEveryWindowWaitsForTheOutputs) {
  LyrDlgAnimalReport& d = Open();
  // Three writers, so the progress window stays up long enough for the walk.
  Choose(d, {0, 2, 6});
  d.ObjectPage().SetDlgItemText(ObjPage::kVsHours, "1");
  workwalk::Walk walk;
  int walked = 0;
  // Walked at the first step that handles the messages.
  const auto walkNow = [&] {
    LyrDlgOutputProgress* p = d.RunningProgress();
    // Runs only while a progress window exists; otherwise walked stays 0 and the check below
    // fails.
    if (p == nullptr) return;
    ++walked;
    workwalk::WalkOptions held;
    held.mouse = true;
    // A text of the recording's state and the files written so far, given to the walk through its
    // options.
    held.kept = [&] {
      std::string outputs;
      for (const std::string& f : Written()) outputs += " " + f;
      return workwalk::RecordingState(Doc()) + "; outputs:" + outputs;
    };
    const workwalk::Walk w = workwalk::WalkDuringWork(
        {&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()}, p, held);
    walk = w;
    walk.faults.insert(walk.faults.end(), w.faults.begin(), w.faults.end());
  };
  ui::PostTask(walkNow);
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  // The posted task met a running progress window exactly once.
  EXPECT_EQ(walked, 1);
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  EXPECT_GT(walk.commands, 100) << "the menus of the main window, the workspace and the trend window";
  EXPECT_GT(walk.mouseActions, 100) << "the mouse in every view";
  std::cout << "during the outputs: " << walk.commands << " commands, " << walk.buttons << " buttons, " << walk.views
            << " views, " << walk.mouseActions << " mouse actions, " << walk.menuCommands
            << " right-click menu commands walked\n";
  EXPECT_EQ(d.RunningProgress(), nullptr);
  // The run finished after the walk and wrote each chosen file.
  EXPECT_EQ(Written(), (std::vector<std::string>{"rat1_SG.csv", "rat1_TG.csv", "rat1_VStrn.csv"}));
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(Texts().back(), "Complete auto output.\nIs another output continuously done?");
  // The recording is still loaded after every command was tried.
  EXPECT_EQ(DocumentLoaded, 1);
}

TEST_F(AnimalReport, OnlyTheEpisodeObjectsReStageTheNight) {
  // What the progress window says when it first handles its messages.
  const struct {
    std::initializer_list<int> objects;
    const char* firstText;
  } cases[] = {{{3, 5}, ""}, {{7}, "Culculate stage with episode length..."}, {{1}, "Culculate stage with episode length..."}};
  // Object 1 needs a dose before it runs, so one is given at 100 s.
  ReportEpochSelections = {100, -1, -1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstText);
    testhooks::Reset();
    LyrDlgAnimalReport& d = Open();
    Choose(d, c.objects);
    d.ObjectPage().SetDlgItemText(ObjPage::kVsHours, "1");
    std::string text = "(no progress)";
    ui::PostTask([&d, &text] {
      // Reads the first text while the progress window is up, before any writer changes it.
      if (LyrDlgOutputProgress* p = d.RunningProgress()) text = p->GetDlgItemText(IDC_PROGRESS_TEXT1);
    });
    AnswerFftOutputs();
    // Yes keeps the dialog open; the next case's Open replaces it.
    testhooks::AnswerMessageBox(ui::IDYES);
    ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
    EXPECT_EQ(text, c.firstText);
  }
}

TEST_F(AnimalReport, AFileThatCannotBeMadeStopsTheRunBeforeAnythingIsWritten) {
  { std::ofstream(Out("_SG")) << "old\n"; }
  // A folder where the trend file should go (a read-only file would not stop root).
  ASSERT_TRUE(sys::CreateFolder(Out("_TG")));
  LyrDlgAnimalReport& d = Open();
  Choose(d, {0, 2, 7});
  d.ObjectPage().SetDlgItemText(ObjPage::kVsHours, "1");
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  // Exactly one box appears, so the check stops at the first file that fails.
  EXPECT_EQ(Texts(), std::vector<std::string>{"Fail to make file. Please check the file has already opened."});
  EXPECT_EQ(Slurp(Out("_SG")), "old\n") << "an existing file is checked without truncating it";
  // The vigilance count file comes after the failing trend file, and it is never made.
  EXPECT_FALSE(sys::FileExists(Out("_VScnt")));
  // The two names are the old stage graph file and the folder; Written counts both.
  EXPECT_EQ(Written(), (std::vector<std::string>{"rat1_SG.csv", "rat1_TG.csv"}));
}

TEST_F(AnimalReport, EveryEpochOfTheRangeMustBeScored) {
  const struct {
    int code;
    // Case by case in this test, codes 20 and 0 in a ranged epoch stop the run, while 21 and 3 let
    // it run.
    bool runs;
  } cases[] = {{20, false}, {0, false}, {21, true}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    testhooks::Reset();
    // Removed before each case, so FileExists proves that this case wrote the file.
    std::filesystem::remove(Out("_TG"));
    // Only epoch 5 changes, and the rest of the night stays scored.
    Doc().EpochTables.SetStage(5, static_cast<std::uint8_t>(c.code));
    LyrDlgAnimalReport& d = Open();
    Choose(d, {2});
    testhooks::AnswerMessageBox(ui::IDYES);
    ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
    if (c.runs) {
      EXPECT_TRUE(sys::FileExists(Out("_TG")));
    } else {
      EXPECT_EQ(Texts(), std::vector<std::string>{"Please analyze data.\nStop to output text data."});
      EXPECT_FALSE(sys::FileExists(Out("_TG")));
    }
  }
}

TEST_F(AnimalReport, StartAfterEndIsSwappedAndYesKeepsTheDialogOpen) {
  LyrDlgAnimalReport& d = Open();
  Choose(d, {0});
  // The start comes after the end; the run swaps them before it writes.
  d.StartPanel()->SetEpoch(30);
  d.EndPanel()->SetEpoch(5);
  testhooks::AnswerMessageBox(ui::IDYES);
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  const LyrWorkspaceStageGraphView& graph = *Frame().WorkspaceTabs.StageGraphPane;
  // The stage graph pane shows the range the run used, from 5 to 30.
  EXPECT_EQ(graph.FirstEpoch, 5);
  EXPECT_EQ(graph.LastEpoch, 30);
  EXPECT_FALSE(d.IsEnded());
  EXPECT_TRUE(sys::FileExists(Out("_SG")));
}

TEST_F(AnimalReport, OneBookStartsTheConverterWithTheFolderAndBookName) {
  std::vector<std::string> lines;
  // Records each start as the quoted program followed by its arguments, and reports success with
  // 0.
  sys::SetProgramStarter([&lines](const std::string& program, const std::vector<std::string>& args) {
    std::string line = "\"" + program + "\"";
    for (const std::string& a : args) line += " " + a;
    lines.push_back(line);
    return 0;
  });
  LyrDlgAnimalReport& d = Open();
  Choose(d, {2});
  // One workbook for the run: the converter is started after the files are written.
  d.CheckDlgButton(LyrDlgAnimalReport::kExcelBook, 1);
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  const std::string converter = sys::PathBesideProgram("CSVBOOK");
  // A single argument: the quoted folder with its trailing slash, the quoted book path with the
  // extension .xls, and 1, joined by commas.
  EXPECT_EQ(lines, std::vector<std::string>{"\"" + converter + "\" \"" + folder_ + "/\",\"" + folder_ + "/rat1.xls\",1"});
  // The choice is stored for the next opening.
  EXPECT_EQ(AnimalExcelBook, 1u);
}

// ---- The dialogs ---------------------------------------------------------------------------------

TEST_F(AnimalReport, PagesAreCheckedInOrderWithTheFocusOnTheField) {
  // Each step mends the previous failure, so the next check in line speaks.
  LyrDlgAnimalReport& d = Open();
  ObjPage& p = d.ObjectPage();
  const struct {
    std::function<void()> setup;
    const char* message;
    int tab;
    int focus;
  } steps[] = {
      {[&] { Choose(d, {}); }, "Select analysis output type.\nStop to output data.", 0, 0},
      {[&] {
         Choose(d, {0, 1, 6});
         // Both minutes and hours are 0, but only the minutes message appears, because the checks
         // stop at the first failure.
         p.SetDlgItemText(ObjPage::kSgMinutes, "0");
         p.SetDlgItemText(ObjPage::kVsHours, "0");
       },
       "Input positive integer number to division time of stage graph.\nStop to output data.", 0, ObjPage::kSgMinutes},
      {[&] { p.SetDlgItemText(ObjPage::kSgMinutes, "5"); }, "Input dosing time.\nStop to output data.", 0, ObjPage::kDose1},
      {[&] { p.DoseFromSeconds(1, 200); }, "Input positive integer number to division time.", 0, ObjPage::kVsHours},
      {[&] {
         p.SetDlgItemText(ObjPage::kVsHours, "1");
         d.EpisodePage().CheckDlgButton(LyrDlgEpisodeLengthPage::kUse, 1);
         // An episode length of 0 in row 2; the failure switches to tab 1 and moves the focus to
         // the list.
         d.EpisodePage().Item(LyrDlgEpisodeLengthPage::kList).SetItemText(2, 2, "0");
       },
       "Input episode length over 1.\nStop to output data.", 1, LyrDlgEpisodeLengthPage::kList},
      {[&] { p.SetDlgItemText(ObjPage::kSgMinutes, "5001"); },
       "Duration: the value is out of range.\nEnter a whole number from 0 to 5000.", 0, ObjPage::kSgMinutes},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.message);
    testhooks::Reset();
    s.setup();
    ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
    EXPECT_EQ(Texts(), std::vector<std::string>{s.message});
    EXPECT_EQ(d.Item(LyrDlgAnimalReport::kTab).GetCurSel(), s.tab);
    // Focus is checked only when some window holds it; in a session with no active window,
    // GetFocus can be null.
    if (s.focus != 0 && ui::Window::GetFocus() != nullptr) {
      EXPECT_EQ(ui::Window::GetFocusControlId(), s.focus);
    }
  }
  // After the episode refusal, its row stays selected through the later steps.
  EXPECT_EQ(d.EpisodePage().Item(LyrDlgEpisodeLengthPage::kList).GetSelectedIndexes(), std::vector<int>{2})
      << "the refused row is selected";
  EXPECT_TRUE(Written().empty());
}

TEST_F(AnimalReport, SetEpisodeLengthFollowsSecondsAndEpochsAndRefusesSmallNumbers) {
  LyrDlgSetEpisodeLength dlg(&Frame());
  dlg.m_StageName = "REM";
  // 25 s is not a whole number of epochs, which shows the rounding up to 3 epochs.
  dlg.m_EpisodeSec = 25;
  dlg.m_DetectSec = 20;
  dlg.m_Allow = 3;
  ASSERT_TRUE(dlg.CreateModeless(&Frame()));
  using D = LyrDlgSetEpisodeLength;
  EXPECT_EQ(dlg.GetDlgItemText(D::kStage), "REM");
  EXPECT_EQ(dlg.GetDlgItemText(D::kEpisodeEpochs), "3") << "25 s at 10 s epochs round up to 3";
  // Emptied first, so that setting "3" is a change the dialog follows, turning 3 epochs into 30 s.
  dlg.SetDlgItemText(D::kEpisodeEpochs, "");
  dlg.SetDlgItemText(D::kEpisodeEpochs, "3");
  EXPECT_EQ(dlg.GetDlgItemText(D::kEpisodeSec), "30");
  // 41 s rounds up to 5 epochs of 10 s.
  dlg.SetDlgItemText(D::kDetectSec, "41");
  EXPECT_EQ(dlg.GetDlgItemText(D::kDetectEpochs), "5");

  const struct {
    const char* episode;
    const char* detect;
    const char* allow;
    const char* message;
    int focus;
  } cases[] = {
      {"0", "20", "3", "Input number over 1.", D::kEpisodeSec},
      {"0", "0", "3", "Input number over 1.", D::kEpisodeSec},
      {"30", "0", "-1", "Input number over 1.", D::kDetectSec},
      {"30", "20", "-1", "Input number over 0.", D::kAllow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.episode) + "/" + c.detect + "/" + c.allow);
    testhooks::Reset();
    dlg.SetDlgItemText(D::kEpisodeSec, c.episode);
    dlg.SetDlgItemText(D::kDetectSec, c.detect);
    dlg.SetDlgItemText(D::kAllow, c.allow);
    // OnOK is called directly; a refusal leaves the dialog open.
    dlg.OnOK();
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    EXPECT_FALSE(dlg.IsEnded());
    if (ui::Window::GetFocus() != nullptr) {
      EXPECT_EQ(ui::Window::GetFocusControlId(), c.focus);
    }
  }
  dlg.SetDlgItemText(D::kEpisodeSec, "30");
  dlg.SetDlgItemText(D::kDetectSec, "20");
  // An allowance of 0 is accepted; only negatives are refused.
  dlg.SetDlgItemText(D::kAllow, "0");
  dlg.OnOK();
  EXPECT_TRUE(dlg.IsEnded());
  EXPECT_EQ(dlg.m_EpisodeSec, 30);
  EXPECT_EQ(dlg.m_Allow, 0);
  dlg.DestroyWindow();
}

TEST_F(AnimalReport, StageRowsFollowTheStageTypeInBothLists) {
  const struct {
    int type;
    int extra;
    int rows;
  } cases[] = {{3, 0, 4}, {0, 2, 9}, {1, 3, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Doc().Params.stageType.stageType = static_cast<std::uint16_t>(c.type);
    Doc().Params.stageType.sharedInUse = static_cast<std::uint16_t>(c.extra);
    LyrDlgAnimalReport& d = Open();
    EXPECT_EQ(d.Item(LyrDlgAnimalReport::kStageList).GetCount(), c.rows);
    const ui::Control list = d.EpisodePage().Item(LyrDlgEpisodeLengthPage::kList);
    EXPECT_EQ(list.GetCount(), c.rows);
    // Row 0 carries stage number 1, not 0.
    EXPECT_EQ(list.GetItemText(0, 0), GetStageName(Doc().Params.stageType, 1));
    EXPECT_EQ(list.GetItemText(1, 1), "20") << "row 2 of the episode rules";
  }
}

TEST_F(AnimalReport, EpisodeTabAndListFollowTheCheckBox) {
  LyrDlgAnimalReport& d = Open();
  LyrDlgEpisodeLengthPage& e = d.EpisodePage();
  const ui::Control tab = d.Item(LyrDlgAnimalReport::kTab);
  EXPECT_EQ(tab.GetString(1), "Set Episode length");
  // The list stays disabled until the use box is ticked.
  EXPECT_FALSE(e.Item(LyrDlgEpisodeLengthPage::kList).IsEnabled());
  ASSERT_TRUE(testhooks::ClickControl(e, LyrDlgEpisodeLengthPage::kUse));
  // Ticking the box marks the tab title with a leading "*".
  EXPECT_EQ(tab.GetString(1), "*Set Episode length");
  EXPECT_TRUE(e.Item(LyrDlgEpisodeLengthPage::kList).IsEnabled());

  // A double-click without a row asks for one; on a row it opens the row's rule.
  e.OnDoubleClick();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Select Episode length list."});
  e.Item(LyrDlgEpisodeLengthPage::kList).SetSelected(1, true);
  // The scripted rule dialog first shows the selected row's 20 s, then returns 25 s and an
  // allowance of 4, which reach columns 1 and 3 of row 1.
  testhooks::ScriptDialog(IDD_SET_EPISODE_LENGTH, [](ui::Dialog& s) {
    EXPECT_EQ(s.GetDlgItemText(LyrDlgSetEpisodeLength::kEpisodeSec), "20");
    s.SetDlgItemText(LyrDlgSetEpisodeLength::kEpisodeSec, "25");
    s.SetDlgItemText(LyrDlgSetEpisodeLength::kAllow, "4");
    testhooks::ClickControl(s, ui::IDOK);
  });
  e.OnDoubleClick();
  EXPECT_EQ(e.Item(LyrDlgEpisodeLengthPage::kList).GetItemText(1, 1), "25");
  EXPECT_EQ(e.Item(LyrDlgEpisodeLengthPage::kList).GetItemText(1, 3), "4");
}

TEST_F(AnimalReport, ControlsFollowTheirObjects) {
  LyrDlgAnimalReport& d = Open();
  ObjPage& p = d.ObjectPage();
  // Six fields probed for each object: minutes, the first dose, hours, channel, channel selection,
  // and automatic trimming.
  const std::array<int, 6> probes{ObjPage::kSgMinutes, ObjPage::kDose1, ObjPage::kVsHours, ObjPage::kChannel, ObjPage::kSelectCh,
                                  ObjPage::kTrimAuto};
  const struct {
    int object;
    std::array<bool, 6> enabled;
  } cases[] = {
      {0, {true, false, false, false, false, false}}, {1, {false, true, false, false, false, false}},
      {2, {false, false, false, false, false, false}}, {3, {false, false, true, true, false, false}},
      {4, {false, false, true, true, false, false}},   {5, {false, false, false, false, true, false}},
      {6, {false, false, true, false, false, true}},   {7, {false, false, true, false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    Choose(d, {});
    // Clicked rather than set directly, so the page's own handler updates the enable states.
    ASSERT_TRUE(testhooks::ClickControl(p, ObjPage::kObjectChecks[static_cast<std::size_t>(c.object)]));
    for (std::size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(p.Item(probes[i]).IsEnabled(), c.enabled[i]) << probes[i];
  }
}

TEST_F(AnimalReport, ChannelTextsAndDosesOfThePage) {
  // 100 s falls in epoch 10; 601 s is past the 600 s recording, and -5 is negative, so both mean
  // no dose.
  ReportEpochSelections = {100, 601, -5};
  LyrDlgAnimalReport& d = Open();
  Choose(d, {1});
  ObjPage& p = d.ObjectPage();
  const ui::Control combo = p.Item(ObjPage::kChannel);
  ASSERT_EQ(combo.GetCount(), 3);
  // Channel labels are the 1-based number, right-aligned, then a colon and the name.
  EXPECT_EQ(combo.GetString(0), " 1:EEG");
  EXPECT_EQ(combo.GetCurSel(), 1) << "the document's chosen FFT channel";
  // Channels 0 and 2 from the FFT page flags, shown 1-based and joined by "/".
  EXPECT_EQ(p.GetDlgItemText(ObjPage::kSelectChText), "[ 1:EEG/3:EMG ]");
  // 601 s lies beyond the 600 s recording: no dose, as a negative time.
  EXPECT_EQ(p.m_DoseEpoch, (std::array<std::int32_t, 3>{10, -1, -1}));
  EXPECT_EQ(p.GetDlgItemText(ObjPage::kDoseText1 + 1), "None");
  EXPECT_EQ(p.GetDlgItemText(ObjPage::kDoseText1 + 2), "None");
  // The first and last dots are the same one, so the label holds a single dot.
  EXPECT_EQ(p.GetDlgItemText(ObjPage::kDoseText1).find('.'), p.GetDlgItemText(ObjPage::kDoseText1).rfind('.'))
      << "the label is cut before its milliseconds";
  EXPECT_NE(p.GetDlgItemText(ObjPage::kDoseText1), "None");

  // Switched off in "Set dose time": the dose is gone now and at the next opening.
  testhooks::ScriptDialog(IDD_SET_DOSE_TIME, [](ui::Dialog& s) {
    s.CheckDlgButton(IDC_DOSE_USE, 0);
    testhooks::ClickControl(s, ui::IDOK);
  });
  ASSERT_TRUE(testhooks::ClickControl(p, ObjPage::kDose1));
  EXPECT_EQ(p.GetDlgItemText(ObjPage::kDoseText1), "None");
  // The stored selection becomes -1, so the next opening shows no dose either.
  EXPECT_EQ(ReportEpochSelections[0], -1);
}

TEST_F(AnimalReport, ADoseOfAResultFromAScheduledStartLandsOnTheResultsEpochs) {
  // Recorded from 07:00 for two hours, screened from a scheduled start at 08:00: the result's
  // epoch 0 lies 3,600 s into the recording (each channel's start offset), its 60 epochs of
  // 10 s after it. The dose picker counts from 07:00.
  CQLM2_AnalyzerDoc& doc = Doc();
  doc.RecordInfo.startTimeValid = 1;
  doc.RecordInfo.startDateTime = {2026, 12, 11, 7, 0, 0};
  for (std::size_t c = 0; c < 3; ++c) {
    doc.ChInfo[c].dataCount = 7200 * 100;
    // 3,600 s at 100 samples a second places the result's epoch 0 one hour into the recording.
    doc.ChInfo[c].startOffset = 3600 * 100;
  }
  const std::uint16_t savedClock = ClockTimeDisplay;
  // Clock time is switched on, so the dose label shows 08:03:00.
  ClockTimeDisplay = 1;
  LyrDlgAnimalReport& d = Open();
  Choose(d, {1});
  ObjPage& p = d.ObjectPage();
  // 08:03 is 3,780 s after the recording's start: 180 s, epoch 18, into the result.
  testhooks::ScriptDialog(IDD_SET_DOSE_TIME, [](ui::Dialog& s) {
    // (3780 - 3600) / 10 = epoch 18 of the result.
    dynamic_cast<LyrDlgSetDoseTime&>(s).Panel()->SetSeconds(3780);
    testhooks::ClickControl(s, ui::IDOK);
  });
  ASSERT_TRUE(testhooks::ClickControl(p, ObjPage::kDose1));
  EXPECT_EQ(p.m_DoseEpoch[0], 18) << "not 378, counted from the recording's start";
  EXPECT_NE(p.GetDlgItemText(ObjPage::kDoseText1).find("08:03:00"), std::string::npos)
      << p.GetDlgItemText(ObjPage::kDoseText1);
  EXPECT_EQ(ReportEpochSelections[0], 3780) << "stored as the picker counts";

  // Opened again, the picker shows the same time.
  std::int32_t shown = -1;
  testhooks::ScriptDialog(IDD_SET_DOSE_TIME, [&shown](ui::Dialog& s) {
    shown = dynamic_cast<LyrDlgSetDoseTime&>(s).Panel()->GetSeconds();
    testhooks::ClickControl(s, ui::IDOK);
  });
  ASSERT_TRUE(testhooks::ClickControl(p, ObjPage::kDose1));
  EXPECT_EQ(shown, 3780);
  EXPECT_EQ(p.m_DoseEpoch[0], 18);

  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  EXPECT_EQ(ReportEpochSelections[0], 3780);
  // REM first begins at epoch 30, 08:05:00: 2 minutes after the dose; the stage scored 3
  // runs on through the dose, so its latency is 0.
  const std::string ds = Slurp(Out("_DS"));
  // The dose as clock time, followed by None for the two unused slots.
  EXPECT_NE(ds.find("08:03:00.000,None,None"), std::string::npos) << ds;
  EXPECT_NE(ds.find("R,\r\nlatency,0.00:02:00,None,None"), std::string::npos) << ds;
  // REM begins at epoch 30 of the result.
  EXPECT_NE(ds.find("epochNo,30,None,None"), std::string::npos) << ds;
  EXPECT_NE(ds.find("latency,0.00:00:00,None,None"), std::string::npos) << ds;
  // The clock display setting is put back by hand, since the fixture does not restore it.
  ClockTimeDisplay = savedClock;
}

TEST_F(AnimalReport, AStageGraphWithoutAStageIsRefusedBeforeAnythingIsWritten) {
  LyrDlgAnimalReport& d = Open();
  Choose(d, {0, 2});
  ui::Control stages = d.Item(LyrDlgAnimalReport::kStageList);
  // Deselects every stage, which overrides the ticks SetUp gave every stage.
  for (int i = 0; i < stages.GetCount(); ++i) stages.SetSelected(i, false);
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  // The stage check fires at OK, before any writer runs.
  EXPECT_EQ(Texts(), std::vector<std::string>{"No stage is selected.\nSelect the stages to output."});
  EXPECT_TRUE(Written().empty());
  EXPECT_FALSE(d.IsEnded());
}

TEST_F(AnimalReport, CloseKeepsEveryChoiceForTheNextOpening) {
  LyrDlgAnimalReport& d = Open();
  Choose(d, {2, 6});
  ui::Control stages = d.Item(LyrDlgAnimalReport::kStageList);
  // Only row 1 stays selected.
  for (int i = 0; i < stages.GetCount(); ++i) stages.SetSelected(i, i == 1);
  d.CheckDlgButton(LyrDlgAnimalReport::kArtifact, 1);
  d.CheckDlgButton(LyrDlgAnimalReport::kExcelBook, 1);
  // An hours value of 0 would fail at OK, but Cancel runs no checks and asks nothing.
  d.ObjectPage().SetDlgItemText(ObjPage::kVsHours, "0");
  d.ObjectPage().CheckRadioButton(ObjPage::kTrimManual, ObjPage::kTrimAuto, ObjPage::kTrimAuto);
  ASSERT_TRUE(testhooks::ClickControl(d.EpisodePage(), LyrDlgEpisodeLengthPage::kUse));
  ASSERT_TRUE(testhooks::ClickControl(d, ui::IDCANCEL));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Texts().empty());

  LyrDlgAnimalReport& again = Open();
  // Every object reads back exactly as left: objects 2 and 6 ticked, all others not.
  for (int k = 0; k < kAnimalObjects; ++k) EXPECT_EQ(again.ObjectPage().Checked(k), k == 2 || k == 6 ? 1 : 0) << k;
  EXPECT_EQ(again.Item(LyrDlgAnimalReport::kStageList).GetSelectedIndexes(), std::vector<int>{1});
  EXPECT_EQ(again.IsDlgButtonChecked(LyrDlgAnimalReport::kArtifact), 1);
  EXPECT_EQ(again.IsDlgButtonChecked(LyrDlgAnimalReport::kExcelBook), 1);
  EXPECT_EQ(again.ObjectPage().IsDlgButtonChecked(ObjPage::kTrimAuto), 1);
  EXPECT_EQ(again.EpisodePage().IsDlgButtonChecked(LyrDlgEpisodeLengthPage::kUse), 1);
  EXPECT_EQ(again.Item(LyrDlgAnimalReport::kTab).GetString(1), "*Set Episode length");
  // Ticking the use box is stored in this global, which the next opening reads back.
  EXPECT_EQ(UseEpisodeSetting, 1u);
}

TEST_F(AnimalReport, TheWorkspaceCommandOpensTheReportOnTheDocument) {
  LyrWorkspaceFrame& ws = *Frame().WorkspaceView()->Frame();
  CQLM2_AnalyzerDoc* seen = nullptr;
  // The scripted report records the document it was given, then cancels.
  testhooks::ScriptDialog(IDD_ANIMAL_REPORT, [&seen](ui::Dialog& s) {
    seen = dynamic_cast<LyrDlgAnimalReport&>(s).m_pDoc;
    testhooks::ClickControl(s, ui::IDCANCEL);
  });
  // The workspace frame's command opens exactly one dialog, the report.
  ASSERT_TRUE(ui::ExecuteCommand(ws, 33163));
  EXPECT_EQ(testhooks::ShownDialogs(), std::vector<int>{IDD_ANIMAL_REPORT});
  EXPECT_EQ(seen, &Doc());
}

}  // namespace

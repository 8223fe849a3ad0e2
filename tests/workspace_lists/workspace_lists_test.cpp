// The workspace's lists that keep rows of their own (the mark list and its types, the event and
// search lists, the stage search's combo, the data information, the vigilance-state rows, the
// wave detect list) and the frame bar's stage boxes, looked at right after each command that
// changes what they show, before any other move, against what the document holds: a result file
// opened by the tool bar, the menu and a drop; a new epoch length; a keypad key and a drag's
// Stage; Display option's OK and a result save; File > Close and another recording opened.
// A row's command acts on what the row names. Generated nights of one hour from 22:00:00.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/document/analysis_clock.h"
#include "app/document/resume_file.h"
#include "app/document/seizure_finding.h"
#include "app/document/stage_names.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_dlg_calibration.h"
#include "app/frame/lyr_dlg_detect_list.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_dlg_display_option.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "app/raw/lyr_raw_dlg_epoch.h"
#include "app/raw/lyr_raw_dlg_screen_item.h"
#include "app/raw/lyr_raw_dlg_stage.h"
#include "app/raw/raw_dummy_view.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_data_info_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app/workspace/lyr_workspace_vsp_view.h"
#include "app/workspace/workspace_searches.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "platform/testing/ui_testing.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/app_shell/result_roads.h"
#include "tests/support/lists_in_force.h"

namespace workspacelists {

constexpr int kRate = 128;
constexpr std::uint32_t kCmdEpochTime = 32776;
constexpr std::uint32_t kCmdDisplayOption = 32790;
constexpr std::uint32_t kCmdStageType = 32805;
constexpr std::uint32_t kCmdVspSetup = 32849;
constexpr std::uint32_t kCmdVspText = 32850;
constexpr std::uint32_t kCmdModifyLogic = 32808;
constexpr std::uint32_t kCmdWaveForm = 32800;
constexpr std::uint32_t kCmdPopupStage3 = 32814;
constexpr int kVspSetupTemplate = 185;
constexpr int kEpochRadio20 = 1042;
constexpr int kEpochRadio30 = 1046;
constexpr int kStageTypeSeven = 1863;  // "Wake,REM,S1,S2,S3,S4,MT"
constexpr int kStageTypeFour = 1869;   // "Wake,REM,NonREM,MT"
constexpr int kMarkTab = 7;
constexpr std::uint32_t kStrResultFileName = 2361;

using Rows = std::vector<std::vector<std::string>>;

// The rows of a list control, the given columns of each.
Rows RowsOf(const ui::Control& list, const std::vector<int>& columns) {
  Rows rows;
  for (int r = 0; r < list.GetCount(); ++r) {
    std::vector<std::string> row;
    for (int c : columns) row.push_back(list.GetItemText(r, c));
    rows.push_back(row);
  }
  return rows;
}

class WorkspaceLists : public AppTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(sys::TempFolder() + "/workspace_lists_" + std::to_string(::getpid()));
    std::filesystem::create_directories(*folder_);
    for (auto [name, seed, hour] : {std::tuple{"night.fyd", 7u, 22}, std::tuple{"other.fyd", 11u, 23}}) {
      samples::Options o;
      o.hours = 1;
      o.rateHz = kRate;
      o.seed = seed;
      o.startHour = hour;
      std::string error;
      ASSERT_TRUE(samples::WriteSampleRecording(o, *folder_ + "/" + name, &error)) << error;
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(*folder_, ec);
    delete folder_;
  }
  static std::string Night() { return *folder_ + "/night.fyd"; }
  static std::string Other() { return *folder_ + "/other.fyd"; }
  static std::string InFolder(const std::string& name) { return *folder_ + "/" + name; }

  void TearDown() override {
    SeizureMarks.clear();
    HideSubjectName = 0;
    if (app_) CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }

  void StartOn(const std::string& path, int epochSeconds) {
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    listsinforce::CountStageGraphItems(Frame());
    ASSERT_TRUE(OpenInPages(path, epochSeconds, epochSeconds));
  }

  LyrWorkspaceAreaTabCtrl& Tabs() { return Frame().WorkspaceTabs; }
  LyrWorkspaceMarkView& Marks() { return *Frame().WorkspaceView()->MarkView(); }
  LyrWorkspaceSearchEventView& Events() { return *Tabs().SearchStrip->EventPane; }
  LyrWorkspaceSearchStageView& StageSearch() { return *Tabs().SearchStrip->StagePane; }
  LyrWorkspaceVSPView& Vsp() { return *Tabs().VSPPane; }
  int LastEpoch() { return Doc().EpochTables.EpochCount() - 1; }

  // Mark type 1 "MK" on and shown, without a trigger channel: its marks are made by hand. The
  // type list follows as after a mark made on the page.
  void OfferMarkType() {
    MarkTypeParam& types = Doc().Params.markType;
    types.triggerCount = 1;
    MarkTypeParam::Item& mk = types.items[0];
    mk.triggerDetect = 1;
    mk.show = 1;
    mk.name = "MK";
    mk.triggerChannel = -1;
    RefreshMarkPaneAfterMarking(&Frame());
  }
  // An MK mark of 2.9 s, 2 s into the epoch, made as the page makes one (the results unsaved).
  void MarkEpoch(int epoch) {
    const int first = epoch * EpochSeconds * 10 + 20;
    Doc().Marks.SetPoints(0, first, first + 29, 1);
    Doc().Marks.SetMarksPresent(1);
    ResultModifiedState = 2;
    RefreshMarkPaneAfterMarking(&Frame());
  }
  // Waveform recognition's sensitivity changed, OK to the question: the results are reset.
  void ResetByWaveformRecognition() {
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdWaveForm));
    LyrRawDlgWaveFormRecognition* dlg = Frame().WaveFormRecognitionDlg;
    ASSERT_NE(dlg, nullptr);
    const bool high = dlg->IsDlgButtonChecked(LyrRawDlgWaveFormRecognition::kHigh) != 0;
    testhooks::ClickControl(*dlg, high ? LyrRawDlgWaveFormRecognition::kNormal : LyrRawDlgWaveFormRecognition::kHigh);
    testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(dlg->ClickButton(ui::IDOK));
  }
  bool Marked(int epoch) { return Doc().Marks.Flags(0)[epoch * EpochSeconds * 10 + 20] == 1; }

  // Every run of a listed type's flags, by first point then type: its type, first point and end.
  template <class Visit>
  void ForEachListedMarkRun(Visit visit) {
    const MarkTable& marks = Doc().Marks;
    const MarkTypeParam& types = Doc().Params.markType;
    const int n = marks.FlagLength();
    for (int p = 0; p < n; ++p)
      for (int t = 0; t < kMarkTypeCount; ++t) {
        const MarkTypeParam::Item& item = types.items[static_cast<std::size_t>(t)];
        const std::uint8_t* flags = marks.Flags(t);
        if (item.triggerDetect != 1 || item.show != 1 || flags == nullptr || flags[p] != 1) continue;
        if (p > 0 && flags[p - 1] == 1) continue;
        int end = p;
        while (end < n && flags[end] == 1) ++end;
        visit(item, p, end);
      }
  }
  // The mark list's rows the document's marks give: each run's epoch, the stage of that epoch,
  // the type's name, its seconds.
  Rows MarkRowsOfDocument() {
    Rows rows;
    ForEachListedMarkRun([&](const MarkTypeParam::Item& item, int p, int end) {
      const int epoch = p / 10 / EpochSeconds;
      const int code = Doc().EpochTables.GetStage(Doc().Params.stageType.stageType, epoch, 0);
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f", (end - p) * 0.1);
      rows.push_back({std::to_string(epoch), code != 0 ? GetStageName(Doc().Params.stageType, code) : std::string(),
                      item.name, seconds});
    });
    return rows;
  }
  Rows MarkRowsShown() { return RowsOf(Marks().List(), {0, 2, 3, 4}); }
  // The names the mark type list shows against the types the document lists.
  std::vector<std::string> MarkTypesOfDocument() {
    std::vector<std::string> names;
    for (const MarkTypeParam::Item& item : Doc().Params.markType.items)
      if (item.triggerDetect == 1 && item.show == 1) names.push_back(item.name);
    return names;
  }
  std::vector<std::string> MarkTypesShown() {
    std::vector<std::string> names;
    for (const auto& row : RowsOf(Marks().Item(LyrWorkspaceMarkView::kTypeListId), {0})) names.push_back(row[0]);
    return names;
  }

  // The event list's rows the document's events give: each event of the analysed range, its
  // epoch of the epochs now in force and its name.
  Rows EventRowsOfDocument() {
    Rows rows;
    const int epochs = Doc().EpochTables.EpochCount();
    const long long start = analysisclock::RangeStartSeconds(Doc());
    for (const auto& ev : Doc().Events) {
      const long long seconds = ev.position / Doc().EventRate - start;
      const int epoch = static_cast<int>(seconds / EpochSeconds);
      if (seconds < 0 || epoch >= epochs) continue;
      rows.push_back({std::to_string(epoch), Doc().EventNames[static_cast<std::size_t>(ev.type)]});
    }
    return rows;
  }
  int EventRow(const std::string& name) {
    const Rows rows = RowsOf(Events().List(), {3});
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r][0] == name) return static_cast<int>(r);
    return -1;
  }
  int EventPosition(const std::string& name) {
    for (const auto& ev : Doc().Events)
      if (Doc().EventNames[static_cast<std::size_t>(ev.type)] == name) return ev.position / Doc().EventRate;
    return -1;
  }

  Rows DataInfoRows() { return RowsOf(Tabs().DataInfoPane->List(), {0, 1}); }
  bool DataInfoShows(const std::string& text) {
    for (const auto& row : DataInfoRows())
      if (row[1].find(text) != std::string::npos) return true;
    return false;
  }
  std::string DataInfoValue(const std::string& label) {
    for (const auto& row : DataInfoRows())
      if (row[0] == label) return row[1];
    return "(no row)";
  }

  std::string CurrentStageBox() {
    return Frame().EpochBar->GetDlgItemText(LyrFrameBar::kFirstStageButton + 5);
  }
  std::string StageNameOf(int epoch) {
    const int code = Doc().EpochTables.GetStage(Doc().Params.stageType.stageType, epoch, 0);
    return GetStageName(Doc().Params.stageType, code);
  }

  // View > Epoch time...: the epoch length's radio, a page of one epoch, OK; the results'
  // clearing agreed to, unsaved results given up.
  void SetEpochLength(int radio, int seconds) {
    testhooks::ScriptDialog(LyrRawDlgEpoch::kTemplateId, [radio](ui::Dialog& d) {
      testhooks::ClickControl(d, radio);
      d.Item(LyrRawDlgEpoch::kPageList).SetCurSel(0);
      d.SendMessage(ui::WM_COMMAND, ui::MakeLong(LyrRawDlgEpoch::kPageList, ui::LBN_SELCHANGE), 0);
      testhooks::ClickControl(d, ui::IDOK);
    });
    testhooks::AnswerMessageBox(ui::IDOK);
    testhooks::AnswerMessageBox(ui::IDNO);
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdEpochTime));
    const std::vector<std::string> boxes = BoxTexts();
    testhooks::Reset();
    ASSERT_EQ(EpochSeconds, seconds) << testing::PrintToString(boxes);
  }
  // Sleep > Stage type...: the type's radio, OK.
  void SetStageType(int radio) {
    testhooks::ScriptDialog(LyrRawDlgStage::kTemplateId, [radio](ui::Dialog& d) {
      d.ClickButton(radio);
      d.ClickButton(ui::IDOK);
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdStageType));
    testhooks::Reset();
  }
  // Analysis > Vigilance State > Setup..., OK.
  void VigilanceSetup() {
    testhooks::ScriptDialog(kVspSetupTemplate, [](ui::Dialog& d) { d.ClickButton(ui::IDOK); });
    ASSERT_TRUE(ui::ExecuteCommand(*Frame().WorkspaceView()->Frame(), kCmdVspSetup));
  }
  // Search > Stage: the combo's first stage, the Stage button.
  int SearchFirstStage() {
    StageSearch().Item(LyrWorkspaceSearchStageView::kStageCombo).SetCurSel(1);
    EXPECT_TRUE(testhooks::ClickControl(StageSearch(), LyrWorkspaceSearchStageView::kStageButton));
    testhooks::Reset();
    return StageSearch().List().GetCount();
  }
  // Tool > Wave detect list: detected waves flagged at three moments, Find.
  LyrDlgDetectList& DetectListFound() {
    AllocateSeizureMarksForEdition(12, Doc().RecordSeconds);
    for (int at : {600, 1800, 3000})
      for (int p = at * 10; p < at * 10 + 15 && p < static_cast<int>(SeizureMarks.size()); ++p) SeizureMarks[static_cast<std::size_t>(p)] = 1;
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), ID_WAVE_DETECT_LIST));
    LyrDlgDetectList* dlg = Frame().WaveDetectListDlg;
    EXPECT_NE(dlg, nullptr);
    EXPECT_TRUE(testhooks::ClickControl(*dlg, IDC_DL_FIND));
    return *dlg;
  }
  int DetectRows() {
    return Frame().WaveDetectListDlg != nullptr ? Frame().WaveDetectListDlg->Item(IDC_DL_LIST).GetCount() : 0;
  }

  // Search > Free: the first channel's minimum at least -99999 (every epoch).
  int SearchFreeEveryEpoch() {
    LyrWorkspaceSearchFreeView& pane = *Tabs().SearchStrip->FreePane;
    pane.Item(LyrWorkspaceSearchFreeView::kChannelCombo).SetCurSel(0);
    pane.Item(LyrWorkspaceSearchFreeView::kModeCombo).SetCurSel(0);
    pane.Item(LyrWorkspaceSearchFreeView::kValueEdit).SetText("-99999");
    pane.Item(LyrWorkspaceSearchFreeView::kAtLeastRadio).SetCheck(1);
    pane.Item(LyrWorkspaceSearchFreeView::kAtMostRadio).SetCheck(0);
    EXPECT_TRUE(testhooks::ClickControl(pane, LyrWorkspaceSearchFreeView::kSearchButton));
    testhooks::Reset();
    return pane.List().GetCount();
  }
  // Search > Artifact, Search.
  int SearchArtifacts() {
    LyrWorkspaceSearchArtifactView& pane = *Tabs().SearchStrip->ArtifactPane;
    testhooks::AcceptMessageBoxes(true);
    EXPECT_TRUE(testhooks::ClickControl(pane, LyrWorkspaceSearchArtifactView::kSearchButton));
    testhooks::Reset();
    return pane.List().GetCount();
  }
  // The mark list's times against the document's marks on the display's clock now in force.
  std::vector<std::string> MarkTimesOfDocument() {
    std::vector<std::string> times;
    ForEachListedMarkRun([&](const MarkTypeParam::Item&, int p, int) {
      std::string label;
      Doc().GetMSecTimeString(ClockTimeDisplay, static_cast<std::int64_t>(p) * 100, &label);
      times.push_back(label);
    });
    return times;
  }
  std::vector<std::string> MarkTimesShown() {
    std::vector<std::string> times;
    for (const auto& row : RowsOf(Marks().List(), {1})) times.push_back(row[0]);
    return times;
  }
  // The epoch time of each row of a search list, by its epoch, on the clock now in force.
  static std::string TimesOffClock(CQLM2_AnalyzerDoc& doc, const ui::Control& list) {
    std::string wrong;
    for (int r = 0; r < list.GetCount(); ++r) {
      std::string time;
      doc.GetEpochTimeString(static_cast<unsigned>(std::atoi(list.GetItemText(r, 1).c_str())), time);
      if (list.GetItemText(r, 2) != time) wrong += list.GetItemText(r, 1) + ":" + list.GetItemText(r, 2) + " ";
    }
    return wrong;
  }

  // The Screening window's "Analysis range" for its selected condition: its start `seconds`
  // into the recording, OK; the results' clearing agreed to and unsaved results given up.
  void SetConditionRangeStart(LyrDlgScreening& screening, int seconds) {
    if (ResultSaveState == 2 || Doc().LastScreenedEpoch != -1) testhooks::AnswerMessageBox(ui::IDOK);
    if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
    ASSERT_TRUE(screening.ClickButton(IDC_SCR_ANALYSIS_RANGE));
    testhooks::ProcessMessages();
    LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
    ASSERT_NE(range, nullptr) << testing::PrintToString(BoxTexts());
    range->StartPanel()->SetSeconds(seconds);
    ASSERT_TRUE(range->ClickButton(ui::IDOK));
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr);
    testhooks::Reset();
  }
  // The Screening window's condition `k` given the result file `name`.
  void NameConditionFile(LyrDlgScreening& screening, int k, const std::string& name) {
    screening.Item(IDC_SCR_LIST).SetCurSel(k);
    testhooks::AnswerFileDialog(ui::IDOK, {InFolder(name)});
    ASSERT_TRUE(screening.ClickButton(IDC_SCR_RESULT_FILE));
    testhooks::Reset();
  }
  // The Screening window's Stage and parameter over every condition, carried to its end.
  void RunConditions(LyrDlgScreening& screening) {
    if (ResultSaveState == 2 || Doc().LastScreenedEpoch != -1) testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(screening.ClickButton(IDC_SCR_STAGE_PARAMETER));
    for (int ticks = 0; Frame().IsTimerArmed(kTimerScreeningStep) && ticks < 100000; ++ticks)
      ASSERT_TRUE(testhooks::FireTimer(Frame(), kTimerScreeningStep));
    testhooks::ProcessMessages();
    ASSERT_EQ(ScreeningRunning, 0);
    ASSERT_FALSE(BoxTexts().empty());
    ASSERT_EQ(BoxTexts().back(), "Screening complete.");
  }

  static std::string* folder_;
};

std::string* WorkspaceLists::folder_ = nullptr;

// A result file opened over marks the file does not hold: the mark list, floating or docked
// (in front, or behind and read after its tab's click), the type list and the data information
// show the file's marks right after the open, by each road; Delete mark takes the run its row
// names, whatever the table holds by then.
TEST_F(WorkspaceLists, AResultFileOpenedShowsItsMarksAndDeleteTakesTheRowsOwnMark) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 20));
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  OfferMarkType();
  const int last = LastEpoch();
  ASSERT_EQ(last, 179);
  MarkEpoch(last);
  const std::string r0 = InFolder("R0.RAF");
  ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), r0));
  EXPECT_EQ(DataInfoValue(res::LoadString(kStrResultFileName)), "R0.RAF") << "right after the save";

  enum class Road { ToolBar, Menu, Drop };
  // Docked, the list is behind after the open (the results bring the logic pane forward): it is
  // read after the Mark tab's click.
  enum class Place { Floating, Docked };
  const struct {
    const char* what;
    Road road;
    Place place;
  } cases[] = {
      {"tool bar, floating", Road::ToolBar, Place::Floating},
      {"menu, docked", Road::Menu, Place::Docked},
      {"drop, floating", Road::Drop, Place::Floating},
      {"drop, docked", Road::Drop, Place::Docked},
      {"menu, floating", Road::Menu, Place::Floating},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A mark the file does not hold, listed.
    MarkEpoch(0);
    const bool floating = Tabs().MarkWindowDocked == 0;
    if ((c.place == Place::Floating) != floating) {
      ASSERT_TRUE(testhooks::ClickControl(Marks(), LyrWorkspaceMarkView::kFloatId));
    }
    ASSERT_EQ(Tabs().MarkWindowDocked, c.place == Place::Floating ? 0 : 1);
    ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
    ASSERT_EQ(MarkRowsShown().size(), 2u);

    // The file opened, its save question answered No.
    testhooks::AnswerMessageBox(ui::IDNO);
    if (c.road == Road::ToolBar) {
      ASSERT_NO_FATAL_FAILURE(resultroads::OpenResultByToolBar(Frame(), r0));
    } else if (c.road == Road::Menu) {
      testhooks::AnswerFileDialog(ui::IDOK, {r0});
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_OPEN));
    } else {
      testhooks::DropFiles(Frame(), {r0});
    }
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().ResultFilePath, r0) << testing::PrintToString(BoxTexts());
    testhooks::Reset();
    ASSERT_FALSE(Marked(0));
    ASSERT_TRUE(Marked(last));
    if (c.place == Place::Docked) {
      ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
    }
    EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument());
    EXPECT_EQ(MarkRowsShown(), (Rows{{"179", StageNameOf(last), "MK", "2.90"}}));
    EXPECT_EQ(MarkTypesShown(), MarkTypesOfDocument());
    EXPECT_EQ(DataInfoValue(res::LoadString(kStrResultFileName)), "R0.RAF");
  }

  // A mark made where the list does not see it (no refill): the row still names the mark at the
  // last epoch, and Delete mark takes that one, not the run that now comes first.
  ASSERT_EQ(Tabs().MarkWindowDocked, 0);
  const int first = 5 * EpochSeconds * 10;
  Doc().Marks.SetPoints(0, first, first + 10, 1);
  Marks().List().SetSelected(0, true);
  ASSERT_TRUE(testhooks::ClickControl(Marks(), LyrWorkspaceMarkView::kDeleteId));
  EXPECT_FALSE(Marked(last)) << "the row's own mark went";
  EXPECT_EQ(Doc().Marks.Flags(0)[first], 1) << "a mark the row did not name stays";
  EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument());
}

// A new epoch length: the event list names the epochs of the new tables and its row's click goes
// to the moment it names; the lists whose rows named old epochs are empty; the mark list holds
// what the new tables hold. Then back to the first length.
TEST_F(WorkspaceLists, ANewEpochLengthRenewsEveryListThatNamesEpochs) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 30));
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  ASSERT_EQ(RowsOf(Events().List(), {1, 3}), EventRowsOfDocument());
  const int lightsOn = EventPosition("Lights on");
  ASSERT_GT(lightsOn, 0);
  ASSERT_EQ(Events().List().GetItemText(EventRow("Lights on"), 1), std::to_string(lightsOn / 30));
  ASSERT_GT(SearchFirstStage(), 0);
  ASSERT_NO_FATAL_FAILURE(VigilanceSetup());
  ASSERT_GT(Vsp().EpisodeRows(), 0);
  DetectListFound();
  ASSERT_GT(DetectRows(), 0);
  OfferMarkType();
  MarkEpoch(LastEpoch());
  ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
  ASSERT_EQ(MarkRowsShown().size(), 1u);

  ASSERT_NO_FATAL_FAILURE(SetEpochLength(kEpochRadio20, 20));
  EXPECT_EQ(RowsOf(Events().List(), {1, 3}), EventRowsOfDocument());
  EXPECT_EQ(Events().List().GetItemText(EventRow("Lights on"), 1), std::to_string(lightsOn / 20));
  EXPECT_EQ(StageSearch().List().GetCount(), 0);
  EXPECT_EQ(Vsp().EpisodeRows(), 0);
  EXPECT_EQ(Vsp().SummaryList().GetCount(), 0);
  EXPECT_EQ(DetectRows(), 0);
  EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument());
  // The event row's click (Search tab, Event) goes to the epoch that holds the moment it names.
  ASSERT_TRUE(Tabs().ClickTab(6));
  ASSERT_TRUE(Tabs().SearchStrip->ClickTab(2));
  ASSERT_TRUE(testhooks::ClickListRow(Events(), LyrWorkspaceListPane::kListId, EventRow("Lights on")));
  EXPECT_EQ(Doc().CurrentEpoch, lightsOn / 20);

  // A mark at the last 20-s epoch, then back to 30 s: the new tables hold no mark, nor does the
  // list.
  ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
  MarkEpoch(LastEpoch());
  ASSERT_EQ(MarkRowsShown().size(), 1u);
  ASSERT_NO_FATAL_FAILURE(SetEpochLength(kEpochRadio30, 30));
  EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument());
  EXPECT_EQ(MarkRowsShown(), Rows{});
  EXPECT_EQ(RowsOf(Events().List(), {1, 3}), EventRowsOfDocument());

  // A new analysed range (the Analysis range window, 60 s in) makes new tables as well.
  ASSERT_TRUE(testhooks::ClickControl(*Frame().WaveDetectListDlg, ui::IDOK));
  testhooks::ProcessMessages();
  ASSERT_EQ(Frame().WaveDetectListDlg, nullptr);
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  ASSERT_GT(SearchFirstStage(), 0);
  testhooks::AnswerMessageBox(ui::IDNO);  // the screened stages given up
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_NO_FATAL_FAILURE(resultroads::SetAnalysisRangeStart(Frame(), 60));
  testhooks::Reset();
  ASSERT_EQ(analysisclock::RangeStartSeconds(Doc()), 60);
  EXPECT_EQ(StageSearch().List().GetCount(), 0);
  EXPECT_EQ(RowsOf(Events().List(), {1, 3}), EventRowsOfDocument());
}

// The data information names the result file while the results are of one: a reset of the
// results drops the name, a key scored afterwards brings it back, each right after the command.
TEST_F(WorkspaceLists, TheDataInformationNamesTheResultFileWhileTheResultsAreOfOne) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 30));
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), InFolder("R.RAF")));
  const std::string label = res::LoadString(kStrResultFileName);
  auto freshRows = [this] {
    Tabs().DataInfoPane->UpdateDataInfo();
    return DataInfoRows();
  };
  EXPECT_EQ(DataInfoValue(label), "R.RAF") << "right after the save";

  ASSERT_NO_FATAL_FAILURE(ResetByWaveformRecognition());
  testhooks::Reset();
  const Rows afterReset = DataInfoRows();
  EXPECT_EQ(afterReset, freshRows()) << "after the reset";
  EXPECT_EQ(DataInfoValue(label), "(no row)") << "results of no file after the reset";

  Frame().JumpToEpoch(2, 0);
  testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
  testhooks::Reset();
  const Rows afterKey = DataInfoRows();
  EXPECT_EQ(afterKey, freshRows()) << "after a key scored";
}

// Scoring on the page: the mark list docked in front reads the stage just given (a keypad key,
// a drag's Stage), and the bar's stage box beside the last epoch reads the page's stage.
TEST_F(WorkspaceLists, ScoringOnThePageReachesTheMarkListAndTheBar) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 20));
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  OfferMarkType();
  const int last = LastEpoch();
  MarkEpoch(3);
  MarkEpoch(last);
  ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
  ASSERT_EQ(MarkRowsShown(), MarkRowsOfDocument());

  // Keypad "2" on the last epoch: nothing comes after it to move to.
  Frame().JumpToEpoch(last, 0);
  const int before = Doc().EpochTables.GetStage(0, last, 0);
  testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
  ASSERT_NE(Doc().EpochTables.GetStage(0, last, 0), before) << "the key scored the epoch";
  EXPECT_EQ(Doc().CurrentEpoch, last);
  EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument()) << "after the keypad";
  EXPECT_EQ(CurrentStageBox(), StageNameOf(last)) << "the bar's box beside the page";

  // A drag across epoch 3's page, its menu's Stage > 3.
  Frame().JumpToEpoch(3, 0);
  Frame().RefreshAllViews(-1);
  LyrRawAreaView& row = *Frame().RawView()->Row(2)->AreaView();
  testhooks::RenderWindow(row);
  int top0 = 0, bottom0 = 0, top1 = 0, bottom1 = 0;
  ASSERT_TRUE(row.GetChannelBand(0, &top0, &bottom0));
  ASSERT_TRUE(row.GetChannelBand(1, &top1, &bottom1));
  const draw::Rect page = row.GetPageRect(nullptr);
  const int x1 = page.left + (page.right - page.left) / 4, x2 = page.left + (page.right - page.left) * 3 / 4;
  testhooks::AnswerPopupMenu(kCmdPopupStage3);
  testhooks::DragWithMouse(row, {x1, (top0 + bottom0) / 2}, {x2, (top1 + bottom1) / 2});
  testhooks::ProcessMessages();
  ASSERT_EQ(Doc().EpochTables.GetStage(0, 3, 0), 5) << "the drag's Stage > 3 scored the epoch";
  EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument()) << "after the drag";
  EXPECT_EQ(MarkRowsShown()[0][1], StageNameOf(3));
}

// A result file of another stage type: the stage search offers that type's stages right after
// the open. Stage type's OK renames the stages in the bar's boxes and the mark list at once.
TEST_F(WorkspaceLists, TheStageSearchOffersTheStagesOfTheResultsOpened) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 30));
  ASSERT_NO_FATAL_FAILURE(SetStageType(kStageTypeFour));
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  const std::string rx = InFolder("RX.RAF");
  ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), rx));
  // A NonREM epoch ("NR", stage 1 by the other type) on the page, with a mark.
  int nrem = 0;
  while (nrem < LastEpoch() && Doc().EpochTables.GetStage(0, nrem, 0) != 3) ++nrem;
  ASSERT_EQ(Doc().EpochTables.GetStage(0, nrem, 0), 3);
  Frame().JumpToEpoch(nrem, 0);
  OfferMarkType();
  MarkEpoch(nrem);
  const std::string before = CurrentStageBox();
  ASSERT_NO_FATAL_FAILURE(SetStageType(kStageTypeSeven));
  EXPECT_NE(StageNameOf(nrem), before);
  // The bar's box and the mark list name the stages by the new type at once.
  EXPECT_EQ(CurrentStageBox(), StageNameOf(Doc().CurrentEpoch)) << "after Stage type";
  EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument()) << "after Stage type";
  auto offered = [this] {
    std::vector<std::string> names;
    const ui::Control combo = StageSearch().Item(LyrWorkspaceSearchStageView::kStageCombo);
    for (int i = 1; i < combo.GetCount(); ++i) names.push_back(combo.GetString(i));
    return names;
  };
  ASSERT_EQ(offered().size(), 7u);
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_NO_FATAL_FAILURE(resultroads::OpenResultByToolBar(Frame(), rx));
  ASSERT_EQ(Doc().Params.stageType.stageType, 3) << "the file's stage type";
  std::vector<std::string> expected;
  for (int code : {1, 2, 3, 7}) expected.push_back(GetStageName(Doc().Params.stageType, code));
  EXPECT_EQ(offered(), expected);
}

// The vigilance-state rows, the mark list, the wave detect list and the data information go with
// the recording they named: emptied at File > Close and empty beside another recording, whose
// vigilance text output asks for its own computation first. Display option's OK hides the
// subject's name at once.
TEST_F(WorkspaceLists, ListsGoWithTheirRecordingAndFollowTheDisplayOption) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 30));
  ASSERT_TRUE(DataInfoShows("Sample subject"));
  testhooks::ScriptDialog(LyrDlgDisplayOption::kTemplateId, [](ui::Dialog& d) {
    d.CheckDlgButton(LyrDlgDisplayOption::kHideSubjectName, 1);
    d.ClickButton(ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdDisplayOption));
  ASSERT_EQ(HideSubjectName, 1);
  EXPECT_FALSE(DataInfoShows("Sample subject")) << testing::PrintToString(DataInfoRows());

  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  ASSERT_NO_FATAL_FAILURE(VigilanceSetup());
  ASSERT_GT(Vsp().EpisodeRows(), 0);
  OfferMarkType();
  MarkEpoch(4);
  ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
  ASSERT_EQ(MarkRowsShown().size(), 1u);
  DetectListFound();
  ASSERT_GT(DetectRows(), 0);

  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_NEW));
  testhooks::Reset();
  ASSERT_EQ(DocumentLoaded, 0);
  EXPECT_EQ(Vsp().EpisodeRows(), 0);
  EXPECT_EQ(Vsp().SummaryList().GetCount(), 0);
  EXPECT_EQ(MarkRowsShown(), Rows{});
  EXPECT_EQ(DetectRows(), 0);
  EXPECT_EQ(DataInfoRows(), Rows{});
  EXPECT_EQ(Events().List().GetCount(), 0);

  ASSERT_NE(ui::App::Current()->OpenDocumentFile(Other(), false), nullptr) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(Vsp().EpisodeRows(), 0);
  EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument());
  // Its vigilance text output runs the computation's setup first (the night is not scored: the
  // setup says so, and no output follows).
  testhooks::Reset();
  testhooks::AcceptMessageBoxes(true);
  testhooks::ScriptDialog(kVspSetupTemplate, [](ui::Dialog& d) { d.ClickButton(ui::IDOK); });
  ASSERT_TRUE(ui::ExecuteCommand(*Frame().WorkspaceView()->Frame(), kCmdVspText));
  const std::vector<int>& shown = testhooks::ShownDialogs();
  EXPECT_NE(std::find(shown.begin(), shown.end(), kVspSetupTemplate), shown.end());
  EXPECT_EQ(Vsp().EpisodeRows(), 0);
}

// Commands that change the results the lists show without a key or a drag, each list read
// right after the command against the document: the search rows made from results no longer in
// force are empty (Free, Stage and Artifact after results replaced or initialised or stage
// names changed; Free after the data's processing or calibration changed), others keep their
// rows with their times on the display's clock; the event and mark lists, the mark types, the
// stage search's stages and the bar's stage box name the results in force.
TEST_F(WorkspaceLists, EveryListFollowsTheResultsInForceRightAfterEachCommand) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 30));
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  const std::string r0 = InFolder("R0_same.RAF");
  ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), r0));
  OfferMarkType();

  enum : unsigned { kFree = 1, kStage = 2, kArtifact = 4, kAll = 7 };
  struct Case {
    const char* what;
    std::function<void()> command;
    unsigned emptied;
    bool floatingMarks = false;
    // Run before the results to act on are set up (the screening's conditions).
    std::function<void()> prepare = nullptr;
    // Vigilance-state rows computed before the command, emptied by it (the epochs numbered anew).
    bool vigilance = false;
  };
  // A changed level of the Screening window's Other..., OK to the question: the results in
  // force are initialised.
  auto InitialiseByOther = [&](float level) {
    Frame().OnScreening();
    LyrDlgScreening* dlg = Frame().ScreeningDlg;
    ASSERT_NE(dlg, nullptr);
    testhooks::ScriptDialog(IDD_OTHER_SETTINGS, [this, level](ui::Dialog& d) {
      Doc().Params.chDispScale.entries[2].word = 1;
      Doc().Params.chDispScale.entries[2].value = level;
      ASSERT_TRUE(d.ClickButton(ui::IDOK));
    });
    testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(dlg->ClickButton(IDC_SCR_OTHER));
    ASSERT_EQ(Doc().LastScreenedEpoch, -1);
  };
  const Case cases[] = {
      {"result file of the same epoch length",
       [&] {
         testhooks::AnswerMessageBox(ui::IDNO);
         resultroads::OpenResultByToolBar(Frame(), r0);
       },
       kAll},
      {"Screening window's initialisation, mark list docked",
       [&] { ASSERT_NO_FATAL_FAILURE(InitialiseByOther(250.0f + static_cast<float>(Doc().CurrentEpoch))); },
       kAll},
      {"Screening window's initialisation, mark list floating",
       [&] { ASSERT_NO_FATAL_FAILURE(InitialiseByOther(300.0f)); },
       kAll, true},
      {"Display option's clock",
       [&] {
         const int now = ClockTimeDisplay;
         testhooks::ScriptDialog(LyrDlgDisplayOption::kTemplateId, [now](ui::Dialog& d) {
           testhooks::ClickControl(d, now == 0 ? LyrDlgDisplayOption::kTimeReal : LyrDlgDisplayOption::kTimeTotal);
           d.ClickButton(ui::IDOK);
         });
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdDisplayOption));
         ASSERT_NE(ClockTimeDisplay, now);
       },
       0},
      {"Stage type",
       [&] { SetStageType(Doc().Params.stageType.stageType == 0 ? kStageTypeFour : kStageTypeSeven); }, kAll},
      {"Data Processing",
       [&] {
         testhooks::ScriptDialog(IDD_DATA_PROCESSING, [](ui::Dialog& d) {
           d.ClickButton(LyrRawDlgDataProcessing::kBaseOffsetCheck);
           d.ClickButton(ui::IDOK);
         });
         testhooks::AnswerMessageBox(ui::IDOK);  // the results' tables made anew
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_DATA_PROCESSING));
       },
       kFree},
      {"Calibration",
       [&] {
         testhooks::ScriptDialog(IDD_CALIBRATION, [](ui::Dialog& d) { d.ClickButton(ui::IDOK); });
         testhooks::AnswerMessageBox(ui::IDOK);
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_CALIBRATION));
       },
       kFree},
      {"Logic OK",
       [&] {
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdModifyLogic));
         ASSERT_NE(Frame().LogicDlg, nullptr);
         ASSERT_TRUE(Frame().LogicDlg->ClickButton(ui::IDOK));
       },
       kAll},
      {"Waveform recognition reset",
       [&] { ASSERT_NO_FATAL_FAILURE(ResetByWaveformRecognition()); },
       kAll},
      {"Screening of conditions whose analysis ranges differ",
       [&] {
         LyrDlgScreening* dlg = Frame().ScreeningDlg;
         ASSERT_NE(dlg, nullptr);
         const long long start = analysisclock::RangeStartSeconds(Doc());
         ASSERT_NO_FATAL_FAILURE(RunConditions(*dlg));
         ASSERT_NE(analysisclock::RangeStartSeconds(Doc()), start) << "the last condition's range in force";
       },
       kAll, false,
       [&] {
         // Two conditions, the second from 60 s in, screened: its range and results in force.
         // A third added over the whole recording: the next run ends on another range.
         Frame().OnScreening();
         LyrDlgScreening* dlg = Frame().ScreeningDlg;
         ASSERT_NE(dlg, nullptr);
         ASSERT_TRUE(dlg->ClickButton(IDC_SCR_ADD));
         ASSERT_NO_FATAL_FAILURE(NameConditionFile(*dlg, 0, "C1.RAF"));
         ASSERT_NO_FATAL_FAILURE(NameConditionFile(*dlg, 1, "C2.RAF"));
         dlg->Item(IDC_SCR_LIST).SetCurSel(1);
         ASSERT_NO_FATAL_FAILURE(SetConditionRangeStart(*dlg, 60));
         dlg->Item(IDC_SCR_LIST).SetCurSel(0);
         ASSERT_NO_FATAL_FAILURE(SetConditionRangeStart(*dlg, 0));
         ASSERT_NO_FATAL_FAILURE(RunConditions(*dlg));
         testhooks::Reset();
         ASSERT_EQ(analysisclock::RangeStartSeconds(Doc()), 60);
         ASSERT_TRUE(dlg->ClickButton(IDC_SCR_ADD));
         ASSERT_NO_FATAL_FAILURE(NameConditionFile(*dlg, 2, "C3.RAF"));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Results to act on: a stage given by hand, two marks, the three searches filled, the mark
    // list docked in front or floating.
    if (Doc().LastScreenedEpoch == -1) {
      ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
    }
    testhooks::Reset();
    if (c.prepare) {
      ASSERT_NO_FATAL_FAILURE(c.prepare());
    }
    const int last = LastEpoch();
    Frame().JumpToEpoch(4, 0);
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
    MarkEpoch(4);
    MarkEpoch(last);
    for (int e = 6; e < 9; ++e) Doc().EpochTables.SetStage(e, static_cast<std::uint8_t>(Doc().EpochTables.GetStage(0, e, 0) % 20 + 20));
    Frame().JumpToEpoch(last / 2, 0);
    const bool floating = Tabs().MarkWindowDocked == 0;
    if (c.floatingMarks != floating) {
      ASSERT_TRUE(testhooks::ClickControl(Marks(), LyrWorkspaceMarkView::kFloatId));
    }
    if (!c.floatingMarks) {
      ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
    }
    ASSERT_EQ(MarkRowsShown(), MarkRowsOfDocument());
    LyrWorkspaceSearchPane* panes[] = {Tabs().SearchStrip->FreePane.get(), Tabs().SearchStrip->StagePane.get(),
                                       Tabs().SearchStrip->ArtifactPane.get()};
    const int before[] = {SearchFreeEveryEpoch(), SearchFirstStage(), SearchArtifacts()};
    ASSERT_GT(before[0], 0);
    ASSERT_GT(before[1], 0);
    ASSERT_GT(before[2], 0);
    if (c.vigilance) {
      ASSERT_NO_FATAL_FAILURE(VigilanceSetup());
      ASSERT_GT(Vsp().EpisodeRows(), 0);
    }
    testhooks::Reset();
    const listsinforce::Before counts = listsinforce::Before::Now();

    c.command();
    testhooks::Reset();

    const char* names[] = {"Free", "Stage", "Artifact"};
    for (int i = 0; i < 3; ++i) {
      const ui::Control list = panes[i]->List();
      if ((c.emptied & (1u << i)) != 0) {
        EXPECT_EQ(list.GetCount(), 0) << names[i] << " search rows of results no longer in force";
      } else {
        EXPECT_EQ(list.GetCount(), before[i]) << names[i] << " search rows stay";
        EXPECT_EQ(TimesOffClock(Doc(), list), "") << names[i] << " search rows' times";
      }
    }
    SearchRows events = ListEvents(Doc());
    Rows eventRows;
    for (int r = 0; r < events.Count(); ++r)
      eventRows.push_back(std::vector<std::string>(events.cells.begin() + r * 4, events.cells.begin() + r * 4 + 4));
    EXPECT_EQ(RowsOf(Events().List(), {0, 1, 2, 3}), eventRows) << "event list";
    if (!c.floatingMarks) {
      ASSERT_TRUE(Tabs().ClickTab(kMarkTab));
    }
    EXPECT_EQ(MarkRowsShown(), MarkRowsOfDocument()) << "mark list";
    EXPECT_EQ(MarkTimesShown(), MarkTimesOfDocument()) << "mark list's times";
    EXPECT_EQ(MarkTypesShown(), MarkTypesOfDocument()) << "mark type list";
    const std::string stage = StageNameOf(Doc().CurrentEpoch);
    EXPECT_EQ(CurrentStageBox(), stage.empty() ? "-" : stage) << "the bar's stage box";
    auto offered = [this] {
      std::vector<std::string> names;
      const ui::Control combo = StageSearch().Item(LyrWorkspaceSearchStageView::kStageCombo);
      for (int i = 0; i < combo.GetCount(); ++i) names.push_back(combo.GetString(i));
      return names;
    };
    const std::vector<std::string> shown = offered();
    StageSearch().FillStageCombos();
    EXPECT_EQ(shown, offered()) << "stage search's stages";
    if (c.vigilance) {
      EXPECT_EQ(Vsp().EpisodeRows(), 0) << "vigilance-state rows of the epochs numbered before";
    }
    // Every list against its own fresh fill (the stage graph and logic lists among them), and
    // the hypnogram as shown against a fresh drawing.
    ASSERT_NE(Frame().TrendView(), nullptr);
    ASSERT_TRUE(Frame().TrendView()->StageArea.IsWindowVisible());
    EXPECT_EQ(listsinforce::Joined(listsinforce::ListsBehind(Frame(), counts, true)), "");

    if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    if (Frame().WaveFormRecognitionDlg != nullptr) Frame().WaveFormRecognitionDlg->ClickButton(ui::IDCANCEL);
    testhooks::ProcessMessages();
    testhooks::AnswerMessageBox(ui::IDNO);
  }
}

// The Logic window writes its edits into the document at once and puts them back at Cancel: a
// condition selected and moved down, then Screen Item's OK, after which every view is drawn
// anew and the logic list is refilled from the set the window holds. Closed by Cancel or its close box, the list shows the
// order put back; closed by OK, the order moved; each time as a fresh fill of the list shows it.
// While the window is open the lists' check leaves the logic list alone, whichever order it shows.
TEST_F(WorkspaceLists, TheLogicListShowsTheOrderInForceOnceTheLogicWindowCloses) {
  ASSERT_NO_FATAL_FAILURE(StartOn(Night(), 30));
  LyrWorkspaceLogicView* pane = Tabs().LogicPane.get();
  ASSERT_TRUE(pane != nullptr && pane->IsWindow());
  const auto shown = [pane] { return listsinforce::CellsOf(pane->List()); };
  enum class Close { Cancel, CloseBox, Ok };
  const std::pair<const char*, Close> closes[] = {
      {"Cancel", Close::Cancel}, {"the close box", Close::CloseBox}, {"OK", Close::Ok}};
  for (const auto& [what, close] : closes) {
    SCOPED_TRACE(what);
    const listsinforce::Rows before = shown();
    ASSERT_GE(pane->List().GetCount(), 3);
    const listsinforce::Before counts = listsinforce::Before::Now();
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdModifyLogic));
    LyrRawDlgDiscussin* dlg = Frame().LogicDlg;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(testhooks::ClickListRow(*dlg, IDC_LOGIC_LIST, 0));
    ASSERT_TRUE(testhooks::ClickControlWithMouse(*dlg, IDC_LOGIC_DOWN));
    ASSERT_EQ(dlg->Item(IDC_LOGIC_LIST).GetCurSel(), 1) << "the condition did not move down";
    // The list still shows the order in force at the opening; the document holds the one moved.
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(listsinforce::Joined(listsinforce::ListsBehind(Frame(), counts)), "") << "while the window is open";
    // View > Screen Item..., OK: every view is drawn anew, the logic list filled from the set the
    // window holds. (The page takes no mouse while the Logic window is open, and a stage key
    // leaves the logic list as it is.)
    testhooks::ScriptDialog(IDD_SCREEN_ITEM, [](ui::Dialog& d) { d.ClickButton(ui::IDOK); });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREEN_ITEM));
    testhooks::ProcessMessages();
    const listsinforce::Rows moved = shown();
    ASSERT_NE(moved, before) << "Screen Item's OK did not refill the list from the document";
    EXPECT_EQ(listsinforce::Joined(listsinforce::ListsBehind(Frame(), counts)), "") << "after Screen Item's OK";

    switch (close) {
      case Close::Cancel: ASSERT_TRUE(testhooks::ClickControlWithMouse(*dlg, ui::IDCANCEL)); break;
      case Close::CloseBox: testhooks::CloseByTitleBar(*dlg); break;
      case Close::Ok: ASSERT_TRUE(testhooks::ClickControlWithMouse(*dlg, ui::IDOK)); break;
    }
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().LogicDlg, nullptr);
    EXPECT_EQ(shown(), close == Close::Ok ? moved : before);
    EXPECT_EQ(listsinforce::Joined(listsinforce::ListsBehind(Frame(), counts)), "") << "after the window closed";
    testhooks::Reset();
  }
}

}  // namespace workspacelists

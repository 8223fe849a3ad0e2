// The main frame's commands that open windows and dialogs, their update handlers, and the
// frame operations those windows call when they end.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/frame/lyr_dlg_wave_detect.h"
#include "app/document/analysis_clock.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/result_change.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_dlg_detect_list.h"
#include "app/widgets/lyr_dlg_small.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_rules.h"
#include "app/frame/window_command_states.h"
#include "app/scoring/dsi_silent_open.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/trend/trend_dummy_view.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/running_work.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_end.h"

// Builds the snapshot that WindowCommandState reads to enable and check commands. ScreeningRunning
// counts as running when non-zero and as paused when it is 2, so a paused run sets both
// screeningRunning and screeningPaused.
FrameWindowState CMainFrame::CurrentWindowState() {
  FrameWindowState s;
  s.loaded = DocumentLoaded != 0;
  s.screeningRunning = ScreeningRunning != 0;
  s.screeningPaused = ScreeningRunning == 2;
  s.screeningOpen = ScreeningDlg != nullptr;
  s.multiScreeningOpen = MultiScreeningDlg != nullptr;
  s.reportOpen = IsReportDlgOpen();
  s.analysisRangeOpen = AnalysisRangeDlg != nullptr;
  s.aviOpen = MakeAviDlg != nullptr;
  s.aviCapturing = AviCapturing();
  s.autoPlayRunning = AutoPlayRunning != 0;
  s.videoBound = VideoLibraryBound != 0;
  s.videoPaneBusy = VideoPaneBusy != 0;
  s.videoOpenState = VideoOpenState;
  s.workspaceStateWord = WorkspaceStateWord;
  if (const CQLM2_AnalyzerDoc* doc = GetDocument()) {
    s.analysisFile = doc->RecordInfo.sourceKind == 1;
    // The channel count is clamped before it indexes ChInfo: 40 reads as 32 and -3 as 0. With 0 or
    // 1 channels the loop does nothing and oneRate keeps its default.
    const int channels = std::clamp<int>(doc->RecordInfo.channelCount, 0, 32);
    // Each channel is compared with channel 0 on both rate and dataCount, and one mismatch clears
    // oneRate. Nothing here sets it back to true.
    for (int c = 1; c < channels; ++c)
      if (doc->ChInfo[c].rate != doc->ChInfo[0].rate || doc->ChInfo[c].dataCount != doc->ChInfo[0].dataCount)
        s.oneRate = false;
  }
  return s;
}

void CMainFrame::MapWindowCommands() {
  MapCommand(ID_ANALYSIS_RANGE, [this] { OnAnalysisRange(); });
  MapCommand(ID_EPOCH_JUMP, [this] { OnEpochJump(); });
  MapCommand(ID_WAVE_DETECT_SETTING, [this] { OnWaveDetectSetting(); });
  MapCommand(ID_WAVE_DETECT_LIST, [this] { OnWaveDetectList(); });
  MapCommand(ID_SCREENING, [this] { OnScreening(); });
  MapCommand(ID_AVI_OUTPUT, [this] { OnAviOutput(); });
  MapCommand(ID_MULTI_SCREENING, [this] { OpenMultiScreeningDlg(); });
  // Every id in this list gets the same update handler, which asks WindowCommandState. That
  // includes ids whose commands are not mapped above.
  for (std::uint32_t id : {ID_SCREEN_ITEM, ID_EPOCH_JUMP, ID_DATA_PROCESSING, ID_ANALYSIS_RANGE, ID_SCREENING,
                           ID_WAVE_DETECT_SETTING, ID_WAVE_DETECT_LIST, ID_PARAMETER_OUTPUT, ID_AVI_OUTPUT, ID_VIDEO_FILE_OPEN,
                           ID_RESULT_FILE_COMPARE, ID_MULTI_SCREENING, ID_AUTO_SCROLL, ID_DISPLAY_OPTION, ID_PAGE_TIME,
                           ID_RESULT_FILE_OPEN, ID_RESULT_FILE_SAVE, ID_RAW_TEXT_OUTPUT, ID_PRINT_RAW, ID_RAW_DATA_OUTPUT,
                           ID_CALIBRATION}) {
    // The id is captured by value, so each handler asks about its own command. The state is
    // rebuilt at every update, so it follows the current flags.
    MapUpdate(id, [this, id](ui::CmdUI& cmd) {
      const auto state = WindowCommandState(id, CurrentWindowState());
      // An empty answer leaves the command's enabled and checked state as it was.
      if (!state) return;
      cmd.Enable(state->enabled);
      // A negative checked value means the check mark is left alone.
      if (state->checked >= 0) cmd.SetCheck(state->checked);
    });
  }
}

// ---- Analysis range -------------------------------------------------------------------------

void CMainFrame::OnAnalysisRange() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  // BringOpenDialogToFront returns true for any non-null pointer, so an open range window only
  // comes forward and nothing below runs.
  if (BringOpenDialogToFront(AnalysisRangeDlg) || !doc) return;
  // Choosing a range makes the tables anew over the whole recording: hand scoring not yet
  // saved is saved first or given up on purpose.
  if (!KeepOrGiveUpUnsavedScoring()) return;
  try {
    auto* dlg = new LyrDlgAnalysisRange(doc, this);
    // Each channel's start and the record length are kept in the dialog, so a failed rebuild here,
    // or a cancel later, can put them back.
    for (std::size_t i = 0; i < doc->ChInfo.size(); ++i) dlg->m_SavedStart[i] = doc->ChInfo[i].startOffset;
    dlg->m_SavedLength = doc->RecordSeconds;
    // The whole recording while the range is chosen.
    for (LyrChInfo& ch : doc->ChInfo) ch.startOffset = 0;
    // The divisor is at least 1, so a zero epoch length cannot divide by zero. Example: 1000
    // recorded seconds with 30 s epochs gives 1000 / 30 * 30 = 990, and a negative length gives 0.
    const std::int32_t e = std::max<std::int32_t>(EpochSeconds, 1);
    doc->RecordSeconds = std::max<std::int32_t>(doc->GetRecordSec(), 0) / e * e;
    // A zero return from Init4ChangeEpochTime undoes the offsets and the length and deletes the
    // dialog. The slot is not yet set at that point.
    if (doc->Init4ChangeEpochTime(doc->GetDivNum(EpochSeconds), EpochSeconds, doc->RecordInfo.channelCount, 1) == 0) {
      for (std::size_t i = 0; i < doc->ChInfo.size(); ++i) doc->ChInfo[i].startOffset = dlg->m_SavedStart[i];
      doc->RecordSeconds = dlg->m_SavedLength;
      delete dlg;
      return;
    }
    ShowRangeFromStart();
    FollowAnalysisRangeStart();
    // However the dialog ends, its result code reaches EndAnalysisRange.
    dlg->SetCloseCallback([this](int code) { EndAnalysisRange(code); });
    // The slot is filled before creation and cleared again if creation fails, so it never keeps a
    // window that was not made.
    AnalysisRangeDlg = dlg;
    if (!dlg->CreateModeless(this)) {
      AnalysisRangeDlg = nullptr;
      delete dlg;
    }
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OnAnalisysRange");
  }
}

// A result of 1 accepts the range: the tables are rebuilt with 1 as the last argument and the
// marks are allocated. Because of the && short-circuit, AllocateMark runs only after a successful
// rebuild, and the view moves to the new start only when both succeed. Any other result takes the
// restoring branch.
void CMainFrame::EndAnalysisRange(int result) {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (AnalysisRangeDlg && doc) {
    const int epochs = doc->GetDivNum(EpochSeconds);
    if (result == 1) {
      if (doc->Init4ChangeEpochTime(epochs, EpochSeconds, doc->RecordInfo.channelCount, 1) != 0 &&
          doc->AllocateMark() != 0) {
        ShowNewRangeFromStart();
      }
    } else {
      // The dialog gave the channels their start and length back: the tables and the pages
      // follow them again (the stage records are kept as they are), and so does what hangs on
      // the range; the film keeps its picture.
      doc->Init4ChangeEpochTime(epochs, EpochSeconds, doc->RecordInfo.channelCount, 0);
      ShowRangeFromStart();
      FollowAnalysisRangeStart();
    }
  }
  // The lists and the trend window follow the range in force, whichever way the window ended.
  resultchange::Raise(resultchange::kRange);
  // The window is ended and its slot cleared even without a document, so the frame never keeps a
  // stale pointer.
  ui::EndWindow(AnalysisRangeDlg);
  AnalysisRangeDlg = nullptr;
  // The raw preview mode is reset and any mouse capture is released, whichever way the range was
  // chosen.
  RawPreviewMode = 0;
  ui::Window::ReleaseCapture();
  RefreshAllViews(-1);
  UpdateParameterBar();
  // The screening dialog hears the same result code only after the frame's own state is reset.
  if (ScreeningDlg) ScreeningDlg->EndAnalysisRange(result);
}

void CMainFrame::ShowNewRangeFromStart() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (!doc) return;
  ShowRangeFromStart();
  // The film goes to the analysed start, and the mark on the page with it; nothing to show
  // without a channel to time it.
  if (FollowAnalysisRangeStart() && VideoLibraryBound != 0) {
    // Analysed time 0 is converted to recording seconds for the film. The workspace sync time
    // converts that value back to analysed seconds.
    VideoTimeOfEpoch = analysisclock::ToRecordingSeconds(*doc, 0.0);
    if (LyrWorkspaceDummyView* ws = WorkspaceView()) {
      ws->VideoSyncTime = analysisclock::ToAnalysedSeconds(*doc, VideoTimeOfEpoch);
      ws->VideoPane.ShowVideoAtTime(VideoTimeOfEpoch);
    }
  }
}

void CMainFrame::ShowRangeFromStart() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (!doc) return;
  // The position is set to epoch 0 and page 0, and the selection and trend cursor are cleared to
  // -1, before SetPageData. The page data therefore loads for page 0.
  doc->CurrentEpoch = 0;
  doc->CurrentPage = 0;
  doc->SelectedEpoch = -1;
  if (LyrTrendDummyView* trend = TrendView()) trend->SetCursorEpoch(-1, 0);
  doc->SetPageData();
  RefreshAllViews(-1);
  UpdateFrameBarTime();
}

// ---- Epoch jump, wave detection -------------------------------------------------------------

void CMainFrame::OnEpochJump() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (!doc) return;
  LyrDlgEpochJump dlg(doc, this);
  // The jump happens only on IDOK; any other close does nothing.
  if (dlg.DoModal() != ui::IDOK) return;
  JumpToEpoch(dlg.m_Epoch, 1);
  UpdateFrameBarTime();
}

void CMainFrame::OnWaveDetectSetting() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  // PreviewKind is reset even when the window is already open or there is no document.
  PreviewKind = 0;
  if (BringOpenDialogToFront(WaveDetectDlg) || !doc) return;
  try {
    auto* dlg = new LyrDlgWaveDetect(doc, this);
    dlg->SetCloseCallback([this](int) { CloseWaveDetectDlg(); });
    WaveDetectDlg = dlg;
    if (!dlg->CreateModeless(this)) {
      WaveDetectDlg = nullptr;
      delete dlg;
    }
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OnSeizureSet");
  }
}

void CMainFrame::CloseWaveDetectDlg() {
  ui::EndWindow(WaveDetectDlg);
  WaveDetectDlg = nullptr;
}

void CMainFrame::OnWaveDetectList() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  PreviewKind = 0;
  if (BringOpenDialogToFront(WaveDetectListDlg) || !doc) return;
  try {
    auto* dlg = new LyrDlgDetectList(doc, this);
    // The list jumps through the frame's JumpToEpoch, the same path the epoch jump dialog takes.
    dlg->m_JumpToEpoch = [this](std::int32_t epoch) { JumpToEpoch(epoch, 1); };
    dlg->SetCloseCallback([this](int) { CloseDetectListDlg(); });
    WaveDetectListDlg = dlg;
    if (!dlg->CreateModeless(this)) {
      WaveDetectListDlg = nullptr;
      delete dlg;
    }
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OnSeizureList");
  }
}

void CMainFrame::CloseDetectListDlg() {
  ui::EndWindow(WaveDetectListDlg);
  WaveDetectListDlg = nullptr;
}

// ---- Helpers of other windows -------------------------------------------------------------

int CMainFrame::GetMaxChannelRate(std::uint32_t* rate, std::int16_t* channel) {
  const CQLM2_AnalyzerDoc* doc = GetDocument();
  // Without a document the default ChannelRate is used. Each output is written only through a
  // non-null pointer, and the return is 1 only when a channel was found.
  const ChannelRate r = doc ? FastestChannel(doc->ChInfo.data(), std::clamp<int>(doc->RecordInfo.channelCount, 0, 32), false)
                            : ChannelRate{};
  if (rate) *rate = r.rate;
  if (channel) *channel = r.channel;
  return r.Found() ? 1 : 0;
}

int CMainFrame::GetMaxShownChannelRate(std::uint32_t* rate, std::int16_t* channel) {
  const CQLM2_AnalyzerDoc* doc = GetDocument();
  // This differs from GetMaxChannelRate only by passing true as FastestChannel's last argument.
  const ChannelRate r = doc ? FastestChannel(doc->ChInfo.data(), std::clamp<int>(doc->RecordInfo.channelCount, 0, 32), true)
                            : ChannelRate{};
  if (rate) *rate = r.rate;
  if (channel) *channel = r.channel;
  return r.Found() ? 1 : 0;
}

// ---- Screening and AVI output windows -------------------------------------------------------

void CMainFrame::OnScreening() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (BringOpenDialogToFront(ScreeningDlg) || !doc) return;
  // The resume file is written only when a new screening window is about to be made for a loaded
  // document.
  WriteResumeFile();
  try {
    // AnimalOnlyMode chooses between the two dialog layouts.
    auto* dlg = new LyrDlgScreening(doc, AnimalOnlyMode != 0 ? IDD_SCREENING_ANIMAL : IDD_SCREENING, this);
    dlg->SetCloseCallback([this](int) { CloseScreeningSettingDlgs(); });
    ScreeningDlg = dlg;
    dlg->KeepContents();
    if (!dlg->CreateModeless(this)) {
      ScreeningDlg = nullptr;
      delete dlg;
      return;
    }
    // Centring comes after a successful creation, when the window has a size to measure.
    CentreOnFrame(*dlg);
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OnBatch");
  }
}

void CMainFrame::CloseScreeningSettingDlgs() {
  // The progress window is closed while the screening dialog still exists.
  if (ScreeningDlg) ScreeningDlg->CloseProgress();
  // A model learned for this window goes with it.
  CQLM2_AnalyzerDoc* doc = GetDocument();
  // The learned model is freed only in learning sample mode 1, and only when it has trees.
  if (ScreeningDlg && doc && LearningSampleMode == 1 && doc->AutoStaging.TreeCount() > 0) doc->AutoStaging.FreeModel();
  ui::EndWindow(ScreeningDlg);
  // ScreeningDlg still holds the pointer here, so the trend and workspace are re-enabled only if a
  // screening window was open.
  if (ScreeningDlg) EnableTrendAndWorkspace(true);
  ScreeningDlg = nullptr;
  // All views are redrawn whether or not a window was open.
  RedrawRawFrames(-1);
  RedrawPageFFTViews();
  RedrawTrendViews(0);
  RedrawWorkspaceViews();
}

void CMainFrame::OnAviOutput() {
  // AVI output needs no document, only a window that is not already open.
  if (BringOpenDialogToFront(MakeAviDlg)) return;
  WriteResumeFile();
  try {
    auto* dlg = new LyrDlgMakeAvi(this);
    dlg->SetCloseCallback([this](int) { CloseAviDlg(); });
    MakeAviDlg = dlg;
    if (!dlg->CreateModeless(this)) {
      MakeAviDlg = nullptr;
      delete dlg;
      return;
    }
    CentreOnFrame(*dlg);
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OnAviOutput");
  }
}

void CMainFrame::CloseAviDlg() {
  // The film work is told its window is gone before that window ends.
  if (filmWork_ != nullptr) filmWork_->SetOwnWindow(nullptr);
  ui::EndWindow(MakeAviDlg);
  MakeAviDlg = nullptr;
}

// Returns true whenever a pointer is set, even if its window no longer exists. The caller then
// opens nothing new.
bool CMainFrame::BringOpenDialogToFront(ui::Window* dialog) {
  if (dialog == nullptr) return false;
  if (dialog->IsWindow()) dialog->BringToFront();
  return true;
}

void CMainFrame::CentreOnFrame(ui::Window& window) const {
  const ui::Rect frame = GetWindowRect();
  const ui::Rect r = window.GetWindowRect();
  // Example: a frame from 0 to 1000 and a 400-wide window give x = 0 + 600 / 2 = 300. A window
  // larger than the frame gets a negative offset and starts left of the frame.
  const int x = frame.left + (frame.Width() - r.Width()) / 2;
  const int y = frame.top + (frame.Height() - r.Height()) / 2;
  window.MoveWindow(ui::Rect{x, y, x + r.Width(), y + r.Height()}, false);
}

// ---- Multi-screening window -------------------------------------------------------------------

void CMainFrame::OpenMultiScreeningDlg() {
  // The DSI plug-in asks again while the user sets up a batch.
  SetDsiSilentOpen(0);
  // The silent-open switch is turned off before the check, so it happens even when the window is
  // only brought forward.
  if (BringOpenDialogToFront(MultiScreeningDlg)) return;
  auto* dlg = new LyrDlgMultiScreening(this);
  // The window is taken back whenever it ends: the slot is cleared and the window destroyed.
  dlg->SetCloseCallback([this, dlg](int) {
    // The slot is cleared only if it still holds this dialog, so a later window stored there is
    // kept.
    if (MultiScreeningDlg == dlg) MultiScreeningDlg = nullptr;
    ui::EndWindow(dlg);
  });
  MultiScreeningDlg = dlg;
  if (!dlg->CreateModeless(this)) {
    MultiScreeningDlg = nullptr;
    delete dlg;
  }
}

void CMainFrame::RedrawTrendViews(int all) {
  if (LyrTrendDummyView* trend = TrendView()) trend->RedrawPanes(all);
}

void CMainFrame::FollowResultChanges() {
  // Nothing is followed while a screening runs or after the frame window is gone.
  if (ScreeningRunning != 0 || !IsWindow()) return;
  // Runs at the end of every handled input: nothing is copied unless it changed.
  const CQLM2_AnalyzerDoc* doc = DocumentLoaded != 0 ? GetDocument() : nullptr;
  // The static empty string gives the references below an object that outlives the call.
  static const std::string kNone;
  // Without a document the numbering is (-1, -1, empty), so closing a document counts as a change.
  // Example: an epoch length going from 30 to 20 raises kNumbering once; the next call sees the
  // same triple and raises nothing.
  const std::int64_t epochSeconds = doc != nullptr ? EpochSeconds : -1;
  const std::int64_t rangeStart = doc != nullptr ? analysisclock::RangeStartSeconds(*doc) : -1;
  const std::string& recording = doc != nullptr ? doc->RecordInfo.path : kNone;
  if (epochSeconds != followedNumbering_.epochSeconds || rangeStart != followedNumbering_.rangeStart ||
      recording != followedNumbering_.recording) {
    followedNumbering_ = {epochSeconds, rangeStart, recording};
    resultchange::Raise(resultchange::kNumbering);
  }
  // The data information names the result file while the results are of one; a score, a save
  // or a reset anywhere changes that without raising anything of the tables.
  const std::string& resultFile = doc != nullptr && ResultModifiedState != 0 ? doc->ResultPath : kNone;
  if (resultFile != followedResultFile_) {
    followedResultFile_ = resultFile;
    resultchange::Raise(resultchange::kResultFile);
  }
  // Deliver runs on every call, so it also sends kinds raised elsewhere, such as the kRange raised
  // when the range window ends.
  resultchange::Deliver();
}

// kinds is a bit set of resultchange kinds. The workspace gets every set, and the detect list is
// cleared only for results or numbering. The trend redraws only for the kinds listed, so
// kResultFile alone does not redraw it.
void CMainFrame::FollowResults(unsigned kinds) {
  using namespace resultchange;
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->FollowResults(kinds);
  // The wave detect rows named marks of the tables made anew.
  if ((kinds & (kResults | kNumbering)) != 0 && WaveDetectListDlg != nullptr) WaveDetectListDlg->ClearRows();
  if (DocumentLoaded != 0) UpdateFrameBarTime();
  if ((kinds & (kResults | kNumbering | kRange | kStageNames | kClock | kProcessed)) != 0) RedrawTrendViews(1);
}

void CMainFrame::MarkListFollowsScoring() {
  // Nothing happens unless both the workspace and its mark view exist.
  if (LyrWorkspaceDummyView* ws = WorkspaceView())
    if (LyrWorkspaceMarkView* marks = ws->MarkView()) marks->FollowScoring();
}

void CMainFrame::RedrawWorkspaceViews() {
  LyrWorkspaceDummyView* ws = WorkspaceView();
  if (ws == nullptr) return;
  ws->Invalidate();
  // The logic rows follow a changed stage type, logic or screening; the stage graph's table
  // follows the stages.
  ws->UpdateLogicList(0);
  ws->StagesChanged();
  // Only the pane of the current workspace tab is invalidated here.
  if (ui::Window* pane = WorkspaceTabs.PaneWindow(WorkspaceTabs.CurrentPane)) pane->Invalidate();
}

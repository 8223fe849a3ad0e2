/*
 * Runs single-recording screening. The screening window keeps up to kMaxScreeningConditions
 * conditions in the document, each a copy of the analysis blocks plus a result path and memos. The
 * user edits one condition at a time through the frame's range, logic, waveform and
 * sleep-disturbance windows; while one is open this window is hidden and disabled, and the
 * matching End method copies the document's blocks into the selected condition, sets that
 * condition's flag and shows the window again. StartRun checks the learned model, unsaved results
 * and result paths, has the frame start the run, and opens the progress window, whose Pause and
 * Stop act on the frame's timer. EndRun and CloseProgress take the progress window down again.
 */
#include "app/scoring/lyr_dlg_screening.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/recording_path_limit.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/scoring/learning_sample_file.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "platform/res/resource_store.h"
#include "platform/system/locale.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_end.h"

namespace {

constexpr std::uint32_t kStrConditionChanged = 2348;
constexpr std::uint32_t kStrDesignateFileName = 61850;
constexpr std::uint32_t kStrColumnFirst = 61851;  // .. 61857, the seven column titles
constexpr std::uint32_t kStrSet = 61858;
constexpr std::uint32_t kStrResultFilter = 61859;
constexpr std::uint32_t kStrNoLearnedModel = 61860;
// One width per column title, in the same order as the titles.
constexpr int kColumnWidths[7] = {40, 100, 70, 70, 70, 70, 200};

}  // namespace

// ---- Progress window ------------------------------------------------------------------------

LyrDlgScreeningProgress::LyrDlgScreeningProgress(CMainFrame* frame, ui::Window* parent)
    : ui::Dialog(IDD_SCREENING_PROGRESS, parent), frame_(frame) {
  // The progress of a run, which ends with it.
  SpanContents();
  MapCommand(IDC_SCR_PAUSE, [this] { OnPause(); });
  MapCommand(IDC_SCR_STOP, [this] { OnStop(); });
}

bool LyrDlgScreeningProgress::OnInitDialog() {
  // The box starts unchecked, meaning the run is not paused.
  CheckDlgButton(IDC_SCR_PAUSE, 0);
  return true;
}

void LyrDlgScreeningProgress::SetStatus(int index, int count) {
  char text[32];
  // index is zero-based and shown one-based: index 0 of 3 conditions reads "1/3".
  std::snprintf(text, sizeof text, "%d/%d", index + 1, count);
  SetDlgItemText(IDC_SCR_PROGRESS_TEXT, text);
}

// Pause works as a toggle. Checking it stops the screening timer and frees the epoch combos so the
// user can browse; unchecking it returns to the epoch remembered at pause, if the user moved away,
// then locks the combos and restarts the timer.
void LyrDlgScreeningProgress::OnPause() {
  if (frame_ == nullptr) return;
  CQLM2_AnalyzerDoc* doc = frame_->GetDocument();
  if (IsDlgButtonChecked(IDC_SCR_PAUSE) != 0) {
    if (frame_->EpochBar != nullptr) frame_->EpochBar->EnableCombos(true);
    frame_->StartStopScreeningTimer(1);
    // Without a document, -1 is stored, so resuming skips the jump back.
    pausedEpoch_ = doc != nullptr ? doc->CurrentEpoch : -1;
    return;
  }
  if (doc != nullptr && pausedEpoch_ >= 0 && doc->CurrentEpoch != pausedEpoch_) {
    // The page is the epoch divided by epochs per page: epoch 25 at 10 per page goes to page 2.
    // The max keeps a zero per-page count from dividing by zero.
    const int perPage = std::max(NavEpochsPerPage(), 1);
    frame_->SetPageByEpoch(pausedEpoch_ / perPage, pausedEpoch_);
    frame_->RefreshAllViews(2);
  }
  if (frame_->EpochBar != nullptr) frame_->EpochBar->EnableCombos(false);
  frame_->StartStopScreeningTimer(0);
}

void LyrDlgScreeningProgress::OnStop() {
  if (frame_ == nullptr) return;
  // The combos are freed before the frame finishes the run, so browsing works as soon as it stops.
  if (frame_->EpochBar != nullptr) frame_->EpochBar->EnableCombos(true);
  frame_->FinishScreening();
}

// ---- Screening window ------------------------------------------------------------------------

LyrDlgScreening::LyrDlgScreening(CQLM2_AnalyzerDoc* doc, int templateId, ui::Window* parent)
    : ui::Dialog(templateId, parent), m_pDoc(doc) {
  // Each settings button maps to a handler that hides this window until the matching End method is
  // called.
  MapCommand(IDC_SCR_ANALYSIS_RANGE, [this] { OnAnalysisRange(); });
  MapCommand(IDC_SCR_LOGIC, [this] { OnLogic(); });
  MapCommand(IDC_SCR_WAVEFORM, [this] { OnWaveformRecognition(); });
  MapCommand(IDC_SCR_SLEEP_DISTURBANCE, [this] { OnSleepDisturbance(); });
  MapCommand(IDC_SCR_OTHER, [this] { OnOther(); });
  MapCommand(IDC_SCR_RESULT_FILE, [this] { OnResultFile(); });
  MapCommand(IDC_SCR_ADD, [this] { OnAdd(); });
  MapCommand(IDC_SCR_REMOVE, [this] { OnRemove(); });
  MapCommand(IDC_SCR_STAGE_PARAMETER, [this] { OnStageParameter(); });
  MapCommand(IDC_SCR_PARAMETER, [this] { OnParameter(); });
  MapCommand(IDC_SCR_LEARNING, [this] { OnLearning(); });
  MapCommand(IDC_SCR_LEARNING_CHECK, [this] { OnLearningCheck(); });
}

LyrDlgScreening::~LyrDlgScreening() {
  // The progress window is owned here, so a window still open is destroyed before its object is
  // deleted.
  if (progress_ != nullptr) {
    if (progress_->IsWindow()) progress_->DestroyWindow();
    delete progress_;
  }
}

CMainFrame* LyrDlgScreening::Frame() const { return CQLM2_AnalyzerDoc::MainFrame(); }

int LyrDlgScreening::Count() const {
  // Clamped to 1..kMaxScreeningConditions: a stored 0 counts as one condition and a stored count
  // above the maximum as the maximum. Without a document the count is 0.
  return m_pDoc != nullptr ? std::clamp<int>(m_pDoc->ScreeningConditionCount, 1, kMaxScreeningConditions) : 0;
}

int LyrDlgScreening::SelectedRow() const {
  // A list selection past the used conditions counts as no selection (-1).
  const int row = Item(IDC_SCR_LIST).GetCurSel();
  return row >= 0 && row < Count() ? row : -1;
}

bool LyrDlgScreening::OnInitDialog() {
  ui::Control list = Item(IDC_SCR_LIST);
  list.SetFullRowSelect(true);
  for (int c = 0; c < 7; ++c) list.InsertColumn(c, res::LoadString(kStrColumnFirst + c), kColumnWidths[c]);
  if (m_pDoc != nullptr) {
    // The clamped count is written back, so the stored count agrees with the rows shown.
    m_pDoc->ScreeningConditionCount = static_cast<std::uint16_t>(Count());
    // Every slot is filled, used or not, so a condition added later starts from the settings in
    // force.
    for (int k = 0; k < kMaxScreeningConditions; ++k) FillFromDocument(k);
  }
  FillList(0);
  EnableControls(false);
  FillLearningInfo();

  // Continuing a previous run is offered only for a single condition with an epoch already
  // screened.
  continuationAllowed_ = m_pDoc != nullptr && Count() == 1 && m_pDoc->LastScreenedEpoch != -1;
  EnableItem(IDC_SCR_CONTINUATION, continuationAllowed_);

  // LearningSampleMode 0 hides both learning controls; 1 checks the box and enables learning; any
  // other value unchecks the box and disables learning.
  switch (LearningSampleMode) {
    case 0:
      ShowItem(IDC_SCR_LEARNING, false);
      ShowItem(IDC_SCR_LEARNING_CHECK, false);
      EnableItem(IDC_SCR_LEARNING, false);
      EnableItem(IDC_SCR_LEARNING_CHECK, false);
      break;
    case 1:
      EnableItem(IDC_SCR_LEARNING, true);
      CheckDlgButton(IDC_SCR_LEARNING_CHECK, 1);
      break;
    default:
      EnableItem(IDC_SCR_LEARNING, false);
      CheckDlgButton(IDC_SCR_LEARNING_CHECK, 0);
      break;
  }
  return true;
}

void LyrDlgScreening::FillLearningInfo() {
  if (m_pDoc == nullptr) return;
  LyrLearningInfo& info = m_pDoc->AutoStaging.LearningInfo();
  info.name = sys::HeldKeptText(m_pDoc->RecordInfo.subjectName, 19, sys::AnsiCodePage());
  info.age = m_pDoc->RecordInfo.ageYears;
  const std::int16_t sex = m_pDoc->RecordInfo.gender;
  // Gender 0 is male and 1 is female; any other value is stored as unknown.
  info.sex = sex == 0 ? "male" : sex == 1 ? "female" : "unknown";
  info.epochTime = static_cast<std::uint16_t>(EpochSeconds);
  info.stageType = m_pDoc->Params.stageType.stageType;
  // Only the file name of the recording is kept, not its folder.
  info.recordingFile = std::filesystem::path(m_pDoc->RecordInfo.path).filename().string();
}

void LyrDlgScreening::FillFromDocument(int condition) {
  if (m_pDoc == nullptr || condition < 0 || condition >= kMaxScreeningConditions) return;
  ScreeningCondition& c = m_pDoc->ScreeningConditions[static_cast<std::size_t>(condition)];
  const AnalysisParamBlocks& p = m_pDoc->Params;
  // Each slot of channelStart takes the start offset of the matching ChInfo entry.
  for (std::size_t i = 0; i < c.channelStart.size(); ++i) c.channelStart[i] = m_pDoc->ChInfo[i].startOffset;
  c.rangeSeconds = m_pDoc->RecordSeconds;
  c.logic = p.logic;
  c.logicOption = p.logicOption;
  c.waveform = p.waveForm;
  c.artifact = p.chDispScale;
  c.crossCount = p.chDispMode;
  c.fftBand = p.fftBand;
  c.markTrigger = p.markType.items;
  // The sleep-disturbance settings in force too: a condition whose settings were never
  // edited screens with the settings of the recording, not with empty channels.
  c.sleepDisturbance = p.sleepDstrb;
}

void LyrDlgScreening::FillList(int select) {
  ui::Control list = Item(IDC_SCR_LIST);
  list.DeleteAllItems();
  const std::string set = res::LoadString(kStrSet);
  for (int k = 0; k < Count(); ++k) {
    char no[16];
    std::snprintf(no, sizeof no, "%3d", k + 1);
    const int row = list.InsertItem(-1, no);
    for (int f = 0; f < kFlagResultFile; ++f)
      list.SetItemText(row, f + 1, flags_[static_cast<std::size_t>(k)][static_cast<std::size_t>(f)] == 1 ? set : "-");
    const std::string& path = m_pDoc->ScreeningConditions[static_cast<std::size_t>(k)].resultPath;
    // The last column shows the result path, or "-" when none has been chosen.
    list.SetItemText(row, 6, path.empty() ? "-" : path);
  }
  // An out-of-range select, such as -1, leaves no row selected.
  if (select >= 0 && select < Count()) list.SetCurSel(select);
}

void LyrDlgScreening::EnableControls(bool busy) {
  for (int id : {IDC_SCR_ADD, IDC_SCR_REMOVE, IDC_SCR_LIST, IDC_SCR_ANALYSIS_RANGE, IDC_SCR_LOGIC, IDC_SCR_WAVEFORM,
                 IDC_SCR_SLEEP_DISTURBANCE, IDC_SCR_OTHER, IDC_SCR_RESULT_FILE, static_cast<int>(ui::IDCANCEL),
                 IDC_SCR_STAGE_PARAMETER, IDC_SCR_PARAMETER})
    EnableItem(id, !busy);
  // Whatever busy is, Add stays off at the maximum count and Remove stays off at a single
  // condition.
  if (Count() >= kMaxScreeningConditions) EnableItem(IDC_SCR_ADD, false);
  if (Count() <= 1) EnableItem(IDC_SCR_REMOVE, false);
}

bool LyrDlgScreening::Continues() const {
  // The check box counts only while continuation is still allowed; once it is disallowed, a
  // checked box no longer makes a run continue.
  return continuationAllowed_ && IsDlgButtonChecked(IDC_SCR_CONTINUATION) != 0;
}

void LyrDlgScreening::DisallowContinuation() {
  // Only OnInitDialog turns continuation on, so once any condition changes it stays off for the
  // life of the window.
  continuationAllowed_ = false;
  EnableItem(IDC_SCR_CONTINUATION, false);
}

bool LyrDlgScreening::ConfirmClearResults(bool clearTables) {
  if (m_pDoc == nullptr) return false;
  // The user is not asked when no results are unsaved (ResultSaveState not 2) and no epoch has
  // been screened. It returns false on no document, Cancel, or a failed table rebuild.
  if (ResultSaveState != 2 && m_pDoc->LastScreenedEpoch == -1) return true;
  ui::MessageBeep(ui::MB_ICONQUESTION);
  if (ui::MessageBox(res::LoadString(kStrConditionChanged), ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK)
    return false;
  if (clearTables) {
    const int epochs = NavEpochCount(*m_pDoc);
    // The epoch and mark tables are rebuilt at the current epoch length; a failed rebuild stops
    // before LastScreenedEpoch is reset.
    if (m_pDoc->Init4ChangeEpochTime(epochs, EpochSeconds, m_pDoc->RecordInfo.channelCount, 1) == 0) return false;
    if (m_pDoc->AllocateMark() == 0) return false;
  }
  m_pDoc->LastScreenedEpoch = -1;
  // Only tables made anew leave nothing unsaved; a run that was only agreed to clears them when
  // it starts, and one refused before that leaves the results shown as unsaved as they were.
  if (clearTables) ResultSaveState = 0;
  return true;
}

bool LyrDlgScreening::PrepareSettings() {
  CMainFrame* frame = Frame();
  // The resume file is written before any check, so it is written even when the settings window
  // then does not open.
  if (frame != nullptr) frame->WriteResumeFile();
  if (SelectedRow() < 0) return false;
  // Continuing keeps the earlier results, so the clearing question is skipped.
  if (!Continues() && !ConfirmClearResults(true)) return false;
  return true;
}

void LyrDlgScreening::HideForSettings() {
  // The trend and workspace panes wait while a settings window edits the condition.
  if (CMainFrame* frame = Frame()) frame->EnableTrendAndWorkspace(false);
  EnableControls(true);
  ShowWindow(ui::SW_HIDE);
}

void LyrDlgScreening::ShowAfterSettings() {
  ShowWindow(ui::SW_SHOW);
  EnableControls(false);
  if (CMainFrame* frame = Frame()) {
    frame->EnableTrendAndWorkspace(true);
    // Redrawing the trend and workspace panes shows whatever the closed settings window changed.
    frame->RedrawTrendViews(1);
    frame->RedrawWorkspaceViews();
  }
}

bool LyrDlgScreening::RefusedWhileHeld(std::uint32_t data) {
  CMainFrame* frame = Frame();
  // The frame decides whether another window currently holds the document; data says which window
  // is asking.
  return frame != nullptr && frame->RefuseWhileHeld(data, this);
}

void LyrDlgScreening::OnAnalysisRange() {
  if (RefusedWhileHeld(kHeldByRangeWindow) || !PrepareSettings()) return;
  CMainFrame* frame = Frame();
  if (frame == nullptr) return;
  // The window is hidden before the frame opens the range window; the range case ends through
  // EndAnalysisRange.
  HideForSettings();
  frame->OnAnalysisRange();
  // A range dialog that could not be made never calls back.
  if (frame->AnalysisRangeDlg == nullptr) ShowAfterSettings();
}

void LyrDlgScreening::OnLogic() {
  if (RefusedWhileHeld(kHeldByLogicWindow) || !PrepareSettings()) return;
  CMainFrame* frame = Frame();
  if (frame == nullptr) return;
  HideForSettings();
  frame->OpenDlgRawSetDiscussinTree(2);
  // As in the range case, if no logic window exists after the call this window is shown again at
  // once.
  if (frame->LogicDlg == nullptr) ShowAfterSettings();
}

void LyrDlgScreening::OnWaveformRecognition() {
  if (RefusedWhileHeld(kHeldByWaveFormWindow) || !PrepareSettings()) return;
  CMainFrame* frame = Frame();
  if (frame == nullptr) return;
  HideForSettings();
  frame->OnRawWaveFormRecognition();
  if (frame->WaveFormRecognitionDlg == nullptr) ShowAfterSettings();
}

void LyrDlgScreening::OnSleepDisturbance() {
  if (RefusedWhileHeld(kHeldBySleepDisturbanceWindow) || !PrepareSettings()) return;
  CMainFrame* frame = Frame();
  if (frame == nullptr) return;
  HideForSettings();
  frame->OpenDlgDisturbFormRecognition(1);
  if (frame->SleepDisturbanceParentDlg == nullptr) ShowAfterSettings();
}

void LyrDlgScreening::OnOther() {
  CMainFrame* frame = Frame();
  if (frame == nullptr || m_pDoc == nullptr || RefusedWhileHeld(kHeldByOtherSettings)) return;
  frame->WriteResumeFile();
  // The Other settings run modally through the frame, so no End method is needed here.
  LyrRawDlgOther dlg(this);
  if (frame->RunOtherSettings(dlg) != ui::IDOK) return;
  // Results computed with the former settings are thrown away only after the question.
  if (dlg.AnyPageChanged() && !ConfirmClearResults(true)) return;
  // Only the blocks this dialog edits are copied: FFT band, artifact scale, cross count and mark
  // triggers.
  const int row = SelectedRow();
  if (row >= 0) {
    ScreeningCondition& c = m_pDoc->ScreeningConditions[static_cast<std::size_t>(row)];
    c.fftBand = m_pDoc->Params.fftBand;
    c.artifact = m_pDoc->Params.chDispScale;
    c.crossCount = m_pDoc->Params.chDispMode;
    c.markTrigger = m_pDoc->Params.markType.items;
    flags_[static_cast<std::size_t>(row)][kFlagOther] = 1;
    FillList(row);
  }
  // Continuation is turned off even when no row is selected, because the document's settings have
  // changed either way.
  DisallowContinuation();
  frame->RedrawWorkspaceViews();
}

void LyrDlgScreening::EndAnalysisRange(int result) {
  const int row = SelectedRow();
  // Only result 1 copies the settings into the condition; any other result just shows the window
  // again.
  if (result == 1 && row >= 0 && m_pDoc != nullptr) {
    ScreeningCondition& c = m_pDoc->ScreeningConditions[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < c.channelStart.size(); ++i) c.channelStart[i] = m_pDoc->ChInfo[i].startOffset;
    c.rangeSeconds = m_pDoc->RecordSeconds;
    flags_[static_cast<std::size_t>(row)][kFlagRange] = 1;
    FillList(row);
    DisallowContinuation();
  }
  ShowAfterSettings();
}

void LyrDlgScreening::EndLogic(int result) {
  const int row = SelectedRow();
  if (result == 1 && row >= 0 && m_pDoc != nullptr) {
    ScreeningCondition& c = m_pDoc->ScreeningConditions[static_cast<std::size_t>(row)];
    c.logic = m_pDoc->Params.logic;
    c.logicOption = m_pDoc->Params.logicOption;
    // From the waveform block, only the EMG channel is taken here; the rest of the block belongs
    // to the waveform window.
    c.waveform.emgChannel = m_pDoc->Params.waveForm.emgChannel;
    c.fftBand = m_pDoc->Params.fftBand;
    flags_[static_cast<std::size_t>(row)][kFlagLogic] = 1;
    FillList(row);
    DisallowContinuation();
  }
  ShowAfterSettings();
}

void LyrDlgScreening::EndWaveformRecognition(int result) {
  const int row = SelectedRow();
  if (result == 1 && row >= 0 && m_pDoc != nullptr) {
    m_pDoc->ScreeningConditions[static_cast<std::size_t>(row)].waveform = m_pDoc->Params.waveForm;
    flags_[static_cast<std::size_t>(row)][kFlagWaveform] = 1;
    FillList(row);
    DisallowContinuation();
  }
  ShowAfterSettings();
}

void LyrDlgScreening::EndSleepDisturbance(int result) {
  const int row = SelectedRow();
  if (result == 1 && row >= 0 && m_pDoc != nullptr) {
    m_pDoc->ScreeningConditions[static_cast<std::size_t>(row)].sleepDisturbance = m_pDoc->Params.sleepDstrb;
    flags_[static_cast<std::size_t>(row)][kFlagSleepDisturbance] = 1;
    FillList(row);
    DisallowContinuation();
  }
  ShowAfterSettings();
}

void LyrDlgScreening::OnResultFile() {
  const int row = SelectedRow();
  if (row < 0 || m_pDoc == nullptr) return;
  // No result file is named for a run whose results could not keep the recording's path.
  if (!RecordingPathFitsResultFile(m_pDoc->RecordInfo.path)) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(RecordingPathTooLongText(m_pDoc->RecordInfo.path), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  ScreeningCondition& c = m_pDoc->ScreeningConditions[static_cast<std::size_t>(row)];
  // A save dialog with "raf" as the default extension that asks before overwriting; it starts from
  // the condition's current path.
  LyrDlgResultFileOpenSave dlg(false, "raf", c.resultPath, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                               res::LoadString(kStrResultFilter), this);
  dlg.m_pDoc = m_pDoc;
  // The memos go to the dialog and come back only on OK, so cancelling keeps the old ones.
  dlg.m_Memo = c.memos;
  if (dlg.DoModal() != ui::IDOK) return;
  c.resultPath = dlg.GetPathName();
  c.memos = dlg.m_Memo;
  flags_[static_cast<std::size_t>(row)][kFlagResultFile] = 1;
  FillList(row);
}

void LyrDlgScreening::OnAdd() {
  if (m_pDoc == nullptr || Count() >= kMaxScreeningConditions) return;
  // The new slot was already filled from the document, when the window opened or when a condition
  // was removed, so it starts with the settings in force.
  ++m_pDoc->ScreeningConditionCount;
  // The current selection is kept rather than moved to the new row.
  FillList(SelectedRow());
  EnableControls(false);
  DisallowContinuation();
}

void LyrDlgScreening::OnRemove() {
  const int row = SelectedRow();
  const int count = Count();
  if (row < 0 || count <= 1 || m_pDoc == nullptr) return;
  // Later conditions and their flags shift down by one. Example: removing row 1 of 4 moves 2 to 1
  // and 3 to 2, then resets slots 3 and up and selects min(1, 2) = 1. Removing row 3 of 4 shifts
  // nothing and selects row 2.
  for (int k = row; k + 1 < count; ++k) {
    m_pDoc->ScreeningConditions[static_cast<std::size_t>(k)] = m_pDoc->ScreeningConditions[static_cast<std::size_t>(k + 1)];
    flags_[static_cast<std::size_t>(k)] = flags_[static_cast<std::size_t>(k + 1)];
  }
  m_pDoc->ScreeningConditionCount = static_cast<std::uint16_t>(count - 1);
  // Freed slots take the settings in force again, so that a condition added later screens
  // with real settings rather than with zeroed ones.
  for (int k = count - 1; k < kMaxScreeningConditions; ++k) {
    m_pDoc->ScreeningConditions[static_cast<std::size_t>(k)] = ScreeningCondition{};
    FillFromDocument(k);
    flags_[static_cast<std::size_t>(k)] = {};
  }
  FillList(std::min(row, count - 2));
  EnableControls(false);
}

void LyrDlgScreening::OnStageParameter() { StartRun(false); }

void LyrDlgScreening::OnParameter() { StartRun(true); }

void LyrDlgScreening::StartRun(bool parameterOnly) {
  CMainFrame* frame = Frame();
  // A run needs a document, a frame and at least one condition.
  if (m_pDoc == nullptr || frame == nullptr || Count() == 0) return;
  // The run writes every block of the condition, the range and the tables.
  if (RefusedWhileHeld(kHeldByScreeningRun)) return;
  // Staging in learning mode needs a learned model; without one the run would stage nothing
  // and wipe the stages already there, so it does not start and nothing changes.
  if (!parameterOnly && LearningSampleMode == 1 && m_pDoc->AutoStaging.TreeCount() == 0) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(res::LoadString(kStrNoLearnedModel), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  const bool resume = Continues();
  if (!resume && !ConfirmClearResults(false)) return;

  int missing = 0;
  for (int k = 0; k < Count(); ++k)
    if (m_pDoc->ScreeningConditions[static_cast<std::size_t>(k)].resultPath.empty()) ++missing;
  // A parameter run is refused only when two or more conditions lack a path; a staging run is
  // refused when there are several conditions and any one lacks a path. Example: with three
  // conditions and one empty path, a parameter run goes on and a staging run is refused. A single
  // condition may always run without a path.
  const bool refused = parameterOnly ? (Count() >= 2 && missing >= 2) : (Count() > 1 && missing > 0);
  if (refused) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(res::LoadString(kStrDesignateFileName), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }

  // The run begins with the first condition.
  ScreeningIndex = 0;
  frame->ConfirmLastStage = 1;
  // Condition 0 is applied to the recording before the start call; the resume flag continues from
  // the last screened epoch, and the last argument is 0 for a parameter-only run.
  int started = frame->ApplyScreeningToCurrentFile(0, resume ? 1 : 0, parameterOnly ? 0 : 1);
  if (parameterOnly) OpenProgress();
  if (started != 0)
    started = parameterOnly ? frame->StartParameterScreening(resume ? 1 : 0) : frame->StartScreening(resume ? 1 : 0);
  if (started == 0) {
    // A start that failed leaves no run behind and the window as it was.
    ScreeningRunning = 0;
    ScreeningIndex = -1;
    frame->FollowScreeningState();
    CloseProgress();
    ShowWindow(ui::SW_SHOW);
    EnableControls(false);
    return;
  }
  ShowWindow(ui::SW_HIDE);
  // OpenProgress returns at once if a parameter run already opened the window.
  OpenProgress();
  if (frame->EpochBar != nullptr) frame->EpochBar->EnableCombos(false);
  SetProgressFile(0);
  EnableControls(true);
  // From here the results count as unsaved, so a later change of condition asks before clearing
  // them.
  ResultSaveState = 2;
  // The frame's timer steps the run; this window does nothing more until EndRun.
  frame->SetTimer(kTimerScreeningStep, 0);
}

void LyrDlgScreening::OpenProgress() {
  // Only one progress window exists at a time. If it cannot be created, progress_ stays null and
  // the run goes on without one.
  if (progress_ != nullptr) return;
  progress_ = new LyrDlgScreeningProgress(Frame(), Frame());
  if (!progress_->CreateModeless(Frame())) {
    delete progress_;
    progress_ = nullptr;
  }
  // Its Pause and Stop act while the run holds every other window.
  if (CMainFrame* frame = Frame()) frame->FollowScreeningState();
}

void LyrDlgScreening::SetProgressFile(int index) {
  // index is the zero-based condition being run; nothing is shown when there is no progress
  // window.
  if (progress_ != nullptr) progress_->SetStatus(index, Count());
}

void LyrDlgScreening::CloseProgress() {
  if (progress_ == nullptr) return;
  // The window may be closing from its own button: it goes once that message is handled.
  LyrDlgScreeningProgress* dlg = progress_;
  // progress_ is cleared first, so a second call during the ending does nothing.
  progress_ = nullptr;
  dlg->ShowWindow(ui::SW_HIDE);
  ui::EndWindow(dlg);
  if (CMainFrame* frame = Frame()) frame->FollowScreeningState();
}

void LyrDlgScreening::EndRun() {
  // The progress window closes before this window and its controls come back.
  CloseProgress();
  ShowWindow(ui::SW_SHOW);
  EnableControls(false);
}

void LyrDlgScreening::OnLearningCheck() {
  const bool on = IsDlgButtonChecked(IDC_SCR_LEARNING_CHECK) != 0;
  // Mode 1 when checked and 2 when not; mode 0, which hides the controls, is never set here.
  LearningSampleMode = on ? 1 : 2;
  EnableItem(IDC_SCR_LEARNING, on);
}

void LyrDlgScreening::OnLearning() {
  // The learning starts from no model and grows one from the learning files the user picks.
  if (m_pDoc == nullptr) return;
  LyrAutoStaging& staging = m_pDoc->AutoStaging;
  // The old model is freed before learning, and the learning details are refreshed from the
  // recording.
  staging.FreeModel();
  FillLearningInfo();
  // The features the open recording's settings give are those the user learns from.
  LyrStagingModel& tmpl = staging.ModelTemplate();
  const LearningParametersUsed used = GetLearningParametersUsed(m_pDoc->Params.waveForm);
  // A feature is marked present wherever the waveform settings use its parameter.
  for (std::size_t k = 0; k < used.size(); ++k) tmpl.featurePresent[k] = used[k] != 0 ? 1 : 0;
  tmpl.featureCount = kLearningFeatureCount;
  tmpl.stageType = staging.LearningInfo().stageType;
  // The class count is the number of stage names for the stage type, so the model's classes match
  // the staging scheme.
  tmpl.classCount = static_cast<std::int32_t>(StagingClassNames(tmpl.stageType).size());
  staging.Learn();
}

std::intptr_t LyrDlgScreening::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // WM_CLOSE is intercepted only while a run is going; otherwise the dialog's normal handling
  // applies.
  if (msg == ui::WM_CLOSE && ScreeningRunning != 0) {
    OnClose();
    return 0;
  }
  return ui::Dialog::WindowProc(msg, wParam, lParam);
}

void LyrDlgScreening::OnClose() {
  // During a run, the frame tells the user the window cannot end, and the window stays open.
  if (ScreeningRunning != 0) {
    if (CMainFrame* frame = Frame()) frame->RefuseEndingDuringScreening();
    return;
  }
  CloseProgress();
  // A learned model is released on close only in learning mode and only when it has trees.
  if (m_pDoc != nullptr && LearningSampleMode == 1 && m_pDoc->AutoStaging.TreeCount() > 0)
    m_pDoc->AutoStaging.FreeModel();
  EndDialog(ui::IDCANCEL);
}

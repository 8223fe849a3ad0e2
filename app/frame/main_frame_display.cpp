// The frame's display commands (epoch length, trend and workspace windows,
// actual-size scales), the epoch-offset and page buttons, the bar toggles and
// mode commands, and closing the frame.
#include <cmath>

#include "app/document/analysis_clock.h"
#include "app/document/close_questions.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/widgets/oo_toolbar.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/lyr_raw_dlg_epoch.h"
#include "app/results/lyr_dlg_report.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/res/resource_store.h"
#include "platform/system/key_state.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"
#include "platform/ui/window_state.h"

namespace {

// "... the window %s ... Close it first ..." (both string tables).
constexpr std::uint32_t kStrCloseWindowsFirst = 61862;
constexpr std::uint32_t kCmdEpochTime = 32776;
constexpr std::uint32_t kCmdWorkspaceWindow = 32788;
constexpr std::uint32_t kCmdTrendWindow = 32789;
constexpr std::uint32_t kCmdFirstOffset = 33016;  // offset -5 .. +5 up to 33026
constexpr std::uint32_t kCmdPagesDown = 33027;
constexpr std::uint32_t kCmdPagesUp = 33028;
constexpr std::uint32_t kCmdStandardBar = 33169;
constexpr std::uint32_t kCmdWaveViewBar = 32829;
constexpr std::uint32_t kCmdWaveParameterBar = 32830;
// The frame's own wording of the unsaved-results question.
constexpr std::uint32_t kIdsFrameSaveResults = 61001;

// The close questions asked by the frame itself.
class FrameQuestionHost : public CloseQuestionHost {
 public:
  explicit FrameQuestionHost(CMainFrame& frame, bool openWords = false) : frame_(frame), openWords_(openWords) {}
  int AskQuestion(std::uint32_t stringId, bool withCancel) override {
    ui::MessageBeep(ui::MB_ICONQUESTION);
    if (stringId == kIdsSaveResults && !openWords_) stringId = kIdsFrameSaveResults;
    return ui::MessageBoxId(stringId, withCancel ? ui::MB_YESNOCANCEL : ui::MB_YESNO);
  }
  bool SaveResults() override { return frame_.SaveResultFile() != 0; }
  void SaveEditedVideoRanges() override { frame_.SaveEditedVideoRanges(); }
  void Tell(std::uint32_t stringId) override {
    ui::MessageBeep(ui::MB_ICONINFORMATION);
    ui::MessageBoxId(stringId, ui::MB_OK | ui::MB_ICONINFORMATION);
  }

 private:
  CMainFrame& frame_;
  bool openWords_;
};

}  // namespace

void CMainFrame::UpdateFrameBarTime() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (EpochBar == nullptr || doc == nullptr) return;
  EpochBar->UpdateTimeTexts(doc->CurrentEpoch);
  EpochBar->SetSliderPos(doc->CurrentEpoch);
}

bool CMainFrame::KeepOrGiveUpUnsavedScoring(bool opensRecording) {
  if (ResultModifiedState != 2) return true;
  FrameQuestionHost host(*this, opensRecording);
  const int answer = host.AskQuestion(kIdsSaveResults, true);
  return answer == ui::IDNO || (answer == ui::IDYES && host.SaveResults());
}

// ---- Epoch length -----------------------------------------------------------------

void CMainFrame::OnEpochTime() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  WriteResumeFile();
  // The length the tables were made for: the results in force are saved, and kept at an end
  // nobody chose, under it until new tables of another length replace them.
  std::int32_t tablesEpoch = EpochSeconds;
  std::int64_t t = static_cast<std::int64_t>(EpochSeconds) * (doc != nullptr ? doc->CurrentEpoch : 0);
  bool askedToSave = false;
  bool tablesRenewed = false;
  for (;;) {
    LyrRawDlgEpoch dlg(doc, this);
    if (dlg.DoModal() != ui::IDOK) return;
    if (DocumentLoaded == 0 || doc == nullptr) {
      EpochSeconds = dlg.ChosenEpoch;
      PageSeconds = dlg.ChosenPage;
      // The hypnogram's line spans the same minutes in epochs of the new length.
      SetTrendTimeScale(TrendTimeMinutes);
      RefreshAllViews(-1);
      WriteResumeFile();
      return;
    }
    if (dlg.ChosenEpoch == tablesEpoch) {
      EpochSeconds = dlg.ChosenEpoch;
      PageSeconds = dlg.ChosenPage;
      doc->CurrentEpoch = static_cast<std::int32_t>(t / EpochSeconds);
      doc->CurrentPage = PageSeconds > 0 ? EpochSeconds * doc->CurrentEpoch / PageSeconds : 0;
    } else {
      // New tables replace the scored ones: unsaved scoring is saved first or given up on
      // purpose, never dropped without a word. Asked once per change, while the lengths in
      // force are still those of the tables, so that a save (or the keeping at an end nobody
      // chose) writes them as they are.
      if (!askedToSave) {
        askedToSave = true;
        if (!KeepOrGiveUpUnsavedScoring()) return;
      }
      EpochSeconds = dlg.ChosenEpoch;
      PageSeconds = dlg.ChosenPage;
      tablesEpoch = EpochSeconds;
      tablesRenewed = true;
      t = 0;
      doc->CurrentEpoch = 0;
      doc->CurrentPage = 0;
      // The analysed range keeps its start: the rest of the recording after it.
      std::int32_t seconds = doc->GetRecordSec();
      if (doc->RecordInfo.channelCount > 0) seconds -= static_cast<std::int32_t>(analysisclock::RangeStartSeconds(*doc));
      if (seconds < 0) seconds = 0;
      doc->RecordSeconds = EpochSeconds * (seconds / EpochSeconds);
      const int epochs = doc->GetDivNum(EpochSeconds);
      if (doc->Init4ChangeEpochTime(epochs, EpochSeconds, doc->RecordInfo.channelCount, 1) == 0 ||
          doc->AllocateMark() == 0)
        continue;
      doc->PageEndEpoch = -1;
      ResultModifiedState = 0;
      if (EpochSeconds == 8 && doc->Params.logicOption.lastStageMode == 1) doc->Params.logicOption.lastStageMode = 0;
      // The trend lays its lines out anew over the new tables, from the start as the page.
      if (LyrTrendDummyView* trend = TrendView()) {
        trend->AfterEpochLengthChanged();
        trend->Invalidate();
      }
      if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->Invalidate();
    }
    if (doc->SetPageData() != 0) continue;
    break;
  }
  RefreshAllViews(-1);
  UpdateFrameBarTime();
  if (LyrTrendDummyView* trend = TrendView()) trend->Invalidate();
  if (EpochBar != nullptr) EpochBar->FillPageCombo();
  // The workspace's lists follow the epochs: new tables of the new length empty the lists whose
  // rows name old epochs and refill the others; the same length refills the event and mark lists.
  if (tablesRenewed) {
    FollowResultChanges();
  } else if (LyrWorkspaceDummyView* ws = WorkspaceView()) {
    ws->Invalidate();
    ws->RefreshEventList();
    if (LyrWorkspaceMarkView* marks = ws->MarkView()) marks->Refill();
    ws->StagesChanged();
  }
  WriteResumeFile();
}

// ---- Trend and workspace windows -------------------------------------------------

void CMainFrame::ToggleBottomWindow(bool trend) {
  std::uint16_t& own = trend ? TrendWindowDockState : WorkspaceWindowDockState;
  const std::uint16_t other = trend ? WorkspaceWindowDockState : TrendWindowDockState;
  // The column ratio that gives the whole row to the window shown.
  const double soleColumn = trend ? 1.0 : 0.0;
  const double hiddenColumn = trend ? 0.0 : 1.0;
  if (own == kDockFloating) {
    // A floating window the command cannot dock is brought back to the front, wherever it
    // went behind.
    ui::DockFrame* floating = nullptr;
    if (trend && TrendView() != nullptr) floating = TrendView()->Frame();
    if (!trend && WorkspaceView() != nullptr) floating = WorkspaceView()->Frame();
    if (floating != nullptr && floating->IsWindow() && !floating->IsDocked()) floating->BringToFront();
    return;
  }
  if (own == kDockHidden) {
    own = kDockShown;
    if (other == kDockShown) {
      PaneColumnRatio = SavedPaneColumnRatio;
    } else {
      PaneColumnRatio = soleColumn;
      PaneRowRatio = SavedPaneRowRatio;
    }
  } else {
    own = kDockHidden;
    if (other == kDockShown) {
      SavedPaneColumnRatio = PaneColumnRatio;
      PaneColumnRatio = hiddenColumn;
    } else {
      SavedPaneRowRatio = PaneRowRatio;
      PaneColumnRatio = 0.0;
      PaneRowRatio = 1.0;
    }
  }
  LayoutPanes();
}

// ---- Actual-size display ------------------------------------------------------------

int CMainFrame::CheckScreenSizeMillimetres() {
  int valid = 1;
  if (!(ScreenWidthMm > 0.0)) {
    ScreenWidthMm = 360.0;
    valid = 0;
  }
  if (!(ScreenHeightMm > 0.0)) {
    ScreenHeightMm = 260.0;
    valid = 0;
  }
  return valid;
}

void CMainFrame::CalcActualSizeScale(draw::Dc* dc, double* vertical, double* horizontal, double unit) {
  double perCmX = 0.0;
  double perCmY = 0.0;
  if (PrintTarget != 0 && dc != nullptr) {
    perCmX = dc->GetDeviceCaps(draw::LOGPIXELSX) / 2.54;
    perCmY = dc->GetDeviceCaps(draw::LOGPIXELSY) / 2.54;
  } else {
    CheckScreenSizeMillimetres();
    const draw::ScreenMetrics screen = draw::GetScreenMetrics();
    perCmX = screen.widthPx / (ScreenWidthMm * 0.1);
    perCmY = screen.heightPx / (ScreenHeightMm * 0.1);
  }
  // A page of the wave display spans 30 cm.
  if (horizontal != nullptr) *horizontal = (PageSeconds > 0 ? 300.0 / PageSeconds : 0.0) * 0.1 * perCmX;
  if (vertical != nullptr) *vertical = unit != 0.0 ? perCmY / unit : 0.0;
}

// ---- Epoch-offset and page buttons -------------------------------------------------

void CMainFrame::OnShiftEpoch(int offset) {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (offset != 0 && doc != nullptr && WaveFollowFlag != 0) {
    JumpToEpoch(doc->CurrentEpoch + offset, 1);
    RedrawRawFrames(2);
    UpdateFrameBarTime();
  }
  ActivateFrame();
  SetFocus();
}

// ---- Closing and system commands ----------------------------------------------------

bool CMainFrame::AviCapturing() const { return MakeAviDlg != nullptr && AviRunning != 0; }

// The tool windows that keep the recording are brought into view when they stop the program's
// end, so that the user sees what stands in the way (the recognition window hides itself while
// the user picks a wave on the page). A Screening window hidden while one of its settings windows
// edits the condition stays hidden: that settings window comes into view in its place (the
// Analysis Range window ending its pick on the page), and the word names both.
void CMainFrame::ShowWindowsHoldingRecording() {
  // While a work runs, the windows it lets act come into view (beside a film capture, which
  // takes the main window's own picture); a work that holds the others (a batch hides its window
  // while it runs) keeps its own in front, and the word names the windows.
  const auto bring = [](const ui::Window& w) { return !ui::WorkRunning() || ui::WindowActsDuringWork(w); };
  const bool screeningWaits = ScreeningDlg != nullptr && ScreeningDlg->IsWindow() && !ScreeningDlg->IsWindowVisible() &&
                              (AnalysisRangeDlg != nullptr || LogicDlg != nullptr || WaveFormRecognitionDlg != nullptr ||
                               SleepDisturbanceParentDlg != nullptr);
  ui::Window* range = screeningWaits ? AnalysisRangeDlg : nullptr;
  // A window hidden for a pick on the page comes back as a right click brings it, the pick ended
  // (shown, it takes none).
  const auto backFromPick = [&bring](ui::Window* w, const std::function<void()>& back) {
    if (w != nullptr && w->IsWindow() && !w->IsWindowVisible() && bring(*w)) back();
  };
  backFromPick(WaveFormRecognitionDlg, [this] { WaveFormRecognitionDlg->ShowSettings(true); });
  backFromPick(range, [this] { AnalysisRangeDlg->EndPick(); });
  backFromPick(SleepDisturbanceParentDlg, [this] {
    SleepDisturbanceParentDlg->ShowAgain();
    RawPreviewMode = 0;
  });
  LyrWorkspaceDummyView* ws = WorkspaceView();
  ui::Window* report = ws != nullptr && ws->Frame() != nullptr ? ws->Frame()->ReportDlg() : nullptr;
  ui::Window* first = nullptr;
  std::string titles;
  for (ui::Window* w : {static_cast<ui::Window*>(ScreeningDlg), range, static_cast<ui::Window*>(LogicDlg),
                        static_cast<ui::Window*>(WaveFormRecognitionDlg),
                        static_cast<ui::Window*>(SleepDisturbanceParentDlg), static_cast<ui::Window*>(MultiScreeningDlg),
                        report}) {
    if (w == nullptr || !w->IsWindow()) continue;
    if (bring(*w) && !(screeningWaits && w == ScreeningDlg)) {
      if (!w->IsWindowVisible()) w->ShowWindow(ui::SW_SHOW);
      w->BringToFront();
    }
    if (first == nullptr && w->IsWindowVisible()) first = w;
    titles += (titles.empty() ? "" : ", ") + w->GetWindowText();
  }
  // The word that says what stands in the way.
  if (titles.empty()) return;
  std::string text = res::LoadString(kStrCloseWindowsFirst);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, titles);
  SayWhyItStays(first, text);
}

void CMainFrame::OnClose() { EndProgram({}, true); }

bool CMainFrame::EndProgram(const std::function<bool()>& onceAgreed, bool writeSettings) {
  const bool ctrl = sys::IsKeyDown(sys::VirtualKey::Control);
  CQLM2_AnalyzerDoc* doc = GetDocument();
  const bool asks = DocumentLoaded != 0 && !ctrl;
  const std::uint16_t resultsBefore = ResultModifiedState;
  const std::uint32_t calibrationBefore = doc != nullptr ? doc->CalibrationChanged : 0;
  if (asks) {
    if (ScreeningRunning != 0 || ForbidsClosingRecording()) {
      // A screening, running or paused, keeps the program: its progress window comes into
      // view with a word on how to stop it. The other windows that keep the recording come
      // into view.
      if (!RefuseEndingDuringScreening()) ShowWindowsHoldingRecording();
      return false;
    }
    FrameQuestionHost host(*this);
    std::uint32_t calibration = calibrationBefore;
    const bool goOn = AskBeforeClosingRecording(host, calibration, CloseReason::Close,
                                                doc == nullptr || doc->CalibrationWritesBack());
    if (doc != nullptr) doc->CalibrationChanged = calibration;
    if (ui::QuitRequested()) {
      // Asked from outside to end while the questions showed: the answers the boxes gave as they
      // ended were not the user's. The end keeps what is unsaved as an end request does, and
      // names the calibration that nothing wrote.
      if (doc != nullptr) doc->CalibrationChanged = calibrationBefore;
      if (resultsBefore == 2) ResultModifiedState = resultsBefore;
      return false;
    }
    if (!goOn) return false;
  }
  if (onceAgreed && !onceAgreed()) {
    // The work the answers gave up is still there, as unsaved as before, and nothing was
    // written back into the recording yet.
    if (resultsBefore == 2 && ResultModifiedState == 0) ResultModifiedState = resultsBefore;
    if (doc != nullptr) doc->CalibrationChanged = calibrationBefore;
    return false;
  }
  if (asks && doc != nullptr && doc->CalibrationChanged != 0) RebuildRawFileCalibration();
  if (writeSettings) WriteResumeFile();
  // The recording is let go as the program ends: its plug-in, and the user's permissions on
  // the own raw file made read-only while it was open.
  if (doc != nullptr) doc->LetGoAtExit();
  ui::Frame::OnClose();
  return true;
}

bool CMainFrame::RefusesEndingOfWork(std::uint32_t msg, std::uintptr_t wParam) {
  if (DocumentLoaded == 0) return false;
  const std::uint32_t command = msg == ui::WM_COMMAND ? ui::LowWord(wParam) : msg == ui::WM_CLOSE ? ui::ID_APP_EXIT : 0;
  const bool opens = command == ui::ID_FILE_OPEN || (command >= ui::ID_FILE_MRU_FILE1 && command <= ui::ID_FILE_MRU_LAST);
  const bool closes = command == ui::ID_APP_EXIT || command == ui::ID_FILE_NEW || command == ui::ID_FILE_CLOSE;
  if (!opens && !closes) return false;
  // Closing and Exit with Ctrl held skip the refusals; an open refuses whatever keys are held.
  if (closes && sys::IsKeyDown(sys::VirtualKey::Control)) return false;
  // The windows that keep the recording and stay when the work stops (a capture is the film's
  // own work, which its stop ends).
  if (ScreeningRunning == 0 && MultiScreeningDlg == nullptr && !DialogsHoldRecording()) return false;
  if (!RefuseEndingDuringScreening()) ShowWindowsHoldingRecording();
  return true;
}

void CMainFrame::OnGetMinMaxInfo(ui::MinMaxInfo& info) {
  // Where the window system keeps a window within its limits, the capture fixes the frame's
  // size by them; elsewhere (Wayland) it sets none, and its frames keep the first one's size.
  if (!AviCapturing() || !ui::WindowSystemHoldsSizeLimits()) return;
  const ui::Rect r = GetWindowRect();
  info.minTrackWidth = info.maxTrackWidth = r.Width();
  info.minTrackHeight = info.maxTrackHeight = r.Height();
}

std::intptr_t CMainFrame::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (msg == ui::WM_GETMINMAXINFO && lParam != 0) OnGetMinMaxInfo(*reinterpret_cast<ui::MinMaxInfo*>(lParam));
  // The frame keeps its size and state while the AVI output captures it: it is neither
  // minimised nor maximised, nor restored from the maximised state it had.
  if (msg == ui::WM_SYSCOMMAND && DocumentLoaded != 0 && AviCapturing() &&
      (wParam == ui::SC_MINIMIZE || wParam == ui::SC_MAXIMIZE || wParam == ui::SC_RESTORE))
    return 0;
  const std::intptr_t result = ui::Frame::WindowProc(msg, wParam, lParam);
  // After a change of the system settings the standard bar measures its buttons anew.
  if (msg == ui::WM_SETTINGCHANGE) {
    if (auto* bar = dynamic_cast<COOExToolBar*>(StandardBar)) bar->SetTextLabels(false);
  }
  return result;
}

// ---- Command table ----------------------------------------------------------------------

void CMainFrame::MapDisplayCommands() {
  MapDisplayDialogCommands();
  MapCommand(kCmdEpochTime, [this] { OnEpochTime(); });
  MapUpdate(kCmdEpochTime, [this](ui::CmdUI& ui) {
    const LyrWorkspaceDummyView* ws = WorkspaceView();
    ui.Enable(!((VideoOpen != 0 && VideoPlaying != 0) || ScreeningRunning != 0 || ScreeningDlg != nullptr ||
                (ws != nullptr && ws->PendingFlag != 0) || MultiScreeningDlg != nullptr));
  });
  MapCommand(kCmdTrendWindow, [this] { ToggleBottomWindow(true); });
  MapCommand(kCmdWorkspaceWindow, [this] { ToggleBottomWindow(false); });
  // (A floating window is brought to the front by its command, so the command stays on.)
  MapUpdate(kCmdTrendWindow, [](ui::CmdUI& ui) {
    ui.Enable(ScreeningRunning != 1);
    ui.SetCheck(TrendWindowDockState == kDockShown ? 1 : 0);
  });
  MapUpdate(kCmdWorkspaceWindow, [](ui::CmdUI& ui) {
    ui.Enable(ScreeningRunning != 1);
    ui.SetCheck(WorkspaceWindowDockState == kDockShown ? 1 : 0);
  });

  for (int offset = -5; offset <= 5; ++offset) {
    const std::uint32_t id = kCmdFirstOffset + static_cast<std::uint32_t>(offset + 5);
    MapCommand(id, [this, offset] { OnShiftEpoch(offset); });
    MapUpdate(id, [this, offset](ui::CmdUI& ui) {
      CQLM2_AnalyzerDoc* doc = GetDocument();
      bool on = true;
      if (doc != nullptr && offset < 0) on = doc->CurrentEpoch + offset >= 0;
      if (doc != nullptr && offset > 0) on = doc->CurrentEpoch + offset < NavEpochCount(*doc);
      if (ScreeningRunning == 1) on = false;
      ui.Enable(on);
    });
  }
  MapCommand(kCmdPagesDown, [this] { HandleNavigationKey(ui::WM_KEYDOWN, ui::VK_PRIOR, 0, 0); });
  MapCommand(kCmdPagesUp, [this] { HandleNavigationKey(ui::WM_KEYDOWN, ui::VK_NEXT, 0, 0); });
  MapUpdate(kCmdPagesDown, [this](ui::CmdUI& ui) {
    CQLM2_AnalyzerDoc* doc = GetDocument();
    ui.Enable(doc != nullptr && doc->PageRows != 1 && doc->CurrentPage != 0 && ScreeningRunning != 1);
  });
  MapUpdate(kCmdPagesUp, [this](ui::CmdUI& ui) {
    CQLM2_AnalyzerDoc* doc = GetDocument();
    bool on = doc != nullptr && doc->PageRows != 1 && ScreeningRunning != 1;
    if (on) {
      const int perPage = NavEpochsPerPage();
      const int epochs = NavEpochCount(*doc);
      const int pages = perPage > 0 ? (epochs + perPage - 1) / perPage : 0;
      on = doc->CurrentPage != pages - 1;
    }
    ui.Enable(on);
  });

  MapCommand(kCmdStandardBar, [this] { ToggleBar(StandardBar, StandardBarShown); });
  MapCommand(kCmdWaveViewBar, [this] { ToggleBar(EpochBar, WaveViewBarShown); });
  MapCommand(kCmdWaveParameterBar, [this] { ToggleBar(ParameterBar, WaveParameterBarShown); });
  for (auto [id, flag] : {std::pair{kCmdStandardBar, &StandardBarShown}, std::pair{kCmdWaveViewBar, &WaveViewBarShown},
                          std::pair{kCmdWaveParameterBar, &WaveParameterBarShown}}) {
    MapUpdate(id, [flag = flag](ui::CmdUI& ui) {
      ui.Enable(ScreeningRunning != 1);
      ui.SetCheck(*flag != 0 ? 1 : 0);
    });
  }
  MapUpdate(ui::ID_FILE_NEW, [this](ui::CmdUI& ui) {
    ui.Enable(DocumentLoaded != 0 && ScreeningRunning == 0 && MultiScreeningDlg == nullptr);
  });
}

void CMainFrame::ToggleBar(ui::ControlBar* bar, std::uint32_t& flag) {
  flag = flag != 0 ? 0 : 1;
  if (bar != nullptr) ShowControlBar(bar, flag != 0, false);
}

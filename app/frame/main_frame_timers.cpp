// The frame's timers (automatic paging, held-key scrolling, the screening step)
// and the paging commands of the View menu and the epoch tool bar.
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"
#include "platform/system/key_state.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::uint32_t kCmdPreviousEpoch = 32783;
constexpr std::uint32_t kCmdNextEpoch = 32784;
constexpr std::uint32_t kCmdAutoPreviousEpoch = 32785;
constexpr std::uint32_t kCmdAutoNextEpoch = 32786;
constexpr std::uint32_t kCmdStopEpoch = 32787;
constexpr std::uint32_t kCmdPreviousPage = 32793;
constexpr std::uint32_t kCmdAutoPreviousPage = 32794;
constexpr std::uint32_t kCmdNextPage = 32795;
constexpr std::uint32_t kCmdAutoNextPage = 32796;
constexpr std::uint32_t kCmdStopPage = 32798;
constexpr std::uint32_t kCmdWaitingTime = 32799;
constexpr std::uint32_t kCmdAutoScroll = 33103;
constexpr std::uint32_t kStrAutoScrollIdle = 2422;
constexpr std::uint32_t kStrAutoScrollRunning = 2423;

std::uint32_t WaitingPeriodMs() { return WaitingTime > 0 ? static_cast<std::uint32_t>(WaitingTime) * 1000u : 0u; }

}  // namespace

// Every timer of the frame comes through here. Each case kills its own timer before acting and
// arms it again only if the work should go on, so each tick is one step. Every id, handled or not,
// then reaches the base frame's handler.
void CMainFrame::OnTimer(std::uint32_t id) {
  switch (id) {
    case kTimerAutoPaging: {
      // Mode 0 means paging was stopped, so a tick still queued from before the stop does nothing.
      if (AutoPagingMode == 0) break;
      KillTimer(kTimerAutoPaging);
      int moved = 0;
      switch (AutoPagingMode) {
        case 1: moved = StepPreviousEpoch(); break;
        case 2: moved = StepNextEpoch(0); break;
        case 3: moved = StepPreviousPage(); break;
        case 4: moved = StepNextPage(); break;
        default: break;
      }
      // A step returns 0 at the first or last epoch or page. Modes 1 and 2 are the epoch modes and
      // stop through StopAutoEpoch; modes 3 and 4 are page modes and stop through StopAutoPage,
      // which also puts back the idle auto-scroll text.
      if (moved != 0) SetTimer(kTimerAutoPaging, WaitingPeriodMs());
      else if (AutoPagingMode <= 2) StopAutoEpoch();
      else StopAutoPage();
      break;
    }
    case kTimerHeldKeyScroll: {
      if (ScrollDirection == 0) break;
      KillTimer(kTimerHeldKeyScroll);
      // While Shift is still down the timer only polls again every kHeldKeyScrollMs; the page
      // moves once, after the release.
      if (sys::IsKeyDown(sys::VirtualKey::Shift)) {
        SetTimer(kTimerHeldKeyScroll, kHeldKeyScrollMs);
        break;
      }
      // Shift released: one page against the scroll direction.
      if (CQLM2_AnalyzerDoc* doc = GetDocument()) {
        const int page = ScrollDirection < 0 ? doc->CurrentPage + 1 : doc->CurrentPage - 1;
        SetPageByEpoch(page, -1);
      }
      ScrollDirection = 0;
      break;
    }
    case kTimerAviCapture:
      OnAviCaptureStep();
      break;
    case kTimerAviSpeedCheck:
      OnAviSpeedCheckStep();
      break;
    case kTimerScreeningStep:
      // Only state 1 steps. StartStopScreeningTimer(stop) sets state 2 and kills this timer, and
      // FinishScreening sets 0, so a tick left over from a pause or an end is ignored.
      if (ScreeningRunning != 1) break;
      KillTimer(kTimerScreeningStep);
      // The program asked to end meanwhile: the run stops where it stands (nothing of it is
      // written) and lets the program end.
      if (ScreeningStopAsked()) {
        StopRunsOnRecording();
        break;
      }
      // One page per tick, and the timer is armed again with no delay. Between pages the message
      // loop runs, which keeps the stop command and the progress window answering.
      if (StepNextPageWhileScreening() == 1) {
        SetTimer(kTimerScreeningStep, 0);
        break;
      }
      // StepNextPageWhileScreening has just set ScreeningRunning to 0 on the last page.
      // FollowScreeningState therefore drops the running-work guard before FinishScreenedRecording
      // writes results or starts the next condition.
      FollowScreeningState();
      FinishScreenedRecording();
      break;
    default:
      break;
  }
  ui::Frame::OnTimer(id);
}

// The Step methods move by feeding a navigation key to HandleNavigationKey, so menu, tool bar and
// automatic paging take the keyboard's path. Left and right step one epoch; up and down step one
// page. They return 1 when a step was sent and 0 without a document or at the boundary.
int CMainFrame::StepPreviousEpoch() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr || doc->CurrentEpoch <= 0) return 0;
  HandleNavigationKey(ui::WM_KEYDOWN, ui::VK_LEFT, 0, 0);
  return 1;
}

// source is passed on as the key's last argument; the menu and automatic paging pass 0.
int CMainFrame::StepNextEpoch(std::uint16_t source) {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr || doc->CurrentEpoch >= NavEpochCount(*doc) - 1) return 0;
  HandleNavigationKey(ui::WM_KEYDOWN, ui::VK_RIGHT, 0, source);
  return 1;
}

int CMainFrame::StepPreviousPage() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr || doc->CurrentPage <= 0) return 0;
  HandleNavigationKey(ui::WM_KEYDOWN, ui::VK_UP, 0, 0);
  return 1;
}

int CMainFrame::StepNextPage() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr || doc->CurrentPage >= NavPageCount(*doc) - 1) return 0;
  HandleNavigationKey(ui::WM_KEYDOWN, ui::VK_DOWN, 0, 0);
  return 1;
}

// Returns 1 after screening the next page. It returns 0 on the last page or when the run is not in
// state 1, and it clears ScreeningRunning in that case, which is how the timer learns that the
// recording is done.
int CMainFrame::StepNextPageWhileScreening() {
  // The run moves the page itself: the pause that throttles a held key has no place here.
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (ScreeningRunning == 1 && doc != nullptr && doc->CurrentPage < NavPageCount(*doc) - 1) {
    // The page must move first, because ScreenCurrentPage works on doc->CurrentPage and
    // CurrentEpoch.
    SetPageByEpoch(doc->CurrentPage + 1, -1);
    ScreenCurrentPage();
    return 1;
  }
  ScreeningRunning = 0;
  return 0;
}

namespace {
// Arms automatic paging in a mode when the position allows it. The video flag
// only decides whether the timer is armed; the answer follows the position.
int StartAutoPaging(CMainFrame& frame, std::uint16_t mode, bool positionOk, bool needsVideoFollow) {
  if (!positionOk) return 0;
  // The position decides the answer, and the video flag only decides whether the timer is armed.
  // For example, StartAutoNextEpoch away from the last epoch with VideoFollowsWave 0 returns 1,
  // but AutoPagingMode stays 0 and nothing pages.
  if (needsVideoFollow && frame.VideoFollowsWave == 0) return 1;
  frame.AutoPagingMode = mode;
  frame.SetTimer(kTimerAutoPaging, WaitingPeriodMs());
  return 1;
}
}  // namespace

int CMainFrame::StartAutoPreviousEpoch() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  return doc != nullptr ? StartAutoPaging(*this, 1, doc->CurrentEpoch > 0, true) : 0;
}

int CMainFrame::StartAutoNextEpoch() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  return doc != nullptr ? StartAutoPaging(*this, 2, doc->CurrentEpoch < NavEpochCount(*doc) - 1, true) : 0;
}

int CMainFrame::StartAutoPreviousPage() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  return doc != nullptr ? StartAutoPaging(*this, 3, doc->CurrentEpoch > 0, true) : 0;
}

int CMainFrame::StartAutoNextPage() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr) return 0;
  // Next-page paging does not depend on VideoFollowsWave. It is also the only start that sets the
  // running auto-scroll text.
  const int result = StartAutoPaging(*this, 4, doc->CurrentPage < NavPageCount(*doc) - 1, false);
  if (result != 0) SetAutoScrollText(res::LoadString(kStrAutoScrollRunning));
  return result;
}

void CMainFrame::StopAutoEpoch() {
  AutoPagingMode = 0;
  KillTimer(kTimerAutoPaging);
}

void CMainFrame::StopAutoPage() {
  SetAutoScrollText(res::LoadString(kStrAutoScrollIdle));
  AutoPagingMode = 0;
  KillTimer(kTimerAutoPaging);
}

// A toggle. Any mode that is running, epoch modes included, is stopped through StopAutoPage.
void CMainFrame::OnAutoScroll() {
  if (AutoPagingMode == 0) StartAutoNextPage();
  else StopAutoPage();
}

// The resume file is written once before the dialog opens and once after it closes, so the later
// write follows whatever the modal dialog changed.
void CMainFrame::OnSetWaitingTime() {
  WriteResumeFile();
  RunWaitTimeDialog();
  WriteResumeFile();
}

void CMainFrame::MapPagingCommands() {
  MapCommand(kCmdPreviousEpoch, [this] { StepPreviousEpoch(); });
  MapCommand(kCmdNextEpoch, [this] { StepNextEpoch(0); });
  MapCommand(kCmdAutoPreviousEpoch, [this] { StartAutoPreviousEpoch(); });
  MapCommand(kCmdAutoNextEpoch, [this] { StartAutoNextEpoch(); });
  MapCommand(kCmdStopEpoch, [this] { StopAutoEpoch(); });
  MapCommand(kCmdPreviousPage, [this] { StepPreviousPage(); });
  MapCommand(kCmdAutoPreviousPage, [this] { StartAutoPreviousPage(); });
  MapCommand(kCmdNextPage, [this] { StepNextPage(); });
  MapCommand(kCmdAutoNextPage, [this] { StartAutoNextPage(); });
  MapCommand(kCmdStopPage, [this] { StopAutoPage(); });
  MapCommand(kCmdWaitingTime, [this] { OnSetWaitingTime(); });
  MapCommand(kCmdAutoScroll, [this] { OnAutoScroll(); });

  // Conditions shared by every paging command.
  auto blocked = [this] {
    return DocumentLoaded == 0 || GetDocument() == nullptr || ScreeningRunning != 0 || MultiScreeningDlg != nullptr;
  };
  // These lambdas use GetDocument() without a check. Each update below calls blocked() first, and
  // || stops before them when there is no document, so that order must stay.
  auto epoch = [this] { return GetDocument()->CurrentEpoch; };
  auto page = [this] { return GetDocument()->CurrentPage; };
  auto lastEpoch = [this] { return NavEpochCount(*GetDocument()) - 1; };
  auto lastPage = [this] { return NavPageCount(*GetDocument()) - 1; };
  auto videoPlaying = [this] { return VideoOpen != 0 && VideoPlaying != 0; };
  // The check mark is set after the item was unchecked, so a disabled item keeps it greyed.
  MapUpdate(kCmdPreviousEpoch, [=, this](ui::CmdUI& ui) {
    ui.Enable(!(blocked() || epoch() == 0 || AutoPagingMode != 0));
  });
  MapUpdate(kCmdAutoPreviousEpoch, [=, this](ui::CmdUI& ui) {
    const bool off = blocked() || epoch() == 0 || AutoPagingMode != 0 || videoPlaying();
    ui.Enable(!off);
    ui.SetCheck(AutoPagingMode == 1 ? 1 : 0);
  });
  MapUpdate(kCmdNextEpoch, [=, this](ui::CmdUI& ui) {
    ui.Enable(!(blocked() || epoch() == lastEpoch() || AutoPagingMode != 0));
  });
  MapUpdate(kCmdAutoNextEpoch, [=, this](ui::CmdUI& ui) {
    const bool off = blocked() || epoch() == lastEpoch() || AutoPagingMode != 0 || videoPlaying();
    ui.Enable(!off);
    // While video plays the item is neither enabled nor checked, even in mode 2.
    ui.SetCheck(AutoPagingMode == 2 && !videoPlaying() ? 1 : 0);
  });
  MapUpdate(kCmdStopEpoch, [=, this](ui::CmdUI& ui) {
    // Stop Epoch is enabled only in epoch modes 1 and 2. Stop Page, below, is enabled only in page
    // modes 3 and 4.
    ui.Enable(!(blocked() || AutoPagingMode == 0 || AutoPagingMode == 3 || AutoPagingMode == 4));
  });
  MapUpdate(kCmdPreviousPage, [=, this](ui::CmdUI& ui) {
    ui.Enable(!(blocked() || page() == 0 || AutoPagingMode != 0));
    ui.SetCheck(AutoPagingMode == 3 ? 1 : 0);
  });
  MapUpdate(kCmdAutoPreviousPage, [=, this](ui::CmdUI& ui) {
    ui.Enable(!(blocked() || page() == 0 || AutoPagingMode != 0 || videoPlaying()));
  });
  MapUpdate(kCmdNextPage, [=, this](ui::CmdUI& ui) {
    ui.Enable(!(blocked() || page() == lastPage() || AutoPagingMode != 0));
  });
  MapUpdate(kCmdAutoNextPage, [=, this](ui::CmdUI& ui) {
    const bool off = blocked() || page() == lastPage() || AutoPagingMode != 0 || videoPlaying();
    ui.Enable(!off);
    // The check shows only in mode 4 on the last page, and only when nothing blocks paging.
    ui.SetCheck(!blocked() && AutoPagingMode == 4 && page() == lastPage() ? 1 : 0);
  });
  MapUpdate(kCmdStopPage, [=, this](ui::CmdUI& ui) {
    ui.Enable(!(blocked() || AutoPagingMode == 0 || AutoPagingMode == 1 || AutoPagingMode == 2));
  });
  MapUpdate(kCmdWaitingTime, [=, this](ui::CmdUI& ui) { ui.Enable(!(blocked() || AutoPagingMode != 0)); });
}

// The text is kept on the frame even without an epoch bar, so a bar made later can still be given
// it.
void CMainFrame::SetAutoScrollText(const std::string& text) {
  AutoScrollText = text;
  if (EpochBar != nullptr) EpochBar->SetAutoScrollText(text);
}

void CMainFrame::RunWaitTimeDialog() {
  // DoModal blocks until the dialog closes, which the second WriteResumeFile in OnSetWaitingTime
  // relies on.
  LyrDlgWaitTime dlg(this);
  dlg.DoModal();
}

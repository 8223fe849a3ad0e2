/*
 * Keeps at most one modeless instance of each video dialog, builds each anew on open after closing
 * the ones it replaces, and routes a time picked on the waves back to the dialogs that asked for
 * it. The dialogs reach their surroundings only through the Doc, Video and callback members, which
 * ConnectVideoDialogs fills in for a workspace pane; MapVideoDialogCommands then ties the frame's
 * menu commands to the owner of the frame's host pane. A single Close hands its window to
 * ui::EndWindow, while CloseAll destroys every window at once. A pick runs BeginPick and then
 * DeliverPick or CancelPick, and both of those end in ShowPickers, which shows the pickers again
 * and clears the pick state.
 */
#include "app/video/lyr_dlg_video_owner.h"

#include <cmath>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_dlg_video_auto_play.h"
#include "app/video/lyr_dlg_video_edit_file.h"
#include "app/video/lyr_workspace_video_location_view.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_end.h"

namespace {

// Ends a dialog: it goes once nothing runs inside it any more.
template <typename D>
void DestroyLater(std::unique_ptr<D>& slot) {
  // The slot gives up the dialog before the window is ended, so the slot is empty at once and a
  // later Open builds a new dialog even while the old window is still winding down.
  D* dlg = slot.release();
  if (dlg == nullptr) return;
  ui::EndWindow(dlg);
}

template <typename D>
void DestroyNow(std::unique_ptr<D>& slot) {
  // Destroys the window immediately, for CloseAll; a slot whose window was never made or is
  // already gone is only emptied.
  if (slot && slot->IsWindow()) slot->DestroyWindow();
  slot.reset();
}

template <typename D>
D* Show(const LyrVideoDialogs& owner, std::unique_ptr<D>& slot) {
  // On a failed creation the dialog object is freed and the slot emptied, so the caller gets
  // nullptr and the accessor reports no dialog.
  if (!slot->CreateModeless(nullptr)) {
    slot.reset();
    return nullptr;
  }
  // The dialog is centred before it is shown, so it first appears in its final place.
  owner.CentreDialog(*slot);
  slot->ShowWindow(ui::SW_SHOW);
  return slot.get();
}

}  // namespace

LyrVideoDialogs::LyrVideoDialogs() = default;

LyrVideoDialogs::~LyrVideoDialogs() { CloseAll(); }

CalendarTime LyrVideoDialogs::RecordingStart() const {
  // Without a document the start is a default CalendarTime.
  if (Doc == nullptr) return {};
  const auto& s = Doc->RecordInfo.startDateTime;
  // Only the first six words of the start are copied; the seventh, which the sync dialog uses as
  // milliseconds, is dropped here.
  return {s[0], s[1], s[2], s[3], s[4], s[5]};
}

VideoDayScale LyrVideoDialogs::DayScale() const {
  VideoDayScale scale;
  // Clock time only for ClockTimeDisplay equal to 1; any other value gives elapsed time.
  scale.clock = ClockTimeDisplay == 1;
  scale.recordingStart = RecordingStart();
  if (Video != nullptr) {
    scale.startTime = Video->AnalysisStartSeconds;
    // The length is truncated toward zero, e.g. start 10.0 and end 3610.7 give 3600; without a
    // video, startTime and length keep their defaults.
    scale.length = static_cast<std::int64_t>(std::trunc(Video->AnalysisEndSeconds - Video->AnalysisStartSeconds));
  }
  return scale;
}

std::string LyrVideoDialogs::RecordingRawPath() const {
  // Empty path when no video is bound to the owner.
  return Video != nullptr ? RecordingRawPathOf(Video->RangeFilePath()) : std::string{};
}

void LyrVideoDialogs::Repaint() const {
  // Until ConnectVideoDialogs sets the callbacks, Repaint and CentreDialog do nothing.
  if (RepaintVideo) RepaintVideo();
}

void LyrVideoDialogs::CentreDialog(ui::Window& w) const {
  if (Centre) Centre(w);
}

void LyrVideoDialogs::OpenAutoPlay() {
  if (Video == nullptr) return;
  // The entry and edit-path dialogs are closed before the list itself, so none of them is left
  // pointing at a list that is rebuilt.
  CloseAutoPlayRange();
  CloseEditPath();
  CloseAutoPlay();
  // Each dialog gets the owner itself, through which it reaches Doc, Video and the callbacks.
  autoPlay_ = std::make_unique<LyrWorkspaceDlgVideoAutoPlay>(*this);
  Show(*this, autoPlay_);
}

void LyrVideoDialogs::OpenEditFile(RangeEditMode mode) {
  if (Video == nullptr) return;
  // The range dialog goes together with the old editor, so a new editor never starts with a range
  // dialog of the previous one.
  CloseRange();
  CloseEditFile();
  editFile_ = std::make_unique<CVPDlgEditFile>(*this, mode);
  Show(*this, editFile_);
}

LyrWorkspaceDlgVideoAutoPlayRange* LyrVideoDialogs::OpenAutoPlayRange(
    const std::function<void(LyrWorkspaceDlgVideoAutoPlayRange&)>& setup) {
  CloseAutoPlayRange();
  autoPlayRange_ = std::make_unique<LyrWorkspaceDlgVideoAutoPlayRange>(*this);
  // If Show then fails, what setup filled in is freed with the dialog and nullptr is returned.
  if (setup) setup(*autoPlayRange_);
  return Show(*this, autoPlayRange_);
}

LyrWorkspaceDlgVideoEditPath* LyrVideoDialogs::OpenEditPath(
    const std::function<void(LyrWorkspaceDlgVideoEditPath&)>& setup) {
  CloseEditPath();
  editPath_ = std::make_unique<LyrWorkspaceDlgVideoEditPath>(*this);
  if (setup) setup(*editPath_);
  return Show(*this, editPath_);
}

LyrWorkspaceDlgVideoRange* LyrVideoDialogs::OpenRange() {
  CloseRange();
  range_ = std::make_unique<LyrWorkspaceDlgVideoRange>(*this);
  return Show(*this, range_);
}

void LyrVideoDialogs::ShowAutoPlayAfterRun(int entry) {
  // Nothing happens once the list has been closed or its window could not be made.
  if (!autoPlay_ || !autoPlay_->IsWindow()) return;
  autoPlay_->Selected = entry;
  autoPlay_->ComeBack(false);
}

void LyrVideoDialogs::CloseAutoPlay() { DestroyLater(autoPlay_); }
void LyrVideoDialogs::CloseAutoPlayRange() { DestroyLater(autoPlayRange_); }
void LyrVideoDialogs::CloseEditPath() { DestroyLater(editPath_); }
void LyrVideoDialogs::CloseEditFile() { DestroyLater(editFile_); }
void LyrVideoDialogs::CloseRange() { DestroyLater(range_); }

void LyrVideoDialogs::EndRangeEditing() {
  // The editor gets a Cancel click through its own handler, sent synchronously, only while its
  // window is live and not already ended; then the range and editor slots are closed either way.
  if (editFile_ && editFile_->IsWindow() && !editFile_->IsEnded())
    editFile_->SendMessage(ui::WM_COMMAND, ui::MakeLong(ui::IDCANCEL, ui::BN_CLICKED), 0);
  if (editFile_ || range_) {
    CloseRange();
    CloseEditFile();
  }
}

void LyrVideoDialogs::CloseAll() {
  // DestroyNow runs here, not EndWindow, because the owner may itself be going and must not leave
  // windows behind it.
  DestroyNow(range_);
  DestroyNow(editFile_);
  DestroyNow(editPath_);
  DestroyNow(autoPlayRange_);
  DestroyNow(autoPlay_);
  // A pick with nobody left to take it ends too.
  if (pickTarget_ != 0 && RawPreviewMode == 3) RawPreviewMode = 0;
  pickTarget_ = 0;
}

void LyrVideoDialogs::BeginPick(int target, bool forAutoPlay) {
  // pickForAutoPlay_ and pickForRange_ are always opposite here; DeliverPick reads neither and
  // hands the time to every open picker.
  pickTarget_ = target;
  pickForAutoPlay_ = forAutoPlay;
  pickForRange_ = !forAutoPlay;
  RawPreviewMode = 3;
}

namespace {

// The main frame's synchronisation dialog, which takes a picked start too.
LyrWorkspaceDlgVideoSync* SyncDialog() {
  CMainFrame* main = CQLM2_AnalyzerDoc::MainFrame();
  return main != nullptr ? main->VideoSyncDlg : nullptr;
}

}  // namespace

void LyrVideoDialogs::ShowPickers() {
  // Each of the range dialog, the entry dialog and the main frame's sync dialog that exists with a
  // live window is shown again.
  for (ui::Dialog* d : {static_cast<ui::Dialog*>(range_.get()), static_cast<ui::Dialog*>(autoPlayRange_.get()),
                        static_cast<ui::Dialog*>(SyncDialog())})
    if (d != nullptr && d->IsWindow()) d->ShowWindow(ui::SW_SHOW);
  pickTarget_ = 0;
  pickForAutoPlay_ = false;
  pickForRange_ = false;
  RawPreviewMode = 0;
}

void LyrVideoDialogs::DeliverPick(double videoTime) {
  // A start goes to the range, entry and sync dialogs; an end only to the range and entry dialogs;
  // any other target delivers nothing but still moves the video.
  if (pickTarget_ == kVideoPickStart) {
    if (range_) range_->SetStartFromCursor(videoTime);
    if (autoPlayRange_) autoPlayRange_->SetStartFromCursor(videoTime);
    if (LyrWorkspaceDlgVideoSync* sync = SyncDialog()) sync->SetStartFromCursor(videoTime);
  } else if (pickTarget_ == kVideoPickEnd) {
    if (range_) range_->SetEndFromCursor(videoTime);
    if (autoPlayRange_) autoPlayRange_->SetEndFromCursor(videoTime);
  }
  // The video moves to the picked time before the dialogs reappear.
  if (ShowVideoAt) ShowVideoAt(videoTime);
  ShowPickers();
}

void LyrVideoDialogs::CancelPick() { ShowPickers(); }

// ---- The workspace frame's commands ----------------------------------------------------------

namespace {

// Menu command ids of the workspace frame's video commands, mapped in MapVideoDialogCommands.
constexpr std::uint32_t kCmdSaveRange = 33111;
constexpr std::uint32_t kCmdDeleteRange = 33112;
constexpr std::uint32_t kCmdAutoPlayInfo = 33113;

}  // namespace

void ConnectVideoDialogs(LyrWorkspaceDummyView& view, CMainFrame* main) {
  LyrVideoDialogs& d = view.VideoDialogs;
  // dynamic_cast yields null when the view's document is of another type, and the values that need
  // Doc then fall back to their defaults.
  d.Doc = dynamic_cast<CQLM2_AnalyzerDoc*>(view.GetDocument());
  // Video points into the view, and the lambdas below hold the view by reference, so the view must
  // outlive any use of these callbacks; main is captured by value and may be null.
  d.Video = &view.Video;
  d.Centre = [main](ui::Window& w) {
    if (main != nullptr) main->CentreOnFrame(w);
  };
  d.RepaintVideo = [&view] {
    // Skipped until the video pane's window exists.
    if (!view.VideoPane.IsWindow()) return;
    view.VideoPane.Invalidate();
    view.VideoPane.UpdateWindow();
  };
  // The ranges being edited show on the video window's location bar (red to cut, green to keep).
  d.ShowRangesOnTimeBar = [&view](const std::vector<VideoRange>* ranges, int mode) {
    LyrWorkspaceVideoLocationView* bar = view.VideoPane.LocationBar();
    if (bar == nullptr) return;
    // A null list clears the bar by passing an empty one.
    bar->SetSegments(ranges != nullptr ? *ranges : std::vector<VideoRange>{}, mode);
  };
  d.ShowVideoAt = [&view](double t) {
    if (view.VideoPane.IsWindow() && view.VideoPane.IsWindowVisible()) view.VideoPane.ShowVideoAtTime(t);
  };
}

void MapVideoDialogCommands(LyrWorkspaceFrame& frame) {
  // Null when the frame has no host pane; each command checks before use.
  auto dialogs = [&frame]() -> LyrVideoDialogs* {
    return frame.HostPane != nullptr ? &frame.HostPane->VideoDialogs : nullptr;
  };
  // Commands need a recording with its video bound, and no screening at work.
  auto usable = [dialogs] {
    const LyrVideoDialogs* d = dialogs();
    const CMainFrame* main = CQLM2_AnalyzerDoc::MainFrame();
    // The screening check passes when the main frame is missing, but only when no multi-screening
    // dialog is open.
    return d != nullptr && d->Video != nullptr && d->Video->IsBound() && DocumentLoaded != 0 &&
           ScreeningRunning != 1 && (main == nullptr || main->MultiScreeningDlg == nullptr);
  };
  frame.MapCommand(kCmdSaveRange, [dialogs] {
    if (LyrVideoDialogs* d = dialogs()) d->OpenEditFile(RangeEditMode::Save);
  });
  frame.MapCommand(kCmdDeleteRange, [dialogs] {
    if (LyrVideoDialogs* d = dialogs()) d->OpenEditFile(RangeEditMode::Delete);
  });
  frame.MapCommand(kCmdAutoPlayInfo, [dialogs] {
    if (LyrVideoDialogs* d = dialogs()) d->OpenAutoPlay();
  });
  // A set whose range file was just written by the synchronisation is not cut.
  auto editUpdate = [usable, dialogs](ui::CmdUI& c) {
    // dialogs() cannot be null here, because usable() has already returned true for it in the
    // short-circuit.
    c.Enable(usable() && dialogs()->Video->RangeFileWritten == 0);
  };
  frame.MapUpdate(kCmdSaveRange, editUpdate);
  frame.MapUpdate(kCmdDeleteRange, editUpdate);
  // The auto-play list needs only usable(), not the range-file condition of the two editing
  // commands.
  frame.MapUpdate(kCmdAutoPlayInfo, [usable](ui::CmdUI& c) { c.Enable(usable()); });
}

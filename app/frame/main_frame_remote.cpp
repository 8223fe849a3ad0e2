// The remote screening request: another program of the user sends the main frame a copy-data
// message of code 522 naming a recording; the frame opens it, screens it in the
// Multi-screening window, opens the folders in the desktop's file manager and copies the
// recording and its result files where the request asks. The sender waits until all is over.
#include <memory>
#include <span>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/recording_probe.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/remote_screening.h"
#include "app/raw/raw_mouse.h"
#include "app/scoring/dsi_silent_open.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/system/process.h"
#include "platform/ui/app.h"
#include "platform/ui/copy_data_listener.h"
#include "platform/ui/document.h"
#include "platform/ui/message_box.h"
#include "platform/ui/running_work.h"
#include "platform/ui/window_end.h"

namespace {

constexpr std::uint32_t kStrNotReceived = 62301;
constexpr std::uint32_t kStrAutoScreeningError = 62302;
constexpr std::uint32_t kStrNotInEffect = 62303;
constexpr std::uint32_t kStrComplete = 62304;
constexpr std::uint32_t kStrWindowOpen = 62316;
constexpr std::uint32_t kStrScreeningRuns = 62317;
// "The program is still at work...": other work lets the request in (a wait window's).
constexpr std::uint32_t kStrWorkRuns = 63900;
constexpr std::uint32_t kStrNotOpened = 62318;
constexpr std::uint32_t kStrWindowModal = 62321;
constexpr std::uint32_t kStrResultsKept = 62322;
constexpr std::uint32_t kStrDragHeld = 62323;

}  // namespace

std::intptr_t CMainFrame::OnCopyData(ui::Window* /*sender*/, const ui::CopyData& data) {
  if (data.dwData != kRemoteScreeningCode) {
    ui::MessageBox(res::LoadString(kStrNotReceived), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return kRemoteAnswerNotReceived;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data.lpData);
  const RemoteScreeningRequest request =
      ParseRemoteScreeningRequest(std::span<const std::uint8_t>(bytes, bytes != nullptr ? data.cbData : 0));

  std::uint32_t folderMode = 0;
  std::string folderText;
  const std::uint16_t result = RunRemoteScreening(request.dataPath, &folderMode, &folderText);
  if (result == 0) {
    // Why the request was not screened follows the error's own words; the user who kept the
    // results at the save question has just said so, and only the sender is told. So is it
    // while the user holds a drag: a box now would take the release the drag waits for.
    if (remoteAnswer_ != kRemoteAnswerRefusedResultsKept && remoteAnswer_ != kRemoteAnswerRefusedDragHeld)
      ui::MessageBox(res::LoadString(kStrAutoScreeningError) + remoteNotes_, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return remoteAnswer_;
  }
  if (result != 1) {
    // The reason the batch gave, naming the recording.
    ui::MessageBox(res::LoadString(kStrNotInEffect) + remoteNotes_, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return kRemoteAnswerNotInEffect;
  }
  const sys::PathParts parts = sys::SplitPath(request.dataPath);
  sys::OpenDocument(parts.drive + parts.folder);
  if (request.copyFlag != 1) {
    ui::MessageBox(res::LoadString(kStrComplete) + remoteNotes_, ui::MB_OK);
    return kRemoteAnswerDone;
  }
  if (!sys::FolderExists(request.resultFolder)) sys::CreateFolder(request.resultFolder);
  if (CopyRemoteScreeningResults(request.dataPath, request.resultFolder, request.resultName, folderMode,
                                 folderText) != 0) {
    sys::OpenDocument(request.resultFolder);
    ui::MessageBox(res::LoadString(kStrComplete) + remoteNotes_, ui::MB_OK);
    return kRemoteAnswerDone;
  }
  ui::MessageBox(sys::LastFileError().Message(), ui::MB_OK);
  return kRemoteAnswerCopyFailed;
}

std::uint16_t CMainFrame::RunRemoteScreening(const std::string& dataPath, std::uint32_t* folderMode,
                                             std::string* folderText) {
  *folderMode = 0;
  folderText->clear();
  remoteNotes_.clear();
  remoteAnswer_ = kRemoteAnswerFailed;
  // A batch being set up or running (its progress window lets this request in) is neither
  // screened in place nor entered a second time.
  if (MultiScreeningDlg != nullptr || ScreeningRunning != 0) {
    const bool windowOpen = MultiScreeningDlg != nullptr;
    remoteNotes_ = "\n" + res::LoadString(windowOpen ? kStrWindowOpen : kStrScreeningRuns);
    remoteAnswer_ = windowOpen ? kRemoteAnswerRefusedWindowOpen : kRemoteAnswerRefusedScreeningRuns;
    return 0;
  }
  // Any other work that lets events through (the measuring of a video set) keeps its recording.
  if (ui::WorkRunning()) {
    remoteNotes_ = "\n" + res::LoadString(kStrWorkRuns);
    remoteAnswer_ = kRemoteAnswerRefusedScreeningRuns;
    return 0;
  }
  // The request arrives from the loop that turns now, which may be the loop of a dialog, a box
  // or a menu the user is in the middle of, or a dialog of its own stands open: what it shows
  // and would write belongs to the open recording, so the request neither replaces nor closes it.
  if (ui::WindowWaitsForUser()) {
    remoteNotes_ = "\n" + res::LoadString(kStrWindowModal);
    // The windows of their own that keep it are named.
    for (const std::string& title : ui::ShownModelessTitles()) remoteNotes_ += "\n" + title;
    remoteAnswer_ = kRemoteAnswerRefusedWindowModal;
    return 0;
  }
  // The left button holds a drag (or a press that may become one) on the wave page: its release
  // acts on the recording and results the bands were drawn over, so the request waits its turn.
  if (RangeDragHeld()) {
    remoteNotes_ = "\n" + res::LoadString(kStrDragHeld);
    remoteAnswer_ = kRemoteAnswerRefusedDragHeld;
    return 0;
  }
  // Results not saved are offered for saving before anything of the request runs, whichever
  // recording it names: the batch opens the open one anew too. Cancel, or a save that did not
  // happen, keeps them and refuses the request.
  const bool unsaved = ResultModifiedState == 2;
  if (unsaved && !KeepOrGiveUpUnsavedScoring(true)) {
    remoteNotes_ = "\n" + res::LoadString(kStrResultsKept);
    remoteAnswer_ = kRemoteAnswerRefusedResultsKept;
    return 0;
  }
  // No gave them up: the open asks no second time. Results that stay because nothing was let
  // go (the other recording was refused or failed first) are unsaved still.
  const bool givenUp = unsaved && ResultModifiedState == 2;
  const std::uint64_t generation = ui::DocumentContentsGeneration();
  if (givenUp) ResultModifiedState = 0;
  // The open's own answer tells whether the requested recording is the one open now; a
  // recording that stays open because the new one failed is not screened in its place.
  ui::App* app = ui::App::Current();
  ui::Document* opened = app != nullptr ? app->OpenDocumentFile(dataPath) : nullptr;
  if (givenUp && ui::DocumentContentsGeneration() == generation) ResultModifiedState = 2;
  CQLM2_AnalyzerDoc* doc = dynamic_cast<CQLM2_AnalyzerDoc*>(opened);
  if (doc == nullptr || DocumentLoaded == 0 || doc->RecordInfo.path != AbsoluteRecordingPath(dataPath)) {
    std::string text = res::LoadString(kStrNotOpened);
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, dataPath);
    remoteNotes_ = "\n" + text;
    remoteAnswer_ = kRemoteAnswerNotOpened;
    return 0;
  }
  opened->SetPathName(doc->RecordInfo.path, true);

  OpenMultiScreeningDlg();
  LyrDlgMultiScreening* window = MultiScreeningDlg;
  if (window == nullptr) return 0;
  *folderMode = window->Settings.UseResultFolder;
  *folderText = window->Settings.ResultFolder;
  const int ran = window->RunScreening(1);
  remoteNotes_ = window->LastNotes();
  // A run refused by a check leaves the window open; the request's window goes with it.
  if (MultiScreeningDlg == window && !window->IsEnded()) window->EndDialog(ui::IDCANCEL);
  return ran != 0 ? 1 : 0xFFFF;
}

bool CMainFrame::ListenForRemoteRequests(const std::string& socketPath) {
  if (!remoteRequests_) remoteRequests_ = std::make_shared<ui::CopyDataListener>();
  return remoteRequests_->Listen(this, socketPath);
}

bool CMainFrame::IsListeningForRemoteRequests() const { return remoteRequests_ && remoteRequests_->IsListening(); }

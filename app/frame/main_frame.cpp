/*
 * Builds and runs the program's main window: a raw view over a row that holds the trend and
 * workspace views, laid out from stored ratios. The constructor sets the shared globals, reads the
 * resume file, maps the command groups and hooks result changes to run after each handled message
 * and when idle. The destructor unhooks these first and then takes down the floating panes and
 * tool dialogs. The frame also keeps the menus in line (recent files, the sleep-disturbance item)
 * and routes drops, redraws, resume-file reads and writes, and the batch's reopening of a
 * recording. Creation goes through the constructor, then OnCreate (bars and menus), then
 * OnCreateClient (splitters and views); PostNcDestroy lets the splitters go.
 */
#include "app/frame/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/result_change.h"
#include "app/frame/command_line.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/lyr_splitter_wnd.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/raw_rows.h"
#include "app/document/resume_file.h"
#include "app/document/display_fonts.h"
#include "app/document/settings_startup.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/raw/wave_recognition.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/dsi_silent_open.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/running_work.h"
#include "platform/system/key_state.h"
#include "platform/ui/app.h"
#include "platform/draw/image.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/document.h"
#include "platform/ui/menu.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/splitter.h"

namespace {

constexpr int kDefaultFrameWidth = 1280;
constexpr int kDefaultFrameHeight = 860;
constexpr std::uint32_t kFrameIconId = 201;
constexpr std::uint32_t kCmdSleepDisturbance = 32801;
constexpr std::uint32_t kCmdModifyLogic = 32808;
constexpr std::uint32_t kMainMenuResource = 128;
// Ten command ids, 57616 to 57625, one per recent-file item of the File popup.
constexpr std::uint32_t kFirstRecentFile = 57616;
constexpr std::uint32_t kLastRecentFile = 57625;

// Folds only the ASCII letters A to Z; every other byte must match exactly, and strings of
// different lengths never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Only the text after the last dot counts: "a.raf" and "A.RAF" match, while "raf" (no dot) and
// "x.RAF.bak" do not.
bool IsResultFileName(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  return EqualsIgnoringCase(path.substr(dot + 1), "RAF");
}

CMainFrame::CMainFrame()
    : EpochWaveRecords(kMaxEpochs), EpochBandValues(kMaxEpochs), EpochChannelStats(kMaxEpochs) {
  // Screening and preview state starts idle.
  ScreeningRunning = 0;
  RawPreviewMode = 0;
  PreviewKind = 0;

  if (const ui::App* app = ui::App::Current()) {
    // The auto-play start and entry come from the program's command line, when an application
    // object exists.
    const AutoPlayRequest request = ParseAutoPlayRequest(app->CommandLineText());
    AutoPlayStart = request.start;
    AutoPlayEntry = request.entry;
  }

  DocumentLoaded = 0;
  ResultModifiedState = 0;
  AnimalOnlyMode = 0;
  DsiOnlyMode = 0;
  ScrollDirection = 0;
  PrintTarget = 0;
  PrintInColor = 1;
  DividedFftMode = 0;
  TimePointPicking = 0;

  // Defaults are loaded whenever the global part of the resume file is not read, including when
  // Control is held at start-up (ReadResumeFile then returns 0).
  if (ReadResumeFile(0) == 0) LoadDefaultGlobalSettings();

  // The docking states of the trend and workspace windows follow from the stored row and column
  // ratios read just above.
  const DockStates states = DeriveDockStates(PaneRowRatio, PaneColumnRatio);
  TrendWindowDockState = states.trend;
  WorkspaceWindowDockState = states.workspace;

  // Accepting dropped files is what routes drops to OnDropFiles.
  DragAcceptFiles(true);
  MapOutputCommands();
  MapPagingCommands();
  MapWindowCommands();
  MapFrameCommands();
  MapResultFileCommands();
  MapDisplayCommands();
  MapModeCommands();
  MapScreeningCommands();
  MapWorkspaceCommands();
  // Paired with InstallHeldDataRule(false) at the start of the destructor.
  InstallHeldDataRule(true);
  // Whatever a command changed in the results, the views follow it when the command ends.
  resultchange::SetFollower([this](unsigned kinds) { FollowResults(kinds); });
  // FollowResultChanges runs both after each handled message and on idle; the tokens are kept so
  // the destructor can remove both.
  afterHandlingToken_ = ui::AddAfterHandlingHandler([this] { FollowResultChanges(); });
  idleFollowToken_ = ui::AddIdleHandler([this] { FollowResultChanges(); });
}

CMainFrame::~CMainFrame() {
  // The hooks go first, so no handler can run on a frame that is being taken down.
  InstallHeldDataRule(false);
  ui::RemoveAfterHandlingHandler(afterHandlingToken_);
  ui::RemoveIdleHandler(idleFollowToken_);
  // An empty function leaves the result changes with no follower.
  resultchange::SetFollower({});
  // A floating trend window or workspace is docked first: the frame's windows then go down as
  // they were made, inside their panes (a floating one left for last broke the ending).
  LyrTrendDummyView* trend = TrendView();
  LyrWorkspaceDummyView* ws = WorkspaceView();
  for (ui::DockFrame* pane : {static_cast<ui::DockFrame*>(trend != nullptr ? trend->Frame() : nullptr),
                              static_cast<ui::DockFrame*>(ws != nullptr ? ws->Frame() : nullptr)})
    if (pane != nullptr && pane->IsWindow() && !pane->IsDocked()) pane->Dock();
  DestroyOpenToolDialogs();
  // Clearing AutoPlayStart also ends the File popup's greying of the recent files (see
  // OnInitMenuPopup).
  AutoPlayStart = 0;
  if (LyrUtilityHypnogramFrame* utility = ResultCompareFrame) {
    // The frame's pointer and the window's Closed member are cleared before the window is
    // destroyed and deleted, so nothing reached during its destruction finds it again through
    // them.
    ResultCompareFrame = nullptr;
    utility->Closed = nullptr;
    if (utility->IsWindow()) utility->DestroyWindow();
    delete utility;
  }
  if (VideoSyncDlg != nullptr) {
    if (VideoSyncDlg->IsWindow()) VideoSyncDlg->DestroyWindow();
    delete VideoSyncDlg;
    VideoSyncDlg = nullptr;
  }
  if (LyrDlgMultiScreening* multi = MultiScreeningDlg) {
    MultiScreeningDlg = nullptr;
    if (multi->IsWindow()) multi->DestroyWindow();
    delete multi;
  }
}

int CMainFrame::OnCreate() {
  // Restored placement of the frame; the first showing maximises it where a
  // window manager is there to do so.
  MoveWindow(ui::Rect{0, 0, kDefaultFrameWidth, kDefaultFrameHeight}, false);
  // A base creation that fails (-1) fails the frame's creation, before the icon, bars and menus.
  if (ui::Frame::OnCreate() == -1) return -1;
  SetIcon(ui::LoadIconImage(kFrameIconId));
  CreateBars();
  UpdateSleepDisturbanceMenu();
  BuildUserProgramMenu();
  AddVideoMenuItem();
  return 0;
}

bool CMainFrame::OnCreateClient(ui::CreateContext* context) {
  // The context is copied into a member, so the views made below get a context that outlives this
  // call.
  if (context != nullptr) savedCreateContext_ = *context;
  try {
    // The splitters are made only once; a second call reuses them.
    if (!outerSplitter_) outerSplitter_ = std::make_unique<LyrSplitterWnd>(this);
    if (!innerSplitter_) innerSplitter_ = std::make_unique<LyrSplitterWnd>(this);
    outerSplitter_->SplitterKind = 0;
    innerSplitter_->SplitterKind = 0;
    outerSplitter_->ApplySplitterStyle();
    innerSplitter_->ApplySplitterStyle();
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OnCreateClient1");
    return false;
  }
  // The outer splitter has two rows and one column; the inner one fills its second row with two
  // columns. Each failed step shows its own message and fails client creation.
  if (!outerSplitter_->CreateStatic(this, 2, 1)) {
    ui::MessageBox("CMainFrame::OnCreateClient2");
    return false;
  }
  if (!innerSplitter_->CreateStatic(outerSplitter_.get(), 1, 2, outerSplitter_->IdFromRowCol(1, 0))) {
    ui::MessageBox("CMainFrame::OnCreateClient3");
    return false;
  }
  const ui::Rect outer = outerSplitter_->GetClientRect();
  // The raw view starts at half the height; LayoutPanes below sets the sizes taken from the
  // ratios.
  if (!outerSplitter_->CreateView(0, 0, std::make_unique<LyrRawDummyView>(), ui::Size{outer.Width(), outer.Height() / 2},
                                  &savedCreateContext_)) {
    ui::MessageBox("CMainFrame::OnCreateClient4");
    return false;
  }
  if (!innerSplitter_->CreateView(0, 0, std::make_unique<LyrTrendDummyView>(), ui::Size{0, 0}, &savedCreateContext_)) {
    ui::MessageBox("CMainFrame::OnCreateClient5");
    return false;
  }
  if (!innerSplitter_->CreateView(0, 1, std::make_unique<LyrWorkspaceDummyView>(), ui::Size{0, 0},
                                  &savedCreateContext_)) {
    ui::MessageBox("CMainFrame::OnCreateClient6");
    return false;
  }
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) {
    // The frame keeps the binding state of the workspace window's video player library.
    ws->Video.BindingChanged = [this](bool bound) {
      VideoLibraryBound = bound ? 1 : 0;
      // When the library is unbound the video file path is also forgotten.
      if (!bound) VideoFilePath.clear();
    };
    // Without a context, or when its document is of another type, the zoom has no document.
    ws->Zoom.m_pDoc = context != nullptr ? dynamic_cast<CQLM2_AnalyzerDoc*>(context->currentDocument) : nullptr;
  }
  SetActiveView(RawView());
  LayoutPanes();
  return true;
}

// The panes are laid out again on every paint; the device context is not used.
void CMainFrame::OnPaint(draw::Dc&) { LayoutPanes(); }

void CMainFrame::OnSize(std::uint32_t sizeType, int cx, int cy) {
  ui::Frame::OnSize(sizeType, cx, cy);
  LayoutPanes();
  // The frame size enters the longest film.
  if (MakeAviDlg != nullptr && MakeAviDlg->IsWindow()) MakeAviDlg->UpdateMaxTime();
}

void CMainFrame::PostNcDestroy() {
  // The splitters go before the base class finishes the window.
  outerSplitter_.reset();
  innerSplitter_.reset();
  SetDsiSilentOpen(0);
  ui::Frame::PostNcDestroy();
}

LyrRawDummyView* CMainFrame::RawView() const {
  // Null before the splitter exists, or when the pane holds a view of another type; the same holds
  // for the trend and workspace accessors.
  return outerSplitter_ ? dynamic_cast<LyrRawDummyView*>(outerSplitter_->GetPane(0, 0)) : nullptr;
}

LyrTrendDummyView* CMainFrame::TrendView() const {
  return innerSplitter_ ? dynamic_cast<LyrTrendDummyView*>(innerSplitter_->GetPane(0, 0)) : nullptr;
}

LyrWorkspaceDummyView* CMainFrame::WorkspaceView() const {
  return innerSplitter_ ? dynamic_cast<LyrWorkspaceDummyView*>(innerSplitter_->GetPane(0, 1)) : nullptr;
}

DockStates CMainFrame::CurrentDockStates() const { return DockStates{TrendWindowDockState, WorkspaceWindowDockState}; }

void CMainFrame::LayoutPanes() {
  // Does nothing until both splitter windows exist.
  if (!outerSplitter_ || !innerSplitter_ || !outerSplitter_->IsWindow() || !innerSplitter_->IsWindow()) return;
  const ui::Rect client = outerSplitter_->GetClientRect();
  const PaneSizes sizes = ComputePaneSizes(client.Width(), client.Height(), PaneRowRatio, PaneColumnRatio);
  // Only the raw row's height and the trend column's width are set, with a minimum of 0; the
  // remaining pane takes the rest.
  outerSplitter_->SetRowInfo(0, sizes.rawRowHeight, 0);
  innerSplitter_->SetColumnInfo(0, sizes.trendColumnWidth, 0);
  outerSplitter_->RecalcLayout();
  innerSplitter_->RecalcLayout();
}

void CMainFrame::StoreSplitRatios() {
  if (!outerSplitter_ || !innerSplitter_) return;
  const ui::Rect outer = outerSplitter_->GetClientRect();
  const LyrRawDummyView* raw = RawView();
  const LyrTrendDummyView* trend = TrendView();
  // A missing pane counts as size 0.
  const int rawHeight = raw != nullptr ? raw->GetClientRect().Height() : 0;
  const int trendWidth = trend != nullptr ? trend->GetClientRect().Width() : 0;
  // The ratios are worked out from the measured panes and the dock states, and the panes are then
  // laid out from them again.
  StoreSplitRatiosFromPanes(CurrentDockStates(), outer.Width(), outer.Height(), rawHeight, trendWidth, PaneRowRatio,
                            PaneColumnRatio);
  LayoutPanes();
}

void CMainFrame::OnInitMenu(ui::Menu* menu) {
  ui::Frame::OnInitMenu(menu);
  // Only the Sleep popup's own items change here; the user programs are brought into line when
  // the frame is made and after their dialog.
  UpdateSleepDisturbanceMenu();
}

void CMainFrame::OnInitMenuPopup(ui::Menu* popup, int index, bool systemMenu) {
  // The first popup of a non-system menu is the File popup: its recent-file items are rebuilt
  // before the base class updates the popup.
  if (!systemMenu && index == 0 && popup != nullptr) ShowRecentFiles(*popup);
  ui::Frame::OnInitMenuPopup(popup, index, systemMenu);
  // During auto play the recent-file items are greyed after the base update, so that update cannot
  // enable them again; the loop stops at the first id the popup lacks.
  if (AutoPlayStart == 0 || index != 0 || popup == nullptr || systemMenu) return;
  for (std::uint32_t id = kFirstRecentFile; id <= kLastRecentFile; ++id) {
    if (!popup->Contains(id)) break;
    popup->EnableItem(id, false);
  }
}

void CMainFrame::ShowRecentFiles(ui::Menu& filePopup) {
  const ui::App* app = ui::App::Current();
  if (app == nullptr) return;
  const int first = filePopup.FindPosition(kFirstRecentFile);
  if (first < 0) return;
  // The first item's text is kept once, before any file name replaces it, and is shown again when
  // the list is empty.
  if (recentFilePlaceholder_.empty()) recentFilePlaceholder_ = filePopup.GetItemText(kFirstRecentFile);
  // Every recent-file item but the first is removed, so each opening starts from a single item.
  for (std::uint32_t id = kFirstRecentFile + 1; id <= kLastRecentFile; ++id) filePopup.DeleteCommand(id);
  const std::vector<std::string>& files = app->RecentFiles();
  if (files.empty()) {
    filePopup.SetItemText(kFirstRecentFile, recentFilePlaceholder_);
    filePopup.EnableItem(kFirstRecentFile, false);
    return;
  }
  // At most ten files are shown, one per command id.
  const std::size_t count = std::min<std::size_t>(files.size(), kLastRecentFile - kFirstRecentFile + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t id = kFirstRecentFile + static_cast<std::uint32_t>(i);
    // Items are numbered 1 to 9 and the tenth 0: for example "&1 C:\a.edf".
    const std::string text = "&" + std::to_string((i + 1) % 10) + " " + files[i];
    if (i == 0) {
      filePopup.SetItemText(id, text);
      filePopup.EnableItem(id, true);
    } else {
      filePopup.InsertItem(first + static_cast<int>(i), id, text);
    }
  }
}

void CMainFrame::UpdateSleepDisturbanceMenu() {
  ui::Menu* menu = GetMenu();
  CQLM2_AnalyzerDoc* doc = GetDocument();
  // The Sleep popup is the third top-level menu; with fewer than three top items nothing is done.
  if (menu == nullptr || doc == nullptr || menu->GetItemCount() < 3) return;
  ui::Menu* third = menu->GetSubMenu(2);
  if (third == nullptr) return;
  const SleepDstrbParam& p = doc->Params.sleepDstrb;
  // The channels of the ten recognisers.
  const std::int32_t channels[] = {p.airFlow.channel, p.chest.channel,    p.abdomen.channel, p.spo2Channel,
                                   p.snore.channel,   p.legLeft.channel,  p.legRight.channel, p.ecgChannel,
                                   p.positionChannel, p.arousal.channel};
  const std::int32_t count = doc->RecordInfo.channelCount;
  // With no recording open the menu is the one the program starts with: the item is there
  // (greyed), whatever the recording closed last took away.
  const bool used = DocumentLoaded == 0 ||
                    (count >= 1 && std::any_of(std::begin(channels), std::end(channels),
                                               [count](std::int32_t ch) { return ch >= 0 && ch < count; }));
  if (used) {
    if (third->Contains(kCmdSleepDisturbance)) return;
    const int logic = third->FindPosition(kCmdModifyLogic);
    // The item comes back with its own text of the menu resource, in the user's language.
    const std::unique_ptr<ui::Menu> resource = ui::Menu::Load(kMainMenuResource);
    const std::string text = resource != nullptr ? resource->GetItemText(kCmdSleepDisturbance) : std::string();
    // The item goes right after the logic item; without that item, or without a text from the
    // resource, it is not added.
    if (logic >= 0 && !text.empty()) third->InsertItem(logic + 1, kCmdSleepDisturbance, text);
  } else {
    third->DeleteCommand(kCmdSleepDisturbance);
  }
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
  // What the user kept (Cancel or No at a question, or a refusal) ends the drop: the files after
  // it would replace it as well. A file that cannot be opened is told and the next one goes on.
  for (const std::string& path : paths) {
    if (IsResultFileName(path)) {
      // A result file goes through OpenResultFile; only the outcome that kept the current results
      // ends the drop.
      if (OpenResultFile(path) == ResultFileOpening::ResultsKept) return;
      continue;
    }
    ui::App* app = ui::App::Current();
    if (app == nullptr) continue;
    if (ui::Document* opened = app->OpenDocumentFile(path)) {
      // The recording's own path names the document (and enters the recent files).
      const auto* doc = dynamic_cast<const CQLM2_AnalyzerDoc*>(opened);
      // Only a document of this program with a non-empty recording path is renamed.
      if (doc != nullptr && !doc->RecordInfo.path.empty()) opened->SetPathName(doc->RecordInfo.path, true);
    } else if (const CQLM2_AnalyzerDoc* doc = GetDocument(); doc != nullptr && doc->LastOpenKeptRecording()) {
      return;
    }
  }
}

// Null when there is no active document or it is of another type.
CQLM2_AnalyzerDoc* CMainFrame::GetDocument() { return dynamic_cast<CQLM2_AnalyzerDoc*>(GetActiveDocument()); }

void CMainFrame::RedrawRawFrames(std::int16_t row) {
  if (LyrRawDummyView* raw = RawView()) {
    // The rows come from RawRowsToRepaint for the given row; the epoch bar passes -1.
    for (int r : RawRowsToRepaint(row)) {
      if (LyrRawFrame* frame = raw->Row(r)) {
        frame->SetRowHeights();  // the divided-page mode may have changed
        frame->RedrawWindow();
      }
    }
  }
  RedrawPageFFTViews();
}

// Unlike RedrawRawFrames, only each row's area view is redrawn and row heights are not set again;
// without a document one page row is assumed.
void CMainFrame::RefreshAllViews(std::int16_t row) {
  const CQLM2_AnalyzerDoc* doc = GetDocument();
  LyrRawDummyView* raw = RawView();
  if (raw != nullptr) {
    for (int r : RawRowsToRefresh(row, doc != nullptr ? doc->PageRows : 1)) {
      LyrRawFrame* frame = raw->Row(r);
      if (frame != nullptr && frame->AreaView() != nullptr) frame->AreaView()->RedrawWindow();
    }
  }
  RedrawPageFFTViews();
}

void CMainFrame::RedrawPageFFTViews() {
  // The page FFT views are redrawn only in divided-FFT mode, for every raw row.
  if (DividedFftMode == 0) return;
  LyrRawDummyView* raw = RawView();
  if (raw == nullptr) return;
  for (int r = 0; r < kRawRowCount; ++r) {
    LyrRawFrame* frame = raw->Row(r);
    if (frame != nullptr && frame->FftView() != nullptr) frame->FftView()->RedrawWindow();
  }
}

int CMainFrame::ReadResumeFile(std::uint16_t part) {
  // Holding Control skips the resume file: 0 is returned without reading.
  if (sys::IsKeyDown(sys::VirtualKey::Control)) return 0;
  // Part 0 is the global part; any other part reads the document's settings and channel table, and
  // gives 0 without a document.
  if (part == 0) return ResumeFile::ReadGlobal(ResumeFile::Path()) != 0 ? 1 : 0;
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr) return 0;
  return ResumeFile::ReadDocument(ResumeFile::Path(), doc->Params, doc->ChInfo) != 0 ? 1 : 0;
}

int CMainFrame::WriteResumeFile() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr) return 0;
  // What is in force: an open window's unconfirmed edits are not the settings yet.
  AnalysisParamBlocks blocks = doc->Params;
  std::array<LyrChInfo, 32> channels = doc->ChInfo;
  SettingsInForce(blocks, channels, nullptr);
  std::string failure;
  const int written = ResumeFile::Write(ResumeFile::Path(), blocks, channels, &failure);
  // A message is shown only when the write failed with a text to show.
  if (written == 0 && !failure.empty()) ui::MessageBox(failure);
  return written;
}

void CMainFrame::ApplyAnimalSetting() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // With a recording open the preset takes its EEG and EMG by their names.
  std::vector<std::string> names;
  // Without a loaded recording the name list is empty.
  if (DocumentLoaded != 0)
    for (int c = 0; c < doc->RecordInfo.channelCount && c < static_cast<int>(doc->ChInfo.size()); ++c)
      names.push_back(doc->ChInfo[c].name);
  ::ApplyAnimalSetting(doc->Params, names);
}

bool CMainFrame::ForbidsClosingRecording() const {
  // An open batch-screening window forbids closing the recording, except while the batch itself is
  // opening one.
  return (MultiScreeningDlg != nullptr && !batchOpensRecording_) || WindowsHoldRecording();
}

bool CMainFrame::WindowsHoldRecording() const { return DialogsHoldRecording() || AviCapturing(); }

bool CMainFrame::DialogsHoldRecording() const {
  return ScreeningDlg != nullptr || LogicDlg != nullptr || WaveFormRecognitionDlg != nullptr ||
         SleepDisturbanceParentDlg != nullptr || IsReportDlgOpen();
}

ui::Document* CMainFrame::OpenRecordingOfBatch(const std::string& path, std::vector<std::string>* messages) {
  ui::App* app = ui::App::Current();
  if (app == nullptr) return nullptr;
  // The batch's own window is hidden while it runs; it is the batch that replaces the
  // recording, so the window does not stand in the way of this open.
  const bool before = batchOpensRecording_;
  // The previous value is restored after the open, so a nested call leaves the outer value in
  // place.
  batchOpensRecording_ = true;
  // The collector gathers the texts shown during the open; they are appended to messages
  // afterwards.
  ui::InformationCollector collected;
  // The recording open now is opened anew as any other: the open road hands back the document
  // under the same path as it stands, and the batch would lay its range and tables over the
  // user's scoring, events and marks. When nothing was let go (a refusal, a failed probe), the
  // document keeps its name.
  ui::Document* current = app->GetDocument();
  const bool reopens = current != nullptr && DocumentLoaded != 0 && !path.empty() && current->GetPathName() == path;
  const std::string title = current != nullptr ? current->GetTitle() : std::string();
  const std::uint64_t generation = ui::DocumentContentsGeneration();
  // Clearing the current path keeps the open from handing back the document already under it.
  if (reopens) current->SetPathName("", false);
  ui::Document* opened = app->OpenDocumentFile(path);
  // An unchanged contents generation means the failed open replaced nothing, so the old path and
  // title are put back.
  if (reopens && opened == nullptr && ui::DocumentContentsGeneration() == generation) {
    current->SetPathName(path, false);
    current->SetTitle(title);
  }
  batchOpensRecording_ = before;
  if (messages != nullptr) messages->insert(messages->end(), collected.Texts().begin(), collected.Texts().end());
  return opened;
}

void CMainFrame::LoadDefaultGlobalSettings() {
  InitScreenItemFonts();
  SetDefaultSettings();
}

void CMainFrame::SaveEditedVideoRanges() {
  if (CVPInfoExchange* video = VideoController()) video->SaveEditedRanges();
}

namespace {
// The names the writer notes what it put back by, and their texts in the string table.
constexpr std::pair<const char*, std::uint32_t> kPutBackNames[] = {
    {"waiting time", 63610},
    {"screen width", 63611},
    {"screen height", 63612},
    {"trend minutes", 63613},
    {"episode length", 63614},
    {"interruption length", 63615},
    {"REM cycle duration", 63616},
    {"wake duration", 63617},
    {"SpO2 criteria level", 63618},
    {"page settings", 63619},
    {"screen settings", 63620},
    {"trend settings", 63621},
    {"output settings", 63622},
    {"channel show types", 63623},
    {"stage type block", 63624},
    {"channel scale block", 63625},
    {"channel display block", 63626},
    {"FFT band block", 63627},
    {"sleep disturbance block", 63628},
    {"wave-form recognition block", 63629},
    {"logic block", 63630},
    {"logic option block", 63631},
    {"page spectrum blocks", 63632},
    {"mark type block", 63633},
    {"channel settings", 63634}};
// The string-table text of the notice; its first "%s" takes the list of what was put back.
constexpr std::uint32_t kIdsPutBack = 63609;
}  // namespace

void CMainFrame::TellPutBackSettings() {
  // Each note is a name, optionally followed by a tab and a detail; with no notes nothing is
  // shown.
  const std::vector<std::string> notes = ResumeFile::TakePutBackNotice(ResumeFile::Path());
  if (notes.empty()) return;
  std::string list;
  for (const std::string& note : notes) {
    const std::size_t tab = note.find('\t');
    const std::string name = note.substr(0, tab);
    std::string shown = name;
    // Names with a string-table text are shown in it, and any other name is shown as written.
    for (const auto& [key, id] : kPutBackNames)
      if (name == key) shown = res::LoadString(id);
    // Example: "page settings\t3" becomes the text of 63619 followed by " (3)".
    if (tab != std::string::npos) shown += " (" + note.substr(tab + 1) + ")";
    list += "\n" + shown;
  }
  std::string text = res::LoadString(kIdsPutBack);
  // The list starts with a newline, which substr(1) drops; a notice text without "%s" shows no
  // list.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, list.substr(1));
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

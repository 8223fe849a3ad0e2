/*
 * Builds the video window: a dockable frame holding a base view that stacks the picture surface, a
 * clock line, a location bar and a blue still pane, and the frame answers the player as its host.
 * The player reaches these windows through QlmNativeWindow and QlmNativeDc handles, which carry
 * plain function pointers for posting, sizing and drawing bits, and it has the surface repainted
 * by posting kVideoRepaintMessage. The transport buttons are mapped in the constructor, and their
 * update handlers enable them from the play ranges that the controller finds around CurrentTime. A
 * one-shot timer, re-armed after each tick while Playing, drives the controller's OnPlayTimer.
 * Marks chosen from a popup during playback go into the document's flag table in tenths of a
 * second.
 */
#include "app/video/lyr_workspace_video_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/document/analysis_clock.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/time_point_scale.h"
#include "app/video/lyr_workspace_dlg_wait.h"
#include "app/video/lyr_workspace_video_location_view.h"
#include "app/video/video_dialog_times.h"
#include "app/video/video_wave_sync.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::uint32_t kIdsLoadingMovies = 2426;
constexpr std::uint32_t kIdsRun = 2422;
constexpr std::uint32_t kIdsStop = 2423;
constexpr std::uint32_t kIdsPreMark = 2458;
constexpr std::uint32_t kIdsVideoPaneName = 62315;  // "Video", its tab in the workspace
constexpr std::uint32_t kIdsEntryOutsideSpan = 64950;
constexpr draw::ColorRef kNoPictureBlue = draw::Rgb(0, 0, 250);
constexpr draw::ColorRef kStillBlue = draw::Rgb(0, 0, 255);
// Pixel height used for each scroll bar's share of the bar heights.
constexpr int kScrollBarHeight = 17;
// The workspace tab whose being current makes the docked video count as shown.
constexpr int kVideoPaneId = 12;

// Thunk for the player: the opaque window pointer is cast back, and 1 means the post succeeded.
int PostTo(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return static_cast<ui::Window*>(window)->PostMessage(message, wParam, lParam) ? 1 : 0;
}

// Writes the window's client size through the two out pointers.
void ClientSizeOf(void* window, int* width, int* height) {
  const ui::Rect r = static_cast<ui::Window*>(window)->GetClientRect();
  *width = r.Width();
  *height = r.Height();
}

// Draws a 32-bit bitmap stretched to the target rectangle; the negative height makes it top-down,
// and its size is width × height × 4 bytes, e.g. 640 × 480 gives 1228800. Missing or empty bits
// draw nothing and return 0.
int DrawBits(void* dc, int x, int y, int width, int height, const std::uint8_t* bits, int bitsWidth, int bitsHeight) {
  if (bits == nullptr || bitsWidth <= 0 || bitsHeight <= 0) return 0;
  const std::size_t bytes = static_cast<std::size_t>(bitsWidth) * static_cast<std::size_t>(bitsHeight) * 4;
  return static_cast<draw::Dc*>(dc)->StretchDIBits({x, y, x + width, y + height}, {0, 0, bitsWidth, bitsHeight},
                                                   bitsWidth, -bitsHeight, 32, {}, {bits, bytes}) != 0
             ? 1
             : 0;
}

// Binds a window to the thunks, together with the message the player posts to repaint it; the
// frame passes 0.
QlmNativeWindow HandleOf(ui::Window* w, std::uint32_t repaint) {
  return QlmNativeWindow{w, &PostTo, &ClientSizeOf, repaint};
}

CQLM2_AnalyzerDoc* DocOf(CMainFrame* frame) { return frame != nullptr ? frame->GetDocument() : nullptr; }

}  // namespace

// Both heights are built from the font and scroll-bar heights, e.g. font 14 and bar 17 give 31 and
// 48.
VideoPaneHeights VideoPaneHeightsFor(int fontHeight, int scrollBarHeight) {
  return {fontHeight + scrollBarHeight, 2 * scrollBarHeight + fontHeight};
}

// Stacks from the bottom up: location bar, then clock line, and the surface takes the rest; with
// location 31 and time 48 in a window 400 high, location covers 369–400, time 321–369 and the
// surface 0–321.
VideoPaneLayout LayoutVideoPanes(int width, int height, const VideoBarFlags& flags) {
  const VideoPaneHeights h = VideoPaneHeightsFor(LyrWorkspaceVideoLocationView::kFontHeight, kScrollBarHeight);
  // A bar whose flag is off gets height 0 and an empty rectangle.
  const int location = flags.location != 0 ? h.location : 0;
  const int time = flags.time != 0 ? h.time : 0;
  VideoPaneLayout l;
  l.location = {0, height - location, width, height};
  l.time = {0, l.location.top - time, width, l.location.top};
  // The surface's height never goes negative when the bars are taller than the window.
  l.surface = {0, 0, width, std::max(l.time.top, 0)};
  return l;
}

// ---- Surface and still pane ------------------------------------------------------------------

void LyrWorkspaceVideoVideoView::OnPaint(draw::Dc& dc) {
  const ui::Rect client = GetClientRect();
  CVPInfoExchange* video = video_;
  // In the picture's range the surface is cleared to black, the controller is told 1 and paints
  // through DrawBits; otherwise it is told 0 and the surface is filled blue.
  if (video != nullptr && video->ShowsPicture()) {
    dc.FillSolidRect(client, draw::Rgb(0, 0, 0));
    video->ShowVideo(1);
    QlmNativeDc handle{&dc, &DrawBits};
    video->PaintVideo(&handle);
    return;
  }
  if (video != nullptr) video->ShowVideo(0);
  dc.FillSolidRect(client, kNoPictureBlue);
}

void LyrWorkspaceVideoVideoView::OnSize(std::uint32_t, int, int) {
  CVPInfoExchange* video = video_;
  // Ignored until a video is bound and a document is loaded.
  if (video == nullptr || !video->IsBound() || DocumentLoaded == 0) return;
  video->SetVideoWindowPosition();
  // When CurrentFile is -1 the surface invalidates itself, since no file is shown to repaint it.
  if (video->CurrentFile == -1) Invalidate();
}

std::intptr_t LyrWorkspaceVideoVideoView::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // The player's posted repaint is handled on the window's own thread, with no background erase.
  if (msg == kVideoRepaintMessage) {
    Invalidate(false);
    return 0;
  }
  return ui::Window::WindowProc(msg, wParam, lParam);
}

void LyrWorkspaceVideoViewPauseOnly::OnPaint(draw::Dc& dc) { dc.FillSolidRect(GetClientRect(), kStillBlue); }

// ---- Clock line ------------------------------------------------------------------------------

std::string LyrWorkspaceVideoTimeView::FormatClock(double t, bool clockDisplay,
                                                   const std::array<std::uint16_t, 7>& start) {
  // Negative times show as 0, and fractions of a second are dropped.
  const auto whole = static_cast<std::int64_t>(std::max(t, 0.0));
  char text[48];
  // Clock time with a start year from 1970 to 2037 shows the recording's own date and time; any
  // other year falls through to the day-numbered form.
  if (clockDisplay && start[0] >= 1970 && start[0] <= 2037) {
    const CalendarTime c = AddSeconds({start[0], start[1], start[2], start[3], start[4], start[5]}, whole);
    std::snprintf(text, sizeof text, "%02d/%02d/%02d  %02d:%02d:%02d", c.year % 100, c.month, c.day, c.hour, c.minute,
                  c.second);
    return text;
  }
  // The day-numbered form counts days from 1 on a fixed base; in clock time the base has the
  // recording's time of day, so an elapsed 90061 s prints 02.01:01:01.
  const CalendarTime base = clockDisplay ? CalendarTime{2002, 9, 1, start[3], start[4], start[5]}
                                         : CalendarTime{2002, 9, 1, 0, 0, 0};
  const CalendarTime c = AddSeconds(base, whole);
  std::snprintf(text, sizeof text, "%02d.%02d:%02d:%02d", c.day, c.hour, c.minute, c.second);
  return text;
}

void LyrWorkspaceVideoTimeView::ShowTime(int force) {
  CVPInfoExchange* video = video_;
  CQLM2_AnalyzerDoc* doc = DocOf(CQLM2_AnalyzerDoc::MainFrame());
  if (video == nullptr || !video->IsBound() || doc == nullptr || DocumentLoaded == 0) return;
  // The picture's moment, named as the wave page names it. The film runs on the recording's
  // clock: in clock time the clock is the picture's recording time, whatever span the page
  // follows; elapsed time counts from the analysed range's start, as the page's does (0 before
  // it).
  const double t = std::max(ClockTimeDisplay == 1 ? video->CurrentTime
                                                  : analysisclock::ToAnalysedSeconds(*doc, video->CurrentTime),
                            0.0);
  const std::string text = FormatClock(t, ClockTimeDisplay == 1, doc->RecordInfo.startDateTime);
  // An unchanged text is drawn again only when forced; Draws counts the texts actually drawn.
  if (text == LastText && force == 0) return;
  LastText = text;
  ++Draws;
  // LastText is kept even without a window, so OnPaint can show it later.
  if (!IsWindow()) return;
  ui::ClientDc client(*this);
  // Drawn straight through a client DC rather than by invalidating, so the clock updates without
  // waiting for a paint message.
  if (client.IsValid()) DrawText(client.dc(), text);
}

void LyrWorkspaceVideoTimeView::OnPaint(draw::Dc& dc) {
  dc.FillSolidRect(GetClientRect(), draw::Rgb(255, 255, 255));
  if (!LastText.empty()) DrawText(dc, LastText);
}

void LyrWorkspaceVideoTimeView::DrawText(draw::Dc& dc, const std::string& text) {
  const int w = GetClientRect().Width();
  const draw::Font oldFont = dc.SelectFont(draw::Font(DisplayFonts[2]));
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  const draw::Size extent = dc.GetTextExtent(text);
  // The text ends at the right edge, in a white box that wipes the time drawn before.
  const draw::ColorRef oldColour = dc.SetTextColor(draw::Rgb(255, 255, 255));
  dc.TextOut(w - extent.cx - 5, 5, text);
  dc.FillSolidRect(draw::Rect{0, 5, w, 5 + extent.cy}, draw::Rgb(255, 255, 255));
  dc.SetTextColor(draw::Rgb(0, 0, 0));
  dc.TextOut(w - extent.cx - 4, 5, text);
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

// ---- Base view -------------------------------------------------------------------------------

LyrWorkspaceVideoBaseView::LyrWorkspaceVideoBaseView(CVPInfoExchange*& video, const VideoBarFlags& flags)
    : video_(video), flags_(flags) {}
LyrWorkspaceVideoBaseView::~LyrWorkspaceVideoBaseView() = default;

int LyrWorkspaceVideoBaseView::OnCreate() {
  // Each pane is created as a child with ids 1 to 4; a failure shows a message and leaves that
  // pane null, which every later use checks.
  surface_ = std::make_unique<LyrWorkspaceVideoVideoView>(video_);
  if (!surface_->Create(this, 1, GetClientRect())) {
    ui::MessageBox("LyrWorkspaceVideoVideoView::Create");
    surface_.reset();
  } else {
    surface_->SetWindowText("VideoVideoView");
    // Only the surface gets a native handle, with the repaint message the player posts to it.
    surface_->Handle = HandleOf(surface_.get(), kVideoRepaintMessage);
  }
  time_ = std::make_unique<LyrWorkspaceVideoTimeView>(video_);
  if (!time_->Create(this, 2, {})) {
    ui::MessageBox("LyrWorkspaceVideoTimeView::Create");
    time_.reset();
  } else {
    time_->SetWindowText("VideoTimeView");
  }
  location_ = std::make_unique<LyrWorkspaceVideoLocationView>(video_);
  if (!location_->Create(this, 3, {})) {
    ui::MessageBox("LyrWorkspaceVideoLocationView::Create");
    location_.reset();
  } else {
    location_->SetWindowText("VideoLocationView");
  }
  still_ = std::make_unique<LyrWorkspaceVideoViewPauseOnly>();
  if (!still_->Create(this, 4, {}, false)) {
    ui::MessageBox("LyrWorkspaceVideoViewPauseOnly::Create");
    still_.reset();
  } else {
    still_->SetWindowText("VideoViewPauseOnly");
  }
  // Returns 0 even when panes failed, so the base view exists with whatever panes were made.
  return 0;
}

void LyrWorkspaceVideoBaseView::OnSize(std::uint32_t, int, int) { Relayout(); }

void LyrWorkspaceVideoBaseView::Relayout() {
  const ui::Rect client = GetClientRect();
  CVPInfoExchange* video = video_;
  const bool bound = video != nullptr && video->IsBound();
  ui::Window* panes[] = {surface_.get(), time_.get(), location_.get(), still_.get()};
  if (!bound) {
    // Without a video every pane is out of sight.
    for (ui::Window* p : panes)
      if (p != nullptr && p->IsWindow()) {
        p->MoveWindow({});
        p->ShowWindow(ui::SW_HIDE);
      }
    return;
  }
  const VideoPaneLayout l = LayoutVideoPanes(client.Width(), client.Height(), flags_);
  if (location_ && location_->IsWindow()) {
    location_->MoveWindow(l.location);
    // A bar laid out with zero height, its flag off, is hidden rather than shown empty.
    location_->ShowWindow(l.location.Height() > 0 ? ui::SW_SHOW : ui::SW_HIDE);
  }
  if (time_ && time_->IsWindow()) {
    time_->MoveWindow(l.time);
    time_->ShowWindow(l.time.Height() > 0 ? ui::SW_SHOW : ui::SW_HIDE);
  }
  // Surface and still share one rectangle; ShowVideoOrStill decides which is visible.
  if (surface_ && surface_->IsWindow()) surface_->MoveWindow(l.surface);
  if (still_ && still_->IsWindow()) still_->MoveWindow(l.surface);
  ShowVideoOrStill();
}

void LyrWorkspaceVideoBaseView::ShowVideoOrStill() {
  CVPInfoExchange* video = video_;
  const bool inRange = video != nullptr && video->ShowsPicture();
  if (surface_ && surface_->IsWindow()) {
    // The surface stays shown when there is no still pane, so the area is never left uncovered.
    surface_->ShowWindow(inRange || !still_ ? ui::SW_SHOW : ui::SW_HIDE);
    surface_->Invalidate();
  }
  if (still_ && still_->IsWindow()) {
    still_->ShowWindow(inRange ? ui::SW_HIDE : ui::SW_SHOW);
    still_->Invalidate();
  }
}

// ---- Frame -----------------------------------------------------------------------------------

LyrWorkspaceVideoFrame::LyrWorkspaceVideoFrame() {
  // Commands are mapped before the window exists, so updates work from the first message.
  MapTransportCommands();
  // Floating, its close box docks it as the video bar's "F" does.
  SetCloseBoxCommand(LyrWorkspaceDlgVideoBar::kFloat);
}

LyrWorkspaceVideoFrame::~LyrWorkspaceVideoFrame() {
  if (Video == nullptr) return;
  // The player's thread posts to these windows: it stops before they go.
  if (Video->IsBound() && Video->Host == this) Video->Stop();
  // Host is cleared only when it is this frame, so a controller hosted elsewhere keeps its host.
  if (Video->Host == this) Video->Host = nullptr;
}

bool LyrWorkspaceVideoFrame::CreateIn(ui::Window* pane) {
  // A second call on a created frame returns true and changes nothing.
  if (IsWindow()) return true;
  if (pane == nullptr || !pane->IsWindow()) return false;
  if (!CreateDocked(pane, 0, nullptr)) return false;
  SetWindowText("WorkspaceVideoFrame");
  // A child of the pane from the start, as after docking.
  Dock();
  Docked = 1;
  return true;
}

bool LyrWorkspaceVideoFrame::OnCreateClient(ui::CreateContext*) {
  // The base view is given the frame's Video pointer and Bars flags.
  auto base = std::make_unique<LyrWorkspaceVideoBaseView>(Video, Bars);
  if (!base->Create(this, ui::AFX_IDW_PANE_FIRST, GetClientRect())) {
    ui::MessageBox("LyrWorkspaceVideoFrame::OnCreate");
    // A failed base view still lets the frame be created, with base_ left null; every use of base_
    // checks for null.
    return true;
  }
  base->SetWindowText("VideoBaseView");
  base_ = Adopt(std::move(base));
  return true;
}

int LyrWorkspaceVideoFrame::OnCreate() {
  // A failed base creation returns -1, which stops the frame being made.
  if (ui::DockFrame::OnCreate() != 0) return -1;
  handle_ = HandleOf(this, 0);
  if (!bar_.CreateBar(this, LyrWorkspaceDlgVideoBar::kTemplateId, LyrWorkspaceDlgVideoBar::kTemplateId)) {
    ui::MessageBox("LyrWorkspaceDlgVideoBar::Create");
  } else {
    bar_.SetTitle("VideoToolBar");
    DockControlBar(&bar_);
    // The toolbar shows according to Bars.toolBar; Mark stays disabled until SetPlaying enables it
    // while playing.
    ShowControlBar(&bar_, Bars.toolBar != 0);
    bar_.Item(static_cast<int>(LyrWorkspaceDlgVideoBar::kMark)).Enable(false);
  }
  if (LyrWorkspaceVideoLocationView* bar = LocationBar()) {
    // The location bar seeks only through the frame, so CanSeek's rules apply to clicks on it.
    bar->CanSeek = [this] { return CanSeek(); };
    bar->Seek = [this](double t) { SeekFromLocationBar(t); };
  }
  return 0;
}

LyrWorkspaceVideoLocationView* LyrWorkspaceVideoFrame::LocationBar() const {
  return base_ != nullptr ? base_->LocationView() : nullptr;
}

LyrWorkspaceVideoTimeView* LyrWorkspaceVideoFrame::TimeBar() const {
  return base_ != nullptr ? base_->TimeView() : nullptr;
}

CQLM2_AnalyzerDoc* LyrWorkspaceVideoFrame::Doc() const { return DocOf(Main); }

bool LyrWorkspaceVideoFrame::VideoReady() const {
  return DocumentLoaded != 0 && Video != nullptr && Video->IsBound();
}

void LyrWorkspaceVideoFrame::OnSize(std::uint32_t sizeType, int cx, int cy) {
  ui::DockFrame::OnSize(sizeType, cx, cy);
  if (DocumentLoaded == 0 || Main == nullptr) return;
  // A floating window shows whatever pane the workspace has forward.
  const bool forward = Docked == 0 || Main->WorkspaceTabs.CurrentPane == kVideoPaneId;
  // Shown only when not minimised and forward, which for a docked window means the video tab is
  // current.
  VideoShowingFlag = sizeType != ui::SIZE_MINIMIZED && forward ? 1 : 0;
}

void LyrWorkspaceVideoFrame::ArmPlayClock() {
  // The clock ticks at the picture rate: a zero period would keep a processor busy.
  const double fd = Video != nullptr ? Video->GetFrameDuration() : 0.0;
  // E.g. a frame duration of 0.04 s gives 40 ms, 0.001 s gives 10, 0.5 s gives 200, and an unknown
  // duration 33.
  const int ms = fd > 0.0 ? std::clamp(static_cast<int>(fd * 1000.0), 10, 200) : 33;
  SetTimer(kVideoPlayTimer, static_cast<std::uint32_t>(ms));
}

void LyrWorkspaceVideoFrame::OnTimer(std::uint32_t id) {
  if (id != kVideoPlayTimer) return;
  // One-shot ticks: killed at each tick and re-armed only while Playing, so a stop between ticks
  // ends the clock.
  KillTimer(kVideoPlayTimer);
  if (Video != nullptr) Video->OnPlayTimer();
  if (Playing) ArmPlayClock();
}

std::intptr_t LyrWorkspaceVideoFrame::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // Player notifications reach the controller while a video is bound and loaded, except when
  // AutoPlayStart is nonzero and no auto-play entry is active; the message goes on to the base
  // class in every case.
  if (Video != nullptr && Video->IsBound() && DocumentLoaded != 0 && (Main == nullptr || Main->AutoPlayStart == 0 ||
                                                                       Video->ActiveAutoPlayEntry != -1))
    Video->OnPlayerNotify(msg);
  return ui::DockFrame::WindowProc(msg, wParam, lParam);
}

void LyrWorkspaceVideoFrame::SetPlaying() {
  const bool active = Video != nullptr && Video->IsBound();
  LyrWorkspaceMarkView* marks = nullptr;
  if (Main != nullptr)
    if (LyrWorkspaceDummyView* ws = Main->WorkspaceView()) marks = ws->MarkView();
  // Playing flips even without a bound video; only the player and the clock depend on one.
  if (!Playing) {
    Playing = true;
    if (active) {
      Video->Play();
      if (IsWindow()) ArmPlayClock();
    }
  } else {
    Playing = false;
    // The clock is killed before the player stops, so no tick comes after the stop.
    if (IsWindow()) KillTimer(kVideoPlayTimer);
    if (active) Video->Stop();
  }
  if (bar_.IsWindow()) {
    bar_.Item(static_cast<int>(LyrWorkspaceDlgVideoBar::kRunStop)).SetText(res::LoadString(Playing ? kIdsStop : kIdsRun));
    bar_.Item(static_cast<int>(LyrWorkspaceDlgVideoBar::kMark)).Enable(Playing);
  }
  // Marks are not deleted under a playing video.
  if (marks != nullptr && marks->IsWindow()) marks->EnableMarkButton(!Playing);
  // The main frame's VideoPlaying mirrors Playing as 1 or 0.
  if (Main != nullptr) Main->VideoPlaying = Playing ? 1 : 0;
}

void LyrWorkspaceVideoFrame::ShowVideoAtTime(double seconds) {
  ShownTime = seconds;
  if (Video != nullptr && Video->IsBound()) Video->ShowVideoAtTime(seconds);
}

// ---- Transport commands ----------------------------------------------------------------------

void LyrWorkspaceVideoFrame::MapTransportCommands() {
  using Bar = LyrWorkspaceDlgVideoBar;
  MapCommand(Bar::kRunStop, [this] { SetPlaying(); });
  MapUpdate(Bar::kRunStop, [this](ui::CmdUI& c) {
    double s = 0.0, e = 0.0;
    // Run is enabled only inside a play range and before its end.
    const bool ok = VideoReady() && Video->FindPlayRange(0, Video->CurrentTime, s, e) != 0 && Video->CurrentTime < e;
    c.Enable(ok);
  });
  MapCommand(Bar::kSkipBack, [this] { OnSkip(false); });
  MapUpdate(Bar::kSkipBack, [this](ui::CmdUI& c) {
    double s = 0.0, e = 0.0;
    // The range modes follow OnSkip's use: 0 for the range around the time, 1 when skipping
    // forward, 2 for the previous range; skipping needs playback stopped.
    c.Enable(VideoReady() && !Playing && Video->FindPlayRange(2, Video->CurrentTime, s, e) != 0);
  });
  MapCommand(Bar::kSkipForward, [this] { OnSkip(true); });
  MapUpdate(Bar::kSkipForward, [this](ui::CmdUI& c) {
    double s = 0.0, e = 0.0;
    c.Enable(VideoReady() && !Playing && Video->FindPlayRange(1, Video->CurrentTime, s, e) != 0);
  });
  MapCommand(Bar::kFrameBack, [this] {
    if (VideoReady()) Video->StepFrame(4);
  });
  MapUpdate(Bar::kFrameBack, [this](ui::CmdUI& c) {
    double s = 0.0, e = 0.0;
    // Frame steps are enabled inside a range or where a joined range lies in that direction.
    c.Enable(VideoReady() && (Video->FindPlayRange(0, Video->CurrentTime, s, e) != 0 ||
                              Video->FindJoinedRange(2, Video->CurrentTime, s, e) != 0));
  });
  MapCommand(Bar::kFrameForward, [this] {
    if (VideoReady()) Video->StepFrame(5);
  });
  MapUpdate(Bar::kFrameForward, [this](ui::CmdUI& c) {
    double s = 0.0, e = 0.0;
    c.Enable(VideoReady() && (Video->FindPlayRange(0, Video->CurrentTime, s, e) != 0 ||
                              Video->FindJoinedRange(1, Video->CurrentTime, s, e) != 0));
  });
  MapCommand(Bar::kMark, [this] { ShowMarkMenu(); });
  MapUpdate(Bar::kMark, [this](ui::CmdUI& c) {
    c.Enable(DocumentLoaded != 0 && Playing);
    // The button's check is always cleared; it acts as a push button.
    c.SetCheck(0);
  });
  MapCommand(Bar::kFloat, [this] { OnFloatButton(); });
  MapUpdate(Bar::kFloat, [this](ui::CmdUI& c) {
    c.Enable(VideoReady());
    // Checked while floating, the state a press of it produces.
    c.SetCheck(Docked == 0 ? 1 : 0);
  });
  // Eleven ids: offset 0 is the pre-mark, and 1 to 10 are the numbered mark types of ShowMarkMenu,
  // passed on as SetMarkRange's index.
  MapCommandRange(kCmdVideoPreMark, kCmdVideoPreMark + 10, [this](std::uint32_t id) {
    SetMarkRange(PendingMarkStart, PendingMarkEnd, static_cast<int>(id - kCmdVideoPreMark));
  });
}

void LyrWorkspaceVideoFrame::OnSkip(bool forward) {
  if (!VideoReady()) return;
  const double now = Video->CurrentTime;
  double s = 0.0, e = 0.0;
  bool found = false;
  if (forward) {
    found = Video->FindPlayRange(1, now, s, e) != 0;
  } else {
    // Within the first frames of its range the current time goes to the previous range.
    const double fd = Video->GetFrameDuration();
    // E.g. with a frame duration of 0.04 and a range starting at 100, 100.05 is within 0.08 and
    // goes to the previous range, while 100.5 restarts the current one.
    found = Video->FindPlayRange(0, now, s, e) != 0 && now - s > 2.0 * std::max(fd, 0.0);
    if (!found) found = Video->FindPlayRange(2, now, s, e) != 0;
  }
  if (!found) return;
  if (VideoSynchronised()) {
    // The wave move must not move the video back: the flag is off meanwhile.
    SetVideoSynchronised(false);
    // The picture's moment on the page's clock, before the span's start too: the page then
    // waits at the span's first epoch with no mark on it.
    SyncWaveToVideo(s - Video->AnalysisStartSeconds);
    SetVideoSynchronised(true);
  }
  Video->ShowVideoAtTime(s);
  // Only a forward skip invalidates the surface here.
  if (forward && base_ != nullptr && base_->Surface() != nullptr) base_->Surface()->Invalidate();
  UpdateLocationBar();
}

void LyrWorkspaceVideoFrame::OnFloatButton() {
  // The button stands for the state it was clicked into: pressed floats, released docks.
  if (Docked != 0) {
    FloatVideoWindow();
  } else {
    DockVideoWindow();
  }
}

void LyrWorkspaceVideoFrame::FloatVideoWindow() {
  if (!IsWindow()) return;
  // Named as its pane's tab.
  SetWindowText(res::LoadString(kIdsVideoPaneName));
  Float();
  Docked = 0;
  // A floating window is always counted as showing.
  VideoShowingFlag = 1;
  RelayoutPanes();
}

void LyrWorkspaceVideoFrame::DockVideoWindow() {
  if (!IsWindow()) return;
  Dock();
  Docked = 1;
  int pane = -1;
  if (Main != nullptr) pane = Main->WorkspaceTabs.CurrentPane;
  // Docked, the video counts as showing only while its tab is current.
  VideoShowingFlag = pane == kVideoPaneId ? 1 : 0;
  RelayoutPanes();
}

void LyrWorkspaceVideoFrame::RelayoutPanes() {
  if (base_ == nullptr || !base_->IsWindow()) return;
  base_->Relayout();
  base_->Invalidate();
  base_->UpdateWindow();
}

bool LyrWorkspaceVideoFrame::CanSeek() const {
  // Seeking is refused while playing or while AutoPagingMode is 2.
  return Video != nullptr && Video->IsBound() && !Playing && (Main == nullptr || Main->AutoPagingMode != 2);
}

void LyrWorkspaceVideoFrame::SeekFromLocationBar(double t) {
  if (!CanSeek()) return;
  // The waves move first, to the time on the page's clock, and then the picture follows.
  if (VideoSynchronised()) SyncWaveToVideo(t - Video->AnalysisStartSeconds);
  Video->ShowVideoAtTime(t);
}

// ---- Marks -----------------------------------------------------------------------------------

void LyrWorkspaceVideoFrame::ShowMarkMenu() {
  // Counts every call, including those that return early.
  ++MarkMenuRuns;
  CQLM2_AnalyzerDoc* doc = Doc();
  // A mark needs marks present, a flag table and flags for every mark type.
  if (doc == nullptr || Video == nullptr || doc->Marks.MarksPresent() == 0 || doc->Marks.FlagLength() < 1) return;
  for (int t = 0; t < kMarkTypeCount; ++t)
    if (doc->Marks.Flags(t) == nullptr) return;
  // Two presses: the first stores the start and sets MenuState to 0; the second stores the end and
  // opens the menu.
  if (MenuState == -1) {
    MenuState = 0;
    PendingMarkStart = Video->CurrentTime;
    return;
  }
  MenuState = 1;
  PendingMarkEnd = Video->CurrentTime;
  ResumeAfterMark = false;
  // Playback pauses while the menu is open; SetMarkRange resumes it after a choice.
  if (Playing) {
    ResumeAfterMark = true;
    SetPlaying();
  }
  ui::Menu menu;
  menu.AppendItem(kCmdVideoPreMark, res::LoadString(kIdsPreMark) + "(&+)");
  menu.AppendSeparator();
  int n = 0;
  for (int t = 0; t < kMarkTypeCount; ++t) {
    const auto& item = doc->Params.markType.items[static_cast<std::size_t>(t)];
    // Only shown types that detect triggers are listed, numbered 1 upward with &n shortcuts, in
    // the same order SetMarkRange counts them.
    if (item.show != 1 || item.triggerDetect != 1) continue;
    ++n;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "(&%d)", n);
    menu.AppendItem(kCmdVideoPreMark + static_cast<std::uint32_t>(n), item.name + suffix);
  }
  const ui::PopupPosition at = ui::GetCursorPos();
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when dismissed.
  const std::uint32_t chosen = ui::TrackPopupMenu(menu, at, this, ui::TPM_RETURNCMD);
  MenuState = -1;
  if (chosen != 0) {
    // The id's offset from the base is the index: 0 for the pre-mark, n for the nth listed type.
    SetMarkRange(PendingMarkStart, PendingMarkEnd, static_cast<int>(chosen - kCmdVideoPreMark));
  } else {
    // Dismissed: playback stays stopped.
    ResumeAfterMark = false;
  }
}

void LyrWorkspaceVideoFrame::SetMarkRange(double start, double end, int index) {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc != nullptr && doc->Marks.FlagLength() >= 1) {
    MarkTable& marks = doc->Marks;
    // Seconds become tenths, truncated, e.g. 12.37 gives 123; a reversed pair is swapped.
    auto a = static_cast<std::int64_t>(start * 10.0);
    auto b = static_cast<std::int64_t>(end * 10.0);
    if (a > b) std::swap(a, b);
    const std::int64_t length = marks.FlagLength();
    int type = -1;
    std::int64_t from = a;
    // Indices 1 to 10 find the type listed at that number, counted as ShowMarkMenu counts.
    if (index >= 1 && index <= 10) {
      int n = 0;
      for (int t = 0; t < kMarkTypeCount && type < 0; ++t) {
        const auto& item = doc->Params.markType.items[static_cast<std::size_t>(t)];
        if (item.show == 1 && item.triggerDetect == 1 && ++n == index) type = t;
      }
    } else if (index == 0) {
      // The nearest earlier mark within 5 s carries on to the end.
      for (std::int64_t p = a; p >= a - 50 && p >= 1 && type < 0; --p) {
        for (int t = 0; t < kMarkTypeCount; ++t) {
          const std::uint8_t* flags = marks.Flags(t);
          if (p < length && flags != nullptr && flags[p] != 0) {
            type = t;
            from = p;
            break;
          }
        }
      }
    }
    // The end is clipped to the table, and an empty or reversed span sets nothing.
    const std::int64_t to = std::min(b, length);
    if (type >= 0 && from < to && from >= 0) {
      // The flags and the span list change together, so that the mark list and a result
      // file written later both hold the new mark.
      marks.SetPoints(type, static_cast<int>(from), static_cast<int>(to), 1);
      marks.SetMarksPresent(1);
      // Only state 1 moves to 2; other states stay as they are.
      if (ResultModifiedState == 1) ResultModifiedState = 2;
    }
    // Views are refreshed whether or not a mark was set.
    if (Main != nullptr) {
      Main->RefreshAllViews(-1);
      if (LyrWorkspaceDummyView* ws = Main->WorkspaceView()) {
        if (LyrWorkspaceMarkView* list = ws->MarkView()) {
          list->FollowMarkTypes();
          // A hidden list is refilled when it is shown next.
          list->Follow();
        }
      }
    }
  }
  // The menu is closed in every path, and playback resumes only if ShowMarkMenu paused it.
  MenuState = -1;
  if (ResumeAfterMark) {
    ResumeAfterMark = false;
    if (!Playing) SetPlaying();
  }
}

// ---- CVPHost ---------------------------------------------------------------------------------

void* LyrWorkspaceVideoFrame::FrameWindowHandle() { return IsWindow() ? &handle_ : nullptr; }

// Returns a pointer into the surface's own handle, which is valid while the surface lives; null
// when there is no surface window.
void* LyrWorkspaceVideoFrame::SurfaceWindowHandle() {
  LyrWorkspaceVideoVideoView* s = base_ != nullptr ? base_->Surface() : nullptr;
  return s != nullptr && s->IsWindow() ? &s->Handle : nullptr;
}

void LyrWorkspaceVideoFrame::SurfaceClientSize(int& width, int& height) {
  // The size is zero when there is no surface window.
  width = height = 0;
  LyrWorkspaceVideoVideoView* s = base_ != nullptr ? base_->Surface() : nullptr;
  if (s == nullptr || !s->IsWindow()) return;
  const ui::Rect r = s->GetClientRect();
  width = r.Width();
  height = r.Height();
}

void LyrWorkspaceVideoFrame::SetSurfaceRedraw(bool on) {
  if (LyrWorkspaceVideoVideoView* s = base_ != nullptr ? base_->Surface() : nullptr) s->Redraw = on ? 1 : 0;
}

void LyrWorkspaceVideoFrame::FitToPane() {
  // Fitting to the host pane applies only while docked, with a window and a host.
  if (Docked == 0 || !IsWindow() || Host() == nullptr) return;
  FitToHost();
}

void LyrWorkspaceVideoFrame::RefreshSurface() {
  FitToPane();
  if (base_ != nullptr && base_->IsWindow()) base_->Relayout();
  LyrWorkspaceVideoVideoView* s = base_ != nullptr ? base_->Surface() : nullptr;
  if (s == nullptr || !s->IsWindow()) return;
  const ui::Rect r = s->GetClientRect();
  // OnSize is called directly, so a bound controller repositions its video for the new size.
  s->OnSize(0, r.Width(), r.Height());
  s->Invalidate();
  s->UpdateWindow();
}

void LyrWorkspaceVideoFrame::ShowSurfacePane() {
  if (base_ == nullptr) return;
  if (LyrWorkspaceVideoVideoView* s = base_->Surface(); s != nullptr && s->IsWindow()) s->ShowWindow(ui::SW_SHOW);
  if (LyrWorkspaceVideoViewPauseOnly* still = base_->Still(); still != nullptr && still->IsWindow())
    still->ShowWindow(ui::SW_HIDE);
}

void LyrWorkspaceVideoFrame::ShowNoPicture() {
  if (LyrWorkspaceVideoVideoView* s = base_ != nullptr ? base_->Surface() : nullptr; s != nullptr && s->IsWindow())
    s->Invalidate();
}

void LyrWorkspaceVideoFrame::RefreshPanes() {
  FitToPane();
  if (base_ != nullptr && base_->IsWindow()) base_->ShowVideoOrStill();
}

void LyrWorkspaceVideoFrame::UpdateLocationBar() {
  if (LyrWorkspaceVideoLocationView* bar = LocationBar()) bar->UpdateBar();
}

void LyrWorkspaceVideoFrame::ShowTime(int force) {
  if (LyrWorkspaceVideoTimeView* t = TimeBar()) t->ShowTime(force);
}

// The main frame's VideoFollowsWave flag; false without a main frame.
bool LyrWorkspaceVideoFrame::VideoSynchronised() { return Main != nullptr && Main->VideoFollowsWave != 0; }

void LyrWorkspaceVideoFrame::SetVideoSynchronised(bool on) {
  if (Main != nullptr) Main->VideoFollowsWave = on ? 1 : 0;
}

void LyrWorkspaceVideoFrame::SyncWaveToVideo(double seconds) {
  if (LyrWorkspaceDummyView* ws = Main != nullptr ? Main->WorkspaceView() : nullptr) ws->SyncWaveToVideo(seconds);
}

std::array<std::uint16_t, 3> LyrWorkspaceVideoFrame::SplitWords() {
  CQLM2_AnalyzerDoc* doc = Doc();
  // Zeros without a document.
  return doc != nullptr ? doc->VideoSplit : std::array<std::uint16_t, 3>{0, 0, 0};
}

void LyrWorkspaceVideoFrame::SetSplitWords(const std::array<std::uint16_t, 3>& words) {
  if (CQLM2_AnalyzerDoc* doc = Doc()) doc->VideoSplit = words;
}

double LyrWorkspaceVideoFrame::RecordingStartOffset() {
  // The analysed range's first moment on the recording's clock, which the film's is.
  CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? analysisclock::ToRecordingSeconds(*doc, 0.0) : 0.0;
}

double LyrWorkspaceVideoFrame::HighestSamplingRate() {
  CQLM2_AnalyzerDoc* doc = Doc();
  const int c = doc != nullptr ? FastestChannel(*doc) : -1;
  // Never below 1.0, also when there is no document or channel.
  return c < 0 ? 1.0 : std::max(1.0, static_cast<double>(doc->ChInfo[static_cast<std::size_t>(c)].rate));
}

double LyrWorkspaceVideoFrame::RecordingSeconds() {
  CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? static_cast<double>(doc->RecordSeconds) : 0.0;
}

double LyrWorkspaceVideoFrame::EpochSeconds() { return static_cast<double>(::EpochSeconds); }

std::string LyrWorkspaceVideoFrame::VideoName() { return Main != nullptr ? Main->VideoFilePath : std::string{}; }

void LyrWorkspaceVideoFrame::ClearVideoName() {
  if (Main != nullptr) Main->VideoFilePath.clear();
}

// Letting go of the set ends range editing in the workspace pane's dialogs, as EndRangeEditing
// does.
void LyrWorkspaceVideoFrame::SetLetGo() {
  if (Main != nullptr)
    if (LyrWorkspaceDummyView* view = Main->WorkspaceView()) view->VideoDialogs.EndRangeEditing();
}

void LyrWorkspaceVideoFrame::ShowAutoPlayDialog(int entry) {
  ++AutoPlayDialogs;
  // A preview run from the auto-play list brings the list back when it ends.
  if (Main != nullptr)
    if (LyrWorkspaceDummyView* view = Main->WorkspaceView()) view->VideoDialogs.ShowAutoPlayAfterRun(entry);
}

void LyrWorkspaceVideoFrame::TellEntryOutsideSpan(const AutoPlayEntry& entry, double spanStart, double spanEnd) {
  // The times as the video clock names them: the recording's start plus the time in clock
  // time, elapsed time from the recording's start otherwise (the entry may start before the
  // span, where elapsed time from the span has no day to name it).
  CQLM2_AnalyzerDoc* doc = Doc();
  // Without a document the start is a default CalendarTime.
  CalendarTime start{};
  if (doc != nullptr) {
    const auto& s = doc->RecordInfo.startDateTime;
    start = CalendarTime{s[0], s[1], s[2], s[3], s[4], s[5]};
  }
  const bool clock = ClockTimeDisplay == 1;
  std::string text = res::LoadString(kIdsEntryOutsideSpan);
  std::size_t from = 0;
  // The four "%s" are filled in order with entry start, entry end, span start and span end; each
  // search resumes after the text just inserted, and missing placeholders stop the filling early.
  for (const double t : {entry.startTime, entry.endTime, spanStart, spanEnd}) {
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    const std::string time = VideoClockText(clock, start, 0.0, t);
    text.replace(at, 2, time);
    from = at + time.size();
  }
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONINFORMATION);
}

std::array<int, 4> LyrWorkspaceVideoFrame::SurfaceScreenRect() {
  LyrWorkspaceVideoVideoView* s = base_ != nullptr ? base_->Surface() : nullptr;
  if (s == nullptr || !s->IsWindow()) return {0, 0, 0, 0};
  const ui::Rect r = s->GetClientRect();
  // The surface's client area in screen coordinates.
  const ui::Point at = s->ClientToScreen({0, 0});
  return {at.x, at.y, at.x + r.Width(), at.y + r.Height()};
}

void LyrWorkspaceVideoFrame::PlaceSurface(const std::array<int, 4>& screenRect) {
  LyrWorkspaceVideoVideoView* s = base_ != nullptr ? base_->Surface() : nullptr;
  if (s == nullptr || !s->IsWindow()) return;
  // The screen rectangle is mapped back into the base view's coordinates, keeping its width and
  // height.
  const ui::Point at = base_->ScreenToClient({screenRect[0], screenRect[1]});
  s->MoveWindow({at.x, at.y, at.x + screenRect[2] - screenRect[0], at.y + screenRect[3] - screenRect[1]});
}

void LyrWorkspaceVideoFrame::BeginWait(int count) {
  auto dlg = std::make_unique<LyrWorkspaceDlgWait>();
  // When creation fails no wait dialog is kept, and StepWait and EndWait then do nothing.
  if (!dlg->CreateModeless(Main)) return;
  dlg->SetMessage(res::LoadString(kIdsLoadingMovies));
  dlg->SetRange(0, count);
  wait_ = std::move(dlg);
}

void LyrWorkspaceVideoFrame::StepWait(int index) {
  // Moves the bar only when wait_ holds a wait dialog.
  if (auto* dlg = dynamic_cast<LyrWorkspaceDlgWait*>(wait_.get())) dlg->SetPos(index);
}

void LyrWorkspaceVideoFrame::EndWait() {
  // The window is destroyed at once, before the dialog object is freed.
  if (wait_ && wait_->IsWindow()) wait_->DestroyWindow();
  wait_.reset();
}

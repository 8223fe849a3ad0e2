/*
 * Shows an About window: a frame (LyrAbout) whose only child is a view (LyrTitleView) that paints
 * a shaded title picture, two version lines along the bottom and, while LearningSampleMode is set,
 * an "Evaluation" line. ShowAboutWindow creates the frame centred on the screen and keeps the
 * pointer in a function-local holder, so OpenAboutWindow can tell whether a live window exists.
 * Mouse and key input on the frame or the view destroys the window while its kept-open flag is
 * non-zero. The object outlives its window until the next ShowAboutWindow deletes it.
 */
#include "app/frame/lyr_about.h"

#include <algorithm>
#include <string>

#include "app/frame/file_version_info.h"
#include "app/frame/help_commands.h"
#include "app/frame/navigation_state.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/system/program_folder.h"
#include "platform/ui/messages.h"

namespace {

// Child id under which the title view is created inside the frame.
constexpr int kTitlePane = ui::AFX_IDW_PANE_FIRST;

// The last About window. It is replaced when the window opens again and deliberately never
// destroyed at exit: its pane is a view, and the views' register may be gone by then.
LyrAbout*& AboutHolder() {
  // One pointer shared by OpenAboutWindow and ShowAboutWindow; it starts null and is returned by
  // reference so callers can replace it.
  static LyrAbout* holder = nullptr;
  return holder;
}

}  // namespace

void PaintTitlePicture(draw::Dc& dc, const ui::Rect& area) {
  // The height is at least 1, so the shade division below never divides by zero, even for an empty
  // area.
  const int h = std::max(area.Height(), 1);
  for (int y = 0; y < h; ++y) {
    // Shade runs from 40 at the top to just under 130 at the bottom; with h = 170, row 169 gives
    // 40 + 15210/170 = 129, i.e. Rgb(10, 63, 189).
    const int shade = 40 + 90 * y / h;
    dc.FillSolidRect(area.left, area.top + y, area.Width(), 1, draw::Rgb(10, 20 + shade / 3, shade + 60));
  }
  draw::LogFont lf = draw::GetSystemLogFont(draw::SystemFont::DefaultGui);
  lf.height = -26;
  lf.weight = draw::FW_BOLD;
  const draw::Font font(lf);
  // The previous font, mode and colour are kept and put back at the end, so the caller's dc is
  // left as it was found.
  const draw::Font old = dc.SelectFont(font);
  const int mode = dc.SetBkMode(draw::TRANSPARENT);
  const draw::ColorRef color = dc.SetTextColor(draw::Rgb(255, 255, 255));
  // A 50-pixel band starting 40 pixels below the top, with the title centred both ways.
  ui::Rect title{area.left, area.top + 40, area.right, area.top + 90};
  dc.DrawText("QLM2_Analyzer", &title, draw::DT_CENTER | draw::DT_SINGLELINE | draw::DT_VCENTER);
  dc.SetTextColor(color);
  dc.SetBkMode(mode);
  dc.SelectFont(old);
}

void LyrTitleView::OnDraw(draw::Dc& dc) {
  // The picture, stretched by whole multiples only, as a 320 x 170 picture always fits.
  constexpr int w = kAboutWidth, h = kAboutHeight;
  // w and h are the same constants as the window size, so both multipliers are 1 and the picture
  // fills exactly kAboutWidth by kAboutHeight from the origin.
  PaintTitlePicture(dc, ui::Rect{0, 0, (kAboutWidth / w) * w, (kAboutHeight / h) * h});

  std::string programVersion;
  FileVersionInfo(nullptr).GetString(&programVersion, 3);
  std::string videoVersion;
  const std::string library = sys::PathBesideProgram(kVideoPlayerLibraryName);
  FileVersionInfo(library.c_str()).GetString(&videoVersion, 3);

  draw::LogFont lf = draw::GetSystemLogFont(draw::SystemFont::Menu);
  lf.height = 12;
  const draw::Font font(lf);
  // One SaveDC/RestoreDC pair puts back font, colour and mode together; the font object is
  // declared before the save, so it is destroyed only after the restore.
  const int saved = dc.SaveDC();
  dc.SelectFont(font);
  dc.SetTextColor(draw::Rgb(255, 255, 255));
  dc.SetBkMode(draw::TRANSPARENT);
  ui::Rect client = GetClientRect();
  ui::Rect right = client;
  // Both version lines sit on the client area's bottom line, the program's at the right edge and
  // the video option's at the left.
  dc.DrawText("P/N:  " + programVersion, &right, draw::DT_RIGHT | draw::DT_BOTTOM | draw::DT_SINGLELINE);
  ui::Rect left = client;
  dc.DrawText("VideoOption  P/N: " + videoVersion, &left, draw::DT_LEFT | draw::DT_BOTTOM | draw::DT_SINGLELINE);
  if (LearningSampleMode != 0) {
    const int lineHeight = dc.GetTextExtent("Evaluation").cy;
    // The rectangle's bottom is raised by one text height, so "Evaluation" lands on the line just
    // above the left version text.
    ui::Rect evaluation{client.left, client.top, client.right, client.bottom - lineHeight};
    dc.DrawText("Evaluation", &evaluation, draw::DT_LEFT | draw::DT_BOTTOM | draw::DT_SINGLELINE);
  }
  dc.RestoreDC(saved);
}

void LyrTitleView::CloseAbout() {
  // When the view's parent is not a LyrAbout, the cast gives null and input is ignored.
  if (auto* about = dynamic_cast<LyrAbout*>(GetParent()); about != nullptr && about->IsKeptOpen() != 0)
    about->DestroyWindow();
}

// The view has the focus, so it sees mouse releases and key releases and forwards each one to the
// frame's close check.
void LyrTitleView::OnLButtonUp(std::uint32_t, ui::Point) { CloseAbout(); }
void LyrTitleView::OnRButtonUp(std::uint32_t, ui::Point) { CloseAbout(); }
void LyrTitleView::OnKeyUp(std::uint32_t, std::uint32_t, std::uint32_t) { CloseAbout(); }

LyrAbout::LyrAbout() = default;
LyrAbout::~LyrAbout() = default;

// 0 lets creation go on and -1 fails it; which one follows from whether the view pane could be
// created.
int LyrAbout::OnCreate() { return OnCreateClient() ? 0 : -1; }

bool LyrAbout::OnCreateClient() {
  // The view is owned by the frame; on failure it is reset, so OnSize finds no view to move.
  view_ = std::make_unique<LyrTitleView>();
  ui::CreateContext context;
  const ui::Rect client = GetClientRect();
  if (!view_->CreateView(this, kTitlePane, context, client)) {
    view_.reset();
    return false;
  }
  view_->ShowWindow(ui::SW_SHOW);
  // The view is shown, initialised and then given the focus, so key input reaches its handlers.
  view_->OnInitialUpdate();
  view_->SetFocus();
  return true;
}

void LyrAbout::OnSize(std::uint32_t, int cx, int cy) {
  // Size messages can arrive before the view exists or after its creation failed, so the view is
  // moved only when it is a live window.
  if (view_ && view_->IsWindow()) view_->MoveWindow(ui::Rect{0, 0, cx, cy});
}

void LyrAbout::CloseIfKeptOpen() {
  if (keptOpen_ != 0) DestroyWindow();
}

void LyrAbout::OnLButtonUp(std::uint32_t, ui::Point) { CloseIfKeptOpen(); }
// The frame closes on presses as well as releases; the view reacts only to releases.
void LyrAbout::OnLButtonDown(std::uint32_t, ui::Point) { CloseIfKeptOpen(); }
void LyrAbout::OnRButtonUp(std::uint32_t, ui::Point) { CloseIfKeptOpen(); }
void LyrAbout::OnKeyUp(std::uint32_t, std::uint32_t, std::uint32_t) { CloseIfKeptOpen(); }
void LyrAbout::OnKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) { CloseIfKeptOpen(); }

LyrAbout* OpenAboutWindow() {
  LyrAbout* about = AboutHolder();
  // A destroyed window leaves its object in the holder; that case counts as no open window.
  return about != nullptr && about->IsWindow() ? about : nullptr;
}

bool ShowAboutWindow() {
  // Returns false without doing anything while a window is already open.
  if (OpenAboutWindow() != nullptr) return false;
  LyrAbout*& about = AboutHolder();
  // Frees the previous object, whose window is already gone; on the first call it deletes null,
  // which does nothing.
  delete about;
  about = new LyrAbout();
  about->SetKeptOpen(1);
  const draw::ScreenMetrics screen = draw::GetScreenMetrics();
  // Centres the window; for example, a 320-pixel-wide window on a 1920-pixel screen starts at x =
  // 800.
  const int left = (screen.widthPx - kAboutWidth) / 2;
  const int top = (screen.heightPx - kAboutHeight) / 2;
  if (!about->Create(nullptr, 0, ui::Rect{left, top, left + kAboutWidth, top + kAboutHeight})) {
    delete about;
    // The holder is cleared on failure, so later calls see no window and no object to delete.
    about = nullptr;
    return false;
  }
  about->SetWindowText(res::LoadString(kIdsAboutTitle));
  about->ShowWindow(ui::SW_SHOW);
  return true;
}

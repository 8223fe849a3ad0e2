// Dc over QPainter: the screen's metrics, making a device context for a bitmap, a widget or a
// printer, its drawing objects, modes and coordinates, device capabilities and documents. Lines
// and shapes, text, clipping and blits have files of their own.
#include "platform/draw/dc.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/draw/dc_impl.h"

namespace draw {

namespace {

// Holds the screen metrics set by OverrideScreenMetrics; when it is set, GetScreenMetrics returns
// it without asking the toolkit.
std::optional<ScreenMetrics>& ScreenOverride() {
  static std::optional<ScreenMetrics> value;
  return value;
}

// The one process-wide draw watcher, created on first use.
DrawWatcher& Watcher() {
  static DrawWatcher watcher;
  return watcher;
}

}  // namespace

// Installs a watcher and returns the one it replaces, so that a caller can put the old one back.
DrawWatcher WatchDrawing(DrawWatcher watcher) { return std::exchange(Watcher(), std::move(watcher)); }

// Null when the installed watcher is empty, so drawing code can skip reporting with one check.
const DrawWatcher* ActiveDrawWatcher() { return Watcher() ? &Watcher() : nullptr; }

// Takes the bounding box of the points, grows it by half the pen width on each side, makes right
// and bottom exclusive and shifts it by the origin. Example: points (0,0) and (10,5) with pen
// width 3 and origin (2,2) give half 1 and the box (1,1)-(14,9).
Rect LineBox(const Point* points, std::size_t count, int penWidth, Point origin) {
  if (count == 0) return Rect{};
  Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (std::size_t i = 1; i < count; ++i) {
    box.left = std::min(box.left, points[i].x);
    box.top = std::min(box.top, points[i].y);
    box.right = std::max(box.right, points[i].x);
    box.bottom = std::max(box.bottom, points[i].y);
  }
  // Widths below 1 count as 1, which gives half 0, and the division rounds down, so width 4 gives
  // 2 and width 3 gives 1.
  const int half = std::max(1, penWidth) / 2;
  return Rect{box.left - half + origin.x, box.top - half + origin.y, box.right + half + 1 + origin.x,
              box.bottom + half + 1 + origin.y};
}

// Codes not listed, including copy pen, R2_BLACK, R2_WHITE and R2_NOP, draw source-over; MakePen
// and MakeBrush give those three their effect through the colour or an empty pen.
QPainter::CompositionMode ModeOfRop2(int rop) {
  switch (rop) {
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// HS_HORIZONTAL and any unknown style both fall to the horizontal pattern.
Qt::BrushStyle QtHatch(int hatch) {
  switch (hatch) {
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    case HS_DIAGCROSS: return Qt::DiagCrossPattern;
    default: return Qt::HorPattern;
  }
}

// Rect is exclusive at right and bottom, so (2,3,12,8) becomes a 10x5 QRect at (2,3).
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Works at four bytes per pixel, so both images must be 32-bit, and the caller must keep both
// rectangles inside their images because memcpy checks no bounds.
void CopyPixelRows(QImage& to, const QRect& area, const QImage& from, const QPoint& fromTopLeft) {
  const auto rowBytes = static_cast<std::size_t>(area.width()) * 4;
  for (int row = 0; row < area.height(); ++row)
    std::memcpy(to.scanLine(area.top() + row) + static_cast<std::ptrdiff_t>(area.left()) * 4,
                from.constScanLine(fromTopLeft.y() + row) + static_cast<std::ptrdiff_t>(fromTopLeft.x()) * 4,
                rowBytes);
}

// An override wins. Otherwise the metrics start from a 1920x1080, 96-dpi default and take each
// value from the primary screen only where the screen reports a positive one.
ScreenMetrics GetScreenMetrics() {
  if (ScreenOverride()) return *ScreenOverride();
  EnsureQtApp();
  ScreenMetrics m{1920, 1080, 508, 286, 96, 96};
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize px = s->size();
    const QSizeF mm = s->physicalSize();
    if (px.width() > 0 && px.height() > 0) {
      m.widthPx = px.width();
      m.heightPx = px.height();
    }
    if (mm.width() > 0 && mm.height() > 0) {
      m.widthMm = static_cast<int>(std::lround(mm.width()));
      m.heightMm = static_cast<int>(std::lround(mm.height()));
    } else {
      // Without a physical size, millimetres are worked out at 96 pixels per inch, so 1920 pixels
      // give 508 mm.
      m.widthMm = static_cast<int>(std::lround(m.widthPx * 25.4 / 96.0));
      m.heightMm = static_cast<int>(std::lround(m.heightPx * 25.4 / 96.0));
    }
    // The result is at least 1 dot per inch, even when the screen reports zero.
    m.dpiX = std::max(1, static_cast<int>(std::lround(s->logicalDotsPerInchX())));
    m.dpiY = std::max(1, static_cast<int>(std::lround(s->logicalDotsPerInchY())));
  }
  return m;
}

bool IsScreenMetricsOverridden() { return ScreenOverride().has_value(); }

// Null clears the override, so the toolkit's screen is used again.
void OverrideScreenMetrics(const ScreenMetrics* metrics) {
  if (metrics != nullptr) {
    ScreenOverride() = *metrics;
  } else {
    ScreenOverride().reset();
  }
}

DeviceInfo ScreenDeviceInfo() {
  const ScreenMetrics m = GetScreenMetrics();
  DeviceInfo d;
  d.kind = DcKind::Window;
  d.dpiX = m.dpiX;
  d.dpiY = m.dpiY;
  d.widthPx = m.widthPx;
  d.heightPx = m.heightPx;
  d.widthMm = m.widthMm;
  d.heightMm = m.heightMm;
  // A screen context always reports 32 bits per pixel, whatever the screen's depth.
  d.bitsPixel = 32;
  return d;
}

// ---- construction ----

Dc::Dc(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A memory context takes the screen's description and draws into the given image from the start.
Dc::Dc(Image& target) : impl_(std::make_unique<Impl>()) {
  impl_->dev = ScreenDeviceInfo();
  impl_->dev.kind = DcKind::Memory;
  impl_->Bind(&target);
}

std::unique_ptr<Dc> Dc::CreateCompatibleDC(const Dc* like) {
  auto impl = std::make_unique<Impl>();
  // The new context has no bitmap until SelectBitmap. It copies the description of `like`, or of
  // the screen when `like` is null, and is always a memory context.
  impl->dev = like != nullptr ? like->impl_->dev : ScreenDeviceInfo();
  impl->dev.kind = DcKind::Memory;
  return std::unique_ptr<Dc>(new Dc(std::move(impl)));
}

Dc::~Dc() {
  if (!impl_) return;
  // Unbinding writes a palette image's drawing back before the release handler runs.
  impl_->Unbind();
  if (impl_->onRelease) impl_->onRelease();
}

std::unique_ptr<Dc> MakeDcForPainter(QPainter* painter, const DeviceInfo& device) {
  auto impl = std::make_unique<Dc::Impl>();
  impl->dev = device;
  // An inactive painter is not kept, and the drawing calls that need a painter then return false.
  if (painter != nullptr && painter->isActive()) impl->painter = painter;
  auto dc = std::unique_ptr<Dc>(new Dc(std::move(impl)));
  // Pushes the starting state (no antialiasing, the origin transform, the clip) into the painter
  // at once.
  dc->impl()->ApplyAll();
  return dc;
}

std::unique_ptr<Dc> MakeDcForPainter(QPainter* painter, DcKind kind) {
  DeviceInfo d = ScreenDeviceInfo();
  // Window contexts keep the screen's description. Other kinds take the metrics of the painter's
  // device, and their physical page is the device's size in pixels.
  if (kind != DcKind::Window && painter != nullptr && painter->device() != nullptr) {
    QPaintDevice* pd = painter->device();
    d.dpiX = pd->logicalDpiX();
    d.dpiY = pd->logicalDpiY();
    d.widthPx = pd->width();
    d.heightPx = pd->height();
    d.widthMm = pd->widthMM();
    d.heightMm = pd->heightMM();
    d.physicalWidth = d.widthPx;
    d.physicalHeight = d.heightPx;
  }
  d.kind = kind;
  return MakeDcForPainter(painter, d);
}

void ReleaseImageFromDc(Image::Impl* image) {
  // Lets an image's context go without writing anything back.
  if (image != nullptr && image->boundDc != nullptr) image->boundDc->Detach();
}

void SetDeviceInfo(Dc& dc, const DeviceInfo& device) {
  dc.impl()->dev = device;
  // Reapplies the state, so that a changed surface scale reaches the painter's transform.
  dc.impl()->ApplyAll();
}

// StartPage calls this for each page after the first.
void SetNewPageHandler(Dc& dc, std::function<bool()> newPage) { dc.impl()->newPage = std::move(newPage); }
void SetReleaseHandler(Dc& dc, std::function<void()> onRelease) { dc.impl()->onRelease = std::move(onRelease); }
int StartedPages(const Dc& dc) { return dc.impl()->pagesStarted; }

DcKind Dc::Kind() const { return impl_->dev.kind; }
bool Dc::IsPrinting() const { return impl_->dev.kind == DcKind::Printer || impl_->dev.kind == DcKind::Preview; }
Image* Dc::GetSelectedBitmap() const { return impl_->image; }

// Unbinding the old image first writes back a palette image's drawing. Null leaves the context
// without a bitmap.
Image* Dc::SelectBitmap(Image* image) {
  Image* previous = impl_->image;
  impl_->Unbind();
  impl_->Bind(image);
  return previous;
}

// ---- objects and modes ----

Pen Dc::SelectPen(const Pen& pen) { return std::exchange(impl_->st.pen, pen); }
Brush Dc::SelectBrush(const Brush& brush) { return std::exchange(impl_->st.brush, brush); }
Font Dc::SelectFont(const Font& font) { return std::exchange(impl_->st.font, font); }
const Pen& Dc::GetCurrentPen() const { return impl_->st.pen; }
const Brush& Dc::GetCurrentBrush() const { return impl_->st.brush; }
const Font& Dc::GetCurrentFont() const { return impl_->st.font; }

std::vector<ColorRef> Dc::SelectPalette(std::span<const ColorRef> palette) {
  // The palette is copied; palette-index colours look up their entry in it when drawn.
  return std::exchange(impl_->st.palette, std::vector<ColorRef>(palette.begin(), palette.end()));
}
// Only reports how many entries the palette has.
int Dc::RealizePalette() const { return static_cast<int>(impl_->st.palette.size()); }

ColorRef Dc::SetTextColor(ColorRef c) { return std::exchange(impl_->st.textColor, c); }
ColorRef Dc::GetTextColor() const { return impl_->st.textColor; }
ColorRef Dc::SetBkColor(ColorRef c) { return std::exchange(impl_->st.bkColor, c); }
ColorRef Dc::GetBkColor() const { return impl_->st.bkColor; }
int Dc::SetBkMode(int mode) {
  // Any other mode is refused with 0, and the mode is kept.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(impl_->st.bkMode, mode);
}
int Dc::GetBkMode() const { return impl_->st.bkMode; }
unsigned Dc::SetTextAlign(unsigned align) { return std::exchange(impl_->st.textAlign, align); }
unsigned Dc::GetTextAlign() const { return impl_->st.textAlign; }
int Dc::SetROP2(int rop) {
  // Codes outside R2_BLACK..R2_WHITE return 0 and change nothing.
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return std::exchange(impl_->st.rop2, rop);
}
int Dc::GetROP2() const { return impl_->st.rop2; }
int Dc::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = std::exchange(impl_->st.stretchMode, mode);
  // Without a painter the mode is only stored, and ApplyAll passes it on later. Only HALFTONE
  // smooths scaled images.
  if (impl_->painter != nullptr)
    impl_->painter->setRenderHint(QPainter::SmoothPixmapTransform, mode == HALFTONE);
  return old;
}
int Dc::GetStretchBltMode() const { return impl_->st.stretchMode; }

// Pushes a copy of the whole state and returns the new depth, which is 1 for the first save.
int Dc::SaveDC() {
  impl_->saved.push_back(impl_->st);
  return static_cast<int>(impl_->saved.size());
}

// A positive level names a save by its depth, and a negative one counts back from the top. With
// three saves, -1 restores level 3 and -3 restores level 1; restoring level 2 drops saves 2 and 3.
// Zero, a level beyond the depth, or an empty stack return false.
bool Dc::RestoreDC(int saved) {
  auto& stack = impl_->saved;
  if (stack.empty()) return false;
  std::size_t level;
  if (saved < 0) {
    // The value is negated as a long long, so that INT_MIN does not overflow.
    if (static_cast<std::size_t>(-static_cast<long long>(saved)) > stack.size()) return false;
    level = stack.size() + 1 - static_cast<std::size_t>(-static_cast<long long>(saved));
  } else {
    if (saved == 0 || static_cast<std::size_t>(saved) > stack.size()) return false;
    level = static_cast<std::size_t>(saved);
  }
  impl_->st = stack[level - 1];
  stack.resize(level - 1);
  // The restored origin and clip reach the painter only through this reapply.
  impl_->ApplyAll();
  return true;
}

// ---- coordinates ----

Point Dc::SetViewportOrg(Point origin) {
  const Point old = std::exchange(impl_->st.origin, origin);
  // Both the transform and the clip, which is kept in device pixels, depend on the origin, so both
  // are pushed again.
  impl_->ApplyAll();
  return old;
}
Point Dc::OffsetViewportOrg(int dx, int dy) {
  const Point o = impl_->st.origin;
  return SetViewportOrg(Point{o.x + dx, o.y + dy});
}
Point Dc::GetViewportOrg() const { return impl_->st.origin; }
// Adds only the viewport origin; surfaceScale is not applied here.
void Dc::LPtoDP(Point* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i].x += impl_->st.origin.x;
    points[i].y += impl_->st.origin.y;
  }
}
void Dc::DPtoLP(Point* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i].x -= impl_->st.origin.x;
    points[i].y -= impl_->st.origin.y;
  }
}

// ---- device ----

int Dc::GetDeviceCaps(int index) const {
  const DeviceInfo& d = impl_->dev;
  switch (index) {
    // Preview contexts report themselves as a display.
    case TECHNOLOGY: return d.kind == DcKind::Printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE: return d.widthMm;
    case VERTSIZE: return d.heightMm;
    case HORZRES: return d.widthPx;
    case VERTRES: return d.heightPx;
    case BITSPIXEL: return d.bitsPixel;
    case PLANES: return 1;
    // Depths above 8 bits report -1, and 8 bits reports 256.
    case NUMCOLORS: return d.bitsPixel > 8 ? -1 : 1 << d.bitsPixel;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0080 | 0x0800 | 0x2000;
    case LOGPIXELSX: return d.dpiX;
    case LOGPIXELSY: return d.dpiY;
    case SIZEPALETTE: return 0;
    case PHYSICALWIDTH: return d.physicalWidth;
    case PHYSICALHEIGHT: return d.physicalHeight;
    case PHYSICALOFFSETX: return d.physicalOffsetX;
    case PHYSICALOFFSETY: return d.physicalOffsetY;
    // Any index not listed reports 0.
    default: return 0;
  }
}

// ---- documents ----

int Dc::StartDoc(std::string_view) {
  // Resets the page count, so the first StartPage of each document does not call the new-page
  // handler.
  impl_->pagesStarted = 0;
  return 1;
}

int Dc::StartPage() {
  // Each page after the first asks the handler for a new page. If the handler fails, StartPage
  // returns 0 and the page is not counted; if it succeeds, the state is applied to the painter
  // again.
  if (impl_->pagesStarted > 0 && impl_->newPage) {
    if (!impl_->newPage()) return 0;
    impl_->ApplyAll();
  }
  ++impl_->pagesStarted;
  return 1;
}

// Ending pages and documents does nothing here and always reports success.
int Dc::EndPage() { return 1; }
int Dc::EndDoc() { return 1; }
int Dc::AbortDoc() { return 1; }

}  // namespace draw

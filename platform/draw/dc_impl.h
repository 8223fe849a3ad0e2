#pragma once
// Internal to the device context: its state and its binding to a painter and a bitmap, shared by
// the files that draw through it (dc.cpp, dc_shapes.cpp, dc_text.cpp, dc_clip_blit.cpp).
#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/draw/dc.h"
#include "platform/draw/dc_qt.h"
#include "platform/draw/draw_watch.h"
#include "platform/draw/line_raster.h"

namespace draw {

struct DcState {
  Pen pen;
  Brush brush = Brush::Solid(Rgb(255, 255, 255));
  Font font;
  ColorRef textColor = 0;
  ColorRef bkColor = Rgb(255, 255, 255);
  int bkMode = OPAQUE;
  unsigned textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  Point pos;
  Point origin;
  bool hasClip = false;
  QRegion clip;  // device pixels
  std::vector<ColorRef> palette;
};

// The painter's composition mode of a line raster operation (R2_*).
QPainter::CompositionMode ModeOfRop2(int rop);
// The toolkit's pattern of a hatch style (HS_*).
Qt::BrushStyle QtHatch(int hatch);
QRect ToQRect(const Rect& r);
// Copies the pixel rows of `area` of a 32-bit image from the same-sized rectangle of another
// one that starts at `fromTopLeft`.
void CopyPixelRows(QImage& to, const QRect& area, const QImage& from, const QPoint& fromTopLeft);

// The watcher of what is drawn, null when none is installed.
const DrawWatcher* ActiveDrawWatcher();
// The box of device pixels a line through the points covers with a pen of the width, on a
// context whose viewport origin is `origin`.
Rect LineBox(const Point* points, std::size_t count, int penWidth, Point origin);

struct Dc::Impl {
  DeviceInfo dev;
  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownPainter;
  Image* image = nullptr;  // the bitmap of a memory context
  Image::Impl* bound = nullptr;  // its data, which the painter draws into
  QImage work;             // 32-bit working copy while a palette image is selected
  QImage workBefore;       // the working copy as selected, to find the pixels drawn
  bool usesWork = false;
  DcState st;
  std::vector<DcState> saved;
  std::vector<QPoint> points;
  std::function<bool()> newPage;
  std::function<void()> onRelease;
  int pagesStarted = 0;

  // ---- binding a memory context to its bitmap ----
  // Stops drawing into the selected image without writing anything back.
  void Detach() {
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    if (bound != nullptr) bound->boundDc = nullptr;
    bound = nullptr;
    image = nullptr;
    work = QImage();
    workBefore = QImage();
    usesWork = false;
    painter = nullptr;
  }

  void Unbind() {
    if (ownPainter && ownPainter->isActive()) ownPainter->end();
    if (usesWork && bound != nullptr && !bound->image.isNull()) {
      // Back into the palette: each pixel drawn takes its nearest palette entry; pixels
      // not drawn keep their index (palettes may hold one colour twice).
      QImage& indexed = bound->image;
      const QList<QRgb> table = indexed.colorTable();
      for (int y = 0; y < work.height(); ++y) {
        const QRgb* now = reinterpret_cast<const QRgb*>(work.constScanLine(y));
        const QRgb* was = reinterpret_cast<const QRgb*>(workBefore.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < work.width(); ++x) {
          if (now[x] == was[x]) continue;
          int best = 0;
          long bestDist = -1;
          for (int i = 0; i < table.size(); ++i) {
            const long dr = qRed(table[i]) - qRed(now[x]);
            const long dg = qGreen(table[i]) - qGreen(now[x]);
            const long db = qBlue(table[i]) - qBlue(now[x]);
            const long d = dr * dr + dg * dg + db * db;
            if (bestDist < 0 || d < bestDist) {
              best = i;
              bestDist = d;
            }
          }
          out[x] = static_cast<uchar>(best);
        }
      }
    }
    Detach();
  }

  void Bind(Image* img) {
    image = img;
    if (img == nullptr || img->IsNull()) return;
    // One context draws into an image at a time: another one holding it lets it go.
    if (img->impl()->boundDc != nullptr && img->impl()->boundDc != this) img->impl()->boundDc->Detach();
    bound = img->impl();
    bound->boundDc = this;
    if (!ownPainter) ownPainter = std::make_unique<QPainter>();
    QImage* surface = &QtImage(*img);
    if (img->BitsPerPixel() <= 8) {
      work = surface->convertToFormat(QImage::Format_RGB32);
      workBefore = work.copy();
      usesWork = true;
      surface = &work;
    }
    if (ownPainter->begin(surface)) {
      painter = ownPainter.get();
      ApplyAll();
    }
  }

  // The image drawn on, when the surface is one in memory.
  QImage* SurfaceImage() const {
    if (painter == nullptr) return nullptr;
    if (usesWork) return const_cast<QImage*>(&work);
    QPaintDevice* d = painter->device();
    if (d != nullptr && d->devType() == QInternal::Image) return static_cast<QImage*>(d);
    return nullptr;
  }

  // A copy of a device rectangle of the surface (widgets are grabbed).
  QImage ReadSurface(const QRect& deviceRect) const {
    if (QImage* img = SurfaceImage()) return img->copy(deviceRect).convertToFormat(QImage::Format_RGB32);
    if (painter != nullptr && painter->device() != nullptr && painter->device()->devType() == QInternal::Pixmap) {
      const auto* pixmap = static_cast<const QPixmap*>(painter->device());
      return pixmap->copy(deviceRect).toImage().convertToFormat(QImage::Format_RGB32);
    }
    if (painter != nullptr && painter->device() != nullptr && painter->device()->devType() == QInternal::Widget) {
      auto* w = static_cast<QWidget*>(painter->device());
      return w->grab(deviceRect).toImage().convertToFormat(QImage::Format_RGB32);
    }
    return QImage();
  }

  QRect SurfaceRect() const {
    if (painter != nullptr && painter->device() != nullptr) {
      return QRect(0, 0, painter->device()->width(), painter->device()->height());
    }
    return QRect(0, 0, dev.widthPx, dev.heightPx);
  }

  // ---- pushing state to the painter ----
  void ApplyAll() {
    if (painter == nullptr) return;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, st.stretchMode == HALFTONE);
    painter->setTransform(Transform());
    ApplyClip();
  }

  // A colour of the context: palette-index colours name an entry of the selected palette
  // (black when there is no such entry); the flag byte of other colours is ignored.
  QColor Q(ColorRef c) const {
    if ((c >> 24) == 1) {
      const std::size_t index = c & 0xFFFF;
      return index < st.palette.size() ? ToQColor(st.palette[index]) : QColor(Qt::black);
    }
    return ToQColor(c & 0xFFFFFF);
  }

  // Logical units to surface pixels.
  QTransform Transform() const {
    QTransform t;
    if (dev.surfaceScale != 1.0) t.scale(dev.surfaceScale, dev.surfaceScale);
    t.translate(st.origin.x, st.origin.y);
    return t;
  }

  void ApplyClip() {
    if (painter == nullptr) return;
    if (st.hasClip) {
      // Kept in device units; the painter maps logical units through the transform.
      painter->setClipRegion(st.clip.translated(-st.origin.x, -st.origin.y));
    } else {
      painter->setClipping(false);
    }
  }

  QPen MakePen() const {
    const Pen& p = st.pen;
    if (p.style == PS_NULL || st.rop2 == R2_NOP) return QPen(Qt::NoPen);
    QColor color = Q(p.color);
    if (st.rop2 == R2_BLACK) color = Qt::black;
    if (st.rop2 == R2_WHITE) color = Qt::white;
    QPen pen(color);
    const int width = std::max(1, p.width);
    // Patterns in pixels (on, off, ...), as the program's dotted grids were designed with.
    QList<qreal> dashes;
    switch (p.style) {
      case PS_DASH: dashes = {18, 6}; break;
      case PS_DOT: dashes = {3, 3}; break;
      case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
      default: break;
    }
    // Patterned pens are always one pixel wide.
    if (width == 1 || !dashes.isEmpty()) {
      pen.setWidth(1);
      pen.setCosmetic(true);
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
    } else {
      pen.setWidth(width);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    }
    if (!dashes.isEmpty()) pen.setDashPattern(dashes);
    return pen;
  }

  QBrush MakeBrush(const Brush& b) const {
    if (b.style == BS_NULL || st.rop2 == R2_NOP) return QBrush(Qt::NoBrush);
    QColor color = Q(b.color);
    if (st.rop2 == R2_BLACK) color = Qt::black;
    if (st.rop2 == R2_WHITE) color = Qt::white;
    if (b.style == BS_HATCHED) return QBrush(color, QtHatch(b.hatch));
    return QBrush(color);
  }

  void PrepareShape(bool withBrush) {
    painter->setCompositionMode(ModeOfRop2(st.rop2));
    painter->setPen(MakePen());
    painter->setBrush(withBrush ? MakeBrush(st.brush) : QBrush(Qt::NoBrush));
    painter->setBackgroundMode(st.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter->setBackground(QBrush(Q(st.bkColor)));
  }

  // Fills a logical rectangle with a brush in the given composition mode; hatch gaps
  // take the background colour when the background mode is opaque.
  void FillWith(const QRect& r, const Brush& b, QPainter::CompositionMode mode) {
    if (painter == nullptr || r.isEmpty() || b.style == BS_NULL) return;
    if (b.style != BS_HATCHED && mode == QPainter::CompositionMode_SourceOver && FastSolidFill(r, Q(b.color))) return;
    painter->setCompositionMode(mode);
    if (b.style == BS_HATCHED && st.bkMode == OPAQUE) painter->fillRect(r, Q(st.bkColor));
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->fillRect(r, b.style == BS_HATCHED ? QBrush(Q(b.color), QtHatch(b.hatch))
                                               : QBrush(Q(b.color)));
  }

  // Where solid fills go straight into the pixels of a 32-bit memory surface.
  struct FillTarget {
    std::uint32_t* pixels = nullptr;
    qsizetype stride = 0;
    QRect bounds;  // device pixels that may change
  };

  // Sets up the direct path of solid fills; false when the painter must fill (scaled or
  // complex-clipped surfaces, an origin out of the fast range).
  bool PrepareFastFill(FillTarget* t) const {
    if (dev.surfaceScale != 1.0) return false;
    QImage* img = SurfaceImage();
    if (img == nullptr || img->format() != QImage::Format_RGB32) return false;
    if (std::abs(st.origin.x) > kFastLineLimit || std::abs(st.origin.y) > kFastLineLimit) return false;
    QRect bounds = img->rect();
    if (st.hasClip) {
      if (st.clip.rectCount() > 1) return false;
      bounds &= st.clip.boundingRect();
    }
    t->bounds = bounds;
    t->pixels = reinterpret_cast<std::uint32_t*>(img->bits());
    t->stride = img->bytesPerLine() / 4;
    return true;
  }

  // Writes a rectangle (logical units) into the target; false when its coordinates are out
  // of the fast range.
  bool FastFill(const FillTarget& t, const QRect& r, const QColor& color) const {
    if (std::abs(r.left()) > kFastLineLimit || std::abs(r.top()) > kFastLineLimit ||
        std::abs(r.width()) > kFastLineLimit || std::abs(r.height()) > kFastLineLimit)
      return false;
    const QRect area = r.translated(st.origin.x, st.origin.y) & t.bounds;
    if (area.isEmpty()) return true;
    const std::uint32_t value = 0xFF000000u | (color.rgb() & 0xFFFFFFu);
    std::uint32_t* row = t.pixels + area.top() * t.stride + area.left();
    const int width = area.width();
    if (width == 1) {
      for (int y = area.top(); y <= area.bottom(); ++y, row += t.stride) *row = value;
      return true;
    }
    for (int y = area.top(); y <= area.bottom(); ++y, row += t.stride) std::fill_n(row, width, value);
    return true;
  }

  // The direct path of solid fills on a 32-bit memory surface: the rectangle (logical
  // units) is written straight into the pixels; false when the painter must fill (scaled or
  // complex-clipped surfaces, coordinates out of the fast range).
  bool FastSolidFill(const QRect& r, const QColor& color) const {
    FillTarget t;
    return PrepareFastFill(&t) && FastFill(t, r, color);
  }

  // Sets up the direct path for thin solid lines on a 32-bit memory surface; false when
  // the general path must draw (wide or patterned pens, other raster operations, scaled
  // or complex-clipped surfaces, coordinates out of the fast range).
  bool PrepareFastLine(LineTarget* t, const Point* pts, int count) const {
    return PointsInFastRange(pts, count) && PrepareFastLineTarget(t);
  }

  // |x| or |y| of no point above the fast path's limit.
  static bool PointsInFastRange(const Point* pts, int count) {
    // Without branches, so that the check vectorises.
    constexpr unsigned kSpan = 2u * kFastLineLimit;
    unsigned far = 0;
    for (int i = 0; i < count; ++i) {
      far |= static_cast<unsigned>(static_cast<unsigned>(pts[i].x) + kFastLineLimit > kSpan);
      far |= static_cast<unsigned>(static_cast<unsigned>(pts[i].y) + kFastLineLimit > kSpan);
    }
    return far == 0;
  }

  // The direct path's target for the current pen, whatever the points.
  bool PrepareFastLineTarget(LineTarget* t) const {
    const Pen& pen = st.pen;
    if (pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) return false;
    if (pen.width > 1 || dev.surfaceScale != 1.0) return false;
    QImage* img = SurfaceImage();
    if (img == nullptr || img->format() != QImage::Format_RGB32) return false;
    QRect bounds = img->rect();
    if (st.hasClip) {
      if (st.clip.rectCount() > 1) return false;
      bounds &= st.clip.boundingRect();
    }
    if (std::abs(st.origin.x) > kFastLineLimit || std::abs(st.origin.y) > kFastLineLimit) return false;
    const std::uint32_t rgb = ((pen.color >> 24) == 1 ? Q(pen.color).rgb() : ToQRgb(pen.color)) & 0xFFFFFFu;
    switch (st.rop2) {
      case R2_COPYPEN: t->op = LineOp::Copy; t->value = 0xFF000000u | rgb; break;
      case R2_BLACK: t->op = LineOp::Copy; t->value = 0xFF000000u; break;
      case R2_WHITE: t->op = LineOp::Copy; t->value = 0xFFFFFFFFu; break;
      case R2_XORPEN: t->op = LineOp::Xor; t->value = rgb; break;
      case R2_NOTXORPEN: t->op = LineOp::Xor; t->value = ~rgb & 0xFFFFFFu; break;
      case R2_NOT: t->op = LineOp::Not; t->value = 0xFFFFFFu; break;
      default: return false;
    }
    t->pixels = reinterpret_cast<std::uint32_t*>(img->bits());
    t->stridePixels = static_cast<int>(img->bytesPerLine() / 4);
    t->clip = bounds.isEmpty() ? Rect{} : Rect{bounds.left(), bounds.top(), bounds.left() + bounds.width(),
                                               bounds.top() + bounds.height()};
    return true;
  }

  // A straight copy of a rectangle of another memory surface (logical units of each) into
  // this one, row by row; false when the painter must draw it (scaled or complex-clipped
  // surfaces, a source rectangle not wholly on its surface, one surface for both).
  bool FastCopy(int x, int y, int width, int height, const Impl& src, int srcX, int srcY) const {
    if (dev.surfaceScale != 1.0 || width <= 0 || height <= 0) return false;
    QImage* to = SurfaceImage();
    const QImage* from = src.SurfaceImage();
    if (to == nullptr || from == nullptr || to == from) return false;
    if (to->format() != QImage::Format_RGB32 || from->format() != QImage::Format_RGB32) return false;
    const QRect source = QRect(srcX, srcY, width, height).translated(src.st.origin.x, src.st.origin.y);
    if (!from->rect().contains(source)) return false;
    if (std::abs(st.origin.x) > kFastLineLimit || std::abs(st.origin.y) > kFastLineLimit ||
        std::abs(x) > kFastLineLimit || std::abs(y) > kFastLineLimit)
      return false;
    QRect bounds = to->rect();
    if (st.hasClip) {
      if (st.clip.rectCount() > 1) return false;
      bounds &= st.clip.boundingRect();
    }
    const QRect target(x + st.origin.x, y + st.origin.y, width, height);
    const QRect area = target & bounds;
    if (area.isEmpty()) return true;
    CopyPixelRows(*to, area, *from, area.topLeft() + (source.topLeft() - target.topLeft()));
    return true;
  }

  const QPoint* ToQPoints(const Point* pts, int count) {
    points.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) points[static_cast<std::size_t>(i)] = QPoint(pts[i].x, pts[i].y);
    return points.data();
  }
};

}  // namespace draw

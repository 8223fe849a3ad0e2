// Dc over QPainter: lines and shapes with the program's pixel rules, fills and single pixels.
#include "platform/draw/dc_impl.h"

namespace draw {

namespace {

// Tells the watcher of what is drawn of a line through the points in the context's pen.
void TellLine(Dc& dc, const Point* points, std::size_t count) {
  // With no active watcher nothing is measured or reported, so line drawing costs nothing extra.
  const DrawWatcher* watcher = ActiveDrawWatcher();
  if (watcher == nullptr) return;
  // The reported box comes from the points, the current pen width and the context's origin, so it
  // is read from the state at the moment of drawing.
  const DcState& st = dc.impl()->st;
  (*watcher)(dc, DrawnItem{DrawnItem::Kind::Line, LineBox(points, count, st.pen.width, st.origin), {}, st.pen.color});
}

}  // namespace

// ---- lines and shapes ----

Point Dc::MoveTo(int x, int y) { return std::exchange(impl_->st.pos, Point{x, y}); }
Point Dc::GetCurrentPosition() const { return impl_->st.pos; }

bool Dc::LineTo(int x, int y) {
  // The current position moves to the end point before any check, so it advances even when there
  // is no painter (false) or the segment is a single point.
  const Point from = std::exchange(impl_->st.pos, Point{x, y});
  if (impl_->painter == nullptr) return false;
  // A zero-length segment draws nothing and is not reported, yet counts as success.
  if (from.x == x && from.y == y) return true;
  const Point segment[2] = {from, {x, y}};
  LineTarget fast;
  // PrepareFastLine decides from the pen state and the points whether RasterPolyline can draw
  // directly, passing the origin for it to offset by; otherwise QPainter draws with
  // PrepareShape(false), the form every line path here uses, while closed shapes pass true.
  if (impl_->PrepareFastLine(&fast, segment, 2)) {
    RasterPolyline(fast, segment, 2, impl_->st.origin.x, impl_->st.origin.y);
  } else {
    impl_->PrepareShape(false);
    impl_->painter->drawLine(QPoint(from.x, from.y), QPoint(x, y));
  }
  // The watcher hears of the segment whichever path drew it.
  TellLine(*this, segment, 2);
  return true;
}

bool Dc::Polyline(const Point* points, int count) {
  // Fewer than two points fails before the painter is checked; unlike LineTo, the current position
  // is never read or moved.
  if (points == nullptr || count < 2) return false;
  if (impl_->painter == nullptr) return false;
  LineTarget fast;
  if (impl_->PrepareFastLine(&fast, points, count)) {
    RasterPolyline(fast, points, count, impl_->st.origin.x, impl_->st.origin.y);
  } else {
    impl_->PrepareShape(false);
    impl_->painter->drawPolyline(impl_->ToQPoints(points, count), count);
  }
  TellLine(*this, points, static_cast<std::size_t>(count));
  return true;
}

bool Dc::Polygon(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  if (impl_->painter == nullptr) return false;
  impl_->PrepareShape(true);
  // Only QPainter draws polygons, with odd-even fill, so overlapping parts alternate between
  // filled and unfilled; no watcher report is made.
  impl_->painter->drawPolygon(impl_->ToQPoints(points, count), count, Qt::OddEvenFill);
  return true;
}

bool Dc::Rectangle(int left, int top, int right, int bottom) {
  Rect r = Rect{left, top, right, bottom}.Normalized();
  if (impl_->painter == nullptr) return false;
  QPainter* p = impl_->painter;
  const bool hasPen = impl_->st.pen.style != PS_NULL;
  // With no interior, e.g. (0,0,10,1) is a 10x1 strip filled whole in the pen colour, under the
  // ROP2 mode, when the pen is at most one pixel wide; an empty rect, or one with no pen, draws
  // nothing and still succeeds.
  if (r.Width() < 2 || r.Height() < 2) {
    if (!hasPen || r.IsEmpty()) return true;
    // One pixel thin: the outline is the whole rectangle.
    const QPen pen = impl_->MakePen();
    if (pen.style() != Qt::NoPen && impl_->st.pen.width <= 1) {
      p->setCompositionMode(ModeOfRop2(impl_->st.rop2));
      p->fillRect(ToQRect(r), pen.color());
      return true;
    }
  }
  // Interior first (inside the outline), so that no pixel is drawn twice.
  const QRect inner = hasPen ? QRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2)
                             : QRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
  // For (0,0,10,8) the inner box is 8x6 at (1,1) with a pen and 9x7 at (0,0) without; a null brush
  // or an empty inner box skips the fill.
  if (impl_->st.brush.style != BS_NULL && inner.width() > 0 && inner.height() > 0) {
    const QBrush brush = impl_->MakeBrush(impl_->st.brush);
    const QPainter::CompositionMode mode = ModeOfRop2(impl_->st.rop2);
    if (brush.style() != Qt::NoBrush) {
      p->setCompositionMode(mode);
      // An opaque hatch lays the background colour first so the hatch's gaps show it.
      if (impl_->st.brush.style == BS_HATCHED && impl_->st.bkMode == OPAQUE)
        p->fillRect(inner, impl_->Q(impl_->st.bkColor));
      p->fillRect(inner, brush);
    }
  }
  if (hasPen) {
    impl_->PrepareShape(false);
    const int w = std::max(1, impl_->st.pen.width);
    // A wide PS_INSIDEFRAME pen is pulled in by half its width, e.g. width 5 shrinks each side by
    // 2, so the stroke stays within the given bounds.
    if (w > 1 && impl_->st.pen.style == PS_INSIDEFRAME) r.Inflate(-(w / 2), -(w / 2));
    // QPainter's outline of an integer QRect spans one pixel more than its width, so subtracting
    // one keeps it inside the exclusive right and bottom.
    p->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  }
  return true;
}

bool Dc::Ellipse(int left, int top, int right, int bottom) {
  const Rect r = Rect{left, top, right, bottom}.Normalized();
  if (impl_->painter == nullptr) return false;
  if (r.Width() < 2 || r.Height() < 2) return true;
  impl_->PrepareShape(true);
  // Shifting by half a pixel and shrinking by one lays the path through the centres of the rect's
  // first and last pixel columns and rows.
  impl_->painter->drawEllipse(QRectF(r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1));
  return true;
}

void Dc::FillRect(const Rect& r, const Brush& brush) {
  impl_->FillWith(ToQRect(r.Normalized()), brush, QPainter::CompositionMode_SourceOver);
  // Unlike the fill, the watcher is told only when a painter exists, with the normalized rect
  // shifted by the origin.
  if (const DrawWatcher* watcher = ActiveDrawWatcher(); watcher != nullptr && impl_->painter != nullptr) {
    const Rect n = r.Normalized();
    const Point o = impl_->st.origin;
    (*watcher)(*this, DrawnItem{DrawnItem::Kind::Fill, Rect{n.left + o.x, n.top + o.y, n.right + o.x, n.bottom + o.y},
                                {}, brush.color});
  }
}

void Dc::FillSolidRect(const Rect& r, ColorRef color) { FillRect(r, Brush::Solid(color)); }

void Dc::FillSolidRects(std::span<const SolidFill> fills) {
  if (impl_->painter == nullptr || fills.empty()) return;
  Impl::FillTarget target;
  // Without a fast target every fill goes through FillSolidRect, which makes its own watcher
  // report.
  if (!impl_->PrepareFastFill(&target)) {
    for (const SolidFill& f : fills) FillSolidRect(f.rect, f.colour);
    return;
  }
  // Runs of one colour convert it once.
  ColorRef last = fills.front().colour;
  QColor colour = impl_->Q(last);
  for (const SolidFill& f : fills) {
    const QRect q = ToQRect(f.rect.Normalized());
    // Empty rectangles are skipped before the colour check, so they cause neither a conversion nor
    // a report.
    if (q.isEmpty()) continue;
    // Q runs only when the colour changes, so colours A,A,B,A convert three times.
    if (f.colour != last) {
      last = f.colour;
      colour = impl_->Q(last);
    }
    // A refused rectangle falls back to FillSolidRect; the report here adds one because QRect's
    // right() and bottom() are inclusive.
    if (!impl_->FastFill(target, q, colour)) {
      FillSolidRect(f.rect, f.colour);
    } else if (const DrawWatcher* watcher = ActiveDrawWatcher()) {
      const Point o = impl_->st.origin;
      (*watcher)(*this, DrawnItem{DrawnItem::Kind::Fill,
                                  Rect{q.left() + o.x, q.top() + o.y, q.right() + 1 + o.x, q.bottom() + 1 + o.y}, {},
                                  f.colour});
    }
  }
}

void Dc::LineSegments(std::span<const Point> ends) {
  // An odd trailing point is dropped: five points give two segments.
  const std::size_t count = ends.size() / 2 * 2;
  if (count == 0) return;
  impl_->st.pos = ends[count - 1];
  if (impl_->painter == nullptr) return;
  LineTarget fast;
  // The fast target is prepared once for the batch, yet each segment must pass PointsInFastRange;
  // the rest go through QPainter, whose pen is prepared at most once per call.
  const bool direct = impl_->PrepareFastLineTarget(&fast);
  bool shapePrepared = false;
  for (std::size_t i = 0; i < count; i += 2) {
    const Point segment[2] = {ends[i], ends[i + 1]};
    if (segment[0].x == segment[1].x && segment[0].y == segment[1].y) continue;
    if (direct && Impl::PointsInFastRange(segment, 2)) {
      RasterPolyline(fast, segment, 2, impl_->st.origin.x, impl_->st.origin.y);
      continue;
    }
    if (!shapePrepared) {
      impl_->PrepareShape(false);
      shapePrepared = true;
    }
    impl_->painter->drawLine(QPoint(segment[0].x, segment[0].y), QPoint(segment[1].x, segment[1].y));
  }
  // The watcher gets every used point, zero-length pairs included.
  TellLine(*this, ends.data(), count);
}

void Dc::FrameRect(const Rect& r0, const Brush& brush) {
  const Rect r = r0.Normalized();
  if (r.IsEmpty()) return;
  FillRect({r.left, r.top, r.right, r.top + 1}, brush);
  // The bottom row is drawn only when it differs from the top; the sides cover just the rows
  // between, and the right side only when it is a different column from the left.
  if (r.Height() > 1) FillRect({r.left, r.bottom - 1, r.right, r.bottom}, brush);
  if (r.Height() > 2) {
    FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
    if (r.Width() > 1) FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
  }
}

void Dc::InvertRect(const Rect& r) {
  if (impl_->painter == nullptr) return;
  const QRect q = ToQRect(r.Normalized());
  if (q.isEmpty()) return;
  impl_->painter->setCompositionMode(QPainter::RasterOp_NotDestination);
  impl_->painter->fillRect(q, Qt::white);
}

void Dc::DrawFocusRect(const Rect& r0) {
  if (impl_->painter == nullptr) return;
  const Rect r = r0.Normalized();
  if (r.IsEmpty()) return;
  // Every other pixel of the border, counted around the frame so that corners are
  // inverted once.
  QPainter* p = impl_->painter;
  p->setCompositionMode(QPainter::RasterOp_NotDestination);
  std::vector<QPoint> dots;
  auto dot = [&](int x, int y, int i) {
    if (i % 2 == 0) dots.emplace_back(x, y);
  };
  // For a 3x3 rect the counter walks clockwise over 8 border pixels, inverting (0,0), (2,0), (2,2)
  // and (0,2).
  int i = 0;
  for (int x = r.left; x < r.right; ++x) dot(x, r.top, i++);
  for (int y = r.top + 1; y < r.bottom; ++y) dot(r.right - 1, y, i++);
  // Without these guards a one-row or one-column rect would revisit pixels and invert them twice.
  if (r.Height() > 1)
    for (int x = r.right - 2; x >= r.left; --x) dot(x, r.bottom - 1, i++);
  if (r.Width() > 1)
    for (int y = r.bottom - 2; y > r.top; --y) dot(r.left, y, i++);
  for (const QPoint& d : dots) p->fillRect(QRect(d.x(), d.y(), 1, 1), Qt::white);
}

void Dc::Draw3dRect(const Rect& r0, ColorRef topLeft, ColorRef bottomRight) {
  const Rect r = r0.Normalized();
  const int x = r.left, y = r.top, cx = r.Width(), cy = r.Height();
  if (cx <= 0 || cy <= 0) return;
  // Top and left stop one short, so for a 4x3 rect at the origin the top-right and bottom-left
  // corners take bottomRight.
  FillSolidRect(RectFromSize(x, y, cx - 1, 1), topLeft);
  FillSolidRect(RectFromSize(x, y, 1, cy - 1), topLeft);
  FillSolidRect(RectFromSize(x + cx - 1, y, 1, cy), bottomRight);
  FillSolidRect(RectFromSize(x, y + cy - 1, cx, 1), bottomRight);
}

bool Dc::DrawEdge(const Rect& r0, unsigned edge, unsigned flags) {
  Rect r = r0.Normalized();
  auto sides = [&](ColorRef tl, ColorRef br) {
    // Top and left are filled full length, then bottom and right overwrite their shared corners in
    // the second colour.
    if (flags & BF_TOP) FillSolidRect({r.left, r.top, r.right, r.top + 1}, tl);
    if (flags & BF_LEFT) FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, tl);
    if (flags & BF_BOTTOM) FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (flags & BF_RIGHT) FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, br);
  };
  // Raised wins over sunken when both bits are set; the outer ring uses r, the inner ring the rect
  // one pixel in.
  if (edge & BDR_RAISEDOUTER) sides(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  else if (edge & BDR_SUNKENOUTER) sides(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  r.Inflate(-1, -1);
  // A 2x2 rect leaves nothing inside, so it gets the outer ring only.
  if (r.IsEmpty()) return true;
  if (edge & BDR_RAISEDINNER) sides(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  else if (edge & BDR_SUNKENINNER) sides(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  return true;
}

ColorRef Dc::SetPixel(int x, int y, ColorRef color) {
  if (impl_->painter == nullptr) return CLR_INVALID;
  const QColor c = impl_->Q(color);
  // Both paths return the converted colour actually set; CLR_INVALID comes only from a missing
  // painter.
  if (impl_->FastSolidFill(QRect(x, y, 1, 1), c)) return FromQRgb(c.rgb());
  impl_->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  impl_->painter->fillRect(QRect(x, y, 1, 1), c);
  return FromQRgb(c.rgb());
}

ColorRef Dc::GetPixel(int x, int y) const {
  const QImage* img = impl_->SurfaceImage();
  if (img == nullptr) return CLR_INVALID;
  // Reading goes straight to the surface image, so coordinates are shifted by the origin here and
  // the clip is tested in those shifted coordinates.
  const int dx = x + impl_->st.origin.x;
  const int dy = y + impl_->st.origin.y;
  if (!img->valid(dx, dy)) return CLR_INVALID;
  if (impl_->st.hasClip && !impl_->st.clip.contains(QPoint(dx, dy))) return CLR_INVALID;
  return FromQRgb(img->pixel(dx, dy));
}

}  // namespace draw

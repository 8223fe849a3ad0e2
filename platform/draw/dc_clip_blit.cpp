// Dc over QPainter: clip regions, pattern fills and blits, and captures of the drawn pixels.
#include "platform/draw/dc_impl.h"

namespace draw {

// ---- clipping ----

namespace {
// Classifies a region as empty, one rectangle, or several rectangles.
int TypeOf(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// A null region removes clipping. The region is stored as device pixels, unlike the logical
// rectangles below.
int Dc::SelectClipRgn(const Region* region) {
  DcState& st = impl_->st;
  if (region == nullptr) {
    st.hasClip = false;
    st.clip = QRegion();
    impl_->ApplyClip();
    // Removing the clip reports SIMPLEREGION.
    return SIMPLEREGION;
  }
  st.hasClip = true;
  st.clip = QtRegion(*region);
  impl_->ApplyClip();
  return TypeOf(st.clip);
}

int Dc::IntersectClipRect(const Rect& r) {
  DcState& st = impl_->st;
  // The logical rectangle is moved by the origin into device pixels. With no clip yet, it becomes
  // the clip itself.
  const QRect device = ToQRect(r.Normalized()).translated(st.origin.x, st.origin.y);
  st.clip = st.hasClip ? st.clip.intersected(device) : QRegion(device);
  st.hasClip = true;
  impl_->ApplyClip();
  return TypeOf(st.clip);
}

int Dc::ExcludeClipRect(const Rect& r) {
  DcState& st = impl_->st;
  const QRect device = ToQRect(r.Normalized()).translated(st.origin.x, st.origin.y);
  // With no clip yet, the rectangle is cut out of the whole surface. The result is kept as a clip
  // even when it is empty.
  const QRegion base = st.hasClip ? st.clip : QRegion(impl_->SurfaceRect());
  st.clip = base.subtracted(device);
  st.hasClip = true;
  impl_->ApplyClip();
  return TypeOf(st.clip);
}

bool Dc::HasClipRegion() const { return impl_->st.hasClip; }

bool Dc::GetClipRgn(Region* out) const {
  if (!impl_->st.hasClip) return false;
  // `out` may be null, so the call can serve as a test alone.
  if (out != nullptr) *out = RegionFromQt(impl_->st.clip);
  return true;
}

// Reports the visible part of the clip in logical units. Example: origin (10,0) and a device clip
// of (10,0)-(60,40) give (0,0)-(50,40).
int Dc::GetClipBox(Rect* out) const {
  const DcState& st = impl_->st;
  const QRegion visible = st.hasClip ? st.clip.intersected(impl_->SurfaceRect()) : QRegion(impl_->SurfaceRect());
  const QRect b = visible.boundingRect();
  if (out != nullptr) {
    *out = b.isEmpty() ? Rect{} : Rect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    out->Offset(-st.origin.x, -st.origin.y);
  }
  return TypeOf(visible);
}

bool Dc::PtVisible(int x, int y) const {
  const DcState& st = impl_->st;
  const QPoint d(x + st.origin.x, y + st.origin.y);
  // A point off the surface is never visible, even without a clip.
  if (!impl_->SurfaceRect().contains(d)) return false;
  return !st.hasClip || st.clip.contains(d);
}

// ---- blits ----

namespace {

// Only these five codes copy a source; StretchBlt passes every other code to PatBlt, and DrawImage
// refuses it.
std::optional<QPainter::CompositionMode> ModeOfRop3(std::uint32_t rop) {
  switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_Source;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    default: return std::nullopt;
  }
}

}  // namespace

bool Dc::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
  if (impl_->painter == nullptr) return false;
  // Negative sizes are normalised, so the fill covers the same pixels either way.
  Rect r = RectFromSize(x, y, width, height).Normalized();
  const QRect q = ToQRect(r);
  switch (rop) {
    // Solid source-over fills may go through FillWith's direct write into memory pixels.
    case PATCOPY: impl_->FillWith(q, impl_->st.brush, QPainter::CompositionMode_SourceOver); return true;
    case PATINVERT: impl_->FillWith(q, impl_->st.brush, QPainter::RasterOp_SourceXorDestination); return true;
    case DSTINVERT: InvertRect(r); return true;
    case BLACKNESS: impl_->FillWith(q, Brush::Solid(0), QPainter::CompositionMode_SourceOver); return true;
    case WHITENESS:
      impl_->FillWith(q, Brush::Solid(Rgb(255, 255, 255)), QPainter::CompositionMode_SourceOver);
      return true;
    default: return false;
  }
}

bool Dc::StretchBlt(int x, int y, int width, int height, const Dc* src, int srcX, int srcY, int srcWidth,
                    int srcHeight, std::uint32_t rop) {
  if (impl_->painter == nullptr) return false;
  const std::optional<QPainter::CompositionMode> mode = ModeOfRop3(rop);
  // Codes with no source, such as PATCOPY, are carried out as fills of the destination.
  if (!mode) return PatBlt(x, y, width, height, rop);
  if (src == nullptr || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return false;
  // Same-size plain copies between 32-bit memory surfaces go row by row. When FastCopy returns
  // false, the painter draws the copy.
  if (*mode == QPainter::CompositionMode_Source && width == srcWidth && height == srcHeight &&
      impl_->FastCopy(x, y, width, height, *src->impl_, srcX, srcY))
    return true;
  // Negative extents mirror: normalise both rectangles and flip the source to match.
  const bool flipX = (width < 0) != (srcWidth < 0);
  const bool flipY = (height < 0) != (srcHeight < 0);
  const Rect dst = RectFromSize(x, y, width, height).Normalized();
  Rect from = RectFromSize(srcX, srcY, srcWidth, srcHeight).Normalized();
  // The source rectangle is in the source's logical units, and ReadSurface needs device pixels.
  from.Offset(src->impl_->st.origin.x, src->impl_->st.origin.y);
  // ReadSurface returns a copy, so a surface blitted onto itself is read in full before anything
  // is written.
  QImage pixels = src->impl_->ReadSurface(ToQRect(from));
  if (pixels.isNull()) return false;
  // Width -10 against source width 10 flips horizontally; when both are negative, nothing flips.
  if (flipX || flipY) pixels = pixels.mirrored(flipX, flipY);
  QPainter* p = impl_->painter;
  // The composition mode stays set on the painter after this returns.
  p->setCompositionMode(*mode);
  p->drawImage(ToQRect(dst), pixels);
  return true;
}

bool Dc::BitBlt(int x, int y, int width, int height, const Dc* src, int srcX, int srcY, std::uint32_t rop) {
  // Sizes of zero or below return false here, so BitBlt never mirrors.
  if (width <= 0 || height <= 0) return false;
  return StretchBlt(x, y, width, height, src, srcX, srcY, width, height, rop);
}

// Draws part of an image scaled into a rectangle. Only the five copy codes are accepted, with no
// pattern fallback, and empty rectangles return false.
bool Dc::DrawImage(const Rect& dst0, const Image& image, const Rect& src0, std::uint32_t rop) {
  if (impl_->painter == nullptr || image.IsNull()) return false;
  const std::optional<QPainter::CompositionMode> mode = ModeOfRop3(rop);
  if (!mode) return false;
  const Rect dst = dst0.Normalized();
  const Rect src = src0.Normalized();
  if (dst.IsEmpty() || src.IsEmpty()) return false;
  QPainter* p = impl_->painter;
  p->setCompositionMode(*mode);
  p->drawImage(ToQRect(dst), QtImage(image), ToQRect(src));
  return true;
}

int Dc::StretchDIBits(const Rect& dst, const Rect& src, int dibWidth, int dibHeight, int bitsPerPixel,
                      std::span<const std::uint8_t> colorTable, std::span<const std::uint8_t> bits,
                      std::uint32_t rop, int compression) {
  Image image;
  // Uncompressed bits are read at any depth, and run-length bits only at the depth that matches
  // their codec (RLE8 at 8 bits, RLE4 at 4 bits). Other combinations leave the image null, and the
  // call returns 0.
  if (compression == BI_RGB) {
    image = Image::FromDibBits(dibWidth, dibHeight, bitsPerPixel, colorTable, bits);
  } else if ((compression == BI_RLE8 && bitsPerPixel == 8) || (compression == BI_RLE4 && bitsPerPixel == 4)) {
    image = Image::FromRleBits(dibWidth, dibHeight, bitsPerPixel, colorTable, bits);
  }
  if (image.IsNull()) return 0;
  if (!DrawImage(dst, image, src, rop)) return 0;
  // On success, returns the number of source scan lines.
  return src.Normalized().Height();
}

// Moves the logical rectangle to device pixels and returns a 32-bit copy tagged with this device's
// dpi, or a null image when the surface cannot be read.
Image Dc::CaptureImage(const Rect& r) const {
  Rect device = r.Normalized();
  device.Offset(impl_->st.origin.x, impl_->st.origin.y);
  QImage pixels = impl_->ReadSurface(ToQRect(device));
  if (pixels.isNull()) return Image();
  Image out = ImageFromQt(pixels, 32);
  out.SetDpi(impl_->dev.dpiX, impl_->dev.dpiY);
  return out;
}

void Dc::CaptureImageInto(const Rect& r, Image& out) const {
  Rect device = r.Normalized();
  device.Offset(impl_->st.origin.x, impl_->st.origin.y);
  const QRect from = ToQRect(device);
  const QImage* surface = impl_->SurfaceImage();
  QImage& into = QtImage(out);
  // The buffer of `out` is reused only when the surface is a 32-bit memory image that holds the
  // whole rectangle, and `out` is a separate 32-bit image of exactly that size. Otherwise `out` is
  // replaced by a new capture.
  if (surface != nullptr && surface != &into && surface->format() == QImage::Format_RGB32 && surface->rect().contains(from) &&
      out.BitsPerPixel() == 32 && into.format() == QImage::Format_RGB32 && into.size() == from.size() &&
      !from.isEmpty()) {
    // Any context drawing into `out` lets it go, without writing back, before its pixels are
    // replaced.
    ReleaseImageFromDc(out.impl());
    CopyPixelRows(into, QRect(QPoint(0, 0), from.size()), *surface, from.topLeft());
    out.SetDpi(impl_->dev.dpiX, impl_->dev.dpiY);
    return;
  }
  out = CaptureImage(r);
}

}  // namespace draw

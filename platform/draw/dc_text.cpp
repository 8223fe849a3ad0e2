// Dc over QPainter: text output, formatted text in a rectangle and text measures.
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "platform/draw/dc_impl.h"

namespace draw {

// ---- text ----

namespace {

// Horizontal offset of the text start for the alignment, and the baseline offset.
void AlignOffsets(unsigned align, const QFontMetrics& fm, int width, int* dx, int* dy) {
  switch (align & TA_CENTER) {
    case TA_RIGHT: *dx = -width; break;
    case TA_CENTER: *dx = -width / 2; break;
    default: *dx = 0; break;
  }
  switch (align & TA_BASELINE) {
    case TA_BASELINE: *dy = 0; break;
    case TA_BOTTOM: *dy = -fm.descent(); break;
    default: *dy = fm.ascent(); break;
  }
}

// Glyphs larger than this (device pixels) the toolkit does not keep in its glyph cache: it draws
// them as outlines read from the font file.
constexpr double kLargestCachedGlyph = 64.0;

// The toolkit reads such an outline through the FreeType face it shares among all sizes of one
// font file, and that face keeps the sub-pixel offset of the last small glyph rasterised from
// the file (a glyph of a dialog, a label drawn for the first time). The outline then moves by
// up to a few hundredths of a pixel with whatever was drawn before, and a stage letter's edges
// change their grey levels from one run's history to another. Making a new size of each font
// the text is drawn in sets the shared face's transform afresh, without an offset, so the
// outline drawn next is always the same.
void ForgetGlyphOffset(const QPainter& painter, const QFont& font, const QString& text) {
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  const double scale = std::sqrt(std::abs(painter.combinedTransform().determinant()));
  if (pixels * scale <= kLargestCachedGlyph) return;
  QTextLayout layout(text, font, painter.device());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(1e6);
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    QRawFont face = run.rawFont();
    face.setPixelSize(face.pixelSize() + 1);
  }
}

}  // namespace

bool Dc::TextOut(int x, int y, std::string_view text) {
  DcState& st = impl_->st;
  const bool updateCp = (st.textAlign & TA_UPDATECP) != 0;
  const Point at = updateCp ? st.pos : Point{x, y};
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QPainter* p = impl_->painter;
  const QFont& font = QtFont(st.font);
  const QFontMetrics fm = p != nullptr ? QFontMetrics(font, p->device()) : QFontMetrics(font);
  const int width = fm.horizontalAdvance(s);
  if (updateCp) {
    const unsigned h = st.textAlign & TA_CENTER;
    if (h == TA_LEFT) st.pos.x += width;
    else if (h == TA_RIGHT) st.pos.x -= width;
  }
  if (p == nullptr) return false;
  if (s.isEmpty()) return true;
  int dx = 0, dy = 0;
  AlignOffsets(st.textAlign, fm, width, &dx, &dy);
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->translate(at.x, at.y);
  const int escapement = st.font.GetLogFont().escapement;
  if (escapement != 0) p->rotate(-escapement / 10.0);
  if (st.bkMode == OPAQUE) p->fillRect(QRect(dx, dy - fm.ascent(), width, fm.height()), impl_->Q(st.bkColor));
  p->setFont(font);
  p->setPen(impl_->Q(st.textColor));
  p->setBackgroundMode(Qt::TransparentMode);
  ForgetGlyphOffset(*p, font, s);
  p->drawText(QPoint(dx, dy), s);
  p->restore();
  if (const DrawWatcher* watcher = ActiveDrawWatcher()) {
    const int left = at.x + dx + st.origin.x, top = at.y + dy - fm.ascent() + st.origin.y;
    (*watcher)(*this, DrawnItem{DrawnItem::Kind::Text, Rect{left, top, left + width, top + fm.height()},
                                std::string(text), st.textColor});
  }
  return true;
}

int Dc::DrawText(std::string_view text, Rect* rect, unsigned format) {
  if (rect == nullptr) return 0;
  DcState& st = impl_->st;
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QPainter* p = impl_->painter;
  const QFont& font = QtFont(st.font);
  const QFontMetrics fm = p != nullptr ? QFontMetrics(font, p->device()) : QFontMetrics(font);
  const bool single = (format & DT_SINGLELINE) != 0;
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (single) {
    flags |= Qt::TextSingleLine;
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
  }
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  const QRect box = ToQRect(*rect);
  if ((format & DT_END_ELLIPSIS) && single) s = fm.elidedText(s, Qt::ElideRight, std::max(0, box.width()));
  const QRect bounds = fm.boundingRect(box, flags, s);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + bounds.width();
    rect->bottom = rect->top + bounds.height();
    return bounds.height();
  }
  if (p != nullptr && !s.isEmpty()) {
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!(format & DT_NOCLIP)) {
      if (st.hasClip) {
        p->setClipRect(box, Qt::IntersectClip);
      } else {
        p->setClipRect(box);
      }
    }
    if (st.bkMode == OPAQUE) p->fillRect(bounds, impl_->Q(st.bkColor));
    p->setFont(font);
    p->setPen(impl_->Q(st.textColor));
    p->setBackgroundMode(Qt::TransparentMode);
    ForgetGlyphOffset(*p, font, s);
    p->drawText(box, flags, s);
    p->restore();
    if (const DrawWatcher* watcher = ActiveDrawWatcher()) {
      const QRect drawn = (format & DT_NOCLIP) ? bounds : bounds & box;
      const Rect at{drawn.left() + st.origin.x, drawn.top() + st.origin.y, drawn.right() + 1 + st.origin.x,
                    drawn.bottom() + 1 + st.origin.y};
      (*watcher)(*this, DrawnItem{DrawnItem::Kind::Text, at, std::string(text), st.textColor});
    }
  }
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return bounds.bottom() + 1 - box.top();
  return bounds.height();
}

Size Dc::GetTextExtent(std::string_view text) const {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFont& font = QtFont(impl_->st.font);
  const QFontMetrics fm = impl_->painter != nullptr ? QFontMetrics(font, impl_->painter->device()) : QFontMetrics(font);
  return {fm.horizontalAdvance(s), fm.height()};
}

TextMetric Dc::GetTextMetrics() const {
  const QFont& font = QtFont(impl_->st.font);
  const QFontMetrics fm = impl_->painter != nullptr ? QFontMetrics(font, impl_->painter->device()) : QFontMetrics(font);
  TextMetric tm;
  tm.ascent = fm.ascent();
  tm.descent = fm.descent();
  tm.height = fm.ascent() + fm.descent();
  const int em = font.pixelSize() > 0 ? font.pixelSize() : tm.height;
  tm.internalLeading = std::max(0, tm.height - em);
  tm.externalLeading = std::max(0, fm.leading());
  tm.aveCharWidth = fm.averageCharWidth();
  tm.maxCharWidth = fm.maxWidth();
  tm.weight = impl_->st.font.GetLogFont().weight;
  return tm;
}

}  // namespace draw

// Drawing objects: font records and realised fonts, stock objects, regions, system colours.
#include "platform/draw/gdi.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPolygon>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/draw/dc_qt.h"
#include "platform/draw/program_fonts.h"

namespace draw {

// Returns at once when an application object already exists. Otherwise, if no platform, X display
// or Wayland display variable is set, it selects the offscreen platform so that fonts and text
// still work without a screen. The last setenv argument of 0 leaves any value already present
// untouched.
void EnsureQtApp() {
  if (QCoreApplication::instance() != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  // These are static because the application object keeps using argc and argv for as long as it
  // lives.
  static int argc = 1;
  static char name[] = "QLM2_Analyzer";
  static char* argv[] = {name, nullptr};
  // Lives for the rest of the process: every later font and text use needs it.
  new QApplication(argc, argv);
}

// ---- LogFont ----

std::string LogFont::FaceName() const {
  // Stops at the first zero byte or at the end of the array, so a name that fills every byte still
  // yields a bounded string.
  return std::string(faceName.data(), strnlen(faceName.data(), faceName.size()));
}

void LogFont::SetFaceName(std::string_view name) {
  // Clearing the whole array first means no bytes of a longer earlier name survive, which matters
  // to the defaulted equality that compares the whole array.
  faceName.fill(0);
  // n is at most 95 for the 96-byte array, so a terminating zero always remains. If name[95] is a
  // continuation byte, n backs up to that character's lead byte and the whole character is
  // dropped.
  std::size_t n = std::min(name.size(), faceName.size() - 1);
  // Do not split a UTF-8 sequence: back up over continuation bytes.
  if (n < name.size()) {
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(faceName.data(), name.data(), n);
}

// ---- Font ----

struct Font::Cache {
  // The realised toolkit font, built once per CreateFontIndirect and shared by every copy of the
  // Font.
  QFont font;
};

namespace {

QString QtName(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Starts from the application's default font, so any attribute the record leaves alone keeps that
// font's value.
QFont BuildQFont(const LogFont& lf) {
  EnsureQtApp();
  QFont f = QGuiApplication::font();
  std::string face = lf.FaceName();
  // With an empty face name the default font's families stay as they are.
  if (!face.empty()) {
    // The program's families of both languages stand behind the face for the characters it
    // lacks, before whatever the system's font configuration would take.
    QStringList families{QString::fromStdString(face)};
    const ProgramFont own = CurrentProgramFont();
    const res::Language other =
        res::CurrentLanguage() == res::Language::Japanese ? res::Language::English : res::Language::Japanese;
    // Appends the current language's family and then the other language's, skipping any already
    // listed without regard to case. A face equal to the current family therefore gives a
    // two-entry list.
    for (const std::string_view family : {own.family, ProgramFontOf(other).family})
      if (!families.contains(QtName(family), Qt::CaseInsensitive)) families.append(QtName(family));
    f.setFamilies(families);
  }
  int height = lf.height;
  // Height 0 takes the default font's pixel size as a character height, never below 1.
  if (height == 0) {
    const QFontInfo info(f);
    height = -std::max(1, info.pixelSize());
  }
  if (height < 0) {
    f.setPixelSize(std::max(1, -height));
  } else {
    // Positive: the cell height (ascent + descent) is asked for.
    f.setPixelSize(100);
    const double cell = QFontMetricsF(f).height();
    const int px = cell > 0 ? static_cast<int>(std::lround(height * 100.0 / cell)) : height;
    f.setPixelSize(std::max(1, px));
  }
  // A weight of 0 or below (FW_DONTCARE) becomes normal; any other weight is clamped to 1..1000
  // and passed to the toolkit as it is.
  const int weight = lf.weight <= 0 ? FW_NORMAL : std::clamp(lf.weight, 1, 1000);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(lf.italic != 0);
  f.setUnderline(lf.underline != 0);
  f.setStrikeOut(lf.strikeOut != 0);
  // A width is turned into a stretch percentage of the average character width. Width 8 against an
  // average of 10 gives 80, clamped to 1..4000.
  if (lf.width > 0) {
    const double avg = QFontMetricsF(f).averageCharWidth();
    if (avg > 0) f.setStretch(std::clamp(static_cast<int>(std::lround(lf.width * 100.0 / avg)), 1, 4000));
  }
  f.setKerning(false);
  // (As the program's font: the hinting asked for, not the machine's, which changes widths.)
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

}  // namespace

// Each call copies one of two function-static fonts, each built on first use. The language is
// checked on every call, so a later language change picks the other font.
Font::Font() {
  // The program's dialog font of the language in use (one made per language).
  static const Font english(ProgramLogFont(SystemFont::DefaultGui, res::Language::English));
  static const Font japanese(ProgramLogFont(SystemFont::DefaultGui, res::Language::Japanese));
  *this = res::CurrentLanguage() == res::Language::Japanese ? japanese : english;
}

Font::Font(const LogFont& lf) { CreateFontIndirect(lf); }

// Always returns true. A fresh cache is made each time, so copies taken earlier keep their old
// realised font.
bool Font::CreateFontIndirect(const LogFont& lf) {
  lf_ = lf;
  cache_ = std::make_shared<Cache>();
  cache_->font = BuildQFont(lf);
  return true;
}

bool Font::CreatePointFont(int tenthsOfPoint, std::string_view face, int logPixelsY) {
  LogFont lf;
  // Converts points to a negative character height in pixels: 90 tenths at 96 dpi gives -lround(9
  // * 96 / 72) = -12.
  lf.height = -static_cast<int>(std::lround(tenthsOfPoint / 10.0 * logPixelsY / 72.0));
  lf.SetFaceName(face);
  return CreateFontIndirect(lf);
}

const QFont& QtFont(const Font& font) { return font.cache()->font; }

// The desktop's fonts are not asked: the program's own of the language in use stand for them.
LogFont GetSystemLogFont(SystemFont which) { return ProgramLogFont(which, res::CurrentLanguage()); }

// Only Fixed takes the fixed family; DefaultGui, Menu and Message all take the proportional
// family. The negative height makes the pixel size a character height.
LogFont ProgramLogFont(SystemFont which, res::Language language) {
  // The program's own choice for the language, not the desktop's (platform/draw/program_fonts.h).
  const ProgramFont own = ProgramFontOf(language);
  LogFont lf;
  lf.height = -own.pixelSize;
  lf.weight = FW_NORMAL;
  lf.SetFaceName(which == SystemFont::Fixed ? own.fixedFamily : own.family);
  return lf;
}

// ---- Stock objects ----

Pen GetStockPen(int id) {
  // BLACK_PEN has no case of its own and falls to the default black solid pen.
  switch (id) {
    case WHITE_PEN: return {PS_SOLID, 1, Rgb(255, 255, 255)};
    case NULL_PEN: return {PS_NULL, 1, 0};
    default: return {PS_SOLID, 1, 0};
  }
}

// WHITE_BRUSH reaches white through the default branch.
Brush GetStockBrush(int id) {
  switch (id) {
    case LTGRAY_BRUSH: return Brush::Solid(Rgb(192, 192, 192));
    case GRAY_BRUSH: return Brush::Solid(Rgb(128, 128, 128));
    case DKGRAY_BRUSH: return Brush::Solid(Rgb(64, 64, 64));
    case BLACK_BRUSH: return Brush::Solid(0);
    case NULL_BRUSH: return Brush::Null();
    default: return Brush::Solid(Rgb(255, 255, 255));
  }
}

// Both fixed ids take the Fixed description; every other id takes the GUI font.
Font GetStockFont(int id) {
  switch (id) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT: return Font(GetSystemLogFont(SystemFont::Fixed));
    default: return Font(GetSystemLogFont(SystemFont::DefaultGui));
  }
}

// The colours are fixed values that do not depend on the desktop. An unknown index gives 0, which
// is black.
ColorRef GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return Rgb(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT: return 0;
    case COLOR_BTNFACE: return Rgb(240, 240, 240);
    case COLOR_BTNSHADOW: return Rgb(160, 160, 160);
    case COLOR_GRAYTEXT: return Rgb(109, 109, 109);
    case COLOR_BTNHIGHLIGHT: return Rgb(255, 255, 255);
    case COLOR_3DDKSHADOW: return Rgb(105, 105, 105);
    case COLOR_3DLIGHT: return Rgb(227, 227, 227);
    default: return 0;
  }
}

// ---- Region ----

namespace {
// Region data is never changed in place: every change builds new data, so copies that share the
// old data are unaffected.
std::shared_ptr<const Region::Data> MakeData(QRegion r) {
  auto d = std::make_shared<Region::Data>();
  d->region = std::move(r);
  return d;
}
}  // namespace

const QRegion& QtRegion(const Region& r) { return r.data()->region; }
Region RegionFromQt(const QRegion& r) { return Region(MakeData(r)); }

Region::Region() : data_(MakeData(QRegion())) {}

Region Region::FromRect(const Rect& r) {
  // Normalising lets a rectangle given with swapped corners still give a positive width and
  // height.
  const Rect n = r.Normalized();
  return Region(MakeData(QRegion(n.left, n.top, n.Width(), n.Height())));
}

Region Region::FromEllipse(const Rect& r) {
  const Rect n = r.Normalized();
  return Region(MakeData(QRegion(n.left, n.top, n.Width(), n.Height(), QRegion::Ellipse)));
}

Region Region::FromPolygon(std::span<const Point> points) {
  QPolygon poly;
  poly.reserve(static_cast<qsizetype>(points.size()));
  for (const Point& p : points) poly.append(QPoint(p.x, p.y));
  // Odd-even filling leaves out the parts a self-crossing outline covers an even number of times.
  return Region(MakeData(QRegion(poly, Qt::OddEvenFill)));
}

// a or b may be this region itself; both are read before data_ is replaced. An unknown mode
// returns RGN_ERROR and leaves the region unchanged.
int Region::Combine(const Region& a, const Region& b, int mode) {
  const QRegion& ra = a.data_->region;
  const QRegion& rb = b.data_->region;
  QRegion out;
  switch (mode) {
    case RGN_AND: out = ra.intersected(rb); break;
    case RGN_OR: out = ra.united(rb); break;
    case RGN_XOR: out = ra.xored(rb); break;
    case RGN_DIFF: out = ra.subtracted(rb); break;
    // Copy mode takes a and ignores b.
    case RGN_COPY: out = ra; break;
    default: return RGN_ERROR;
  }
  data_ = MakeData(out);
  return Type();
}

bool Region::Contains(Point p) const { return data_->region.contains(QPoint(p.x, p.y)); }

Rect Region::Bounds() const {
  const QRect b = data_->region.boundingRect();
  if (b.isEmpty()) return {};
  // Right and bottom are exclusive: a 5x5 box at (10, 20) gives {10, 20, 15, 25}. An empty region
  // gives the default Rect.
  return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

bool Region::IsEmpty() const { return data_->region.isEmpty(); }

int Region::Type() const {
  if (data_->region.isEmpty()) return NULLREGION;
  // A single rectangle, such as one from FromRect, is SIMPLEREGION; several rectangles make it
  // COMPLEXREGION.
  return data_->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy) { data_ = MakeData(data_->region.translated(dx, dy)); }

bool Region::operator==(const Region& o) const { return data_->region == o.data_->region; }

}  // namespace draw

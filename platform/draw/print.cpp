// Print jobs over the toolkit's PDF writer and printers, and page images for the preview.
#include "platform/draw/print.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <deque>

#include "platform/draw/dc_qt.h"
#include "platform/system/file_io.h"

namespace draw {

namespace {

// The PDF writer's output: the program's checked writer, which refuses a target that is no plain
// file before anything is opened, writes a new file beside it and puts it in place only when the
// document is whole, so that an aborted print leaves what was there and removes only what it made.
class CheckedFileDevice : public QIODevice {
 public:
  // Writes are forwarded to the referenced writer, which must outlive this device.
  explicit CheckedFileDevice(sys::AtomicFileWriter& file) : file_(file) {}
  // Sequential means no seeking; the PDF writer only ever appends.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Reports the whole size on success and -1 on any failed write, which the device passes on to
  // the PDF writer as an error.
  qint64 writeData(const char* data, qint64 size) override {
    return size >= 0 && file_.Write(data, static_cast<std::size_t>(size)) ? size : -1;
  }

 private:
  sys::AtomicFileWriter& file_;
};

}  // namespace

// One state for all three kinds; the fields a kind does not use stay empty. Members are destroyed
// in reverse order, so dc goes before the painter it draws with, and the painter before the writer
// or printer it painted on.
struct PrintJob::Impl {
  enum class Kind { Pdf, Printer, Preview } kind = Kind::Pdf;
  // (The file and its device outlive the PDF writer that writes into them.)
  std::unique_ptr<sys::AtomicFileWriter> file;
  std::unique_ptr<CheckedFileDevice> device;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> ownPrinter;
  // Not owned. It points at ownPrinter for OpenPrinter and at the caller's printer for
  // PrintJobForPrinter.
  QPrinter* printer = nullptr;
  QPainter painter;
  std::unique_ptr<Dc> dc;
  // emplace_back on a deque never moves existing elements, so the page image selected into dc
  // keeps its address as pages are added.
  std::deque<Image> pages;  // preview; a deque keeps selected pages in place
  DeviceInfo info;
  std::string path;
  int previewDpi = 0;
  // Set by EndDoc or Abort. After that, page calls return NotStarted and the destructor does
  // nothing.
  bool finished = false;
};

namespace {

// 210 mm at 600 dpi gives lround(4960.6) = 4961.
int MmToPx(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

QPageLayout LayoutOf(const PageSetup& s) {
  // A negative margin counts as none. The paper size is given in portrait and the orientation is
  // carried separately.
  const double m = std::max(0.0, s.marginMm);
  return QPageLayout(QPageSize(QSizeF(s.paperWidthMm, s.paperHeightMm), QPageSize::Millimeter),
                     s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(m, m, m, m),
                     QPageLayout::Millimeter);
}

// Device information of a page setup at a resolution.
DeviceInfo InfoOf(const PageSetup& s, int dpi, DcKind kind) {
  // Landscape swaps the sides. A4 landscape at 600 dpi with 10 mm margins gives widthMm 277,
  // widthPx lround(6543.3) = 6543, physicalWidth 7016 and offsets of 236.
  double w = s.paperWidthMm, h = s.paperHeightMm;
  if (s.landscape) std::swap(w, h);
  const double m = std::max(0.0, s.marginMm);
  DeviceInfo d;
  d.kind = kind;
  d.dpiX = d.dpiY = dpi;
  d.widthMm = static_cast<int>(std::lround(w - 2 * m));
  d.heightMm = static_cast<int>(std::lround(h - 2 * m));
  d.widthPx = MmToPx(w - 2 * m, dpi);
  d.heightPx = MmToPx(h - 2 * m, dpi);
  d.physicalWidth = MmToPx(w, dpi);
  d.physicalHeight = MmToPx(h, dpi);
  d.physicalOffsetX = d.physicalOffsetY = MmToPx(m, dpi);
  d.bitsPixel = s.color ? 24 : 1;
  return d;
}

// Device information as the painter's device reports it.
DeviceInfo InfoOfDevice(QPaintDevice* pd, const QPageLayout& layout, bool color) {
  DeviceInfo d;
  d.kind = DcKind::Printer;
  d.dpiX = pd->logicalDpiX();
  d.dpiY = pd->logicalDpiY();
  d.widthPx = pd->width();
  d.heightPx = pd->height();
  d.widthMm = pd->widthMM();
  d.heightMm = pd->heightMM();
  // Both rectangles are taken at the horizontal resolution. The offset is the printable
  // rectangle's top-left corner inside the sheet.
  const QRect full = layout.fullRectPixels(d.dpiX);
  const QRect paint = layout.paintRectPixels(d.dpiX);
  d.physicalWidth = full.width();
  d.physicalHeight = full.height();
  d.physicalOffsetX = paint.left();
  d.physicalOffsetY = paint.top();
  d.bitsPixel = color ? 24 : 1;
  return d;
}

}  // namespace

PrintJob::PrintJob(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrintJob::~PrintJob() {
  // An unfinished PDF or printer job is ended here so its document is completed. A preview needs
  // no ending.
  if (impl_ && !impl_->finished && impl_->kind != Impl::Kind::Preview) EndDoc();
}

std::unique_ptr<PrintJob> PrintJob::OpenPdf(const std::string& path, const PageSetup& setup, PrintStatus* status) {
  EnsureQtApp();
  auto impl = std::make_unique<Impl>();
  impl->kind = Impl::Kind::Pdf;
  impl->path = path;
  impl->file = std::make_unique<sys::AtomicFileWriter>();
  // A failure at any step returns null with CannotOpen.
  if (!impl->file->Open(path)) {
    if (status) *status = PrintStatus::CannotOpen;
    return nullptr;
  }
  impl->device = std::make_unique<CheckedFileDevice>(*impl->file);
  // The device must be open for writing before the PDF writer is given it.
  impl->device->open(QIODevice::WriteOnly);
  impl->pdf = std::make_unique<QPdfWriter>(impl->device.get());
  // The resolution is never below 72 dpi.
  impl->pdf->setResolution(std::max(72, setup.dpi));
  impl->pdf->setPageLayout(LayoutOf(setup));
  impl->pdf->setTitle(QString::fromStdString(setup.documentName));
  impl->pdf->setCreator(QStringLiteral("QLM2_Analyzer"));
  if (!impl->painter.begin(impl->pdf.get())) {
    if (status) *status = PrintStatus::CannotOpen;
    return nullptr;
  }
  // The device information is read once the painter has begun, from the writer's own page layout.
  impl->info = InfoOfDevice(impl->pdf.get(), impl->pdf->pageLayout(), setup.color);
  impl->dc = MakeDcForPainter(&impl->painter, impl->info);
  QPdfWriter* writer = impl->pdf.get();
  // The handler holds a plain pointer to the writer, which lives exactly as long as the Impl that
  // owns the dc.
  SetNewPageHandler(*impl->dc, [writer] { return writer->newPage(); });
  impl->dc->StartDoc(setup.documentName);
  if (status) *status = PrintStatus::Ok;
  return std::unique_ptr<PrintJob>(new PrintJob(std::move(impl)));
}

// The printer is not taken over: the caller must keep it alive until the job is destroyed. A null
// or invalid printer gives NoPrinter before anything else.
std::unique_ptr<PrintJob> PrintJobForPrinter(QPrinter* printer, PrintStatus* status) {
  auto impl = std::make_unique<PrintJob::Impl>();
  impl->kind = PrintJob::Impl::Kind::Printer;
  impl->printer = printer;
  if (printer == nullptr || !printer->isValid()) {
    if (status) *status = PrintStatus::NoPrinter;
    return nullptr;
  }
  if (!impl->painter.begin(printer)) {
    if (status) *status = PrintStatus::CannotOpen;
    return nullptr;
  }
  impl->info = InfoOfDevice(printer, printer->pageLayout(), printer->colorMode() == QPrinter::Color);
  impl->dc = MakeDcForPainter(&impl->painter, impl->info);
  SetNewPageHandler(*impl->dc, [printer] { return printer->newPage(); });
  impl->dc->StartDoc(printer->docName().toStdString());
  if (status) *status = PrintStatus::Ok;
  return std::unique_ptr<PrintJob>(new PrintJob(std::move(impl)));
}

std::unique_ptr<PrintJob> PrintJob::OpenPrinter(const std::string& printerName, const PageSetup& setup,
                                                PrintStatus* status) {
  EnsureQtApp();
  const QPrinterInfo info = printerName.empty() ? QPrinterInfo::defaultPrinter()
                                                : QPrinterInfo::printerInfo(QString::fromStdString(printerName));
  if (info.isNull()) {
    if (status) *status = PrintStatus::NoPrinter;
    return nullptr;
  }
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer->setPageLayout(LayoutOf(setup));
  printer->setColorMode(setup.color ? QPrinter::Color : QPrinter::GrayScale);
  printer->setDocName(QString::fromStdString(setup.documentName));
  std::unique_ptr<PrintJob> job = PrintJobForPrinter(printer.get(), status);
  // Ownership passes to the job only on success; on failure the unique_ptr frees the printer here.
  if (job) job->impl()->ownPrinter = std::move(printer);
  return job;
}

std::unique_ptr<PrintJob> PrintJob::OpenPreview(const PageSetup& setup, int previewDpi) {
  EnsureQtApp();
  auto impl = std::make_unique<Impl>();
  impl->kind = Impl::Kind::Preview;
  impl->previewDpi = std::max(1, previewDpi);
  const int dpi = std::max(72, setup.dpi);
  impl->info = InfoOf(setup, dpi, DcKind::Preview);
  // The pages are drawn in printer units and scaled onto smaller images. At 96 over 600 dpi the
  // scale is 0.16, so a 4961 px wide page becomes an image lround(793.76) = 794 px wide.
  impl->info.surfaceScale = static_cast<double>(impl->previewDpi) / dpi;
  impl->dc = Dc::CreateCompatibleDC(nullptr);
  Impl* raw = impl.get();
  // Each call appends a white image at the preview resolution, selects it into the context and
  // returns false if the image could not be made. The first page is made here, before the device
  // information and the handler are installed.
  auto addPage = [raw] {
    const DeviceInfo& d = raw->info;
    const int w = std::max(1, static_cast<int>(std::lround(d.widthPx * d.surfaceScale)));
    const int h = std::max(1, static_cast<int>(std::lround(d.heightPx * d.surfaceScale)));
    raw->pages.emplace_back(w, h, 32);
    Image& page = raw->pages.back();
    page.Fill(Rgb(255, 255, 255));
    page.SetDpi(raw->previewDpi, raw->previewDpi);
    raw->dc->SelectBitmap(&page);
    return !page.IsNull();
  };
  addPage();
  SetDeviceInfo(*impl->dc, impl->info);
  SetNewPageHandler(*impl->dc, addPage);
  impl->dc->StartDoc(setup.documentName);
  return std::unique_ptr<PrintJob>(new PrintJob(std::move(impl)));
}

Dc& PrintJob::GetDc() { return *impl_->dc; }

// For a preview this is the page in printer units, not in image pixels.
Rect PrintJob::PageRect() const { return {0, 0, impl_->info.widthPx, impl_->info.heightPx}; }

PrintStatus PrintJob::StartPage() {
  if (impl_->finished) return PrintStatus::NotStarted;
  // The context's StartPage counts as successful only when it returns a positive value.
  return impl_->dc->StartPage() > 0 ? PrintStatus::Ok : PrintStatus::Failed;
}

PrintStatus PrintJob::EndPage() {
  if (impl_->finished) return PrintStatus::NotStarted;
  impl_->dc->EndPage();
  return PrintStatus::Ok;
}

PrintStatus PrintJob::EndDoc() {
  if (impl_->finished) return PrintStatus::NotStarted;
  // Marking the job finished first makes a second EndDoc or an Abort do nothing.
  impl_->finished = true;
  impl_->dc->EndDoc();
  if (impl_->kind == Impl::Kind::Preview) {
    // Deselecting the last page leaves the context with no pointer into pages.
    impl_->dc->SelectBitmap(nullptr);
    return PrintStatus::Ok;
  }
  const bool ended = impl_->painter.end();
  if (impl_->kind == Impl::Kind::Pdf) {
    impl_->device->close();
    // The file is put in place only when the painter ended cleanly; otherwise the new file is
    // dropped and the earlier one stays.
    if (!ended) {
      impl_->file->Abort();
      return PrintStatus::Failed;
    }
    return impl_->file->Commit() ? PrintStatus::Ok : PrintStatus::Failed;
  }
  return ended ? PrintStatus::Ok : PrintStatus::Failed;
}

void PrintJob::Abort() {
  if (impl_->finished) return;
  impl_->finished = true;
  impl_->dc->AbortDoc();
  switch (impl_->kind) {
    case Impl::Kind::Preview: impl_->dc->SelectBitmap(nullptr); break;
    case Impl::Kind::Printer:
      // The spooled job is aborted before the painter is ended.
      impl_->printer->abort();
      impl_->painter.end();
      break;
    case Impl::Kind::Pdf:
      impl_->painter.end();
      impl_->device->close();
      impl_->file->Abort();
      break;
  }
}

int PrintJob::PageCount() const {
  // A preview counts its images, including the one made at open. Other jobs report at least 1.
  if (impl_->kind == Impl::Kind::Preview) return static_cast<int>(impl_->pages.size());
  return std::max(1, StartedPages(*impl_->dc));
}

const Image* PrintJob::PreviewPage(int index) const {
  // Jobs other than previews have no images, so every index gives null.
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->pages.size()) return nullptr;
  return &impl_->pages[static_cast<std::size_t>(index)];
}

std::vector<std::string> AvailablePrinters() {
  EnsureQtApp();
  std::vector<std::string> out;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
  return out;
}

std::string DefaultPrinterName() {
  EnsureQtApp();
  return QPrinterInfo::defaultPrinterName().toStdString();
}

}  // namespace draw

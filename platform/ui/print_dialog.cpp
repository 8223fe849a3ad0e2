// The print dialog over the toolkit's own (printers, and its "print to file" as PDF).
#include "platform/ui/print_dialog.h"

#include <QAbstractButton>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/file_system.h"
#include "platform/system/path_kind.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/document.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/name_only_listing.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/user_stand_in.h"

namespace ui {

namespace {

// The output file as the toolkit's dialog will hand it on (a relative name lies in the home
// folder).
QString OutputPathOf(const QString& typed) {
  return QDir::isRelativePath(typed) ? QDir::homePath() + QDir::separator() + typed : typed;
}

// Whether the PDF file typed into the print dialog may be written, told to the user when not;
// the dialog stays for another name. The path passes the check every save passes before anything
// opens it: a pipe, a socket, a device, a kernel file or a folder, or a link to one, is refused by
// name and kind. A plain file is then tried for writing through the checked open (which never
// waits), and the user is asked before it is replaced; a new one is never made to try.
bool OutputFileTaken(const QString& typed) {
  const std::string path = U(OutputPathOf(typed));
  if (const std::string told = sys::WriteRefusal(path); !told.empty()) {
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(nullptr, told, {}, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const bool exists = sys::KindOfPath(path.c_str()) == sys::PathKind::kFile;
  bool writable = false;
  if (exists) {
    // (A read-only file is not replaced, as by every save: the owner's write bit tells it.)
    struct stat st {};
    const int fd = ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0
                       ? sys::OpenPlainFile(path.c_str(), O_WRONLY)
                       : -1;
    writable = fd >= 0;
    if (fd >= 0) ::close(fd);
  } else {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    writable = !path.empty() && path.back() != '/' && ::access(folder.c_str(), W_OK | X_OK) == 0;
  }
  if (!writable) {
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(nullptr, U(QPrintDialog::tr("File %1 is not writable.\nPlease choose a different file name.").arg(typed)),
               {}, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (exists && MessageBox(nullptr, U(QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(typed)),
                           {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  return true;
}

// What the program takes from the toolkit's dialog by name, and what the last dialog shown
// lacked of it (ToolkitPrintDialogPartsMissing).
constexpr const char* kFileField = "filename";
constexpr const char* kBrowseButton = "fileBrowser";
constexpr const char* kCheckSlot = "_q_checkFields";

std::vector<std::string>& MissingParts() {
  static std::vector<std::string> missing;
  return missing;
}

// The Output file field's completion lists the folder typed so far through a file model of its
// own: it is given the listing by names only before the dialog shows. A completion whose model
// could not be given it is taken off the field (the name is then typed whole).
void ListOutputFolderByNamesOnly(QPrintDialog& dialog, QLineEdit* file, NameOnlyIconProvider& byName) {
  const QList<QFileSystemModel*> models = dialog.findChildren<QFileSystemModel*>();
  for (QFileSystemModel* model : models) ListByNamesOnly(*model, byName);
  if (models.size() != 1)
    MissingParts().push_back("the one file model of the Output file's completion (found " +
                             std::to_string(models.size()) + ")");
  if (file == nullptr || file->completer() == nullptr) return;
  auto* listed = qobject_cast<QFileSystemModel*>(file->completer()->model());
  if (listed == nullptr || !models.contains(listed)) {
    MissingParts().push_back("the Output file completion's model among the dialog's file models");
    file->setCompleter(nullptr);
  }
}

// The Output file's "..." asks for the PDF's name in the program's own save dialog (which lists
// by names only and refuses what is no file to write), not in the toolkit's, whose listing reads
// every file it lists. Without its button, the tool buttons beside the field are hidden: no other
// road leads to the toolkit's own.
void BrowseInOwnSaveDialog(QPrintDialog& dialog, QLineEdit* file) {
  auto* browse = dialog.findChild<QAbstractButton*>(QString::fromLatin1(kBrowseButton));
  if (browse == nullptr) {
    MissingParts().push_back(std::string("the Output file's browse button (") + kBrowseButton + ")");
    if (file != nullptr && file->parentWidget() != nullptr)
      for (QToolButton* beside : file->parentWidget()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        beside->hide();
    return;
  }
  QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
  if (file == nullptr) {
    browse->hide();
    return;
  }
  QObject::connect(browse, &QAbstractButton::clicked, file, [file] {
    const QString typed = OutputPathOf(file->text());
    const int slash = static_cast<int>(typed.lastIndexOf(QLatin1Char('/')));
    FileDialog save(false, "pdf", U(typed.mid(slash + 1)), OFN_HIDEREADONLY, "PDF (*.pdf)|*.pdf||", nullptr);
    save.SetTitle(U(QPrintDialog::tr("Print To File ...")));
    if (slash > 0) save.SetInitialFolder(U(typed.left(slash)));
    else if (slash == 0) save.SetInitialFolder("/");
    if (save.DoModal() == IDOK) file->setText(Q(save.GetPathName()));
  });
}

// The toolkit's dialog checks its output file itself when Print is pressed, by opening it for
// appending: an open that waits for good on a named pipe nobody reads and writes into a device.
// Print is routed here instead: the file is checked as above, and the toolkit's remaining checks
// then run with its file field set aside (so that its own trial open is never made). Without its
// checks the dialog is taken once the file passed; without the button box Print cannot be routed,
// and the path is checked when the dialog ended (Ask).
void CheckOutputFileOnPrint(QPrintDialog& dialog, QLineEdit* file) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  if (buttons == nullptr) {
    MissingParts().push_back("the print dialog's button box");
    return;
  }
  if (dialog.metaObject()->indexOfMethod((std::string(kCheckSlot) + "()").c_str()) < 0)
    MissingParts().push_back(std::string("the print dialog's own check of its fields (") + kCheckSlot + ")");
  QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
    const bool toFile = file != nullptr && file->isEnabled();
    if (toFile && !OutputFileTaken(file->text())) return;
    if (toFile) file->setEnabled(false);
    const bool checked = QMetaObject::invokeMethod(&dialog, kCheckSlot, Qt::DirectConnection);
    if (toFile) file->setEnabled(true);
    if (!checked) dialog.accept();
  });
}

// Tells a PDF file refused when the dialog ended or at the write by its path and what it is; false
// then.
bool PdfTargetTaken(const std::string& path) {
  const std::string told = sys::WriteRefusal(path);
  if (told.empty()) return true;
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBox(nullptr, told, {}, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

}  // namespace

PrintDialog::PrintDialog(Window* parent) : parent_(parent) {}
PrintDialog::~PrintDialog() = default;

void PrintDialog::SetPageRange(int minPage, int maxPage) {
  minPage_ = std::max(1, minPage);
  maxPage_ = std::max(minPage_, maxPage);
  settings_.fromPage = minPage_;
  settings_.toPage = maxPage_;
}

int PrintDialog::DoModal() {
  if (DisplayLost()) return IDCANCEL;
  const std::uint64_t contents = DocumentContentsGeneration();
  const int answer = Ask();
  if (answer == IDOK && !ContentsStillOpen(contents, parent_)) return IDCANCEL;
  return answer;
}

int PrintDialog::Ask() {
  EnsureToolkit();
  UserStandIn* standIn = InstalledUserStandIn();
  std::optional<CommonDialogAnswer> answered;
  if (standIn != nullptr) {
    // Open over its owner while it is asked, as while the user answers it.
    const LoopInside loop(parent_, nullptr);
    answered = standIn->AnswerCommonDialog({CommonDialogStart::Kind::Print, {}, {}, {}, 0, false});
  }
  if (const auto& a = answered) {
    if (a->result != IDOK) return IDCANCEL;
    settings_.toFile = !a->paths.empty();
    settings_.pdfPath = settings_.toFile ? a->paths.front() : std::string{};
    settings_.printerName = a->printer;
    return IDOK;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (!settings_.printerName.empty()) printer.setPrinterName(Q(settings_.printerName));
  if (settings_.toFile) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(settings_.pdfPath));
  }
  printer.setPageOrientation(settings_.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setColorMode(settings_.page.color ? QPrinter::Color : QPrinter::GrayScale);
  printer.setDocName(Q(settings_.page.documentName));
  printer.setFromTo(settings_.fromPage, settings_.toPage);
  // (Made before the dialog: its file model asks it until the model ends.)
  NameOnlyIconProvider byName;
  QPrintDialog dialog(&printer, OwnerWidgetFor(parent_ != nullptr && parent_->IsWindow() ? parent_ : nullptr));
  dialog.setMinMax(minPage_, maxPage_);
  QPrintDialog::PrintDialogOptions options = QPrintDialog::PrintToFile;
  if (maxPage_ > minPage_) options |= QPrintDialog::PrintPageRange;
  dialog.setOptions(options);
  MissingParts().clear();
  auto* file = dialog.findChild<QLineEdit*>(QString::fromLatin1(kFileField));
  if (file == nullptr) MissingParts().push_back(std::string("the Output file field (") + kFileField + ")");
  ListOutputFolderByNamesOnly(dialog, file, byName);
  BrowseInOwnSaveDialog(dialog, file);
  CheckOutputFileOnPrint(dialog, file);
  {
    const LoopInside loop(parent_, &dialog);
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  }
  settings_.toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  settings_.pdfPath = settings_.toFile ? U(printer.outputFileName()) : std::string{};
  if (settings_.toFile && !PdfTargetTaken(settings_.pdfPath)) return IDCANCEL;
  settings_.printerName = settings_.toFile ? std::string{} : U(printer.printerName());
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    settings_.fromPage = std::clamp(printer.fromPage(), minPage_, maxPage_);
    settings_.toPage = std::clamp(std::max(printer.toPage(), printer.fromPage()), minPage_, maxPage_);
  } else {
    settings_.fromPage = minPage_;
    settings_.toPage = maxPage_;
  }
  const QPageLayout layout = printer.pageLayout();
  const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
  if (paper.width() > 0 && paper.height() > 0) {
    settings_.page.paperWidthMm = std::min(paper.width(), paper.height());
    settings_.page.paperHeightMm = std::max(paper.width(), paper.height());
  }
  settings_.page.landscape = layout.orientation() == QPageLayout::Landscape;
  settings_.page.color = printer.colorMode() == QPrinter::Color;
  return IDOK;
}

std::unique_ptr<draw::PrintJob> PrintDialog::OpenJob(draw::PrintStatus* status) const {
  if (!settings_.toFile) return draw::PrintJob::OpenPrinter(settings_.printerName, settings_.page, status);
  draw::PrintStatus opened = draw::PrintStatus::Ok;
  std::unique_ptr<draw::PrintJob> job = draw::PrintJob::OpenPdf(settings_.pdfPath, settings_.page, &opened);
  // The path may have become what is no file to write since the dialog checked it (a link turned
  // to a device while a question was up): the writer refused it, and the user is told what it is.
  if (!job && opened == draw::PrintStatus::CannotOpen && !PdfTargetTaken(settings_.pdfPath))
    opened = draw::PrintStatus::Refused;
  if (status != nullptr) *status = opened;
  return job;
}

std::vector<std::string> ToolkitPrintDialogPartsMissing() { return MissingParts(); }

}  // namespace ui

namespace ui {

draw::PrintStatus View::OnFilePrint() {
  PrintSettings settings;
  PrintInfo info;
  info.settings = &settings;
  if (!OnPreparePrinting(info)) return draw::PrintStatus::NotStarted;
  info.minPage = std::max(1, info.minPage);
  info.maxPage = std::max(info.minPage, info.maxPage);
  PrintDialog dialog(this);
  dialog.SetPageRange(info.minPage, info.maxPage);
  dialog.Settings().page = settings.page;
  if (!info.direct && dialog.DoModal() != IDOK) return draw::PrintStatus::NotStarted;
  settings = dialog.Settings();
  draw::PrintStatus status = draw::PrintStatus::Ok;
  std::unique_ptr<draw::PrintJob> job = dialog.OpenJob(&status);
  if (!job) return status;
  draw::Dc& dc = job->GetDc();
  info.drawRect = job->PageRect();
  OnBeginPrinting(dc, info);
  for (int page = settings.fromPage; page <= settings.toPage && status == draw::PrintStatus::Ok; ++page) {
    info.currentPage = page;
    status = job->StartPage();
    if (status != draw::PrintStatus::Ok) break;
    OnPrint(dc, info);
    status = job->EndPage();
  }
  OnEndPrinting(dc, info);
  if (status == draw::PrintStatus::Ok) status = job->EndDoc();
  else job->Abort();
  return status;
}

}  // namespace ui

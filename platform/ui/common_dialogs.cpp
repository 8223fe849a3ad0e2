// Common dialogs over Qt's standard dialogs (a stand-in for the user may answer them). Each is the
// toolkit's own dialog, never the desktop's: only then does the one routine that shows windows
// (PresentTopLevel) see it, give it its owner and place it in the work area.
#include "platform/ui/common_dialogs.h"

#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <optional>

#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/document.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/name_only_listing.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/user_stand_in.h"

namespace ui {
namespace {

// The given window when it shows, else the window the user works in.
QWidget* ParentWidget(Window* parent) { return OwnerWidgetFor(parent && parent->IsWindow() ? parent : nullptr); }

// The answer of whoever stands in for the user, when it answers the dialog. The dialog counts as
// open over its owner while it is asked, as it does while the user answers it.
std::optional<CommonDialogAnswer> StandInAnswer(Window* parent, CommonDialogStart start) {
  UserStandIn* standIn = InstalledUserStandIn();
  if (standIn == nullptr) return std::nullopt;
  const LoopInside loop(parent, ParentWidget(parent));
  return standIn->AnswerCommonDialog(start);
}

// Every file and folder dialog lists by names only (name_only_listing.h). The provider outlives
// the dialog: the dialog's file model may still ask it while the model ends.
void ListByNamesOnly(QFileDialog& dlg, NameOnlyIconProvider& provider) { dlg.setIconProvider(&provider); }

QString QtFilter(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const auto& f : filters) {
    QStringList pats;
    for (const auto& p : f.patterns) pats << Q(p);
    parts << Q(f.description) + " (" + pats.join(' ') + ")";
  }
  return parts.join(";;");
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> out;
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= filter.size()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    fields.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].empty()) break;  // "||" ends the list
    FileFilter f;
    f.description = fields[i];
    std::string_view pats = fields[i + 1];
    std::size_t s = 0;
    while (s < pats.size()) {
      std::size_t semi = pats.find(';', s);
      if (semi == std::string_view::npos) semi = pats.size();
      if (semi > s) f.patterns.emplace_back(pats.substr(s, semi - s));
      s = semi + 1;
    }
    out.push_back(std::move(f));
  }
  return out;
}

namespace {

// The toolkit's own file dialog squeezes its folder ("Look in") and file-type lists when a
// panel stands beside them: they are kept as wide as their texts (the folder path up to half
// the screen), following the folder the user goes to.
void ShowPlaceAndTypeWhole(QFileDialog& dlg) {
  const Rect area = ScreenWorkArea();
  const int most = std::max(area.Width() / 2, 320);
  if (auto* type = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    int widest = 0;
    for (int i = 0; i < type->count(); ++i) widest = std::max(widest, type->fontMetrics().horizontalAdvance(type->itemText(i)));
    type->setMinimumWidth(std::min(widest + 48, most));
  }
  if (auto* place = dlg.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
    auto follow = [place, most](const QString& folder) {
      place->setMinimumWidth(std::min(place->fontMetrics().horizontalAdvance(folder) + 48, most));
    };
    follow(dlg.directory().absolutePath());
    QObject::connect(&dlg, &QFileDialog::directoryEntered, place, follow);
  }
  // The detail list's size, type and date columns are as wide as their entries ("168.0 MiB"
  // whole); the name column takes the rest.
  if (auto* details = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  dlg.resize(dlg.size().expandedTo(dlg.minimumSizeHint()));
}

}  // namespace

FileDialog::FileDialog(bool openDialog, std::string defaultExt, std::string fileName, std::uint32_t flags,
                       std::string filter, Window* parent)
    : open_(openDialog),
      defaultExt_(std::move(defaultExt)),
      fileName_(std::move(fileName)),
      flags_(flags),
      filter_(std::move(filter)),
      parent_(parent) {}

FileDialog::~FileDialog() = default;

void FileDialog::SetPreview(Window* panel, std::function<void(const std::string&)> onSelect) {
  preview_ = panel;
  onSelect_ = std::move(onSelect);
}

int FileDialog::DoModal() {
  if (DisplayLost()) return IDCANCEL;
  const std::uint64_t contents = DocumentContentsGeneration();
  const int answer = Ask();
  // The file was chosen for what was open when the dialog opened.
  if (answer == IDOK && !ContentsStillOpen(contents, parent_)) {
    paths_.clear();
    return IDCANCEL;
  }
  return answer;
}

int FileDialog::Ask() {
  paths_.clear();
  if (const auto a = StandInAnswer(parent_, {CommonDialogStart::Kind::File, folder_, fileName_, defaultExt_, 0, !open_})) {
    if (a->result != IDOK || a->paths.empty()) return IDCANCEL;
    paths_ = a->paths;
    if (!(flags_ & OFN_ALLOWMULTISELECT)) paths_.resize(1);
    if (!SaveTargetTaken(paths_.front())) {
      paths_.clear();
      return IDCANCEL;
    }
    TellPreview(paths_.front());
    // A refused field of the panel is told; the answer given was the only one it had.
    if (!PreviewFieldsTaken()) {
      paths_.clear();
      return IDCANCEL;
    }
    return IDOK;
  }
  std::vector<FileFilter> filters = ParseFileFilter(filter_);
  // The fields of the panel (a range, memos) pass their checks before the file is taken; a
  // refusal keeps the dialog open with the focus in the field.
  class CheckedFileDialog : public QFileDialog {
   public:
    CheckedFileDialog(QWidget* parent, const QString& title, FileDialog* owner) : QFileDialog(parent, title), owner_(owner) {}
    void accept() override {
      // A save onto a device, a pipe, a socket or a kernel file is refused here, before the
      // question whether to replace it; the dialog stays for another name. (A folder's name
      // opens the folder, as the dialog does of itself.)
      const QStringList chosen = selectedFiles();
      if (!chosen.isEmpty() && !sys::FolderExists(U(chosen.front())) && !owner_->SaveTargetTaken(U(chosen.front())))
        return;
      if (owner_->PreviewFieldsTaken()) QFileDialog::accept();
    }
    // A panel laid beside the lists (memos) and the type list take their full width only once
    // they show, after the place was worked out: placed over its owner again at that size.
    void showEvent(QShowEvent* e) override {
      QFileDialog::showEvent(e);
      QTimer::singleShot(0, this, [this] { FitIntoWorkArea(this, true); });
    }

   private:
    FileDialog* owner_;
  };
  NameOnlyIconProvider byName;
  CheckedFileDialog dlg(ParentWidget(parent_), Q(title_), this);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  ListByNamesOnly(dlg, byName);
  dlg.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (open_) {
    dlg.setFileMode((flags_ & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  } else {
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(flags_ & OFN_OVERWRITEPROMPT));
  }
  if (!defaultExt_.empty()) dlg.setDefaultSuffix(Q(defaultExt_));
  if (!folder_.empty()) dlg.setDirectory(Q(folder_));
  if (!fileName_.empty()) dlg.selectFile(Q(fileName_));
  if (!filters.empty()) {
    QStringList names = QtFilter(filters).split(";;");
    dlg.setNameFilters(names);
    int index = std::clamp(filterIndex_, 1, static_cast<int>(names.size()));
    dlg.selectNameFilter(names[index - 1]);
  }
  if (preview_ && preview_->IsWindow()) {
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
      grid->addWidget(WidgetOf(preview_), 0, grid->columnCount(), grid->rowCount(), 1);
      WidgetOf(preview_)->show();
    }
    QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [this](const QString& p) { TellPreview(U(p)); });
  }
  ShowPlaceAndTypeWhole(dlg);
  if (onType_) {
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [this, &dlg](const QString& f) {
      onType_(static_cast<int>(dlg.nameFilters().indexOf(f)) + 1);
    });
  }
  // Placed over its owner before it shows, at the size its layout takes: left to the toolkit, it is
  // centred for a size it has not reached yet and may hang past the owner's edge.
  FitIntoWorkArea(&dlg, true);
  int result = 0;
  {
    const LoopInside loop(parent_, &dlg);
    result = dlg.exec();
  }
  if (preview_ && preview_->IsWindow()) {
    // The panel belongs to its window; take it back before the dialog goes.
    ForgetFocusInside(WidgetOf(preview_));
    WidgetOf(preview_)->setParent(nullptr);
  }
  if (result != QDialog::Accepted) return IDCANCEL;
  for (const QString& f : dlg.selectedFiles()) paths_.push_back(U(f));
  QStringList names = dlg.nameFilters();
  filterIndex_ = static_cast<int>(names.indexOf(dlg.selectedNameFilter())) + 1;
  return paths_.empty() ? IDCANCEL : IDOK;
}

bool FileDialog::SaveTargetTaken(const std::string& path) {
  if (open_) return true;
  const std::string told = sys::WriteRefusal(path);
  if (told.empty()) return true;
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBox(nullptr, told, {}, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void FileDialog::TellPreview(const std::string& path) {
  if (!onSelect_) return;
  // The panel reads what it is told of on the window's thread: a device, a pipe or a kernel file
  // (what is there but is no plain file with contents) is told as nothing to read.
  onSelect_(sys::FileExists(path) && !sys::HasFileContents(path) ? std::string{} : path);
}

bool FileDialog::PreviewFieldsTaken() {
  auto* panel = dynamic_cast<Dialog*>(preview_);
  return panel == nullptr || !panel->IsWindow() || panel->CheckFields();
}

std::string FileDialog::GetFileName() const {
  std::string p = GetPathName();
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string FileDialog::GetFileExt() const {
  std::string n = GetFileName();
  auto dot = n.find_last_of('.');
  return dot == std::string::npos ? std::string{} : n.substr(dot + 1);
}

std::string FileDialog::GetFolderPath() const {
  std::string p = GetPathName();
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string{} : p.substr(0, slash);
}

namespace {

int AskForFolder(Window* parent, std::string_view title, std::string& folder) {
  if (DisplayLost()) return IDCANCEL;
  if (const auto a = StandInAnswer(parent, {CommonDialogStart::Kind::Folder, folder, {}, {}, 0, false})) {
    if (a->result != IDOK || a->paths.empty()) return IDCANCEL;
    folder = a->paths.front();
    return IDOK;
  }
  NameOnlyIconProvider byName;
  QFileDialog dlg(ParentWidget(parent), Q(title), Q(folder));
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  ListByNamesOnly(dlg, byName);
  int result = 0;
  {
    const LoopInside loop(parent, ParentWidget(parent));
    result = dlg.exec();
  }
  const QStringList chosen = dlg.selectedFiles();
  if (result != QDialog::Accepted || chosen.isEmpty() || chosen.front().isEmpty()) return IDCANCEL;
  folder = U(chosen.front());
  return IDOK;
}

}  // namespace

int BrowseForFolder(Window* parent, std::string_view title, std::string& folder) {
  const std::uint64_t contents = DocumentContentsGeneration();
  std::string chosen = folder;
  const int answer = AskForFolder(parent, title, chosen);
  if (answer != IDOK) return answer;
  // The folder was chosen for what was open when the dialog opened.
  if (!ContentsStillOpen(contents, parent)) return IDCANCEL;
  // Only a folder is taken (a typed name may be a pipe, a device or a kernel file): told by name.
  if (std::string told = sys::ReadRefusal(chosen, sys::ReadAs::kFolder); !told.empty()) {
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(parent, told, {}, MB_OK | MB_ICONEXCLAMATION);
    return IDCANCEL;
  }
  folder = chosen;
  return IDOK;
}

int ChooseColor(Window* parent, std::uint32_t& colorref) {
  // A colour chosen in a window is a change of its user's in it.
  if (const auto a = StandInAnswer(parent, {CommonDialogStart::Kind::Color, {}, {}, {}, colorref, false})) {
    if (a->result != IDOK) return IDCANCEL;
    colorref = a->color;
    NoteUserChangeIn(parent, 0);
    return IDOK;
  }
  QColor initial(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                 static_cast<int>((colorref >> 16) & 0xFF));
  const LoopInside loop(parent, ParentWidget(parent));
  QColor c = QColorDialog::getColor(initial, ParentWidget(parent), QString(), QColorDialog::DontUseNativeDialog);
  if (!c.isValid()) return IDCANCEL;
  colorref = static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
             (static_cast<std::uint32_t>(c.blue()) << 16);
  NoteUserChangeIn(parent, 0);
  return IDOK;
}

int ChooseFont(Window* parent, draw::LogFont& font) {
  if (const auto a = StandInAnswer(parent, {CommonDialogStart::Kind::Font, {}, {}, {}, 0, false})) {
    if (a->result != IDOK) return IDCANCEL;
    font.height = a->fontHeight;
    font.weight = a->fontWeight;
    font.SetFaceName(a->fontFace);
    NoteUserChangeIn(parent, 0);
    return IDOK;
  }
  QFont initial(Q(font.FaceName()));
  if (font.height != 0) initial.setPixelSize(std::abs(font.height));
  initial.setBold(font.weight >= 600);
  initial.setItalic(font.italic != 0);
  bool ok = false;
  const LoopInside loop(parent, ParentWidget(parent));
  QFont f = QFontDialog::getFont(&ok, initial, ParentWidget(parent), QString(), QFontDialog::DontUseNativeDialog);
  if (!ok) return IDCANCEL;
  font.height = -(f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize());
  font.weight = f.bold() ? 700 : 400;
  font.italic = f.italic() ? 1 : 0;
  font.underline = f.underline() ? 1 : 0;
  font.strikeOut = f.strikeOut() ? 1 : 0;
  font.SetFaceName(U(f.family()));
  NoteUserChangeIn(parent, 0);
  return IDOK;
}

bool SetClipboardText(std::string_view text) {
  EnsureToolkit();
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  cb->setText(Q(text));
  return true;
}

std::string GetClipboardText() {
  EnsureToolkit();
  QClipboard* cb = QGuiApplication::clipboard();
  return cb ? U(cb->text()) : std::string{};
}

}  // namespace ui

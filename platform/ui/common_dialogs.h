#pragma once
// Common dialogs: file open and save (with the system's filter list and an optional preview
// panel), folder choice, colour and font. A stand-in for the user (platform/ui/user_stand_in.h)
// may answer them in place of the user.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/gdi.h"

namespace ui {

class Window;

inline constexpr std::uint32_t OFN_READONLY = 0x00000001;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;

// One entry of a filter list: "Raw data (*.fyd)" with the patterns "*.fyd;*.raw".
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
// Parses the system's filter text "Desc|*.a;*.b|All files (*.*)|*.*||".
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

class FileDialog {
 public:
  FileDialog(bool openDialog, std::string defaultExt = {}, std::string fileName = {}, std::uint32_t flags = 0,
             std::string filter = {}, Window* parent = nullptr);
  ~FileDialog();

  void SetTitle(std::string title) { title_ = std::move(title); }
  void SetInitialFolder(std::string folder) { folder_ = std::move(folder); }
  // 1-based index of the filter shown first.
  void SetFilterIndex(int index) { filterIndex_ = index; }
  // Preview panel: a window shown beside the file list, told of every selected file. A panel
  // that is a dialog has its typed fields checked before the file is taken. A device, a pipe or a
  // kernel file (no plain file with contents) is told as an empty path: nothing to read, as the
  // panel shows for a file it cannot read.
  void SetPreview(Window* panel, std::function<void(const std::string& path)> onSelect);
  // Whether the panel's typed fields pass their checks (true without a panel); a refusal is told.
  bool PreviewFieldsTaken();
  // Told the 1-based index of the filter the user picks.
  void SetTypeChange(std::function<void(int index)> onType) { onType_ = std::move(onType); }

  // IDOK or IDCANCEL. A file chosen while the document's contents open when the dialog opened
  // were let go of (another file opened in their place, the document closed) is not taken: the
  // user is told that nothing was written, and the answer is IDCANCEL. A save dialog takes only a
  // plain file or a new name: a path that is, or links to, a device, pipe, socket, kernel file or
  // folder is told by name and what it is (sys::WriteRefusal) and not taken.
  int DoModal();

  std::string GetPathName() const { return paths_.empty() ? std::string{} : paths_.front(); }
  const std::vector<std::string>& GetPathNames() const { return paths_; }
  std::string GetFileName() const;    // name with extension
  std::string GetFileExt() const;     // extension without the dot
  std::string GetFolderPath() const;  // folder without a trailing '/'
  int GetFilterIndex() const { return filterIndex_; }

 private:
  int Ask();

  bool open_;
  std::string defaultExt_;
  std::string fileName_;
  std::uint32_t flags_;
  std::string filter_;
  Window* parent_;
  std::string title_;
  std::string folder_;
  int filterIndex_ = 1;
  Window* preview_ = nullptr;
  std::function<void(const std::string&)> onSelect_;
  std::function<void(int)> onType_;
  std::vector<std::string> paths_;

  void TellPreview(const std::string& path);
  // Whether a save may go to the path; a refusal is told.
  bool SaveTargetTaken(const std::string& path);
};

// Folder choice: IDOK with *folder set, or IDCANCEL (folder unchanged). As with FileDialog, a
// folder chosen while the document's contents open when it opened were let go of is not taken.
// A name that is no folder (a pipe, a device, a kernel file, a plain file) is told by name in a
// message box and not taken.
int BrowseForFolder(Window* parent, std::string_view title, std::string& folder);
// Colour choice (COLORREF 0x00BBGGRR in and out).
int ChooseColor(Window* parent, std::uint32_t& colorref);
// Font choice: height (negative: character height in pixels), weight, italic and face.
int ChooseFont(Window* parent, draw::LogFont& font);

// Text on the clipboard (UTF-8). Images: platform/draw/clipboard_image.h.
bool SetClipboardText(std::string_view text);
std::string GetClipboardText();

}  // namespace ui

/*
 * Sends a workspace text output either to a file through a TextSink or to a string that is copied
 * to the clipboard at the end. Callers follow a fixed order: Open, then Header and Put, then
 * CheckMaxLine after each data line, and finally Finish or Abort. A single failed_ flag latches
 * the first failure, and every later Put, Header and Finish reports it. CheckMaxLine ends the
 * current part and, once the user confirms, continues in a new file or in fresh clipboard text.
 */
#include "app/workspace/workspace_text_out.h"

#include "app/document/data_leaving.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {
// Id of the prompt shown when the line limit splits the output.
constexpr std::uint32_t kStrEnterNewName = 63474;
}

char WorkspaceDelimiter() { return OutputDelimiterIsTab == 1 ? '\t' : ','; }

// Example: the base "/data/night.fyd" with suffix "_sg" gives "/data/night_sg.txt".
std::string WorkspaceOutputPath(const CQLM2_AnalyzerDoc& doc, std::string_view suffix) {
  std::string base = doc.RecordInfo.path;
  // The result file's path replaces the recording's only when ResultModifiedState is nonzero and
  // the document has one.
  if (ResultModifiedState != 0 && !doc.ResultPath.empty()) base = doc.ResultPath;
  // An empty path here is later refused by Open, which fails on an empty path.
  if (base.empty()) return {};
  std::string folder = sys::FolderOf(base);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + sys::FileTitleOf(base) + std::string(suffix) + ".txt";
}

bool WorkspaceTextOut::Open(int toClipboard, const std::string& path, std::uint32_t reads) {
  // Every field is reset, so one object can be opened again for a new output.
  clipboard_ = toClipboard == 1;
  failed_ = false;
  stopped_ = false;
  text_.clear();
  Lines = 0;
  // The clipboard's text passes the gate here, as a file's passes it in the sink.
  reads_ = reads;
  sink_.SetReads(reads);
  // A refusal also sets failed_, so any Put after it returns false without writing.
  refused_ = clipboard_ && !DataMayLeave(reads);
  if (refused_) {
    failed_ = true;
    return false;
  }
  if (clipboard_) return true;
  // An empty path fails before the sink is touched.
  if (path.empty() || !sink_.Open(path)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool WorkspaceTextOut::Put(std::string_view text) {
  // Once failed_ is set, nothing more is written.
  if (failed_) return false;
  if (clipboard_) {
    text_ += text;
    return true;
  }
  // A single failed write latches failed_ for the rest of the output.
  if (!sink_.Write(text)) failed_ = true;
  return !failed_;
}

bool WorkspaceTextOut::Header(CQLM2_AnalyzerDoc& doc) {
  // The lambda ignores Put's result; a failure shows up only through failed_. PutTextHeader
  // advances Lines through the pointer.
  doc.PutTextHeader([this](const std::string& line) { Put(line); }, &Lines);
  return !failed_;
}

bool WorkspaceTextOut::Finish() {
  if (clipboard_) {
    // The text is cleared even on failure, so the next part starts empty.
    const bool ok = !failed_ && DataToClipboard(text_, reads_);
    text_.clear();
    return ok;
  }
  // When no file was ever opened, this returns false after a failed Open.
  if (!sink_.IsOpen()) return !failed_;
  if (failed_) {
    // A failed file is dropped, so its target keeps its earlier contents.
    sink_.Abort();
    return false;
  }
  return sink_.Commit();
}

void WorkspaceTextOut::Abort() {
  text_.clear();
  if (sink_.IsOpen()) sink_.Abort();
}

int WorkspaceTextOut::CheckMaxLine(std::int32_t maxLine, CQLM2_AnalyzerDoc* doc, ui::Window* owner,
                                   std::string* path) {
  if (maxLine <= 0 || Lines <= maxLine) return 1;
  if (clipboard_) {
    if (!Finish()) {
      failed_ = true;
      return 0;
    }
    ui::MessageBeep(ui::MB_ICONQUESTION);
    // Cancel sets stopped_ and returns 0; the part already copied stays on the clipboard.
    if (ui::MessageBoxId(kStrEnterNewName, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) return Stop();
    Lines = 1;
    return 1;
  }
  // The folder of the part just ended becomes the save dialog's starting folder.
  const std::string folder = sys::FolderOf(sink_.TargetPath());
  if (!Finish()) {
    failed_ = true;
    return 0;
  }
  ui::MessageBeep(ui::MB_ICONQUESTION);
  if (ui::MessageBoxId(kStrEnterNewName, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) return Stop();
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), owner);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  if (!folder.empty()) dlg.SetInitialFolder(folder);
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return Stop();
  if (path != nullptr) *path = dlg.GetPathName();
  if (!sink_.Open(dlg.GetPathName())) {
    failed_ = true;
    return 0;
  }
  // The new part counts from 1 and includes its header and the empty line. With a header of h
  // lines, Lines ends at h + 2.
  Lines = 1;
  if (doc != nullptr) {
    // A header that fails returns 0 without setting Stopped, so callers see Failed instead.
    if (!Header(*doc)) return 0;
    Put("\n");
    ++Lines;
  }
  return failed_ ? 0 : 1;
}

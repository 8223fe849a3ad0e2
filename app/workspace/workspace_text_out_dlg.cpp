/*
 * A dialog for a workspace text output. It edits the shared output settings (destination,
 * delimiter and line limit) directly in stored globals as each control changes, so the choices
 * persist even if nothing is written. The file path lives in a string the caller owns, reached
 * through path_, which may be null. Output checks that a file is chosen, stores the line limit,
 * then calls Write. A result of 1 shows the done message, 0 shows FailureText, and any other value
 * shows nothing.
 */
#include "app/workspace/workspace_text_out_dlg.h"

#include <climits>
#include <cstdlib>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/workspace/workspace_settings.h"
#include "app/workspace/workspace_stage_strings.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {
// INT32_MIN maps to INT32_MAX because negating it would overflow. Example: -500 gives 500.
std::int32_t Magnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }
}  // namespace

LyrWorkspaceTextOutDlg::LyrWorkspaceTextOutDlg(int templateId, CQLM2_AnalyzerDoc* doc, std::string* path,
                                               ui::Window* parent)
    : ui::Dialog(templateId, parent), m_pDoc(doc), path_(path) {
  // The radio buttons write the global at once, and the path button is enabled only for file
  // output.
  MapCommand(kFile, [this] {
    OutputToClipboard = 0;
    EnableItem(kPath, true);
  });
  MapCommand(kClipboard, [this] {
    OutputToClipboard = 1;
    EnableItem(kPath, false);
  });
  MapCommand(kComma, [] { OutputDelimiterIsTab = 0; });
  MapCommand(kTab, [] { OutputDelimiterIsTab = 1; });
  // Only the sign changes, so the count survives: a stored 500 unchecked becomes -500, and
  // checking it again restores 500.
  MapCommand(kMaxLineCheck, [this] {
    const std::int32_t size = Magnitude(TextOutputMaxLine);
    const bool on = IsDlgButtonChecked(kMaxLineCheck) != 0;
    TextOutputMaxLine = on ? size : -size;
    EnableItem(kMaxLineEdit, TextOutputMaxLine > 0);
  });
  MapCommand(kPath, [this] { OnPath(); });
  MapCommand(kOutput, [this] { OnOutput(); });
}

bool LyrWorkspaceTextOutDlg::OnInitDialog() {
  // Over the middle of the main window, not over the workspace pane at its edge.
  if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) frame->CentreOnFrame(*this);
  const bool clipboard = OutputToClipboard == 1;
  CheckRadioButton(kFile, kClipboard, clipboard ? kClipboard : kFile);
  EnableItem(kPath, !clipboard);
  CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);
  // The edit shows the kept count even while the limit is off.
  SetDlgItemText(kMaxLineEdit, std::to_string(Magnitude(TextOutputMaxLine)));
  CheckDlgButton(kMaxLineCheck, TextOutputMaxLine > 0 ? 1 : 0);
  EnableItem(kMaxLineEdit, TextOutputMaxLine > 0);
  LimitField(*this, kMaxLineEdit, limits::kOutputLines);
  CheckFieldsBefore(kOutput);
  ShowPath();
  return true;
}

std::uint32_t LyrWorkspaceTextOutDlg::FailureText() const { return IDS_WS_SAVE_FAILED; }

void LyrWorkspaceTextOutDlg::ShowPath() { SetDlgItemText(kPathText, path_ != nullptr ? *path_ : std::string()); }

void LyrWorkspaceTextOutDlg::OnPath() {
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_FILEMUSTEXIST,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), this);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  // The picker starts in the chosen file's folder, or in LastFolderPath when no file is chosen.
  const std::string folder = path_ != nullptr && !path_->empty() ? sys::FolderOf(*path_) : LastFolderPath;
  if (!folder.empty()) dlg.SetInitialFolder(folder);
  // Cancelling, an empty choice or a null path_ leaves the path as it was.
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty() || path_ == nullptr) return;
  *path_ = dlg.GetPathName();
  ShowPath();
}

void LyrWorkspaceTextOutDlg::ReadMaxLine() {
  // The count is checked while the limit is on; while off, the count kept is the one stored.
  if (IsDlgButtonChecked(kMaxLineCheck) == 0) {
    TextOutputMaxLine = -Magnitude(TextOutputMaxLine);
    return;
  }
  // While the limit is on, the edit's bounded value is stored as the new limit.
  TextOutputMaxLine = static_cast<std::int32_t>(LimitedFieldValue(*this, kMaxLineEdit));
}

void LyrWorkspaceTextOutDlg::OnOutput() {
  // After the warning the picker opens, but nothing is written even when a file is picked; Output
  // must be pressed again.
  if (OutputToClipboard != 1 && (path_ == nullptr || path_->empty())) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(IDS_WS_FILE_NOT_SELECTED, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    OnPath();
    return;
  }
  // The limit is stored first, so Write reads the current value from TextOutputMaxLine.
  ReadMaxLine();
  const int result = Write();
  if (result == 1) {
    ui::MessageBeep(ui::MB_ICONINFORMATION);
    ui::MessageBoxId(IDS_WS_OUTPUT_DONE, ui::MB_OK | ui::MB_ICONINFORMATION);
  } else if (result == 0) {
    // A file that could not be made or written is not reported as written.
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(FailureText(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
  // The field is refreshed so it shows *path_ as it stands after the output.
  ShowPath();
}

// File > Open: the filter list of the open dialog with the import plug-ins beside the program,
// the choice of the file (the open dialog, or the DSI file browser in the DSI-only mode) and
// of the plug-in that reads it, and the command's enable state.
#include <algorithm>

#include "app/document/import_plugin.h"
#include "app/frame/lyr_dlg_open_dsi_file.h"
#include "app/frame/lyr_dlg_open_raw_data.h"
#include "app/application/qlm2_analyzer_app.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/file_system.h"
#include "platform/system/program_folder.h"
#include "platform/system/text_compare.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/document.h"
#include "platform/ui/message_box.h"

namespace {
constexpr std::uint32_t kIdsSaveAndOpen = 2309;
}  // namespace

std::string CQLM2_AnalyzerApp::GetImportFileFilter(std::vector<std::string>* pluginPaths) {
  return BuildImportFileFilter(ProductEdition, sys::ProgramFolder(), pluginPaths);
}

void CQLM2_AnalyzerApp::OnFileOpen() {
  CMainFrame* frame = MainFrame();
  if (DocumentLoaded != 0 && ResultModifiedState == 2) {
    // A window that keeps the recording refuses before anything is asked; the windows of their
    // own open on it end, each as its Cancel ends it, before the question offers what they leave.
    if (frame != nullptr && frame->RecordingCloseForbidden()) {
      frame->TellRunKeepsRecording();
      return;
    }
    if (!ui::EndWindowsOfContents()) return;
    ui::MessageBeep(ui::MB_ICONQUESTION);
    if (ui::MessageBoxId(kIdsSaveAndOpen, ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION) != ui::IDYES) return;
    // Results that were not saved are not given up for the next recording.
    if (frame == nullptr || frame->SaveResultFile() == 0) return;
  }
  std::string path;
  if (DsiOnlyMode != 0) {
    LyrDlgOpenDsiFile dlg(frame);
    dlg.m_FileKind = PluginPath.find("RXQD_IMP_DSI") != std::string::npos ? 1 : 2;
    if (!LastFolderPath.empty()) dlg.m_FolderPath = LastFolderPath;
    if (dlg.DoModal() != ui::IDOK) return;
    std::vector<std::string> files;
    dlg.GetSelectedFiles(files);
    if (!files.empty()) path = files.front();
    PluginPath = dlg.GetPluginPath();
  } else {
    std::vector<std::string> plugins;
    const std::string filter = GetImportFileFilter(&plugins);
    LyrDlgOpenRawData dlg(true, "fyd", "", ui::OFN_HIDEREADONLY | ui::OFN_FILEMUSTEXIST | ui::OFN_OVERWRITEPROMPT,
                          filter, frame);
    dlg.m_PluginCount = static_cast<int>(plugins.size());
    for (std::size_t i = 0; i < plugins.size() && i < dlg.m_PluginPaths.size(); ++i) {
      dlg.m_PluginPaths[i] = plugins[i];
      if (plugins[i] == PluginPath) dlg.SetFilterIndex(static_cast<int>(i) + 2);
    }
    dlg.m_PluginPath = PluginPath;
    dlg.SetInitialFolder(LastFolderPath);
    if (dlg.DoModal() != ui::IDOK) return;
    path = dlg.GetPathName();
    PluginPath = dlg.m_PluginPath;
  }
  // (Asked above: the opening does not ask again.) Whatever leaves the recording's results in
  // place keeps their state, unsaved or not: an open refused or answered Cancel, and the
  // recording already open, which is only brought forward.
  const std::uint16_t resultState = ResultModifiedState;
  const std::uint64_t contents = ui::DocumentContentsGeneration();
  ResultModifiedState = 0;
  OpenDocumentFile(path);
  if (ui::DocumentContentsGeneration() == contents) ResultModifiedState = resultState;
}

void CQLM2_AnalyzerApp::OnUpdateFileOpen(ui::CmdUI& cmd) {
  const CMainFrame* frame = MainFrame();
  const bool busy = ScreeningRunning != 0 ||
                    (frame != nullptr && (frame->IsReportDlgOpen() || frame->ScreeningDlg != nullptr ||
                                          frame->MultiScreeningDlg != nullptr || frame->AutoPlayStart != 0));
  cmd.Enable(!busy);
}

// The trend window's commands of the hypnogram strip and the text outputs: "Hypnogram
// Setting" (33042), "Text Output" (33168) and "ECG-RR" (33065).
#include <algorithm>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_hypno_setting.h"
#include "app/trend/lyr_trend_text_dialogs.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "app/trend/trend_text_output.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {

// Writes the main frame's resume file, doing nothing while there is no main frame.
void WriteSettings() {
  if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) frame->WriteResumeFile();
}

}  // namespace

// Keeps the range and line count in the view's output fields before writing. The path is kept only
// when OutputToClipboard is not 1. Returns the table writer's result, or 0 without a document; the
// text-output command treats 1 as success.
int LyrTrendDummyView::OutputText(const std::string& path, void*, std::int32_t start, std::int32_t end,
                                  int rangeLines) {
  OutputStartEpoch = start;
  OutputEndEpoch = end;
  OutputRangeLines = rangeLines;
  if (OutputToClipboard != 1) OutputPath = path;
  CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? WriteTrendTextTable(*doc, path, start, end, rangeLines, this) : 0;
}

void LyrTrendFrame::MapHypnogramCommands() {
  // Shared by the hypnogram-setting and text-output commands: enabled only while a document is
  // loaded and screening is not running.
  const auto loadedIdle = [](ui::CmdUI& ui) { ui.Enable(DocumentLoaded != 0 && ScreeningRunning == 0); };
  MapCommand(kCmdHypnogramSetting, [this] {
    WriteSettings();
    LyrDlgHypnogramSetting dlg;
    dlg.m_pDoc = Document();
    if (dlg.DoModal() != ui::IDOK) return;
    // Only the minutes per line come from the dialog here; the line and graph counts are passed as
    // currently held.
    ApplyDisplaySetting(HypnogramLinesHeld(), dlg.minutes, TrendGraphCountHeld());
    WriteSettings();
  });
  MapUpdate(kCmdHypnogramSetting, loadedIdle);

  MapCommand(kCmdTrendTextOutput, [this] {
    WriteSettings();
    CQLM2_AnalyzerDoc* doc = Document();
    if (doc == nullptr || host_ == nullptr) return;
    LyrDlgTrendTextOutput dlg;
    dlg.m_pDoc = doc;
    dlg.m_StartEpoch = 0;
    // The last division of EpochSeconds length; an empty recording gives -1, which max raises to
    // 0.
    dlg.m_EndEpoch = std::max(doc->GetDivNum(EpochSeconds) - 1, 0);
    if (dlg.DoModal() != ui::IDOK) return;
    // Any result other than 1 shows no message, but the settings are still written.
    if (host_->OutputText(dlg.m_Path, &dlg, dlg.m_StartEpoch, dlg.m_EndEpoch, 0) == 1) {
      ui::MessageBeep(ui::MB_ICONINFORMATION);
      ui::MessageBoxId(kStrTextOutputComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
    }
    WriteSettings();
  });
  MapUpdate(kCmdTrendTextOutput, loadedIdle);

  MapCommand(kCmdEcgRrOutput, [this] {
    CQLM2_AnalyzerDoc* doc = Document();
    if (doc == nullptr || host_ == nullptr) return;
    LyrDlgEcgRrTextOutput dlg;
    dlg.m_pDoc = doc;
    // Preset to the epochs the stage area shows: from its first epoch through ShownEpochs of them.
    dlg.m_StartEpoch = host_->StageArea.GetEpochAt(0);
    dlg.m_EndEpoch = dlg.m_StartEpoch + ShownEpochs() - 1;
    dlg.DoModal();
  });
}

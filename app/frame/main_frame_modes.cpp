// The frame's mode commands: divided-page FFT, animal-only settings, DSI-only
// opening and resetting the environment.
#include "app/document/program_services.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/document/resume_file.h"
#include "app/scoring/dsi_silent_open.h"
#include "app/scoring/multi_screening_setting.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "platform/system/file_system.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"

namespace {

constexpr std::uint32_t kCmdDividedFft = 33077;
constexpr std::uint32_t kCmdPageFftView = 33171;
constexpr std::uint32_t kCmdAnimalOnly = 33165;
constexpr std::uint32_t kCmdDsiOnly = 33170;
constexpr std::uint32_t kCmdInitializeEnvironment = 33167;
constexpr std::uint32_t kIdsAnimalQuestion = 61002;
constexpr std::uint32_t kIdsInitializeQuestion = 61003;
constexpr std::uint32_t kIdsSettingsNotRemoved = 61004;
// The animal command's menu text, and the text it takes while a recording is open (the preset
// sets the epoch length, which the open recording's tables are made of).
constexpr std::uint32_t kIdsAnimalCommand = 61005;
constexpr std::uint32_t kIdsAnimalCommandRecordingOpen = 61006;

void WriteModeIni() {
  if (ProgramServices* program = ProgramServices::Current()) program->WriteModeSettings();
}

}  // namespace

void CMainFrame::OnDividedFft() {
  const std::int32_t was = DividedFftMode;
  DividedFftMode = 0;
  if (was != 0) {
    RedrawRawFrames(-1);
    return;
  }
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr) return;
  const auto valid = [doc] {
    for (std::int32_t ch : doc->Params.fftPageChannels.channels)
      if (ch != -1 && ch < doc->RecordInfo.channelCount) return true;
    return false;
  };
  // Without a valid FFT channel the user chooses the channels first (the workspace's
  // channel choice); Cancel leaves the mode off and the display unchanged.
  if (!valid()) {
    if (RunFftChannelSelection(doc, 1, this) != ui::IDOK) return;
    doc->SetPageData();
    WriteResumeFile();
  }
  if (valid()) DividedFftMode = 1;
  RedrawRawFrames(-1);
}

void CMainFrame::OnAnimalSettingOnly() {
  if (AnimalOnlyMode == 0) {
    AnimalOnlyMode = 1;
    if (ui::MessageBoxId(kIdsAnimalQuestion, ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) == ui::IDCANCEL)
      AnimalOnlyMode = 0;
  } else {
    AnimalOnlyMode = 0;
  }
  WriteModeIni();
  if (AnimalOnlyMode != 0) {
    ApplyAnimalSetting();
    WriteResumeFile();
  }
}

void CMainFrame::OnDsiFileOnly() {
  DsiOnlyMode = DsiOnlyMode != 0 ? 0 : 1;
  WriteModeIni();
  SetDsiSilentOpen(0);
}

void CMainFrame::OnInitializeEnvironment() {
  // A running work (a film being made) ends before the program can: the command waits for it.
  if (ui::WorkRunning()) {
    ui::RefuseDuringWork();
    return;
  }
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  if (ui::MessageBoxId(kIdsInitializeQuestion, ui::MB_YESNO | ui::MB_DEFBUTTON2 | ui::MB_ICONEXCLAMATION) != ui::IDYES)
    return;
  // A settings file that cannot be removed is reported and the program keeps running: told
  // before the end's questions where it is seen at once (missing or read-only).
  const std::string settings = ResumeFile::Path();
  const auto notRemoved = [] {
    ui::MessageBoxId(kIdsSettingsNotRemoved, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return false;
  };
  if (!sys::FileExists(settings) || sys::IsReadOnly(settings)) {
    notRemoved();
    return;
  }
  // The program ends as File > Exit ends it, with its refusals and its questions; the two files
  // go only once the user agreed to the end, and the end writes no settings file back.
  EndProgram(
      [&settings, &notRemoved] {
        if (!sys::DeleteFile(settings)) return notRemoved();
        LyrMultiScreeningSetting::DeleteMultiScreeningResumeFile();
        return true;
      },
      false);
}

void CMainFrame::MapModeCommands() {
  MapCommand(kCmdDividedFft, [this] { OnDividedFft(); });
  MapCommand(kCmdPageFftView, [this] { OnDividedFft(); });
  MapCommand(kCmdAnimalOnly, [this] { OnAnimalSettingOnly(); });
  MapCommand(kCmdDsiOnly, [this] { OnDsiFileOnly(); });
  MapCommand(kCmdInitializeEnvironment, [this] { OnInitializeEnvironment(); });
  for (std::uint32_t id : {kCmdDividedFft, kCmdPageFftView}) {
    MapUpdate(id, [](ui::CmdUI& ui) {
      ui.Enable(DocumentLoaded != 0 && ScreeningRunning != 1);
      ui.SetCheck(DividedFftMode != 0 ? 1 : 0);
    });
  }
  MapUpdate(kCmdAnimalOnly, [this](ui::CmdUI& ui) {
    ui.Enable(DocumentLoaded == 0 && MultiScreeningDlg == nullptr && ScreeningRunning != 1);
    ui.SetCheck(AnimalOnlyMode != 0 ? 1 : 0);
    ui.SetText(res::LoadString(DocumentLoaded != 0 ? kIdsAnimalCommandRecordingOpen : kIdsAnimalCommand));
  });
  MapUpdate(kCmdDsiOnly, [this](ui::CmdUI& ui) {
    ui.Enable(MultiScreeningDlg == nullptr && ScreeningRunning != 1);
    ui.SetCheck(DsiOnlyMode != 0 ? 1 : 0);
  });
  MapUpdate(kCmdInitializeEnvironment, [this](ui::CmdUI& ui) {
    ui.Enable(MultiScreeningDlg == nullptr && ScreeningRunning != 1 && !ui::WorkRunning());
  });
}

#include "app/frame/window_command_states.h"

#include "app/raw/raw_events_marks.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/workspace/workspace_command_ids.h"

std::optional<CommandState> WindowCommandState(std::uint32_t id, const FrameWindowState& s) {
  const bool noBatch = !s.screeningRunning && !s.multiScreeningOpen;
  const bool videoBusy = s.videoBound && s.videoPaneBusy;
  CommandState c;
  switch (id) {
    case ID_SCREEN_ITEM:
    case ID_EPOCH_JUMP:
      c.enabled = s.loaded && !(s.screeningRunning && !s.screeningPaused);
      break;
    case ID_DATA_PROCESSING:
      c.enabled = s.loaded && noBatch && !s.screeningOpen && !s.reportOpen;
      break;
    // A command whose modeless window is open stays enabled (checked): it brings that window
    // to the front.
    case ID_ANALYSIS_RANGE:
      c.enabled = true;
      c.checked = s.analysisRangeOpen ? 1 : 0;
      break;
    case ID_SCREENING:
      c.enabled = s.loaded && !s.screeningRunning && !s.reportOpen && s.workspaceStateWord == 0 && !videoBusy &&
                  !s.multiScreeningOpen;
      c.checked = s.screeningOpen ? 1 : 0;
      break;
    case ID_WAVE_DETECT_SETTING:
    case ID_WAVE_DETECT_LIST:
    case ID_DISPLAY_OPTION:
    case ID_PAGE_TIME:
      c.enabled = s.loaded && !s.screeningRunning;
      break;
    case ID_PARAMETER_OUTPUT:
      c.enabled = s.loaded && noBatch;
      break;
    case ID_RAW_TEXT_OUTPUT:
    case ID_PRINT_RAW:
      c.enabled = s.loaded && !s.screeningRunning && !s.reportOpen && !s.multiScreeningOpen;
      break;
    case ID_RAW_DATA_OUTPUT:
      c.enabled = s.loaded && !s.screeningRunning && !s.analysisFile && s.oneRate && !s.reportOpen &&
                  !s.multiScreeningOpen;
      break;
    case ID_CALIBRATION:
      c.enabled = s.loaded && !s.analysisFile && !s.screeningRunning && !s.screeningOpen && !s.reportOpen &&
                  !s.multiScreeningOpen;
      break;
    // Open, the film window comes to the front; not while it makes a film.
    case ID_AVI_OUTPUT:
      c.enabled = s.loaded && !s.screeningRunning && !s.reportOpen && !s.multiScreeningOpen && !s.aviCapturing;
      break;
    case ID_VIDEO_FILE_OPEN:
      c.enabled = s.loaded && noBatch && !s.reportOpen && !s.autoPlayRunning && !s.screeningOpen &&
                  !(s.videoBound && s.videoOpenState == 0);
      break;
    case ID_RESULT_FILE_COMPARE:
      c.enabled = true;
      break;
    case ID_RESULT_FILE_OPEN:
      c.enabled = !s.screeningRunning && !s.reportOpen && !s.screeningOpen && !s.multiScreeningOpen &&
                  !s.autoPlayRunning;
      break;
    case ID_RESULT_FILE_SAVE:
      c.enabled = s.loaded && !s.screeningRunning && !s.reportOpen && !s.screeningOpen && !s.multiScreeningOpen &&
                  !s.autoPlayRunning;
      break;
    case ID_MULTI_SCREENING:
      c.enabled = !s.screeningRunning && !s.screeningOpen && !s.reportOpen && !videoBusy;
      break;
    case ID_AUTO_SCROLL:
      // Without a recording the button is up, as at start-up: a check left from the last
      // recording would draw it pressed.
      if (!s.loaded) {
        c.enabled = false;
        c.checked = 0;
      } else if (s.screeningRunning || videoBusy) {
        c.enabled = false;
        c.checked = 0;
      } else {
        c.enabled = true;
        c.checked = 1;
      }
      break;
    default:
      return std::nullopt;
  }
  return c;
}

namespace {
// Commands whose ids belong to other files of the frame.
constexpr std::uint32_t kIdEpochTime = 32776;
constexpr std::uint32_t kIdWaveFormRecognition = 32800;
constexpr std::uint32_t kIdModifySleepDisturbance = 32801;
constexpr std::uint32_t kIdStageType = 32805;
constexpr std::uint32_t kIdModifyLogic = 32808;
constexpr std::uint32_t kIdOtherSettings = 33011;
constexpr std::uint32_t kIdStartScreening = 33012;
constexpr std::uint32_t kIdStartParameterScreening = 33013;
constexpr std::uint32_t kIdAnimalOnly = 33165;
}  // namespace

std::uint32_t DataWrittenByCommand(std::uint32_t id, const FrameWindowState& s) {
  switch (id) {
    // The stage type picks the set the Logic window edits, and the Stage dialog rewrites the
    // codes of every set.
    case kIdStageType: return kHeldLogic;
    // The epoch length: the tables made anew, and the Rechtschaffen and Kales rules switched
    // off at 8 seconds. Data processing and the calibration make every table anew too (the
    // recognition tables and representative values from the blocks as they stand).
    case kIdEpochTime:
    case ID_DATA_PROCESSING:
    case ID_CALIBRATION: return kHeldLogic | kHeldSleepDstrb | kHeldRange;
    // The page's drag menu: respiratory events, limb movements, snore and arousal are the
    // recognition tables the setup puts back at its Cancel (stages, marks and seizure flags
    // are not held).
    case rawevents::kCmdOsas:
    case rawevents::kCmdMsas:
    case rawevents::kCmdCsas:
    case rawevents::kCmdHypopnea:
    case rawevents::kCmdRespClear:
    case rawevents::kCmdLmLeft:
    case rawevents::kCmdLmLeftClear:
    case rawevents::kCmdLmRight:
    case rawevents::kCmdLmRightClear:
    case rawevents::kCmdLmBoth:
    case rawevents::kCmdLmBothClear:
    case rawevents::kCmdSnore:
    case rawevents::kCmdSnoreClear:
    case rawevents::kCmdArousal:
    case rawevents::kCmdArousalClear: return kHeldSleepDstrb;
    // The Screening window's run and buttons write every block of a condition.
    case ID_SCREENING: return s.screeningOpen ? 0u : kHeldByScreeningRun;
    case kIdStartScreening:
    case kIdStartParameterScreening: return kHeldSleepDstrb | kHeldRange;
    case kIdOtherSettings: return kHeldByOtherSettings;
    // The animal preset writes the stage type, the FFT bands and the wave-form channels.
    case kIdAnimalOnly: return kHeldAll;
    // Each window's own command, and what its opening writes.
    case kIdModifyLogic: return kHeldByLogicWindow;
    case kIdWaveFormRecognition: return kHeldByWaveFormWindow;
    case kIdModifySleepDisturbance: return kHeldBySleepDisturbanceWindow;
    case ID_ANALYSIS_RANGE: return kHeldByRangeWindow;
    case workspace_commands::kCmdMarkType: return kHeldByMarkTypeWindow;
    default: return 0;
  }
}

std::uint32_t DataWrittenOutByCommand(std::uint32_t id) {
  switch (id) {
    // A result (saved, or beside the raw data written out) takes its settings, channels and
    // range as in force from the windows' opening copies; the recognition tables a setup or a
    // range window holds have no copy in force to write, and the range window's tables stand
    // over the whole recording.
    case ID_RESULT_FILE_SAVE:
    case ID_RAW_DATA_OUTPUT: return kHeldSleepDstrb | kHeldRange;
    // The reports, the text outputs and the parameter list read the document's blocks and
    // tables as they stand.
    case ID_RAW_TEXT_OUTPUT:
    case ID_PARAMETER_OUTPUT:
    case workspace_commands::kCmdAverageFft:
    case workspace_commands::kCmdContinuousFft:
    case workspace_commands::kCmdStageGraphText:
    case workspace_commands::kCmdVspText:
    case workspace_commands::kCmdMarkList:
    case workspace_commands::kCmdMarkSumUp:
    case workspace_commands::kCmdHumanReport:
    case workspace_commands::kCmdAnimalReport:
    case kCmdTrendTextOutput:
    case kCmdEcgRrOutput: return kHeldAll;
    default: return 0;
  }
}

int WindowHoldingData(std::uint32_t data, std::span<const HoldingWindow> open, std::uint32_t ownCommand) {
  if (data == 0) return -1;
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (ownCommand != 0 && open[i].ownCommand == ownCommand) continue;
    if ((open[i].holds & data) != 0) return static_cast<int>(i);
  }
  return -1;
}

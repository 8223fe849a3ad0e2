#pragma once
// Enable and check states of the main frame's commands that open windows and dialogs, from
// the state of the program. The frame's update handlers fill a FrameWindowState and apply the
// answer; keeping the rules here lets them be read and checked as one table.
#include <cstdint>
#include <optional>
#include <span>

#include "app/document/data_leaving.h"

// Command ids.
inline constexpr std::uint32_t ID_SCREEN_ITEM = 32823;
inline constexpr std::uint32_t ID_DATA_PROCESSING = 32835;
inline constexpr std::uint32_t ID_ANALYSIS_RANGE = 32848;
inline constexpr std::uint32_t ID_SCREENING = 32985;
inline constexpr std::uint32_t ID_EPOCH_JUMP = 33096;
inline constexpr std::uint32_t ID_WAVE_DETECT_SETTING = 33097;
inline constexpr std::uint32_t ID_WAVE_DETECT_LIST = 33098;
inline constexpr std::uint32_t ID_PARAMETER_OUTPUT = 33102;
inline constexpr std::uint32_t ID_AVI_OUTPUT = 33128;
inline constexpr std::uint32_t ID_VIDEO_FILE_OPEN = 33080;
inline constexpr std::uint32_t ID_RESULT_FILE_COMPARE = 33049;
inline constexpr std::uint32_t ID_RESULT_FILE_OPEN = 33009;
inline constexpr std::uint32_t ID_RESULT_FILE_SAVE = 33010;
inline constexpr std::uint32_t ID_MULTI_SCREENING = 33166;
inline constexpr std::uint32_t ID_AUTO_SCROLL = 33103;
inline constexpr std::uint32_t ID_DISPLAY_OPTION = 32790;
inline constexpr std::uint32_t ID_PAGE_TIME = 32775;
inline constexpr std::uint32_t ID_RAW_TEXT_OUTPUT = 33036;
inline constexpr std::uint32_t ID_PRINT_RAW = 57607;  // the File menu's "&Print..."
inline constexpr std::uint32_t ID_RAW_DATA_OUTPUT = 32981;
inline constexpr std::uint32_t ID_CALIBRATION = 33035;

struct FrameWindowState {
  bool loaded = false;              // a recording is loaded
  bool screeningRunning = false;    // ScreeningRunning non-zero
  bool screeningPaused = false;     // ScreeningRunning 2: a run stands paused
  bool screeningOpen = false;       // the screening window's slot is set
  bool multiScreeningOpen = false;  // the multi-screening window's slot is set
  bool reportOpen = false;          // the workspace's modeless report dialog exists
  bool analysisRangeOpen = false;
  bool aviOpen = false;
  bool aviCapturing = false;        // the film window's capture (or its speed check) runs
  bool autoPlayRunning = false;
  bool videoBound = false;          // the video player library is bound
  bool videoPaneBusy = false;       // the video pane's busy flag
  std::uint16_t videoOpenState = 0; // the video controller's open-state word
  std::uint32_t workspaceStateWord = 0;  // the workspace frame's first state word
  bool analysisFile = false;        // the recording is an analysis data file
  bool oneRate = true;              // every channel has the same sampling rate and data count
};

struct CommandState {
  bool enabled = true;
  int checked = -1;  // -1 not set, 0 off, 1 on
};

// The state of one of the commands above; nullopt for any other command. Screen Item and
// EpochJump follow the rule of the channel display commands: a recording loaded and no run
// going (a paused run lets them through).
std::optional<CommandState> WindowCommandState(std::uint32_t id, const FrameWindowState& s);

// ---- Windows that hold data --------------------------------------------------------------
// The kinds of data a window may hold are those of app/document/data_leaving.h.
// What each holding window holds (the windows' own buttons and commands write the same data).
inline constexpr std::uint32_t kHeldByLogicWindow = kHeldLogic | kHeldFftBands | kHeldWaveForm;
inline constexpr std::uint32_t kHeldByWaveFormWindow = kHeldWaveForm;
inline constexpr std::uint32_t kHeldBySleepDisturbanceWindow = kHeldSleepDstrb;
inline constexpr std::uint32_t kHeldByRangeWindow = kHeldRange | kHeldSleepDstrb;
inline constexpr std::uint32_t kHeldByMarkTypeWindow = kHeldMarkTypes;
// What the Screening window's run writes: every block of a screening condition, the range and
// the tables.
inline constexpr std::uint32_t kHeldByScreeningRun = kHeldAll;
// What the "Other" settings write (the FFT bands and the mark triggers among them).
inline constexpr std::uint32_t kHeldByOtherSettings = kHeldFftBands | kHeldMarkTypes;

// An open window that holds data, and the command that opens it (which brings it forward).
struct HoldingWindow {
  std::uint32_t holds = 0;
  std::uint32_t ownCommand = 0;
};

// The data a command of the program changes among those above (0: none). The Screening
// command with its window open only brings it forward.
std::uint32_t DataWrittenByCommand(std::uint32_t id, const FrameWindowState& s);
// The data a command writes out into files (results, reports, outputs) that an open holding
// window would give them otherwise than in force (its unconfirmed edits, a Preview's trial
// tables); 0 for a command that writes none, or writes what is in force beside every window.
// Such a command is greyed beside the window and refused before any dialog of its own opens.
std::uint32_t DataWrittenOutByCommand(std::uint32_t id);
// The first open window that holds some of `data`, leaving out the windows that `ownCommand`
// opens; -1 when none does.
int WindowHoldingData(std::uint32_t data, std::span<const HoldingWindow> open, std::uint32_t ownCommand = 0);

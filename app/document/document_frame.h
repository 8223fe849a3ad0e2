#pragma once
// What the document asks of the window that shows it while a recording opens or closes; the
// main frame implements it. The document finds it through the running program's main window;
// without one (tools, tests of the document alone) these steps are skipped.
#include <cstdint>
#include <string>

class DocumentFrame {
 public:
  virtual ~DocumentFrame() = default;

  // The running program's main window, or null before it exists.
  static DocumentFrame* Current();

  // True while a window of the frame (a report, a screening or a batch) forbids closing the
  // recording.
  virtual bool RecordingCloseForbidden() const = 0;
  // Saves the results when the user said so; false when nothing was saved.
  virtual bool SaveResultsBeforeClose() = 0;
  virtual void KeepEditedVideoRanges() = 0;

  // A run that works on the recording (a screening, running or paused) stops where it stands,
  // before the recording goes (File > Close with Ctrl held lets the close through): it writes
  // no result of a recording that is no longer there.
  virtual void StopRunsOnRecording() {}
  // File > Close refused (without Ctrl) while such a run is under way: the frame shows the
  // run's window and says how to stop it. False when no run keeps the recording.
  virtual bool TellRunKeepsRecording() { return false; }
  // The recording is let go: the video, the calibration kept in the raw file, the results, the
  // workspace lists, the frame's working text and the parameter bar forget it.
  virtual void LetGoOfVideo() = 0;
  virtual void WriteBackRawFileCalibration() = 0;
  virtual void KeepAndClearResults() = 0;
  virtual void ClearWorkspaceForClose() = 0;
  virtual void ForgetRecordingChoices() = 0;
  virtual void ClearFrameWorkingText() = 0;
  virtual void ClearParameterBarValues() = 0;

  // The recording is closed: the bars and the workspace show what they show at start-up.
  virtual void ShowNoRecording() = 0;

  // Between two recordings (a recording let go at File > Close, or before the next one opens):
  // what belongs to one recording is dropped and made new, as a fresh program has it; what the
  // run keeps across recordings (the settings and the display flags they carry, where a floating
  // pane stands) is applied again.
  virtual void MakeRecordingStateNew() = 0;

  // A recording opens: commands go to the raw wave view, its rows are laid out for the new
  // channels, the workspace and the bars are filled, the windows refreshed and the recording's
  // video opened.
  virtual void ActivateRawView() = 0;
  virtual void LayoutRawRows() = 0;
  virtual void FillWorkspaceForOpenRecording() = 0;
  virtual void FillBarsForRecording() = 0;
  virtual void RefreshWindowsForOpenRecording() = 0;
  virtual void OpenVideoOfRecording(const std::string& recordingPath) = 0;
  // Redraws the views (row -1: every row).
  virtual void RedrawAllViews(std::int16_t row) = 0;
};

#pragma once
// Workspace pane 6 ("StageGraph"): for consecutive time divisions of an epoch range, how many
// epochs of each chosen stage item each holds, as lines, bars or stacked bands, with the same
// numbers in a table at the right. The table also goes to a text file or the clipboard, and
// the graph to a printed page. In the utility hypnogram window the same pane draws a loaded
// result file's stages, without table.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/document/analysis_clock.h"
#include "app/workspace/stage_graph_table.h"
#include "app/workspace/workspace_list_pane.h"

struct StageTypeParam;
class WorkspaceTextOut;

class LyrWorkspaceStageGraphView : public LyrWorkspaceListPane {
 public:
  // The stages of a loaded result file (utility mode).
  struct UtilitySource {
    const StageTypeParam* stageType = nullptr;
    int epochSeconds = 0;
    int lastEpoch = -1;
    std::function<int(int)> stageOf;
    std::function<std::string(int)> epochLabel;
    // The moment an epoch starts at while the file's labels show clock time; none in elapsed
    // time.
    std::function<std::optional<analysisclock::Moment>(int)> epochMoment;
  };

  int OnCreate() override;
  void OnSize(std::uint32_t sizeType, int cx, int cy) override;
  void OnDraw(draw::Dc& dc) override;
  void OnControlNotify(int controlId, int code) override;
  bool OnPreparePrinting(PrintInfo& info) override;
  void OnBeginPrinting(draw::Dc& dc, PrintInfo& info) override;
  void OnPrint(draw::Dc& dc, PrintInfo& info) override;
  void OnEndPrinting(draw::Dc& dc, PrintInfo& info) override;

  // mode 2 refills the table; 0 writes it to OutputPath, 1 to the clipboard. 1 done, 0 when
  // the output failed, 2 when nothing was written after the user was told why (no stage item
  // chosen, or stopped at the line limit). The time-header flag is cleared in every mode.
  int OutputText(int mode);
  // The stages or their times may have changed: the table is refilled when its rows differ
  // from what the graph counts now, and the graph is repainted.
  void RefreshTable();
  // The numbers as drawn and listed.
  StageGraphTable Count() const;
  // Draws the graph into an area (the print rectangle or the client area).
  void DrawGraph(draw::Dc& dc, const ui::Rect& area);
  // The printed page on a printable rectangle: the header, the graph below it and its
  // legend; colour false prints hatches and greys.
  void DrawPage(draw::Dc& dc, const ui::Rect& page, bool colour);
  // Rows of the table.
  int TableRows() const;
  // The plotting rectangle in an area for the text size of "8888".
  ui::Rect GetGraphRect(const ui::Rect& area, ui::Size text, long long spanSeconds) const;

  // "StageGraph" set-up (dialog 187): IDOK or IDCANCEL.
  int RunSetupDialog();
  // "Text Output" (dialog 190).
  void RunTextDialog();
  // The frame's Print command: one page on the print dialog's printer.
  void Print();

  std::uint16_t UtilityMode = 0;
  std::int32_t UtilitySlot = 0;
  UtilitySource Utility;
  std::array<std::uint16_t, kStageGraphItemFlags> StageItemFlags{};
  std::int32_t FirstEpoch = 0;
  std::int32_t LastEpoch = 0;
  std::uint16_t TimeHeader = 0;
  std::string OutputPath;
  // First epoch of each listed division.
  std::vector<std::int32_t> DivisionStarts;
  // Where the graph lies on the printed page, and whether the page prints in colour.
  ui::Rect PrintRect;

 private:
  const StageTypeParam* StageType() const;
  int EpochSecondsOf() const;
  std::string LabelOf(int epoch) const;
  // The moment of the graph's first epoch when the axis names clock times (recording-time
  // mode, clock time shown and known).
  std::optional<analysisclock::Moment> FirstMoment() const;
  // Columns and rows of the table as counted now; `always` refills even when they are shown.
  void FillTable(bool always);
  // The table's rows as lines of out; false when out stopped.
  bool WriteTableLines(WorkspaceTextOut& out);
  void PrintHeader(draw::Dc& dc, const ui::Rect& page);
  bool printing_ = false;
  bool monochrome_ = false;
  // The titles and cells the table shows.
  std::vector<std::string> shownTitles_;
  std::vector<std::string> shownCells_;
};

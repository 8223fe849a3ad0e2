#pragma once
// After a command, each list and view that shows results against what a fresh fill from the
// document gives: the event list, the mark list with its times and its type list, the data
// information, the stage graph's table, the logic list, the frame bar's stage boxes and time;
// the search rows (Free, Stage, Artifact) empty where the command replaced or initialised the
// results they were made from, renamed the stages or (Free) changed the processed data, else
// with their times on the display's clock; the vigilance-state rows and the wave detect rows
// empty where the epochs were numbered anew. Used by the random user and the histories after
// every command they give.
// A list whose table a window of its own holds edited in place is left alone while that window
// is open (ListsHeldOpen) and compared again once it has closed.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/result_change.h"
#include "app/frame/lyr_dlg_detect_list.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/frame_globals.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_data_info_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_logic_view.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app/workspace/lyr_workspace_stage_graph_view.h"
#include "app/workspace/lyr_workspace_vsp_view.h"
#include "app/workspace/mark_runs.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/workspace/workspace_searches.h"
#include "app/document/stage_names.h"
#include "platform/draw/image.h"
#include "platform/testing/ui_testing.h"

namespace listsinforce {

using Rows = std::vector<std::string>;

inline Rows CellsOf(const ui::Control& list) {
  Rows cells;
  const int columns = list.GetColumnCount();
  for (int r = 0; r < list.GetCount(); ++r)
    for (int c = 0; c < columns; ++c) cells.push_back(list.GetItemText(r, c));
  return cells;
}

inline bool SamePixels(const draw::Image& a, const draw::Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

// The counts of the changes that empty search rows, taken before a command.
struct Before {
  std::uint64_t results = 0, numbering = 0, names = 0, processed = 0;
  static Before Now() {
    using namespace resultchange;
    return {Raised(kResults), Raised(kNumbering), Raised(kStageNames), Raised(kProcessed)};
  }
};

// The lists whose tables a window of its own, open now, edits in place: it writes each edit
// into the document at once and puts the table back at its Cancel or close box, so that what
// the document holds meanwhile is not yet in force, and the list may show it or what was in
// force before. Such a list is neither compared nor refilled while the window is open.
//   the logic list: the Logic window (a condition moved, erased, applied, the count);
//   the mark type list: the mark type window (the colours chosen).
struct HeldOpen {
  bool logic = false;
  bool markTypes = false;
};
inline HeldOpen ListsHeldOpen(CMainFrame& frame) {
  HeldOpen held;
  held.logic = frame.LogicDlg != nullptr;
  if (LyrWorkspaceDummyView* ws = frame.WorkspaceView())
    if (LyrWorkspaceFrame* workspace = ws->Frame()) held.markTypes = workspace->MarkTypeDlg() != nullptr;
  return held;
}

// The lists that do not show what the document holds after a command begun at `before`: each
// named, with what differs; empty when every one follows.
// `hypnogram`: the hypnogram shown is compared with a fresh drawing as well (a test that lets
// the screen's repaints run at fixed points; the random user's own timing leaves it off).
inline std::vector<std::string> ListsBehind(CMainFrame& frame, const Before& before, bool hypnogram = false) {
  std::vector<std::string> behind;
  CQLM2_AnalyzerDoc* doc = frame.GetDocument();
  if (doc == nullptr || DocumentLoaded == 0) return behind;
  const Before now = Before::Now();
  const bool replaced = now.results != before.results || now.numbering != before.numbering || now.names != before.names;
  const bool processed = now.processed != before.processed;
  const bool renumbered = now.numbering != before.numbering;
  const HeldOpen held = ListsHeldOpen(frame);
  LyrWorkspaceAreaTabCtrl& tabs = frame.WorkspaceTabs;

  // The event list: what ListEvents gives now.
  if (tabs.SearchStrip && tabs.SearchStrip->EventPane && tabs.SearchStrip->EventPane->IsWindow()) {
    const SearchRows fresh = ListEvents(*doc);
    if (CellsOf(tabs.SearchStrip->EventPane->List()) != fresh.cells) behind.push_back("the event list");
  }
  // The search lists.
  if (tabs.SearchStrip) {
    const struct {
      LyrWorkspaceSearchPane* pane;
      const char* name;
      bool emptied;
    } searches[] = {{tabs.SearchStrip->FreePane.get(), "the Free search list", replaced || processed},
                    {tabs.SearchStrip->StagePane.get(), "the Stage search list", replaced},
                    {tabs.SearchStrip->ArtifactPane.get(), "the Artifact search list", replaced}};
    for (const auto& s : searches) {
      if (s.pane == nullptr || !s.pane->IsWindow()) continue;
      const ui::Control list = s.pane->List();
      if (list.GetCount() == 0) continue;
      if (s.emptied) {
        behind.push_back(std::string(s.name) + " (rows of results no longer in force)");
        continue;
      }
      for (int r = 0; r < list.GetCount(); ++r) {
        std::string time;
        doc->GetEpochTimeString(static_cast<unsigned>(std::max(std::atoi(list.GetItemText(r, 1).c_str()), 0)), time);
        if (list.GetItemText(r, 2) != time) {
          behind.push_back(std::string(s.name) + " (a time off the display's clock: " + list.GetItemText(r, 2) + ")");
          break;
        }
      }
    }
  }
  if (renumbered && tabs.VSPPane && tabs.VSPPane->EpisodeRows() > 0) behind.push_back("the vigilance-state list");
  if ((renumbered || now.results != before.results) && frame.WaveDetectListDlg != nullptr &&
      frame.WaveDetectListDlg->Item(IDC_DL_LIST).GetCount() > 0)
    behind.push_back("the wave detect list");
  // The mark list (docked or floating; one waiting for its refill is filled before it shows).
  if (LyrWorkspaceDummyView* ws = frame.WorkspaceView())
    if (LyrWorkspaceMarkView* marks = ws->MarkView(); marks != nullptr && marks->IsWindow() && marks->RefreshPending == 0) {
      Rows fresh;
      const std::vector<MarkRun> runs = FindMarkRuns(doc->Marks, marks->ShownFlags, nullptr);
      const long seconds = std::max(EpochSeconds, 1);
      for (const MarkRun& r : runs) {
        const int epoch = static_cast<int>(r.first / 10 / seconds);
        fresh.push_back(std::to_string(epoch));
        std::string label;
        doc->GetMSecTimeString(ClockTimeDisplay, static_cast<std::int64_t>(r.first) * 100, &label);
        fresh.push_back(label);
        const int code = doc->EpochTables.GetStage(doc->Params.stageType.stageType, epoch, 0);
        fresh.push_back(code != 0 ? GetStageName(doc->Params.stageType, code) : std::string());
        fresh.push_back(doc->Params.markType.items[static_cast<std::size_t>(r.type)].name);
        char duration[32];
        std::snprintf(duration, sizeof duration, "%.2f", r.length * 0.1);
        fresh.push_back(duration);
      }
      if (CellsOf(marks->List()) != fresh) behind.push_back("the mark list");
      if (!held.markTypes) {
        const Rows types = CellsOf(marks->Item(LyrWorkspaceMarkView::kTypeListId));
        marks->FillMarkTypeList();
        if (types != CellsOf(marks->Item(LyrWorkspaceMarkView::kTypeListId))) behind.push_back("the mark type list");
      }
    }
  // The data information, against its own fill.
  if (tabs.DataInfoPane && tabs.DataInfoPane->IsWindow()) {
    const Rows shown = CellsOf(tabs.DataInfoPane->List());
    tabs.DataInfoPane->UpdateDataInfo();
    if (shown != CellsOf(tabs.DataInfoPane->List())) behind.push_back("the data information");
  }
  // The stage graph's table (its titles and cells), against its own fill.
  if (LyrWorkspaceStageGraphView* graph = tabs.StageGraphPane.get();
      graph != nullptr && graph->IsWindow() && graph->UtilityMode == 0) {
    auto table = [graph] {
      const ui::Control list = graph->List();
      Rows t;
      for (int c = 0; c < list.GetColumnCount(); ++c) t.push_back(list.GetColumnTitle(c));
      for (std::string& cell : CellsOf(list)) t.push_back(std::move(cell));
      return t;
    };
    const Rows shown = table();
    const std::uint16_t header = graph->TimeHeader;
    graph->OutputText(2);
    graph->TimeHeader = header;
    if (shown != table()) behind.push_back("the stage graph list");
  }
  // The logic list, against its own fill; the rows selected stay selected.
  if (LyrWorkspaceLogicView* logic = tabs.LogicPane.get(); !held.logic && logic != nullptr && logic->IsWindow()) {
    ui::Control list = logic->List();
    const Rows shown = CellsOf(list);
    std::vector<bool> selected;
    for (int r = 0; r < list.GetCount(); ++r) selected.push_back(list.IsSelected(r));
    logic->UpdateLogicList(0);
    if (shown != CellsOf(list)) behind.push_back("the logic list");
    for (int r = 0; r < list.GetCount(); ++r)
      list.SetSelected(r, r < static_cast<int>(selected.size()) && selected[static_cast<std::size_t>(r)]);
  }
  // The hypnogram as the screen shows it, against a fresh drawing: a pane not redrawn since a
  // change shows stages or times no longer in force.
  if (LyrTrendDummyView* trend = frame.TrendView();
      hypnogram && trend != nullptr && trend->StageArea.IsWindow() && trend->StageArea.IsWindowVisible()) {
    const draw::Image shown = testhooks::ShownImage(trend->StageArea);
    const draw::Image fresh = testhooks::RenderWindow(trend->StageArea);
    if (!shown.IsNull() && !fresh.IsNull() && !SamePixels(shown, fresh)) behind.push_back("the hypnogram");
  }
  // The frame bar's stage boxes and time, against its own fill for the current epoch.
  if (LyrFrameBar* bar = frame.EpochBar; bar != nullptr && bar->IsWindow() && doc->EpochTables.EpochCount() > 0) {
    auto texts = [bar] {
      Rows t{bar->GetDlgItemText(LyrFrameBar::kTimeLabel)};
      for (int k = 0; k <= 10; ++k) t.push_back(bar->GetDlgItemText(LyrFrameBar::kFirstStageButton + k));
      return t;
    };
    const Rows shown = texts();
    bar->UpdateTimeTexts(doc->CurrentEpoch);
    if (shown != texts()) behind.push_back("the frame bar's stage boxes");
  }
  return behind;
}

// The stage graph counts the stage items every stage type has (as its set-up chooses them), so
// that the check compares its counts and not its times alone.
inline void CountStageGraphItems(CMainFrame& frame) {
  if (LyrWorkspaceStageGraphView* graph = frame.WorkspaceTabs.StageGraphPane.get()) {
    graph->StageItemFlags = {};
    for (int i = 0; i < StageGraphItemCount(-1); ++i) graph->StageItemFlags[static_cast<std::size_t>(i)] = 1;
    graph->RefreshTable();
  }
}

inline std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace listsinforce

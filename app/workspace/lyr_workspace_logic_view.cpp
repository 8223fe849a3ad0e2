/*
 * Shows the stage-scoring logic conditions of the current stage type as rows of a report list that
 * fills the view. BuildColumns makes the columns from two comma-separated resource strings, one of
 * titles and one of percentage widths. UpdateLogicList reads the conditions from the document's
 * parameters and writes one 15-cell row per condition plus a last row with only a stage, keeping
 * the earlier row selection. A click on the list, while results may be edited, asks the trend info
 * area to check its threshold edit and repaints the trend area when a graph below 20 changed.
 */
#include "app/workspace/lyr_workspace_logic_view.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/text_utils.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/parameter_bar.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/trend/trend_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/ui/messages.h"

namespace {
// Resource ids of the column titles and the column widths, each loaded as one comma-separated
// string and split into cells.
constexpr std::uint32_t kStrColumnTitles = 65221;
constexpr std::uint32_t kStrColumnWidths = 65222;
// Width of a vertical scroll bar, left free at the list's right edge.
constexpr int kScrollBarWidth = 17;

// Always three decimals, e.g. 1.5f gives "1.500" and 0.25f gives "0.250".
std::string Format3(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}
}  // namespace

int LyrWorkspaceLogicView::OnCreate() {
  AddControl(ui::ControlKind::ReportList, kListId, {}, GetClientRect());
  List().SetGridLines(true);
  List().SetFullRowSelect(true);
  return 0;
}

void LyrWorkspaceLogicView::OnSize(std::uint32_t, int cx, int cy) {
  // The list covers the whole client area at every size.
  List().Move(draw::RectFromSize(0, 0, cx, cy));
  List().Show(true);
}

// Only value codes 14 through 32 get channel text in their row; any other code leaves the channel
// cell empty even when a channel is stored.
bool LyrWorkspaceLogicView::NeedsChannel(std::uint16_t code) { return code >= 14 && code <= 32; }

// Columns are removed from the front until none are left; the loop also stops when a deletion
// fails, so it cannot spin forever.
void LyrWorkspaceLogicView::ClearList() {
  ui::Control list = List();
  list.DeleteAllItems();
  while (list.GetColumnCount() > 0 && list.DeleteColumn(0)) {
  }
}

// Each width is a percentage of the client width less the scroll bar: a 417-pixel list with width
// "25" gives (417 - 17) * 25 / 100 = 100 pixels. A title with no width entry gets 0, and a
// negative result is clamped to 0.
void LyrWorkspaceLogicView::BuildColumns() {
  ClearList();
  std::vector<std::string> titles;
  std::vector<std::string> widths;
  SplitCommaText(res::LoadString(kStrColumnTitles), titles);
  SplitCommaText(res::LoadString(kStrColumnWidths), widths);
  const double usable = List().GetClientRect().Width() - kScrollBarWidth;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const double share = i < widths.size() ? NumberOf(widths[i]) : 0.0;
    List().InsertColumn(static_cast<int>(i), titles[i], std::max(0, static_cast<int>(share * usable * 0.01)));
  }
}

// The set is read up to its first entry with stage 0; all used entries but the last become
// condition rows, and the last gives only its stage. E.g. 4 used entries give rows 1 to 3 with
// terms and row 4 with a stage alone. With no document, nothing loaded or a stage type outside 0
// to 3, the rows stay as they were, after any column rebuild.
void LyrWorkspaceLogicView::UpdateLogicList(int rebuildColumns) {
  if (rebuildColumns != 0) BuildColumns();
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr || DocumentLoaded == 0) return;
  const int type = doc->Params.stageType.stageType;
  if (type < 0 || type > 3) return;
  const auto& set = doc->Params.logic.sets[static_cast<std::size_t>(type)];
  int used = 0;
  while (used < static_cast<int>(set.size()) && set[static_cast<std::size_t>(used)].stage != 0) ++used;
  const int n = used > 0 ? used - 1 : 0;

  ui::Control list = List();
  std::vector<bool> selected;
  // The selection is taken before the rows are deleted; if there were rows but none was selected,
  // the first one counts as selected.
  for (int r = 0; r < list.GetCount(); ++r) selected.push_back(list.IsSelected(r));
  if (!selected.empty() && std::find(selected.begin(), selected.end(), true) == selected.end()) selected[0] = true;
  list.DeleteAllItems();

  // Channel numbers are checked against the channel count, clamped to 0..32, before ChInfo is
  // indexed.
  const int channels = std::clamp(doc->RecordInfo.channelCount, 0, 32);
  auto term = [&](std::vector<std::string>& row, const LogicTerm& t) {
    row.push_back(Format3(t.lower));
    // A lowerOp of 0 shows "<" and any other value shows "<="; for the upper bound only upperOp 2
    // shows "<".
    row.push_back(t.lowerOp == 0 ? "<" : "<=");
    row.push_back(BuildParameterName(t.valueCode, doc->Params));
    // The channel is read as a signed 16-bit value, so stored values above 32767 become negative
    // and give no channel text.
    const int ch = static_cast<std::int16_t>(t.channel);
    std::string chText;
    if (ch >= 0 && ch < channels && NeedsChannel(t.valueCode)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%2d:", ch + 1);
      chText = buf + doc->ChInfo[static_cast<std::size_t>(ch)].name;
    }
    row.push_back(chText);
    row.push_back(t.upperOp == 2 ? "<" : "<=");
    row.push_back(Format3(t.upper));
  };
  // A row with both terms fills all 15 cells: number and stage, six cells for each term, and "&"
  // between them (2 + 6 + 1 + 6). Shorter rows are padded with empty cells.
  constexpr int kColumns = 15;
  std::vector<std::string> cells;
  auto stageName = [&](std::uint8_t code) {
    std::string name;
    doc->GetStageName(static_cast<signed char>(code), name);
    return name;
  };
  for (int i = 1; i <= n; ++i) {
    const LogicCondition& c = set[static_cast<std::size_t>(i - 1)];
    std::vector<std::string> row{std::to_string(i), stageName(c.stage)};
    term(row, c.term1);
    if (c.andSwitch != 0) {
      row.push_back("&");
      term(row, c.term2);
    }
    row.resize(kColumns);
    cells.insert(cells.end(), row.begin(), row.end());
  }
  // The last used entry gives only its number and stage.
  if (used > 0) {
    std::vector<std::string> row{std::to_string(n + 1), stageName(set[static_cast<std::size_t>(n)].stage)};
    row.resize(kColumns);
    cells.insert(cells.end(), row.begin(), row.end());
  }
  list.AppendRows(cells, kColumns);
  list.AutoSizeColumns();

  bool restored = false;
  // Only the first n rows, the condition rows, get their selection back, never the final stage
  // row; if none was restored, the first row becomes current.
  const int m = std::min(n, static_cast<int>(selected.size()));
  for (int r = 0; r < m; ++r) {
    if (!selected[static_cast<std::size_t>(r)]) continue;
    list.SetSelected(r, true);
    restored = true;
  }
  if (!restored && list.GetCount() > 0) list.SetCurSel(0);
}

void LyrWorkspaceLogicView::OnControlNotify(int controlId, int code) {
  // Clicks count only when no screening runs, a document is loaded, ResultModifiedState is nonzero
  // and a row is selected.
  if (controlId != kListId || code != ui::NM_CLICK) return;
  if (ScreeningRunning != 0 || DocumentLoaded == 0 || ResultModifiedState == 0) return;
  if (List().GetSelectedIndexes().empty()) return;
  CMainFrame* frame = MainFrame();
  LyrTrendDummyView* trend = frame != nullptr ? frame->TrendView() : nullptr;
  LyrTrendInfoAreaView* info = trend != nullptr ? trend->InfoArea() : nullptr;
  if (info == nullptr) return;
  std::vector<std::uint8_t> changed;
  // CheckThresholdEdit fills changed with graph numbers; the trend area repaints once if any of
  // them is below 20, however many there are.
  if (info->CheckThresholdEdit(changed) == 0) return;
  // The graphs whose thresholds changed are drawn anew.
  for (std::uint8_t graph : changed)
    if (graph < 20) {
      trend->TrendArea.Invalidate();
      trend->TrendArea.UpdateWindow();
      break;
    }
}

/*
 * Implements the four search panes. Each fills a report list with the epochs a search routine
 * finds in the document, and a click on a row jumps the main frame to that epoch. The shared base
 * moves the list to the left seven tenths of the pane and sets the controls in a column to its
 * right (LayoutMetrics). It puts rows in through ShowRows and rewrites their times with
 * RetimeRows. The stage pane must fill its combo from the document's stage type before
 * SelectedCode reads it. The free pane checks its value edit as a number only when Search runs,
 * and takes the channel and mode from the combos at that moment.
 */
#include "app/workspace/lyr_workspace_search_views.h"
#include "app/document/typed_numbers.h"

#include <algorithm>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/raw/raw_dummy_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/workspace/workspace_searches.h"
#include "platform/ui/dialog.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/list_columns.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {
// Resource ids of the texts the panes load through res::LoadString, for messages, button captions
// and column titles.
constexpr std::uint32_t kStrNotFound = 65200;
constexpr std::uint32_t kStrLimit = 65201;
constexpr std::uint32_t kStrNonStage = 65202;
constexpr std::uint32_t kStrSelectStage = 65203;
constexpr std::uint32_t kStrStageButton = 65204;
constexpr std::uint32_t kStrCandidates = 65205;
constexpr std::uint32_t kStrSearch = 65206;
constexpr std::uint32_t kStrNo = 65207;
constexpr std::uint32_t kStrEpochNo = 65208;
constexpr std::uint32_t kStrTime = 65209;
constexpr std::uint32_t kStrStage = 65210;
constexpr std::uint32_t kStrEvent = 65211;
constexpr std::uint32_t kStrAmplitude = 65212;
constexpr std::uint32_t kStrChannel = 65213;
constexpr std::uint32_t kStrMode = 65214;
constexpr std::uint32_t kStrFirstMode = 65215;  // "Min." ... "CV%", six texts
constexpr std::uint32_t kStrNotSpecified = 2311;

void Beep() { ui::MessageBeep(ui::MB_ICONEXCLAMATION); }

// Beeps first, then shows the text in a modal box with one OK button, so every message here is
// both heard and seen.
void Tell(std::uint32_t text) {
  Beep();
  ui::MessageBox(res::LoadString(text), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// Stage codes offered per stage type after "Non stage".
std::vector<int> StageCodesOf(const StageTypeParam& block) {
  // Stage type 0 offers codes 1 to 7, and each higher type drops some of them; any type above 2
  // takes the shortest set.
  static constexpr int kType0[] = {1, 2, 3, 4, 5, 6, 7};
  static constexpr int kType1[] = {1, 2, 3, 4, 5, 7};
  static constexpr int kType2[] = {1, 2, 3, 5, 7};
  static constexpr int kType3[] = {1, 2, 3, 7};
  std::vector<int> codes;
  switch (block.stageType) {
    case 0: codes.assign(std::begin(kType0), std::end(kType0)); break;
    case 1: codes.assign(std::begin(kType1), std::end(kType1)); break;
    case 2: codes.assign(std::begin(kType2), std::end(kType2)); break;
    default: codes.assign(std::begin(kType3), std::end(kType3)); break;
  }
  // One more code for each shared stage in use, counting up from 8. For example, sharedInUse 2
  // appends 8 and 9, and 0 appends none.
  for (int f = 0; f < 3; ++f)
    if (block.sharedInUse >= f + 1) codes.push_back(8 + f);
  return codes;
}

// A column as (title, width in pixels), the form SetListColumns takes.
std::pair<std::string, int> Column(std::uint32_t text, int width) { return {res::LoadString(text), width}; }
}  // namespace

// ---- Shared ----------------------------------------------------------------------------

void LyrWorkspaceSearchPane::OnControlNotify(int controlId, int code) {
  // Only a click on the list counts, and none while screening runs.
  if (controlId != kListId || code != ui::NM_CLICK || ScreeningRunning != 0) return;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  // Every selected row is followed in turn, so with several selected the last one decides which
  // epoch stays current.
  for (int row : List().GetSelectedIndexes()) {
    // The second column holds the epoch number as text, which is turned back into a number here.
    const int epoch = static_cast<int>(WholeNumberOf(List().GetItemText(row, 1)));
    frame->VideoFollowsWave = 1;
    frame->JumpToEpoch(epoch, 0);
    // After the jump, the stage labels of the raw view's middle frame (Row(2)) are redrawn, when
    // that frame and its area view exist.
    if (LyrRawDummyView* raw = frame->RawView())
      if (LyrRawFrame* middle = raw->Row(2); middle != nullptr && middle->AreaView() != nullptr)
        middle->AreaView()->RedrawStageLabels();
  }
}

int LyrWorkspaceSearchPane::ShowRows(const SearchRows& rows, bool reportNone) {
  ui::Control list = List();
  // Redraw stays off while the list is emptied, filled and widened, so it repaints once and not
  // once per row.
  list.SetRedraw(false);
  list.DeleteAllItems();
  list.AppendRows(rows.cells, rows.columns);
  // A column narrower than its rows' texts (a clock time with its date) is widened to show
  // them whole; a wider one keeps its width.
  ui::WidenColumnsToRows(*this, kListId, rows.Count());
  list.SetRedraw(true);
  // The "not found" message comes only after the list is shown empty, and callers can turn it off
  // with reportNone.
  if (rows.Count() == 0 && reportNone) Tell(kStrNotFound);
  return rows.Count();
}

void LyrWorkspaceSearchPane::RetimeRows() {
  CQLM2_AnalyzerDoc* doc = Doc();
  // Nothing happens before the pane's window exists or without a document.
  if (doc == nullptr || !IsWindow()) return;
  ui::Control list = List();
  for (int r = 0; r < list.GetCount(); ++r) {
    const int epoch = static_cast<int>(WholeNumberOf(list.GetItemText(r, 1), 0));
    std::string time;
    // A negative or unreadable epoch is clamped to 0 before the cast to unsigned, so it cannot
    // wrap to a huge epoch number.
    doc->GetEpochTimeString(static_cast<unsigned>(std::max(epoch, 0)), time);
    list.SetItemText(r, 2, time);
  }
  // The rewritten times can be longer than before, for example once a date is added, so the
  // columns are widened again.
  ui::WidenColumnsToRows(*this, kListId, list.GetCount());
}

LyrWorkspaceSearchPane::Metrics LyrWorkspaceSearchPane::LayoutMetrics(int letters) const {
  const ui::Rect r = GetClientRect();
  // The unit sizes come from a run of `letters` M characters: cx is the width of that run, cy one
  // text line's height.
  const ui::Size m = TextSize(std::string(static_cast<std::size_t>(letters), 'M'));
  Metrics k;
  k.right = r.right;
  // Controls start 10 pixels right of the list's edge at seven tenths of the width. For example,
  // with right 500 the list spans 0 to 350 and x is 360.
  k.x = r.right * 7 / 10 + 10;
  k.cx = m.cx;
  k.cy = m.cy;
  k.h = RowHeight();
  // The list is moved as a side effect, so each pane's OnSize has its list laid out simply by
  // calling this.
  List().Move(ui::Rect{r.left, r.top, r.right * 7 / 10, r.bottom});
  return k;
}

// ---- Stage search -------------------------------------------------------------------------

LyrWorkspaceSearchStageView::LyrWorkspaceSearchStageView() {
  // The stage button reads the combo's code at click time, not when the mapping is made.
  MapCommand(kStageButton, [this] { SearchStage(SelectedCode()); });
  MapCommand(kCandidatesButton, [this] { SearchCandidates(); });
}

int LyrWorkspaceSearchStageView::OnCreate() {
  AddControl(ui::ControlKind::ReportList, kListId);
  // The fourth column (stage) is for candidate rows. SearchStage drops it and SearchCandidates
  // puts it back.
  SetListColumns({Column(kStrNo, 40), Column(kStrEpochNo, 80), Column(kStrTime, 120), Column(kStrStage, 120)});
  List().SetFullRowSelect(true);
  AddControl(ui::ControlKind::Combo, kStageCombo);
  AddControl(ui::ControlKind::Button, kStageButton, res::LoadString(kStrStageButton));
  AddControl(ui::ControlKind::Button, kCandidatesButton, res::LoadString(kStrCandidates));
  return 0;
}

void LyrWorkspaceSearchStageView::OnSize(std::uint32_t, int, int) {
  // Seven M characters set the unit sizes. Combo, stage button and candidates button stack down
  // the right column, one row height apart.
  const Metrics k = LayoutMetrics(7);
  Item(kStageCombo).Move(ui::Rect{k.x, k.cy, k.right - 10, k.cy + k.h});
  Item(kStageButton).Move(ui::Rect{k.x, 2 * k.cy + k.h, k.right - 10, 2 * k.cy + 2 * k.h});
  Item(kCandidatesButton).Move(ui::Rect{k.x, 2 * k.cy + 3 * k.h, k.right - 10, 2 * k.cy + 4 * k.h});
}

void LyrWorkspaceSearchStageView::OnDraw(draw::Dc& dc) {
  FillButtonFace(dc);
  // Without a loaded recording only the face is painted, and the "select stage" caption is left
  // out.
  if (DocumentLoaded == 0) return;
  dc.SetBkMode(draw::TRANSPARENT);
  dc.TextOut(GetClientRect().right * 7 / 10 + 10, 0, res::LoadString(kStrSelectStage));
}

void LyrWorkspaceSearchStageView::FillStageCombos() {
  ui::Control combo = Item(kStageCombo);
  combo.ResetContent();
  // Entry 0 carries no item data; SelectedCode never reads it.
  combo.AddString(res::LoadString(kStrNonStage));
  if (CQLM2_AnalyzerDoc* doc = Doc()) {
    for (int code : StageCodesOf(doc->Params.stageType)) {
      std::string name;
      doc->GetStageName(static_cast<signed char>(code), name);
      // Each later entry keeps its stage code as item data, so the combo's order need not match
      // the codes.
      combo.SetItemData(combo.AddString(name), code);
    }
  }
  combo.SetCurSel(0);
}

int LyrWorkspaceSearchStageView::SelectedCode() const {
  const ui::Control combo = Item(kStageCombo);
  const int sel = combo.GetCurSel();
  // A selection of -1 (none) or 0 ("Non stage") both give code 0.
  return sel > 0 ? static_cast<int>(combo.GetItemData(sel)) : 0;
}

void LyrWorkspaceSearchStageView::SearchStage(int code) {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (DocumentLoaded == 0 || doc == nullptr) return;
  ui::WaitCursor wait;
  // Three columns only: every row found has the same stage, so a stage column would add nothing.
  SetListColumns({Column(kStrNo, 40), Column(kStrEpochNo, 80), Column(kStrTime, 120)});
  bool cut = false;
  const SearchRows rows = FindStageEpochs(*doc, code, &cut);
  ShowRows(rows);
  // When the search stopped at its limit, the rows found so far are still shown, and the user is
  // told afterwards.
  if (cut) Tell(kStrLimit);
}

void LyrWorkspaceSearchStageView::SearchCandidates() {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (DocumentLoaded == 0 || doc == nullptr) return;
  ui::WaitCursor wait;
  // The stage column is set back, because SearchStage may have removed it.
  SetListColumns({Column(kStrNo, 40), Column(kStrEpochNo, 80), Column(kStrTime, 120), Column(kStrStage, 120)});
  ShowRows(FindCandidateEpochs(*doc));
}

// ---- Artifact search --------------------------------------------------------------------

LyrWorkspaceSearchArtifactView::LyrWorkspaceSearchArtifactView() { MapCommand(kSearchButton, [this] { Search(); }); }

int LyrWorkspaceSearchArtifactView::OnCreate() {
  AddControl(ui::ControlKind::ReportList, kListId);
  SetListColumns({Column(kStrNo, 40), Column(kStrEpochNo, 120), Column(kStrTime, 120), Column(kStrStage, 120)});
  List().SetFullRowSelect(true);
  AddControl(ui::ControlKind::Button, kSearchButton, res::LoadString(kStrSearch));
  return 0;
}

void LyrWorkspaceSearchArtifactView::OnSize(std::uint32_t, int, int) {
  // Seven M characters set the unit sizes. The single search button sits two text rows down the
  // right column.
  const Metrics k = LayoutMetrics(7);
  Item(kSearchButton).Move(ui::Rect{k.x, 2 * k.cy, k.right - 10, 2 * k.cy + k.h});
}

void LyrWorkspaceSearchArtifactView::OnDraw(draw::Dc& dc) { FillButtonFace(dc); }

void LyrWorkspaceSearchArtifactView::Search() {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (DocumentLoaded == 0 || doc == nullptr) return;
  ui::WaitCursor wait;
  ShowRows(FindArtifactEpochs(*doc));
}

// ---- Event list -------------------------------------------------------------------------

int LyrWorkspaceSearchEventView::OnCreate() {
  // The list gets the whole client area at once, because this pane has no other controls.
  AddControl(ui::ControlKind::ReportList, kListId, {}, GetClientRect());
  SetListColumns({Column(kStrNo, 40), Column(kStrEpochNo, 120), Column(kStrTime, 120), Column(kStrEvent, 120)});
  List().SetFullRowSelect(true);
  return 0;
}

void LyrWorkspaceSearchEventView::OnSize(std::uint32_t, int cx, int cy) {
  List().Move(draw::RectFromSize(0, 0, cx, cy));
}

void LyrWorkspaceSearchEventView::UpdateEventList() {
  List().DeleteAllItems();
  CQLM2_AnalyzerDoc* doc = Doc();
  // With no document or no events the list stays empty, with no "not found" message.
  if (doc == nullptr || doc->Events.empty()) return;
  // reportNone is false: an empty event list is a normal state here, not a failed search.
  ShowRows(ListEvents(*doc), false);
}

// ---- Free search --------------------------------------------------------------------------

LyrWorkspaceSearchFreeView::LyrWorkspaceSearchFreeView() { MapCommand(kSearchButton, [this] { Search(); }); }

int LyrWorkspaceSearchFreeView::OnCreate() {
  AddControl(ui::ControlKind::ReportList, kListId);
  SetListColumns({Column(kStrNo, 40), Column(kStrEpochNo, 120), Column(kStrTime, 120), Column(kStrAmplitude, 120),
                  Column(kStrStage, 120)});
  List().SetFullRowSelect(true);
  AddControl(ui::ControlKind::Combo, kChannelCombo);
  AddControl(ui::ControlKind::Combo, kModeCombo);
  // The six mode texts come from consecutive resource ids, starting at kStrFirstMode. The
  // selection index is passed on to FindAmplitudeEpochs as the mode.
  for (std::uint32_t m = 0; m < 6; ++m) Item(kModeCombo).AddString(res::LoadString(kStrFirstMode + m));
  Item(kModeCombo).SetCurSel(0);
  AddControl(ui::ControlKind::Edit, kValueEdit);
  // At most ten characters can be typed into the value edit.
  Item(kValueEdit).SetLimitText(10);
  // The value searched for: any finite number (not stored), checked before Search takes it.
  ui::DeclareTypedField(*this, kValueEdit, [](const std::string& text) {
    return RefuseTypedNumber(text, limits::kFiniteFloat, res::LoadString(kStrAmplitude), false);
  });
  AddControl(ui::ControlKind::Radio, kAtLeastRadio, ">=");
  AddControl(ui::ControlKind::Radio, kAtMostRadio, "<=");
  // ">=" is checked at the start, so one of the two radios is always set.
  Item(kAtLeastRadio).SetCheck(1);
  AddControl(ui::ControlKind::Button, kSearchButton, res::LoadString(kStrSearch));
  return 0;
}

void LyrWorkspaceSearchFreeView::OnSize(std::uint32_t, int, int) {
  // Eight M characters set the widths here. The radios share one row, side by side and each cx
  // wide, and the value edit sits below them.
  const Metrics k = LayoutMetrics(8);
  Item(kChannelCombo).Move(ui::Rect{k.x, k.cy, k.right - 10, k.cy + k.h});
  Item(kModeCombo).Move(ui::Rect{k.x, 2 * k.cy + k.h, k.right - 10, 2 * k.cy + 2 * k.h});
  Item(kAtLeastRadio).Move(draw::RectFromSize(k.x, 3 * k.cy + 2 * k.h, k.cx, k.h));
  Item(kAtMostRadio).Move(draw::RectFromSize(k.x + k.cx, 3 * k.cy + 2 * k.h, k.cx, k.h));
  Item(kValueEdit).Move(draw::RectFromSize(k.x, 5 * k.cy + 5 + 2 * k.h, k.cx, k.h));
  Item(kSearchButton).Move(ui::Rect{k.x, 7 * k.cy + 2 * k.h + 10, k.right - 10, 7 * k.cy + 3 * k.h + 10});
}

void LyrWorkspaceSearchFreeView::OnDraw(draw::Dc& dc) {
  FillButtonFace(dc);
  if (DocumentLoaded == 0) return;
  const int right = GetClientRect().right;
  const int x = right * 7 / 10 + 10;
  const ui::Size m = TextSize("MMMMMMMM");
  const int h = RowHeight();
  dc.SetBkMode(draw::TRANSPARENT);
  dc.TextOut(x, 0, res::LoadString(kStrChannel));
  dc.TextOut(x, m.cy + h, res::LoadString(kStrMode));
  const int channel = Item(kChannelCombo).GetCurSel();
  CQLM2_AnalyzerDoc* doc = Doc();
  // The channel index is checked against the 32 entries of ChInfo. With an empty combo GetCurSel
  // gives -1, and no unit is drawn.
  if (doc != nullptr && channel >= 0 && channel < 32) {
    const int w = TextSize("MMMMMMM").cx;
    // The selected channel's unit is written on the value edit's row, to the right of the edit.
    dc.TextOut(right * 7 / 10 + w + 25, 5 * m.cy + 5 + 2 * h, doc->ChInfo[static_cast<std::size_t>(channel)].unit);
  }
}

void LyrWorkspaceSearchFreeView::FillChannelCombo() {
  ui::Control combo = Item(kChannelCombo);
  combo.ResetContent();
  if (CQLM2_AnalyzerDoc* doc = Doc()) {
    // The channel count is clamped to 0 to 32, so a bad count in the recording cannot index past
    // ChInfo.
    const int channels = std::clamp(doc->RecordInfo.channelCount, 0, 32);
    for (int c = 0; c < channels; ++c) combo.AddString(doc->ChInfo[static_cast<std::size_t>(c)].name);
  }
  combo.SetCurSel(0);
}

void LyrWorkspaceSearchFreeView::Search() {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (DocumentLoaded == 0 || doc == nullptr) return;
  const std::string text = Item(kValueEdit).GetText();
  // A value that is not wholly a number is none ("12abc" is not 12).
  if (!ui::ParseNumber(text, nullptr)) {
    Tell(kStrNotSpecified);
    // Focus goes back to the edit so the user can correct the value at once.
    Item(kValueEdit).SetFocus();
    return;
  }
  ui::WaitCursor wait;
  // Any state of the ">=" radio other than checked means the "<=" search.
  const bool atLeast = Item(kAtLeastRadio).GetCheck() != 0;
  ShowRows(FindAmplitudeEpochs(*doc, Item(kChannelCombo).GetCurSel(), Item(kModeCombo).GetCurSel(),
                               ReadSearchValue(text), atLeast));
}

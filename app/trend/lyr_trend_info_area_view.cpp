/*
 * Drives the information column beside the trend graphs: a ten-key pad, a value label per graph,
 * lower and upper threshold edits with set buttons, and an Undo button. OnCreate makes controls
 * for kRows rows, all disabled. LayoutControls places them on every resize, asks RowPlacesOf
 * whether each row has room for its edits, and records the answer in rowEdits_, which OnDraw reads
 * to paint colour bars. A set button goes through ReadThresholdEdits, PushUndo and ApplyThreshold,
 * in that order, and Undo goes through PopUndo. EnableThresholdEdit stores the thresholds in the
 * host's TrendArea.LogicLower/LogicUpper, and CheckThresholdEdit later compares against those
 * stored values to find changes.
 */
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/document/trend_item_names.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace {

// String resource ids for the threshold field names. FillTextPlaces fills each one with the graph
// number counted from 1, both for the typed-field check and for the refusal message.
constexpr std::uint32_t kLowerThreshold = 9707;  // "Lower threshold of graph %s"
constexpr std::uint32_t kUpperThreshold = 9708;
// Number of control rows. The edit and set-button id ranges in the header start 20 apart, so this
// count must not grow past 20 without moving them.
constexpr int kRows = 20;

// Fixed three decimals, e.g. 1.5f becomes "1.500". SetThresholdText and CheckThresholdEdit both
// write the edits through this, so the text has the same form whichever one wrote it.
std::string Format3(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}

// Graphs whose value label shows the value at the cursor: not the position samples nor a
// breath-by-breath respiration item (their labels keep their text).
bool ShowsCursorValue(const TrendItemKey& item) {
  if (item.category == 17 && item.sub == 0) return false;
  // ShowCursorValues skips these graphs entirely, so their label is left as ClearRowTexts or any
  // earlier text set it.
  if (item.category >= 14 && item.category <= 16 && (item.sub == 0 || item.sub == 2 || item.sub == 4)) return false;
  return true;
}

}  // namespace

// ClearUndo runs here so every tag reads -1 and every copy is empty before the first push. host_
// may be null, and each use below checks it.
LyrTrendInfoAreaView::LyrTrendInfoAreaView(LyrTrendDummyView* host) : host_(host) { ClearUndo(); }

// The dynamic_cast yields null when the attached document is not an analyzer document; every
// caller checks for that case.
CQLM2_AnalyzerDoc* LyrTrendInfoAreaView::Doc() const { return dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument()); }

int LyrTrendInfoAreaView::OnCreate() {
  // Metrics from the text "M" in the keys' font.
  {
    // The small image exists only to get a device context for measuring text. charWidth_ and
    // charHeight_ keep their defaults of 8 and 16 when an extent comes back zero.
    draw::Image probe(4, 4, 32);
    draw::Dc dc(probe);
    const draw::Size m = dc.GetTextExtent("M");
    if (m.cx > 0) charWidth_ = m.cx;
    if (m.cy > 0) charHeight_ = m.cy;
    // Five "M" wide, but never narrower than a threshold as the column writes it.
    editWidth_ = std::max(5 * charWidth_, dc.GetTextExtent("-00000.000").cx + 12);
  }
  // The command id itself, from 2000 to 2009, is later passed on as the key code (see OnCommand),
  // so these ids must stay as they are.
  for (int k = 0; k <= 9; ++k) ui::CreateControl(*this, ui::ControlKind::Button, kKeypadFirstId + k, std::to_string(k), {});
  for (int i = 0; i < kRows; ++i) ui::CreateControl(*this, ui::ControlKind::Static, kValueLabelFirstId + i, "", {}, false);
  for (int i = 0; i < kRows; ++i) {
    ui::CreateControl(*this, ui::ControlKind::Button, kLowerSetFirstId + i, "\xE2\x96\xBC", {});  // down triangle
    ui::CreateControl(*this, ui::ControlKind::Button, kUpperSetFirstId + i, "\xE2\x96\xB2", {});  // up triangle
    ui::CreateControl(*this, ui::ControlKind::Edit, kLowerEditFirstId + i, "", {});
    ui::CreateControl(*this, ui::ControlKind::Edit, kUpperEditFirstId + i, "", {});
    // Limits each threshold edit to at most 15 characters.
    ui::Control(this, kLowerEditFirstId + i).SetLimitText(15);
    ui::Control(this, kUpperEditFirstId + i).SetLimitText(15);
    // Each registration here is undone as a group by UnregisterThresholdEdits in OnDestroy.
    if (host_ != nullptr) {
      host_->RegisterThresholdEdit(this, kLowerEditFirstId + i);
      host_->RegisterThresholdEdit(this, kUpperEditFirstId + i);
    }
  }
  ui::CreateControl(*this, ui::ControlKind::Button, kUndoButtonId, res::LoadString(9702), {});
  // The thresholds are logic bounds, checked before a set button takes them; the key pad and
  // Undo take no typed value.
  for (int i = 0; i < kRows; ++i)
    for (int id : {kLowerEditFirstId + i, kUpperEditFirstId + i})
      ui::DeclareTypedField(*this, id, [i, upper = id >= kUpperEditFirstId](const std::string& text) {
        // Names the field by its graph number, e.g. row 0 gives "1". This uses the same wording
        // ReadThresholdEdits shows when it refuses a value.
        const std::string name =
            FillTextPlaces(res::LoadString(upper ? kUpperThreshold : kLowerThreshold), {std::to_string(i + 1)});
        // Uses the same limit and check as ReadThresholdEdits, so a value accepted here is also
        // accepted when a set button reads it.
        return RefuseTypedNumber(text, limits::kLogicBound, name, false);
      });
  for (int k = 0; k <= 9; ++k) ui::DeclareButtonStoresNothing(*this, kKeypadFirstId + k);
  ui::DeclareButtonStoresNothing(*this, kUndoButtonId);
  // Everything starts disabled. EnableUndoButton and EnableThresholdEdit turn the controls on once
  // the Logic pane is active and thresholds exist.
  ui::Control(this, kUndoButtonId).Enable(false);
  for (int i = 0; i < kRows; ++i)
    for (int id : {kLowerSetFirstId + i, kUpperSetFirstId + i, kLowerEditFirstId + i, kUpperEditFirstId + i})
      ui::Control(this, id).Enable(false);
  return 0;
}

void LyrTrendInfoAreaView::OnDestroy() {
  if (host_ != nullptr) host_->UnregisterThresholdEdits(this);
}

// The size arguments are ignored; LayoutControls reads the client rectangle itself.
void LyrTrendInfoAreaView::OnSize(std::uint32_t, int, int) { LayoutControls(); }

void LyrTrendInfoAreaView::LayoutControls() {
  // Before the window exists there are no controls to move.
  if (!IsWindow()) return;
  const int cw = charWidth_, ch = charHeight_;
  // Keypad in the band beside the hypnogram.
  int frameHeight = GetClientRect().Height();
  LyrTrendFrame* frame = host_ != nullptr ? host_->Frame() : nullptr;
  // The frame's height is preferred so the keypad band lines up with the hypnogram row the frame
  // draws. Without a frame, this view's own height times the ratio is used.
  if (frame != nullptr) frameHeight = frame->GetClientRect().Height();
  const double hf = frame != nullptr ? frame->HypnogramRowHeight(frameHeight) : frameHeight * TrendHypnogramRowRatio();
  // The keys fill 90% of the hypnogram row and are centred in it, e.g. hf=100 gives kh=90 and
  // top=5.
  const int kh = static_cast<int>(hf * 0.9);
  const int top = (static_cast<int>(hf) - kh) / 2;
  const int w = GetClientRect().Width();
  // With w=200, kw is 180, left is 10 and KeyWidth is 60.
  const int kw = static_cast<int>(w * 0.9);
  const int left = (w - kw) / 2;
  KeyWidth = kw / 3;
  // Each of the four key rows gets a quarter of the band, capped at 32 px, e.g. kh=90 gives 22.
  KeyHeight = std::min(kh / 4, 32);
  // Laid out as a numeric keypad with 7-8-9 on top and 0 alone at bottom left; -1 marks an empty
  // cell.
  static constexpr int kKeyRows[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, -1, -1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      if (const int k = kKeyRows[r][c]; k >= 0)
        ui::Control(this, kKeypadFirstId + k)
            .Move(ui::Rect{left + c * KeyWidth, top + r * KeyHeight, left + (c + 1) * KeyWidth, top + (r + 1) * KeyHeight});
  // Rows beside the graphs: each row's value label, and under it the upper and lower edits
  // with their set buttons where the row has room for them. Where it has not, the edits go
  // and the value stays readable; the last row ends above "Undo".
  const int h = GetClientRect().Height();
  const int n = TrendGraphCountHeld();
  // Top of the Undo button; RowPlacesOf uses the same value as the bottom of the last row.
  const int undoTop = h - ch - 5;
  const int ew = editWidth_;
  for (int i = 0; i < kRows; ++i) {
    const RowPlaces row = RowPlacesOf(i);
    const bool shown = i < n;
    // Saved for OnDraw, which paints the colour bars only for rows listed here.
    rowEdits_[static_cast<std::size_t>(i)] = shown && row.edits;
    const auto place = [&](int id, const ui::Rect& r, bool show) {
      ui::Control c(this, id);
      // Hidden controls are also moved to a degenerate rectangle as well as hidden.
      c.Move(show ? r : ui::Rect{-1, -1, -1, -1});
      c.Show(show);
    };
    const int y = row.top;
    place(kValueLabelFirstId + i, ui::Rect{10, y, w, y + ch}, shown);
    // With ch=16 and y=100 the label spans 100..116, the upper edit 118..136 and the lower edit
    // 140..158.
    const int yu = y + ch + 2, yl = y + 2 * ch + 8;
    const int edits = shown && row.edits;
    // The buttons are 20 pixels high at most, and no higher than their edits.
    const int bh = std::min(20, ch + 2);
    place(kUpperEditFirstId + i, ui::Rect{10, yu, 10 + ew, yu + ch + 2}, edits);
    // Each set button is 20 px wide and sits 1 px right of its edit.
    place(kUpperSetFirstId + i, ui::Rect{ew + 11, yu, ew + 31, yu + bh}, edits);
    place(kLowerEditFirstId + i, ui::Rect{10, yl, 10 + ew, yl + ch + 2}, edits);
    place(kLowerSetFirstId + i, ui::Rect{ew + 11, yl, ew + 31, yl + bh}, edits);
  }
  // Undo is at least as wide as an edit and ends 2 px above the bottom.
  ui::Control(this, kUndoButtonId).Move(ui::Rect{10, undoTop, 10 + std::max(5 * cw, editWidth_), h - 2});
  // Forces OnDraw to repaint the colour bars for the new rows.
  Invalidate();
}

// Uses the same frame-first rule as LayoutControls, so row positions and the keypad agree.
int LyrTrendInfoAreaView::HypnogramRowHeight(int height) const {
  if (const LyrTrendFrame* frame = host_ != nullptr ? host_->Frame() : nullptr) return frame->HypnogramRowHeight(height);
  return static_cast<int>(height * TrendHypnogramRowRatio());
}

LyrTrendInfoAreaView::RowPlaces LyrTrendInfoAreaView::RowPlacesOf(int row) const {
  const int h = GetClientRect().Height();
  const int ch = charHeight_;
  // Rows start 7 px below the hypnogram band and share the height down to 18 px above the bottom.
  const int y0 = HypnogramRowHeight(h) + 7;
  const int n = TrendGraphCountHeld();
  // E.g. h=600 and a 100 px hypnogram give y0=107. With n=4 the pitch is (600-107-18)/4 = 118, and
  // row 1 starts at 225.
  const int pitch = (h - y0 - 18) / n;
  RowPlaces places;
  places.top = pitch * row + y0;
  // A row reaches the next row's label, the last one the top of "Undo".
  const int bottom = row + 1 < n ? places.top + pitch : h - ch - 5;
  // Edits need three lines plus 12 px. With ch=16 that is 60 px, and row 1 above ends at 343, so
  // 225+60 ≤ 343 and the edits are shown.
  places.edits = places.top + 3 * ch + 12 <= bottom;
  return places;
}

// Fills the background with the button-face colour, then paints 3 px wide bars in colours 7 and 8
// at the left of the upper and lower edits of rows that show them.
void LyrTrendInfoAreaView::OnDraw(draw::Dc& dc) {
  const ui::Rect r = GetClientRect();
  dc.FillSolidRect(draw::RectFromSize(0, 0, r.Width(), r.Height()), draw::GetSysColor(draw::COLOR_BTNFACE));
  const int h = r.Height(), ch = charHeight_;
  const int y0 = HypnogramRowHeight(h) + 7;
  const int n = TrendGraphCountHeld();
  const draw::ColorRef upperColour = DisplayColors[7], lowerColour = DisplayColors[8];
  for (int i = 0; i < n; ++i) {
    if (!rowEdits_[static_cast<std::size_t>(i)]) continue;
    // Repeats RowPlacesOf's arithmetic for the row top; the two must stay in step or the bars
    // drift away from the edits.
    const int y = (h - y0 - 18) / n * i + y0;
    dc.FillSolidRect(draw::Rect{6, y + ch + 3, 9, y + 2 * ch + 3}, upperColour);
    dc.FillSolidRect(draw::Rect{6, y + 2 * ch + 8, 9, y + 3 * ch + 8}, lowerColour);
  }
}

void LyrTrendInfoAreaView::ShowCursorValues() {
  if (host_ == nullptr || !IsWindow()) return;
  CQLM2_AnalyzerDoc* doc = Doc();
  const int n = TrendGraphCountHeld();
  // Only the epoch of cursor 0 decides whether values are shown.
  const int e = host_->GetCursorEpoch(0);
  for (int i = 0; i < n; ++i) {
    const TrendItemKey item = TrendItemOfGraph(i);
    if (!ShowsCursorValue(item)) continue;
    std::string text;
    // These categories are shown at any cursor epoch. All others show a value only up to
    // LastScreenedEpoch; past it, and with no document, the label is set to empty.
    const bool wholeNight = item.category == 11 || item.category == 12 || item.category == 20 ||
                            item.category == 23 || item.category == 24;
    if (doc != nullptr && (wholeNight || e <= doc->LastScreenedEpoch)) {
      const TrendValue mark = host_->GetGraphMark(i);
      char buf[64];
      // The mark carries either a float, shown with three decimals, or an int.
      if (mark.isFloat != 0) std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(mark.floatValue));
      else std::snprintf(buf, sizeof buf, "%d", mark.value);
      text = buf;
      // For this item the mark is a position number counted from 1 and is replaced by its name.
      // E.g. with 4 positions in use, v=5 gives an empty text; the count is clamped to 0..6.
      if (item.category == 17 && item.sub == 1) {
        const int v = mark.value;
        const int count = std::clamp<int>(doc->Params.sleepDstrb.positionsInUse, 0, 6);
        text = v >= 1 && v <= count ? GetPositionName(doc->Params.sleepDstrb, v - 1) : std::string();
      }
      // The unit is appended after a space whenever it is not empty, including after a position
      // name.
      const std::string unit = GetTrendItemUnit(TrendItemSourceOf(*doc), item.category, item.sub, item.third);
      if (!unit.empty()) text += " " + unit;
    }
    ui::Control(this, kValueLabelFirstId + i).SetText(text);
  }
}

// The count is capped at kRows, and zero or a negative count clears nothing. Each row's label and
// both edits are emptied.
void LyrTrendInfoAreaView::ClearRowTexts(int rows) {
  for (int i = 0; i < std::min(rows, kRows); ++i)
    for (int id : {kValueLabelFirstId + i, kUpperEditFirstId + i, kLowerEditFirstId + i}) ui::Control(this, id).SetText("");
}

void LyrTrendInfoAreaView::SetThresholdText() {
  CQLM2_AnalyzerDoc* doc = Doc();
  // Does nothing while screening runs, when no document is loaded, when ResultModifiedState is
  // zero, or when there is no document.
  if (ScreeningRunning != 0 || DocumentLoaded == 0 || ResultModifiedState == 0 || doc == nullptr) return;
  const LyrTrendTool tool(doc);
  for (int i = 0; i < TrendGraphCountHeld(); ++i) {
    float lower = 0, upper = 0;
    // A graph with no logic threshold gets empty edits rather than zeros.
    const bool found = tool.GetLogicThreshold(i, lower, upper) != 0;
    ui::Control(this, kLowerEditFirstId + i).SetText(found ? Format3(lower) : "");
    ui::Control(this, kUpperEditFirstId + i).SetText(found ? Format3(upper) : "");
  }
}

// Empties every copy and sets every tag to -1, so UndoTag on an unused slot reads -1.
void LyrTrendInfoAreaView::ClearUndo() {
  for (auto& copy : undoCopies_) copy = LogicParam{};
  undoTags_.fill(-1);
  undoCount_ = 0;
}

// Saves the document's current logic condition set before a change. Without a document nothing is
// saved.
void LyrTrendInfoAreaView::PushUndo(int tag) {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  // When full, the oldest entry in slot 0 is dropped and the others move down one slot, freeing
  // the last slot.
  if (undoCount_ >= kUndoDepth) {
    for (int i = 0; i + 1 < kUndoDepth; ++i) {
      undoCopies_[static_cast<std::size_t>(i)] = undoCopies_[static_cast<std::size_t>(i + 1)];
      undoTags_[static_cast<std::size_t>(i)] = undoTags_[static_cast<std::size_t>(i + 1)];
    }
    undoCopies_[kUndoDepth - 1] = LogicParam{};
    undoTags_[kUndoDepth - 1] = -1;
  }
  // E.g. count 2 writes slot 2 and the count becomes 3. Count 5 shifts first, writes slot 4, and
  // the count stays 5.
  const int slot = std::min(undoCount_, kUndoDepth - 1);
  undoCopies_[static_cast<std::size_t>(slot)] = doc->Params.logic;
  undoTags_[static_cast<std::size_t>(slot)] = tag;
  undoCount_ = std::min(undoCount_ + 1, kUndoDepth);
}

// Copies back the newest copy only; it does not lower undoCount_, which OnCommand does right after
// calling it.
void LyrTrendInfoAreaView::PopUndo() {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc != nullptr && undoCount_ >= 1 && undoCount_ <= kUndoDepth)
    doc->Params.logic = undoCopies_[static_cast<std::size_t>(undoCount_ - 1)];
}

namespace {
bool LogicPaneShown() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  return frame != nullptr && frame->WorkspaceTabs.IsLogicPaneActive();
}
}  // namespace

// Undo is enabled only while the Logic pane is the active workspace tab and the history holds one
// to five entries. Returns 1 when enabled.
int LyrTrendInfoAreaView::EnableUndoButton() {
  const bool on = LogicPaneShown() && undoCount_ >= 1 && undoCount_ <= kUndoDepth;
  ui::Control(this, kUndoButtonId).Enable(on);
  return on ? 1 : 0;
}

void LyrTrendInfoAreaView::EnableThresholdEdit() {
  const bool active = LogicPaneShown();
  EnableUndoButton();
  CQLM2_AnalyzerDoc* doc = Doc();
  const LyrTrendTool tool(doc);
  const int n = TrendGraphCountHeld();
  for (int i = 0; i < kRows; ++i) {
    float lower = 0, upper = 0;
    // Each of the 20 rows is enabled only when the Logic pane is active, a document exists, the
    // row shows a graph, and the tool finds a threshold for it.
    const bool found = active && doc != nullptr && i < n && tool.GetLogicThreshold(i, lower, upper) != 0;
    for (int id : {kLowerSetFirstId + i, kUpperSetFirstId + i, kLowerEditFirstId + i, kUpperEditFirstId + i})
      ui::Control(this, id).Enable(found);
    if (host_ != nullptr) {
      // Rows without a threshold store FLT_MAX as lower and -FLT_MAX as upper. A graph that gains
      // a threshold later then differs from the stored pair, so CheckThresholdEdit reports it.
      host_->TrendArea.LogicLower[static_cast<std::size_t>(i)] = found ? lower : FLT_MAX;
      host_->TrendArea.LogicUpper[static_cast<std::size_t>(i)] = found ? upper : -FLT_MAX;
    }
  }
  UpdateWindow();
}

// Compares each graph's current thresholds with the pair stored in the host, using exact float
// equality. E.g. stored upper 2.0 against current 2.5 rewrites the edit to "2.500", stores 2.5 and
// reports the graph.
int LyrTrendInfoAreaView::CheckThresholdEdit(std::vector<std::uint8_t>& changed) {
  changed.clear();
  CQLM2_AnalyzerDoc* doc = Doc();
  const LyrTrendTool tool(doc);
  for (int i = 0; i < TrendGraphCountHeld(); ++i) {
    float lower = 0, upper = 0;
    // Graphs without a threshold have their edits cleared and are never reported.
    if (doc == nullptr || tool.GetLogicThreshold(i, lower, upper) == 0) {
      ui::Control(this, kLowerEditFirstId + i).SetText("");
      ui::Control(this, kUpperEditFirstId + i).SetText("");
      continue;
    }
    bool any = false;
    // With no host nothing is compared, so nothing is ever reported.
    if (host_ != nullptr) {
      float& storedUpper = host_->TrendArea.LogicUpper[static_cast<std::size_t>(i)];
      float& storedLower = host_->TrendArea.LogicLower[static_cast<std::size_t>(i)];
      if (storedUpper != upper) {
        ui::Control(this, kUpperEditFirstId + i).SetText(Format3(upper));
        storedUpper = upper;
        any = true;
      }
      if (storedLower != lower) {
        ui::Control(this, kLowerEditFirstId + i).SetText(Format3(lower));
        storedLower = lower;
        any = true;
      }
    }
    if (any) changed.push_back(static_cast<std::uint8_t>(i));
  }
  return changed.empty() ? 0 : 1;
}

int LyrTrendInfoAreaView::ReadThresholdEdits(int mode, int graph, float& lower, float& upper) {
  // Rows outside 0..19 have no edits, so this returns 0 without a message.
  if (graph < 0 || graph >= kRows) return 0;
  const auto read = [&](int id, float& out) {
    ui::Control edit(this, id);
    const std::string text = edit.GetText();
    // A threshold is a bound of the Logic conditions: the Logic dialog's limit, the field named
    // by its graph.
    const std::string name = FillTextPlaces(res::LoadString(id < kUpperEditFirstId ? kLowerThreshold : kUpperThreshold),
                                            {std::to_string(graph + 1)});
    // On a refusal the message is shown, then the edit gets focus with its text selected so the
    // user can retype it.
    if (const std::string refusal = RefuseTypedNumber(text, limits::kLogicBound, name, false); !refusal.empty()) {
      ui::MessageBox(refusal, ui::MB_ICONEXCLAMATION);
      edit.SetFocus();
      edit.SelectAll();
      return false;
    }
    // The text has already passed the check, so its number is converted and narrowed to float.
    out = static_cast<float>(NumberOf(text));
    return true;
  };
  // In Both mode the lower edit is read first, and a refusal there stops before the upper edit is
  // read. The output for a side that is not read is left unchanged.
  if ((mode == kThresholdLower || mode == kThresholdBoth) && !read(kLowerEditFirstId + graph, lower)) return 0;
  if ((mode == kThresholdUpper || mode == kThresholdBoth) && !read(kUpperEditFirstId + graph, upper)) return 0;
  return 1;
}

void LyrTrendInfoAreaView::ApplyThreshold(int mode, int graph, float lower, float upper) {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  const LyrTrendTool tool(doc);
  // Each call passes std::nullopt for the bound it is not setting; Both mode makes the lower call
  // first, then the upper call.
  if (mode == kThresholdLower || mode == kThresholdBoth) tool.SetLogicThreshold(graph, lower, std::nullopt);
  if (mode == kThresholdUpper || mode == kThresholdBoth) tool.SetLogicThreshold(graph, std::nullopt, upper);
}

bool LyrTrendInfoAreaView::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  const int id = ui::LowWord(wParam);
  const int code = ui::HighWord(wParam);
  // Notifications with a non-zero code, and every command while screening runs, go straight to the
  // base handler.
  if (code != 0 || ScreeningRunning != 0) return ui::View::OnCommand(wParam, lParam);
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  const int n = TrendGraphCountHeld();
  // The key's command id (2000..2009) is forwarded unchanged as the wParam of a WM_KEYDOWN.
  if (id >= kKeypadFirstId && id <= kKeypadFirstId + 9) {
    if (frame != nullptr) frame->HandleNavigationKey(ui::WM_KEYDOWN, static_cast<std::uintptr_t>(id), 0, 1);
  } else if ((id >= kLowerSetFirstId && id < kLowerSetFirstId + n) || (id >= kUpperSetFirstId && id < kUpperSetFirstId + n)) {
    const bool lowerButton = id < kUpperSetFirstId;
    // E.g. id 8235 is an upper button for graph 2 with mode kThresholdUpper. The mode constants
    // equal the first set-button ids.
    const int graph = id - (lowerButton ? kLowerSetFirstId : kUpperSetFirstId);
    const int mode = lowerButton ? kThresholdLower : kThresholdUpper;
    float lower = 0, upper = 0;
    // An open Logic window ends as its OK ends it, its own checks first.
    if (ReadThresholdEdits(mode, graph, lower, upper) && (frame == nullptr || frame->LogicWindowTakesOk())) {
      PushUndo(graph);
      ApplyThreshold(mode, graph, lower, upper);
      if (frame != nullptr) frame->CloseLogicDlg(1);
      EnableUndoButton();
    }
  } else if (id == kUndoButtonId && undoCount_ >= 1 && undoCount_ <= kUndoDepth &&
             (frame == nullptr || frame->LogicWindowTakesOk())) {
    // The restored condition sets are put back exactly, and the night is scored once.
    PopUndo();
    // Lowered only after PopUndo, because PopUndo reads slot undoCount_-1.
    --undoCount_;
    SetThresholdText();
    EnableThresholdEdit();
    if (frame != nullptr) frame->CloseLogicDlg(1);
    EnableUndoButton();
  }
  // The base handler also runs after each command handled above.
  return ui::View::OnCommand(wParam, lParam);
}

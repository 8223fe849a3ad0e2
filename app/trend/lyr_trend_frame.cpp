/*
 * Builds and runs the trend window. OnCreateClient splits it into the host view's hypnogram and
 * graph containers on the left and the information view on the right. LayoutPanes sizes the splits
 * from two stored ratios, StoreSplitRatio writes those ratios back after a drag, and paints and
 * resizes lay the panes out again, paints only when the layout key has changed. The constructor
 * maps the menu commands. Trend graph Setting runs the dialog and hands its result to
 * ApplyDisplaySetting, which rebuilds the hypnogram, scroll bar, graphs and information column in
 * that order, while docking and floating record the window's state and adjust the main frame's
 * pane ratios.
 */
#include "app/trend/lyr_trend_frame.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

#include "app/document/epoch_table_bindings.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/pane_layout.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/trend/lyr_dlg_trend_graph_setting.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"

namespace {

// String resources for print failures: a failure text and the reasons formatted into it.
constexpr std::uint32_t kPrintFailed = 9703;
constexpr std::uint32_t kPrintNoPrinter = 9704;
constexpr std::uint32_t kPrintCannotOpen = 9705;
constexpr std::uint32_t kPrintBrokeOff = 9706;

// Conditions the menu update handlers test: a recording loaded and no screening running.
bool Loaded() { return DocumentLoaded != 0; }
bool Screening() { return ScreeningRunning != 0; }

}  // namespace

LyrTrendFrame::LyrTrendFrame(LyrTrendDummyView* host) : host_(host) {
  MapTrendCommands();
  // Floating, its close box docks it as View > Docking does.
  SetCloseBoxCommand(kCmdTrendDocking);
}

// The nested splitter lives in a pane of the outer one, so it is destroyed first; each window is
// destroyed before its object is freed.
LyrTrendFrame::~LyrTrendFrame() {
  if (nested_) {
    nested_->DestroyWindow();
    nested_.reset();
  }
  if (outer_) {
    outer_->DestroyWindow();
    outer_.reset();
  }
}

// Null when there is no host view.
CQLM2_AnalyzerDoc* LyrTrendFrame::Document() const { return host_ != nullptr ? host_->Doc() : nullptr; }

// The information view sits in the outer splitter's right pane; this is null before the splitters
// exist or when that pane holds another kind of view.
LyrTrendInfoAreaView* LyrTrendFrame::InfoArea() const {
  return outer_ ? dynamic_cast<LyrTrendInfoAreaView*>(outer_->GetPane(0, 1)) : nullptr;
}

bool LyrTrendFrame::OnCreateClient(ui::CreateContext* context) {
  try {
    // An allocation failure shows a message naming the step and fails creation; every later step
    // fails the same way with its own step name.
    if (!outer_) outer_ = std::make_unique<LyrSplitterWnd>();
    if (!nested_) nested_ = std::make_unique<LyrSplitterWnd>();
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendFrame::OnCreateClient1");
    return false;
  }
  outer_->SplitterKind = 1;
  nested_->SplitterKind = 1;
  outer_->ApplySplitterStyle();
  nested_->ApplySplitterStyle();
  // One row of two columns; the left pane then holds the nested splitter of two rows in one
  // column, hypnogram above graphs.
  if (!outer_->CreateStatic(this, 1, 2)) {
    ui::MessageBox("LyrTrendFrame::OnCreateClient2");
    return false;
  }
  if (!nested_->CreateStatic(outer_.get(), 2, 1, outer_->IdFromRowCol(0, 0))) {
    ui::MessageBox("LyrTrendFrame::OnCreateClient3");
    return false;
  }
  const ui::Rect r = outer_->GetClientRect();
  // Half the width and three quarters of the height are starting sizes only; LayoutPanes later
  // resizes both splits from the ratios.
  const ui::Size half{r.Width() / 2, r.Height() * 3 / 4};
  ui::CreateContext none;
  // A null context is replaced by a default one so every view is created with the same context.
  const ui::CreateContext& ctx = context != nullptr ? *context : none;
  if (!outer_->CreateView(0, 1, std::make_unique<LyrTrendInfoAreaView>(host_), half, &ctx)) {
    ui::MessageBox("LyrTrendFrame::OnCreateClient4");
    return false;
  }
  // The two containers belong to the host view; the nested splitter shows them.
  if (host_ == nullptr || !host_->StageArea.CreateView(nested_.get(), nested_->IdFromRowCol(0, 0), ctx)) {
    ui::MessageBox("LyrTrendFrame::OnCreateClient5");
    return false;
  }
  nested_->SetRowInfo(0, half.cy, 0);
  if (!host_->TrendArea.CreateView(nested_.get(), nested_->IdFromRowCol(1, 0), ctx)) {
    ui::MessageBox("LyrTrendFrame::OnCreateClient6");
    return false;
  }
  // Only a context carrying this program's document sets that document on each graph's values.
  if (auto* doc = dynamic_cast<CQLM2_AnalyzerDoc*>(ctx.currentDocument))
    for (auto& values : host_->TrendArea.Values) values.SetDocument(doc);
  SetActiveView(&host_->TrendArea);
  return true;
}

void LyrTrendFrame::OnPaint(draw::Dc&) {
  if (CurrentLayoutKey() != laidOut_) LayoutPanes();
}

LyrTrendFrame::LayoutKey LyrTrendFrame::CurrentLayoutKey() const {
  // Before the outer splitter exists, the key is the default one, which equals the initial
  // laidOut_, so a paint lays nothing out yet.
  if (!outer_ || !outer_->IsWindow()) return {};
  const ui::Rect client = outer_->GetClientRect();
  return {client.Width(),          client.Height(),         TrendGraphCountHeld(), TrendHypnogramRowRatio(),
          TrendColumnWidthRatio(), HypnogramRowHeight(client.Height())};
}

int LyrTrendFrame::HypnogramRowHeight(int height) const {
  // The stored ratio's share, never negative, which the letters' needs then raise. In a 600-pixel
  // frame at ratio 0.25, with letters needing 200 at their own size and 120 at their smallest,
  // least is max(min(200, 300), min(120, 400)) = 200, so the row gets 200 instead of 150; in a
  // 300-pixel frame it gets max(150, 120) = 150.
  const int asked = std::max(0, static_cast<int>(height * TrendHypnogramRowRatio()));
  if (host_ == nullptr || height <= 0) return asked;
  // Every stage letter whole and apart: the row grows to what the letters need at their own
  // size while the graphs keep half the height, and at their smallest size while the graphs
  // keep a third. The stored ratio stays as the user set it.
  const int own = host_->StageArea.HeightForLetters(false);
  const int smallest = host_->StageArea.HeightForLetters(true);
  const int least = std::max(std::min(own, height / 2), std::min(smallest, height * 2 / 3));
  // Never taller than the frame itself.
  return std::min(std::max(asked, least), height);
}

void LyrTrendFrame::OnSize(std::uint32_t sizeType, int cx, int cy) {
  ui::DockFrame::OnSize(sizeType, cx, cy);
  LayoutPanes();
}

void LyrTrendFrame::OnSplitterDragged(LyrSplitterWnd&) { StoreSplitRatio(); }

void LyrTrendFrame::LayoutPanes() {
  if (!outer_ || !nested_ || !outer_->IsWindow() || !nested_->IsWindow()) return;
  // The key is recorded before laying out, so the paint that the layout causes sees no change.
  laidOut_ = CurrentLayoutKey();
  const ui::Rect client = outer_->GetClientRect();
  // Rows come first: the hypnogram row height, then the information view's controls, then the
  // column split.
  nested_->SetRowInfo(0, HypnogramRowHeight(client.Height()), 0);
  nested_->RecalcLayout();
  if (LyrTrendInfoAreaView* info = InfoArea()) {
    info->LayoutControls();
    info->Invalidate();
  }
  // A ratio of 1.0 gives the left column the whole width, leaving no room for the information
  // column.
  outer_->SetColumnInfo(0, std::max(0, static_cast<int>(client.Width() * TrendColumnWidthRatio())), 0);
  outer_->RecalcLayout();
}

void LyrTrendFrame::StoreSplitRatio() {
  if (!outer_ || !nested_) return;
  const ui::Rect f = outer_->GetClientRect();
  const ui::Rect p = host_ != nullptr ? host_->StageArea.GetClientRect() : ui::Rect{};
  // The ratios come from the stage container's size against the outer client: a stage bottom of
  // 149 in a frame bottom of 599 gives 150 / 600 = 0.25.
  TrendHypnogramRowRatio() = static_cast<double>(p.bottom + 1) / (f.bottom + 1);
  // With the information column hidden its width stays as it was.
  if (TrendColumnWidthRatio() <= 0.99) TrendColumnWidthRatio() = static_cast<double>(p.right + 1) / (f.right + 1);
  LayoutPanes();
  // Only the raw frames are laid out again here, not the main frame's panes.
  RelayoutMainFrame(true);
}

// rawFrames picks one or the other: the raw view's frames, or the main frame's panes.
void LyrTrendFrame::RelayoutMainFrame(bool rawFrames) {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  if (frame == nullptr) return;
  if (!rawFrames) {
    frame->LayoutPanes();
    return;
  }
  if (LyrRawDummyView* raw = frame->RawView()) raw->LayoutRawFrames();
}

void LyrTrendFrame::DockWindow(int notify) {
  // With notify 0 the state is not recorded and the main frame is not laid out, which
  // ApplyKeptDockState relies on when it only restores the kept state.
  if (notify != 0) {
    TrendWindowDockState = kDockShown;
    RelayoutMainFrame(false);
  }
  Dock();
}

void LyrTrendFrame::FloatWindow(int notify) {
  // Floats first and repaints at once; the state and the main frame layout follow, and only with
  // notify.
  Float();
  Invalidate();
  UpdateWindow();
  if (notify != 0) {
    TrendWindowDockState = kDockFloating;
    RelayoutMainFrame(false);
  }
}

void LyrTrendFrame::ApplyKeptDockState() {
  if (!IsWindow()) return;
  // The window moves only when the kept state and its actual state disagree, and notify 0 leaves
  // the kept state as it is.
  if (TrendWindowDockState == kDockFloating) {
    if (IsDocked()) FloatWindow(0);
  } else if (!IsDocked()) {
    DockWindow(0);
  }
}

void LyrTrendFrame::OnDocking() {
  // With the workspace shown, the column ratio saved by OnFloat comes back; otherwise the column
  // ratio becomes 1.0, and with the workspace floating the row ratio saved by OnFloat comes back
  // as well.
  if (WorkspaceWindowDockState == kDockShown) {
    PaneColumnRatio = SavedPaneColumnRatio;
  } else {
    PaneColumnRatio = 1.0;
    if (WorkspaceWindowDockState == kDockFloating) PaneRowRatio = SavedPaneRowRatio;
  }
  DockWindow(1);
}

void LyrTrendFrame::OnFloat() {
  // Saves the ratios that OnDocking restores before overriding them: column ratio 0.0, and with
  // the workspace floating also row ratio 1.0.
  if (WorkspaceWindowDockState == kDockShown) {
    SavedPaneColumnRatio = PaneColumnRatio;
    PaneColumnRatio = 0.0;
  } else if (WorkspaceWindowDockState == kDockFloating) {
    SavedPaneRowRatio = PaneRowRatio;
    PaneRowRatio = 1.0;
    PaneColumnRatio = 0.0;
  }
  FloatWindow(1);
}

void LyrTrendFrame::OnTenKeyTable() {
  // Toggles the information column: above 0.99 (hidden) it comes back at 0.7, otherwise it goes to
  // 1.0.
  TrendColumnWidthRatio() = TrendColumnWidthRatio() > 0.99 ? 0.7 : 1.0;
  LayoutPanes();
  RelayoutMainFrame(true);
}

void LyrTrendFrame::GetStageTypeParam(StageTypeParam& out) const {
  // Without a document, out is left untouched.
  if (const CQLM2_AnalyzerDoc* doc = Document()) out = doc->Params.stageType;
}

void LyrTrendFrame::ApplyDisplaySetting(int lines, int minutes, int count) {
  // Lines are held at 1..12 and minutes at no less than 1 before they are stored.
  TrendSettingWord1 = static_cast<std::uint16_t>(std::clamp(lines, 1, 12));
  SetTrendTimeScale(std::max(minutes, 1));
  if (host_ == nullptr) return;
  host_->StageArea.SetLineCount(HypnogramLinesHeld());
  // More lines (or another stage set) may need a taller hypnogram row.
  if (CurrentLayoutKey() != laidOut_) LayoutPanes();
  host_->ResetCursorEpoch(1);
  // What was shown before: the new layout keeps it, and the cursor with it.
  LyrTrendStageAreaDummyView& stage = host_->StageArea;
  // Read before stage.ApplyDisplaySetting rebuilds the table, so the old view is still known
  // afterwards.
  const std::int32_t shownFirst = stage.GetEpochAt(0);
  const std::int32_t cursor = host_->CursorEpoch();
  // Hypnogram container: lines, span and table anew.
  stage.ApplyDisplaySetting();
  const CQLM2_AnalyzerDoc* doc = Document();
  const bool loaded = doc != nullptr && DocumentLoaded != 0;
  if (loaded) {
    // A span that holds the whole recording shows it from its first epoch. A shorter one keeps
    // the same first epoch while it still shows the cursor, else puts the cursor in the middle,
    // and never runs past the recording's end while it can be filled.
    const int shown = stage.TableSize();
    // The recording's epoch count, 0 without an epoch length, in which case the stage fills from
    // epoch 0. This count hides the count parameter only inside this block; the graph count used
    // below is the parameter.
    const int count = EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) : 0;
    const std::int32_t lastFirst = std::max(count - shown, 0);
    // With 1000 epochs and 120 shown, lastFirst is 880: a first epoch of 950 with the cursor at
    // 960 fills from 880; a cursor at 500, out of view, fills from 440; a negative cursor leaves
    // the stage as rebuilt.
    if (count <= shown) stage.FillFrom(0);
    else if (cursor >= shownFirst && cursor < shownFirst + shown) stage.FillFrom(std::min(shownFirst, lastFirst));
    else if (cursor >= 0) stage.FillFrom(std::clamp(cursor - shown / 2, 0, lastFirst));
  }
  const int scored = doc != nullptr ? GetScoredEpochNum(doc->EpochTables, doc->Params.stageType) : 0;
  stage.ScrollBar.PageMultiplier = 0;
  // Fewer scored epochs than shown leaves nothing to scroll, a bar of range 0..1; otherwise the
  // range is the scored count, the page the shown epochs and the position the first shown epoch.
  if (scored < ShownEpochs()) stage.ScrollBar.SetBarRange(0, 1, 0);
  else stage.ScrollBar.SetBarRange(scored, ShownEpochs(), stage.GetEpochAt(0));
  // Graph container, over the hypnogram's epochs.
  host_->TrendArea.ApplyGraphCount(count);
  if (loaded) {
    host_->AlignGraphsWithHypnogram();
    stage.RedrawLines(stage.GetEpochAt(0));
    host_->DrawCursor();
  }
  // Information column.
  if (outer_ && outer_->IsWindow()) outer_->RedrawWindow();
  if (LyrTrendInfoAreaView* info = InfoArea()) {
    // The information column starts over: all 20 row texts cleared and the undo reset.
    info->ClearRowTexts(20);
    info->SetThresholdText();
    info->PushUndo(-1);
    info->EnableThresholdEdit();
    info->LayoutControls();
  }
}

void LyrTrendFrame::MapTrendCommands() {
  // Enabled only with a recording loaded and no screening running.
  const auto loadedIdle = [](ui::CmdUI& ui) { ui.Enable(Loaded() && !Screening()); };
  MapHypnogramCommands();
  MapCommand(kCmdTrendGraphSetting, [this] { OnTrendGraphSetting(); });
  MapUpdate(kCmdTrendGraphSetting, loadedIdle);
  MapUpdate(kCmdEcgRrOutput, [this](ui::CmdUI& ui) {
    const CQLM2_AnalyzerDoc* doc = Document();
    // RR output also needs at least two recognized ECG entries.
    ui.Enable(Loaded() && !Screening() && doc != nullptr &&
              const_cast<CQLM2_AnalyzerDoc*>(doc)->RecognitionTables.ECGRcgnz().count >= 2);
  });
  MapCommand(kCmdTrendPrint, [this] {
    if (host_ == nullptr) return;
    const draw::PrintStatus status = host_->OnFilePrint();
    // (A file refused as no file to write was told by its path and what it is.)
    if (status == draw::PrintStatus::Ok || status == draw::PrintStatus::NotStarted ||
        status == draw::PrintStatus::Refused)
      return;
    const std::uint32_t reason = status == draw::PrintStatus::NoPrinter    ? kPrintNoPrinter
                                 : status == draw::PrintStatus::CannotOpen ? kPrintCannotOpen
                                                                           : kPrintBrokeOff;
    char text[512];
    // The reason text is formatted into the failure text, which is cut at 512 bytes.
    std::snprintf(text, sizeof text, res::LoadString(kPrintFailed).c_str(), res::LoadString(reason).c_str());
    ui::MessageBox(text, ui::MB_ICONEXCLAMATION);
  });
  MapUpdate(kCmdTrendPrint, loadedIdle);
  // The four zoom ids are consecutive, so the first stores zoom state 1 and the last stores 4.
  for (std::uint32_t id = kCmdZoom20; id <= kCmdZoom120; ++id) {
    MapCommand(id, [id] { TrendZoomState = static_cast<std::uint16_t>(id - kCmdZoom20 + 1); });
    MapUpdate(id, loadedIdle);
  }
  MapCommand(kCmdTenKeyTable, [this] { OnTenKeyTable(); });
  MapUpdate(kCmdTenKeyTable, [](ui::CmdUI& ui) {
    ui.Enable(true);
    // Always enabled, and checked while the information column is shown.
    ui.SetCheck(TrendColumnWidthRatio() <= 0.99 ? 1 : 0);
  });
  MapCommand(kCmdTrendFloat, [this] { OnFloat(); });
  MapUpdate(kCmdTrendFloat, [](ui::CmdUI& ui) {
    // Checked in its own state and disabled there, so it cannot be chosen again while that state
    // holds; the same holds for Docking below.
    ui.SetCheck(TrendWindowDockState == kDockFloating ? 1 : 0);
    ui.Enable(TrendWindowDockState != kDockFloating);
  });
  MapCommand(kCmdTrendDocking, [this] { OnDocking(); });
  MapUpdate(kCmdTrendDocking, [](ui::CmdUI& ui) {
    ui.SetCheck(TrendWindowDockState == kDockShown ? 1 : 0);
    ui.Enable(TrendWindowDockState != kDockShown);
  });
}

void LyrTrendFrame::OnTrendGraphSetting() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  // The resume file is written before the dialog and, after OK, again once the new settings are
  // applied; a cancel writes it only the first time.
  if (frame != nullptr) frame->WriteResumeFile();
  std::array<float, 20> maxima{}, minima{};
  CollectGraphRanges(maxima, minima);
  LyrDlgTrendGraphSetting dialog(this);
  dialog.Document = Document();
  // The running ranges of the shown graphs go to the dialog for its scale editing.
  dialog.SetGraphRanges(maxima.data(), minima.data());
  if (dialog.DoModal() != ui::IDOK) return;
  // The hypnogram's line count stays as held; only the minutes and the graph count come from the
  // dialog.
  ApplyDisplaySetting(HypnogramLinesHeld(), dialog.MinutesPerLine, dialog.GraphCount);
  if (frame != nullptr) frame->WriteResumeFile();
}

/*
 * Keeps the epoch tool bar in step with the open recording: where the user is, the stages around
 * that epoch, a strip of the whole recording, and the show-type, gain and page combos.
 * OnInitDialogBarStep wires each control's notifications to a handler. The combo handlers write
 * the chosen value into the document's channel table or into shared globals (PageSeconds,
 * ShowTypeIndex), have the frame redraw, and then give focus back to the frame. Most methods
 * return early when Document() is null, which happens whenever DocumentLoaded is 0. The strip is
 * drawn later by an overlay painter, from the epoch that DrawEpochStrip stored.
 */
#include "app/frame/lyr_frame_bar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "app/document/analysis_clock.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/raw/lyr_raw_dlg_epoch.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/ui/messages.h"

// The initialisation step runs only after CreateBar succeeded, so the controls it maps and fills
// already exist.
bool TzrCInitDialogBar::Create(ui::Frame* frame, int templateId, int barId) {
  if (!CreateBar(frame, templateId, barId)) return false;
  return OnInitDialogBarStep();
}

// A function-local static, built once. Its order is the combo's row order, so a combo index is
// also an index into this table.
const std::vector<GainChoice>& GainChoices() {
  // x1/3 is stored as 0.3, as the settings files of earlier versions hold it.
  static const std::vector<GainChoice> table = {{"x10", 10.0}, {"x5", 5.0},    {"x3", 3.0},
                                                {"x2", 2.0},   {"x1", 1.0},    {"x1/2", 0.5},
                                                {"x1/3", 0.3}, {"x1/5", 0.2},  {"x1/10", 0.1}};
  return table;
}

// Only the table whose epoch equals epochSeconds is used, so an epoch length without a table (for
// example 6) yields an empty vector, with no "Free" row either. For a 30 s epoch the rows are
// "30sec.", " 1min.", " 3min.", " 5min.", "10min.", "12min.", "15min.", "20min." and "Free", nine
// in all.
std::vector<PageChoice> PageChoicesForEpoch(std::int32_t epochSeconds) {
  static const std::vector<std::pair<int, std::vector<int>>> tables = {
      {4, {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 180, 300, 600, 720, 900, 1200}},
      {5, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 180, 300, 600, 720, 900, 1200}},
      {8, {8, 16, 24, 32, 40, 48, 56, 120, 240, 600, 1200}},
      {10, {10, 20, 30, 40, 50, 60, 180, 300, 600, 720, 900, 1200}},
      {12, {12, 24, 36, 48, 60, 180, 300, 600, 720, 900, 1200}},
      {15, {15, 30, 45, 60, 180, 300, 600, 720, 900, 1200}},
      {20, {20, 40, 60, 180, 300, 600, 720, 900, 1200}},
      {30, {30, 60, 180, 300, 600, 720, 900, 1200}},
      {60, {60, 180, 300, 600, 720, 900, 1200}},
  };
  std::vector<PageChoice> rows;
  for (const auto& [epoch, pages] : tables) {
    if (epoch != epochSeconds) continue;
    for (int s : pages) {
      char label[16];
      // Lengths under a minute are labelled in seconds and the rest in whole minutes; %2d pads
      // single digits, so 4 gives " 4sec." and 180 gives " 3min.".
      if (s < 60) std::snprintf(label, sizeof label, "%2dsec.", s);
      else std::snprintf(label, sizeof label, "%2dmin.", s / 60);
      rows.push_back({label, s});
    }
    // "Free" carries -1, the value GetSelectedPageSeconds uses to open the free-length dialog.
    rows.push_back({"Free", -1});
  }
  return rows;
}

void PaintEpochStrip(draw::Dc& dc, const ui::Rect& client, std::int32_t epoch, std::int32_t epochCount,
                     const std::vector<std::int32_t>& eventPositions, double samplesPerSecond,
                     std::int32_t epochSeconds, const EpochStripLook& look) {
  const int w = client.Width();
  const int h = client.Height();
  dc.FillSolidRect(client, look.background);
  if (epochCount <= 0 || w <= 0) return;
  // The products are taken in 64 bits, so a wide strip times a large epoch number cannot overflow
  // before the division. Example: w=300, epochCount=1000, epoch=10 gives x0=3 and x1=3.
  int x0 = static_cast<int>(static_cast<std::int64_t>(w) * epoch / epochCount);
  int x1 = static_cast<int>(static_cast<std::int64_t>(w) * (epoch + 1) / epochCount);
  // Keeps the current-epoch block at least one pixel wide when an epoch is narrower than a pixel,
  // as in the 3..3 case above.
  if (x1 == x0) ++x1;
  // The block stops 3 pixels short of the bottom; event lines run the full height, so they stay
  // visible below it.
  dc.FillSolidRect(ui::Rect{client.left + x0, client.top, client.left + x1, client.top + h - 3}, look.currentEpoch);
  // The span is the recording's length in samples. Example: 1000 epochs at 100 samples/s and 10 s
  // per epoch gives 1,000,000, so an event at sample 500,000 lands at x=150 on a 300-pixel strip.
  const double span = static_cast<double>(epochCount) * samplesPerSecond * epochSeconds;
  // With a rate of zero or less the block is still drawn, but no event lines are.
  if (span <= 0.0) return;
  for (const std::int32_t position : eventPositions) {
    const int x = static_cast<int>(w * static_cast<double>(position) / span);
    if (x < 0 || x >= w) continue;
    dc.FillSolidRect(ui::Rect{client.left + x, client.top, client.left + x + 1, client.top + h}, look.event);
  }
}

void PaintCurrentStageFrame(draw::Dc& dc, const ui::Rect& client, std::uint32_t colour) {
  // The 3-pixel pen is selected only for this outline; the previous pen is put back at the end.
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 3, colour});
  const int l = client.left + 2;
  const int t = client.top + 2;
  const int r = client.right - 2;
  const int b = client.bottom - 2;
  dc.MoveTo(l, t);
  dc.LineTo(l, b);
  dc.LineTo(r, b);
  dc.LineTo(r, t);
  dc.LineTo(l, t);
  dc.SelectPen(old);
}

CQLM2_AnalyzerDoc* LyrFrameBar::Document() const {
  // An open document that is not yet loaded counts as none, so the bar's methods do nothing until
  // DocumentLoaded is set.
  return (frame_ != nullptr && DocumentLoaded != 0) ? frame_->GetDocument() : nullptr;
}

bool LyrFrameBar::OnInitDialogBarStep() {
  MapNotify(kGainCombo, ui::CBN_SELCHANGE, [this] { OnGainChanged(); });
  MapNotify(kShowTypeCombo, ui::CBN_SELCHANGE, [this] { OnShowTypeChanged(); });
  MapNotify(kPageCombo, ui::CBN_SELCHANGE, [this] { OnPageChanged(); });
  // Closing any combo's list returns focus to the frame, so the keyboard goes back to the frame
  // and not to the bar.
  for (int combo : {kGainCombo, kShowTypeCombo, kPageCombo})
    MapNotify(static_cast<std::uint32_t>(combo), ui::CBN_CLOSEUP, [this] { GiveFocusBack(); });
  // While the thumb is dragged only the labels follow; the release (TB_ENDTRACK) is what moves the
  // page (see OnSliderScroll).
  MapNotify(kSlider, ui::TB_THUMBTRACK, [this] { OnSliderScroll(ui::TB_THUMBTRACK, Item(kSlider).GetPos()); });
  MapNotify(kSlider, ui::TB_ENDTRACK, [this] { OnSliderScroll(ui::TB_ENDTRACK, Item(kSlider).GetPos()); });
  // The thumb's release went to a box, a menu or another program: the page stays, and the thumb
  // and the labels show its current epoch again.
  MapNotify(kSlider, ui::TB_CANCELTRACK, [this] {
    if (const CQLM2_AnalyzerDoc* doc = Document()) {
      SetSliderPos(doc->CurrentEpoch);
      UpdateTimeTexts(doc->CurrentEpoch);
    }
  });
  // The painter reads stripEpoch_, which DrawEpochStrip sets. It draws only the background before
  // the first drawing, after ShowNoRecording (-1), or without a document.
  Item(kEpochStrip).SetOverlayPainter([this](draw::Dc& dc, const ui::Rect& client) {
    CQLM2_AnalyzerDoc* doc = Document();
    // Colours 0, 1 and 3 of DisplayColors are the background, the current-epoch block and the
    // event lines; colour 1 also draws the stage-button frame.
    const EpochStripLook look{DisplayColors[0], DisplayColors[1], DisplayColors[3]};
    if (doc == nullptr || stripEpoch_ < 0) {
      dc.FillSolidRect(client, look.background);
      return;
    }
    std::int64_t rate = doc->EventRate;
    // Falls back to the first channel's rate when EventRate is not positive. If the rate is still
    // not positive, PaintEpochStrip draws no events.
    if (rate <= 0 && doc->RecordInfo.channelCount > 0) rate = doc->ChInfo[0].rate;
    // The strip spans the analysed epochs; the events lie on the recording's clock.
    std::vector<std::int32_t> events;
    events.reserve(doc->Events.size());
    for (const auto& e : doc->Events) {
      const std::int64_t at = analysisclock::ToAnalysed(*doc, e.position, rate);
      // Negative positions, and positions beyond the int32 range that PaintEpochStrip takes, are
      // dropped.
      if (at >= 0 && at <= std::numeric_limits<std::int32_t>::max()) events.push_back(static_cast<std::int32_t>(at));
    }
    PaintEpochStrip(dc, client, stripEpoch_, NavEpochCount(*doc), events, static_cast<double>(rate), EpochSeconds, look);
  });
  // The frame around the current epoch's stage button is drawn on the button itself:
  // the bar's row layout gives the static no room around it.
  ShowItem(kCurrentFrame, false);
  // Button kFirstStageButton+5 is the middle one of the eleven that UpdateStageButtons fills
  // (offsets -5..+5), the one for the current epoch.
  Item(kFirstStageButton + 5).SetOverlayPainter([](draw::Dc& dc, const ui::Rect& client) {
    PaintCurrentStageFrame(dc, client, DisplayColors[1]);
  });
  FillGainCombo();
  Item(kPageCombo).ResetContent();
  Item(kShowTypeCombo).ResetContent();
  // The slider always runs 0..10000 whatever the epoch count; SetSliderPos and OnSliderScroll
  // scale between this range and epochs. A page is one twentieth of the range.
  Item(kSlider).SetRange(0, 10000);
  Item(kSlider).SetPageSize(500);
  return true;
}

bool LyrFrameBar::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  return TzrCInitDialogBar::OnCommand(wParam, lParam);
}

void LyrFrameBar::FillGainCombo() {
  // Selects the row whose gain is shared by every shown channel. Mixed gains, no shown channel or
  // a gain not in the table (compared exactly, so 0.33 matches nothing) leave no row selected.
  // Example: shown channels at 2.0 and 2.0 select "x2", row 3.
  CQLM2_AnalyzerDoc* doc = Document();
  if (doc == nullptr) return;
  // One gain shared by every shown channel selects its row.
  bool same = true;
  bool any = false;
  double gain = 0.0;
  // Bounded by both the recording's channel count and the size of the channel table.
  for (int c = 0; c < doc->RecordInfo.channelCount && c < static_cast<int>(doc->ChInfo.size()); ++c) {
    if (doc->ChInfo[c].show == 0) continue;
    if (!any) gain = doc->ChInfo[c].gain;
    else if (doc->ChInfo[c].gain != gain) same = false;
    any = true;
  }
  ui::Control combo = Item(kGainCombo);
  combo.ResetContent();
  int selected = -1;
  const auto& table = GainChoices();
  for (std::size_t i = 0; i < table.size(); ++i) {
    combo.AddString(table[i].label);
    if (any && same && table[i].gain == gain) selected = static_cast<int>(i);
  }
  combo.SetCurSel(selected);
}

// Selects the row equal to PageSeconds. A length chosen through "Free" that is not one of the
// fixed rows leaves no row selected.
void LyrFrameBar::FillPageCombo() {
  if (Document() == nullptr) return;
  ui::Control combo = Item(kPageCombo);
  combo.ResetContent();
  int selected = -1;
  const std::vector<PageChoice> rows = PageChoicesForEpoch(EpochSeconds);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    combo.AddString(rows[i].label);
    if (rows[i].seconds == PageSeconds) selected = static_cast<int>(i);
  }
  combo.SetCurSel(selected);
}

void LyrFrameBar::FillShowTypeCombo() {
  if (Document() == nullptr) return;
  ui::Control combo = Item(kShowTypeCombo);
  combo.ResetContent();
  // The count is clamped to 0..kMaxShowTypes, so a bad stored count cannot index past the names;
  // an out-of-range ShowTypeIndex selects nothing.
  const int count = std::clamp<int>(ShowTypeSets.count, 0, kMaxShowTypes);
  for (int i = 0; i < count; ++i) combo.AddString(ShowTypeSets.names[static_cast<std::size_t>(i)]);
  combo.SetCurSel(ShowTypeIndex >= 0 && ShowTypeIndex < count ? ShowTypeIndex : -1);
}

void LyrFrameBar::EnableCombos(bool enable) {
  for (int id : {kShowTypeCombo, kGainCombo, kPageCombo}) EnableItem(id, enable);
}

namespace {

// Display name of a stage code under the stage type's record set.
std::string StageButtonText(const StageTypeParam& block, std::uint8_t code) {
  // Codes 0 and 20 show "-"; codes above 20 show the name of the code 20 below them (25 as 5).
  if (code == 0 || code == 20) return "-";
  const std::uint8_t base = code > 20 ? static_cast<std::uint8_t>(code - 20) : code;
  // Codes 8 to 10 take their names from the three shared records, whatever the stage type.
  if (base >= 8 && base <= 10) return block.shared[static_cast<std::size_t>(base - 8)].name;
  static constexpr std::uint8_t kCodes[4][7] = {
      {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 7, 0}, {1, 2, 3, 5, 7, 0, 0}, {1, 2, 3, 7, 0, 0, 0}};
  // Each kCodes row lists the code that each record of the set stands for; stage types above 2 use
  // the last row. Example: with type 2, code 5 is record 3. The zero padding never matches,
  // because codes 0 and 20 returned earlier.
  const int type = block.stageType <= 2 ? block.stageType : 3;
  const auto records = block.Set(type);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (kCodes[type][i] == base) return records[i].name;
  // A code that no record of the set stands for shows "-".
  return "-";
}

}  // namespace

// The epoch can differ from the document's current epoch: during thumb tracking it is the epoch
// under the thumb.
void LyrFrameBar::UpdateTimeTexts(std::int32_t epoch) {
  if (Document() == nullptr) return;
  DrawEpochStrip(epoch);
  UpdateStageButtons(epoch);
  SetDlgItemText(kEpochNumber, std::to_string(epoch));
  // Hours appear only for pages longer than 1200 s, which only a free length can be: 7200 shows
  // "2"; shorter pages blank the field.
  SetDlgItemText(kHours, PageSeconds > 1200 ? std::to_string(PageSeconds / 3600) : std::string());
  // The document's label: elapsed time, or clock time when the display option asks for it.
  std::string label;
  // A negative epoch is clamped to 0 before the unsigned cast.
  Document()->GetEpochTimeString(static_cast<unsigned>(std::max(epoch, 0)), label);
  SetDlgItemText(kTimeLabel, label);
}

void LyrFrameBar::SetSliderPos(std::int32_t epoch) {
  CQLM2_AnalyzerDoc* doc = Document();
  if (doc == nullptr) return;
  const int n = NavEpochCount(*doc);
  if (n <= 0) return;
  // Example: 1000 epochs and epoch 250 give position 2500 of 10000. With no epochs the slider is
  // left where it is.
  Item(kSlider).SetPos(static_cast<int>(epoch * (10000.0 / n)));
}

void LyrFrameBar::UpdateStageButtons(std::int32_t epoch) {
  CQLM2_AnalyzerDoc* doc = Document();
  if (doc == nullptr) return;
  const int n = NavEpochCount(*doc);
  for (int k = -5; k <= 5; ++k) {
    const int e = epoch + k;
    // Buttons for epochs before the start or past the end show a single space, unlike the "-" of
    // an unknown code or of ShowNoRecording.
    std::string text = " ";
    if (e >= 0 && e < n) {
      const std::uint8_t code = doc->EpochTables.GetStage(doc->Params.stageType.stageType, e, 0);
      text = StageButtonText(doc->Params.stageType, code);
    }
    SetDlgItemText(kFirstStageButton + 5 + k, text);
  }
}

void LyrFrameBar::DrawEpochStrip(std::int32_t epoch) {
  // Only stores the epoch and asks for a repaint; the overlay painter does the drawing.
  stripEpoch_ = epoch;
  Item(kEpochStrip).Invalidate();
}

void LyrFrameBar::ShowNoRecording() {
  // Does nothing before the bar's window exists.
  if (!IsWindow()) return;
  SetDlgItemText(kTimeLabel, std::string());
  SetDlgItemText(kEpochNumber, std::string());
  SetDlgItemText(kHours, std::string());
  for (int k = 0; k <= 10; ++k) SetDlgItemText(kFirstStageButton + k, "-");
  for (int combo : {kGainCombo, kPageCombo, kShowTypeCombo}) Item(combo).ResetContent();
  Item(kSlider).SetPos(0);
  // -1 makes the strip's painter draw only the background.
  DrawEpochStrip(-1);
}

void LyrFrameBar::SetAutoScrollText(const std::string& text) {
  SetDlgItemText(kAutoScroll, text);
  EnableItem(kAutoScroll, true);
}

std::int32_t LyrFrameBar::GetSelectedPageSeconds() {
  if (Document() == nullptr) return -1;
  const int sel = Item(kPageCombo).GetCurSel();
  if (sel < 0) return -1;
  const std::vector<PageChoice> rows = PageChoicesForEpoch(EpochSeconds);
  if (sel >= static_cast<int>(rows.size())) return -1;
  if (rows[static_cast<std::size_t>(sel)].seconds != -1) return rows[static_cast<std::size_t>(sel)].seconds;
  // "Free" opens the modal free-length dialog; Cancel gives -1, the same as no selection. The rows
  // are rebuilt from the current EpochSeconds, so they match the combo only while EpochSeconds is
  // the value FillPageCombo used.
  LyrRawDlgFreePage dlg(Document(), EpochSeconds, frame_);
  return dlg.DoModal() == ui::IDOK ? dlg.PageSecondsResult : -1;
}

void LyrFrameBar::OnGainChanged() {
  CQLM2_AnalyzerDoc* doc = Document();
  // Ignored while screening runs; the focus is then not given back either.
  if (doc == nullptr || ScreeningRunning == 1) return;
  const int sel = Item(kGainCombo).GetCurSel();
  const auto& table = GainChoices();
  if (sel >= 0 && sel < static_cast<int>(table.size())) {
    // Every entry of the channel table takes the gain, shown or not and past the recording's
    // channel count too.
    for (auto& ch : doc->ChInfo) ch.gain = table[static_cast<std::size_t>(sel)].gain;
    frame_->RefreshAllViews(-1);
  }
  GiveFocusBack();
}

void LyrFrameBar::OnShowTypeChanged() {
  CQLM2_AnalyzerDoc* doc = Document();
  if (doc == nullptr || ScreeningRunning == 1) return;
  const int sel = Item(kShowTypeCombo).GetCurSel();
  // Choosing the set already in force changes nothing.
  if (sel >= 0 && sel < kMaxShowTypes && sel != ShowTypeIndex) {
    for (std::size_t c = 0; c < doc->ChInfo.size(); ++c)
      doc->ChInfo[c].show = ShowTypeSets.flags[static_cast<std::size_t>(sel)][c];
    ShowTypeIndex = static_cast<std::int16_t>(sel);
    frame_->RefreshAllViews(-1);
    // The combo is refilled because the shown channels decide which gain row it selects.
    FillGainCombo();
  }
  GiveFocusBack();
}

void LyrFrameBar::OnPageChanged() {
  CQLM2_AnalyzerDoc* doc = Document();
  if (doc == nullptr || ScreeningRunning == 1) return;
  std::int32_t seconds = GetSelectedPageSeconds();
  // A failed refill asks again: a fixed row then equals PageSeconds and stops,
  // "Free" opens its dialog once more.
  while (seconds != -1 && seconds != PageSeconds) {
    PageSeconds = seconds;
    // The page is recomputed so that it still holds the current epoch: with 10 s epochs, epoch 95
    // and a 300 s page, 950/300 gives page 3.
    doc->CurrentPage = PageSeconds > 0 ? EpochSeconds * doc->CurrentEpoch / PageSeconds : 0;
    // A return of 0 counts as success: the rows, the labels and the raw frames are redrawn and the
    // loop ends.
    if (doc->SetPageData() == 0) {
      frame_->RefreshAllViews(-1);
      UpdateTimeTexts(doc->CurrentEpoch);
      frame_->RedrawRawFrames(-1);
      break;
    }
    seconds = GetSelectedPageSeconds();
  }
  GiveFocusBack();
}

void LyrFrameBar::OnSliderScroll(int code, int position) {
  CQLM2_AnalyzerDoc* doc = Document();
  // Ignored while there is no document, while screening runs, or while ScrollDirection is
  // non-zero.
  if (doc == nullptr || ScreeningRunning == 1 || ScrollDirection != 0) return;
  const int n = NavEpochCount(*doc);
  if (n <= 0) return;
  // Example: 1000 epochs and position 10000 give 1000, which the next line limits to the last
  // epoch, 999.
  int e = static_cast<int>(position * n * 0.0001);
  if (e > n - 1) e = n - 1;
  if (code == ui::TB_THUMBTRACK) {
    UpdateTimeTexts(e);
    return;
  }
  // Released (or paged): the page follows the thumb.
  UpdateTimeTexts(e);
  frame_->JumpToEpoch(e, 1);
  // The sleep blocks the thread handling the notification for SliderPauseMs after each jump; 0
  // skips it.
  if (SliderPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(SliderPauseMs));
}

void LyrFrameBar::GiveFocusBack() {
  if (frame_ != nullptr) {
    // The frame is activated and then focused, so keystrokes reach it rather than the bar's
    // controls.
    frame_->ActivateFrame();
    frame_->SetFocus();
  }
}

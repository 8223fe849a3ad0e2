/*
 * Builds and manages the small lists that show one recognised wave's measures beside the raw page.
 * Lines turns a wave record and the document's wave-form block into label and value pairs, and
 * Fill puts them into the list control. A file-wide table of five slots, one per page row, keeps
 * each open list and its wave index. ShowWFRResultForWave, which the hook from InstallWaveListHook
 * calls, empties a row's slot before opening a new list there. Enter and Esc come back through
 * RequestClose to CloseWFRResultDlg, while CloseAllWFRResultDlgs tears every list down at once.
 */
#include "app/settings/lyr_raw_dlg_wfr_result.h"

#include <array>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "app/document/analysis_clock.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/raw/raw_mouse.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/window_end.h"

namespace {

constexpr std::uint32_t kIdsDuration = 2066;
constexpr std::uint32_t kIdsAbsMeanAmp = 2067;
constexpr std::uint32_t kIdsHalfWaveCount = 2068;
constexpr std::uint32_t kIdsMeanFreq = 2069;
constexpr std::uint32_t kIdsMeanVarianceFreq = 2070;
constexpr std::uint32_t kIdsPeakToPeak = 2071;
constexpr std::uint32_t kIdsError = 2072;
// Page rows that can each hold one list; held is indexed by the row number 0 .. 4.
constexpr int kRows = 5;

struct Held {
  LyrRawDlgWFRResult* dlg = nullptr;
  int index = -1;
};
// A slot with a null dlg holds no list and has index -1, which Held{} restores.
std::array<Held, kRows> held;

std::string Format2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// True only for this one exact bit pattern, compared through memcpy so that no float comparison is
// involved; Lines shows the error text in its place.
bool IsNoValue(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits == 0x7F7FFFFFu;
}

// With later false the window is destroyed and deleted at once; otherwise it is only hidden and
// handed to ui::EndWindow.
void Destroy(LyrRawDlgWFRResult* dlg, bool later) {
  if (dlg == nullptr) return;
  if (!later) {
    // The program's end: nothing runs inside it any more.
    if (dlg->IsWindow()) dlg->DestroyWindow();
    delete dlg;
    return;
  }
  // The list may be closing from its own Enter or Esc: it goes once that has returned.
  if (dlg->IsWindow()) dlg->ShowWindow(ui::SW_HIDE);
  ui::EndWindow(dlg);
}

}  // namespace

LyrRawDlgWFRResult::LyrRawDlgWFRResult(CQLM2_AnalyzerDoc* doc, const RecognizedWaveRecord& wave)
    : ui::Dialog(kTemplateId, nullptr), doc_(doc), wave_(wave) {}

std::vector<LyrRawDlgWFRResult::Line> LyrRawDlgWFRResult::Lines(const CQLM2_AnalyzerDoc& doc,
                                                               const RecognizedWaveRecord& wave) {
  std::vector<Line> lines;
  const int type = wave.type;
  // Any type outside 1 .. 10 gives an empty list, so Fill shows no rows.
  if (type < 1 || type > 10) return lines;
  const WaveFormRecognitionParam& p = doc.Params.waveForm;
  using W = WaveFormRecognitionParam;
  // Wave types 1 .. 7 index this table from 0, e.g. type 3 gives kBands[2], the Alpha record.
  static constexpr W::Band kBands[] = {W::kDelta, W::kTheta, W::kAlpha, W::kSpindle, W::kBand1, W::kBand2, W::kBand3};
  std::string name;
  std::int32_t channel = -1;
  // Types 8, 9 and 10 are the K-complex, the right EOG and the left EOG records.
  if (type <= 7) {
    const BandWaveRecord& b = p.bands[static_cast<std::size_t>(kBands[type - 1])];
    name = b.name;
    channel = b.channel;
  } else if (type == 8) {
    name = p.kComplex.name;
    channel = p.kComplex.channel;
  } else {
    const EogRecord& e = type == 9 ? p.eogRight : p.eogLeft;
    name = e.name;
    channel = e.channel;
  }
  // A wave whose type lost its channel since the page was drawn has no unit and no time.
  const bool hasChannel = channel >= 0 && channel < doc.RecordInfo.channelCount &&
                          channel < static_cast<std::int32_t>(doc.ChInfo.size());
  std::string time;
  std::string unit;
  if (hasChannel) {
    // The wave's start is on the analysed clock (the page's); the label names its moment.
    const std::int64_t rate = doc.ChInfo[static_cast<std::size_t>(channel)].rate;
    // GetSampleTimeString is called through a const_cast, and the wave's start sample is moved to
    // the recording clock before it is named.
    const_cast<CQLM2_AnalyzerDoc&>(doc).GetSampleTimeString(
        static_cast<int>(analysisclock::ToRecording(doc, wave.startSample, rate)), static_cast<unsigned>(channel), time);
    unit = "(" + doc.ChInfo[static_cast<std::size_t>(channel)].unit + ")";
  }
  // The name and time lines have no value; the time stays empty when the type has no valid
  // channel.
  lines.push_back({name, ""});
  lines.push_back({time, ""});
  lines.push_back({res::LoadString(kIdsDuration), Format2(wave.durationMs)});
  // Bands get seven lines in all, every other type four, whose amplitude line reads the same
  // meanAmplitude field under the peak-to-peak label.
  if (type <= 7) {
    lines.push_back({res::LoadString(kIdsAbsMeanAmp) + unit, Format2(wave.meanAmplitude)});
    lines.push_back({res::LoadString(kIdsHalfWaveCount), std::to_string(static_cast<long>(wave.halfWaves))});
    lines.push_back({res::LoadString(kIdsMeanFreq), Format2(wave.meanFrequencyHz)});
    lines.push_back({res::LoadString(kIdsMeanVarianceFreq),
                     IsNoValue(wave.frequencyVariance) ? res::LoadString(kIdsError) : Format2(wave.frequencyVariance)});
  } else {
    lines.push_back({res::LoadString(kIdsPeakToPeak) + unit, Format2(wave.meanAmplitude)});
  }
  return lines;
}

bool LyrRawDlgWFRResult::OnInitDialog() {
  Fill();
  return true;
}

void LyrRawDlgWFRResult::Fill() {
  ui::Control list = Item(kList);
  list.SetFullRowSelect(true);
  list.SetGridLines(true);
  // Columns are added only on the first fill, so a refill does not add them again.
  if (list.GetColumnCount() == 0) {
    list.InsertColumn(0, "", 190);  // wider than the 160 of old: a date and time fit
    list.InsertColumn(1, "", 80);
  }
  list.DeleteAllItems();
  // Without a document the list keeps its columns but has no rows.
  if (doc_ == nullptr) return;
  for (const Line& line : Lines(*doc_, wave_)) {
    const int row = list.InsertItem(-1, line.label);
    list.SetItemText(row, 1, line.value);
  }
}

// The list does not keep its row, so the table is searched for this pointer.
void LyrRawDlgWFRResult::RequestClose() {
  // The row that holds this list closes it, whichever row it was opened on.
  for (int row = 0; row < kRows; ++row)
    if (held[static_cast<std::size_t>(row)].dlg == this) {
      // This may end the list itself, so nothing touches it afterwards.
      CloseWFRResultDlg(row);
      return;
    }
}

LyrRawDlgWFRResult* WFRResultDlg(int row) {
  return row >= 0 && row < kRows ? held[static_cast<std::size_t>(row)].dlg : nullptr;
}

int WFRResultIndex(int row) { return row >= 0 && row < kRows ? held[static_cast<std::size_t>(row)].index : -1; }

int CloseWFRResultDlg(int row) {
  if (row < 0 || row >= kRows) return 0;
  Held& h = held[static_cast<std::size_t>(row)];
  if (h.dlg == nullptr) return 0;
  Destroy(h.dlg, true);
  h = Held{};
  return 1;
}

void CloseAllWFRResultDlgs() {
  for (Held& h : held) {
    // Destroy ignores a null dlg, so empty slots are simply reset.
    Destroy(h.dlg, false);
    h = Held{};
  }
}

bool ShowWFRResultForWave(CQLM2_AnalyzerDoc* doc, int row, const RecognizedWaveRecord* wave, int waveIndex,
                          const draw::Rect& frameOnScreen) {
  if (row < 0 || row >= kRows) return false;
  // The row's old list is closed first in every case, so a call with no wave only closes; the
  // result then tells whether one was open.
  const bool closed = CloseWFRResultDlg(row) != 0;
  if (wave == nullptr || doc == nullptr) return closed;
  auto* dlg = new LyrRawDlgWFRResult(doc, *wave);
  // On failed creation the slot stays empty, because the close above already reset it.
  if (!dlg->CreateModeless(nullptr)) {
    delete dlg;
    return closed;
  }
  const ui::Rect r = dlg->GetWindowRect();
  // The position comes from the wave's frame, the list's width and the screen width.
  const draw::Point at = rawmouse::WaveListWindowPos(frameOnScreen, r.Width(), draw::GetScreenMetrics().widthPx);
  dlg->MoveWindow(ui::Rect{at.x, at.y, at.x + r.Width(), at.y + r.Height()});
  // Owned by the main window, it stays above the page but goes under the dialogs opened later.
  held[static_cast<std::size_t>(row)] = Held{dlg, waveIndex};
  return true;
}

void InstallWaveListHook() {
  // Without a frame the document is null, so the call only closes the row's list.
  RawPreview.openWaveList = [](int row, const RecognizedWaveRecord* wave, int index, const draw::Rect& frame) {
    CMainFrame* f = CQLM2_AnalyzerDoc::MainFrame();
    return ShowWFRResultForWave(f != nullptr ? f->GetDocument() : nullptr, row, wave, index, frame);
  };
}

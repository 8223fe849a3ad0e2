/*
 * Draws the spectrum panes from spectra the document already holds. A subclass supplies the rows
 * (a channel plus its values), the FFT point count and the shown upper frequency; the base lays
 * out one row per entry, picks each row's scale, draws bars and optional band-sum charts, and
 * records per-column bin numbers and values for the mouse read-out. Render refills rows_, client_
 * and axis_ on every paint, and OnMouseMove and the read-out rely on those from the last paint, so
 * a read-out before the first paint finds nothing. The read-out texts are built from the column
 * arrays that InitReadXY sizes and are painted by Render over the fresh bars. The epoch pane also
 * routes its menu commands to the spectrum dialogs.
 */
#include "app/workspace/lyr_workspace_fft_views.h"

#include <algorithm>
#include <climits>
#include <new>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_dlg_text_out_fft.h"
#include "app/workspace/spectrum_rows.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

// Clamped to 0..32, the same bound RateOf puts on ChInfo indices.
int ChannelCount(const CQLM2_AnalyzerDoc& doc) { return std::clamp(doc.RecordInfo.channelCount, 0, 32); }

// An out-of-range channel gives rate 0, which makes every bin width derived from it 0.
double RateOf(const CQLM2_AnalyzerDoc& doc, int channel) {
  return channel >= 0 && channel < 32 ? doc.ChInfo[static_cast<std::size_t>(channel)].rate : 0.0;
}

}  // namespace

CQLM2_AnalyzerDoc* LyrWorkspaceSpectrumPane::Doc() const {
  // The explicitly set document wins; otherwise the view's document is cast and is null when it is
  // not an analyzer document.
  return m_pDoc != nullptr ? m_pDoc : dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument());
}

// Counts rows without values too, and rebuilds the row list on each call.
int LyrWorkspaceSpectrumPane::GetShownChannelCount() const { return static_cast<int>(Rows().size()); }

void LyrWorkspaceSpectrumPane::InitReadXY(int width) {
  // Everything is reset first, so a narrow width or a failed allocation leaves ReadWidth 0, which
  // ReadReadout treats as nothing to read; the old read-out column is dropped because the columns
  // change.
  readoutOffset_ = -1;
  BinPerColumn.clear();
  ValuePerColumn.clear();
  ReadWidth = 0;
  ReadCount = 0;
  if (width <= 1) return;
  // At least one row's worth is kept. Example: width 300 with 3 rows gives 300 bin slots, 900
  // value slots and ReadCount 900.
  const int rows = std::max(GetShownChannelCount(), 1);
  try {
    BinPerColumn.assign(static_cast<std::size_t>(width), 0);
    ValuePerColumn.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), 0.0f);
    ReadWidth = width;
    ReadCount = width * rows;
  } catch (const std::bad_alloc&) {
    // On failure both arrays stay empty and the counts stay 0.
    BinPerColumn.clear();
    ValuePerColumn.clear();
    ui::MessageBox(AllocFailure());
  }
}

void LyrWorkspaceSpectrumPane::OnDraw(draw::Dc& dc) {
  const ui::Rect r = GetClientRect();
  Render(dc, draw::Rect{0, 0, r.Width(), r.Height()});
}

void LyrWorkspaceSpectrumPane::Render(draw::Dc& dc, const draw::Rect& client) {
  client_ = client;
  // Cleared first, so a paint with no document or no data leaves the mouse read-out inactive.
  rows_.clear();
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr || DocumentLoaded == 0) return;
  std::vector<Row> rows = Rows();
  // When no row has values nothing is drawn and rows_ stays empty.
  if (std::none_of(rows.begin(), rows.end(), [](const Row& row) { return !row.values.empty(); })) return;
  rows_ = std::move(rows);
  const FFTPageParam& fp = doc->Params.fftPage;
  const FFTPageChannelValues& scale = doc->Params.fftPageChannelValues;
  const bool bandBars = fp.showContent != 0;
  const bool percentage = fp.contentMode != 0;
  const int n = static_cast<int>(rows_.size());
  const int points = Points();
  const double range = RangeHz();
  axis_ = spectrum::AxisStrip(dc);
  auto layout = [&](int r) { return spectrum::RowLayout(client, axis_, n, r, bandBars); };

  // Grids are drawn for every row, including rows without a spectrum.
  for (int r = 0; r < n; ++r) spectrum::DrawGrid(dc, layout(r).spectrum, range, RateOf(*doc, rows_[static_cast<std::size_t>(r)].channel));

  // Scales: spectrum maximum and the two gains of each row.
  const spectrum::RowRects first = layout(0);
  // The first row's spectrum height sets every row's gains.
  const double h0 = first.spectrum.bottom - first.spectrum.top;
  std::vector<spectrum::Maxima> own(rows_.size());
  // Starts at about the lowest float, so the first row with values replaces it.
  spectrum::Maxima common{-3.4028235e38, -3.4028234663852886e38};
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (rows_[r].values.empty()) continue;
    const double rate = RateOf(*doc, rows_[r].channel);
    // The bin width is rate / points. Example: 500 Hz and 1000 points give 0.5 Hz per bin; zero
    // points give 0.
    own[r] = spectrum::RowMaxima(fp, rows_[r].values, points, points > 0 ? rate / points : 0.0,
                                 spectrum::ShownBins(range, rate, points));
    common.spectrum = std::max(common.spectrum, own[r].spectrum);
    common.content = std::max(common.content, own[r].content);
  }
  std::vector<double> maxima(rows_.size(), 0.0), gains(rows_.size(), 0.0), contentGains(rows_.size(), 0.0);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const int c = std::clamp(rows_[r].channel, 0, 31);
    spectrum::Maxima m = own[r];
    // Word 2 takes the channel's two stored values as the spectrum and content maxima; word 0 uses
    // the largest over all rows when the pane scales in common; anything else keeps the row's own
    // maxima.
    if (scale.word == 2) m = {scale.lower[static_cast<std::size_t>(c)], scale.upper[static_cast<std::size_t>(c)]};
    else if (scale.word == 0 && CommonScale()) m = common;
    maxima[r] = m.spectrum;
    gains[r] = spectrum::GainFor(h0, m.spectrum);
    // In percentage mode the gain is fixed. Example: h0 = 200 gives 1.8, so a sum of 100 maps to
    // 180.
    contentGains[r] = percentage ? 0.009 * h0 : spectrum::GainFor(h0, m.content);
  }

  const int width0 = first.spectrum.right - first.spectrum.left + 1;
  // The arrays are rebuilt when the spectrum width changes; that also clears readoutOffset_, so
  // the read-out is not drawn after a resize.
  if (BinPerColumn.empty() || ReadWidth == 0 || ReadWidth != width0) InitReadXY(width0);

  try {
    int next = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      const Row& row = rows_[r];
      if (row.values.empty()) continue;
      const spectrum::RowRects rr = layout(next);
      const double rate = RateOf(*doc, row.channel);
      // Only the first drawn row fills the bin numbers. Each drawn row gets its own ReadWidth
      // slice indexed by `next`, the count of drawn rows, so rows without values take no slice.
      // Example: rows [A empty, B, C] put B in slice 0 and C in slice 1, the same order
      // ReadReadout uses.
      std::span<int> bins = next == 0 ? std::span<int>(BinPerColumn) : std::span<int>();
      std::span<float> values;
      const std::size_t from = static_cast<std::size_t>(ReadWidth) * static_cast<std::size_t>(next);
      // A slice that would run past the array is left empty.
      if (from + static_cast<std::size_t>(ReadWidth) <= ValuePerColumn.size())
        values = std::span<float>(ValuePerColumn).subspan(from, static_cast<std::size_t>(ReadWidth));
      spectrum::DrawBars(dc, rr.spectrum, fp, {row.values, points, rate, range, gains[r]}, bins, values);
      if (bandBars) {
        const auto sums = spectrum::BandSums(fp, row.values, points, points > 0 ? rate / points : 0.0, INT_MAX, percentage);
        spectrum::DrawBandBars(dc, rr.band, fp, sums, contentGains[r], doc->ChInfo[static_cast<std::size_t>(row.channel)].unit);
      }
      ++next;
    }
  } catch (const std::exception&) {
    // After a drawing failure the frames, names, labels and axis below are still drawn.
    ui::MessageBox(DrawFailure());
  }

  // Frames and labels cover every row, with or without a spectrum.
  for (int r = 0; r < n; ++r) {
    const spectrum::RowRects rr = layout(r);
    const LyrChInfo& ch = doc->ChInfo[static_cast<std::size_t>(std::clamp(rows_[static_cast<std::size_t>(r)].channel, 0, 31))];
    spectrum::DrawFrame(dc, rr, bandBars);
    spectrum::DrawChannelName(dc, rr, ch.name, ch.colour);
    spectrum::DrawScaleLabel(dc, rr, maxima[static_cast<std::size_t>(r)], ch.unit, fp.unit == 0, ch.colour);
  }
  // The axis under the last row is scaled with the first row's rate.
  const double rate0 = RateOf(*doc, rows_[0].channel);
  spectrum::DrawFrequencyAxis(dc, layout(n - 1).spectrum,
                              spectrum::AxisEndHz(range, points > 0 ? rate0 / points : 0.0, points));
  // The read-out over the fresh bars, with their values.
  if (readoutOffset_ >= 0 && readoutOffset_ < ReadWidth && ReadReadout(readoutOffset_)) DrawReadout(dc);
}

void LyrWorkspaceSpectrumPane::OnSize(std::uint32_t sizeType, int cx, int cy) {
  // The base handles the size first; the read-out arrays are then sized for the new spectrum
  // width.
  LyrWorkspaceEmptyPane::OnSize(sizeType, cx, cy);
  const CQLM2_AnalyzerDoc* doc = Doc();
  const int n = GetShownChannelCount();
  if (doc == nullptr || n == 0) return;
  // A one-pixel image supplies a DC for measuring the axis strip.
  draw::Image scratch(1, 1, 32);
  draw::Dc dc(scratch);
  const spectrum::RowRects rr =
      spectrum::RowLayout(draw::Rect{0, 0, cx, cy}, spectrum::AxisStrip(dc), n, 0, doc->Params.fftPage.showContent != 0);
  InitReadXY(rr.spectrum.right - rr.spectrum.left + 1);
}

// Hit-tests each row's spectrum area from the last paint's layout; edges are half-open and the
// first match wins.
void LyrWorkspaceSpectrumPane::OnMouseMove(std::uint32_t flags, ui::Point point) {
  const int n = static_cast<int>(rows_.size());
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (n > 0 && doc != nullptr) {
    const bool bandBars = doc->Params.fftPage.showContent != 0;
    for (int r = 0; r < n; ++r) {
      const draw::Rect s = spectrum::RowLayout(client_, axis_, n, r, bandBars).spectrum;
      if (point.x >= s.left && point.x < s.right && point.y >= s.top && point.y < s.bottom) {
        ShowReadout(point.x - s.left, point.y);
        CursorX = point.x;
        CursorY = point.y;
        break;
      }
    }
  }
  // The base always receives the move.
  LyrWorkspaceEmptyPane::OnMouseMove(flags, point);
}

void LyrWorkspaceSpectrumPane::ShowReadout(int offset, int y) {
  (void)y;
  // The offset is kept only when texts could be built for it; y is not used.
  if (!ReadReadout(offset)) return;
  readoutOffset_ = offset;
  // The pane paints the read-out over its bars; a picture drawn beside the paint would be
  // covered by the next one.
  if (IsWindow()) {
    // Repaints at once so the new read-out shows while the mouse moves.
    Invalidate();
    UpdateWindow();
  }
}

bool LyrWorkspaceSpectrumPane::ReadReadout(int offset) {
  // Returns false on an out-of-range column or before any paint that laid out rows.
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr || offset < 0 || offset >= ReadWidth || rows_.empty()) return false;
  const FFTPageParam& fp = doc->Params.fftPage;
  const int n = static_cast<int>(rows_.size());
  const int points = Points();
  const double df = points > 0 ? RateOf(*doc, rows_[0].channel) / points : 0.0;
  // The first text is the frequency of the column's bin. Example: bin 20 at 0.5 Hz per bin gives
  // 10 Hz.
  ReadoutTexts.assign(1, spectrum::FrequencyText(BinPerColumn[static_cast<std::size_t>(offset)] * df));
  readoutRows_.clear();
  for (int r = 0; r < n; ++r)
    if (!rows_[static_cast<std::size_t>(r)].values.empty()) readoutRows_.push_back(r);
  for (std::size_t k = 0; k < readoutRows_.size(); ++k) {
    // Value k sits in the k-th drawn row's slice; an index outside the arrays gives an empty text,
    // which DrawReadout skips.
    const std::size_t at = static_cast<std::size_t>(ReadWidth) * k + static_cast<std::size_t>(offset);
    const LyrChInfo& ch = doc->ChInfo[static_cast<std::size_t>(rows_[static_cast<std::size_t>(readoutRows_[k])].channel)];
    ReadoutTexts.push_back(at < static_cast<std::size_t>(ReadCount) && at < ValuePerColumn.size()
                               ? spectrum::ValueText(ValuePerColumn[at], ch.unit, fp.unit == 0)
                               : std::string());
  }
  return true;
}

void LyrWorkspaceSpectrumPane::DrawReadout(draw::Dc& dc) {
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr || rows_.empty() || ReadoutTexts.empty()) return;
  const bool bandBars = doc->Params.fftPage.showContent != 0;
  const int n = static_cast<int>(rows_.size());
  const int offset = readoutOffset_;
  // The DC state is saved so the font, colours and mode set here do not outlast the read-out.
  const int saved = dc.SaveDC();
  dc.SelectFont(draw::Font(spectrum::LookFont(1)));
  dc.SetBkMode(draw::OPAQUE);
  dc.SetBkColor(spectrum::LookColour(5));
  const draw::Rect last = spectrum::RowLayout(client_, axis_, n, n - 1, bandBars).spectrum;
  const std::string& freq = ReadoutTexts[0];
  dc.SetTextColor(draw::Rgb(0, 0, 0));
  // The frequency is centred under the last row's spectrum area, 5 pixels below it.
  dc.TextOut(last.left + (last.right - dc.GetTextExtent(freq).cx - last.left) / 2, last.bottom + 5, freq);
  for (std::size_t k = 0; k < readoutRows_.size() && k + 1 < ReadoutTexts.size(); ++k) {
    // Rows are placed by k, the same drawn-row position Render used for the bars.
    const spectrum::RowRects rr = spectrum::RowLayout(client_, axis_, n, static_cast<int>(k), bandBars);
    // The cursor line: the bars' colours reversed along the column.
    const int old = dc.SetROP2(draw::R2_NOT);
    dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, draw::Rgb(0, 0, 0)});
    dc.MoveTo(rr.spectrum.left + offset, rr.spectrum.top + 1);
    dc.LineTo(rr.spectrum.left + offset, rr.spectrum.bottom - 1);
    dc.SetROP2(old);
    const std::string& text = ReadoutTexts[k + 1];
    if (text.empty()) continue;
    const LyrChInfo& ch = doc->ChInfo[static_cast<std::size_t>(rows_[static_cast<std::size_t>(readoutRows_[k])].channel)];
    dc.SetTextColor(ch.colour);
    const draw::Size size = dc.GetTextExtent(text);
    // The value is right-aligned 5 pixels inside the label strip, 5 pixels above its bottom.
    dc.TextOut(spectrum::kLabelWidth - size.cx - 5, rr.label.bottom - size.cy - 5, text);
  }
  dc.RestoreDC(saved);
}

// ---- Pane 2 ------------------------------------------------------------------------------------

std::vector<LyrWorkspaceSpectrumPane::Row> LyrWorkspaceFFTSimpleView::Rows() const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return {};
  const SimpleSpectrumSet& s = doc->SimpleSpectrum;
  // At most one row; an out-of-range channel or no values gives no rows, and Render then draws
  // nothing.
  if (s.channel < 0 || s.channel >= ChannelCount(*doc) || s.valueCount <= 0 || s.values.empty()) return {};
  // The span never runs past the stored values.
  const std::size_t count = std::min(static_cast<std::size_t>(s.valueCount), s.values.size());
  return {Row{s.channel, std::span<const float>(s.values.data(), count)}};
}

int LyrWorkspaceFFTSimpleView::Points() const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? static_cast<int>(doc->Params.fftPage.simpleFftPoints) : 0;
}

double LyrWorkspaceFFTSimpleView::RangeHz() const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? doc->Params.fftPage.simpleUpperHz : 0.0;
}

// ---- Pane 3 ------------------------------------------------------------------------------------

std::vector<LyrWorkspaceSpectrumPane::Row> LyrWorkspaceFFTEpochView::Rows() const {
  // One row per selected channel in channel order; a channel with no spectrum entry or no bins
  // keeps an empty row that is still framed and labelled.
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return {};
  std::vector<Row> rows;
  const auto& spectra = doc->EpochSpectra.channels;
  for (int c = 0; c < ChannelCount(*doc); ++c) {
    if (doc->Params.fftPageSelection.flags[static_cast<std::size_t>(c)] == 0) continue;
    Row row{c, {}};
    if (static_cast<std::size_t>(c) < spectra.size()) {
      const EpochSpectrum& s = spectra[static_cast<std::size_t>(c)];
      const std::size_t count = std::min(static_cast<std::size_t>(std::max(s.binCount, 0)), s.values.size());
      if (count > 0) row.values = std::span<const float>(s.values.data(), count);
    }
    rows.push_back(row);
  }
  return rows;
}

int LyrWorkspaceFFTEpochView::Points() const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? static_cast<int>(doc->Params.fftPage.epochFftPoints) : 0;
}

double LyrWorkspaceFFTEpochView::RangeHz() const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? doc->Params.fftPage.epochUpperHz : 0.0;
}

int LyrWorkspaceFFTEpochView::RunDialog(std::uint32_t command) {
  // Every command is recorded, even when there is no document and the result is IDCANCEL.
  DialogsRun.push_back(command);
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return ui::IDCANCEL;
  ui::Window* owner = GetTopLevel();
  switch (command) {
    case 32828: return RunFftChannelSelection(doc, 0, owner);
    case 32824: return RunFftChannelSelection(doc, 1, owner);
    case 32826: {
      LyrWorkspaceDlgFFTParameter dlg(doc, owner);
      return dlg.DoModal();
    }
    case 32825: {
      LyrWorkspaceDlgFFTScale dlg(doc, owner);
      return dlg.DoModal();
    }
    case 32846: {
      LyrWorkspaceDlgTextOutAverage dlg(doc, owner);
      // Stage mode is 0 when WorkspaceSetting is non-zero, otherwise 1.
      dlg.StageMode = WorkspaceSetting != 0 ? 0 : 1;
      dlg.OutputPath = dlg.MakeDefaultFileName();
      dlg.StartEpoch = 0;
      // The span defaults to all divisions. Example: 120 divisions give end epoch 119; with no
      // epoch length the end is 0.
      dlg.EndEpoch = std::max(EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) - 1 : 0, 0);
      return dlg.DoModal();
    }
    case 32832: {
      LyrWorkspaceDlgTextOutContinuous dlg(doc, owner);
      dlg.OutputPath = FftOutputDefaultPath(*doc, "_cFFT");
      dlg.StartEpoch = 0;
      dlg.EndEpoch = std::max(EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) - 1 : 0, 0);
      return dlg.DoModal();
    }
    // Commands with no dialog answer with the stored DialogAnswer.
    default: return DialogAnswer;
  }
}

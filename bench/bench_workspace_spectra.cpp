// The workspace spectra on the 24-hour, 32-channel, 500 Hz recording with 4-s epochs and
// 40-s pages: one epoch move with four channels' spectra and the epoch pane redrawn at
// 1200 x 800 (goal: 5 ms), and the average spectrum output over the whole day, both tables,
// with the epochs stepped as its timer steps them (goal: 2 s).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/workspace/fft_text_output.h"
#include "app/workspace/lyr_workspace_fft_views.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "recording_24h.h"
#include "offscreen_main.h"

namespace {

using bench24h::kChannels;
using bench24h::kRate;
using bench24h::kSamples;

// Attach points a document at the shared 24-hour recording with 4-s epochs and 40-s pages. It
// fills every channel's rate, length, scale and name, selects the first four channels, and scores
// the epochs. Callers then choose a page and epoch and call SetPageData.
void Attach(CQLM2_AnalyzerDoc& doc) {
  EpochSeconds = 4;
  PageSeconds = 40;
  doc.RecordInfo.path = bench24h::Recording();
  doc.RecordInfo.sourceKind = 0;
  doc.RecordInfo.channelCount = kChannels;
  // The recording's length in seconds is its sample count divided by the rate.
  doc.RecordSeconds = static_cast<std::int32_t>(kSamples / kRate);
  doc.PageRows = 1;
  // 40 / 4 gives 10 epochs per page.
  SetDefaultFFTPageParam(0, &doc.Params, PageSeconds / EpochSeconds, {});
  doc.Params.fftPage.showContent = 1;
  doc.Params.fftPageSelection.flags = {};
  for (int c = 0; c < kChannels; ++c) {
    LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(c)];
    ch.rate = kRate;
    ch.dataCount = kSamples;
    ch.calibration.fullScale = 32768.0;
    ch.name = "Ch" + std::to_string(c + 1);
    ch.unit = "uV";
  }
  for (int c = 0; c < 4; ++c) doc.Params.fftPageSelection.flags[static_cast<std::size_t>(c)] = 1;
  const int epochs = doc.RecordSeconds / EpochSeconds;
  doc.EpochTables.SetNew(epochs, 0, kChannels, 0, 1);
  // Stage codes cycle from 1 to 5, and every 97th epoch gets 20 added. Epoch 0 is stored as 21 and
  // epoch 97 as 1 + 2 + 20 = 23.
  for (int e = 0; e < epochs; ++e) doc.EpochTables.SetStage(e, static_cast<std::uint8_t>(1 + e % 5 + (e % 97 == 0 ? 20 : 0)));
  DocumentLoaded = 1;
}

// Next epoch as the frame moves: the entering page when the epoch leaves the page, then the
// epoch spectra.
void StepEpoch(CQLM2_AnalyzerDoc& doc) {
  const int perPage = PageSeconds / EpochSeconds;
  ++doc.CurrentEpoch;
  // With 10 epochs per page, stepping from epoch 29 to 30 moves from page 2 to page 3 and loads
  // the entering page. A step from 21 to 22 only recomputes the spectra.
  if (doc.CurrentEpoch / perPage != doc.CurrentPage) {
    doc.CurrentPage = doc.CurrentEpoch / perPage;
    doc.MovePageRawData(1);
  }
  doc.CalcEpochFFTData();
}

void BM_EpochMoveAndRedraw(benchmark::State& state) {
  CQLM2_AnalyzerDoc doc;
  Attach(doc);
  // Page 2 starts at epoch 20 when a page holds 10 epochs, so these two values agree.
  doc.CurrentPage = 2;
  doc.CurrentEpoch = 20;
  doc.SetPageData();
  LyrWorkspaceFFTEpochView pane;
  pane.m_pDoc = &doc;
  draw::Image image(1200, 800, 32);
  draw::Dc dc(image);
  // The loop rewinds to epoch 20, with timing paused, 30 epochs before the end, so StepEpoch never
  // steps past the recording.
  const int last = doc.RecordSeconds / EpochSeconds - 30;
  for (auto _ : state) {
    if (doc.CurrentEpoch >= last) {
      state.PauseTiming();
      doc.CurrentPage = 2;
      doc.CurrentEpoch = 20;
      doc.SetPageData();
      state.ResumeTiming();
    }
    StepEpoch(doc);
    // The image is cleared to white before each render, so each frame starts from the same state.
    dc.FillSolidRect(draw::Rect{0, 0, 1200, 800}, draw::Rgb(255, 255, 255));
    pane.Render(dc, draw::Rect{0, 0, 1200, 800});
    benchmark::DoNotOptimize(image.GetPixel(600, 400));
  }
}
BENCHMARK(BM_EpochMoveAndRedraw)->Unit(benchmark::kMillisecond);

void BM_AverageOutputDay(benchmark::State& state) {
  CQLM2_AnalyzerDoc doc;
  Attach(doc);
  // The average output uses only channel 0, not the four channels that Attach selected.
  doc.Params.fftPageSelection.flags = {};
  doc.Params.fftPageSelection.flags[0] = 1;
  const int epochs = doc.RecordSeconds / EpochSeconds;
  const FFTPageParam& fp = doc.Params.fftPage;
  // A spectrum of N points has N / 2 + 1 bins; 512 points would give 257.
  const int bins = static_cast<int>(fp.epochFftPoints / 2 + 1);
  for (auto _ : state) {
    doc.CurrentPage = 0;
    doc.CurrentEpoch = 0;
    doc.SetPageData();
    const int perDivision = 900;
    // 900 epochs of 4 s make one hour, so the day splits into 24 divisions.
    const int divisions = ffttext::DivisionCount(epochs, perDivision);
    const std::vector<int> codes = ffttext::StageRowCodes(0, 0);
    std::vector<ffttext::DivisionTable> rows(codes.size());
    for (auto& t : rows) t.Reset(divisions, bins);
    ffttext::DivisionTable all;
    all.Reset(divisions, bins);
    for (int e = 0; e < epochs; ++e) {
      // SetPageData has already loaded epoch 0, so only later epochs are stepped in, just as the
      // frame moves.
      if (e > 0) StepEpoch(doc);
      const EpochSpectrum& s = doc.EpochSpectra.channels[0];
      const int division = e / perDivision;
      const int code = doc.EpochTables.GetStage(0, e, 0);
      const int row = ffttext::StageRow(0, code);
      // A code with no stage row (row < 0) is left out of the per-stage tables but is still added
      // to the all-epoch table below.
      if (row >= 0) {
        // A code of 20 or more is counted as rejected in its division, and its spectrum is not
        // added to the stage row.
        if (code >= 20) ++rows[static_cast<std::size_t>(row)].rejected[static_cast<std::size_t>(division)];
        else rows[static_cast<std::size_t>(row)].Add(division, s.values);
      }
      all.Add(division, s.values);
    }
    ffttext::AverageLayout layout;
    layout.fp = &fp;
    layout.bins = ffttext::BinsOf(kRate, static_cast<int>(fp.epochFftPoints), fp.epochUpperHz, bins);
    layout.unit = "uV";
    layout.divisions = divisions;
    std::vector<ffttext::StageTable> tables;
    for (std::size_t r = 0; r < rows.size(); ++r) tables.push_back({"S" + std::to_string(r), &rows[r]});
    const std::string text = ffttext::PerStageText(layout, tables) + ffttext::AllEpochText(layout, all);
    benchmark::DoNotOptimize(text.data());
  }
}
// A single iteration, since each one steps through all 21,600 epochs.
BENCHMARK(BM_AverageOutputDay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }

// The trend graphs: a full draw of 20 graphs over 21,600 epochs (a day of 4-s epochs, 12
// lines of two hours) at 1920 pixels (goal 16 ms), a cursor move without redraw (goal 2 ms),
// and the screening of an 8-hour night with eight graphs shown against none (goal: less than
// 20 % slower).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/trend_item_names.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "sample_night.h"

namespace {

// 20 EMG graphs of columns over a day of 4-s epochs, each 1920 pixels wide.
struct DayOfGraphs {
  benchnight::Recording rec{"bench_trend_graphs", 24.0, 0};
  // rec is declared before program, so it is built first and rec.path exists by the time program
  // opens it.
  benchnight::OpenProgram program{rec.path, 4, 120};
  LyrTrendDummyView* trend = nullptr;

  DayOfGraphs() {
    // When opening fails, trend stays null, and both benchmarks check for that and skip.
    if (!program.error.empty()) return;
    CQLM2_AnalyzerDoc& doc = program.Doc();
    program.Frame().MoveWindow(ui::Rect{0, 0, 1600, 1000});
    trend = program.Frame().TrendView();
    doc.Params.waveForm.emgChannel = 0;
    // Each EMG value is (e * 37) % 100 and lies between 0 and 99: epoch 3 gives 11, epoch 5 gives
    // 85.
    for (int e = 0; e < doc.EpochTables.EpochCount(); ++e)
      if (LyrEpochRec* r = doc.EpochTables.Record(e)) r->emg = static_cast<float>((e * 37) % 100);
    SetTrendItemRange(0, 8, 0, 0, 1, 0, 0, 100.0, 0.0);
    for (int g = 0; g < 20; ++g) {
      const auto i = static_cast<std::size_t>(g);
      // Every one of the 20 slots shows category 8, the same number that bench_trend_values.cpp
      // labels emg.
      TrendItem.category[i] = 8;
      TrendItem.subItem[i] = 0;
      TrendItem.word4[i] = 2;
    }
    DocumentLoaded = 1;
    ResultModifiedState = 1;
    trend->Frame()->ApplyDisplaySetting(12, 120, 20);  // 12 x 1800 = 21,600 epochs
    // Each graph view starts at x = 40 and is 1921 wide; the width counter reports the plot
    // rectangle that the view derives from it.
    for (int g = 0; g < 20; ++g) trend->TrendArea.GraphView(g)->MoveWindow(ui::Rect{40, 0, 40 + 1921, 40});
  }
};

// The day is built on the first call and then shared by both benchmarks, so its 24-hour setup is
// paid only once.
DayOfGraphs& Day() {
  static DayOfGraphs day;
  return day;
}

void BM_DrawTwentyGraphsOfADay(benchmark::State& state) {
  DayOfGraphs& d = Day();
  if (d.trend == nullptr) {
    state.SkipWithError("the program did not open the recording");
    return;
  }
  for (auto _ : state)
    for (int g = 0; g < 20; ++g) d.trend->TrendArea.GraphView(g)->DrawAll();
  state.counters["epochs"] = d.trend->TrendArea.TableSize();
  state.counters["width"] = d.trend->TrendArea.GraphView(0)->PlotRect().Width();
}
BENCHMARK(BM_DrawTwentyGraphsOfADay)->Unit(benchmark::kMillisecond);

void BM_MoveTheCursorOverTwentyGraphs(benchmark::State& state) {
  DayOfGraphs& d = Day();
  if (d.trend == nullptr) {
    state.SkipWithError("the program did not open the recording");
    return;
  }
  // The graphs are drawn once before timing, so the loop measures only cursor moves over graphs
  // that are already drawn.
  for (int g = 0; g < 20; ++g) d.trend->TrendArea.GraphView(g)->DrawAll();
  std::int32_t epoch = 0;
  for (auto _ : state) {
    // Stepping by 997 modulo 21,600 spreads the cursor over the day: 0, 997, 1994, and so on, then
    // 20,937 wraps to 334.
    epoch = (epoch + 997) % 21600;
    d.trend->SetCursorEpoch(-1, epoch);
    d.trend->DrawCursor();
  }
}
BENCHMARK(BM_MoveTheCursorOverTwentyGraphs)->Unit(benchmark::kMillisecond);

// graphs may be at most 8, because kItems has 8 rows. Each call opens a fresh program with 30-s
// epochs on a recording that is shared and written only once.
void ScreenNight(benchmark::State& state, int graphs) {
  static benchnight::Recording rec("bench_trend_graphs_night", 8.0, 0);
  benchnight::OpenProgram program(rec.path, 30, 120);
  if (!program.error.empty()) {
    state.SkipWithError(program.error.c_str());
    return;
  }
  static constexpr int kItems[8][2] = {{1, 0}, {4, 1}, {8, 0}, {11, 0}, {18, 1}, {17, 1}, {20, 2}, {13, 0}};
  // All 20 categories are cleared first, so with graphs = 0 no item is set, and slots past graphs
  // never keep values from an earlier run.
  for (int g = 0; g < 20; ++g) TrendItem.category[static_cast<std::size_t>(g)] = 0;
  for (int g = 0; g < graphs; ++g) {
    TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(kItems[g][0]);
    TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(kItems[g][1]);
  }
  program.Frame().MoveWindow(ui::Rect{0, 0, 1600, 1000});
  // With zero graphs the count passed here is still 1.
  program.Frame().TrendView()->Frame()->ApplyDisplaySetting(1, 480, std::max(graphs, 1));
  for (auto _ : state)
    if (!program.Screen()) state.SkipWithError("the run did not start");
}

void BM_ScreenNightWithEightGraphs(benchmark::State& state) { ScreenNight(state, 8); }
BENCHMARK(BM_ScreenNightWithEightGraphs)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ScreenNightWithoutGraphs(benchmark::State& state) { ScreenNight(state, 0); }
BENCHMARK(BM_ScreenNightWithoutGraphs)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }

// Cutting a generated recording into a new raw data file (8 h of 8 channels at 500 Hz, the
// whole night) and into a comma table (the first hour of the same channels), through the
// program with the recording open. Goals: 1 s for the raw file, 2 s for the table.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_text_output.h"
#include "app/results/raw_output_file.h"
#include "sample_night.h"

namespace {

// Times two outputs of a generated 8-hour, 8-channel, 500 Hz recording opened in the program with
// 30-s epochs and pages: a raw cut of every epoch and a comma table of epochs 0 to 119. The
// recording is written once per process and removed at exit. Each benchmark opens its own program
// and runs three iterations writing to the same path. It then reports the output's size in MB and
// deletes it.
constexpr int kChannels = 8;

std::string Recording8h() {
  // The static lambda runs only on the first call, so both benchmarks share one file; the process
  // id keeps concurrent runs apart.
  static const std::string path = [] {
    const std::string p = sys::TempFolder() + "/bench_raw_output_" + std::to_string(::getpid()) + ".fyd";
    samples::Options o;
    o.hours = 8.0;
    o.channels = kChannels;
    o.rateHz = 500;
    std::string error;
    if (!samples::WriteSampleRecording(o, p, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    // The exit handler rebuilds the same path from getpid, which is unchanged in the exiting
    // process.
    std::atexit([] {
      samples::RemoveSampleRecording(sys::TempFolder() + "/bench_raw_output_" + std::to_string(::getpid()) + ".fyd");
    });
    return p;
  }();
  return path;
}

void BM_RawOutputWholeNight(benchmark::State& state) {
  benchnight::OpenProgram program(Recording8h(), 30, 30);
  if (!program.error.empty()) {
    state.SkipWithError(program.error.c_str());
    return;
  }
  CQLM2_AnalyzerDoc& doc = program.Doc();
  std::array<std::int32_t, 32> flags{};
  for (int c = 0; c < kChannels; ++c) flags[static_cast<std::size_t>(c)] = 1;
  const std::string out = sys::TempFolder() + "/bench_raw_output_cut_" + std::to_string(::getpid()) + ".fyd";
  // The cut runs from epoch 0 to epochs - 1, which is every epoch of the night at the current
  // EpochSeconds.
  const int epochs = doc.GetDivNum(EpochSeconds);
  for (auto _ : state) {
    if (rawout::WriteRawOutput(doc, out, 0, epochs - 1, flags) != 1) state.SkipWithError("the cut failed");
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
  std::filesystem::remove(out);
}
BENCHMARK(BM_RawOutputWholeNight)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextOutputFirstHour(benchmark::State& state) {
  benchnight::OpenProgram program(Recording8h(), 30, 30);
  if (!program.error.empty()) {
    state.SkipWithError(program.error.c_str());
    return;
  }
  CQLM2_AnalyzerDoc& doc = program.Doc();
  std::array<std::uint16_t, 32> flags{};
  for (int c = 0; c < kChannels; ++c) flags[static_cast<std::size_t>(c)] = 1;
  const std::string out = sys::TempFolder() + "/bench_raw_output_table_" + std::to_string(::getpid()) + ".csv";
  // OutputMaxLines and OutputDelimiterIsTab are program-wide settings. Only the line limit is put
  // back after the loop.
  const std::int32_t savedLimit = OutputMaxLines;
  OutputMaxLines = -1000000;  // one file
  OutputDelimiterIsTab = 0;
  for (auto _ : state) {
    // At 30-s epochs, epochs 0 to 119 span 120 × 30 s = 3600 s, the first hour.
    if (WriteRawTextOutput(doc, out, flags, 0, 119, nullptr) != 1) state.SkipWithError("the table failed");
  }
  OutputMaxLines = savedLimit;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
  std::filesystem::remove(out);
}
BENCHMARK(BM_TextOutputFirstHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }

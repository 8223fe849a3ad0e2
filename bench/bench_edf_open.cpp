// Opening a 24-hour, 32-channel, 256 Hz EDF (1-s records, 1.4 GB, written once into the
// temporary folder and reused) through the document's open as File > Open runs it: the file is
// probed, the import plug-in beside the program reads its header and the first page is read.
// One open per run, as the program opens a file on its start: a plug-in once loaded stays in
// the process with the recording it holds, so later opens in the same process would find the
// file already open. Run it several times for a spread.
//
// The plug-in copied beside the program is the one built beside this benchmark, or the file
// QLM_BENCH_DSI_PLUGIN names (to set an older build against it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "offscreen_main.h"
#include "platform/system/registry_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/system_stand_ins.h"

namespace {

constexpr int kChannels = 32;
constexpr int kRate = 256;
constexpr int kRecords = 24 * 3600;

std::string Field(const std::string& text, std::size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

// Two sines and noise per channel over -500..500 uV, records one after the other.
std::string Edf24h() {
  const std::string path = (std::filesystem::temp_directory_path() / "qlm2_bench_24h_32ch_256hz.edf").string();
  const std::uint64_t bytes = 256ull * (kChannels + 1) + 2ull * kRate * kChannels * kRecords;
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) == bytes) return path;
  std::string head = Field("0", 8) + Field("BENCH synthetic patient", 80) + Field("BENCH synthetic 24h recording", 80) +
                     Field("10.12.24", 8) + Field("22.00.00", 8) + Field(std::to_string(256 * (kChannels + 1)), 8) +
                     Field("", 44) + Field(std::to_string(kRecords), 8) + Field("1", 8) +
                     Field(std::to_string(kChannels), 4);
  const char* kinds[] = {"EEG", "EOG", "EMG", "ECG"};
  for (int c = 0; c < kChannels; ++c) head += Field(std::string(kinds[c % 4]) + " " + std::to_string(c + 1), 16);
  const std::pair<std::string, std::size_t> fields[] = {{"AgAgCl electrode", 80}, {"uV", 8},     {"-500", 8},
                                                        {"500", 8},               {"-32768", 8}, {"32767", 8},
                                                        {"HP:0.1Hz LP:100Hz", 80}, {std::to_string(kRate), 8},
                                                        {"", 32}};
  for (const auto& [text, width] : fields)
    for (int c = 0; c < kChannels; ++c) head += Field(text, width);
  const std::string part = path + ".part";
  std::ofstream out(part, std::ios::binary);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0.0, 8.0);
  std::vector<std::int16_t> record(static_cast<std::size_t>(kRate) * kChannels);
  for (int r = 0; r < kRecords && out; ++r) {
    for (int c = 0; c < kChannels; ++c)
      for (int i = 0; i < kRate; ++i) {
        const double t = r + static_cast<double>(i) / kRate;
        const double uv = 40.0 * std::sin(6.283185307179586 * (1.0 + c % 7) * t) +
                          10.0 * std::sin(6.283185307179586 * (9.0 + c % 5) * t) + noise(rng);
        record[static_cast<std::size_t>(c) * kRate + static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(std::clamp(uv * 32767.0 / 500.0, -32768.0, 32767.0)));
      }
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size() * 2));
  }
  out.close();
  if (!out) return {};
  std::filesystem::rename(part, path, ec);
  return ec ? std::string() : path;
}

std::string BuiltPlugin() {
  if (const char* chosen = std::getenv("QLM_BENCH_DSI_PLUGIN")) return chosen;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "RXQD_IMP_DSI.so").string();
}

void BM_OpenEdf24h32ch(benchmark::State& state) {
  const std::string path = Edf24h();
  if (path.empty()) {
    state.SkipWithError("the EDF could not be written");
    return;
  }
  testhooks::TempProgramFolder folder;
  testhooks::PlaceRegistryFile(folder.Path() + "/registry.txt");
  std::error_code ec;
  std::filesystem::copy_file(BuiltPlugin(), folder.Path() + "/RXQD_IMP_DSI.so",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    state.SkipWithError("no import plug-in to copy");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto app = std::make_unique<CQLM2_AnalyzerApp>();
    app->SetArguments({"QLM2_Analyzer"});
    if (!app->InitInstance()) {
      state.SkipWithError("the program did not start");
      return;
    }
    EpochSeconds = 30;
    PageSeconds = 30;
    state.ResumeTiming();
    const bool opened = app->Document()->OnOpenDocument(path);
    state.PauseTiming();
    if (!opened) {
      state.SkipWithError("the recording did not open");
      return;
    }
    app->ExitInstance();
    app.reset();
    state.ResumeTiming();
  }
  testhooks::PlaceRegistryFile("");
}
BENCHMARK(BM_OpenEdf24h32ch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }

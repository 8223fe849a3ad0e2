// Fuzz target: any bytes as a sleep-disturbance template (.sdr). The reader must refuse the
// image and leave the block as it was, or take it over whole into a block the setup window
// can show (counts within their lists) and the settings file takes back; saved, read and saved
// in a run of the other language and back, it is the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/settings/sdr_template_file.h"
#include "platform/system/file_io.h"
#include "tests/fuzz/language_round_trip.h"
#include "tests/fuzz/settings_read_back.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartInLanguageOf(data, size);
  SleepDstrbParam block;
  SetDefaultSleepDstrbParam(0, &block, 0);
  const SleepDstrbParam before = block;
  const SdrFileStatus status = ReadSdrTemplateImage(std::span<const std::uint8_t>(data, size), &block);
  if (status != SdrFileStatus::kOk) {
    if (block.version != before.version || block.lfhfTimeS != before.lfhfTimeS ||
        block.airFlow.channel != before.airFlow.channel)
      std::abort();
    return 0;
  }
  if (block.version != 2 || block.positionsInUse < 1 || block.positionsInUse > 6 || block.lfhfPointsIndex > 6)
    std::abort();
  // What the window does with a loaded block: channels held to the recording.
  SetDefaultSleepDstrbParam(1, &block, 8);
  RequireSettingsReadBackWith([&](AnalysisParamBlocks& b) { b.sleepDstrb = block; });
  // Saved, then read and saved in a run of the other language and back: the same bytes.
  const std::string path = "/tmp/qlm_fuzz_sdr_" + std::to_string(::getpid()) + ".sdr";
  const auto save = [&path](const SleepDstrbParam& b) {
    std::optional<std::string> out;
    if (WriteSdrTemplateFile(path, b) == SdrFileStatus::kOk) out = sys::ReadWholeFile(path);
    return out;
  };
  const std::optional<std::string> first = save(block);
  if (!first) std::abort();
  RequireSameSaveInEitherLanguage(*first, [&save](const std::string& image) {
    SleepDstrbParam b;
    SetDefaultSleepDstrbParam(0, &b, 0);
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.data());
    if (ReadSdrTemplateImage(std::span<const std::uint8_t>(p, image.size()), &b) != SdrFileStatus::kOk)
      return std::optional<std::string>();
    return save(b);
  });
  std::remove(path.c_str());
  return 0;
}

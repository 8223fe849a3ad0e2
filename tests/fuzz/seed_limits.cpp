// Seed corpus of fuzz_limits: a whole default template of each kind (.wtf, .sdr, .ltf) behind
// the byte that chooses its loader.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "app/settings/logic_template_file.h"
#include "app/settings/sdr_template_file.h"
#include "app/settings/wave_form_template.h"
#include "platform/res/resource_store.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  res::SetLanguage(res::Language::English);
  const std::string folder = argv[1];
  // Each seed is one kind byte (0, 1 or 2) that picks the loader, followed by the template's
  // bytes; the byte goes out as a raw char, so kind 0 is a zero byte.
  const auto write = [&folder](const std::string& name, char kind, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << kind << bytes;
  };
  WaveFormRecognitionParam wave;
  SetDefaultWaveFormRecognitionParam(0, &wave, 0);
  write("wtf", 0, WaveFormTemplateBytes(wave));
  SleepDstrbParam sleep;
  SetDefaultSleepDstrbParam(0, &sleep, 0);
  // The sleep-distribution block stores into a fixed image of exactly kSize bytes.
  std::array<std::uint8_t, SleepDstrbParam::kSize> image{};
  sleep.Store(image);
  write("sdr", 1, std::string(image.begin(), image.end()));
  // One condition in stage 1 with an upper limit of 10 gives the logic template a non-empty set.
  LogicConditionSet set{};
  set[0].stage = 1;
  set[0].term1.valueCode = 1;
  set[0].term1.upper = 10.0f;
  write("ltf", 2, BuildLogicTemplate(0, set, 1, LogicOptionParam{}));
  return 0;
}

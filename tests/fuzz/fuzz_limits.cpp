// Fuzz target: any bytes as a template (.wtf, .sdr or .ltf, chosen by the first byte). Whatever
// a loader takes is put into the document's blocks as the windows put it, and the settings file
// is then built and read back: it must never be found damaged.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/document/resume_file.h"
#include "app/settings/logic_template_file.h"
#include "app/settings/sdr_template_file.h"
#include "app/settings/wave_form_template.h"
#include "platform/res/resource_store.h"

namespace {

constexpr int kChannels = 8;

void ReadBackWhole(const AnalysisParamBlocks& blocks) {
  static const std::array<LyrChInfo, 32> channels = [] {
    std::array<LyrChInfo, 32> c;
    for (auto& ch : c) ch.SetDefault();
    return c;
  }();
  const std::vector<std::uint8_t> image = ResumeFile::BuildImage(blocks, channels);
  AnalysisParamBlocks read = blocks;
  std::array<LyrChInfo, 32> readChannels = channels;
  bool damaged = true;
  if (ResumeFile::ReadDocumentFrom(image, read, readChannels, &damaged) != 1 || damaged) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const AnalysisParamBlocks defaults = [] {
    res::SetLanguage(res::Language::English);
    AnalysisParamBlocks b;
    SetDefaultAllBlocks(&b, 1);
    return b;
  }();
  if (size < 1) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  AnalysisParamBlocks blocks = defaults;
  switch (data[0] % 3) {
    case 0:
      if (ParseWaveFormTemplate(bytes, &blocks.waveForm) != WaveTemplateRead::kRead) return 0;
      SetDefaultWaveFormRecognitionParam(1, &blocks.waveForm, kChannels);
      break;
    case 1:
      if (ReadSdrTemplateImage(bytes, &blocks.sleepDstrb) != SdrFileStatus::kOk) return 0;
      SetDefaultSleepDstrbParam(1, &blocks.sleepDstrb, kChannels);
      break;
    default: {
      const std::uint16_t type = bytes.size() >= 2 ? static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)) : 0;
      LogicTemplate t;
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (ParseLogicTemplate(text, type, kChannels, t) != LogicTemplateStatus::ok) return 0;
      auto& set = blocks.logic.sets[type % blocks.logic.sets.size()];
      for (std::size_t i = 0; i < set.size() && i < t.set.size(); ++i) set[i] = t.set[i];
      blocks.logicOption = t.option;
      break;
    }
  }
  ReadBackWhole(blocks);
  return 0;
}

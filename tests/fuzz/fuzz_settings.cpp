// Fuzz target: any bytes, of any length, as the settings file. Both readers must take a file
// of a known layout or refuse it, and never read past its end; the whole-file check decides
// before either runs. A file both took is saved the same after a read and save in a run of the
// other language and back.
#include <array>
#include <cstdint>
#include <span>

#include "app/document/analysis_param_blocks.h"
#include "app/document/ch_info.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "tests/fuzz/language_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  ResumeFile::IsWhole(file);
  SetDefaultSettings();
  InitScreenItemFonts();
  StartInLanguageOf(data, size);
  const bool global = ResumeFile::ReadGlobalFrom(file) == 1;
  AnalysisParamBlocks blocks;
  SetDefaultAllBlocks(&blocks, 1);
  std::array<LyrChInfo, 32> channels;
  if (ResumeFile::ReadDocumentFrom(file, blocks, channels) != 1 || !global) return 0;
  // A file both readers took: saved, read and saved in a run of the other language and back, it
  // is the same bytes.
  const std::vector<std::uint8_t> saved = ResumeFile::BuildImage(blocks, channels);
  RequireSameSaveInEitherLanguage(std::string(saved.begin(), saved.end()), [](const std::string& image) {
    const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    std::optional<std::string> out;
    AnalysisParamBlocks again;
    SetDefaultAllBlocks(&again, 1);
    std::array<LyrChInfo, 32> ch;
    if (ResumeFile::ReadGlobalFrom(b) != 1 || ResumeFile::ReadDocumentFrom(b, again, ch) != 1) return out;
    const std::vector<std::uint8_t> v = ResumeFile::BuildImage(again, ch);
    out = std::string(v.begin(), v.end());
    return out;
  });
  return 0;
}

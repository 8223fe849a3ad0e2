// Writes the seed corpus of fuzz_settings_open: whole settings files as the program writes
// them (the defaults, and one with other page, smoothing and filter settings), into the folder
// named on the command line.
#include <array>
#include <cstdio>
#include <string>

#include "app/document/analysis_param_blocks.h"
#include "app/document/ch_info.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"

namespace {

bool Save(const std::string& path, const std::vector<std::uint8_t>& image) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  SetDefaultSettings();
  InitScreenItemFonts();
  AnalysisParamBlocks blocks;
  SetDefaultAllBlocks(&blocks, PageSeconds / EpochSeconds);
  std::array<LyrChInfo, 32> channels;
  bool ok = Save(std::string(argv[1]) + "/defaults", ResumeFile::BuildImage(blocks, channels));
  EpochSeconds = 10;
  PageSeconds = 60;
  channels[0].smoothingCount = 5;
  channels[1].filterMode = 2;
  channels[1].cut1Hz = 0.5;
  channels[1].cut2Hz = 35.0;
  channels[1].notch = 1;
  ok = ok && Save(std::string(argv[1]) + "/edited", ResumeFile::BuildImage(blocks, channels));
  return ok ? 0 : 1;
}

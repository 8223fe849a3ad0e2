#pragma once
// What every fuzz target that puts a file's settings into the program checks after each input:
// the settings file written from them is read back without "damaged".
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#include "app/document/analysis_param_blocks.h"
#include "app/document/ch_info.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"

// The program-wide settings as a first start makes them; once, before the first input.
inline void StartWithDefaultSettings() {
  static const bool done = [] {
    SetDefaultSettings();
    InitScreenItemFonts();
    return true;
  }();
  (void)done;
}

// Aborts (a finding) when the settings file built from the program-wide settings, `blocks` and
// `channels` would be called damaged by its reader.
inline void RequireSettingsReadBack(const AnalysisParamBlocks& blocks, std::span<const LyrChInfo> channels) {
  StartWithDefaultSettings();
  const std::vector<std::uint8_t> image = ResumeFile::BuildImage(blocks, channels);
  bool damaged = false;
  if (ResumeFile::ReadGlobalFrom(image, &damaged) != 1 || damaged) std::abort();
  AnalysisParamBlocks back;
  SetDefaultAllBlocks(&back, 1);
  std::array<LyrChInfo, ResumeFile::kChannelCount> backChannels;
  if (ResumeFile::ReadDocumentFrom(image, back, backChannels, &damaged) != 1 || damaged) std::abort();
}

// The same with every block at its defaults but those the caller sets.
template <class Set>
inline void RequireSettingsReadBackWith(Set set) {
  static const AnalysisParamBlocks defaults = [] {
    AnalysisParamBlocks b;
    SetDefaultAllBlocks(&b, 1);
    return b;
  }();
  AnalysisParamBlocks blocks = defaults;
  set(blocks);
  const std::array<LyrChInfo, ResumeFile::kChannelCount> channels{};
  RequireSettingsReadBack(blocks, channels);
}

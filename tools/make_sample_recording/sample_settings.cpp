// Settings of the program for the generated recordings.
#include "sample_settings.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/analysis_param_blocks.h"
#include "app/document/ch_info.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "app/document/settings_startup.h"

namespace samples {
namespace {

// Channels of the human montage (sample_plan.cpp).
enum HumanChannel {
  kC3A2 = 0, kEogLeft = 2, kEogRight = 3, kChinEmg = 4, kEcg = 5, kAirflow = 6, kThorax = 7,
  kAbdomen = 8, kSpO2 = 9, kPosition = 10, kLegEmg = 11
};
// Display type words: [1] the baseline's place in the band (1 bottom), [2] value labels.
constexpr int kBaselineWord = 1;
constexpr int kValueLabelWord = 2;
constexpr std::uint16_t kBaselineBottom = 1;
// Indexes among a respiration channel's values: the apnea and hypopnea levels, the 100 %
// amplitude and the minimum durations of an apnea and a hypopnea.
constexpr int kApneaLevelValue = 0;
constexpr int kHypopneaLevelValue = 1;
constexpr int kFullScaleValue = 2;
constexpr int kApneaMinValue = 4;
constexpr int kHypopneaMinValue = 5;

}  // namespace

void SetSampleDisturbanceLevels(SleepDstrbParam& s) {
  // Breathing: 100 % is each channel's calm breath, peak to peak (airflow 400 uV, thorax
  // 600 uV, abdomen 500 uV). The usual clinical levels: an apnea is a fall of the amplitude
  // below 10 % of it for at least 10 s, a hypopnea below 70 % for at least 10 s.
  s.airFlow.values[kFullScaleValue] = 400.0;
  s.chest.values[kFullScaleValue] = 600.0;
  s.abdomen.values[kFullScaleValue] = 500.0;
  for (SleepDstrbParam::Respiration* r : {&s.airFlow, &s.chest, &s.abdomen}) {
    r->values[kApneaLevelValue] = 10.0;
    r->values[kHypopneaLevelValue] = 70.0;
    r->values[kApneaMinValue] = 10.0;
    r->values[kHypopneaMinValue] = 10.0;
  }
  // R waves of about 1.1 mV over T waves of 0.25 mV: a peak rises and falls by 0.4 mV, and
  // 300 ms after a peak (200 a minute) the next can come, so that a T wave on a drifting
  // baseline is not taken for a beat.
  s.ecgPeakLevel = 0.4;
  s.rWaveInvalidMs = 300.0;
  // Leg EMG: each 0.1-s point sums 25 deviations from the epoch's mean; about 36 at rest, 575
  // in a movement. Movements of 0.5 to 10 s count.
  s.legLeft.values = {100.0, 0.5, 10.0};
}

void ApplySampleSettings(Kind kind, AnalysisParamBlocks& blocks, LyrChInfo* channels, int channelCount, int animals) {
  InitScreenItemFonts();
  SetDefaultSettings();
  if (kind == Kind::Animal) {
    SetDefaultAllBlocks(&blocks, 4);
    // The montage the maker writes: EEG1, EEG2, EMG for one animal; EEG01, EMG01, Loc01, ...
    // for animals side by side, of which the first animal is staged.
    Options o;
    o.kind = kind;
    o.animals = animals;
    o.hours = 1.0 / 360.0;
    std::vector<std::string> names;
    for (const ChannelInfo& c : MakePlan(o).channels) names.push_back(c.name);
    ApplyAnimalSetting(blocks, names);
    const AnimalPresetChannels used = FindAnimalPresetChannels(names);
    WaveFormRecognitionParam& w = blocks.waveForm;
    for (auto& band : w.bands) band.channel = used.eeg;
    w.emgChannel = used.emg;
  } else {
    EpochSeconds = 30;
    PageSeconds = 30;
    SetDefaultAllBlocks(&blocks, PageSeconds / EpochSeconds);
    blocks.stageType.stageType = 0;
    WaveFormRecognitionParam& w = blocks.waveForm;
    for (auto& band : w.bands) band.channel = kC3A2;
    w.kComplex.channel = kC3A2;
    w.eogLeft.channel = kEogLeft;
    w.eogRight.channel = kEogRight;
    w.emgChannel = kChinEmg;
    SleepDstrbParam& s = blocks.sleepDstrb;
    s.ecgChannel = kEcg;
    s.airFlow.channel = kAirflow;
    s.chest.channel = kThorax;
    s.abdomen.channel = kAbdomen;
    s.spo2Channel = kSpO2;
    s.positionChannel = kPosition;
    s.legLeft.channel = kLegEmg;
    SetSampleDisturbanceLevels(s);
    // The oximetry criteria level is the subject's awake saturation, 96.5 %; the report's
    // 4 %, 3 % and 2 % columns count the falls below it by that much.
    HumanReportSettings.value = 96.5;
  }
  for (int c = 0; c < channelCount; ++c) channels[c].SetDefault();
  if (kind == Kind::Human) {
    // Saturation and position only rise from zero: drawn from their band's bottom, with values.
    for (int c : {kSpO2, kPosition}) {
      if (c >= channelCount) continue;
      channels[c].displayTypeWords[kBaselineWord] = kBaselineBottom;
      channels[c].displayTypeWords[kValueLabelWord] = 1;
    }
  }
}

bool WriteSampleSettings(Kind kind, const std::string& path, std::string* error, int animals) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  AnalysisParamBlocks blocks;
  std::array<LyrChInfo, ResumeFile::kChannelCount> channels;
  ApplySampleSettings(kind, blocks, channels.data(), static_cast<int>(channels.size()), animals);
  std::string failure;
  if (ResumeFile::Write(path, blocks, channels, &failure) == 0) {
    if (error) *error = "cannot write the settings file " + path + (failure.empty() ? "" : ": " + failure);
    return false;
  }
  return true;
}

}  // namespace samples

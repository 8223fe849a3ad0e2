#include "app/frame/settings_startup.h"

#include <algorithm>
#include <cstdint>

#include "app/frame/display_fonts.h"
#include "app/frame/program_settings.h"
#include "app/frame/resume_file.h"
#include "platform/res/resource_store.h"
#include <filesystem>
#include "platform/system/key_state.h"

namespace {
bool CtrlHeld() { return sys::IsKeyDown(sys::VirtualKey::Control); }

// The animal preset's staging logic (stage type 3: W 1, R 2, S 3) on the usual rodent
// montage of two EEG leads and one EMG lead: the first EEG's spectrum and the EMG's integral.
constexpr std::uint16_t kAnimalEegChannel = 0;
constexpr std::uint16_t kAnimalEmgChannel = 2;
constexpr int kAnimalStageSet = 3;
// Value codes: the delta and theta shares of the band power (percent) and a channel's
// integral of |x| over the epoch (unit x ms; a mean rectified EMG of 1 uV over a 10-s epoch
// is 10,000 uV ms).
constexpr std::uint16_t kDeltaPercent = 15;
constexpr std::uint16_t kThetaPercent = 17;
constexpr std::uint16_t kIntegral = 29;
// Wake: a mean rectified EMG of 12 uV or more; REM: 4 uV or less with a theta-led EEG.
// Non-REM lies between them with a delta-led EEG.
constexpr float kWakeEmgIntegral = 120000.0f;
constexpr float kRemEmgIntegral = 40000.0f;
constexpr float kLeadingSharePercent = 50.0f;
constexpr float kNoUpperLimit = 1.0e9f;  // finite: an epoch without the value matches nothing
// Spectra of 1,024 points, two averaged: 0.25 Hz apart at 256 Hz, 1 Hz at 1 kHz, so that
// the delta band holds several bins at the usual rates.
constexpr std::uint32_t kAnimalFftPoints = 1024;
constexpr std::uint16_t kAnimalFftAveraging = 2;

LogicTerm Term(std::uint16_t code, std::uint16_t channel, float lower, float upper) {
  // lower <= value <= upper
  return LogicTerm{lower, 1, code, channel, 3, upper};
}

void SetAnimalLogic(LogicParam& logic) {
  auto& set = logic.sets[kAnimalStageSet];
  for (LogicCondition& c : set) c = LogicCondition{};
  const auto add = [&set](std::size_t i, LogicTerm first, const LogicTerm* second, std::uint8_t stage) {
    LogicCondition& c = set[i];
    c.term1 = first;
    c.andSwitch = second != nullptr ? 1 : 0;
    c.term2 = second != nullptr ? *second : first;
    c.stage = stage;
  };
  const LogicTerm remTheta = Term(kThetaPercent, kAnimalEegChannel, kLeadingSharePercent, 100.0f);
  add(0, Term(kIntegral, kAnimalEmgChannel, kWakeEmgIntegral, kNoUpperLimit), nullptr, 1);
  add(1, Term(kDeltaPercent, kAnimalEegChannel, kLeadingSharePercent, 100.0f), nullptr, 3);
  add(2, Term(kIntegral, kAnimalEmgChannel, 0.0f, kRemEmgIntegral), &remTheta, 2);
  add(3, LogicTerm{}, nullptr, 1);  // the rest (never tested): wake
}
}  // namespace

int LoadGlobalSettings() {
  if (!CtrlHeld() && ResumeFile::ReadGlobal(ResumeFile::Path())) return 1;
  InitScreenItemFonts();
  SetDefaultSettings();
  return 0;
}

int LoadDocumentSettings(AnalysisParamBlocks& blocks, std::span<LyrChInfo> channels) {
  int read = 0;
  if (!CtrlHeld()) read = ResumeFile::ReadDocument(ResumeFile::Path(), blocks, channels);
  if (!read) {
    SetDefaultAllBlocks(&blocks, EpochSeconds > 0 ? PageSeconds / EpochSeconds : 0);
    for (auto& ch : channels) ch.SetDefault();
  }
  if (EpochSeconds == 8 && blocks.logicOption.lastStageMode == 1) blocks.logicOption.lastStageMode = 0;
  return read;
}

void ApplyAnimalSetting(AnalysisParamBlocks& blocks) {
  blocks.stageType.stageType = 3;
  EpochSeconds = 10;
  PageSeconds = 40;
  const std::array<FrequencyBand, 3> bands = {FrequencyBand{res::LoadString(2054), 0.75, 4.0},
                                              FrequencyBand{res::LoadString(2055), 6.0, 10.0},
                                              FrequencyBand{res::LoadString(2053), 12.0, 14.0}};
  blocks.fftBand.bandCount = 3;
  blocks.fftPage.bandCount = 3;
  blocks.fftBand.channelSwitch.fill(0);
  blocks.fftBand.channelSwitch[kAnimalEegChannel] = 1;
  blocks.fftBand.fftPoints = kAnimalFftPoints;
  blocks.fftBand.averagingCount = kAnimalFftAveraging;
  blocks.fftBand.contentRange = 0;
  std::copy(bands.begin(), bands.end(), blocks.fftBand.bands.begin());
  std::copy(bands.begin(), bands.end(), blocks.fftPage.bands.begin());
  auto setWave = [&](int which, std::uint32_t nameId, double fromHz, double toHz) {
    BandWaveRecord& w = blocks.waveForm.bands[which];
    w.name = res::LoadString(nameId);
    w.frequencyMinHz = fromHz;
    w.frequencyMaxHz = toHz;
  };
  setWave(WaveFormRecognitionParam::kDelta, 2054, 0.65, 4.0);
  setWave(WaveFormRecognitionParam::kTheta, 2055, 6.0, 10.0);
  setWave(WaveFormRecognitionParam::kAlpha, 2053, 12.0, 14.0);
  SetAnimalLogic(blocks.logic);
  SetTrendTimeScale(TrendTimeMinutes);
}

bool ApplyAnimalSettingIfFirstRun(bool animalOnlyMode, AnalysisParamBlocks& blocks,
                                  std::span<const LyrChInfo> channels) {
  if (!animalOnlyMode || std::filesystem::exists(ResumeFile::Path())) return false;
  ApplyAnimalSetting(blocks);
  ResumeFile::Write(ResumeFile::Path(), blocks, channels);
  return true;
}

void AdjustAnalysisSettings(AnalysisParamBlocks& blocks) {
  const FFTBandParam& band = blocks.fftBand;
  FFTPageParam& page = blocks.fftPage;
  const bool anyChannel = std::any_of(band.channelSwitch.begin(), band.channelSwitch.end(),
                                      [](std::uint16_t s) { return s != 0; });
  if (!anyChannel || band.bandCount == 0) return;
  page.epochAveraging = page.dividedAveraging = band.averagingCount;
  page.epochFftPoints = page.dividedFftPoints = band.fftPoints;
  page.windowType = band.windowType;
  page.unit = band.unit;
  page.bandCount = band.bandCount;
  page.bands = band.bands;
  if (band.contentRange == 1) {
    page.contentFromHz = band.optionalFromHz;
    page.contentToHz = band.optionalToHz;
  } else {
    const int n = std::min<int>(band.bandCount, static_cast<int>(band.bands.size()));
    double lo = band.bands[0].fromHz, hi = band.bands[0].toHz;
    for (int i = 1; i < n; ++i) {
      lo = std::min(lo, band.bands[i].fromHz);
      hi = std::max(hi, band.bands[i].toHz);
    }
    page.contentFromHz = static_cast<float>(lo);
    page.contentToHz = static_cast<float>(hi);
  }
}

#include "app/document/settings_startup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "platform/res/resource_store.h"
#include "platform/system/key_state.h"

namespace {
bool CtrlHeld() { return sys::IsKeyDown(sys::VirtualKey::Control); }

// The animal preset's staging logic (stage type 3: W 1, R 2, S 3): the first EEG's spectrum
// and the first EMG's integral. Without channel names to go by, the channels of the usual
// rodent montage of two EEG leads and one EMG lead.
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

void SetAnimalLogic(LogicParam& logic, std::uint16_t eeg, std::uint16_t emg) {
  auto& set = logic.sets[kAnimalStageSet];
  for (LogicCondition& c : set) c = LogicCondition{};
  const auto add = [&set](std::size_t i, LogicTerm first, const LogicTerm* second, std::uint8_t stage) {
    LogicCondition& c = set[i];
    c.term1 = first;
    c.andSwitch = second != nullptr ? 1 : 0;
    c.term2 = second != nullptr ? *second : first;
    c.stage = stage;
  };
  const LogicTerm remTheta = Term(kThetaPercent, eeg, kLeadingSharePercent, 100.0f);
  add(0, Term(kIntegral, emg, kWakeEmgIntegral, kNoUpperLimit), nullptr, 1);
  add(1, Term(kDeltaPercent, eeg, kLeadingSharePercent, 100.0f), nullptr, 3);
  add(2, Term(kIntegral, emg, 0.0f, kRemEmgIntegral), &remTheta, 2);
  add(3, LogicTerm{}, nullptr, 1);  // the rest (never tested): wake
}

bool NameHolds(const std::string& name, const char* kind) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(kind) != std::string::npos;
}

int FirstNamed(std::span<const std::string> names, const char* kind) {
  for (std::size_t c = 0; c < names.size(); ++c)
    if (NameHolds(names[c], kind)) return static_cast<int>(c);
  return -1;
}

// What tells one animal's channels from another's: the name without its kind, in capitals and
// without blanks, dashes or underscores ("EEG01" and "EMG01" both give "01", "Rat 2 EEG" and
// "Rat2-EMG" both "RAT2").
std::string GroupOf(const std::string& name, const char* kind) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const std::size_t at = upper.find(kind); at != std::string::npos) upper.erase(at, std::strlen(kind));
  std::string group;
  for (char c : upper)
    if (c != ' ' && c != '-' && c != '_') group += c;
  return group;
}

// The EMG of the EEG's animal: the first EMG whose name carries the same group as the EEG's;
// without one, the recording's first EMG.
int EmgOfGroup(std::span<const std::string> names, int eeg) {
  if (eeg >= 0 && static_cast<std::size_t>(eeg) < names.size()) {
    const std::string group = GroupOf(names[static_cast<std::size_t>(eeg)], "EEG");
    for (std::size_t c = 0; c < names.size(); ++c)
      if (NameHolds(names[c], "EMG") && GroupOf(names[c], "EMG") == group) return static_cast<int>(c);
  }
  return FirstNamed(names, "EMG");
}

bool SameCondition(const LogicCondition& a, const LogicCondition& b) {
  std::array<std::uint8_t, LogicCondition::kSize> x{}, y{};
  a.Store(x);
  b.Store(y);
  return x == y;
}

// The channels of the W, S, R set when it is the preset's logic (on whichever channels).
bool PresetLogicChannels(const LogicParam& logic, std::uint16_t* eeg, std::uint16_t* emg) {
  const auto& set = logic.sets[kAnimalStageSet];
  LogicParam preset;
  SetAnimalLogic(preset, set[1].term1.channel, set[0].term1.channel);
  const auto& expected = preset.sets[kAnimalStageSet];
  for (std::size_t i = 0; i < set.size(); ++i)
    if (!SameCondition(set[i], expected[i])) return false;
  *eeg = set[1].term1.channel;
  *emg = set[0].term1.channel;
  return true;
}
}  // namespace

bool AnimalPresetInUse(const AnalysisParamBlocks& blocks) {
  std::uint16_t eeg = 0, emg = 0;
  return blocks.stageType.stageType == kAnimalStageSet && PresetLogicChannels(blocks.logic, &eeg, &emg);
}

AnimalPresetChannels FindAnimalPresetChannels(std::span<const std::string> names) {
  AnimalPresetChannels found;
  const int eeg = FirstNamed(names, "EEG");
  const int emg = EmgOfGroup(names, eeg);
  if (eeg >= 0) found.eeg = static_cast<std::uint16_t>(eeg);
  if (emg >= 0) found.emg = static_cast<std::uint16_t>(emg);
  return found;
}

bool FitAnimalPresetToChannels(AnalysisParamBlocks& blocks, std::span<const std::string> names,
                               AnimalPresetChannels* used) {
  std::uint16_t eeg = 0, emg = 0;
  if (blocks.stageType.stageType != kAnimalStageSet || !PresetLogicChannels(blocks.logic, &eeg, &emg)) return false;
  if (used != nullptr) *used = AnimalPresetChannels{eeg, emg};
  // The recording's own first EEG and the EMG of its animal, whatever the last recording
  // left; a kind the names do not tell keeps its channel.
  const int firstEeg = FirstNamed(names, "EEG");
  const int groupEmg = EmgOfGroup(names, firstEeg);
  const std::uint16_t newEeg = firstEeg < 0 ? eeg : static_cast<std::uint16_t>(firstEeg);
  const std::uint16_t newEmg = groupEmg < 0 ? emg : static_cast<std::uint16_t>(groupEmg);
  if (used != nullptr) *used = AnimalPresetChannels{newEeg, newEmg};
  if (newEeg == eeg && newEmg == emg) return false;
  SetAnimalLogic(blocks.logic, newEeg, newEmg);
  // The spectrum and the wave-form recognition follow where they were on the preset's channels.
  auto& fftSwitch = blocks.fftBand.channelSwitch;
  if (newEeg != eeg && static_cast<std::size_t>(newEeg) < fftSwitch.size() &&
      static_cast<std::size_t>(eeg) < fftSwitch.size() && fftSwitch[eeg] != 0 &&
      std::count_if(fftSwitch.begin(), fftSwitch.end(), [](std::uint16_t s) { return s != 0; }) == 1) {
    fftSwitch[eeg] = 0;
    fftSwitch[newEeg] = 1;
  }
  WaveFormRecognitionParam& w = blocks.waveForm;
  for (auto& band : w.bands)
    if (band.channel == eeg) band.channel = newEeg;
  if (w.emgChannel == emg) w.emgChannel = newEmg;
  return true;
}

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

void ApplyAnimalSetting(AnalysisParamBlocks& blocks, std::span<const std::string> channelNames) {
  const AnimalPresetChannels channels = FindAnimalPresetChannels(channelNames);
  blocks.stageType.stageType = 3;
  EpochSeconds = 10;
  PageSeconds = 40;
  const std::array<FrequencyBand, 3> bands = {FrequencyBand{res::LoadString(2054), 0.75, 4.0},
                                              FrequencyBand{res::LoadString(2055), 6.0, 10.0},
                                              FrequencyBand{res::LoadString(2053), 12.0, 14.0}};
  blocks.fftBand.bandCount = 3;
  blocks.fftPage.bandCount = 3;
  blocks.fftBand.channelSwitch.fill(0);
  blocks.fftBand.channelSwitch[channels.eeg] = 1;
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
  SetAnimalLogic(blocks.logic, channels.eeg, channels.emg);
  SetTrendTimeScale(TrendTimeMinutes);
}

bool ApplyAnimalSettingIfFirstRun(bool animalOnlyMode, AnalysisParamBlocks& blocks,
                                  std::span<const LyrChInfo> channels) {
  if (!animalOnlyMode || std::filesystem::exists(ResumeFile::Path())) return false;
  std::vector<std::string> names;
  if (DocumentLoaded != 0)
    for (const LyrChInfo& c : channels) names.push_back(c.name);
  ApplyAnimalSetting(blocks, names);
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

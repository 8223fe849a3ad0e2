#pragma once
// What a screening run of several recordings shares between its steps: the progress texts,
// the recording in hand and its trend tables. Included only by app/scoring/lyr_multi_screening*.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "app/scoring/lyr_multi_screening.h"

namespace multi_screening_parts {

// Progress texts.
constexpr std::uint32_t kIdsCaption = 62358;
constexpr std::uint32_t kIdsFiles = 62359;
constexpr std::uint32_t kIdsAllocTrend = 62360;
constexpr std::uint32_t kIdsGetData = 62361;
constexpr std::uint32_t kIdsFiltering = 62362;
constexpr std::uint32_t kIdsBaseOffset = 62363;
constexpr std::uint32_t kIdsFreeTrend = 62364;
constexpr std::uint32_t kIdsAbsMax = 62365;
constexpr std::uint32_t kIdsLoc = 62366;
constexpr std::uint32_t kIdsEmg = 62367;
constexpr std::uint32_t kIdsEeg = 62368;
constexpr std::uint32_t kIdsWriteFile = 62369;
constexpr std::uint32_t kIdsFreeTrendMemory = 62370;
constexpr std::uint32_t kIdsAllocStage = 62371;
constexpr std::uint32_t kIdsGetTrend = 62372;
constexpr std::uint32_t kIdsAutoLevel = 62373;
constexpr std::uint32_t kIdsScoring = 62374;
constexpr std::uint32_t kIdsFinalScoring = 62375;
constexpr std::uint32_t kIdsGain = 62376;
constexpr std::uint32_t kIdsFreeStageMemory = 62377;
constexpr std::uint32_t kIdsRangeTooShort = 62378;
constexpr std::uint32_t kIdsNoSpectrum = 62381;
constexpr std::uint32_t kIdsNotOpened = 62382;
constexpr std::uint32_t kIdsNoAnimal = 62383;
constexpr std::uint32_t kIdsStartAfterEnd = 62384;
constexpr std::uint32_t kIdsNoMemory = 62385;
constexpr std::uint32_t kIdsReadFailed = 62386;
constexpr std::uint32_t kIdsWriteFailed = 62387;
constexpr std::uint32_t kIdsCancelled = 62388;
constexpr std::uint32_t kIdsFolderNotUsed = 62398;

// A string-table text with up to two numbers ("%d/%d ...").
std::string Text(std::uint32_t id, int a = 0, int b = 0);

int SecondOfDay(std::uint16_t h, std::uint16_t m, std::uint16_t s);

enum FreeSlot { kAbsMax = 0, kIntegral, kMax, kMin, kMean, kCv, kFreeSlots };

}  // namespace multi_screening_parts

// The recording being processed.
struct LyrMultiScreening::Recording {
  std::string path;
  int channels = 0;
  int s0 = 0;
  int rangeSeconds = 0;
  bool hasStartTime = false;
  int firstEpochSecondOfDay = 0;
  std::vector<int> rates;
};

// The trend tables of all animals of a recording.
struct LyrMultiScreening::Tables {
  // Per recording channel: N x {absMax, integral, max, min, mean, cv}.
  std::vector<std::vector<float>> free;
  // Per recording channel: N x 12 (powers, ratios) for EEG channels, else empty.
  std::vector<std::vector<float>> eeg;
  // Per animal: N EMG integrals (empty without an EMG position).
  std::vector<std::vector<float>> emg;
  // Per recording channel: N cross counts for Locomotion channels.
  std::vector<std::vector<std::uint16_t>> loc;
  std::vector<double> crossLevel;
};

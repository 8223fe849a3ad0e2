// Range checks of the analysis parameter blocks as read from a file (settings file, templates,
// result files).
// A value that sizes work or memory, indexes a table or a channel, or is not a finite number,
// makes the block out of range: the settings file then gives the block its defaults and a
// template is refused.
#include <algorithm>
#include <bit>
#include <cmath>

#include "app/document/analysis_param_blocks.h"
#include "app/document/stored_limits.h"
#include "platform/res/resource_store.h"

namespace {

// Names of the blocks, in ParamBlock order.
constexpr std::uint32_t kStrParamBlockNameFirst = 61422;

// Count of recording channels, used by LogicChannel: a clause channel below it (0..31) is a
// recording channel.
constexpr int kChannels = 32;
constexpr int kFftPointSizes = 10;  // 64 .. 32,768

// False for NaN and for either infinity.
bool Finite(double v) { return std::isfinite(v); }
template <class Range>
bool AllFinite(const Range& values) {
  // Each element goes through double first, so float and double tables are tested alike; an empty
  // range counts as finite.
  return std::all_of(std::begin(values), std::end(values), [](auto v) { return std::isfinite(static_cast<double>(v)); });
}
// The range is whatever limits::kChannel holds; every channel field below is judged by it alone.
bool Channel(std::int32_t ch) { return limits::kChannel.Holds(ch); }
bool FftPoints(std::uint32_t points) {
  // The sizes accepted are 64 shifted left by 0..9: for k = 3 that is 512, and a value such as 100
  // or 48 matches no shift and fails.
  for (int k = 0; k < kFftPointSizes; ++k)
    if (points == (64u << k)) return true;
  return false;
}
bool Averaging(std::uint16_t n) { return limits::kAveraging.Holds(n); }
bool BandCount(std::uint16_t n) { return limits::kBandCount.Holds(n); }
// All six bands are tested whatever the band count says, and only for finite bounds; fromHz and
// toHz are not compared with each other.
bool Bands(const std::array<FrequencyBand, 6>& bands) {
  return std::all_of(bands.begin(), bands.end(), [](const FrequencyBand& b) { return Finite(b.fromHz) && Finite(b.toHz); });
}
// Only the low 24 bits may be set: 0x00FFFFFF passes, 0x01000000 fails.
bool Colour(std::uint32_t c) { return c <= 0x00FFFFFFu; }
// A logic clause's channel: a recording channel, or none (0xFFFF) that the dialog asks for.
bool LogicChannel(std::uint16_t ch) { return ch < kChannels || ch == 0xFFFF; }

}  // namespace

bool InRange(const StageTypeParam& p) {
  // The stage type takes 0..3, and the shared records in use may reach kFreeStageCount itself.
  if (p.stageType > 3 || p.sharedInUse > StageTypeParam::kFreeStageCount) return false;
  const auto record = [](const StageRecord& r) { return Colour(r.colour) && r.lineWeight <= 10 && r.showOrder <= 10; };
  // Every record and every shared record is checked, not just the shared ones counted as in use.
  return std::all_of(p.records.begin(), p.records.end(), record) && std::all_of(p.shared.begin(), p.shared.end(), record);
}

bool InRange(const ChDispScaleParam& p) {
  return std::all_of(p.entries.begin(), p.entries.end(), [](const ChDispScaleParam::Entry& e) { return Finite(e.value); });
}

// The crossing level is a float kept in the entry's second word.
bool InRange(const ChDispModeParam& p) {
  // The stored word's bits are read as a float, so a word holding a NaN or infinity pattern puts
  // the whole block out of range.
  return std::all_of(p.entries.begin(), p.entries.end(),
                     [](const ChDispModeParam::Entry& e) { return Finite(std::bit_cast<float>(e.value)); });
}

bool InRange(const FFTBandParam& p) {
  // The unit and the content range each accept only 0 or 1.
  return Averaging(p.averagingCount) && FftPoints(p.fftPoints) && p.unit <= 1 && BandCount(p.bandCount) &&
         Bands(p.bands) && p.contentRange <= 1 && Finite(p.optionalFromHz) && Finite(p.optionalToHz);
}

bool InRange(const FFTPageParam& p) {
  // Each of the three spectrum kinds (simple, epoch, divided) needs its own averaging count, FFT
  // size and finite upper frequency.
  return Averaging(p.simpleAveraging) && Averaging(p.epochAveraging) && Averaging(p.dividedAveraging) &&
         FftPoints(p.simpleFftPoints) && FftPoints(p.epochFftPoints) && FftPoints(p.dividedFftPoints) &&
         Finite(p.simpleUpperHz) && Finite(p.epochUpperHz) && Finite(p.dividedUpperHz) &&
         limits::kDividedCount.Holds(p.dividedCount) && p.unit <= 1 && BandCount(p.bandCount) && Bands(p.bands) &&
         Finite(p.contentFromHz) && Finite(p.contentToHz);
}

bool InRange(const FFTPageChannelValues& p) { return AllFinite(p.lower) && AllFinite(p.upper); }

bool InRange(const FFTPageChannels& p) { return std::all_of(p.channels.begin(), p.channels.end(), Channel); }

// Only the finite tests; InRange adds the channels and the limits.
bool IsFinite(const SleepDstrbParam& p) {
  for (const auto* r : {&p.airFlow, &p.chest, &p.abdomen})
    if (!AllFinite(r->values)) return false;
  for (const auto* e : {&p.snore, &p.legLeft, &p.legRight, &p.arousal})
    if (!AllFinite(e->values)) return false;
  for (const double v : {p.spo2ShowLevel, p.plmShortestS, p.plmLongestS, p.ecgPeakLevel, p.rWaveInvalidMs,
                         p.ecgAmplitudeMax})
    if (!Finite(v)) return false;
  if (!AllFinite(p.lfhfBands)) return false;
  return std::all_of(p.positions.begin(), p.positions.end(),
                     [](const SleepDstrbParam::Position& pos) { return Finite(pos.from) && Finite(pos.to); });
}

bool InRange(const SleepDstrbParam& p) {
  // The eleven channel fields of the block, each judged by Channel.
  for (const std::int32_t ch : {p.airFlow.channel, p.chest.channel, p.abdomen.channel, p.spo2Channel, p.cpapChannel,
                                p.snore.channel, p.legLeft.channel, p.legRight.channel, p.ecgChannel,
                                p.positionChannel, p.arousal.channel})
    if (!Channel(ch)) return false;
  // The finite tests come first; && stops at the first failing test.
  return IsFinite(p) && limits::kLfHfPointsIndex.Holds(p.lfhfPointsIndex) && limits::kLfHfSeconds.Holds(p.lfhfTimeS) &&
         p.lfhfUnit <= 1 && limits::kPositionsInUse.Holds(p.positionsInUse) &&
         limits::kLmLeastCount.Holds(p.lmLeastCount) && limits::kArousalThreshold.Holds(p.arousalThreshold);
}

bool IsFinite(const WaveFormRecognitionParam& p) {
  for (const BandWaveRecord& w : p.bands)
    if (!Finite(w.amplitudeMin) || !Finite(w.amplitudeMax) || !Finite(w.frequencyMinHz) ||
        !Finite(w.frequencyMaxHz) || !Finite(w.peakDetectLevel) || !Finite(w.emgCancelLevel))
      return false;
  const KComplexRecord& k = p.kComplex;
  if (!Finite(k.amplitudeMin) || !Finite(k.amplitudeMax) || !Finite(k.durationMinMs) || !Finite(k.durationMaxMs) ||
      !Finite(k.peakDetectLevel))
    return false;
  for (const EogRecord* e : {&p.eogRight, &p.eogLeft})
    if (!Finite(e->amplitudeMin) || !Finite(e->detectAngle) || !Finite(e->durationMinMs) || !Finite(e->durationMaxMs))
      return false;
  return true;
}

bool InRange(const WaveFormRecognitionParam& p) {
  // Precision takes 0 or 1, and every value must be finite before channels and colours are looked
  // at.
  if (p.precision > 1 || !IsFinite(p)) return false;
  for (const BandWaveRecord& w : p.bands)
    if (!Channel(w.channel) || !Colour(w.colour) || !limits::kHalfWaveCount.Holds(w.halfWaveCount)) return false;
  // The K-complex, both EOG records and the EMG channel each name one channel.
  for (const std::int32_t ch : {p.kComplex.channel, p.eogRight.channel, p.eogLeft.channel, p.emgChannel})
    if (!Channel(ch)) return false;
  return Colour(p.kComplex.colour) && Colour(p.eogRight.colour) && Colour(p.eogLeft.colour);
}

bool InRange(const LogicCondition& c) {
  return Finite(c.term1.lower) && Finite(c.term1.upper) && Finite(c.term2.lower) && Finite(c.term2.upper);
}

bool InRange(const LogicParam& p) {
  for (const auto& set : p.sets) {
    bool used = true;  // the conditions up to the first without a stage are read
    for (const LogicCondition& c : set) {
      // Every condition, used or not, must have finite bounds.
      if (!InRange(c)) return false;
      // From the first condition with stage 0 on, that one included, value codes and channels go
      // unchecked: with stages 5, 0, 3 only the first condition gets the full test.
      if (c.stage == 0) used = false;
      // A value code takes 0..32; a channel is 0..31 or 0xFFFF.
      if (used && (c.term1.valueCode > 32 || c.term2.valueCode > 32 || !LogicChannel(c.term1.channel) ||
                   !LogicChannel(c.term2.channel)))
        return false;
    }
  }
  return true;
}

bool InRange(const LogicOptionParam& p) {
  return Finite(p.remEmgLevel) && limits::kLastStageMode.Holds(p.lastStageMode);
}

bool InRange(const MarkTypeParam& p) {
  // The trigger count may equal the item count; all items are checked, not only the counted ones.
  if (p.triggerCount > p.items.size()) return false;
  return std::all_of(p.items.begin(), p.items.end(), [](const MarkTypeParam::Item& it) {
    return Channel(it.triggerChannel) && Colour(it.colour) && it.direction <= 1 && Finite(it.triggerLevel) &&
           limits::kMarkInvalidSeconds.Holds(it.invalidTimeS);
  });
}

// Every block is judged, but only a failing block whose bit is in which is reported: with which
// holding just the logic bit, a failing FFT band block adds nothing and a failing logic block
// gives exactly the logic bit.
ParamBlockSet BlocksOutOfRange(const AnalysisParamBlocks& b, ParamBlockSet which) {
  ParamBlockSet out = 0;
  const auto judge = [&](ParamBlock block, bool inRange) {
    if ((which & BlockBit(block)) != 0 && !inRange) out |= BlockBit(block);
  };
  judge(ParamBlock::kStageType, InRange(b.stageType));
  judge(ParamBlock::kChDispScale, InRange(b.chDispScale));
  judge(ParamBlock::kChDispMode, InRange(b.chDispMode));
  judge(ParamBlock::kFftBand, InRange(b.fftBand));
  judge(ParamBlock::kSleepDstrb, InRange(b.sleepDstrb));
  judge(ParamBlock::kWaveForm, InRange(b.waveForm));
  judge(ParamBlock::kLogic, InRange(b.logic));
  judge(ParamBlock::kLogicOption, InRange(b.logicOption));
  // The page-spectrum block is one block made of three parts; any part out of range marks it.
  judge(ParamBlock::kFftPage, InRange(b.fftPage) && InRange(b.fftPageChannelValues) && InRange(b.fftPageChannels));
  judge(ParamBlock::kMarkType, InRange(b.markType));
  return out;
}

// Copies only the blocks named in which, leaving the others in *to as they were.
void CopyParamBlocks(const AnalysisParamBlocks& from, AnalysisParamBlocks* to, ParamBlockSet which) {
  const auto has = [which](ParamBlock block) { return (which & BlockBit(block)) != 0; };
  if (has(ParamBlock::kStageType)) to->stageType = from.stageType;
  if (has(ParamBlock::kChDispScale)) to->chDispScale = from.chDispScale;
  if (has(ParamBlock::kChDispMode)) to->chDispMode = from.chDispMode;
  if (has(ParamBlock::kFftBand)) to->fftBand = from.fftBand;
  if (has(ParamBlock::kSleepDstrb)) to->sleepDstrb = from.sleepDstrb;
  if (has(ParamBlock::kWaveForm)) to->waveForm = from.waveForm;
  if (has(ParamBlock::kLogic)) to->logic = from.logic;
  if (has(ParamBlock::kLogicOption)) to->logicOption = from.logicOption;
  // The three parts of the page-spectrum block travel together, as BlocksOutOfRange judges them
  // together.
  if (has(ParamBlock::kFftPage)) {
    to->fftPage = from.fftPage;
    to->fftPageChannelValues = from.fftPageChannelValues;
    to->fftPageChannels = from.fftPageChannels;
  }
  if (has(ParamBlock::kMarkType)) to->markType = from.markType;
}

// Joins with ", " the names of the blocks in which, in ParamBlock order; an empty set gives an
// empty string.
std::string ParamBlockNames(ParamBlockSet which) {
  std::string names;
  for (int k = 0; k < kParamBlockCount; ++k) {
    if ((which & BlockBit(static_cast<ParamBlock>(k))) == 0) continue;
    if (!names.empty()) names += ", ";
    // Block k's name is the string at kStrParamBlockNameFirst + k, so blocks 0 and 2 give the
    // first and third strings.
    names += res::LoadString(kStrParamBlockNameFirst + static_cast<std::uint32_t>(k));
  }
  return names;
}

// What a screening run of several recordings writes for each animal: the trend file, and the
// result file staged from it.
#include "app/scoring/lyr_multi_screening.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "app/document/byte_image.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/recording_path_limit.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/result_analysis_file.h"
#include "app/results/result_file_layout.h"
#include "app/scoring/multi_screening_staging.h"
#include "app/scoring/multi_screening_trend.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "app/scoring/lyr_multi_screening_parts.h"

using namespace multi_screening_parts;

namespace {

// Stage codes whose epochs give an EEG channel its gain, by stage type.
bool GainStage(int stageType, int code) {
  // Only epochs staged with these codes count towards an EEG gain. Stage type 0 takes codes 3 to
  // 6, type 1 takes 3 to 5, type 2 takes 3 and 5, type 3 takes only 3, and any other type takes
  // none.
  switch (stageType) {
    case 0: return code >= 3 && code <= 6;
    case 1: return code >= 3 && code <= 5;
    case 2: return code == 3 || code == 5;
    case 3: return code == 3;
    default: return false;
  }
}

// Layout of the result file as this engine writes it.
struct Layout {
  // Offsets are computed from C, the EEG-channel count and N. StageAnimal must build it with the
  // same counts that BuildMsTrendFile wrote, or the size check fails.
  int channels = 0;  // C, all recording channels
  int fftChannels = 0;
  int epochs = 0;
  static constexpr std::size_t kInfo = raf::kHeaderSize;
  static constexpr std::size_t kScale = kInfo + raf::kInfoBlockSize;
  static constexpr std::size_t kEpochCount = kScale + raf::kScaleBlockSize;
  // Epoch records start after the 4-byte epoch count that follows the channel block.
  static constexpr std::size_t kRecords = kEpochCount + 4;
  std::size_t Fft() const { return kRecords + static_cast<std::size_t>(epochs) * kEpochRecBytes; }
  std::size_t FftPerEpoch() const { return static_cast<std::size_t>(fftChannels) * raf::kFftValuesPerChannel * 4; }
  std::size_t Arrays() const { return Fft() + static_cast<std::size_t>(epochs) * FftPerEpoch(); }
  // Per epoch each channel has six floats (min, max, mean, abs max, integral, CV%) and one 16-bit
  // cross count. For example, 4 channels give 4 × 26 = 104 bytes.
  std::size_t ArraysPerEpoch() const { return static_cast<std::size_t>(channels) * (6 * 4 + 2); }
  std::size_t End() const {
    // The 8 bytes are the two zero counts for marks and range lists.
    return Arrays() + static_cast<std::size_t>(epochs) * ArraysPerEpoch() + raf::kMarkTypeBlockSize + 8;
  }
};

}  // namespace

std::string BuildMsTrendFile(const MsTrendFileData& data) {
  // A negative epoch count writes no records. The channel count is clamped to 32 because the scale
  // and flag blocks have room for only 32 channels.
  const int n = std::max(data.epochs, 0);
  const int channels = std::clamp(data.channels, 0, 32);
  const Layout layout{channels, static_cast<int>(data.eeg.size()), n};
  std::string out;
  out.reserve(layout.End());
  // Appends the raw bytes of v in the host's byte order.
  auto put = [&out](auto v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    out.append(raw, sizeof v);
  };
  out.append(raf::kHeaderText, sizeof raf::kHeaderText);
  out.append(raf::kHeaderSize - sizeof raf::kHeaderText, '\0');
  std::vector<std::uint8_t> info = data.info;
  // A shorter information block is padded with zeros and a longer one is cut to the block size.
  info.resize(raf::kInfoBlockSize, 0);
  out.append(reinterpret_cast<const char*>(info.data()), info.size());
  for (float v : data.scale) put(v);
  for (std::uint16_t v : data.flags) put(v);
  put(static_cast<std::uint32_t>(n));
  // A null vector or an index past its end yields 0, so absent tables write zeros of the full
  // size.
  auto at = [](const std::vector<float>* v, std::size_t i) { return v != nullptr && i < v->size() ? (*v)[i] : 0.0f; };
  for (int e = 0; e < n; ++e) {
    char record[kEpochRecBytes] = {};
    const float v = at(data.emg, static_cast<std::size_t>(e));
    std::memcpy(record + 184, &v, 4);
    out.append(record, sizeof record);
  }
  // Per epoch, bands go in order, with the power of each band before its ratio, and each across
  // all EEG channels. For F EEG channels this gives band 1 powers (F floats), then band 1 ratios,
  // then band 2 powers, and so on.
  for (int e = 0; e < n; ++e)
    for (int k = 0; k < 6; ++k)
      for (int slot : {k, k + 6})
        for (const std::vector<float>* v : data.eeg) put(at(v, static_cast<std::size_t>(e) * 12 + static_cast<std::size_t>(slot)));
  auto freeValue = [&](int c, int e, int slot) {
    const std::vector<float>* v = static_cast<std::size_t>(c) < data.free.size() ? data.free[static_cast<std::size_t>(c)] : nullptr;
    return at(v, static_cast<std::size_t>(e) * kFreeSlots + static_cast<std::size_t>(slot));
  };
  // Per epoch the five float arrays come in the order min, max, mean, abs max, integral, then the
  // cross counts, then CV%. StageAnimal's arrayValue reads them back in this order by position.
  for (int e = 0; e < n; ++e) {
    for (int slot : {kMin, kMax, kMean, kAbsMax, kIntegral})
      for (int c = 0; c < channels; ++c) put(freeValue(c, e, slot));
    for (int c = 0; c < channels; ++c) {
      const std::vector<std::uint16_t>* v =
          static_cast<std::size_t>(c) < data.cross.size() ? data.cross[static_cast<std::size_t>(c)] : nullptr;
      put(static_cast<std::uint16_t>(v != nullptr && static_cast<std::size_t>(e) < v->size() ? (*v)[static_cast<std::size_t>(e)] : 0));
    }
    for (int c = 0; c < channels; ++c) put(freeValue(c, e, kCv));
  }
  out.append(reinterpret_cast<const char*>(data.markType.data()), data.markType.size());
  put(std::uint32_t{0});  // no marks
  put(std::uint32_t{0});  // no range lists
  return out;
}

bool LyrMultiScreening::WriteTrendFile(Recording& rec, Tables& t, int a, const std::string& path) {
  CQLM2_AnalyzerDoc& d = *doc_;
  // A path the result file cannot hold fails here. Only the first failure reason of a recording is
  // kept.
  if (!RecordingPathFitsResultFile(rec.path)) {
    if (failure_.empty()) failure_ = RecordingPathTooLongText(rec.path);
    return false;
  }
  const int n = EpochCount;
  const int channels = rec.channels;
  // The animal index a counts from 0, and an animal's channels are contiguous.
  const int first = a * ChannelsPerAnimal;
  auto ownChannel = [&](int c) { return c >= first && c < first + ChannelsPerAnimal; };
  std::vector<int> eegChannels;
  for (int c = first; c < first + ChannelsPerAnimal; ++c)
    if (settings_.GetPositionAttribute(c, nullptr) == kMsEeg) eegChannels.push_back(c);

  // The information block.
  FillInfoDefaults();
  bytes::Span b(InfoBlock);
  std::array<std::int32_t, 32> flags{};
  for (int c = 0; c < channels; ++c) flags[static_cast<std::size_t>(c)] = 1;
  // The check value is the raw word sum from the start of the analysed range.
  bytes::Put<std::uint32_t>(b, raf::kInfoCheckValue, d.GetRawWordSum(rec.s0, nullptr));
  bytes::PutPath(b, raf::kInfoRawPath, raf::kRawPathTextSize, rec.path);
  StoreRafRecordInfo(d.RecordInfo, b, raf::kInfoRecordInfo);
  bytes::Put<std::int32_t>(b, raf::kInfoLastScreenedEpoch, n - 1);
  bytes::Put<std::uint16_t>(b, raf::kInfoStartTimeFlag, d.RecordInfo.startTimeValid);
  // The start of the analysed range, as the result file format has it.
  std::array<std::uint16_t, 6> when{2000, 1, 1, 0, 0, 0};
  // Without a valid start time, the fixed date above is written. With one, s0 seconds are added to
  // the recording's start.
  if (d.RecordInfo.startTimeValid != 0) when = AddRafSeconds(d.RecordInfo.startDateTime, rec.s0);
  bytes::PutArray(b, raf::kInfoStartDateTime, when);
  bytes::Put<std::uint32_t>(b, raf::kInfoChannelCount, static_cast<std::uint32_t>(channels));
  bytes::Put<std::uint32_t>(b, raf::kInfoEpochSeconds, static_cast<std::uint32_t>(EpochSeconds));
  bytes::Put<std::uint32_t>(b, raf::kInfoRangeStart, static_cast<std::uint32_t>(rec.s0));
  FFTBandParam fft;
  // The FFT parameters start from the defaults in the block. Only the fields below are replaced.
  fft.Load(std::span<const std::uint8_t, FFTBandParam::kSize>(InfoBlock.data() + raf::kInfoFftBand, FFTBandParam::kSize));
  // Only this animal's EEG channels are switched on.
  fft.channelSwitch.fill(0);
  for (int c : eegChannels) fft.channelSwitch[static_cast<std::size_t>(c)] = 1;
  fft.averagingCount = settings_.FftAverage;
  fft.fftPoints = settings_.FftPoints;
  fft.windowType = static_cast<std::uint16_t>(mstrend::SpectrumWindowCode(settings_.FftWindow));
  fft.unit = static_cast<std::uint16_t>(mstrend::SpectrumUnitCode(settings_.FftUnit));
  // At most six bands are used, and never more than the band list holds.
  const int bandCount = std::min<int>({settings_.BandCount, static_cast<int>(settings_.Bands.size()), 6});
  fft.bandCount = static_cast<std::uint16_t>(bandCount);
  for (int k = 0; k < bandCount; ++k) {
    const MultiScreeningBand& band = settings_.Bands[static_cast<std::size_t>(k)];
    fft.bands[static_cast<std::size_t>(k)].name = band.Name;
    fft.bands[static_cast<std::size_t>(k)].fromHz = band.From;
    fft.bands[static_cast<std::size_t>(k)].toHz = band.To;
  }
  fft.Store(b.subspan<raf::kInfoFftBand, FFTBandParam::kSize>());

  MsTrendFileData data;
  data.info = InfoBlock;
  data.channels = channels;
  data.epochs = n;
  // Channels of other animals get scale 1 and flag 0.
  for (int c = 0; c < 32; ++c) {
    const bool own = c < channels && ownChannel(c);
    data.scale[static_cast<std::size_t>(c)] = own ? static_cast<float>(d.ChInfo[static_cast<std::size_t>(c)].gain) : 1.0f;
    data.flags[static_cast<std::size_t>(c)] = own ? 1 : 0;
  }
  // With no EMG table, data.emg stays null and every epoch record's EMG integral is 0.
  if (!t.emg[static_cast<std::size_t>(a)].empty()) data.emg = &t.emg[static_cast<std::size_t>(a)];
  for (int c : eegChannels) data.eeg.push_back(&t.eeg[static_cast<std::size_t>(c)]);
  for (int c = 0; c < channels; ++c) {
    const auto& f = t.free[static_cast<std::size_t>(c)];
    const auto& loc = t.loc[static_cast<std::size_t>(c)];
    // Free-trend values go out for every channel of the recording, but cross counts only for this
    // animal's channels.
    data.free.push_back(f.empty() ? nullptr : &f);
    data.cross.push_back(ownChannel(c) && !loc.empty() ? &loc : nullptr);
  }
  MarkTypeParam marks;
  SetDefaultMarkTypeParam(1, &marks, channels);
  marks.Store(data.markType);
  std::string out;
  // An allocation failure returns false without recording a reason here.
  try {
    out = BuildMsTrendFile(data);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return sys::WriteFileAtomic(path, out);
}

bool LyrMultiScreening::StageAnimal(Recording& rec, int a, const std::string& part) {
  CQLM2_AnalyzerDoc& d = *doc_;
  const int n = EpochCount;
  const int channels = rec.channels;
  const int first = a * ChannelsPerAnimal;
  // A false return from Step stops the animal at once.
  if (!Step(Text(kIdsGetTrend, a + 1, AnimalCount))) return false;
  auto file = sys::ReadWholeFile(part);
  std::vector<int> eegChannels;
  for (int c = first; c < first + ChannelsPerAnimal; ++c)
    if (settings_.GetPositionAttribute(c, nullptr) == kMsEeg) eegChannels.push_back(c);
  const Layout layout{channels, static_cast<int>(eegChannels.size()), n};
  // The file must be exactly the size the layout gives for this animal's EEG count. A missing or
  // differently sized file is reported with the part path, minus its last five characters, as the
  // detail.
  if (!file || file->size() != layout.End()) {
    Fail(kIdsWriteFailed, rec.path, part.substr(0, part.size() - 5));
    return false;
  }
  std::string& bytesOut = *file;
  const bytes::CSpan in(reinterpret_cast<const std::uint8_t*>(bytesOut.data()), bytesOut.size());
  // The block is taken back from the file, so the staged fields are written over what
  // WriteTrendFile stored.
  InfoBlock.assign(in.begin() + Layout::kInfo, in.begin() + Layout::kInfo + raf::kInfoBlockSize);

  // Values of the animal, as the staging asks for them.
  auto eegIndex = [&](int channel) {
    const auto it = std::find(eegChannels.begin(), eegChannels.end(), channel);
    return it == eegChannels.end() ? -1 : static_cast<int>(it - eegChannels.begin());
  };
  auto arrayValue = [&](int slot, int channel, int epoch) -> float {
    const std::size_t base = layout.Arrays() + static_cast<std::size_t>(epoch) * layout.ArraysPerEpoch();
    const std::size_t c = static_cast<std::size_t>(channel);
    const std::size_t floats = static_cast<std::size_t>(channels) * 4;
    // Slots 0 to 4 read the float arrays, slot 5 reads the cross count and slot 6 reads CV%. Each
    // array is C values wide per epoch.
    if (slot < 5) return bytes::Get<float>(in, base + static_cast<std::size_t>(slot) * floats + c * 4);
    if (slot == 5) return bytes::Get<std::uint16_t>(in, base + 5 * floats + c * 2);
    return bytes::Get<float>(in, base + 5 * floats + static_cast<std::size_t>(channels) * 2 + c * 4);
  };
  msstage::AnimalValues animal;
  animal.epochs = n;
  animal.firstChannel = first;
  animal.channelCount = channels;
  animal.values = [&](int parameter, int channel) {
    std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
    if (parameter == 13) {
      // Parameter 13 is the EMG integral from byte 184 of each epoch record. It is all zeros when
      // the settings have no EMG position.
      if (settings_.FindPosition(kMsEmg, 0) < 0) return v;
      for (int e = 0; e < n; ++e)
        v[static_cast<std::size_t>(e)] = bytes::Get<float>(in, Layout::kRecords + static_cast<std::size_t>(e) * kEpochRecBytes + 184);
      return v;
    }
    // Every parameter below needs a channel. A negative channel yields zeros.
    if (channel < 0) return v;
    if (parameter >= 14 && parameter <= 25) {
      // Parameters 14 to 25 pair up as power and ratio of bands 1 to 6. For example, parameter 17
      // gives k = 1 and slot 3, which is band 2's ratio.
      const int k = (parameter - 14) / 2;
      // Stored per epoch as band 1 powers, band 1 ratios, band 2 powers, ...
      const int slot = 2 * k + (parameter - 14) % 2;
      const int index = eegIndex(channel);
      // A channel that is not among this animal's EEG channels, or a band beyond BandCount, yields
      // zeros.
      if (index < 0 || k >= settings_.BandCount) return v;
      const std::size_t f = static_cast<std::size_t>(layout.fftChannels);
      for (int e = 0; e < n; ++e)
        v[static_cast<std::size_t>(e)] = bytes::Get<float>(
            in, layout.Fft() + static_cast<std::size_t>(e) * layout.FftPerEpoch() +
                    (static_cast<std::size_t>(slot) * f + static_cast<std::size_t>(index)) * 4);
      return v;
    }
    // Parameters 26 to 32 map to min, max, mean, integral, cross count, abs max and CV%.
    static constexpr int kSlotOf[] = {0, 1, 2, 4, 5, 3, 6};  // parameters 26..32 -> stored arrays
    if (parameter < 26 || parameter > 32) return v;
    // Cross counts (parameter 30) are read only for Locomotion channels.
    if (parameter == 30 && settings_.GetPositionAttribute(channel, nullptr) != kMsLocomotion) return v;
    for (int e = 0; e < n; ++e) v[static_cast<std::size_t>(e)] = arrayValue(kSlotOf[parameter - 26], channel, e);
    return v;
  };
  msstage::OccupancyFrame frame;
  frame.stageType = d.Params.stageType.stageType;
  frame.extraStages = d.Params.stageType.sharedInUse;
  frame.hasStartTime = rec.hasStartTime;
  frame.firstEpochSecondOfDay = rec.firstEpochSecondOfDay;
  frame.epochSeconds = EpochSeconds;
  std::vector<std::uint8_t> stages;
  const bool staged = msstage::StageAnimal(settings_, animal, frame, &ConditionLevels, &stages, [&](msstage::Step s) {
    switch (s) {
      case msstage::Step::AutoLevel: return Step(Text(kIdsAutoLevel, a + 1, AnimalCount));
      case msstage::Step::Scoring: return Step(Text(kIdsScoring, a + 1, AnimalCount));
      default: return Step(Text(kIdsFinalScoring, a + 1, AnimalCount));
    }
  });
  // A staging failure is reported as lack of memory unless the run was cancelled, in which case no
  // reason is recorded.
  if (!staged) {
    if (!cancelled_) Fail(kIdsNoMemory, rec.path);
    return false;
  }

  // Gains.
  if (!Step(Text(kIdsGain, a + 1, AnimalCount))) return false;
  const int stageType = d.Params.stageType.stageType;
  // The c < 32 test keeps the index within ChannelGain.
  for (int c = first; c < first + ChannelsPerAnimal && c < 32; ++c) {
    const int kind = settings_.GetPositionAttribute(c, nullptr);
    const double scale = d.ChInfo[static_cast<std::size_t>(c)].scaleValue;
    if (kind == kMsEeg) {
      float largest = 0.0f;
      bool any = false;
      for (int e = 0; e < n; ++e)
        if (GainStage(stageType, stages[static_cast<std::size_t>(e)])) {
          const float m = arrayValue(1, c, e);
          largest = any ? std::max(largest, m) : m;
          any = true;
        }
      if (any && largest > 0 && scale > 0) ChannelGain[static_cast<std::size_t>(c)] = static_cast<float>(scale * 3.0 / largest);
    } else if (kind == kMsEmg && c - first == settings_.FindPosition(kMsEmg, 0)) {
      double sum = 0.0;
      int count = 0;
      for (int e = 0; e < n; ++e)
        if (stages[static_cast<std::size_t>(e)] == 1) {
          sum += arrayValue(1, c, e);
          ++count;
        }
      const double mean = count > 0 ? sum / count : 0.0;
      if (mean > 0 && scale > 0) ChannelGain[static_cast<std::size_t>(c)] = static_cast<float>(scale / mean);
    }
  }

  // The staged parts: information block, channel gains, epoch stages.
  if (!Step(Text(kIdsWriteFile, a + 1, AnimalCount))) return false;
  bytes::Span info(InfoBlock);
  d.Params.stageType.Store(info.subspan<raf::kInfoStageType, StageTypeParam::kSize>());
  LogicParam logic;
  logic.Load(std::span<const std::uint8_t, LogicParam::kSize>(InfoBlock.data() + raf::kInfoLogic, LogicParam::kSize));
  // Only the condition set of the current stage type, clamped to 0 to 3, is replaced by the levels
  // the staging produced. The other sets keep their stored values.
  logic.sets[static_cast<std::size_t>(std::clamp(stageType, 0, 3))] = ConditionLevels;
  logic.Store(info.subspan<raf::kInfoLogic, LogicParam::kSize>());
  LogicOptionParam option;
  SetDefaultLogicOption(&option);
  // byte22 repeats LastStageFrom when last-stage screening is on.
  if (settings_.LastStageScreening != 0) {
    option.lastStageMode = 2;
    option.stageA = settings_.LastStageFrom;
    option.stageB = settings_.LastStageTarget;
    option.byte22 = settings_.LastStageFrom;
    option.stageC = settings_.LastStageResult;
  }
  option.Store(info.subspan<raf::kInfoLogicOption, LogicOptionParam::kSize>());
  bytes::Put<std::int32_t>(info, raf::kInfoLastScreenedEpoch, n - 1);
  std::memcpy(bytesOut.data() + Layout::kInfo, InfoBlock.data(), InfoBlock.size());
  for (int c = 0; c < 32; ++c) {
    const float gain = ChannelGain[static_cast<std::size_t>(c)];
    // Only positive gains overwrite the channel block. Other channels keep the scale written in
    // the trend phase.
    if (gain > 0) std::memcpy(bytesOut.data() + Layout::kScale + static_cast<std::size_t>(c) * 4, &gain, 4);
  }
  // The first byte of each epoch record receives that epoch's stage code.
  for (int e = 0; e < n; ++e) bytesOut[Layout::kRecords + static_cast<std::size_t>(e) * kEpochRecBytes] = static_cast<char>(stages[static_cast<std::size_t>(e)]);
  // The result goes in the folder of ResultBasePath under ResultName, with the animal numbered
  // from 1.
  const std::string target = sys::FolderOf(ResultBasePath) + "/" + ResultName(rec.path, a + 1);
  if (!sys::WriteFileAtomic(target, bytesOut)) {
    Fail(kIdsWriteFailed, rec.path, target);
    return false;
  }
  // The part file is deleted only after the result has been written, so a failed write leaves it
  // for the run to remove.
  sys::DeleteFile(part);
  results_.push_back(target);
  return true;
}

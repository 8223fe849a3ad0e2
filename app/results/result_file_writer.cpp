// Saving a scored night: the document's tables for a range of epochs and a choice of channels
// serialised into a result analysis file, which replaces an earlier one only when the whole of it
// was written, and its two companion files.
#include "app/results/result_analysis_file.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "app/document/analysis_clock.h"
#include "app/document/byte_image.h"
#include "app/document/filled_string.h"
#include "app/document/recording_path_limit.h"
#include "app/document/stored_limits.h"
#include "app/document/block_readers.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/result_file_layout.h"
#include "app/results/result_strings.h"
#include "app/document/hrv_lf_hf.h"
#include "app/scoring/resp_event_recognition.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "app/results/result_file_records.h"

using namespace rafrec;

// Ties the width the recording's path is written with to kResultRecordingPathField, so that
// changing one without the other stops the build.
static_assert(raf::kRawPathTextSize == kResultRecordingPathField,
              "the recording's path is refused by the width of the field it is written to");

namespace {

// ---- writing ---------------------------------------------------------------------------

class Sink {
 public:
  // Appends to a string owned by the caller, which must outlive the Sink. Put copies the value's
  // bytes in the machine's own order.
  explicit Sink(std::string* out) : s_(out) {}
  template <class T>
  void Put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    s_->append(b, sizeof(T));
  }
  void Bytes(const void* p, std::size_t n) { s_->append(static_cast<const char*>(p), n); }
  void Zeros(std::size_t n) { s_->append(n, '\0'); }
  // count bytes of a table from `from`; what the table does not hold is written as zero.
  void Range(const std::vector<std::uint8_t>& table, std::int64_t from, std::int64_t count) {
    // For a non-negative from and count this appends exactly count bytes: the part of [from,
    // from+count) that lies inside the table, then zeros. Example: with a 100-byte table, from 90
    // and count 20 give bytes 90..99 and ten zeros, and from 120 gives twenty zeros.
    const std::int64_t size = static_cast<std::int64_t>(table.size());
    const std::int64_t a = std::clamp<std::int64_t>(from, 0, size);
    const std::int64_t b = std::clamp<std::int64_t>(from + count, 0, size);
    if (b > a) Bytes(table.data() + a, static_cast<std::size_t>(b - a));
    Zeros(static_cast<std::size_t>(count - std::max<std::int64_t>(b - a, 0)));
  }

 private:
  std::string* s_;
};

std::int32_t Compact(std::int32_t field, const std::array<int, 32>& newIndex) {
  // Maps a document channel index to its position among the stored channels. Example: with
  // channels 0, 2 and 5 kept, 5 becomes 2 and 1 becomes -1. A field outside 0..31, such as -1,
  // also comes out as -1.
  return field >= 0 && field < 32 ? newIndex[static_cast<std::size_t>(field)] : -1;
}

void CompactSleepDstrb(SleepDstrbParam& p, const std::array<int, 32>& m) {
  // Rewrites the eleven channel fields of the sleep-disturbance block in place, so they index the
  // stored channels rather than the document's.
  for (std::int32_t* f : {&p.airFlow.channel, &p.chest.channel, &p.abdomen.channel, &p.spo2Channel, &p.cpapChannel,
                          &p.snore.channel, &p.legLeft.channel, &p.legRight.channel, &p.ecgChannel,
                          &p.positionChannel, &p.arousal.channel})
    *f = Compact(*f, m);
}

void CompactWaveForm(WaveFormRecognitionParam& p, const std::array<int, 32>& m) {
  // Does the same for each band's channel and for the K-complex, both EOG and the EMG channel
  // fields.
  for (auto& b : p.bands) b.channel = Compact(b.channel, m);
  p.kComplex.channel = Compact(p.kComplex.channel, m);
  p.eogRight.channel = Compact(p.eogRight.channel, m);
  p.eogLeft.channel = Compact(p.eogLeft.channel, m);
  p.emgChannel = Compact(p.emgChannel, m);
}

// Intervals of a mark list clipped to [sr, er) and rebased; at most t are kept.
int ClipIntervals(const float* starts, const float* ends, int count, float sr, float er, int t, float* outStart,
                  float* outEnd) {
  // lr is the range's length, and an empty or reversed range keeps nothing. Example with sr 60 and
  // er 90: [50,70] becomes [0,10] and [80,100] becomes [20,30], while [10,55] and [95,99] are
  // dropped. Input order is kept, and outStart and outEnd need room for t values.
  const float lr = er - sr;
  if (lr <= 0.0f) return 0;
  int kept = 0;
  for (int i = 0; i < count && kept < t; ++i) {
    const float a = starts[i], b = ends[i];
    float s, e;
    if (a < sr) {
      if (b < sr) continue;
      s = 0.0f;
      e = b < er ? b - sr : lr;
    } else if (a < er) {
      s = a - sr;
      e = b < er ? b - sr : lr;
    } else {
      continue;
    }
    outStart[kept] = s;
    outEnd[kept] = e;
    ++kept;
  }
  return kept;
}

}  // namespace

bool BuildResultFileBytes(const ResultFileDocument& doc, const ResultWriteRequest& req, std::string* out,
                          std::string* refusal) {
  // Some refusals return false with refusal left unset: path too long, epoch length outside the
  // limits, no channels, or nothing selected. out is cleared only after every check has passed.
  if (!RecordingPathFitsResultFile(req.rawPath)) return false;
  const int e = EpochSeconds;
  const int chCount = std::clamp(doc.record.channelCount, 0, 32);
  const int docEpochs = doc.epochs.EpochCount();
  // A file states its epoch length: only the length the tables hold their epochs in.
  const int tableSeconds = doc.epochs.TableEpochSeconds();
  // A tableSeconds of 0 puts no condition on the length. Example: tables held at 30 s while
  // EpochSeconds is 20 refuses the save with "20" and "30" filled into the text.
  if (tableSeconds != 0 && tableSeconds != e) {
    if (refusal != nullptr)
      *refusal = FilledString(kIdsSaveLengthNotTables, {std::to_string(e), std::to_string(tableSeconds)});
    return false;
  }
  if (e < kMinEpochSeconds || e > kMaxEpochSeconds || chCount == 0) return false;
  // startEpoch and endEpoch are both inclusive, so with 100 epochs in the tables endEpoch may be
  // at most 99.
  if (req.startEpoch < 0 || req.endEpoch < req.startEpoch || req.endEpoch >= docEpochs) {
    if (refusal != nullptr)
      *refusal = FilledString(kIdsSaveSpanOutsideTables, {std::to_string(req.startEpoch), std::to_string(req.endEpoch),
                                                          std::to_string(docEpochs)});
    return false;
  }

  // Stored channels, in channel order, and each document channel's stored index.
  std::vector<int> sel;
  std::array<int, 32> newIndex;
  newIndex.fill(-1);
  for (int c = 0; c < chCount; ++c) {
    // A selectedCount of 0 keeps every channel. Example: six channels with selected 1,0,1,0,0,1
    // give sel 0,2,5 and newIndex 0,-1,1,-1,-1,2.
    if (req.selectedCount != 0 && req.selected[static_cast<std::size_t>(c)] == 0) continue;
    newIndex[static_cast<std::size_t>(c)] = static_cast<int>(sel.size());
    sel.push_back(c);
  }
  if (sel.empty()) return false;
  const bool selection = req.selectedCount != 0;
  const int n = static_cast<int>(sel.size());
  const std::int64_t start = req.startEpoch;
  const std::int64_t epochs = req.endEpoch - req.startEpoch + 1;
  const PerEpoch pe(e);

  // Range start, on the recording's clock: the analysed part's first second plus the range's
  // epochs.
  const std::int64_t s =
      analysisclock::RangeStartSeconds(std::span<const LyrChInfo>(doc.channels.data(), static_cast<std::size_t>(chCount))) +
      e * start;

  // The settings as stored: compacted to the selection, the ECG field by the beat rule.
  const AnalysisParamBlocks& p = doc.params;
  SleepDstrbParam sd = p.sleepDstrb;
  WaveFormRecognitionParam wf = p.waveForm;
  ChDispScaleParam scale = p.chDispScale;
  ChDispModeParam mode = p.chDispMode;
  FFTBandParam fft = p.fftBand;
  // With a selection, stored slot k takes the scale, display and FFT entries of document channel
  // sel[k], and slots from n on are blanked. The FFT switch is stored as 1 only where it was
  // exactly 1. Without a selection the blocks are stored as the document holds them.
  if (selection) {
    CompactSleepDstrb(sd, newIndex);
    CompactWaveForm(wf, newIndex);
    for (int k = 0; k < 32; ++k) {
      const bool in = k < n;
      const std::size_t from = in ? static_cast<std::size_t>(sel[static_cast<std::size_t>(k)]) : 0;
      scale.entries[static_cast<std::size_t>(k)] = in ? p.chDispScale.entries[from] : ChDispScaleParam::Entry{0, 0.0f};
      mode.entries[static_cast<std::size_t>(k)] = in ? p.chDispMode.entries[from] : ChDispModeParam::Entry{0, 0};
      fft.channelSwitch[static_cast<std::size_t>(k)] = in && p.fftBand.channelSwitch[from] == 1 ? 1 : 0;
    }
  }
  // Heart beats of the range, in samples of the ECG channel from the range's first sample.
  const EcgRcgnzTable& beats = doc.recognition.ECGRcgnz();
  std::vector<std::int32_t> rangeBeats;
  // docEcg is the document's index and is used to look up the sample rate. sd.ecgChannel is the
  // compacted index; it is -1 when the ECG channel was not selected, and then no beats are
  // collected.
  const int docEcg = p.sleepDstrb.ecgChannel;
  std::int64_t firstBeatSample = 0;
  if (sd.ecgChannel >= 0 && docEcg >= 0 && docEcg < 32) {
    const std::int64_t rate = doc.channels[static_cast<std::size_t>(docEcg)].rate;
    // Beat positions are counted in samples of the ECG channel. Example: rate 250, 30 s epochs and
    // range epochs 2 to 3 keep beats from sample 15000 to 29999, each stored minus 15000. room
    // caps the list at kBeatsPerSecond per second of the range.
    firstBeatSample = rate * e * start;
    const std::int64_t last = rate * e * (req.endEpoch + 1) - 1;
    const auto held = std::min<std::size_t>(static_cast<std::size_t>(std::max(beats.count, 0)), beats.positions.size());
    const std::size_t room = static_cast<std::size_t>(raf::kBeatsPerSecond * e * epochs);
    for (std::size_t i = 0; i < held && rangeBeats.size() < room; ++i) {
      const std::int64_t q = beats.positions[i];
      if (q >= firstBeatSample && q <= last) rangeBeats.push_back(static_cast<std::int32_t>(q - firstBeatSample));
    }
  }
  // With fewer than two beats the ECG field is stored as -1, so the beat section below is not
  // written.
  if (rangeBeats.size() < 2) sd.ecgChannel = -1;

  // ---- information block
  std::vector<std::uint8_t> info(raf::kInfoBlockSize, 0);
  bytes::Span b(info);
  bytes::Put<std::uint32_t>(b, raf::kInfoVersion, raf::kVersion);
  std::array<int, 32> flags{};
  for (int c : sel) flags[static_cast<std::size_t>(c)] = 1;
  // The channel flags are passed only when there is a selection. Without a rawSampleSum callback
  // the stored check value is 0.
  const std::uint32_t check =
      doc.rawSampleSum ? doc.rawSampleSum(static_cast<int>(s), selection ? &flags : nullptr) : 0;
  bytes::Put<std::uint32_t>(b, raf::kInfoCheckValue, check);
  for (std::size_t k = 0; k < 5; ++k)
    bytes::PutText(b, raf::kInfoMemo[k], raf::kMemoFieldSize, req.memos[k]);
  bytes::PutPath(b, raf::kInfoRawPath, raf::kRawPathTextSize, req.rawPath);
  StoreRecordInfo(doc.record, b, raf::kInfoRecordInfo);
  bytes::Put<std::uint16_t>(b, raf::kInfoStartTimeFlag, doc.record.startTimeValid);
  // A fixed default date-time is stored when the recording's start time is not valid. Otherwise
  // the start is moved on by s, so the stored time is that of the range's first second.
  std::array<std::uint16_t, 6> when{2000, 1, 1, 0, 0, 0};
  if (doc.record.startTimeValid) when = AddSeconds(doc.record.startDateTime, s);
  bytes::PutArray(b, raf::kInfoStartDateTime, when);
  bytes::Put<std::uint32_t>(b, raf::kInfoChannelCount, static_cast<std::uint32_t>(n));
  bytes::Put<std::uint32_t>(b, raf::kInfoEpochSeconds, static_cast<std::uint32_t>(e));
  bytes::Put<std::uint32_t>(b, raf::kInfoRangeStart, req.besideRawOutput ? 0u : static_cast<std::uint32_t>(s));
  bytes::Put<std::int32_t>(b, raf::kInfoLastScreenedEpoch, doc.lastScreenedEpoch);
  // A settings block that its reader would refuse is a fault of the program: it is reported and
  // stored as its defaults, so that the scoring is saved and the file opens whole.
  StageTypeParam stageType = p.stageType;
  LogicParam logic = p.logic;
  LogicOptionParam logicOption = p.logicOption;
  // Each block out of range is reported and replaced by its defaults. The defaults that depend on
  // the channel count are built for the n stored channels.
  const auto held = [](bool inRange, const char* name, auto setDefaults) {
    if (inRange) return;
    ReportWriteFault("result file", std::string(name) + " out of range");
    setDefaults();
  };
  held(InRange(stageType), "stage type block", [&] { SetDefaultStageTypeParam(&stageType); });
  held(InRange(scale), "channel scale block", [&] { SetDefaultChDispScale(&scale); });
  held(InRange(mode), "channel display block", [&] { SetDefaultChDispMode(&mode); });
  held(InRange(fft), "FFT band block", [&] { SetDefaultFFTBandParam(0, &fft, n); });
  held(InRange(sd), "sleep disturbance block", [&] { SetDefaultSleepDstrbParam(0, &sd, n); });
  held(InRange(wf), "wave-form recognition block", [&] { SetDefaultWaveFormRecognitionParam(0, &wf, n); });
  held(InRange(logic), "logic block", [&] { SetDefaultLogicParam(&logic); });
  held(InRange(logicOption), "logic option block", [&] { SetDefaultLogicOption(&logicOption); });
  stageType.Store(b.subspan<raf::kInfoStageType, StageTypeParam::kSize>());
  scale.Store(b.subspan<raf::kInfoChDispScale, ChDispScaleParam::kSize>());
  mode.Store(b.subspan<raf::kInfoChDispMode, ChDispModeParam::kSize>());
  fft.Store(b.subspan<raf::kInfoFftBand, FFTBandParam::kSize>());
  sd.Store(b.subspan<raf::kInfoSleepDstrb, SleepDstrbParam::kSize>());
  wf.Store(b.subspan<raf::kInfoWaveForm, WaveFormRecognitionParam::kSize>());
  logic.Store(b.subspan<raf::kInfoLogic, LogicParam::kSize>());
  logicOption.Store(b.subspan<raf::kInfoLogicOption, LogicOptionParam::kSize>());
  // Writes one processing record per stored channel, in stored order, kChannelRecordSize bytes
  // apart.
  for (int k = 0; k < n; ++k)
    StoreProcessingRecord(doc.channels[static_cast<std::size_t>(sel[static_cast<std::size_t>(k)])], b,
                          raf::kInfoChannelRecords + static_cast<std::size_t>(k) * raf::kChannelRecordSize);
  // Read back from the finished block, so the sections written below follow the channel fields
  // exactly as stored, after compaction, the beat rule and any defaults.
  const StoredChannels stored = StoredChannels::From(info);

  std::string& o = *out;
  o.clear();
  Sink w(&o);
  // ---- header, information block, scale block, epoch records
  w.Bytes(raf::kHeaderText, sizeof raf::kHeaderText);
  w.Zeros(raf::kHeaderSize - sizeof raf::kHeaderText);
  w.Bytes(info.data(), info.size());
  // All 32 gain and show slots are written; slots past n get gain 1.0 and show 0.
  for (int k = 0; k < 32; ++k)
    w.Put<float>(k < n ? static_cast<float>(doc.channels[static_cast<std::size_t>(sel[static_cast<std::size_t>(k)])].gain)
                       : 1.0f);
  for (int k = 0; k < 32; ++k)
    w.Put<std::uint16_t>(k < n ? doc.channels[static_cast<std::size_t>(sel[static_cast<std::size_t>(k)])].show : 0);
  w.Put<std::uint32_t>(static_cast<std::uint32_t>(epochs));
  // An epoch without a record is written as zeros, so each epoch takes kEpochRecBytes and later
  // sections keep their offsets.
  for (std::int64_t i = 0; i < epochs; ++i) {
    const LyrEpochRec* rec = doc.epochs.Record(static_cast<int>(start + i));
    if (rec) {
      std::array<std::uint8_t, kEpochRecBytes> image;
      StoreEpochRec(*rec, image);
      w.Bytes(image.data(), image.size());
    } else {
      w.Zeros(kEpochRecBytes);
    }
  }

  // ---- FFT band values: the stored FFT channels and their rank among the document's
  std::vector<int> fftRank;  // document band-table index of each stored FFT channel
  {
    // The band tables hold values only for document channels whose FFT switch is on, in channel
    // order, and rank counts those channels. Example: switches on for channels 1, 3 and 4, with
    // channels 3 and 4 stored and switched on, give fftRank 1, 2. A stored switch with no document
    // switch gets -1 and writes zeros.
    int rank = 0;
    for (int c = 0; c < chCount; ++c) {
      const bool docFlag = p.fftBand.channelSwitch[static_cast<std::size_t>(c)] != 0;
      const int k = newIndex[static_cast<std::size_t>(c)];
      if (k >= 0 && fft.channelSwitch[static_cast<std::size_t>(k)] != 0) fftRank.push_back(docFlag ? rank : -1);
      if (docFlag) ++rank;
    }
  }
  const int bandWidth = std::max(doc.epochs.BandChCount(), 1);
  for (std::int64_t i = 0; i < epochs; ++i) {
    const int ep = static_cast<int>(start + i);
    for (int k = 0; k < kBandCount; ++k)
      for (int entry : {k, k + kBandCount}) {
        const float* v = doc.epochs.BandValues(ep, entry);
        for (int r : fftRank) w.Put<float>(v && r >= 0 && r < bandWidth ? v[r] : 0.0f);
      }
  }

  // ---- per-channel arrays and representative values
  for (std::int64_t i = 0; i < epochs; ++i) {
    const int ep = static_cast<int>(start + i);
    auto chValue = [&](int kind, int c) {
      const float* v = doc.epochs.ChValues(ep, kind);
      // A missing table, or a channel beyond the table's width, gives 0.
      return v && c < doc.epochs.ChCount() ? v[c] : 0.0f;
    };
    for (int kind : {kChMin, kChMax, kChMean, kChAbsMax, kChIntegral})
      for (int c : sel) w.Put<float>(chValue(kind, c));
    const std::uint16_t* cross = doc.epochs.ChCrossCount(ep);
    for (int c : sel) w.Put<std::uint16_t>(cross && c < doc.epochs.ChCount() ? cross[c] : 0x7FFF);
    for (int c : sel) w.Put<float>(chValue(kChCoefVariation, c));
    for (int slot = 0; slot < kRprsntSlotCount; ++slot) {
      // Only slots whose stored channel field is present are written. Each writes RprsntNum(slot,
      // e) floats, padded with zeros past what the table holds, so its size depends only on the
      // slot and the epoch length.
      if (stored.Slot(slot) < 0) continue;
      const int count = LyrEpochParameter::RprsntNum(slot, e);
      const float* v = doc.epochs.Rprsnt(slot, ep);
      const int held = v ? std::min(count, doc.epochs.RprsntCount(slot)) : 0;
      for (int j = 0; j < count; ++j) w.Put<float>(j < held ? v[j] : 0.0f);
    }
  }

  // ---- recognition tables, heart beats, arousal, snore
  auto& t = doc.recognition;
  // Each table holds a fixed number of bytes per epoch, so the range begins at that number times
  // start. rN and lN are the byte counts for the whole range.
  const std::int64_t rN = pe.r * epochs, lN = pe.l * epochs;
  if (stored.airFlow >= 0) w.Range(t.RespRcgnz(), pe.r * start, rN);
  if (stored.airFlow >= 0) w.Range(t.AirFlow(), pe.r * start, rN);
  if (stored.chest >= 0) w.Range(t.RespC(), pe.r * start, rN);
  if (stored.abdomen >= 0) w.Range(t.RespA(), pe.r * start, rN);
  if (stored.legLeft >= 0) w.Range(t.LMRcgnz(), pe.l * start, lN);
  if (stored.legLeft >= 0) w.Range(t.LMLeft(), pe.l * start, lN);
  if (stored.legRight >= 0) w.Range(t.LMRight(), pe.l * start, lN);
  // The both-legs table is written when either leg channel is stored.
  if (stored.legLeft >= 0 || stored.legRight >= 0) w.Range(t.LMBoth(), pe.l * start, lN);
  if (stored.ecg >= 0) {
    // Writes the beat count, then the rebased beats, then one LF/HF value per epoch of the range,
    // with 0.0 past the end of the table.
    w.Put<std::uint32_t>(static_cast<std::uint32_t>(rangeBeats.size()));
    for (std::int32_t q : rangeBeats) w.Put<std::int32_t>(q);
    const auto& rr = t.ECGLFHF();
    for (std::int64_t i = 0; i < epochs; ++i) {
      const auto at = static_cast<std::size_t>(start + i);
      w.Put<double>(at < rr.size() ? rr[at] : 0.0);
    }
  }
  if (stored.arousal >= 0) {
    w.Range(t.ArousalPeakNum(), pe.a * start, pe.a * epochs);
    w.Range(t.ArousalRecognize(), pe.a * start, pe.a * epochs);
  }
  if (stored.snore >= 0) w.Range(t.Snore(), pe.sn * start, pe.sn * epochs);

  // ---- marks
  std::array<std::uint8_t, raf::kMarkTypeBlockSize> markType{};
  p.markType.Store(markType);
  w.Bytes(markType.data(), markType.size());
  // Ten flag bytes per second of epoch for each mark type. Example: 30 s epochs over 10 epochs
  // give 3000 bytes per type.
  const std::int64_t k = pe.marks * epochs;
  w.Put<std::uint32_t>(static_cast<std::uint32_t>(k));
  for (int type = 0; type < raf::kMarkTypes; ++type) {
    const std::uint8_t* f = doc.marks.Flags(type);
    const std::int64_t from = pe.marks * start;
    // Bytes past the end of the flag table are written as zeros, so each type takes exactly k
    // bytes.
    const std::int64_t have = f ? std::clamp<std::int64_t>(doc.marks.FlagLength() - from, 0, k) : 0;
    if (have > 0) w.Bytes(f + from, static_cast<std::size_t>(have));
    w.Zeros(static_cast<std::size_t>(k - have));
  }
  // Each interval list has one slot per second of the range. Every type writes its count, then all
  // tCount starts and all tCount ends, so the size of this section does not depend on the marks.
  const int tCount = static_cast<int>(pe.seconds * epochs);
  w.Put<std::uint32_t>(static_cast<std::uint32_t>(tCount));
  // A range that starts at epoch 0 and is as long as the mark capacity copies the lists unchanged.
  // Any other range is clipped and rebased by ClipIntervals to seconds from e*start up to
  // e*(endEpoch+1).
  const bool whole = start == 0 && tCount == doc.marks.Capacity();
  std::vector<float> starts(static_cast<std::size_t>(tCount)), ends(static_cast<std::size_t>(tCount));
  auto& marks = doc.marks;
  for (int type = 0; type < raf::kMarkTypes; ++type) {
    std::fill(starts.begin(), starts.end(), 0.0f);
    std::fill(ends.begin(), ends.end(), 0.0f);
    int count = 0;
    const float* a = marks.Start(type);
    const float* z = marks.End(type);
    const int held = a && z ? std::clamp(marks.Count(type), 0, marks.Capacity()) : 0;
    if (whole) {
      count = std::min(held, tCount);
      // When a list is missing, held is 0, so count is 0 and the fallback pointers copy nothing.
      std::copy_n(a ? a : starts.data(), count, starts.begin());
      std::copy_n(z ? z : ends.data(), count, ends.begin());
    } else if (held > 0) {
      count = ClipIntervals(a, z, held, static_cast<float>(e * start), static_cast<float>(e * (req.endEpoch + 1)),
                            tCount, starts.data(), ends.data());
    }
    w.Put<std::uint32_t>(static_cast<std::uint32_t>(count));
    w.Bytes(starts.data(), starts.size() * sizeof(float));
    w.Bytes(ends.data(), ends.size() * sizeof(float));
  }
  return true;
}

// Returns 1 once the result file is saved, even when the companion files fail, and 0 when nothing
// was saved.
int WriteResultFile(ResultFileDocument& doc, const ResultWriteRequest& req, ResultFileUi& ui) {
  // A failed save says what failed, on which file and why; nothing of it is left behind and an
  // earlier file of that name stays as it was.
  auto told = [&](std::uint32_t id, const std::string& reason) {
    std::string text = Text(id) + "\n" + req.path;
    if (!reason.empty()) text += "\n" + reason;
    ui.Message(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  };
  // The recording's path is kept whole or the save is refused: nothing is written.
  if (!RecordingPathFitsResultFile(req.rawPath)) {
    ui.Message(RecordingPathTooLongText(req.rawPath), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  std::string file;
  // Running out of memory while the bytes are built is reported as such, before any file is
  // opened.
  try {
    std::string refusal;
    if (!BuildResultFileBytes(doc, req, &file, &refusal)) return told(kIdsErrorSavingFile, refusal);
  } catch (const std::bad_alloc&) {
    return told(kIdsFailToGetMemory, {});
  } catch (const std::length_error&) {
    return told(kIdsFailToGetMemory, {});
  }
  sys::AtomicFileWriter out;
  // The bytes are built whole before the file is opened. The file is committed only after a full
  // Write, and any failure aborts it.
  if (!out.Open(req.path)) return told(kIdsFailToMakeFile, out.LastError().Reason());
  if (!out.Write(file) || !out.Commit()) {
    const std::string reason = out.LastError().Reason();
    out.Abort();
    return told(kIdsErrorSavingFile, reason);
  }
  // Saved when the file holds the whole night; a part of it leaves unsaved results unsaved, the
  // epochs outside the span being in no file. The night is the analysed range: the tables of
  // results opened from a later epoch hold the recording's epochs past the range's end too.
  const int analysedEpochs = EpochSeconds > 0 ? doc.analysedSeconds / EpochSeconds : 0;
  const int nightEpochs = analysedEpochs > 0 ? std::min(analysedEpochs, doc.epochs.EpochCount()) : doc.epochs.EpochCount();
  const bool wholeNight = req.startEpoch == 0 && req.endEpoch + 1 >= nightEpochs && req.selectedCount == 0;
  // A partial save sets the state to 1 only when it was not 2, so a state of 2 survives it.
  if (wholeNight || ResultSaveState != 2) ResultSaveState = 1;
  // Set once the main file is committed, whatever then happens to the companion files.
  doc.resultPath = req.path;

  // Companion files: the wave-detect marks of the range and the wave-detect settings.
  const int e = EpochSeconds;
  // Ten mark bytes per second of the range, widened to 64 bits before multiplying. Range pads them
  // with zeros past the end of the mark table.
  const std::int64_t k = static_cast<std::int64_t>(10) * e * (req.endEpoch - req.startEpoch + 1);
  std::string marks;
  Sink m(&marks);
  m.Put<std::uint16_t>(raf::kCompanionVersion);
  m.Put<std::uint32_t>(static_cast<std::uint32_t>(k));
  m.Range(doc.waveDetectMarks, static_cast<std::int64_t>(10) * e * req.startEpoch, k);
  std::string settings;
  Sink sset(&settings);
  sset.Put<std::uint16_t>(raf::kCompanionVersion);
  const auto param = doc.waveDetectParam.ToBytes();
  sset.Bytes(param.data(), param.size());
  sset.Put<std::int32_t>(doc.waveDetectDivision);
  // The two are written as a pair: both new ones, or, when one cannot be written, neither (the
  // earlier pair belonged to the file just replaced and is removed with the reason told).
  const std::string paths[2] = {CompanionPath(req.path, raf::kMarksExtension),
                                CompanionPath(req.path, raf::kSettingsExtension)};
  const std::string* contents[2] = {&marks, &settings};
  sys::AtomicFileWriter writers[2];
  int failed = -1;
  // Both files are opened and written before either is committed, so a failed open or write
  // commits neither. Only a failed second commit comes after a committed first.
  for (int i = 0; i < 2 && failed < 0; ++i)
    if (!writers[i].Open(paths[i]) || !writers[i].Write(*contents[i])) failed = i;
  for (int i = 0; i < 2 && failed < 0; ++i)
    if (!writers[i].Commit()) failed = i;
  // On failure both writers are aborted and both paths deleted, which also removes an earlier
  // pair. The message names the path that failed.
  if (failed >= 0) {
    const std::string reason = writers[failed].LastError().Reason();
    for (int i = 0; i < 2; ++i) {
      writers[i].Abort();
      sys::DeleteFile(paths[i]);
    }
    ui.Message(Format(Text(kIdsCompanionNotWritten), {paths[failed]}) + "\n" + reason, MB_OK | MB_ICONEXCLAMATION);
  }
  return 1;
}

// Opening a scored night: the head and the body of a result analysis file read into temporaries
// of their own, checked against the open recording and the tables they fill, and handed to the
// document only when the whole file was read; the companion files; the consistency questions.
#include "app/results/result_analysis_file.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "app/document/byte_image.h"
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
#include "platform/system/file_error.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "app/results/result_file_records.h"

using namespace rafrec;

// ---- reading ---------------------------------------------------------------------------

RafHeadStatus ReadRafHead(std::span<const std::uint8_t> file, RafHead* head) {
  // A file shorter than the header, or one that does not start with the header text, is not a
  // result file. After the header come the version, the information block, the scale block and a
  // 4-byte epoch count; bodyOffset marks where ReadBody starts.
  if (file.size() < raf::kHeaderSize || std::memcmp(file.data(), raf::kHeaderText, sizeof raf::kHeaderText) != 0)
    return RafHeadStatus::kNotResultFile;
  BlockStream in(file);
  in.SeekTo(raf::kHeaderSize);
  const int version = ReadRafVersion(&in, &head->extended);
  // An older version is refused before any field of head is filled from it.
  if (version < raf::kOldestReadVersion) return RafHeadStatus::kVersionRefused;
  head->version = version;
  // Both blocks are given their full size before reading, so later reads at fixed offsets stay
  // inside them even when the read comes up short.
  head->info.assign(raf::kInfoBlockSize, 0);
  if (!ReadRafInfoBlock(&in, head->info.data(), version)) return RafHeadStatus::kDamaged;
  head->scale.assign(raf::kScaleBlockSize, 0);
  std::uint8_t count[4];
  if (in.Read(head->scale.data(), head->scale.size()) != head->scale.size() || in.Read(count, 4) != 4)
    return RafHeadStatus::kDamaged;
  head->epochs = bytes::Get<std::uint32_t>(bytes::CSpan(count, 4), 0);
  head->bodyOffset = in.Position();
  return RafHeadStatus::kOk;
}

namespace {

// A message about the file `path` that could not be read, with the file named below it.
std::string NamingFile(const std::string& text, const std::string& path) { return text + "\n" + path; }

// Reports a head that cannot be taken, naming the file; true when it can.
bool AcceptHead(RafHeadStatus status, const std::string& path, ResultFileUi& ui) {
  // A refused version gets two messages, the version notice and then the file name. Damaged heads
  // fall to the default case.
  switch (status) {
    case RafHeadStatus::kOk:
      return true;
    case RafHeadStatus::kVersionRefused:
      ui.Message(Text(kIdsVersionDifferent), MB_OK | MB_ICONEXCLAMATION);
      ui.Message(NamingFile(Text(kIdsCannotOpenFile), path), MB_OK | MB_ICONEXCLAMATION);
      return false;
    case RafHeadStatus::kNotResultFile:
      ui.Message(NamingFile(Text(kIdsCannotOpenFile), path), MB_OK | MB_ICONEXCLAMATION);
      return false;
    default:
      ui.Message(NamingFile(Failure("CMainFrame::OpenResultProcess", kIdsFailToReadResult), path),
                 MB_OK | MB_ICONEXCLAMATION);
      return false;
  }
}

std::uint32_t InfoU32(const RafHead& h, std::size_t off) { return bytes::Get<std::uint32_t>(h.info, off); }

// Only the ASCII letters A-Z are folded to lower case; every other byte must match exactly, and
// texts of different lengths never match.
bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lo = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lo(a[i]) != lo(b[i])) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && SameTextNoCase(s.substr(s.size() - tail.size()), tail);
}

// Sequential reading of the body; every read checks what is left.
class Source {
 public:
  // pos is never moved past the end, so Has can compare n with what is left without wrapping. For
  // example, with 100 bytes at position 96, Has(4) is true and Has(5) is false.
  Source(std::span<const std::uint8_t> data, std::size_t pos) : d_(data), pos_(pos) {}
  bool Has(std::uint64_t n) const { return n <= d_.size() - pos_; }
  template <class T>
  bool Get(T* v) {
    if (!Has(sizeof(T))) return false;
    std::memcpy(v, d_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool Bytes(void* dst, std::size_t n) {
    if (!Has(n)) return false;
    // With n zero nothing is copied, so an empty table's data pointer is never passed to memcpy.
    if (n) std::memcpy(dst, d_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(std::uint64_t n) {
    if (!Has(n)) return false;
    pos_ += static_cast<std::size_t>(n);
    return true;
  }
  // n bytes into a table's first n entries (the table holds at least n).
  bool Into(std::vector<std::uint8_t>& table, std::uint64_t n) {
    // A count taken from the file can never write past the table, because a table shorter than n
    // refuses the read.
    if (table.size() < n) return false;
    return Bytes(table.data(), static_cast<std::size_t>(n));
  }

 private:
  std::span<const std::uint8_t> d_;
  std::size_t pos_;
};

// Everything a result file gives the document, held apart until the whole file was read.
struct LoadedResult {
  LyrEpochParameter epochs;
  SleepDstrbTables recognition;
  MarkTable marks;
  AnalysisParamBlocks params;
  // Blocks and channel records (bit per channel) of the file out of range, left as the
  // document had them.
  ParamBlockSet kept = 0;
  std::uint32_t keptChannels = 0;
  // Set by the tables' failure reporters instead of a message; ReadBody checks it after allocating
  // and again at its end.
  bool outOfMemory = false;
};

// The settings blocks of the information block, and among them those the rest of the file is
// laid out and read by: the stages' meaning, the FFT channels, the sleep-disturbance sections.
constexpr ParamBlockSet kInfoBlocks =
    BlockBit(ParamBlock::kStageType) | BlockBit(ParamBlock::kChDispScale) | BlockBit(ParamBlock::kChDispMode) |
    BlockBit(ParamBlock::kFftBand) | BlockBit(ParamBlock::kSleepDstrb) | BlockBit(ParamBlock::kWaveForm) |
    BlockBit(ParamBlock::kLogic) | BlockBit(ParamBlock::kLogicOption);
// A file with any of these out of range is refused, because the body's layout depends on them. The
// other information blocks that are out of range are only kept from the document.
constexpr ParamBlockSet kLayoutBlocks =
    BlockBit(ParamBlock::kStageType) | BlockBit(ParamBlock::kFftBand) | BlockBit(ParamBlock::kSleepDstrb);

// Each settings block is loaded from its fixed offset and size within the information block.
void LoadInfoBlocks(const RafHead& head, AnalysisParamBlocks* p) {
  bytes::CSpan info(head.info);
  p->stageType.Load(info.subspan<raf::kInfoStageType, StageTypeParam::kSize>());
  p->chDispScale.Load(info.subspan<raf::kInfoChDispScale, ChDispScaleParam::kSize>());
  p->chDispMode.Load(info.subspan<raf::kInfoChDispMode, ChDispModeParam::kSize>());
  p->fftBand.Load(info.subspan<raf::kInfoFftBand, FFTBandParam::kSize>());
  p->sleepDstrb.Load(info.subspan<raf::kInfoSleepDstrb, SleepDstrbParam::kSize>());
  p->waveForm.Load(info.subspan<raf::kInfoWaveForm, WaveFormRecognitionParam::kSize>());
  p->logic.Load(info.subspan<raf::kInfoLogic, LogicParam::kSize>());
  p->logicOption.Load(info.subspan<raf::kInfoLogicOption, LogicOptionParam::kSize>());
}

// The information block's settings that the reader of the settings file would not take back.
ParamBlockSet InfoBlocksOutOfRange(const ResultFileDocument& doc, const RafHead& head) {
  // The blocks are loaded into a copy of the document's settings, so checking them leaves the
  // document unchanged.
  auto blocks = std::make_unique<AnalysisParamBlocks>(doc.params);
  LoadInfoBlocks(head, blocks.get());
  return BlocksOutOfRange(*blocks, kInfoBlocks);
}

// The blocks and channels left as they were, as the message names them.
std::string KeptSettingsNames(const LoadedResult& r) {
  // Channels are named from 1; for example, bits 0 and 2 give "1, 3".
  std::string names = ParamBlockNames(r.kept);
  if (r.keptChannels == 0) return names;
  std::string channels;
  for (int c = 0; c < 32; ++c)
    if ((r.keptChannels & (1u << c)) != 0) channels += (channels.empty() ? "" : ", ") + std::to_string(c + 1);
  if (!names.empty()) names += ", ";
  return names + Format(Text(kIdsResultChannelSettings), {channels});
}

enum class BodyStatus { kOk, kDamaged, kOutOfMemory };

// Reads the body in file order: epoch records, FFT band values, per-channel and representative
// values, recognition tables, heart beats with LF/HF values, arousal and snore tables, the mark
// type block, mark flags and mark times. Every read is checked, and a short one returns kDamaged.
// Only r is filled; the document is changed later by Commit.
BodyStatus ReadBody(const ResultFileDocument& doc, const RafHead& head, std::span<const std::uint8_t> file,
                    int tableEpochs, LoadedResult& r) {
  const int e = static_cast<int>(InfoU32(head, raf::kInfoEpochSeconds));
  const int n = static_cast<int>(InfoU32(head, raf::kInfoChannelCount));
  const std::int64_t epochs = head.epochs;
  const PerEpoch pe(e);
  const StoredChannels stored = StoredChannels::From(head.info);
  bytes::CSpan info(head.info);

  // Settings of the file over copies of the document's; those out of range stay the document's.
  r.params = doc.params;
  AnalysisParamBlocks& p = r.params;
  LoadInfoBlocks(head, &p);
  // Information blocks that are out of range are put back to the document's own copies and
  // recorded in kept.
  r.kept = BlocksOutOfRange(p, kInfoBlocks);
  CopyParamBlocks(doc.params, &p, r.kept);

  // The tables for the recording at the file's epoch length, as the document makes them.
  auto failed = [&r](const std::string&) { r.outOfMemory = true; };
  r.epochs.SetFailureReporter(failed);
  r.recognition.SetFailureReporter(failed);
  int fftFlags = 0, storedFft = 0;
  // fftFlags counts every switched-on channel, while storedFft counts only those below the file's
  // channel count n. For example, switches on channels 2 and 20 with n = 16 give 2 and 1.
  for (int c = 0; c < 32; ++c)
    if (p.fftBand.channelSwitch[static_cast<std::size_t>(c)] != 0) {
      ++fftFlags;
      if (c < n) ++storedFft;
    }
  // The tables are sized for tableEpochs, the epochs the recording holds, not for head.epochs. The
  // caller refuses a file with more epochs, so every index below stays inside the tables.
  if (!r.epochs.SetNew(tableEpochs, e, std::clamp(doc.record.channelCount, 0, 32), fftFlags, 1)) return BodyStatus::kOutOfMemory;
  r.epochs.AllocateRprsntTable();
  // Representative slots are allocated only where the file stores a channel for them.
  for (int slot = 0; slot < kRprsntSlotCount; ++slot)
    if (stored.Slot(slot) >= 0) r.epochs.AllocateRprsntSlot(slot, e);
  const SleepDstrbChannels ch = stored.Tables();
  SleepDstrbTables& t = r.recognition;
  const int d = tableEpochs;
  // Each recognition table gets its per-epoch entry count from PerEpoch times the epochs; which
  // tables exist depends on the stored channels.
  t.AllocateRespRcgnz(ch, pe.r * d);
  t.AllocateAirFlow(ch, pe.r * d);
  t.AllocateRespC(ch, pe.r * d);
  t.AllocateRespA(ch, pe.r * d);
  t.AllocateLMRcgnz(ch, pe.l * d);
  t.AllocateLMLeft(ch, pe.l * d);
  t.AllocateLMRight(ch, pe.l * d);
  t.AllocateLMBoth(ch, pe.l * d);
  t.AllocateSnore(ch, pe.sn * d);
  t.AllocateArousalTables(ch, pe.a * d);
  t.AllocateECGTables(ch, d, e);
  if (!r.marks.AllocateMark(d * e)) r.outOfMemory = true;
  if (r.outOfMemory) return BodyStatus::kOutOfMemory;

  Source in(file, head.bodyOffset);
  // Epoch records.
  auto records = r.epochs.Records();
  for (std::int64_t i = 0; i < epochs; ++i) {
    std::array<std::uint8_t, kEpochRecBytes> image;
    if (!in.Bytes(image.data(), image.size())) return BodyStatus::kDamaged;
    records[static_cast<std::size_t>(i)] = LoadEpochRec(image);
  }
  // FFT band values: version 5 holds one channel's twelve values whatever its flags say.
  const int fileFft = head.version == 5 ? 1 : storedFft;
  const int tableFft = std::min(fileFft, fftFlags);
  for (std::int64_t i = 0; i < epochs; ++i)
    for (int k = 0; k < kBandCount; ++k)
      for (int entry : {k, k + kBandCount}) {
        float* v = r.epochs.BandValues(static_cast<int>(i), entry);
        for (int j = 0; j < fileFft; ++j) {
          float x;
          if (!in.Get(&x)) return BodyStatus::kDamaged;
          if (v && j < tableFft) v[j] = x;
        }
      }
  // Per-channel arrays and representative values.
  for (std::int64_t i = 0; i < epochs; ++i) {
    const int ep = static_cast<int>(i);
    // The file holds n values of each kind, in this order, then the crossing counts and the
    // coefficients of variation.
    for (int kind : {kChMin, kChMax, kChMean, kChAbsMax, kChIntegral}) {
      float* v = r.epochs.ChValues(ep, kind);
      for (int c = 0; c < n; ++c)
        if (!in.Get(v + c)) return BodyStatus::kDamaged;
    }
    std::uint16_t* cross = r.epochs.ChCrossCount(ep);
    for (int c = 0; c < n; ++c)
      if (!in.Get(cross + c)) return BodyStatus::kDamaged;
    float* cv = r.epochs.ChValues(ep, kChCoefVariation);
    for (int c = 0; c < n; ++c)
      if (!in.Get(cv + c)) return BodyStatus::kDamaged;
    for (int slot = 0; slot < kRprsntSlotCount; ++slot) {
      if (stored.Slot(slot) < 0) continue;
      const int count = LyrEpochParameter::RprsntNum(slot, e);
      float* v = r.epochs.Rprsnt(slot, ep);
      // A slot's value count follows from the epoch length and must match what was allocated, or
      // the file is taken as damaged.
      if (!v || r.epochs.RprsntCount(slot) != count) return BodyStatus::kDamaged;
      if (!in.Bytes(v, static_cast<std::size_t>(count) * sizeof(float))) return BodyStatus::kDamaged;
    }
  }
  // Recognition tables.
  const std::uint64_t rN = static_cast<std::uint64_t>(pe.r * epochs), lN = static_cast<std::uint64_t>(pe.l * epochs);
  // A table is in the file only when its stored channel index is not negative. Paired tables are
  // read together.
  if (stored.airFlow >= 0 && !(in.Into(t.RespRcgnz(), rN) && in.Into(t.AirFlow(), rN))) return BodyStatus::kDamaged;
  if (stored.chest >= 0 && !in.Into(t.RespC(), rN)) return BodyStatus::kDamaged;
  if (stored.abdomen >= 0 && !in.Into(t.RespA(), rN)) return BodyStatus::kDamaged;
  if (stored.legLeft >= 0 && !(in.Into(t.LMRcgnz(), lN) && in.Into(t.LMLeft(), lN))) return BodyStatus::kDamaged;
  if (stored.legRight >= 0 && !in.Into(t.LMRight(), lN)) return BodyStatus::kDamaged;
  // The table for both legs is stored when either leg is.
  if ((stored.legLeft >= 0 || stored.legRight >= 0) && !in.Into(t.LMBoth(), lN)) return BodyStatus::kDamaged;
  // Heart beats: never more than the list holds for the range.
  if (stored.ecg >= 0) {
    std::uint32_t m = 0;
    if (!in.Get(&m)) return BodyStatus::kDamaged;
    EcgRcgnzTable& beats = t.ECGRcgnz();
    // The beat count may not exceed kBeatsPerSecond x e x epochs or the list's size, so the beats
    // read always fit the list.
    const std::uint64_t room = static_cast<std::uint64_t>(raf::kBeatsPerSecond) * e * epochs;
    if (m > room || m > beats.positions.size()) return BodyStatus::kDamaged;
    if (!in.Bytes(beats.positions.data(), m * sizeof(std::int32_t))) return BodyStatus::kDamaged;
    beats.count = static_cast<std::int32_t>(m);
    auto& rr = t.ECGLFHF();
    // One LF/HF double per epoch of the file.
    if (rr.size() < static_cast<std::size_t>(epochs)) return BodyStatus::kDamaged;
    if (!in.Bytes(rr.data(), static_cast<std::size_t>(epochs) * sizeof(double))) return BodyStatus::kDamaged;
  }
  const std::uint64_t aN = static_cast<std::uint64_t>(pe.a * epochs);
  if (stored.arousal >= 0 && !(in.Into(t.ArousalPeakNum(), aN) && in.Into(t.ArousalRecognize(), aN)))
    return BodyStatus::kDamaged;
  if (stored.snore >= 0 && !in.Into(t.Snore(), static_cast<std::uint64_t>(pe.sn * epochs))) return BodyStatus::kDamaged;
  // Marks.
  std::array<std::uint8_t, raf::kMarkTypeBlockSize> markType;
  if (!in.Bytes(markType.data(), markType.size())) return BodyStatus::kDamaged;
  p.markType.Load(markType);
  // A mark type block out of range is replaced by the document's and added to kept.
  if (BlocksOutOfRange(p, BlockBit(ParamBlock::kMarkType)) != 0) {
    p.markType = doc.params.markType;
    r.kept |= BlockBit(ParamBlock::kMarkType);
  }
  std::uint32_t k = 0;
  if (!in.Get(&k)) return BodyStatus::kDamaged;
  if (k != 0) {
    // A nonzero flag count must equal pe.marks x epochs and fit the flag tables; then k bytes
    // follow for each mark type.
    if (k != static_cast<std::uint64_t>(pe.marks) * epochs || static_cast<std::int64_t>(k) > r.marks.FlagLength())
      return BodyStatus::kDamaged;
    for (int type = 0; type < raf::kMarkTypes; ++type)
      if (!in.Bytes(r.marks.Flags(type), k)) return BodyStatus::kDamaged;
  }
  std::uint32_t tCount = 0;
  if (!in.Get(&tCount)) return BodyStatus::kDamaged;
  int marksPresent = 0;
  if (tCount != 0) {
    // A nonzero time count must equal e x epochs, for example 30 x 100 = 3000. Each type then has
    // its used count, which may not exceed that, followed by tCount start and tCount end floats.
    if (tCount != static_cast<std::uint64_t>(e) * epochs || static_cast<std::int64_t>(tCount) > r.marks.Capacity())
      return BodyStatus::kDamaged;
    for (int type = 0; type < raf::kMarkTypes; ++type) {
      std::uint32_t count = 0;
      if (!in.Get(&count) || count > tCount) return BodyStatus::kDamaged;
      if (!in.Bytes(r.marks.Start(type), tCount * sizeof(float)) || !in.Bytes(r.marks.End(type), tCount * sizeof(float)))
        return BodyStatus::kDamaged;
      r.marks.SetCount(type, static_cast<int>(count));
      if (count > 0) marksPresent = 1;
    }
  }
  // 1 when any mark type has a count above zero.
  r.marks.SetMarksPresent(marksPresent);

  // Settings that later code indexes by are brought into their ranges.
  const int docChannels = std::clamp(doc.record.channelCount, 0, 32);
  // Sanitized after the whole body is read and before any of these values are used as indices.
  p.stageType.Sanitize();
  p.fftBand.Sanitize();
  p.sleepDstrb.Sanitize();
  p.markType.Sanitize();
  SetDefaultSleepDstrbParam(1, &p.sleepDstrb, docChannels);
  SetDefaultWaveFormRecognitionParam(1, &p.waveForm, docChannels);
  SetDefaultMarkTypeParam(1, &p.markType, docChannels);

  // The respiratory events, the flatness tables and the limb-movement, arousal and snore tables
  // are the ones the file holds, as the user saved them. What the file does not store is made
  // from the loaded values: the breaths' peak and peak-to-peak tables (nothing where no value
  // was measured), and the LF/HF table from the loaded beats.
  RespRecognitionSources rs;
  rs.param = &p.sleepDstrb;
  rs.epochs = &r.epochs;
  rs.tables = &t;
  rs.epochSeconds = e;
  rs.epochCount = d;
  rs.report = failed;
  rs.peakTablesOnly = true;
  // Only the peak tables are computed; the recognized events loaded above are left as read.
  LyrRecgnizeSleepDisturbanceResp(rs).Recognize();
  const int ecg = p.sleepDstrb.ecgChannel;
  // LF/HF is recomputed only when the ECG channel exists in the document and beats were loaded,
  // using that channel's sampling rate.
  if (ecg >= 0 && ecg < docChannels && t.ECGRcgnz().count > 0) {
    t.AllocateRcgnzSleepDstrbECGLFHF(ch, d, e, p.sleepDstrb.lfhfTimeS);
    LfHfSources ls;
    ls.param = &p.sleepDstrb;
    ls.peaks = std::span<const std::int32_t>(t.ECGRcgnz().positions.data(), static_cast<std::size_t>(t.ECGRcgnz().count));
    ls.samplingRate = doc.channels[static_cast<std::size_t>(ecg)].rate;
    ls.fftPoints = LfHfFftPoints(p.sleepDstrb.lfhfPointsIndex);
    ls.epochCount = d;
    ls.epochSeconds = e;
    ls.lf = t.ECGLF();
    ls.hf = t.ECGHF();
    ls.report = failed;
    LyrTrendFFTCalc(ls).TrendFFTTransaction();
  }
  // The recomputations above may have reported a failed allocation.
  if (r.outOfMemory) return BodyStatus::kOutOfMemory;
  return BodyStatus::kOk;
}

}  // namespace

// Moves every FFT trend item whose channel is not switched on to the first switched-on channel
// below channelCount. For example, with switches on 2 and 5, an item on channel 7 moves to 2. With
// no switched-on channel the items are left alone.
void MoveFFTTrendItems(const FFTBandParam& fft, int channelCount, TrendItemTable& items) {
  const int count = std::clamp(channelCount, 0, static_cast<int>(fft.channelSwitch.size()));
  int first = -1;
  for (int c = 0; c < count && first < 0; ++c)
    if (fft.channelSwitch[static_cast<std::size_t>(c)] == 1) first = c;
  if (first < 0) return;
  for (std::size_t g = 0; g < items.category.size(); ++g) {
    if (items.category[g] != kTrendCategoryFFT) continue;
    const std::uint16_t ch = items.third[g];
    if (ch < fft.channelSwitch.size() && fft.channelSwitch[ch] == 1) continue;
    items.third[g] = static_cast<std::uint16_t>(first);
  }
}

namespace {

// The channel record of channel c as the file would make it (c below the file's count).
LyrChInfo StoredChannel(const ResultFileDocument& doc, const RafHead& head, int c) {
  // Starts from the document's channel record and overlays the file's processing record, the gain
  // (a float at 4 x c in the scale block) and the show word (at 128 + 2 x c).
  LyrChInfo ch = doc.channels[static_cast<std::size_t>(c)];
  LoadProcessingRecord(head.info, raf::kInfoChannelRecords + static_cast<std::size_t>(c) * raf::kChannelRecordSize, ch);
  ch.gain = bytes::Get<float>(head.scale, static_cast<std::size_t>(c) * 4);
  ch.show = bytes::Get<std::uint16_t>(head.scale, 128 + static_cast<std::size_t>(c) * 2);
  return ch;
}

// Channels (bit per channel) whose stored processing and display settings the settings file's
// reader would not take back: they keep the document's.
std::uint32_t ChannelRecordsOutOfRange(const ResultFileDocument& doc, const RafHead& head) {
  // Only the file's own channels, at most 32, are checked.
  const int n = static_cast<int>(std::min<std::uint32_t>(InfoU32(head, raf::kInfoChannelCount), 32));
  std::uint32_t out = 0;
  for (int c = 0; c < n; ++c)
    if (!ChannelSettingsInRange(StoredChannel(doc, head, c))) out |= 1u << c;
  return out;
}

// Hands a completely read file to the document; nothing here can fail.
void Commit(ResultFileDocument& doc, const RafHead& head, LoadedResult& r) {
  // Called only after the body was read in full and the channel ranges were checked. EpochSeconds
  // is set first, and the tables are swapped in last.
  bytes::CSpan info(head.info);
  const int e = static_cast<int>(InfoU32(head, raf::kInfoEpochSeconds));
  const int n = static_cast<int>(InfoU32(head, raf::kInfoChannelCount));
  const std::int64_t rangeStart = InfoU32(head, raf::kInfoRangeStart);
  EpochSeconds = e;
  LoadRecordInfo(info, raf::kInfoRecordInfo, doc.record);
  for (std::size_t k = 0; k < 5; ++k) doc.memos[k] = bytes::GetText(info, raf::kInfoMemo[k], raf::kMemoFieldSize);
  for (auto& ch : doc.channels)
    ch.startOffset = static_cast<std::int32_t>(std::clamp<std::int64_t>(ch.rate * rangeStart, 0, INT32_MAX));
  doc.params = r.params;
  MoveFFTTrendItems(doc.params.fftBand, n, TrendItem);
  for (int c = 0; c < 32; ++c) {
    LyrChInfo& ch = doc.channels[static_cast<std::size_t>(c)];
    if (c < n) {
      // File channels out of range keep the document's record; channels at or past n return to
      // default processing.
      if ((r.keptChannels & (1u << c)) == 0) ch = StoredChannel(doc, head, c);
    } else {
      DefaultProcessing(ch);
    }
  }
  doc.analysedSeconds = static_cast<std::int32_t>(head.epochs) * e;
  // The swaps leave the document's previous tables in r, which are released when the LoadedResult
  // is destroyed.
  doc.epochs.Swap(r.epochs);
  std::swap(doc.recognition, r.recognition);
  std::swap(doc.marks, r.marks);
  doc.lastScreenedEpoch = bytes::Get<std::int32_t>(info, raf::kInfoLastScreenedEpoch);
}

}  // namespace

// Reads only the head and returns the stored raw data path, or an empty string after a message.
std::string GetRafRawDataPath(const std::string& path, ResultFileUi& ui) {
  auto file = sys::ReadWholeFile(path);
  RafHead head;
  if (!file) {
    // A pipe, device or kernel file is told by name and kind.
    const std::string refusal = sys::ReadRefusal(path);
    ui.Message(refusal.empty() ? Text(kIdsCannotOpenFile) : refusal, MB_OK | MB_ICONEXCLAMATION);
    return {};
  }
  const auto data = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file->data()), file->size());
  const RafHeadStatus status = ReadRafHead(data, &head);
  if (status != RafHeadStatus::kOk) {
    if (status == RafHeadStatus::kVersionRefused) ui.Message(Text(kIdsVersionDifferent), MB_OK | MB_ICONEXCLAMATION);
    ui.Message(Text(kIdsCannotOpenFile), MB_OK | MB_ICONEXCLAMATION);
    return {};
  }
  return bytes::GetPath(head.info, raf::kInfoRawPath, raf::kRawPathTextSize);
}

bool ReadRafMemos(const std::string& path, ResultFileUi& ui, ResultMemoTexts* memos) {
  // The memos are cleared first, so any early return leaves empty texts. A head reported as
  // damaged still gives its memos once the information block has its full size.
  memos->fill({});
  auto file = sys::ReadWholeFile(path);
  if (!file) return false;
  RafHead head;
  const auto data = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file->data()), file->size());
  const RafHeadStatus status = ReadRafHead(data, &head);
  if (status == RafHeadStatus::kVersionRefused) ui.Message(Text(kIdsVersionDifferent), MB_OK | MB_ICONEXCLAMATION);
  if (head.info.size() != raf::kInfoBlockSize || status == RafHeadStatus::kVersionRefused ||
      status == RafHeadStatus::kNotResultFile)
    return false;
  for (std::size_t k = 0; k < 5; ++k) (*memos)[k] = bytes::GetText(head.info, raf::kInfoMemo[k], raf::kMemoFieldSize);
  return true;
}

// Sums the raw samples from the stored range start over the channels both sides have, and compares
// the sum with the stored check value. An equal sum returns 1. Otherwise the user is asked, with
// No as the default: Yes returns 0, which goes on to the consistency checks, and No returns 2,
// which stops the opening.
int CheckRafRaw(const ResultFileDocument& doc, const RafHead& head, ResultFileUi& ui) {
  std::array<int, 32> flags{};
  const int count = std::min<int>(std::clamp(doc.record.channelCount, 0, 32),
                                  static_cast<int>(std::min<std::uint32_t>(InfoU32(head, raf::kInfoChannelCount), 32)));
  for (int c = 0; c < count; ++c) flags[static_cast<std::size_t>(c)] = 1;
  const auto second = static_cast<int>(std::min<std::uint32_t>(InfoU32(head, raf::kInfoRangeStart), INT32_MAX));
  if (doc.rawSampleSum(second, &flags) == InfoU32(head, raf::kInfoCheckValue)) return 1;
  const int answer = ui.Message(Text(kIdsRawDataDiffers), MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2);
  return answer == IDYES ? 0 : 2;
}

int CheckRafConsistency(const ResultFileDocument& doc, const RafHead& head, int recordSeconds, bool* rewrite,
                        bool* moreChannels, ResultFileUi& ui) {
  const std::int64_t docChannels = doc.record.channelCount;
  const std::int64_t stored = InfoU32(head, raf::kInfoChannelCount);
  // A document with more channels than the file needs the user's OK, and then moreChannels is set.
  if (docChannels > stored) {
    if (ui.Message(Text(kIdsChannelCountContinue), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
    *moreChannels = true;
  }
  // With fewer document channels this returns 1 at once; CheckResultDataType then refuses the file
  // on the channel count.
  if (docChannels < stored) return 1;
  const std::int64_t needed = static_cast<std::int64_t>(head.epochs) * InfoU32(head, raf::kInfoEpochSeconds);
  if (recordSeconds < needed) {
    ui.Message(Text(kIdsDataLengthDiffers) + "\n" + Text(kIdsLengthOfData), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  const std::string storedPath = bytes::GetPath(head.info, raf::kInfoRawPath, raf::kRawPathTextSize);
  // The paths are compared case-insensitively; a different path needs the user's OK, and rewrite
  // is set.
  if (!SameTextNoCase(doc.record.path, storedPath)) {
    if (ui.Message(Format(Text(kIdsRawPathDiffers), {doc.record.path, storedPath}), MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
      return 0;
    *rewrite = true;
  }
  return 1;
}

int CheckResultDataType(const ResultFileDocument& doc, const RafHead& head, int recordSeconds, bool* rewrite,
                        bool* moreChannels, ResultFileUi& ui) {
  // The raw check runs only from version 4, for source kinds other than 1, and when a sum function
  // exists. For a plugin source (kind 3), the plugin's data type must also be 0 or 1.
  bool runRaw = head.version >= 4 && doc.record.sourceKind != 1 && doc.rawSampleSum != nullptr;
  if (runRaw && doc.record.sourceKind == 3) {
    const int type = doc.pluginDataType ? doc.pluginDataType() : -1;
    runRaw = type == 0 || type == 1;
  }
  // raw is 0 both when the check was not run and when the user chose to continue, so the
  // consistency questions follow in both cases. An equal sum skips them.
  const int raw = runRaw ? CheckRafRaw(doc, head, ui) : 0;
  if (raw == 2) return 0;
  if (raw == 0 && !CheckRafConsistency(doc, head, recordSeconds, rewrite, moreChannels, ui)) return 0;
  if (doc.record.channelCount < static_cast<std::int64_t>(InfoU32(head, raf::kInfoChannelCount))) {
    ui.Message(Text(kIdsChannelCountDiffers), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // With an equal check value the question was not asked; the file still stores fewer.
  if (doc.record.channelCount > static_cast<std::int64_t>(InfoU32(head, raf::kInfoChannelCount)))
    *moreChannels = true;
  return 1;
}

int CheckAnimalOnlySettings(const ResultFileDocument& doc, const RafHead& head, ResultFileUi& ui) {
  // Runs only in animal-only mode; there the settings the code counts as human are looked for at
  // fixed offsets of the information block.
  if (AnimalOnlyMode <= 0) return 1;
  bytes::CSpan info(head.info);
  bool human = false;
  for (std::size_t off : {20u, 100u, 180u, 260u, 580u, 652u, 716u})
    if (bytes::Get<std::int32_t>(info, raf::kInfoWaveForm + off) >= 0) human = true;
  const StoredChannels s = StoredChannels::From(info);
  for (std::int32_t f : {s.airFlow, s.chest, s.abdomen, s.spo2, s.cpap, s.snore, s.legLeft, s.legRight, s.ecg,
                         s.position, s.arousal})
    if (f >= 0) human = true;
  const std::uint16_t stageType = bytes::Get<std::uint16_t>(info, raf::kInfoStageType);
  // Only stage types 0 to 3 have a condition set to scan. The scan stops at the first condition
  // whose end byte is 0 or 255.
  if (stageType <= 3) {
    for (int k = 0; k < LogicParam::kConditionsPerSet; ++k) {
      const std::size_t at = raf::kInfoLogic + (static_cast<std::size_t>(stageType) * LogicParam::kConditionsPerSet +
                                                static_cast<std::size_t>(k)) * LogicCondition::kSize;
      const std::uint8_t end = info[at + 40];
      if (end == 0 || end == 255) break;
      auto humanCode = [](std::uint16_t c) { return c == 1 || c == 2 || c == 3 || c == 4 || c == 11 || c == 12; };
      if (humanCode(bytes::Get<std::uint16_t>(info, at + 10))) human = true;
      if (bytes::Get<std::uint16_t>(info, at + 20) == 1 && humanCode(bytes::Get<std::uint16_t>(info, at + 30)))
        human = true;
    }
  }
  if (bytes::Get<std::uint16_t>(info, raf::kInfoLogicOption) == 1) human = true;
  if (!human) return 1;
  if (ui.Message(Text(kIdsHumanSettingsInAnimalMode), MB_OKCANCEL) != IDOK) return 0;
  // Accepting leaves animal-only mode, and the mode is saved when the document offers a way to
  // save it.
  AnimalOnlyMode = 0;
  if (doc.saveModeSetting) doc.saveModeSetting();
  return 1;
}

int OpenResultProcess(ResultFileDocument& doc, const std::string& path, ResultFileUi& ui, ResultOpenOutcome* outcome) {
  ResultOpenOutcome local;
  ResultOpenOutcome& out = outcome ? *outcome : local;
  out = {};
  // A .txt path is read as text stages instead of a result file; at most the smaller of the
  // recording's epochs and the table's epochs are filled.
  if (EndsWithNoCase(path, ".txt")) {
    const int e = EpochSeconds > 0 ? EpochSeconds : 1;
    ReadTextStage(doc.epochs, doc.params.stageType.stageType, std::min(doc.recordSeconds / e, doc.epochs.EpochCount()),
                  path, ui);
    out.textStages = true;
    return 1;
  }
  try {
    auto file = sys::ReadWholeFile(path);
    if (!file) {
      // Nothing of it is read; the user hears which file and why (missing, no plain file, unreadable).
      std::string why = sys::ReadRefusalReason(path);
      if (why.empty()) why = sys::LastFileError().Reason();
      ui.Message(Format(Text(kIdsResultNotRead), {path, why}), MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    const auto data =
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file->data()), file->size());
    RafHead head;
    if (!AcceptHead(ReadRafHead(data, &head), path, ui)) return 0;
    out.version = head.version;
    const std::uint32_t e = InfoU32(head, raf::kInfoEpochSeconds);
    const std::uint32_t n = InfoU32(head, raf::kInfoChannelCount);
    // An epoch length outside its range would divide by zero below; such a file is damaged.
    if (e < kMinEpochSeconds || e > kMaxEpochSeconds || n > 32) {
      ui.Message(NamingFile(Failure("CMainFrame::OpenResultProcess", kIdsFailToReadResult), path),
                 MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    // Settings the rest of the file is read by must hold; the others are left as they were.
    if (const ParamBlockSet bad = InfoBlocksOutOfRange(doc, head) & kLayoutBlocks; bad != 0) {
      ui.Message(Format(Text(kIdsResultSettingsDamaged), {path, ParamBlockNames(bad)}), MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    // The file's epochs count on the analysed clock, from its range start: the recording holds
    // the whole epochs between that start and its end.
    const std::int64_t fromRangeStart = std::max<std::int64_t>(
        std::int64_t{doc.recordSeconds} - std::int64_t{InfoU32(head, raf::kInfoRangeStart)}, 0);
    const int recordSeconds = static_cast<int>(fromRangeStart / e * e);
    bool rewrite = false, moreChannels = false;
    if (!CheckResultDataType(doc, head, recordSeconds, &rewrite, &moreChannels, ui)) return 0;
    if (!CheckAnimalOnlySettings(doc, head, ui)) return 0;
    // The tables never receive more epochs than the recording holds.
    const int tableEpochs = recordSeconds / static_cast<int>(e);
    if (static_cast<std::int64_t>(head.epochs) > tableEpochs) {
      ui.Message(Text(kIdsDataLengthDiffers) + "\n" + Text(kIdsLengthOfData), MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    // Everything is read into this temporary; nothing of the document changes unless ReadBody
    // returns kOk.
    auto loaded = std::make_unique<LoadedResult>();
    switch (ReadBody(doc, head, data, tableEpochs, *loaded)) {
      case BodyStatus::kOk:
        break;
      case BodyStatus::kOutOfMemory:
        ui.Message(Failure("CMainFrame::OpenResultProcess", kIdsFailToGetResultMemory), MB_OK | MB_ICONEXCLAMATION);
        return 0;
      default:
        ui.Message(NamingFile(Failure("CMainFrame::OpenResultProcess", kIdsFailToReadResult), path),
                   MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Worked out before Commit, which skips these channels' records.
    loaded->keptChannels = ChannelRecordsOutOfRange(doc, head);
    Commit(doc, head, *loaded);
    // The page length becomes a whole number of the results' epochs; the beats read are judged
    // on pages of that length, whichever road opened the file.
    if (EpochSeconds > 0) PageSeconds = std::max(PageSeconds / EpochSeconds, 1) * EpochSeconds;
    if (doc.judgeBeats) doc.judgeBeats();
    // 2 marks a file that stores fewer channels than the document has.
    ResultSaveState = moreChannels ? 2 : 1;
    doc.resultPath = path;
    // The rules of the last stage do not run on 8-second epochs.
    if (EpochSeconds == 8 && doc.params.logicOption.lastStageMode == 1) {
      doc.params.logicOption.lastStageMode = 0;
      out.lastStageModeCleared = true;
    }
    out.rewritePath = rewrite;
    out.keptBlocks = loaded->kept;
    out.keptChannels = loaded->keptChannels;
    // The path is rewritten after the document took the result; a failure only shows a message.
    if (rewrite) RewriteRafInfoBlock(path, doc.record.path, ui);
    if (loaded->kept != 0 || loaded->keptChannels != 0)
      ui.Message(Format(Text(kIdsResultSettingsKept), {path, KeptSettingsNames(*loaded)}), MB_OK | MB_ICONEXCLAMATION);
    return 1;
  } catch (const std::bad_alloc&) {
    ui.Message(Failure("CMainFrame::OpenResultProcess", kIdsFailToGetResultMemory), MB_OK | MB_ICONEXCLAMATION);
  } catch (const std::length_error&) {
    ui.Message(Failure("CMainFrame::OpenResultProcess", kIdsFailToGetResultMemory), MB_OK | MB_ICONEXCLAMATION);
  }
  return 0;
}

// Reads the whole result file, zeroes the raw path field, puts the new path in it and writes the
// file back atomically. A path too long for the field is refused rather than cut.
int RewriteRafInfoBlock(const std::string& path, const std::string& rawPath, ResultFileUi& ui) {
  // The file keeps the path it has rather than a cut one.
  if (!RecordingPathFitsResultFile(rawPath)) {
    ui.Message(RecordingPathTooLongText(rawPath), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  auto file = sys::ReadWholeFile(path);
  // The file must start with the header text and reach past the end of the path field.
  if (!file || file->size() < raf::kHeaderSize + raf::kInfoRawPath + raf::kRawPathFieldSize ||
      std::memcmp(file->data(), raf::kHeaderText, sizeof raf::kHeaderText) != 0) {
    const std::string refusal = file ? std::string() : sys::ReadRefusal(path);
    ui.Message(refusal.empty() ? Text(kIdsCannotOpenFile) : refusal, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // The path field lies at the same place in every version read.
  bytes::Span b(reinterpret_cast<std::uint8_t*>(file->data()), file->size());
  const std::size_t at = raf::kHeaderSize + raf::kInfoRawPath;
  std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), raf::kRawPathFieldSize, std::uint8_t{0});
  bytes::PutPath(b, at, raf::kRawPathTextSize, rawPath);
  if (!sys::WriteFileAtomic(path, *file)) {
    ui.Message(Text(kIdsErrorSavingFile) + "\n" + path + "\n" + sys::LastFileError().Reason(),
               MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

// Both companion files are optional. The marks file holds a version, a byte count k and k bytes.
// The settings file holds a version, the parameter bytes and a division, where a division below 1
// becomes the default. A missing or unreadable file gives the defaults.
void ReadResultCompanionFiles(ResultFileDocument& doc, const std::string& path, ResultFileUi& ui) {
  try {
    bool marksRead = false;
    if (auto f = sys::ReadWholeFile(CompanionPath(path, raf::kMarksExtension))) {
      Source in(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(f->data()), f->size()), 0);
      std::uint16_t version = 0;
      std::uint32_t k = 0;
      if (in.Get(&version) && version == raf::kCompanionVersion && in.Get(&k) && in.Has(k)) {
        std::vector<std::uint8_t> marks(k);
        in.Bytes(marks.data(), k);
        doc.waveDetectMarks.swap(marks);
        marksRead = true;
      }
    }
    // Without marks, 10 zero bytes are made for each analysed second; for example, 7200 s gives
    // 72000.
    if (!marksRead) doc.waveDetectMarks.assign(static_cast<std::size_t>(std::max(doc.analysedSeconds, 0)) * 10, 0);
    bool settingsRead = false;
    if (auto f = sys::ReadWholeFile(CompanionPath(path, raf::kSettingsExtension))) {
      Source in(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(f->data()), f->size()), 0);
      std::uint16_t version = 0;
      std::array<std::uint8_t, raf::kWaveDetectParamSize> param;
      std::int32_t division = 0;
      if (in.Get(&version) && version == raf::kCompanionVersion && in.Bytes(param.data(), param.size()) &&
          in.Get(&division)) {
        doc.waveDetectParam = WaveDetectParamRecord::FromBytes(param);
        doc.waveDetectDivision = division >= 1 ? division : raf::kDefaultTimeDivision;
        settingsRead = true;
      }
    }
    if (!settingsRead) {
      doc.waveDetectParam.channel = -1;
      doc.waveDetectDivision = raf::kDefaultTimeDivision;
    }
  } catch (const std::bad_alloc&) {
    // On a failed allocation the marks are emptied and freed before the message.
    std::vector<std::uint8_t>().swap(doc.waveDetectMarks);
    ui.Message("CQLM2_AnalyzerDoc::OnResultFileOpen", MB_OK | MB_ICONEXCLAMATION);
  }
}

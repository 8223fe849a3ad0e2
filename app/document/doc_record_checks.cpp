// Reads of the recording beyond the page buffers: the raw-data fingerprint that ties result
// files to their recording, the single-channel simple spectrum of the workspace, and the
// start of the ECG LF/HF computation.
#include <algorithm>
#include <vector>

#include "app/document/import_plugin.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/hrv_lf_hf.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {
// Count of consecutive samples summed per channel, starting at the requested second.
constexpr std::uint32_t kFingerprintSamples = 100;

// A null flag array selects every channel; otherwise channel c counts only when its flag is
// nonzero, so a non-null array needs an entry for every index below the channel count.
bool Selected(const std::int32_t* channelFlags, int channel) {
  return channelFlags == nullptr || channelFlags[channel] != 0;
}
}  // namespace

// The 16-bit words are added into a 32-bit sum that wraps on overflow. Any failed check or read
// gives 0, so 0 can mean either a failure or a real sum.
std::uint32_t CQLM2_AnalyzerDoc::GetRawWordSum(int seconds, const std::int32_t* channelFlags) {
  // The count is clamped to 0..32 so ChInfo and the flag array are indexed only within that range.
  const int channels = std::clamp(RecordInfo.channelCount, 0, 32);
  if (channels == 0 || seconds < 0) return 0;
  const char* path = RecordInfo.path.c_str();
  std::uint32_t sum = 0;
  if (RecordInfo.sourceKind == 0) {
    FynFileAccessRaw raw(path);
    if (raw.InitParams() != 0) return 0;
    // Source kind 0 reads every channel in one call, so channel 0's rate sets the first sample for
    // all of them; e.g. rate 200 and 10 s read samples 2000..2099.
    const std::uint64_t first = static_cast<std::uint64_t>(std::max(ChInfo[0].rate, 0)) * seconds;
    // The reader takes 32-bit first and last indices, so a range ending past 0xFFFFFFFF gives 0
    // instead of a truncated index.
    if (first + kFingerprintSamples - 1 > 0xFFFFFFFFull) return 0;
    // Words are laid out channel by channel: channel c's 100 samples start at c × 100, which is
    // how the summing loop indexes them.
    std::vector<std::uint16_t> words(static_cast<std::size_t>(channels) * kFingerprintSamples, 0);
    if (raw.GetRawDataWORDAll(static_cast<std::uint32_t>(first),
                              static_cast<std::uint32_t>(first + kFingerprintSamples - 1), words.data()) != 0)
      return 0;
    for (int c = 0; c < channels; ++c) {
      if (!Selected(channelFlags, c)) continue;
      for (std::uint32_t i = 0; i < kFingerprintSamples; ++i) sum += words[c * kFingerprintSamples + i];
    }
    return sum;
  }
  // Any source other than kind 0 is read only through a loaded plugin of source kind 3.
  if (RecordInfo.sourceKind != 3 || !PluginModule.IsLoaded()) return 0;
  auto dataType = PluginModule.Function<ImpGetDataType>("GetDataType");
  if (dataType == nullptr) return 0;
  const int type = dataType(path);
  // Only plugin data types 0 and 1 are summed; any other type gives 0.
  if (type != 0 && type != 1) return 0;
  auto wordData = PluginModule.Function<ImpGetRawWordData>("GetRawWordData");
  if (wordData == nullptr) return 0;
  std::vector<std::uint16_t> words(kFingerprintSamples);
  for (int c = 0; c < channels; ++c) {
    if (!Selected(channelFlags, c)) continue;
    // Each channel starts at its own rate here. A start beyond the int32 range skips that channel
    // instead of failing the whole sum.
    const std::int64_t first = static_cast<std::int64_t>(std::max(ChInfo[c].rate, 0)) * seconds;
    if (first > 0x7FFFFFFF) continue;
    // Zeroed before each read so a short read adds nothing left over from the previous channel.
    std::fill(words.begin(), words.end(), 0);
    // A zero return from the plugin read skips this channel; the others still count.
    if (wordData(path, 0, MontageNumber, PluginChannel(c), static_cast<std::int32_t>(first), kFingerprintSamples,
                 words.data()) == 0)
      continue;
    for (std::uint16_t w : words) sum += w;
  }
  return sum;
}

// Returns 0 for an out-of-range kind, channel or start and leaves SimpleSpectrum untouched.
// Otherwise it rebuilds the spectrum and returns 1.
int CQLM2_AnalyzerDoc::CalcSimpleFFTData(short kind, int channel, int start) {
  if (kind < 0 || kind >= LyrRecordInfo::kPageBufferCount) return 0;
  if (channel < 0 || channel >= std::clamp(RecordInfo.channelCount, 0, 32)) return 0;
  const LyrChInfo& ch = ChInfo[channel];
  if (start < 0 || static_cast<std::uint32_t>(start) >= ch.dataCount) return 0;
  ui::WaitCursor wait;
  const FFTPageParam& p = Params.fftPage;
  const int N = static_cast<int>(p.simpleFftPoints);
  const int A = p.simpleAveraging;
  // N points give N/2 + 1 bins, e.g. 1024 points give 513. A nonpositive N leaves the spectrum
  // with no values.
  const int bins = N > 0 ? N / 2 + 1 : 0;
  SimpleSpectrum.values.assign(static_cast<std::size_t>(bins), 0.0f);
  SimpleSpectrum.valueCount = bins;
  // With fewer than 4 points or no averaging, the values stay zero but the spectrum is still
  // marked as this channel's.
  if (N >= 4 && A > 0) {
    // A blocks of N samples in a row. Whatever the page cannot supply stays zero.
    std::vector<float> work(static_cast<std::size_t>(A) * static_cast<std::size_t>(N), 0.0f);
    std::vector<float>& slot = RecordInfo.pageBuffers[static_cast<std::size_t>(kind)];
    const std::size_t pageSamples = static_cast<std::size_t>(std::max(ch.rate, 0)) * std::max(PageSeconds, 0);
    const float* data = GetChDataPtr(kind, static_cast<unsigned>(channel), slot.data());
    // A null channel pointer sets offset to the slot size, so held becomes 0 and nothing is
    // copied.
    const std::size_t offset = data != nullptr ? static_cast<std::size_t>(data - slot.data()) : slot.size();
    // Only the channel's page data is taken, and only what the slot really holds.
    const std::size_t held = offset < slot.size() ? std::min(pageSamples, slot.size() - offset) : 0;
    const std::size_t from = static_cast<std::size_t>(start);
    // E.g. 6000 samples held, start 5000 and a 4096-sample work area: 1000 are copied and the
    // other 3096 stay zero.
    const std::size_t take = from < held ? std::min(work.size(), held - from) : 0;
    if (take > 0) std::copy(data + from, data + from + take, work.begin());
    CalcFFTData(work.data(), SimpleSpectrum.values.data(), static_cast<unsigned short>(A), N,
                static_cast<short>(p.windowType), static_cast<short>(p.unit), ch.rate);
  }
  SimpleSpectrum.channel = channel;
  return 1;
}

// Returns without computing when the ECG channel is out of range or when the peak table or either
// output array is empty.
void CQLM2_AnalyzerDoc::CalcLFHF() {
  SleepDstrbParam& sd = Params.sleepDstrb;
  const int ecg = sd.ecgChannel;
  if (ecg < 0 || ecg >= std::clamp(RecordInfo.channelCount, 0, 32)) return;
  EcgRcgnzTable& peaks = RecognitionTables.ECGRcgnz();
  std::vector<double>& lf = RecognitionTables.ECGLF();
  std::vector<double>& hf = RecognitionTables.ECGHF();
  if (peaks.count <= 0 || lf.empty() || hf.empty()) return;
  LfHfSources src;
  src.param = &sd;
  // The peak count is capped by the positions actually stored, so the span never reaches past the
  // vector.
  const std::size_t held = std::min(static_cast<std::size_t>(peaks.count), peaks.positions.size());
  src.peaks = std::span<const std::int32_t>(peaks.positions.data(), held);
  src.samplingRate = ChInfo[static_cast<std::size_t>(ecg)].rate;
  src.fftPoints = GetFFTPointNum();
  src.epochCount = GetDivNum(EpochSeconds);
  src.epochSeconds = EpochSeconds;
  src.lf = lf;
  src.hf = hf;
  // Messages from the calculation are shown to the user in a message box.
  src.report = [](const std::string& message) { ui::MessageBox(message); };
  LyrTrendFFTCalc(src).TrendFFTTransaction();
}

/*
 * Cuts a range of epochs of the selected channels out of the open recording and writes them as a
 * new raw data file. The file holds a head (ID, header, common, channel and subject groups), a
 * 4-byte length, the 16-bit samples epoch by epoch as interleaved frames, and an event group when
 * any event falls in the range. WriteRawOutput builds a Cut from the selection and the range.
 * EpochSource then reads each epoch either from the program's own raw file or through an import
 * plugin's GetRawWordData entry. Every write goes through an AtomicFileWriter that is committed
 * only after the last part. Any failure travels as a Failed exception holding the user's text, is
 * caught once in WriteRawOutput, aborts the writer and is shown.
 */
#include "app/results/raw_output_file.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <vector>

#include "app/document/analysis_clock.h"
#include "app/document/import_plugin.h"
#include "app/document/import_plugin_abi.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/time_point_scale.h"
#include "common/fileaccess/fyn_byte_io.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "common/fileaccess/fyn_file_io.h"
#include "common/fileaccess/fyn_file_write.h"
#include "common/fileaccess/fyn_group_codec.h"
#include "platform/draw/gdi.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace rawout {

namespace {

// Prefix of every failure text, so the message names the operation that failed.
constexpr char kWhere[] = "CMainFrame::RawOutput";
constexpr std::uint32_t kStrWriteFailed = 63477;  // "Fail to write data."
constexpr std::uint32_t kStrNoMemory = 2522;      // "Fail to get memory."
// Shown when the target path names the recording that is open, which EpochSource would be reading
// while the file is written.
constexpr std::uint32_t kStrOpenRecording = 63481;
// The sourceKind values EpochSource can read from; a recording of any other kind fails before the
// output file is opened.
constexpr int kOwnRaw = 0;
constexpr int kPlugin = 3;

// Thrown at any step of the cut and caught only in WriteRawOutput, where its text is shown once
// and the writer is aborted.
struct Failed {
  std::string text;
};

void Say(const std::string& text) { ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION); }

// Turns a raw reader status into message text. EpochSource also passes -4 itself when the stored
// channel count is unusable or a selected channel lies past it. Any unknown code becomes "Another
// ERR".
std::string ReadErrorText(int code) {
  switch (code) {
    case -2: return "GetRawDataWORDAll: NO_INIT";
    case -1: return "GetRawDataWORDAll: ERR";
    case -3: return "GetRawDataWORDAll: NO_EVENT";
    case -4: return "GetRawDataWORDAll: NO_GROUP";
    default: return "GetRawDataWORDAll: Another ERR";
  }
}

// What the file is cut from: the selected channels, the range and its first sample.
struct Cut {
  std::vector<int> channels;     // selected, in channel order
  // The rate of the last selected channel is used for every selected channel, both for the epoch
  // size and for the stored rate.
  std::uint32_t rate = 0;        // R, of the last selected channel
  // Samples per channel in one epoch; for example, 30-second epochs at 200 per second give S =
  // 6000.
  std::int64_t perEpoch = 0;     // S = E x R
  // First and last epoch of the range, both inclusive; first is never below zero.
  std::int64_t first = 0;        // F
  std::int64_t last = 0;         // L
  std::int64_t p0 = 0;           // first sample of the range
  std::int64_t p1 = 0;           // last sample of the range
  // Samples per channel in the whole range; for example, epochs 2 to 4 with S = 6000 give 3 x 6000
  // = 18000.
  std::uint32_t dataCount = 0;   // (L - F + 1) x S
  // Offsets are taken from P0, so an event at the range's first sample is stored at position 0.
  std::vector<std::pair<std::uint16_t, std::uint32_t>> events;  // type, position - P0
};

// Fills one channel record for the channel group. An uncalibrated channel gets a placeholder
// calibration: samples 0 to 0xFFFF are mapped to -fullScale x 0.001 to +fullScale x 0.001 with the
// unit "volt". For example, fullScale 5000 gives -5 and 5.
void WriteChannelUnit(fyn::ByteWriter& w, const LyrChInfo& ch) {
  _FynRawG2Param p;
  p.name = ch.name;
  p.channelWord = ch.calibration.channel;
  p.fullScale = ch.calibration.fullScale;
  if (ch.calibration.calibrated != 0) {
    p.calFlag = 1;
    p.calTopSample = ch.calibration.topSample;
    p.calBottomSample = ch.calibration.bottomSample;
    p.calTopPhysical = ch.calibration.topValue;
    p.calBottomPhysical = ch.calibration.bottomValue;
    p.unit = ch.unit;
  } else {
    p.calFlag = 0;
    p.calTopSample = 0xFFFF;
    p.calBottomSample = 0;
    p.calTopPhysical = ch.calibration.fullScale * 0.001;
    p.calBottomPhysical = ch.calibration.fullScale * -0.001;
    p.unit = "volt";
  }
  // The draw rate is always flagged as present and taken from the channel's unitsPerCm.
  p.drawRateFlag = 1;
  p.drawRate = ch.unitsPerCm;
  // The channel colour is stored as three words, one for each of its red, green and blue
  // components.
  p.words = {static_cast<std::uint16_t>(draw::GetRValue(ch.colour)), static_cast<std::uint16_t>(draw::GetGValue(ch.colour)),
             static_cast<std::uint16_t>(draw::GetBValue(ch.colour))};
  fyn::WriteRawG2Unit(w, p);
}

// Writes the subject group in this order: identification, the patient item (name, gender, BCD age,
// memo), five fixed entries and the free comments. The group is then zero-padded to exactly
// kPropertyGroupBytes.
void WriteSubjectGroup(fyn::ByteWriter& w, const LyrRecordInfo& r) {
  const std::size_t group = w.BeginItem();
  w.U32(18);
  w.Text("ORVENTALIS");
  w.U16(7);  // units
  w.U16(3);  // layout version
  const std::size_t patient = w.BeginItem();
  w.Text(fyn::EncodeFileText(r.subjectName));
  w.U16(static_cast<std::uint16_t>(r.gender));
  std::uint32_t age = 0;
  // Years are clamped to 0-999 and months to 0-99 before BCD encoding, so the digits fit the age
  // field whatever the document holds.
  FynFileWriteOVG3::CreateBCDAge(static_cast<std::uint16_t>(std::clamp(r.ageYears, 0, 999)),
                                 static_cast<std::uint16_t>(std::clamp(r.ageMonths, 0, 99)), &age);
  w.U32(age);
  w.Text(fyn::EncodeFileText(r.memo));
  w.EndItem(patient);
  for (int k = 0; k < 5; ++k) {
    w.U32(6);
    w.U16(0);
  }
  const std::size_t comments = w.BeginItem();
  w.U16(static_cast<std::uint16_t>(r.freeComments.size()));
  for (const auto& item : r.freeComments) {
    const std::size_t entry = w.BeginItem();
    w.Text(fyn::EncodeFileText(item.label));
    w.Text(fyn::EncodeFileText(item.text));
    w.EndItem(entry);
  }
  w.EndItem(comments);
  // Bytes written since the group began. A group longer than the fixed size fails the write rather
  // than being cut; a shorter one is padded with zeros up to that size.
  const std::size_t used = w.size() - group;
  if (used > kPropertyGroupBytes) throw Failed{std::string(kWhere) + res::LoadString(kStrWriteFailed)};
  w.Zeros(kPropertyGroupBytes - used);
  w.EndItem(group);
}

// Items 1 to 5 of the file: ID, header, common group, channel group, subject group.
std::vector<unsigned char> HeadBytes(const CQLM2_AnalyzerDoc& doc, const Cut& cut) {
  const LyrRecordInfo& r = doc.RecordInfo;
  fyn::ByteWriter w;
  w.U32(26);
  w.U16(2);
  w.Text("FY_VEX_RAWDATA");
  w.U16(0x0110);

  // With events the header counts 5 items and a flag of 1, otherwise 4 and 0. This must agree with
  // WriteRawOutput, which appends EventBytes only when cut.events is not empty.
  const bool events = !cut.events.empty();
  w.U32(8);
  w.U16(events ? 5 : 4);
  w.U16(events ? 1 : 0);

  const std::size_t common = w.BeginItem();
  w.U16(3);
  w.U32(24);
  w.U16(r.dataType != 0 ? 1 : 0);
  w.U16(static_cast<std::uint16_t>(cut.channels.size()));
  w.U32(cut.dataCount);
  // The stored rate is R x 1.00001; for example, 200 is written as 200.002.
  w.F64(static_cast<double>(cut.rate) * 1.00001);
  w.U16(16);
  w.U16(0);
  w.U32(20);
  // With a valid start time, the stored time is the recording's start moved on by the analysis
  // range start plus first x EpochSeconds. For example, epoch 10 of 30-second epochs lies 300 s
  // past the range start. Without one, a fixed placeholder date is written.
  if (r.startTimeValid != 0) {
    const CalendarTime start{r.startDateTime[0], r.startDateTime[1], r.startDateTime[2],
                             r.startDateTime[3], r.startDateTime[4], r.startDateTime[5]};
    const CalendarTime t =
        AddSeconds(start, analysisclock::RangeStartSeconds(doc) + static_cast<std::int64_t>(EpochSeconds) * cut.first);
    // The leading word is 1 with a real time and 0 with the placeholder.
    for (int v : {1, t.year, t.month, t.day, t.hour, t.minute, t.second, 0}) w.U16(static_cast<std::uint16_t>(v));
  } else {
    for (int v : {0, 2000, 1, 1, 0, 0, 0, 0}) w.U16(static_cast<std::uint16_t>(v));
  }
  w.U32(14);
  w.U16(0);
  w.U16(0);
  w.U32(0);
  w.U16(0xFFFF);
  w.EndItem(common);

  const std::size_t channels = w.BeginItem();
  w.U16(static_cast<std::uint16_t>(cut.channels.size()));
  // One unit per selected channel, in the same order as the frames' words.
  for (int c : cut.channels) WriteChannelUnit(w, doc.ChInfo[static_cast<std::size_t>(c)]);
  w.EndItem(channels);

  WriteSubjectGroup(w, r);
  return std::move(w.bytes());
}

// Builds the event group from every name in the document's event list, not only those used, then
// the count and a type and offset pair for each event in the range. It is only called when
// cut.events is not empty.
std::vector<unsigned char> EventBytes(const CQLM2_AnalyzerDoc& doc, const Cut& cut) {
  fyn::ByteWriter w;
  const std::size_t group = w.BeginItem();
  w.U16(2);
  const std::size_t names = w.BeginItem();
  w.U16(static_cast<std::uint16_t>(doc.EventNames.size()));
  for (const std::string& name : doc.EventNames) w.Text(fyn::EncodeFileText(name));
  w.EndItem(names);
  const std::size_t list = w.BeginItem();
  w.U32(static_cast<std::uint32_t>(cut.events.size()));
  for (const auto& [type, position] : cut.events) {
    w.U16(type);
    w.U32(position);
  }
  w.EndItem(list);
  w.EndItem(group);
  return std::move(w.bytes());
}

// Reads one epoch's samples of the selected channels as sample frames.
class EpochSource {
 public:
  // Sizes the buffers for one epoch. frames_ holds S frames of K words. For the own raw file,
  // words_ holds S words for every stored channel, because GetRawDataWORDAll fills all of them;
  // for a plugin it holds S words per selected channel. Any failure here happens before the output
  // file is opened.
  EpochSource(CQLM2_AnalyzerDoc& doc, const Cut& cut) : doc_(doc), cut_(cut) {
    const std::size_t s = static_cast<std::size_t>(cut.perEpoch);
    frames_.resize(s * cut.channels.size());
    if (doc.RecordInfo.sourceKind == kOwnRaw) {
      raw_ = std::make_unique<FynFileAccessRaw>(doc.RecordInfo.path.c_str());
      const std::int16_t init = raw_->InitParams();
      if (init != 0) throw Failed{std::string(kWhere) + "\n" + ReadErrorText(init)};
      std::int16_t stored = 0;
      const std::int16_t status = raw_->GetGroup1_channels(stored);
      // The stored channel count must be positive and every selected channel must lie below it;
      // otherwise the NO_GROUP text is used.
      if (status != 0 || stored <= 0) throw Failed{std::string(kWhere) + "\n" + ReadErrorText(status != 0 ? status : -4)};
      storedChannels_ = stored;
      if (std::any_of(cut.channels.begin(), cut.channels.end(), [&](int c) { return c >= stored; }))
        throw Failed{std::string(kWhere) + "\n" + ReadErrorText(-4)};
      words_.resize(s * static_cast<std::size_t>(stored));
    } else if (doc.RecordInfo.sourceKind == kPlugin) {
      // The entry is looked up only when the plugin module is loaded; without it the cut fails
      // with NO_ENTRY.
      if (PluginModule.IsLoaded()) wordData_ = PluginModule.Function<ImpGetRawWordData>("GetRawWordData");
      if (wordData_ == nullptr) throw Failed{std::string(kWhere) + "\n" + "GetRawWordData: NO_ENTRY"};
      words_.resize(s * cut.channels.size());
    } else {
      throw Failed{std::string(kWhere) + res::LoadString(kStrWriteFailed)};
    }
  }

  // The frames of epoch e (S frames of K words), or a failure with the user's text.
  const std::vector<std::uint16_t>& Epoch(std::int64_t e) {
    const std::int64_t s = cut_.perEpoch;
    const std::size_t k = cut_.channels.size();
    // Cleared before every read, so words the reader does not fill are zero and never the previous
    // epoch's samples.
    std::fill(words_.begin(), words_.end(), 0);
    if (raw_) {
      // The epoch's first frame on the recording's clock (the file's frames hold every channel).
      const std::int64_t from = analysisclock::ToRecording(doc_, s * e, cut_.rate);
      // The reader takes 32-bit sample numbers, so the epoch's span from..from+S-1 must fit them.
      if (from < 0 || from + s - 1 > 0xFFFFFFFFll) throw Failed{std::string(kWhere) + "\n" + ReadErrorText(-1)};
      const std::int16_t status = raw_->GetRawDataWORDAll(static_cast<std::uint32_t>(from),
                                                          static_cast<std::uint32_t>(from + s - 1), words_.data());
      if (status != 0) throw Failed{std::string(kWhere) + "\n" + ReadErrorText(status)};
      // The file's words lie channel after channel, S words each. This loop interleaves the
      // selected ones so that frame i holds K words in selection order. For example, with channels
      // 0 and 3 and S = 6000, frames_[2i+1] takes words_[3 x 6000 + i].
      for (std::size_t j = 0; j < k; ++j) {
        const std::uint16_t* src = words_.data() + static_cast<std::size_t>(cut_.channels[j]) * static_cast<std::size_t>(s);
        for (std::int64_t i = 0; i < s; ++i) frames_[static_cast<std::size_t>(i) * k + j] = src[i];
      }
      return frames_;
    }
    const std::int64_t from = analysisclock::ToRecording(doc_, s * e, cut_.rate);
    // The plugin takes a 32-bit signed start and count, so both must fit that type.
    if (from < 0 || from > 0x7FFFFFFF || s > 0x7FFFFFFF) throw Failed{std::string(kWhere) + "\n" + "GetRawWordData: ERR"};
    for (std::size_t j = 0; j < k; ++j) {
      const int c = cut_.channels[j];
      std::uint16_t* dst = words_.data() + j * static_cast<std::size_t>(s);
      // Each selected channel is read on its own into its S-word slice of words_, through the
      // document's montage and plugin channel mapping; a return of 0 fails the cut.
      if (wordData_(doc_.RecordInfo.path.c_str(), 0, doc_.MontageNumber, doc_.PluginChannel(c), static_cast<std::int32_t>(from),
                    static_cast<int>(s), dst) == 0)
        throw Failed{std::string(kWhere) + "\n" + "GetRawWordData: ERR"};
      // A channel with invert set has every word XORed with 0xFFFF; for example, 0x0001 becomes
      // 0xFFFE. Words from the own raw file are copied unchanged.
      const std::uint16_t flip = doc_.ChInfo[static_cast<std::size_t>(c)].invert != 0 ? 0xFFFF : 0;
      for (std::int64_t i = 0; i < s; ++i) frames_[static_cast<std::size_t>(i) * k + j] = dst[i] ^ flip;
    }
    return frames_;
  }

 private:
  CQLM2_AnalyzerDoc& doc_;
  const Cut& cut_;
  // Set only for the own raw file; Epoch chooses its reading path by whether this is present.
  std::unique_ptr<FynFileAccessRaw> raw_;
  ImpGetRawWordData wordData_ = nullptr;
  int storedChannels_ = 0;
  std::vector<std::uint16_t> words_;
  std::vector<std::uint16_t> frames_;
};

// Every write is checked, and a short write becomes the write-failed text.
void Put(sys::AtomicFileWriter& out, const void* data, std::size_t n) {
  if (!out.Write(data, n)) throw Failed{std::string(kWhere) + res::LoadString(kStrWriteFailed)};
}

}  // namespace

// True when both paths name the same file. std::filesystem::equivalent needs both files to exist;
// comparing the weakly canonical forms also covers a target that does not exist yet. An empty path
// on either side is never a match.
bool IsOpenRecording(const CQLM2_AnalyzerDoc& doc, const std::string& path) {
  const std::string& open = doc.RecordInfo.path;
  if (open.empty() || path.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(open, path, ec)) return true;
  return std::filesystem::weakly_canonical(open, ec) == std::filesystem::weakly_canonical(path, ec);
}

// Returns 1 when the file was committed and 0 after a message has been shown.
int WriteRawOutput(CQLM2_AnalyzerDoc& doc, const std::string& path, std::int32_t first, std::int32_t last,
                   const std::array<std::int32_t, 32>& selected) {
  ui::WaitCursor wait;
  if (IsOpenRecording(doc, path)) {
    Say(res::LoadString(kStrOpenRecording));
    return 0;
  }
  sys::AtomicFileWriter out;
  try {
    Cut cut;
    // Only the first 32 channels are looked at, which matches the size of the selection array.
    const int channels = std::clamp<int>(doc.RecordInfo.channelCount, 0, 32);
    for (int c = 0; c < channels; ++c)
      if (selected[static_cast<std::size_t>(c)] != 0) cut.channels.push_back(c);
    if (cut.channels.empty()) throw Failed{std::string(kWhere) + "\n" + "pAllChData2: NO_DATA"};
    const LyrChInfo& lastCh = doc.ChInfo[static_cast<std::size_t>(cut.channels.back())];
    // A negative rate becomes 0 and is then refused along with a zero rate.
    cut.rate = static_cast<std::uint32_t>(std::max(lastCh.rate, 0));
    cut.perEpoch = static_cast<std::int64_t>(std::max<std::int32_t>(EpochSeconds, 0)) * cut.rate;
    // The range may be given in either order. Only the first epoch is clamped at zero, so a
    // negative last epoch ends up below first and is refused.
    if (first > last) std::swap(first, last);
    cut.first = std::max<std::int32_t>(first, 0);
    cut.last = last;
    const std::int64_t samples = (cut.last - cut.first + 1) * cut.perEpoch;
    // The sample block's byte count is written as a 4-byte length, so it must fit 32 bits. For
    // example, 18000 samples x 4 channels give 4 + 2 x 72000 = 144004.
    const std::int64_t dataBytes = 4 + 2 * samples * static_cast<std::int64_t>(cut.channels.size());
    if (cut.rate == 0 || cut.perEpoch == 0 || cut.last < cut.first || dataBytes > 0xFFFFFFFFll)
      throw Failed{std::string(kWhere) + res::LoadString(kStrWriteFailed)};
    cut.dataCount = static_cast<std::uint32_t>(samples);
    // The range's first and last samples on the recording's clock, where the events lie.
    cut.p0 = analysisclock::ToRecording(doc, cut.perEpoch * cut.first, cut.rate);
    // P1 is the sample just before epoch last+1 begins, so the whole last epoch is inside the
    // range. Events from P0 to P1 inclusive are kept.
    cut.p1 = analysisclock::ToRecording(doc, cut.perEpoch * (cut.last + 1), cut.rate) - 1;
    for (const auto& ev : doc.Events)
      if (ev.position >= cut.p0 && ev.position <= cut.p1)
        cut.events.emplace_back(static_cast<std::uint16_t>(ev.type), static_cast<std::uint32_t>(ev.position - cut.p0));

    // The source is built before the output is opened, so a recording that cannot be read leaves
    // no new file behind.
    EpochSource source(doc, cut);
    if (!out.Open(path)) throw Failed{std::string(kWhere) + res::LoadString(kStrWriteFailed)};
    const std::vector<unsigned char> head = HeadBytes(doc, cut);
    Put(out, head.data(), head.size());
    unsigned char length[4];
    // The length is written low byte first.
    for (int i = 0; i < 4; ++i) length[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(dataBytes) >> (8 * i));
    Put(out, length, 4);
    std::vector<unsigned char> bytes;
    for (std::int64_t e = cut.first; e <= cut.last; ++e) {
      const std::vector<std::uint16_t>& frames = source.Epoch(e);
      bytes.resize(frames.size() * 2);
      for (std::size_t i = 0; i < frames.size(); ++i) {
        // Each sample word is also written low byte first.
        bytes[2 * i] = static_cast<unsigned char>(frames[i]);
        bytes[2 * i + 1] = static_cast<unsigned char>(frames[i] >> 8);
      }
      Put(out, bytes.data(), bytes.size());
    }
    // The event group follows only when the header announced it.
    if (!cut.events.empty()) {
      const std::vector<unsigned char> events = EventBytes(doc, cut);
      Put(out, events.data(), events.size());
    }
    if (!out.Commit()) throw Failed{std::string(kWhere) + res::LoadString(kStrWriteFailed)};
  } catch (const Failed& f) {
    out.Abort();
    Say(f.text);
    return 0;
  } catch (const std::bad_alloc&) {
    out.Abort();
    Say(std::string(kWhere) + res::LoadString(kStrNoMemory));
    return 0;
  } catch (const std::length_error&) {
    out.Abort();
    Say(std::string(kWhere) + res::LoadString(kStrNoMemory));
    return 0;
  }
  return 1;
}

}  // namespace rawout

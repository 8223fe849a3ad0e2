// Reading a recording's channel count, header, subject data and calibration from its source:
// the program's own raw or analysis file, or the loaded import plug-in.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/document/import_plugin.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/subject_preview.h"
#include "app/stored_settings/program_settings.h"
#include "common/fileaccess/fyn_file_access_ana.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "app/document/recording_probe.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {

// Upper bound on the channel count applied before each per-channel loop in this file. A count
// above 32 is clamped to 32, and CheckRecordLength checks no channels when the count is outside
// 1..32.
constexpr int kMaxChannels = 32;

// Run before any source fills the subject, so that a field the source leaves out is empty and does
// not carry over from the previous recording.
void ClearSubject(LyrRecordInfo& r) {
  r.subjectName.clear();
  r.gender = -1;
  r.ageYears = 0;
  r.ageMonths = 0;
  r.memo.clear();
  for (auto& item : r.freeComments) item = {};
}

// Stores a start time from the source when it is a plausible date; otherwise the default stays.
void StoreStartTime(LyrRecordInfo& r, unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                    unsigned second, unsigned ms) {
  // Only the date is checked: hour, minute, second and milliseconds pass as given. A year of 1969
  // returns here and leaves the default that ResetStartTime set, with startTimeValid still 0.
  if (year < 1970 || year > 2038 || month < 1 || month > 12 || day < 1 || day > 31) return;
  r.startDateTime = {static_cast<std::uint16_t>(year),   static_cast<std::uint16_t>(month),
                     static_cast<std::uint16_t>(day),    static_cast<std::uint16_t>(hour),
                     static_cast<std::uint16_t>(minute), static_cast<std::uint16_t>(second),
                     static_cast<std::uint16_t>(ms)};
  // Milliseconds since midnight. For 01:02:03.004 this is ((1*60+2)*60+3)*1000+4 = 3723004.
  r.startTimeOfDayMs = ((hour * 60u + minute) * 60u + second) * 1000u + ms;
  r.startTimeValid = 1;
}

// Default start used whenever the source gives no usable date. The header readers call it first,
// so a failed read leaves this value in place.
void ResetStartTime(LyrRecordInfo& r) {
  r.startDateTime = {2000, 1, 1, 0, 0, 0, 0};
  r.startTimeOfDayMs = 0;
  r.startTimeValid = 0;
}

// Subject data of an own file: the "SLEEP" comments, then the "ORVENTALIS" patient record.
void ReadOwnSubject(FynFileAccess& reader, LyrRecordInfo& r) {
  // A lookup counts as found only when it returns 0 and the offset is nonzero.
  std::uint32_t offset = 0;
  if (reader.GetPropGroupAddress("SLEEP", &offset) == 0 && offset != 0)
    CQLM2_AnalyzerDoc::ReadSleepGroupComments(offset, r.path, r);
  // Cleared so that the ORVENTALIS check cannot act on the SLEEP group's offset.
  offset = 0;
  if (reader.GetPropGroupAddress("ORVENTALIS", &offset) != 0 || offset == 0) return;
  _FynOVPatientInfo patient;
  if (reader.GetOVPatientInfo(&patient) == 0) {
    r.subjectName = CutField(patient.text1, 20);
    r.gender = static_cast<std::int16_t>(patient.patientWord);
    r.ageYears = patient.ageYears;
    r.ageMonths = patient.ageMonths;
    r.memo = CutField(patient.text2, 60);
  }
  // All 10 entries are copied into freeComments at the same positions, and only when the whole
  // read succeeds.
  std::array<_FynOVFreeCommentInfo, 10> comments;
  if (reader.GetOVFreeCommentInfo(comments.data(), 10) == 0) {
    for (std::size_t i = 0; i < comments.size(); ++i) {
      r.freeComments[i].label = CutField(comments[i].text1, 20);
      r.freeComments[i].text = CutField(comments[i].text2, 30);
    }
  }
}

// Display units per centimetre of an own raw channel. A stored draw rate of 0 or less would
// give no usable scale (the page drawing divides by it): such a channel keeps 100.0.
double OwnUnitsPerCm(const _FynRawG2Param& g2, bool sleepGroup, double current) {
  // A channel whose draw rate is not flagged keeps the scale it already had.
  if (g2.drawRateFlag != 1) return current;
  // The negated comparison also sends NaN to the fallback.
  if (!(g2.drawRate > 0.0)) return 100.0;
  // With a SLEEP group, the physical span is divided by a tenth of the draw rate. For example, top
  // 100 and bottom -100 with draw rate 20 give 200 / 2 = 100 units per cm. Without the group, the
  // draw rate is the scale itself.
  return sleepGroup ? (g2.calTopPhysical - g2.calBottomPhysical) / (g2.drawRate * 0.1) : g2.drawRate;
}

}  // namespace

// Returns the number of channels the document holds, and 0 on any failure or unknown source kind.
// The source-channel list and count are cleared first, so raw and analysis files leave them empty.
// Only the plug-in path fills them.
std::int16_t CQLM2_AnalyzerDoc::ReadChNum() {
  const std::string& path = RecordInfo.path;
  SourceChannels.clear();
  SourceChannelCount = 0;
  switch (RecordInfo.sourceKind) {
    case 0: {
      FynFileAccessRaw raw(path.c_str());
      std::int16_t channels = 0;
      // InitParams has to succeed before any group field is read.
      if (raw.InitParams() != 0 || raw.GetGroup1_channels(channels) != 0) return 0;
      return channels;
    }
    case 1: {
      FynFileAccessAna ana(path.c_str());
      if (ana.InitParams() != 0) return 0;
      return ana.GetChannelNum();
    }
    case 3: {
      auto getChNum = PluginModule.IsLoaded() ? PluginModule.Function<ImpGetChNum>("GetChNum") : nullptr;
      if (getChNum == nullptr) return 0;
      const int total = getChNum(path.c_str(), MontageNumber);
      // A count outside 1..kMaxPluginChannels is returned clamped, with no channel list built. For
      // example, -5 gives 0 and 40000 gives 32767.
      if (total <= 0 || total > kMaxPluginChannels) return static_cast<std::int16_t>(std::clamp(total, 0, 0x7FFF));
      // A channel whose rate the program cannot hold is left out; the rest is the recording.
      auto sampling = PluginModule.Function<ImpGetSampling>("GetSampling");
      std::vector<std::pair<double, std::int64_t>> rates;
      for (int c = 0; c < total; ++c) {
        double hz = -1.0;
        // A failed or missing rate query is recorded as -1. The plug-in functions report success
        // with a nonzero return.
        if (sampling == nullptr || sampling(path.c_str(), MontageNumber, c, &hz) == 0) hz = -1.0;
        rates.emplace_back(hz, -1);
      }
      // The full source count is kept apart from the held list. ReadCalInfo and ReadFilterInfo
      // size their plug-in buffers from it.
      SourceChannelCount = total;
      SourceChannels = HeldChannels(rates);
      const std::string note =
          LeftOutChannelsNote(rates, PluginChannelNames(PluginModule, path, MontageNumber, total));
      if (!note.empty()) openNotes_.push_back(note);
      return static_cast<std::int16_t>(SourceChannels.size());
    }
    default:
      return 0;
  }
}

// Returns 1 when the header is read and 0 on failure. The subject, start time and events are reset
// first, so a failure part-way leaves defaults in place and not the previous recording's values.
int CQLM2_AnalyzerDoc::ReadRecordHeader() {
  LyrRecordInfo& r = RecordInfo;
  const int channels = std::clamp(r.channelCount, 0, kMaxChannels);
  ClearSubject(r);
  ResetStartTime(r);
  EventNames.clear();
  Events.clear();
  EventRate = 0;
  const char* path = r.path.c_str();
  if (r.sourceKind == 0) {
    FynFileAccessRaw raw(path);
    _FynRawG1Param g1;
    if (raw.InitParams() != 0 || raw.GetGroup1ParamRaw(&g1) != 0) return 0;
    r.dataType = g1.dataType;
    // Any nonzero data type is taken as unsigned samples.
    UnsignedSamples = g1.dataType != 0 ? 1 : 0;
    for (int c = 0; c < channels; ++c) {
      // An own raw file has one rate and one sample count in group 1, copied to every channel.
      ChInfo[c].rate = WholeSamplingRate(g1.samplingHz);
      ChInfo[c].dataCount = g1.dataCount;
    }
    // The start time is taken only when the file flags it. Otherwise the reset default stays.
    if (g1.startTimeFlag != 0) StoreStartTime(r, g1.year, g1.month, g1.day, g1.hour, g1.minute, g1.second, g1.millisecond);
    ReadOwnSubject(raw, r);
    // Events that cannot be read leave the event table empty; the recording still opens.
    if (raw.GetEventFlg() > 0 && getEventInfo() != 0 && getEventData() == 0) EventNames.clear();
    return 1;
  }
  // Analysis files are read per channel, and any channel that fails fails the whole header. No
  // start time or events are read here, so those keep their reset values.
  if (r.sourceKind == 1) {
    FynFileAccessAna ana(path);
    if (ana.InitParams() != 0) return 0;
    for (int c = 0; c < channels; ++c) {
      _FynAnaG2Param g2;
      if (ana.GetGroup2ParamAna(c, &g2) != 0) return 0;
      ChInfo[c].rate = WholeSamplingRate(g2.value5);
      ChInfo[c].dataCount = g2.dataCount;
    }
    ReadOwnSubject(ana, r);
    return 1;
  }
  // The plug-in is asked again whether it accepts the file before any field is read. A data type
  // of -1 ends the read.
  if (r.sourceKind != 3 || !PluginModule.IsLoaded()) return 0;
  auto checkType = PluginModule.Function<ImpCheckFileType>("CheckFileType");
  if (checkType == nullptr || checkType(path) == 0) return 0;
  auto dataType = PluginModule.Function<ImpGetDataType>("GetDataType");
  if (dataType == nullptr) return 0;
  const int type = dataType(path);
  if (type == -1) return 0;
  r.dataType = static_cast<std::uint16_t>(type);
  // The plug-in's calibration points are its digital minimum and maximum as 16-bit words:
  // data type 0 gives them in two's complement, as the raw reader takes type 0.
  UnsignedSamples = type != 0 ? 1 : 0;
  auto sampling = PluginModule.Function<ImpGetSampling>("GetSampling");
  auto dataNum = PluginModule.Function<ImpGetDataNum>("GetDataNum");
  if (sampling == nullptr || dataNum == nullptr) return 0;
  // Each held channel c is asked for under PluginChannel(c). A failure returns 0 with the channels
  // before it already filled.
  for (int c = 0; c < channels; ++c) {
    double hz = 0.0;
    if (sampling(path, MontageNumber, PluginChannel(c), &hz) == 0) return 0;
    ChInfo[c].rate = WholeSamplingRate(hz);
  }
  for (int c = 0; c < channels; ++c) {
    std::uint32_t count = 0;
    if (dataNum(path, 0, MontageNumber, PluginChannel(c), &count) == 0) return 0;
    ChInfo[c].dataCount = count;
  }
  auto actualTime = PluginModule.Function<ImpGetActualTime>("GetActualTime");
  if (actualTime == nullptr) return 0;
  ImpStartTime t = {};
  // The time array is read at indices 0, 1 and 3 to 7; index 2 is not passed. A zero return keeps
  // the default start time.
  if (actualTime(path, 0, MontageNumber, 0, t) != 0) StoreStartTime(r, t[0], t[1], t[3], t[4], t[5], t[6], t[7]);
  // A plug-in header counts as read only if the subject query also succeeds.
  if (ReadSubjectInfo() == 0) return 0;
  auto eventNum = PluginModule.Function<ImpGetEventNum>("GetEventNum");
  if (eventNum == nullptr) return 0;
  if (eventNum(path, 0, MontageNumber) != 0 && getEventInfo() != 0 && getEventData() == 0) EventNames.clear();
  return 1;
}

// Returns 0 only when no plug-in is loaded. A plug-in that gives no subject still returns 1 with
// the cleared fields. The memo is never set from a plug-in.
int CQLM2_AnalyzerDoc::ReadSubjectInfo() {
  if (!PluginModule.IsLoaded()) return 0;
  LyrRecordInfo& r = RecordInfo;
  ClearSubject(r);
  const PluginSubject s = CallPluginSubject(PluginModule, r.path);
  if (!s.given) return 1;
  r.subjectName = CutField(s.name, 20);
  r.gender = s.gender;
  r.ageYears = s.ageYears;
  r.ageMonths = s.ageMonths;
  FillSubjectItems(s, r.freeComments);
  return 1;
}

// Fills names, units, calibration, scale and inversion per channel. Own raw files get everything,
// analysis files only names and units, and plug-ins also get filter settings through
// ReadFilterInfo.
int CQLM2_AnalyzerDoc::ReadCalInfo() {
  LyrRecordInfo& r = RecordInfo;
  const int channels = std::clamp(r.channelCount, 0, kMaxChannels);
  const char* path = r.path.c_str();
  if (r.sourceKind == 0) {
    FynFileAccessRaw raw(path);
    if (raw.InitParams() != 0) return 0;
    std::uint32_t sleepOffset = 0;
    // The presence of the SLEEP group picks the scale formula in OwnUnitsPerCm for every channel.
    const bool sleepGroup = raw.GetPropGroupAddress("SLEEP", &sleepOffset) == 0 && sleepOffset != 0;
    for (int c = 0; c < channels; ++c) {
      _FynRawG2Param g2;
      if (raw.GetGroup2ParamRaw(c, &g2) != 0) return 0;
      LyrChInfo& ch = ChInfo[c];
      // Reset first, so that calibration fields not copied below hold the entry's defaults.
      ch.calibration = ChCalibrationEntry{};
      ch.calibration.channel = g2.channelWord;
      ch.calibration.fullScale = g2.fullScale;
      ch.calibration.calibrated = g2.calFlag;
      ch.calibration.topSample = g2.calTopSample;
      ch.calibration.bottomSample = g2.calBottomSample;
      ch.calibration.topValue = g2.calTopPhysical;
      ch.calibration.bottomValue = g2.calBottomPhysical;
      ch.name = g2.name;
      ch.unit = g2.unit;
      ch.unitsPerCm = OwnUnitsPerCm(g2, sleepGroup, ch.unitsPerCm);
      ch.displayInvert = 0;
    }
    return 1;
  }
  if (r.sourceKind == 1) {
    FynFileAccessAna ana(path);
    if (ana.InitParams() != 0) return 0;
    for (int c = 0; c < channels; ++c) {
      _FynAnaG2Param g2;
      if (ana.GetGroup2ParamAna(c, &g2) != 0) return 0;
      // Analysis files give no calibration or scale: those keep their earlier values.
      ChInfo[c].name = g2.texts[0];
      ChInfo[c].unit = g2.texts[1];
      ChInfo[c].displayInvert = 0;
    }
    return 1;
  }
  if (r.sourceKind != 3 || !PluginModule.IsLoaded()) return 0;
  auto calInfo = PluginModule.Function<ImpGetCalInfo>("GetCalInfo");
  if (calInfo == nullptr) return 0;
  // The plug-in fills one entry per channel of its own.
  const std::size_t sourceCount = static_cast<std::size_t>(std::max({channels, SourceChannelCount, 1}));
  std::vector<ImpCalRecord> records;
  // An allocation failure is reported as a failed read, not thrown.
  try {
    records.assign(sourceCount, ImpCalRecord{});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // If the calibration query fails, the channels keep their previous calibration and units, and
  // the read goes on.
  if (calInfo(path, MontageNumber, CalibrationNumber, records.data()) != 0) {
    for (int c = 0; c < channels; ++c) {
      const ImpCalRecord& rec = records[static_cast<std::size_t>(PluginChannel(c))];
      ChCalibrationEntry& e = ChInfo[c].calibration;
      e = ChCalibrationEntry{};
      e.calibrated = rec.calFlag;
      e.fullScale = rec.fullScale;
      e.topSample = rec.topSample;
      e.bottomSample = rec.bottomSample;
      e.topValue = rec.topValue;
      e.bottomValue = rec.bottomValue;
      ChInfo[c].unit = PluginText(rec.unit, IMP_NAME_CAPACITY);
    }
  }
  auto unitPerCm = PluginModule.Function<ImpGetCalUnitPerCm>("GetCalUnitPerCm");
  for (int c = 0; c < channels; ++c) {
    // 50 units per cm is used for a channel when the function is missing or the query fails.
    double value = 50.0;
    ChInfo[c].unitsPerCm =
        (unitPerCm != nullptr && unitPerCm(path, MontageNumber, PluginChannel(c), &value) != 0) ? value : 50.0;
  }
  auto chName = PluginModule.Function<ImpGetChName>("GetChName");
  if (chName == nullptr) return 0;
  // The result depends only on the channel names: calibration, scale, filter and inversion
  // failures do not change it.
  int result = 0;
  std::vector<char> names(sourceCount * IMP_NAME_CAPACITY, '\0');
  if (chName(path, MontageNumber, names.data(), IMP_NAME_CAPACITY) != 0) {
    for (int c = 0; c < channels; ++c)
      ChInfo[c].name = PluginText(names.data() + static_cast<std::size_t>(PluginChannel(c)) * IMP_NAME_CAPACITY,
                                  IMP_NAME_CAPACITY);
    result = 1;
  }
  // Set before ReadFilterInfo, which does not touch filterKind.
  if (PluginPath.find("RXQD_IMP_NK") != std::string::npos)
    for (int c = 0; c < channels; ++c) ChInfo[c].filterKind = 1;
  ReadFilterInfo();
  for (int c = 0; c < channels; ++c) ChInfo[c].displayInvert = 0;
  // The function is optional. The query passes -1 as the channel and fills one flag per source
  // channel. A channel whose flag is 0 is shown inverted, and every other channel stays 0.
  if (auto negativeUpper = PluginModule.Function<ImpGetChNegativeUpper>("GetChNegativeUpper")) {
    std::vector<std::int16_t> flags(sourceCount, 0);
    if (negativeUpper(path, MontageNumber, -1, flags.data()) != 0)
      for (int c = 0; c < channels; ++c)
        if (flags[static_cast<std::size_t>(PluginChannel(c))] == 0) ChInfo[c].displayInvert = 1;
  }
  return result;
}

// Does nothing when the function is absent or the query returns 0, so the channels keep their
// previous filter settings.
void CQLM2_AnalyzerDoc::ReadFilterInfo() {
  if (!PluginModule.IsLoaded()) return;
  auto filterInfo = PluginModule.Function<ImpGetFilterInfo>("GetFilterInfo");
  if (filterInfo == nullptr) return;
  const int channels = std::clamp(RecordInfo.channelCount, 0, kMaxChannels);
  std::vector<ImpFilterRecord> records(static_cast<std::size_t>(std::max({channels, SourceChannelCount, 1})));
  // Zeroed so that a record the plug-in does not fill reads as having nothing present. That
  // channel's filter fields are then left as they were.
  std::memset(records.data(), 0, records.size() * sizeof(ImpFilterRecord));
  if (filterInfo(RecordInfo.path.c_str(), MontageNumber, -1, records.data()) == 0) return;
  for (int c = 0; c < channels; ++c) {
    const ImpFilterRecord& f = records[static_cast<std::size_t>(PluginChannel(c))];
    LyrChInfo& ch = ChInfo[c];
    // A kind of 1 means the cut is switched on.
    const bool lOn = f.lowKind == 1, hOn = f.highKind == 1;
    if (f.lowPresent != 0 && f.highPresent != 0) {
      // Cut 1 is the lower edge of a band and cut 2 its upper edge, as the Data Processing
      // dialog, the filters' notch rule and every output read them: the low cut (a high-pass)
      // and the high cut (a low-pass) both on pass the band between them, or, the high cut
      // lying below the low one, stop it.
      if (lOn && hOn) {
        // For low 0.5 and high 35, both on, the result is mode 2 with cuts 0.5 and 35. For low 50
        // and high 40 it is mode 3 with cuts 40 and 50.
        ch.filterMode = f.highHz >= f.lowHz ? 2 : 3;
        ch.cut1Hz = std::min(f.lowHz, f.highHz);
        ch.cut2Hz = std::max(f.lowHz, f.highHz);
      } else if (f.lowKind == 2 && f.highKind == 2) {
        // Both given but neither on: no filter, the band kept in the same order for the dialog.
        ch.filterMode = 4;
        ch.cut1Hz = std::min(f.lowHz, f.highHz);
        ch.cut2Hz = std::max(f.lowHz, f.highHz);
      } else if (lOn) {
        ch.filterMode = 1;
        ch.cut1Hz = f.lowHz;
      } else if (f.lowKind == 0 || f.lowKind == 2) {
        ch.filterMode = 4;
        ch.cut1Hz = f.lowHz;
      } else if (hOn) {
        ch.filterMode = 0;
        ch.cut1Hz = f.highHz;
      } else {
        ch.filterMode = 4;
        ch.cut1Hz = f.highHz;
      }
    } else if (f.lowPresent != 0) {
      ch.filterMode = lOn ? 1 : 4;
      ch.cut1Hz = f.lowHz;
    } else if (f.highPresent != 0) {
      ch.filterMode = hOn ? 0 : 4;
      ch.cut1Hz = f.highHz;
    }
    // The line frequency and notch switch change only when the plug-in reports a notch. Any notch
    // setting other than 1 turns the notch off.
    if (f.notchPresent != 0) {
      ch.lineFrequencyHz = f.notchHz;
      ch.notch = f.notchOn == 1 ? 1 : 0;
    }
  }
}

// Sets MixedSampling to 1 when any channel's (whole rate, count) pair differs from the first
// channel's. For example, 256 Hz with 1000 samples against 256 Hz with 999 samples counts as
// mixed. With no channels, the flag stays 0.
int CQLM2_AnalyzerDoc::ReadSamplingInfo() {
  const int channels = std::clamp(RecordInfo.channelCount, 0, kMaxChannels);
  MixedSampling = 0;
  // Group 1 holds a single rate and count, so own raw files never have mixed sampling.
  if (RecordInfo.sourceKind == 0) return 1;  // one rate and one count for all channels
  const char* path = RecordInfo.path.c_str();
  std::vector<std::pair<std::int32_t, std::uint32_t>> shape;
  if (RecordInfo.sourceKind == 1) {
    FynFileAccessAna ana(path);
    if (ana.InitParams() != 0) return 0;
    for (int c = 0; c < channels; ++c) {
      _FynAnaG2Param g2;
      if (ana.GetGroup2ParamAna(c, &g2) != 0) return 0;
      shape.emplace_back(WholeSamplingRate(g2.value5), g2.dataCount);
    }
  } else if (RecordInfo.sourceKind == 3) {
    if (!PluginModule.IsLoaded()) return 0;
    auto sampling = PluginModule.Function<ImpGetSampling>("GetSampling");
    auto dataNum = PluginModule.Function<ImpGetDataNum>("GetDataNum");
    if (sampling == nullptr || dataNum == nullptr) return 0;
    for (int c = 0; c < channels; ++c) {
      double hz = 0.0;
      std::uint32_t count = 0;
      const int source = PluginChannel(c);
      if (sampling(path, MontageNumber, source, &hz) == 0 || dataNum(path, 0, MontageNumber, source, &count) == 0)
        return 0;
      shape.emplace_back(WholeSamplingRate(hz), count);
    }
  } else {
    return 0;
  }
  for (const auto& s : shape)
    if (s != shape.front()) MixedSampling = 1;
  return 1;
}

// Builds the rate and count of each channel for RecordShapeProblem. A non-empty problem text is
// shown here and 0 returned, which OnOpenDocument treats as already told.
int CQLM2_AnalyzerDoc::CheckRecordLength() {
  const int channels = RecordInfo.channelCount;
  // (rate, count) per channel to check; a part the source cannot give is skipped.
  std::vector<std::pair<double, std::int64_t>> checks;
  std::vector<std::string> names;
  const char* path = RecordInfo.path.c_str();
  if (channels <= 0 || channels > kMaxChannels) {
    // Told by the rules below without looking at the channels.
  } else if (RecordInfo.sourceKind == 0) {
    FynFileAccessRaw raw(path);
    _FynRawG1Param g1;
    if (raw.InitParams() != 0 || raw.GetGroup1ParamRaw(&g1) != 0) return 0;
    // One check covers every channel of a raw file. Its name is the first channel's, and is added
    // only when that channel reads.
    checks.emplace_back(g1.samplingHz, g1.dataCount);
    _FynRawG2Param first;
    if (raw.GetGroup2ParamRaw(0, &first) == 0) names.push_back(first.name);
  } else if (RecordInfo.sourceKind == 1) {
    FynFileAccessAna ana(path);
    if (ana.InitParams() != 0) return 0;
    for (int c = 0; c < channels; ++c) {
      _FynAnaG2Param g2;
      if (ana.GetGroup2ParamAna(c, &g2) != 0) return 0;
      checks.emplace_back(g2.value5, g2.dataCount);
      names.push_back(g2.texts[0]);
    }
  } else if (RecordInfo.sourceKind == 3) {
    if (!PluginModule.IsLoaded()) return 0;
    auto sampling = PluginModule.Function<ImpGetSampling>("GetSampling");
    auto dataNum = PluginModule.Function<ImpGetDataNum>("GetDataNum");
    const std::vector<std::string> sourceNames =
        PluginChannelNames(PluginModule, path, MontageNumber, std::max(SourceChannelCount, channels));
    for (int c = 0; c < channels; ++c) {
      const int source = PluginChannel(c);
      double hz = -1.0;
      std::uint32_t count = 0;
      const bool haveRate = sampling != nullptr && sampling(path, MontageNumber, source, &hz) != 0;
      const bool haveCount = dataNum != nullptr && dataNum(path, 0, MontageNumber, source, &count) != 0;
      // A missing function or failed query gives -1 for that part, so the check goes on instead of
      // failing.
      checks.emplace_back(haveRate ? hz : -1.0, haveCount ? static_cast<std::int64_t>(count) : -1);
      // A source index beyond the names read gives an empty name.
      names.push_back(static_cast<std::size_t>(source) < sourceNames.size() ? sourceNames[static_cast<std::size_t>(source)]
                                                                            : std::string());
    }
  } else {
    return 0;
  }
  const std::string problem = RecordShapeProblem(RecordInfo.path, channels, checks, names);
  if (problem.empty()) return 1;
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(problem, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return 0;
}

// The FFT point count is derived from the stored LF/HF index by LfHfFftPoints.
int CQLM2_AnalyzerDoc::GetFFTPointNum() const {
  return LfHfFftPoints(Params.sleepDstrb.lfhfPointsIndex);
}

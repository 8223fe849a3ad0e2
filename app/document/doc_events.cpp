// Rebuilding the per-epoch tables for an epoch length, and the events the recording
// source carries.
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <string>

#include "app/document/epoch_table_bindings.h"
#include "app/document/import_plugin.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/result_change.h"
#include "app/document/seizure_finding.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"

namespace {

// String resource shown after the method's name when an allocation fails.
constexpr std::uint32_t kFailToGetMemory = 2522;
// Values of RecordInfo.sourceKind: the program's own raw file, or a file read through the import
// plug-in; the event readers do nothing for any other kind and report success.
constexpr int kOwnRaw = 0;
constexpr int kPlugin = 3;

}  // namespace

// Rebuilds every per-epoch table in order: free, create anew, representative slots, recognition
// tables, seizure marks, then the change notice. Each step that returns 0 stops the rest and
// leaves the tables partly rebuilt. PageEndEpoch is reset to -1 even when a negative epoch count
// returns 0 before anything is freed.
int CQLM2_AnalyzerDoc::Init4ChangeEpochTime(int epochs, int epochSeconds, int channelCount, int flag) {
  PageEndEpoch = -1;
  if (epochs < 0) return 0;
  try {
    EpochTables.FreeAll(flag);
    // Counts the band switches equal to exactly 1; for example, switches {1, 0, 1} give 2 band
    // channels.
    const int bandChannels = static_cast<int>(
        std::count(Params.fftBand.channelSwitch.begin(), Params.fftBand.channelSwitch.end(), std::uint16_t{1}));
    // Flag bytes for the learning samples are kept while the learning-sample option is on.
    if (EpochTables.SetNew(epochs, epochSeconds, channelCount, bandChannels, flag, LearningSampleMode) == 0) return 0;
    if (ResetNewRepresentSleepDstrb() == 0) return 0;
    if (SetNewRcgnzSleepDstrb(epochs) == 0) return 0;
    // The Wave detect marks, 10 a second, in the edition that has the feature.
    AllocateSeizureMarks(RecordSeconds);
    // The per-epoch values are made anew; with the records, the results are initialised.
    resultchange::Raise(resultchange::kProcessed | resultchange::kStages |
                        (flag != 0 ? resultchange::kResults : 0u));
    return 1;
  } catch (const std::bad_alloc&) {
    ui::MessageBox(std::string("CQLM2_AnalyzerDoc::Init4ChangeEpochTime\n") + res::LoadString(kFailToGetMemory));
    return 0;
  }
}

// The two arrays pair up by index, so the nth channel decides the nth slot. A channel of -1 means
// the signal is not assigned, so its slot is freed; otherwise the slot is sized for EpochSeconds.
int CQLM2_AnalyzerDoc::ResetNewRepresentSleepDstrb() {
  if (!EpochTables.HasRprsntTable()) EpochTables.AllocateRprsntTable();
  const SleepDstrbParam& p = Params.sleepDstrb;
  const int slotChannels[] = {p.airFlow.channel, p.chest.channel,   p.abdomen.channel, p.legLeft.channel,
                              p.legRight.channel, p.ecgChannel,     p.spo2Channel,     p.cpapChannel,
                              p.positionChannel,  p.snore.channel};
  const int slots[] = {kRprsntAirFlow, kRprsntRespC, kRprsntRespA, kRprsntLMLeft,   kRprsntLMRight,
                       kRprsntECG,     kRprsntSpO2,  kRprsntCPAP,  kRprsntPosition, kRprsntSnore};
  for (int i = 0; i < 10; ++i) {
    if (slotChannels[i] != -1) EpochTables.AllocateRprsntSlot(slots[i], EpochSeconds);
    else EpochTables.FreeRprsntSlot(slots[i]);
  }
  return 1;
}

// Each table's length is the epoch count times the per-epoch count that LyrEpochParameter gives
// for EpochSeconds. For example, 100 epochs with 3 respiratory entries per epoch give 300. A
// negative epoch count sizes every table as 0.
int CQLM2_AnalyzerDoc::SetNewRcgnzSleepDstrb(int epochCount) {
  const SleepDstrbChannels ch = SleepDstrbChannelsOf(Params.sleepDstrb);
  SleepDstrbTables& t = RecognitionTables;
  t.ClearChangedWords();
  t.ArousalPageCount() = 0;
  const int n = std::max(epochCount, 0);
  const int resp = n * LyrEpochParameter::GetRprsntNumResp(EpochSeconds);
  const int lm = n * LyrEpochParameter::GetRprsntNumLM(EpochSeconds);
  const int snore = n * LyrEpochParameter::GetRprsntNumSnore(EpochSeconds);
  const int arousal = n * LyrEpochParameter::GetRprsntNumArousal(EpochSeconds);
  // The breaths' peak tables were made from values that are emptied with the tables: the trend
  // shows no amplitude of them until the breaths are recognised again.
  t.FreeRespPeakTables();
  t.AllocateRespRcgnz(ch, resp);
  t.AllocateAirFlow(ch, resp);
  t.AllocateRespC(ch, resp);
  t.AllocateRespA(ch, resp);
  t.AllocateLMRcgnz(ch, lm);
  t.AllocateLMLeft(ch, lm);
  t.AllocateLMRight(ch, lm);
  t.AllocateLMBoth(ch, lm);
  t.AllocateECGTables(ch, n, EpochSeconds);
  t.AllocateSnore(ch, snore);
  RcgnzReady = 1;
  t.AllocateArousalTables(ch, arousal);
  t.AllocateArousalPageTbl(ch, EpochSeconds, PageSeconds);
  return 1;
}

void CQLM2_AnalyzerDoc::FreeRcgnzSleepDstrb() { RecognitionTables.FreeRcgnzSleepDstrb(); }

// EventNames is cleared before any read and replaced only when all reads succeed, so a failed read
// leaves it empty. A negative event type count from the own file returns 0.
int CQLM2_AnalyzerDoc::getEventInfo() {
  if (RecordInfo.sourceKind == kOwnRaw) {
    FynFileAccessRaw file(RecordInfo.path.c_str());
    EventNames.clear();
    if (file.InitParams() != 0) return 0;
    const std::int16_t count = file.GetEventTypeCount();
    if (count < 0) return 0;
    std::vector<std::string> names(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      if (file.GetEventName(i, &names[static_cast<std::size_t>(i)]) != 0) return 0;
    EventNames = std::move(names);
    return 1;
  }
  if (RecordInfo.sourceKind != kPlugin) return 1;
  EventNames.clear();
  if (!PluginModule.IsLoaded()) return 0;
  const char* path = RecordInfo.path.c_str();
  auto checkType = PluginModule.Function<ImpCheckFileType>("CheckFileType");
  if (checkType == nullptr) return 0;
  // A file that the plug-in does not recognise is not an error: the result is 1 with no event
  // names.
  if (checkType(path) == 0) return 1;
  auto typeNum = PluginModule.Function<ImpGetEventTypeNum>("GetEventTypeNum");
  auto eventName = PluginModule.Function<ImpGetEventName>("GetEventName");
  if (typeNum == nullptr || eventName == nullptr) return 0;
  // A plug-in's count is bounded as the own file's 16-bit count is.
  const int count = std::clamp(typeNum(path), 0, 0x7FFF);
  std::vector<std::string> names(static_cast<std::size_t>(count));
  std::vector<char> text(IMP_NAME_CAPACITY);
  for (int i = 0; i < count; ++i) {
    // Zeroing the buffer before each call means a name that the plug-in writes short, or does not
    // write at all, still ends in a zero.
    std::fill(text.begin(), text.end(), '\0');
    eventName(path, i, text.data(), IMP_NAME_CAPACITY);
    names[static_cast<std::size_t>(i)] = PluginText(text.data(), IMP_NAME_CAPACITY);
  }
  EventNames = std::move(names);
  return 1;
}

// Only plug-in and own raw sources are read. For any other kind, Events and EventRate are left as
// they were and 1 is returned. A failed read returns 0 with Events empty and EventRate 0.
int CQLM2_AnalyzerDoc::getEventData() {
  if (RecordInfo.sourceKind == kPlugin) return getPluginEventData();
  if (RecordInfo.sourceKind != kOwnRaw) return 1;
  Events.clear();
  EventRate = 0;
  FynFileAccessRaw file(RecordInfo.path.c_str());
  if (file.InitParams() != 0) return 0;
  std::uint32_t count = 0;
  if (file.GetEventCount(&count) != 0) return 0;
  _FynRawG1Param g1;
  if (file.GetGroup1ParamRaw(&g1) != 0) return 0;
  std::vector<EventEntry> events(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int16_t type = 0;
    std::uint32_t position = 0;
    if (file.GetEventPosInfo(static_cast<int>(i), &type, &position) != 0) return 0;
    // Negative event types are stored as type 0.
    events[i].type = type < 0 ? 0 : type;
    events[i].position = static_cast<std::int32_t>(position);
  }
  Events = std::move(events);
  // The small factor keeps truncation from losing a whole hertz; for example, 499.99999 becomes
  // 500 instead of 499.
  EventRate = static_cast<std::int32_t>(g1.samplingHz * 1.00001);
  return 1;
}

int CQLM2_AnalyzerDoc::getPluginEventData() {
  Events.clear();
  EventRate = 0;
  if (!PluginModule.IsLoaded()) return 0;
  const char* path = RecordInfo.path.c_str();
  auto eventNum = PluginModule.Function<ImpGetEventNum>("GetEventNum");
  auto eventCh = PluginModule.Function<ImpGetEventCh>("GetEventCh");
  auto sampling = PluginModule.Function<ImpGetSampling>("GetSampling");
  auto eventPos = PluginModule.Function<ImpGetEventPos>("GetEventPos");
  if (eventNum == nullptr || eventCh == nullptr || sampling == nullptr || eventPos == nullptr) return 0;
  // A negative event count from the plug-in is taken as no events.
  const int count = std::max(eventNum(path, 0, MontageNumber), 0);
  std::int32_t channel = -1;
  eventCh(path, &channel);
  if (channel == -1) channel = 0;
  double hz = 0.0;
  if (sampling(path, MontageNumber, channel, &hz) == 0) return 0;
  // Positions in samples of a channel that was left out (its rate is not whole) are taken to
  // the first channel held, whose rate is whole.
  double scale = 1.0;
  // Rescales positions when the events' channel is not among the held channels. For example,
  // events on a 250 Hz channel with the first held channel at 500 Hz give a scale of 2, so
  // position 100 becomes 200 and EventRate becomes 500.
  if (!SourceChannels.empty() &&
      std::find(SourceChannels.begin(), SourceChannels.end(), channel) == SourceChannels.end()) {
    double heldHz = 0.0;
    // A rate that is not positive returns 0 before it could divide the scale.
    if (sampling(path, MontageNumber, SourceChannels.front(), &heldHz) == 0 || !(hz > 0.0)) return 0;
    scale = heldHz / hz;
    hz = heldHz;
  }
  std::vector<EventEntry> events(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::int32_t position = 0, type = 0;
    if (eventPos(path, 0, MontageNumber, i, &position, &type) == 0) return 0;
    EventEntry& e = events[static_cast<std::size_t>(i)];
    e.type = type < 0 ? 0 : type;
    e.position = scale == 1.0 ? position : static_cast<std::int32_t>(std::llround(position * scale));
  }
  Events = std::move(events);
  EventRate = static_cast<std::int32_t>(hz * 1.00001);
  return 1;
}

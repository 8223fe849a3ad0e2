/*
 * Runs a batch screening over a list of recordings. Run opens each listed file through the main
 * frame and sets the document's channels from the batch settings. It also works out the analysed
 * range and the animal count, then ProcessRecording computes trend tables block by block, writes
 * one part file per animal and stages each animal. Every phase calls Step, whose false return
 * unwinds the run on Cancel. Each recording keeps only its first failure reason in failure_, and
 * all reasons end up in notes_.
 */
#include "app/scoring/lyr_multi_screening.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "app/document/analysis_clock.h"
#include "app/document/byte_image.h"
#include "app/document/epoch_record.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/recording_path_limit.h"
#include "app/document/recording_probe.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_output_progress.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/result_analysis_file.h"
#include "app/results/result_file_layout.h"
#include "app/scoring/multi_screening_staging.h"
#include "app/scoring/multi_screening_trend.h"
#include "app/document/filled_string.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_error.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/shell.h"
#include "platform/ui/app.h"
#include "platform/ui/document.h"
#include "app/scoring/lyr_multi_screening_parts.h"

namespace multi_screening_parts {

// A string-table text with up to two numbers ("%d/%d ...").
std::string Text(std::uint32_t id, int a, int b) {
  // Only the first two "%d" are replaced, in order, and any later one stays literal. For example
  // "%d/%d" with 3 and 10 gives "3/10".
  const std::string pattern = res::LoadString(id);
  std::string out;
  int args[2] = {a, b};
  int next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next < 2) {
      out += std::to_string(args[next++]);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Seconds since midnight; for example 1:30:05 gives 5405.
int SecondOfDay(std::uint16_t h, std::uint16_t m, std::uint16_t s) { return h * 3600 + m * 60 + s; }

}  // namespace multi_screening_parts

using namespace multi_screening_parts;

namespace {

// A function-local static, so one observer is shared by every instance; it is empty until
// SetStepObserver is called.
std::function<void(LyrMultiScreening&, int)>& StepObserver() {
  static std::function<void(LyrMultiScreening&, int)> observer;
  return observer;
}

// Replaces the first "%02d/%02d" with zero-padded numbers (file 3 of 12 gives "03/12") and then
// the first "%s" with the name.
std::string FilesText(int file, int files, const std::string& name) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%02d/%02d", file, files);
  std::string pattern = res::LoadString(kIdsFiles);
  const std::size_t at = pattern.find("%02d/%02d");
  if (at != std::string::npos) pattern.replace(at, 9, numbers);
  const std::size_t s = pattern.find("%s");
  if (s != std::string::npos) pattern.replace(s, 2, name);
  return pattern;
}

// Document filter mode for a settings filter type.
std::uint16_t FilterModeOf(std::uint16_t type) {
  // Any unknown type gives mode 4, which ReadFilteredBlock treats as no filtering.
  switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 4;
  }
}

// The channel settings the batch sets per animal position (shown, base offset, filter, notch)
// are the batch's own: the document's are kept when the run starts and put back when it ends,
// however it ends, so the recording open afterwards and the next one opened show and screen
// with the user's settings.
class ChannelSettingsKeeper {
 public:
  ChannelSettingsKeeper() {
    CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
    doc_ = frame != nullptr ? frame->GetDocument() : nullptr;
    if (doc_ == nullptr) return;
    // At most 32 channels are kept, the same limit OpenRecording clamps the channel count to.
    for (std::size_t c = 0; c < kept_.size() && c < doc_->ChInfo.size(); ++c) {
      const LyrChInfo& ch = doc_->ChInfo[c];
      kept_[c] = Kept{ch.show, ch.baseLine, ch.filterMode, ch.filterKind, ch.cut1Hz, ch.cut2Hz, ch.notch, ch.lineFrequencyHz};
    }
  }
  ~ChannelSettingsKeeper() {
    CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
    CQLM2_AnalyzerDoc* doc = frame != nullptr ? frame->GetDocument() : nullptr;
    // Settings are put back only if the frame still shows the same document object; otherwise
    // nothing is restored.
    if (doc_ == nullptr || doc != doc_) return;
    for (std::size_t c = 0; c < kept_.size() && c < doc_->ChInfo.size(); ++c) {
      LyrChInfo& ch = doc_->ChInfo[c];
      const Kept& k = kept_[c];
      ch.show = k.show;
      ch.baseLine = k.baseLine;
      ch.filterMode = k.filterMode;
      ch.filterKind = k.filterKind;
      ch.cut1Hz = k.cut1Hz;
      ch.cut2Hz = k.cut2Hz;
      ch.notch = k.notch;
      ch.lineFrequencyHz = k.lineFrequencyHz;
    }
    // The recording left open is drawn again with them.
    if (DocumentLoaded != 0 && doc_->SetPageData() == 0) frame->RefreshAllViews(-1);
  }
  ChannelSettingsKeeper(const ChannelSettingsKeeper&) = delete;
  ChannelSettingsKeeper& operator=(const ChannelSettingsKeeper&) = delete;

 private:
  // These are the channel fields that OpenRecording can overwrite for the batch.
  struct Kept {
    std::uint16_t show = 1;
    std::uint16_t baseLine = 0;
    std::uint16_t filterMode = 4;
    std::int32_t filterKind = 0;
    double cut1Hz = 0.0;
    double cut2Hz = 0.0;
    std::int32_t notch = 0;
    double lineFrequencyHz = 50.0;
  };
  CQLM2_AnalyzerDoc* doc_ = nullptr;
  std::array<Kept, 32> kept_{};
};

}  // namespace

LyrMultiScreening::LyrMultiScreening(LyrMultiScreeningSetting& settings) : settings_(settings) {
  // A gain of -1 marks a channel whose gain is not yet known; OpenRecording resets this for each
  // recording.
  ChannelGain.fill(-1.0f);
  FillInfoDefaults();
}

// The progress window is closed however the object ends.
LyrMultiScreening::~LyrMultiScreening() { EndProgress(); }

namespace {
// The unfinished files of the recording being processed, and how many of them are finished.
std::vector<std::string>* g_unfinishedParts = nullptr;
// Entries before *g_stagedParts are staged and stay on disk; only the later ones are unfinished.
std::size_t* g_stagedParts = nullptr;
}  // namespace

// Deletes the unfinished part files of the recording in progress. Clearing the pointers makes a
// second call do nothing.
void LyrMultiScreening::RemoveUnfinishedFiles() {
  if (g_unfinishedParts == nullptr || g_stagedParts == nullptr) return;
  for (std::size_t k = *g_stagedParts; k < g_unfinishedParts->size(); ++k) sys::DeleteFile((*g_unfinishedParts)[k]);
  g_unfinishedParts = nullptr;
  g_stagedParts = nullptr;
}

void LyrMultiScreening::SetStepObserver(std::function<void(LyrMultiScreening&, int)> observer) {
  StepObserver() = std::move(observer);
}

void LyrMultiScreening::EndProgress() {
  if (progress_) {
    progress_->DestroyWindow();
    progress_.reset();
  }
}

// Every phase calls this once per unit of work. Without a progress window only the observer sees
// the steps, and cancelled_ is never set here.
bool LyrMultiScreening::Step(const std::string& text) {
  ++step_;
  if (progress_) progress_->SetText1(text);
  if (StepObserver()) StepObserver()(*this, step_);
  if (!progress_) return !cancelled_;
  // The window and the program's other windows are brought up to date and Cancel is looked
  // for at most every 40 ms: handling the messages costs more than most steps.
  const auto now = std::chrono::steady_clock::now();
  // The first step always updates the window, and a pending Cancel is acted on at once without
  // waiting out the 40 ms.
  if (step_ == 1 || now - lastPump_ >= std::chrono::milliseconds(40) || progress_->CancelPending()) {
    lastPump_ = now;
    progress_->SetPos(static_cast<std::uint32_t>(step_));
    if (progress_->CheckCancel() != 0) cancelled_ = true;
  }
  return !cancelled_;
}

// A throwaway screening built on settings with no file gives the info block as FillInfoDefaults
// leaves it.
std::vector<std::uint8_t> LyrMultiScreening::DefaultInfoBlock() {
  LyrMultiScreeningSetting settings{LyrMultiScreeningSetting::NoFile{}};
  return LyrMultiScreening(settings).InfoBlock;
}

void LyrMultiScreening::FillInfoDefaults() {
  // The block starts all zero, so any field not written below reads as 0.
  InfoBlock.assign(raf::kInfoBlockSize, 0);
  bytes::Span b(InfoBlock);
  bytes::Put<std::uint32_t>(b, raf::kInfoVersion, raf::kVersion);
  bytes::PutArray(b, raf::kInfoStartDateTime, std::array<std::uint16_t, 6>{2008, 1, 1, 0, 0, 0});
  bytes::Put<std::int32_t>(b, raf::kInfoLastScreenedEpoch, -1);
  AnalysisParamBlocks p;
  SetDefaultStageTypeParam(&p.stageType);
  SetDefaultChDispScale(&p.chDispScale);
  SetDefaultChDispMode(&p.chDispMode);
  SetDefaultFFTBandParam(1, &p.fftBand, 0);
  SetDefaultSleepDstrbParam(1, &p.sleepDstrb, 0);
  SetDefaultWaveFormRecognitionParam(1, &p.waveForm, 0);
  SetDefaultLogicParam(&p.logic);
  SetDefaultLogicOption(&p.logicOption);
  // No sleep-disturbance channel: the file announces no optional arrays.
  SleepDstrbParam& sd = p.sleepDstrb;
  // Every sleep-disturbance channel is set to -1 before the block is stored.
  for (auto* ch : {&sd.airFlow.channel, &sd.chest.channel, &sd.abdomen.channel, &sd.spo2Channel, &sd.cpapChannel,
                   &sd.snore.channel, &sd.legLeft.channel, &sd.legRight.channel, &sd.ecgChannel, &sd.positionChannel,
                   &sd.arousal.channel})
    *ch = -1;
  // Each parameter block is stored at its own fixed offset with its fixed size.
  p.stageType.Store(b.subspan<raf::kInfoStageType, StageTypeParam::kSize>());
  p.chDispScale.Store(b.subspan<raf::kInfoChDispScale, ChDispScaleParam::kSize>());
  p.chDispMode.Store(b.subspan<raf::kInfoChDispMode, ChDispModeParam::kSize>());
  p.fftBand.Store(b.subspan<raf::kInfoFftBand, FFTBandParam::kSize>());
  sd.Store(b.subspan<raf::kInfoSleepDstrb, SleepDstrbParam::kSize>());
  p.waveForm.Store(b.subspan<raf::kInfoWaveForm, WaveFormRecognitionParam::kSize>());
  p.logic.Store(b.subspan<raf::kInfoLogic, LogicParam::kSize>());
  p.logicOption.Store(b.subspan<raf::kInfoLogicOption, LogicOptionParam::kSize>());
  const LyrChInfo channelDefaults;
  // All 32 channel records get the values of a default-constructed LyrChInfo.
  for (std::size_t k = 0; k < 32; ++k)
    StoreRafProcessingRecord(channelDefaults, b, raf::kInfoChannelRecords + k * raf::kChannelRecordSize);
}

// ---- static helpers --------------------------------------------------------------------

bool LyrMultiScreening::AnalysisRange(const LyrMultiScreeningSetting& s, bool hasStartTime,
                                      const std::array<std::uint16_t, 7>& start, int recordingSeconds, int* s0,
                                      int* s1) {
  *s0 = 0;
  // The start offset is the range start's time of day minus the recording's, wrapped past
  // midnight. A recording starting at 22:00:00 (79200) with a range start of 01:00:00 (3600) gives
  // -75600 + 86400 = 10800 s.
  if (s.RangeStartMode == 1 && hasStartTime) {
    *s0 = SecondOfDay(s.RangeStartTime[4], s.RangeStartTime[5], s.RangeStartTime[6]) -
          SecondOfDay(start[3], start[4], start[5]);
    if (*s0 < 0) *s0 += 86400;
  }
  // No range is left when the start falls at or after the end of the recording.
  if (*s0 >= recordingSeconds) return false;
  *s1 = recordingSeconds;
  if (s.RangeEndMode == 2) {
    // For example, s0 = 10800 with 1 day and 2 hours gives 10800 + 93600 = 104400, which is cut to
    // the recording length if that is shorter.
    const long long end = *s0 + (static_cast<long long>(s.RangeEndDays) * 24 + s.RangeEndHours) * 3600LL;
    *s1 = static_cast<int>(std::min<long long>(end, recordingSeconds));
  }
  return true;
}

// There are three cases. With 16 channels and 4 wanted, each animal has 4 channels. If more are
// wanted than the recording has but the settings list enough entries, the whole recording becomes
// one animal once the terms check out. Otherwise the number of listed entries is used.
int LyrMultiScreening::ChannelsPerAnimalFor(const LyrMultiScreeningSetting& s, int channels) {
  const int wanted = s.ChannelsPerAnimal;
  const int entries = static_cast<int>(std::min(s.ChannelAttributes.size(), s.ChannelFilters.size()));
  int cpa = 0;
  if (wanted <= channels) {
    cpa = wanted;
  } else if (wanted <= entries) {
    // The whole recording is one animal, provided every term names a channel it has (the
    // last condition holds only the default stage).
    for (std::size_t i = 0; i + 1 < s.Conditions.size() && s.Conditions[i].Stage != 0; ++i) {
      const MultiScreeningCondition& c = s.Conditions[i];
      for (const MultiScreeningTerm* t : {&c.First, &c.Second}) {
        // A condition's second term counts only when it is in use.
        if (t == &c.Second && c.UseSecond == 0) continue;
        const int position = s.FindPosition(t->ChannelKind, t->ChannelNumber);
        // A term naming a position the recording lacks gives 0, which OpenRecording reports as no
        // animal.
        if (position < 0 || position >= channels) return 0;
      }
    }
    cpa = channels;
  } else {
    cpa = entries;
  }
  return cpa >= 1 ? cpa : 0;
}

// Builds the recording's title plus a two-digit animal number, for example "_03.raf" for animal 3.
std::string LyrMultiScreening::ResultName(const std::string& rawPath, int animal) {
  char number[16];
  std::snprintf(number, sizeof number, "_%02d", animal);
  return sys::FileTitleOf(rawPath) + number + ".raf";
}

// Uses the recording's own folder, or the chosen one when UseResultFolder is set, with trailing
// slashes removed. If the place cannot take a new file, the desktop is used instead.
std::string LyrMultiScreening::ResultFolderFor(const std::string& rawPath) {
  std::string folder;
  if (settings_.UseResultFolder == 0) folder = sys::FolderOf(rawPath);
  else folder = settings_.ResultFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!folder.empty()) {
    // The place must take a new file: one is created there and removed again.
    const std::string probe = folder + "/" + sys::FileTitleOf(rawPath) + "_01.raf.part";
    sys::AtomicFileWriter w;
    if (sys::FolderExists(folder) && w.Open(probe)) {
      w.Abort();
      return folder;
    }
  }
  const std::string desktop = sys::DesktopFolder();
  // The user is told that the folder chosen was not used and where the files went instead.
  if (settings_.UseResultFolder != 0) {
    // A missing or empty folder is reported as not found; otherwise the reason comes from the
    // failed probe open.
    const std::string why = folder.empty() || !sys::FolderExists(folder) ? sys::MakeFileError(ENOENT, folder).Reason()
                                                                          : sys::LastFileError().Reason();
    notes_.push_back(FilledString(kIdsFolderNotUsed, {folder, why, sys::FileNameOf(rawPath), desktop}));
  }
  return desktop;
}

// ---- the run ---------------------------------------------------------------------------

int LyrMultiScreening::Run() {
  // Lives for the whole run, including the early return on Cancel, so the user's channel settings
  // always come back.
  const ChannelSettingsKeeper keep;
  bool allProcessed = true;
  const int files = static_cast<int>(settings_.FileList.size());
  for (int f = 0; f < files; ++f) {
    Recording rec;
    // Cleared for each recording so that Fail records this recording's first cause.
    failure_.clear();
    if (!OpenRecording(f, &rec)) {
      // Skipped, with the reason in the closing message; the list goes on.
      if (!failure_.empty()) notes_.push_back(failure_);
      allProcessed = false;
      continue;
    }
    // Progress over this recording.
    if (!progress_) {
      // Created on the first recording that opens. If Create fails, the run goes on without a
      // window, and Cancel cannot be seen.
      progress_ = std::make_unique<LyrDlgOutputProgress>(kIdsCaption);
      ui::Window* owner = CQLM2_AnalyzerDoc::MainFrame();
      if (progress_->Create(owner) == 0) progress_.reset();
    }
    const std::uint32_t a = static_cast<std::uint32_t>(AnimalCount);
    const std::uint32_t c = static_cast<std::uint32_t>(rec.channels);
    const std::uint32_t k = static_cast<std::uint32_t>(settings_.Conditions.size());
    const std::uint32_t h = static_cast<std::uint32_t>(FirstHourBlockCount);
    const std::uint32_t b = static_cast<std::uint32_t>(BlockCount);
    // Sized from the values OpenRecording has just set. For example a = 4, c = 16, k = 5, h = 2
    // and b = 24 give 4 + (34 + 456 + 28) * 2 + 5 = 1045.
    progressHigh_ = a + ((c + 1) * h + (c + 3) * b + (k + 2) * a) * 2 + 5;
    step_ = 0;
    if (progress_) {
      progress_->SetRange(0, progressHigh_);
      progress_->SetPos(0);
      progress_->SetText2(FilesText(f + 1, files, sys::FileTitleOf(rec.path)));
    }
    if (ProcessRecording(f, rec)) continue;
    allProcessed = false;
    // Cancel stops the whole list, and any later recordings are not tried.
    if (cancelled_) {
      // Cancel ends the run: what this recording left unfinished is gone, finished files stay.
      notes_.push_back(FilledString(kIdsCancelled, {sys::FileNameOf(rec.path)}));
      return 0;
    }
    // A recording that fails on the way is named with the reason; the others still run.
    notes_.push_back(!failure_.empty() ? failure_ : FilledString(kIdsReadFailed, {sys::FileNameOf(rec.path)}));
  }
  return allProcessed ? 1 : 0;
}

// When a detail is given, it follows the file name as a second fill-in.
void LyrMultiScreening::Fail(std::uint32_t id, const std::string& path, const std::string& detail) {
  if (!failure_.empty()) return;  // the first cause is the one told
  failure_ = detail.empty() ? FilledString(id, {sys::FileNameOf(path)}) : FilledString(id, {sys::FileNameOf(path), detail});
}

bool LyrMultiScreening::OpenRecording(int index, Recording* rec) {
  const std::string& path = settings_.FileList[static_cast<std::size_t>(index)];
  // An empty path is skipped without a reason, so Run adds no note for it.
  if (path.empty()) return false;
  // Its result files could not keep its path whole: the recording is passed over, saying so.
  if (const std::string whole = AbsoluteRecordingPath(path); !RecordingPathFitsResultFile(whole)) {
    failure_ = RecordingPathTooLongText(whole);
    return false;
  }
  if (!settings_.FileListPluginPath.empty()) PluginPath = settings_.FileListPluginPath;
  ui::App* app = ui::App::Current();
  if (app == nullptr) return false;
  // The batch stands in for the user, who answered the save question before the run: no
  // question about results of the previous recording. Results that stay because nothing was
  // let go (the open was refused or failed first) keep their state.
  const int resultState = ResultModifiedState;
  const std::uint64_t generation = ui::DocumentContentsGeneration();
  ResultModifiedState = 0;
  // The recording is opened through the frame, so that the batch's own hidden window does
  // not refuse it; what the open would tell in a box is told in the closing message instead.
  std::vector<std::string> told;
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  ui::Document* opened = frame != nullptr ? frame->OpenRecordingOfBatch(path, &told) : app->OpenDocumentFile(path);
  if (ui::DocumentContentsGeneration() == generation) ResultModifiedState = resultState;
  doc_ = dynamic_cast<CQLM2_AnalyzerDoc*>(opened);
  // The open keeps paths absolute: a listed path relative to the current folder is the same
  // recording.
  if (doc_ == nullptr || DocumentLoaded == 0 || doc_->RecordInfo.path != AbsoluteRecordingPath(path)) {
    if (!told.empty()) {
      std::string text;
      // Messages from the open are joined with single spaces into one failure text.
      for (const std::string& t : told) text += (text.empty() ? "" : " ") + t;
      failure_ = text;
    } else {
      Fail(kIdsNotOpened, path);
    }
    return false;
  }
  // When the open succeeds, its messages still reach the closing message.
  for (const std::string& t : told) notes_.push_back(t);
  CQLM2_AnalyzerDoc& d = *doc_;
  rec->path = d.RecordInfo.path;
  // The clamp keeps every channel index within the 32 ChInfo entries used below.
  rec->channels = std::clamp(d.RecordInfo.channelCount, 0, 32);
  const int e = EpochSeconds;
  if (rec->channels == 0 || e <= 0) {
    Fail(kIdsNoAnimal, path);
    return false;
  }

  ChannelsPerAnimal = ChannelsPerAnimalFor(settings_, rec->channels);
  if (ChannelsPerAnimal < 1) {
    Fail(kIdsNoAnimal, path);
    return false;
  }
  // Integer division leaves out channels that do not fill a whole animal. With 10 channels and 4
  // per animal there are 2 animals, and channels 8 and 9 are not processed.
  AnimalCount = rec->channels / ChannelsPerAnimal;

  for (int c = 0; c < rec->channels; ++c) {
    // Channel c takes the filter of its position c % ChannelsPerAnimal; a position with no filter
    // entry gets the default filter.
    const std::size_t p = static_cast<std::size_t>(c % ChannelsPerAnimal);
    const MultiScreeningChannelFilter f =
        p < settings_.ChannelFilters.size() ? settings_.ChannelFilters[p] : MultiScreeningChannelFilter{};
    LyrChInfo& ch = d.ChInfo[static_cast<std::size_t>(c)];
    ch.show = 1;
    ch.baseLine = f.BaseOffset != 0 ? 1 : 0;
    ch.filterMode = FilterModeOf(f.FilterType);
    ch.cut1Hz = f.Cutoff1;
    ch.cut2Hz = f.Cutoff2;
    ch.notch = f.NotchOn != 0 ? 1 : 0;
    ch.lineFrequencyHz = f.NotchFrequency;
  }

  // The analysed range.
  const int length = d.GetRecordSec();
  rec->hasStartTime = d.RecordInfo.startTimeValid != 0;
  int s0 = 0, s1 = 0;
  if (!AnalysisRange(settings_, rec->hasStartTime, d.RecordInfo.startDateTime, length, &s0, &s1)) {
    Fail(kIdsStartAfterEnd, path);
    return false;
  }
  if (rec->hasStartTime) {
    // Fields [0], [1] and [3] of both times take the recording's start-date fields [0], [1] and
    // [2]; the time fields stay as set.
    for (MsDateTime* t : {&settings_.RangeStartTime, &settings_.LightPhaseStart}) {
      (*t)[0] = d.RecordInfo.startDateTime[0];
      (*t)[1] = d.RecordInfo.startDateTime[1];
      (*t)[3] = d.RecordInfo.startDateTime[2];
    }
  }
  // Only whole epochs count. With s0 = 10800, s1 = 86400 and 10 s epochs there are 7560 epochs,
  // and any seconds past the last epoch are dropped.
  const int epochs = (s1 - s0) / e;
  if (epochs < 1) {
    // A range shorter than an epoch would give result files of no epochs.
    Fail(kIdsRangeTooShort, path);
    return false;
  }
  rec->s0 = s0;
  rec->rangeSeconds = epochs * e;
  // For a 22:00:00 start and s0 = 10800: (79200 + 10800) % 86400 = 3600, so the first epoch starts
  // at 01:00:00.
  rec->firstEpochSecondOfDay =
      (SecondOfDay(d.RecordInfo.startDateTime[3], d.RecordInfo.startDateTime[4], d.RecordInfo.startDateTime[5]) + s0) %
      86400;
  // The document is cut down to the range: its length becomes the whole epochs, and each channel
  // starts rate * s0 samples in.
  d.RecordSeconds = epochs * e;
  for (int c = 0; c < 32; ++c) d.ChInfo[static_cast<std::size_t>(c)].startOffset = d.ChInfo[static_cast<std::size_t>(c)].rate * s0;
  if (d.Init4ChangeEpochTime(epochs, e, rec->channels, 0) == 0) {
    Fail(kIdsNoMemory, path);
    return false;
  }
  ResultModifiedState = 0;
  // The recording's range now starts at s0: the page, the bar's time, the film and what else
  // hangs on the start follow it at once.
  if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) frame->ShowNewRangeFromStart();

  EpochCount = epochs;
  BlockCount = mstrend::BlockCount(rec->rangeSeconds, e);
  FirstHourBlockCount = mstrend::FirstHourBlockCount(rec->rangeSeconds, e);
  rec->rates.clear();
  BlockSampleCount = 0;
  for (int c = 0; c < rec->channels; ++c) {
    const int r = std::max(d.ChInfo[static_cast<std::size_t>(c)].rate, 0);
    rec->rates.push_back(r);
    // Each channel takes rate * kBlockSeconds + 1 samples in the block buffer, in channel order.
    // ReadFilteredBlock and TrendPhase use the same layout.
    BlockSampleCount += r * mstrend::kBlockSeconds + 1;
  }
  ChannelGain.fill(-1.0f);
  ResultBasePath = ResultFolderFor(rec->path) + "/" + sys::FileTitleOf(rec->path);
  return true;
}

// Reads one block of every channel into buffer. valid[c] gets the number of real samples, and only
// processed channels are filtered and have their base offset removed.
bool LyrMultiScreening::ReadFilteredBlock(Recording& rec, int block, std::vector<float>& buffer,
                                          std::vector<std::size_t>& valid) {
  CQLM2_AnalyzerDoc& d = *doc_;
  if (!Step(Text(kIdsGetData, block + 1, BlockCount))) return false;
  std::fill(buffer.begin(), buffer.end(), 0.0f);
  if (d.GetRawData(block, mstrend::kBlockSeconds, buffer.data()) == 0) {
    Fail(kIdsReadFailed, rec.path);
    return false;
  }
  const int processed = AnimalCount * ChannelsPerAnimal;
  std::size_t offset = 0;
  for (int c = 0; c < rec.channels; ++c) {
    const LyrChInfo& ch = d.ChInfo[static_cast<std::size_t>(c)];
    const std::size_t span = static_cast<std::size_t>(rec.rates[static_cast<std::size_t>(c)]) * mstrend::kBlockSeconds + 1;
    // The block's first sample on the recording's clock: what the channel holds from there on.
    const long long first =
        analysisclock::ToRecording(d, static_cast<std::int64_t>(ch.rate) * block * mstrend::kBlockSeconds, ch.rate);
    const long long left = static_cast<long long>(ch.dataCount) - first;
    // Samples past the channel's data are not counted. With 1000 samples held, a block starting at
    // 900 and a span of 601, valid is 100; a start past the data gives 0.
    valid[static_cast<std::size_t>(c)] = static_cast<std::size_t>(std::clamp<long long>(left, 0, static_cast<long long>(span)));
    float* part = buffer.data() + offset;
    offset += span;
    // Channels outside the animals are still laid out, so the offsets stay right, but they are not
    // filtered.
    if (c >= processed) continue;
    if (!Step(Text(kIdsFiltering, block + 1, BlockCount))) return false;
    const unsigned long m = valid[static_cast<std::size_t>(c)];
    // The notch runs first and then the filter, both only over the valid samples; mode 4 skips
    // both.
    if (ch.filterMode != 4 && m > 0) {
      if (CQLM2_AnalyzerDoc::CalcNotchFilter(part, m, ch.filterKind, ch.notch, ch.lineFrequencyHz, ch.filterMode,
                                             ch.cut1Hz, ch.cut2Hz, ch.rate) == 0 ||
          CQLM2_AnalyzerDoc::CalcFilter(part, m, ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate) == 0) {
        Fail(kIdsNoMemory, rec.path);
        return false;
      }
    }
  }
  if (!Step(Text(kIdsBaseOffset, block + 1, BlockCount))) return false;
  offset = 0;
  for (int c = 0; c < rec.channels; ++c) {
    const std::size_t span = static_cast<std::size_t>(rec.rates[static_cast<std::size_t>(c)]) * mstrend::kBlockSeconds + 1;
    float* part = buffer.data() + offset;
    offset += span;
    const std::size_t m = valid[static_cast<std::size_t>(c)];
    if (c >= processed || m == 0 || doc_->ChInfo[static_cast<std::size_t>(c)].baseLine == 0) continue;
    double mean = 0.0;
    for (std::size_t i = 0; i < m; ++i) mean += part[i];
    mean /= static_cast<double>(m);
    // The mean of the valid samples is subtracted; for example 1, 2, 3 become -1, 0, 1.
    for (std::size_t i = 0; i < m; ++i) part[i] = static_cast<float>(part[i] - mean);
  }
  return true;
}

// Makes two passes. The first-hour blocks give the absolute maxima that set the Locomotion cross
// levels, then every block is read again for all the tables.
bool LyrMultiScreening::TrendPhase(Recording& rec, Tables& t) {
  const int e = EpochSeconds;
  const int n = EpochCount;
  const int channels = rec.channels;
  const int processed = AnimalCount * ChannelsPerAnimal;
  // The number of whole epochs in one block.
  const int perBlock = mstrend::kBlockSeconds / e;
  std::vector<float> buffer;
  std::vector<std::size_t> valid(static_cast<std::size_t>(channels), 0);
  std::vector<std::size_t> offsets(static_cast<std::size_t>(channels), 0);
  if (!Step(res::LoadString(kIdsAllocTrend))) return false;
  try {
    buffer.assign(static_cast<std::size_t>(BlockSampleCount), 0.0f);
    std::size_t off = 0;
    for (int c = 0; c < channels; ++c) {
      offsets[static_cast<std::size_t>(c)] = off;
      off += static_cast<std::size_t>(rec.rates[static_cast<std::size_t>(c)]) * mstrend::kBlockSeconds + 1;
    }
    // Free tables exist only for processed channels. EEG and Locomotion tables exist only for
    // positions with those attributes, and EMG tables are per animal only when an EMG position
    // exists.
    t.free.assign(static_cast<std::size_t>(channels), {});
    t.eeg.assign(static_cast<std::size_t>(channels), {});
    t.loc.assign(static_cast<std::size_t>(channels), {});
    t.crossLevel.assign(static_cast<std::size_t>(channels), 0.0);
    t.emg.assign(static_cast<std::size_t>(AnimalCount), {});
    for (int c = 0; c < processed; ++c) {
      t.free[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(n) * kFreeSlots, 0.0f);
      const int kind = settings_.GetPositionAttribute(c, nullptr);
      if (kind == kMsEeg) t.eeg[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(n) * 12, 0.0f);
      if (kind == kMsLocomotion) t.loc[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(n), 0);
    }
    if (settings_.FindPosition(kMsEmg, 0) >= 0)
      for (auto& v : t.emg) v.assign(static_cast<std::size_t>(n), 0.0f);
  } catch (const std::bad_alloc&) {
    Fail(kIdsNoMemory, rec.path);
    return false;
  }

  // Samples of epoch j of the block for channel c.
  auto epochOf = [&](int c, int j) {
    const std::size_t s = static_cast<std::size_t>(rec.rates[static_cast<std::size_t>(c)]) * static_cast<std::size_t>(e);
    const std::size_t from = static_cast<std::size_t>(j) * s;
    const std::size_t have = valid[static_cast<std::size_t>(c)];
    const std::size_t count = from >= have ? 0 : std::min(s, have - from);
    return std::span<const float>(buffer.data() + offsets[static_cast<std::size_t>(c)] + from, count);
  };
  auto forEachEpoch = [&](int block, auto&& fn) {
    for (int j = 0; j < perBlock; ++j) {
      const int epoch = block * perBlock + j;
      // The last block can hold fewer than perBlock epochs of the range.
      if (epoch >= n) break;
      fn(j, epoch);
    }
  };
  auto absMaxPass = [&](int block) {
    for (int c = 0; c < processed; ++c)
      forEachEpoch(block, [&](int j, int epoch) {
        t.free[static_cast<std::size_t>(c)][static_cast<std::size_t>(epoch) * kFreeSlots + kAbsMax] =
            mstrend::AbsMaxOf(epochOf(c, j));
      });
  };

  // First hour: the cross levels of the Locomotion channels.
  for (int block = 0; block < FirstHourBlockCount; ++block) {
    if (!ReadFilteredBlock(rec, block, buffer, valid)) return false;
    if (!Step(Text(kIdsAbsMax, block + 1, BlockCount))) return false;
    absMaxPass(block);
  }
  const int firstHourEpochs = std::min(n, std::min(rec.rangeSeconds, 2 * mstrend::kBlockSeconds) / e);
  for (int c = 0; c < processed; ++c) {
    if (settings_.GetPositionAttribute(c, nullptr) != kMsLocomotion) continue;
    // Starts at the lowest float, so a channel with no first-hour epochs keeps that value.
    float largest = -mstrend::kFloatMax;
    for (int epoch = 0; epoch < firstHourEpochs; ++epoch)
      largest = std::max(largest, t.free[static_cast<std::size_t>(c)][static_cast<std::size_t>(epoch) * kFreeSlots + kAbsMax]);
    const MultiScreeningChannelAttribute& a =
        settings_.ChannelAttributes[static_cast<std::size_t>(c % ChannelsPerAnimal)];
    // LevelMode 0 takes 70 % of the largest first-hour peak (2.0 gives 1.4); any other mode uses
    // the fixed Level.
    t.crossLevel[static_cast<std::size_t>(c)] = a.LevelMode == 0 ? 0.7 * largest : a.Level;
  }

  // The band calculators, one per sampling rate of the EEG channels.
  std::vector<std::unique_ptr<mstrend::BandPowerCalculator>> bands(static_cast<std::size_t>(channels));
  for (int block = 0; block < BlockCount; ++block) {
    if (!ReadFilteredBlock(rec, block, buffer, valid)) return false;
    if (!Step(Text(kIdsFreeTrend, block + 1, BlockCount))) return false;
    for (int c = 0; c < processed; ++c)
      forEachEpoch(block, [&](int j, int epoch) {
        const mstrend::FreeTrend f = mstrend::FreeTrendOf(epochOf(c, j), rec.rates[static_cast<std::size_t>(c)]);
        float* v = &t.free[static_cast<std::size_t>(c)][static_cast<std::size_t>(epoch) * kFreeSlots];
        v[kIntegral] = f.integral;
        v[kMax] = f.maximum;
        v[kMin] = f.minimum;
        v[kMean] = f.mean;
        v[kCv] = f.cv;
      });
    if (!Step(Text(kIdsAbsMax, block + 1, BlockCount))) return false;
    absMaxPass(block);
    if (!Step(Text(kIdsLoc, block + 1, BlockCount))) return false;
    for (int c = 0; c < processed; ++c) {
      if (t.loc[static_cast<std::size_t>(c)].empty()) continue;
      forEachEpoch(block, [&](int j, int epoch) {
        const int count = mstrend::CrossCount(epochOf(c, j), t.crossLevel[static_cast<std::size_t>(c)]);
        // Counts are capped to fit the 16-bit table.
        t.loc[static_cast<std::size_t>(c)][static_cast<std::size_t>(epoch)] = static_cast<std::uint16_t>(std::min(count, 0xFFFF));
      });
    }
    if (!Step(Text(kIdsEmg, block + 1, BlockCount))) return false;
    const int emgPosition = settings_.FindPosition(kMsEmg, 0);
    if (emgPosition >= 0)
      for (int a = 0; a < AnimalCount; ++a) {
        // The EMG channel of animal a sits at the same position within each animal's group.
        const int c = a * ChannelsPerAnimal + emgPosition;
        forEachEpoch(block, [&](int j, int epoch) {
          t.emg[static_cast<std::size_t>(a)][static_cast<std::size_t>(epoch)] = mstrend::EmgIntegral(epochOf(c, j));
        });
      }
    if (!Step(Text(kIdsEeg, block + 1, BlockCount))) return false;
    for (int c = 0; c < processed; ++c) {
      if (t.eeg[static_cast<std::size_t>(c)].empty()) continue;
      auto& calc = bands[static_cast<std::size_t>(c)];
      // Each EEG channel gets its calculator when it is first needed.
      if (!calc) calc = std::make_unique<mstrend::BandPowerCalculator>(settings_, rec.rates[static_cast<std::size_t>(c)]);
      // No spectrum work area: this recording stops, as for its other tables, and says why.
      if (!calc->Ready()) {
        Fail(kIdsNoSpectrum, rec.path);
        return false;
      }
      forEachEpoch(block, [&](int j, int epoch) {
        float* v = &t.eeg[static_cast<std::size_t>(c)][static_cast<std::size_t>(epoch) * 12];
        // Each epoch has 12 values: the first six and the next six are filled by one Compute call.
        calc->Compute(epochOf(c, j), v, v + 6);
      });
    }
  }
  return true;
}

// Builds the trend tables, then writes each animal's part file, then stages each animal in turn. A
// false return at any point leaves the guard to delete whatever part files are not yet staged.
bool LyrMultiScreening::ProcessRecording(int /*index*/, Recording& rec) {
  // Every animal's file is built beside its final name; whatever way this recording ends
  // before an animal is staged, that animal's unfinished file goes.
  std::vector<std::string> parts;
  std::size_t staged = 0;
  // Also exposes the list through the file-scope pointers, so RemoveUnfinishedFiles can reach it
  // while this recording runs.
  struct RemoveUnfinished {
    std::vector<std::string>& parts;
    std::size_t& staged;
    RemoveUnfinished(std::vector<std::string>& p, std::size_t& s) : parts(p), staged(s) {
      g_unfinishedParts = &parts;
      g_stagedParts = &staged;
    }
    ~RemoveUnfinished() {
      g_unfinishedParts = nullptr;
      g_stagedParts = nullptr;
      for (std::size_t k = staged; k < parts.size(); ++k) sys::DeleteFile(parts[k]);
    }
    RemoveUnfinished(const RemoveUnfinished&) = delete;
    RemoveUnfinished& operator=(const RemoveUnfinished&) = delete;
  } removeUnfinished{parts, staged};

  Tables t;
  if (!TrendPhase(rec, t)) return false;
  for (int a = 0; a < AnimalCount; ++a) {
    if (!Step(Text(kIdsWriteFile, a + 1, AnimalCount))) return false;
    const std::string part = sys::FolderOf(ResultBasePath) + "/" + ResultName(rec.path, a + 1) + ".part";
    parts.push_back(part);
    if (!WriteTrendFile(rec, t, a, part)) {
      // The detail names the result file without its ".part" ending.
      Fail(kIdsWriteFailed, rec.path, part.substr(0, part.size() - 5));
      return false;
    }
  }
  if (!Step(res::LoadString(kIdsFreeTrendMemory))) return false;
  // The trend tables are freed before staging starts.
  t = Tables{};
  if (!Step(res::LoadString(kIdsAllocStage))) return false;
  for (int a = 0; a < AnimalCount; ++a) {
    if (!StageAnimal(rec, a, parts[static_cast<std::size_t>(a)])) return false;
    // Counting the animal as staged keeps its file out of the guard's deletion.
    ++staged;
  }
  return Step(res::LoadString(kIdsFreeStageMemory));
}

// The main frame's result-file commands: thin adapters from the frame and the document to
// the result analysis file code.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/document/analysis_clock.h"
#include "app/document/result_change.h"
#include "app/document/epoch_values.h"
#include "app/document/import_plugin.h"
#include "app/document/program_services.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/recording_path_limit.h"
#include "app/document/seizure_finding.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/raw/recognition_binding.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/results/kept_scoring.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/results/result_analysis_file.h"
#include "app/results/result_strings.h"
#include "app/scoring/learning_sample_file.h"
#include "app/trend/trend_dummy_view.h"
#include "app/video/cvp_info_exchange.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/system/clock.h"
#include "platform/system/program_folder.h"
#include "platform/system/file_io.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

// Minutes per line of the wave-detect list, kept with the result file's companion settings.
std::int32_t WaveDetectTimeDivision = 60;

namespace {

// The document's tables; its settings, channels and analysed length from `params`,
// `channels` and `analysedSeconds` (the document's own when null).
ResultFileDocument DocumentOf(CQLM2_AnalyzerDoc& d, AnalysisParamBlocks* params = nullptr,
                              std::array<LyrChInfo, 32>* channels = nullptr, std::int32_t* analysedSeconds = nullptr) {
  ResultFileDocument doc{d.EpochTables,
                         d.RecognitionTables,
                         d.Marks,
                         params != nullptr ? *params : d.Params,
                         channels != nullptr ? *channels : d.ChInfo,
                         d.RecordInfo,
                         d.ResultMemos,
                         d.LastScreenedEpoch,
                         analysedSeconds != nullptr ? *analysedSeconds : d.RecordSeconds,
                         d.ResultPath,
                         SeizureMarks,    WaveDetectParam,     WaveDetectTimeDivision,
                         std::max(d.GetRecordSec(), 0), {}, {}, {}, {}};
  // The check value ties a result file to the raw samples of its recording.
  doc.rawSampleSum = [&d](int second, const std::array<int, 32>* flags) {
    return d.GetRawWordSum(second, flags != nullptr ? flags->data() : nullptr);
  };
  doc.pluginDataType = [&d] {
    if (!PluginModule.IsLoaded()) return -1;
    auto dataType = PluginModule.Function<ImpGetDataType>("GetDataType");
    return dataType != nullptr ? dataType(d.RecordInfo.path.c_str()) : -1;
  };
  doc.judgeBeats = [&d] { JudgeListedBeats(d); };
  doc.saveModeSetting = [] {
    if (ProgramServices* program = ProgramServices::Current()) program->WriteModeSettings();
  };
  return doc;
}

std::string FileTitle(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

int CMainFrame::WriteResultAnalysisFile(const std::string& rawPath, const std::string& path, int first, int last,
                                        const ResultMemoTexts& memos, const std::array<int, 32>* selected,
                                        bool besideRawOutput, ResultFileUi* quiet) {
  CQLM2_AnalyzerDoc* d = GetDocument();
  if (!d) return 0;
  // The setup edits the recognition tables in place (its pages, its Preview): while it is open
  // they are not the results in force, and nothing of them is saved.
  // (The write without boxes is the one an end nobody chose makes: it has put back what the open
  // windows hold first, so the tables are those in force, and a refusal there would lose the
  // night.)
  if (SleepDisturbanceParentDlg != nullptr && quiet == nullptr) {
    SayHeldData(*SleepDisturbanceParentDlg, this, true);
    return 0;
  }
  // The settings as they are in force: an open window's unconfirmed edits are left out.
  AnalysisParamBlocks params = d->Params;
  std::array<LyrChInfo, 32> channels = d->ChInfo;
  std::int32_t analysedSeconds = d->RecordSeconds;
  SettingsInForce(params, channels, &analysedSeconds);
  ResultFileDocument doc = DocumentOf(*d, &params, &channels, &analysedSeconds);
  ResultWriteRequest req{rawPath, path, first, last, memos};
  if (selected != nullptr) {
    req.selected = *selected;
    req.selectedCount = static_cast<int>(std::count_if(selected->begin(), selected->end(), [](int f) { return f != 0; }));
  }
  req.besideRawOutput = besideRawOutput;
  ResultFileMessageBoxes boxes;
  return WriteResultFile(doc, req, quiet != nullptr ? *quiet : static_cast<ResultFileUi&>(boxes));
}

int CMainFrame::SaveResultFile() {
  CQLM2_AnalyzerDoc* d = GetDocument();
  if (!d || DocumentLoaded == 0) return 0;
  // A save that cannot keep the recording's path is refused before a name is asked for.
  if (!RecordingPathFitsResultFile(d->RecordInfo.path)) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(RecordingPathTooLongText(d->RecordInfo.path), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 0;
  }
  // Beside a window that holds tables the file would take, the save is refused before a name is
  // asked for, whichever road offered it.
  if (ui::Window* holder = WindowHolding(DataWrittenOutByCommand(ID_RESULT_FILE_SAVE))) {
    SayHeldData(*holder, this, true);
    return 0;
  }
  const bool first = ResultFilePath.empty();
  LyrDlgResultFileOpenSaveWithRange dlg("RAF", FileTitle(first ? d->RecordInfo.path : ResultFilePath),
                                        ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                                        res::LoadString(kIdsResultFileFilter), this);
  dlg.m_pDoc = d;
  dlg.SetInitialFolder(first ? LastFolderPath : std::filesystem::path(ResultFilePath).parent_path().string());
  if (dlg.DoModal() != ui::IDOK) return 0;
  if (!WriteResultAnalysisFile(d->RecordInfo.path, dlg.GetPathName(), dlg.m_StartEpoch, dlg.m_EndEpoch, dlg.m_Memo))
    return 0;
  ResultFilePath = dlg.GetPathName();
  if (LearningSampleMode != 0) WriteMsfFile(ResultFilePath, dlg.m_StartEpoch, dlg.m_EndEpoch);
  // The data information names the result file just written.
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->RefreshDataInfo();
  return 1;
}

namespace {

constexpr std::uint32_t kIdsLearningNotWritten = 63871;
constexpr std::uint32_t kIdsLearningRangeMisfit = 63872;

// Messages of a write nobody is there to read: the last one is kept for the notice.
class QuietResultUi : public ResultFileUi {
 public:
  int Message(const std::string& text, std::uint32_t) override {
    last = text;
    return ui::IDOK;
  }
  std::string last;
};

}  // namespace

void CMainFrame::EndWithoutQuestions() {
  CQLM2_AnalyzerDoc* d = GetDocument();
  // What is kept is what is in force: nobody is left to confirm an open window's edits or its
  // Preview, so the document takes back what their Cancel would leave before anything is written
  // (the scoring, and the settings file below).
  if (d != nullptr) PutBackWhatWindowsHold();
  if (d != nullptr && DocumentLoaded != 0) {
    const int epochs = d->EpochTables.EpochCount();
    KeptScoringWriter write;
    if (ResultModifiedState == 2 && epochs > 0) {
      write = [&](const std::string& path, std::string* failure) {
        QuietResultUi quiet;
        const int written = WriteResultAnalysisFile(d->RecordInfo.path, path, 0, epochs - 1, d->ResultMemos, nullptr, false, &quiet);
        if (written != 0) return true;
        *failure = quiet.last;
        return false;
      };
    }
    // A changed calibration goes into the recording only when the user says so: here it is lost,
    // and the next start says so.
    KeepScoring(d->RecordInfo.path, FileTitle(d->RecordInfo.path), write, d->CalibrationChanged != 0);
  }
  WriteResumeFile();
  if (d != nullptr) d->LetGoAtExit();
}

void CMainFrame::TellKeptScoringNotice(const std::function<bool(const std::string& message)>& tell) {
  TellKeptScoringNotices(tell);
}

int CMainFrame::WriteMsfFile(const std::string& resultPath, int first, int last) {
  CQLM2_AnalyzerDoc* d = GetDocument();
  if (!d) return 0;
  // The model folder comes from the learning settings when none is known yet.
  if (d->AutoStaging.ModelFolder().empty() && !d->AutoStaging.ReadLearningIni()) d->AutoStaging.SetModelFolder({});
  // The channels and the stage type in force, as the result beside it takes them: the Logic
  // window sets the recognition channels in place while it is open.
  AnalysisParamBlocks params = d->Params;
  SettingsInForce(params, {}, nullptr);
  const LearningSampleSource src{d->RecordInfo.path, d->EpochTables, params.waveForm,
                                 params.stageType.stageType, d->AutoStaging, EpochSeconds};
  std::string file;
  std::string why;
  const std::string path = LearningSamplePath(d->AutoStaging.ModelFolder(), resultPath);
  if (!BuildLearningSampleFile(src, first, last, &file)) why = res::LoadString(kIdsLearningRangeMisfit);
  else if (sys::WriteFileAtomic(path, file)) return 1;
  else why = sys::LastFileError().Reason();
  // The file that was not written and why; an earlier file of that name stays whole.
  std::string text = res::LoadString(kIdsLearningNotWritten);
  for (const std::string* value : {&path, static_cast<const std::string*>(&why)})
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, *value);
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return 0;
}

CMainFrame::ResultFileOpening CMainFrame::OpenResultFile(const std::string& path) {
  return ReplaceResults([&path] { return path; });
}

bool CMainFrame::LetGoOfUnsavedResults(bool& asked) {
  // The windows that would end refuse, or end, before the question offers what they leave.
  if (!LetGoOfResults(false)) return false;
  if (asked || DocumentLoaded == 0 || ResultSaveState != 2) return true;
  asked = true;
  ResultFileMessageBoxes boxes;
  ui::MessageBeep(ui::MB_ICONQUESTION);
  const int answer = boxes.Message(res::LoadString(kIdsSaveChangesAndOpen), ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  if (answer == ui::IDCANCEL) return false;
  // Going on after a save that did not happen would throw the results away.
  return answer != ui::IDYES || SaveResultFile() != 0;
}

CMainFrame::ResultFileOpening CMainFrame::ReplaceResults(const std::function<std::string()>& chooseFile) {
  // The open recording's results are replaced as a whole, whichever road brings the file. Unsaved
  // ones are offered for saving before a file is asked for; a window that ends when the file is
  // chosen may leave unsaved results, offered then (once).
  bool asked = false;
  if (DocumentLoaded != 0 && ResultSaveState == 2 && !LetGoOfUnsavedResults(asked))
    return ResultFileOpening::ResultsKept;
  const std::string path = chooseFile();
  if (path.empty()) return ResultFileOpening::NotOpened;
  if (!LetGoOfUnsavedResults(asked)) return ResultFileOpening::ResultsKept;
  // A window still bound to the results acts no more.
  if (!LetGoOfResults(true)) return ResultFileOpening::ResultsKept;
  CQLM2_AnalyzerDoc* d = GetDocument();
  ResultFileMessageBoxes boxes;
  if (DocumentLoaded == 0) {
    // The recording the results belong to is opened first.
    const std::string raw = GetRafRawDataPath(path, boxes);
    if (raw.empty()) return ResultFileOpening::NotOpened;
    if (std::filesystem::exists(raw)) {
      ResultSaveState = 0;
      if (ProgramServices* program = ProgramServices::Current(); program == nullptr || !program->OpenRecordingFile(raw)) boxes.Message(res::LoadString(kIdsRawDataMissing), ui::MB_OK);
    } else {
      std::string text = res::LoadString(kIdsSpecifyRawData);
      if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, raw);
      if (boxes.Message(text, ui::MB_YESNO) != ui::IDYES)
        boxes.Message(res::LoadString(kIdsRawDataMissing), ui::MB_OK);
      else if (ProgramServices* program = ProgramServices::Current())
        program->ChooseAndOpenRecording();
    }
    d = GetDocument();
    if (DocumentLoaded == 0 || !d) return ResultFileOpening::NotOpened;
  }
  if (!d) return ResultFileOpening::NotOpened;
  ResultFileDocument doc = DocumentOf(*d);
  // Auto-play is on while the video plays an entry of its list (not for good once the program
  // was started with one).
  const CVPInfoExchange* video = VideoController();
  const bool autoPlay = video != nullptr && video->AutoPlayRunning != 0;
  // In auto-play the main window stays above the others while the results load, whichever way
  // the load ends. (The film plays in the workspace's video pane: no player window of its own
  // comes above after.)
  class AboveWhileLoading {
   public:
    explicit AboveWhileLoading(ui::Window* w) : w_(w) {
      if (w_ != nullptr) w_->SetTopMost(true);
    }
    ~AboveWhileLoading() {
      if (w_ != nullptr) w_->SetTopMost(false);
    }
    AboveWhileLoading(const AboveWhileLoading&) = delete;
    AboveWhileLoading& operator=(const AboveWhileLoading&) = delete;

   private:
    ui::Window* w_;
  } above(autoPlay ? this : nullptr);
  if (!OpenResultProcess(doc, path, boxes)) return ResultFileOpening::NotOpened;
  ReadResultCompanionFiles(doc, path, boxes);
  d->CurrentEpoch = 0;
  d->CurrentPage = 0;
  if (EpochSeconds > 0) PageSeconds = std::max(PageSeconds / EpochSeconds, 1) * EpochSeconds;
  ResultFilePath = path;
  // The pages around the first one are read anew at the results' epoch and page length: the
  // buffers still held the page shown before, laid out for its own length.
  d->SetPageData();
  // The bars are made from the results read, as an opening makes them from its recording: the
  // page lengths offered for the results' epoch, and the parameter names of their analysis.
  FillBarsForRecording();
  // The logic pane comes forward with the results' logic; the other lists follow them.
  WorkspaceTabs.SelectPane(4);
  WorkspaceTabs.ShowSelectedPane(4);
  // Every list and view follows the results read when the command ends (epochs of another
  // length or from another start are found there too).
  resultchange::Raise(resultchange::kResults | resultchange::kMarks | resultchange::kEvents);
  if (LyrTrendDummyView* trend = TrendView()) {
    trend->AfterResultFileOpened();
    // The cursor is placed anew on the first epoch, its values taken from the results read.
    trend->ResetCursorEpoch(2);
  }
  // A bound video covers the span the results were made over, and the mark on the page moves
  // with its start before the page is drawn.
  const bool videoSpan = SetVideoAnalysisSpan();
  // The wave page last, whole, once every window that draws on it has the results.
  RefreshAllViews(-1);
  // In auto-play the video goes to the span now.
  if (videoSpan) {
    ResultOpenedWithVideo = 1;
    if (autoPlay) VideoController()->RepositionAfterResultOpen();
  }
  return ResultFileOpening::Opened;
}

bool CMainFrame::SetVideoAnalysisSpan() {
  CVPInfoExchange* video = VideoController();
  CQLM2_AnalyzerDoc* d = GetDocument();
  std::uint32_t rate = 0;
  std::int16_t fastest = -1;
  if (video == nullptr || d == nullptr || !video->IsBound() || GetMaxChannelRate(&rate, &fastest) == 0 || rate == 0)
    return false;
  const double start = analysisclock::ToRecordingSeconds(*d, 0.0);
  const double moved = start - video->AnalysisStartSeconds;
  video->SetAnalysisSpan(start, start + d->RecordSeconds);
  // The film keeps its picture: the mark, on the page's clock, goes with the span's start, so
  // that it stands where the page shows that picture's moment or nowhere.
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->VideoSpanMoved(moved);
  return true;
}

void CMainFrame::MapResultFileCommands() {
  MapCommand(ID_RESULT_FILE_OPEN, [this] { OnResultFileOpen(); });
  MapCommand(ID_RESULT_FILE_SAVE, [this] { OnResultFileSave(); });
}

void CMainFrame::OnResultFileSave() { SaveResultFile(); }

void CMainFrame::OnResultFileOpen() {
  // The save question comes before the file is asked for.
  ReplaceResults([this] { return ChooseResultFileToOpen(); });
}

std::string CMainFrame::ChooseResultFileToOpen() {
  LyrDlgResultFileOpenSave dlg(true, "RAF", "", ui::OFN_HIDEREADONLY | ui::OFN_FILEMUSTEXIST,
                               res::LoadString(kIdsResultFileFilter), this);
  dlg.m_pDoc = GetDocument();
  dlg.SetInitialFolder(LastFolderPath);
  if (dlg.DoModal() != ui::IDOK) return {};
  return dlg.GetPathName();
}

void CMainFrame::ForgetPreviousRecording() {
  ResultFilePath.clear();
  ResultOpenedWithVideo = 0;
  if (LyrTrendDummyView* trend = TrendView()) {
    trend->OutputPath.clear();
    trend->OutputStartEpoch = trend->OutputEndEpoch = trend->OutputRangeLines = 0;
  }
}

void CMainFrame::CheckSaveAndClearResult() {
  // The document has asked whether to save; the results of the recording are cleared.
  if (CQLM2_AnalyzerDoc* d = GetDocument()) {
    d->EpochTables.ClearAll(EpochSeconds);
    d->ResultPath.clear();
  }
  ResultSaveState = 0;
  RefreshAllViews(-1);
  resultchange::Raise(resultchange::kResults);
  if (LyrTrendDummyView* trend = TrendView()) trend->AfterResultsCleared();
}

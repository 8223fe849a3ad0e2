#include "app/document/qlm2_analyzer_doc.h"

#include <algorithm>
#include <cstring>

#include "app/document/close_questions.h"
#include "app/document/document_frame.h"
#include "app/document/import_plugin.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "platform/system/key_state.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {

// The close questions as the user sees them: a question beep, then the box.
class DocumentCloseHost : public CloseQuestionHost {
 public:
  explicit DocumentCloseHost(DocumentFrame* frame) : frame_(frame) {}
  int AskQuestion(std::uint32_t stringId, bool withCancel) override {
    ui::MessageBeep(ui::MB_ICONQUESTION);
    return ui::MessageBoxId(stringId, withCancel ? ui::MB_YESNOCANCEL : ui::MB_YESNO);
  }
  bool SaveResults() override { return frame_ != nullptr && frame_->SaveResultsBeforeClose(); }
  void SaveEditedVideoRanges() override {
    if (frame_ != nullptr) frame_->KeepEditedVideoRanges();
  }
  void Tell(std::uint32_t stringId) override {
    ui::MessageBeep(ui::MB_ICONINFORMATION);
    ui::MessageBoxId(stringId, ui::MB_OK | ui::MB_ICONINFORMATION);
  }

 private:
  DocumentFrame* frame_;
};

}  // namespace

CQLM2_AnalyzerDoc::CQLM2_AnalyzerDoc() : ExperimentRecord(kExperimentRecordBytes, 0) {
  // A table that cannot be had is named to the user; the table then stays empty.
  const tablemem::FailureReporter report = [](const std::string& message) { ui::MessageBox(message); };
  EpochTables.SetFailureReporter(report);
  RecognitionTables.SetFailureReporter(report);
  CalibrationChanged = 0;
  ResetMember(0);
  RecordInfo.sourceKind = 2;
  MixedSampling = 0;
  PreviousPath.clear();
}

CQLM2_AnalyzerDoc::~CQLM2_AnalyzerDoc() {
  RestoreRawFileAttributes();
  ReleaseAll();
}

void CQLM2_AnalyzerDoc::LetGoAtExit() {
  if (PluginModule.IsLoaded()) ReleasePluginModule(RecordInfo.path);
  RestoreRawFileAttributes();
}

void CQLM2_AnalyzerDoc::ResetExperimentRecord() {
  std::fill(ExperimentRecord.begin(), ExperimentRecord.end(), std::uint8_t{0});
  ExperimentRecord[0] = 1;  // first 16-bit word, little-endian
}

std::uint16_t CQLM2_AnalyzerDoc::ResetMember(std::uint16_t keepSettings) {
  if (keepSettings == 0) {
    // The whole stage-type block becomes zero (stage type 0), and with it the two
    // program-wide copies of its stage type and shared-records-in-use words.
    const std::array<std::uint8_t, StageTypeParam::kSize> zeros{};
    Params.stageType.Load(zeros);
    StageTypeWords = {0, 0};
  }
  RecordInfo.channelCount = 0;
  RecordSeconds = 0;
  PageEndEpoch = -1;
  CurrentEpoch = 0;
  CurrentPage = 0;
  PageRows = 1;
  MontageNumber = 0;
  CalibrationNumber = 0;
  for (auto& buffer : RecordInfo.pageBuffers) std::vector<float>().swap(buffer);
  ++PageBuffersRead;
  RcgnzReady = 0;
  EventRate = 0;
  WorkBlock.fill(0);
  WorkWord = 0;
  if (keepSettings == 0) {
    const std::array<std::uint8_t, FFTPageParam::kSize> zeros{};
    Params.fftPage.Load(zeros);
    Marks.Free();
  }
  ResetExperimentRecord();
  return 0;
}

void CQLM2_AnalyzerDoc::ReleaseAll() {
  std::vector<std::string>().swap(EventNames);
  std::vector<EventEntry>().swap(Events);
  RecognitionTables.FreeRcgnzSleepDstrb();
  Marks.Free();
  SimpleSpectrum = SimpleSpectrumSet{};
}

bool CQLM2_AnalyzerDoc::BatchForbidsClose() const {
  if (ScreeningRunning == 1) return true;
  DocumentFrame* frame = DocumentFrame::Current();
  return frame != nullptr && frame->RecordingCloseForbidden();
}

bool CQLM2_AnalyzerDoc::HoldsContents() const { return DocumentLoaded != 0; }

bool CQLM2_AnalyzerDoc::OnNewDocument() {
  if (DocumentLoaded == 0) return ui::Document::OnNewDocument();
  // The refusals and the questions come before anything is let go of: a close refused or
  // answered Cancel leaves the path, the title, the results and the windows as they were.
  if (!sys::IsKeyDown(sys::VirtualKey::Control) && BatchForbidsClose()) {
    // A screening, running or paused, keeps its recording: the user is told how to stop it.
    if (DocumentFrame* frame = DocumentFrame::Current()) frame->TellRunKeepsRecording();
    return false;
  }

  PreviousPath = RecordInfo.path;
  DocumentFrame* frame = DocumentFrame::Current();
  // Closed with Ctrl during a running screening: the run stops where it stands before any
  // question, so no step of it runs while the user answers (nor writes its file).
  if (frame != nullptr && ScreeningRunning == 1) frame->StopRunsOnRecording();
  DocumentCloseHost host(frame);
  if (!AskBeforeClosingRecording(host, CalibrationChanged, CloseReason::Close, CalibrationWritesBack())) return false;
  if (!ui::Document::OnNewDocument()) return false;
  ContentsReplaced();

  if (frame != nullptr) {
    frame->StopRunsOnRecording();
    frame->LetGoOfVideo();
  }
  ReleasePluginModule(RecordInfo.path);
  if (frame != nullptr) {
    frame->WriteBackRawFileCalibration();
    frame->KeepAndClearResults();
  }
  RestoreRawFileAttributes();
  ReleaseAll();
  ResetMember(1);
  WorkingText.clear();
  if (frame != nullptr) {
    frame->ClearWorkspaceForClose();
    frame->ClearFrameWorkingText();
    frame->ClearParameterBarValues();
    frame->MakeRecordingStateNew();
  }
  ResetExperimentRecord();
  DocumentLoaded = 0;
  if (frame != nullptr) frame->ShowNoRecording();
  return true;
}

/*
 * Implements two modal text outputs of epoch spectra that read the epochs a slice at a time on a
 * timer. "Average" adds each epoch's spectrum of one channel into per-stage division tables, an
 * all-epoch table or both, and writes them at the end. "Continuous" writes one line per epoch for
 * each flagged channel into per-channel temporary files, then joins them into one output, split
 * into numbered parts when a line limit is set. In both, Start checks the destination and range,
 * jumps the document to the first epoch, creates an EpochSpectrumReader and starts the timer; each
 * tick takes epochs through TakeEpochs and re-arms until the last epoch. A RunningWork holds
 * outside commands while a run is on, and in unattended mode the dialog starts itself and closes
 * with IDOK or IDCANCEL.
 */
#include "app/workspace/lyr_workspace_dlg_text_out_fft.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <span>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/document/text_sink.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app/workspace/workspace_text_out.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"

namespace {

// Resource string ids for res::LoadString.
constexpr std::uint32_t kStrFileNotSelected = 2253;
constexpr std::uint32_t kStrChannelNotSelected = 63471;
constexpr std::uint32_t kStrNewFileName = 63474;
constexpr std::uint32_t kStrComplete = 63475;
constexpr std::uint32_t kStrSaveError = 61404;
constexpr std::uint32_t kStrStageNotSelected = 65470;
constexpr std::uint32_t kStrAllEpochs = 65471;
constexpr std::uint32_t kStrIncomplete = 65472;
constexpr std::uint32_t kStrReplace = 65473;
constexpr std::uint32_t kStrNo = 65495;
constexpr std::uint32_t kStrCh = 65496;
constexpr std::uint32_t kStrSampling = 65494;
constexpr std::uint32_t kStrStartCaption = 65497;
constexpr std::uint32_t kStrEndCaption = 65498;
constexpr std::uint32_t kStrDivisionCaption = 65499;

// The count is clamped to 0..32; loops below index ChInfo and the selection flags with it.
int ChannelTotal(const CQLM2_AnalyzerDoc* doc) { return doc != nullptr ? std::clamp(doc->RecordInfo.channelCount, 0, 32) : 0; }
int EpochTotal(const CQLM2_AnalyzerDoc* doc) { return doc != nullptr && EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) : 0; }
char Delimiter() { return OutputDelimiterIsTab == 1 ? '\t' : ','; }
CMainFrame* Main() { return CQLM2_AnalyzerDoc::MainFrame(); }

int StageOf(const CQLM2_AnalyzerDoc& doc, int epoch) {
  // The cast to uint8_t turns a negative code into 128..255, e.g. -1 becomes 255, so such epochs
  // fall into the ">= 20" cases.
  return static_cast<std::uint8_t>(doc.EpochTables.GetStage(doc.Params.stageType.stageType, epoch, 0));
}

// Moves to the epoch as the frame does for a jump, with the stage labels repainted.
void JumpTo(CQLM2_AnalyzerDoc& doc, int epoch) {
  doc.CurrentEpoch = epoch;
  // Without a main frame the epoch spectrum is recomputed directly so that readers see the new
  // epoch.
  if (CMainFrame* frame = Main()) frame->JumpToEpoch(epoch, 1);
  else doc.CalcEpochFFTData();
}

bool AskReplace(const std::string& path) {
  char text[1200];
  std::snprintf(text, sizeof text, res::LoadString(kStrReplace).c_str(), path.c_str());
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  // Cancel is the default button, so Enter does not replace the file.
  return ui::MessageBox(text, ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2) == ui::IDOK;
}

void Warn(std::uint32_t id) {
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBoxId(id, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

std::string HeaderText(CQLM2_AnalyzerDoc& doc, int* counter) {
  std::string text;
  // The counter is handed through to PutTextHeader; MakeTextFile uses the same counter for its
  // line limit.
  doc.PutTextHeader([&text](const std::string& line) { text += line; }, counter);
  return text;
}

std::string ChoosePath(ui::Window* owner, const std::string& current) {
  ui::FileDialog dlg(false, "txt", sys::FileNameOf(current),
                     ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, "TextFile(*.txt)|*.txt||", owner);
  dlg.SetTitle("Text File");
  if (!current.empty()) dlg.SetInitialFolder(sys::FolderOf(current));
  // An empty result means cancelled; callers keep the current path.
  if (dlg.DoModal() != ui::IDOK) return {};
  return dlg.GetPathName();
}

std::string PartPath(const std::string& path, int part) {
  // Inserts the part number before the extension: "out.txt" with 2 gives "out_2.txt", "out" gives
  // "out_2".
  const std::string ext = sys::ExtensionOf(path);
  const std::string stem = ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
  return stem + "_" + std::to_string(part) + (ext.empty() ? "" : "." + ext);
}

// A file destination is named and, when it exists, may be replaced (asked once). Without a
// name the path dialog follows the message.
bool DestinationReady(int unattended, const std::string& path, int overwriteConfirmed, const std::function<void()>& onPath) {
  // The clipboard always counts as ready.
  if (OutputToClipboard == 1) return true;
  if (path.empty()) {
    // Unattended runs never ask: with no path they stop, and an existing file is replaced without
    // a question.
    if (unattended != 0) return false;
    Warn(kStrFileNotSelected);
    onPath();
    return false;
  }
  return unattended != 0 || !sys::FileExists(path) || overwriteConfirmed != 0 || AskReplace(path);
}

// Runs `take` for the epochs from `next` up to `last` until a tick's share is used: a number of
// epochs, or (0) the time slice. Returns the epochs taken.
template <class Take>
int TakeEpochs(int& next, int last, int epochsPerTick, Take take) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFftOutputSliceMs);
  int taken = 0;
  while (next <= last) {
    take(next);
    ++next;
    ++taken;
    if (epochsPerTick > 0 ? taken >= epochsPerTick : std::chrono::steady_clock::now() >= until) break;
  }
  return taken;
}

std::string ProgressText(int done, int total) {
  char text[40];
  std::snprintf(text, sizeof text, "%d/%d", done, total);
  return text;
}

// The controls both outputs share: "&Pause" holds the timer, the destination and delimiter
// radios write their settings at once.
void MapRunControls(ui::Dialog& dlg, const bool& running) {
  constexpr int kPause = 1614, kPath = 1568, kFile = 1664, kClipboard = 1667, kComma = 1563, kTab = 1564;
  dlg.MapCommand(kPause, [&dlg, &running] {
    if (dlg.IsDlgButtonChecked(kPause) != 0) dlg.KillTimer(kFftOutputTimer);
    else if (running) dlg.SetTimer(kFftOutputTimer, 0);
  });
  dlg.MapCommand(kFile, [&dlg] {
    OutputToClipboard = 0;
    dlg.EnableItem(kPath, true);
  });
  dlg.MapCommand(kClipboard, [&dlg] {
    OutputToClipboard = 1;
    dlg.EnableItem(kPath, false);
  });
  dlg.MapCommand(kComma, [] { OutputDelimiterIsTab = 0; });
  dlg.MapCommand(kTab, [] { OutputDelimiterIsTab = 1; });
}

// A run is work of the program: the dialog is modal, but what reaches the other windows past
// it (a command another program sends, a remote screening request) must not change or replace
// the recording it reads. Every command waits for it; the dialog's own buttons act.
void FollowRun(std::unique_ptr<ui::RunningWork>& work, ui::Dialog& dlg, bool running) {
  // Creates the RunningWork on the first running call and drops it on stop; further running calls
  // keep the existing one.
  if (!running) {
    work.reset();
    return;
  }
  if (work) return;
  work = std::make_unique<ui::RunningWork>([](std::uint32_t) { return ui::DuringWork::Held; });
  work->SetOwnWindow(&dlg);
}

}  // namespace

std::string FftOutputDefaultPath(const CQLM2_AnalyzerDoc& doc, const std::string& suffix) {
  return WorkspaceOutputPath(doc, suffix);
}

// ---- Average FFT ----------------------------------------------------------------------------

LyrWorkspaceDlgTextOutAverage::LyrWorkspaceDlgTextOutAverage(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_TEXT_OUT_AVERAGE, parent), doc_(doc) {
  MapCommand(kStart, [this] { OnStart(); });
  MapCommand(kStop, [this] { OnStop(); });
  MapCommand(kPath, [this] { OnPath(); });
  MapRunControls(*this, running_);
  // The two stage-mode radios set StageMode and WorkspaceSetting as a pair and enable the stage
  // list only for per-stage output.
  MapCommand(kPerStages, [this] {
    StageMode = 1;
    WorkspaceSetting = 0;
    EnableItem(kStageList, true);
  });
  MapCommand(kDisregard, [this] {
    StageMode = 0;
    WorkspaceSetting = 1;
    EnableItem(kStageList, false);
  });
  MapNotify(kStageList, ui::LBN_SELCHANGE, [this] {
    // Any selection change rewrites the shared stage flags for the first 10 rows.
    for (int i = 0; i < 10; ++i) SetStageGraphStageFlag(i, 0);
    for (int r : SelectedRows())
      if (r < 10) SetStageGraphStageFlag(r, 1);
  });
}

LyrWorkspaceDlgTextOutAverage::~LyrWorkspaceDlgTextOutAverage() = default;

std::string LyrWorkspaceDlgTextOutAverage::MakeDefaultFileName() const {
  // The default name's suffix follows the stage mode.
  return doc_ != nullptr ? FftOutputDefaultPath(*doc_, StageMode == 1 ? "_AFst" : "_AFdis") : std::string();
}

std::string LyrWorkspaceDlgTextOutAverage::EpochLabel(int epoch) const {
  std::string label;
  if (doc_ != nullptr) doc_->GetEpochTimeString(static_cast<unsigned>(std::max(epoch, 0)), label);
  return label;
}

bool LyrWorkspaceDlgTextOutAverage::OnInitDialog() {
  if (doc_ == nullptr) return true;
  const int epochs = EpochTotal(doc_);
  start_ = std::make_unique<LyrDlgTimePoint>(this);
  end_ = std::make_unique<LyrDlgTimePoint>(this);
  divisionPicker_ = std::make_unique<LyrDlgTimePoint>(this);
  // The control ids locate the three panels in the template; the third picks the number of epochs
  // per division.
  const std::pair<LyrDlgTimePoint*, int> panels[] = {{start_.get(), 1615}, {end_.get(), 1616}, {divisionPicker_.get(), 1617}};
  for (const auto& [panel, holder] : panels) {
    panel->m_pDoc = doc_;
    panel->CreatePanel(this, holder);
  }
  start_->SetCaption(res::LoadString(kStrStartCaption));
  end_->SetCaption(res::LoadString(kStrEndCaption));
  divisionPicker_->SetCaption(res::LoadString(kStrDivisionCaption));
  for (LyrDlgTimePoint* p : {start_.get(), end_.get()}) {
    p->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
    p->SetRange(0, std::max(epochs - 1, 0));
  }
  start_->SetEpoch(StartEpoch);
  end_->SetEpoch(EndEpoch);
  // The division picker counts epochs, 1 to the epoch total, shown as elapsed time.
  divisionPicker_->SetTimeMode(0);
  divisionPicker_->SetRange(1, std::max(epochs, 1));
  divisionPicker_->SetEpoch(std::clamp(WorkspaceEpochSpan, 1, std::max(epochs, 1)));
  SetRunning(false);
  FillStageList();
  CheckRadioButton(kPerStages, kDisregard, StageMode == 0 ? kDisregard : kPerStages);
  EnableItem(kStageList, StageMode != 0);
  ui::Control combo = Item(kChannel);
  for (int c = 0; c < ChannelTotal(doc_); ++c) {
    char text[80];
    std::snprintf(text, sizeof text, "%3d:%s", c + 1, doc_->ChInfo[static_cast<std::size_t>(c)].name.c_str());
    combo.AddString(text);
  }
  const int chosen = doc_->FftOutputChannel;
  combo.SetCurSel(chosen >= 0 && chosen < ChannelTotal(doc_) ? chosen : 0);
  CheckRadioButton(kFile, kClipboard, OutputToClipboard == 1 ? kClipboard : kFile);
  EnableItem(kPath, OutputToClipboard != 1);
  // Attended runs use the shown path for both tables; unattended runs show the stage path, or the
  // all-epoch path when the stage path is empty.
  if (Unattended == 0) StagePath = AllPath = OutputPath;
  else OutputPath = !StagePath.empty() ? StagePath : AllPath;
  SetDlgItemText(kPathText, OutputPath);
  // A file that already exists at opening counts as confirmed, so Start does not ask about it.
  overwriteConfirmed_ = sys::FileExists(OutputPath) ? 1 : 0;
  CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);
  // Kept because OnStart narrows the page selection to the output channel; OnDestroy restores it.
  savedFlags_ = doc_->Params.fftPageSelection.flags;
  // Unattended runs start at once from the stored settings.
  if (Unattended != 0) OnStart();
  return true;
}

void LyrWorkspaceDlgTextOutAverage::OnDestroy() {
  // The timer stops before the run guard is dropped; the division picker's value is stored for the
  // next opening.
  KillTimer(kFftOutputTimer);
  work_.reset();
  if (divisionPicker_ && divisionPicker_->IsWindow()) WorkspaceEpochSpan = divisionPicker_->GetEpoch();
  // The run chose the output channel alone; the chosen channels come back.
  if (doc_ != nullptr) doc_->Params.fftPageSelection.flags = savedFlags_;
  rows_.clear();
  all_ = {};
  ui::Dialog::OnDestroy();
}

void LyrWorkspaceDlgTextOutAverage::FillStageList() {
  const StageTypeParam& st = doc_->Params.stageType;
  // One list row per stage code from StageRowCodes; rows below 10 take their selection from the
  // shared stage flags.
  rowCodes_ = ffttext::StageRowCodes(st.stageType, st.sharedInUse);
  ui::Control list = Item(kStageList);
  list.SetMultiSelect(true);
  list.ResetContent();
  for (int code : rowCodes_) {
    std::string name;
    doc_->GetStageName(static_cast<signed char>(code), name);
    list.AddString(name);
  }
  for (int i = 0; i < std::min<int>(static_cast<int>(rowCodes_.size()), 10); ++i)
    list.SetSelected(i, StageGraphStageFlag(i) != 0);
}

std::vector<int> LyrWorkspaceDlgTextOutAverage::SelectedRows() const { return Item(kStageList).GetSelectedIndexes(); }

void LyrWorkspaceDlgTextOutAverage::SetRunning(bool running) {
  running_ = running;
  FollowRun(work_, *this, running);
  EnableItem(kStart, !running);
  EnableItem(kPause, running);
  EnableItem(kStop, running);
  EnableItem(ui::IDOK, !running);
  // The stage list is enabled only when idle and per-stage output is chosen.
  EnableItem(kStageList, !running && StageMode != 0);
  EnableItem(kPath, !running && OutputToClipboard != 1);
  for (int id : {kChannel, kFile, kClipboard, kComma, kTab, kPerStages, kDisregard}) EnableItem(id, !running);
  for (LyrDlgTimePoint* p : {start_.get(), end_.get(), divisionPicker_.get()})
    if (p != nullptr && p->IsWindow()) p->EnableControls(!running);
  // Pause is unchecked on stop so the next run starts unpaused.
  if (!running) CheckDlgButton(kPause, 0);
}

void LyrWorkspaceDlgTextOutAverage::OnPath() {
  // Confirmation is cleared first, so a cancelled choice leaves Start to ask about an existing
  // file.
  overwriteConfirmed_ = 0;
  const std::string path = ChoosePath(this, OutputPath);
  if (path.empty()) return;
  OutputPath = path;
  SetDlgItemText(kPathText, OutputPath);
  if (Unattended == 0) StagePath = AllPath = OutputPath;
  if (sys::FileExists(path)) overwriteConfirmed_ = 1;
}

void LyrWorkspaceDlgTextOutAverage::ResetCountDisplay() {
  // All 10 count rows are cleared, then each selected row below 10 shows its stage name and zeros.
  for (int r = 0; r < 10; ++r)
    for (int col : {kStageCol, kTotalCol, kAverageCol, kRejectCol}) SetDlgItemText(col + r, "");
  ui::Control list = Item(kStageList);
  for (int r : SelectedRows()) {
    if (r >= 10) continue;
    SetDlgItemText(kStageCol + r, list.GetString(r));
    for (int col : {kTotalCol, kAverageCol, kRejectCol}) SetDlgItemText(col + r, "0");
  }
}

void LyrWorkspaceDlgTextOutAverage::OnStart() {
  // Checks run in order: destination, channel, stages, then unscored epochs; any failure returns
  // before settings or the document change.
  if (doc_ == nullptr || !DataMayLeave(kHeldAll, this)) return;
  if (!DestinationReady(Unattended, OutputPath, overwriteConfirmed_, [this] { OnPath(); })) return;
  const int channel = Item(kChannel).GetCurSel();
  if (channel < 0 || channel >= ChannelTotal(doc_)) {
    if (Unattended == 0) Warn(kStrChannelNotSelected);
    return;
  }
  // A reversed range is put in order, so panels showing 50 and 10 run 10..50.
  first_ = std::min(start_->GetEpoch(), end_->GetEpoch());
  last_ = std::max(start_->GetEpoch(), end_->GetEpoch());
  // At least 1 epoch per division; the value is also stored for the next opening.
  perDivision_ = std::max(divisionPicker_->GetEpoch(), 1);
  WorkspaceEpochSpan = perDivision_;
  if (StageMode != 0) {
    if (SelectedRows().empty()) {
      if (Unattended == 0) Warn(kStrStageNotSelected);
      return;
    }
    // Any epoch of stage code 0 or 20 in range stops the run: the workspace switches to tab pane
    // 9, searches for stage 0 and the dialog closes with IDOK.
    for (int e = first_; e <= last_; ++e) {
      const int s = StageOf(*doc_, e);
      if (s != 0 && s != 20) continue;
      if (Unattended == 0) Warn(kStrAllEpochs);
      if (CMainFrame* frame = Main()) {
        LyrWorkspaceAreaTabCtrl& tabs = frame->WorkspaceTabs;
        tabs.SelectPane(9);
        tabs.ShowSelectedPane(9);
        if (tabs.SearchStrip && tabs.SearchStrip->StagePane) tabs.SearchStrip->StagePane->SearchStage(0);
      }
      EndDialog(ui::IDOK);
      return;
    }
  }
  channel_ = channel;
  doc_->FftOutputChannel = channel;
  // Only the output channel stays selected during the run; savedFlags_ brings the rest back on
  // destroy.
  doc_->Params.fftPageSelection.flags.fill(0);
  doc_->Params.fftPageSelection.flags[static_cast<std::size_t>(channel)] = 1;
  ResetCountDisplay();
  SetRunning(true);
  JumpTo(*doc_, first_);
  reader_ = std::make_unique<EpochSpectrumReader>(*doc_);
  next_ = first_;
  division_ = 0;
  divisions_ = ffttext::DivisionCount(last_ - first_ + 1, perDivision_);
  // One value per bin up to half the FFT points, e.g. 256 points give 129 bins.
  bins_ = static_cast<int>(doc_->Params.fftPage.epochFftPoints / 2 + 1);
  rows_.assign(rowCodes_.size(), ffttext::DivisionTable{});
  // Stage tables are used for StageMode other than 0 and the all-epoch table for StageMode other
  // than 1, so StageMode -1 fills both.
  if (StageMode != 0)
    for (auto& t : rows_) t.Reset(divisions_, bins_);
  if (StageMode != 1) all_.Reset(divisions_, bins_);
  // A 0 ms timer starts the first slice as soon as messages are handled.
  SetTimer(kFftOutputTimer, 0);
  // The confirmation is used once; the next Start asks again.
  overwriteConfirmed_ = 0;
  Written = 0;
}

void LyrWorkspaceDlgTextOutAverage::ShowCounts(int row) {
  // Rows outside 0..9, beyond the tables, or whose table was never reset show nothing.
  if (row < 0 || row >= 10 || static_cast<std::size_t>(row) >= rows_.size()) return;
  const ffttext::DivisionTable& t = rows_[static_cast<std::size_t>(row)];
  if (t.averaged.empty()) return;
  const std::int32_t a = t.averaged[static_cast<std::size_t>(division_)];
  const std::int32_t r = t.rejected[static_cast<std::size_t>(division_)];
  // The total shown is averaged plus rejected epochs of the current division.
  SetDlgItemText(kTotalCol + row, std::to_string(a + r));
  SetDlgItemText(kAverageCol + row, std::to_string(a));
  SetDlgItemText(kRejectCol + row, std::to_string(r));
}

void LyrWorkspaceDlgTextOutAverage::Accumulate(int epoch) {
  reader_->Read(epoch, channel_, spectrum_);
  const std::span<const float> p(spectrum_.values.data(), spectrum_.values.size());
  const int s = StageOf(*doc_, epoch);
  // Stage codes 20 and above, including negative codes after the uint8 cast, count as discarded.
  const bool discarded = s >= 20;
  const bool excludes = WorkspaceOutputSetting != 0;
  if (StageMode != 0) {
    const int r = ffttext::StageRow(doc_->Params.stageType.stageType, s);
    if (r >= 0 && static_cast<std::size_t>(r) < rows_.size() && !rows_[static_cast<std::size_t>(r)].averaged.empty()) {
      ffttext::DivisionTable& t = rows_[static_cast<std::size_t>(r)];
      // A discarded epoch is counted as rejected in its stage row when attended, or unattended
      // with exclusion on; otherwise its spectrum is added.
      if (discarded && (Unattended == 0 || excludes)) ++t.rejected[static_cast<std::size_t>(division_)];
      else t.Add(division_, p);
    }
  }
  // The all-epoch table takes discarded epochs too, except unattended with exclusion on.
  if (StageMode != 1 && !(Unattended != 0 && excludes && discarded)) all_.Add(division_, p);
}

void LyrWorkspaceDlgTextOutAverage::ShowProgress() {
  for (int r : SelectedRows()) ShowCounts(r);
  SetDlgItemText(kDivisionNo, ProgressText(division_ + 1, divisions_));
}

void LyrWorkspaceDlgTextOutAverage::OnTimer(std::uint32_t id) {
  if (id != kFftOutputTimer) return ui::Dialog::OnTimer(id);
  ui::WaitCursor wait;
  // The timer is killed first so a slow slice does not queue more ticks; Stop or a closed run
  // leaves it killed.
  KillTimer(kFftOutputTimer);
  if (doc_ == nullptr || !running_ || !reader_) return;
  const int before = division_;
  TakeEpochs(next_, last_, EpochsPerTick, [this](int epoch) {
    Accumulate(epoch);
    // The division advances after each perDivision_ epochs from first_, e.g. with 10 per division
    // epoch first_+9 ends division 0; it stops at divisions_-1, so trailing epochs join the last
    // division.
    if ((epoch - first_ + 1) % perDivision_ == 0 && division_ + 1 < divisions_) ++division_;
  });
  // A new division blanks the counts before ShowProgress fills the current one.
  if (division_ != before) ResetCountDisplay();
  ShowProgress();
  if (next_ <= last_) {
    SetTimer(kFftOutputTimer, 0);
    return;
  }
  // The shown page ends at the last epoch taken, as a walk over the epochs would leave it.
  JumpTo(*doc_, last_);
  const int written = OutputText();
  SetRunning(false);
  if (Unattended != 0) {
    // Unattended runs close with the result; attended runs report success here, failures having
    // been reported by WriteTable.
    EndDialog(written != 0 ? ui::IDOK : ui::IDCANCEL);
  } else if (written != 0) {
    ui::MessageBeep(ui::MB_ICONASTERISK);
    ui::MessageBoxId(kStrComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
  }
}

void LyrWorkspaceDlgTextOutAverage::OnStop() {
  KillTimer(kFftOutputTimer);
  const bool wasRunning = running_;
  SetRunning(false);
  if (!wasRunning) return;
  // The page is left at the last epoch read before the question.
  if (next_ > first_) JumpTo(*doc_, next_ - 1);
  ui::MessageBeep(ui::MB_ICONQUESTION);
  // OK writes what was accumulated so far; Cancel drops it.
  if (ui::MessageBoxId(kStrIncomplete, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) == ui::IDOK) OutputText();
}

bool LyrWorkspaceDlgTextOutAverage::WriteTable(const std::string& path, const std::string& body) {
  // Each table starts with the document header, its line count beginning at 1.
  int counter = 1;
  const std::string text = HeaderText(*doc_, &counter) + "\n" + body;
  // Clipboard output ignores the path.
  if (OutputToClipboard == 1) return DataToClipboard(text, kHeldAll, this);
  TextSink sink;
  if (!sink.Open(path) || !sink.Write(text) || !sink.Commit()) {
    sink.Abort();
    // A refused destination is silent; other failures are reported only when attended.
    if (Unattended == 0 && !sink.Refused()) Warn(kStrSaveError);
    return false;
  }
  return true;
}

int LyrWorkspaceDlgTextOutAverage::OutputText() {
  // Nothing is written before a run has chosen a channel.
  if (doc_ == nullptr || channel_ < 0) return 0;
  const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(channel_)];
  const FFTPageParam& fp = doc_->Params.fftPage;
  const int valueCount = bins_;
  ffttext::AverageLayout layout;
  layout.fp = &fp;
  layout.bins = ffttext::BinsOf(ch.rate, static_cast<int>(fp.epochFftPoints), fp.epochUpperHz, valueCount);
  layout.unit = ch.unit;
  layout.delimiter = Delimiter();
  layout.divisions = divisions_;
  layout.unattended = Unattended != 0;
  layout.artifactExcludes = WorkspaceOutputSetting != 0;
  layout.firstLabel = EpochLabel(first_);
  layout.lastLabel = EpochLabel(last_);
  // A division's length in hours, e.g. 30 s epochs with 120 per division give 1.0.
  layout.divisionHours = static_cast<double>(EpochSeconds) * perDivision_ / 3600.0;
  // The length of a division as elapsed time, whatever the clock display.
  const std::uint16_t clock = ClockTimeDisplay;
  // ClockTimeDisplay is set to 0 only for this label and put back right after.
  ClockTimeDisplay = 0;
  layout.divisionLabel = EpochLabel(perDivision_);
  ClockTimeDisplay = clock;
  bool ok = true;
  if (StageMode != 0) {
    std::vector<ffttext::StageTable> tables;
    ui::Control list = Item(kStageList);
    for (int r : SelectedRows())
      if (static_cast<std::size_t>(r) < rows_.size()) tables.push_back({list.GetString(r), &rows_[static_cast<std::size_t>(r)]});
    std::string body = ffttext::PerStageText(layout, tables);
    // StageMode -1 to the clipboard joins both tables into one text and writes it once, with its
    // own second header.
    if (StageMode == -1 && OutputToClipboard == 1) {
      int counter = 1;
      body += HeaderText(*doc_, &counter) + "\n" + ffttext::AllEpochText(layout, all_);
      return WriteTable(StagePath, body) ? (Written = 1) : 0;
    }
    // Results are combined after each write, so the all-epoch table is still written when the
    // stage table fails.
    ok = WriteTable(StagePath, body) && ok;
  }
  if (StageMode != 1) ok = WriteTable(AllPath, ffttext::AllEpochText(layout, all_)) && ok;
  Written = ok ? 1 : 0;
  return Written;
}

// ---- Continuous FFT ---------------------------------------------------------------------------

LyrWorkspaceDlgTextOutContinuous::LyrWorkspaceDlgTextOutContinuous(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_TEXT_OUT_CONTINUOUS, parent), doc_(doc) {
  MapCommand(kStart, [this] { OnStart(); });
  MapCommand(kStop, [this] { OnStop(); });
  MapCommand(kPath, [this] { OnPath(); });
  MapRunControls(*this, running_);
  // The artifact box writes the shared exclusion setting at once.
  MapCommand(kArtifact, [this] { WorkspaceOutputSetting = IsDlgButtonChecked(kArtifact) != 0 ? 1 : 0; });
  MapCommand(kMaxCheck, [this] {
    // The sign keeps the checkbox state and the magnitude the size: 5000 unchecked is stored as
    // -5000.
    const std::int32_t size = std::abs(OutputMaxLines);
    OutputMaxLines = IsDlgButtonChecked(kMaxCheck) != 0 ? size : -size;
    EnableItem(kMaxEdit, OutputMaxLines > 0);
  });
  MapCommand(kSelect, [this] {
    // Selection uses mode 0, the epoch-spectrum flags; the list is refilled from them afterwards.
    RunFftChannelSelection(doc_, 0, this);
    FillList();
  });
}

// Temporary files of an unfinished run are removed with the dialog.
LyrWorkspaceDlgTextOutContinuous::~LyrWorkspaceDlgTextOutContinuous() { DropTempFiles(); }

std::vector<std::string> LyrWorkspaceDlgTextOutContinuous::TempPaths() const {
  std::vector<std::string> paths;
  for (const TempFile& t : temps_) paths.push_back(t.path);
  return paths;
}

void LyrWorkspaceDlgTextOutContinuous::DropTempFiles() {
  // All streams are closed before any file is deleted.
  for (TempFile& t : temps_) t.out.reset();
  for (const TempFile& t : temps_) sys::DeleteFile(t.path);
  temps_.clear();
}

std::vector<int> LyrWorkspaceDlgTextOutContinuous::Flagged() const {
  std::vector<int> channels;
  for (int c = 0; c < ChannelTotal(doc_); ++c)
    if (doc_->Params.fftPageSelection.flags[static_cast<std::size_t>(c)] != 0) channels.push_back(c);
  return channels;
}

std::string LyrWorkspaceDlgTextOutContinuous::EpochLabel(int epoch) const {
  std::string label;
  if (doc_ != nullptr) doc_->GetEpochTimeString(static_cast<unsigned>(std::max(epoch, 0)), label);
  return label;
}

void LyrWorkspaceDlgTextOutContinuous::FillList() {
  ui::Control list = Item(kList);
  list.DeleteAllItems();
  for (int c : Flagged()) {
    char no[16];
    std::snprintf(no, sizeof no, "%3d", c + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, doc_->ChInfo[static_cast<std::size_t>(c)].name);
    // The third column shows the channel's rate as a whole number.
    list.SetItemText(row, 2, std::to_string(static_cast<unsigned long>(doc_->ChInfo[static_cast<std::size_t>(c)].rate)));
  }
}

bool LyrWorkspaceDlgTextOutContinuous::OnInitDialog() {
  if (doc_ == nullptr) return true;
  ui::Control list = Item(kList);
  list.SetFullRowSelect(true);
  list.InsertColumn(0, res::LoadString(kStrNo), 40);
  list.InsertColumn(1, res::LoadString(kStrCh), 100);
  list.InsertColumn(2, res::LoadString(kStrSampling), 100);
  FillList();
  const int epochs = EpochTotal(doc_);
  start_ = std::make_unique<LyrDlgTimePoint>(this);
  end_ = std::make_unique<LyrDlgTimePoint>(this);
  const std::pair<LyrDlgTimePoint*, int> panels[] = {{start_.get(), 1615}, {end_.get(), 1616}};
  for (const auto& [panel, holder] : panels) {
    panel->m_pDoc = doc_;
    panel->CreatePanel(this, holder);
    panel->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
    panel->SetRange(0, std::max(epochs - 1, 0));
  }
  start_->SetCaption(res::LoadString(kStrStartCaption));
  end_->SetCaption(res::LoadString(kStrEndCaption));
  start_->SetEpoch(StartEpoch);
  end_->SetEpoch(EndEpoch);
  SetRunning(false);
  CheckRadioButton(kFile, kClipboard, OutputToClipboard == 1 ? kClipboard : kFile);
  EnableItem(kPath, OutputToClipboard != 1);
  SetDlgItemText(kPathText, OutputPath);
  overwriteConfirmed_ = sys::FileExists(OutputPath) ? 1 : 0;
  SetDlgItemText(kMaxEdit, std::to_string(std::abs(OutputMaxLines)));
  // A stored value of 0 or less leaves the box unchecked and the field disabled.
  CheckDlgButton(kMaxCheck, OutputMaxLines >= 1 ? 1 : 0);
  EnableItem(kMaxEdit, OutputMaxLines >= 1);
  LimitField(*this, kMaxEdit, limits::kOutputLines);
  CheckFieldsBefore(kStart);
  // Unattended runs start at once from the stored settings.
  if (Unattended != 0) OnStart();
  return true;
}

void LyrWorkspaceDlgTextOutContinuous::SetRunning(bool running) {
  running_ = running;
  FollowRun(work_, *this, running);
  EnableItem(kPath, !running && OutputToClipboard != 1);
  EnableItem(kStart, !running);
  EnableItem(kStop, running);
  EnableItem(kPause, running);
  EnableItem(kMaxEdit, !running && OutputMaxLines > 0);
  for (int id : {kMaxCheck, kArtifact, kFile, kClipboard, kComma, kTab, kSelect}) EnableItem(id, !running);
  for (LyrDlgTimePoint* p : {start_.get(), end_.get()})
    if (p != nullptr && p->IsWindow()) p->EnableControls(!running);
  if (!running) {
    CheckDlgButton(kPause, 0);
    CheckDlgButton(kArtifact, WorkspaceOutputSetting != 0 ? 1 : 0);
    CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);
  }
}

void LyrWorkspaceDlgTextOutContinuous::OnPath() {
  overwriteConfirmed_ = 0;
  const std::string path = ChoosePath(this, OutputPath);
  if (path.empty()) return;
  OutputPath = path;
  SetDlgItemText(kPathText, OutputPath);
  if (sys::FileExists(path)) overwriteConfirmed_ = 1;
}

void LyrWorkspaceDlgTextOutContinuous::OnStart() {
  if (doc_ == nullptr || !DataMayLeave(kHeldAll, this)) return;
  if (!DestinationReady(Unattended, OutputPath, overwriteConfirmed_, [this] { OnPath(); })) return;
  if (Flagged().empty()) {
    // Unattended runs stop silently; attended ones warn and open the channel selection, and the
    // user must press Start again.
    if (Unattended != 0) return;
    Warn(kStrChannelNotSelected);
    RunFftChannelSelection(doc_, 0, this);
    FillList();
    return;
  }
  bool ok = false;
  const long long typed = GetDlgItemInt(kMaxEdit, &ok);
  // An invalid or non-positive entry keeps the stored size; larger entries are capped at
  // 0x7FFFFFFF.
  const std::int32_t size = ok && typed >= 1 ? static_cast<std::int32_t>(std::min<long long>(typed, 0x7FFFFFFF))
                                             : std::abs(OutputMaxLines);
  OutputMaxLines = IsDlgButtonChecked(kMaxCheck) != 0 ? size : -size;
  SetRunning(true);
  first_ = std::min(start_->GetEpoch(), end_->GetEpoch());
  last_ = std::max(start_->GetEpoch(), end_->GetEpoch());
  // Files of an earlier run are dropped so OutputText creates fresh ones.
  DropTempFiles();
  JumpTo(*doc_, first_);
  reader_ = std::make_unique<EpochSpectrumReader>(*doc_);
  next_ = first_;
  // The first epoch is written before the timer starts; this call also creates the temporary
  // files.
  OutputText(next_++);
  ShowProgress();
  SetTimer(kFftOutputTimer, 0);
  overwriteConfirmed_ = 0;
  Written = 0;
}

void LyrWorkspaceDlgTextOutContinuous::OnTimer(std::uint32_t id) {
  if (id != kFftOutputTimer) return ui::Dialog::OnTimer(id);
  ui::WaitCursor wait;
  // The timer is killed first and re-armed only while epochs remain.
  KillTimer(kFftOutputTimer);
  if (doc_ == nullptr || !running_ || !reader_) return;
  TakeEpochs(next_, last_, EpochsPerTick, [this](int epoch) { OutputText(epoch); });
  ShowProgress();
  if (next_ <= last_) {
    SetTimer(kFftOutputTimer, 0);
    return;
  }
  const int written = Finish();
  // Attended runs close nothing; MakeTextFile has already reported the result.
  if (Unattended != 0) EndDialog(written != 0 ? ui::IDOK : ui::IDCANCEL);
}

void LyrWorkspaceDlgTextOutContinuous::ShowProgress() {
  // Shows epochs done out of the total, e.g. first 10, next 15, last 19 gives "5/10".
  SetDlgItemText(kProgress, ProgressText(next_ - first_, last_ - first_ + 1));
}

int LyrWorkspaceDlgTextOutContinuous::Finish() {
  // The shown page ends at the last epoch written, as a walk over the epochs would leave it.
  if (doc_ != nullptr && next_ > first_) JumpTo(*doc_, next_ - 1);
  const int written = MakeTextFile();
  SetRunning(false);
  return written;
}

void LyrWorkspaceDlgTextOutContinuous::OnStop() {
  KillTimer(kFftOutputTimer);
  // Stop after a run has ended does nothing; during a run it writes what was taken so far.
  if (!running_) return;
  Finish();
}

void LyrWorkspaceDlgTextOutContinuous::OnOK() {
  // "Close": a run in progress ends without output and leaves no temporary file.
  KillTimer(kFftOutputTimer);
  // running_ is cleared so a tick already queued returns without work.
  running_ = false;
  work_.reset();
  DropTempFiles();
  EndDialog(ui::IDOK);
}

void LyrWorkspaceDlgTextOutContinuous::OnDestroy() {
  KillTimer(kFftOutputTimer);
  work_.reset();
  DropTempFiles();
  ui::Dialog::OnDestroy();
}

int LyrWorkspaceDlgTextOutContinuous::OutputText(int epoch) {
  const FFTPageParam& fp = doc_->Params.fftPage;
  const int bins = static_cast<int>(fp.epochFftPoints / 2 + 1);
  // The files are created on first use, one per flagged channel, each starting with its layout
  // header; a channel whose temporary file cannot be created is left out.
  if (temps_.empty()) {
    for (int c : Flagged()) {
      const std::string path = sys::CreateTempFile({}, "Tmp");
      if (path.empty()) continue;
      auto out = std::make_shared<std::ofstream>(path, std::ios::binary | std::ios::trunc);
      const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(c)];
      const ffttext::ContinuousLayout layout{&fp, ffttext::BinsOf(ch.rate, static_cast<int>(fp.epochFftPoints), fp.epochUpperHz, bins),
                                             ch.name, ch.unit, Delimiter()};
      *out << ffttext::ContinuousHeader(layout);
      temps_.push_back({c, path, std::move(out)});
    }
  }
  const int s = StageOf(*doc_, epoch);
  // With exclusion on a discarded epoch writes no line but still counts as done.
  if (WorkspaceOutputSetting != 0 && s >= 20) return 1;
  std::string stage;
  doc_->GetStageName(static_cast<signed char>(s), stage);
  // An asterisk after the stage name marks a discarded epoch.
  if (s >= 20) stage += "*";
  const std::string label = EpochLabel(epoch);
  for (const TempFile& t : temps_) {
    if (!t.out) continue;
    const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(t.channel)];
    reader_->Read(epoch, t.channel, spectrum_);
    // Every line of a channel holds the same cells: a spectrum that could not be made is zeros.
    spectrum_.values.resize(static_cast<std::size_t>(bins), 0.0f);
    const ffttext::ContinuousLayout layout{&fp, ffttext::BinsOf(ch.rate, static_cast<int>(fp.epochFftPoints), fp.epochUpperHz, bins),
                                           ch.name, ch.unit, Delimiter()};
    *t.out << ffttext::ContinuousLine(layout, epoch, stage, label, spectrum_.values);
  }
  return 1;
}

int LyrWorkspaceDlgTextOutContinuous::MakeTextFile() {
  // The lines written so far are whole: each epoch's lines go out in one piece.
  for (TempFile& t : temps_) t.out.reset();
  const char d = Delimiter();
  const bool clipboard = OutputToClipboard == 1;
  const std::int32_t limit = OutputMaxLines;
  int part = 1;
  int counter = 1;
  std::string text;  // the part being gathered
  bool ok = true;
  auto partHead = [&](bool artifactNote) {
    std::string head = HeaderText(*doc_, &counter) + "\n";
    if (Unattended != 0) {
      // Unattended output adds the start and end labels under the header; the exclusion note
      // appears only on the first part.
      head += res::LoadString(65474) + d + EpochLabel(first_) + d;
      if (artifactNote && WorkspaceOutputSetting != 0) head += std::string(1, d) + res::LoadString(65476);
      head += "\n" + res::LoadString(65475) + d + EpochLabel(last_) + "\n\n";
    }
    return head;
  };
  bool refused = false;
  auto writePart = [&](const std::string& path) {
    TextSink sink;
    if (!sink.Open(path) || !sink.Write(text) || !sink.Commit()) {
      refused = refused || sink.Refused();
      sink.Abort();
      return false;
    }
    return true;
  };
  text = partHead(true);
  bool stopped = false;
  // A full part goes out; false ends the joining.
  auto checkMaxLine = [&]() {
    // A limit of 0 or less never splits; otherwise a part goes out once the counter passes the
    // limit.
    if (limit <= 0 || counter <= limit) return true;
    if (clipboard) {
      if (!DataToClipboard(text, kHeldAll, this)) {
        ok = false;
        refused = true;
        return false;
      }
      ui::MessageBeep(ui::MB_ICONQUESTION);
      // On the clipboard each full part replaces the last, so the user is asked before gathering
      // the next; Cancel stops without an error message.
      if (ui::MessageBoxId(kStrNewFileName, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) return false;
      text.clear();
      counter = 1;
      return true;
    }
    // Every split part is numbered, so with limit 1000 and "a.txt" the parts are "a_1.txt",
    // "a_2.txt" and so on.
    if (!writePart(part == 1 ? PartPath(OutputPath, 1) : PartPath(OutputPath, part))) {
      ok = false;
      return false;
    }
    ++part;
    counter = 1;
    text = partHead(false);
    return true;
  };
  // Channels follow one another in temp-file order, each ended by a blank line that also counts
  // towards the limit.
  for (const TempFile& t : temps_) {
    std::ifstream in(t.path, std::ios::binary);
    std::string line;
    while (!stopped && std::getline(in, line)) {
      text += line + "\n";
      ++counter;
      if (!checkMaxLine()) stopped = true;
    }
    if (stopped) break;
    text += "\n";
    ++counter;
    if (!checkMaxLine()) {
      stopped = true;
      break;
    }
  }
  // Temporary files are removed whether the join finished or stopped.
  DropTempFiles();
  if (stopped) {
    if (!ok && !refused && Unattended == 0) Warn(kStrSaveError);
    return 0;
  }
  if (clipboard) {
    if (!DataToClipboard(text, kHeldAll, this)) return 0;
  } else {
    // With no split the output keeps the chosen name; after splits the rest becomes the next
    // numbered part.
    const std::string path = part == 1 ? OutputPath : PartPath(OutputPath, part);
    if (!writePart(path)) {
      if (Unattended == 0 && !refused) Warn(kStrSaveError);
      return 0;
    }
  }
  Written = 1;
  if (Unattended == 0) {
    ui::MessageBeep(ui::MB_ICONASTERISK);
    ui::MessageBoxId(kStrComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
  }
  return 1;
}

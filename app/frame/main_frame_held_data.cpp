// The windows that hold data of the document while they are open, and the one rule that
// keeps every other command off those data: greyed in the menus and tool bars, refused with a
// word naming the window wherever the command comes from.
#include <string>
#include <utility>

#include "app/frame/main_frame.h"
#include "app/document/ch_info.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/analysis_param_blocks.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/ui/held_data.h"

namespace {

constexpr std::uint32_t kStrWindowHoldsData = 62690;
constexpr std::uint32_t kStrOutputWouldHoldHeldData = 62691;
constexpr std::uint32_t kIdModifyLogic = 32808;
constexpr std::uint32_t kIdWaveFormRecognition = 32800;
constexpr std::uint32_t kIdModifySleepDisturbance = 32801;
constexpr std::uint32_t kIdMarkType = 33152;

// What each open window holds, in the order of the windows.
std::vector<HoldingWindow> HoldsOf(const std::vector<std::pair<ui::Window*, HoldingWindow>>& open) {
  std::vector<HoldingWindow> holds;
  for (const auto& [w, h] : open) holds.push_back(h);
  return holds;
}

}  // namespace

std::vector<std::pair<ui::Window*, HoldingWindow>> CMainFrame::HoldingWindows() const {
  std::vector<std::pair<ui::Window*, HoldingWindow>> open;
  const auto add = [&open](ui::Window* w, std::uint32_t holds, std::uint32_t command) {
    if (w != nullptr) open.push_back({w, HoldingWindow{holds, command}});
  };
  add(LogicDlg, kHeldByLogicWindow, kIdModifyLogic);
  add(WaveFormRecognitionDlg, kHeldByWaveFormWindow, kIdWaveFormRecognition);
  add(SleepDisturbanceParentDlg, kHeldBySleepDisturbanceWindow, kIdModifySleepDisturbance);
  add(AnalysisRangeDlg, kHeldByRangeWindow, ID_ANALYSIS_RANGE);
  if (const LyrWorkspaceDummyView* ws = WorkspaceView())
    if (const LyrWorkspaceFrame* frame = ws->Frame()) add(frame->MarkTypeDlg(), kHeldByMarkTypeWindow, kIdMarkType);
  return open;
}

ui::Window* CMainFrame::WindowHolding(std::uint32_t data, std::uint32_t ownCommand) const {
  const auto open = HoldingWindows();
  const std::vector<HoldingWindow> holds = HoldsOf(open);
  const int at = WindowHoldingData(data, holds, ownCommand);
  return at >= 0 ? open[static_cast<std::size_t>(at)].first : nullptr;
}

std::string CMainFrame::HeldDataWord(ui::Window& holder, bool output) const {
  std::string text = res::LoadString(output ? kStrOutputWouldHoldHeldData : kStrWindowHoldsData);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, holder.GetWindowText());
  return text;
}

void CMainFrame::SayHeldData(ui::Window& holder, ui::Window* owner, bool output) {
  if (holder.IsWindow()) holder.BringToFront();
  SayWhyItStays(owner != nullptr && owner->IsWindow() && owner->IsWindowVisible() ? owner : &holder,
                HeldDataWord(holder, output));
}

bool CMainFrame::RefuseWhileHeld(std::uint32_t data, ui::Window* owner) {
  ui::Window* holder = WindowHolding(data);
  if (holder == nullptr) return false;
  SayHeldData(*holder, owner);
  return true;
}

ui::Window* CMainFrame::WindowInTheWayOfCommand(std::uint32_t id) const {
  FrameWindowState state;
  state.screeningOpen = ScreeningDlg != nullptr;
  const std::uint32_t data = DataWrittenByCommand(id, state) | DataWrittenOutByCommand(id);
  return data != 0 ? WindowHolding(data, id) : nullptr;
}

void CMainFrame::InstallHeldDataRule(bool install) {
  if (!install) {
    ui::SetHeldDataRule({});
    return;
  }
  ui::HeldDataRule rule;
  rule.holderOf = [this](std::uint32_t id) { return WindowInTheWayOfCommand(id); };
  // A command that only writes data out is told as an output that would hold them.
  rule.refuse = [this](ui::Window& holder, ui::Window* from, std::uint32_t id) {
    FrameWindowState state;
    state.screeningOpen = ScreeningDlg != nullptr;
    SayHeldData(holder, from != nullptr ? from : this, DataWrittenByCommand(id, state) == 0);
  };
  // Where the data leave the program, whichever window or button sends them.
  rule.holderOfData = [this](std::uint32_t data) { return WindowHolding(data); };
  rule.refuseOutput = [this](ui::Window& holder, ui::Window* from) {
    SayHeldData(holder, from != nullptr ? from : this, true);
  };
  ui::SetHeldDataRule(std::move(rule));
}

void CMainFrame::SettingsInForce(AnalysisParamBlocks& blocks, std::span<LyrChInfo> channels,
                                 std::int32_t* analysedSeconds) const {
  if (LogicDlg != nullptr) LogicDlg->PutOpeningCopies(blocks);
  if (WaveFormRecognitionDlg != nullptr) blocks.waveForm = WaveFormRecognitionDlg->m_SavedParam;
  if (SleepDisturbanceParentDlg != nullptr) blocks.sleepDstrb = SleepDisturbanceParentDlg->BackupParam;
  if (AnalysisRangeDlg != nullptr) {
    for (std::size_t i = 0; i < channels.size() && i < AnalysisRangeDlg->m_SavedStart.size(); ++i)
      channels[i].startOffset = AnalysisRangeDlg->m_SavedStart[i];
    if (analysedSeconds != nullptr) *analysedSeconds = AnalysisRangeDlg->m_SavedLength;
  }
  if (const LyrWorkspaceDummyView* ws = WorkspaceView())
    if (const LyrWorkspaceFrame* frame = ws->Frame())
      if (const LyrWorkspaceDlgMarkType* marks = frame->MarkTypeDlg()) blocks.markType.items = marks->OpeningTypes();
}

void CMainFrame::PutBackWhatWindowsHold() {
  CQLM2_AnalyzerDoc* d = GetDocument();
  if (d == nullptr) return;
  // The setup's tables first, with the settings it opened on.
  if (SleepDisturbanceParentDlg != nullptr) SleepDisturbanceParentDlg->PutBack();
  SettingsInForce(d->Params, d->ChInfo, &d->RecordSeconds);
  // The range window shows the whole recording: the tables follow the range in force again, the
  // stage records kept, as at its Cancel.
  if (AnalysisRangeDlg != nullptr)
    d->Init4ChangeEpochTime(d->GetDivNum(EpochSeconds), EpochSeconds, d->RecordInfo.channelCount, 0);
}

bool CMainFrame::LogicWindowTakesOk() {
  if (LogicDlg == nullptr) return true;
  if (LogicDlg->AcceptForOk()) return true;
  if (LogicDlg->IsWindow()) LogicDlg->BringToFront();
  return false;
}

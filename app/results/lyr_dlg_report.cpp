// The "Human report" dialog and its "Time" dialog: the options, the four time markers and the
// tests before the report is written.
#include "app/results/lyr_dlg_report.h"

#include <cmath>
#include <cerrno>
#include <cstdlib>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/results/human_report_format.h"
#include "app/results/human_report_strings.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_end.h"

namespace {

// An integer typed into an edit: leading blanks, sign and digits; nothing else after them.
bool ReadInt(const std::string& text, long& value) {
  // ParseNumber reads the text as a double, and only whole values within the 32-bit signed range
  // pass: "12" gives 12, while "12.5" or "3e9" fail.
  double v = 0;
  if (!ui::ParseNumber(text, &v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0) return false;
  value = static_cast<long>(v);
  return true;
}

bool ReadDouble(const std::string& text, double& value) {
  return ui::ParseNumber(text, &value);
}

// A channel number outside 0..channels-1, negative numbers included, counts as unassigned.
bool Valid(std::int32_t channel, int channels) { return channel >= 0 && channel < channels; }

}  // namespace

LyrDlgReport::LyrDlgReport(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_HUMAN_REPORT, parent), m_pDoc(doc) {
  MapCommand(kBedIn, [this] { OnBBi(); });
  MapCommand(kSleepOnset, [this] { OnBSo(); });
  MapCommand(kLastSleep, [this] { OnBLs(); });
  MapCommand(kBedOut, [this] { OnBBo(); });
  MapCommand(kPath, [this] { OnBPath(); });
  MapCommand(kFile, [this] { OnDestination(false); });
  MapCommand(kClipboard, [this] { OnDestination(true); });
  // Static handlers: the delimiter is program-wide and changes as soon as a radio is pressed, even
  // if the report is never written.
  MapCommand(kComma, [] { OnDelimiterComma(); });
  MapCommand(kTab, [] { OnDelimiterTab(); });
}

void LyrDlgReport::OnDelimiterComma() { OutputDelimiterIsTab = 0; }
void LyrDlgReport::OnDelimiterTab() { OutputDelimiterIsTab = 1; }

LyrDlgReport::~LyrDlgReport() {
  if (time_ != nullptr && time_->IsWindow()) time_->DestroyWindow();
}

void LyrDlgReport::SetObjectEnables() {
  // Information, analysis and stages are offered unconditionally. Each other section needs the
  // channels it reads, so a null document leaves only those three.
  m_Offered.fill(0);
  m_Offered[kInformation] = m_Offered[kAnalysis] = m_Offered[kStages] = 1;
  if (m_pDoc == nullptr) return;
  const int c = m_pDoc->RecordInfo.channelCount;
  const SleepDstrbParam& p = m_pDoc->Params.sleepDstrb;
  const bool respiration =
      Valid(p.airFlow.channel, c) && (Valid(p.chest.channel, c) || Valid(p.abdomen.channel, c));
  m_Offered[kRespiration] = respiration;
  m_Offered[kHeartRate] = Valid(p.ecgChannel, c);
  m_Offered[kOximetry] = Valid(p.spo2Channel, c);
  m_Offered[kPosition] = Valid(p.positionChannel, c) && respiration;
  m_Offered[kArousal] = Valid(p.arousal.channel, c);
  m_Offered[kCpap] = Valid(p.cpapChannel, c);
  m_Offered[kOthers] = Valid(p.snore.channel, c) || Valid(p.legLeft.channel, c) || Valid(p.legRight.channel, c);
}

bool LyrDlgReport::OnInitDialog() {
  time_.reset();
  m_ReplaceConfirmed = 0;
  SetObjectEnables();
  // The stored settings are shown here; CheckOutputSettings writes them back only after they pass.
  SetDlgItemText(kRemCycle, report::Format("%ld", static_cast<long>(HumanReportSettings.first)));
  SetDlgItemText(kWakeDuration, report::Format("%ld", static_cast<long>(HumanReportSettings.second)));
  SetDlgItemText(kSpO2Level, report::Format("%.1f", HumanReportSettings.value));
  // Boxes 2720..2729 follow the Section enum order, so box i is enabled by m_Offered[i]. A stored
  // tick on a section that is not offered is shown ticked but disabled.
  for (int i = 0; i < 10; ++i) {
    CheckDlgButton(kFirstSection + i, HumanReportSettings.words[static_cast<std::size_t>(i)] != 0 ? 1 : 0);
    EnableItem(kFirstSection + i, m_Offered[static_cast<std::size_t>(i)] != 0);
  }
  CheckRadioButton(kFile, kClipboard, OutputToClipboard != 0 ? kClipboard : kFile);
  CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);
  m_OutputPath.clear();
  SetDlgItemText(kPathText, m_OutputPath);
  EnableItem(kPath, OutputToClipboard == 0);
  // SetDefaultTimes resets the four markers each time the dialog opens.
  SetDefaultTimes();
  return true;
}

void LyrDlgReport::ShowTimes() {
  SetDlgItemText(kBedInText, EpochTime(BedInEpoch));
  SetDlgItemText(kSleepOnsetText, EpochTime(SleepOnsetEpoch));
  SetDlgItemText(kLastSleepText, EpochTime(LastSleepPageEpoch));
  SetDlgItemText(kBedOutText, EpochTime(BedOutEpoch));
}

void LyrDlgReport::OnDestination(bool clipboard) {
  OutputToClipboard = clipboard ? 1 : 0;
  EnableItem(kPath, !clipboard);
}

void LyrDlgReport::OnBPath() {
  // Cleared first: if the pick is cancelled, the old path stays, and CheckOutputSettings asks
  // again if that file exists.
  m_ReplaceConfirmed = 0;
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), this);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  if (!LastFolderPath.empty()) dlg.SetInitialFolder(LastFolderPath);
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return;
  m_OutputPath = dlg.GetPathName();
  SetDlgItemText(kPathText, m_OutputPath);
  // The file dialog has asked about replacing it already.
  if (sys::FileExists(m_OutputPath)) m_ReplaceConfirmed = 1;
}

void LyrDlgReport::OpenTime(int kind) {
  // Only one Time dialog exists at a time, so pressing another marker button while one is open
  // does nothing.
  if (time_ != nullptr) return;
  // kind 1..4 selects the marker, and any other value falls through to Bed out.
  const std::int32_t epoch = kind == 1   ? BedInEpoch
                             : kind == 2 ? SleepOnsetEpoch
                             : kind == 3 ? LastSleepPageEpoch
                                         : BedOutEpoch;
  auto dlg = std::make_unique<LyrDlgReportTime>(m_pDoc, this, kind, epoch);
  // The report makes way before the Time dialog shows, so that the dialog is owned by a window
  // that stays on the screen.
  ShowWindow(ui::SW_HIDE);
  // The Time dialog is owned by the report's parent. If creation fails, the report is shown again
  // and a box names the handler; (kind-1)&3 keeps the index within the four names.
  if (!dlg->CreateModeless(GetParent())) {
    ShowWindow(ui::SW_SHOW);
    static constexpr const char* kNames[] = {"LyrDlgReport::OnBBi", "LyrDlgReport::OnBSo", "LyrDlgReport::OnBLs",
                                             "LyrDlgReport::OnBBo"};
    ui::MessageBox(kNames[(kind - 1) & 3]);
    return;
  }
  // Ownership moves to time_ only after creation succeeds, so a non-null time_ means a live Time
  // dialog.
  time_ = std::move(dlg);
}

void LyrDlgReport::OnTimeDecided(std::int32_t epoch) {
  if (time_ != nullptr) {
    // -1 means cancelled, and the marker keeps its value.
    if (epoch != -1) {
      switch (time_->m_Kind) {
        case 1: BedInEpoch = epoch; break;
        case 2: SleepOnsetEpoch = epoch; break;
        case 3: LastSleepPageEpoch = epoch; break;
        default: BedOutEpoch = epoch; break;
      }
    }
    // Destroyed after the Time dialog's own handler has returned.
    LyrDlgReportTime* dlg = time_.release();
    // time_ is already null here, so OpenTime can run again; the window is hidden and handed to
    // EndWindow rather than deleted in place.
    if (dlg->IsWindow()) dlg->ShowWindow(ui::SW_HIDE);
    ui::EndWindow(dlg);
  }
  // Also reached when no Time dialog is open. It always shows the report again and refreshes the
  // four time texts.
  ShowWindow(ui::SW_SHOW);
  ShowTimes();
}

LyrDlgTimePoint* LyrDlgReport::TimePanel() const { return time_ != nullptr ? time_->Picker() : nullptr; }

int LyrDlgReport::CheckOutputSettings() {
  // Each test stops at the first failing field: it shows the message, focuses that field and
  // returns 0.
  auto refuse = [this](int id) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kIdsNotSpecified, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    Item(id).SetFocus();
    return 0;
  };
  // Empty or below the least value: "Not specified."; above the stored limit: the range.
  auto outOfRange = [this](int id, int labelId, const StoredLimit& limit) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(OutOfRangeMessage(GetDlgItemText(labelId), limit), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    Item(id).SetFocus();
    return 0;
  };
  long rem = 0;
  // "90" passes ReadInt and is kept if kReportRemCycleMinutes holds it; "0", "-5" or "abc" give
  // Not specified.
  if (!ReadInt(GetDlgItemText(kRemCycle), rem) || rem < 1) return refuse(kRemCycle);
  if (!limits::kReportRemCycleMinutes.Holds(static_cast<double>(rem)))
    return outOfRange(kRemCycle, kRemCycleLabel, limits::kReportRemCycleMinutes);
  long wake = 0;
  if (!ReadInt(GetDlgItemText(kWakeDuration), wake) || wake < 1) return refuse(kWakeDuration);
  if (!limits::kReportWakeSeconds.Holds(static_cast<double>(wake)))
    return outOfRange(kWakeDuration, kWakeDurationLabel, limits::kReportWakeSeconds);
  double level = 0.0;
  // Written as !(level > 0.0) so that a NaN also fails.
  if (!ReadDouble(GetDlgItemText(kSpO2Level), level) || !(level > 0.0)) return refuse(kSpO2Level);
  if (!limits::kReportSpO2Level.Holds(level)) return outOfRange(kSpO2Level, kSpO2LevelLabel, limits::kReportSpO2Level);
  // The three numbers are saved before the destination checks, so they stay saved even if the user
  // then cancels at the replace question.
  HumanReportSettings.first = static_cast<std::int32_t>(rem);
  HumanReportSettings.second = static_cast<std::int32_t>(wake);
  HumanReportSettings.value = level;

  // Clipboard output needs no path or replace question.
  if (OutputToClipboard == 0) {
    if (m_OutputPath.empty()) {
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBoxId(kIdsFileNotSelected, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      OnBPath();
      return 0;
    }
    // Asks only when OnBPath did not see the file already; Cancel returns 0 and nothing is
    // written.
    if (m_ReplaceConfirmed == 0 && sys::FileExists(m_OutputPath)) {
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      const std::string text =
          report::Format(res::LoadString(kIdsAlreadyExistsReplace).c_str(), m_OutputPath.c_str());
      if (ui::MessageBox(text, ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2) != ui::IDOK) return 0;
    }
  }
  // The section ticks are saved only after every test has passed.
  for (int i = 0; i < 10; ++i)
    HumanReportSettings.words[static_cast<std::size_t>(i)] = IsDlgButtonChecked(kFirstSection + i) != 0 ? 1 : 0;
  // Reset so that a later Output asks again about the file this one is about to create.
  m_ReplaceConfirmed = 0;
  return 1;
}

void LyrDlgReport::OnOK() {
  // The window stays open beside the others: a window opened after it that holds data refuses
  // its Output, to either destination, before anything is asked or written.
  if (!DataMayLeave(kHeldAll, this)) return;
  // CheckTimes runs first, so a bad marker stops the output before any option is read or saved.
  if (CheckTimes() == 0 || CheckOutputSettings() == 0) return;
  // An open Time dialog is dismissed as cancelled, leaving its marker unchanged, before the report
  // is written.
  if (time_ != nullptr) OnTimeDecided(-1);
  OutputReport();
}

void LyrDlgReport::OnCancel() {
  if (time_ != nullptr) OnTimeDecided(-1);
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  LyrWorkspaceDummyView* ws = frame != nullptr ? frame->WorkspaceView() : nullptr;
  // When this is the workspace frame's report dialog, the frame destroys it, so nothing may touch
  // members after that call. Otherwise it ends as a plain dialog.
  if (ws != nullptr && ws->Frame() != nullptr && ws->Frame()->ReportDlg() == this) {
    ws->Frame()->CloseReportDlg();  // destroys this dialog
    return;
  }
  EndDialog(ui::IDCANCEL);
}

// ---- Time -------------------------------------------------------------------------------------

LyrDlgReportTime::LyrDlgReportTime(CQLM2_AnalyzerDoc* doc, LyrDlgReport* report, int kind, std::int32_t epoch)
    : ui::Dialog(kTemplateId, nullptr), m_Kind(kind), m_Epoch(epoch), m_pDoc(doc), report_(report) {}

LyrDlgReportTime::~LyrDlgReportTime() {
  if (picker_ != nullptr && picker_->IsWindow()) picker_->DestroyWindow();
}

bool LyrDlgReportTime::OnInitDialog() {
  // The picker is built only here, so Picker() and TimePanel() return null until the dialog has
  // initialised.
  picker_ = std::make_unique<LyrDlgTimePoint>(this);
  picker_->m_pDoc = m_pDoc;
  picker_->CreatePanel(this, kPickerHolder);
  picker_->SetCaption(res::LoadString(kIdsStartLessEqual));
  picker_->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
  // The range is 0..count-1 in epochs, or 0..0 with no document or a zero EpochSeconds.
  const std::int32_t epochs = m_pDoc != nullptr && EpochSeconds > 0 ? m_pDoc->GetDivNum(EpochSeconds) : 0;
  picker_->SetRange(0, std::max(epochs - 1, 0));
  picker_->SetEpoch(m_Epoch);
  return true;
}

void LyrDlgReportTime::OnOK() {
  // Without a picker, the epoch given at construction is reported.
  m_Epoch = picker_ != nullptr ? picker_->GetEpoch() : m_Epoch;
  if (report_ != nullptr) report_->OnTimeDecided(m_Epoch);  // destroys this dialog
}

void LyrDlgReportTime::OnCancel() {
  // -1 tells the report that no marker changes.
  if (report_ != nullptr) report_->OnTimeDecided(-1);  // destroys this dialog
}

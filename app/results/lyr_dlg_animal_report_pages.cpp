// The animal report's two pages and "Set episode length": what they load from the settings,
// how their controls follow each other, their checks and their stores.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/typed_numbers.h"
#include "app/document/stored_limits.h"
#include "app/widgets/lyr_dlg_small.h"
#include "app/results/lyr_dlg_animal_report.h"
#include "app/scoring/lyr_re_stage_with_episode.h"
#include "app/widgets/time_point_scale.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_text_out_dose_latency.h"
#include "app/workspace/workspace_settings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// Resource string ids for the messages shown through Warn and for the texts of the episode list.
constexpr std::uint32_t kStrNumberOver1 = 2507;
constexpr std::uint32_t kStrSelectObject = 2514;
constexpr std::uint32_t kStrEpisodeOver1 = 2515;
constexpr std::uint32_t kStrStageGraphDivision = 2516;
constexpr std::uint32_t kStrDivision = 2517;
constexpr std::uint32_t kStrNumberOver0 = 2527;
constexpr std::uint32_t kStrDosingTime = 2528;
constexpr std::uint32_t kStrSelectEpisodeRow = 64961;
// The episode list's four column headers are this id and the three after it, loaded as
// kStrColStage + c in OnInitDialog.
constexpr std::uint32_t kStrColStage = 64965;
constexpr std::uint32_t kStrNone = 64969;
// Room a vertical scroll bar takes from the list's width.
constexpr int kScrollBarWidth = 18;

// Every message here is a plain OK box; each caller then moves focus itself.
void Warn(std::uint32_t id) { ui::MessageBox(res::LoadString(id), ui::MB_OK); }

// Focus and then select-all, so the next keystroke replaces the refused value.
void FocusAndSelect(ui::Dialog& dlg, int id) {
  dlg.Item(id).SetFocus();
  dlg.Item(id).SelectAll();
}

// A whole number typed into a field: blanks around it, a sign and digits only.
bool ParseWhole(const std::string& text, long long* value) {
  // Spaces and tabs around the number are dropped; a blank text is refused, so callers treat it as
  // unreadable (OnOK reads it as -1).
  std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return false;
  const std::size_t b = text.find_last_not_of(" \t");
  const std::string t = text.substr(a, b - a + 1);
  // Only signs and digits get through, so texts such as "1.5" or "1e3" are refused here; where the
  // signs may stand is left to ParseNumber.
  if (t.find_first_not_of("+-0123456789") != std::string::npos) return false;
  double v = 0;
  // Values beyond 9e15 in size are refused, so the cast to long long stays in range and the double
  // still holds the whole number exactly.
  if (!ui::ParseNumber(t, &v) || std::fabs(v) > 9e15) return false;
  *value = static_cast<long long>(v);
  return true;
}

// Epoch length in seconds, at least 1, so the epoch conversions and the hour division below never
// divide by zero when EpochSeconds is 0 or negative.
std::int32_t Epoch() { return std::max<std::int32_t>(EpochSeconds, 1); }

}  // namespace

// Eight flags share four 32-bit words: object k lives in word k/2, in the low half for even k and
// the high half for odd k. Example: k=5 reads bits 16..31 of AnimalReportSettings[2]. Any non-zero
// half reads as 1, and an out-of-range k reads as 0.
int AnimalObjectFlag(int k) {
  if (k < 0 || k >= kAnimalObjects) return 0;
  return static_cast<int>((AnimalReportSettings[static_cast<std::size_t>(k / 2)] >> (16 * (k % 2))) & 0xFFFFu) != 0 ? 1
                                                                                                                   : 0;
}

// Replaces only object k's 16-bit half, storing 0 or 1 and leaving the other object in the same
// word untouched; an out-of-range k is ignored.
void SetAnimalObjectFlag(int k, int on) {
  if (k < 0 || k >= kAnimalObjects) return;
  std::uint32_t& word = AnimalReportSettings[static_cast<std::size_t>(k / 2)];
  const unsigned shift = 16u * static_cast<unsigned>(k % 2);
  word = (word & ~(0xFFFFu << shift)) | ((on != 0 ? 1u : 0u) << shift);
}

// Shifts by the data's start. Example: with TimeOrigin T and the data starting 600 s into the
// recording, a dose at 900 s becomes T + 300.
std::int64_t DoseTimeValue(const CQLM2_AnalyzerDoc& doc, std::int64_t seconds) {
  return LyrWorkspaceTextOutDoseLatency::TimeOrigin(doc) + seconds - LyrWorkspaceTextOutDoseLatency::DataStartSeconds(doc);
}

// Inverse of DoseTimeValue: DoseSecondsOf(doc, DoseTimeValue(doc, s)) gives s back.
std::int64_t DoseSecondsOf(const CQLM2_AnalyzerDoc& doc, std::int64_t value) {
  return value - LyrWorkspaceTextOutDoseLatency::TimeOrigin(doc) + LyrWorkspaceTextOutDoseLatency::DataStartSeconds(doc);
}

std::int32_t DoseEpochOf(const CQLM2_AnalyzerDoc& doc, std::int64_t seconds) {
  // intoData counts from the data's epoch 0; the dose must lie within the recording
  // (0..GetRecordSec) and within the data (0..RecordSeconds from its start), and a negative length
  // is taken as 0.
  const std::int64_t intoData = seconds - LyrWorkspaceTextOutDoseLatency::DataStartSeconds(doc);
  const std::int64_t length = std::max<std::int32_t>(doc.GetRecordSec(), 0);
  if (seconds < 0 || seconds > length || intoData < 0 || intoData > std::max<std::int32_t>(doc.RecordSeconds, 0) ||
      EpochSeconds <= 0)
    return -1;
  // Whole epochs, truncated. Example: with 30-second epochs, an intoData of 95 gives epoch 3.
  return static_cast<std::int32_t>(intoData / EpochSeconds);
}

// ---- "Set episode length" ----------------------------------------------------------------------

LyrDlgSetEpisodeLength::LyrDlgSetEpisodeLength(ui::Window* parent) : ui::Dialog(IDD_SET_EPISODE_LENGTH, parent) {
  // Each seconds field and its epochs field follow each other; the following_ guard in Follow
  // stops the rewritten field from converting back.
  MapNotify(kEpisodeSec, ui::EN_CHANGE, [this] { Follow(kEpisodeSec, kEpisodeEpochs, true); });
  MapNotify(kEpisodeEpochs, ui::EN_CHANGE, [this] { Follow(kEpisodeEpochs, kEpisodeSec, false); });
  MapNotify(kDetectSec, ui::EN_CHANGE, [this] { Follow(kDetectSec, kDetectEpochs, true); });
  MapNotify(kDetectEpochs, ui::EN_CHANGE, [this] { Follow(kDetectEpochs, kDetectSec, false); });
}

bool LyrDlgSetEpisodeLength::OnInitDialog() {
  // following_ stays true during the fill, so the change notifications raised by these
  // SetDlgItemInt calls do not recompute the fields halfway through.
  following_ = true;
  SetDlgItemText(kStage, m_StageName);
  SetDlgItemInt(kEpisodeSec, m_EpisodeSec);
  SetDlgItemInt(kEpisodeEpochs, LyrReStageWithEpisode::SecondsToEpochs(m_EpisodeSec, Epoch()));
  SetDlgItemInt(kDetectSec, m_DetectSec);
  SetDlgItemInt(kDetectEpochs, LyrReStageWithEpisode::SecondsToEpochs(m_DetectSec, Epoch()));
  SetDlgItemInt(kAllow, m_Allow);
  following_ = false;
  // Only the seconds fields and the allowance get limits; the epoch fields have none of their own.
  LimitField(*this, kEpisodeSec, limits::kEpisodeSecondsTyped);
  LimitField(*this, kDetectSec, limits::kEpisodeSecondsTyped);
  LimitField(*this, kAllow, limits::kEpisodeAllowance);
  return true;
}

void LyrDlgSetEpisodeLength::Follow(int from, int to, bool fromSeconds) {
  // Set by this handler and by OnInitDialog, so a value written by SetDlgItemInt does not start
  // the opposite conversion.
  if (following_) return;
  long long v = 0;
  // Unreadable text (blank, a decimal point, letters) leaves the other field as it is.
  if (!ParseWhole(GetDlgItemText(from), &v)) return;
  // Clamped so the narrowing to 32 bits cannot wrap; epochs-to-seconds is widened to long long
  // before multiplying. Example: 20 epochs of 10 s gives 200 seconds.
  v = std::clamp<long long>(v, -1000000000LL, 1000000000LL);
  const auto n = static_cast<std::int32_t>(v);
  following_ = true;
  SetDlgItemInt(to, fromSeconds ? LyrReStageWithEpisode::SecondsToEpochs(n, Epoch()) : static_cast<long long>(n) * Epoch());
  following_ = false;
}

void LyrDlgSetEpisodeLength::OnOK() {
  // Unreadable text reads as -1, so it fails the range checks below just as a too-small number
  // does.
  auto read = [this](int id) {
    long long v = 0;
    return ParseWhole(GetDlgItemText(id), &v) ? v : -1;
  };
  const long long episodeSec = read(kEpisodeSec), episodeEpochs = read(kEpisodeEpochs);
  const long long detectSec = read(kDetectSec), detectEpochs = read(kDetectEpochs);
  const long long allow = read(kAllow);
  // Both fields of a pair must read positive; on failure, focus goes to the episode seconds when
  // that pair is bad, otherwise to the detection seconds.
  const bool episodeOk = episodeSec > 0 && episodeEpochs > 0;
  if (!episodeOk || detectSec <= 0 || detectEpochs <= 0) {
    Warn(kStrNumberOver1);
    FocusAndSelect(*this, episodeOk ? kDetectSec : kEpisodeSec);
    return;
  }
  if (allow < 0) {
    Warn(kStrNumberOver0);
    FocusAndSelect(*this, kAllow);
    return;
  }
  // Only the seconds are kept, because the epochs are derived from them again at the next opening.
  // The seconds are capped at the int32 maximum, and the allowance at 0xFFFF to fit the rule's
  // 16-bit field.
  m_EpisodeSec = static_cast<std::int32_t>(std::min<long long>(episodeSec, 0x7FFFFFFF));
  m_DetectSec = static_cast<std::int32_t>(std::min<long long>(detectSec, 0x7FFFFFFF));
  m_Allow = static_cast<std::int32_t>(std::min<long long>(allow, 0xFFFF));
  EndDialog(ui::IDOK);
}

// ---- Page "Output object" ----------------------------------------------------------------------

LyrDlgReportObjectPage::LyrDlgReportObjectPage(ui::Window* parent) : ui::Dialog(IDD_REPORT_OBJECT_PAGE, parent) {
  // Every object check box re-runs UpdateEnables; the three dose buttons have consecutive ids from
  // kDose1, and each one edits its own slot.
  for (int id : kObjectChecks) MapCommand(id, [this] { UpdateEnables(); });
  for (int k = 0; k < 3; ++k) MapCommand(kDose1 + k, [this, k] { EditDose(k); });
  MapCommand(kSelectCh, [this] { OnSelectChannels(); });
}

bool LyrDlgReportObjectPage::OnInitDialog() {
  // The boxes are set in kObjectChecks order, so Checked(k) and AnimalObjectFlag(k) name the same
  // object.
  for (int k = 0; k < kAnimalObjects; ++k) CheckDlgButton(kObjectChecks[static_cast<std::size_t>(k)], AnimalObjectFlag(k));
  m_Minutes = StageGraphTimeDivision;
  SetDlgItemInt(kSgMinutes, StageGraphTimeDivision);
  // A stored mode other than 1 selects the first radio button of its pair.
  CheckRadioButton(kXOrigin, kXReal, StageGraphXAxisMode == 1 ? kXReal : kXOrigin);
  CheckRadioButton(kYPercent, kYTime, StageGraphYUnit == 1 ? kYTime : kYPercent);
  // Each stored dose is seconds after the recording's start; DoseFromSeconds turns it into a time
  // value, an epoch and a label, or "None".
  for (int k = 0; k < 3; ++k) DoseFromSeconds(k, ReportEpochSelections[static_cast<std::size_t>(k)]);
  const std::int32_t d = TextOutputTimeDivision;
  // The hours start from TextOutputTimeDivision epochs when that is positive and not past
  // m_LastEpoch, else from m_LastEpoch. Example: 240 epochs of 30 s shows 240*30/3600 = 2; integer
  // division makes 100 epochs show 0.
  const std::int64_t epochs = d > 0 && d <= m_LastEpoch ? d : m_LastEpoch;
  // m_Hours is clamped into the hours limit while the field shows the unclamped figure; TakeValues
  // later reads m_Hours back from the field.
  m_Hours = static_cast<int>(std::clamp<std::int64_t>(epochs * Epoch() / 3600, 0, static_cast<std::int64_t>(limits::kDurationHours.high)));
  SetDlgItemInt(kVsHours, epochs * Epoch() / 3600);
  CheckRadioButton(kTrimManual, kTrimAuto, VigilanceTrimmingMode == 1 ? kTrimAuto : kTrimManual);
  ui::Control combo = Item(kChannel);
  combo.ResetContent();
  // At most 32 channels are listed, and a negative count lists none; combo index c is channel c.
  const int channels = m_pDoc != nullptr ? std::clamp(m_pDoc->RecordInfo.channelCount, 0, 32) : 0;
  for (int c = 0; c < channels; ++c) {
    char text[96];
    std::snprintf(text, sizeof text, "% 2d:%s", c + 1, m_pDoc->ChInfo[static_cast<std::size_t>(c)].name.c_str());
    combo.AddString(text);
  }
  const int chosen = m_pDoc != nullptr ? m_pDoc->FftOutputChannel : -1;
  // A stored channel outside the list falls back to the first entry; with no channels, nothing is
  // selected.
  if (channels > 0) combo.SetCurSel(chosen >= 0 && chosen < channels ? chosen : 0);
  SetDlgItemText(kSelectChText, SelectedChannelsText());
  // The enables follow the loaded check boxes before the page is first shown.
  UpdateEnables();
  return true;
}

void LyrDlgReportObjectPage::UpdateEnables() {
  // Each group of controls is enabled only while an object that uses it is checked; the hours
  // group serves both the FFT objects and the vigilance objects.
  const bool sg = Checked(kObjStageGraph) != 0;
  for (int id : {kSgDuration, kSgMinutes, kSgMin, kGraphUnit, kXLabel, kXOrigin, kXReal, kYLabel, kYPercent, kYTime})
    EnableItem(id, sg);
  const bool dose = Checked(kObjDoseLatency) != 0;
  for (int k = 0; k < 3; ++k) {
    EnableItem(kDose1 + k, dose);
    EnableItem(kDoseText1 + k, dose);
  }
  const bool fft = Checked(kObjAverageFftStages) != 0 || Checked(kObjAverageFftAll) != 0;
  const bool vigilance = Checked(kObjVigilanceTransition) != 0 || Checked(kObjVigilanceCount) != 0;
  for (int id : {kVsDuration, kVsHours, kVsHr}) EnableItem(id, fft || vigilance);
  EnableItem(kChannelLabel, fft);
  EnableItem(kChannel, fft);
  EnableItem(kSelectCh, Checked(kObjContinuousFft) != 0);
  EnableItem(kSelectChText, Checked(kObjContinuousFft) != 0);
  for (int id : {kTrimLabel, kTrimManual, kTrimAuto}) EnableItem(id, vigilance);
}

// A non-empty refusal text means the field is out of range; otherwise its value is taken through
// LimitedFieldValue.
bool LyrDlgReportObjectPage::ReadNumber(int id, int* value, bool tell) {
  // Refused as the platform's check refuses it (a field disabled now is not checked there).
  if (const std::string refusal = RefuseDeclaredField(*this, id); !refusal.empty()) {
    // In silent mode *value is left unchanged, which is how a field out of range keeps its former
    // value when the page closes.
    if (!tell) return false;
    ui::MessageBox(refusal, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    FocusAndSelect(*this, id);
    return false;
  }
  *value = static_cast<int>(LimitedFieldValue(*this, id));
  return true;
}

bool LyrDlgReportObjectPage::TakeValues(bool tell) {
  if (!tell) {
    // Closing: a field out of its range keeps the value it had.
    ReadNumber(kSgMinutes, &m_Minutes, false);
    ReadNumber(kVsHours, &m_Hours, false);
    return true;
  }
  // Stops at the first refused field, so at most one message shows; the minutes are checked before
  // the hours.
  return ReadNumber(kSgMinutes, &m_Minutes, true) && ReadNumber(kVsHours, &m_Hours, true);
}

bool LyrDlgReportObjectPage::Validate() {
  bool any = false;
  // Checks in order: some object is chosen, the stage-graph minutes are at least 1, at least one
  // dose lies inside the data, and the duration is at least one epoch.
  for (int k = 0; k < kAnimalObjects; ++k) any = any || Checked(k) != 0;
  if (!any) {
    Warn(kStrSelectObject);
    return false;
  }
  if (Checked(kObjStageGraph) != 0 && m_Minutes < 1) {
    Warn(kStrStageGraphDivision);
    FocusAndSelect(*this, kSgMinutes);
    return false;
  }
  // Dose latency needs at least one dose that DoseFromSeconds placed inside the data (epoch 0 or
  // more).
  if (Checked(kObjDoseLatency) != 0 && std::all_of(m_DoseEpoch.begin(), m_DoseEpoch.end(), [](std::int32_t e) { return e < 0; })) {
    Warn(kStrDosingTime);
    Item(kDose1).SetFocus();
    return false;
  }
  bool divided = false;
  // Objects 3 to 7 need the duration in whole epochs. Example: with 30-second epochs, 1 hour gives
  // floor(3600/30) = 120, while 0 hours gives 0 and is refused.
  for (int k = kObjAverageFftStages; k <= kObjVigilanceCount; ++k) divided = divided || Checked(k) != 0;
  if (divided && std::floor(m_Hours * 3600.0 / Epoch()) <= 0) {
    Warn(kStrDivision);
    FocusAndSelect(*this, kVsHours);
    return false;
  }
  return true;
}

void LyrDlgReportObjectPage::Store() {
  // Only the checked objects' settings are written; an unchecked object's settings keep their
  // stored values.
  for (int k = 0; k < kAnimalObjects; ++k) SetAnimalObjectFlag(k, Checked(k));
  if (Checked(kObjStageGraph) != 0) {
    StageGraphTimeDivision = m_Minutes;
    StageGraphXAxisMode = IsDlgButtonChecked(kXReal) != 0 ? 1 : 0;
    StageGraphYUnit = IsDlgButtonChecked(kYTime) != 0 ? 1 : 0;
  }
  if (Checked(kObjDoseLatency) != 0 && m_pDoc != nullptr) {
    // Only doses inside the data are written back, as seconds after the recording's start; a slot
    // outside the data keeps its stored seconds, which EditDose may already have set to -1.
    for (int k = 0; k < 3; ++k)
      if (m_DoseEpoch[static_cast<std::size_t>(k)] >= 0)
        ReportEpochSelections[static_cast<std::size_t>(k)] =
            static_cast<std::int32_t>(DoseSecondsOf(*m_pDoc, m_DoseTime[static_cast<std::size_t>(k)]));
  }
  bool divided = false;
  for (int k = kObjAverageFftStages; k <= kObjVigilanceCount; ++k) divided = divided || Checked(k) != 0;
  // Stored as epochs, the same unit OnInitDialog turns back into hours.
  if (divided) TextOutputTimeDivision = static_cast<std::int32_t>(std::floor(m_Hours * 3600.0 / Epoch()));
  const int channel = Item(kChannel).GetCurSel();
  const int channels = m_pDoc != nullptr ? std::clamp(m_pDoc->RecordInfo.channelCount, 0, 32) : 0;
  // The combo selection is stored only when it is a valid channel index; with no document or no
  // channels, the stored channel stays as it was.
  if ((Checked(kObjAverageFftStages) != 0 || Checked(kObjAverageFftAll) != 0) && channel >= 0 && channel < channels)
    m_pDoc->FftOutputChannel = channel;
  // The trimming mode is stored whether or not a vigilance object is checked.
  VigilanceTrimmingMode = IsDlgButtonChecked(kTrimAuto) != 0 ? 1 : 0;
}

void LyrDlgReportObjectPage::DoseFromSeconds(int k, std::int64_t seconds) {
  if (k < 0 || k > 2) return;
  const auto slot = static_cast<std::size_t>(k);
  // Without a document, every dose counts as outside the data.
  const std::int32_t epoch = m_pDoc != nullptr ? DoseEpochOf(*m_pDoc, seconds) : -1;
  if (epoch < 0) {
    m_DoseEpoch[slot] = -1;
    // A dose outside the data still gets a time value, clamped to the data's start when it lies
    // before it and to the data's end otherwise; Store skips it because its epoch is -1.
    if (m_pDoc != nullptr) {
      const std::int64_t start = LyrWorkspaceTextOutDoseLatency::DataStartSeconds(*m_pDoc);
      const std::int64_t end = start + std::max<std::int32_t>(m_pDoc->RecordSeconds, 0);
      m_DoseTime[slot] = DoseTimeValue(*m_pDoc, seconds < start ? start : end);
    }
    SetDlgItemText(kDoseText1 + k, res::LoadString(kStrNone));
    return;
  }
  m_DoseTime[slot] = DoseTimeValue(*m_pDoc, seconds);
  m_DoseEpoch[slot] = epoch;
  // The label counts from epoch 0, as every time of the outputs does.
  std::string text;
  // Milliseconds from the data's start are formatted; everything from the last dot on is cut from
  // the text.
  m_pDoc->GetMSecTimeString(ClockTimeDisplay, (seconds - LyrWorkspaceTextOutDoseLatency::DataStartSeconds(*m_pDoc)) * 1000,
                            &text);
  if (const std::size_t dot = text.rfind('.'); dot != std::string::npos) text.resize(dot);
  SetDlgItemText(kDoseText1 + k, text);
}

void LyrDlgReportObjectPage::EditDose(int k) {
  if (m_pDoc == nullptr || k < 0 || k > 2) return;
  const auto slot = static_cast<std::size_t>(k);
  LyrDlgSetDoseTime dlg(m_pDoc, this);
  // The dialog counts from the recording's start (clock) or 1 November 2000.
  const auto& st = m_pDoc->RecordInfo.startDateTime;
  // Clock mode needs both the clock display setting and a valid recording start time.
  const bool clock = ClockTimeDisplay != 0 && m_pDoc->RecordInfo.startTimeValid != 0;
  const CalendarTime base = clock ? CalendarTime{st[0], st[1], st[2], st[3], st[4], st[5]} : kElapsedBaseDate;
  // A dose outside the data opens at kElapsedBaseDate whichever base is in use.
  const CalendarTime t =
      m_DoseEpoch[slot] >= 0 ? AddSeconds(base, DoseSecondsOf(*m_pDoc, m_DoseTime[slot])) : kElapsedBaseDate;
  dlg.m_DoseDateTime = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  // Cancel leaves the stored dose and its label untouched.
  if (dlg.DoModal() != ui::IDOK) return;
  if (dlg.m_UseDoseLatency != 0) {
    // The picker's seconds go into the settings slot at once, whether or not Store runs later.
    ReportEpochSelections[slot] = dlg.m_DoseTime;
    DoseFromSeconds(k, dlg.m_DoseTime);
  } else {
    // A dose switched off stays off at the next opening.
    ReportEpochSelections[slot] = -1;
    DoseFromSeconds(k, -1);
  }
}

void LyrDlgReportObjectPage::OnSelectChannels() {
  if (m_pDoc == nullptr) return;
  // The channel text is refreshed only when the selection dialog is confirmed.
  if (RunFftChannelSelection(m_pDoc, 0, this) == ui::IDOK) SetDlgItemText(kSelectChText, SelectedChannelsText());
}

std::string LyrDlgReportObjectPage::SelectedChannelsText() const {
  std::string text = "[ ";
  bool first = true;
  const int channels = m_pDoc != nullptr ? std::clamp(m_pDoc->RecordInfo.channelCount, 0, 32) : 0;
  for (int c = 0; c < channels; ++c) {
    // A channel is listed only when its flag is exactly 1; with none on, the text is "[  ]".
    if (m_pDoc->Params.fftPageSelection.flags[static_cast<std::size_t>(c)] != 1) continue;
    if (!first) text += "/";
    first = false;
    text += std::to_string(c + 1) + ":" + m_pDoc->ChInfo[static_cast<std::size_t>(c)].name;
  }
  return text + " ]";
}

// ---- Page "Set Episode length" -----------------------------------------------------------------

LyrDlgEpisodeLengthPage::LyrDlgEpisodeLengthPage(ui::Window* parent) : ui::Dialog(IDD_EPISODE_LENGTH_PAGE, parent) {
  // The list can be used only while the box is checked; OnUseChanged lets the owner relabel its
  // tab.
  MapCommand(kUse, [this] {
    EnableItem(kList, IsDlgButtonChecked(kUse) != 0);
    if (OnUseChanged) OnUseChanged();
  });
  MapNotify(kList, ui::NM_DBLCLK, [this] { OnDoubleClick(); });
}

bool LyrDlgEpisodeLengthPage::OnInitDialog() {
  CheckDlgButton(kUse, UseEpisodeSetting != 0 ? 1 : 0);
  ui::Control list = Item(kList);
  list.SetGridLines(true);
  list.SetFullRowSelect(true);
  // Four columns start at width 80 each; SizeColumns then spreads them over the list's width.
  for (int c = 0; c < 4; ++c) list.InsertColumn(c, res::LoadString(kStrColStage + static_cast<std::uint32_t>(c)), 80);
  // The row count is the shorter of the stage names and the stored rules, so row r always has rule
  // r.
  const int rows = std::min<int>(static_cast<int>(m_Stages.size()), static_cast<int>(StageEpisodeRules.size()));
  for (int r = 0; r < rows; ++r) {
    list.InsertItem(-1, m_Stages[static_cast<std::size_t>(r)]);
    FillRow(r, StageEpisodeRules[static_cast<std::size_t>(r)]);
  }
  EnableItem(kList, UseEpisodeSetting != 0);
  SizeColumns();
  return true;
}

void LyrDlgEpisodeLengthPage::FillRow(int row, const StageEpisodeRule& rule) {
  ui::Control list = Item(kList);
  list.SetItemText(row, 1, std::to_string(rule.first));
  list.SetItemText(row, 2, std::to_string(rule.second));
  list.SetItemText(row, 3, std::to_string(rule.third));
}

void LyrDlgEpisodeLengthPage::OnSize(std::uint32_t sizeType, int cx, int cy) {
  ui::Dialog::OnSize(sizeType, cx, cy);
  SizeColumns();
}

void LyrDlgEpisodeLengthPage::SizeColumns() {
  ui::Control list = Item(kList);
  if (!list.Exists()) return;
  // The client width less a scroll bar, at least 40, is split 10/25/30/35 percent. Example: a
  // width of 418 leaves 400, giving 40, 100, 120 and 140.
  const int width = std::max(list.GetClientRect().Width() - kScrollBarWidth, 40);
  constexpr std::array<int, 4> kShares{10, 25, 30, 35};
  for (int c = 0; c < 4 && c < list.GetColumnCount(); ++c) list.SetColumnWidth(c, width * kShares[static_cast<std::size_t>(c)] / 100);
}

bool LyrDlgEpisodeLengthPage::Validate() {
  ui::Control list = Item(kList);
  for (int r = 0; r < list.GetCount(); ++r) {
    // The rule is read back from the list texts that FillRow wrote.
    const int episode = static_cast<int>(WholeNumberOf(list.GetItemText(r, 1)));
    const int detect = static_cast<int>(WholeNumberOf(list.GetItemText(r, 2)));
    const int allow = static_cast<int>(WholeNumberOf(list.GetItemText(r, 3)));
    // A rule needs an episode and a detection length of at least 1 and an allowance of at least 0;
    // the first failing row is selected alone, scrolled into view and focused.
    if (episode >= 1 && detect >= 1 && allow >= 0) continue;
    Warn(kStrEpisodeOver1);
    for (int i = 0; i < list.GetCount(); ++i) list.SetSelected(i, i == r);
    list.EnsureVisible(r);
    list.SetFocus();
    return false;
  }
  return true;
}

void LyrDlgEpisodeLengthPage::Store() {
  UseEpisodeSetting = IsDlgButtonChecked(kUse) != 0 ? 1 : 0;
  ui::Control list = Item(kList);
  // Row r writes rule r without any range check; Validate is where rows are checked.
  for (int r = 0; r < list.GetCount() && r < static_cast<int>(StageEpisodeRules.size()); ++r) {
    StageEpisodeRule& rule = StageEpisodeRules[static_cast<std::size_t>(r)];
    rule.first = static_cast<int>(WholeNumberOf(list.GetItemText(r, 1)));
    rule.second = static_cast<int>(WholeNumberOf(list.GetItemText(r, 2)));
    // The allowance is clamped into the rule's 16-bit field.
    rule.third = static_cast<std::uint16_t>(std::clamp(static_cast<int>(WholeNumberOf(list.GetItemText(r, 3))), 0, 0xFFFF));
  }
}

void LyrDlgEpisodeLengthPage::OnDoubleClick() {
  ui::Control list = Item(kList);
  // Only the first selected row is edited.
  const std::vector<int> rows = list.GetSelectedIndexes();
  if (rows.empty()) {
    Warn(kStrSelectEpisodeRow);
    return;
  }
  const int row = rows.front();
  LyrDlgSetEpisodeLength dlg(this);
  dlg.m_StageName = list.GetItemText(row, 0);
  dlg.m_EpisodeSec = static_cast<int>(WholeNumberOf(list.GetItemText(row, 1)));
  dlg.m_DetectSec = static_cast<int>(WholeNumberOf(list.GetItemText(row, 2)));
  dlg.m_Allow = static_cast<int>(WholeNumberOf(list.GetItemText(row, 3)));
  if (dlg.DoModal() != ui::IDOK) return;
  // The edit changes only the list row; the settings change when Store runs.
  FillRow(row, StageEpisodeRule{dlg.m_EpisodeSec, dlg.m_DetectSec, static_cast<std::uint16_t>(dlg.m_Allow)});
}

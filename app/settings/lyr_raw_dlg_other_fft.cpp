/*
 * Shows and edits the document's FFT band block as one settings page. OnInitDialog keeps a copy of
 * the block in saved_, fills the list and combos (FillControls), shows the stored values
 * (ShowSettings) and enables controls by whether any channel is switched on. FillControls must
 * come first, because ShowSettings selects entries that the list and combos must already hold.
 * Handlers keep the block in step with some controls as they change. CheckSettings validates the
 * page. ApplySettings then reads the remaining controls and compares the block with saved_ to
 * raise m_Changed.
 */
#include "app/settings/lyr_raw_dlg_other_fft.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/dialog_fields.h"
#include "app/document/program_services.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "platform/res/resource_store.h"
#include "platform/system/code_page.h"
#include "platform/system/locale.h"
#include "platform/system/program_folder.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint32_t kStrNotSpecified = 2311;
constexpr std::uint32_t kStrNameTooLong = 2536;
constexpr std::uint32_t kStrGreaterThanZero = 2537;
constexpr std::uint32_t kStrColNo = 64130;
constexpr std::uint32_t kStrColCh = 64131;
constexpr std::uint32_t kStrRectangular = 64132;
constexpr std::uint32_t kStrHanning = 64133;
constexpr std::uint32_t kStrHamming = 64134;
constexpr std::uint32_t kStrCosineTaper = 64135;
constexpr std::uint32_t kStrPower = 64136;
constexpr std::uint32_t kStrVoltage = 64137;
constexpr std::uint32_t kStrAnalysisTime = 64138;
constexpr std::uint32_t kStrUnitTime = 64139;

// Ten FFT sizes, 64 << 0 to 64 << 9, that is 64 to 32768 points; the combo entry at index k stands
// for 64 << k.
constexpr int kPointSizes = 10;
// Upper bound the spin can give the averaging count; the lower bound is 1.
constexpr int kMaxAveraging = 100;
// Byte size of a stored band name, used both to check names and to cut them.
constexpr std::size_t kNameChars = 8;

// Window values in the order of the window combo.
constexpr std::array<std::uint16_t, 4> kWindowOfEntry = {0, 2, 1, 4};

std::string Format(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

double ReadNumber(const std::string& text) { return NumberOf(text); }

}  // namespace

LyrRawDlgOtherFFT::LyrRawDlgOtherFFT(ui::Window* parent) : ui::Dialog(IDD_OTHER_FFT, parent) {
  MapNotify(IDC_OFFT_POINTS, ui::CBN_SELCHANGE, [this] { OnSelchangeFftPoint(); });
  MapNotify(IDC_OFFT_BAND_COUNT, ui::CBN_SELCHANGE, [this] { OnSelchangeEffectiveBand(); });
  MapCommand(IDC_OFFT_ALL_BANDS, [this] { OnAllBands(); });
  MapCommand(IDC_OFFT_OPTIONAL_BAND, [this] { OnOptionalBand(); });
  MapNotify(IDC_OFFT_CHANNEL_LIST, ui::NM_CLICK, [this] { OnClickChannelList(); });
}

int LyrRawDlgOtherFFT::ChannelCount() const {
  if (m_pDoc == nullptr) return 0;
  return std::clamp(m_pDoc->RecordInfo.channelCount, 0, 32);
}

bool LyrRawDlgOtherFFT::AnyChannelOn() const {
  if (m_pDoc == nullptr) return false;
  const auto& flags = m_pDoc->Params.fftBand.channelSwitch;
  // Scans the whole switch array, not only the recorded channels, and counts only the value 1 as
  // on.
  return std::any_of(flags.begin(), flags.end(), [](std::uint16_t f) { return f == 1; });
}

bool LyrRawDlgOtherFFT::OnInitDialog() {
  m_Changed = 0;
  // Kind 0 is set before attaching, and OnSpinDelta acts only on that kind.
  spin_.OwnerKind = 0;
  spin_.Attach(*this, IDC_OFFT_AVERAGE_SPIN);
  if (m_pDoc != nullptr) saved_ = m_pDoc->Params.fftBand;
  FillControls();
  ShowSettings();
  UpdateControlStates(false);
  // The interface language picks which hint document the link opens.
  const bool english = UserInterfaceIsEnglish();
  hint_.SubclassDlgItem(IDC_OFFT_HINT, *this);
  hint_.SetLink(sys::ProgramFolder() + (english ? "/hint/QX_Hint_FFT_en.pdf" : "/hint/QX_Hint_FFT_jp.pdf"), true);
  // The bands are taken from the chosen channels: none may reach above the slowest one's
  // Nyquist frequency.
  CheckRangesBelowNyquist(*this, [this] {
    std::vector<std::pair<std::string, double>> chosen;
    if (m_pDoc == nullptr) return NyquistLimit{};
    for (int c = 0; c < ChannelCount(); ++c) {
      const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(c)];
      if (m_pDoc->Params.fftBand.channelSwitch[static_cast<std::size_t>(c)] == 1) chosen.emplace_back(ch.name, ch.rate);
    }
    return SlowestChannelLimit(chosen);
  });
  return true;
}

void LyrRawDlgOtherFFT::FillControls() {
  ui::Control list = Item(IDC_OFFT_CHANNEL_LIST);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  list.InsertColumn(0, res::LoadString(kStrColNo), 40);
  list.InsertColumn(1, res::LoadString(kStrColCh), 100);
  list.DeleteAllItems();
  for (int k = 0; k < ChannelCount(); ++k) {
    char no[16];
    // Rows are numbered from one and end in a colon, e.g. "  3:" for channel index 2.
    std::snprintf(no, sizeof no, "%3d:", k + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, m_pDoc->ChInfo[static_cast<std::size_t>(k)].name);
  }
  // ShowSettings replaces this selection with the rows whose switches are on.
  if (list.GetCount() > 0) list.SetSelected(0, true);

  ui::Control points = Item(IDC_OFFT_POINTS);
  points.ResetContent();
  // The entry strings are 64, 128, ... 32768, so an entry's index equals its shift k.
  for (int k = 0; k < kPointSizes; ++k) points.AddString(std::to_string(64L << k));
  ui::Control window = Item(IDC_OFFT_WINDOW);
  window.ResetContent();
  for (std::uint32_t id : {kStrRectangular, kStrHanning, kStrHamming, kStrCosineTaper}) window.AddString(res::LoadString(id));
  ui::Control unit = Item(IDC_OFFT_UNIT);
  unit.ResetContent();
  unit.AddString(res::LoadString(kStrPower));
  unit.AddString(res::LoadString(kStrVoltage));
  ui::Control bands = Item(IDC_OFFT_BAND_COUNT);
  bands.ResetContent();
  // Entries "1" to "6", so an entry's index is the band count minus 1.
  for (int k = 1; k <= 6; ++k) bands.AddString(std::to_string(k));
}

void LyrRawDlgOtherFFT::ShowSettings() {
  if (m_pDoc == nullptr) return;
  const FFTBandParam& p = m_pDoc->Params.fftBand;
  ui::Control list = Item(IDC_OFFT_CHANNEL_LIST);
  // Every row is deselected first so the selection matches the switch array exactly.
  for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, false);
  for (int r = 0; r < list.GetCount() && r < 32; ++r)
    if (p.channelSwitch[static_cast<std::size_t>(r)] == 1) list.SetSelected(r, true);

  int pointEntry = -1;
  // A stored size with no matching entry, e.g. 100, leaves the combo without a selection; 1024
  // selects entry 4.
  for (int k = 0; k < kPointSizes; ++k)
    if ((64u << k) == p.fftPoints) pointEntry = k;
  Item(IDC_OFFT_POINTS).SetCurSel(pointEntry);
  ShowAnalysisTime();

  int windowEntry = -1;
  for (std::size_t k = 0; k < kWindowOfEntry.size(); ++k)
    if (kWindowOfEntry[k] == p.windowType) windowEntry = static_cast<int>(k);
  Item(IDC_OFFT_WINDOW).SetCurSel(windowEntry);
  // Units 0 and 1 map to the two entries, and any other unit leaves the combo empty; a band count
  // of 0 gives -1, so no selection.
  Item(IDC_OFFT_UNIT).SetCurSel(p.unit <= 1 ? static_cast<int>(p.unit) : -1);
  Item(IDC_OFFT_BAND_COUNT).SetCurSel(static_cast<int>(p.bandCount) - 1);

  // All six band rows are filled, including those past the band count, which UpdateControlStates
  // then disables.
  for (std::size_t k = 0; k < kOfftBandEdits.size(); ++k) {
    SetDlgItemText(kOfftBandEdits[k][0], p.bands[k].name);
    SetDlgItemText(kOfftBandEdits[k][1], Format("%.3f", p.bands[k].fromHz));
    SetDlgItemText(kOfftBandEdits[k][2], Format("%.3f", p.bands[k].toHz));
  }
  CheckRadioButton(IDC_OFFT_ALL_BANDS, IDC_OFFT_OPTIONAL_BAND,
                   p.contentRange != 0 ? IDC_OFFT_OPTIONAL_BAND : IDC_OFFT_ALL_BANDS);
  SetDlgItemText(IDC_OFFT_OPTIONAL_LOW, Format("%.2f", static_cast<double>(p.optionalFromHz)));
  SetDlgItemText(IDC_OFFT_OPTIONAL_HIGH, Format("%.2f", static_cast<double>(p.optionalToHz)));
}

void LyrRawDlgOtherFFT::UpdateControlStates(bool readOnly) {
  bool state = false;
  // In read-only mode state stays false, so every control below is disabled as well.
  if (readOnly) {
    EnableItem(IDC_OFFT_CHANNEL_LIST, false);
    EnableItem(IDC_OFFT_AVERAGE_SPIN, false);
    EnableItem(IDC_OFFT_AVERAGE, false);
  } else if (m_pDoc != nullptr) {
    // Only the switches of recorded channels count here.
    for (int i = 0; i < ChannelCount(); ++i)
      if (m_pDoc->Params.fftBand.channelSwitch[static_cast<std::size_t>(i)] == 1) state = true;
  }
  for (int id : {IDC_OFFT_POINTS, IDC_OFFT_WINDOW, IDC_OFFT_UNIT, IDC_OFFT_BAND_COUNT, IDC_OFFT_ALL_BANDS,
                 IDC_OFFT_OPTIONAL_BAND})
    EnableItem(id, state);
  for (const auto& band : kOfftBandEdits)
    for (int id : band) EnableItem(id, state);
  // The range edits first follow contentRange, then are forced off when no channel is on.
  UpdateRangeEdits();
  if (!state) {
    EnableItem(IDC_OFFT_OPTIONAL_LOW, false);
    EnableItem(IDC_OFFT_OPTIONAL_HIGH, false);
    return;
  }
  const int count = m_pDoc != nullptr ? m_pDoc->Params.fftBand.bandCount : 0;
  // Rows from bandCount on are disabled after all were enabled; bandCount 3 disables the rows of
  // bands 4 to 6.
  for (int k = std::max(count, 0); k < static_cast<int>(kOfftBandEdits.size()); ++k)
    for (int id : kOfftBandEdits[static_cast<std::size_t>(k)]) EnableItem(id, false);
}

void LyrRawDlgOtherFFT::UpdateRangeEdits() {
  // Only the value 1 exactly enables the range edits.
  const bool on = m_pDoc != nullptr && m_pDoc->Params.fftBand.contentRange == 1;
  EnableItem(IDC_OFFT_OPTIONAL_LOW, on);
  EnableItem(IDC_OFFT_OPTIONAL_HIGH, on);
}

void LyrRawDlgOtherFFT::SetReadOnly(bool readOnly) { UpdateControlStates(readOnly); }

void LyrRawDlgOtherFFT::ShowAnalysisTime() {
  if (m_pDoc == nullptr) return;
  const FFTBandParam& p = m_pDoc->Params.fftBand;
  int first = -1;
  // The first switched-on channel's rate sets the times; with none on, the average and time texts
  // keep what they showed.
  for (std::size_t i = 0; i < p.channelSwitch.size() && first < 0; ++i)
    if (p.channelSwitch[i] == 1) first = static_cast<int>(i);
  if (first < 0) return;
  const double rate = m_pDoc->ChInfo[static_cast<std::size_t>(first)].rate;
  // A channel without a rate gives no meaningful time; show zeros rather than a division by 0.
  const double unitTime = rate > 0 ? static_cast<double>(p.fftPoints) / rate : 0.0;
  // Example: 1024 points at a rate of 512 give a unit time of 2 sec, and averaging 10 gives 20
  // sec.
  const double analysisTime = p.averagingCount * unitTime;
  SetDlgItemText(IDC_OFFT_AVERAGE, std::to_string(p.averagingCount));
  char text[256];
  std::snprintf(text, sizeof text, "%s%.2f[sec]   (%s%.2f[sec])", res::LoadString(kStrAnalysisTime).c_str(),
                analysisTime, res::LoadString(kStrUnitTime).c_str(), unitTime);
  SetDlgItemText(IDC_OFFT_TIME, text);
}

void LyrRawDlgOtherFFT::OnSpinDelta(std::uint16_t kind, const NmUpDown& nm, long* result) {
  if (kind != 0 || m_pDoc == nullptr) return;
  // The step is the low 16 bits of iPos, and iDelta gives only the direction: a count of 98
  // stepped up by 5 becomes 103, which is clamped to 100.
  const int step = nm.iPos & 0xFFFF;
  int count = m_pDoc->Params.fftBand.averagingCount;
  count = nm.iDelta >= 0 ? count + step : count - step;
  m_pDoc->Params.fftBand.averagingCount = static_cast<std::uint16_t>(std::clamp(count, 1, kMaxAveraging));
  ShowAnalysisTime();
  // A zero result is passed back to the caller.
  if (result != nullptr) *result = 0;
}

void LyrRawDlgOtherFFT::OnSelchangeFftPoint() {
  const int s = Item(IDC_OFFT_POINTS).GetCurSel();
  if (s < 0 || m_pDoc == nullptr) return;
  // Entry 3 stores 64 << 3 = 512 points.
  m_pDoc->Params.fftBand.fftPoints = 64u << s;
  ShowAnalysisTime();
}

void LyrRawDlgOtherFFT::OnClickChannelList() {
  if (m_pDoc == nullptr) return;
  auto& flags = m_pDoc->Params.fftBand.channelSwitch;
  // The switches are rebuilt from the selection: all 32 are cleared, then each selected row is set
  // to 1, so deselecting a row switches its channel off.
  flags.fill(0);
  for (int row : Item(IDC_OFFT_CHANNEL_LIST).GetSelectedIndexes())
    if (row >= 0 && row < 32) flags[static_cast<std::size_t>(row)] = 1;
  UpdateControlStates(false);
}

void LyrRawDlgOtherFFT::OnSelchangeEffectiveBand() {
  const int s = Item(IDC_OFFT_BAND_COUNT).GetCurSel();
  if (s < 0 || m_pDoc == nullptr) return;
  m_pDoc->Params.fftBand.bandCount = static_cast<std::uint16_t>(s + 1);
  // ShowSettings redraws every control from the document, so band, window or unit input not yet
  // applied is replaced by the stored values.
  ShowSettings();
  UpdateControlStates(false);
}

void LyrRawDlgOtherFFT::OnAllBands() {
  // Written at once; ApplySettings does not read the radio buttons.
  if (m_pDoc != nullptr) m_pDoc->Params.fftBand.contentRange = 0;
  UpdateRangeEdits();
}

void LyrRawDlgOtherFFT::OnOptionalBand() {
  if (m_pDoc != nullptr) m_pDoc->Params.fftBand.contentRange = 1;
  UpdateRangeEdits();
}

void LyrRawDlgOtherFFT::FailAt(int id, const std::string& message) {
  ui::MessageBox(message, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  Item(id).SetFocus();
}

int LyrRawDlgOtherFFT::CheckSettings() {
  // With no channel on, nothing is checked and the page passes; passing this test also means
  // m_pDoc is non-null below.
  if (!AnyChannelOn()) return 1;
  const FFTBandParam& p = m_pDoc->Params.fftBand;
  int faulty = 0;
  // Only the first zero among size, averaging and band count is reported.
  if (p.fftPoints == 0) faulty = IDC_OFFT_POINTS;
  else if (p.averagingCount == 0) faulty = IDC_OFFT_AVERAGE;
  else if (p.bandCount == 0) faulty = IDC_OFFT_BAND_COUNT;
  if (faulty != 0) {
    FailAt(faulty, res::LoadString(kStrNotSpecified));
    return 0;
  }
  // Only the active bands are checked, at most six.
  const int count = std::min<int>(p.bandCount, static_cast<int>(kOfftBandEdits.size()));
  for (int k = 0; k < count; ++k) {
    const int id = kOfftBandEdits[static_cast<std::size_t>(k)][0];
    // Eight bytes of the run's code page, counted by whole characters.
    if (!sys::StoreText(GetDlgItemText(id), kNameChars, sys::AnsiCodePage()).whole) {
      char text[256];
      // The resource text is a printf format that takes the byte limit as its int argument.
      std::snprintf(text, sizeof text, res::LoadString(kStrNameTooLong).c_str(), static_cast<int>(kNameChars));
      FailAt(id, text);
      return 0;
    }
  }
  std::vector<int> frequencies;
  for (int k = 0; k < count; ++k) {
    frequencies.push_back(kOfftBandEdits[static_cast<std::size_t>(k)][1]);
    frequencies.push_back(kOfftBandEdits[static_cast<std::size_t>(k)][2]);
  }
  // The optional range is checked only when it is selected. Every listed field must read above 0,
  // and the first one that does not gets the focus.
  if (p.contentRange != 0) {
    frequencies.push_back(IDC_OFFT_OPTIONAL_LOW);
    frequencies.push_back(IDC_OFFT_OPTIONAL_HIGH);
  }
  for (int id : frequencies) {
    if (ReadNumber(GetDlgItemText(id)) <= 0) {
      FailAt(id, res::LoadString(kStrGreaterThanZero));
      return 0;
    }
  }
  return 1;
}

int LyrRawDlgOtherFFT::ApplySettings() {
  if (CheckSettings() == 0) return 0;
  if (m_pDoc == nullptr) return 1;
  FFTBandParam& p = m_pDoc->Params.fftBand;
  // Size, averaging and switches were already written by the handlers, so a change is found here
  // by comparing with saved_.
  if (p.fftPoints != saved_.fftPoints || p.averagingCount != saved_.averagingCount) m_Changed = 1;
  for (int i = 0; i < ChannelCount(); ++i)
    if (p.channelSwitch[static_cast<std::size_t>(i)] != saved_.channelSwitch[static_cast<std::size_t>(i)]) m_Changed = 1;

  const int window = Item(IDC_OFFT_WINDOW).GetCurSel();
  // A combo without a selection leaves the stored window as it was; the unit below works the same
  // way.
  if (window >= 0 && window < static_cast<int>(kWindowOfEntry.size()))
    p.windowType = kWindowOfEntry[static_cast<std::size_t>(window)];
  if (p.windowType != saved_.windowType) m_Changed = 1;
  const int unit = Item(IDC_OFFT_UNIT).GetCurSel();
  if (unit == 0 || unit == 1) p.unit = static_cast<std::uint16_t>(unit);
  if (p.unit != saved_.unit) m_Changed = 1;

  const int s = Item(IDC_OFFT_BAND_COUNT).GetCurSel();
  // Bands up to the chosen count are written, and later bands keep their stored values.
  if (s >= 0) {
    p.bandCount = static_cast<std::uint16_t>(s + 1);
    for (int k = 0; k <= s && k < static_cast<int>(kOfftBandEdits.size()); ++k) {
      const auto& ids = kOfftBandEdits[static_cast<std::size_t>(k)];
      FrequencyBand& band = p.bands[static_cast<std::size_t>(k)];
      // HeldText cuts the name to kNameChars bytes, between whole characters of the run's code
      // page.
      band.name = sys::HeldText(GetDlgItemText(ids[0]), kNameChars, sys::AnsiCodePage());
      band.fromHz = ReadNumber(GetDlgItemText(ids[1]));
      band.toHz = ReadNumber(GetDlgItemText(ids[2]));
    }
  }
  // The platform's check has held every field the user can type into to its limit. The optional
  // band's fields are stored while disabled too: a text there that its limit refuses keeps the
  // stored value.
  for (auto [id, stored] : {std::pair{IDC_OFFT_OPTIONAL_LOW, &p.optionalFromHz}, std::pair{IDC_OFFT_OPTIONAL_HIGH, &p.optionalToHz}})
    if (RefuseDeclaredField(*this, id).empty()) *stored = static_cast<float>(ReadNumber(GetDlgItemText(id)));
  return 1;
}

void LyrRawDlgOtherFFT::RestoreSettings() {
  // The whole block is replaced, including the values the handlers wrote while the page was open.
  if (m_pDoc != nullptr) m_pDoc->Params.fftBand = saved_;
}

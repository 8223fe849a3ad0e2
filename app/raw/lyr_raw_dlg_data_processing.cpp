/*
 * Sets per-channel preprocessing for up to 32 channels: base-line offset, smoothing points, a
 * low-pass, high-pass, band-pass or band-stop filter with cut-offs, a 50 or 60 Hz notch, and a
 * filter family shared by all channels. OnInitDialog snapshots every channel's settings, fills a
 * multi-select list with one summary row per channel and shows the first selected row in the
 * controls. Apply writes the controls to every selected channel and refills the list. OK applies
 * and, under the conditions checked there, asks before closing; Cancel or a refused confirmation
 * restores the snapshot.
 */
#include "app/raw/lyr_raw_dlg_data_processing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/stored_settings/frame_globals.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::uint32_t kStrColNo = 9850;
constexpr std::uint32_t kStrColCh = 9851;
constexpr std::uint32_t kStrColBaseOffset = 9852;
constexpr std::uint32_t kStrColSmoothing = 9853;
constexpr std::uint32_t kStrColFilter = 9854;
constexpr std::uint32_t kStrColNotch = 9855;
constexpr std::uint32_t kStrOn = 9856;
constexpr std::uint32_t kStrOff = 9857;
constexpr std::uint32_t kStrLpf = 9858;
constexpr std::uint32_t kStrHpf = 9859;
constexpr std::uint32_t kStrBpf = 9860;
constexpr std::uint32_t kStrBsf = 9861;
constexpr std::uint32_t kStrResultsWillBeCleared = 2348;

constexpr int kChannelSlots = 32;
constexpr int kScrollBarWidth = 17;

// fmt must take doubles only; b is passed even when fmt uses a single value.
std::string Format(const char* fmt, double a, double b = 0.0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// True in the open range (low, 50.001), so 50.0 counts as 50 Hz and 60.0 does not. The list cells
// use a low bound of 49.9998 and the radios 49.998.
bool Is50Hz(double hz, double low) { return hz > low && hz < 50.001; }

// The radio ids of a set are interleaved with those of other sets, so each set is checked by
// its own list rather than by an id range.
void CheckOneOf(ui::ControlHost& host, std::initializer_list<int> radios, int check) {
  for (int id : radios) host.CheckDlgButton(id, id == check ? 1 : 0);
}

// The smoothing points a channel takes (an even count is made odd).
constexpr StoredLimit kSmoothingPointsTyped{"smoothing points", 1, kMaxSmoothingPoints - 1, true};

}  // namespace

LyrRawDlgDataProcessing::LyrRawDlgDataProcessing(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_DATA_PROCESSING, parent), m_pDoc(doc) {}

// Clamped to 0..32, so the loops over rows never index past the fixed channel slots, whatever the
// record's count says.
int LyrRawDlgDataProcessing::ChannelCount() const {
  if (m_pDoc == nullptr) return 0;
  return std::clamp(m_pDoc->RecordInfo.channelCount, 0, kChannelSlots);
}

// Builds six cells: the channel number padded to width 3, the name, base offset on or off,
// smoothing as the on string plus ":N" when it uses more than 1 point, the filter text, and the
// notch as 50Hz or 60Hz.
std::array<std::string, 6> LyrRawDlgDataProcessing::RowCells(int channel, const LyrChInfo& ch) {
  std::array<std::string, 6> cells;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3d", channel + 1);
  cells[0] = buf;
  cells[1] = ch.name;
  cells[2] = res::LoadString(ch.baseLine != 0 ? kStrOn : kStrOff);
  if (ch.smoothingCount > 1) {
    std::snprintf(buf, sizeof buf, ":%ld", static_cast<long>(ch.smoothingCount));
    cells[3] = res::LoadString(kStrOn) + buf;
  } else {
    cells[3] = res::LoadString(kStrOff);
  }
  cells[4] = ChannelFilterText(ch);
  // Filter mode 4, or any mode outside 0..3, gives empty text, which is shown as off.
  if (cells[4].empty()) cells[4] = res::LoadString(kStrOff);
  if (ch.notch == 0) cells[5] = res::LoadString(kStrOff);
  else cells[5] = Is50Hz(ch.lineFrequencyHz, 49.9998) ? "50Hz" : "60Hz";
  return cells;
}

// Modes 0..3 map to low-pass, high-pass, band-pass and band-stop. Pass and stop show both
// cut-offs; for example, band-pass with 0.5 and 35 Hz becomes the band-pass string followed by
// ":0.50-35.00".
std::string ChannelFilterText(const LyrChInfo& ch) {
  switch (ch.filterMode) {
    case 0: return res::LoadString(kStrLpf) + ":" + Format("%.2f", ch.cut1Hz);
    case 1: return res::LoadString(kStrHpf) + ":" + Format("%.2f", ch.cut1Hz);
    case 2: return res::LoadString(kStrBpf) + ":" + Format("%.2f-%.2f", ch.cut1Hz, ch.cut2Hz);
    case 3: return res::LoadString(kStrBsf) + ":" + Format("%.2f-%.2f", ch.cut1Hz, ch.cut2Hz);
    default: return {};
  }
}

bool LyrRawDlgDataProcessing::OnInitDialog() {
  // Without a document the dialog closes at once, and OK and Cancel guard in the same way.
  if (m_pDoc == nullptr) {
    EndDialog(ui::IDCANCEL);
    return true;
  }
  // All 32 slots are saved, not only the used channels, because RestoreAll also walks all 32;
  // ChInfo must therefore hold at least 32 entries.
  for (int i = 0; i < kChannelSlots; ++i) {
    const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(i)];
    saved_[static_cast<std::size_t>(i)] = {ch.smoothingCount, ch.filterMode, ch.cut1Hz,     ch.cut2Hz,
                                           ch.notch,          ch.lineFrequencyHz, ch.baseLine};
  }
  // The family is taken from channel 0 only. SetFamily writes one value to every channel, and
  // RestoreAll writes this one value back to all of them.
  savedFamily_ = m_pDoc->ChInfo[0].filterKind;

  ui::Control list = Item(kChannelList);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  // Widths are percentage shares of the client width less the scroll bar, and the shares
  // 8+12+15+20+30+15 add up to 100.
  const int width = std::max(0, list.GetClientRect().Width() - kScrollBarWidth);
  const std::uint32_t titles[6] = {kStrColNo, kStrColCh, kStrColBaseOffset, kStrColSmoothing, kStrColFilter, kStrColNotch};
  const int percents[6] = {8, 12, 15, 20, 30, 15};
  for (int c = 0; c < 6; ++c) {
    std::string title = res::LoadString(titles[c]);
    // The notch column title is the notch string followed by the filter string.
    if (c == 5) title += res::LoadString(kStrColFilter);
    list.InsertColumn(c, title, width * percents[c] / 100);
  }
  FillList();
  // The first channel starts selected, so the controls show its settings.
  if (ChannelCount() > 0) list.SetSelected(0, true);

  MapNotify(kChannelList, ui::LVN_ITEMCHANGED, [this] { ShowSelectedRow(); });
  MapNotify(kChannelList, ui::NM_CLICK, [this] { ShowSelectedRow(); });
  // Every check box and radio that changes which fields apply only re-runs UpdateEnabling; nothing
  // is written until Apply or OK.
  for (int id : {kBaseOffsetCheck, kProcessingCheck, kSmoothingRadio, kFilterRadio, kSelectFilterCheck, kLowPassRadio,
                 kHighPassRadio, kBandStopRadio, kBandPassRadio, kNotchCheck, k50HzRadio, k60HzRadio})
    MapCommand(static_cast<std::uint32_t>(id), [this] { UpdateEnabling(); });
  // The FIR or IIR choice is written to every channel at once rather than through Apply, and
  // Cancel undoes it through savedFamily_.
  MapCommand(kFirRadio, [this] { SetFamily(0); });
  MapCommand(kIirRadio, [this] { SetFamily(1); });
  MapCommand(kApplyButton, [this] { Apply(); });
  // The fields are checked while enabled, at OK and at Apply.
  LimitField(*this, kPointsEdit, kSmoothingPointsTyped);
  LimitField(*this, kCut1Edit, limits::kFrequencyTyped);
  LimitField(*this, kCut2Edit, limits::kFrequencyTyped);
  CheckFieldsBefore(kApplyButton);

  // Loads the first selected channel and sets the enabling, and then the family radio is marked
  // from the saved family.
  ShowSelectedRow();
  CheckOneOf(*this, {kIirRadio, kFirRadio}, savedFamily_ != 0 ? kIirRadio : kFirRadio);
  return true;
}

void LyrRawDlgDataProcessing::FillList() {
  ui::Control list = Item(kChannelList);
  // The selection is remembered by row index and re-applied after the rows are rebuilt, so the
  // same channels stay selected after Apply.
  const std::vector<int> selected = list.GetSelectedIndexes();
  list.DeleteAllItems();
  for (int i = 0; i < ChannelCount(); ++i) {
    const auto cells = RowCells(i, m_pDoc->ChInfo[static_cast<std::size_t>(i)]);
    const int row = list.InsertItem(-1, cells[0]);
    for (int c = 1; c < 6; ++c) list.SetItemText(row, c, cells[static_cast<std::size_t>(c)]);
  }
  for (int row : selected)
    if (row < list.GetCount()) list.SetSelected(row, true);
}

void LyrRawDlgDataProcessing::ShowSelectedRow() {
  const std::vector<int> selected = Item(kChannelList).GetSelectedIndexes();
  // With no selection the controls keep what they show, and only their enabling is refreshed.
  if (selected.empty() || selected.front() >= ChannelCount()) {
    UpdateEnabling();
    return;
  }
  const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(selected.front())];
  CheckDlgButton(kBaseOffsetCheck, ch.baseLine != 0 ? 1 : 0);
  // Loading follows a priority: smoothing of 2 or more points wins, otherwise any filter or notch
  // selects filtering, and otherwise processing is off. A channel with both smoothing and filter
  // settings therefore shows only the smoothing.
  if (ch.smoothingCount >= 2) {
    CheckDlgButton(kProcessingCheck, 1);
    CheckOneOf(*this, {kSmoothingRadio, kFilterRadio}, kSmoothingRadio);
    SetDlgItemInt(kPointsEdit, ch.smoothingCount);
  } else if (ch.filterMode != 4 || ch.notch != 0) {
    CheckDlgButton(kProcessingCheck, 1);
    CheckOneOf(*this, {kSmoothingRadio, kFilterRadio}, kFilterRadio);
    CheckDlgButton(kSelectFilterCheck, ch.filterMode != 4 ? 1 : 0);
    if (ch.filterMode != 4) {
      // This array is in filterMode order (0 low, 1 high, 2 band-pass, 3 band-stop), unlike the
      // order of the radio ids; modes above 3 leave the type radios unchanged.
      static constexpr int kTypeRadio[4] = {kLowPassRadio, kHighPassRadio, kBandPassRadio, kBandStopRadio};
      if (ch.filterMode < 4) CheckOneOf(*this, {kLowPassRadio, kHighPassRadio, kBandStopRadio, kBandPassRadio}, kTypeRadio[ch.filterMode]);
      SetDlgItemText(kCut1Edit, Format("%.2f", ch.cut1Hz));
      SetDlgItemText(kCut2Edit, Format("%.2f", ch.cut2Hz));
    }
    CheckDlgButton(kNotchCheck, ch.notch != 0 ? 1 : 0);
    if (ch.notch != 0)
      CheckOneOf(*this, {k50HzRadio, k60HzRadio}, Is50Hz(ch.lineFrequencyHz, 49.998) ? k50HzRadio : k60HzRadio);
  } else {
    CheckDlgButton(kProcessingCheck, 0);
  }
  UpdateEnabling();
}

// Each field is enabled only when every box above it is on; for example, cut-off 2 needs
// processing, filtering, a chosen filter type and band-pass or band-stop.
void LyrRawDlgDataProcessing::UpdateEnabling() {
  const bool on = IsDlgButtonChecked(kProcessingCheck) != 0;
  const bool smoothing = on && IsDlgButtonChecked(kSmoothingRadio) != 0;
  const bool filtering = on && IsDlgButtonChecked(kFilterRadio) != 0;
  const bool select = filtering && IsDlgButtonChecked(kSelectFilterCheck) != 0;
  const bool band = select && (IsDlgButtonChecked(kBandStopRadio) != 0 || IsDlgButtonChecked(kBandPassRadio) != 0);
  const bool notch = filtering && IsDlgButtonChecked(kNotchCheck) != 0;
  EnableItem(kSmoothingRadio, on);
  EnableItem(kFilterRadio, on);
  EnableItem(kPointsEdit, smoothing);
  EnableItem(kSelectFilterCheck, filtering);
  EnableItem(kNotchCheck, filtering);
  for (int id : {kLowPassRadio, kHighPassRadio, kBandStopRadio, kBandPassRadio, kCut1Edit}) EnableItem(id, select);
  EnableItem(kCut2Edit, band);
  EnableItem(k50HzRadio, notch);
  EnableItem(k60HzRadio, notch);
}

void LyrRawDlgDataProcessing::Apply() {
  // The defaults describe no processing (1 point, mode 4, notch off at 50 Hz), and the controls
  // override them only along the checked path.
  const std::uint16_t baseLine = IsDlgButtonChecked(kBaseOffsetCheck) != 0 ? 1 : 0;
  std::int32_t points = 1;
  std::uint16_t mode = 4;
  std::int32_t notch = 0;
  double lineHz = 50.0;
  bool cutsRead = false;
  double cut1 = 0.0;
  double cut2 = 0.0;
  if (IsDlgButtonChecked(kProcessingCheck) != 0) {
    if (IsDlgButtonChecked(kSmoothingRadio) != 0) {
      const long long value = GetDlgItemInt(kPointsEdit);
      // Out-of-range input is clamped and an even count is raised by one, so 4 becomes 5 and 0
      // becomes 1.
      points = static_cast<std::int32_t>(std::clamp<long long>(value, 1, kMaxSmoothingPoints - 1));
      if (points % 2 == 0) ++points;
    } else if (IsDlgButtonChecked(kFilterRadio) != 0) {
      if (IsDlgButtonChecked(kSelectFilterCheck) != 0) {
        // Both cut-offs are read even for low-pass or high-pass, where the second edit is
        // disabled.
        cut1 = LimitedFieldValue(*this, kCut1Edit);
        cut2 = LimitedFieldValue(*this, kCut2Edit);
        cutsRead = true;
        // With no type radio checked, the mode falls back to low-pass (0).
        if (IsDlgButtonChecked(kHighPassRadio) != 0) mode = 1;
        else if (IsDlgButtonChecked(kBandStopRadio) != 0) mode = 3;
        else if (IsDlgButtonChecked(kBandPassRadio) != 0) mode = 2;
        else mode = 0;
      }
      if (IsDlgButtonChecked(kNotchCheck) != 0) {
        notch = 1;
        lineHz = IsDlgButtonChecked(k60HzRadio) != 0 ? 60.0 : 50.0;
      }
    }
  }
  // Cut-offs keep their values when no filter is chosen, so a filter switched off and on again
  // comes back as it was.
  for (int row : Item(kChannelList).GetSelectedIndexes()) {
    if (row < 0) continue;
    // A row past the channel count stops the loop, so rows after it are not written.
    if (row >= ChannelCount()) break;
    LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(row)];
    // Every selected channel gets the same settings. This overwrites each field here except the
    // cut-offs when no filter type was read, and filterKind, which only SetFamily sets.
    ch.baseLine = baseLine;
    ch.smoothingCount = points;
    ch.filterMode = mode;
    if (cutsRead) {
      ch.cut1Hz = cut1;
      ch.cut2Hz = cut2;
    }
    ch.notch = notch;
    ch.lineFrequencyHz = lineHz;
  }
  // Refills the summary rows so the list shows what was just written.
  FillList();
}

void LyrRawDlgDataProcessing::SetFamily(std::int32_t family) {
  if (m_pDoc == nullptr) return;
  // Touches every ChInfo entry, not only the used channels.
  for (LyrChInfo& ch : m_pDoc->ChInfo) ch.filterKind = family;
}

// Needs a non-null m_pDoc; OnOK and OnCancel check for it before calling.
void LyrRawDlgDataProcessing::RestoreAll() {
  for (int i = 0; i < kChannelSlots; ++i) {
    LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(i)];
    const Saved& s = saved_[static_cast<std::size_t>(i)];
    ch.smoothingCount = s.smoothingCount;
    ch.filterMode = s.filterMode;
    ch.cut1Hz = s.cut1Hz;
    ch.cut2Hz = s.cut2Hz;
    ch.notch = s.notch;
    ch.lineFrequencyHz = s.lineFrequencyHz;
    ch.baseLine = s.baseLine;
    ch.filterKind = savedFamily_;
  }
}

void LyrRawDlgDataProcessing::OnOK() {
  if (m_pDoc == nullptr) {
    EndDialog(ui::IDCANCEL);
    return;
  }
  // Applying first means the selected channels hold the new settings before any question is asked;
  // a refused confirmation restores them below.
  Apply();
  // The frame makes the event tables anew after OK: asked after a screening, and over results not
  // yet saved (scored, marked or set by hand, or opened results edited).
  if (m_pDoc->ScreeningMarker == -1 && ResultModifiedState != 2) {
    EndDialog(ui::IDOK);
    return;
  }
  // OK in the message box keeps the applied settings; Cancel there restores every channel and the
  // family, and the dialog ends with IDCANCEL.
  ui::MessageBeep(ui::MB_ICONQUESTION);
  if (ui::MessageBoxId(kStrResultsWillBeCleared, ui::MB_OKCANCEL) == ui::IDOK) {
    EndDialog(ui::IDOK);
    return;
  }
  RestoreAll();
  EndDialog(ui::IDCANCEL);
}

void LyrRawDlgDataProcessing::OnCancel() {
  // Undoes any Apply clicks and family changes made while the dialog was open.
  if (m_pDoc != nullptr) RestoreAll();
  EndDialog(ui::IDCANCEL);
}

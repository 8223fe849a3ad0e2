/*
 * Lets the user set, for each recorded channel, an artifact check with its level, and a cross
 * direction with its level, kept in the document's chDispScale and chDispMode entries.
 * OnInitDialog snapshots both blocks and fills the channel list. Clicking the list loads the
 * lowest selected channel into the controls. Each Apply button writes its group of controls into
 * every selected channel at once and refills the list. The host then calls CheckChanged, which
 * compares the live blocks with the snapshot to raise m_Changed, or RestoreSettings, which puts
 * the snapshot back.
 */
#include "app/settings/lyr_raw_dlg_other_artifact_cross.h"
#include "app/document/dialog_fields.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {

// String resource ids for the list's column headers and for the mode names the list shows.
constexpr std::uint32_t kColNo = 64110;
constexpr std::uint32_t kColCh = 64111;
constexpr std::uint32_t kColCheck = 64112;
constexpr std::uint32_t kColType = 64113;
constexpr std::uint32_t kColLevel = 64114;
constexpr std::uint32_t kTextNone = 64115;
constexpr std::uint32_t kTextUpDown = 64116;
constexpr std::uint32_t kTextDownUp = 64117;

// Mask of the 16-bit value inside a flag or mode word; the upper half holds the filler bytes.
constexpr std::uint32_t kLowWord = 0xFFFFu;

std::string Format(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The flag and mode words are 16-bit values followed by two filler bytes, kept as they are.
std::uint32_t LowOf(std::uint32_t word) { return word & kLowWord; }
// Only the low half is replaced: word 0xABCD0001 with low 0 gives 0xABCD0000, so the filler bytes
// are written back unchanged.
std::uint32_t WithLow(std::uint32_t word, std::uint32_t low) { return (word & ~kLowWord) | (low & kLowWord); }

// The cross level is kept as the raw bits of a float in a 32-bit field; bit_cast reads them back
// without conversion, and OnApplyCross stores them the same way.
float CrossLevelOf(const ChDispModeParam::Entry& e) { return std::bit_cast<float>(e.value); }


// The level of the field as its declaration takes it (an artifact level above 0, a cross level
// of either sign); false, after telling the user by the field's name, when it is not one. An
// empty field is level 0 while its check or cross mode is off.
bool ReadLevel(ui::Dialog& dlg, int id, bool inUse, float* level) {
  const std::string text = dlg.GetDlgItemText(id);
  // Only spaces and tabs count as empty; a blank field whose setting is in use goes through the
  // number check like any other text.
  if (!inUse && text.find_first_not_of(" \t") == std::string::npos) {
    *level = 0.0f;
    return true;
  }
  // The limit comes from the field's declaration in the dialog template; a field without one is
  // held only to a finite float.
  const auto declared = FindDeclaredField(dlg.TemplateId(), id);
  const StoredLimit limit = declared ? declared->limit : limits::kFiniteFloat;
  // An empty result means the text was accepted; otherwise it is the message to show, naming the
  // field by its declared label.
  const std::string refusal = RefuseTypedNumber(text, limit, DeclaredFieldLabel(dlg, id), false);
  if (!refusal.empty()) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(refusal, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    // Focus goes back to the faulty field, and the caller then returns without writing the
    // document.
    dlg.Item(id).SetFocus();
    return false;
  }
  *level = static_cast<float>(NumberOf(text));
  return true;
}

}  // namespace

LyrRawDlgOtherArtifactCross::LyrRawDlgOtherArtifactCross(ui::Window* parent)
    : ui::Dialog(IDD_OTHER_ARTIFACT_CROSS, parent) {
  MapCommand(IDC_OAC_APPLY_ARTIFACT, [this] { OnApplyArtifact(); });
  MapCommand(IDC_OAC_APPLY_CROSS, [this] { OnApplyCross(); });
  for (int id : {IDC_OAC_ARTIFACT_CHECK, IDC_OAC_CROSS_UP_DOWN, IDC_OAC_CROSS_DOWN_UP, IDC_OAC_CROSS_NONE})
    MapCommand(static_cast<std::uint32_t>(id), [this] { UpdateEditStates(); });
  MapNotify(IDC_OAC_CHANNEL_LIST, ui::NM_CLICK, [this] { OnClickChannelList(); });
}

int LyrRawDlgOtherArtifactCross::ChannelCount() const {
  if (m_pDoc == nullptr) return 0;
  // The record's count is held to 0..32, which bounds every loop and row check below.
  return std::clamp(m_pDoc->RecordInfo.channelCount, 0, 32);
}

bool LyrRawDlgOtherArtifactCross::OnInitDialog() {
  m_Changed = 0;
  if (m_pDoc != nullptr) {
    // The snapshot is taken before any Apply, and CheckChanged and RestoreSettings depend on it.
    savedScale_ = m_pDoc->Params.chDispScale;
    savedMode_ = m_pDoc->Params.chDispMode;
  }
  ui::Control list = Item(IDC_OAC_CHANNEL_LIST);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  list.InsertColumn(0, res::LoadString(kColNo), 40);
  list.InsertColumn(1, res::LoadString(kColCh), 100);
  list.InsertColumn(2, res::LoadString(kColCheck), 100);
  list.InsertColumn(3, res::LoadString(kColType), 100);
  list.InsertColumn(4, res::LoadString(kColLevel), 100);
  FillChannelList();
  // Selecting the first row gives ShowSelectedChannel a channel to show when the dialog opens.
  if (list.GetCount() > 0) list.SetSelected(0, true);
  ShowSelectedChannel();
  return true;
}

void LyrRawDlgOtherArtifactCross::FillChannelList() {
  ui::Control list = Item(IDC_OAC_CHANNEL_LIST);
  // The list is rebuilt from the document each time, so it reflects the last Apply.
  list.DeleteAllItems();
  if (m_pDoc == nullptr) return;
  const std::string none = res::LoadString(kTextNone);
  for (int i = 0; i < ChannelCount(); ++i) {
    const auto& scale = m_pDoc->Params.chDispScale.entries[static_cast<std::size_t>(i)];
    const auto& mode = m_pDoc->Params.chDispMode.entries[static_cast<std::size_t>(i)];
    char no[16];
    std::snprintf(no, sizeof no, "%3d", i + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, m_pDoc->ChInfo[static_cast<std::size_t>(i)].name);
    // Shows the level's absolute value while the low word is nonzero, so a stored -1.5 shows as
    // 1.500; otherwise it shows the None text.
    list.SetItemText(row, 2, LowOf(scale.word) != 0 ? Format("%.3f", std::fabs(scale.value)) : none);
    const std::uint32_t m = LowOf(mode.mode);
    // Mode 0 is up-down and 1 is down-up, and any other value shows as None; the level column is
    // left empty only for mode 2.
    list.SetItemText(row, 3, m == 0 ? res::LoadString(kTextUpDown) : m == 1 ? res::LoadString(kTextDownUp) : none);
    list.SetItemText(row, 4, m != 2 ? Format("%.3f", CrossLevelOf(mode)) : std::string());
  }
}

void LyrRawDlgOtherArtifactCross::ShowSelectedChannel() {
  // Every control is cleared first, so a channel without an artifact check leaves those fields
  // blank.
  CheckDlgButton(IDC_OAC_ARTIFACT_CHECK, 0);
  SetDlgItemText(IDC_OAC_ARTIFACT_LEVEL, "");
  CheckDlgButton(IDC_OAC_CROSS_UP_DOWN, 0);
  CheckDlgButton(IDC_OAC_CROSS_DOWN_UP, 0);
  CheckDlgButton(IDC_OAC_CROSS_NONE, 0);
  const std::vector<int> selected = Item(IDC_OAC_CHANNEL_LIST).GetSelectedIndexes();
  if (selected.empty() || m_pDoc == nullptr) return;
  // With several rows selected, the lowest index is the one shown.
  const int ch = *std::min_element(selected.begin(), selected.end());
  if (ch >= ChannelCount()) return;
  const auto& scale = m_pDoc->Params.chDispScale.entries[static_cast<std::size_t>(ch)];
  const auto& mode = m_pDoc->Params.chDispMode.entries[static_cast<std::size_t>(ch)];
  if (LowOf(scale.word) != 0) {
    CheckDlgButton(IDC_OAC_ARTIFACT_CHECK, 1);
    // The level works by its size (the list shows it so); a sign an older file holds is not shown.
    SetDlgItemText(IDC_OAC_ARTIFACT_LEVEL, Format("%.2f", std::fabs(scale.value)));
  }
  const std::uint32_t m = LowOf(mode.mode);
  // Any mode other than 0 or 1 checks the None button.
  CheckRadioButton(IDC_OAC_CROSS_UP_DOWN, IDC_OAC_CROSS_NONE,
                   m == 0 ? IDC_OAC_CROSS_UP_DOWN : m == 1 ? IDC_OAC_CROSS_DOWN_UP : IDC_OAC_CROSS_NONE);
  if (m != 2) SetDlgItemText(IDC_OAC_CROSS_LEVEL, Format("%.2f", CrossLevelOf(mode)));
  // Reached only after a channel is shown; the early returns above leave the enabled states as
  // they were.
  UpdateEditStates();
}

void LyrRawDlgOtherArtifactCross::UpdateEditStates() {
  EnableItem(IDC_OAC_ARTIFACT_LEVEL, IsDlgButtonChecked(IDC_OAC_ARTIFACT_CHECK) != 0);
  // The cross level stays enabled while no radio button is checked, as it is right after the
  // clearing at the top of ShowSelectedChannel.
  EnableItem(IDC_OAC_CROSS_LEVEL, IsDlgButtonChecked(IDC_OAC_CROSS_NONE) == 0);
}

void LyrRawDlgOtherArtifactCross::OnApplyArtifact() {
  const std::uint32_t flag = IsDlgButtonChecked(IDC_OAC_ARTIFACT_CHECK) != 0 ? 1u : 0u;
  float level = 0.0f;
  // With the check off, a blank level reads as 0; with it on, the level must pass its declared
  // limit, or nothing is written.
  if (!ReadLevel(*this, IDC_OAC_ARTIFACT_LEVEL, flag != 0, &level)) return;
  if (m_pDoc != nullptr) {
    for (int row : Item(IDC_OAC_CHANNEL_LIST).GetSelectedIndexes()) {
      // Rows past the channel count are skipped.
      if (row < 0 || row >= ChannelCount()) continue;
      auto& e = m_pDoc->Params.chDispScale.entries[static_cast<std::size_t>(row)];
      // Only the low word changes: flag 1 with level 2.5 gives each selected row low word 1 and
      // value 2.5.
      e.word = WithLow(e.word, flag);
      e.value = level;
    }
  }
  // The level edit is cleared and the list refilled; the controls are not reloaded from any
  // channel.
  SetDlgItemText(IDC_OAC_ARTIFACT_LEVEL, "");
  FillChannelList();
}

void LyrRawDlgOtherArtifactCross::OnApplyCross() {
  // Mode 2 (none) is the default when neither direction is checked, so a blank level then reads as
  // 0.
  std::uint32_t mode = 2;
  if (IsDlgButtonChecked(IDC_OAC_CROSS_UP_DOWN) != 0) mode = 0;
  else if (IsDlgButtonChecked(IDC_OAC_CROSS_DOWN_UP) != 0) mode = 1;
  float level = 0.0f;
  if (!ReadLevel(*this, IDC_OAC_CROSS_LEVEL, mode != 2, &level)) return;
  if (m_pDoc != nullptr) {
    for (int row : Item(IDC_OAC_CHANNEL_LIST).GetSelectedIndexes()) {
      if (row < 0 || row >= ChannelCount()) continue;
      auto& e = m_pDoc->Params.chDispMode.entries[static_cast<std::size_t>(row)];
      e.mode = WithLow(e.mode, mode);
      e.value = std::bit_cast<std::uint32_t>(level);
    }
  }
  SetDlgItemText(IDC_OAC_CROSS_LEVEL, "");
  FillChannelList();
}

void LyrRawDlgOtherArtifactCross::OnClickChannelList() { ShowSelectedChannel(); }

// Stops at the first channel that differs. It only ever sets m_Changed to 1, so the reset in
// OnInitDialog is what starts it at 0.
void LyrRawDlgOtherArtifactCross::CheckChanged() {
  if (m_pDoc == nullptr) return;
  for (int i = 0; i < ChannelCount(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    const auto& s = m_pDoc->Params.chDispScale.entries[k];
    const auto& s0 = savedScale_.entries[k];
    const auto& m = m_pDoc->Params.chDispMode.entries[k];
    const auto& m0 = savedMode_.entries[k];
    // Only the low 16 bits of each word are compared, so filler bytes never count as a change;
    // levels are compared as floats.
    const bool scaleDiffers = LowOf(s.word) != LowOf(s0.word) || s.value != s0.value;
    const bool modeDiffers = LowOf(m.mode) != LowOf(m0.mode) || CrossLevelOf(m) != CrossLevelOf(m0);
    if (scaleDiffers || modeDiffers) {
      m_Changed = 1;
      return;
    }
  }
}

void LyrRawDlgOtherArtifactCross::RestoreSettings() {
  if (m_pDoc == nullptr) return;
  // Whole blocks are copied back, including filler bytes and entries beyond the channel count.
  m_pDoc->Params.chDispScale = savedScale_;
  m_pDoc->Params.chDispMode = savedMode_;
}

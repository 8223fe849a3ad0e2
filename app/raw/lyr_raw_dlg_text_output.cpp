/*
 * Sets up an export of channel data to a text file: the target path, the channels, the epoch
 * range, the delimiter and an optional limit on lines. The delimiter and the limit live in the
 * globals OutputDelimiterIsTab and OutputMaxLines. The limit's sign stands for its checkbox, so
 * toggling the checkbox flips the sign and keeps the size. OK checks in turn that a path, at least
 * one channel and a valid limit are present. Each failure reopens the matching chooser or focuses
 * the field and keeps the dialog open; on success the chosen epochs are copied into m_StartEpoch
 * and m_EndEpoch.
 */
#include "app/raw/lyr_raw_dlg_text_output.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_small.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {
constexpr std::uint32_t kStrFileNotSelected = 2253;
constexpr std::uint32_t kStrChannelNotSelected = 63471;
constexpr std::uint32_t kStrBadMaxLines = 63472;

// The limit's size whatever its sign (the sign only switches it on and off).
std::int32_t Magnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }

int ChannelCount(const CQLM2_AnalyzerDoc* doc) {
  return doc != nullptr ? std::clamp<int>(doc->RecordInfo.channelCount, 0, 32) : 0;
}
}  // namespace

// Surrounding spaces and tabs are trimmed and only plain digits are accepted. For example, "
// 250\t" gives 250, while "", "0", "-5" and "1e3" give nullopt.
std::optional<std::int32_t> ParseTextOutputMaxLines(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t");
  const std::string digits = text.substr(first, last - first + 1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  // More than 12 digits is rejected before conversion. Values from 1 to INT32_MAX pass the next
  // check.
  if (digits.size() > 12) return std::nullopt;
  const long long v = WholeNumberOf(digits);
  if (v < 1 || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

LyrRawDlgTextOutput::LyrRawDlgTextOutput(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), m_pDoc(doc) {
  MapCommand(kPath, [this] { OnPath(); });
  // The delimiter buttons write the global at once, not on OK.
  MapCommand(kComma, [] { OutputDelimiterIsTab = 0; });
  MapCommand(kTab, [] { OutputDelimiterIsTab = 1; });
  MapCommand(kMaxLineCheck, [this] { OnMaxLine(); });
  MapCommand(kSelectChannels, [this] { OnSelectChannels(); });
}

LyrRawDlgTextOutput::~LyrRawDlgTextOutput() {
  // The start and end panels are created in OnInitDialog by CreateEpochRangePanels and released
  // here as a pair.
  DestroyEpochRangePanels(start_.get(), end_.get());
}

bool LyrRawDlgTextOutput::OnInitDialog() {
  m_Path.clear();
  ShowPath();
  m_Flags.fill(0);
  const int count = ChannelCount(m_pDoc);
  // Channels start as selected when their sampling rate matches channel 0's. For example, rates
  // 200, 200, 100 select channels 1 and 2.
  for (int i = 0; i < count; ++i)
    m_Flags[static_cast<std::size_t>(i)] = m_pDoc->ChInfo[static_cast<std::size_t>(i)].rate == m_pDoc->ChInfo[0].rate ? 1 : 0;

  ui::Control list = Item(kChannelList);
  list.SetFullRowSelect(true);
  list.InsertColumn(0, res::LoadString(IDS_SD_COL_NO), 40);
  list.InsertColumn(1, res::LoadString(IDS_SD_COL_CH), 100);
  list.InsertColumn(2, res::LoadString(IDS_SD_COL_SAMPLING), 100);
  FillList();

  // The range starts at epoch 0 and ends at the last epoch that CreateEpochRangePanels returns.
  const std::int32_t last = CreateEpochRangePanels(*this, m_pDoc, kStartFrame, kEndFrame, &start_, &end_);
  start_->SetEpoch(0);
  end_->SetEpoch(last);

  CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);
  const std::int32_t limit = OutputMaxLines;
  SetDlgItemText(kMaxLineEdit, std::to_string(Magnitude(limit)));
  // A positive limit means the limit is on. The edit always shows the size, so switching the limit
  // back on restores the previous number.
  CheckDlgButton(kMaxLineCheck, limit > 0 ? 1 : 0);
  EnableItem(kMaxLineEdit, limit > 0);
  return true;
}

void LyrRawDlgTextOutput::ShowPath() { SetDlgItemText(kPathText, m_Path); }

void LyrRawDlgTextOutput::FillList() {
  ui::Control list = Item(kChannelList);
  list.DeleteAllItems();
  const int count = ChannelCount(m_pDoc);
  for (int i = 0; i < count; ++i) {
    if (m_Flags[static_cast<std::size_t>(i)] == 0) continue;
    const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(i)];
    char no[16];
    std::snprintf(no, sizeof no, "%3d", i + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, ch.name);
    list.SetItemText(row, 2, std::to_string(static_cast<unsigned long>(ch.rate)));
  }
}

void LyrRawDlgTextOutput::OnPath() {
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), this);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  if (!LastFolderPath.empty()) dlg.SetInitialFolder(LastFolderPath);
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return;
  m_Path = dlg.GetPathName();
  ShowPath();
}

void LyrRawDlgTextOutput::OnMaxLine() {
  const std::int32_t size = Magnitude(OutputMaxLines);
  const bool on = IsDlgButtonChecked(kMaxLineCheck) != 0;
  // Only the sign changes here. For example, -500 becomes 500 when the box is checked, and it
  // becomes -500 again when the box is cleared.
  OutputMaxLines = on ? size : -size;
  EnableItem(kMaxLineEdit, on);
}

void LyrRawDlgTextOutput::OnSelectChannels() {
  LyrDlgSelectChannels dlg(m_pDoc, this);
  // The sub-dialog works on a copy, and the selection is taken back only on OK.
  dlg.m_Flags = m_Flags;
  if (dlg.DoModal() != ui::IDOK) return;
  m_Flags = dlg.m_Flags;
  FillList();
}

void LyrRawDlgTextOutput::OnOK() {
  if (m_Path.empty()) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrFileNotSelected, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    // The file chooser opens straight away so the user can supply the missing path, but OK has to
    // be pressed again.
    OnPath();
    return;
  }
  if (std::none_of(m_Flags.begin(), m_Flags.end(), [](std::uint16_t f) { return f != 0; })) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrChannelNotSelected, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    OnSelectChannels();
    return;
  }
  if (IsDlgButtonChecked(kMaxLineCheck) != 0) {
    const std::optional<std::int32_t> typed = ParseTextOutputMaxLines(GetDlgItemText(kMaxLineEdit));
    if (!typed) {
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBoxId(kStrBadMaxLines, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      Item(kMaxLineEdit).SetFocus();
      return;
    }
    // The parsed limit is positive, so storing it also records that the limit is on. With the box
    // cleared, the negative value set by OnMaxLine stays.
    OutputMaxLines = *typed;
  }
  // Without panels both epochs are 0.
  m_StartEpoch = start_ ? start_->GetEpoch() : 0;
  m_EndEpoch = end_ ? end_->GetEpoch() : 0;
  EndDialog(ui::IDOK);
}

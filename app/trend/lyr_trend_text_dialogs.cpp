/*
 * Dialogs that set up a text export: the epoch range, a file or the clipboard as destination,
 * comma or tab delimiter, and an optional line limit, for the trend values (dialog 209) and for
 * the ECG RR intervals (dialog 492). The shared base creates the two epoch range panels when the
 * dialog opens, fills the controls from the program-wide output settings, and gathers the range
 * and limit in TakeCommonValues. Each subclass OnOK must call TakeCommonValues first and stays
 * open when it fails. OutputMaxLines keeps the line count and whether the limit is on together: a
 * positive value means on, a zero or negative value means off with the magnitude kept.
 */
#include "app/trend/lyr_trend_text_dialogs.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/document/trend_item_names.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_settings.h"
#include "app/trend/trend_text_output.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

// Gives the count whether the limit is on or off, e.g. -500 and 500 both give 500; INT32_MIN maps
// to INT32_MAX because negating it would overflow.
std::int32_t TextOutputLimitMagnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }

// The destination and delimiter handlers write the program-wide settings the moment a button is
// clicked, not at OK, so a cancelled dialog keeps those choices.
LyrDlgTextOutputRange::LyrDlgTextOutputRange(int templateId, ui::Window* parent) : ui::Dialog(templateId, parent) {
  MapCommand(kFile, [this] { OnDestination(false); });
  MapCommand(kClipboard, [this] { OnDestination(true); });
  MapCommand(kComma, [] { OutputDelimiterIsTab = 0; });
  MapCommand(kTab, [] { OutputDelimiterIsTab = 1; });
}

LyrDlgTextOutputRange::~LyrDlgTextOutputRange() {
  DestroyEpochRangePanels(start_.get(), end_.get());
}

bool LyrDlgTextOutputRange::OnInitDialog() {
  // The returned value is the last epoch index, and the stored range is clamped into it, e.g. a
  // kept end of 900 becomes 719 when the recording's last epoch is 719.
  const std::int32_t last = CreateEpochRangePanels(*this, m_pDoc, kStartFrame, kEndFrame, &start_, &end_);
  start_->SetEpoch(std::clamp(m_StartEpoch, 0, last));
  end_->SetEpoch(std::clamp(m_EndEpoch, 0, last));
  // The path is cleared on every opening, so a file destination always needs a new choice through
  // OnPath before OK succeeds.
  m_Path.clear();
  SetDlgItemText(kPathText, m_Path);

  // Only the value 1 selects the clipboard; any other stored value is shown as the file
  // destination.
  CheckRadioButton(kFile, kClipboard, OutputToClipboard == 1 ? kClipboard : kFile);
  EnableItem(kPath, OutputToClipboard != 1);
  CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);
  const std::int32_t limit = OutputMaxLines;
  // The edit shows the magnitude even when the limit is off, e.g. a stored -200 shows 200 with the
  // box unchecked, so turning the limit back on brings back the earlier count.
  SetDlgItemText(kMaxLineEdit, std::to_string(TextOutputLimitMagnitude(limit)));
  CheckDlgButton(kMaxLineCheck, limit >= 1 ? 1 : 0);
  EnableItem(kMaxLineEdit, limit >= 1);
  LimitField(*this, kMaxLineEdit, limits::kOutputLines);
  return true;
}

void LyrDlgTextOutputRange::OnDestination(bool clipboard) {
  OutputToClipboard = clipboard ? 1 : 0;
  EnableItem(kPath, !clipboard);
}

// Cancelling, or getting an empty path, leaves m_Path and the shown text as they were.
void LyrDlgTextOutputRange::OnPath(const std::string& initialFolder) {
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), this);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  if (!initialFolder.empty()) dlg.SetInitialFolder(initialFolder);
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return;
  m_Path = dlg.GetPathName();
  SetDlgItemText(kPathText, m_Path);
}

// With a file destination and no path it beeps, warns and opens the file dialog at LastFolderPath,
// then returns false so OnOK stays in the dialog; the user must press OK again after choosing.
bool LyrDlgTextOutputRange::TakeCommonValues() {
  if (m_Path.empty() && OutputToClipboard != 1) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrFileNotSelected, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    OnPath(LastFolderPath);
    return false;
  }
  // The count is checked while the limit is on; while off, the count kept is the one stored.
  const std::int32_t size = IsDlgButtonChecked(kMaxLineCheck) != 0
                                ? static_cast<std::int32_t>(LimitedFieldValue(*this, kMaxLineEdit))
                                : TextOutputLimitMagnitude(OutputMaxLines);
  // The sign stores the check state, e.g. a checked box with 300 stores 300 and an unchecked box
  // over a stored 300 stores -300.
  OutputMaxLines = IsDlgButtonChecked(kMaxLineCheck) != 0 ? size : -size;
  // A missing panel reads as epoch 0.
  m_StartEpoch = start_ ? start_->GetEpoch() : 0;
  m_EndEpoch = end_ ? end_->GetEpoch() : 0;
  // The range is ordered here, so the writers always get start no greater than end even if the
  // panels were set the other way round.
  if (m_StartEpoch > m_EndEpoch) std::swap(m_StartEpoch, m_EndEpoch);
  return true;
}

// ---- Dialog 209 --------------------------------------------------------------------------

LyrDlgTrendTextOutput::LyrDlgTrendTextOutput(ui::Window* parent) : LyrDlgTextOutputRange(kTemplateId, parent) {
  MapCommand(kPath, [this] { OnPath(LastFolderPath); });
  // For this dialog the check box only enables the edit; OutputMaxLines changes at OK through
  // TakeCommonValues.
  MapCommand(kMaxLineCheck, [this] { EnableItem(kMaxLineEdit, IsDlgButtonChecked(kMaxLineCheck) != 0); });
}

bool LyrDlgTrendTextOutput::OnInitDialog() {
  LyrDlgTextOutputRange::OnInitDialog();
  // The list gets one row per held graph, numbered from 1, with the item's category, sub-item and
  // third names joined by two spaces; empty names are left out.
  ui::Control list = Item(kList);
  list.SetFullRowSelect(true);
  list.InsertColumn(0, res::LoadString(kStrNo), 30);
  list.InsertColumn(1, res::LoadString(kStrType), 200);
  // Without a loaded document the list keeps its columns and no rows.
  if (m_pDoc != nullptr && DocumentLoaded != 0) {
    const TrendItemSource src = TrendItemSourceOf(*m_pDoc);
    for (int g = 0; g < TrendGraphCountHeld(); ++g) {
      const TrendItemKey item = TrendItemOfGraph(g);
      char no[16];
      std::snprintf(no, sizeof no, "%2d", g + 1);
      std::string text = GetTrendItemName(src, item.category);
      const std::string sub = GetTrendItemFullName(src, item.category, item.sub);
      if (!sub.empty()) text += "  " + sub;
      const std::string third = GetTrendSubItemName(src, item.category, item.sub, item.third);
      if (!third.empty()) text += "  " + third;
      const int row = list.InsertItem(-1, no);
      list.SetItemText(row, 1, text);
    }
    list.AutoSizeColumns();
  }
  CheckDlgButton(kArtifactExcludes, WorkspaceOutputSetting != 0 ? 1 : 0);
  return true;
}

void LyrDlgTrendTextOutput::OnOK() {
  if (!TakeCommonValues()) return;
  WorkspaceOutputSetting = IsDlgButtonChecked(kArtifactExcludes) != 0 ? 1 : 0;
  // The delimiter is read again from the tab button so the stored setting matches the shown radio
  // state.
  OutputDelimiterIsTab = IsDlgButtonChecked(kTab) != 0 ? 1 : 0;
  EndDialog(ui::IDOK);
}

// ---- Dialog 492 --------------------------------------------------------------------------

LyrDlgEcgRrTextOutput::LyrDlgEcgRrTextOutput(ui::Window* parent) : LyrDlgTextOutputRange(kTemplateId, parent) {
  MapCommand(kPath, [this] { OnPath(LastFolderPath); });
  // In this dialog the check box flips the sign of the stored OutputMaxLines right away, and the
  // edit is enabled from that new sign.
  MapCommand(kMaxLineCheck, [this] {
    const std::int32_t size = TextOutputLimitMagnitude(OutputMaxLines);
    OutputMaxLines = IsDlgButtonChecked(kMaxLineCheck) != 0 ? size : -size;
    EnableItem(kMaxLineEdit, OutputMaxLines >= 1);
  });
}

void LyrDlgEcgRrTextOutput::OnOK() {
  if (!TakeCommonValues()) return;
  // The text is written before the dialog closes; the count WriteEcgRr returns does not change how
  // the dialog ends.
  WriteEcgRr(m_StartEpoch, m_EndEpoch);
  EndDialog(ui::IDOK);
}

// Returns 0 without a document, otherwise whatever WriteEcgRrText returns for the chosen path and
// epoch range.
int LyrDlgEcgRrTextOutput::WriteEcgRr(std::int32_t start, std::int32_t end) {
  if (m_pDoc == nullptr) return 0;
  return WriteEcgRrText(*m_pDoc, m_Path, start, end, this);
}

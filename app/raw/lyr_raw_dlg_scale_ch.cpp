/*
 * Edits each channel's scale flag and scale value from a list of channels. On open,
 * EvacuateDocument snapshots both fields for the channels in range, and evacuated_ records whether
 * that worked. Apply writes the checkbox and value to every selected row, rebuilds the list and
 * redraws through the first main frame found above the parent. Cancel writes the snapshot back
 * only when it was taken.
 */
#include "app/raw/lyr_raw_dlg_scale_ch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/raw/raw_display_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

LyrRawDlgScaleCh::LyrRawDlgScaleCh(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : LyrRawChannelDialog(kTemplateId, doc, parent), parent_(parent) {
  // The handlers are mapped in the constructor, before OnInitDialog runs.
  MapNotify(kList, ui::NM_CLICK, [this] { ShowFirstSelected(); });
  MapCommand(kApply, [this] { Apply(); });
}

int LyrRawDlgScaleCh::ChannelCount() const {
  // The record's channel count clamped to 0..32; no document gives 0.
  return doc_ != nullptr ? std::clamp<int>(doc_->RecordInfo.channelCount, 0, 32) : 0;
}

std::string LyrRawDlgScaleCh::ScaleText(std::uint16_t on, double value, const std::string& unit) {
  // A channel that is off shows only the off text. Otherwise the resource format gets the value as
  // a double and then the unit.
  if (on == 0) return res::LoadString(IDS_RDD_OFF);
  char text[96];
  std::snprintf(text, sizeof text, res::LoadString(IDS_RDD_SCALE_ON).c_str(), value, unit.c_str());
  return text;
}

bool LyrRawDlgScaleCh::EvacuateDocument() {
  saved_.clear();
  // Reset before copying, so a failed copy leaves Cancel restoring nothing.
  evacuated_ = false;
  try {
    for (int c = 0; c < ChannelCount(); ++c) {
      const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(c)];
      saved_.push_back({ch.scaleMode, ch.scaleValue});
    }
  } catch (const std::bad_alloc&) {
    saved_.clear();
    ui::MessageBox("LyrRawDlgScaleCh::EvacuateDocument");
    return false;
  }
  evacuated_ = true;
  return true;
}

bool LyrRawDlgScaleCh::OnInitDialog() {
  EvacuateDocument();
  SetUpChannelList(Item(kList), 20, 35, IDS_RDD_COL_SCALE, 45);
  // The marked channels start selected, and the controls show the first of them.
  FillList(MarkedChannels(ChannelCount()));
  ShowFirstSelected();
  return true;
}

void LyrRawDlgScaleCh::FillList(const std::vector<int>& selected) {
  ui::Control list = Item(kList);
  list.DeleteAllItems();
  for (int c = 0; c < ChannelCount(); ++c) {
    const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(c)];
    char no[16];
    std::snprintf(no, sizeof no, "%3d", c + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, ch.name);
    list.SetItemText(row, 2, ScaleText(ch.scaleMode, ch.scaleValue, ch.unit));
  }
  // The selection is set again after the rebuild, which clears it.
  for (const int row : selected) list.SetSelected(row, true);
}

void LyrRawDlgScaleCh::ShowFirstSelected() {
  const std::vector<int> rows = Item(kList).GetSelectedIndexes();
  // With nothing selected, the checkbox and edit keep what they show.
  if (rows.empty() || rows.front() >= ChannelCount()) return;
  const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(rows.front())];
  CheckDlgButton(kShowScale, ch.scaleMode != 0 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", ch.scaleValue);
  SetDlgItemText(kValue, text);
}

bool LyrRawDlgScaleCh::Apply() {
  // Without a row chosen there is nothing to take (the field stays empty until a row is chosen).
  if (Item(kList).GetSelectedIndexes().empty()) return true;
  double value = 0.0;
  // The negated range test also refuses NaN.
  if (!ui::ParseNumber(GetDlgItemText(kValue), &value) || !(value >= kMinValue && value <= kMaxValue)) {
    std::string refusal = RefuseTypedNumber(GetDlgItemText(kValue), limits::kScaleTyped,
                                            DeclaredFieldLabel(*this, kValue), false);
    // The general range text is used when RefuseTypedNumber has no specific message.
    if (refusal.empty()) refusal = res::LoadString(IDS_RDD_SCALE_RANGE);
    ui::MessageBox(refusal, ui::MB_ICONEXCLAMATION);
    Item(kValue).SetFocus();
    return false;
  }
  // One checkbox state and one value go to every selected row.
  const std::uint16_t on = IsDlgButtonChecked(kShowScale) != 0 ? 1 : 0;
  const std::vector<int> rows = Item(kList).GetSelectedIndexes();
  for (const int row : rows) {
    if (row < 0 || row >= ChannelCount()) continue;
    LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(row)];
    ch.scaleMode = on;
    ch.scaleValue = value;
  }
  FillList(rows);
  // Opened from the frame or from a dialog of the frame: the frame redraws the rows.
  for (ui::Window* w = parent_; w != nullptr; w = w->GetParent()) {
    if (auto* frame = dynamic_cast<CMainFrame*>(w)) {
      frame->RefreshAllViews(-1);
      break;
    }
  }
  return true;
}

void LyrRawDlgScaleCh::OnOK() {
  // A refused value keeps the dialog open with what was typed; without a row there is nothing to take.
  if (!Item(kList).GetSelectedIndexes().empty() && !Apply()) return;
  EndDialog(ui::IDOK);
}

void LyrRawDlgScaleCh::OnCancel() {
  if (evacuated_) {
    // Restores at most as many channels as were saved and as are now in range.
    for (std::size_t c = 0; c < saved_.size() && static_cast<int>(c) < ChannelCount(); ++c) {
      doc_->ChInfo[c].scaleMode = saved_[c].on;
      doc_->ChInfo[c].scaleValue = saved_[c].value;
    }
  }
  EndDialog(ui::IDCANCEL);
}

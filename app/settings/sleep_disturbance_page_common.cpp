/*
 * Helpers that both sleep-disturbance pages use: channel combos whose first entry is "None", so a
 * combo index is always the channel plus one; number edits written and read through a printf
 * format; checks that beep, show a message and focus the offending edit; and colour swatches.
 */
#include "app/settings/sleep_disturbance_page_common.h"
#include "app/document/typed_numbers.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/document/qlm2_analyzer_doc.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace sdpage {

int ChannelCount(const CQLM2_AnalyzerDoc* doc) {
  if (doc == nullptr) return 0;
  // Clamping to the names vector keeps every channel index used by LoadChannelCombo inside ChInfo.
  return std::clamp(doc->RecordInfo.channelCount, 0, static_cast<int>(doc->ChInfo.size()));
}

void LoadChannelCombo(const ui::Dialog& page, int comboId, const CQLM2_AnalyzerDoc* doc, std::int32_t* channel) {
  const int count = ChannelCount(doc);
  // Channels -1 .. count-1 are kept; with four channels a stored 7 becomes -1 and the combo shows
  // "None".
  if (*channel >= count || *channel < -1) *channel = -1;
  ui::Control combo = page.Item(comboId);
  combo.ResetContent();
  combo.AddString(res::LoadString(IDS_SD_NONE));
  for (int c = 0; c < count; ++c) combo.AddString(doc->ChInfo[static_cast<std::size_t>(c)].name);
  combo.SetCurSel(*channel + 1);
}

bool SelectChannel(const ui::Dialog& page, int comboId, std::int32_t* field) {
  const int selection = page.Item(comboId).GetCurSel();
  if (selection < 0) return false;
  *field = selection - 1;
  return *field >= 0;
}

std::string Format(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

void SetNumber(const ui::Dialog& page, int id, double value, const char* format) {
  page.Item(id).SetText(Format(format, value));
}

// An empty edit reads as 0; text that is no number as NaN, which every check refuses.
double ReadNumber(const ui::Dialog& page, int id) {
  const std::string text = page.Item(id).GetText();
  // Blank or whitespace-only text reads as 0; anything else goes through NumberOf with NaN as the
  // fallback.
  return text.find_first_not_of(" \t") == std::string::npos ? 0.0 : NumberOf(text, std::nan(""));
}

void StoreNumber(const ui::Dialog& page, int id, double* field, const char* format) {
  const std::string text = page.Item(id).GetText();
  // A stored 1.23456 shows as "1.235"; while the edit still reads "1.235", the field keeps
  // 1.23456.
  if (text == Format(format, *field)) return;
  *field = NumberOf(text);
}

void ReportError(ui::Dialog& page, int focusId) {
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(&page, res::LoadString(IDS_SD_ERROR), ui::MessageBoxCaption(),
                 ui::MB_OK | ui::MB_ICONEXCLAMATION);
  page.Item(focusId).SetFocus();
}

bool CheckNotNegative(ui::Dialog& page, std::initializer_list<int> ids) {
  for (int id : ids) {
    // Neither below 0 nor beyond what the stored double can hold ("1e999").
    if (!(ReadNumber(page, id) >= 0.0) || !limits::kFiniteDouble.Holds(ReadNumber(page, id))) {
      ReportError(page, id);
      return false;
    }
  }
  return true;
}

bool CheckWord(ui::Dialog& page, int id, double highest) {
  const double v = ReadNumber(page, id);
  // Both bounds are inclusive: 0 and highest are accepted.
  if (v < 0.0 || v > highest) {
    ReportError(page, id);
    return false;
  }
  return true;
}

bool CheckLimit(ui::Dialog& page, int id, std::uint32_t nameId, const StoredLimit& limit) {
  // The limit judges the raw text, not the number ReadNumber would give.
  if (limit.HoldsText(page.Item(id).GetText(), nullptr)) return true;
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(&page, OutOfRangeMessage(res::LoadString(nameId), limit), ui::MessageBoxCaption(),
                 ui::MB_OK | ui::MB_ICONEXCLAMATION);
  page.Item(id).SetFocus();
  return false;
}

void AttachSwatch(const ui::Dialog& page, int staticId, std::function<std::uint32_t()> colour) {
  // The getter is called at every paint, so the swatch follows later changes of the field without
  // being attached again.
  page.Item(staticId).SetOverlayPainter(
      [colour = std::move(colour)](draw::Dc& dc, const ui::Rect& client) { dc.FillSolidRect(client, colour()); });
}

bool ChooseColour(ui::Dialog& page, std::uint32_t* field) {
  std::uint32_t chosen = 0;
  // A cancelled colour choice leaves the field as it was.
  if (ui::ChooseColor(&page, chosen) != ui::IDOK) return false;
  *field = chosen;
  return true;
}

}  // namespace sdpage

// The frame's three bars along its top edge and the parameter bar's values.
#include <cstdio>
#include <memory>
#include <string>

#include "app/document/epoch_table_bindings.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/widgets/oo_toolbar.h"
#include "app/frame/parameter_bar.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_dlg_channel_selection.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/ui/messages.h"

namespace {
// Resource id of the standard tool bar's layout.
constexpr std::uint32_t kStandardToolBar = 325;
// Icons of the two standard buttons: normal, disabled, hot.
constexpr std::uint32_t kOpenIcons[3] = {330, 329, 331};
constexpr std::uint32_t kResultOpenIcons[3] = {333, 332, 328};

// Codes 14 through 32 are the per-channel values. Only these get a channel suffix, a rebuilt name,
// or a channel choice.
bool IsChannelCode(std::uint16_t code) { return code >= 14 && code <= 32; }

// A value of the parameter bar is repainted only when its text or underline changes: the wave
// page sets every value each time it is drawn.
void ShowParameterValue(ui::DialogBar& bar, int id, const std::string& text, std::int64_t colour,
                        std::int64_t& underline) {
  if (bar.GetDlgItemText(id) == text && underline == colour) return;
  bar.SetDlgItemText(id, text);
  // The colour is stored before the invalidate, so the overlay painter reads the new underline
  // when the item repaints.
  underline = colour;
  bar.Item(id).Invalidate();
}
}  // namespace

int CMainFrame::CreateBars() {
  auto standard = std::make_unique<COOIconToolBar>();
  // A failed standard bar gives 0, a failed epoch or parameter bar gives -1, and success gives 1.
  if (!standard->CreateBar(this, ui::AFX_IDW_TOOLBAR) || !standard->LoadToolBar(kStandardToolBar)) return 0;
  standard->AddIcon(kOpenIcons[0], kOpenIcons[1], kOpenIcons[2]);
  standard->AddIcon(kResultOpenIcons[0], kResultOpenIcons[1], kResultOpenIcons[2]);
  standard->SetTitle("Standard tool bar");
  standard->SetDisplayMode(1);
  StandardBar = Adopt(std::move(standard));

  auto epoch = std::make_unique<LyrFrameBar>(this);
  if (!epoch->Create(this, LyrFrameBar::kTemplateId, LyrFrameBar::kBarId)) return -1;
  epoch->SetTitle("Epoch tool Bar");
  EpochBar = Adopt(std::move(epoch));

  auto parameter = std::make_unique<ui::DialogBar>();
  if (!parameter->CreateBar(this, kParameterBarTemplate, kParameterBarId)) return -1;
  parameter->SetTitle("Parameter tool bar");
  ParameterBar = Adopt(std::move(parameter));
  auto* bar = static_cast<ui::DialogBar*>(ParameterBar);
  for (int slot = 0; slot < kParameterBarSlots; ++slot) {
    const auto combo = static_cast<std::uint32_t>(kParameterBarCombo[slot]);
    bar->MapNotify(combo, ui::CBN_SELCHANGE, [this, slot] { OnParameterSelected(slot); });
    // Closing a list gives focus back to the frame; opening it first rebuilds the channel names.
    bar->MapNotify(combo, ui::CBN_CLOSEUP, [this] { SetFocus(); });
    bar->MapNotify(combo, ui::CBN_DROPDOWN, [this, slot, bar] {
      RefreshParameterComboNames(slot, bar->Item(kParameterBarCombo[slot]));
    });
    // A choice is offered whenever no screening runs, as at a fresh start; a work that holds
    // the frame's commands greys it while it runs, and this gives it back after.
    MapUpdate(combo, [](ui::CmdUI& cmd) { cmd.Enable(ScreeningRunning != 1); });
    // Wave values are underlined in their wave's colour.
    bar->Item(kParameterBarValue[slot]).SetOverlayPainter([this, slot](draw::Dc& dc, const ui::Rect& client) {
      const std::int64_t colour = ParameterUnderline[static_cast<std::size_t>(slot)];
      // A negative colour means no underline; ClearParameterBar sets -1.
      if (colour < 0) return;
      const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 2, static_cast<draw::ColorRef>(colour)});
      // A 2-pixel line runs 2 pixels above the bottom edge, inset by 1 pixel at each side.
      dc.MoveTo(client.left + 1, client.bottom - 2);
      dc.LineTo(client.right - 1, client.bottom - 2);
      // The previous pen is selected back so the control's DC is left as found.
      dc.SelectPen(old);
    });
  }

  DockControlBar(StandardBar, true);
  DockControlBar(EpochBar, false);
  DockControlBar(ParameterBar, true);
  // Each bar is shown or hidden from its stored setting after docking.
  ShowControlBar(StandardBar, ShowStandardBar != 0, false);
  ShowControlBar(EpochBar, ShowEpochBar != 0, false);
  ShowControlBar(ParameterBar, ShowParameterBar != 0, false);
  AutoScrollText = ">>";
  return 1;
}

std::string CMainFrame::BuildParameterNames(std::uint16_t code) {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  // Without a document the name is empty.
  if (doc == nullptr) return {};
  return BuildParameterName(code, doc->Params);
}

std::int64_t CMainFrame::CurrentPageValuesKey() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (doc == nullptr || DocumentLoaded == 0) return -1;
  // The key packs page, page length and epoch length, and -1 means nothing is loaded. Page 3, 30 s
  // pages, 30 s epochs: (3*100000+30)*64+30 = 19201950. Keys stay distinct while PageSeconds is
  // below 100000 and EpochSeconds below 64.
  return (static_cast<std::int64_t>(doc->CurrentPage) * 100000 + PageSeconds) * 64 + EpochSeconds;
}

void CMainFrame::PageValuesComputed() {
  // The page whose values were just computed is stamped here, which lets UpdateParameterBar show
  // them.
  pageValuesKey_ = CurrentPageValuesKey();
  UpdateParameterBar();
}

void CMainFrame::ClearParameterBar() {
  // Resetting the key means no value is shown again until the next PageValuesComputed.
  pageValuesKey_ = -1;
  auto* bar = dynamic_cast<ui::DialogBar*>(ParameterBar);
  if (bar == nullptr) return;
  for (int slot = 0; slot < kParameterBarSlots; ++slot)
    ShowParameterValue(*bar, kParameterBarValue[slot], "", -1, ParameterUnderline[static_cast<std::size_t>(slot)]);
}

void CMainFrame::UpdateParameterBar() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  auto* bar = dynamic_cast<ui::DialogBar*>(ParameterBar);
  if (doc == nullptr || bar == nullptr || doc->EpochTables.EpochCount() == 0) return;
  // Index of the current epoch inside its page. With 10 epochs per page, page 2 and epoch 23, i is
  // 3.
  const int i = doc->CurrentEpoch - NavEpochsPerPage() * doc->CurrentPage;
  // Epochs outside the page or past the per-epoch arrays show nothing.
  if (i < 0 || i >= kMaxEpochs) return;
  // The arrays still hold another page: nothing is shown until this page's values are in.
  if (pageValuesKey_ < 0 || pageValuesKey_ != CurrentPageValuesKey()) {
    // ClearParameterBar sets the key to -1, so it is saved and restored and the stamp survives the
    // clearing.
    const std::int64_t key = pageValuesKey_;
    ClearParameterBar();
    pageValuesKey_ = key;
    return;
  }
  for (int slot = 0; slot < kParameterBarSlots; ++slot) {
    // Each slot's text and underline come from this epoch's wave records, band values and channel
    // statistics for the slot's code and channel.
    const ParameterValueText v = FormatParameterValue(
        ParameterBarCodes[static_cast<std::size_t>(slot)], ParameterBarChannels[static_cast<std::size_t>(slot)],
        EpochWaveRecords[static_cast<std::size_t>(i)], EpochBandValues[static_cast<std::size_t>(i)],
        EpochChannelStats[static_cast<std::size_t>(i)], doc->Params, doc->RecordInfo.channelCount, EpochSeconds);
    ShowParameterValue(*bar, kParameterBarValue[slot], v.text, v.colour,
                       ParameterUnderline[static_cast<std::size_t>(slot)]);
  }
}

const std::vector<std::int32_t>& CMainFrame::ParameterCodeList() {
  availableCodes_.clear();
  if (CQLM2_AnalyzerDoc* doc = GetDocument())
    GetAvailableValueCodes(doc->Params, doc->RecordInfo.channelCount, 1, availableCodes_);
  return availableCodes_;
}

int CMainFrame::FindParameterListIndex(std::uint16_t code) {
  const std::vector<std::int32_t>& codes = ParameterCodeList();
  // Linear search; the first match gives the list position, which is also the combo position.
  for (std::size_t k = 0; k < codes.size(); ++k)
    if (codes[k] == code) return static_cast<int>(k);
  return -1;
}

std::uint16_t CMainFrame::GetParameterAt(int position) {
  const std::vector<std::int32_t>& codes = ParameterCodeList();
  // An out-of-range position gives code 0.
  if (position < 0 || position >= static_cast<int>(codes.size())) return 0;
  return static_cast<std::uint16_t>(codes[static_cast<std::size_t>(position)]);
}

void CMainFrame::RefreshParameterComboItem(int slot, bool withChannel) {
  auto* bar = dynamic_cast<ui::DialogBar*>(ParameterBar);
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (bar == nullptr || doc == nullptr || slot < 0 || slot >= kParameterBarSlots) return;
  const std::uint16_t code = ParameterBarCodes[static_cast<std::size_t>(slot)];
  if (!IsChannelCode(code)) return;
  std::string text = BuildParameterNames(code);
  if (withChannel) {
    const std::uint16_t ch = ParameterBarChannels[static_cast<std::size_t>(slot)];
    const std::string name = ch < doc->ChInfo.size() ? doc->ChInfo[ch].name : std::string();
    char suffix[64];
    // The channel is shown 1-based and padded to two places: channel index 2 named C3 gives "_
    // 3:C3". An unknown channel leaves the name empty.
    std::snprintf(suffix, sizeof suffix, "_%2d:%s", ch + 1, name.c_str());
    text += suffix;
  }
  const int index = FindParameterListIndex(code);
  if (index < 0) return;
  ui::Control combo = bar->Item(kParameterBarCombo[slot]);
  // The entry is replaced in place at the code's list position and selected, so the other
  // positions do not move.
  combo.DeleteString(index);
  combo.InsertString(index, text);
  combo.SetCurSel(index);
}

void CMainFrame::RefreshParameterComboNames(int slot, ui::Control combo) {
  if (slot < 0 || slot >= kParameterBarSlots) return;
  const std::uint16_t current = ParameterBarCodes[static_cast<std::size_t>(slot)];
  // A current code from 15 to 31 leaves the list untouched. Otherwise each entry for codes 14 to
  // 32 is rebuilt from its plain name.
  if (current >= 15 && current <= 31) return;
  const int selected = combo.GetCurSel();
  const std::vector<std::int32_t> codes = ParameterCodeList();
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const auto code = static_cast<std::uint16_t>(codes[k]);
    if (!IsChannelCode(code)) continue;
    combo.DeleteString(static_cast<int>(k));
    combo.InsertString(static_cast<int>(k), BuildParameterNames(code));
  }
  // The selection is set back because deleting and reinserting entries can lose it.
  combo.SetCurSel(selected);
}

void CMainFrame::ReloadParameterCombos() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  auto* bar = dynamic_cast<ui::DialogBar*>(ParameterBar);
  if (doc == nullptr || bar == nullptr) return;
  // A recording was opened (or its analysis changed): the arrays are computed anew.
  ClearParameterBar();
  const std::vector<std::int32_t> codes = ParameterCodeList();
  std::vector<std::string> names;
  names.reserve(codes.size());
  // Names are built once and loaded into every slot's combo.
  for (const std::int32_t code : codes) names.push_back(BuildParameterNames(static_cast<std::uint16_t>(code)));
  for (int slot = 0; slot < kParameterBarSlots; ++slot) {
    ui::Control combo = bar->Item(kParameterBarCombo[slot]);
    combo.ResetContent();
    for (const std::string& name : names) combo.AddString(name);
    // The slot's own entry then gets its channel suffix.
    RefreshParameterComboItem(slot, true);
    // A code missing from the list gives -1, which leaves the combo with no selection.
    combo.SetCurSel(FindParameterListIndex(ParameterBarCodes[static_cast<std::size_t>(slot)]));
  }
}

// Returns 1 when the choice stands and 0 when the channel dialog is cancelled.
int CMainFrame::SelectParameter(int slot, int position) {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  if (slot < 0 || slot >= kParameterBarSlots) return 0;
  const std::uint16_t code = GetParameterAt(position);
  ParameterBarCodes[static_cast<std::size_t>(slot)] = code;
  if (!IsChannelCode(code) || doc == nullptr) return 1;
  // Only channels present in both the record info and the channel table are counted.
  const int count = std::min<int>(doc->RecordInfo.channelCount, static_cast<int>(doc->ChInfo.size()));
  int fftChannels = 0;
  int onlyChannel = -1;
  for (int c = 0; c < count; ++c) {
    if (doc->Params.fftBand.channelSwitch[static_cast<std::size_t>(c)] == 1) {
      ++fftChannels;
      if (onlyChannel < 0) onlyChannel = c;
    }
  }
  // A band code (25 or below) with exactly one FFT channel takes that channel without asking.
  // Switches {0,1,0,0} give channel 1.
  if (code <= 25 && fftChannels == 1) {
    ParameterBarChannels[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(onlyChannel);
    return 1;
  }
  // Band values exist on the FFT channels only; the statistics on every channel.
  LyrDlgChannelSelection dlg(code <= 25 ? 1 : 0, this);
  dlg.Document = doc;
  dlg.InitialChannel = static_cast<std::int16_t>(ParameterBarChannels[static_cast<std::size_t>(slot)]);
  if (dlg.DoModal() != ui::IDOK) return 0;
  ParameterBarChannels[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(dlg.Result);
  return 1;
}

void CMainFrame::OnParameterSelected(int slot) {
  auto* bar = dynamic_cast<ui::DialogBar*>(ParameterBar);
  if (bar == nullptr) return;
  ui::Control combo = bar->Item(kParameterBarCombo[slot]);
  const int index = combo.GetCurSel();
  // A combo with no selection gives -1 and only returns focus.
  if (index >= 0) {
    if (SelectParameter(slot, index) != 0) {
      // The values are refreshed first, then the slot's entry gets its channel suffix.
      UpdateParameterBar();
      RefreshParameterComboItem(slot, true);
    } else {
      combo.SetCurSel(index);
    }
  }
  // Focus goes back to the frame, as after a list closes, so keys reach it rather than the combo.
  SetFocus();
}

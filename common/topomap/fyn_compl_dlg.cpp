/*
 * Three modal dialogs edit where each electrode of the topographic map takes its value from: a
 * channel, a formula or a fixed number. FynComplDlg shows one edit per electrode. Its electrode
 * buttons open FynCDataTypeDlg, which sets the electrode's source kind; choosing a channel also
 * opens FynCChDlg to pick the channel index. The sub-dialogs write through pointers to the
 * electrode's own entries, and Refresh then redraws that electrode's edit. OK checks every formula
 * or number edit in electrode order before closing, and the Read and Write buttons load or save
 * the settings through ReadSettings and WriteSettings.
 */
#include "common/topomap/fyn_compl_dlg.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "common/topomap/fyn_topomap.h"
#include "platform/ui/window_titles.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {
// Electrode index of the buttons 1000..1018, laid out as on the head.
constexpr std::array<int, fyn_topo::kElectrodes> kButtonElectrodes = {0,  1, 10, 2,  16, 3,  11, 12, 4, 17,
                                                                      5, 13, 14, 6, 18, 7, 15, 8,  9};
// Filter of the settings file dialogs, as description and pattern separated by bars and ended by a
// double bar.
constexpr const char* kSettingsFilter = "FYH(*.FYH)|*.FYH||";
}  // namespace

// ---------------------------------------------------------------- FynComplDlg

FynComplDlg::FynComplDlg(ui::Window* parent, std::vector<float>* constants, int* dataTypes, std::string* formulas,
                         int* channels, int channelCount, float* values, std::vector<std::uint8_t>* compiled)
    : ui::Dialog(Fyn_IDD_COMPL_001, parent),
      FynComplFormula(constants, dataTypes, formulas, channels, channelCount, values, compiled) {
  // One handler per electrode button, with the id captured by value so that each lambda knows
  // which button it serves.
  for (int id = kFirstElectrodeButton; id < kFirstElectrodeButton + fyn_topo::kElectrodes; ++id) {
    MapCommand(static_cast<std::uint32_t>(id), [this, id] { OnElectrodeButton(id); });
  }
  // The standard montages rewrite every electrode's settings, so all edits are refreshed, not just
  // one.
  MapCommand(kStandard12, [this] {
    SetStandard12Ch();
    RefreshAll();
  });
  MapCommand(kStandard16, [this] {
    SetStandard16Ch();
    RefreshAll();
  });
  MapCommand(kRead, [this] { OnRead(); });
  MapCommand(kWrite, [this] { OnWrite(); });
}

// Maps a button id to its electrode through kButtonElectrodes, and gives -1 for ids outside the
// button range. Example: kFirstElectrodeButton + 2 gives k = 2 and so electrode 10.
int FynComplDlg::ElectrodeOfButton(int buttonId) {
  const int k = buttonId - kFirstElectrodeButton;
  return k >= 0 && k < fyn_topo::kElectrodes ? kButtonElectrodes[k] : -1;
}

bool FynComplDlg::OnInitDialog() {
  // The library's dialogs are in Japanese only, whatever the program's language.
  ui::DeclareTitleInOneLanguage(*this);
  // Fills the edits from the current settings before the dialog shows.
  RefreshAll();
  return true;
}

// A channel source shows a read-only label with the one-based channel number, so index 0 shows as
// "Channel 1". A formula shows its text. Any other type counts as a number and is shown with %f,
// so 2.5 shows as 2.500000.
void FynComplDlg::Refresh(int e) {
  ui::Control edit = Item(kFirstEdit + e);
  char text[64];
  if (dataTypes_[e] == fyn_topo::kTypeChannel) {
    std::snprintf(text, sizeof text, "<Channel %d>", channels_[e] + 1);
    edit.SetText(text);
    edit.SetReadOnly(true);
  } else if (dataTypes_[e] == fyn_topo::kTypeFormula) {
    edit.SetText(formulas_[e]);
    edit.SetReadOnly(false);
  } else {
    std::snprintf(text, sizeof text, "%f", static_cast<double>(values_[e]));
    edit.SetText(text);
    edit.SetReadOnly(false);
  }
}

void FynComplDlg::RefreshAll() {
  for (int e = 0; e < fyn_topo::kElectrodes; ++e) Refresh(e);
}

void FynComplDlg::OnElectrodeButton(int buttonId) {
  const int e = ElectrodeOfButton(buttonId);
  if (e < 0) return;
  // The sub-dialog writes this electrode's type and channel in place through the pointers, so only
  // this electrode's edit needs redrawing afterwards.
  FynCDataTypeDlg dlg(this, &dataTypes_[e], &channels_[e], channelCount_);
  dlg.DoModal();
  Refresh(e);
}

// Stops at the first rejected electrode and leaves the dialog open, but electrodes before it are
// already stored. Channel entries are not read back, because their edit is read-only.
void FynComplDlg::OnOK() {
  for (int e = 0; e < fyn_topo::kElectrodes; ++e) {
    ui::Control edit = Item(kFirstEdit + e);
    const std::string text = edit.GetText();
    int position = 0;
    int code = fyn_compl::kAccepted;
    if (dataTypes_[e] == fyn_topo::kTypeFormula) {
      code = fyn_compl::CheckFormula_InvalidChar(text, e, channelCount_, &position);
      if (code == fyn_compl::kAccepted) {
        formulas_[e] = text;
        // A formula is compiled only once it has been accepted, and its constants and compiled
        // form go to this electrode's slots.
        fyn_compl::CreatePolish(formulas_[e], &constants_[e], &compiled_[e]);
      }
    } else if (dataTypes_[e] != fyn_topo::kTypeChannel) {
      code = fyn_compl::CheckValue(text, &position);
      // The text is parsed only after CheckValue has accepted it.
      if (code == fyn_compl::kAccepted) values_[e] = std::strtof(text.c_str(), nullptr);
    }
    if (code != fyn_compl::kAccepted) {
      edit.SetFocus();
      // Selects the single character at the reported position; for example, position 4 gives the
      // range 4 to 5.
      selStart_ = position;
      selEnd_ = position + 1;
      return;
    }
  }
  EndDialog(ui::IDOK);
}

void FynComplDlg::OnRead() {
  ui::FileDialog dlg(true, "FYH", {}, ui::OFN_HIDEREADONLY | ui::OFN_FILEMUSTEXIST, kSettingsFilter, this);
  if (dlg.DoModal() != ui::IDOK) return;
  // When the read fails, the edits are left as they were.
  if (ReadSettings(dlg.GetPathName())) RefreshAll();
}

void FynComplDlg::OnWrite() {
  ui::FileDialog dlg(false, "FYH", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, kSettingsFilter, this);
  if (dlg.DoModal() != ui::IDOK) return;
  // The result of WriteSettings is not checked.
  WriteSettings(dlg.GetPathName());
}

// ---------------------------------------------------------------- FynCDataTypeDlg

FynCDataTypeDlg::FynCDataTypeDlg(ui::Window* parent, int* dataType, int* channel, int channelCount)
    : ui::Dialog(Fyn_IDD_COMPL_DATATYPE_001, parent), dataType_(dataType), channel_(channel), channelCount_(channelCount) {}

bool FynCDataTypeDlg::OnInitDialog() {
  // The library's dialogs are in Japanese only, whatever the program's language.
  ui::DeclareTitleInOneLanguage(*this);
  // Any type that is neither a channel nor a formula is shown as a number, as Refresh also does.
  const int checked = *dataType_ == fyn_topo::kTypeChannel   ? kChannel
                      : *dataType_ == fyn_topo::kTypeFormula ? kFormula
                                                             : kNumber;
  CheckRadioButton(kChannel, kNumber, checked);
  return true;
}

void FynCDataTypeDlg::OnOK() {
  // When no radio button is checked, the type stays as it was.
  switch (GetCheckedRadioButton(kChannel, kNumber)) {
    case kChannel: {
      *dataType_ = fyn_topo::kTypeChannel;
      // Choosing a channel opens the channel list at once, and this dialog closes with OK whatever
      // that list returns.
      FynCChDlg channelDlg(this, channel_, channelCount_);
      channelDlg.DoModal();
      break;
    }
    case kFormula:
      *dataType_ = fyn_topo::kTypeFormula;
      break;
    case kNumber:
      *dataType_ = fyn_topo::kTypeNumber;
      break;
    default:
      break;
  }
  EndDialog(ui::IDOK);
}

// Returns the electrode's current type code as the dialog's result and leaves the type unchanged.
void FynCDataTypeDlg::OnCancel() { EndDialog(*dataType_); }

// ---------------------------------------------------------------- FynCChDlg

FynCChDlg::FynCChDlg(ui::Window* parent, int* channel, int channelCount)
    : ui::Dialog(Fyn_IDD_COMPL_CHSEL_001, parent), channel_(channel), channelCount_(channelCount) {}

bool FynCChDlg::OnInitDialog() {
  // The library's dialogs are in Japanese only, whatever the program's language.
  ui::DeclareTitleInOneLanguage(*this);
  ui::Control combo = Item(kCombo);
  char text[32];
  // Entries are listed from 1, so combo index i stands for channel index i.
  for (int c = 1; c <= channelCount_; ++c) {
    std::snprintf(text, sizeof text, "Channel %d", c);
    combo.AddString(text);
  }
  // A current channel outside the range leaves nothing selected.
  combo.SetCurSel(*channel_ >= 0 && *channel_ < channelCount_ ? *channel_ : -1);
  return true;
}

void FynCChDlg::OnOK() {
  const int selected = Item(kCombo).GetCurSel();
  // When nothing is selected, the channel keeps its old value.
  if (selected >= 0) *channel_ = selected;
  EndDialog(ui::IDOK);
}

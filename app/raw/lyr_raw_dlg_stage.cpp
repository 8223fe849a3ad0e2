/*
 * Edits the stage scheme and each stage's details. LyrRawDlgStage reads the regular stage type and
 * the number of free stages in use from the document, or falls back to StageTypeWords when there
 * is none. On OK it writes both values back to the document and to StageTypeWords. Lowering the
 * free count first asks for confirmation and then clears every epoch and logic condition that used
 * a removed free stage. LyrRawDlgStageDetail edits one StageRecord through a local colour copy and
 * writes the record only on OK.
 */
#include "app/raw/lyr_raw_dlg_stage.h"

#include <cstdio>
#include <utility>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {
constexpr std::uint32_t kStrStageSets[4] = {9755, 9756, 9757, 9758};
constexpr std::uint32_t kStrClearedFree = 9759;
constexpr int kFreeCodeBase = 8;    // free stages 8, 9, 10
constexpr int kParallelOffset = 20;  // the same stages as 28, 29, 30

// The first `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, int count) {
  std::size_t i = 0;
  for (int n = 0; n < count && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}
}  // namespace

// ---- Stage ----------------------------------------------------------------------------------

LyrRawDlgStage::LyrRawDlgStage(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), doc_(doc) {}

bool LyrRawDlgStage::OnInitDialog() {
  // The four regular-type buttons get their captions from resource strings before they are
  // checked.
  for (int k = 0; k < 4; ++k) SetDlgItemText(kRegular[k], res::LoadString(kStrStageSets[k]));
  const int type = doc_ != nullptr ? doc_->Params.stageType.stageType : StageTypeWords[0];
  const int free = doc_ != nullptr ? doc_->Params.stageType.sharedInUse : StageTypeWords[1];
  // A type outside 0..2 checks the fourth button, just as OnOK reports type 3 when none of the
  // first three is checked.
  for (int k = 0; k < 4; ++k) CheckDlgButton(kRegular[k], (type >= 0 && type < 3 ? type : 3) == k ? 1 : 0);
  // A free count outside 0..2 maps to 3, which checks the last free button (kFree[2]).
  const int f = free >= 0 && free <= 2 ? free : 3;
  CheckDlgButton(kFreeNo, f == 0 ? 1 : 0);
  for (int k = 0; k < 3; ++k) CheckDlgButton(kFree[k], f == k + 1 ? 1 : 0);
  return true;
}

void LyrRawDlgStage::ClearRemovedFreeStages(CQLM2_AnalyzerDoc& doc, int n) {
  const int type = doc.Params.stageType.stageType;
  // A stage code is removed if it is one of the free codes at or above the new count, in either
  // the plain or the parallel numbering. For example, n = 1 removes 9, 10, 29 and 30, and n = 0
  // removes all six.
  auto removed = [n](int code) {
    return (code >= kFreeCodeBase + n && code <= kFreeCodeBase + 2) ||
           (code >= kFreeCodeBase + kParallelOffset + n && code <= kFreeCodeBase + kParallelOffset + 2);
  };
  LyrEpochParameter& tables = doc.EpochTables;
  for (int e = 0; e < tables.EpochCount(); ++e)
    if (removed(tables.GetStage(type, e, 0))) tables.SetStage(e, 0);
  for (auto& set : doc.Params.logic.sets)
    for (LogicCondition& c : set)
      if (removed(c.stage)) c.stage = 1;
}

void LyrRawDlgStage::OnOK() {
  // Both defaults are 3, so when no button in a group is checked the result is the same "other"
  // value that OnInitDialog shows for out-of-range stored values.
  int n = 3;
  if (IsDlgButtonChecked(kFreeNo) != 0) n = 0;
  for (int k = 0; k < 3; ++k)
    if (IsDlgButtonChecked(kFree[k]) != 0) n = k + 1;
  int type = 3;
  for (int k = 0; k < 4; ++k)
    if (IsDlgButtonChecked(kRegular[k]) != 0) type = k;

  if (doc_ != nullptr) {
    StageTypeParam& st = doc_->Params.stageType;
    const int current = st.sharedInUse;
    if (n < current) {
      std::string names;
      // The names of the free stages being dropped (indexes n up to the old count) are joined with
      // spaces to fill the warning's format.
      for (int k = n; k < current && k < StageTypeParam::kFreeStageCount; ++k) names += st.shared[static_cast<std::size_t>(k)].name + " ";
      const std::string fmt = res::LoadString(kStrClearedFree);
      // The buffer holds the format, the names and a margin, and the text is then cut to the
      // length that snprintf reports.
      std::string text(fmt.size() + names.size() + 16, '\0');
      const int len = std::snprintf(text.data(), text.size(), fmt.c_str(), names.c_str());
      text.resize(len > 0 ? static_cast<std::size_t>(len) : 0u);
      // If the user does not confirm, the dialog closes without touching the stage type, the free
      // count or any scored stage.
      if (ui::MessageBox(text, ui::MB_OKCANCEL) != ui::IDOK) {
        EndDialog(ui::IDOK);
        return;
      }
      ClearRemovedFreeStages(*doc_, n);
    }
    st.stageType = static_cast<std::uint16_t>(type);
    st.sharedInUse = static_cast<std::uint16_t>(n);
  }
  // The globals take the new values even without a document, so the next dialog opened without one
  // starts from them.
  StageTypeWords[0] = static_cast<std::uint16_t>(type);
  StageTypeWords[1] = static_cast<std::uint16_t>(n);
  EndDialog(ui::IDOK);
}

// ---- Detail ---------------------------------------------------------------------------------

LyrRawDlgStageDetail::LyrRawDlgStageDetail(std::string title, StageRecord* record, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), title_(std::move(title)), record_(record) {}

bool LyrRawDlgStageDetail::OnInitDialog() {
  // The colour button is mapped before the null check, so it stays connected even when there is no
  // record to edit.
  MapCommand(kSetColour, [this] { ChooseColour(); });
  if (record_ == nullptr) return true;
  SetDlgItemText(kTitle, title_);
  // Stage names are limited to two characters, and OnOK trims to the same length.
  Item(kName).SetLimitText(2);
  SetDlgItemText(kName, record_->name);
  colour_ = record_->colour;
  // The swatch paints whatever colour_ holds, which is why ChooseColour invalidates it after a
  // change.
  Item(kSwatch).SetOverlayPainter([this](draw::Dc& dc, const ui::Rect& client) {
    dc.FillSolidRect(client, colour_);
  });
  for (const int id : {kLineWeight, kShowOrder}) {
    ui::Control list = Item(id);
    list.ResetContent();
    for (int v = 1; v <= 10; ++v) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%2d", v);
      list.AddString(buf);
    }
  }
  // Values 1..10 select rows 0..9. Any other stored value leaves the combo unselected, and OnOK
  // then keeps the old value.
  const auto select = [this](int id, int value) { Item(id).SetCurSel(value >= 1 && value <= 10 ? value - 1 : -1); };
  select(kLineWeight, record_->lineWeight);
  select(kShowOrder, record_->showOrder);
  CheckDlgButton(kShowHypnogram, record_->showInHypnogram == 1 ? 1 : 0);
  CheckDlgButton(kLineBetween, record_->lineBetweenStages == 1 ? 1 : 0);
  // The key radio buttons sit two IDs apart, and button d stands for key 2000 + d.
  for (int d = 0; d <= 9; ++d) CheckDlgButton(kKeyFirst + 2 * d, record_->key == 2000u + static_cast<unsigned>(d) ? 1 : 0);
  return true;
}

void LyrRawDlgStageDetail::ChooseColour() {
  std::uint32_t chosen = 0;  // the chooser starts from black
  if (ui::ChooseColor(this, chosen) != ui::IDOK) return;
  colour_ = chosen;
  Item(kSwatch).Invalidate();
}

void LyrRawDlgStageDetail::OnOK() {
  if (record_ != nullptr) {
    // FirstCharacters here is the file-local copy, which counts UTF-8 characters.
    record_->name = FirstCharacters(GetDlgItemText(kName), 2);
    record_->colour = colour_;
    const int weight = Item(kLineWeight).GetCurSel();
    if (weight >= 0) record_->lineWeight = static_cast<std::uint16_t>(weight + 1);
    const int order = Item(kShowOrder).GetCurSel();
    if (order >= 0) record_->showOrder = static_cast<std::uint16_t>(order + 1);
    record_->showInHypnogram = IsDlgButtonChecked(kShowHypnogram) != 0 ? 1u : 0u;
    record_->lineBetweenStages = IsDlgButtonChecked(kLineBetween) != 0 ? 1 : 0;
    for (int d = 0; d <= 9; ++d)
      if (IsDlgButtonChecked(kKeyFirst + 2 * d) != 0) record_->key = 2000u + static_cast<unsigned>(d);
  }
  EndDialog(ui::IDOK);
}

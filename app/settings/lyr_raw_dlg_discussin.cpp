/*
 * The Logic dialog edits the condition set of the document's stage type in place: each list row is
 * one condition, and the last used row is the default rule that gives only a stage. Selecting a
 * row copies that record into the clause controls (ShowCondition); Apply reads them back through
 * ReadClause and ApplyCondition and rebuilds the list. m_LastUsed holds the index of the last used
 * row and drives the list, the count field, moving, erasing and the final checks. Because edits
 * reach the document at once, OnInitDialog keeps opening copies that Cancel puts back, and OK
 * validates and clears the stage of every record past the count. filling_ mutes the list and count
 * handlers while the dialog changes those controls itself; a second dialog hosts the FFT settings
 * page.
 */
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/document/dialog_fields.h"
#include "app/document/epoch_table_bindings.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_small.h"
#include "app/frame/parameter_bar.h"
#include "app/stored_settings/program_settings.h"
#include "app/scoring/lyr_dlg_rk_rules.h"
#include "app/settings/logic_dialog_strings.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// Pixels held back from the list's width in CreateColumns, so the percentage widths leave room for
// a vertical scroll bar.
constexpr int kScrollBarWidth = 17;
// Rows the document set holds, the same count as a template file's records, so a whole set goes to
// and from a template.
constexpr int kMaxConditions = kLogicTemplateRecords;

// Controls of the two clauses: lower bound, lower operator, parameter, channel, upper operator,
// upper bound.
struct ClauseIds {
  int lower, lowerOp, param, channel, upperOp, upper;
};
// Indexed by clause: 0 is the first test, 1 the one joined by the AND box.
constexpr std::array<ClauseIds, 2> kClause = {{
    {IDC_LOGIC_LOWER1, IDC_LOGIC_LOWER_OP1, IDC_LOGIC_PARAM1, IDC_LOGIC_CHANNEL1, IDC_LOGIC_UPPER_OP1, IDC_LOGIC_UPPER1},
    {IDC_LOGIC_LOWER2, IDC_LOGIC_LOWER_OP2, IDC_LOGIC_PARAM2, IDC_LOGIC_CHANNEL2, IDC_LOGIC_UPPER_OP2, IDC_LOGIC_UPPER2},
}};

// Base stage codes of the stage types 0..3.
const std::array<std::vector<std::uint8_t>, 4> kBaseStages = {{
    {1, 2, 3, 4, 5, 6, 7},
    {1, 2, 3, 4, 5, 7},
    {1, 2, 3, 5, 7},
    {1, 2, 3, 7},
}};

// The items of a comma-separated resource text, each ended by its comma.
std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char ch : text) {
    if (ch == ',') {
      items.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  // Text after the last comma is not an item: "a,b,c" yields "a" and "b" only, so each resource
  // item must end with a comma.
  return items;
}

// Bounds are shown with three decimals: 1.5 becomes "1.500", and this text is parsed back by
// ParseBound on Apply.
std::string Format3(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}

// Operator codes 0..3 load ids 2138..2141, the same strings FillOperatorCombos lists (0 and 1 in
// the lower combo, 2 and 3 in the upper); any other code shows blank.
std::string OperatorText(std::uint16_t code) { return code <= 3 ? res::LoadString(2138u + code) : std::string(); }

// A bound as the user may give it: one whole decimal number ("-1.5", "20", ".5"), blanks
// around it allowed, finite and within the range of the stored 32-bit real.
std::optional<float> ParseBound(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t end = text.size();
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  const std::string s = text.substr(i, end - i);
  std::size_t k = 0;
  if (k < s.size() && s[k] == '-') ++k;
  int digits = 0;
  int points = 0;
  // After an optional leading minus only digits and dots pass, so "+2", "1e5" and "1,5" are
  // refused before any conversion.
  for (; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') ++digits;
    else if (s[k] == '.') ++points;
    else return std::nullopt;
  }
  // A lone "-" or "." has no digit, and "1.2.3" has two points; both are refused.
  if (digits == 0 || points > 1) return std::nullopt;
  const double v = NumberOf(s, HUGE_VAL);
  // The scan cannot limit size: "1" followed by 40 zeros passes it, but its value exceeds FLT_MAX
  // and is refused here, so the stored float is always finite.
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
  return static_cast<float>(v);
}


// The condition set of the stage type the blocks name; null for a type out of range.
LogicCondition* ConditionSetOf(AnalysisParamBlocks& p) {
  const int type = p.stageType.stageType;
  // The document keeps one set per stage type 0..3, indexed by the type; any other type yields no
  // set, and callers then do nothing.
  if (type < 0 || type > 3) return nullptr;
  return p.logic.sets[static_cast<std::size_t>(type)].data();
}

// The channel fields of the recognised waves: the bands, the K-complex and the two EOGs.
std::array<std::int32_t*, 10> WaveChannelsOf(WaveFormRecognitionParam& w) {
  // The order is fixed, bands first and then K-complex, right and left EOG at 7, 8 and 9, because
  // the before and after snapshots taken in OnInitDialog are compared index by index in
  // PutOpeningCopies.
  std::array<std::int32_t*, 10> channels{};
  for (std::size_t i = 0; i < w.bands.size(); ++i) channels[i] = &w.bands[i].channel;
  channels[7] = &w.kComplex.channel;
  channels[8] = &w.eogRight.channel;
  channels[9] = &w.eogLeft.channel;
  return channels;
}

}  // namespace

// ---- Opening ----------------------------------------------------------------------------

LyrRawDlgDiscussin::LyrRawDlgDiscussin(CQLM2_AnalyzerDoc* doc, int caller, ui::Window* parent)
    : ui::Dialog(IDD_LOGIC, parent), m_pDoc(doc), m_Caller(caller), m_CheckOnly(caller == 1 ? 1 : 0) {
  // A click and an item change both lead to OnListSelect, which returns while filling_ is set, so
  // a selection the dialog makes itself is not shown twice.
  MapNotify(IDC_LOGIC_LIST, ui::NM_CLICK, [this] { OnListSelect(); });
  MapNotify(IDC_LOGIC_LIST, ui::LVN_ITEMCHANGED, [this] { OnListSelect(); });
  MapCommand(IDC_LOGIC_AND, [this] { OnAnd(); });
  MapCommand(IDC_LOGIC_APPLY, [this] { OnApply(); });
  MapCommand(IDC_LOGIC_MODE_NO, [this] { OnMode(0); });
  MapCommand(IDC_LOGIC_MODE_RK, [this] { OnMode(1); });
  MapCommand(IDC_LOGIC_MODE_STAGE_CHANGE, [this] { OnMode(2); });
  MapCommand(IDC_LOGIC_PARAMETER, [this] { OnParameter(); });
  MapCommand(IDC_LOGIC_LOAD, [this] { OnBTemplateRead(); });
  MapCommand(IDC_LOGIC_SAVE, [this] { OnBTemplateSave(); });
  MapNotify(IDC_LOGIC_COUNT, ui::EN_CHANGE, [this] { OnChangeCount(); });
  // The spin only writes its position into the count field; the field's change notice then runs
  // OnChangeCount.
  MapNotify(IDC_LOGIC_COUNT_SPIN, ui::UDN_DELTAPOS, [this] { OnSpinCount(); });
  MapNotify(IDC_LOGIC_PARAM1, ui::CBN_SELCHANGE, [this] { OnSelChangeParam(0); });
  MapNotify(IDC_LOGIC_PARAM2, ui::CBN_SELCHANGE, [this] { OnSelChangeParam(1); });
  MapNotify(IDC_LOGIC_STAGE, ui::CBN_SELCHANGE, [this] { OnSelChangeStage(); });
  MapCommand(IDC_LOGIC_FFT, [this] { OnSettingFFT(); });
  // Mapped before the icon buttons take over these three, so the window's handlers win.
  MapCommand(IDC_LOGIC_UP, [this] { OnMoveUp(); });
  MapCommand(IDC_LOGIC_DOWN, [this] { OnMoveDown(); });
  MapCommand(IDC_LOGIC_ERASE, [this] { OnDelete(); });
}

int LyrRawDlgDiscussin::ChannelCount() const {
  // Clamped to the ChInfo entries so that ChannelText and the channel combos never index past
  // them; with no document there are no channels.
  return m_pDoc == nullptr ? 0 : std::clamp(m_pDoc->RecordInfo.channelCount, 0, static_cast<int>(m_pDoc->ChInfo.size()));
}

LogicCondition* LyrRawDlgDiscussin::GetConditionSet() const {
  // A pointer into the document's own parameters: every edit through it changes the document at
  // once, which is why Cancel restores the opening copies.
  return m_pDoc == nullptr ? nullptr : ConditionSetOf(m_pDoc->Params);
}

void LyrRawDlgDiscussin::CopyConditionSet(LogicConditionSet& out) const {
  const LogicCondition* set = GetConditionSet();
  for (int i = 0; i < kMaxConditions; ++i) {
    if (set != nullptr) {
      out[static_cast<std::size_t>(i)] = set[i];
    } else {
      out[static_cast<std::size_t>(i)] = LogicCondition{};
      out[static_cast<std::size_t>(i)].mark = 0;
    }
  }
}

// A reference into the document, so assigning to the result changes the recognition's EMG channel;
// the document must exist.
int& LyrRawDlgDiscussin::RecognitionEmgChannel() const { return m_pDoc->Params.waveForm.emgChannel; }

std::array<std::int32_t*, 10> LyrRawDlgDiscussin::RecognitionWaveChannels() const {
  return WaveChannelsOf(m_pDoc->Params.waveForm);
}

bool LyrRawDlgDiscussin::OnInitDialog() {
  // With no document the dialog opens with its controls unfilled.
  if (m_pDoc == nullptr) return true;
  // Held through the whole fill so that notices caused by setting controls reach no handler.
  filling_ = true;
  const std::array<std::pair<CIconButtonEx*, int>, 3> buttons = {
      {{&upButton_, IDC_LOGIC_UP}, {&downButton_, IDC_LOGIC_DOWN}, {&eraseButton_, IDC_LOGIC_ERASE}}};
  const std::array<std::pair<std::uint32_t, std::uint32_t>, 3> icons = {{{353, 352}, {351, 350}, {355, 354}}};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i].first->SubclassDlgItem(buttons[i].second, *this);
    buttons[i].first->SetIcon(icons[i].first, icons[i].second);
    buttons[i].first->SetFlat(true);
    Item(buttons[i].second).Invalidate();
  }
  // The arrow is centred in the control: a 40-pixel-wide client with a 16-pixel icon draws it from
  // left + 12; the image is loaded once, at the first paint, and nothing is drawn if it fails to
  // load.
  Item(IDC_LOGIC_ARROW).SetOverlayPainter([](draw::Dc& dc, const ui::Rect& client) {
    static const draw::Image arrow = ui::LoadIconImage(kLogicArrowIcon);
    if (arrow.IsNull()) return;
    const int x = client.left + (client.Width() - arrow.Width()) / 2;
    const int y = client.top + (client.Height() - arrow.Height()) / 2;
    dc.DrawImage(ui::Rect{x, y, x + arrow.Width(), y + arrow.Height()}, arrow,
                 ui::Rect{0, 0, arrow.Width(), arrow.Height()});
  });

  // Opening copies that OnCancel writes back through PutOpeningCopies.
  savedOption_ = m_pDoc->Params.logicOption;
  CopyConditionSet(savedSet_);
  savedFftBand_ = m_pDoc->Params.fftBand;
  savedEmgChannel_ = RecognitionEmgChannel();

  LogicConditionSet current;
  CopyConditionSet(current);
  // The index of the last used row: five used records give 4, none give -1, and FillConditionList
  // then builds no rows.
  m_LastUsed = static_cast<std::int16_t>(CountUsedConditions(current) - 1);
  Item(IDC_LOGIC_COUNT_SPIN).SetRange(1, kMaxConditions);
  // The spin position stays at least 1 even when the set holds no used record.
  Item(IDC_LOGIC_COUNT_SPIN).SetPos(std::max(1, UsedCount()));
  SetDlgItemInt(IDC_LOGIC_COUNT, UsedCount());

  CreateColumns();
  Item(IDC_LOGIC_LIST).SetFullRowSelect(true);
  FillConditionList();
  FillOperatorCombos();
  // Wave channels are recorded before and after the sync, so that Cancel can undo only what
  // SyncRecognitionChannels filled in.
  for (std::size_t i = 0; const std::int32_t* channel : RecognitionWaveChannels()) channelsBeforeSync_[i++] = *channel;
  SyncRecognitionChannels();
  for (std::size_t i = 0; const std::int32_t* channel : RecognitionWaveChannels()) channelsAfterSync_[i++] = *channel;
  FillParameterCombos();
  // Both channel combos start with every channel of the recording, the first one selected.
  for (int clause = 0; clause < 2; ++clause) {
    FillChannelCombo(clause, 1);
    Item(kClause[static_cast<std::size_t>(clause)].channel).SetCurSel(0);
  }
  FillStageCombo();

  // No row is selected yet, so every editing control stays off until ShowCondition enables what
  // the chosen row allows.
  EnableClause(0, false, false);
  EnableClause(1, false, false);
  EnableItem(IDC_LOGIC_AND, false);
  EnableItem(IDC_LOGIC_STAGE, false);
  EnableItem(IDC_LOGIC_APPLY, false);
  Item(IDC_LOGIC_LOWER_OP2).SetCurSel(0);
  Item(IDC_LOGIC_PARAM2).SetCurSel(0);
  Item(IDC_LOGIC_UPPER_OP2).SetCurSel(0);

  // In check-only mode (caller 1) the button opens the FFT page read only, and its text says so.
  SetDlgItemText(IDC_LOGIC_FFT, res::LoadString(m_CheckOnly != 0 ? kStrCheckFft : kStrSettingFft));
  if (AnimalOnlyMode != 0) ShowItem(IDC_LOGIC_MODE_RK, false);
  UpdateMoveButtons();
  filling_ = false;
  return true;
}

void LyrRawDlgDiscussin::CreateColumns() {
  ui::Control list = Item(IDC_LOGIC_LIST);
  const std::vector<std::string> titles = SplitItems(res::LoadString(kStrLogicColumns));
  const std::vector<std::string> widths = SplitItems(res::LoadString(kStrLogicColumnWidths));
  // Each width is a percentage of the room: with 600 pixels of room, a width item "10" gives a
  // 60-pixel column; a title with no width item gets 5%, and the room is never taken below 200.
  const int room = std::max(list.GetClientRect().Width() - kScrollBarWidth, 200);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const double percent = i < widths.size() ? NumberOf(widths[i]) : 5.0;
    list.InsertColumn(static_cast<int>(i), titles[i], static_cast<int>(percent * room * 0.01));
  }
}

// The combo index maps to the stored code: the lower combo's index is the code itself (0 or 1),
// the upper combo's index is the code minus 2, matching ReadClause and ShowClause.
void LyrRawDlgDiscussin::FillOperatorCombos() {
  for (const ClauseIds& c : kClause) {
    ui::Control lower = Item(c.lowerOp);
    lower.ResetContent();
    lower.AddString(res::LoadString(2138));
    lower.AddString(res::LoadString(2139));
    ui::Control upper = Item(c.upperOp);
    upper.ResetContent();
    upper.AddString(res::LoadString(2140));
    upper.AddString(res::LoadString(2141));
  }
}

// Code 0 is dropped, so paramCodes_ runs parallel to the combo entries and the two index mappings
// below rely on it; after a refill the previously selected index is selected again.
void LyrRawDlgDiscussin::FillParameterCombos() {
  std::vector<std::int32_t> codes;
  GetAvailableValueCodes(m_pDoc->Params, ChannelCount(), 0, codes);
  paramCodes_.clear();
  for (std::int32_t code : codes)
    if (code != 0) paramCodes_.push_back(code);
  for (const ClauseIds& c : kClause) {
    ui::Control combo = Item(c.param);
    const int selected = combo.GetCurSel();
    combo.ResetContent();
    for (int code : paramCodes_) combo.AddString(BuildParameterName(static_cast<std::uint16_t>(code), m_pDoc->Params));
    combo.SetCurSel(selected);
  }
}

int LyrRawDlgDiscussin::ParamCodeToComboIndex(int code) const {
  const auto it = std::find(paramCodes_.begin(), paramCodes_.end(), code);
  // A code not offered maps to -1, which leaves the combo without a selection.
  return it == paramCodes_.end() ? -1 : static_cast<int>(it - paramCodes_.begin());
}

int LyrRawDlgDiscussin::ComboIndexToParamCode(int index) const {
  // An index outside the list gives code 0, the code ValidateConditions reports as an unfilled
  // row.
  return index >= 0 && index < static_cast<int>(paramCodes_.size()) ? paramCodes_[static_cast<std::size_t>(index)] : 0;
}

std::string LyrRawDlgDiscussin::ChannelText(int channel) const {
  // A channel outside the recording, such as -1 from a stored 0xFFFF, gives empty text.
  if (channel < 0 || channel >= ChannelCount()) return {};
  char number[16];
  // Channels are shown 1-based with the number right-aligned in two places: channel 0 named "Fp1"
  // shows " 1:Fp1".
  std::snprintf(number, sizeof number, "%2d:", channel + 1);
  return number + m_pDoc->ChInfo[static_cast<std::size_t>(channel)].name;
}

void LyrRawDlgDiscussin::FillChannelCombo(int clause, int kind) {
  std::vector<int>& entries = channelEntries_[static_cast<std::size_t>(clause)];
  entries.clear();
  // Kind 1 lists every channel and kind 2 only those whose FFT switch is 1; any other kind leaves
  // the combo empty, and channelEntries_ keeps the channel of each entry for that clause.
  for (int ch = 0; ch < ChannelCount(); ++ch)
    if (kind == 1 || (kind == 2 && m_pDoc->Params.fftBand.channelSwitch[static_cast<std::size_t>(ch)] == 1))
      entries.push_back(ch);
  ui::Control combo = Item(kClause[static_cast<std::size_t>(clause)].channel);
  combo.ResetContent();
  for (int ch : entries) combo.AddString(ChannelText(ch));
}

int LyrRawDlgDiscussin::ChannelToComboIndex(int clause, int channel) const {
  const std::vector<int>& entries = channelEntries_[static_cast<std::size_t>(clause)];
  const auto it = std::find(entries.begin(), entries.end(), channel);
  return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

int LyrRawDlgDiscussin::ComboIndexToChannel(int clause, int index) const {
  const std::vector<int>& entries = channelEntries_[static_cast<std::size_t>(clause)];
  return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index)] : 0;
}

void LyrRawDlgDiscussin::FillStageCombo() {
  stageCodes_.clear();
  const StageTypeParam& st = m_pDoc->Params.stageType;
  // Base stages of the type first, then up to kFreeStageCount shared stages coded from 8, then 255
  // last: type 2 with one shared stage gives 1, 2, 3, 5, 7, 8, 255. OnSelChangeStage relies on 255
  // being the last entry.
  if (st.stageType <= 3) stageCodes_ = kBaseStages[st.stageType];
  const int extra = std::min<int>(st.sharedInUse, StageTypeParam::kFreeStageCount);
  for (int i = 0; i < extra; ++i) stageCodes_.push_back(static_cast<std::uint8_t>(8 + i));
  stageCodes_.push_back(255);
  ui::Control combo = Item(IDC_LOGIC_STAGE);
  combo.ResetContent();
  for (std::uint8_t code : stageCodes_) {
    std::string name;
    m_pDoc->GetStageName(static_cast<signed char>(code), name);
    combo.AddString(name);
  }
}

std::uint8_t LyrRawDlgDiscussin::ComboIndexToStage(int index) const {
  // An index outside the list gives stage 0, which ValidateConditions refuses.
  return index >= 0 && index < static_cast<int>(stageCodes_.size()) ? stageCodes_[static_cast<std::size_t>(index)] : 0;
}

void LyrRawDlgDiscussin::SelectStageInCombo(std::uint8_t stage) {
  const auto it = std::find(stageCodes_.begin(), stageCodes_.end(), stage);
  // A stage the combo does not offer leaves it without a selection, and ApplyCondition then
  // refuses the row.
  Item(IDC_LOGIC_STAGE).SetCurSel(it == stageCodes_.end() ? -1 : static_cast<int>(it - stageCodes_.begin()));
}

bool LyrRawDlgDiscussin::IsChannelEditable(int code) const {
  // Codes 1 to 12 take their channel from the wave recognition and are never edited here; code 13
  // is editable except in check-only mode.
  return code >= 13 && code <= 32 && !(code == 13 && m_CheckOnly != 0);
}

// ---- The list -------------------------------------------------------------------------------

std::string LyrRawDlgDiscussin::ClauseChannelText(const LogicTerm& term) const {
  const int kind = LogicChannelKind(term.valueCode);
  if (kind != 1 && kind != 2) return {};
  // Read as signed, so the stored 0xFFFF becomes -1 and shows as blank.
  const int channel = static_cast<std::int16_t>(term.channel);
  if (channel < 0 || channel >= ChannelCount()) return {};
  // For code 13 the list shows the recognition's EMG channel, not the stored one, once the stored
  // field is a valid channel.
  if (term.valueCode == 13) return ChannelText(RecognitionEmgChannel());
  return ChannelText(channel);
}

void LyrRawDlgDiscussin::FillConditionList() {
  const LogicCondition* set = GetConditionSet();
  // With no used row or no set the list is not rebuilt.
  if (m_LastUsed < 0 || set == nullptr) return;
  // The previous value is kept so that a caller already holding filling_ still holds it
  // afterwards.
  const bool was = std::exchange(filling_, true);
  const int mode = m_pDoc->Params.logicOption.lastStageMode;
  CheckRadioButton(IDC_LOGIC_MODE_NO, IDC_LOGIC_MODE_STAGE_CHANGE,
                   mode == 0 ? IDC_LOGIC_MODE_NO : mode == 1 ? IDC_LOGIC_MODE_RK : IDC_LOGIC_MODE_STAGE_CHANGE);
  EnableItem(IDC_LOGIC_PARAMETER, mode != 0);
  EnableItem(IDC_LOGIC_MODE_RK, EpochSeconds != 8);
  // Erasing needs at least two rows, so the default rule always remains.
  EnableItem(IDC_LOGIC_ERASE, UsedCount() >= 2);
  // Rebuilding clears the selection, so both move buttons start off; SelectRow or
  // UpdateMoveButtons enables them again.
  EnableItem(IDC_LOGIC_UP, false);
  EnableItem(IDC_LOGIC_DOWN, false);

  ui::Control list = Item(IDC_LOGIC_LIST);
  list.DeleteAllItems();
  char number[16];
  for (int i = 0; i <= m_LastUsed; ++i) {
    const LogicCondition& c = set[i];
    std::snprintf(number, sizeof number, "%3d", i + 1);
    const int row = list.InsertItem(-1, number);
    std::string stage;
    m_pDoc->GetStageName(static_cast<signed char>(c.stage), stage);
    list.SetItemText(row, 1, stage);
    // The default rule and rows whose stage is 255 show only their number and stage.
    if (i == m_LastUsed || c.stage == 255) continue;
    // The first clause fills columns 2 to 7; an AND row puts "&" in column 8 and the second clause
    // in columns 9 to 14.
    const auto clause = [&](int first, const LogicTerm& t) {
      list.SetItemText(row, first, Format3(t.lower));
      list.SetItemText(row, first + 1, OperatorText(t.lowerOp));
      list.SetItemText(row, first + 2, BuildParameterName(t.valueCode, m_pDoc->Params));
      list.SetItemText(row, first + 3, ClauseChannelText(t));
      list.SetItemText(row, first + 4, OperatorText(t.upperOp));
      list.SetItemText(row, first + 5, Format3(t.upper));
    };
    clause(2, c.term1);
    if (c.andSwitch != 0) {
      list.SetItemText(row, 8, "&");
      clause(9, c.term2);
    }
  }
  filling_ = was;
}

void LyrRawDlgDiscussin::SelectRow(int row) {
  ui::Control list = Item(IDC_LOGIC_LIST);
  if (row < 0 || row >= list.GetCount()) return;
  // filling_ is held while the row is selected so that OnListSelect stays out, and the row is then
  // shown once below.
  const bool was = std::exchange(filling_, true);
  list.SetCurSel(row);
  list.EnsureVisible(row);
  filling_ = was;
  ShowCondition(row);
  UpdateMoveButtons();
}

void LyrRawDlgDiscussin::UpdateMoveButtons() {
  ui::Control list = Item(IDC_LOGIC_LIST);
  const int rows = list.GetCount();
  const int row = list.GetCurSel();
  // With fewer than three rows both buttons stay off; otherwise Up is on for any selected row but
  // the first and Down for any but the last.
  const bool movable = rows >= 3 && row >= 0;
  EnableItem(IDC_LOGIC_UP, movable && row > 0);
  EnableItem(IDC_LOGIC_DOWN, movable && row < rows - 1);
}

void LyrRawDlgDiscussin::OnListSelect() {
  if (filling_) return;
  const int row = Item(IDC_LOGIC_LIST).GetCurSel();
  if (row < 0) return;
  ShowCondition(row);
  UpdateMoveButtons();
}

// ---- One condition --------------------------------------------------------------------------

void LyrRawDlgDiscussin::EnableClause(int clause, bool enable, bool withChannel) {
  const ClauseIds& c = kClause[static_cast<std::size_t>(clause)];
  // The channel combo follows its own switch, so a clause can be editable while its channel is
  // not.
  for (int id : {c.lower, c.lowerOp, c.param, c.upperOp, c.upper}) EnableItem(id, enable);
  EnableItem(c.channel, enable && withChannel);
}

int LyrRawDlgDiscussin::RecognitionChannelOf(int code) const {
  const WaveFormRecognitionParam& w = m_pDoc->Params.waveForm;
  using B = WaveFormRecognitionParam;
  // Codes 5 and 6, 7 and 8, 9 and 10 share one band each; code 12 reads the right EOG; codes
  // outside 1 to 13 have no recognition channel (-1).
  switch (code) {
    case 1: return w.bands[B::kDelta].channel;
    case 2: return w.bands[B::kTheta].channel;
    case 3: return w.bands[B::kAlpha].channel;
    case 4: return w.bands[B::kSpindle].channel;
    case 5: case 6: return w.bands[B::kBand1].channel;
    case 7: case 8: return w.bands[B::kBand2].channel;
    case 9: case 10: return w.bands[B::kBand3].channel;
    case 11: return w.kComplex.channel;
    case 12: return w.eogRight.channel;
    case 13: return w.emgChannel;
    default: return -1;
  }
}

void LyrRawDlgDiscussin::ShowClause(int clause, const LogicTerm& term) {
  const ClauseIds& c = kClause[static_cast<std::size_t>(clause)];
  SetDlgItemText(c.lower, Format3(term.lower));
  SetDlgItemText(c.upper, Format3(term.upper));
  // A lower code 0 selects the first entry and any other the second; an upper code 2 selects the
  // first and any other the second.
  Item(c.lowerOp).SetCurSel(term.lowerOp == 0 ? 0 : 1);
  Item(c.upperOp).SetCurSel(term.upperOp == 2 ? 0 : 1);
  Item(c.param).SetCurSel(ParamCodeToComboIndex(term.valueCode));
  const int kind = LogicChannelKind(term.valueCode);
  // Only channel kinds 1 and 2 refill and select the channel combo; for other codes it keeps what
  // it showed.
  if (kind == 1 || kind == 2) {
    FillChannelCombo(clause, kind);
    // For code 13 the EMG channel of the recognition is shown, not the record's channel field.
    const int channel = term.valueCode == 13 ? RecognitionEmgChannel() : static_cast<std::int16_t>(term.channel);
    Item(c.channel).SetCurSel(ChannelToComboIndex(clause, channel));
  }
}

void LyrRawDlgDiscussin::ShowCondition(int row) {
  const LogicCondition* set = GetConditionSet();
  if (set == nullptr || row < 0 || row > m_LastUsed) return;
  // A copy of the record, so filling the controls cannot change the set.
  const LogicCondition c = set[row];
  SelectStageInCombo(c.stage);
  ShowClause(0, c.term1);
  const int kind1 = LogicChannelKind(c.term1.valueCode);
  // The channel can be edited only for codes 13 to 32, and for 13 not in check-only mode.
  EnableClause(0, true, IsChannelEditable(c.term1.valueCode) && kind1 != 0);
  EnableItem(IDC_LOGIC_STAGE, true);
  EnableItem(IDC_LOGIC_APPLY, true);
  EnableItem(IDC_LOGIC_AND, true);
  if (c.andSwitch != 0) {
    CheckDlgButton(IDC_LOGIC_AND, 1);
    ShowClause(1, c.term2);
    const int kind2 = LogicChannelKind(c.term2.valueCode);
    EnableClause(1, true, IsChannelEditable(c.term2.valueCode) && kind2 != 0);
  } else {
    CheckDlgButton(IDC_LOGIC_AND, 0);
    EnableClause(1, false, false);
  }
  // The default rule and a "Previous stage" row give their stage alone.
  if (row == m_LastUsed || c.stage == 255) {
    EnableClause(0, false, false);
    EnableClause(1, false, false);
    EnableItem(IDC_LOGIC_AND, false);
  }
}

void LyrRawDlgDiscussin::OnSelChangeParam(int clause) {
  const ClauseIds& c = kClause[static_cast<std::size_t>(clause)];
  const int code = ComboIndexToParamCode(Item(c.param).GetCurSel());
  const int kind = LogicChannelKind(code);
  ui::Control channel = Item(c.channel);
  // A new channel kind refills the combo, keeping the previous entry index when the new list is
  // long enough and falling back to the first entry otherwise.
  if (kind == 1 || kind == 2) {
    const int kept = channel.GetCurSel();
    FillChannelCombo(clause, kind);
    channel.SetCurSel(kept >= 0 && kept < channel.GetCount() ? kept : 0);
  }
  // Codes 1 to 13 select the recognition's channel for the code; when it has none the combo is
  // left without a selection.
  if (code >= 1 && code <= 13) {
    const int recognition = RecognitionChannelOf(code);
    channel.SetCurSel(recognition >= 0 ? ChannelToComboIndex(clause, recognition) : -1);
  }
  EnableItem(c.channel, IsChannelEditable(code) && kind != 0);
}

void LyrRawDlgDiscussin::OnSelChangeStage() {
  ui::Control stage = Item(IDC_LOGIC_STAGE);
  const int row = Item(IDC_LOGIC_LIST).GetCurSel();
  // The last stage entry is always 255, which, like the default rule, takes no clauses.
  const bool previous = stage.GetCurSel() == stage.GetCount() - 1;
  const bool enable = !previous && row != m_LastUsed;
  const int code1 = ComboIndexToParamCode(Item(IDC_LOGIC_PARAM1).GetCurSel());
  const int code2 = ComboIndexToParamCode(Item(IDC_LOGIC_PARAM2).GetCurSel());
  const bool and2 = IsDlgButtonChecked(IDC_LOGIC_AND) == 1;
  EnableClause(0, enable, IsChannelEditable(code1) && LogicChannelKind(code1) != 0);
  // The second clause comes on only while AND is checked.
  EnableClause(1, enable && and2, IsChannelEditable(code2) && LogicChannelKind(code2) != 0);
  EnableItem(IDC_LOGIC_AND, enable);
}

void LyrRawDlgDiscussin::OnAnd() {
  // With no row selected the second clause stays off whatever the AND box shows.
  const bool on = Item(IDC_LOGIC_LIST).GetCurSel() >= 0 && IsDlgButtonChecked(IDC_LOGIC_AND) == 1;
  const ClauseIds& c = kClause[1];
  for (int id : {c.lower, c.lowerOp, c.param, c.upperOp, c.upper}) EnableItem(id, on);
}

void LyrRawDlgDiscussin::Fail(const std::string& text, int focusId) {
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  // A focus id of 0 leaves the focus where it is.
  if (focusId != 0) Item(focusId).SetFocus();
}

bool LyrRawDlgDiscussin::ReadClause(int clause, LogicTerm& term, bool& swapped) {
  const ClauseIds& c = kClause[static_cast<std::size_t>(clause)];
  const std::string notSpecified = res::LoadString(kStrNotSpecified);
  const std::optional<float> lower = ParseBound(GetDlgItemText(c.lower));
  // Each check fails on the first missing field in left-to-right order and puts the focus there;
  // the comma expression returns false after the message.
  if (!lower) return Fail(notSpecified, c.lower), false;
  const int lowerOp = Item(c.lowerOp).GetCurSel();
  if (lowerOp < 0) return Fail(notSpecified, c.lowerOp), false;
  const int param = Item(c.param).GetCurSel();
  if (param < 0) return Fail(notSpecified, c.param), false;
  const int code = ComboIndexToParamCode(param);
  // Codes without a channel kind store channel 0.
  int channel = 0;
  const int kind = LogicChannelKind(code);
  if (kind == 1 || kind == 2) {
    const int entry = Item(c.channel).GetCurSel();
    if (entry < 0) return Fail(notSpecified, c.channel), false;
    channel = ComboIndexToChannel(clause, entry);
  }
  const int upperOp = Item(c.upperOp).GetCurSel();
  if (upperOp < 0) return Fail(notSpecified, c.upperOp), false;
  const std::optional<float> upper = ParseBound(GetDlgItemText(c.upper));
  if (!upper) return Fail(notSpecified, c.upper), false;
  // Equal bounds are refused; reversed ones are swapped below, so 5 and 2 are stored as 2 and 5.
  if (*lower == *upper) return Fail(res::LoadString(kStrBoundsEqual), c.upper), false;
  term.lower = *lower;
  term.upper = *upper;
  if (term.lower > term.upper) {
    std::swap(term.lower, term.upper);
    // The flag is only ever set, so one notice covers both clauses.
    swapped = true;
  }
  term.lowerOp = static_cast<std::uint16_t>(lowerOp);
  // The upper combo's index 0 or 1 is stored as code 2 or 3.
  term.upperOp = static_cast<std::uint16_t>(2 + upperOp);
  term.valueCode = static_cast<std::uint16_t>(code);
  term.channel = static_cast<std::uint16_t>(channel);
  return true;
}

bool LyrRawDlgDiscussin::ApplyCondition(int row) {
  LogicCondition* set = GetConditionSet();
  // Rows past the set's size are refused.
  if (set == nullptr || row < 0 || row >= kMaxConditions) return false;
  const int stageEntry = Item(IDC_LOGIC_STAGE).GetCurSel();
  if (stageEntry < 0) return Fail(res::LoadString(kStrNotSpecified), IDC_LOGIC_STAGE), false;
  LogicCondition rec;
  rec.term1 = LogicTerm{};
  rec.term2 = LogicTerm{};
  rec.stage = ComboIndexToStage(stageEntry);
  // A 255 stage or the default row stores the stage alone, with both clauses left empty.
  if (rec.stage == 255 || row == m_LastUsed) {
    set[row] = rec;
    return true;
  }
  bool swapped = false;
  if (!ReadClause(0, rec.term1, swapped)) return false;
  if (IsDlgButtonChecked(IDC_LOGIC_AND) == 1) {
    rec.andSwitch = 1;
    // The second clause is read only while AND is checked; if either read fails the stored record
    // is left as it was.
    if (!ReadClause(1, rec.term2, swapped)) return false;
  }
  // Shown once even when both clauses were swapped.
  if (swapped) ui::MessageBox(res::LoadString(kStrBoundsSwapped), ui::MB_OK | ui::MB_ICONINFORMATION);
  // The EMG integral tests the recognition's EMG channel: the chosen channel becomes it.
  if (rec.term1.valueCode == 13) RecognitionEmgChannel() = static_cast<std::int16_t>(rec.term1.channel);
  else if (rec.andSwitch != 0 && rec.term2.valueCode == 13)
    RecognitionEmgChannel() = static_cast<std::int16_t>(rec.term2.channel);
  set[row] = rec;
  return true;
}

void LyrRawDlgDiscussin::OnApply() {
  const int row = Item(IDC_LOGIC_LIST).GetCurSel();
  // Nothing is rebuilt if no row is selected or the row was refused.
  if (row < 0 || !ApplyCondition(row)) return;
  // The list is rebuilt and the row selected again, so the clause controls show the stored,
  // possibly swapped, values.
  FillConditionList();
  SelectRow(row);
}

// ---- Count, order, erase --------------------------------------------------------------------

namespace {
// The count as typed: a whole number (blanks around it allowed), or nothing.
std::optional<int> ParseCount(const std::string& text) {
  const std::optional<float> v = ParseBound(text);
  // The bound parser is reused, and any dot or minus is refused: "3.0" and "-0" fail, " 7 " gives
  // 7.
  if (!v || text.find('.') != std::string::npos || text.find('-') != std::string::npos) return std::nullopt;
  return static_cast<int>(*v);
}
}  // namespace

void LyrRawDlgDiscussin::OnChangeCount() {
  if (filling_) return;
  const std::optional<int> n = ParseCount(GetDlgItemText(IDC_LOGIC_COUNT));
  // A count that is not a whole number 0 to 20 is ignored while typing; CheckCountField reports it
  // at OK.
  if (!n || *n < 0 || *n > kMaxConditions) return;
  // Typing 3 gives m_LastUsed 2, making row 3 the default rule; typing 0 gives -1 without
  // rebuilding the list.
  m_LastUsed = static_cast<std::int16_t>(*n - 1);
  if (*n > 0) {
    Item(IDC_LOGIC_COUNT_SPIN).SetPos(*n);
    FillConditionList();
    UpdateMoveButtons();
  }
}

void LyrRawDlgDiscussin::OnSpinCount() {
  const int n = Item(IDC_LOGIC_COUNT_SPIN).GetPos();
  SetDlgItemInt(IDC_LOGIC_COUNT, n);
}

bool LyrRawDlgDiscussin::CheckCountField() {
  const std::optional<int> n = ParseCount(GetDlgItemText(IDC_LOGIC_COUNT));
  // A count of 1 to 20 that has also been taken into m_LastUsed passes.
  if (n && *n >= 1 && *n <= kMaxConditions && m_LastUsed >= 0) return true;
  // Refused as the field check refuses it: by the field's name, with the range of its limit.
  std::string refusal = RefuseDeclaredField(*this, IDC_LOGIC_COUNT);
  // When RefuseDeclaredField gives no text, the general out-of-range message for the field's label
  // and the kLogicConditions limit is shown.
  if (refusal.empty()) refusal = OutOfRangeMessage(DeclaredFieldLabel(*this, IDC_LOGIC_COUNT), limits::kLogicConditions);
  Fail(refusal, IDC_LOGIC_COUNT);
  // The whole text is selected so that it can be typed over.
  Item(IDC_LOGIC_COUNT).SetSel(0, -1);
  return false;
}

void LyrRawDlgDiscussin::OnDelete() {
  LogicCondition* set = GetConditionSet();
  const int row = Item(IDC_LOGIC_LIST).GetCurSel();
  if (set == nullptr || UsedCount() < 2 || row < 0 || row > m_LastUsed) return;
  // Later records move up one place and the last record is reset.
  for (int i = row; i < kMaxConditions - 1; ++i) set[i] = set[i + 1];
  set[kMaxConditions - 1] = LogicCondition{};
  // Stages from the old last index on are cleared: with four rows, erasing row 1 moves rows 2 and
  // 3 to 1 and 2, and the record moved into index 3 loses its stage.
  for (int i = m_LastUsed; i < kMaxConditions; ++i) set[i].stage = 0;
  --m_LastUsed;
  // filling_ stops the count field's change notice from running OnChangeCount again.
  const bool was = std::exchange(filling_, true);
  SetDlgItemInt(IDC_LOGIC_COUNT, UsedCount());
  Item(IDC_LOGIC_COUNT_SPIN).SetPos(UsedCount());
  filling_ = was;
  FillConditionList();
  // The same row stays selected, or the new last row when the last one was erased.
  SelectRow(std::min(row, static_cast<int>(m_LastUsed)));
}

void LyrRawDlgDiscussin::OnMoveUp() {
  LogicCondition* set = GetConditionSet();
  const int row = Item(IDC_LOGIC_LIST).GetCurSel();
  if (set == nullptr || UsedCount() < 2 || row <= 0 || row > m_LastUsed) return;
  // The two records are swapped in place and the selection follows the moved row.
  std::swap(set[row], set[row - 1]);
  FillConditionList();
  SelectRow(row - 1);
}

void LyrRawDlgDiscussin::OnMoveDown() {
  LogicCondition* set = GetConditionSet();
  const int row = Item(IDC_LOGIC_LIST).GetCurSel();
  // Never past the list's last row: an unused record must not come into the used ones.
  if (set == nullptr || UsedCount() < 2 || row < 0 || row >= m_LastUsed || row >= kMaxConditions - 1) return;
  // The selection follows the moved row.
  std::swap(set[row], set[row + 1]);
  FillConditionList();
  SelectRow(row + 1);
}

// ---- Checks and closing ---------------------------------------------------------------------

bool LyrRawDlgDiscussin::ValidateConditions() {
  const LogicCondition* set = GetConditionSet();
  // Without a set there is nothing to check.
  if (set == nullptr) return true;
  const std::string missing = res::LoadString(kStrIsNotSpecified);
  const auto refuse = [&](int row, const std::string& text) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    SelectRow(row);
    return false;
  };
  const auto withArg = [&](const std::string& arg) {
    std::string text = missing;
    // The first "%s" of the message is replaced by the row number or the channel label.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, arg);
    return text;
  };
  // Tags the first fault of a clause: code 0 is an unfilled row, channel -1 for kinds 1 and 2 (for
  // code 13 the recognition's EMG channel), or bounds not strictly ascending, which a NaN bound
  // also fails.
  const auto clauseFault = [&](const LogicTerm& t) -> std::string {
    if (t.valueCode == 0) return "row";
    const int kind = LogicChannelKind(t.valueCode);
    if (kind == 1 || kind == 2) {
      const int channel = t.valueCode == 13 ? RecognitionEmgChannel() : static_cast<std::int16_t>(t.channel);
      if (channel < 0) return "channel";
    }
    if (!(t.lower < t.upper)) return "bounds";
    return {};
  };
  for (int i = 0; i <= m_LastUsed && i < kMaxConditions; ++i) {
    const LogicCondition& c = set[i];
    const std::string number = std::to_string(i + 1);
    // Every row through the default rule must have a stage; later rows are not checked.
    if (c.stage == 0) return refuse(i, withArg(number));
    // The default rule and 255 rows have no clauses to check.
    if (i == m_LastUsed || c.stage == 255) continue;
    for (const LogicTerm* t : {&c.term1, c.andSwitch != 0 ? &c.term2 : nullptr}) {
      if (t == nullptr) continue;
      const std::string fault = clauseFault(*t);
      // The first fault stops the check, and its row is selected for editing.
      if (fault == "row") return refuse(i, withArg(number));
      if (fault == "channel") return refuse(i, withArg(res::LoadString(kStrChannelNo)));
      if (fault == "bounds") return refuse(i, res::LoadString(kStrBoundsEqual));
    }
  }
  return true;
}

bool LyrRawDlgDiscussin::AcceptForOk() {
  LogicCondition* set = GetConditionSet();
  if (!CheckCountField() || !ValidateConditions()) return false;
  if (set != nullptr)
    for (int i = UsedCount(); i < kMaxConditions; ++i) set[i].stage = 0;
  return true;
}

void LyrRawDlgDiscussin::OnOK() {
  if (AcceptForOk()) EndDialog(ui::IDOK);
}

void LyrRawDlgDiscussin::PutOpeningCopies(AnalysisParamBlocks& blocks) const {
  blocks.logicOption = savedOption_;
  if (LogicCondition* set = ConditionSetOf(blocks))
    for (int i = 0; i < kMaxConditions; ++i) set[i] = savedSet_[static_cast<std::size_t>(i)];
  blocks.fftBand = savedFftBand_;
  blocks.waveForm.emgChannel = savedEmgChannel_;
  // A channel the opening gave an unset wave is unset again; one changed since stays.
  const std::array<std::int32_t*, 10> channels = WaveChannelsOf(blocks.waveForm);
  // A wave channel still equal to its post-sync value goes back to its opening value: if the sync
  // set a band from -1 to 2 and the user left it at 2, it is -1 again, while a change to 4 stays.
  for (std::size_t i = 0; i < channels.size(); ++i)
    if (*channels[i] == channelsAfterSync_[i]) *channels[i] = channelsBeforeSync_[i];
}

void LyrRawDlgDiscussin::OnCancel() {
  if (m_pDoc != nullptr) PutOpeningCopies(m_pDoc->Params);
  EndDialog(ui::IDCANCEL);
}

// ---- Last-stage screening and the recognition settings --------------------------------------

void LyrRawDlgDiscussin::OnMode(int mode) {
  if (m_pDoc == nullptr) return;
  // The mode is written to the document at once; Cancel puts back the opening option.
  m_pDoc->Params.logicOption.lastStageMode = static_cast<std::uint16_t>(mode);
  EnableItem(IDC_LOGIC_PARAMETER, mode != 0);
}

void LyrRawDlgDiscussin::OnParameter() {
  if (m_pDoc == nullptr) return;
  // Mode 1 opens the R&K rules and mode 2 the stage-change settings; mode 0 opens nothing.
  const int mode = m_pDoc->Params.logicOption.lastStageMode;
  if (mode == 1) {
    LyrDlgRkRules dlg(m_pDoc, this);
    dlg.DoModal();
  } else if (mode == 2) {
    LyrDlgStageChange dlg(m_pDoc, this);
    dlg.DoModal();
  }
}

void LyrRawDlgDiscussin::SetRecognitionChannel(int code, std::uint16_t channelField) {
  const int count = ChannelCount();
  int channel = static_cast<std::int16_t>(channelField);
  // A channel outside the recording, 0xFFFF (-1) included, becomes channel 0.
  if (channel < 0 || channel >= count) channel = 0;
  WaveFormRecognitionParam& w = m_pDoc->Params.waveForm;
  using B = WaveFormRecognitionParam;
  const auto take = [channel](std::int32_t& target) {
    // Only an unset (negative) channel is filled in; a channel the recognition already has is
    // kept.
    if (target < 0) target = channel;
  };
  switch (code) {
    case 1: take(w.bands[B::kDelta].channel); return;
    case 2: take(w.bands[B::kTheta].channel); return;
    case 3: take(w.bands[B::kAlpha].channel); return;
    case 4: take(w.bands[B::kSpindle].channel); return;
    case 5: case 6: take(w.bands[B::kBand1].channel); return;
    case 7: case 8: take(w.bands[B::kBand2].channel); return;
    case 9: case 10: take(w.bands[B::kBand3].channel); return;
    case 11: take(w.kComplex.channel); return;
    case 12:
      // If either EOG channel is unset, both are given the clause's channel.
      if (w.eogRight.channel < 0 || w.eogLeft.channel < 0) w.eogRight.channel = w.eogLeft.channel = channel;
      return;
    default: break;
  }
  // Code 13 and codes outside 14 to 25 go no further.
  if (code < 14 || code > 25) return;
  FFTBandParam& band = m_pDoc->Params.fftBand;
  // Codes pair up per band: 14 and 15 need one band, and 19 gives (19 - 14) / 2 + 1 = 3; the band
  // count is only ever raised.
  const int needed = (code - 14) / 2 + 1;
  if (band.bandCount < needed) band.bandCount = static_cast<std::uint16_t>(needed);
  bool anyFlagged = false;
  for (int ch = 0; ch < count; ++ch) anyFlagged = anyFlagged || band.channelSwitch[static_cast<std::size_t>(ch)] == 1;
  // When no channel is flagged for FFT, the clause's channel is flagged, so the kind 2 channel
  // combo lists at least one.
  if (!anyFlagged && count > 0) band.channelSwitch[static_cast<std::size_t>(channel)] = 1;
}

void LyrRawDlgDiscussin::SyncRecognitionChannels() {
  const LogicCondition* set = GetConditionSet();
  if (set == nullptr || AnimalOnlyMode != 0) return;
  // The loop stops before m_LastUsed because the default rule has no clauses.
  for (int i = 0; i < m_LastUsed && i < kMaxConditions; ++i) {
    const LogicCondition& c = set[i];
    SetRecognitionChannel(c.term1.valueCode, c.term1.channel);
    if (c.andSwitch == 1) SetRecognitionChannel(c.term2.valueCode, c.term2.channel);
  }
}

bool LyrRawDlgDiscussin::CheckAnimalOnlyLogic(const LogicConditionSet& set, const LogicOptionParam& option) {
  if (AnimalOnlyMode == 0) return true;
  // In animal-only mode the codes 1 to 4, 11 and 12 are refused in any used row, the scan stopping
  // at the first stage 0, and last-stage mode 1 is refused as well.
  const auto human = [](std::uint16_t code) { return (code >= 1 && code <= 4) || code == 11 || code == 12; };
  for (const LogicCondition& c : set) {
    if (c.stage == 0) break;
    if (human(c.term1.valueCode) || (c.andSwitch != 0 && human(c.term2.valueCode))) return false;
  }
  return option.lastStageMode != 1;
}

// ---- FFT settings -----------------------------------------------------------------------------

void LyrRawDlgDiscussin::OnSettingFFT() {
  if (m_pDoc == nullptr) return;
  const int selected = Item(IDC_LOGIC_LIST).GetCurSel();
  // With no row selected, row 0 is selected after the page closes.
  const int row = selected >= 0 ? selected : 0;
  LyrRawDlgSettingFFT host(this);
  host.m_pDoc = m_pDoc;
  host.m_CheckOnly = m_CheckOnly;
  // If the page is not closed with OK, nothing is refreshed.
  if (host.DoModal() != ui::IDOK) return;
  // The codes offered and their names are both computed from Params, which the page may have
  // changed, so the combos and the list are rebuilt.
  FillParameterCombos();
  FillConditionList();
  SelectRow(row);
}

LyrRawDlgSettingFFT::LyrRawDlgSettingFFT(ui::Window* parent) : ui::Dialog(IDD_LOGIC_SETTING_FFT, parent) {}

ui::Rect LyrRawDlgSettingFFT::PageRect() const {
  const ui::Rect client = GetClientRect();
  // The page fills the client area with a 5-pixel margin and ends 5 pixels above the OK button; if
  // that top is 10 or less the client bottom is used.
  int bottom = Item(ui::IDOK).GetRectInOwner().top - 5;
  if (bottom <= 5) bottom = client.bottom - 5;
  return ui::Rect{5, 5, std::max(5, client.right - 5), bottom};
}

void LyrRawDlgSettingFFT::OnSize(std::uint32_t sizeType, int cx, int cy) {
  ui::Dialog::OnSize(sizeType, cx, cy);
  const ui::Rect r = PageRect();
  // An empty rectangle or a page not yet created leaves the page where it is.
  if (!r.IsEmpty() && m_Fft.IsWindow()) m_Fft.MoveWindow(r);
}

bool LyrRawDlgSettingFFT::OnInitDialog() {
  // The document is handed to the page before it is created.
  m_Fft.m_pDoc = m_pDoc;
  m_Fft.CreatePage(this, PageRect());
  if (m_CheckOnly != 0) {
    m_Fft.SetReadOnly(true);
    // In check-only mode the page is read only and OK is disabled, so the settings cannot be
    // applied.
    EnableItem(ui::IDOK, false);
  }
  m_Fft.ShowWindow(ui::SW_SHOWNORMAL);
  return true;
}

void LyrRawDlgSettingFFT::OnOK() {
  // A zero from ApplySettings keeps the dialog open.
  if (m_CheckOnly != 0 || m_Fft.ApplySettings() == 0) return;
  m_Fft.DestroyWindow();
  EndDialog(ui::IDOK);
}

void LyrRawDlgSettingFFT::OnCancel() {
  // The page's own restore runs before the dialog closes.
  m_Fft.RestoreSettings();
  EndDialog(ui::IDCANCEL);
}

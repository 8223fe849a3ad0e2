/*
 * Four small modal dialogs that read a CQLM2_AnalyzerDoc and leave their result where the opener
 * reads it after EndDialog(IDOK): m_Epoch, m_Flags, the document's own stage codes, and m_DoseTime
 * with m_Choice and m_UseDoseLatency. Each dialog accepts a null document; it then shows empty or
 * default controls and still closes with IDOK. The channel and dose dialogs rewrite their own
 * controls from code. The channel list uses adjusting_ so that the notifications these writes
 * raise are ignored. The dose dialog places a compact time-point panel and an event list in one
 * area and shows only one of them at a time.
 */
#include "app/widgets/lyr_dlg_small.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/document/analysis_clock.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_rules.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"

// ---- EpochJump ------------------------------------------------------------------------------

LyrDlgEpochJump::LyrDlgEpochJump(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_EPOCH_JUMP, parent), m_pDoc(doc) {
  // The recording's epochs, not every number an epoch could have.
  SetFieldCheck(IDC_EJ_EPOCH, EpochNumberCheck(
                                  [this] {
                                    // The range is computed each time the check runs, so it
                                    // follows the open recording. For example, 960 epochs give
                                    // 0..959; no document or no epochs give 0..0.
                                    const std::int32_t count = m_pDoc ? m_pDoc->GetDivNum(EpochSeconds) : 0;
                                    return std::pair<std::int64_t, std::int64_t>(0, std::max(count - 1, 0));
                                  },
                                  [this] { return FieldLabelOf(IDC_EJ_EPOCH); }));
}

// Starts at the document's current epoch, or at 0 without a document.
bool LyrDlgEpochJump::OnInitDialog() {
  SetDlgItemInt(IDC_EJ_EPOCH, m_pDoc ? m_pDoc->CurrentEpoch : 0);
  return true;
}

void LyrDlgEpochJump::OnOK() {
  const std::int32_t count = m_pDoc ? m_pDoc->GetDivNum(EpochSeconds) : 0;
  // The count is read again here, so the typed epoch is parsed against the recording as it is now.
  const auto epoch = ParseJumpEpoch(GetDlgItemText(IDC_EJ_EPOCH), count);
  // On a refused epoch the dialog stays open and m_Epoch keeps its old value.
  if (!epoch) {
    ui::MessageBox(res::LoadString(IDS_SD_INVALID_EPOCH));
    return;
  }
  m_Epoch = *epoch;
  EndDialog(ui::IDOK);
}

// ---- Select Channels ------------------------------------------------------------------------

LyrDlgSelectChannels::LyrDlgSelectChannels(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_SELECT_CHANNELS, parent), m_pDoc(doc) {
  // A click and an item change both run the same rule. Item changes also come from the list's own
  // SetSelected calls, which adjusting_ filters out.
  MapNotify(IDC_SC_LIST, ui::NM_CLICK, [this] { OnListClick(); });
  MapNotify(IDC_SC_LIST, ui::LVN_ITEMCHANGED, [this] { OnListClick(); });
}

bool LyrDlgSelectChannels::OnInitDialog() {
  ui::Control list = Item(IDC_SC_LIST);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  list.InsertColumn(0, res::LoadString(IDS_SD_COL_NO), 40);
  list.InsertColumn(1, res::LoadString(IDS_SD_COL_CH), 100);
  list.InsertColumn(2, res::LoadString(IDS_SD_COL_SAMPLING), 100);
  // At most 32 channels are listed, the size of m_Flags. Rows beyond that are never created, so
  // their flags are never read or written.
  const int count = m_pDoc ? std::clamp<int>(m_pDoc->RecordInfo.channelCount, 0, 32) : 0;
  adjusting_ = true;
  for (int i = 0; i < count; ++i) {
    const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(i)];
    char no[16];
    // The row number is 1-based and three wide: channel 0 shows "  1".
    std::snprintf(no, sizeof no, "%3d", i + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, ch.name);
    list.SetItemText(row, 2, std::to_string(static_cast<unsigned long>(ch.rate)));
    // The opener's m_Flags preselect the rows. adjusting_ is set so these SetSelected calls do not
    // run OnListClick while the list is still filling.
    if (m_Flags[static_cast<std::size_t>(i)] != 0) list.SetSelected(row, true);
  }
  adjusting_ = false;
  return true;
}

void LyrDlgSelectChannels::OnListClick() {
  if (adjusting_ || !m_pDoc) return;
  ui::Control list = Item(IDC_SC_LIST);
  std::vector<std::int32_t> rates;
  // Row i is channel i, because OnInitDialog inserted the channels in order.
  for (int i = 0; i < list.GetCount(); ++i) rates.push_back(m_pDoc->ChInfo[static_cast<std::size_t>(i)].rate);
  const std::vector<int> keep = KeepFirstSelectedRate(list.GetSelectedIndexes(), rates);
  adjusting_ = true;
  // All flags are cleared first, so deselected rows and slots past the list end at 0.
  m_Flags.fill(0);
  for (int i = 0; i < list.GetCount(); ++i) {
    const bool on = std::find(keep.begin(), keep.end(), i) != keep.end();
    list.SetSelected(i, on);
    m_Flags[static_cast<std::size_t>(i)] = on ? 1 : 0;
  }
  adjusting_ = false;
}

// ---- Stage Change ---------------------------------------------------------------------------

namespace {

// Display name of a stage code under the document's stage type.
std::string StageName(const CQLM2_AnalyzerDoc& doc, int code) {
  // The type is clamped to a valid set index before it picks the names.
  const StageTypeParam& p = doc.Params.stageType;
  const int type = std::clamp<int>(p.stageType, 0, StageTypeParam::kSetCount - 1);
  // Codes 8 to 10 are the shared stages: 8 is named by shared[0], 10 by shared[2].
  if (code >= 8 && code <= 10) return p.shared[static_cast<std::size_t>(code - 8)].name;
  const std::vector<int> regular = OfferedStageCodes(type, 0);
  const auto it = std::find(regular.begin(), regular.end(), code);
  if (it == regular.end()) return {};
  const auto set = p.Set(type);
  // Any other code is named by its position among the regular codes. For example, a code found
  // third in the list takes set[2]'s name. A code that is not offered, or lies past the set, gets
  // an empty name.
  const auto k = static_cast<std::size_t>(it - regular.begin());
  return k < set.size() ? std::string(set[k].name) : std::string();
}

// In the same order as stageA, stageB and stageC, both in OnInitDialog and in OnOK.
constexpr int kStageLists[3] = {IDC_STC_FIRST, IDC_STC_SECOND, IDC_STC_THIRD};

}  // namespace

LyrDlgStageChange::LyrDlgStageChange(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_STAGE_CHANGE, parent), m_pDoc(doc) {}

bool LyrDlgStageChange::OnInitDialog() {
  if (!m_pDoc) return true;
  const StageTypeParam& p = m_pDoc->Params.stageType;
  const std::vector<int> codes = OfferedStageCodes(p.stageType, p.sharedInUse);
  const LogicOptionParam& o = m_pDoc->Params.logicOption;
  const int stored[3] = {o.stageA, o.stageB, o.stageC};
  for (int l = 0; l < 3; ++l) {
    ui::Control list = Item(kStageLists[l]);
    list.ResetContent();
    for (int code : codes) {
      const int row = list.AddString(StageName(*m_pDoc, code));
      // The item data holds the stage code, so OnOK stores the code and not the row.
      list.SetItemData(row, code);
    }
    const auto it = std::find(codes.begin(), codes.end(), stored[l]);
    // A stored code that is not offered leaves the list without a selection, and OnOK then keeps
    // that code.
    list.SetCurSel(it == codes.end() ? -1 : static_cast<int>(it - codes.begin()));
  }
  return true;
}

// Writes straight into the document's logic options. Nothing is checked, and the dialog closes
// with IDOK even without a document.
void LyrDlgStageChange::OnOK() {
  if (m_pDoc) {
    LogicOptionParam& o = m_pDoc->Params.logicOption;
    std::uint8_t* targets[3] = {&o.stageA, &o.stageB, &o.stageC};
    for (int l = 0; l < 3; ++l) {
      ui::Control list = Item(kStageLists[l]);
      const int sel = list.GetCurSel();
      // A list left without a selection keeps its stored code.
      if (sel >= 0) *targets[l] = static_cast<std::uint8_t>(list.GetItemData(sel));
    }
  }
  EndDialog(ui::IDOK);
}

// ---- Set dose time --------------------------------------------------------------------------

LyrDlgSetDoseTime::LyrDlgSetDoseTime(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_SET_DOSE_TIME, parent), m_pDoc(doc) {
  MapCommand(IDC_DOSE_USE, [this] {
    // The check box and the two radio buttons only update the members and refresh which controls
    // are live. Nothing is stored in the document.
    m_UseDoseLatency = IsDlgButtonChecked(IDC_DOSE_USE);
    ShowChoice();
  });
  MapCommand(IDC_DOSE_REAL_TIME, [this] {
    m_Choice = 0;
    ShowChoice();
  });
  MapCommand(IDC_DOSE_EVENT, [this] {
    m_Choice = 1;
    ShowChoice();
  });
}

LyrDlgSetDoseTime::~LyrDlgSetDoseTime() = default;

bool LyrDlgSetDoseTime::OnInitDialog() {
  if (!m_pDoc) return true;
  // Clock mode needs both the program's clock display and a known start time. Otherwise the base
  // is the elapsed-time base date.
  const bool clock = ClockTimeDisplay != 0 && m_pDoc->RecordInfo.startTimeValid != 0;
  const auto& st = m_pDoc->RecordInfo.startDateTime;
  const CalendarTime base = clock ? CalendarTime{st[0], st[1], st[2], st[3], st[4], st[5]} : kElapsedBaseDate;
  const CalendarTime dose{m_DoseDateTime[0], m_DoseDateTime[1], m_DoseDateTime[2],
                          m_DoseDateTime[3], m_DoseDateTime[4], m_DoseDateTime[5]};
  const std::int64_t length = std::max<std::int32_t>(m_pDoc->GetRecordSec(), 0);
  // Seconds from the base to the dose, held to 0..recording length. For example, a 3600 s
  // recording and a dose 7200 s after the base give 3600; a dose before the base gives 0.
  m_DoseTime = static_cast<std::int32_t>(std::clamp<std::int64_t>(SecondsBetween(base, dose), 0, length));

  // m_pDoc and the time mode must be set before SetSeconds. SetSeconds calls ShowAll, whose Scale
  // reads both of them.
  panel_ = std::make_unique<LyrDlgTimePointCompact>(this);
  panel_->CreatePanel(this, IDC_DOSE_PANEL_FRAME);
  panel_->m_pDoc = m_pDoc;
  panel_->SetCaption(res::LoadString(IDS_SD_SET_TIME));
  panel_->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
  panel_->SetSeconds(m_DoseTime);

  ui::Control list = Item(IDC_DOSE_EVENTS);
  list.SetFullRowSelect(true);
  list.SetGridLines(true);
  list.InsertColumn(0, res::LoadString(IDS_SD_COL_DATE), 120);
  list.InsertColumn(1, res::LoadString(IDS_SD_COL_EVENT_NAME), 150);
  for (const CQLM2_AnalyzerDoc::EventEntry& e : m_pDoc->Events) {
    std::string when;
    // The event's position is on the recording's clock; the label names its moment, before
    // the analysed start too.
    const std::int64_t ms = m_pDoc->EventRate > 0 ? static_cast<std::int64_t>(e.position) * 1000 / m_pDoc->EventRate : 0;
    m_pDoc->GetMSecTimeString(ClockTimeDisplay, analysisclock::ToAnalysed(*m_pDoc, ms, 1000), &when);
    const int row = list.InsertItem(-1, when);
    // An event type outside the name table gets an empty name column.
    const bool known = e.type >= 0 && e.type < static_cast<std::int32_t>(m_pDoc->EventNames.size());
    list.SetItemText(row, 1, known ? m_pDoc->EventNames[static_cast<std::size_t>(e.type)] : std::string());
  }
  CheckDlgButton(IDC_DOSE_USE, m_UseDoseLatency != 0 ? 1 : 0);
  // Any m_Choice other than 1 selects "Real time".
  CheckRadioButton(IDC_DOSE_REAL_TIME, IDC_DOSE_EVENT, m_Choice == 1 ? IDC_DOSE_EVENT : IDC_DOSE_REAL_TIME);
  ShowChoice();
  return true;
}

void LyrDlgSetDoseTime::ShowChoice() {
  // With the dose latency unused, every choice control and the panel are disabled, but the one
  // matching m_Choice stays visible.
  const bool use = m_UseDoseLatency != 0;
  EnableItem(IDC_DOSE_REAL_TIME, use);
  EnableItem(IDC_DOSE_EVENT, use);
  EnableItem(IDC_DOSE_EVENTS, use);
  if (panel_) panel_->EnableControls(use);
  // The panel for a time of the recording, the list for an event; never both.
  ShowItem(IDC_DOSE_EVENTS, m_Choice == 1);
  if (panel_) panel_->ShowWindow(m_Choice == 1 ? ui::SW_HIDE : ui::SW_SHOW);
}

void LyrDlgSetDoseTime::OnOK() {
  // The check box is read again here, so its final state counts even though the command handler
  // also tracks it.
  m_UseDoseLatency = IsDlgButtonChecked(IDC_DOSE_USE);
  if (m_UseDoseLatency != 0 && m_pDoc) {
    if (m_Choice == 0) {
      m_DoseTime = panel_ ? panel_->GetSeconds() : m_DoseTime;
    } else {
      const std::vector<int> rows = Item(IDC_DOSE_EVENTS).GetSelectedIndexes();
      // List rows match Events in order. No selection, or a row past the events, shows the message
      // and leaves the dialog open.
      if (rows.empty() || rows.front() >= static_cast<int>(m_pDoc->Events.size())) {
        ui::MessageBox(res::LoadString(IDS_SD_SELECT_EVENT));
        return;
      }
      const auto& e = m_pDoc->Events[static_cast<std::size_t>(rows.front())];
      // Whole seconds, truncated: position 2750 at 500 per second gives 5.
      m_DoseTime = m_pDoc->EventRate > 0 ? e.position / m_pDoc->EventRate : 0;
    }
  }
  EndDialog(ui::IDOK);
}

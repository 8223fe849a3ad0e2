/*
 * Answers shared by the hypnogram and the trend graphs: it maps stage codes to stage records and
 * to hypnogram rows, builds time-scale ticks, and converts between trend items and logic parameter
 * codes to read and write condition thresholds. Stage records 0..21 form four per-type sets and
 * indexes from 22 name the shared extra stages; rows are visited in show order by WalkRows.
 * Threshold lookups use the condition set chosen by the document's stage type, trying the row
 * selected in the Logic pane first and then the first condition whose term names the graph's item.
 */
#include "app/trend/lyr_trend_tool.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/trend_settings.h"
#include "app/workspace/logic_list_state.h"

namespace {

constexpr int kNoRecord = -1;
// Record indexes at or above this name shared extra stages at index minus 22; lower indexes name
// the per-type records.
constexpr int kExtraFirst = 22;

// Records of codes 1..7 by stage type (-1: the type has no row for the code).
constexpr std::array<std::array<int, 7>, 4> kStageRecords{{
    {0, 1, 2, 3, 4, 5, 6},
    {7, 8, 9, 10, 11, kNoRecord, 12},
    {13, 14, 15, kNoRecord, 16, kNoRecord, 17},
    {18, 19, 20, kNoRecord, kNoRecord, kNoRecord, 21},
}};

// The index must come from StageRecordIndex or WalkRows and must not be kNoRecord.
const StageRecord& RecordAt(const StageTypeParam& s, int index) {
  return index >= kExtraFirst ? s.shared[static_cast<std::size_t>(index - kExtraFirst)]
                              : s.records[static_cast<std::size_t>(index)];
}

// An out-of-range stored stage type falls back to set 0 or set 3, so the set arrays are never
// indexed past their ends.
int TypeOf(const StageTypeParam& s) { return std::clamp<int>(s.stageType, 0, 3); }
int ExtrasInUse(const StageTypeParam& s) { return std::clamp<int>(s.sharedInUse, 0, StageTypeParam::kFreeStageCount); }

// Walks the shown records in show order; visit(record index) returns false to stop.
template <class Visit>
void WalkRows(const StageTypeParam& s, int extraLimit, Visit visit) {
  // Only show orders 1 to 10 are visited, so a shown record whose order lies outside that range
  // never gets a row. Within one order the type's records come before the extras, and a false from
  // visit ends the whole walk, not just the current order.
  const int type = TypeOf(s);
  const int first = StageTypeParam::kSetFirst[static_cast<std::size_t>(type)];
  const int size = StageTypeParam::kSetSize[static_cast<std::size_t>(type)];
  for (int order = 1; order <= 10; ++order) {
    for (int i = first; i < first + size; ++i) {
      const StageRecord& r = s.records[static_cast<std::size_t>(i)];
      if (r.showInHypnogram != 0 && r.showOrder == order && !visit(i)) return;
    }
    for (int e = 0; e < extraLimit; ++e) {
      const StageRecord& r = s.shared[static_cast<std::size_t>(e)];
      if (r.showInHypnogram != 0 && r.showOrder == order && !visit(kExtraFirst + e)) return;
    }
  }
}

// Categories 21 and 22 are the per-channel items, whose third index is the channel.
bool IsChannelItem(int category) { return category == 21 || category == 22; }

bool SameItem(const TrendItemKey& a, const TrendItemKey& b) {
  // The third index is compared only for channel items, since for other categories it plays no
  // part in the parameter code.
  return a.category == b.category && a.sub == b.sub && (!IsChannelItem(a.category) || a.third == b.third);
}

bool TermMatches(const LogicTerm& term, int code, const TrendItemKey& item) {
  // Code 0 means the item has no parameter code, so it never matches; the term's channel counts
  // only for channel items.
  return code != 0 && term.valueCode == code && (!IsChannelItem(item.category) || term.channel == item.third);
}

// Stores new bounds into a pair: a new lower above the upper swaps them, a new upper below
// the lower likewise.
void ApplyBounds(LogicTerm& term, std::optional<float> lower, std::optional<float> upper) {
  // Lower is applied first and upper is then tested against the possibly changed lower. Example:
  // bounds 10..20 with new lower 25 and new upper 15: the lower step gives 20..25, then 15 is
  // below 20 so the result is 15..20. An empty optional leaves that bound untouched.
  if (lower) {
    if (*lower <= term.upper) {
      term.lower = *lower;
    } else {
      term.lower = term.upper;
      term.upper = *lower;
    }
  }
  if (upper) {
    if (*upper >= term.lower) {
      term.upper = *upper;
    } else {
      term.upper = term.lower;
      term.lower = *upper;
    }
  }
}

bool LogicPaneActive() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  return frame != nullptr && frame->WorkspaceTabs.IsLogicPaneActive();
}

// The selected condition row of the Logic pane that is not its last row, or -1.
int SelectedConditionRow() {
  // The last row of the list is never taken, and the row must also fit kConditionsPerSet because
  // it indexes the condition set directly.
  if (!LogicPaneActive()) return -1;
  const LogicListState state = GetLogicListState();
  if (state.selectedRow < 0 || state.selectedRow >= state.rowCount - 1) return -1;
  if (state.selectedRow >= LogicParam::kConditionsPerSet) return -1;
  return state.selectedRow;
}

}  // namespace

// Example: category 6 sub 1 gives 5 + 2 * 1 + 1 = 8. Category 21 pairs bands: subs 0..5 give the
// even codes 14..24 and subs 6..11 the odd codes 15..25, e.g. sub 7 gives 17.
int ItemParameterCode(const TrendItemKey& item) {
  const int c = item.category, s = item.sub;
  if (c >= 1 && c <= 3 && s == 0) return c;
  if (c == 4 && s == 1) return 4;
  if (c >= 5 && c <= 7 && (s == 0 || s == 1)) return 5 + 2 * (c - 5) + s;
  if (c == 10 && s == 1) return 11;
  if (c == 9 && s == 2) return 12;
  if (c == 8 && s == 0) return 13;
  if (c == 21 && s >= 0 && s < 12) return s < 6 ? 14 + 2 * s : 15 + 2 * (s - 6);
  if (c == 22) {
    // Free trend sub-items map to codes out of order; kFreeSub in ItemOfParameterCode holds the
    // inverse, e.g. sub 3 gives 31 and code 31 gives back sub 3.
    static constexpr std::array<int, 7> kFree{26, 27, 28, 31, 29, 30, 32};
    if (s >= 0 && s < 7) return kFree[static_cast<std::size_t>(s)];
  }
  return 0;
}

// Inverse of ItemParameterCode. The channel is used only for codes 14..32, and other items get
// third 0. Example: code 17 gives band (17 - 14) / 2 = 1, odd, so sub 7 on the given channel.
std::optional<TrendItemKey> ItemOfParameterCode(int code, int channel) {
  if (code >= 1 && code <= 3) return TrendItemKey{code, 0, 0};
  if (code == 4) return TrendItemKey{4, 1, 0};
  // Two codes per category, e.g. code 8 gives category 5 + 3 / 2 = 6, sub 3 % 2 = 1.
  if (code >= 5 && code <= 10) return TrendItemKey{5 + (code - 5) / 2, (code - 5) % 2, 0};
  if (code == 11) return TrendItemKey{10, 1, 0};
  if (code == 12) return TrendItemKey{9, 2, 0};
  if (code == 13) return TrendItemKey{8, 0, 0};
  if (code >= 14 && code <= 25) {
    const int band = (code - 14) / 2;
    return TrendItemKey{21, (code - 14) % 2 == 0 ? band : band + 6, channel};
  }
  static constexpr std::array<int, 7> kFreeSub{0, 1, 2, 4, 5, 3, 6};  // codes 26..32
  if (code >= 26 && code <= 32) return TrendItemKey{22, kFreeSub[static_cast<std::size_t>(code - 26)], channel};
  return std::nullopt;
}

// Codes above 20 are reduced once, e.g. 23 looks up code 3. Codes 8..10 name the shared extras
// 22..24 whatever the stage type, and any other code outside 1..7, or a type outside 0..3, gives
// kNoRecord. Example: code 4 under type 2 has no row and gives -1.
int LyrTrendTool::StageRecordIndex(int code, int stageType) {
  if (code > 20) code -= 20;
  if (code >= 8 && code <= 10) return kExtraFirst + code - 8;
  if (code < 1 || code > 7 || stageType < 0 || stageType > 3) return kNoRecord;
  return kStageRecords[static_cast<std::size_t>(stageType)][static_cast<std::size_t>(code - 1)];
}

int LyrTrendTool::GetStageRowCount(int& normal, int& extra, const StageTypeParam& stages) {
  normal = 0;
  extra = 0;
  // Every record of the type's set is counted when shown, but only the extras in use are counted.
  for (const StageRecord& r : stages.Set(TypeOf(stages)))
    if (r.showInHypnogram != 0) ++normal;
  for (int e = 0; e < ExtrasInUse(stages); ++e)
    if (stages.shared[static_cast<std::size_t>(e)].showInHypnogram != 0) ++extra;
  return normal + extra;
}

// Returns 1 and copies the record whenever the type has one for the code, whether or not it is
// shown in the hypnogram.
int LyrTrendTool::GetStageRow(int code, const StageTypeParam& stages, StageRecord* out) {
  const int index = StageRecordIndex(code, TypeOf(stages));
  if (index == kNoRecord) return 0;
  if (out != nullptr) *out = RecordAt(stages, index);
  return 1;
}

// The row is the position in WalkRows order counting from 1, and the walk stops at the match.
// Example: if the shown records are visited as 0, 1, 22, code 8 (index 22) is row 3. A code whose
// record is not shown gets 0.
int LyrTrendTool::GetStageRowNumber(int code, const StageTypeParam& stages) {
  const int index = StageRecordIndex(code, TypeOf(stages));
  if (index == kNoRecord) return 0;
  int row = 0, found = 0;
  WalkRows(stages, ExtrasInUse(stages), [&](int i) {
    ++row;
    if (i == index) found = row;
    return found == 0;
  });
  return found;
}

// Extras are limited to extraShown and to those in use, and the walk stops once total labels are
// collected. It always returns 1, leaving the vector empty when total is zero or less.
int LyrTrendTool::GetStageLabels(int total, int extraShown, const StageTypeParam& stages,
                                 std::vector<std::string>& labels) {
  labels.clear();
  if (total <= 0) return 1;
  WalkRows(stages, std::clamp(extraShown, 0, ExtrasInUse(stages)), [&](int i) {
    labels.push_back(RecordAt(stages, i).name);
    return static_cast<int>(labels.size()) < total;
  });
  return 1;
}

// Example: 90 minutes per line falls in the up-to-120 band and gives a 60-minute step.
int LyrTrendTool::GetTimeScaleStep(int minutes) {
  if (minutes <= 10) return 5;
  if (minutes <= 30) return 10;
  if (minutes <= 60) return 30;
  if (minutes <= 120) return 60;
  if (minutes <= 720) return 120;
  if (minutes <= 1440) return 360;
  return 720;
}

std::vector<LyrTrendTool::TimeScaleTick> LyrTrendTool::TimeScaleTicks(std::int64_t startSecond,
                                                                      std::int64_t spanSeconds, int stepSeconds,
                                                                      double originX, double width) {
  std::vector<TimeScaleTick> ticks;
  // A non-positive span or step, or a width that is not positive (NaN included), gives no ticks.
  if (spanSeconds <= 0 || stepSeconds <= 0 || !(width > 0.0)) return ticks;
  const std::int64_t step = stepSeconds;
  // The first whole step at or after the start (also before the day the scale counts from).
  std::int64_t t = startSecond >= 0 ? (startSecond + step - 1) / step * step : -((-startSecond) / step * step);
  for (; t < startSecond + spanSeconds; t += step) {
    TimeScaleTick tick;
    // Example: origin 10, width 600, span 3600 and a tick 900 s after the start give x = 10 + 900
    // * 600 / 3600 = 160.
    tick.x = static_cast<int>(originX + static_cast<double>(t - startSecond) * width / static_cast<double>(spanSeconds));
    // Wraps into one day also for negative moments, e.g. t = -60 gives 86340, labelled 23:59, and
    // t = 86400 gives 00:00.
    const std::int64_t day = ((t % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(day / 3600), static_cast<int>(day % 3600 / 60));
    tick.label = text;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

// The set is chosen by the clamped stage type; without a document there is no set and every
// threshold call returns 0.
LogicCondition* LyrTrendTool::CurrentSet() const {
  if (doc_ == nullptr) return nullptr;
  return doc_->Params.logic.sets[static_cast<std::size_t>(TypeOf(doc_->Params.stageType))].data();
}

// Conditions are walked until the first one whose stage is 0, or until kConditionsPerSet. In each
// condition term1 is tried before term2, and term2 only while andSwitch is non-zero. The bounds of
// the first matching term are returned with 1; otherwise both stay 0 and it returns 0.
int LyrTrendTool::GetItemThreshold(const TrendItemKey& item, float& lower, float& upper) const {
  lower = upper = 0.0f;
  const int code = ItemParameterCode(item);
  const LogicCondition* set = CurrentSet();
  if (code == 0 || set == nullptr) return 0;
  for (int i = 0; i < LogicParam::kConditionsPerSet && set[i].stage != 0; ++i) {
    const LogicCondition& c = set[i];
    if (TermMatches(c.term1, code, item)) {
      lower = c.term1.lower;
      upper = c.term1.upper;
      return 1;
    }
    if (c.andSwitch != 0 && TermMatches(c.term2, code, item)) {
      lower = c.term2.lower;
      upper = c.term2.upper;
      return 1;
    }
  }
  return 0;
}

// Same walk as GetItemThreshold, but here term2 is tried only when andSwitch is 1. Only the first
// matching term changes, and a bound passed as nullopt keeps its stored value.
int LyrTrendTool::SetItemThreshold(const TrendItemKey& item, std::optional<float> lower,
                                   std::optional<float> upper) const {
  const int code = ItemParameterCode(item);
  LogicCondition* set = CurrentSet();
  if (code == 0 || set == nullptr) return 0;
  for (int i = 0; i < LogicParam::kConditionsPerSet && set[i].stage != 0; ++i) {
    LogicCondition& c = set[i];
    if (TermMatches(c.term1, code, item)) {
      ApplyBounds(c.term1, lower, upper);
      return 1;
    }
    if (c.andSwitch == 1 && TermMatches(c.term2, code, item)) {
      ApplyBounds(c.term2, lower, upper);
      return 1;
    }
  }
  return 0;
}

// Clause 2 is read only when andSwitch is 1. The term's code is turned back into an item, and the
// bounds are returned only when the graph passed in holds that item; graph therefore comes back
// unchanged. A graph outside the held count gives 0.
int LyrTrendTool::GetConditionThreshold(int clause, const LogicCondition& condition, int& graph, float& lower,
                                        float& upper) const {
  lower = upper = 0.0f;
  if (clause != 1 && (clause != 2 || condition.andSwitch != 1)) return 0;
  const LogicTerm& term = clause == 1 ? condition.term1 : condition.term2;
  const std::optional<TrendItemKey> item = ItemOfParameterCode(term.valueCode, term.channel);
  if (!item) return 0;
  const int count = TrendGraphCountHeld();
  for (int g = 0; g < count; ++g) {
    if (g == graph && SameItem(TrendItemOfGraph(g), *item)) {
      graph = g;
      lower = term.lower;
      upper = term.upper;
      return 1;
    }
  }
  return 0;
}

// The row indexes the current set directly and is not limited by the stage-0 end used in the item
// walks; term1 is tried before term2.
int LyrTrendTool::SetConditionThreshold(int row, int graph, std::optional<float> lower,
                                        std::optional<float> upper) const {
  LogicCondition* set = CurrentSet();
  if (set == nullptr || row < 0 || row >= LogicParam::kConditionsPerSet) return 0;
  LogicCondition& c = set[row];
  const TrendItemKey item = TrendItemOfGraph(graph);
  for (int clause = 1; clause <= 2; ++clause) {
    if (clause == 2 && c.andSwitch != 1) break;
    LogicTerm& term = clause == 1 ? c.term1 : c.term2;
    const std::optional<TrendItemKey> termItem = ItemOfParameterCode(term.valueCode, term.channel);
    if (termItem && SameItem(*termItem, item)) {
      ApplyBounds(term, lower, upper);
      return 1;
    }
  }
  return 0;
}

// The selected Logic row wins when one of its clauses names this graph's item; otherwise the first
// matching condition of the set gives the bounds.
int LyrTrendTool::GetLogicThreshold(int graph, float& lower, float& upper) const {
  lower = upper = 0.0f;
  const LogicCondition* set = CurrentSet();
  if (set == nullptr) return 0;
  const int row = SelectedConditionRow();
  if (row >= 0) {
    for (int clause = 1; clause <= 2; ++clause) {
      // A copy is passed because GetConditionThreshold writes to its graph argument.
      int g = graph;
      if (GetConditionThreshold(clause, set[row], g, lower, upper)) return 1;
    }
  }
  return GetItemThreshold(TrendItemOfGraph(graph), lower, upper);
}

// Same order as GetLogicThreshold: the selected row first, then the first matching condition of
// the set.
int LyrTrendTool::SetLogicThreshold(int graph, std::optional<float> lower, std::optional<float> upper) const {
  if (CurrentSet() == nullptr) return 0;
  const int row = SelectedConditionRow();
  if (row >= 0 && SetConditionThreshold(row, graph, lower, upper)) return 1;
  return SetItemThreshold(TrendItemOfGraph(graph), lower, upper);
}

int LyrTrendTool::IsSameTrendItem(int graphA, int graphB) {
  const TrendItemKey a = TrendItemOfGraph(graphA), b = TrendItemOfGraph(graphB);
  // The third index is compared only for category 22.
  return a.category == b.category && a.sub == b.sub && (a.category != 22 || a.third == b.third) ? 1 : 0;
}

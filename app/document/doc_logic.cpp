// The document's logic scoring and last-stage rules, over its tables and settings.
#include <span>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/last_stage_rules.h"
#include "app/document/logic_scoring.h"

namespace {

// The context holds a pointer to the document's epoch tables, so it is valid only while the
// document lives. Every caller here builds it and uses it within a single call.
LastStageRuleContext RuleContext(CQLM2_AnalyzerDoc& doc, int lastEpoch) {
  LastStageRuleContext ctx;
  ctx.tables = &doc.EpochTables;
  ctx.option = doc.Params.logicOption;
  ctx.lastEpoch = lastEpoch;
  ctx.stageType = doc.Params.stageType.stageType;
  ctx.epochSeconds = EpochSeconds;
  ctx.learningSampleMode = LearningSampleMode;
  ctx.eogRightChannel = doc.Params.waveForm.eogRight.channel;
  ctx.eogLeftChannel = doc.Params.waveForm.eogLeft.channel;
  return ctx;
}

}  // namespace

// Exactly kLogicConditionCount conditions are read from the pointer, so the caller's array must
// hold at least that many. A fresh scoring context over the current tables and settings is built
// for each call.
std::uint8_t CQLM2_AnalyzerDoc::EvaluateLogic(const LogicCondition* conditions, int epoch,
                                              std::uint8_t* candidates) const {
  const LogicScoringContext ctx(EpochTables, Params, EpochSeconds);
  return ::EvaluateLogic(ctx, std::span<const LogicCondition>(conditions, kLogicConditionCount), epoch, candidates);
}

// Uses no document state, only the condition and the two values.
int CQLM2_AnalyzerDoc::TestLogicCondition(const LogicCondition& condition, float value1, float value2) {
  return ::TestLogicCondition(condition, value1, value2);
}

// Builds a new context each call, so it always reads the current tables and parameters.
float CQLM2_AnalyzerDoc::GetLogicParameter(int epoch, std::uint16_t code, std::uint16_t channel) const {
  return LogicScoringContext(EpochTables, Params, EpochSeconds).GetLogicParameter(epoch, code, channel);
}

// Each overload without an argument runs the rule up to LastScreenedEpoch.
void CQLM2_AnalyzerDoc::ApplyLastStageScreening() { ApplyLastStageScreening(LastScreenedEpoch); }
void CQLM2_AnalyzerDoc::ApplyLastStageScreening(int lastEpoch) { ::ApplyLastStageScreening(RuleContext(*this, lastEpoch)); }
void CQLM2_AnalyzerDoc::ApplyStageChangeRule() { ApplyStageChangeRule(LastScreenedEpoch); }
void CQLM2_AnalyzerDoc::ApplyStageChangeRule(int lastEpoch) { ::ApplyStageChangeRule(RuleContext(*this, lastEpoch)); }
// These four wrappers pass LastScreenedEpoch to rule functions whose names differ from the
// document's method names.
void CQLM2_AnalyzerDoc::ApplyRemSpindleCoexistence() { ApplyREMLevelRule(RuleContext(*this, LastScreenedEpoch)); }
void CQLM2_AnalyzerDoc::ApplyCeaseWithRem() { ApplyREMExtensionRule(RuleContext(*this, LastScreenedEpoch)); }
void CQLM2_AnalyzerDoc::ApplyThreeMinuteRule() { ApplyStage2Rule(RuleContext(*this, LastScreenedEpoch)); }
void CQLM2_AnalyzerDoc::ApplyWakeNeighbourRule() { ApplyMovementRule(RuleContext(*this, LastScreenedEpoch)); }
// Returns the combined rules' result unchanged to the caller.
int CQLM2_AnalyzerDoc::ApplyLastStageRules(int lastEpoch) { return ::ApplyLastStageRules(RuleContext(*this, lastEpoch)); }

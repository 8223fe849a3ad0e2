/*
 * Runs the per-page screening steps. The epoch values of the current page row are computed and the
 * frame is told. The page's epochs are then staged through one staging step kept for the whole
 * run, with the hypnogram strip and trend graphs scrolling to each staged epoch. The other two
 * helpers apply the last-stage rules and logic rescoring from the last screened epoch.
 */
#include "app/scoring/screening_steps.h"

#include "app/document/qlm2_analyzer_doc.h"
#include "app/raw/page_epoch_values.h"
#include "app/raw/recognition_binding.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/navigation_state.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/scoring/epoch_staging_step.h"
#include "app/trend/trend_dummy_view.h"

namespace screening {

namespace {

// The staging step's working copy of the conditions lives across the pages of a run.
LyrEpochStagingStep& StagingStep() {
  // A function-local static, built on first use and kept until the program ends.
  static LyrEpochStagingStep step;
  return step;
}

}  // namespace

void RunPagePasses(CQLM2_AnalyzerDoc& doc, CMainFrame* frame) {
  PageEpochValues values = PageEpochValuesForRow(doc, frame, kCurrentPageRow);
  CalcPageEpochValues(values);
  if (frame != nullptr) frame->PageValuesComputed();

  LyrEpochStagingStep::Page page;
  page.pageNumber = doc.CurrentPage;
  page.pageSeconds = PageSeconds;
  page.epochSeconds = EpochSeconds;
  page.parameterOnly = ScreeningParameterOnly;
  page.learningSampleMode = LearningSampleMode;
  // The lambda captures the local values by reference, so it is valid only during StagePage.
  page.overThreshold = [&values](int i) { return IsEpochOverThreshold(values, i); };
  page.classifier = &doc.AutoStaging;
  // The hypnogram strip and the trend graphs follow each staged epoch.
  LyrTrendDummyView* trend = frame != nullptr ? frame->TrendView() : nullptr;
  if (trend != nullptr) {
    page.staged = [trend](int i, bool last) {
      // The last epoch of the page passes 1.
      trend->StageArea.ScrollToEpoch(0, i, last ? 1 : 0);
      trend->TrendArea.ScrollToEpoch(0, i, last ? 1 : 0);
    };
  }
  StagingStep().StagePage(doc, page);
  // Repaints once after the whole page is staged.
  if (trend != nullptr) trend->Invalidate(false);
}

int ApplyLastStage(CQLM2_AnalyzerDoc& doc) { return doc.ApplyLastStageRules(doc.LastScreenedEpoch); }

void RescoreByLogic(CQLM2_AnalyzerDoc& doc, int learningSampleMode) {
  LyrEpochStagingStep::RescoreByLogic(doc, doc.LastScreenedEpoch, EpochSeconds, learningSampleMode);
}

}  // namespace screening

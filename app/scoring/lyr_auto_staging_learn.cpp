// Growing the learned model: the user picks the learning-sample files in the selection dialog,
// which grows one tree per file; the staging member then holds the trees.
#include "app/document/learned_staging_strings.h"
#include "app/document/lyr_auto_staging.h"
#include "app/scoring/lyr_dlg_select_learning_file.h"
#include "platform/res/resource_store.h"
#include "platform/ui/messages.h"

int LyrAutoStaging::Learn() {
  LyrDlgSelectLearningFile dlg;
  if (!ReadLearningIni()) return 0;
  FreeModel();
  dlg.selectionCount = 0;
  dlg.treeCount = 0;
  dlg.modelFolder = modelFolder_;
  dlg.parameters = parameters;
  dlg.models.clear();
  dlg.modelTemplate = std::move(template_);
  dlg.learningInfo = info_;
  dlg.displayItems.fill(1);
  const int result = dlg.DoModal();
  template_ = std::move(dlg.modelTemplate);
  if (result != ui::IDOK) return 0;
  selectionCount_ = dlg.selectionCount;
  models_ = std::move(dlg.models);  // the tree count is the number of records
  modelFolder_ = dlg.modelFolder;
  info_ = dlg.learningInfo;
  Say(res::LoadString(kIdsLearningComplete), true);
  return StoreModelFolder();
}

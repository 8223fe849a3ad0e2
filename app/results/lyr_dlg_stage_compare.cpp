/*
 * Lets the user pick two loaded result files, each with a start epoch, and shows how their stages
 * compare. The constructor maps clicks on either file list to OnFileClick, which enables that
 * side's time-point picker and sets it to the chosen file's epoch range. OnInitDialog fills both
 * lists with the same files and creates both pickers. OnOK reads both selections and both pickers'
 * epochs, runs CompareStages, and writes the rows and total into the result list and total box.
 */
#include "app/results/lyr_dlg_stage_compare.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::uint32_t kIdsEpochDifferent = 2383;
constexpr std::uint32_t kIdsColResultFile = 65392;
constexpr std::uint32_t kIdsColEpochTime = 65393;
constexpr std::uint32_t kIdsColStage = 65394;
constexpr std::uint32_t kIdsColDistribution = 65395;
constexpr std::uint32_t kIdsColEachStage = 65396;
constexpr std::uint32_t kIdsFile1Start = 65397;
constexpr std::uint32_t kIdsFile2Start = 65398;
constexpr int kColumnWidth = 70;

// Side 0 is the first file list; any other value selects the second.
int ListOf(int which) { return which == 0 ? IDC_SCMP_FILE1 : IDC_SCMP_FILE2; }

// The file name without folder and extension.
std::string BareName(const std::string& path) {
  // The dot test skips a leading dot, so ".res" stays whole while "night.res" becomes "night".
  std::string name = sys::FileNameOf(path);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Columns keep their width unless a name or title needs more.
void WidenToContent(ui::Control& list, int columns) {
  // The widths are saved before auto-sizing so that narrow content never shrinks a column below
  // its width.
  std::vector<int> widths;
  for (int c = 0; c < columns; ++c) widths.push_back(list.GetColumnWidth(c));
  list.AutoSizeColumns();
  // For example, a 70-wide column whose content needs 120 becomes 120, and one needing 40 stays
  // 70.
  for (int c = 0; c < columns; ++c)
    list.SetColumnWidth(c, std::max(widths[static_cast<std::size_t>(c)], list.GetColumnWidth(c)));
}

}  // namespace

LyrDlgStageCompare::LyrDlgStageCompare(const UtilityResultFiles* files, ui::Window* parent)
    : ui::Dialog(IDD_STAGE_COMPARE, parent), files_(files) {
  // Each lambda captures its side index, so one handler serves both lists.
  for (int which : {0, 1}) MapNotify(ListOf(which), ui::NM_CLICK, [this, which] { OnFileClick(which); });
}

LyrDlgStageCompare::~LyrDlgStageCompare() = default;

bool LyrDlgStageCompare::OnInitDialog() {
  // With no file set, both lists stay empty and the pickers get no file time or range.
  const int count = files_ != nullptr ? files_->Count() : 0;
  for (int which : {0, 1}) {
    ui::Control list = Item(ListOf(which));
    list.SetFullRowSelect(true);
    list.SetMultiSelect(false);
    list.InsertColumn(0, res::LoadString(kIdsColResultFile), kColumnWidth);
    list.InsertColumn(1, res::LoadString(kIdsColEpochTime), kColumnWidth);
    for (int s = 0; s < count; ++s) {
      const UtilityResultFileRec& f = *files_->File(s);
      const int row = list.InsertItem(-1, BareName(f.path));
      list.SetItemText(row, 1, std::to_string(f.epochTime));
    }
    // Widening runs after all rows are in, so the longest name sets the width.
    WidenToContent(list, 2);
  }
  // Both pickers start over the shortest file, disabled until a file is chosen.
  const UtilityResultFileRec* shortest = files_ != nullptr ? files_->File(files_->FindShortestFile()) : nullptr;
  start1_ = std::make_unique<LyrDlgTimePoint>(this);
  start2_ = std::make_unique<LyrDlgTimePoint>(this);
  for (int which : {0, 1}) {
    LyrDlgTimePoint& panel = *StartPanel(which);
    panel.CreatePanel(this, which == 0 ? IDC_SCMP_START1 : IDC_SCMP_START2);
    panel.SetCaption(res::LoadString(which == 0 ? kIdsFile1Start : kIdsFile2Start));
    if (shortest != nullptr) {
      panel.SetFileTime(shortest->startDateTime, shortest->epochTime, static_cast<std::int16_t>(ClockTimeDisplay));
      // The last selectable epoch is epochCount − 1, and it is never below 0: a file of 0 epochs
      // gives the range 0..0.
      panel.SetRange(0, std::max(shortest->epochCount - 1, 0));
    }
    panel.SetEpoch(0);
    panel.EnableControls(false);
  }
  ui::Control result = Item(IDC_SCMP_RESULT);
  result.SetFullRowSelect(true);
  result.InsertColumn(0, res::LoadString(kIdsColStage), kColumnWidth);
  result.InsertColumn(1, res::LoadString(kIdsColDistribution), kColumnWidth);
  result.InsertColumn(2, res::LoadString(kIdsColEachStage), kColumnWidth);
  return true;
}

void LyrDlgStageCompare::OnFileClick(int which) {
  LyrDlgTimePoint& panel = *StartPanel(which);
  // Controls are disabled first so that a click that leaves nothing selected keeps the picker
  // disabled.
  panel.EnableControls(false);
  const std::vector<int> rows = Item(ListOf(which)).GetSelectedIndexes();
  const UtilityResultFileRec* f = rows.empty() || files_ == nullptr ? nullptr : files_->File(rows.front());
  if (f == nullptr) return;
  panel.EnableControls(true);
  panel.SetFileTime(f->startDateTime, f->epochTime, static_cast<std::int16_t>(ClockTimeDisplay));
  panel.SetRange(0, std::max(f->epochCount - 1, 0));
  // Choosing another file always resets the start to its first epoch.
  panel.SetEpoch(0);
}

void LyrDlgStageCompare::OnOK() {
  const std::vector<int> rowsA = Item(IDC_SCMP_FILE1).GetSelectedIndexes();
  const std::vector<int> rowsB = Item(IDC_SCMP_FILE2).GetSelectedIndexes();
  // Both sides need a selection; otherwise nothing happens and the previous result stays.
  if (rowsA.empty() || rowsB.empty() || files_ == nullptr) return;
  const UtilityResultFileRec* a = files_->File(rowsA.front());
  const UtilityResultFileRec* b = files_->File(rowsB.front());
  if (a == nullptr || b == nullptr) return;
  // Files with different epoch lengths are not compared: a beep and a message, and the result list
  // is left unchanged.
  if (a->epochTime != b->epochTime) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(res::LoadString(kIdsEpochDifferent), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  result_ = CompareStages(*a, start1_->GetEpoch(), *b, start2_->GetEpoch());
  ui::Control list = Item(IDC_SCMP_RESULT);
  // The previous rows are removed first so that each comparison shows only its own result.
  list.DeleteAllItems();
  for (const StageCompareRow& r : result_.rows) {
    const int row = list.InsertItem(-1, r.label);
    list.SetItemText(row, 1, r.distribution);
    list.SetItemText(row, 2, r.eachStage);
  }
  WidenToContent(list, 3);
  SetDlgItemText(IDC_SCMP_TOTAL, result_.total);
}

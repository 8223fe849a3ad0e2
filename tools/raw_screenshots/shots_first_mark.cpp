// The Mark pane right after the first mark made by hand on the night: the mark listed with its
// type, without any other step.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_events_marks.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "shots.h"

namespace {

constexpr int kMarkPane = 11;

bool ShootFirstMark(ShotContext& c) {
  LyrWorkspaceDummyView* ws = c.frame.WorkspaceView();
  LyrRawDummyView* raw = c.frame.RawView();
  MarkTable& marks = c.doc.Marks;
  if (ws == nullptr || raw == nullptr || raw->Row(2) == nullptr || marks.FlagLength() <= 0) return false;
  LyrWorkspaceMarkView* pane = ws->MarkView();
  if (pane == nullptr) return false;
  // The night as a fresh one: no mark, no mark type on; the pane filled so.
  const MarkTypeParam savedTypes = c.doc.Params.markType;
  std::vector<std::vector<std::uint8_t>> savedFlags;
  for (int t = 0; t < kMarkTypeCount; ++t) {
    const std::uint8_t* f = marks.Flags(t);
    savedFlags.emplace_back(f, f + marks.FlagLength());
    marks.SetPoints(t, 0, marks.FlagLength(), 0);
    c.doc.Params.markType.items[static_cast<std::size_t>(t)].triggerDetect = 0;
  }
  pane->UpdateMarkTypeFlags();
  pane->FillMarkTypeList();
  pane->MarkForRefill();
  pane->UpdateMarkList();
  c.frame.WorkspaceTabs.SelectPane(kMarkPane);
  c.frame.WorkspaceTabs.ShowSelectedPane(kMarkPane);
  testhooks::ProcessMessages();
  // The second type switched on, then 4 s of the page marked with it from the range menu.
  auto& item = c.doc.Params.markType.items[1];
  item.triggerDetect = 1;
  item.show = 1;
  if (item.name.empty()) item.name = "Mark2";
  std::uint32_t rate = 0;
  c.frame.GetMaxShownChannelRate(&rate, nullptr);
  const std::int32_t pageStart = c.doc.CurrentPage * PageSeconds;
  c.frame.EditRange = {2, static_cast<std::int32_t>((pageStart + 6) * rate), 2,
                       static_cast<std::int32_t>((pageStart + 10) * rate)};
  const bool made = ui::ExecuteCommand(*raw->Row(2)->AreaView(), rawevents::kCmdMarkFirst);
  testhooks::ProcessMessages();
  const std::string path = c.out + "/mark_pane_first_mark.png";
  const bool ok = made && testhooks::RenderWindowToPng(*ws, path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  // The night as it was.
  c.doc.Params.markType = savedTypes;
  for (int t = 0; t < kMarkTypeCount; ++t)
    std::copy(savedFlags[static_cast<std::size_t>(t)].begin(), savedFlags[static_cast<std::size_t>(t)].end(),
              marks.Flags(t));
  pane->UpdateMarkTypeFlags();
  pane->FillMarkTypeList();
  pane->MarkForRefill();
  pane->UpdateMarkList();
  c.frame.WorkspaceTabs.SelectPane(0);
  c.frame.WorkspaceTabs.ShowSelectedPane(0);
  return ok;
}

const ShotRegistrar kFirstMark("first_mark", ShootFirstMark);

}  // namespace

// Every dialog that the menus of every window open, each field the user can type into given
// hostile text in turn, then OK (tests/hostile_fields/dialog_sweep.h); and the edits a window
// makes in code.
#include "tests/hostile_fields/dialog_sweep.h"

namespace {

TEST_F(HostileFields, EveryDialogOfEveryWindowKeepsTheSettingsReadable) {
  CMainFrame& f = Frame();
  int commands = SweepContextMenus();
  commands += SweepFrame(f, "main");
  if (LyrWorkspaceFrame* workspace = f.WorkspaceView()->Frame()) commands += SweepFrame(*workspace, "workspace");
  if (LyrTrendFrame* trend = f.TrendView()->Frame()) commands += SweepFrame(*trend, "trend");
  if (testhooks::ChooseMenuCommand(f, {3}, ID_RESULT_FILE_COMPARE) && f.ResultCompareFrame != nullptr) {
    commands += SweepFrame(*f.ResultCompareFrame, "result comparison");
    testhooks::ChooseMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT);
    testhooks::ProcessMessages();
  }
  CheckSettings("the whole sweep");
  Report(commands);
  EXPECT_GT(progress_.size(), 40u);
}

// The edits a window makes in code are checked as a dialog's are: each hostile text typed into
// the workspace's free-search value is refused by name at Search, which then lists nothing.
TEST_F(HostileFields, EditsMadeInCodeRefuseHostileTextsAtTheirButtons) {
  ASSERT_NE(Frame().WorkspaceTabs.SearchStrip, nullptr);
  ASSERT_NE(Frame().WorkspaceTabs.SearchStrip->FreePane, nullptr);
  LyrWorkspaceSearchFreeView& pane = *Frame().WorkspaceTabs.SearchStrip->FreePane;
  pane.FillChannelCombo();
  ui::Control value(&pane, LyrWorkspaceSearchFreeView::kValueEdit);
  int typed = 0;
  for (const char* text : kHostileTexts) {
    const bool takes = ui::ParseNumber(text, nullptr) && std::abs(std::atof(text)) <= limits::kFiniteFloat.high;
    value.SetText("");
    if (*text != '\0') {
      ASSERT_TRUE(testhooks::TypeIntoControl(pane, LyrWorkspaceSearchFreeView::kValueEdit, text));
    }
    testhooks::Reset();
    pane.List().DeleteAllItems();
    ASSERT_TRUE(testhooks::ClickControl(pane, LyrWorkspaceSearchFreeView::kSearchButton));
    ++typed;
    if (takes) continue;
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << text;
    EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text.rfind("Amplitude: ", 0), 0u) << testhooks::ShownMessageBoxes()[0].text;
    EXPECT_EQ(pane.List().GetCount(), 0) << text;
    EXPECT_EQ(value.GetText(), text) << "the typed text stays to be mended";
  }
  std::cout << "1 code-made edit, " << typed << " texts given\n";
}

}  // namespace

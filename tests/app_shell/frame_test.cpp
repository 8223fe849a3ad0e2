/*
 * Tests how the main frame routes dropped files, offers recent files in the File menu with and
 * without auto play, shows the sleep disturbance item, and stores splitter ratios after a bar is
 * dragged. Each fixture test starts the app through AppTest. It then drives the frame directly or
 * through testhooks and reads back menu state, the message boxes shown, or global settings.
 */
#include "app/stored_settings/program_settings.h"
#include "app_fixture.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/splitter.h"

using MainFrame = AppTest;

// Only a final ".raf" extension in any letter case counts. A bare "raf" name, ".rafx", and ".raf"
// followed by another extension do not.
TEST(ResultFileName, OnlyTheRafExtensionInAnyCase) {
  EXPECT_TRUE(IsResultFileName("/data/night.raf"));
  EXPECT_TRUE(IsResultFileName("/data/night.RAF"));
  EXPECT_TRUE(IsResultFileName("/data/night.v2.Raf"));
  EXPECT_FALSE(IsResultFileName("/data/night.fyd"));
  EXPECT_FALSE(IsResultFileName("/data/night.raf.fyd"));
  EXPECT_FALSE(IsResultFileName("/data/raf"));
  EXPECT_FALSE(IsResultFileName("/data/night.rafx"));
}

TEST_F(MainFrame, DroppedResultFilesOpenAsResultsOthersAsRecordings) {
  ASSERT_TRUE(Start());
  testhooks::DropFiles(Frame(), {"/data/a.raf", "/data/b.RAF"});
  EXPECT_EQ(Doc().GetPathName(), "") << "a result file is not opened as a recording";
  // Both go to the result-file road, which cannot read them: nothing is taken.
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 2u);
  // Only the second box's text is pinned.
  EXPECT_EQ(testhooks::ShownMessageBoxes()[1].text, "Cannot open this file.");
  EXPECT_EQ(Frame().ResultFilePath, "");

  // Any other file goes to the document's open, which tells why a missing one cannot open.
  testhooks::Reset();
  testhooks::DropFiles(Frame(), {"/data/night.fyd"});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"/data/night.fyd\nThe file does not exist."});
  EXPECT_EQ(Frame().ResultFilePath, "");
}

TEST_F(MainFrame, AutoPlayGreysTheRecentFiles) {
  // The "/AutoPlay /1" start arguments run the program in auto play.
  ASSERT_TRUE(Start({"/AutoPlay", "/1"}));
  app_->SetRecentFiles({"/data/one.fyd", "/data/two.fyd"});
  ui::Menu* file = Frame().OpenMenuPopup(0);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->Contains(57616));
  ASSERT_TRUE(file->Contains(57617));
  // In auto play both recent-file entries are greyed, yet they still carry their paths.
  EXPECT_FALSE(file->IsItemEnabled(57616));
  EXPECT_FALSE(file->IsItemEnabled(57617));
  EXPECT_NE(file->GetItemText(57617).find("/data/two.fyd"), std::string::npos);
  EXPECT_TRUE(file->IsItemEnabled(57665)) << "the other File commands keep their state";
}

TEST_F(MainFrame, RecentFilesAreOfferedWithoutAutoPlay) {
  ASSERT_TRUE(Start());
  ui::Menu* file = Frame().OpenMenuPopup(0);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->IsItemEnabled(57616));
  EXPECT_EQ(file->GetItemText(57616), "Recent File") << "an empty list keeps the greyed placeholder";

  app_->SetRecentFiles({"/data/one.fyd", "/data/two.fyd"});
  file = Frame().OpenMenuPopup(0);
  EXPECT_TRUE(file->IsItemEnabled(57616));
  // Entries carry an "&n" accelerator before the path, numbered in list order from 1.
  EXPECT_EQ(file->GetItemText(57616), "&1 /data/one.fyd");
  EXPECT_EQ(file->GetItemText(57617), "&2 /data/two.fyd");
  testhooks::Reset();
  // Choosing the second entry opens its path through the document, so the missing file shows the
  // document's open error.
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 57617));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"/data/two.fyd\nThe file does not exist."}) << "the entry is opened (and is missing)";

  // Emptying the list restores the single greyed placeholder and removes the second entry.
  app_->SetRecentFiles({});
  file = Frame().OpenMenuPopup(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetItemText(57616), "Recent File");
  EXPECT_FALSE(file->Contains(57617));
}

TEST_F(MainFrame, SleepDisturbanceItemFollowsTheRecordingsChannels) {
  ASSERT_TRUE(Start());
  ui::Menu* sleep = Frame().GetMenu()->GetSubMenu(2);
  ASSERT_NE(sleep, nullptr);
  DocumentLoaded = 1;
  Doc().RecordInfo.channelCount = 4;
  Doc().Params.sleepDstrb = SleepDstrbParam{};
  Doc().Params.sleepDstrb.snore.channel = 7;  // outside the recording
  // With four channels, channel 7 does not make the item appear; channel 3 later does.
  Frame().UpdateSleepDisturbanceMenu();
  EXPECT_FALSE(sleep->Contains(32801));

  Doc().Params.sleepDstrb.arousal.channel = 3;
  Frame().UpdateSleepDisturbanceMenu();
  ASSERT_TRUE(sleep->Contains(32801));
  // The item goes right after 32808.
  EXPECT_EQ(sleep->FindPosition(32801), sleep->FindPosition(32808) + 1);
  EXPECT_EQ(sleep->GetItemText(32801), "Modify Sleep &Disturbance...") << "the item's own text";
  // Updating again does not insert the item a second time.
  Frame().UpdateSleepDisturbanceMenu();
  EXPECT_EQ(sleep->FindPosition(32801), sleep->FindPosition(32808) + 1) << "inserted once";
}

TEST_F(MainFrame, DraggingASplitterBarStoresTheRatios) {
  ASSERT_TRUE(Start());
  CMainFrame& frame = Frame();
  frame.ShowWindow(ui::SW_SHOWNORMAL);
  frame.MoveWindow(ui::Rect{0, 0, 1000, 800});
  // Known starting ratios and both windows docked give the splitter a fixed layout before the
  // drag.
  PaneRowRatio = 0.5;
  PaneColumnRatio = 0.6;
  TrendWindowDockState = WorkspaceWindowDockState = 1;
  frame.LayoutPanes();
  frame.OuterSplitter()->DragBar(true, 0, 200);
  const int H = frame.OuterSplitter()->GetClientRect().Height();
  const int h = frame.RawView()->GetClientRect().Height();
  // The stored row ratio is (pane height + 1) / (splitter height + 1); for example, h = 199 and H
  // = 799 give 200/800 = 0.25, close to 200/H as the next check needs.
  EXPECT_DOUBLE_EQ(PaneRowRatio, (h + 1.0) / (H + 1.0));
  EXPECT_NEAR(PaneRowRatio, 200.0 / H, 0.02);
  // The same drag also stores the column ratio from the trend view's width, using the same +1
  // formula.
  EXPECT_DOUBLE_EQ(PaneColumnRatio, (frame.TrendView()->GetClientRect().Width() + 1.0) /
                                        (frame.OuterSplitter()->GetClientRect().Width() + 1.0));
}

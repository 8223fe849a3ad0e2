/*
 * Checks how epoch and page moves on the fixture's 40-epoch recording (pages of 8 epochs, so epoch
 * e sits on page e / 8) land, and how much page data each move reads. GoTo sets epoch and page
 * directly and zeroes Doc().PageReads, so each test counts only the reads caused by its own moves.
 * Moves within a page, onto a neighbouring page, across several pages and out of the recording are
 * compared by their edge reads, full reloads, epoch spectra and frame restores.
 */
#include "tests/navigation/nav_fixture.h"

TEST_F(NavTest, JumpAcrossAPageBoundaryMovesTheBufferWindowByOnePage) {
  // Epoch 7 is the last of page 0 and epoch 8 the first of page 1, so this jump crosses exactly
  // one boundary.
  GoTo(7);
  Frame().JumpToEpoch(8, 1);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Epoch(), 8);
  EXPECT_EQ(Doc().PageReads.edgePageReads, 1);
  EXPECT_EQ(Doc().PageReads.edgeSpectrumMoves, 1);
  EXPECT_EQ(Doc().PageReads.fullReloads, 0);
  EXPECT_EQ(Doc().PageReads.epochSpectra, 1);

  Frame().JumpToEpoch(7, 1);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Epoch(), 7);
  EXPECT_EQ(Doc().PageReads.edgePageReads, 2);
  EXPECT_EQ(Doc().PageReads.fullReloads, 0);
}

// However the neighbouring page is reached (a jump into it, Page Down, Page Up), the epoch
// spectra are those of the new current epoch, once.
TEST_F(NavTest, MovesToTheNeighbouringPageComputeTheNewEpochsSpectra) {
  GoTo(2);
  Frame().JumpToEpoch(12, 1);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Doc().PageReads.edgePageReads, 1);
  EXPECT_EQ(Doc().PageReads.epochSpectra, 1);
  KeyDown(ui::VK_DOWN);
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Doc().PageReads.epochSpectra, 2);
  KeyDown(ui::VK_UP);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Doc().PageReads.epochSpectra, 3);
}

TEST_F(NavTest, SingleStepsInsideAPageNeverReadPageData) {
  GoTo(8);
  // From 8, seven single steps reach 15, the last epoch of page 1 (8..15), so no step leaves the
  // page.
  for (int i = 0; i < 7; ++i) Frame().JumpToEpoch(Epoch() + 1, 1);
  EXPECT_EQ(Epoch(), 15);
  for (int i = 0; i < 7; ++i) Frame().JumpToEpoch(Epoch() - 1, 1);
  EXPECT_EQ(Epoch(), 8);
  EXPECT_EQ(Doc().PageReads.fullReloads + Doc().PageReads.edgePageReads, 0);
  EXPECT_EQ(Doc().PageReads.epochSpectra, 14) << "each step computes the epoch's spectra";
  // Seven steps forward and seven back, each with a second argument of 1, give 14 restores.
  EXPECT_EQ(Frame().EpochFrameRestores, 14);
}

TEST_F(NavTest, StepWithoutRestoreLeavesThePageImage) {
  GoTo(8);
  // GoTo does not reset this counter, so it is zeroed here by hand.
  Frame().EpochFrameRestores = 0;
  Frame().JumpToEpoch(9, 0);
  EXPECT_EQ(Epoch(), 9);
  EXPECT_EQ(Frame().EpochFrameRestores, 0);
  Frame().JumpToEpoch(8, 0);
  EXPECT_EQ(Frame().EpochFrameRestores, 1) << "a step back always restores";
}

TEST_F(NavTest, MultiPageJumpReloadsEveryBuffer) {
  GoTo(2);
  // GoTo(2) is on page 0 and 35 / 8 is page 4, four pages away, so a full reload is expected
  // rather than an edge read.
  Frame().JumpToEpoch(35, 1);
  EXPECT_EQ(Page(), 4);
  EXPECT_EQ(Epoch(), 35);
  EXPECT_EQ(Doc().PageReads.fullReloads, 1);
  EXPECT_EQ(Doc().PageReads.edgePageReads, 0);
  Frame().JumpToEpoch(12, 1);  // two pages back
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Epoch(), 12);
  EXPECT_EQ(Doc().PageReads.fullReloads, 2);
}

TEST_F(NavTest, MovesOutOfTheRecordingChangeNothing) {
  GoTo(5);
  // kEpochs is 40, one past the last epoch 39; -1 lies before the first.
  Frame().JumpToEpoch(kEpochs, 1);
  Frame().JumpToEpoch(-1, 1);
  // The expected epochs below show the first argument taken as a page; 5 is past the last page 4.
  Frame().SetPageByEpoch(5, -1);
  Frame().SetPageByEpoch(-1, -1);
  EXPECT_EQ(Epoch(), 5);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Doc().PageReads.fullReloads + Doc().PageReads.edgePageReads, 0);
}

TEST_F(NavTest, DerivedEpochFollowsTheDirectionOfThePageMove) {
  GoTo(20);
  // From page 2 forward to page 3 the epoch is 24, the page's first; back to page 2 it is 23, that
  // page's last.
  Frame().SetPageByEpoch(3, -1);
  EXPECT_EQ(Epoch(), 24);
  Frame().SetPageByEpoch(2, -1);
  EXPECT_EQ(Epoch(), 23);
  Frame().SetPageByEpoch(0, -1);
  EXPECT_EQ(Epoch(), 0);
  // A second argument other than -1 is used as the epoch itself.
  Frame().SetPageByEpoch(2, 19);
  EXPECT_EQ(Epoch(), 19);
}

TEST_F(NavTest, VideoFollowsOnlyWhenAsked) {
  // 100 samples per second times 60 s gives 6000 samples.
  Doc().ChInfo[0].startOffset = 100 * 60;  // the analysed range starts a minute in
  GoTo(3);
  Frame().VideoTimeOfEpoch = -1.0;
  Frame().VideoFollowsWave = 0;
  Frame().JumpToEpoch(4, 1);
  Frame().SetPageByEpoch(2, -1);
  EXPECT_EQ(Frame().VideoTimeOfEpoch, -1.0);
  Frame().VideoFollowsWave = 1;
  Frame().JumpToEpoch(17, 1);
  // 17 epochs of 30 s is 510 s, plus the 60 s start offset gives 570.
  EXPECT_DOUBLE_EQ(Frame().VideoTimeOfEpoch, 17 * 30 + 60);
}

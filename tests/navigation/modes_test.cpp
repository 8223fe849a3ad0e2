/*
 * Drives mode-toggling and environment commands through the frame's command handler, using
 * scripted dialogs and message box answers from testhooks. Divided FFT mode and the animal setting
 * are switched on and off by command ids, and their checked and enabled state is read back with
 * QueryCommandState. The settings file tests check that the resume file is kept on No and that a
 * failed removal is reported.
 */
#include <fstream>

#include "app/document/resume_file.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "tests/navigation/nav_fixture.h"

TEST_F(NavTest, DividedFftAsksForTheChannelsFirstAndSwitchesOffAtOnce) {
  // A fresh night has no FFT channel (5 is beyond the one channel): "Select Channels" comes
  // first; Cancel leaves the mode off.
  Doc().Params.fftPageChannels.channels = {-1, 5, -1};
  // Dialog 171 is scripted to cancel, so the mode must stay off and unchecked.
  testhooks::ScriptDialog(171, [](ui::Dialog& d) { d.EndDialog(ui::IDCANCEL); });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33077));
  EXPECT_EQ(testhooks::ShownDialogs(), std::vector<int>{171});
  EXPECT_EQ(DividedFftMode, 0) << "Cancel: the mode stays off";
  EXPECT_EQ(ui::QueryCommandState(Frame(), 33077).Checked(), 0);
  // The first channel chosen and OK: the mode is on, checked, and the channel kept.
  testhooks::ScriptDialog(171, [](ui::Dialog& d) {
    // Selecting an item does not notify the dialog, so OnListClick is called for it to record the
    // choice before OK.
    d.Item(1078).SetSelected(0, true);
    static_cast<LyrWorkspaceDlgFFTSelectCh&>(d).OnListClick();
    EXPECT_TRUE(testhooks::ClickControl(d, ui::IDOK));
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33077));
  EXPECT_EQ(DividedFftMode, 1);
  EXPECT_EQ(ui::QueryCommandState(Frame(), 33077).Checked(), 1);
  // The chosen first channel goes into the first slot and the other two slots hold -1.
  EXPECT_EQ(Doc().Params.fftPageChannels.channels, (std::array<std::int32_t, 3>{0, -1, -1}));
  EXPECT_EQ(testhooks::UnansweredCount(), 0);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33077));
  EXPECT_EQ(DividedFftMode, 0);
  // With a valid channel the mode comes on without a question.
  testhooks::Reset();
  Doc().Params.fftPageChannels.channels = {-1, 0, -1};
  // A valid channel is already set, so this command turns the mode on without a dialog.
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33171));
  EXPECT_EQ(DividedFftMode, 1);
  EXPECT_TRUE(testhooks::ShownDialogs().empty());
  EXPECT_EQ(ui::QueryCommandState(Frame(), 33077).Checked(), 1);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33077));
  EXPECT_EQ(DividedFftMode, 0);
  DocumentLoaded = 0;
  EXPECT_FALSE(ui::QueryCommandState(Frame(), 33077).IsEnabled());
}

// Switching on asks for confirmation and Cancel keeps it off; switching off asks nothing.
TEST_F(NavTest, AnimalSettingAsksOnlyWhenSwitchingOn) {
  DocumentLoaded = 0;
  AnimalOnlyMode = 0;
  testhooks::AnswerMessageBox(ui::IDCANCEL);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33165));
  EXPECT_EQ(AnimalOnlyMode, 0) << "Cancel keeps it off";
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33165));
  EXPECT_EQ(AnimalOnlyMode, 1);
  const std::size_t asked = testhooks::ShownMessageBoxes().size();
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33165));
  EXPECT_EQ(AnimalOnlyMode, 0);
  EXPECT_EQ(testhooks::ShownMessageBoxes().size(), asked) << "off without a question";
  DocumentLoaded = 1;
  EXPECT_FALSE(ui::QueryCommandState(Frame(), 33165).IsEnabled()) << "not with a recording open";
}

// Answering No keeps the file, and the question's default button is the second one.
TEST_F(NavTest, InitializeEnvironmentRemovesTheSettingsFileOnYesOnly) {
  const std::string path = ResumeFile::Path();
  std::ofstream(path) << "x";
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33167));
  EXPECT_TRUE(sys::FileExists(path));
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().type & ui::MB_DEFMASK, ui::MB_DEFBUTTON2);
}

// The file is deleted first, so Yes cannot remove it: a message reports this and the frame stays
// open.
TEST_F(NavTest, InitializeEnvironmentReportsASettingsFileThatCannotBeRemoved) {
  sys::DeleteFile(ResumeFile::Path());
  testhooks::AnswerMessageBox(ui::IDYES);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33167));
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, "The settings file could not be removed.");
  EXPECT_TRUE(Frame().IsWindow());
}

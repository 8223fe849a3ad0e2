// "Wave detect" > "Setting" of the main frame: one modeless dialog on the current document.
#include "app/frame/lyr_dlg_wave_detect.h"
#include "app/frame/window_command_states.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/menu.h"
#include "tests/app_shell/app_fixture.h"

namespace {

using WaveDetectCommand = AppTest;

// Menus 128 and 293 are each loaded for US English (1033) and Japanese (1041). In both languages
// only menu 293 carries the Wave detect commands, and it has exactly one item more than menu 128.
TEST_F(WaveDetectCommand, OnlyTheAnimalEditionsMenuHasWaveDetect) {
  for (std::uint16_t language : {1033, 1041}) {
    const auto plain = ui::Menu::Load(128, language);
    const auto animal = ui::Menu::Load(293, language);
    ASSERT_TRUE(plain && animal) << language;
    EXPECT_FALSE(plain->Contains(ID_WAVE_DETECT_SETTING));
    EXPECT_TRUE(animal->Contains(ID_WAVE_DETECT_SETTING));
    EXPECT_TRUE(animal->Contains(ID_WAVE_DETECT_LIST));
    EXPECT_EQ(animal->GetItemCount(), plain->GetItemCount() + 1);
  }
  EXPECT_EQ(ui::Menu::Load(293, 1033)->GetItemText(ID_WAVE_DETECT_SETTING), "Setting");
  ASSERT_TRUE(Start());
  // The running frame's menu and its window title both follow WaveDetectAvailable(), so this
  // passes in either edition.
  EXPECT_EQ(Frame().GetMenu()->Contains(ID_WAVE_DETECT_SETTING), WaveDetectAvailable());
  EXPECT_EQ(Frame().GetWindowText(), WaveDetectAvailable() ? "Vellisom for Animal" : "Vellisom");
}

TEST_F(WaveDetectCommand, SettingOpensOneDialogOnTheDocumentAndCancelClosesIt) {
  ASSERT_TRUE(Start());
  // A loaded document with one named channel is what enables Setting. The flag is set back to 0 at
  // the end of the test.
  DocumentLoaded = 1;
  Doc().RecordInfo.channelCount = 1;
  Doc().ChInfo[0].name = "EEG";
  ASSERT_TRUE(ui::QueryCommandState(Frame(), ID_WAVE_DETECT_SETTING).IsEnabled());
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_WAVE_DETECT_SETTING));
  LyrDlgWaveDetect* dlg = Frame().WaveDetectDlg;
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->Document(), &Doc());
  // Combo entry 1 is the first channel, shown as its 1-based number, a colon and its name.
  EXPECT_EQ(dlg->Item(LyrDlgWaveDetect::kChannel).GetString(1), "  1:EEG");
  // A second Setting while it is open opens no other.
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_WAVE_DETECT_SETTING));
  // The frame keeps one dialog pointer, and a second Setting reuses that same dialog.
  EXPECT_EQ(Frame().WaveDetectDlg, dlg);
  ASSERT_TRUE(dlg->ClickButton(ui::IDCANCEL));
  // Cancel clears the frame's pointer at once. Pumping the messages afterwards lets the queued
  // destruction run before the test ends.
  EXPECT_EQ(Frame().WaveDetectDlg, nullptr);
  ui::PumpPendingMessages();  // the closed dialog is destroyed from the queue
  DocumentLoaded = 0;
}

}  // namespace

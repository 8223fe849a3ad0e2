// What an open holding window keeps, on the roads besides the main frame's menus: the page's
// drag menu (its choice routed into the page itself), Data Processing and Calibration, and the
// files written while the window is open (a result saved, the settings file). On an hour's
// generated night opened with its own settings, its respiration, leg, snore and arousal roles set.
#include "tests/logic_dialog/held_night.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/navigation_state.h"
#include "platform/system/program_folder.h"

#include <set>

namespace heldnight {

using HeldOnEveryRoad = HeldNight;

// The setup open from the menu, previewed or not: the drag menu offers stages and no
// sleep-disturbance item, the chosen event is not set, and the setup's Cancel leaves every table
// as it was before the setup opened. Once the setup is gone the same drag sets the event, which
// the next case's Preview and Cancel keep (a hand arousal among them).
TEST_F(HeldOnEveryRoad, TheDragMenusEventsWaitForTheSetupAndItsCancelLosesNothing) {
  struct Case {
    const char* name;
    bool preview;
    int channel;
    std::uint32_t command;
    std::vector<std::uint8_t> Tables::*table;
  };
  const Case cases[] = {
      {"OSAS on Airflow after Preview", true, kAirflow, rawevents::kCmdOsas, &Tables::resp},
      {"arousal without Preview", false, kC4A1, rawevents::kCmdArousal, &Tables::arousal},
      {"limb movement after Preview", true, kEogL, rawevents::kCmdLmRight, &Tables::lmRight},
      {"snore without Preview", false, kChinEmg, rawevents::kCmdSnore, &Tables::snore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testhooks::Reset();
    const Tables before = Read();
    LyrRawDlgSleepDisturbanceParent& setup = OpenSetup();
    if (c.preview) {
      ASSERT_NO_FATAL_FAILURE(Preview(setup));
    }
    const Tables previewed = Read();

    ASSERT_NO_FATAL_FAILURE(DragOnPage(c.channel, c.command));
    ASSERT_FALSE(testhooks::LastPopupMenuCommands().empty()) << "no drag menu opened";
    EXPECT_TRUE(Offers(32811)) << "the stages stay";
    for (const std::uint32_t id : kEventCommands) {
      EXPECT_FALSE(Offers(id)) << "offered: " << id;
    }
    EXPECT_TRUE(Read() == previewed) << "the drag set an event beside the setup";

    ASSERT_TRUE(setup.ClickButton(ui::IDCANCEL));
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().SleepDisturbanceParentDlg, nullptr);
    EXPECT_TRUE(Read() == before) << "Cancel left the tables otherwise than they were";

    // Without the setup the item is offered and acts (the drag reached the page).
    testhooks::Reset();
    ASSERT_NO_FATAL_FAILURE(DragOnPage(c.channel, c.command));
    EXPECT_TRUE(Offers(c.command));
    EXPECT_NE(Read().*c.table, before.*c.table) << "the drag set nothing without the setup";
  }
}

// An event chosen from a drag menu that was opened before the setup (the setup opened while
// the menu showed) is refused with a word naming the setup: the page's own routing of the choice
// meets the rule too. A stage chosen so still acts.
TEST_F(HeldOnEveryRoad, AnEventChosenWhileTheSetupOpenedIsRefusedNamingIt) {
  const Tables before = Read();
  testhooks::WatchPopupMenus([this] {
    if (Frame().SleepDisturbanceParentDlg == nullptr) ui::ExecuteCommand(Frame(), kCmdModifySleepDisturbance);
  });
  ASSERT_NO_FATAL_FAILURE(DragOnPage(kAirflow, rawevents::kCmdOsas));
  ASSERT_NE(Frame().SleepDisturbanceParentDlg, nullptr);
  EXPECT_TRUE(Offers(rawevents::kCmdOsas)) << "the menu was built before the setup opened";
  EXPECT_TRUE(Read() == before) << "the OSAS was set beside the setup";
  EXPECT_TRUE(ToldAbout(*Frame().SleepDisturbanceParentDlg)) << testing::PrintToString(BoxTexts());

  const int stageBefore = Doc().EpochTables.GetStage(0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(DragOnPage(kAirflow, stageBefore == 2 ? 32812 : 32811));
  EXPECT_NE(Doc().EpochTables.GetStage(0, 0, 0), stageBefore) << "a stage waited for the setup";
}

// Data Processing and Calibration beside the setup and beside the Logic window opened from
// the menu: greyed, and refused with the word naming the window when sent; no dialog of theirs
// opens, and both are back once the window is cancelled.
TEST_F(HeldOnEveryRoad, DataProcessingAndCalibrationWaitForTheSetupAndTheLogicWindow) {
  const std::function<ui::Window*()> holders[] = {
      [this]() -> ui::Window* { return &OpenSetup(); },
      [this]() -> ui::Window* { return &OpenLogicWithAConditionMoved(); },
  };
  for (const auto& open : holders) {
    for (const std::uint32_t id : {ID_DATA_PROCESSING, ID_CALIBRATION}) {
      SCOPED_TRACE(id);
      testhooks::Reset();
      ASSERT_TRUE(ui::QueryCommandState(Frame(), id).IsEnabled());
      ui::Window* holder = open();
      ASSERT_NE(holder, nullptr);
      SCOPED_TRACE(holder->GetWindowText());
      EXPECT_FALSE(ui::QueryCommandState(Frame(), id).IsEnabled());
      const std::size_t dialogs = testhooks::ShownDialogs().size();
      ui::ExecuteCommand(Frame(), id);
      testhooks::ProcessMessages();
      EXPECT_EQ(testhooks::ShownDialogs().size(), dialogs) << "its dialog opened";
      EXPECT_TRUE(ToldAbout(*holder)) << testing::PrintToString(BoxTexts());
      ASSERT_TRUE(dynamic_cast<ui::Dialog*>(holder)->ClickButton(ui::IDCANCEL));
      testhooks::ProcessMessages();
      EXPECT_TRUE(ui::QueryCommandState(Frame(), id).IsEnabled()) << "back once the window is gone";
    }
  }
}

// A result saved beside the Logic window with a condition moved holds the order in force: the
// same file as one saved after the window's Cancel. The settings file written meanwhile holds
// it too.
TEST_F(HeldOnEveryRoad, FilesWrittenBesideTheLogicWindowHoldTheOrderInForce) {
  const std::vector<std::uint8_t> inForce = ConditionSets(Doc().Params);
  // (The first save after the opening fills epoch records that later saves then repeat.)
  ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), folder_->Path() + "/first.raf"));
  LyrRawDlgDiscussin& dlg = OpenLogicWithAConditionMoved();
  const std::string beside = folder_->Path() + "/beside.raf", after = folder_->Path() + "/after.raf";
  ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), beside));
  ASSERT_EQ(Frame().WriteResumeFile(), 1);
  const std::string settings = sys::ReadWholeFile(ResumeFile::Path()).value_or("");
  ASSERT_GE(settings.size(), kConditionSetsAt + kConditionSetsSize);
  EXPECT_TRUE(std::equal(inForce.begin(), inForce.end(), settings.begin() + kConditionSetsAt,
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
      << "the settings file holds the moved order";

  ASSERT_TRUE(dlg.ClickButton(ui::IDCANCEL));
  testhooks::ProcessMessages();
  ASSERT_EQ(ConditionSets(Doc().Params), inForce);
  ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), after));
  EXPECT_TRUE(sys::ReadWholeFile(beside) == sys::ReadWholeFile(after)) << "the result holds what was cancelled";
}

// After the setup's Preview the recognition tables are the Preview's: a result save is
// refused with the word naming the setup, and no file is written.
TEST_F(HeldOnEveryRoad, NoResultIsSavedFromTheSetupsPreview) {
  LyrRawDlgSleepDisturbanceParent& setup = OpenSetup();
  ASSERT_NO_FATAL_FAILURE(Preview(setup));
  const std::string path = folder_->Path() + "/previewed.raf";
  testhooks::ChooseCommonDialogAnswers([path](const ui::CommonDialogStart&) {
    ui::CommonDialogAnswer answer;
    answer.result = ui::IDOK;
    answer.paths = {path};
    return answer;
  });
  ui::ExecuteCommand(Frame(), ID_RESULT_FILE_SAVE);
  testhooks::ProcessMessages();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(ToldAbout(setup)) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(Frame().SleepDisturbanceParentDlg, &setup);
}

// An end nobody chose (a signal, a lost display) keeps the scoring whatever window is open, and
// what it keeps is what is in force: the file kept beside a window with an edit made (a Preview
// run) is the result saved after that window's Cancel, byte for byte. On the night screened for
// sleep disturbances (its beats among them), with a hand OSAS, a hand arousal and a stage keyed.
class KeptBesideAWindow : public HeldNight {
 protected:
  static std::set<std::string> KeptFiles() {
    std::set<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(sys::UserDataFolder() + "/Kept scoring", ec))
      if (e.path().extension() == ".raf") files.insert(e.path().string());
    return files;
  }

  // `open` opens the window and edits in it; `cancel` ends it as its Cancel.
  void KeptIsTheSaveAfterCancel(const std::function<ui::Dialog*()>& open) {
    ASSERT_NO_FATAL_FAILURE(ScreenTheNight());
    const int epochs = Doc().EpochTables.EpochCount();
    const Tables before = Read();
    ui::Dialog* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->ClickButton(ui::IDCANCEL));
    testhooks::ProcessMessages();
    ASSERT_TRUE(Read() == before) << "the Cancel lost work";
    const std::string after = folder_->Path() + "/after_cancel.raf";
    ASSERT_EQ(Frame().WriteResultAnalysisFile(*night, after, 0, epochs - 1, Doc().ResultMemos), 1);
    // (The scoring stays unsaved for the end: this file is the test's, not the user's.)
    ResultModifiedState = 2;

    ASSERT_NE(open(), nullptr);
    const std::set<std::string> earlier = KeptFiles();
    Frame().EndWithoutQuestions();
    std::vector<std::string> kept;
    for (const std::string& f : KeptFiles())
      if (earlier.count(f) == 0) kept.push_back(f);
    const std::optional<std::string> keptBytes =
        kept.size() == 1 ? sys::ReadWholeFile(kept[0]) : std::nullopt, savedBytes = sys::ReadWholeFile(after);
    // The kept scoring and its notice go, so that the next start says nothing of them.
    std::error_code ec;
    std::filesystem::remove_all(sys::UserDataFolder() + "/Kept scoring", ec);
    ASSERT_EQ(kept.size(), 1u) << testing::PrintToString(BoxTexts());
    ASSERT_TRUE(keptBytes && savedBytes);
    EXPECT_EQ(keptBytes->size(), savedBytes->size());
    EXPECT_TRUE(*keptBytes == *savedBytes) << "the kept scoring is not what the window's Cancel leaves";
  }
};

TEST_F(KeptBesideAWindow, TheSetupPreviewedWithALevelChanged) {
  KeptIsTheSaveAfterCancel([this]() -> ui::Dialog* {
    const Tables shown = Read();
    LyrRawDlgSleepDisturbanceParent& setup = OpenSetupWithALevelChanged(true);
    EXPECT_FALSE(Read() == shown) << "the Preview changed no table";
    return &setup;
  });
}

TEST_F(KeptBesideAWindow, TheLogicWindowWithAConditionMoved) {
  KeptIsTheSaveAfterCancel([this]() -> ui::Dialog* { return &OpenLogicWithAConditionMoved(); });
}

TEST_F(KeptBesideAWindow, TheWaveFormWindowPreviewedWithALevelChanged) {
  KeptIsTheSaveAfterCancel([this]() -> ui::Dialog* { return OpenWaveFormPreviewedWithALevelChanged(); });
}

}  // namespace heldnight

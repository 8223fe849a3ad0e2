// The two pages of the setup window by control id, in the menu and the screening context.
#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include "app/settings/sleep_disturbance_page_common.h"
#include "platform/res/ui_resource.h"
#include "platform/system/locale.h"
#include "setup_fixture.h"

namespace {

// Gathers the positive ids of a template's controls, going down through nested children, so the
// comparison ignores order and nesting. Nodes with id zero or below are left out. A set keeps each
// id once.
std::set<int> Ids(const std::vector<res::DialogNode>& nodes) {
  std::set<int> ids;
  for (const auto& n : nodes) {
    if (n.id > 0) ids.insert(n.id);
    ids.merge(Ids(n.children));
  }
  return ids;
}

// The four setup templates are loaded under language ids 1033 and 1041, the English and Japanese
// ones. Both must load, and they must have the same control ids. Texts and positions may differ.
TEST(SetupTemplates, BothLanguagesCarryTheSameControlsAndTexts) {
  for (int id : {166, 215, 216, 217}) {
    SCOPED_TRACE(id);
    std::string error;
    const auto en = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1033, &error);
    ASSERT_TRUE(en) << error;
    const auto ja = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1041, &error);
    ASSERT_TRUE(ja) << error;
    EXPECT_EQ(Ids(en->nodes), Ids(ja->nodes));
  }
  // Each string id the setup pages use must be in both the English and the Japanese table, so
  // neither language shows an empty text.
  for (std::uint32_t s : {2080u, 2164u, 2174u, 2175u, 2176u, 2303u, 2317u, 2318u, 2335u, 2374u, 61402u, 63310u,
                          63311u, 63312u, 63313u, 63314u, 63315u, 63316u, 63317u}) {
    EXPECT_TRUE(res::HasString(s, res::Language::English)) << s;
    EXPECT_TRUE(res::HasString(s, res::Language::Japanese)) << s;
  }
}

// Menu context: nothing that decides what is recognised where can be changed.
TEST_F(SetupPages, MenuContextKeepsChannelsCursorsAndPeakLevels) {
  // The air-flow and ECG channels are set before opening, so controls that depend on those
  // channels count as usable. The loop then checks that only the context, caller 0 (menu) or 1,
  // decides whether the rest are enabled.
  Block().airFlow.channel = 5;
  Block().ecgChannel = 4;
  for (int caller : {0, 1}) {
    SCOPED_TRACE(caller);
    Open(caller);
    const bool editable = caller == 1;
    for (int id : {1286, 1287, 1289, 1817, 1333, 1334, 1437, 1297}) EXPECT_EQ(Resp().Item(id).IsEnabled(), editable) << id;
    for (int id : {1316, 1320, 1327, 1811, 1335, 1331, 1329, 1332, 1356})
      EXPECT_EQ(Move().Item(id).IsEnabled(), editable) << id;
    // These four checks hold in both contexts. They follow only from which channels are set: no
    // chest channel, no arousal channel, air flow 5 and ECG 4.
    EXPECT_FALSE(Resp().Item(1438).IsEnabled()) << "no chest channel";
    EXPECT_EQ(Move().Item(1818).IsEnabled(), editable) << "without an arousal channel";
    EXPECT_FALSE(Move().Item(1820).IsEnabled());
    EXPECT_TRUE(Resp().Item(1295).IsEnabled()) << "air flow's amplitude";
    EXPECT_FALSE(Resp().Item(1308).IsEnabled()) << "no chest amplitude";
    EXPECT_TRUE(Move().Item(1378).IsEnabled()) << "LF/HF with an ECG channel";
  }
  // Setting an arousal channel enables 1818 and 1820 even in the menu context, while 1813 and 1814
  // stay disabled.
  Block().arousal.channel = 2;
  Open(0);
  EXPECT_TRUE(Move().Item(1818).IsEnabled());
  EXPECT_TRUE(Move().Item(1820).IsEnabled());
  EXPECT_FALSE(Move().Item(1813).IsEnabled());
  EXPECT_FALSE(Move().Item(1814).IsEnabled());
}

// Combo 1286 lists "None" and then eight entries, so the stored channel is the index minus one.
// Index 6 stores 5, and index 0 stores -1.
TEST_F(SetupPages, AirflowChannelEnablesItsEditsAndTheEventColours) {
  Open(1);
  EXPECT_EQ(Entries(Resp(), 1286).front(), "None");
  EXPECT_EQ(Entries(Resp(), 1286).size(), 9u);
  for (int id : {1437, 1297, 1295, 1291, 1299, 1293, 1301, 1115, 1408, 1401}) EXPECT_FALSE(Resp().Item(id).IsEnabled()) << id;
  Choose(Resp(), 1286, 6);
  EXPECT_EQ(Block().airFlow.channel, 5);
  for (int id : {1437, 1297, 1295, 1291, 1299, 1293, 1301, 1115}) EXPECT_TRUE(Resp().Item(id).IsEnabled()) << id;
  EXPECT_FALSE(Resp().Item(1408).IsEnabled()) << "the colours need chest or abdomen too";
  // A second channel chosen on 1289 satisfies the need the message below names, which enables the
  // event colour controls 1408 and 1401.
  Choose(Resp(), 1289, 7);
  EXPECT_TRUE(Resp().Item(1408).IsEnabled());
  EXPECT_TRUE(Resp().Item(1401).IsEnabled());
  Choose(Resp(), 1286, 0);
  EXPECT_EQ(Block().airFlow.channel, -1);
  for (int id : {1297, 1291, 1115, 1408, 1401}) EXPECT_FALSE(Resp().Item(id).IsEnabled()) << id;
}

// The first negative value (or a threshold past its word) stops OK with "ERROR" on its edit;
// a text that is not wholly a number is refused as well.
TEST_F(SetupPages, ChecksRefuseNegativeValuesWithErrorOnTheEdit) {
  // `move` picks the page holding the edit. `refused` says whether OK must keep the window open.
  struct Case {
    bool move;
    int id;
    const char* text;
    bool refused;
  };
  // The cases include an overflowing "1e999", a non-number "abc", and the threshold's upper edge:
  // 256 is refused and 255 is taken. "0" on 1318 shows that zero is allowed.
  for (const Case c : {Case{false, 1299, "-1", true}, Case{false, 1115, "-0.5", true}, Case{false, 1823, "-3", true},
                       Case{true, 1326, "-2", true}, Case{true, 1332, "-1", true}, Case{false, 1299, "1e999", true},
                       Case{true, 1820, "256", true}, Case{true, 1820, "255", false}, Case{false, 1299, "abc", true},
                       Case{true, 1318, "0", false}}) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    // Each case reopens the window in the menu context, so an edit from the case before cannot
    // carry over.
    LyrRawDlgSleepDisturbanceParent& dlg = Open(0);
    testhooks::Reset();
    // The common dialog base lets the same steps edit either page.
    ui::Dialog& page = c.move ? static_cast<ui::Dialog&>(Move()) : static_cast<ui::Dialog&>(Resp());
    page.SetDlgItemText(c.id, c.text);
    ASSERT_TRUE(dlg.ClickButton(ui::IDOK));
    EXPECT_EQ(dlg.IsEnded(), !c.refused);
    if (c.refused) {
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
      // The counts name their field and the range the settings file keeps.
      const std::string expected =
          c.id == 1820   ? "Arousal threshold: the value is out of range.\nEnter a whole number from 0 to 255."
          : c.id == 1326 ? "LM least count: the value is out of range.\nEnter a whole number from 0 to 1000."
                         : "ERROR";
      EXPECT_EQ(LastBox(), expected);
      // Masking with 0xF0 keeps only the icon bits of the message box type, so other flags do not
      // affect the check.
      EXPECT_EQ(testhooks::ShownMessageBoxes()[0].type & 0xF0u, ui::MB_ICONEXCLAMATION);
      ASSERT_FALSE(testhooks::Beeps().empty());
      EXPECT_EQ(testhooks::Beeps()[0], ui::MB_ICONEXCLAMATION);
      EXPECT_TRUE(page.IsWindowVisible()) << "the page of the edit is shown";
    } else {
      EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << LastBox();
    }
  }
  // The threshold is 255 because the accepted "255" case stored it. Later cases do not change
  // 1820, and a refused OK stores nothing.
  EXPECT_EQ(Block().arousalThreshold, 255);
}

// Only equal bounds are refused. A lower bound above the upper one, 0.4 and 0.15, still passes.
TEST_F(SetupPages, LfHfBoundsOfABandMustDiffer) {
  struct Case {
    const char* lower;
    const char* upper;
    bool passes;
  };
  for (const Case c : {Case{"0.15", "0.15", false}, Case{"0.4", "0.15", true}, Case{"0.04", "0.15", true}}) {
    SCOPED_TRACE(std::string(c.lower) + "/" + c.upper);
    Open(1);
    testhooks::Reset();
    Move().SetDlgItemText(1359, c.lower);
    Move().SetDlgItemText(1361, c.upper);
    EXPECT_EQ(Move().CheckECG(), c.passes);
    // A message box appears exactly when the check fails.
    EXPECT_EQ(testhooks::ShownMessageBoxes().empty(), c.passes);
  }
}

TEST_F(SetupPages, AnalysisTimesFollowTheEpochLength) {
  struct Case {
    int epoch;
    std::vector<std::string> texts;
  };
  // The list holds those of 10 s, 20 s, 30 s, 1, 3 and 5 min that are not shorter than the epoch.
  // A 20-s epoch starts at "20sec", and a 60-s epoch at "1min".
  for (const Case& c : {Case{30, {"30sec", "1min", "3min", "5min"}}, Case{10, {"10sec", "20sec", "30sec", "1min", "3min", "5min"}},
                        Case{20, {"20sec", "30sec", "1min", "3min", "5min"}}, Case{60, {"1min", "3min", "5min"}}}) {
    SCOPED_TRACE(c.epoch);
    // The epoch length must be set before Open, because the list is filled when the page opens.
    EpochSeconds = c.epoch;
    Open(1);
    EXPECT_EQ(Entries(Move(), 1378), c.texts);
  }
  // A stored time the list lacks shows the first entry, and OK stores it.
  EpochSeconds = 30;
  // 45 s is not in the list for 30-s epochs, so index 0 is shown, and OK turns the stored value
  // into that entry's 30 s.
  Block().lfhfTimeS = 45;
  LyrRawDlgSleepDisturbanceParent& dlg = Open(0);
  EXPECT_EQ(Move().Item(1378).GetCurSel(), 0);
  ASSERT_TRUE(dlg.ClickButton(ui::IDOK));
  EXPECT_EQ(Block().lfhfTimeS, 30);
  EXPECT_EQ(Move().GetDlgItemText(1367), "Auto");
  EXPECT_EQ(Entries(Move(), 1375), (std::vector<std::string>{"Rectangular", "Hanning", "Hamming"}));
}

TEST_F(SetupPages, PositionRowsFollowTheChannelAndTheirNumber) {
  Block().positionChannel = 3;
  Open(1);
  // Choosing index 2 puts three positions in use. That enables rows 0 to 2 and disables rows 3 to
  // 5.
  Choose(Move(), 1124, 2);  // "3"
  for (int k = 0; k < 6; ++k)
    for (int id : {kSdPositionRows[k].name, kSdPositionRows[k].lower, kSdPositionRows[k].upper})
      EXPECT_EQ(Move().Item(id).IsEnabled(), k <= 2) << id;
  // Lower 3 and upper 1 is the range 1 .. 3; a long name keeps 15 bytes.
  Move().SetDlgItemText(kSdPositionRows[1].lower, "3");
  // Bounds entered the wrong way round, lower 3 and upper 1, are stored ordered as 1 to 3. The
  // name is cut to its first 15 bytes, "Left lateral de".
  Move().SetDlgItemText(kSdPositionRows[1].upper, "1");
  Move().SetDlgItemText(kSdPositionRows[0].name, "Left lateral decubitus");
  Move().SavePosition();
  EXPECT_EQ(Block().positionsInUse, 3);
  EXPECT_EQ(Block().positions[1].from, 1.0);
  EXPECT_EQ(Block().positions[1].to, 3.0);
  EXPECT_EQ(Block().positions[0].name, "Left lateral de");
  // Choosing "None" for the position channel stores -1 and disables the count combo and every
  // row's name.
  Choose(Move(), 1335, 0);
  EXPECT_EQ(Block().positionChannel, -1);
  EXPECT_FALSE(Move().Item(1124).IsEnabled());
  for (const SdPositionRowIds& row : kSdPositionRows) EXPECT_FALSE(Move().Item(row.name).IsEnabled());
}

TEST_F(SetupPages, JapanesePositionNamesAreCutBetweenCharacters) {
  // Both the resource language and the thread locale are switched, since the byte cut follows the
  // locale's code page.
  res::SetLanguage(res::Language::Japanese);
  sys::SetThreadLocale(sys::kLcidJapanese);
  Block().positionChannel = 3;
  Open(1);
  // Eight characters of two bytes each in the Japanese code page: seven fit in 15 bytes.
  Move().SetDlgItemText(kSdPositionRows[2].name, "右側臥位右側臥位");
  Move().SavePosition();
  // Seven two-byte characters take 14 bytes. An eighth would need 16, so it is dropped whole
  // rather than split.
  EXPECT_EQ(Block().positions[2].name, "右側臥位右側臥");
  // Both settings are restored so that later tests run in English.
  sys::FollowEnvironmentLocale();
  res::SetLanguage(res::Language::English);
}

// OK after edits of an ECG "Show peak" and without an SpO2 channel: the show peak is stored,
// the SpO2 show flag and level stay as stored.
TEST_F(SetupPages, OkStoresShowPeakAndKeepsSpO2WithoutItsChannel) {
  Block().spo2Show = 1;
  Block().spo2ShowLevel = 92.5;
  LyrRawDlgSleepDisturbanceParent& dlg = Open(1);
  // Unchecking 1685 clears the ECG "Show peak" option, and OK stores it as 0.
  Move().CheckDlgButton(1685, 0);
  ASSERT_TRUE(dlg.ClickButton(ui::IDOK));
  EXPECT_EQ(Block().ecgShowPeak, 0);
  EXPECT_EQ(Block().spo2Show, 1);
  EXPECT_EQ(Block().spo2ShowLevel, 92.5);

  // Once there is an SpO2 channel, the page shows the stored level with one decimal and its unit.
  Block().spo2Channel = 7;
  Open(1);
  EXPECT_EQ(Resp().GetDlgItemText(1903), "92.5");
  EXPECT_EQ(Resp().GetDlgItemText(1921), "%");
  // Clicking 1684 clears spo2Show at once, before any OK, and disables the level edit 1903 and
  // 1416.
  ASSERT_TRUE(Resp().ClickButton(1684));  // off
  EXPECT_FALSE(Resp().Item(1903).IsEnabled());
  EXPECT_FALSE(Resp().Item(1416).IsEnabled());
  EXPECT_EQ(Block().spo2Show, 0);
}

// "Lead..." and "Save..." through the file dialogs.
TEST_F(SetupPages, TemplatesSaveAndLeadThroughTheWindow) {
  testhooks::TempProgramFolder folder;
  const std::string path = folder.Path() + "/setup.sdr";
  Block().spo2Channel = 7;
  Block().spo2Show = 1;
  Block().spo2ShowLevel = 90.0;
  LyrRawDlgSleepDisturbanceParent& dlg = Open(1);
  Resp().SetDlgItemText(1299, "25");       // saved with the template
  Resp().SetDlgItemText(1903, "80.0");     // the SpO2 group is not saved by "Save..."
  // Queues the answer for the next file dialog: OK with this path.
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  // "Save..." on 1900 first takes the page's air-flow value into the block, here values[4] = 25.
  // The edited SpO2 level stays 90 in the block.
  ASSERT_TRUE(Resp().ClickButton(1900));
  EXPECT_EQ(Block().airFlow.values[4], 25.0);
  EXPECT_EQ(Block().spo2ShowLevel, 90.0);
  EXPECT_EQ(LastFolderPath, folder.Path());
  SleepDstrbParam saved = Block();

  // Another block, then "Lead...": the saved one comes back and the pages show it.
  Block().airFlow.values[4] = 10.0;
  Block().spo2ShowLevel = 70.0;
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(Resp().ClickButton(1899));
  EXPECT_EQ(Block().airFlow.values[4], 25.0);
  EXPECT_EQ(Block().spo2ShowLevel, 90.0);
  EXPECT_EQ(Resp().GetDlgItemText(1299), "25.000");
  EXPECT_EQ(Resp().GetDlgItemText(1903), "90.0");
  EXPECT_TRUE(SameRecognitionSettings(Block(), saved));
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());

  // A channel the recording lacks shows "None" and is stored as none.
  doc.RecordInfo.channelCount = 12;
  Block().ecgChannel = 11;
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(Resp().ClickButton(1900));
  doc.RecordInfo.channelCount = 8;
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(Resp().ClickButton(1899));
  EXPECT_EQ(Block().ecgChannel, -1);
  EXPECT_EQ(Move().Item(1327).GetCurSel(), 0);
  ASSERT_TRUE(dlg.ClickButton(ui::IDCANCEL));
}

TEST_F(SetupPages, TemplateThatCannotBeReadChangesNothingAndSaysWhy) {
  testhooks::TempProgramFolder folder;
  // Two files are built. One is 696 bytes whose first two bytes hold version 3; the other holds
  // version 2 but only 102 bytes. They are meant to give the "version" message and the "cut short"
  // message.
  const std::string wrong = folder.WriteFile("wrong.sdr", std::string("\x03\x00", 2) + std::string(694, '\0'));
  const std::string shortFile = folder.WriteFile("short.sdr", std::string("\x02\x00", 2) + std::string(100, '\0'));
  const std::string missing = folder.Path() + "/missing.sdr";
  // A whole block whose air-flow apnea level is NaN, which no check of the page would catch.
  SleepDstrbParam nanBlock;
  SetDefaultSleepDstrbParam(0, &nanBlock, 0);
  std::array<std::uint8_t, SleepDstrbParam::kSize> image{};
  nanBlock.Store(image);
  const double nan = std::nan("");
  std::memcpy(image.data() + 48, &nan, sizeof nan);
  const std::string notANumber = folder.WriteFile("nan.sdr", std::string(image.begin(), image.end()));
  struct Case {
    std::string path;
    std::string text;
  };
  Open(1);
  // Every failed load must leave the block as it was before, with its version still 2.
  const SleepDstrbParam before = Block();
  for (const Case& c : {Case{wrong, "Cannot open the file. The version is different."},
                        Case{shortFile, "The template file is cut short: it holds 102 of 696 bytes.\n" + shortFile},
                        Case{missing, "The template file could not be opened:\n" + missing},
                        Case{notANumber,
                             "The template file holds a number that is not finite (NaN or an infinity):\n" + notANumber}}) {
    SCOPED_TRACE(c.path);
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {c.path});
    ASSERT_TRUE(Resp().ClickButton(1899));
    EXPECT_EQ(LastBox(), c.text);
    ASSERT_FALSE(testhooks::Beeps().empty());
    EXPECT_EQ(testhooks::Beeps()[0], ui::MB_ICONEXCLAMATION);
    EXPECT_TRUE(SameRecognitionSettings(Block(), before));
    EXPECT_EQ(Block().version, 2);
  }
  testhooks::Reset();
  // A path inside folders that do not exist makes "Save..." fail with a message naming the full
  // path.
  testhooks::AnswerFileDialog(ui::IDOK, {folder.Path() + "/no/such/folder/x.sdr"});
  ASSERT_TRUE(Resp().ClickButton(1900));
  EXPECT_EQ(LastBox(), "The template file could not be written:\n" + folder.Path() + "/no/such/folder/x.sdr");
}

}  // namespace

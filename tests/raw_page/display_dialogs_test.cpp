// "Display option" and "Channel Display Information" driven by control id.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/stored_settings/program_settings.h"
#include "app/raw/lyr_dlg_display_option.h"
#include "app/raw/lyr_raw_dlg_gain_colour.h"
#include "app/raw/lyr_raw_dlg_operate_wave.h"
#include "app/raw/operate_wave_strings.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/ui/messages.h"
#include "shared_dialogs/dialog_fixture.h"

namespace {

using Opt = LyrDlgDisplayOption;
using Ow = LyrRawDlgOperateWave;

// Every switch the dialog writes, put back after each test.
struct SavedSwitches {
  // Each member takes its global's value when the fixture object is built, which is before SetUp
  // overwrites the globals.
  std::uint16_t clock = ClockTimeDisplay, screening = DrawWhileScreening, epoch = ShowEpochMode;
  std::uint32_t actual = DrawActualSize, event = ShowEvent, history = ShowStageHistory, stage = ShowStageName,
                mark = ShowMarkName, logic = ShowLogicLine, channel = ShowChannelName, subject = HideSubjectName,
                lineUp = LineUpWithTrend;
  double height = ScreenHeightMm, width = ScreenWidthMm;
  // The destructor runs after TearDown and writes every global back, whether the test passed or
  // failed.
  ~SavedSwitches() {
    ClockTimeDisplay = clock;
    DrawWhileScreening = screening;
    ShowEpochMode = epoch;
    DrawActualSize = actual;
    ShowEvent = event;
    ShowStageHistory = history;
    ShowStageName = stage;
    ShowMarkName = mark;
    ShowLogicLine = logic;
    ShowChannelName = channel;
    HideSubjectName = subject;
    LineUpWithTrend = lineUp;
    ScreenHeightMm = height;
    ScreenWidthMm = width;
  }
};

class DisplayOptionDialog : public DialogTest {
 protected:
  SavedSwitches saved_;
  // Fixed switch values let each test predict the opening state of every control.
  void SetUp() override {
    DialogTest::SetUp();
    ClockTimeDisplay = 0;
    DrawActualSize = 1;
    ScreenHeightMm = 200.0;
    ScreenWidthMm = 300.0;
    ShowEvent = 1;
    ShowStageHistory = 0;
    ShowStageName = 1;
    DrawWhileScreening = 0;
    ShowMarkName = 1;
    ShowLogicLine = 0;
    ShowChannelName = 1;
    ShowEpochMode = 2;
    HideSubjectName = 0;
    LineUpWithTrend = 1;
  }
  int Run(std::function<void(ui::Dialog&)> script) {
    testhooks::ScriptDialog(Opt::kTemplateId, std::move(script));
    Opt dlg(&doc);
    return dlg.DoModal();
  }
};

TEST_F(DisplayOptionDialog, OpensWithTheSwitchesAndTogglesTheDependentControls) {
  EXPECT_EQ(Run([](ui::Dialog& d) {
              // ClockTimeDisplay is 0, so the total-time radio opens chosen.
              EXPECT_EQ(d.GetCheckedRadioButton(Opt::kTimeTotal, Opt::kTimeReal), Opt::kTimeTotal);
              EXPECT_EQ(d.IsDlgButtonChecked(Opt::kShowEvent), 1);
              EXPECT_EQ(d.IsDlgButtonChecked(Opt::kShowStageHistory), 0);
              EXPECT_EQ(d.IsDlgButtonChecked(Opt::kShowChannelName), 1);
              EXPECT_EQ(d.IsDlgButtonChecked(Opt::kLineUpWithTrend), 1);
              EXPECT_EQ(d.IsDlgButtonChecked(Opt::kShowScreeningRaw), 0);
              // The sizes are shown with one decimal.
              EXPECT_EQ(d.GetDlgItemText(Opt::kScreenHeight), "200.0");
              EXPECT_EQ(d.GetDlgItemText(Opt::kScreenWidth), "300.0");
              EXPECT_TRUE(d.Item(Opt::kScreenHeight).IsEnabled());
              // An epoch mode of 2 opens with the epoch box ticked and the time radio chosen.
              EXPECT_EQ(d.IsDlgButtonChecked(Opt::kShowEpoch), 1);
              EXPECT_EQ(d.GetCheckedRadioButton(Opt::kEpochNumber, Opt::kEpochTime), Opt::kEpochTime);
              EXPECT_TRUE(d.Item(Opt::kEpochNumber).IsEnabled());

              // Drawing actual size was on, so this click turns it off and disables both size
              // edits.
              d.ClickButton(Opt::kDrawActualSize);
              EXPECT_FALSE(d.Item(Opt::kScreenHeight).IsEnabled());
              EXPECT_FALSE(d.Item(Opt::kScreenWidth).IsEnabled());
              d.ClickButton(Opt::kShowEpoch);
              EXPECT_FALSE(d.Item(Opt::kEpochNumber).IsEnabled());
              EXPECT_FALSE(d.Item(Opt::kEpochTime).IsEnabled());
              // Ticking the box again re-enables the radios.
              d.ClickButton(Opt::kShowEpoch);
              EXPECT_TRUE(d.Item(Opt::kEpochTime).IsEnabled());
              // Cancel: nothing written.
              d.ClickButton(Opt::kTimeReal);
              d.ClickButton(Opt::kShowEvent);
              d.ClickButton(ui::IDCANCEL);
            }),
            ui::IDCANCEL);
  // Cancel leaves every global as SetUp set it, even though the script changed the time radio and
  // ShowEvent.
  EXPECT_EQ(ClockTimeDisplay, 0);
  EXPECT_EQ(DrawActualSize, 1u);
  EXPECT_EQ(ShowEvent, 1u);
  EXPECT_EQ(ShowEpochMode, 2);
}

TEST_F(DisplayOptionDialog, EpochSwitchOffOpensWithRadiosDisabledAndNoneChosen) {
  ShowEpochMode = 0;
  DrawActualSize = 0;
  Run([](ui::Dialog& d) {
    // A mode of 0 leaves no radio chosen, so the checked-radio query returns 0.
    EXPECT_EQ(d.GetCheckedRadioButton(Opt::kEpochNumber, Opt::kEpochTime), 0);
    EXPECT_FALSE(d.Item(Opt::kEpochNumber).IsEnabled());
    EXPECT_FALSE(d.Item(Opt::kScreenWidth).IsEnabled());
    d.ClickButton(ui::IDCANCEL);
  });
}

TEST_F(DisplayOptionDialog, OkWritesEveryCheckAndTheTimeRadio) {
  EXPECT_EQ(Run([](ui::Dialog& d) {
              d.ClickButton(Opt::kTimeReal);
              // Each click toggles one box against its SetUp value. kShowScreeningRaw drives
              // DrawWhileScreening, which goes from 0 to 1.
              for (int id : {Opt::kShowEvent, Opt::kShowStageHistory, Opt::kShowScreeningRaw, Opt::kShowLogicLine,
                             Opt::kHideSubjectName, Opt::kLineUpWithTrend})
                d.ClickButton(id);
              d.ClickButton(ui::IDOK);
            }),
            ui::IDOK);
  EXPECT_EQ(ClockTimeDisplay, 1);
  EXPECT_EQ(ShowEvent, 0u);
  EXPECT_EQ(ShowStageHistory, 1u);
  EXPECT_EQ(ShowStageName, 1u);
  // Boxes that were not clicked keep their values, such as ShowStageName, ShowMarkName and
  // ShowChannelName.
  EXPECT_EQ(DrawWhileScreening, 1);
  EXPECT_EQ(ShowMarkName, 1u);
  EXPECT_EQ(ShowLogicLine, 1u);
  EXPECT_EQ(ShowChannelName, 1u);
  EXPECT_EQ(HideSubjectName, 1u);
  EXPECT_EQ(LineUpWithTrend, 0u);
}

// While "Draw actual size" is ticked a size must be a number above 1 mm up to 100000 mm: any
// other text is refused and the dialog stays open (then cancelled here); unticked, the sizes
// are not read.
TEST_F(DisplayOptionDialog, MillimetresAreTakenWithinTheirLimitWhileActualSizeIsTicked) {
  struct Case {
    bool actualSize;
    const char* height;
    double expected;
    bool taken;
  } cases[] = {
      {true, "1.0", 200.0, false}, {true, "", 200.0, false},       {true, "1.1", 1.1, true},
      {true, "abc", 200.0, false}, {true, "-5", 200.0, false},     {true, "250.5", 250.5, true},
      {false, "250.5", 200.0, true}, {true, "inf", 200.0, false},  {true, "200000", 200.0, false},
  };
  // For example, "1.0" is refused because it is not above 1, and "200000" is refused because it
  // passes 100000. With the box unticked, "250.5" is ignored and 200 is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // The globals are reset for each case because an accepted case writes them.
    ScreenHeightMm = 200.0;
    ScreenWidthMm = 300.0;
    DrawActualSize = 1;
    Run([&](ui::Dialog& d) {
      if (!c.actualSize) d.ClickButton(Opt::kDrawActualSize);
      d.SetDlgItemText(Opt::kScreenHeight, c.height);
      d.ClickButton(ui::IDOK);
      EXPECT_EQ(d.IsEnded(), c.taken);
      if (!d.IsEnded()) d.ClickButton(ui::IDCANCEL);
    });
    EXPECT_EQ(ScreenHeightMm, c.expected);
    EXPECT_EQ(ScreenWidthMm, 300.0);
    // A refused case ends through Cancel, which writes nothing, so the switch stays 1. Only the
    // unticked case that is accepted stores 0.
    EXPECT_EQ(DrawActualSize, c.actualSize || !c.taken ? 1u : 0u);
  }
}

TEST_F(DisplayOptionDialog, EpochModeFollowsTheSwitchAndItsRadio) {
  struct Case {
    std::uint16_t before;
    bool untick;
    int radio;
    std::uint16_t expected;
  } cases[] = {
      {1, false, Opt::kEpochTime, 2}, {2, false, Opt::kEpochNumber, 1}, {2, true, Opt::kEpochTime, 0},
      {1, true, Opt::kEpochNumber, 0}, {2, false, 0, 2},
  };
  // With the box ticked, the time radio gives 2 and the number radio gives 1. Unticking gives 0
  // whatever radio was chosen, and a radio value of 0 in a case means no radio click.
  for (const Case& c : cases) {
    ShowEpochMode = c.before;
    Run([&](ui::Dialog& d) {
      if (c.radio != 0) d.ClickButton(c.radio);
      if (c.untick) d.ClickButton(Opt::kShowEpoch);
      d.ClickButton(ui::IDOK);
    });
    EXPECT_EQ(ShowEpochMode, c.expected) << c.before << " " << c.untick << " " << c.radio;
  }
  // Ticked from off with no radio chosen: epoch numbers.
  ShowEpochMode = 0;
  Run([](ui::Dialog& d) {
    d.ClickButton(Opt::kShowEpoch);
    d.ClickButton(ui::IDOK);
  });
  // Ticking the box from off with no radio chosen stores mode 1.
  EXPECT_EQ(ShowEpochMode, 1);
}

// Channel 1 has gain 2, its scale on at 50 uV and colour 255. Channel 2 is hidden, has its scale
// off and draws a baseline waveform with numeric output.
class OperateWaveDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    doc.RecordInfo.channelCount = 3;
    doc.ChInfo[2].name = "ECG";
    doc.ChInfo[0].gain = 2.0;
    doc.ChInfo[0].unit = "uV";
    doc.ChInfo[0].scaleMode = 1;
    doc.ChInfo[0].scaleValue = 50.0;
    doc.ChInfo[0].colour = 255;
    doc.ChInfo[1].show = 0;
    doc.ChInfo[1].scaleMode = 0;
    doc.ChInfo[1].displayTypeWords = {1, 2, 1, 0, 1, 0, 0};
  }
  int Run(std::function<void(ui::Dialog&)> script) {
    testhooks::ScriptDialog(Ow::kTemplateId, std::move(script));
    Ow dlg(&doc);
    return dlg.DoModal();
  }
};

// This text joins kinds with commas. That differs from the slash format of the channel type
// dialog's text for the same words.
TEST_F(OperateWaveDialog, TypeTextJoinsTheDisplayKinds) {
  struct Case {
    std::array<std::uint16_t, 7> words;
    const char* text;
  } cases[] = {
      {{1, 2, 1, 0, 1, 0, 0}, "Waveform,B LowerNumeric,"},
      {{1, 0, 0, 0, 0, 0, 0}, "Waveform,Center"},
      {{1, 1, 0, 1, 0, 0, 0}, "Waveform,UpperCharacter,"},
      {{0, 2, 1, 1, 1, 0, 0}, "Numeric,Character,"},
      {{0, 0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    LyrChInfo ch;
    ch.displayTypeWords = c.words;
    EXPECT_EQ(Ow::TypeText(ch), c.text);
  }
}

TEST_F(OperateWaveDialog, RowsShowEveryChannel) {
  Run([](ui::Dialog& d) {
    ui::Control list = d.Item(Ow::kList);
    ASSERT_EQ(list.GetColumnCount(), 7);
    ASSERT_EQ(list.GetCount(), 3);
    // Row 0 shows the scale with one decimal and the colour as a plain decimal number.
    const char* row0[] = {"  1", "EEG", "ON", "x2.0", "ON: 50.0 uV", "Waveform,Center", "255"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(list.GetItemText(0, c), row0[c]) << c;
    EXPECT_EQ(list.GetItemText(1, 2), "OFF");
    EXPECT_EQ(list.GetItemText(1, 4), "OFF");
    EXPECT_EQ(list.GetItemText(1, 5), "Waveform,B LowerNumeric,");
    EXPECT_EQ(list.GetItemText(2, 0), "  3");
    d.ClickButton(ui::IDOK);
  });
}

TEST_F(OperateWaveDialog, GainCancelledKeepsTheSelectionAndHandsItOver) {
  std::vector<std::uint16_t> handed;
  testhooks::ScriptDialog(LyrRawDlgGainCh::kTemplateId, [&](ui::Dialog& d) {
    // The dialog handed to the script is the gain dialog itself, so its marks can be read. They
    // follow the rows selected in the list.
    handed = dynamic_cast<LyrRawDlgGainCh&>(d).ChangeMarks;
    d.ClickButton(ui::IDCANCEL);
  });
  Run([](ui::Dialog& d) {
    ui::Control list = d.Item(Ow::kList);
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    d.ClickButton(Ow::kGainButton);
    // Cancelling the gain dialog leaves the list selection as it was.
    EXPECT_TRUE(list.IsSelected(0));
    EXPECT_FALSE(list.IsSelected(1));
    EXPECT_TRUE(list.IsSelected(2));
    d.ClickButton(ui::IDOK);
  });
  EXPECT_EQ(handed, (std::vector<std::uint16_t>{1, 0, 1}));
}

TEST_F(OperateWaveDialog, CancelPutsBackGainScaleAndTypeButNotShowOrColour) {
  // The sub-dialogs write the channel records themselves; here their scripts stand in.
  testhooks::ScriptDialog(LyrRawDlgGainCh::kTemplateId, [&](ui::Dialog& d) {
    // Each sub-dialog's OK leads the list to be refilled from the channel records, which these
    // scripts changed.
    d.SetDlgItemText(LyrRawDlgGainCh::kGainEdit, "4.0");
    doc.ChInfo[0].scaleValue = 20.0;
    doc.ChInfo[1].displayTypeWords = {0, 0, 1, 0, 0, 3, 2};
    d.ClickButton(ui::IDOK);
  });
  testhooks::ScriptDialog(LyrRawDlgShowCh::kTemplateId, [&](ui::Dialog& d) {
    d.Item(LyrRawDlgShowCh::kList).SetSelected(1, true);
    d.ClickButton(ui::IDOK);
  });
  testhooks::ScriptDialog(LyrRawDlgColorCh::kTemplateId, [&](ui::Dialog& d) {
    doc.ChInfo[2].colour = 0x00FF00;
    d.ClickButton(ui::IDOK);
  });
  EXPECT_EQ(Run([](ui::Dialog& d) {
              ui::Control list = d.Item(Ow::kList);
              list.SetSelected(0, true);
              d.ClickButton(Ow::kGainButton);
              EXPECT_EQ(list.GetItemText(0, 3), "x4.0");
              EXPECT_EQ(list.GetItemText(1, 5), "Numeric,");
              EXPECT_TRUE(list.IsSelected(0));
              d.ClickButton(Ow::kShowButton);
              EXPECT_EQ(list.GetItemText(1, 2), "ON");
              d.ClickButton(Ow::kColorButton);
              // 0x00FF00 is shown in decimal as 65280.
              EXPECT_EQ(list.GetItemText(2, 6), "65280");
              d.ClickButton(ui::IDCANCEL);
            }),
            ui::IDCANCEL);
  // Cancel restores the gain, scale and type from before the dialog opened. The show flag and
  // colour that were set through sub-dialogs stay.
  EXPECT_EQ(doc.ChInfo[0].gain, 2.0);
  EXPECT_EQ(doc.ChInfo[0].scaleValue, 50.0);
  EXPECT_EQ(doc.ChInfo[1].displayTypeWords, (std::array<std::uint16_t, 7>{1, 2, 1, 0, 1, 0, 0}));
  EXPECT_EQ(doc.ChInfo[1].show, 1);
  EXPECT_EQ(doc.ChInfo[2].colour, 0x00FF00u);
}

TEST_F(OperateWaveDialog, OkKeepsTheChangesAndNoChannelsGiveAnEmptyList) {
  testhooks::ScriptDialog(LyrRawDlgScaleCh::kTemplateId, [&](ui::Dialog& d) {
    d.Item(LyrRawDlgScaleCh::kList).SetSelected(1, true);
    d.CheckDlgButton(LyrRawDlgScaleCh::kShowScale, 1);
    d.SetDlgItemText(LyrRawDlgScaleCh::kValue, "50");
    d.ClickButton(ui::IDOK);
  });
  Run([](ui::Dialog& d) {
    // The scale sub-dialog's change survives the outer OK.
    d.ClickButton(Ow::kScaleButton);
    d.ClickButton(ui::IDOK);
  });
  EXPECT_EQ(doc.ChInfo[1].scaleMode, 1);

  doc.RecordInfo.channelCount = 0;
  Run([](ui::Dialog& d) {
    // With no channels, the list is empty, and pressing Type still raises no message box.
    EXPECT_EQ(d.Item(Ow::kList).GetCount(), 0);
    d.ClickButton(Ow::kTypeButton);
    d.ClickButton(ui::IDCANCEL);
  });
  // The recorded boxes were not cleared between the two runs, so neither run may have shown any
  // box.
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
}

TEST(DisplayDialogTemplates, BothLanguagesCarryTheSameControlsAndTexts) {
  // Both templates must carry the same control ids in locales 1033 and 1041.
  for (int id : {Opt::kTemplateId, Ow::kTemplateId}) {
    SCOPED_TRACE(id);
    std::string error;
    const auto en = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1033, &error);
    ASSERT_TRUE(en) << error;
    const auto ja = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1041, &error);
    ASSERT_TRUE(ja) << error;
    EXPECT_EQ(TemplateControlIds(en->nodes), TemplateControlIds(ja->nodes));
  }
  // The string ids must run without gaps, because every id between the first and the last is
  // checked in both languages.
  for (std::uint32_t s = IDS_OW_COL_NO; s <= IDS_OW_CHARACTER; ++s) {
    EXPECT_TRUE(res::HasString(s, res::Language::English)) << s;
    EXPECT_TRUE(res::HasString(s, res::Language::Japanese)) << s;
  }
}

}  // namespace

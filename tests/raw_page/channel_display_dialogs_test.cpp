// The raw window's channel display dialogs driven by control id: scale bars, shown channels
// with named channel sets, and the page dialog's offer when the epoch length has no table.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/raw/lyr_raw_dlg_scale_ch.h"
#include "app/raw/lyr_raw_dlg_show_ch.h"
#include "app/raw/lyr_raw_dlg_type_ch.h"
#include "app/raw/raw_display_dialog_strings.h"
#include "platform/res/ui_resource.h"
#include "platform/ui/messages.h"
#include "shared_dialogs/dialog_fixture.h"

namespace {

// Builds the NM_CLICK header that a list control sends and delivers it through WM_NOTIFY, with the
// list's id in both the header and the first parameter. The header lives on this frame, so its
// address is only valid while the call runs.
void ClickList(ui::Dialog& d, int listId) {
  ui::NotifyHeader h{listId, ui::NM_CLICK};
  d.SendMessage(ui::WM_NOTIFY, static_cast<std::uintptr_t>(listId), reinterpret_cast<std::intptr_t>(&h));
}

// Each of these dialog templates is loaded in locale 1033 and locale 1041, and both copies must
// hold the same set of control ids.
TEST(ChannelDisplayTemplates, BothLanguagesCarryTheSameControls) {
  for (int id : {131, 134, 136, 138, 197, 198}) {
    SCOPED_TRACE(id);
    std::string error;
    const auto en = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1033, &error);
    ASSERT_TRUE(en) << error;
    const auto ja = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1041, &error);
    ASSERT_TRUE(ja) << error;
    EXPECT_EQ(TemplateControlIds(en->nodes), TemplateControlIds(ja->nodes));
  }
  // Every id from the first to the last string is checked, inclusive, so this group's string ids
  // must be numbered with no gaps between them.
  for (std::uint32_t s = IDS_RDD_COL_SCALE; s <= IDS_RDD_LOWER; ++s) {
    EXPECT_TRUE(res::HasString(s, res::Language::English)) << s;
    EXPECT_TRUE(res::HasString(s, res::Language::Japanese)) << s;
  }
}

// Three channels are set up, each with a unit of uV. Channels 1 and 3 show a 50 scale, while
// channel 2 has its scale off at 7.25. That difference lets each test tell which channel's values
// the controls were filled from.
class ScaleDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    doc.RecordInfo.channelCount = 3;
    doc.ChInfo[2].name = "ECG";
    for (int c = 0; c < 3; ++c) {
      doc.ChInfo[c].unit = "uV";
      doc.ChInfo[c].scaleMode = 1;
      doc.ChInfo[c].scaleValue = 50.0;
    }
    doc.ChInfo[1].scaleMode = 0;
    doc.ChInfo[1].scaleValue = 7.25;
  }
  // Runs the dialog with channels 2 and 3 pre-selected.
  int Run(std::function<void(ui::Dialog&)> script) {
    // The script is registered before the dialog is built. It runs once the dialog with this
    // template opens inside DoModal.
    testhooks::ScriptDialog(LyrRawDlgScaleCh::kTemplateId, std::move(script));
    LyrRawDlgScaleCh dlg(&doc);
    // There is one mark per channel, and a nonzero mark preselects that row. Here rows 1 and 2
    // (channels 2 and 3) are preselected.
    dlg.ChangeMarks = {0, 1, 1};
    return dlg.DoModal();
  }
};

TEST_F(ScaleDialogTest, OpensOnThePreselectedRowsAndShowsTheFirst) {
  Run([](ui::Dialog& d) {
    ui::Control list = d.Item(LyrRawDlgScaleCh::kList);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), "  1");
    EXPECT_EQ(list.GetItemText(0, 1), "EEG");
    EXPECT_EQ(list.GetItemText(0, 2), "ON: 50.00000 uV");
    EXPECT_EQ(list.GetItemText(1, 2), "OFF");
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{1, 2}));
    EXPECT_EQ(d.IsDlgButtonChecked(LyrRawDlgScaleCh::kShowScale), 0);
    // On opening, the controls come from the first preselected row, which is channel 2: its scale
    // is off, so the box is unticked and the edit holds 7.25.
    EXPECT_EQ(d.GetDlgItemText(LyrRawDlgScaleCh::kValue), "7.25");
    // A click shows the first selected channel.
    list.SetSelected(1, false);
    // Only row 2 is still selected, so the click notification refills the controls from channel 3,
    // which has its scale on at 50.
    ClickList(d, LyrRawDlgScaleCh::kList);
    EXPECT_EQ(d.IsDlgButtonChecked(LyrRawDlgScaleCh::kShowScale), 1);
    EXPECT_EQ(d.GetDlgItemText(LyrRawDlgScaleCh::kValue), "50.00");
  });
}

TEST_F(ScaleDialogTest, ValueLimitsAreInclusive) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // The limits 0.00001 and 100000 themselves are accepted. 0 and 100001 are numbers that fall
  // outside them, and "abc" and "" are refused as text.
  for (const Case c : {Case{"0.00001", true}, Case{"100000", true}, Case{"0", false}, Case{"100001", false},
                       Case{"abc", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    // The recorded message boxes are cleared and channel 2 is put back for each case. Otherwise an
    // earlier case's box, or a value it stored, would leak into the next check.
    testhooks::Reset();
    doc.ChInfo[1].scaleMode = 0;
    doc.ChInfo[1].scaleValue = 7.25;
    Run([&](ui::Dialog& d) {
      d.CheckDlgButton(LyrRawDlgScaleCh::kShowScale, 1);
      d.SetDlgItemText(LyrRawDlgScaleCh::kValue, c.text);
      // A refused value may raise a box on Apply and again on OK, so only the first box is
      // compared below. An accepted value must raise none at all.
      ASSERT_TRUE(testhooks::ClickControl(d, LyrRawDlgScaleCh::kApply));
      EXPECT_FALSE(d.IsEnded()) << "Apply keeps the dialog open";
      testhooks::ClickControl(d, ui::IDOK);
      EXPECT_EQ(d.IsEnded(), c.accepted) << "OK refuses what Apply refuses, and the dialog stays open";
      if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDCANCEL);
    });
    const auto& boxes = testhooks::ShownMessageBoxes();
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
      // An accepted text is stored as it parses (for example "0.00001" becomes 1e-5). The mode
      // becomes 1 because the script ticked the scale box.
      EXPECT_DOUBLE_EQ(doc.ChInfo[1].scaleValue, std::strtod(c.text, nullptr));
      EXPECT_EQ(doc.ChInfo[1].scaleMode, 1);
    } else {
      ASSERT_FALSE(boxes.empty());
      // The expected message depends on whether the text parses. "0" and "100001" parse and get
      // the out-of-range text, while "abc" gets the text that quotes the input.
      const bool number = ui::ParseNumber(c.text, nullptr);
      EXPECT_EQ(boxes.front().text, number ? "Scale value: the value is out of range.\nEnter a number from 0.00001 to 100000."
                                           : "Scale value: \"" + std::string(c.text) +
                                                 "\" is not a number.\nEnter a number from 0.00001 to 100000.");
      EXPECT_NE(boxes.front().type & ui::MB_ICONEXCLAMATION, 0u);
      // However the refusal ended, whether through Apply refusing or through Cancel, channel 2
      // ends with the fixture's values.
      EXPECT_DOUBLE_EQ(doc.ChInfo[1].scaleValue, 7.25);
      EXPECT_EQ(doc.ChInfo[1].scaleMode, 0);
    }
  }
}

// Apply writes both selected channels and refills the list while keeping the selection. Cancel
// then puts back what Apply wrote.
TEST_F(ScaleDialogTest, ApplyWritesEverySelectedChannelAndCancelRestoresThem) {
  Run([](ui::Dialog& d) {
    d.CheckDlgButton(LyrRawDlgScaleCh::kShowScale, 0);
    d.SetDlgItemText(LyrRawDlgScaleCh::kValue, "12.5");
    ASSERT_TRUE(testhooks::ClickControl(d, LyrRawDlgScaleCh::kApply));
    ui::Control list = d.Item(LyrRawDlgScaleCh::kList);
    EXPECT_EQ(list.GetItemText(2, 2), "OFF");
    EXPECT_EQ(list.GetItemText(0, 2), "ON: 50.00000 uV") << "unselected channel untouched";
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{1, 2})) << "selection kept after refill";
    testhooks::ClickControl(d, ui::IDCANCEL);
  });
  // Channel 1 was never selected and channel 3 was restored by Cancel, so both read their opening
  // 50 with the scale on.
  for (int c : {0, 2}) {
    EXPECT_EQ(doc.ChInfo[c].scaleMode, 1) << c;
    EXPECT_DOUBLE_EQ(doc.ChInfo[c].scaleValue, 50.0) << c;
  }
  EXPECT_EQ(doc.ChInfo[1].scaleMode, 0);
  EXPECT_DOUBLE_EQ(doc.ChInfo[1].scaleValue, 7.25);

  // The second run leaves the scale box as it opened, following channel 2's mode. OK writes 12.5
  // into the selected channel 3 only.
  EXPECT_EQ(Run([](ui::Dialog& d) {
              d.SetDlgItemText(LyrRawDlgScaleCh::kValue, "12.5");
              testhooks::ClickControl(d, ui::IDOK);
            }),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(doc.ChInfo[2].scaleValue, 12.5);
  EXPECT_DOUBLE_EQ(doc.ChInfo[0].scaleValue, 50.0);
}

}  // namespace

namespace {

// The named channel sets and the current set index are globals, so every test here rebuilds them.
// There are three sets: "All" with every flag set, "EEG only" showing channel 1, and "Poly"
// showing channels 2 and 3. Channels 1 and 3 start shown.
class ShowChannelsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    doc.RecordInfo.channelCount = 3;
    doc.ChInfo[2].name = "ECG";
    doc.ChInfo[0].show = 1;
    doc.ChInfo[1].show = 0;
    doc.ChInfo[2].show = 1;
    ShowTypeSets = ChannelShowTypes{};
    ShowTypeSets.names[0] = "All";
    ShowTypeSets.flags[0].fill(1);
    ShowTypeSets.count = 3;
    ShowTypeSets.names[1] = "EEG only";
    // Assigning three values to the flag array sets the remaining entries to zero.
    ShowTypeSets.flags[1] = {1, 0, 0};
    ShowTypeSets.names[2] = "Poly";
    ShowTypeSets.flags[2] = {0, 1, 1};
    ShowTypeIndex = 0;
  }
  // The globals outlive the fixture, so they are reset to a single all-on set for whatever runs
  // next.
  void TearDown() override {
    ShowTypeSets = ChannelShowTypes{};
    ShowTypeSets.flags[0].fill(1);
    DialogTest::TearDown();
  }
  int Run(std::function<void(ui::Dialog&)> script) {
    testhooks::ScriptDialog(LyrRawDlgShowCh::kTemplateId, std::move(script));
    LyrRawDlgShowCh dlg(&doc);
    return dlg.DoModal();
  }
  // SetCurSel alone sends no notification. The LBN_SELCHANGE command is sent by hand, the way a
  // user's pick would arrive.
  static void ChooseSet(ui::Dialog& d, int set) {
    d.Item(LyrRawDlgShowCh::kSetList).SetCurSel(set);
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(LyrRawDlgShowCh::kSetList, ui::LBN_SELCHANGE), 0);
  }
  // Deselects every row so that a test starts from an empty selection instead of from the show
  // flags.
  static void ClearRows(ui::Dialog& d) {
    ui::Control list = d.Item(LyrRawDlgShowCh::kList);
    for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, false);
  }
};

TEST_F(ShowChannelsTest, OpensOnTheShowFlagsAndTheCurrentSet) {
  // Set 2 is made current, but the rows opened below come from the channels' show flags (0 and 2),
  // not from that set's flags.
  ShowTypeIndex = 2;
  Run([](ui::Dialog& d) {
    EXPECT_EQ(d.Item(LyrRawDlgShowCh::kList).GetSelectedIndexes(), (std::vector<int>{0, 2}));
    ui::Control sets = d.Item(LyrRawDlgShowCh::kSetList);
    EXPECT_EQ(sets.GetCount(), 3);
    EXPECT_EQ(sets.GetString(1), "EEG only");
    EXPECT_EQ(sets.GetCurSel(), 2);
    EXPECT_TRUE(d.Item(LyrRawDlgShowCh::kSave).IsEnabled());
    EXPECT_TRUE(d.Item(LyrRawDlgShowCh::kDelete).IsEnabled());
  });
}

// Choosing a set selects its rows and writes the show flags straight away. Cancel undoes neither
// the flags nor the index.
TEST_F(ShowChannelsTest, ChoosingASetShowsItAtOnceAndCancelKeepsIt) {
  Run([](ui::Dialog& d) {
    ChooseSet(d, 2);
    EXPECT_EQ(d.Item(LyrRawDlgShowCh::kList).GetSelectedIndexes(), (std::vector<int>{1, 2}));
    testhooks::ClickControl(d, ui::IDCANCEL);
  });
  EXPECT_EQ(ShowTypeIndex, 2);
  EXPECT_EQ(doc.ChInfo[0].show, 0);
  EXPECT_EQ(doc.ChInfo[1].show, 1);
}

// OK copies the selection into current set 1 and into the channels' show flags. With only row 1
// selected, channel 2 alone is shown.
TEST_F(ShowChannelsTest, OkStoresTheSelectionIntoTheCurrentSet) {
  ShowTypeIndex = 1;
  EXPECT_EQ(Run([](ui::Dialog& d) {
              ClearRows(d);
              d.Item(LyrRawDlgShowCh::kList).SetSelected(1, true);
              testhooks::ClickControl(d, ui::IDOK);
            }),
            ui::IDOK);
  EXPECT_EQ(ShowTypeSets.flags[1][0], 0);
  EXPECT_EQ(ShowTypeSets.flags[1][1], 1);
  EXPECT_EQ(doc.ChInfo[0].show, 0);
  EXPECT_EQ(doc.ChInfo[1].show, 1);

  // No row selected: every channel is shown.
  Run([](ui::Dialog& d) {
    ClearRows(d);
    testhooks::ClickControl(d, ui::IDOK);
  });
  // An empty selection is stored as every flag set, including entries past the three channels,
  // such as entry 31.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(doc.ChInfo[c].show, 1) << c;
  EXPECT_EQ(ShowTypeSets.flags[1][31], 1);

  // "All channels" selects every row.
  doc.ChInfo[1].show = 0;
  Run([](ui::Dialog& d) {
    ClearRows(d);
    ASSERT_TRUE(testhooks::ClickControl(d, LyrRawDlgShowCh::kAllChannels));
    EXPECT_EQ(d.Item(LyrRawDlgShowCh::kList).GetSelectedIndexes().size(), 3u);
  });
}

// Save asks for a name through the title dialog, which is scripted here to type twenty letters.
// The new set is appended with its name cut to nineteen, takes its flags from the rows, and
// becomes current. Cancel afterwards does not undo the save.
TEST_F(ShowChannelsTest, SaveAppendsANamedSetCutTo19Characters) {
  testhooks::ScriptDialog(LyrRawDlgTitle::kTemplateId, [](ui::Dialog& d) {
    d.SetDlgItemText(LyrRawDlgTitle::kTitleEdit, "ABCDEFGHIJKLMNOPQRST");
    testhooks::ClickControl(d, ui::IDOK);
  });
  Run([](ui::Dialog& d) {
    ClearRows(d);
    d.Item(LyrRawDlgShowCh::kList).SetSelected(2, true);
    ASSERT_TRUE(testhooks::ClickControl(d, LyrRawDlgShowCh::kSave));
    ui::Control sets = d.Item(LyrRawDlgShowCh::kSetList);
    EXPECT_EQ(sets.GetCount(), 4);
    EXPECT_EQ(sets.GetCurSel(), 3);
    testhooks::ClickControl(d, ui::IDCANCEL);
  });
  EXPECT_EQ(ShowTypeSets.count, 4);
  EXPECT_EQ(ShowTypeSets.names[3], "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(ShowTypeIndex, 3);
  EXPECT_EQ(ShowTypeSets.flags[3][2], 1);
  EXPECT_EQ(ShowTypeSets.flags[3][0], 0);

  // Nine sets: no more saving.
  ShowTypeSets.count = kMaxShowTypes;
  // Only the count is raised to the maximum, and that is enough for Save to open disabled.
  Run([](ui::Dialog& d) { EXPECT_FALSE(d.Item(LyrRawDlgShowCh::kSave).IsEnabled()); });
  // FirstCharacters is checked on a multi-byte input: a count of 2 keeps six of its seven bytes.
  EXPECT_EQ(FirstCharacters("\xe3\x81\x82\xe3\x81\x84x", 2), "\xe3\x81\x82\xe3\x81\x84");
}

// The Remove list shows every set except set 0, so three sets give two rows and row r stands for
// set r + 1. Case {2, 0, 1} removes set 1, so the current set 2 moves down to 1.
TEST_F(ShowChannelsTest, DeleteMovesTheFollowingSetsDown) {
  struct Case {
    int current;
    int removedRow;  // row of the Remove list: set row + 1
    int currentAfter;
  };
  // Removing the current set makes set 0 current; removing one before it keeps the same set.
  for (const Case c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{1, 1, 1}}) {
    // Combines both numbers into one trace value; for example, current 2 and row 0 give 20.
    SCOPED_TRACE(c.current * 10 + c.removedRow);
    // The sets and channels are rebuilt for each case, because the previous case deleted a set.
    SetUp();
    ShowTypeIndex = static_cast<std::int16_t>(c.current);
    testhooks::ScriptDialog(LyrRawDlgRemove::kTemplateId, [&](ui::Dialog& d) {
      ui::Control list = d.Item(LyrRawDlgRemove::kSetList);
      EXPECT_EQ(list.GetCount(), 2);
      EXPECT_EQ(list.GetCurSel(), 0);
      list.SetCurSel(c.removedRow);
      testhooks::ClickControl(d, ui::IDOK);
    });
    // Delete runs the scripted Remove dialog. Its OK removes the picked set and shifts the
    // following sets down.
    Run([](ui::Dialog& d) { ASSERT_TRUE(testhooks::ClickControl(d, LyrRawDlgShowCh::kDelete)); });
    EXPECT_EQ(ShowTypeSets.count, 2);
    EXPECT_EQ(ShowTypeSets.names[1], c.removedRow == 0 ? "Poly" : "EEG only");
    EXPECT_EQ(ShowTypeIndex, c.currentAfter);
  }
  // One set left: no deleting.
  ShowTypeSets.count = 1;
  // With one set left, Delete opens disabled.
  ShowTypeIndex = 0;
  Run([](ui::Dialog& d) { EXPECT_FALSE(d.Item(LyrRawDlgShowCh::kDelete).IsEnabled()); });
}

// The page list depends on the global epoch length. A length of 7 gives only the "Free" entry, and
// a length of 8 gives a list with " 2min." but not " 1min.".
TEST_F(DialogTest, PageDialogOffersAFreeLengthWithoutATable) {
  EpochSeconds = 7;
  testhooks::ScriptDialog(LyrRawDlgPage::kTemplateId, [](ui::Dialog& d) {
    ui::Control pages = d.Item(LyrRawDlgPage::kPageList);
    ASSERT_EQ(pages.GetCount(), 1);
    EXPECT_EQ(pages.GetString(0), "Free");
  });
  LyrRawDlgPage dlg(&doc);
  dlg.DoModal();
  EpochSeconds = 8;
  testhooks::ScriptDialog(LyrRawDlgPage::kTemplateId, [](ui::Dialog& d) {
    ui::Control pages = d.Item(LyrRawDlgPage::kPageList);
    EXPECT_GE(pages.FindStringExact(" 2min."), 0);
    EXPECT_EQ(pages.FindStringExact(" 1min."), -1);
  });
  LyrRawDlgPage again(&doc);
  again.DoModal();
  // The length is put back even when the script's ASSERT fails, because an ASSERT only leaves the
  // lambda.
  EpochSeconds = 30;
}

}  // namespace

namespace {

// Channel 3 draws no waveform but does draw numeric and character output, with two named ranges.
// Rows 1 and 3 are preselected.
class TypeDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    doc.RecordInfo.channelCount = 3;
    doc.ChInfo[2].name = "SpO2";
    doc.ChInfo[2].displayTypeWords = {0, 0, 1, 1, 0, 2, 2};
    doc.ChInfo[2].SetNamedRange(0, {"Lo", 0.0, 90.0});
    doc.ChInfo[2].SetNamedRange(1, {"Hi", 90.0, 100.0});
  }
  int Run(std::function<void(ui::Dialog&)> script) {
    testhooks::ScriptDialog(LyrRawDlgTypeCh::kTemplateId, std::move(script));
    LyrRawDlgTypeCh dlg(&doc);
    dlg.ChangeMarks = {1, 0, 1};
    return dlg.DoModal();
  }
  using Ids = LyrRawDlgTypeCh;
};

// The text leaves out parts whose word is zero but keeps their separators. For example,
// {0,0,0,1,0,1,1} gives "/Character" with no waveform part, and all zeros in the first five words
// give "".
TEST_F(TypeDialogTest, TypeTextNamesEveryDrawingWay) {
  struct Case {
    std::array<std::uint16_t, 7> words;
    const char* text;
  };
  for (const Case& c : {Case{{1, 0, 0, 0, 0, 1, 1}, "Waveform-Center"}, Case{{1, 2, 1, 0, 1, 1, 1}, "Waveform(B )-Lower/Numeric"},
                        Case{{1, 1, 1, 1, 0, 1, 1}, "Waveform-Upper/Numeric/Character"},
                        Case{{0, 0, 0, 1, 0, 1, 1}, "/Character"}, Case{{0, 0, 0, 0, 0, 1, 1}, ""}}) {
    LyrChInfo ch;
    ch.displayTypeWords = c.words;
    EXPECT_EQ(LyrRawDlgTypeCh::TypeText(ch), c.text);
  }
}

// The controls open on the last preselected row, which is channel 3. With Line unticked, Heavy and
// Baseline are disabled, and only the ranges in use are enabled.
TEST_F(TypeDialogTest, OpensOnTheLastPreselectedChannelWithItsEnabling) {
  Run([](ui::Dialog& d) {
    EXPECT_EQ(d.Item(Ids::kList).GetSelectedIndexes(), (std::vector<int>{0, 2}));
    EXPECT_EQ(d.Item(Ids::kList).GetItemText(2, 2), "/Numeric/Character");
    EXPECT_EQ(d.IsDlgButtonChecked(Ids::kLine), 0);
    EXPECT_EQ(d.IsDlgButtonChecked(Ids::kCharacter), 1);
    EXPECT_EQ(d.Item(Ids::kDecimals).GetCurSel(), 2);
    EXPECT_EQ(d.Item(Ids::kRangeCount).GetCurSel(), 1);
    EXPECT_EQ(d.GetDlgItemText(1116), "Lo");
    EXPECT_EQ(d.GetDlgItemText(1121), "90.00");
    EXPECT_FALSE(d.Item(Ids::kHeavy).IsEnabled());
    EXPECT_FALSE(d.Item(Ids::kBaseline).IsEnabled());
    EXPECT_TRUE(d.Item(Ids::kDecimals).IsEnabled());
    EXPECT_TRUE(d.Item(1130).IsEnabled()) << "second range in use";
    EXPECT_FALSE(d.Item(1140).IsEnabled()) << "third range not in use";
    d.CheckDlgButton(Ids::kCharacter, 0);
    // CheckDlgButton does not notify, so the BN_CLICKED command is sent by hand to run the
    // dialog's handler that re-enables controls.
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(Ids::kCharacter, ui::BN_CLICKED), 0);
    EXPECT_FALSE(d.Item(1116).IsEnabled());
    EXPECT_FALSE(d.Item(Ids::kRangeCount).IsEnabled());
    d.CheckDlgButton(Ids::kNumeric, 0);
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(Ids::kNumeric, ui::BN_CLICKED), 0);
    // With neither numeric nor character output ticked, and no line, there is nothing to draw, so
    // Apply is disabled.
    EXPECT_FALSE(d.Item(Ids::kApply).IsEnabled()) << "nothing to draw";
    // A click shows the last selected row.
    d.Item(Ids::kList).SetSelected(2, false);
    // Row 2 is deselected, so the click refills the controls from row 0, the last row still
    // selected. Its line is on, so Apply comes back.
    ClickList(d, Ids::kList);
    EXPECT_EQ(d.IsDlgButtonChecked(Ids::kLine), 1);
    EXPECT_TRUE(d.Item(Ids::kApply).IsEnabled());
  });
}

// Apply gives every selected channel the same words and ranges, including the ranges shown from
// channel 3. That is why channel 1 also ends with range 1 named "Hi".
TEST_F(TypeDialogTest, ApplyWritesEverySelectedChannelAndCancelRestores) {
  Run([](ui::Dialog& d) {
    ASSERT_TRUE(testhooks::ClickControl(d, Ids::kLine));
    ASSERT_TRUE(testhooks::ClickControl(d, Ids::kHeavy));
    d.Item(Ids::kBaseline).SetCurSel(1);
    d.Item(Ids::kRangeCount).SetCurSel(2);
    d.SetDlgItemText(1140, "Mid");
    d.SetDlgItemText(1143, "5");
    d.SetDlgItemText(1145, "2");
    ASSERT_TRUE(testhooks::ClickControl(d, Ids::kApply));
    EXPECT_EQ(d.Item(Ids::kList).GetItemText(0, 2), "Waveform(B )-Upper/Numeric/Character");
    EXPECT_EQ(d.Item(Ids::kList).GetSelectedIndexes(), (std::vector<int>{0, 2}));
  });
  for (int c : {0, 2}) {
    SCOPED_TRACE(c);
    const LyrChInfo& ch = doc.ChInfo[c];
    EXPECT_EQ(ch.displayTypeWords, (std::array<std::uint16_t, 7>{1, 1, 1, 1, 1, 2, 3}));
    const LyrChInfo::NamedRange r = ch.GetNamedRange(2);
    // The typed label "Mid" is stored cut to two characters.
    EXPECT_EQ(r.label, "Mi");
    EXPECT_DOUBLE_EQ(r.low, 2.0) << "a range typed as 5 to 2 is stored as 2 to 5";
    EXPECT_DOUBLE_EQ(r.high, 5.0);
    EXPECT_EQ(ch.GetNamedRange(1).label, "Hi");
  }
  // Channel 2 was not selected, so it keeps its own words.
  EXPECT_EQ(doc.ChInfo[1].displayTypeWords, (std::array<std::uint16_t, 7>{1, 0, 0, 0, 0, 1, 1}));
  // Cancel puts back what the dialog applied.
  const LyrChInfo before0 = doc.ChInfo[0];
  // The state after the first run is snapshotted. The second run applies a change and then
  // cancels, and both the words and the range data must match the snapshot.
  const LyrChInfo before2 = doc.ChInfo[2];
  Run([](ui::Dialog& d) {
    ASSERT_TRUE(testhooks::ClickControl(d, Ids::kLine));
    d.SetDlgItemText(1116, "Zz");
    ASSERT_TRUE(testhooks::ClickControl(d, Ids::kApply));
    EXPECT_EQ(d.Item(Ids::kList).GetItemText(0, 2), "/Numeric/Character");
    testhooks::ClickControl(d, ui::IDCANCEL);
  });
  for (const auto& [c, was] : {std::pair{0, &before0}, std::pair{2, &before2}}) {
    EXPECT_EQ(doc.ChInfo[c].displayTypeWords, was->displayTypeWords) << c;
    EXPECT_EQ(doc.ChInfo[c].displayTypeData, was->displayTypeData) << c;
  }
}

}  // namespace

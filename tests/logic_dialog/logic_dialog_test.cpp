// The Logic window (template 221) driven by control id on a document without a frame: the
// count, the list, showing and applying one condition, order and erase, the checks of OK and
// Cancel's restore.
#include <memory>

#include "app/settings/lyr_raw_dlg_discussin.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "shared_dialogs/dialog_fixture.h"

namespace {

// Builds a one-clause condition. The brace list fills term1 as lower bound, lower operator 1,
// value code, channel, upper operator 3, upper bound; ApplyChecksTheBounds reads these back as
// lowerOp 1 and upperOp 3. Only term1 and stage are written, so andSwitch and term2 stay as a
// fresh LogicCondition has them.
LogicCondition Cond(float lower, std::uint16_t code, std::uint16_t channel, float upper, std::uint8_t stage) {
  LogicCondition c;
  c.term1 = {lower, 1, code, channel, 3, upper};
  c.stage = stage;
  return c;
}

}  // namespace

// Fixture that opens the Logic dialog modeless on the fixture's document. It drives the dialog by
// sending the notifications and commands its controls would send, so the dialog's handlers run
// without mouse or keyboard input.
class LogicDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // AnimalOnlyMode is global state read when the dialog opens. It is set to 0 here and again in
    // TearDown, so a test that turns it on cannot change the next test's opening.
    AnimalOnlyMode = 0;
    // Stage type 0 with no shared stages makes Set() point at sets[0] and keeps the stage combo to
    // its base entries. StageComboFollowsTheStageTypeAndItsExtraStages changes both itself.
    doc.Params.stageType.stageType = 0;
    doc.Params.stageType.sharedInUse = 0;
    // Puts the FFT band block into one known state before each test. The FFT column texts and the
    // band count that Cancel restores then do not depend on an earlier test.
    SetDefaultFFTBandParam(0, &doc.Params.fftBand, 2);
    // Clears all 20 records of the current set. The used count at opening comes from the records,
    // so only what a test writes afterwards is shown.
    for (auto& c : Set()) c = LogicCondition{};
  }
  void TearDown() override {
    // The modeless window is destroyed before the object is released. The member is null when a
    // test never opened one.
    if (dlg_) dlg_->DestroyWindow();
    dlg_.reset();
    AnimalOnlyMode = 0;
    DialogTest::TearDown();
  }

  std::array<LogicCondition, 20>& Set() {
    return doc.Params.logic.sets[static_cast<std::size_t>(doc.Params.stageType.stageType)];
  }
  // Five used conditions: four tests on channel statistics, then the default rule.
  void FiveConditions() {
    // Rows 0 to 3 use value codes 26 to 29, alternating channels 0 and 1, with stages 1 to 4. Row
    // 4 gets only a stage and record 5 keeps stage 0, so the dialog opens with a count of 5 and
    // row 4 as the last, default rule.
    Set()[0] = Cond(1.0f, 26, 0, 2.0f, 1);
    Set()[1] = Cond(2.0f, 27, 1, 3.0f, 2);
    Set()[2] = Cond(3.0f, 28, 0, 4.0f, 3);
    Set()[3] = Cond(4.0f, 29, 1, 5.0f, 4);
    Set()[4].stage = 5;
  }

  LyrRawDlgDiscussin& Open(int caller = 2) {
    // Any earlier dialog held in dlg_ is released here, so a test that reopens calls DestroyWindow
    // first.
    dlg_ = std::make_unique<LyrRawDlgDiscussin>(&doc, caller);
    EXPECT_TRUE(dlg_->CreateModeless());
    // Clears the recorded boxes, beeps and dialogs after creation, so what the opening itself
    // showed does not count in a test's expectations.
    testhooks::Reset();
    return *dlg_;
  }
  ui::Control List() { return dlg_->Item(IDC_LOGIC_LIST); }
  // SetCurSel alone sends no notification. The dialog loads a row into its edit controls only on
  // the NM_CLICK sent next, which is why every test selects through here.
  void Select(int row) {
    List().SetCurSel(row);
    ui::NotifyHeader h{IDC_LOGIC_LIST, ui::NM_CLICK};
    dlg_->SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
  }
  // Same pattern for a combo box: the WM_COMMAND carries the control id in the low word and
  // CBN_SELCHANGE in the high word.
  void Choose(int combo, int entry) {
    dlg_->Item(combo).SetCurSel(entry);
    dlg_->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(combo), ui::CBN_SELCHANGE), 0);
  }
  // Sends the EN_KILLFOCUS the count field would send when focus leaves it, without actually
  // moving focus.
  void LeaveCount() {
    dlg_->SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_LOGIC_COUNT, ui::EN_KILLFOCUS), 0);
  }
  // Texts of the message boxes shown since the last testhooks::Reset, in the order they appeared.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : testhooks::ShownMessageBoxes()) texts.push_back(b.text);
    return texts;
  }
  bool Enabled(int id) { return dlg_->Item(id).IsEnabled(); }

  std::unique_ptr<LyrRawDlgDiscussin> dlg_;
};

TEST_F(LogicDialog, TemplatesOfBothLanguagesCarryTheSameControls) {
  // Loads each template in languages 1033 and 1041 and compares their sets of control ids, so a
  // control added to one language only fails here.
  for (int id : {IDD_LOGIC, IDD_LOGIC_SETTING_FFT}) {
    const auto en = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1033);
    const auto ja = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1041);
    ASSERT_TRUE(en && ja) << id;
    EXPECT_EQ(TemplateControlIds(en->nodes), TemplateControlIds(ja->nodes)) << id;
  }
  const auto en = res::LoadDialogResource(IDD_LOGIC, 1033);
  // Every control id the tests drive by number must exist in the English template, together with 1
  // and 2, the ids of OK and Cancel.
  for (int id : {9137, 9139, 1841, 9145, 9146, 1769, 1442, 1444, 1446, 9141, 1447, 1448, 1681, 1450, 1451, 1452, 9143,
                 1453, 1454, 1853, 1514, 1804, 1805, 1806, 1855, 1275, 1276, 1280, 1, 2})
    EXPECT_TRUE(TemplateControlIds(en->nodes).count(id)) << id;
}

TEST_F(LogicDialog, OpeningShowsTheUsedConditionsWithTheDefaultRuleLast) {
  FiveConditions();
  // Row 1 gets a second clause joined by andSwitch. Its term2 uses value code 18 with channel
  // 0xFFFF, which gives the FFT flagging at opening something to act on.
  Set()[1].andSwitch = 1;
  Set()[1].term2 = {0.5f, 0, 18, 0xFFFF, 2, 9.0f};
  Open();
  EXPECT_EQ(dlg_->GetDlgItemText(IDC_LOGIC_COUNT), "5");
  ASSERT_EQ(List().GetCount(), 5);
  // The 15 columns are: row number, stage, then the first clause (lower bound, operator,
  // parameter, channel, operator, upper bound), the joining sign at column 8, and the second
  // clause in columns 9 to 14.
  EXPECT_EQ(List().GetColumnCount(), 15);
  // The row number is right-aligned to three characters, and the bounds show three decimals (1.0f
  // appears as 1.000).
  EXPECT_EQ(List().GetItemText(0, 0), "  1");
  EXPECT_EQ(List().GetItemText(0, 2), "1.000");
  EXPECT_EQ(List().GetItemText(0, 3), "<=");
  EXPECT_EQ(List().GetItemText(0, 4), "Min.");
  EXPECT_EQ(List().GetItemText(0, 5), " 1:EEG");
  EXPECT_EQ(List().GetItemText(0, 6), "<=");
  EXPECT_EQ(List().GetItemText(0, 7), "2.000");
  EXPECT_EQ(List().GetItemText(1, 8), "&");
  EXPECT_EQ(List().GetItemText(1, 11), "FFT-Band3Power") << "no channel was flagged for the FFT when the list was filled";
  EXPECT_EQ(doc.Params.fftBand.channelSwitch[0], 1) << "the FFT clause flagged one at opening";
  EXPECT_EQ(List().GetItemText(4, 0), "  5");
  // The default rule row shows only its number and stage; columns 2 to 14 stay empty.
  for (int col = 2; col < 15; ++col) EXPECT_EQ(List().GetItemText(4, col), "") << col;
  // With no row selected yet, every clause and stage control is disabled at opening, while Erase
  // stays enabled.
  for (int id : {1442, 1444, 1446, 9141, 1447, 1448, 1681, 1450, 1451, 1452, 9143, 1453, 1454, 1853, 1514})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(IDC_LOGIC_ERASE));
  EXPECT_EQ(dlg_->GetDlgItemText(IDC_LOGIC_FFT), "Setting FFT...(&F)");
  // The dialog opens with the IDC_LOGIC_MODE_NO radio checked, and in that mode the Parameter
  // button stays disabled.
  EXPECT_EQ(dlg_->IsDlgButtonChecked(IDC_LOGIC_MODE_NO), 1);
  EXPECT_FALSE(Enabled(IDC_LOGIC_PARAMETER));
}

// Part of the edge cases of the window, one block each.
TEST_F(LogicDialog, CountFieldShowsTheSetsRecordsAndRefusesWhatIsNoCount) {
  // Records 1 and 2 hold data but record 0 does not. The list still opens empty, so the count is
  // not the number of filled records.
  Set()[1] = Cond(2.0f, 27, 1, 3.0f, 2);
  Set()[2].stage = 4;
  Open();
  EXPECT_EQ(List().GetCount(), 0) << "the first record has stage 0";
  // Changing the text alone refills the list to three rows showing records 0 to 2 as stored. Row 0
  // shows its stage as None, and row 1 shows code 27 as Max.
  dlg_->SetDlgItemText(IDC_LOGIC_COUNT, "3");
  ASSERT_EQ(List().GetCount(), 3);
  EXPECT_EQ(List().GetItemText(0, 1), "None");
  EXPECT_EQ(List().GetItemText(1, 4), "Max.");
  EXPECT_EQ(Set()[1].term1.valueCode, 27) << "the set itself is unchanged";
  // Leaving the field with a valid count raises no box.
  LeaveCount();
  EXPECT_TRUE(Boxes().empty());

  // What is no count is refused once, by the field check at OK (a mouse click), naming the field
  // with its range; leaving the field refuses nothing, and a click on Cancel closes without a word.
  const std::string range = "Enter a whole number from 1 to 20.";
  // ClickControl clicks as the mouse would, so the window is shown and its pending messages run
  // first.
  dlg_->ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  // Two values that parse but lie outside 1 to 20, and two that do not parse, one of them the
  // empty text.
  for (const char* bad : {"21", "x", "0", ""}) {
    testhooks::Reset();
    dlg_->SetDlgItemText(IDC_LOGIC_COUNT, bad);
    LeaveCount();
    EXPECT_TRUE(Boxes().empty()) << bad;
    ASSERT_TRUE(testhooks::ClickControl(*dlg_, ui::IDOK));
    double v = 0;
    // The expected text follows ParseNumber. "21" and "0" parse and get the out-of-range text; "x"
    // and "" do not parse and get the not-a-number text quoting them.
    const std::string expected = ui::ParseNumber(bad, &v)
                                     ? "The number of condition used: the value is out of range.\n" + range
                                     : "The number of condition used: \"" + std::string(bad) + "\" is not a number.\n" + range;
    EXPECT_EQ(Boxes(), std::vector<std::string>{expected}) << bad;
    EXPECT_FALSE(dlg_->IsEnded()) << bad;
  }
  testhooks::Reset();
  // 25 is typed with focus still in the field. The Cancel click takes focus away, and the test
  // expects neither that nor Cancel to show a box.
  dlg_->SetDlgItemText(IDC_LOGIC_COUNT, "25");
  dlg_->Item(IDC_LOGIC_COUNT).SetFocus();
  ASSERT_TRUE(testhooks::ClickControl(*dlg_, ui::IDCANCEL));
  testhooks::ProcessMessages();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(dlg_->IsEnded());
}

// OK with a count of 0 once cleared every record and staged every epoch 1: the count is
// checked first.
TEST_F(LogicDialog, OkAndSaveRefuseACountOutsideOneToTwenty) {
  FiveConditions();
  Open();
  // Copy of the whole array taken after opening, compared after the refused OK.
  const auto before = Set();
  dlg_->SetDlgItemText(IDC_LOGIC_COUNT, "0");
  ASSERT_TRUE(dlg_->ClickButton(ui::IDOK));
  EXPECT_FALSE(dlg_->IsEnded());
  const std::string refusal =
      "The number of condition used: the value is out of range.\nEnter a whole number from 1 to 20.";
  EXPECT_EQ(Boxes(), std::vector<std::string>{refusal});
  // The refused OK leaves the stage of every used record as it was.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Set()[static_cast<std::size_t>(i)].stage, before[static_cast<std::size_t>(i)].stage);

  testhooks::Reset();
  // Save runs the same count check and refuses before any file dialog opens, so ShownDialogs stays
  // empty.
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_SAVE));
  EXPECT_EQ(Boxes(), std::vector<std::string>{refusal});
  EXPECT_TRUE(testhooks::ShownDialogs().empty());
}

TEST_F(LogicDialog, DefaultRuleAndPreviousStageRowsGiveTheirStageAlone) {
  FiveConditions();
  Open();
  // Row 4 is the default rule, so only its stage can change. The clause controls stay disabled
  // while the stage combo and Apply are enabled.
  Select(4);
  for (int id : {1442, 1444, 1446, 9141, 1447, 1448, 1681, 1450, 1451, 1452, 9143, 1453, 1454})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(IDC_LOGIC_STAGE));
  EXPECT_TRUE(Enabled(IDC_LOGIC_APPLY));
  // Combo entry 1 is applied as stage 2. The record keeps value code 0 and gets mark 2.
  Choose(IDC_LOGIC_STAGE, 1);
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_APPLY));
  EXPECT_EQ(Set()[4].stage, 2);
  EXPECT_EQ(Set()[4].term1.valueCode, 0);
  EXPECT_EQ(Set()[4].mark, 2);

  Select(1);
  EXPECT_TRUE(Enabled(IDC_LOGIC_LOWER1));
  ui::Control stage = dlg_->Item(IDC_LOGIC_STAGE);
  // The last combo entry, Previous stage, disables the first clause's bound and parameter controls
  // even on a test row.
  Choose(IDC_LOGIC_STAGE, stage.GetCount() - 1);
  EXPECT_EQ(stage.GetString(stage.GetCount() - 1), "Previous stage");
  for (int id : {1442, 1444, 1446, 1447, 1448, 1681}) EXPECT_FALSE(Enabled(id)) << id;
  // Applying Previous stage stores stage 255 and clears the value code. The list then shows the
  // row without bounds, like the default rule, and keeps it selected.
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_APPLY));
  EXPECT_EQ(Set()[1].stage, 255);
  EXPECT_EQ(Set()[1].term1.valueCode, 0);
  EXPECT_EQ(List().GetItemText(1, 1), "Previous stage");
  EXPECT_EQ(List().GetItemText(1, 2), "");
  EXPECT_EQ(List().GetCurSel(), 1);
}

TEST_F(LogicDialog, ApplyChecksTheBounds) {
  FiveConditions();
  Open();
  // One Apply attempt on row 2: the two bound texts typed, the boxes and beep count expected, and
  // the bounds expected in the record afterwards.
  struct Case {
    const char* lower;
    const char* upper;
    std::vector<std::string> boxes;
    int beeps;
    float storedLower, storedUpper;  // NaN: nothing stored
  };
  // Sentinel for storedLower. A case carrying it expects row 2 to keep its bounds 3 and 4, as
  // checked in the if below.
  const float kKept = -1.0f;
  // Swapped bounds 5 and 2 are stored as 2 and 5 with a note and no beep. Equal bounds, text that
  // is no number, an exponent and an empty field are each refused with one beep. Spaces around a
  // number are accepted.
  const Case cases[] = {
      {"5", "2", {"The bigness and smallness of the Parameter value are changed and applied."}, 0, 2.0f, 5.0f},
      {"3", "3", {"Confirm the bigness and smallness of the Parameter value."}, 1, kKept, kKept},
      // Text that is no number is refused by the field's name and range.
      {"-", "4", {"Lower: \"-\" is not a number.\nEnter a number from -1000000000 to 1000000000."}, 1, kKept, kKept},
      {".", "4", {"Lower: \".\" is not a number.\nEnter a number from -1000000000 to 1000000000."}, 1, kKept, kKept},
      {"1-2", "4", {"Lower: \"1-2\" is not a number.\nEnter a number from -1000000000 to 1000000000."}, 1, kKept,
       kKept},
      {"1e3", "4", {"Not specified."}, 1, kKept, kKept},
      {"1", "", {"Upper: \"\" is not a number.\nEnter a number from -1000000000 to 1000000000."}, 1, kKept, kKept},
      {"-1.5", " 7 ", {}, 0, -1.5f, 7.0f},
  };
  for (const Case& c : cases) {
    // Row 2 is rewritten before each case, so a stored case cannot change the bounds the next case
    // starts from.
    Set()[2] = Cond(3.0f, 28, 0, 4.0f, 3);
    // Reselecting reloads row 2 into the edit controls, so only the two bounds typed next differ
    // from the record.
    Select(2);
    // Reset after the selection, so only what Apply shows is counted.
    testhooks::Reset();
    dlg_->SetDlgItemText(IDC_LOGIC_LOWER1, c.lower);
    dlg_->SetDlgItemText(IDC_LOGIC_UPPER1, c.upper);
    ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_APPLY));
    EXPECT_EQ(Boxes(), c.boxes) << c.lower << " " << c.upper;
    EXPECT_EQ(static_cast<int>(testhooks::Beeps().size()), c.beeps) << c.lower << " " << c.upper;
    if (c.storedLower == kKept) {
      EXPECT_EQ(Set()[2].term1.lower, 3.0f) << c.lower;
      EXPECT_EQ(Set()[2].term1.upper, 4.0f) << c.lower;
    } else {
      EXPECT_EQ(Set()[2].term1.lower, c.storedLower) << c.lower;
      EXPECT_EQ(Set()[2].term1.upper, c.storedUpper) << c.lower;
      // A stored case must change only the two bounds; the value code, both operators and the
      // stage stay.
      EXPECT_EQ(Set()[2].term1.valueCode, 28);
      EXPECT_EQ(Set()[2].term1.lowerOp, 1);
      EXPECT_EQ(Set()[2].term1.upperOp, 3);
      EXPECT_EQ(Set()[2].stage, 3);
    }
  }
}

TEST_F(LogicDialog, StageComboFollowsTheStageTypeAndItsExtraStages) {
  // Stage type 1 with two shared stages, F1 and F2. The combo lists those names after its base
  // entries, with Previous stage last.
  doc.Params.stageType.stageType = 1;
  doc.Params.stageType.sharedInUse = 2;
  doc.Params.stageType.shared[0].name = "F1";
  doc.Params.stageType.shared[1].name = "F2";
  // Set() now refers to sets[1], which SetUp did not clear.
  for (auto& c : Set()) c = LogicCondition{};
  // Stage 9 is expected to show as combo entry 7 (F2), a difference of 2. With stage type 0, entry
  // 1 stored stage 2, a difference of 1.
  Set()[0] = Cond(1.0f, 26, 0, 2.0f, 9);
  Set()[1].stage = 3;
  Open();
  ui::Control stage = dlg_->Item(IDC_LOGIC_STAGE);
  ASSERT_EQ(stage.GetCount(), 9);
  EXPECT_EQ(stage.GetString(7), "F2");
  EXPECT_EQ(stage.GetString(8), "Previous stage");
  Select(0);
  EXPECT_EQ(stage.GetCurSel(), 7);
  // Closes the window so the next Open builds a new one with three shared stages in use.
  dlg_->DestroyWindow();

  doc.Params.stageType.sharedInUse = 3;
  // Stage 255 selects the last entry, which moves to index 9 once the combo grows to 10 entries.
  Set()[0].stage = 255;
  Open();
  stage = dlg_->Item(IDC_LOGIC_STAGE);
  ASSERT_EQ(stage.GetCount(), 10);
  Select(0);
  EXPECT_EQ(stage.GetCurSel(), 9);
}

TEST_F(LogicDialog, EraseAndMoveKeepTheListAndTheSetInStep) {
  FiveConditions();
  Open();
  // Erasing row 1 (code 27) moves every later record up one. Row 1 now holds code 28, the default
  // rule moves from record 4 to 3, record 4 is cleared to stage 0, and the selection stays on row
  // 1.
  Select(1);
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_ERASE));
  EXPECT_EQ(dlg_->GetDlgItemText(IDC_LOGIC_COUNT), "4");
  EXPECT_EQ(dlg_->UsedCount(), 4);
  ASSERT_EQ(List().GetCount(), 4);
  EXPECT_EQ(List().GetCurSel(), 1);
  EXPECT_EQ(Set()[1].term1.valueCode, 28) << "the former row 3 moved up";
  EXPECT_EQ(Set()[3].stage, 5);
  EXPECT_EQ(Set()[4].stage, 0);

  Select(0);
  EXPECT_FALSE(Enabled(IDC_LOGIC_UP));
  EXPECT_TRUE(Enabled(IDC_LOGIC_DOWN));
  // The rows are now 28, 26, 29 and the default rule. Down swaps rows 0 and 1, and the selection
  // follows the moved row.
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_DOWN));
  EXPECT_EQ(List().GetCurSel(), 1);
  EXPECT_EQ(Set()[1].term1.valueCode, 26);
  EXPECT_EQ(Set()[0].term1.valueCode, 28);
  // Row 3 is the default rule. Up is enabled and Down is not, so ClickButton returns false on
  // Down.
  Select(3);
  EXPECT_TRUE(Enabled(IDC_LOGIC_UP));
  EXPECT_FALSE(Enabled(IDC_LOGIC_DOWN));
  EXPECT_FALSE(dlg_->ClickButton(IDC_LOGIC_DOWN));
  // Up swaps rows 2 and 3, so the default rule record (stage 5) moves to record 2 and code 29
  // moves to record 3.
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_UP));
  EXPECT_EQ(Set()[2].stage, 5);
  EXPECT_EQ(Set()[3].term1.valueCode, 29);

  // Two erases at row 0 remove codes 28 and 26, leaving the default rule and code 29.
  for (int i = 0; i < 2; ++i) {
    Select(0);
    ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_ERASE));
  }
  ASSERT_EQ(List().GetCount(), 2);
  Select(0);
  EXPECT_FALSE(Enabled(IDC_LOGIC_UP));
  EXPECT_FALSE(Enabled(IDC_LOGIC_DOWN)) << "order buttons need three rows";
}

TEST_F(LogicDialog, OkNamesTheFirstFaultAndSelectsItsRow) {
  AnimalOnlyMode = 1;  // no channel handed to the FFT settings at opening
  FiveConditions();
  // Row 2 tests FFT code 18 with channel 0xFFFF. In this mode the opening gives it no channel, so
  // OK has to refuse it.
  Set()[2] = Cond(1.0f, 18, 0xFFFF, 2.0f, 3);
  Open();
  EXPECT_EQ(List().GetItemText(2, 4), "FFT-Band3Power");
  ASSERT_TRUE(dlg_->ClickButton(ui::IDOK));
  EXPECT_FALSE(dlg_->IsEnded());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Channel No. is not specified."});
  // The refused row is selected, which loads its values for editing.
  EXPECT_EQ(List().GetCurSel(), 2);

  struct Case {
    LogicCondition row2;
    std::string box;
  };
  // Each case puts one record at row 2 that OK must refuse: no value code, an empty record inside
  // the used count, a lower bound above the upper, and a second clause whose channel is 0xFFFF.
  LogicCondition noParam = Cond(1.0f, 0, 0, 2.0f, 3);
  LogicCondition noStage;
  LogicCondition backwards = Cond(5.0f, 26, 0, 2.0f, 3);
  LogicCondition badClause2 = Cond(1.0f, 26, 0, 2.0f, 3);
  badClause2.andSwitch = 1;
  badClause2.term2 = {1.0f, 0, 27, 0xFFFF, 2, 3.0f};
  // Both the record without a parameter and the empty record expect the same text, beginning with
  // 3, the one-based number of row index 2. Bounds 5 and 2, which Apply would swap, are refused
  // here instead.
  const Case cases[] = {{noParam, "3 is not specified."},
                        {noStage, "3 is not specified."},
                        {backwards, "Confirm the bigness and smallness of the Parameter value."},
                        {badClause2, "Channel No. is not specified."}};
  for (const Case& c : cases) {
    Set()[2] = c.row2;
    // Row 0 is selected before OK, so finding row 2 selected afterwards shows the check moved the
    // selection.
    Select(0);
    testhooks::Reset();
    ASSERT_TRUE(dlg_->ClickButton(ui::IDOK));
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(List().GetCurSel(), 2) << c.box;
    EXPECT_FALSE(dlg_->IsEnded());
  }

  Set()[2] = Cond(1.0f, 26, 0, 2.0f, 3);
  // A record placed after the five used ones. OK ends the dialog and clears that record to stage
  // 0.
  Set()[7].stage = 6;
  testhooks::Reset();
  ASSERT_TRUE(dlg_->ClickButton(ui::IDOK));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(dlg_->EndCode(), ui::IDOK);
  EXPECT_EQ(Set()[7].stage, 0) << "records after the used ones are cleared";
}

TEST_F(LogicDialog, CancelPutsBackTheFourCopies) {
  FiveConditions();
  // EMG channel 1 is set before opening, so Cancel has a value to restore after the change below.
  doc.Params.waveForm.emgChannel = 1;
  Open();
  Select(0);
  dlg_->SetDlgItemText(IDC_LOGIC_LOWER1, "0.5");
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_APPLY));
  ASSERT_EQ(Set()[0].term1.lower, 0.5f);
  // Choosing the stage-change mode writes lastStageMode 2 into the document at once and enables
  // Parameter.
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_MODE_STAGE_CHANGE));
  EXPECT_EQ(doc.Params.logicOption.lastStageMode, 2);
  EXPECT_TRUE(Enabled(IDC_LOGIC_PARAMETER));
  // Three changes made directly in the document while the window is open: the FFT band count, the
  // EMG channel and the Delta recognition channel.
  doc.Params.fftBand.bandCount = 6;
  doc.Params.waveForm.emgChannel = 0;
  doc.Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel = 1;

  // Cancel restores the conditions, the option block, the FFT block and the EMG channel as they
  // were at opening. The Delta channel set above stays.
  ASSERT_TRUE(dlg_->ClickButton(ui::IDCANCEL));
  EXPECT_EQ(dlg_->EndCode(), ui::IDCANCEL);
  EXPECT_EQ(Set()[0].term1.lower, 1.0f);
  EXPECT_EQ(doc.Params.logicOption.lastStageMode, 0);
  EXPECT_EQ(doc.Params.fftBand.bandCount, 3);
  EXPECT_EQ(doc.Params.waveForm.emgChannel, 1);
  EXPECT_EQ(doc.Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel, 1)
      << "the other recognition channels are not taken back";
}

// At opening the conditions hand their channels to the recognition and FFT settings.
TEST_F(LogicDialog, OpeningGivesUnsetRecognitionChannelsTheConditionsChannels) {
  Set()[0] = Cond(50.0f, 1, 1, 100.0f, 6);     // Delta%Time on channel 2
  Set()[1] = Cond(1.0f, 3, 7, 2.0f, 1);        // Alpha%Time on channel 8 of 2: channel 1
  Set()[2] = Cond(1.0f, 21, 1, 2.0f, 2);       // band 4 ratio on channel 2
  Set()[3] = Cond(1.0f, 4, 1, 2.0f, 4);        // the default rule: not handed over
  // Opening gives row 0's channel index 1 to Delta. Row 1's channel 7 ends as Alpha channel 0, and
  // spindles, tested by no row, stay -1. Row 2 raises the FFT band count to 4 and flags FFT
  // channel 1 only. Row 3 is the last used row, so its code 4 counts as the default rule.
  Open();
  const WaveFormRecognitionParam& w = doc.Params.waveForm;
  EXPECT_EQ(w.bands[WaveFormRecognitionParam::kDelta].channel, 1);
  EXPECT_EQ(w.bands[WaveFormRecognitionParam::kAlpha].channel, 0);
  EXPECT_EQ(w.bands[WaveFormRecognitionParam::kSpindle].channel, -1);
  EXPECT_EQ(doc.Params.fftBand.bandCount, 4);
  EXPECT_EQ(doc.Params.fftBand.channelSwitch[1], 1);
  EXPECT_EQ(doc.Params.fftBand.channelSwitch[0], 0);
  // The parameter codes the dialog offers now include 1 and 21.
  const std::vector<int>& codes = dlg_->ParameterCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), 1), codes.end()) << "Delta%Time is offered now";
  EXPECT_NE(std::find(codes.begin(), codes.end(), 21), codes.end());

  dlg_->DestroyWindow();
  // Delta is set back to -1 and animal-only mode turned on before reopening. That opening leaves
  // Delta at -1 and hides the RK radio.
  doc.Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel = -1;
  AnimalOnlyMode = 1;
  Open();
  EXPECT_EQ(doc.Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel, -1) << "not in animal-only mode";
  EXPECT_FALSE(dlg_->Item(IDC_LOGIC_MODE_RK).IsVisible());
}

// What the opening handed to the recognition settings is taken back by Cancel (the settings file
// keeps -1, "no channel", for a wave no condition was confirmed for), and kept by OK; a channel
// changed meanwhile elsewhere stays as changed.
TEST_F(LogicDialog, CancelTakesBackTheChannelsTheOpeningGave) {
  using W = WaveFormRecognitionParam;
  Set()[0] = Cond(1.0f, 3, 1, 2.0f, 1);   // Alpha%Time on channel 2
  Set()[1] = Cond(1.0f, 12, 7, 2.0f, 5);  // eye movements on channel 8 of 2: channel 1
  Set()[2] = Cond(1.0f, 1, 1, 2.0f, 6);   // Delta%Time on channel 2
  Set()[3].stage = 2;
  W& w = doc.Params.waveForm;
  // Every recognition channel starts at -1, so the test sees which ones the opening sets and which
  // ones Cancel takes back.
  for (auto& band : w.bands) band.channel = -1;
  w.kComplex.channel = w.eogRight.channel = w.eogLeft.channel = -1;
  // Copy of the whole block before opening, used below to build the block expected after Cancel.
  const W before = w;
  Open();
  ASSERT_EQ(w.bands[W::kAlpha].channel, 1);
  ASSERT_EQ(w.eogRight.channel, 0);
  ASSERT_EQ(w.eogLeft.channel, 0);
  ASSERT_EQ(w.bands[W::kDelta].channel, 1);
  // Changed after the opening, so Cancel must leave this channel as changed rather than return it
  // to -1.
  w.bands[W::kDelta].channel = 0;  // as the recognition window would change it
  ASSERT_TRUE(dlg_->ClickButton(ui::IDCANCEL));
  EXPECT_EQ(w.bands[W::kAlpha].channel, -1);
  EXPECT_EQ(w.eogRight.channel, -1);
  EXPECT_EQ(w.eogLeft.channel, -1);
  EXPECT_EQ(w.bands[W::kDelta].channel, 0) << "changed since the opening";
  W image = before;
  image.bands[W::kDelta].channel = 0;
  // Both blocks are written in stored form and compared byte for byte, so a change to any field
  // not named above also fails.
  std::array<std::uint8_t, W::kSize> a{}, b{};
  w.Store(a);
  image.Store(b);
  EXPECT_EQ(a, b) << "nothing else of the block moved";

  dlg_->DestroyWindow();
  // A fresh opening on the same state hands the channels over again, and OK then keeps them.
  Open();
  ASSERT_TRUE(dlg_->ClickButton(ui::IDOK));
  EXPECT_EQ(dlg_->EndCode(), ui::IDOK);
  EXPECT_EQ(w.bands[W::kAlpha].channel, 1) << "OK keeps what the opening gave";
  EXPECT_EQ(w.eogRight.channel, 0);
}

TEST_F(LogicDialog, ParameterChoiceSetsTheChannelList) {
  FiveConditions();
  doc.Params.fftBand.channelSwitch[1] = 1;
  // FFT channel 1, the Theta recognition channel and the EMG channel all point at channel 1, which
  // is shown as " 2:EMG".
  doc.Params.waveForm.bands[WaveFormRecognitionParam::kTheta].channel = 1;
  doc.Params.waveForm.emgChannel = 1;
  Open();
  Select(0);
  ui::Control channel = dlg_->Item(IDC_LOGIC_CHANNEL1);
  // Code 26, loaded from row 0, lists both channels of the document.
  EXPECT_EQ(channel.GetCount(), 2);
  EXPECT_TRUE(channel.IsEnabled());
  // ParamCodeToComboIndex gives the combo entry at which the dialog shows a value code.
  Choose(IDC_LOGIC_PARAM1, dlg_->ParamCodeToComboIndex(14));
  EXPECT_EQ(channel.GetCount(), 1) << "FFT codes list the FFT channels";
  EXPECT_EQ(channel.GetString(0), " 2:EMG");
  EXPECT_TRUE(channel.IsEnabled());
  // A recognition code fixes the channel to that wave's recognition channel and disables the
  // combo.
  Choose(IDC_LOGIC_PARAM1, dlg_->ParamCodeToComboIndex(2));
  EXPECT_EQ(channel.GetString(channel.GetCurSel()), " 2:EMG") << "the Theta recognition channel";
  EXPECT_FALSE(channel.IsEnabled());
  // Code 13 selects the recognition EMG channel, index 1, and the combo stays enabled.
  Choose(IDC_LOGIC_PARAM1, dlg_->ParamCodeToComboIndex(13));
  EXPECT_EQ(channel.GetCurSel(), 1);
  EXPECT_TRUE(channel.IsEnabled()) << "opened from the Screening window";

  // Applying the EMG integral on another channel makes it the recognition EMG channel.
  Choose(IDC_LOGIC_CHANNEL1, 0);
  ASSERT_TRUE(dlg_->ClickButton(IDC_LOGIC_APPLY));
  EXPECT_EQ(Set()[0].term1.valueCode, 13);
  EXPECT_EQ(doc.Params.waveForm.emgChannel, 0);
}

// The last-stage rules dialog and the display item dialog, driven by control id.
#include <gtest/gtest.h>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/scoring/lyr_dlg_display_items.h"
#include "app/scoring/lyr_dlg_rk_rules.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"

namespace {

struct ScoringDialogs : testing::Test {
  CQLM2_AnalyzerDoc doc;
  void SetUp() override {
    ui::EnsureToolkit();
    res::SetLanguage(res::Language::English);
    testhooks::Reset();
    doc.RecordInfo.channelCount = 2;
    doc.ChInfo[1].unit = "uV";
    doc.Params.waveForm.emgChannel = -1;
  }
  void TearDown() override { testhooks::Reset(); }
};

// The first run reads the defaults of a fresh document: level 100.00 and all four rules ticked.
// Clicking a ticked box clears it, so ceaseWithRem and wakeNeighbour are written as 0. The level
// typed with spaces around it is still read as 55.5.
TEST_F(ScoringDialogs, RkRulesShowTheBlockAndWriteItOnOK) {
  testhooks::ScriptDialog(IDD_RK_RULES, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetDlgItemText(IDC_RK_EMG_LEVEL), "100.00");
    EXPECT_EQ(d.GetDlgItemText(IDC_RK_EMG_UNIT), "x volt");
    for (int id : {IDC_RK_REM_SPINDLE, IDC_RK_CEASE_WITH_REM, IDC_RK_THREE_MINUTE, IDC_RK_WAKE_NEIGHBOUR})
      EXPECT_EQ(d.IsDlgButtonChecked(id), 1) << id;
    d.ClickButton(IDC_RK_CEASE_WITH_REM);
    d.ClickButton(IDC_RK_WAKE_NEIGHBOUR);
    d.SetDlgItemText(IDC_RK_EMG_LEVEL, " 55.5 ");
    d.ClickButton(ui::IDOK);
  });
  LyrDlgRkRules dlg(&doc);
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  const LogicOptionParam& o = doc.Params.logicOption;
  EXPECT_EQ(o.remEmgLevel, 55.5f);
  EXPECT_EQ(o.remSpindleRule, 1);
  EXPECT_EQ(o.ceaseWithRemRule, 0);
  EXPECT_EQ(o.threeMinuteRule, 1);
  EXPECT_EQ(o.wakeNeighbourRule, 0);

  // With a channel chosen, the unit field shows that channel's unit instead of the "x volt" shown
  // for -1.
  doc.Params.waveForm.emgChannel = 1;
  testhooks::ScriptDialog(IDD_RK_RULES, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetDlgItemText(IDC_RK_EMG_UNIT), "uV");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_RK_CEASE_WITH_REM), 0);
    d.ClickButton(IDC_RK_REM_SPINDLE);
    d.SetDlgItemText(IDC_RK_EMG_LEVEL, "70");
    d.ClickButton(ui::IDCANCEL);
  });
  LyrDlgRkRules cancelled(&doc);
  EXPECT_EQ(cancelled.DoModal(), ui::IDCANCEL);
  // Cancel writes nothing back. The level stays at the 55.5 from the OK above although "70" was
  // typed, and the spindle rule stays 1 although its box was clicked.
  EXPECT_EQ(o.remEmgLevel, 55.5f);
  EXPECT_EQ(o.remSpindleRule, 1);
}

// Each refused text gets one message box and leaves the dialog open, so the script must end it
// with Cancel. 0 and -3 lie below the range and 1e39 above it, while the three texts that do not
// parse also get the "is not a number" line.
TEST_F(ScoringDialogs, RkRulesRefuseALevelAndWriteNothing) {
  struct Case { const char* text; bool notANumber; } cases[] = {
      {"0", false}, {"-3", false}, {"1e39", false}, {"abc", true}, {"", true}, {"12x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset clears the shown-box list left by the previous case, so the message box answer has to
    // be armed again after it.
    testhooks::Reset();
    testhooks::AnswerMessageBox(ui::IDOK);
    bool stayedOpen = false;
    testhooks::ScriptDialog(IDD_RK_RULES, [&](ui::Dialog& d) {
      // The box is toggled before the refused OK so that the unchanged threeMinuteRule checked
      // below shows a refused OK writes none of the rules either.
      d.ClickButton(IDC_RK_THREE_MINUTE);
      d.SetDlgItemText(IDC_RK_EMG_LEVEL, c.text);
      d.ClickButton(ui::IDOK);
      stayedOpen = !d.IsEnded();
      d.ClickButton(ui::IDCANCEL);
    });
    LyrDlgRkRules dlg(&doc);
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
    const std::string& shown = testhooks::ShownMessageBoxes()[0].text;
    // The field by its label, and what it takes.
    EXPECT_EQ(shown.rfind("Keep as being less than: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("Enter a number above 0 and up to 1000000."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("is not a number") != std::string::npos, c.notANumber) << shown;
    EXPECT_EQ(doc.Params.logicOption.remEmgLevel, 100.0f);
    EXPECT_EQ(doc.Params.logicOption.threeMinuteRule, 1);
  }
}

// A box is ticked only for a flag of exactly 1. On OK every flag is rewritten from its box, so
// Day's 2 comes back as 0 and Weight's click gives 1.
TEST_F(ScoringDialogs, DisplayItemsTickOnlyFlagsOfOne) {
  LyrDlgDisplayItem dlg;
  dlg.m_Flags[kItemAge] = 1;
  dlg.m_Flags[kItemDay] = 2;
  testhooks::ScriptDialog(IDD_DISPLAY_ITEM, [](ui::Dialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(1209), 1);  // Age
    EXPECT_EQ(d.IsDlgButtonChecked(1201), 0);  // Day holds 2
    d.ClickButton(1212);                       // Weight
    d.ClickButton(ui::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  // All zeros except Age and Weight: Day held 2, its box showed unticked, and OK wrote that back
  // as 0.
  std::array<std::int32_t, kDisplayItemCount> expected{};
  expected[kItemAge] = 1;
  expected[kItemWeight] = 1;
  EXPECT_EQ(dlg.m_Flags, expected);

  testhooks::ScriptDialog(IDD_DISPLAY_ITEM, [](ui::Dialog& d) {
    d.ClickButton(1209);
    d.ClickButton(ui::IDCANCEL);
  });
  // The same dialog object is shown again; Cancel leaves the flags from the last OK although Age
  // was unticked.
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dlg.m_Flags, expected);
}

}  // namespace

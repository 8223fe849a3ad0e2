// "Hypnogram Setting" (dialog 222) by control id: lines and span, the checks of the stage
// settings, dropping free stages, and Cancel putting the stage settings back.
#include "hypnogram_fixture.h"

#include <vector>

#include "app/trend/lyr_trend_hypno_setting.h"
#include "platform/res/resource_store.h"
#include "platform/ui/dialog.h"

namespace {

// Fixture for the hypnogram setting dialog: it works on the fixture's `doc_` and gives the stage
// settings a known layout before each test.
class HypnogramSettingTest : public HypnogramTest {
 protected:
  void SetUp() override {
    HypnogramTest::SetUp();
    StageTypeParam& st = doc_.Params.stageType;
    // The seven fixed stage records get the distinct keys 2000 to 2006, so the duplicate-key check
    // fires only when a case copies one key onto another record.
    for (int i = 0; i < 7; ++i) st.records[static_cast<std::size_t>(i)].key = static_cast<std::uint32_t>(2000 + i);
    // Three free stages are in use, with show orders 8, 9 and 10 and keys 2007 to 2009 following
    // the fixed ones. The third check case sets one of these show orders to 0.
    st.sharedInUse = 3;
    for (int k = 0; k < 3; ++k) {
      st.shared[static_cast<std::size_t>(k)].showOrder = static_cast<std::uint16_t>(8 + k);
      st.shared[static_cast<std::size_t>(k)].key = static_cast<std::uint32_t>(2007 + k);
    }
  }
  // Runs the dialog with the script; the dialog's result.
  int Run(std::function<void(LyrDlgHypnogramSetting&)> script) {
    // The script must be registered before `DoModal`, because it runs inside the modal loop. The
    // `dynamic_cast` gives the script the dialog's own members, such as `Item` and the control
    // ids.
    testhooks::ScriptDialog(LyrDlgHypnogramSetting::kTemplateId, [script](ui::Dialog& d) {
      script(dynamic_cast<LyrDlgHypnogramSetting&>(d));
    });
    // The dialog reads its settings from `m_pDoc` when it opens, so the pointer is set before
    // `DoModal`.
    dlg_.m_pDoc = &doc_;
    return dlg_.DoModal();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    // The message box texts, in the order shown, since the last `testhooks::Reset`.
    for (const auto& box : testhooks::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // `Run` reuses this one dialog. The other blocks build local dialogs, so each run starts from
  // fresh dialog state.
  LyrDlgHypnogramSetting dlg_;
};

TEST_F(HypnogramSettingTest, SpanRowsFreeHoursAndLines) {
  // 90 minutes matches no fixed row of the span list, so the dialog opens on row 10 ("Free") with
  // the hours edit enabled.
  SetTrendTimeScale(90);  // no table row
  ASSERT_EQ(Run([](LyrDlgHypnogramSetting& d) {
              EXPECT_EQ(d.Item(LyrDlgHypnogramSetting::kSpan).GetCurSel(), 10) << "Free";
              EXPECT_EQ(d.GetDlgItemText(LyrDlgHypnogramSetting::kSpanEdit), "1");
              EXPECT_TRUE(d.Item(LyrDlgHypnogramSetting::kSpanEdit).IsEnabled());
              EXPECT_EQ(d.Item(LyrDlgHypnogramSetting::kLines).GetCurSel(), 2);
              // The lines row is stored as row + 1: row 11 becomes 12 here.
              d.Item(LyrDlgHypnogramSetting::kLines).SetCurSel(11);
              d.ClickButton(ui::IDOK);
            }),
            ui::IDOK);
  EXPECT_EQ(dlg_.minutes, 90) << "kept while the span is not changed";
  EXPECT_EQ(TrendSettingWord1, 12);

  struct Case {
    const char* typed;
    int minutes;
  };
  // Hours from 1 to 24: any other text is refused and the dialog stays open (cancelled here).
  for (const Case c : {Case{"", 0}, Case{"0", 0}, Case{"-3", 0}, Case{"5abc", 0}, Case{"30", 0}, Case{"5", 300},
                       Case{"24", 1440}}) {
    // Clears the scripts and the recorded boxes, so each case sees only its own message boxes.
    testhooks::Reset();
    LyrDlgHypnogramSetting dlg;
    dlg.m_pDoc = &doc_;
    testhooks::ScriptDialog(222, [c](ui::Dialog& d) {
      d.SetDlgItemText(LyrDlgHypnogramSetting::kSpanEdit, c.typed);
      d.ClickButton(ui::IDOK);
      // A refused OK leaves the dialog open, so Cancel is needed for `DoModal` to return.
      if (!d.IsEnded()) d.ClickButton(ui::IDCANCEL);
    });
    // A `minutes` of 0 marks a refused text, which ends in IDCANCEL. Accepted hours are multiplied
    // by 60: "5" gives 300 and "24" gives 1440.
    ASSERT_EQ(dlg.DoModal(), c.minutes != 0 ? ui::IDOK : ui::IDCANCEL) << "\"" << c.typed << "\"";
    if (c.minutes != 0) {
      EXPECT_EQ(dlg.minutes, c.minutes) << "\"" << c.typed << "\"";
    }
  }

  testhooks::Reset();
  // 60 minutes is row 3 of the span list, a fixed row, so the hours edit opens disabled.
  SetTrendTimeScale(60);
  LyrDlgHypnogramSetting dlg;
  dlg.m_pDoc = &doc_;
  testhooks::ScriptDialog(222, [](ui::Dialog& base) {
    auto& d = dynamic_cast<LyrDlgHypnogramSetting&>(base);
    EXPECT_EQ(d.Item(LyrDlgHypnogramSetting::kSpan).GetCurSel(), 3);
    EXPECT_FALSE(d.Item(LyrDlgHypnogramSetting::kSpanEdit).IsEnabled());
    d.Item(LyrDlgHypnogramSetting::kSpan).SetCurSel(1);  // " 20min."
    // `OnTimeChange` is called by hand after each `SetCurSel` so that the edit and the unit label
    // follow the newly selected row.
    d.OnTimeChange();
    EXPECT_EQ(d.GetDlgItemText(LyrDlgHypnogramSetting::kSpanEdit), "20");
    EXPECT_EQ(d.GetDlgItemText(LyrDlgHypnogramSetting::kSpanUnit), "Min.");
    d.Item(LyrDlgHypnogramSetting::kSpan).SetCurSel(5);  // "3hours"
    d.OnTimeChange();
    EXPECT_EQ(d.GetDlgItemText(LyrDlgHypnogramSetting::kSpanEdit), "3");
    EXPECT_EQ(d.GetDlgItemText(LyrDlgHypnogramSetting::kSpanUnit), "Hours");
    d.ClickButton(ui::IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  // The "3hours" row gives 3 × 60 = 180 minutes.
  EXPECT_EQ(dlg.minutes, 180);
}

// Each case breaks one rule of the stage settings. OK then shows that rule's message, selects the
// offending row and leaves the dialog open.
TEST_F(HypnogramSettingTest, StageChecksKeepTheDialogOpen) {
  struct Case {
    std::function<void(StageTypeParam&)> change;
    const char* message;
    int selectedStage;  // row of list 1081, -1 none
    int selectedFree;   // row of list 1088, -1 none
  };
  const std::vector<Case> cases = {
      {[](StageTypeParam& st) { st.records[2].showOrder = st.records[4].showOrder = 3; }, "Same stage order exists.", 2, -1},
      {[](StageTypeParam& st) { st.records[5].key = st.records[1].key; }, "The key is assigned.", 1, -1},
      {[](StageTypeParam& st) { st.shared[1].showOrder = 0; }, "The free stage is fixed.", -1, 1},
  };
  for (const Case& c : cases) {
    testhooks::Reset();
    // The copy is put back at the end of the case, so every case starts from the `SetUp` layout.
    const StageTypeParam saved = doc_.Params.stageType;
    c.change(doc_.Params.stageType);
    LyrDlgHypnogramSetting dlg;
    dlg.m_pDoc = &doc_;
    bool stayed = false;
    // `stayed` is captured by reference, because the script runs during `DoModal` and reports back
    // through it.
    testhooks::ScriptDialog(222, [&](ui::Dialog& d) {
      d.ClickButton(ui::IDOK);
      // A window still present after OK means the check refused to close the dialog.
      stayed = d.IsWindow();
      const auto stages = d.Item(LyrDlgHypnogramSetting::kStageList).GetSelectedIndexes();
      const auto frees = d.Item(LyrDlgHypnogramSetting::kFreeList).GetSelectedIndexes();
      EXPECT_EQ(stages.empty() ? -1 : stages.front(), c.selectedStage) << c.message;
      EXPECT_EQ(frees.empty() ? -1 : frees.front(), c.selectedFree) << c.message;
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(stayed);
    // Exactly one box is expected, so a single broken rule produces a single message.
    ASSERT_EQ(Boxes(), std::vector<std::string>{c.message});
    doc_.Params.stageType = saved;
  }
}

TEST_F(HypnogramSettingTest, DroppedFreeStagesAreClearedAndCancelRestores) {
  Record(40);
  const int codes[] = {8, 9, 10, 28, 29, 30, 3};
  // Epochs 0 to 6 are scored with these codes. After the free stages are dropped, the codes tied
  // to them become 0 and the rest stay.
  for (int i = 0; i < 7; ++i) Score(i, i + 1, codes[i]);
  auto& logic = doc_.Params.logic.sets[0];
  logic[0].stage = 9;
  logic[1].stage = 10;
  logic[2].stage = 8;
  // The answer is queued before the dialog runs, because the box opens while OK is being handled.
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_EQ(Run([this](LyrDlgHypnogramSetting& d) {
              // Cutting `sharedInUse` from 3 to 1 while the dialog is open makes OK treat Free2
              // and Free3 as dropped.
              doc_.Params.stageType.sharedInUse = 1;  // Free2 and Free3 dropped
              d.ClickButton(ui::IDOK);
            }),
            ui::IDOK);
  ASSERT_EQ(Boxes().size(), 1U);
  EXPECT_EQ(Boxes()[0], "Cleared a Free2 Free3 .");
  const int expected[] = {8, 0, 0, 28, 0, 0, 3};
  // Codes 9, 10, 29 and 30 are cleared, while 8, 28 and 3 are kept.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(doc_.EpochTables.GetStage(0, i, 0), expected[i]) << i;
  // Logic entries that pointed at the dropped stages 9 and 10 become 1. The entry for stage 8 is
  // kept.
  EXPECT_EQ(logic[0].stage, 1);
  EXPECT_EQ(logic[1].stage, 1);
  EXPECT_EQ(logic[2].stage, 8);

  // Cancel puts back all 608 bytes as they were when the dialog opened.
  testhooks::Reset();
  // `Store` writes the whole stage settings into a `kSize` byte image, so one comparison covers
  // every field.
  std::array<std::uint8_t, StageTypeParam::kSize> before{}, after{};
  doc_.Params.stageType.Store(before);
  LyrDlgHypnogramSetting dlg;
  dlg.m_pDoc = &doc_;
  testhooks::ScriptDialog(222, [this](ui::Dialog& d) {
    // The edits go straight into the document while the dialog is open, so only Cancel can undo
    // them.
    doc_.Params.stageType.records[0].colour = 0x123456;
    doc_.Params.stageType.shared[0].name = "X";
    d.ClickButton(ui::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  doc_.Params.stageType.Store(after);
  EXPECT_EQ(before, after);
}

TEST_F(HypnogramSettingTest, ListsShowTheStagesInJapaneseToo) {
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    testhooks::Reset();
    LyrDlgHypnogramSetting dlg;
    dlg.m_pDoc = &doc_;
    testhooks::ScriptDialog(222, [lang](ui::Dialog& d) {
      const ui::Control stages = d.Item(LyrDlgHypnogramSetting::kStageList);
      ASSERT_EQ(stages.GetCount(), 7);
      // The first stage name follows the language set above.
      EXPECT_EQ(stages.GetItemText(0, 0), lang == res::Language::English ? "Wake" : "覚醒");
      EXPECT_EQ(stages.GetItemText(3, 4), "4") << "show order";
      // Row 3's key, 2003 from `SetUp`, shows as "3" in column 6.
      EXPECT_EQ(stages.GetItemText(3, 6), "3") << "key digit";
      EXPECT_EQ(d.Item(LyrDlgHypnogramSetting::kFreeList).GetCount(), 3);
      d.ClickButton(ui::IDCANCEL);
    });
    dlg.DoModal();
  }
  // Resetting to English keeps the language from leaking into later tests.
  res::SetLanguage(res::Language::English);
}

}  // namespace

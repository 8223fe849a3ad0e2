#include "app/document/qlm2_analyzer_doc.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/results/result_strings.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "raf_fixture.h"

namespace {

class ResultDialogs : public RafTest {
 protected:
  void SetUp() override {
    RafTest::SetUp();
    ui::EnsureToolkit();
    testhooks::Reset();
    ClockTimeDisplay = 0;
    doc.RecordInfo.channelCount = 1;
    doc.ChInfo[0].rate = 100;
    doc.ChInfo[0].dataCount = 100u * 600u;
    doc.RecordSeconds = 600;
  }
  void TearDown() override { testhooks::Reset(); }
  CQLM2_AnalyzerDoc doc;
};

// The save dialog: the range comes back ascending whichever way the panels were set, and a
// memo keeps its 60 characters.
TEST_F(ResultDialogs, SaveWithRangeOrdersTheEpochsAndBoundsTheMemos) {
  for (auto [start, end] : {std::pair{40, 12}, std::pair{12, 40}}) {
    LyrDlgResultFileOpenSaveWithRange dlg("RAF", "night1", 0, S(kIdsResultFileFilter));
    dlg.m_pDoc = &doc;
    dlg.m_Memo = {"a", "b", "", "", ""};
    int shownStart = -1, shownEnd = -1;
    dlg.onPanelReady = [&](LyrDlgResultFileOpenSaveWithRange& d) {
      shownStart = d.Panel()->StartPanel()->GetEpoch();
      shownEnd = d.Panel()->EndPanel()->GetEpoch();
      d.Panel()->StartPanel()->SetEpoch(start);
      d.Panel()->EndPanel()->SetEpoch(end);
      d.Panel()->SetDlgItemText(IDC_RF_MEMO1 + 2, std::string(60, 'x'));
    };
    testhooks::AnswerFileDialog(ui::IDOK, {"/tmp/out.raf"});
    ASSERT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(shownStart, 0);
    EXPECT_EQ(shownEnd, 59);
    EXPECT_EQ(dlg.GetPathName(), "/tmp/out.raf");
    EXPECT_EQ(dlg.m_StartEpoch, 12);
    EXPECT_EQ(dlg.m_EndEpoch, 40);
    EXPECT_EQ(dlg.m_Memo, (ResultMemoTexts{"a", "b", std::string(60, 'x'), "", ""}));
  }
  LyrDlgResultFileOpenSaveWithRange cancelled("RAF", "night1", 0, S(kIdsResultFileFilter));
  cancelled.m_pDoc = &doc;
  testhooks::AnswerFileDialog(ui::IDCANCEL);
  EXPECT_EQ(cancelled.DoModal(), ui::IDCANCEL);
}

// Save takes the range only when both epochs are the recording's: a text that is not an epoch
// ("12a", "60" of 0 to 59, nothing) is refused, naming the field, and nothing is saved (the
// scripted dialog has no second answer). A memo holding a character that neither language's
// code page has is refused by the memo's name, naming the character.
TEST_F(ResultDialogs, SaveRefusesARangeOrMemoItCannotKeep) {
  struct Case {
    int field;  // 0 start epoch, 1 end epoch, 2 the third memo
    std::string text;
    std::string refusal;
  } cases[] = {
      {0, "12a", "Start(<=) Epoch: \"12a\" is not a number.\nEnter a whole number from 0 to 59."},
      {1, "60", "(<=)End Epoch: the value is out of range.\nEnter a whole number from 0 to 59."},
      {0, "", "Start(<=) Epoch: \"\" is not a number.\nEnter a whole number from 0 to 59."},
      {2, "Note \xed\x95\x9c", "Memo3: the text holds \u201c\xed\x95\x9c\u201d, a character its file cannot keep.\nReplace it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LyrDlgResultFileOpenSaveWithRange dlg("RAF", "night1", 0, S(kIdsResultFileFilter));
    dlg.m_pDoc = &doc;
    dlg.onPanelReady = [&](LyrDlgResultFileOpenSaveWithRange& d) {
      if (c.field == 2) {
        ASSERT_TRUE(testhooks::TypeIntoControl(*d.Panel(), IDC_RF_MEMO1 + 2, c.text));
        return;
      }
      LyrDlgTimePoint* panel = c.field == 0 ? d.Panel()->StartPanel() : d.Panel()->EndPanel();
      panel->SetDlgItemText(IDC_TP_EPOCH, "");
      if (!c.text.empty()) {
        ASSERT_TRUE(testhooks::TypeIntoControl(*panel, IDC_TP_EPOCH, c.text));
      }
    };
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {"/tmp/out.raf"});
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, c.refusal);
    EXPECT_EQ(dlg.GetPathName(), "");
  }
}

// A memo the save dialog shows as read from a file and that is left as it is keeps the bytes it
// was read from; an edited one does not.
TEST_F(ResultDialogs, SaveKeepsTheBytesOfAMemoLeftAsShown) {
  LyrDlgResultFileOpenSaveWithRange dlg("RAF", "night1", 0, S(kIdsResultFileFilter));
  dlg.m_pDoc = &doc;
  dlg.m_Memo[0] = sys::StoredString::FromBytes("Smiths\x92", "Smiths\u2019");
  dlg.m_Memo[1] = sys::StoredString::FromBytes("\x93" "C3\x94", "\u201c" "C3\u201d");
  dlg.onPanelReady = [](LyrDlgResultFileOpenSaveWithRange& d) {
    d.Panel()->SetDlgItemText(IDC_RF_MEMO1 + 1, "");
    ASSERT_TRUE(testhooks::TypeIntoControl(*d.Panel(), IDC_RF_MEMO1 + 1, "\u201c" "C4\u201d"));
  };
  testhooks::AnswerFileDialog(ui::IDOK, {"/tmp/out.raf"});
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  ASSERT_NE(dlg.m_Memo[0].KeptBytes(), nullptr);
  EXPECT_EQ(*dlg.m_Memo[0].KeptBytes(), "Smiths\x92");
  EXPECT_EQ(dlg.m_Memo[0], "Smiths\u2019");
  EXPECT_EQ(dlg.m_Memo[1], "\u201c" "C4\u201d");
  EXPECT_EQ(dlg.m_Memo[1].KeptBytes(), nullptr);
}

// The open dialog previews the memos of a result file; other files show nothing, a refused
// version says so.
TEST_F(ResultDialogs, OpenPreviewShowsTheMemos) {
  const std::string dir = TempFolder("prev");
  TinyDoc a(1, 40, 10);
  a.Score();
  ScriptedUi u;
  ResultWriteRequest req{"r", dir + "/m.raf", 0, 3, a.memos};
  ASSERT_EQ(WriteResultFile(a.doc, req, u), 1);
  ResultMemoTexts memos;
  EXPECT_TRUE(ReadRafMemos(req.path, u, &memos));
  EXPECT_EQ(memos, a.memos);

  PutFile(dir + "/other.raf", {'X', 'Y'});
  EXPECT_FALSE(ReadRafMemos(dir + "/other.raf", u, &memos));
  EXPECT_EQ(memos, (ResultMemoTexts{}));
  EXPECT_TRUE(u.shown.empty());
  auto old = FileBytes(req.path);
  old[256] = 4;
  PutFile(dir + "/old.raf", old);
  EXPECT_FALSE(ReadRafMemos(dir + "/old.raf", u, &memos));
  EXPECT_EQ(u.shown, std::vector<std::string>{S(kIdsVersionDifferent)});

  LyrDlgResultFileOpenSave dlg(true, "RAF", "", 0, S(kIdsResultFileFilter));
  testhooks::AnswerFileDialog(ui::IDOK, {req.path});
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.GetPathName(), req.path);
}

}  // namespace

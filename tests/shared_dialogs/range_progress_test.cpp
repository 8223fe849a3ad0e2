// Analysis range, wait time and progress window driven by control id.
#include <string>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/widgets/lyr_dlg_output_progress.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/widgets/shared_dialog_rules.h"
#include "dialog_fixture.h"
#include "platform/ui/message_box.h"

namespace {

using AnalysisRange = DialogTest;

// Collects the code the dialog passes to its close callback. It stays 0 while the dialog is open;
// the tests expect 1 after OK and 2 after Cancel.
struct RangeRun {
  int endCode = 0;
};

// Opens the dialog as the frame does: saved values, then the whole recording.
std::unique_ptr<LyrDlgAnalysisRange> Open(CQLM2_AnalyzerDoc& doc, RangeRun& run) {
  auto d = std::make_unique<LyrDlgAnalysisRange>(&doc);
  // Seeds the saved copies with all 32 channels' start offsets and the current length. Cancel
  // writes these back into the document.
  for (std::size_t i = 0; i < 32; ++i) d->m_SavedStart[i] = doc.ChInfo[i].startOffset;
  d->m_SavedLength = doc.RecordSeconds;
  // The lambda holds run by reference, so each test keeps the RangeRun in the same scope as the
  // dialog.
  d->SetCloseCallback([&run](int code) { run.endCode = code; });
  EXPECT_TRUE(d->CreateModeless());
  return d;
}

TEST_F(AnalysisRange, OkSetsStartAndWholeEpochLength) {
  struct Case {
    const char* name;
    int epochSeconds, a, b;
    bool accepted;
    int length;
  };
  // Each case gives the epoch length, start and end. 100..225 with 10-s epochs is 125 s, cut to 12
  // whole epochs = 120 s. 900..600 is taken as 600..900, 300 s long. 600..719 is 119 s, under the
  // 120 s least, so it is refused.
  const Case cases[] = {
      {"exactly 120 s", 30, 600, 720, true, 120},
      {"119 s refused", 30, 600, 719, false, 0},
      {"125 s of 10-s epochs", 10, 100, 225, true, 120},
      {"end before start", 30, 900, 600, true, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Re-runs the fixture set-up for each case so the message-box log, the document and
    // EpochSeconds start from their defaults. The refused case relies on this to see exactly one
    // message and the untouched length 108000.
    SetUp();
    EpochSeconds = c.epochSeconds;
    RangeRun run;
    auto d = Open(doc, run);
    d->StartPanel()->SetSeconds(c.a);
    d->EndPanel()->SetSeconds(c.b);
    d->ClickButton(ui::IDOK);
    if (!c.accepted) {
      EXPECT_EQ(run.endCode, 0);
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "Data less than 120sec is invalid.");
      EXPECT_EQ(doc.RecordSeconds, 108000);
      continue;
    }
    EXPECT_EQ(run.endCode, 1);
    EXPECT_EQ(doc.RecordSeconds, c.length);
    // Start offsets are stored per channel in that channel's own units. The expectations give 100
    // per second on channel 0 and 200 on channel 1, so a start of 600 s is 60000 and 120000.
    const int start = std::min(c.a, c.b);
    EXPECT_EQ(doc.ChInfo[0].startOffset, 100 * start);
    EXPECT_EQ(doc.ChInfo[1].startOffset, 200 * start);
  }
}

TEST_F(AnalysisRange, CancelRestoresAndTheQuestionGuardsResults) {
  doc.ChInfo[0].startOffset = 1000;
  doc.ChInfo[1].startOffset = 2000;
  doc.RecordSeconds = 5000;
  {
    RangeRun run;
    auto d = Open(doc, run);
    // The range in force: 5,000 s from 10 s; Reset offers the whole recording.
    EXPECT_EQ(d->StartPanel()->GetSeconds(), 10);
    EXPECT_EQ(d->EndPanel()->GetSeconds(), 5010);
    // Reset writes the whole recording into the document at once, before any OK. That is why
    // channel 1's offset already reads 0 here.
    d->ClickButton(IDC_AR_RESET);
    EXPECT_EQ(doc.ChInfo[1].startOffset, 0);
    EXPECT_EQ(d->StartPanel()->GetSeconds(), 0);
    EXPECT_EQ(d->EndPanel()->GetSeconds(), 108000);
    // Cancel puts back the offsets and the length that Open saved.
    d->ClickButton(ui::IDCANCEL);
    EXPECT_EQ(run.endCode, 2);
    EXPECT_EQ(doc.ChInfo[0].startOffset, 1000);
    EXPECT_EQ(doc.ChInfo[1].startOffset, 2000);
    EXPECT_EQ(doc.RecordSeconds, 5000);
  }
  // Unsaved results: answering Cancel to the question cancels the whole dialog.
  ResultModifiedState = 2;
  {
    RangeRun run;
    auto d = Open(doc, run);
    // The queued answer is taken by the confirmation box that OK raises because
    // ResultModifiedState is non-zero.
    testhooks::AnswerMessageBox(ui::IDCANCEL);
    d->ClickButton(ui::IDOK);
    EXPECT_EQ(run.endCode, 2);
    EXPECT_EQ(doc.ChInfo[0].startOffset, 1000);
    EXPECT_EQ(ResultModifiedState, 2);
  }
  // OK re-creates the tables and clears the result state.
  {
    RangeRun run;
    auto d = Open(doc, run);
    testhooks::AnswerMessageBox(ui::IDOK);
    d->ClickButton(ui::IDOK);
    EXPECT_EQ(run.endCode, 1);
    EXPECT_EQ(ResultModifiedState, 0);
    // ScreeningMarker -1 shows the screening state was reset along with the results.
    EXPECT_EQ(doc.ScreeningMarker, -1);
    EXPECT_EQ(testhooks::ShownMessageBoxes().back().text,
              "The screening condition was changed. The analysis result will be initialized. Continue?");
  }
}

TEST_F(AnalysisRange, CursorPicksIntoTheChosenPanel) {
  RangeRun run;
  auto d = Open(doc, run);
  // Picking hides the dialog, clears m_Shown and sets RawPreviewMode to 3. SetPickedSeconds writes
  // into the panel whose cursor button was pressed and undoes all three.
  d->ClickButton(IDC_AR_END_CURSOR);
  EXPECT_EQ(RawPreviewMode, 3);
  EXPECT_EQ(d->m_Shown, 0u);
  EXPECT_FALSE(d->IsWindowVisible());
  d->SetPickedSeconds(4000);
  EXPECT_EQ(d->EndPanel()->GetSeconds(), 4000);
  EXPECT_EQ(RawPreviewMode, 0);
  EXPECT_EQ(d->m_Shown, 1u);
  EXPECT_TRUE(d->IsWindowVisible());
}

TEST_F(AnalysisRange, WaitTime) {
  struct Case {
    int before;
    int radio;
    const char* free;
    int after;
  };
  // A free time out of 0 .. 3600 is refused and the dialog stays open (then cancelled).
  const Case cases[] = {{0, IDC_WAIT_5SEC, "", 5}, {1, IDC_WAIT_FREE, "-3", 1}, {7, IDC_WAIT_FREE, "1", 1}};
  for (const Case& c : cases) {
    WaitingTime = c.before;
    testhooks::ScriptDialog(IDD_WAIT_TIME, [&](ui::Dialog& d) {
      // The opening state is checked against WaitTimeRadioOf of the stored value. The edit box
      // shows that number even when a preset radio is checked.
      EXPECT_EQ(d.GetCheckedRadioButton(IDC_WAIT_5SEC, IDC_WAIT_FREE), WaitTimeRadioOf(c.before));
      EXPECT_EQ(d.GetDlgItemText(IDC_WAIT_EDIT), std::to_string(c.before));
      d.ClickButton(c.radio);
      if (c.radio == IDC_WAIT_FREE) d.SetDlgItemText(IDC_WAIT_EDIT, c.free);
      d.ClickButton(ui::IDOK);
    });
    LyrDlgWaitTime dlg;
    // The case with before 1 and free -3 keeps 1 and so expects IDCANCEL; the other two change the
    // value and expect IDOK.
    EXPECT_EQ(dlg.DoModal(), c.after == c.before ? ui::IDCANCEL : ui::IDOK);
    EXPECT_EQ(WaitingTime, c.after);
  }
  // The next opening checks the radio of the stored value.
  testhooks::ScriptDialog(IDD_WAIT_TIME, [](ui::Dialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_WAIT_1SEC), 1);
    d.ClickButton(ui::IDCANCEL);
  });
  LyrDlgWaitTime again;
  EXPECT_EQ(again.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(WaitingTime, 1);
}

using Progress = DialogTest;

TEST_F(Progress, OwnerDisabledCancelLatchAndLongRanges) {
  ui::Dialog owner(IDD_WAIT_TIME);
  ASSERT_TRUE(owner.CreateModeless());
  {
    LyrDlgOutputProgress p;
    // Create returns 1 and disables the owner for as long as the progress window exists.
    ASSERT_EQ(p.Create(&owner), 1);
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_EQ(p.GetWindowText(), "Output");
    // Cancel twice before one check: one request, then none.
    p.ClickButton(ui::IDCANCEL);
    p.SendMessage(ui::WM_CLOSE);
    EXPECT_TRUE(p.IsWindowVisible()) << "the window never closes itself";
    // CheckCancel reports a pending request once and clears it, so Cancel and WM_CLOSE together
    // give a single request. OK is not a cancel request.
    EXPECT_EQ(p.CheckCancel(), 1);
    EXPECT_EQ(p.CheckCancel(), 0);
    p.ClickButton(ui::IDOK);
    EXPECT_EQ(p.CheckCancel(), 0);
    // A range past 16 bits still runs to the bar's end.
    p.SetRange(0, 200000);
    p.SetPos(200000);
    EXPECT_EQ(p.Item(IDC_PROGRESS_BAR).GetPos(), p.Item(IDC_PROGRESS_BAR).GetRangeHigh());
    p.SetPos(100000);
    // The bar's control range is scaled down: 100000 × 65535 / 200000 = 32767.5, truncated to
    // 32767.
    EXPECT_EQ(p.Item(IDC_PROGRESS_BAR).GetPos(), 32767);
    p.SetText1("Writing");
    p.SetText2("01/02Files :a.fyd");
    EXPECT_EQ(p.GetDlgItemText(IDC_PROGRESS_TEXT2), "01/02Files :a.fyd");
    p.DestroyWindow();
    EXPECT_TRUE(owner.IsWindowEnabled());
    // A second DestroyWindow on the already destroyed window checks that a repeat destroy does
    // nothing further.
    p.DestroyWindow();
  }
  // An owner that was already disabled stays disabled.
  owner.EnableWindow(false);
  {
    LyrDlgOutputProgress p;
    ASSERT_EQ(p.Create(&owner), 1);
    // OwnerDisabled is false because the owner was disabled before Create. The progress window
    // therefore leaves it disabled when it goes out of scope.
    EXPECT_FALSE(p.OwnerDisabled());
  }
  EXPECT_FALSE(owner.IsWindowEnabled());
}

}  // namespace

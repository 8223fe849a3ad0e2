// The mark pane, the mark outputs and the mark-type dialog in the program's workspace, over a
// recording of 30-s epochs with hand-made marks (0.1-s points).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_events_marks.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/mark_runs.h"
#include "app/workspace/workspace_settings.h"
#include "app/workspace/workspace_text_out.h"
#include "platform/draw/image.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "tests/navigation/nav_fixture.h"
#include "tests/support/read_file.h"

namespace {

// Fixture for the mark tests. SetUp saves three output globals and TearDown puts them back, so a
// test that changes the sum-up division or the delimiter leaves the next test unaffected.
class Marks : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    // Saved before being overwritten. The delimiter is set to 0, which the expected texts show as
    // commas, and clipboard output is switched off so `WorkspaceTextOut` writes to the file under
    // the temp folder.
    savedTab_ = OutputDelimiterIsTab;
    savedClip_ = OutputToClipboard;
    savedSumUp_ = MarkSumUpTimeDivision;
    OutputDelimiterIsTab = 0;
    OutputToClipboard = 0;
    // Output files go here; TearDown deletes the whole folder, files and all.
    folder_ = sys::CreateTempFolder("i30mk");
    // Reset runs before and after each test, so hook state such as the shown message boxes (whose
    // count the tests assert) does not carry over from another test.
    testhooks::Reset();
  }
  void TearDown() override {
    OutputDelimiterIsTab = savedTab_;
    OutputToClipboard = savedClip_;
    MarkSumUpTimeDivision = savedSumUp_;
    // Several tests set this to 1 and expect 2 afterwards; resetting it keeps that starting value
    // under each test's own control.
    ResultModifiedState = 0;
    std::filesystem::remove_all(folder_);
    testhooks::Reset();
    NavTest::TearDown();
  }
  // `epochs` epochs of 30 s, every epoch stage 1, mark types 1 and 2 on with a trigger channel.
  void Night(int epochs) {
    // Points are 0.1 s each, so a 30-s epoch holds 300 points and epoch e starts at point 300 x e.
    Load(30, 240, epochs);
    for (int e = 0; e < epochs; ++e) Doc().EpochTables.SetStage(e, 1);
    // The mark tables must exist before the mark flags and types below are touched; the asserted
    // result of 1 stops the test early otherwise.
    ASSERT_EQ(Doc().AllocateMark(), 1);
    MarkTypeParam& types = Doc().Params.markType;
    // The first four types detect on channel 0 and the other six have channel -1. The type list
    // later shows four rows, one per type that is on. The colour 0x0000FF is the value the type
    // dialog's Cancel must restore.
    for (int t = 0; t < 10; ++t) {
      auto& item = types.items[static_cast<std::size_t>(t)];
      item.triggerDetect = t < 4 ? 1 : 0;
      item.show = 1;
      item.triggerChannel = t < 4 ? 0 : -1;
      item.invalidTimeS = 0.0f;
      item.name = "Mark" + std::to_string(t + 1);
      item.colour = 0x0000FF;
    }
    types.triggerCount = 4;
    Doc().Marks.SetMarksPresent(1);
  }
  // `to` is exclusive: Flag(1, 100, 120) sets 20 points, a 2.00-s mark from 10.0 s.
  void Flag(int type, int from, int to) {
    for (int p = from; p < to; ++p) Doc().Marks.Flags(type)[p] = 1;
  }
  LyrWorkspaceMarkView& View() { return *Frame().WorkspaceView()->MarkView(); }
  LyrWorkspaceFrame& WsFrame() { return *Frame().WorkspaceView()->Frame(); }
  // The header lines are joined as the callback receives them, with one newline added; every
  // expected output text begins with this.
  std::string Header() {
    std::string h;
    Doc().PutTextHeader([&](const std::string& line) { h += line; }, nullptr);
    return h + "\n";
  }
  // The epoch's time as the document formats it, used for the Start time and End time lines.
  std::string L(int epoch) {
    std::string s;
    Doc().GetEpochTimeString(static_cast<unsigned>(epoch), s);
    return s;
  }
  std::uint16_t savedTab_ = 0, savedClip_ = 0;
  std::uint32_t savedSumUp_ = 0;
  std::string folder_;
};

TEST_F(Marks, ListRowsFilterAndDelete) {
  Night(40);
  Flag(1, 100, 120);
  Flag(0, 100, 105);
  Flag(0, 50, 60);
  // The flags, the type list and the refill mark are refreshed in this order before the mark list
  // is rebuilt from them.
  View().UpdateMarkTypeFlags();
  View().FillMarkTypeList();
  View().MarkForRefill();
  View().UpdateMarkList();
  ui::Control list = View().List();
  // Three runs: type 0 at points 50..59 and 100..104, and type 1 at 100..119. They sort by first
  // point, then type, so the two type-1 rows share point 100 and Mark1 comes before Mark2. Column
  // 3 is the type name and column 4 the duration.
  ASSERT_EQ(list.GetCount(), 3);
  // By first point, then by type.
  EXPECT_EQ(list.GetItemText(0, 3), "Mark1");
  EXPECT_EQ(list.GetItemText(1, 3), "Mark1");
  EXPECT_EQ(list.GetItemText(2, 3), "Mark2");
  EXPECT_EQ(list.GetItemText(2, 4), "2.00");
  // The type list's filter hides rows only.
  ui::Control types = View().Item(LyrWorkspaceMarkView::kTypeListId);
  ASSERT_EQ(types.GetCount(), 4);
  // Deselecting Mark1 leaves only the Mark2 row; the assert on point 50 shows the filter never
  // clears flags.
  types.SetSelected(0, false);
  View().OnControlNotify(LyrWorkspaceMarkView::kTypeListId, ui::NM_CLICK);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Doc().Marks.Flags(0)[50], 1);
  // Deleting the listed row: its points go, saved results become unsaved.
  ResultModifiedState = 1;
  // Row 0 is now the Mark2 run, so Delete clears type 1's points 100..119. Type 0's point 100, in
  // the same place, is kept because that type is hidden.
  list.SetSelected(0, true);
  ASSERT_TRUE(testhooks::ClickControl(View(), LyrWorkspaceMarkView::kDeleteId));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(Doc().Marks.Flags(1)[110], 0);
  EXPECT_EQ(Doc().Marks.Flags(0)[100], 1) << "the hidden type keeps its marks";
  EXPECT_EQ(ResultModifiedState, 2);
}

TEST_F(Marks, TheMarkWindowFloatsBesideItsPaneAndDocksAgain) {
  Night(40);
  LyrWorkspaceMarkFrame* mark = Frame().WorkspaceTabs.MarkPane->MarkFrame();
  ASSERT_NE(mark, nullptr);
  ASSERT_TRUE(mark->IsDocked());
  // The button as it is drawn: the mean brightness of its face (0-255), plainly darker while
  // it is down (the window floats) than once it is up again (docked).
  auto face = [this] {
    const ui::Rect r = View().Item(LyrWorkspaceMarkView::kFloatId).GetRectInOwner();
    const draw::Image shown = testhooks::RenderWindow(View());
    long long sum = 0, n = 0;
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
      for (int x = r.left + 4; x < r.right - 4; ++x, ++n) {
        const draw::ColorRef c = shown.GetPixel(x, y);
        sum += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
      }
    return n > 0 ? static_cast<int>(sum / (3 * n)) : -1;
  };
  // The first click floats the window: it loses its parent and the tabs record it as not docked.
  ASSERT_TRUE(testhooks::ClickControl(View(), LyrWorkspaceMarkView::kFloatId));
  EXPECT_FALSE(mark->IsDocked());
  EXPECT_EQ(Frame().WorkspaceTabs.MarkWindowDocked, 0);
  EXPECT_EQ(mark->GetParent(), nullptr);
  // Pending messages are processed before the check state is read and the button is drawn.
  testhooks::ProcessMessages();
  EXPECT_EQ(View().Item(LyrWorkspaceMarkView::kFloatId).GetCheck(), 1) << "Float stays down while the window floats";
  const int pressed = face();
  ASSERT_TRUE(testhooks::ClickControl(View(), LyrWorkspaceMarkView::kFloatId));
  EXPECT_TRUE(mark->IsDocked());
  EXPECT_EQ(Frame().WorkspaceTabs.MarkWindowDocked, 1);
  testhooks::ProcessMessages();
  EXPECT_EQ(View().Item(LyrWorkspaceMarkView::kFloatId).GetCheck(), 0);
  const int released = face();
  ASSERT_GT(pressed, 0);
  // The pressed face must be more than 24 levels darker than the released one.
  EXPECT_LT(pressed, released - 24) << "the pressed Float button looks like the released one";
  // Without a recording the button springs back.
  DocumentLoaded = 0;
  ASSERT_TRUE(testhooks::ClickControl(View(), LyrWorkspaceMarkView::kFloatId));
  EXPECT_TRUE(mark->IsDocked());
  EXPECT_EQ(View().Item(LyrWorkspaceMarkView::kFloatId).GetCheck(), 0);
  DocumentLoaded = 1;
}

TEST_F(Marks, ListOutputStartsAtTheRangeAndSaysWhenEmpty) {
  Night(40);
  // Points 250..450 make a 201-point run. The range is epochs 1..2, which start at point 300, so
  // the listed duration counts 451 - 300 = 151 points, or 15.1 s.
  Flag(0, 250, 451);  // 25.0 - 45.0 s: running at the start of epoch 1 (point 300)
  const std::string path = folder_ + "/list.txt";
  WorkspaceTextOut out;
  ASSERT_TRUE(out.Open(0, path));
  ASSERT_TRUE(WriteMarkList(Doc(), out, 1, 2, {0, 1}));
  ASSERT_TRUE(out.Finish());
  std::string at;
  // Point 300 at 100 ms a point is 30000 ms, the time that starts the single data line.
  Doc().GetMSecTimeString(ClockTimeDisplay, 300 * 100, &at);
  const std::string text = Slurp(path);
  const std::string head = Header() + "Start time," + L(1) + "\nEnd time," + L(2) + "\n\n" +
                           "Time,Epoch No,Stage,Mark,Duration(sec)\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string line = text.substr(head.size());
  // The extra three characters are the comma, the epoch number 1 and the next comma; the stage
  // column after it is not checked.
  EXPECT_EQ(line.substr(0, at.size() + 3), at + ",1,");
  EXPECT_EQ(line.substr(line.size() - 12), ",Mark1,15.1\n") << "151 points from the range start";

  // The same path is opened again and overwritten. Epochs 5..6 hold no marks, so the file ends in
  // the 23-character notice with no final newline.
  ASSERT_TRUE(out.Open(0, path));
  ASSERT_TRUE(WriteMarkList(Doc(), out, 5, 6, {0}));
  ASSERT_TRUE(out.Finish());
  const std::string empty = Slurp(path);
  EXPECT_EQ(empty.substr(empty.size() - 23), "\nMark list has no data.") << "no line end after it";
}

TEST_F(Marks, SumUpWindowsFromTheRangeStart) {
  // 90 epochs of 30 s make 45 minutes. Point 60 is 6 s, in window 1 (0..30 min). Point 20000 is
  // 2000 s, about 33.3 min, in window 2 (30..45 min).
  Night(90);  // 45 minutes
  Flag(0, 60, 80);        // 2 s in the first 30 minutes
  Flag(0, 20000, 20010);  // 1 s in the last 15
  const std::string path = folder_ + "/sum.txt";
  WorkspaceTextOut out;
  ASSERT_TRUE(out.Open(0, path));
  ASSERT_TRUE(WriteMarkSumUp(Doc(), out, 0, 89, 30, {0, 1}));
  ASSERT_TRUE(out.Finish());
  // Durations of 2 s and 1 s give 0.033 and 0.017 minutes, printed as 0.03 and 0.02. One mark in
  // 0.5 h gives 2 an hour; one in the 15-minute last window gives 4. A type with no marks prints
  // none instead of a value.
  const std::string expected =
      Header() + "Start time," + L(0) + "\nEnd time," + L(89) + ",Time Division,30.0\n\n" +
      "Mark1\n"
      "Time division,1,2\n"
      "Total number,1,1\n"
      "Total time(min.),0.03,0.02\n"
      "Max. duration(sec.),2.00,1.00\n"
      "Min. duration(sec.),2.00,1.00\n"
      "Mean duration(sec.),2.00,1.00\n"
      // 1 mark in 30 minutes: 2 an hour; 1 in the last 15 minutes: 4 an hour.
      "Index #/h,2,4\n"
      "\n"
      "Mark2\n"
      "Time division,1,2\n"
      "Total number,0,0\n"
      "Total time(min.),0.00,0.00\n"
      "Max. duration(sec.),none,none\n"
      "Min. duration(sec.),none,none\n"
      "Mean duration(sec.),none,none\n"
      "Index #/h,none,none\n"
      "\n";
  EXPECT_EQ(Slurp(path), expected);
}

TEST_F(Marks, SumUpDialogChecksTheDivisionBeforeTouchingTheFile) {
  Night(90);
  Flag(0, 60, 80);
  const std::string path = folder_ + "/kept.txt";
  { std::ofstream(path) << "older"; }
  std::string label;
  // The file dialog's answer is queued before the scripted Path button asks for it.
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  testhooks::ScriptDialog(296, [&](ui::Dialog& d) {
    label = d.GetDlgItemText(LyrWorkspaceDlgMarkSumUp::kRangeLabel);
    d.ClickButton(LyrWorkspaceDlgMarkOutput::kPath);
    d.SetDlgItemText(LyrWorkspaceDlgMarkSumUp::kDivision, "0");
    d.ClickButton(LyrWorkspaceDlgMarkOutput::kOutput);
    d.EndDialog(ui::IDCANCEL);
  });
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 33155));
  // The upper limit of 45 equals the recording's length in minutes.
  EXPECT_EQ(label, "(min.1-max45)");
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text,
            "Time division: the value is out of range.\nEnter a whole number from 1 to 45.");
  EXPECT_EQ(Slurp(path), "older");
}

TEST_F(Marks, TypeDialogCancelRestoresAndAnEmptyInvalidTimeStopsAtItsMark) {
  Night(40);
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 33152));
  LyrWorkspaceDlgMarkType* dlg = WsFrame().MarkTypeDlg();
  ASSERT_NE(dlg, nullptr);
  // The colour dialog's answer is queued before the Color button opens it; the new colour reaches
  // the parameters before OK or Cancel.
  testhooks::AnswerColorDialog(ui::IDOK, 0x123456);
  ASSERT_TRUE(dlg->ClickButton(LyrWorkspaceDlgMarkType::kColor));
  EXPECT_EQ(Doc().Params.markType.items[0].colour, 0x123456u) << "a colour goes in at once";
  dlg->ClickButton(ui::IDCANCEL);
  EXPECT_EQ(Doc().Params.markType.items[0].colour, 0x0000FFu);
  testhooks::ProcessMessages();

  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 33152));
  dlg = WsFrame().MarkTypeDlg();
  ASSERT_NE(dlg, nullptr);
  // Types 0..2 get 0.250 and type 3 is left empty. Preview reports Mark4, yet the first three
  // values are already stored, so the check stops only at the empty field.
  for (int t = 0; t < 3; ++t) dlg->SetDlgItemText(LyrWorkspaceDlgMarkType::kInvalid + t, "0.250");
  dlg->SetDlgItemText(LyrWorkspaceDlgMarkType::kInvalid + 3, "");
  dlg->ClickButton(LyrWorkspaceDlgMarkType::kPreview);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "Mark auto detect: Mark4 Invalid time value is not specified.");
  for (int t = 0; t < 3; ++t) EXPECT_EQ(Doc().Params.markType.items[static_cast<std::size_t>(t)].invalidTimeS, 0.25f);
  // OK with every value given marks saved results unsaved.
  dlg->SetDlgItemText(LyrWorkspaceDlgMarkType::kInvalid + 3, "1");
  ResultModifiedState = 1;
  dlg->ClickButton(ui::IDOK);
  EXPECT_EQ(Doc().Params.markType.items[3].invalidTimeS, 1.0f);
  EXPECT_EQ(ResultModifiedState, 2);
  testhooks::ProcessMessages();
  // The dialog pointer is cleared only once the queued messages are processed.
  EXPECT_EQ(WsFrame().MarkTypeDlg(), nullptr);
}

}  // namespace

namespace {

TEST_F(Marks, TheDockedMarkWindowFillsItsPane) {
  Night(40);
  LyrWorkspaceAreaTabCtrl& tabs = Frame().WorkspaceTabs;
  // The workspace view is sized first so the mark pane gets a nonzero width once pane 11 is shown.
  Frame().WorkspaceView()->MoveWindow(draw::RectFromSize(0, 0, 800, 400));
  tabs.SelectPane(11);
  tabs.ShowSelectedPane(11);
  testhooks::ProcessMessages();
  const ui::Rect pane = tabs.MarkPane->GetClientRect();
  ASSERT_GT(pane.Width(), 0);
  LyrWorkspaceMarkFrame* mark = tabs.MarkPane->MarkFrame();
  EXPECT_TRUE(mark->IsWindowVisible());
  EXPECT_EQ(mark->GetClientRect().Width(), pane.Width());
  EXPECT_EQ(View().GetClientRect().Width(), pane.Width());
  EXPECT_TRUE(View().IsWindowVisible());
  // The frame's picture shows the pane's buttons (in the button face colour).
  const draw::Image shot = testhooks::RenderWindow(*Frame().WorkspaceView());
  const ui::Rect where = testhooks::RectInWindow(View(), *Frame().WorkspaceView());
  int face = 0;
  // The loop scans a row 5 px above the view's bottom, from 2 px past 70 % of its width to its
  // right edge, and counts pixels that are not white.
  for (int x = where.left + where.Width() * 7 / 10 + 2; x < where.right; ++x)
    if (shot.GetPixel(x, where.bottom - 5) != 0xFFFFFF) ++face;
  EXPECT_GT(face, 0) << "the mark view is drawn into the workspace's picture";
}

}  // namespace

namespace {

TEST_F(Marks, TheFirstMarkByHandIsListedAtOnceWithItsType) {
  // A fresh night: the pane was filled at the opening, with no mark type on yet.
  Night(40);
  // Every type is switched off and marks are marked absent, so the refilled type list starts with
  // no rows.
  for (auto& item : Doc().Params.markType.items) item.triggerDetect = 0;
  Doc().Marks.SetMarksPresent(0);
  View().UpdateMarkTypeFlags();
  View().FillMarkTypeList();
  ui::Control types = View().Item(LyrWorkspaceMarkView::kTypeListId);
  ASSERT_EQ(types.GetCount(), 0);
  Frame().WorkspaceTabs.SelectPane(11);
  Frame().WorkspaceTabs.ShowSelectedPane(11);
  // Type 2 is switched on afterwards (as the mark trigger settings do), then the first mark is
  // made over 12..14 s of the page with the raw view's range menu.
  Doc().Params.markType.items[1].triggerDetect = 1;
  // The edit range is in milliseconds: 1200..1400 ms covers points 120..139, so the new mark lasts
  // 2.00 s.
  Frame().EditRange = {0, 12 * 100, 0, 14 * 100};
  LyrRawAreaView* row = Frame().RawView()->Row(2)->AreaView();
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(*row, rawevents::kCmdMarkFirst));
  ASSERT_EQ(Doc().Marks.Flags(1)[120], 1);
  // Both lists show it without any further step.
  ASSERT_EQ(types.GetCount(), 1);
  EXPECT_EQ(types.GetItemText(0, 0), "Mark2");
  ui::Control list = View().List();
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItemText(0, 3), "Mark2");
  EXPECT_EQ(list.GetItemText(0, 4), "2.00");
  // A type hidden from the list by the user stays hidden at the next mark.
  types.SetSelected(0, false);
  View().OnControlNotify(LyrWorkspaceMarkView::kTypeListId, ui::NM_CLICK);
  ASSERT_EQ(list.GetCount(), 0);
  Frame().EditRange = {0, 20 * 100, 0, 21 * 100};
  ASSERT_TRUE(ui::ExecuteCommand(*row, rawevents::kCmdMarkFirst));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(View().ShownFlags[1], 0);
}

TEST_F(Marks, TheTypeDialogOpensOverTheMainWindowWithReadOnlyTriggerFields) {
  Night(40);
  Frame().MoveWindow(ui::Rect{0, 0, 1366, 768});
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 33152));
  LyrWorkspaceDlgMarkType* dlg = WsFrame().MarkTypeDlg();
  ASSERT_NE(dlg, nullptr);
  const ui::Rect main = Frame().GetWindowRect();
  const ui::Rect r = dlg->GetWindowRect();
  EXPECT_GE(r.left, main.left);
  EXPECT_LE(r.right, main.right) << "inside the main window's right edge";
  // The dialog's horizontal centre must match the main window's within 1 px.
  EXPECT_NEAR((r.left + r.right) / 2, (main.left + main.right) / 2, 1);
  // The level of a type that is on looks like the other shown-only fields, not like the name
  // the user types: its field is drawn in the window's face colour.
  dlg->ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  const draw::Image shown = testhooks::RenderWindow(*dlg);
  // The field colour is sampled 4 px inside the field's right edge at its vertical middle.
  const auto fieldColour = [&](int id) {
    const ui::Rect f = dlg->Item(id).GetRectInOwner();
    return shown.GetPixel(f.right - 4, (f.top + f.bottom) / 2);
  };
  EXPECT_NE(fieldColour(LyrWorkspaceDlgMarkType::kLevel), fieldColour(LyrWorkspaceDlgMarkType::kName));
  EXPECT_EQ(fieldColour(LyrWorkspaceDlgMarkType::kLevel), fieldColour(LyrWorkspaceDlgMarkType::kDirection));
  // The trigger's channel, direction and level are shown, not edited: they take no typing.
  for (int id : {LyrWorkspaceDlgMarkType::kChannel, LyrWorkspaceDlgMarkType::kDirection,
                 LyrWorkspaceDlgMarkType::kLevel}) {
    const std::string before = dlg->GetDlgItemText(id);
    testhooks::TypeIntoControl(*dlg, id, "9");
    EXPECT_EQ(dlg->GetDlgItemText(id), before) << id;
  }
  dlg->ClickButton(ui::IDCANCEL);
  testhooks::ProcessMessages();
}

}  // namespace

// The stage graph pane in the program's workspace: its table and drawing over a scored
// recording, its set-up dialog's checks and its text output with the line limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/stored_settings/frame_globals.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app/workspace/lyr_workspace_stage_graph_view.h"
#include "app/workspace/workspace_settings.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "tests/navigation/nav_fixture.h"

namespace {

// Reads the file as binary and splits it on '\n', dropping one trailing '\r' from each line so
// CRLF and LF files compare the same; a file that cannot be opened yields an empty vector.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// Each test changes process-wide settings, so SetUp records them and TearDown writes them back,
// keeping one test's graph type, division, report flags, line limit or delimiter from leaking into
// the next; testhooks::Reset in both clears scripted answers and recorded message boxes.
class StageGraphPane : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    // TearDown restores these three by index, so their order here must match the order there.
    saved_ = {StageGraphType, StageGraphYUnit, StageGraphXAxisMode};
    savedDivision_ = StageGraphTimeDivision;
    savedFlags_ = ReportWorkspaceSettings;
    savedMax_ = TextOutputMaxLine;
    savedTab_ = OutputDelimiterIsTab;
    // Commas are forced so the expected texts below, such as "Time,<name>," and ",100.0,", hold
    // whatever delimiter was stored before.
    OutputDelimiterIsTab = 0;
    testhooks::Reset();
  }
  void TearDown() override {
    StageGraphType = saved_[0];
    StageGraphYUnit = saved_[1];
    StageGraphXAxisMode = saved_[2];
    StageGraphTimeDivision = savedDivision_;
    ReportWorkspaceSettings = savedFlags_;
    TextOutputMaxLine = savedMax_;
    OutputDelimiterIsTab = savedTab_;
    testhooks::Reset();
    NavTest::TearDown();
  }
  LyrWorkspaceStageGraphView& Graph() { return *Frame().WorkspaceTabs.StageGraphPane; }
  LyrWorkspaceFrame& WsFrame() { return *Frame().WorkspaceView()->Frame(); }
  // A night of `epochs` 30-s epochs, all scored `code`.
  void Night(int epochs, int code, int epochSeconds = 30) {
    Load(epochSeconds, 240, epochs);
    // The cast keeps codes 0..255; the tests use 0 for an unscored epoch.
    for (int e = 0; e < epochs; ++e) Doc().EpochTables.SetStage(e, static_cast<std::uint8_t>(code));
  }
  // The table of stage item `item` (none when negative) over the whole night, in divisions of
  // the time-division setting `division`.
  int MakeTable(int item, int division) {
    Graph().FirstEpoch = 0;
    Graph().LastEpoch = Doc().EpochTables.EpochCount() - 1;
    // Flags are cleared first so exactly one item is chosen; a negative item leaves none chosen.
    Graph().StageItemFlags = {};
    if (item >= 0) Graph().StageItemFlags[static_cast<std::size_t>(item)] = 1;
    StageGraphTimeDivision = division;
    // Tests assert that this returns 1 before reading the table.
    return Graph().OutputText(2);
  }
  // The three stage graph settings in the order SetUp stores them and TearDown restores them.
  std::array<std::uint16_t, 3> saved_{};
  std::int32_t savedDivision_ = 0;
  std::array<std::uint32_t, 5> savedFlags_{};
  std::int32_t savedMax_ = 0;
  std::uint16_t savedTab_ = 0;
};

TEST_F(StageGraphPane, TableHasOneRowPerFullDivisionAndItsClickJumps) {
  Night(95, 2);
  StageGraphTimeDivision = 5;  // 10 epochs of 30 s
  StageGraphYUnit = 0;
  Graph().FirstEpoch = 0;
  Graph().LastEpoch = 94;
  Graph().StageItemFlags = {};
  Graph().StageItemFlags[1] = 1;
  // Item 1 is chosen; the loops elsewhere set code item + 1 for an item, so here every epoch (code
  // 2) falls in the chosen item.
  ASSERT_EQ(Graph().OutputText(2), 1);
  EXPECT_EQ(Graph().TableRows(), 9) << "95 epochs at 10 a division; the last 5 appear nowhere";
  // Every epoch of the first division carries the chosen item, so its share is 100.0.
  EXPECT_EQ(Graph().List().GetItemText(0, 1), "100.0");
  // Row 3 starts at 3 divisions x 10 epochs = epoch 30.
  EXPECT_EQ(Graph().DivisionStarts[3], 30);
  // Every column shows its title and cells whole ("100.0" under a two-letter title).
  {
    ui::Control list = Graph().List();
    std::vector<int> shown;
    // The widths as the pane set them are kept, then compared with the widths that fit every row,
    // so a column narrower than its contents fails.
    for (int c = 0; c < list.GetColumnCount(); ++c) shown.push_back(list.GetColumnWidth(c));
    list.AutoSizeColumnsToRows(list.GetCount());
    for (int c = 0; c < list.GetColumnCount(); ++c)
      EXPECT_GE(shown[static_cast<std::size_t>(c)], list.GetColumnWidth(c)) << "column " << c;
  }
  // A click on row 3 makes its first epoch current.
  Graph().List().SetSelected(3, true);
  // The click handler reads the selected row and moves the document to that row's first epoch, 30
  // here.
  Graph().OnControlNotify(LyrWorkspaceListPane::kListId, ui::NM_CLICK);
  EXPECT_EQ(Doc().CurrentEpoch, 30);
  // Nothing chosen: no rows, nothing drawn.
  Graph().StageItemFlags = {};
  ASSERT_EQ(Graph().OutputText(2), 1);
  // With no item chosen only one column is left.
  EXPECT_EQ(Graph().List().GetColumnCount(), 1);
}

// Counts the pixels of a colour inside a rectangle.
int CountColour(const draw::Image& img, const ui::Rect& r, draw::ColorRef c) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height() && img.GetPixel(x, y) == c) ++n;
  return n;
}

TEST_F(StageGraphPane, BarsAreLinesFillsOrOutlinedBlocksByTheirWidth) {
  Night(100, 1);
  StageGraphTimeDivision = 5;  // 10 divisions
  StageGraphType = 1;
  Graph().FirstEpoch = 0;
  Graph().LastEpoch = 99;
  Graph().StageItemFlags = {};
  Graph().StageItemFlags[0] = 1;
  Graph().UtilityMode = 1;  // the plot reaches 20 pixels short of the area's right edge
  Graph().Utility.stageType = &Doc().Params.stageType;
  Graph().Utility.epochSeconds = 30;
  Graph().Utility.lastEpoch = 99;
  // Every epoch reports stage 1, which is item 0, the only item chosen, so every division draws a
  // bar in item 0's colour.
  Graph().Utility.stageOf = [](int) { return 1; };
  const draw::ColorRef colour = 0x0000FF;
  // Item 0 of the current stage type is given pure blue so its bars can be found by exact pixel
  // colour.
  Doc().Params.stageType.Set(Doc().Params.stageType.stageType)[0].colour = colour;
  // Plot widths 29, 49 and 50 pixels give 2.9, 4.9 and 5.0 pixels a division.
  for (const auto& [plotWidth, outlined] : {std::pair{29, false}, std::pair{49, false}, std::pair{50, true}}) {
    draw::Image img(400, 300, 32);
    draw::Dc dc(img);
    dc.FillSolidRect(draw::RectFromSize(0, 0, 400, 300), 0xFFFFFF);
    const ui::Size text = dc.GetTextExtent("8888");
    // The area is sized so that GetGraphRect leaves an inclusive plot width of exactly plotWidth;
    // the assertion below checks this before anything is drawn.
    const ui::Rect area{0, 0, text.cx + 10 + plotWidth - 1 + 20, 300};
    const ui::Rect g = Graph().GetGraphRect(area, text, 100 * 30);
    ASSERT_EQ(g.right - g.left + 1, plotWidth);
    Graph().DrawGraph(dc, area);
    // Inside the first bar, above its bottom edge.
    const ui::Rect inside{g.left + 1, g.top + 3, g.left + 3, g.bottom - 2};
    EXPECT_GT(CountColour(img, inside, colour), 0) << plotWidth;
    // The span covers the first division plus one pixel (for 50 it is x from g.left to g.left + 6,
    // exclusive); black appears there only in the 50-pixel case, where divisions reach 5 pixels.
    EXPECT_EQ(CountColour(img, ui::Rect{g.left, g.top + 2, g.left + plotWidth / 10 + 1, g.bottom - 2}, 0x000000) > 0,
              outlined)
        << plotWidth << ": only divisions of 5 pixels and more are outlined";
  }
  Graph().UtilityMode = 0;
  // Clearing Utility leaves the pane holding no pointer into this test's document parameters.
  Graph().Utility = {};
}

TEST_F(StageGraphPane, MonochromePagesHatchTheFirstItemsAndGreyTheLast) {
  Night(40, 7);
  // 40 epochs at 20 a division give two bands, so the centre of the plot lies well inside a bar.
  StageGraphTimeDivision = 10;  // 2 divisions: wide bands
  StageGraphType = 2;
  Graph().FirstEpoch = 0;
  Graph().LastEpoch = 39;
  Graph().StageItemFlags = {};
  // Type 0: item 6 is stage 7; items 6..9 print white, dark grey, black and light grey.
  Doc().Params.stageType.stageType = 0;
  Doc().Params.stageType.sharedInUse = 3;
  const std::pair<int, draw::ColorRef> items[] = {{6, 0xFFFFFF}, {7, 0x555555}, {8, 0x000000}, {9, 0xAAAAAA}};
  for (const auto& [item, grey] : items) {
    // Code item + 1 scores every epoch with the item under test, which is also the only item
    // chosen.
    for (int e = 0; e < 40; ++e) Doc().EpochTables.SetStage(e, static_cast<std::uint8_t>(item + 1));
    Graph().StageItemFlags = {};
    Graph().StageItemFlags[static_cast<std::size_t>(item)] = 1;
    draw::Image img(1200, 900, 32);
    draw::Dc dc(img);
    // Green shows where the page is not painted, so it cannot be mistaken for any of the greys.
    dc.FillSolidRect(draw::RectFromSize(0, 0, 1200, 900), 0x00FF00);
    Graph().DrawPage(dc, draw::RectFromSize(0, 0, 1200, 900), false);
    // PrintRect is read after DrawPage, which sets it to the plot area of the page.
    const ui::Rect g = Graph().PrintRect;
    const ui::Rect mid{(g.left + g.right) / 2 - 5, (g.top + g.bottom) / 2 - 5, (g.left + g.right) / 2 + 5,
                       (g.top + g.bottom) / 2 + 5};
    // The 10 x 10 square at the centre of the plot must be entirely that grey: 100 pixels.
    EXPECT_EQ(CountColour(img, mid, grey), 100) << "item " << item;
  }
  // Item 0 is hatched: its colour and the page show through each other.
  for (int e = 0; e < 40; ++e) Doc().EpochTables.SetStage(e, 1);
  Graph().StageItemFlags = {};
  Graph().StageItemFlags[0] = 1;
  const draw::ColorRef colour = Doc().Params.stageType.Set(0)[0].colour;
  draw::Image img(1200, 900, 32);
  draw::Dc dc(img);
  dc.FillSolidRect(draw::RectFromSize(0, 0, 1200, 900), 0x00FF00);
  Graph().DrawPage(dc, draw::RectFromSize(0, 0, 1200, 900), false);
  const ui::Rect g = Graph().PrintRect;
  const ui::Rect mid{(g.left + g.right) / 2 - 10, (g.top + g.bottom) / 2 - 10, (g.left + g.right) / 2 + 10,
                     (g.top + g.bottom) / 2 + 10};
  // A 20 x 20 square holds 400 pixels; a hatch gives some of the item's colour but not all of it.
  const int hatch = CountColour(img, mid, colour);
  EXPECT_GT(hatch, 0);
  EXPECT_LT(hatch, 400);
}

TEST_F(StageGraphPane, SetupRefusesOddDivisionsOfEightSecondEpochs) {
  // Epochs of 8 s: a division of 4 minutes is 240 / 8 = 30 epochs, while 3 minutes would be 22.5.
  Night(95, 2, 8);
  StageGraphTimeDivision = 2;
  std::vector<std::string> shown;
  // Dialog 187 is scripted to try 3 first, read the refusal while the dialog stays open, then
  // accept 4.
  testhooks::ScriptDialog(187, [&](ui::Dialog& d) {
    d.Item(1518).SetSelected(1, true);
    d.SetDlgItemText(1519, "3");
    d.ClickButton(ui::IDOK);
    for (const auto& b : testhooks::ShownMessageBoxes()) shown.push_back(b.text);
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(1519, "4");
    d.ClickButton(ui::IDOK);
  });
  // Command 32956 opens the set-up dialog from the workspace frame.
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32956));
  EXPECT_EQ(shown, std::vector<std::string>{"Only an even number is valid for the 8sec. epoch."});
  EXPECT_EQ(StageGraphTimeDivision, 4);
  EXPECT_EQ(Graph().StageItemFlags[1], 1);
  // The chosen item is also kept in the stored flags, not only in the pane.
  EXPECT_EQ(StageGraphStageFlag(1), 1);
  EXPECT_EQ(Graph().TableRows(), 95 / (4 * 60 / 8)) << "30 epochs a division";
}

TEST_F(StageGraphPane, AnUnscoredEpochStoresNothingAndListsTheEpoch) {
  Night(40, 2);
  // Epoch 7 gets code 0, an unscored epoch.
  Doc().EpochTables.SetStage(7, 0);
  StageGraphType = 0;
  StageGraphTimeDivision = 5;
  testhooks::ScriptDialog(187, [](ui::Dialog& d) {
    d.Item(1518).SetSelected(0, true);
    d.CheckRadioButton(1513, 1515, 1514);
    // 10 minutes is within the 40-epoch limit (20 x 30 s), so the refusal comes from epoch 7
    // rather than the range check.
    d.SetDlgItemText(1519, "10");
    d.ClickButton(ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32956));
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "All the epochs must be specified.");
  EXPECT_EQ(StageGraphType, 0) << "nothing stored";
  EXPECT_EQ(StageGraphTimeDivision, 5);
  // The refusal switches to pane 9, whose stage search list holds the one unscored epoch, number
  // 7.
  EXPECT_EQ(Frame().WorkspaceTabs.CurrentPane, 9);
  const ui::Control found = Frame().WorkspaceTabs.SearchStrip->StagePane->List();
  ASSERT_EQ(found.GetCount(), 1);
  EXPECT_EQ(std::atoi(found.GetItemText(0, 1).c_str()), 7);
}

TEST_F(StageGraphPane, CancelKeepsTheRangeAndItemsAndRefusesAnOutOfRangeDivision) {
  Night(40, 2);
  Graph().FirstEpoch = 2;
  Graph().LastEpoch = 30;
  Graph().StageItemFlags = {};
  Graph().StageItemFlags[1] = 1;
  StageGraphType = 0;
  StageGraphTimeDivision = 5;
  // 40 epochs: at most 20 x 30 s = 10 min.
  testhooks::ScriptDialog(187, [](ui::Dialog& d) {
    d.Item(1518).SetSelected(0, true);
    d.CheckRadioButton(1513, 1515, 1514);
    d.SetDlgItemText(1519, "0");
    d.ClickButton(ui::IDCANCEL);
  });
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32956));
  EXPECT_EQ(StageGraphType, 1);
  EXPECT_EQ(StageGraphTimeDivision, 5) << "a division of 0 would hide the graph";
  // Cancel leaves the range 2..30 and the chosen item 1; item 0, picked in the dialog, stays
  // unchosen.
  EXPECT_EQ(Graph().FirstEpoch, 2);
  EXPECT_EQ(Graph().LastEpoch, 30);
  EXPECT_EQ(Graph().StageItemFlags[0], 0);
  // OK (by mouse) with a division above the recording's limit keeps the dialog open and stores
  // nothing: one refusal, by the field's name, with the range the check applies (half the
  // recording's 40 epochs of 30 s: 10 minutes), in both languages.
  for (auto [language, message] :
       {std::pair{res::Language::English, "Time division: the value is out of range.\nEnter a whole number from 1 to 10."},
        std::pair{res::Language::Japanese, "時間区分: 値が範囲外です。\n1 から 10 までの整数を入力してください。"}}) {
    res::SetLanguage(language);
    // "11" is just past the limit and "86400" far beyond it; both give the same single refusal.
    for (const char* text : {"11", "86400"}) {
      // The message log is cleared for each attempt so only that attempt's boxes are compared.
      testhooks::Reset();
      bool open = false;
      testhooks::ScriptDialog(187, [&](ui::Dialog& d) {
        d.Item(1518).SetSelected(0, true);
        d.CheckRadioButton(1513, 1515, 1515);
        d.SetDlgItemText(1519, text);
        // ClickControl presses OK as a mouse click would, unlike ClickButton elsewhere.
        testhooks::ClickControl(d, ui::IDOK);
        open = !d.IsEnded();
        d.EndDialog(ui::IDCANCEL);
      });
      // Zero is set before each attempt so a stored type of any other value would show the dialog
      // stored something.
      StageGraphType = 0;
      ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32956));
      EXPECT_TRUE(open) << text;
      std::vector<std::string> shown;
      for (const auto& b : testhooks::ShownMessageBoxes()) shown.push_back(b.text);
      EXPECT_EQ(shown, std::vector<std::string>{message}) << text;
      EXPECT_EQ(StageGraphType, 0) << text;
    }
  }
  // English is set back so later tests can compare English message texts.
  res::SetLanguage(res::Language::English);
}

TEST_F(StageGraphPane, TextOutputSplitsAtTheLineLimitCountingTheHeader) {
  Night(40, 2);
  const std::string folder = sys::CreateTempFolder("i30sg");
  Doc().RecordInfo.path = folder + "/night.edf";
  Graph().FirstEpoch = 0;
  Graph().LastEpoch = 39;
  Graph().StageItemFlags = {};
  Graph().StageItemFlags[1] = 1;
  // 40 epochs at 2 a division give 20 rows.
  StageGraphTimeDivision = 1;  // 2 epochs: 20 rows
  ASSERT_EQ(Graph().OutputText(2), 1);
  // Zero sends the text to a file; the fixture does not restore this setting.
  OutputToClipboard = 0;
  // The limit: 30 lines; the header (16 lines), an empty line and the heading count too.
  testhooks::AnswerMessageBox(ui::IDOK);
  testhooks::AnswerFileDialog(ui::IDOK, {folder + "/second.txt"});
  std::string path;
  testhooks::ScriptDialog(190, [&](ui::Dialog& d) {
    // The path field comes pre-filled with the record's name plus "_SG.txt" in the record's
    // folder.
    path = d.GetDlgItemText(1569);
    // The check box and the 30 in field 1566 set the line limit; button 1627 starts the output.
    d.CheckDlgButton(1565, 1);
    d.SetDlgItemText(1566, "30");
    d.ClickButton(1627);
    d.EndDialog(ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32959));
  EXPECT_EQ(path, folder + "/night_SG.txt");
  const std::vector<std::string> first = Lines(folder + "/night_SG.txt");
  const std::vector<std::string> second = Lines(folder + "/second.txt");
  ASSERT_EQ(first.size(), 30u);
  EXPECT_EQ(first[17], "Time," + StageGraphItemNames(Doc().Params.stageType)[1] + ",")
      << "the heading names the chosen item";
  // 20 rows: 12 in the first file, 8 after the header and its empty line in the second.
  ASSERT_EQ(second.size(), 17u + 8u);
  // The second file repeats the 16 header lines and the empty line but no heading, so index 17 is
  // the first of its 8 rows.
  EXPECT_EQ(second[17].substr(second[17].find(',')), ",100.0,");
  std::vector<std::string> texts;
  for (const auto& b : testhooks::ShownMessageBoxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Enter new file name.", "Text output is complete."}));
  std::filesystem::remove_all(folder);
}

// The text output dialog comes up over the middle of the main window, not hanging off the
// workspace pane in the lower right corner.
TEST_F(StageGraphPane, TextOutputOpensOverTheMiddleOfTheMainWindow) {
  Night(40, 2);
  Frame().MoveWindow(ui::Rect{0, 0, 1366, 768});
  ASSERT_EQ(MakeTable(1, 5), 1);
  ui::Rect shown{};
  testhooks::ScriptDialog(190, [&](ui::Dialog& d) {
    shown = d.GetWindowRect();
    d.EndDialog(ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32959));
  const ui::Rect main = Frame().GetWindowRect();
  // Halving may round, so the dialog's centre is allowed one pixel off the main window's centre on
  // each axis.
  EXPECT_NEAR((shown.left + shown.right) / 2, (main.left + main.right) / 2, 1);
  EXPECT_NEAR((shown.top + shown.bottom) / 2, (main.top + main.bottom) / 2, 1);
}

TEST_F(StageGraphPane, AFileThatCannotBeMadeIsReportedAsSuch) {
  Night(40, 2);
  ASSERT_EQ(MakeTable(1, 5), 1);
  ASSERT_GT(Graph().TableRows(), 0);
  OutputToClipboard = 0;
  // The output file goes next to the record, so a record in a missing folder gives a file that
  // cannot be created.
  Doc().RecordInfo.path = "/nonexistent-folder-i30/night.edf";
  testhooks::ScriptDialog(190, [&](ui::Dialog& d) {
    d.ClickButton(1627);
    d.EndDialog(ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32959));
  // Exactly one box: the error, with no "Text output is complete." after it.
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "There was an error saving this file.");
}

TEST_F(StageGraphPane, NoStageItemIsToldAndNothingIsWrittenToFileOrClipboard) {
  Night(40, 2);
  const std::string folder = sys::CreateTempFolder("sgnone");
  Doc().RecordInfo.path = folder + "/night.edf";
  Graph().FirstEpoch = 0;
  Graph().LastEpoch = 39;
  Graph().StageItemFlags = {};
  StageGraphTimeDivision = 5;
  ASSERT_EQ(Graph().OutputText(2), 1);
  ASSERT_GT(Graph().TableRows(), 0) << "the pane lists its divisions, with no stage column";
  // Each pass is checked for file output (0) and clipboard output (1).
  for (int clipboard : {0, 1}) {
    SCOPED_TRACE(clipboard);
    // The log is cleared per pass so each pass sees only its own message boxes.
    testhooks::Reset();
    OutputToClipboard = static_cast<std::uint16_t>(clipboard);
    // Text placed before the output must still be there afterwards, showing nothing was copied.
    ui::SetClipboardText("kept");
    testhooks::ScriptDialog(190, [&](ui::Dialog& d) {
      d.ClickButton(1627);
      d.EndDialog(ui::IDOK);
    });
    ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 32959));
    std::vector<std::string> texts;
    for (const auto& b : testhooks::ShownMessageBoxes()) texts.push_back(b.text);
    EXPECT_EQ(texts, std::vector<std::string>{"No stage is selected.\nSelect the stages to output."})
        << "no \"Text output is complete.\"";
    EXPECT_FALSE(std::filesystem::exists(folder + "/night_SG.txt"));
    EXPECT_EQ(ui::GetClipboardText(), "kept");
  }
  // The fixture does not restore this setting, so the test puts it back itself.
  OutputToClipboard = 0;
  std::filesystem::remove_all(folder);
}

TEST_F(StageGraphPane, PrintCommandPrintsOnePageThroughThePrintDialog) {
  Night(40, 2);
  ASSERT_EQ(MakeTable(1, 5), 1);
  const std::string folder = sys::CreateTempFolder("i30pr");
  testhooks::AnswerPrintDialog(ui::IDOK, folder + "/graph.pdf");
  // Command 33066 prints; the answered print dialog sends the page to a PDF file in the temporary
  // folder.
  ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), 33066));
  // The print command leaves pane 6 current.
  EXPECT_EQ(Frame().WorkspaceTabs.CurrentPane, 6);
  EXPECT_GT(std::filesystem::file_size(folder + "/graph.pdf"), 0u);
  EXPECT_EQ(PrintTarget, 0) << "back to the screen after printing";
  std::filesystem::remove_all(folder);
}

}  // namespace

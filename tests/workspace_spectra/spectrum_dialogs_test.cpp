// The spectrum settings dialogs through the workspace menu: window and unit choices, the live
// page counts and Cancel, the information line, the checks of OK, the scale dialog's apply
// buttons and the channel selection's limits.
#include <string>
#include <vector>

#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "platform/ui/messages.h"
#include "tests/navigation/nav_fixture.h"

namespace {

using namespace fftdlg;

class SpectrumDialogs : public NavTest {
 protected:
  // Five channels, where index 2 runs at 200 Hz and the others at 500 Hz; only channel 0 is
  // flagged, and every page channel slot is empty (-1).
  void SetUp() override {
    NavTest::SetUp();
    CQLM2_AnalyzerDoc& d = Doc();
    d.RecordInfo.channelCount = 5;
    const int rates[] = {500, 500, 200, 500, 500};
    for (int c = 0; c < 5; ++c) {
      d.ChInfo[static_cast<std::size_t>(c)].rate = rates[c];
      d.ChInfo[static_cast<std::size_t>(c)].name = "Ch" + std::to_string(c + 1);
    }
    SetDefaultFFTPageParam(0, &d.Params, 8, {});
    d.Params.fftPageSelection.flags = {};
    d.Params.fftPageSelection.flags[0] = 1;
    d.Params.fftPageChannels.channels = {-1, -1, -1};
  }
  // Commands go to the workspace frame reached through the main frame's workspace view.
  LyrWorkspaceFrame& WsFrame() { return *Frame().WorkspaceView()->Frame(); }
  // The script is registered before the command because the command opens the dialog modally;
  // ExecuteCommand must report the command handled.
  void Run(std::uint32_t command, int templateId, std::function<void(ui::Dialog&)> script) {
    testhooks::ScriptDialog(templateId, std::move(script));
    ASSERT_TRUE(ui::ExecuteCommand(WsFrame(), command));
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& b : testhooks::ShownMessageBoxes()) texts.push_back(b.text);
    return texts;
  }
};

TEST_F(SpectrumDialogs, WindowListOrderDiffersFromItsValues) {
  // Each pair is (list entry, stored windowType): entries 1 and 2 store 2 and 1, entry 3 stores 4,
  // entry 0 stores 0.
  for (auto [entry, window] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 4}, std::pair{0, 0}}) {
    Run(32826, IDD_FFT_PARAMETER, [entry](ui::Dialog& d) {
      d.Item(kWindow).SetCurSel(entry);
      d.Item(kUnit).SetCurSel(1);
      testhooks::ClickControl(d, ui::IDOK);
    });
    EXPECT_EQ(Doc().Params.fftPage.windowType, window) << "entry " << entry;
    EXPECT_EQ(Doc().Params.fftPage.unit, 1);
  }
}

TEST_F(SpectrumDialogs, PagesWriteAtOnceAndCancelRestores) {
  Doc().Params.fftPage.epochAveraging = 5;
  Doc().Params.fftPage.epochFftPoints = 256;
  std::string info;
  int inDialog = 0;
  Run(32826, IDD_FFT_PARAMETER, [&](ui::Dialog& d) {
    auto& dlg = dynamic_cast<LyrWorkspaceDlgFFTParameter&>(d);
    long result = 1;
    // 5 x 256 points at 500 Hz: 2.56 s of analysis, units of 0.512 s.
    info = d.GetDlgItemText(kEpochBase + kInfo);
    // Spin 2 drives epochAveraging: three steps of +1 take 5 to 8, written to the document before
    // Cancel.
    for (int i = 0; i < 3; ++i) dlg.OnSpinDelta(2, NmUpDown{1, 1}, &result);
    inDialog = Doc().Params.fftPage.epochAveraging;
    testhooks::ClickControl(d, ui::IDCANCEL);
  });
  EXPECT_EQ(info, "Analysis time :2.56[sec]   (unit time :0.51[sec])");
  EXPECT_EQ(inDialog, 8) << "each click steps 1 and is stored at once";
  EXPECT_EQ(Doc().Params.fftPage.epochAveraging, 5) << "Cancel puts the count back";

  // The count stays within 1 .. 100.
  for (auto [start, delta, expected] : {std::tuple{1, -1, 1}, std::tuple{100, 1, 100}, std::tuple{99, 1, 100}}) {
    Doc().Params.fftPage.simpleAveraging = static_cast<std::uint16_t>(start);
    Run(32826, IDD_FFT_PARAMETER, [delta](ui::Dialog& d) {
      long result = 1;
      dynamic_cast<LyrWorkspaceDlgFFTParameter&>(d).OnSpinDelta(1, NmUpDown{1, delta}, &result);
      testhooks::ClickControl(d, ui::IDOK);
    });
    EXPECT_EQ(Doc().Params.fftPage.simpleAveraging, expected) << start << " " << delta;
  }
}

// The band count and the colours are held by the dialog until OK; Cancel leaves them as they were.
TEST_F(SpectrumDialogs, CancelKeepsBandCountAndColours) {
  const FFTPageParam before = Doc().Params.fftPage;
  ASSERT_EQ(before.bandCount, 3);
  for (bool ok : {false, true}) {
    testhooks::AnswerColorDialog(ui::IDOK, 0x123456);
    testhooks::AnswerColorDialog(ui::IDOK, 0x654321);
    Run(32826, IDD_FFT_PARAMETER, [ok](ui::Dialog& d) {
      // Selection 5 means six bands; the selection change is announced with CBN_SELCHANGE so the
      // new rows appear.
      d.Item(kBandCountCombo).SetCurSel(5);
      d.SendMessage(ui::WM_COMMAND, ui::MakeLong(kBandCountCombo, ui::CBN_SELCHANGE), 0);
      for (int b = 3; b < 6; ++b) {  // the rows that come in with the new count
        // Band rows are five controls apart from kBandFirst, with offsets 1 and 2 as the from and
        // to fields; the new bands become 33..34, 34..35 and 35..36 Hz.
        d.SetDlgItemText(kBandFirst + 5 * b + 1, std::to_string(30 + b));
        d.SetDlgItemText(kBandFirst + 5 * b + 2, std::to_string(31 + b));
      }
      // Offset 4 of band 0 opens a colour dialog; each colour click takes the next queued answer,
      // 0x123456 for band 0 and then 0x654321 for the outside colour.
      EXPECT_TRUE(testhooks::ClickControl(d, kBandFirst + 4));
      EXPECT_TRUE(testhooks::ClickControl(d, kOutsideColour));
      testhooks::ClickControl(d, ok ? ui::IDOK : ui::IDCANCEL);
    });
    const FFTPageParam& now = Doc().Params.fftPage;
    if (!ok) {
      EXPECT_EQ(now.bandCount, before.bandCount) << "Cancel";
      EXPECT_EQ(now.bandColours[0], before.bandColours[0]) << "Cancel";
      EXPECT_EQ(now.outsideColour, before.outsideColour) << "Cancel";
    } else {
      EXPECT_EQ(now.bandCount, 6) << "OK";
      EXPECT_EQ(now.bandColours[0], 0x123456u) << "OK";
      EXPECT_EQ(now.outsideColour, 0x654321u) << "OK";
    }
  }
}

TEST_F(SpectrumDialogs, OkRefusesContradictions) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  } cases[] = {
      {kEpochBase + kRange, "0", "There is a contradiction in Display range. "},
      // Named as its label reads, on the page shown and on one not shown.
      {kSimpleBase + kRange, "abc", "Display range: \"abc\" is not a number.\nEnter a number from 0 to 100000."},
      {kPageBase + kRange, "1e6", "Display range: the value is out of range.\nEnter a number from 0 to 100000."},
      // A band's low end above its high end (5 .. 4 Hz), named by the field.
      {kBandFirst + 1, "5", "Band1: enter a number not above that of Band1 (to) (4.000)."},
  };
  // Each case edits one field: OK is refused with exactly one message, and Cancel then closes the
  // dialog with the document unchanged.
  for (const Case& c : cases) {
    testhooks::Reset();
    const FFTPageParam before = Doc().Params.fftPage;
    Run(32826, IDD_FFT_PARAMETER, [&c](ui::Dialog& d) {
      d.SetDlgItemText(c.id, c.text);
      testhooks::ClickControl(d, ui::IDOK);
      testhooks::ClickControl(d, ui::IDCANCEL);
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    EXPECT_EQ(Doc().Params.fftPage.epochUpperHz, before.epochUpperHz);
    EXPECT_EQ(Doc().Params.fftPage.bands[0].fromHz, before.bands[0].fromHz);
  }
}

TEST_F(SpectrumDialogs, ScaleApplyTakesATypedMaximumWithAFloor) {
  // A typed 0 is raised to the floor of 0.001, and 7.5 is kept; column 2 of the selected row shows
  // three decimals, and only lower[1] changes.
  for (auto [text, shown, expected] : {std::tuple{"0", "0.001", 0.001f}, std::tuple{"7.5", "7.500", 7.5f}}) {
    Run(32825, IDD_FFT_SCALE, [text, shown](ui::Dialog& d) {
      testhooks::ClickControl(d, kScaleManual);
      d.Item(kScaleList).SetSelected(1, true);
      d.SetDlgItemText(kScaleValue, text);
      testhooks::ClickControl(d, kApplySpectrum);
      EXPECT_EQ(d.Item(kScaleList).GetItemText(1, 2), shown);
      testhooks::ClickControl(d, ui::IDOK);
    });
    EXPECT_TRUE(Boxes().empty()) << text;
    EXPECT_EQ(Doc().Params.fftPageChannelValues.lower[1], expected);
    EXPECT_EQ(Doc().Params.fftPageChannelValues.lower[0], 50.0f);
    EXPECT_EQ(Doc().Params.fftPageChannelValues.word, 2);
  }
}

// Both Apply buttons check the typed maximum before they write: a refusal names the field with
// the range the check applies, and neither table changes (not even by OK afterwards).
TEST_F(SpectrumDialogs, ScaleApplyButtonsRefuseWhatTheLimitRefuses) {
  const std::string range = "Enter a number from 0 to 1000000000.";
  struct Case {
    int button;
    std::string text;
    bool number;
  };
  const Case cases[] = {{kApplySpectrum, "-5", true},       {kApplyContent, "1e30", true},
                        {kApplyContent, "99999999999", true}, {kApplySpectrum, "1e999", false},
                        {kApplyContent, "nan", false},       {kApplySpectrum, "abc", false},
                        {kApplyContent, "5000abc", false},   {kApplySpectrum, "", false},
                        {kApplyContent, std::string(300, '7'), true}};
  for (const Case& c : cases) {
    // The trace is cut to 12 characters so the 300-digit case stays readable.
    SCOPED_TRACE(c.text.substr(0, 12));
    testhooks::Reset();
    const FFTPageChannelValues before = Doc().Params.fftPageChannelValues;
    bool open = false;
    Run(32825, IDD_FFT_SCALE, [&](ui::Dialog& d) {
      testhooks::ClickControl(d, kScaleManual);
      d.Item(kScaleList).SetSelected(1, true);
      d.SetDlgItemText(kScaleValue, c.text);
      testhooks::ClickControl(d, c.button);
      // The refused Apply leaves row 1 as it was: 50.000 in column 2, 500.000 in column 3.
      EXPECT_EQ(d.Item(kScaleList).GetItemText(1, c.button == kApplySpectrum ? 2 : 3),
                c.button == kApplySpectrum ? "50.000" : "500.000");
      testhooks::ClickControl(d, ui::IDOK);
      // The OK refusal keeps the dialog open, so Cancel is what closes it.
      open = !d.IsEnded();
      testhooks::ClickControl(d, ui::IDCANCEL);
    });
    EXPECT_TRUE(open);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << "Apply and OK each refuse";
    // Values that parse but fall outside 0..1e9 (-5, 1e30, the long digit strings) are out of
    // range; texts that do not parse in full, and 1e999, are reported as not a number.
    const std::string expected = c.number ? "Max. value: the value is out of range.\n" + range
                                          : "Max. value: \"" + c.text + "\" is not a number.\n" + range;
    EXPECT_EQ(boxes[0], expected);
    EXPECT_EQ(Doc().Params.fftPageChannelValues.lower, before.lower);
    EXPECT_EQ(Doc().Params.fftPageChannelValues.upper, before.upper);
  }
}

// Reopened, the field shows a stored maximum, so OK takes a dialog the user did not type into.
TEST_F(SpectrumDialogs, ScaleReopensWithAMaximumThatOkTakes) {
  // With word 2 and a stored lower[0] of 12.5, the field reopens showing "12.500", and OK accepts
  // it without a message.
  Doc().Params.fftPageChannelValues.word = 2;
  Doc().Params.fftPageChannelValues.lower[0] = 12.5f;
  std::string shown;
  bool ended = false;
  Run(32825, IDD_FFT_SCALE, [&](ui::Dialog& d) {
    shown = d.GetDlgItemText(kScaleValue);
    testhooks::ClickControl(d, ui::IDOK);
    ended = d.IsEnded();
  });
  EXPECT_EQ(shown, "12.500");
  EXPECT_TRUE(ended);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SpectrumDialogs, SelectChannelsKeepsThreeAndOneRate) {
  // Page mode: three chosen, a fourth click restores them; channel 3 (200 Hz) cannot join.
  Doc().Params.fftPageChannels.channels = {0, 1, 3};
  Run(32824, IDD_FFT_SELECT_CH, [](ui::Dialog& d) {
    auto& dlg = dynamic_cast<LyrWorkspaceDlgFFTSelectCh&>(d);
    ui::Control list = d.Item(kChannelList);
    EXPECT_TRUE(d.Item(kMaxLabel).IsVisible());
    // A fourth selection in page mode is undone by OnListClick, leaving 0, 1 and 3.
    list.SetSelected(4, true);
    dlg.OnListClick();
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 1, 3}));
    list.SetSelected(3, false);
    // Row 2 is at 200 Hz against row 0's 500 Hz, so it is dropped; with row 3 cleared, only 0 and
    // 1 remain.
    list.SetSelected(2, true);
    dlg.OnListClick();
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 1}));
    testhooks::ClickControl(d, ui::IDOK);
  });
  // The third slot, now unused, is stored as -1.
  EXPECT_EQ(Doc().Params.fftPageChannels.channels, (std::array<std::int32_t, 3>{0, 1, -1}));

  // Epoch mode: any number of one rate; the first selected row's rate decides.
  Run(32828, IDD_FFT_SELECT_CH, [](ui::Dialog& d) {
    auto& dlg = dynamic_cast<LyrWorkspaceDlgFFTSelectCh&>(d);
    ui::Control list = d.Item(kChannelList);
    EXPECT_FALSE(d.Item(kMaxLabel).IsVisible());
    for (int r = 0; r < 5; ++r) list.SetSelected(r, true);
    dlg.OnListClick();
    // With all five rows selected, row 0 sets the rate at 500 Hz, so only the 200 Hz row 2 is
    // removed.
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 1, 3, 4}));
    testhooks::ClickControl(d, ui::IDOK);
  });
  const auto& flags = Doc().Params.fftPageSelection.flags;
  EXPECT_EQ((std::vector<int>{flags[0], flags[1], flags[2], flags[3], flags[4]}), (std::vector<int>{1, 1, 0, 1, 1}));
}

}  // namespace

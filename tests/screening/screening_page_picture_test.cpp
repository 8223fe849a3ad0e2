// The wave page while a screening run stands under its progress box: the page the run screens
// shows the night's waves ("Show screening raw" on) or only its grid (off), and drawing it
// screens nothing a second time.
#include <set>
#include <vector>

#include "app/raw/raw_dummy_view.h"
#include "app/raw/recognition_binding.h"
#include "platform/draw/image.h"
#include "screening_fixture.h"

namespace {

class ScreeningPagePicture : public ScreeningTest {
 protected:
  void ShowFrame() {
    Frame().MoveWindow(ui::Rect{0, 0, 1280, 860});
    Frame().ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
  }
  // The current page's row as the screen shows it now.
  draw::Image ShownPage() {
    testhooks::ProcessMessages();
    LyrRawFrame* row = Frame().RawView()->Row(kCurrentPageRow);
    return row != nullptr && row->AreaView() != nullptr ? testhooks::ShownImage(*row->AreaView()) : draw::Image{};
  }
  // How many pixels of the picture hold a channel's own colour.
  int WavePixels(const draw::Image& picture) {
    std::set<draw::ColorRef> inks;
    for (int c = 0; c < Doc().RecordInfo.channelCount; ++c) inks.insert(Doc().ChInfo[static_cast<std::size_t>(c)].colour);
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) n += inks.count(picture.GetPixel(x, y)) != 0 ? 1 : 0;
    return n;
  }
  // Stages (with their two earlier codes) of every epoch.
  std::vector<int> Stages() {
    std::vector<int> s;
    for (int e = 0; e < kEpochs; ++e)
      for (int slot = 0; slot < 3; ++slot) s.push_back(Doc().EpochTables.GetStage(0, e, slot));
    return s;
  }
};

TEST_F(ScreeningPagePicture, ThePageUnderTheProgressBoxShowsTheWavesAsTheRunScreensThem) {
  ShowFrame();
  const int shownBefore = WavePixels(ShownPage());
  ASSERT_GT(shownBefore, 100) << "the night's waves on the first page";
  struct Case {
    std::uint16_t showRaw;
    bool waves;
  };
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.showRaw);
    ShowScreeningRaw = c.showRaw;
    LyrDlgScreening& dlg = OpenScreening();
    if (Doc().LastScreenedEpoch != -1 || ResultSaveState == 2) testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
    ASSERT_NE(dlg.Progress(), nullptr) << "the progress box stands";
    // The message loop moves the run on page after page (its step timer has no period); each
    // picture is taken while the run still stands.
    for (int look = 0; look < 3; ++look) {
      const draw::Image shown = ShownPage();
      ASSERT_EQ(ScreeningRunning, 1) << "the run still stands";
      ASSERT_FALSE(shown.IsNull());
      std::set<draw::ColorRef> colours;
      for (int y = 0; y < shown.Height(); y += 2)
        for (int x = 0; x < shown.Width(); x += 2) colours.insert(shown.GetPixel(x, y));
      EXPECT_GT(colours.size(), 2u) << "page " << Doc().CurrentPage << ": a blank page";
      if (c.waves) EXPECT_GT(WavePixels(shown), shownBefore / 4) << "page " << Doc().CurrentPage;
      else EXPECT_EQ(WavePixels(shown), 0) << "page " << Doc().CurrentPage;
    }
    Frame().FinishScreening();
    Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
  }
  ShowScreeningRaw = 1;
}

// A run whose every page is painted under the progress box stages each epoch once, as a run
// that paints nothing: each staging moves the epoch's earlier code into its history, so a page
// staged again by its picture would show it there.
TEST_F(ScreeningPagePicture, PaintingThePagesDuringTheRunStagesNothingTwice) {
  LyrDlgScreening& dlg = OpenScreening();
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  RunTimer();
  ASSERT_EQ(ScreeningRunning, 0);
  const std::vector<int> unpainted = Stages();
  ASSERT_EQ(unpainted[1], 0) << "one staging, no history";

  ShowFrame();
  testhooks::AnswerMessageBox(ui::IDOK);  // the results are made anew
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  // The message loop runs the step timer and paints the page between the steps.
  int paints = 0;
  while (ScreeningRunning == 1 && paints < 1000) {
    Frame().RawView()->Row(kCurrentPageRow)->AreaView()->Invalidate();
    const draw::Image shown = ShownPage();
    if (ScreeningRunning == 1) {
      ASSERT_GT(WavePixels(shown), 0) << "page " << Doc().CurrentPage;
    }
    ++paints;
  }
  testhooks::ProcessMessages();
  ASSERT_EQ(ScreeningRunning, 0);
  EXPECT_GT(paints, 3);
  EXPECT_EQ(Stages(), unpainted) << "the results were made anew before the second run";
}

}  // namespace

// The zoom pane's peak search and the "Peak Information" dialog it owns.
#include <cmath>
#include "app/frame/lyr_dlg_peak_information.h"
#include "app/stored_settings/program_settings.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_zoom_view.h"
#include "app_shell/app_fixture.h"
#include "page_buffers/page_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"

namespace {

class PeakInformation : public AppTest {
 protected:
  // Two channels of 10 and 20 Hz on a 10-s page: channel 0 rises 0..100, channel 1 is a
  // square wave whose equal maxima start at sample 5.
  void Load() {
    ASSERT_TRUE(Start());
    CQLM2_AnalyzerDoc& d = Doc();
    d.RecordInfo.channelCount = 2;
    d.ChInfo[0].rate = 10;
    d.ChInfo[0].name = "EEG";
    d.ChInfo[1].rate = 20;
    d.ChInfo[1].name = "EMG";
    PageSeconds = 10;
    EpochSeconds = 10;
    ClockTimeDisplay = 0;
    d.CurrentPage = 1;
    std::vector<float>& page = d.RecordInfo.pageBuffers[2];
    page.assign(101 + 201, 0.0f);
    for (int i = 0; i <= 100; ++i) page[static_cast<std::size_t>(i)] = static_cast<float>(i);
    for (int i = 0; i <= 200; ++i) page[101 + static_cast<std::size_t>(i)] = (i / 5) % 2 != 0 ? 2.5f : -1.5f;
    DocumentLoaded = 1;
    zoom_.m_pDoc = &d;
  }
  LyrWorkspaceZoomView zoom_;
};

TEST_F(PeakInformation, SearchFindsEachShownChannelsExtremes) {
  Load();
  zoom_.Spans[0] = {1, 20, 60};
  zoom_.Spans[1] = {1, 0, 200};
  EXPECT_EQ(zoom_.GetShownChannelCount(), 2);
  EXPECT_EQ(zoom_.GetShownTimeRange(), (std::pair<double, double>{0.0, 10.0}));
  zoom_.SearchPeaks(30, 10);  // columns in either order
  const ZoomPeakRecord& a = zoom_.Peaks[0];
  EXPECT_EQ(a.maxIndex, 30);
  EXPECT_EQ(a.maxValue, 50.0f);
  EXPECT_EQ(a.maxTimeMs, 5000);
  EXPECT_EQ(a.minIndex, 10);
  EXPECT_EQ(a.minTimeMs, 3000);
  const ZoomPeakRecord& b = zoom_.Peaks[1];
  EXPECT_EQ(b.maxIndex, 15) << "of equal maxima the earliest stays";
  EXPECT_EQ(b.minIndex, 10);
  EXPECT_EQ(zoom_.Peaks[2].maxIndex, -1);
  // A stretch beyond the page's samples stops at the page's end.
  zoom_.Spans[0] = {1, 90, 130};
  zoom_.SearchPeaks(0, 40);
  EXPECT_EQ(zoom_.Peaks[0].maxIndex, 10);
  EXPECT_EQ(zoom_.Peaks[0].maxValue, 100.0f);
}

TEST_F(PeakInformation, DialogListsThePeaksAndClosesThroughThePane) {
  Load();
  zoom_.Spans[1] = {1, 0, 200};
  zoom_.SearchPeaks(0, 20);
  zoom_.Mode = 5;
  zoom_.ShowList(&Frame());
  LyrDlgPeakInformation* dlg = zoom_.PeakDlg();
  ASSERT_NE(dlg, nullptr);
  ui::Control list = dlg->Item(IDC_PI_LIST);
  ASSERT_EQ(list.GetColumnCount(), 8);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItemText(0, 0), "  2");
  EXPECT_EQ(list.GetItemText(0, 1), "EMG");
  EXPECT_EQ(list.GetItemText(0, 2), "01.00:00:10.250");  // page 1 starts at 10 s
  EXPECT_EQ(list.GetItemText(0, 3), "2.500");
  EXPECT_EQ(list.GetItemText(0, 5), "-1.500");
  EXPECT_EQ(list.GetItemText(0, 6), "0.250");
  EXPECT_EQ(list.GetItemText(0, 7), "4.000");
  EXPECT_EQ(zoom_.ShowPeaks, 1);
  ASSERT_TRUE(dlg->ClickButton(IDC_PI_SHOW_PEAK));
  EXPECT_EQ(zoom_.ShowPeaks, 0);
  // A second request while it is open opens nothing more.
  zoom_.ShowList(&Frame());
  EXPECT_EQ(zoom_.PeakDlg(), dlg);
  ASSERT_TRUE(dlg->ClickButton(ui::IDCANCEL));
  EXPECT_EQ(zoom_.PeakDlg(), nullptr);
  EXPECT_EQ(zoom_.Mode, 0);
  testhooks::ProcessMessages();
}

TEST_F(PeakInformation, NoListWithoutShownChannelsOrOutsidePeakMode) {
  Load();
  zoom_.Mode = 5;
  zoom_.ShowList(&Frame());
  EXPECT_EQ(zoom_.PeakDlg(), nullptr);
  zoom_.Spans[0] = {1, 0, 10};
  zoom_.Mode = 3;
  zoom_.ShowList(&Frame());
  EXPECT_EQ(zoom_.PeakDlg(), nullptr);
}

TEST(WorkspaceTabs, PanesMapToTabsAndSetTheDragMode) {
  LyrWorkspaceAreaTabCtrl tabs;
  struct Case {
    int pane, tab, dragMode;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 4}, {2, 3, 2}, {3, 3, 0}, {4, 2, 0}, {9, 6, 0}, {11, 7, 0}, {12, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pane);
    RawPreviewMode = 7;
    tabs.SelectPane(c.pane);
    tabs.ShowSelectedPane(c.pane);
    EXPECT_EQ(tabs.SelectedTab, c.tab);
    EXPECT_EQ(tabs.CurrentPane, c.pane);
    EXPECT_EQ(RawPreviewMode, c.dragMode);
    EXPECT_EQ(tabs.VideoWindowShown, c.pane == 12 ? 1 : 0);
  }
  RawPreviewMode = 3;
  tabs.SelectPane(13);
  tabs.ShowSelectedPane(13);
  EXPECT_EQ(tabs.SelectedTab, 0);
  EXPECT_EQ(tabs.CurrentPane, 13);
  EXPECT_EQ(RawPreviewMode, 3) << "an unknown pane leaves the drag mode";
  RawPreviewMode = 0;
}

}  // namespace

namespace {

// Peak Detect as the user reaches it: a drag over two channels of a recorded sine on the wave
// page (the zoom tab chosen), then Analysis > Zoom > Peak Detect, then two clicks in the zoom
// pane. CH1 is 1,000 sin(2 pi 2 t) and CH2 500 sin(2 pi 5 t) at 200 Hz: CH1 peaks at samples
// 25 + 100 k and dips at 75 + 100 k, CH2 at 10 + 40 k and 30 + 40 k.
class PeakDetectOnAPage : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    path_ = folder_->Path() + "/sine.fyd";
    pagefix::Recording r;
    r.channels = 2;
    r.rate = 200;
    r.samples = 200 * 120;
    r.sample = [](int c, long long i) {
      const double t = static_cast<double>(i) / 200.0;
      return c == 0 ? 1000.0 * std::sin(2.0 * pagefix::kPi * 2.0 * t) : 500.0 * std::sin(2.0 * pagefix::kPi * 5.0 * t);
    };
    ASSERT_TRUE(pagefix::WriteOwnRaw(path_, r));
  }
  void TearDown() override {
    if (app_ && Zoom() != nullptr) Zoom()->ClosePeakDlg();
    testhooks::ProcessMessages();
    RawPreviewMode = 0;
    AppTest::TearDown();
  }
  LyrWorkspaceZoomView* Zoom() { return Frame().WorkspaceTabs.ZoomPane; }
  // The time label of a sample of the shown page, as the list writes it.
  std::string Label(std::int64_t sample) {
    std::string label;
    Doc().GetMSecTimeString(ClockTimeDisplay, static_cast<std::int64_t>(Doc().CurrentPage) * PageSeconds * 1000 + sample * 1000 / 200,
                            &label);
    return label;
  }
  // The first sample at or after `from` of the form phase + period k.
  static std::int64_t FirstOf(std::int64_t from, int phase, int period) {
    return from + ((phase - from) % period + period) % period;
  }
  std::string path_;
};

TEST_F(PeakDetectOnAPage, ListsEachChannelsExtremesBetweenTheTwoPoints) {
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(path_, false), nullptr);
  ClockTimeDisplay = 0;
  ASSERT_NE(Zoom(), nullptr);
  Frame().WorkspaceTabs.SelectPane(1);
  Frame().WorkspaceTabs.ShowSelectedPane(1);
  ASSERT_EQ(RawPreviewMode, 4) << "the zoom tab picks spans on the page";
  LyrRawAreaView& page = *Frame().RawView()->Row(2)->AreaView();
  page.Invalidate();
  page.UpdateWindow();
  testhooks::ProcessMessages();
  ASSERT_FALSE(Doc().ChInfo[0].readX.empty()) << "the page was drawn";

  // Drag from channel 1's band to channel 2's, over a fifth of the page width.
  int top0 = 0, bottom0 = 0, top1 = 0, bottom1 = 0;
  ASSERT_TRUE(page.GetChannelBand(0, &top0, &bottom0));
  ASSERT_TRUE(page.GetChannelBand(1, &top1, &bottom1));
  const int x0 = static_cast<int>(Doc().ChInfo[0].readX.size()) / 5;
  const int x1 = 2 * x0;
  page.OnMouseMove(0, ui::Point{x0, (top0 + bottom0) / 2});
  page.OnLButtonDown(ui::MK_LBUTTON, ui::Point{x0, (top0 + bottom0) / 2});
  page.OnMouseMove(ui::MK_LBUTTON, ui::Point{x1, (top1 + bottom1) / 2});
  page.OnLButtonUp(0, ui::Point{x1, (top1 + bottom1) / 2});
  const ZoomSpan span = Zoom()->Spans[0];
  ASSERT_EQ(span.shown, 1);
  ASSERT_EQ(Zoom()->Spans[1].shown, 1);
  ASSERT_GT(span.last - span.first, 200) << "more than a second: every extreme is inside";

  ASSERT_TRUE(ui::ExecuteCommand(*Frame().WorkspaceView()->Frame(), 32975));
  LyrDlgPeakInformation* dlg = Zoom()->PeakDlg();
  ASSERT_NE(dlg, nullptr);
  ui::Control list = dlg->Item(IDC_PI_LIST);
  ASSERT_EQ(list.GetCount(), 2);
  struct Expected {
    int row, amplitude, phaseMax, phaseMin, period;
  };
  const auto check = [&](std::int32_t from, std::int32_t to, const std::string& what) {
    for (const Expected& e : {Expected{0, 1000, 25, 75, 100}, Expected{1, 500, 10, 30, 40}}) {
      SCOPED_TRACE(what + ", channel " + std::to_string(e.row + 1));
      const std::int32_t first = Zoom()->Spans[static_cast<std::size_t>(e.row)].first;
      const std::int64_t top = FirstOf(first + from, e.phaseMax, e.period);
      const std::int64_t bottom = FirstOf(first + from, e.phaseMin, e.period);
      ASSERT_LE(std::max(top, bottom), first + to);
      EXPECT_EQ(list.GetItemText(e.row, 1), e.row == 0 ? "CH1" : "CH2");
      EXPECT_EQ(list.GetItemText(e.row, 2), Label(top));
      EXPECT_EQ(list.GetItemText(e.row, 3), std::to_string(e.amplitude) + ".000");
      EXPECT_EQ(list.GetItemText(e.row, 4), Label(bottom));
      EXPECT_EQ(list.GetItemText(e.row, 5), "-" + std::to_string(e.amplitude) + ".000");
      EXPECT_EQ(list.GetItemText(e.row, 7), std::to_string(2 * e.amplitude) + ".000");
    }
  };
  check(0, span.last - span.first, "the dragged spans");

  // Two clicks in the zoom pane, the second half of the spans: the list follows.
  LyrWorkspaceZoomView& zoom = *Zoom();
  zoom.Invalidate();
  zoom.UpdateWindow();
  testhooks::ProcessMessages();
  const draw::Rect wave = zoom.GetWaveRect(draw::Rect{0, 0, zoom.GetClientRect().Width(), zoom.GetClientRect().Height()});
  const int middle = (wave.left + wave.right) / 2;
  zoom.OnLButtonUp(0, ui::Point{wave.right, (wave.top + wave.bottom) / 2});
  EXPECT_EQ(zoom.Mode, 6);
  zoom.OnLButtonUp(0, ui::Point{middle, (wave.top + wave.bottom) / 2});
  EXPECT_EQ(zoom.Mode, 5);
  const std::int32_t from = static_cast<std::int32_t>(zoom.Readout[0].sample[static_cast<std::size_t>(middle)]) - span.first;
  ASSERT_GT(from, (span.last - span.first) / 3);
  check(from, span.last - span.first, "the clicked half");
  EXPECT_GT(zoom.Peaks[0].maxIndex, from - 1);
}

}  // namespace

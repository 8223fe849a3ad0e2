// The note that R peaks are in doubt, on the screen page as the program draws it: the page writes
// it last, on its own ground, where it covers no stage name or digit and no tick, on the last page
// when it holds fewer epochs than a page and on a 15-minute page of a whole montage, in both
// languages, as a screening run draws the page (its staging step stages the page after the R-peak
// pass) and as the page is drawn again after the run. What was drawn and where is read from the
// drawing itself.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/document/stage_names.h"
#include "app/raw/page_epoch_values.h"
#include "platform/draw/dc.h"
#include "platform/draw/draw_watch.h"
#include "platform/draw/image.h"
#include "sample_recording.h"
#include "tests/app_shell/app_fixture.h"

namespace {

constexpr int kNoteEcgChannel = 5;  // the montage's ECG
constexpr std::uint32_t kNoteHead = 61702;

bool BoxesMeet(const draw::Rect& a, const draw::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string DescribeDrawn(const draw::DrawnItem& item) {
  const char* kinds[] = {"text", "line", "fill"};
  const draw::Rect& r = item.box;
  return std::string(kinds[static_cast<int>(item.kind)]) + " \"" + item.text + "\" (" + std::to_string(r.left) + "," +
         std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

class DoubtNoteOnThePage : public AppTest {
 protected:
  // Opens the night in 30-s epochs and pages of `pageSeconds`, whole epochs kept (the last page
  // holds what is left), one page a window, with nothing staged and the ECG tables of a fresh
  // run, R peaks from `peakLevel` mV, on the page of `epoch`.
  void OpenNight(const std::string& night, int pageSeconds, int stageType, int epoch, double peakLevel) {
    Frame().MoveWindow(ui::Rect{0, 0, 1366, 768});
    Frame().ShowWindow(ui::SW_SHOW);
    ASSERT_NE(app_->OpenDocumentFile(night, false), nullptr) << testing::PrintToString(BoxTexts());
    CQLM2_AnalyzerDoc& doc = Doc();
    EpochSeconds = 30;
    PageSeconds = pageSeconds;
    doc.RecordSeconds = std::max(doc.GetRecordSec(), 0) / 30 * 30;
    const int epochs = doc.RecordSeconds / 30;
    doc.Init4ChangeEpochTime(epochs, 30, doc.RecordInfo.channelCount, 1);
    doc.Params.stageType.stageType = static_cast<std::uint16_t>(stageType);
    doc.Params.sleepDstrb.ecgChannel = kNoteEcgChannel;
    doc.Params.sleepDstrb.ecgShowPeak = 1;
    doc.Params.sleepDstrb.ecgPeakLevel = peakLevel;
    SleepDstrbTables& tables = doc.RecognitionTables;
    tables.ECGRcgnz().positions.assign(
        static_cast<std::size_t>(doc.RecordSeconds) * SleepDstrbTables::kEcgPositionsPerSecond, 0);
    tables.ECGRcgnz().count = 0;
    tables.ECGLFHF().assign(static_cast<std::size_t>(epochs), 0.0);
    tables.ECGDoubtful().assign(static_cast<std::size_t>(epochs), 0);
    doc.CurrentPage = epoch / (pageSeconds / 30);
    doc.CurrentEpoch = epoch;
    doc.PageRows = 1;
    Frame().RawView()->LayoutRawFrames();
    doc.SetPageData();
  }

  // Everything the page view of the current page draws, in order.
  std::vector<draw::DrawnItem> DrawnPage() {
    LyrRawAreaView& view = *Frame().RawView()->Row(2)->AreaView();
    const ui::Rect c = view.GetClientRect();
    draw::Image image(c.Width(), c.Height(), 32);
    draw::Dc dc(image);
    std::vector<draw::DrawnItem> items;
    const draw::DrawWatcher before = draw::WatchDrawing([&](draw::Dc& on, const draw::DrawnItem& item) {
      if (&on == &dc) items.push_back(item);
    });
    view.DrawPage(dc);
    draw::WatchDrawing(before);
    return items;
  }

  // Checks the note among the drawn items: written once, on a ground that holds it, nothing
  // drawn later over it, no stage name, digit or tick under it.
  void CheckNote(const std::vector<draw::DrawnItem>& items, int leastStages, bool ticked) {
    const std::string head = res::LoadString(kNoteHead);
    const CQLM2_AnalyzerDoc& doc = Doc();
    std::set<std::string> stageTexts = {"*", "-"};
    for (int e = 0; e < doc.RecordSeconds / 30; ++e)
      stageTexts.insert(GetStageName(doc.Params.stageType, doc.EpochTables.GetStage(doc.Params.stageType.stageType, e, 0)));
    stageTexts.erase("");
    const draw::ColorRef tick = doc.Params.sleepDstrb.eventColours[5];
    std::size_t note = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == draw::DrawnItem::Kind::Text && items[i].text.starts_with(head)) {
        ASSERT_EQ(note, items.size()) << "the note is written twice";
        note = i;
      }
    ASSERT_LT(note, items.size()) << "no note on the page";
    ASSERT_GT(note, 0u);
    // Its ground: the fill just before it, which holds its text.
    const draw::DrawnItem& ground = items[note - 1];
    ASSERT_EQ(ground.kind, draw::DrawnItem::Kind::Fill);
    const draw::Rect box = ground.box;
    EXPECT_TRUE(box.left <= items[note].box.left && items[note].box.right <= box.right &&
                box.top <= items[note].box.top && items[note].box.bottom <= box.bottom)
        << "the text runs off its ground: " << DescribeDrawn(items[note]) << " on " << DescribeDrawn(ground);
    int stages = 0, ticks = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const draw::DrawnItem& item = items[i];
      if (i > note && BoxesMeet(item.box, box)) ADD_FAILURE() << "drawn over the note: " << DescribeDrawn(item);
      const bool stage = item.kind == draw::DrawnItem::Kind::Text && stageTexts.count(item.text) != 0;
      const bool isTick = item.kind == draw::DrawnItem::Kind::Line && item.colour == tick;
      stages += stage ? 1 : 0;
      ticks += isTick ? 1 : 0;
      if ((stage || isTick) && BoxesMeet(item.box, box))
        ADD_FAILURE() << "the note " << DescribeDrawn(ground) << " covers " << DescribeDrawn(item);
    }
    EXPECT_GE(stages, leastStages) << "the page's stage names";
    EXPECT_EQ(ticks > 0, ticked) << "the page's ticks";
  }
};

TEST_F(DoubtNoteOnThePage, IsWrittenLastOnItsGroundClearOfTheStagesAndTheTicks) {
  // 31 minutes of the twelve-channel montage with a small, turned-over, irregular ECG under
  // muscle noise, whose R peaks the finder doubts: 62 epochs, so that 2-minute pages end with a
  // page of two epochs and 15-minute pages are whole but the last.
  const std::string night = folder_->Path() + "/doubt.fyd";
  samples::Options o;
  o.hours = 31.0 / 60.0;
  o.rateHz = 128;
  o.seed = 173;
  o.qrsScale = 0.3;
  o.invertedQrs = true;
  o.muscleNoise = 0.05;
  o.irregularBeats = true;
  std::string error;
  ASSERT_TRUE(samples::WriteSampleRecording(o, night, &error)) << error;
  struct Layout {
    const char* name;
    int pageSeconds;
    int stageType;  // 3: the stage names W, NR, R; 0: stage digits
    int epoch;
    double peakLevel;  // mV: 0.5 finds no beat on the small complexes, and the page has no tick
  };
  const Layout layouts[] = {
      {"the last page, two epochs of four", 120, 3, 60, 0.3},
      {"the last page where no beat is found", 120, 3, 60, 0.5},
      {"a 15-minute page of the whole montage", 900, 0, 30, 0.3},
  };
  // What the page draws during a run, given back whatever stops the test.
  struct RunState {
    decltype(PageAutoStagingTransaction) staging = PageAutoStagingTransaction;
    std::uint16_t showRaw = ShowScreeningRaw;
    ~RunState() {
      PageAutoStagingTransaction = staging;
      ShowScreeningRaw = showRaw;
      ScreeningRunning = 0;
    }
  } const saved;
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    Stop();
    setenv("LANG", lang, 1);
    sys::FollowEnvironmentLocale();
    ASSERT_TRUE(Start());
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(lang) + ", " + layout.name);
      ASSERT_NO_FATAL_FAILURE(OpenNight(night, layout.pageSeconds, layout.stageType, layout.epoch, layout.peakLevel));
      const bool ticked = layout.peakLevel < 0.5;
      const int least = std::min(layout.pageSeconds / 30, Doc().RecordSeconds / 30 - layout.epoch);
      // The run's staging step stages the page's epochs, some marked (on two lines).
      PageAutoStagingTransaction = [](CQLM2_AnalyzerDoc& doc, PageEpochValues& values) {
        const std::uint8_t codes[] = {1, 2, 3, 4, 5, 6, 24, 3};
        for (std::int64_t e = values.FirstEpoch(); e <= doc.StagingEndEpoch; ++e)
          doc.EpochTables.SetStage(static_cast<int>(e), codes[e % 8]);
      };
      ScreeningRunning = 1;
      ShowScreeningRaw = 1;
      {
        SCOPED_TRACE("as the run draws the page");
        CheckNote(DrawnPage(), least, ticked);
      }
      ScreeningRunning = 0;
      PageAutoStagingTransaction = saved.staging;
      // A run that listed no beat leaves the page to look for them again when it is drawn.
      if (ticked) {
        SCOPED_TRACE("drawn again after the run");
        CheckNote(DrawnPage(), least, ticked);
      }
    }
  }
}

}  // namespace

// Page window: which slots exist, what a move keeps, the processing chain of a page and
// how reading failures and unmakeable filters are reported.
#include <algorithm>
#include <cmath>

#include "app/document/channel_read_ahead.h"
#include "app/stored_settings/frame_globals.h"
#include "common/dsp/fyn_filter_fir.h"
#include "platform/system/key_state.h"
#include "page_fixture.h"
#include "platform/testing/system_stand_ins.h"

using namespace pagefix;

namespace {

// 10 Hz, one channel whose sample value is its index: a slot shows which page it holds.
Recording Ramp(long long seconds) {
  Recording r;
  r.channels = 1;
  r.rate = 10;
  r.samples = 10 * seconds;
  r.sample = [](int, long long i) { return static_cast<double>(i); };
  return r;
}

}  // namespace

TEST_F(PageTest, SlotsHeldForPageRowsAtFirstMiddleAndLastPage) {
  EpochSeconds = 4;
  PageSeconds = 8;
  const Recording r = Ramp(80);  // 10 pages
  ASSERT_TRUE(WriteOwnRaw(Path("a.raw"), r));
  struct Case { int rows; int page; const char* held; };  // held: slot kinds 0..4, 'x' present
  const Case cases[] = {
      {1, 0, "..x.."}, {1, 5, "..x.."}, {1, 9, "..x.."},
      {3, 0, "..xx."}, {3, 5, ".xxx."}, {3, 9, ".xx.."},
      {5, 0, "..xxx"}, {5, 1, ".xxxx"}, {5, 5, "xxxxx"}, {5, 9, "xxx.."},
  };
  for (const Case& c : cases) {
    CQLM2_AnalyzerDoc doc;
    Attach(doc, Path("a.raw"), 0, r);
    doc.PageRows = static_cast<std::uint16_t>(c.rows);
    doc.CurrentPage = c.page;
    doc.CurrentEpoch = c.page * 2;
    ASSERT_EQ(doc.SetPageData(), 0);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(testing::Message() << "rows " << c.rows << " page " << c.page << " slot " << k);
      const bool held = c.held[k] == 'x';
      ASSERT_EQ(!doc.RecordInfo.pageBuffers[k].empty(), held);
      if (held) {
        EXPECT_EQ(doc.RecordInfo.pageBuffers[k].size(), 81u);
        EXPECT_EQ(doc.RecordInfo.pageBuffers[k][0], (c.page + k - 2) * 80.0f);
      }
    }
  }
}

TEST_F(PageTest, MovingByOnePageKeepsHeldPagesAndEqualsAFullReload) {
  EpochSeconds = 4;
  PageSeconds = 8;
  Recording r;
  r.channels = 2;
  r.rate = 200;
  r.samples = 200 * 56;  // 7 pages
  r.sample = [](int c, long long i) { return 800.0 * std::sin(2 * kPi * (7.0 + c) * i / 200.0) + (i % 37); };
  ASSERT_TRUE(WriteOwnRaw(Path("b.raw"), r));
  for (int rows : {1, 3, 5}) {
    CQLM2_AnalyzerDoc moving;
    Attach(moving, Path("b.raw"), 0, r);
    moving.PageRows = static_cast<std::uint16_t>(rows);
    moving.ChInfo[0].filterKind = 1;
    moving.ChInfo[0].filterMode = 2;
    moving.ChInfo[0].cut1Hz = 1.0;
    moving.ChInfo[0].cut2Hz = 30.0;
    moving.ChInfo[1].notch = 1;
    moving.ChInfo[1].filterMode = 1;
    moving.ChInfo[1].cut1Hz = 0.5;
    moving.ChInfo[1].baseLine = 1;
    ASSERT_EQ(moving.SetPageData(), 0);
    auto check = [&](const char* how) {
      CQLM2_AnalyzerDoc fresh;
      Attach(fresh, Path("b.raw"), 0, r);
      fresh.PageRows = moving.PageRows;
      fresh.ChInfo = moving.ChInfo;
      fresh.CurrentPage = moving.CurrentPage;
      ASSERT_EQ(fresh.SetPageData(), 0);
      for (int k = 0; k < 5; ++k)
        EXPECT_EQ(moving.RecordInfo.pageBuffers[k], fresh.RecordInfo.pageBuffers[k])
            << how << " rows " << rows << " page " << moving.CurrentPage << " slot " << k;
    };
    for (int step = 0; step < 6; ++step) {
      const float* current = moving.RecordInfo.pageBuffers[2].data();
      ++moving.CurrentPage;
      moving.MovePageRawData(1);
      // The old current page is taken over, not read again.
      if (rows != 1) {
        EXPECT_EQ(moving.RecordInfo.pageBuffers[1].data(), current);
      }
      check("forward");
    }
    for (int step = 0; step < 6; ++step) {
      --moving.CurrentPage;
      moving.MovePageRawData(0);
      check("backward");
    }
  }
}

TEST_F(PageTest, LastPageOwnFileZeroAfterEndAnalysisFileEndsAtLastSample) {
  EpochSeconds = 4;
  PageSeconds = 8;
  const Recording r = Ramp(20);  // pages of 8 s: two whole, the third holds 4 s
  ASSERT_TRUE(WriteOwnRaw(Path("c.raw"), r));
  ASSERT_TRUE(WriteAnalysis(Path("c.ana"), r));
  CQLM2_AnalyzerDoc own;
  Attach(own, Path("c.raw"), 0, r);
  own.CurrentPage = 2;
  ASSERT_EQ(own.SetPageData(), 0);
  const auto& o = own.RecordInfo.pageBuffers[2];
  ASSERT_EQ(o.size(), 81u);
  for (int i = 0; i < 81; ++i) EXPECT_EQ(o[i], i < 40 ? 160.0f + i : 0.0f) << i;

  CQLM2_AnalyzerDoc ana;
  Attach(ana, Path("c.ana"), 1, r);
  ana.CurrentPage = 2;
  ASSERT_EQ(ana.SetPageData(), 0);
  const auto& a = ana.RecordInfo.pageBuffers[2];
  ASSERT_EQ(a.size(), 81u);
  for (int i = 0; i < 81; ++i) EXPECT_EQ(a[i], 119.0f + i) << i;
}

// A slot is re-used from page to page without being cleared first: whatever the own file
// does not give (behind its end, a channel the file lacks, a mixed-rate recording) is zero
// all the same, not what the slot held before.
TEST_F(PageTest, WhatTheOwnFileDoesNotGiveIsZeroOverAnOldPage) {
  EpochSeconds = 4;
  PageSeconds = 8;
  const Recording r = Ramp(20);  // the third page holds 4 s
  ASSERT_TRUE(WriteOwnRaw(Path("z.raw"), r));
  struct Case {
    const char* what;
    int page;
    int extraChannels;
    std::uint32_t mixed;
  };
  const Case cases[] = {{"last page", 2, 0, 0}, {"channel not in the file", 0, 1, 0}, {"mixed rates", 1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQLM2_AnalyzerDoc doc;
    Recording shape = r;
    shape.channels += c.extraChannels;
    Attach(doc, Path("z.raw"), 0, shape);
    doc.MixedSampling = c.mixed;
    doc.CurrentPage = c.page;
    const std::size_t n = 81u * static_cast<std::size_t>(shape.channels);
    doc.RecordInfo.pageBuffers[2].assign(n, 7.0f);
    ASSERT_EQ(doc.SetPageData(), 0);
    const auto& slot = doc.RecordInfo.pageBuffers[2];
    ASSERT_EQ(slot.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const long long sample = c.page * 80LL + static_cast<long long>(i);
      const float want = c.mixed == 0 && i < 81 && sample < r.samples ? static_cast<float>(sample) : 0.0f;
      ASSERT_EQ(slot[i], want) << i;
    }
  }
}

TEST_F(PageTest, NotchRemovesTheHumOfItsLineFrequency) {
  EpochSeconds = 4;
  PageSeconds = 8;
  for (double line : {50.0, 60.0}) {
    Recording r;
    r.channels = 2;
    r.rate = 200;
    r.samples = 200 * 16;
    r.sample = [line](int, long long i) { return 1000.0 * std::sin(2 * kPi * line * i / 200.0); };
    const std::string path = Path("hum.raw");
    ASSERT_TRUE(WriteOwnRaw(path, r));
    for (int kind : {0, 1}) {  // FIR and IIR designs
      CQLM2_AnalyzerDoc doc;
      Attach(doc, path, 0, r);
      for (int c = 0; c < 2; ++c) {
        doc.ChInfo[c].filterKind = kind;
        doc.ChInfo[c].filterMode = 1;
        doc.ChInfo[c].cut1Hz = 0.5;
        doc.ChInfo[c].lineFrequencyHz = line;
      }
      doc.ChInfo[0].notch = 1;
      ASSERT_EQ(doc.SetPageData(), 0);
      const double with = Rms(Channel(doc, 2, 0), 400, 1000);
      const double without = Rms(Channel(doc, 2, 1), 400, 1000);
      SCOPED_TRACE(testing::Message() << "line " << line << " kind " << kind);
      EXPECT_GT(without, 500.0);
      EXPECT_LT(with, without * 0.1);
    }
  }
}

TEST_F(PageTest, NotchStandsAsideForABandStopCoveringIt) {
  struct Case { double line; double cut1; double cut2; bool notchRuns; };
  const Case cases[] = {
      {50.0, 44.0, 56.0, false}, {50.0, 46.0, 56.0, true}, {50.0, 44.0, 54.0, true},
      {60.0, 54.0, 66.0, false}, {60.0, 44.0, 56.0, true}, {50.00005, 44.0, 56.0, false},
  };
  std::vector<float> base(2000);
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<float>(std::sin(2 * kPi * 50.0 * i / 200.0));
  for (const Case& c : cases) {
    for (int kind : {0, 1}) {
      std::vector<float> data = base;
      ASSERT_EQ(CQLM2_AnalyzerDoc::CalcNotchFilter(data.data(), data.size(), kind, 1, c.line, 3, c.cut1, c.cut2, 200.0), 1);
      EXPECT_EQ(data != base, c.notchRuns) << c.line << " " << c.cut1 << ".." << c.cut2 << " kind " << kind;
    }
  }
  // Any other mode never suppresses it; switched off it never runs.
  std::vector<float> data = base;
  CQLM2_AnalyzerDoc::CalcNotchFilter(data.data(), data.size(), 1, 1, 50.0, 2, 44.0, 56.0, 200.0);
  EXPECT_NE(data, base);
  data = base;
  CQLM2_AnalyzerDoc::CalcNotchFilter(data.data(), data.size(), 1, 0, 50.0, 2, 1.0, 30.0, 200.0);
  EXPECT_EQ(data, base);
}

TEST_F(PageTest, HourLongPagesSkipFiltersButRemoveTheBaseLine) {
  EpochSeconds = 30;
  PageSeconds = 3600;
  Recording r;
  r.channels = 1;
  r.rate = 4;
  r.samples = 4 * 7200;
  r.sample = [](int, long long i) { return 300.0 + 100.0 * std::sin(2 * kPi * 1.0 * i / 4.0 + 0.3) + (i % 5); };
  ASSERT_TRUE(WriteOwnRaw(Path("h.raw"), r));
  CQLM2_AnalyzerDoc doc;
  Attach(doc, Path("h.raw"), 0, r);
  LyrChInfo& ch = doc.ChInfo[0];
  ch.filterKind = 0;
  ch.filterMode = 0;
  ch.cut1Hz = 0.1;
  ch.notch = 1;
  ch.smoothingCount = 5;
  ch.baseLine = 1;
  ASSERT_EQ(doc.SetPageData(), 0);
  const float* p = Channel(doc, 2, 0);
  double mean = 0.0;
  for (int i = 0; i < 14401; ++i) mean += std::lround(r.sample(0, i));
  mean /= 14401;
  for (int i : {0, 1, 2, 777, 14400}) EXPECT_NEAR(p[i], std::lround(r.sample(0, i)) - mean, 1e-3) << i;
  EXPECT_EQ(doc.UnfilteredChannels, 0u);
}

TEST_F(PageTest, FilterThatCannotBeMadeLeavesTheChannelUnfilteredAndIsToldOnce) {
  EpochSeconds = 4;
  PageSeconds = 8;
  Recording r;
  r.channels = 3;
  r.rate = 50;  // at 60 Hz or less the recursive designs have no stop band
  r.samples = 50 * 40;
  r.sample = [](int c, long long i) { return 100.0 * c + (i % 23); };
  ASSERT_TRUE(WriteOwnRaw(Path("slow.raw"), r));
  CQLM2_AnalyzerDoc doc;
  Attach(doc, Path("slow.raw"), 0, r);
  doc.PageRows = 3;
  for (int c = 0; c < 2; ++c) {
    doc.ChInfo[c].filterKind = 1;
    doc.ChInfo[c].filterMode = 2;
    doc.ChInfo[c].cut1Hz = 0.5;
    doc.ChInfo[c].cut2Hz = 15.0;
  }
  ASSERT_EQ(doc.SetPageData(), 0);
  EXPECT_EQ(doc.UnfilteredChannels, 0b011u);
  for (int c = 0; c < 3; ++c)
    for (int i : {0, 5, 400}) EXPECT_EQ(Channel(doc, 2, c)[i], 100.0f * c + (i % 23));
  ++doc.CurrentPage;
  doc.MovePageRawData(1);
  ++doc.CurrentPage;
  doc.MovePageRawData(1);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(testhooks::ShownMessageBoxes()[0].text.find("CH1, CH2"), std::string::npos);
  // Another recording is told again.
  std::filesystem::copy_file(Path("slow.raw"), Path("slow2.raw"));
  doc.RecordInfo.path = Path("slow2.raw");
  ASSERT_EQ(doc.SetPageData(), 0);
  EXPECT_EQ(testhooks::ShownMessageBoxes().size(), 2u);
}

TEST_F(PageTest, ReadFailureIsToldApartFromASlotNotKept) {
  EpochSeconds = 4;
  PageSeconds = 8;
  const Recording r = Ramp(80);
  CQLM2_AnalyzerDoc doc;
  Attach(doc, Path("missing.raw"), 0, r);
  doc.PageRows = 3;
  EXPECT_EQ(doc.SetPageRawData(short{0}), kPageSlotNotKept);
  EXPECT_EQ(doc.SetPageRawData(short{2}), kPageSlotReadFailed);
  EXPECT_EQ(doc.RecordInfo.pageBuffers[2], std::vector<float>(81, 0.0f));
  EXPECT_EQ(doc.SetPageData(), 1);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(testhooks::ShownMessageBoxes()[0].text.find("SetPageData"), std::string::npos);
  // An analysis file is not read as an own raw file either.
  ASSERT_TRUE(WriteAnalysis(Path("x.ana"), r));
  doc.RecordInfo.path = Path("x.ana");
  EXPECT_EQ(doc.SetPageRawData(short{2}), kPageSlotReadFailed);
}

TEST_F(PageTest, FirFiltersGiveTheLibrarysBlockConvolutionWithoutItsDelay) {
  std::vector<float> x(3001);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<float>(300.0 * std::sin(2 * kPi * 3.0 * i / 200.0) + 200.0 * std::sin(2 * kPi * 50.0 * i / 200.0) +
                              (i % 17));
  struct Case { unsigned short mode; double c1; double c2; };
  for (const Case& c : {Case{0, 30.0, 0.0}, Case{1, 0.5, 0.0}, Case{2, 0.5, 35.0}, Case{3, 45.0, 55.0}}) {
    FynFilterFIR fir(static_cast<short>(c.mode), c.c1, c.c2, 22.0, 20, 200.0, 256);
    fir.SetRawDataNum(x.size());
    ASSERT_EQ(fir.CreateWorkArea(), 0);
    ASSERT_EQ(fir.SetHData(), 1);
    ASSERT_EQ(fir.SetRData(x.data(), x.size()), 0);
    ASSERT_EQ(fir.CalcFIRFilter(), 1);
    std::vector<float> expect(x.size());
    ASSERT_EQ(fir.GetResultData(expect.data()), 1);
    std::vector<float> got = x;
    ASSERT_EQ(CQLM2_AnalyzerDoc::CalcFilter(got.data(), got.size(), 0, c.mode, c.c1, c.c2, 200.0), 1);
    // The block convolution lags by L / 2 = 10 samples; the channel's filter gives its output
    // at the input's own time (away from the block's ends, where the two see different edges).
    for (std::size_t i = 10; i + 10 < x.size(); ++i)
      ASSERT_NEAR(got[i], expect[i + 10], 0.02) << "mode " << c.mode << " at " << i;
  }
}

// An impulse every 0.73 s and some within a few samples of a page's first or last sample.
TEST_F(PageTest, FilteredImpulseTrainPeaksWhereTheRecordedOneDoes) {
  EpochSeconds = 2;
  PageSeconds = 2;
  constexpr int kRate = 200;
  std::vector<long long> impulses;
  for (long long t = 3; t < kRate * 20; t += 146) impulses.push_back(t);
  // Two samples before a page's end, three after a page's start, on the sample two pages share.
  for (long long t : {398LL, 803LL, 1200LL}) impulses.push_back(t);
  Recording r;
  r.channels = 2;
  r.rate = kRate;
  r.samples = kRate * 20;
  r.sample = [&](int, long long i) {
    return std::find(impulses.begin(), impulses.end(), i) != impulses.end() ? 10000.0 : 0.0;
  };
  ASSERT_TRUE(WriteOwnRaw(Path("imp.raw"), r));
  struct Case { unsigned short mode; double c1; double c2; int notch; };
  for (const Case& c : {Case{0, 40.0, 0.0, 0}, Case{2, 40.0, 0.5, 0}, Case{2, 0.5, 35.0, 1}, Case{1, 0.5, 0.0, 0}}) {
    CQLM2_AnalyzerDoc doc;
    Attach(doc, Path("imp.raw"), 0, r);
    doc.PageRows = 1;
    doc.ChInfo[1].filterKind = 0;
    doc.ChInfo[1].filterMode = c.mode;
    doc.ChInfo[1].cut1Hz = c.c1;
    doc.ChInfo[1].cut2Hz = c.c2;
    doc.ChInfo[1].notch = c.notch;
    for (int page = 0; page < 10; ++page) {
      doc.CurrentPage = page;
      ASSERT_EQ(doc.SetPageData(), 0);
      const float* raw = Channel(doc, 2, 0);
      const float* filtered = Channel(doc, 2, 1);
      const long long first = static_cast<long long>(page) * kRate * PageSeconds;
      for (long long t : impulses) {
        const long long i = t - first;
        if (i < 0 || i > kRate * PageSeconds) continue;
        ASSERT_EQ(raw[i], 10000.0f);
        // The filtered pulse is largest at the recorded pulse's own sample.
        for (long long j = std::max(0LL, i - 10); j <= std::min<long long>(kRate * PageSeconds, i + 10); ++j) {
          if (j == i) continue;
          EXPECT_LT(std::fabs(filtered[j]), std::fabs(filtered[i])) << "mode " << c.mode << " pulse " << t << " at " << first + j;
        }
      }
    }
  }
}

TEST_F(PageTest, ShiftHeldReadsHalfAPageAgainstTheScrollDirection) {
  EpochSeconds = 4;
  PageSeconds = 8;
  const Recording r = Ramp(80);
  ASSERT_TRUE(WriteOwnRaw(Path("s.raw"), r));
  CQLM2_AnalyzerDoc doc;
  Attach(doc, Path("s.raw"), 0, r);
  doc.CurrentPage = 2;
  const std::int32_t savedDirection = ScrollDirection;
  struct Case { bool shift; int direction; float first; };
  for (const Case& c : {Case{false, -1, 160.0f}, Case{true, -1, 200.0f}, Case{true, 1, 120.0f}, Case{true, 0, 160.0f}}) {
    testhooks::HoldKey(sys::VirtualKey::Shift, c.shift);
    ScrollDirection = c.direction;
    ASSERT_EQ(doc.SetPageData(), 0);
    EXPECT_EQ(doc.RecordInfo.pageBuffers[2][0], c.first) << c.shift << " " << c.direction;
  }
  testhooks::HoldKey(sys::VirtualKey::Shift, false);
  ScrollDirection = savedDirection;
}

// Neighbouring channels of one recursive setting are filtered two at a time: every channel
// holds what filtering it alone gives, paired or not (channels 0 and 1 pair, 2 and 3 differ).
TEST_F(PageTest, PairedRecursiveChannelsEqualEachFilteredAlone) {
  EpochSeconds = 4;
  PageSeconds = 8;
  Recording r;
  r.channels = 4;
  r.rate = 200;
  r.samples = 200 * 40;
  r.sample = [](int c, long long i) { return 500.0 * std::sin(2 * kPi * (3.0 + 5 * c) * i / 200.0) + (i % 29) * c; };
  ASSERT_TRUE(WriteOwnRaw(Path("pairs.raw"), r));
  CQLM2_AnalyzerDoc doc;
  CQLM2_AnalyzerDoc raw;
  Attach(doc, Path("pairs.raw"), 0, r);
  Attach(raw, Path("pairs.raw"), 0, r);
  doc.PageRows = raw.PageRows = 3;
  for (int c = 0; c < 4; ++c) {
    LyrChInfo& ch = doc.ChInfo[c];
    ch.filterKind = 1;
    ch.filterMode = 2;
    ch.cut1Hz = 0.5;
    ch.cut2Hz = c == 3 ? 25.0 : 35.0;
    ch.notch = 1;
    ch.lineFrequencyHz = 50.0;
  }
  ASSERT_EQ(doc.SetPageData(), 0);
  ASSERT_EQ(raw.SetPageData(), 0);
  const unsigned long n = 8 * 200;
  for (int c = 0; c < 4; ++c) {
    const LyrChInfo& ch = doc.ChInfo[c];
    std::vector<float> alone(Channel(raw, 2, c), Channel(raw, 2, c) + n);
    ASSERT_EQ(CQLM2_AnalyzerDoc::CalcNotchFilter(alone.data(), n, 1, 1, 50.0, ch.filterMode, ch.cut1Hz, ch.cut2Hz,
                                                  ch.rate),
              1);
    ASSERT_EQ(CQLM2_AnalyzerDoc::CalcFilter(alone.data(), n, 1, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate), 1);
    EXPECT_EQ(std::vector<float>(Channel(doc, 2, c), Channel(doc, 2, c) + n), alone) << "channel " << c;
  }
}

// The page the recognisers read behind a causal (IIR) filter: the pass band of the drawn page
// with every pulse at its recorded sample (the drawn page shows it later), and no filter start
// at the page's edges, whether the recording goes on there (page 1) or ends (pages 0 and 4),
// under a baseline far from zero; from the own raw file and from an analysis file, which is
// read page by page.
TEST_F(PageTest, TimeTruePageKeepsRecordedTimesBehindACausalFilter) {
  EpochSeconds = 4;
  PageSeconds = 8;
  constexpr int kRate = 200;
  Recording r;
  r.channels = 1;
  r.rate = kRate;
  r.samples = kRate * 40;
  // A pulse of 3 samples every 0.7 s from 0.25 s on a baseline of 3000 that drifts by 400.
  const auto pulse = [](long long i) { return i % 140 == 50; };
  r.sample = [&](int, long long i) {
    const double base = 3000.0 + 400.0 * std::sin(2 * kPi * 0.05 * static_cast<double>(i) / kRate);
    const long long k = i % 140;
    return base + (k == 50 ? 1000.0 : (k == 49 || k == 51) ? 500.0 : 0.0);
  };
  ASSERT_TRUE(WriteOwnRaw(Path("pulses.raw"), r));
  ASSERT_TRUE(WriteAnalysis(Path("pulses.ana"), r));
  const struct {
    const char* name;
    std::uint16_t mode;
    double cut1, cut2;
    std::uint16_t notch;
  } filters[] = {{"band 0.5-40 Hz", 2, 0.5, 40.0, 0},
                 {"band 0.5-40 Hz with the 50 Hz notch", 2, 0.5, 40.0, 1},
                 {"low-pass 30 Hz", 0, 30.0, 30.0, 0},
                 {"high-pass 0.5 Hz", 1, 0.5, 0.5, 0}};
  for (const auto& f : filters) {
    for (const auto& [source, kind] : {std::pair{"pulses.raw", 0}, std::pair{"pulses.ana", 1}})
    for (int page : {0, 1, 4}) {
      if (kind == 1 && page == 4) continue;  // the analysis file: its first pages
      SCOPED_TRACE(testing::Message() << f.name << ", " << source << ", page " << page);
      CQLM2_AnalyzerDoc doc;
      Attach(doc, Path(source), kind, r);
      LyrChInfo& ch = doc.ChInfo[0];
      ch.filterKind = 1;
      ch.filterMode = f.mode;
      ch.cut1Hz = f.cut1;
      ch.cut2Hz = f.cut2;
      ch.notch = f.notch;
      ch.lineFrequencyHz = 50.0;
      std::vector<float> page1;
      ASSERT_TRUE(doc.ReadTimeTruePage(0, page, page1));
      ASSERT_EQ(page1.size(), 8u * kRate + 1);
      // The pass band keeps the pulses' height; the low-pass keeps the baseline too.
      const auto base = [&](long long i) {
        return f.mode == 0 ? r.sample(0, page * 8 * kRate + i) - (pulse(page * 8 * kRate + i) ? 1000.0 : 0.0) : 0.0;
      };
      std::vector<long long> tops;
      for (long long i = 1; i + 1 < 8 * kRate; ++i) {
        const float v = page1[std::size_t(i)];
        if (v > page1[std::size_t(i - 1)] && v >= page1[std::size_t(i + 1)] && std::fabs(v - base(i)) > 300.0)
          tops.push_back(page * 8 * kRate + i);
      }
      std::vector<long long> truth;
      for (long long i = page * 8 * kRate; i < (page + 1) * 8 * kRate - 1; ++i)
        if (pulse(i) && i > page * 8 * kRate) truth.push_back(i);
      EXPECT_EQ(tops, truth);
      // Away from the pulses the page lies near its baseline, at its edges too.
      for (long long i = 0; i < 8 * kRate; ++i) {
        const long long k = (page * 8 * kRate + i) % 140;
        if (k > 30 && k < 45) {
          ASSERT_NEAR(page1[std::size_t(i)], base(i), 120.0) << "sample " << i;
        }
      }
    }
  }
  // Without a causal filter the page buffer holds the wave at its time: nothing to read.
  CQLM2_AnalyzerDoc fir;
  Attach(fir, Path("pulses.raw"), 0, r);
  fir.ChInfo[0].filterKind = 0;
  fir.ChInfo[0].filterMode = 2;
  std::vector<float> none;
  EXPECT_FALSE(fir.ReadTimeTruePage(0, 0, none));
}

// One channel's page read alone gives what the page read leaves in that channel's place, for
// every channel of every processing (FIR band and notch with the samples around the page, an
// IIR pair, smoothing and base line), at the first, a middle and the cut last page, from the
// own raw file and an analysis file, and read ahead in long stretches alike. A filter that
// cannot be made is said to the caller only: no box, and the page read's record of unfiltered
// channels stays.
TEST_F(PageTest, OneChannelReadAloneEqualsItsRowOfThePageRead) {
  EpochSeconds = 4;
  PageSeconds = 8;
  Recording r;
  r.channels = 4;
  r.rate = 200;
  r.samples = 200 * 36;  // four whole pages and half of a fifth
  r.sample = [](int c, long long i) {
    return 400.0 * std::sin(2 * kPi * (2.0 + 3 * c) * i / 200.0) + 90.0 * std::sin(2 * kPi * 50.0 * i / 200.0) +
           (i % 31) * (c + 1);
  };
  ASSERT_TRUE(WriteOwnRaw(Path("one.raw"), r));
  ASSERT_TRUE(WriteAnalysis(Path("one.ana"), r));
  for (const int source : {0, 1}) {
    SCOPED_TRACE(source == 0 ? "own raw file" : "analysis file");
    CQLM2_AnalyzerDoc doc;
    Attach(doc, Path(source == 0 ? "one.raw" : "one.ana"), source, r);
    LyrChInfo& fir = doc.ChInfo[0];
    fir.filterKind = 0;
    fir.filterMode = 2;
    fir.cut1Hz = 1.0;
    fir.cut2Hz = 30.0;
    fir.notch = 1;
    for (int c : {1, 2}) {
      LyrChInfo& iir = doc.ChInfo[c];
      iir.filterKind = 1;
      iir.filterMode = 2;
      iir.cut1Hz = 0.5;
      iir.cut2Hz = 35.0;
      iir.notch = 1;
    }
    doc.ChInfo[3].smoothingCount = 5;
    doc.ChInfo[3].baseLine = 1;
    const std::size_t size = doc.GetPageBufferSize(static_cast<unsigned>(PageSeconds));
    for (const int page : {0, 2, 4}) {
      std::vector<float> whole(size, 0.0f);
      ASSERT_EQ(doc.SetPageRawData(page, static_cast<unsigned>(PageSeconds), 2, whole.data()), 1);
      std::size_t offset = 0;
      for (int c = 0; c < r.channels; ++c) {
        SCOPED_TRACE(testing::Message() << "page " << page << " channel " << c);
        const std::size_t span = static_cast<std::size_t>(r.rate) * PageSeconds + 1;
        std::vector<float> alone;
        bool unfiltered = true;
        doc.UnfilteredChannels = 0b1000u;
        ASSERT_TRUE(doc.ReadProcessedChannelPage(c, page, static_cast<unsigned>(PageSeconds), alone, &unfiltered));
        EXPECT_FALSE(unfiltered);
        EXPECT_EQ(doc.UnfilteredChannels, 0b1000u);
        ASSERT_EQ(alone.size(), span);
        EXPECT_EQ(alone, std::vector<float>(whole.begin() + static_cast<std::ptrdiff_t>(offset),
                                            whole.begin() + static_cast<std::ptrdiff_t>(offset + span)));
        offset += span;
        // Read ahead in long stretches, the page, its recorded samples and its time-true page are
        // the same.
        std::vector<float> recorded, timeTrue;
        const bool read = doc.ReadRecordedPage(c, page, recorded);
        const bool causal = doc.ReadTimeTruePage(c, page, timeTrue);
        {
          ChannelReadAhead ahead(doc, c);
          std::vector<float> again, recordedAgain, timeTrueAgain;
          ASSERT_TRUE(doc.ReadProcessedChannelPage(c, page, static_cast<unsigned>(PageSeconds), again));
          EXPECT_EQ(again, alone);
          EXPECT_EQ(doc.ReadRecordedPage(c, page, recordedAgain), read);
          EXPECT_EQ(recordedAgain, recorded);
          EXPECT_EQ(doc.ReadTimeTruePage(c, page, timeTrueAgain), causal);
          EXPECT_EQ(timeTrueAgain, timeTrue);
        }
      }
    }
  }
  // At 50 Hz the recursive designs cannot be made: the channel comes as recorded, said so.
  Recording slow = r;
  slow.rate = 50;
  slow.samples = 50 * 36;
  ASSERT_TRUE(WriteOwnRaw(Path("slow.raw"), slow));
  CQLM2_AnalyzerDoc doc;
  Attach(doc, Path("slow.raw"), 0, slow);
  doc.ChInfo[1].filterKind = 1;
  doc.ChInfo[1].filterMode = 2;
  doc.ChInfo[1].cut1Hz = 0.5;
  doc.ChInfo[1].cut2Hz = 15.0;
  std::vector<float> alone;
  bool unfiltered = false;
  ASSERT_TRUE(doc.ReadProcessedChannelPage(1, 1, static_cast<unsigned>(PageSeconds), alone, &unfiltered));
  EXPECT_TRUE(unfiltered);
  EXPECT_EQ(doc.UnfilteredChannels, 0u);
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  ASSERT_EQ(alone.size(), 50u * 8 + 1);
  for (int i : {0, 7, 399})
    EXPECT_EQ(alone[static_cast<std::size_t>(i)], static_cast<float>(std::round(slow.sample(1, 400 + i)))) << i;
}

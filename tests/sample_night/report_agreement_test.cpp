// One set of numbers on the screened sample night: the human report written through the
// workspace's "Human report..." command counts the same events that the raw page marks and
// that the trend window's values hold, over the report's own time ranges.
#include "sample_night/sample_night_fixture.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "app/document/sleep_dstrb_tables.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/page_overlays.h"
#include "app/results/lyr_dlg_report.h"
#include "app/trend/lyr_trend_graph_container.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"

namespace {

// One marked event: its code and its first and last interval of the recording.
struct Marked {
  int code = 0;
  long long first = 0;
  long long last = 0;
};

// The events a table shows on the raw pages, page after page with the page's own box routine
// at one pixel per interval; a box that reaches the page's right edge and one that starts at
// the next page's left edge with the same code are one event.
std::vector<Marked> PageMarks(const std::vector<std::uint8_t>& table, double intervalSeconds, long long epochs) {
  std::vector<Marked> events;
  const long long perEpoch = static_cast<long long>(EpochSeconds / intervalSeconds);
  const long long perPage = static_cast<long long>(PageSeconds / intervalSeconds);
  const long long end = epochs * perEpoch;
  for (long long first = 0; first < end; first += perPage) {
    for (const OverlayBox& box : PageOverlayBoxes(table, first, end, intervalSeconds, PageSeconds,
                                                  static_cast<int>(perPage))) {
      const long long from = first + box.x1, to = first + box.x2 - 1;
      if (!events.empty() && events.back().code == box.code && events.back().last + 1 == from)
        events.back().last = to;
      else
        events.push_back({box.code, from, to});
    }
  }
  return events;
}

class ReportAgreement : public SampleNightTest {
 protected:
  // The report's lines, written to a file through the workspace's command and the dialog.
  std::vector<std::string> WriteReport() {
    LyrWorkspaceFrame* ws = Frame().WorkspaceView()->Frame();
    EXPECT_TRUE(ui::ExecuteCommand(*ws, 33044));
    LyrDlgReport* report = ws->ReportDlg();
    if (report == nullptr) return {};
    for (int i = 0; i < 10; ++i) report->CheckDlgButton(LyrDlgReport::kFirstSection + i, 1);
    report->ClickButton(LyrDlgReport::kFile);
    const std::string path = SampleNight::Shared().folder + "/report.txt";
    std::filesystem::remove(path);
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    EXPECT_TRUE(report->ClickButton(LyrDlgReport::kPath));
    testhooks::AnswerMessageBox(ui::IDOK);
    EXPECT_TRUE(report->ClickButton(ui::IDOK));
    std::vector<std::string> texts;
    for (const auto& b : testhooks::ShownMessageBoxes()) texts.push_back(b.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Text output is complete."});
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
  // The cells after the label of the first line that begins with head, from the line that
  // begins with after on.
  static std::vector<std::string> Cells(const std::vector<std::string>& lines, const std::string& head,
                                        const std::string& after = {}) {
    const char d = OutputDelimiterIsTab == 1 ? '\t' : ',';
    bool searching = after.empty();
    for (const std::string& l : lines) {
      if (!searching) {
        searching = l.rfind(after, 0) == 0;
        continue;
      }
      if (l.rfind(head, 0) != 0) continue;
      std::vector<std::string> cells;
      std::size_t from = l.find(d);
      while (from != std::string::npos) {
        const std::size_t next = l.find(d, from + 1);
        cells.push_back(l.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1));
        from = next;
      }
      return cells;
    }
    return {};
  }
  static std::string Fixed1(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
  }
  // The trend window's value of an item at an epoch, asked through graph 0 as it draws.
  TrendValue TrendOf(int category, int sub, int third, int epoch) {
    TrendItem.category[0] = static_cast<std::uint16_t>(category);
    TrendItem.subItem[0] = static_cast<std::uint16_t>(sub);
    TrendItem.third[0] = static_cast<std::uint16_t>(third);
    return Frame().TrendView()->TrendArea.Values[0].GetTrendValue(epoch);
  }
  int EpochOf(long long interval, double intervalSeconds) const {
    return static_cast<int>(interval / static_cast<long long>(EpochSeconds / intervalSeconds));
  }
};

TEST_F(ReportAgreement, ReportPageAndTrendCountTheSameEventsOfTheScreenedNight) {
  ASSERT_TRUE(StartOnNight());
  Screen();
  const TrendItemTable savedItems = TrendItem;
  const std::vector<std::string> lines = WriteReport();
  ASSERT_FALSE(lines.empty());
  CQLM2_AnalyzerDoc& doc = Doc();
  SleepDstrbTables& t = doc.RecognitionTables;
  const long long epochs = doc.GetDivNum(EpochSeconds);
  const int bi = BedInEpoch, bo = BedOutEpoch, so = SleepOnsetEpoch, lsp = LastSleepPageEpoch;
  ASSERT_LT(bi, bo);

  // Respiratory events over the time in bed, each counted in the epoch where it ends.
  ASSERT_FALSE(t.RespRcgnz().empty()) << "the sample night's settings screen its breathing";
  std::map<int, long> pageCount;
  std::map<int, long long> pageSlots;
  for (const Marked& m : PageMarks(t.RespRcgnz(), 0.25, epochs)) {
    const int e = EpochOf(m.last, 0.25);
    if (e < bi || e > bo) continue;
    ++pageCount[m.code];
    pageSlots[m.code] += m.last - m.first + 1;
  }
  // The night holds apneas of every class and hypopneas: the screening with the first-start
  // levels finds each kind.
  for (const int code : {kRespCentral, kRespObstructive, kRespMixed, kRespHypopnea})
    EXPECT_GT(pageCount[code], 0) << "no event of code " << code << " was found";
  // Columns: Central, Obstructive, Mixed, Sum. Apnea, Hypopnea, Sum. Apnea+Hypopnea.
  const int columnCodes[] = {kRespCentral, kRespObstructive, kRespMixed};
  const std::pair<int, int> items[] = {{11, 1}, {11, 0}, {11, 2}};
  const std::vector<std::string> number = Cells(lines, "Total number", "Apnea summary");
  const std::vector<std::string> minutes = Cells(lines, "Total time(min.)", "Apnea summary");
  ASSERT_EQ(number.size(), 6u);
  ASSERT_EQ(minutes.size(), 6u);
  auto trendSeconds = [&](int category, int sub) {
    double s = 0.0;
    for (int e = bi; e <= bo; ++e) s += TrendOf(category, sub, 0, e).Number();
    return s;
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(columnCodes[i]);
    const auto u = static_cast<std::size_t>(i);
    EXPECT_EQ(number[u], std::to_string(pageCount[columnCodes[i]])) << "report against the page";
    EXPECT_EQ(minutes[u], Fixed1(pageSlots[columnCodes[i]] / 4.0 / 60.0)) << "report against the page";
    EXPECT_EQ(minutes[u], Fixed1(trendSeconds(items[i].first, items[i].second) / 60.0)) << "report against the trend";
  }
  // Every event lasts at least the 10 s of the first-start settings: the duration classes of
  // each column add up to its total.
  const std::vector<std::string> classes[] = {Cells(lines, ">=30sec.", "Apnea summary"),
                                              Cells(lines, ">=20 <30sec.", "Apnea summary"),
                                              Cells(lines, ">=10 <20sec.", "Apnea summary")};
  for (std::size_t col = 0; col < number.size(); ++col) {
    long sum = 0;
    for (const std::vector<std::string>& row : classes) {
      ASSERT_EQ(row.size(), number.size());
      sum += std::stol(row[col]);
    }
    EXPECT_EQ(std::to_string(sum), number[col]) << "column " << col;
  }
  EXPECT_EQ(number[4], std::to_string(pageCount[kRespHypopnea]));
  EXPECT_EQ(minutes[4], Fixed1(pageSlots[kRespHypopnea] / 4.0 / 60.0));
  EXPECT_EQ(minutes[4], Fixed1(trendSeconds(12, 0) / 60.0));

  // Limb movements of each leg over the sleep period: the page's "LM" boxes of the leg's
  // channel, the trend's counts and the report's "LM Counts".
  const SleepDstrbParam& p = doc.Params.sleepDstrb;
  const struct {
    const char* row;
    int leg;
    std::vector<std::uint8_t>* table;
    int channel;
  } legs[] = {{"Right", 0, &t.LMRight(), p.legRight.channel}, {"Left", 1, &t.LMLeft(), p.legLeft.channel}};
  for (const auto& leg : legs) {
    if (leg.channel < 0) continue;
    SCOPED_TRACE(leg.row);
    long page = 0, trend = 0;
    for (const Marked& m : PageMarks(*leg.table, 0.1, epochs)) {
      const int e = EpochOf(m.last, 0.1);
      page += e >= so && e <= lsp ? 1 : 0;
    }
    for (int e = so; e <= lsp; ++e) trend += TrendOf(20, leg.leg, 0, e).value;
    const std::vector<std::string> row = Cells(lines, leg.row, "PLMs");
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[2], std::to_string(page)) << "report against the page";
    EXPECT_EQ(trend, page) << "trend against the page";
  }

  // EEG arousals over the sleep period.
  if (p.arousal.channel >= 0) {
    long page = 0, trend = 0;
    for (const Marked& m : PageMarks(t.ArousalRecognize(), 0.1, epochs)) {
      const int e = EpochOf(m.last, 0.1);
      page += e >= so && e <= lsp ? 1 : 0;
    }
    for (int e = so; e <= lsp; ++e) trend += TrendOf(24, 0, 0, e).value;
    const std::vector<std::string> counts = Cells(lines, "Counts", res::LoadString(64808));
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], std::to_string(page));
    EXPECT_EQ(trend, page);
  }

  // Heart rate: each epoch's rate from the R-peak ticks the page draws in it equals the trend's
  // value, and the report's mean per stage column is the mean of those values over the time in
  // bed ("No R peaks found." when there are none).
  ASSERT_GE(p.ecgChannel, 0);
  const EcgRcgnzTable& peaks = t.ECGRcgnz();
  const long long rate = doc.ChInfo[static_cast<std::size_t>(p.ecgChannel)].rate;
  const long long perEpoch = rate * EpochSeconds;
  std::map<int, std::vector<long long>> ticks;
  for (int i = 0; i < std::clamp<int>(peaks.count, 0, static_cast<int>(peaks.positions.size())); ++i)
    ticks[static_cast<int>(peaks.positions[static_cast<std::size_t>(i)] / perEpoch)].push_back(
        peaks.positions[static_cast<std::size_t>(i)]);
  std::map<int, std::pair<double, int>> byStage;  // code: sum of rates, epochs with a rate
  bool anyRate = false;
  int disagree = 0, firstDisagreeing = -1;
  for (int e = bi; e <= bo; ++e) {
    const std::vector<long long>& k = ticks[e];
    const double fromTicks =
        k.size() >= 2 ? 60000.0 / ((k.back() - k.front()) * 1000.0 / rate / static_cast<double>(k.size() - 1)) : 0.0;
    const double trend = TrendOf(13, 0, 0, e).Number();
    if (std::fabs(trend - fromTicks) > 1e-3 * std::max(1.0, fromTicks)) {
      if (disagree++ == 0) firstDisagreeing = e;
    }
    if (trend == 0.0) continue;  // no heart rate in the epoch
    anyRate = true;
    int code = doc.EpochTables.GetStage(doc.Params.stageType.stageType, e, 0);
    if (code >= 20) code -= 20;
    byStage[code].first += trend;
    ++byStage[code].second;
  }
  EXPECT_EQ(disagree, 0) << "epochs whose trend heart rate is not the rate of the page's ticks, the first "
                         << firstDisagreeing;
  const std::string heartRate = res::LoadString(64805);
  // The night's ECG beats about 60 a minute: the run finds a heart rate.
  EXPECT_TRUE(anyRate) << "no epoch of the night has a heart rate";
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "No R peaks found."), lines.end());
  // Stage type 0: Wake, REM, NREM, Stage1 .. Stage4, MT.
  const std::vector<std::string> meanHr = Cells(lines, "MeanHR(BPM)", heartRate);
  ASSERT_EQ(meanHr.size(), 8u);
  auto mean = [&](std::initializer_list<int> codes) {
    double sum = 0.0;
    int n = 0;
    for (int c : codes) {
      sum += byStage[c].first;
      n += byStage[c].second;
    }
    return Fixed1(n > 0 ? sum / n : 0.0);
  };
  EXPECT_EQ(meanHr[0], mean({1}));
  EXPECT_EQ(meanHr[1], mean({2}));
  EXPECT_EQ(meanHr[2], mean({3, 4, 5, 6}));
  const double nrem = std::stod(meanHr[2]);
  EXPECT_GT(nrem, 40.0);
  EXPECT_LT(nrem, 100.0);
  TrendItem = savedItems;
}

}  // namespace

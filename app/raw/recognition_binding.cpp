#include "app/raw/recognition_binding.h"

#include <algorithm>
#include <vector>

#include "app/document/channel_read_ahead.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/settings_startup.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/raw/ecg_beat_doubts.h"
#include "app/raw/raw_page_geometry.h"
#include "app/stored_settings/program_settings.h"
#include "app/scoring/arousal_lm_snore.h"
#include "platform/ui/app.h"

namespace {

long long RowPageStartSecond(const CQLM2_AnalyzerDoc& doc, int row) {
  return (static_cast<long long>(doc.CurrentPage) + row - kCurrentPageRow) * PageSeconds;
}

int RecordingEpochs(const CQLM2_AnalyzerDoc& doc) { return EpochSeconds > 0 ? doc.RecordSeconds / EpochSeconds : 0; }

}  // namespace

WaveRecognitionContext WaveRecognitionContextForRow(CQLM2_AnalyzerDoc& doc, CMainFrame* frame, int row) {
  WaveRecognitionContext ctx = ContextFromProgramSettings();
  ctx.param = &doc.Params.waveForm;
  ctx.channelCount = doc.RecordInfo.channelCount;
  ctx.pageStartSecond = RowPageStartSecond(doc, row);
  ctx.recordingEpochs = RecordingEpochs(doc);
  ctx.currentPageRow = row == kCurrentPageRow;
  if (frame) ctx.frameRecords = frame->EpochWaveRecords;
  ctx.document = &doc.EpochTables;
  return ctx;
}

SleepDstrbPageContext SleepDstrbContextForRow(CQLM2_AnalyzerDoc& doc, int row) {
  SleepDstrbPageContext ctx;
  ctx.param = &doc.Params.sleepDstrb;
  ctx.epochTables = &doc.EpochTables;
  ctx.tables = &doc.RecognitionTables;
  ctx.epochSeconds = EpochSeconds;
  ctx.pageSeconds = PageSeconds;
  ctx.pageStartSecond = RowPageStartSecond(doc, row);
  ctx.recordingEpochs = RecordingEpochs(doc);
  ctx.currentPageRow = row == kCurrentPageRow;
  ctx.screening = ScreeningRunning == 1;
  ctx.arousalPageMode = ArousalThresholdPreview != 0;
  ctx.animals = AnimalOnlyMode != 0 || AnimalPresetInUse(doc.Params);
  // The arousal recogniser over the counters just made: the whole recording, or in page
  // mode the page, whose counters run from its first epoch.
  ctx.recognizeArousal = [&doc](const SleepDstrbPageContext& c) {
    SleepDstrbSources src;
    src.param = &doc.Params.sleepDstrb;
    src.epochs = &doc.EpochTables;
    src.tables = &doc.RecognitionTables;
    src.stageType = doc.Params.stageType.stageType;
    src.epochSeconds = c.epochSeconds;
    src.epochCount = c.recordingEpochs;
    const int pointsPerEpoch = c.epochSeconds * 10;
    if (c.arousalPageMode) {
      src.firstEpoch = c.FirstEpoch();
      LyrRecognizeArousal(src).Recognize(c.EpochsPerPage(), pointsPerEpoch);
    } else {
      LyrRecognizeArousal(src).Recognize(c.recordingEpochs, pointsPerEpoch);
    }
  };
  return ctx;
}

std::function<bool(std::vector<float>& out)> RecordedPageReader(CQLM2_AnalyzerDoc& doc, int channel, int page) {
  const int count = std::clamp(doc.RecordInfo.channelCount, 0, static_cast<int>(doc.ChInfo.size()));
  if (channel < 0 || channel >= count || page < 0) return {};
  const LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(channel)];
  // Pages of an hour or more, and a channel whose filter could not be made, are drawn as recorded.
  const bool processed = PageSeconds < 3600 && (ch.filterMode != 4 || ch.notch != 0 || ch.smoothingCount > 1) &&
                         (doc.UnfilteredChannels & (1u << channel)) == 0;
  if (!processed) return {};
  return [&doc, channel, page](std::vector<float>& out) { return doc.ReadRecordedPage(channel, page, out); };
}

void BindRecordedTiming(CQLM2_AnalyzerDoc& doc, int row, int channel, WaveChannelPage& page,
                        std::vector<float>& store) {
  BindRecordedTimingOfPage(doc, doc.CurrentPage + row - kCurrentPageRow, channel, page, store);
}

void BindRecordedTimingOfPage(CQLM2_AnalyzerDoc& doc, int pageNumber, int channel, WaveChannelPage& page,
                              std::vector<float>& store) {
  const int count = std::clamp(doc.RecordInfo.channelCount, 0, static_cast<int>(doc.ChInfo.size()));
  if (channel < 0 || channel >= count) return;
  const LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(channel)];
  if (SleepDstrbReadsChannel(doc.Params.sleepDstrb, channel))
    page.readRecorded = RecordedPageReader(doc, channel, pageNumber);
  // The FIR filters keep the wave's time; a filter that could not be made left the channel as
  // recorded.
  if (!CQLM2_AnalyzerDoc::HasCausalFilter(ch) || (doc.UnfilteredChannels & (1u << channel)) != 0) return;
  const int lag = CQLM2_AnalyzerDoc::CausalFilterLag(ch);
  // A channel no recogniser reads keeps its drawn samples, marked as late as they are drawn.
  if (!WaveRecognitionReadsChannel(doc.Params.waveForm, channel) &&
      !SleepDstrbReadsChannel(doc.Params.sleepDstrb, channel)) {
    page.delay = lag;
    return;
  }
  if (!doc.ReadTimeTruePage(channel, pageNumber, store)) {
    page.samples = {};
    return;
  }
  page.samples = std::span<const float>(store.data(), std::min(store.size(), page.samples.size()));
  if (page.map && lag != 0)
    page.map = [drawn = std::move(page.map), lag](int index, draw::Point* point) { return drawn(index + lag, point); };
}

int CalcPreviewRepresentValuesOfChannel(CQLM2_AnalyzerDoc& doc, int channel) {
  const int count = std::clamp(doc.RecordInfo.channelCount, 0, static_cast<int>(doc.ChInfo.size()));
  if (channel < 0 || channel >= count || PageSeconds <= 0 || EpochSeconds <= 0) return 0;
  const int rate = doc.ChInfo[static_cast<std::size_t>(channel)].rate;
  const std::size_t size = doc.GetPageBufferSize(static_cast<unsigned>(PageSeconds));
  if (rate <= 0 || size == 0) return 0;
  std::vector<float> page(size, 0.0f);
  const std::size_t offset = static_cast<std::size_t>(doc.GetChDataPtr(2, static_cast<unsigned>(channel), page.data()) - page.data());
  const std::size_t samples = static_cast<std::size_t>(rate) * static_cast<std::size_t>(PageSeconds);
  if (offset >= size) return 0;
  const SleepDstrbPageContext ctx = SleepDstrbContextForRow(doc, kCurrentPageRow);
  return CalcPreviewRepresentValues(ctx, channel, rate, doc.CurrentPage, doc.GetPageNum(PageSeconds, EpochSeconds),
                                    [&](int pg, std::vector<float>& out) {
                                      // Behind a causal filter the values are those of the
                                      // page at its recorded time, as while screening.
                                      if (doc.ReadTimeTruePage(channel, pg, out)) {
                                        out.resize(std::min(samples, out.size()));
                                        return true;
                                      }
                                      std::fill(page.begin(), page.end(), 0.0f);
                                      if (doc.SetPageRawData(pg, static_cast<unsigned>(PageSeconds), 2, page.data()) == 0)
                                        return false;
                                      const std::size_t n = std::min(samples, size - offset);
                                      out.assign(page.begin() + static_cast<std::ptrdiff_t>(offset),
                                                 page.begin() + static_cast<std::ptrdiff_t>(offset + n));
                                      return true;
                                    });
}

void JudgeListedBeats(CQLM2_AnalyzerDoc& doc) {
  SleepDstrbTables& tables = doc.RecognitionTables;
  std::vector<std::uint8_t>& doubts = tables.ECGDoubtful();
  std::vector<EcgEpochDoubt>& causes = tables.ECGDoubtCauses();
  // Nothing of an earlier judgement stays: without beats to judge no epoch is doubtful.
  std::fill(doubts.begin(), doubts.end(), std::uint8_t{0});
  std::fill(causes.begin(), causes.end(), EcgEpochDoubt{});
  tables.ECGSlowUntold().clear();
  const EcgRcgnzTable& beats = tables.ECGRcgnz();
  const int channel = doc.Params.sleepDstrb.ecgChannel;
  const int count = std::clamp(doc.RecordInfo.channelCount, 0, static_cast<int>(doc.ChInfo.size()));
  if (channel < 0 || channel >= count || beats.count <= 0 || doubts.empty() || EpochSeconds <= 0 || PageSeconds <= 0)
    return;
  const LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(channel)];
  const int rate = static_cast<int>(ch.rate);
  const int perPage = PageSeconds / EpochSeconds;
  const int epochs = RecordingEpochs(doc);
  if (rate <= 0 || perPage <= 0 || epochs <= 0) return;
  // The pages a screening went over: those up to the last screened epoch.
  const int judgedEpochs = doc.LastScreenedEpoch >= 0 ? std::min(epochs, doc.LastScreenedEpoch + 1) : epochs;
  const int pages = (judgedEpochs + perPage - 1) / perPage;

  // The run lists into tables of its own, and judges the document's beats.
  SleepDstrbTables own;
  SleepDstrbChannels roles;
  roles.ecg = channel;
  // (Sized as the document's table, which a result file makes for the whole recording.)
  own.AllocateECGTables(roles, static_cast<int>(doubts.size()), EpochSeconds);
  if (!own.ECGRcgnz().Exists() || own.ECGDoubtful().size() != doubts.size() || own.ECGDoubtCauses().size() != doubts.size())
    return;
  JudgedBeats given;
  given.list.positions = beats.positions;
  given.total = std::min(beats.count, static_cast<std::int32_t>(beats.positions.size()));
  SleepDstrbPageContext ctx = SleepDstrbContextForRow(doc, kCurrentPageRow);
  ctx.tables = &own;
  ctx.epochTables = nullptr;
  ctx.screening = true;
  ctx.currentPageRow = true;
  ctx.recognizeArousal = {};
  ctx.judged = &given;

  // Each page of the judged lead read and processed as the screening's page read leaves it, the
  // lead alone: the other channels are neither read nor filtered for it, and the lead is read
  // from the file in long stretches. The user waits.
  ui::WaitCursor wait;
  ChannelReadAhead readAhead(doc, channel);
  const std::size_t span = static_cast<std::size_t>(rate) * static_cast<std::size_t>(PageSeconds) + 1;
  std::vector<float> lead, store;
  // Whether the lead's filter was made is the page's own, as the recorded timing reads it; the
  // document's word for the pages it holds comes back after.
  struct KeepUnfiltered {
    CQLM2_AnalyzerDoc& doc;
    const std::uint32_t kept = doc.UnfilteredChannels;
    ~KeepUnfiltered() { doc.UnfilteredChannels = kept; }
  } keepUnfiltered{doc};
  const std::uint32_t bit = 1u << channel;
  for (int pg = 0; pg < pages; ++pg) {
    bool unfiltered = false;
    if (!doc.ReadProcessedChannelPage(channel, pg, static_cast<unsigned>(PageSeconds), lead, &unfiltered)) break;
    doc.UnfilteredChannels = unfiltered ? (keepUnfiltered.kept | bit) : (keepUnfiltered.kept & ~bit);
    const std::int64_t wanted =
        rawpage::PageSampleCount(rate, PageSeconds, EpochSeconds, static_cast<std::int64_t>(pg) * perPage, perPage, epochs);
    const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(std::max<std::int64_t>(wanted, 0)), span, lead.size()});
    WaveChannelPage page;
    page.samples = std::span<const float>(lead.data(), n);
    page.rate = rate;
    page.enabled = ch.show != 0;
    BindRecordedTimingOfPage(doc, pg, channel, page, store);
    if (page.samples.empty()) continue;
    ctx.pageStartSecond = static_cast<long long>(pg) * PageSeconds;
    if (!WaveFormRespirationTransaction(ctx, channel, page)) return;
  }
  std::copy(own.ECGDoubtful().begin(), own.ECGDoubtful().end(), doubts.begin());
  std::copy(own.ECGDoubtCauses().begin(), own.ECGDoubtCauses().end(), causes.begin());
  tables.ECGSlowUntold() = own.ECGSlowUntold();
}

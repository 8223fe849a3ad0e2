// The note of doubtful R peaks where the page writes it: the open night screened in 30-s epochs
// with a peak level of 0.3 mV (which ticks beats on small complexes) and the R-wave invalid time
// of 400 ms, then its last page in 5-minute pages, which holds fewer epochs than a page, and its
// first 15-minute page, a whole one of the night's montage, with its stages in digits, at
// 1366 x 768. Meant for a night with
// small complexes that the finder doubts, whose last page holds a doubted epoch (make_sample_recording
// --kind human --hours 0.4835 --seed 173 --qrs-scale 0.3 --inverted-qrs --muscle-noise 0.05
// --irregular: 58 epochs).
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "tools/raw_screenshots/shots.h"

namespace {

// Pages of `pageSeconds` over the whole night, screened anew.
bool ScreenInPages(ShotContext& c, int pageSeconds) {
  CQLM2_AnalyzerDoc& doc = c.doc;
  EpochSeconds = 30;
  PageSeconds = pageSeconds;
  doc.RecordSeconds = std::max(doc.GetRecordSec(), 0) / 30 * 30;
  doc.Init4ChangeEpochTime(doc.RecordSeconds / 30, 30, doc.RecordInfo.channelCount, 1);
  doc.AllocateMark();
  doc.CurrentEpoch = 0;
  doc.CurrentPage = 0;
  doc.SetPageData();
  c.frame.RefreshBarCombos(true, true, true);
  return ScreenWholeRecording(c.frame, doc);
}

bool ShootPageOf(ShotContext& c, int epoch, const std::string& file) {
  c.frame.MoveWindow(ui::Rect{0, 0, 1366, 768});
  c.frame.SetPageByEpoch(epoch / (PageSeconds / EpochSeconds), epoch);
  c.frame.RefreshAllViews(-1);
  testhooks::ProcessMessages();
  const std::string out = c.out + "/" + file;
  const bool ok = testhooks::RenderWindowToPng(c.frame, out);
  std::printf("%s: page %d, %s\n", out.c_str(), c.doc.CurrentPage, ok ? "written" : "FAILED");
  return ok;
}

bool ShootNotePages(ShotContext& c) {
  CQLM2_AnalyzerDoc& doc = c.doc;
  int ecg = -1;
  for (int ch = 0; ch < doc.RecordInfo.channelCount && ch < static_cast<int>(doc.ChInfo.size()); ++ch)
    if (doc.ChInfo[static_cast<std::size_t>(ch)].name == "ECG") ecg = ch;
  if (ecg < 0) return false;
  SleepDstrbParam& sd = doc.Params.sleepDstrb;
  sd.ecgChannel = ecg;
  sd.ecgShowPeak = 1;
  sd.ecgPeakLevel = 0.3;
  sd.rWaveInvalidMs = 400.0;
  ShowStageName = 1;
  ShowEpochMode = 1;
  const std::string lang = res::CurrentLanguage() == res::Language::Japanese ? "ja" : "en";
  bool ok = ScreenInPages(c, 300);
  const int epochs = doc.RecordSeconds / 30;
  std::printf("%d epochs, %d R peaks, doubted:", epochs, doc.RecognitionTables.ECGRcgnz().count);
  for (std::size_t e = 0; e < doc.RecognitionTables.ECGDoubtful().size(); ++e)
    if (doc.RecognitionTables.ECGDoubtful()[e] != 0) std::printf(" %zu", e);
  std::printf("\n");
  ok = ok && ShootPageOf(c, epochs - 1, "ecg_note_last_page_" + lang + ".png");
  const std::uint16_t stageType = doc.Params.stageType.stageType;
  doc.Params.stageType.stageType = 0;
  ok = ScreenInPages(c, 900) && ok;
  ok = ok && ShootPageOf(c, 0, "ecg_note_15_minute_page_" + lang + ".png");
  doc.Params.stageType.stageType = stageType;
  ResultModifiedState = 0;
  return ok;
}

const ShotRegistrar kEcgNotePages("zz_ecg_note_pages", ShootNotePages);

}  // namespace

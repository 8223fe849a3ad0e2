// The real ECG made small and turned over (0.4 of its size, 500 Hz), as a lead with small
// complexes records it, opened through the EDF plug-in in 4-s epochs and 20-s pages, screened
// with a peak level of 0.5 mV and the default R-wave invalid time behind the IIR band filter
// 5-15 Hz, where the finder loses most beats: the page from 20 s with its ticks and its note of
// doubt, and the Human report's line above its heart-rate rows (printed). Then the lead as
// recorded, as it opens, at the page that holds the close complex at 54.43 s, and at the page
// where a jump of the baseline blocks the amplifier (96.35-98.7 s).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/import_plugin.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/results/lyr_dlg_report.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "tools/raw_screenshots/shots.h"
#include "tools/real_ecg/real_ecg_lead.h"

namespace {

constexpr int kEpoch = 4, kPage = 20;

// Opens the lead (scaled, turned over with `sign` -1, at `rate`) in 4-s epochs and 20-s pages.
bool OpenLead(ShotContext& c, double scale, double sign, int rate, const std::string& name) {
  const realecg::RealEcg& ecg = realecg::RealEcg::Get();
  if (ecg.mv.empty()) return false;
  std::vector<double> lead = realecg::Resampled(ecg.mv, ecg.rate, rate);
  for (double& x : lead) x *= scale;
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (!realecg::WriteEdf(path, lead, rate, sign)) return false;
  ResultModifiedState = 0;
  PluginPath = GetDsiPluginPath();
  if (ui::App::Current() == nullptr || ui::App::Current()->OpenDocumentFile(path, false) == nullptr) return false;
  std::filesystem::remove(path);
  CQLM2_AnalyzerDoc* doc = c.frame.GetDocument();
  if (doc == nullptr) return false;
  EpochSeconds = kEpoch;
  PageSeconds = kPage;
  doc->RecordSeconds = std::max(doc->GetRecordSec(), 0) / kPage * kPage;
  doc->Init4ChangeEpochTime(doc->RecordSeconds / kEpoch, kEpoch, doc->RecordInfo.channelCount, 1);
  doc->CurrentEpoch = 0;
  doc->CurrentPage = 0;
  doc->SetPageData();
  return true;
}

// Screens the open lead with the ECG settings given and the channel's filter as it stands.
bool Screen(ShotContext& c, double level, double invalidMs) {
  CQLM2_AnalyzerDoc& doc = *c.frame.GetDocument();
  SleepDstrbParam& sd = doc.Params.sleepDstrb;
  sd.ecgChannel = 0;
  sd.ecgShowPeak = 1;
  sd.ecgPeakLevel = level;
  sd.rWaveInvalidMs = invalidMs;
  return ScreenWholeRecording(c.frame, doc);
}

// The page that holds second `second`, the ECG's scale `scaleMv` as the user sets it.
bool ShootPage(ShotContext& c, int second, double scaleMv, const std::string& file) {
  c.frame.GetDocument()->ChInfo[0].scaleValue = scaleMv;
  c.frame.GetDocument()->ChInfo[0].gain = 10.0 / scaleMv;
  c.frame.MoveWindow(ui::Rect{0, 0, 1366, 768});
  c.frame.SetPageByEpoch(second / kPage, second / kEpoch);
  c.frame.RefreshAllViews(-1);
  testhooks::ProcessMessages();
  const std::string out = c.out + "/" + file;
  const bool ok = testhooks::RenderWindowToPng(c.frame, out);
  std::printf("%s: %s\n", out.c_str(), ok ? "written" : "FAILED");
  return ok;
}

// The report's line under its heart-rate title, over the whole recording.
void PrintHeartRateLine(ShotContext& c) {
  CQLM2_AnalyzerDoc& doc = *c.frame.GetDocument();
  const int epochs = doc.RecordSeconds / kEpoch;
  HumanReportSettings.words.fill(0);
  HumanReportSettings.words[LyrDlgReport::kHeartRate] = 1;
  BedInEpoch = SleepOnsetEpoch = 0;
  LastSleepPageEpoch = BedOutEpoch = epochs - 1;
  OutputToClipboard = 0;
  LyrDlgReport report(&doc);
  report.m_Offered.fill(0);
  report.m_Offered[LyrDlgReport::kHeartRate] = 1;
  report.m_OutputPath = (std::filesystem::temp_directory_path() / "qlm_shots_ecg_report.txt").string();
  // "Text output is complete." answered as the user does.
  testhooks::AnswerMessageBox(ui::IDOK);
  testhooks::AcceptMessageBoxes(true);
  const int written = report.OutputReport();
  testhooks::AcceptMessageBoxes(false);
  if (written != 1) return;
  std::ifstream in(report.m_OutputPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("Heart rate", 0) == 0)
      for (std::size_t k = i; k < lines.size() && k < i + 4; ++k) std::printf("  report: %s\n", lines[k].c_str());
  std::fflush(stdout);
  std::filesystem::remove(report.m_OutputPath);
}

bool ShootEcgDoubt(ShotContext& c) {
  if (!OpenLead(c, 0.4, -1.0, 500, "qlm_shots_small_ecg.edf")) return false;
  LyrChInfo& ch = c.frame.GetDocument()->ChInfo[0];
  ch.filterKind = 1;  // IIR band 5-15 Hz
  ch.filterMode = 2;
  ch.cut1Hz = 5.0;
  ch.cut2Hz = 15.0;
  if (!Screen(c, 0.5, 400.0)) return false;
  std::printf("small ECG behind the IIR band 5-15 Hz: %d R peaks\n",
              c.frame.GetDocument()->RecognitionTables.ECGRcgnz().count);
  bool ok = ShootPage(c, 28, 1.0, "ecg_small_band_doubt_page.png");
  PrintHeartRateLine(c);
  if (!OpenLead(c, 1.0, 1.0, 360, "qlm_shots_ecg.edf")) return false;
  if (!Screen(c, 0.5, 400.0)) return false;
  ok = ShootPage(c, 52, 4.0, "ecg_close_complex_page.png") && ok;
  ok = ShootPage(c, 96, 4.0, "ecg_blocked_stretch_page.png") && ok;
  PrintHeartRateLine(c);
  ResultModifiedState = 0;
  return ok;
}

const ShotRegistrar kEcgDoubt("zz_ecg_doubt", ShootEcgDoubt);

}  // namespace

// A page of the sample night after screening it with the settings made for it: the R peaks the
// ECG pass found ticked on the ECG, and the recognised apnea, hypopnea, desaturation and leg
// movement marks on their channels, on the page of the middle of the night's first mixed apnea
// and on that of its first obstructive apnea.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "platform/testing/ui_testing.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "shots.h"

namespace {

int ChannelNamed(const CQLM2_AnalyzerDoc& doc, const std::string& name) {
  for (int c = 0; c < doc.RecordInfo.channelCount && c < static_cast<int>(doc.ChInfo.size()); ++c)
    if (doc.ChInfo[static_cast<std::size_t>(c)].name == name) return c;
  return -1;
}

// Middle of the first apnea of the class (any apnea when there is none), seconds; -1 for none.
// With `wholeOnPage` only an apnea of at least 15 s that starts and ends on one page of that
// many seconds counts.
double FirstApnea(const std::string& recording, const std::string& wanted, int wholeOnPage = 0) {
  std::ifstream in(samples::CompanionPath(recording, ".events"));
  double any = -1.0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    double onset = 0, duration = 0;
    std::string type, detail;
    if (!(f >> onset >> duration >> type) || type != "apnea") continue;
    f >> detail;
    if (wholeOnPage > 0 && (duration < 15.0 || static_cast<int>(onset - 2.0) / wholeOnPage !=
                                                   static_cast<int>(onset + duration + 2.0) / wholeOnPage))
      continue;
    if (detail == wanted) return onset + duration / 2;
    if (any < 0) any = onset + duration / 2;
  }
  return any;
}

bool RecognisedEvents(ShotContext& c) {
  CQLM2_AnalyzerDoc& doc = c.doc;
  SleepDstrbParam& sd = doc.Params.sleepDstrb;
  sd.ecgChannel = ChannelNamed(doc, "ECG");
  sd.airFlow.channel = ChannelNamed(doc, "Airflow");
  sd.chest.channel = ChannelNamed(doc, "Thorax");
  sd.abdomen.channel = ChannelNamed(doc, "Abdomen");
  sd.spo2Channel = ChannelNamed(doc, "SpO2");
  sd.legLeft.channel = ChannelNamed(doc, "Leg EMG");
  sd.arousal.channel = -1;
  sd.ecgShowPeak = 1;
  samples::SetSampleDisturbanceLevels(sd);
  if (!ScreenWholeRecording(c.frame, doc)) return false;
  std::printf("recognised: %d R peaks\n", doc.RecognitionTables.ECGRcgnz().count);

  // The page of the night's first mixed apnea, then that of its first obstructive one that lies
  // whole on a page.
  bool ok = true;
  for (const char* kind : {"mixed", "obstructive"}) {
    const double middle = FirstApnea(c.recording, kind, std::string(kind) == "mixed" ? 0 : PageSeconds);
    const int epoch = middle >= 0 && EpochSeconds > 0 ? static_cast<int>(middle) / EpochSeconds : 0;
    const int perPage = EpochSeconds > 0 ? std::max(PageSeconds / EpochSeconds, 1) : 1;
    c.frame.SetPageByEpoch(epoch / perPage, epoch);
    c.frame.RefreshAllViews(-1);
    testhooks::ProcessMessages();
    const std::string path = c.out + (std::string(kind) == "mixed" ? "/recognised_events_page.png"
                                                                    : "/recognised_obstructive_apnea_page.png");
    const bool written = testhooks::RenderWindowToPng(c.frame, path);
    std::printf("%s: epoch %d, %s\n", path.c_str(), epoch, written ? "written" : "FAILED");
    ok = ok && written;
  }
  return ok;
}

ShotRegistrar reg("recognised_events", RecognisedEvents);

}  // namespace

// A page of the sample night whose ECG is drawn through the IIR band filter 0.5-40 Hz after
// screening it so: the R peaks ticked where the drawn wave shows them.
#include <cstdio>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "platform/testing/ui_testing.h"
#include "sample_settings.h"
#include "shots.h"

namespace {

// Sets the ECG channel's IIR band filter and screens the whole night, so the R-peak ticks are
// found on the filtered wave. It then shoots epoch 40 and restores the channel and the disturbance
// parameters. The loop keeps the last channel named ECG.
bool EcgBehindIirBand(ShotContext& c) {
  CQLM2_AnalyzerDoc& doc = c.doc;
  SleepDstrbParam& sd = doc.Params.sleepDstrb;
  const SleepDstrbParam keptParam = sd;
  int ecg = -1;
  for (int k = 0; k < doc.RecordInfo.channelCount && k < static_cast<int>(doc.ChInfo.size()); ++k)
    if (doc.ChInfo[static_cast<std::size_t>(k)].name == "ECG") ecg = k;
  if (ecg < 0) return false;
  sd.ecgChannel = ecg;
  sd.ecgShowPeak = 1;
  // The sample disturbance levels are applied after the ECG settings, on the same parameter block.
  samples::SetSampleDisturbanceLevels(sd);
  LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(ecg)];
  const LyrChInfo kept = ch;
  ch.filterKind = 1;
  ch.filterMode = 2;
  ch.cut1Hz = 0.5;
  ch.cut2Hz = 40.0;
  if (!ScreenWholeRecording(c.frame, doc)) return false;
  std::printf("ECG through the IIR band filter: %d R peaks\n", doc.RecognitionTables.ECGRcgnz().count);
  c.frame.SetPageByEpoch(40, 40);
  c.frame.RefreshAllViews(-1);
  testhooks::ProcessMessages();
  const std::string path = c.out + "/ecg_iir_band_ticks_page.png";
  const bool written = testhooks::RenderWindowToPng(c.frame, path);
  std::printf("%s: %s\n", path.c_str(), written ? "written" : "FAILED");
  // Restored and redrawn, so the shots that follow draw the ECG without the filter.
  ch = kept;
  sd = keptParam;
  c.frame.RefreshAllViews(-1);
  return written;
}

ShotRegistrar reg("ecg_iir_band", EcgBehindIirBand);

}  // namespace

#pragma once
// The Human report written with its heart-rate part alone, over every epoch of the open
// recording, as the tests that judge its heart-rate lines read it.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/results/lyr_dlg_report.h"
#include "app/stored_settings/program_settings.h"

namespace reportlines {

// The report's lines (line ends taken off), or none when the report was not written. The
// report's settings and bed markers are put back as they were.
inline std::vector<std::string> HeartRateReport(CQLM2_AnalyzerDoc& doc, const std::string& folder, int epochs,
                                                bool* written = nullptr) {
  const HumanReportSettingsRecord savedSettings = HumanReportSettings;
  const std::array<std::int32_t, 4> savedMarkers = {BedInEpoch, SleepOnsetEpoch, LastSleepPageEpoch, BedOutEpoch};
  const std::uint16_t savedClipboard = OutputToClipboard;
  HumanReportSettings.words.fill(0);
  HumanReportSettings.words[LyrDlgReport::kHeartRate] = 1;
  BedInEpoch = SleepOnsetEpoch = 0;
  LastSleepPageEpoch = BedOutEpoch = epochs - 1;
  OutputToClipboard = 0;
  std::vector<std::string> lines;
  bool ok = false;
  {
    LyrDlgReport report(&doc);
    report.m_Offered.fill(0);
    report.m_Offered[LyrDlgReport::kHeartRate] = 1;
    report.m_OutputPath = folder + "/report.txt";
    if (report.OutputReport() == 1) {
      ok = true;
      std::ifstream in(report.m_OutputPath);
      for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    }
  }
  HumanReportSettings = savedSettings;
  BedInEpoch = savedMarkers[0];
  SleepOnsetEpoch = savedMarkers[1];
  LastSleepPageEpoch = savedMarkers[2];
  BedOutEpoch = savedMarkers[3];
  OutputToClipboard = savedClipboard;
  if (written != nullptr) *written = ok;
  return lines;
}

}  // namespace reportlines

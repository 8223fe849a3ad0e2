// Extra pictures of raw_screenshots. Each area adds a file shots_<area>.cpp beside main.cpp that
// registers its shots with a static ShotRegistrar; main runs them in name order after its own
// pictures, with the generated night open and scored from its companion files.
//
//   static ShotRegistrar reg("trend", [](ShotContext& c) { ...; return ok; });
//
// Shots that replace the open recording (a batch that opens recordings of its own) say so and
// run after all the others.
#pragma once

#include <string>
#include <vector>

class CQLM2_AnalyzerApp;
class CMainFrame;
class CQLM2_AnalyzerDoc;

struct ShotContext {
  CQLM2_AnalyzerApp& app;
  CMainFrame& frame;
  CQLM2_AnalyzerDoc& doc;
  std::string recording;  // the generated recording's path
  std::string out;        // the folder the PNG files go to
};

using ShotFunction = bool (*)(ShotContext&);

struct ShotRegistrar {
  ShotRegistrar(const char* name, ShotFunction function, bool replacesRecording = false);
};

struct RegisteredShot {
  std::string name;
  ShotFunction function;
  bool replacesRecording = false;
};

std::vector<RegisteredShot>& RegisteredShots();

// Screens the whole open recording as a screening run does, its sleep-disturbance tables made
// anew first; false when the run does not start.
bool ScreenWholeRecording(CMainFrame& frame, CQLM2_AnalyzerDoc& doc);

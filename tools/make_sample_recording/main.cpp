// make_sample_recording: writes a synthetic recording with its true hypnogram and events.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sample_recording.h"
#include "sample_settings.h"

namespace {

// Prints the option list and returns 2, the status of every rejected command line; a failed write
// returns 1 instead.
int Usage() {
  std::fprintf(stderr,
               "usage: make_sample_recording --kind human|animal --hours H [--channels C] [--rate HZ]\n"
               "                             [--seed S] [--animals A] [--out FILE.fyd] [--settings PROGRAM.RSM]\n"
               "Writes FILE.fyd, FILE.stages (one stage code per epoch: 1 W, 2 REM, 3-6 stages 1-4;\n"
               "animal: 1 W, 2 REM, 3 non-REM; epochs of 30 s human, 10 s animal) and FILE.events\n"
               "(onset and duration in seconds, event type). With --settings, also the program's\n"
               "settings file made for the kind's montage (with --animals, the grouped one),\n"
               "when there is no such file yet.\n"
               "--animals A (animal kind): A animals side by side, each of EEG, EMG and locomotion,\n"
               "with FILE_NN.stages the hypnogram of animal NN.\n"
               "Human kind: FILE.beats holds the time of each R peak of the ECG. Harder signals:\n"
               "  --heart-rate MIN-MAX  the rate sweeps between MIN and MAX a minute (30-min cycle)\n"
               "  --irregular           irregular beats, some premature\n"
               "  --qrs-scale F         size of the ECG complexes (1: R waves of 1.1 mV)\n"
               "  --inverted-qrs        downward complexes\n"
               "  --wander              ECG baseline wander\n"
               "  --hum                 50-Hz mains hum on the ECG\n"
               "  --adjacent-events     hypopneas just before apneas\n"
               "  --ectopic PERCENT     this share of the beats ectopic: early and wide, up (a lobe\n"
               "                        and a deep wide trough, as recorded ones) or down (a deep S),\n"
               "                        each with a pause after it; heights vary beat to beat\n"
               "                        (FILE.beats holds them too, an ectopic one at its R top)\n"
               "  --qrs-width MS        width of the usual complexes (0: about 40 ms)\n"
               "  --deep-s              a small R wave before a deep S wave, the beat at the S\n"
               "  --t-wave F            height of the T waves (1: 0.25 mV)\n"
               "  --axis-sway           the complexes' height swings by a third with breathing\n"
               "  --muscle-noise MV     bursts of muscle noise of this size, about twice a minute\n"
               "  --baseline-jumps      the baseline jumps by up to 1.5 mV every minute or two\n");
  return 2;
}

}  // namespace

// Parses the command line into samples::Options, then writes the recording, the settings file, or
// both.
int main(int argc, char** argv) {
  samples::Options options;
  std::string out;
  std::string settings;
  bool haveKind = false;
  bool haveHours = false;
  // Options are read left to right; a repeated option overwrites the earlier value.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The eight flags that take no value are handled first, so none of them consumes the argument
    // after it.
    if (arg == "--irregular" || arg == "--inverted-qrs" || arg == "--wander" || arg == "--hum" ||
        arg == "--adjacent-events" || arg == "--deep-s" || arg == "--axis-sway" || arg == "--baseline-jumps") {
      if (arg == "--deep-s") options.deepS = true;
      if (arg == "--axis-sway") options.axisSway = true;
      if (arg == "--baseline-jumps") options.baselineJumps = true;
      if (arg == "--irregular") options.irregularBeats = true;
      if (arg == "--inverted-qrs") options.invertedQrs = true;
      if (arg == "--wander") options.baselineWander = true;
      if (arg == "--hum") options.mainsHum = true;
      if (arg == "--adjacent-events") options.adjacentEvents = true;
      continue;
    }
    // Every other option takes the next argument as its value; an option with nothing after it is
    // a usage error, and an unknown option consumes one argument before the final else refuses it.
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    // Each numeric value must be parsed to its end: endp must reach the terminating NUL, so "8h"
    // is refused.
    char* endp = nullptr;
    if (arg == "--kind") {
      if (value != "human" && value != "animal") return Usage();
      options.kind = value == "human" ? samples::Kind::Human : samples::Kind::Animal;
      haveKind = true;
    } else if (arg == "--hours") {
      options.hours = std::strtod(value.c_str(), &endp);
      // Written as !(hours > 0.0) so that NaN, for which every comparison is false, is refused as
      // well.
      if (*endp != '\0' || !(options.hours > 0.0) || options.hours > 240.0) return Usage();
      haveHours = true;
    } else if (arg == "--channels") {
      options.channels = static_cast<int>(std::strtol(value.c_str(), &endp, 10));
      if (*endp != '\0' || options.channels < 1 || options.channels > 256) return Usage();
    } else if (arg == "--rate") {
      options.rateHz = static_cast<int>(std::strtol(value.c_str(), &endp, 10));
      if (*endp != '\0' || options.rateHz < 1 || options.rateHz > 20000) return Usage();
    } else if (arg == "--seed") {
      options.seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), &endp, 10));
      if (*endp != '\0') return Usage();
    } else if (arg == "--animals") {
      options.animals = static_cast<int>(std::strtol(value.c_str(), &endp, 10));
      if (*endp != '\0' || options.animals < 1 || options.animals > 10) return Usage();
    } else if (arg == "--heart-rate") {
      // MIN-MAX is split where the first number ends: for "50-120" the first strtod stops at the
      // '-', and the second parses "120" from the byte after it. MIN must be at least 20, and MAX
      // must lie between MIN and 300.
      options.heartMinBpm = std::strtod(value.c_str(), &endp);
      if (*endp != '-') return Usage();
      options.heartMaxBpm = std::strtod(endp + 1, &endp);
      if (*endp != '\0' || !(options.heartMinBpm >= 20.0) || !(options.heartMaxBpm >= options.heartMinBpm) ||
          options.heartMaxBpm > 300.0)
        return Usage();
    } else if (arg == "--qrs-scale") {
      options.qrsScale = std::strtod(value.c_str(), &endp);
      if (*endp != '\0' || !(options.qrsScale > 0.0) || options.qrsScale > 4.0) return Usage();
    } else if (arg == "--ectopic") {
      options.ectopicPercent = std::strtod(value.c_str(), &endp);
      if (*endp != '\0' || !(options.ectopicPercent >= 0.0) || options.ectopicPercent > 30.0) return Usage();
    } else if (arg == "--qrs-width") {
      options.qrsWidthMs = std::strtod(value.c_str(), &endp);
      // 0 is accepted; the usage text gives it as the default width of about 40 ms.
      if (*endp != '\0' || !(options.qrsWidthMs >= 0.0) || options.qrsWidthMs > 200.0) return Usage();
    } else if (arg == "--t-wave") {
      options.tWaveScale = std::strtod(value.c_str(), &endp);
      if (*endp != '\0' || !(options.tWaveScale >= 0.0) || options.tWaveScale > 6.0) return Usage();
    } else if (arg == "--muscle-noise") {
      options.muscleNoise = std::strtod(value.c_str(), &endp);
      if (*endp != '\0' || !(options.muscleNoise >= 0.0) || options.muscleNoise > 2.0) return Usage();
    } else if (arg == "--out") {
      out = value;
    } else if (arg == "--settings") {
      settings = value;
    } else {
      return Usage();
    }
  }
  // A kind is always required, plus at least one of --out and --settings; hours matter only when a
  // recording is written, so --kind animal --settings X alone is accepted.
  if (!haveKind || (out.empty() && settings.empty()) || (!out.empty() && !haveHours)) return Usage();
  // Checked after the loop rather than at --animals because --kind may come later on the line.
  if (options.animals > 0 && options.kind != samples::Kind::Animal) return Usage();
  std::string error;
  // The recording is written first, and if it fails the settings file is not attempted; both
  // failures print the shared error text and return 1.
  if (!out.empty() && !samples::WriteSampleRecording(options, out, &error)) {
    std::fprintf(stderr, "make_sample_recording: %s\n", error.c_str());
    return 1;
  }
  // The animals count is passed on so that, with --animals, the settings file made is the grouped
  // one.
  if (!settings.empty() && !samples::WriteSampleSettings(options.kind, settings, &error, options.animals)) {
    std::fprintf(stderr, "make_sample_recording: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

#pragma once
// Synthetic recordings for trying the program and for tests and benchmarks: a human night
// (EEG, EOG, chin EMG, ECG, respiration, SpO2, body position, leg EMG) or an animal day
// (two EEG channels and EMG) whose signals follow a known hypnogram and carry known
// events (apneas with desaturations, leg movements, spindles, K-complexes, rapid eye
// movements). Everything is deterministic for a seed.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace samples {

enum class Kind { Human, Animal };

struct Options {
  Kind kind = Kind::Human;
  double hours = 8.0;
  int channels = 0;       // 0: the kind's montage (12 human, 3 animal)
  int rateHz = 0;         // 0: 256 Hz
  std::uint32_t seed = 1;
  // The recording's start: 12 April 2024 at 22:00 (human) or 07:00 (animal) unless set here
  // (month 0: that default; a start hour of -1 the kind's).
  int startMonth = 0, startDay = 0, startHour = -1, startMinute = 0;
  // Animal kind only: A > 0 writes A animals side by side, each of EEG, EMG and locomotion
  // (activity bursts while awake) following a hypnogram of its own.
  int animals = 0;
  // Human kind only: harder signals for trying the recognisers.
  double heartMinBpm = 0.0;   // with heartMaxBpm > 0: the heart rate sweeps between the two
  double heartMaxBpm = 0.0;   // (a 30-minute cycle) instead of following the stage
  bool irregularBeats = false;  // R-R intervals vary by up to 15 %, 5 % of beats premature
  double qrsScale = 1.0;        // size of the ECG complexes (1: R waves of 1.1 mV)
  bool invertedQrs = false;     // the complexes point downwards
  bool baselineWander = false;  // the ECG baseline drifts with breathing (0.3 mV) and slowly
  bool mainsHum = false;        // 50-Hz hum of 0.08 mV on the ECG
  bool adjacentEvents = false;  // hypopneas just before apneas, 0 to 10 s of breathing between
  // Ectopic beats: this share of the beats in percent (0: none) comes early from another focus
  // as a wide complex, pointing the lead's way (a wide lobe and a deep wide trough, as recorded
  // ones) or against it (a deep wide S wave), with a pause after it; and every complex's height
  // varies from beat to beat.
  double ectopicPercent = 0.0;
  // The forms of the lead's complexes, for trying the R-peak finder on other leads than the
  // usual one (the .beats file holds each beat at its complex's largest deflection):
  double qrsWidthMs = 0.0;     // the usual complex's width (0: about 40 ms; 120-160 a wide one)
  bool deepS = false;          // a small R wave before a deep S wave, at the beat: an RS lead
  double tWaveScale = 1.0;     // height of the T waves (1: 0.25 mV)
  bool axisSway = false;       // the complexes' height swings by a third with breathing
  double muscleNoise = 0.0;    // mV: bursts of muscle noise a few seconds long, about twice a minute
  bool baselineJumps = false;  // the baseline jumps by up to 1.5 mV every minute or two and settles
};

// The form of one planned beat. An ectopic complex pointing against the lead keeps a small
// R wave at the beat's time before its deep wide S, so that the beat lies where the lead's
// direction puts it.
struct BeatForm {
  double height = 1.0;  // of the complex, against the usual beat's (ectopic: its wide lobe)
  int ectopic = 0;      // 0 a usual beat; 1 a wide complex the lead's way, -1 against it
  double width = 0.0;   // ectopic: the wide lobe's width in seconds, exp(-(t/width)^2) (0.035-0.06)
};

// Stage codes of the .stages file: 1 W, 2 REM, 3 stage 1, 4 stage 2, 5 stage 3, 6 stage 4
// (human); 1 W, 2 REM, 3 non-REM (animal).
enum Stage : int { kWake = 1, kRem = 2, kS1 = 3, kS2 = 4, kS3 = 5, kS4 = 6, kNrem = 3 };

struct Event {
  Event() = default;
  Event(std::string t, double onset, double duration, std::string d = {})
      : type(std::move(t)), onsetSeconds(onset), durationSeconds(duration), detail(std::move(d)) {}
  std::string type;  // "apnea", "hypopnea", "desaturation", "leg_movement", "spindle",
                     // "k_complex", "eye_movement", "position_change"
  double onsetSeconds = 0.0;
  double durationSeconds = 0.0;
  std::string detail;  // apneas: "obstructive", "central" or "mixed"; else empty
};

struct ChannelInfo {
  std::string name;
  std::string unit;
  double bottomPhysical = 0.0;  // at the lowest stored value (-32768)
  double topPhysical = 0.0;     // at the highest stored value (32767)
  double unitsPerCm = 50.0;     // display sensitivity that keeps the signal in its band
};

struct Plan {
  Options options;
  int epochSeconds = 30;
  std::vector<int> stages;  // one per epoch
  std::vector<std::vector<int>> animalStages;  // with Options::animals, one hypnogram per animal
  std::vector<Event> events;
  std::vector<double> beats;  // human kind: the R peaks of the ECG, seconds from the start
  std::vector<BeatForm> beatForms;  // with Options::ectopicPercent, the form of each beat
  std::vector<ChannelInfo> channels;
  std::uint32_t dataCount = 0;  // samples per channel
};

// The hypnogram, events and montage for the options (no samples yet).
Plan MakePlan(const Options& options);

// Produces the samples of a plan in order, frame after frame (one value per channel).
class SignalSource {
 public:
  explicit SignalSource(const Plan& plan);
  ~SignalSource();
  SignalSource(const SignalSource&) = delete;
  SignalSource& operator=(const SignalSource&) = delete;
  // The next `frames` frames as stored 16-bit values (signed), channel-interleaved.
  void Next(std::size_t frames, std::int16_t* out);

 private:
  struct State;
  State* state_;
};

// Writes FILE (the recording, staged beside it and renamed into place), FILE.stages (one
// stage code a line, one line an epoch), FILE.events ("onset<TAB>duration<TAB>type", with
// "<TAB>class" after an apnea) and, for the human kind, FILE.beats (the time of each R peak
// in seconds, one a line).
// Returns false with a message on failure.
bool WriteSampleRecording(const Options& options, const std::string& path, std::string* error);

// With Options::animals, the hypnogram of animal a (from 1) is FILE_NN.stages ("day_01.stages").
// Path of the companion text files: "night.fyd" -> "night.stages".
std::string CompanionPath(const std::string& path, const std::string& extension);

// Removes FILE and the companion files WriteSampleRecording wrote beside it (a file that is
// not there is passed over).
void RemoveSampleRecording(const std::string& path);

}  // namespace samples

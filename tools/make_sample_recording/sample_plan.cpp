// The hypnogram, the events and the montage of a synthetic recording.
#include <algorithm>
#include <cstdio>
#include <cmath>

#include "sample_recording.h"
#include "sample_rng.h"

namespace samples {

namespace {

struct Bout {
  int stage;
  double minutes;
};

// A human night: a short wake period, then cycles of about 90 minutes from light sleep to
// deep sleep and back to REM, deep sleep shrinking and REM growing towards the morning, with
// brief awakenings between cycles and a wake period at the end.
std::vector<int> HumanHypnogram(int epochs, Rng& rng) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(epochs));
  auto add = [&](int stage, double minutes) {
    const int n = std::max(1, static_cast<int>(std::lround(minutes * 2.0)));
    for (int i = 0; i < n && static_cast<int>(out.size()) < epochs; ++i) out.push_back(stage);
  };
  const int finalWake = std::min(epochs / 20, 10 + static_cast<int>(rng.Below(10)));
  add(kWake, 8.0 + rng.Uniform() * 12.0);
  for (int cycle = 0; static_cast<int>(out.size()) < epochs - finalWake; ++cycle) {
    const double deep = std::max(0.0, 30.0 - 10.0 * cycle) * (0.6 + 0.4 * rng.Uniform());
    const std::vector<Bout> bouts = {
        {kS1, 2.0 + rng.Uniform() * 4.0},
        {kS2, 10.0 + rng.Uniform() * 15.0},
        {kS3, deep > 0 ? 3.0 + rng.Uniform() * 5.0 : 0.0},
        {kS4, deep},
        {kS3, deep > 0 ? 2.0 + rng.Uniform() * 3.0 : 0.0},
        {kS2, 10.0 + 3.0 * cycle + rng.Uniform() * 12.0},
        {kRem, std::min(28.0, 5.0 + 5.0 * cycle + rng.Uniform() * 5.0)},
    };
    for (const Bout& b : bouts) {
      if (b.minutes >= 0.5) add(b.stage, b.minutes);
    }
    if (rng.Uniform() < 0.7) add(kWake, 0.5 + rng.Uniform() * 2.0);
    add(kS1, 1.0 + rng.Uniform());
  }
  out.resize(static_cast<std::size_t>(std::max(0, epochs - finalWake)));
  while (static_cast<int>(out.size()) < epochs) out.push_back(kWake);
  return out;
}

// An animal day of 10-second epochs as a laboratory rodent spends it: mostly asleep in the
// first (light) half (about 27 % wake, 60 % non-REM, 13 % REM), mostly awake in the dark half
// (about 61 % wake, 32 % non-REM, 7 % REM); about 44 % wake, 46 % non-REM and 10 % REM over
// 24 hours. REM bouts follow non-REM bouts.
std::vector<int> AnimalHypnogram(int epochs, Rng& rng) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(epochs));
  int stage = kWake;
  while (static_cast<int>(out.size()) < epochs) {
    const bool light = (out.size() * 10 / 3600) % 24 < 12;
    double seconds = 0.0;
    int next = kWake;
    if (stage == kWake) {
      seconds = light ? 30.0 + rng.Uniform() * 240.0 : 120.0 + rng.Uniform() * 600.0;
      next = kNrem;
    } else if (stage == kNrem) {
      seconds = 60.0 + rng.Uniform() * (light ? 540.0 : 330.0);
      next = rng.Uniform() < (light ? 0.7 : 0.5) ? kRem : kWake;
    } else {
      seconds = 50.0 + rng.Uniform() * 110.0;
      next = kWake;
    }
    const int n = std::max(1, static_cast<int>(seconds / 10.0));
    for (int i = 0; i < n && static_cast<int>(out.size()) < epochs; ++i) out.push_back(stage);
    stage = next;
  }
  return out;
}

bool Asleep(int stage) { return stage != kWake; }

// The apneas get their class (most obstructive, some central, mixed ones where the apnea is
// long enough for a central start of at least 12 s and an obstructive end of at least 15 s),
// and
// hypopneas with their desaturations are put between them, where breathing is otherwise
// calm; with Options::adjacentEvents some of them end just before the next apnea instead.
// A separate random source keeps the rest of the night as it was.
template <class StageAt>
void RespiratoryClasses(Plan& plan, std::vector<Event>& ev, const StageAt& stageAt) {
  Rng own(plan.options.seed * 0xD6E8FEB86659FD93ull + 7);
  std::vector<std::size_t> apneas;
  for (std::size_t i = 0; i < ev.size(); ++i)
    if (ev[i].type == "apnea") apneas.push_back(i);
  for (std::size_t i : apneas) {
    const double u = own.Uniform();
    Event& a = ev[i];
    a.detail = u < 0.2 ? "central" : (u < 0.5 && a.durationSeconds >= 28.0) ? "mixed" : "obstructive";
  }
  std::vector<Event> added;
  for (std::size_t k = 0; k + 1 < apneas.size(); ++k) {
    const Event& before = ev[apneas[k]];
    const Event& after = ev[apneas[k + 1]];
    const double from = before.onsetSeconds + before.durationSeconds + 40.0;
    const double to = after.onsetSeconds - 40.0;
    const double duration = 12.0 + own.Uniform() * 18.0;
    const bool adjacent = plan.options.adjacentEvents && own.Uniform() < 0.5;
    const double gap = own.Uniform() * 10.0;
    const double pick = own.Uniform();
    if (adjacent) {
      const double onset = after.onsetSeconds - gap - duration;
      if (onset < from || !Asleep(stageAt(onset))) continue;
      added.push_back({"hypopnea", onset, duration});
      continue;
    }
    if (to - from < duration || own.Uniform() < 0.3) continue;
    const double onset = from + pick * (to - from - duration);
    if (!Asleep(stageAt(onset)) || !Asleep(stageAt(onset + duration))) continue;
    added.push_back({"hypopnea", onset, duration});
    added.push_back({"desaturation", onset + 15.0, duration + 10.0});
  }
  ev.insert(ev.end(), added.begin(), added.end());
}

// The heart beats of a human night: the rate of the stage (70 a minute awake, 66 in REM, 58
// in non-REM sleep, a little jitter), or with Options::heartMaxBpm a sweep between the two
// rates; irregular beats vary by up to 15 % and every twentieth comes early (at 70 % of the
// interval) with a pause after it. With ectopic beats, `ectopic` receives the form of each beat.
std::vector<double> HumanBeats(const Plan& plan, std::vector<BeatForm>* ectopic) {
  const Options& o = plan.options;
  Rng rng(o.seed * 0x9FB21C651E98DF25ull + 11);
  // The forms have a source of their own, so that the beats' times of a seed stay as they were.
  Rng forms(o.seed * 0xC2B2AE3D27D4EB4Full + 13);
  bool nextEctopic = false;
  const double total = static_cast<double>(plan.stages.size()) * plan.epochSeconds;
  std::vector<double> beats;
  const bool sweep = o.heartMaxBpm > 0.0;
  const double low = sweep ? std::max(20.0, std::min(o.heartMinBpm, o.heartMaxBpm)) : 0.0;
  const double high = sweep ? std::max(low, o.heartMaxBpm) : 0.0;
  double pause = 0.0;
  for (double t = 0.5; t < total;) {
    beats.push_back(t);
    if (ectopic != nullptr) {
      // Heights vary by up to a quarter either way from beat to beat. An ectopic complex the
      // lead's way is 0.75 to 1.1 times the usual height, as a recorded lead's wide complexes
      // are (0.9 of its usual R wave, 80-100 ms wide at half height); one against the lead has
      // a deep S wave 1.3 to 1.9 times the usual height.
      BeatForm f;
      f.height = 0.75 + 0.5 * forms.Uniform();
      if (nextEctopic) {
        f.ectopic = forms.Uniform() < 0.5 ? 1 : -1;
        const double u = forms.Uniform();
        f.height = f.ectopic > 0 ? 0.75 + 0.35 * u : 1.3 + 0.6 * u;
        f.width = 0.035 + 0.025 * forms.Uniform();
      }
      ectopic->push_back(f);
      nextEctopic = false;
    }
    double bpm = 0.0;
    if (sweep) {
      bpm = low + (high - low) * 0.5 * (1.0 - std::cos(6.283185307179586 * t / 1800.0));
    } else {
      const auto e = std::min<std::size_t>(static_cast<std::size_t>(t / plan.epochSeconds), plan.stages.size() - 1);
      const int s = plan.stages[e];
      bpm = s == kWake ? 70.0 : s == kRem ? 66.0 : 58.0;
    }
    double rr = 60.0 / bpm;
    const double jitter = o.irregularBeats ? 0.15 : 0.04;
    rr *= 1.0 + jitter * (2.0 * rng.Uniform() - 1.0);
    if (pause > 0.0) {
      rr = pause;
      pause = 0.0;
    } else if (o.irregularBeats && rng.Uniform() < 0.05) {
      pause = 1.3 * rr;
      rr *= 0.7;
    } else if (ectopic != nullptr && rng.Uniform() * 100.0 < o.ectopicPercent) {
      // The next beat comes early from another focus (at 55-75 % of the interval), and the
      // beat after it in full compensation: the two intervals together make two usual ones.
      const double early = 0.55 + 0.2 * rng.Uniform();
      pause = (2.0 - early) * rr;
      rr *= early;
      nextEctopic = true;
    }
    t += rr;
  }
  return beats;
}

void HumanEvents(Plan& plan, Rng& rng) {
  const double total = static_cast<double>(plan.stages.size()) * plan.epochSeconds;
  auto stageAt = [&](double t) {
    const auto e = static_cast<std::size_t>(std::clamp(t / plan.epochSeconds, 0.0, total / plan.epochSeconds - 1));
    return plan.stages[e];
  };
  auto& ev = plan.events;
  // Apneas, each followed by a desaturation: about 12 an hour of sleep, more in REM.
  for (double t = 600.0; t < total - 120.0;) {
    const double duration = 10.0 + rng.Uniform() * 30.0;
    const int s = stageAt(t);
    if (Asleep(s) && Asleep(stageAt(t + duration)) && rng.Uniform() < (s == kRem ? 0.8 : 0.45)) {
      ev.push_back({"apnea", t, duration});
      ev.push_back({"desaturation", t + 15.0, duration + 10.0});
      t += duration + 30.0 + rng.Uniform() * 240.0;
    } else {
      t += 60.0 + rng.Uniform() * 120.0;
    }
  }
  // Periodic leg movements: series of 4 to 20 in stage 2, 20 to 40 s apart.
  for (double t = 900.0; t < total - 900.0;) {
    if (stageAt(t) == kS2 && rng.Uniform() < 0.25) {
      const int n = 4 + static_cast<int>(rng.Below(17));
      double at = t;
      for (int i = 0; i < n && at < total - 60.0; ++i) {
        if (!Asleep(stageAt(at))) break;
        ev.push_back({"leg_movement", at, 0.5 + rng.Uniform() * 4.5});
        at += 20.0 + rng.Uniform() * 20.0;
      }
      t = at + 600.0;
    } else {
      t += 300.0;
    }
  }
  // Isolated leg movements in any sleep stage, far from the series.
  {
    Rng own(plan.options.seed * 0xA24BAED4963EE407ull + 5);
    std::vector<Event> alone;
    for (double t = 700.0; t < total - 120.0; t += 240.0 + own.Uniform() * 480.0) {
      const double duration = 0.5 + own.Uniform() * 4.5;
      if (!Asleep(stageAt(t)) || !Asleep(stageAt(t + 60.0)) || own.Uniform() < 0.5) continue;
      bool clear = true;
      for (const Event& e : ev)
        if (e.type == "leg_movement" && std::fabs(e.onsetSeconds - t) < 60.0) clear = false;
      if (clear) alone.push_back({"leg_movement", t, duration});
    }
    ev.insert(ev.end(), alone.begin(), alone.end());
  }
  RespiratoryClasses(plan, ev, stageAt);
  // Spindles and K-complexes in stage 2 (spindles also in stage 3), rapid eye movements in REM.
  // Stage 2 has a spindle every 6 to 11 s (two or more in most epochs), some followed by a
  // K-complex.
  for (double t = 0.0; t < total - 5.0;) {
    const int s = stageAt(t);
    if (s == kS2) {
      const double duration = 0.8 + 0.7 * rng.Uniform();
      ev.push_back({"spindle", t, duration});
      if (rng.Uniform() < 0.3) ev.push_back({"k_complex", t + duration + 1.5, 0.8});
      t += 6.0 + rng.Uniform() * 5.0;
    } else if (s == kS3) {
      if (rng.Uniform() < 0.25) ev.push_back({"spindle", t, 0.8 + 0.7 * rng.Uniform()});
      t += 8.0 + rng.Uniform() * 10.0;
    } else if (s == kRem) {
      if (rng.Uniform() < 0.6) ev.push_back({"eye_movement", t, 0.3});
      t += 1.0 + rng.Uniform() * 6.0;
    } else {
      t += 5.0;
    }
  }
  // A few changes of body position, at awakenings.
  int last = kWake;
  for (std::size_t e = 0; e < plan.stages.size(); ++e) {
    const int s = plan.stages[e];
    if (s == kWake && last != kWake && rng.Uniform() < 0.8) {
      ev.push_back({"position_change", static_cast<double>(e) * plan.epochSeconds + 5.0, 0.0});
    }
    last = s;
  }
  std::sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) { return a.onsetSeconds < b.onsetSeconds; });
}

const std::vector<ChannelInfo>& HumanMontage() {
  // Sensitivities: about 1 cm for the usual amplitude of each signal (breathing +-300 uV), so
  // every wave stays near its own band; the ECG's R waves of 1.1 mV rise from the middle of
  // their band, so they get under half a centimetre, their ticks included.
  static const std::vector<ChannelInfo> m = {
      {"C3-A2", "uV", -500, 500, 50},      {"C4-A1", "uV", -500, 500, 50},
      {"EOG-L", "uV", -1000, 1000, 100},   {"EOG-R", "uV", -1000, 1000, 100},
      {"Chin EMG", "uV", -250, 250, 25},   {"ECG", "mV", -5, 5, 2.5},
      {"Airflow", "uV", -1000, 1000, 400}, {"Thorax", "uV", -1000, 1000, 500},
      {"Abdomen", "uV", -1000, 1000, 500}, {"SpO2", "%", 0, 100, 150},
      {"Position", "", 0, 10, 4},          {"Leg EMG", "uV", -250, 250, 25},
  };
  return m;
}

const std::vector<ChannelInfo>& GroupedAnimalMontage() {
  static const std::vector<ChannelInfo> m = {
      {"EEG", "uV", -1000, 1000, 100}, {"EMG", "uV", -500, 500, 50}, {"Loc", "V", -5, 5, 1}};
  return m;
}

const std::vector<ChannelInfo>& AnimalMontage() {
  static const std::vector<ChannelInfo> m = {
      {"EEG1", "uV", -1000, 1000, 100}, {"EEG2", "uV", -1000, 1000, 100}, {"EMG", "uV", -500, 500, 50}};
  return m;
}

}  // namespace

Plan MakePlan(const Options& options) {
  Plan plan;
  plan.options = options;
  if (plan.options.rateHz <= 0) plan.options.rateHz = 256;
  const bool human = options.kind == Kind::Human;
  plan.epochSeconds = human ? 30 : 10;
  const double seconds = std::max(0.0, options.hours) * 3600.0;
  const int epochs = std::max(1, static_cast<int>(seconds / plan.epochSeconds));
  Rng rng(options.seed * 0x9E3779B97F4A7C15ull + (human ? 1 : 2));
  plan.stages = human ? HumanHypnogram(epochs, rng) : AnimalHypnogram(epochs, rng);
  if (human) {
    HumanEvents(plan, rng);
    plan.beats = HumanBeats(plan, options.ectopicPercent > 0.0 ? &plan.beatForms : nullptr);
  }
  const bool grouped = !human && options.animals > 0;
  if (grouped) {
    for (int a = 0; a < options.animals; ++a) {
      Rng own(options.seed * 0x9E3779B97F4A7C15ull + 1000003ull * static_cast<std::uint64_t>(a + 1));
      plan.animalStages.push_back(AnimalHypnogram(epochs, own));
    }
    plan.stages = plan.animalStages.front();
  }
  const auto& montage = human ? HumanMontage() : grouped ? GroupedAnimalMontage() : AnimalMontage();
  const int count = grouped ? 3 * options.animals
                            : options.channels > 0 ? options.channels : static_cast<int>(montage.size());
  for (int k = 0; k < count; ++k) {
    ChannelInfo c = montage[static_cast<std::size_t>(k) % montage.size()];
    if (grouped) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%02d", k / 3 + 1);
      c.name += suffix;
    } else if (k >= static_cast<int>(montage.size())) {
      c.name += '#';
      c.name += std::to_string(k / montage.size() + 1);
    }
    plan.channels.push_back(c);
  }
  plan.dataCount = static_cast<std::uint32_t>(epochs) * static_cast<std::uint32_t>(plan.epochSeconds) *
                   static_cast<std::uint32_t>(plan.options.rateHz);
  return plan;
}

}  // namespace samples

#pragma once
// The rules by which the R-peak pass doubts the beats it listed for an epoch: too few beats for
// the lead's own rhythm, a complex on the lead within the R-wave invalid time of a listed beat,
// R-R intervals no heart makes, an interval across a stretch where the lead shows no heart, an
// interval so long that no beat was found for a while (a pause of the heart, or a lead that shows
// none), and a heart rate slower than a sleeping heart beats where no rhythm of the lead can be
// read. They read the listed beats, the page's lead and its QRS energy (ecg_rhythm.h); the pass
// adds the finder's own doubts and keeps the causes.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "app/document/sleep_dstrb_tables.h"
#include "app/raw/page_sleep_dstrb_values.h"

// The beats a run judges in place of those it lists (SleepDstrbPageContext::judged): all of
// them in the list's positions (`total`), of which the list's count admits those the run has
// come to.
struct JudgedBeats {
  EcgRcgnzTable list;
  std::int32_t total = 0;
};

// How far the recorded wave rises to its sample `top` from its lowest sample within `span`
// samples before it, and falls from it to its lowest within `span` samples after it.
struct RecordedSwing {
  double rise = 0.0;
  double fall = 0.0;
};
RecordedSwing RecordedSwingAt(std::span<const float> recorded, long long top, long long span);

// The listed R peaks within the recording's samples [from, to).
long long ListedWithin(const EcgRcgnzTable& list, long long from, long long to);

// Whether the listed R peaks of the recording's samples [from, to) cannot be a heart's beats
// one by one, by the R-R intervals that reach into the stretch (those across its edges too):
// - an interval of at least 1.75 times the usual one there: the finder passed over a beat, and
//   a heart rate made without it would be too low;
// - one of at least 1.5 times the usual after an interval that was not short: a beat passed
//   over before an early one (a heart's pause after an early beat follows the early beat's short
//   interval, and makes the two together about two usual ones);
// - one of at most half the usual: something other than a beat was taken for one, and the rate
//   would be too high. A heart's early beat comes no sooner than about 60 % of its usual interval.
// - one of 1.75 up to 2.5 times the lead's own beat period (`rhythm`, in samples; 0 when the lead
//   shows none), after an interval that was not short, over which the lead is not quiet: where
//   beats are lost on either side of the stretch too, the found ones' median is itself the
//   interval one lost beat leaves.
// An interval of 1.5 times the usual after one that was not short (but under 1.75 times), or of
// 2.5 times the usual or more, over which the recorded lead lies quiet (`quiet`, given the
// interval's first and last beat) may be a pause of the heart rather than a beat passed over; one
// of 1.75 up to 2.5 times the usual, the length one lost beat leaves, stays in doubt. (An interval
// of 1.75 times the usual or more leaves its epochs doubtful whatever the lead shows over it: see
// NoBeatGaps.)
bool BeatsInDoubt(const EcgRcgnzTable& list, long long from, long long to,
                  const std::function<bool(long long, long long)>& quiet = {}, double rhythm = 0.0);

// The listed R-R intervals (their first and last beat, recording samples) that reach into the
// recording's samples [from, to) (from the listed beat before it to the last listed one, or the
// one after it) and are 1.75 times the usual interval or more: no beat was found over them. By the
// lead alone a pause of the heart cannot be told from a lead that shows none (held at a limit,
// drifting back from a jump, or lying quiet on its baseline while the heart beats on): either way
// the heart rate made across such an interval is not sure. The usual interval is that of the
// lost-beat rule (BeatsInDoubt: the median of the intervals reaching into the stretch), or the
// page's (`fallback`) where that is shorter or fewer than three intervals reach into the stretch:
// where most beats are lost around it, their median is itself an interval of lost beats.
std::vector<std::pair<long long, long long>> NoBeatGaps(const EcgRcgnzTable& list, long long from, long long to,
                                                        double fallback);

// Whether the found heart rate of the epoch `epoch` (its mean R-R interval, ms, in `intervals`: 0
// for none) is under half the recording's usual rate besides it: the median found rate (of an
// even count, the mean of the middle two) of the other epochs up to `last` that have one. 1: it
// is; 0: it is not; -1: it cannot be told yet, fewer than five other epochs have a found rate (or
// the epoch has none).
int UnderHalfTheUsualRate(const std::vector<double>& intervals, long long epoch, long long last);

// The slowest mean heart rate (a minute) of a sleeping person: healthy people asleep, trained
// athletes among them, go down to about 30 a minute, with single pauses of up to about 3 s.
constexpr double kSleepFloorPeopleBpm = 20.0;
// The same for the animals the animal preset stages (rodents): a resting rat's heart beats 250 to
// 400 times a minute, a mouse's faster.
constexpr double kSleepFloorAnimalsBpm = 150.0;

// What the rules see of one page of the ECG while its beats are listed.
struct EcgDoubtPage {
  const EcgRcgnzTable* list = nullptr;  // the beats listed so far
  // The page's lead as recorded (as drawn when the recorded samples cannot be read), with its
  // complexes pointing up; index 0 is the recording's sample `pageStart`.
  std::span<const float> lead;
  const std::vector<double>* energy = nullptr;  // the lead's QRS energy (QrsEnergy)
  long long energyBlock = 1;
  int rate = 0;
  long long pageStart = 0;
  long long epochSamples = 0;
  double peakLevel = 0.0;   // the R peak level
  double spacingMs = 0.0;   // the R-wave invalid time
  // The run's mean R-R interval of each epoch so far (ms, 0 for none; the epoch judged included),
  // and the epoch judged: the recording's usual heart rate, made of the other epochs' rates.
  const std::vector<double>* intervals = nullptr;
  long long epoch = -1;
  double sleepFloorBpm = kSleepFloorPeopleBpm;
};

// The doubts of the rules about the epoch starting at the recording's sample `epochStart`, once
// its beats are listed: its causes (kEcgDoubtRhythm, kEcgDoubtClose, kEcgDoubtIntervals,
// kEcgDoubtNoHeart, kEcgDoubtSlow, kEcgDoubtNoBeat), and the causes the epoch before it now has
// besides its own (kEcgDoubtIntervals, kEcgDoubtNoHeart: the beats after its end, listed now, and
// the interval across the edge belong to it too). The intervals with no beat found (NoBeatGaps)
// that reach into the epoch make it and every epoch before it they reach into doubtful
// (kEcgDoubtNoBeat). Where no rhythm of the lead can be read and fewer than five other epochs have
// a found rate, the epoch's rate is judged by the floor alone, and again against the usual rate
// once five have one (`slowUntold`; UnderHalfTheUsualRate).
struct EcgEpochDoubts {
  std::uint8_t causes = 0;
  std::uint8_t beforeCauses = 0;
  std::vector<std::pair<long long, long long>> noBeat;
  bool slowUntold = false;
};

EcgEpochDoubts JudgeEcgEpoch(const EcgDoubtPage& page, long long epochStart);

// The stretches (page indexes, from and to) within the page indexes [from, to) where the page's
// lead shows no heart for at least `least` samples: no block of its QRS energy holds the share of
// the listed beats' typical energy that marks a complex (`typical`; 0 cannot tell), and the lead
// either stays at a limit far from its baseline (held flat, as a clipped amplifier leaves it, at
// least the peak level `level` off its median) or drifts one way throughout, as a blocked
// amplifier drifts back from a jump (its level in 0.1-s steps moving the same way by an eighth of
// the peak level at least over each `least` samples, hardly turning back). A living baseline in a
// pause of the heart neither stays flat far off nor drifts so: its T and P waves rise and fall.
std::vector<std::pair<long long, long long>> NoHeartStretches(std::span<const float> lead,
                                                              const std::vector<double>& energy, long long energyBlock,
                                                              double typical, int rate, double level, long long least,
                                                              long long from, long long to);

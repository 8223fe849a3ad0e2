#pragma once
// The rules by which the R-peak pass doubts the beats it listed for an epoch: too few beats for
// the lead's own rhythm, a complex on the lead within the R-wave invalid time of a listed beat,
// and R-R intervals no heart makes. They read the listed beats, the page's lead and its QRS
// energy (ecg_rhythm.h); the pass adds the finder's own doubts and keeps the causes.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/raw/page_sleep_dstrb_values.h"

struct EcgRcgnzTable;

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
// interval's first and last beat) is a pause of the heart, not a beat passed over; one of 1.75 up
// to 2.5 times the usual, the length one lost beat leaves, stays in doubt.
bool BeatsInDoubt(const EcgRcgnzTable& list, long long from, long long to,
                  const std::function<bool(long long, long long)>& quiet = {}, double rhythm = 0.0);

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
};

// The doubts of the rules about the epoch starting at the recording's sample `epochStart`, once
// its beats are listed: its causes (kEcgDoubtRhythm, kEcgDoubtClose, kEcgDoubtIntervals), and
// whether the epoch before it is now in doubt for its R-R intervals (the beats after its end,
// listed now, and the interval across the edge belong to it too).
struct EcgEpochDoubts {
  std::uint8_t causes = 0;
  bool beforeInDoubt = false;
};
EcgEpochDoubts JudgeEcgEpoch(const EcgDoubtPage& page, long long epochStart);

#pragma once
// What changed in the results the views show. The document raises the kinds at the places
// that change them (the tables made anew, the marks, a result applied, the range, the OKs that
// change the stage names, the clock or the processing); the kinds gather until the command
// ends and are handed once to the follower (the frame), which brings every list and view to
// them: a view never waits for the command that changed its results to remember it.
#include <cstdint>
#include <functional>

namespace resultchange {

enum Kind : unsigned {
  kStages = 1u << 0,      // stages set or the per-epoch values made anew (the stages kept)
  kMarks = 1u << 1,       // the mark table made anew or changed
  kEvents = 1u << 2,      // the recording's events
  kResults = 1u << 3,     // the results replaced or initialised as a whole (opened, cleared, re-scored)
  kNumbering = 1u << 4,   // the epochs numbered anew (another epoch length, analysed start or recording)
  kRange = 1u << 5,       // the analysed range
  kStageNames = 1u << 6,  // the stage type or the stage names
  kProcessed = 1u << 7,   // the per-epoch values of the data as processed made anew (Data Processing, Calibration)
  kClock = 1u << 8,       // the display's clock
  kResultFile = 1u << 9,  // the result file the results are of, or whether they are of one
};
constexpr int kKindCount = 10;

// Adds kinds to those to hand over.
void Raise(unsigned kinds);
// How many times a kind was raised so far: rows made from the results (a search's) are of the
// results in force while the counts of the kinds that empty them are unchanged.
std::uint64_t Raised(Kind kind);
// The follower: handed the kinds raised since the last hand-over.
void SetFollower(std::function<void(unsigned)> follower);
// Hands the pending kinds to the follower, once (nothing when none is pending).
void Deliver();

}  // namespace resultchange

#pragma once
// The QRS energy of an ECG lead and what it shows apart from the beats a finder takes: the
// heart's beat period, whether the lead lies quiet between two beats, and how much energy the
// listed beats typically have. The R-peak pass and its doubt rules read a page's lead through it.
#include <cstdint>
#include <span>
#include <vector>

struct EcgRcgnzTable;

// The end of the beats the table lists so far: its count of positions, kept within the positions
// it holds.
std::vector<std::int32_t>::const_iterator ListedEnd(const EcgRcgnzTable& list);

// The share of the listed beats' typical QRS energy that marks a complex: a T wave, the slow
// after-swing of a wide complex, hum and noise bumps stay below it (hum and most noise are
// smoothed away first); a complex of either width reaches it.
constexpr double kComplexShare = 1.0 / 8.0;

// The QRS energy of a lead in blocks of about 40 ms: the square of the slope over 20 ms of the
// wave smoothed over 20 ms (which takes out mains hum and most noise), summed over each block.
// Complexes of either direction and width rise and fall steeply; T waves, the baseline's drift
// and slow lobes hardly count. `block` receives the block's samples.
std::vector<double> QrsEnergy(std::span<const float> lead, int rate, long long& block);

// The heart's beat period (in samples) that the QRS energy of blocks [from, to) shows by its
// autocorrelation: the shortest lag between a quarter of a second and two seconds (and no more
// than half the stretch) at which the energy correlates with itself nearly as well as at any;
// 0 when no lag does clearly (a lead with no clear rhythm).
double RhythmPeriod(const std::vector<double>& energy, long long block, int rate, long long from, long long to);

// Whether the QRS energy of the page's lead (blocks of `block` samples, the page starting at the
// recording's sample `pageStart`) stays quiet between the beats at the recording's samples a and
// b: no block clear of the two beats' own complexes (120 ms on either side) holds an eighth of the
// energy the page's listed beats typically have (`typical`, the median of each beat's largest
// block). A stretch off the page, or a page with too few listed beats to tell, is not quiet.
bool QuietBetween(const std::vector<double>& energy, long long block, long long pageStart, double typical, int rate,
                  long long a, long long b);

// The typical QRS energy of the listed beats on the page: the median over the beats listed within
// the page's samples of the largest energy block within two blocks of each; 0 with fewer than three.
double TypicalBeatEnergy(const EcgRcgnzTable& list, const std::vector<double>& energy, long long block,
                         long long pageStart);

// The QRS energy of the lead about its sample `at` (a page index): the largest of the block that
// holds it and the blocks on either side.
double EnergyAbout(const std::vector<double>& energy, long long block, long long at);

#pragma once
// Sleep-disturbance values of the raw page: the representative values per point of the
// respiration, leg, SpO2, CPAP, position and snore channels, the R peaks of the ECG with
// the mean R-R interval of each epoch, and the arousal EEG's peaks counted in 0.1-s bins.
// They are the inputs of the sleep-disturbance recognisers. Like the wave-form
// recognition this runs over one row's page samples of one channel, told what it needs
// through a context, so the page drawing, screening and tests share it.
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/document/analysis_param_blocks.h"
#include "app/raw/wave_recognition.h"

class LyrEpochParameter;
class SleepDstrbTables;
struct JudgedBeats;

// Where a peak finder stands after the samples it has seen, so that the next block of the
// same channel continues as if there were no edge between them: the direction it tracks, the
// running extremes and the last peak it took (positions count the recording's samples).
struct PeakFinderState {
  long long next = -1;  // the sample the state continues at; -1 when there is none
  int direction = 0;    // 1 tracking a maximum, -1 a minimum, 0 none chosen yet
  double runMax = 0.0;
  double runMin = 0.0;
  long long maxAt = 0;
  double maxRise = 0.0;     // how far the running maximum rose within a complex's span on its page
  long long lastPeak = -1;  // -1 when no peak was taken
  double lastSize = 0.0;    // the last taken peak's rise and fall
  int polarity = 0;         // the ECG's complexes: 1 up, -1 down, 0 not told yet
  // The last complex passed over for coming within the minimum spacing of a taken beat, and its
  // rise and fall (-1 when there is none).
  long long passedAt = -1;
  double passedSize = 0.0;
  // The larger complex the last beat was taken beside, when the recorded wave showed that beat
  // as a complex of its own (-1 when it was not).
  long long besideAt = -1;
  // Beats in doubt for the spacing, counted since the state was made: a complex nine tenths as
  // large as the beat before it within the spacing of it (an early beat the spacing rules out),
  // or a peak taken within the spacing after a larger complex passed over (a lobe of that early
  // beat), or a complex passed over whose top stands higher on the recorded wave than the beat
  // taken before it (the filter made a spike or a lobe before the complex look like its beat).
  int closeComplexes = 0;
  // Beats whose top on the recorded wave could not be told, counted since the state was made:
  // the recorded wave still rose a complex's span away from the top the display filter drew.
  int unplacedBeats = 0;
  // The recorded wave's height at the last taken beat's top (NaN when it was not placed there).
  double lastHeight = std::numeric_limits<double>::quiet_NaN();
};

// The reach around a beat's top on the processed wave within which its recorded top is sought.
constexpr double kRecordedTopReachSeconds = 0.04;

// The top of the recorded wave `recorded` for the beat whose top the processed wave has at
// index `top`: its highest sample within `reach` samples either side; where that lies at an edge
// of the reach inside the page, the crest the wave climbs to beyond it. -1 when the wave still
// climbs 2.5 reaches (the span of the widest complex) from `top`.
long long RecordedBeatTop(std::span<const float> recorded, long long top, long long reach);

// The direction in which the ECG's complexes point over the samples: 1 up, -1 down, 0 when
// the samples cannot tell (the largest deflections of either sign about equal, or too few
// samples).
int EcgPolarity(std::span<const float> samples, int rate);

// The half span of the widest QRS complex: its top lies no further than this from where it
// starts to rise and from where it has fallen.
constexpr double kQrsSideSeconds = 0.10;

// What the ECG's peaks look like on a page. `swing` holds, per sample of the wave smoothed
// over 20 ms (which takes out mains hum), the smaller of its rise over the 60 ms before it and
// its fall over the 60 ms after it, and `typical` the typical beat's swing: how sharply the
// complexes rise and fall, which tells a lead's direction when its largest deflections do not.
// `rise` and `fall` hold, per sample as it is, how far it lies above the lowest sample within
// the span of the widest QRS complex before it and after it (`side` samples; after it, of the
// smoothed wave): a peak is a beat only where it rises and falls by the peak level within that
// span, and has fallen there by most of how far it falls within twice the span.
struct BeatShape {
  std::vector<float> swing;
  double typical = 0.0;
  std::vector<float> rise, fall;
  std::vector<float> fallTwice;  // the fall within twice the span
  long long side = 0;
};

// The beat shape of a page of ECG samples (the typical swing: the median over 1.5-s stretches,
// each holding a beat at 40 a minute, of the stretch's largest swing).
BeatShape EcgBeatShape(std::span<const float> samples, int rate);

// Why the R peaks of an epoch are doubtful (bits of one byte per epoch).
enum EcgDoubt : std::uint8_t {
  kEcgDoubtDirection = 1,  // the complexes point neither clearly up nor down
  kEcgDoubtRhythm = 2,     // fewer beats found than the lead's own rhythm gives
  kEcgDoubtClose = 4,      // a complex within the R-wave invalid time of a beat
  kEcgDoubtUnplaced = 8,   // a beat's top not found on the recorded wave
  kEcgDoubtIntervals = 16, // R-R intervals no heart makes
  kEcgDoubtNoHeart = 32,   // an R-R interval across a stretch where the recorded lead shows no heart
  kEcgDoubtSlow = 64,      // a heart rate slower than a sleeping heart beats, where no rhythm tells
  kEcgDoubtNoBeat = 128,   // no beat found over an R-R interval of 1.75 usual ones or more
};

// A page's note that R peaks are doubtful: the epochs it names with their causes, where the
// lead starts and the ticks drawn on the page, which the note keeps clear of.
struct EcgDoubtNote {
  bool due = false;
  std::vector<std::pair<long long, std::uint8_t>> epochs;
  // Of the epochs doubted for kEcgDoubtNoBeat, the longest time (s) with no beat found that
  // reaches into each.
  std::vector<std::pair<long long, double>> noBeatSeconds;
  draw::Point lead{};
  std::vector<draw::Rect> ticks;
};

struct SleepDstrbPageContext {
  const SleepDstrbParam* param = nullptr;
  LyrEpochParameter* epochTables = nullptr;  // representative tables (may be null)
  SleepDstrbTables* tables = nullptr;        // R-peak and arousal tables (may be null)
  int epochSeconds = 30;
  int pageSeconds = 30;
  long long pageStartSecond = 0;  // the row's page start
  int recordingEpochs = 0;
  bool currentPageRow = false;
  bool screening = false;  // ScreeningRunning == 1
  bool arousalPageMode = false;
  // The recording is of animals (the animal preset or the animal-only mode), not of people: the
  // heart rates it can hold asleep differ.
  bool animals = false;
  draw::Dc* dc = nullptr;  // ticks; null draws nothing
  draw::ColorRef ecgTickColour = 0x0000FF;
  draw::ColorRef arousalTickColour = 0x0000FF;
  // Notes written on the page start no further left than this x (right of the channel names).
  int noteLeft = 0;
  // The page that notes stay within, wrapped into lines as wide as its room right of where they
  // start (empty: the drawing surface's own width is not known, and a note is one line), on
  // the page's background.
  draw::Rect notePage{};
  draw::ColorRef noteBackground = 0xFFFFFF;
  // The note's text colour (never the ticks' one) and the boxes it keeps clear of besides the
  // ticks (the stage names and digits, the epoch labels, the channel names); where the page
  // leaves room it keeps clear of the boxes it would rather not cover too (the current epoch's
  // frame).
  draw::ColorRef noteColour = 0x000000;
  std::vector<draw::Rect> noteKeepClear;
  std::vector<draw::Rect> noteRatherClear;
  // When set, the pass leaves its note here for the page drawing to write last, over everything
  // else on the page (DrawEcgDoubtNote); otherwise the pass writes it at its end.
  EcgDoubtNote* deferredNote = nullptr;
  // Runs the arousal recogniser at the end of a page with arousal peaks.
  std::function<void(const SleepDstrbPageContext&)> recognizeArousal;
  // Beats listed before (those a result file gave), judged in place of the ones the run lists:
  // the run still goes over the lead and lists what it finds as a screening does, so that the
  // finder's own doubts and how far the listing has come at each epoch are those of a
  // screening, but the rules judge these beats. Null: the run judges what it lists.
  JudgedBeats* judged = nullptr;

  int EpochsPerPage() const { return epochSeconds > 0 ? pageSeconds / epochSeconds : 0; }
  int FirstEpoch() const { return epochSeconds > 0 ? static_cast<int>(pageStartSecond / epochSeconds) : 0; }
};

// Peak finder of one epoch: peaks of the S = rate x epoch seconds samples from
// `epochOffset` of the channel's page buffer into `peaks` (index = page-buffer index; a peak
// that lay on the page before has a negative index and no point).
// `perTenth` is the peaks allowed per 0.1 s. Returns the number of peaks.
// With a state the finder goes on where the state left off when it ended at the epoch's first
// sample (else it starts afresh), its spacing rule sees the state's last peak, and the state
// is left at the epoch's end. With a shape a peak that cannot be a heart's beat (one that rises
// or falls more slowly than any QRS complex, or a lobe that a larger complex follows within the
// spacing) is passed over as if it had not risen: it is neither taken nor keeps the next peak away.
// With the page's recorded samples (as long as the page's, turned over with it) a beat decided
// on the processed wave lies at the recorded wave's top near it (RecordedBeatTop); the state
// counts the beats whose recorded top could not be told. A complex within the spacing after the
// epoch's last taken beat that stands higher on the recorded wave, and rises more to its top
// there and falls back from it, by the peak level takes that beat's place (the filter made a
// lobe or a bump before it look like its beat).
int FindEpochPeaks(const SleepDstrbPageContext& ctx, int epochOffset, const WaveChannelPage& page,
                   std::vector<WaveExtremum>& peaks, double peakLevel, double minSpacingMs, double upperLimit,
                   bool ticks, int perTenth, draw::ColorRef tickColour, PeakFinderState* state = nullptr,
                   const BeatShape* shape = nullptr, std::span<const float> recorded = {});

// Why the run doubted each epoch of the tables' table of doubtful epochs (EcgDoubt bits, one for
// each of its epochs; all 0 where no run judged it since the table was made).
std::vector<std::uint8_t> EcgDoubtCausesOf(SleepDstrbTables& tables);
// For the same table, the longest time (s) with no beat found that reaches into each epoch doubted
// for it (kEcgDoubtNoBeat; 0 elsewhere).
std::vector<double> EcgNoBeatSecondsOf(SleepDstrbTables& tables);

// The note's text: its head, then the epochs it names with their causes, the epochs of one set
// of causes together.
std::string EcgDoubtNoteText(const EcgDoubtNote& note);

// Writes the note on the page's ground, which hides the wave under it, in the note colour: the
// epochs it names and why each is doubtful, wrapped within the note page, where its box meets
// no tick and none of the boxes to keep clear (near the lead's start where it can; in lines as
// wide as the page when narrower ones find no such place; where it meets the fewest on a page
// with no such place at all).
void DrawEcgDoubtNote(const SleepDstrbPageContext& ctx, const EcgDoubtNote& note);

// Mean of the epoch's first rate x epoch seconds samples (0 when there are none).
double CalcEpochMean(std::span<const float> samples, int rate, int epochSeconds);
// Mean of the next `block` samples from the cursor, which advances by the block.
double CalcRprsntMean(std::span<const float> samples, long long& cursor, long long block);
// Sum of |x - base| over the next `block` samples from the cursor, which advances.
double CalcRprsntDeviation(double base, std::span<const float> samples, long long& cursor, long long block);

// Fills the representative table `slot` (kRprsnt*) of absolute epoch `epoch` from the
// epoch's samples; 1 when the table exists and was filled.
int FillRepresentativeTable(LyrEpochParameter& tables, int slot, int epoch, std::span<const float> epochSamples,
                            int rate, int epochSeconds);

// Whether the pass reads the channel (a representative kind, the ECG or the arousal EEG).
bool SleepDstrbReadsChannel(const SleepDstrbParam& param, int channel);

// The pass over one channel of a row on the screen. Returns false when memory ran out
// (the tables keep what was written before).
bool WaveFormRespirationTransaction(const SleepDstrbPageContext& ctx, int channel, const WaveChannelPage& page);

// The preview of the settings dialog: the representative tables of `channel` over the
// pages currentPage - 5 .. currentPage + 5 (within 0 .. pageCount - 1). `loadPage` fills
// the channel's samples of a page; false skips the page. Returns the pages recomputed.
int CalcPreviewRepresentValues(const SleepDstrbPageContext& ctx, int channel, int rate, int currentPage,
                               int pageCount,
                               const std::function<bool(int page, std::vector<float>& samples)>& loadPage);

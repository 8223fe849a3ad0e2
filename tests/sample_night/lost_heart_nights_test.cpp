// Nights on which the finder loses most beats: a small ECG whose complexes point down, an
// irregular heart with early beats, bursts of muscle noise, with and without jumps of the
// baseline, opened with the human settings. Where the lead's own rhythm cannot be read in the
// bursts, the epochs' few found beats are no yardstick of their own: every epoch whose heart
// rate is off is called doubtful.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "sample_night/beat_table.h"
#include "sample_night/sample_night_fixture.h"

namespace {

// The nights, written for the test: ten seeds, the second half with jumps of the
// baseline, each its first half hour (QLM_LOST_HEART_HOURS gives others): long enough for half of
// them to hold an epoch whose found rate falls to a sixth of the heart's or below.
struct LostHeartNights {
  struct Night {
    std::uint32_t seed;
    bool jumps;
    std::string path;
    std::vector<double> truth;
  };
  std::string folder = sys::TempFolder() + "/lost_heart_" + std::to_string(::getpid());
  std::vector<Night> nights;

  static samples::Options OptionsOf(std::uint32_t seed, bool jumps, double hours) {
    samples::Options o;
    o.kind = samples::Kind::Human;
    o.hours = hours;
    o.seed = seed;
    o.qrsScale = 0.3;
    o.invertedQrs = true;
    o.muscleNoise = 0.05;
    o.irregularBeats = true;
    o.ectopicPercent = 5.0;
    o.baselineJumps = jumps;
    return o;
  }

  LostHeartNights() {
    std::filesystem::create_directories(folder);
    for (std::uint32_t k = 0; k < 10; ++k) {
      Night n{173 + k, k >= 5, folder + "/night" + std::to_string(k) + ".fyd", {}};
      std::string error;
      if (!samples::WriteSampleRecording(OptionsOf(n.seed, n.jumps, Hours()), n.path, &error)) ADD_FAILURE() << error;
      std::ifstream beats(samples::CompanionPath(n.path, ".beats"));
      for (double b = 0.0; beats >> b;) n.truth.push_back(b);
      nights.push_back(std::move(n));
    }
  }
  ~LostHeartNights() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  static double Hours() {
    const char* h = std::getenv("QLM_LOST_HEART_HOURS");
    return h != nullptr ? std::atof(h) : 0.5;
  }
};

// The heart rate of the beats (seconds) within [from, to), from the first to the last of them;
// 0 with fewer than two.
double TrueRateWithin(const std::vector<double>& beats, double from, double to) {
  const auto first = std::lower_bound(beats.begin(), beats.end(), from);
  const auto last = std::lower_bound(first, beats.end(), to);
  if (last - first < 2) return 0.0;
  return 60.0 * static_cast<double>(last - first - 1) / (*(last - 1) - *first);
}

class LostHeart : public SampleNightTest {};

TEST_F(LostHeart, EveryEpochWhoseHeartRateIsOffIsDoubtedWhereTheFinderLosesMostBeats) {
  const LostHeartNights written;
  const char* print = std::getenv("QLM_PRINT_BEAT_TABLE");
  for (const LostHeartNights::Night& night : written.nights) {
    const std::string name = "seed " + std::to_string(night.seed) + (night.jumps ? ", jumps" : "");
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(night.path, false), nullptr);
    const LyrChInfo& ch = Doc().ChInfo[static_cast<std::size_t>(Doc().Params.sleepDstrb.ecgChannel)];
    const beattable::Filter opened{"as it opens", ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.notch};
    const beattable::Found found = beattable::ListBeats(Doc(), opened);
    const beattable::Figures r = beattable::Compare(night.truth, found);
    int off = 0;
    std::string offNotDoubted;
    for (int e = 0; e < found.epochs && static_cast<std::size_t>(e) < found.intervals.size(); ++e) {
      const double truth = TrueRateWithin(night.truth, e * EpochSeconds, (e + 1) * EpochSeconds);
      const double interval = found.intervals[std::size_t(e)];
      const double rate = interval > 0.0 ? 60000.0 / interval : 0.0;
      // An epoch with no heart rate counts as doubted, as the report counts it.
      if (truth <= 0.0 || rate <= 0.0 || std::fabs(rate - truth) <= 0.05 * truth) continue;
      ++off;
      if (found.doubts[std::size_t(e)] != 0) continue;
      char at[64];
      std::snprintf(at, sizeof at, " %d s (%.1f for %.1f)", e * EpochSeconds, rate, truth);
      offNotDoubted += at;
    }
    if (print != nullptr)
      std::printf("| %s | found %5.1f | on true %5.1f | doubted %d / %d | doubted, no error %d | off %d | off, not doubted:%s |\n",
                  name.c_str(), r.sensitivity, r.precision, r.doubted, r.epochs, r.doubtedWithoutError, off,
                  offNotDoubted.empty() ? " none" : offNotDoubted.c_str());
    EXPECT_EQ(offNotDoubted, "") << "epochs whose heart rate is off by more than 5 % and not doubted";
    Stop();
  }
}

}  // namespace

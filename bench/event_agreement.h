#pragma once
// Agreement of the sleep-disturbance recognisers of a screened night with the events the
// sample maker drew (FILE.events, FILE.beats): per kind the true count, the count found, the
// share of true events found (sensitivity) and the share of found events that are true
// (precision). Events match when they overlap; R peaks match within 20 ms. For the events also
// how far the found starts and ends lie from the true ones and the total time of each kind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/epoch_parameter.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/stored_settings/program_settings.h"
#include "sample_recording.h"

namespace agreement {

struct Span {
  double from = 0.0;  // seconds
  double to = 0.0;
};

struct Truth {
  std::vector<double> beats;
  std::vector<Span> apneas, obstructive, central, mixed, hypopneas, desaturations, legMovements;
};

inline Truth ReadTruth(const std::string& recording) {
  Truth t;
  std::ifstream events(samples::CompanionPath(recording, ".events"));
  for (std::string line; std::getline(events, line);) {
    std::istringstream in(line);
    double onset = 0.0, duration = 0.0;
    std::string type, detail;
    if (!(in >> onset >> duration >> type)) continue;
    in >> detail;
    const Span s{onset, onset + duration};
    if (type == "apnea") {
      t.apneas.push_back(s);
      (detail == "central" ? t.central : detail == "mixed" ? t.mixed : t.obstructive).push_back(s);
    } else if (type == "hypopnea") {
      t.hypopneas.push_back(s);
    } else if (type == "desaturation") {
      t.desaturations.push_back(s);
    } else if (type == "leg_movement") {
      t.legMovements.push_back(s);
    }
  }
  std::ifstream beats(samples::CompanionPath(recording, ".beats"));
  for (double b = 0.0; beats >> b;) t.beats.push_back(b);
  return t;
}

// Runs of points for which `member` holds, as spans of seconds.
template <class T, class Member>
std::vector<Span> Runs(const std::vector<T>& points, double secondsPerPoint, const Member& member) {
  std::vector<Span> out;
  std::size_t start = 0;
  bool open = false;
  for (std::size_t i = 0; i <= points.size(); ++i) {
    const bool in = i < points.size() && member(points[i]);
    if (in && !open) {
      start = i;
      open = true;
    } else if (!in && open) {
      out.push_back({static_cast<double>(start) * secondsPerPoint, static_cast<double>(i) * secondsPerPoint});
      open = false;
    }
  }
  return out;
}

struct Row {
  std::string kind;
  std::size_t truth = 0;
  std::size_t found = 0;
  double sensitivity = 0.0;  // percent
  double precision = 0.0;
  std::string note;
  // Events only: |found - true| of the starts and of the ends of the true events found, in
  // seconds (median and 90th percentile), and the total time of the true and found events.
  bool timed = false;
  double startMedian = 0.0, start90 = 0.0, endMedian = 0.0, end90 = 0.0;
  double truthMinutes = 0.0, foundMinutes = 0.0;
};

inline bool Overlap(const Span& a, const Span& b) { return a.from < b.to && b.from < a.to; }

// The value below which the share q of the values lie (nearest rank); 0 for none.
inline double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, rank > 0 ? rank - 1 : 0)];
}

inline double TotalMinutes(const std::vector<Span>& spans) {
  double s = 0.0;
  for (const Span& x : spans) s += x.to - x.from;
  return s / 60.0;
}

inline Row MatchSpans(const std::string& kind, const std::vector<Span>& truth, const std::vector<Span>& found) {
  Row r{kind, truth.size(), found.size(), 0.0, 0.0, {}};
  r.timed = true;
  r.truthMinutes = TotalMinutes(truth);
  r.foundMinutes = TotalMinutes(found);
  std::vector<double> startErrors, endErrors;
  std::size_t hit = 0, good = 0;
  const bool list = std::getenv("QLM_AGREEMENT_MISSES") != nullptr;
  for (const Span& t : truth) {
    const bool found1 = std::any_of(found.begin(), found.end(), [&](const Span& f) { return Overlap(t, f); });
    hit += found1;
    if (list && !found1) std::printf("  missed %s at %.1f s, %.1f s long\n", kind.c_str(), t.from, t.to - t.from);
    if (!found1) continue;
    // The found events that overlap the true one, as one: its start is the first's, its end the last's.
    double from = 1e300, to = -1e300;
    for (const Span& f : found)
      if (Overlap(t, f)) {
        from = std::min(from, f.from);
        to = std::max(to, f.to);
      }
    startErrors.push_back(std::fabs(from - t.from));
    endErrors.push_back(std::fabs(to - t.to));
  }
  r.startMedian = Quantile(startErrors, 0.5);
  r.start90 = Quantile(startErrors, 0.9);
  r.endMedian = Quantile(endErrors, 0.5);
  r.end90 = Quantile(endErrors, 0.9);
  for (const Span& f : found) good += std::any_of(truth.begin(), truth.end(), [&](const Span& t) { return Overlap(t, f); });
  r.sensitivity = truth.empty() ? 100.0 : 100.0 * hit / truth.size();
  r.precision = found.empty() ? (truth.empty() ? 100.0 : 0.0) : 100.0 * good / found.size();
  return r;
}

// Beats within `tolerance` seconds, each true and each found beat used once.
inline Row MatchBeats(const std::vector<double>& truth, const std::vector<double>& found, double tolerance) {
  Row r{"R peak (20 ms)", truth.size(), found.size(), 0.0, 0.0, {}};
  std::size_t j = 0, hit = 0;
  for (double t : truth) {
    while (j < found.size() && found[j] < t - tolerance) ++j;
    if (j < found.size() && std::fabs(found[j] - t) <= tolerance) {
      ++hit;
      ++j;
    }
  }
  r.sensitivity = truth.empty() ? 100.0 : 100.0 * hit / truth.size();
  r.precision = found.empty() ? 0.0 : 100.0 * hit / found.size();
  return r;
}

// Mean heart rate over the night, beats a minute, from the first to the last beat.
inline double MeanRate(const std::vector<double>& beats) {
  if (beats.size() < 2) return 0.0;
  return 60.0 * static_cast<double>(beats.size() - 1) / (beats.back() - beats.front());
}

struct Result {
  std::vector<Row> rows;
  double trueRate = 0.0;
  double foundRate = 0.0;
  // Epochs with an R-R interval, and those of them whose R peaks the program calls doubtful.
  std::size_t rateEpochs = 0, doubtfulEpochs = 0;
  // The R peaks of the epochs the program does not doubt: precision and share found within
  // 20 ms, and the heart rate of those epochs (beats a minute, found and true).
  Row sureBeats;
  double sureFoundRate = 0.0, sureTrueRate = 0.0;
  // Missed and made-up beats (none within 20 ms) in the epochs called doubtful and in the others.
  std::size_t errorsDoubted = 0, errorsSure = 0;
};

// Counts the missed and made-up beats of the night by whether their epoch is called doubtful.
inline void CountErrors(Result& res, const std::vector<double>& truth, const std::vector<double>& found,
                        const std::vector<std::uint8_t>& doubts, double epochSeconds, double lastSecond) {
  const auto count = [&](double t) {
    if (t >= lastSecond) return;
    const auto e = static_cast<std::size_t>(t / epochSeconds);
    ++(e < doubts.size() && doubts[e] != 0 ? res.errorsDoubted : res.errorsSure);
  };
  std::vector<bool> used(found.size(), false);
  std::size_t j = 0;
  for (double t : truth) {
    while (j < found.size() && found[j] < t - 0.020) ++j;
    if (j < found.size() && std::fabs(found[j] - t) <= 0.020) used[j++] = true;
    else count(t);
  }
  for (std::size_t k = 0; k < found.size(); ++k)
    if (!used[k]) count(found[k]);
}

// The beats of the epochs not called doubtful, each beat of the epoch its time falls in.
inline void CompareSureEpochs(Result& res, const std::vector<double>& truth, const std::vector<double>& found,
                              const std::vector<std::uint8_t>& doubts, double epochSeconds, double lastSecond) {
  auto sure = [&](double t) {
    const auto e = static_cast<std::size_t>(t / epochSeconds);
    return t < lastSecond && !(e < doubts.size() && doubts[e] != 0);
  };
  std::vector<double> t, f;
  std::copy_if(truth.begin(), truth.end(), std::back_inserter(t), sure);
  std::copy_if(found.begin(), found.end(), std::back_inserter(f), sure);
  res.sureBeats = MatchBeats(t, f, 0.020);
  std::size_t sureEpochs = 0;
  for (std::size_t e = 0; static_cast<double>(e + 1) * epochSeconds <= lastSecond; ++e)
    sureEpochs += !(e < doubts.size() && doubts[e] != 0);
  const double minutes = static_cast<double>(sureEpochs) * epochSeconds / 60.0;
  res.sureFoundRate = minutes > 0.0 ? static_cast<double>(f.size()) / minutes : 0.0;
  res.sureTrueRate = minutes > 0.0 ? static_cast<double>(t.size()) / minutes : 0.0;
}

// The recognition tables of a screened night against its truth. `desaturationLevel`: the
// SpO2 a desaturation falls below (the report's criteria level less 3 %).
inline Result Compare(CQLM2_AnalyzerDoc& doc, const Truth& truth, double desaturationLevel) {
  Result res;
  SleepDstrbTables& t = doc.RecognitionTables;
  const SleepDstrbParam& p = doc.Params.sleepDstrb;
  std::vector<double> found;
  if (p.ecgChannel >= 0) {
    const double rate = doc.ChInfo[static_cast<std::size_t>(p.ecgChannel)].rate;
    const EcgRcgnzTable& ecg = t.ECGRcgnz();
    for (std::int32_t i = 0; i < ecg.count && i < static_cast<std::int32_t>(ecg.positions.size()); ++i)
      found.push_back(ecg.positions[static_cast<std::size_t>(i)] / rate);
  }
  res.rows.push_back(MatchBeats(truth.beats, found, 0.020));
  res.trueRate = MeanRate(truth.beats);
  res.foundRate = MeanRate(found);
  const std::vector<double>& rr = t.ECGLFHF();
  const std::vector<std::uint8_t>& doubts = t.ECGDoubtful();
  for (std::size_t e = 0; e < rr.size(); ++e) {
    if (rr[e] == 0.0) continue;
    ++res.rateEpochs;
    res.doubtfulEpochs += e < doubts.size() && doubts[e] != 0;
  }
  if (EpochSeconds > 0) {
    const double last = static_cast<double>(doc.RecordSeconds / EpochSeconds) * EpochSeconds;
    CompareSureEpochs(res, truth.beats, found, doubts, EpochSeconds, last);
    CountErrors(res, truth.beats, found, doubts, EpochSeconds, last);
  }

  const std::vector<std::uint8_t>& resp = t.RespRcgnz();
  auto code = [&](std::uint8_t c) { return Runs(resp, 0.25, [c](std::uint8_t v) { return v == c; }); };
  res.rows.push_back(MatchSpans("apnea, any class", truth.apneas,
                                Runs(resp, 0.25, [](std::uint8_t v) { return v >= 1 && v <= 3; })));
  res.rows.push_back(MatchSpans("obstructive apnea", truth.obstructive, code(kRespObstructive)));
  res.rows.push_back(MatchSpans("central apnea", truth.central, code(kRespCentral)));
  res.rows.push_back(MatchSpans("mixed apnea", truth.mixed, code(kRespMixed)));
  res.rows.push_back(MatchSpans("hypopnea", truth.hypopneas, code(kRespHypopnea)));

  std::vector<float> spo2;
  const int perEpoch = doc.EpochTables.RprsntCount(kRprsntSpO2);
  for (int e = 0; e < doc.EpochTables.EpochCount(); ++e) {
    const float* v = doc.EpochTables.Rprsnt(kRprsntSpO2, e);
    for (int i = 0; i < perEpoch; ++i) spo2.push_back(v ? v[i] : 100.0f);
  }
  res.rows.push_back(MatchSpans("desaturation", truth.desaturations,
                                Runs(spo2, 0.5, [&](float v) { return v >= 30.0f && v < desaturationLevel; })));

  const std::vector<std::uint8_t>& legs = t.LMBoth();
  std::vector<Span> moves;
  for (const Span& s : Runs(legs, 0.1, [](std::uint8_t v) { return v != 0; })) moves.push_back(s);
  res.rows.push_back(MatchSpans("leg movement", truth.legMovements, moves));
  return res;
}

inline void Print(const std::string& title, const Result& r) {
  std::printf("\n%s\n", title.c_str());
  std::printf("%-20s %7s %7s %8s %8s  %6s %6s %6s %6s  %8s %8s %7s\n", "kind", "truth", "found", "sens.%", "prec.%",
              "st.med", "st.p90", "en.med", "en.p90", "true min", "found min", "diff.%");
  for (const Row& row : r.rows) {
    std::printf("%-20s %7zu %7zu %8.1f %8.1f", row.kind.c_str(), row.truth, row.found, row.sensitivity,
                row.precision);
    if (row.timed)
      std::printf("  %6.2f %6.2f %6.2f %6.2f  %8.1f %8.1f %7.1f", row.startMedian, row.start90, row.endMedian,
                  row.end90, row.truthMinutes, row.foundMinutes,
                  row.truthMinutes > 0.0 ? 100.0 * (row.foundMinutes - row.truthMinutes) / row.truthMinutes : 0.0);
    std::printf("%s%s\n", row.note.empty() ? "" : "  ", row.note.c_str());
  }
  std::printf("%-20s %7.2f %7.2f  (difference %.2f a minute)\n", "mean heart rate", r.trueRate, r.foundRate,
              r.foundRate - r.trueRate);
  std::printf("%-20s %7zu of %zu epochs with a heart rate\n", "doubtful R peaks", r.doubtfulEpochs, r.rateEpochs);
  std::fflush(stdout);
}

// One line of the R peaks alone: precision, share of true beats within 20 ms, mean heart rate
// against the truth, doubtful epochs.
inline void PrintBeats(const std::string& title, const Result& r) {
  const Row& beats = r.rows.front();
  std::printf("%-62s  prec. %5.1f %%  within 20 ms %5.1f %%  heart rate %6.2f found, %6.2f true (%+5.2f)  doubtful %zu of %zu\n",
              title.c_str(), beats.precision, beats.sensitivity, r.foundRate, r.trueRate, r.foundRate - r.trueRate,
              r.doubtfulEpochs, r.rateEpochs);
  std::fflush(stdout);
}

// Whether the beats meet what a heart rate needs: precision at least 98 %, at least 98 % of
// the true beats found within 20 ms, the mean heart rate within 0.5 a minute.
inline bool BeatsHold(const Row& beats, double rateError) {
  return beats.precision >= 98.0 && beats.sensitivity >= 98.0 && std::fabs(rateError) <= 0.5;
}

// One row of the table of R peaks under a display filter: the night, the filter, the figures
// over the night and over the epochs not doubted, the missed and made-up beats in the epochs
// called doubtful and in the others, and whether the row holds: the whole night meets the
// figures, or every epoch that holds a missed or made-up beat is called doubtful.
inline bool PrintBeatRow(const std::string& night, const std::string& filter, const Result& r) {
  const Row& all = r.rows.front();
  const bool whole = BeatsHold(all, r.foundRate - r.trueRate);
  const bool doubted = r.errorsSure == 0;
  std::printf("| %-22s | %-23s | %5.1f | %5.1f | %+5.2f | %3zu/%-3zu | %5.1f | %5.1f | %+5.2f | %4zu | %4zu | %-8s |\n",
              night.c_str(), filter.c_str(), all.sensitivity, all.precision, r.foundRate - r.trueRate,
              r.doubtfulEpochs, r.rateEpochs, r.sureBeats.sensitivity, r.sureBeats.precision,
              r.sureFoundRate - r.sureTrueRate, r.errorsDoubted, r.errorsSure,
              whole ? "holds" : doubted ? "doubted" : "FAILS");
  std::fflush(stdout);
  return whole || doubted;
}

}  // namespace agreement

#pragma once
// The real ECG of tests/data/real_ecg as the tests and the pictures take it: the lead in mV with
// its marked beats and its lab's settings, resampled, and written into an EDF+ recording.
#include <edflib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace realecg {

constexpr double kPi = 3.14159265358979323846;

// The file of the data folder (QLM_TEST_DATA, else tests/data from the project's root).
inline std::string DataPath(const std::string& name) {
  const char* folder = std::getenv("QLM_TEST_DATA");
  return std::string(folder != nullptr ? folder : "tests/data") + "/real_ecg/" + name;
}

// The recording, its marks and its settings as the data folder keeps them.
struct RealEcg {
  int rate = 0;
  std::vector<double> mv;     // the lead in mV
  std::vector<double> beats;  // the marked beats, seconds
  std::map<std::string, double> settings;

  RealEcg() {
    std::ifstream set(DataPath("ecg_settings.txt"));
    for (std::string line; std::getline(set, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream in(line);
      std::string key;
      double value = 0.0;
      if (in >> key >> value) settings[key] = value;
    }
    rate = static_cast<int>(settings["rate_hz"]);
    const double perMv = settings["units_per_mv"];
    std::ifstream samples(DataPath("ecg_360hz.i16"), std::ios::binary);
    for (unsigned char b[2]; samples.read(reinterpret_cast<char*>(b), 2);)
      mv.push_back(static_cast<std::int16_t>(b[0] | (b[1] << 8)) / perMv);
    std::ifstream marks(DataPath("marks.txt"));
    for (long long index = 0; marks >> index;) {
      beats.push_back(static_cast<double>(index) / rate);
      std::string rest;
      std::getline(marks, rest);
    }
  }
  static const RealEcg& Get() {
    static const RealEcg ecg;
    return ecg;
  }
};

// The lead at another rate: each new sample interpolated by a windowed sinc whose cut-off lies
// below half the lower of the two rates.
inline std::vector<double> Resampled(const std::vector<double>& x, int from, int to) {
  if (from == to) return x;
  const double r = 0.9 * std::min(1.0, static_cast<double>(to) / from);  // cut-off, of from / 2
  const long long half = static_cast<long long>(std::ceil(16.0 / r));
  const auto n = static_cast<long long>(x.size());
  const long long m = n * to / from;
  std::vector<double> y(static_cast<std::size_t>(m));
  for (long long k = 0; k < m; ++k) {
    const double u = static_cast<double>(k) * from / to;
    const long long c = static_cast<long long>(std::floor(u));
    double sum = 0.0, weights = 0.0;
    for (long long j = c - half + 1; j <= c + half; ++j) {
      const double d = u - static_cast<double>(j);
      const double z = d / static_cast<double>(half);
      if (std::fabs(z) >= 1.0) continue;
      const double a = kPi * r * d;
      const double w = (a == 0.0 ? 1.0 : std::sin(a) / a) * 0.5 * (1.0 + std::cos(kPi * z));
      sum += w * x[static_cast<std::size_t>(std::clamp(j, 0LL, n - 1))];
      weights += w;
    }
    y[static_cast<std::size_t>(k)] = sum / weights;
  }
  return y;
}


// An EDF+ file of the lead: one channel "ECG" in mV, filtered as its header says (0.5-40 Hz
// unless told otherwise; an empty prefilter names no filter).
inline bool WriteEdf(const std::string& path, const std::vector<double>& mv, int rate, double sign,
                     const char* prefilter = "HP:0.5Hz LP:40Hz") {
  const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, 1);
  if (handle < 0) return false;
  edf_set_samplefrequency(handle, 0, rate);
  edf_set_physical_maximum(handle, 0, 16.384);
  edf_set_physical_minimum(handle, 0, -16.384);
  edf_set_digital_maximum(handle, 0, 32767);
  edf_set_digital_minimum(handle, 0, -32768);
  edf_set_physical_dimension(handle, 0, "mV");
  edf_set_label(handle, 0, "ECG");
  if (prefilter[0] != '\0') edf_set_prefilter(handle, 0, prefilter);
  std::vector<double> second(static_cast<std::size_t>(rate));
  const std::size_t seconds = mv.size() / static_cast<std::size_t>(rate);
  for (std::size_t s = 0; s < seconds; ++s) {
    for (int k = 0; k < rate; ++k) second[std::size_t(k)] = sign * mv[s * std::size_t(rate) + std::size_t(k)];
    if (edfwrite_physical_samples(handle, second.data()) != 0) return false;
  }
  return edfclose_file(handle) == 0;
}

}  // namespace realecg

/*
 * Writes a two-channel, 300-s raw recording part by part: the identity block, the header, group 1
 * (channels, sample count, rate), group 2 with one unit per channel, and then the samples through
 * a second writer on the same path. Each step runs only while every earlier one returned 0, so the
 * first failure skips the rest and the function returns false.
 */
#pragma once
// The small recording that fuzz_settings_open opens: an own raw file of two channels at
// 100 Hz for 300 s (long enough to open), written with the library's writers.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fileaccess/fyn_file_records.h"
#include "common/fileaccess/fyn_file_write.h"

inline bool WriteSettingsFuzzRecording(const std::string& path) {
  constexpr int kChannels = 2;
  constexpr int kRate = 100;
  constexpr long long kSamples = 300LL * kRate;
  std::uint64_t end = 0;
  _FynIdBlock id{2, "FY_VEX_RAWDATA", 0x0110};
  FynFileWriteRaw1_1 w(path.c_str());
  bool ok = w.CreateNewFile() == 0 && w.WriteIDBlock(&id, &end) == 0;
  _FynRawHeader h{3, 0};
  ok = ok && w.WriteHeader(&h, nullptr, &end) == 0;
  _FynRawG1Param g;
  g.channels = kChannels;
  g.dataCount = static_cast<std::uint32_t>(kSamples);
  g.samplingHz = kRate;
  ok = ok && w.WriteGroup1Raw(&g, nullptr, &end) == 0;
  ok = ok && w.StartGroup2(kChannels, nullptr, &end) == 0;
  for (int c = 0; c < kChannels; ++c) {
    _FynRawG2Param p;
    p.name = "CH" + std::to_string(c + 1);
    p.fullScale = 32768.0;
    p.unit = "uV";
    ok = ok && w.WriteGroup2Unit(&p, nullptr, &end) == 0;
  }
  ok = ok && w.EndGroup2(&end, &end) == 0;
  std::vector<std::uint16_t> frames(static_cast<std::size_t>(kSamples * kChannels));
  for (long long i = 0; i < kSamples; ++i)
    for (int c = 0; c < kChannels; ++c)
      frames[static_cast<std::size_t>(i * kChannels + c)] = static_cast<std::uint16_t>(
          static_cast<std::int16_t>(std::lround(100.0 * std::sin(0.1 * static_cast<double>(i) * (c + 1)))));
  FynFileWriteRaw data(path.c_str());
  return ok && data.WriteDataGroup(frames, nullptr, &end) == 0;
}

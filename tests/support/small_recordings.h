// Small generated recordings for tests that open, close and reopen several of them.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "sample_recording.h"

namespace smallrec {

// A recording of `hours` at 64 Hz: four channels for a human night, the animal layout otherwise.
inline bool Write(const std::string& path, samples::Kind kind, double hours, std::uint32_t seed) {
  samples::Options o;
  o.kind = kind;
  o.hours = hours;
  o.channels = kind == samples::Kind::Human ? 4 : 0;
  o.rateHz = 64;
  o.seed = seed;
  std::string error;
  const bool ok = samples::WriteSampleRecording(o, path, &error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

}  // namespace smallrec

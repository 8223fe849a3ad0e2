#pragma once
// A generated human night in the temp folder, written once for a test suite (its name carries
// the process id, so parallel test programs never share it) and removed with its companion
// files after the suite.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "sample_recording.h"

inline std::string SuiteNightPath(const std::string& stem) {
  return (std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()) + ".fyd")).string();
}

inline ::testing::AssertionResult WriteHumanNight(const std::string& path, double hours, int rateHz,
                                                  std::uint32_t seed) {
  samples::Options o;
  o.kind = samples::Kind::Human;
  o.hours = hours;
  o.rateHz = rateHz;
  o.seed = seed;
  std::string error;
  if (samples::WriteSampleRecording(o, path, &error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

// A short human night of three channels at 64 samples/s: quick to open and to page through.
inline ::testing::AssertionResult WriteSmallNight(const std::string& path, double hours) {
  samples::Options o;
  o.hours = hours;
  o.channels = 3;
  o.rateHz = 64;
  std::string error;
  if (samples::WriteSampleRecording(o, path, &error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

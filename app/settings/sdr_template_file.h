#pragma once
// The sleep-disturbance template file (.sdr): the 696-byte recognition block, nothing before or
// after it. Reading goes through the shared block reader (versions 1 and 2, version 1 brought
// up to date); a file that is not whole is refused and the block is left as it was. Writing
// builds the file beside its target and renames it into place.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/document/analysis_param_blocks.h"

enum class SdrFileStatus {
  kOk,
  kCannotOpen,      // missing or unreadable
  kWrongVersion,    // the first word is neither 1 nor 2
  kCutShort,        // fewer than 696 bytes
  kOutOfRange,      // a number that is not finite (NaN or an infinity)
  kCannotWrite,
  kValueOutOfRange, // a value outside its stored limit (SdrValueOutOfRange names it)
};

// The first value of the block outside its stored limit, named for the user (field, value and
// range, in the current language); empty when every value holds.
std::string SdrValueOutOfRange(const SleepDstrbParam& block);

// Reads a template image over the block; anything but kOk leaves the block unchanged. A
// block that was read is sanitised (position count 1..6, FFT point index 0..6), and refused when
// one of its numbers is not finite (NaN or an infinity) or a value lies outside its stored limit
// (`cause` then receives SdrValueOutOfRange). A channel outside -1 .. 31 is taken as none.
SdrFileStatus ReadSdrTemplateImage(std::span<const std::uint8_t> image, SleepDstrbParam* block,
                                   std::string* cause = nullptr);
SdrFileStatus ReadSdrTemplateFile(const std::string& path, SleepDstrbParam* block, std::size_t* bytesRead = nullptr,
                                  std::string* cause = nullptr);
SdrFileStatus WriteSdrTemplateFile(const std::string& path, const SleepDstrbParam& block);

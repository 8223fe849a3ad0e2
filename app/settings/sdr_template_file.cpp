/*
 * Reads and writes the .sdr template file, which holds exactly the stored sleep-disturbance block.
 * Reading checks the leading version word and the length, decodes into a copy of the caller's
 * block, sanitises it, rejects non-finite numbers, turns unknown channels into none and rejects
 * values outside their limits. Only a copy that passes every step is written over the caller's
 * block. Writing refuses a block the reader would reject, then stores the image and replaces the
 * file atomically.
 */
#include "app/settings/sdr_template_file.h"

#include <array>
#include <cstdio>
#include <optional>

#include "app/document/stored_limits.h"
#include "app/document/block_readers.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"

SdrFileStatus ReadSdrTemplateImage(std::span<const std::uint8_t> image, SleepDstrbParam* block, std::string* cause) {
  // The version is checked before the length, so a short file with a wrong first word gives
  // kWrongVersion; the word is little-endian, bytes 02 00 reading as 2.
  if (image.size() >= 2) {
    const unsigned version = image[0] | (static_cast<unsigned>(image[1]) << 8);
    if (version != 1 && version != 2) return SdrFileStatus::kWrongVersion;
  }
  if (image.size() < SleepDstrbParam::kSize) return SdrFileStatus::kCutShort;
  BlockStream stream(image.first(SleepDstrbParam::kSize));
  // Working on a copy keeps the caller's block unchanged on every refusal below.
  SleepDstrbParam read = *block;
  if (ReadSleepDisturbanceBlock(&stream, &read) == 0) return SdrFileStatus::kWrongVersion;
  read.Sanitize();
  if (!IsFinite(read)) return SdrFileStatus::kOutOfRange;
  // A channel outside its limit is cleared to -1 rather than refusing the file.
  for (std::int32_t* ch : {&read.airFlow.channel, &read.chest.channel, &read.abdomen.channel, &read.spo2Channel,
                           &read.cpapChannel, &read.snore.channel, &read.legLeft.channel, &read.legRight.channel,
                           &read.ecgChannel, &read.positionChannel, &read.arousal.channel})
    if (!limits::kChannel.Holds(*ch)) *ch = -1;
  // The range check runs after the channels are cleared, so a bad channel alone never refuses a
  // file.
  if (!InRange(read)) {
    if (cause != nullptr) *cause = SdrValueOutOfRange(read);
    return SdrFileStatus::kValueOutOfRange;
  }
  *block = read;
  return SdrFileStatus::kOk;
}

SdrFileStatus ReadSdrTemplateFile(const std::string& path, SleepDstrbParam* block, std::size_t* bytesRead,
                                  std::string* cause) {
  const std::optional<std::string> bytes = sys::ReadWholeFile(path);
  if (bytesRead != nullptr) *bytesRead = bytes ? bytes->size() : 0;
  if (!bytes) return SdrFileStatus::kCannotOpen;
  return ReadSdrTemplateImage(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), block,
      cause);
}

std::string SdrValueOutOfRange(const SleepDstrbParam& block) {
  // The value is printed without decimals, e.g. 30.4 shows as "30".
  const auto cause = [](std::uint32_t nameId, double value, const StoredLimit& limit) {
    char number[64];
    std::snprintf(number, sizeof number, "%.0f", value);
    return res::LoadString(nameId) + " " + number + " (" + LimitRangeText(limit) + ")";
  };
  constexpr StoredLimit kUnit{"LF/HF unit", 0, 1, true};
  // The checks run in this order, and only the first failing field is named.
  if (!limits::kLfHfSeconds.Holds(block.lfhfTimeS)) return cause(63594, block.lfhfTimeS, limits::kLfHfSeconds);
  if (!kUnit.Holds(block.lfhfUnit)) return cause(63595, block.lfhfUnit, kUnit);
  if (!limits::kLmLeastCount.Holds(block.lmLeastCount)) return cause(63596, block.lmLeastCount, limits::kLmLeastCount);
  if (!limits::kArousalThreshold.Holds(block.arousalThreshold))
    return cause(63597, block.arousalThreshold, limits::kArousalThreshold);
  return {};
}

SdrFileStatus WriteSdrTemplateFile(const std::string& path, const SleepDstrbParam& block) {
  // Nothing that the loader would refuse is written.
  if (const std::string field = SdrValueOutOfRange(block); !field.empty()) {
    ReportWriteFault(path, field);
    return SdrFileStatus::kCannotWrite;
  }
  // The image starts zeroed before Store fills it.
  std::array<std::uint8_t, SleepDstrbParam::kSize> image{};
  block.Store(image);
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  return sys::WriteFileAtomic(path, bytes) ? SdrFileStatus::kOk : SdrFileStatus::kCannotWrite;
}

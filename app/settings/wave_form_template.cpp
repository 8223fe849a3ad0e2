/*
 * Reads, checks and writes wave-form recognition template images. ReadWaveFormTemplate loads a
 * whole file and passes its bytes to ParseWaveFormTemplate. The parser checks the version word,
 * the length, finiteness, channels and value limits on a copy, and replaces the caller's block
 * only when every check passes. WaveFormValueOutOfRange is shared by parsing and writing, so the
 * writer refuses any block the parser would refuse for its stored limits. Writing serialises the
 * block into a fixed-size image and hands it to an atomic file write.
 */
#include "app/settings/wave_form_template.h"

#include <array>
#include <cstdio>

#include "app/document/stored_limits.h"
#include "app/document/block_readers.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"

WaveTemplateRead ParseWaveFormTemplate(std::span<const std::uint8_t> bytes, WaveFormRecognitionParam* block,
                                       std::string* cause) {
  if (block == nullptr) return WaveTemplateRead::kRefused;
  // The version word is little-endian (bytes 01 00 give 1). It is checked before the length, so a
  // short file with a wrong version is kRefused, not kCutShort. A file of 0 or 1 byte skips this
  // test and ends as kCutShort.
  if (bytes.size() >= 2 && (bytes[0] | (bytes[1] << 8)) != WaveFormRecognitionParam::kCurrentVersion)
    return WaveTemplateRead::kRefused;
  // Only the first kSize bytes are read below; any bytes after them are ignored.
  if (bytes.size() < WaveFormRecognitionParam::kSize) return WaveTemplateRead::kCutShort;
  // The reader fills a copy, so that a refusal leaves the caller's block as it was.
  WaveFormRecognitionParam read = *block;
  BlockStream stream(bytes.first(WaveFormRecognitionParam::kSize));
  // Only a return of 1 counts as success; any other result leaves the caller's block untouched.
  if (ReadWaveFormRecognitionBlock(&stream, &read) != 1) return WaveTemplateRead::kRefused;
  if (!IsFinite(read)) return WaveTemplateRead::kOutOfRange;
  // A channel outside its limit becomes -1 instead of refusing the file. Because this runs before
  // InRange, a channel value never causes kValueOutOfRange.
  const auto none = [](std::int32_t& ch) {
    if (!limits::kChannel.Holds(ch)) ch = -1;
  };
  // Every band's channel, then the four single channels (K-complex, both EOGs, EMG).
  for (BandWaveRecord& w : read.bands) none(w.channel);
  for (std::int32_t* ch : {&read.kComplex.channel, &read.eogRight.channel, &read.eogLeft.channel, &read.emgChannel})
    none(*ch);
  // `cause` is filled only for this outcome; the other refusals leave it as it was.
  if (!InRange(read)) {
    if (cause != nullptr) *cause = WaveFormValueOutOfRange(read);
    return WaveTemplateRead::kValueOutOfRange;
  }
  *block = read;
  return WaveTemplateRead::kRead;
}

WaveTemplateRead ReadWaveFormTemplate(const std::string& path, WaveFormRecognitionParam* block,
                                      std::size_t* bytesRead, std::string* cause) {
  const std::optional<std::string> bytes = sys::ReadWholeFile(path);
  // Set even on failure: 0 when the file could not be read.
  if (bytesRead != nullptr) *bytesRead = bytes ? bytes->size() : 0;
  if (!bytes) return WaveTemplateRead::kCannotOpen;
  // The span views the string's characters as bytes; `bytes` outlives the call, so the view stays
  // valid while parsing.
  return ParseWaveFormTemplate(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), block,
      cause);
}

std::string WaveFormValueOutOfRange(const WaveFormRecognitionParam& block) {
  // Resource ids passed to res::LoadString for the user-facing field names.
  constexpr std::uint32_t kIdsHalfWave = 63585;
  constexpr std::uint32_t kIdsColour = 63590;
  constexpr std::uint32_t kIdsPrecision = 63591;
  const auto cause = [](const std::string& field, double value, const StoredLimit& limit) {
    char number[64];
    // Whole-number limits print without decimals, so colour 16777216 shows as "16777216" rather
    // than "%g"'s "1.67772e+07".
    std::snprintf(number, sizeof number, limit.whole ? "%.0f" : "%g", value);
    return field + " " + number + " (" + LimitRangeText(limit) + ")";
  };
  constexpr StoredLimit kColour{"colour", 0, 0x00FFFFFF, true};
  constexpr StoredLimit kPrecision{"precision", 0, 1, true};
  // Checked in order: precision (0 .. 1), then each band's half-wave count and colour, then the
  // three single colours. Only the first failure is reported.
  if (!kPrecision.Holds(block.precision)) return cause(res::LoadString(kIdsPrecision), block.precision, kPrecision);
  for (const BandWaveRecord& w : block.bands) {
    if (!limits::kHalfWaveCount.Holds(w.halfWaveCount))
      return cause(w.name + " " + res::LoadString(kIdsHalfWave), w.halfWaveCount, limits::kHalfWaveCount);
    // The limit 0x00FFFFFF fails any colour with a bit set in its top byte.
    if (!kColour.Holds(w.colour)) return cause(w.name + " " + res::LoadString(kIdsColour), w.colour, kColour);
  }
  for (const auto* r : {&block.kComplex.colour, &block.eogRight.colour, &block.eogLeft.colour})
    if (!kColour.Holds(*r)) return cause(res::LoadString(kIdsColour), *r, kColour);
  // An empty string means every checked value holds; WriteWaveFormTemplate relies on this.
  return {};
}

std::string WaveFormTemplateBytes(const WaveFormRecognitionParam& block) {
  // The image is zero-filled before Store writes the block into it.
  std::array<std::uint8_t, WaveFormRecognitionParam::kSize> image{};
  block.Store(image);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

bool WriteWaveFormTemplate(const std::string& path, const WaveFormRecognitionParam& block) {
  // Nothing that the loader would refuse is written.
  if (const std::string field = WaveFormValueOutOfRange(block); !field.empty()) {
    // On a refusal the fault is reported and the existing file is never touched.
    ReportWriteFault(path, field);
    return false;
  }
  return sys::WriteFileAtomic(path, WaveFormTemplateBytes(block));
}

int IsTemplateAnimalCompatible(const WaveFormRecognitionParam& block, std::int32_t animalOnlyMode) {
  // Outside the animal-only mode (0), every template is accepted.
  if (animalOnlyMode == 0) return 1;
  using W = WaveFormRecognitionParam;
  for (const W::Band b : {W::kDelta, W::kTheta, W::kAlpha, W::kSpindle})
    if (block.bands[static_cast<std::size_t>(b)].channel > -1) return 0;
  for (const std::int32_t ch : {block.kComplex.channel, block.eogRight.channel, block.eogLeft.channel})
    if (ch > -1) return 0;
  return 1;
}

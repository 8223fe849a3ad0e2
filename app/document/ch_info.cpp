/*
 * Holds one channel's display and filter settings, converts them to and from a fixed
 * channel-settings record, and checks a loaded record before it is used. A record is written
 * zero-filled at fixed offsets and read back field by field; displayInvert is not stored and comes
 * back as 0. The display-type data area also carries up to kNamedRanges named level ranges of 24
 * bytes each, which LevelLabelOf searches.
 */
#include "app/document/ch_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/document/byte_image.h"

LyrChInfo::LyrChInfo() { SetDefault(); }

void LyrChInfo::SetDefault() {
  startOffset = 0;
  readCount = 0;
  readX.clear();
  // Asks for the buffer's memory to be released as well as emptying it.
  readX.shrink_to_fit();
  colour = 0;
  smoothingCount = 1;
  filterKind = 0;
  filterMode = 4;
  cut1Hz = 0.2;
  cut2Hz = 20.0;
  notch = 0;
  lineFrequencyHz = 50.0;
  baseLine = 0;
  invert = 0;
  show = 1;
  gain = 1.0;
  displayInvert = 0;
  scaleMode = 1;
  scaleValue = 50.0;
  // Word 6 is the named-range count, 1 here; ChannelSettingsInRange checks word 5 against 7.
  displayTypeWords = {1, 0, 0, 0, 0, 1, 1};
  displayTypeData.fill(0);
}

bool LyrChInfo::GetReadX(int n) {
  readX.clear();
  readX.shrink_to_fit();
  readCount = 0;
  // readCount is set only after the buffer is in place, so it matches readX's size. A count of 0
  // or less gives an empty buffer and success.
  if (n <= 0) return true;
  try {
    readX.assign(static_cast<std::size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    // On allocation failure the buffer stays empty, readCount stays 0, and false is returned.
    readX.clear();
    return false;
  }
  readCount = n;
  return true;
}

namespace {
constexpr std::size_t kSize = kChannelSettingsSize;
}

void StoreChannelSettings(const LyrChInfo& ch, std::uint8_t* record) {
  bytes::Span b(record, kSize);
  // Zeroed first so that gaps between fields, such as bytes 54..55 and 66..71, are written as
  // zero.
  std::memset(record, 0, kSize);
  bytes::Put<std::uint32_t>(b, 0, ch.colour);
  bytes::Put<std::int32_t>(b, 4, ch.smoothingCount);
  // Filter kind at 8, notch at 32 and line frequency at 40 are the same offsets that
  // ReadChannelSettingsTable fills in when it widens older tables.
  bytes::Put<std::int32_t>(b, 8, ch.filterKind);
  bytes::Put<std::uint32_t>(b, 12, ch.filterMode);
  bytes::Put<double>(b, 16, ch.cut1Hz);
  bytes::Put<double>(b, 24, ch.cut2Hz);
  bytes::Put<std::int32_t>(b, 32, ch.notch);
  bytes::Put<double>(b, 40, ch.lineFrequencyHz);
  bytes::Put<std::uint16_t>(b, 48, ch.baseLine);
  bytes::Put<std::uint16_t>(b, 50, ch.invert);
  bytes::Put<std::uint16_t>(b, 52, ch.show);
  bytes::Put<double>(b, 56, ch.gain);
  bytes::Put<std::uint16_t>(b, 64, ch.scaleMode);
  bytes::Put<double>(b, 72, ch.scaleValue);
  bytes::PutArray(b, 80, ch.displayTypeWords);
  std::memcpy(record + 96, ch.displayTypeData.data(), ch.displayTypeData.size());
}

void LoadChannelSettings(const std::uint8_t* record, LyrChInfo& ch) {
  bytes::CSpan b(record, kSize);
  ch.colour = bytes::Get<std::uint32_t>(b, 0);
  ch.smoothingCount = bytes::Get<std::int32_t>(b, 4);
  ch.filterKind = bytes::Get<std::int32_t>(b, 8);
  // Stored as 32 bits but kept as 16, so only the low half of the stored word survives.
  ch.filterMode = static_cast<std::uint16_t>(bytes::Get<std::uint32_t>(b, 12));
  ch.cut1Hz = bytes::Get<double>(b, 16);
  ch.cut2Hz = bytes::Get<double>(b, 24);
  ch.notch = bytes::Get<std::int32_t>(b, 32);
  ch.lineFrequencyHz = bytes::Get<double>(b, 40);
  ch.baseLine = bytes::Get<std::uint16_t>(b, 48);
  ch.invert = bytes::Get<std::uint16_t>(b, 50);
  ch.show = bytes::Get<std::uint16_t>(b, 52);
  ch.gain = bytes::Get<double>(b, 56);
  // Not part of the record, so every load resets it.
  ch.displayInvert = 0;
  ch.scaleMode = bytes::Get<std::uint16_t>(b, 64);
  ch.scaleValue = bytes::Get<double>(b, 72);
  bytes::GetArray(b, 80, ch.displayTypeWords);
  std::memcpy(ch.displayTypeData.data(), record + 96, ch.displayTypeData.size());
}

bool ChannelSettingsInRange(const LyrChInfo& ch) {
  for (const double v : {ch.cut1Hz, ch.cut2Hz, ch.lineFrequencyHz, ch.gain, ch.scaleValue})
    if (!std::isfinite(v)) return false;
  for (int k = 0; k < LyrChInfo::kNamedRanges; ++k) {
    const LyrChInfo::NamedRange r = ch.GetNamedRange(k);
    if (!std::isfinite(r.low) || !std::isfinite(r.high)) return false;
  }
  // Every double must be finite before these bounds are checked. The word-6 limit is the same
  // value that NamedRangeCount clamps to.
  return ch.smoothingCount <= kMaxSmoothingPoints && ch.filterMode <= 4 && ch.displayTypeWords[5] <= 7 &&
         ch.displayTypeWords[6] <= LyrChInfo::kNamedRanges;
}

LyrChInfo::NamedRange LyrChInfo::GetNamedRange(int index) const {
  NamedRange r;
  // An index outside 0 .. kNamedRanges − 1 returns a default-built range.
  if (index < 0 || index >= kNamedRanges) return r;
  const bytes::CSpan b(displayTypeData);
  // Each range takes 24 bytes: an 8-byte label, low at 8, high at 16. Index 2 puts its label at
  // 48..55, low at 56 and high at 64.
  const std::size_t at = static_cast<std::size_t>(index) * 24;
  r.label = bytes::GetText(b, at, 8);
  r.low = bytes::Get<double>(b, at + 8);
  r.high = bytes::Get<double>(b, at + 16);
  return r;
}

void LyrChInfo::SetNamedRange(int index, const NamedRange& range) {
  // Out-of-range indices are ignored, so nothing outside displayTypeData is written.
  if (index < 0 || index >= kNamedRanges) return;
  const bytes::Span b(displayTypeData);
  const std::size_t at = static_cast<std::size_t>(index) * 24;
  bytes::PutText(b, at, 8, range.label);
  bytes::Put<double>(b, at + 8, range.low);
  bytes::Put<double>(b, at + 16, range.high);
}

// The stored count is clamped into 0 .. kNamedRanges, so the search below never indexes past the
// table.
int LyrChInfo::NamedRangeCount() const { return std::clamp<int>(displayTypeWords[6], 0, kNamedRanges); }

std::string LyrChInfo::LevelLabelOf(double v) const {
  for (int k = 0; k < NamedRangeCount(); ++k) {
    NamedRange r = GetNamedRange(k);
    // Ranges are half-open and searched in order, so the first match wins and a value equal to a
    // range's high falls to a later range. No match, or a NaN value, gives an empty string.
    if (r.low <= v && v < r.high) return r.label;
  }
  return {};
}

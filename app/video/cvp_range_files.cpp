// The stored forms of the video controller: range files of video sets and the auto-play list,
// and the small helpers the play-range editing shares.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "app/document/byte_image.h"
#include "app/video/cvp_info_exchange.h"
#include "platform/system/code_page.h"

namespace {

// Views the text's bytes in place without copying, so the span is only valid while the data behind
// the string_view lives.
bytes::CSpan AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Shown part of the picture of a version-1 entry (fractions top, bottom, left, right) as split
// kind, column and row.
void MapOldFractions(double top, double bottom, double left, double right, AutoPlayEntry& e) {
  // Exact comparison: only fractions stored as exactly these values match a layout.
  auto is = [](double a, double b) { return a == b; };
  // Any rectangle that matches none of the layouts below keeps kind 1, column 1, row 1. The
  // lower-right quarter (0.5, 1, 0.5, 1) ends the same way.
  e.splitKind = 1;
  e.splitColumn = 1;
  e.splitRow = 1;
  // The whole picture maps to kind 0 with column and row 0.
  if (is(top, 0.0) && is(bottom, 1.0) && is(left, 0.0) && is(right, 1.0)) {
    e.splitKind = 0;
    e.splitColumn = 0;
    e.splitRow = 0;
  } else if (is(top, 0.0) && is(bottom, 0.5) && is(left, 0.0) && is(right, 0.5)) {
    // Upper-left quarter.
    e.splitColumn = 0;
    e.splitRow = 0;
  } else if (is(top, 0.5) && is(bottom, 1.0) && is(left, 0.0) && is(right, 0.5)) {
    // Lower-left quarter (top at 0.5).
    e.splitColumn = 0;
    e.splitRow = 1;
  } else if (is(top, 0.0) && is(bottom, 0.5) && is(left, 0.5) && is(right, 1.0)) {
    // Upper-right quarter (left at 0.5).
    e.splitColumn = 1;
    e.splitRow = 0;
  }
}

}  // namespace

// True only when StoreText reports that the whole path, as UTF-8, fits in kAutoPlayPathBytes.
bool AutoPlayPathFits(const std::string& path) {
  return sys::StoreText(path, kAutoPlayPathBytes, sys::CodePage::Utf8).whole;
}

std::string EncodeAutoPlayList(const std::vector<AutoPlayEntry>& entries) {
  // A 4-byte header (16-bit version, 16-bit entry count) followed by zero-filled entries of
  // kAutoPlayEntryBytesV2 each. Three entries take 4 + 3 * kAutoPlayEntryBytesV2 bytes.
  std::string out(4 + entries.size() * kAutoPlayEntryBytesV2, '\0');
  bytes::Span b{reinterpret_cast<std::uint8_t*>(out.data()), out.size()};
  // Only version 2 is ever written; version 1 is only read.
  bytes::Put<std::uint16_t>(b, 0, 2);
  bytes::Put<std::int16_t>(b, 2, static_cast<std::int16_t>(entries.size()));
  std::size_t off = 4;
  for (const AutoPlayEntry& e : entries) {
    // Each path keeps its terminator (the reader takes a path without one as cut). The list
    // takes no path that does not fit (AutoPlayPathFits).
    bytes::PutPath(b, off, kAutoPlayPathBytes, e.rawPath);
    // Entry layout: raw path at 0, result path at 260, start and end times at 520 and 528, a
    // 128-byte comment at 536, split kind/column/row at 664/666/668, the recording start array at
    // 670 and the offset at 686.
    bytes::PutPath(b, off + 260, kAutoPlayPathBytes, e.resultPath);
    bytes::Put<double>(b, off + 520, e.startTime);
    bytes::Put<double>(b, off + 528, e.endTime);
    bytes::PutText(b, off + 536, 128, e.comment);
    bytes::Put<std::uint16_t>(b, off + 664, e.splitKind);
    bytes::Put<std::uint16_t>(b, off + 666, e.splitColumn);
    bytes::Put<std::uint16_t>(b, off + 668, e.splitRow);
    bytes::PutArray(b, off + 670, e.recordingStart);
    bytes::Put<double>(b, off + 686, e.recordingOffset);
    off += kAutoPlayEntryBytesV2;
  }
  return out;
}

bool DecodeAutoPlayList(std::string_view data, std::vector<AutoPlayEntry>& entries) {
  entries.clear();
  // Fewer than 4 bytes cannot hold the header.
  if (data.size() < 4) return false;
  const bytes::CSpan b = AsBytes(data);
  const auto version = bytes::Get<std::uint16_t>(b, 0);
  const auto count = bytes::Get<std::int16_t>(b, 2);
  if (version != 1 && version != 2) return false;
  // A negative count has nothing sound to allocate: the file counts as unreadable.
  if (count < 0) return false;
  // A version 1 entry keeps four doubles (32 bytes) where version 2 keeps three 16-bit split words
  // (6 bytes). The offsets up to 664 are the same in both.
  const std::size_t size = version == 2 ? kAutoPlayEntryBytesV2 : kAutoPlayEntryBytesV1;
  // The whole list is checked for room before anything is read, and bytes past the last entry are
  // ignored. For example, version 2 with count 2 needs 4 + 2 * kAutoPlayEntryBytesV2 bytes.
  if (data.size() < 4 + static_cast<std::size_t>(count) * size) return false;
  // Entries are read into a local vector, so the caller's vector stays empty when any entry fails
  // part way.
  std::vector<AutoPlayEntry> read(static_cast<std::size_t>(count));
  std::size_t off = 4;
  // A path that runs to its field's end without its terminator was cut: the file is damaged.
  auto terminated = [&b](std::size_t at) {
    const bytes::CSpan field = b.subspan(at, 260);
    return std::find(field.begin(), field.end(), std::uint8_t{0}) != field.end();
  };
  for (AutoPlayEntry& e : read) {
    if (!terminated(off) || !terminated(off + 260)) return false;
    e.rawPath = bytes::GetPath(b, off, 260);
    e.resultPath = bytes::GetPath(b, off + 260, 260);
    e.startTime = bytes::Get<double>(b, off + 520);
    e.endTime = bytes::Get<double>(b, off + 528);
    e.comment = bytes::GetText(b, off + 536, 128);
    std::size_t tail = off + 664;
    if (version == 2) {
      e.splitKind = bytes::Get<std::uint16_t>(b, tail);
      e.splitColumn = bytes::Get<std::uint16_t>(b, tail + 2);
      e.splitRow = bytes::Get<std::uint16_t>(b, tail + 4);
      tail += 6;
    } else {
      // The four doubles at 664 are taken in the order top, bottom, left, right.
      MapOldFractions(bytes::Get<double>(b, tail), bytes::Get<double>(b, tail + 8), bytes::Get<double>(b, tail + 16),
                      bytes::Get<double>(b, tail + 24), e);
      tail += 32;
    }
    // The recording start follows the split part, so it sits at 670 in version 2 and at 696 in
    // version 1.
    bytes::GetArray(b, tail, e.recordingStart);
    e.recordingOffset = bytes::Get<double>(b, tail + 16);
    off += size;
  }
  entries = std::move(read);
  return true;
}

std::string EncodeRangeFile(std::int16_t setWord, const std::vector<VideoFileRecord>& records) {
  std::size_t size = 8;
  // Each record has 276 fixed bytes (two doubles, a 256-byte name, a 32-bit range count) plus 16
  // bytes per range. For example, one record with two ranges gives 8 + 276 + 32 = 316 bytes.
  for (const VideoFileRecord& r : records) size += 8 + 8 + 256 + 4 + r.ranges.size() * 16;
  std::string out(size, '\0');
  bytes::Span b{reinterpret_cast<std::uint8_t*>(out.data()), out.size()};
  bytes::Put<std::uint16_t>(b, 0, 2);
  bytes::Put<std::int16_t>(b, 2, setWord);
  // The 8-byte header holds the version, the set word and a 32-bit record count.
  bytes::Put<std::uint32_t>(b, 4, static_cast<std::uint32_t>(records.size()));
  std::size_t off = 8;
  for (const VideoFileRecord& r : records) {
    bytes::Put<double>(b, off, r.startTime);
    bytes::Put<double>(b, off + 8, r.endTime);
    bytes::PutPath(b, off + 16, 256, r.name);
    bytes::Put<std::uint32_t>(b, off + 272, static_cast<std::uint32_t>(r.ranges.size()));
    off += 276;
    for (const auto& [begin, end] : r.ranges) {
      bytes::Put<double>(b, off, begin);
      bytes::Put<double>(b, off + 8, end);
      off += 16;
    }
  }
  return out;
}


bool DecodeRangeFile(std::string_view data, std::int16_t& setWord, std::vector<VideoFileRecord>& records) {
  records.clear();
  const bytes::CSpan b = AsBytes(data);
  std::size_t off = 0;
  auto left = [&] { return data.size() - off; };
  // off only moves forward after a check, so the unsigned left() never wraps.
  if (left() < 2) return false;
  const auto version = bytes::Get<std::uint16_t>(b, 0);
  off = 2;
  if (version != 1 && version != 2) return false;
  std::int16_t word = 0;
  // Version 1 has no set word: its count follows the version at offset 2, and the set word reads
  // as 0.
  if (version == 2) {
    if (left() < 2) return false;
    word = bytes::Get<std::int16_t>(b, off);
    off += 2;
    if (word < 0) return false;
  }
  if (left() < 4) return false;
  const auto count = bytes::Get<std::uint32_t>(b, off);
  off += 4;
  // Every record needs its fixed part: a count beyond the bytes left is a damaged file.
  if (count == 0 || count > left() / kRangeRecordBytes) return false;
  std::vector<VideoFileRecord> read(count);
  for (VideoFileRecord& r : read) {
    // Ranges of the earlier records use up bytes, so each record checks its fixed part again.
    if (left() < kRangeRecordBytes) return false;
    r.startTime = bytes::Get<double>(b, off);
    r.endTime = bytes::Get<double>(b, off + 8);
    r.name = bytes::GetPath(b, off + 16, 256);
    const auto ranges = bytes::Get<std::uint32_t>(b, off + 272);
    off += kRangeRecordBytes;
    // The same division check bounds the range count before the resize.
    if (ranges > left() / 16) return false;
    r.ranges.resize(ranges);
    for (auto& [begin, end] : r.ranges) {
      begin = bytes::Get<double>(b, off);
      end = bytes::Get<double>(b, off + 8);
      off += 16;
    }
  }
  // Both outputs are set only on success; setWord is left as it was on any failure.
  setWord = word;
  records = std::move(read);
  return true;
}

// Only neighbours are compared, so records must come in start order; the last record is never
// changed. For example, start 10, end 25 and a next start of 20 gives end 20, and the last range
// ends at 10, counted from the record's start.
void TrimOverlappingFiles(std::vector<VideoFileRecord>& records) {
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    VideoFileRecord& r = records[i];
    const double next = records[i + 1].startTime;
    if (r.endTime <= next) continue;
    // A record without play ranges has no last range to end early.
    if (!r.ranges.empty()) r.ranges.back().second = next - r.startTime;
    r.endTime = next;
  }
}

// Binary units with three decimals: 1536 gives "1.500KB", and 500 gives "500.000B".
std::string VideoSizeText(std::uint64_t n) {
  char text[64];
  const double v = static_cast<double>(n);
  if (n >= (std::uint64_t{1} << 30)) {
    std::snprintf(text, sizeof text, "%.3fGB", v / static_cast<double>(std::uint64_t{1} << 30));
  } else if (n >= (std::uint64_t{1} << 20)) {
    std::snprintf(text, sizeof text, "%.3fMB", v / static_cast<double>(std::uint64_t{1} << 20));
  } else if (n >= (std::uint64_t{1} << 10)) {
    std::snprintf(text, sizeof text, "%.3fKB", v / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%.3fB", v);
  }
  return text;
}

// Closed intervals: [0,5] and [5,9] touch and count as overlapping.
int RangesOverlap(double a1, double a2, double b1, double b2) { return b1 <= a2 && a1 <= b2 ? 1 : 0; }

// Appends with no check of order or overlap, and always returns 1.
int AddEffectiveRangeInfo(VideoFileRecord& record, double begin, double end) {
  record.ranges.emplace_back(begin, end);
  return 1;
}

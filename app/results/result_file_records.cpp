// The parts of a result analysis file that its writer and its reader share.
#include "app/results/result_file_records.h"

#include <ctime>

#include "app/results/result_analysis_file.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"

// Passes the text and the style and button flags to the platform message box and returns the
// answer it gives.
int ResultFileMessageBoxes::Message(const std::string& text, std::uint32_t type) {
  return ui::MessageBox(text, type);
}

namespace rafrec {

std::string Text(std::uint32_t id) { return res::LoadString(id); }
// Puts the name of the failed method on the line above the string-table text for id.
std::string Failure(const char* method, std::uint32_t id) { return std::string(method) + "\n" + Text(id); }

std::string Format(std::string text, std::initializer_list<std::string_view> args) {
  // Each %s is looked for from just past the previous replacement, so an argument that itself
  // holds %s is never replaced again. Spare arguments are ignored and spare placeholders stay as
  // they are. Example: "%s of %s" with {"3","10"} gives "3 of 10".
  std::size_t from = 0;
  for (std::string_view a : args) {
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, a);
    from = at + a.size();
  }
  return text;
}

// ---- the channel processing record -----------------------------------------------------

void StoreProcessingRecord(const LyrChInfo& ch, bytes::Span b, std::size_t off) {
  // The record spans 48 bytes from off: an int32 at 0 and a uint16 at 4, with bytes 6 and 7 not
  // touched. Then come fields at 8, 12, 16, 24, 32, 36 and 40, the last being an 8-byte double.
  bytes::Put<std::int32_t>(b, off + 0, ch.smoothingCount);
  bytes::Put<std::uint16_t>(b, off + 4, ch.baseLine);
  bytes::Put<std::int32_t>(b, off + 8, ch.filterKind);
  bytes::Put<std::uint32_t>(b, off + 12, ch.filterMode);
  bytes::Put<double>(b, off + 16, ch.cut1Hz);
  bytes::Put<double>(b, off + 24, ch.cut2Hz);
  bytes::Put<std::int32_t>(b, off + 32, ch.notch);
  bytes::Put<std::uint32_t>(b, off + 36, ch.invert);
  bytes::Put<double>(b, off + 40, ch.lineFrequencyHz);
}

void LoadProcessingRecord(bytes::CSpan b, std::size_t off, LyrChInfo& ch) {
  ch.smoothingCount = bytes::Get<std::int32_t>(b, off + 0);
  ch.baseLine = bytes::Get<std::uint16_t>(b, off + 4);
  ch.filterKind = bytes::Get<std::int32_t>(b, off + 8);
  // filterMode and invert take four bytes in the block, but only the low 16 bits of what is read
  // are kept.
  ch.filterMode = static_cast<std::uint16_t>(bytes::Get<std::uint32_t>(b, off + 12));
  ch.cut1Hz = bytes::Get<double>(b, off + 16);
  ch.cut2Hz = bytes::Get<double>(b, off + 24);
  ch.notch = bytes::Get<std::int32_t>(b, off + 32);
  ch.invert = static_cast<std::uint16_t>(bytes::Get<std::uint32_t>(b, off + 36));
  ch.lineFrequencyHz = bytes::Get<double>(b, off + 40);
}

void DefaultProcessing(LyrChInfo& ch) {
  // Copies only the nine processing fields from a default-constructed record, so the channel's
  // other fields stay as they are.
  const LyrChInfo d;
  ch.smoothingCount = d.smoothingCount;
  ch.baseLine = d.baseLine;
  ch.filterKind = d.filterKind;
  ch.filterMode = d.filterMode;
  ch.cut1Hz = d.cut1Hz;
  ch.cut2Hz = d.cut2Hz;
  ch.notch = d.notch;
  ch.invert = d.invert;
  ch.lineFrequencyHz = d.lineFrequencyHz;
}

// ---- the recording-information area ----------------------------------------------------

void StoreRecordInfo(const LyrRecordInfo& r, bytes::Span b, std::size_t off) {
  // Subject name and memo are fixed at 22 and 62 bytes. Each free-comment slot k lies
  // kRecCommentSize bytes after slot k-1, with its label first and its text right after. The
  // number of slots comes from the size of r.freeComments, not from the block, for both the store
  // and the load.
  bytes::PutText(b, off + raf::kRecSubjectName, 22, r.subjectName);
  bytes::Put<std::int16_t>(b, off + raf::kRecGender, r.gender);
  bytes::Put<std::int32_t>(b, off + raf::kRecAgeYears, r.ageYears);
  bytes::Put<std::int32_t>(b, off + raf::kRecAgeMonths, r.ageMonths);
  bytes::PutText(b, off + raf::kRecMemo, 62, r.memo);
  for (std::size_t k = 0; k < r.freeComments.size(); ++k) {
    const std::size_t at = off + raf::kRecComments + k * raf::kRecCommentSize;
    bytes::PutText(b, at, raf::kRecCommentLabel, r.freeComments[k].label);
    bytes::PutText(b, at + raf::kRecCommentLabel, raf::kRecCommentText, r.freeComments[k].text);
  }
}

void LoadRecordInfo(bytes::CSpan b, std::size_t off, LyrRecordInfo& r) {
  r.subjectName = bytes::GetText(b, off + raf::kRecSubjectName, 22);
  r.gender = bytes::Get<std::int16_t>(b, off + raf::kRecGender);
  r.ageYears = bytes::Get<std::int32_t>(b, off + raf::kRecAgeYears);
  r.ageMonths = bytes::Get<std::int32_t>(b, off + raf::kRecAgeMonths);
  r.memo = bytes::GetText(b, off + raf::kRecMemo, 62);
  for (std::size_t k = 0; k < r.freeComments.size(); ++k) {
    const std::size_t at = off + raf::kRecComments + k * raf::kRecCommentSize;
    r.freeComments[k].label = bytes::GetText(b, at, raf::kRecCommentLabel);
    r.freeComments[k].text = bytes::GetText(b, at + raf::kRecCommentLabel, raf::kRecCommentText);
  }
}

std::array<std::uint16_t, 6> AddSeconds(const std::array<std::uint16_t, 7>& start, std::int64_t seconds) {
  // seconds is split into whole days, added to tm_mday, and the rest, added to tm_sec. timegm
  // carries the fields that overflow and gmtime_r splits the result back into fields, both in UTC,
  // so no zone or daylight shift enters. Example: 23:59:30 plus 45 s sets tm_sec to 75, which
  // comes back as 00:00:15 of the next day. start[6] is never read.
  std::tm t{};
  t.tm_year = start[0] - 1900;
  t.tm_mon = start[1] - 1;
  t.tm_mday = start[2];
  t.tm_hour = start[3];
  t.tm_min = start[4];
  t.tm_sec = static_cast<int>(start[5] + seconds % 86400);
  t.tm_mday += static_cast<int>(seconds / 86400);
  const std::time_t flat = timegm(&t);
  std::tm out{};
  gmtime_r(&flat, &out);
  return {static_cast<std::uint16_t>(out.tm_year + 1900), static_cast<std::uint16_t>(out.tm_mon + 1),
          static_cast<std::uint16_t>(out.tm_mday),        static_cast<std::uint16_t>(out.tm_hour),
          static_cast<std::uint16_t>(out.tm_min),         static_cast<std::uint16_t>(out.tm_sec)};
}

}  // namespace rafrec

using namespace rafrec;

std::string CompanionPath(const std::string& path, const char* extension) {
  // The extension is cut only at a dot that comes after the last slash. "a/x.dat" becomes "a/x."
  // plus the extension, while in "a.b/x" the dot belongs to a folder and the extension is simply
  // appended.
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? path.substr(0, dot)
                               : path;
  return base + "." + extension;
}

// Forwards to rafrec::StoreRecordInfo. The processing, AddSeconds and load functions below forward
// to their rafrec versions in the same way.
void StoreRafRecordInfo(const LyrRecordInfo& record, std::span<std::uint8_t> block, std::size_t offset) {
  StoreRecordInfo(record, block, offset);
}

void StoreRafProcessingRecord(const LyrChInfo& channel, std::span<std::uint8_t> block, std::size_t offset) {
  StoreProcessingRecord(channel, block, offset);
}

std::array<std::uint16_t, 6> AddRafSeconds(const std::array<std::uint16_t, 7>& start, std::int64_t seconds) {
  return AddSeconds(start, seconds);
}

void LoadRafRecordInfo(std::span<const std::uint8_t> block, std::size_t offset, LyrRecordInfo& record) {
  LoadRecordInfo(block, offset, record);
}

// The subject and recording header that begins every delimited text output, and the free
// comments of a recording's "SLEEP" property group.
#include <cstdio>
#include <functional>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/subject_preview.h"
#include "app/document/text_sink.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"
#include "platform/system/binary_file.h"
#include "platform/system/code_page.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/locale.h"
#include "platform/ui/dialog.h"

namespace {

// An empty path gives empty text without calling FileNameOf.
std::string NameAndExtension(const std::string& path) { return path.empty() ? std::string() : sys::FileNameOf(path); }

}  // namespace

// Mode 0 writes to the file and mode 1 inserts into the edit control. Any other mode returns 0 and
// writes nothing. A null target drops the lines, but the counter still rises.
int CQLM2_AnalyzerDoc::OutputTextHeader(int mode, sys::AtomicFileWriter* file, ui::Control* edit, int* lineCounter) {
  if (mode != 0 && mode != 1) return 0;
  return PutTextHeader(
      [&](const std::string& line) {
        if (mode == 0) {
          // Files get CR LF line ends, as through the text sink.
          std::string crlf;
          for (char ch : line) {
            // E.g. "a\n" becomes "a\r\n".
            if (ch == '\n') crlf += '\r';
            crlf += ch;
          }
          // Lines are converted from UTF-8 to the ANSI code page before writing.
          if (file != nullptr) file->Write(sys::FromUtf8(crlf, sys::AnsiCodePage()));
        } else if (edit != nullptr) {
          edit->ReplaceSel(line);
        }
      },
      lineCounter);
}

int CQLM2_AnalyzerDoc::OutputTextHeader(TextSink& sink, int* lineCounter) {
  return PutTextHeader([&sink](const std::string& line) { sink.Write(line); }, lineCounter);
}

int CQLM2_AnalyzerDoc::OutputTextHeader(std::string& clipboardText, int* lineCounter) {
  return PutTextHeader([&clipboardText](const std::string& line) { clipboardText += line; }, lineCounter);
}

// Writes exactly 16 lines: six record lines, then ten comment lines. lineCounter rises by 16
// whatever put does, and the result is always 1.
int CQLM2_AnalyzerDoc::PutTextHeader(const std::function<void(const std::string&)>& put, int* lineCounter) {
  const char sep = OutputDelimiter();
  // Names, memos and comments are the user's texts: each is one cell whatever it holds.
  auto cell = [sep](const std::string& text) { return DelimitedField(text, sep); };
  auto labelled = [&](std::uint32_t id, const std::string& value, bool present) {
    // An absent value writes only the label cell, with no separator after it.
    put(present ? cell(res::LoadString(id)) + sep + cell(value) + "\n" : cell(res::LoadString(id)) + "\n");
  };
  const LyrRecordInfo& r = RecordInfo;
  const bool hide = HideSubjectName != 0;

  labelled(2350, NameAndExtension(r.path), true);
  // The result file name is shown only when ResultModifiedState is nonzero; otherwise the label is
  // followed by an empty cell.
  labelled(2361, ResultModifiedState != 0 ? NameAndExtension(ResultPath) : std::string(), true);
  labelled(2351, hide ? HiddenText(r.subjectName) : std::string(r.subjectName), !r.subjectName.empty());
  // Gender 0 and 1 use resource texts; any other value gives an empty cell.
  const std::string gender = r.gender == 0 ? res::LoadString(2356) : r.gender == 1 ? res::LoadString(2357) : "";
  labelled(2352, gender, true);
  // Written when either part is nonzero, e.g. years, their unit, a space, then months and their
  // unit.
  labelled(2354,
           std::to_string(r.ageYears) + res::LoadString(2353) + " " + std::to_string(r.ageMonths) + res::LoadString(2355),
           r.ageYears != 0 || r.ageMonths != 0);
  labelled(2358, r.memo, !r.memo.empty());
  const std::string commentFormat = res::LoadString(2391);
  for (int i = 0; i < 10; ++i) {
    // The format's length plus 16 bytes leaves room for the comment number; snprintf truncates
    // anything longer.
    std::vector<char> label(commentFormat.size() + 16);
    std::snprintf(label.data(), label.size(), commentFormat.c_str(), i + 1);
    const auto& item = r.freeComments[static_cast<std::size_t>(i)];
    // Empty comment slots still write their label line, keeping the header at 16 lines.
    if (item.label.empty() && item.text.empty()) {
      put(cell(label.data()) + "\n");
      continue;
    }
    // The text is hidden only when names are hidden and the item's label is a name label.
    const std::string text = hide && IsNameLabel(item.label) ? HiddenText(item.text) : std::string(item.text);
    put(cell(label.data()) + sep + cell(item.label) + sep + cell(text) + "\n");
  }
  if (lineCounter != nullptr) *lineCounter += 16;
  return 1;
}

// Returns 0 only when the file cannot be opened. A failed seek or count read returns 1 with
// comments unchanged; a short item stops the loop and keeps the earlier items.
int CQLM2_AnalyzerDoc::ReadSleepGroupComments(std::uint32_t groupOffset, const std::string& path,
                                              LyrRecordInfo& record) {
  sys::BinaryFile file;
  if (!file.Open(path, sys::BinaryFile::kRead)) return 0;
  auto u16 = [&file](std::uint16_t& v) {
    unsigned char b[2];
    if (!file.ReadExact(b, 2)) return false;
    // The two bytes are read little-endian, low byte first.
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
  };
  auto u32 = [&file](std::uint32_t& v) {
    unsigned char b[4];
    if (!file.ReadExact(b, 4)) return false;
    v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  };
  // One field: at most 1,023 bytes are kept (the rest is skipped), converted from the file's
  // code page.
  auto field = [&](std::string& out) {
    std::uint32_t length = 0;
    if (!u32(length)) return false;
    const std::uint32_t kept = length < 1023 ? length : 1023;
    std::vector<char> bytes(kept);
    if (kept != 0 && !file.ReadExact(bytes.data(), kept)) return false;
    // Bytes past the kept 1,023 are skipped with a relative seek, so the next field is read from
    // its own start.
    if (length > kept && !file.Seek(static_cast<std::int64_t>(length - kept), sys::BinaryFile::SeekFrom::Current))
      return false;
    std::string raw(bytes.data(), kept);
    const std::size_t zero = raw.find('\0');
    // The text ends at the first zero byte, if there is one.
    if (zero != std::string::npos) raw.resize(zero);
    out = sys::ToUtf8(raw, sys::AnsiCodePage());
    return true;
  };
  std::uint16_t count = 0;
  // The item count is the 16-bit value 22 bytes past the group's start.
  if (!file.Seek(static_cast<std::int64_t>(groupOffset) + 22) || !u16(count)) return 1;
  const int items = count < 10 ? count : 10;
  for (int i = 0; i < items; ++i) {
    std::string name, value;
    if (!field(name) || !field(value)) break;
    // Labels are cut to 20 and values to 30 by CutField; slots beyond the items read stay as they
    // were.
    record.freeComments[static_cast<std::size_t>(i)].label = CutField(name, 20);
    record.freeComments[static_cast<std::size_t>(i)].text = CutField(value, 30);
  }
  return 1;
}

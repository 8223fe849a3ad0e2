/*
 * Writes the chosen channels' raw samples over a range of epochs as a delimited text table. Each
 * line holds one sample instant: a time label, then each channel's value. Writer owns the
 * TextSink. Run checks the choice and the rates, opens the file, writes the header and column
 * line, then reads each epoch into the page buffer and writes its lines. After each line,
 * ApplyLimit compares the line count with OutputMaxLines. Past the limit it commits the file and
 * asks for a continuation file, which gets a fresh header. Write and commit failures throw
 * WriteFailed; these and out-of-memory abort the sink and are reported.
 */
#include "app/raw/raw_text_output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/text_sink.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint32_t kStrCannotMake = 63473;
constexpr std::uint32_t kStrEnterNewName = 63474;
constexpr std::uint32_t kStrComplete = 63475;
constexpr std::uint32_t kStrWriteFailed = 63477;
constexpr std::uint32_t kStrReadFailed = 63478;
constexpr std::uint32_t kStrMixedRates = 63479;
constexpr std::uint32_t kStrNoMemory = 2522;
constexpr char kWhere[] = "CMainFrame::OnRawTextOutput";
// For this source kind, every channel's buffer block is sized from channel 0's rate.
constexpr int kOwnRaw = 0;

// Thrown by Put and by failed commits; caught only in Run.
struct WriteFailed {};

// The file cannot be made: the output stops, told with the path and what it is or why not.
void TellCannotMake(const std::string& path, const sys::FileError& error, bool refused) {
  // A refusal at the gate has been told, naming the window in the way.
  if (refused) return;
  ui::MessageBox(sys::WithWhyNotWritten(res::LoadString(kStrCannotMake) + "\n" + path, path, error),
                 ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

class Writer {
 public:
  // owner parents the continuation file dialog.
  Writer(CQLM2_AnalyzerDoc& doc, ui::Window* owner) : doc_(doc), owner_(owner) {}

  int Run(const std::string& path, const std::array<std::uint16_t, 32>& flags, std::int32_t first, std::int32_t last);

 private:
  enum class Next { kGoOn, kStop, kFailed };

  void Put(const std::string& text) {
    if (!sink_.Write(text)) throw WriteFailed{};
  }
  // count_ is handed to OutputTextHeader with the sink; the blank line after the header adds one
  // more.
  void Header() {
    doc_.OutputTextHeader(sink_, &count_);
    Put("\n");
    ++count_;
  }
  Next ApplyLimit();

  CQLM2_AnalyzerDoc& doc_;
  ui::Window* owner_;
  TextSink sink_;
  // Starts at 1 and grows by one per line written here; ApplyLimit compares it with
  // OutputMaxLines.
  int count_ = 1;
};

Writer::Next Writer::ApplyLimit() {
  const std::int32_t limit = OutputMaxLines;
  // A limit of 0 or less means no limit. With a limit of 1000, the switch comes when count_
  // reaches 1001.
  if (limit <= 0 || count_ <= limit) return Next::kGoOn;
  // The folder is taken before the commit so the dialog opens where the last file went.
  const std::string folder = sys::FolderOf(sink_.TargetPath());
  // The full file is committed before the question, so it is kept even if the user cancels.
  if (!sink_.Commit()) throw WriteFailed{};
  ui::MessageBeep(ui::MB_ICONQUESTION);
  if (ui::MessageBoxId(kStrEnterNewName, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) return Next::kStop;
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), owner_);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  if (!folder.empty()) dlg.SetInitialFolder(folder);
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return Next::kStop;
  // A continuation that cannot be made ends the output; what was written stays.
  if (!sink_.Open(dlg.GetPathName())) {
    TellCannotMake(dlg.GetPathName(), sink_.LastError(), sink_.Refused());
    return Next::kFailed;
  }
  // The new file counts anew under its own header; the samples carry on where the last file
  // stopped.
  count_ = 1;
  Header();
  return Next::kGoOn;
}

int Writer::Run(const std::string& path, const std::array<std::uint16_t, 32>& flags, std::int32_t first,
                std::int32_t last) {
  ui::WaitCursor wait;
  // Clamped to 0..32, the size of flags.
  const int channels = std::clamp<int>(doc_.RecordInfo.channelCount, 0, 32);
  std::vector<int> chosen;
  for (int c = 0; c < channels; ++c)
    if (flags[static_cast<std::size_t>(c)] != 0) chosen.push_back(c);
  if (chosen.empty()) {
    ui::MessageBeep(ui::MB_ICONINFORMATION);
    ui::MessageBoxId(kStrComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
    return 1;
  }
  // One line holds one instant of every chosen channel: their rates must agree.
  const std::int32_t rate = doc_.ChInfo[static_cast<std::size_t>(chosen[0])].rate;
  // A non-positive rate is refused too, since every label divides by it.
  if (rate <= 0 || std::any_of(chosen.begin(), chosen.end(), [&](int c) {
        return doc_.ChInfo[static_cast<std::size_t>(c)].rate != rate;
      })) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrMixedRates, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 0;
  }
  // 'first' and 'last' are swapped if given in reverse, and a negative first epoch is raised to 0.
  const std::int32_t seconds = std::max<std::int32_t>(EpochSeconds, 1);
  if (first > last) std::swap(first, last);
  first = std::max<std::int32_t>(first, 0);

  // Where each channel's epoch lies in the read buffer.
  std::vector<std::size_t> offsets(static_cast<std::size_t>(channels), 0);
  for (int c = 1; c < channels; ++c) {
    const LyrChInfo& prev = doc_.ChInfo[static_cast<std::size_t>(doc_.RecordInfo.sourceKind == kOwnRaw ? 0 : c - 1)];
    offsets[static_cast<std::size_t>(c)] =
        offsets[static_cast<std::size_t>(c - 1)] + static_cast<std::size_t>(std::max(prev.rate, 0)) * seconds + 1;
  }
  const long long perEpoch = static_cast<long long>(rate) * seconds;
  const char sep = OutputDelimiter();

  if (!sink_.Open(path)) {
    TellCannotMake(path, sink_.LastError(), sink_.Refused());
    return 0;
  }
  try {
    // An empty buffer is treated in the loop as a failed read.
    std::vector<float> buffer(doc_.GetPageBufferSize(static_cast<unsigned>(seconds)));
    count_ = 1;
    Header();
    std::string line = "Time";
    line += sep;
    // Column line: "Time" then each chosen channel's unit, each followed by the separator.
    for (int c : chosen) (line += DelimitedField(doc_.ChInfo[static_cast<std::size_t>(c)].unit, sep)) += sep;
    Put(line + "\n");
    ++count_;
    // The header lines alone may already reach the limit.
    Next next = ApplyLimit();
    // The label of a sample is its second's label with the milliseconds behind: the second's
    // part is made once per second.
    std::string label;
    // A clock-time label also carries the start's part of a second.
    const std::int64_t startMs = ClockTimeDisplay != 0 ? doc_.StartMilliseconds() : 0;
    std::int64_t labelSecond = -1;
    std::size_t labelStem = 0;
    char cell[64];
    for (std::int32_t e = first; e <= last && next == Next::kGoOn; ++e) {
      std::fill(buffer.begin(), buffer.end(), 0.0f);
      if (buffer.empty() || doc_.GetRawData(e, seconds, buffer.data()) == 0) {
        // What was written stays; the user is told the table is short.
        if (!sink_.Commit()) throw WriteFailed{};
        ui::MessageBoxId(kStrReadFailed, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return 0;
      }
      for (long long j = 0; j < perEpoch && next == Next::kGoOn; ++j) {
        const long long sample = perEpoch * e + j;
        // Time since the recording's start. At rate 200, 30 s epochs, e = 2 and j = 150, the
        // sample is 12150 and ms = 60750.
        const std::int64_t ms = sample * 1000 / rate + startMs;
        // The label's second part is fetched only when the second changes.
        if (ms / 1000 != labelSecond) {
          labelSecond = ms / 1000;
          doc_.GetMSecTimeString(ClockTimeDisplay, std::max<std::int64_t>(labelSecond * 1000 - startMs, 0), &label);
          // The label's last three characters are dropped; each sample appends its own
          // milliseconds there.
          labelStem = label.size() - 3;
        }
        label.resize(labelStem);
        // Three zero-padded digits: 750 gives "750", 5 gives "005".
        const int milli = static_cast<int>(ms % 1000);
        label += static_cast<char>('0' + milli / 100);
        label += static_cast<char>('0' + milli / 10 % 10);
        label += static_cast<char>('0' + milli % 10);
        line = label;
        line += sep;
        for (int c : chosen) {
          // Fixed notation with six decimals, as "%f" prints it.
          const double v = buffer[offsets[static_cast<std::size_t>(c)] + static_cast<std::size_t>(j)];
          const auto done = std::to_chars(cell, cell + sizeof cell, v, std::chars_format::fixed, 6);
          line.append(cell, done.ptr);
          line += sep;
        }
        line += '\n';
        Put(line);
        ++count_;
        next = ApplyLimit();
      }
    }
    // A continuation that could not be opened returns 0 with no completion message; the earlier
    // file was already committed.
    if (next == Next::kFailed) return 0;
    // Commits the file still open once all epochs are written.
    if (sink_.IsOpen() && !sink_.Commit()) throw WriteFailed{};
  } catch (const WriteFailed&) {
    sink_.Abort();
    ui::MessageBox(std::string(kWhere) + "\n" + res::LoadString(kStrWriteFailed));
    return 0;
  } catch (const std::bad_alloc&) {
    sink_.Abort();
    ui::MessageBox(std::string(kWhere) + "\n" + res::LoadString(kStrNoMemory));
    return 0;
  }
  ui::MessageBeep(ui::MB_ICONINFORMATION);
  ui::MessageBoxId(kStrComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

}  // namespace

// Each call makes its own Writer, so no count or sink state carries over between outputs.
int WriteRawTextOutput(CQLM2_AnalyzerDoc& doc, const std::string& path, const std::array<std::uint16_t, 32>& flags,
                       std::int32_t firstEpoch, std::int32_t lastEpoch, ui::Window* owner) {
  Writer writer(doc, owner);
  return writer.Run(path, flags, firstEpoch, lastEpoch);
}

/*
 * Writes the trend window's data as delimited text to a file or the clipboard, and separately the
 * ECG R-R intervals. LimitedOutput holds the text sink and the line count that both writers share.
 * When a counted line crosses the user's line limit, it commits the current file or clipboard
 * portion and, if the user agrees, goes on in a fresh one. TrendTable gathers each shown graph's
 * values once, then writes a header, one table of per-epoch values and one section per graph whose
 * kind is per sample or per breath. Failed writes and failed allocations unwind as exceptions to
 * the two entry points, which abort the sink and tell the user.
 */
#include "app/trend/trend_text_output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <new>
#include <span>
#include <vector>

#include "app/document/analysis_clock.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/text_sink.h"
#include "app/document/trend_item_names.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/lyr_trend_values.h"
#include "app/trend/trend_settings.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {

// Thrown by a failed write, commit or reopening of a new file; Run and WriteEcgRrText catch it,
// abort the sink and report.
struct WriteFailed {};

// A result longer than 511 characters is cut short by snprintf.
std::string Format(const char* format, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The line counting, the line limit and the continuation in a new file or clipboard portion
// shared by the two outputs.
class LimitedOutput {
 public:
  // The clipboard choice is read from the setting once, here, so it holds for every portion of one
  // output.
  explicit LimitedOutput(ui::Window* owner) : owner_(owner), clipboard_(OutputToClipboard == 1) {}
  enum class Next { kGoOn, kStop };

  bool Clipboard() const { return clipboard_; }
  TextSink& Sink() { return sink_; }
  int& Count() { return count_; }
  // Opens the file or the clipboard portion; a file that cannot be made is told.
  bool Start(const std::string& path) {
    path_ = path;
    if (clipboard_) return sink_.OpenClipboard();
    if (sink_.Open(path)) return true;
    Told(path);
    return false;
  }
  void Put(const std::string& text) {
    if (!sink_.Write(text)) throw WriteFailed{};
  }
  // A counted line; then the limit.
  Next Line(const std::string& text) {
    Put(text + "\n");
    ++count_;
    return CheckMaxLine();
  }
  // What a new file starts with (the clipboard portions start bare).
  std::function<void()> NewFileHeader;

  Next CheckMaxLine() {
    const std::int32_t limit = OutputMaxLines;
    // The count starts at 1, so with a limit of 3 the third counted line brings it to 4 and a new
    // file is asked for; that line stays in the file being committed.
    if (limit <= 0 || count_ <= limit) return Next::kGoOn;
    // The folder is taken before Commit, while the sink still names the finished file, so the
    // dialog opens there.
    const std::string folder = clipboard_ ? std::string() : sys::FolderOf(sink_.TargetPath());
    if (!sink_.Commit()) throw WriteFailed{};
    ui::MessageBeep(ui::MB_ICONQUESTION);
    // Cancelling stops the output; the lines already written stay committed.
    if (ui::MessageBoxId(kStrEnterNewFileName, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) return Next::kStop;
    if (clipboard_) {
      // A clipboard portion restarts the count but gets no header, since NewFileHeader is called
      // only for files.
      sink_.OpenClipboard();
      count_ = 1;
      return Next::kGoOn;
    }
    ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_FILEMUSTEXIST,
                       res::LoadString(IDS_SD_TEXT_FILE_FILTER), owner_);
    dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
    if (!folder.empty()) dlg.SetInitialFolder(folder);
    // A cancelled dialog or an empty path stops the output.
    if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return Next::kStop;
    path_ = dlg.GetPathName();
    // A new file that cannot be opened counts as a write failure, whereas a first file that fails
    // is told by Start.
    if (!sink_.Open(path_)) throw WriteFailed{};
    count_ = 1;
    if (NewFileHeader) NewFileHeader();
    return Next::kGoOn;
  }
  // Puts the last file (or portion) in place; false after a failure, which was told.
  bool Finish() {
    if (!sink_.IsOpen()) return true;
    if (sink_.Commit()) return true;
    Told(path_);
    return false;
  }
  void Fail() {
    sink_.Abort();
    Told(path_);
  }

 private:
  void Told(const std::string& path) {
    // A refusal at the gate has been told already, naming the window in the way.
    if (sink_.Refused()) return;
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    if (clipboard_) {
      ui::MessageBoxId(kStrClipboardFailed, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return;
    }
    const std::string format = res::LoadString(kStrFileNotWritten);
    // The buffer leaves room for the format, the path and 16 more characters.
    std::vector<char> text(format.size() + path.size() + 16);
    std::snprintf(text.data(), text.size(), format.c_str(), path.c_str());
    ui::MessageBox(text.data(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }

  ui::Window* owner_;
  bool clipboard_;
  TextSink sink_;
  std::string path_;
  int count_ = 1;
};

// The per-breath list of a respiration category (14 air flow, 15 chest, 16 abdomen).
std::span<const RespPeakEntry> BreathList(CQLM2_AnalyzerDoc& doc, int category) {
  SleepDstrbTables& t = doc.RecognitionTables;
  const RespPeakTable* table = category == 14   ? &t.AirFlowPPAmp()
                               : category == 15 ? &t.RespCPPAmp()
                               : category == 16 ? &t.RespAPPAmp()
                                                : nullptr;
  if (table == nullptr) return {};
  // The used count is held to the entries actually stored, and a negative count gives an empty
  // list.
  const std::size_t n = std::min<std::size_t>(table->entries.size(), static_cast<std::size_t>(std::max(table->count, 0)));
  return {table->entries.data(), n};
}

class TrendTable {
 public:
  TrendTable(CQLM2_AnalyzerDoc& doc, ui::Window* owner) : doc_(doc), out_(owner), src_(TrendItemSourceOf(doc)) {}

  int Run(const std::string& path, std::int32_t start, std::int32_t end, int rangeLines) {
    ui::WaitCursor wait;
    if (start > end) std::swap(start, end);
    // With no positive epoch length there are no epochs: end_ becomes -1 and the loops in Body
    // write no rows.
    const std::int32_t count = EpochSeconds > 0 ? doc_.GetDivNum(EpochSeconds) : 0;
    start_ = std::max(start, 0);
    end_ = std::min(end, count - 1);
    rangeLines_ = rangeLines;
    sep_ = OutputDelimiter();
    graphs_ = TrendGraphCountHeld();
    // Each shown graph's values are gathered once and reused for every row.
    for (int g = 0; g < graphs_; ++g) values_[static_cast<std::size_t>(g)] = LyrTrendGraphValues(&doc_, g);
    if (!out_.Start(path)) return 0;
    // Set after Start, so it runs only for files opened at the line limit; the first file gets its
    // header just below, and the clipboard never gets one.
    out_.NewFileHeader = [this] { Header(); };
    try {
      if (!out_.Clipboard()) Header();
      Body();
      return out_.Finish() ? 1 : 0;
    } catch (const WriteFailed&) {
      out_.Fail();
    } catch (const std::bad_alloc&) {
      out_.Fail();
    }
    return 0;
  }

 private:
  using Next = LimitedOutput::Next;

  void Header() {
    // The document's header adds its own lines to the count through the pointer.
    doc_.OutputTextHeader(out_.Sink(), &out_.Count());
    Raw("\n");
    if (rangeLines_ == 0) return;
    std::string label;
    doc_.GetEpochTimeString(static_cast<unsigned>(start_), label);
    Raw(Cell(res::LoadString(kStrStartTime)) + sep_ + label + sep_ + "\n");
    doc_.GetEpochTimeString(static_cast<unsigned>(end_), label);
    Raw(Cell(res::LoadString(kStrEndTime)) + sep_ + label + "\n");
    Raw("\n");
  }
  // A counted line that does not meet the limit (the header's own lines).
  void Raw(const std::string& text) {
    out_.Put(text);
    // Header lines raise the count but never trigger a switch, so a header is never split across
    // files.
    ++out_.Count();
  }

  void Body() {
    // The per-epoch table comes first; each graph of another output kind then follows after a
    // blank line, with its own heading and one row per epoch.
    if (!Heading(0)) return;
    for (std::int32_t e = start_; e <= end_; ++e)
      if (!Row(0, -1, e)) return;
    for (int g = 0; g < graphs_; ++g) {
      const TrendItemKey item = TrendItemOfGraph(g);
      const int kind = GetOutputKind(item.category, item.sub);
      if (kind == 0) continue;
      if (out_.Line("") == Next::kStop || !Heading(kind)) return;
      for (std::int32_t e = start_; e <= end_; ++e)
        if (!Row(kind, g, e)) return;
    }
  }

  std::string Name(int g) const {
    const TrendItemKey item = TrendItemOfGraph(g);
    std::string name = GetTrendItemName(src_, item.category);
    const std::string sub = GetTrendItemFullName(src_, item.category, item.sub);
    if (!sub.empty()) name += " " + sub;
    return name;
  }

  bool Heading(int kind) {
    std::string line;
    // The three fixed columns: time, epoch number and stage.
    for (std::uint32_t id : {kStrTimeHeading, kStrEpochNo, kStrStageHeading}) (line += Cell(res::LoadString(id))) += sep_;
    for (int g = 0; g < graphs_; ++g) {
      const TrendItemKey item = TrendItemOfGraph(g);
      if (GetOutputKind(item.category, item.sub) == kind) (line += Cell(Name(g))) += sep_;
    }
    // The per-epoch table puts names and units on two lines; the other sections put them on one
    // line, with an empty cell between them.
    if (kind == 0) {
      if (out_.Line(line) == Next::kStop) return false;
      line.clear();
    } else {
      line += sep_;
    }
    // Three empty cells stand under the time, epoch and stage columns, so each unit lines up under
    // its graph's name.
    line += std::string(3, sep_);
    for (int g = 0; g < graphs_; ++g) {
      const TrendItemKey item = TrendItemOfGraph(g);
      if (GetOutputKind(item.category, item.sub) == kind)
        (line += Cell(GetTrendItemUnit(src_, item.category, item.sub, item.third))) += sep_;
    }
    return out_.Line(line) == Next::kGoOn;
  }

  std::string PositionCell(int index) const {
    const SleepDstrbParam& p = doc_.Params.sleepDstrb;
    const int positions = std::clamp<int>(p.positionsInUse, 0, static_cast<int>(p.positions.size()));
    // A negative index, or one past the positions in use, gives an empty cell.
    std::string cell = index >= 0 && index < positions ? GetPositionName(p, index) : std::string();
    return Cell(cell) + sep_;
  }
  std::string Cell(const std::string& text) const { return DelimitedField(text, sep_); }

  bool Row(int kind, int graph, std::int32_t e) {
    std::string line;
    doc_.GetEpochTimeString(static_cast<unsigned>(e), line);
    line += sep_;
    line += Format("%d%c", e, sep_);
    const int code = doc_.EpochTables.GetStage(doc_.Params.stageType.stageType, e, 0);
    std::string stage;
    doc_.GetStageName(static_cast<signed char>(code), stage);
    // Stage codes of 20 and above are marked with a "*" after their name.
    line += Cell(stage + (code >= 20 ? "*" : "")) + sep_;
    if (kind == 0) {
      for (int g = 0; g < graphs_; ++g) {
        const TrendItemKey item = TrendItemOfGraph(g);
        if (GetOutputKind(item.category, item.sub) != 0) continue;
        const TrendValue v = values_[static_cast<std::size_t>(g)].GetTrendValue(e);
        if (item.category == 17 && item.sub == 1) {
          // This item holds a position index: a float value is used as it stands, while an integer
          // value counts from 1 and is shifted down.
          line += PositionCell(v.isFloat != 0 ? static_cast<int>(v.floatValue) : v.value - 1);
        } else if (v.isFloat != 0) {
          line += Format("%.6f%c", static_cast<double>(v.floatValue), sep_);
        } else {
          line += Format("%d%c", static_cast<int>(v.value), sep_);
        }
      }
    } else if (kind == 1) {
      // Two samples per second of the epoch, each written as the name of its position class, which
      // counts from 1.
      const int n = EpochSeconds * 2;
      for (int s = 0; s < n; ++s) {
        float signal = 0.0f;
        int positionClass = 0;
        values_[static_cast<std::size_t>(graph)].GetPositionValue(e, s, signal, positionClass);
        line += PositionCell(positionClass - 1);
      }
    } else {
      const TrendItemKey item = TrendItemOfGraph(graph);
      const std::span<const RespPeakEntry> list = BreathList(doc_, item.category);
      // Breath points count four per second: with 30 s epochs m is 120, and epoch 2 covers points
      // 240 through 359.
      const long long m = static_cast<long long>(EpochSeconds) * 4;
      const long long lo = e * m, hi = (e + 1) * m - 1;
      // Kind 2 writes every entry's amplitude; kinds 3 and 4 step by two and pair each entry with
      // the like point of the previous breath, two entries back.
      const std::size_t stride = kind == 2 ? 1 : 2;
      // The list runs in time order: start at the epoch's first entry (an even one for the
      // walks over the like points of consecutive breaths).
      std::size_t from = static_cast<std::size_t>(
          std::partition_point(list.begin(), list.end(), [lo](const RespPeakEntry& x) { return x.point < lo; }) -
          list.begin());
      if (stride == 2 && from % 2 != 0) ++from;
      for (std::size_t j = from; j < list.size(); j += stride) {
        const long long p = list[j].point;
        if (p > hi) break;
        if (p < lo) continue;
        if (kind == 2) {
          line += Format("%.6f%c", static_cast<double>(list[j].value), sep_);
          continue;
        }
        // The first breath has no breath before it: no interval.
        if (j < 2) continue;
        const double interval = static_cast<double>(p - list[j - 2].point) * 0.25;
        // Kind 3 writes the interval in seconds and kind 4 the rate per minute: points 16 apart
        // are 4 s, which gives 15 per minute. A zero interval is written as 0 and never divided.
        const double cell = kind == 3 || interval == 0.0 ? interval : 60.0 / interval;
        line += Format("%.6f%c", cell, sep_);
      }
    }
    return out_.Line(line) == Next::kGoOn;
  }

  CQLM2_AnalyzerDoc& doc_;
  LimitedOutput out_;
  TrendItemSource src_;
  std::array<LyrTrendGraphValues, 20> values_;
  std::int32_t start_ = 0, end_ = 0;
  int rangeLines_ = 0;
  int graphs_ = 1;
  char sep_ = ',';
};

}  // namespace

// Category 17 sub 0 is a position per sample (1); categories 14–16 with sub 0, 2 or 4 give
// amplitudes (2), breath intervals (3) or rates (4); all else is one value per epoch (0).
int GetOutputKind(int category, int sub) {
  if (category == 17 && sub == 0) return 1;
  if (category >= 14 && category <= 16) {
    if (sub == 0) return 2;
    if (sub == 2) return 3;
    if (sub == 4) return 4;
  }
  return 0;
}

int WriteTrendTextTable(CQLM2_AnalyzerDoc& doc, const std::string& path, std::int32_t start, std::int32_t end,
                        int rangeLines, ui::Window* owner) {
  TrendTable table(doc, owner);
  return table.Run(path, start, end, rangeLines);
}

int WriteEcgRrText(CQLM2_AnalyzerDoc& doc, const std::string& path, std::int32_t start, std::int32_t end,
                   ui::Window* owner) {
  // Only an ECG channel that is one of the recording's channels, with a positive rate, and a
  // positive epoch length go on; otherwise the user is told and nothing is written.
  const int ch = doc.Params.sleepDstrb.ecgChannel;
  const int channels = std::clamp<int>(doc.RecordInfo.channelCount, 0, static_cast<int>(doc.ChInfo.size()));
  const std::int32_t rate = ch >= 0 && ch < channels ? doc.ChInfo[static_cast<std::size_t>(ch)].rate : 0;
  if (rate <= 0 || EpochSeconds <= 0) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrNoEcgChannel, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 0;
  }
  ui::WaitCursor wait;
  if (start > end) std::swap(start, end);
  const double dt = 1.0 / rate;
  const long long perEpoch = static_cast<long long>(rate) * EpochSeconds;
  // Sample bounds of the epoch range: at 200 Hz with 30 s epochs, epochs 1..2 cover samples 6000
  // through 17999.
  const long long first = perEpoch * start;
  const long long last = (static_cast<long long>(end) + 1) * perEpoch - 1;
  const char sep = OutputDelimiter();
  LimitedOutput out(owner);
  if (!out.Start(path)) return 0;
  out.NewFileHeader = [&] {
    doc.OutputTextHeader(out.Sink(), &out.Count());
    out.Put("\n");
    ++out.Count();
  };
  try {
    // Unlike the trend table, the header is written at the start of the clipboard output too.
    out.NewFileHeader();
    std::string heading;
    for (std::uint32_t id : {kStrNo, kStrTimeHeading, kStrSec, kStrMsec})
      (heading += DelimitedField(res::LoadString(id), sep)) += sep;
    if (out.Line(heading) == LimitedOutput::Next::kGoOn) {
      EcgRcgnzTable& peaks = doc.RecognitionTables.ECGRcgnz();
      const std::size_t n = std::min<std::size_t>(peaks.positions.size(), static_cast<std::size_t>(std::max(peaks.count, 0)));
      std::string label;
      // Index 0 has no peak before it to measure from, so the loop starts at 1.
      for (std::size_t i = 1; i < n; ++i) {
        const long long p = peaks.positions[i];
        if (p < first || p > last) continue;
        // The peaks are on the analysed clock; the label names the recording's moment.
        doc.GetSampleTimeString(static_cast<int>(analysisclock::ToRecording(doc, p, rate)), static_cast<unsigned>(ch),
                                label);
        // Columns: peak index, clock label, seconds since the range's first sample, and the
        // interval to the previous peak in milliseconds; at 200 Hz, peaks 160 samples apart give
        // 800 ms.
        const std::string line = Format("%lu%c%s%c%.3f%c%f", static_cast<unsigned long>(i), sep, label.c_str(), sep,
                                        static_cast<double>(p - first) * dt, sep,
                                        dt * 1000.0 * static_cast<double>(p - peaks.positions[i - 1]));
        if (out.Line(line) == LimitedOutput::Next::kStop) break;
      }
    }
    if (!out.Finish()) return 0;
  } catch (const WriteFailed&) {
    out.Fail();
    return 0;
  } catch (const std::bad_alloc&) {
    out.Fail();
    return 0;
  }
  // Reached also when the user stopped at the line limit.
  ui::MessageBeep(ui::MB_ICONINFORMATION);
  ui::MessageBoxId(kStrTextOutputComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

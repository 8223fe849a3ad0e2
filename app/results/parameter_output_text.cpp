// The text of the parameter output: the delimited lines for files and the clipboard, and the
// fixed-width lines of the printed page.
#include <algorithm>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/subject_preview.h"
#include "app/document/text_sink.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/parameter_bar.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/human_report_format.h"
#include "app/results/lyr_dlg_parameter_output.h"
#include "platform/system/file_system.h"

using report::Format;

namespace {

// Width of the blank rows that Place fills for the printed channel and mark tables; Place still
// widens a row whose text runs past it.
constexpr int kLineWidth = 128;

// Shared inputs of both outputs: the document, its channel count limited to the 32 channel slots,
// and its epoch count.
struct Context {
  CQLM2_AnalyzerDoc& doc;
  int channels;
  std::int32_t epochs;
};

// The epoch count is 0 when EpochSeconds is not positive, and a negative count from GetDivNum also
// becomes 0. The channel count is clamped to 0..32, so 40 becomes 32 and -1 becomes 0, which keeps
// every ChInfo index in range.
Context Make(CQLM2_AnalyzerDoc& doc) {
  const std::int32_t epochs = EpochSeconds > 0 ? std::max<std::int32_t>(doc.GetDivNum(EpochSeconds), 0) : 0;
  return {doc, std::clamp<int>(doc.RecordInfo.channelCount, 0, 32), epochs};
}

// An out-of-range or negative channel, such as an unassigned band, gives an empty name, so its
// cell or column prints blank.
std::string ChannelName(const Context& c, int channel) {
  return channel >= 0 && channel < c.channels ? c.doc.ChInfo[static_cast<std::size_t>(channel)].name : std::string();
}

// Negative epochs are read as epoch 0. Callers pass c.epochs, the index one past the last epoch,
// for the end time.
std::string EpochTime(const Context& c, std::int32_t epoch) {
  std::string s;
  c.doc.GetEpochTimeString(static_cast<unsigned>(std::max(epoch, 0)), s);
  return s;
}

// A code of 255 reaches GetStageName as -1; every other code is passed narrowed to signed char.
std::string StageName(const Context& c, int code) {
  std::string s;
  c.doc.GetStageName(static_cast<signed char>(code == 255 ? -1 : code), s);
  return s;
}

// With a cut, the name is shortened to that many characters; the printed logic table uses 12 so
// that each name fits its column. The default keeps the whole name.
std::string ParameterName(const Context& c, std::uint16_t code, std::size_t cut = std::string::npos) {
  std::string s = BuildParameterName(code, c.doc.Params);
  return s.size() > cut ? s.substr(0, cut) : s;
}

// Writes text into a blank line at a column, widening it when needed.
void Place(std::string& line, std::size_t column, const std::string& text) {
  // Padding with blanks first means replace never starts past the end, so text can be placed at
  // any column, even in an empty string.
  if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
  line.replace(column, text.size(), text);
}

// Returns the given off text when the notch is off. Any line frequency that IsFiftyHz rejects
// prints as 60Hz.
std::string Notch(const LyrChInfo& ch, const char* off) {
  if (ch.notch == 0) return off;
  return report::IsFiftyHz(ch.lineFrequencyHz) ? "50Hz" : "60Hz";
}

// The conditions of the current stage type's set that the report lists: up to the first
// without a stage (all 20 when none ends it).
int ConditionCount(const Context& c) {
  // The stage type picks one of the four logic sets; any value above 3 uses set 3.
  const auto& set = c.doc.Params.logic.sets[std::min<std::size_t>(c.doc.Params.stageType.stageType, 3)];
  int n = 0;
  while (n < static_cast<int>(set.size()) && set[static_cast<std::size_t>(n)].stage != 0) ++n;
  // When the first condition has no stage, the count is 0 and both outputs write the Logic header
  // with no rows.
  return n;
}

// Lower op 0 and upper op 2 are the strict "<"; every other value prints "<=". The print form pads
// "<" to the two-character width of "<=".
const char* LowerOp(std::uint16_t op, bool print) { return op == 0 ? (print ? "< " : "<") : "<="; }
const char* UpperOp(std::uint16_t op, bool print) { return op == 2 ? (print ? "< " : "<") : "<="; }

// The band records in the report's order: Delta, Theta, Alpha, Spindle, then the free bands.
struct Wave {
  // Label shown in the first column; the free bands use the name stored in their own record.
  std::string name;
  // Points into the document's parameter blocks, so it is valid only while those blocks are
  // unchanged.
  const BandWaveRecord* band;
};
std::vector<Wave> Waves(const Context& c) {
  const auto& b = c.doc.Params.waveForm.bands;
  using W = WaveFormRecognitionParam;
  return {{"Delta", &b[W::kDelta]},   {"Theta", &b[W::kTheta]},        {"Alpha", &b[W::kAlpha]},
          {"Spindle", &b[W::kSpindle]}, {b[W::kBand1].name, &b[W::kBand1]}, {b[W::kBand2].name, &b[W::kBand2]},
          {b[W::kBand3].name, &b[W::kBand3]}};
}

// True only when the trigger count is nonzero and some item has a trigger channel of 0 or more
// that does not read 65535 once narrowed. An item's triggerDetect flag plays no part here.
bool AutoDetect(const Context& c) {
  const MarkTypeParam& m = c.doc.Params.markType;
  if (m.triggerCount == 0) return false;
  return std::any_of(m.items.begin(), m.items.end(), [](const MarkTypeParam::Item& i) {
    // A value that reads 65535 after narrowing is counted as no channel.
    return i.triggerChannel >= 0 && static_cast<std::uint16_t>(i.triggerChannel) != 65535;
  });
}

}  // namespace

namespace paramout {

// Builds one string: the document's own text header, then sections whose lines each begin with a
// newline, so the text carries no trailing newline beyond the last section's blank line.
std::string DelimitedText(CQLM2_AnalyzerDoc& doc) {
  const Context c = Make(doc);
  const char d = OutputDelimiter();
  // Names the user or the recording gives (channels, stages, marks) are one cell each.
  auto q = [d](const std::string& text) { return DelimitedField(text, d); };
  std::string out;
  doc.OutputTextHeader(out, nullptr);
  // Each line is prefixed rather than ended with a newline, so the header needs no separator of
  // its own.
  auto line = [&](const std::string& text) { (out += "\n") += text; };
  // Every cell, numbers included, goes through DelimitedField and is joined by the chosen
  // delimiter.
  auto cells = [&](std::initializer_list<std::string> list) {
    std::string s;
    bool first = true;
    for (const std::string& cell : list) {
      if (!first) s += d;
      s += q(cell);
      first = false;
    }
    line(s);
  };
  // Appending a bare newline leaves one empty line between sections.
  auto endSection = [&] { out += "\n"; };

  line("Record times");
  line(Format("%s%c%s", "Start time", d, EpochTime(c, 0).c_str()));
  line(Format("%s%c%s", "End time", d, EpochTime(c, c.epochs).c_str()));
  // The duration is epochs times epoch length, computed in long long. For example, 960 epochs of
  // 30 s give 28800 s for ClockText.
  line(Format("%s%c%s", "Duration time", d, report::ClockText(static_cast<long long>(c.epochs) * EpochSeconds).c_str()));
  line(Format("%s%c%ld", "Epoch time(sec.)", d, static_cast<long>(EpochSeconds)));
  endSection();

  line("Data processing");
  cells({"Channels", "BaseOffset", "Smoothing", "Filter"});
  for (int i = 0; i < c.channels; ++i) {
    const LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(i)];
    // Smoothing shows "ON:n" only for counts above 1, so a count of 0 or 1 prints Off. The notch
    // cell follows the filter cell as "Notch:50Hz", "Notch:60Hz" or "Notch:OFF".
    cells({ch.name, ch.baseLine != 0 ? "On" : "Off",
           ch.smoothingCount > 1 ? Format("ON:%ld", static_cast<long>(ch.smoothingCount)) : "Off",
           report::FilterText(ch.filterMode, ch.cut1Hz, ch.cut2Hz, "Off"), "Notch:" + Notch(ch, "OFF")});
  }
  endSection();

  const WaveFormRecognitionParam& w = doc.Params.waveForm;
  line("Waveform recognition");
  cells({"Channel name", "Peak detect level", "Amp.min.", "Amp.max.", "Freq.min", "Freq.max", "Halfwave Count",
         "EMG Cancel", "EMG Cancel level"});
  for (const Wave& wave : Waves(c)) {
    const BandWaveRecord& b = *wave.band;
    // Bands whose channel is outside the recording's channels are left out entirely.
    if (b.channel < 0 || b.channel >= c.channels) continue;
    std::string row = Format("%s%c%s%c%.3f%c%.3f%c%.3f%c%.3f%c%.3f%c%ld%c%s", q(wave.name).c_str(), d,
                             q(ChannelName(c, b.channel)).c_str(), d, b.peakDetectLevel, d, b.amplitudeMin, d,
                             b.amplitudeMax, d, b.frequencyMinHz, d, b.frequencyMaxHz, d,
                             static_cast<long>(b.halfWaveCount), d, b.emgCancel != 0 ? "On" : "Off");
    // The EMG cancel level cell is added only when cancelling is on, so rows with it off carry one
    // cell fewer.
    if (b.emgCancel != 0) row += Format("%c%.2f", d, b.emgCancelLevel);
    line(row);
  }
  const KComplexRecord& k = w.kComplex;
  // The K-complex row is always written, with an empty channel cell when its channel is out of
  // range. Its last two numbers are durations in milliseconds, in the columns the bands use for
  // frequencies.
  line(Format("%s%c%s%c%.3f%c%.3f%c%.3f%c%.3f%c%.3f", "K-Complex", d, q(ChannelName(c, k.channel)).c_str(), d,
              k.peakDetectLevel, d, k.amplitudeMin, d, k.amplitudeMax, d, k.durationMinMs, d, k.durationMaxMs));
  for (const auto& [name, eog] : {std::pair{"EOG-R", &w.eogRight}, std::pair{"EOG-L", &w.eogLeft}})
    line(Format("%s%c%s%c%.3f%c%.3f%c%.3f%c%.3f", name, d, q(ChannelName(c, eog->channel)).c_str(), d, eog->detectAngle,
                d, eog->amplitudeMin, d, eog->durationMinMs, d, eog->durationMaxMs));
  line(Format("%s%c%s", "EMG", d, q(ChannelName(c, w.emgChannel)).c_str()));
  endSection();

  line("Logic");
  cells({"No.", "Stage", "Lower1", "Parameter1", "Upper1", "Lower2", "Parameter2", "Upper2"});
  // This is the same set that ConditionCount counted.
  const auto& set = doc.Params.logic.sets[std::min<std::size_t>(doc.Params.stageType.stageType, 3)];
  const int count = ConditionCount(c);
  for (int i = 0; i < count; ++i) {
    const LogicCondition& cond = set[static_cast<std::size_t>(i)];
    const std::string stage = StageName(c, cond.stage);
    // The last condition without a second term is written as number and stage alone, with no
    // bounds. For example, with 5 conditions the fifth gives the row "5", delimiter, then its
    // stage name.
    if (i == count - 1 && cond.andSwitch == 0) {
      line(Format("%d%c%s", i + 1, d, q(stage).c_str()));
      continue;
    }
    const LogicTerm& t = cond.term1;
    // Cells read as an inequality: lower bound, operator, parameter, operator, upper bound.
    std::string row = Format("%d%c%s%c%.3f%c%s%c%s%c%s%c%.3f", i + 1, d, q(stage).c_str(), d, t.lower, d,
                             LowerOp(t.lowerOp, false), d, q(ParameterName(c, t.valueCode)).c_str(), d,
                             UpperOp(t.upperOp, false), d, t.upper);
    if (cond.andSwitch != 0) {
      const LogicTerm& u = cond.term2;
      // A second term follows a cell holding "&".
      row += Format("%c%s%c%.3f%c%s%c%s%c%s%c%.3f", d, "&", d, u.lower, d, LowerOp(u.lowerOp, false), d,
                    q(ParameterName(c, u.valueCode)).c_str(), d, UpperOp(u.upperOp, false), d, u.upper);
    }
    line(row);
  }
  // The title is always written; the two stage changes from stageA follow only in mode 2.
  line("Last stage screening");
  const LogicOptionParam& o = doc.Params.logicOption;
  if (o.lastStageMode == 2)
    cells({"Stage change", StageName(c, o.stageA) + "->" + StageName(c, o.stageB),
           StageName(c, o.stageA) + "->" + StageName(c, o.stageC)});
  endSection();

  const MarkTypeParam& m = doc.Params.markType;
  // Items with triggerDetect 0 are skipped. An item without a valid channel prints "None" with
  // dashes for level and invalid time, while its direction is still written.
  if (m.triggerCount >= 1) {
    line("Mark");
    line("Mark auto detect");
    cells({"Mark name", "Channels", "Direction", "Level", "Invalid time(sec)"});
    for (const MarkTypeParam::Item& item : m.items) {
      if (item.triggerDetect == 0) continue;
      const bool channel = item.triggerChannel >= 0 && item.triggerChannel < c.channels;
      cells({item.name, channel ? ChannelName(c, item.triggerChannel) : "None",
             item.direction == 0 ? "Up->Down" : "Down->Up", channel ? Format("%.2f", item.triggerLevel) : "-",
             channel ? Format("%.2f", item.invalidTimeS) : "-"});
    }
    endSection();
  }
  return out;
}

// Returns one string per printed line, with no newline characters; `now` supplies the print date
// and time of the heading.
std::vector<std::string> PrintLines(CQLM2_AnalyzerDoc& doc, const sys::LocalTime& now) {
  const Context c = Make(doc);
  std::vector<std::string> out;
  auto line = [&](const std::string& text) { out.push_back(text); };
  const LyrRecordInfo& r = doc.RecordInfo;
  // When hiding is on, the subject name and free comments whose label IsNameLabel accepts are
  // replaced by HiddenText.
  const bool hide = HideSubjectName != 0;

  // The title is right-aligned in 22 columns and followed by 71 blanks, so "Printed day" starts at
  // column 93.
  line(Format("%22s", "Morvane") + std::string(71, ' ') +
       Format("Printed day %s %02u:%02u", report::ShortDate(now).c_str(), static_cast<unsigned>(now.hour),
              static_cast<unsigned>(now.minute)));
  line("");
  line("Information");
  // Only the file name is printed, without its folder; an empty path prints nothing after the
  // label.
  line("File name                     " + (r.path.empty() ? std::string() : sys::FileNameOf(r.path)));
  line("Result analysis file name     " + (doc.ResultPath.empty() ? std::string() : sys::FileNameOf(doc.ResultPath)));
  line("Subject                       " + (hide ? HiddenText(r.subjectName) : std::string(r.subjectName)));
  // A gender value other than 0 or 1 prints no gender line.
  if (r.gender == 0) line("Gender                        Male");
  if (r.gender == 1) line("Gender                        Female");
  // The age line appears unless both years and months are zero.
  if (r.ageYears != 0 || r.ageMonths != 0) line(Format("Age                           %dYear %dMonth", r.ageYears, r.ageMonths));
  line("");
  line("Memo:" + r.memo);
  for (int i = 0; i < 10; ++i) {
    const auto& item = r.freeComments[static_cast<std::size_t>(i)];
    // A comment slot with both label and text empty prints nothing. Otherwise the label is
    // right-aligned in 20 columns and the text in 30.
    if (item.label.empty() && item.text.empty()) continue;
    const std::string text = hide && IsNameLabel(item.label) ? HiddenText(item.text) : std::string(item.text);
    line(Format("Free comment%02d:%20s %30s", i + 1, item.label.c_str(), text.c_str()));
  }
  line("");

  line("Record times");
  line("");
  line("Start time    :" + EpochTime(c, 0));
  line("End time      :" + EpochTime(c, c.epochs));
  line("Duration time :" + report::ClockText(static_cast<long long>(c.epochs) * EpochSeconds));
  line(Format("Epoch time    :%ldsec", static_cast<long>(EpochSeconds)));

  line("Channels  Base offset  Smoothing  Filter  NotchFilter");
  for (int i = 0; i < c.channels; ++i) {
    const LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(i)];
    // Each row starts as 128 blanks, and fields go at columns 0, 10, 23, 34 and then 48 or later.
    std::string row(kLineWidth, ' ');
    Place(row, 0, ch.name);
    Place(row, 10, ch.baseLine != 0 ? "On" : "Off");
    // The count is right-aligned in 3 digits, so 5 prints "On:  5".
    Place(row, 23, ch.smoothingCount > 1 ? Format("On:%3ld", static_cast<long>(ch.smoothingCount)) : "Off");
    std::string filter = "Off";
    // Only modes 0 to 3 have a text; any other mode prints Off.
    switch (ch.filterMode) {
      case 0: filter = Format("LPF:%5.2f", ch.cut1Hz); break;
      case 1: filter = Format("HPF:%5.2f", ch.cut1Hz); break;
      case 2: filter = Format("BPF:%5.2f-%5.2f", ch.cut1Hz, ch.cut2Hz); break;
      case 3: filter = Format("BSF:%5.2f-%5.2f", ch.cut1Hz, ch.cut2Hz); break;
      default: break;
    }
    Place(row, 34, filter);
    // A band filter's text reaches column 48: the notch text follows it after a blank rather
    // than overwriting its last digit.
    Place(row, std::max<std::size_t>(48, 34 + filter.size() + 1), ch.notch == 0 ? "Off" : "Notch:" + Notch(ch, "Off"));
    line(row);
  }
  line("");

  const WaveFormRecognitionParam& w = doc.Params.waveForm;
  line("Waveform recognition");
  line("          Channel  PeakDetectLv. Amp.min. Amp.Max. Freq.Min. Freq.Max. HalfwaveCount EMGCancel EMGCanvelLv.");
  for (const Wave& wave : Waves(c)) {
    const BandWaveRecord& b = *wave.band;
    if (b.channel < 0 || b.channel >= c.channels) continue;
    std::string name = wave.name;
    // The name is padded to 8 columns here, and %-10s then pads it to 10.
    if (name.size() < 8) name.resize(8, ' ');
    const std::string channel = ChannelName(c, b.channel);
    // The EMG cancel level column appears only when cancelling is on; "On " and "Off" both fill
    // three columns.
    if (b.emgCancel != 0)
      line(Format("%-10s%-10s     %7.2f  %7.2f  %7.2f     %5.2f     %5.2f            %2d %-3s           %7.2f",
                  name.c_str(), channel.c_str(), b.peakDetectLevel, b.amplitudeMin, b.amplitudeMax, b.frequencyMinHz,
                  b.frequencyMaxHz, b.halfWaveCount, "On ", b.emgCancelLevel));
    else
      line(Format("%-10s%-10s     %7.2f  %7.2f  %7.2f     %5.2f     %5.2f            %2d %-3s", name.c_str(),
                  channel.c_str(), b.peakDetectLevel, b.amplitudeMin, b.amplitudeMax, b.frequencyMinHz,
                  b.frequencyMaxHz, b.halfWaveCount, "Off"));
  }
  line("");
  line("          Channel  PeakDetectLv. Amp.min. Amp.Max. Dur.min. Dur.Max.");
  const KComplexRecord& k = w.kComplex;
  // The K-complex, EOG and EMG rows are printed even without a valid channel, leaving the channel
  // column blank.
  line(Format("K-Complex %-10s     %7.2f  %7.2f  %7.2f  %7.2f  %7.2f", ChannelName(c, k.channel).c_str(),
              k.peakDetectLevel, k.amplitudeMin, k.amplitudeMax, k.durationMinMs, k.durationMaxMs));
  line("");
  line("          Channel  DetectAngle Amp.min. Dur.min. Dur.Max.");
  line(Format("EOG-R     %-8s     %7.2f  %7.2f  %7.2f  %7.2f", ChannelName(c, w.eogRight.channel).c_str(),
              w.eogRight.detectAngle, w.eogRight.amplitudeMin, w.eogRight.durationMinMs, w.eogRight.durationMaxMs));
  line(Format("EOG-L     %-8s     %7.2f  %7.2f  %7.2f  %7.2f", ChannelName(c, w.eogLeft.channel).c_str(),
              w.eogLeft.detectAngle, w.eogLeft.amplitudeMin, w.eogLeft.durationMinMs, w.eogLeft.durationMaxMs));
  line("");
  line("          Channel");
  line(Format("EMG       %-8s", ChannelName(c, w.emgChannel).c_str()));

  line("");
  line("Logic");
  line("No. Stage  Lower1    Parameter1       Upper1    Lower2    Parameter2       Upper2");
  // Parameter names are cut to 12 characters: the first term's name is right-aligned and the
  // second's left-aligned in 12 columns.
  const auto& set = doc.Params.logic.sets[std::min<std::size_t>(doc.Params.stageType.stageType, 3)];
  const int count = ConditionCount(c);
  for (int i = 0; i < count; ++i) {
    const LogicCondition& cond = set[static_cast<std::size_t>(i)];
    const std::string stage = StageName(c, cond.stage);
    const LogicTerm& t = cond.term1;
    const LogicTerm& u = cond.term2;
    // The second-term test comes first, so a last condition that has a second term still prints
    // both terms. Only a last condition without one prints number and stage alone.
    if (cond.andSwitch != 0)
      line(Format("%2d  %-6s%7.2f %-2s %12s %-2s %7.2f & %7.2f %-2s %-12s %-2s %7.2f", i + 1, stage.c_str(),
                  static_cast<double>(t.lower), LowerOp(t.lowerOp, true), ParameterName(c, t.valueCode, 12).c_str(),
                  UpperOp(t.upperOp, true), static_cast<double>(t.upper), static_cast<double>(u.lower),
                  LowerOp(u.lowerOp, true), ParameterName(c, u.valueCode, 12).c_str(), UpperOp(u.upperOp, true),
                  static_cast<double>(u.upper)));
    else if (i == count - 1)
      line(Format("%2d  %-6s", i + 1, stage.c_str()));
    else
      line(Format("%2d  %-6s%7.2f %-2s %12s %-2s %7.2f", i + 1, stage.c_str(), static_cast<double>(t.lower),
                  LowerOp(t.lowerOp, true), ParameterName(c, t.valueCode, 12).c_str(), UpperOp(t.upperOp, true),
                  static_cast<double>(t.upper)));
  }
  line("");
  const LogicOptionParam& o = doc.Params.logicOption;
  // Unlike the delimited text, the title here is printed only in mode 2.
  if (o.lastStageMode == 2) {
    line("Last stage screening");
    line(Format("Stage Change:%s->%s  %s->%s", StageName(c, o.stageA).c_str(), StageName(c, o.stageB).c_str(),
                StageName(c, o.stageA).c_str(), StageName(c, o.stageC).c_str()));
  }
  line("");

  const MarkTypeParam& m = doc.Params.markType;
  if (m.triggerCount >= 1) {
    // Without any item that has a trigger channel, the heading lines and the channel columns are
    // dropped, and the rows carry names only.
    const bool autoDetect = AutoDetect(c);
    line("Mark");
    if (autoDetect) {
      line("                Mark auto detect");
      line("Name            Channel  Direction   Level Invalid time(sec)");
    }
    for (const MarkTypeParam::Item& item : m.items) {
      if (item.triggerDetect == 0) continue;
      std::string row(kLineWidth, ' ');
      Place(row, 0, item.name);
      if (autoDetect && item.triggerChannel >= 0 && item.triggerChannel < c.channels) {
        Place(row, 16, ChannelName(c, item.triggerChannel));
        Place(row, 26, item.direction == 0 ? "Up->Down" : "Down->Up");
        // The space flag keeps a blank where a minus sign would go, so 1.5 prints as "  1.50" and
        // lines up with negative levels.
        Place(row, 36, Format("% 6.2f", static_cast<double>(item.triggerLevel)));
        Place(row, 54, Format("% 6.2f", static_cast<double>(item.invalidTimeS)));
      } else if (autoDetect) {
        // An item without a valid channel gets "None" and dashes under the direction, level and
        // invalid-time columns.
        Place(row, 16, "None");
        Place(row, 33, "-");
        Place(row, 41, "-");
        Place(row, 59, "-");
      }
      line(row);
      // Each printed mark row is followed by an empty line.
      line("");
    }
  }
  return out;
}

}  // namespace paramout

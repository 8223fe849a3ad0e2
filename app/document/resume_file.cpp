/*
 * Reads and writes the resume file: a fixed-size record of program-wide settings, then the
 * document's parameter blocks, a table of per-channel settings records, and the mark type and
 * option blocks. Writing brings every value into the limits the reader checks, notes each value
 * put back for the next start, then commits one byte image through an atomic writer. Reading maps
 * an older record version onto the current layout and checks the settings in groups, each taking
 * its defaults whole when out of range. A damaged file is noted, and the next write to it moves it
 * aside.
 */
#include "app/document/resume_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <cstdio>

#include "app/document/byte_image.h"
#include "app/document/stored_limits.h"
#include "app/document/block_readers.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/pane_layout.h"
#include "app/stored_settings/program_settings.h"
#include "platform/system/file_system.h"
#include "platform/system/file_io.h"
#include "platform/system/key_state.h"
#include "platform/system/program_folder.h"

using bytes::Get;
using bytes::GetText;
using bytes::GetPath;
using bytes::PutPath;
using bytes::Put;
using bytes::PutText;

namespace {

// Size of the current global record; in a current file the document blocks start right after it,
// which is where Write lays them out from.
constexpr std::size_t kRecordSize = ResumeFile::kGlobalRecordSize;
using Record = std::array<std::uint8_t, kRecordSize>;

// ---- Trend range tables -------------------------------------------------------------------------

void StoreTrendRange(bytes::Span b, std::size_t o, const TrendRangeTable& t) {
  // Offsets here are relative to o. The two tables lie 2,520 bytes apart in the global record
  // (upper at 1,624, lower at 4,144), and any gap between fields keeps what the caller put there.
  bytes::PutArray(b, o + 0, t.a);
  bytes::PutArray(b, o + 56, t.b);
  bytes::PutArray(b, o + 72, t.c);
  bytes::PutArray(b, o + 104, t.d);
  Put<std::uint16_t>(b, o + 312, t.e);
  bytes::PutArray(b, o + 320, t.f);
  Put<std::uint16_t>(b, o + 560, t.g);
  bytes::PutArray(b, o + 568, t.h);
  bytes::PutArray(b, o + 592, t.i);
  Put<std::uint32_t>(b, o + 596, t.j);
  bytes::PutArray(b, o + 600, t.k);
  bytes::PutArray(b, o + 2488, t.l);
  bytes::PutArray(b, o + 2496, t.m);
}

// Reads the same offsets as StoreTrendRange; the two must change together or a table read back
// lands in the wrong fields.
void LoadTrendRange(bytes::CSpan b, std::size_t o, TrendRangeTable& t) {
  bytes::GetArray(b, o + 0, t.a);
  bytes::GetArray(b, o + 56, t.b);
  bytes::GetArray(b, o + 72, t.c);
  bytes::GetArray(b, o + 104, t.d);
  t.e = Get<std::uint16_t>(b, o + 312);
  bytes::GetArray(b, o + 320, t.f);
  t.g = Get<std::uint16_t>(b, o + 560);
  bytes::GetArray(b, o + 568, t.h);
  bytes::GetArray(b, o + 592, t.i);
  t.j = Get<std::uint32_t>(b, o + 596);
  bytes::GetArray(b, o + 600, t.k);
  bytes::GetArray(b, o + 2488, t.l);
  bytes::GetArray(b, o + 2496, t.m);
}

// ---- Global settings record ----------------------------------------------------------------------

void StoreGlobalRecord(bytes::Span b) {
  // Zeroing first leaves every gap between fields zero, such as the four bytes at 548 after
  // DrawActualSize, and whatever a text field's writer does not cover.
  std::fill(b.begin(), b.end(), std::uint8_t{0});
  // The readers pick the layout from these two bytes; LoadGlobalRecord itself does not read them.
  Put<std::uint16_t>(b, 0, ResumeFile::kRecordVersion);
  // Both paths take fixed 260-byte slots, so the next field starts at 262 and the one after at
  // 524.
  PutPath(b, 2, 260, LastFolderPath);
  PutPath(b, 262, 260, PluginPath);
  Put<std::int32_t>(b, 524, EpochSeconds);
  Put<std::int32_t>(b, 528, PageSeconds);
  Put<std::int32_t>(b, 532, WaitingTime);
  Put<std::uint32_t>(b, 536, SpareSetting1);
  Put<std::uint16_t>(b, 540, SpareSetting2);
  Put<std::uint16_t>(b, 542, ClockTimeDisplay);
  Put<std::uint32_t>(b, 544, DrawActualSize);
  Put<double>(b, 552, ScreenWidthMm);
  Put<double>(b, 560, ScreenHeightMm);
  Put<std::uint32_t>(b, 568, ShowEvent);
  Put<std::uint32_t>(b, 572, ShowStageName);
  Put<std::uint16_t>(b, 576, ShowScreeningRaw);
  Put<std::uint32_t>(b, 580, ShowStageHistory);
  Put<std::uint32_t>(b, 584, ShowMarkName);
  Put<std::uint32_t>(b, 588, LineUpWithTrend);
  Put<std::uint32_t>(b, 592, ShowLogicLine);
  Put<std::uint32_t>(b, 596, ShowChannelName);
  Put<std::uint16_t>(b, 600, ShowEpochMode);
  Put<std::uint32_t>(b, 604, HideSubjectName);
  bytes::PutArray(b, 608, DisplayColors);
  Put<std::int16_t>(b, 644, StagePositionOffset);
  // Font slot n is a record of kStoredFontSize bytes at 648 + n × kStoredFontSize, filled by the
  // font module.
  for (int slot = 0; slot < kDisplayFontCount; ++slot)
    StoreDisplayFontRecord(b.subspan(648 + slot * kStoredFontSize).first<kStoredFontSize>(), slot);
  Put<std::uint32_t>(b, 1248, ScreenItemHeight);
  Put<std::uint32_t>(b, 1252, WorkspaceViewSetting);
  bytes::PutArray(b, 1256, ParameterBarCodes);
  bytes::PutArray(b, 1268, ParameterBarChannels);
  // A floating trend or workspace window stores the layout it will be docked back into.
  const bool floating = TrendWindowDockState == kDockFloating || WorkspaceWindowDockState == kDockFloating;
  // Each split is stored as one the panes can be laid out with again (see limits::kPaneRatio).
  std::array<double, 7> ratios =
      floating ? std::array<double, 7>{0.6, 0.6, 0.6, 0.6, 0.7, 0.4, 0.3}
               : std::array<double, 7>{PaneColumnRatio, PaneRowRatio, SavedPaneRowRatio, SavedPaneColumnRatio,
                                       TrendSplitRatio2, TrendSplitRatio1, RawRowSplitRatio};
  // The first four ratios pass through LimitPaneRatio and the last three through LimitSplitRatio,
  // the same split PaneGroupInRange checks, so a stored ratio never sends the pane group to its
  // defaults on reading.
  for (std::size_t i = 0; i < ratios.size(); ++i) ratios[i] = i < 4 ? LimitPaneRatio(ratios[i]) : LimitSplitRatio(ratios[i]);
  bytes::PutArray(b, 1280, ratios);
  Put<std::uint16_t>(b, 1336, UtilityHypnogramFileCount);
  Put<std::uint16_t>(b, 1338, HypnogramSettingWord);
  Put<std::uint16_t>(b, 1340, TrendSettingWord1);
  // Derived from the minutes and the epoch length at writing; the loader skips these bytes and
  // ValidateGlobalSettings recomputes the span from the values read.
  Put<std::int32_t>(b, 1344, TrendEpochsFor(TrendTimeMinutes, EpochSeconds));
  Put<std::int32_t>(b, 1348, TrendTimeMinutes);
  // Only the first three trend colours are stored, four bytes each; the loader sets the rest to
  // fixed values.
  for (int i = 0; i < 3; ++i) Put<std::uint32_t>(b, 1352 + 4 * i, TrendColors[i]);
  Put<std::uint16_t>(b, 1364, TrendSettingsWord);
  Put<std::uint16_t>(b, 1366, TrendSettingWord2);
  Put<std::uint32_t>(b, 1368, ShowStandardBar);
  Put<std::uint32_t>(b, 1372, ShowEpochBar);
  Put<std::uint32_t>(b, 1376, ShowParameterBar);
  bytes::PutArray(b, 1380, TrendItem.category);
  bytes::PutArray(b, 1420, TrendItem.subItem);
  bytes::PutArray(b, 1460, TrendItem.third);
  bytes::PutArray(b, 1500, TrendItem.word4);
  bytes::PutArray(b, 1540, TrendItem.word5);
  bytes::PutArray(b, 1580, TrendItem.word6);
  StoreTrendRange(b, 1624, TrendRangeUpper);
  StoreTrendRange(b, 4144, TrendRangeLower);
  bytes::PutArray(b, 6664, TrendRangeMode);
  bytes::PutArray(b, 6882, TrendRangeFlag);
  Put<std::uint16_t>(b, 7100, UserProgramTable.count);
  // Each user program entry takes 292 bytes from 7,102: a 32-byte name, then a 260-byte command
  // line. Every slot is written, not only the first count.
  for (int i = 0; i < kMaxUserPrograms; ++i) {
    std::size_t r = 7102 + 292 * std::size_t(i);
    PutText(b, r, 32, UserProgramTable.entries[i].name);
    PutText(b, r + 32, 260, UserProgramTable.entries[i].commandLine);
  }
  Put<std::uint16_t>(b, 10022, StageGraphSearchSetting1);
  Put<std::uint16_t>(b, 10024, StageGraphSearchSetting2);
  Put<std::uint16_t>(b, 10026, StageGraphSetting);
  Put<std::int32_t>(b, 10028, StageGraphSearchLength);
  Put<std::uint16_t>(b, 10032, WorkspaceOutputSetting);
  Put<std::uint16_t>(b, 10034, WorkspaceSetting);
  Put<std::uint16_t>(b, 10036, VigilanceTextOutputSetting);
  Put<std::uint16_t>(b, 10038, OutputDelimiterIsTab);
  Put<std::int32_t>(b, 10040, OutputMaxLines);
  Put<std::uint16_t>(b, 10044, ReportOutputSetting);
  Put<std::uint16_t>(b, 10046, OutputToClipboard);
  Put<std::int32_t>(b, 10048, WorkspaceEpochSpan);
  Put<std::uint32_t>(b, 10052, AnimalReportSetting);
  bytes::PutArray(b, 10056, ReportEpochSelections);
  bytes::PutArray(b, 10068, AnimalReportSettings);
  bytes::PutArray(b, 10088, ReportWorkspaceSettings);
  Put<std::uint32_t>(b, 10108, VigilanceSetting);
  // Each rule takes 12 bytes from 10,112: two 32-bit lengths and a 16-bit word, with the last two
  // bytes left zero.
  for (std::size_t i = 0; i < StageEpisodeRules.size(); ++i) {
    std::size_t r = 10112 + 12 * i;
    Put<std::int32_t>(b, r, StageEpisodeRules[i].first);
    Put<std::int32_t>(b, r + 4, StageEpisodeRules[i].second);
    Put<std::uint16_t>(b, r + 8, StageEpisodeRules[i].third);
  }
  Put<std::int16_t>(b, 10232, ChannelShowTypeTable.current);
  Put<std::int16_t>(b, 10234, ChannelShowTypeTable.count);
  // Names sit in 20-byte slots from 10,236 and flags in 64-byte slots from 10,416, both indexed by
  // show type.
  for (int i = 0; i < kMaxShowTypes; ++i) {
    PutText(b, 10236 + 20 * std::size_t(i), 20, ChannelShowTypeTable.names[i]);
    bytes::PutArray(b, 10416 + 64 * std::size_t(i), ChannelShowTypeTable.flags[i]);
  }
  Put<std::int32_t>(b, 10992, HumanReportSettings.first);
  Put<std::int32_t>(b, 10996, HumanReportSettings.second);
  Put<double>(b, 11000, HumanReportSettings.value);
  bytes::PutArray(b, 11008, HumanReportSettings.words);
}

// Takes every field of a current-layout record into the program-wide settings, then brings
// what a damaged file could hold back into range.
void LoadGlobalRecord(bytes::CSpan b) {
  // The caller has already picked the layout from the version word and copied the file's bytes
  // into a current-layout record, so every offset here is a current one.
  LastFolderPath = GetPath(b, 2, 260);
  PluginPath = GetPath(b, 262, 260);
  EpochSeconds = Get<std::int32_t>(b, 524);
  PageSeconds = Get<std::int32_t>(b, 528);
  WaitingTime = Get<std::int32_t>(b, 532);
  SpareSetting1 = Get<std::uint32_t>(b, 536);
  SpareSetting2 = Get<std::uint16_t>(b, 540);
  ClockTimeDisplay = Get<std::uint16_t>(b, 542);
  DrawActualSize = Get<std::uint32_t>(b, 544);
  ScreenWidthMm = Get<double>(b, 552);
  ScreenHeightMm = Get<double>(b, 560);
  ShowEvent = Get<std::uint32_t>(b, 568);
  ShowStageName = Get<std::uint32_t>(b, 572);
  ShowScreeningRaw = Get<std::uint16_t>(b, 576);
  ShowStageHistory = Get<std::uint32_t>(b, 580);
  ShowMarkName = Get<std::uint32_t>(b, 584);
  LineUpWithTrend = 0;  // never taken from the file
  ShowLogicLine = Get<std::uint32_t>(b, 592);
  ShowChannelName = Get<std::uint32_t>(b, 596);
  ShowEpochMode = Get<std::uint16_t>(b, 600);
  HideSubjectName = Get<std::uint32_t>(b, 604);
  bytes::GetArray(b, 608, DisplayColors);
  StagePositionOffset = Get<std::int16_t>(b, 644);
  for (int slot = 0; slot < kDisplayFontCount; ++slot)
    LoadDisplayFontRecord(b.subspan(648 + slot * kStoredFontSize).first<kStoredFontSize>(), slot);
  ScreenItemHeight = Get<std::uint32_t>(b, 1248);
  WorkspaceViewSetting = Get<std::uint32_t>(b, 1252);
  bytes::GetArray(b, 1256, ParameterBarCodes);
  bytes::GetArray(b, 1268, ParameterBarChannels);
  PaneColumnRatio = Get<double>(b, 1280);
  PaneRowRatio = Get<double>(b, 1288);
  SavedPaneRowRatio = Get<double>(b, 1296);
  SavedPaneColumnRatio = Get<double>(b, 1304);
  TrendSplitRatio2 = Get<double>(b, 1312);
  TrendSplitRatio1 = Get<double>(b, 1320);
  RawRowSplitRatio = Get<double>(b, 1328);
  UtilityHypnogramFileCount = Get<std::uint16_t>(b, 1336);
  HypnogramSettingWord = Get<std::uint16_t>(b, 1338);
  TrendSettingWord1 = Get<std::uint16_t>(b, 1340);
  TrendTimeMinutes = Get<std::int32_t>(b, 1348);  // the epoch span at 1,344 is recomputed below
  for (int i = 0; i < 3; ++i) TrendColors[i] = Get<std::uint32_t>(b, 1352 + 4 * i);
  // These three are set on every read whatever the file holds, since the record has room only for
  // the first three.
  TrendColors[3] = 0x00008000;
  TrendColors[4] = 0x00FF0000;
  TrendColors[5] = 0x000000FF;
  TrendSettingsWord = Get<std::uint16_t>(b, 1364);
  TrendSettingWord2 = Get<std::uint16_t>(b, 1366);
  ShowStandardBar = Get<std::uint32_t>(b, 1368);
  ShowEpochBar = Get<std::uint32_t>(b, 1372);
  ShowParameterBar = Get<std::uint32_t>(b, 1376);
  bytes::GetArray(b, 1380, TrendItem.category);
  bytes::GetArray(b, 1420, TrendItem.subItem);
  bytes::GetArray(b, 1460, TrendItem.third);
  bytes::GetArray(b, 1500, TrendItem.word4);
  bytes::GetArray(b, 1540, TrendItem.word5);
  bytes::GetArray(b, 1580, TrendItem.word6);
  LoadTrendRange(b, 1624, TrendRangeUpper);
  LoadTrendRange(b, 4144, TrendRangeLower);
  bytes::GetArray(b, 6664, TrendRangeMode);
  bytes::GetArray(b, 6882, TrendRangeFlag);
  // Taken raw: OutputGroupInRange later refuses a count above kMaxUserPrograms, before anything
  // loops over it.
  UserProgramTable.count = Get<std::uint16_t>(b, 7100);
  for (int i = 0; i < kMaxUserPrograms; ++i) {
    std::size_t r = 7102 + 292 * std::size_t(i);
    UserProgramTable.entries[i].name = bytes::GetText(b, r, 32);
    UserProgramTable.entries[i].commandLine = GetText(b, r + 32, 260);
  }
  StageGraphSearchSetting1 = Get<std::uint16_t>(b, 10022);
  StageGraphSearchSetting2 = Get<std::uint16_t>(b, 10024);
  StageGraphSetting = Get<std::uint16_t>(b, 10026);
  StageGraphSearchLength = Get<std::int32_t>(b, 10028);
  WorkspaceOutputSetting = Get<std::uint16_t>(b, 10032);
  WorkspaceSetting = Get<std::uint16_t>(b, 10034);
  VigilanceTextOutputSetting = Get<std::uint16_t>(b, 10036);
  OutputDelimiterIsTab = Get<std::uint16_t>(b, 10038);
  OutputMaxLines = Get<std::int32_t>(b, 10040);
  ReportOutputSetting = Get<std::uint16_t>(b, 10044);
  OutputToClipboard = Get<std::uint16_t>(b, 10046);
  WorkspaceEpochSpan = Get<std::int32_t>(b, 10048);
  AnimalReportSetting = Get<std::uint32_t>(b, 10052);
  bytes::GetArray(b, 10056, ReportEpochSelections);
  bytes::GetArray(b, 10068, AnimalReportSettings);
  bytes::GetArray(b, 10088, ReportWorkspaceSettings);
  VigilanceSetting = Get<std::uint32_t>(b, 10108);
  for (std::size_t i = 0; i < StageEpisodeRules.size(); ++i) {
    std::size_t r = 10112 + 12 * i;
    StageEpisodeRules[i] = {Get<std::int32_t>(b, r), Get<std::int32_t>(b, r + 4), Get<std::uint16_t>(b, r + 8)};
  }
  // Both taken raw; ShowTypeGroupInRange checks the count and that current indexes a used slot.
  ChannelShowTypeTable.current = Get<std::int16_t>(b, 10232);
  ChannelShowTypeTable.count = Get<std::int16_t>(b, 10234);
  for (int i = 0; i < kMaxShowTypes; ++i) {
    ChannelShowTypeTable.names[i] = bytes::GetText(b, 10236 + 20 * std::size_t(i), 20);
    bytes::GetArray(b, 10416 + 64 * std::size_t(i), ChannelShowTypeTable.flags[i]);
  }
  HumanReportSettings.first = Get<std::int32_t>(b, 10992);
  HumanReportSettings.second = Get<std::int32_t>(b, 10996);
  HumanReportSettings.value = Get<double>(b, 11000);
  bytes::GetArray(b, 11008, HumanReportSettings.words);
}

// ---- Range checks of the global record --------------------------------------------------------
//
// A damaged or foreign file must not size a loop, an allocation or an index: every value that
// does is checked on reading. The record is checked in groups, each of which takes its defaults
// as a whole when one of its values is out of range (the file is then reported as damaged).

template <class T>
bool Within(T v, T lo, T hi) { return v >= lo && v <= hi; }
// NaN and infinities fail; a record copied from a damaged file can hold any bit pattern in a
// double.
template <std::size_t N>
bool AllFinite(const std::array<double, N>& a) {
  return std::all_of(a.begin(), a.end(), [](double v) { return std::isfinite(v); });
}
// A colour keeps its top byte zero: 0x00FFFFFF passes, 0x01000000 fails.
bool IsColour(std::uint32_t c) { return c <= 0x00FFFFFFu; }

bool PageGroupInRange() {
  return limits::kEpochSeconds.Holds(EpochSeconds) && limits::kPageSeconds.Holds(PageSeconds) &&
         limits::kWaitingSeconds.Holds(WaitingTime);
}

// Height and width share the size limit, and escapement and orientation share the angle limit.
bool FontInRange(const draw::LogFont& f) {
  return limits::kFontSize.Holds(f.height) && limits::kFontSize.Holds(f.width) &&
         limits::kFontAngle.Holds(f.escapement) && limits::kFontAngle.Holds(f.orientation) &&
         limits::kFontWeight.Holds(f.weight);
}

// A single bad font, colour or size sends the whole screen group, fonts included, to its defaults.
bool ScreenGroupInRange() {
  return limits::kScreenMm.Holds(ScreenWidthMm) && limits::kScreenMm.Holds(ScreenHeightMm) &&
         limits::kShowEpochMode.Holds(ShowEpochMode) && std::all_of(DisplayColors.begin(), DisplayColors.end(), IsColour) &&
         limits::kStagePositionOffset.Holds(StagePositionOffset) && limits::kScreenItemHeight.Holds(ScreenItemHeight) &&
         std::all_of(DisplayFonts.begin(), DisplayFonts.end(), FontInRange);
}

bool PaneGroupInRange() {
  for (double r : {PaneColumnRatio, PaneRowRatio, SavedPaneRowRatio, SavedPaneColumnRatio})
    if (!PaneRatioHolds(r)) return false;
  for (double r : {TrendSplitRatio2, TrendSplitRatio1, RawRowSplitRatio})
    if (!SplitRatioHolds(r)) return false;
  return true;
}

// Only these six arrays are checked for finite values; the other fields of a table are taken as
// read.
bool TrendRangeFinite(const TrendRangeTable& t) {
  return AllFinite(t.a) && AllFinite(t.d) && AllFinite(t.f) && AllFinite(t.h) && AllFinite(t.k) && AllFinite(t.m);
}

bool TrendGroupInRange() {
  return limits::kHypnogramLines.Holds(HypnogramSettingWord) && limits::kHypnogramLines.Holds(TrendSettingWord1) &&
         limits::kTrendGraphs.Holds(TrendSettingWord2) && limits::kTrendMinutes.Holds(TrendTimeMinutes) &&
         IsColour(TrendColors[0]) && IsColour(TrendColors[1]) && IsColour(TrendColors[2]) &&
         std::all_of(TrendItem.category.begin(), TrendItem.category.end(),
                     [](std::uint16_t c) { return limits::kTrendCategory.Holds(c); }) &&
         TrendRangeFinite(TrendRangeUpper) && TrendRangeFinite(TrendRangeLower);
}

// Parameter-bar channels must index a channel below kChannelCount; an epoch selection may be -1 or
// any larger value.
bool OutputGroupInRange() {
  const auto episodeInRange = [](const StageEpisodeRule& r) {
    return limits::kEpisodeSeconds.Holds(r.first) && limits::kEpisodeSeconds.Holds(r.second);
  };
  return std::all_of(ParameterBarChannels.begin(), ParameterBarChannels.end(),
                     [](std::uint16_t c) { return c < ResumeFile::kChannelCount; }) &&
         UserProgramTable.count <= kMaxUserPrograms && StageGraphSearchLength >= 0 &&
         WorkspaceEpochSpan >= 0 &&
         std::all_of(ReportEpochSelections.begin(), ReportEpochSelections.end(),
                     [](std::int32_t e) { return e >= -1; }) &&
         std::all_of(StageEpisodeRules.begin(), StageEpisodeRules.end(), episodeInRange) &&
         limits::kReportRemCycleMinutes.Holds(HumanReportSettings.first) &&
         limits::kReportWakeSeconds.Holds(HumanReportSettings.second) &&
         limits::kReportSpO2Level.Holds(HumanReportSettings.value);
}

// With a count of 3, current must be 0, 1 or 2; the && stops before current is compared against a
// count that is out of range.
bool ShowTypeGroupInRange() {
  const auto& show = ChannelShowTypeTable;
  return Within<std::int16_t>(show.count, 1, kMaxShowTypes) && Within<std::int16_t>(show.current, 0, show.count - 1);
}

// Checks every group and gives the defaults to those out of range; then the repairs that a
// whole file of any age gets. Returns false when a group took its defaults.
bool ValidateGlobalSettings() {
  // Cleared by any group that took its defaults; the other groups keep what was read.
  bool inRange = true;
  const auto check = [&inRange](bool groupInRange, auto setDefaults) {
    if (groupInRange) return;
    setDefaults();
    inRange = false;
  };
  // The page group is checked and defaulted before the page repairs below, which divide by
  // EpochSeconds.
  check(PageGroupInRange(), SetDefaultPageSettings);
  // The screen defaults start from fresh item fonts, since a font out of range is one way this
  // group fails.
  check(ScreenGroupInRange(), [] {
    InitScreenItemFonts();
    SetDefaultScreenSettings();
  });
  check(PaneGroupInRange(), SetDefaultPaneRatios);
  check(TrendGroupInRange(), SetDefaultTrendSettings);
  check(OutputGroupInRange(), SetDefaultOutputSettings);
  check(ShowTypeGroupInRange(), SetDefaultShowTypes);

  // A parameter-bar code beyond the table shows nothing; a page that is not a whole number of
  // epochs is one epoch long.
  for (auto& code : ParameterBarCodes)
    if (code > kMaxParameterCode) code = 0;
  // With 30-second epochs a 20-second page becomes 30, and a 100-second page (100 % 30 = 10) also
  // becomes 30; a 90-second page stays.
  if (PageSeconds < EpochSeconds) PageSeconds = EpochSeconds;
  if (PageSeconds % EpochSeconds != 0) PageSeconds = EpochSeconds;
  // Replaces the span in force with one derived from the minutes and epoch length now held.
  TrendTimeEpochs = TrendEpochsFor(TrendTimeMinutes, EpochSeconds);
  return inRange;
}

// ---- Checks on the way into the file ---------------------------------------------------------
//
// The writer takes nothing that the reader would refuse: a value out of its limit is a fault
// of the program (every dialog checks what it takes), reported with ReportWriteFault, and kept
// out of the file: a single value out of its limit is brought to the nearest end of it, a group
// still out of range takes its defaults, as the reader would give them.

// What the writer put back in the file this run ("<name>" or "<name>\t<channel>"): told at the
// next start (see ResumeFile::TakePutBackNotice).
std::vector<std::string> g_putBack;

// Passes the description to ReportWriteFault and queues the name, with its channel when one is
// given, for the put-back notice.
void PutBack(const std::string& path, const std::string& what, const std::string& name, const std::string& channel = {}) {
  ReportWriteFault(path, what);
  g_putBack.push_back(channel.empty() ? name : name + "\t" + channel);
}

// Gives, say, "waiting time 900 (" plus LimitRangeText's text and ")"; %.17g prints enough digits
// to keep a double's value whole.
std::string Described(const char* field, double value, const StoredLimit& limit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return std::string(field) + " " + buf + " (" + LimitRangeText(limit) + ")";
}

// Does nothing when the limit holds; otherwise it reports the value and moves it to one end of the
// limit.
template <class T>
void HoldWithin(const std::string& path, const char* field, T& value, const StoredLimit& limit) {
  const double v = static_cast<double>(value);
  if (limit.Holds(v)) return;
  PutBack(path, Described(field, v, limit), field);
  // With a limit of 1 to 60, 0 becomes 1, 90 becomes 60, and a NaN or infinity becomes 1. When the
  // low end is open, a value that would land on it goes to the high end instead: with (0, 100], -5
  // becomes 100.
  const double held = !std::isfinite(v) || v < limit.low ? limit.low : limit.high;
  value = static_cast<T>(limit.lowOpen && held == limit.low ? limit.high : held);
}

// Single values are clamped first, so a group whose only bad value was one of them passes its
// check below and keeps its other values.
void HoldGlobalSettingsWithinLimits(const std::string& path) {
  HoldWithin(path, "waiting time", WaitingTime, limits::kWaitingSeconds);
  HoldWithin(path, "screen width", ScreenWidthMm, limits::kScreenMm);
  HoldWithin(path, "screen height", ScreenHeightMm, limits::kScreenMm);
  HoldWithin(path, "trend minutes", TrendTimeMinutes, limits::kTrendMinutes);
  for (StageEpisodeRule& rule : StageEpisodeRules) {
    HoldWithin(path, "episode length", rule.first, limits::kEpisodeSeconds);
    HoldWithin(path, "interruption length", rule.second, limits::kEpisodeSeconds);
  }
  HoldWithin(path, "REM cycle duration", HumanReportSettings.first, limits::kReportRemCycleMinutes);
  HoldWithin(path, "wake duration", HumanReportSettings.second, limits::kReportWakeSeconds);
  HoldWithin(path, "SpO2 criteria level", HumanReportSettings.value, limits::kReportSpO2Level);
  const auto group = [&path](bool inRange, const char* name, auto setDefaults) {
    if (inRange) return;
    PutBack(path, std::string(name) + " out of range", name);
    setDefaults();
  };
  group(PageGroupInRange(), "page settings", SetDefaultPageSettings);
  group(ScreenGroupInRange(), "screen settings", [] {
    InitScreenItemFonts();
    SetDefaultScreenSettings();
  });
  group(TrendGroupInRange(), "trend settings", SetDefaultTrendSettings);
  group(OutputGroupInRange(), "output settings", SetDefaultOutputSettings);
  group(ShowTypeGroupInRange(), "channel show types", SetDefaultShowTypes);
}

// The blocks and channel records as they may be written: any out of range reported and given
// its defaults.
void HoldDocumentWithinLimits(const std::string& path, AnalysisParamBlocks& blocks, std::vector<LyrChInfo>& channels) {
  // Works on the writer's copies, so the document's own blocks and channels keep their values for
  // the session.
  const int channelCount = static_cast<int>(ResumeFile::kChannelCount);
  const auto check = [&path](bool inRange, const char* name, auto setDefaults, const std::string& channel = {}) {
    if (inRange) return;
    PutBack(path, std::string(name) + " out of range", name, channel);
    setDefaults();
  };
  check(InRange(blocks.stageType), "stage type block", [&] { SetDefaultStageTypeParam(&blocks.stageType); });
  check(InRange(blocks.chDispScale), "channel scale block", [&] { SetDefaultChDispScale(&blocks.chDispScale); });
  check(InRange(blocks.chDispMode), "channel display block", [&] { SetDefaultChDispMode(&blocks.chDispMode); });
  check(InRange(blocks.fftBand), "FFT band block", [&] { SetDefaultFFTBandParam(0, &blocks.fftBand, channelCount); });
  check(InRange(blocks.sleepDstrb), "sleep disturbance block",
        [&] { SetDefaultSleepDstrbParam(0, &blocks.sleepDstrb, channelCount); });
  check(InRange(blocks.waveForm), "wave-form recognition block",
        [&] { SetDefaultWaveFormRecognitionParam(0, &blocks.waveForm, channelCount); });
  check(InRange(blocks.logic), "logic block", [&] { SetDefaultLogicParam(&blocks.logic); });
  check(InRange(blocks.logicOption), "logic option block", [&] { SetDefaultLogicOption(&blocks.logicOption); });
  // The page spectrum block, its channel values and its channels are checked and defaulted
  // together; the page length in epochs is passed, or 0 when there is no epoch length.
  check(InRange(blocks.fftPage) && InRange(blocks.fftPageChannelValues) && InRange(blocks.fftPageChannels),
        "page spectrum blocks",
        [&] { SetDefaultFFTPageParam(1, &blocks, EpochSeconds > 0 ? PageSeconds / EpochSeconds : 0, {}); });
  check(InRange(blocks.markType), "mark type block", [&] { SetDefaultMarkTypeParam(0, &blocks.markType, channelCount); });
  // Only the channels the file has records for. Each report names the channel or, for an unnamed
  // one, its 1-based number, so an unnamed channel 0 reads "1".
  for (std::size_t c = 0; c < channels.size() && c < ResumeFile::kChannelCount; ++c)
    check(
        ChannelSettingsInRange(channels[c]), "channel settings",
        [&] {
          // The defaults reach the channel through the record format itself: a default-built
          // LyrChInfo is stored and loaded back into the channel.
          std::array<std::uint8_t, kChannelSettingsSize> defaults;
          StoreChannelSettings(LyrChInfo{}, defaults.data());
          LoadChannelSettings(defaults.data(), channels[c]);
        },
        channels[c].name.empty() ? std::to_string(c + 1) : channels[c].name);
}

// Where each stretch of the current record lies in an older record: {current, old, length}.
struct Segment { std::size_t current, old, length; };

// Layout of a supported record version, or empty for the versions that are not read.
struct Layout {
  // recordSize is the stored record's length; documentStart is where the document blocks begin in
  // that version's file.
  std::size_t recordSize = 0;
  std::size_t documentStart = 0;
  std::vector<Segment> segments;
};

// Version 9: bytes 0 to 1,367 copy as they are, old 1,368 to 1,615 land at 1,372, and old 1,616
// onward at 1,624, leaving the standard-bar flag at 1,368 and the four bytes before the trend
// tables to the starting record. Version 8 also leaves 1,320 to 1,335, the two ratios
// ReadGlobalFrom presets.
Layout LayoutOf(int version) {
  switch (version) {
    case 10:
      return {kRecordSize, 11056, {{0, 0, kRecordSize}}};
    case 9:  // no standard-bar flag, no padding before the trend range tables
      return {11056, 11056, {{0, 0, 1368}, {1372, 1368, 248}, {1624, 1616, 9432}}};
    case 8:  // also no trend pane ratio 1 and raw row ratio
      return {11040, 11040, {{0, 0, 1320}, {1336, 1320, 32}, {1372, 1352, 248}, {1624, 1600, 9432}}};
    default:
      return {};
  }
}

// The record version as the global reader takes it: above 10 reads as 9; 0 and negative
// values, and the early layouts 1 .. 7, are not read.
int GlobalVersion(std::int16_t stored) {
  // Versions above 10 read as 9, e.g. 12 reads with the version-9 layout; any other version
  // LayoutOf does not know gives an empty layout and no read.
  if (stored > 10) return 9;
  return stored;
}

// ---- Document part ------------------------------------------------------------------------

// Offsets of the document blocks in a file of the given channel-table size.
struct DocumentOffsets {
  std::size_t stageType, chDispScale, chDispMode, fftBand, sleepDstrb, waveForm, logic, logicOption,
      fftPage, fftPageChannelValues, fftPageSelection, fftPageChannels, channels, markType, optionWords, end;
};

// Blocks lie back to back in a fixed order from start; only the channel table's size differs
// between versions, which shifts the mark type and option blocks after it.
DocumentOffsets OffsetsFrom(std::size_t start, std::size_t channelTableSize) {
  DocumentOffsets o{};
  std::size_t p = start;
  auto next = [&p](std::size_t size) { std::size_t at = p; p += size; return at; };
  o.stageType = next(StageTypeParam::kSize);
  o.chDispScale = next(ChDispScaleParam::kSize);
  o.chDispMode = next(ChDispModeParam::kSize);
  o.fftBand = next(FFTBandParam::kSize);
  o.sleepDstrb = next(SleepDstrbParam::kSize);
  o.waveForm = next(WaveFormRecognitionParam::kSize);
  o.logic = next(LogicParam::kSize);
  o.logicOption = next(LogicOptionParam::kSize);
  o.fftPage = next(FFTPageParam::kSize);
  o.fftPageChannelValues = next(FFTPageChannelValues::kSize);
  o.fftPageSelection = next(FFTPageSelection::kSize);
  o.fftPageChannels = next(FFTPageChannels::kSize);
  o.channels = next(channelTableSize);
  o.markType = next(MarkTypeParam::kSize);
  o.optionWords = next(DocumentOptionWords::kSize);
  o.end = p;
  return o;
}

template <class Block>
void AppendBlock(std::vector<std::uint8_t>& out, const Block& block) {
  // Each block adds exactly its kSize bytes, so the image stays in step with OffsetsFrom.
  std::array<std::uint8_t, Block::kSize> image;
  block.Store(image);
  out.insert(out.end(), image.begin(), image.end());
}

// Reads a block over its current contents: what lies past the end of the file stays.
template <class Block>
void ReadBlockAt(BlockStream& file, std::size_t offset, Block& block) {
  // Storing first means a failed seek loads the block's own contents back, leaving it unchanged.
  std::array<std::uint8_t, Block::kSize> image;
  block.Store(image);
  if (file.SeekTo(offset)) file.Read(image.data(), image.size());
  block.Load(image);
}

}  // namespace

std::string ResumeFile::Path() { return sys::PathBesideProgram(sys::ProgramBaseName() + ".RSM"); }

std::vector<std::uint8_t> ResumeFile::BuildImage(const AnalysisParamBlocks& blocks,
                                                 std::span<const LyrChInfo> channels) {
  // The vector starts at record size so StoreGlobalRecord fills it in place; the blocks are then
  // appended in the order OffsetsFrom gives them.
  std::vector<std::uint8_t> out(kRecordSize);
  StoreGlobalRecord(out);
  out.reserve(kFileSize);
  AppendBlock(out, blocks.stageType);
  AppendBlock(out, blocks.chDispScale);
  AppendBlock(out, blocks.chDispMode);
  AppendBlock(out, blocks.fftBand);
  AppendBlock(out, blocks.sleepDstrb);
  AppendBlock(out, blocks.waveForm);
  AppendBlock(out, blocks.logic);
  AppendBlock(out, blocks.logicOption);
  AppendBlock(out, blocks.fftPage);
  AppendBlock(out, blocks.fftPageChannelValues);
  AppendBlock(out, blocks.fftPageSelection);
  AppendBlock(out, blocks.fftPageChannels);
  const LyrChInfo defaults;
  std::array<std::uint8_t, kChannelSettingsSize> record;
  // Always kChannelCount records: channels beyond those given are written from a default
  // LyrChInfo, and extra ones are not written.
  for (std::size_t c = 0; c < kChannelCount; ++c) {
    StoreChannelSettings(c < channels.size() ? channels[c] : defaults, record.data());
    out.insert(out.end(), record.begin(), record.end());
  }
  AppendBlock(out, blocks.markType);
  AppendBlock(out, blocks.optionWords);
  return out;
}

namespace {
// The settings file found damaged at the last read: kept aside before the next write.
std::string g_damagedPath;
// Set when a newly damaged path is noted and cleared once the notice is taken, so a path is told
// once while it stays damaged.
bool g_damageToTell = false;

// Noting the same path again does not set the flag, so repeated reads of one damaged file tell it
// only once.
void NoteDamaged(const std::string& path) {
  if (g_damagedPath != path) g_damageToTell = true;
  g_damagedPath = path;
}
}  // namespace

// With X.RSM.damaged and X.RSM.damaged.1 present, this returns X.RSM.damaged.2; the search counts
// up until a name is free.
std::string ResumeFile::DamagedCopyPath(const std::string& path) {
  const std::string first = path + ".damaged";
  if (!sys::FileExists(first)) return first;
  for (int n = 1;; ++n) {
    std::string next = first + "." + std::to_string(n);
    if (!sys::FileExists(next)) return next;
  }
}

// A file is whole when its version word lies between 1 and kRecordVersion, LayoutOf knows it, and
// the file has enough bytes.
bool ResumeFile::IsWhole(std::span<const std::uint8_t> file) {
  if (file.size() < 2) return false;
  const std::int16_t version = static_cast<std::int16_t>(Get<std::uint16_t>(file, 0));
  if (version < 1 || version > kRecordVersion) return false;
  const Layout layout = LayoutOf(version);
  if (layout.segments.empty()) return false;
  // An older version needs only its global record; document blocks past its end keep their current
  // contents when read.
  return file.size() >= (version == kRecordVersion ? kFileSize : layout.recordSize);
}

// Returns the damaged path once, then empty until another path is noted; the path stays for the
// next write to move aside.
std::string ResumeFile::TakeDamagedNotice() {
  if (!g_damageToTell) return {};
  g_damageToTell = false;
  return g_damagedPath;
}

// Drops both the notice and the move-aside, so the next write replaces the file without keeping a
// copy.
void ResumeFile::ForgetDamage() {
  g_damagedPath.clear();
  g_damageToTell = false;
}

// Returns 1 on success or when Control is held, and 0 when the file cannot be opened, written or
// committed; only a write or commit failure fills failure.
int ResumeFile::Write(const std::string& path, const AnalysisParamBlocks& blocks,
                      std::span<const LyrChInfo> channels, std::string* failure) {
  // Holding Control skips the write entirely, leaving the file and the put-back queue as they
  // were.
  if (sys::IsKeyDown(sys::VirtualKey::Control)) return 1;
  // The values held are held in the file only: the session keeps its own (the page group and
  // the single values; a whole group given its defaults keeps them).
  const auto session = std::make_tuple(EpochSeconds, PageSeconds, WaitingTime, ScreenWidthMm, ScreenHeightMm,
                                       TrendTimeMinutes, StageEpisodeRules, HumanReportSettings);
  HoldGlobalSettingsWithinLimits(path);
  AnalysisParamBlocks held = blocks;
  std::vector<LyrChInfo> heldChannels(channels.begin(), channels.begin() + std::min(channels.size(), kChannelCount));
  HoldDocumentWithinLimits(path, held, heldChannels);
  const std::vector<std::uint8_t> image = BuildImage(held, heldChannels);
  // Restored right after the image is built, so the clamped single values exist only in the image.
  std::tie(EpochSeconds, PageSeconds, WaitingTime, ScreenWidthMm, ScreenHeightMm, TrendTimeMinutes, StageEpisodeRules,
           HumanReportSettings) = session;
  // A damaged file that the defaults replaced is kept beside for the user: as "<name>.damaged",
  // or, when an earlier one is kept there, the first free "<name>.damaged.1", ".2", ...
  if (!g_damagedPath.empty() && g_damagedPath == path) {
    // The move happens before the new file is opened, so the damaged bytes are kept even if this
    // write then fails.
    if (sys::FileExists(path)) sys::MoveFile(path, DamagedCopyPath(path));
    g_damagedPath.clear();
  }

  // Written beside the target and renamed into place: a failure at any point, or the program
  // being stopped, leaves the previous file whole.
  sys::AtomicFileWriter writer;
  if (!writer.Open(path)) return 0;
  // The document part starts at the current record size with the current table size, the same
  // layout BuildImage produced.
  const DocumentOffsets o = OffsetsFrom(kRecordSize, kChannelSettingsTableSize);
  const std::size_t bounds[] = {0, o.stageType, o.chDispScale, o.chDispMode, o.fftBand, o.sleepDstrb,
                                o.waveForm, o.logic, o.logicOption, o.fftPage, o.fftPageChannelValues,
                                o.fftPageSelection, o.fftPageChannels, o.channels, o.markType,
                                o.optionWords, o.end};
  // Each piece runs from one bound to the next, the first from 0 over the global record, so
  // together they cover the image up to o.end.
  for (std::size_t i = 0; i + 1 < std::size(bounds); ++i) {
    if (!writer.Write(image.data() + bounds[i], bounds[i + 1] - bounds[i])) {
      if (failure) *failure = "CMainFrame::WriteResumeFile";
      return 0;
    }
  }
  // Only a successful commit replaces the file; on failure the put-back queue is kept for the next
  // write.
  if (!writer.Commit()) {
    if (failure) *failure = "CMainFrame::WriteResumeFile";
    return 0;
  }
  // What was put back is told at the next start: the notice beside the file keeps it till then.
  if (!g_putBack.empty()) {
    std::string notice;
    // Lines still untold from an earlier write are kept, and a line counts as present only as a
    // whole line: the newline put before the notice lets its first line match, and "settings" does
    // not match inside "trend settings".
    if (auto kept = sys::ReadWholeFile(PutBackNoticePath(path))) notice.assign(kept->begin(), kept->end());
    for (const std::string& line : g_putBack)
      if (("\n" + notice).find("\n" + line + "\n") == std::string::npos) notice += line + "\n";
    g_putBack.clear();
    sys::AtomicFileWriter note;
    // The notice goes through its own atomic writer; its outcome does not change the return value.
    if (note.Open(PutBackNoticePath(path))) {
      note.Write(notice.data(), notice.size());
      note.Commit();
    }
  }
  return 1;
}

std::string ResumeFile::PutBackNoticePath(const std::string& path) { return path + ".putback"; }

// Returns the noticed lines and deletes the notice, so each line is told at one start only.
std::vector<std::string> ResumeFile::TakePutBackNotice(const std::string& path) {
  std::vector<std::string> lines;
  const auto kept = sys::ReadWholeFile(PutBackNoticePath(path));
  if (!kept) return lines;
  std::string line;
  // Lines split on newlines with carriage returns dropped, so CRLF endings read the same; empty
  // lines are skipped.
  for (char c : *kept) {
    if (c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  sys::DeleteFile(PutBackNoticePath(path));
  return lines;
}

// A missing or unreadable file returns 0 without noting damage; a file IsWhole refuses is noted as
// damaged, as is one whose settings took defaults.
int ResumeFile::ReadGlobal(const std::string& path) {
  auto data = sys::ReadWholeFile(path);
  if (!data) return 0;
  if (!IsWhole({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()})) {
    NoteDamaged(path);
    return 0;
  }
  bool damaged = false;
  const int read = ReadGlobalFrom({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()}, &damaged);
  if (damaged) NoteDamaged(path);
  return read;
}

// Returns 1 once a layout is known, even when groups took their defaults; damaged tells the caller
// whether any did.
int ResumeFile::ReadGlobalFrom(std::span<const std::uint8_t> file, bool* damaged) {
  if (damaged != nullptr) *damaged = false;
  if (file.size() < 2) return 0;
  // Taken as signed, so a word above 0x7FFF is negative and is not read.
  const int version = GlobalVersion(static_cast<std::int16_t>(Get<std::uint16_t>(file, 0)));
  const Layout layout = LayoutOf(version);
  if (layout.segments.empty()) return 0;

  // The stored record, zero past the end of a short file.
  std::vector<std::uint8_t> stored(layout.recordSize, 0);
  std::copy_n(file.begin(), std::min(file.size(), stored.size()), stored.begin());

  // Settings an older layout lacks keep their values, except these presets.
  DisplayColors[7] = 0x000FC814;
  DisplayColors[8] = 0x00C81C69;
  ShowStandardBar = ShowEpochBar = ShowParameterBar = 1;
  TrendSplitRatio1 = 0.4;
  RawRowSplitRatio = 0.3;
  LineUpWithTrend = 0;

  Record record;
  StoreGlobalRecord(record);
  // The segments overwrite only the bytes the stored version has.
  for (const Segment& s : layout.segments) bytes::Copy(record, s.current, stored, s.old, s.length);
  LoadGlobalRecord(record);
  // Runs for every version, so an old file gets the same range checks and repairs as a current
  // one.
  const bool inRange = ValidateGlobalSettings();
  if (damaged != nullptr) *damaged = !inRange;
  return 1;
}

int ResumeFile::ReadDocument(const std::string& path, AnalysisParamBlocks& blocks,
                             std::span<LyrChInfo> channels) {
  // Cleared before any early return, so a failed read also leaves displayInvert 0 on every
  // channel.
  for (auto& ch : channels) ch.displayInvert = 0;
  auto data = sys::ReadWholeFile(path);
  if (!data) return 0;
  if (!IsWhole({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()})) {
    NoteDamaged(path);
    return 0;
  }
  bool damaged = false;
  const int read =
      ReadDocumentFrom({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()}, blocks, channels, &damaged);
  if (damaged) NoteDamaged(path);
  return read;
}

int ResumeFile::ReadDocumentFrom(std::span<const std::uint8_t> file, AnalysisParamBlocks& blocks,
                                 std::span<LyrChInfo> channels, bool* damaged) {
  if (damaged != nullptr) *damaged = false;
  for (auto& ch : channels) ch.displayInvert = 0;
  if (file.size() < 2) return 0;
  const std::int16_t version = static_cast<std::int16_t>(Get<std::uint16_t>(file, 0));
  // Unlike the global reader, a version above 10 is not read here.
  if (version > 10) return 0;
  const Layout layout = LayoutOf(version);
  if (layout.segments.empty()) return 0;

  // Files before version 10 have the older channel table, which moves every block after it.
  const std::size_t tableSize = version >= 10 ? kChannelSettingsTableSize : kOldChannelSettingsTableSize;
  const DocumentOffsets o = OffsetsFrom(layout.documentStart, tableSize);
  BlockStream stream(file);

  // Every block is read at its own offset, so that a refused block cannot shift the others.
  ReadBlockAt(stream, o.stageType, blocks.stageType);
  ReadBlockAt(stream, o.chDispScale, blocks.chDispScale);
  ReadBlockAt(stream, o.chDispMode, blocks.chDispMode);
  ReadBlockAt(stream, o.fftBand, blocks.fftBand);
  // The sleep disturbance and wave-form blocks have their own readers; a failed seek leaves the
  // block as it was.
  if (stream.SeekTo(o.sleepDstrb)) ReadSleepDisturbanceBlock(&stream, &blocks.sleepDstrb);
  if (stream.SeekTo(o.waveForm)) ReadWaveFormRecognitionBlock(&stream, &blocks.waveForm);
  ReadBlockAt(stream, o.logic, blocks.logic);
  ReadBlockAt(stream, o.logicOption, blocks.logicOption);
  ReadBlockAt(stream, o.fftPage, blocks.fftPage);
  ReadBlockAt(stream, o.fftPageChannelValues, blocks.fftPageChannelValues);
  ReadBlockAt(stream, o.fftPageSelection, blocks.fftPageSelection);
  ReadBlockAt(stream, o.fftPageChannels, blocks.fftPageChannels);

  // Channel records past the end of a short file keep their settings.
  std::vector<std::uint8_t> table(kChannelSettingsTableSize, 0);
  // Bytes from the table's start to the end of the file, or 0 when the file ends before the table.
  const std::size_t available = o.channels < file.size() ? file.size() - o.channels : 0;
  const std::size_t storedRecord = version >= 10 ? kChannelSettingsSize : 224;
  // A version-9 file with 1,000 bytes from the table on gives 1000 / 224 = 4 whole records, so
  // only channels 0 to 3 are taken from it.
  const std::size_t wholeRecords = std::min<std::size_t>(kChannelCount, available / storedRecord);
  // Records are read into the table in the current record size, as the indexing by
  // kChannelSettingsSize below expects.
  if (stream.SeekTo(std::min(o.channels, file.size()))) ReadChannelSettingsTable(&stream, version, table.data());
  ReadBlockAt(stream, o.markType, blocks.markType);
  ReadBlockAt(stream, o.optionWords, blocks.optionWords);

  // A channel record out of range takes the default settings; the others are taken as stored.
  bool inRange = true;
  // Works on a copy, so a channel is replaced only once its record has been loaded and checked.
  for (std::size_t c = 0; c < std::min(wholeRecords, channels.size()); ++c) {
    LyrChInfo read = channels[c];
    LoadChannelSettings(table.data() + c * kChannelSettingsSize, read);
    if (!ChannelSettingsInRange(read)) {
      std::array<std::uint8_t, kChannelSettingsSize> defaults;
      StoreChannelSettings(LyrChInfo{}, defaults.data());
      LoadChannelSettings(defaults.data(), read);
      inRange = false;
    }
    channels[c] = std::move(read);
  }

  // A block with a value out of its range takes its defaults as a whole.
  const ParamBlockSet outOfRange = BlocksOutOfRange(blocks);
  // Any block out of range marks the file as damaged; each block out of range then takes its own
  // defaults.
  if (outOfRange != 0) inRange = false;
  const auto reset = [outOfRange](ParamBlock block, auto setDefaults) {
    if ((outOfRange & BlockBit(block)) != 0) setDefaults();
  };
  const int channelCount = static_cast<int>(kChannelCount);
  reset(ParamBlock::kStageType, [&] { SetDefaultStageTypeParam(&blocks.stageType); });
  reset(ParamBlock::kChDispScale, [&] { SetDefaultChDispScale(&blocks.chDispScale); });
  reset(ParamBlock::kChDispMode, [&] { SetDefaultChDispMode(&blocks.chDispMode); });
  reset(ParamBlock::kFftBand, [&] { SetDefaultFFTBandParam(0, &blocks.fftBand, channelCount); });
  reset(ParamBlock::kSleepDstrb, [&] { SetDefaultSleepDstrbParam(0, &blocks.sleepDstrb, channelCount); });
  reset(ParamBlock::kWaveForm, [&] { SetDefaultWaveFormRecognitionParam(0, &blocks.waveForm, channelCount); });
  reset(ParamBlock::kLogic, [&] { SetDefaultLogicParam(&blocks.logic); });
  reset(ParamBlock::kLogicOption, [&] { SetDefaultLogicOption(&blocks.logicOption); });
  // The page spectrum's channel values, selection and channels go with its block.
  reset(ParamBlock::kFftPage, [&] {
    SetDefaultFFTPageParam(1, &blocks, EpochSeconds > 0 ? PageSeconds / EpochSeconds : 0, {});
  });
  reset(ParamBlock::kMarkType, [&] { SetDefaultMarkTypeParam(0, &blocks.markType, channelCount); });
  if (damaged != nullptr) *damaged = !inRange;
  return 1;
}

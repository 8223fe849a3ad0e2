/*
 * Edits the list of auto-play entries kept in owner_.Video->AutoPlayEntries. Each entry holds a
 * stretch of a recording, its two paths, a comment and a display area. The list dialog hides
 * itself while one of its two child dialogs is open: the stretch dialog or the path dialog. That
 * child writes its result back through AppendRangeInfo, EditRangeInfo or EditPathInfo, then calls
 * ComeBack and closes itself through the owner. VideoStartEndControls pairs a day list with a time
 * picker for each end, and converts times to and from whole seconds after the analysis start
 * through the owner's day scale. The list keeps a copy taken at open, so OK and Cancel can tell
 * whether to write the auto-play file; it can also export the entries as a text file or as desktop
 * shortcuts numbered from 1.
 */
#include "app/video/lyr_dlg_video_auto_play.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <initializer_list>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/video/lyr_dlg_video_owner.h"
#include "app/video/video_range_edit.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/program_folder.h"
#include "platform/system/shell.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// kIdsNo to kIdsDisplayArea title the seven list columns, and kIdsRawPath to kIdsDisplayArea also
// label the fields that OutputText writes.
constexpr std::uint32_t kIdsNo = 64901;
constexpr std::uint32_t kIdsRawPath = 64902;
constexpr std::uint32_t kIdsResultPath = 64903;
constexpr std::uint32_t kIdsStartTime = 64904;
constexpr std::uint32_t kIdsEndTime = 64905;
constexpr std::uint32_t kIdsComment = 64906;
constexpr std::uint32_t kIdsDisplayArea = 64907;
constexpr std::uint32_t kIdsOutputComplete = 64914;
constexpr std::uint32_t kIdsListHeader = 64915;
constexpr std::uint32_t kIdsCaptionAdd = 64916;
constexpr std::uint32_t kIdsCaptionEditRange = 64917;
constexpr std::uint32_t kIdsTextFilter = 64921;
constexpr std::uint32_t kIdsRawFilter = 64922;
constexpr std::uint32_t kIdsResultFilter = 64923;
constexpr std::uint32_t kIdsShortcutProduct = 64935;
constexpr std::uint32_t kIdsShortcutName = 64936;
constexpr std::uint32_t kIdsSaveError = 2371;
constexpr std::uint32_t kIdsReplaceUnreadable = 64937;
constexpr std::uint32_t kIdsPathDoesNotFit = 64938;

// Cuts toward zero, so 12.9 gives 12 and -0.4 gives 0; times become whole seconds for the pickers
// and the stretch dialog.
std::int64_t Trunc(double v) { return static_cast<std::int64_t>(std::trunc(v)); }

void Warn(std::uint32_t id) { ui::MessageBox(res::LoadString(id), ui::MB_OK | ui::MB_ICONEXCLAMATION); }
void Inform(std::uint32_t id) { ui::MessageBox(res::LoadString(id), ui::MB_OK | ui::MB_ICONINFORMATION); }
// Refuses, naming it, the first of the paths that does not fit its field of the list file.
bool RefuseUnfittingPath(std::initializer_list<const std::string*> paths) {
  // Checks the paths in the order given and tells only the first misfit; true means the caller
  // must stop. The first "%s" of the message is replaced by the path; a text without one is shown
  // as loaded.
  for (const std::string* path : paths) {
    if (AutoPlayPathFits(*path)) continue;
    std::string text = res::LoadString(kIdsPathDoesNotFit);
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, *path);
    ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return true;
  }
  return false;
}

void ShowFailure(const char* where) { ui::MessageBox(where, ui::MB_OK | ui::MB_ICONEXCLAMATION); }

// Splits a second of the day into picker fields, so 3725 gives 1:02:05; the hour is not wrapped at
// 24.
ui::DateTime TimeOfDay(std::int64_t secondOfDay) {
  ui::DateTime t;
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay % 3600 / 60);
  t.second = static_cast<int>(secondOfDay % 60);
  return t;
}

// Inverse of TimeOfDay: 1:02:05 gives 3725.
std::int64_t SecondOfDay(const ui::DateTime& t) { return t.hour * 3600LL + t.minute * 60LL + t.second; }

}  // namespace

// ---- Day lists and time pickers ------------------------------------------------------------

void VideoStartEndControls::Fill() {
  // Both lists get the same day items, so either end can fall on any listed day; ResetContent
  // keeps a repeated Fill from doubling the items.
  const std::vector<std::string> items = scale_.DayItems();
  for (int id : {kStartDay, kEndDay}) {
    ui::Control list = dlg_.Item(id);
    list.ResetContent();
    for (const std::string& item : items) list.AddString(item);
  }
}

void VideoStartEndControls::SetLimits(bool start, int item) {
  // PickerLimits gets the chosen item and the list's item count; the picker then accepts only
  // seconds of the day inside those limits.
  const DayTimeLimits limits = scale_.PickerLimits(item, dlg_.Item(start ? kStartDay : kEndDay).GetCount());
  dlg_.Item(start ? kStartTime : kEndTime).SetRange(static_cast<int>(limits.from), static_cast<int>(limits.to));
}

void VideoStartEndControls::Put(bool start, std::int64_t t) {
  ui::Control day = dlg_.Item(start ? kStartDay : kEndDay);
  // scale_.Put splits seconds after the start into a day item and a second of that day; the item
  // is clamped to the list, and an empty list gives item 0.
  const VideoDayScale::DayAndTime v = scale_.Put(t);
  const int item = std::clamp(v.item, 0, std::max(day.GetCount() - 1, 0));
  day.SetCurSel(item);
  ui::Control picker = dlg_.Item(start ? kStartTime : kEndTime);
  // Opened wide first: the new time must not be clamped to the old day's limits.
  picker.SetRange(0, static_cast<int>(kSecondsPerDay - 1));
  picker.SetDateTime(TimeOfDay(v.secondOfDay));
  SetLimits(start, item);
}

void VideoStartEndControls::PutVideoTime(bool start, double time, double origin) {
  // time is an absolute video time, while the picker works in whole seconds after origin, clamped
  // to 0..length. With origin 100 and length 3600, a cursor at 99.5 gives 0 and one at 250.8 gives
  // 150.
  Put(start, std::clamp<std::int64_t>(Trunc(time - origin), 0, std::max<std::int64_t>(scale_.length, 0)));
}

double VideoStartEndControls::Read(bool start) const {
  // With no day selected (GetCurSel -1), the first day is read; scale_.Read turns the day item and
  // second of day back into a time.
  const int item = std::max(dlg_.Item(start ? kStartDay : kEndDay).GetCurSel(), 0);
  return scale_.Read(item, SecondOfDay(dlg_.Item(start ? kStartTime : kEndTime).GetDateTime()));
}

void VideoStartEndControls::DayChanged(bool start) {
  const int item = std::max(dlg_.Item(start ? kStartDay : kEndDay).GetCurSel(), 0);
  ui::Control picker = dlg_.Item(start ? kStartTime : kEndTime);
  // As in Put, the range is opened wide before the new time is set, then narrowed. The time
  // becomes the new day's first allowed second, and the old time of day is not kept.
  picker.SetRange(0, static_cast<int>(kSecondsPerDay - 1));
  const DayTimeLimits limits = scale_.PickerLimits(item, dlg_.Item(start ? kStartDay : kEndDay).GetCount());
  picker.SetDateTime(TimeOfDay(limits.from));
  SetLimits(start, item);
}

// ---- The list ------------------------------------------------------------------------------

LyrWorkspaceDlgVideoAutoPlay::LyrWorkspaceDlgVideoAutoPlay(LyrVideoDialogs& owner)
    : ui::Dialog(kTemplateId), owner_(owner) {
  MapCommand(kAdd, [this] { OnAdd(); });
  MapCommand(kDelete, [this] { OnDelete(); });
  MapCommand(kEditRange, [this] { OnEditRange(); });
  MapCommand(kEditPath, [this] { OnEditPath(); });
  MapCommand(kPreview, [this] { OnPreview(); });
  MapCommand(kTextOutput, [this] { OnBOutput(); });
  MapCommand(kShortcut, [this] { OnShortcut(); });
  // Both a click and a selection change re-evaluate which buttons fit the selected rows.
  MapNotify(kList, ui::NM_CLICK, [this] { UpdateEntryButtons(); });
  MapNotify(kList, ui::LVN_ITEMCHANGED, [this] { UpdateEntryButtons(); });
}

// The list edits the owner's entries in place; backup_ is the copy that OK and Cancel compare
// against.
std::vector<AutoPlayEntry>& LyrWorkspaceDlgVideoAutoPlay::Entries() const { return owner_.Video->AutoPlayEntries; }

bool LyrWorkspaceDlgVideoAutoPlay::OnInitDialog() {
  // Taken before any edit: OnCancel restores it and OnOK compares against it.
  backup_ = Entries();
  Selected = -1;
  ui::Control list = Item(kList);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  const int width = list.GetClientRect().right;
  const std::uint32_t titles[] = {kIdsNo, kIdsRawPath, kIdsResultPath, kIdsStartTime, kIdsEndTime, kIdsComment,
                                  kIdsDisplayArea};
  // Column widths as shares of the list's client width; the seven shares add up to 1.0.
  const double shares[] = {0.05, 0.2, 0.2, 0.15, 0.15, 0.15, 0.1};
  for (int c = 0; c < 7; ++c) list.InsertColumn(c, res::LoadString(titles[c]), static_cast<int>(width * shares[c]));
  RefreshList();
  EnableItem(kAdd, Entries().size() <= kMaxEntries);
  // The entry buttons wait for a selection (UpdateEntryButtons); text output and shortcuts need at
  // least one entry.
  for (int id : {kDelete, kEditRange, kEditPath, kPreview}) EnableItem(id, false);
  if (Entries().empty()) {
    EnableItem(kTextOutput, false);
    EnableItem(kShortcut, false);
  }
  return true;
}

void LyrWorkspaceDlgVideoAutoPlay::RefreshList() {
  ui::Control list = Item(kList);
  // Redraw stays off while every row is rebuilt. Rows are numbered from 1, right-aligned to three
  // places, e.g. "  7".
  list.SetRedraw(false);
  list.DeleteAllItems();
  const std::vector<AutoPlayEntry>& entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const AutoPlayEntry& e = entries[i];
    const int n = static_cast<int>(i);
    char number[16];
    std::snprintf(number, sizeof number, "%3d", n + 1);
    const int row = list.InsertItem(-1, number);
    list.SetItemText(row, 1, e.rawPath);
    list.SetItemText(row, 2, e.resultPath);
    list.SetItemText(row, 3, FormatEntryTime(n, e.startTime));
    list.SetItemText(row, 4, FormatEntryTime(n, e.endTime));
    list.SetItemText(row, 5, e.comment);
    list.SetItemText(row, 6, FormatDisplayArea(e.splitKind, e.splitColumn, e.splitRow));
  }
  list.SetRedraw(true);
}

std::string LyrWorkspaceDlgVideoAutoPlay::FormatEntryTime(int entry, double t) const {
  const std::vector<AutoPlayEntry>& entries = Entries();
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return {};
  const AutoPlayEntry& e = entries[static_cast<std::size_t>(entry)];
  // recordingStart holds the weekday at index 2 (see AppendRangeInfo), so indices 0, 1 and 3 to 6
  // make the calendar time. An entry index outside the list gives an empty text.
  const auto& s = e.recordingStart;
  const CalendarTime start{s[0], s[1], s[3], s[4], s[5], s[6]};
  // When ClockTimeDisplay is 1, the clock is taken from the entry's own recording start and
  // offset, which may belong to a recording other than the open one.
  return VideoClockText(ClockTimeDisplay == 1, start, e.recordingOffset, t);
}

std::string LyrWorkspaceDlgVideoAutoPlay::FormatDisplayArea(std::uint16_t kind, std::uint16_t column,
                                                            std::uint16_t row) {
  return DisplayAreaText(kind, column, row);
}

void LyrWorkspaceDlgVideoAutoPlay::AppendRangeInfo(double start, double end, const std::string& comment,
                                                   std::uint16_t kind, std::uint16_t column, std::uint16_t row) {
  AutoPlayEntry e;
  // The new entry takes the open recording's raw path. Without a document, its result path and
  // recording start keep their defaults.
  e.rawPath = owner_.RecordingRawPath();
  if (owner_.Doc != nullptr) e.resultPath = owner_.Doc->ResultPath;
  e.startTime = start;
  e.endTime = end;
  e.comment = comment;
  e.splitKind = kind;
  e.splitColumn = column;
  e.splitRow = row;
  if (owner_.Doc != nullptr) {
    const auto& s = owner_.Doc->RecordInfo.startDateTime;
    const std::int64_t days = DaysFromCivil(s[0], s[1], s[2]);
    // With days counted from 1970-01-01 as 0, that Thursday maps to (0+11)%7 = 4, which puts
    // Sunday at 0. The +11 also lifts negative remainders of earlier dates: days -1 gives 10%7 =
    // 3.
    const auto weekDay = static_cast<std::uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    e.recordingStart = {s[0], s[1], weekDay, s[2], s[3], s[4], s[5], s[6]};
  }
  // Stored with the entry, so FormatEntryTime can show the entry's clock times without the open
  // recording.
  e.recordingOffset = owner_.Video->AnalysisStartSeconds;
  Entries().push_back(std::move(e));
}

void LyrWorkspaceDlgVideoAutoPlay::EditRangeInfo(double start, double end, const std::string& comment,
                                                 std::uint16_t kind, std::uint16_t column, std::uint16_t row) {
  // Selected is the row chosen when the stretch dialog opened; an index outside the entries
  // changes nothing.
  if (Selected < 0 || Selected >= static_cast<int>(Entries().size())) return;
  AutoPlayEntry& e = Entries()[static_cast<std::size_t>(Selected)];
  e.startTime = start;
  e.endTime = end;
  e.comment = comment;
  e.splitKind = kind;
  e.splitColumn = column;
  e.splitRow = row;
}

void LyrWorkspaceDlgVideoAutoPlay::EditPathInfo(const std::string& rawPath, const std::string& resultPath) {
  if (Selected < 0 || Selected >= static_cast<int>(Entries().size())) return;
  AutoPlayEntry& e = Entries()[static_cast<std::size_t>(Selected)];
  e.rawPath = rawPath;
  e.resultPath = resultPath;
}

void LyrWorkspaceDlgVideoAutoPlay::UpdateEntryButtons() {
  // Delete works on any selection; the other three buttons need exactly one row that belongs to
  // the open recording.
  const std::vector<int> rows = Item(kList).GetSelectedIndexes();
  const auto entryButtons = [this](bool on) {
    for (int id : {kEditRange, kEditPath, kPreview}) EnableItem(id, on);
  };
  if (rows.empty()) {
    entryButtons(false);
    return;
  }
  EnableItem(kDelete, true);
  // Delete stays enabled for several rows, but editing and preview need a single row that exists
  // among the entries.
  if (rows.size() > 1 || rows.front() >= static_cast<int>(Entries().size())) {
    entryButtons(false);
    return;
  }
  const AutoPlayEntry& e = Entries()[static_cast<std::size_t>(rows.front())];
  // An entry of another recording is only listed here.
  if (e.rawPath != owner_.RecordingRawPath()) {
    entryButtons(false);
    return;
  }
  // Without a document, the open result path is empty.
  const std::string openResult = owner_.Doc != nullptr ? owner_.Doc->ResultPath : std::string{};
  if (e.resultPath == openResult) {
    entryButtons(true);
    return;
  }
  // An entry with a different result path can still be edited when either path is empty. Preview
  // needs both ends inside the analysis window: with lo 100 and hi 200, 120..180 passes but
  // 90..180 does not.
  const bool editable = e.resultPath.empty() || openResult.empty();
  EnableItem(kEditRange, editable);
  EnableItem(kEditPath, editable);
  const double lo = owner_.Video->AnalysisStartSeconds;
  const double hi = owner_.Video->AnalysisEndSeconds;
  EnableItem(kPreview, lo <= e.startTime && e.startTime <= hi && lo <= e.endTime && e.endTime <= hi);
}

int LyrWorkspaceDlgVideoAutoPlay::LowestSelectedRow() const {
  const std::vector<int> rows = Item(kList).GetSelectedIndexes();
  // The lowest selected row, or -1 when none is selected; edit and preview act on this row alone.
  return rows.empty() ? -1 : *std::min_element(rows.begin(), rows.end());
}

void LyrWorkspaceDlgVideoAutoPlay::OnAdd() {
  // The entry takes the open recording's paths: one the list file cannot keep whole is refused.
  const std::string rawPath = owner_.RecordingRawPath();
  const std::string resultPath = owner_.Doc != nullptr ? owner_.Doc->ResultPath : std::string();
  if (RefuseUnfittingPath({&rawPath, &resultPath})) return;
  // The list hides while the stretch dialog is open; that dialog's OnOK or OnCancel shows it
  // again.
  ShowWindow(ui::SW_HIDE);
  const double length = owner_.Video->AnalysisEndSeconds - owner_.Video->AnalysisStartSeconds;
  LyrWorkspaceDlgVideoAutoPlayRange* dlg = owner_.OpenAutoPlayRange([length](LyrWorkspaceDlgVideoAutoPlayRange& d) {
    d.Mode = 0;
    d.Start = 0;
    // A new stretch starts as the whole analysis window in whole seconds after its start: a window
    // from 100 to 3700.5 gives 0 to 3600.
    d.End = static_cast<std::int32_t>(Trunc(length));
  });
  if (dlg != nullptr) dlg->SetWindowText(res::LoadString(kIdsCaptionAdd));
  // Left at -1 so that ComeBack selects nothing, unless the stretch dialog's OnOK points it at the
  // new last row.
  Selected = -1;
}

void LyrWorkspaceDlgVideoAutoPlay::OnDelete() {
  const std::vector<int> rows = Item(kList).GetSelectedIndexes();
  std::vector<AutoPlayEntry>& entries = Entries();
  // Rows are kept by index in their order, so deleting rows 1 and 3 of five keeps 0, 2 and 4. A
  // selection that matches no entry leaves the list untouched.
  std::vector<AutoPlayEntry> kept;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (std::find(rows.begin(), rows.end(), static_cast<int>(i)) == rows.end()) kept.push_back(entries[i]);
  if (kept.size() != entries.size()) {
    entries = std::move(kept);
    RefreshList();
    for (int id : {kEditRange, kEditPath, kPreview, kDelete}) EnableItem(id, false);
  }
  if (entries.empty()) {
    for (int id : {kDelete, kTextOutput, kShortcut}) EnableItem(id, false);
  }
  // Add comes back once the count is below kMaxEntries.
  if (entries.size() < kMaxEntries) EnableItem(kAdd, true);
}

void LyrWorkspaceDlgVideoAutoPlay::OnEditRange() {
  // The lowest selected row wins; with no selection, the row of the last edit is used again.
  if (const int row = LowestSelectedRow(); row >= 0) Selected = row;
  if (Selected < 0 || Selected >= static_cast<int>(Entries().size())) return;
  const AutoPlayEntry e = Entries()[static_cast<std::size_t>(Selected)];
  const double origin = owner_.Video->AnalysisStartSeconds;
  ShowWindow(ui::SW_HIDE);
  LyrWorkspaceDlgVideoAutoPlayRange* dlg = owner_.OpenAutoPlayRange([&e, origin](LyrWorkspaceDlgVideoAutoPlayRange& d) {
    d.Mode = 1;
    // The dialog gets times in whole seconds after the analysis start: 125.7 with origin 100 gives
    // 25.
    d.Start = static_cast<std::int32_t>(Trunc(e.startTime - origin));
    d.End = static_cast<std::int32_t>(Trunc(e.endTime - origin));
    d.Comment = e.comment;
    d.SplitKind = e.splitKind;
    d.SplitColumn = e.splitColumn;
    d.SplitRow = e.splitRow;
  });
  if (dlg != nullptr) dlg->SetWindowText(res::LoadString(kIdsCaptionEditRange));
}

void LyrWorkspaceDlgVideoAutoPlay::OnEditPath() {
  if (const int row = LowestSelectedRow(); row >= 0) Selected = row;
  if (Selected < 0 || Selected >= static_cast<int>(Entries().size())) return;
  const AutoPlayEntry e = Entries()[static_cast<std::size_t>(Selected)];
  ShowWindow(ui::SW_HIDE);
  owner_.OpenEditPath([&e](LyrWorkspaceDlgVideoEditPath& d) {
    d.RawPath = e.rawPath;
    d.ResultPath = e.resultPath;
  });
  // The row is deselected once the path dialog opens; ComeBack selects Selected again.
  Item(kList).SetSelected(Selected, false);
}

void LyrWorkspaceDlgVideoAutoPlay::OnPreview() {
  // With no selection, the entry played is whichever one was active before.
  if (const int row = LowestSelectedRow(); row >= 0) owner_.Video->ActiveAutoPlayEntry = static_cast<std::int16_t>(row);
  ShowWindow(ui::SW_HIDE);
  owner_.Video->PlayAutoPlayEntry();
  // The running flag is set only after PlayAutoPlayEntry returns.
  owner_.Video->AutoPlayRunning = 1;
}

void LyrWorkspaceDlgVideoAutoPlay::ComeBack(bool changed) {
  // changed tells whether a child dialog stored an edit; only then is the list rebuilt.
  if (changed) RefreshList();
  ShowWindow(ui::SW_SHOW);
  ui::Control list = Item(kList);
  if (Selected >= 0 && Selected < list.GetCount()) {
    list.SetSelected(Selected, true);
    list.EnsureVisible(Selected);
  }
  list.SetFocus();
  // The buttons are re-evaluated for the restored selection.
  UpdateEntryButtons();
}

std::string LyrWorkspaceDlgVideoAutoPlay::OutputText() const {
  // Lines end in CR LF; a field line is its label, a tab and the value.
  const auto line = [](std::string& out, const std::string& text) { out += text + "\r\n"; };
  const auto field = [&line](std::string& out, std::uint32_t label, const std::string& value) {
    line(out, res::LoadString(label) + "\t" + value);
  };
  std::string out;
  line(out, res::LoadString(kIdsListHeader));
  const std::string program = sys::ProgramFilePath();
  const std::vector<AutoPlayEntry>& entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const AutoPlayEntry& e = entries[i];
    const int n = static_cast<int>(i) + 1;
    char text[64];
    // Each entry opens with its number in brackets, followed by the command line that plays it.
    // That line is the quoted program path, then /AutoPlay and the same 1-based number that
    // OnShortcut gives the entry's link.
    std::snprintf(text, sizeof text, "[No.%d]", n);
    line(out, text);
    std::snprintf(text, sizeof text, " /AutoPlay /%d", n);
    line(out, "\"" + program + "\"" + text);
    field(out, kIdsRawPath, e.rawPath);
    field(out, kIdsResultPath, e.resultPath);
    // FormatEntryTime takes the 0-based index, hence n - 1.
    field(out, kIdsStartTime, FormatEntryTime(n - 1, e.startTime));
    field(out, kIdsEndTime, FormatEntryTime(n - 1, e.endTime));
    field(out, kIdsComment, e.comment);
    field(out, kIdsDisplayArea, FormatDisplayArea(e.splitKind, e.splitColumn, e.splitRow));
  }
  return out;
}

void LyrWorkspaceDlgVideoAutoPlay::OnBOutput() {
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY, res::LoadString(kIdsTextFilter),
                     this);
  // The save dialog opens in the folder of the range file.
  dlg.SetInitialFolder(sys::FolderOf(owner_.Video->RangeFilePath()));
  if (dlg.DoModal() != ui::IDOK) return;
  bool written = false;
  // A thrown exception reports the method's name and returns; a false result reports the save
  // error.
  try {
    ui::WaitCursor wait;
    // Written beside and moved into place: a failed write leaves an older file as it was.
    written = sys::WriteFileAtomic(dlg.GetPathName(), OutputText());
  } catch (const std::exception&) {
    ShowFailure("LyrWorkspaceDlgVideoAutoPlay::OnBOutput");
    return;
  }
  Inform(written ? kIdsOutputComplete : kIdsSaveError);
}

void LyrWorkspaceDlgVideoAutoPlay::OnShortcut() {
  bool allMade = true;
  {
    ui::WaitCursor wait;
    const std::string base = sys::DesktopFolder() + "/" + res::LoadString(kIdsShortcutProduct) +
                             res::LoadString(kIdsShortcutName);
    const std::string program = sys::ProgramFilePath();
    for (std::size_t n = 1; n <= Entries().size(); ++n) {
      // One link per entry, named from the two resource texts plus the 1-based number. An empty
      // result from CreateShellLink counts as a failure, but the loop still goes on to make the
      // remaining links.
      const std::string link = base + std::to_string(n) + ".lnk";
      if (sys::CreateShellLink(link, program, "/AutoPlay /" + std::to_string(n)).empty()) allMade = false;
    }
  }
  if (allMade) {
    Inform(kIdsOutputComplete);
  } else {
    Warn(kIdsSaveError);
  }
}

void LyrWorkspaceDlgVideoAutoPlay::Finish() {
  // backup_ only matters while the dialog is open.
  backup_.clear();
  owner_.CloseAutoPlay();
  owner_.Repaint();
}

void LyrWorkspaceDlgVideoAutoPlay::OnOK() {
  // The list stays in memory either way; a file that could not be written is said so. A file
  // that could not be read is not what the list shows: it is kept as it is unless the list was
  // edited and the user agrees to replace it.
  CVPInfoExchange& video = *owner_.Video;
  bool write = true;
  // The question defaults to No, and an unedited list never asks, which leaves the unreadable file
  // alone.
  if (video.AutoPlayFileUnreadable()) {
    write = Entries() != backup_ &&
            ui::MessageBox(res::LoadString(kIdsReplaceUnreadable),
                           ui::MB_YESNO | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2) == ui::IDYES;
  }
  // A failed write only warns; the dialog closes anyway.
  if (write && !video.WriteAutoPlayFile()) Warn(kIdsSaveError);
  Finish();
}

void LyrWorkspaceDlgVideoAutoPlay::OnCancel() {
  // The list as the dialog found it is what the file holds already (or, when the file could
  // not be read, the file itself is): only an edited list is written back.
  const bool edited = Entries() != backup_;
  // Entries() returns a reference, so this assignment restores the owner's list itself.
  Entries() = backup_;
  if (edited && !owner_.Video->AutoPlayFileUnreadable() && !owner_.Video->WriteAutoPlayFile()) Warn(kIdsSaveError);
  Finish();
}

// ---- One stretch ---------------------------------------------------------------------------

LyrWorkspaceDlgVideoAutoPlayRange::LyrWorkspaceDlgVideoAutoPlayRange(LyrVideoDialogs& owner)
    : ui::Dialog(kTemplateId), owner_(owner), times_(*this, owner.DayScale()) {
  MapNotify(VideoStartEndControls::kStartDay, ui::CBN_SELCHANGE, [this] { times_.DayChanged(true); });
  MapNotify(VideoStartEndControls::kEndDay, ui::CBN_SELCHANGE, [this] { times_.DayChanged(false); });
  // A time typed outside the recording is refused by its field and told here.
  for (const int id : {VideoStartEndControls::kStartTime, VideoStartEndControls::kEndTime})
    MapNotify(id, ui::DTN_OUTOFRANGE, [this, id] { TellTimeOutsideRange(*this, id); });
  MapCommand(kStartCursor, [this] {
    // Hides this dialog while a time is picked; true is passed here, where
    // LyrWorkspaceDlgVideoRange passes false.
    owner_.BeginPick(kVideoPickStart, true);
    ShowWindow(ui::SW_HIDE);
    owner_.Repaint();
  });
  MapCommand(kEndCursor, [this] {
    owner_.BeginPick(kVideoPickEnd, true);
    ShowWindow(ui::SW_HIDE);
    owner_.Repaint();
  });
  // The parts sit in three groups: one choice among all fourteen.
  for (const SplitButton& b : kSplitButtons) {
    MapCommand(static_cast<std::uint32_t>(b.id), [this, id = b.id] {
      // A click checks its own button and unchecks every other entry of kSplitButtons, across
      // groups.
      for (const SplitButton& other : kSplitButtons) CheckDlgButton(other.id, other.id == id ? 1 : 0);
    });
  }
}

bool LyrWorkspaceDlgVideoAutoPlayRange::OnInitDialog() {
  times_.Fill();
  // Start and End are whole seconds after the analysis start, as OnAdd and OnEditRange set them.
  times_.Put(true, Start);
  times_.Put(false, End);
  Item(kComment).SetLimitText(kCommentChars);
  SetDlgItemText(kComment, Comment);
  // The button that matches the entry's split is checked. When none matches, none is checked, and
  // OnOK falls back to 2, 2, 2.
  const int chosen = SplitButtonFor(SplitKind, SplitColumn, SplitRow);
  for (const SplitButton& b : kSplitButtons) CheckDlgButton(b.id, b.id == chosen ? 1 : 0);
  return true;
}

void LyrWorkspaceDlgVideoAutoPlayRange::SetStartFromCursor(double time) {
  // The cursor's absolute time is turned into seconds after the analysis start and clamped to the
  // recording.
  times_.PutVideoTime(true, time, owner_.Video->AnalysisStartSeconds);
}

void LyrWorkspaceDlgVideoAutoPlayRange::SetEndFromCursor(double time) {
  times_.PutVideoTime(false, time, owner_.Video->AnalysisStartSeconds);
}

void LyrWorkspaceDlgVideoAutoPlayRange::OnOK() {
  Comment = GetDlgItemText(kComment);
  double start = times_.Read(true);
  double end = times_.Read(false);
  // Reversed ends are swapped, so 300 then 120 is kept as 120 to 300.
  if (start > end) std::swap(start, end);
  // A non-zero result is the id of the message that refuses the stretch; the dialog stays open for
  // another try.
  if (const std::uint32_t refused = CheckAutoPlayStretch(owner_.Video->Records(), start, end); refused != 0) {
    Warn(refused);
    return;
  }
  // These are the values used when no split button is checked.
  SplitKind = 2;
  SplitColumn = 2;
  SplitRow = 2;
  for (const SplitButton& b : kSplitButtons) {
    if (IsDlgButtonChecked(b.id) == 1) {
      SplitKind = b.kind;
      SplitColumn = b.column;
      SplitRow = b.row;
      break;
    }
  }
  LyrWorkspaceDlgVideoAutoPlay* list = owner_.AutoPlay();
  if (list != nullptr) {
    if (Mode == 0) {
      list->AppendRangeInfo(start, end, Comment, SplitKind, SplitColumn, SplitRow);
      // The new entry is the last one, and ComeBack selects it.
      list->Selected = static_cast<int>(owner_.Video->AutoPlayEntries.size()) - 1;
    } else {
      list->EditRangeInfo(start, end, Comment, SplitKind, SplitColumn, SplitRow);
    }
    list->EnableItem(LyrWorkspaceDlgVideoAutoPlay::kTextOutput, true);
    list->EnableItem(LyrWorkspaceDlgVideoAutoPlay::kShortcut, true);
    list->EnableItem(LyrWorkspaceDlgVideoAutoPlay::kDelete, true);
    // Add turns off only once the count is above kMaxEntries.
    if (owner_.Video->AutoPlayEntries.size() > LyrWorkspaceDlgVideoAutoPlay::kMaxEntries)
      list->EnableItem(LyrWorkspaceDlgVideoAutoPlay::kAdd, false);
    list->ComeBack(true);
  }
  owner_.CloseAutoPlayRange();
  owner_.Repaint();
}

void LyrWorkspaceDlgVideoAutoPlayRange::OnCancel() {
  // Without ComeBack, the list is shown unchanged, with the buttons it had.
  if (LyrWorkspaceDlgVideoAutoPlay* list = owner_.AutoPlay()) list->ShowWindow(ui::SW_SHOW);
  owner_.CloseAutoPlayRange();
  owner_.Repaint();
}

// ---- The two paths -------------------------------------------------------------------------

LyrWorkspaceDlgVideoEditPath::LyrWorkspaceDlgVideoEditPath(LyrVideoDialogs& owner)
    : ui::Dialog(kTemplateId), owner_(owner) {
  MapCommand(kRawBrowse, [this] { OnRawBrowse(); });
  MapCommand(kResultBrowse, [this] { OnResultBrowse(); });
}

bool LyrWorkspaceDlgVideoEditPath::OnInitDialog() {
  SetDlgItemText(kRawPath, RawPath);
  SetDlgItemText(kResultPath, ResultPath);
  return true;
}

void LyrWorkspaceDlgVideoEditPath::OnRawBrowse() {
  ui::FileDialog dlg(true, "fyd", {}, ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY, res::LoadString(kIdsRawFilter),
                     this);
  if (dlg.DoModal() != ui::IDOK) return;
  // Whatever file was picked, the stored raw path ends in .fyd.
  RawPath = sys::ReplaceExtension(dlg.GetPathName(), "fyd");
  SetDlgItemText(kRawPath, RawPath);
}

void LyrWorkspaceDlgVideoEditPath::OnResultBrowse() {
  ui::FileDialog dlg(true, "raf", {}, ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY,
                     res::LoadString(kIdsResultFilter), this);
  if (dlg.DoModal() != ui::IDOK) return;
  ResultPath = dlg.GetPathName();
  SetDlgItemText(kResultPath, ResultPath);
}

void LyrWorkspaceDlgVideoEditPath::OnOK() {
  // Both paths must fit the list file's fields; nothing is stored until they do.
  if (RefuseUnfittingPath({&RawPath, &ResultPath})) return;
  if (LyrWorkspaceDlgVideoAutoPlay* list = owner_.AutoPlay()) {
    list->EditPathInfo(RawPath, ResultPath);
    list->ComeBack(true);
  }
  owner_.CloseEditPath();
  owner_.Repaint();
}

void LyrWorkspaceDlgVideoEditPath::OnCancel() {
  // ComeBack(false): nothing changed, so the list is not rebuilt.
  if (LyrWorkspaceDlgVideoAutoPlay* list = owner_.AutoPlay()) list->ComeBack(false);
  owner_.CloseEditPath();
  owner_.Repaint();
}

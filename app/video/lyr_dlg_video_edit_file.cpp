/*
 * Collects time ranges for an edit of the recording's video file set, either deleting them or
 * saving them. The mode is passed on to the checks and to SetRangeInfo. Each range added through
 * the child range dialog is checked against the records, the ranges before it and the auto-play
 * entries. It is then drawn on the time bar and applied to a copy of the records, so the set's
 * size can be shown before and after. The records themselves change only in OnOK, after
 * confirmation.
 */
#include "app/video/lyr_dlg_video_edit_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/video/lyr_dlg_video_owner.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::uint32_t kIdsNo = 64901;
constexpr std::uint32_t kIdsStartTime = 64904;
constexpr std::uint32_t kIdsEndTime = 64905;
constexpr std::uint32_t kIdsSizeLine = 64930;
constexpr std::uint32_t kIdsSizeFailed = 64931;
constexpr std::uint32_t kIdsCaptionDelete = 64932;
constexpr std::uint32_t kIdsCaptionSave = 64933;
constexpr std::uint32_t kIdsDeleteRangeGroup = 64934;

void Warn(std::uint32_t id) { ui::MessageBox(res::LoadString(id), ui::MB_OK | ui::MB_ICONEXCLAMATION); }

}  // namespace

// mode_ picks the captions and is passed to the range checks, to SetRangeInfo and to the time bar
// callback.
CVPDlgEditFile::CVPDlgEditFile(LyrVideoDialogs& owner, RangeEditMode mode)
    : ui::Dialog(kTemplateId), owner_(owner), mode_(mode) {
  MapCommand(kAdd, [this] { OnAdd(); });
  MapCommand(kRemove, [this] { OnRemove(); });
}

bool CVPDlgEditFile::OnInitDialog() {
  EnableItem(kRemove, false);
  ui::Control list = Item(kList);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  const int width = list.GetClientRect().right;
  // Columns take 10%, 45% and 45% of the list's client width.
  list.InsertColumn(0, res::LoadString(kIdsNo), static_cast<int>(width * 0.1));
  list.InsertColumn(1, res::LoadString(kIdsStartTime), static_cast<int>(width * 0.45));
  list.InsertColumn(2, res::LoadString(kIdsEndTime), static_cast<int>(width * 0.45));
  if (mode_ == RangeEditMode::Delete) {
    SetDlgItemText(kRangeGroup, res::LoadString(kIdsDeleteRangeGroup));
    SetWindowText(res::LoadString(kIdsCaptionDelete));
  } else {
    SetWindowText(res::LoadString(kIdsCaptionSave));
  }
  UpdateTimeBar();
  // Before any range is added, the size before and the size after are the same.
  ShowVideoFileSize(owner_.Video->Records());
  return true;
}

std::string CVPDlgEditFile::TimeText(double t) const {
  return VideoClockText(ClockTimeDisplay == 1, owner_.RecordingStart(), owner_.Video->AnalysisStartSeconds, t);
}

void CVPDlgEditFile::RebuildList() {
  ui::Control list = Item(kList);
  list.DeleteAllItems();
  for (std::size_t i = 0; i < ranges_.size(); ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%3d", static_cast<int>(i) + 1);
    const int row = list.InsertItem(-1, number);
    list.SetItemText(row, 1, TimeText(ranges_[i].first));
    list.SetItemText(row, 2, TimeText(ranges_[i].second));
  }
}

void CVPDlgEditFile::UpdateTimeBar() const {
  // The time bar callback is optional; null ranges, as passed in OnOK and OnCancel, drop the drawn
  // ranges.
  if (owner_.ShowRangesOnTimeBar) owner_.ShowRangesOnTimeBar(&ranges_, static_cast<int>(mode_));
}

void CVPDlgEditFile::SetRangeInfo(std::vector<VideoFileRecord>& table, std::vector<VideoRange>& list) const {
  try {
    ::SetRangeInfo(mode_, table, list, owner_.Video->AnalysisStartSeconds, owner_.Video->AnalysisEndSeconds);
  } catch (const std::exception&) {
    ui::MessageBox("CVPDlgEditFile::SetRangeInfo", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
}

int CVPDlgEditFile::AddRangeInfo(double start, double end) {
  // The context lets CheckNewRange test the new range against the records, the ranges already
  // listed, the auto-play entries of this raw path and the analysis window.
  RangeCheckContext c;
  c.mode = mode_;
  c.table = &owner_.Video->Records();
  c.list = &ranges_;
  c.autoPlay = &owner_.Video->AutoPlayEntries;
  c.recordingRawPath = owner_.RecordingRawPath();
  c.recordingStart = owner_.Video->AnalysisStartSeconds;
  c.recordingEnd = owner_.Video->AnalysisEndSeconds;
  // A non-zero result is a message id; the range is not added and 0 is returned.
  if (const std::uint32_t refused = CheckNewRange(c, start, end); refused != 0) {
    Warn(refused);
    return 0;
  }
  ranges_.emplace_back(start, end);
  UpdateTimeBar();
  // Copies: the records stay untouched until OnOK, and the copy only yields the size the set would
  // have.
  std::vector<VideoFileRecord> table = owner_.Video->Records();
  std::vector<VideoRange> list = ranges_;
  SetRangeInfo(table, list);
  ShowVideoFileSize(table);
  return 1;
}

void CVPDlgEditFile::ShowVideoFileSize(const std::vector<VideoFileRecord>& table) {
  try {
    const std::string& rangeFile = owner_.Video->RangeFilePath();
    // Both sizes are measured with the range file; the size line takes the current size first and
    // the resulting size second.
    const std::string now = VideoSizeText(VideoSetBytes(owner_.Video->Records(), rangeFile));
    const std::string after = VideoSizeText(VideoSetBytes(table, rangeFile));
    char text[256];
    std::snprintf(text, sizeof text, res::LoadString(kIdsSizeLine).c_str(), now.c_str(), after.c_str());
    SetDlgItemText(kSize, text);
  } catch (const std::exception&) {
    Warn(kIdsSizeFailed);
  }
}

void CVPDlgEditFile::OnAdd() {
  ShowWindow(ui::SW_HIDE);
  owner_.OpenRange();
}

void CVPDlgEditFile::ComeBack() {
  ShowWindow(ui::SW_SHOW);
  EnableItem(kRemove, !ranges_.empty());
  // Add turns off only once the count is above kMaxRanges.
  if (ranges_.size() > kMaxRanges) EnableItem(kAdd, false);
}

void CVPDlgEditFile::OnRemove() {
  const std::vector<int> rows = Item(kList).GetSelectedIndexes();
  std::vector<VideoRange> kept;
  for (std::size_t i = 0; i < ranges_.size(); ++i)
    if (std::find(rows.begin(), rows.end(), static_cast<int>(i)) == rows.end()) kept.push_back(ranges_[i]);
  if (kept.size() != ranges_.size()) {
    // The rest goes through the checks again: each was checked against the ranges before it.
    ranges_.clear();
    // A kept range that the checks now refuse is warned about and dropped.
    for (const auto& [start, end] : kept) AddRangeInfo(start, end);
    RebuildList();
  }
  if (ranges_.empty()) {
    EnableItem(kRemove, false);
    // With no ranges, AddRangeInfo never ran, so the size line is reset here to the records as
    // they are.
    ShowVideoFileSize(owner_.Video->Records());
  }
  if (ranges_.size() < kMaxRanges) EnableItem(kAdd, true);
  UpdateTimeBar();
}

void CVPDlgEditFile::OnOK() {
  if (!ranges_.empty()) {
    // Cancel is the default button; with no ranges, nothing is applied and the dialog just closes.
    const int answer = ui::MessageBox(res::LoadString(kIdsConfirm),
                                      ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2);
    if (answer != ui::IDOK) return;
    SetRangeInfo(owner_.Video->EditRecords(), ranges_);
    UpdateTimeBar();
    // Only applied ranges are an edit of the set: closing the recording asks to save them.
    VideoAttached = 1;
  }
  // The range dialog closes too, and the time bar is cleared.
  owner_.CloseRange();
  if (owner_.ShowRangesOnTimeBar) owner_.ShowRangesOnTimeBar(nullptr, static_cast<int>(mode_));
  owner_.CloseEditFile();
  owner_.Repaint();
}

void CVPDlgEditFile::OnCancel() {
  owner_.CloseRange();
  if (owner_.ShowRangesOnTimeBar) owner_.ShowRangesOnTimeBar(nullptr, static_cast<int>(mode_));
  owner_.CloseEditFile();
  owner_.Repaint();
}

// ---- One range -----------------------------------------------------------------------------

LyrWorkspaceDlgVideoRange::LyrWorkspaceDlgVideoRange(LyrVideoDialogs& owner)
    : ui::Dialog(kTemplateId), owner_(owner), times_(*this, owner.DayScale()) {
  MapNotify(VideoStartEndControls::kStartDay, ui::CBN_SELCHANGE, [this] { times_.DayChanged(true); });
  MapNotify(VideoStartEndControls::kEndDay, ui::CBN_SELCHANGE, [this] { times_.DayChanged(false); });
  for (const int id : {VideoStartEndControls::kStartTime, VideoStartEndControls::kEndTime})
    MapNotify(id, ui::DTN_OUTOFRANGE, [this, id] { TellTimeOutsideRange(*this, id); });
  MapCommand(kStartCursor, [this] {
    owner_.BeginPick(kVideoPickStart, false);
    ShowWindow(ui::SW_HIDE);
    owner_.Repaint();
  });
  MapCommand(kEndCursor, [this] {
    owner_.BeginPick(kVideoPickEnd, false);
    ShowWindow(ui::SW_HIDE);
    owner_.Repaint();
  });
}

bool LyrWorkspaceDlgVideoRange::OnInitDialog() {
  times_.Fill();
  // A new range starts as the whole recording, from 0 to the scale's length.
  times_.Put(true, 0);
  times_.Put(false, times_.Scale().length);
  return true;
}

void LyrWorkspaceDlgVideoRange::SetStartFromCursor(double time) {
  times_.PutVideoTime(true, time, owner_.Video->AnalysisStartSeconds);
}

void LyrWorkspaceDlgVideoRange::SetEndFromCursor(double time) {
  times_.PutVideoTime(false, time, owner_.Video->AnalysisStartSeconds);
}

void LyrWorkspaceDlgVideoRange::OnOK() {
  double start = times_.Read(true);
  double end = times_.Read(false);
  if (start > end) std::swap(start, end);
  CVPDlgEditFile* edit = owner_.EditFile();
  if (edit == nullptr) {
    owner_.CloseRange();
    return;
  }
  // A refused range keeps this dialog open so that other times can be tried.
  if (edit->AddRangeInfo(start, end) == 0) return;
  edit->RebuildList();
  edit->ComeBack();
  owner_.CloseRange();
}

void LyrWorkspaceDlgVideoRange::OnCancel() {
  if (CVPDlgEditFile* edit = owner_.EditFile()) edit->ShowWindow(ui::SW_SHOW);
  owner_.CloseRange();
}

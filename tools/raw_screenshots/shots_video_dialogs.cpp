// Pictures of the auto-play list with its two sub-dialogs (the entry also with an end time typed
// over the one shown) and of "Edit video files" with its "Range setting", on the sample night
// with a two-file video set, in English and Japanese.
#include <cstdio>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/video/lyr_dlg_video_auto_play.h"
#include "app/video/lyr_dlg_video_edit_file.h"
#include "app/video/lyr_dlg_video_owner.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "shots.h"

namespace {

bool Png(ui::Window& w, const std::string& path) {
  testhooks::ProcessMessages();
  const bool ok = testhooks::RenderWindowToPng(w, path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  return ok;
}

// Builds c.out/base.png, or c.out/base_ja.png for Japanese.
std::string Name(const ShotContext& c, const char* base, bool japanese) {
  return c.out + "/" + base + (japanese ? "_ja" : "") + ".png";
}

// One file of the set, with a single range covering all of it: File(3600, 7200, ...) gets the
// range 0 to 3600, counted from the file's own start.
VideoFileRecord File(double start, double end, const std::string& name) {
  VideoFileRecord r;
  r.startTime = start;
  r.endTime = end;
  r.name = name;
  r.ranges = {{0.0, end - start}};
  return r;
}

bool DialogShots(ShotContext& c, LyrVideoDialogs& d, bool japanese) {
  using List = LyrWorkspaceDlgVideoAutoPlay;
  bool ok = true;
  d.OpenAutoPlay();
  List* list = d.AutoPlay();
  if (list == nullptr) return false;
  // Row 1 is the second entry; UpdateEntryButtons is called after the selection so the buttons are
  // set for it before the picture.
  list->Item(List::kList).SetSelected(1, true);
  list->UpdateEntryButtons();
  ok = Png(*list, Name(c, "video_auto_play", japanese)) && ok;
  list->ClickButton(List::kEditRange);
  // If the range dialog did not open, the shot counts as failed.
  if (LyrWorkspaceDlgVideoAutoPlayRange* entry = d.AutoPlayRange()) {
    ok = Png(*entry, Name(c, "video_auto_play_entry", japanese)) && ok;
    // The end typed over the one shown, after Ctrl+A, as the user types it.
    ok = testhooks::TypeIntoTimeField(*entry, VideoStartEndControls::kEndTime, "22:01:00", true) && ok;
    ok = Png(*entry, Name(c, "video_auto_play_entry_typed", japanese)) && ok;
    entry->ClickButton(2);
  } else {
    ok = false;
  }
  testhooks::ProcessMessages();
  // The same row is selected again before the path button, after the range dialog has been closed.
  list->Item(List::kList).SetSelected(1, true);
  list->ClickButton(List::kEditPath);
  if (d.EditPath() != nullptr) {
    ok = Png(*d.EditPath(), Name(c, "video_auto_play_path", japanese)) && ok;
    d.EditPath()->ClickButton(2);
  } else {
    ok = false;
  }
  testhooks::ProcessMessages();
  d.CloseAll();

  // Two ranges, 600 to 1200 s and 3600 to 3900 s, are added and the list rebuilt before ComeBack
  // and the picture.
  d.OpenEditFile(RangeEditMode::Delete);
  CVPDlgEditFile* edit = d.EditFile();
  if (edit == nullptr) return false;
  edit->AddRangeInfo(600.0, 1200.0);
  edit->AddRangeInfo(3600.0, 3900.0);
  edit->RebuildList();
  edit->ComeBack();
  ok = Png(*edit, Name(c, "video_edit_file", japanese)) && ok;
  // The Add button opens the Range setting dialog pictured next.
  edit->ClickButton(CVPDlgEditFile::kAdd);
  if (d.Range() != nullptr) {
    ok = Png(*d.Range(), Name(c, "video_range", japanese)) && ok;
  } else {
    ok = false;
  }
  // Every dialog is closed so the next language starts with none open.
  d.CloseAll();
  testhooks::ProcessMessages();
  return ok;
}

bool VideoDialogShots(ShotContext& c) {
  LyrWorkspaceDummyView* ws = c.frame.WorkspaceView();
  if (ws == nullptr) return false;
  CVPInfoExchange& video = ws->Video;
  // A set of two files over the first two hours, and two stretches of the list.
  const std::vector<VideoFileRecord> records = video.Records();
  const std::vector<AutoPlayEntry> entries = video.AutoPlayEntries;
  const std::string rangeFile = video.RangeFilePath();
  const double start = video.AnalysisStartSeconds;
  const double end = video.AnalysisEndSeconds;
  video.SetRangeFilePath(CVPInfoExchange::RangeFilePathFor(c.recording));
  video.SetRecords({File(0, 3600, "night/camera1.mpg"), File(3600, 7200, "night/camera2.mpg")});
  video.AnalysisStartSeconds = 0.0;
  video.AnalysisEndSeconds = 7200.0;
  // The raw path is derived from the range file path just set for the recording.
  const std::string raw = RecordingRawPathOf(video.RangeFilePath());
  AutoPlayEntry e;
  e.rawPath = raw;
  e.resultPath = c.doc.ResultPath;
  // With two one-hour files, this entry (1800 to 1860 s) lies in the first file and the next one
  // (5400 to 5520 s) in the second.
  e.startTime = 1800.0;
  e.endTime = 1860.0;
  e.comment = "Arousal after REM";
  e.splitKind = 1;
  e.splitColumn = 1;
  const auto& s = c.doc.RecordInfo.startDateTime;
  // Eight fields: the first two of the recording's start, a zero, then its next five.
  e.recordingStart = {s[0], s[1], 0, s[2], s[3], s[4], s[5], s[6]};
  // The second entry starts as a copy of the first and changes only its times, comment and split
  // fields.
  AutoPlayEntry f = e;
  f.startTime = 5400.0;
  f.endTime = 5520.0;
  f.comment = "Body movement";
  f.splitKind = 2;
  f.splitColumn = 0;
  f.splitRow = 2;
  video.AutoPlayEntries = {e, f};

  bool ok = true;
  // Both languages run on the same dialogs object; English is set again afterwards.
  for (const bool japanese : {false, true}) {
    res::SetLanguage(japanese ? res::Language::Japanese : res::Language::English);
    ok = DialogShots(c, ws->VideoDialogs, japanese) && ok;
  }
  res::SetLanguage(res::Language::English);
  video.SetRecords(records);
  video.AutoPlayEntries = entries;
  video.SetRangeFilePath(rangeFile);
  video.AnalysisStartSeconds = start;
  video.AnalysisEndSeconds = end;
  return ok;
}

ShotRegistrar reg("video_dialogs", VideoDialogShots);

}  // namespace

#include "app/video/cvp_info_exchange.h"

#include <algorithm>
#include <cmath>

#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/program_folder.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/running_work.h"
#include "platform/ui/window.h"

namespace {

constexpr std::uint32_t kIdsVideoInitFailed = 2470;
// The films of a set that are left out for what they are, named one by one after it.
constexpr std::uint32_t kIdsFilmsLeftOut = 63910;
// A film that is none the program plays (a playlist, a list of files, a network address ...).
constexpr std::uint32_t kIdsNoFilmPlayed = 63913;
// Play ranges closer than this are played as one.
constexpr double kJoinGapSeconds = 2.0;

std::string Slashed(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

CVPInfoExchange::MeasureObserver& MeasureWatcher() {
  static CVPInfoExchange::MeasureObserver observer;
  return observer;
}

}  // namespace

void CVPInfoExchange::SetMeasureObserver(MeasureObserver observer) { MeasureWatcher() = std::move(observer); }

CVPInfoExchange::~CVPInfoExchange() {
  // The windows around it go with it: none is told.
  ending_ = true;
  UnloadVideoDll();
}

CVPHost& CVPInfoExchange::H() {
  static CVPHost none;
  return Host != nullptr ? *Host : none;
}

bool CVPInfoExchange::LibraryExists() { return sys::FileExists(sys::PathBesideProgram(kVideoPlayerLibraryName)); }

std::string CVPInfoExchange::AutoPlayFilePath() { return sys::PathBesideProgram("AutoPlay.inf"); }

// ---- Binding ---------------------------------------------------------------------------------

void CVPInfoExchange::BindByName() {
  auto bind = [this](auto& slot, const char* name) {
    slot = library_.Function<std::remove_reference_t<decltype(slot)>>(name);
  };
  bind(dll_.InitDll, "DLL_InitDll");
  bind(dll_.CloseDll, "DLL_CloseDll");
  bind(dll_.InitDShow, "DLL_InitDShow");
  bind(dll_.EndDShow, "DLL_EndDShow");
  bind(dll_.SetPlayMPEGFile, "DLL_SetPlayMPEGFile");
  bind(dll_.GetMPEGFileDurationTimeSec, "DLL_GetMPEGFileDurationTimeSec");
  bind(dll_.CheckFilmFile, "DLL_CheckFilmFile");
  bind(dll_.GetVideoWidth, "DLL_GetVideoWidth");
  bind(dll_.GetVideoHeight, "DLL_GetVideoHeight");
  bind(dll_.SetWindowPosition, "DLL_SetWindowPosition");
  bind(dll_.VideoPaint, "DLL_VideoPaint");
  bind(dll_.VideoDisp, "DLL_VideoDisp");
  bind(dll_.SetVideoRate, "DLL_SetVideoRate");
  bind(dll_.VideoRun, "DLL_VideoRun");
  bind(dll_.VideoPause, "DLL_VideoPause");
  bind(dll_.VideoStop, "DLL_VideoStop");
  bind(dll_.GetCurrentBuffer, "DLL_GetCurrentBuffer");
  bind(dll_.ConvertTime2Frame, "DLL_ConvertTime2Frame");
  bind(dll_.ConvertFrame2Time, "DLL_ConvertFrame2Time");
  bind(dll_.SetPositions, "DLL_SetPositions");
  bind(dll_.GetPositions, "DLL_GetPositions");
  bind(dll_.SetOneShot, "DLL_SetOneShot");
  bind(dll_.StepFrame, "DLL_StepFrame");
  bind(dll_.CheckNotify, "DLL_CheckNotify");
  bind(dll_.GetEvent, "DLL_GetEvent");
  bind(dll_.FreeEvent, "DLL_FreeEvent");
  bind(dll_.CheckEventCode, "DLL_CheckEventCode");
}

int CVPInfoExchange::LoadVideoDll() { return LoadVideoDllFrom(sys::PathBesideProgram(kVideoPlayerLibraryName)); }

int CVPInfoExchange::LoadVideoDllFrom(const std::string& path) {
  if (!library_.Load(path)) {
    ui::MessageBoxId(kIdsVideoInitFailed, ui::MB_OK);
    return 0;
  }
  bound_ = 1;
  BindByName();
  if (BindingChanged) BindingChanged(true);
  if (dll_.InitDShow) dll_.InitDShow(H().FrameWindowHandle(), 0);
  autoPlayRead_ = ReadAutoPlayFile();
  return 1;
}

void CVPInfoExchange::BindEntryPoints(const VideoPlayerEntryPoints& entryPoints) {
  dll_ = entryPoints;
  bound_ = 1;
}

void CVPInfoExchange::UnloadVideoDll() {
  if (!bound_) return;
  if (!ending_) H().SetLetGo();
  Stop();
  if (dll_.EndDShow) dll_.EndDShow(0);
  if (dll_.CloseDll) dll_.CloseDll(0);
  H().ClearVideoName();
  dll_ = VideoPlayerEntryPoints{};
  library_.Unload();
  bound_ = 0;
  OpenState = 0;
  CurrentFile = -1;
  records_.clear();
  AutoPlayEntries.clear();
  if (BindingChanged) BindingChanged(false);
}

int CVPInfoExchange::InitVideoDll() {
  if (!bound_) return 0;
  const int result = dll_.InitDll ? dll_.InitDll(0) : 0;
  if (result == 0) ui::MessageBoxId(kIdsVideoInitFailed, ui::MB_OK);
  return result;
}

// ---- Auto-play list ----------------------------------------------------------------------------

int CVPInfoExchange::ReadAutoPlayFile() {
  const std::string path = AutoPlayFilePath();
  const auto data = sys::ReadWholeFile(path);
  autoPlayUnreadable_ = false;
  if (!data || !DecodeAutoPlayList(*data, AutoPlayEntries)) {
    AutoPlayEntries.clear();
    autoPlayUnreadable_ = sys::FileExists(path);
    return 0;
  }
  return 1;
}

bool CVPInfoExchange::WriteAutoPlayFile() {
  if (AutoPlayEntries.empty()) {
    sys::DeleteFile(AutoPlayFilePath());
    autoPlayUnreadable_ = false;
    return true;
  }
  if (!sys::WriteFileAtomic(AutoPlayFilePath(), EncodeAutoPlayList(AutoPlayEntries))) return false;
  autoPlayUnreadable_ = false;
  return true;
}

void CVPInfoExchange::PlayAutoPlayEntry() {
  const auto active = [this] {
    return ActiveAutoPlayEntry >= 0 && ActiveAutoPlayEntry < static_cast<int>(AutoPlayEntries.size());
  };
  if (!active()) return;
  {
    // The waves follow the film only inside the span of the results (or of the recording):
    // an entry that starts outside it would leave the page standing at the span's edge, so
    // the user is told both stretches first. The entry plays all the same.
    const AutoPlayEntry told = AutoPlayEntries[static_cast<std::size_t>(ActiveAutoPlayEntry)];
    if (told.startTime < AnalysisStartSeconds || told.startTime >= AnalysisEndSeconds) {
      H().TellEntryOutsideSpan(told, AnalysisStartSeconds, AnalysisEndSeconds);
      if (!active()) return;
    }
  }
  const AutoPlayEntry& e = AutoPlayEntries[static_cast<std::size_t>(ActiveAutoPlayEntry)];
  H().SetSplitWords({e.splitKind, e.splitColumn, e.splitRow});
  ShowVideoAtTime(e.startTime);
  H().RefreshSurface();
  H().SetPlayingFlag(false);
  H().TogglePlaying();
}

// ---- The set and its files ---------------------------------------------------------------------

std::string CVPInfoExchange::RangeFilePathFor(const std::string& recordingPath) {
  const std::string folder = sys::FolderOf(recordingPath);
  std::string name = recordingPath.substr(folder.empty() ? 0 : folder.size() + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  const std::string setFolder = (folder.empty() ? std::string{} : folder + "/") + name;
  return setFolder + "/" + name + ".hdr";
}

std::string CVPInfoExchange::ResolveRecordPath(const VideoFileRecord& r, const std::string& rangeFilePath) {
  const std::string name = Slashed(r.name);
  const bool full = (!name.empty() && name.front() == '/') ||
                    (r.name.find('\\') != std::string::npos && r.name.find(':') != std::string::npos);
  if (full) return name;
  // The folder that holds the set folder: the range file's path without its last two parts.
  const std::string holder = sys::FolderOf(sys::FolderOf(Slashed(rangeFilePath)));
  return (holder.empty() ? std::string{} : holder + "/") + name;
}

std::string CVPInfoExchange::ResolveRecordPath(const VideoFileRecord& r) const {
  return ResolveRecordPath(r, rangeFilePath_);
}

bool IsSynchronisedSet(std::int16_t setWord, const std::vector<VideoFileRecord>& records) {
  if (setWord != 1 || records.empty()) return false;
  for (const VideoFileRecord& r : records) {
    const bool full = (!r.name.empty() && (r.name.front() == '/' || r.name.front() == '\\')) ||
                      (r.name.find('\\') != std::string::npos && r.name.find(':') != std::string::npos);
    if (!full) return false;
  }
  return true;
}

std::string CVPInfoExchange::FilmRefusalReason(const std::string& path) {
  // A name that is an address (a protocol's "scheme://") names no file of the program's.
  const bool address = path.find("://") != std::string::npos;
  if (address || (bound_ && dll_.CheckFilmFile != nullptr && sys::IsReadablePath(path.c_str()) &&
                  dll_.CheckFilmFile(path.c_str(), 0) == QLM_FILM_NOT_A_FILM))
    return res::LoadString(kIdsNoFilmPlayed);
  return {};
}

int CVPInfoExchange::LoadVideoFileTable(const std::string& path) {
  // Only a plain file reaches the library, and only a film it plays; the set in use stays as it
  // was.
  if (!sys::IsReadablePath(path.c_str()) || !FilmRefusalReason(path).empty()) return 0;
  setWord_ = 1;
  // A new set: no range file of it written yet.
  RangeFileWritten = 0;
  records_.assign(1, VideoFileRecord{});
  double length = 0.0;
  if (!bound_ || !dll_.GetMPEGFileDurationTimeSec || dll_.GetMPEGFileDurationTimeSec(path.c_str(), &length, 0) == 0) {
    return 0;
  }
  VideoFileRecord& r = records_.front();
  r.startTime = 0.0;
  r.endTime = length;
  r.name = path;
  r.ranges.assign(1, {0.0, length});
  return 1;
}

int CVPInfoExchange::LoadRangeFile() {
  const std::string path = rangeFilePath_;
  const auto data = sys::ReadWholeFile(path);
  if (!data) return 0;
  std::int16_t word = 0;
  std::vector<VideoFileRecord> read;
  records_.clear();
  if (!DecodeRangeFile(*data, word, read)) return 0;
  // What is written back: the measured lengths; a film the library could not measure keeps
  // its record as read, so that a later opening measures it again.
  std::vector<VideoFileRecord> written = read;
  bool completed = false;
  // The wait window lets the events through while the films are measured: the commands that
  // would take the set away wait, and closing or replacing the recording or ending the
  // program stops the measuring first (they run once it has unwound).
  std::optional<ui::RunningWork> work;
  // The films that are no plain file (a pipe, a device, a kernel file, a folder): never handed
  // to the library, and told by name once the set is read; the set's other films play.
  std::string leftOut;
  for (std::size_t i = 0; i < read.size(); ++i) {
    VideoFileRecord& r = read[i];
    const std::string film = ResolveRecordPath(r, path);
    std::string refusal = sys::ReadRefusal(film);
    if (refusal.empty())
      if (const std::string why = FilmRefusalReason(film); !why.empty()) refusal = film + "\n" + why;
    if (!refusal.empty()) leftOut += "\n\n" + refusal;
    if (r.endTime >= 0.0) continue;
    if (!completed) {
      work.emplace();
      H().BeginWait(static_cast<int>(read.size()));
      work->SetOwnWindow(H().WaitWindow());
    }
    completed = true;
    double length = 0.0;
    const bool measured = dll_.GetMPEGFileDurationTimeSec != nullptr && refusal.empty() &&
                          sys::IsReadablePath(film.c_str()) &&
                          dll_.GetMPEGFileDurationTimeSec(film.c_str(), &length, 0) != 0;
    if (!measured) length = 0.0;
    r.endTime = r.startTime + length;
    for (auto& range : r.ranges) range.second = length;
    if (measured) written[i] = r;
    H().StepWait(static_cast<int>(i));
    if (MeasureWatcher()) MeasureWatcher()(static_cast<int>(i), static_cast<int>(read.size()));
    // Stopped, or the set let go meanwhile: nothing of it is kept or written.
    if (work->StopRequested() || !bound_ || dll_.GetMPEGFileDurationTimeSec == nullptr || rangeFilePath_ != path) {
      H().EndWait();
      return 0;
    }
  }
  if (completed && read.size() > 1) {
    TrimOverlappingFiles(read);
    TrimOverlappingFiles(written);
  }
  if (completed) H().EndWait();
  if (!leftOut.empty()) {
    // Told inside the work, so that closing or replacing the recording meanwhile waits for it.
    if (!work) work.emplace();
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(res::LoadString(kIdsFilmsLeftOut) + leftOut, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    if (work->StopRequested() || !bound_ || rangeFilePath_ != path) return 0;
  }
  work.reset();
  setWord_ = word;
  records_ = std::move(read);
  // The measured lengths are kept: the file was read whole, so it is rewritten (beside and
  // renamed into place) with the names as read.
  if (completed) WriteRanges(written, path, false);
  // A set the synchronisation wrote stays one after a restart: its ranges are not edited and
  // its start time can be set anew.
  RangeFileWritten = IsSynchronisedSet(setWord_, records_) ? 1 : 0;
  return 1;
}

int CVPInfoExchange::FindVideoFileIndex(double t) const {
  const int n = static_cast<int>(records_.size());
  bool passed = false;
  for (int i = 0; i < n; ++i) {
    const VideoFileRecord& r = records_[static_cast<std::size_t>(i)];
    const bool last = i + 1 == n;
    const double nextStart = last ? 0.0 : records_[static_cast<std::size_t>(i) + 1].startTime;
    if (r.startTime <= t && t < r.endTime) {
      if (last || r.endTime < nextStart || t < nextStart) return i;
      continue;
    }
    if (t - r.endTime < 0.00001) {
      if (last || r.endTime < nextStart) {
        if (!passed) return i;
      } else {
        passed = true;
      }
    }
  }
  return -1;
}

int CVPInfoExchange::FindPlayRange(std::int16_t mode, double t, double& start, double& end) {
  if (records_.empty()) return 0;
  double lo = AnalysisStartSeconds;
  double hi = AnalysisEndSeconds;
  if (ActiveAutoPlayEntry >= 0 && ActiveAutoPlayEntry < static_cast<int>(AutoPlayEntries.size())) {
    lo = AutoPlayEntries[static_cast<std::size_t>(ActiveAutoPlayEntry)].startTime;
    hi = AutoPlayEntries[static_cast<std::size_t>(ActiveAutoPlayEntry)].endTime;
  }
  bool found = false;
  if (mode == 0 || mode == 1) {
    for (const VideoFileRecord& r : records_) {
      for (const auto& [b, e] : r.ranges) {
        const double s = r.startTime + b;
        const double f = r.startTime + e;
        if ((mode == 0 && s <= t && t < f) || (mode == 1 && s > t)) {
          start = s;
          end = f;
          found = true;
          break;
        }
      }
      if (found) break;
    }
  } else if (mode == 2) {
    for (auto r = records_.rbegin(); r != records_.rend() && !found; ++r) {
      for (auto g = r->ranges.rbegin(); g != r->ranges.rend(); ++g) {
        if (r->startTime + g->second < t) {
          start = r->startTime + g->first;
          end = r->startTime + g->second;
          found = true;
          break;
        }
      }
    }
    if (!found && !records_.front().ranges.empty()) {
      const VideoFileRecord& r = records_.front();
      const double s = r.startTime + r.ranges.front().first;
      const double f = r.startTime + r.ranges.front().second;
      if (s + GetFrameDuration() < t && t < f) {
        start = s;
        end = f;
        found = true;
      }
    }
  } else {
    return 0;
  }
  if (!found) return 0;
  // Clamped to the limits; a stretch wholly outside them is none.
  if ((start < lo && end < lo) || (hi < start && hi < end)) return 0;
  if (start < lo) start = lo;
  if (end > hi) end = hi;
  return 1;
}

int CVPInfoExchange::FindJoinedRange(std::int16_t mode, double t, double& start, double& end) {
  double s = 0.0, e = 0.0;
  if (mode == 1) {
    if (FindPlayRange(1, t, s, e) == 0 || s - t >= kJoinGapSeconds) return 0;
  } else if (mode == 2) {
    // The search for a previous range may give the range that holds t (clamped to the span, it
    // can even start at t): that range has not ended, and stepping back into it would jump ahead.
    if (FindPlayRange(2, t, s, e) == 0 || e > t || t - e >= kJoinGapSeconds) return 0;
  } else {
    return 0;
  }
  start = s;
  end = e;
  return 1;
}

int CVPInfoExchange::OpenFileAt(double t) {
  if (!bound_) return 0;
  const int i = FindVideoFileIndex(t);
  if (i < 0) return 0;
  CurrentFile = i;
  const std::string path = ResolveRecordPath(records_[static_cast<std::size_t>(i)]);
  // Only a plain file is handed to the library (a pipe named in a set would hold its open).
  if (!sys::IsReadablePath(path.c_str()) || dll_.SetPlayMPEGFile == nullptr) return 0;
  return dll_.SetPlayMPEGFile(path.c_str(), H().SurfaceWindowHandle(), 0);
}

std::int64_t CVPInfoExchange::FrameOf(double seconds) {
  std::int64_t f = 0;
  if (dll_.ConvertTime2Frame) dll_.ConvertTime2Frame(seconds, &f, 0);
  return f;
}

double CVPInfoExchange::TimeOf(std::int64_t frame) {
  double t = 0.0;
  if (dll_.ConvertFrame2Time) dll_.ConvertFrame2Time(frame, &t, 0);
  return t;
}

double CVPInfoExchange::GetFrameDuration() { return TimeOf(2) - TimeOf(1); }

int CVPInfoExchange::GetPlayerPosition(std::int64_t& frame, double& seconds) {
  std::int64_t stop = 0;
  frame = 0;
  if (dll_.GetPositions) dll_.GetPositions(&frame, &stop, 0);
  seconds = TimeOf(frame);
  return 1;
}

void CVPInfoExchange::ReopenPlayer() {
  if (dll_.EndDShow) dll_.EndDShow(0);
  if (dll_.InitDShow) dll_.InitDShow(H().FrameWindowHandle(), 0);
}

std::array<std::int32_t, 4> AppliedWindowRect(const std::array<std::int32_t, 4>& stored, int surfaceLeft,
                                              int surfaceTop, int screenWidth, int screenHeight) {
  std::int32_t left = stored[0];
  std::int32_t top = stored[1];
  const std::int32_t width = stored[2] - stored[0];
  const std::int32_t height = stored[3] - stored[1];
  if (left < 0 || left > screenWidth) left = 0;
  if (top < 0 || top > screenHeight) top = 0;
  left += surfaceLeft;
  top += surfaceTop;
  return {left, top, left + width, top + height};
}

std::array<std::int32_t, 4> KeepWindowRectOnScreen(const std::array<std::int32_t, 4>& r, int screenWidth,
                                                   int screenHeight) {
  std::array<std::int32_t, 4> out = r;
  if (r[2] > screenWidth && r[3] > screenHeight) {
    out[0] = r[0] - r[2] + screenWidth - 1;
    out[2] = screenWidth;
    out[1] = r[1] - r[3] + screenHeight - 1;
    out[3] = screenHeight;
  }
  return out;
}

int CVPInfoExchange::OpenVideo(int reload) {
  if (!bound_) return 0;
  H().SetWaitCursor(true);
  const bool stored = StoredWindowRect != std::array<std::int32_t, 4>{};
  const ui::Rect screen = ui::ScreenWorkArea();
  if (stored) {
    const std::array<int, 4> surface = H().SurfaceScreenRect();
    AppliedRect = AppliedWindowRect(StoredWindowRect, surface[0], surface[1], screen.right, screen.bottom);
  }
  AnalysisStartSeconds = H().RecordingStartOffset();
  AnalysisEndSeconds = AnalysisStartSeconds + H().RecordingSeconds();
  const std::string name = H().VideoName();
  if (!name.empty()) rangeFilePath_ = name;
  OpenState = 0;
  bool built = reload == 0 || LoadRangeFile() != 0;
  if (built) {
    ReopenPlayer();
    CurrentFile = 0;
    CurrentTime = 0.0;
    PlayMode = 0;
    if (dll_.SetVideoRate) dll_.SetVideoRate(RateCode, 0);
    double s = 0.0, e = 0.0;
    if (FindPlayRange(0, 0.0, s, e) == 0) {
      if (FindPlayRange(1, 0.0, s, e) != 0 || FindPlayRange(2, 0.0, s, e) != 0) CurrentTime = s;
    }
    built = OpenFileAt(CurrentTime) != 0;
  }
  if (built) {
    OpenState = 1;
    if (dll_.GetVideoWidth) dll_.GetVideoWidth(&PictureWidth, 0);
    if (dll_.GetVideoHeight) dll_.GetVideoHeight(&PictureHeight, 0);
    if (AppliedRect != std::array<std::int32_t, 4>{}) {
      AppliedRect = KeepWindowRectOnScreen(AppliedRect, screen.right, screen.bottom);
      H().PlaceSurface(AppliedRect);
    }
    SetVideoWindowPosition();
    if (dll_.VideoPause) dll_.VideoPause(0);
    if (dll_.GetCurrentBuffer) dll_.GetCurrentBuffer(0);
    H().RefreshSurface();
    H().UpdateLocationBar();
    SetPlayPositions(2);
    if (dll_.SetVideoRate) dll_.SetVideoRate(RateCode, 0);
    H().ShowSurfacePane();
    // An active auto-play entry is started once the set is open (by the workspace), not here:
    // the show at 0.0 below would stop it again and end the run.
    const bool showing = H().VideoShowing();
    H().SetVideoShowing(true);
    ShowVideoAtTime(0.0);
    H().SetVideoShowing(showing);
    H().RefreshPanes();
  }
  H().SetWaitCursor(false);
  return 1;
}

void CVPInfoExchange::NoPicture() {
  noPicture_ = true;
  ShowVideo(0);
  H().ShowNoPicture();
}

void CVPInfoExchange::PutPlayerAt(const std::int64_t& start, const std::int64_t& stop) {
  noPicture_ = false;
  if (dll_.SetPositions) dll_.SetPositions(&start, &stop, 0);
}

bool CVPInfoExchange::ShowsPicture() {
  double s = 0.0, e = 0.0;
  return bound_ && !noPicture_ && FindPlayRange(0, CurrentTime, s, e) != 0;
}

void CVPInfoExchange::SetVideoWindowPosition() {
  if (!bound_) return;
  H().SetSurfaceRedraw(false);
  int w = 0, h = 0;
  H().SurfaceClientSize(w, h);
  const auto split = H().SplitWords();
  int x = 0, y = 0, width = w, height = h;
  if (split[0] == 1) {
    x = split[1] == 1 ? -w : 0;
    y = split[2] == 1 ? -h : 0;
    width = 2 * w;
    height = 2 * h;
  } else if (split[0] == 2) {
    x = -split[1] * 3 * (w / 3);
    y = -split[2] * 3 * (h / 3);
    width = 3 * w;
    height = 3 * h;
  }
  if (dll_.SetWindowPosition) dll_.SetWindowPosition(x, y, width, height, 0);
  H().SetSurfaceRedraw(true);
}

void CVPInfoExchange::ShowVideo(int show) {
  if (bound_ && dll_.VideoDisp) dll_.VideoDisp(show);
}

void CVPInfoExchange::PaintVideo(void* dcHandle) {
  if (!bound_ || dll_.VideoPaint == nullptr) return;
  const auto split = H().SplitWords();
  const std::uint16_t block[4] = {split[0], split[1], split[2], 0};
  dll_.VideoPaint(dcHandle, H().SurfaceWindowHandle(), block, 0);
}

int CVPInfoExchange::SetPlayPositions(int mode) {
  if (!bound_) return 0;
  double rs = 0.0, re = 0.0;
  if (CurrentFile < 0 || CurrentFile >= static_cast<int>(records_.size()) || FindPlayRange(0, CurrentTime, rs, re) == 0) {
    NoPicture();
    H().RefreshPanes();
    return 0;
  }
  const double fd = GetFrameDuration();
  const double sp = 1.0 / std::max(H().HighestSamplingRate(), 1e-9);
  const VideoFileRecord& F = records_[static_cast<std::size_t>(CurrentFile)];
  double E = re;
  if (ActiveAutoPlayEntry >= 0 && ActiveAutoPlayEntry < static_cast<int>(AutoPlayEntries.size()))
    E = AutoPlayEntries[static_cast<std::size_t>(ActiveAutoPlayEntry)].endTime;
  const std::int64_t startFrame = FrameOf(CurrentTime - F.startTime + fd - sp);
  const std::int64_t stopFrame = FrameOf(E - F.startTime);
  if (mode == 2) {
    if (dll_.SetOneShot) dll_.SetOneShot(0, 0);
    PutPlayerAt(startFrame, stopFrame);
    H().RefreshPanes();
    return 1;
  }
  // A frame step moves from the frame shown (the one whose time span holds the current time)
  // to its neighbour; past the range's end or before its begin it passes to the next or the
  // previous range when that lies less than 2 s away, else there is no picture.
  stepShown_ = false;
  const std::int64_t shown = FrameOf(CurrentTime - F.startTime);
  // Opens the record that shows a time and holds its frame there (the current time then lies
  // in that frame's span and in the range).
  auto jumpTo = [&](double time, bool lastFrameBefore) {
    ReopenPlayer();
    CurrentTime = time;
    if (OpenFileAt(time) == 0) {
      NoPicture();
      return;
    }
    H().RefreshSurface();
    const VideoFileRecord& G = records_[static_cast<std::size_t>(CurrentFile)];
    std::int64_t g = FrameOf(time - G.startTime);
    if (lastFrameBefore && G.startTime + TimeOf(g) >= time - 1e-9) --g;
    g = std::max<std::int64_t>(g, 0);
    const std::int64_t next = g + 1;
    PutPlayerAt(g, next);
    if (dll_.VideoPause) dll_.VideoPause(0);
    const double frameStart = G.startTime + TimeOf(g);
    CurrentTime = lastFrameBefore ? std::min(frameStart, time) : std::max(frameStart, time);
    stepShown_ = true;
  };
  if (mode == 0) {
    const std::int64_t c = shown + 1;
    if (F.startTime + TimeOf(c) < re - 1e-9) {
      PutPlayerAt(c, stopFrame);
      if (dll_.VideoPause) dll_.VideoPause(0);
      CurrentTime = F.startTime + TimeOf(c);
      stepShown_ = true;
    } else {
      double ns = 0.0, ne = 0.0;
      if (FindJoinedRange(1, CurrentTime, ns, ne) != 0) {
        jumpTo(ns, false);
      } else {
        NoPicture();
      }
    }
  } else {
    const std::int64_t c = shown - 1;
    if (c >= 0 && F.startTime + TimeOf(c + 1) > rs + 1e-9) {
      PutPlayerAt(c, stopFrame);
      if (dll_.VideoPause) dll_.VideoPause(0);
      CurrentTime = std::max(F.startTime + TimeOf(c), rs);
      stepShown_ = true;
    } else {
      double ps = 0.0, pe = 0.0;
      if (FindJoinedRange(2, CurrentTime, ps, pe) != 0) {
        jumpTo(pe, true);
      } else {
        NoPicture();
      }
    }
  }
  if (dll_.GetCurrentBuffer) dll_.GetCurrentBuffer(0);
  H().RefreshPanes();
  return 1;
}

bool CVPInfoExchange::UpdateTimeFromPlayer() {
  double rs = 0.0, re = 0.0;
  if (!bound_ || CurrentFile < 0 || CurrentFile >= static_cast<int>(records_.size()) ||
      FindPlayRange(0, CurrentTime, rs, re) == 0)
    return false;
  std::int64_t current = 0, stop = 0;
  if (dll_.GetPositions) dll_.GetPositions(&current, &stop, 0);
  // The time is the shown frame's, wherever it lies against the span the waves cover: the
  // clock names the picture, and the wave page follows it only as far as the span reaches.
  CurrentTime = records_[static_cast<std::size_t>(CurrentFile)].startTime + TimeOf(current);
  return true;
}

void CVPInfoExchange::ShowVideoAtTime(double t) {
  if (!bound_) return;
  CurrentTime = t;
  if (!H().VideoShowing()) return;
  ShowVideo(1);
  if (H().IsPlaying()) {
    H().TogglePlaying();
    // The stop took the player's time; the picture asked for is at t.
    CurrentTime = t;
  }
  const int i = FindVideoFileIndex(t);
  if (i < 0) {
    NoPicture();
  } else {
    H().SetSurfaceRedraw(false);
    bool open = true;
    if (i != CurrentFile) {
      ReopenPlayer();
      if (OpenFileAt(t) == 0) {
        NoPicture();
        open = false;
      } else {
        H().RefreshSurface();
        PlayMode = 5;
      }
    }
    double rs = 0.0, re = 0.0;
    if (open && FindPlayRange(0, t, rs, re) == 0) {
      NoPicture();
    } else if (open) {
      const VideoFileRecord& F = records_[static_cast<std::size_t>(CurrentFile)];
      // The frame whose time span holds t; the current time stays t, inside that span.
      const std::int64_t f = FrameOf(t - F.startTime);
      const std::int64_t g = f + 1;
      PutPlayerAt(f, g);
      if (dll_.VideoPause) dll_.VideoPause(0);
      SetVideoWindowPosition();
      H().ShowSurfacePane();
      if (dll_.GetCurrentBuffer) dll_.GetCurrentBuffer(0);
    }
    H().SetSurfaceRedraw(true);
    H().RefreshSurface();
  }
  H().UpdateLocationBar();
  H().ShowTime(0);
  H().RefreshPanes();
}

void CVPInfoExchange::SetAnalysisSpan(double start, double end) {
  AnalysisStartSeconds = start;
  AnalysisEndSeconds = end;
  if (!bound_) return;
  // The elapsed clock counts from the span's start and the location bar spans it.
  H().ShowTime(1);
  H().UpdateLocationBar();
}

int CVPInfoExchange::RepositionAfterResultOpen() {
  if (!IsVideoAttached()) return 0;
  CurrentTime = AnalysisStartSeconds;
  double s = 0.0, e = 0.0;
  int shown = 0;
  if (FindPlayRange(0, CurrentTime, s, e) != 0) {
    ShowVideoAtTime(CurrentTime);
    shown = 1;
  } else if (FindPlayRange(1, CurrentTime, s, e) != 0) {
    ShowVideoAtTime(s);
    shown = 1;
  }
  H().RefreshSurface();
  H().UpdateLocationBar();
  H().ShowTime(0);
  return shown;
}

void CVPInfoExchange::Play() {
  if (!bound_) return;
  ShowVideo(1);
  ReopenPlayer();
  OpenFileAt(CurrentTime);
  H().SetSurfaceRedraw(false);
  H().RefreshSurface();
  PlayMode = 1;
  SetPlayPositions(2);
  if (dll_.SetVideoRate) dll_.SetVideoRate(RateCode, 0);
  if (dll_.VideoRun) dll_.VideoRun(0);
}

void CVPInfoExchange::Stop() {
  if (!bound_) return;
  PlayMode = 0;
  if (dll_.VideoStop) dll_.VideoStop(0);
  if (dll_.GetCurrentBuffer) dll_.GetCurrentBuffer(0);
  // The player ran on since the clock's last tick: the time is that of the frame it stopped
  // at, so that the next frame step starts from the picture shown.
  UpdateTimeFromPlayer();
  if (AutoPlayRunning != 0 && ActiveAutoPlayEntry >= 0 &&
      ActiveAutoPlayEntry < static_cast<int>(AutoPlayEntries.size())) {
    const AutoPlayEntry& e = AutoPlayEntries[static_cast<std::size_t>(ActiveAutoPlayEntry)];
    if (CurrentTime >= e.endTime || Continuing == 0) {
      const int entry = ActiveAutoPlayEntry;
      ActiveAutoPlayEntry = -1;
      AutoPlayRunning = 0;
      H().ShowAutoPlayDialog(entry);
    }
  }
  H().SetSurfaceRedraw(true);
  H().RefreshSurface();
  H().UpdateLocationBar();
  H().ShowTime(1);
}

void CVPInfoExchange::SyncWave(double seconds) {
  if (!H().VideoSynchronised()) return;
  H().SetVideoSynchronised(false);
  H().SyncWaveToVideo(seconds);
  H().SetVideoSynchronised(true);
}

void CVPInfoExchange::StepFrame(std::int16_t direction) {
  if (!bound_) return;
  ShowVideo(1);
  PlayMode = 5;
  const double before = CurrentTime;
  stepShown_ = false;
  SetPlayPositions(direction == 5 ? 0 : 1);
  SetVideoWindowPosition();
  // With a picture shown the current time is in its frame's span already; without one it
  // moves by a frame.
  if (!stepShown_) {
    const double fd = GetFrameDuration();
    CurrentTime = before + (direction == 5 ? fd : -fd);
  }
  SyncWave(CurrentTime - AnalysisStartSeconds);
  H().ShowTime(1);
  H().UpdateLocationBar();
  H().RefreshPanes();
}

void CVPInfoExchange::OnPlayTimer() {
  if (!bound_ || !UpdateTimeFromPlayer()) return;
  // The picture's moment on the page's clock, before the span's start too: the page then waits
  // at the span's first epoch with no mark on it.
  SyncWave(CurrentTime - AnalysisStartSeconds);
  H().UpdateLocationBar();
  H().ShowTime(0);
}

void CVPInfoExchange::OnPlayerNotify(std::uint32_t message) {
  if (!bound_ || dll_.CheckNotify == nullptr || dll_.GetEvent == nullptr || dll_.CheckNotify(message) == 0) return;
  long code = 0;
  std::intptr_t p1 = 0, p2 = 0;
  while (dll_.GetEvent(&code, &p1, &p2, 0) != 0) {
    if (dll_.FreeEvent) dll_.FreeEvent(code, p1, p2, 0);
    const std::uint16_t kind = dll_.CheckEventCode ? dll_.CheckEventCode(code) : 0xFFFF;
    if (kind == 0) {
      if (dll_.GetCurrentBuffer) dll_.GetCurrentBuffer(0);
      H().RefreshSurface();
      const bool playing = PlayMode >= 1 && PlayMode <= 3;
      if (playing && CurrentFile >= 0 && CurrentFile < static_cast<int>(records_.size())) {
        UpdateTimeFromPlayer();
        double ns = 0.0, ne = 0.0;
        if (FindPlayRange(1, CurrentTime, ns, ne) != 0) {
          if (ns - CurrentTime < kJoinGapSeconds) {
            Continuing = 1;
            H().TogglePlaying();
            Continuing = 0;
            ReopenPlayer();
            CurrentTime = ns;
            OpenFileAt(ns);
            H().RefreshSurface();
            if (dll_.SetVideoRate) dll_.SetVideoRate(RateCode, 0);
            H().TogglePlaying();
          } else {
            H().TogglePlaying();
          }
        } else {
          H().TogglePlaying();
          const int entry = ActiveAutoPlayEntry;
          ActiveAutoPlayEntry = -1;
          if (AutoPlayRunning != 0) {
            AutoPlayRunning = 0;
            H().ShowAutoPlayDialog(entry);
          }
        }
      } else if (playing) {
        H().TogglePlaying();
        ActiveAutoPlayEntry = -1;
        AutoPlayRunning = 0;
      } else {
        H().TogglePlaying();
      }
    } else if (kind == 1) {
      H().TogglePlaying();
    }
    H().UpdateLocationBar();
  }
}

/*
 * Decides whether a file can become the recording. ProbeFile checks that the path exists, is a
 * readable, non-empty file, and is either a raw or analysis file known to FynFileAccess or one
 * that an import plug-in accepts. Shaped then reads the channels the way the open will and applies
 * the channel, rate and length rules of RecordShapeProblem. Each refusal carries a message naming
 * the file and the cause, built from resource strings. An accepting plug-in stays loaded inside
 * the probe so that the open can reuse it.
 */
#include "app/document/recording_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/document/import_plugin.h"
#include "common/fileaccess/fyn_file_access.h"
#include "common/fileaccess/fyn_file_access_ana.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "platform/res/resource_store.h"
#include "platform/system/binary_file.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/file_system.h"

namespace {

constexpr std::uint32_t kIdsOpenMissing = 61750;
constexpr std::uint32_t kIdsOpenFolder = 61751;
constexpr std::uint32_t kIdsOpenUnreadable = 61752;
constexpr std::uint32_t kIdsOpenEmpty = 61753;
constexpr std::uint32_t kIdsOpenNotRecording = 61754;
constexpr std::uint32_t kIdsOpenResultFile = 61755;
constexpr std::uint32_t kIdsOpenDamaged = 61756;
constexpr std::uint32_t kIdsNotSupported = 2387;
constexpr std::uint32_t kIdsTooManyChannels = 2270;
constexpr std::uint32_t kIdsNoChannel = 2271;
constexpr std::uint32_t kIdsTooShort = 2272;
constexpr std::uint32_t kIdsRateTooLow = 2392;
constexpr std::uint32_t kIdsRateNotWhole = 61758;
constexpr std::uint32_t kIdsChannelsLeftOut = 61894;
constexpr std::uint32_t kIdsChannelLeftOut = 61895;
constexpr std::uint32_t kIdsPluginDoesNotRead = 61896;

// The string with its first "%s" replaced by the path and a second by `more`.
std::string Told(std::uint32_t id, const std::string& path, const std::string& more = {}) {
  std::string text = res::LoadString(id);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, more);
  return text;
}

// A probe with ok false and the default foreign file type, carrying only the message.
RecordingProbe Refused(std::uint32_t id, const std::string& path, const std::string& more = {}) {
  RecordingProbe p;
  p.message = Told(id, path, more);
  return p;
}

}  // namespace

// If absolute() fails, the path is returned unchanged rather than as an error; normalizing removes
// "." and ".." lexically, without touching the disk.
std::string AbsoluteRecordingPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.lexically_normal().string();
}

namespace {
// kNotSupported is kept apart from kRefuses so that ProbeFile can report a stored plug-in of
// another structure version with its own message.
enum class PluginAnswer { kAccepts, kRefuses, kNotSupported };

// A plug-in that keeps the file open between calls closes it when it is unloaded. A plug-in
// that refuses the file leaves its cause in `cause` when it gives one; one that accepts it is
// handed to `keep` still loaded, when asked for.
PluginAnswer AskPlugin(const std::string& pluginPath, const std::string& path, std::string* cause = nullptr,
                       std::shared_ptr<sys::DynamicLibrary>* keep = nullptr) {
  // An empty path stands for no stored plug-in; it is refused without a cause.
  if (pluginPath.empty()) return PluginAnswer::kRefuses;
  // A plug-in is handed only a plain file: its reader would wait on a pipe or a kernel file.
  if (std::string what = sys::ReadRefusalReason(path); !what.empty() || !sys::IsReadablePath(path.c_str())) {
    // The cause is moved out even when it is empty, which is the case when only IsReadablePath
    // fails.
    if (cause != nullptr) *cause = std::move(what);
    return PluginAnswer::kRefuses;
  }
  // The module is local, so on every refusing path it goes out of scope and unloads.
  sys::DynamicLibrary module;
  if (!module.Load(pluginPath)) return PluginAnswer::kRefuses;
  auto structVersion = module.Function<ImpGetStructVersion>("GetStructVersion");
  if (structVersion == nullptr) return PluginAnswer::kRefuses;
  // Any version other than 1 returns before any other function of the plug-in is called.
  if (structVersion() != 1) return PluginAnswer::kNotSupported;
  auto checkType = module.Function<ImpCheckFileType>("CheckFileType");
  // A plug-in without CheckFileType counts as refusing, not accepting.
  if (checkType != nullptr && checkType(path.c_str()) != 0) {
    // Moving the module into a shared pointer keeps it loaded after this call returns, so the file
    // the plug-in opened to answer stays open.
    if (keep != nullptr) *keep = std::make_shared<sys::DynamicLibrary>(std::move(module));
    return PluginAnswer::kAccepts;
  }
  ImpFileProblem problem{};
  // The plug-in's problem report is requested only when the caller wants a cause.
  if (cause != nullptr && PluginFileProblem(module, path, &problem)) *cause = FileProblemText(problem, pluginPath);
  return PluginAnswer::kRefuses;
}
}  // namespace

// An empty result means the plug-in accepts. Otherwise the result is the path on the first line,
// followed by the plug-in's cause or a generic line naming the plug-in file.
std::string PluginRefusalMessage(const std::string& pluginPath, const std::string& path) {
  std::string cause;
  if (AskPlugin(pluginPath, path, &cause) == PluginAnswer::kAccepts) return {};
  if (cause.empty()) cause = Told(kIdsPluginDoesNotRead, sys::FileNameOf(pluginPath));
  return path + "\n" + cause;
}

bool PluginAcceptsFile(const std::string& pluginPath, const std::string& path) {
  return AskPlugin(pluginPath, path) == PluginAnswer::kAccepts;
}

std::string DamagedRecordingMessage(const std::string& path) { return Told(kIdsOpenDamaged, path); }

// The factor 1.00001 lifts a rate stored just under a whole number past it before truncation:
// 199.9999 × 1.00001 ≈ 200.002, which gives 200. NaN and negative rates fail the >= test and give
// 0; values at or above the int32 maximum are capped.
std::int32_t WholeSamplingRate(double hz) {
  const double r = hz * 1.00001;
  if (!(r >= 0.0)) return 0;
  return r >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(r);
}

bool IsWholeSamplingRate(double hz) {
  // The tolerance is relative. For 200.001 Hz the allowed gap is about 0.002, so it passes as 200.
  // A rate of 200.5 Hz truncates to 200 with a gap of 0.5, so it fails.
  return std::fabs(hz - static_cast<double>(WholeSamplingRate(hz))) <= std::fabs(hz) * 1e-5;
}

namespace {
// A negative rate means the source gave none; the channel cannot be checked and is held.
bool CanBeHeld(double hz) { return hz < 0.0 || (WholeSamplingRate(hz) >= 1 && IsWholeSamplingRate(hz)); }
}  // namespace

std::vector<int> HeldChannels(const std::vector<std::pair<double, std::int64_t>>& checks) {
  std::vector<int> held;
  for (std::size_t c = 0; c < checks.size(); ++c)
    if (CanBeHeld(checks[c].first)) held.push_back(static_cast<int>(c));
  // When no channel can be held, every channel is kept, so that RecordShapeProblem refuses the
  // recording by its first channel instead of seeing no channels.
  if (held.empty())
    for (std::size_t c = 0; c < checks.size(); ++c) held.push_back(static_cast<int>(c));
  return held;
}

std::string LeftOutChannelsNote(const std::vector<std::pair<double, std::int64_t>>& checks,
                                const std::vector<std::string>& names) {
  const std::vector<int> held = HeldChannels(checks);
  // Nothing is reported when every channel is held, and that includes the fallback where none
  // could be.
  if (held.size() == checks.size()) return {};
  std::string lines;
  for (std::size_t c = 0; c < checks.size(); ++c) {
    if (std::find(held.begin(), held.end(), static_cast<int>(c)) != held.end()) continue;
    char hzText[32];
    // %.10g prints the rate as the source gave it, for example 250.5, not the truncated whole
    // rate.
    std::snprintf(hzText, sizeof hzText, "%.10g", checks[c].first);
    std::string line = res::LoadString(kIdsChannelLeftOut);
    const std::string values[] = {std::to_string(c + 1), c < names.size() ? names[c] : std::string(), hzText};
    // Each search starts after the previous insertion, so a name that contains "%s" is never
    // substituted into; values beyond the string's last "%s" are dropped.
    std::size_t from = 0;
    for (const std::string& v : values) {
      const std::size_t at = line.find("%s", from);
      if (at == std::string::npos) break;
      line.replace(at, 2, v);
      from = at + v.size();
    }
    lines += (lines.empty() ? "" : "\n") + line;
  }
  // The joined lines fill the first "%s" of the outer string.
  return Told(kIdsChannelsLeftOut, lines);
}

std::string RecordShapeProblem(const std::string& path, int channels,
                               const std::vector<std::pair<double, std::int64_t>>& allChecks,
                               const std::vector<std::string>& allNames, bool leaveOut) {
  constexpr int kMaxChannels = 32;
  std::vector<std::pair<double, std::int64_t>> checks = allChecks;
  std::vector<std::string> names = allNames;
  // Left-out channels are also subtracted from the stated count. For example, 4 channels with one
  // at 250.5 Hz become 3, and only the other three rates and names are checked.
  if (leaveOut) {
    const std::vector<int> held = HeldChannels(allChecks);
    channels -= static_cast<int>(allChecks.size() - held.size());
    checks.clear();
    names.clear();
    for (int c : held) {
      checks.push_back(allChecks[static_cast<std::size_t>(c)]);
      names.push_back(static_cast<std::size_t>(c) < allNames.size() ? allNames[static_cast<std::size_t>(c)] : std::string());
    }
  }
  constexpr int kMinSeconds = 120;
  // The single integer fills the format; the 32 spare bytes cover its digits.
  auto told = [&path](std::uint32_t id, int value) {
    const std::string format = res::LoadString(id);
    std::vector<char> text(format.size() + 32);
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    return path + "\n" + text.data();
  };
  // The channel count is checked first, then each channel's rate, wholeness and length in turn, so
  // only the first failing channel is reported.
  if (channels <= 0) return path + "\n" + res::LoadString(kIdsNoChannel);
  if (channels > kMaxChannels) return told(kIdsTooManyChannels, kMaxChannels);
  for (std::size_t c = 0; c < checks.size(); ++c) {
    const auto& [hz, count] = checks[c];
    if (hz < 0.0) continue;  // no rate given: neither part can be checked
    const std::int32_t rate = WholeSamplingRate(hz);
    // A rate that truncates below 1, such as 0.5 Hz, is refused, and the message names the 1 Hz
    // minimum.
    if (rate < 1) return told(kIdsRateTooLow, 1);
    // Samples are placed at index / rate everywhere (pages, epochs, outputs, stored results):
    // a rate cut to a whole number would place every later sample early.
    if (!IsWholeSamplingRate(hz)) {
      const std::string format = res::LoadString(kIdsRateNotWhole);
      const std::string name = c < names.size() ? names[c] : std::string();
      char hzText[32];
      std::snprintf(hzText, sizeof hzText, "%.10g", hz);
      std::vector<char> text(format.size() + name.size() + 64);
      std::snprintf(text.data(), text.size(), format.c_str(), static_cast<int>(c) + 1, name.c_str(), hzText);
      return path + "\n" + text.data();
    }
    // Length is measured in whole seconds by integer division: 23,999 samples at 200 Hz give 119
    // s, under the 120 s minimum. A negative count means none was given, and the check is skipped.
    if (count >= 0 && count / rate < kMinSeconds) return told(kIdsTooShort, kMinSeconds);
  }
  return {};
}

namespace {

// The channel and length rules for a file the probe accepted, read the way the open will read
// it; empty when they hold or the source cannot say (the open then finds it damaged).
std::string ShapeProblem(const std::string& path, const RecordingProbe& p) {
  std::vector<std::pair<double, std::int64_t>> checks;
  std::vector<std::string> names;
  int channels = 0;
  if (p.fileType == kFynTypeRaw) {
    FynFileAccessRaw raw(path.c_str());
    _FynRawG1Param g1;
    if (raw.InitParams() != 0 || raw.GetGroup1ParamRaw(&g1) != 0) return {};
    channels = static_cast<std::int16_t>(g1.channels);
    // A raw file gives one rate and one count for the whole file, so a single check stands for
    // every channel; only the first channel's name is fetched.
    checks.emplace_back(g1.samplingHz, g1.dataCount);
    _FynRawG2Param first;
    if (raw.GetGroup2ParamRaw(0, &first) == 0) names.push_back(first.name);
  } else if (p.fileType == kFynTypeAna) {
    FynFileAccessAna ana(path.c_str());
    if (ana.InitParams() != 0) return {};
    channels = ana.GetChannelNum();
    // At most 32 channels are read, but the full count is still passed on so that a larger one is
    // refused as too many.
    for (int c = 0; c < std::min(channels, 32); ++c) {
      _FynAnaG2Param g2;
      // If any channel's parameters cannot be read, no problem is returned, and the open finds the
      // file damaged.
      if (ana.GetGroup2ParamAna(c, &g2) != 0) return {};
      checks.emplace_back(g2.value5, g2.dataCount);
      names.push_back(g2.texts[0]);
    }
  } else {
    sys::DynamicLibrary module;
    if (!module.Load(p.pluginPath)) return {};
    auto selectMontCal = module.Function<ImpSelectMontCal>("SelectMontCal");
    auto chNum = module.Function<ImpGetChNum>("GetChNum");
    std::int16_t montage = 0, calibration = 0;
    // If either function is missing or no montage is selected, nothing can be checked, and the
    // open decides.
    if (selectMontCal == nullptr || chNum == nullptr || selectMontCal(path.c_str(), &montage, &calibration) == 0)
      return {};
    channels = chNum(path.c_str(), montage);
    auto sampling = module.Function<ImpGetSampling>("GetSampling");
    auto dataNum = module.Function<ImpGetDataNum>("GetDataNum");
    // Above kMaxPluginChannels the channels are not queried one by one; with no checks, only the
    // count is judged.
    if (channels > kMaxPluginChannels) return RecordShapeProblem(path, channels, {});
    for (int c = 0; c < channels; ++c) {
      double hz = -1.0;
      std::uint32_t count = 0;
      // A missing function or a zero answer leaves -1 for the rate or the count, and
      // RecordShapeProblem skips it.
      const bool haveRate = sampling != nullptr && sampling(path.c_str(), montage, c, &hz) != 0;
      const bool haveCount = dataNum != nullptr && dataNum(path.c_str(), 0, montage, c, &count) != 0;
      checks.emplace_back(haveRate ? hz : -1.0, haveCount ? static_cast<std::int64_t>(count) : -1);
    }
    names = PluginChannelNames(module, path, montage, channels);
    // Only here is leaveOut true: plug-in channels are given one by one, so a channel whose rate
    // cannot be held is dropped instead of the whole file being refused.
    std::string problem = RecordShapeProblem(path, channels, checks, names, true);
    // A recording cut short may be too short because of what is missing: both are told.
    ImpFileProblem partial{};
    if (!problem.empty() && PluginFileProblem(module, path, &partial) && partial.code == IMP_PROBLEM_CUT_SHORT) {
      // accepted is cleared before the text is built, since the file is refused here whatever the
      // plug-in reported.
      partial.accepted = 0;
      problem += "\n" + FileProblemText(partial, p.pluginPath);
    }
    return problem;
  }
  return RecordShapeProblem(path, channels, checks, names);
}

// A file that can be read must also meet the channel and length rules before the recording in
// use is let go.
RecordingProbe Shaped(const std::string& path, RecordingProbe p) {
  // A refused probe passes through with its message unchanged.
  if (!p.ok) return p;
  if (std::string problem = ShapeProblem(path, p); !problem.empty()) {
    p.ok = false;
    p.message = std::move(problem);
    // Releasing the kept plug-in unloads it once no other holder remains.
    p.plugin.reset();
  }
  return p;
}

}  // namespace

namespace {
RecordingProbe ProbeFile(const std::string& path, const std::string& storedPlugin, const std::string& pluginFolder) {
  // An empty path and a missing one get the same message; a folder is caught by the next test and
  // named as a folder.
  if (path.empty() || (!sys::FileExists(path) && !sys::FolderExists(path))) return Refused(kIdsOpenMissing, path);
  if (sys::FolderExists(path)) return Refused(kIdsOpenFolder, path);
  // A pipe, socket, device or kernel file is told by what it is, before anything reads it.
  if (std::string refusal = sys::ReadRefusal(path); !refusal.empty()) {
    RecordingProbe p;
    p.message = std::move(refusal);
    return p;
  }
  // Four bytes are enough for the result file signature compared below.
  unsigned char head[4] = {};
  std::size_t got = 0;
  {
    sys::BinaryFile file;
    if (!file.Open(path, sys::BinaryFile::kRead)) {
      const int err = file.LastError().osError;
      // The system's error text is preferred; otherwise the file class's own message fills the
      // second "%s".
      return Refused(kIdsOpenUnreadable, path, err != 0 ? std::strerror(err) : file.LastError().Message());
    }
    got = file.Read(head, sizeof head);
  }
  // A file that gives no bytes at all is reported as empty.
  if (got == 0) return Refused(kIdsOpenEmpty, path);

  FynFileAccess access(path.c_str());
  // If FynFileAccess cannot initialize its parameters, the file is reported as damaged before any
  // plug-in is asked.
  if (access.InitParams() != 0) return Refused(kIdsOpenDamaged, path);
  RecordingProbe p;
  p.fileType = access.GetFileType();
  // The program's own data files need no plug-in; Shaped reads them directly.
  if (p.fileType == kFynTypeRaw || p.fileType == kFynTypeAna) {
    p.ok = true;
    return p;
  }
  // Result analysis files start with "RAF" and a zero.
  if (got == sizeof head && std::memcmp(head, "RAF", 4) == 0) return Refused(kIdsOpenResultFile, path);
  // The first cause a plug-in gives for refusing the file is told when none accepts it.
  std::string cause;
  // The stored plug-in is asked first, so its refusal cause takes precedence over those of later
  // plug-ins.
  const PluginAnswer stored = AskPlugin(storedPlugin, path, &cause, &p.plugin);
  if (stored == PluginAnswer::kAccepts) {
    p.ok = true;
    p.pluginPath = storedPlugin;
    return p;
  }
  // The stored plug-in was already asked and is skipped, as are folders whose names match the
  // pattern.
  for (const sys::FoundFile& f : sys::FindFiles(pluginFolder + "/RXQD_IMP_*.so")) {
    if (f.isFolder || f.path == storedPlugin) continue;
    std::string refusal;
    if (AskPlugin(f.path, path, &refusal, &p.plugin) == PluginAnswer::kAccepts) {
      p.ok = true;
      // The path is stored in absolute, normal form, as the pluginPath field describes.
      p.pluginPath = AbsoluteRecordingPath(f.path);
      return p;
    }
    if (cause.empty()) cause = std::move(refusal);
  }
  // A stored plug-in of another structure version is reported as not supported, even when another
  // plug-in gave a cause.
  if (stored == PluginAnswer::kNotSupported) {
    p.message = path + "\n" + res::LoadString(kIdsNotSupported);
    return p;
  }
  if (!cause.empty()) {
    p.message = path + "\n" + cause;
    return p;
  }
  // No plug-in accepted the file and none gave a cause, so the file is reported as not a
  // recording.
  return Refused(kIdsOpenNotRecording, path);
}
}  // namespace

RecordingProbe ProbeRecording(const std::string& path, const std::string& storedPlugin,
                              const std::string& pluginFolder) {
  // The shape rules run only on a file that was accepted, so their message never replaces an
  // earlier refusal.
  return Shaped(path, ProbeFile(path, storedPlugin, pluginFolder));
}

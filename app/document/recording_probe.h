#pragma once
// The look at a file that decides, before the open recording is let go, whether the file can
// become the recording at all: it exists, is a file, can be read, and is either one of the
// program's own data files or a file that an import plug-in beside the program accepts. A file
// that cannot gets a message naming it and the cause, and the recording in use stays open.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sys {
class DynamicLibrary;
}

struct RecordingProbe {
  bool ok = false;
  // Own file type of FynFileAccess (raw 0, analysis 1), or 2 for a foreign file.
  int fileType = 2;
  // Foreign files: the plug-in that accepts the file (absolute path).
  std::string pluginPath;
  // Foreign files: that plug-in, kept loaded while the probe is held, so that the recording
  // it opened to answer stays open for the document that binds it next (the file's header is
  // then read once for the whole open).
  std::shared_ptr<sys::DynamicLibrary> plugin;
  // When !ok: the message for the user, naming the file and the cause.
  std::string message;
};

// `storedPlugin` is asked first; when it is empty or refuses the file, the import plug-ins of
// `pluginFolder` are asked in the order of their names and the first that accepts the file is
// chosen.
RecordingProbe ProbeRecording(const std::string& path, const std::string& storedPlugin,
                              const std::string& pluginFolder);

// Whether the plug-in at `pluginPath` loads, speaks structure version 1 and accepts the file.
bool PluginAcceptsFile(const std::string& pluginPath, const std::string& path);

// The message after a recording failed part-way through opening (damaged or cut short).
std::string DamagedRecordingMessage(const std::string& path);

// The message for a file that the plug-in at `pluginPath` does not read: the file, and the
// plug-in's cause where it gives one.
std::string PluginRefusalMessage(const std::string& pluginPath, const std::string& path);

// An absolute, lexically normal form of `path` (relative paths are taken from the current
// folder); the path unchanged when it is empty.
std::string AbsoluteRecordingPath(const std::string& path);

// The channel and length rules every recording must meet (1 to 32 channels; per channel, where
// the source gives them, a rate of at least 1 Hz that is a whole number of samples per second,
// and at least 120 s of data). `checks` holds (rate in Hz, data count) per channel, a rate
// below 0 or a count below 0 where the source does not give it; `names` the channels' names
// where the source gives them. Empty when the rules hold; else the message, which names the
// file at `path` on its first line.
// With `leaveOut` (a source that gives each channel on its own), channels that cannot be held
// are left out (see HeldChannels) and the rules apply to the rest.
std::string RecordShapeProblem(const std::string& path, int channels,
                               const std::vector<std::pair<double, std::int64_t>>& checks,
                               const std::vector<std::string>& names = {}, bool leaveOut = false);

// The channels of `checks` (rate in Hz, below 0 where not given) that can be held: those whose
// rate is a whole number of samples per second, at least 1. When none can, all are returned,
// and the rules above refuse the recording by its first channel.
std::vector<int> HeldChannels(const std::vector<std::pair<double, std::int64_t>>& checks);

// The lines that tell the channels left out, each by number, name and rate; empty when none is.
std::string LeftOutChannelsNote(const std::vector<std::pair<double, std::int64_t>>& checks,
                                const std::vector<std::string>& names);

// A sampling rate taken as a whole number of samples per second: the frequency times 1.00001,
// truncated (so 199.9999 Hz is 200).
std::int32_t WholeSamplingRate(double hz);
// Whether a source's frequency is that whole rate, within the same part in 100,000.
bool IsWholeSamplingRate(double hz);

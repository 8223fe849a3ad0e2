#pragma once
// The import plug-in loaded for the open foreign recording, and the small helpers every
// caller of a plug-in uses.
#include <cstdint>
#include <string>
#include <vector>

#include "app/document/import_plugin_abi.h"
#include "platform/system/dynamic_library.h"

// The plug-in of the open foreign recording; not loaded when none is open.
extern sys::DynamicLibrary PluginModule;

// Calls the plug-in's ExitDLLFile for the recording (when it has one) and unloads it.
void ReleasePluginModule(const std::string& recordingPath);

// Full path of the DSI import plug-in beside the program.
std::string GetDsiPluginPath();

// Copies a plug-in's text out of its buffer: stops at the terminator or at the capacity.
std::string PluginText(const char* buffer, int capacity);

// The most channels a plug-in's recording may have for its channels to be looked at (the
// program holds at most 32 of them).
constexpr int kMaxPluginChannels = 1024;

// The channel names a plug-in gives for a recording ("GetChName"); empty when it gives none.
std::vector<std::string> PluginChannelNames(sys::DynamicLibrary& module, const std::string& path,
                                            std::int16_t montage, int channels);

// The plug-in's word on a file it refused or reads only in part (its optional export
// "GetFileProblem"); false when it gives none.
bool PluginFileProblem(sys::DynamicLibrary& module, const std::string& path, ImpFileProblem* problem);

// That word as the user reads it, in the user's language, without the file's name; empty for
// a file that is not of the plug-in's format at all.
std::string FileProblemText(const ImpFileProblem& problem, const std::string& pluginPath);

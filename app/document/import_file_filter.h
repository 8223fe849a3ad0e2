#pragma once
// The open dialog's filter list of the recordings the program can read.
#include <string>
#include <vector>

// Import plug-ins the open dialog offers at most.
inline constexpr int kMaxImportPlugins = 20;

// The filter text of the open dialog: the program's own raw data type, then, outside editions 1
// and 11, one entry per import plug-in in `programFolder` whose path is appended to pluginPaths
// (at most kMaxImportPlugins, in file-search order).
std::string BuildImportFileFilter(int edition, const std::string& programFolder, std::vector<std::string>* pluginPaths);

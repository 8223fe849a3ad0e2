// The open dialog's filter list: the program's own raw data type, then the import plug-ins
// beside the program.
#include <string>
#include <vector>

#include "app/document/import_file_filter.h"
#include "app/document/import_plugin.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/file_system.h"
#include "platform/system/text_compare.h"

namespace {
constexpr const char* kOwnFilter = "Morvane Raw data file(*.fyd)|*.fyd|";
}  // namespace

// Each plug-in entry is appended after the program's own entry, and a plug-in's path is recorded
// only when its text was added, so the paths and the plug-in entries stay in the same order.
std::string BuildImportFileFilter(int edition, const std::string& programFolder, std::vector<std::string>* pluginPaths) {
  std::string filter = kOwnFilter;
  // Editions 1 and 11 get only the program's own entry: no folder search runs and pluginPaths is
  // left as it was.
  if (edition == 1 || edition == 11) return filter;
  for (const sys::FoundFile& f : sys::FindFiles(programFolder + "/RXQD_IMP_*.so")) {
    // The cap counts every path in pluginPaths, including any held before the call; with a null
    // pluginPaths no cap is checked.
    if (pluginPaths != nullptr && pluginPaths->size() >= static_cast<std::size_t>(kMaxImportPlugins)) break;
    if (f.isFolder || sys::EqualNoCase(sys::FileTitleOf(f.name), "RXQD_IMP_DSI")) continue;
    sys::DynamicLibrary module;
    if (!module.Load(f.path)) continue;
    auto getFilter = module.Function<ImpGetFileFilter>("GetFileFilter");
    char buffer[IMP_TEXT_CAPACITY] = {};
    // A plug-in without GetFileFilter, or one that returns 0, is skipped and leaves no path
    // behind.
    if (getFilter == nullptr || getFilter(buffer, IMP_TEXT_CAPACITY) == 0) continue;
    filter += PluginText(buffer, IMP_TEXT_CAPACITY);
    if (pluginPaths != nullptr) pluginPaths->push_back(f.path);
  }
  return filter;
}

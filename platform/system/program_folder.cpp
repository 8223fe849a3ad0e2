/*
 * Works out where the program and its files live: the executable's path, read once from the /proc
 * link; the file of the module holding a given address; and the program and user-data folders. The
 * folders follow a process-wide placement set through SetProgramPlaces when its entries are
 * non-empty, and otherwise fall back to rules built on the executable path and the environment.
 * The placement is one shared value guarded by a mutex, and readers copy it under the lock.
 */
#include "platform/system/program_folder.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <mutex>

namespace sys {
namespace {
std::mutex gMutex;
// Empty until SetProgramPlaces is called; each getter treats an empty entry as not placed.
ProgramPlaces gPlaces;

// A lone "/" is kept so the root stays a path: "/data//" becomes "/data", while "/" stays "/".
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string ReadExePath() {
  std::string buf(4096, '\0');
  // readlink adds no terminating zero, so the string is cut to the n bytes it wrote; a link that
  // cannot be read gives an empty string.
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return {};
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}
}  // namespace

std::string ProgramFilePath() {
  // Read on the first call only; the initialisation of a function-local static is thread-safe.
  static const std::string path = ReadExePath();
  return path;
}

std::string ModuleFilePathOf(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  // RTLD_DL_LINKMAP also yields the object's link_map; the main program's entry has an empty
  // l_name, which sends it to the executable's path.
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr ||
      map->l_name == nullptr || map->l_name[0] == '\0') {
    return ProgramFilePath();  // the executable itself
  }
  char resolved[PATH_MAX];
  if (::realpath(map->l_name, resolved) == nullptr) return map->l_name;
  return resolved;
}

std::string ProgramBaseName() {
  std::string p = ProgramFilePath();
  const std::size_t slash = p.rfind('/');
  if (slash != std::string::npos) p.erase(0, slash + 1);
  const std::size_t dot = p.rfind('.');
  // The dot > 0 test keeps a name starting with a dot whole, so ".hidden" stays as it is, while
  // "tool.bin" becomes "tool".
  if (dot != std::string::npos && dot > 0) p.erase(dot);
  return p;
}

void SetProgramPlaces(const ProgramPlaces& places) {
  std::lock_guard lock(gMutex);
  gPlaces = {WithoutTrailingSlash(places.programFolder), WithoutTrailingSlash(places.userDataFolder),
             places.registryFile};
}

ProgramPlaces CurrentProgramPlaces() {
  std::lock_guard lock(gMutex);
  return gPlaces;
}

std::string ProgramFolder() {
  {
    std::lock_guard lock(gMutex);
    if (!gPlaces.programFolder.empty()) return gPlaces.programFolder;
  }
  const std::string p = ProgramFilePath();
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  // A file directly under the root, such as "/prog", yields "/" rather than an empty folder.
  return slash == 0 ? std::string("/") : p.substr(0, slash);
}

std::string PathBesideProgram(std::string_view fileName) {
  std::string folder = ProgramFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder.append(fileName);
}

std::string UserDataFolder() {
  {
    std::lock_guard lock(gMutex);
    if (!gPlaces.userDataFolder.empty()) return gPlaces.userDataFolder;
    // A placed program folder keeps its user data with it even when no user-data folder is placed.
    if (!gPlaces.programFolder.empty()) return gPlaces.programFolder + "/user-data";
  }
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the freedesktop base-directory rules say.
  if (xdg != nullptr && *xdg == '/') return std::string(xdg) + "/QLM2_Analyzer";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/QLM2_Analyzer";
}

}  // namespace sys

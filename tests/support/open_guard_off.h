#pragma once
// The tests' own opens of what they made (a process that holds a pipe open, read-backs of a
// file the program wrote) are no opens of the program: while an OwnOpens lives, the open guard
// (tests/support/open_guard) lets the calling thread's opens through. Without the guard loaded it
// does nothing.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace openguard {

inline void ThreadOff(int change) {
  using Switch = void (*)(int);
  static const Switch turn = reinterpret_cast<Switch>(dlsym(RTLD_DEFAULT, "qlm_open_guard_thread_off"));
  if (turn != nullptr) turn(change);
}

class OwnOpens {
 public:
  OwnOpens() { ThreadOff(1); }
  ~OwnOpens() { ThreadOff(-1); }
  OwnOpens(const OwnOpens&) = delete;
  OwnOpens& operator=(const OwnOpens&) = delete;
};

// Puts the files of `folder` out of reach of every open from now on (the folder itself may be
// listed): an open of one stops the run, naming it. False without the guard loaded.
inline bool NeverOpen(const std::string& folder) {
  using Add = int (*)(const char*);
  static const Add add = reinterpret_cast<Add>(dlsym(RTLD_DEFAULT, "qlm_open_guard_never"));
  return add != nullptr && add(folder.c_str()) != 0;
}

// Why a test that must run under the guard (QLM_OPEN_GUARD_REQUIRED set, as CTest sets it) does
// not: the guard is not loaded (the dynamic loader only warns of a preloaded library it cannot
// find, and goes on without it), or a library the preload named is gone (the sanitizers' runtime
// comes first). Empty when it runs under the guard, or need not.
inline std::string WhyNotLoaded() {
  const char* required = std::getenv("QLM_OPEN_GUARD_REQUIRED");
  if (required == nullptr || *required == '\0') return {};
  const auto shown = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(name) + "=\"" + (v != nullptr ? v : "") + "\"";
  };
  if (dlsym(RTLD_DEFAULT, "qlm_open_guard_thread_off") == nullptr)
    return "the open guard is not loaded, so no open of this run is watched (a preloaded library the loader cannot "
           "find is ignored): " + shown("LD_PRELOAD") + ", " + shown("QLM_OPEN_GUARD");
  // (The guard moved the preload into QLM_OPEN_GUARD as it loaded.)
  const char* moved = std::getenv("QLM_OPEN_GUARD");
  const std::string preload = moved != nullptr ? moved : "";
  std::size_t start = 0;
  while (start < preload.size()) {
    std::size_t end = preload.find_first_of(": ", start);
    if (end == std::string::npos) end = preload.size();
    const std::string library = preload.substr(start, end - start);
    if (!library.empty() && ::access(library.c_str(), R_OK) != 0)
      return "a library the open guard's preload names is missing: " + library + " (" + shown("QLM_OPEN_GUARD") + ")";
    start = end + 1;
  }
  return {};
}

}  // namespace openguard

#pragma once
// The tests' own opens of what they made (a process that holds a pipe open, read-backs of a
// file the program wrote) are no opens of the program: while an OwnOpens lives, the open guard
// (tests/support/open_guard) lets the calling thread's opens through. Without the guard loaded it
// does nothing.
#include <dlfcn.h>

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

}  // namespace openguard

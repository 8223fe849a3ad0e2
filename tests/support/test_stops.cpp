// What the test programs do on a fault that the program users run only reports or leaves to
// its caller: the run stops with the fault named, so the test that caused it fails. Linked whole
// into every test program; nothing to call.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/stored_limits.h"
#include "app/raw/wave_recognition.h"

namespace {

[[noreturn]] void Stop() {
  std::fflush(stderr);
  std::abort();
}

// The writer has already named the file and the value on the error output.
void StopOnWriteFault(const std::string&, const std::string&) { Stop(); }

void StopOnPositionFault(const std::string& what) {
  std::fprintf(stderr, "A recogniser reported a position that is not a recorded one: %s\n", what.c_str());
  Stop();
}

[[maybe_unused]] const bool kInstalled = [] {
  SetWriteFaultFollowUp(StopOnWriteFault);
  SetRecordedPositionFaultHandler(StopOnPositionFault);
  return true;
}();

}  // namespace

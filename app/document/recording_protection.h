#pragma once
// The open recording's protection: the program keeps its own raw data file read-only while it
// is open and gives it its earlier permissions when it lets go of it. Each protection is
// written down in the user's data folder (a hold record, locked while this program runs), so
// that the start after a crash or a kill gives back what the ended program could not, and a
// file that was read-only before the program touched it is never made writable.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/hold_record.h"

class RecordingProtection {
 public:
  // Makes a writable file read-only, once its earlier permissions are written down. False,
  // with nothing changed, when the file is read-only already, cannot be looked at, or the
  // record cannot be written (the file then stays writable rather than read-only for good).
  bool Protect(const std::string& path);
  // Gives the protected file its earlier permissions back and removes the record; nothing when
  // no file is protected.
  void Release();
  bool IsHeld() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

  // Where the records are kept.
  static std::string RecordFolder();
  // At start: every file that an ended program left protected gets its earlier permissions
  // back, when it is still as that program left it (read-only, the other bits unchanged); a
  // file changed since is left as it is. The paths given back, for the message.
  static std::vector<std::string> RestoreLeftProtections();

 private:
  std::string path_;
  std::uint32_t earlierBits_ = 0;
  sys::HoldRecord record_;
};

#pragma once
// A hold record: a small file that stands for something the running program holds and must
// give back (a file it made read-only). The file stays locked while the program that wrote it
// runs, and is removed when the hold ends. A record that a later start finds unlocked was left
// by a program that ended without giving back (a crash, a kill, a power cut): that start gives
// back in its place. Copies of the program running at the same time keep their records locked,
// so they are never taken for ended ones.
#include <functional>
#include <string>

namespace sys {

class HoldRecord {
 public:
  HoldRecord() = default;
  // Closes the record without removing it: a record not removed is found by the next start.
  ~HoldRecord();
  HoldRecord(const HoldRecord&) = delete;
  HoldRecord& operator=(const HoldRecord&) = delete;

  // Writes `content` as a new record "<folder>/<unique name><extension>", making the folder
  // when it is missing, and keeps it locked. A record held before is removed first. False,
  // with the cause in LastFileError(), when it could not be written (nothing is left then).
  bool Create(const std::string& folder, const std::string& extension, const std::string& content);
  // Removes the record and lets go of it; nothing when none is held.
  void Remove();
  bool IsHeld() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Calls `giveBack` with the content of every record "<folder>/*<extension>" whose program has
// ended, then removes that record. Records of running programs are left alone.
void TakeAbandonedHoldRecords(const std::string& folder, const std::string& extension,
                              const std::function<void(const std::string& content)>& giveBack);

}  // namespace sys

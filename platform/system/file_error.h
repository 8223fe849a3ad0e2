#pragma once
// Causes of file failures, numbered as the system's file errors are numbered, so that a
// reader can keep the cause for its caller (2 file not found, 5 access denied, 13 disk full,
// 14 end of file ...), with the operating system's errno kept beside it.
#include <string>

namespace sys {

enum class FileErrorCause : int {
  none = 0,
  generic = 1,
  fileNotFound = 2,
  badPath = 3,
  tooManyOpenFiles = 4,
  accessDenied = 5,
  invalidFile = 6,
  removeCurrentDir = 7,
  directoryFull = 8,
  badSeek = 9,
  hardIO = 10,
  sharingViolation = 11,
  lockViolation = 12,
  diskFull = 13,
  endOfFile = 14,
  // Not a plain file (a pipe, socket, device, kernel file or folder): refused before it is read.
  notAFile = 15,
  // A save onto what is not a plain file (a pipe, socket, device, kernel file or folder, or a
  // link to one): refused before anything is written.
  notAFileToWrite = 16,
};

struct FileError {
  FileErrorCause cause = FileErrorCause::none;
  int osError = 0;   // errno of the failing call, 0 when the failure was not the system's
  std::string path;  // the file concerned, when known

  bool Failed() const { return cause != FileErrorCause::none; }
  // English description for logs and messages: "access denied: /data/a.fyd (Permission denied)".
  std::string Message() const;
  // The system's own words for the failure ("No space left on device", "Read-only file
  // system"), or the cause's description when the system gave no error number.
  std::string Reason() const;
};

// Maps an errno value to the cause (ENOENT -> fileNotFound, EACCES -> accessDenied, ...).
FileErrorCause CauseFromErrno(int err);
FileError MakeFileError(int err, const std::string& path);

// Last failure of the free file functions of this layer (file_system.h, file_io.h) on the
// calling thread; set by every failing call, never cleared by a successful one.
const FileError& LastFileError();
void SetLastFileError(FileError error);

}  // namespace sys

#pragma once
// Files and folders: existence, attributes, search with wildcards, temporary files,
// deleting, renaming, copying and making folders. Paths are UTF-8 with '/' between
// folders. Failing calls return false (or nothing) and leave the cause in LastFileError().
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/file_error.h"
#include "platform/system/path_kind.h"

namespace sys {

// Attribute bits, numbered as the system stores them (the open recording's saved
// attributes are kept in this form).
constexpr std::uint32_t kAttrReadOnly = 0x01;
constexpr std::uint32_t kAttrHidden = 0x02;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrArchive = 0x20;
constexpr std::uint32_t kAttrNormal = 0x80;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

// Attributes of a file or folder, kInvalidAttributes when it does not exist. Read-only is a
// missing owner write bit; hidden is a name starting with '.'; a plain writable file is
// kAttrNormal.
std::uint32_t GetFileAttributes(const std::string& path);
// Sets the read-only attribute from the bits (the others cannot be set here): read-only
// removes every write bit, otherwise the owner's write bit is given back. The file's times
// are kept.
bool SetFileAttributes(const std::string& path, std::uint32_t attributes);
bool IsReadOnly(const std::string& path);
bool SetReadOnly(const std::string& path, bool readOnly);
// Permission bits of a file (the low 12 bits of its mode: owner, group, others, and the
// set-id and sticky bits), nothing when it cannot be looked at; and setting them all at once.
std::optional<std::uint32_t> PermissionBits(const std::string& path);
bool SetPermissionBits(const std::string& path, std::uint32_t bits);

bool FileExists(const std::string& path);    // a file, not a folder
bool FolderExists(const std::string& path);
std::optional<std::uint64_t> FileSize(const std::string& path);
// Whether the path names a plain file with at least one byte in it, by its entry alone (nothing
// is opened): false for folders, devices, pipes and sockets, and for the kernel's files that
// show no size and may hold their reader until something happens. Only such a file is read
// because the user merely picked it out (a preview of its contents).
bool HasFileContents(const std::string& path);
// Whether the system lets this program open the file for reading; false, with the cause in
// LastFileError() (access denied for a file without read permission), when it refuses.
bool CanReadFile(const std::string& path);
std::optional<std::time_t> FileModifiedTime(const std::string& path);

// The one check every path the program is given passes before anything reads it (the program's
// own readers through BinaryFile, the look before a recording opens, the video library): only a
// plain file, or a folder where a folder is asked for, may be read. A named pipe, a socket, a
// device or a kernel file is refused by its entry alone, so nothing waits for another program.
// Empty when the path may be read, and when it names nothing (its reader tells it missing);
// otherwise the message for the user in the program's language, the path on its first line and
// what it is on the next, and LastFileError() is notAFile for the path.
enum class ReadAs { kFile, kFolder };
std::string ReadRefusal(const std::string& path, ReadAs as = ReadAs::kFile);
// What the path is, in the program's language, for the second line of a refusal ("This is a
// named pipe, not a file, ..."); empty when it may be read as asked or names nothing.
std::string ReadRefusalReason(const std::string& path, ReadAs as = ReadAs::kFile);

// The one check every save passes (the atomic writer, BinaryFile and mapped files opened for
// writing, the save file dialog): a save writes only a plain file or a new one. A path that is,
// or links to, a device, pipe, socket, kernel file or folder is refused by its entry, before
// anything is opened or written. Empty when it may be written; otherwise the message for the
// user, the path on its first line and what it is on the next ("This is a link to a device, not
// a file, ..."), and LastFileError() is notAFileToWrite for the path.
std::string WriteRefusal(const std::string& path);
std::string WriteRefusalReason(const std::string& path);
// A message that already names the path, with what the path is on a line of its own when it is
// no file to read (or, `writing`, to write); the message alone otherwise.
std::string WithWhatPathIs(std::string message, const std::string& path, bool writing = false);
// A message that already names the path, with why a write there failed on a line of its own:
// what the path is when it is no file to write, that the file is read-only, or else the cause
// the checked writer left in `error` in the system's words (no room, no permission, ...).
std::string WithWhyNotWritten(std::string message, const std::string& path, const FileError& error);

struct FoundFile {
  std::string name;  // file name without folder
  std::string path;  // folder + "/" + name
  bool isFolder = false;
  std::uint64_t size = 0;
  std::time_t modified = 0;
  std::uint32_t attributes = 0;
};
// Entries of a folder whose names match the last component of `pattern` ("/data/*.RAF",
// "/data/night??.fyd"), compared without regard to case; sorted by name; "." and ".." are
// never listed. A missing folder gives an empty list (and LastFileError()).
std::vector<FoundFile> FindFiles(const std::string& pattern);

// Removes a file (false for a read-only one, as the system refuses those, and for folders).
bool DeleteFile(const std::string& path);
// Renames or moves a file or folder; fails when the target exists.
bool MoveFile(const std::string& from, const std::string& to);
// Copies a file with its permission bits. With failIfExists the copy fails when the target
// exists; otherwise a writable target is replaced (a read-only one is refused). The target
// is written beside and renamed into place, so a failed copy leaves it as it was.
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
// Makes one folder (its parent must exist); false when it exists already.
bool CreateFolder(const std::string& path);
// Makes a folder and every missing folder above it (true when it exists already).
bool CreateFolders(const std::string& path);
// Removes an empty folder.
bool RemoveFolder(const std::string& path);

// Folder for temporary files ($TMPDIR, else /tmp), with a trailing '/'.
std::string TempFolder();
// Creates a new empty file "<folder>/<prefix><unique>.tmp" and returns its path (empty
// on failure). An empty folder means TempFolder().
std::string CreateTempFile(const std::string& folder, const std::string& prefix);
// Creates a new folder "<TempFolder()><prefix><unique>" and returns its path.
std::string CreateTempFolder(const std::string& prefix);

// Folder part of a path ("/a/b.txt" -> "/a"), file name ("b.txt"), extension without the
// dot ("txt"), and the path with another extension ("/a/b.bmp").
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);
std::string ExtensionOf(const std::string& path);
std::string ReplaceExtension(const std::string& path, const std::string& extension);
// File name without folder and extension ("/a/b.txt" -> "b").
std::string FileTitleOf(const std::string& path);

// A path split as the system's code splits paths: drive ("C:" or empty), folder with its
// trailing separator ("/data/" or "\\data\\"), name, and extension with its dot (".fyd").
// Both '/' and '\\' separate folders, so that paths stored by other systems split too.
// drive + folder + name + extension gives the path back.
struct PathParts {
  std::string drive;
  std::string folder;
  std::string name;
  std::string extension;
};
PathParts SplitPath(const std::string& path);
// Joins parts, adding a '/' after a folder without a separator and a '.' before an extension
// without one.
std::string MakePath(const PathParts& parts);

}  // namespace sys

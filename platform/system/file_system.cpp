/*
 * Path and file helpers over POSIX calls: string splitting of paths, attribute and permission
 * queries, existence and kind checks, folder listing, delete, move, copy, folder and
 * temporary-file creation. Every failing call records its cause through the local Fail helper in
 * the shared last file error, so callers read LastFileError() after a false or empty result.
 * Refusal messages are built by classifying the path with KindOfPath and loading text by resource
 * id, substituting the kind's words for the first "%s". CopyFile writes through AtomicFileWriter,
 * so it inherits that writer's checks and its rename-into-place.
 */
#include "platform/system/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/res/resource_store.h"
#include "platform/system/binary_file.h"
#include "platform/system/file_io.h"
#include "platform/system/text_compare.h"

namespace sys {
namespace {

// Always returns false so that failing branches can record the cause and return in one statement.
bool Fail(int err, const std::string& path) {
  SetLastFileError(MakeFileError(err, path));
  return false;
}

// Maps a mode and a name onto the attribute bits; example: a writable plain file "notes" gives 0,
// returned as kAttrNormal, while ".bashrc" gives kAttrHidden alone and "." or ".." are never
// hidden.
std::uint32_t AttributesOf(const std::string& name, const struct stat& st) {
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= kAttrDirectory;
  if ((st.st_mode & S_IWUSR) == 0) a |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= kAttrHidden;
  return a == 0 ? kAttrNormal : a;
}

// Process id, a counter shared by all threads and a per-thread random number below 100000, e.g.
// "4120_7_53318"; callers still create with exclusive flags and retry on a clash.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 rng{std::random_device{}()};
  return std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1)) + "_" +
         std::to_string(rng() % 100000);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot counts only after the last slash, so "/a.d/b" with "txt" becomes "/a.d/b.txt" rather
  // than "/a.txt"; an empty extension strips the old one.
  std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
  return extension.empty() ? base : base + "." + extension;
}

std::string FileTitleOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

PathParts SplitPath(const std::string& path) {
  PathParts p;
  std::string rest = path;
  // A letter and colon at the start are taken as a drive, so "C:\\data\\x.fyd" splits into "C:",
  // "\\data\\", "x" and ".fyd".
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    p.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  const std::size_t sep = rest.find_last_of("/\\");
  if (sep != std::string::npos) {
    p.folder = rest.substr(0, sep + 1);
    rest.erase(0, sep + 1);
  }
  const std::size_t dot = rest.rfind('.');
  if (dot != std::string::npos) {
    p.extension = rest.substr(dot);
    rest.erase(dot);
  }
  p.name = rest;
  return p;
}

std::string MakePath(const PathParts& parts) {
  std::string out = parts.drive + parts.folder;
  // "/data" and "x" join as "/data/x"; a folder already ending in either separator is used
  // unchanged.
  if (!parts.folder.empty() && parts.folder.back() != '/' && parts.folder.back() != '\\') out += '/';
  out += parts.name;
  if (!parts.extension.empty()) {
    if (parts.extension.front() != '.') out += '.';
    out += parts.extension;
  }
  return out;
}

std::uint32_t GetFileAttributes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Fail(errno, path);
    return kInvalidAttributes;
  }
  return AttributesOf(FileNameOf(path), st);
}

bool SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(errno, path);
  // Only the low 12 bits are kept; example: 0644 made read-only becomes 0444, and 0444 made
  // writable becomes 0644, since only the owner's write bit is given back.
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttrReadOnly)
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  else
    mode |= S_IWUSR;
  // An unchanged mode skips chmod, so an already matching file does not need to be changeable by
  // this process.
  if (mode == (st.st_mode & 07777)) return true;
  if (::chmod(path.c_str(), mode) != 0) return Fail(errno, path);
  return true;
}

bool IsReadOnly(const std::string& path) {
  const std::uint32_t a = GetFileAttributes(path);
  return a != kInvalidAttributes && (a & kAttrReadOnly) != 0;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  return SetFileAttributes(path, readOnly ? kAttrReadOnly : kAttrNormal);
}

std::optional<std::uint32_t> PermissionBits(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Fail(errno, path);
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(st.st_mode & 07777);
}

bool SetPermissionBits(const std::string& path, std::uint32_t bits) {
  if (::chmod(path.c_str(), static_cast<mode_t>(bits & 07777)) != 0) return Fail(errno, path);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HasFileContents(const std::string& path) {
  struct stat st {};
  // The kind is checked first so that only a plain file's size is looked at; a file reporting size
  // zero is also false.
  return KindOfPath(path.c_str()) == PathKind::kFile && ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

bool CanReadFile(const std::string& path) {
  // Not blocking: a pipe without a writer must not hold the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // The descriptor only proves the open is allowed; it is closed at once and nothing is read.
  if (fd < 0) return Fail(errno, path);
  struct stat st {};
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(fd);
  return folder ? Fail(EISDIR, path) : true;
}

namespace {
// Resource ids of the refusal texts and kind words loaded through res::LoadString.
constexpr std::uint32_t kIdsNotAFile = 63902;
constexpr std::uint32_t kIdsNotAFolder = 63903;
constexpr std::uint32_t kIdsKindPipe = 63904;
constexpr std::uint32_t kIdsKindSocket = 63905;
constexpr std::uint32_t kIdsKindDevice = 63906;
constexpr std::uint32_t kIdsKindKernelFile = 63907;
constexpr std::uint32_t kIdsKindFolder = 63908;
constexpr std::uint32_t kIdsKindFile = 63909;
constexpr std::uint32_t kIdsNotAFileToWrite = 63911;
constexpr std::uint32_t kIdsLinkNotAFileToWrite = 63912;
constexpr std::uint32_t kIdsReadOnlyFile = 63941;

std::uint32_t KindWords(PathKind kind) {
  switch (kind) {
    case PathKind::kPipe: return kIdsKindPipe;
    case PathKind::kSocket: return kIdsKindSocket;
    case PathKind::kDevice: return kIdsKindDevice;
    case PathKind::kKernelFile: return kIdsKindKernelFile;
    case PathKind::kFolder: return kIdsKindFolder;
    case PathKind::kFile: return kIdsKindFile;
    // Never reached from the refusal functions, which return before looking up words for a missing
    // path.
    case PathKind::kMissing: break;
  }
  return 0;
}
}  // namespace

std::string ReadRefusalReason(const std::string& path, ReadAs as) {
  const PathKind kind = KindOfPath(path.c_str());
  const PathKind wanted = as == ReadAs::kFolder ? PathKind::kFolder : PathKind::kFile;
  // A missing path is not refused here so that its reader reports it as missing instead.
  if (kind == wanted || kind == PathKind::kMissing) return {};
  std::string text = res::LoadString(as == ReadAs::kFolder ? kIdsNotAFolder : kIdsNotAFile);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, res::LoadString(KindWords(kind)));
  return text;
}

std::string WriteRefusalReason(const std::string& path) {
  const PathKind kind = KindOfPath(path.c_str());
  if (kind == PathKind::kFile || kind == PathKind::kMissing) return {};
  struct stat st {};
  // lstat looks at the entry itself, so a link is told apart from what it names and gets the link
  // wording.
  const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  std::string text = res::LoadString(link ? kIdsLinkNotAFileToWrite : kIdsNotAFileToWrite);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, res::LoadString(KindWords(kind)));
  return text;
}

std::string WithWhatPathIs(std::string message, const std::string& path, bool writing) {
  if (const std::string what = writing ? WriteRefusalReason(path) : ReadRefusalReason(path); !what.empty())
    message += "\n" + what;
  return message;
}

std::string WithWhyNotWritten(std::string message, const std::string& path, const FileError& error) {
  std::string why = WriteRefusalReason(path);
  if (why.empty() && error.Failed()) {
    // The checked writer keeps a file without its owner's write bit whoever runs the program.
    const std::string& file = error.path.empty() ? path : error.path;
    struct stat st {};
    // Only access denied on a plain file without its owner's write bit counts as read-only; other
    // causes use the error's own reason text.
    const bool readOnly = error.cause == FileErrorCause::accessDenied && ::stat(file.c_str(), &st) == 0 &&
                          S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
    why = readOnly ? res::LoadString(kIdsReadOnlyFile) : error.Reason();
  }
  if (!why.empty()) message += "\n" + why;
  return message;
}

std::string WriteRefusal(const std::string& path) {
  const std::string reason = WriteRefusalReason(path);
  if (reason.empty()) return {};
  SetLastFileError(FileError{FileErrorCause::notAFileToWrite, 0, path});
  return path + "\n" + reason;
}

std::string ReadRefusal(const std::string& path, ReadAs as) {
  const std::string reason = ReadRefusalReason(path, as);
  if (reason.empty()) return {};
  SetLastFileError(FileError{FileErrorCause::notAFile, 0, path});
  return path + "\n" + reason;
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Fail(errno, path);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::time_t> FileModifiedTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Fail(errno, path);
    return std::nullopt;
  }
  return st.st_mtime;
}

std::vector<FoundFile> FindFiles(const std::string& pattern) {
  std::vector<FoundFile> found;
  const std::size_t slash = pattern.rfind('/');
  // "*.RAF" lists "." with paths "./x.RAF"; "/x*" lists "/" with paths "/x1", not "//x1".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
  const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    Fail(errno, folder);
    return found;
  }
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !WildcardMatch(mask, name)) continue;
    FoundFile f;
    f.name = name;
    f.path = prefix + name;
    struct stat st {};
    // stat follows links, so a link to a folder is reported as a folder and a link whose target is
    // gone is dropped.
    if (::stat(f.path.c_str(), &st) != 0) continue;  // vanished or a dangling link
    f.isFolder = S_ISDIR(st.st_mode);
    f.size = f.isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
    f.modified = st.st_mtime;
    f.attributes = AttributesOf(name, st);
    found.push_back(std::move(f));
  }
  ::closedir(dir);
  // readdir order is unspecified, so the list is sorted by name bytes.
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return found;
}

bool DeleteFile(const std::string& path) {
  struct stat st {};
  // lstat keeps a link from being judged by its target: the link itself is unlinked, and the
  // read-only refusal applies only to a plain file.
  if (::lstat(path.c_str(), &st) != 0) return Fail(errno, path);
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR, path);
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return Fail(EACCES, path);
  if (::unlink(path.c_str()) != 0) return Fail(errno, path);
  return true;
}

bool MoveFile(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return Fail(errno, from);
  // A file already at the target is never replaced.
  if (::lstat(to.c_str(), &st) == 0) return Fail(EEXIST, to);
  if (::rename(from.c_str(), to.c_str()) != 0) return Fail(errno, to);
  return true;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  struct stat src {};
  if (::stat(from.c_str(), &src) != 0) return Fail(errno, from);
  if (S_ISDIR(src.st_mode)) return Fail(EISDIR, from);
  struct stat dst {};
  if (::stat(to.c_str(), &dst) == 0) {
    if (failIfExists) return Fail(EEXIST, to);
    // Both names reaching the same file, such as one path through a link, is refused with EINVAL
    // instead of copying a file onto itself.
    if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) return Fail(EINVAL, to);
  }
  BinaryFile in;
  if (!in.Open(from, BinaryFile::kRead)) return false;
  AtomicFileWriter out;
  // The writer refuses a read-only or non-file target and removes its new file on any failed
  // return through its destructor, so the old target stays.
  if (!out.Open(to)) return false;
  char buf[1 << 16];
  while (true) {
    const std::size_t n = in.Read(buf, sizeof buf);
    if (in.LastError().Failed()) return false;
    if (n == 0) break;
    if (!out.Write(buf, n)) return false;
  }
  if (!out.Commit()) return false;
  // The source's mode is applied after the rename, so a new target gets the source's bits instead
  // of those open() gave it.
  if (::chmod(to.c_str(), src.st_mode & 07777) != 0) return Fail(errno, to);
  return true;
}

bool CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return Fail(errno, path);
  return true;
}

bool CreateFolders(const std::string& path) {
  if (FolderExists(path)) return true;
  // Each prefix ending before a '/' and the whole path are made in turn; "/a/b" tries "/a" then
  // "/a/b", and starting at 1 skips the bare root.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return Fail(errno, part);
  }
  // EEXIST was ignored above, so a plain file in the way is caught here and reported as ENOTDIR.
  return FolderExists(path) ? true : Fail(ENOTDIR, path);
}

bool RemoveFolder(const std::string& path) {
  if (::rmdir(path.c_str()) != 0) return Fail(errno, path);
  return true;
}

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  // A TMPDIR that is unset, empty or relative falls back to "/tmp".
  std::string folder = (t != nullptr && *t == '/') ? t : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  std::string dir = folder.empty() ? TempFolder() : folder;
  if (dir.back() != '/') dir += '/';
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = dir + prefix + UniqueSuffix() + ".tmp";
    // O_EXCL makes creation fail on an existing name, so a file is never taken over; up to 100
    // names are tried before EEXIST is reported.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      Fail(errno, path);
      return {};
    }
  }
  Fail(EEXIST, dir);
  return {};
}

std::string CreateTempFolder(const std::string& prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = TempFolder() + prefix + UniqueSuffix();
    // Mode 0700 keeps the new folder private to the owner; any error other than an existing name
    // stops at once.
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) {
      Fail(errno, path);
      return {};
    }
  }
  Fail(EEXIST, TempFolder());
  return {};
}

}  // namespace sys

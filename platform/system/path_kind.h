#pragma once
// What a path names, told from its entry and the file system it lies on, with nothing opened: a
// pipe without a writer, a device or a kernel file is never opened to find out. Only system
// headers are used, so that the libraries beside the program (import plug-ins, the video player)
// apply the same rule before they hand a path to the readers they are built on.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace sys {

enum class PathKind {
  kMissing,      // nothing there (or a link to nothing), or the entry cannot be looked at
  kFile,         // a plain file on a file system that stores contents (it may be empty)
  kFolder,
  kPipe,         // a named pipe: its reader waits for a writer and takes what it writes
  kSocket,
  kDevice,       // a character or block device
  kKernelFile,   // a file the kernel makes as it is read (/proc, /sys and their kind)
};

namespace path_kind_detail {

// File systems whose plain files are made by the kernel as they are read: they show a length of
// 0 (or a made-up one), and some hold their reader until something happens (/proc/kmsg).
inline bool IsKernelFileSystem(std::int64_t type) {
  switch (static_cast<std::uint32_t>(type)) {
    case 0x9fa0u:      // proc
    case 0x62656572u:  // sysfs
    case 0x64626720u:  // debugfs
    case 0x74726163u:  // tracefs
    case 0x73636673u:  // securityfs
    case 0x27e0ebu:    // cgroup
    case 0x63677270u:  // cgroup2
    case 0xcafe4a11u:  // bpf
    case 0x62656570u:  // configfs
    case 0x6165676cu:  // pstore
    case 0xde5e81e4u:  // efivarfs
    case 0x65735543u:  // fusectl
    case 0xf97cff8cu:  // selinuxfs
    case 0x42494e4du:  // binfmt_misc
    case 0x6e736673u:  // nsfs
      return true;
    default:
      return false;
  }
}

inline PathKind KindOf(const struct stat& st, bool haveFileSystem, const struct statfs& fs) {
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  if (S_ISFIFO(st.st_mode)) return PathKind::kPipe;
  if (S_ISSOCK(st.st_mode)) return PathKind::kSocket;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return PathKind::kDevice;
  if (!S_ISREG(st.st_mode)) return PathKind::kDevice;
  // A file system that cannot be asked is taken as the kernel's: nothing tells it apart.
  if (!haveFileSystem || IsKernelFileSystem(static_cast<std::int64_t>(fs.f_type))) return PathKind::kKernelFile;
  return PathKind::kFile;
}

}  // namespace path_kind_detail

// What `path` names (links followed). Neither call waits: stat and statfs read the entry only.
inline PathKind KindOfPath(const char* path) {
  struct stat st {};
  if (path == nullptr || *path == '\0' || ::stat(path, &st) != 0) return PathKind::kMissing;
  struct statfs fs {};
  int asked = -1;
  while ((asked = ::statfs(path, &fs)) != 0 && errno == EINTR) {
  }
  return path_kind_detail::KindOf(st, asked == 0, fs);
}

// The same for a file already open (looked at again after opening, so that an entry replaced
// between the look and the open is caught).
inline PathKind KindOfOpenFile(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return PathKind::kMissing;
  struct statfs fs {};
  int asked = -1;
  while ((asked = ::fstatfs(fd, &fs)) != 0 && errno == EINTR) {
  }
  return path_kind_detail::KindOf(st, asked == 0, fs);
}

// Opens a plain file once, with the access and creation flags given (O_RDONLY, O_WRONLY | O_CREAT
// ...), and gives its descriptor: the one that is then checked and the only one read or written,
// so that a reader handed it reads what was checked, whatever the path names meanwhile. The entry
// is looked at first (a device is never opened: opening some acts on their own), the open never
// waits (a pipe put in the file's place meanwhile opens at once or fails), and the descriptor is
// looked at again as a plain file before the wait-less mode is taken off it. -1 when it is no
// plain file (*kind tells what it is; errno 0) or cannot be opened (errno tells why; *kind
// kMissing when nothing is there). Nothing at the path is created or truncated when it is no
// plain file by its entry.
inline int OpenPlainFile(const char* path, int flags, PathKind* kind = nullptr, mode_t createMode = 0666) {
  PathKind seen = KindOfPath(path);
  if (kind != nullptr) *kind = seen;
  if (seen != PathKind::kFile && seen != PathKind::kMissing) {
    errno = 0;
    return -1;
  }
  int fd = -1;
  while ((fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, createMode)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return -1;
  seen = KindOfOpenFile(fd);
  if (kind != nullptr) *kind = seen;
  const int status = ::fcntl(fd, F_GETFL);
  if (seen != PathKind::kFile || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const bool plain = seen == PathKind::kFile;
    ::close(fd);
    errno = plain ? EIO : 0;
    return -1;
  }
  return fd;
}

// Whether a reader may be handed the path: a plain file, or a folder where a folder is asked for.
inline bool IsReadablePath(const char* path, bool folderWanted = false) {
  return KindOfPath(path) == (folderWanted ? PathKind::kFolder : PathKind::kFile);
}

}  // namespace sys

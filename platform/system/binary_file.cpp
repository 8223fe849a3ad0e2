/*
 * Wraps a POSIX file descriptor in BinaryFile and turns errno values into FileErrorCause, keeping
 * each failure both in the object and in a per-thread last error. Open derives the access mode
 * from the flags and refuses targets that are not plain files, checking the path's kind before
 * opening and the descriptor's kind after. It stores the descriptor only when every check passes,
 * and until then Read, Write and the other methods fail with EBADF. FileError::Message builds a
 * diagnostic from the cause, path and system text, while Reason prefers the refusal reasons and
 * the program's own strings. The class is move-only and closes its descriptor on destruction.
 */
#include "platform/system/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"

namespace sys {

namespace {
// The final return covers a value outside the enumerators.
const char* CauseText(FileErrorCause c) {
  switch (c) {
    case FileErrorCause::none: return "no error";
    case FileErrorCause::generic: return "file error";
    case FileErrorCause::fileNotFound: return "file not found";
    case FileErrorCause::badPath: return "bad path";
    case FileErrorCause::tooManyOpenFiles: return "too many open files";
    case FileErrorCause::accessDenied: return "access denied";
    case FileErrorCause::invalidFile: return "invalid file";
    case FileErrorCause::removeCurrentDir: return "cannot remove the current folder";
    case FileErrorCause::directoryFull: return "folder full";
    case FileErrorCause::badSeek: return "bad seek";
    case FileErrorCause::hardIO: return "hardware I/O error";
    case FileErrorCause::sharingViolation: return "sharing violation";
    case FileErrorCause::lockViolation: return "lock violation";
    case FileErrorCause::diskFull: return "disk full";
    case FileErrorCause::endOfFile: return "end of file";
    case FileErrorCause::notAFile: return "not a file";
    case FileErrorCause::notAFileToWrite: return "not a file to write";
  }
  return "file error";
}

// Per thread, so a failure on one thread never overwrites another thread's.
thread_local FileError tLastError;

// The system's words for the commonest failures, in the program's language (the English texts
// are the system's own); any other failure in the system's words.
std::string SystemWords(int err) {
  static constexpr std::pair<int, std::uint32_t> kWords[] = {
      {ENOENT, 63920}, {EACCES, 63921}, {EPERM, 63922},        {ENOSPC, 63923},
      {EROFS, 63924},  {EISDIR, 63925}, {ENOTDIR, 63926},      {EIO, 63927},
      {EDQUOT, 63928}, {ENAMETOOLONG, 63929}, {ELOOP, 63931}, {EFBIG, 63932}};
  // A resource that loads empty falls back to strerror.
  for (const auto& [code, id] : kWords)
    if (code == err)
      if (std::string words = res::LoadString(id); !words.empty()) return words;
  return std::strerror(err);
}
}  // namespace

// Cause text, then ": path" when there is a path, then strerror's text in parentheses when an
// errno is kept.
std::string FileError::Message() const {
  std::string m = CauseText(cause);
  if (!path.empty()) m += ": " + path;
  if (osError != 0) m += std::string(" (") + std::strerror(osError) + ")";
  return m;
}

// NotAFile and NotAFileToWrite keep errno 0, so without a reason from ReadRefusalReason or
// WriteRefusalReason they end in the cause text.
std::string FileError::Reason() const {
  if (cause == FileErrorCause::notAFile) {
    std::string told = ReadRefusalReason(path);
    if (!told.empty()) return told;
  }
  if (cause == FileErrorCause::notAFileToWrite) {
    std::string told = WriteRefusalReason(path);
    if (!told.empty()) return told;
  }
  return osError != 0 ? SystemWords(osError) : CauseText(cause);
}

// Several values share a cause: EEXIST and ENOTEMPTY count as accessDenied and EFBIG as diskFull;
// unlisted values give generic.
FileErrorCause CauseFromErrno(int err) {
  switch (err) {
    case 0: return FileErrorCause::none;
    case ENOENT: return FileErrorCause::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV: return FileErrorCause::badPath;
    case EMFILE:
    case ENFILE: return FileErrorCause::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY: return FileErrorCause::accessDenied;
    case EBADF: return FileErrorCause::invalidFile;
    case EMLINK: return FileErrorCause::directoryFull;
    case ESPIPE:
    case EOVERFLOW: return FileErrorCause::badSeek;
    case EIO: return FileErrorCause::hardIO;
    case EBUSY:
    case ETXTBSY: return FileErrorCause::sharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK: return FileErrorCause::lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileErrorCause::diskFull;
    default: return FileErrorCause::generic;
  }
}

FileError MakeFileError(int err, const std::string& path) { return FileError{CauseFromErrno(err), err, path}; }

const FileError& LastFileError() { return tLastError; }
void SetLastFileError(FileError error) { tLastError = std::move(error); }

BinaryFile::~BinaryFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor closes nothing.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), error_(std::move(other.error_)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    // The old descriptor's close failure goes unreported here.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool BinaryFile::Fail(int err) {
  error_ = MakeFileError(err, path_);
  SetLastFileError(error_);
  return false;
}

bool BinaryFile::NotAFile() {
  error_ = FileError{FileErrorCause::notAFile, 0, path_};
  SetLastFileError(error_);
  return false;
}

bool BinaryFile::NotAFileToWrite() {
  error_ = FileError{FileErrorCause::notAFileToWrite, 0, path_};
  SetLastFileError(error_);
  return false;
}

bool BinaryFile::Open(const std::string& path, unsigned flags) {
  // Reopening closes the previous file; error_ is then cleared for the new attempt.
  if (fd_ >= 0) Close();
  path_ = path;
  error_ = {};
  int oflags = O_CLOEXEC;
  // kReadWrite wins over kWrite; kRead is 0, so neither flag means read-only.
  if (flags & kReadWrite)
    oflags |= O_RDWR;
  else if (flags & kWrite)
    oflags |= O_WRONLY;
  else
    oflags |= O_RDONLY;
  if (flags & kCreate) {
    oflags |= O_CREAT;
    if (!(flags & kNoTruncate)) oflags |= O_TRUNC;
    // Creating is never read-only: kCreate alone gives O_RDWR|O_CREAT|O_TRUNC.
    if ((oflags & O_ACCMODE) == O_RDONLY) oflags = (oflags & ~O_ACCMODE) | O_RDWR;
  }
  if (path.empty()) return Fail(ENOENT);
  const bool reading = (oflags & O_ACCMODE) == O_RDONLY;
  // Written, it is a plain file or a new one: a device, pipe, socket, kernel file or folder (or a
  // link to one) is refused before anything is opened or written, and nothing there changes.
  if (const PathKind kind = KindOfPath(path.c_str()); !reading && kind != PathKind::kFile && kind != PathKind::kMissing)
    return NotAFileToWrite();
  // The read-only attribute is the owner's write bit: it protects the file from writing
  // also when the program runs with rights that would ignore it.
  struct stat before {};
  // Applies only to an existing regular file; for a missing file stat fails and the check is
  // skipped.
  if ((oflags & O_ACCMODE) != O_RDONLY && ::stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
      (before.st_mode & S_IWUSR) == 0)
    return Fail(EACCES);
  // A file opened only to be read never holds the program: only a plain file is read. A pipe,
  // socket, device or kernel file is refused by its entry before it is opened, and looked at
  // again once open (an entry replaced meanwhile); the open itself does not wait.
  auto refused = [](PathKind kind) { return kind != PathKind::kFile && kind != PathKind::kFolder && kind != PathKind::kMissing; };
  int fd = -1;
  if (reading) {
    // Keeps the open from waiting on a FIFO without a writer; on a regular file the flag has no
    // effect.
    oflags |= O_NONBLOCK;
    if (refused(KindOfPath(path.c_str()))) return NotAFile();
    fd = ::open(path.c_str(), oflags, 0666);
  } else {
    // (Looked at again as it is opened, and the descriptor after.)
    PathKind kind = PathKind::kMissing;
    fd = OpenPlainFile(path.c_str(), oflags & ~O_CLOEXEC, &kind);
    // kind reports what the path turned out to be, so a non-plain target gives notAFileToWrite
    // instead of an errno.
    if (fd < 0 && kind != PathKind::kFile && kind != PathKind::kMissing) return NotAFileToWrite();
  }
  if (fd < 0) return Fail(errno);
  const PathKind opened = KindOfOpenFile(fd);
  // A folder opens for reading under POSIX; here it is refused as accessDenied in every mode.
  if (opened == PathKind::kFolder) {
    ::close(fd);
    return Fail(EACCES);
  }
  // The kind is checked on the descriptor again, since the entry may have been replaced after the
  // first check.
  if (reading && refused(opened)) {
    ::close(fd);
    return NotAFile();
  }
  fd_ = fd;
  return true;
}

std::size_t BinaryFile::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) {
    Fail(EBADF);
    return 0;
  }
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Retries EINTR and stops at end of file; on an error it returns the bytes read so far.
  while (done < count) {
    const ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return done;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool BinaryFile::ReadExact(void* buffer, std::size_t count) {
  // error_ is cleared so a failure of this Read can be seen, then restored on success so an
  // earlier error stays. Asking for 10 bytes with 6 left returns false with endOfFile.
  const FileError before = error_;
  error_ = {};
  const std::size_t n = Read(buffer, count);
  if (error_.Failed()) return false;
  error_ = before;
  if (n == count) return true;
  error_ = FileError{FileErrorCause::endOfFile, 0, path_};
  SetLastFileError(error_);
  return false;
}

bool BinaryFile::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return Fail(EBADF);
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    // A write of 0 bytes for a nonzero count is taken as a full medium.
    if (n == 0) return Fail(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool BinaryFile::Seek(std::int64_t offset, SeekFrom from) {
  if (fd_ < 0) return Fail(EBADF);
  const int whence = from == SeekFrom::Begin ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  // EINVAL, e.g. a position before the start, is reported as ESPIPE, which maps to badSeek.
  if (::lseek(fd_, static_cast<off_t>(offset), whence) < 0) return Fail(errno == EINVAL ? ESPIPE : errno);
  return true;
}

// 0 when closed or when lseek fails, the same as the start; no error is recorded.
std::uint64_t BinaryFile::Position() const {
  if (fd_ < 0) return 0;
  const off_t p = ::lseek(fd_, 0, SEEK_CUR);
  return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

std::uint64_t BinaryFile::Length() const {
  struct stat st {};
  // 0 on failure too, without recording an error.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool BinaryFile::SetLength(std::uint64_t length) {
  if (fd_ < 0) return Fail(EBADF);
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return Fail(errno);
  return true;
}

bool BinaryFile::Flush() {
  if (fd_ < 0) return Fail(EBADF);
  // EINVAL, from a descriptor that cannot be synced, counts as success.
  if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
  return true;
}

bool BinaryFile::Close() {
  if (fd_ < 0) return true;
  // fd_ is given up before close, so the descriptor is never closed twice even when close fails;
  // EINTR counts as success.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
  return true;
}

}  // namespace sys

#include "platform/system/hold_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/system/file_error.h"
#include "platform/system/file_system.h"

namespace sys {
namespace {

bool Fail(int err, const std::string& path) {
  SetLastFileError(MakeFileError(err, path));
  return false;
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::atomic<unsigned> gCounter{0};

}  // namespace

HoldRecord::~HoldRecord() {
  if (fd_ >= 0) ::close(fd_);
}

bool HoldRecord::Create(const std::string& folder, const std::string& extension, const std::string& content) {
  Remove();
  if (!CreateFolders(folder)) return false;
  const std::string stem = folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(gCounter++);
  // Written and locked under a name no reader looks at, then renamed: a reader never finds a
  // record that is not complete, nor one that is not locked yet. The lock belongs to this open
  // file alone (closed on exec), so a program started from here does not keep it alive.
  const std::string writing = stem + ".writing";
  const int fd = ::open(writing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(errno, writing);
  const std::string path = stem + extension;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, content) || ::fsync(fd) != 0 ||
      ::rename(writing.c_str(), path.c_str()) != 0) {
    const int err = errno != 0 ? errno : EIO;
    ::unlink(writing.c_str());
    ::close(fd);
    return Fail(err, path);
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void HoldRecord::Remove() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void TakeAbandonedHoldRecords(const std::string& folder, const std::string& extension,
                              const std::function<void(const std::string& content)>& giveBack) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        names.push_back(name);
    }
    ::closedir(dir);
  }
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // Locked: its program runs. Unlocked but no longer linked: another start took it first.
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      continue;
    }
    const std::string content = ReadAll(fd);
    giveBack(content);
    ::unlink(path.c_str());
    ::close(fd);
  }
}

}  // namespace sys

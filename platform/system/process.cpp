/*
 * Starts programs with posix_spawnp and opens documents through xdg-open, with a replaceable
 * starter and opener kept under one mutex and copied out before they are called. A started program
 * is never waited for by the caller: a detached thread waits on its pid so it is reaped, and for a
 * watched program that thread first drains the child's error output through a pipe, then passes
 * exit status and text to onEnd.
 */
#include "platform/system/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace sys {
namespace {

std::mutex gMutex;
DocumentOpener gOpenHandler;
ProgramStarter gStartHandler;

// The starter put in place of the start here, if any.
ProgramStarter StartHandler() {
  std::lock_guard lock(gMutex);
  return gStartHandler;
}

// What a started program begins with: the default action of a write to a pipe whose reader is
// gone (this program ignores it), as a program started from a terminal has.
class DefaultSignals {
 public:
  // POSIX_SPAWN_SETSIGDEF resets only the signals in the set, here SIGPIPE, to their default
  // action in the child; without it an ignored SIGPIPE would stay ignored across exec.
  DefaultSignals() {
    posix_spawnattr_init(&attr_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF);
  }
  ~DefaultSignals() { posix_spawnattr_destroy(&attr_); }
  DefaultSignals(const DefaultSignals&) = delete;
  DefaultSignals& operator=(const DefaultSignals&) = delete;
  const posix_spawnattr_t* Get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

bool IsUrl(const std::string& s) {
  for (const char* scheme : {"http://", "https://", "mailto:", "file://"})
    if (s.rfind(scheme, 0) == 0) return true;
  return false;
}

}  // namespace

int StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder) {
  // A starter put in place gets the request before any check here, and the working folder is not
  // passed to it.
  if (auto handler = StartHandler()) return handler(program, arguments);
  if (program.empty()) return ENOENT;
  struct stat st {};
  // A program given without a folder is looked up on PATH; one with a folder must exist.
  if (program.find('/') != std::string::npos) {
    // The errno of stat is returned as is: ENOENT for a missing program, EACCES for a folder on
    // the way that cannot be searched.
    if (::stat(program.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return EACCES;
  }
  std::vector<std::string> args;
  args.reserve(arguments.size() + 1);
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) {
    // A working folder that is missing or not a folder gives ENOENT before anything starts; the
    // file actions are destroyed on this early return too.
    if (::stat(workingFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      posix_spawn_file_actions_destroy(&actions);
      return ENOENT;
    }
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  }
  pid_t pid = 0;
  const DefaultSignals signals;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, signals.Get(), argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error code itself; ENOENT here also covers a bare name not found on
  // PATH.
  if (rc != 0) return rc;
  // The program runs on its own; a small thread collects its exit so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

int StartWatchedProcess(const std::string& program, const std::vector<std::string>& arguments,
                        std::function<void(int, std::string)> onEnd) {
  if (auto handler = StartHandler()) return handler(program, arguments);
  if (program.empty()) return ENOENT;
  struct stat st {};
  if (program.find('/') != std::string::npos) {
    if (::stat(program.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return EACCES;
  }
  std::vector<std::string> args;
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  // Both ends are close-on-exec so the child inherits neither; the dup2 action gives the child a
  // copy of the write end as descriptor 2, which does not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = 0;
  const DefaultSignals signals;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, signals.Get(), argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return rc;
  }
  // The parent closed its write end above, so read returns 0 once every remaining copy of it, the
  // child's included, is closed.
  std::thread([pid, fd = fds[0], onEnd = std::move(onEnd)] {
    std::string text;
    char buf[512];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Reading goes on past the cap so the child never blocks on a full pipe; the kept text can
      // pass 4096 by up to 511 bytes (4095 plus a full read of 512), which the resize below cuts
      // off.
      if (text.size() < 4096) text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (text.size() > 4096) text.resize(4096);
    // A normal exit 3 gives 3, a kill by signal 9 gives 128 + 9 = 137, and any other status gives
    // 1.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
    if (onEnd) onEnd(code, std::move(text));
  }).detach();
  return 0;
}

int OpenDocument(const std::string& pathOrUrl) { return OpenDocument(pathOrUrl, nullptr); }

int OpenDocument(const std::string& pathOrUrl, std::function<void(int exitStatus)> onNoHandler) {
  DocumentOpener opener;
  {
    std::lock_guard lock(gMutex);
    // Copied under the lock and called after it, so the opener runs without the mutex held.
    opener = gOpenHandler;
  }
  if (opener) return opener(pathOrUrl);
  if (pathOrUrl.empty()) return kShellFileNotFound;
  if (!IsUrl(pathOrUrl)) {
    struct stat st {};
    if (::stat(pathOrUrl.c_str(), &st) != 0) {
      if (errno == ENOENT) {
        // For a missing path the parent folder decides: "/tmp/a/b.txt" checks "/tmp/a/" and a bare
        // "b.txt" checks "."; an existing folder means only the file is missing.
        const std::size_t slash = pathOrUrl.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : pathOrUrl.substr(0, slash + 1);
        return ::stat(folder.c_str(), &st) == 0 ? kShellFileNotFound : kShellPathNotFound;
      }
      return errno == EACCES ? kShellAccessDenied : kShellPathNotFound;
    }
  }
  // The opener says 3 when no program for the file is found and 4 when opening it failed.
  const int rc = onNoHandler ? StartWatchedProcess("xdg-open", {pathOrUrl},
                                                   [onNoHandler](int status, std::string) {
                                                     if (status == 3 || status == 4) onNoHandler(status);
                                                   })
                             : StartProcess("xdg-open", {pathOrUrl});
  if (rc == 0) return kShellOk;
  // ENOENT here means xdg-open itself was not found on PATH.
  if (rc == ENOENT) return kShellNoAssociation;
  if (rc == EACCES) return kShellAccessDenied;
  return kShellOutOfResources;
}

void SetDocumentOpener(DocumentOpener opener) {
  std::lock_guard lock(gMutex);
  gOpenHandler = std::move(opener);
}

void SetProgramStarter(ProgramStarter starter) {
  std::lock_guard lock(gMutex);
  gStartHandler = std::move(starter);
}

}  // namespace sys

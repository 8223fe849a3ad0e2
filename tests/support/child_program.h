#pragma once
// Starts a program (the test program again, or a tool that runs it) as a child with this
// process's environment, less the variables the caller drops by prefix, plus its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace childprog {

// Starts `program` (looked up in PATH when it names no folder) with `args`, the first being the
// program's name; `dropped` are the prefixes of the variables left out, `added` each
// "NAME=value". Returns what posix_spawnp returns (0 when the child started).
inline int Spawn(pid_t* pid, const std::string& program, std::vector<std::string> args,
                 const std::vector<std::string>& dropped, const std::vector<std::string>& added,
                 const posix_spawn_file_actions_t* actions) {
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    bool drop = false;
    for (const std::string& prefix : dropped) drop = drop || v.rfind(prefix, 0) == 0;
    if (!drop) vars.push_back(v);
  }
  vars.insert(vars.end(), added.begin(), added.end());
  // A test program run again under the open guard runs under it too (the guard leaves LD_PRELOAD
  // as it loads, so that what the program starts runs without it).
  if (const char* guard = std::getenv("QLM_OPEN_GUARD"); guard != nullptr && *guard != '\0') {
    if (program == "/proc/self/exe") {
      vars.push_back(std::string("LD_PRELOAD=") + guard);
    } else if (args.size() > 1 && args[0] == "timeout") {
      // timeout DURATION... PROGRAM: the test program behind a tool that runs it.
      for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i].find('/') != std::string::npos) {
          args.insert(args.begin() + static_cast<std::ptrdiff_t>(i), {"env", std::string("LD_PRELOAD=") + guard});
          break;
        }
    }
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  return posix_spawnp(pid, program.c_str(), actions, nullptr, argv.data(), envp.data());
}

// Waits up to `ms` for the process to end (counted by the wait itself: on a handle of the
// process, or without one in turns of 10 ms); true when it ended (it is then reaped, its status
// in *status).
inline bool EndsWithin(pid_t pid, int ms, int* status) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) {
    for (int waited = 0; waited <= ms; waited += 10) {
      if (::waitpid(pid, status, WNOHANG) == pid) return true;
      ::poll(nullptr, 0, 10);
    }
    return false;
  }
  pollfd p{handle, POLLIN, 0};
  int ready = 0;
  while ((ready = ::poll(&p, 1, ms)) < 0 && errno == EINTR) {
  }
  ::close(handle);
  if (ready <= 0) return false;
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

inline void KillAndReap(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Empty when a plain read of /proc/kmsg waits here (root, and no message pending); else why not.
inline std::string WhyKernelLogReadDoesNotWait() {
  const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string("/proc/kmsg cannot be read here (") + std::strerror(errno) + "): the case needs root";
  pollfd p{fd, POLLIN, 0};
  const int ready = ::poll(&p, 1, 0);
  ::close(fd);
  if (ready != 0) return "the kernel has messages waiting in /proc/kmsg: a read would not wait now";
  // A plain read, as the toolkit reads a file's first bytes, in a child given two seconds.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int f = ::open("/proc/kmsg", O_RDONLY);
    char c = 0;
    ::_exit(f >= 0 && ::read(f, &c, 1) >= 0 ? 0 : 1);
  }
  if (pid < 0) return "no child could be made to try a read of /proc/kmsg";
  int status = 0;
  if (EndsWithin(pid, 2000, &status)) return "a plain read of /proc/kmsg did not wait here (the kernel wrote meanwhile)";
  KillAndReap(pid);
  return {};
}

}  // namespace childprog

// The open guard: a library the tests that drive the program's windows put ahead of the C library
// (LD_PRELOAD, after the sanitizers' runtime). Every open of the process passes it, whoever calls
// (the program, the toolkit, the plug-ins), so a road to a file nobody listed is watched too. It
// stops the run, naming the path and the caller's stack, when an open would reach a named pipe,
// a socket or a device node, or would open for writing anything but a plain file; the entry is
// looked at first (a stat reads the entry only and never waits), so the guard itself never
// blocks on what it finds. The machine's own files the toolkit opens so are listed in
// allowed_nodes.inc beside it.
//
// The tests' own opens of what they made (a process that holds a pipe open, read-backs) are no
// opens of the program: a thread turns the guard off for itself through qlm_open_guard_thread_off,
// which the tests find by name (tests/support/open_guard_off.h), so that they also run without it.
//
// A test also names folders whose files no open may reach at all, in any mode
// (qlm_open_guard_never): the files of a folder a dialog lists, which a listing by names never
// opens (a folder in it may be opened to be listed).
//
// The guard takes itself out of LD_PRELOAD as it loads and leaves it in QLM_OPEN_GUARD: the
// programs the program starts (a shell, a converter, the tests' X tools) run without it, and a
// test that runs itself again puts it back for that child (tests/support/child_program.h).
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

const char* const kAllowed[] = {
#include "allowed_nodes.inc"
};

thread_local int t_off = 0;

// The folders (each ending in '/') whose files no open may reach, added and never taken back.
constexpr int kNeverMost = 16;
char g_never[kNeverMost][512];
int g_neverCount = 0;  // read with acquire: entries below it are whole

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using Open2Fn = int (*)(const char*, int);
using OpenAt2Fn = int (*)(int, const char*, int);
using CreatFn = int (*)(const char*, mode_t);
using FopenFn = FILE* (*)(const char*, const char*);
using FreopenFn = FILE* (*)(const char*, const char*, FILE*);

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Allowed(const char* path) {
  for (const char* a : kAllowed) {
    const size_t n = strlen(a);
    if (n > 0 && a[n - 1] == '/' ? strncmp(path, a, n) == 0 : strcmp(path, a) == 0) return true;
  }
  return false;
}

void Say(const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    const ssize_t n = write(2, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

[[noreturn]] void Stop(const char* call, const char* path, const char* what) {
  Say("\nopen guard: ");
  Say(call);
  Say(" of \"");
  Say(path);
  Say("\" reaches ");
  Say(what);
  Say(" (no open of a path a user names may do so: the checked open looks at the entry first);"
      " the call's stack:\n");
  void* frames[48];
  const int depth = backtrace(frames, 48);
  backtrace_symbols_fd(frames, depth, 2);
  // (Told again below the stack: a test that keeps only the end of a child's output keeps it.)
  Say("open guard: stopped the run at ");
  Say(call);
  Say(" of \"");
  Say(path);
  Say("\", which reaches ");
  Say(what);
  Say("\n");
  abort();
}

bool Writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0; }

// The file systems whose plain files the kernel makes as they are read.
bool KernelFileSystem(unsigned long type) {
  switch (type) {
    case 0x9fa0ul: case 0x62656572ul: case 0x64626720ul: case 0x74726163ul: case 0x73636673ul:
    case 0x27e0ebul: case 0x63677270ul: case 0xcafe4a11ul: case 0x62656570ul: case 0x6165676cul:
    case 0xde5e81e4ul: case 0x65735543ul: case 0xf97cff8cul: case 0x42494e4dul: case 0x6e736673ul:
      return true;
    default:
      return false;
  }
}

// Whether the path (as the open names it) lies in a folder no open may reach.
bool NeverOpened(int dirfd, const char* path) {
  const int count = __atomic_load_n(&g_neverCount, __ATOMIC_ACQUIRE);
  if (count == 0) return false;
  char whole[4096];
  if (path[0] == '/') {
    snprintf(whole, sizeof whole, "%s", path);
  } else {
    char folder[4096];
    ssize_t n = -1;
    if (dirfd == AT_FDCWD) {
      n = getcwd(folder, sizeof folder) != nullptr ? static_cast<ssize_t>(strlen(folder)) : -1;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      n = readlink(link, folder, sizeof folder - 1);
    }
    if (n < 0) return false;
    folder[n] = '\0';
    const int made = snprintf(whole, sizeof whole, "%s/%s", folder, path);
    if (made < 0 || static_cast<size_t>(made) >= sizeof whole) return false;
  }
  // (The folder itself is opened to list it.)
  for (int i = 0; i < count; ++i) {
    const size_t n = strlen(g_never[i]);
    if (strncmp(whole, g_never[i], n) == 0 && whole[n] != '\0' && strcmp(whole + n, ".") != 0) return true;
  }
  return false;
}

// Looks at what the open would reach, before it is made.
void Look(const char* call, int dirfd, const char* path, int flags) {
  if (t_off > 0 || path == nullptr || *path == '\0') return;
  if (NeverOpened(dirfd, path)) {
    // (A folder in it may be listed in turn.)
    struct stat entry {};
    if (fstatat(dirfd, path, &entry, 0) != 0 || !S_ISDIR(entry.st_mode))
      Stop(call, path, "a file of a folder no open may reach (only listed by name)");
  }
  struct stat st {};
  const int follow = (flags & O_NOFOLLOW) != 0 ? AT_SYMLINK_NOFOLLOW : 0;
  if (fstatat(dirfd, path, &st, follow) != 0) return;  // nothing there yet: a new file
  const char* what = nullptr;
  if (S_ISFIFO(st.st_mode)) what = "a named pipe";
  else if (S_ISSOCK(st.st_mode)) what = "a socket";
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) what = "a device node";
  else if (Writing(flags) && (flags & O_TMPFILE) != O_TMPFILE) {
    if (S_ISDIR(st.st_mode)) what = "a folder opened for writing";
    else if (!S_ISREG(st.st_mode)) what = "no plain file, opened for writing";
    else if (path[0] == '/') {
      struct statfs fs {};
      if (statfs(path, &fs) == 0 && KernelFileSystem(static_cast<unsigned long>(fs.f_type)))
        what = "a kernel file opened for writing";
    }
  }
  if (what != nullptr && !Allowed(path)) Stop(call, path, what);
}

int FlagsOfMode(const char* mode) {
  if (mode == nullptr) return O_RDONLY;
  const bool plus = strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'w': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return plus ? O_RDWR : O_RDONLY;
  }
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

__attribute__((constructor)) void MoveOutOfPreload() {
  if (const char* preload = getenv("LD_PRELOAD")) {
    setenv("QLM_OPEN_GUARD", preload, 1);
    unsetenv("LD_PRELOAD");
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void qlm_open_guard_thread_off(int change) { t_off += change; }

// Adds a folder whose files no open may reach from now on; false when the list is full or the
// name too long.
__attribute__((visibility("default"))) int qlm_open_guard_never(const char* folder) {
  const int count = __atomic_load_n(&g_neverCount, __ATOMIC_ACQUIRE);
  const size_t n = strlen(folder);
  if (count >= kNeverMost || n == 0 || n + 2 > sizeof g_never[0]) return 0;
  snprintf(g_never[count], sizeof g_never[0], "%s%s", folder, folder[n - 1] == '/' ? "" : "/");
  __atomic_store_n(&g_neverCount, count + 1, __ATOMIC_RELEASE);
  return 1;
}

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Look("open", AT_FDCWD, path, flags);
  static const OpenFn real = Next<OpenFn>("open");
  return real(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Look("open64", AT_FDCWD, path, flags);
  static const OpenFn real = Next<OpenFn>("open64");
  return real(path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Look("openat", dirfd, path, flags);
  static const OpenAtFn real = Next<OpenAtFn>("openat");
  return real(dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Look("openat64", dirfd, path, flags);
  static const OpenAtFn real = Next<OpenAtFn>("openat64");
  return real(dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int __open_2(const char* path, int flags) {
  Look("__open_2", AT_FDCWD, path, flags);
  static const Open2Fn real = Next<Open2Fn>("__open_2");
  return real(path, flags);
}

__attribute__((visibility("default"))) int __open64_2(const char* path, int flags) {
  Look("__open64_2", AT_FDCWD, path, flags);
  static const Open2Fn real = Next<Open2Fn>("__open64_2");
  return real(path, flags);
}

__attribute__((visibility("default"))) int __openat_2(int dirfd, const char* path, int flags) {
  Look("__openat_2", dirfd, path, flags);
  static const OpenAt2Fn real = Next<OpenAt2Fn>("__openat_2");
  return real(dirfd, path, flags);
}

__attribute__((visibility("default"))) int __openat64_2(int dirfd, const char* path, int flags) {
  Look("__openat64_2", dirfd, path, flags);
  static const OpenAt2Fn real = Next<OpenAt2Fn>("__openat64_2");
  return real(dirfd, path, flags);
}

__attribute__((visibility("default"))) int creat(const char* path, mode_t mode) {
  Look("creat", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC);
  static const CreatFn real = Next<CreatFn>("creat");
  return real(path, mode);
}

__attribute__((visibility("default"))) int creat64(const char* path, mode_t mode) {
  Look("creat64", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC);
  static const CreatFn real = Next<CreatFn>("creat64");
  return real(path, mode);
}

__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
  Look("fopen", AT_FDCWD, path, FlagsOfMode(mode));
  static const FopenFn real = Next<FopenFn>("fopen");
  return real(path, mode);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode) {
  Look("fopen64", AT_FDCWD, path, FlagsOfMode(mode));
  static const FopenFn real = Next<FopenFn>("fopen64");
  return real(path, mode);
}

__attribute__((visibility("default"))) FILE* freopen(const char* path, const char* mode, FILE* stream) {
  Look("freopen", AT_FDCWD, path, FlagsOfMode(mode));
  static const FreopenFn real = Next<FreopenFn>("freopen");
  return real(path, mode, stream);
}

__attribute__((visibility("default"))) FILE* freopen64(const char* path, const char* mode, FILE* stream) {
  Look("freopen64", AT_FDCWD, path, FlagsOfMode(mode));
  static const FreopenFn real = Next<FreopenFn>("freopen64");
  return real(path, mode, stream);
}

}  // extern "C"

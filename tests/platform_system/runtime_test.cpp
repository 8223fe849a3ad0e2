/*
 * Checks thin wrappers over operating-system services: loading a shared library and binding its
 * symbols, starting programs without waiting for them, opening documents through a replaceable
 * opener, converting local times, and reading memory and disk figures. Process starts return 0 on
 * success and an errno value on failure. The broken-pipe test changes the process's SIGPIPE action
 * for its duration and puts back the saved action when it ends.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/process.h"
#include "platform/system/system_info.h"

namespace {

TEST(DynamicLibrary, BindsExportedNamesAndReportsMissingOnes) {
  Dl_info info{};
  // dladdr names the shared object that holds strlen, which gives a real library path to load
  // without writing one in.
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::strlen), &info), 0);
  sys::DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(info.dli_fname)) << lib.LastError();
  auto* len = lib.Function<std::size_t (*)(const char*)>("strlen");
  ASSERT_NE(len, nullptr);
  EXPECT_EQ(len("abc"), 3u);
  EXPECT_EQ(lib.Symbol("DLL_NoSuchExport"), nullptr);
  EXPECT_FALSE(lib.LastError().empty());
  lib.Unload();
  EXPECT_EQ(lib.Symbol("strlen"), nullptr);

  EXPECT_FALSE(lib.Load("/nonexistent/RXQD_IMP_NONE.so"));
  EXPECT_FALSE(lib.LastError().empty());
}

TEST(Process, StartsWithoutWaitingAndReportsFailures) {
  EXPECT_EQ(sys::StartProcess("/bin/true", {"a b", "\"c\""}), 0);
  EXPECT_EQ(sys::StartProcess("true", {}), 0);  // found on PATH
  EXPECT_EQ(sys::StartProcess("/nonexistent/CSVBOOK", {}), ENOENT);
  // /tmp exists but is a folder, so it cannot be run and gives EACCES rather than ENOENT.
  EXPECT_EQ(sys::StartProcess("/tmp", {}), EACCES);
  // The third argument is the folder the child starts in, and a missing folder fails with ENOENT.
  EXPECT_EQ(sys::StartProcess("/bin/true", {}, "/nonexistent"), ENOENT);
}

// The program ignores SIGPIPE; what it starts begins with the default action, by either road.
TEST(Process, StartedProgramsGetTheDefaultActionOfABrokenPipe) {
  // Each case pairs a label with one of the two ways of starting a program, so both go through the
  // same check.
  struct Case {
    const char* what;
    std::function<int(const std::vector<std::string>&)> start;
  } cases[] = {{"StartProcess", [](const auto& args) { return sys::StartProcess("sh", args); }},
               {"StartWatchedProcess",
                [](const auto& args) { return sys::StartWatchedProcess("sh", args, [](int, std::string) {}); }}};
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  // The old action is kept in before and restored after the loop.
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The child writes its ignored signals into a pipe it inherits; its end is the pipe's end.
    int fds[2];
    // Close-on-exec keeps the read end out of the child, so the child holds only the write end.
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string command = "grep '^SigIgn:' /proc/self/status >&" + std::to_string(fds[1]);
    // Right after the start the parent closes its own write end, so read returns 0 once the child
    // is done and the loop ends.
    const int started = c.start({"-c", command});
    ::close(fds[1]);
    ASSERT_EQ(started, 0);
    std::string line;
    char buffer[256];
    pollfd p{fds[0], POLLIN, 0};
    // A minute bounds a child that never writes.
    while (::poll(&p, 1, 60000) > 0) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    ASSERT_TRUE(line.starts_with("SigIgn:")) << line;
    // substr(7) skips the seven characters of "SigIgn:", and stoull skips the whitespace after it
    // and reads the hexadecimal mask up to the newline.
    const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
    // Bit SIGPIPE-1 of the mask stands for SIGPIPE: with SIGPIPE as 13, that is 1 << 12, or
    // 0x1000.
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
  }
  ::sigaction(SIGPIPE, &before, nullptr);
}

TEST(Process, OpenDocumentChecksTheFileAndCanBeRedirected) {
  EXPECT_EQ(sys::OpenDocument("/nonexistent-folder/help.pdf"), sys::kShellPathNotFound);
  EXPECT_EQ(sys::OpenDocument("/tmp/qlm-no-such-help.pdf"), sys::kShellFileNotFound);
  std::string opened;
  sys::SetDocumentOpener([&](const std::string& p) {
    opened = p;
    return sys::kShellOk;
  });
  // Results above 32 count as success, as in the shell's own convention.
  EXPECT_GT(sys::OpenDocument("/data/night.fyd"), 32);
  EXPECT_EQ(opened, "/data/night.fyd");
  sys::SetDocumentOpener({});
}

TEST(Clock, LocalTimeRoundTripsAndRefusesImpossibleDates) {
  // The fourth field, the day of the week, is given as 0 and ignored on input; the value read back
  // below is 6.
  const sys::LocalTime t{2026, 2, 28, 0, 23, 59, 58, 0};
  const std::time_t secs = sys::FromLocalTime(t);
  ASSERT_NE(secs, -1);
  const sys::LocalTime back = sys::ToLocalTime(secs);
  EXPECT_EQ(back.year, 2026);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 28);
  EXPECT_EQ(back.hour, 23);
  EXPECT_EQ(back.second, 58);
  EXPECT_EQ(back.dayOfWeek, 6);  // 28 February 2026 is a Saturday
  // 31 February is refused with -1 instead of being carried over into March.
  EXPECT_EQ(sys::FromLocalTime({2026, 2, 31, 0, 0, 0, 0, 0}), -1);
  EXPECT_EQ(sys::FromLocalTime({2026, 13, 1, 0, 0, 0, 0, 0}), -1);

  const std::uint64_t a = sys::MonotonicMs();
  EXPECT_GE(sys::MonotonicMs(), a);
  const sys::LocalTime now = sys::GetLocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_LT(now.milliseconds, 1000);
}

TEST(SystemInfo, MemoryAndDiskAreConsistent) {
  const auto m = sys::GetMemoryStatus();
  ASSERT_TRUE(m.has_value());
  EXPECT_GT(m->totalPhysicalBytes, 0u);
  EXPECT_LE(m->availablePhysicalBytes, m->totalPhysicalBytes);
  EXPECT_LE(m->memoryLoadPercent, 100u);
  const auto d = sys::GetDiskFreeSpace("/tmp");
  ASSERT_TRUE(d.has_value());
  EXPECT_LE(d->freeBytesForUser, d->totalFreeBytes);
  EXPECT_LE(d->totalFreeBytes, d->totalBytes);
  EXPECT_FALSE(sys::GetDiskFreeSpace("/nonexistent/x").has_value());
}

}  // namespace

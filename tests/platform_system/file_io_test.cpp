#include "platform/system/binary_file.h"
#include "platform/system/file_io.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <iostream>

#include "platform/system/file_system.h"
#include "platform/system/mapped_file.h"
#include "scratch_folder.h"

namespace {

using sys::BinaryFile;
using sys::FileErrorCause;

TEST_F(ScratchFolder, AtomicWriterKeepsTheOriginalUntilCommit) {
  Put("results.raf", "old contents");
  {
    sys::AtomicFileWriter w(Path("results.raf"));
    ASSERT_TRUE(w.IsOpen());
    ASSERT_TRUE(w.Write("new "));
    EXPECT_EQ(Get("results.raf"), "old contents");
  }  // destroyed without commit
  EXPECT_EQ(Get("results.raf"), "old contents");

  sys::AtomicFileWriter w(Path("results.raf"));
  ASSERT_TRUE(w.Write("new "));
  w.Abort();
  EXPECT_EQ(Get("results.raf"), "old contents");

  ASSERT_TRUE(sys::WriteFileAtomic(Path("results.raf"), "new contents"));
  EXPECT_EQ(Get("results.raf"), "new contents");
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);
}

TEST_F(ScratchFolder, AtomicWriteRefusesReadOnlyTargetsAndKeepsPermissions) {
  Put("ro.fyd", "recording");
  ::chmod(Path("ro.fyd").c_str(), 0444);
  EXPECT_FALSE(sys::WriteFileAtomic(Path("ro.fyd"), "overwritten"));
  EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::accessDenied);
  EXPECT_EQ(Get("ro.fyd"), "recording");

  Put("rw.rsm", "a");
  ::chmod(Path("rw.rsm").c_str(), 0640);
  ASSERT_TRUE(sys::WriteFileAtomic(Path("rw.rsm"), "b"));
  struct stat st {};
  ASSERT_EQ(::stat(Path("rw.rsm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  EXPECT_FALSE(sys::WriteFileAtomic(Path("missing/x.rsm"), "b"));
  EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::fileNotFound);
}

TEST_F(ScratchFolder, BinaryFileReportsCauses) {
  BinaryFile f;
  EXPECT_FALSE(f.Open(Path("none.fyd"), BinaryFile::kRead));
  EXPECT_EQ(f.LastError().cause, FileErrorCause::fileNotFound);
  EXPECT_EQ(static_cast<int>(f.LastError().cause), 2);

  ASSERT_TRUE(f.Open(Path("a.bin"), BinaryFile::kCreate | BinaryFile::kReadWrite));
  ASSERT_TRUE(f.Write("0123456789", 10));
  EXPECT_EQ(f.Length(), 10u);
  ASSERT_TRUE(f.Seek(-4, BinaryFile::SeekFrom::End));
  char buf[8] = {};
  EXPECT_FALSE(f.ReadExact(buf, 8));
  EXPECT_EQ(f.LastError().cause, FileErrorCause::endOfFile);
  EXPECT_FALSE(f.Seek(-1, BinaryFile::SeekFrom::Begin));
  EXPECT_EQ(f.LastError().cause, FileErrorCause::badSeek);
  ASSERT_TRUE(f.Seek(2));
  ASSERT_TRUE(f.ReadExact(buf, 3));
  EXPECT_EQ(std::string(buf, 3), "234");
  ASSERT_TRUE(f.Close());

  // kCreate | kNoTruncate keeps what is there.
  ASSERT_TRUE(f.Open(Path("a.bin"), BinaryFile::kCreate | BinaryFile::kNoTruncate | BinaryFile::kWrite));
  EXPECT_EQ(f.Length(), 10u);
  f.Close();

  ::chmod(Path("a.bin").c_str(), 0444);
  EXPECT_FALSE(f.Open(Path("a.bin"), BinaryFile::kWrite));
  EXPECT_EQ(f.LastError().cause, FileErrorCause::accessDenied);
  EXPECT_FALSE(f.Open(Folder(), BinaryFile::kRead));
  EXPECT_EQ(f.LastError().cause, FileErrorCause::accessDenied);
  EXPECT_EQ(sys::ReadWholeFile(Path("a.bin")).value_or("?"), "0123456789");
  EXPECT_FALSE(sys::ReadWholeFile(Path("none")).has_value());
}

}  // namespace

namespace {

TEST_F(ScratchFolder, AtomicWriteThroughALinkReplacesTheLinkedFile) {
  Put("real.rsm", "old");
  std::filesystem::create_symlink(Path("real.rsm"), Path("link.rsm"));
  ASSERT_TRUE(sys::WriteFileAtomic(Path("link.rsm"), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.rsm")));
  EXPECT_EQ(Get("real.rsm"), "new");
}

}  // namespace

namespace {

// A save writes only a plain file or a new one: a path that is, or links to, a device, a named
// pipe, a socket, a kernel file or a folder is refused by every writer before anything is opened
// or written (the atomic writer, a file opened to write, a mapped file made anew), told by name,
// and what stands there stays as it was. The device is a node made here (never the machine's
// own); where one cannot be made, links to the pipe and the socket stand in.
TEST_F(ScratchFolder, SavesRefuseWhatIsNoPlainFileAndLeaveItAsItWas) {
  ASSERT_EQ(::mkfifo(Path("pipe.raf").c_str(), 0644), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Path("socket.raf");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_directories(Path("folder.raf"));
  std::vector<std::string> targets = {Path("pipe.raf"), socketPath, "/proc/self/status", Path("folder.raf")};
  // The null device's numbers: were anything written through it, nothing would be kept.
  if (::mknod(Path("node").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    std::filesystem::create_symlink(Path("node"), Path("device.raf"));
    targets.push_back(Path("device.raf"));
  } else {
    std::cout << "no device node could be made here (" << std::strerror(errno)
              << "): links to the pipe and the socket stand in\n";
  }
  std::filesystem::create_symlink(Path("pipe.raf"), Path("pipe_link.raf"));
  std::filesystem::create_symlink(socketPath, Path("socket_link.raf"));
  targets.push_back(Path("pipe_link.raf"));
  targets.push_back(Path("socket_link.raf"));
  const auto kinds = [&] {
    std::vector<mode_t> k;
    for (const char* name : {"pipe.raf", "socket.raf", "folder.raf", "node", "device.raf", "pipe_link.raf"}) {
      struct stat st {};
      k.push_back(::lstat(Path(name).c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0);
    }
    return k;
  };
  const std::vector<mode_t> before = kinds();
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(sys::WriteFileAtomic(target, "result"));
    EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::notAFileToWrite);
    EXPECT_FALSE(sys::LastFileError().Reason().empty());
    BinaryFile f;
    EXPECT_FALSE(f.Open(target, BinaryFile::kCreate | BinaryFile::kWrite));
    EXPECT_EQ(f.LastError().cause, FileErrorCause::notAFileToWrite);
    EXPECT_FALSE(f.Open(target, BinaryFile::kReadWrite));
    sys::MappedFile m;
    EXPECT_FALSE(m.Create(target, 64));
    EXPECT_FALSE(m.Open(target));
    EXPECT_EQ(sys::WriteRefusal(target).rfind(target + "\n", 0), 0u) << "told by name";
  }
  EXPECT_EQ(kinds(), before);
  struct stat node {};
  if (::lstat(Path("node").c_str(), &node) == 0) {
    EXPECT_TRUE(S_ISCHR(node.st_mode)) << "the node is still a device";
  }
  // Nothing was left beside them.
  for (const auto& e : std::filesystem::directory_iterator(Folder()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  ::close(sock);
  // A plain file, a new name and a link to a plain file are written (the link written through).
  Put("plain.raf", "old");
  std::filesystem::create_symlink(Path("plain.raf"), Path("plain_link.raf"));
  for (const char* name : {"plain.raf", "new.raf", "plain_link.raf"}) {
    EXPECT_TRUE(sys::WriteRefusal(Path(name)).empty()) << name;
    EXPECT_TRUE(sys::WriteFileAtomic(Path(name), name)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path("plain_link.raf")));
  EXPECT_EQ(Get("plain.raf"), "plain_link.raf");
}

}  // namespace

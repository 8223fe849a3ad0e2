/*
 * Exercises the path and file helpers on real files in a scratch folder: wildcard matching and
 * listing, attributes, copy, move, delete, folders and temp names, plain path splitting and
 * joining, and the check made before a path the user names is read. A failing call sets
 * LastFileError, and its cause is read right after that call. The last test sets pipes, a device,
 * a kernel file, a socket and folders beside plain files and runs each through KindOfPath,
 * ReadRefusal, IsReadablePath and ReadWholeFile, so the check and the reader must follow one rule.
 */
#include "platform/system/file_system.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/system/binary_file.h"
#include "platform/system/file_io.h"
#include "platform/system/text_compare.h"
#include "scratch_folder.h"

namespace {

using sys::FileErrorCause;

// Rows keep the system's rules rather than shell globbing: "*.*" matches a name without a dot,
// "name.*" matches the bare name, "?" takes exactly one character so night10 fails, a leading dot
// is not special, case is ignored also for fullwidth letters, and an empty pattern matches
// nothing.
TEST(Wildcard, MatchesLikeTheSystemWithoutRegardToCase) {
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.raf", "Night1.RAF", true}, {"*.raf", "night1.raf.bak", false}, {"night?.fyd", "NIGHT7.fyd", true},
      {"night?.fyd", "night10.fyd", false}, {"*.*", "README", true},  {"*", ".hidden", true},
      {"RXQD_IMP_*.so", "rxqd_imp_DSI.so", true}, {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false},
      {"name.*", "name", true}, {"ｄａｔａ*", "ＤＡＴＡ1", true}, {"", "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST_F(ScratchFolder, FindFilesListsMatchesSortedWithTheirDetails) {
  Put("b.RAF", "12345");
  Put("a.raf", "1");
  Put("c.txt", "");
  std::filesystem::create_directory(Path("d.raf"));
  // The extension is matched without regard to case, so b.RAF is listed, c.txt is not, and the
  // folder d.raf is also a match; results come back in name order a, b, d.
  const auto found = sys::FindFiles(Folder() + "/*.raf");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "a.raf");
  EXPECT_EQ(found[1].name, "b.RAF");
  EXPECT_EQ(found[1].size, 5u);
  EXPECT_EQ(found[1].path, Path("b.RAF"));
  EXPECT_TRUE(found[2].isFolder);
  EXPECT_EQ(found[2].attributes & sys::kAttrDirectory, sys::kAttrDirectory);
  // A folder that does not exist gives an empty list and also sets fileNotFound.
  EXPECT_TRUE(sys::FindFiles(Path("none/*.*")).empty());
  EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::fileNotFound);
}

TEST_F(ScratchFolder, ReadOnlyAttributeIsSavedAndRestored) {
  // As with an opened recording: remember the attributes, protect it, give them back.
  Put("rec.fyd", "data");
  const std::string f = Path("rec.fyd");
  const std::time_t before = sys::FileModifiedTime(f).value();
  const std::uint32_t saved = sys::GetFileAttributes(f);
  // A plain writable file reports only kAttrNormal; read-only is added to the saved value, and
  // restoring that value must leave the modified time untouched.
  EXPECT_EQ(saved, sys::kAttrNormal);
  ASSERT_TRUE(sys::SetFileAttributes(f, saved | sys::kAttrReadOnly));
  EXPECT_TRUE(sys::IsReadOnly(f));
  EXPECT_FALSE(sys::DeleteFile(f));  // protected, also for a privileged user
  EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::accessDenied);
  ASSERT_TRUE(sys::SetFileAttributes(f, saved));
  EXPECT_FALSE(sys::IsReadOnly(f));
  EXPECT_EQ(sys::FileModifiedTime(f).value(), before);

  // A missing file reports kInvalidAttributes, and a name starting with a dot reports kAttrHidden.
  EXPECT_EQ(sys::GetFileAttributes(Path("gone")), sys::kInvalidAttributes);
  EXPECT_FALSE(sys::SetReadOnly(Path("gone"), true));
  Put(".hidden", "");
  EXPECT_EQ(sys::GetFileAttributes(Path(".hidden")), sys::kAttrHidden);
}

TEST_F(ScratchFolder, CopyMoveDeleteAndFolders) {
  Put("a.fyd", "recording");
  ::chmod(Path("a.fyd").c_str(), 0444);
  // With true as the last argument an existing target is refused, as the second call shows; this
  // first call succeeds because b.fyd is new.
  ASSERT_TRUE(sys::CopyFile(Path("a.fyd"), Path("b.fyd"), true));
  EXPECT_EQ(Get("b.fyd"), "recording");
  EXPECT_TRUE(sys::IsReadOnly(Path("b.fyd")));  // attributes travel with the copy
  EXPECT_FALSE(sys::CopyFile(Path("a.fyd"), Path("b.fyd"), true));
  EXPECT_FALSE(sys::CopyFile(Path("a.fyd"), Path("b.fyd"), false));  // a read-only target is not replaced
  ASSERT_TRUE(sys::SetReadOnly(Path("b.fyd"), false));
  Put("c.fyd", "other");
  ASSERT_TRUE(sys::CopyFile(Path("c.fyd"), Path("b.fyd"), false));
  EXPECT_EQ(Get("b.fyd"), "other");
  EXPECT_FALSE(sys::CopyFile(Path("none"), Path("x"), false));
  EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::fileNotFound);

  EXPECT_FALSE(sys::MoveFile(Path("c.fyd"), Path("b.fyd")));  // never replaces
  ASSERT_TRUE(sys::MoveFile(Path("c.fyd"), Path("d.fyd")));
  EXPECT_FALSE(sys::FileExists(Path("c.fyd")));
  ASSERT_TRUE(sys::DeleteFile(Path("d.fyd")));
  EXPECT_FALSE(sys::DeleteFile(Path("d.fyd")));

  // CreateFolders makes each missing level; CreateFolder fails on a folder that exists, and
  // neither can go below a plain file.
  ASSERT_TRUE(sys::CreateFolders(Path("x/y/z")));
  EXPECT_TRUE(sys::FolderExists(Path("x/y/z")));
  EXPECT_FALSE(sys::CreateFolder(Path("x/y/z")));
  EXPECT_FALSE(sys::CreateFolders(Path("a.fyd/sub")));
  EXPECT_FALSE(sys::RemoveFolder(Path("x/y")));  // not empty
  EXPECT_TRUE(sys::RemoveFolder(Path("x/y/z")));
}

TEST_F(ScratchFolder, TempFilesAreNewAndUnique) {
  // Two calls in one folder must give different names, each starting with the prefix and made as
  // an empty file; a missing folder gives an empty string.
  const std::string a = sys::CreateTempFile(Folder(), "TMP");
  const std::string b = sys::CreateTempFile(Folder(), "TMP");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(sys::FileNameOf(a).rfind("TMP", 0), 0u);
  EXPECT_EQ(sys::FileSize(a), 0u);
  EXPECT_TRUE(sys::CreateTempFile(Path("missing"), "TMP").empty());
  const std::string dir = sys::CreateTempFolder("qlm_test_");
  ASSERT_TRUE(sys::FolderExists(dir));
  EXPECT_TRUE(sys::RemoveFolder(dir));
  EXPECT_EQ(sys::TempFolder().back(), '/');
}

TEST(PathParts, SplitLikeTheSystemsPathHelpers) {
  EXPECT_EQ(sys::FolderOf("/a/b.txt"), "/a");
  // A file in the root keeps "/" as its folder rather than an empty string.
  EXPECT_EQ(sys::FolderOf("/b.txt"), "/");
  EXPECT_EQ(sys::FileNameOf("/a/b.txt"), "b.txt");
  // A dot in a folder name is no extension; only the part after the file name's last dot counts,
  // without the dot and in its own case.
  EXPECT_EQ(sys::ExtensionOf("/a.d/b"), "");
  EXPECT_EQ(sys::ExtensionOf("/a/b.tar.RAF"), "RAF");
  EXPECT_EQ(sys::ReplaceExtension("/a.d/b", "bmp"), "/a.d/b.bmp");
  EXPECT_EQ(sys::ReplaceExtension("/a/QLM2_Analyzer.exe", "RSM"), "/a/QLM2_Analyzer.RSM");
  EXPECT_EQ(sys::FileTitleOf("/a/night.1.fyd"), "night.1");

  struct {
    const char* path;
    sys::PathParts parts;
  } cases[] = {
      {"/data/night.fyd", {"", "/data/", "night", ".fyd"}},
      {"C:\\Data\\sub/night.RAF", {"C:", "\\Data\\sub/", "night", ".RAF"}},
      {"night", {"", "", "night", ""}},
      {"/a.b/c", {"", "/a.b/", "c", ""}},
  };
  // Rows show SplitPath taking a drive like "C:", keeping both kinds of slash and the trailing
  // separator in the folder and the dot in the extension, so MakePath rebuilds each input exactly.
  for (const auto& c : cases) {
    const sys::PathParts p = sys::SplitPath(c.path);
    EXPECT_EQ(p.drive, c.parts.drive) << c.path;
    EXPECT_EQ(p.folder, c.parts.folder) << c.path;
    EXPECT_EQ(p.name, c.parts.name) << c.path;
    EXPECT_EQ(p.extension, c.parts.extension) << c.path;
    EXPECT_EQ(sys::MakePath(p), c.path);
  }
  // Given a folder without a trailing slash and an extension without a dot, MakePath adds both.
  EXPECT_EQ(sys::MakePath({"", "/data", "night", "raf"}), "/data/night.raf");
}

// What each kind of path the user may name gets from the one check before it is read, and from
// the program's own reader: a plain file (empty or not) and a folder asked for as a folder are
// read; a pipe, with or without a writer, a device, a kernel file, a socket and a folder asked for
// as a file are refused by name and kind at once, and the reader takes nothing from them (the
// bytes a writer left in a pipe stay for the program they were meant for).
TEST_F(ScratchFolder, ReadCheckRefusesWhatIsNoPlainFileByItsKindWithoutWaiting) {
  Put("night.fyd", "0       header");
  Put("empty.fyd", "");
  std::filesystem::create_directory(Path("sets"));
  const std::string lonePipe = Path("lone.hdr");
  const std::string heldPipe = Path("held.fyd");
  ASSERT_EQ(::mkfifo(lonePipe.c_str(), 0644), 0) << std::strerror(errno);
  // This pipe is opened read-write below, which gives it a writer and lets the open return without
  // waiting for a reader.
  ASSERT_EQ(::mkfifo(heldPipe.c_str(), 0644), 0) << std::strerror(errno);
  // Held open by a writer (this test, at both ends) with 208 bytes waiting.
  const int writer = ::open(heldPipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0) << std::strerror(errno);
  const std::string waiting(208, 'w');
  ASSERT_EQ(::write(writer, waiting.data(), waiting.size()), static_cast<ssize_t>(waiting.size()));
  const std::string socketPath = Path("s.sock");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);

  using sys::PathKind;
  using sys::ReadAs;
  struct Case {
    std::string what;
    std::string path;
    ReadAs as;
    PathKind kind;
    const char* told;  // the kind's words in the refusal; nullptr: read
  };
  // told must appear in the refusal text; a folder is accepted or refused by whether a folder was
  // asked for.
  const Case cases[] = {
      {"a pipe nobody writes to", lonePipe, ReadAs::kFile, PathKind::kPipe, "named pipe"},
      {"a pipe held open with bytes waiting", heldPipe, ReadAs::kFile, PathKind::kPipe, "named pipe"},
      {"a device that never ends", "/dev/zero", ReadAs::kFile, PathKind::kDevice, "a device"},
      {"a kernel file of length 0", "/proc/self/status", ReadAs::kFile, PathKind::kKernelFile, "the system makes"},
      {"a socket", socketPath, ReadAs::kFile, PathKind::kSocket, "a socket"},
      {"a folder where a file is asked for", Path("sets"), ReadAs::kFile, PathKind::kFolder, "a folder, not a file"},
      {"a folder where a folder is asked for", Path("sets"), ReadAs::kFolder, PathKind::kFolder, nullptr},
      {"a file where a folder is asked for", Path("night.fyd"), ReadAs::kFolder, PathKind::kFile, "a file, not a folder"},
      {"an empty plain file", Path("empty.fyd"), ReadAs::kFile, PathKind::kFile, nullptr},
      {"a plain file", Path("night.fyd"), ReadAs::kFile, PathKind::kFile, nullptr},
      {"nothing (its reader tells it missing)", Path("none.fyd"), ReadAs::kFile, PathKind::kMissing, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.path);
    EXPECT_EQ(sys::KindOfPath(c.path.c_str()), c.kind);
    const std::string refusal = sys::ReadRefusal(c.path, c.as);
    // True only for a path that exists and draws no refusal; a missing path gets an empty refusal
    // yet is not readable, leaving its reader to report it.
    EXPECT_EQ(sys::IsReadablePath(c.path.c_str(), c.as == ReadAs::kFolder), c.kind != PathKind::kMissing && c.told == nullptr);
    if (c.told == nullptr) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_EQ(refusal.rfind(c.path + "\n", 0), 0u) << refusal;
      EXPECT_NE(refusal.find(c.told), std::string::npos) << refusal;
      EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::notAFile);
    }
    // Folders are not read as files, so they go no further.
    if (c.as == ReadAs::kFolder || c.kind == PathKind::kFolder) continue;
    // The program's own reader takes the same rule.
    const std::optional<std::string> read = sys::ReadWholeFile(c.path);
    if (c.told != nullptr) {
      EXPECT_FALSE(read.has_value()) << read->size() << " bytes read";
      EXPECT_EQ(sys::LastFileError().cause, FileErrorCause::notAFile);
      EXPECT_EQ(sys::LastFileError().path, c.path);
      EXPECT_NE(sys::LastFileError().Reason().find(c.told), std::string::npos) << sys::LastFileError().Reason();
    } else if (c.kind == PathKind::kFile) {
      // An empty plain file reads as an empty string, not as a failure.
      EXPECT_EQ(read, c.path == Path("night.fyd") ? std::optional<std::string>("0       header") : std::string());
    }
  }
  // Nothing is written into a pipe either: a save is refused before it opens it.
  sys::BinaryFile out;
  // A write open gets its own cause, notAFileToWrite, distinct from the read refusal's notAFile.
  EXPECT_FALSE(out.Open(heldPipe, sys::BinaryFile::kWrite));
  EXPECT_EQ(out.LastError().cause, FileErrorCause::notAFileToWrite);
  // The buffer is larger than what was written, so a count of exactly 208 shows every byte stayed;
  // since the descriptor is non-blocking, an emptied pipe fails this read at once instead of
  // hanging the test.
  std::string left(300, '\0');
  EXPECT_EQ(::read(writer, left.data(), left.size()), static_cast<ssize_t>(waiting.size()))
      << "the writer's bytes were taken by the check or the reader";
  ::close(writer);
  ::close(sock);
}

}  // namespace

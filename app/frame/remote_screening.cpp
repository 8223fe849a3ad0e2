/*
 * Reads and writes the fixed-layout block another program sends to ask for a screening, turns the
 * answer codes into string-table ids, and copies a recording and its result files under a new
 * name. Parse and Build mirror each other: a 260-byte path field at 0, a little-endian two-byte
 * flag at 260, and the result path from 262 up to its NUL. The copy step splits the data path,
 * copies the recording, finds the result files and copies each one, stopping at the first failed
 * copy. Small helpers keep field reads inside the block and restore read-only targets.
 */
#include "app/frame/remote_screening.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system/binary_file.h"
#include "platform/system/code_page.h"
#include "platform/system/file_system.h"
#include "platform/system/locale.h"
#include "platform/system/shell.h"
#include "platform/system/text_compare.h"

namespace {

// The text of a field up to its NUL, never beyond the block or the field's width.
std::string FieldText(std::span<const std::uint8_t> block, std::size_t offset, std::size_t width) {
  // An offset past the block gives an empty string, and the scan stops at the block end. Example:
  // a 100-byte block read at 0 with width 260 scans only 100 bytes.
  if (offset >= block.size()) return {};
  const std::size_t end = std::min(block.size(), offset + width);
  std::size_t n = offset;
  while (n < end && block[n] != 0) ++n;
  // The bytes are taken in the ANSI code page and returned as UTF-8.
  return sys::ToUtf8(std::string_view(reinterpret_cast<const char*>(block.data() + offset), n - offset),
                     sys::AnsiCodePage());
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The file can be made in its folder: created once, then removed.
bool CanCreate(const std::string& path) {
  {
    // The probe lives in its own scope, so the file is closed before it is deleted.
    sys::BinaryFile probe;
    if (!probe.Open(path, sys::BinaryFile::kCreate | sys::BinaryFile::kWrite)) return false;
  }
  sys::DeleteFile(path);
  return true;
}

// Copies over the target; a read-only target is made writable for the copy and read-only again.
bool CopyOver(const std::string& from, const std::string& to) {
  const bool readOnly = sys::FileExists(to) && sys::IsReadOnly(to);
  if (readOnly) sys::SetReadOnly(to, false);
  const bool ok = sys::CopyFile(from, to, false);
  // The read-only mark is restored even when the copy failed.
  if (readOnly) sys::SetReadOnly(to, true);
  return ok;
}

}  // namespace

RemoteScreeningRequest ParseRemoteScreeningRequest(std::span<const std::uint8_t> block) {
  RemoteScreeningRequest r;
  r.dataPath = FieldText(block, 0, kRemoteRequestPathBytes);
  // With 262 or more bytes, byte 260 is the flag's low byte and byte 261 its high byte: 0x01, 0x02
  // reads as 0x0201. A block of exactly 261 bytes gives only the low byte, and any other length
  // leaves the flag at 0.
  if (block.size() >= kRemoteRequestResultOffset)
    r.copyFlag = static_cast<std::uint16_t>(block[260] | (block[261] << 8));
  else if (block.size() == kRemoteRequestPathBytes + 1)
    r.copyFlag = block[260];
  // The result field's width is whatever remains after 262, so a block of 262 bytes or fewer gives
  // an empty result path.
  const std::string resultPath =
      FieldText(block, kRemoteRequestResultOffset, block.size() > kRemoteRequestResultOffset
                                                       ? block.size() - kRemoteRequestResultOffset
                                                       : 0);
  const sys::PathParts parts = sys::SplitPath(resultPath);
  // The folder keeps its drive, and the name has no extension.
  r.resultFolder = parts.drive + parts.folder;
  r.resultName = parts.name;
  return r;
}

std::string BuildRemoteScreeningRequest(const std::string& dataPath, std::uint16_t copyFlag,
                                        const std::string& resultPath) {
  const sys::CodePage cp = sys::AnsiCodePage();
  // The block starts as 262 zero bytes, so unused path bytes stay zero before the flag and the
  // result path are added.
  std::string block(kRemoteRequestResultOffset, '\0');
  sys::WriteFixedField(std::span<char>(block.data(), kRemoteRequestPathBytes), dataPath, cp);
  block[260] = static_cast<char>(copyFlag & 0xFF);
  block[261] = static_cast<char>(copyFlag >> 8);
  // The result path is appended after the flag and ends with its own NUL.
  block += sys::FromUtf8(resultPath, cp);
  block.push_back('\0');
  return block;
}

int CopyRemoteScreeningResults(const std::string& dataPath, const std::string& resultFolder,
                               const std::string& resultName, std::uint32_t folderMode,
                               const std::string& folderText) {
  const sys::PathParts data = sys::SplitPath(dataPath);
  std::string folder = resultFolder;
  // A separator is added when missing, so the folder and the name join into a path. An empty
  // folder becomes "/".
  if (folder.empty() || !IsSeparator(folder.back())) folder += '/';

  const std::string target = folder + resultName + data.extension;
  // The comparison ignores case, so the recording is never copied onto itself.
  if (!sys::EqualNoCase(target, dataPath) && !CopyOver(dataPath, target)) return 0;

  const std::string searchFolder = folderMode == 0 ? data.drive + data.folder : folderText + "/";
  std::string pattern = searchFolder + data.name + "_*.raf";
  // If the probe file cannot be made in the search folder, the result files are looked for on the
  // desktop instead.
  if (!CanCreate(searchFolder + data.name + "VellisomVersion3.txt"))
    pattern = sys::DesktopFolder() + "/" + data.name + "_*.raf";

  const std::vector<sys::FoundFile> found = sys::FindFiles(pattern);
  if (found.empty()) {
    // When no file matches, the last file error records not-found together with the pattern.
    sys::SetLastFileError(sys::FileError{sys::FileErrorCause::fileNotFound, 0, pattern});
    return 0;
  }
  for (const sys::FoundFile& f : found) {
    if (f.isFolder) continue;
    const std::string title = sys::FileTitleOf(f.path);
    // The suffix runs from the last underscore: "rec_A1" gives "_A1", which is copied to folder +
    // resultName + "_A1.raf". A title without an underscore is used whole.
    const std::size_t underscore = title.rfind('_');
    const std::string suffix = underscore == std::string::npos ? title : title.substr(underscore);
    const std::string newName = folder + resultName + suffix + ".raf";
    if (!sys::EqualNoCase(newName, f.path) && !CopyOver(f.path, newName)) return 0;
  }
  return 1;
}

std::uint32_t RemoteAnswerTextId(std::int64_t answer) {
  // Codes not named here, kRemoteAnswerFailed among them, fall to the default id.
  switch (answer) {
    case kRemoteAnswerDone: return 0;
    case kRemoteAnswerRefusedScreeningRuns: return 62317;
    case kRemoteAnswerRefusedWindowOpen: return 62316;
    case kRemoteAnswerRefusedWindowModal: return 62321;
    case kRemoteAnswerRefusedResultsKept: return 62322;
    case kRemoteAnswerRefusedDragHeld: return 62323;
    case kRemoteAnswerNotReceived: return 62301;
    case kRemoteAnswerNotOpened: return 62318;
    case kRemoteAnswerNotInEffect: return 62303;
    case kRemoteAnswerCopyFailed: return 62320;
    default: return 62319;
  }
}

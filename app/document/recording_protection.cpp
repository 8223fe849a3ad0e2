#include "app/document/recording_protection.h"

#include <charconv>

#include "platform/system/file_system.h"
#include "platform/system/program_folder.h"

namespace {

constexpr const char* kRecordExtension = ".protected";
constexpr std::uint32_t kWriteBits = 0222;

// "<earlier bits in octal>\n<path>": the path runs to the end, so that any name is kept whole.
std::string RecordText(std::uint32_t earlierBits, const std::string& path) {
  char octal[16];
  const auto end = std::to_chars(octal, octal + sizeof octal, earlierBits, 8).ptr;
  return std::string(octal, end) + "\n" + path;
}

bool ParseRecord(const std::string& text, std::uint32_t* earlierBits, std::string* path) {
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos || newline == 0 || newline + 1 >= text.size()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + newline, *earlierBits, 8);
  if (ec != std::errc() || end != text.data() + newline || *earlierBits > 07777) return false;
  *path = text.substr(newline + 1);
  return (*path)[0] == '/';
}

}  // namespace

std::string RecordingProtection::RecordFolder() { return sys::UserDataFolder() + "/open-recordings"; }

bool RecordingProtection::Protect(const std::string& path) {
  Release();
  const std::optional<std::uint32_t> bits = sys::PermissionBits(path);
  if (!bits || (*bits & kWriteBits) == 0) return false;
  if (!record_.Create(RecordFolder(), kRecordExtension, RecordText(*bits, path))) return false;
  if (!sys::SetPermissionBits(path, *bits & ~kWriteBits)) {
    record_.Remove();
    return false;
  }
  path_ = path;
  earlierBits_ = *bits;
  return true;
}

void RecordingProtection::Release() {
  if (path_.empty()) return;
  sys::SetPermissionBits(path_, earlierBits_);
  // The record goes only once the file is given back: an end between the two leaves a record
  // of a file that is no longer as the protection left it, which the next start passes over.
  record_.Remove();
  path_.clear();
}

std::vector<std::string> RecordingProtection::RestoreLeftProtections() {
  std::vector<std::string> restored;
  sys::TakeAbandonedHoldRecords(RecordFolder(), kRecordExtension, [&](const std::string& text) {
    std::uint32_t earlier = 0;
    std::string path;
    if (!ParseRecord(text, &earlier, &path)) return;
    const std::optional<std::uint32_t> now = sys::PermissionBits(path);
    if (!now || *now != (earlier & ~kWriteBits)) return;
    if (sys::SetPermissionBits(path, earlier)) restored.push_back(path);
  });
  return restored;
}

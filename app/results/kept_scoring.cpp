#include "app/results/kept_scoring.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/program_folder.h"
#include "platform/system/clock.h"

namespace {

constexpr std::uint32_t kIdsScoringKept = 61771;
constexpr std::uint32_t kIdsScoringNotKept = 61772;
constexpr std::uint32_t kIdsCalibrationNotKept = 61775;
constexpr const char* kNoticeExtension = ".notice";
// What an earlier version left beside the program: the notice's text itself.
constexpr const char* kOlderNoticeName = "QLM2_Analyzer.kept";

// A notice: records of three fields, each field ending with a NUL, so that any path reads back
// whole: "K" or "F" (scoring kept, failed), the recording, and the kept file or the reason; "C"
// (a changed calibration not kept), the recording, and nothing. The message is made at the next
// start, in the language of that start.
std::string NoticeText(const char* kind, const std::string& recording, const std::string& detail) {
  std::string text(kind);
  text.push_back('\0');
  text += recording;
  text.push_back('\0');
  text += detail;
  text.push_back('\0');
  return text;
}

std::string Filled(std::uint32_t id, const std::string& a, const std::string& b) {
  std::string text = res::LoadString(id);
  const std::size_t first = text.find("%s");
  if (first == std::string::npos) return text;
  text.replace(first, 2, a);
  // A name that holds "%s" itself is not filled again.
  if (const auto second = text.find("%s", first + a.size()); second != std::string::npos) text.replace(second, 2, b);
  return text;
}

std::string MessageOf(const std::string& notice) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t nul = notice.find('\0'); nul != std::string::npos; nul = notice.find('\0', from)) {
    fields.push_back(notice.substr(from, nul - from));
    from = nul + 1;
  }
  if (fields.empty() || fields.size() % 3 != 0) return {};
  std::string message;
  for (std::size_t at = 0; at < fields.size(); at += 3) {
    const std::string& kind = fields[at];
    if (kind != "K" && kind != "F" && kind != "C") return {};
    // The calibration's line follows the scoring's words, on a line of its own.
    const std::string text = Filled(kind == "K"   ? kIdsScoringKept
                                    : kind == "F" ? kIdsScoringNotKept
                                                  : kIdsCalibrationNotKept,
                                    fields[at + 1], fields[at + 2]);
    message += (message.empty() ? "" : "\n") + text;
  }
  return message;
}

std::string Stamp() {
  const sys::LocalTime t = sys::GetLocalTime();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return stamp;
}

}  // namespace

std::vector<std::string> KeptScoringFolders() {
  return {sys::UserDataFolder() + "/Kept scoring", sys::PathBesideProgram("Kept scoring")};
}

void KeepScoring(const std::string& recording, const std::string& fileTitle, const KeptScoringWriter& write,
                 bool calibrationNotKept) {
  const std::string stamp = Stamp();
  std::string notice;
  if (write) {
    std::string failure;
    for (const std::string& folder : KeptScoringFolders()) {
      if (!sys::CreateFolders(folder)) {
        if (failure.empty()) failure = sys::LastFileError().Message();
        continue;
      }
      const std::string path = folder + "/" + fileTitle + stamp + ".raf";
      std::string why;
      if (write(path, &why)) {
        notice = NoticeText("K", recording, path);
        break;
      }
      if (failure.empty()) failure = why;
    }
    if (notice.empty()) notice = NoticeText("F", recording, failure);
  }
  if (calibrationNotKept) notice += NoticeText("C", recording, {});
  if (notice.empty()) return;
  // Two copies of the program ended by one logout each leave their own notice.
  const std::string name = stamp + "-" + std::to_string(::getpid()) + kNoticeExtension;
  for (const std::string& folder : KeptScoringFolders())
    if (sys::CreateFolders(folder) && sys::WriteFileAtomic(folder + "/" + name, notice)) return;
}

void TellKeptScoringNotices(const std::function<bool(const std::string& message)>& tell) {
  std::vector<std::string> messages;
  // Only the notices read here are removed: one that another copy of the program leaves while
  // the box is up waits for its own telling.
  std::vector<std::string> read;
  const std::string older = sys::PathBesideProgram(kOlderNoticeName);
  if (auto text = sys::ReadWholeFile(older)) {
    messages.push_back(*text);
    read.push_back(older);
  }
  for (const std::string& folder : KeptScoringFolders()) {
    for (const sys::FoundFile& f : sys::FindFiles(folder + "/*" + kNoticeExtension)) {
      if (f.isFolder) continue;
      if (auto text = sys::ReadWholeFile(f.path)) {
        if (std::string message = MessageOf(*text); !message.empty()) messages.push_back(message);
      }
      read.push_back(f.path);
    }
  }
  std::string all;
  for (const std::string& m : messages) all += (all.empty() ? "" : "\n\n") + m;
  // A notice that tells nothing this program can read is not kept for ever.
  if (!all.empty() && !tell(all)) return;
  for (const std::string& path : read) sys::DeleteFile(path);
}

#pragma once
// The remote screening request: another program of the user asks the running program to
// screen a recording and, when asked, to copy the recording and its result files into a
// folder of its choosing. It arrives as a copy-data message with the code 522.
#include <cstdint>
#include <span>
#include <string>

inline constexpr std::uintptr_t kRemoteScreeningCode = 522;
// What the program answers the sender: the request was carried out; it was refused (the user
// may send it again later) because a screening runs, because the Multi-screening window is
// open, because another window of the program waits for the user (a dialog, a message box, a
// file or print dialog, a menu), or because the user holds a drag on the wave page (its command
// acts on the recording and results it was drawn over); or it failed, and why: the code was not
// the request's, the recording could not be opened, the batch failed, or the copies could not
// be made. kRemoteAnswerFailed is any other failure (the program's message says why). A refusal
// also answers a request over results not saved that the user kept (Cancel at the save
// question, or a save that did not happen).
enum RemoteScreeningAnswer : std::intptr_t {
  kRemoteAnswerFailed = 0,
  kRemoteAnswerDone = 1,
  kRemoteAnswerRefusedScreeningRuns = 2,
  kRemoteAnswerRefusedWindowOpen = 3,
  kRemoteAnswerNotReceived = 4,
  kRemoteAnswerNotOpened = 5,
  kRemoteAnswerNotInEffect = 6,
  kRemoteAnswerCopyFailed = 7,
  kRemoteAnswerRefusedWindowModal = 8,
  kRemoteAnswerRefusedResultsKept = 9,
  kRemoteAnswerRefusedDragHeld = 10,
};
// Whether the answer is a refusal (nothing was tried; the request may be sent again).
inline bool IsRemoteRefusal(std::int64_t answer) {
  return answer == kRemoteAnswerRefusedScreeningRuns || answer == kRemoteAnswerRefusedWindowOpen ||
         answer == kRemoteAnswerRefusedWindowModal || answer == kRemoteAnswerRefusedResultsKept ||
         answer == kRemoteAnswerRefusedDragHeld;
}
// The string-table text that tells the sender's user the answer's cause ("%s" stands for the
// recording's path, or the result folder for a failed copy); 0 for kRemoteAnswerDone.
std::uint32_t RemoteAnswerTextId(std::int64_t answer);
// Name of the program's socket (sys::CopyDataSocketPath), shared with the sender tool.
inline constexpr const char* kRemoteRequestProgramName = "QLM2_Analyzer";

// The request block: the recording's path (char[260]) at 0, the u16 copy flag at 260 and the
// result path from 262, texts in the language's code page, each ending at its NUL.
struct RemoteScreeningRequest {
  std::string dataPath;
  std::uint16_t copyFlag = 0;
  // Folder of the result path with its trailing separator, and its name without extension.
  std::string resultFolder;
  std::string resultName;
};
inline constexpr std::size_t kRemoteRequestPathBytes = 260;
inline constexpr std::size_t kRemoteRequestResultOffset = 262;

// Reads the block. A block shorter than the fields reads them as far as it goes (missing
// bytes count as zero), so a short block never reads beyond its end.
RemoteScreeningRequest ParseRemoteScreeningRequest(std::span<const std::uint8_t> block);
// Builds the block (the sender's side).
std::string BuildRemoteScreeningRequest(const std::string& dataPath, std::uint16_t copyFlag,
                                        const std::string& resultPath);

// Copies the recording to resultFolder + resultName + its extension (unless that is the
// recording itself) and every result file "<data name>_*.raf" of the recording to
// resultFolder + resultName + the part of its name from its last "_" + ".raf". The result
// files are searched beside the recording (folderMode 0) or in folderText (1), or on the
// desktop when that folder cannot be written to. Non-zero when every copy succeeded; 0, with
// the cause in sys::LastFileError(), when a copy failed or no result file was found.
int CopyRemoteScreeningResults(const std::string& dataPath, const std::string& resultFolder,
                               const std::string& resultName, std::uint32_t folderMode,
                               const std::string& folderText);

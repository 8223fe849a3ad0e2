#pragma once
// How long a recording's path may be for its results to be saved. A result file keeps the path
// of its recording, as the file system's bytes (UTF-8), in a field of 260 bytes that holds the
// terminating zero too: the longest path it keeps whole is 259 bytes. A longer one is never cut;
// the recording opens and is told, and every save of its results is refused with the same words.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kResultRecordingPathField = 260;
inline constexpr std::size_t kLongestResultRecordingPath = kResultRecordingPathField - 1;

bool RecordingPathFitsResultFile(std::string_view path);
// The words that say so, naming the limit, the path's own length and the path.
std::string RecordingPathTooLongText(const std::string& path);

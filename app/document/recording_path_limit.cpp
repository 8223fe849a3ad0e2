/*
 * Checks a recording path against the result file's path field, and builds the message shown when
 * the path is too long.
 */
#include "app/document/recording_path_limit.h"

#include "app/document/filled_string.h"

namespace {
constexpr std::uint32_t kIdsRecordingPathTooLong = 61441;
}  // namespace

bool RecordingPathFitsResultFile(std::string_view path) { return path.size() <= kLongestResultRecordingPath; }

std::string RecordingPathTooLongText(const std::string& path) {
  return FilledString(kIdsRecordingPathTooLong, {std::to_string(path.size()), path});
}

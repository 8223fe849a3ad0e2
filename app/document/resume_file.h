#pragma once
// The settings file beside the program (base name + ".RSM"): the program-wide settings record
// followed by the document's parameter blocks and its 32 channel settings records, as fixed
// little-endian images led by a 16-bit record version. Works without a window: the frame
// decides when to call it and shows any failure message it returns.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/document/analysis_param_blocks.h"
#include "app/document/ch_info.h"

class ResumeFile {
 public:
  static constexpr std::uint16_t kRecordVersion = 10;
  static constexpr std::size_t kGlobalRecordSize = 11056;
  static constexpr std::size_t kFileSize = 26340;
  static constexpr std::size_t kChannelCount = 32;

  // Full path of the settings file: the program's folder and base name with "RSM".
  static std::string Path();

  // The whole file as the current version writes it, from the program-wide settings, the
  // blocks and the channel records (the first 32 of `channels`; missing ones as defaults).
  static std::vector<std::uint8_t> BuildImage(const AnalysisParamBlocks& blocks,
                                              std::span<const LyrChInfo> channels);

  // Writes the whole file: built completely, written beside the target and renamed into place,
  // so that a failure part-way leaves the previous file as it was. While Ctrl is held nothing
  // is written and the result is 1. Returns 0 on failure; `failure` then names the operation
  // when the user must be told (not when the file merely could not be created).
  static int Write(const std::string& path, const AnalysisParamBlocks& blocks,
                   std::span<const LyrChInfo> channels, std::string* failure = nullptr);

  // Reads the program-wide settings record. Returns 1 when taken; 0 (nothing changed) when the
  // file cannot be read or its record version is not supported. ReadGlobalFrom reads what
  // the bytes hold of the record (missing bytes as zero). Every value that sizes work, memory
  // or an index is checked: a group of settings with a value out of its range takes its
  // defaults, and the file is noted as damaged (`damaged` set).
  static int ReadGlobal(const std::string& path);
  static int ReadGlobalFrom(std::span<const std::uint8_t> file, bool* damaged = nullptr);

  // Reads the document part into the blocks and the channel records. The display invert flag
  // of every channel record becomes 0 first, whatever happens after. Returns 1 when read, 0 when
  // the file cannot be read or its record version is not supported (the blocks are unchanged).
  // A block or channel record with a value out of its range takes its defaults, and the file is
  // noted as damaged, as for the global record.
  static int ReadDocument(const std::string& path, AnalysisParamBlocks& blocks,
                          std::span<LyrChInfo> channels);
  static int ReadDocumentFrom(std::span<const std::uint8_t> file, AnalysisParamBlocks& blocks,
                              std::span<LyrChInfo> channels, bool* damaged = nullptr);

  // Whether the bytes hold a whole file of a known record version. ReadGlobal and ReadDocument
  // take nothing from a file that is not whole (the defaults apply). A file not whole, or with a
  // value out of range, is noted as damaged (told once) and moved aside by the next Write of
  // that path, to DamagedCopyPath: no earlier copy is overwritten.
  static bool IsWhole(std::span<const std::uint8_t> file);
  // "<path>.damaged" when free, else the first free "<path>.damaged.1", ".damaged.2", ...
  static std::string DamagedCopyPath(const std::string& path);
  // The path of a damaged settings file not yet told to the user, once; empty when none.
  static std::string TakeDamagedNotice();
  // Forgets the damaged file noted by the last read: nothing is told of it or moved aside.
  static void ForgetDamage();
  // The writer never drops a setting in silence: what it put back (a value held to its limit, a
  // group given its defaults) is noted beside the file, and the next start tells the user.
  // TakePutBackNotice returns the notes ("<name>" or "<name>\t<channel>") and removes them.
  static std::string PutBackNoticePath(const std::string& path);
  static std::vector<std::string> TakePutBackNotice(const std::string& path);
};

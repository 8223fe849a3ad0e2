#pragma once
// The wave-form recognition template file (.wtf): the document's 784-byte recognition block
// written exactly as the document holds it, version word included, nothing before or after.
// The dialog of the recognition settings saves and loads it; these are the file rules without
// the windows.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/document/analysis_param_blocks.h"

// How a template image was taken.
enum class WaveTemplateRead {
  kRead,         // the block holds the template
  kRefused,      // not version 1: the block is unchanged
  kCutShort,     // shorter than a block: the block is unchanged
  kOutOfRange,   // a number that is not finite (NaN or an infinity): the block is unchanged
  kValueOutOfRange,  // a value outside its stored limit (WaveFormValueOutOfRange names it)
  kCannotOpen,   // the file could not be read: the block is unchanged
};

// Takes a template's bytes over `block` through the settings file's block reader (version 1
// only). A file shorter than the block is refused as well: what it lacks would be undefined.
// So is a block holding a number that is not finite, or a value the settings file would not
// take back (WaveFormValueOutOfRange). A channel outside -1 .. 31 is taken as none (-1), as the
// dialog shows a channel the recording lacks.
// `cause`, when given, receives WaveFormValueOutOfRange of a block refused as kValueOutOfRange.
WaveTemplateRead ParseWaveFormTemplate(std::span<const std::uint8_t> bytes, WaveFormRecognitionParam* block,
                                       std::string* cause = nullptr);
// Reads the file at `path` and parses it as above; `bytesRead` receives the file's length.
WaveTemplateRead ReadWaveFormTemplate(const std::string& path, WaveFormRecognitionParam* block,
                                      std::size_t* bytesRead = nullptr, std::string* cause = nullptr);

// The first value of the block outside its stored limit, named for the user (row, field, value
// and range, in the current language); empty when every value holds.
std::string WaveFormValueOutOfRange(const WaveFormRecognitionParam& block);

// The block's 784 bytes as a template file holds them.
std::string WaveFormTemplateBytes(const WaveFormRecognitionParam& block);
// Writes the block to `path`, beside and renamed into place: a failed write leaves the old
// file whole. False when the file could not be written.
bool WriteWaveFormTemplate(const std::string& path, const WaveFormRecognitionParam& block);

// Whether a template may be taken as it is: always outside the animal-only mode; in that mode
// only when Delta, Theta, Alpha, Spindle, K-Complex, EOG-R and EOG-L have no channel (-1 or
// less). 1 compatible, 0 not.
int IsTemplateAnimalCompatible(const WaveFormRecognitionParam& block, std::int32_t animalOnlyMode);

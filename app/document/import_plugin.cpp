/*
 * Keeps the import plug-in of the open foreign recording in one global module and wraps the
 * plug-in calls that hand back text or records. PluginText bounds every copy out of a plug-in's
 * buffer by its capacity, and both PluginChannelNames and FileProblemText rely on it.
 * PluginFileProblem fetches a problem record, and FileProblemText turns it into a message from
 * string resources. ReleasePluginModule should get the same recording path the plug-in was asked
 * about, since it is passed to ExitDLLFile.
 */
#include "app/document/import_plugin.h"

#include <cstring>
#include <initializer_list>

#include "app/document/filled_string.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/system/program_folder.h"

namespace {

// String resource ids of the problem messages; FilledString fills each one with the values in the
// order FileProblemText passes them.
constexpr std::uint32_t kIdsCutShortOpened = 61880;
constexpr std::uint32_t kIdsCutShortEmpty = 61881;
constexpr std::uint32_t kIdsExtraBytes = 61882;
constexpr std::uint32_t kIdsCountMissing = 61883;
constexpr std::uint32_t kIdsHeaderCutShort = 61884;
constexpr std::uint32_t kIdsHeaderLength = 61885;
constexpr std::uint32_t kIdsDigitalRange = 61886;
constexpr std::uint32_t kIdsPhysicalRange = 61887;
constexpr std::uint32_t kIdsSamplesPerRecord = 61888;
constexpr std::uint32_t kIdsZeroDuration = 61889;
constexpr std::uint32_t kIdsDiscontinuous = 61890;
constexpr std::uint32_t kIdsHeaderField = 61891;
constexpr std::uint32_t kIdsSignalField = 61892;
constexpr std::uint32_t kIdsReaderError = 61893;
constexpr std::uint32_t kIdsCutShort = 61897;

std::string Number(std::int64_t value) { return std::to_string(value); }

}  // namespace

sys::DynamicLibrary PluginModule;

void ReleasePluginModule(const std::string& recordingPath) {
  // Does nothing when no plug-in is loaded.
  if (!PluginModule.IsLoaded()) return;
  // ExitDLLFile is optional: it is called only when the plug-in exports it, and always before the
  // unload so that its code is still mapped.
  if (auto exitFile = PluginModule.Function<ImpExitDLLFile>("ExitDLLFile")) exitFile(recordingPath.c_str(), 0);
  PluginModule.Unload();
}

std::string GetDsiPluginPath() { return sys::PathBesideProgram("RXQD_IMP_DSI.so"); }

std::vector<std::string> PluginChannelNames(sys::DynamicLibrary& module, const std::string& path,
                                            std::int16_t montage, int channels) {
  // The range check bounds the buffer below, at most 1024 x 64 = 65536 bytes.
  if (channels <= 0 || channels > kMaxPluginChannels) return {};
  auto chName = module.Function<ImpGetChName>("GetChName");
  if (chName == nullptr) return {};
  // Zero-filled, so a name the plug-in leaves unwritten reads back as empty.
  std::vector<char> buffer(static_cast<std::size_t>(channels) * IMP_NAME_CAPACITY, '\0');
  // A failed call yields no names at all rather than a partial list.
  if (chName(path.c_str(), montage, buffer.data(), IMP_NAME_CAPACITY) == 0) return {};
  std::vector<std::string> names;
  for (int c = 0; c < channels; ++c)
    names.push_back(PluginText(buffer.data() + static_cast<std::size_t>(c) * IMP_NAME_CAPACITY, IMP_NAME_CAPACITY));
  return names;
}

std::string PluginText(const char* buffer, int capacity) {
  // A null buffer or a capacity of 0 or below gives an empty string.
  if (buffer == nullptr || capacity <= 0) return {};
  // The search never passes the capacity. "EEG" followed by a terminator in a 64-byte buffer gives
  // "EEG"; a buffer with no terminator gives all 64 bytes.
  const void* end = std::memchr(buffer, 0, static_cast<std::size_t>(capacity));
  const std::size_t n = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer)
                                       : static_cast<std::size_t>(capacity);
  return std::string(buffer, n);
}

bool PluginFileProblem(sys::DynamicLibrary& module, const std::string& path, ImpFileProblem* problem) {
  auto getProblem = module.IsLoaded() ? module.Function<ImpGetFileProblem>("GetFileProblem") : nullptr;
  if (getProblem == nullptr || problem == nullptr) return false;
  ImpFileProblem p{};
  // A failed call or a NONE code returns false and leaves *problem as it was.
  if (getProblem(path.c_str(), &p) == 0 || p.code == IMP_PROBLEM_NONE) return false;
  // The terminator is forced inside the name field, so later reads of the name stop within its 64
  // bytes even if the plug-in filled it completely.
  p.name[IMP_NAME_CAPACITY - 1] = '\0';
  *problem = p;
  return true;
}

std::string FileProblemText(const ImpFileProblem& p, const std::string& pluginPath) {
  const std::string name = PluginText(p.name, IMP_NAME_CAPACITY);
  const std::string signal = Number(p.signal);
  switch (p.code) {
    case IMP_PROBLEM_CUT_SHORT:
      // With no whole records found, only the stated count is shown. Otherwise `accepted` chooses
      // between the message for a file opened anyway and the one for a refused file.
      if (p.found < 1) return FilledString(kIdsCutShortEmpty, {Number(p.stated)});
      return FilledString(p.accepted != 0 ? kIdsCutShortOpened : kIdsCutShort, {Number(p.stated), Number(p.found)});
    case IMP_PROBLEM_EXTRA_BYTES:
      return FilledString(kIdsExtraBytes, {Number(p.found), Number(p.stated)});
    case IMP_PROBLEM_COUNT_MISSING:
      return FilledString(kIdsCountMissing, {Number(p.found)});
    case IMP_PROBLEM_HEADER_CUT_SHORT:
      return FilledString(kIdsHeaderCutShort, {Number(p.stated), Number(p.found)});
    case IMP_PROBLEM_HEADER_LENGTH:
      return FilledString(kIdsHeaderLength, {Number(p.stated), Number(p.found)});
    case IMP_PROBLEM_DIGITAL_RANGE:
      return FilledString(kIdsDigitalRange, {signal, name, Number(p.stated), Number(p.found)});
    case IMP_PROBLEM_PHYSICAL_RANGE:
      return FilledString(kIdsPhysicalRange, {signal, name});
    case IMP_PROBLEM_SAMPLES_PER_RECORD:
      return FilledString(kIdsSamplesPerRecord, {signal, name, Number(p.stated)});
    case IMP_PROBLEM_ZERO_DURATION:
      return res::LoadString(kIdsZeroDuration);
    case IMP_PROBLEM_DISCONTINUOUS:
      return res::LoadString(kIdsDiscontinuous);
    case IMP_PROBLEM_HEADER_FIELD:
      // A positive signal means a field of that 1-based signal; 0 means a field of the file
      // header.
      return p.signal > 0 ? FilledString(kIdsSignalField, {name, signal}) : FilledString(kIdsHeaderField, {name});
    case IMP_PROBLEM_READER_ERROR:
      return FilledString(kIdsReaderError, {sys::FileNameOf(pluginPath), Number(p.stated)});
    // NOT_THIS_FORMAT, NONE and any unknown code give an empty text.
    default:
      return {};
  }
}

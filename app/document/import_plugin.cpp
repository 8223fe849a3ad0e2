#include "app/document/import_plugin.h"

#include <cstring>

#include "platform/system/program_folder.h"

sys::DynamicLibrary PluginModule;

void ReleasePluginModule(const std::string& recordingPath) {
  if (!PluginModule.IsLoaded()) return;
  if (auto exitFile = PluginModule.Function<ImpExitDLLFile>("ExitDLLFile")) exitFile(recordingPath.c_str(), 0);
  PluginModule.Unload();
}

std::string GetDsiPluginPath() { return sys::PathBesideProgram("RXQD_IMP_DSI.so"); }

std::vector<std::string> PluginChannelNames(sys::DynamicLibrary& module, const std::string& path,
                                            std::int16_t montage, int channels) {
  if (channels <= 0 || channels > 32) return {};
  auto chName = module.Function<ImpGetChName>("GetChName");
  if (chName == nullptr) return {};
  std::vector<char> buffer(static_cast<std::size_t>(channels) * IMP_NAME_CAPACITY, '\0');
  if (chName(path.c_str(), montage, buffer.data(), IMP_NAME_CAPACITY) == 0) return {};
  std::vector<std::string> names;
  for (int c = 0; c < channels; ++c)
    names.push_back(PluginText(buffer.data() + static_cast<std::size_t>(c) * IMP_NAME_CAPACITY, IMP_NAME_CAPACITY));
  return names;
}

std::string PluginText(const char* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return {};
  const void* end = std::memchr(buffer, 0, static_cast<std::size_t>(capacity));
  const std::size_t n = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer)
                                       : static_cast<std::size_t>(capacity);
  return std::string(buffer, n);
}

// Fuzz target: any bytes as an EDF or BDF file read through the DSI plug-in's exports, in the
// order the program calls them when it opens a recording and pages through it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document/import_plugin_abi.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/program_folder.h"

namespace {

// Builds the input's path once per process: /dev/shm when it is writable, else /tmp, with the
// process id so that parallel fuzzer processes never share a file.
const std::string& FilePath() {
  static const std::string path = [] {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/fuzz_edfplugin_" + std::to_string(getpid()) + ".edf";
  }();
  return path;
}

// Loads the plug-in beside the program on first use and keeps it loaded; if it cannot be found,
// the whole run aborts rather than passing every input untested.
sys::DynamicLibrary& Plugin() {
  static sys::DynamicLibrary module;
  if (!module.IsLoaded() && !module.Load(sys::PathBesideProgram("RXQD_IMP_DSI.so"))) {
    std::fprintf(stderr, "RXQD_IMP_DSI.so not found beside the fuzzer\n");
    std::abort();
  }
  return module;
}

// Looks the export up by name on each call and returns it typed as F.
template <class F>
F Export(const char* name) {
  return Plugin().Function<F>(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // Stays valid for the whole call, because it points into the static string, which is never
  // changed.
  const char* path = FilePath().c_str();
  auto exitFile = Export<ImpExitDLLFile>("ExitDLLFile");
  ImpFileProblem problem{};
  // A zero from CheckFileType counts as refused: only the problem query and ExitDLLFile run then.
  if (Export<ImpCheckFileType>("CheckFileType")(path) == 0) {
    Export<ImpGetFileProblem>("GetFileProblem")(path, &problem);
    exitFile(path, 0);
    return 0;
  }
  Export<ImpGetFileProblem>("GetFileProblem")(path, &problem);
  std::int16_t montage = 0, calibration = 0;
  Export<ImpSelectMontCal>("SelectMontCal")(path, &montage, &calibration);
  const int channels = Export<ImpGetChNum>("GetChNum")(path, montage);
  Export<ImpGetDataType>("GetDataType")(path);
  std::uint16_t time8[8] = {};
  Export<ImpGetActualTime>("GetActualTime")(path, 0, montage, 0, time8);
  // A negative, zero or very large channel count skips the per-channel calls, so buffers sized
  // from it stay bounded.
  if (channels > 0 && channels <= 512) {
    std::vector<ImpCalRecord> cal(static_cast<std::size_t>(channels));
    Export<ImpGetCalInfo>("GetCalInfo")(path, montage, calibration, cal.data());
    // One fixed slot of IMP_NAME_CAPACITY bytes per channel, with that slot size passed along.
    std::vector<char> names(static_cast<std::size_t>(channels) * IMP_NAME_CAPACITY);
    Export<ImpGetChName>("GetChName")(path, montage, names.data(), IMP_NAME_CAPACITY);
    std::vector<ImpFilterRecord> filters(static_cast<std::size_t>(channels));
    Export<ImpGetFilterInfo>("GetFilterInfo")(path, montage, -1, filters.data());
    for (int c = 0; c < channels; ++c) {
      double rate = 0.0, perCm = 0.0;
      std::uint32_t count = 0;
      Export<ImpGetSampling>("GetSampling")(path, montage, c, &rate);
      Export<ImpGetDataNum>("GetDataNum")(path, 0, montage, c, &count);
      Export<ImpGetCalUnitPerCm>("GetCalUnitPerCm")(path, montage, c, &perCm);
      ImpReadRequest request{};
      // Starts 64 samples before the reported count and asks for 128, so the read crosses the end:
      // a count of 1000 gives samples 936 to 1063.
      request.first = count > 64 ? count - 64 : 0;
      request.count = 128;
      std::vector<float> samples(request.count);
      Export<ImpGetRawData>("GetRawData")(path, 0, montage, c, request, samples.data());
      std::vector<std::uint16_t> words(100);
      Export<ImpGetRawWordData>("GetRawWordData")(path, 0, montage, c, 0, 100, words.data());
    }
  }
  const int events = Export<ImpGetEventNum>("GetEventNum")(path, 0, montage);
  // At most 64 event positions and 64 type names are asked for, whatever the counts.
  for (int e = 0; e < events && e < 64; ++e) {
    std::int32_t position = 0, type = 0;
    Export<ImpGetEventPos>("GetEventPos")(path, 0, montage, e, &position, &type);
  }
  char text[IMP_TEXT_CAPACITY];
  const int types = Export<ImpGetEventTypeNum>("GetEventTypeNum")(path);
  for (int t = 0; t < types && t < 64; ++t) Export<ImpGetEventName>("GetEventName")(path, t, text, IMP_TEXT_CAPACITY);
  // Called last, after every query on the path.
  exitFile(path, 0);
  return 0;
}

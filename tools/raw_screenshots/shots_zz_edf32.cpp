// The first page of a 32-channel EDF recording, opened through the EDF plug-in beside the
// program in a 1366 x 768 window laid out as at the program's first start: every channel's
// name readable over its waves. Runs last: it leaves the EDF recording open.
#include <edflib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "tools/raw_screenshots/shots.h"

namespace {

// 32 electrodes of the extended 10-20 system, as a 32-channel cap names them.
constexpr const char* kLabels[32] = {"Fp1", "Fp2", "F7",  "F3",  "Fz",  "F4",  "F8",  "FC5", "FC1", "FC2", "FC6",
                                     "T7",  "C3",  "Cz",  "C4",  "T8",  "TP9", "CP5", "CP1", "CP2", "CP6", "TP10",
                                     "P7",  "P3",  "Pz",  "P4",  "P8",  "PO9", "O1",  "Oz",  "O2",  "PO10"};

bool WriteEdf32(const std::string& path) {
  constexpr int kRate = 128;
  constexpr int kSeconds = 120;
  const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, 32);
  if (handle < 0) return false;
  for (int c = 0; c < 32; ++c) {
    edf_set_samplefrequency(handle, c, kRate);
    edf_set_physical_maximum(handle, c, 200.0);
    edf_set_physical_minimum(handle, c, -200.0);
    edf_set_digital_maximum(handle, c, 32767);
    edf_set_digital_minimum(handle, c, -32768);
    edf_set_physical_dimension(handle, c, "uV");
    edf_set_label(handle, c, kLabels[c]);
  }
  std::vector<double> buf(kRate);
  for (int sec = 0; sec < kSeconds; ++sec)
    for (int c = 0; c < 32; ++c) {
      for (int k = 0; k < kRate; ++k) {
        const double t = sec + static_cast<double>(k) / kRate;
        buf[static_cast<std::size_t>(k)] = 40.0 * std::sin(2.0 * M_PI * (6.0 + c % 7) * t) + 15.0 * std::sin(2.0 * M_PI * 1.1 * t + c);
      }
      if (edfwrite_physical_samples(handle, buf.data()) != 0) return false;
    }
  return edfclose_file(handle) == 0;
}

bool ShootEdf32(ShotContext& c) {
  const std::string path = (std::filesystem::temp_directory_path() / "qlm_shots_32ch.edf").string();
  if (!WriteEdf32(path)) return false;
  // The night's scoring is not kept: nothing asks to save it.
  ResultModifiedState = 0;
  PluginPath.clear();
  if (ui::App::Current() == nullptr || ui::App::Current()->OpenDocumentFile(path, false) == nullptr) return false;
  PaneRowRatio = 0.5;
  PaneColumnRatio = 0.6;
  c.frame.MoveWindow(ui::Rect{0, 0, 1366, 768});
  c.frame.LayoutPanes();
  c.frame.SetPageByEpoch(0, 0);
  c.frame.RefreshAllViews(-1);
  testhooks::ProcessMessages();
  const std::string out = c.out + "/edf32_first_page.png";
  const bool ok = testhooks::RenderWindowToPng(c.frame, out);
  std::printf("%s: %d channels, %s\n", out.c_str(), c.frame.GetDocument() != nullptr ? c.frame.GetDocument()->RecordInfo.channelCount : -1,
              ok ? "written" : "FAILED");
  std::filesystem::remove(path);
  return ok;
}

const ShotRegistrar kEdf32("zz_edf32", ShootEdf32);

}  // namespace

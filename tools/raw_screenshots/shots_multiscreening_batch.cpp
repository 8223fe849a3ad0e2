// The closing message of a multi-screening batch as the user meets it: the open animal day
// and a second one staged, and a third recording, gone from its folder by the time the batch
// reaches it, named with the reason. In English and Japanese. The batch opens recordings of
// its own, so this shot runs after the others.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/application/qlm2_analyzer_app.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tools/raw_screenshots/shots.h"

namespace {

bool WriteDay(const std::string& path, int animals, double hours) {
  samples::Options o;
  o.kind = samples::Kind::Animal;
  o.hours = hours;
  o.animals = animals;
  std::string error;
  if (samples::WriteSampleRecording(o, path, &error)) return true;
  std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return false;
}

bool ShootLanguage(ShotContext& c, const std::string& folder, const std::string& suffix) {
  const std::string first = folder + "/cage-a.fyd";
  const std::string second = folder + "/cage-b.fyd";
  const std::string gone = folder + "/cage-c.fyd";
  // The open recording's scoring is given up on purpose: the batch replaces it.
  ResultModifiedState = 0;
  if (c.app.OpenDocumentFile(first) == nullptr) return false;
  c.frame.OpenMultiScreeningDlg();
  LyrDlgMultiScreening* dlg = c.frame.MultiScreeningDlg;
  if (dlg == nullptr) return false;
  // The list as "&Add" leaves it (the file dialog itself is another picture's).
  dlg->Settings.FileList.push_back(second);
  dlg->Settings.FileList.push_back(gone);
  const std::string path = c.out + "/multiscreening_closing" + suffix + ".png";
  testhooks::Reset();
  testhooks::RenderNextMessageBoxToPng(path);
  dlg->RunScreening(0);
  testhooks::ProcessMessages();
  const bool ok = testhooks::ShownMessageBoxes().size() == 1 && std::filesystem::exists(path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  return ok;
}

bool Shoot(ShotContext& c) {
  const std::string folder = std::filesystem::absolute(c.out + "/multiscreening_batch").lexically_normal().string();
  std::filesystem::create_directories(folder);
  if (!WriteDay(folder + "/cage-a.fyd", 3, 1.0) || !WriteDay(folder + "/cage-b.fyd", 2, 0.5)) return false;
  bool ok = ShootLanguage(c, folder, "");
  res::SetLanguage(res::Language::Japanese);
  ok = ShootLanguage(c, folder, "_ja") && ok;
  res::SetLanguage(res::Language::English);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return ok;
}

ShotRegistrar reg("multiscreening_batch", Shoot, true);

}  // namespace

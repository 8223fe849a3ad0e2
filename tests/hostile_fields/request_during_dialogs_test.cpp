// The sweep over every dialog the menus of every window reach (tests/hostile_fields/
// dialog_sweep.h), with a recording open: while each dialog, box, common dialog and context
// menu is open, a remote screening request for another recording comes through the program's
// socket as the sender tool sends it; then each dialog's OK is pressed and, the dialog opened
// afresh, its Cancel (a file dialog that proposes a name is answered with it, then cancelled).
// Every request is refused and changes nothing: the recording open stays the first, no file
// written names the other recording, and the other recording's folder stays as it was.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/frame/lyr_dlg_calibration.h"
#include "app/frame/remote_screening.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "tests/hostile_fields/dialog_sweep.h"
#include "tests/support/remote_request.h"

namespace {

namespace fs = std::filesystem;

// Names and bytes of the files under a folder.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class RequestsDuringDialogs : public HostileFields {
 protected:
  void SetUp() override {
    HostileFields::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(folder_->Path() + "/other");
    other_ = folder_->Path() + "/other/other.fyd";
    samples::Options o;
    o.kind = samples::Kind::Animal;
    o.hours = 0.1;
    o.rateHz = 64;
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, other_, &error)) << error;
    otherFiles_ = FilesUnder(folder_->Path() + "/other");
    testhooks::WatchMessageBoxes([this](const std::string& text) { Request("a box \"" + text.substr(0, 60) + "\""); });
    testhooks::WatchPopupMenus([this] { Request("a context menu"); });
    testhooks::ChooseCommonDialogAnswers([this](const ui::CommonDialogStart& s) { return Common(s); });
  }

  // The request, sent while `where` is open: refused, and the first recording stays.
  void Request(const std::string& where) {
    if (sending_) return;  // (the refusal's own box)
    sending_ = true;
    const std::int64_t answer = remotereq::Send(other_);
    sending_ = false;
    ++requests_;
    if (!IsRemoteRefusal(answer))
      ADD_FAILURE() << where << ": a request for other.fyd was answered " << answer << ", not refused";
    else
      ++refusals_[answer];
    StillTheFirst(where);
  }

  void StillTheFirst(const std::string& where) {
    if (DocumentLoaded != 1 || Doc().RecordInfo.path != night_)
      ADD_FAILURE() << where << ": the recording open is " << (DocumentLoaded != 0 ? Doc().RecordInfo.path : "none")
                    << ", not night.fyd";
  }

  // Each dialog: the request, then OK; opened again: the request, and Cancel once the dialogs
  // its buttons open were swept (the sweep presses it).
  bool Visit(ui::Dialog& d, const std::string& where) override {
    Progress& p = progress_[where];
    reachedTemplates_.insert(d.TemplateId());
    if (d.IsEnded()) return false;
    const bool ok = p.value == 0 && d.HasControl(ui::IDOK) && d.Item(ui::IDOK).IsEnabled();
    Request(where + (ok ? ", then OK" : ", then Cancel"));
    if (d.IsEnded()) {
      ADD_FAILURE() << where << ": the request ended the dialog";
      p.done = true;
      return false;
    }
    p.value = 1;
    if (ok) {
      const bool shown = d.IsWindowVisible();
      testhooks::ClickControl(d, ui::IDOK);
      ++pressed_;
      StillTheFirst(where + ", after OK");
      if (d.IsEnded() || (shown && !d.IsWindowVisible())) return true;
    }
    p.done = true;
    return false;
  }

  // A file dialog that proposes a name takes it, once; every other common dialog is cancelled.
  ui::CommonDialogAnswer Common(const ui::CommonDialogStart& s) {
    static const char* const kKinds[] = {"file", "folder", "colour", "font", "print"};
    Request(std::string("a ") + kKinds[static_cast<int>(s.kind)] + " dialog proposing \"" + s.fileName + "\"");
    commonThisRun_ = true;
    ui::CommonDialogAnswer a;
    a.result = ui::IDCANCEL;
    if (cancelCommon_ || s.kind != ui::CommonDialogStart::Kind::File || s.fileName.empty()) return a;
    std::string path = (s.folder.empty() ? folder_->Path() : s.folder) + "/" + s.fileName;
    if (fs::path(s.fileName).extension().empty() && !s.defaultExt.empty()) path += "." + s.defaultExt;
    a.result = ui::IDOK;
    a.paths = {path};
    return a;
  }

  void AfterRun(const std::string& where) override {
    if (commonThisRun_) commonWheres_.insert(where);
    commonThisRun_ = false;
    StillTheFirst(where);
    NothingNamesTheOther(where);
    // A request let through is told once: the first recording is opened again for the next.
    if (DocumentLoaded != 1 || Doc().RecordInfo.path != night_) {
      testhooks::HoldKey(sys::VirtualKey::Control, true);
      Doc().OnNewDocument();
      testhooks::ReleaseHeldKeys();
      if (app_->OpenDocumentFile(night_) == nullptr) ADD_FAILURE() << "night.fyd could not be opened again";
    }
  }

  void BeforeRun() override { written_ = FilesUnder(folder_->Path()); }

  // No file the command wrote names the other recording, and its folder is as it was.
  void NothingNamesTheOther(const std::string& where) {
    for (const auto& [path, bytes] : FilesUnder(folder_->Path())) {
      if (path.rfind(folder_->Path() + "/other/", 0) == 0 || fs::path(path).extension() == ".fyd") continue;
      const auto was = written_.find(path);
      if (was != written_.end() && was->second == bytes) continue;
      if (bytes.find("other.fyd") != std::string::npos || bytes.find("/other/other") != std::string::npos)
        ADD_FAILURE() << where << ": " << fs::path(path).filename().string() << " names other.fyd";
    }
    if (FilesUnder(folder_->Path() + "/other") != otherFiles_) {
      ADD_FAILURE() << where << ": the other recording's folder changed";
      otherFiles_ = FilesUnder(folder_->Path() + "/other");
    }
  }

  // The menu commands whose file dialogs took their proposal, run again with every common dialog
  // cancelled.
  void CancelTheCommonDialogsOf(ui::Frame& frame, const std::string& name) {
    cancelCommon_ = true;
    // (A dialog the command opens before its file dialog takes its proposal and goes on.)
    testhooks::ScriptEveryDialog([](ui::Dialog& d) {
      if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDOK);
    });
    for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(frame)) {
      const std::string where = name + " > " + c.text;
      if (LeftOutCommand(c.id) || commonWheres_.count(where) == 0) continue;
      const std::vector<ui::Window*> before = testhooks::VisibleWindows();
      BeforeRun();
      testhooks::ChooseMenuCommand(frame, c.path, c.id);
      testhooks::ProcessMessages();
      for (ui::Window* w : testhooks::VisibleWindows())
        if (w != &frame && dynamic_cast<ui::DockFrame*>(w) == nullptr &&
            std::find(before.begin(), before.end(), w) == before.end())
          testhooks::CloseByTitleBar(*w);
      testhooks::ProcessMessages();
      ++cancelled_;
      AfterRun(where + ", common dialogs cancelled");
    }
    testhooks::ScriptEveryDialog(nullptr);
    cancelCommon_ = false;
  }

  std::string other_;
  std::map<std::string, std::string> otherFiles_, written_;
  bool sending_ = false, commonThisRun_ = false, cancelCommon_ = false;
  std::set<std::string> commonWheres_;
  std::size_t requests_ = 0, cancelled_ = 0;
  std::map<std::int64_t, std::size_t> refusals_;
};

TEST_F(RequestsDuringDialogs, EveryDialogBoxAndMenuRefusesARequestAndKeepsTheFirstRecording) {
  CMainFrame& f = Frame();
  int commands = SweepContextMenus();
  commands += SweepFrame(f, "main");
  CancelTheCommonDialogsOf(f, "main");
  if (LyrWorkspaceFrame* workspace = f.WorkspaceView()->Frame()) {
    commands += SweepFrame(*workspace, "workspace");
    CancelTheCommonDialogsOf(*workspace, "workspace");
  }
  if (LyrTrendFrame* trend = f.TrendView()->Frame()) {
    commands += SweepFrame(*trend, "trend");
    CancelTheCommonDialogsOf(*trend, "trend");
  }
  if (testhooks::ChooseMenuCommand(f, {3}, ID_RESULT_FILE_COMPARE) && f.ResultCompareFrame != nullptr) {
    commands += SweepFrame(*f.ResultCompareFrame, "result comparison");
    testhooks::ChooseMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT);
    testhooks::ProcessMessages();
  }
  std::size_t dialogs = 0;
  for (const auto& [where, p] : progress_) dialogs += p.value != 0 ? 1 : 0;
  std::cout << commands << " commands, " << dialogs << " dialogs met a request, " << commonWheres_.size()
            << " commands with common dialogs (" << cancelled_ << " run again to cancel them), " << requests_
            << " requests sent:";
  for (const auto& [answer, count] : refusals_) std::cout << " " << count << " refused with answer " << answer;
  std::cout << "\n";
  EXPECT_GT(dialogs, 40u);
  // The dialogs the fault was found with are among them.
  for (int id : {IDD_CALIBRATION, IDD_DATA_PROCESSING})
    EXPECT_TRUE(reachedTemplates_.count(id) != 0) << "template " << id << " not reached";
  EXPECT_TRUE(std::any_of(commonWheres_.begin(), commonWheres_.end(),
                          [](std::string w) {
                            w.erase(std::remove(w.begin(), w.end(), '&'), w.end());
                            return w.find("Result Analysis File Save") != std::string::npos;
                          }))
      << "the result file's Save was not reached";
}

}  // namespace

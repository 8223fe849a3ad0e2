// The remote screening request: its block, the copies it asks for, and a request sent through
// the program's socket, by the sender tool and in process, handled while the frame runs.
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/stored_settings/program_settings.h"
#include "app/frame/remote_screening.h"
#include "app/scoring/multi_screening_setting.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/frame/lyr_dlg_calibration.h"
#include "app/frame/window_command_states.h"
#include "app_shell/app_fixture.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/command.h"
#include "platform/system/copy_data_channel.h"
#include "platform/system/file_system.h"
#include "platform/system/process.h"
#include "sample_recording.h"
#include "platform/testing/system_stand_ins.h"
#include "tests/support/remote_request.h"

namespace fs = std::filesystem;

namespace {

// Turns a string into the byte payload of a copy-data message, copying by size so the NUL bytes
// inside a built request block are kept.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Creates or overwrites the file with the text; the stream is a temporary, so it is closed and
// flushed before the next statement reads the file.
void Touch(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

// Reads the whole file into a string; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each row builds a block for one data path and copy flag, parses it back and checks how the
// result path splits: the folder keeps its trailing slash, the name loses its extension, a path
// ending in a slash has an empty name, and an empty path gives an empty folder and name.
TEST(RemoteScreeningBlock, FieldsAndTheResultPathsFolderAndName) {
  struct Case {
    std::string resultPath;
    std::uint16_t copy;
    std::string folder;
    std::string name;
  } cases[] = {
      {"/out/copies/patient7.xyz", 1, "/out/copies/", "patient7"},
      {"/out/copies/patient7", 0, "/out/copies/", "patient7"},
      {"/out/copies/", 1, "/out/copies/", ""},
      {"", 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resultPath);
    const std::string block = BuildRemoteScreeningRequest("/data/night 1.fyd", c.copy, c.resultPath);
    // The block is a fixed 262 bytes followed by the result path and one terminating byte; for the
    // first row that is 262 + 24 + 1 = 287.
    EXPECT_EQ(block.size(), 262 + c.resultPath.size() + 1);
    const RemoteScreeningRequest r = ParseRemoteScreeningRequest(Bytes(block));
    EXPECT_EQ(r.dataPath, "/data/night 1.fyd");
    EXPECT_EQ(r.copyFlag, c.copy);
    EXPECT_EQ(r.resultFolder, c.folder);
    EXPECT_EQ(r.resultName, c.name);
  }
  // A short block reads what it holds and nothing beyond.
  const RemoteScreeningRequest shortOne = ParseRemoteScreeningRequest(Bytes("/data/a.fyd"));
  EXPECT_EQ(shortOne.dataPath, "/data/a.fyd");
  EXPECT_EQ(shortOne.copyFlag, 0);
  EXPECT_TRUE(shortOne.resultName.empty());
  // A data path without its NUL stops at 260 bytes.
  const RemoteScreeningRequest unterminated = ParseRemoteScreeningRequest(Bytes(std::string(300, 'a')));
  EXPECT_EQ(unterminated.dataPath.size(), 260u);
}

// Each test gets a fresh temporary root with empty data/ and out/ folders and a recording
// data/night.fyd whose content is the word "recording", so every copy can be checked by its
// content.
class RemoteCopies : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(sys::CreateTempFolder("qlm-remote-"));
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "out");
    data_ = (root_ / "data" / "night.fyd").string();
    Touch(data_, "recording");
  }
  void TearDown() override {
    std::error_code ec;
    // Owner permissions are given back to every entry before removal because a test marks a target
    // read-only; errors land in ec and are ignored, so teardown never throws.
    for (auto& e : fs::recursive_directory_iterator(root_, ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  std::string In(const std::string& rel) const { return (root_ / rel).string(); }
  fs::path root_;
  std::string data_;
};

// The result files are found by the recording's stem followed by an underscore, so other_01.raf is
// left out; each copy takes the result name in place of the stem and keeps its own extension.
TEST_F(RemoteCopies, RecordingAndResultFilesTakeTheResultName) {
  Touch(In("data/night_01.raf"), "first");
  Touch(In("data/night_02.raf"), "second");
  Touch(In("data/other_01.raf"));
  // The arguments are the recording, the target folder, the result name, a mode and a result
  // folder; a nonzero return means the copy succeeded.
  ASSERT_NE(CopyRemoteScreeningResults(data_, In("out"), "p7", 0, ""), 0);
  EXPECT_EQ(Slurp(In("out/p7.fyd")), "recording");
  EXPECT_EQ(Slurp(In("out/p7_01.raf")), "first");
  EXPECT_EQ(Slurp(In("out/p7_02.raf")), "second");
  EXPECT_FALSE(fs::exists(In("out/p7_01.raf.fyd")));
  // Exactly three entries prove that only the recording and its own two result files were copied.
  EXPECT_EQ(std::distance(fs::directory_iterator(In("out")), fs::directory_iterator()), 3);
}

// Here every source is its own destination; the files must keep their content, so nothing is
// truncated by copying onto itself.
TEST_F(RemoteCopies, OwnFolderAndNameCopyNothingOntoItself) {
  Touch(In("data/night_01.raf"), "first");
  ASSERT_NE(CopyRemoteScreeningResults(data_, In("data/"), "night", 0, ""), 0);
  EXPECT_EQ(Slurp(data_), "recording");
  EXPECT_EQ(Slurp(In("data/night_01.raf")), "first");
}

// In mode 1 the result files are looked for in the given results folder, not beside the recording;
// an existing read-only target is overwritten and stays read-only.
TEST_F(RemoteCopies, ResultFolderModeAndReadOnlyTargets) {
  fs::create_directories(root_ / "results");
  Touch(In("results/night_03.raf"), "third");
  Touch(In("out/p7.fyd"), "old");
  sys::SetReadOnly(In("out/p7.fyd"), true);
  ASSERT_NE(CopyRemoteScreeningResults(data_, In("out"), "p7", 1, In("results")), 0);
  EXPECT_EQ(Slurp(In("out/p7.fyd")), "recording");
  EXPECT_TRUE(sys::IsReadOnly(In("out/p7.fyd")));
  EXPECT_EQ(Slurp(In("out/p7_03.raf")), "third");
}

// With no night_*.raf anywhere the call returns 0 and leaves fileNotFound as the last file error.
TEST_F(RemoteCopies, NoResultFileFailsWithItsCause) {
  EXPECT_EQ(CopyRemoteScreeningResults(data_, In("out"), "p7", 0, ""), 0);
  EXPECT_EQ(sys::LastFileError().cause, sys::FileErrorCause::fileNotFound);
  // The recording itself was copied before the search.
  EXPECT_TRUE(fs::exists(In("out/p7.fyd")));
}

// Starts the program, records every folder the program asks the shell to open instead of opening
// it, writes a 0.1-hour sample recording at 128 Hz under data/, and takes the socket path the
// program listens on.
class RemoteRequest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    testhooks::Reset();
    // Answering kShellOk makes every opening look successful to the program.
    sys::SetDocumentOpener([this](const std::string& path) {
      opened_.push_back(path);
      return sys::kShellOk;
    });
    samples::Options o;
    o.hours = 0.1;
    o.rateHz = 128;
    fs::create_directories(folder_->Path() + "/data");
    night_ = folder_->Path() + "/data/night.fyd";
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, night_, &error)) << error;
    socket_ = sys::CopyDataSocketPath(kRemoteRequestProgramName);
  }
  void TearDown() override {
    // Removes the recorder so later tests get the default opener again.
    sys::SetDocumentOpener({});
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }
  // Runs the sender on another thread while the program handles messages.
  template <typename Send>
  void WhileProgramRuns(Send send) {
    // The sender blocks until the program answers, and the program only answers while its messages
    // are pumped, so this thread pumps every 5 ms until the sender sets done; without the pump
    // both would wait forever. Joining before return keeps the referenced locals alive.
    std::atomic<bool> done{false};
    std::thread sender([&] {
      send();
      done = true;
    });
    while (!done) {
      testhooks::ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sender.join();
  }
  std::string night_;
  std::string socket_;
  std::vector<std::string> opened_;
};

// End to end: the screening writes night_01.raf beside the recording, the copies take the name p7
// with the .txt extension dropped, the data folder and then the output folder are opened in that
// order, and the Multi-screening window is gone afterwards.
TEST_F(RemoteRequest, SenderToolGetsTheRecordingScreenedAndCopied) {
  ASSERT_TRUE(Frame().IsListeningForRemoteRequests());
  // QLM_BIN_DIR must be set in the environment and name the folder holding the sender tool.
  const std::string tool = std::string(std::getenv("QLM_BIN_DIR")) + "/send_remote_screening";
  const std::string out = folder_->Path() + "/out";
  // Every path is single-quoted for the shell that std::system runs.
  const std::string command =
      "'" + tool + "' --socket '" + socket_ + "' --copy '" + night_ + "' '" + out + "/p7.txt'";
  int status = -1;
  WhileProgramRuns([&] { status = std::system(command.c_str()); });
  // std::system returns a wait status; the exit code is only read after WIFEXITED confirms a
  // normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(DocumentLoaded, 1);
  EXPECT_EQ(Doc().RecordInfo.path, night_);
  EXPECT_TRUE(fs::exists(folder_->Path() + "/data/night_01.raf"));
  EXPECT_TRUE(fs::exists(out + "/p7.fyd"));
  EXPECT_TRUE(fs::exists(out + "/p7_01.raf"));
  EXPECT_EQ(opened_, (std::vector<std::string>{folder_->Path() + "/data/", out + "/"}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Complete multi-screening!"}));
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr);
}

// Sends the message in process: the first row's code is answered NotReceived, the second row's
// code gets as far as opening the recording and is answered NotOpened; in both rows no recording
// is loaded, no folder is opened and out/ is never created.
TEST_F(RemoteRequest, WrongCodeAndUnopenableRecordingAreToldAndChangeNothing) {
  struct Case {
    std::uint64_t code;
    std::string path;
    std::int64_t answer;
    std::string text;
  } cases[] = {
      {521, night_, kRemoteAnswerNotReceived,
       "The screening information could not be reseived from acquisition software."},
      {522, folder_->Path() + "/data/missing.fyd", kRemoteAnswerNotOpened,
       "ERR: autoscreening\nThe recording " + folder_->Path() + "/data/missing.fyd could not be opened, so it was "
       "not screened."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Resetting per row makes the last shown box belong to this row.
    testhooks::Reset();
    opened_.clear();
    sys::CopyDataMessage m;
    m.code = c.code;
    m.bytes = Bytes(BuildRemoteScreeningRequest(c.path, 1, folder_->Path() + "/out/p7"));
    bool sent = false;
    std::int64_t result = -1;
    // result receives the answer value the program returns for the message.
    WhileProgramRuns([&] { sent = sys::SendCopyData(socket_, m, &result, nullptr); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(result, c.answer);
    ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
    EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, c.text);
    EXPECT_EQ(DocumentLoaded, 0);
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(fs::exists(folder_->Path() + "/out"));
  }
}

// Every answer that is not "done" reaches the sender's user with its own cause: a refusal
// (the Multi-screening window is open, a screening runs) exits 3, a failure (wrong code, a
// recording that cannot be opened) exits 4; the program's box says the same, and nothing is
// opened or copied.
TEST_F(RemoteRequest, SenderToolTellsTheTrueCauseOfEachRefusalAndFailure) {
  const std::string tool = std::string(std::getenv("QLM_BIN_DIR")) + "/send_remote_screening";
  const std::string missing = folder_->Path() + "/data/missing.fyd";
  const std::string errors = folder_->Path() + "/stderr.txt";
  const std::string windowOpen =
      "The Multi-screening window is open, so the request was refused: close that window, then send the request "
      "again.";
  const std::string screeningRuns =
      "A screening is running, so the request was refused: send it again when the screening has ended.";
  const std::string notReceived = "The screening information could not be reseived from acquisition software.";
  const std::string notOpened = "The recording " + missing + " could not be opened, so it was not screened.";
  struct Case {
    const char* what;
    bool openWindow;
    bool screening;
    std::string code;
    std::string recording;
    int exit;
    std::string told;  // on the standard error after "send_remote_screening: "
    std::string box;
  } cases[] = {
      {"Multi-screening window open", true, false, "522", night_, 3, windowOpen, "ERR: autoscreening\n" + windowOpen},
      {"a screening runs", false, true, "522", night_, 3, screeningRuns, "ERR: autoscreening\n" + screeningRuns},
      {"wrong code", false, false, "521", night_, 4, notReceived, notReceived},
      {"recording not opened", false, false, "522", missing, 4, notOpened, "ERR: autoscreening\n" + notOpened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LyrDlgMultiScreening* window = nullptr;
    if (c.openWindow) {
      // Runs the command that, as the next lines check, leaves the Multi-screening window open on
      // the frame.
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
      window = Frame().MultiScreeningDlg;
      ASSERT_NE(window, nullptr);
    }
    // Makes the program see a screening in progress; it is cleared straight after the send so a
    // failing assertion cannot leave it set for later rows.
    if (c.screening) ScreeningRunning = 1;
    testhooks::Reset();
    opened_.clear();
    const std::string command = "'" + tool + "' --socket '" + socket_ + "' --code " + c.code + " --copy '" +
                                c.recording + "' '" + folder_->Path() + "/out/p7.txt' 2>'" + errors + "'";
    int status = -1;
    WhileProgramRuns([&] { status = std::system(command.c_str()); });
    ScreeningRunning = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit);
    EXPECT_EQ(Slurp(errors), "send_remote_screening: " + c.told + "\n");
    // The last box says why (an unreadable recording is told by its opening first).
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), c.box);
    EXPECT_EQ(DocumentLoaded, 0);
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(fs::exists(folder_->Path() + "/out"));
    // Cancelling the window and pumping messages leaves no window open, which the later rows need.
    if (window != nullptr) {
      EXPECT_EQ(Frame().MultiScreeningDlg, window) << "the window the user is setting up stays";
      window->ClickButton(ui::IDCANCEL);
      testhooks::ProcessMessages();
    }
  }
}

// Even with the copy flag set, a batch whose analysis cannot start yields one box naming the
// recording, opens no folder and creates no output.
TEST_F(RemoteRequest, FailedBatchTellsWhyAndCopiesNothing) {
  // Stored settings that start the analysis after the end of the recording (07:00 - 07:06).
  LyrMultiScreeningSetting stored;
  stored.RangeStartMode = 1;
  stored.RangeStartTime[4] = 12;
  ASSERT_EQ(stored.SaveResume(), 1);
  sys::CopyDataMessage m;
  m.code = kRemoteScreeningCode;
  m.bytes = Bytes(BuildRemoteScreeningRequest(night_, 1, folder_->Path() + "/out/p7"));
  // Passing nullptr for the answer and the error means only delivery is checked here.
  WhileProgramRuns([&] { EXPECT_TRUE(sys::SendCopyData(socket_, m, nullptr, nullptr)); });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "The screening information was not in effect.\n\nIt fails in the analysis of a part of "
                            "data. Please confirm it.\nThe analysis of night.fyd would start at or after the end of "
                            "the recording; it was not screened."});
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(fs::exists(folder_->Path() + "/out"));
}

// With copy flag 0 the screening still completes, only the recording's folder is opened and out/
// is never created.
TEST_F(RemoteRequest, NoCopyFlagOpensTheRecordingFolderOnly) {
  sys::CopyDataMessage m;
  m.code = kRemoteScreeningCode;
  m.bytes = Bytes(BuildRemoteScreeningRequest(night_, 0, folder_->Path() + "/out/p7"));
  WhileProgramRuns([&] { EXPECT_TRUE(sys::SendCopyData(socket_, m, nullptr, nullptr)); });
  EXPECT_EQ(opened_, (std::vector<std::string>{folder_->Path() + "/data/"}));
  EXPECT_FALSE(fs::exists(folder_->Path() + "/out"));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Complete multi-screening!"}));
}

// A request that comes while a window of the program waits for the user (a dialog, a message
// box, a file dialog, a context menu) opens, closes and changes nothing: it is refused at once
// with a word, over the window, and the sender tool exits 3 with the same cause; the window
// then goes on with the recording it was opened on.
TEST_F(RemoteRequest, RequestWhileAWindowWaitsForTheUserIsRefusedAndChangesNothing) {
  const std::string tool = std::string(std::getenv("QLM_BIN_DIR")) + "/send_remote_screening";
  const std::string other = folder_->Path() + "/data/other.fyd";
  samples::Options o;
  o.kind = samples::Kind::Animal;
  o.hours = 0.1;
  o.rateHz = 128;
  std::string error;
  ASSERT_TRUE(samples::WriteSampleRecording(o, other, &error)) << error;
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  const std::string errors = folder_->Path() + "/stderr.txt";
  const std::string refusal =
      "A window of the program is open and waiting for the user (a dialog, a message box or a menu), so the "
      "request was refused: close that window, then send the request again.";
  // The request as the sender tool sends it, from inside the window's wait.
  int status = -1;
  // sends counts the sends per row; sending stops a second, nested send when the refusal's own box
  // shows while the watchers are still installed.
  int sends = 0;
  bool sending = false;
  const auto send = [&] {
    if (sending) return;  // (the refusal's own box)
    sending = true;
    ++sends;
    const std::string command = "'" + tool + "' --socket '" + socket_ + "' --copy '" + other + "' '" +
                                folder_->Path() + "/out/p7.txt' 2>'" + errors + "'";
    // This pump runs inside the window's modal wait, so the program receives the request while
    // that window still waits for the user.
    WhileProgramRuns([&] { status = std::system(command.c_str()); });
    sending = false;
  };
  struct Case {
    const char* what;
    std::function<void()> open;  // opens the window; `send` runs while it waits
  } cases[] = {
      {"the Calibration dialog",
       [&] {
         // The callback runs while the Calibration dialog is up: it sends, then closes the dialog
         // with OK.
         testhooks::ScriptDialog(IDD_CALIBRATION, [&](ui::Dialog& d) {
           send();
           d.ClickButton(ui::IDOK);
         });
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_CALIBRATION));
       }},
      {"a message box",
       [&] {
         testhooks::WatchMessageBoxes([&](const std::string&) { send(); });
         // A yes/no box; the watcher sends while it is shown.
         ui::MessageBox("Go on?", ui::MB_YESNO | ui::MB_ICONQUESTION);
       }},
      {"the result file's Save dialog",
       [&] {
         // The Save dialog is answered with cancel, so no result file is written.
         testhooks::ChooseCommonDialogAnswers([&](const ui::CommonDialogStart&) {
           send();
           ui::CommonDialogAnswer cancel;
           cancel.result = ui::IDCANCEL;
           return cancel;
         });
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_SAVE));
       }},
      {"a context menu",
       [&] {
         // The menu returns its command rather than posting it; the watcher sends while the menu
         // is tracked.
         testhooks::WatchPopupMenus(send);
         ui::Menu menu;
         menu.AppendItem(ID_CALIBRATION, "Calibration");
         ui::TrackPopupMenu(menu, {10, 10}, &Frame(), ui::TPM_RETURNCMD);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testhooks::Reset();
    opened_.clear();
    status = -1;
    sends = 0;
    c.open();
    // One send proves the callback ran, that is, the window really waited.
    ASSERT_EQ(sends, 1) << "the window did not wait";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(Slurp(errors), "send_remote_screening: " + refusal + "\n");
    const std::vector<std::string> boxes = BoxTexts();
    // Searched among all boxes because the refusal box is not necessarily the last one shown.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "ERR: autoscreening\n" + refusal), boxes.end())
        << testing::PrintToString(boxes);
    // The recording opened before the loop stays loaded and unchanged.
    EXPECT_EQ(DocumentLoaded, 1);
    EXPECT_EQ(Doc().RecordInfo.path, night_);
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(fs::exists(folder_->Path() + "/out"));
  }
  // Once no window waits, the same request runs.
  testhooks::Reset();
  // With no window waiting, the same recording is screened and becomes the open one.
  EXPECT_EQ(remotereq::Send(other), kRemoteAnswerDone);
  EXPECT_EQ(Doc().RecordInfo.path, other);
}

// After Stop nobody listens: the send fails with an error naming that cause, and the socket file
// no longer exists.
TEST_F(RemoteRequest, NobodyListeningIsTheSendersFailure) {
  Stop();
  std::string error;
  EXPECT_FALSE(sys::SendCopyData(socket_, sys::CopyDataMessage{}, nullptr, &error));
  EXPECT_NE(error.find("no program listens"), std::string::npos);
  EXPECT_FALSE(fs::exists(socket_));
}

}  // namespace

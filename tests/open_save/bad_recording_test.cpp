// Files that are not recordings, given by every road that opens one: each is told by a message
// that names the file and the cause, the program keeps what it had (or an empty recording),
// the next open works, and no file on disk changes.
#include <edflib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "app/document/import_plugin.h"
#include "app/frame/lyr_dlg_open_dsi_file.h"
#include "app/stored_settings/program_settings.h"
#include "open_save_fixture.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "platform/testing/system_stand_ins.h"

namespace {

constexpr std::uint32_t kFileOpen = 57601;
constexpr std::uint32_t kFirstRecentFile = 57616;

struct BadFile {
  std::string name;
  std::string cause;  // a part of the message
};

class BadRecording : public OpenSaveTest {
 protected:
  void SetUp() override {
    OpenSaveTest::SetUp();
    bad_ = folder_->Path() + "/bad";
    std::filesystem::create_directory(bad_);
  }
  // The bad files of the table, made in their own folder from the good night at `good`.
  std::vector<BadFile> MakeBadFiles(const std::string& good) {
    const std::string whole = Bytes(good);
    std::vector<BadFile> files;
    for (std::size_t size : {std::size_t{9}, std::size_t{100}, std::size_t{5000}, whole.size() / 2}) {
      const std::string name = "cut" + std::to_string(size) + ".fyd";
      WriteBytes(bad_ + "/" + name, whole.substr(0, size));
      files.push_back({name, size < 5000 ? "" : "cut short"});
    }
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    WriteBytes(bad_ + "/noise.fyd", noise);
    files.push_back({"noise.fyd", "not a recording"});
    WriteBytes(bad_ + "/empty.fyd", "");
    files.push_back({"empty.fyd", "empty"});
    std::filesystem::create_directory(bad_ + "/folder.fyd");
    files.push_back({"folder.fyd", "folder"});
    files.push_back({"missing.fyd", "does not exist"});
    std::string raf(4096, '\0');
    raf.replace(0, 3, "RAF");
    WriteBytes(bad_ + "/result.RAF", raf);
    files.push_back({"result.RAF", "result analysis file"});
    return files;
  }
  void ExpectToldOnce(const BadFile& f) {
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u) << f.name;
    EXPECT_NE(texts[0].find(bad_ + "/" + f.name), std::string::npos) << texts[0];
    if (!f.cause.empty()) {
      EXPECT_NE(texts[0].find(f.cause), std::string::npos) << texts[0];
    }
  }
  // After a refusal: the good night is still open, or the document is empty; it opens again.
  void ExpectStillWorking(const std::string& good) {
    if (DocumentLoaded != 0) {
      EXPECT_EQ(Doc().RecordInfo.path, good);
    }
    EXPECT_FALSE(PluginModule.IsLoaded());
    testhooks::Reset();
    ASSERT_NE(app_->OpenDocumentFile(good), nullptr);
    EXPECT_EQ(DocumentLoaded, 1);
    EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  }
  std::string bad_;
};

TEST_F(BadRecording, CommandLineKeepsTheProgramRunning) {
  const std::string good = WriteNight("good.fyd");
  for (const BadFile& f : MakeBadFiles(good)) {
    SCOPED_TRACE(f.name);
    const auto before = Snapshot(bad_);
    testhooks::Reset();
    ASSERT_TRUE(Start({bad_ + "/" + f.name}));
    ExpectToldOnce(f);
    EXPECT_EQ(DocumentLoaded, 0);
    EXPECT_NE(app_->MainFrame(), nullptr);
    ExpectStillWorking(good);
    EXPECT_EQ(Snapshot(bad_), before);
    testhooks::HoldKey(sys::VirtualKey::Control, true);
    Doc().OnNewDocument();
    testhooks::ReleaseHeldKeys();
    Stop();
  }
}

TEST_F(BadRecording, FileOpenDropAndRecentListTellAndKeepTheRecording) {
  ASSERT_TRUE(Start());
  const std::string good = WriteNight("good.fyd");
  const std::vector<BadFile> files = MakeBadFiles(good);
  const char* roads[] = {"File > Open", "drop", "recent list"};
  for (const char* road : roads) {
    for (const BadFile& f : files) {
      SCOPED_TRACE(std::string(road) + ": " + f.name);
      if (std::string(road) == "File > Open" && f.name == "folder.fyd") continue;  // the dialog opens folders
      ASSERT_NE(app_->OpenDocumentFile(good), nullptr);
      const auto before = Snapshot(bad_);
      const std::string path = bad_ + "/" + f.name;
      testhooks::Reset();
      if (std::string(road) == "File > Open") {
        testhooks::AnswerFileDialog(ui::IDOK, {path});
        EXPECT_TRUE(ui::ExecuteCommand(Frame(), kFileOpen));
      } else if (std::string(road) == "drop") {
        testhooks::DropFiles(Frame(), {path});
        testhooks::ProcessMessages();
      } else {
        app_->AddToRecentFileList(path);
        EXPECT_TRUE(ui::ExecuteCommand(Frame(), kFirstRecentFile));
      }
      if (f.name == "result.RAF" && std::string(road) == "drop") {
        // A dropped ".RAF" is taken as a result file: told as one that cannot be read.
        EXPECT_FALSE(BoxTexts().empty());
      } else {
        ExpectToldOnce(f);
      }
      // Files refused at first sight leave the recording in use open.
      if (f.cause != "cut short") {
        EXPECT_EQ(DocumentLoaded, 1);
      }
      EXPECT_EQ(Snapshot(bad_), before);
      if (std::string(road) == "recent list") {
        const auto& recent = app_->RecentFiles();
        const bool listed = std::find(recent.begin(), recent.end(), path) != recent.end();
        EXPECT_EQ(listed, f.name != "missing.fyd" && f.name != "folder.fyd") << "an entry that is no file leaves the list";
      }
      ExpectStillWorking(good);
    }
  }
}

}  // namespace

namespace {

// The DSI file browser of the DSI-only mode: a damaged own file that the browser lists is told
// by name and cause when opened, and the recording in use is let go at most.
TEST_F(BadRecording, DsiBrowserTellsADamagedFile) {
  ASSERT_TRUE(Start());
  const std::string good = WriteNight("good.fyd");
  const std::string whole = Bytes(good);
  WriteBytes(bad_ + "/half.fyd", whole.substr(0, whole.size() / 2));
  ASSERT_NE(app_->OpenDocumentFile(good), nullptr);
  const auto before = Snapshot(bad_);
  DsiOnlyMode = 1;
  PluginPath.clear();
  LastFolderPath = bad_;
  testhooks::Reset();
  testhooks::ScriptDialog(IDD_OPEN_DSI_FILE, [](ui::Dialog& d) {
    ui::Control list = d.Item(IDC_DSI_FILE_LIST);
    ASSERT_EQ(list.GetCount(), 1);
    list.SetSelected(0, true);
    d.ClickButton(ui::IDOK);
    if (!d.IsEnded()) d.ClickButton(ui::IDCANCEL);  // the browser refused it itself
  });
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), kFileOpen));
  DsiOnlyMode = 0;
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
  EXPECT_TRUE(texts[0] == "Select only readable file." ||
              (texts[0].find(bad_ + "/half.fyd") != std::string::npos && texts[0].find("cut short") != std::string::npos))
      << texts[0];
  EXPECT_EQ(Snapshot(bad_), before);
  ExpectStillWorking(good);
}

}  // namespace

namespace {

// A BDF recording shorter than two minutes, opened from File > Open while a night is shown:
// refused by name before the night is let go, which stays open, shown and read-only.
TEST_F(BadRecording, ShortForeignRecordingIsToldByNameAndTheNightStaysOpen) {
  InstallDsiPlugin(folder_->Path());
  ASSERT_TRUE(Start());
  const std::string good = WriteNight("good.fyd");
  ASSERT_NE(app_->OpenDocumentFile(good), nullptr);
  Frame().JumpToEpoch(5, 1);
  const std::int32_t seconds = Doc().RecordSeconds;
  const std::string path = bad_ + "/minute.bdf";
  EdfSpec spec;
  spec.fileType = EDFLIB_FILETYPE_BDF;
  spec.seconds = 60;
  ASSERT_TRUE(WriteEdfRecording(path, spec));
  const auto before = Snapshot(bad_);
  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), kFileOpen));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{path + "\nData less than 120sec is invalid."});
  EXPECT_EQ(DocumentLoaded, 1);
  EXPECT_EQ(Doc().RecordInfo.path, good);
  EXPECT_EQ(Doc().RecordSeconds, seconds);
  EXPECT_EQ(Doc().CurrentEpoch, 5) << "the night is shown where it was";
  EXPECT_TRUE(sys::IsReadOnly(good));
  EXPECT_FALSE(PluginModule.IsLoaded());
  EXPECT_EQ(Snapshot(bad_), before);
}

}  // namespace

namespace {

// A header field of an EDF or BDF file's bytes, left-aligned and blank-padded.
void SetField(std::string& bytes, std::size_t at, std::size_t width, const std::string& text) {
  std::string f = text;
  f.resize(width, ' ');
  bytes.replace(at, width, f);
}

// Damaged EDF and BDF files, each made by the test from a whole one (4 signals of 100 samples
// in 1-s records, 130 records): each is told by name and cause, and those whose whole data
// records can be read open with them, equal to the same records of the whole file.
TEST_F(BadRecording, DamagedEdfAndBdfFilesAreToldByCauseAndTheirWholeRecordsOpen) {
  InstallDsiPlugin(folder_->Path());
  ASSERT_TRUE(Start());
  const std::string good = WriteNight("good.fyd");
  constexpr std::size_t kHeader = 256 * 5, kSignals = 4;
  struct Case {
    const char* name;
    int type;
    std::function<void(std::string&)> damage;
    std::vector<std::string> told;  // parts of the message after the file's name
    int records;                    // whole records opened; 0: refused
  };
  const std::size_t edfRecord = kSignals * 100 * 2, bdfRecord = kSignals * 100 * 3;
  const std::vector<Case> cases = {
      {"cut.edf", EDFLIB_FILETYPE_EDF, [&](std::string& b) { b.resize(kHeader + 125 * edfRecord + 333); },
       {"cut short", "gives 130 data records", "only 125 whole records"}, 125},
      {"cut.bdf", EDFLIB_FILETYPE_BDF, [&](std::string& b) { b.resize(kHeader + 125 * bdfRecord + 5); },
       {"cut short", "gives 130 data records", "only 125 whole records"}, 125},
      {"stub.edf", EDFLIB_FILETYPE_EDF, [&](std::string& b) { b.resize(kHeader + 60 * edfRecord); },
       {"less than 120sec", "gives 130 data records", "only 60 whole records"}, 0},
      {"extra.edf", EDFLIB_FILETYPE_EDF, [](std::string& b) { b += std::string(77, 'x'); },
       {"77 bytes after its last data record", "left out"}, 130},
      {"count.edf", EDFLIB_FILETYPE_EDF, [](std::string& b) { SetField(b, 236, 8, "99999999"); },
       {"gives 99999999 data records", "only 130 whole records"}, 130},
      {"unfinished.edf", EDFLIB_FILETYPE_EDF, [](std::string& b) { SetField(b, 236, 8, "-1"); },
       {"does not give the number of data records", "holds 130 whole records"}, 130},
      {"length.edf", EDFLIB_FILETYPE_EDF, [](std::string& b) { SetField(b, 184, 8, "1024"); },
       {"header length is given as 1024 bytes", "needs 1280 bytes", "cannot be opened"}, 0},
      {"digital.bdf", EDFLIB_FILETYPE_BDF,
       [](std::string& b) {
         SetField(b, 256 + kSignals * 120 + 8, 8, "8388607");
         SetField(b, 256 + kSignals * 128 + 8, 8, "-8388608");
       },
       {"signal 2 (EEG 2)", "digital minimum of 8388607", "digital maximum of -8388608"}, 0},
      {"duration.edf", EDFLIB_FILETYPE_EDF, [](std::string& b) { SetField(b, 244, 8, "0"); },
       {"data record duration of 0 s"}, 0},
      {"gaps.edf", EDFLIB_FILETYPE_EDFPLUS, [](std::string& b) { SetField(b, 192, 44, "EDF+D"); },
       {"discontinuous", "not supported"}, 0},
  };
  // The whole files' samples, channel by channel.
  std::map<int, std::vector<std::vector<float>>> whole;
  for (int type : {EDFLIB_FILETYPE_EDF, EDFLIB_FILETYPE_BDF, EDFLIB_FILETYPE_EDFPLUS}) {
    EdfSpec spec;
    spec.fileType = type;
    const std::string path = folder_->Path() + "/whole" + std::to_string(type) + (type == 2 ? ".bdf" : ".edf");
    ASSERT_TRUE(WriteEdfRecording(path, spec));
    ASSERT_NE(app_->OpenDocumentFile(path), nullptr) << testing::PrintToString(BoxTexts());
    for (int c = 0; c < 4; ++c) {
      std::vector<float> samples(100 * 130);
      ASSERT_EQ(Doc().ReadChannelSpan(c, 0, static_cast<std::uint32_t>(samples.size()), samples.data()), 1);
      whole[type].push_back(std::move(samples));
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = bad_ + "/" + c.name;
    std::string bytes = Bytes(folder_->Path() + "/whole" + std::to_string(c.type) + (c.type == 2 ? ".bdf" : ".edf"));
    c.damage(bytes);
    WriteBytes(path, bytes);
    ASSERT_NE(app_->OpenDocumentFile(good), nullptr);
    const auto before = Snapshot(bad_);
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), kFileOpen));
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[0].rfind(path + "\n", 0), 0u) << texts[0];
    for (const std::string& part : c.told) EXPECT_NE(texts[0].find(part), std::string::npos) << part << "\n" << texts[0];
    EXPECT_EQ(Snapshot(bad_), before);
    if (c.records == 0) {
      EXPECT_EQ(Doc().RecordInfo.path, good) << "the night in use stays open";
      EXPECT_FALSE(PluginModule.IsLoaded());
      continue;
    }
    ASSERT_EQ(Doc().RecordInfo.path, path);
    ASSERT_EQ(Doc().RecordInfo.channelCount, 4);
    for (int ch = 0; ch < 4; ++ch) {
      const std::uint32_t n = 100u * static_cast<std::uint32_t>(c.records);
      ASSERT_EQ(Doc().ChInfo[ch].dataCount, n);
      std::vector<float> samples(n);
      ASSERT_EQ(Doc().ReadChannelSpan(ch, 0, n, samples.data()), 1);
      const std::vector<float>& w = whole[c.type][static_cast<std::size_t>(ch)];
      EXPECT_TRUE(std::equal(samples.begin(), samples.end(), w.begin())) << "channel " << ch;
    }
  }
}

}  // namespace

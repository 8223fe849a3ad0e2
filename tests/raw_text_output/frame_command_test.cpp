// "Raw data Text Output..." from the main frame's menu: when it is offered, and the dialog's
// choices reaching the written file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "app/document/stored_limits.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_raw_dlg_text_output.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "tests/navigation/nav_fixture.h"
#include "tests/page_buffers/page_fixture.h"

namespace {

class RawTextCommand : public NavTest {
 protected:
  // The navigation fixture's short epochs are not what the settings file holds: the settings
  // writer keeps them out of the file (what it reports is tested with the stored limits).
  void SetUp() override {
    SetWriteFaultHandler([](const std::string&, const std::string&) {});
    NavTest::SetUp();
  }
  void TearDown() override {
    ScreeningRunning = 0;
    NavTest::TearDown();
    SetWriteFaultHandler(nullptr);
  }
  // A recording of two channels at 10 Hz, three epochs of 2 s.
  void AttachSmallRecording(const std::string& source) {
    Load(2, 2, 3);
    pagefix::Recording rec;
    rec.channels = 2;
    rec.rate = 10;
    rec.samples = 60;
    rec.sample = [](int c, long long i) { return c == 0 ? static_cast<double>(i) : -1.0; };
    ASSERT_TRUE(pagefix::WriteOwnRaw(source, rec));
    pagefix::Attach(Doc(), source, 0, rec);
  }
};

TEST_F(RawTextCommand, OfferedWhileARecordingIsLoadedAndNoRunGoes) {
  CMainFrame& f = Frame();
  EXPECT_GE(f.GetMenu()->GetSubMenu(0)->FindPosition(ID_RAW_TEXT_OUTPUT), 0);
  EXPECT_TRUE(ui::QueryCommandState(f, ID_RAW_TEXT_OUTPUT).IsEnabled());
  ScreeningRunning = 1;
  EXPECT_FALSE(ui::QueryCommandState(f, ID_RAW_TEXT_OUTPUT).IsEnabled());
  ScreeningRunning = 0;
  DocumentLoaded = 0;
  EXPECT_FALSE(ui::QueryCommandState(f, ID_RAW_TEXT_OUTPUT).IsEnabled());
  DocumentLoaded = 1;

  FrameWindowState s;
  s.loaded = true;
  EXPECT_TRUE(WindowCommandState(ID_RAW_TEXT_OUTPUT, s)->enabled);
  for (bool FrameWindowState::*flag : {&FrameWindowState::screeningRunning, &FrameWindowState::reportOpen,
                                       &FrameWindowState::multiScreeningOpen}) {
    FrameWindowState t = s;
    t.*flag = true;
    EXPECT_FALSE(WindowCommandState(ID_RAW_TEXT_OUTPUT, t)->enabled);
  }
  FrameWindowState screeningWindow = s;
  screeningWindow.screeningOpen = true;  // only the run matters, not the window
  EXPECT_TRUE(WindowCommandState(ID_RAW_TEXT_OUTPUT, screeningWindow)->enabled);
}

TEST_F(RawTextCommand, MenuCommandWritesTheChosenTable) {
  const std::string dir = ::testing::TempDir();
  const std::string out = dir + "raw_text_cmd.txt";
  AttachSmallRecording(dir + "raw_text_cmd.fyd");
  Doc().ChInfo[0].unit = "uV";
  Doc().ChInfo[1].unit = "mV";
  const std::int32_t savedLimit = OutputMaxLines;
  const std::uint16_t savedTab = OutputDelimiterIsTab;
  OutputMaxLines = -100;
  OutputDelimiterIsTab = 1;

  // Closed: nothing is written.
  testhooks::ScriptDialog(LyrRawDlgTextOutput::kTemplateId,
                          [](ui::Dialog& d) { testhooks::ClickControl(d, ui::IDCANCEL); });
  Frame().OnCmdMsg(ID_RAW_TEXT_OUTPUT, ui::CmdMode::Execute, nullptr);
  EXPECT_FALSE(std::filesystem::exists(out));

  testhooks::AnswerFileDialog(ui::IDOK, {out});
  testhooks::ScriptDialog(LyrRawDlgTextOutput::kTemplateId, [](ui::Dialog& d) {
    testhooks::ClickControl(d, LyrRawDlgTextOutput::kPath);
    testhooks::ClickControl(d, ui::IDOK);
  });
  Frame().OnCmdMsg(ID_RAW_TEXT_OUTPUT, ui::CmdMode::Execute, nullptr);
  std::ifstream in(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both channels (one rate), all three epochs, tab-separated, CR LF.
  EXPECT_NE(text.find("\r\n\r\nTime\tuV\tmV\t\r\n01.00:00:00.000\t0.000000\t-1.000000\t\r\n"), std::string::npos);
  EXPECT_NE(text.find("01.00:00:05.900\t59.000000\t-1.000000\t\r\n"), std::string::npos);
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, res::LoadString(63475));
  OutputMaxLines = savedLimit;
  OutputDelimiterIsTab = savedTab;
  std::filesystem::remove(dir + "raw_text_cmd.fyd");
  std::filesystem::remove(out);
}

// The path chosen in the dialog is replaced before Output by what is no file: the output stops
// with its words, then the path and what it is, and nothing is written there.
TEST_F(RawTextCommand, APathThatBecameNoFileIsToldByNameAndKind) {
  const std::string dir = ::testing::TempDir() + "raw_text_hostile/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  AttachSmallRecording(dir + "night.fyd");
  const auto kindIs = [](const std::string& path, mode_t type) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::uint32_t words;  // 63911 what it is, 63912 what it links to
    std::uint32_t kind;
    std::function<bool(const std::string&)> kept;
  };
  const std::vector<Case> cases = {
      {"link to a device node",
       [](const std::string& p) {
         // A node of its own where the machine lets it be made, the system's null device else.
         const std::string node = p + ".node";
         const bool made = ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         ASSERT_EQ(::symlink(made ? node.c_str() : "/dev/null", p.c_str()), 0);
       },
       63912, 63906,
       [&](const std::string& p) { return kindIs(p, S_IFLNK) && std::filesystem::is_character_file(p); }},
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 63911, 63904,
       [&](const std::string& p) { return kindIs(p, S_IFIFO); }},
      {"folder", [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); }, 63911, 63908,
       [&](const std::string& p) { return kindIs(p, S_IFDIR) && std::filesystem::is_empty(p); }},
      {"link to a kernel file", [](const std::string& p) { ASSERT_EQ(::symlink("/proc/self/status", p.c_str()), 0); },
       63912, 63907, [&](const std::string& p) { return kindIs(p, S_IFLNK); }},
  };
  int n = 0;
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (lang == res::Language::Japanese ? " (Japanese)" : ""));
      testhooks::Reset();
      const std::string out = dir + "out" + std::to_string(n++) + ".txt";
      testhooks::AnswerFileDialog(ui::IDOK, {out});
      testhooks::ScriptDialog(LyrRawDlgTextOutput::kTemplateId, [&](ui::Dialog& d) {
        testhooks::ClickControl(d, LyrRawDlgTextOutput::kPath);
        c.make(out);
        testhooks::ClickControl(d, ui::IDOK);
      });
      Frame().OnCmdMsg(ID_RAW_TEXT_OUTPUT, ui::CmdMode::Execute, nullptr);
      std::string what = res::LoadString(c.words);
      what.replace(what.find("%s"), 2, res::LoadString(c.kind));
      ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
      EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, res::LoadString(63473) + "\n" + out + "\n" + what);
      EXPECT_TRUE(c.kept(out));
    }
  }
  res::SetLanguage(res::Language::English);
  // Nothing was written beside the paths either.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().extension().string().find("tmp"), std::string::npos) << e.path();
  std::filesystem::remove_all(dir);
}

}  // namespace

// The "User program" dialog of the Tool menu: adding and removing entries, their names, and
// the menu that follows the table when the dialog closes.
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/lyr_raw_dlg_user_program.h"
#include "app_shell/app_fixture.h"
#include "platform/res/ui_resource.h"
#include "platform/ui/command.h"
#include "platform/ui/menu.h"

namespace {

// The frame's command that opens the User program dialog; the last test shows it is enabled only
// with a recording loaded and no screening running.
constexpr std::uint32_t kCmdUserProgramAdd = 33001;

// Each test begins and ends with an empty table, so entries set by one test never reach the next.
class UserProgramDialog : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UserProgramTable = UserProgramList{};
    ASSERT_TRUE(Start());
    testhooks::Reset();
  }
  void TearDown() override {
    UserProgramTable = UserProgramList{};
    AppTest::TearDown();
  }
  // Fills slots from 0 by advancing count; each command line is "/opt/" plus the name, so
  // {"Export", "Notes"} leaves count 2 and entries[1].commandLine "/opt/Notes", the text the Add
  // test reads from the list's second column.
  void SetTable(std::initializer_list<const char*> names) {
    UserProgramTable = UserProgramList{};
    for (const char* n : names) {
      UserProgram& p = UserProgramTable.entries[UserProgramTable.count++];
      p.name = n;
      p.commandLine = std::string("/opt/") + n;
    }
  }
  // Reads only the first count slots, so a slot emptied past the end (entries[2] after a removal)
  // has to be checked on its own.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < UserProgramTable.count; ++i) names.push_back(UserProgramTable.entries[i].name);
    return names;
  }
  // Runs the dialog through the frame's command with the clicks of the script.
  void RunDialog(std::function<void(ui::Dialog&)> clicks) {
    // OK is clicked after the script's own clicks, so whatever a test checks afterwards is what
    // the dialog's OK left in the table and the menu.
    testhooks::ScriptDialog(IDD_USER_PROGRAM, [clicks](ui::Dialog& d) {
      clicks(d);
      d.ClickButton(ui::IDOK);
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdUserProgramAdd));
  }
};

// 1033 and 1041 are the English and Japanese language identifiers; equal node counts mean both
// templates hold the same number of controls.
TEST(UserProgramDialogResources, BothLanguagesHaveTheTemplatesAndTexts) {
  for (int id : {IDD_USER_PROGRAM, IDD_USER_PROGRAM_FILE_PANEL}) {
    SCOPED_TRACE(id);
    std::string error;
    const auto en = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1033, &error);
    ASSERT_TRUE(en) << error;
    const auto ja = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1041, &error);
    ASSERT_TRUE(ja) << error;
    EXPECT_EQ(en->nodes.size(), ja->nodes.size());
  }
  // The column titles here, the texts of the remote screening request and the workspace tabs.
  for (std::uint32_t s = 62301; s <= 62315; ++s) {
    EXPECT_TRUE(res::HasString(s, res::Language::English)) << s;
    EXPECT_TRUE(res::HasString(s, res::Language::Japanese)) << s;
  }
}

TEST(UserProgramItemName, TypedNameElseFileTitleCutTo31Bytes) {
  // With no typed name, the path's last part is used, and the last two cases show an extension is
  // dropped and a long name is cut to 31 characters.
  EXPECT_EQ(UserProgramItemName("", "/opt/tools/viewer"), "viewer");
  EXPECT_EQ(UserProgramItemName("", "/opt/tools/viewer.exe"), "viewer");
  EXPECT_EQ(UserProgramItemName("EEG viewer", "/opt/tools/viewer"), "EEG viewer");
  EXPECT_EQ(UserProgramItemName(std::string(40, 'n'), "/x"), std::string(31, 'n'));
}

TEST_F(UserProgramDialog, AddAppendsTheChosenProgramAndTheMenuFollows) {
  SetTable({"Export", "Notes"});
  RunDialog([](ui::Dialog& d) {
    EXPECT_EQ(d.Item(IDC_USER_PROGRAM_LIST).GetCount(), 2);
    EXPECT_EQ(d.Item(IDC_USER_PROGRAM_LIST).GetItemText(1, 1), "/opt/Notes");
    // The file dialog's answer is queued before Add is clicked, so Add's chooser receives the
    // path; the entry's name comes from it as "viewer".
    testhooks::AnswerFileDialog(ui::IDOK, {"/opt/tools/viewer"});
    d.ClickButton(IDC_USER_PROGRAM_ADD);
    EXPECT_EQ(d.Item(IDC_USER_PROGRAM_LIST).GetCount(), 3);
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"Export", "Notes", "viewer"}));
  EXPECT_EQ(UserProgramTable.entries[2].commandLine, "/opt/tools/viewer");
  // In both menu tests the items are numbered by table position: the second entry is 32992 and the
  // third is 32993.
  ui::Menu* tool = Frame().GetMenu()->GetSubMenu(3);
  EXPECT_EQ(tool->GetItemText(32993), "viewer");
}

TEST_F(UserProgramDialog, AddDoesNothingWithTenEntriesOrWhenCancelled) {
  // No file dialog answer is queued here, yet the count stays at 10: a full table adds nothing.
  SetTable({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  RunDialog([](ui::Dialog& d) { d.ClickButton(IDC_USER_PROGRAM_ADD); });
  EXPECT_EQ(UserProgramTable.count, 10);
  SetTable({"a"});
  RunDialog([](ui::Dialog& d) {
    testhooks::AnswerFileDialog(ui::IDCANCEL);
    d.ClickButton(IDC_USER_PROGRAM_ADD);
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

TEST_F(UserProgramDialog, RemoveTakesTheSelectedEntryAndKeepsTheOrder) {
  SetTable({"Export", "Notes", "Viewer"});
  RunDialog([](ui::Dialog& d) {
    d.ClickButton(IDC_USER_PROGRAM_REMOVE);  // nothing selected: nothing goes
    d.Item(IDC_USER_PROGRAM_LIST).SetSelected(1, true);
    d.ClickButton(IDC_USER_PROGRAM_REMOVE);
    EXPECT_EQ(d.Item(IDC_USER_PROGRAM_LIST).GetCount(), 2);
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"Export", "Viewer"}));
  // The slot freed by the removal is emptied rather than left holding a copy of the moved entry.
  EXPECT_TRUE(UserProgramTable.entries[2].name.empty());
  ui::Menu* tool = Frame().GetMenu()->GetSubMenu(3);
  EXPECT_EQ(tool->GetItemText(32992), "Viewer");
  // A negative position means the item is gone: the menu shrinks with the table.
  EXPECT_LT(tool->FindPosition(32993), 0);
}

TEST_F(UserProgramDialog, CommandNeedsARecordingAndNoScreening) {
  EXPECT_FALSE(ui::QueryCommandState(Frame(), kCmdUserProgramAdd).IsEnabled());
  DocumentLoaded = 1;
  EXPECT_TRUE(ui::QueryCommandState(Frame(), kCmdUserProgramAdd).IsEnabled());
  ScreeningRunning = 1;
  EXPECT_FALSE(ui::QueryCommandState(Frame(), kCmdUserProgramAdd).IsEnabled());
  // Both globals are put back so later tests start with no recording and no screening.
  DocumentLoaded = 0;
  ScreeningRunning = 0;
}

}  // namespace

// The auto-play list dialog and its two sub-dialogs, driven by control id: button states, the
// stretch checks, Cancel putting the list back, the text file and the shortcuts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/file_io.h"
#include "platform/system/program_folder.h"
#include "platform/testing/ui_testing_input.h"
#include "tests/video_dialogs/video_dialogs_fixture.h"

namespace {

using videodlg::VideoDialogsTest;
using List = LyrWorkspaceDlgVideoAutoPlay;
using EntryDlg = LyrWorkspaceDlgVideoAutoPlayRange;

// Reads the whole file in binary so that it compares byte for byte with EncodeAutoPlayList; a file
// that cannot be read gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fixture over the video dialogs: owner_ opens and holds the list, entry and edit-path dialogs,
// video_ holds the entries and reads the list file, and doc_.ResultPath is the result path that
// Add takes.
class AutoPlayDialog : public VideoDialogsTest {
 protected:
  // Each call opens the list through the owner, so changes a test made to video_ beforehand show
  // in it.
  List& Open() {
    owner_.OpenAutoPlay();
    EXPECT_NE(owner_.AutoPlay(), nullptr);
    return *owner_.AutoPlay();
  }
  // After the row is marked, UpdateEntryButtons is called so that the states are worked out for
  // the new selection before States reads them.
  void Select(List& list, int row) {
    list.Item(List::kList).SetSelected(row, true);
    list.UpdateEntryButtons();
  }
  // Reads the seven buttons in a fixed order, the order of the vectors the tests compare with.
  std::vector<bool> States(const List& list) const {
    std::vector<bool> s;
    for (int id : {List::kAdd, List::kDelete, List::kEditRange, List::kEditPath, List::kPreview, List::kTextOutput,
                   List::kShortcut})
      s.push_back(list.Item(id).IsEnabled());
    return s;
  }
};

TEST_F(AutoPlayDialog, ButtonStatesFollowTheListAndTheSelection) {
  // Add, Delete, Edit range, Edit path, Preview, Text output, Shortcut.
  EXPECT_EQ(States(Open()), (std::vector<bool>{true, false, false, false, false, false, false}));

  // With twenty-one entries Add is off, and with no row selected only Text output and Shortcut
  // stay on.
  video_.AutoPlayEntries.assign(21, Entry(10, 20));
  EXPECT_EQ(States(Open()), (std::vector<bool>{false, false, false, false, false, true, true}));

  // Each row differs from the open recording in one way: row 1 names another raw file, row 2
  // another result file, and row 3 has no result path and ends at 200 s, past the 100-s recording.
  video_.AutoPlayEntries = {Entry(10, 20), Entry(10, 20, "/elsewhere/other.fyd"), Entry(10, 20), Entry(10, 200)};
  video_.AutoPlayEntries[2].resultPath = "/data/older.raf";
  video_.AutoPlayEntries[3].resultPath.clear();
  struct Case {
    const char* what;
    int row;
    std::vector<bool> states;
  };
  const Case cases[] = {
      {"the open recording's entry", 0, {true, true, true, true, true, true, true}},
      {"another recording's entry", 1, {true, true, false, false, false, true, true}},
      {"another result file of this recording", 2, {true, true, false, false, true, true, true}},
      {"no result file, past the recording's end", 3, {true, true, true, true, false, true, true}},
  };
  // Each case opens the list again and selects only its own row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List& list = Open();
    Select(list, c.row);
    EXPECT_EQ(States(list), c.states);
  }
  List& list = Open();
  Select(list, 0);
  Select(list, 1);  // two rows: only Delete of the four
  EXPECT_EQ(States(list), (std::vector<bool>{true, true, false, false, false, true, true}));
}

TEST_F(AutoPlayDialog, AddStoresTheStretchSwappedWhenGivenBackwards) {
  List& list = Open();
  // Add hides the list while the entry dialog is open; the list is shown again once the entry is
  // taken.
  ASSERT_TRUE(list.ClickButton(List::kAdd));
  EXPECT_FALSE(list.IsWindowVisible());
  EntryDlg* entry = owner_.AutoPlayRange();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetWindowText(), "Auto play information (Add)");
  // The whole recording is offered: day 1 from 00:00:00 to 00:01:40.
  EXPECT_EQ(SecondOfDay(*entry, VideoStartEndControls::kEndTime), 100);
  // In elapsed time the recording is 100 s long, so the start field allows 0 to 100.
  EXPECT_EQ(entry->Item(VideoStartEndControls::kStartTime).GetRangeLow(), 0);
  EXPECT_EQ(entry->Item(VideoStartEndControls::kStartTime).GetRangeHigh(), 100);
  // Start 50 and end 20 are entered backwards; OK stores them as 20..50.
  SetTime(*entry, true, 0, 50);
  SetTime(*entry, false, 0, 20);
  entry->SetDlgItemText(EntryDlg::kComment, "arousal");
  // The button clicked before OK sets the stored split kind, column and row to 2, 1 and 2, shown
  // as "lower,middle".
  ASSERT_TRUE(entry->ClickButton(9142));
  ASSERT_TRUE(entry->ClickButton(ui::IDOK));
  // Pending messages are handled so that the list has its new row and selection before the checks.
  ui::PumpPendingMessages();
  ASSERT_EQ(video_.AutoPlayEntries.size(), 1u);
  const AutoPlayEntry& e = video_.AutoPlayEntries[0];
  EXPECT_EQ(e.startTime, 20.0);
  EXPECT_EQ(e.endTime, 50.0);
  EXPECT_EQ(e.comment, "arousal");
  EXPECT_EQ((std::array<int, 3>{e.splitKind, e.splitColumn, e.splitRow}), (std::array<int, 3>{2, 1, 2}));
  // Both paths are taken from the open recording, not entered in the dialog.
  EXPECT_EQ(e.rawPath, RawPath());
  EXPECT_EQ(e.resultPath, "/data/night.raf");
  EXPECT_EQ(e.recordingStart[0], 2026);
  EXPECT_EQ(e.recordingStart[3], 31);
  EXPECT_EQ(owner_.AutoPlayRange(), nullptr);
  EXPECT_TRUE(list.IsWindowVisible());
  EXPECT_EQ(list.Item(List::kList).GetCount(), 1);
  // Column 6 shows the display area, and column 3 shows the start as day.hh:mm:ss, day 01 for 20
  // s.
  EXPECT_EQ(list.Item(List::kList).GetItemText(0, 6), "lower,middle");
  EXPECT_EQ(list.Item(List::kList).GetItemText(0, 3), "01.00:00:20");
  EXPECT_TRUE(list.Item(List::kTextOutput).IsEnabled());
  EXPECT_TRUE(list.Item(List::kList).IsSelected(0));
}

TEST_F(AutoPlayDialog, TypedStartAndEndTimesAreTaken) {
  // Clock time: the recording runs 22:00:00 to 22:01:40 of its first day; 20..50 s lies in
  // its first video file.
  struct Case {
    int clock;
    const char* start;
    const char* end;
    int startSecond, endSecond;  // of the day
  };
  // With clock time 22:00:20 is 22 × 3600 + 20 = 79220 s of the day; without it the time counts
  // from the recording's start, so 20 s.
  for (const Case c : {Case{1, "22:00:20", "22:00:50", 79220, 79250}, Case{0, "00:00:20", "00:00:50", 20, 50}}) {
    SCOPED_TRACE(c.clock);
    ClockTimeDisplay = static_cast<std::uint16_t>(c.clock);
    List& list = Open();
    ASSERT_TRUE(list.ClickButton(List::kAdd));
    EntryDlg* entry = owner_.AutoPlayRange();
    ASSERT_NE(entry, nullptr);
    // The entry dialog is shown and its messages handled so that typed keys reach a visible field.
    entry->ShowWindow(ui::SW_SHOW);
    ui::PumpPendingMessages();
    // Ctrl+A and the time typed over it, as a user types it; Return after the last presses OK
    // (the dialog goes from the screen at once).
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*entry, VideoStartEndControls::kEndTime, c.end, true, false));
    EXPECT_EQ(SecondOfDay(*entry, VideoStartEndControls::kEndTime), c.endSecond);
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*entry, VideoStartEndControls::kStartTime, c.start, true, true));
    EXPECT_EQ(owner_.AutoPlayRange(), nullptr) << "Return did not take the entry";
    EXPECT_FALSE(entry->IsWindowVisible());
    ui::PumpPendingMessages();
    ASSERT_FALSE(video_.AutoPlayEntries.empty());
    EXPECT_EQ(video_.AutoPlayEntries.back().startTime, 20.0);
    EXPECT_EQ(video_.AutoPlayEntries.back().endTime, 50.0);
    // CloseAll runs between cases so that the next Open starts with no dialog left from this one.
    owner_.CloseAll();
    ui::PumpPendingMessages();
  }
}

// A time typed outside the recording (22:00:00 to 22:01:40 on its one day) is not held to the
// recording in silence: the field goes back to its value, the box says the recording's bounds,
// and Return does not end the dialog.
TEST_F(AutoPlayDialog, TypedTimesOutsideTheRecordingAreToldNotChanged) {
  // With clock time on, the kept values are seconds of the day.
  ClockTimeDisplay = 1;
  struct Case {
    const char* what;
    int field;
    const char* typed;
    int kept;  // second of the day the field keeps
  };
  // The end keeps 79300 (22:01:40) and the start keeps 79200 (22:00:00), the values Add put there
  // for the whole recording.
  const Case cases[] = {
      {"end before the start", VideoStartEndControls::kEndTime, "21:50:00", 79300},
      {"start after the end", VideoStartEndControls::kStartTime, "22:05:00", 79200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset clears the recorded boxes so that each case sees only its own message.
    testhooks::Reset();
    List& list = Open();
    ASSERT_TRUE(list.ClickButton(List::kAdd));
    EntryDlg* entry = owner_.AutoPlayRange();
    ASSERT_NE(entry, nullptr);
    entry->ShowWindow(ui::SW_SHOW);
    ui::PumpPendingMessages();
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*entry, c.field, c.typed, true, true));
    ui::PumpPendingMessages();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The time typed lies outside the recording: on the day chosen it "
                                                "runs from 22:00:00 to 22:01:40. The time was not changed."});
    EXPECT_EQ(SecondOfDay(*entry, c.field), c.kept);
    EXPECT_EQ(owner_.AutoPlayRange(), entry) << "Return after a refused time leaves the dialog open";
    EXPECT_TRUE(video_.AutoPlayEntries.empty());
    owner_.CloseAll();
    ui::PumpPendingMessages();
  }
}

TEST_F(AutoPlayDialog, RefusedStretchesKeepTheDialogOpen) {
  struct Case {
    const char* what;
    int start, end;
    const char* message;
  };
  // Each stretch is refused at OK with its own message; the same entry dialog stays open and
  // nothing is stored.
  const Case cases[] = {
      {"equal times", 30, 30, "The start and end time are same time."},
      {"ends in files 5 s apart", 10, 80, "The specified range has not contiguous movie files."},
      {"a gap between the files", 62, 80, "There is no movie file at start time or end time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testhooks::Reset();
    List& list = Open();
    ASSERT_TRUE(list.ClickButton(List::kAdd));
    EntryDlg* entry = owner_.AutoPlayRange();
    ASSERT_NE(entry, nullptr);
    // SetTime with true sets the start field and with false the end field, as in the Add test.
    SetTime(*entry, true, 0, c.start);
    SetTime(*entry, false, 0, c.end);
    ASSERT_TRUE(entry->ClickButton(ui::IDOK));
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    EXPECT_EQ(owner_.AutoPlayRange(), entry);
    EXPECT_TRUE(video_.AutoPlayEntries.empty());
  }
}

TEST_F(AutoPlayDialog, CancelPutsBackTheListAndItsFile) {
  // before is a copy taken to compare with once Cancel has run.
  video_.AutoPlayEntries = {Entry(10, 20), Entry(30, 40)};
  const std::vector<AutoPlayEntry> before = video_.AutoPlayEntries;
  List& list = Open();
  // Add 50..55 makes a third entry, so the list holds 10..20, 30..40 and 50..55.
  ASSERT_TRUE(list.ClickButton(List::kAdd));
  SetTime(*owner_.AutoPlayRange(), true, 0, 50);
  SetTime(*owner_.AutoPlayRange(), false, 0, 55);
  ASSERT_TRUE(owner_.AutoPlayRange()->ClickButton(ui::IDOK));
  ASSERT_EQ(video_.AutoPlayEntries.size(), 3u);
  // The new row comes back selected: only the first one goes.
  list.Item(List::kList).SetSelected(2, false);
  Select(list, 0);
  // Deleting row 0 leaves 30..40 and 50..55, so the first start is now 30.
  ASSERT_TRUE(list.ClickButton(List::kDelete));
  ASSERT_EQ(video_.AutoPlayEntries.size(), 2u);
  EXPECT_EQ(video_.AutoPlayEntries[0].startTime, 30.0);
  // Cancel after an add and a delete puts the list in memory and the list file back to the
  // encoding of before, and the repaint count shows the owner redrew.
  ASSERT_TRUE(list.ClickButton(ui::IDCANCEL));
  ui::PumpPendingMessages();
  EXPECT_EQ(EncodeAutoPlayList(video_.AutoPlayEntries), EncodeAutoPlayList(before));
  EXPECT_EQ(ReadAll(CVPInfoExchange::AutoPlayFilePath()), EncodeAutoPlayList(before));
  EXPECT_EQ(owner_.AutoPlay(), nullptr);
  EXPECT_GT(repaints_, 0);
}

TEST_F(AutoPlayDialog, AnUnreadableListFileIsKeptUnlessTheUserReplacesIt) {
  const std::string path = CVPInfoExchange::AutoPlayFilePath();
  const std::string good = EncodeAutoPlayList({Entry(10, 20), Entry(30, 40)});
  // Byte 2 holds the entry count.
  std::string longer = good;
  longer[2] = 3;  // three entries counted, two present
  std::string unterminated = good;
  // The second entry's raw path field is filled with 'p' over its whole length, so it has no
  // terminator.
  std::fill(unterminated.begin() + 4 + 694, unterminated.begin() + 4 + 694 + 260, 'p');  // second raw path
  struct Case {
    const char* what;
    const std::string& bytes;
  };
  for (const Case& c : {Case{"count past the entries", longer}, Case{"unterminated path", unterminated}}) {
    SCOPED_TRACE(c.what);
    // Cancel and OK with no edit, Cancel after an edit, OK after an edit answered No: the file
    // stays byte for byte.
    for (int way = 0; way < 4; ++way) {
      SCOPED_TRACE(way);
      ASSERT_TRUE(sys::WriteFileAtomic(path, c.bytes));
      // A refused read returns 0, leaves the list empty and marks the file unreadable, which is
      // the state the dialog checks when it closes.
      EXPECT_EQ(video_.ReadAutoPlayFile(), 0);
      EXPECT_TRUE(video_.AutoPlayEntries.empty());
      EXPECT_TRUE(video_.AutoPlayFileUnreadable());
      List& list = Open();
      if (way >= 2) {
        ASSERT_TRUE(list.ClickButton(List::kAdd));
        SetTime(*owner_.AutoPlayRange(), true, 0, 50);
        SetTime(*owner_.AutoPlayRange(), false, 0, 55);
        ASSERT_TRUE(owner_.AutoPlayRange()->ClickButton(ui::IDOK));
        ASSERT_EQ(video_.AutoPlayEntries.size(), 1u);
      }
      // Only way 3 asks, so its No is queued before OK.
      if (way == 3) testhooks::AnswerMessageBox(ui::IDNO);
      ASSERT_TRUE(list.ClickButton(way % 2 == 0 ? ui::IDCANCEL : ui::IDOK));
      ui::PumpPendingMessages();
      EXPECT_EQ(ReadAll(path), c.bytes);
      // No answer may be left over, so in way 3 the question really was asked.
      EXPECT_EQ(testhooks::UnansweredCount(), 0);
    }
    // Yes: the list shown replaces the file.
    ASSERT_TRUE(sys::WriteFileAtomic(path, c.bytes));
    // With Yes the file becomes the encoding of the one entry shown, and the unreadable mark is
    // cleared.
    video_.ReadAutoPlayFile();
    List& list = Open();
    ASSERT_TRUE(list.ClickButton(List::kAdd));
    SetTime(*owner_.AutoPlayRange(), true, 0, 50);
    SetTime(*owner_.AutoPlayRange(), false, 0, 55);
    ASSERT_TRUE(owner_.AutoPlayRange()->ClickButton(ui::IDOK));
    testhooks::AnswerMessageBox(ui::IDYES);
    ASSERT_TRUE(list.ClickButton(ui::IDOK));
    ui::PumpPendingMessages();
    EXPECT_EQ(ReadAll(path), EncodeAutoPlayList(video_.AutoPlayEntries));
    EXPECT_FALSE(video_.AutoPlayFileUnreadable());
  }
  // A readable list closed with Cancel and no edit writes nothing either.
  ASSERT_TRUE(sys::WriteFileAtomic(path, good));
  // A readable file is read and then deleted, and Cancel with no edit must not write it back.
  ASSERT_EQ(video_.ReadAutoPlayFile(), 1);
  std::filesystem::remove(path);
  ASSERT_TRUE(Open().ClickButton(ui::IDCANCEL));
  ui::PumpPendingMessages();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AutoPlayDialog, EditPathChangesTheSelectedEntry) {
  video_.AutoPlayEntries = {Entry(10, 20)};
  List& list = Open();
  Select(list, 0);
  ASSERT_TRUE(list.ClickButton(List::kEditPath));
  LyrWorkspaceDlgVideoEditPath* edit = owner_.EditPath();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetDlgItemText(LyrWorkspaceDlgVideoEditPath::kRawPath), RawPath());
  // The chosen raw file is taken with the raw data extension.
  testhooks::AnswerFileDialog(ui::IDOK, {"/data/moved/night.FYD"});
  // Each browse button shows its own file dialog, so each answer is queued just before its click.
  ASSERT_TRUE(edit->ClickButton(LyrWorkspaceDlgVideoEditPath::kRawBrowse));
  testhooks::AnswerFileDialog(ui::IDOK, {"/data/moved/night.raf"});
  ASSERT_TRUE(edit->ClickButton(LyrWorkspaceDlgVideoEditPath::kResultBrowse));
  ASSERT_TRUE(edit->ClickButton(ui::IDOK));
  // The .FYD chosen is stored as .fyd, and column 1 of the row shows the new raw path.
  EXPECT_EQ(video_.AutoPlayEntries[0].rawPath, "/data/moved/night.fyd");
  EXPECT_EQ(video_.AutoPlayEntries[0].resultPath, "/data/moved/night.raf");
  EXPECT_EQ(list.Item(List::kList).GetItemText(0, 1), "/data/moved/night.fyd");
}

// A result file chosen in Edit path whose path the list file cannot keep whole is refused by
// OK, named, and the entry keeps its paths.
TEST_F(AutoPlayDialog, EditPathRefusesAPathThatDoesNotFitItsField) {
  video_.AutoPlayEntries = {Entry(10, 20)};
  List& list = Open();
  Select(list, 0);
  ASSERT_TRUE(list.ClickButton(List::kEditPath));
  LyrWorkspaceDlgVideoEditPath* edit = owner_.EditPath();
  ASSERT_NE(edit, nullptr);
  // "/data" plus 87 × 3 bytes plus ".raf" is 5 + 261 + 4 = 270 bytes, longer than the field.
  std::string longPath = "/data";
  for (int i = 0; i < 87; ++i) longPath += "夜";
  longPath += ".raf";
  testhooks::AnswerFileDialog(ui::IDOK, {longPath});
  ASSERT_TRUE(edit->ClickButton(LyrWorkspaceDlgVideoEditPath::kResultBrowse));
  // OK shows one box that contains the path; the edit dialog stays open, and the entry's result
  // path stays doc_.ResultPath.
  ASSERT_TRUE(edit->ClickButton(ui::IDOK));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(longPath), std::string::npos) << boxes[0];
  EXPECT_EQ(owner_.EditPath(), edit);
  EXPECT_EQ(video_.AutoPlayEntries[0].resultPath, doc_.ResultPath);
}

TEST_F(AutoPlayDialog, TextFileOfTwoEntriesInBothLanguages) {
  // The second entry lies a day later: 86400 + 30 s is day 2 at 00:00:30, and 86400 + 95 s is
  // 00:01:35.
  video_.AutoPlayEntries = {Entry(10, 20), Entry(86400 + 30, 86400 + 95)};
  video_.AutoPlayEntries[1].splitKind = 2;
  video_.AutoPlayEntries[1].splitRow = 2;
  video_.AutoPlayEntries[1].comment = "second";
  const std::string program = sys::ProgramFilePath();
  const std::string raw = RawPath();
  // One title line, then eight lines for each entry, beginning with the quoted program path
  // followed by /AutoPlay and the entry's number.
  const std::string en =
      "Auto play information\r\n"
      "[No.1]\r\n\"" + program + "\" /AutoPlay /1\r\n"
      "Raw data file path\t" + raw + "\r\n"
      "Result file path\t/data/night.raf\r\n"
      "Start time\t01.00:00:10\r\n"
      "End time\t01.00:00:20\r\n"
      "Comment\tc\r\n"
      "Display area\tAll\r\n"
      "[No.2]\r\n\"" + program + "\" /AutoPlay /2\r\n"
      "Raw data file path\t" + raw + "\r\n"
      "Result file path\t/data/night.raf\r\n"
      "Start time\t02.00:00:30\r\n"
      "End time\t02.00:01:35\r\n"
      "Comment\tsecond\r\n"
      "Display area\tlower,left\r\n";
  const std::string path = folder_.Path() + "/list.txt";
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  List& list = Open();
  ASSERT_TRUE(list.ClickButton(List::kTextOutput));
  EXPECT_EQ(ReadAll(path), en);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Output is complete."});

  // In Japanese with clock time, dates and clock times appear: 10 s after the 22:00:00 start is
  // 22:00:10, and the second entry ends the next day at 22:01:35.
  res::SetLanguage(res::Language::Japanese);
  ClockTimeDisplay = 1;
  const std::string ja = List(owner_).OutputText();
  EXPECT_NE(ja.find("生データファイルのパス\t" + raw + "\r\n"), std::string::npos);
  EXPECT_NE(ja.find("表示領域\t下,左\r\n"), std::string::npos);
  EXPECT_NE(ja.find("開始時刻\t26/01/31  22:00:10\r\n"), std::string::npos);
  EXPECT_NE(ja.find("終了時刻\t26/02/01  22:01:35\r\n"), std::string::npos);
  // Counting the CRLFs gives 1 title line + 2 × 8 = 17, the same shape as the English text.
  std::size_t lines = 0;
  for (std::size_t p = ja.find("\r\n"); p != std::string::npos; p = ja.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 17u);
}

TEST_F(AutoPlayDialog, OutputsThatFailAreReportedAsFailures) {
  video_.AutoPlayEntries = {Entry(10, 20), Entry(30, 40)};
  List& list = Open();
  // A file that cannot be made says so instead of completing silently.
  std::ofstream(folder_.Path() + "/plain") << "a file, not a folder";
  // A plain file where a folder is needed makes the output path impossible to create, so the save
  // error must appear.
  testhooks::AnswerFileDialog(ui::IDOK, {folder_.Path() + "/plain/list.txt"});
  ASSERT_TRUE(list.ClickButton(List::kTextOutput));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"There was an error saving this file."});

  // The desktop folder is pointed at the test folder through XDG_DESKTOP_DIR and set back at the
  // end.
  const char* saved = std::getenv("XDG_DESKTOP_DIR");
  const std::string keep = saved != nullptr ? saved : "";
  const std::string desktop = folder_.Path() + "/Desktop";
  std::filesystem::create_directories(desktop);
  setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
  testhooks::Reset();
  // Shortcuts are written one for each entry, and the second one's file must hold its /AutoPlay /2
  // arguments.
  ASSERT_TRUE(list.ClickButton(List::kShortcut));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Output is complete."});
  EXPECT_TRUE(std::filesystem::exists(desktop + "/Vellisom for AnimalAutoPlay No.2.desktop"));
  EXPECT_NE(ReadAll(desktop + "/Vellisom for AnimalAutoPlay No.2.desktop").find("/AutoPlay /2"), std::string::npos);

  // Shortcuts that cannot be made get the save error, not the completion.
  std::filesystem::remove(desktop + "/Vellisom for AnimalAutoPlay No.1.desktop");
  // A folder with entry 1's shortcut name, holding a subfolder, occupies the place where that
  // shortcut would be written, so writing it fails.
  std::filesystem::create_directories(desktop + "/Vellisom for AnimalAutoPlay No.1.desktop/in the way");
  testhooks::Reset();
  ASSERT_TRUE(list.ClickButton(List::kShortcut));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"There was an error saving this file."});
  if (saved != nullptr) {
    setenv("XDG_DESKTOP_DIR", keep.c_str(), 1);
  } else {
    unsetenv("XDG_DESKTOP_DIR");
  }
}

TEST_F(AutoPlayDialog, CursorPickFillsTheEntryWithoutMarkingTheSetEdited) {
  List& list = Open();
  ASSERT_TRUE(list.ClickButton(List::kAdd));
  EntryDlg* entry = owner_.AutoPlayRange();
  // The end-cursor button hides the entry dialog, sets preview mode 3 and makes the end the pick
  // target.
  ASSERT_TRUE(entry->ClickButton(EntryDlg::kEndCursor));
  EXPECT_EQ(RawPreviewMode, 3);
  EXPECT_EQ(owner_.PickTarget(), kVideoPickEnd);
  EXPECT_FALSE(entry->IsWindowVisible());
  EXPECT_EQ(VideoAttached, 0);
  // The picked 42.9 s reaches the end field as 42, with the fraction dropped; the dialog comes
  // back, preview mode returns to 0 and picking ends, with VideoAttached 0 before and after.
  owner_.DeliverPick(42.9);
  EXPECT_EQ(SecondOfDay(*entry, VideoStartEndControls::kEndTime), 42);
  EXPECT_TRUE(entry->IsWindowVisible());
  EXPECT_EQ(RawPreviewMode, 0);
  EXPECT_FALSE(owner_.Picking());
  EXPECT_EQ(VideoAttached, 0);
}

// Add takes the open recording's paths: one that does not fit its field of the list file (259
// bytes and the terminator) is refused with a message that names it, and no entry is made.
TEST_F(AutoPlayDialog, AddRefusesAPathThatDoesNotFitItsFieldAndNamesIt) {
  std::string japanese;
  for (int i = 0; i < 87; ++i) japanese += "夜";  // three bytes each in the file system's bytes
  struct Case {
    const char* what;
    std::string result;
    bool refused;
  };
  // 1 + 261 + 4 = 266 bytes is refused, 1 + 254 + 4 = 259 bytes just fits, and 1 + 255 + 4 = 260
  // is one byte too many.
  const Case cases[] = {
      {"a result path of 87 Japanese characters", "/" + japanese + ".raf", true},
      {"a result path of 259 bytes", "/" + std::string(254, 'r') + ".raf", false},
      {"a result path of 260 bytes", "/" + std::string(255, 'r') + ".raf", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testhooks::Reset();
    video_.AutoPlayEntries.clear();
    doc_.ResultPath = c.result;
    List& list = Open();
    ASSERT_TRUE(list.ClickButton(List::kAdd));
    if (!c.refused) {
      EXPECT_TRUE(Boxes().empty());
      ASSERT_NE(owner_.AutoPlayRange(), nullptr);
      SetTime(*owner_.AutoPlayRange(), true, 0, 10);
      SetTime(*owner_.AutoPlayRange(), false, 0, 20);
      ASSERT_TRUE(owner_.AutoPlayRange()->ClickButton(ui::IDOK));
      ui::PumpPendingMessages();
      // An accepted path must come back unchanged through encoding and decoding.
      ASSERT_EQ(video_.AutoPlayEntries.size(), 1u) << (Boxes().empty() ? "" : Boxes()[0]);
      std::vector<AutoPlayEntry> back;
      ASSERT_TRUE(DecodeAutoPlayList(EncodeAutoPlayList(video_.AutoPlayEntries), back));
      EXPECT_EQ(back[0].resultPath, c.result);
    } else {
      // A refused Add shows one box that names the path, opens no entry dialog and leaves the list
      // visible and empty.
      const std::vector<std::string> boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(c.result), std::string::npos) << boxes[0];
      EXPECT_EQ(owner_.AutoPlayRange(), nullptr);
      EXPECT_TRUE(list.IsWindowVisible());
      EXPECT_TRUE(video_.AutoPlayEntries.empty());
    }
    owner_.CloseAll();
    ui::PumpPendingMessages();
  }
}

// A path as long as its field (one brought in the code page grows so in the file system's
// bytes) is written so that the list reads back whole.
TEST(AutoPlayListFile, APathThatFillsItsFieldStillReadsBack) {
  // The raw path is 1 + 259 = 260 bytes and the result path is 300 bytes, both longer than their
  // fields.
  AutoPlayEntry e;
  e.rawPath = "/" + std::string(259, 'r');
  e.resultPath.clear();
  for (int i = 0; i < 100; ++i) e.resultPath += "\xE2\x80\xB9";  // 300 bytes of a three-byte letter
  std::vector<AutoPlayEntry> back;
  ASSERT_TRUE(DecodeAutoPlayList(EncodeAutoPlayList({e, e}), back));
  ASSERT_EQ(back.size(), 2u);
  // The decoded raw path must be a prefix of the original and at least 258 bytes long.
  EXPECT_EQ(e.rawPath.rfind(back[0].rawPath, 0), 0u) << "the path's own beginning";
  EXPECT_GE(back[0].rawPath.size(), 258u);
  EXPECT_EQ(back[1].resultPath.size() % 3, 0u) << "cut between the bytes of a letter";
}

}  // namespace

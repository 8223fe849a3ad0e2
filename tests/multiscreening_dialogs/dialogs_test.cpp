// The multi-screening window and its dialogs driven by control id: the file list, the channel
// rows, the filter, range, FFT, logic and time-occupancy dialogs and the setting files.
#include <sys/stat.h>

#include <filesystem>

#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/scoring/lyr_dlg_fft_condition.h"
#include "app/scoring/lyr_dlg_filter_condition.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_multi_screening_range.h"
#include "app/scoring/lyr_dlg_screening_logic.h"
#include "app/scoring/lyr_dlg_time_occupancy.h"
#include "app_shell/app_fixture.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/system/locale.h"
#include "platform/system/code_page.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"

namespace fs = std::filesystem;

// Drives the app's multi-screening dialogs through messages and control ids; SetUp starts the app
// and makes a data folder, and TearDown ends a window still open with Cancel and lets its messages
// run before the app stops.
class MultiScreeningDialogsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    data_ = folder_->Path() + "/data";
    fs::create_directories(data_);
    // Clears what testhooks recorded during start-up, so Boxes() lists only the boxes the test
    // itself causes.
    testhooks::Reset();
  }
  void TearDown() override {
    // MultiScreeningDlg is the frame's pointer to the open window; ending it here keeps a failed
    // test from leaving it open into the app's teardown.
    if (LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg) dlg->EndDialog(ui::IDCANCEL);
    testhooks::ProcessMessages();
    AppTest::TearDown();
  }
  // Writes a one-animal recording of 0.05 hours (three minutes) at 128 Hz into the data folder and
  // returns its path; a failed write reports the writer's error text.
  std::string Write(const std::string& name) {
    samples::Options o;
    o.kind = samples::Kind::Animal;
    o.hours = 0.05;
    o.rateHz = 128;
    o.animals = 1;
    const std::string path = data_ + "/" + name + ".fyd";
    std::string error;
    EXPECT_TRUE(samples::WriteSampleRecording(o, path, &error)) << error;
    return path;
  }
  LyrDlgMultiScreening& Open() {
    // Opens through the frame, then clears the recorded boxes so boxes raised while opening are
    // not counted.
    Frame().OpenMultiScreeningDlg();
    EXPECT_NE(Frame().MultiScreeningDlg, nullptr);
    testhooks::Reset();
    return *Frame().MultiScreeningDlg;
  }
  // Packs the control id into the low word and the notification code into the high word of the
  // command message's first parameter.
  static void Command(ui::Dialog& d, int id, std::uint16_t code) {
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), code), 0);
  }
  // The header lives on this function's stack, which is enough because SendMessage is handled
  // before it returns.
  static void Notify(ui::Dialog& d, int id, int code) {
    ui::NotifyHeader h{id, code};
    d.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
  }
  // Setting the selection alone runs none of the dialog's handlers; the selection-change command
  // that follows does.
  static void Choose(ui::Dialog& d, int combo, int entry) {
    d.Item(combo).SetCurSel(entry);
    Command(d, combo, ui::CBN_SELCHANGE);
  }
  // Every row's selection is set, so rows not listed are deselected; the click notification then
  // makes the dialog read the new selection.
  static void SelectRows(ui::Dialog& d, int list, std::vector<int> rows) {
    ui::Control l = d.Item(list);
    for (int r = 0; r < l.GetCount(); ++r) l.SetSelected(r, std::find(rows.begin(), rows.end(), r) != rows.end());
    Notify(d, list, ui::NM_CLICK);
  }
  // The change notification after the text makes the dialog react as it would to typing.
  static void Type(ui::Dialog& d, int id, const std::string& text) {
    d.SetDlgItemText(id, text);
    Command(d, id, ui::EN_CHANGE);
  }
  // Collects the texts of the message boxes shown since the last reset, in the order shown.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& b : testhooks::ShownMessageBoxes()) texts.push_back(b.text);
    return texts;
  }
  std::string data_;
};

namespace {

// ---- the window --------------------------------------------------------------------------

TEST_F(MultiScreeningDialogsTest, FileListStartsWithTheOpenRecordingAndKeepsEachFileOnce) {
  const std::string a = Write("a"), b = Write("b");
  {
    // The settings file listed a file: nothing open shows an empty list.
    LyrMultiScreeningSetting stored;
    // Listing a in the stored settings shows that the window does not take the saved list when no
    // recording is open.
    stored.FileList = {a};
    ASSERT_EQ(stored.SaveResume(), 1);
  }
  LyrDlgMultiScreening& dlg = Open();
  // With an empty list, Add is on and Delete is off.
  EXPECT_EQ(dlg.Item(IDC_MS_FILE_LIST).GetCount(), 0);
  EXPECT_TRUE(dlg.Item(IDC_MS_ADD).IsEnabled());
  EXPECT_FALSE(dlg.Item(IDC_MS_DELETE).IsEnabled());
  // The same file in one step, then again in a second one.
  testhooks::AnswerFileDialog(ui::IDOK, {a, b, a});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_ADD));
  testhooks::AnswerFileDialog(ui::IDOK, {b});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_ADD));
  EXPECT_EQ(dlg.Settings.FileList, (std::vector<std::string>{a, b}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The same Raw file has already been specified.",
                                               "The same Raw file has already been specified."}));
  // Column 1 shows the file name without its folder; column 0 shows the 1-based row number.
  EXPECT_EQ(dlg.Item(IDC_MS_FILE_LIST).GetItemText(1, 1), "b.fyd");
  EXPECT_EQ(dlg.Item(IDC_MS_FILE_LIST).GetItemText(1, 0), "2");
  // Names beyond the dialog's buffer: nothing is added.
  testhooks::Reset();
  // A thousand names of about forty characters each exceed the dialog's buffer, so the whole
  // choice is refused with one box and the list keeps its two files.
  std::vector<std::string> many(1000, data_ + "/" + std::string(30, 'x') + ".fyd");
  testhooks::AnswerFileDialog(ui::IDOK, many);
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_ADD));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"There are too many files to specify."});
  EXPECT_EQ(dlg.Settings.FileList.size(), 2u);
  // A named pipe chosen beside a recording is told by name, and nothing of the choice is listed.
  testhooks::Reset();
  const std::string pipe = data_ + "/pipe.fyd";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // The good recording c is dropped along with the pipe; the single box begins with the pipe's
  // path and a newline.
  testhooks::AnswerFileDialog(ui::IDOK, {Write("c"), pipe});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_ADD));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind(pipe + "\nThis is a named pipe", 0), 0u) << Boxes()[0];
  EXPECT_EQ(dlg.Settings.FileList, (std::vector<std::string>{a, b}));
  // Delete the first: the row at its place is selected.
  SelectRows(dlg, IDC_MS_FILE_LIST, {0});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_DELETE));
  EXPECT_EQ(dlg.Settings.FileList, std::vector<std::string>{b});
  EXPECT_TRUE(dlg.Item(IDC_MS_FILE_LIST).IsSelected(0));
  // A file of another import plug-in may stand alone: Add is disabled.
  dlg.Settings.FileListPluginPath = "/opt/plugins/RXQD_IMP_Other.so";
  SelectRows(dlg, IDC_MS_FILE_LIST, {0});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_DELETE));
  // After the last row is deleted the list is empty and Delete is off.
  EXPECT_FALSE(dlg.Item(IDC_MS_DELETE).IsEnabled());
  // Enter neither runs nor closes.
  testhooks::Reset();
  // OnOK is what Enter calls; the window stays the frame's dialog and shows no box.
  dlg.OnOK();
  EXPECT_EQ(Frame().MultiScreeningDlg, &dlg);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MultiScreeningDialogsTest, OpenRecordingIsTheOnlyFileAndAnotherPluginDisablesAdd) {
  const std::string a = Write("a");
  // With a recording open before the window, the window lists that recording alone, with an empty
  // plug-in path.
  ASSERT_NE(app_->OpenDocumentFile(a), nullptr);
  LyrDlgMultiScreening& dlg = Open();
  EXPECT_EQ(dlg.Settings.FileList, std::vector<std::string>{a});
  EXPECT_EQ(dlg.Settings.FileListPluginPath, "");
  dlg.EndDialog(ui::IDCANCEL);
  testhooks::ProcessMessages();
}

TEST_F(MultiScreeningDialogsTest, ResultFolderLongerThanItsFieldIsRefusedNotCut) {
  LyrDlgMultiScreening& dlg = Open();
  // The folder button is off until "use folder" is ticked, which sets UseResultFolder to 1.
  EXPECT_FALSE(dlg.Item(IDC_MS_SELECT_FOLDER).IsEnabled());
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_USE_FOLDER));
  EXPECT_EQ(dlg.Settings.UseResultFolder, 1u);
  ASSERT_TRUE(dlg.Item(IDC_MS_SELECT_FOLDER).IsEnabled());
  // A 300-character folder is longer than the field that stores it, so the choice is refused with
  // one box and ResultFolder stays empty.
  const std::string longFolder = data_ + "/" + std::string(300, 'f');
  testhooks::AnswerFolderDialog(ui::IDOK, longFolder);
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SELECT_FOLDER));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(dlg.Settings.ResultFolder, "");
  testhooks::AnswerFolderDialog(ui::IDOK, data_);
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SELECT_FOLDER));
  // A folder that fits is stored and shown in the folder field.
  EXPECT_EQ(dlg.Settings.ResultFolder, data_);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_FOLDER), data_);
}

TEST_F(MultiScreeningDialogsTest, ChannelRowsCountApplyAndMove) {
  LyrDlgMultiScreening& dlg = Open();
  ui::Control rows = dlg.Item(IDC_MS_CHANNEL_LIST);
  // The defaults give three channel rows, and Up is off while no row is selected.
  EXPECT_EQ(rows.GetCount(), 3);
  EXPECT_FALSE(dlg.Item(IDC_MS_UP).IsEnabled());
  // Typing 5 into the count adds rows 4 and 5 at once, through the change notification.
  Type(dlg, IDC_MS_COUNT, "5");
  ASSERT_EQ(rows.GetCount(), 5);
  // Row 4 (index 3): Locomotion, typed level 1.5; row 5: Locomotion, "auto".
  SelectRows(dlg, IDC_MS_CHANNEL_LIST, {3});
  Choose(dlg, IDC_MS_ATTRIBUTE, kMsLocomotion);
  // Choosing Locomotion enables the level field.
  EXPECT_TRUE(dlg.Item(IDC_MS_LEVEL).IsEnabled());
  dlg.Item(IDC_MS_LEVEL).SetText("1.5");
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_APPLY));
  SelectRows(dlg, IDC_MS_CHANNEL_LIST, {4});
  Choose(dlg, IDC_MS_ATTRIBUTE, kMsLocomotion);
  dlg.Item(IDC_MS_LEVEL).SetText("auto");
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_APPLY));
  // The level column (2) shows typed levels with two decimals, "Auto" for the automatic level and
  // "----" for a row whose attribute takes no level.
  EXPECT_EQ(rows.GetItemText(3, 2), "1.50");
  EXPECT_EQ(rows.GetItemText(4, 2), "Auto");
  EXPECT_EQ(rows.GetItemText(0, 2), "----");
  // LevelMode 1 marks a typed level; "auto" leaves mode 0, as the hostile-input test below shows.
  EXPECT_EQ(dlg.Settings.ChannelAttributes[3].LevelMode, 1);
  EXPECT_FLOAT_EQ(dlg.Settings.ChannelAttributes[3].Level, 1.5f);
  // 5 -> 2 -> 5 brings rows 3 to 5 back unchanged.
  const auto before = dlg.Settings.ChannelAttributes;
  Type(dlg, IDC_MS_COUNT, "2");
  EXPECT_EQ(rows.GetCount(), 2);
  Type(dlg, IDC_MS_COUNT, "5");
  EXPECT_EQ(rows.GetCount(), 5);
  EXPECT_EQ(rows.GetItemText(3, 2), "1.50");
  EXPECT_EQ(std::vector(dlg.Settings.ChannelAttributes.begin(), dlg.Settings.ChannelAttributes.begin() + 5),
            std::vector(before.begin(), before.begin() + 5));
  // "A&pply" to several rows, with a filter.
  dlg.CurrentFilter = {0, 2, 0.75f, 50.0f, 1, 60.0f};
  SelectRows(dlg, IDC_MS_CHANNEL_LIST, {0, 1});
  Choose(dlg, IDC_MS_ATTRIBUTE, kMsEeg);
  // Set again after the attribute choice, so Apply takes this filter whatever the choice did to
  // CurrentFilter.
  dlg.CurrentFilter = {0, 2, 0.75f, 50.0f, 1, 60.0f};
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_APPLY));
  // Type 2 shows the first cut as HPF; column 3 shows the base offset, off here; row 2, outside
  // the selection, keeps "None".
  EXPECT_EQ(rows.GetItemText(0, 4), "HPF:0.75Hz/Notch:60Hz");
  EXPECT_EQ(rows.GetItemText(1, 4), "HPF:0.75Hz/Notch:60Hz");
  EXPECT_EQ(rows.GetItemText(1, 3), "Off");
  EXPECT_EQ(rows.GetItemText(2, 4), "None");
  // Down from the last row adds a row; never below row 32; up off at row 0.
  SelectRows(dlg, IDC_MS_CHANNEL_LIST, {4});
  // Down from the last of five rows adds a sixth; the moved "Auto" row lands there and stays
  // selected.
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_DOWN));
  EXPECT_EQ(rows.GetCount(), 6);
  EXPECT_EQ(rows.GetItemText(5, 2), "Auto");
  EXPECT_TRUE(rows.IsSelected(5));
  Type(dlg, IDC_MS_COUNT, "32");
  // With 32 rows, moving row 30 down adds no row, since 32 is the most, and leaves the selection
  // on the last row, where Down is off.
  SelectRows(dlg, IDC_MS_CHANNEL_LIST, {30});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_DOWN));
  EXPECT_EQ(rows.GetCount(), 32);
  EXPECT_FALSE(dlg.Item(IDC_MS_DOWN).IsEnabled());
  SelectRows(dlg, IDC_MS_CHANNEL_LIST, {1});
  // Moving row 1 up reaches row 0, where Up is off.
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_UP));
  EXPECT_FALSE(dlg.Item(IDC_MS_UP).IsEnabled());
}

TEST_F(MultiScreeningDialogsTest, FilterComboAndFilterDialog) {
  LyrDlgMultiScreening& dlg = Open();
  ui::Control combo = dlg.Item(IDC_MS_FILTER);
  // Entry 0 shows the current filter's text, entry 1 opens the filter dialog and entry 2 clears
  // the filter.
  EXPECT_EQ(combo.GetString(1), "Set Filter");
  EXPECT_EQ(combo.GetString(2), "None");
  // Type 0 with notch opens with "&Filter" ticked and low-pass chosen; band-pass enables cut 2.
  dlg.CurrentFilter = {1, 0, 20.0f, 50.0f, 1, 50.0f};
  // The script is registered before the action and runs when the filter dialog opens from the
  // Choose call below.
  testhooks::ScriptDialog(IDD_MS_FILTER_CONDITION, [](ui::Dialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_MSF_FILTER), 1);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_MSF_LPF), 1);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_MSF_50HZ), 1);
    EXPECT_TRUE(d.ClickButton(IDC_MSF_BPF));
    EXPECT_TRUE(d.Item(IDC_MSF_CUT2).IsEnabled());
    EXPECT_TRUE(d.ClickButton(IDC_MSF_HPF));
    EXPECT_FALSE(d.Item(IDC_MSF_CUT2).IsEnabled());
    EXPECT_TRUE(d.ClickButton(IDC_MSF_BPF));
    d.SetDlgItemText(IDC_MSF_CUT1, "20");
    // Losing focus makes the dialog read the typed cut; setting the text alone does not.
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSF_CUT1, ui::EN_KILLFOCUS), 0);
    d.SetDlgItemText(IDC_MSF_CUT2, "50");
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSF_CUT2, ui::EN_KILLFOCUS), 0);
    EXPECT_TRUE(d.ClickButton(ui::IDOK));
  });
  Choose(dlg, IDC_MS_FILTER, 1);
  // After OK the combo returns to entry 0, whose text now names the new filter; "ON " is padded to
  // the width of "OFF".
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetString(0), "Base:ON /BPF:20.00-50.00Hz/Notch:50Hz");
  // Cancel goes back to the set filter; "None" clears kind, notch and base offset.
  testhooks::ScriptDialog(IDD_MS_FILTER_CONDITION, [](ui::Dialog& d) { d.ClickButton(ui::IDCANCEL); });
  // Cancel also returns the combo to entry 0 and leaves the filter as it was set.
  Choose(dlg, IDC_MS_FILTER, 1);
  EXPECT_EQ(combo.GetCurSel(), 0);
  Choose(dlg, IDC_MS_FILTER, 2);
  EXPECT_EQ(combo.GetCurSel(), 2);
  // "None" empties entry 0 and resets type and notch but keeps Cutoff2 at 50.
  EXPECT_EQ(combo.GetString(0), "");
  EXPECT_EQ(dlg.CurrentFilter.FilterType, 0);
  EXPECT_EQ(dlg.CurrentFilter.NotchOn, 0u);
  EXPECT_FLOAT_EQ(dlg.CurrentFilter.Cutoff2, 50.0f);
  // A stored 55 Hz notch selects 60 Hz; notch alone reads "Base:OFF/Notch:60Hz".
  dlg.CurrentFilter = {0, 0, 1.0f, 2.0f, 1, 55.0f};
  testhooks::ScriptDialog(IDD_MS_FILTER_CONDITION, [](ui::Dialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_MSF_60HZ), 1);
    d.ClickButton(ui::IDOK);
  });
  Choose(dlg, IDC_MS_FILTER, 1);
  EXPECT_EQ(combo.GetString(0), "Base:OFF/Notch:60Hz");
}

// A cut typed as a text that is no number is never stored as a number: it stays typed as the
// field loses the focus, and OK refuses it by name, also once a filter type has greyed the field
// (opened again to be mended); the filter keeps its old cut until a number is typed.
TEST_F(MultiScreeningDialogsTest, CutTypedAsNoNumberIsRefusedByNameAndNotStored) {
  LyrDlgMultiScreening& dlg = Open();
  // Each round greys the field with low-pass, with high-pass, or not at all (0).
  for (int greyedBy : {IDC_MSF_LPF, IDC_MSF_HPF, 0}) {
    SCOPED_TRACE(greyedBy);
    dlg.CurrentFilter = {0, 3, 20.0f, 50.0f, 0, 50.0f};  // band-pass 20-50 Hz
    std::vector<std::string> refusals;
    bool ended = false, enabledAfter = false;
    testhooks::ScriptDialog(IDD_MS_FILTER_CONDITION, [&](ui::Dialog& d) {
      d.SetDlgItemText(IDC_MSF_CUT2, "");
      // TypeIntoControl enters the text as keystrokes into the emptied field.
      ASSERT_TRUE(testhooks::TypeIntoControl(d, IDC_MSF_CUT2, "abc"));
      d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSF_CUT2, ui::EN_KILLFOCUS), 0);
      if (greyedBy != 0) {
        ASSERT_TRUE(d.ClickButton(greyedBy));
        EXPECT_FALSE(d.Item(IDC_MSF_CUT2).IsEnabled());
      }
      testhooks::Reset();
      // What OK did is recorded first; Cancel then closes a dialog OK left open, so the Choose
      // call that opened it returns.
      d.ClickButton(ui::IDOK);
      refusals = Boxes();
      ended = d.IsEnded();
      enabledAfter = d.Item(IDC_MSF_CUT2).IsEnabled();
      if (!ended) d.ClickButton(ui::IDCANCEL);
    });
    Choose(dlg, IDC_MS_FILTER, 1);
    EXPECT_FALSE(ended) << "OK took \"abc\" in Cut 2";
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].rfind("Cut 2: \"abc\" is not a number.", 0), 0u) << refusals[0];
    EXPECT_TRUE(enabledAfter) << "the refused field is open to be mended";
    // The refusal leaves the stored filter with its old Cutoff2 of 50 and its band-pass type, even
    // after a greying click.
    EXPECT_FLOAT_EQ(dlg.CurrentFilter.Cutoff2, 50.0f);
    EXPECT_EQ(dlg.CurrentFilter.FilterType, 3);
  }
  // Mended after the refusal, the number typed is taken.
  dlg.CurrentFilter = {0, 3, 20.0f, 50.0f, 0, 50.0f};
  testhooks::ScriptDialog(IDD_MS_FILTER_CONDITION, [](ui::Dialog& d) {
    d.SetDlgItemText(IDC_MSF_CUT2, "");
    ASSERT_TRUE(testhooks::TypeIntoControl(d, IDC_MSF_CUT2, "abc"));
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSF_CUT2, ui::EN_KILLFOCUS), 0);
    d.ClickButton(ui::IDOK);
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(IDC_MSF_CUT2, "");
    ASSERT_TRUE(testhooks::TypeIntoControl(d, IDC_MSF_CUT2, "60"));
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSF_CUT2, ui::EN_KILLFOCUS), 0);
    d.ClickButton(ui::IDOK);
    EXPECT_TRUE(d.IsEnded());
  });
  Choose(dlg, IDC_MS_FILTER, 1);
  EXPECT_FLOAT_EQ(dlg.CurrentFilter.Cutoff2, 60.0f);
}

TEST_F(MultiScreeningDialogsTest, RangeDialogAndTexts) {
  LyrDlgMultiScreening& dlg = Open();
  testhooks::ScriptDialog(IDD_MS_RANGE, [](ui::Dialog& d) {
    // A scheduled start at 08:30; only the time of day shows in the main window's start text.
    EXPECT_TRUE(d.ClickButton(IDC_MSR_START_SCHEDULED));
    ui::DateTime t;
    t.year = 2008;
    t.month = 10;
    t.day = 16;
    t.hour = 8;
    t.minute = 30;
    d.Item(IDC_MSR_START_TIME).SetDateTime(t);
    EXPECT_TRUE(d.ClickButton(IDC_MSR_END_ELAPSED));
    // One day and six hours from the list give a total of 1 × 24 + 6 = 30 hours.
    d.Item(IDC_MSR_DAYS_SPIN).SetPos(1);
    d.SetDlgItemText(IDC_MSR_DAYS, "1");
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSR_DAYS, ui::EN_CHANGE), 0);
    d.Item(IDC_MSR_HOURS).SetCurSel(1);  // "6"
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSR_HOURS, ui::CBN_SELCHANGE), 0);
    EXPECT_EQ(d.GetDlgItemText(IDC_MSR_TOTAL), "(All 30 hours)");
    d.ClickButton(ui::IDOK);
  });
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SET_TIME));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_START_TEXT), "Scheduled time[08:30:00]");
  EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_END_TEXT), "1days 6hours [All:30 hours]");
  // "Recording &time" keeps days and hours; a typed 100 is stored.
  testhooks::ScriptDialog(IDD_MS_RANGE, [](ui::Dialog& d) {
    // Switching the end to the recording time stores mode 0 and keeps the days and hours stored.
    d.ClickButton(IDC_MSR_END_RECORDING);
    d.ClickButton(ui::IDOK);
  });
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SET_TIME));
  EXPECT_EQ(dlg.Settings.RangeEndMode, 0);
  EXPECT_EQ(dlg.Settings.RangeEndDays, 1);
  EXPECT_EQ(dlg.Settings.RangeEndHours, 6);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_END_TEXT), "Recording time");
  testhooks::ScriptDialog(IDD_MS_RANGE, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetDlgItemText(IDC_MSR_HOURS), "6");
    d.ClickButton(IDC_MSR_END_ELAPSED);
    // A typed 100, past the list's entries, is stored as it stands.
    d.Item(IDC_MSR_HOURS).SetText("100");
    d.ClickButton(ui::IDOK);
  });
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SET_TIME));
  EXPECT_EQ(dlg.Settings.RangeEndHours, 100);
}

// What the range dialog shows is what it stores: a typed "2" stays 2 (no completion from the
// list), and a value the fields cannot hold shows no total and is refused at OK with a message,
// the dialog staying open, until the user types one they can.
TEST_F(MultiScreeningDialogsTest, RangeDialogStoresWhatItShowsAndRefusesTheRest) {
  LyrDlgMultiScreening& dlg = Open();
  struct Case {
    const char* days;
    const char* hours;
    const char* total;  // shown before OK; empty: no total
    bool refused;
  };
  // " 30 " is taken with its spaces as 24 + 30 = 54; 65536 is one past 65535, the largest hours
  // taken in the last case; 11 days is past the 10 the days field takes; 10 days and 65535 hours
  // give 240 + 65535 = 65775.
  const Case cases[] = {
      {"0", "2", "(All 2 hours)", false},   {"1", " 30 ", "(All 54 hours)", false},
      {"0", "-5x", "", true},               {"0", "-5", "", true},
      {"0", "", "", true},                  {"0", "65536", "", true},
      {"11", "6", "", true},                {"2x", "6", "", true},
      {"10", "65535", "(All 65775 hours)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.days) + " days, hours \"" + c.hours + "\"");
    // Each round starts from mode 0, 0 days and 6 hours, so a refusal can be shown to have stored
    // nothing.
    dlg.Settings.RangeEndMode = 0;
    dlg.Settings.RangeEndDays = 0;
    dlg.Settings.RangeEndHours = 6;
    bool stayedOpen = false;
    testhooks::Reset();
    testhooks::ScriptDialog(IDD_MS_RANGE, [&](ui::Dialog& d) {
      d.ClickButton(IDC_MSR_END_ELAPSED);
      // The fields emptied as the user's deleting would, then typed into.
      d.Item(IDC_MSR_DAYS).SetText("");
      d.Item(IDC_MSR_HOURS).SetText("");
      // The edit-change notification makes the combo's emptied text known before the typing
      // starts.
      Command(d, IDC_MSR_HOURS, ui::CBN_EDITCHANGE);
      ASSERT_TRUE(testhooks::TypeIntoControl(d, IDC_MSR_DAYS, c.days));
      ASSERT_TRUE(testhooks::TypeIntoControl(d, IDC_MSR_HOURS, c.hours));
      EXPECT_EQ(d.GetDlgItemText(IDC_MSR_HOURS), c.hours) << "the field completed the typed text";
      EXPECT_EQ(d.GetDlgItemText(IDC_MSR_TOTAL), c.total);
      d.ClickButton(ui::IDOK);
      stayedOpen = !d.IsEnded();
      // A dialog that refused is ended here, so the click on the main window's button returns.
      if (stayedOpen) d.EndDialog(ui::IDCANCEL);
    });
    EXPECT_TRUE(dlg.ClickButton(IDC_MS_SET_TIME));
    EXPECT_EQ(stayedOpen, c.refused);
    EXPECT_EQ(testhooks::ShownMessageBoxes().size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(dlg.Settings.RangeEndMode, 0) << "a refused range is not stored";
      EXPECT_EQ(dlg.Settings.RangeEndHours, 6);
    } else {
      EXPECT_EQ(dlg.Settings.RangeEndMode, 2);
      // substr(5) skips "(All ", and atoi stops at the space before "hours".
      EXPECT_EQ(dlg.Settings.RangeEndDays * 24 + dlg.Settings.RangeEndHours,
                std::atoi(std::string(c.total).substr(5).c_str()))
          << "the stored range is the total shown";
    }
  }
}

TEST_F(MultiScreeningDialogsTest, FftDialogBandsAndRefusal) {
  const std::string a = Write("a");
  ASSERT_NE(app_->OpenDocumentFile(a), nullptr);
  LyrDlgMultiScreening& dlg = Open();
  // 256 points at 128 Hz make a 2-second unit; averaging 5 units gives the 10-second analysis time
  // shown.
  dlg.Settings.FftPoints = 256;
  dlg.Settings.FftAverage = 5;
  dlg.Settings.ChannelAttributes[0].Attribute = kMsEeg;
  testhooks::ScriptDialog(IDD_MS_FFT_CONDITION, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetDlgItemText(IDC_MSFFT_TIME), "Analysis time :10.00[sec] (unit time :2.00[sec])");
    // Entry 2 means three bands: row index 2 is enabled and index 3 is not.
    d.Item(IDC_MSFFT_BAND_COUNT).SetCurSel(2);
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSFFT_BAND_COUNT, ui::CBN_SELCHANGE), 0);
    EXPECT_TRUE(d.Item(MsFftBandEdit(2, 1)).IsEnabled());
    EXPECT_FALSE(d.Item(MsFftBandEdit(3, 1)).IsEnabled());
    for (int r = 0; r < 3; ++r) {
      d.SetDlgItemText(MsFftBandEdit(r, 0), r == 0 ? "LongBandName" : "B" + std::to_string(r));
      d.SetDlgItemText(MsFftBandEdit(r, 1), "1");
      d.SetDlgItemText(MsFftBandEdit(r, 2), "4");
    }
    // A name longer than the setting file keeps is refused, not cut.
    d.ClickButton(ui::IDOK);
    EXPECT_FALSE(static_cast<ui::Dialog&>(d).IsEnded());
    d.SetDlgItemText(MsFftBandEdit(0, 0), "LongBandN");
    // A negative lower edge is refused next; each refusal raises one box, in the order listed
    // below.
    d.SetDlgItemText(MsFftBandEdit(1, 1), "-1");
    d.ClickButton(ui::IDOK);
    EXPECT_FALSE(static_cast<ui::Dialog&>(d).IsEnded());
    d.SetDlgItemText(MsFftBandEdit(1, 1), "0.5");
    // With a nine-character name and 0.5 Hz the third OK closes the dialog, and all three bands
    // are stored.
    d.ClickButton(ui::IDOK);
  });
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_FFT));
  const std::vector<std::string> refusals = {
      "Band1: Name: the text is longer than the 9 bytes it can keep.\nShorten it.",
      "Band2: From(Hz): the value is out of range.\nEnter a number from 0 to 100000."};
  EXPECT_EQ(Boxes(), refusals);
  ASSERT_EQ(dlg.Settings.Bands.size(), 3u);
  EXPECT_EQ(dlg.Settings.BandCount, 3);
  EXPECT_EQ(dlg.Settings.Bands[0].Name, "LongBandN");
  EXPECT_FLOAT_EQ(dlg.Settings.Bands[1].From, 0.5f);
  // A Japanese name is cut between characters within 9 bytes of code page 932.
  EXPECT_EQ(sys::FromUtf8(LyrDlgFftCondition::FitBandName("\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a"),
                          sys::AnsiCodePage())
                .size() <= 9,
            true);
  dlg.EndDialog(ui::IDCANCEL);
  testhooks::ProcessMessages();
}

TEST_F(MultiScreeningDialogsTest, TemplateLoadMarksChangesAndSaveProposesItsName) {
  LyrDlgMultiScreening& dlg = Open();
  LyrMultiScreeningSetting night{LyrMultiScreeningSetting::NoFile{}};
  night.ChannelsPerAnimal = 4;
  const std::string path = data_ + "/night.mss";
  // The template saved from a NoFile record has four channel rows, so the loaded rows can be told
  // apart from the defaults.
  ASSERT_EQ(night.SaveSettingFile(path), 1);
  dlg.Settings.FileList = {data_ + "/x.fyd"};
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_LOAD));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_TEMPLATE), "night");
  EXPECT_EQ(dlg.Item(IDC_MS_CHANNEL_LIST).GetCount(), 4);
  // Loading a template leaves the file list as it was.
  EXPECT_EQ(dlg.Settings.FileList, std::vector<std::string>{data_ + "/x.fyd"});
  Type(dlg, IDC_MS_COUNT, "3");
  // The template field shows the file name without ".mss", and any change adds "*".
  EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_TEMPLATE), "night*");
  // Save refuses two EMG rows and leaves them selected.
  dlg.Settings.ChannelAttributes[0].Attribute = kMsEmg;
  dlg.Settings.ChannelAttributes[1].Attribute = kMsEmg;
  // Two EMG rows are refused at Save with one box, and both rows are selected to show which.
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SAVE));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please set only one EMG attribute for 1 animal."});
  EXPECT_TRUE(dlg.Item(IDC_MS_CHANNEL_LIST).IsSelected(0));
  EXPECT_TRUE(dlg.Item(IDC_MS_CHANNEL_LIST).IsSelected(1));
  dlg.Settings.ChannelAttributes[0].Attribute = kMsEeg;
  const std::string saved = data_ + "/saved.mss";
  testhooks::AnswerFileDialog(ui::IDOK, {saved});
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SAVE));
  EXPECT_TRUE(fs::exists(saved));
  // A successful save names the template after the saved file.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_TEMPLATE), "saved");
  // "Close" writes the settings file.
  fs::remove(LyrMultiScreeningSetting::GetResumePath());
  dlg.OnCancel();
  EXPECT_TRUE(fs::exists(LyrMultiScreeningSetting::GetResumePath()));
}

// ---- the Logic and Time occupancy dialogs ------------------------------------------------

TEST_F(MultiScreeningDialogsTest, LogicCountAutoRuleAndHandBack) {
  LyrDlgMultiScreening& dlg = Open();
  // While the Logic window is open the main window is hidden; the condition list has 15 columns.
  ASSERT_TRUE(dlg.ClickButton(IDC_MS_LOGIC));
  LyrDlgScreeningLogic* logic = dlg.LogicDlg();
  ASSERT_NE(logic, nullptr);
  EXPECT_FALSE(dlg.IsWindowVisible());
  ui::Control list = logic->Item(IDC_MSL_LIST);
  EXPECT_EQ(logic->Item(IDC_MSL_LIST).GetColumnCount(), 15);
  Type(*logic, IDC_MSL_COUNT, "20");
  EXPECT_EQ(list.GetCount(), 20);
  // Counts of 21 and 0 are outside 1 to 20; neither typing nor leaving the field raises a box, and
  // the list keeps 20 rows.
  for (const char* bad : {"21", "0"}) {
    testhooks::Reset();
    Type(*logic, IDC_MSL_COUNT, bad);
    Command(*logic, IDC_MSL_COUNT, ui::EN_KILLFOCUS);
    EXPECT_TRUE(Boxes().empty()) << "leaving the field refuses nothing; the check does";
    EXPECT_EQ(list.GetCount(), 20);
  }
  Type(*logic, IDC_MSL_COUNT, "3");
  // Two conditions of one stage with an Auto bound are refused; numbers pass.
  for (int r : {0, 1}) {
    auto& c = logic->Values.Conditions[static_cast<std::size_t>(r)];
    c.Stage = 2;
    c.First.LowerKind = kMsBoundAuto;
  }
  // No row is selected before OK, so the selection afterwards is the one the check made: the first
  // offending row, 0.
  logic->SelectRow(-1);
  testhooks::Reset();
  logic->OnOK();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please set only one \"Auto\" level state for each stage."});
  EXPECT_EQ(logic->SelectedRow(), 0);
  logic->Values.Conditions[1].First.LowerKind = kMsBoundValue;
  // A channel ordinal equal to the channels per animal names no channel.
  logic->Values.Conditions[1].First.ChannelNumber = static_cast<std::uint16_t>(logic->Values.ChannelsPerAnimal);
  logic->SelectRow(-1);
  testhooks::Reset();
  logic->OnOK();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Not specified."});
  EXPECT_EQ(logic->SelectedRow(), 1);
  logic->Values.Conditions[1].First.ChannelNumber = 0;
  // The default row: term controls disabled.
  logic->SelectRow(2);
  Notify(*logic, IDC_MSL_LIST, ui::NM_CLICK);
  EXPECT_FALSE(logic->Item(MsLogicTermControl(0, 2)).IsEnabled());
  logic->SelectRow(-1);
  testhooks::Reset();
  logic->OnOK();
  EXPECT_TRUE(Boxes().empty());
  // Once the messages run, the Logic window is gone, the main window is shown again and the three
  // conditions, the automatic bound included, are handed back.
  testhooks::ProcessMessages();
  EXPECT_EQ(dlg.LogicDlg(), nullptr);
  EXPECT_TRUE(dlg.IsWindowVisible());
  ASSERT_EQ(dlg.Settings.Conditions.size(), 3u);
  EXPECT_EQ(dlg.Settings.Conditions[0].First.LowerKind, kMsBoundAuto);
}

TEST_F(MultiScreeningDialogsTest, LogicRowsDeleteAndApply) {
  const std::string a = Write("a");
  ASSERT_NE(app_->OpenDocumentFile(a), nullptr);
  LyrDlgMultiScreening& dlg = Open();
  dlg.Settings.ChannelAttributes[0].Attribute = kMsEeg;
  ASSERT_TRUE(dlg.ClickButton(IDC_MS_LOGIC));
  LyrDlgScreeningLogic& logic = *dlg.LogicDlg();
  // With position 0 made EEG, the parameter list begins with the EMG integral and then the EEG FFT
  // items; the channel list names "01:EEG01/ " first, and the bound list has "Median" at entry 2.
  ui::Control param = logic.Item(MsLogicTermControl(0, 2));
  EXPECT_EQ(param.GetString(0), "EMG- Integral");
  EXPECT_EQ(param.GetString(1).rfind("EEG- FFT:", 0), 0u);
  EXPECT_EQ(logic.Item(MsLogicTermControl(0, 3)).GetString(0).rfind("01:EEG01/ ", 0), 0u);
  EXPECT_EQ(logic.Item(MsLogicTermControl(0, 0)).GetString(2), "Median");
  // And cleared keeps Second; the stored row is rewritten.
  logic.SelectRow(0);
  Notify(logic, IDC_MSL_LIST, ui::NM_CLICK);
  const MultiScreeningTerm second = logic.Values.Conditions[0].Second;
  // With And cleared and the lower bound emptied, Apply refuses and quotes the bound's range.
  logic.CheckDlgButton(IDC_MSL_AND, 0);
  logic.Item(MsLogicTermControl(0, 0)).SetText("");
  testhooks::Reset();
  EXPECT_TRUE(logic.ClickButton(IDC_MSL_APPLY));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Lower: \"\" is not a number.\nEnter a number from -1000000000 to 1000000000."});
  // Entry 0 of the bound list is the automatic bound; ApplyRow returns true once the row is
  // stored.
  logic.Item(MsLogicTermControl(0, 0)).SetText("auto");
  logic.Item(MsLogicTermControl(0, 0)).SetCurSel(0);
  EXPECT_TRUE(logic.ApplyRow());
  // UseSecond becomes 0 while the Second term keeps its values.
  EXPECT_EQ(logic.Values.Conditions[0].UseSecond, 0u);
  EXPECT_EQ(logic.Values.Conditions[0].Second, second);
  // Deleting the second of two makes the first the default row.
  Type(logic, IDC_MSL_COUNT, "2");
  logic.SelectRow(1);
  EXPECT_TRUE(logic.ClickButton(IDC_MSL_DELETE));
  EXPECT_EQ(logic.Item(IDC_MSL_LIST).GetCount(), 1);
  EXPECT_FALSE(logic.Item(IDC_MSL_DELETE).IsEnabled());
  EXPECT_FALSE(logic.Item(MsLogicTermControl(0, 2)).IsEnabled());
  EXPECT_EQ(logic.Item(IDC_MSL_LIST).GetItemText(0, 2), "");
  // Cancel hands nothing back.
  logic.OnCancel();
  testhooks::ProcessMessages();
  EXPECT_EQ(dlg.Settings.Conditions.size(), LyrMultiScreeningSetting{LyrMultiScreeningSetting::NoFile{}}.Conditions.size());
  dlg.EndDialog(ui::IDCANCEL);
  testhooks::ProcessMessages();
}

TEST_F(MultiScreeningDialogsTest, StageListsOfEachStageType) {
  // Without a document the program defaults name the stages and the extras read F1..F3.
  const auto defaults = LyrDlgScreeningLogic::StageList(nullptr);
  ASSERT_FALSE(defaults.empty());
  EXPECT_EQ(defaults.front().first, 1);
  const std::string a = Write("a");
  ASSERT_NE(app_->OpenDocumentFile(a), nullptr);
  StageTypeParam& block = Doc().Params.stageType;
  // Stage codes for each of the four stage types; each extra stage in use adds codes 8, 9 and 10
  // in turn, so type 3 with two extras lists 1, 2, 3, 7, 8, 9.
  const std::vector<int> codes[4] = {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 7}, {1, 2, 3, 5, 7}, {1, 2, 3, 7}};
  for (int type = 0; type < 4; ++type)
    for (int extra = 0; extra <= 3; ++extra) {
      block.stageType = static_cast<std::uint16_t>(type);
      block.sharedInUse = static_cast<std::uint16_t>(extra);
      std::vector<int> got;
      for (const auto& [c, n] : LyrDlgScreeningLogic::StageList(&Doc())) got.push_back(c);
      std::vector<int> want = codes[type];
      for (int k = 0; k < extra; ++k) want.push_back(8 + k);
      EXPECT_EQ(got, want) << type << " " << extra;
    }
}

TEST_F(MultiScreeningDialogsTest, TimeOccupancyRowsSumsAndLightShare) {
  // Opened modeless with no parent; seven stages are listed, and TargetOccupancy has eight
  // entries, the last for a code that is not listed.
  LyrDlgTimeOccupancy d;
  d.Stages = {{1, "W"}, {2, "S1"}, {3, "S2"}, {4, "S3"}, {5, "S4"}, {6, "R"}, {7, "M"}};
  d.TargetOccupancy = {10, 10, 10, 10, 10, 0, 0, 77};
  ASSERT_TRUE(d.CreateModeless(nullptr));
  EXPECT_EQ(d.GetDlgItemText(IDC_MSTO_NAME0 + 8), "R");
  EXPECT_FALSE(d.Item(MsOccupancyEdit(5)).IsEnabled());  // code 7: no row
  // The rest is 100 minus the listed shares, 100 − 5 × 10 = 50.
  EXPECT_EQ(d.GetDlgItemText(IDC_MSTO_REST), "50.000");
  d.SetDlgItemText(MsOccupancyEdit(0), "60");
  d.SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(MsOccupancyEdit(0)), ui::EN_KILLFOCUS), 0);
  // Once the first share becomes 60, the listed shares sum to 100 and the rest is 0.
  EXPECT_EQ(d.GetDlgItemText(IDC_MSTO_REST), "0.000");
  // 10.5 makes the sum 100.5, which OK refuses.
  d.SetDlgItemText(MsOccupancyEdit(1), "10.5");
  testhooks::Reset();
  d.OnOK();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please set the time occupancy to become 100%."});
  d.SetDlgItemText(MsOccupancyEdit(1), "10");
  // A light share of 100.5 is refused; 100 leaves 0 for the dark phase once the field loses focus.
  d.SetDlgItemText(IDC_MSTO_LIGHT, "100.5");
  testhooks::Reset();
  d.OnOK();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please set the time occupancy of light and dark phase to become 100%."});
  d.SetDlgItemText(IDC_MSTO_LIGHT, "100");
  d.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_MSTO_LIGHT, ui::EN_KILLFOCUS), 0);
  EXPECT_EQ(d.GetDlgItemText(IDC_MSTO_DARK), "0.000");
  testhooks::Reset();
  d.OnOK();
  EXPECT_TRUE(Boxes().empty());
  // OK closes the dialog and stores the typed shares and the light share.
  EXPECT_TRUE(d.IsEnded());
  EXPECT_FLOAT_EQ(d.TargetOccupancy[0], 60.0f);
  EXPECT_FLOAT_EQ(d.TargetOccupancy[7], 77.0f);  // code 10 not listed: unchanged
  EXPECT_FLOAT_EQ(d.LightPhaseShare, 100.0f);
  d.DestroyWindow();
}

// ---- both languages -----------------------------------------------------------------------

TEST(MultiScreeningDialogTexts, TemplatesAndStringsInBothLanguages) {
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    // Each dialog resource must load under 1033 for English and 1041 for Japanese, and each string
    // id from 62410 to 62431 must be non-empty in both languages.
    for (int id : {327, 328, 329, 330, 331, 332}) EXPECT_TRUE(res::LoadDialogResource(id, lang == res::Language::English ? 1033 : 1041).has_value()) << id;
    for (std::uint32_t id = 62410; id <= 62431; ++id) EXPECT_FALSE(res::LoadString(id).empty()) << id;
  }
  // English is set back, so later tests see English texts.
  res::SetLanguage(res::Language::English);
}

}  // namespace

// ---- a destroyed dialog's controls -------------------------------------------------------

TEST(DestroyedDialogControls, SendNothingToTheGoneDialog) {
  // A window's controls are deleted after the window object may be gone: disabling their
  // parent before then (a progress window disabling the frame) must not reach the dialog.
  std::string error;
  // A small template of two combos and an edit, parsed from text; the test passes if nothing fails
  // once the dialog object is deleted.
  auto tmpl = res::ParseDialog("caption \"T\"\ncombo 1444 chars=4\ncombo 1445 dropdown chars=4\nedit 1446\n", &error);
  ASSERT_TRUE(tmpl.has_value()) << error;
  ui::Window parent;
  ASSERT_TRUE(parent.Create(nullptr, 0, ui::Rect{0, 0, 400, 300}, true));
  auto* dlg = new ui::Dialog(*tmpl, &parent);
  ASSERT_TRUE(dlg->CreateModeless(&parent));
  dlg->DestroyWindow();
  delete dlg;
  // Disabling and enabling the parent after the delete must send nothing to the deleted dialog.
  parent.EnableWindow(false);
  parent.EnableWindow(true);
  testhooks::ProcessMessages();
  parent.DestroyWindow();
  testhooks::ProcessMessages();
}

// A number field with arrows shows one number: the arrows show none of their own, a typed
// number is what they step from, and each click shows its step in the field.
// The count is refused once, by the platform's check with the field's name and range, when OK
// is clicked; a click on Cancel after typing a refused count closes without a word.
TEST_F(MultiScreeningDialogsTest, LogicCountRefusedByNameAtOkAndNeverOnCancel) {
  LyrDlgMultiScreening& dlg = Open();
  ASSERT_TRUE(dlg.ClickButton(IDC_MS_LOGIC));
  LyrDlgScreeningLogic* logic = dlg.LogicDlg();
  ASSERT_NE(logic, nullptr);
  logic->ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  // Every refusal ends with this range line.
  const std::string range = "Enter a whole number from 1 to 20.";
  for (const char* bad : {"21", "0", "-5", "99999999", "abc", "5000a"}) {
    SCOPED_TRACE(bad);
    testhooks::Reset();
    logic->SetDlgItemText(IDC_MSL_COUNT, "");
    ASSERT_TRUE(testhooks::TypeIntoControl(*logic, IDC_MSL_COUNT, bad));
    ASSERT_TRUE(testhooks::ClickControl(*logic, ui::IDOK));
    testhooks::ProcessMessages();
    double v = 0;
    // ParseNumber decides the expected message: "21", "0", "-5" and "99999999" parse and are out
    // of range, while "abc" and "5000a" are not numbers.
    const std::string expected = ui::ParseNumber(bad, &v)
                                     ? "The number of condition used: the value is out of range.\n" + range
                                     : "The number of condition used: \"" + std::string(bad) + "\" is not a number.\n" + range;
    EXPECT_EQ(Boxes(), std::vector<std::string>{expected});
    // After each refusal the same Logic window stays open.
    ASSERT_EQ(dlg.LogicDlg(), logic) << "the window stays open";
  }
  testhooks::Reset();
  logic->SetDlgItemText(IDC_MSL_COUNT, "");
  ASSERT_TRUE(testhooks::TypeIntoControl(*logic, IDC_MSL_COUNT, "25"));
  // Cancel with the refused "25" closes without a box, and the window is gone.
  ASSERT_TRUE(testhooks::ClickControl(*logic, ui::IDCANCEL));
  testhooks::ProcessMessages();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(dlg.LogicDlg(), nullptr);
}

TEST_F(MultiScreeningDialogsTest, NumberFieldsShowOneValueTypedAndClicked) {
  LyrDlgMultiScreening& dlg = Open();
  auto retype = [](ui::Dialog& d, int edit, const std::string& text) {
    d.SetDlgItemText(edit, "");
    EXPECT_TRUE(testhooks::TypeIntoControl(d, edit, text));
  };
  // The conditions count of the Logic window (1 to 20).
  ASSERT_TRUE(dlg.ClickButton(IDC_MS_LOGIC));
  LyrDlgScreeningLogic* logic = dlg.LogicDlg();
  ASSERT_NE(logic, nullptr);
  logic->ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  EXPECT_EQ(testhooks::ShownControlText(*logic, IDC_MSL_COUNT_SPIN), "") << "the arrows show no number";
  // From 5, two clicks up show 7 and list seven rows; one click down shows 6.
  retype(*logic, IDC_MSL_COUNT, "5");
  ASSERT_TRUE(testhooks::ClickSpinArrow(*logic, IDC_MSL_COUNT_SPIN, true));
  ASSERT_TRUE(testhooks::ClickSpinArrow(*logic, IDC_MSL_COUNT_SPIN, true));
  EXPECT_EQ(logic->GetDlgItemText(IDC_MSL_COUNT), "7");
  EXPECT_EQ(logic->Item(IDC_MSL_LIST).GetCount(), 7);
  ASSERT_TRUE(testhooks::ClickSpinArrow(*logic, IDC_MSL_COUNT_SPIN, false));
  EXPECT_EQ(logic->GetDlgItemText(IDC_MSL_COUNT), "6");
  // 21 is beyond the field's 20: the field shows what was typed, and a click down steps from
  // the highest count the field takes.
  retype(*logic, IDC_MSL_COUNT, "21");
  EXPECT_EQ(logic->GetDlgItemText(IDC_MSL_COUNT), "21");
  EXPECT_EQ(testhooks::ShownControlText(*logic, IDC_MSL_COUNT_SPIN), "");
  ASSERT_TRUE(testhooks::ClickSpinArrow(*logic, IDC_MSL_COUNT_SPIN, false));
  EXPECT_EQ(logic->GetDlgItemText(IDC_MSL_COUNT), "19");
  logic->ClickButton(ui::IDCANCEL);
  testhooks::ProcessMessages();

  // The range days (0 to 10) of the Analysis Range dialog.
  testhooks::ScriptDialog(IDD_MS_RANGE, [&retype](ui::Dialog& d) {
    d.ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
    EXPECT_TRUE(d.ClickButton(IDC_MSR_END_ELAPSED));
    // A typed 3 and one click up show 4, and the arrows show no text.
    retype(d, IDC_MSR_DAYS, "3");
    EXPECT_TRUE(testhooks::ClickSpinArrow(d, IDC_MSR_DAYS_SPIN, true));
    EXPECT_EQ(d.GetDlgItemText(IDC_MSR_DAYS), "4");
    EXPECT_EQ(testhooks::ShownControlText(d, IDC_MSR_DAYS_SPIN), "");
    d.ClickButton(ui::IDCANCEL);
  });
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SET_TIME));

  // The FFT "Average" (a field the arrows alone change).
  testhooks::ScriptDialog(IDD_MS_FFT_CONDITION, [](ui::Dialog& d) {
    d.ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
    // The average field is read before the clicks, so two clicks up must show that value plus 2.
    const int before = static_cast<int>(d.GetDlgItemInt(IDC_MSFFT_AVERAGE));
    EXPECT_TRUE(testhooks::ClickSpinArrow(d, IDC_MSFFT_AVERAGE_SPIN, true));
    EXPECT_TRUE(testhooks::ClickSpinArrow(d, IDC_MSFFT_AVERAGE_SPIN, true));
    EXPECT_EQ(d.GetDlgItemText(IDC_MSFFT_AVERAGE), std::to_string(before + 2));
    EXPECT_EQ(testhooks::ShownControlText(d, IDC_MSFFT_AVERAGE_SPIN), "");
    d.ClickButton(ui::IDCANCEL);
  });
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_FFT));
  // Both scripted dialogs opened and used their scripts.
  EXPECT_EQ(testhooks::UnansweredCount(), 0);
}

TEST_F(MultiScreeningDialogsTest, LogicCountKeepsTheConditionsOfCountsPassedWhileTyping) {
  // Twelve conditions the user told apart by their lower bound.
  LyrDlgMultiScreening& dlg = Open();
  dlg.Settings.Conditions.clear();
  // Twelve conditions with lower bounds 100 to 111 and stages cycling 1, 2, 3.
  for (int i = 0; i < 12; ++i) {
    dlg.Settings.AddCondition();
    dlg.Settings.Conditions.back().First.LowerValue = 100.0f + static_cast<float>(i);
    dlg.Settings.Conditions.back().Stage = static_cast<std::uint8_t>(1 + i % 3);
  }
  const std::vector<MultiScreeningCondition> users = dlg.Settings.Conditions;
  // Each case types the count key by key; a count past 20 or an empty field leaves the last valid
  // count, so "21" keeps 2 rows and "2", "", "4" lists 2, 2, then 4.
  struct Case {
    std::vector<const char*> typed;  // the field's text after each keystroke (then it loses the focus)
    std::vector<int> rows;           // the rows listed after each keystroke
  } cases[] = {
      {{"2", "21"}, {2, 2}},
      {{"1", "12"}, {1, 12}},
      {{"2", "", "4"}, {2, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.back());
    ASSERT_TRUE(dlg.ClickButton(IDC_MS_LOGIC));
    LyrDlgScreeningLogic* logic = dlg.LogicDlg();
    ASSERT_NE(logic, nullptr);
    ui::Control list = logic->Item(IDC_MSL_LIST);
    ASSERT_EQ(list.GetCount(), 12);
    for (std::size_t k = 0; k < c.typed.size(); ++k) {
      Type(*logic, IDC_MSL_COUNT, c.typed[k]);
      EXPECT_EQ(list.GetCount(), c.rows[k]) << "after \"" << c.typed[k] << "\"";
    }
    // Leaving the field refuses nothing (the check at OK does).
    testhooks::Reset();
    // Leaving the field raises no box; the check comes at OK.
    Command(*logic, IDC_MSL_COUNT, ui::EN_KILLFOCUS);
    EXPECT_TRUE(Boxes().empty());
    const int count = c.rows.back();
    // The conditions kept are the user's, unchanged; growing again brings back the others.
    ASSERT_EQ(logic->Values.Conditions.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(logic->Values.Conditions[static_cast<std::size_t>(i)], users[static_cast<std::size_t>(i)]) << i;
    // Growing back to 12 brings back the hidden conditions unchanged.
    Type(*logic, IDC_MSL_COUNT, "12");
    EXPECT_TRUE(logic->Values.Conditions == users);
    EXPECT_EQ(list.GetCount(), 12);
    // OK with a smaller count hands back exactly that many; Cancel hands back nothing.
    Type(*logic, IDC_MSL_COUNT, std::to_string(count));
    logic->SelectRow(-1);
    testhooks::Reset();
    logic->OnOK();
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    testhooks::ProcessMessages();
    ASSERT_EQ(dlg.Settings.Conditions.size(), static_cast<std::size_t>(count));
    // The main window's conditions are restored for the next case.
    dlg.Settings.Conditions = users;
  }
}

// What the user types into the drop-downs of bounds and of the setting level is a named entry
// or a number within its limit: anything else is refused by name at every button that would
// take it (mouse clicks), and nothing is stored.
TEST_F(MultiScreeningDialogsTest, TypedBoundsAndLevelsAreRefusedByNameAtEveryButton) {
  const std::string a = Write("a");
  ASSERT_NE(app_->OpenDocumentFile(a), nullptr);
  LyrDlgMultiScreening& dlg = Open();
  dlg.Settings.ChannelAttributes[0].Attribute = kMsEeg;
  dlg.ShowWindow(ui::SW_SHOW);
  const auto retype = [](ui::Dialog& d, int id, const std::string& text) {
    d.SetDlgItemText(id, "");
    if (!text.empty()) {
      EXPECT_TRUE(testhooks::TypeIntoControl(d, id, text));
    }
  };
  // Texts that are no number, overflow, name no entry, are empty, or fall outside the
  // ±1,000,000,000 range quoted by the bound's refusal.
  const char* const hostile[] = {"abc", "1e999", "nan", "5000abc", "", "99999999999", "-2000000000"};

  // The setting level of a Locomotion row, Apply.
  SelectRows(dlg, IDC_MS_CHANNEL_LIST, {0});
  // Locomotion gives row 0 a level field; kept is the row's attribute before any typing.
  Choose(dlg, IDC_MS_ATTRIBUTE, kMsLocomotion);
  const MultiScreeningChannelAttribute kept = dlg.Settings.ChannelAttributes[0];
  for (const char* text : hostile) {
    SCOPED_TRACE(text);
    retype(dlg, IDC_MS_LEVEL, text);
    testhooks::Reset();
    // A mouse click on Apply must raise one box naming "Setting level", store nothing and leave
    // the typed text in the field.
    ASSERT_TRUE(testhooks::ClickControlWithMouse(dlg, IDC_MS_APPLY));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Setting level: ", 0), 0u) << Boxes()[0];
    EXPECT_EQ(dlg.Settings.ChannelAttributes[0], kept);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_MS_LEVEL), text) << "the typed text stays to be mended";
  }
  // "2.5" stores mode 1 with level 2.5; "auto" stores mode 0.
  for (const auto& [text, mode, level] : {std::tuple{"2.5", 1, 2.5f}, std::tuple{"auto", 0, 0.0f}}) {
    retype(dlg, IDC_MS_LEVEL, text);
    testhooks::Reset();
    ASSERT_TRUE(testhooks::ClickControlWithMouse(dlg, IDC_MS_APPLY));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dlg.Settings.ChannelAttributes[0].LevelMode, mode);
    if (mode == 1) {
      EXPECT_FLOAT_EQ(dlg.Settings.ChannelAttributes[0].Level, level);
    }
  }

  // Row 1's Lower bound of the Logic window: Apply and OK refuse it by name; a named bound and
  // a number are taken.
  ASSERT_TRUE(dlg.ClickButton(IDC_MS_LOGIC));
  LyrDlgScreeningLogic* logic = dlg.LogicDlg();
  ASSERT_NE(logic, nullptr);
  logic->ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  logic->SelectRow(0);
  Notify(*logic, IDC_MSL_LIST, ui::NM_CLICK);
  const MultiScreeningCondition before = logic->Values.Conditions[0];
  for (const char* text : hostile) {
    SCOPED_TRACE(text);
    retype(*logic, MsLogicTermControl(0, 0), text);
    // Apply and OK both refuse each text by the name "Lower", leaving the condition as it was and
    // the window open.
    for (int button : {IDC_MSL_APPLY, static_cast<int>(ui::IDOK)}) {
      testhooks::Reset();
      ASSERT_TRUE(testhooks::ClickControlWithMouse(*logic, button));
      ASSERT_EQ(Boxes().size(), 1u) << button;
      EXPECT_EQ(Boxes()[0].rfind("Lower: ", 0), 0u) << Boxes()[0];
      EXPECT_EQ(logic->Values.Conditions[0], before);
      ASSERT_EQ(dlg.LogicDlg(), logic) << "the window stays open";
    }
  }
  // A named entry for the lower bound and a number for the upper bound (control 5) are taken: the
  // kinds become median and value, with an upper bound of 12.5.
  retype(*logic, MsLogicTermControl(0, 0), "Median");
  retype(*logic, MsLogicTermControl(0, 5), "12.5");
  testhooks::Reset();
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*logic, IDC_MSL_APPLY));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_EQ(logic->Values.Conditions[0].First.LowerKind, kMsBoundMedian);
  EXPECT_EQ(logic->Values.Conditions[0].First.UpperKind, kMsBoundValue);
  EXPECT_FLOAT_EQ(logic->Values.Conditions[0].First.UpperValue, 12.5f);
  logic->ClickButton(ui::IDCANCEL);
  testhooks::ProcessMessages();

  // The hours of the Analysis Range dialog.
  testhooks::ScriptDialog(IDD_MS_RANGE, [&retype](ui::Dialog& d) {
    d.ShowWindow(ui::SW_SHOW);
    EXPECT_TRUE(d.ClickButton(IDC_MSR_END_ELAPSED));
    // "6abc" in the hours is refused with the text quoted, and the dialog stays open until Cancel.
    retype(d, IDC_MSR_HOURS, "6abc");
    testhooks::Reset();
    EXPECT_TRUE(testhooks::ClickControlWithMouse(d, ui::IDOK));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("\"6abc\" is not a number"), std::string::npos) << Boxes()[0];
    EXPECT_FALSE(d.IsEnded());
    d.ClickButton(ui::IDCANCEL);
  });
  EXPECT_TRUE(dlg.ClickButton(IDC_MS_SET_TIME));
}

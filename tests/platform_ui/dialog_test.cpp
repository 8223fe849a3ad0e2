// Dialogs from templates driven by control id; modal and modeless; dialog bars; common dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/dc.h"
#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"

namespace {

// Parses the template text, records a failure if it does not parse, and sets the id by which
// testhooks scripts and records find the dialog.
res::DialogTemplate Template(const char* text, int id) {
  auto t = res::ParseDialog(text);
  EXPECT_TRUE(t);
  t->id = id;
  return *t;
}

// Each line gives a control kind, an id and optional text and flags. An id of -1 marks a label
// with no id, newgroup starts the radio group 1649..1654, and buttons 1 and 2 are OK and Cancel.
const char* kJump =
    "caption \"EpochJump\"\n"
    "row\n"
    "  static -1 \"Input epoch number:\"\n"
    "  edit 1958\n"
    "end\n"
    "group 1000 \"Target\"\n"
    "  radio 1649 \"&All windows\" newgroup\n"
    "  radio 1652 \"&Raw window\"\n"
    "  radio 1654 \"&Trend window\"\n"
    "  check 1680 \"&Show peak\"\n"
    "end\n"
    "list 1078\n"
    "combo 1446\n"
    "buttons\n"
    "  button 1 \"OK\" default\n"
    "  button 2 \"Cancel\"\n"
    "end\n";

// An epoch-number dialog: refuses numbers outside 0..count-1 and stays open.
struct JumpDialog : ui::Dialog {
  // The number shown when the dialog opens, and replaced only by a valid OK.
  long long epoch = 3;
  // Valid epochs run from 0 to count-1.
  long long count = 10;
  JumpDialog() : ui::Dialog(Template(kJump, 259)) {}
  bool OnInitDialog() override {
    SetDlgItemInt(1958, epoch);
    return true;
  }
  void OnOK() override {
    bool ok = false;
    // ok comes back false when the edit's text is not a whole number, and v is 0 then, as the
    // table test below shows.
    long long v = GetDlgItemInt(1958, &ok);
    // With count 10, the value 10 is refused and 9 is accepted, as the scripted test types them.
    if (!ok || v < 0 || v >= count) {
      ui::MessageBox("Invalid Epoch");
      return;
    }
    epoch = v;
    EndDialog(ui::IDOK);
  }
};

TEST(Dialogs, ModalDialogIsDrivenByControlIdAndReturnsItsEndCode) {
  testhooks::Reset();
  std::string shownAtStart;
  // The script runs once the dialog is up, after OnInitDialog has filled the edit, and drives the
  // dialog by control id.
  testhooks::ScriptDialog(259, [&](ui::Dialog& d) {
    shownAtStart = d.GetDlgItemText(1958);
    EXPECT_EQ(d.GetWindowText(), "EpochJump");
    d.SetDlgItemText(1958, "10");
    // ClickButton returns true once the click is delivered, even when OnOK refuses the number.
    EXPECT_TRUE(d.ClickButton(ui::IDOK));
    EXPECT_FALSE(d.IsEnded()) << "an invalid number keeps the dialog open";
    d.SetDlgItemText(1958, "9");
    EXPECT_TRUE(d.ClickButton(ui::IDOK));
  });
  JumpDialog dlg;
  // DoModal returns the code given to EndDialog.
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(shownAtStart, "3");
  EXPECT_EQ(dlg.epoch, 9);
  // testhooks records the refusal's message box, once for the single invalid try.
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "Invalid Epoch");
  // ShownDialogs lists the template ids of the dialogs shown.
  EXPECT_EQ(testhooks::ShownDialogs(), std::vector<int>{259});
  EXPECT_FALSE(dlg.IsWindow()) << "a modal dialog is gone when DoModal returns";
}

TEST(Dialogs, UnscriptedModalDialogIsCancelledAndRecorded) {
  testhooks::Reset();
  JumpDialog dlg;
  // With no script, the modal dialog ends as Cancel, epoch stays at 3, and the unanswered count
  // goes up.
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dlg.epoch, 3);
  EXPECT_EQ(testhooks::UnansweredCount(), 1);
  // An id with no template makes DoModal fail with -1.
  ui::Dialog missing(987654);
  EXPECT_EQ(missing.DoModal(), -1) << "no template";
  // Reset again so the unanswered count does not reach later tests.
  testhooks::Reset();
}

TEST(Dialogs, ControlsKeepTheirStateByKind) {
  struct Probe : ui::Dialog {
    std::vector<std::string> log;
    Probe() : ui::Dialog(Template(kJump, 259)) {
      // The handler is mapped in the constructor, so clicks on the check box reach the log.
      MapCommand(1680, [this] { log.push_back("check"); });
    }
  } d;
  // Created modeless, the dialog can be driven directly without a script.
  ASSERT_TRUE(d.CreateModeless());
  // Radios of one group exclude each other; clicking a check toggles it and notifies.
  d.ClickButton(1652);
  // Clicking 1654 after 1652 unchecks 1652.
  d.ClickButton(1654);
  EXPECT_EQ(d.GetCheckedRadioButton(1649, 1654), 1654);
  // The arguments are the first and last ids of the group and the id to check.
  d.CheckRadioButton(1649, 1654, 1649);
  EXPECT_EQ(d.GetCheckedRadioButton(1649, 1654), 1649);
  d.ClickButton(1680);
  // 1 means checked.
  EXPECT_EQ(d.IsDlgButtonChecked(1680), 1);
  EXPECT_EQ(d.log, std::vector<std::string>{"check"});
  d.EnableItem(1680, false);
  EXPECT_FALSE(d.ClickButton(1680)) << "a disabled control takes no click";

  // Report list: columns, rows, cells, item data and selection.
  ui::Control list = d.Item(1078);
  // The template's list line makes a report list, which has columns.
  EXPECT_EQ(list.Kind(), ui::ControlKind::ReportList);
  list.InsertColumn(0, "No.", 40);
  list.InsertColumn(1, "Ch", 100);
  // An index of -1 appends, and the return value is the new row's index.
  EXPECT_EQ(list.InsertItem(-1, "  1"), 0);
  EXPECT_EQ(list.InsertItem(-1, "  2"), 1);
  EXPECT_TRUE(list.SetItemText(1, 1, "EEG"));
  EXPECT_FALSE(list.SetItemText(2, 0, "x")) << "no row 2";
  // Item data is a number kept for each row apart from its text.
  list.SetItemData(1, 200);
  list.SetMultiSelect(true);
  list.SetSelected(0, true);
  list.SetSelected(1, true);
  EXPECT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.GetItemText(1, 1), "EEG");
  EXPECT_EQ(list.GetItemData(1), 200);
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 1}));

  // Combo: entries, selection by index, none selected, lookup.
  ui::Control combo = d.Item(1446);
  combo.AddString("None");
  combo.AddString("Delta%Time");
  // Inserting at 1 moves "Delta%Time" from 1 to 2, giving None, Alpha, Delta%Time.
  EXPECT_EQ(combo.InsertString(1, "Alpha"), 1);
  combo.SetCurSel(2);
  // The percent sign comes back exactly as written.
  EXPECT_EQ(combo.GetText(), "Delta%Time");
  // Matching ignores case, so "alpha" finds Alpha at index 1.
  EXPECT_EQ(combo.FindStringExact("alpha"), 1);
  combo.SetCurSel(7);
  EXPECT_EQ(combo.GetCurSel(), -1) << "an index past the end selects nothing";
  EXPECT_FALSE(d.HasControl(4242));
  // Item on an unknown id gives a control that reads as empty text.
  EXPECT_EQ(d.Item(4242).GetText(), "");
}

TEST(Dialogs, ItemNumbersAreReadAsTheSystemReadsThem) {
  ui::Dialog d(Template(kJump, 259));
  ASSERT_TRUE(d.CreateModeless());
  struct Case {
    const char* text;
    bool ok;
    long long value;
  };
  // The whole text is the number: trailing letters make it none.
  const Case cases[] = {{"42", true, 42}, {"  -7 ", true, -7}, {"+5", true, 5}, {"12ab", false, 0},
                        {"", false, 0},   {"abc", false, 0},   {"-", false, 0}};
  // Surrounding spaces are allowed and a leading + or - sign is read. An empty text or a lone sign
  // is no number, and the value is 0 whenever ok is false.
  for (const Case& c : cases) {
    d.SetDlgItemText(1958, c.text);
    // ok starts opposite to the expected result, so a call that never writes it fails the check.
    bool ok = !c.ok;
    EXPECT_EQ(d.GetDlgItemInt(1958, &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
}

TEST(Dialogs, ModelessDialogCallsBackWhenItEnds) {
  ui::Dialog d(Template(kJump, 259));
  int code = 0;
  // The callback receives the end code when the modeless dialog ends.
  d.SetCloseCallback([&](int c) { code = c; });
  ASSERT_TRUE(d.CreateModeless());
  EXPECT_TRUE(d.IsWindowVisible());
  d.ClickButton(ui::IDCANCEL);
  EXPECT_EQ(code, ui::IDCANCEL);
  // Ending a modeless dialog hides it.
  EXPECT_FALSE(d.IsWindowVisible());
  d.SendMessage(ui::WM_CLOSE);  // the window's close box is Cancel too
  EXPECT_EQ(code, ui::IDCANCEL);
}

// A frame, the program's main window, with one dialog bar of the given rows docked in it.
struct BarInFrame : ::testing::Test {
  // Declared first, so the app is destroyed last, after the bar and the frame.
  ui::App app;
  ui::Frame frame;
  ui::DialogBar bar;
  void Make(const char* rows) {
    ASSERT_TRUE(frame.LoadFrame(0));
    app.SetMainWnd(&frame);
    // The bar is built from the given rows with template id 162, under bar id 59403.
    ASSERT_TRUE(bar.CreateBar(&frame, Template(rows, 162), 59403));
    frame.DockControlBar(&bar, true);
  }
  // The main window is cleared before the frame member is destroyed.
  void TearDown() override { app.SetMainWnd(nullptr); }
};

using DialogBars = BarInFrame;

TEST_F(DialogBars, RouteTheirControlsToTheFrameAndFollowUpdateHandlers) {
  // ASSERT_NO_FATAL_FAILURE stops the test when an assertion inside Make fails, since Make's
  // ASSERTs only return from Make.
  ASSERT_NO_FATAL_FAILURE(Make("row\n  button 33009 \"Open\"\n  button 33010 \"Save\"\n  combo 1446\nend\n"));
  std::vector<std::string> log;
  // The handler is mapped on the app, so the bar's button reaches it through the frame's routing.
  app.MapCommand(33009, [&] { log.push_back("open"); });
  // Notify handlers are keyed by control id and notification code.
  frame.MapNotify(1446, ui::CBN_CLOSEUP, [&] { log.push_back("closeup"); });
  frame.MapUpdate(1446, [](ui::CmdUI& ui) { ui.Enable(false); });

  EXPECT_TRUE(testhooks::ClickControl(bar, 33009));
  // MakeLong packs the id into the low word and the notification code into the high word, the way
  // WM_COMMAND carries them.
  bar.SendMessage(ui::WM_COMMAND, ui::MakeLong(1446, ui::CBN_CLOSEUP), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"open", "closeup"}));

  // RunIdleNow runs one idle pass, which asks the update handlers about the bar's controls. A
  // control with neither a command handler nor an update handler is greyed.
  ui::RunIdleNow();
  EXPECT_TRUE(bar.Item(33009).IsEnabled());
  EXPECT_FALSE(bar.Item(33010).IsEnabled()) << "a button nobody handles is greyed";
  EXPECT_FALSE(bar.Item(1446).IsEnabled()) << "the update handler disabled the combo";
}

// A list of choices tells that it closed up only when it had opened: a bar hidden or docked
// elsewhere hides its boxes, which closes no list (and must not hand the keyboard about).
TEST_F(DialogBars, ACombosListClosesUpOnlyAfterItOpened) {
  ASSERT_NO_FATAL_FAILURE(Make("row\n  combo 1446\nend\n"));
  bar.Item(1446).AddString("one");
  bar.Item(1446).AddString("two");
  int dropped = 0, closed = 0;
  frame.MapNotify(1446, ui::CBN_DROPDOWN, [&] { ++dropped; });
  frame.MapNotify(1446, ui::CBN_CLOSEUP, [&] { ++closed; });
  // Showing the frame and processing messages puts the bar on screen before the hide and show
  // below.
  frame.ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();

  bar.ShowWindow(ui::SW_HIDE);
  bar.ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  EXPECT_EQ(closed, 0) << "hiding the bar closed no list";

  // A mouse click opens the list, which the drop-down handler counts once.
  ASSERT_TRUE(testhooks::ClickControlWithMouse(bar, 1446));
  EXPECT_EQ(dropped, 1);
  bar.ShowWindow(ui::SW_HIDE);
  testhooks::ProcessMessages();
  EXPECT_EQ(closed, 1) << "the open list closed with its bar";
  // The list is closed now, so hiding the bar again sends no second close-up.
  bar.ShowWindow(ui::SW_SHOW);
  bar.ShowWindow(ui::SW_HIDE);
  testhooks::ProcessMessages();
  EXPECT_EQ(closed, 1);
}

TEST(CommonDialogs, FileDialogTakesTheScriptedAnswer) {
  testhooks::Reset();
  // The queued answer is taken by the next file dialog shown.
  testhooks::AnswerFileDialog(ui::IDOK, {"/data/night1.fyd"});
  std::string previewed;
  // The arguments are: an open dialog, a default extension, no initial name, flags, and a filter
  // list in the bar-separated form parsed below.
  ui::FileDialog open(true, "fyd", {}, ui::OFN_FILEMUSTEXIST, "Data (*.fyd)|*.fyd|All files (*.*)|*.*||");
  // The preview callback is called with the chosen path.
  open.SetPreview(nullptr, [&](const std::string& p) { previewed = p; });
  ASSERT_EQ(open.DoModal(), ui::IDOK);
  EXPECT_EQ(open.GetPathName(), "/data/night1.fyd");
  // From /data/night1.fyd this gives the file name night1.fyd, the extension fyd without its dot,
  // and the folder /data without a trailing slash.
  EXPECT_EQ(open.GetFileName(), "night1.fyd");
  EXPECT_EQ(open.GetFileExt(), "fyd");
  EXPECT_EQ(open.GetFolderPath(), "/data");
  EXPECT_EQ(previewed, "/data/night1.fyd");

  ui::FileDialog again(true);
  // The first answer was used up, so this dialog finds none.
  EXPECT_EQ(again.DoModal(), ui::IDCANCEL) << "no answer queued";
  EXPECT_EQ(testhooks::UnansweredCount(), 1);

  testhooks::AnswerColorDialog(ui::IDOK, 0x0000FF);
  std::uint32_t color = 0;
  // The chosen colour comes back through the reference.
  EXPECT_EQ(ui::ChooseColor(nullptr, color), ui::IDOK);
  EXPECT_EQ(color, 0x0000FFu);
  testhooks::Reset();
}

// The panel reads what it is told of on the window's thread: a device, a pipe or a file with
// nothing in it (as the kernel's files show) is told as nothing to read; a plain file with
// contents, a folder and a missing file are told as they are.
TEST(CommonDialogs, FileDialogPanelIsToldOnlyOfFilesItMayRead) {
  testhooks::TempProgramFolder folder;
  const std::string pipe = folder.Path() + "/pipe.fyd";
  // mkfifo makes a named pipe, which holds no file contents, and a reader opening it waits for a
  // writer.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string night = folder.WriteFile("night.fyd", "FYN");
  struct Case { std::string chosen; std::string told; };
  // Each case pairs the chosen path with what the preview is told; an empty string means it is
  // told of nothing.
  for (const Case& c : {Case{night, night}, Case{folder.Path(), folder.Path()}, Case{"/data/gone.fyd", "/data/gone.fyd"},
                        Case{pipe, ""}, Case{"/dev/null", ""}, Case{folder.WriteFile("empty.fyd", ""), ""}}) {
    SCOPED_TRACE(c.chosen);
    testhooks::AnswerFileDialog(ui::IDOK, {c.chosen});
    // The starting value is one no case expects, so a preview that is never called shows up as a
    // failure.
    std::string told = "(not told)";
    ui::FileDialog open(true, "fyd");
    open.SetPreview(nullptr, [&](const std::string& p) { told = p; });
    EXPECT_EQ(open.DoModal(), ui::IDOK);
    EXPECT_EQ(told, c.told);
  }
  testhooks::Reset();
}

TEST(CommonDialogs, FilterListsParseAsTheSystemWritesThem) {
  // Descriptions and patterns alternate between bars, patterns are split on semicolons, and a
  // double bar closes the list, which gives two entries here.
  auto f = ui::ParseFileFilter("Data (*.fyd)|*.fyd;*.raw|All files (*.*)|*.*||");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].description, "Data (*.fyd)");
  EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.fyd", "*.raw"}));
  EXPECT_EQ(f[1].patterns, std::vector<std::string>{"*.*"});
  EXPECT_TRUE(ui::ParseFileFilter("").empty());
  EXPECT_EQ(ui::ParseFileFilter("Only|*.a").size(), 1u) << "a list without the closing bars";
}

}  // namespace

namespace {

TEST(Dialogs, KeepTheKeysOfTheirControlsFromTheFrame) {
  struct KeyFrame : ui::Frame {
    int keys = 0;
    // Counts the key-downs that reach the frame's pre-translation, then hands the message on to
    // the base class.
    bool PreTranslateMessage(ui::Message& m) override {
      if (m.message == ui::WM_KEYDOWN) ++keys;
      return ui::Frame::PreTranslateMessage(m);
    }
  } frame;
  ASSERT_TRUE(frame.LoadFrame(0));
  ui::Window pane;
  // A plain child window of the frame, with id 1.
  ASSERT_TRUE(pane.Create(&frame, 1));
  testhooks::PressKey(pane, ui::VK_LEFT);
  EXPECT_EQ(frame.keys, 1) << "keys of the frame's own windows pass the frame first";

  ui::Dialog d(Template(kJump, 259), &frame);
  ASSERT_TRUE(d.CreateModeless());
  testhooks::PressKey(d, ui::VK_LEFT);
  EXPECT_EQ(frame.keys, 1) << "an arrow typed in a dialog stays in the dialog";
}

}  // namespace

namespace {

TEST(ToolBars, ButtonsSendCommandsAndFollowUpdateHandlers) {
  ui::App app;
  ui::Frame frame;
  ASSERT_TRUE(frame.LoadFrame(0));
  app.SetMainWnd(&frame);
  ui::ToolBar bar;
  ASSERT_TRUE(bar.CreateBar(&frame, ui::AFX_IDW_TOOLBAR));
  // Ids and labels are given in parallel lists, and id 0 with an empty label is a separator.
  bar.SetButtons({57601, 0, 33009}, {"Open", "", "Result"});
  frame.DockControlBar(&bar);
  int opened = 0;
  app.MapCommand(57601, [&] { ++opened; });
  // The idle pass asks for each button's command state; 33009 has no handler.
  ui::RunIdleNow();
  EXPECT_TRUE(bar.IsButtonEnabled(57601));
  EXPECT_FALSE(bar.IsButtonEnabled(33009)) << "no handler: greyed";
  EXPECT_TRUE(bar.PressButton(57601));
  // A greyed button does not run its command, and PressButton returns false.
  EXPECT_FALSE(bar.PressButton(33009));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(bar.GetButtonCount(), 3);
  EXPECT_EQ(bar.GetButtonId(1), 0u) << "separator";

  // The XPM header gives width 2, height 2, 2 colours and 1 character per pixel. The rows "rb" and
  // "br" put red at (0,0) and blue at (1,0).
  const char* xpm =
      "/* XPM */\n"
      "static const char* icon[] = {\n"
      "\"2 2 2 1\",\n"
      "\"r c #FF0000\",\n"
      "\"b c #0000FF\",\n"
      "\"rb\",\n"
      "\"br\"};\n";
  draw::Image icon = ui::DecodeXpm(xpm);
  ASSERT_FALSE(icon.IsNull());
  EXPECT_EQ(icon.GetPixel(0, 0), draw::Rgb(255, 0, 0));
  EXPECT_EQ(icon.GetPixel(1, 0), draw::Rgb(0, 0, 255));
  bar.SetButtonImage(57601, icon);
  EXPECT_TRUE(ui::DecodeXpm("not an image").IsNull());
  // An id with no icon gives a null image.
  EXPECT_TRUE(ui::LoadIconImage(999999).IsNull());
  // The main window is cleared before the frame is destroyed at the end of the scope.
  app.SetMainWnd(nullptr);
}

}  // namespace

namespace {

TEST(Dialogs, ProgramDrawingOverAControlShowsOnTopOfIt) {
  ui::Dialog d(Template("static 1499 \"  25.0\" chars=12\n", 162));
  ASSERT_TRUE(d.CreateModeless());
  ui::Control field = d.Item(1499);
  ui::Rect r = field.GetClientRect();
  ASSERT_GT(r.Width(), 0);
  // The painter gets the field's client rectangle and fills a red strip from bottom-3 to bottom-1,
  // one pixel in from each side. Row Height()-2 lies inside that strip and row 1 does not.
  field.SetOverlayPainter([](draw::Dc& dc, const ui::Rect& c) {
    dc.FillRect({c.left + 1, c.bottom - 3, c.right - 1, c.bottom - 1}, draw::Brush::Solid(draw::Rgb(255, 0, 0)));
  });
  // The rendered image is in dialog coordinates, so GetRectInOwner supplies the field's offset.
  draw::Image img = testhooks::RenderWindow(d);
  ui::Rect at = field.GetRectInOwner();
  EXPECT_EQ(img.GetPixel(at.left + r.Width() / 2, at.top + r.Height() - 2), draw::Rgb(255, 0, 0))
      << "the underline is drawn inside the field's bottom edge";
  EXPECT_NE(img.GetPixel(at.left + r.Width() / 2, at.top + 1), draw::Rgb(255, 0, 0));
}

}  // namespace

namespace {

// A control placed by the program is found by id as soon as it exists, after a lookup that
// found nothing, and never in a window that reuses a destroyed window's memory.
TEST(ProgramControls, LookupFollowsCreationAndDestruction) {
  // optional lets the window be destroyed and rebuilt in the same storage, so the new window has
  // the old one's address.
  std::optional<ui::Window> holder;
  holder.emplace();
  ASSERT_TRUE(holder->Create(nullptr, 0));
  ui::Window* first = &*holder;
  // This miss must not be remembered, as the check after the creation shows.
  EXPECT_FALSE(ui::Control(first, 7101).Exists());
  ASSERT_TRUE(ui::CreateControl(*first, ui::ControlKind::Button, 7101, "Run", ui::Rect{0, 0, 60, 20}));
  EXPECT_TRUE(ui::Control(first, 7101).Exists()) << "created after a lookup that found nothing";
  EXPECT_EQ(ui::Control(first, 7101).GetText(), "Run");

  ui::Window other;
  ASSERT_TRUE(other.Create(nullptr, 0));
  // The same id is used in another window, and the two are kept apart.
  ASSERT_TRUE(ui::CreateControl(other, ui::ControlKind::Edit, 7101, "elsewhere", ui::Rect{0, 0, 60, 20}));
  EXPECT_EQ(ui::Control(first, 7101).GetText(), "Run") << "each window its own controls";
  EXPECT_EQ(ui::Control(&other, 7101).GetText(), "elsewhere");

  holder->DestroyWindow();
  holder.reset();
  holder.emplace();  // the same address
  // The test stops if the storage differs, since the case depends on the address being the same.
  ASSERT_EQ(&*holder, first);
  ASSERT_TRUE(holder->Create(nullptr, 0));
  // The destroyed window's control must not be found through the reused address.
  EXPECT_FALSE(ui::Control(&*holder, 7101).Exists()) << "the destroyed window's control is gone";
  ASSERT_TRUE(ui::CreateControl(*holder, ui::ControlKind::Static, 7101, "new", ui::Rect{0, 0, 60, 20}));
  EXPECT_EQ(ui::Control(&*holder, 7101).GetText(), "new");
}

}  // namespace

namespace {

// Template for the change-tracking test: an edit, a check box, two radios, a list box, three
// buttons whose handlers differ in what they change, and OK and Cancel.
const char* kHeld =
    "caption \"Held\"\n"
    "edit 1958\n"
    "check 1680 \"&Show\"\n"
    "radio 1649 \"&One\" newgroup\n"
    "radio 1652 \"&Two\"\n"
    "listbox 1078\n"
    "buttons\n"
    "  button 1300 \"&Add\"\n"
    "  button 1301 \"&Look\"\n"
    "  button 1302 \"&Colour\"\n"
    "  button 1 \"OK\" default\n"
    "  button 2 \"Cancel\"\n"
    "end\n";

// A window of its own: Add puts an entry in its list, Look changes nothing, Colour asks for one.
struct HeldDialog : ui::Dialog {
  HeldDialog() : ui::Dialog(Template(kHeld, 4711)) {
    // Add changes the list, so pressing it counts as a user change.
    MapCommand(1300, [this] { Item(1078).AddString("entry"); });
    MapCommand(1301, [] {});
    // Colour asks with a starting value and drops the answer; whether the window then counts as
    // changed follows the colour dialog's answer, as the cases below show.
    MapCommand(1302, [this] {
      std::uint32_t colour = 0x102030u;
      ui::ChooseColor(this, colour);
    });
  }
  bool OnInitDialog() override {
    // What the window puts in as it opens is its own.
    SetDlgItemText(1958, "as opened");
    CheckDlgButton(1680, 1);
    Item(1078).AddString("first");
    return true;
  }
};

}  // namespace

// Whether the user changed something in a window since it opened is known by the platform for
// every window alike: what the user types, clicks or chooses counts, what the program puts into
// the controls does not, nor a button that leaves the window's lists as they were.
TEST(Dialogs, AWindowKnowsWhatItsUserChangedFromWhatTheProgramPutIn) {
  struct Case {
    const char* what;
    std::function<void(HeldDialog&)> act;
    bool changed;
  };
  // Each case runs on a fresh dialog, and changed says whether ChangedByUser must report a change
  // afterwards.
  const Case cases[] = {
      {"nothing", [](HeldDialog&) {}, false},
      {"the program's texts, checks and entries",
       [](HeldDialog& d) {
         d.SetDlgItemText(1958, "put in");
         d.CheckDlgButton(1680, 0);
         d.CheckRadioButton(1649, 1652, 1652);
         d.Item(1078).AddString("more");
         // A selection set by the program does not count either.
         d.Item(1078).SetCurSel(0);
       },
       false},
      {"a button that changes no list", [](HeldDialog& d) { ASSERT_TRUE(d.ClickButton(1301)); }, false},
      {"a colour asked for and cancelled",
       [](HeldDialog& d) {
         // The queued Cancel answers the colour dialog that button 1302 opens.
         testhooks::AnswerColorDialog(ui::IDCANCEL);
         ASSERT_TRUE(d.ClickButton(1302));
       },
       false},
      {"typing", [](HeldDialog& d) { ASSERT_TRUE(testhooks::TypeIntoControl(d, 1958, "7")); }, true},
      {"a check box clicked", [](HeldDialog& d) { ASSERT_TRUE(d.ClickButton(1680)); }, true},
      {"a radio clicked", [](HeldDialog& d) { ASSERT_TRUE(d.ClickButton(1652)); }, true},
      {"an entry added by a button", [](HeldDialog& d) { ASSERT_TRUE(d.ClickButton(1300)); }, true},
      {"a colour chosen",
       [](HeldDialog& d) {
         testhooks::AnswerColorDialog(ui::IDOK, 0x00ABCDEFu);
         ASSERT_TRUE(d.ClickButton(1302));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset on every case so queued answers and records from the previous case do not carry over.
    testhooks::Reset();
    HeldDialog d;
    ASSERT_TRUE(d.CreateModeless());
    EXPECT_FALSE(d.ChangedByUser()) << "a window just opened holds no change";
    c.act(d);
    EXPECT_EQ(d.ChangedByUser(), c.changed);
    // Ends the modeless dialog before d is destroyed at the end of the iteration.
    d.EndDialog(ui::IDCANCEL);
  }
  // The final reset leaves no queued answers for later tests.
  testhooks::Reset();
}

// Every top-level window shows through one routine: it is owned by a window that shows (never a
// hidden one), its frame lies inside the work area, a frame or picture window closes by Escape
// and a floating frame docks by it; Return in a dialog's field or list presses its default
// button; a window too large for the screen scrolls within it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/dc.h"
#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dock_frame.h"
#include "platform/ui/frame.h"

namespace {

const char* kTopLevelForm =
    "caption \"Form\"\n"
    "edit 1001\n"
    "list 1002\n"
    "button 1003 \"&Apply\"\n"
    "buttons\n"
    "  button 1 \"OK\" default\n"
    "  button 2 \"Cancel\"\n"
    "end\n";

res::DialogTemplate TopLevelTemplate(const char* text, int id) {
  auto t = res::ParseDialog(text);
  EXPECT_TRUE(t);
  t->id = id;
  return *t;
}

// A modeless form that counts what ended it.
struct TopLevelForm : ui::Dialog {
  int oks = 0;
  int applies = 0;
  explicit TopLevelForm(ui::Window* parent = nullptr) : ui::Dialog(TopLevelTemplate(kTopLevelForm, 901), parent) {
    MapCommand(1003, [this] { ++applies; });
  }
  void OnOK() override {
    ++oks;
    EndDialog(ui::IDOK);
  }
};

struct TopLevelPane : ui::View {};

struct TopLevelFixture : ::testing::Test {
  ui::App app;
  ui::Document doc;
  ui::Frame main;
  ui::CreateContext ctx;
  TopLevelPane* pane = nullptr;
  std::vector<std::string> breaches;

  void SetUp() override {
    testhooks::Reset();
    testhooks::SetWindowRuleBreachHandler([this](const std::string& what) { breaches.push_back(what); });
    ctx.currentDocument = &doc;
    ASSERT_TRUE(main.LoadFrame(0, &ctx));
    main.MoveWindow(ui::Rect{0, 0, 640, 480});
    auto v = std::make_unique<TopLevelPane>();
    ASSERT_TRUE(v->CreateView(&main, ui::AFX_IDW_PANE_FIRST, ctx));
    pane = main.Adopt(std::move(v));
    main.InitialUpdateFrame(&doc, ui::SW_SHOW);
    app.SetMainWnd(&main);
  }
  void TearDown() override {
    EXPECT_TRUE(breaches.empty()) << breaches.front();
    testhooks::SetWindowRuleBreachHandler({});
    app.SetMainWnd(nullptr);
    draw::OverrideScreenMetrics(nullptr);
  }
};

TEST_F(TopLevelFixture, AWindowIsOwnedByAWindowThatShowsNeverAHiddenOne) {
  const int before = testhooks::WindowsShownThroughRoutine();
  // Given a hidden opener, the main window owns it.
  TopLevelForm hidden;
  ASSERT_TRUE(hidden.CreateModeless(&main));
  hidden.ShowWindow(ui::SW_HIDE);
  TopLevelForm child(&hidden);
  ASSERT_TRUE(child.CreateModeless());
  EXPECT_EQ(testhooks::OwnerOfWindow(child), &main);

  // Given a visible opener, it owns it; when the opener hides, another window that shows does.
  TopLevelForm opener;
  ASSERT_TRUE(opener.CreateModeless(&main));
  TopLevelForm second(&opener);
  ASSERT_TRUE(second.CreateModeless());
  EXPECT_EQ(testhooks::OwnerOfWindow(second), &opener);
  opener.ShowWindow(ui::SW_HIDE);
  testhooks::ProcessMessages();
  EXPECT_EQ(testhooks::OwnerOfWindow(second), &main);

  // Shown again, a window goes back to the owner it had while that still shows, whatever
  // window is active now.
  TopLevelForm again;
  ASSERT_TRUE(again.CreateModeless());
  ui::Window* first = testhooks::OwnerOfWindow(again);
  ASSERT_NE(first, nullptr);
  again.ShowWindow(ui::SW_HIDE);
  second.BringToFront();
  again.ShowWindow(ui::SW_SHOW);
  EXPECT_EQ(testhooks::OwnerOfWindow(again), first);
  EXPECT_GE(testhooks::WindowsShownThroughRoutine(), before + 5);

  // The main window has no owner.
  EXPECT_EQ(testhooks::OwnerOfWindow(main), nullptr);
}

TEST_F(TopLevelFixture, AFrameIsPlacedInsideTheWorkAreaWithItsTitleBar) {
  const draw::ScreenMetrics screen{800, 600, 200, 150, 96, 96};
  draw::OverrideScreenMetrics(&screen);
  for (const ui::Rect asked : {ui::Rect{0, 0, 300, 200}, ui::Rect{-50, -40, 250, 160}, ui::Rect{700, 550, 1000, 750}}) {
    SCOPED_TRACE(std::to_string(asked.left) + ", " + std::to_string(asked.top));
    testhooks::Reset();
    ui::Frame frame;
    ASSERT_TRUE(frame.LoadFrame(0, nullptr));
    frame.SetWindowText("Placed");
    frame.MoveWindow(asked);
    frame.ShowWindow(ui::SW_SHOW);
    const ui::Rect client = frame.GetWindowRect();
    // Its frame (the title bar above the client area) lies on the screen.
    ASSERT_FALSE(testhooks::ShownWindows().empty());
    const ui::Rect outer = testhooks::ShownWindows().back().rect;
    EXPECT_LT(outer.top, client.top) << "a title bar";
    EXPECT_GE(outer.top, 0);
    EXPECT_GE(outer.left, 0);
    EXPECT_LE(outer.right, 800);
    EXPECT_LE(outer.bottom, 600);
    EXPECT_EQ(testhooks::OwnerOfWindow(frame), &main) << "a frame of its own is owned by the main window";
    frame.DestroyWindow();
  }
}

// A picture window of its own closes by Escape; a floating frame docks by it.
struct TopLevelPicture : ui::Window {};

TEST_F(TopLevelFixture, EscapeClosesAWindowOfItsOwnAndDocksAFloatingFrame) {
  TopLevelPicture picture;
  ASSERT_TRUE(picture.Create(nullptr, 0, ui::Rect{100, 100, 300, 200}));
  picture.SetWindowText("Picture");
  picture.ShowWindow(ui::SW_SHOW);
  testhooks::SendToolkitKey(picture, ui::VK_ESCAPE);
  testhooks::ProcessMessages();
  EXPECT_FALSE(picture.IsWindow());

  ui::DockFrame dock;
  ASSERT_TRUE(dock.CreateDocked(pane, 0, &ctx));
  dock.SetWindowText("Pane");
  dock.Float();
  ASSERT_FALSE(dock.IsDocked());
  EXPECT_EQ(testhooks::OwnerOfWindow(dock), &main);
  testhooks::SendToolkitKey(dock, ui::VK_ESCAPE);
  testhooks::ProcessMessages();
  EXPECT_TRUE(dock.IsDocked());
  EXPECT_TRUE(dock.IsWindow());
}

TEST_F(TopLevelFixture, ReturnInAFieldOrListPressesTheDefaultButton) {
  struct Case {
    int field;
    bool defaultEnabled;
    int oks;
  };
  for (const Case& c : {Case{1001, true, 1}, Case{1002, true, 1}, Case{1001, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.field) + (c.defaultEnabled ? " default on" : " default off"));
    TopLevelForm form;
    ASSERT_TRUE(form.CreateModeless(&main));
    form.Item(1002).AddString("row");
    form.Item(ui::IDOK).Enable(c.defaultEnabled);
    form.Item(c.field).SetFocus();
    ASSERT_TRUE(testhooks::SendToolkitKeyToControl(form, c.field, ui::VK_RETURN));
    EXPECT_EQ(form.oks, c.oks);
    EXPECT_EQ(form.IsEnded(), c.oks == 1);
    EXPECT_EQ(form.applies, 0);
    form.DestroyWindow();
  }
}

// A form whose controls need more room than an 800x600 screen has, both ways: a wide, tall list
// with a button right of it, and the dialog's buttons below.
const char* kTooLargeForm =
    "caption \"Too large\"\n"
    "row\n"
    "  list 1002 chars=170 lines=55\n"
    "  column\n"
    "    button 1003 \"&Right\"\n"
    "    stretch\n"
    "  end\n"
    "end\n"
    "buttons\n"
    "  button 1 \"OK\" default\n"
    "  button 2 \"Cancel\"\n"
    "end\n";

// Counts each button's clicks; neither OK nor Cancel ends it.
struct TooLargeForm : ui::Dialog {
  std::map<int, int> clicks;
  explicit TooLargeForm(ui::Window* parent) : ui::Dialog(TopLevelTemplate(kTooLargeForm, 902), parent) {
    MapCommand(1003, [this] { ++clicks[1003]; });
  }
  void OnOK() override { ++clicks[ui::IDOK]; }
  void OnCancel() override { ++clicks[ui::IDCANCEL]; }
};

// The window lies wholly on the screen, its title bar too; each control, scrolled into view as
// the user would, shows inside it and takes a click of the mouse there.
TEST_F(TopLevelFixture, AWindowTooLargeForTheScreenScrollsWithinIt) {
  const draw::ScreenMetrics screen{800, 600, 200, 150, 96, 96};
  draw::OverrideScreenMetrics(&screen);
  testhooks::Reset();
  TooLargeForm form(&main);
  ASSERT_TRUE(form.CreateModeless(&main));
  testhooks::ProcessMessages();
  ASSERT_FALSE(testhooks::ShownWindows().empty());
  const ui::Rect outer = testhooks::ShownWindows().back().rect;
  const ui::Rect client = form.GetWindowRect();
  std::printf("too large a form: %d x %d at (%d, %d)\n", client.Width(), client.Height(), client.left, client.top);
  EXPECT_TRUE(outer.left >= 0 && outer.top >= 0 && outer.right <= 800 && outer.bottom <= 600)
      << "the window reaches (" << outer.left << ", " << outer.top << ")-(" << outer.right << ", " << outer.bottom
      << ") on an 800x600 screen";
  for (const int id : {1003, ui::IDCANCEL, ui::IDOK}) {
    SCOPED_TRACE("button " + std::to_string(id));
    const std::optional<ui::Rect> shown = testhooks::ScrollControlIntoView(form, id);
    ASSERT_TRUE(shown.has_value()) << "the button shows nowhere";
    const ui::Rect whole = form.Item(id).GetRectInOwner();
    EXPECT_EQ(shown->Width(), whole.Width()) << "the button shows cut";
    EXPECT_EQ(shown->Height(), whole.Height()) << "the button shows cut";
    EXPECT_TRUE(shown->left >= std::max(client.left, 0) && shown->top >= std::max(client.top, 0) &&
                shown->right <= std::min(client.right, 800) && shown->bottom <= std::min(client.bottom, 600))
        << "the button lies at (" << shown->left << ", " << shown->top << ")-(" << shown->right << ", "
        << shown->bottom << "), off the screen";
    EXPECT_TRUE(testhooks::ClickControlWithMouse(form, id));
    EXPECT_EQ(form.clicks[id], 1) << "the click did not land on the button";
  }
  form.DestroyWindow();
}

}  // namespace

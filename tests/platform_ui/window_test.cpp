// Timers, posted messages and pre-translation of windows, and rendering a window.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/draw/dc.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace {

// Records what reaches the window: each timer id given to OnTimer and each message at or above
// WM_USER seen by WindowProc, which still passes every message on to the base. With consumeKeys
// set, it claims key-downs during pre-translation.
struct Recorder : ui::Window {
  std::vector<std::uint32_t> timers;
  std::vector<std::uint32_t> messages;
  bool consumeKeys = false;
  void OnTimer(std::uint32_t id) override { timers.push_back(id); }
  std::intptr_t WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override {
    // Only WM_USER and above is kept, so the list holds just the messages the tests post
    // themselves and not others the window may receive.
    if (msg >= ui::WM_USER) messages.push_back(msg);
    return ui::Window::WindowProc(msg, w, l);
  }
  // Returning true claims the message. The parent test relies on this to keep a child's key-down
  // from reaching the child's OnKeyDown.
  bool PreTranslateMessage(ui::Message& m) override { return consumeKeys && m.message == ui::WM_KEYDOWN; }
};

TEST(WindowTimers, AreKeyedByWindowAndIdAndRearmingReplaces) {
  Recorder a, b;
  ASSERT_TRUE(a.Create(nullptr, 0));
  ASSERT_TRUE(b.Create(nullptr, 0));
  // On success SetTimer hands back the id it was given. Both windows use 8101, yet their periods
  // stay apart.
  EXPECT_EQ(a.SetTimer(8101, 10), 8101u);
  EXPECT_EQ(b.SetTimer(8101, 500), 8101u);
  EXPECT_EQ(a.TimerPeriod(8101), 10);
  EXPECT_EQ(b.TimerPeriod(8101), 500) << "the same id on another window is another timer";

  a.SetTimer(8101, 40);
  EXPECT_EQ(a.TimerPeriod(8101), 40) << "re-arming replaces the period";

  // FireTimer delivers one expiry of a's timer directly, so only a's list grows and b's same-id
  // timer is left alone.
  ASSERT_TRUE(testhooks::FireTimer(a, 8101));
  EXPECT_EQ(a.timers, std::vector<std::uint32_t>{8101});
  EXPECT_TRUE(b.timers.empty());

  EXPECT_TRUE(a.KillTimer(8101));
  // The second kill finds nothing armed and returns false. An unarmed timer also cannot be fired.
  EXPECT_FALSE(a.KillTimer(8101));
  EXPECT_FALSE(testhooks::FireTimer(a, 8101));
  EXPECT_TRUE(b.IsTimerArmed(8101)) << "killing a's timer leaves b's";
  // Id 0 is expected to give 0 back rather than an armed timer.
  EXPECT_EQ(a.SetTimer(0, 10), 0u);
}

TEST(WindowTimers, ExpireThroughTheMessageLoop) {
  Recorder w;
  ASSERT_TRUE(w.Create(nullptr, 0));
  // A period of 0 should expire within the first pumps. The loop gives up after 50 pumps, so a
  // timer that never fires fails the assertion instead of hanging.
  w.SetTimer(8108, 0);
  for (int i = 0; i < 50 && w.timers.empty(); ++i) ui::PumpPendingMessages();
  ASSERT_FALSE(w.timers.empty());
  EXPECT_EQ(w.timers.front(), 8108u);
  // Killed before w goes out of scope, so no armed timer is left behind for later tests.
  w.KillTimer(8108);
}

TEST(WindowMessages, PostedMessagesArriveInOrderAndCanBeRemoved) {
  Recorder w;
  ASSERT_TRUE(w.Create(nullptr, 0));
  w.PostMessage(ui::WM_USER + 1);
  w.PostMessage(ui::WM_USER + 2);
  w.PostMessage(ui::WM_USER + 3);
  EXPECT_TRUE(w.messages.empty()) << "posting returns before handling";
  // The count of 3 expects the queue to be empty before these posts.
  EXPECT_EQ(ui::PendingMessageCount(), 3u);
  // Removes the oldest post (WM_USER + 1), as the order checked below shows. After ProcessMessages
  // drains the rest, nothing is left to remove.
  EXPECT_TRUE(ui::RemoveOnePendingMessage());
  testhooks::ProcessMessages();
  EXPECT_EQ(w.messages, (std::vector<std::uint32_t>{ui::WM_USER + 2, ui::WM_USER + 3}));
  EXPECT_FALSE(ui::RemoveOnePendingMessage());
}

TEST(WindowMessages, OtherThreadsMayPost) {
  Recorder w;
  ASSERT_TRUE(w.Create(nullptr, 0));
  // All 100 posts come from a second thread. Joining before processing ensures every one is
  // queued, and the last entry shows their order is kept.
  std::thread poster([&] {
    for (std::uint32_t i = 0; i < 100; ++i) w.PostMessage(ui::WM_USER + i);
  });
  poster.join();
  testhooks::ProcessMessages();
  ASSERT_EQ(w.messages.size(), 100u);
  EXPECT_EQ(w.messages.back(), ui::WM_USER + 99);
}

TEST(WindowMessages, MessagesToADestroyedWindowAreDropped) {
  auto w = std::make_unique<Recorder>();
  ASSERT_TRUE(w->Create(nullptr, 0));
  w->PostMessage(ui::WM_USER + 9);
  // The window is deleted while its message is still queued. Processing must discard it, leaving
  // the queue empty.
  w.reset();
  testhooks::ProcessMessages();  // must not reach the deleted object
  EXPECT_EQ(ui::PendingMessageCount(), 0u);
}

TEST(WindowMessages, ParentsPreTranslateKeysOfTheirChildren) {
  Recorder parent, child;
  ASSERT_TRUE(parent.Create(nullptr, 0));
  // The second argument is the child id that GetChild looks the window up by.
  ASSERT_TRUE(child.Create(&parent, 5));
  EXPECT_EQ(parent.GetChild(5), &child);
  EXPECT_EQ(child.GetParent(), &parent);

  // Logs the virtual-key code of each key-down. It derives from Recorder, so its own consumeKeys
  // stays false.
  struct KeyLog : Recorder {
    std::vector<std::uint32_t> keys;
    void OnKeyDown(std::uint32_t vk, std::uint32_t, std::uint32_t) override { keys.push_back(vk); }
  } target;
  ASSERT_TRUE(target.Create(&parent, 6));
  // The parent does not consume yet, so VK_RIGHT reaches the target.
  testhooks::PressKey(target, ui::VK_RIGHT);
  EXPECT_EQ(target.keys, std::vector<std::uint32_t>{ui::VK_RIGHT});
  parent.consumeKeys = true;
  testhooks::PressKey(target, ui::VK_LEFT);
  EXPECT_EQ(target.keys.size(), 1u) << "a parent that consumes the key in pre-translation stops it";
}

// Fills the whole client area white, then one smaller area red. The test samples (15,15) inside
// the red area and (40,15) outside it.
struct Painted : ui::Window {
  void OnPaint(draw::Dc& dc) override {
    ui::Rect r = GetClientRect();
    dc.FillRect(r, draw::Brush::Solid(draw::Rgb(255, 255, 255)));
    dc.FillRect({10, 10, 30, 20}, draw::Brush::Solid(draw::Rgb(200, 0, 0)));
  }
};

TEST(WindowPainting, RendersThroughOnPaintIntoAnImage) {
  Painted w;
  // The 64 by 48 creation rectangle sets the rendered image's size.
  ASSERT_TRUE(w.Create(nullptr, 0, {0, 0, 64, 48}));
  draw::Image img = testhooks::RenderWindow(w);
  ASSERT_EQ(img.Width(), 64);
  ASSERT_EQ(img.Height(), 48);
  EXPECT_EQ(img.GetPixel(15, 15), draw::Rgb(200, 0, 0));
  EXPECT_EQ(img.GetPixel(40, 15), draw::Rgb(255, 255, 255));

  // The PNG written into the temporary folder is loaded back to check that the red pixel survives
  // the round trip.
  testhooks::TempProgramFolder folder;
  std::string png = folder.Path() + "/w.png";
  ASSERT_TRUE(testhooks::RenderWindowToPng(w, png));
  draw::Image back = draw::Image::Load(png);
  EXPECT_EQ(back.GetPixel(15, 15), draw::Rgb(200, 0, 0));
}

}  // namespace

namespace {

// A window draws no focus of its own: the keyboard going from one window to another and back
// repaints neither (the toolkit would repaint each, and the whole main window with its panes).
TEST(WindowPainting, TheKeyboardComingAndGoingRepaintsNothing) {
  // Counts OnPaint calls so that a repaint caused by focus changes would show.
  struct Counted : ui::Window {
    int paints = 0;
    void OnPaint(draw::Dc&) override { ++paints; }
  };
  Counted top, left, right;
  ASSERT_TRUE(top.Create(nullptr, 0, {0, 0, 200, 100}));
  ASSERT_TRUE(left.Create(&top, 1, {0, 0, 100, 100}));
  ASSERT_TRUE(right.Create(&top, 2, {100, 0, 200, 100}));
  top.ShowWindow(ui::SW_SHOW);
  // Waits up to 5000 ms for the first paint of all three windows. ProcessMessages then flushes any
  // paints still queued before the counts are taken.
  ASSERT_TRUE(testhooks::WaitUntil([&] { return top.paints > 0 && left.paints > 0 && right.paints > 0; }, 5000));
  testhooks::ProcessMessages();
  const int painted[] = {top.paints, left.paints, right.paints};
  // The sequence moves focus between the siblings and the parent and ends on right, which the
  // assertion after the loop confirms.
  for (Counted* w : {&left, &right, &left, &top, &right}) {
    w->SetFocus();
    testhooks::ProcessMessages();
  }
  ASSERT_TRUE(right.HasFocus());
  EXPECT_EQ(top.paints, painted[0]);
  EXPECT_EQ(left.paints, painted[1]);
  EXPECT_EQ(right.paints, painted[2]);
}

// The client context paints the whole 40 by 20 area green. Rendering then runs OnPaint, which
// paints only a 10-pixel blue square over it.
TEST(WindowPainting, ClientDcDrawingShowsUnderOnPaint) {
  struct Half : ui::Window {
    void OnPaint(draw::Dc& dc) override { dc.FillRect({0, 0, 10, 10}, draw::Brush::Solid(draw::Rgb(0, 0, 255))); }
  } w;
  ASSERT_TRUE(w.Create(nullptr, 0, {0, 0, 40, 20}));
  {
    // The inner scope ends cdc before the window is rendered.
    ui::ClientDc cdc(w);
    ASSERT_TRUE(cdc.IsValid());
    cdc.dc().FillRect({0, 0, 40, 20}, draw::Brush::Solid(draw::Rgb(0, 160, 0)));
  }
  draw::Image img = testhooks::RenderWindow(w);
  EXPECT_EQ(img.GetPixel(5, 5), draw::Rgb(0, 0, 255)) << "OnPaint draws over the surface";
  EXPECT_EQ(img.GetPixel(30, 15), draw::Rgb(0, 160, 0)) << "what the client context drew stays";

  // A window that was never created yields an invalid ClientDc. Drawing through it is expected to
  // do nothing rather than fail.
  ui::Window never;
  ui::ClientDc none(never);
  EXPECT_FALSE(none.IsValid());
  none.dc().FillRect({0, 0, 5, 5}, draw::Brush::Solid(0));  // goes nowhere, harmlessly
}

}  // namespace

namespace {

// Keys delivered the way the toolkit delivers them: pre-translated once each, then the
// window's key-down, character and key-up messages with the system's key codes.
TEST(WindowMessages, ToolkitKeysBecomeTheSystemsKeyMessages) {
  // Logs every message offered for pre-translation with its wParam. Returning false lets each one
  // go on to the pane.
  struct Top : ui::Window {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pre;
    bool PreTranslateMessage(ui::Message& m) override {
      pre.emplace_back(m.message, static_cast<std::uint32_t>(m.wParam));
      return false;
    }
  } top;
  struct Pane : ui::Window {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    std::intptr_t WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override {
      // This range is taken to hold the key and character messages up to WM_SYSCHAR; the pane
      // records each with its wParam.
      if (msg >= ui::WM_KEYDOWN && msg <= ui::WM_SYSCHAR) got.emplace_back(msg, static_cast<std::uint32_t>(w));
      return ui::Window::WindowProc(msg, w, l);
    }
  } pane;
  ASSERT_TRUE(top.Create(nullptr, 0, {0, 0, 100, 100}));
  ASSERT_TRUE(pane.Create(&top, 1, {0, 0, 50, 50}));

  // Keypad 3 yields a key-down carrying the keypad code and a character '3'. VK_RIGHT, which types
  // nothing, yields no WM_CHAR.
  testhooks::SendToolkitKey(pane, ui::VK_NUMPAD0 + 3);
  testhooks::SendToolkitKey(pane, '3');
  testhooks::SendToolkitKey(pane, ui::VK_RIGHT);
  using P = std::pair<std::uint32_t, std::uint32_t>;
  const std::vector<P> expected = {
      {ui::WM_KEYDOWN, ui::VK_NUMPAD0 + 3}, {ui::WM_CHAR, '3'}, {ui::WM_KEYUP, ui::VK_NUMPAD0 + 3},
      {ui::WM_KEYDOWN, '3'}, {ui::WM_CHAR, '3'}, {ui::WM_KEYUP, '3'},
      {ui::WM_KEYDOWN, ui::VK_RIGHT}, {ui::WM_KEYUP, ui::VK_RIGHT}};
  EXPECT_EQ(pane.got, expected);
  EXPECT_EQ(top.pre, expected) << "each message is offered to the parent once";

  top.pre.clear();
  pane.got.clear();
  // The extra arguments are expected to produce the system-key family, with the lowercase 't' as
  // its character.
  testhooks::SendToolkitKey(pane, 'T', false, true);
  EXPECT_EQ(top.pre, (std::vector<P>{{ui::WM_SYSKEYDOWN, 'T'}, {ui::WM_SYSCHAR, 't'}, {ui::WM_SYSKEYUP, 'T'}}));
}

// The tests' two ways of typing a key (to a window, and to a top-level window as the window
// system gives it to the focus) type every key of their table alike, each the key-down of its
// own code, the character a keyboard types with it, and the key-up. (Escape closes such a
// window before any message.)
TEST(WindowMessages, AKeyTypedToAWindowOrToItsTopLevelWindowGivesTheSameMessages) {
  struct Pane : ui::Window {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    std::intptr_t WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override {
      if (msg >= ui::WM_KEYDOWN && msg <= ui::WM_SYSCHAR) got.emplace_back(msg, static_cast<std::uint32_t>(w));
      return ui::Window::WindowProc(msg, w, l);
    }
  };
  ui::Window top;
  Pane pane;
  ASSERT_TRUE(top.Create(nullptr, 0, {0, 0, 100, 100}));
  ASSERT_TRUE(pane.Create(&top, 1, {0, 0, 50, 50}));
  // The window is shown and the pane focused so that keys given to the top-level window land in
  // the pane.
  top.ShowWindow(ui::SW_SHOW);
  pane.SetFocus();
  testhooks::ProcessMessages();
  const std::uint64_t native = testhooks::NativeWindowId(top);
  ASSERT_NE(native, 0u);
  using P = std::pair<std::uint32_t, std::uint32_t>;
  struct Case {
    std::uint32_t vk;
    std::uint32_t typed;  // the character (0: none)
  };
  // Each pair is a key and the character it types, with 0 for none. For example, 'A' types 'a',
  // while the keypad 7 key types '7'.
  const Case cases[] = {{'0', '0'}, {'9', '9'}, {'A', 'a'}, {'Z', 'z'}, {ui::VK_F1, 0}, {ui::VK_F1 + 11, 0},
                        {ui::VK_LEFT, 0}, {ui::VK_RIGHT, 0}, {ui::VK_UP, 0}, {ui::VK_DOWN, 0}, {ui::VK_PRIOR, 0},
                        {ui::VK_NEXT, 0}, {ui::VK_HOME, 0}, {ui::VK_END, 0}, {ui::VK_RETURN, 0},
                        {ui::VK_TAB, 0}, {ui::VK_SPACE, ' '}, {ui::VK_BACK, 0}, {ui::VK_DELETE, 0},
                        {ui::VK_NUMPAD0 + 7, '7'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    // Builds key-down, then WM_CHAR only when typed is nonzero, then key-up. {'A','a'} gives three
    // entries; {VK_F1,0} gives only down and up.
    std::vector<P> expected = {{ui::WM_KEYDOWN, c.vk}};
    if (c.typed != 0) expected.emplace_back(ui::WM_CHAR, c.typed);
    expected.emplace_back(ui::WM_KEYUP, c.vk);
    pane.got.clear();
    testhooks::SendToolkitKey(pane, c.vk);
    EXPECT_EQ(pane.got, expected) << "typed to the window";
    pane.got.clear();
    // Focus is set again before each top-level key so that the pane is the one receiving it.
    pane.SetFocus();
    ASSERT_TRUE(testhooks::SendKeyToTopLevel(native, c.vk));
    testhooks::ProcessMessages();
    EXPECT_EQ(pane.got, expected) << "typed to its top-level window";
  }
  // A key outside the table is typed by neither.
  pane.got.clear();
  testhooks::SendToolkitKey(pane, ui::VK_INSERT);
  // VK_INSERT is not in the table: the top-level path reports false and the direct path records
  // nothing.
  EXPECT_FALSE(testhooks::SendKeyToTopLevel(native, ui::VK_INSERT));
  EXPECT_TRUE(pane.got.empty());
}

}  // namespace

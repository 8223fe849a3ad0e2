#pragma once
// The Logic window (Sleep > Modify Logic...) with an edit applied (the second condition's Lower
// raised by 5, Apply), the Parameter combo's list opened by its key, then Escape given as the
// row's window system gives keys: the list closes and the window stays with the edit shown and
// in force; only a second Escape reaches the window, whose Cancel puts back what it opened on.
// Shared by the rows of each window system (X under openbox, Wayland, XWayland).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"

namespace logicescape {

// The texts of one row of the window's condition list.
inline std::vector<std::string> RowTexts(LyrRawDlgDiscussin& dlg, int row) {
  std::vector<std::string> texts;
  for (int col = 0; col < 6; ++col) texts.push_back(dlg.Item(IDC_LOGIC_LIST).GetItemText(row, col));
  return texts;
}

// `keys(words)` gives keys in xdotool's words ("key Escape", "keydown F4") as the user's keyboard
// gives them to the window
// that has the keyboard; `activate(dlg)` makes the Logic window that window where the window
// system lets the test ask for it (it may do nothing where the compositor gives a new window
// the keyboard itself).
inline void EscapeClosesTheOpenListOnly(CMainFrame& frame, CQLM2_AnalyzerDoc& doc,
                                        const std::function<void(const std::string&)>& keys,
                                        const std::function<void(LyrRawDlgDiscussin&)>& activate, int waitMs) {
  doc.Params.stageType.stageType = 0;
  doc.LastScreenedEpoch = 0;  // (Modify Logic waits for a screened page)
  auto& set = doc.Params.logic.sets[0];
  const LogicCondition opened = set[1];
  ASSERT_TRUE(ui::ExecuteCommand(frame, 32808)) << "Sleep > Modify Logic...";
  LyrRawDlgDiscussin* dlg = frame.LogicDlg;
  ASSERT_NE(dlg, nullptr);
  activate(*dlg);
  ASSERT_TRUE(testhooks::WaitUntil([dlg] { return dlg->IsActiveWindow(); }, waitMs))
      << "the Logic window did not get the keyboard";

  // The second condition's Lower raised by 5 and applied.
  ASSERT_TRUE(testhooks::ClickListRow(*dlg, IDC_LOGIC_LIST, 1));
  testhooks::ProcessMessages();
  ASSERT_TRUE(dlg->Item(IDC_LOGIC_LOWER1).IsEnabled()) << "the second condition has no Lower";
  const float edited = opened.term1.lower + 5.0f;
  char typed[32];
  std::snprintf(typed, sizeof typed, "%g", static_cast<double>(edited));
  dlg->SetDlgItemText(IDC_LOGIC_LOWER1, typed);
  const std::size_t boxes = testhooks::ShownMessageBoxes().size();
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*dlg, IDC_LOGIC_APPLY));
  testhooks::ProcessMessages();
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes) << testhooks::ShownMessageBoxes().back().text;
  ASSERT_EQ(set[1].term1.lower, edited) << "Apply did not take the Lower " << typed;
  const std::vector<std::string> applied = RowTexts(*dlg, 1);
  ASSERT_TRUE(testhooks::WaitUntil([dlg] { return dlg->IsActiveWindow(); }, waitMs));

  // The Parameter combo's list opened from the keyboard (F4 on the combo, held until the list
  // shows, as a user's key is), as the window system gives the key: the list takes the keyboard
  // on the key's word.
  dlg->Item(IDC_LOGIC_PARAM1).SetFocus();
  ASSERT_TRUE(testhooks::WaitUntil([dlg] { return testhooks::FocusedControlId(*dlg) == IDC_LOGIC_PARAM1; }, waitMs));
  keys("keydown F4");
  const bool listed = testhooks::WaitUntil([] { return testhooks::PopupShows(); }, waitMs);
  keys("keyup F4");
  ASSERT_TRUE(listed) << "the combo's list did not open";

  // One Escape: the list closes. Tab then moves the focus on in the window (a key given after
  // the Escape, handled after it): the window and its edit are still there.
  // (The window's end deletes it: it is asked of only while it shows.)
  const auto open = [&frame, dlg] {
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    return frame.LogicDlg == dlg && std::find(shown.begin(), shown.end(), dlg) != shown.end();
  };
  keys("key Escape");
  ASSERT_TRUE(testhooks::WaitUntil([] { return !testhooks::PopupShows(); }, waitMs)) << "Escape left the list open";
  const int focused = open() ? testhooks::FocusedControlId(*dlg) : 0;
  keys("key Tab");
  EXPECT_TRUE(testhooks::WaitUntil([&] { return !open() || testhooks::FocusedControlId(*dlg) != focused; }, waitMs))
      << "the key after the Escape was not handled";
  ASSERT_TRUE(open()) << "the Escape that closed the list closed the Logic window too";
  EXPECT_EQ(set[1].term1.lower, edited) << "the applied edit is gone";
  EXPECT_EQ(RowTexts(*dlg, 1), applied) << "the row no longer shows the applied edit";

  // A second Escape reaches the window: its Cancel puts back what it opened on.
  ASSERT_TRUE(testhooks::WaitUntil([dlg] { return dlg->IsActiveWindow(); }, waitMs));
  keys("key Escape");
  EXPECT_TRUE(testhooks::WaitUntil([&frame] { return frame.LogicDlg == nullptr; }, waitMs))
      << "the second Escape did not reach the Logic window";
  EXPECT_EQ(set[1].term1.lower, opened.term1.lower) << "Cancel did not put back the Lower it opened on";
}

}  // namespace logicescape

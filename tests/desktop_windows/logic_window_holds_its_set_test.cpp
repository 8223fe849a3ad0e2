// The Logic window opened with the mouse from the Sleep menu, a condition moved: Stage type is
// greyed in the real menu, and reached anyway it is refused in a box that names the window,
// lying whole on the 1366 x 768 screen; the window's Cancel then puts back every set, the option
// block and the FFT bands. With an edit applied and a list open, Escape closes the list only.
// The pictures go to QLM_SCREENSHOT_DIR when set.
#include "app/document/resume_file.h"
#include "app/raw/lyr_raw_dlg_stage.h"
#include "tests/desktop_windows/desktop_windows_fixture.h"
#include "tests/desktop_windows/logic_window_escape_steps.h"

namespace deskwin {

namespace {
constexpr std::uint32_t kCmdStageType = 32805;
constexpr std::uint32_t kCmdModifyLogic = 32808;

// The stage type, the FFT bands, the condition sets and the option block as the settings file
// holds them.
std::vector<std::uint8_t> LogicBlocks(const CQLM2_AnalyzerDoc& doc) {
  const std::vector<std::uint8_t> image = ResumeFile::BuildImage(doc.Params, doc.ChInfo);
  std::vector<std::uint8_t> held;
  for (const auto& [offset, size] : {std::pair{11056, 608}, std::pair{12176, 288}, std::pair{13944, 3520 + 24}})
    held.insert(held.end(), image.begin() + offset, image.begin() + offset + size);
  return held;
}
}  // namespace

TEST_F(DesktopWindows, TheLogicWindowKeepsItsSetAgainstStageType) {
  if (!wm_) GTEST_SKIP() << "the stacking is the window manager's";
  const char* shots = std::getenv("QLM_SCREENSHOT_DIR");
  const std::string dir = shots != nullptr ? shots : folder_->Path();
  Doc().Params.stageType.stageType = 0;
  // As after a screening (Modify Logic waits for a screened page).
  Doc().LastScreenedEpoch = 0;
  const std::vector<std::uint8_t> before = LogicBlocks(Doc());

  ASSERT_TRUE(Choose(Frame(), kCmdModifyLogic)) << "Sleep > Modify Logic... with the mouse";
  LyrRawDlgDiscussin* dlg = Frame().LogicDlg;
  ASSERT_NE(dlg, nullptr);
  const std::uint64_t id = testhooks::NativeWindowId(*dlg);
  ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));
  dlg->Item(IDC_LOGIC_LIST).SetCurSel(1);
  ui::NotifyHeader h{IDC_LOGIC_LIST, ui::NM_CLICK};
  dlg->SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*dlg, IDC_LOGIC_DOWN));
  testhooks::ProcessMessages();
  ASSERT_NE(LogicBlocks(Doc()), before) << "the move went into the document";

  // Should the Stage dialog open, it takes stage type 3.
  const auto stageDialogTakesType3 = [] {
    testhooks::ScriptDialog(LyrRawDlgStage::kTemplateId, [](ui::Dialog& d) {
      d.CheckRadioButton(LyrRawDlgStage::kRegular[0], LyrRawDlgStage::kRegular[3], LyrRawDlgStage::kRegular[3]);
      d.ClickButton(ui::IDOK);
    });
  };
  stageDialogTakesType3();
  // Greyed in the menu: the click does not choose it.
  EXPECT_FALSE(Offered(Frame(), kCmdStageType));
  EXPECT_FALSE(Choose(Frame(), kCmdStageType)) << "Sleep > Stage type... was chosen beside the Logic window";
  EXPECT_EQ(Frame().LogicDlg, dlg);

  // Reached anyway: refused in a box naming the window, the window kept.
  const std::size_t boxes = testhooks::ShownMessageBoxes().size();
  stageDialogTakesType3();
  testhooks::RenderNextMessageBoxOnScreenToPng(dir + "/logic_window_stage_type_refused_en.png");
  ui::ExecuteCommand(Frame(), kCmdStageType);
  testhooks::ProcessMessages();
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1);
  const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
  EXPECT_NE(box.text.find("\"" + dlg->GetWindowText() + "\""), std::string::npos) << box.text;
  EXPECT_TRUE(box.textFits) << "the word does not fit its box";
  EXPECT_TRUE(box.frame.left >= 0 && box.frame.top >= 0 && box.frame.right <= 1366 && box.frame.bottom <= 768);
  EXPECT_EQ(Doc().Params.stageType.stageType, 0);
  EXPECT_TRUE(Shown(id));

  ASSERT_TRUE(testhooks::ClickControlWithMouse(*dlg, ui::IDCANCEL));
  EXPECT_TRUE(testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs)) << "the window stayed on the screen";
  EXPECT_EQ(Frame().LogicDlg, nullptr);
  EXPECT_EQ(LogicBlocks(Doc()), before) << "Cancel did not give back what the window opened on";
  EXPECT_TRUE(Offered(Frame(), kCmdStageType)) << "Stage type is back once the window is gone";
  Frame().RedrawWindow();
  testhooks::ProcessMessages();
  EXPECT_TRUE(testhooks::RenderScreenToPng(dir + "/logic_window_cancelled_en.png"));
}

}  // namespace deskwin

namespace deskwin {

// The Logic window with an edit applied and its Parameter list open: Escape typed through the X
// server closes the list only; a second Escape cancels the window.
TEST_F(DesktopWindows, EscapeInTheLogicWindowClosesItsOpenListOnly) {
  if (!wm_) GTEST_SKIP() << "the keyboard goes to the window the window manager makes active";
  logicescape::EscapeClosesTheOpenListOnly(
      Frame(), Doc(), [](const std::string& words) { Xdo(words); },
      [](LyrRawDlgDiscussin& dlg) {
        const std::uint64_t id = testhooks::NativeWindowId(dlg);
        ASSERT_TRUE(testhooks::WaitUntil([id] { return MapState(id) == "IsViewable"; }, kMapMs));
        Xdo("windowactivate --sync " + Hex(id));
      },
      kMapMs);
}

}  // namespace deskwin

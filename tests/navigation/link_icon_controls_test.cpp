/*
 * Tests two widgets, a static that can act as a link and an icon button, and the FFT dialogs' Hint
 * links that rely on them. Link opening goes through sys::SetDocumentOpener, which the tests
 * replace with a recorder so no real program starts; failures show message boxes that testhooks
 * records. Icon button tests cover refused settings, icon and text placement, hover tracking,
 * check-box mode, focus on disable and drawing over a copied parent background.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/help_commands.h"
#include "app/widgets/icon_button_ex.h"
#include "app/widgets/tzr_static_ex.h"
#include "app/scoring/lyr_dlg_fft_condition.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/settings/lyr_raw_dlg_other_fft.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/draw/image.h"
#include "platform/res/ui_resource.h"
#include "platform/system/process.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/dialog.h"

namespace {

// Swaps the system's document opener for one that records each target and reports success, for as
// long as the object lives.
struct OpenedTargets {
  OpenedTargets() {
    sys::SetDocumentOpener([this](const std::string& t) {
      targets.push_back(t);
      return sys::kShellOk;
    });
  }
  // An empty opener is set back on destruction, so a later test does not write into this object's
  // destroyed vector.
  ~OpenedTargets() { sys::SetDocumentOpener({}); }
  std::vector<std::string> targets;
};

// Parses a dialog description given as text into a template the dialog constructor accepts.
res::DialogTemplate Template(const char* text) { return *res::ParseDialog(text); }

}  // namespace

TEST(LinkStatic, TargetsBecomeAddressesAndClicksOpenThem) {
  OpenedTargets opened;
  TzrCStaticEx plain;
  // A static with no link reports the cursor as unhandled and ignores clicks, so nothing is
  // opened.
  EXPECT_FALSE(plain.OnSetCursor()) << "no link: the normal cursor";
  EXPECT_FALSE(plain.OnClicked()) << "no link: clicks are ignored";
  EXPECT_TRUE(opened.targets.empty());

  TzrCStaticEx web;
  web.SetLink("HtTpS://example.org/help", false);
  // A web address is passed on unchanged, even with a mixed-case scheme.
  EXPECT_EQ(web.LinkTarget(), "HtTpS://example.org/help") << "an address stays as it is";
  EXPECT_TRUE(web.OnSetCursor());
  EXPECT_TRUE(web.OnClicked());
  EXPECT_EQ(opened.targets, (std::vector<std::string>{"HtTpS://example.org/help"}));

  TzrCStaticEx file;
  file.SetLink("manual.pdf", true);
  // A relative file name is resolved against the working directory and normalised before it is
  // compared.
  const std::string absolute = (std::filesystem::current_path() / "manual.pdf").lexically_normal().string();
  EXPECT_EQ(file.LinkTarget(), "file:///" + absolute.substr(1));
  // A file link is drawn blue, underlined, upright and at normal weight (400); SetBold raises the
  // weight to 700.
  EXPECT_EQ(file.TextColor(), draw::Rgb(0, 0, 255));
  EXPECT_EQ(file.Font().underline, 1);
  EXPECT_EQ(file.Font().italic, 0);
  EXPECT_EQ(file.Font().weight, 400);
  file.SetBold(true);
  EXPECT_EQ(file.Font().weight, 700);

  // A click on a linked file that is not there says so and where it belongs; one that is
  // there opens it.
  testhooks::Reset();
  // The recorder is cleared so the checks that follow count only this click.
  opened.targets.clear();
  // The click is still handled when the file is missing, but nothing is opened and exactly one box
  // names the absolute path.
  EXPECT_TRUE(file.OnClicked());
  EXPECT_TRUE(opened.targets.empty());
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, ManualMissingText(absolute));
  testhooks::TempProgramFolder folder;
  // A file that exists is opened, and no further message box appears.
  const std::string present = folder.WriteFile("hint.pdf", "%PDF-1.4");
  file.SetLink(present, true);
  EXPECT_TRUE(file.OnClicked());
  EXPECT_EQ(opened.targets.size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
}

// A rejected value returns a non-zero result (4 for align 1's neighbour, 6 for pressed style 2)
// and a valid one returns 0.
TEST(IconButton, RefusedSettingsAndPlacement) {
  CIconButtonEx b;
  EXPECT_EQ(b.SetAlign(4, false), 4);
  EXPECT_EQ(b.SetAlign(1, false), 0);
  EXPECT_EQ(b.SetPressedStyle(2, false), 6);
  EXPECT_EQ(b.SetPressedStyle(1, false), 0);
  // Pressed style 1 shifts the content two pixels down when pressed.
  EXPECT_EQ(b.PressedOffset(), (ui::Point{0, 2}));

  draw::Image icon(16, 16, 24);
  b.SetIcon(icon, icon);
  const ui::Rect client{0, 0, 100, 40};
  struct Case {
    int align;
    bool text;
    ui::Rect icon;
    int textLeft, textTop, textRight;
  };
  // Margins 3 x 3; the icon is 16 x 16 and centred at (42, 12) when alone.
  for (const Case& c : {Case{0, true, {3, 12, 19, 28}, 19, 0, 100}, Case{0, false, {42, 12, 58, 28}, 0, 0, 100},
                        Case{1, true, {42, 3, 58, 19}, 0, 19, 100}, Case{1, false, {42, 12, 58, 28}, 0, 0, 100},
                        Case{2, true, {81, 12, 97, 28}, 0, 0, 81}, Case{3, true, {0, 0, 16, 16}, 0, 0, 100}}) {
    // Worked placement for a 100 by 40 client: a lone icon is centred at ((100-16)/2, (40-16)/2) =
    // (42, 12). Align 0 with text puts it at the left margin 3, so the text starts at 19; align 1
    // puts it at the top margin, so the text starts at y = 19; align 2 puts it at 81 so the text
    // ends at 81; align 3 puts it at the origin with no margin.
    b.SetAlign(c.align, false);
    const CIconButtonEx::Placement p = b.Place(client, c.text);
    EXPECT_EQ(p.icon, c.icon) << "align " << c.align << " text " << c.text;
    EXPECT_EQ(p.text.left, c.textLeft) << "align " << c.align;
    EXPECT_EQ(p.text.top, c.textTop) << "align " << c.align;
    EXPECT_EQ(p.text.right, c.textRight) << "align " << c.align;
  }
}

// Two 8 by 8 icons of different colour, placed at the origin by align 3, so pixel (2, 2) shows
// which one was drawn.
TEST(IconButton, HoverChoosesTheIconAndEndsOnLeave) {
  CIconButtonEx b;
  draw::Image in(8, 8, 24);
  in.Fill(draw::Rgb(255, 0, 0));
  draw::Image out(8, 8, 24);
  out.Fill(draw::Rgb(0, 0, 255));
  b.SetIcon(in, out);
  b.SetAlign(3, false);
  int hoverSounds = 0;
  b.SetSounds([&] { ++hoverSounds; }, {});
  draw::Image canvas(20, 20, 24);
  draw::Dc dc(canvas);
  b.DrawItem(dc, ui::Rect{0, 0, 20, 20}, "", false, false, false);
  EXPECT_EQ(canvas.GetPixel(2, 2), draw::Rgb(0, 0, 255)) << "the normal icon";
  // A move with the first flag set, the button held elsewhere, starts no hover.
  b.OnMouseMove(true, true, true);
  EXPECT_FALSE(b.MouseOver()) << "no hover starts with the button held elsewhere";
  // Two entering moves are sent to check that the hover sound plays once per hover, not once per
  // move.
  b.OnMouseMove(false, true, true);
  b.OnMouseMove(false, true, true);
  EXPECT_TRUE(b.MouseOver());
  EXPECT_EQ(hoverSounds, 1) << "the hover sound plays once";
  b.DrawItem(dc, ui::Rect{0, 0, 20, 20}, "", false, false, false);
  EXPECT_EQ(canvas.GetPixel(2, 2), draw::Rgb(255, 0, 0)) << "the hover icon";
  // A move with the second flag cleared ends the hover.
  b.OnMouseMove(false, false, true);
  EXPECT_FALSE(b.MouseOver());
  // With tracking while inactive turned off, a move while the application is inactive starts no
  // hover.
  b.SetTrackWhileInactive(false);
  b.OnMouseMove(false, true, false);
  EXPECT_FALSE(b.MouseOver()) << "no hover while the application is inactive";
}

TEST(IconButton, CheckBoxModeAndFocusOnDisable) {
  ui::Dialog dlg(Template("caption \"T\"\nrow\n  check 1200 \"Tick\"\n  button 1201 \"Go\"\n  edit 1202\nend\n"));
  ASSERT_TRUE(dlg.CreateModeless());
  CIconButtonEx tick;
  // Subclassing a check-style control makes the button act as a check box.
  tick.SubclassDlgItem(1200, dlg);
  EXPECT_TRUE(tick.IsCheckBox());
  // Each double-click toggles the check once.
  tick.OnLButtonDblClk();
  EXPECT_EQ(tick.GetCheck(), 1);
  tick.OnLButtonDblClk();
  EXPECT_EQ(tick.GetCheck(), 0) << "a double-click is two clicks";
  // Any non-zero value sets the check to 1.
  tick.SetCheck(2, false);
  EXPECT_EQ(tick.GetCheck(), 1);

  OpenedTargets opened;
  CIconButtonEx go;
  go.SubclassDlgItem(1201, dlg);
  EXPECT_FALSE(go.IsCheckBox());
  // A push button with a URL opens it through the opener when clicked, and SetCheck on it leaves
  // the check at 0.
  go.SetURL("https://example.org");
  go.OnClicked();
  EXPECT_EQ(opened.targets, (std::vector<std::string>{"https://example.org"}));
  go.SetCheck(1, false);
  EXPECT_EQ(go.GetCheck(), 0) << "not a check box";

  dlg.Item(1201).SetFocus();
  // Focus moves only where the platform gives focus, so the check is skipped otherwise.
  if (dlg.Item(1201).HasFocus()) {
    dlg.Item(1201).Enable(false);
    go.OnEnable(false);
    EXPECT_TRUE(dlg.Item(1202).HasFocus()) << "the focus moves to the next control";
  }
  dlg.DestroyWindow();
  testhooks::ProcessMessages();
}

namespace {

// A dialog that paints its own background in one colour.
class PaintedDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  // Fills the whole client area in a single colour, so any pixel the button copies from its parent
  // can be recognised.
  void OnPaint(draw::Dc& dc) override { dc.FillSolidRect(GetClientRect(), draw::Rgb(200, 30, 40)); }
};

}  // namespace

TEST(IconButton, TransparentButtonShowsItsParentsPixels) {
  PaintedDialog dlg(Template("caption \"T\"\nrow\n  button 1210 \"\"\nend\n"));
  ASSERT_TRUE(dlg.CreateModeless());
  dlg.ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  CIconButtonEx b;
  b.SubclassDlgItem(1210, dlg);
  const ui::Rect client = dlg.Item(1210).GetClientRect();
  ASSERT_GT(client.Width(), 4);
  ASSERT_GT(client.Height(), 4);
  draw::Image canvas(client.Width(), client.Height(), 24);
  draw::Dc dc(canvas);
  // The centre pixel is used so margins and borders do not affect the colour read.
  const int cx = client.Width() / 2;
  const int cy = client.Height() / 2;

  b.DrawItem(dc, client, "", false, false, false);
  EXPECT_EQ(canvas.GetPixel(cx, cy), draw::GetSysColor(draw::COLOR_BTNFACE)) << "opaque: the face colour";

  // In transparent mode the button paints a copy of its parent's pixels, which must be captured
  // before drawing.
  b.DrawTransparent(false);
  b.CaptureParentBackground();
  ASSERT_TRUE(b.HasParentBackground());
  b.DrawItem(dc, client, "", false, false, false);
  EXPECT_EQ(canvas.GetPixel(cx, cy), draw::Rgb(200, 30, 40)) << "transparent: the dialog's own pixels";

  // A system colour change drops the copy, so it has to be captured again before the next
  // transparent draw.
  b.OnSysColorChange();
  EXPECT_FALSE(b.HasParentBackground()) << "the copy is taken anew after a colour change";
  dlg.DestroyWindow();
  testhooks::ProcessMessages();
}

// Paints a static with a green brush and blue text on a canvas whose DC background colour is
// white.
TEST(LinkStatic, PaintsItsBrushThenItsTextWithoutATextBox) {
  TzrCStaticEx s;
  s.SetBkColor(draw::Rgb(0, 160, 0));
  s.SetTextColor(draw::Rgb(0, 0, 255));
  draw::Image canvas(160, 24, 24);
  canvas.Fill(draw::Rgb(255, 255, 255));
  draw::Dc dc(canvas);
  dc.SetBkColor(draw::Rgb(255, 255, 255));
  s.Paint(dc, ui::Rect{0, 0, 160, 24}, "WWWW link");
  bool text = false;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 160; ++x) {
      const draw::ColorRef c = canvas.GetPixel(x, y);
      // The canvas starts white and the DC's background is white, so any white pixel left would
      // show an opaque box behind the text.
      ASSERT_NE(c, draw::Rgb(255, 255, 255)) << "no opaque text box at " << x << "," << y;
      // A pixel with blue above 128 and green below 100 can only come from the text, since the
      // brush is green (0, 160, 0).
      text = text || (draw::GetBValue(c) > 128 && draw::GetGValue(c) < 100);
    }
  }
  EXPECT_EQ(canvas.GetPixel(0, 0), draw::Rgb(0, 160, 0)) << "the background brush";
  EXPECT_TRUE(text) << "the text in its colour";
}

// The FFT dialogs' Hint links (Screening > Logic > Setting FFT, Multi-screening > FFT condition)
// open their hint file as Help > Help Topics opens the manual: no program for PDF files, or a
// file that is not there, is told with the file's place; an opened file says nothing.
TEST(LinkStatic, HintLinksTellWhenTheirFileCannotBeShown) {
  testhooks::TempProgramFolder folder;
  std::filesystem::create_directory(folder.Path() + "/hint");
  const std::string hint = folder.WriteFile("hint/QX_Hint_FFT_en.pdf", "%PDF-1.4");
  // The recorder returns whatever shellResult holds, so each case can simulate a different outcome
  // of opening the file.
  int shellResult = sys::kShellOk;
  std::vector<std::string> opened;
  sys::SetDocumentOpener([&](const std::string& target) {
    opened.push_back(target);
    return shellResult;
  });
  LyrDlgFftCondition condition;
  ASSERT_TRUE(condition.CreateModeless(nullptr));
  condition.ShowWindow(ui::SW_SHOW);
  LyrRawDlgSettingFFT setting;
  ASSERT_TRUE(setting.CreateModeless(nullptr));
  setting.ShowWindow(ui::SW_SHOW);
  struct Link {
    const char* name;
    ui::Dialog* dialog;
    int id;
  };
  // The Setting FFT dialog's link lives in its m_Fft member, so that sub-dialog is clicked rather
  // than the outer one.
  for (const Link& link : {Link{"FFT condition", &condition, IDC_MSFFT_HINT}, Link{"Setting FFT", &setting.m_Fft, IDC_OFFT_HINT}}) {
    SCOPED_TRACE(link.name);
    struct Case {
      int result;
      std::string shown;  // empty: no message
    };
    for (const Case& c : {Case{sys::kShellOk, ""}, Case{sys::kShellNoAssociation, NoPdfViewerText(hint)},
                          Case{2, ManualMissingText(hint)}}) {
      testhooks::Reset();
      opened.clear();
      shellResult = c.result;
      EXPECT_TRUE(testhooks::ClickControlWithMouse(*link.dialog, link.id));
      // Every case first tries to open the hint file; the message depends only on the result
      // returned.
      EXPECT_EQ(opened, std::vector<std::string>{hint}) << c.result;
      if (c.shown.empty()) {
        EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << c.result;
      } else {
        ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << c.result;
        EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, c.shown);
        // Each message must name the hint file's path so the user can find it.
        EXPECT_NE(c.shown.find(hint), std::string::npos);
      }
    }
  }
  setting.DestroyWindow();
  condition.DestroyWindow();
  sys::SetDocumentOpener({});
  testhooks::ProcessMessages();
}

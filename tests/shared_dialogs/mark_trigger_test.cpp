// The "Mark" page of the "Other" settings window, driven by control id.
#include <functional>
#include <set>
#include <string>

#include "app/settings/lyr_raw_dlg_other.h"
#include "dialog_fixture.h"
#include "platform/res/ui_resource.h"

namespace {

// Row is zero-based and picks the control ids of one mark item's row. Row 0 edits items[0], which
// the messages call Mark1.
const MarkTriggerRowIds& RowIds(int row) { return kMarkTriggerRows[static_cast<std::size_t>(row)]; }

class MarkTriggerPage : public DialogTest {
 protected:
  // Item 0 starts detected on channel 1 and item 1 starts undetected, so both enable states show
  // at once. triggerCount 1 matches the one detected item. Each of the two mark types gets one
  // event from 1.0 to 2.0 s, so OK can be seen clearing the marks of a type that is no longer
  // detected.
  void SetUp() override {
    DialogTest::SetUp();
    MarkTypeParam::Item& on = doc.Params.markType.items[0];
    on.triggerDetect = 1;
    on.name = "Snore";
    on.colour = 0x0000FF;
    on.triggerChannel = 1;
    on.direction = 1;
    on.triggerLevel = 12.5f;
    on.invalidTimeS = 2.0f;
    MarkTypeParam::Item& off = doc.Params.markType.items[1];
    off.triggerDetect = 0;
    off.name = "Old";
    off.triggerChannel = 0;
    off.triggerLevel = 3.0f;
    doc.Params.markType.triggerCount = 1;
    // The Start, End and SetCount writes below rely on this allocation, so the test stops here if
    // it reports anything but 1.
    ASSERT_EQ(doc.Marks.AllocateMark(100), 1);
    doc.Marks.MarkEventRange(0, 1.0f, 2.0f);
    doc.Marks.MarkEventRange(1, 1.0f, 2.0f);
    doc.Marks.Start(0)[0] = 1.0f;
    doc.Marks.End(0)[0] = 2.0f;
    doc.Marks.SetCount(0, 1);
    doc.Marks.Start(1)[0] = 1.0f;
    doc.Marks.End(1)[0] = 2.0f;
    doc.Marks.SetCount(1, 1);
  }

  // The document pointer is set before DoModal. The script is registered for the settings window
  // and receives both the host and its mark page, so a test can press the host's buttons or drive
  // the page. The return value is the window's end code.
  int Run(LyrRawDlgOther& dlg, std::function<void(LyrRawDlgOther&, LyrRawDlgOtherMarkTrigger&)> script) {
    dlg.m_pDoc = &doc;
    testhooks::ScriptDialog(IDD_OTHER_SETTINGS, [script](ui::Dialog& d) {
      auto& host = static_cast<LyrRawDlgOther&>(d);
      script(host, host.m_MarkTrigger);
    });
    return dlg.DoModal();
  }

  // Switches detection on for a row and picks channel `ch` (0 none) of its combo.
  static void DetectOn(LyrRawDlgOtherMarkTrigger& p, int row, int ch) {
    ASSERT_TRUE(p.ClickButton(RowIds(row).detect));
    // SetCurSel alone does not notify the page, so CBN_SELCHANGE is sent by hand, with the control
    // id in the low word and the code in the high word. Without it the row's enable state would
    // not follow the chosen channel.
    p.Item(RowIds(row).channel).SetCurSel(ch);
    p.SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(RowIds(row).channel), ui::CBN_SELCHANGE), 0);
  }
};

TEST_F(MarkTriggerPage, OpensWithTheItemsAndEnablesByDetectionAndChannel) {
  LyrRawDlgOther dlg;
  Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
    const MarkTriggerRowIds& on = RowIds(0);
    EXPECT_EQ(p.IsDlgButtonChecked(on.detect), 1);
    EXPECT_EQ(p.GetDlgItemText(on.name), "Snore");
    EXPECT_EQ(p.IsDlgButtonChecked(on.show), 1);
    ui::Control channel = p.Item(on.channel);
    ASSERT_EQ(channel.GetCount(), 3);
    EXPECT_EQ(channel.GetString(0), "None");
    EXPECT_EQ(channel.GetString(1), "  1:EEG");
    EXPECT_EQ(channel.GetString(2), "  2:EMG");
    // "None" is entry 0, so the combo entry equals triggerChannel + 1. The stored channel 1 shows
    // as entry 2.
    EXPECT_EQ(channel.GetCurSel(), 2);
    EXPECT_EQ(p.Item(on.direction).GetString(p.Item(on.direction).GetCurSel()), "Down->Up");
    EXPECT_EQ(p.GetDlgItemText(on.level), "12.500");
    EXPECT_EQ(p.GetDlgItemText(on.invalidTime), "2.000");
    // A detected row with a real channel has every field usable. The `<< id` names the control
    // that fails.
    for (int id : {on.name, on.show, on.colour, on.channel, on.direction, on.level, on.invalidTime})
      EXPECT_TRUE(p.Item(id).IsEnabled()) << id;

    // Detection off: name and values empty, everything but the check box disabled.
    const MarkTriggerRowIds& off = RowIds(1);
    EXPECT_EQ(p.IsDlgButtonChecked(off.detect), 0);
    EXPECT_EQ(p.GetDlgItemText(off.name), "");
    EXPECT_EQ(p.GetDlgItemText(off.level), "");
    EXPECT_EQ(p.GetDlgItemText(off.invalidTime), "");
    for (int id : {off.name, off.show, off.colour, off.channel, off.direction, off.level, off.invalidTime})
      EXPECT_FALSE(p.Item(id).IsEnabled()) << id;

    // Switching it on enables the row; the trigger values follow the channel.
    ASSERT_TRUE(p.ClickButton(off.detect));
    // The clicked row's stored channel 0 maps to combo entry 1, a real channel, so the level edit
    // is enabled at once.
    EXPECT_TRUE(p.Item(off.name).IsEnabled());
    EXPECT_TRUE(p.Item(off.level).IsEnabled());  // the item's channel 0
    // Entry 0 is "None". Direction, level and invalid time depend on a channel and go disabled,
    // while the name stays enabled.
    p.Item(off.channel).SetCurSel(0);
    p.SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(off.channel), ui::CBN_SELCHANGE), 0);
    EXPECT_FALSE(p.Item(off.direction).IsEnabled());
    EXPECT_FALSE(p.Item(off.level).IsEnabled());
    EXPECT_FALSE(p.Item(off.invalidTime).IsEnabled());
    // Cancel keeps everything done here out of the document.
    d.EndDialog(ui::IDCANCEL);
  });
}

TEST_F(MarkTriggerPage, OkCommitsTheRowsAndClearsTheMarksOfTypesNotDetected) {
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
    // Row 0 stays detected but gets new values: a negative level and a zero invalid time, both
    // accepted on OK.
    p.SetDlgItemText(RowIds(0).level, "-7.25");
    p.SetDlgItemText(RowIds(0).invalidTime, "0");  // zero is accepted
    p.CheckDlgButton(RowIds(0).show, 0);
    // On with channel "None": valid with empty edits, its values not read.
    DetectOn(p, 2, 0);
    p.SetDlgItemText(RowIds(2).name, "Arm");
    // Channel entry 1 stores triggerChannel 0, because the entry minus one gives the channel. Row
    // 2 on entry 0 stores -1.
    DetectOn(p, 3, 1);
    p.Item(RowIds(3).direction).SetCurSel(1);
    p.SetDlgItemText(RowIds(3).level, "0");  // (text that is no number is refused)
    p.SetDlgItemText(RowIds(3).invalidTime, "1.5");
    // Row 4 is left undetected. Its 40-character name shows the commit cutting names that are too
    // long.
    p.SetDlgItemText(RowIds(4).name, std::string(40, 'x'));
    ASSERT_TRUE(d.ClickButton(ui::IDOK));
  }), ui::IDOK);
  const MarkTypeParam& m = doc.Params.markType;
  // Items 0, 2 and 3 are detected when OK is pressed, so the count is worked out again as 3
  // instead of keeping the stored 1.
  EXPECT_EQ(m.triggerCount, 3);
  EXPECT_EQ(m.items[0].triggerLevel, -7.25f);
  EXPECT_EQ(m.items[0].invalidTimeS, 0.0f);
  EXPECT_EQ(m.items[0].show, 0);
  EXPECT_EQ(m.items[0].name, "Snore");
  EXPECT_EQ(m.items[2].name, "Arm");
  EXPECT_EQ(m.items[2].triggerChannel, -1);
  EXPECT_EQ(m.items[3].triggerChannel, 0);
  // Direction combo entry 1 is stored as direction 1.
  EXPECT_EQ(m.items[3].direction, 1);
  EXPECT_EQ(m.items[3].triggerLevel, 0.0f);
  EXPECT_EQ(m.items[3].invalidTimeS, 1.5f);
  // Detection off: the name is the empty edit's, the channel dropped, the marks cleared.
  EXPECT_EQ(m.items[1].name, "");
  EXPECT_EQ(m.items[1].triggerChannel, -1);
  // Type 1 is undetected at OK, so its one event is removed: count 0, flag cleared, start reset.
  // Type 0 is still detected and keeps its event and flag.
  EXPECT_EQ(doc.Marks.Count(1), 0);
  EXPECT_EQ(doc.Marks.Flags(1)[10], 0);
  EXPECT_EQ(doc.Marks.Start(1)[0], 0.0f);
  EXPECT_EQ(doc.Marks.Count(0), 1);
  EXPECT_EQ(doc.Marks.Flags(0)[10], 1);
  // The 40-character name of the undetected row 4 is stored cut to at most 29 characters.
  EXPECT_LE(m.items[4].name.size(), 29u);
  EXPECT_EQ(dlg.m_MarkChanged, 1);
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
}

TEST_F(MarkTriggerPage, OkWithoutEditsReportsNoChange) {
  // Item 1 already holds what OK would store for it, so OK finds no difference in any item.
  doc.Params.markType.items[1].triggerChannel = -1;  // as a committed row without detection
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger&) { ASSERT_TRUE(d.ClickButton(ui::IDOK)); }),
            ui::IDOK);
  EXPECT_EQ(dlg.m_MarkChanged, 0);
  EXPECT_EQ(doc.Params.markType.items[0].triggerLevel, 12.5f);
}

// A bad row keeps the window open, shows one message (the first row's) and commits nothing.
TEST_F(MarkTriggerPage, InvalidRowsKeepTheWindowOpen) {
  struct Case {
    const char* level;
    const char* time;
    const char* message;
  };
  // Only row 0 varies between cases, while row 5 is bad in every case. A single box showing row
  // 0's message proves the check stops at the first bad row. In the third case, -1 lies outside 0
  // to 86400.
  const Case cases[] = {
      {"", "1", "Mark auto detect: Mark1 Level value is not specified."},
      {"5", "", "Mark auto detect: Mark1 Invalid time value is not specified."},
      {"5", "-1", "Mark 1 Invalid time (sec): the value is out of range.\nEnter a number from 0 to 86400."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Reset drops the boxes from the previous case, so the size check counts this case alone.
    testhooks::Reset();
    LyrRawDlgOther dlg;
    EXPECT_EQ(Run(dlg, [&c](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
      p.SetDlgItemText(RowIds(0).level, c.level);
      p.SetDlgItemText(RowIds(0).invalidTime, c.time);
      DetectOn(p, 5, 2);  // a second bad row: empty level and time
      ASSERT_TRUE(d.ClickButton(ui::IDOK));
      // After the refused OK the window is still running, so the script has to end it itself.
      EXPECT_FALSE(d.IsEnded());
      d.EndDialog(ui::IDCANCEL);
    }), ui::IDCANCEL);
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, c.message);
    // Nothing is committed: item 0 keeps its SetUp level, the count stays 1, and type 1 keeps its
    // mark.
    EXPECT_EQ(doc.Params.markType.items[0].triggerLevel, 12.5f);
    EXPECT_EQ(doc.Params.markType.triggerCount, 1);
    EXPECT_EQ(doc.Marks.Count(1), 1);
  }
}

TEST_F(MarkTriggerPage, LeavingTheMarkTabWithABadRowKeepsIt) {
  LyrRawDlgOther dlg;
  Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
    // Page visibility is checked below, and pages show only inside a shown window.
    d.ShowWindow(ui::SW_SHOW);
    ui::Control tab = d.Item(IDC_OTHER_TAB);
    // Sets the tab's selection and sends TCN_SELCHANGE, as a mouse click on the tab would.
    const auto select = [&](int i) {
      tab.SetCurSel(i);
      ui::NotifyHeader h{IDC_OTHER_TAB, ui::TCN_SELCHANGE};
      d.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
    };
    select(1);
    p.SetDlgItemText(RowIds(0).level, "");
    // Leaving the mark page while row 0's level is empty is refused. The tab goes back to entry 1,
    // the mark page stays shown, the FFT page stays hidden, and one message appears.
    select(2);
    EXPECT_EQ(tab.GetCurSel(), 1);
    EXPECT_EQ(d.ShownPage(), 1);
    EXPECT_TRUE(p.IsWindowVisible());
    EXPECT_FALSE(d.m_Fft.IsWindowVisible());
    EXPECT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
    // Once mended the tab can be left.
    p.SetDlgItemText(RowIds(0).level, "1");
    select(2);
    EXPECT_EQ(d.ShownPage(), 2);
    d.EndDialog(ui::IDCANCEL);
  });
}

TEST_F(MarkTriggerPage, SwitchingDetectionOffAsksFirst) {
  // Row 3 copies item 0, so it opens detected with a channel. Clearing its check asks first,
  // because the type's marks would be deleted.
  doc.Params.markType.items[3] = doc.Params.markType.items[0];
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
    const MarkTriggerRowIds& row = RowIds(3);
    // The answer is queued before the click whose message box uses it. No leaves the box checked
    // and the row enabled.
    testhooks::AnswerMessageBox(ui::IDNO);
    ASSERT_TRUE(p.ClickButton(row.detect));
    EXPECT_EQ(p.IsDlgButtonChecked(row.detect), 1);
    EXPECT_TRUE(p.Item(row.name).IsEnabled());
    EXPECT_TRUE(p.Item(row.level).IsEnabled());
    // Answering Yes clears the check and disables the row.
    testhooks::AnswerMessageBox(ui::IDYES);
    ASSERT_TRUE(p.ClickButton(row.detect));
    EXPECT_EQ(p.IsDlgButtonChecked(row.detect), 0);
    EXPECT_FALSE(p.Item(row.name).IsEnabled());
    EXPECT_FALSE(p.Item(row.level).IsEnabled());
    ASSERT_TRUE(d.ClickButton(ui::IDOK));
  }), ui::IDOK);
  const auto& boxes = testhooks::ShownMessageBoxes();
  // One box for each of the two clicks, both with the same deletion question.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "This mark data is deleted. Continue?");
  EXPECT_EQ(boxes[0].type, ui::MB_YESNO | ui::MB_ICONEXCLAMATION);
  EXPECT_EQ(doc.Params.markType.items[3].triggerDetect, 0);
  // After OK only item 0 is still detected, so the count stays 1.
  EXPECT_EQ(doc.Params.markType.triggerCount, 1);
}

TEST_F(MarkTriggerPage, ChosenColourReachesTheDocumentOnOkOnly) {
  LyrRawDlgOther cancel;
  // A colour chosen in the colour dialog stays on the page only. Cancelling the settings window
  // leaves the document's colour from SetUp.
  Run(cancel, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
    testhooks::AnswerColorDialog(ui::IDOK, 0x00FF00);
    ASSERT_TRUE(p.ClickButton(RowIds(0).colour));
    ASSERT_TRUE(d.ClickButton(ui::IDCANCEL));
  });
  EXPECT_EQ(doc.Params.markType.items[0].colour, 0x0000FFu);

  LyrRawDlgOther ok;
  Run(ok, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
    // Cancelling the colour dialog leaves the page's item colour as it was. A colour chosen
    // afterwards reaches the document when OK is pressed.
    testhooks::AnswerColorDialog(ui::IDCANCEL);
    ASSERT_TRUE(p.ClickButton(RowIds(0).colour));
    EXPECT_EQ(p.m_Items[0].colour, 0x0000FFu);
    testhooks::AnswerColorDialog(ui::IDOK, 0x00FF00);
    ASSERT_TRUE(p.ClickButton(RowIds(0).colour));
    ASSERT_TRUE(d.ClickButton(ui::IDOK));
  });
  EXPECT_EQ(doc.Params.markType.items[0].colour, 0x00FF00u);
}

TEST_F(MarkTriggerPage, JapaneseTemplateCarriesEveryRow) {
  std::string error;
  // Both language templates of the mark page must load, with the loader's error text reported on
  // failure.
  const auto en = res::LoadDialogResource(IDD_OTHER_MARK_TRIGGER, 1033, &error);
  ASSERT_TRUE(en) << error;
  const auto ja = res::LoadDialogResource(IDD_OTHER_MARK_TRIGGER, 1041, &error);
  ASSERT_TRUE(ja) << error;
  // Both templates carry the same control ids, 90 in all, so no row is missing from either
  // language.
  EXPECT_EQ(TemplateControlIds(en->nodes), TemplateControlIds(ja->nodes));
  EXPECT_EQ(TemplateControlIds(en->nodes).size(), 90u);
  // Every message string the page shows needs a Japanese text.
  for (std::uint32_t s : {IDS_MT_NOT_SPECIFIED, IDS_MT_MARKS_DELETED, IDS_MT_PLUS_VALUE, IDS_MT_PREFIX,
                          IDS_MT_LEVEL_VALUE, IDS_MT_INVALID_TIME})
    EXPECT_TRUE(res::HasString(s, res::Language::Japanese)) << s;
  // The language is a global setting and is set back to English at the end, so later tests get
  // English.
  res::SetLanguage(res::Language::Japanese);
  LyrRawDlgOther dlg;
  Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherMarkTrigger& p) {
    // Names come from the document unchanged, while row labels come from the Japanese template.
    EXPECT_EQ(p.GetDlgItemText(RowIds(0).name), "Snore");
    EXPECT_EQ(p.Item(RowIds(9).detect).GetText(), "マーク10");
    d.EndDialog(ui::IDCANCEL);
  });
  res::SetLanguage(res::Language::English);
}

}  // namespace

// The FFT page of the "Other" settings window, driven by control id.
#include "app/settings/lyr_raw_dlg_other.h"
#include "dialog_fixture.h"
#include "platform/res/ui_resource.h"

namespace {

// Three channels, the third named EOG at 100 Hz. SetDefaultFFTBandParam fills the block with three
// bands and no channel switched on, which the no-channel tests rely on.
class FftPage : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    doc.RecordInfo.channelCount = 3;
    doc.ChInfo[2].name = "EOG";
    doc.ChInfo[2].rate = 100;
    SetDefaultFFTBandParam(0, &doc.Params.fftBand, 3);
  }

  // Runs the window on the document with a script acting on the FFT page; returns the end code.
  int Run(LyrRawDlgOther& dlg, std::function<void(LyrRawDlgOther&, LyrRawDlgOtherFFT&)> script) {
    dlg.m_pDoc = &doc;
    testhooks::ScriptDialog(IDD_OTHER_SETTINGS, [script](ui::Dialog& d) {
      auto& other = static_cast<LyrRawDlgOther&>(d);
      script(other, other.m_Fft);
    });
    return dlg.DoModal();
  }
};

// Every row is deselected first, so exactly the given rows end up selected. The NM_CLICK notice
// that follows is what makes the page read the list into channelSwitch.
void Click(ui::Dialog& page, std::initializer_list<int> rows) {
  ui::Control list = page.Item(IDC_OFFT_CHANNEL_LIST);
  for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, false);
  for (int r : rows) list.SetSelected(r, true);
  ui::NotifyHeader h{IDC_OFFT_CHANNEL_LIST, ui::NM_CLICK};
  page.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
}

// SetCurSel sends no notice, so CBN_SELCHANGE is sent by hand. The page writes the points or the
// band count to the document on this notice, without waiting for OK.
void Choose(ui::Dialog& page, int combo, int entry) {
  page.Item(combo).SetCurSel(entry);
  page.SendMessage(ui::WM_COMMAND, ui::MakeLong(combo, ui::CBN_SELCHANGE), 0);
}

// One press of the averaging spin: up (+1) or down (-1).
void Spin(ui::Dialog& page, int direction) {
  page.Item(IDC_OFFT_AVERAGE_SPIN).SetPos(1 + direction);
  ui::NotifyHeader h{IDC_OFFT_AVERAGE_SPIN, ui::UDN_DELTAPOS};
  page.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
}

// Returns an empty string when no box was shown, so a missing message compares unequal to any
// expected text.
std::string LastBox() {
  const auto& boxes = testhooks::ShownMessageBoxes();
  return boxes.empty() ? std::string() : boxes.back().text;
}

TEST_F(FftPage, ShowsTheStoredSettings) {
  auto& p = doc.Params.fftBand;
  p.channelSwitch[1] = 1;
  // 1024 is entry 4 of the points combo. Its ten entries double from 64 up to 32768, since 64 ×
  // 2^9 = 32768.
  p.fftPoints = 1024;
  p.averagingCount = 4;
  // windowType 4 shows "Cosine taper", so the stored number is not the combo entry.
  p.windowType = 4;
  p.unit = 1;
  // contentRange 1 checks the optional band, which enables its range edits.
  p.contentRange = 1;
  p.optionalFromHz = 0.5f;
  LyrRawDlgOther dlg;
  Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    ui::Control list = f.Item(IDC_OFFT_CHANNEL_LIST);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), "  1:");
    EXPECT_EQ(list.GetItemText(2, 1), "EOG");
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{1});
    EXPECT_EQ(f.Item(IDC_OFFT_POINTS).GetCount(), 10);
    EXPECT_EQ(f.Item(IDC_OFFT_POINTS).GetString(9), "32768");
    EXPECT_EQ(f.Item(IDC_OFFT_POINTS).GetCurSel(), 4);
    EXPECT_EQ(f.Item(IDC_OFFT_WINDOW).GetString(f.Item(IDC_OFFT_WINDOW).GetCurSel()), "Cosine taper");
    EXPECT_EQ(f.Item(IDC_OFFT_UNIT).GetCurSel(), 1);
    // The band-count combo entry is the count minus one, so three bands show as entry 2.
    EXPECT_EQ(f.Item(IDC_OFFT_BAND_COUNT).GetCurSel(), 2);
    EXPECT_EQ(f.GetDlgItemText(IDC_OFFT_AVERAGE), "4");
    // 1024 points at 200 Hz (channel 2): 5.12 s a unit, four of them.
    EXPECT_EQ(f.GetDlgItemText(IDC_OFFT_TIME), "Analysis time :20.48[sec]   (unit time :5.12[sec])");
    EXPECT_EQ(f.GetDlgItemText(kOfftBandEdits[0][0]), "Delta");
    EXPECT_EQ(f.GetDlgItemText(kOfftBandEdits[0][1]), "0.250");
    EXPECT_EQ(f.GetDlgItemText(kOfftBandEdits[2][2]), "13.000");
    EXPECT_EQ(f.IsDlgButtonChecked(IDC_OFFT_OPTIONAL_BAND), 1);
    // The optional band's ends show two decimals, while the band edits show three.
    EXPECT_EQ(f.GetDlgItemText(IDC_OFFT_OPTIONAL_LOW), "0.50");
    EXPECT_EQ(f.GetDlgItemText(IDC_OFFT_OPTIONAL_HIGH), "13.00");
    // Bands above the count are disabled; the range edits follow the optional band.
    EXPECT_TRUE(f.Item(kOfftBandEdits[2][0]).IsEnabled());
    EXPECT_FALSE(f.Item(kOfftBandEdits[3][0]).IsEnabled());
    EXPECT_TRUE(f.Item(IDC_OFFT_OPTIONAL_LOW).IsEnabled());
    // Clicking ALL_BANDS turns the optional band off, so its range edits go disabled.
    ASSERT_TRUE(f.ClickButton(IDC_OFFT_ALL_BANDS));
    EXPECT_FALSE(f.Item(IDC_OFFT_OPTIONAL_LOW).IsEnabled());
    d.EndDialog(ui::IDCANCEL);
  });
}

// Without a channel only the list and the averaging are usable; a click on a row enables the rest.
TEST_F(FftPage, ChannelClicksSetTheFlagsAndTheStates) {
  LyrRawDlgOther dlg;
  Run(dlg, [this](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    EXPECT_TRUE(f.Item(IDC_OFFT_CHANNEL_LIST).IsEnabled());
    EXPECT_TRUE(f.Item(IDC_OFFT_AVERAGE_SPIN).IsEnabled());
    for (int id : {IDC_OFFT_POINTS, IDC_OFFT_WINDOW, IDC_OFFT_BAND_COUNT, IDC_OFFT_ALL_BANDS, kOfftBandEdits[0][0]})
      EXPECT_FALSE(f.Item(id).IsEnabled()) << id;
    // The keyboard alone changes no flag.
    f.Item(IDC_OFFT_CHANNEL_LIST).SetSelected(2, true);
    EXPECT_EQ(doc.Params.fftBand.channelSwitch[2], 0);
    // Rows 0 and 2 set the flags to 1, 0 and 1. The band edits then enable up to the third band,
    // the count being three.
    Click(f, {0, 2});
    EXPECT_EQ(doc.Params.fftBand.channelSwitch[0], 1);
    EXPECT_EQ(doc.Params.fftBand.channelSwitch[1], 0);
    EXPECT_EQ(doc.Params.fftBand.channelSwitch[2], 1);
    EXPECT_TRUE(f.Item(IDC_OFFT_POINTS).IsEnabled());
    EXPECT_TRUE(f.Item(kOfftBandEdits[2][2]).IsEnabled());
    EXPECT_FALSE(f.Item(kOfftBandEdits[3][2]).IsEnabled());
    EXPECT_FALSE(f.Item(IDC_OFFT_OPTIONAL_LOW).IsEnabled());
    d.EndDialog(ui::IDCANCEL);
  });
}

TEST_F(FftPage, AveragingAndPointsWriteAtOnceAndCancelPutsThemBack) {
  doc.Params.fftBand.channelSwitch[0] = 1;
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [this](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    // Each spin writes averagingCount to the document at once, clamped to the range 1 to 100.
    Spin(f, -1);
    EXPECT_EQ(doc.Params.fftBand.averagingCount, 1);  // never below 1
    // 120 presses up from 1 would reach 121 without the clamp, so 100 shows the upper limit.
    for (int i = 0; i < 120; ++i) Spin(f, +1);
    EXPECT_EQ(doc.Params.fftBand.averagingCount, 100);  // nor above 100
    EXPECT_EQ(f.GetDlgItemText(IDC_OFFT_AVERAGE), "100");
    // Entry 3 is 512 points (64, 128, 256, 512). The text's 5.12 s unit means 100 samples a second
    // for channel 0, and 100 averages × 5.12 s gives 512 s.
    Choose(f, IDC_OFFT_POINTS, 3);
    EXPECT_EQ(doc.Params.fftBand.fftPoints, 512u);
    EXPECT_EQ(f.GetDlgItemText(IDC_OFFT_TIME), "Analysis time :512.00[sec]   (unit time :5.12[sec])");
    // Clicking row 1 alone switches channel 0 off and channel 1 on in the document.
    Click(f, {1});
    ASSERT_TRUE(d.ClickButton(ui::IDCANCEL));
  }), ui::IDCANCEL);
  // Cancel restores the whole block as it was at opening: the default 1 average and 64 points,
  // with channel 0 on and channel 1 off.
  EXPECT_EQ(doc.Params.fftBand.averagingCount, 1);
  EXPECT_EQ(doc.Params.fftBand.fftPoints, 64u);
  EXPECT_EQ(doc.Params.fftBand.channelSwitch[0], 1);
  EXPECT_EQ(doc.Params.fftBand.channelSwitch[1], 0);
}

TEST_F(FftPage, OkStoresBandsWindowAndUnit) {
  doc.Params.fftBand.channelSwitch[0] = 1;
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    // Entry 3 means four bands, which enables the fourth band's edits.
    Choose(f, IDC_OFFT_BAND_COUNT, 3);
    f.SetDlgItemText(kOfftBandEdits[3][0], "Sigma123");  // eight characters: accepted
    f.SetDlgItemText(kOfftBandEdits[3][1], "12");
    f.SetDlgItemText(kOfftBandEdits[3][2], "15");   // below its low: accepted
    // Combo entry 2 is stored as windowType 1.
    f.Item(IDC_OFFT_WINDOW).SetCurSel(2);  // Hamming
    f.Item(IDC_OFFT_UNIT).SetCurSel(1);
    f.SetDlgItemText(IDC_OFFT_OPTIONAL_LOW, "1.5");
    ASSERT_TRUE(d.ClickButton(ui::IDOK));
  }), ui::IDOK);
  const auto& p = doc.Params.fftBand;
  EXPECT_EQ(p.bandCount, 4);
  EXPECT_EQ(p.bands[3].name, "Sigma123");
  EXPECT_DOUBLE_EQ(p.bands[3].fromHz, 12.0);
  EXPECT_DOUBLE_EQ(p.bands[3].toHz, 15.0);
  EXPECT_EQ(p.windowType, 1);
  EXPECT_EQ(p.unit, 1);
  EXPECT_FLOAT_EQ(p.optionalFromHz, 1.5f);
  EXPECT_EQ(dlg.m_FftChanged, 1);  // the window and the unit changed
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
}

// Band names and frequencies alone do not count as a change.
TEST_F(FftPage, BandEditsAloneLeaveTheChangedFlag) {
  doc.Params.fftBand.channelSwitch[0] = 1;
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    // Only a band name changes. It is stored, but m_FftChanged stays 0.
    f.SetDlgItemText(kOfftBandEdits[0][0], "Slow");
    ASSERT_TRUE(d.ClickButton(ui::IDOK));
  }), ui::IDOK);
  EXPECT_EQ(doc.Params.fftBand.bands[0].name, "Slow");
  EXPECT_EQ(dlg.m_FftChanged, 0);
}

TEST_F(FftPage, ChangingTheBandCountShowsTheStoredNamesAgain) {
  doc.Params.fftBand.channelSwitch[0] = 1;
  LyrRawDlgOther dlg;
  Run(dlg, [this](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    f.SetDlgItemText(kOfftBandEdits[0][0], "Slow");
    // Changing the count reloads the edits from the document, so the unsaved "Slow" gives way to
    // the stored "Delta". A count of two disables the third band.
    Choose(f, IDC_OFFT_BAND_COUNT, 1);
    EXPECT_EQ(doc.Params.fftBand.bandCount, 2);
    EXPECT_EQ(f.GetDlgItemText(kOfftBandEdits[0][0]), "Delta");
    EXPECT_FALSE(f.Item(kOfftBandEdits[2][0]).IsEnabled());
    d.EndDialog(ui::IDCANCEL);
  });
}

// Each fault shows its message, keeps the window open and stores nothing.
TEST_F(FftPage, InvalidValuesKeepTheWindowOpen) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  // Messages number bands from 1 and mark the upper edit with "(to)". Each case breaks one field.
  const Case cases[] = {
      // A name longer than the 8 bytes kept, refused by the field's name.
      {kOfftBandEdits[1][0], "ThetaBand", "Band2: the text is longer than the 8 bytes it can keep.\nShorten it."},
      // Each named with its range; a band's low end above its high end too.
      {kOfftBandEdits[0][1], "0", "Band1: the value is out of range.\nEnter a number above 0 and up to 10000."},
      {kOfftBandEdits[2][2], "-1", "Band3 (to): the value is out of range.\nEnter a number above 0 and up to 10000."},
      {kOfftBandEdits[2][2], "10001", "Band3 (to): the value is out of range.\nEnter a number above 0 and up to 10000."},
      {kOfftBandEdits[1][1], "abc", "Band2: \"abc\" is not a number.\nEnter a number above 0 and up to 10000."},
      {kOfftBandEdits[1][1], "nan", "Band2: \"nan\" is not a number.\nEnter a number above 0 and up to 10000."},
      {IDC_OFFT_OPTIONAL_HIGH, "0", "Optional band (to): the value is out of range.\nEnter a number above 0 and up to 10000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testhooks::Reset();
    // Each case starts from the same block: channel 0 on and the optional band checked, so the
    // optional edits are checked too.
    SetDefaultFFTBandParam(0, &doc.Params.fftBand, 3);
    doc.Params.fftBand.channelSwitch[0] = 1;
    doc.Params.fftBand.contentRange = 1;
    LyrRawDlgOther dlg;
    Run(dlg, [&c](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
      // The unit is changed in the dialog. The document's unit still reading 0 afterwards proves
      // the refused OK stored nothing.
      f.Item(IDC_OFFT_UNIT).SetCurSel(1);
      f.SetDlgItemText(c.id, c.text);
      ASSERT_TRUE(d.ClickButton(ui::IDOK));
      EXPECT_FALSE(d.IsEnded());
      EXPECT_EQ(LastBox(), c.message);
      d.EndDialog(ui::IDCANCEL);
    });
    EXPECT_EQ(doc.Params.fftBand.unit, 0);
  }
}

// A band above the count is neither stored nor refused; a disabled optional band keeps its
// stored ends when its field holds text its limit refuses.
TEST_F(FftPage, DisabledFieldsStoreNothingTheirLimitRefuses) {
  doc.Params.fftBand.channelSwitch[0] = 1;
  // contentRange 0 leaves the optional band unchecked and its edits disabled. The sixth band,
  // index 5, lies above the count of three.
  doc.Params.fftBand.contentRange = 0;
  doc.Params.fftBand.optionalFromHz = 2.0f;
  // The stored low end of the sixth band is kept, to show OK leaves it as it was.
  const double sixth = doc.Params.fftBand.bands[5].fromHz;
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    f.SetDlgItemText(kOfftBandEdits[5][1], "20000");
    f.SetDlgItemText(IDC_OFFT_OPTIONAL_LOW, "abc");
    ASSERT_TRUE(d.ClickButton(ui::IDOK));
  }), ui::IDOK);
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  EXPECT_EQ(doc.Params.fftBand.bands[5].fromHz, sixth);
  EXPECT_EQ(doc.Params.fftBand.optionalFromHz, 2.0f);
}

// Without a channel nothing but the number check applies.
TEST_F(FftPage, NoChannelSkipsTheChecks) {
  LyrRawDlgOther dlg;
  EXPECT_EQ(Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    // "0" is out of range and the name exceeds 8 bytes, yet no message appears because no channel
    // is on.
    f.SetDlgItemText(kOfftBandEdits[0][1], "0");
    f.SetDlgItemText(kOfftBandEdits[0][0], "VeryLongName");
    ASSERT_TRUE(d.ClickButton(ui::IDOK));
  }), ui::IDOK);
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
}

TEST_F(FftPage, ReadOnlyDisablesEverything) {
  doc.Params.fftBand.channelSwitch[0] = 1;
  LyrRawDlgOther dlg;
  Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    // Read-only is applied to the page after it is up, and every listed control must then be
    // disabled.
    f.SetReadOnly(true);
    for (int id : f.ControlIds()) {
      // The time text and the hint are not checked here.
      if (id == IDC_OFFT_TIME || id == IDC_OFFT_HINT) continue;
      EXPECT_FALSE(f.Item(id).IsEnabled()) << id;
    }
    d.EndDialog(ui::IDCANCEL);
  });
}

TEST_F(FftPage, JapaneseTemplateCarriesTheControls) {
  // The language is set before the window opens, so the templates and strings load in Japanese.
  res::SetLanguage(res::Language::Japanese);
  doc.Params.fftBand.channelSwitch[0] = 1;
  LyrRawDlgOther dlg;
  Run(dlg, [](LyrRawDlgOther& d, LyrRawDlgOtherFFT& f) {
    for (int id : {IDC_OFFT_CHANNEL_LIST, IDC_OFFT_AVERAGE, IDC_OFFT_POINTS, IDC_OFFT_WINDOW, IDC_OFFT_UNIT,
                   IDC_OFFT_BAND_COUNT, IDC_OFFT_ALL_BANDS, IDC_OFFT_OPTIONAL_HIGH, kOfftBandEdits[5][2], IDC_OFFT_HINT})
      EXPECT_TRUE(f.HasControl(id)) << id;
    EXPECT_EQ(f.Item(IDC_OFFT_WINDOW).GetString(0), "矩形");
    // rfind with position 0 returns 0 only when the time text starts with the given prefix.
    EXPECT_EQ(f.GetDlgItemText(IDC_OFFT_TIME).rfind("解析時間 :", 0), 0u);
    d.EndDialog(ui::IDCANCEL);
  });
  // English is restored before the string checks, so a failing check leaves later tests in
  // English.
  res::SetLanguage(res::Language::English);
  for (std::uint32_t s : {2311u, 2536u, 2537u, 64130u, 64139u}) EXPECT_TRUE(res::HasString(s, res::Language::Japanese)) << s;
}

}  // namespace

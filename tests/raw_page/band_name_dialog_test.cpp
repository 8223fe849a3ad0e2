// The Band name dialog: one free band's name shown, stored cut to nine bytes on OK, kept on
// Cancel.
#include <gtest/gtest.h>

#include "../shared_dialogs/dialog_fixture.h"
#include "app/raw/lyr_raw_dlg_band_name.h"
#include "app/settings/wave_form_template.h"
#include "platform/res/ui_resource.h"
#include "platform/system/locale.h"

namespace {

using BandNameDialog = DialogTest;

std::string& FreeBandName(CQLM2_AnalyzerDoc& doc, int band) {
  return doc.Params.waveForm.bands[static_cast<std::size_t>(WaveFormRecognitionParam::kBand1 + band)].name;
}

TEST_F(BandNameDialog, OkStoresTheTypedNameOfTheGivenBandOnly) {
  struct Case { int band; std::string typed, stored; };
  const Case cases[] = {
      {0, "Beta", "Beta"},
      {1, "ABCDEFGHIJKL", "ABCDEFGHI"},  // twelve typed, nine kept
      {2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    for (int b = 0; b < 3; ++b) FreeBandName(doc, b) = "Old" + std::to_string(b);
    testhooks::ScriptDialog(LyrRawDlgBandName::kTemplateId, [&](ui::Dialog& d) {
      EXPECT_EQ(d.GetDlgItemText(LyrRawDlgBandName::kName), "Old" + std::to_string(c.band));
      d.SetDlgItemText(LyrRawDlgBandName::kName, c.typed);
      d.ClickButton(ui::IDOK);
    });
    LyrRawDlgBandName dlg(&doc, c.band);
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(FreeBandName(doc, b), b == c.band ? c.stored : "Old" + std::to_string(b));
  }
}

TEST_F(BandNameDialog, CancelKeepsTheName) {
  FreeBandName(doc, 2) = "Sigma";
  testhooks::ScriptDialog(LyrRawDlgBandName::kTemplateId, [](ui::Dialog& d) {
    d.SetDlgItemText(LyrRawDlgBandName::kName, "Other");
    d.ClickButton(ui::IDCANCEL);
  });
  LyrRawDlgBandName dlg(&doc, 2);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(FreeBandName(doc, 2), "Sigma");
}

TEST_F(BandNameDialog, StoredNameFitsItsRecordWhenTheSavedBlockIsReadBack) {
  testhooks::ScriptDialog(LyrRawDlgBandName::kTemplateId, [](ui::Dialog& d) {
    d.SetDlgItemText(LyrRawDlgBandName::kName, "Theta-burst");
    d.ClickButton(ui::IDOK);
  });
  LyrRawDlgBandName dlg(&doc, 0);
  ASSERT_EQ(dlg.DoModal(), ui::IDOK);
  std::array<std::uint8_t, WaveFormRecognitionParam::kSize> block{};
  doc.Params.waveForm.Store(block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 328)), "Theta-bur");
}

TEST(BandNameTemplate, JapaneseTemplateCarriesTheNameEdit) {
  std::string error;
  const auto ja = res::LoadDialogResource(LyrRawDlgBandName::kTemplateId, 1041, &error);
  ASSERT_TRUE(ja) << error;
  bool found = false;
  for (const auto& n : ja->nodes) found = found || n.id == LyrRawDlgBandName::kName;
  EXPECT_TRUE(found);
}

// In a Japanese run a Western name typed by keys is stored so that it reads back as typed (in
// the Western code page, which the Japanese one lacks its letters for) through the template
// file, saved and read twice; a name neither code page holds is refused by the field's name
// before anything is stored.
TEST_F(BandNameDialog, AWesternNameTypedInAJapaneseRunIsSavedAndReadBackAsTyped) {
  sys::SetThreadLocale(sys::kLcidJapanese);
  res::SetLanguage(res::Language::Japanese);
  struct Case { std::string typed; bool taken; };
  for (const Case& c : {Case{"Müller", true}, Case{"Köln", true}, Case{"A–B", false}}) {
    SCOPED_TRACE(c.typed);
    testhooks::Reset();
    FreeBandName(doc, 1) = "Old";
    testhooks::ScriptDialog(LyrRawDlgBandName::kTemplateId, [&](ui::Dialog& d) {
      d.SetDlgItemText(LyrRawDlgBandName::kName, "");
      ASSERT_TRUE(testhooks::TypeIntoControl(d, LyrRawDlgBandName::kName, c.typed));
      d.ClickButton(ui::IDOK);
      if (!c.taken) d.ClickButton(ui::IDCANCEL);
    });
    LyrRawDlgBandName dlg(&doc, 1);
    EXPECT_EQ(dlg.DoModal(), c.taken ? ui::IDOK : ui::IDCANCEL);
    if (!c.taken) {
      // (The edit has no label of its own: the dialog's title names it.)
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text.rfind("帯域名", 0), 0u) << testhooks::ShownMessageBoxes()[0].text;
      EXPECT_EQ(FreeBandName(doc, 1), "Old");
      continue;
    }
    EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
    EXPECT_EQ(FreeBandName(doc, 1), c.typed);
    std::string saved = WaveFormTemplateBytes(doc.Params.waveForm);
    for (int round = 0; round < 2; ++round) {
      WaveFormRecognitionParam back;
      SetDefaultWaveFormRecognitionParam(0, &back, 0);
      ASSERT_EQ(ParseWaveFormTemplate(std::span(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()),
                                      &back),
                WaveTemplateRead::kRead);
      EXPECT_EQ(back.bands[WaveFormRecognitionParam::kBand1 + 1].name, c.typed);
      EXPECT_EQ(WaveFormTemplateBytes(back), saved);
      saved = WaveFormTemplateBytes(back);
    }
  }
  sys::SetThreadLocale(sys::kLcidEnglishUs);
  res::SetLanguage(res::Language::English);
}

}  // namespace

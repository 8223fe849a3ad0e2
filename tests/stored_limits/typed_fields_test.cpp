// Typed number fields: only a text that is wholly a number within the field's limit is taken;
// the dialog refuses the rest at OK naming the field and its range, and stays open. What the
// dialogs take, the settings file keeps; what reaches the writer out of its limit anyway is
// reported and kept out of the file.
#include <filesystem>

#include "app/document/stored_limits.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_dlg_calibration.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "app/widgets/shared_dialog_rules.h"
#include "app/raw/lyr_dlg_display_option.h"
#include "app/results/lyr_dlg_animal_report.h"
#include "app_shell/app_fixture.h"
#include "platform/res/ui_resource.h"
#include "platform/system/file_io.h"
#include "platform/ui/dialog.h"
#include "tests/support/suite_night.h"
#include "platform/testing/system_stand_ins.h"

namespace {

// The texts every number field must refuse, whatever its range.
const char* const kNoNumbers[] = {"abc", "5000abc", "", "  ", "nan", "inf", "-inf", "1e999", "0x10", "5 000"};

TEST(TypedNumbers, OnlyAWholeFiniteNumberIsANumber) {
  for (const char* text : kNoNumbers) {
    SCOPED_TRACE(text);
    double v = 7;
    EXPECT_FALSE(ui::ParseNumber(text, &v));
    EXPECT_EQ(v, 7) << "the value is left alone";
    // (HoldsText takes an empty field as 0; LimitField refuses it.)
    if (std::string(text).find_first_not_of(' ') != std::string::npos) {
      EXPECT_FALSE(limits::kFiniteDouble.HoldsText(text, &v));
      EXPECT_EQ(v, 0);
    }
  }
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"5000", 5000}, Case{" -12.5 ", -12.5}, Case{"+3", 3}, Case{"1e3", 1000}, Case{".5", 0.5},
                        Case{"1e-999", 0}}) {
    SCOPED_TRACE(c.text);
    double v = -1;
    EXPECT_TRUE(ui::ParseNumber(c.text, &v));
    EXPECT_EQ(v, c.value);
  }
  // The whole-number field reading: the same texts, and no fractions.
  ui::Dialog dlg(*res::ParseDialog("caption \"T\"\nedit 10\n"));
  ASSERT_TRUE(dlg.CreateModeless());
  for (const char* text : {"5000abc", "", "12.5", "abc", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    dlg.SetDlgItemText(10, text);
    bool ok = true;
    EXPECT_EQ(dlg.GetDlgItemInt(10, &ok), 0);
    EXPECT_FALSE(ok);
  }
  dlg.SetDlgItemText(10, " -42 ");
  bool ok = false;
  EXPECT_EQ(dlg.GetDlgItemInt(10, &ok), -42);
  EXPECT_TRUE(ok);
  dlg.DestroyWindow();
}

bool HasText(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

std::vector<std::string> g_faults;
void KeepFault(const std::string& file, const std::string& what) {
  g_faults.push_back(std::filesystem::path(file).filename().string() + ": " + what);
}

class TypedFields : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.05));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    testhooks::Reset();
  }
  void TearDown() override {
    SetWriteFaultHandler(nullptr);
    ResumeFile::ForgetDamage();
    if (app_ && DocumentLoaded != 0) {
      testhooks::HoldKey(sys::VirtualKey::Control, true);
      Doc().OnNewDocument();
      testhooks::ReleaseHeldKeys();
    }
    AppTest::TearDown();
  }

  // Runs the dialog, gives the field each text in turn and presses OK; every text but the last
  // must be refused with a message holding `refusal` and leave the dialog open, the last must
  // be taken.
  template <class Dlg>
  void TypeInto(Dlg& dlg, int field, std::vector<std::string> texts, const std::string& refusal,
                const std::function<void(ui::Dialog&)>& prepare = {}) {
    testhooks::ScriptDialog(dlg.TemplateId(), [&](ui::Dialog& d) {
      if (prepare) prepare(d);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("typed \"" + texts[i] + "\"");
        const std::size_t boxes = testhooks::ShownMessageBoxes().size();
        d.SetDlgItemText(field, texts[i]);
        EXPECT_TRUE(d.ClickButton(ui::IDOK));
        const bool last = i + 1 == texts.size();
        EXPECT_EQ(d.IsEnded(), last);
        if (last) break;
        ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1);
        EXPECT_TRUE(HasText({testhooks::ShownMessageBoxes().back().text}, refusal))
            << testhooks::ShownMessageBoxes().back().text;
      }
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  }

  // The settings file as the program writes it at exit, and the next start's messages.
  std::vector<std::string> RestartAfterWrite() {
    EXPECT_EQ(Frame().WriteResumeFile(), 1);
    ResumeFile::ForgetDamage();
    testhooks::HoldKey(sys::VirtualKey::Control, true);
    Doc().OnNewDocument();
    testhooks::ReleaseHeldKeys();
    Stop();
    testhooks::Reset();
    EXPECT_TRUE(Start());
    return BoxTexts();
  }

  std::string night_;
};

// View > Set up Waiting Time..., Free: 5000 and the texts that are no number are refused naming
// the field by the label beside it and its range, a text that is no number as such; 3600 is
// taken and the next start reads the file whole.
TEST_F(TypedFields, WaitingTimeFreeIsHeldToAnHour) {
  LyrDlgWaitTime dlg(&Frame());
  std::vector<std::string> texts = {"5000", "3601", "-1", "12.5"};
  texts.insert(texts.end(), std::begin(kNoNumbers), std::end(kNoNumbers));
  texts.push_back("3600");
  TypeInto(dlg, IDC_WAIT_EDIT, texts, "Enter a whole number from 0 to 3600.",
           [](ui::Dialog& d) { d.ClickButton(IDC_WAIT_FREE); });
  const auto& boxes = testhooks::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), texts.size() - 1);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    double v = 0;
    EXPECT_EQ(boxes[i].text, ui::ParseNumber(texts[i], &v)
                                 ? "Free: the value is out of range.\nEnter a whole number from 0 to 3600."
                                 : "Free: \"" + texts[i] + "\" is not a number.\nEnter a whole number from 0 to 3600.");
  }
  EXPECT_EQ(WaitingTime, 3600);
  const auto texts2 = RestartAfterWrite();
  EXPECT_FALSE(HasText(texts2, "damaged")) << testing::PrintToString(texts2);
  EXPECT_EQ(WaitingTime, 3600);
  EXPECT_EQ(EpochSeconds, 30) << "the page settings were kept";

  // With another radio chosen the read-only field is not read.
  LyrDlgWaitTime again(&Frame());
  testhooks::ScriptDialog(again.TemplateId(), [](ui::Dialog& d) {
    d.ClickButton(IDC_WAIT_2SEC);
    d.SetDlgItemText(IDC_WAIT_EDIT, "abc");
    EXPECT_TRUE(d.ClickButton(ui::IDOK));
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(again.DoModal(), ui::IDOK);
  EXPECT_EQ(WaitingTime, 2);
}

// The waiting time's free seconds and the calibration's fields, each given `abc`, are refused at
// OK (and Apply) by the label beside the field, as not a number, in the user's language; the
// dialog stays open with the text as typed.
TEST_F(TypedFields, WaitingTimeAndCalibrationNameTheLabelBesideTheField) {
  struct Case {
    res::Language language;
    int templateId;
    int field;
    int button;
    const char* refusal;
  };
  const Case cases[] = {
      {res::Language::English, IDD_WAIT_TIME, IDC_WAIT_EDIT, ui::IDOK, "Free: \"abc\" is not a number.\n"},
      {res::Language::English, IDD_CALIBRATION, IDC_CAL_UPPER_VOLTS, IDC_CAL_APPLY,
       "Actual measurement: \"abc\" is not a number.\n"},
      {res::Language::English, IDD_CALIBRATION, IDC_CAL_LOWER_VALUE, ui::IDOK, "Calibration value: \"abc\" is not a number.\n"},
      {res::Language::English, IDD_CALIBRATION, IDC_CAL_SENSITIVITY, ui::IDOK, "Sensitivity: \"abc\" is not a number.\n"},
      {res::Language::Japanese, IDD_WAIT_TIME, IDC_WAIT_EDIT, ui::IDOK, "任意: 「abc」は数値ではありません。\n"},
      {res::Language::Japanese, IDD_CALIBRATION, IDC_CAL_UPPER_VOLTS, ui::IDOK, "実測値: 「abc」は数値ではありません。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(res::LanguageFolder(c.language)) + " " + std::to_string(c.templateId) + "/" +
                 std::to_string(c.field));
    res::SetLanguage(c.language);
    testhooks::Reset();
    testhooks::ScriptDialog(c.templateId, [&c](ui::Dialog& d) {
      if (c.templateId == IDD_WAIT_TIME) d.ClickButton(IDC_WAIT_FREE);
      if (c.templateId == IDD_CALIBRATION) d.ClickButton(IDC_CAL_ON);
      d.SetDlgItemText(c.field, "abc");
      testhooks::ClickControl(d, c.button);
      EXPECT_FALSE(d.IsEnded());
      EXPECT_EQ(d.GetDlgItemText(c.field), "abc");
      d.ClickButton(ui::IDCANCEL);
    });
    if (c.templateId == IDD_WAIT_TIME) {
      LyrDlgWaitTime dlg(&Frame());
      EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    } else {
      LyrDlgCalibration dlg(&Doc(), &Frame());
      EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    }
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text.rfind(c.refusal, 0), 0u) << testhooks::ShownMessageBoxes()[0].text;
  }
  res::SetLanguage(res::Language::English);
}

// View > Display option..., "Draw actual size": a width of 200000 mm or "abc" is refused (the
// old value no longer kept silently); 1500 is taken and kept by the next start with the
// colours and fonts.
TEST_F(TypedFields, DisplayOptionScreenSizeWithinItsLimit) {
  ScreenWidthMm = 300;
  DisplayColors[0] = 0x123456;
  LyrDlgDisplayOption dlg(&Doc(), &Frame());
  std::vector<std::string> texts = {"200000", "100000.5", "0", "1"};
  texts.insert(texts.end(), std::begin(kNoNumbers), std::end(kNoNumbers));
  texts.push_back("1500");
  TypeInto(dlg, LyrDlgDisplayOption::kScreenWidth, texts,
           "Screen width(mm): the value is out of range.\nEnter a number above 1 and up to 100000.",
           [](ui::Dialog& d) {
             if (d.IsDlgButtonChecked(LyrDlgDisplayOption::kDrawActualSize) == 0)
               d.ClickButton(LyrDlgDisplayOption::kDrawActualSize);
           });
  EXPECT_EQ(ScreenWidthMm, 1500);
  const auto texts2 = RestartAfterWrite();
  EXPECT_FALSE(HasText(texts2, "damaged")) << testing::PrintToString(texts2);
  EXPECT_EQ(ScreenWidthMm, 1500);
  EXPECT_EQ(DisplayColors[0], 0x123456u) << "the screen settings were kept";
}

// Animal report > Set Episode length: 100000 s is refused naming the field and its range;
// 86400 is taken.
TEST_F(TypedFields, EpisodeLengthWithinADay) {
  LyrDlgSetEpisodeLength dlg(&Frame());
  dlg.m_EpisodeSec = 60;
  dlg.m_DetectSec = 30;
  dlg.m_Allow = 1;
  std::vector<std::string> texts = {"100000", "0"};
  texts.insert(texts.end(), std::begin(kNoNumbers), std::end(kNoNumbers));
  texts.push_back("86400");
  TypeInto(dlg, 9362, texts, "Episode length: the value is out of range.\nEnter a whole number from 1 to 86400.");
  EXPECT_EQ(dlg.m_EpisodeSec, 86400);
}

// What reaches the writer out of its limit (here set directly, as no dialog lets it through)
// is reported naming the file and the value, and kept out: the file reads back whole, with
// the value at its limit and the rest of its group as it was.
TEST_F(TypedFields, TheWriterKeepsOutWhatTheReaderRefuses) {
  SetWriteFaultHandler(KeepFault);
  g_faults.clear();
  WaitingTime = 5000;
  ScreenWidthMm = std::nan("");
  StageEpisodeRules[0].first = 100000;
  EpochSeconds = 20;
  PageSeconds = 40;
  Doc().Params.fftBand.bands[0].toHz = std::numeric_limits<double>::infinity();
  ASSERT_EQ(Frame().WriteResumeFile(), 1);
  EXPECT_EQ(g_faults.size(), 4u) << testing::PrintToString(g_faults);
  EXPECT_TRUE(HasText(g_faults, "waiting time 5000 (0 - 3600)")) << testing::PrintToString(g_faults);
  EXPECT_TRUE(HasText(g_faults, "episode length 100000 (0 - 86400)"));
  EXPECT_TRUE(HasText(g_faults, "FFT band block"));

  const auto file = sys::ReadWholeFile(ResumeFile::Path());
  ASSERT_TRUE(file.has_value());
  const std::vector<std::uint8_t> bytes(file->begin(), file->end());
  bool damaged = true, documentDamaged = true;
  ASSERT_EQ(ResumeFile::ReadGlobalFrom(bytes, &damaged), 1);
  AnalysisParamBlocks blocks = Doc().Params;
  auto channels = Doc().ChInfo;
  ASSERT_EQ(ResumeFile::ReadDocumentFrom(bytes, blocks, channels, &documentDamaged), 1);
  EXPECT_FALSE(damaged);
  EXPECT_FALSE(documentDamaged);
  EXPECT_EQ(WaitingTime, 3600);
  EXPECT_EQ(StageEpisodeRules[0].first, 86400);
  EXPECT_EQ(EpochSeconds, 20) << "the rest of the page group is kept";
  EXPECT_EQ(PageSeconds, 40);
  EXPECT_TRUE(std::isfinite(blocks.fftBand.bands[0].toHz));
}

}  // namespace

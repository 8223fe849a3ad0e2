// A dialog that edits or saves the recording writes only to the recording it was opened on:
// another recording opened (or the recording closed) while it is open, its OK, Apply or Cancel
// writes nothing, the user is told so, and the recording open now keeps what it had.
#include <filesystem>
#include <sstream>

#include "app/frame/lyr_dlg_calibration.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "app_shell/app_fixture.h"
#include "platform/ui/command.h"
#include "tests/support/small_recordings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNothingWritten =
    "The recording this window was opened on was closed or replaced by another while the window was open, so "
    "nothing was written. Open the window again to work on the recording that is open now.";

// The calibration and processing of every channel slot, as the recording's windows use them.
std::string ChannelImage(const CQLM2_AnalyzerDoc& doc) {
  std::ostringstream out;
  for (const LyrChInfo& ch : doc.ChInfo) {
    const ChCalibrationEntry& c = ch.calibration;
    out << c.fullScale << ',' << c.calibrated << ',' << c.topSample << ',' << c.bottomSample << ',' << c.topValue
        << ',' << c.bottomValue << ',' << ch.unitsPerCm << ';' << ch.smoothingCount << ',' << ch.filterKind << ','
        << ch.filterMode << ',' << ch.cut1Hz << ',' << ch.cut2Hz << ',' << ch.notch << ',' << ch.lineFrequencyHz
        << ',' << ch.baseLine << '\n';
  }
  return out.str();
}

class DialogOfAReplacedRecording : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    first_ = folder_->Path() + "/first.fyd";
    second_ = folder_->Path() + "/second.fyd";
    ASSERT_TRUE(smallrec::Write(first_, samples::Kind::Human, 0.1, 1));
    ASSERT_TRUE(smallrec::Write(second_, samples::Kind::Animal, 0.1, 2));
  }
  void TearDown() override {
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }
  std::string first_, second_;
};

enum class Replacement { OtherRecording, Closed };

TEST_F(DialogOfAReplacedRecording, ItsOkApplyOrCancelWritesNothingAndSaysSo) {
  struct Case {
    const char* what;
    std::uint32_t command;
    int templateId;  // 0: the result file's Save (a file dialog)
    int button;
    Replacement how;
  } cases[] = {
      {"Calibration, OK", ID_CALIBRATION, IDD_CALIBRATION, ui::IDOK, Replacement::OtherRecording},
      {"Calibration, Apply", ID_CALIBRATION, IDD_CALIBRATION, IDC_CAL_APPLY, Replacement::OtherRecording},
      {"Calibration, Cancel", ID_CALIBRATION, IDD_CALIBRATION, ui::IDCANCEL, Replacement::OtherRecording},
      {"Calibration, Cancel after File > Close", ID_CALIBRATION, IDD_CALIBRATION, ui::IDCANCEL, Replacement::Closed},
      {"Data Processing, OK", ID_DATA_PROCESSING, IDD_DATA_PROCESSING, ui::IDOK, Replacement::OtherRecording},
      {"Data Processing, Apply", ID_DATA_PROCESSING, IDD_DATA_PROCESSING, LyrRawDlgDataProcessing::kApplyButton,
       Replacement::OtherRecording},
      {"Data Processing, Cancel", ID_DATA_PROCESSING, IDD_DATA_PROCESSING, ui::IDCANCEL,
       Replacement::OtherRecording},
      {"result file Save, OK", ID_RESULT_FILE_SAVE, 0, ui::IDOK, Replacement::OtherRecording},
      {"result file Save, OK after File > Close", ID_RESULT_FILE_SAVE, 0, ui::IDOK, Replacement::Closed},
      {"File > Print into a PDF file, OK", ui::ID_FILE_PRINT, 0, ui::IDOK, Replacement::OtherRecording},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = folder_->Path() + (c.command == ui::ID_FILE_PRINT ? "/first.pdf" : "/Cres.RAF");
    ASSERT_TRUE(OpenInThirtySecondPages(first_));
    // The first recording's own processing and calibration, as the user left them.
    for (std::size_t i = 0; i < 4; ++i) {
      Doc().ChInfo[i].smoothingCount = 5;
      Doc().ChInfo[i].filterMode = 0;
      Doc().ChInfo[i].unitsPerCm = 37.5;
    }
    testhooks::Reset();
    std::string image;
    bool replaced = false;
    const auto replace = [&] {
      if (c.how == Replacement::OtherRecording) {
        ASSERT_NE(app_->OpenDocumentFile(second_), nullptr);
        ASSERT_EQ(Doc().RecordInfo.path, second_);
      } else {
        ASSERT_TRUE(app_->OnFileNew());
        ASSERT_EQ(DocumentLoaded, 0);
      }
      image = ChannelImage(Doc());
      replaced = true;
    };
    if (c.templateId != 0) {
      testhooks::ScriptDialog(c.templateId, [&](ui::Dialog& d) {
        // A row chosen, so that Apply has a channel to write to.
        if (c.templateId == IDD_CALIBRATION) d.Item(IDC_CAL_LIST).SetSelected(0, true);
        if (c.templateId == IDD_DATA_PROCESSING) d.Item(LyrRawDlgDataProcessing::kChannelList).SetSelected(0, true);
        replace();
        d.ClickButton(c.button);
        EXPECT_TRUE(d.IsEnded()) << "the dialog goes on with a recording that is gone";
        EXPECT_EQ(d.EndCode(), ui::IDCANCEL);
      });
    } else {
      testhooks::ChooseCommonDialogAnswers([&](const ui::CommonDialogStart&) {
        replace();
        ui::CommonDialogAnswer chosen;
        chosen.result = ui::IDOK;
        chosen.paths = {saved};
        return chosen;
      });
    }
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), c.command));
    ASSERT_TRUE(replaced) << "the dialog did not open";
    EXPECT_EQ(ChannelImage(Doc()), image) << "the dialog wrote into the recording open now";
    EXPECT_EQ(Doc().CalibrationChanged, 0) << "a calibration nobody changed is offered for saving";
    EXPECT_FALSE(fs::exists(saved)) << "a file was written for the first recording's dialog";
    const std::vector<std::string> boxes = BoxTexts();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kNothingWritten), 1) << testing::PrintToString(boxes);
    fs::remove(saved);
    testhooks::Reset();
    CloseRecordingWithCtrlHeld();
  }
}

// A dialog whose recording stays takes its OK as before: the guard is not in the way.
TEST_F(DialogOfAReplacedRecording, DialogOfTheSameRecordingTakesItsOk) {
  ASSERT_TRUE(OpenInThirtySecondPages(first_));
  const std::string saved = folder_->Path() + "/Cres.RAF";
  testhooks::AnswerFileDialog(ui::IDOK, {saved});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_SAVE));
  EXPECT_TRUE(fs::exists(saved));
  bool ran = false;
  testhooks::ScriptDialog(IDD_DATA_PROCESSING, [&](ui::Dialog& d) {
    // Opening the recording that is open already replaces nothing.
    ASSERT_NE(app_->OpenDocumentFile(first_), nullptr);
    d.ClickButton(ui::IDOK);
    ran = true;
    EXPECT_EQ(d.EndCode(), ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_DATA_PROCESSING));
  EXPECT_TRUE(ran);
  const std::vector<std::string> boxes = BoxTexts();
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kNothingWritten), 0);
}

}  // namespace

// Sleep > Calibration...: a value field that is not a number is refused at Apply and at OK,
// naming the field by the label beside it; the recording's file stays byte for byte as it was unless
// a valid change is saved, and a saved change reads back as typed.
#include <unistd.h>

#include "app/frame/lyr_dlg_calibration.h"
#include "app/frame/window_command_states.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "open_save_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"

namespace {

class CalibrationFields : public OpenSaveTest {
 protected:
  void TearDown() override {
    if (!cwd_.empty()) {
      EXPECT_EQ(chdir(cwd_.c_str()), 0);
    }
    OpenSaveTest::TearDown();
    PluginPath.clear();
    LastFolderPath.clear();
  }
  // Opens the recording: the program's own through the document, an EDF as its command line.
  void OpenRecording(const std::string& path, bool edf) {
    if (edf) {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd) != nullptr) cwd_ = cwd;
      InstallDsiPlugin(folder_->Path());
      ASSERT_EQ(chdir(folder_->Path().c_str()), 0);
      PluginPath.clear();
      ASSERT_TRUE(Start({path}));
    } else {
      ASSERT_TRUE(Start());
      ASSERT_NE(app_->OpenDocumentFile(path), nullptr);
    }
    ASSERT_EQ(DocumentLoaded, 1);
    testhooks::Reset();
  }
  // The first channel's row chosen, `text` typed into the upper calibration value, then Apply
  // and OK: both refuse it, and Cancel leaves the dialog.
  void RefuseUpperValue(const std::string& text) {
    testhooks::ScriptDialog(IDD_CALIBRATION, [&](ui::Dialog& d) {
      ui::Control list = d.Item(IDC_CAL_LIST);
      for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, r == 0);
      d.ClickButton(IDC_CAL_ON);
      d.SetDlgItemText(IDC_CAL_UPPER_VALUE, text);
      for (int button : {IDC_CAL_APPLY, static_cast<int>(ui::IDOK)}) {
        const std::size_t boxes = testhooks::ShownMessageBoxes().size();
        EXPECT_TRUE(d.ClickButton(button));
        EXPECT_FALSE(d.IsEnded());
        ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1);
        const std::string& said = testhooks::ShownMessageBoxes().back().text;
        EXPECT_EQ(said.rfind("Calibration value: \"" + text + "\" is not a number.\n", 0), 0u) << said;
        EXPECT_EQ(d.GetDlgItemText(IDC_CAL_UPPER_VALUE), text) << "the dialog keeps what was typed";
      }
      d.ClickButton(ui::IDCANCEL);
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_CALIBRATION));
  }
  std::string cwd_;
};

TEST_F(CalibrationFields, NoNumberIsRefusedAndTheRecordingStaysAsItWas) {
  const std::string night = WriteNight("night.fyd");
  const std::string edf = folder_->Path() + "/night.edf";
  ASSERT_TRUE(WriteEdfRecording(edf, EdfSpec{}));
  for (const auto& [path, isEdf] : {std::pair{night, false}, std::pair{edf, true}}) {
    SCOPED_TRACE(path);
    const std::string before = Bytes(path);
    OpenRecording(path, isEdf);
    const ChCalibrationEntry was = Doc().ChInfo[0].calibration;
    for (const char* text : {"abc", "1e999", "5000abc", "nan"}) {
      SCOPED_TRACE(text);
      RefuseUpperValue(text);
    }
    EXPECT_EQ(Doc().ChInfo[0].calibration.topValue, was.topValue);
    EXPECT_EQ(Doc().CalibrationChanged, 0u);
    // Every question on leaving answered Yes: nothing is written.
    for (int i = 0; i < 4; ++i) testhooks::AnswerMessageBox(ui::IDYES);
    ASSERT_TRUE(Doc().OnNewDocument());
    EXPECT_EQ(Bytes(path), before) << "the recording was changed";
    Stop();
  }
}

// A valid value is taken and, saved on leaving, read back from the recording as typed.
TEST_F(CalibrationFields, AValidChangeIsSavedAndReadsBackEqual) {
  const std::string night = WriteNight("night.fyd");
  OpenRecording(night, false);
  testhooks::ScriptDialog(IDD_CALIBRATION, [](ui::Dialog& d) {
    ui::Control list = d.Item(IDC_CAL_LIST);
    for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, r == 0);
    d.ClickButton(IDC_CAL_ON);
    d.SetDlgItemText(IDC_CAL_UPPER_VALUE, "250.5");
    d.SetDlgItemText(IDC_CAL_LOWER_VALUE, "-250.5");
    EXPECT_TRUE(d.ClickButton(ui::IDOK));
    EXPECT_TRUE(d.IsEnded());
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_CALIBRATION));
  EXPECT_EQ(Doc().ChInfo[0].calibration.topValue, 250.5);
  ASSERT_EQ(Doc().CalibrationChanged, 1u);
  testhooks::AnswerMessageBox(ui::IDYES);  // save the change
  ASSERT_TRUE(Doc().OnNewDocument());
  FynFileAccessRaw raw(night.c_str());
  _FynRawG2Param g2;
  ASSERT_EQ(raw.InitParams(), 0);
  ASSERT_EQ(raw.GetGroup2ParamRaw(0, &g2), 0);
  EXPECT_EQ(g2.calFlag, 1);
  EXPECT_DOUBLE_EQ(g2.calTopPhysical, 250.5);
  EXPECT_DOUBLE_EQ(g2.calBottomPhysical, -250.5);
}

}  // namespace

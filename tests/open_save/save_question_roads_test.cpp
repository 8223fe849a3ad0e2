// Yes at the save question writes the results the user has, whichever command asked: a night of
// 120 epochs of 30 s, its first epoch scored, saved through the Save As dialog the question
// brings and read back from the file written. A new epoch length asks before it is taken, so the
// dialog's span, the file's epochs and the length it states are those of the tables in force;
// an end nobody chose at that question keeps them the same way.
#include <span>

#include "app/document/byte_image.h"
#include "app/raw/lyr_raw_dlg_epoch.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/results/result_analysis_file.h"
#include "app/results/result_file_layout.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "open_save_fixture.h"
#include "platform/system/program_folder.h"
#include "platform/ui/messages.h"
#include "tests/support/menu_commands.h"
#include "tests/support/remote_request.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRadio20 = 1042;  // the Epoch dialog's 20-sec. epoch

// What a result file holds: its epochs, the epoch length it states and the first epoch's stage.
struct ReadBack {
  int epochs = -1;
  int seconds = -1;
  int firstStage = -1;
  bool operator==(const ReadBack&) const = default;
};

void PrintTo(const ReadBack& r, std::ostream* os) {
  *os << r.epochs << " epochs of " << r.seconds << " s, stage " << r.firstStage;
}

enum class Road { EpochLength, EpochLengthEndMoved, EndAtTheQuestion, FileClose, Request };

class SaveQuestionRoads : public OpenSaveTest {
 protected:
  // A 1-hour night (120 epochs of 30 s), its first epoch scored by the keypad.
  void OpenAndScore() {
    samples::Options o;
    o.hours = 1.0;
    o.channels = 3;
    o.rateHz = 64;
    night_ = folder_->Path() + "/night.fyd";
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, night_, &error)) << error;
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    Doc().Params.stageType.stageType = 0;
    ASSERT_EQ(Doc().EpochTables.EpochCount(), 120);
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
    ASSERT_EQ(ResultModifiedState, 2);
    scored_ = Doc().EpochTables.GetStage(0, 0, 0);
    ASSERT_NE(scored_, 0);
  }
  // The command chosen from the menu bar by its place there ("View > Epoch time...").
  bool ChooseFromMenu(const std::string& name) {
    for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(Frame()))
      if (c.name == name) return menuwalk::ClickBarCommand(Frame(), c.id);
    ADD_FAILURE() << name << " is not in the menus";
    return false;
  }
  // The Save As dialog answered with `path`; the span it showed is noted, and End moved first
  // when `end` >= 0.
  void AnswerSaveAs(const std::string& path, int end = -1) {
    testhooks::ChooseCommonDialogAnswers([this, path, end](const ui::CommonDialogStart&) {
      auto* panel = dynamic_cast<LyrResultRangePanel*>(Frame().GetChild(IDD_RESULT_FILE_RANGE));
      EXPECT_NE(panel, nullptr);
      if (panel != nullptr) {
        shownSpan_ = {panel->StartPanel()->GetEpoch(), panel->EndPanel()->GetEpoch()};
        if (end >= 0) panel->EndPanel()->SetEpoch(end);
      }
      ui::CommonDialogAnswer answer;
      answer.result = ui::IDOK;
      answer.paths = {path};
      return answer;
    });
  }
  static void ChooseTwentySecondEpochs() {
    testhooks::ScriptDialog(LyrRawDlgEpoch::kTemplateId, [](ui::Dialog& d) {
      testhooks::ClickControl(d, kRadio20);
      d.Item(LyrRawDlgEpoch::kPageList).SetCurSel(0);
      d.SendMessage(ui::WM_COMMAND, ui::MakeLong(LyrRawDlgEpoch::kPageList, ui::LBN_SELCHANGE), 0);
      testhooks::ClickControl(d, ui::IDOK);
    });
  }
  static ReadBack Read(const std::string& path) {
    const std::string file = Bytes(path);
    RafHead head;
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    if (ReadRafHead(all, &head) != RafHeadStatus::kOk || head.bodyOffset >= file.size()) return {};
    return {static_cast<int>(head.epochs), static_cast<int>(bytes::Get<std::uint32_t>(head.info, raf::kInfoEpochSeconds)),
            static_cast<int>(all[head.bodyOffset])};
  }
  static std::vector<std::string> Kept() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sys::UserDataFolder() + "/Kept scoring", ec))
      if (e.path().extension() == ".raf") found.push_back(e.path().string());
    return found;
  }

  std::string night_;
  int scored_ = 0;
  std::pair<int, int> shownSpan_{-1, -1};
};

TEST_F(SaveQuestionRoads, YesWritesTheResultsInForceWithTheirOwnEpochLength) {
  struct Case {
    const char* what;
    Road road;
    int end;  // End moved to this epoch in the Save As dialog (-1: as shown)
  } cases[] = {
      {"View > Epoch time..., Yes", Road::EpochLength, -1},
      {"View > Epoch time..., Yes, End moved to epoch 119", Road::EpochLengthEndMoved, 119},
      {"View > Epoch time..., the program ended at the question", Road::EndAtTheQuestion, -1},
      {"File > Close, Yes", Road::FileClose, -1},
      {"a request from another program, Yes", Road::Request, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    ASSERT_NO_FATAL_FAILURE(OpenAndScore());
    testhooks::Reset();
    shownSpan_ = {-1, -1};
    const std::string raf = folder_->Path() + "/night.RAF";
    fs::remove(raf);
    std::string written = raf;

    switch (c.road) {
      case Road::EpochLength:
      case Road::EpochLengthEndMoved:
        ChooseTwentySecondEpochs();
        testhooks::AnswerMessageBox(ui::IDYES);
        AnswerSaveAs(raf, c.end);
        ASSERT_TRUE(ChooseFromMenu("View > Epoch time..."));
        break;
      case Road::EndAtTheQuestion: {
        // The display is lost while the question shows: the program keeps the scoring there and
        // then, as it does at every end nobody chose, and ends.
        bool kept = false;
        testhooks::WatchMessageBoxes([this, &kept](const std::string&) {
          if (kept) return;
          kept = true;
          Frame().EndWithoutQuestions();
        });
        ChooseTwentySecondEpochs();
        testhooks::AnswerMessageBox(ui::IDCANCEL);
        ASSERT_TRUE(ChooseFromMenu("View > Epoch time..."));
        testhooks::WatchMessageBoxes({});
        const std::vector<std::string> kept_files = Kept();
        ASSERT_EQ(kept_files.size(), 1u);
        written = kept_files[0];
        break;
      }
      case Road::FileClose:
        testhooks::AnswerMessageBox(ui::IDYES);
        AnswerSaveAs(raf);
        ASSERT_TRUE(ChooseFromMenu("File > Close"));
        EXPECT_EQ(DocumentLoaded, 0);
        break;
      case Road::Request: {
        const std::string other = WriteNight("other.fyd");
        testhooks::AnswerMessageBox(ui::IDYES);
        AnswerSaveAs(raf);
        remotereq::Send(other);
        EXPECT_EQ(Doc().RecordInfo.path, other);
        break;
      }
    }
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    const std::uint32_t asked = testhooks::ShownMessageBoxes()[0].type & ui::MB_TYPEMASK;
    EXPECT_TRUE(asked == ui::MB_YESNOCANCEL || asked == ui::MB_YESNO) << "the save question first: " << boxes[0];
    for (const std::string& box : boxes)
      EXPECT_EQ(box.find("error saving"), std::string::npos) << "the save was refused: " << box;
    if (c.road != Road::EndAtTheQuestion) {
      EXPECT_EQ(shownSpan_, std::make_pair(0, 119)) << "the span in force";
    }
    EXPECT_EQ(Read(written), (ReadBack{120, 30, scored_}));

    if (c.road == Road::EpochLength || c.road == Road::EpochLengthEndMoved) {
      // Then the change goes on as after No.
      EXPECT_EQ(EpochSeconds, 20);
      EXPECT_EQ(Doc().EpochTables.EpochCount(), 180);
      EXPECT_EQ(ResultModifiedState, 0);
    } else if (c.road == Road::EndAtTheQuestion) {
      EXPECT_EQ(EpochSeconds, 30);
      EXPECT_EQ(Doc().EpochTables.GetStage(0, 0, 0), scored_);
    }
    CloseRecordingWithCtrlHeld();
    Stop();
    fs::remove_all(sys::UserDataFolder() + "/Kept scoring");
    testhooks::Reset();
    EpochSeconds = 30;
    PageSeconds = 30;
  }
}

}  // namespace

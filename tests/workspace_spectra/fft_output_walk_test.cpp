// The spectrum text outputs over a recorded sine: the spectra they write are those the page
// window shows for each epoch, the walk leaves the shown page alone until it ends, Stop joins
// whole lines only, progress is shown, and Start without a channel says so.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/epoch_spectrum_reader.h"
#include "app/stored_settings/program_settings.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_dlg_text_out_fft.h"
#include "app_shell/app_fixture.h"
#include "app/frame/main_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "page_buffers/page_fixture.h"
#include "platform/ui/running_work.h"
#include "tests/support/enabled_states.h"
#include "tests/support/float_close_boxes.h"
#include "tests/support/recording_state.h"
#include "tests/support/work_command_walk.h"

namespace fftwalk {

// Two channels at 100 Hz for 10 minutes: CH1 a 10-Hz sine of 100, CH2 a 3-Hz sine of 50 with
// a slow ramp, so that every epoch's spectrum differs.
class SineOutputs : public AppTest {
 protected:
  static constexpr int kRate = 100;
  void SetUp() override {
    AppTest::SetUp();
    path_ = folder_->Path() + "/sine.fyd";
    pagefix::Recording r;
    r.channels = 2;
    r.rate = kRate;
    r.samples = kRate * 600;
    r.sample = [](int c, long long i) {
      const double t = static_cast<double>(i) / kRate;
      return c == 0 ? 100.0 * std::sin(2.0 * pagefix::kPi * 10.0 * t)
                    : 50.0 * std::sin(2.0 * pagefix::kPi * 3.0 * t) + 0.05 * static_cast<double>(i % 3000);
    };
    ASSERT_TRUE(pagefix::WriteOwnRaw(path_, r));
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(path_, false), nullptr);
    EpochSeconds = 4;
    PageSeconds = 28;
    Frame().JumpToEpoch(0, 1);
    OutputToClipboard = 0;
    OutputDelimiterIsTab = 0;
    OutputMaxLines = -65535;
    WorkspaceOutputSetting = 0;
    Doc().Params.fftPageSelection.flags = {};
    Doc().Params.fftPageSelection.flags[0] = 1;
    Doc().Params.fftPageSelection.flags[1] = 1;
    testhooks::Reset();
  }
  static std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  static std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
    return cells;
  }
  std::string path_;
};

// The spectrum the page window shows at an epoch, as "%f" cells.
std::vector<std::string> ShownSpectrum(CMainFrame& frame, CQLM2_AnalyzerDoc& doc, int epoch, int channel, int cells) {
  frame.JumpToEpoch(epoch, 1);
  const EpochSpectrum& s = doc.EpochSpectra.channels.at(static_cast<std::size_t>(channel));
  std::vector<std::string> out;
  for (int k = 0; k < cells && k < static_cast<int>(s.values.size()); ++k) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(s.values[static_cast<std::size_t>(k)]));
    out.push_back(text);
  }
  return out;
}

TEST_F(SineOutputs, ContinuousLinesHoldTheSpectraThePageShows) {
  // 10 epochs across two pages (7 epochs a page); the run moves the shown page only at its end.
  LyrWorkspaceDlgTextOutContinuous dlg(&Doc(), &Frame());
  dlg.OutputPath = folder_->Path() + "/out.txt";
  dlg.StartEpoch = 3;
  dlg.EndEpoch = 12;
  int shownDuringRun = -1;
  std::string progress;
  testhooks::ScriptDialog(IDD_TEXT_OUT_CONTINUOUS, [&](ui::Dialog& d) {
    testhooks::ClickControl(d, LyrWorkspaceDlgTextOutContinuous::kStart);
    shownDuringRun = Doc().CurrentEpoch;
    while (testhooks::FireTimer(d, kFftOutputTimer)) {
    }
    progress = d.GetDlgItemText(LyrWorkspaceDlgTextOutContinuous::kProgress);
    d.EndDialog(ui::IDOK);
  });
  dlg.DoModal();
  ASSERT_EQ(dlg.Written, 1);
  EXPECT_EQ(shownDuringRun, 3) << "Start shows the first epoch";
  EXPECT_EQ(Doc().CurrentEpoch, 12) << "the run ends on its last epoch";
  EXPECT_EQ(progress, "10/10");

  // Per channel: its name line, the bin line, then one line an epoch: number, stage, time, bins.
  const std::vector<std::string> lines = FileLines(dlg.OutputPath);
  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel);
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind(channel == 0 ? "CH1," : "CH2,", 0) != 0) ++at;
    ASSERT_LT(at + 12, lines.size());
    const std::size_t bins = Cells(lines[at + 1]).size() - 3;
    ASSERT_GT(bins, 10u);
    for (int e = 3; e <= 12; ++e) {
      const std::vector<std::string> cells = Cells(lines[at + 2 + static_cast<std::size_t>(e - 3)]);
      ASSERT_EQ(cells.size(), bins + 3) << "epoch " << e;
      EXPECT_EQ(cells[0], std::to_string(e));
      const std::vector<std::string> written(cells.begin() + 3, cells.end());
      EXPECT_EQ(written, ShownSpectrum(Frame(), Doc(), e, channel, static_cast<int>(bins))) << "epoch " << e;
    }
  }
}

// While a spectrum text output runs from its timer inside its own dialog, the user reaches no
// other window (the dialog is application-modal); what reaches them past it (a command another
// program sends, a remote screening request) waits for the output as for any work. Walked as
// those would come: every command of every window is greyed and refused with a word and the
// mouse in every view changes nothing; a remote request is refused and opens nothing. The
// output then runs to its end and writes every epoch.
TEST_F(SineOutputs, EveryCommandOfEveryWindowWaitsForTheOutput) {
  pagefix::Recording r;
  r.channels = 1;
  r.rate = kRate;
  r.samples = kRate * 120;
  r.sample = [](int, long long i) { return static_cast<double>(i % 50); };
  const std::string other = folder_->Path() + "/other.fyd";
  ASSERT_TRUE(pagefix::WriteOwnRaw(other, r));
  LyrWorkspaceDlgTextOutContinuous dlg(&Doc(), &Frame());
  dlg.OutputPath = folder_->Path() + "/walked.txt";
  dlg.StartEpoch = 3;
  dlg.EndEpoch = 12;
  dlg.EpochsPerTick = 3;
  workwalk::Walk walk;
  std::uint16_t remote = 9;
  bool heldDuring = false;
  testhooks::ScriptDialog(IDD_TEXT_OUT_CONTINUOUS, [&](ui::Dialog& d) {
    testhooks::ClickControl(d, LyrWorkspaceDlgTextOutContinuous::kStart);
    testhooks::FireTimer(d, kFftOutputTimer);
    heldDuring = ui::WorkRunning();
    std::uint32_t mode = 0;
    std::string folderText;
    remote = Frame().RunRemoteScreening(other, &mode, &folderText);
    testhooks::ProcessMessages();
    // The output's next step waits while the walk runs (its timer would end the output between
    // two actions): what changes is then the walk's doing.
    d.KillTimer(kFftOutputTimer);
    workwalk::WalkOptions held;
    held.mouse = true;
    held.kept = [&] {
      return workwalk::RecordingState(Doc()) + "; output file: " +
             (std::filesystem::exists(dlg.OutputPath) ? "written" : "none") +
             "; running: " + (d.Item(LyrWorkspaceDlgTextOutContinuous::kStop).IsEnabled() ? "yes" : "no");
    };
    walk = workwalk::WalkDuringWork({&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()}, &d,
                                    held);
    d.SetTimer(kFftOutputTimer, 0);
    while (testhooks::FireTimer(d, kFftOutputTimer)) {
    }
    d.EndDialog(ui::IDOK);
  });
  dlg.DoModal();
  EXPECT_TRUE(heldDuring);
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  EXPECT_GT(walk.commands, 100) << "the menus of the main window, the workspace and the trend window";
  EXPECT_GT(walk.mouseActions, 100) << "the mouse in every view";
  std::cout << "during the spectrum text output: " << walk.commands << " commands, " << walk.buttons << " buttons, "
            << walk.views << " views, " << walk.mouseActions << " mouse actions, " << walk.menuCommands
            << " right-click menu commands walked\n";
  EXPECT_EQ(remote, 0) << "the remote request waits for the output";
  EXPECT_EQ(Doc().GetPathName(), path_) << "nothing replaced the recording under the output";
  EXPECT_FALSE(ui::WorkRunning());
  ASSERT_EQ(dlg.Written, 1);
  int rows = 0;
  for (const std::string& line : FileLines(dlg.OutputPath))
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') ++rows;
  EXPECT_EQ(rows, 2 * 10) << "epochs 3 to 12 of both channels";
}

// What the output greys while it runs comes back when it ends: with a held command and the
// floating windows' close boxes refused during it, every control and command of every window is
// offered or greyed as a fresh start with the recording at the same epoch shows them.
TEST_F(SineOutputs, WhatTheOutputGreyedComesBackAsAFreshStartShowsIt) {
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  LyrWorkspaceDlgTextOutContinuous dlg(&Doc(), &Frame());
  dlg.OutputPath = folder_->Path() + "/greyed.txt";
  dlg.StartEpoch = 3;
  dlg.EndEpoch = 12;
  dlg.EpochsPerTick = 3;
  std::string refused;
  testhooks::ScriptDialog(IDD_TEXT_OUT_CONTINUOUS, [&](ui::Dialog& d) {
    testhooks::ClickControl(d, LyrWorkspaceDlgTextOutContinuous::kStart);
    testhooks::FireTimer(d, kFftOutputTimer);
    // The output's next step waits meanwhile (the words' loops would run it to its end).
    d.KillTimer(kFftOutputTimer);
    ui::RunIdleNow();  // the loop goes idle under the output: the bars take its greying
    refused = workend::RefuseAHeldCommand(Frame());
    for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Held)) ADD_FAILURE() << fault;
    ui::RunIdleNow();
    d.SetTimer(kFftOutputTimer, 0);
    while (testhooks::FireTimer(d, kFftOutputTimer)) {
    }
    d.EndDialog(ui::IDOK);
  });
  dlg.DoModal();
  ASSERT_FALSE(refused.empty());
  ASSERT_EQ(dlg.Written, 1);
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Docks))
    ADD_FAILURE() << "after the output: " << fault;
  const auto frames = [this] {
    return std::vector<ui::Frame*>{&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()};
  };
  const enabledstates::States after = enabledstates::Read(frames());
  const int epoch = Doc().CurrentEpoch;

  Frame().WriteResumeFile();
  Stop();
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(path_, false), nullptr);
  EpochSeconds = 4;
  PageSeconds = 28;
  Frame().JumpToEpoch(epoch, 1);
  const enabledstates::States fresh = enabledstates::Read(frames());
  for (const std::string& d : enabledstates::Differences(after, fresh))
    ADD_FAILURE() << "after the spectrum output in which \"" << refused << "\" and the close boxes were refused: " << d;
}

TEST_F(SineOutputs, StopJoinsWholeLinesOfTheEpochsReached) {
  LyrWorkspaceDlgTextOutContinuous dlg(&Doc(), &Frame());
  dlg.OutputPath = folder_->Path() + "/stopped.txt";
  dlg.EndEpoch = 100;
  dlg.EpochsPerTick = 3;
  std::string progress;
  testhooks::ScriptDialog(IDD_TEXT_OUT_CONTINUOUS, [&](ui::Dialog& d) {
    testhooks::ClickControl(d, LyrWorkspaceDlgTextOutContinuous::kStart);
    testhooks::FireTimer(d, kFftOutputTimer);
    testhooks::FireTimer(d, kFftOutputTimer);
    progress = d.GetDlgItemText(LyrWorkspaceDlgTextOutContinuous::kProgress);
    testhooks::ClickControl(d, LyrWorkspaceDlgTextOutContinuous::kStop);
    EXPECT_FALSE(d.IsTimerArmed(kFftOutputTimer));
    d.EndDialog(ui::IDOK);
  });
  dlg.DoModal();
  EXPECT_EQ(progress, "7/101") << "the first epoch at Start, then three a tick";
  ASSERT_EQ(dlg.Written, 1);
  const std::vector<std::string> lines = FileLines(dlg.OutputPath);
  std::size_t bins = 0;
  int rows = 0;
  for (const std::string& line : lines) {
    if (line.rfind("EpochNo,", 0) == 0) bins = Cells(line).size() - 3;
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    ++rows;
    EXPECT_EQ(Cells(line).size(), bins + 3) << line.substr(0, 40);
  }
  EXPECT_EQ(rows, 2 * 7) << "epochs 0 to 6 of both channels";
  EXPECT_EQ(Doc().CurrentEpoch, 6);
}

TEST_F(SineOutputs, StartWithoutAChannelSaysSoAndOffersTheChoice) {
  Doc().Params.fftPageSelection.flags = {};
  LyrWorkspaceDlgTextOutContinuous dlg(&Doc(), &Frame());
  dlg.OutputPath = folder_->Path() + "/none.txt";
  testhooks::ScriptDialog(IDD_TEXT_OUT_CONTINUOUS, [&](ui::Dialog& d) {
    testhooks::ScriptDialog(IDD_FFT_SELECT_CH, [](ui::Dialog& select) { select.EndDialog(ui::IDCANCEL); });
    testhooks::ClickControl(d, LyrWorkspaceDlgTextOutContinuous::kStart);
    EXPECT_FALSE(d.IsTimerArmed(kFftOutputTimer));
    d.EndDialog(ui::IDOK);
  });
  dlg.DoModal();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The channel is not selected."});
  EXPECT_EQ(testhooks::ShownDialogs(), (std::vector<int>{IDD_TEXT_OUT_CONTINUOUS, IDD_FFT_SELECT_CH}));
  EXPECT_EQ(dlg.Written, 0);
}

// The average output takes the same spectra: over epochs 0..6 of one page, all in one stage
// and one division, its per-stage average is the mean of the shown spectra.
TEST_F(SineOutputs, AverageIsTheMeanOfTheShownSpectra) {
  for (int e = 0; e < 7; ++e) Doc().EpochTables.SetStage(e, 1);
  for (int i = 0; i < 10; ++i) SetStageGraphStageFlag(i, i == 0 ? 1 : 0);
  WorkspaceEpochSpan = 7;
  LyrWorkspaceDlgTextOutAverage dlg(&Doc(), &Frame());
  dlg.OutputPath = folder_->Path() + "/average.txt";
  dlg.EndEpoch = 6;
  testhooks::ScriptDialog(IDD_TEXT_OUT_AVERAGE, [&](ui::Dialog& d) {
    d.Item(LyrWorkspaceDlgTextOutAverage::kChannel).SetCurSel(0);
    testhooks::ClickControl(d, LyrWorkspaceDlgTextOutAverage::kStart);
    while (testhooks::FireTimer(d, kFftOutputTimer)) {
    }
    EXPECT_EQ(d.GetDlgItemText(LyrWorkspaceDlgTextOutAverage::kAverageCol), "7");
    d.EndDialog(ui::IDOK);
  });
  dlg.DoModal();
  ASSERT_EQ(dlg.Written, 1);
  // The sum of the shown spectra at the 10-Hz bin, against the table's value there.
  std::vector<double> mean;
  for (int e = 0; e < 7; ++e) {
    Frame().JumpToEpoch(e, 1);
    const EpochSpectrum& s = Doc().EpochSpectra.channels.at(0);
    mean.resize(s.values.size());
    for (std::size_t k = 0; k < s.values.size(); ++k) mean[k] += s.values[k] / 7.0;
  }
  const std::vector<std::string> lines = FileLines(dlg.OutputPath);
  const double df = static_cast<double>(kRate) / Doc().Params.fftPage.epochFftPoints;
  const auto bin = static_cast<std::size_t>(std::lround(10.0 / df));
  char frequency[32];
  std::snprintf(frequency, sizeof frequency, "%f,", bin * df);
  std::string row;
  for (const std::string& l : lines)
    if (l.rfind(frequency, 0) == 0) row = l;
  ASSERT_FALSE(row.empty()) << frequency;
  EXPECT_NEAR(std::stod(Cells(row).at(1)), mean.at(bin), 1e-3 * mean.at(bin));
  EXPECT_GT(mean.at(bin), 100.0 * mean.at(bin / 2)) << "the sine's bin stands out";
}

}  // namespace fftwalk

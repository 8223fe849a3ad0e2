// Calibration, small shared dialogs and the detected wave list driven by control id.
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "app/document/seizure_finding.h"
#include "app/frame/lyr_dlg_calibration.h"
#include "app/frame/lyr_dlg_detect_list.h"
#include "app/widgets/lyr_dlg_small.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "dialog_fixture.h"

namespace {

using SmallDialogs = DialogTest;

// Sends a NM_CLICK notification for the list through WM_NOTIFY, so the dialog reacts to a
// selection made with SetSelected as it would to a user click.
void Click(ui::Dialog& d, int listId) {
  ui::NotifyHeader h{listId, ui::NM_CLICK};
  d.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
}

// Gives a channel a full scale of 5 and 50 units per cm, plus the calibration samples and values
// passed in; on is stored as the calibrated flag.
void SetCalibration(LyrChInfo& ch, std::uint16_t on, std::uint16_t top, std::uint16_t bottom, double tv, double bv) {
  ch.calibration.fullScale = 5.0;
  ch.calibration.calibrated = on;
  ch.calibration.topSample = top;
  ch.calibration.bottomSample = bottom;
  ch.calibration.topValue = tv;
  ch.calibration.bottomValue = bv;
  ch.unitsPerCm = 50.0;
}

TEST_F(SmallDialogs, CalibrationApplyCheckAndCancel) {
  // The expectations fit sample = (volts + 5) / 10 × 65536. So 49152 shows as 2.5 V, and a 5 V
  // entry is capped at 65535.
  SetCalibration(doc.ChInfo[0], 1, 49152, 16384, 100.0, -100.0);
  SetCalibration(doc.ChInfo[1], 0, 40000, 30000, 10.0, 0.0);
  testhooks::ScriptDialog(IDD_CALIBRATION, [&](ui::Dialog& d) {
    ui::Control list = d.Item(IDC_CAL_LIST);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "  1");
    EXPECT_EQ(list.GetItemText(0, 2), "ON");
    EXPECT_EQ(list.GetItemText(0, 3), "2.50000");
    EXPECT_EQ(list.GetItemText(0, 6), "-100.0000");
    EXPECT_EQ(d.GetDlgItemText(IDC_CAL_UPPER_VOLTS), "2.500");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_CAL_ON), 1);
    // Two rows: the value fields empty; OFF alone keeps each channel's values.
    list.SetSelected(1, true);
    // With row 1 also selected, the selection spans two rows; the click makes the dialog reread
    // it.
    Click(d, IDC_CAL_LIST);
    EXPECT_EQ(d.GetDlgItemText(IDC_CAL_UPPER_VOLTS), "");
    d.ClickButton(IDC_CAL_OFF);
    EXPECT_FALSE(d.Item(IDC_CAL_UPPER_VOLTS).IsEnabled());
    EXPECT_TRUE(d.Item(IDC_CAL_SENSITIVITY).IsEnabled());
    // Apply writes to the document while the dialog stays open. With several rows only the
    // calibrated flag changes, so channel 0 keeps its top sample and channel 1 its top value.
    d.ClickButton(IDC_CAL_APPLY);
    EXPECT_EQ(doc.ChInfo[0].calibration.calibrated, 0);
    EXPECT_EQ(doc.ChInfo[0].calibration.topSample, 49152);
    EXPECT_EQ(doc.ChInfo[1].calibration.topValue, 10.0);
    EXPECT_EQ(list.GetItemText(0, 2), "OFF");
    // One row switched on with equal calibration values: named, and OK stays.
    list.SetSelected(0, false);
    Click(d, IDC_CAL_LIST);
    d.ClickButton(IDC_CAL_ON);
    d.SetDlgItemText(IDC_CAL_UPPER_VALUE, "0");
    d.SetDlgItemText(IDC_CAL_SENSITIVITY, "0");
    // A measurement beyond the channel's full scale and a sensitivity below its limit are
    // refused by name (no longer held to the limit without a word).
    d.SetDlgItemText(IDC_CAL_UPPER_VOLTS, "7");
    // Each refused OK shows one named message and keeps the dialog open: 7 V is outside -5..5, and
    // then sensitivity 0 is below 0.01.
    d.ClickButton(ui::IDOK);
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(IDC_CAL_UPPER_VOLTS, "5");
    d.ClickButton(ui::IDOK);
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(IDC_CAL_SENSITIVITY, "0.01");
    // With both fields in range, OK is refused again: the top value 0 equals channel 1's bottom
    // value 0. The entered values have still reached channel 1, as the next two checks show.
    d.ClickButton(ui::IDOK);
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(doc.ChInfo[1].calibration.topSample, 65535);
    EXPECT_EQ(doc.ChInfo[1].unitsPerCm, 0.01);
    d.ClickButton(ui::IDCANCEL);
  });
  LyrDlgCalibration dlg(&doc);
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  // There are exactly three boxes: the two range messages, then the contradiction message.
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 3u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text,
            "Actual measurement: the value is out of range.\nEnter a number from -5 to 5.");
  EXPECT_EQ(testhooks::ShownMessageBoxes()[1].text,
            "Sensitivity: the value is out of range.\nEnter a number from 0.01 to 1000000.");
  EXPECT_EQ(testhooks::ShownMessageBoxes()[2].text, "There is a contradiction in EMG. ");
  // Cancel restored every channel.
  EXPECT_EQ(doc.ChInfo[0].calibration.calibrated, 1);
  EXPECT_EQ(doc.ChInfo[1].calibration.topSample, 40000);
  EXPECT_EQ(doc.ChInfo[1].unitsPerCm, 50.0);
  // CalibrationChanged is still 0 after Cancel.
  EXPECT_EQ(doc.CalibrationChanged, 0u);

  // OK with a consistent result marks the calibration as changed.
  testhooks::ScriptDialog(IDD_CALIBRATION, [&](ui::Dialog& d) {
    // The dialog opens with row 0 selected, so the new measurement goes to channel 0.
    d.SetDlgItemText(IDC_CAL_UPPER_VOLTS, "1.25");
    d.ClickButton(ui::IDOK);
  });
  LyrDlgCalibration ok(&doc);
  EXPECT_EQ(ok.DoModal(), ui::IDOK);
  // (1.25 + 5) / 10 × 65536 = 40960; a consistent OK also sets CalibrationChanged.
  EXPECT_EQ(doc.ChInfo[0].calibration.topSample, 40960);
  EXPECT_EQ(doc.CalibrationChanged, 1u);
}

// The jump offers the recording's epochs (0 to 3599 here), not every number an epoch could be,
// and refuses once, by the field's name.
TEST_F(SmallDialogs, EpochJumpRefusesWhatIsNotAnEpochOfTheRecording) {
  doc.CurrentEpoch = 17;
  const std::pair<const char*, const char*> refused[] = {
      {"-1", "Input epoch number: the value is out of range.\nEnter a whole number from 0 to 3599."},
      {"3600", "Input epoch number: the value is out of range.\nEnter a whole number from 0 to 3599."},
      {"12a", "Input epoch number: \"12a\" is not a number.\nEnter a whole number from 0 to 3599."},
  };
  testhooks::ScriptDialog(IDD_EPOCH_JUMP, [&refused](ui::Dialog& d) {
    // The field opens on the current epoch.
    EXPECT_EQ(d.GetDlgItemText(IDC_EJ_EPOCH), "17");
    for (const auto& [bad, message] : refused) {
      // Clears the message log before each bad entry so that each refusal is counted on its own.
      testhooks::Reset();
      d.SetDlgItemText(IDC_EJ_EPOCH, bad);
      d.ClickButton(ui::IDOK);
      EXPECT_FALSE(d.IsEnded()) << bad;
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << bad;
      EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, message);
    }
    // 3599, the last epoch offered, is accepted and ends the dialog with IDOK.
    d.SetDlgItemText(IDC_EJ_EPOCH, "3599");
    d.ClickButton(ui::IDOK);
  });
  LyrDlgEpochJump dlg(&doc);
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.m_Epoch, 3599);
}

TEST_F(SmallDialogs, SelectChannelsKeepsOneRate) {
  doc.RecordInfo.channelCount = 3;
  doc.ChInfo[2].name = "EOG";
  // The test adds channel 2 at rate 100; the expectations show channel 1 at 200.
  doc.ChInfo[2].rate = 100;
  testhooks::ScriptDialog(IDD_SELECT_CHANNELS, [](ui::Dialog& d) {
    ui::Control list = d.Item(IDC_SC_LIST);
    // Row 1 is selected on opening because its m_Flags entry is 1.
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{1}));
    EXPECT_EQ(list.GetItemText(1, 2), "200");
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    Click(d, IDC_SC_LIST);
    // Row 0 is now the first selected, so only rows sharing its rate stay. Row 2 is kept and row 1
    // at 200 is dropped.
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 2}));
    d.ClickButton(ui::IDOK);
  });
  LyrDlgSelectChannels dlg(&doc);
  // m_Flags is both the starting selection and the result, with one entry per channel.
  dlg.m_Flags[1] = 1;
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(dlg.m_Flags[0], 1);
  EXPECT_EQ(dlg.m_Flags[1], 0);
  EXPECT_EQ(dlg.m_Flags[2], 1);
}

TEST_F(SmallDialogs, StageChangeOffersTheTypesStages) {
  doc.Params.stageType.stageType = 3;
  doc.Params.stageType.sharedInUse = 2;
  doc.Params.logicOption.stageA = 7;
  doc.Params.logicOption.stageB = 9;
  doc.Params.logicOption.stageC = 5;  // not offered for type 3
  testhooks::ScriptDialog(IDD_STAGE_CHANGE, [](ui::Dialog& d) {
    ui::Control first = d.Item(IDC_STC_FIRST);
    EXPECT_EQ(first.GetCount(), 6);
    // Type 3 offers 1, 2, 3, 7, 8, 9. So stageA 7 is index 3 and stageB 9 is index 5; stageC 5 is
    // not offered, so nothing is selected.
    EXPECT_EQ(first.GetCurSel(), 3);
    EXPECT_EQ(d.Item(IDC_STC_SECOND).GetCurSel(), 5);
    EXPECT_EQ(d.Item(IDC_STC_THIRD).GetCurSel(), -1);
    // Index 4 is code 8, which is written to stageA. The third combo stays unselected, so stageC
    // keeps 5.
    first.SetCurSel(4);
    d.ClickButton(ui::IDOK);
  });
  LyrDlgStageChange dlg(&doc);
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  EXPECT_EQ(doc.Params.logicOption.stageA, 8);
  EXPECT_EQ(doc.Params.logicOption.stageB, 9);
  EXPECT_EQ(doc.Params.logicOption.stageC, 5);
}

TEST_F(SmallDialogs, SetDoseTimeByTimeOrEvent) {
  doc.EventNames = {"Lights off", "Dose"};
  doc.EventRate = 10;
  // At EventRate 10, 36005 is 3600.5 s and 72000 is 7200 s. Event types index EventNames, so type
  // 1 is Dose and type 7 has no name.
  doc.Events = {{1, 36005}, {7, 72000}};  // an event type outside the table has no name
  // Runs one scripted dialog with m_DoseTime first set to -5, so a returned 3600 shows that the
  // dialog wrote it; useLatency sets m_UseDoseLatency.
  auto run = [&](std::function<void(ui::Dialog&)> script, int useLatency = 1) {
    testhooks::ScriptDialog(IDD_SET_DOSE_TIME, std::move(script));
    LyrDlgSetDoseTime dlg(&doc);
    dlg.m_DoseDateTime = {2021, 1, 30, 23, 0, 0};
    dlg.m_DoseTime = -5;
    dlg.m_UseDoseLatency = useLatency;
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    return dlg.m_DoseTime;
  };
  // Real time: the panel opens on the dose (an hour after the start) and gives its seconds.
  EXPECT_EQ(run([](ui::Dialog& d) {
              ui::Control list = d.Item(IDC_DOSE_EVENTS);
              EXPECT_FALSE(list.IsVisible());
              ASSERT_EQ(list.GetCount(), 2);
              EXPECT_EQ(list.GetItemText(0, 1), "Dose");
              EXPECT_EQ(list.GetItemText(1, 1), "");
              EXPECT_EQ(list.GetItemText(0, 0), "30/01/2021  23:00:00.500");  // clock labels carry the date
              d.ClickButton(ui::IDOK);
            }),
            3600);
  // Event: no selection is refused; the selected event's position in whole seconds.
  EXPECT_EQ(run([](ui::Dialog& d) {
              // Choosing the event mode shows the list. OK with no row selected raises "Select
              // event." and keeps the dialog open.
              d.ClickButton(IDC_DOSE_EVENT);
              EXPECT_TRUE(d.Item(IDC_DOSE_EVENTS).IsVisible());
              d.ClickButton(ui::IDOK);
              EXPECT_FALSE(d.IsEnded());
              d.Item(IDC_DOSE_EVENTS).SetSelected(0, true);
              // Event 0 at 3600.5 s gives 3600 whole seconds.
              d.ClickButton(ui::IDOK);
            }),
            3600);
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, "Select event.");
  // Without the dose latency the dose time stays as it was.
  EXPECT_EQ(run([](ui::Dialog& d) {
              EXPECT_FALSE(d.Item(IDC_DOSE_EVENT).IsEnabled());
              d.ClickButton(ui::IDOK);
            }, 0),
            3600) << "opening takes the dose date-time; only the choice is skipped";
}

TEST_F(SmallDialogs, DetectedWaveListFindJumpAndOutput) {
  ClockTimeDisplay = 0;
  // There are ten marks per second. Marks 300..302 form a 0.3 s finding at 30 s, and 1795..1799 a
  // 0.5 s finding at 179.5 s that reaches the last mark.
  SeizureMarks.assign(1800, 0);  // 180 s
  for (int i = 300; i < 303; ++i) SeizureMarks[static_cast<std::size_t>(i)] = 1;
  for (int i = 1795; i < 1800; ++i) SeizureMarks[static_cast<std::size_t>(i)] = 1;  // runs to the end
  LyrDlgDetectList d(&doc);
  std::vector<std::int32_t> jumps;
  // Replaces the jump callback so the test records which epochs a row click asks for.
  d.m_JumpToEpoch = [&](std::int32_t e) { jumps.push_back(e); };
  ASSERT_TRUE(d.CreateModeless());
  // Sets the end to the full 180 s so Find covers both findings.
  d.EndPanel()->SetSeconds(180);
  // A division below its least is refused by name before Find lists anything, and stays.
  d.SetDlgItemText(IDC_DL_DIVISION, "0");
  testhooks::Reset();
  d.ClickButton(IDC_DL_FIND);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(testhooks::ShownMessageBoxes()[0].text.find("from 1 to 86400"), std::string::npos)
      << testhooks::ShownMessageBoxes()[0].text;
  EXPECT_EQ(d.GetDlgItemText(IDC_DL_DIVISION), "0");
  EXPECT_EQ(d.Item(IDC_DL_LIST).GetCount(), 0);
  d.SetDlgItemText(IDC_DL_DIVISION, "1");
  d.ClickButton(IDC_DL_FIND);
  // Find stores the accepted division in TimeDivisionMinutes.
  EXPECT_EQ(TimeDivisionMinutes, 1);
  ui::Control list = d.Item(IDC_DL_LIST);
  // Four rows: the finding at 30 s, two division rows shown as *****, and the finding at 179.5 s
  // in epoch 5. That last row's latency of 59.5 s is 179.5 less the two whole minutes before it.
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetItemText(0, 0), "01.00:00:30.000");  // elapsed days count from 01
  EXPECT_EQ(list.GetItemText(0, 3), "0.3");
  EXPECT_EQ(list.GetItemText(1, 0), "*****");
  EXPECT_EQ(list.GetItemText(2, 0), "*****");
  EXPECT_EQ(list.GetItemText(3, 1), "5");
  EXPECT_EQ(list.GetItemText(3, 2), "59.5");

  list.SetSelected(3, true);
  Click(d, IDC_DL_LIST);
  list.SetSelected(3, false);
  list.SetSelected(1, true);
  Click(d, IDC_DL_LIST);  // a division row jumps nowhere
  // Clicking row 3 jumps to its epoch 5; clicking a division row adds no jump.
  EXPECT_EQ(jumps, (std::vector<std::int32_t>{5}));

  testhooks::TempProgramFolder dir;
  const std::string path = dir.Path() + "/waves.txt";
  // Queues an OK with this path for the save dialog that Output opens.
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  d.ClickButton(IDC_DL_OUTPUT);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The first 62 characters are the header and row 0, up to the first digit of its latency.
  EXPECT_EQ(text.str().substr(0, 62), "Time\tEpochNo.\tLatency(sec.)\tDuration(sec.)\n01.00:00:30.000\t1\t3");
  EXPECT_NE(text.str().find("01.00:02:59.500\t5\t59.5\t0.5\nTotal number\t1\n"), std::string::npos);
  // WriteList returns false when the file cannot be created because its folder does not exist.
  EXPECT_FALSE(d.WriteList(dir.Path() + "/no/such/folder/x.txt"));
  // SeizureMarks is global, so it is emptied for later tests.
  SeizureMarks.clear();
}

}  // namespace
